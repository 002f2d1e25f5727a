/*
 * Restores a database archive into a data directory, a media directory or both. restoreDatabase
 * asks before overwriting data, creates the directories, joins a split archive into a temporary
 * ZIP and opens it with libzip. It lets classifyEntries sort the entries into data and media,
 * checks the free space, and then runs restoreDataPart followed by restoreMediaPart. Data files
 * are extracted into a staging folder first and then swapped in under exclusive table locks, with
 * TDataSwap undoing the swap on any early return. Both parts share the byte counter done and the
 * flag stopped, which drive one progress bar.
 */
#include "exchange/ArchiveRestore.h"
#include "base/IniFile.h"
#include "base/SafeFile.h"
#include "base/UserInterface.h"
#include "exchange/ArchiveNames.h"
#include "exchange/ArchivePieces.h"
#include "store/engine/EngineError.h"
#include "store/engine/TableFileOps.h"
#include "store/engine/TableProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <zip.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

QString restoreFailedText()
{
    return u"Archiv-Datei konnte nicht eingelesen werden! Ueberprüfen Sie, ob Sie eine korrekte Archiv-Datei "
           "gewählt haben und wirklich die richtige Disketten-Reihenfolge bei einem allfälligen "
           "Multi-Disk-Archivs eingelegt haben."_s;
}

QString olderFormatText()
{
    return u"Das Archiv enthält Tabellen in einem älteren Format; es wurde nichts verändert."_s;
}

// An entry chosen for restoring. index reopens it with zip_fopen_index. size is its uncompressed
// size from zip_stat_index and feeds both the free-space check and the progress total.
struct TEntry
{
    zip_uint64_t index = 0;
    QString name;       // as stored, for messages
    QString path;       // relative target path, "/" between parts
    qint64 size = 0;
};

// The file of `directory` whose name equals `name` with case ignored.
QString existingIgnoringCase(const QString &directory, const QString &name)
{
    // Returns an empty string when nothing matches. Hidden files count; subfolders do not.
    const QDir dir(directory);
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

// Unix file types in the upper half of the external attributes.
bool isLinkOrDevice(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Only entries made on Unix carry a file type. There the upper 16 bits hold the mode, masked
    // here to its type bits. Regular files, folders and entries without a type pass; symbolic
    // links, devices, FIFOs and sockets are refused.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0
        || system != ZIP_OPSYS_UNIX)
        return false;
    const zip_uint32_t type = (attributes >> 16) & 0170000;
    return type != 0 && type != 0100000 && type != 0040000;   // neither a file nor a folder
}

// Sorts the entries of the archive into the two parts.
void classifyEntries(zip_t *archive, std::vector<TEntry> &data, std::vector<TEntry> &media)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        const char *raw = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        // Folder entries are dropped silently. One whose name contains ".." goes on to
        // safeEntryPath and is logged as skipped, because a trailing separator is refused there.
        if (name.endsWith(u'/') && !name.contains(u".."_s))
            continue;   // a folder: made where its files need it
        zip_stat_t st;
        const std::optional<QString> path = safeEntryPath(name);
        if (!path || isLinkOrDevice(archive, index) || zip_stat_index(archive, index, 0, &st) != 0) {
            userInterface().logMessage(skippedEntryText(name));
            continue;
        }
        // Sidecar files are left out without a log entry. The data part moves existing sidecars
        // aside instead of restoring them.
        if (isEngineSidecar(QFileInfo(*path).fileName()))
            continue;
        TEntry entry{index, name, *path, qint64(st.size)};
        const QString mediaPrefix = QString::fromUtf16(kArchiveMediaFolder);
        // "MEDIA/fotos/a.jpg" goes to the media part as "fotos/a.jpg", and "Person.db" at the root
        // goes to the data part. Anything else, such as "readme.pdf" at the root or
        // "bilder/x.jpg", is restored under its own path below the media folder.
        if (entry.path.startsWith(mediaPrefix, Qt::CaseInsensitive)) {
            entry.path = entry.path.mid(mediaPrefix.size());
            media.push_back(entry);
        } else if (!entry.path.contains(u'/') && matchesDatabasePattern(entry.path)) {
            data.push_back(entry);
        } else {
            media.push_back(entry);
        }
    }
}

