/*
 * Drives the command-line program through runCli and checks its exit codes, printed text and
 * written files. Each test creates its databases with the "create" command inside its own
 * temporary directory and then chains further commands on them. One test imports a GEDCOM text,
 * exports it in three charsets and imports each file into a fresh database, and the dumps must
 * match. The other tests check that a long message list is cut on screen but kept whole in the log
 * file, that export options are validated, and that --selected exports only the persons in the
 * stored selection file.
 */
#include "common/CliRun.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs "create" on a new subdirectory of tmp and returns the path of the Kinlore.kl file inside
// it. A failed create is only an EXPECT, so the caller still gets a path, and its later commands
// fail on it.
QString createDatabase(const QTemporaryDir &tmp, const QString &name)
{
    const QString dir = QDir(tmp.path()).filePath(name);
    const TCliRun run = runCli({u"create"_s, dir});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QDir(dir).filePath(u"Kinlore.kl"_s);
}

// The dump without the two change dates of every row.
QJsonObject dumpWithoutChangeDates(const QString &kl)
{
    const TCliRun run = runCli({u"dump"_s, kl});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonObject dump = QJsonDocument::fromJson(run.out.toUtf8()).object();
    // Each table's rows are rebuilt without the two columns and stored back under the same key, so
    // every table stays in the object. A table whose value is not an array becomes an empty array,
    // because toArray yields an empty one.
    for (const QString &table : dump.keys()) {
        QJsonArray rows;
        for (const QJsonValue &row : dump.value(table).toArray()) {
            QJsonObject o = row.toObject();
            o.remove(u"Neu"_s);
            o.remove(u"Geaendert"_s);
            rows << o;
        }
        dump.insert(table, rows);
    }
    return dump;
}

// The lines end in CR LF and use non-ASCII names, a NOTE with CONT, an OBJE, and the user tags
// _BUERGERORT and _DIVERSES. I1 is husband in three families: F1 with MARR and DIV, F2 without
// events, and F3 with no wife. The export later reports 2 marriages and 1 parent pair for this
// data.
const char kFamily[] =
    "0 HEAD\r\n1 CHAR UTF-8\r\n"
    "0 @I1@ INDI\r\n1 NAME Hans /Müller/\r\n1 SEX M\r\n1 BIRT\r\n2 DATE ABT 1850\r\n2 PLAC Zürich\r\n"
    "1 NOTE Erste Zeile\r\n2 CONT Zweite Zeile\r\n1 _BUERGERORT Stäfa\r\n"
    "0 @I2@ INDI\r\n1 NAME Verena /Weiß/\r\n1 SEX F\r\n1 OBJE\r\n2 FILE bild.jpg\r\n2 TITL Porträt\r\n"
    "0 @I3@ INDI\r\n1 NAME Regula /Näf/\r\n1 SEX F\r\n"
    "0 @I4@ INDI\r\n1 NAME Anna /Müller/\r\n1 SEX F\r\n1 _DIVERSES\r\n2 TITL Beruf2\r\n2 NOTE Bäckerin\r\n"
    "0 @I5@ INDI\r\n1 NAME Ulrich /Müller/\r\n1 SEX M\r\n"
    "0 @I6@ INDI\r\n1 NAME Jörg /Müller/\r\n1 SEX M\r\n"
    "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I4@\r\n1 MARR\r\n2 DATE 12 JUN 1875\r\n1 DIV\r\n"
    "0 @F2@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I3@\r\n1 CHIL @I5@\r\n"
    "0 @F3@ FAM\r\n1 HUSB @I1@\r\n1 CHIL @I6@\r\n"
    "0 TRLR\r\n";

TEST(GedcomCli, ExportAndImportAgainGiveTheSameDump)
{
    QTemporaryDir tmp;
    const QString source = createDatabase(tmp, u"quelle"_s);
    const QString ged = QDir(tmp.path()).filePath(u"familie.ged"_s);
    {
        QFile f(ged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kFamily);
    }
    TCliRun run = runCli({u"import-gedcom"_s, source, ged});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject before = dumpWithoutChangeDates(source);
    // The count of 6 persons confirms the source import read every INDI record before the dump
    // becomes the reference.
    ASSERT_EQ(before.value(u"persons"_s).toArray().size(), 6);

    int n = 0;
    // Each charset writes its own file and imports it into a new database (ziel1, ziel2, ziel3).
    // Every resulting dump must equal the first import, so import, export and import again lose
    // nothing for this data in any of the three charsets.
    for (const QString &charset : {u"ANSI"_s, u"ANSEL"_s, u"UTF-8"_s}) {
        const QString out = QDir(tmp.path()).filePath(u"aus-%1.ged"_s.arg(charset));
        run = runCli({u"export-gedcom"_s, source, out, u"--charset"_s, charset});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(u"GEDCOM-Datei geschrieben."_s)) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(u"Personen: 6, Ehen: 2, Elternpaare: 1"_s)) << run.out.toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The raw bytes are searched, so the header's CHAR line must name the requested charset
        // exactly, followed by CR LF.
        EXPECT_TRUE(f.readAll().contains(QByteArray("1 CHAR " + charset.toLatin1() + "\r\n")));

        const QString target = createDatabase(tmp, u"ziel%1"_s.arg(++n));
        run = runCli({u"import-gedcom"_s, target, out});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(dumpWithoutChangeDates(target), before) << charset.toStdString();
    }
}

