#pragma once
#include <QString>

#include <functional>

class TConfiguration;
class TIniFile;
struct TDialogeSettings;

// What opening and closing a database need of the main window and its
// long-lived windows (search, favourites, sources, selection). The main
// window implements it; without one (command line, tests) every step is a
// no-op and closing always succeeds.
class TConfigurationHost
{
public:
    virtual ~TConfigurationHost();

    // --- opening
    virtual void registerDragCursors() {}
    // The extended search (true) or the quick search is the standard search window.
    virtual void setStandardSearch(bool extended) { Q_UNUSED(extended); }
    // Shows or hides the search, favourites and sources windows and opens the
    // selection window per [Dialoge]; the favourites window reads its lists.
    virtual void applyDialogStates(const TDialogeSettings &states, const TIniFile &file)
    {
        Q_UNUSED(states);
        Q_UNUSED(file);
    }
    // Caption (config.captionText()), the check marks of the window menu
    // entries and the visibility of tool bar and status line.
    virtual void applyDisplaySettings(const TConfiguration &config) { Q_UNUSED(config); }
    virtual void setDatabaseMenusEnabled(bool enabled) { Q_UNUSED(enabled); }
    virtual void setCaption(const QString &caption) { Q_UNUSED(caption); }

    // --- after opening
    virtual void loadPersonSelection() {}
    virtual void refreshSelectionWindow() {}
    // The quick and extended search read [SchnelleSuche] and [ErweiterteSuche].
    virtual void readSearchSettings(const TIniFile &file) { Q_UNUSED(file); }
    // The keyword dialog with its note for a database opened the first time.
    virtual void showKeywordDialogFirstOpening() {}

    // --- closing
    // The search windows write their sections, the favourites window its
    // lists; `states` receives which windows are open.
    virtual void saveDialogStates(TIniFile &file, TDialogeSettings &states)
    {
        Q_UNUSED(file);
        Q_UNUSED(states);
    }
    // Lets pending events run, then closes every child window from the last
    // to the first. False when one is still open (it refused).
    virtual bool closeChildWindows() { return true; }
    virtual void savePersonSelection() {}
    // Clears the search lists, lets the sources window save and hide, clears
    // the favourites and history when shown.
    virtual void clearWindowsAfterClose() {}
};

// The installed host (not owned); nullptr restores the silent default.
TConfigurationHost &configurationHost();
void setConfigurationHost(TConfigurationHost *host);

// The access layer and the change log as the configuration drives them.
// Every hook is optional; an unset one does nothing.
struct TDatabaseHooks
{
    // ======== The step that opens the tables. ========
    // Creates TheDatabase on config.databaseDirectory() (missing keyword, fact
    // and source tables are created there). Raises EConfiguration
    // ("Datenbank konnte nicht geöffnet werden!") when the tables cannot be
    // opened; the configuration then closes the change log and fails.
    std::function<void(TConfiguration &config)> openTables;
    // Closes the tables and frees TheDatabase.
    std::function<void()> closeTables;
    // Opening had to create "key.DB" (the keyword index must be built).
    std::function<bool()> keyTableCreated;
    std::function<void()> clearKeyTableCreated;
    // The tables are open read-only: their directory cannot be written.
    std::function<bool()> readOnly;

    // The change log "dbLog.txt": opened when LogDBAktionen is on, closed
    // when the configuration goes. openChangeLog raises EConfiguration.
    std::function<void(TConfiguration &config)> openChangeLog;
    std::function<void()> closeChangeLog;
    std::function<void(const QString &text)> writeLog;
};

const TDatabaseHooks &databaseHooks();
void setDatabaseHooks(const TDatabaseHooks &hooks);
