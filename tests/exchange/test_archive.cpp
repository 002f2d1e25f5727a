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

const QString kRestoreFailed = u"Archiv-Datei konnte nicht eingelesen werden! Ueberprüfen Sie, ob Sie eine korrekte "
                               "Archiv-Datei gewählt haben und wirklich die richtige Disketten-Reihenfolge bei "
                               "einem allfälligen Multi-Disk-Archivs eingelegt haben."_s;

TEST(ArchiveNames, DefaultNameHasAFourDigitYear)
{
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
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath(u"db/Media/sub"_s);
        m_db = m_root.filePath(u"db"_s);
        m_media = m_root.filePath(u"db/Media"_s);
        createPersonTable(m_db, 20);
        createPersonTable(m_db, 3, u"Ehe.DB"_s);
        createPersonTable(m_db, 5, u"key.DB"_s);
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
        options.mediaDirectory = QDir(target).filePath(u"media"_s);
        options.askForDisks = false;
        return restoreDatabase(options);
    }

    static QString helper(const char *name)
    {
        return QString::fromUtf8(qstrcmp(name, "wal_writer") == 0 ? WAL_WRITER_PATH : ENGINE_LOCK_HOLDER_PATH);
    }

    QTemporaryDir m_root;
    QString m_db;
    QString m_media;
};

TEST_F(ArchiveTest, BackupHoldsTheDatabasePatternsAndTheMediaTreeButNoSidecars)
{
    writeBytes(db(u"Person.DB-journal"_s), "");
    writeBytes(db(u"Person.DB-wal"_s), "stale");
    TScriptedUserInterface ui;
    const auto result = backup(path(u"a.zip"_s));
    ASSERT_TRUE(result) << result.error().toStdString();
    EXPECT_EQ(result->first, TArchiveEnd::Done);
    const QMap<QString, QByteArray> entries = readZip(path(u"a.zip"_s));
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
    ASSERT_TRUE(backup(path(u"a.zip"_s)));
    EXPECT_FALSE(readZip(path(u"a.zip"_s)).contains(u"veraltet.txt"_s));

    const QByteArray before = readBytes(path(u"a.zip"_s));
    QDir(m_media).removeRecursively();
    QDir().mkpath(m_media);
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

    QDir(m_media).removeRecursively();
    const auto missing = backup(path(u"b.zip"_s), false, true);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().startsWith(u"Ihr Media-Verzeichnis \""_s)) << missing.error().toStdString();
    EXPECT_FALSE(QFile::exists(path(u"b.zip"_s)));

    // A stop during writing leaves the old archive.
    ui.cancelAfterSteps = 0;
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
    const TResult<TRestoreDone> refused = restoreDatabase(options);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains(u"gesperrt"_s)) << refused.error().toStdString();
    EXPECT_EQ(treeOf(m_db), before);
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));

    QTemporaryDir extracted;
    writeBytes(extracted.filePath(u"Person.DB"_s), readZip(path(u"a.zip"_s)).value(u"Person.DB"_s));
    EXPECT_EQ(tableRows(extracted.path(), u"Person.DB"_s), 20);
}

// A writer killed with SIGKILL left its committed rows in the log: the
// archive has no log, and its table holds those rows.
TEST_F(ArchiveTest, BackupAfterAKilledWriterHoldsTheCommittedRowsAndNoLog)
{
    QProcess writer;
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
    createPersonTable(target, 7, u"PERSON.db"_s);
    createPersonTable(target, 2, u"key.DB"_s);
    writeBytes(QDir(target).filePath(u"PERSON.db-wal"_s), "stale log");
    const QMap<QString, QByteArray> before = treeOf(target);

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
    EXPECT_FALSE(files.contains(u"PERSON.db"_s));
    EXPECT_FALSE(files.contains(u"PERSON.db-wal"_s));
    EXPECT_FALSE(files.contains(u"key.DB"_s));
    EXPECT_EQ(readBytes(QDir(target).filePath(u"Person.DB"_s)), readBytes(db(u"Person.DB"_s)));
    EXPECT_EQ(tableRows(target, u"Person.DB"_s), 20);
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
    const QString target = path(u"ziel"_s);
    const QString outside = path(u"draussen"_s);
    QDir().mkpath(target + u"/media"_s);
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::link(outside, target + u"/media/durch"_s));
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
    };
    ASSERT_TRUE(writeZip(path(u"boese.zip"_s), entries));
    TScriptedUserInterface ui;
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
    EXPECT_EQ(readBytes(target + u"/media/flach.jpg"_s), "flach");
    EXPECT_EQ(readBytes(target + u"/Beruf.Lst"_s), "Liste");
    for (const char *name : {"../x", "/abs", "..\\x", "C:/x", "media/../../x", "media/link", "media/durch/x.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ui.log.contains(u"Unzulässiger Dateiname im Archiv übersprungen: "_s + QString::fromUtf8(name)));
    }
    EXPECT_EQ(outsideTarget(), before);
}

} // namespace
