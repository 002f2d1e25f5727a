/*
 * Tests the person card report, its photo cell arithmetic and the blank card against a recording
 * page printer. Persons, marriages, children and media are inserted through fixture helpers, and
 * the report runs with a chosen attribute list. The checks read text runs through allRuns and
 * drawing ops through opsOf, both across all pages in drawing order. Geometry is in hundredths of
 * a millimetre, as the 190 mm width of 19000 and the 5 mm gaps of 500 show. The blank card's first
 * page is compared against a golden display-list file.
 */
#include "ReportTestSupport.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestFamily.h"
#include "reports/DruckKarteiblatt.h"
#include "store/Person.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

class KarteiblattTest : public ReportDbTest
{
protected:
    // Each child is a male Keller whose given name, parents and birth date vary per call.
    int insertChild(const QString &vorname, int vater, int mutter, const GenDate &geburt)
    {
        return insertTestPerson(vorname, u"Keller"_s, 0, vater, mutter, geburt);
    }
    void insertMedia(int person, const QString &title, const QString &file)
    {
        // The media record takes the person's Id as its own, along with the title and the file
        // path.
        TMedia m;
        m.Id = person;
        m.Title = title;
        m.File = file;
        m.insertMedia();
    }
    // A picture of `size` in the test directory.
    QString picture(const QString &name, QSize size)
    {
        // QImage picks the format from the file suffix when saving. A failed save is recorded as a
        // test failure, but the path is still returned.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    TDruckPerson2 cards(const QList<int> &ids, const QStringList &attributes)
    {
        // Every card report gets a fixed date text, which allRuns then filters out as the footer.
        TDruckPerson2 r;
        r.persons = ids;
        r.options.Attribute = attributes;
        r.dateText = u"24.12.2026"_s;
        return r;
    }
};

// Every text run of the document in drawing order, headers and footers left
// out.
QStringList allRuns(const TPagePrinter &printer, const QString &title)
{
    // Runs equal to the date text or starting with the title are dropped. This also removes any
    // body run that happens to begin with the title.
    QStringList runs;
    for (int page = 0; page < printer.pageCount(); ++page) {
        for (const TTextRun &run : printer.textRuns(page)) {
            if (run.text != u"24.12.2026"_s && !run.text.startsWith(title))
                runs << run.text;
        }
    }
    return runs;
}

std::vector<TPageOp> opsOf(const TPagePrinter &printer, TPageOp::Kind kind)
{
    // Collects the ops of one kind page by page in drawing order, so the indexes follow the order
    // in which the report drew them.
    std::vector<TPageOp> ops;
    for (int page = 0; page < printer.pageCount(); ++page) {
        for (const TPageOp &op : printer.page(page)) {
            if (op.kind == kind)
                ops.push_back(op);
        }
    }
    return ops;
}

TEST_F(KarteiblattTest, MarriagesListTheirOwnChildrenNumberedAmongAll)
{
    const int man = insertTestPerson(u"Johann"_s, u"Keller"_s, 0);
    const int first = insertTestPerson(u"Anna"_s, u"Brunner"_s, 1);
    const int second = insertTestPerson(u"Verena"_s, u"Hotz"_s, 1);
    insertTestMarriage(man, first, u"1799.00.00"_s);
    insertTestMarriage(man, second, u"1804.00.00"_s);
    const int c1 = insertChild(u"Erster"_s, man, first, u"1800.01.01"_s);
    const int c2 = insertChild(u"Ohnemutter"_s, man, 0, u"1803.00.00"_s);
    const int c3 = insertChild(u"Dritter"_s, man, second, u"1805.00.00"_s);
    const int c4 = insertChild(u"Vierter"_s, man, first, u"1807.00.00"_s);

    // Children are numbered by birth among all children: Erster (1800) is 1, Ohnemutter (1803) 2,
    // Dritter (1805) 3, Vierter (1807) 4. Under the first marriage come 1 and 4, under the second
    // 3, and the motherless child 2 follows in a section of its own. Without the marriage
    // attribute, all four stand in one list in number order.
    struct Case
    {
        const char *name;
        QStringList attributes;
        QStringList expected;   // the runs of the family sections that matter
    } const cases[] = {
        {"marriages and children",
         {u"25"_s, u"28"_s},
         {u"Ehen/Partnerschaften: "_s, u"1:"_s, u"Kinder: "_s, u"1) "_s, u"Erster (01.01.1800-) [%1]"_s.arg(c1),
          u"4) "_s, u"Vierter (1807-) [%1]"_s.arg(c4), u"2:"_s, u"Kinder: "_s, u"3) "_s,
          u"Dritter (1805-) [%1]"_s.arg(c3), u"Kinder: "_s, u"2)"_s, u"Ohnemutter (1803-) [%1]"_s.arg(c2)}},
        {"children without marriages",
         {u"28"_s},
         {u"Kinder: "_s, u"1)"_s, u"Erster (01.01.1800-) [%1]"_s.arg(c1), u"2)"_s,
          u"Ohnemutter (1803-) [%1]"_s.arg(c2), u"3)"_s, u"Dritter (1805-) [%1]"_s.arg(c3), u"4)"_s,
          u"Vierter (1807-) [%1]"_s.arg(c4)}},
    };
    // Keeps only family-section runs: the heading, marriage numbers like "1:", the children
    // heading, child numbers with or without a trailing space, and one word followed by dates in
    // parentheses and a bracketed Id.
    const QRegularExpression family(u"^(Ehen/Partnerschaften: |\\d+:|Kinder: |\\d+\\)( )?|\\w+ \\(.*\\) \\[\\d+\\])$"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDruckPerson2 report = cards({man}, c.attributes);
        TPagePrinter printer;
        ASSERT_EQ(report.runJob(printer, false), TJobEnd::Done);
        QStringList runs = allRuns(printer, u"Karteiblatt"_s);
        runs.removeIf([&](const QString &run) { return !family.match(run).hasMatch(); });
        // The spouses' lines are identTexts with surnames; only given names
        // with dates and Id are children.
        runs.removeIf([](const QString &run) { return run.contains(u"Brunner"_s) || run.contains(u"Hotz"_s); });
        EXPECT_EQ(runs, c.expected);
    }
}

TEST_F(KarteiblattTest, TitleShowsYearsAndLeavesTheSettingAsItWas)
{
    const int id = insertTestPerson(u"Hans"_s, u"Keller"_s, 0, 0, 0, u"1850.03.05"_s);
    std::unique_ptr<TPersonDetail> person = m_db->getPersonDetail(id);
    TDruckPerson2 report;
    EXPECT_FALSE(storeSettings().DatumJahr);
    // reportTitle shows only the birth year while DatumJahr reads false before and after the call.
    // Outside the call, nameWithLifeDates still gives day and month.
    EXPECT_EQ(report.reportTitle(person.get()), u"Karteiblatt Hans Keller (1850-) [%1]"_s.arg(id));
    EXPECT_FALSE(storeSettings().DatumJahr);
    EXPECT_EQ(person->nameWithLifeDates(), u"Hans Keller (05.03.1850-)"_s);
    // Restored on the way out of a failure too.
    try {
        // TDatumJahrOn turns DatumJahr on for its lifetime. The throw leaves its scope through
        // stack unwinding, and the setting must be false again after the catch.
        const TDatumJahrOn years;
        EXPECT_TRUE(storeSettings().DatumJahr);
        throw EReportError(u"x"_s);
    } catch (const EReportError &) {
    }
    EXPECT_FALSE(storeSettings().DatumJahr);
}

TEST_F(KarteiblattTest, PhotoCellFollowsColumnsAndRatio)
{
    // A4 with 10 mm side margins: 190 mm wide; 257 mm high; 9 pt lines.
    struct Case
    {
        const char *name;
        int columns, ratio;
        QSize cell;
    } const cases[] = {
        {"one column", 1, 100, {18000, 18000}},
        {"no columns count as one", 0, 100, {18000, 18000}},
        {"negative columns count as one", -3, 100, {18000, 18000}},
        {"three columns, 150", 3, 150, {5666, 8499}},
        {"ratio 1 is square", 2, 1, {8750, 8750}},
        {"flat cells", 4, 50, {4125, 2062}},
        {"huge ratio capped at the page", 1, 100000, {18000, 25700 - 3 * 413 - 400}},
    };
    // For ratios 100, 150 and 50, the width is 19000 minus 1000, minus 500 per gap, divided by the
    // column count. The height is width × ratio / 100, rounded down. Three columns give 17000 / 3
    // = 5666 and 8499; four give 16500 / 4 = 4125 and 2062. The cap is 25700 − 3 × 413 − 400 =
    // 24061.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TAttrPrinterKartei card;
        card.photoColumns = c.columns;
        card.photoRatio = c.ratio;
        EXPECT_EQ(card.photoCell(19000, 25700, 413), c.cell);
    }
}

