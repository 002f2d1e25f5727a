// The graphic's layout: exact cluster rectangles per tree kind and
// orientation, the title block, pushes (fast against plain), generations
// of a pedigree collapse, overflow.
//
// Metrics of every case: text 20 high, 10 per character, so the standard
// line is 18, vertical padding 9, horizontal padding 10, cluster gaps 20
// (across) and 18 (down), generation gap 72. A box of a three-letter
// first name is 70 x 45. The title adds (20, 80) to every position of the
// tree after its own margin of 20.
#include "GraphicFixture.h"

#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

struct TExpectedRect
{
    int id;
    std::int64_t left, top, width, height;
};

void buildAndLayout(TGraphicDoc &doc, TMemoryFamily &family, const TGraphicSettings &s, int start,
                    const TTextMetrics &metrics)
{
    doc.setTextMetrics(&metrics);
    doc.loadOptions(s);
    ASSERT_TRUE(doc.buildFromPerson(family, start));
    doc.layout();
}

void descendantsFamily(TMemoryFamily &f)
{
    f.add({1, u"Ann"_s, 1});
    f.add({2, u"Bob"_s, 0, 0, 1, u"1900.01.01"_s});
    f.add({3, u"Cid"_s, 0, 0, 1, u"1901.01.01"_s});
}

void ancestorsFamily(TMemoryFamily &f)
{
    f.add({1, u"Ann"_s, 1, 2, 3});
    f.add({2, u"Bob"_s, 0});
    f.add({3, u"Alexandra"_s, 1});   // 130 wide
}

// The second child is wide, so its sibling cannot sit over its own
// children: they and everything after them move right instead, while the
// wide one's child further left stays.
void pushFamily(TMemoryFamily &f)
{
    f.add({1, u"Ann"_s, 1});
    f.add({2, u"Wwwwwwwwwwwwwwwwwwww"_s, 0, 0, 1, u"1900.01.01"_s});   // 240 wide
    f.add({3, u"Pat"_s, 0, 0, 1, u"1901.01.01"_s});
    f.add({6, u"Abe"_s, 0, 2, 0, u"1930.01.01"_s});
    f.add({4, u"Kim"_s, 0, 3, 0, u"1931.01.01"_s});
    f.add({5, u"Lou"_s, 0, 3, 0, u"1932.01.01"_s});
}

} // namespace

TEST(GraphicLayout, ClusterRectanglesByTreeKindAndOrientation)
{
    struct Case {
        const char *name;
        void (*family)(TMemoryFamily &);
        int kind;
        int orientation;
        std::vector<TExpectedRect> rects;
    };
    const Case cases[] = {
        // Siblings 2 x width("A") apart, the parent centred over both.
        {"descendants, top-down", descendantsFamily, 0, 0,
         {{1, 85, 100, 70, 45}, {2, 40, 217, 70, 45}, {3, 130, 217, 70, 45}}},
        {"descendants, left-right", descendantsFamily, 0, 1,
         {{1, 40, 132, 70, 45}, {2, 182, 100, 70, 45}, {3, 182, 163, 70, 45}}},
        {"descendants, bottom-up", descendantsFamily, 0, 2,
         {{1, 85, 217, 70, 45}, {2, 40, 100, 70, 45}, {3, 130, 100, 70, 45}}},
        {"descendants, right-left", descendantsFamily, 0, 3,
         {{1, 182, 132, 70, 45}, {2, 40, 100, 70, 45}, {3, 40, 163, 70, 45}}},
        {"ancestors, top-down", ancestorsFamily, 1, 0,
         {{1, 115, 217, 70, 45}, {2, 40, 100, 70, 45}, {3, 130, 100, 130, 45}}},
        // Generations as columns, the oldest at the left, each column
        // aligned to its right side.
        {"ancestors, left-right", ancestorsFamily, 1, 1,
         {{1, 242, 132, 70, 45}, {2, 100, 100, 70, 45}, {3, 40, 163, 130, 45}}},
        {"ancestors, bottom-up", ancestorsFamily, 1, 2,
         {{1, 115, 100, 70, 45}, {2, 40, 217, 70, 45}, {3, 130, 217, 130, 45}}},
        {"ancestors, right-left", ancestorsFamily, 1, 3,
         {{1, 40, 132, 70, 45}, {2, 182, 100, 70, 45}, {3, 182, 163, 130, 45}}},
        {"push to the right", pushFamily, 0, 0,
         {{1, 170, 100, 70, 45}, {2, 40, 217, 240, 45}, {3, 300, 217, 70, 45},
          {6, 125, 334, 70, 45}, {4, 255, 334, 70, 45}, {5, 345, 334, 70, 45}}},
    };
    const TFixedMetrics metrics(20, 10);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryFamily family;
        c.family(family);
        TGraphicDoc doc;
        buildAndLayout(doc, family, plainSettings(c.kind, c.orientation), 1, metrics);
        ASSERT_EQ(doc.clusters().size(), c.rects.size());
        for (const TExpectedRect &r : c.rects) {
            SCOPED_TRACE(r.id);
            const TGraphicElement *box = boxOf(doc, r.id);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->cluster->bounds(), TRect64::fromSize(r.left, r.top, r.width, r.height));
            EXPECT_EQ(box->getBounds(), box->cluster->bounds());
        }
    }
}

