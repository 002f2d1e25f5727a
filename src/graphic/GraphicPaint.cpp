// Painting a laid-out graphic: background, boxes, partner connectors,
// parent-child lines in seven styles, free objects.
//
// The figures are described for orientation 0 (generations as rows, the
// oldest at the top) and drawn in (u, v) coordinates: u runs along the
// generation axis, v along the stacking axis from the older generation to
// the younger one. Orientation 2 reverses v, 1 exchanges the axes, 3 does
// both.
#include "graphic/GraphicDoc.h"
#include "graphic/TextMetrics.h"
#include "base/UserInterface.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// Maps (u, v) figure coordinates onto the drawing for one orientation. rows() keeps u as x for
// orientations 0 and 2 and swaps the axes for 1 and 3; s() is +1 for 0 and 1 and -1 for 2 and 3.
struct TAxes
{
    int orientation = 0;
    bool rows() const { return orientation == 0 || orientation == 2; }
    std::int64_t s() const { return orientation <= 1 ? 1 : -1; }   // direction of v in the drawing
    QPointF point(std::int64_t u, std::int64_t v) const
    {
        return rows() ? QPointF(double(u), double(v)) : QPointF(double(v), double(u));
    }
    std::int64_t uNear(const TRect64 &r) const { return rows() ? r.left : r.top; }
    std::int64_t uFar(const TRect64 &r) const { return rows() ? r.right : r.bottom; }
    // Halving truncates, so left 10 and right 15 give 12.
    std::int64_t uCentre(const TRect64 &r) const { return uNear(r) + (uFar(r) - uNear(r)) / 2; }
    // The side facing the older generation, and the one facing the younger.
    std::int64_t vOld(const TRect64 &r) const
    {
        const std::int64_t lo = rows() ? r.top : r.left, hi = rows() ? r.bottom : r.right;
        // When v is reversed, the older generation lies on the high side; in orientation 2, the
        // box bottom faces the parents.
        return s() > 0 ? lo : hi;
    }
    std::int64_t vYoung(const TRect64 &r) const
    {
        const std::int64_t lo = rows() ? r.top : r.left, hi = rows() ? r.bottom : r.right;
        return s() > 0 ? hi : lo;
    }
    TRect64 rect(std::int64_t u0, std::int64_t u1, std::int64_t v0, std::int64_t v1) const
    {
        // The ends are sorted, so callers may pass them in either order, as they do when s() is
        // negative.
        const std::int64_t ul = std::min(u0, u1), uh = std::max(u0, u1);
        const std::int64_t vl = std::min(v0, v1), vh = std::max(v0, v1);
        return rows() ? TRect64{ul, vl, uh, vh} : TRect64{vl, ul, vh, uh};
    }
};

struct TUV
{
    std::int64_t u;
    std::int64_t v;
};

// A quarter circle about `c` from `a` to `b` (both at distance r from c).
// Qt counts angles counter-clockwise as seen on a y-down screen, hence -dy.
void quarterArc(QPainterPath &path, const QPointF &c, const QPointF &a, const QPointF &b, double r)
{
    const double start = std::atan2(-(a.y() - c.y()), a.x() - c.x()) * 180.0 / std::numbers::pi;
    const double end = std::atan2(-(b.y() - c.y()), b.x() - c.x()) * 180.0 / std::numbers::pi;
    double sweep = end - start;
    // The sweep is brought into (-180, 180], so the shorter way round is drawn, which is ±90 for a
    // quarter arc.
    while (sweep > 180.0)
        sweep -= 360.0;
    while (sweep <= -180.0)
        sweep += 360.0;
    path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start, sweep);
}

QRectF rectF(const TRect64 &r)
{
    return QRectF(double(r.left), double(r.top), double(r.width()), double(r.height()));
}

} // namespace

