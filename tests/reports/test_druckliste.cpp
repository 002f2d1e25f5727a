/*
 * Exercises the simple person list report against a recording page printer and a test database. It
 * covers a long commented block split over two pages, frames and numbering switched on and off,
 * margins that leave no room to print, and the plain-text export with its cancel and error paths.
 * The fixture inserts persons and builds each report through one helper with a fixed date text.
 * Each test then runs the job and checks the recorded Line ops and text runs page by page.
 */
#include "ReportTestSupport.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestFamily.h"
#include "reports/DruckListe.h"
#include "store/Person.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

class DruckListeTest : public ReportDbTest
{
protected:
    // A person whose comment of `lines` lines makes a long block.
    int insertWithComment(const QString &vorname, int lines)
    {
        TPersonDetail p;
        p.Vorname = vorname;
        p.Nachname = u"Keller"_s;
        for (int i = 1; i <= lines; ++i)
            p.Kommentar << u"Kommentarzeile %1"_s.arg(i);
        p.insert();
        return p.Id;
    }
    // Every report gets the same single attribute and a fixed date text, so runs and file bytes
    // stay comparable from one run to the next.
    TDruckEinfacheListe report(const QList<int> &ids)
    {
        TDruckEinfacheListe r;
        r.persons = ids;
        r.options.Attribute = {u"21"_s};
        r.dateText = u"24.12.2026"_s;
        return r;
    }
};

// Frame geometry taken from the Line ops of one page. verticalTop and verticalBottom start at the
// opposite extremes, so the first vertical line sets both.
struct TFrameSides
{
    QList<int> verticalX;      // x of the vertical lines
    QList<int> horizontalY;    // y of the horizontal lines
    int verticalTop = INT_MAX;
    int verticalBottom = INT_MIN;
};

// A Line op with equal x ends counts as vertical. Any other Line must be horizontal, which the
// EXPECT_EQ on its y ends checks. If a page has no vertical lines, the extremes stay at INT_MAX
// and INT_MIN and the callers' comparisons fail.
TFrameSides frameSides(const TPagePrinter &printer, int page)
{
    TFrameSides sides;
    for (const TPageOp &op : printer.page(page)) {
        if (op.kind != TPageOp::Line)
            continue;
        if (op.x1 == op.x2) {
            sides.verticalX << op.x1;
            sides.verticalTop = qMin(sides.verticalTop, qMin(op.y1, op.y2));
            sides.verticalBottom = qMax(sides.verticalBottom, qMax(op.y1, op.y2));
        } else {
            EXPECT_EQ(op.y1, op.y2);
            sides.horizontalY << op.y1;
        }
    }
    // Only the vertical positions are sorted, which puts left before right, and horizontalY keeps
    // drawing order. A side drawn in several pieces would add duplicates and break the two-element
    // comparisons.
    std::sort(sides.verticalX.begin(), sides.verticalX.end());
    return sides;
}

TEST_F(DruckListeTest, BlockAcrossAPageBreakKeepsItsFrameOpen)
{
    // A4 with 20 mm above and below: 67 lines of 9 pt; the block needs 100.
    const int id = insertWithComment(u"Lang"_s, 100);
    TDruckEinfacheListe r = report({id});
    TPagePrinter printer;
    ASSERT_EQ(r.runJob(printer, false), TJobEnd::Done);
    ASSERT_EQ(printer.pageCount(), 2);
    const QRect printable = printer.printableRect();
    // QRect::right() and bottom() are one less than left plus width and top plus height. The +1
    // gives the outer edges that the frame lines are expected to use.
    const int left = printable.left(), right = printable.right() + 1;
    const int top = printable.top(), bottom = printable.bottom() + 1;

    const TFrameSides first = frameSides(printer, 0);
    EXPECT_EQ(first.verticalX, (QList<int>{left, right}));
    EXPECT_EQ(first.horizontalY, QList<int>{top});          // the top, no bottom
    EXPECT_EQ(first.verticalTop, top);
    EXPECT_EQ(first.verticalBottom, bottom);                 // open to the page bottom

    const TFrameSides second = frameSides(printer, 1);
    EXPECT_EQ(second.verticalX, (QList<int>{left, right}));
    ASSERT_EQ(second.horizontalY.size(), 1);                 // the bottom, no top
    // The closing line must lie below the printable top, and the sides must stop exactly at it.
    EXPECT_GT(second.horizontalY[0], top);
    EXPECT_EQ(second.verticalTop, top);
    EXPECT_EQ(second.verticalBottom, second.horizontalY[0]);
    // The text goes on where page 1 ended, and the title heads page 2.
    const std::vector<TTextRun> runs = printer.textRuns(1);
    EXPECT_EQ(runs.front().text, u"Personenliste"_s);
    EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [](const TTextRun &run) {
        return run.text == u"Kommentarzeile 100"_s;
    }));
}

