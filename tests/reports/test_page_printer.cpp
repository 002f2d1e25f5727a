/*
 * Checks TPagePrinter on its own, using only the printer and Qt. It covers page geometry in
 * hundredths of a millimetre, the mapping of stored font names to installed fonts, and header and
 * footer macros. It also covers the recorded drawing operations of each page, spilling pages to a
 * temporary file, table rows with their plain-text form, raster playback and PDF page ranges.
 * Every case follows the same order: set the printer up, record with beginDoc, newPage and drawing
 * calls, close with endDoc, and only then read pages, runs, text or files back.
 */
#include "ReportTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

TEST(PagePrinter, PaperAndFontsInHundredthsOfMillimetres)
{
    // Each case is one paper size and orientation with the page rectangle it must give, in units
    // of 0.01 mm (A4 is 210 mm wide, so 21000).
    struct Case
    {
        const char *name;
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
        QRect page;
    } const cases[] = {
        {"A4 portrait", QPageSize::A4, QPageLayout::Portrait, QRect(0, 0, 21000, 29700)},
        {"A4 landscape", QPageSize::A4, QPageLayout::Landscape, QRect(0, 0, 29700, 21000)},
        {"Letter", QPageSize::Letter, QPageLayout::Portrait, QRect(0, 0, 21590, 27940)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPagePrinter printer;
        printer.setPaper(c.size, c.orientation);
        // Margins are millimetres in the order left, top, right, bottom, so 10 mm left puts the
        // printable area at x 1000 and 15 mm right ends it 1500 units before the page edge.
        printer.setMargins(10, 20, 15, 25);
        EXPECT_EQ(printer.pageRect(), c.page);
        const QRect printable = printer.printableRect();
        EXPECT_EQ(printable.left(), 1000);
        EXPECT_EQ(printable.top(), 2000);
        // QRect's right() and bottom() are the last pixel inside, so adding 1 gives the exclusive
        // edge that is compared with page size minus margin.
        EXPECT_EQ(printable.right() + 1, c.page.width() - 1500);
        EXPECT_EQ(printable.bottom() + 1, c.page.height() - 2500);
    }
    // 9 pt = 9/72 inch = 317.5 units, so 318 high and lines of 382.
    TPagePrinter printer;
    printer.setFont(printFont(u"Arial"_s, 9));
    EXPECT_EQ(printer.fontHeight(), 318);
    // The line height exceeds the font height by 64 units, the spacing between consecutive lines.
    EXPECT_EQ(printer.lineHeight(), 382);
}

TEST(PagePrinter, StoredFontNamesMapToMetricCompatibleFonts)
{
    // Lookup ignores case ("arial" maps like "Arial"), and a family with no replacement, here
    // DejaVu Sans, comes back unchanged.
    const std::pair<QString, QString> cases[] = {
        {u"Arial"_s, u"Liberation Sans"_s},
        {u"arial"_s, u"Liberation Sans"_s},
        {u"Courier"_s, u"Liberation Mono"_s},
        {u"Courier New"_s, u"Liberation Mono"_s},
        {u"Times New Roman"_s, u"Liberation Serif"_s},
        {u"DejaVu Sans"_s, u"DejaVu Sans"_s},
    };
    for (const auto &[stored, family] : cases) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(printFontFamily(stored), family);
        // The font really is there, so widths are those of the mapped font.
        EXPECT_EQ(QFontInfo(printFont(stored, 10)).family(), family);
    }
    // Metric compatibility is what keeps line breaks: Courier 10 is 6 pt wide
    // per character, 2.1167 mm.
    TPagePrinter printer;
    printer.setFont(printFont(u"Courier"_s, 10));
    // Ten characters at 2.1167 mm each give 2116.7 units, checked within 2 units.
    EXPECT_NEAR(printer.textWidth(u"0123456789"_s), 2116.7, 2);
}