TEST(GraphicLayout, PartnersBesideTheMainBox)
{
    TMemoryFamily family;
    family.add({1, u"Hans"_s, 0});
    family.add({2, u"Anna"_s, 1});
    family.add({3, u"Eva"_s, 1});
    family.marry(1, 2);
    family.marry(1, 3);
    TGraphicSettings s = plainSettings(0, 0);
    s.options.Ehepartner = true;
    s.options.Heirat = false;
    const TFixedMetrics metrics(20, 10);
    TGraphicDoc doc;
    buildAndLayout(doc, family, s, 1, metrics);
    const TGraphicCluster &k = *doc.elements().front()->cluster;
    ASSERT_EQ(k.partners.size(), 2u);
    const TRect64 main = k.mainBox->getBounds(), first = k.partners[0]->getBounds(),
                  second = k.partners[1]->getBounds();
    // The first partner directly under the main box and as wide; the
    // second to its right, a horizontal padding apart.
    EXPECT_EQ(first.left, main.left);
    EXPECT_EQ(first.top, main.bottom);
    EXPECT_EQ(first.width(), main.width());
    EXPECT_EQ(second.left, first.right + 10);
    EXPECT_EQ(second.top, main.bottom);
    EXPECT_EQ(k.bounds(), main.united(first).united(second));
}

TEST(GraphicLayout, TitleBlockAboveASinglePerson)
{
    TMemoryFamily family;
    family.add({1, u"Ann"_s, 1});
    const TFixedMetrics metrics(20, 10);
    TGraphicDoc doc;
    buildAndLayout(doc, family, plainSettings(0), 1, metrics);
    ASSERT_EQ(doc.freeObjects().size(), 3u);
    std::vector<const TUserObjectText *> t;
    for (const auto &o : doc.freeObjects())
        t.push_back(dynamic_cast<const TUserObjectText *>(o.get()));
    EXPECT_EQ(t[0]->text, u"Nachkommen von"_s);
    EXPECT_EQ(t[1]->text, doc.elements().front()->displayName);
    EXPECT_EQ(t[2]->text, u"erstellt am 15.12.26 mit Kinlore"_s);
    EXPECT_EQ(t[0]->top, 20);
    EXPECT_EQ(doc.elements().front()->top, t[2]->top + t[2]->height + 20);
    const auto widest = std::max_element(t.begin(), t.end(), [](auto a, auto b) { return a->width < b->width; });
    EXPECT_EQ((*widest)->left, 20);
    EXPECT_EQ(doc.drawingWidth(), (*widest)->width + 40);

    // A new layout replaces the title instead of adding another.
    doc.layout();
    EXPECT_EQ(doc.freeObjects().size(), 3u);
}

// Pedigree collapse at unequal depths, merged: X is grandfather through the
// father and great-grandfather through the mother. Every cluster keeps the
// generation of the build, so the root stays in generation 0.
TEST(GraphicLayout, MergedCollapseKeepsBuildGenerations)
{
    TMemoryFamily family;
    family.add({1, u"R"_s, 0, 2, 3});
    family.add({2, u"F"_s, 0, 10});
    family.add({3, u"M"_s, 1, 4});
    family.add({4, u"G"_s, 0, 10});
    family.add({10, u"X"_s, 0});
    TGraphicSettings s = plainSettings(1, 0);
    s.options.Schwund = 0;
    const TFixedMetrics metrics(20, 10);
    TGraphicDoc doc;
    buildAndLayout(doc, family, s, 1, metrics);
    const std::pair<int, int> expected[] = {{1, 0}, {2, -1}, {3, -1}, {4, -2}, {10, -2}};
    for (const auto &[id, generation] : expected) {
        SCOPED_TRACE(id);
        EXPECT_EQ(boxOf(doc, id)->cluster->generation, generation);
    }
    EXPECT_EQ(doc.generations().smallest(), -2);
    EXPECT_EQ(doc.generations().largest(), 0);
    EXPECT_EQ(boxOf(doc, 10)->childEdges.size(), 2u);
    // The rows do not overlap: X and G share the top row.
    EXPECT_EQ(boxOf(doc, 10)->top, boxOf(doc, 4)->top);
    EXPECT_LT(boxOf(doc, 10)->top, boxOf(doc, 2)->top);
}

