#include "shell/NewDatabaseProposals.h"
#include "store/ProgramDirectory.h"

#include <QDir>

QString proposedDatabaseDirectory(const QString &name)
{
#ifdef Q_OS_WIN
    const QString base = QDir(programDirectory()).absolutePath().left(2);   // "C:"
#else
    const QString base = QDir::homePath();
#endif
    return QDir::toNativeSeparators(base + QStringLiteral("/KinloreDaten/") + name);
}

QString proposedMediaDirectory(const QString &databaseDirectory)
{
    QString dir = QDir::toNativeSeparators(databaseDirectory);
    if (!dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    return dir + QStringLiteral("Media");
}
