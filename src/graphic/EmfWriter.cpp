#include "graphic/EmfWriter.h"
#include "shell/IniFont.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 kSignature = 0x464D4520;   // " EMF"
constexpr quint32 kNullBrush = 0x80000005;   // stock objects
constexpr quint32 kNullPen = 0x80000008;
constexpr quint32 kPsSolid = 0, kPsDash = 1, kPsDot = 2, kPsNull = 5;
constexpr quint32 kTransparent = 1;
constexpr quint32 kTaBaseline = 24;
constexpr quint32 kSrcCopy = 0x00CC0020;
constexpr int kDpi = 96;

qint32 toInt(double v)
{
    return qint32(std::clamp(std::lround(v), long(INT_MIN / 2), long(INT_MAX / 2)));
}

quint32 colorRef(const QColor &c)
{
    return quint32(colorToWindows(c));
}

// One record under construction: type and size first, the size patched
// when it is finished; records are padded to four bytes.
class TRecord
{
public:
    explicit TRecord(quint32 type)
    {
        u32(type);
        u32(0);
    }
    TRecord &u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_bytes.append(b, 4);
        return *this;
    }
    TRecord &i32(qint32 v) { return u32(quint32(v)); }
    TRecord &f32(float v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_bytes.append(b, 4);
        return *this;
    }
    TRecord &raw(const QByteArray &b)
    {
        m_bytes.append(b);
        return *this;
    }
    TRecord &rect(const QRect &r) { return i32(r.left()).i32(r.top()).i32(r.right()).i32(r.bottom()); }
    qsizetype size() const { return m_bytes.size(); }
    QByteArray finish()
    {
        while (m_bytes.size() % 4)
            m_bytes.append('\0');
        qToLittleEndian(quint32(m_bytes.size()), m_bytes.data() + 4);
        return m_bytes;
    }

private:
    QByteArray m_bytes;
};

} // namespace

class TEmfPaintEngine final : public QPaintEngine
{
public:
    explicit TEmfPaintEngine(const QSize &size) : QPaintEngine(AllFeatures), m_size(size) {}

    bool begin(QPaintDevice *) override;
    bool end() override;
    void updateState(const QPaintEngineState &state) override;
    void drawRects(const QRectF *rects, int count) override;
    void drawLines(const QLineF *lines, int count) override;
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override;
    void drawPath(const QPainterPath &path) override;
    void drawEllipse(const QRectF &r) override;
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override;
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override;
    void drawTextItem(const QPointF &p, const QTextItem &textItem) override;
    Type type() const override { return User; }

    QByteArray data() const { return m_data; }

private:
    void add(TRecord &record);
    quint32 newHandle();
    void selectPen();
    void selectBrush();
    void selectFont(const QFont &font, double scale);
    void poly(quint32 type, const QPolygon &points);
    QPoint dev(const QPointF &p) const { return m_transform.map(p).toPoint(); }
    void extend(const QRect &r) { m_bounds = m_bounds.isNull() ? r : m_bounds.united(r); }

    QSize m_size;
    QByteArray m_data;
    quint32 m_records = 0;
    quint32 m_handles = 1;   // handle 0 is the metafile itself
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    bool m_penDirty = true, m_brushDirty = true;
    quint32 m_penHandle = 0, m_brushHandle = 0, m_fontHandle = 0;
    QString m_fontKey;
    QColor m_textColor;
    QRect m_bounds;
};

void TEmfPaintEngine::add(TRecord &record)
{
    m_data += record.finish();
    ++m_records;
}

quint32 TEmfPaintEngine::newHandle()
{
    return m_handles++;
}

bool TEmfPaintEngine::begin(QPaintDevice *)
{
    m_data.clear();
    m_records = 0;
    m_handles = 1;
    m_bounds = QRect();
    TRecord mode(EMR_SETBKMODE);
    mode.u32(kTransparent);
    add(mode);
    TRecord align(EMR_SETTEXTALIGN);
    align.u32(kTaBaseline);
    add(align);
    setActive(true);
    return true;
}

