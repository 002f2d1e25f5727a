#pragma once
// What the graphic-options dialog shows and stores: the [GrafikOptionen]
// record and the numbered options 0-6 and 10-13, their rules between
// controls and the preview of a sample box. The dialog only moves values
// between these and its controls.
#include "shell/GraphOptions.h"

#include <QString>

#include <array>

class TConfiguration;
struct TGraphicSettings;

struct TGraphicOptionValues
{
    TGraphOptions graph;
    int orientation = 0;              // option 0
    bool numbering = true;            // option 1
    int maleColor = 16764315;         // option 2
    int femaleColor = 10461183;       // option 3
    int unknownColor = 12188669;      // option 4
    int borderStyle = 2;              // option 5
    int generationSpacing = 100;      // option 6, percent
    QString startNumber;              // option 10
    bool alwaysKarteiNr = false;      // option 11
    int personFilter = 0;             // option 12: 0 none, 1 only selected, 2 without selected
    bool alwaysId = false;            // option 13
};

// The limits of the dialog's number fields.
inline constexpr int kMaxGraphicGenerations = 50;
inline constexpr int kMaxGenerationSpacing = 9999;

// Reads the values; a missing or unreadable option takes the default above
// (the person filter 0, as the graphic itself does). Values out of the
// fields' ranges are brought into them.
TGraphicOptionValues readGraphicOptionValues(const TConfiguration &configuration);
// Puts the values into the configuration in memory (the file is untouched):
// booleans "True"/"False", option 6 as the percentage, option 12 as 0/1/2.
void storeGraphicOptionValues(const TGraphicOptionValues &values, TConfiguration &configuration);
// Writes the graphic options and the numbered options to the configuration
// file; false after an error box when it could not be written.
bool saveGraphicOptionValues(TConfiguration &configuration);

// --- the rules between the controls

struct TCheckState
{
    bool checked = false;
    bool enabled = true;
};

// The partners box for a tree kind: descendants enable it and check it,
// ancestors uncheck and disable it, the whole tree checks and disables it.
TCheckState partnerStateFor(int treeKind);
// The three copy-marking boxes are available unless pedigree collapse is
// not handled (mode 0).
inline bool copyMarksEnabled(int schwund) { return schwund != 0; }
// Start number, card number and database id are available only while the
// persons are numbered.
inline bool numberingFieldsEnabled(bool numbering) { return numbering; }
// Card number and database id exclude each other: checking one unchecks
// the other.
void setAlwaysKarteiNr(TGraphicOptionValues &values, bool on);
void setAlwaysId(TGraphicOptionValues &values, bool on);
// With one colour, women and unknown sex take the men's colour.
void applyOneColor(TGraphicOptionValues &values);

// --- the preview

// The ten lines of a sample box ("Johann Müller", born 3.4.1809, died in
// May 1871, married 21.5.1838, divorced 3.9.1852, of St.Gallen, citizen of
// Wil, Maurermeister, number 3243) as the options would fill them: lines
// 1-2 the partnership (only when partners are shown), lines 3-10 the
// person; `yearsOnly` shows dates as years. Symbols come from `symbols`.
std::array<QString, 10> previewLines(const TGraphicOptionValues &values, const TGraphicSettings &symbols,
                                     bool yearsOnly);
