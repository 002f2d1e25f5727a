#pragma once
#include "base/DisplaySettings.h"

// Sets the display settings for one test and restores the defaults after it.
class TDisplaySettingsScope
{
public:
    TDisplaySettingsScope() { setDisplaySettings(TDisplaySettings()); }
    explicit TDisplaySettingsScope(const TDisplaySettings &s) { setDisplaySettings(s); }
    ~TDisplaySettingsScope() { setDisplaySettings(TDisplaySettings()); }
    TDisplaySettingsScope(const TDisplaySettingsScope &) = delete;
    TDisplaySettingsScope &operator=(const TDisplaySettingsScope &) = delete;
};