// Streams entry `entry` into `target` through a temporary file that replaces
// it only when the whole entry was read and its CRC matched.
TResult<void> extractEntry(zip_t *archive, const TEntry &entry, const QString &target, qint64 &done,
                           bool &stopped)
{
    zip_file_t *file = zip_fopen_index(archive, entry.index, 0);
    if (!file)
        return resultError(entry.name + u": "_s + QString::fromLocal8Bit(zip_strerror(archive)));
    TSafeFile out(target);
    if (!out.open()) {
        zip_fclose(file);
        return resultError(out.errorText());
    }
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            const QString text = entry.name + u": "_s + QString::fromLocal8Bit(zip_file_strerror(file));
            zip_fclose(file);
            return resultError(text);
        }
        if (n == 0)
            break;
        if (!out.write(QByteArray::fromRawData(buffer.constData(), qsizetype(n)))) {
            zip_fclose(file);
            return resultError(out.errorText());
        }
        // done keeps counting across all entries of both parts, so the progress value is the
        // running total in KiB. When stepProgress asks to stop, this entry is still read to its
        // end and committed; the callers check stopped between entries.
        done += n;
        if (!userInterface().stepProgress(done / 1024))
            stopped = true;
    }
    zip_fclose(file);
    return out.commit();
}

// The folder for media path `relative`, made where missing; empty when a
// part of it is a symbolic link or no folder, or when it would lie outside
// `root`.
QString safeMediaFolder(const QString &root, const QString &relative)
{
    // Checks or makes one folder level at a time and skips the last part, the file name. For
    // "fotos/2020/a.jpg" that is root/fotos, then root/fotos/2020, while a plain "a.jpg" gives the
    // root itself. The final canonical comparison refuses any folder that resolves outside the
    // root.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    QString folder = canonicalRoot;
    const QStringList parts = relative.split(u'/');
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        folder += u'/' + parts[i];
        const QFileInfo info(folder);
        if (info.isSymLink() || (info.exists() && !info.isDir()))
            return QString();
        if (!info.exists() && !QDir().mkdir(folder))
            return QString();
    }
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical != canonicalRoot && !canonical.startsWith(canonicalRoot + u'/'))
        return QString();
    return canonical;
}

// Free bytes on the drive of `directory`, as the pieces count them.
qint64 freeBytes(const QString &directory)
{
    return QStorageInfo(directory).bytesAvailable() - 8192;
}

qint64 totalSize(const std::vector<TEntry> &entries)
{
    qint64 total = 0;
    for (const TEntry &e : entries)
        total += e.size;
    return total;
}

// A data file renamed into place; `old` holds the file it replaced (moved
// aside with its sidecars), for the way back.
struct TReplaced
{
    QString target;
    QStringList moved;   // pairs: original path, path in the side folder
};

// Records each parked file as a pair (original path, parked path) and each placed target. Its
// destructor rolls back unless commit() was called, so every early return in restoreDataPart
// brings the old files back.
class TDataSwap
{
public:
    TDataSwap(const QString &dataDirectory, const QString &sideFolder)
        : m_data(dataDirectory), m_side(sideFolder)
    {
    }
    ~TDataSwap()
    {
        if (!m_committed)
            rollBack();
    }

    // Moves `path` and its sidecars into the side folder.
    bool moveAside(const QString &path)
    {
        // If a rename fails part-way, the files moved so far are already recorded, so the
        // roll-back still returns them.
        QStringList files{path};
        files << tableSidecars(path);
        for (const QString &file : std::as_const(files)) {
            const QString parked = QDir(m_side).filePath(QFileInfo(file).fileName());
            if (!QFile::rename(file, parked))
                return false;
            m_moved << file << parked;
        }
        return true;
    }
    bool place(const QString &staged, const QString &target)
    {
        if (!QFile::rename(staged, target))
            return false;
        m_placed << target;
        return true;
    }
    void commit() { m_committed = true; }

private:
    void rollBack()
    {
        // Placed files are removed first, because QFile::rename does not overwrite and the parked
        // originals need free names to go back to.
        for (const QString &placed : std::as_const(m_placed))
            QFile::remove(placed);
        for (qsizetype i = 0; i + 1 < m_moved.size(); i += 2)
            QFile::rename(m_moved[i + 1], m_moved[i]);
    }

    QString m_data;
    QString m_side;
    QStringList m_moved;
    QStringList m_placed;
    bool m_committed = false;
};

