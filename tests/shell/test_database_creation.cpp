/*
 * The tests call createDatabase on paths under a temporary directory and answer its questions
 * through a TScriptedUserInterface, whose queued answers and recorded questions, warnings, errors
 * and log let each test check the dialogue as well as the files left on disk. Before each test the
 * fixture points the program directory at a fresh subdirectory, and it resets it afterwards, so
 * help lists copied from there come only from what a test writes. Helper methods build the
 * expected question texts, put one person into a Person.DB and read back the Nachname column of a
 * table. Together the tests cover the prompts for existing and missing directories, the written
 * configuration, the renaming of old tables to Alt_ names, their return after a failed write, the
 * copying of help lists and the report of a failed open.
 */
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "shell/Configuration.h"
#include "base/ConfigurationError.h"
#include "store/DatabaseCreation.h"
#include "base/ProgramDirectory.h"
#include "base/SafeFile.h"
#include "base/TextFile.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DatabaseCreationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program directory lies inside the temporary directory, so each test starts with an
        // empty one, and any list written there goes away with it.
        m_program = path(u"programm"_s);
        QDir().mkpath(m_program);
        setProgramDirectory(m_program);
    }
    // Resetting to an empty string keeps a later test from seeing this test's program directory
    // after m_dir has been deleted.
    void TearDown() override { setProgramDirectory(QString()); }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    // Paths appear in messages with native separators and in double quotes, so expected texts must
    // be built the same way.
    QString quoted(const QString &dir) const { return u'"' + QDir::toNativeSeparators(dir) + u'"'; }
    // This is the question createDatabase asks when the database directory already exists; the
    // path carries a trailing slash, as in the message.
    QString existsQuestion(const QString &dir) const
    {
        return u"Das Datenbank-Verzeichnis "_s + quoted(dir + u'/')
               + u" existiert bereits. Sollen eventuell vorhandene Daten überschrieben werden?"_s;
    }
    // This second question comes after a yes to the first when the directory already holds program
    // files, and only a second yes lets the old tables be replaced.
    QString overwriteQuestion(const QString &dir) const
    {
        return u"Im Datenbank-Verzeichnis "_s + quoted(dir + u'/')
               + u" existieren bereits Kinlore-Dateien. \nDiese Dateien werden überschrieben! "
                 u"Wollen Sie wirklich fortfahren?"_s;
    }

    // Puts one person with `name` into the Person.DB of `dir`.
    static void addPerson(const QString &dir, const QString &name)
    {
        TTable t;
        t.setDatabaseName(dir);
        t.setTableName(u"Person.DB"_s);
        t.open();
        t.insert();
        t.setFieldValue(u"Id"_s, 1);
        t.setFieldValue(u"Nachname"_s, name);
        t.post();
        t.close();
    }
    // Returns the Nachname of every record in the table's own order, so a test can tell which
    // generation of data a file holds; an empty table gives an empty list.
    static QStringList personNames(const QString &dir, const QString &table)
    {
        TTable t;
        t.setDatabaseName(dir);
        t.setTableName(table);
        t.open();
        QStringList names;
        for (t.first(); !t.eof(); t.next())
            names << t.asString(u"Nachname"_s);
        return names;
    }

    // Each fixture owns its temporary directory, which is removed with all its databases when the
    // test ends.
    QTemporaryDir m_dir;
    QString m_program;
    // Collects questions, warnings, errors and log lines, and hands out the queued answers in
    // order.
    TScriptedUserInterface m_ui;
};

