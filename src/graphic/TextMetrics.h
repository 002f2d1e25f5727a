#pragma once
// Text measurement for the graphic. Boxes are measured once per layout on
// one reference device, so the same box has the same size on screen, on
// paper, in PDF and in SVG; tests inject fixed metrics.
#include <QFont>
#include <QString>

class TTextMetrics
{
public:
    virtual ~TTextMetrics();
    // The height of a text line (ascent + descent) and the advance width
    // of `text`, in drawing units.
    virtual int textHeight(const QFont &font, const QString &text) const = 0;
    virtual int textWidth(const QFont &font, const QString &text) const = 0;
    // The distance from a line's top to its baseline: painting places text
    // by its top, QPainter::drawText by its baseline.
    virtual int ascent(const QFont &font) const = 0;
};

// QFontMetrics on a 96-dpi image; fonts are measured without hinting
// (QFont::PreferNoHinting), whose widths do not depend on the device.
class TReferenceTextMetrics final : public TTextMetrics
{
public:
    int textHeight(const QFont &font, const QString &text) const override;
    int textWidth(const QFont &font, const QString &text) const override;
    int ascent(const QFont &font) const override;
    // The one reference device of every graphic.
    static const TReferenceTextMetrics &instance();
};

// The font as the graphic measures and paints it: hinting off.
QFont graphicFont(QFont font);
