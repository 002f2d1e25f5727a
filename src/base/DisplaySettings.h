#pragma once
#include <QString>

using namespace Qt::StringLiterals;

// The settings of the open database that the helpers of this layer read:
// how dates are shown, how source texts are split, where relative media
// file names point. TStoreSettings extends them with what only the data
// store reads; setStoreSettings() passes this part on, so the two never
// disagree while the store is in use. Tests of this layer set them directly.
struct TDisplaySettings
{
    bool DatumJahr = false;         // life dates as years only
    bool Monatsname = false;        // dates with month names

    // source texts: option 27 (detail levels) and option 28 (sources)
    QString sourceDetailSeparator = u":"_s;
    QString sourceSeparator = u";"_s;

    // the media directory of the open database (absolute, with or without a
    // trailing separator); relative media file names are resolved against it
    QString mediaDirectory;
};

const TDisplaySettings &displaySettings();
void setDisplaySettings(const TDisplaySettings &settings);
