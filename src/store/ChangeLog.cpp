#include "store/ChangeLog.h"
#include "store/ConfigurationError.h"
#include "store/UserInterface.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>

void TChangeLog::openLog(const QString &directory)
{
    closeLog();
    m_path = QDir(directory).filePath(QStringLiteral("dbLog.txt"));
    userInterface().logMessage(QStringLiteral("Datenbank-Logdatei ist: ") + QDir::toNativeSeparators(m_path));
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        userInterface().errorBox(m_file.errorString());
        throw EConfiguration(QStringLiteral("Datenbank-LogDatei \"") + QDir::toNativeSeparators(m_path)
                             + QStringLiteral("\" konnte nicht geöffnet werden!"));
    }
    writeLog(QStringLiteral("Neue Session"));
}

QString TChangeLog::timeStamp()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    return locale.toString(now.date(), QLocale::ShortFormat) + u' '
           + now.time().toString(QStringLiteral("HH:mm:ss"));
}

void TChangeLog::writeLog(const QString &text)
{
    if (!m_file.isOpen() || m_suspended)
        return;
    m_file.write((timeStamp() + u' ' + text + QStringLiteral("\r\n")).toUtf8());
    m_file.flush();
}

void TChangeLog::closeLog()
{
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.close();
    }
}

void TChangeLog::truncateLog()
{
    if (m_file.isOpen()) {
        m_file.resize(0);
        return;
    }
    QFile f(m_path);
    if (f.exists() && f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.close();
}

TChangeLog &theChangeLog()
{
    static TChangeLog log;
    return log;
}
