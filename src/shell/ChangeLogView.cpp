#include "shell/ChangeLogView.h"
#include "store/ChangeLog.h"
#include "store/TextFile.h"

#include <QDir>
#include <QFile>

namespace {

QString logPath(const QString &databaseDirectory)
{
    return QDir(databaseDirectory).filePath(QStringLiteral("dbLog.txt"));
}

QString readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = decodeText(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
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
    if (file.exists() && file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.close();
    const QString text = readWhole(logPath(databaseDirectory));
    if (loggingOn)
        log.openLog(databaseDirectory);
    return text;
}
