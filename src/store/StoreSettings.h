#pragma once
#include "base/DisplaySettings.h"

#include <array>

// The settings of the open database that the data store itself reads: how
// person texts look, how source texts are split, which keyword groups the
// keyword index builds. The configuration fills them when a database is
// opened and whenever the user changes them; tests set them directly.
struct TStoreSettings : TDisplaySettings
{
    // display of person texts
    bool NachnameGross = false;     // surnames in capitals
    bool FamNameListe = false;      // lists show Famname instead of Nachname
    bool AlternativDatum = false;   // baptism/burial stand in for missing birth/death

    // keyword index groups, options 52 to 59
    std::array<bool, 8> keywordGroups = {true, true, true, true, false, false, false, false};
};

const TStoreSettings &storeSettings();
// Also sets displaySettings() to the inherited part.
void setStoreSettings(const TStoreSettings &settings);
