/*
 * Tests archive backup and restore: the default archive name, which file names count as database
 * files, how entry names are checked, and whole round trips through backupDatabase,
 * restoreDatabase and joinArchivePieces in temporary directories. ArchiveTest builds a database
 * directory with tables, list files, a log, a configuration naming its media folder, and a media
 * tree. The tests then back it up or restore into other directories, comparing ZIP entries, file
 * bytes and directory trees before and after. A TScriptedUserInterface supplies the answers and
 * records questions and log lines, and the last test drives the command-line program through
 * QProcess.
 */
#include "ArchiveTestSupport.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "exchange/ArchiveBackup.h"
#include "exchange/ArchiveNames.h"
#include "exchange/ArchivePieces.h"
#include "exchange/ArchiveRestore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Shared failure text for each archive that cannot be read: damaged entries, non-ZIP files, and
// split archives without their first piece or with one missing.
const QString kRestoreFailed = u"Archiv-Datei konnte nicht eingelesen werden! Ueberprüfen Sie, ob Sie eine korrekte "
                               "Archiv-Datei gewählt haben und wirklich die richtige Disketten-Reihenfolge bei "
                               "einem allfälligen Multi-Disk-Archivs eingelegt haben."_s;

TEST(ArchiveNames, DefaultNameHasAFourDigitYear)
{
    // Blanks become underscores; dots, slashes, backslashes, quotes, ampersands, brackets, commas,
    // semicolons and colons are dropped; umlauts stay. The date follows as day, month and
    // four-digit year, and an empty title falls back to 'sicherung'.
    const struct
    {
        const char *name;
        QString title;
        QDate date;
        QString expected;
    } cases[] = {
        {"title with blank and brackets", u"Familie Meier (CH)"_s, QDate(2026, 12, 15),
         u"Familie_Meier_CH-15122026.zip"_s},
        {"no title", QString(), QDate(2027, 1, 2), u"sicherung-02012027.zip"_s},
        {"every deleted character", u"A.B\\C/D'E\"F&G(H)I,J;K:L"_s, QDate(2026, 3, 4),
         u"ABCDEFGHIJKL-04032026.zip"_s},
        {"umlauts stay", u"Jörg Müller"_s, QDate(1999, 12, 31), u"Jörg_Müller-31121999.zip"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(defaultArchiveName(c.title, c.date), c.expected);
    }
}

TEST(ArchiveNames, DatabasePatternsIgnoreLetterCase)
{
    // The whole name must match, in any letter case: an added '.bak' or a missing extension fails,
    // and key.DB, fact.DB and source.DB never count as database files.
    const std::pair<const char *, bool> cases[] = {
        {"Kinlore.kl", true},  {"KINLORE.KL", true},  {"Beruf.Lst", true},    {"dblog.TXT", true},
        {"person.db", true},   {"Person.PX", true},   {"EHE.DB", true},       {"Link.DB", true},
        {"Media.DB", true},    {"Divers.DB", true},   {"Ansicht.kla", true},  {"key.DB", false},
        {"fact.DB", false},    {"source.DB", false},  {"Person", false},      {"bild.jpg", false},
        {"dbLog.txt.bak", false},
    };
    for (const auto &[name, matches] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(matchesDatabasePattern(QString::fromUtf8(name)), matches);
    }
}

TEST(ArchiveNames, UnsafeEntryNamesAreRefused)
{
    // Refused: any '..' component (even media\..\x, which would stay inside), absolute or drive
    // paths, any colon, control characters, and names that end in a folder or reduce to nothing.
    // Accepted names come back with '/' separators, without '.' steps or doubled slashes;
    // '..name.jpg' passes because '..' counts only as a whole component.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {u"../x"_s, std::nullopt},
        {u"/abs"_s, std::nullopt},
        {u"\\abs"_s, std::nullopt},
        {u"..\\x"_s, std::nullopt},
        {u"C:/x"_s, std::nullopt},
        {u"c:x"_s, std::nullopt},
        {u"media/../../x"_s, std::nullopt},
        {u"media\\..\\x"_s, std::nullopt},
        {u"a:b.jpg"_s, std::nullopt},
        {u"a"_s + QChar(0) + u"b"_s, std::nullopt},
        {u"a\x01b"_s, std::nullopt},
        {u"zeile\nneu"_s, std::nullopt},
        {QString(), std::nullopt},
        {u"media/"_s, std::nullopt},
        {u"./."_s, std::nullopt},
        {u"Person.DB"_s, u"Person.DB"_s},
        {u"media/sub/bild.jpg"_s, u"media/sub/bild.jpg"_s},
        {u"media\\sub\\bild.jpg"_s, u"media/sub/bild.jpg"_s},
        {u"./a//b"_s, u"a/b"_s},
        {u"..name.jpg"_s, u"..name.jpg"_s},
        {u"Müller Ärger.jpg"_s, u"Müller Ärger.jpg"_s},
    };
    for (const auto &[name, expected] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(safeEntryPath(name), expected);
    }
}

