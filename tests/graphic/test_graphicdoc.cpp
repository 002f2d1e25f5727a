// The graphic document: build (copies, numbers, placeholders), box
// content, metrics, hit test and deleting.
#include "GraphicFixture.h"
#include "base/IniFile.h"

#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An ancestor of the start person reached twice: X (12) is the father of
// both of the mother's parents, so he is number 12 and number 14.
void collapseAncestors(TMemoryFamily &f)
{
    // The ids equal the Kekulé numbers except for Y: as father of X (12), Y is number 24.
    f.add({1, u"R"_s, 0, 2, 3});
    f.add({2, u"F"_s, 0});
    f.add({3, u"M"_s, 1, 6, 7});
    f.add({6, u"S"_s, 0, 12});
    f.add({7, u"T"_s, 1, 12});
    f.add({12, u"X"_s, 0, 20});
    f.add({20, u"Y"_s, 0});
}

// A descendant reached twice: the children 6 and 7 of X are the parents of 3.
void collapseDescendants(TMemoryFamily &f)
{
    f.add({12, u"X"_s, 0, 0, 0, u"1870.01.01"_s});
    f.add({6, u"S"_s, 0, 12, 0, u"1900.01.01"_s});
    f.add({7, u"T"_s, 1, 12, 0, u"1902.01.01"_s});
    f.add({3, u"M"_s, 1, 6, 7, u"1925.01.01"_s});
    f.add({1, u"R"_s, 0, 3, 0, u"1950.01.01"_s});
}

QString numberLine(const TGraphicElement &box)
{
    return box.lines[3];   // line 4: after the first name
}

} // namespace

TEST(GraphicBuild, PedigreeCollapseByMode)
{
    struct Case {
        const char *name;
        int kind;
        int schwund;
        size_t boxes;
        size_t edges;
        std::vector<int> copies;
        QString copyLine;   // number line of the first copy
    };
    // Ancestors traced: merged there are 7 boxes (R, F, M, S, T, X, Y) and 7 edges. Marking copies
    // adds a copy of X and moves T's edge to it, giving 8 boxes and still 7 edges. Repeating also
    // repeats Y under the copy, giving 9 boxes and 8 edges.
    const Case cases[] = {
        {"ancestors, merge",        1, 0, 7, 7, {}, QString()},
        {"ancestors, mark copies",  1, 1, 8, 7, {12}, u"Nr. 14 (Kopie von Nr. 12)"_s},
        {"ancestors, repeat",       1, 2, 9, 8, {12, 20}, u"Nr. 14 (Kopie von Nr. 12)"_s},
        {"descendants, merge",      0, 0, 5, 4, {}, QString()},
        {"descendants, mark",       0, 1, 6, 5, {3}, u"Nr. 2.1 (Kopie von Nr. 1.1)"_s},
        {"descendants, repeat",     0, 2, 7, 6, {3, 1}, u"Nr. 2.1 (Kopie von Nr. 1.1)"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryFamily family;
        c.kind == 1 ? collapseAncestors(family) : collapseDescendants(family);
        TGraphicSettings s = plainSettings(c.kind);
        s.options.Schwund = c.schwund;
        s.numbering = true;
        TGraphicDoc doc;
        doc.loadOptions(s);
        // An ancestor graphic starts at the youngest person, R (1); a descendant graphic starts at
        // the oldest, X (12).
        ASSERT_TRUE(doc.buildFromPerson(family, c.kind == 1 ? 1 : 12));
        EXPECT_EQ(doc.elements().size(), c.boxes);
        EXPECT_EQ(doc.edges().size(), c.edges);
        EXPECT_EQ(copyIds(doc), c.copies);
        if (c.copies.empty()) {
            // Merged: the person reached twice has one box with both child edges.
            const TGraphicElement *x = boxOf(doc, c.kind == 1 ? 12 : 3);
            ASSERT_TRUE(x);
            // Merged, X among the ancestors has child edges to both S and T, while M among the
            // descendants keeps only one parent edge.
            EXPECT_EQ((c.kind == 1 ? x->childEdges : x->parentEdges).size(), c.kind == 1 ? 2u : 1u);
            continue;
        }
        const TGraphicElement *copy = boxOf(doc, c.copies.front(), true);
        ASSERT_TRUE(copy);
        // A copy points to the first box drawn for the same person.
        EXPECT_EQ(copy->originalBox, boxOf(doc, c.copies.front()));
        EXPECT_EQ(numberLine(*copy), c.copyLine);
    }
}

TEST(GraphicBuild, NumbersKekuleAndWithoutCopyMarking)
{
    TMemoryFamily family;
    collapseAncestors(family);
    TGraphicSettings s = plainSettings(1);
    s.numbering = true;
    s.options.Schwund = 1;
    // With copy marking off, a copy shows only its own number, without the "(Kopie von ...)" part.
    s.options.SchwundMarkierung = false;
    TGraphicDoc doc;
    doc.loadOptions(s);
    ASSERT_TRUE(doc.buildFromPerson(family, 1));
    const std::pair<int, QString> expected[] = {{1, u"1"_s}, {2, u"2"_s}, {3, u"3"_s}, {6, u"6"_s},
                                                {7, u"7"_s}, {12, u"12"_s}, {20, u"24"_s}};
    for (const auto &[id, number] : expected) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(boxOf(doc, id));
        EXPECT_EQ(boxOf(doc, id)->number, number);
    }
    const TGraphicElement *copy = boxOf(doc, 12, true);
    ASSERT_TRUE(copy);
    EXPECT_EQ(numberLine(*copy), u"Nr. 14"_s);

    // A start number that is no number starts an ancestor graphic at 1.
    s.startNumber = u"abc"_s;
    doc.loadOptions(s);
    ASSERT_TRUE(doc.buildFromPerson(family, 1));
    EXPECT_EQ(boxOf(doc, 1)->number, u"1"_s);
    EXPECT_EQ(boxOf(doc, 3)->number, u"3"_s);
}