// Paints one pass of a document into a QPainter, limited to a clip rectangle. It reads the
// document's members directly and holds only references, so it lives only for the duration of the
// call.
class TGraphicPainter
{
public:
    TGraphicPainter(TGraphicDoc &doc, QPainter &painter, const TRect64 &clip)
        : m_doc(doc), m_p(painter), m_clip(clip), m_axes{doc.orientation()}
    {
    }
    void paint();
    void drawBox(TGraphicElement &box);

private:
    void background();
    void partnerConnectors(const TGraphicCluster &k);
    void edge(const TEdge &e);
    void copyArrow(const TGraphicElement &box);
    void drawLines(const TGraphicElement &box, int from, int to, std::int64_t &y, std::int64_t centre);
    // Styles 4 and above round the corners; edge() returns for style 6 before this matters, but
    // partner connectors are rounded then too.
    bool rounded() const { return m_doc.m_settings.options.LineAussehen >= 4; }

    TGraphicDoc &m_doc;
    QPainter &m_p;
    const TRect64 m_clip;
    const TAxes m_axes;
};

void TGraphicDoc::paint(QPainter &painter, const TRect64 &clip)
{
    TGraphicPainter(*this, painter, clip).paint();
}

TRect64 TGraphicDoc::edgeBounds(const TEdge &e) const
{
    // Covers all that edge() may draw for e: from the parent's younger side to the child's older
    // side, or one vertical padding past it for a non-main child, across both boxes' u extent.
    // Growing by half the padding plus one keeps the side tick at uFar(c) + padding/2 inside.
    const TAxes a{orientation()};
    const TRect64 p = e.parent->getBounds(), c = e.child->getBounds();
    std::int64_t vEnd = a.vOld(c);
    if (!e.child->isMainBox())
        vEnd = a.vOld(c) + a.s() * m_metrics.verticalPadding;
    const TRect64 r = a.rect(std::min(a.uNear(p), a.uNear(c)), std::max(a.uFar(p), a.uFar(c)), a.vYoung(p), vEnd);
    return r.grown(m_metrics.horizontalPadding / 2 + 1);
}

void TGraphicPainter::paint()
{
    // The order sets the stacking: background, then boxes, then connectors and lines over them,
    // and free objects last, on top.
    background();
    for (const auto &box : m_doc.m_elements)
        drawBox(*box);
    const QColor penColor = graphicColor(m_doc.m_settings.options.DefaultPenColor);
    m_p.setBrush(Qt::NoBrush);
    m_p.setPen(QPen(penColor, 2));
    for (const auto &k : m_doc.m_clusters)
        partnerConnectors(*k);
    m_p.setPen(QPen(penColor, 1));
    // The black brush fills the arrowheads; the previous brush is restored before the free objects
    // draw.
    const QBrush saved = m_p.brush();
    m_p.setBrush(Qt::black);
    for (const auto &e : m_doc.m_edges) {
        if (m_doc.edgeBounds(*e).intersects(m_clip))
            edge(*e);
    }
    m_p.setBrush(saved);
    for (const auto &o : m_doc.m_freeObjects)
        o->draw(m_p, m_clip);
}

