/*
 * Builds a ZIP backup of a database directory and of its media directory. backupDatabase gathers
 * the items (databaseItems, then mediaItems), takes a shared lock and a checkpoint on every engine
 * table, and hands the list to writeZip. writeZip reads table entries through a libzip function
 * source (tableSourceCallback) and takes all other files straight from disk. It reports the
 * progress of zip_close to the user interface, and a stop there cancels the close. The locks are
 * held until writeZip returns; with pieces, the ZIP goes to a temporary file that
 * writeArchivePieces then copies out.
 */
#include "exchange/ArchiveBackup.h"
#include "base/IniFile.h"
#include "base/UserInterface.h"
#include "exchange/ArchiveNames.h"
#include "store/engine/EngineError.h"
#include "store/engine/TableFileOps.h"
#include "store/engine/TableProbe.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString quoted(const QString &text)
{
    // Used to set directory names apart in the German messages, e.g. C:/Sicherung becomes
    // "C:/Sicherung".
    return u'"' + text + u'"';
}

QString writeFailedText()
{
    // The one message the user sees for every failure while writing; the details of each failure
    // go to the log first.
    return u"Archiv-Datei konnte nicht geschrieben werden!"_s;
}

// zlib's level for tables and lists, fixed rather than left to the library:
// the backup of a million persons must stay within its time (bench/README).
constexpr zip_uint32_t kDeflateLevel = 6;

// Already compressed: deflating them again costs time and gains nothing.
bool storedUncompressed(const QString &fileName)
{
    // Compared in lower case, so "Foto.JPG" is stored while "liste.txt" is deflated; a file
    // without a suffix gives an empty string and is deflated.
    static const QStringList suffixes = {u"jpg"_s, u"jpeg"_s, u"png"_s, u"gif"_s, u"mp3"_s, u"mp4"_s,
                                         u"zip"_s, u"avi"_s,  u"mov"_s, u"wma"_s, u"wmv"_s, u"mpg"_s};
    return suffixes.contains(QFileInfo(fileName).suffix().toLower());
}

// One file to archive; table decides whether writeZip reads it through tableSource or
// zip_source_file.
struct TArchiveItem
{
    QString path;        // the file on disk
    QString entryName;   // its name in the archive
    bool table = false;  // an engine table: read under the storage's read lock
};

// A table file as a ZIP source: its bytes are read by TTableFileReader,
// which holds the storage's read lock from open to close, so the entry is
// one committed state of the table even while another program writes.
struct TTableSource
{
    QString path;
    // Reported through ZIP_SOURCE_STAT, taken from the file before the archive is written, so
    // libzip knows the entry's time and size without opening it.
    time_t mtime = 0;
    qint64 size = 0;
    TTableFileReader reader;
    // Holds the last failure of this source, set by the commands and handed to libzip on
    // ZIP_SOURCE_ERROR.
    zip_error_t error;
};

