// Painting, recorded by a paint engine: the points of the parent-child
// lines in each line style, arrowheads, partner connectors, clipping.
#include "GraphicFixture.h"

#include "common/TestSupport.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One drawing call as the engine received it: its kind, the points that identify it, and the pen
// width and brush style in force at that moment. Only Text records fill text.
struct TRecord
{
    enum TKind { Polyline, Polygon, Path, Rect, Line, Text, Ellipse, Image } kind;
    std::vector<QPointF> points;   // for a path: the end point of every element
    // ofKinds filters on this exact value. The tests read width 1 as the parent-child lines and
    // their arrowheads, and width 2 as the partner connectors.
    qreal penWidth = 0;
    QString text;
    Qt::BrushStyle brush = Qt::NoBrush;
};

// Keeps a list of what QPainter asks it to draw and rasterizes nothing. It claims every feature,
// so the calls reach these overrides instead of being emulated by QPainter.
class TRecordingEngine final : public QPaintEngine
{
public:
    TRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Only the pen and the brush are tracked. add copies their current values into each record, so
    // a later state change leaves earlier records as they were.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
    }
    // PolylineMode is an open stroke, which is how the edge lines arrive. Every other mode, as
    // used for the filled arrowheads, is recorded as Polygon.
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        add(mode == PolylineMode ? TRecord::Polyline : TRecord::Polygon, std::vector<QPointF>(points, points + count));
    }
    void drawPath(const QPainterPath &path) override
    {
        std::vector<QPointF> points;
        // This keeps every element except a curve data point that is followed by another data
        // point. Of a cubic's three elements (CurveTo, data, data), the first and the third are
        // recorded.
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            // Curve data points are controls; a curve ends at its third point.
            if (e.type != QPainterPath::CurveToDataElement
                || i + 1 == path.elementCount() || path.elementAt(i + 1).type != QPainterPath::CurveToDataElement)
                points.emplace_back(e.x, e.y);
        }
        add(TRecord::Path, points);
    }
    // One record per rectangle, holding its two corners. The box fills arrive here, and the clip
    // test checks their top-left.
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(TRecord::Rect, {rects[i].topLeft(), rects[i].bottomRight()});
    }
    // One record per line, holding both of its ends.
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            add(TRecord::Line, {lines[i].p1(), lines[i].p2()});
    }
    // Only the centre identifies an ellipse.
    void drawEllipse(const QRectF &r) override { add(TRecord::Ellipse, {r.center()}); }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        add(TRecord::Text, {p});
        // records.back() is the record that add made one line above.
        records.back().text = item.text();
    }
    // Pictures keep only the top-left of their target rectangle.
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override { add(TRecord::Image, {r.topLeft()}); }
    void drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        add(TRecord::Image, {r.topLeft()});
    }

    std::vector<TRecord> records;

private:
    // The pen width and brush style come from the latest updateState. The text is left empty for
    // drawTextItem to fill in.
    void add(TRecord::TKind kind, std::vector<QPointF> points)
    {
        records.push_back({kind, std::move(points), m_pen.widthF(), QString(), m_brush.style()});
    }
    QPen m_pen;
    QBrush m_brush;
};

// A paint device with no pixels whose engine is the recorder. A QPainter opened on it sends every
// call to m_engine.
class TRecordingDevice final : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &m_engine; }
    std::vector<TRecord> &records() { return m_engine.records; }

protected:
    // A surface of 100000 x 100000 units, the same size as `everything`, at 96 dpi. So 100000 / 96
    // * 25.4 ≈ 26458 mm.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: case PdmHeight: return 100000;
        case PdmWidthMM: case PdmHeightMM: return 26458;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        // Any metric not listed reads as 0.
        return 0;
    }

private:
    // Mutable because the const paintEngine hands out a non-const pointer to it.
    mutable TRecordingEngine m_engine;
};

