/*
 * Resolves table names to data files regardless of letter case, and renames, deletes or copies
 * whole tables while holding TTableLock handles on the names involved. Rename and delete work on
 * every file in the directory that starts with the data file's base name and a dot, lock files
 * excepted. Copy hands the work to the backend store of the source and, on an engine error,
 * removes whatever it wrote. Lock files are deleted only after the block holding the locks has
 * ended.
 */
#include "store/engine/TableFiles.h"
#include "store/engine/Backend.h"
#include "store/engine/Connection.h"
#include "store/engine/EngineError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// completeBaseName drops only the last extension: "Person.DB" gives "Person", "a.b.DB" gives
// "a.b".
QString baseNameOf(const QString &tableName)
{
    return QFileInfo(tableName).completeBaseName();
}

// Every file of a table but its lock file: the data file and everything
// named "<base name>." + more, the sidecars among them.
QStringList tableFiles(const QDir &dir, const QString &tableName)
{
    // The trailing dot keeps "Person2.DB" out of the files of "Person.DB"; the match ignores case,
    // as the data file lookup does.
    const QString prefix = baseNameOf(tableName) + u'.';
    QStringList files;
    // Hidden entries are listed as well, so they are renamed or deleted with the table.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries)
        if (entry.startsWith(prefix, Qt::CaseInsensitive) && !entry.endsWith(u".lck"_s, Qt::CaseInsensitive))
            files << entry;
    return files;
}

} // namespace

QString engineTablePath(const QString &directory, const QString &tableName)
{
    const QDir dir(directory);
    // The exact name is tried first, so the directory is listed only when the case on disk
    // differs.
    const QString exact = dir.filePath(tableName);
    if (QFileInfo::exists(exact))
        return exact;
    // When several entries differ only by case, the first one listed wins.
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString &entry : entries)
        if (entry.compare(tableName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    // With no match the exact path is still returned, so callers can test it or create the table
    // there.
    return exact;
}

bool engineTableExists(const QString &directory, const QString &tableName)
{
    return QFileInfo::exists(engineTablePath(directory, tableName));
}

void engineRenameTable(const QString &directory, const QString &from, const QString &to)
{
    const QDir dir(directory);
    const QString source = engineTablePath(directory, from);
    if (!QFileInfo::exists(source))
        throw EDBEngineError(u"Die Tabelle %1 wurde nicht gefunden."_s.arg(from), source);
    if (engineTableExists(directory, to))
        throw EDBEngineError(u"Die Tabelle %1 existiert bereits."_s.arg(to));
    // Lock files belong to a name, not to the data: none is left for `to`,
    // and the one of `from` goes once the table is renamed.
    const auto dropTargetLock = qScopeGuard([&] { QFile::remove(TTableLock::lockPath(dir.filePath(to))); });
    {
        // Both names are locked exclusively, so the rename fails while anyone has either table
        // open; the guard above removes the target's lock file on every exit, normal or thrown.
        const TTableLock sourceLock(source, true);
        const TTableLock targetLock(dir.filePath(to), true);
        // The base name comes from the file actually found, whose case may differ from `from`.
        const QString fromBase = baseNameOf(QFileInfo(source).fileName());
        const QString toBase = baseNameOf(to);
        for (const QString &file : tableFiles(dir, from)) {
            // Each file keeps everything after the old base name: with bases "Person" and "Kunde",
            // "Person.PX" becomes "Kunde.PX".
            const QString target = toBase + file.mid(fromBase.size());
            if (!QDir(directory).rename(file, target))
                throw EDBEngineError(u"Die Tabelle %1 konnte nicht in %2 umbenannt werden."_s.arg(file, target));
        }
    }
    // The source's lock file goes only after both locks were released at the end of the block.
    QFile::remove(TTableLock::lockPath(source));
}

void engineDeleteTable(const QString &directory, const QString &tableName)
{
    const QDir dir(directory);
    const QString path = engineTablePath(directory, tableName);
    // A missing table returns without taking any lock.
    if (!QFileInfo::exists(path))
        return;
    {
        // Exclusive, so the delete throws while the table is open anywhere.
        const TTableLock lock(path, true);
        for (const QString &file : tableFiles(dir, tableName))
            if (!QDir(directory).remove(file))
                throw EDBEngineError(u"Die Datei %1 der Tabelle %2 kann nicht gelöscht werden."_s
                                         .arg(file, tableName));
    }
    QFile::remove(TTableLock::lockPath(path));
}

void engineCopyTable(const QString &directory, const QString &tableName, const QString &toDirectory,
                     const QString &toName)
{
    const QString source = engineTablePath(directory, tableName);
    if (!QFileInfo::exists(source))
        throw EDBEngineError(u"Die Tabelle %1 wurde nicht gefunden."_s.arg(tableName), source);
    const QString target = QDir(toDirectory).filePath(toName);
    if (engineTableExists(toDirectory, toName))
        throw EDBEngineError(u"Die Tabelle %1 existiert bereits."_s.arg(toName));
    // Whether the copy succeeds or throws, the target's lock file is removed on leaving.
    const auto dropTargetLock = qScopeGuard([&] { QFile::remove(TTableLock::lockPath(target)); });
    {
        // The source only needs a shared lock and may stay open elsewhere; the target is locked
        // exclusively so nobody opens it half written.
        const TTableLock sourceLock(source, false);
        const TTableLock targetLock(target, true);
        // The copy is made by the backend store opened on the source, not by copying bytes.
        const std::shared_ptr<TBackendStore> store = engineBackend().open(source);
        try {
            store->copyTo(target);
        } catch (const EDBEngineError &) {
            // Only engine errors are caught: the partial target and its sidecars are removed, then
            // the same error goes on.
            removeTableStorage(target);
            throw;
        }
    }
}

bool removeTableStorage(const QString &filePath)
{
    bool removed = true;
    // The data file and one candidate per sidecar suffix, whether or not they exist.
    QStringList files{filePath};
    for (const QString &suffix : engineBackend().sidecarSuffixes())
        files << filePath + suffix;
    // A file that does not exist is skipped, so only an existing file that cannot be removed makes
    // the result false.
    for (const QString &file : std::as_const(files))
        if (QFileInfo::exists(file) && !QFile::remove(file))
            removed = false;
    return removed;
}
