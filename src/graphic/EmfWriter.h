#pragma once
// An enhanced metafile (EMF) as a QPaintDevice: whatever a QPainter draws on
// it becomes EMF records, so the ancestor graphic can be pasted into and
// opened by other programs as a picture whose texts stay texts.
//
// Only 32-bit records are written (the 16-bit variants overflow past
// 32767): rectangles, polylines and polygons (curves flattened), text as
// EXTTEXTOUTW in UTF-16 with EXTCREATEFONTINDIRECTW naming the font family
// asked for (at most 31 characters), pictures as STRETCHDIBITS with the
// image scaled down to the size it is drawn at. Dotted pens become PS_DOT.
// One device unit is one pixel at 96 dpi; the header's frame gives the size
// in 0.01 mm. Clipping, gradients and patterns are not recorded (the
// graphic uses none of them); brushes are drawn in their colour.
#include <QByteArray>
#include <QPaintDevice>
#include <QSize>

#include <memory>

class TEmfPaintEngine;

class TEmfDevice final : public QPaintDevice
{
public:
    explicit TEmfDevice(const QSize &size);
    ~TEmfDevice() override;
    QPaintEngine *paintEngine() const override;
    // The finished file; valid after the painter has ended.
    QByteArray data() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    std::unique_ptr<TEmfPaintEngine> m_engine;
};

// Record types this writer uses (MS-EMF 2.1.1).
enum TEmfRecord : quint32 {
    EMR_HEADER = 1,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_EOF = 14,
    EMR_SETBKMODE = 18,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
};