TEST_F(KarteiblattTest, PhotosFillRowsAndAMissingPictureLeavesItsCaption)
{
    TScriptedUserInterface ui;
    const int id = insertTestPerson(u"Hans"_s, u"Keller"_s, 0);
    const QString missing = m_dir.filePath(u"fehlt.jpg"_s);
    // Landscape, portrait and square pictures, a missing file in third place, and a PDF that gets
    // no picture.
    insertMedia(id, u"Bild 1"_s, picture(u"b1.jpg"_s, {300, 200}));
    insertMedia(id, u"Bild 2"_s, picture(u"b2.bmp"_s, {200, 300}));
    insertMedia(id, u"Bild 3"_s, missing);
    insertMedia(id, u"Bild 4"_s, picture(u"b4.JPG"_s, {100, 100}));
    insertMedia(id, u"Bild 5"_s, picture(u"b5.jpg"_s, {300, 200}));
    insertMedia(id, u"Brief"_s, m_dir.filePath(u"brief.pdf"_s));
    TDruckPerson2 report = cards({id}, {u"23"_s, u"105"_s});
    // The cell arithmetic below assumes three columns of square cells.
    report.options.ints[0] = 3;
    report.options.ints[1] = 100;
    TPagePrinter printer;
    ASSERT_EQ(report.runJob(printer, false), TJobEnd::Done);
    EXPECT_TRUE(ui.status.contains(u"Bild \"%1\" kann nicht geladen werden."_s.arg(missing)));

    const std::vector<TPageOp> images = opsOf(printer, TPageOp::Image);
    // Only the four loadable pictures produce image ops, yet all five captions appear. If "Brief"
    // is printed, a "Datei:" run must appear too.
    ASSERT_EQ(images.size(), 4u);
    const QStringList runs = allRuns(printer, u"Karteiblatt"_s);
    for (const QString &caption : {u"Bild 1"_s, u"Bild 2"_s, u"Bild 3"_s, u"Bild 4"_s, u"Bild 5"_s})
        EXPECT_TRUE(runs.contains(caption)) << caption.toStdString();
    EXPECT_TRUE(runs.contains(u"Angaben zu Multimediadateien:"_s));
    EXPECT_FALSE(runs.contains(u"Brief"_s) && !runs.contains(u"Datei:"_s));
    // Two rows: pictures 1, 2 (and the empty cell of 3) on one line, 4 and
    // 5 one line height + cell + 5 mm lower. Pictures sit at the bottom of
    // their cells, 1 mm above it.
    const int cell = (19000 - 1000 - 2 * 500) / 3;
    // 318 × 1.3 rounds to 413, the line height also used in the photo cell cases. With a cell of
    // 5666, a row step is 413 + 5666 + 500 = 6579.
    const int rowStep = qRound(318 * 1.3) + cell + 500;
    EXPECT_EQ(images[0].y2, images[1].y2);
    EXPECT_EQ(images[2].y2, images[3].y2);
    EXPECT_EQ(images[2].y2 - images[0].y2, rowStep);
    // Columns 5 mm apart: picture 4 in the first column, 5 in the second.
    EXPECT_EQ((images[2].x1 + images[2].x2) / 2 - 1000, cell / 2);
    EXPECT_EQ((images[3].x1 + images[3].x2) / 2 - 1000, cell + 500 + cell / 2);
}

