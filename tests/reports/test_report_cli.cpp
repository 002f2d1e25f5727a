/*
 * Runs the command-line report tool against a fresh database holding the imported demo family. Its
 * output is checked with the pdftotext and pdfinfo tools: each PDF page's header, date, page
 * number and entry order. It also checks that word widths match TPagePrinter's measurement, that
 * text output is byte-identical to the in-process text file, and paper and orientation. Exit codes
 * and messages for wrong usage and failures are checked last.
 */
#include "ReportTestSupport.h"
#include "common/CliRun.h"
#include "common/TestDatabase.h"
#include "reports/DruckListe.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Waits at most 60 seconds and returns standard output decoded as UTF-8; exit code and error
// output are ignored, so a missing tool yields an empty string.
QString runTool(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The demo family in a fresh database.
class ReportCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own database in its own temporary directory.
        m_kl = createTestDatabase(m_dir);
        ASSERT_FALSE(m_kl.isEmpty());
        const TCliRun imported = runCli({u"import-gedcom"_s, m_kl, QString::fromUtf8(KINLORE_DEMO_DIR) + u"/kinlore-demo.ged"_s});
        ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_kl;
};

TEST_F(ReportCliTest, PdfPagesHaveTitleDateAndPageNumber)
{
    struct Case
    {
        const char *name;
        QStringList persons;
        // -1 means the count is not fixed, only more than two pages.
        int pages;
    } const cases[] = {
        {"three persons", {u"--person"_s, u"1"_s, u"--person"_s, u"2"_s, u"--person"_s, u"3"_s}, 1},
        {"everybody", {u"--all"_s}, -1},
    };
    // The footer date is the run day, in the same dd.MM.yyyy form.
    const QString today = QDate::currentDate().toString(u"dd.MM.yyyy"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = path(QString::fromLatin1(c.name) + u".pdf"_s);
        const TCliRun run = runCli(QStringList{u"report"_s, u"personenliste"_s, m_kl} + c.persons + QStringList{u"--pdf"_s, pdf});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // -layout keeps horizontal positions, so the right-aligned page number stays far right;
        // pages are separated by form feeds.
        QStringList pages = runTool(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}).split(u'\f');
        // A trailing form feed leaves an empty last piece, which is not a page.
        if (pages.last().trimmed().isEmpty())
            pages.removeLast();
        if (c.pages > 0)
            EXPECT_EQ(pages.size(), c.pages);
        else
            EXPECT_GT(pages.size(), 2);
        for (qsizetype n = 0; n < pages.size(); ++n) {
            SCOPED_TRACE(n + 1);
            QStringList lines = pages[n].split(u'\n');
            lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
            ASSERT_GE(lines.size(), 2);
            EXPECT_TRUE(lines.first().startsWith(u"Personenliste"_s)) << lines.first().toStdString();
            const QString footer = lines.last();
            EXPECT_TRUE(footer.startsWith(today)) << footer.toStdString();
            EXPECT_TRUE(footer.endsWith(u"Seite %1"_s.arg(n + 1))) << footer.toStdString();
            // "Seite n" stands at the right, far from the date.
            EXPECT_GT(footer.indexOf(u"Seite"_s), 60);
        }
        if (c.pages == 1) {
            const QString text = pages[0];
            // Persons appear in the order given on the command line, each with its running number.
            EXPECT_LT(text.indexOf(u"1) Johann Jakob Keller"_s), text.indexOf(u"2) Anna Barbara Brunner"_s));
            EXPECT_LT(text.indexOf(u"2) Anna Barbara Brunner"_s), text.indexOf(u"3) Hans Heinrich"_s));
        }
    }
}

TEST_F(ReportCliTest, PdfTextWidthsAgreeWithTheMeasuredWidths)
{
    const QString pdf = path(u"o.pdf"_s);
    ASSERT_EQ(runCli({u"report"_s, u"personenliste"_s, m_kl, u"--person"_s, u"1"_s, u"--pdf"_s, pdf}).exitCode, 0);
    const QString bbox = runTool(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    // Words as pdftotext sees them, with their widths in points.
    QHash<QString, double> widths;
    static const QRegularExpression word(uR"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]+)</word>)re"_s);
    for (auto match = word.globalMatch(bbox); match.hasNext();) {
        const auto m = match.next();
        // QHash::insert replaces, so a word seen more than once keeps the width of its last
        // occurrence.
        widths.insert(m.captured(3), m.captured(2).toDouble() - m.captured(1).toDouble());
    }
    struct Case
    {
        QString word;
        bool bold;
    } const cases[] = {
        {u"Personenliste"_s, false},   // the header
        {u"Johann"_s, true},           // the name in the paragraph
        {u"Bäretswil"_s, true},
        {u"Stammvater"_s, false},      // the comment
    };
    TPagePrinter printer;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        ASSERT_TRUE(widths.contains(c.word));
        printer.setFont(printFont(u"Arial"_s, 9, c.bold));
        // Converts printer units to points, the unit of pdftotext's coordinates.
        const double measured = printer.textWidth(c.word) * 72.0 / kUnitsPerInch;
        // Allows a 0.5 % difference.
        EXPECT_NEAR(widths.value(c.word), measured, measured * 0.005);
    }
}