// The painter lives in an inner scope. Its destructor ends painting, which flushes everything into
// the engine before the records are copied out of the device.
std::vector<TRecord> paintRecorded(TGraphicDoc &doc, const TRect64 &clip)
{
    TRecordingDevice device;
    {
        QPainter painter(&device);
        doc.paint(painter, clip);
    }
    return device.records();
}

const TRect64 everything = TRect64::fromSize(0, 0, 100000, 100000);

// Keeps the drawing order. The pointers point into `records`, which must outlive the result.
std::vector<const TRecord *> ofKinds(const std::vector<TRecord> &records, std::initializer_list<TRecord::TKind> kinds,
                                     qreal penWidth)
{
    std::vector<const TRecord *> result;
    for (const TRecord &r : records) {
        if (std::find(kinds.begin(), kinds.end(), r.kind) != kinds.end() && r.penWidth == penWidth)
            result.push_back(&r);
    }
    return result;
}

// Order-free membership: true if any recorded point lies within 1e-6 of p on both axes.
bool passesThrough(const TRecord &r, const QPointF &p)
{
    return std::any_of(r.points.begin(), r.points.end(),
                       [&p](const QPointF &q) { return std::abs(q.x() - p.x()) < 1e-6 && std::abs(q.y() - p.y()) < 1e-6; });
}

// The descendants family of the geometry table (top-down): the root at
// (85, 100) 70 x 45, the children at (40, 217) and (130, 217).
void layoutFamily(TGraphicDoc &doc, TMemoryFamily &family, const TTextMetrics &metrics, int lineStyle)
{
    family.add({1, u"Ann"_s, 1});
    family.add({2, u"Bob"_s, 0, 0, 1, u"1900.01.01"_s});
    family.add({3, u"Cid"_s, 0, 0, 1, u"1901.01.01"_s});
    TGraphicSettings s = plainSettings(0, 0);
    s.options.LineAussehen = lineStyle;
    s.borderStyle = 1;
    doc.setTextMetrics(&metrics);
    doc.loadOptions(s);
    // Inside a void helper, a failed ASSERT returns only from this function. The calling test goes
    // on with a document that was not laid out.
    ASSERT_TRUE(doc.buildFromPerson(family, 1));
    doc.layout();
}

} // namespace

