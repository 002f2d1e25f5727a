/*
 * Prints a graphic document across several pages by sending QPainter calls to a TPagePrinter.
 * tileGraphic works out three things: the tile size in drawing units from the printable area and
 * the zoom, the number of columns and rows, and a clamped page range. printGraphicTiles asks
 * before large jobs. For each page in the range it then opens a painter on a TPagePrinterDevice,
 * sets a transform that maps that page's tile onto the printable area, lets the document paint,
 * and adds crop marks. The device's engine keeps the painter's transform itself and maps each
 * coordinate through it before passing it to the printer, whose units are 0.01 mm.
 */
#include "graphic/GraphicPrint.h"
#include "graphic/GraphicDoc.h"
#include "base/UserInterface.h"
#include "reports/PagePrinter.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include <climits>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Page-printer units (0.01 mm) per drawing unit at 100 %: a quarter millimetre.
constexpr double kUnitsPerDrawingUnit = 25.0;

// Hands what a QPainter draws to a page printer: rectangles, lines and
// text as such, polygons and curves as their outlines (the page printer has
// no filled polygon), pictures scaled to where they are drawn.
class TPagePrinterEngine final : public QPaintEngine
{
public:
    // Declaring all features makes QPainter pass shapes and transform state through to this engine
    // unemulated, so the engine does the mapping itself.
    explicit TPagePrinterEngine(TPagePrinter &printer) : QPaintEngine(AllFeatures), m_printer(printer) {}
    bool begin(QPaintDevice *) override
    {
        setActive(true);
        return true;
    }
    bool end() override
    {
        setActive(false);
        return true;
    }
    Type type() const override { return User; }

    // The pen width is multiplied by the square root of the transform's determinant, which is the
    // mean scale factor. Because the width depends on both the pen and the transform, a change to
    // either reloads it. A 1-unit pen at 100 % (scale 25) gives 25 printer units, 0.25 mm. A
    // zero-width pen stays 0; any other pen is at least 1.
    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags flags = state.state();
        if (flags & DirtyTransform)
            m_transform = state.transform();
        if (flags & (DirtyPen | DirtyTransform)) {
            m_pen = state.pen();
            const double width = m_pen.widthF() * std::sqrt(std::abs(m_transform.determinant()));
            m_printer.setPen(m_pen.color(), m_pen.widthF() <= 0 ? 0 : std::max(1, int(std::lround(width))),
                             m_pen.style());
        }
        // Only the colour and whether there is a fill reach the printer, so any pattern or
        // gradient prints as a solid fill.
        if (flags & DirtyBrush) {
            const QBrush brush = state.brush();
            m_printer.setBrush(brush.color(), brush.style() == Qt::NoBrush ? Qt::NoBrush : Qt::SolidPattern);
        }
        if (flags & DirtyFont)
            m_font = state.font();
    }
    // Under a rotation mapRect gives the bounding box, so rectangles stay axis-aligned on paper.
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_printer.drawRect(m_transform.mapRect(rects[i]).toRect());
    }
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QPoint a = m_transform.map(lines[i].p1()).toPoint(), b = m_transform.map(lines[i].p2()).toPoint();
            m_printer.drawLine(a.x(), a.y(), b.x(), b.y());
        }
    }
    // The closing edge is added unless the mode is polyline, and only for three or more points, so
    // a two-point polygon is not drawn twice.
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        for (int i = 1; i < count; ++i)
            line(points[i - 1], points[i]);
        if (mode != PolylineMode && count > 2)
            line(points[count - 1], points[0]);
    }
    // Curves arrive flattened into subpath polygons; each subpath is drawn segment by segment, as
    // the path lists its points.
    void drawPath(const QPainterPath &path) override
    {
        for (const QPolygonF &sub : path.toSubpathPolygons()) {
            for (qsizetype i = 1; i < sub.size(); ++i)
                line(sub[i - 1], sub[i]);
        }
    }
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }
    // sr picks the part of the image to print; it is cut out with copy and then placed into the
    // mapped target rectangle.
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        m_printer.drawImage(m_transform.mapRect(r).toRect(), image.copy(sr.toRect()));
    }
    // The page printer places text by its top, so the baseline point p is moved up by the scaled
    // ascent.
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // The font at the size it is drawn: drawing units (96 dpi pixels)
        // times the scale, given to the page printer in points.
        const double scale = std::sqrt(std::abs(m_transform.determinant()));
        const QFont font = item.font();
        // A point size is first turned into 96-dpi pixels. Example: a 12-pixel font at 100 % is 12
        // × 25 = 300 printer units (3 mm), and 300 × 72 / 2540 ≈ 8.5 pt. 0.5 pt is the lower
        // bound.
        const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
        QFont printed = font;
        printed.setPointSizeF(std::max(pixels * scale * 72.0 / 2540.0, 0.5));
        m_printer.setFont(printed);
        const double ascent = QFontMetricsF(font).ascent() * scale;
        const QPointF at = m_transform.map(p);
        m_printer.drawText(int(std::lround(at.x())), int(std::lround(at.y() - ascent)), item.text());
    }

