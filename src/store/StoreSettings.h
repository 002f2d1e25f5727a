#pragma once
#include <QString>

#include <array>

using namespace Qt::StringLiterals;

// The settings of the open database that the data store itself reads: how
// person texts look, how source texts are split, which keyword groups the
// keyword index builds. The configuration fills them when a database is
// opened and whenever the user changes them; tests set them directly.
struct TStoreSettings
{
    // display of person texts
    bool NachnameGross = false;     // surnames in capitals
    bool FamNameListe = false;      // lists show Famname instead of Nachname
    bool AlternativDatum = false;   // baptism/burial stand in for missing birth/death
    bool DatumJahr = false;         // life dates as years only
    bool Monatsname = false;        // dates with month names

    // source texts: option 27 (detail levels) and option 28 (sources)
    QString sourceDetailSeparator = u":"_s;
    QString sourceSeparator = u";"_s;

    // the media directory of the open database (absolute, with or without a
    // trailing separator); relative media file names are resolved against it
    QString mediaDirectory;

    // keyword index groups, options 52 to 59
    std::array<bool, 8> keywordGroups = {true, true, true, true, false, false, false, false};
};

const TStoreSettings &storeSettings();
void setStoreSettings(const TStoreSettings &settings);
