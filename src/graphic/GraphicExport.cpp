/*
 * Renders the whole drawing, from (0, 0) to the document's drawing size, into an in-memory buffer.
 * Each format points a QPainter at its own device (an SVG generator, a PDF writer, a QImage or an
 * EMF device) and calls TGraphicDoc::paint with the full drawing as clip. graphicBytes picks one
 * renderer by format. graphicMimeData runs three of them for the clipboard. exportGraphic hands
 * the bytes to writeFileSafely and turns an empty result into an error message.
 */
#include "graphic/GraphicExport.h"
#include "graphic/GraphicDoc.h"
#include "graphic/EmfWriter.h"
#include "base/SafeFile.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One drawing unit is one pixel at 96 dpi, the reference device's.
constexpr int kDpi = 96;

TRect64 wholeDrawing(const TGraphicDoc &doc)
{
    return TRect64::fromSize(0, 0, doc.drawingWidth(), doc.drawingHeight());
}

QByteArray svg(TGraphicDoc &doc)
{
    QBuffer buffer;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(doc.drawingWidth(), doc.drawingHeight()));
    generator.setViewBox(QRect(0, 0, doc.drawingWidth(), doc.drawingHeight()));
    generator.setResolution(kDpi);
    generator.setTitle(u"Ahnengrafik"_s);
    QPainter painter(&generator);
    doc.paint(painter, wholeDrawing(doc));
    painter.end();
    return buffer.data();
}

QByteArray pdf(TGraphicDoc &doc)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kDpi);
    writer.setTitle(u"Ahnengrafik"_s);
    writer.setCreator(u"Kinlore"_s);
    // PDF pages are measured in points, 72 per inch, while a drawing unit is 1/96 inch. A 960 ×
    // 480 drawing therefore gets a 720 × 360 point page, so the page holds the drawing exactly
    // with no margins.
    const QSizeF points(doc.drawingWidth() * 72.0 / kDpi, doc.drawingHeight() * 72.0 / kDpi);
    writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    doc.paint(painter, wholeDrawing(doc));
    painter.end();
    return buffer.data();
}

QByteArray png(TGraphicDoc &doc)
{
    const qint64 w = doc.drawingWidth(), h = doc.drawingHeight();
    // The scale keeps w·h·scale² at or below kMaxPngPixels and never enlarges. Example: 16000 ×
    // 8000 is 128,000,000 pixels, so scale = √0.5 ≈ 0.707 and the image is about 11313 × 5656,
    // roughly 64 million pixels. max(1, w·h) keeps a zero-size drawing from dividing by zero.
    const double scale = std::min(1.0, std::sqrt(double(kMaxPngPixels) / double(std::max<qint64>(1, w * h))));
    // Taking the whole part keeps the product under the limit; max(1, …) keeps a zero-size drawing
    // a valid 1 × 1 image.
    const int iw = std::max(1, truncChecked32(w * scale)), ih = std::max(1, truncChecked32(h * scale));
    QImage image(iw, ih, QImage::Format_RGB32);
    // QImage is null when its pixels cannot be allocated; throwing bad_alloc makes that a failure
    // rather than an empty PNG.
    if (image.isNull())
        throw std::bad_alloc();
    // 3780 dots per metre is 96 dpi (96 / 0.0254 ≈ 3779.5), the resolution of one drawing unit.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The document still paints in drawing units; this scale maps them onto the reduced image.
    painter.scale(scale, scale);
    doc.paint(painter, wholeDrawing(doc));
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

QByteArray emf(TGraphicDoc &doc)
{
    TEmfDevice device(QSize(doc.drawingWidth(), doc.drawingHeight()));
    QPainter painter(&device);
    doc.paint(painter, wholeDrawing(doc));
    painter.end();
    return device.data();
}

} // namespace

QByteArray graphicBytes(TGraphicDoc &doc, TGraphicFormat format)
{
    switch (format) {
    case TGraphicFormat::Svg: return svg(doc);
    case TGraphicFormat::Pdf: return pdf(doc);
    case TGraphicFormat::Png: return png(doc);
    case TGraphicFormat::Emf: return emf(doc);
    }
    // Reached only for a value outside the enum; the empty array makes exportGraphic report that
    // the graphic could not be made.
    return QByteArray();
}

QMimeData *graphicMimeData(TGraphicDoc &doc)
{
    auto *mime = new QMimeData;
    mime->setData(u"image/svg+xml"_s, svg(doc));
    const QByteArray pngBytes = png(doc);
    mime->setData(u"image/png"_s, pngBytes);
    // The same PNG bytes are decoded once more, so programs that read only the clipboard's image
    // get the scaled drawing too.
    mime->setImageData(QImage::fromData(pngBytes, "PNG"));
    mime->setData(u"image/x-emf"_s, emf(doc));
    return mime;
}

TResult<void> exportGraphic(TGraphicDoc &doc, TGraphicFormat format, const QString &file)
{
    const QByteArray data = graphicBytes(doc, format);
    if (data.isEmpty())
        return tl::make_unexpected(u"Die Grafik konnte nicht erzeugt werden."_s);
    return writeFileSafely(file, data);
}