// A database directory with tables, help lists, sidecars and a key index,
// and a media directory with a subfolder.
class ArchiveTest : public ::testing::Test
{
protected:
    // Person.DB gets 20 rows, Ehe.DB 3 and key.DB 5; GedImport.log matches no database pattern and
    // must stay out of archives.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath(u"db/Media/sub"_s);
        m_db = m_root.filePath(u"db"_s);
        m_media = m_root.filePath(u"db/Media"_s);
        createPersonTable(m_db, 20);
        createPersonTable(m_db, 3, u"Ehe.DB"_s);
        createPersonTable(m_db, 5, u"key.DB"_s);
        // The configuration names the media folder with native separators; the backup finds the
        // media tree through this entry.
        writeBytes(db(u"Kinlore.kl"_s), "[Allgemein]\nTitel='Familie Meier (CH)'\n\n[Verzeichnisse]\nMedia-Dir='"
                                            + QDir::toNativeSeparators(m_media).toUtf8() + "'\n");
        writeBytes(db(u"Beruf.Lst"_s), "Bäcker\nMüller\n");
        writeBytes(db(u"dbLog.txt"_s), "Protokoll\n");
        writeBytes(db(u"GedImport.log"_s), "nicht archiviert\n");
        writeBytes(media(u"Ehe.jpg"_s), QByteArray(3000, 'j'));
        writeBytes(media(u"x.lst"_s), "media list\n");
        writeBytes(media(u"sub/Bild Ä.png"_s), QByteArray(5000, 'p'));
    }

    QString db(const QString &name) const { return QDir(m_db).filePath(name); }
    QString media(const QString &name) const { return QDir(m_media).filePath(name); }
    QString path(const QString &name) const { return m_root.filePath(name); }

    // Returns how the backup ended, together with the files written: one per piece when split.
    TResult<std::pair<TArchiveEnd, QStringList>> backup(const QString &archive, bool data = true, bool withMedia = true)
    {
        TBackupOptions options;
        options.configFile = db(u"Kinlore.kl"_s);
        options.archivePath = archive;
        options.data = data;
        options.media = withMedia;
        return backupDatabase(options);
    }

    TResult<TRestoreDone> restore(const QString &archive, const QString &target)
    {
        TRestoreOptions options;
        options.archivePath = archive;
        options.dataDirectory = target;
        // Media always go to 'media' inside the target, so the checks look there rather than in
        // the source's 'Media'.
        options.mediaDirectory = QDir(target).filePath(u"media"_s);
        options.askForDisks = false;
        return restoreDatabase(options);
    }

    static QString helper(const char *name)
    {
        // Paths of helper programs built with the tests, passed in as compile-time macros.
        return QString::fromUtf8(qstrcmp(name, "wal_writer") == 0 ? WAL_WRITER_PATH : ENGINE_LOCK_HOLDER_PATH);
    }

    QTemporaryDir m_root;
    QString m_db;
    QString m_media;
};

TEST_F(ArchiveTest, BackupHoldsTheDatabasePatternsAndTheMediaTreeButNoSidecars)
{
    // A journal and a log next to the table, which must stay out of the archive.
    writeBytes(db(u"Person.DB-journal"_s), "");
    writeBytes(db(u"Person.DB-wal"_s), "stale");
    TScriptedUserInterface ui;
    const auto result = backup(path(u"a.zip"_s));
    ASSERT_TRUE(result) << result.error().toStdString();
    // The backup ends Done, and each archived table and media file equals its source bytes.
    EXPECT_EQ(result->first, TArchiveEnd::Done);
    const QMap<QString, QByteArray> entries = readZip(path(u"a.zip"_s));
    // Sorted by QMap: key.DB, GedImport.log and the sidecars are missing, and media sit below
    // 'media/' although the folder is 'Media'.
    EXPECT_EQ(entries.keys(), (QStringList{u"Beruf.Lst"_s, u"Ehe.DB"_s, u"Kinlore.kl"_s, u"Person.DB"_s,
                                           u"dbLog.txt"_s, u"media/Ehe.jpg"_s, u"media/sub/Bild Ä.png"_s,
                                           u"media/x.lst"_s}));
    EXPECT_EQ(entries.value(u"Person.DB"_s), readBytes(db(u"Person.DB"_s)));
    EXPECT_EQ(entries.value(u"media/sub/Bild Ä.png"_s), readBytes(media(u"sub/Bild Ä.png"_s)));
    const QMap<QString, int> methods = zipMethods(path(u"a.zip"_s));
    EXPECT_EQ(methods.value(u"media/Ehe.jpg"_s), 0);        // stored: compressed already
    EXPECT_EQ(methods.value(u"Person.DB"_s), 8);
}