TEST(GraphicBuild, ChildNumbersKeepTheGapOfAFilteredChild)
{
    TMemoryFamily family;
    family.add({1, u"A"_s, 0});
    // Children are numbered in order of birth date: B 1.1, C 1.2, D 1.3.
    family.add({2, u"B"_s, 0, 1, 0, u"1900.01.01"_s});
    family.add({3, u"C"_s, 0, 1, 0, u"1901.01.01"_s});
    family.add({4, u"D"_s, 0, 1, 0, u"1902.01.01"_s});
    family.add({5, u"E"_s, 1, 4, 0, u"1930.01.01"_s});
    family.add({6, u"F"_s, 1, 4, 0, u"1931.01.01"_s});
    TGraphicSettings s = plainSettings(0);
    s.startNumber = u"1"_s;
    s.personFilter = 2;   // no selected persons
    const TSetSelection selection({3});
    TGraphicDoc doc;
    doc.loadOptions(s);
    doc.setSelection(&selection);
    ASSERT_TRUE(doc.buildFromPerson(family, 1));
    EXPECT_EQ(boxOf(doc, 3), nullptr);
    EXPECT_EQ(boxOf(doc, 2)->number, u"1.1"_s);
    EXPECT_EQ(boxOf(doc, 4)->number, u"1.3"_s);
    // C is filtered out but still counts, so D stays 1.3 and F, D's second child, is 1.3.2.
    EXPECT_EQ(boxOf(doc, 6)->number, u"1.3.2"_s);

    s.personFilter = 1;   // only selected persons: 1 and 4 only
    doc.loadOptions(s);
    const TSetSelection few({1, 4});
    doc.setSelection(&few);
    ASSERT_TRUE(doc.buildFromPerson(family, 1));
    // Only A and D get boxes, yet D keeps 1.3, counted among all three of A's children.
    EXPECT_EQ(doc.elements().size(), 2u);
    EXPECT_EQ(boxOf(doc, 4)->number, u"1.3"_s);
}