// A staged data file that is not a table of this engine yet would be a table
// ("Person.DB", "Person.PX", …): the archive is of an older format.
bool isOlderFormat(const QString &stagedFile)
{
    static const QStringList plainSuffixes = {u"kl"_s, u"lst"_s, u"txt"_s, u"kla"_s};
    if (plainSuffixes.contains(QFileInfo(stagedFile).suffix().toLower()))
        return false;
    return !isEngineTable(stagedFile);
}

TResult<void> restoreDataPart(zip_t *archive, const std::vector<TEntry> &entries, const QString &dataDirectory,
                              qint64 &done, bool &stopped)
{
    // Staging inside the data directory keeps the later renames on one file system. The folder is
    // hidden by its leading dot. It is removed with everything in it, including the parked
    // originals in "alt", when staging goes out of scope.
    const QString stagingRoot = QDir(dataDirectory).filePath(u".Kinlore-Einlesen-XXXXXX"_s);
    QTemporaryDir staging(stagingRoot);
    if (!staging.isValid() || !QDir(staging.path()).mkdir(u"alt"_s))
        return resultError(u"Im Daten-Verzeichnis %1 kann nicht geschrieben werden."_s.arg(quoted(dataDirectory)));
    for (const TEntry &entry : entries) {
        const TResult<void> extracted = extractEntry(archive, entry, staging.filePath(entry.path), done, stopped);
        if (!extracted) {
            userInterface().logMessage(extracted.error());
            return resultError(restoreFailedText());
        }
        // A stop during extraction returns success before anything is locked or replaced. The data
        // directory stays unchanged and the caller reports Cancelled.
        if (stopped)
            return {};
    }
    QStringList tables;
    for (const TEntry &entry : entries) {
        const QString staged = staging.filePath(entry.path);
        // Every staged file is checked before any lock or swap, so an archive of the older format
        // leaves the data directory untouched.
        if (isOlderFormat(staged))
            return resultError(olderFormatText());
        if (isEngineTable(staged))
            tables << entry.path;
    }

    // Every table that is replaced, and the key index that goes, is locked
    // exclusively first: nothing changes while anybody has one open.
    std::vector<std::unique_ptr<TTableFileLock>> locks;
    QStringList lockNames = tables;
    // key.DB is always locked, even when it does not exist yet. A missing file is locked under its
    // plain name in the data directory.
    lockNames << u"key.DB"_s;
    try {
        for (const QString &name : std::as_const(lockNames)) {
            const QString existing = existingIgnoringCase(dataDirectory, name);
            locks.push_back(std::make_unique<TTableFileLock>(
                existing.isEmpty() ? QDir(dataDirectory).filePath(name) : existing, true));
        }
    } catch (const EDBEngineError &e) {
        userInterface().logMessage(e.fullText());
        // A lock that cannot be taken ends the restore before anything has moved. Locks already
        // taken are released when locks goes out of scope.
        return resultError(e.message());
    }

    // Declared after staging and locks, so it is destroyed before them. A roll-back therefore runs
    // while the locks are still held and before the parked originals are deleted.
    TDataSwap swap(dataDirectory, staging.filePath(u"alt"_s));
    const auto fail = [&](const QString &file) {
        userInterface().logMessage(u"Die Datei %1 kann nicht ersetzt werden."_s.arg(file));
        return resultError(restoreFailedText());
    };
    // The old key index is parked and is not put back on success. The archive's data entries,
    // limited to the database patterns, bring no key.DB in its place.
    const QString keyIndex = existingIgnoringCase(dataDirectory, u"key.DB"_s);
    if (!keyIndex.isEmpty() && !swap.moveAside(keyIndex))
        return fail(keyIndex);
    for (const TEntry &entry : entries) {
        const QString existing = existingIgnoringCase(dataDirectory, entry.path);
        const QString target = QDir(dataDirectory).filePath(entry.path);
        // Sidecars under the new name too: a stale log would be replayed.
        for (const QString &file : tableSidecars(target))
            if (!swap.moveAside(file))
                return fail(file);
        // An existing file spelled differently, such as "person.db" for "Person.db", is parked
        // too, so only the archive's spelling remains.
        if (!existing.isEmpty() && !swap.moveAside(existing))
            return fail(existing);
        if (!swap.place(staging.filePath(entry.path), target))
            return fail(target);
    }
    // From here on the parked originals are not returned; they vanish with the staging folder.
    swap.commit();
    return {};
}

enum class TReplacePolicy { Ask, All, None };