// The printed list stops after its first lines; the log file beside the
// tables holds every message of the last import.
TEST(GedcomCli, ImportWritesTheWholeMessageListToTheLog)
{
    QTemporaryDir tmp;
    const QString kl = createDatabase(tmp, u"db"_s);
    const QString ged = QDir(tmp.path()).filePath(u"viel.ged"_s);
    // The lines end in LF only. ADDR holds 600 STAE lines that the importer does not know, and
    // each one yields two messages, 1200 in all.
    QByteArray bytes = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n1 ADDR Weg\n";
    for (int i = 0; i < 600; ++i)
        bytes += "2 STAE Kanton " + QByteArray::number(i) + "\n";
    bytes += "0 TRLR\n";
    QFile in(ged);
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(bytes);
    in.close();
    const TCliRun run = runCli({u"import-gedcom"_s, kl, ged});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList printed = run.out.split(u'\n', Qt::SkipEmptyParts);
    // The printed output is the first 1000 messages, then six closing lines that the log file also
    // ends with, then the final count line, which only the screen shows.
    ASSERT_EQ(printed.size(), 1000 + 2 + 4 + 1);
    EXPECT_TRUE(printed[1000].startsWith(u"200 weitere Meldungen stehen nicht in dieser Liste, aber in der Protokolldatei"_s))
        << printed[1000].toStdString();
    // The repeated message is grouped into one line with its count of 600.
    EXPECT_EQ(printed[1001], u"   600 × Unbekanntes Tag STAE in ADDR:"_s);
    EXPECT_EQ(printed.last(), u"Personen: 1, Ehen: 0, Meldungen: 1200"_s);

    QFile log(QDir(tmp.path()).filePath(u"db/GedImport.log"_s));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList logged = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(logged.size(), 1200 + 2 + 4);
    EXPECT_EQ(logged.mid(0, 1000), printed.mid(0, 1000));
    EXPECT_EQ(logged[1199], u"Zeile 605: level=2, xRefId=, tag=STAE, value=Kanton 599"_s);
    EXPECT_EQ(logged.mid(1200), printed.mid(1000, 6));
}

TEST(GedcomCli, ExportOptionsAreChecked)
{
    QTemporaryDir tmp;
    const QString kl = createDatabase(tmp, u"db"_s);
    const QString out = QDir(tmp.path()).filePath(u"aus.ged"_s);
    // Each invalid call must end with exit code 1: an unknown charset, an unknown --user-tags
    // value, and a missing output path. The valid "comment" value then writes the file.
    TCliRun run = runCli({u"export-gedcom"_s, kl, out, u"--charset"_s, u"EBCDIC"_s});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(u"--charset erwartet ANSI, ANSEL oder UTF-8."_s)) << run.err.toStdString();
    run = runCli({u"export-gedcom"_s, kl, out, u"--user-tags"_s, u"ignore"_s});
    EXPECT_EQ(run.exitCode, 1);
    run = runCli({u"export-gedcom"_s, kl});
    EXPECT_EQ(run.exitCode, 1);
    run = runCli({u"export-gedcom"_s, kl, out, u"--user-tags"_s, u"comment"_s});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(out));
}

// --selected writes the persons of the selection stored with the database.
TEST(GedcomCli, ExportSelectedWritesOnlyTheSelection)
{
    QTemporaryDir tmp;
    const QString kl = createDatabase(tmp, u"db"_s);
    const QString ged = QDir(tmp.path()).filePath(u"in.ged"_s);
    QFile in(ged);
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(u"0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jakob /Gämperle/\n0 @I2@ INDI\n1 NAME Anna /Weiß/\n"
             "0 @I3@ INDI\n1 NAME Rösli /Bühler/\n0 TRLR\n"_s.toUtf8());
    in.close();
    ASSERT_EQ(runCli({u"import-gedcom"_s, kl, ged}).exitCode, 0);
    // selpers.lst sits in the database directory and holds one person number per CR LF line. The
    // import numbered the persons 1, 2 and 3 in file order, so "1" and "3" select Gämperle and
    // Bühler.
    QFile selection(QDir(tmp.path()).filePath(u"db/selpers.lst"_s));
    ASSERT_TRUE(selection.open(QIODevice::WriteOnly | QIODevice::Truncate));
    selection.write("1\r\n3\r\n");
    selection.close();

    const QString out = QDir(tmp.path()).filePath(u"aus.ged"_s);
    const TCliRun run = runCli({u"export-gedcom"_s, kl, out, u"--selected"_s, u"--charset"_s, u"UTF-8"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    // Only record lines contain " INDI", so the count equals the number of persons written.
    EXPECT_EQ(text.count(u" INDI"_s), 2);
    EXPECT_TRUE(text.contains(u"Gämperle"_s));
    EXPECT_TRUE(text.contains(u"Bühler"_s));
    EXPECT_FALSE(text.contains(u"Weiß"_s));
}

} // namespace