TEST_F(ArchiveTest, BackupReplacesAnExistingArchiveWholeOrLeavesItAlone)
{
    TScriptedUserInterface ui;
    ASSERT_TRUE(writeZip(path(u"a.zip"_s), {{u"veraltet.txt"_s, "alt"}}));
    // The stale entry disappears: the archive is written anew, not appended to.
    ASSERT_TRUE(backup(path(u"a.zip"_s)));
    EXPECT_FALSE(readZip(path(u"a.zip"_s)).contains(u"veraltet.txt"_s));

    const QByteArray before = readBytes(path(u"a.zip"_s));
    QDir(m_media).removeRecursively();
    QDir().mkpath(m_media);
    // Both refusals must leave the earlier archive byte for byte.
    const struct
    {
        const char *name;
        bool data, media;
        QString message;
    } refusals[] = {
        {"nothing to archive", false, true, u"Keine Dateien zum Sichern gefunden."_s},
        {"no part chosen", false, false, u"Keine Dateien zum Sichern gefunden."_s},
    };
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.name);
        const auto result = backup(path(u"a.zip"_s), c.data, c.media);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.message);
        EXPECT_EQ(readBytes(path(u"a.zip"_s)), before);
    }

    // A missing media folder is an error of its own and creates no archive file.
    QDir(m_media).removeRecursively();
    const auto missing = backup(path(u"b.zip"_s), false, true);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().startsWith(u"Ihr Media-Verzeichnis \""_s)) << missing.error().toStdString();
    EXPECT_FALSE(QFile::exists(path(u"b.zip"_s)));

    // A stop during writing leaves the old archive.
    ui.cancelAfterSteps = 0;
    // cancelAfterSteps = 0 stops at the first progress step; this counts as success with end
    // Cancelled, and the old archive stays.
    const auto stopped = backup(path(u"a.zip"_s), true, false);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->first, TArchiveEnd::Cancelled);
    EXPECT_EQ(readBytes(path(u"a.zip"_s)), before);
}

// Another program has the database open (shared): the backup still reads
// every table, each as one committed state.
TEST_F(ArchiveTest, BackupWhileAnotherProcessHasTheTableOpen)
{
    QProcess holder;
    // The helper prints 'ready' once it holds Person.DB open in shared mode; it stays alive until
    // its input is closed.
    holder.start(helper("engine_lock_holder"), {m_db, u"Person.DB"_s, u"shared"_s});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("ready"));
    TScriptedUserInterface ui;
    ASSERT_TRUE(backup(path(u"a.zip"_s)));

    // And a restore over it is refused while it is open, changing nothing.
    const QMap<QString, QByteArray> before = treeOf(m_db);
    ui.answers = {TAnswer::Ok};
    TRestoreOptions options;
    options.archivePath = path(u"a.zip"_s);
    options.dataDirectory = m_db;
    options.media = false;
    // Restoring over the open table is refused with a message about the lock, and the directory
    // tree stays unchanged.
    const TResult<TRestoreDone> refused = restoreDatabase(options);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains(u"gesperrt"_s)) << refused.error().toStdString();
    EXPECT_EQ(treeOf(m_db), before);
    // Closing the helper's input lets it exit within the wait below.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));

    QTemporaryDir extracted;
    // The archived table, opened on its own, still holds all 20 rows.
    writeBytes(extracted.filePath(u"Person.DB"_s), readZip(path(u"a.zip"_s)).value(u"Person.DB"_s));
    EXPECT_EQ(tableRows(extracted.path(), u"Person.DB"_s), 20);
}