TEST(GraphicLayout, OverflowEndsTheLayoutWithAMessage)
{
    TMemoryFamily family;
    family.add({1, u"Ann"_s, 1});
    for (int i = 2; i <= 5; ++i)
        family.add({i, u"Kid"_s, 0, 0, 1});
    // 100,000,000 units per character: four children side by side pass 2^31.
    const TFixedMetrics huge(20, 100000000);
    TGraphicDoc doc;
    doc.setTextMetrics(&huge);
    doc.loadOptions(plainSettings(0));
    ASSERT_TRUE(doc.buildFromPerson(family, 1));
    TScriptedUserInterface ui;
    setUserInterface(&ui);
    EXPECT_FALSE(runGraphicStep([&] { doc.layout(); }));
    setUserInterface(nullptr);
    EXPECT_EQ(ui.errors, QStringList({u"Ganzzahlüberlauf: Die Koordinaten der Grafik sind zu groß."_s}));
}

// The pushes with the watermark give exactly the positions of the plain
// scan, in fewer mark tests, on random families (also with merged pedigree
// collapse, where a relative may lie outside the next generation).
TEST(GraphicLayout, FastPushesMatchThePlainScan)
{
    const TFixedMetrics metrics(20, 10);
    for (quint32 seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        TMemoryFamily family;
        const int n = 400;
        family.add({1, u"Root"_s, 0});
        for (int id = 2; id <= n; ++id) {
            // Parents among the earlier persons; now and then both parents
            // descend from the root (cousin marriages).
            const int father = int(random.bounded(1, id));
            const int mother = random.bounded(4) == 0 ? int(random.bounded(1, id)) : 0;
            const QString name = QString(int(random.bounded(1, 12)), u'x');
            const QString born = u"%1.01.01"_s.arg(1800 + id, 4, 10, QChar(u'0'));
            family.add({id, name, int(random.bounded(2)), father, mother == father ? 0 : mother, born});
        }
        TGraphicSettings s = plainSettings(seed % 3 == 0 ? 2 : 0, int(seed % 4));
        s.options.Schwund = int(seed % 3);
        s.options.Ehepartner = seed % 2 == 0;
        std::vector<TRect64> rects[2];
        std::int64_t tests[2] = {};
        for (int plain = 0; plain < 2; ++plain) {
            TGraphicDoc doc;
            doc.setPlainPushes(plain == 1);
            buildAndLayout(doc, family, s, 1, metrics);
            for (const auto &box : doc.elements())
                rects[plain].push_back(box->getBounds());
            tests[plain] = doc.markTests();
        }
        EXPECT_EQ(rects[0], rects[1]);
        EXPECT_LE(tests[0], tests[1]);
    }
}

// Moving a box by hand moves its branch (the clusters of its descendants)
// along the generation axis only; the rest stays.
TEST(GraphicLayout, MovingABranchByHand)
{
    TMemoryFamily family;
    pushFamily(family);
    const TFixedMetrics metrics(20, 10);
    TGraphicDoc doc;
    buildAndLayout(doc, family, plainSettings(0, 0), 1, metrics);
    std::map<int, TRect64> before;
    for (const auto &b : doc.elements())
        before[b->personId] = b->getBounds();
    std::vector<TRect64> repainted;
    doc.setInvalidateHandler([&](const TRect64 &r) { repainted.push_back(r); });
    const_cast<TGraphicElement *>(boxOf(doc, 3))->moveBranchBy(25, 40);   // dy is dropped in rows
    for (const auto &b : doc.elements()) {
        SCOPED_TRACE(b->personId);
        const bool inBranch = b->personId == 3 || b->personId == 4 || b->personId == 5;
        const TRect64 was = before[b->personId];
        const TRect64 expected = inBranch ? was.grown(-25, 0, 25, 0) : was;
        EXPECT_EQ(b->getBounds(), expected);
    }
    EXPECT_FALSE(repainted.empty());
}

TEST(GraphicPaint, TiledBackgroundDrawsOnlyTilesInTheClip)
{
    QTemporaryDir dir;
    const QString tile = dir.filePath(u"tile.png"_s);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(tile));
    TMemoryFamily family;
    descendantsFamily(family);
    const TFixedMetrics metrics(20, 10);
    TGraphicDoc doc;
    buildAndLayout(doc, family, plainSettings(0, 0), 1, metrics);
    doc.setBackground(tile, true, false);
    QImage canvas(doc.drawingWidth(), doc.drawingHeight(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        doc.paint(painter, TRect64{0, 0, 25, 15});
    }
    // Tiles at (0,0), (10,0), (20,0), (0,10), (10,10), (20,10) and no more.
    EXPECT_EQ(canvas.pixelColor(29, 19), QColor(Qt::green));
    EXPECT_EQ(canvas.pixelColor(30, 5), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(5, 20), QColor(Qt::white));
    doc.setBackground(dir.filePath(u"missing.png"_s), true, false);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        doc.paint(painter, TRect64{0, 0, 25, 15});
    }
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
}