private:
    // Each end is mapped and then rounded to whole printer units on its own.
    void line(const QPointF &a, const QPointF &b)
    {
        const QPoint x = m_transform.map(a).toPoint(), y = m_transform.map(b).toPoint();
        m_printer.drawLine(x.x(), x.y(), y.x(), y.y());
    }

    TPagePrinter &m_printer;
    QTransform m_transform;
    QPen m_pen;
    QFont m_font;
};

class TPagePrinterDevice final : public QPaintDevice
{
public:
    // The device is as large as the printer's page rectangle, in printer units.
    TPagePrinterDevice(TPagePrinter &printer) : m_engine(printer), m_size(printer.pageRect().size()) {}
    // paintEngine is const in QPaintDevice, but the engine's state changes as it paints.
    QPaintEngine *paintEngine() const override { return const_cast<TPagePrinterEngine *>(&m_engine); }

protected:
    // At 2540 dpi one device pixel is 2540th of 25.4 mm, that is 0.01 mm, the page printer's unit;
    // the millimetre sizes therefore divide by 100. Unlisted metrics report 0.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() / 100;
        case PdmHeightMM: return m_size.height() / 100;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 2540;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    TPagePrinterEngine m_engine;
    QSize m_size;
};

} // namespace

// Pages run row by row, each row left to right. With 3 columns, page 5 is index 4, which is column
// 1 and row 1, so its tile starts at (tileWidth, tileHeight). The page must lie in 1..pageCount.
QRect TGraphicTiling::tile(int page) const
{
    const int index = page - 1;
    return QRect(index % columns * tileWidth, index / columns * tileHeight, tileWidth, tileHeight);
}

TResult<TGraphicTiling> tileGraphic(const QSize &drawing, const QSize &printable, int zoomPercent, int fromPage,
                                    int toPage)
{
    // A zoom below 1 % counts as 1 %, which keeps the scale positive. At 100 % the scale is 25, so
    // a printable width of 19000 units (190 mm) gives tiles 760 drawing units wide.
    const double scale = kUnitsPerDrawingUnit * std::max(zoomPercent, 1) / 100.0;
    TGraphicTiling t;
    t.tileWidth = printable.width() > 0 ? int(std::lround(printable.width() / scale)) : 0;
    t.tileHeight = printable.height() > 0 ? int(std::lround(printable.height() / scale)) : 0;
    if (t.tileWidth < 1 || t.tileHeight < 1)
        return resultError(u"Die Seitenränder lassen keinen Platz für die Ahnengrafik."_s);
    // Ceiling division is done in 64 bits, and an empty drawing still yields one column and one
    // row. For example, a width of 2000 over 760-unit tiles gives 3 columns.
    const qint64 columns = std::max<qint64>(1, (qint64(drawing.width()) + t.tileWidth - 1) / t.tileWidth);
    const qint64 rows = std::max<qint64>(1, (qint64(drawing.height()) + t.tileHeight - 1) / t.tileHeight);
    // The product is checked before narrowing, so that pageCount, an int product, cannot overflow.
    if (columns * rows > INT_MAX / 2)
        return resultError(u"Die Ahnengrafik ergibt zu viele Seiten."_s);
    t.columns = int(columns);
    t.rows = int(rows);
    const int count = t.pageCount();
    // fromPage is clamped into 1..count, and an out-of-range toPage means the last page. A
    // fromPage above toPage leaves an empty range, so rangeCount is 0.
    t.firstPage = std::clamp(fromPage < 1 ? 1 : fromPage, 1, count);
    t.lastPage = toPage < 1 || toPage > count ? count : toPage;
    return t;
}