bool TEmfPaintEngine::end()
{
    TRecord eof(EMR_EOF);
    eof.u32(0).u32(16).u32(20);
    add(eof);

    const int w = std::max(m_size.width(), 1), h = std::max(m_size.height(), 1);
    // "Kinlore\0Ahnengrafik\0\0" in UTF-16 (21 units), padded to 44 bytes.
    const QByteArray description = QByteArray("K\0i\0n\0l\0o\0r\0e\0\0\0A\0h\0n\0e\0n\0g\0r\0a\0f\0i\0k\0\0\0\0\0\0\0", 44);
    TRecord header(EMR_HEADER);
    header.rect(QRect(0, 0, w, h));                                            // bounds, device units
    header.rect(QRect(QPoint(0, 0), QPoint(toInt(w * 2540.0 / kDpi), toInt(h * 2540.0 / kDpi))));   // frame, 0.01 mm
    header.u32(kSignature).u32(0x10000);
    const qsizetype headerSize = 108;
    const qsizetype total = headerSize + description.size() + m_data.size();
    header.u32(quint32(total)).u32(m_records + 1).u32(m_handles & 0xFFFF);     // bytes, records, handles + reserved (16 bits each)
    header.u32(21).u32(quint32(headerSize)).u32(0);                            // description, palette
    header.i32(w).i32(h);                                                      // reference device, pixels
    header.i32(toInt(w * 25.4 / kDpi)).i32(toInt(h * 25.4 / kDpi));            // and millimetres
    header.u32(0).u32(0).u32(0);                                               // no pixel format, no OpenGL
    header.i32(toInt(w * 25400.0 / kDpi)).i32(toInt(h * 25400.0 / kDpi));      // micrometres
    Q_ASSERT(header.size() == headerSize);
    header.raw(description);
    m_data.prepend(header.finish());
    setActive(false);
    return true;
}

void TEmfPaintEngine::updateState(const QPaintEngineState &state)
{
    const DirtyFlags flags = state.state();
    if (flags & DirtyTransform) {
        m_transform = state.transform();
        m_penDirty = true;   // the pen's width is in device units
    }
    if (flags & DirtyPen) {
        m_pen = state.pen();
        m_penDirty = true;
    }
    if (flags & DirtyBrush) {
        m_brush = state.brush();
        m_brushDirty = true;
    }
    if (flags & DirtyFont)
        m_font = state.font();
}

void TEmfPaintEngine::selectPen()
{
    if (!m_penDirty)
        return;
    m_penDirty = false;
    quint32 style = kPsSolid;
    switch (m_pen.style()) {
    case Qt::NoPen: style = kPsNull; break;
    case Qt::DotLine: style = kPsDot; break;
    case Qt::DashLine:
    case Qt::DashDotLine:
    case Qt::DashDotDotLine: style = kPsDash; break;
    default: break;
    }
    const quint32 old = m_penHandle;
    if (style == kPsNull) {
        TRecord select(EMR_SELECTOBJECT);
        select.u32(kNullPen);
        add(select);
        m_penHandle = 0;
    } else {
        m_penHandle = newHandle();
        const double width = m_pen.widthF() * std::sqrt(std::abs(m_transform.determinant()));
        TRecord create(EMR_CREATEPEN);
        create.u32(m_penHandle).u32(style).i32(std::max(toInt(width), 1)).i32(0).u32(colorRef(m_pen.color()));
        add(create);
        TRecord select(EMR_SELECTOBJECT);
        select.u32(m_penHandle);
        add(select);
    }
    if (old) {
        TRecord del(EMR_DELETEOBJECT);
        del.u32(old);
        add(del);
    }
}

void TEmfPaintEngine::selectBrush()
{
    if (!m_brushDirty)
        return;
    m_brushDirty = false;
    const quint32 old = m_brushHandle;
    if (m_brush.style() == Qt::NoBrush) {
        TRecord select(EMR_SELECTOBJECT);
        select.u32(kNullBrush);
        add(select);
        m_brushHandle = 0;
    } else {
        m_brushHandle = newHandle();
        TRecord create(EMR_CREATEBRUSHINDIRECT);
        create.u32(m_brushHandle).u32(0).u32(colorRef(m_brush.color())).u32(0);   // BS_SOLID
        add(create);
        TRecord select(EMR_SELECTOBJECT);
        select.u32(m_brushHandle);
        add(select);
    }
    if (old) {
        TRecord del(EMR_DELETEOBJECT);
        del.u32(old);
        add(del);
    }
}

