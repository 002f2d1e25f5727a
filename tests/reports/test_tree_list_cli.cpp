/*
 * Checks the tree-list reports of the command-line tool (father line, ancestor list and descendant
 * list) on a freshly imported demo family. Each test gets its own temporary directory and database
 * in SetUp. A test runs the tool, reads the PDF back through pdftotext, and compares the numbering
 * labels of the printed blocks in their order. For text output it compares the file contents
 * instead. Misuse cases check the exit code, the stderr message and that no PDF is left behind.
 */
#include "common/CliRun.h"
#include "common/TestDatabase.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The labels of the blocks as pdftotext reads them from the PDF, in order.
QStringList pdfLabels(const QString &pdf)
{
    QProcess process;
    process.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    process.waitForFinished(60000);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    QStringList labels;
    // Matches, at the start of any line, optional spaces, then digits and dots, then ") ". For
    // example, "  1.1.2) Emil" yields "1.1.2".
    static const QRegularExpression label(u"^\\s*([0-9.]+)\\) "_s, QRegularExpression::MultilineOption);
    for (auto it = label.globalMatch(text); it.hasNext();)
        labels << it.next().captured(1);
    return labels;
}

// The demo family in a fresh database.
class TreeListCliTest : public ::testing::Test
{
protected:
    // Runs before each test, so every test starts from a freshly imported database inside its own
    // m_dir, which is removed when the fixture is destroyed.
    void SetUp() override
    {
        m_kl = createTestDatabase(m_dir);
        ASSERT_FALSE(m_kl.isEmpty());
        const TCliRun imported = runCli({u"import-gedcom"_s, m_kl, QString::fromUtf8(KINLORE_DEMO_DIR) + u"/kinlore-demo.ged"_s});
        ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_kl;
};

TEST_F(TreeListCliTest, ListsAsPdf)
{
    // Heinrich Keller [65]: his father's line reaches back five generations;
    // Heinrich Keller [7] has three children and nine grandchildren.
    struct Case
    {
        const char *name;
        QStringList args;
        QString labels;
    } const cases[] = {
        {"father line", {u"stammlinie"_s, u"--person"_s, u"65"_s}, u"1 2 4 8 16 32"_s},
        {"ancestors, start 0", {u"vorfahrenliste"_s, u"--person"_s, u"65"_s, u"--generations"_s, u"3"_s,
                                u"--start-number"_s, u"0"_s}, u"2 4 5 3 6 7"_s},
        {"ancestors, start 100", {u"vorfahrenliste"_s, u"--person"_s, u"65"_s, u"--generations"_s, u"4"_s,
                                  u"--start-number"_s, u"100"_s}, u"100 200 400 800 801 401 802 803 201 402 804 805 403"_s},
        {"descendants", {u"nachkommenliste"_s, u"--person"_s, u"7"_s, u"--generations"_s, u"3"_s,
                         u"--start-number"_s, u"1"_s}, u"1 1.1 1.1.1 1.1.2 1.1.3 1.1.4 1.2 1.3 1.3.1"_s},
        {"two persons", {u"stammlinie"_s, u"--person"_s, u"65"_s, u"--person"_s, u"20"_s, u"--generations"_s,
                         u"2"_s, u"--start-number"_s, u"1"_s}, u"1 2 1 2"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes to its own PDF, named after the case.
        const QString pdf = path(QString::fromLatin1(c.name) + u".pdf"_s);
        // The list kind follows "report" and comes before the database path; the case's remaining
        // arguments come after it.
        QStringList args = {u"report"_s, c.args.first(), m_kl};
        args << c.args.mid(1) << u"--pdf"_s << pdf;
        const TCliRun run = runCli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(pdfLabels(pdf).join(u' '), c.labels);
    }
}

TEST_F(TreeListCliTest, TextFileAndTitle)
{
    const QString txt = path(u"kl-vorf.txt"_s);
    const TCliRun run = runCli({u"report"_s, u"vorfahrenliste"_s, m_kl, u"--person"_s, u"65"_s, u"--generations"_s,
                                u"2"_s, u"--start-number"_s, u"1"_s, u"--txt"_s, txt});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The text file opens with two blank CRLF lines, then the start person as block 1. His parents
    // follow as 2 and 3.
    EXPECT_TRUE(text.startsWith(u"\r\n\r\n1) Heinrich Keller"_s)) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains(u"\r\n2) Walter Keller"_s));
    EXPECT_TRUE(text.contains(u"\r\n3) Gertrud Weiß"_s));

    const QString pdf = path(u"t.pdf"_s);
    ASSERT_EQ(runCli({u"report"_s, u"nachkommenliste"_s, m_kl, u"--person"_s, u"1"_s, u"--pdf"_s, pdf}).exitCode, 0);
    QProcess info;
    // Reads only page 1, without -layout, because only the title at the very start of the text is
    // checked.
    info.start(u"pdftotext"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf, u"-"_s});
    info.waitForFinished(60000);
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).startsWith(u"Nachkommenliste Johann Jakob Keller"_s));
}

TEST_F(TreeListCliTest, WrongUsageAndFailures)
{
    struct Case
    {
        const char *name;
        QStringList args;
        int exitCode;
        QString message;
    } const cases[] = {
        {"generations 0", {u"vorfahrenliste"_s, u"--generations"_s, u"0"_s}, 1, u"--generations erwartet"_s},
        {"generations text", {u"nachkommenliste"_s, u"--generations"_s, u"viele"_s}, 1, u"--generations erwartet"_s},
        {"start on the person list", {u"personenliste"_s, u"--start-number"_s, u"3"_s}, 1, u"nur für die Baumlisten"_s},
        {"unknown kind", {u"stammbaum"_s}, 1, u"Unbekannte Listenart \"stammbaum\""_s},
        {"missing person", {u"stammlinie"_s, u"--person"_s, u"9999"_s}, 2, u"Nummer 9999 gibt es nicht"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList args = {u"report"_s, c.args.first(), m_kl};
        args << c.args.mid(1);
        // Cases that name no person get person 1, so the intended option error is the only thing
        // wrong with the call.
        if (!args.contains(u"--person"_s))
            args << u"--person"_s << u"1"_s;
        args << u"--pdf"_s << path(u"a.pdf"_s);
        const TCliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        // All cases write to the same path, so a PDF left behind by a failing case would also show
        // up in the later ones.
        EXPECT_FALSE(QFile::exists(path(u"a.pdf"_s)));
    }
    const QString help = runCli({u"--help"_s}).out;
    EXPECT_TRUE(help.contains(u"vorfahrenliste, nachkommenliste oder stammlinie"_s));
    EXPECT_TRUE(help.contains(u"[--generations N] [--start-number N]"_s));
}

} // namespace