TEST(PagePrinter, HeaderAndFooterExpandOnlyTheTemplate)
{
    // Formats switch alignment with &l, &c and &r and insert &T title, &D dateText and &P page
    // number; && prints one ampersand. The title is inserted as plain text, so its own & sequences
    // are not expanded again.
    struct Case
    {
        const char *name;
        QString header;
        QString footer;
        QString title;
        QStringList expected;   // runs of page 2, in drawing order
    } const cases[] = {
        {"defaults", u"&l&T"_s, u"&l&D&rSeite &P"_s, u"Personenliste"_s,
         {u"Personenliste"_s, u"24.12.2026"_s, u"Seite 2"_s}},
        {"title with macros stays literal", u"&l&T"_s, u"&l&D&rSeite &P"_s, u"Müller &P &D"_s,
         {u"Müller &P &D"_s, u"24.12.2026"_s, u"Seite 2"_s}},
        {"card footer", u"&l&T"_s, u"&l&D&r"_s, u"Karte"_s, {u"Karte"_s, u"24.12.2026"_s}},
        {"centre and escaped ampersand", u"&cA && B"_s, QString(), u"x"_s, {u"A & B"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPagePrinter printer;
        printer.headerFormat = c.header;
        printer.footerFormat = c.footer;
        printer.title = c.title;
        // A fixed date keeps the expected footer independent of the day the test runs.
        printer.dateText = u"24.12.2026"_s;
        printer.beginDoc();
        // One newPage gives two pages, so textRuns(1) reads page 2 and &P expands to 2.
        printer.newPage();
        printer.endDoc();
        QStringList texts;
        for (const TTextRun &run : printer.textRuns(1))
            texts << run.text;
        // The card footer ends in an empty &r section, which produces no run at all, so only two
        // runs are expected.
        EXPECT_EQ(texts, c.expected);
    }
}

TEST(PagePrinter, HeaderLeftFooterRightInsideTheMargins)
{
    TPagePrinter printer;
    printer.title = u"Personenliste"_s;
    printer.dateText = u"24.12.2026"_s;
    printer.setMargins(10, 20, 10, 20);
    printer.beginDoc();
    // Opening and closing with no drawing still yields one page, carrying only header and footer.
    printer.endDoc();
    const std::vector<TTextRun> runs = printer.textRuns(0);
    // Runs come back in drawing order: title, date, then the page number.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].x, 1000);                             // title at the left margin
    // 382 is the 9 pt line height from the first test, so the whole header line must end before
    // the top margin at 2000.
    EXPECT_LT(runs[0].y + 382, 2000);                       // above the printable area
    EXPECT_EQ(runs[1].x, 1000);                             // date bottom left
    EXPECT_GT(runs[1].y, 29700 - 2000);
    EXPECT_EQ(runs[2].x + runs[2].width, 21000 - 1000);     // "Seite 1" ends at the right margin
    // Date and page number sit on the same footer line.
    EXPECT_EQ(runs[2].y, runs[1].y);
}

TEST(PagePrinter, RecordsEveryKindOfDrawingStep)
{
    TPagePrinter printer;
    // With both formats cleared, no header or footer runs are recorded, leaving only the steps
    // drawn here.
    printer.headerFormat.clear();
    printer.footerFormat.clear();
    printer.beginDoc();
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    printer.setPen(Qt::blue, 30, Qt::DashLine);
    printer.setBrush(Qt::green);
    printer.setClipRect(QRect(100, 100, 5000, 5000));
    printer.drawLine(1, 2, 3, 4);
    printer.drawRect(QRect(10, 20, 30, 40));
    printer.drawRoundRect(QRect(10, 20, 30, 40), 5, 6);
    // Angles are in sixteenths of a degree as in QPainter: start at 90 degrees, sweep 90 degrees
    // clockwise.
    printer.drawArc(QRect(0, 0, 200, 200), 90 * 16, -90 * 16);
    printer.drawImage(QRect(0, 0, 400, 200), image);
    printer.clearClip();
    printer.endDoc();

    // Font, Pen and Brush ops are state changes mixed in between the drawing steps; filtering them
    // out leaves the seven drawing steps in call order.
    std::vector<TPageOp> ops;
    for (const TPageOp &op : printer.page(0))
        if (op.kind != TPageOp::Font && op.kind != TPageOp::Pen && op.kind != TPageOp::Brush)
            ops.push_back(op);
    ASSERT_EQ(ops.size(), 7u);
    EXPECT_EQ(ops[0].kind, TPageOp::Clip);
    EXPECT_EQ(ops[0].rect(), QRect(100, 100, 5000, 5000));
    EXPECT_EQ(ops[1].kind, TPageOp::Line);
    EXPECT_EQ(std::tuple(ops[1].x1, ops[1].y1, ops[1].x2, ops[1].y2), std::tuple(1, 2, 3, 4));
    EXPECT_EQ(ops[2].rect(), QRect(10, 20, 30, 40));
    EXPECT_EQ(ops[3].kind, TPageOp::RoundRect);
    // A rounded rectangle keeps its two radii in the general fields a and b.
    EXPECT_EQ(std::pair(ops[3].a, ops[3].b), std::pair(5, 6));
    EXPECT_EQ(ops[4].kind, TPageOp::Arc);
    EXPECT_EQ(std::pair(ops[4].a, ops[4].b), std::pair(90 * 16, -90 * 16));
    EXPECT_EQ(ops[5].kind, TPageOp::Image);
    EXPECT_EQ(ops[5].image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(ops[6].kind, TPageOp::NoClip);
    // The last pen set before drawing: colour, width and style kept.
    const std::vector<TPageOp> all = printer.page(0);
    // Searching from the back finds the pen in force for the last drawing step; a Pen op stores
    // its width in x1 and its style in y1.
    const auto pen = std::find_if(all.rbegin(), all.rend(), [](const TPageOp &op) { return op.kind == TPageOp::Pen; });
    ASSERT_NE(pen, all.rend());
    EXPECT_EQ(pen->color, QColor(Qt::blue));
    EXPECT_EQ(pen->x1, 30);
    EXPECT_EQ(pen->y1, int(Qt::DashLine));
}

TEST(PagePrinter, EachPageStartsWithTheStateItNeeds)
{
    // A page played back alone must not depend on the page before: the bold
    // font and the clip set on page 1 are repeated at the start of page 2.
    TPagePrinter printer;
    printer.headerFormat.clear();
    printer.footerFormat.clear();
    printer.beginDoc();
    printer.setBold(true);
    printer.setClipRect(QRect(0, 0, 500, 500));
    // The state set on page 1 must be re-emitted at the start of page 2, so the later drawText
    // still comes out bold.
    printer.newPage();
    printer.drawText(0, 0, u"fett"_s);
    printer.endDoc();
    const std::vector<TTextRun> runs = printer.textRuns(1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].bold);
    const std::vector<TPageOp> ops = printer.page(1);
    // Only the presence of a Clip op on page 2 is required, not its position.
    EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [](const TPageOp &op) { return op.kind == TPageOp::Clip; }));
}