void TGraphicPainter::background()
{
    const QImage &image = m_doc.m_background;
    if (image.isNull())
        return;
    const std::int64_t w = m_doc.m_width, h = m_doc.m_height;
    if (m_doc.m_backgroundTile) {
        const std::int64_t tw = image.width(), th = image.height();
        // Only the tiles the clip rectangle meets: a 1 x 1 tile on a drawing
        // of 150,000 x 50,000 units must not mean 7.5 billion steps.
        const std::int64_t c0 = std::max<std::int64_t>(0, m_clip.left / tw);
        // Example: tile width 100, drawing width 250, clip 120..330. This gives c0 = 1 and c1 =
        // min(3, 4) = 3, so only columns 1 and 2 are drawn.
        const std::int64_t c1 = std::min((w + tw - 1) / tw, (m_clip.right + tw - 1) / tw);
        const std::int64_t r0 = std::max<std::int64_t>(0, m_clip.top / th);
        const std::int64_t r1 = std::min((h + th - 1) / th, (m_clip.bottom + th - 1) / th);
        for (std::int64_t r = r0; r < r1; ++r) {
            for (std::int64_t c = c0; c < c1; ++c)
                m_p.drawImage(QPointF(double(c * tw), double(r * th)), image);
        }
        return;
    }
    // Keeps the picture's proportions and centres it. Example: a drawing of 1000 × 500 (0.5) and a
    // picture of 200 × 200 (ratio 1.0) give a width of 500/1 = 500, placed at x = 250.
    if (m_doc.m_backgroundStretch && w > 0 && h > 0 && image.width() > 0 && image.height() > 0) {
        const double ratio = double(image.height()) / double(image.width());
        std::int64_t iw = w, ih = h;
        if (double(h) / double(w) > ratio)
            ih = truncChecked64(ratio * double(w));
        else
            iw = truncChecked64(double(h) / ratio);
        m_p.drawImage(rectF(TRect64::fromSize((w - iw) / 2, (h - ih) / 2, iw, ih)), image);
        return;
    }
    // Otherwise the picture is stretched over the whole drawing, ignoring its proportions.
    m_p.drawImage(rectF(TRect64::fromSize(0, 0, w, h)), image);
}

void TGraphicPainter::drawBox(TGraphicElement &box)
{
    const TGraphicMetrics &m = m_doc.m_metrics;
    const TGraphicSettings &s = m_doc.m_settings;
    const TRect64 b = box.getBounds();
    // The bounds are grown by the padding because the style-3 shadow lies one padding off the box.
    if (!b.grown(m.horizontalPadding).intersects(m_clip))
        return;
    const std::int64_t h = m.horizontalPadding;
    if (s.borderStyle == 3) {
        // The shadow offset follows orientation: right and down for 0 and 1, right and up for 2,
        // and left and up for 3.
        const std::int64_t dx = m_axes.orientation == 3 ? -h : h;
        const std::int64_t dy = m_axes.orientation >= 2 ? -h : h;
        m_p.fillRect(rectF(TRect64::fromSize(b.left + dx, b.top + dy, b.width(), b.height())), QColor(0x77, 0x77, 0x77));
    }
    QColor fill;
    if (box.isCopy && s.options.SchwundDrawTransparent)
        fill = graphicColor(s.options.backgroundColor);
    else
        fill = graphicColor(box.sex == 0 ? s.maleColor : box.sex == 1 ? s.femaleColor : s.unknownColor);
    m_p.fillRect(rectF(b), fill);
    if (s.borderStyle > 0) {
        // The right and bottom edges sit at right-1 and bottom-1 so the 1-unit lines fall inside
        // the box.
        const double r = double(b.right - 1), btm = double(b.bottom - 1), l = double(b.left), t = double(b.top);
        QPen pen(Qt::black, 1);
        if (box.isCopy && s.options.SchwundMarkierung) {
            pen.setStyle(Qt::DotLine);
            pen.setCosmetic(true);
        }
        m_p.setPen(pen);
        m_p.drawLine(QPointF(r, t), QPointF(r, btm));
        m_p.drawLine(QPointF(r, btm), QPointF(l, btm));
        // Style 2 draws the left and top edges light grey; style 1 keeps all four edges black.
        if (s.borderStyle == 2)
            pen.setColor(QColor(0xE6, 0xE6, 0xE6));
        m_p.setPen(pen);
        m_p.drawLine(QPointF(l, btm), QPointF(l, t));
        m_p.drawLine(QPointF(l, t), QPointF(r, t));
    }
    if (box.isCopy && s.options.SchwundPfeil)
        copyArrow(box);

    const std::int64_t centre = b.left + b.width() / 2;
    std::int64_t y = b.top + m.verticalPadding;
    auto personLines = [&] {
        const std::int64_t start = y;
        drawLines(box, 3, 10, y, centre);
        // y always advances by the padding plus personLinesHeight, whatever drawLines used, so the
        // picture starts at a fixed offset.
        y = start + m.verticalPadding + box.personLinesHeight;
    };
    auto picture = [&] {
        if (box.pictureHeight <= 0)
            return;
        const QImage image = m_doc.boxPicture(box);
        const std::int64_t innerWidth = b.width() - 2 * h;
        // The picture is centred in the width less both paddings. With box width 120, padding 5
        // and picture width 80, it starts at b.left + 5 + 15.
        const std::int64_t left = b.left + h + (innerWidth - box.pictureWidth) / 2;
        const TRect64 pr = TRect64::fromSize(left, y, box.pictureWidth, box.pictureHeight);
        // An unreadable picture draws nothing and reports on every paint, yet its height is still
        // reserved below.
        if (image.isNull()) {
            userInterface().showStatus(u"Bild \""_s + box.pictureFile + u"\" kann nicht geladen werden."_s);
        } else {
            m_p.drawImage(rectF(pr), image);
            const double l = double(pr.left), t = double(pr.top), r = double(pr.right - 1), bt = double(pr.bottom - 1);
            m_p.setPen(QPen(QColor(0xE6, 0xE6, 0xE6), 1));
            m_p.drawPolyline(QPolygonF({QPointF(r, t), QPointF(r, bt), QPointF(l, bt)}));
            m_p.setPen(QPen(Qt::black, 1));
            m_p.drawPolyline(QPolygonF({QPointF(l, bt), QPointF(l, t), QPointF(r, t)}));
        }
        y += box.pictureHeight;
    };
    // Orientation 2 puts the partnership lines at the bottom, after the person lines and the
    // picture.
    if (m_axes.orientation == 2) {
        personLines();
        picture();
        drawLines(box, 1, 2, y, centre);
    } else {
        drawLines(box, 1, 2, y, centre);
        personLines();
        picture();
    }
    m_p.setPen(QPen(graphicColor(s.options.DefaultPenColor), 1));
}