// A writer killed with SIGKILL left its committed rows in the log: the
// archive has no log, and its table holds those rows.
TEST_F(ArchiveTest, BackupAfterAKilledWriterHoldsTheCommittedRowsAndNoLog)
{
    QProcess writer;
    // The helper writes rows to Person.DB and prints 'committed'; the kill then leaves the -wal
    // file behind, which the next assert confirms.
    writer.start(helper("wal_writer"), {db(u"Person.DB"_s), u"21"_s, u"60"_s});
    ASSERT_TRUE(writer.waitForReadyRead(10000));
    ASSERT_EQ(writer.readLine().trimmed(), QByteArray("committed"));
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(db(u"Person.DB-wal"_s)));

    TScriptedUserInterface ui;
    ASSERT_TRUE(backup(path(u"a.zip"_s), true, false));
    const QMap<QString, QByteArray> entries = readZip(path(u"a.zip"_s));
    for (const QString &name : entries.keys())
        EXPECT_FALSE(name.endsWith(u"-wal"_s) || name.endsWith(u"-shm"_s)) << name.toStdString();
    QTemporaryDir extracted;
    writeBytes(extracted.filePath(u"Person.DB"_s), entries.value(u"Person.DB"_s));
    // 60 rows: the rows committed only to the log are inside the archived table file itself.
    EXPECT_EQ(tableRows(extracted.path(), u"Person.DB"_s), 60);
}

TEST_F(ArchiveTest, RestoreIntoExistingDataAsksAndAbortChangesNothing)
{
    TScriptedUserInterface ui;
    ASSERT_TRUE(backup(path(u"a.zip"_s)));
    // The target: another database, its table names in other letter case,
    // with a stale log and a key index of its own.
    const QString target = path(u"ziel"_s);
    QDir().mkpath(target);
    // Table names differ from the archive's only by letter case; after the restore neither
    // PERSON.db nor its log may remain.
    createPersonTable(target, 7, u"PERSON.db"_s);
    createPersonTable(target, 2, u"key.DB"_s);
    writeBytes(QDir(target).filePath(u"PERSON.db-wal"_s), "stale log");
    const QMap<QString, QByteArray> before = treeOf(target);

    // Cancel at the single question ends with Aborted and leaves the target unchanged.
    ui.answers = {TAnswer::Cancel};
    const TResult<TRestoreDone> aborted = restore(path(u"a.zip"_s), target);
    ASSERT_TRUE(aborted);
    EXPECT_EQ(aborted->end, TRestoreEnd::Aborted);
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(ui.questions[0].startsWith(u"Achtung: In Ihrem Verzeichnis "_s + QDir::toNativeSeparators(target)
                                           + u" befinden sich bereits Kinlore-Daten! \n\r"_s));
    EXPECT_EQ(treeOf(target), before);

    ui.answers = {TAnswer::Ok};
    const TResult<TRestoreDone> done = restore(path(u"a.zip"_s), target);
    ASSERT_TRUE(done) << done.error().toStdString();
    EXPECT_EQ(done->end, TRestoreEnd::Done);
    const QStringList files = QDir(target).entryList(QDir::Files | QDir::Hidden);
    // The target's old table, its log and its key index are gone, and Person.DB equals the source
    // byte for byte.
    EXPECT_FALSE(files.contains(u"PERSON.db"_s));
    EXPECT_FALSE(files.contains(u"PERSON.db-wal"_s));
    EXPECT_FALSE(files.contains(u"key.DB"_s));
    EXPECT_EQ(readBytes(QDir(target).filePath(u"Person.DB"_s)), readBytes(db(u"Person.DB"_s)));
    EXPECT_EQ(tableRows(target, u"Person.DB"_s), 20);
    // No staging folder may remain after a successful restore.
    for (const QString &file : files)
        EXPECT_FALSE(file.startsWith(u".Kinlore-Einlesen"_s)) << "staging folder left: " << file.toStdString();
    EXPECT_EQ(readBytes(QDir(target).filePath(u"media/sub/Bild Ä.png"_s)), readBytes(media(u"sub/Bild Ä.png"_s)));
    // The restored configuration names the new media folder.
    EXPECT_TRUE(readBytes(done->configFile).contains(
        QDir::toNativeSeparators(QDir(target).filePath(u"media"_s)).toUtf8()));
}