void TEmfPaintEngine::poly(quint32 type, const QPolygon &points)
{
    if (points.size() < 2)
        return;
    selectPen();
    if (type == EMR_POLYGON)
        selectBrush();
    const QRect box = points.boundingRect();
    extend(box);
    TRecord r(type);
    r.rect(box).u32(quint32(points.size()));
    for (const QPoint &p : points)
        r.i32(p.x()).i32(p.y());
    add(r);
}

void TEmfPaintEngine::drawRects(const QRectF *rects, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!m_transform.isRotating()) {
            selectPen();
            selectBrush();
            const QRect r = m_transform.mapRect(rects[i]).toRect();
            extend(r);
            TRecord rec(EMR_RECTANGLE);
            rec.i32(r.left()).i32(r.top()).i32(r.left() + r.width()).i32(r.top() + r.height());
            add(rec);
        } else {
            poly(EMR_POLYGON, m_transform.map(QPolygonF(rects[i])).toPolygon());
        }
    }
}

void TEmfPaintEngine::drawLines(const QLineF *lines, int count)
{
    for (int i = 0; i < count; ++i)
        poly(EMR_POLYLINE, QPolygon({dev(lines[i].p1()), dev(lines[i].p2())}));
}

void TEmfPaintEngine::drawPolygon(const QPointF *points, int count, PolygonDrawMode mode)
{
    QPolygon polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon << dev(points[i]);
    poly(mode == PolylineMode ? EMR_POLYLINE : EMR_POLYGON, polygon);
}

void TEmfPaintEngine::drawPath(const QPainterPath &path)
{
    // Curves are flattened; an open subpath is a polyline, a closed one a
    // polygon filled with the brush.
    for (const QPolygonF &sub : path.toSubpathPolygons(m_transform)) {
        const bool closed = sub.size() > 2 && sub.isClosed();
        poly(closed && m_brush.style() != Qt::NoBrush ? EMR_POLYGON : EMR_POLYLINE, sub.toPolygon());
    }
}

void TEmfPaintEngine::drawEllipse(const QRectF &rect)
{
    if (m_transform.isRotating()) {
        QPainterPath path;
        path.addEllipse(rect);
        drawPath(path);
        return;
    }
    selectPen();
    selectBrush();
    const QRect r = m_transform.mapRect(rect).toRect();
    extend(r);
    TRecord rec(EMR_ELLIPSE);
    rec.i32(r.left()).i32(r.top()).i32(r.left() + r.width()).i32(r.top() + r.height());
    add(rec);
}

void TEmfPaintEngine::drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr)
{
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
}

void TEmfPaintEngine::drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags)
{
    const QRect target = m_transform.mapRect(r).toRect();
    if (target.isEmpty() || image.isNull())
        return;
    // The picture as large as it is drawn, no larger: the file stays small.
    QImage part = image.copy(sr.toRect());
    if (part.width() > target.width() || part.height() > target.height())
        part = part.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    part = part.convertToFormat(QImage::Format_RGB32);
    const int w = part.width(), h = part.height();
    QByteArray bits;
    bits.reserve(qsizetype(w) * h * 4);
    for (int y = h - 1; y >= 0; --y)   // a DIB is stored bottom-up
        bits.append(reinterpret_cast<const char *>(part.constScanLine(y)), qsizetype(w) * 4);
    extend(target);
    TRecord rec(EMR_STRETCHDIBITS);
    rec.rect(target);
    rec.i32(target.left()).i32(target.top()).i32(0).i32(0).i32(w).i32(h);
    rec.u32(80).u32(40).u32(120).u32(quint32(bits.size()));
    rec.u32(0).u32(kSrcCopy).i32(target.width()).i32(target.height());
    // BITMAPINFOHEADER
    rec.u32(40).i32(w).i32(h);
    rec.u32(1 | (32u << 16));   // planes, bits per pixel
    rec.u32(0).u32(quint32(bits.size())).i32(3780).i32(3780).u32(0).u32(0);
    rec.raw(bits);
    add(rec);
}

