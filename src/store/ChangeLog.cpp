/*
 * Keeps the database change log: openLog closes any earlier file, then opens "dbLog.txt" in the
 * given directory for appending. writeLog adds one time-stamped, flushed line while the file is
 * open and not suspended, and closeLog flushes and closes it. theChangeLog hands every caller the
 * same function-local static instance.
 */
#include "store/ChangeLog.h"
#include "base/DisplayLocale.h"
#include "base/ConfigurationError.h"
#include "base/UserInterface.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

void TChangeLog::openLog(const QString &directory)
{
    // setFileName needs a closed QFile, so closing first lets openLog move the log to another
    // directory.
    closeLog();
    m_path = QDir(directory).filePath(u"dbLog.txt"_s);
    userInterface().logMessage(u"Datenbank-Logdatei ist: "_s + QDir::toNativeSeparators(m_path));
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (!QFileInfo(directory).isWritable()) {
            // A database in a directory nobody can write to opens read-only:
            // it cannot change, so there is nothing to log.
            userInterface().logMessage(u"Die Datenbank-Logdatei wird nicht geschrieben: das "
                                       "Datenbank-Verzeichnis ist schreibgeschützt."_s);
            return;
        }
        userInterface().errorBox(m_file.errorString());
        throw EConfiguration(u"Datenbank-LogDatei \""_s + QDir::toNativeSeparators(m_path)
                             + u"\" konnte nicht geöffnet werden!"_s);
    }
    writeLog(u"Neue Session"_s);
}

QString TChangeLog::timeStamp()
{
    return clockText(QDateTime::currentDateTime());
}

void TChangeLog::writeLog(const QString &text)
{
    if (!m_file.isOpen() || m_suspended)
        return;
    // The file is opened without text mode, so every line ends in CR LF on every platform.
    m_file.write((timeStamp() + u' ' + text + u"\r\n"_s).toUtf8());
    m_file.flush();
}

void TChangeLog::closeLog()
{
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.close();
    }
}

TChangeLog &theChangeLog()
{
    static TChangeLog log;
    return log;
}
