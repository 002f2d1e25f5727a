/*
 * Builds the default directory names for a new database and its media folder, in the platform's
 * native separators.
 */
#include "shell/NewDatabaseProposals.h"
#include "base/ProgramDirectory.h"

#include <QDir>

using namespace Qt::StringLiterals;

QString proposedDatabaseDirectory(const QString &name)
{
#ifdef Q_OS_WIN
    // The first two characters of the absolute program path are its drive letter and colon, so the
    // result is e.g. "C:\KinloreDaten\Familie Muster".
    const QString base = QDir(programDirectory()).absolutePath().left(2);   // "C:"
#else
    const QString base = QDir::homePath();
#endif
    return QDir::toNativeSeparators(base + u"/KinloreDaten/"_s + name);
}

QString proposedMediaDirectory(const QString &databaseDirectory)
{
    QString dir = QDir::toNativeSeparators(databaseDirectory);
    // "D:\Daten\" gives "D:\Daten\Media"; "D:\Daten" gets the separator added first and ends the
    // same.
    if (!dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    return dir + u"Media"_s;
}
