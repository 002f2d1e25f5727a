/*
 * Wires the configuration's database hooks to one file-level TAhnenDB and the shared change log:
 * openTables replaces the database on the configuration's directory, closeTables frees it, and the
 * query hooks answer false while none is open. The observer is kept in its own variable, so a
 * database opened later still gets it.
 */
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "shell/ConfigurationHost.h"
#include "store/AhnenDB.h"
#include "store/ChangeLog.h"

#include <memory>

namespace {
std::unique_ptr<TAhnenDB> g_database;
TPersonWindowObserver *g_observer = nullptr;
} // namespace

void installAccessLayerHooks()
{
    TDatabaseHooks hooks;
    hooks.openTables = [](TConfiguration &config) {
        // The old database is freed before the new one is built on the directory; otherwise both
        // would exist while the new one opens.
        g_database.reset();
        g_database = std::make_unique<TAhnenDB>(config.databaseDirectory());
        g_database->setObserver(g_observer);
    };
    hooks.closeTables = [] { g_database.reset(); };
    hooks.keyTableCreated = [] { return g_database && g_database->keyTableCreated(); };
    hooks.clearKeyTableCreated = [] {
        if (g_database)
            g_database->clearKeyTableCreated();
    };
    hooks.readOnly = [] { return g_database && g_database->readOnly(); };
    hooks.openChangeLog = [](TConfiguration &config) { theChangeLog().openLog(config.databaseDirectory()); };
    hooks.closeChangeLog = [] { theChangeLog().closeLog(); };
    hooks.writeLog = [](const QString &text) { theChangeLog().writeLog(text); };
    setDatabaseHooks(hooks);
}

void setPersonWindowObserver(TPersonWindowObserver *observer)
{
    g_observer = observer;
    if (g_database)
        g_database->setObserver(observer);
}