TEST(GraphicBuild, BoxLinesFollowTheOptions)
{
    struct Case {
        const char *name;
        std::function<void(TGraphicSettings &)> set;
        bool withDates;
        std::array<QString, 8> lines;   // lines 3..10
    };
    // Every box line expected here but not set is empty.
    const QString e;
    const Case cases[] = {
        {"defaults", [](TGraphicSettings &) {}, true,
         {u"Hans"_s, u"Muster"_s, u"* 05.03.1850  + 1920"_s, u"Bern"_s, u"Nr. 1"_s, e, e, e}},
        {"one name line, surname first",
         [](TGraphicSettings &s) { s.options.EineZeile = true; s.options.ZuerstVorname = false; }, true,
         {u"Muster Hans"_s, u"* 05.03.1850  + 1920"_s, u"Bern"_s, u"Nr. 1"_s, e, e, e, e}},
        {"dates on lines of their own, with places",
         [](TGraphicSettings &s) {
             s.options.geburtTodEineZeile = false;
             s.options.GeburtOrt = true;
             s.options.TodOrt = true;
         },
         true, {u"Hans"_s, u"Muster"_s, u"* 05.03.1850 in Basel"_s, u"+ 1920"_s, u"Bern"_s, u"Nr. 1"_s, e, e}},
        {"no dates: the empty date line keeps its place", [](TGraphicSettings &) {}, false,
         {u"Hans"_s, u"Muster"_s, e, u"Bern"_s, u"Nr. 1"_s, e, e, e}},
        {"place alone without dates",
         [](TGraphicSettings &s) { s.options.GeburtOrt = true; s.options.geburtTodEineZeile = false; }, false,
         {u"Hans"_s, u"Muster"_s, u"* in Basel"_s, u"Bern"_s, u"Nr. 1"_s, e, e, e}},
        {"home town, training and occupation",
         [](TGraphicSettings &s) {
             s.options.Buergerort = true;
             s.options.Beruf = true;
             s.options.Ausbildung = true;
         },
         true, {u"Hans"_s, u"Muster"_s, u"* 05.03.1850  + 1920"_s, u"Bern"_s, u"von Zug"_s, u"Lehre; Bauer"_s, u"Nr. 1"_s, e}},
        {"always the identifier", [](TGraphicSettings &s) { s.alwaysId = true; s.options.Ort = false; }, true,
         {u"Hans"_s, u"Muster"_s, u"* 05.03.1850  + 1920"_s, u"[1]"_s, e, e, e, e}},
        {"always the card number", [](TGraphicSettings &s) { s.alwaysKarteiNr = true; }, true,
         {u"Hans"_s, u"Muster"_s, u"* 05.03.1850  + 1920"_s, u"Bern"_s, u"Nr. K7"_s, e, e, e}},
        {"numbering off", [](TGraphicSettings &s) { s.numbering = false; }, true,
         {u"Hans"_s, u"Muster"_s, u"* 05.03.1850  + 1920"_s, u"Bern"_s, e, e, e, e}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryFamily family;
        family.add({1, u"Hans"_s, 0});
        TPersonDetail &p = family.detail(1);
        p.Nachname = u"Muster"_s;
        p.Ort = u"Bern"_s;
        p.GeburtOrt = u"Basel"_s;
        p.BuergerOrt = u"Zug"_s;
        p.Beruf = u"Bauer"_s;
        p.Ausbildung = u"Lehre"_s;
        p.KarteiNr = u"K7"_s;
        if (c.withDates) {
            p.Geburt = u"1850.03.05"_s;
            // A date of "1920.00.00" has no day and no month and is shown as the year alone: "+
            // 1920".
            p.Tod = u"1920.00.00"_s;
        }
        // Built from the default settings rather than plainSettings, so each row starts from the
        // default options except tree kind 0 and no photo.
        TGraphicSettings s;
        s.options.BaumArt = 0;
        s.options.Foto = false;
        s.startNumber = u"1"_s;
        c.set(s);
        TGraphicDoc doc;
        doc.loadOptions(s);
        ASSERT_TRUE(doc.buildFromPerson(family, 1));
        const TGraphicElement &box = *doc.elements().front();
        // The first two lines stay empty for a start person without a partner.
        EXPECT_EQ(box.lines[0], e);
        EXPECT_EQ(box.lines[1], e);
        for (size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(i + 3);
            // c.lines[i] is line i + 3, which is index i + 2 of box.lines.
            EXPECT_EQ(box.lines[i + 2], c.lines[i]);
        }
    }
}

TEST(GraphicBuild, PartnershipLinesAndPlaceholders)
{
    TMemoryFamily family;
    family.add({1, u"Hans"_s, 0});
    family.add({2, u"Anna"_s, 1});
    family.add({3, u"Eva"_s, 1});
    family.add({10, u"A"_s, 0, 1, 2, u"1920.01.01"_s});
    family.add({11, u"B"_s, 0, 1, 0, u"1921.01.01"_s});   // mother unknown
    family.add({12, u"C"_s, 1, 1, 0, u"1922.01.01"_s});   // mother unknown
    family.add({13, u"D"_s, 1, 1, 3, u"1923.01.01"_s});   // mother known, no partner row
    family.marry(1, 2, u"1919.05.01"_s);
    TGraphicSettings s = plainSettings(0);
    s.options.Ehepartner = true;
    TGraphicDoc doc;
    doc.loadOptions(s);
    ASSERT_TRUE(doc.buildFromPerson(family, 1));
    const TGraphicCluster &root = *doc.elements().front()->cluster;
    ASSERT_EQ(root.partners.size(), 2u);   // Anna, then one placeholder for both unknown mothers
    const TGraphicElement &anna = *root.partners[0];
    EXPECT_EQ(anna.personId, 2);
    // A partner's first line is "oo" followed by the marriage date, turned from yyyy.mm.dd into
    // dd.mm.yyyy.
    EXPECT_EQ(anna.lines[0], u"oo 01.05.1919"_s);
    const TGraphicElement &unknown = *root.partners[1];
    EXPECT_TRUE(unknown.isPlaceholder());
    EXPECT_EQ(unknown.displayName, u"Unbekannte Person"_s);
    EXPECT_EQ(unknown.lines[2], u"Unbekannt"_s);
    // The placeholder stands for the unknown mothers, so it takes sex 1.
    EXPECT_EQ(unknown.sex, 1);
    auto childrenOf = [](const TGraphicElement &b) {
        std::vector<int> ids;
        for (const TEdge *e : b.childEdges)
            ids.push_back(e->child->personId);
        return ids;
    };
    EXPECT_EQ(childrenOf(anna), std::vector<int>({10}));
    EXPECT_EQ(childrenOf(unknown), std::vector<int>({11, 12}));
    // A known mother who is no partner gives no "Unbekannte Person": the
    // child hangs from the main box.
    EXPECT_EQ(childrenOf(*root.mainBox), std::vector<int>({13}));
}

TEST(GraphicMetrics, LineHeightsPaddingsAndGaps)
{
    struct Case { int textHeight; int standard; int vpad; int generationGap; };
    // With text height 15 the standard line is 14, 90 % of 15 rounded half-to-even; the vertical
    // padding is 7, half of that; and the generation gap is 56, eight times the padding. The rows
    // for 25 and 20 follow the same rule.
    const Case cases[] = {{15, 14, 7, 56}, {25, 22, 11, 88}, {20, 18, 9, 72}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.textHeight);
        // The second argument comes back as the horizontal padding, and twice it as the horizontal
        // cluster gap.
        const TFixedMetrics metrics(c.textHeight, 10);
        TGraphicDoc doc;
        doc.setTextMetrics(&metrics);
        doc.computeMetrics();
        const TGraphicMetrics &m = doc.metrics();
        EXPECT_EQ(m.secondLineHeight, c.textHeight);
        EXPECT_EQ(m.standardLineHeight, c.standard);
        EXPECT_EQ(m.verticalPadding, c.vpad);
        EXPECT_EQ(m.horizontalPadding, 10);
        EXPECT_EQ(m.horizontalClusterGap, 20);
        EXPECT_EQ(m.verticalClusterGap, 2 * c.vpad);
        EXPECT_EQ(m.arrowSize, 2 * c.vpad);
        EXPECT_EQ(m.generationGap, c.generationGap);
    }
}

