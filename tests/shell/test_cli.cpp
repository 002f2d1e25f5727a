/*
 * Runs the kinlore-cli program through runCli and checks each command's exit code, standard output
 * and standard error: create, info, dump, person, import-gedcom, verwandtschaft and the usage
 * text. Across the tests, 0 means success, 1 means wrong usage and 2 means the command was
 * understood but its work failed, such as existing files, a missing file, a directory that cannot
 * be made or an unknown person. Every test builds its own database in a QTemporaryDir, so no test
 * depends on another. Messages are compared as the exact German text, with paths in native
 * separators.
 */
#include "common/CliRun.h"
#include "common/TestSupport.h"
#include "base/IniFile.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Cli, CreateMakesADatabaseAndRefusesToOverwriteIt)
{
    QTemporaryDir tmp;
    const QString db = QDir(tmp.path()).filePath(u"x"_s);
    const QString kl = QDir(db).filePath(u"Kinlore.kl"_s);

    TCliRun run = runCli({u"create"_s, db, u"--name"_s, u"Familie Müller"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // On success create prints only the path of the new .kl file and a newline.
    EXPECT_EQ(run.out, QDir::toNativeSeparators(kl) + u'\n');
    const TIniFile ini(kl);
    EXPECT_EQ(ini.readString(u"Allgemein"_s, u"Titel"_s, {}), u"Familie Müller"_s);
    // Without --media, the media directory is the Media folder inside the database directory.
    EXPECT_EQ(ini.readString(u"Verzeichnisse"_s, u"Media-Dir"_s, {}), QDir::toNativeSeparators(db + u"/Media"_s));
    for (const char *file : {"Person.DB", "Ehe.DB", "Link.DB", "Media.DB", "Divers.DB", "key.DB", "source.DB",
                             "fact.DB", "Religion.Lst", "Media"})
        EXPECT_TRUE(QFileInfo::exists(QDir(db).filePath(QString::fromLatin1(file)))) << file;
    // The supplied religion list lies beside the program and is copied.
    EXPECT_GT(QFileInfo(QDir(db).filePath(u"Religion.Lst"_s)).size(), 0);

    // A second create without --overwrite fails with exit 2 before it touches anything, so no Alt_
    // copy of the old tables appears yet.
    run = runCli({u"create"_s, db});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(u"existieren bereits Kinlore-Dateien"_s)) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(db).filePath(u"Alt_Person.DB"_s)));

    const QString media = QDir(tmp.path()).filePath(u"bilder"_s);
    // With --overwrite the old tables survive as Alt_ copies, and the --media directory is
    // created.
    run = runCli({u"create"_s, db, u"--overwrite"_s, u"--media"_s, media});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(db).filePath(u"Alt_Person.DB"_s)));
    EXPECT_TRUE(QFileInfo(media).isDir());
    // Without --name the title falls back to the directory's own name, here "x".
    EXPECT_EQ(TIniFile(kl).readString(u"Allgemein"_s, u"Titel"_s, {}), u"x"_s);
}