TEST_F(KarteiblattTest, TallCellsDrawALandscapePictureFullWidthAtTheBottom)
{
    const int id = insertTestPerson(u"Hans"_s, u"Keller"_s, 0);
    insertMedia(id, u"Quer"_s, picture(u"quer.jpg"_s, {400, 200}));
    TDruckPerson2 report = cards({id}, {u"23"_s});
    report.options.ints[0] = 2;
    report.options.ints[1] = 150;
    TPagePrinter printer;
    ASSERT_EQ(report.runJob(printer, false), TJobEnd::Done);
    const std::vector<TPageOp> images = opsOf(printer, TPageOp::Image);
    ASSERT_EQ(images.size(), 1u);
    // Two columns at ratio 150 give a cell 8750 wide and 13125 high. The 400 × 200 picture is
    // inset 100 on each side, so it is 8550 wide and 4275 high.
    const int cellWidth = (19000 - 1000 - 500) / 2;
    const int cellHeight = int(cellWidth * 1.5);
    const TPageOp &image = images[0];
    EXPECT_EQ(image.x1, 1000 + 100);
    EXPECT_EQ(image.x2 - image.x1, cellWidth - 200);
    EXPECT_EQ(image.y2 - image.y1, (cellWidth - 200) / 2);
    // The caption stands right under the cell; the picture ends 1 mm above.
    int captionY = -1;
    for (int page = 0; page < printer.pageCount(); ++page) {
        for (const TTextRun &run : printer.textRuns(page)) {
            if (run.text == u"Quer"_s)
                captionY = run.y;
        }
    }
    EXPECT_EQ(image.y2, captionY - 100);
    // The top of the picture lies more than half a cell height below the cell top, so a flat
    // picture rests in the lower half of the tall cell.
    EXPECT_GT(image.y1 - (captionY - cellHeight), cellHeight / 2);
    // The frame 1 mm around the picture.
    const std::vector<TPageOp> rects = opsOf(printer, TPageOp::Rect);
    ASSERT_FALSE(rects.empty());
    // The frame is the last Rect drawn and reaches 100 beyond the picture on the left and at the
    // bottom.
    EXPECT_EQ(rects.back().x1, image.x1 - 100);
    EXPECT_EQ(rects.back().y2, image.y2 + 100);
}

