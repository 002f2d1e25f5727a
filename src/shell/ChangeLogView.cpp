/*
 * Reads and empties the open database's change-log file for the viewer. When logging is on, the
 * shared change log is closed around each file access and opened again afterwards.
 */
#include "shell/ChangeLogView.h"
#include "store/ChangeLog.h"
#include "base/TextFile.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

QString logPath(const QString &databaseDirectory)
{
    return QDir(databaseDirectory).filePath(u"dbLog.txt"_s);
}

QString readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = decodeText(file.readAll());
    // Windows line ends become single newlines, so the text shows without stray carriage returns.
    text.replace(u"\r\n"_s, u"\n"_s);
    return text;
}

} // namespace

QString loadChangeLogForViewer(const QString &databaseDirectory, bool loggingOn)
{
    TChangeLog &log = theChangeLog();
    if (loggingOn)
        log.closeLog();
    const QString text = readWhole(logPath(databaseDirectory));
    if (loggingOn)
        log.openLog(databaseDirectory);
    return text;
}

QString clearChangeLogForViewer(const QString &databaseDirectory, bool loggingOn)
{
    TChangeLog &log = theChangeLog();
    if (loggingOn)
        log.closeLog();
    QFile file(logPath(databaseDirectory));
    // The file is truncated only when it exists, so clearing never creates a missing log;
    // afterwards the file is read back as it is.
    if (file.exists() && file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.close();
    const QString text = readWhole(logPath(databaseDirectory));
    if (loggingOn)
        log.openLog(databaseDirectory);
    return text;
}