void TGraphicPainter::drawLines(const TGraphicElement &box, int from, int to, std::int64_t &y, std::int64_t centre)
{
    const TGraphicMetrics &m = m_doc.m_metrics;
    const TTextMetrics &tm = *m_doc.m_metricsDevice;
    for (int line = from; line <= to; ++line) {
        // Box lines are 1-based here, while the array is 0-based.
        const QString &stored = box.lines[size_t(line - 1)];
        if (stored.isEmpty())
            continue;
        // The UseFont2 flag of each line selects both the font colour and the line height.
        const bool second = m_doc.m_settings.options.UseFont2[size_t(line - 1)];
        const QFont &font = m_doc.lineFont(line);
        const TIniFont &iniFont = second ? m_doc.m_settings.options.NamenFont : m_doc.m_settings.options.DefaultFont;
        const QString text = m_doc.shownText(stored);
        const std::int64_t w = tm.textWidth(font, text);
        m_p.setFont(font);
        m_p.setPen(iniFont.color());
        // The text is centred on centre, and its baseline lies one ascent below y.
        m_p.drawText(QPointF(double(centre - w / 2), double(y + tm.ascent(font))), text);
        y += second ? m.secondLineHeight : m.standardLineHeight;
    }
}

// A grey disc in the bottom-left corner with an arrowhead pointing at the
// original box. A copy whose original was deleted has no arrow.
void TGraphicPainter::copyArrow(const TGraphicElement &box)
{
    if (!box.originalBox)
        return;
    const TRect64 b = box.getBounds();
    const TRect64 o = box.originalBox->getBounds();
    // The disc's centre is 9 units in from the left and bottom edges, and its radius is 8.
    const double cx = double(b.left + 9), cy = double(b.bottom - 9);
    m_p.setPen(QColor(0xBB, 0xBB, 0xBB));
    m_p.setBrush(QColor(0xBB, 0xBB, 0xBB));
    m_p.drawEllipse(QPointF(cx, cy), 8.0, 8.0);
    // This is the direction from the box's bottom-left corner to the centre of the original box.
    const double dx = double(o.left + o.width() / 2 - b.left);
    const double dy = double(o.top + o.height() / 2 - b.bottom);
    const double theta = std::atan2(dy, dx);
    auto at = [&](double angle) {
        // The points lie 7 units from the disc centre, rounded to whole offsets: the tip at theta
        // and the back corners 120° to either side.
        return QPointF(cx + roundHalfEven32(7 * std::cos(angle)), cy + roundHalfEven32(7 * std::sin(angle)));
    };
    const double third = 2 * std::numbers::pi / 3;
    m_p.setPen(Qt::black);
    m_p.setBrush(Qt::black);
    m_p.drawPolygon(QPolygonF({QPointF(cx, cy), at(theta + third), at(theta), at(theta - third)}));
    m_p.setBrush(Qt::NoBrush);
}

