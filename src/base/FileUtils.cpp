/*
 * Resolves media file names between their stored and their absolute form and wraps the file
 * operations the program needs: copying that never overwrites, copying and deleting by mask,
 * temporary and backup names, and queries about drives. The two-argument path functions do the
 * work, and the one-argument forms pass in the media directory from displaySettings(). copyFiles
 * and deleteFiles both use maskDir to turn a mask into a directory listing. ensureFileExists asks
 * the user through userInterface() before it calls createEmptyFileIfMissing.
 */
#include "base/FileUtils.h"

#include "base/DisplaySettings.h"
#include "base/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool endsWithSeparator(const QString &dir)
{
    return dir.endsWith(u'/') || dir.endsWith(u'\\');
}

// Stored names may use Windows separators; this platform needs its own.
QString nativeSeparators(const QString &file)
{
    if (QDir::separator() == u'\\')
        return file;
    QString result = file;
    return result.replace(u'\\', u'/');
}

// The directory and the name filter of a mask such as "dir/*.jpg".
QDir maskDir(const QString &mask)
{
    const QFileInfo info(mask);
    QDir dir = info.dir();
    dir.setNameFilters({info.fileName()});
    // Directories, including "." and "..", are left out, so a mask never matches a subdirectory.
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    return dir;
}

} // namespace

QString absoluteMediaPath(const QString &file)
{
    return absoluteMediaPath(file, displaySettings().mediaDirectory);
}

QString absoluteMediaPath(const QString &file, const QString &mediaDirectory)
{
    // The ":\" test catches "C:\..." names, which QDir::isAbsolutePath does not treat as absolute
    // on a platform with "/" separators.
    if (file.startsWith(u'\\') || file.startsWith(u'/') || file.contains(u":\\"_s)
        || QDir::isAbsolutePath(file))
        return file;
    return joinPath(mediaDirectory, nativeSeparators(file));
}

QString relativeMediaPath(const QString &file)
{
    return relativeMediaPath(file, displaySettings().mediaDirectory);
}

QString relativeMediaPath(const QString &file, const QString &mediaDirectory)
{
    if (mediaDirectory.isEmpty() || file.isEmpty())
        return file;
    // Compared with "/" only, so that a directory written with "\" (from a
    // Windows configuration) still contains the files chosen here.
    const auto slashed = [](QString path) { return QDir::cleanPath(path.replace(u'\\', u'/')); };
    QString dir = slashed(mediaDirectory);
    if (!dir.endsWith(u'/'))
        dir += u'/';
    const QString path = slashed(file);
    // Only a platform that uses "\" compares without regard to case.
    const Qt::CaseSensitivity cs = QDir::separator() == u'\\' ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // The size test keeps the media directory itself from becoming an empty name. Example:
    // directory "C:\Media" and file "C:/Media/sub/a.jpg" give "C:/Media/" and "sub/a.jpg".
    if (path.size() > dir.size() && path.startsWith(dir, cs))
        return QDir::toNativeSeparators(path.mid(dir.size()));
    return file;
}

QString joinPath(const QString &dir, const QString &name)
{
    if (dir.isEmpty())
        return name;
    if (endsWithSeparator(dir))
        return dir + name;
    return dir + QDir::separator() + name;
}

QString mediaKind(const QString &file)
{
    // Only the last suffix counts: "a.tar.jpg" is a "Bild".
    const QString ext = QFileInfo(file).suffix().toUpper();
    if (ext == u"QTM" || ext == u"AVI" || ext == u"MPG")
        return u"Video"_s;
    if (ext == u"WAV")
        return u"Ton"_s;
    static const QString pictures[] = {u"BMP"_s, u"GIF"_s, u"JPG"_s, u"JIF"_s,
                                       u"DIB"_s, u"RLE"_s, u"TGA"_s, u"PCX"_s};
    for (const QString &p : pictures) {
        if (ext == p)
            return u"Bild"_s;
    }
    return u"?"_s;
}

bool ensureFileExists(const QString &path)
{
    if (QFileInfo::exists(path))
        return true;
    const QString question = u"Die Datei \""_s + path + u"\" wurde nicht gefunden!\n\n"_s
                             + u"Sie wird nun neu erstellt."_s;
    // Yes is the default answer, so confirming the box creates the file.
    if (userInterface().ask(question, btYes | btCancel, TAnswer::Yes) != TAnswer::Yes)
        return false;
    return createEmptyFileIfMissing(path);
}

bool createEmptyFileIfMissing(const QString &path)
{
    if (QFileInfo::exists(path))
        return true;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

bool copyFile(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to))
        return false;
    return QFile::copy(from, to);  // QFile::copy never overwrites either
}

bool copyFiles(const QString &mask, const QString &toDir)
{
    const QDir dir = maskDir(mask);
    bool all = true;
    // A failed copy does not stop the loop; every matching file is still tried.
    for (const QString &name : dir.entryList()) {
        if (!copyFile(dir.filePath(name), joinPath(toDir, name)))
            all = false;
    }
    return all;
}

int deleteFiles(const QString &mask)
{
    QDir dir = maskDir(mask);
    int deleted = 0;
    for (const QString &name : dir.entryList()) {
        if (dir.remove(name))
            ++deleted;
    }
    return deleted;
}

QString tempFileName()
{
    // Qt replaces the XXXXXX with random characters so that each call gets a new name.
    QTemporaryFile file(QDir::tempPath() + u"/TMPXXXXXX"_s);
    // The file must stay on disk after this object is destroyed, because only its name is
    // returned; the caller must delete it.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

QString backupName(const QString &file, const QDateTime &when)
{
    static const QDate epoch(1899, 12, 30);
    const double days = double(epoch.daysTo(when.date()))
                        + when.time().msecsSinceStartOfDay() / 86400000.0;
    const auto stamp = qint64(std::nearbyint(days * 100000.0));  // halves to even
    // Example: midnight of 1 January 2000 lies 36526 days after the start date, so "x.db" becomes
    // "x.dbbak00D9B640C0"; noon on that day adds 50000 to the stamp.
    return file + u"bak"_s + u"%1"_s.arg(stamp, 10, 16, QLatin1Char('0')).toUpper();
}

QString backupName(const QString &file)
{
    return backupName(file, QDateTime::currentDateTime());
}

bool isDetachableDrive(const QString &path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return false;
    // /sys/class/block/<dev>/removable; a partition asks its disk.
    const QString name = QFileInfo(QString::fromLocal8Bit(storage.device())).fileName();
    QFileInfo block(u"/sys/class/block/"_s + name);
    if (name.isEmpty() || !block.exists())
        return false;
    // The canonical path resolves the sysfs link, so cdUp goes from a partition's directory to its
    // disk's directory, where the removable flag is kept.
    QDir dir(block.canonicalFilePath());
    for (int level = 0; level < 2; ++level) {
        QFile removable(dir.filePath(u"removable"_s));
        if (removable.open(QIODevice::ReadOnly))
            return removable.readAll().trimmed() == "1";
        if (!dir.cdUp())
            break;
    }
    return false;
}

qint64 freeDiskSpace(const QString &path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return -1;
    // 8192 bytes are held back from the reported space.
    return storage.bytesAvailable() - 8192;
}

bool hasInternetExplorer()
{
    return true;
}

void errorBox(const QString &message)
{
    userInterface().errorBox(message);
}
