#pragma once
#include "shell/IniFont.h"

#include <array>

class TIniFile;

// The ancestor-graphic settings, section [GrafikOptionen]. The members
// carry the key names; their meaning belongs to the graphic.
struct TGraphOptions
{
    QString Titel;
    bool Schatten = false;
    int backgroundColor = 12961161;
    TIniFont DefaultFont;
    TIniFont NamenFont;
    double DruckenZoom = 1.0;       // stored as percent
    int DefaultPenWidth = 1;
    int DefaultBrushColor = 0;      // set from the system's button face by the constructor
    int DefaultPenColor = 0;
    int DefaultShadowColor = 8421504;
    int DefaultRectWidth = 70;
    int DefaultRectHeightDist = 50;
    int DefaultRectWidthDist = 20;
    int LineAussehen = 4;
    int KastenForm = 1;
    int BaumArt = 0;
    int MaxGenerationen = 3;
    int MinGenerationen = -2;
    int MaxPersonen = 1000;
    int Optimierung = 0;
    bool Vorname = true;
    bool VaterMutterLinie = true;
    bool Nachname = true;
    bool Geburt = true;
    bool Tod = true;
    bool GeburtOrt = false;
    bool TodOrt = false;
    bool Ort = true;
    bool Foto = true;
    int FotoHoehe = 80;
    bool EineZeile = false;
    bool ZuerstVorname = true;
    bool geburtTodEineZeile = true;
    bool Buergerort = false;
    bool Beruf = false;
    bool Ausbildung = false;
    bool Ehepartner = true;
    bool Heirat = true;
    bool Scheidung = true;
    std::array<bool, 10> UseFont2 = {};   // UseFont2_1 … UseFont2_10
    bool ShowDialog = true;
    bool SchwundDrawTransparent = true;
    bool SchwundMarkierung = true;
    bool SchwundPfeil = true;
    int Schwund = 1;

    TGraphOptions();
    void read(const TIniFile &file);
    void write(TIniFile &file) const;
};

// The system's button-face colour as a Windows colour value.
int systemButtonFaceColor();