TResult<bool> printGraphicTiles(TGraphicDoc &doc, TPagePrinter &printer, int zoomPercent, int fromPage, int toPage)
{
    const QRect area = printer.printableRect();
    const auto tiling = tileGraphic(QSize(doc.drawingWidth(), doc.drawingHeight()), area.size(), zoomPercent,
                                    fromPage, toPage);
    if (!tiling)
        return resultError(tiling.error());
    const TGraphicTiling &t = *tiling;
    // The question defaults to Cancel; declining returns false with no error, before anything
    // reaches the printer.
    if (t.rangeCount() > kPageQuestionLimit
        && userInterface().ask(u"Die Ahnengrafik ergibt %1 Seiten. Trotzdem fortfahren?"_s.arg(t.rangeCount()),
                               btYes | btCancel, TAnswer::Cancel)
            != TAnswer::Yes)
        return false;
    // The scale must equal the one tileGraphic used, so that one tile fills the printable area.
    const double scale = kUnitsPerDrawingUnit * std::max(zoomPercent, 1) / 100.0;
    // The tiles alone: no header, footer or border; every recorded page is
    // one of the range, so the printer prints them all.
    printer.headerFormat.clear();
    printer.footerFormat.clear();
    printer.pageBorder = false;
    printer.fromPage = 0;
    printer.toPage = 0;
    printer.beginDoc();
    TPagePrinterDevice device(printer);
    // beginDoc opens the first page, and each later page starts with newPage. Cancelling the
    // progress ends the document at once and returns false.
    for (int page = t.firstPage; page <= t.lastPage; ++page) {
        if (page > t.firstPage)
            printer.newPage();
        if (!userInterface().stepProgress(1)) {
            printer.endDoc();
            return false;
        }
        const QRect tile = t.tile(page);
        // The clip is widened by 3 units at the right and bottom. The tile's right and bottom
        // edges map to just past the printable area's last unit, and the far crop marks lie there.
        printer.setClipRect(area.adjusted(0, 0, 3, 3));
        QPainter painter(&device);
        // The transforms apply last first: a drawing point is shifted by the tile's origin,
        // scaled, then moved to the area's corner. With a tile left edge of 760 at 100 %, drawing
        // x 800 lands 40 × 25 = 1000 units (10 mm) right of the area's left edge.
        painter.translate(area.topLeft());
        painter.scale(scale, scale);
        painter.translate(-tile.left(), -tile.top());
        doc.paint(painter, TRect64::fromSize(tile.left(), tile.top(), tile.width(), tile.height()));
        // A zero width reaches the printer as pen width 0. Each corner gets two arms, both
        // pointing inward along the tile's edges.
        painter.setPen(QPen(Qt::black, 0));
        const int l = tile.left(), tp = tile.top(), r = tile.left() + tile.width(), b = tile.top() + tile.height();
        const int a = kCropMarkArm;
        for (const QLine &mark : {QLine(l, tp, l + a, tp), QLine(l, tp, l, tp + a), QLine(r, tp, r - a, tp),
                                  QLine(r, tp, r, tp + a), QLine(l, b, l + a, b), QLine(l, b, l, b - a),
                                  QLine(r, b, r - a, b), QLine(r, b, r, b - a)})
            painter.drawLine(mark);
        // The painter ends before the clip is cleared, and a fresh painter for each page starts
        // from an identity transform.
        painter.end();
        printer.clearClip();
    }
    printer.endDoc();
    return true;
}