TResult<void> restoreMediaPart(zip_t *archive, const std::vector<TEntry> &entries, const QString &mediaDirectory,
                               qint64 &done, bool &stopped)
{
    TReplacePolicy policy = TReplacePolicy::Ask;
    for (const TEntry &entry : entries) {
        const QString folder = safeMediaFolder(mediaDirectory, entry.path);
        if (folder.isEmpty()) {
            userInterface().logMessage(skippedEntryText(entry.name));
            continue;
        }
        const QString target = QDir(folder).filePath(QFileInfo(entry.path).fileName());
        const QFileInfo existing(target);
        // The code never writes through an existing symbolic link or non-file at the target; such
        // an entry is logged as skipped.
        if (existing.isSymLink() || (existing.exists() && !existing.isFile())) {
            userInterface().logMessage(skippedEntryText(entry.name));
            continue;
        }
        if (existing.exists()) {
            if (policy == TReplacePolicy::None)
                continue;
            if (policy == TReplacePolicy::Ask) {
                const TAnswer answer = userInterface().ask(
                    u"Soll "_s + QDir::toNativeSeparators(target) + u" überschrieben werden?"_s,
                    btYes | btNo | btCancel | btAll, TAnswer::Yes);
                // No keeps this file only. Cancel keeps this file and every later existing one,
                // but new files are still written. Yes replaces this one. Any other answer, that
                // is All, replaces the rest without asking.
                if (answer == TAnswer::No)
                    continue;
                if (answer == TAnswer::Cancel) {
                    policy = TReplacePolicy::None;
                    continue;
                }
                if (answer != TAnswer::Yes)
                    policy = TReplacePolicy::All;
            }
        }
        // Media files are written straight to their targets with no roll-back, so a later failure
        // leaves the earlier ones in place.
        const TResult<void> extracted = extractEntry(archive, entry, target, done, stopped);
        if (!extracted) {
            userInterface().logMessage(extracted.error());
            return resultError(restoreFailedText());
        }
        if (stopped)
            return {};
    }
    return {};
}

// With both parts: the restored configuration names the new media folder.
TResult<QString> adjustConfiguration(const std::vector<TEntry> &data, const TRestoreOptions &options)
{
    QStringList configs;
    for (const TEntry &entry : data)
        if (entry.path.endsWith(u".kl"_s, Qt::CaseInsensitive))
            configs << QDir(options.dataDirectory).filePath(entry.path);
    // Unless the data part holds exactly one ".kl" file, the default Kinlore.kl in the data
    // directory is returned and no file is edited.
    if (configs.size() != 1)
        return QDir(options.dataDirectory).filePath(u"Kinlore.kl"_s);
    if (options.media) {
        TIniFile ini(configs.front());
        // The media path is made absolute, given a trailing separator and stored in native form.
        ini.writeString(u"Verzeichnisse"_s, u"Media-Dir"_s,
                        QDir::toNativeSeparators(QDir(options.mediaDirectory).absolutePath() + u'/'));
        if (!ini.updateFile())
            return resultError(ini.errorString());
    }
    return configs.front();
}

} // namespace

QString existingDataWarning(const QString &directory)
{
    if (existingIgnoringCase(directory, u"kinlore.kl"_s).isEmpty()
        && existingIgnoringCase(directory, u"person.db"_s).isEmpty())
        return QString();
    return u"Achtung: In Ihrem Verzeichnis "_s + QDir::toNativeSeparators(directory)
        + u" befinden sich bereits Kinlore-Daten! \n\r"_s
        + u"Wenn Sie mit \"OK\" fortfahren, werden diese Daten ohne Warnung überschrieben. \n\r"_s
        + u"Wählen Sie \"Abbrechen\" um ein anderes Verzeichnis auszuwählen!"_s;
}