TEST(PagePrinter, PagesBeyondTheThresholdSpillToATemporaryFile)
{
    // The threshold is static and shared by all printers, so it is saved and restored before any
    // assertion, and a failing check cannot leak it into later tests.
    const qint64 saved = TPagePrinter::spillThreshold();
    // 20000 bytes is far below what 60 pages of 20 lines each record, so spilling must happen.
    TPagePrinter::setSpillThreshold(20000);
    TPagePrinter printer;
    // The ampersand in the title must still read back literally from pages taken out of the file.
    printer.title = u"Liste & Co"_s;
    printer.beginDoc();
    for (int n = 0; n < 60; ++n) {
        if (n > 0)
            printer.newPage();
        for (int line = 0; line < 20; ++line)
            printer.drawText(1000, 2000 + line * 400, u"Seite %1 Zeile %2"_s.arg(n + 1).arg(line));
    }
    printer.endDoc();
    TPagePrinter::setSpillThreshold(saved);

    EXPECT_TRUE(printer.spilled());
    // Memory held by the printer stays within the threshold, so the pages beyond it live only in
    // the file.
    EXPECT_LE(printer.memoryBytes(), 20000);
    EXPECT_EQ(printer.pageCount(), 60);
    // Pages from the start, middle and end are read back to check that content and page numbering
    // survive the spill.
    for (const int n : {0, 1, 30, 59}) {
        SCOPED_TRACE(n);
        const std::vector<TTextRun> runs = printer.textRuns(n);
        ASSERT_EQ(runs.size(), 23u);   // header, footer date and page, 20 lines
        EXPECT_EQ(runs[0].text, u"Liste & Co"_s);
        // Index 2 is the footer page number, after title and date.
        EXPECT_EQ(runs[2].text, u"Seite %1"_s.arg(n + 1));
        EXPECT_EQ(runs[22].text, u"Seite %1 Zeile 19"_s.arg(n + 1));
    }
}

