/*
 * Tests the file helpers. Media paths resolve against the media directory from the display
 * settings, and media kinds are judged by extension. Copying never overwrites, and copying and
 * deleting by mask are covered. Creation is confirmed through a scripted user interface that
 * records questions and hands out answers. Also covered are backup names, temporary files, disk
 * space, and writers that must keep the old file on a full disk. writeFile and readFile are local
 * helpers used to set up and inspect files.
 */
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "common/MountedDirectory.h"
#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "base/SafeFile.h"
#include "base/TextFile.h"
#include "BaseTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    // An ASSERT inside a void helper leaves only the helper, so the calling test carries on after
    // a failed open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing file reads as an empty array, so a comparison with the expected content fails
    // visibly instead of throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(MediaPaths, AbsoluteAndRelative)
{
    TDisplaySettings s;
    s.mediaDirectory = u"/data/familie/bilder/"_s;
    TDisplaySettingsScope scope(s);
    struct Case { const char *name; QString file, absolute; };
    // A relative name has its backslashes turned into "/" when joined to the media directory. A
    // name with a drive letter or a leading backslash stays unchanged, as does an absolute path.
    const Case cases[] = {
        {"relative",              u"opa.jpg"_s,               u"/data/familie/bilder/opa.jpg"_s},
        {"stored with backslash", u"hochzeit\\1910\\a.jpg"_s, u"/data/familie/bilder/hochzeit/1910/a.jpg"_s},
        {"windows drive",         u"C:\\Bilder\\opa.jpg"_s,   u"C:\\Bilder\\opa.jpg"_s},
        {"leading backslash",     u"\\\\server\\b.jpg"_s,     u"\\\\server\\b.jpg"_s},
        {"platform absolute",     u"/home/x/b.jpg"_s,         u"/home/x/b.jpg"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(absoluteMediaPath(c.file), c.absolute);
    }
    EXPECT_EQ(relativeMediaPath(u"/data/familie/bilder/sub/opa.jpg"_s), u"sub/opa.jpg"_s);
    EXPECT_EQ(relativeMediaPath(u"/data/andere/opa.jpg"_s), u"/data/andere/opa.jpg"_s);
    // A directory named like the start of the media directory is not inside it.
    EXPECT_EQ(relativeMediaPath(u"/data/familie/bilder2/opa.jpg"_s), u"/data/familie/bilder2/opa.jpg"_s);

    s.mediaDirectory = u"/data/familie/bilder"_s;  // without the trailing separator
    TDisplaySettingsScope noSlash(s);
    EXPECT_EQ(absoluteMediaPath(u"opa.jpg"_s), u"/data/familie/bilder/opa.jpg"_s);
    EXPECT_EQ(relativeMediaPath(u"/data/familie/bilder/opa.jpg"_s), u"opa.jpg"_s);
}

TEST(MediaPaths, JoinAndKind)
{
    // joinPath adds "/" only when the directory lacks a trailing separator, keeps a trailing
    // backslash, and returns the bare name for an empty directory.
    EXPECT_EQ(joinPath(u"/a/b"_s, u"c.htm"_s), u"/a/b/c.htm"_s);
    EXPECT_EQ(joinPath(u"/a/b/"_s, u"c.htm"_s), u"/a/b/c.htm"_s);
    EXPECT_EQ(joinPath(u"C:\\a\\"_s, u"c.htm"_s), u"C:\\a\\c.htm"_s);
    EXPECT_EQ(joinPath(u""_s, u"c.htm"_s), u"c.htm"_s);

    struct Case { QString file, kind; };
    // The extension is matched without regard to case, also after a backslash path. An unknown
    // extension or none at all gives "?".
    const Case cases[] = {
        {u"a.avi"_s, u"Video"_s}, {u"a.MPG"_s, u"Video"_s}, {u"a.qtm"_s, u"Video"_s},
        {u"a.Wav"_s, u"Ton"_s},   {u"a.jpg"_s, u"Bild"_s},  {u"x\\a.PCX"_s, u"Bild"_s},
        {u"a.tga"_s, u"Bild"_s},  {u"a.png"_s, u"?"_s},     {u"a"_s, u"?"_s}, {u""_s, u"?"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mediaKind(c.file), c.kind) << c.file.toStdString();
}

TEST(FileHelpers, CopyFileNeverOverwrites)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(u"a.txt"_s);
    const QString to = dir.filePath(u"b.txt"_s);
    writeFile(from, "neu");
    writeFile(to, "alt");
    // An existing target makes the copy fail and keeps "alt" in the file. A missing source also
    // fails.
    EXPECT_FALSE(copyFile(from, to));
    EXPECT_EQ(readFile(to), "alt");
    const QString fresh = dir.filePath(u"c.txt"_s);
    EXPECT_TRUE(copyFile(from, fresh));
    EXPECT_EQ(readFile(fresh), "neu");
    EXPECT_FALSE(copyFile(dir.filePath(u"fehlt.txt"_s), dir.filePath(u"d.txt"_s)));
}

TEST(FileHelpers, CopyAndDeleteByMask)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(u"src"_s);
    QDir(dir.path()).mkdir(u"dst"_s);
    QDir(dir.path()).mkdir(u"src/sub"_s);
    const QString src = dir.filePath(u"src"_s);
    const QString dst = dir.filePath(u"dst"_s);
    writeFile(src + u"/a.DB"_s, "a");
    writeFile(src + u"/b.DB"_s, "b");
    writeFile(src + u"/c.txt"_s, "c");
    writeFile(dst + u"/b.DB"_s, "old");

    // One existing target makes the result false, yet a.DB is still copied. The mask leaves c.txt
    // behind.
    EXPECT_FALSE(copyFiles(src + u"/*.DB"_s, dst));  // b.DB exists there
    EXPECT_EQ(readFile(dst + u"/a.DB"_s), "a");
    EXPECT_EQ(readFile(dst + u"/b.DB"_s), "old");
    EXPECT_FALSE(QFileInfo::exists(dst + u"/c.txt"_s));

    EXPECT_TRUE(copyFiles(src + u"/*.*"_s, dir.filePath(u"all"_s)) == false);  // no such directory
    QDir(dir.path()).mkdir(u"all"_s);
    EXPECT_TRUE(copyFiles(src + u"/*.*"_s, dir.filePath(u"all"_s)));
    // a.DB, b.DB and c.txt arrive, but the "sub" directory does not, so the count is 3.
    EXPECT_EQ(QDir(dir.filePath(u"all"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3);

    // The result is the number of deleted files, and the subdirectory survives.
    EXPECT_EQ(deleteFiles(src + u"/*.DB"_s), 2);
    EXPECT_EQ(QDir(src).entryList(QDir::Files), QStringList{u"c.txt"_s});
    EXPECT_TRUE(QFileInfo(src + u"/sub"_s).isDir());
}

TEST(FileHelpers, EnsureFileExistsAsksBeforeCreating)
{
    QTemporaryDir dir;
    TScriptedUserInterface ui;
    const QString path = dir.filePath(u"Hilfe.txt"_s);

    // Cancel leaves the file uncreated, and the one question names the path.
    ui.answers = {TAnswer::Cancel};
    EXPECT_FALSE(ensureFileExists(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_EQ(ui.questions[0],
              u"Die Datei \""_s + path + u"\" wurde nicht gefunden!\n\nSie wird nun neu erstellt."_s);

    ui.answers = {TAnswer::Yes};
    EXPECT_TRUE(ensureFileExists(path));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_TRUE(ensureFileExists(path));  // exists now: no question
    // An existing file raises no question, so the count stays at 2.
    EXPECT_EQ(ui.questions.size(), 2);

    ui.answers = {TAnswer::Yes};  // cannot be created: the answer does not make it true
    // The third question is asked, but a missing parent directory makes creation fail.
    EXPECT_FALSE(ensureFileExists(dir.filePath(u"fehlt/x.txt"_s)));

    const QString quiet = dir.filePath(u"still.txt"_s);
    writeFile(dir.filePath(u"voll.txt"_s), "Inhalt");
    EXPECT_TRUE(createEmptyFileIfMissing(quiet));
    EXPECT_TRUE(createEmptyFileIfMissing(dir.filePath(u"voll.txt"_s)));
    EXPECT_EQ(readFile(dir.filePath(u"voll.txt"_s)), "Inhalt");
    // createEmptyFileIfMissing asks nothing and keeps existing content, so the count stays at 3
    // from the failed creation.
    EXPECT_EQ(ui.questions.size(), 3);
}

TEST(FileHelpers, BackupNameIsADayCountInHex)
{
    const QDate day(2026, 12, 15);  // day 46371 after 30 December 1899
    // Noon adds half a day: 46371.5 × 100000 is 4637150000, written in hex and zero-padded to ten
    // digits.
    EXPECT_EQ(backupName(u"/db/Person.DB"_s, QDateTime(day, QTime(12, 0))), u"/db/Person.DBbak0114654B30"_s);
    // 46371.25000142... * 100000 rounds down
    EXPECT_EQ(backupName(u"x"_s, QDateTime(day, QTime(6, 0, 0, 123))), u"xbak011464E988"_s);
    // 31 December 1899 is day 1, so the value is 100000, which is 186A0 in hex.
    EXPECT_EQ(backupName(u"x"_s, QDateTime(QDate(1899, 12, 31), QTime(0, 0))), u"xbak00000186A0"_s);
    // Uses the current time, so only the length is checked: name, "bak" and ten hex digits.
    EXPECT_EQ(backupName(u"x"_s).size(), 1 + 3 + 10);
}

TEST(FileHelpers, TempFileAndDiskSpace)
{
    // The temporary file exists once the name is returned, two calls give different names, and the
    // file is removed afterwards.
    const QString name = tempFileName();
    ASSERT_FALSE(name.isEmpty());
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith(u"TMP"_s));
    EXPECT_TRUE(QFileInfo::exists(name));
    EXPECT_NE(tempFileName(), name);
    QFile::remove(name);

    QTemporaryDir dir;
    const qint64 free = freeDiskSpace(dir.path());
    EXPECT_GE(free, -8192);
    // A path that does not exist gives -1 and counts as not detachable.
    EXPECT_EQ(freeDiskSpace(u"/no/such/place"_s), -1);
    EXPECT_FALSE(isDetachableDrive(u"/no/such/place"_s));
}

TEST(FileHelpers, ErrorBoxGoesToTheUserInterface)
{
    TScriptedUserInterface ui;
    // The message goes to the scripted interface, which records it in ui.errors.
    errorBox(u"Fehler!"_s);
    EXPECT_EQ(ui.errors, QStringList{u"Fehler!"_s});
}


// Every writer of files for the user, on a disk that is full: each fails
// with the German cause naming the disk, and the old file keeps every byte.
// (QSaveFile alone buffers, and its commit() could report success after the
// buffered data never reached the disk.)
TEST(SafeWriting, AFullDiskFailsWithItsCauseAndKeepsTheOldFile)
{
    // Mounts a small disk of "1m" and skips the test where that cannot be done.
    const TMountedDirectory disk(TMountedDirectory::TSmallDisk{"1m"});
    if (!disk.usable())
        GTEST_SKIP() << disk.skipReason();
    struct Case
    {
        const char *name;
        // Writes `path` anew with more than a block of data; the error text
        // on failure, an empty text on success.
        std::function<QString(const QString &path)> write;
    };
    // 20000 copies of "ä" take 40000 bytes in UTF-8.
    const QString many = QString(20000, u'ä');
    const Case cases[] = {
        {"writeFileSafely",
         [&](const QString &path) {
             const TResult<void> r = writeFileSafely(path, many.toUtf8());
             return r ? QString() : r.error();
         }},
        {"writeTextLines",
         [&](const QString &path) {
             QString error;
             return writeTextLines(path, {many, many}, &error) ? QString() : error;
         }},
        {"TIniFile::updateFile",
         [&](const QString &path) {
             TIniFile ini(path);
             ini.writeString(u"Allgemein"_s, u"Titel"_s, many);
             return ini.updateFile() ? QString() : ini.errorString();
         }},
    };
    const QByteArray old = "[Allgemein]\nTitel='Familie Müller'\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = disk.filePath(u"Kinlore.kl"_s);
        // Each writer starts from the same old content, and the disk is filled only after that
        // content is in place.
        writeFile(path, old);
        disk.fill();
        const QString error = c.write(path);
        // Room is given back before the checks, so reading the file and the second write have
        // space.
        disk.unfill();
        EXPECT_TRUE(error.contains(u"Kein Speicherplatz mehr auf dem Datenträger von "_s + disk.path()))
            << error.toStdString();
        EXPECT_TRUE(error.contains(u"Kinlore.kl"_s)) << error.toStdString();
        EXPECT_EQ(readFile(path), old);
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList{u"Kinlore.kl"_s})
            << "no temporary file is left";
        // With room again the same writer succeeds.
        EXPECT_EQ(c.write(path), QString());
        EXPECT_GT(readFile(path).size(), 20000);
    }

    // Settings saved as they were read need no room: closing a database on
    // a full disk loses nothing and reports nothing.
    const QString path = disk.filePath(u"Kinlore.kl"_s);
    writeFile(path, old);
    TIniFile same(path);
    // The section is named in lower case and the value carries the quotes as read. The expected
    // success on a full disk shows it matches "[Allgemein]" and the same value.
    same.writeString(u"allgemein"_s, u"Titel"_s, u"'Familie Müller'"_s);
    disk.fill();
    EXPECT_TRUE(same.updateFile()) << same.errorString().toStdString();
    disk.unfill();
    EXPECT_EQ(readFile(path), old);
}

} // namespace