TEST(GraphicMetrics, BoxSizes)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(u"wide.png"_s);
    QImage image(10, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(photo));

    TMemoryFamily family;
    family.add({1, u"Hans"_s, 0});
    family.setPicture(1, photo);
    const TFixedMetrics metrics(20, 10);   // standard line 18, vpad 9, hpad 10
    struct Case { const char *name; bool name_; bool foto; int width; int height; int pictureWidth; };
    const Case cases[] = {
        {"no line: 2 hpad + width(\"AA\") x 3 vpad", false, false, 2 * 10 + 20, 3 * 9, 0},
        {"one line", true, false, 2 * 10 + 60, 18 + 3 * 9, 0},
        // 10 x 4 at height 80: Trunc(80 / 0.4) = 199, not 200
        {"photo 10 x 4", true, true, 2 * 10 + 199, 18 + 80 + 3 * 9, 199},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGraphicSettings s = plainSettings(0);
        s.options.Vorname = c.name_;
        s.options.Foto = c.foto;
        TGraphicDoc doc;
        doc.setTextMetrics(&metrics);
        doc.loadOptions(s);
        ASSERT_TRUE(doc.buildFromPerson(family, 1));
        doc.layout();
        const TGraphicElement &box = *doc.elements().front();
        EXPECT_EQ(box.width, c.width);
        EXPECT_EQ(box.height, c.height);
        EXPECT_EQ(box.pictureWidth, c.pictureWidth);
    }
}

