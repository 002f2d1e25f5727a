// kinlore-cli xsearch and sources on the demo family.
#include "common/CliRun.h"
#include "common/TestSupport.h"

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

class SearchCliTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_kl = s_dir->filePath(u"db/Kinlore.kl"_s);
        // The database must exist before the import can write into it, and the ASSERT returns from
        // SetUpTestSuite on failure, so the import is not tried on a missing file.
        ASSERT_EQ(runCli({u"create"_s, s_dir->filePath(u"db"_s)}).exitCode, 0);
        ASSERT_EQ(runCli({u"import-gedcom"_s, s_kl, QStringLiteral(KINLORE_DEMO_DIR "/kinlore-demo.ged")}).exitCode, 0);
    }
    // Deleting the QTemporaryDir removes the directory, the database in it included, once all
    // tests of the suite have run.
    static void TearDownTestSuite() { delete s_dir; }

    // Static and shared by the three tests below, so each runs against the database the suite
    // setup left behind; the duplicates test builds its own because it imports the family twice.
    static QTemporaryDir *s_dir;
    static QString s_kl;
};

QTemporaryDir *SearchCliTest::s_dir = nullptr;
QString SearchCliTest::s_kl;

TEST_F(SearchCliTest, XsearchPrintsTheGridLines)
{
    // The trailing colon leaves the end of the birth range open, so every birth from 1800 on
    // matches; the search text is a prefix pattern.
    const TCliRun run = runCli({u"xsearch"_s, s_kl, u"--text"_s, u"mü*"_s, u"--sort"_s, u"Vorname,Nachname"_s,
                                u"--born"_s, u"1800.00.00:"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // SkipEmptyParts drops the empty piece after the final newline, so the last entry is the count
    // line.
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // At least the header, one person row and the closing count line.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.first(), u"Vorname\tNachname\tGeburt\tBürgerOrt\tTod\tLebensort\tBeruf"_s);
    // The count excludes header and count line: with 5 lines it must read "3 Personen gefunden.".
    EXPECT_EQ(lines.last(), u"%1 Personen gefunden."_s.arg(lines.size() - 2));
    for (int i = 1; i < lines.size() - 1; ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        const QStringList cells = lines[i].split(u'\t');
        ASSERT_EQ(cells.size(), 7);
        EXPECT_TRUE(cells[1].toUpper().startsWith(u"MÜ"_s));
        // Four-digit years compare as strings the same way as numbers, so "1799" fails and "1800"
        // or later passes.
        EXPECT_GE(cells[2].right(4), u"1800"_s);
        // Only the first sort key is checked, since rows with the same first name are ordered by
        // surname, which this loop does not compare.
        if (i > 1)
            EXPECT_LE(lines[i - 1].section(u'\t', 0, 0).localeAwareCompare(cells[0]), 0);
    }
}

TEST_F(SearchCliTest, XsearchFailuresAndUsage)
{
    // "12a" is not a whole number for the DB-Id field; such bad values end with exit code 2 and a
    // message on stderr, kept apart from the usage errors with code 1 below.
    const TCliRun badId = runCli({u"xsearch"_s, s_kl, u"--field"_s, u"DB-Id"_s, u"--text"_s, u"12a"_s});
    EXPECT_EQ(badId.exitCode, 2);
    EXPECT_EQ(badId.err.trimmed(), u"Geben Sie als Suchtext für DB-Id bitte eine ganze Zahl ein!"_s);
    EXPECT_TRUE(badId.out.isEmpty());

    // An empty result is not an error: the exit code stays 0 and the output ends with a message
    // instead of rows.
    const TCliRun none = runCli({u"xsearch"_s, s_kl, u"--text"_s, u"Niemand"_s});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(none.out.endsWith(u"Keine Personen gefunden.\n"_s));

    // A missing database, an unknown field, a date without the range colon and an unknown sex are
    // each refused as usage errors that print the usage text.
    for (const QStringList &args : {QStringList{u"xsearch"_s}, QStringList{u"xsearch"_s, s_kl, u"--field"_s, u"Nope"_s},
                                    QStringList{u"xsearch"_s, s_kl, u"--born"_s, u"1850"_s},
                                    QStringList{u"xsearch"_s, s_kl, u"--sex"_s, u"x"_s}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const TCliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(u"Aufruf:"_s));
    }
}

TEST_F(SearchCliTest, SourcesPrintsTheIndentedTree)
{
    const TCliRun all = runCli({u"sources"_s, s_kl});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    const QStringList lines = all.out.split(u'\n', Qt::SkipEmptyParts);
    // indexOf matches whole lines, so the book title must stand unindented as a top-level entry.
    const qsizetype book = lines.indexOf(u"Kirchenbuch Hinwil"_s);
    ASSERT_GE(book, 0);
    // value() yields an empty string past the end, so a missing child line fails the check instead
    // of crashing.
    EXPECT_TRUE(lines.value(book + 1).startsWith(u"  "_s));
    EXPECT_TRUE(lines.value(book + 1).endsWith(u"]"_s));

    const TCliRun filtered = runCli({u"sources"_s, s_kl, u"--filter"_s, u"Hinwil"_s});
    ASSERT_EQ(filtered.exitCode, 0);
    const QStringList only = filtered.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(only.isEmpty());
    // Each line is either an indented child or a top-level entry that contains the filter text.
    for (const QString &line : only)
        EXPECT_TRUE(line.startsWith(u' ') || line.contains(u"Hinwil"_s)) << line.toStdString();

    const TCliRun selected = runCli({u"sources"_s, s_kl, u"--selected"_s});
    EXPECT_EQ(selected.exitCode, 0);
    // A freshly built database has no persons selected, so the listing is empty.
    EXPECT_TRUE(selected.out.isEmpty()) << "nobody is selected";
}

// The demo family imported twice: every person stands in the database two
// times, the copy under its Id + the number of persons of one import.
TEST(DuplicatesCli, FindsEveryImportedPairAndWritesTheFile)
{
    QTemporaryDir dir;
    const QString kl = dir.filePath(u"db/Kinlore.kl"_s);
    const QString demo = QStringLiteral(KINLORE_DEMO_DIR "/kinlore-demo.ged");
    ASSERT_EQ(runCli({u"create"_s, dir.filePath(u"db"_s)}).exitCode, 0);
    ASSERT_EQ(runCli({u"import-gedcom"_s, kl, demo}).exitCode, 0);
    // Baseline before the second import: a single import must report nothing.
    const TCliRun once = runCli({u"duplicates"_s, kl});
    ASSERT_EQ(once.exitCode, 0) << once.err.toStdString();
    EXPECT_TRUE(once.out.isEmpty()) << "the family has no duplicates of its own";
    static const QRegularExpression count(u"Anzahl Personen: (\\d+)"_s);
    // toInt() gives 0 when the pattern does not match, which the next ASSERT catches.
    const int persons = count.match(runCli({u"info"_s, kl}).out).captured(1).toInt();
    ASSERT_GT(persons, 0);
    ASSERT_EQ(runCli({u"import-gedcom"_s, kl, demo}).exitCode, 0);

    const TCliRun run = runCli({u"duplicates"_s, kl});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // One pair is two CRLF-ended lines numbered 1) and 2), each ending in a bracketed Id.
    static const QRegularExpression pair(u"   1\\) .*\\[(\\d+)\\]\r\n   2\\) .*\\[(\\d+)\\]\r\n"_s);
    QSet<int> found;
    for (auto it = pair.globalMatch(run.out); it.hasNext();) {
        const auto m = it.next();
        const int a = m.captured(1).toInt();
        const int b = m.captured(2).toInt();
        if (std::abs(a - b) == persons)   // the greater text comes first, not the greater Id
            found.insert(std::min(a, b));
    }
    EXPECT_EQ(found.size(), persons);
    EXPECT_TRUE(run.out.startsWith(u"Möglicher Duplikatfund 0:\r\nRelevanz "_s));
    // The summary on stderr must state as many similarities as stdout lists findings.
    EXPECT_TRUE(run.err.startsWith(
        u"Ueberprüfung erledigt. %1 Ähnlichkeiten bei "_s.arg(run.out.count(u"Möglicher Duplikatfund"_s))))
        << run.err.toStdString();

    const QString file = dir.filePath(u"duplikate.txt"_s);
    const TCliRun saved = runCli({u"duplicates"_s, kl, u"--out"_s, file});
    ASSERT_EQ(saved.exitCode, 0);
    EXPECT_EQ(saved.out, u"Datei "_s + file + u" mit Duplikate-Info wurde erstellt.\n"_s);
    // The file must hold the same text, UTF-8 encoded, as the run that printed to stdout.
    EXPECT_EQ(readBytes(file), run.out.toUtf8());

    // Without points required and only "Muss identisch sein" on the
    // surname, every pair of one surname is listed.
    const TCliRun loose = runCli({u"duplicates"_s, kl, u"--leeren"_s, u"--nachname"_s, u"4"_s, u"--ohne-punkte"_s});
    ASSERT_EQ(loose.exitCode, 0);
    // Pairs with relevance 0 must outnumber the import copies, since persons sharing a surname are
    // listed as well.
    EXPECT_GT(loose.out.count(u"Relevanz  0: \r\n"_s), persons);

    // The directory "nicht" does not exist, so writing fails with exit code 2 rather than a usage
    // error.
    const TCliRun failed = runCli({u"duplicates"_s, kl, u"--out"_s, dir.filePath(u"nicht/da.txt"_s)});
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_TRUE(failed.err.contains(u"konnte nicht geschrieben werden"_s));

    EXPECT_TRUE(runCli({u"hilfe"_s}).out.contains(u"duplicates KL [--selected] [--out DATEI]"_s));
    // A missing database, option values the CLI refuses and the two point options given together
    // each count as usage errors.
    for (const QStringList &args : {QStringList{u"duplicates"_s}, QStringList{u"duplicates"_s, kl, u"--geburt"_s, u"5"_s},
                                    QStringList{u"duplicates"_s, kl, u"--geburt-zeit"_s, u"8"_s},
                                    QStringList{u"duplicates"_s, kl, u"--ohne-punkte"_s, u"--nur-punkte"_s}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const TCliRun bad = runCli(args);
        EXPECT_EQ(bad.exitCode, 1);
        EXPECT_TRUE(bad.err.contains(u"Aufruf:"_s));
    }
}

} // namespace
