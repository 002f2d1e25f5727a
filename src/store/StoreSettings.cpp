/*
 * Keeps one shared settings object, created on first use; storing new settings also updates the
 * display settings they inherit.
 */
#include "store/StoreSettings.h"

namespace {
TStoreSettings &current()
{
    static TStoreSettings settings;
    return settings;
}
} // namespace

const TStoreSettings &storeSettings()
{
    return current();
}

void setStoreSettings(const TStoreSettings &settings)
{
    current() = settings;
    setDisplaySettings(settings);
}