TEST(GraphicDoc, HitTestTakesFreeObjectsFirstAndExcludesRightAndBottom)
{
    TMemoryFamily family;
    family.add({1, u"Hans"_s, 0});
    const TFixedMetrics metrics(20, 10);
    TGraphicDoc doc;
    doc.setTextMetrics(&metrics);
    doc.loadOptions(plainSettings(0));
    ASSERT_TRUE(doc.buildFromPerson(family, 1));
    doc.layout();
    // The start person's box, the only one drawn.
    TGraphicElement *box = doc.elements().front().get();
    const TRect64 b = box->getBounds();
    auto text = std::make_unique<TUserObjectText>();
    // narrow32 throws if a box coordinate does not fit in 32 bits.
    text->left = narrow32(b.left);
    text->top = narrow32(b.top);
    // A 5 by 5 note over the box's top-left corner.
    text->width = 5;
    text->height = 5;
    TUserObjectText *note = text.get();
    doc.addFreeObject(std::move(text));
    struct Case { const char *name; std::int64_t x, y; const TGenericElement *hit; };
    const Case cases[] = {
        {"free object over the box", b.left, b.top, note},
        {"box beside the object", b.left + 5, b.top, box},
        {"last column of the box", b.right - 1, b.bottom - 1, box},
        {"right edge", b.right, b.top + 6, nullptr},
        {"bottom edge", b.left + 6, b.bottom, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(doc.hitTest(c.x, c.y), c.hit);
    }
}

// Deleting the box a copy points to must not leave the copy's arrow
// reading freed memory (run under ASan); the cluster leaves its generation.
TEST(GraphicDoc, DeletingAnOriginalClearsItsCopies)
{
    TMemoryFamily family;
    collapseAncestors(family);
    TGraphicSettings s = plainSettings(1);
    s.options.Schwund = 1;
    const TFixedMetrics metrics(20, 10);
    TGraphicDoc doc;
    doc.setTextMetrics(&metrics);
    doc.loadOptions(s);
    ASSERT_TRUE(doc.buildFromPerson(family, 1));
    doc.layout();
    // boxOf gives a const pointer, but deleteBox needs one it can change.
    TGraphicElement *original = const_cast<TGraphicElement *>(boxOf(doc, 12));
    const TGraphicElement *copy = boxOf(doc, 12, true);
    ASSERT_TRUE(original && copy);
    const TGraphicCluster *cluster = original->cluster;
    const int generation = cluster->generation;
    // Deleting must clear every copy's originalBox, remove the box's edges and take its cluster
    // out of its generation.
    doc.deleteBox(original);
    EXPECT_EQ(copy->originalBox, nullptr);
    EXPECT_EQ(doc.findBox(12), nullptr);
    const TGeneration *gen = doc.generations().find(generation);
    ASSERT_TRUE(gen);
    EXPECT_EQ(std::count(gen->clusters.begin(), gen->clusters.end(), cluster), 0);
    // The clusters left in the generation are renumbered without a gap, from 1 upward.
    for (size_t i = 0; i < gen->clusters.size(); ++i)
        EXPECT_EQ(gen->clusters[i]->position, std::int64_t(i) + 1);
    // The edges of the deleted box are gone on both sides.
    for (const auto &e : doc.edges())
        EXPECT_TRUE(e->parent != original && e->child != original);
    // S (6) was the child of X, so it has no parent edge left.
    EXPECT_TRUE(boxOf(doc, 6)->parentEdges.empty());
    QImage canvas(doc.drawingWidth(), doc.drawingHeight(), QImage::Format_ARGB32);
    QPainter painter(&canvas);
    // Painting after the delete draws the copy whose original is gone.
    doc.paint(painter, TRect64::fromSize(0, 0, doc.drawingWidth(), doc.drawingHeight()));
}

TEST(GraphicDoc, GenerationLimitsAreClampedAndTheStoreGrows)
{
    QTemporaryDir dir;
    const QString kl = dir.filePath(u"Test.kl"_s);
    {
        TIniFile file(kl);
        // Limits far outside the allowed range are written to the ini file.
        file.writeInteger(u"GrafikOptionen"_s, u"MinGenerationen"_s, -999);
        file.writeInteger(u"GrafikOptionen"_s, u"MaxGenerationen"_s, 999);
        file.updateFile();
    }
    TGraphOptions options;
    options.read(TIniFile(kl));
    // Reading clamps them to -50 and 50.
    EXPECT_EQ(options.MinGenerationen, -50);
    EXPECT_EQ(options.MaxGenerationen, 50);

    TGraphicSettings s;
    // A positive minimum and a negative maximum are both clamped to 0 when the options are loaded.
    s.options.MinGenerationen = 7;
    s.options.MaxGenerationen = -3;
    TGraphicDoc doc;
    doc.loadOptions(s);
    EXPECT_EQ(doc.settings().options.MinGenerationen, 0);
    EXPECT_EQ(doc.settings().options.MaxGenerationen, 0);

    // at creates a generation entry on demand, even beyond ±50; find only looks, so 71 and -81
    // stay absent.
    TGenerationStore store;
    store.at(-80).extent = 1;
    store.at(70).extent = 2;
    EXPECT_EQ(store.at(-80).extent, 1);
    EXPECT_EQ(store.at(70).extent, 2);
    EXPECT_EQ(store.find(71), nullptr);
    EXPECT_EQ(store.find(-81), nullptr);
}

// A couple who married twice (divorced, then married again): the second
// partner row names a partner already in the drawing. Merged (Schwund 0)
// she gets a second, unmarked partner box; marked (Schwund 1) a copy.
TEST(GraphicBuild, PartnerAlreadyInTheDrawing)
{
    for (const int schwund : {0, 1}) {
        SCOPED_TRACE(schwund);
        TMemoryFamily family;
        family.add({1, u"A"_s, 0});
        family.add({2, u"B"_s, 1});
        family.marry(1, 2, u"1900.01.01"_s);
        // The second partner row has the same two persons with a later date.
        family.marry(1, 2, u"1910.01.01"_s);
        TGraphicSettings s = plainSettings(0);
        s.options.Ehepartner = true;
        s.options.Schwund = schwund;
        TGraphicDoc doc;
        doc.loadOptions(s);
        ASSERT_TRUE(doc.buildFromPerson(family, 1));
        const TGraphicCluster &k = *doc.elements().front()->cluster;
        ASSERT_EQ(k.partners.size(), 2u);
        EXPECT_EQ(k.partners[0]->personId, 2);
        EXPECT_EQ(k.partners[1]->personId, 2);
        EXPECT_FALSE(k.partners[0]->isCopy);
        // The second box is marked as a copy only when copies are marked.
        EXPECT_EQ(k.partners[1]->isCopy, schwund == 1);
        // Each partner box shows the date of its own marriage.
        EXPECT_EQ(k.partners[1]->lines[0], u"oo 01.01.1910"_s);
    }
}

// A whole tree repeating in full (Schwund 2) expands each box through its
// partners' families at most once, so two spouses cannot expand each other
// without end.
TEST(GraphicBuild, WholeTreeOfSpousesEnds)
{
    TMemoryFamily family;
    family.add({1, u"H"_s, 0, 3, 4});
    family.add({2, u"W"_s, 1, 5, 6});
    family.add({3, u"HF"_s, 0});
    family.add({4, u"HM"_s, 1});
    family.add({5, u"WF"_s, 0});
    family.add({6, u"WM"_s, 1});
    // H and W are married and are both the children of married couples, so each spouse's family
    // leads back to the other.
    family.add({7, u"K"_s, 0, 1, 2});
    family.marry(1, 2);
    family.marry(3, 4);
    family.marry(5, 6);
    TGraphicSettings s = plainSettings(2);
    s.options.Schwund = 2;
    TScriptedUserInterface ui;
    // The global user interface catches the build's status messages. It is reset before any
    // assertion, so a failure cannot leave it pointing at the local ui once the test ends.
    setUserInterface(&ui);
    TGraphicDoc doc;
    doc.loadOptions(s);
    const bool built = doc.buildFromPerson(family, 1);
    setUserInterface(nullptr);
    ASSERT_TRUE(built);
    // A loose bound: an expansion that never ended would run far past it or not finish at all.
    EXPECT_LT(doc.elements().size(), 40u);
    // The last status message reports the box count.
    EXPECT_EQ(ui.status.last(), QString::number(doc.elements().size()) + u" Personen für Ahnengrafik eingelesen."_s);
    EXPECT_NO_THROW(doc.layout());
}

// A picture that cannot be read leaves the box without one and says so in
// the status line; the build goes on.
TEST(GraphicBuild, UnreadablePictureIsDropped)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(u"kaputt.jpg"_s);
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Bytes that are no image, under an image file name.
        f.write("kein Bild");
    }
    struct Case { const char *name; QString file; };
    // Bad content, a missing file and a directory must all be dropped the same way.
    const Case cases[] = {{"not a picture", broken}, {"missing", dir.filePath(u"fehlt.png"_s)},
                          {"a directory", dir.path()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryFamily family;
        family.add({1, u"Hans"_s, 0});
        family.setPicture(1, c.file);
        TGraphicSettings s = plainSettings(0);
        s.options.Foto = true;
        TScriptedUserInterface ui;
        setUserInterface(&ui);
        TGraphicDoc doc;
        doc.loadOptions(s);
        const bool built = doc.buildFromPerson(family, 1);
        setUserInterface(nullptr);
        ASSERT_TRUE(built);
        const TGraphicElement &box = *doc.elements().front();
        EXPECT_TRUE(box.pictureFile.isEmpty());
        EXPECT_FALSE(box.pictureSize.isValid());
        ASSERT_GE(ui.status.size(), 1);
        // The first status message names the file that could not be loaded.
        EXPECT_EQ(ui.status.first(), u"Bild \""_s + c.file + u"\" kann nicht geladen werden."_s);
    }
}