TEST_F(DatabaseCreationTest, EmptyExistingDirectoryAsksOnlyWhetherToUseIt)
{
    const QString db = path(u"Meier"_s);
    QDir().mkpath(db);
    // One Yes covers the single question; an empty existing directory holds no program files, so
    // the overwrite question never comes.
    m_ui.answers = {TAnswer::Yes};
    QStringList opened;
    // The callback receives the path of the new configuration file, which is what gets opened
    // after creation.
    ASSERT_TRUE(createDatabase(db, db + u"/Media"_s, u"Familie Meier"_s,
                               [&](const QString &kl) { opened << kl; }));
    EXPECT_EQ(m_ui.questions, QStringList{existsQuestion(db)});
    EXPECT_TRUE(m_ui.errors.isEmpty() && m_ui.warnings.isEmpty());

    const QString kl = QDir(db).filePath(u"Kinlore.kl"_s);
    EXPECT_EQ(opened, QStringList{kl});
    EXPECT_TRUE(m_ui.log.contains(u"Inifile der neuen DB: "_s + QDir::toNativeSeparators(kl)));
    // The file is written section by section with a blank line between sections, and the media
    // directory keeps the forward slashes it was given.
    EXPECT_EQ(readTextLines(kl),
              (QStringList{u"[Allgemein]"_s, u"Titel='Familie Meier'"_s, u""_s, u"[Verzeichnisse]"_s,
                           u"Media-Dir='"_s + db + u"/Media'"_s, u""_s, u"[Darstellung]"_s, u"NeueFenster=1"_s,
                           u"PersonenAnsichtGross=1"_s, u"StandardPersonenRegister=0"_s, u"Werkzeugleiste=1"_s,
                           u"Statuszeile=1"_s, u"KomplexeSuche=0"_s, u""_s, u"[Datenbank]"_s, u"NurLesen=0"_s,
                           u"LogDBAktionen=1"_s}));
    EXPECT_TRUE(QFileInfo(db + u"/Media"_s).isDir());
    // Every listed table must open without throwing and hold no records.
    for (const QString &table : {u"Person.DB"_s, u"Ehe.DB"_s, u"Link.DB"_s, u"Media.DB"_s, u"Divers.DB"_s,
                                 u"key.DB"_s, u"source.DB"_s, u"fact.DB"_s}) {
        TTable t;
        t.setDatabaseName(db);
        t.setTableName(table);
        EXPECT_NO_THROW(t.open()) << table.toStdString();
        EXPECT_EQ(t.recordCount(), 0);
    }
}

TEST_F(DatabaseCreationTest, TheNewConfigurationOpensAsCreated)
{
    const QString db = path(u"Neu"_s);
    const QString media = path(u"Bilder"_s);
    m_ui.answers = {TAnswer::Yes};
    ASSERT_TRUE(createDatabase(db, media, u"Familie Müller"_s));
    // Reading the file back through TConfiguration checks that it parses to the given values, not
    // only that its text matches.
    TConfiguration config(QDir(db).filePath(u"Kinlore.kl"_s));
    EXPECT_EQ(config.allgemein().Titel, u"Familie Müller"_s);
    // mediaDirectory comes back with a trailing slash, although none was passed.
    EXPECT_EQ(config.mediaDirectory(), media + u'/');
    EXPECT_TRUE(config.darstellung().PersonenAnsichtGross);
    EXPECT_EQ(config.darstellung().StandardPersonenRegister, 0);
    EXPECT_TRUE(config.datenbank().LogDBAktionen);
    EXPECT_FALSE(config.datenbank().NurLesen);
}

TEST_F(DatabaseCreationTest, MissingDirectoryIsCreatedOnlyWhenTheUserAgrees)
{
    // Two missing levels check that the whole path is created, not only its last directory.
    const QString db = path(u"a/b/Huber"_s);
    const QString question = u"Das Datenbank-Verzeichnis "_s + quoted(db + u'/')
                             + u" existiert noch nicht. Soll es erzeugt werden?"_s;
    // After Cancel the database directory must not exist.
    m_ui.answers = {TAnswer::Cancel};
    EXPECT_FALSE(createDatabase(db, db + u"/Media"_s, u"Huber"_s));
    EXPECT_EQ(m_ui.questions, QStringList{question});
    EXPECT_FALSE(QFileInfo::exists(db));

    // Questions accumulate over calls, so the list is cleared before the second attempt.
    m_ui.questions.clear();
    m_ui.answers = {TAnswer::Yes};
    EXPECT_TRUE(createDatabase(db, db + u"/Media"_s, u"Huber"_s));
    EXPECT_EQ(m_ui.questions, QStringList{question});
    EXPECT_TRUE(QFileInfo::exists(db + u"/Person.DB"_s));
}

TEST_F(DatabaseCreationTest, DirectoriesThatCannotBeMadeEndWithTheirMessage)
{
    // A plain file where a parent directory should be makes creating any directory below it fail.
    writeBytes(path(u"datei"_s), "x");
    const QString badDb = path(u"datei/db"_s);
    m_ui.answers = {TAnswer::Yes};
    EXPECT_FALSE(createDatabase(badDb, path(u"m"_s), u"x"_s));
    // A database directory that cannot be made is reported as a warning, while a media directory
    // that cannot be made is reported as an error.
    EXPECT_EQ(m_ui.warnings, QStringList{u"Das Datenbank-Verzeichnis "_s + quoted(badDb + u'/')
                                         + u" konnte nicht erstellt werden. Hinweis: Der ganze Pfadname muss "
                                           u"angegeben werden!"_s});

    const QString db = path(u"gut"_s);
    const QString badMedia = path(u"datei/media"_s);
    m_ui.answers = {TAnswer::Yes};
    EXPECT_FALSE(createDatabase(db, badMedia, u"x"_s));
    EXPECT_EQ(m_ui.errors, QStringList{u"Das Mediadateien-Verzeichnis "_s + quoted(badMedia + u'/')
                                       + u" konnte nicht erstellt werden!"_s});
    // A failed media directory leaves no Person.DB behind in the database directory.
    EXPECT_FALSE(QFileInfo::exists(db + u"/Person.DB"_s));
}

