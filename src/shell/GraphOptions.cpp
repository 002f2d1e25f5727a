/*
 * Reads and writes the ancestor-graphic options in the [GrafikOptionen] section. Most keys come
 * from two tables that pair a key name, a pointer to member and a default. read and write loop
 * over the same tables, so the key set stays in step. Keys that need their own handling are done
 * by hand after the loops: title, Ausbildung, brush colour, zoom, both fonts and UseFont2_1 to
 * UseFont2_10. The brush colour's default comes from the application palette when an object is
 * constructed.
 */
#include "shell/GraphOptions.h"
#include "base/IniFile.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kSection = u"GrafikOptionen"_s;

// Member pointers let one loop reach a different field per entry, through this->*k.member.
struct TBoolKey { const char16_t *key; bool TGraphOptions::*member; bool def; };
struct TIntKey { const char16_t *key; int TGraphOptions::*member; int def; };

// Ausbildung is not here: its default is the value read for Beruf.
const TBoolKey kBoolKeys[] = {
    {u"Schatten", &TGraphOptions::Schatten, false},
    {u"Vorname", &TGraphOptions::Vorname, true},
    {u"VaterMutterLinie", &TGraphOptions::VaterMutterLinie, true},
    {u"Nachname", &TGraphOptions::Nachname, true},
    {u"Geburt", &TGraphOptions::Geburt, true},
    {u"Tod", &TGraphOptions::Tod, true},
    {u"GeburtOrt", &TGraphOptions::GeburtOrt, false},
    {u"TodOrt", &TGraphOptions::TodOrt, false},
    {u"Ort", &TGraphOptions::Ort, true},
    {u"Foto", &TGraphOptions::Foto, true},
    {u"EineZeile", &TGraphOptions::EineZeile, false},
    {u"ZuerstVorname", &TGraphOptions::ZuerstVorname, true},
    {u"geburtTodEineZeile", &TGraphOptions::geburtTodEineZeile, true},
    {u"Buergerort", &TGraphOptions::Buergerort, false},
    {u"Beruf", &TGraphOptions::Beruf, false},
    {u"Ehepartner", &TGraphOptions::Ehepartner, true},
    {u"Heirat", &TGraphOptions::Heirat, true},
    {u"Scheidung", &TGraphOptions::Scheidung, true},
    {u"ShowDialog", &TGraphOptions::ShowDialog, true},
    {u"SchwundDrawTransparent", &TGraphOptions::SchwundDrawTransparent, true},
    {u"SchwundMarkierung", &TGraphOptions::SchwundMarkierung, true},
    {u"SchwundPfeil", &TGraphOptions::SchwundPfeil, true},
};

// These defaults repeat the member initializers of TGraphOptions, as the bool table does, so a
// missing key reads as in a freshly constructed object. Change both together.
const TIntKey kIntKeys[] = {
    {u"backgroundColor", &TGraphOptions::backgroundColor, 12961161},
    {u"DefaultPenWidth", &TGraphOptions::DefaultPenWidth, 1},
    {u"DefaultPenColor", &TGraphOptions::DefaultPenColor, 0},
    {u"DefaultShadowColor", &TGraphOptions::DefaultShadowColor, 8421504},
    {u"DefaultRectWidth", &TGraphOptions::DefaultRectWidth, 70},
    {u"DefaultRectHeightDist", &TGraphOptions::DefaultRectHeightDist, 50},
    {u"DefaultRectWidthDist", &TGraphOptions::DefaultRectWidthDist, 20},
    {u"LineAussehen", &TGraphOptions::LineAussehen, 4},
    {u"KastenForm", &TGraphOptions::KastenForm, 1},
    {u"BaumArt", &TGraphOptions::BaumArt, 0},
    {u"MaxGenerationen", &TGraphOptions::MaxGenerationen, 3},
    {u"MinGenerationen", &TGraphOptions::MinGenerationen, -2},
    {u"MaxPersonen", &TGraphOptions::MaxPersonen, 1000},
    {u"Optimierung", &TGraphOptions::Optimierung, 0},
    {u"FotoHoehe", &TGraphOptions::FotoHoehe, 80},
    {u"Schwund", &TGraphOptions::Schwund, 1},
};