// The callback libzip calls for every action on a table source; it returns -1 with source->error
// set on failure, and the size of the data it filled in otherwise.
zip_int64_t tableSourceCallback(void *userdata, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<TTableSource *>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // The reader fails to open, for instance when the table cannot be locked; the path and the
        // reader's text go to the log, and libzip gets only an open error.
        if (!source->reader.open(source->path)) {
            userInterface().logMessage(source->path + u": "_s + source->reader.errorString());
            zip_error_set(&source->error, ZIP_ER_OPEN, 0);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        // A count of 0 marks the end of the table; libzip keeps asking until then.
        const qint64 n = source->reader.read(static_cast<char *>(data), qint64(length));
        if (n < 0) {
            zip_error_set(&source->error, ZIP_ER_READ, 0);
            return -1;
        }
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        source->reader.close();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        st->mtime = source->mtime;
        st->size = zip_uint64_t(source->size);
        st->valid |= ZIP_STAT_MTIME | ZIP_STAT_SIZE;
        // libzip expects the size of the filled structure as the result of a stat.
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        // Copies the stored error into libzip's buffer of `length` bytes.
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source->error);
        // FREE is the last call for the source: from here on the state it owns is deleted, so
        // nothing may touch source afterwards.
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Only these commands are served; the -1 ends the list, and every other command reaches
        // the default branch.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Creates the source for a table file, or returns null. On success the source owns the state and
// frees it on ZIP_SOURCE_FREE; when zip_source_function fails no FREE will come, so the state is
// released here.
zip_source_t *tableSource(zip_t *archive, const QString &path)
{
    auto *state = new TTableSource;
    state->path = path;
    const QFileInfo info(path);
    state->mtime = time_t(info.lastModified().toSecsSinceEpoch());
    state->size = info.size();
    zip_error_init(&state->error);
    zip_source_t *source = zip_source_function(archive, tableSourceCallback, state);
    if (!source) {
        zip_error_fini(&state->error);
        delete state;
    }
    return source;
}

QString zipErrorText(zip_t *archive)
{
    // zip_strerror describes the archive's last error, which is why it is read right after the
    // failing call.
    return QString::fromLocal8Bit(zip_strerror(archive));
}

std::vector<TArchiveItem> databaseItems(const QString &directory)
{
    std::vector<TArchiveItem> items;
    // Only the files directly in the directory, in name order; the engine's sidecars and files
    // outside the database patterns are skipped.
    const QFileInfoList entries = QDir(directory).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &file : entries) {
        if (isEngineSidecar(file.fileName()) || !matchesDatabasePattern(file.fileName()))
            continue;
        items.push_back({file.absoluteFilePath(), file.fileName(), isEngineTable(file.absoluteFilePath())});
    }
    return items;
}

// Every file below `directory`, symbolic links not followed; a media
// directory that is the database directory itself gives no database files.
std::vector<TArchiveItem> mediaItems(const QString &directory, const QString &databaseDirectory)
{
    std::vector<TArchiveItem> items;
    const QDir root(directory);
    // Compared by canonical path, so two spellings of one directory, such as via a symbolic link
    // or "..", count as the same.
    const bool sameAsDatabase =
        QFileInfo(directory).canonicalFilePath() == QFileInfo(databaseDirectory).canonicalFilePath();
    QDirIterator it(directory, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        if (isEngineSidecar(it.fileName()))
            continue;
        // A relative path without "/" lies at the top of the media directory; only there can
        // database files appear when both directories are one.
        if (sameAsDatabase && !relative.contains(u'/')
            && (matchesDatabasePattern(relative) || isEngineTable(path)))
            continue;
        // The entry keeps the path below the media directory, e.g. fotos/a.jpg gets the media
        // folder prefix followed by fotos/a.jpg.
        items.push_back({path, QString::fromUtf16(kArchiveMediaFolder) + relative, false});
    }
    // Sorted by entry name so the order of the entries does not depend on the order the directory
    // iterator returns.
    std::sort(items.begin(), items.end(),
              [](const TArchiveItem &a, const TArchiveItem &b) { return a.entryName < b.entryName; });
    return items;
}

// The progress of zip_close() goes to the user interface; a stop asked
// there cancels the close, which then leaves the old file as it was.
struct TCloseProgress
{
    // Set by progressCallback, read by cancelCallback; the two callbacks share this one flag.
    bool stop = false;
};

void progressCallback(zip_t *, double done, void *userdata)
{
    // done runs from 0 to 1 and is scaled to the range of 1000 steps that backupDatabase's
    // progress guard sets up; a false result from stepProgress means the user asked to stop.
    if (!userInterface().stepProgress(qint64(done * 1000)))
        static_cast<TCloseProgress *>(userdata)->stop = true;
}

int cancelCallback(zip_t *, void *userdata)
{
    // A non-zero result makes libzip stop zip_close.
    return static_cast<TCloseProgress *>(userdata)->stop ? 1 : 0;
}