// Zip-slip: entries that would land outside the target are skipped and
// logged; the others are restored.
TEST_F(ArchiveTest, RestoreWritesNothingOutsideTheTarget)
{
    // target/media/durch links to a folder outside, so an entry written through it would land
    // there.
    const QString target = path(u"ziel"_s);
    const QString outside = path(u"draussen"_s);
    QDir().mkpath(target + u"/media"_s);
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::link(outside, target + u"/media/durch"_s));
    // Seven bad entries, among them a symbolic-link entry and one through the link, then four good
    // files and a sidecar.
    const QList<TZipEntry> entries = {
        {u"../x"_s, "evil"},
        {u"/abs"_s, "evil"},
        {u"..\\x"_s, "evil"},
        {u"C:/x"_s, "evil"},
        {u"media/../../x"_s, "evil"},
        {u"media/link"_s, "../../draussen/y", 0120777},
        {u"media/durch/x.jpg"_s, "evil"},
        {u"media/gut.jpg"_s, "gut"},
        {u"media/sub/auch gut.jpg"_s, "auch gut"},
        {u"flach.jpg"_s, "flach"},
        {u"Beruf.Lst"_s, "Liste"},
        {u"Person.DB-wal"_s, "the log of an older archive"},
    };
    ASSERT_TRUE(writeZip(path(u"boese.zip"_s), entries));
    TScriptedUserInterface ui;
    // The whole temporary root except the target, used to show nothing outside changed.
    const auto outsideTarget = [&] {
        QMap<QString, QByteArray> tree = treeOf(m_root.path());
        tree.removeIf([](const auto &it) { return it.key().startsWith(u"ziel/"_s); });
        return tree;
    };
    const QMap<QString, QByteArray> before = outsideTarget();
    const TResult<TRestoreDone> done = restore(path(u"boese.zip"_s), target);
    ASSERT_TRUE(done) << done.error().toStdString();

    EXPECT_TRUE(treeOf(outside).isEmpty());
    EXPECT_FALSE(QFile::exists(path(u"x"_s)));
    EXPECT_FALSE(QFile::exists(path(u"abs"_s)));
    EXPECT_FALSE(QFileInfo(target + u"/media/link"_s).exists());
    EXPECT_EQ(readBytes(target + u"/media/gut.jpg"_s), "gut");
    EXPECT_EQ(readBytes(target + u"/media/sub/auch gut.jpg"_s), "auch gut");
    // flach.jpg, a top-level file matching no database pattern, lands in the media folder;
    // Beruf.Lst goes to the data folder.
    EXPECT_EQ(readBytes(target + u"/media/flach.jpg"_s), "flach");
    EXPECT_EQ(readBytes(target + u"/Beruf.Lst"_s), "Liste");
    EXPECT_FALSE(QFile::exists(target + u"/Person.DB-wal"_s));   // a sidecar is never data
    EXPECT_FALSE(QFile::exists(target + u"/media/Person.DB-wal"_s));
    // Each skipped entry is logged under its name as stored in the archive.
    for (const char *name : {"../x", "/abs", "..\\x", "C:/x", "media/../../x", "media/link", "media/durch/x.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ui.log.contains(u"Unzulässiger Dateiname im Archiv übersprungen: "_s + QString::fromUtf8(name)));
    }
    EXPECT_EQ(outsideTarget(), before);
}

// The replace question for existing media files: Yes replaces this one, No
// skips it, Cancel skips it and every further one, All replaces it and every
// further one. New files are restored whatever the answers.
TEST_F(ArchiveTest, ReplaceQuestionAnswers)
{
    // a, b and c exist in every target; d is new and must be written without a question.
    const QList<TZipEntry> entries = {
        {u"media/a.jpg"_s, "neu a"}, {u"media/b.jpg"_s, "neu b"}, {u"media/c.jpg"_s, "neu c"},
        {u"media/d.jpg"_s, "neu d"}};
    ASSERT_TRUE(writeZip(path(u"m.zip"_s), entries));
    // Trace of 'all at the second': No keeps a, All replaces b and c with no further question, so
    // two questions in all.
    const struct
    {
        const char *name;
        QList<TAnswer> answers;
        int questions;
        QString replaced;   // which of a, b, c hold the new bytes afterwards
    } cases[] = {
        {"yes to each", {TAnswer::Yes, TAnswer::Yes, TAnswer::Yes}, 3, u"abc"_s},
        {"no, yes, no", {TAnswer::No, TAnswer::Yes, TAnswer::No}, 3, u"b"_s},
        {"cancel skips the rest", {TAnswer::Yes, TAnswer::Cancel}, 2, u"a"_s},
        {"all at the first", {TAnswer::All}, 1, u"abc"_s},
        {"all at the second", {TAnswer::No, TAnswer::All}, 2, u"bc"_s},
    };
    int run = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh target per case (ziel1, ziel2, …) with old bytes such as 'alt a'.
        const QString target = path(u"ziel%1"_s.arg(++run));
        QDir().mkpath(target + u"/media"_s);
        for (const QString &letter : {u"a"_s, u"b"_s, u"c"_s})
            writeBytes(target + u"/media/%1.jpg"_s.arg(letter), "alt " + letter.toUtf8());
        TScriptedUserInterface ui;
        ui.answers = c.answers;
        TRestoreOptions options;
        options.archivePath = path(u"m.zip"_s);
        // Media only: no data directory is given.
        options.data = false;
        options.mediaDirectory = target + u"/media"_s;
        const TResult<TRestoreDone> done = restoreDatabase(options);
        ASSERT_TRUE(done) << done.error().toStdString();
        EXPECT_EQ(ui.questions.size(), c.questions);
        if (!ui.questions.isEmpty()) {
            EXPECT_EQ(ui.questions[0],
                      u"Soll "_s + QDir::toNativeSeparators(target + u"/media/a.jpg"_s) + u" überschrieben werden?"_s);
        }
        for (const QString &letter : {u"a"_s, u"b"_s, u"c"_s}) {
            SCOPED_TRACE(letter.toStdString());
            const QByteArray expected = (c.replaced.contains(letter) ? "neu " : "alt ") + letter.toUtf8();
            EXPECT_EQ(readBytes(target + u"/media/%1.jpg"_s.arg(letter)), expected);
        }
        EXPECT_EQ(readBytes(target + u"/media/d.jpg"_s), "neu d");
    }
}

