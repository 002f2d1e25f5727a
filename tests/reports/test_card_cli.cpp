/*
 * Runs the command-line tool's report subcommands against a fresh database holding the imported
 * demo GEDCOM, and checks the PDF and text files they write. PDF output is turned back into text
 * by the external pdftotext program, so pages can be split on form feeds and lines compared. The
 * fixture builds and imports the database in SetUp for every test, and each test writes its
 * outputs into the fixture's temporary directory. A helper checks that each family-book cross
 * reference names the entry head it points to.
 */
#include "common/CliRun.h"
#include "common/TestDatabase.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Converts a PDF to text by running pdftotext with "-" as the output, so the text arrives on
// standard output. With layout true it adds -layout, which keeps columns spaced and lets the card
// test find titles and footers per line. If the program is missing or fails, the result is empty,
// and the caller's assertions fail rather than this function.
QString pdfText(const QString &pdf, bool layout)
{
    QProcess process;
    process.start(u"pdftotext"_s, layout ? QStringList{u"-layout"_s, pdf, u"-"_s} : QStringList{pdf, u"-"_s});
    // Waits at most 120000 ms, and the result of the wait is not checked, so a timeout returns
    // whatever output was read up to then.
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The demo family in a fresh database.
class CardCliTest : public ::testing::Test
{
protected:
    // createTestDatabase stores the database path in m_kl inside m_dir. The demo GEDCOM is then
    // imported from the build-time KINLORE_DEMO_DIR, and a non-zero exit prints the tool's stderr.
    void SetUp() override
    {
        m_kl = createTestDatabase(m_dir);
        ASSERT_FALSE(m_kl.isEmpty());
        const TCliRun imported =
            runCli({u"import-gedcom"_s, m_kl, QString::fromUtf8(KINLORE_DEMO_DIR) + u"/kinlore-demo.ged"_s});
        ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Holds the database and every report output, and is removed with the fixture, so no test sees
    // another's files.
    QTemporaryDir m_dir;
    QString m_kl;
};

TEST_F(CardCliTest, CardsHaveAPageEachAndOnlyTheDateBelow)
{
    const QString pdf = path(u"karten.pdf"_s);
    const TCliRun run = runCli({u"report"_s, u"karteiblatt"_s, m_kl, u"--person"_s, u"1"_s, u"--person"_s, u"2"_s,
                                u"--pdf"_s, pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // pdftotext ends each page with a form feed, so the last chunk is blank and is dropped; each
    // remaining entry is one card.
    QStringList pages = pdfText(pdf, true).split(u'\f');
    pages.removeIf([](const QString &page) { return page.trimmed().isEmpty(); });
    ASSERT_GE(pages.size(), 2);
    // The last non-blank line of every page must be exactly today's date as dd.MM.yyyy, so nothing
    // else may be printed below it.
    const QString today = QDate::currentDate().toString(u"dd.MM.yyyy"_s);
    QStringList titles;
    for (const QString &page : std::as_const(pages)) {
        QStringList lines = page.split(u'\n');
        lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
        // The first non-blank line is the card title, and the first card belongs to the first
        // --person given.
        titles << lines.first().trimmed();
        EXPECT_EQ(lines.last().trimmed(), today);
    }
    EXPECT_EQ(titles.first(), u"Karteiblatt Johann Jakob Keller (um 1782-1851) [1]"_s);
    EXPECT_TRUE(titles.contains(u"Karteiblatt Anna Barbara Brunner (1785-vor 1840) [2]"_s));
    const QString all = pages.join(u'\n');
    // The PDF checks allow any whitespace after the label, because the layout spacing depends on
    // the font.
    EXPECT_TRUE(all.contains(QRegularExpression(u"Name:\\s+Johann Jakob Keller"_s)));
    EXPECT_TRUE(all.contains(QRegularExpression(u"Bürgerort:\\s+Bäretswil ZH"_s)));
    EXPECT_TRUE(all.contains(u"Ehen/Partnerschaften:"_s));

    const QString txt = path(u"karten.txt"_s);
    ASSERT_EQ(runCli({u"report"_s, u"karteiblatt"_s, m_kl, u"--person"_s, u"1"_s, u"--txt"_s, txt}).exitCode, 0);
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The --txt output pads labels to a fixed column, so the exact run of spaces is checked here.
    EXPECT_TRUE(text.contains(u"Name:          Johann Jakob Keller"_s)) << text.left(400).toStdString();

    const QString blank = path(u"leer.pdf"_s);
    // leereskarteiblatt takes no --person, and its single page starts with the bare "Karteiblatt:"
    // title and holds three "Scheidung:" fields.
    ASSERT_EQ(runCli({u"report"_s, u"leereskarteiblatt"_s, m_kl, u"--pdf"_s, blank}).exitCode, 0);
    const QString blankText = pdfText(blank, true);
    EXPECT_TRUE(blankText.startsWith(u"Karteiblatt:"_s));
    EXPECT_EQ(blankText.count(u"Scheidung:"_s), 3);
}

// Checks that every " »N)" after a related person's "[Id]" names the entry of
// that person: the book's heads "N) … [Id]" give the numbers.
void expectReferencesPointAtTheirEntries(const QString &text, int *entriesOut = nullptr, int *referencesOut = nullptr)
{
    // Matches an entry head at the start of a line, such as "3) Johann Jakob Keller [1]", which
    // maps number 3 to Id 1. The name part may not contain '['.
    static const QRegularExpression head(u"^(\\d+)\\) [^\\[]*\\[(\\d+)\\]"_s, QRegularExpression::MultilineOption);
    // Matches a reference: "[Id]", optional whitespace, then "»N)".
    static const QRegularExpression reference(u"\\[(\\d+)\\]\\s*»(\\d+)\\)"_s);
    QHash<int, int> idOfNumber;
    for (auto it = head.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        idOfNumber.insert(m.captured(1).toInt(), m.captured(2).toInt());
    }
    QString joined = text;
    // Line breaks become spaces, so a reference that pdftotext splits across two lines still
    // matches.
    joined.replace(u'\n', u' ');
    int references = 0;
    for (auto it = reference.globalMatch(joined); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ++references;
        // For a number with no head, value() returns 0, so the check fails against any non-zero
        // Id.
        EXPECT_EQ(idOfNumber.value(m.captured(2).toInt()), m.captured(1).toInt()) << m.captured(0).toStdString();
    }
    static const QRegularExpression anyReference(u"»\\d+\\)"_s);
    // Counting every "»N)" regardless of what precedes it catches references that lack an "[Id]",
    // which the loop above never sees.
    EXPECT_EQ(references, int(joined.count(anyReference))) << "a reference without the Id before it";
    if (entriesOut)
        *entriesOut = int(idOfNumber.size());
    if (referencesOut)
        *referencesOut = references;
}

TEST_F(CardCliTest, FamilyBookOfTheMainVillageReferencesItsEntries)
{
    // The village's citizens: the citizenship text stays out of the title.
    const QString pdf = path(u"ofb.pdf"_s);
    const TCliRun run = runCli({u"report"_s, u"ortsfamilienbuch"_s, m_kl, u"--buergerort"_s, u"Bäretswil"_s,
                                u"--frauen"_s, u"--pdf"_s, pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = pdfText(pdf, false);
    // The title must stand alone on the first line.
    EXPECT_TRUE(text.startsWith(u"Ortsfamilienbuch\n"_s)) << text.left(200).toStdString();
    int entries = 0, references = 0;
    expectReferencesPointAtTheirEntries(text, &entries, &references);
    // More than ten entries and references are required, so the reference and numbering checks
    // cover real cross links.
    EXPECT_GT(entries, 10);
    EXPECT_GT(references, 10);
    // Numbers run 1, 2, … without gaps.
    for (int n = 1; n <= entries; ++n)
        EXPECT_TRUE(text.contains(QRegularExpression(u"(^|\\n)%1\\) "_s.arg(n)))) << n;

    const QString residents = path(u"ort.pdf"_s);
    ASSERT_EQ(runCli({u"report"_s, u"ortsfamilienbuch"_s, m_kl, u"--ort"_s, u"Bäretswil"_s, u"--pdf"_s, residents})
                  .exitCode,
              0);
    // --ort selects residents instead of citizens, and the place then appears in the title.
    EXPECT_TRUE(pdfText(residents, false).startsWith(u"Ortsfamilienbuch (Ort: Bäretswil)\n"_s));

    // Only men without --frauen, by name with the name in the title.
    const QString men = path(u"maenner.txt"_s);
    ASSERT_EQ(runCli({u"report"_s, u"ortsfamilienbuch"_s, m_kl, u"--name"_s, u"Keller"_s, u"--txt"_s, men}).exitCode, 0);
    QFile file(men);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString book = QString::fromUtf8(file.readAll());
    // --name Keller without --frauen makes the father entry 1.
    EXPECT_TRUE(book.contains(u"1) Johann Jakob Keller"_s)) << book.left(300).toStdString();
    // The ") " prefix rejects only entry heads, so the women may still appear inside entries, for
    // example as wives.
    EXPECT_FALSE(book.contains(u") Regula Keller"_s));
    EXPECT_FALSE(book.contains(u") Anna Barbara Brunner"_s));
}

// Exit code 1 marks a misused option and 2 a valid call that finds nothing or an unknown person;
// the message is matched as a substring of stderr.
TEST_F(CardCliTest, WrongCallsSayWhy)
{
    const QString pdf = path(u"x.pdf"_s);
    struct Case
    {
        const char *name;
        QStringList args;
        int exitCode;
        QString message;
    } const cases[] = {
        {"card without person", {u"karteiblatt"_s, m_kl, u"--pdf"_s, pdf}, 1, u"karteiblatt erwartet --person."_s},
        {"person for the blank card", {u"leereskarteiblatt"_s, m_kl, u"--person"_s, u"1"_s, u"--pdf"_s, pdf}, 1,
         u"--person gilt nur für karteiblatt."_s},
        {"search option for a card", {u"karteiblatt"_s, m_kl, u"--person"_s, u"1"_s, u"--ort"_s, u"X"_s, u"--pdf"_s, pdf},
         1, u"gelten nur für ortsfamilienbuch."_s},
        {"bad date", {u"ortsfamilienbuch"_s, m_kl, u"--geburt-nach"_s, u"1850"_s, u"--pdf"_s, pdf}, 1,
         u"--geburt-nach erwartet ein Datum"_s},
        {"both outputs", {u"ortsfamilienbuch"_s, m_kl, u"--pdf"_s, pdf, u"--txt"_s, pdf}, 1,
         u"genau eine der Optionen"_s},
        {"unknown person", {u"karteiblatt"_s, m_kl, u"--person"_s, u"999"_s, u"--pdf"_s, pdf}, 2,
         u"Eine Person mit der Nummer 999 gibt es nicht."_s},
        {"nobody found", {u"ortsfamilienbuch"_s, m_kl, u"--name"_s, u"Niemand"_s, u"--pdf"_s, pdf}, 2,
         u"Es gibt nichts zu drucken."_s},
        {"lower limit after everybody",
         {u"ortsfamilienbuch"_s, m_kl, u"--geburt-nach"_s, u"01.01.2100"_s, u"--pdf"_s, pdf}, 2,
         u"Es gibt nichts zu drucken."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TCliRun run = runCli(QStringList{u"report"_s} + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        // Every case shares one output path, so this checks that no failed run created the file,
        // including runs from earlier cases.
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // The help text must list each of the three report kinds.
    const QString help = runCli({u"--help"_s}).out;
    for (const QString &kind : {u"report karteiblatt"_s, u"report leereskarteiblatt"_s, u"report ortsfamilienbuch"_s})
        EXPECT_TRUE(help.contains(kind)) << kind.toStdString();
}

} // namespace
