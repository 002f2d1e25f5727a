// kinlore-cli xsearch and sources on the demo family.
#include "common/CliRun.h"
#include "common/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SearchCliTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_kl = s_dir->filePath(u"db/Kinlore.kl"_s);
        ASSERT_EQ(runCli({u"create"_s, s_dir->filePath(u"db"_s)}).exitCode, 0);
        ASSERT_EQ(runCli({u"import-gedcom"_s, s_kl, QStringLiteral(KINLORE_DEMO_DIR "/kinlore-demo.ged")}).exitCode, 0);
    }
    static void TearDownTestSuite() { delete s_dir; }

    static QTemporaryDir *s_dir;
    static QString s_kl;
};

QTemporaryDir *SearchCliTest::s_dir = nullptr;
QString SearchCliTest::s_kl;

TEST_F(SearchCliTest, XsearchPrintsTheGridLines)
{
    const TCliRun run = runCli({u"xsearch"_s, s_kl, u"--text"_s, u"mü*"_s, u"--sort"_s, u"Vorname,Nachname"_s,
                                u"--born"_s, u"1800.00.00:"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.first(), u"Vorname\tNachname\tGeburt\tBürgerOrt\tTod\tLebensort\tBeruf"_s);
    EXPECT_EQ(lines.last(), u"%1 Personen gefunden."_s.arg(lines.size() - 2));
    for (int i = 1; i < lines.size() - 1; ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        const QStringList cells = lines[i].split(u'\t');
        ASSERT_EQ(cells.size(), 7);
        EXPECT_TRUE(cells[1].toUpper().startsWith(u"MÜ"_s));
        EXPECT_GE(cells[2].right(4), u"1800"_s);
        if (i > 1)
            EXPECT_LE(lines[i - 1].section(u'\t', 0, 0).localeAwareCompare(cells[0]), 0);
    }
}

TEST_F(SearchCliTest, XsearchFailuresAndUsage)
{
    const TCliRun badId = runCli({u"xsearch"_s, s_kl, u"--field"_s, u"DB-Id"_s, u"--text"_s, u"12a"_s});
    EXPECT_EQ(badId.exitCode, 2);
    EXPECT_EQ(badId.err.trimmed(), u"Geben Sie als Suchtext für DB-Id bitte eine ganze Zahl ein!"_s);
    EXPECT_TRUE(badId.out.isEmpty());

    const TCliRun none = runCli({u"xsearch"_s, s_kl, u"--text"_s, u"Niemand"_s});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(none.out.endsWith(u"Keine Personen gefunden.\n"_s));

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
    const qsizetype book = lines.indexOf(u"Kirchenbuch Hinwil"_s);
    ASSERT_GE(book, 0);
    EXPECT_TRUE(lines.value(book + 1).startsWith(u"  "_s));
    EXPECT_TRUE(lines.value(book + 1).endsWith(u"]"_s));

    const TCliRun filtered = runCli({u"sources"_s, s_kl, u"--filter"_s, u"Hinwil"_s});
    ASSERT_EQ(filtered.exitCode, 0);
    const QStringList only = filtered.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(only.isEmpty());
    for (const QString &line : only)
        EXPECT_TRUE(line.startsWith(u' ') || line.contains(u"Hinwil"_s)) << line.toStdString();

    const TCliRun selected = runCli({u"sources"_s, s_kl, u"--selected"_s});
    EXPECT_EQ(selected.exitCode, 0);
    EXPECT_TRUE(selected.out.isEmpty()) << "nobody is selected";
}

} // namespace