// Writes `items` as the ZIP file `zipPath`, replacing it only when complete.
TResult<TArchiveEnd> writeZip(const QString &zipPath, const std::vector<TArchiveItem> &items)
{
    int errorCode = 0;
    // ZIP_TRUNCATE starts from an empty archive even if zipPath exists. libzip writes to a
    // temporary file and replaces the old one only in zip_close, so every return before that
    // leaves an existing file as it was.
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!archive) {
        zip_error_t error;
        // Only the numeric code exists when zip_open fails; it is turned into libzip's text for
        // the log.
        zip_error_init_with_code(&error, errorCode);
        userInterface().logMessage(zipPath + u": "_s + QString::fromLocal8Bit(zip_error_strerror(&error)));
        zip_error_fini(&error);
        return resultError(writeFailedText());
    }
    bool added = true;
    for (const TArchiveItem &item : items) {
        // A null source, as much as a failing add, ends up in the error branch through index -1.
        zip_source_t *source = item.table ? tableSource(archive, item.path)
                                          : zip_source_file(archive, QFile::encodeName(item.path).constData(), 0, 0);
        const zip_int64_t index = source ? zip_file_add(archive, item.entryName.toUtf8().constData(), source,
                                                        ZIP_FL_ENC_UTF_8)
                                         : -1;
        if (index < 0) {
            // zip_file_add takes ownership only on success, so a source it refused must be freed
            // here.
            if (source)
                zip_source_free(source);
            userInterface().logMessage(item.path + u": "_s + zipErrorText(archive));
            added = false;
            // The first item that cannot be added ends the loop; the archive is then discarded as
            // a whole.
            break;
        }
        // Stored files get level 0 and all others are deflated at kDeflateLevel, e.g. a.png is
        // stored and a.txt is deflated at level 6.
        zip_set_file_compression(archive, zip_uint64_t(index),
                                 storedUncompressed(item.path) ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 storedUncompressed(item.path) ? 0 : kDeflateLevel);
    }
    if (!added) {
        // zip_discard frees the archive without writing anything to disk.
        zip_discard(archive);
        return resultError(writeFailedText());
    }
    TCloseProgress progress;
    // With a precision of 0.001 the callback is called about once per thousandth, matching the
    // 1000 steps of the progress.
    zip_register_progress_callback_with_state(archive, 0.001, progressCallback, nullptr, &progress);
    zip_register_cancel_callback_with_state(archive, cancelCallback, nullptr, &progress);
    if (zip_close(archive) != 0) {
        userInterface().logMessage(zipPath + u": "_s + zipErrorText(archive));
        // A failed zip_close leaves the archive open, so it still has to be freed; the stop flag
        // then tells a cancel apart from a write error.
        zip_discard(archive);
        if (progress.stop)
            return TArchiveEnd::Cancelled;
        return resultError(writeFailedText());
    }
    return TArchiveEnd::Done;
}

} // namespace

QString configuredMediaDirectory(const QString &configFile)
{
    // Relative media directories are taken against the directory of the configuration file.
    const QString databaseDirectory = QFileInfo(configFile).absolutePath();
    const TIniFile ini(configFile);
    QString stored = ini.readString(u"Verzeichnisse"_s, u"Media-Dir"_s, QString());
    if (stored.isEmpty())
        return QDir(databaseDirectory).filePath(u"media"_s);
    // A relative Windows path such as ..\bilder becomes ../bilder; with the configuration
    // /db/fam.kl it resolves to /bilder, while an empty entry gives /db/media.
    stored.replace(u'\\', u'/');   // written on Windows: the same directory
    return QDir::cleanPath(QDir(databaseDirectory).absoluteFilePath(stored));
}

std::optional<TPieceDisks> pieceDisksFor(const QString &archivePath)
{
    // Splitting into pieces is offered only when the archive goes to a removable drive.
    if (isOnRemovableDrive(archivePath))
        return realDisks();
    return std::nullopt;
}