// Archives that must change nothing: tables of the older format, a damaged
// entry, a file that is no archive, the last piece of a split archive alone.
TEST_F(ArchiveTest, RefusedArchivesChangeNothing)
{
    TScriptedUserInterface ui;
    ASSERT_TRUE(backup(path(u"gut.zip"_s), true, false));
    QByteArray damaged = readBytes(path(u"gut.zip"_s));
    const QList<TZipEntry> stored = {{u"Kinlore.kl"_s, "[Allgemein]\n"},
                                     {u"Person.DB"_s, QByteArray(4096, 'P')}};
    // Stored without compression, so the 'P' bytes lie raw in the file and one of them can be
    // changed.
    ASSERT_TRUE(writeZip(path(u"beschaedigt.zip"_s), stored, true));
    damaged = readBytes(path(u"beschaedigt.zip"_s));
    damaged[damaged.indexOf(QByteArray(64, 'P')) + 100] = 'Q';   // CRC no longer matches
    writeBytes(path(u"beschaedigt.zip"_s), damaged);
    // Tables of the older format make the restore refuse the whole archive.
    ASSERT_TRUE(writeZip(path(u"alt.zip"_s), {{u"Kinlore.kl"_s, "[Allgemein]\n"},
                                              {u"PERSON.DB"_s, QByteArray("\x4a\x01\x00\x08\x00\x02", 6) + QByteArray(2042, '\0')},
                                              {u"Person.PX"_s, QByteArray(2048, '\1')}}));
    writeBytes(path(u"kein.zip"_s), "Das ist keine ZIP-Datei.");

    const QString target = path(u"ziel"_s);
    QDir().mkpath(target);
    // A target with its own table and configuration, which every refused archive must leave as it
    // was.
    createPersonTable(target, 4);
    writeBytes(target + u"/Kinlore.kl"_s, "[Allgemein]\nTitel='Alt'\n");
    const QMap<QString, QByteArray> before = treeOf(target);
    const struct
    {
        const char *name;
        QString archive;
        QString message;
    } cases[] = {
        {"older format", path(u"alt.zip"_s),
         u"Das Archiv enthält Tabellen in einem älteren Format; es wurde nichts verändert."_s},
        {"damaged entry", path(u"beschaedigt.zip"_s), kRestoreFailed},
        {"no archive", path(u"kein.zip"_s), kRestoreFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui.answers = {TAnswer::Ok};
        const TResult<TRestoreDone> result = restore(c.archive, target);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.message);
        QMap<QString, QByteArray> after = treeOf(target);
        after.remove(u"media"_s);   // made before the archive is read
        EXPECT_EQ(after, before);
    }
}

