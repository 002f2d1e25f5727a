// kinlore-cli against the failures of real disks: a full disk and a
// read-only database directory (both mounted for the test, skipped where
// mounting is not allowed), and table files that are not what their names
// say. Every failure ends with exit code 2 and a German message; no file the
// user had changes by a byte.
#include "common/CliRun.h"
#include "common/MountedDirectory.h"
#include "common/TestSupport.h"
#include "base/IniFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

std::string describe(const TCliRun &run)
{
    const QString text = u"exit "_s + QString::number(run.exitCode) + u"\nstdout: "_s + run.out.left(2000)
                         + u"\nstderr: "_s + run.err;
    return text.toStdString();
}

const QByteArray kFamily = "0 HEAD\n1 CHAR UTF-8\n"
                           "0 @I1@ INDI\n1 NAME Jakob /Gämperle/\n1 SEX M\n1 BIRT\n2 DATE 3 MAR 1850\n"
                           "2 PLAC Bäretswil\n1 FAMS @F1@\n"
                           "0 @I2@ INDI\n1 NAME Anna /Weiß/\n1 SEX F\n1 FAMS @F1@\n1 OCCU Näherin\n"
                           "0 @I3@ INDI\n1 NAME Hans /Gämperle/\n1 SEX M\n1 FAMC @F1@\n"
                           "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1874\n"
                           "0 TRLR\n";

// `persons` persons with a birth, a place and an occupation each: about
// 110 bytes of GEDCOM and more than that in the tables per person.
QByteArray generatedFamily(int persons)
{
    QByteArray ged = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= persons; ++i)
        ged += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Vorname" + QByteArray::number(i) + " /Nachname"
               + QByteArray::number(i % 500) + "/\n1 SEX F\n1 BIRT\n2 DATE 1 JAN " + QByteArray::number(1700 + i % 200)
               + "\n2 PLAC Ort" + QByteArray::number(i % 300) + "\n1 OCCU Beruf" + QByteArray::number(i % 50) + "\n";
    return ged + "0 TRLR\n";
}

// A database with the small family in `dir`; its ".kl" path.
QString makeFamilyDatabase(const QString &dir)
{
    const QString db = QDir(dir).filePath(u"fam"_s);
    const TCliRun created = runCli({u"create"_s, db});
    EXPECT_EQ(created.exitCode, 0) << describe(created);
    const QString ged = QDir(dir).filePath(u"fam.ged"_s);
    writeBytes(ged, kFamily);
    const TCliRun imported = runCli({u"import-gedcom"_s, QDir(db).filePath(u"Kinlore.kl"_s), ged});
    EXPECT_EQ(imported.exitCode, 0) << describe(imported);
    QFile::remove(ged);
    return QDir(db).filePath(u"Kinlore.kl"_s);
}

// Every file below `dir` with its bytes, except those that change by being
// opened at all: lock files, journals, the transaction anchor and the
// change log (to which opening appends a line).
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = it.fileName();
        if (name.endsWith(u".lck"_s) || name.endsWith(u"-journal"_s) || name == u"Kinlore.txn"_s
            || name == u"dbLog.txt"_s || name == u"filler"_s)
            continue;
        files.insert(QDir(dir).relativeFilePath(path), readBytes(path));
    }
    return files;
}

void expectSameFiles(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    EXPECT_EQ(before.keys(), after.keys());
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString() << " changed";
}

// ---------------------------------------------------------------- full disk

class CliFullDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_disk.usable())
            GTEST_SKIP() << m_disk.skipReason();
    }
    // The message a full disk gives for a file in `dir`.
    static QString diskFull(const QString &dir)
    {
        return u"Kein Speicherplatz mehr auf dem Datenträger von "_s + QDir::toNativeSeparators(dir);
    }
    TMountedDirectory m_disk{TMountedDirectory::TSmallDisk{"8m"}};
};

TEST_F(CliFullDisk, CreateFailsWithTheCauseAndLeavesNoConfiguration)
{
    const QString db = m_disk.filePath(u"neu"_s);
    m_disk.fill(256 * 1024);   // room for the help lists and a table or two
    const TCliRun run = runCli({u"create"_s, db});
    EXPECT_EQ(run.exitCode, 2) << describe(run);
    EXPECT_TRUE(run.err.contains(diskFull(db))) << describe(run);
    EXPECT_TRUE(run.out.isEmpty()) << "no path of a database that does not exist";
    EXPECT_FALSE(QFileInfo::exists(QDir(db).filePath(u"Kinlore.kl"_s)));
}