TEST_F(ReportCliTest, TextOutputIsTheWindowsTextFile)
{
    const QString txt = path(u"cli.txt"_s);
    const TCliRun run = runCli({u"report"_s, u"personenliste"_s, m_kl, u"--person"_s, u"1"_s, u"--person"_s,
                                u"2"_s, u"--txt"_s, txt});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // What "In Textdatei..." writes: the same list and options, in process.
    installAccessLayerHooks();
    openConfiguration(m_kl);
    TDruckEinfacheListe report;
    report.persons = {1, 2};
    report.general = TheConfiguration->druckAllgemeinOptions();
    report.options = TheConfiguration->druckListOptions(TDruckListKind::PersonList);
    const QString window = path(u"window.txt"_s);
    EXPECT_EQ(report.writeTextFile(window), TJobEnd::Done);
    closeConfiguration();
    const QByteArray bytes = readBytes(txt);
    EXPECT_EQ(bytes, readBytes(window));
    // After the three-byte prefix come two empty CRLF lines, then the first entry.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\r\n\r\n1) Johann Jakob Keller"));
    EXPECT_FALSE(bytes.contains("Seite")) << "header and footer never enter the text";
}

TEST_F(ReportCliTest, PaperAndOrientation)
{
    const QString pdf = path(u"letter.pdf"_s);
    ASSERT_EQ(runCli({u"report"_s, u"personenliste"_s, m_kl, u"--person"_s, u"1"_s, u"--paper"_s, u"Letter"_s,
                      u"--landscape"_s, u"--pdf"_s, pdf}).exitCode, 0);
    // Letter is 8.5 by 11 inches, 612 by 792 points; landscape swaps them.
    EXPECT_TRUE(runTool(u"pdfinfo"_s, {pdf}).contains(u"792 x 612 pts"_s));
}

TEST_F(ReportCliTest, WrongUsageAndFailures)
{
    struct Case
    {
        const char *name;
        QStringList args;
        int exitCode;
        QString message;
    } const cases[] = {
        {"no output", {u"--person"_s, u"1"_s}, 1, u"genau eine der Optionen --pdf und --txt"_s},
        {"two outputs", {u"--person"_s, u"1"_s, u"--pdf"_s, u"a"_s, u"--txt"_s, u"b"_s}, 1, u"--pdf und --txt"_s},
        {"no persons", {u"--pdf"_s, u"a.pdf"_s}, 1, u"--person, --selected oder --all"_s},
        {"bad paper", {u"--all"_s, u"--paper"_s, u"A3"_s, u"--pdf"_s, u"a.pdf"_s}, 1, u"A4 oder Letter"_s},
        {"bad number", {u"--person"_s, u"x"_s, u"--pdf"_s, u"a.pdf"_s}, 1, u"Personennummer"_s},
        {"missing person", {u"--person"_s, u"9999"_s, u"--pdf"_s, u"a.pdf"_s}, 2, u"Nummer 9999 gibt es nicht"_s},
        {"unwritable file", {u"--person"_s, u"1"_s, u"--pdf"_s, u"/nonexistent/dir/a.pdf"_s}, 2, u"/nonexistent/dir/a.pdf"_s},
    };
    // Exit code 1 marks wrong usage, 2 a failure while running; the message must contain the given
    // part.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TCliRun run = runCli(QStringList{u"report"_s, u"personenliste"_s, m_kl} + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    // A report kind the tool does not know counts as wrong usage.
    const TCliRun unknown = runCli({u"report"_s, u"ahnenliste"_s, m_kl, u"--all"_s, u"--pdf"_s, u"a.pdf"_s});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(runCli({u"--help"_s}).out.contains(u"report ART KL"_s));
}

} // namespace