TEST_F(DatabaseCreationTest, ExistingKinloreFilesAreOverwrittenOnlyAfterTheSecondYes)
{
    const QString db = path(u"Meier"_s);
    m_ui.answers = {TAnswer::Yes};
    ASSERT_TRUE(createDatabase(db, db + u"/Media"_s, u"Erste"_s));
    addPerson(db, u"Erster"_s);

    // Each case pairs the queued answers with how many questions are asked before createDatabase
    // gives up: Cancel stops after the first question, No after the second.
    const struct { const char *name; QList<TAnswer> answers; int questions; } refusals[] = {
        {"cancel the first question", {TAnswer::Cancel}, 1},
        {"no to the second question", {TAnswer::Yes, TAnswer::No}, 2},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.name);
        m_ui.questions.clear();
        m_ui.answers = r.answers;
        EXPECT_FALSE(createDatabase(db, db + u"/Media"_s, u"Zweite"_s));
        // mid(0, r.questions) keeps the first one or two expected questions; for example, 1 leaves
        // only existsQuestion.
        EXPECT_EQ(m_ui.questions, (QStringList{existsQuestion(db), overwriteQuestion(db)}.mid(0, r.questions)));
        // A refusal must leave the person written earlier in place and create no Alt_ copy.
        EXPECT_EQ(personNames(db, u"Person.DB"_s), QStringList{u"Erster"_s});
        EXPECT_FALSE(QFileInfo::exists(db + u"/Alt_Person.DB"_s));
    }
}

TEST_F(DatabaseCreationTest, OldTablesSurviveOneCreation)
{
    const QString db = path(u"Meier"_s);
    m_ui.answers = {TAnswer::Yes};
    ASSERT_TRUE(createDatabase(db, db + u"/Media"_s, u"Eins"_s));
    addPerson(db, u"Erster"_s);

    // Two answers are queued: one for the existing directory and one for overwriting the program
    // files found there.
    m_ui.answers = {TAnswer::Yes, TAnswer::Yes};
    ASSERT_TRUE(createDatabase(db, db + u"/Media"_s, u"Zwei"_s));
    // The first generation is moved to Alt_ tables, while fresh empty tables take the old names.
    EXPECT_EQ(personNames(db, u"Alt_Person.DB"_s), QStringList{u"Erster"_s});
    EXPECT_TRUE(personNames(db, u"Person.DB"_s).isEmpty());
    for (const char *table : {"Alt_Ehe.DB", "Alt_Link.DB", "Alt_Media.DB", "Alt_Divers.DB", "Alt_Key.DB",
                              "Alt_Source.DB", "Alt_Fact.DB"})
        EXPECT_TRUE(QFileInfo::exists(QDir(db).filePath(QString::fromLatin1(table)))) << table;
    addPerson(db, u"Zweiter"_s);

    // A third creation replaces the Alt_ tables with the second generation, so Alt_Person.DB holds
    // the second person and no Alt_Alt_ name appears; only one generation of old tables is kept.
    m_ui.answers = {TAnswer::Yes, TAnswer::Yes};
    ASSERT_TRUE(createDatabase(db, db + u"/Media"_s, u"Drei"_s));
    EXPECT_EQ(personNames(db, u"Alt_Person.DB"_s), QStringList{u"Zweiter"_s});
    EXPECT_TRUE(personNames(db, u"Person.DB"_s).isEmpty());
    EXPECT_TRUE(QDir(db).entryList({u"Alt_Alt_*"_s}, QDir::Files).isEmpty());
}

// A creation over an existing database that cannot finish (here "Kinlore.kl"
// finds the disk full) leaves that database as it was, under its names.
TEST_F(DatabaseCreationTest, AFailedCreationPutsTheOldDatabaseBack)
{
    const QString db = path(u"Meier"_s);
    m_ui.answers = {TAnswer::Yes};
    ASSERT_TRUE(createDatabase(db, db + u"/Media"_s, u"Eins"_s));
    addPerson(db, u"Erster"_s);
    // The bytes of the first configuration are kept so they can be compared after the failed run.
    const QByteArray kl = readBytes(QDir(db).filePath(u"Kinlore.kl"_s));

    m_ui.answers = {TAnswer::Yes, TAnswer::Yes};
    // The failure is switched on only around this one call and off again with -1 right after, so
    // later writes are not affected.
    TSafeFile::injectWriteFailure(0);
    const bool created = createDatabase(db, db + u"/Media"_s, u"Zwei"_s);
    TSafeFile::injectWriteFailure(-1);
    EXPECT_FALSE(created);
    // Exactly one error is expected, and it names both the full disk and the configuration file.
    ASSERT_EQ(m_ui.errors.size(), 1);
    EXPECT_TRUE(m_ui.errors[0].contains(u"Kein Speicherplatz mehr auf dem Datenträger von "_s)) << m_ui.errors[0].toStdString();
    EXPECT_TRUE(m_ui.errors[0].contains(u"Kinlore.kl"_s)) << m_ui.errors[0].toStdString();
    EXPECT_EQ(personNames(db, u"Person.DB"_s), QStringList{u"Erster"_s});
    // No Alt_ file remains because the renamed tables went back to their own names, key.DB among
    // them.
    EXPECT_TRUE(QDir(db).entryList({u"Alt_*"_s}, QDir::Files).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QDir(db).filePath(u"key.DB"_s)));
    EXPECT_EQ(readBytes(QDir(db).filePath(u"Kinlore.kl"_s)), kl);
}

