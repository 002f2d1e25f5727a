/*
 * Returns the override kept in a file-local string, or else the executable's directory, always
 * with a trailing slash.
 */
#include "base/ProgramDirectory.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString g_override;
}

QString programDirectory()
{
    QString dir = g_override.isEmpty() ? QCoreApplication::applicationDirPath() : g_override;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

void setProgramDirectory(const QString &directory)
{
    g_override = QDir::fromNativeSeparators(directory);
}