void TEmfPaintEngine::selectFont(const QFont &font, double scale)
{
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * kDpi / 72.0;
    const qint32 height = -std::max(toInt(pixels * scale), 1);
    const QString face = font.family().left(31);
    const QString key = u"%1|%2|%3|%4|%5|%6"_s.arg(face)
                            .arg(height)
                            .arg(font.weight())
                            .arg(font.italic())
                            .arg(font.underline())
                            .arg(font.strikeOut());
    if (key == m_fontKey && m_fontHandle)
        return;
    const quint32 old = m_fontHandle;
    m_fontKey = key;
    m_fontHandle = newHandle();
    TRecord rec(EMR_EXTCREATEFONTINDIRECTW);
    rec.u32(m_fontHandle);
    // LOGFONTW
    rec.i32(height).i32(0).i32(0).i32(0).i32(font.bold() ? 700 : 400);
    QByteArray flags(8, '\0');
    flags[0] = char(font.italic());
    flags[1] = char(font.underline());
    flags[2] = char(font.strikeOut());
    flags[3] = 1;   // DEFAULT_CHARSET
    flags[6] = 4;   // ANTIALIASED_QUALITY
    rec.raw(flags);
    QByteArray name(64, '\0');
    for (qsizetype i = 0; i < face.size(); ++i)
        qToLittleEndian(face[i].unicode(), name.data() + 2 * i);
    rec.raw(name);
    add(rec);
    TRecord select(EMR_SELECTOBJECT);
    select.u32(m_fontHandle);
    add(select);
    if (old) {
        TRecord del(EMR_DELETEOBJECT);
        del.u32(old);
        add(del);
    }
}

void TEmfPaintEngine::drawTextItem(const QPointF &p, const QTextItem &item)
{
    const QString text = item.text();
    if (text.isEmpty())
        return;
    const double scale = std::sqrt(std::abs(m_transform.determinant()));
    selectFont(item.font(), scale);
    if (m_textColor != m_pen.color()) {
        m_textColor = m_pen.color();
        TRecord color(EMR_SETTEXTCOLOR);
        color.u32(colorRef(m_textColor));
        add(color);
    }
    const QPoint at = dev(p);
    // Advances of each UTF-16 unit, so readers place the text as measured.
    const QFontMetricsF metrics(item.font());
    QList<qint32> dx;
    dx.reserve(text.size());
    double previous = 0;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        const double edge = metrics.horizontalAdvance(text.left(i)) * scale;
        dx << toInt(edge) - toInt(previous);
        previous = edge;
    }
    const QRect box(at.x(), at.y() - toInt(metrics.ascent() * scale), std::max(toInt(previous), 1),
                    std::max(toInt(metrics.height() * scale), 1));
    extend(box);
    const quint32 nChars = quint32(text.size());
    const quint32 offString = 76;
    const quint32 offDx = offString + ((nChars * 2 + 3) & ~3u);
    TRecord rec(EMR_EXTTEXTOUTW);
    rec.rect(box).u32(1).f32(0).f32(0);                  // bounds, GM_COMPATIBLE, scales
    rec.i32(at.x()).i32(at.y()).u32(nChars).u32(offString).u32(0);
    rec.i32(0).i32(0).i32(-1).i32(-1).u32(offDx);        // no clipping rectangle
    QByteArray utf16(qsizetype(offDx - offString), '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian(text[i].unicode(), utf16.data() + 2 * i);
    rec.raw(utf16);
    for (const qint32 d : dx)
        rec.i32(d);
    add(rec);
}

TEmfDevice::TEmfDevice(const QSize &size)
    : m_size(size), m_engine(std::make_unique<TEmfPaintEngine>(size))
{
}

TEmfDevice::~TEmfDevice() = default;

QPaintEngine *TEmfDevice::paintEngine() const
{
    return m_engine.get();
}

QByteArray TEmfDevice::data() const
{
    return m_engine->data();
}

int TEmfDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    case PdmWidthMM: return toInt(m_size.width() * 25.4 / kDpi);
    case PdmHeightMM: return toInt(m_size.height() * 25.4 / kDpi);
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return kDpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    }
    return 0;
}
