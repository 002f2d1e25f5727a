#include "shell/IniFont.h"
#include "store/IniFile.h"

#include <QColor>

void TIniFont::read(const TIniFile &file, const QString &section, const QString &prefix)
{
    const TIniFont defaults;
    Name = file.readString(section, prefix + QStringLiteral("Name"), defaults.Name);
    Color = file.readInteger(section, prefix + QStringLiteral("Color"), defaults.Color);
    Size = file.readInteger(section, prefix + QStringLiteral("Size"), defaults.Size);
    Style = file.readInteger(section, prefix + QStringLiteral("Style"), defaults.Style);
}

void TIniFont::write(TIniFile &file, const QString &section, const QString &prefix) const
{
    file.writeString(section, prefix + QStringLiteral("Name"), Name);
    file.writeInteger(section, prefix + QStringLiteral("Color"), Color);
    file.writeInteger(section, prefix + QStringLiteral("Size"), Size);
    file.writeInteger(section, prefix + QStringLiteral("Style"), Style);
}

QFont TIniFont::toFont() const
{
    QFont font(Name);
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
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int colorToWindows(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