// The edge from the root to its left child. Generation gap 72: the bus
// lies 36 above the child, slants and radii are 18, the arrow 18 long.
TEST(GraphicPaint, ParentChildLinesPerStyle)
{
    // Root bottom centre: x = 85 + 70/2 = 120, y = 100 + 45 = 145. Left child top centre: x = 40 +
    // 35 = 75, y = 217. The bus lies at 217 − 36 = 181.
    const QPointF S(120, 145), A(120, 181), B(75, 181), E(75, 217);
    struct Case {
        int style;
        TRecord::TKind kind;
        std::vector<QPointF> points;   // the points the line passes, in order (first and last exact)
        bool arrow;
    };
    // Slanted styles turn 18 after leaving the root (145 + 18 = 163) and 18 before reaching the
    // child (217 − 18 = 199). Square styles turn on the bus at A and B. In the rounded styles the
    // horizontal run is shortened by 18 at each end: 120 − 18 = 102 and 75 + 18 = 93.
    const Case cases[] = {
        {0, TRecord::Polyline, {S, {120, 163}, {75, 199}, E}, false},
        {1, TRecord::Polyline, {S, {120, 163}, {75, 199}, E}, true},
        {2, TRecord::Polyline, {S, A, B, E}, false},
        {3, TRecord::Polyline, {S, A, B, E}, true},
        // Corners rounded with r = min(18, 45 div 2): the vertical ends 18
        // before the bus, the arcs end on the bus and 18 below it.
        {4, TRecord::Path, {S, {120, 163}, {102, 181}, {93, 181}, {75, 199}, E}, false},
        {5, TRecord::Path, {S, {120, 163}, {102, 181}, {93, 181}, {75, 199}, E}, true},
        {6, TRecord::Path, {}, false},
    };
    const TFixedMetrics metrics(20, 10);
    // Each style gets a fresh family and document, so no layout state carries over from one case
    // to the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        TMemoryFamily family;
        TGraphicDoc doc;
        layoutFamily(doc, family, metrics, c.style);
        const std::vector<TRecord> records = paintRecorded(doc, everything);
        const std::vector<const TRecord *> lines = ofKinds(records, {TRecord::Polyline, TRecord::Path}, 1);
        if (c.points.empty()) {
            EXPECT_TRUE(lines.empty());
            EXPECT_TRUE(ofKinds(records, {TRecord::Polygon}, 1).empty());
            continue;
        }
        // lines[0] is taken as the left child's edge, which relies on that edge being painted
        // first.
        ASSERT_EQ(lines.size(), 2u);   // one edge per child
        const TRecord &left = *lines[0];
        EXPECT_EQ(left.kind, c.kind);
        if (c.kind == TRecord::Path)
            EXPECT_EQ(left.brush, Qt::NoBrush);   // a rounded path must not be filled
        // A path can record more points than the case lists, so only its ends are compared exactly
        // and its inner points by membership. A polyline must match the list in full.
        EXPECT_EQ(left.points.front(), c.points.front());
        EXPECT_EQ(left.points.back(), c.points.back());
        for (const QPointF &p : c.points)
            EXPECT_TRUE(passesThrough(left, p)) << p.x() << ", " << p.y();
        if (c.kind == TRecord::Polyline)
            EXPECT_EQ(left.points, c.points);
        const std::vector<const TRecord *> arrows = ofKinds(records, {TRecord::Polygon}, 1);
        if (c.arrow) {
            ASSERT_EQ(arrows.size(), 2u);
            // With an arrow length of 18: the base is 217 − 18/2 = 208 wide, 75 ∓ 18 div 4 = 71
            // and 79, and the tip is E.
            EXPECT_EQ(arrows[0]->points, (std::vector<QPointF>{{71, 208}, {79, 208}, E}));
        } else {
            EXPECT_TRUE(arrows.empty());
        }
    }
}

// Orientation 1 lays out left to right. The edges then leave the root's right side and enter each
// child's left side.
TEST(GraphicPaint, LinesTurnWithTheOrientation)
{
    // Left to right: the root at (40, 132), the children at (182, 100) and
    // (182, 163); the bus runs 36 left of the children.
    TMemoryFamily family;
    family.add({1, u"Ann"_s, 1});
    family.add({2, u"Bob"_s, 0, 0, 1, u"1900.01.01"_s});
    family.add({3, u"Cid"_s, 0, 0, 1, u"1901.01.01"_s});
    TGraphicSettings s = plainSettings(0, 1);
    s.options.LineAussehen = 3;
    const TFixedMetrics metrics(20, 10);
    TGraphicDoc doc;
    doc.setTextMetrics(&metrics);
    doc.loadOptions(s);
    ASSERT_TRUE(doc.buildFromPerson(family, 1));
    doc.layout();
    const std::vector<TRecord> records = paintRecorded(doc, everything);
    const std::vector<const TRecord *> lines = ofKinds(records, {TRecord::Polyline}, 1);
    ASSERT_EQ(lines.size(), 2u);
    // Root right = 40 + 70 = 110, mid y = 132 + 45 div 2 = 154. Bus x = 182 − 36 = 146. First
    // child mid y = 100 + 22 = 122.
    EXPECT_EQ(lines[0]->points, (std::vector<QPointF>{{110, 154}, {146, 154}, {146, 122}, {182, 122}}));
    const std::vector<const TRecord *> arrows = ofKinds(records, {TRecord::Polygon}, 1);
    // With s = 18: x = 182 − 9 = 173, y = 122 ∓ 4, and the tip is (182, 122).
    ASSERT_EQ(arrows.size(), 2u);
    // Pointing right: (E.x - s/2, E.y -+ s/4) and the tip E.
    EXPECT_EQ(arrows[0]->points, (std::vector<QPointF>{{173, 118}, {173, 126}, {182, 122}}));
}