TEST_F(CliFullDisk, CreateOverAnExistingDatabaseKeepsIt)
{
    const QString kl = makeFamilyDatabase(m_disk.path());
    const QString db = QFileInfo(kl).absolutePath();
    const QMap<QString, QByteArray> before = snapshot(db);
    m_disk.fill(256 * 1024);
    const TCliRun run = runCli({u"create"_s, db, u"--overwrite"_s});
    m_disk.unfill();
    EXPECT_EQ(run.exitCode, 2) << describe(run);
    EXPECT_TRUE(run.err.contains(diskFull(db))) << describe(run);
    expectSameFiles(before, snapshot(db));
    const TCliRun info = runCli({u"info"_s, kl});
    EXPECT_TRUE(info.out.contains(u"Anzahl Personen: 3\n"_s)) << describe(info);
}

// Closing a database saves the dialog states into the ".kl"; a new
// database has none yet, so the first close writes it.
TEST_F(CliFullDisk, ASettingsSaveThatFailsIsAFailure)
{
    const QString kl = makeFamilyDatabase(m_disk.path());
    TIniFile ini(kl);
    ini.eraseSection(u"Dialoge"_s);
    ASSERT_TRUE(ini.updateFile());
    const QByteArray before = readBytes(kl);
    m_disk.fill();
    const TCliRun run = runCli({u"info"_s, kl});
    m_disk.unfill();
    EXPECT_EQ(run.exitCode, 2) << describe(run);
    EXPECT_TRUE(run.err.contains(diskFull(QFileInfo(kl).absolutePath()))) << describe(run);
    EXPECT_TRUE(run.err.contains(u"Einstellungen"_s)) << describe(run);
    EXPECT_EQ(readBytes(kl), before);
}

TEST_F(CliFullDisk, AnImportThatDoesNotFitChangesNothing)
{
    const QString kl = makeFamilyDatabase(m_disk.path());
    const QString db = QFileInfo(kl).absolutePath();
    // Outside the full disk: the file itself is read, not written.
    QTemporaryDir elsewhere;
    const QString ged = QDir(elsewhere.path()).filePath(u"gross.ged"_s);
    writeBytes(ged, generatedFamily(20000));
    const QMap<QString, QByteArray> before = snapshot(db);
    const QByteArray dump = runCli({u"dump"_s, kl}).out.toUtf8();
    m_disk.fill(512 * 1024);
    const TCliRun run = runCli({u"import-gedcom"_s, kl, ged});
    m_disk.unfill();
    EXPECT_EQ(run.exitCode, 2) << describe(run);
    EXPECT_TRUE(run.err.contains(diskFull(db))) << describe(run);
    EXPECT_TRUE(run.out.contains(u"Die Datenbank ist unverändert."_s)) << describe(run);
    QMap<QString, QByteArray> after = snapshot(db);
    // The import log belongs to the run, not to the database.
    after.remove(u"GedImport.log"_s);
    QMap<QString, QByteArray> expected = before;
    expected.remove(u"GedImport.log"_s);
    expectSameFiles(expected, after);
    EXPECT_EQ(runCli({u"dump"_s, kl}).out.toUtf8(), dump);
}

TEST_F(CliFullDisk, AnExportOverAnExistingFileKeepsIt)
{
    const QString kl = makeFamilyDatabase(m_disk.path());
    const QString target = m_disk.filePath(u"familie.ged"_s);
    const QByteArray old = "0 HEAD\n1 NOTE die alte Datei\n0 TRLR\n";
    writeBytes(target, old);
    m_disk.fill();
    const TCliRun run = runCli({u"export-gedcom"_s, kl, target});
    m_disk.unfill();
    EXPECT_EQ(run.exitCode, 2) << describe(run);
    EXPECT_TRUE(run.err.contains(diskFull(m_disk.path()))) << describe(run);
    EXPECT_EQ(readBytes(target), old);
    EXPECT_EQ(QDir(m_disk.path()).entryList({u"familie.ged*"_s}, QDir::Files), QStringList{u"familie.ged"_s});
}


// ---------------------------------------------------------------- wrong tables