TEST(PagePrinter, TableRowsCutCellsAndPadTheTextForm)
{
    TPagePrinter printer;
    printer.headerFormat.clear();
    printer.footerFormat.clear();
    printer.setMargins(10, 10, 10, 10);
    // Text output makes the printer also build the plain-text form that text() and textBytes()
    // return.
    printer.setTextOutput(true);
    printer.beginDoc();
    // Column widths are in millimetres: 21.2 and 10.6 become the 2120 and 1060 units checked
    // below.
    const QList<TPagePrinter::TColumn> columns = {{21.2, Qt::AlignLeft}, {10.6, Qt::AlignRight}};
    // tableRow returns the y of the next row, one lineHeight lower.
    const int below = printer.tableRow(1000, columns, {u"Müller"_s, u"12"_s});
    printer.tableRow(below, columns, {u"Ein sehr langer Name, der nicht passt"_s, u"3"_s});
    printer.endDoc();
    EXPECT_EQ(below, 1000 + printer.lineHeight());
    // The text form pads "Müller" to 10 characters and right-aligns "12" in 5 (seven spaces in
    // all). The long name is not cut here; "3" follows it right-aligned in 5, and each row ends in
    // CRLF.
    EXPECT_EQ(printer.text(), u"Müller       12\r\nEin sehr langer Name, der nicht passt    3\r\n"_s);
    const std::vector<TTextRun> runs = printer.textRuns(0);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].x + runs[1].width, 1000 + 2120 + 1060);   // right-aligned in its column
    EXPECT_LE(runs[2].width, 2120);                             // cut to its column
    EXPECT_TRUE(u"Ein sehr langer Name, der nicht passt"_s.startsWith(runs[2].text));
    // textBytes puts this fixed three-byte prefix before the text.
    EXPECT_EQ(printer.textBytes().left(3), QByteArray("\xEF\xBB\xBF"));
}

TEST(PagePrinter, PlaybackDrawsTextWithinItsMeasuredWidth)
{
    TPagePrinter printer;
    printer.headerFormat.clear();
    printer.footerFormat.clear();
    printer.beginDoc();
    printer.setFont(printFont(u"Arial"_s, 24));
    // drawText returns the width it measured in units, which playback must keep to.
    const int width = printer.drawText(1000, 1000, u"Wwwwwwwwwwwwwwwwwwww"_s);
    printer.endDoc();
    // Played back at 254 dpi (10 units per pixel): the ink ends within the
    // measured width and reaches at least 95 % of it.
    QImage image(2100, 2970, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(0.1, 0.1);
    printer.paintPage(0, painter);
    painter.end();
    int inkRight = -1;
    // Only rows 90 to 159 are scanned, a band starting just above the text's y of 1000 units
    // (pixel 100).
    for (int x = 0; x < image.width(); ++x)
        for (int y = 90; y < 160; ++y)
            if (qGray(image.pixel(x, y)) < 128)
                inkRight = qMax(inkRight, x);
    // One pixel of slack beyond the measured end.
    EXPECT_LE(inkRight, (1000 + width) / 10 + 1);
    // Integer arithmetic: 95 % of the width, added to x 1000, then in pixels.
    EXPECT_GE(inkRight, (1000 + width * 95 / 100) / 10);
}

TEST(PagePrinter, PrintsTheChosenPagesOrRefusesAnEmptyJob)
{
    QTemporaryDir dir;
    // from and to are 1-based page numbers, where 0 means no limit and a to beyond the last page
    // is clamped. A range holding no page is refused with the German message.
    struct Case
    {
        const char *name;
        int pages, from, to;
        QString expected;   // "Pages:" of pdfinfo, or the error
    } const cases[] = {
        {"all", 3, 0, 0, u"3"_s},
        {"from 2", 3, 2, 0, u"2"_s},
        {"2 to 2", 3, 2, 2, u"1"_s},
        {"to beyond the end", 3, 0, 9, u"3"_s},
        {"nothing", 0, 0, 0, u"Es gibt nichts zu drucken."_s},
        {"from beyond the end", 3, 4, 0, u"Es gibt nichts zu drucken."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPagePrinter printer;
        printer.fromPage = c.from;
        printer.toPage = c.to;
        // Zero pages means beginDoc is never called, leaving the printer with nothing recorded.
        if (c.pages > 0) {
            printer.beginDoc();
            for (int n = 1; n < c.pages; ++n)
                printer.newPage();
            printer.endDoc();
        }
        const QString path = dir.filePath(QString::fromLatin1(c.name) + u".pdf"_s);
        const TResult<void> written = printer.writePdf(path);
        if (!written) {
            EXPECT_EQ(written.error(), c.expected);
            // A refused job must leave no file behind.
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        QProcess info;
        info.start(u"pdfinfo"_s, {path});
        // Needs the pdfinfo tool on the path.
        ASSERT_TRUE(info.waitForFinished());
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        const qsizetype at = text.indexOf(u"Pages:"_s);
        ASSERT_GE(at, 0);
        // Skipping the six characters of "Pages:" leaves the count up to the end of that line.
        EXPECT_EQ(text.mid(at + 6).section(u'\n', 0, 0).trimmed(), c.expected);
    }
}

} // namespace