TEST(GraphicPaint, PartnerConnectorsStayRoundedWithoutLines)
{
    TMemoryFamily family;
    family.add({1, u"Hans"_s, 0});
    family.add({2, u"Anna"_s, 1});
    family.add({3, u"Eva"_s, 1});
    family.add({4, u"Kid"_s, 0, 1, 3});
    family.marry(1, 2);
    family.marry(1, 3);
    // Style 2 draws square-cornered lines and style 6 draws no parent-child lines. The connector
    // has pen width 2 in both, which keeps it apart from the width-1 edges.
    for (const int style : {2, 6}) {
        SCOPED_TRACE(style);
        TGraphicSettings s = plainSettings(0, 0);
        s.options.Ehepartner = true;
        s.options.Heirat = false;
        s.options.LineAussehen = style;
        const TFixedMetrics metrics(20, 10);
        TGraphicDoc doc;
        doc.setTextMetrics(&metrics);
        doc.loadOptions(s);
        ASSERT_TRUE(doc.buildFromPerson(family, 1));
        doc.layout();
        const TGraphicCluster &k = *doc.elements().front()->cluster;
        const TRect64 main = k.mainBox->getBounds(), second = k.partners[1]->getBounds();
        const std::vector<TRecord> records = paintRecorded(doc, everything);
        const std::vector<const TRecord *> connectors = ofKinds(records, {TRecord::Polyline, TRecord::Path}, 2);
        ASSERT_EQ(connectors.size(), 1u);
        const TRecord &c = *connectors[0];
        // The midpoint of the second partner's box, computed in integers before the conversion to
        // double.
        const double cx = double(second.left + second.width() / 2);
        const double level = double(main.bottom - 18);   // generation gap div 4 above the partners
        EXPECT_EQ(c.points.front(), QPointF(double(main.right), level));
        EXPECT_EQ(c.points.back(), QPointF(cx, double(main.bottom)));
        if (style == 2) {
            EXPECT_EQ(c.kind, TRecord::Polyline);
            EXPECT_TRUE(passesThrough(c, QPointF(cx, level)));
        } else {
            EXPECT_EQ(c.kind, TRecord::Path);   // rounded, radius min(18, width div 2)
            // The rounded corner has radius 18. It leaves the level 18 before cx and meets the
            // vertical 18 below the level.
            EXPECT_TRUE(passesThrough(c, QPointF(cx - 18, level)));
            EXPECT_TRUE(passesThrough(c, QPointF(cx, level + 18)));
        }
        // The child of the second partner enters that box from its side
        // with style 2; with style 6 nothing of it is drawn.
        const size_t childLines = ofKinds(records, {TRecord::Polyline, TRecord::Path}, 1).size();
        EXPECT_EQ(childLines, style == 6 ? 0u : 1u);
    }
}

// The clip (170, 230)–(200, 262) lies inside the second child's box (130..200, 217..262). The
// edges and arrowheads end on the box top at 217, above the clip, so none of them are recorded.
TEST(GraphicPaint, ClipRecordsOnlyWhatItMeets)
{
    const TFixedMetrics metrics(20, 10);
    TMemoryFamily family;
    TGraphicDoc doc;
    layoutFamily(doc, family, metrics, 5);
    // The right part of the second child (130, 217, 70 x 45) only.
    const std::vector<TRecord> records = paintRecorded(doc, TRect64{170, 230, 200, 262});
    EXPECT_TRUE(ofKinds(records, {TRecord::Polyline, TRecord::Path, TRecord::Polygon}, 1).empty());
    std::vector<QString> texts;
    int fills = 0;
    for (const TRecord &r : records) {
        if (r.kind == TRecord::Text)
            texts.push_back(r.text);
        if (r.kind == TRecord::Rect) {
            ++fills;
            // The fill keeps the whole box's corner: clipping chooses what is painted but does not
            // cut it.
            EXPECT_EQ(r.points.front(), QPointF(130, 217));
        }
    }
    EXPECT_EQ(texts, std::vector<QString>({u"Cid"_s}));
    EXPECT_EQ(fills, 1);
}