// A table file that holds another table's rows (one copied over another) is
// refused on opening, naming it: no command reads marriages as persons, and
// an import stores nothing into it.
TEST(CliTableCheck, ATableFileWithAnotherTablesColumnsIsRefused)
{
    const struct
    {
        const char *from;
        const char *to;
    } cases[] = {
        {"Ehe.DB", "Person.DB"}, {"Person.DB", "Ehe.DB"}, {"Divers.DB", "Media.DB"},
        {"Media.DB", "Link.DB"}, {"Link.DB", "fact.DB"}, {"fact.DB", "key.DB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " over " + c.to);
        QTemporaryDir tmp;
        const QString kl = makeFamilyDatabase(tmp.path());
        const QDir db(QFileInfo(kl).absolutePath());
        const QString to = QString::fromLatin1(c.to);
        ASSERT_TRUE(QFile::remove(db.filePath(to)));
        ASSERT_TRUE(QFile::copy(db.filePath(QString::fromLatin1(c.from)), db.filePath(to)));
        const QString ged = QDir(tmp.path()).filePath(u"fam.ged"_s);
        writeBytes(ged, kFamily);
        const QMap<QString, QByteArray> before = snapshot(db.path());
        for (const QStringList &args : {QStringList{u"info"_s, kl}, QStringList{u"dump"_s, kl},
                                        QStringList{u"person"_s, kl, u"1"_s},
                                        QStringList{u"import-gedcom"_s, kl, ged}}) {
            SCOPED_TRACE(args[0].toStdString());
            const TCliRun run = runCli(args);
            EXPECT_EQ(run.exitCode, 2) << describe(run);
            EXPECT_TRUE(run.err.contains(u"Die Datei "_s + to + u" ist keine Tabelle"_s)) << describe(run);
            EXPECT_FALSE(run.out.contains(u"Anzahl Personen"_s) || run.out.contains(u"persons"_s)
                         || run.out.contains(u"Personen:"_s))
                << describe(run);
        }
        expectSameFiles(before, snapshot(db.path()));
    }
}

// A missing keyword index is made again from the persons, and the command
// says so: searches would otherwise find nobody without a word of warning.
TEST(CliTableCheck, AMissingKeywordTableIsRebuiltAndSaid)
{
    QTemporaryDir tmp;
    const QString kl = makeFamilyDatabase(tmp.path());
    const QDir db(QFileInfo(kl).absolutePath());
    const TCliRun counted = runCli({u"info"_s, kl});
    const qsizetype at = counted.out.indexOf(u"Anzahl Schlüsselworte: "_s);
    ASSERT_GE(at, 0) << describe(counted);
    const QString keywordLine = counted.out.mid(at).section(u'\n', 0, 0);
    ASSERT_NE(keywordLine, u"Anzahl Schlüsselworte: 0"_s);

    ASSERT_TRUE(QFile::remove(db.filePath(u"key.DB"_s)));
    const TCliRun run = runCli({u"info"_s, kl});
    EXPECT_EQ(run.exitCode, 0) << describe(run);
    EXPECT_TRUE(run.err.contains(u"key.DB"_s)) << describe(run);
    EXPECT_TRUE(run.out.contains(keywordLine)) << describe(run);
    EXPECT_TRUE(QString::fromUtf8(readBytes(db.filePath(u"dbLog.txt"_s))).contains(u"key.DB"_s));
}

// ---------------------------------------------------------------- read-only directory

// A database on a read-only file system (a CD, a write-protected share, here
// a read-only bind mount) is read as it is: every reading command works and
// says once that the database is open read-only; a writing one is refused
// with a German message.
TEST(CliReadOnly, ReadingWorksAndWritingIsRefused)
{
    QTemporaryDir tmp;
    const QString writableKl = makeFamilyDatabase(tmp.path());
    const QString dump = runCli({u"dump"_s, writableKl}).out;
    const TMountedDirectory view(TMountedDirectory::TReadOnlyView{tmp.path()});
    if (!view.usable())
        GTEST_SKIP() << view.skipReason();
    const QString kl = view.filePath(u"fam/Kinlore.kl"_s);
    ASSERT_FALSE(QFileInfo(QFileInfo(kl).absolutePath()).isWritable());
    QTemporaryDir elsewhere;
    const QString exported = QDir(elsewhere.path()).filePath(u"familie.ged"_s);
    const QString ged = QDir(elsewhere.path()).filePath(u"neu.ged"_s);
    writeBytes(ged, kFamily);
    const QString notice = u"nur zum Lesen geöffnet"_s;
    const QMap<QString, QByteArray> before = snapshot(tmp.path());

    const struct
    {
        const char *name;
        QStringList args;
        int exitCode;
        std::function<void(const TCliRun &)> check;
    } cases[] = {
        {"info", {u"info"_s, kl}, 0,
         [](const TCliRun &run) { EXPECT_TRUE(run.out.contains(u"Anzahl Personen: 3\n"_s)) << describe(run); }},
        {"dump", {u"dump"_s, kl}, 0, [&](const TCliRun &run) { EXPECT_EQ(run.out, dump); }},
        {"person", {u"person"_s, kl, u"1"_s}, 0,
         [](const TCliRun &run) { EXPECT_TRUE(run.out.contains(u"Vorname=Jakob\n"_s)) << describe(run); }},
        {"export-gedcom", {u"export-gedcom"_s, kl, exported}, 0,
         [&](const TCliRun &) { EXPECT_TRUE(readBytes(exported).contains("1 NAME Jakob /G")); }},
        {"import-gedcom", {u"import-gedcom"_s, kl, ged}, 2,
         [](const TCliRun &run) {
             EXPECT_TRUE(run.err.contains(u"schreibgeschützt"_s)) << describe(run);
             EXPECT_FALSE(run.out.contains(u"Personen:"_s)) << describe(run);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TCliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << describe(run);
        EXPECT_EQ(run.err.count(notice), 1) << describe(run);
        EXPECT_FALSE(run.err.contains(u"dbLog.txt"_s)) << describe(run);
        c.check(run);
    }
    expectSameFiles(before, snapshot(tmp.path()));
}

} // namespace