// Without dates the empty date line still holds line 5, so the second-font
// mark of line 6 falls on the residence: its height is the second font's.
TEST(GraphicMetrics, EmptyDateLineKeepsTheSecondFontMarks)
{
    TMemoryFamily family;
    family.add({1, u"Hans"_s, 0});
    family.detail(1).Nachname = u"Muster"_s;
    family.detail(1).Ort = u"Bern"_s;
    const TFixedMetrics metrics(20, 10);   // second font line 20, standard 18, vpad 9
    struct Case { const char *name; int markedLine; int height; };
    const Case cases[] = {
        {"mark on the residence (line 6)", 6, 18 + 18 + 20 + 3 * 9},
        {"mark on the empty date line (line 5)", 5, 18 + 18 + 18 + 3 * 9},
        {"no mark", 0, 18 + 18 + 18 + 3 * 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGraphicSettings s;
        s.options.Foto = false;
        s.numbering = false;
        if (c.markedLine)
            s.options.UseFont2[size_t(c.markedLine - 1)] = true;
        TGraphicDoc doc;
        doc.setTextMetrics(&metrics);
        doc.loadOptions(s);
        ASSERT_TRUE(doc.buildFromPerson(family, 1));
        doc.layout();
        const TGraphicElement &box = *doc.elements().front();
        EXPECT_EQ(box.lines[4], QString());
        EXPECT_EQ(box.lines[5], u"Bern"_s);
        EXPECT_EQ(box.height, c.height);
    }
}