TEST_F(DruckListeTest, BlocksWithAndWithoutBoxes)
{
    const int a = insertTestPerson(u"Anna"_s, u"Keller"_s, 1);
    const int b = insertTestPerson(u"Beat"_s, u"Keller"_s, 0);
    // With boxes the page carries 8 Line ops and each block's text starts at x 1200 rather than
    // 1000. Without numbering, the "n) " prefix disappears from each block's first run.
    struct Case
    {
        const char *name;
        bool boxes;
        bool numbers;
        int lines;                       // Line ops on the page
        QStringList firstRuns;           // the runs of each block's first line
        int textLeft;                    // x of the blocks' text
    } const cases[] = {
        {"boxes and numbers", true, true, 8, {u"1) Anna Keller"_s, u"2) Beat Keller"_s}, 1200},
        {"no boxes, no numbers", false, false, 0, {u"Anna Keller"_s, u"Beat Keller"_s}, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDruckEinfacheListe r = report({a, b});
        r.options.drawBox = c.boxes;
        r.options.numerieren = c.numbers;
        TPagePrinter printer;
        r.runJob(printer, false);
        const std::vector<TPageOp> ops = printer.page(0);
        EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const TPageOp &op) { return op.kind == TPageOp::Line; }),
                  c.lines);
        QStringList names;
        QList<int> xs;
        // Only runs holding the surname are kept, that is, the first line of each block, whose x
        // shows the indent.
        for (const TTextRun &run : printer.textRuns(0)) {
            if (run.text.contains(u"Keller"_s)) {
                names << run.text;
                xs << run.x;
            }
        }
        EXPECT_EQ(names, c.firstRuns);
        EXPECT_EQ(xs, (QList<int>{c.textLeft, c.textLeft}));
    }
}

TEST_F(DruckListeTest, MarginsWithoutRoomEndTheJobWithAMessage)
{
    const int id = insertTestPerson(u"Anna"_s, u"Keller"_s, 1);
    // 150 + 150 mm exceeds both the A4 width and the A4 height. 100 + 91 mm leaves 19 of the 210
    // mm and is refused, while 100 + 90 leaves 20 mm and prints, so 20 mm is the smallest width
    // that passes here.
    struct Case
    {
        const char *name;
        int left, top, right, bottom;
        bool fails;
    } const cases[] = {
        {"150 mm left and right", 150, 20, 150, 20, true},
        {"150 mm top and bottom", 10, 150, 10, 150, true},
        {"19 mm of width left", 100, 20, 91, 20, true},
        {"20 mm of width left", 100, 20, 90, 20, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDruckEinfacheListe r = report({id});
        r.general.RandLinks = c.left;
        r.general.RandOben = c.top;
        r.general.RandRechts = c.right;
        r.general.RandUnten = c.bottom;
        TPagePrinter printer;
        // On refusal runJob must throw EReportError with the user text and must not leave the
        // printer inside a document. Reaching ADD_FAILURE means nothing was thrown.
        if (c.fails) {
            try {
                r.runJob(printer, false);
                ADD_FAILURE() << "no error";
            } catch (const EReportError &e) {
                EXPECT_EQ(e.userText(), u"Die Seitenränder lassen auf dem Papier keinen Platz zum Drucken."_s);
            }
            EXPECT_FALSE(printer.inDoc());
        } else {
            EXPECT_EQ(r.runJob(printer, false), TJobEnd::Done);
        }
    }
}

TEST_F(DruckListeTest, TextFileIsWrittenWholeOrNotAtAll)
{
    const int a = insertTestPerson(u"Anna"_s, u"Keller"_s, 1);
    const int b = insertWithComment(u"Beat"_s, 2);
    // The scripted interface lives for the whole test, so its cancel settings below steer the
    // later writes.
    TScriptedUserInterface ui;
    const QString path = m_dir.filePath(u"kl-pers.txt"_s);

    TDruckEinfacheListe r = report({a, b});
    EXPECT_EQ(r.defaultTextFileName(), u"kl-pers.txt"_s);
    ASSERT_EQ(r.writeTextFile(path), TJobEnd::Done);
    // The expected bytes start with the UTF-8 byte order mark and use CRLF line ends. Each
    // numbered heading has an empty line before it, Beat's comment lines follow his heading, and
    // the file ends without a final line break.
    EXPECT_EQ(readBytes(path), QByteArray("\xEF\xBB\xBF\r\n\r\n1) Anna Keller  (-)\r\n\r\n2) Beat Keller  (-)\r\n"
                                          "Kommentarzeile 1\r\nKommentarzeile 2"));

    // Stopped after the first person: the old file stays.
    ui.cancelAfterSteps = 1;
    ui.progressSteps = 0;
    // The persons are in reverse order, so a file from this run would begin with "1) Beat Keller".
    // Finding "1) Anna Keller" proves that the earlier file was kept.
    TDruckEinfacheListe stopped = report({b, a});
    EXPECT_EQ(stopped.writeTextFile(path), TJobEnd::Cancelled);
    EXPECT_TRUE(readBytes(path).contains("1) Anna Keller"));

    // A directory that does not exist: an error, and no file.
    ui.cancelAfterSteps = -1;
    // With cancelling switched off, a path in a directory that was never created must make
    // writeTextFile throw and leave no file behind.
    const QString missing = m_dir.filePath(u"fehlt/kl-pers.txt"_s);
    EXPECT_THROW(r.writeTextFile(missing), EReportError);
    EXPECT_FALSE(QFile::exists(missing));
}

} // namespace
