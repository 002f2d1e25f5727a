#pragma once
#include <QColor>
#include <QFont>
#include <QString>

using namespace Qt::StringLiterals;

class TIniFile;

// Style bits of a stored font.
enum TIniFontStyle : int {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};

// A font as the configuration file stores it: a font named F is the four
// keys F + "Name", F + "Color", F + "Size" and F + "Style". Colours are
// stored as the Windows colour value 0x00BBGGRR.
struct TIniFont
{
    QString Name = u"Arial"_s;
    int Size = 9;
    int Color = 0;
    int Style = 0;     // TIniFontStyle bits

    bool bold() const { return Style & fsBold; }
    bool italic() const { return Style & fsItalic; }
    bool underline() const { return Style & fsUnderline; }
    bool strikeOut() const { return Style & fsStrikeOut; }

    void read(const TIniFile &file, const QString &section, const QString &prefix);
    void write(TIniFile &file, const QString &section, const QString &prefix) const;

    // The font for painting (name kept as stored; "Arial" maps through the
    // platform's font substitution) and its colour.
    QFont toFont() const;
    QColor color() const;
};

bool operator==(const TIniFont &a, const TIniFont &b);

// Converts between Windows colour values (0x00BBGGRR) and QColor.
QColor colorFromWindows(int value);
int colorToWindows(const QColor &color);
