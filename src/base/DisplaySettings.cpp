#include "base/DisplaySettings.h"

namespace {
TDisplaySettings &current()
{
    // Created on first use and shared by every caller for the rest of the run.
    static TDisplaySettings settings;
    return settings;
}
} // namespace

const TDisplaySettings &displaySettings()
{
    return current();
}

void setDisplaySettings(const TDisplaySettings &settings)
{
    current() = settings;
}