void TGraphicPainter::partnerConnectors(const TGraphicCluster &k)
{
    const TAxes &a = m_axes;
    const TRect64 main = k.mainBox->getBounds();
    const std::int64_t gap = m_doc.m_metrics.generationGap;
    const std::int64_t d = gap / 4, s = a.s();
    // The side of the main box its partners lie on.
    const std::int64_t vEdge = a.vYoung(main);
    // Index 0 gets no connector; connectors start from index 1.
    for (size_t i = 1; i < k.partners.size(); ++i) {
        const TRect64 b = k.partners[i]->getBounds();
        if (!main.united(b).grown(gap).intersects(m_clip))
            continue;
        const std::int64_t bc = a.uCentre(b);
        const std::int64_t level = vEdge - s * d;
        if (!rounded()) {
            // The square style runs from the main box's far u side along level to the partner's
            // centre, then to vEdge.
            m_p.drawPolyline(QPolygonF({a.point(a.uFar(main), level), a.point(bc, level), a.point(bc, vEdge)}));
            continue;
        }
        // The radius is at most a quarter of the gap and at most half the partner's extent along
        // u.
        const std::int64_t r = std::min(gap / 4, (a.uFar(b) - a.uNear(b)) / 2);
        QPainterPath path(a.point(a.uFar(main), level));
        path.lineTo(a.point(bc - r, level));
        quarterArc(path, a.point(bc - r, level + s * r), a.point(bc - r, level), a.point(bc, level + s * r), double(r));
        path.lineTo(a.point(bc, vEdge));
        m_p.drawPath(path);
    }
}

