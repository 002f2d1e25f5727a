/*
 * Keeps the one installed host and the one hook set: passing null for the host falls back to a
 * built-in do-nothing host, and setting the hooks replaces them by copying.
 */
#include "shell/ConfigurationHost.h"

TConfigurationHost::~TConfigurationHost() = default;

namespace {
TConfigurationHost g_silentHost;
TConfigurationHost *g_host = &g_silentHost;

TDatabaseHooks &hooks()
{
    static TDatabaseHooks h;
    return h;
}
} // namespace

TConfigurationHost &configurationHost()
{
    return *g_host;
}

void setConfigurationHost(TConfigurationHost *host)
{
    g_host = host ? host : &g_silentHost;
}

const TDatabaseHooks &databaseHooks()
{
    return hooks();
}

void setDatabaseHooks(const TDatabaseHooks &h)
{
    hooks() = h;
}
