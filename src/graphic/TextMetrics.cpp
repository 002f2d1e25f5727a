/*
 * Measures text with QFontMetrics on one shared 1×1 image, always with hinting switched off
 * through graphicFont. Sizes therefore do not depend on the screen or printer on which the graphic
 * is later shown.
 */
#include "graphic/TextMetrics.h"

#include <QFontMetrics>
#include <QImage>

namespace {

// 96 dpi: one drawing unit is one pixel of a standard screen.
const QImage &referenceDevice()
{
    // The image is built once, on first use, and every measurement shares it.
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32_Premultiplied);
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return image;
}

QFontMetrics metrics(const QFont &font)
{
    return QFontMetrics(graphicFont(font), &referenceDevice());
}

} // namespace

TTextMetrics::~TTextMetrics() = default;

QFont graphicFont(QFont font)
{
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The text is ignored; the result is the font's line height.
int TReferenceTextMetrics::textHeight(const QFont &font, const QString &) const
{
    return metrics(font).height();
}

int TReferenceTextMetrics::textWidth(const QFont &font, const QString &text) const
{
    return metrics(font).horizontalAdvance(text);
}

int TReferenceTextMetrics::ascent(const QFont &font) const
{
    return metrics(font).ascent();
}

const TReferenceTextMetrics &TReferenceTextMetrics::instance()
{
    static const TReferenceTextMetrics reference;
    return reference;
}
