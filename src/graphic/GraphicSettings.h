#pragma once
// What a graphic document takes from the configuration before each build:
// the [GrafikOptionen] record, the numbered document options, the title font,
// the genealogical symbols and the media directory. Tests fill it directly.
#include "shell/GraphOptions.h"
#include "shell/IniFont.h"

#include <QDate>
#include <QString>

class TConfiguration;

struct TGraphicSettings
{
    TGraphOptions options;
    int orientation = 0;              // option 0: 0 top-down, 1 left-right, 2 bottom-up, 3 right-left
    bool numbering = true;            // option 1
    int maleColor = 16764315;         // option 2
    int femaleColor = 10461183;       // option 3
    int unknownColor = 12188669;      // option 4
    int borderStyle = 2;              // option 5: 0 none, 1 line, 2 three-dimensional, 3 shadow
    int generationSpacing = 100;      // option 6, percent
    QString startNumber;              // option 10
    bool alwaysKarteiNr = false;      // option 11
    int personFilter = 0;             // option 12: 0 none, 1 only selected, 2 no selected
    bool alwaysId = false;            // option 13
    TIniFont titleFont;               // [DruckAllgemein] kopfzeileFont
    QString mediaDirectory;
    bool symbolFont = false;          // [Darstellung] SpecialFont
    QString birthSymbol = u"*"_s;
    QString deathSymbol = u"+"_s;
    QString marriageSymbol = u"oo"_s;
    QString partnershipSymbol = u"o-o"_s;
    QString divorceSymbol = u"o|o"_s;
    QDate today = QDate::currentDate();

    // Makes the options safe to lay out: the generation limits into
    // -50..0 and 0..50, the person limit and the photo height not negative;
    // partners off in an ancestor graphic and on in a whole tree.
    void clamp();
};

// The settings of the open database.
TGraphicSettings graphicSettings(const TConfiguration &configuration);