TResult<TRestoreDone> restoreDatabase(const TRestoreOptions &options)
{
    TUserInterface &ui = userInterface();
    // Asked before anything is made: "Abbrechen" leaves the disk as it was.
    if (options.data) {
        const QString warning = existingDataWarning(options.dataDirectory);
        // The default answer is Cancel. Anything but Ok ends the run as Aborted rather than as an
        // error, before any directory is created.
        if (!warning.isEmpty() && ui.ask(warning, btOk | btCancel, TAnswer::Cancel) != TAnswer::Ok)
            return TRestoreDone{TRestoreEnd::Aborted, QString()};
    }
    if (options.data) {
        // The result of mkpath is not used. The test below judges success and also accepts a
        // directory that already existed.
        QDir().mkpath(options.dataDirectory);
        if (!QFileInfo(options.dataDirectory).isDir())
            return resultError(u"Daten-Verzeichnis "_s + quoted(options.dataDirectory)
                               + u" konnte nicht erstellt werden. Bitte wählen Sie ein anderes Verzeichnis!"_s);
    }
    if (options.media) {
        QDir().mkpath(options.mediaDirectory);
        if (!QFileInfo(options.mediaDirectory).isDir())
            return resultError(u"Media-Verzeichnis "_s + quoted(options.mediaDirectory)
                               + u" konnte nicht erstellt werden. Bitte wählen Sie ein anderes Verzeichnis!"_s);
    }

    QString zipPath = options.archivePath;
    std::unique_ptr<QTemporaryFile> joined;
    if (isFirstArchivePiece(options.archivePath)) {
        joined = std::make_unique<QTemporaryFile>(QDir::temp().filePath(u"KinloreArchiv-XXXXXX.ZIP"_s));
        joined->setAutoRemove(false);   // a failed run leaves it for the user
        if (!joined->open())
            return resultError(restoreFailedText());
        zipPath = joined->fileName();
        // Closed before the join so joinArchivePieces can open the same name itself and truncate
        // it.
        joined->close();
        const TResult<void> done = joinArchivePieces(options.archivePath, zipPath, options.askForDisks);
        if (!done)
            return resultError(done.error());
    }

    int errorCode = 0;
    // ZIP_CHECKCONS has libzip check the archive's structure more strictly on opening, so a
    // damaged or wrongly joined archive fails here.
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errorCode);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        ui.logMessage(zipPath + u": "_s + QString::fromLocal8Bit(zip_error_strerror(&error)));
        zip_error_fini(&error);
        return resultError(restoreFailedText());
    }
    const std::unique_ptr<zip_t, void (*)(zip_t *)> closeArchive(archive, zip_discard);

    std::vector<TEntry> data, media;
    classifyEntries(archive, data, media);
    // Entries are sorted before the unchosen part is dropped, so skipped names from that part are
    // still logged.
    if (!options.data)
        data.clear();
    if (!options.media)
        media.clear();
    const qint64 dataBytes = totalSize(data);
    const qint64 mediaBytes = totalSize(media);
    const bool sameDrive = options.data && options.media
        && QStorageInfo(options.dataDirectory).rootPath() == QStorageInfo(options.mediaDirectory).rootPath();
    // On one drive both parts count against the data directory. About 30 MB of data and 200 MB of
    // media need 230 MB, so 220 MB free refuses the run, although each part alone would fit.
    if ((options.data && (sameDrive ? dataBytes + mediaBytes : dataBytes) > freeBytes(options.dataDirectory))
        || (options.media && !sameDrive && mediaBytes > freeBytes(options.mediaDirectory)))
        return resultError(u"Auf dem Ziel-Laufwerk ist nicht genügend Platz frei, um die Archiv-Datei "
                           "einzulesen; es wurde nichts verändert."_s);

    TProgressGuard progress(u"Archiv-Datei wird eingelesen"_s, (dataBytes + mediaBytes) / 1024);
    qint64 done = 0;
    bool stopped = false;
    // Data comes first; a failure or a stop there leaves the media folder untouched.
    if (!data.empty()) {
        const TResult<void> restored = restoreDataPart(archive, data, options.dataDirectory, done, stopped);
        if (!restored)
            return resultError(restored.error());
        if (stopped)
            return TRestoreDone{TRestoreEnd::Cancelled, QString()};
    }
    // Runs even with an empty list, which returns at once. A stop here leaves the data part in
    // place, and the configuration is still adjusted.
    const TResult<void> restored = restoreMediaPart(archive, media, options.mediaDirectory, done, stopped);
    if (!restored)
        return resultError(restored.error());

    TRestoreDone result;
    result.end = stopped ? TRestoreEnd::Cancelled : TRestoreEnd::Done;
    if (options.data) {
        const TResult<QString> config = adjustConfiguration(data, options);
        if (!config)
            return resultError(config.error());
        result.configFile = *config;
    }
    // Only a run that gets this far deletes the joined temporary ZIP.
    if (joined)
        QFile::remove(zipPath);
    return result;
}