TEST(Cli, InfoOfANewDatabaseCountsNothing)
{
    QTemporaryDir tmp;
    const QString db = QDir(tmp.path()).filePath(u"x"_s);
    ASSERT_EQ(runCli({u"create"_s, db, u"--name"_s, u"Familie Müller"_s}).exitCode, 0);
    const TCliRun run = runCli({u"info"_s, QDir(db).filePath(u"Kinlore.kl"_s)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The location line ends with a separator after the directory; all eight counts are 0 for a
    // fresh database.
    EXPECT_EQ(run.out, u"Speicherort der aktuellen Datenbank: "_s + QDir::toNativeSeparators(db + u'/') + u"\n"_s
                           u"Anzahl Personen: 0\n"
                           u"Anzahl Ehen: 0\n"
                           u"Anzahl weitere Verbindungen: 0\n"
                           u"Anzahl Multimediaeinträge: 0\n"
                           u"Anzahl Einträge Diverses: 0\n"
                           u"Anzahl Schlüsselworte: 0\n"
                           u"Anzahl Fakteneinträge: 0\n"
                           u"Anzahl Quelleneinträge: 0\n");

    // A .kl path that does not exist gives exit 2 and exactly this one line on stderr.
    const QString missing = QDir(db).filePath(u"fehlt.kl"_s);
    const TCliRun failed = runCli({u"info"_s, missing});
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_EQ(failed.err, u"Konfigurationsdatei \""_s + QDir::toNativeSeparators(missing)
                              + u"\" konnte nicht geöffnet werden!\n"_s);
}

TEST(Cli, DumpWritesEveryRowInKeyOrder)
{
    QTemporaryDir tmp;
    const QString db = QDir(tmp.path()).filePath(u"x"_s);
    ASSERT_EQ(runCli({u"create"_s, db}).exitCode, 0);
    {
        // The braces destroy both tables before runCli opens the same files.
        TTable persons;
        persons.setDatabaseName(db);
        persons.setTableName(u"Person.DB"_s);
        persons.open();
        // Ids are inserted as 2 and then 1, so the dump's ascending order below shows key order
        // rather than insertion order.
        for (int id : {2, 1}) {
            persons.insert();
            persons.setFieldValue(u"Id"_s, id);
            persons.setFieldValue(u"Nachname"_s, id == 1 ? u"Müller"_s : u"Bär"_s);
            // Only person 1 gets true, so the dump must carry a JSON bool, not a string.
            persons.setFieldValue(u"Korrespondenz"_s, id == 1);
            // In the dump the memo lines come back as one string joined with a newline.
            persons.setMemoLines(u"Kommentar"_s, {u"erste"_s, u"zweite"_s});
            persons.post();
        }
        TTable marriages;
        marriages.setDatabaseName(db);
        marriages.setTableName(u"Ehe.DB"_s);
        marriages.open();
        marriages.insert();
        marriages.setFieldValue(u"Id"_s, 1);
        marriages.setFieldValue(u"Mann"_s, 1);
        marriages.setFieldValue(u"Frau"_s, 2);
        marriages.post();
    }
    const TCliRun run = runCli({u"dump"_s, QDir(db).filePath(u"Kinlore.kl"_s)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonObject dump = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    // QJsonObject returns its keys sorted, so this checks that there are exactly these five arrays
    // and no more.
    EXPECT_EQ(dump.keys(), (QStringList{u"diverses"_s, u"links"_s, u"marriages"_s, u"media"_s, u"persons"_s}));
    const QJsonArray persons = dump[u"persons"_s].toArray();
    ASSERT_EQ(persons.size(), 2);
    EXPECT_EQ(persons[0][u"Id"_s].toInt(), 1);
    EXPECT_EQ(persons[0][u"Nachname"_s].toString(), u"Müller"_s);
    EXPECT_EQ(persons[0][u"Korrespondenz"_s], QJsonValue(true));
    EXPECT_EQ(persons[0][u"Kommentar"_s].toString(), u"erste\nzweite"_s);
    // A field that was never set still appears, as an empty string.
    EXPECT_EQ(persons[0][u"Geburt"_s].toString(), u""_s);
    EXPECT_EQ(persons[1][u"Nachname"_s].toString(), u"Bär"_s);
    // Every column of the person table appears in each row: 40 keys.
    EXPECT_EQ(persons[0].toObject().size(), 40);
    const QJsonArray marriages = dump[u"marriages"_s].toArray();
    ASSERT_EQ(marriages.size(), 1);
    EXPECT_EQ(marriages[0][u"Frau"_s].toInt(), 2);
    EXPECT_TRUE(dump[u"links"_s].toArray().isEmpty());
}

TEST(Cli, CreateFailsWhereNoDirectoryCanBeMade)
{
    QTemporaryDir tmp;
    // A plain file stands where a parent directory is needed, so create cannot make db below it.
    const QString file = QDir(tmp.path()).filePath(u"datei"_s);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const TCliRun run = runCli({u"create"_s, file + u"/db"_s});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(u"konnte nicht erstellt werden"_s)) << run.err.toStdString();
}

TEST(Cli, WrongUsageShowsTheUsageText)
{
    // Each case has a missing, extra or unknown argument or option; all of them must give exit 1,
    // the usage text on stderr and nothing on stdout.
    const QStringList cases[] = {
        {},
        {u"machwas"_s},
        {u"create"_s},
        {u"create"_s, u"a"_s, u"b"_s},
        {u"create"_s, u"a"_s, u"--name"_s},
        {u"create"_s, u"a"_s, u"--farbe"_s, u"rot"_s},
        {u"info"_s},
        {u"person"_s, u"a.kl"_s},
        {u"person"_s, u"a.kl"_s, u"zwei"_s},
        {u"dump"_s, u"a.kl"_s, u"b.kl"_s},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const TCliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(u"Aufruf: kinlore-cli BEFEHL [ARGUMENTE]"_s)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // Asked for, the usage text goes to stdout with exit 0 and lists the create options.
    const TCliRun help = runCli({u"hilfe"_s});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(u"create VERZEICHNIS [--name TITEL] [--media VERZEICHNIS] [--overwrite]"_s));
}

} // namespace

namespace {

// A small family through the whole chain: import, person, relationship.
TEST(Cli, ImportedFamilyShowsItsPersonsAndRelations)
{
    QTemporaryDir tmp;
    const QString db = QDir(tmp.path()).filePath(u"fam"_s);
    ASSERT_EQ(runCli({u"create"_s, db}).exitCode, 0);
    const QString kl = QDir(db).filePath(u"Kinlore.kl"_s);
    const QString ged = QDir(tmp.path()).filePath(u"fam.ged"_s);
    QFile file(ged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Jakob (I1) and Anna (I2) are married in F1, which has the children Hans (I3) and Verena
    // (I4); the marriage has date and place.
    file.write(u"0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n"
               "0 @I1@ INDI\n1 NAME Jakob /Gämperle/\n1 SEX M\n1 BIRT\n2 DATE 3 MAR 1850\n2 PLAC Bäretswil\n1 FAMS @F1@\n"
               "0 @I2@ INDI\n1 NAME Anna /Weiß/\n1 SEX F\n1 FAMS @F1@\n"
               "0 @I3@ INDI\n1 NAME Hans /Gämperle/\n1 SEX M\n1 BIRT\n2 DATE 1875\n1 FAMC @F1@\n"
               "0 @I4@ INDI\n1 NAME Verena /Gämperle/\n1 SEX F\n1 BIRT\n2 DATE 1877\n1 FAMC @F1@\n"
               "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n1 MARR\n2 DATE 1874\n2 PLAC Wald\n"
               "0 TRLR\n"_s.toUtf8());
    file.close();

    const TCliRun imported = runCli({u"import-gedcom"_s, kl, ged});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // The import ends its output with a summary line of counts and messages.
    EXPECT_TRUE(imported.out.trimmed().endsWith(u"Personen: 4, Ehen: 1, Meldungen: 0"_s)) << imported.out.toStdString();

    const TCliRun person = runCli({u"person"_s, kl, u"1"_s});
    ASSERT_EQ(person.exitCode, 0) << person.err.toStdString();
    const QStringList lines = person.out.split(u'\n', Qt::SkipEmptyParts);
    // The plain form prints one field per line in a fixed order, followed by the relation lines;
    // the birth field sits at index 16.
    ASSERT_GE(lines.size(), 43);
    EXPECT_EQ(lines[0], u"Id=1"_s);
    EXPECT_EQ(lines[1], u"Nachname=Gämperle"_s);
    // The GEDCOM date 3 MAR 1850 is stored as year.month.day.
    EXPECT_EQ(lines[16], u"Geburt=1850.03.03"_s);
    EXPECT_TRUE(lines.contains(u"Korrespondenz=False"_s));
    // Jakob has two children and one marriage, and that marriage line names his wife.
    EXPECT_EQ(lines.filter(u"Kind: "_s).size(), 2);
    EXPECT_EQ(lines.filter(u"Ehe: "_s).size(), 1);
    EXPECT_TRUE(lines.filter(u"Ehe: "_s)[0].contains(u"Anna Weiß"_s)) << lines.filter(u"Ehe: "_s)[0].toStdString();

    const TCliRun json = runCli({u"person"_s, kl, u"1"_s, u"--json"_s});
    ASSERT_EQ(json.exitCode, 0);
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(object[u"Vorname"_s].toString(), u"Jakob"_s);
    EXPECT_EQ(object[u"children"_s].toArray().size(), 2);
    // Each partner entry carries the marriage's data, here the place from F1's MARR record.
    EXPECT_EQ(object[u"partners"_s].toArray()[0][u"HeiratOrt"_s].toString(), u"Wald"_s);

    const TCliRun relation = runCli({u"verwandtschaft"_s, kl, u"3"_s, u"4"_s});
    ASSERT_EQ(relation.exitCode, 0) << relation.err.toStdString();
    // Either wording is accepted; the line must name the second person by the number 4 in
    // brackets.
    EXPECT_TRUE(relation.out.contains(u"ist Schwester von"_s) || relation.out.contains(u"ist Bruder von"_s))
        << relation.out.toStdString();
    EXPECT_TRUE(relation.out.contains(u"[4]"_s));

    // An unknown person number is a failure (2), while a missing GEDCOM argument, an unknown
    // character set or a single id is wrong usage (1).
    EXPECT_EQ(runCli({u"person"_s, kl, u"9"_s}).exitCode, 2);
    EXPECT_EQ(runCli({u"import-gedcom"_s, kl}).exitCode, 1);
    EXPECT_EQ(runCli({u"import-gedcom"_s, kl, ged, u"--charset"_s, u"KLINGONISCH"_s}).exitCode, 1);
    EXPECT_EQ(runCli({u"verwandtschaft"_s, kl, u"3"_s}).exitCode, 1);
    // A number without a person is an error, not a relation of "(-) [0]".
    for (const QStringList &ids : {QStringList{u"3"_s, u"99"_s}, QStringList{u"99"_s, u"3"_s}}) {
        SCOPED_TRACE(ids.join(u' ').toStdString());
        const TCliRun unknown = runCli(QStringList{u"verwandtschaft"_s, kl} + ids);
        // Both argument orders are tried, so the check holds whichever of the two persons is
        // unknown.
        EXPECT_EQ(unknown.exitCode, 2);
        EXPECT_TRUE(unknown.out.isEmpty()) << unknown.out.toStdString();
        EXPECT_TRUE(unknown.err.contains(u"Eine Person mit der Nummer 99 gibt es nicht."_s)) << unknown.err.toStdString();
    }
    // A GEDCOM file that does not exist is a failed import (2), not wrong usage.
    const TCliRun missing = runCli({u"import-gedcom"_s, kl, QDir(tmp.path()).filePath(u"fehlt.ged"_s)});
    EXPECT_EQ(missing.exitCode, 2);
}

} // namespace