// Pieces of 100 KiB "disks": .Z0, .Z1, … and the last under the archive's
// name; the prompt before each further disk; joining gives the same bytes.
TEST_F(ArchiveTest, PiecesOnSmallDisks)
{
    // A generator with fixed seed 7 gives the same 350 KiB on each run.
    QByteArray noise(350 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(7);
    // fillRange writes 32-bit words, hence the size divided by 4.
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    writeBytes(media(u"rauschen.png"_s), noise);   // stored as it is: the archive exceeds 3 disks

    TScriptedUserInterface ui;
    TBackupOptions options;
    options.configFile = db(u"Kinlore.kl"_s);
    options.archivePath = path(u"disk/Sicherung.ZIP"_s);
    options.pieces = fixedDisks(100 * 1024);
    const auto written = backupDatabase(options);
    ASSERT_TRUE(written) << written.error().toStdString();
    // Four pieces: .Z0, .Z1, .Z2, then the last under the archive's own name.
    ASSERT_EQ(written->second.size(), 4);
    EXPECT_EQ(written->second, (QStringList{path(u"disk/Sicherung.Z0"_s), path(u"disk/Sicherung.Z1"_s),
                                            path(u"disk/Sicherung.Z2"_s), path(u"disk/Sicherung.ZIP"_s)}));
    // A prompt before each disk after the first, so three for four pieces.
    EXPECT_EQ(ui.questions, (QStringList{u"Bitte legen Sie die nächste leere Diskette (Nr.2) ein!"_s,
                                         u"Bitte legen Sie die nächste leere Diskette (Nr.3) ein!"_s,
                                         u"Bitte legen Sie die nächste leere Diskette (Nr.4) ein!"_s}));
    QByteArray whole;
    for (const QString &piece : written->second) {
        const QByteArray bytes = readBytes(piece);
        EXPECT_LE(bytes.size(), 100 * 1024);
        whole += bytes;
    }
    // Every piece but the last fills its disk.
    EXPECT_EQ(QFileInfo(written->second[0]).size(), 100 * 1024);
    // The first piece is named in lower case here, and the join still finds all pieces.
    ASSERT_TRUE(joinArchivePieces(path(u"disk/sicherung.z0"_s), path(u"joined.zip"_s), false));
    EXPECT_EQ(readBytes(path(u"joined.zip"_s)), whole);
    EXPECT_EQ(readZip(path(u"joined.zip"_s)).value(u"media/rauschen.png"_s), noise);

    // Restored from the first piece; the last piece alone is no archive.
    ui.questions.clear();
    const TResult<TRestoreDone> restored = restore(path(u"disk/Sicherung.Z0"_s), path(u"ziel"_s));
    ASSERT_TRUE(restored) << restored.error().toStdString();
    EXPECT_EQ(readBytes(path(u"ziel/media/rauschen.png"_s)), noise);
    // The last piece alone is not read as an archive and gives the shared failure text.
    const TResult<TRestoreDone> lastAlone = restore(path(u"disk/Sicherung.ZIP"_s), path(u"ziel2"_s));
    ASSERT_FALSE(lastAlone);
    EXPECT_EQ(lastAlone.error(), kRestoreFailed);

    // A piece missing in the middle gives no archive.
    ASSERT_TRUE(QFile::rename(path(u"disk/Sicherung.Z1"_s), path(u"Sicherung.Z1"_s)));
    // With Z1 moved away the pieces do not join, giving the shared failure text.
    const TResult<TRestoreDone> gap = restore(path(u"disk/Sicherung.Z0"_s), path(u"ziel3"_s));
    ASSERT_FALSE(gap);
    EXPECT_EQ(gap.error(), kRestoreFailed);

    // The next disk not inserted: asked for when the dialog may wait, and
    // Cancel ends it.
    ASSERT_TRUE(QFile::rename(path(u"disk/Sicherung.ZIP"_s), path(u"Sicherung.ZIP"_s)));
    ui.answers = {TAnswer::Cancel};
    // Z1 and the last piece are both gone; with waiting allowed the join asks for disk 2, naming
    // both possible files, and Cancel ends it.
    const TResult<void> cancelled = joinArchivePieces(path(u"disk/Sicherung.Z0"_s), path(u"joined2.zip"_s), true);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error(), u"Einlesen der Archiv-Datei wurde abgebrochen."_s);
    EXPECT_EQ(ui.questions.last(), u"Bitte legen Sie die nächste Diskette (Nr.2) mit der Datei Sicherung.Z1 oder "
                                   "Sicherung.ZIP ein!"_s);

    // Cancel at the disk prompt is a failure, never success; the complete
    // archive stays in the temporary folder, named in the log.
    ui.answers = {TAnswer::Cancel};
    ui.log.clear();
    options.archivePath = path(u"disk2/Sicherung.zip"_s);
    // The same backup, now to disk2, with Cancel at the first disk prompt, must fail.
    const auto refused = backupDatabase(options);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), u"Archiv-Datei konnte nicht geschrieben werden!"_s);
    ASSERT_FALSE(ui.log.isEmpty());
    // The last log line names the kept file after ' bleibt in '; chopped(1) drops the line's last
    // character.
    const QString kept = ui.log.last().section(u" bleibt in "_s, 1).chopped(1);
    EXPECT_TRUE(QFile::exists(kept)) << ui.log.last().toStdString();
    // The kept archive's first 100 KiB equal the piece written before the prompt.
    EXPECT_EQ(readBytes(kept).left(100 * 1024), readBytes(path(u"disk2/Sicherung.Z0"_s)));
    QFile::remove(kept);
}

