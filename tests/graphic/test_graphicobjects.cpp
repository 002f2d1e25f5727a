// Hand edits behind the graphic's object dialogs: person box lines and
// picture fit, free text and picture objects, the background picture.
#include "GraphicFixture.h"
#include "graphic/GraphicFile.h"
#include "graphic/GraphicObjects.h"

#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// Writes a solid-colour picture of the given size under the temporary directory, in the format
// QImage::save picks from the extension. It returns the path, or an empty string when saving
// fails, which TOneBox then treats as a box without a photo.
QString savedPicture(const QTemporaryDir &dir, const QString &name, int w, int h, QColor color = Qt::red)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    return image.save(path) ? path : QString();
}

// Creates a file with a picture extension whose contents are plain text, so the file exists but
// cannot be decoded as an image.
QString brokenPicture(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(u"kaputt.jpg"_s);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("kein Bild");
    return path;
}

// The status message expected from the user interface when a picture file is undecodable and also
// when it is missing.
QString unreadable(const QString &path)
{
    return u"Bild \""_s + path + u"\" kann nicht geladen werden."_s;
}

// One box, Hans (1), with the 10 x 4 photo when `photo` is given: at
// FotoHoehe 80 its picture area is 199 x 80 and the box 219 wide
// (padding 10 on each side).
struct TOneBox
{
    // The text metrics are set before loading the options and building, so the layout measures the
    // box with them. The return value of buildFromPerson is not checked here.
    explicit TOneBox(const QString &photo, bool foto = true, const QString &media = QString())
    {
        family.add({1, u"Hans"_s, 0});
        if (!photo.isEmpty())
            family.setPicture(1, photo);
        TGraphicSettings s = plainSettings(0);
        s.options.Foto = foto;
        s.options.FotoHoehe = 80;
        s.mediaDirectory = media;
        doc.setTextMetrics(&metrics);
        doc.loadOptions(s);
        doc.buildFromPerson(family, 1);
        doc.layout();
    }
    // The only element is Hans's box.
    TGraphicElement &box() { return *doc.elements().front(); }

    // Declared before doc, so the metrics whose address doc receives outlive it.
    TFixedMetrics metrics{20, 10};
    TMemoryFamily family;
    TGraphicDoc doc;
};

// Box lines 1.. from a list; the rest empty.
std::array<QString, 10> boxLines(const QStringList &list)
{
    std::array<QString, 10> lines;
    for (qsizetype i = 0; i < list.size() && i < 10; ++i)
        lines[size_t(i)] = list[i];
    return lines;
}

} // namespace