TResult<std::pair<TArchiveEnd, QStringList>> backupDatabase(const TBackupOptions &options)
{
    TUserInterface &ui = userInterface();
    const QString archiveDirectory = QFileInfo(options.archivePath).absolutePath();
    // The result of mkpath is not relied on; the isDir check below covers a directory that already
    // existed as well as one that could not be made.
    QDir().mkpath(archiveDirectory);
    if (!QFileInfo(archiveDirectory).isDir())
        return resultError(u"Sicherungs-Verzeichnis "_s + quoted(archiveDirectory)
                           + u" konnte nicht erstellt werden. Bitte wählen Sie ein anderes Verzeichnis!"_s);
    const QString databaseDirectory = QFileInfo(options.configFile).absolutePath();
    const QString mediaDirectory = configuredMediaDirectory(options.configFile);
    // A missing media directory is an error only when the media part is wanted.
    if (options.media && !QFileInfo(mediaDirectory).isDir())
        return resultError(u"Ihr Media-Verzeichnis "_s + quoted(QDir::toNativeSeparators(mediaDirectory))
                           + u" existiert nicht und kann daher nicht gesichert werden.\n\r"_s
                           + u"Deaktivieren Sie die Option \"Media-Verzeichnis sichern\" "_s
                           + u"oder korrigieren Sie das Media-Verzeichnis in den \"Allgemeinen Einstellungen\" im "
                             "Hauptmenü."_s);

    std::vector<TArchiveItem> items;
    if (options.data)
        items = databaseItems(databaseDirectory);
    if (options.media) {
        const std::vector<TArchiveItem> media = mediaItems(mediaDirectory, databaseDirectory);
        items.insert(items.end(), media.begin(), media.end());
    }
    // Neither part gave a file, so the call returns before any lock is taken or any ZIP file is
    // opened.
    if (items.empty())
        return resultError(u"Keine Dateien zum Sichern gefunden."_s);

    // Every table stays locked (shared) until the archive is complete: no
    // restore or restructuring replaces a file meanwhile.
    std::vector<std::unique_ptr<TTableFileLock>> locks;
    try {
        for (const TArchiveItem &item : items) {
            if (!item.table)
                continue;
            // Each lock is taken before its checkpoint, so the checkpointed state cannot be
            // replaced before it is archived. If an engine error comes, the vector is destroyed on
            // return and releases the locks taken so far.
            locks.push_back(std::make_unique<TTableFileLock>(item.path, false));
            checkpointTable(item.path);
        }
    } catch (const EDBEngineError &e) {
        ui.logMessage(e.fullText());
        return resultError(writeFailedText() + u"\n"_s + e.message());
    }

    const TProgressGuard progress(u"Archiv-Datei wird geschrieben"_s, 1000);
    QString zipPath = options.archivePath;
    std::unique_ptr<QTemporaryFile> temporary;
    if (options.pieces) {
        // The placeholder XXXXXX makes the name unique. The file is opened only to create it, then
        // closed so libzip can write to the name; as an auto-remove temporary it is deleted when
        // `temporary` goes out of scope.
        temporary = std::make_unique<QTemporaryFile>(QDir::temp().filePath(u"KinloreArchiv-XXXXXX.ZIP"_s));
        if (!temporary->open())
            return resultError(writeFailedText());
        zipPath = temporary->fileName();
        temporary->close();
    }
    const TResult<TArchiveEnd> written = writeZip(zipPath, items);
    // The tables are released as soon as the ZIP is complete, before the possibly slow copy onto
    // the disks.
    locks.clear();
    if (!written)
        return resultError(written.error());
    if (*written == TArchiveEnd::Cancelled)
        return std::pair{TArchiveEnd::Cancelled, QStringList()};
    if (!options.pieces)
        return std::pair{TArchiveEnd::Done, QStringList{options.archivePath}};

    ui.showStatus(u"Kopiere temporäre Datei auf Diskette..."_s);
    const TResult<QStringList> pieces = writeArchivePieces(zipPath, options.archivePath, *options.pieces);
    if (!pieces) {
        temporary->setAutoRemove(false);   // the whole archive, for the user to copy by hand
        return resultError(pieces.error());
    }
    // On success `temporary` is destroyed on return and deletes the whole ZIP, leaving only the
    // pieces.
    return std::pair{TArchiveEnd::Done, *pieces};
}