// kinlore-cli backup, then restore, of the demo database: equal table dumps,
// byte-equal media, and the key index built again when the copy opens.
TEST(ArchiveCli, RoundTripOfTheDemoDatabase)
{
    QTemporaryDir root;
    const QString cli = QString::fromUtf8(KINLORE_CLI_PATH);
    // Runs the command-line program, waits up to 120 s, and returns its exit code, or -1 if it did
    // not exit normally.
    const auto run = [&](const QStringList &args, QByteArray *output = nullptr, QByteArray *errors = nullptr) {
        QProcess p;
        p.start(cli, args);
        p.waitForFinished(120000);
        if (output)
            *output = p.readAllStandardOutput();
        const QByteArray err = p.readAllStandardError();
        if (errors)
            *errors = err;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    const QString original = root.filePath(u"original"_s);
    // A new database, then the demo GEDCOM imported into it.
    ASSERT_EQ(run({u"create"_s, original, u"--name"_s, u"Demo"_s}), 0);
    const QString config = original + u"/Kinlore.kl"_s;
    ASSERT_EQ(run({u"import-gedcom"_s, config, QString::fromUtf8(KINLORE_DEMO_DIR) + u"/kinlore-demo.ged"_s}), 0);
    const QDir demoMedia(QString::fromUtf8(KINLORE_DEMO_DIR) + u"/media"_s);
    for (const QString &file : demoMedia.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(demoMedia.filePath(file), original + u"/Media/"_s + file));
    // A subfolder with a copy of one file, so the media tree has two entries beyond the demo
    // files: the folder and the copy.
    QDir().mkpath(original + u"/Media/Unterordner"_s);
    ASSERT_TRUE(QFile::copy(demoMedia.filePath(demoMedia.entryList(QDir::Files).first()),
                            original + u"/Media/Unterordner/kopie.jpg"_s));

    QByteArray listed;
    // The backup prints its success line on standard output.
    ASSERT_EQ(run({u"backup"_s, config, root.filePath(u"demo.zip"_s)}, &listed), 0);
    EXPECT_TRUE(listed.contains("Archiv-Datei wurde erfolgreich geschrieben."));
    const QString copy = root.filePath(u"kopie"_s);
    QByteArray restoredOut;
    ASSERT_EQ(run({u"restore"_s, root.filePath(u"demo.zip"_s), copy}, &restoredOut), 0);
    EXPECT_TRUE(restoredOut.contains("Archiv-Datei wurde erfolgreich eingelesen."));
    // key.DB is not restored; the copy's info run reports it missing on standard error and builds
    // it again.
    EXPECT_FALSE(QFile::exists(copy + u"/key.DB"_s));

    QByteArray infoOriginal, infoCopy, infoErrors;
    ASSERT_EQ(run({u"info"_s, config}, &infoOriginal), 0);
    ASSERT_EQ(run({u"info"_s, copy + u"/Kinlore.kl"_s}, &infoCopy, &infoErrors), 0);
    EXPECT_TRUE(QString::fromUtf8(infoErrors).contains(u"Die Tabelle key.DB fehlte"_s));
    // Equal counts of every table, the rebuilt key index included.
    EXPECT_EQ(infoOriginal.mid(infoOriginal.indexOf('\n')), infoCopy.mid(infoCopy.indexOf('\n')));
    QByteArray dumpOriginal, dumpCopy;
    ASSERT_EQ(run({u"dump"_s, config}, &dumpOriginal), 0);
    ASSERT_EQ(run({u"dump"_s, copy + u"/Kinlore.kl"_s}, &dumpCopy), 0);
    EXPECT_GT(dumpOriginal.size(), 10000);
    // Directory paths differ between the two dumps and are replaced by 'DIR' before comparing.
    EXPECT_EQ(dumpOriginal.replace(original.toUtf8(), "DIR"), dumpCopy.replace(copy.toUtf8(), "DIR"));
    const QMap<QString, QByteArray> mediaOriginal = treeOf(original + u"/Media"_s);
    EXPECT_EQ(treeOf(copy + u"/media"_s), mediaOriginal);
    EXPECT_EQ(mediaOriginal.size(), demoMedia.entryList(QDir::Files).size() + 2);

    // Once more into the same directory: only with --yes.
    QByteArray refusal;
    // Without --yes, a restore into existing data is refused with exit code 2 and the warning on
    // standard error.
    EXPECT_EQ(run({u"restore"_s, root.filePath(u"demo.zip"_s), copy}, nullptr, &refusal), 2);
    EXPECT_TRUE(refusal.contains("befinden sich bereits Kinlore-Daten"));
    EXPECT_EQ(run({u"restore"_s, root.filePath(u"demo.zip"_s), copy, u"--yes"_s}), 0);
    // A backup without an archive path exits with 1.
    EXPECT_EQ(run({u"backup"_s, config}), 1);
}

} // namespace