TEST(GraphicBoxEdit, MemoLinesFillTheBoxLinesInOrder)
{
    struct Case {
        const char *name;
        QString partnership, person;
        QStringList lines;
    };
    const Case cases[] = {
        {"fewer lines clear the rest", u"oo 1900"_s, u"Hans\nMüller"_s,
         {u"oo 1900"_s, {}, u"Hans"_s, u"Müller"_s}},
        {"extra lines are ignored", u"a\nb\nc"_s, u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10"_s,
         {u"a"_s, u"b"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s}},
        {"inner empty lines keep their place", u"\nb"_s, u"Hans\n\n* 1900"_s,
         {{}, u"b"_s, u"Hans"_s, {}, u"* 1900"_s}},
        {"CR LF is one break", u"a\r\nb"_s, u"x\r\ny\r\n"_s, {u"a"_s, u"b"_s, u"x"_s, u"y"_s}},
        {"empty memos clear everything", {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGraphicElement box;
        // Prefilling every line with "alt" shows that lines the memos do not reach are cleared,
        // not merely left at their default.
        box.lines.fill(u"alt"_s);
        setBoxLines(box, 0, kPartnershipLines, c.partnership);
        setBoxLines(box, kPartnershipLines, kPersonLines, c.person);
        // All ten lines are compared, so a stale "alt" anywhere fails the case.
        const std::array<QString, 10> expected = boxLines(c.lines);
        for (size_t i = 0; i < box.lines.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(box.lines[i], expected[i]);
        }
    }
}

TEST(GraphicBoxEdit, MemoTextLeavesOutTrailingEmptyLinesOnly)
{
    TGraphicElement box;
    box.lines = boxLines({u"oo 1900"_s, {}, u"Hans"_s, {}, u"* 1870"_s});
    // Text is joined with "\n". Trailing empty lines are dropped but inner ones kept, so lines
    // "Hans", "", "* 1870" followed by empties give "Hans\n\n* 1870".
    EXPECT_EQ(boxLinesText(box, 0, kPartnershipLines), u"oo 1900"_s);
    EXPECT_EQ(boxLinesText(box, kPartnershipLines, kPersonLines), u"Hans\n\n* 1870"_s);
    box.lines.fill(QString());
    // All-empty lines give an empty string, not a run of line breaks.
    EXPECT_EQ(boxLinesText(box, kPartnershipLines, kPersonLines), QString());

    // What the dialog shows comes back unchanged.
    TGraphicElement again;
    // A leading empty partnership line and inner empty person lines must survive the round trip
    // from lines to text and back.
    box.lines = boxLines({{}, u"o|o 1920"_s, u"A"_s, {}, {}, u"F"_s, {}, {}, {}, u"J"_s});
    setBoxLines(again, 0, kPartnershipLines, boxLinesText(box, 0, kPartnershipLines));
    setBoxLines(again, kPartnershipLines, kPersonLines, boxLinesText(box, kPartnershipLines, kPersonLines));
    EXPECT_EQ(again.lines, box.lines);
}

// If the area's width-to-height ratio is below the picture's, the picture takes the box width less
// both paddings. With box 100 and picture 10 x 4 that is 80 wide and 80 * 4 / 10 = 32 high. An
// equal ratio takes the same path: 219 - 20 = 199 wide and 199 * 0.4 = 79.6 truncated to 79 high.
// Without an area or its width the height is FotoHoehe, so 80 * 3 / 4 = 60 and 80 * 4 / 3 =
// 106.67, which gives 106.
TEST(GraphicBoxEdit, PictureFitsByTheRatioOfTheCurrentArea)
{
    struct Case {
        const char *name;
        int boxWidth, areaWidth, areaHeight;
        QSize natural;
        QSize fit;
    };
    // Box padding 10 each side, FotoHoehe 80.
    const Case cases[] = {
        {"taller area: box width less paddings", 100, 40, 80, {10, 4}, {80, 32}},
        {"equal ratio counts as at least r", 219, 200, 80, {10, 4}, {199, 79}},
        {"flatter area: FotoHoehe, width truncated extended", 320, 300, 80, {10, 4}, {199, 80}},
        {"no area yet: FotoHoehe", 100, 0, 0, {3, 4}, {60, 80}},
        {"area without width: FotoHoehe", 100, 0, 50, {4, 3}, {106, 80}},
        {"box narrower than its paddings", 15, 10, 80, {10, 4}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGraphicElement box;
        box.width = c.boxWidth;
        box.pictureWidth = c.areaWidth;
        box.pictureHeight = c.areaHeight;
        EXPECT_EQ(fittedBoxPicture(box, 10, 80, c.natural), c.fit);
    }
    TGraphicElement box;
    box.width = 100;
    // FotoHoehe INT_MAX times a 1000000:1 ratio cannot fit an int, so an EIntOverflow is expected
    // instead of a wrapped size.
    EXPECT_THROW(fittedBoxPicture(box, 10, INT_MAX, QSize(1000000, 1)), EIntOverflow);
}

// applyBoxEdit reports whether the picture could be taken. It is true also for a cleared name and
// when pictures are not shown.
TEST(GraphicBoxEdit, SaveTakesLinesAndRefitsANewPictureWithoutMeasuring)
{
    QTemporaryDir dir;
    const QString wide = savedPicture(dir, u"breit.png"_s, 10, 4);
    const QString tall = savedPicture(dir, u"hoch.png"_s, 4, 10);
    const QString flat = savedPicture(dir, u"flach.png"_s, 20, 4);
    const QString broken = brokenPicture(dir);
    struct Case {
        const char *name;
        bool foto;
        QString file;          // as typed into "Bilddatei:"
        bool loaded;
        QString pictureFile;   // afterwards
        QSize area;            // pictureWidth x pictureHeight afterwards
        QStringList status;
    };
    // The wide photo is not re-read, so it keeps the layout's 199 x 80. A new tall 4 x 10 picture
    // gets height 80 and width 32. The flat 20 x 4 picture gets width 199 and height 39.8, which
    // gives 39. A relative name resolves against the media directory to the tall file's full path.
    const Case cases[] = {
        {"unchanged file is not read again", true, wide, true, wide, {199, 80}, {}},
        {"taller picture: FotoHoehe", true, tall, true, tall, {32, 80}, {}},
        {"flatter picture: box width", true, flat, true, flat, {199, 39}, {}},
        {"relative name: media directory", true, u"hoch.png"_s, true, tall, {32, 80}, {}},
        {"unreadable: name kept, area kept", true, broken, false, broken, {199, 80}, {unreadable(broken)}},
        {"missing: name kept", true, dir.filePath(u"fehlt.png"_s), false, dir.filePath(u"fehlt.png"_s),
         {199, 80}, {unreadable(dir.filePath(u"fehlt.png"_s))}},
        {"cleared: no picture area", true, {}, true, {}, {0, 0}, {}},
        {"pictures not shown: taken, not read", false, broken, true, broken, {0, 0}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh box showing the wide photo, with the temporary directory
        // as media directory.
        TOneBox one(wide, c.foto, dir.path());
        TGraphicElement &box = one.box();
        const TRect64 bounds = box.getBounds();
        TScriptedUserInterface ui;
        EXPECT_EQ(applyBoxEdit(one.doc, box, u"oo 1900"_s, u"Hans\nMüller\nextra"_s, c.file), c.loaded);
        EXPECT_EQ(box.lines[0], u"oo 1900"_s);
        EXPECT_EQ(box.lines[2], u"Hans"_s);
        EXPECT_EQ(box.lines[4], u"extra"_s);
        EXPECT_EQ(box.pictureFile, c.pictureFile);
        EXPECT_EQ(QSize(box.pictureWidth, box.pictureHeight), c.area);
        // The picture area is refitted, but the box is not re-measured, so its bounds stay as laid
        // out.
        EXPECT_EQ(box.getBounds(), bounds);
        EXPECT_EQ(ui.status, c.status);
    }
}

// The kept name of an unreadable picture survives a save and a load.
TEST(GraphicBoxEdit, UnreadablePictureNameIsWrittenBack)
{
    QTemporaryDir dir;
    const QString broken = brokenPicture(dir);
    TOneBox one(savedPicture(dir, u"breit.png"_s, 10, 4));
    TScriptedUserInterface ui;
    // The edit reports failure but still stores the broken name.
    EXPECT_FALSE(applyBoxEdit(one.doc, one.box(), {}, u"Hans"_s, broken));
    TGraphicDoc loaded;
    // Saving to bytes and reading back with the same settings carries the picture name through the
    // file format.
    ASSERT_TRUE(readGraphicFile(loaded, graphicFileBytes(one.doc), u"x.klg"_s, one.doc.settings()));
    EXPECT_EQ(loaded.elements().front()->pictureFile, broken);
}

TEST(GraphicFreeObjects, PercentAndScale)
{
    // Scales are multiplied by 100 and rounded half up: 0.125 gives 12.5, which becomes 13. The
    // result is clamped to 1..9999, and NaN falls back to 100.
    struct Case { const char *name; double scale; int percent; };
    const Case cases[] = {
        {"100 %", 1.0, 100}, {"rounded", 0.333, 33}, {"half up", 0.125, 13}, {"never below 1", 0.0, 1},
        {"never above 9999", 250.0, 9999}, {"not a number", std::nan(""), 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(percentOfScale(c.scale), c.percent);
    }
    // Percentages are clamped to 1..9999 before dividing by 100: 0 gives 0.01 and 100000 gives
    // 99.99.
    EXPECT_EQ(scaleOfPercent(250), 2.5);
    EXPECT_EQ(scaleOfPercent(0), 0.01);
    EXPECT_EQ(scaleOfPercent(100000), 99.99);
}

TEST(GraphicFreeObjects, TextObjectIsPlacedAndMeasured)
{
    const TFixedMetrics metrics(20, 10);
    TGraphicDoc doc;
    doc.setTextMetrics(&metrics);
    const QFont font(u"Arial"_s, 12);
    // Empty text adds nothing and returns nullptr.
    EXPECT_EQ(addTextObject(doc, QString(), font, QPoint(5, 5)), nullptr);
    EXPECT_TRUE(doc.freeObjects().empty());

    TUserObjectText *o = addTextObject(doc, u"Stammbaum"_s, font, QPoint(-30, 70));
    ASSERT_TRUE(o);
    ASSERT_EQ(doc.freeObjects().size(), 1u);
    // The size comes from the fixed metrics, not the font size: nine characters at 10 make 90
    // wide, and the text height is 20. A negative position is kept.
    EXPECT_EQ(o->getBounds(), TRect64::fromSize(-30, 70, 90, 20));
    EXPECT_EQ(o->font.family(), u"Arial"_s);
    EXPECT_EQ(doc.hitTest(-30, 70), o);

    QFont bold(u"Arial"_s, 20);
    bold.setBold(true);
    // Editing re-measures but keeps the position: "Familie" has seven characters, so 70 wide.
    editTextObject(*o, u"Familie"_s, bold);
    EXPECT_EQ(o->getBounds(), TRect64::fromSize(-30, 70, 70, 20));
    EXPECT_TRUE(o->font.bold());
    EXPECT_EQ(o->font.pointSize(), 20);
}

TEST(GraphicFreeObjects, NewPictureObjectAtTheMouseScaled)
{
    QTemporaryDir dir;
    const QString photo = savedPicture(dir, u"foto.png"_s, 10, 4);
    const QString broken = brokenPicture(dir);
    struct Case {
        const char *name;
        QString file;
        int percent;
        bool added;
        TRect64 bounds;
        QStringList status;
    };
    // The object sits at the given point, sized as natural size times percent / 100: 300 % of 10 x
    // 4 is 30 x 12. A relative name is stored as the full path in the media directory.
    const Case cases[] = {
        {"100 %", photo, 100, true, TRect64::fromSize(7, 9, 10, 4), {}},
        // 12.5 x 5: halves to the even neighbour
        {"125 %", photo, 125, true, TRect64::fromSize(7, 9, 12, 5), {}},
        {"relative name", u"foto.png"_s, 300, true, TRect64::fromSize(7, 9, 30, 12), {}},
        {"empty file name", {}, 100, false, {}, {}},
        {"unreadable", broken, 100, false, {}, {unreadable(broken)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGraphicSettings s;
        s.mediaDirectory = dir.path();
        TGraphicDoc doc;
        doc.loadOptions(s);
        TScriptedUserInterface ui;
        // An empty name fails without a status message; an unreadable file fails with one.
        EXPECT_EQ(addPicture(doc, c.file, TPictureUse::Object, c.percent, QPoint(7, 9)), c.added);
        EXPECT_EQ(ui.status, c.status);
        ASSERT_EQ(doc.freeObjects().size(), c.added ? 1u : 0u);
        if (!c.added)
            continue;
        const auto *o = dynamic_cast<const TUserObjectImage *>(doc.freeObjects().front().get());
        ASSERT_TRUE(o);
        EXPECT_EQ(o->getBounds(), c.bounds);
        EXPECT_EQ(o->fileName, photo);
        EXPECT_EQ(o->scale, c.percent / 100.0);
        // An object picture leaves the background untouched.
        EXPECT_TRUE(doc.backgroundFile().isEmpty());
    }
}

// A 10 x 10 picture, left half red, right half blue, on a 100 x 50
// drawing: the point (17, 25) tells the three background uses apart.
TEST(GraphicFreeObjects, BackgroundUses)
{
    QTemporaryDir dir;
    QImage halves(10, 10, QImage::Format_RGB32);
    halves.fill(Qt::red);
    QPainter(&halves).fillRect(5, 0, 5, 10, Qt::blue);
    const QString file = dir.filePath(u"halb.png"_s);
    ASSERT_TRUE(halves.save(file));
    struct Case { const char *name; TPictureUse use; QColor at17; };
    const Case cases[] = {
        {"tile: second copy's right half", TPictureUse::TileBackground, Qt::blue},
        {"stretch to the drawing: left half", TPictureUse::StretchBackground, Qt::red},
        {"proportional: centred 50 x 50, nothing at x 17", TPictureUse::FitBackground, Qt::white},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGraphicDoc doc;
        doc.setDrawingSize(100, 50);
        ASSERT_TRUE(addPicture(doc, file, c.use, 100, QPoint(0, 0)));
        // Background uses never add a free object.
        EXPECT_TRUE(doc.freeObjects().empty());
        EXPECT_EQ(doc.backgroundFile(), file);
        QImage canvas(100, 50, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        doc.paint(painter, TRect64::fromSize(0, 0, 100, 50));
        painter.end();
        EXPECT_EQ(canvas.pixelColor(17, 25), c.at17);
    }
}

// An unreadable background keeps its name (written back, and the menu can
// delete it) but shows nothing; the one before it is replaced.
TEST(GraphicFreeObjects, UnreadableBackgroundKeepsItsName)
{
    QTemporaryDir dir;
    const QString photo = savedPicture(dir, u"foto.png"_s, 10, 10);
    const QString broken = brokenPicture(dir);
    TGraphicDoc doc;
    doc.setDrawingSize(20, 20);
    // A readable red tile background comes first, so a red pixel later would mean it survived.
    ASSERT_TRUE(addPicture(doc, photo, TPictureUse::TileBackground, 100, {}));
    TScriptedUserInterface ui;
    // The broken stretch background fails with a status message, yet replaces the earlier file
    // name.
    EXPECT_FALSE(addPicture(doc, broken, TPictureUse::StretchBackground, 100, {}));
    EXPECT_EQ(ui.status, QStringList{unreadable(broken)});
    EXPECT_EQ(doc.backgroundFile(), broken);
    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    doc.paint(painter, TRect64::fromSize(0, 0, 20, 20));
    painter.end();
    // Nothing is drawn from the broken background, and the earlier red tile is gone.
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
    TGraphicDoc loaded;
    // The broken name is written to the file and read back even with default settings.
    ASSERT_TRUE(readGraphicFile(loaded, graphicFileBytes(doc), u"x.klg"_s, TGraphicSettings()));
    EXPECT_EQ(loaded.backgroundFile(), broken);
}

TEST(GraphicFreeObjects, EditPictureObject)
{
    QTemporaryDir dir;
    const QString photo = savedPicture(dir, u"foto.png"_s, 10, 4);
    const QString other = savedPicture(dir, u"anders.png"_s, 20, 20);
    const QString broken = brokenPicture(dir);
    struct Case {
        const char *name;
        QString file;
        int percent;
        bool loaded;
        double scale;
        QSize size;
        QStringList status;
    };
    // The object starts as photo (10 x 4) at scale 0.333, shown as 33 %, 3 x 1.
    const Case cases[] = {
        {"unchanged percentage keeps the exact scale", other, 33, true, 0.333, {7, 7}, {}},
        {"new percentage", photo, 200, true, 2.0, {20, 8}, {}},
        {"unreadable: name taken, size kept", broken, 200, false, 2.0, {3, 1}, {unreadable(broken)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGraphicDoc doc;
        ASSERT_TRUE(addPicture(doc, photo, TPictureUse::Object, 100, QPoint(1, 2)));
        auto *o = dynamic_cast<TUserObjectImage *>(doc.freeObjects().front().get());
        o->scale = 0.333;
        // Re-measuring after setting the scale turns 10 x 4 into 3.33 x 1.33, shown as 3 x 1.
        o->measure(doc.textMetrics());
        ASSERT_EQ(percentOfScale(o->scale), 33);
        TScriptedUserInterface ui;
        EXPECT_EQ(editPictureObject(doc, *o, c.file, c.percent), c.loaded);
        EXPECT_EQ(o->fileName, c.file);
        EXPECT_EQ(o->scale, c.scale);
        EXPECT_EQ(QSize(o->width, o->height), c.size);
        // No edit moves the object.
        EXPECT_EQ(QPoint(o->left, o->top), QPoint(1, 2));
        EXPECT_EQ(ui.status, c.status);
    }
}