TEST_F(DatabaseCreationTest, RenameOldTablesTakesEveryFileOfATable)
{
    const QString db = path(u"Alt"_s);
    QDir().mkpath(db);
    // A legacy table with its index and blob files, and leftovers of an
    // earlier rename that must go.
    for (const char *name : {"Person.DB", "Person.PX", "Person.MB", "Personen.txt", "Alt_Person.DB",
                             "Alt_Person.X02", "Ehe.DB"})
        writeBytes(QDir(db).filePath(QString::fromLatin1(name)), name);
    // Files sharing a table's base name move together, so Person.DB, Person.PX and Person.MB
    // become Alt_ files; Personen.txt, with a different base name, stays, and the leftover
    // Alt_Person.X02 is removed.
    renameOldTables(db);
    EXPECT_EQ(QDir(db).entryList(QDir::Files, QDir::Name),
              (QStringList{u"Alt_Ehe.DB"_s, u"Alt_Person.DB"_s, u"Alt_Person.MB"_s, u"Alt_Person.PX"_s,
                           u"Personen.txt"_s}));
    // The content shows that Alt_Person.DB is the renamed Person.DB and not the earlier leftover.
    EXPECT_EQ(readBytes(QDir(db).filePath(u"Alt_Person.DB"_s)), "Person.DB");
}

TEST_F(DatabaseCreationTest, HelpListsAreCopiedFromTheProgramDirectoryOrCreatedEmpty)
{
    // Lists in the program directory are copied into the new database; the copy is looked up
    // without regard to case, because its spelling is not fixed.
    writeBytes(QDir(m_program).filePath(u"religion.lst"_s), "römisch-katholisch\nevangelisch-reformiert\n");
    writeBytes(QDir(m_program).filePath(u"Beruf.Lst"_s), "Bäcker\n");
    const QString db = path(u"Listen"_s);
    QDir().mkpath(db);
    writeBytes(QDir(db).filePath(u"beruf.lst"_s), "Schmied\n");   // the user's own list stays
    m_ui.answers = {TAnswer::Yes};
    ASSERT_TRUE(createDatabase(db, db + u"/Media"_s, u"x"_s));

    EXPECT_EQ(readTextLines(findFileIgnoringCase(db, u"Religion.Lst"_s)),
              (QStringList{u"römisch-katholisch"_s, u"evangelisch-reformiert"_s}));
    EXPECT_EQ(readTextLines(QDir(db).filePath(u"beruf.lst"_s)), QStringList{u"Schmied"_s});
    // Because beruf.lst already exists under another case, the program directory's Beruf.Lst is
    // not copied next to it.
    EXPECT_FALSE(QFileInfo::exists(QDir(db).filePath(u"Beruf.Lst"_s)));
    // Lists that are absent from the program directory are created as empty files.
    for (const char *name : {"Name.Lst", "Ort.Lst", "Land.Lst", "Quelle.Lst", "Vorname.Lst"}) {
        const QFileInfo info(QDir(db).filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(info.exists()) << name;
        EXPECT_EQ(info.size(), 0) << name;
    }
}

TEST_F(DatabaseCreationTest, AFailedOpenIsShownAndStillCountsAsCreated)
{
    const QString db = path(u"Offen"_s);
    m_ui.answers = {TAnswer::Yes};
    // The callback throws EConfiguration as an open may; createDatabase shows the message as an
    // error and still returns true.
    EXPECT_TRUE(createDatabase(db, db + u"/Media"_s, u"x"_s, [](const QString &) {
        throw EConfiguration(u"Datenbank konnte nicht geöffnet werden!"_s);
    }));
    EXPECT_EQ(m_ui.errors, QStringList{u"Datenbank konnte nicht geöffnet werden!"_s});
}

} // namespace