void TGraphicPainter::edge(const TEdge &e)
{
    const int style = m_doc.m_settings.options.LineAussehen;
    if (style == 6)
        return;
    const TAxes &a = m_axes;
    const TGraphicMetrics &m = m_doc.m_metrics;
    const std::int64_t gap = m.generationGap, s = a.s();
    const TRect64 p = e.parent->getBounds(), c = e.child->getBounds();
    const bool mainChild = e.child->isMainBox();
    const TUV S{a.uCentre(p), a.vYoung(p)};
    TUV A, B, E;
    if (mainChild) {
        // For tree kind 1 the bus sits half a gap beyond the parent; otherwise it sits half a gap
        // before the child.
        const std::int64_t bus = m_doc.treeKind() == 1 ? S.v + s * (gap / 2) : a.vOld(c) - s * (gap / 2);
        A = {S.u, bus};
        B = {a.uCentre(c), bus};
        E = {B.u, a.vOld(c)};
    } else {
        const std::int64_t clusterOld = a.vOld(e.child->cluster->bounds());
        // For a non-main child the bus is measured from its cluster's older side; styles 2 and 3
        // use a quarter gap here instead of half.
        const std::int64_t bus = clusterOld - s * ((style == 2 || style == 3) ? gap / 4 : gap / 2);
        A = {S.u, bus};
        // A non-main child is reached beside its far side, half a padding out, and one vertical
        // padding into the box.
        B = {a.uFar(c) + m.horizontalPadding / 2, bus};
        E = {B.u, a.vOld(c) + s * m.verticalPadding};
    }
    if (style <= 1) {
        // The middle part slants: towards the child when it lies further on.
        const std::int64_t shift = (s * (E.v - S.v) > 0 ? 1 : -1) * s * (gap / 4);
        A.v -= shift;
        B.v += shift;
    }
    if (style <= 3) {
        m_p.drawPolyline(QPolygonF({a.point(S.u, S.v), a.point(A.u, A.v), a.point(B.u, B.v), a.point(E.u, E.v)}));
    } else {
        // The radius is also at most half the u distance, so the two arcs cannot overlap.
        const std::int64_t r = std::min(gap / 4, std::abs(S.u - B.u) / 2);
        const std::int64_t t = B.u < S.u ? -1 : 1;   // towards the child along u
        QPainterPath path(a.point(S.u, S.v));
        path.lineTo(a.point(S.u, A.v - s * r));
        quarterArc(path, a.point(S.u + t * r, A.v - s * r), a.point(S.u, A.v - s * r), a.point(S.u + t * r, A.v), double(r));
        path.lineTo(a.point(B.u - t * r, B.v));
        quarterArc(path, a.point(B.u - t * r, B.v + s * r), a.point(B.u - t * r, B.v), a.point(B.u, B.v + s * r), double(r));
        path.lineTo(a.point(E.u, E.v));
        // The black brush is the arrowheads'; a path would be filled with it.
        m_p.setBrush(Qt::NoBrush);
        m_p.drawPath(path);
        m_p.setBrush(Qt::black);
    }
    if (!mainChild)
        m_p.drawLine(a.point(E.u, E.v), a.point(a.uFar(c), E.v));
    // Arrowheads appear only on lines to main children, in styles 1, 3 and 5.
    if (mainChild && (style == 1 || style == 3 || style == 5)) {
        const std::int64_t size = m.arrowSize;
        // The tip is at E, and the base lies size/2 back with a width of size/2; size 8 gives a
        // base 4 wide and 4 deep.
        m_p.drawPolygon(QPolygonF({a.point(E.u - size / 4, E.v - s * (size / 2)),
                                   a.point(E.u + size / 4, E.v - s * (size / 2)), a.point(E.u, E.v)}));
    }
}

// --- free objects

void TUserObjectText::measure(const TTextMetrics &metrics)
{
    height = metrics.textHeight(font, text);
    width = metrics.textWidth(font, text);
}

void TUserObjectText::draw(QPainter &painter, const TRect64 &clip)
{
    if (!getBounds().intersects(clip))
        return;
    // Uses the same metrics choice as editTextObject, so the drawn baseline matches the measured
    // height.
    const TTextMetrics &tm = doc ? doc->textMetrics() : TReferenceTextMetrics::instance();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPointF(left, top + tm.ascent(font)), text);
}

void TUserObjectImage::measure(const TTextMetrics &)
{
    // Rounding is half to even, so 101 px at 0.5 gives 50.
    width = roundHalfEven32(picture.width() * scale);
    height = roundHalfEven32(picture.height() * scale);
}

void TUserObjectImage::draw(QPainter &painter, const TRect64 &clip)
{
    // A null picture draws nothing but keeps its measured size.
    if (picture.isNull() || !getBounds().intersects(clip))
        return;
    painter.drawImage(rectF(getBounds()), picture);
    // The pen is reset to the document's default colour for whatever draws next.
    if (doc)
        painter.setPen(graphicColor(doc->settings().options.DefaultPenColor));
}