// Turns a table's UTF-16 literal into the QString that the ini calls take.
QString key(const char16_t *k)
{
    return QString::fromUtf16(k);
}

} // namespace

// With a GUI application, the palette's Button colour is packed as 0x00BBGGRR by colorToWindows.
int systemButtonFaceColor()
{
    // Windows' classic button face (RGB 240, 240, 240) without a GUI.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 0xF0F0F0;
    return colorToWindows(QGuiApplication::palette().color(QPalette::Button));
}

// The brush colour is set here rather than in the class, because it needs the palette at the time
// of construction.
TGraphOptions::TGraphOptions()
    : DefaultBrushColor(systemButtonFaceColor())
{
}

void TGraphOptions::read(const TIniFile &file)
{
    // This fresh object serves only as the brush-colour default. A missing key therefore gives the
    // current system colour, not whatever this object held before.
    const TGraphOptions defaults;
    Titel = file.readString(kSection, u"Titel"_s, QString());
    for (const TBoolKey &k : kBoolKeys)
        this->*k.member = file.readBool(kSection, key(k.key), k.def);
    for (const TIntKey &k : kIntKeys)
        this->*k.member = file.readInteger(kSection, key(k.key), k.def);
    // The graphic counts generations -50..50 only; a hand-edited file may
    // hold any number.
    MinGenerationen = std::clamp(MinGenerationen, -50, 0);
    // For example, MinGenerationen 7 becomes 0 and MaxGenerationen 80 becomes 50.
    MaxGenerationen = std::clamp(MaxGenerationen, 0, 50);
    // Read after the loop because its default is the Beruf value just read. A file with Beruf=1
    // but no Ausbildung key gives Ausbildung true.
    Ausbildung = file.readBool(kSection, u"Ausbildung"_s, Beruf);
    DefaultBrushColor = file.readInteger(kSection, u"DefaultBrushColor"_s, defaults.DefaultBrushColor);
    // Stored as a whole percent, so 150 reads as 1.5.
    DruckenZoom = file.readInteger(kSection, u"DruckenZoom"_s, 100) / 100.0;
    DefaultFont.read(file, kSection, u"DefaultFont"_s);
    NamenFont.read(file, kSection, u"NamenFont"_s);
    // Keys UseFont2_1 to UseFont2_10 fill indices 0 to 9.
    for (int i = 0; i < 10; ++i)
        UseFont2[i] = file.readBool(kSection, u"UseFont2_%1"_s.arg(i + 1), false);
}

// Writes exactly the keys that read takes, so a write followed by a read restores the values, up
// to the clamping and zoom rounding.
void TGraphOptions::write(TIniFile &file) const
{
    file.writeString(kSection, u"Titel"_s, Titel);
    for (const TBoolKey &k : kBoolKeys)
        file.writeBool(kSection, key(k.key), this->*k.member);
    for (const TIntKey &k : kIntKeys)
        file.writeInteger(kSection, key(k.key), this->*k.member);
    file.writeBool(kSection, u"Ausbildung"_s, Ausbildung);
    file.writeInteger(kSection, u"DefaultBrushColor"_s, DefaultBrushColor);
    // Rounded to the nearest percent, so a zoom of 1.234 is written as 123 and reads back as 1.23.
    file.writeInteger(kSection, u"DruckenZoom"_s, int(std::lround(DruckenZoom * 100)));
    DefaultFont.write(file, kSection, u"DefaultFont"_s);
    NamenFont.write(file, kSection, u"NamenFont"_s);
    for (int i = 0; i < 10; ++i)
        file.writeBool(kSection, u"UseFont2_%1"_s.arg(i + 1), UseFont2[i]);
}
