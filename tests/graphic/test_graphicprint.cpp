// Printing a graphic across pages: the tiles, the page range, the crop
// marks of the recorded pages, the question above 500 pages and margins
// that leave no room.
#include "GraphicFixture.h"
#include "graphic/GraphicPrint.h"
#include "reports/PagePrinter.h"

#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A4 with 10 mm margins all round: 19000 x 27700 units, so at 100 % a tile
// of 760 x 1108 drawing units.
const QSize kPrintable(19000, 27700);

std::unique_ptr<TGraphicDoc> smallGraphic(int width, int height)
{
    TMemoryFamily family;
    family.add({1, u"Johann"_s, 0});
    family.add({2, u"Anna"_s, 1, 1});
    auto doc = std::make_unique<TGraphicDoc>();
    doc->loadOptions(plainSettings(0));
    doc->buildFromPerson(family, 1);
    doc->layout();
    doc->setDrawingSize(width, height);
    return doc;
}

std::set<std::pair<int, int>> lineStarts(const std::vector<TPageOp> &ops, int length)
{
    std::set<std::pair<int, int>> starts;
    for (const TPageOp &op : ops) {
        if (op.kind == TPageOp::Line && std::abs(op.x2 - op.x1) + std::abs(op.y2 - op.y1) == length)
            starts.insert({op.x1, op.y1});
    }
    return starts;
}

} // namespace

TEST(GraphicPrint, TilesAndPageRange)
{
    struct Case {
        const char *name;
        QSize drawing;
        QSize printable;
        int zoom, from, to;
        int tileWidth, columns, rows, first, last;
    };
    const Case cases[] = {
        {"1.5 pages wide", {1140, 1000}, kPrintable, 100, 0, 0, 760, 2, 1, 1, 2},
        {"exactly one page", {760, 1108}, kPrintable, 100, 0, 0, 760, 1, 1, 1, 1},
        {"one unit more", {761, 1109}, kPrintable, 100, 0, 0, 760, 2, 2, 1, 4},
        {"at 200 % a tile is half as large", {1140, 1000}, kPrintable, 200, 0, 0, 380, 3, 2, 1, 6},
        {"an empty drawing is one page", {0, 0}, kPrintable, 100, 0, 0, 760, 1, 1, 1, 1},
        {"range inside", {3000, 3000}, kPrintable, 100, 2, 5, 760, 4, 3, 2, 5},
        {"cleared from: the first page", {3000, 3000}, kPrintable, 100, 0, 5, 760, 4, 3, 1, 5},
        {"cleared to: the last page", {3000, 3000}, kPrintable, 100, 3, 0, 760, 4, 3, 3, 12},
        {"to beyond the end: the last page", {3000, 3000}, kPrintable, 100, 3, 99, 760, 4, 3, 3, 12},
        {"from beyond the end: the last page", {3000, 3000}, kPrintable, 100, 40, 0, 760, 4, 3, 12, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = tileGraphic(c.drawing, c.printable, c.zoom, c.from, c.to);
        ASSERT_TRUE(t) << t.error().toStdString();
        EXPECT_EQ(t->tileWidth, c.tileWidth);
        EXPECT_EQ(t->columns, c.columns);
        EXPECT_EQ(t->rows, c.rows);
        EXPECT_EQ(t->firstPage, c.first);
        EXPECT_EQ(t->lastPage, c.last);
    }
    // Pages run row by row, each row from the left.
    const auto t = tileGraphic({1140, 2000}, kPrintable, 100, 0, 0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->tile(1), QRect(0, 0, 760, 1108));
    EXPECT_EQ(t->tile(2), QRect(760, 0, 760, 1108));
    EXPECT_EQ(t->tile(3), QRect(0, 1108, 760, 1108));

    for (const QSize printable : {QSize(0, 27700), QSize(-500, 27700), QSize(19000, 10)}) {
        const auto none = tileGraphic({1140, 1000}, printable, 100, 0, 0);
        ASSERT_FALSE(none);
        EXPECT_EQ(none.error(), u"Die Seitenränder lassen keinen Platz für die Ahnengrafik."_s);
    }
}

TEST(GraphicPrint, RecordsOnlyThePagesInRangeWithCropMarks)
{
    TScriptedUserInterface ui;
    const auto doc = smallGraphic(1140, 2500);   // 2 columns, 3 rows
    TPagePrinter printer;
    printer.setMargins(10, 10, 10, 10);
    const auto printed = printGraphicTiles(*doc, printer, 100, 2, 4);
    ASSERT_TRUE(printed) << printed.error().toStdString();
    EXPECT_TRUE(*printed);
    ASSERT_EQ(printer.pageCount(), 3);
    EXPECT_TRUE(ui.questions.isEmpty());
    // Each page: marks of 5 drawing units (125 page units) at the four
    // corners of the printable area, which the tile fills.
    const QRect area = printer.printableRect();
    const int r = area.left() + 760 * 25, b = area.top() + 1108 * 25;
    const std::set<std::pair<int, int>> corners = {{area.left(), area.top()}, {r, area.top()}, {area.left(), b}, {r, b}};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const std::set<std::pair<int, int>> starts = lineStarts(printer.page(page), 125);
        for (const auto &corner : corners)
            EXPECT_TRUE(starts.count(corner)) << corner.first << "," << corner.second;
    }
    // The boxes of the first tile are on the first page only: page 2 of
    // the range (drawing page 2) shows the right half, where none lie.
    bool textOnFirst = false;
    for (const TPageOp &op : printer.page(0))
        textOnFirst = textOnFirst || op.kind == TPageOp::Text;
    EXPECT_FALSE(textOnFirst);
}

TEST(GraphicPrint, AsksAboveFiveHundredPagesAndRefusesMarginsWithoutRoom)
{
    TScriptedUserInterface ui;
    ui.answers = {TAnswer::Cancel};
    const auto huge = smallGraphic(100000, 100000);
    TPagePrinter printer;
    printer.setMargins(10, 10, 10, 10);
    const auto cancelled = printGraphicTiles(*huge, printer, 100, 0, 0);
    ASSERT_TRUE(cancelled);
    EXPECT_FALSE(*cancelled);
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_EQ(ui.questions.front(), u"Die Ahnengrafik ergibt 12012 Seiten. Trotzdem fortfahren?"_s);
    EXPECT_FALSE(printer.inDoc());
    EXPECT_EQ(printer.pageCount(), 0);

    // A range of three pages of the same drawing needs no question.
    ASSERT_TRUE(printGraphicTiles(*huge, printer, 100, 7, 9));
    EXPECT_EQ(printer.pageCount(), 3);
    EXPECT_EQ(ui.questions.size(), 1);

    TPagePrinter narrow;
    narrow.setMargins(110, 10, 110, 10);
    const auto none = printGraphicTiles(*huge, narrow, 100, 0, 0);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), u"Die Seitenränder lassen keinen Platz für die Ahnengrafik."_s);
}