// The display list of a page as text lines, for golden files.
QString dumpPage(const TPagePrinter &printer, int page)
{
    QString out;
    // The names are indexed by op.kind, so their order must follow the TPageOp kinds. Text is
    // appended in quotes only when it is not empty.
    const char *names[] = {"Text", "Line", "Rect", "RoundRect", "Arc", "Image", "Pen", "Brush", "Font", "Clip", "NoClip"};
    for (const TPageOp &op : printer.page(page)) {
        out += QString::fromLatin1(names[op.kind]) + u' ' + QString::number(op.x1) + u' ' + QString::number(op.y1) + u' '
            + QString::number(op.x2) + u' ' + QString::number(op.y2);
        if (!op.text.isEmpty())
            out += u" \""_s + op.text + u'"';
        out += u'\n';
    }
    return out;
}

TEST_F(KarteiblattTest, BlankCardMatchesItsGoldenDisplayList)
{
    TDruckKarteiLeer blank;
    blank.factTitles = {u"Konfession"_s, u"Militärdienst"_s};
    // The default person attribute list and two fact titles must fit on one page. The label counts
    // are checked before the display-list comparison.
    blank.options.Attribute = defaultDruckAttributes(TDruckListKind::Person);
    blank.dateText = u"24.12.2026"_s;
    TPagePrinter printer;
    ASSERT_EQ(blank.runJob(printer, false), TJobEnd::Done);
    ASSERT_EQ(printer.pageCount(), 1);
    const QStringList runs = allRuns(printer, u"Karteiblatt:"_s);
    EXPECT_EQ(runs.count(u"Heirat:"_s), 3);
    EXPECT_EQ(runs.count(u"Scheidung:"_s), 3);
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(runs.count(u"%1)"_s.arg(k)), 1) << k;
    EXPECT_EQ(runs.count(u": "_s), 3);
    EXPECT_EQ(runs.count(u"Titel: "_s), 3);
    EXPECT_TRUE(runs.contains(u"Militärdienst: "_s));
    // 16 field boxes, 2 facts, 2 parents, 3 × 3 marriage, 10 children,
    // 3 × 2 relations, 3 × 2 media; drawn with a dotted pen.
    EXPECT_EQ(opsOf(printer, TPageOp::Rect).size(), 51u);
    const std::vector<TPageOp> pens = opsOf(printer, TPageOp::Pen);
    // Pen ops carry the pen style in y1, so one Qt::DotLine there shows that the dotted pen was
    // set.
    EXPECT_TRUE(std::any_of(pens.begin(), pens.end(), [](const TPageOp &op) { return op.y1 == Qt::DotLine; }));
    // The footer: the date and no page number.
    EXPECT_FALSE(printer.textRuns(0).back().text.contains(u"Seite"_s));

    const QString actual = dumpPage(printer, 0);
    const QString golden = QString::fromUtf8(REPORT_TEST_DATA) + u"/blank_card.txt"_s;
    // With KINLORE_UPDATE_GOLDEN set, the golden file is rewritten from this run before reading,
    // so the comparison then always matches.
    if (qEnvironmentVariableIsSet("KINLORE_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual.toUtf8());
    }
    QFile in(golden);
    // Without the golden file the test stops here. Generating the file once requires the variable.
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "run once with KINLORE_UPDATE_GOLDEN=1";
    EXPECT_EQ(actual, QString::fromUtf8(in.readAll()));
}

} // namespace
