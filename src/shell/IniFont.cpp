/*
 * Stores a font as four keys that share a prefix, converts it to a QFont and a QColor, and
 * converts colours to and from the 0x00BBGGRR integer form.
 */
#include "shell/IniFont.h"
#include "base/IniFile.h"

#include <QColor>

using namespace Qt::StringLiterals;

void TIniFont::read(const TIniFile &file, const QString &section, const QString &prefix)
{
    // Missing keys fall back to the struct defaults (Arial, 9, 0, 0), not to the values this
    // object held.
    const TIniFont defaults;
    Name = file.readString(section, prefix + u"Name"_s, defaults.Name);
    Color = file.readInteger(section, prefix + u"Color"_s, defaults.Color);
    Size = file.readInteger(section, prefix + u"Size"_s, defaults.Size);
    Style = file.readInteger(section, prefix + u"Style"_s, defaults.Style);
}

void TIniFont::write(TIniFile &file, const QString &section, const QString &prefix) const
{
    file.writeString(section, prefix + u"Name"_s, Name);
    file.writeInteger(section, prefix + u"Color"_s, Color);
    file.writeInteger(section, prefix + u"Size"_s, Size);
    file.writeInteger(section, prefix + u"Style"_s, Style);
}

QFont TIniFont::toFont() const
{
    QFont font(Name);
    // A size of zero or less keeps QFont's default point size.
    if (Size > 0)
        font.setPointSize(Size);
    font.setBold(bold());
    font.setItalic(italic());
    font.setUnderline(underline());
    font.setStrikeOut(strikeOut());
    return font;
}

QColor TIniFont::color() const
{
    return colorFromWindows(Color);
}

bool operator==(const TIniFont &a, const TIniFont &b)
{
    return a.Name == b.Name && a.Size == b.Size && a.Color == b.Color && a.Style == b.Style;
}

QColor colorFromWindows(int value)
{
    // Red sits in the low byte, so 0x0000FF gives QColor(255, 0, 0); the top byte is ignored.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int colorToWindows(const QColor &color)
{
    // The inverse of colorFromWindows; alpha is dropped, so the top byte is always zero.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
