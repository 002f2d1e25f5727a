#pragma once
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TDeskView;

// When the user can reach a menu or command of the main window.
enum class TAvailability {
    WithDatabase,   // enabled exactly while a database is open, keys included
    Always,         // also without a database
    Never,          // shown, but disabled for good
};

// A menu of the main window: one of the menu bar (parent empty) or a
// submenu placed among the entries of its parent.
struct TMenuDef
{
    QString id;                 // the QMenu's object name ("Datenbank1"); its menu action is id + "Menu"
    QString parent;             // the parent menu's id; empty: the menu bar
    int position = 0;           // order among the parent's menus and commands
    bool separatorBefore = false;
    QString caption;            // "&Datenbank"
    TAvailability availability = TAvailability::WithDatabase;
    bool visible = true;        // a hidden menu's keys work all the same
};

// One command of the main window: an action with its place in a menu, on the
// tool bar, or both. Fields are listed in the order designated initializers
// must follow.
struct TCommand
{
    QString id;                 // the action's object name ("Statistik1"); unique among commands and menus
    QString menu;               // the id of its menu; empty: tool bar only
    int position = 0;           // order among the menu's menus and commands
    bool separatorBefore = false;
    QString caption;            // the menu text; a tool-bar button shows it only as its tooltip default
    QKeySequence shortcut;
    Qt::ShortcutContext shortcutContext = Qt::WindowShortcut;
    TAvailability availability = TAvailability::WithDatabase;
    bool checkable = false;
    bool visible = true;
    int toolBarPosition = -1;   // order on the tool bar; -1: not on it
    bool toolBarSeparatorBefore = false;
    QIcon icon;
    QString toolTip;            // empty: Qt derives it from the caption
    // Runs when the action triggers. A command without a handler is a
    // pending function: triggering it shows pendingFunctionText() in the
    // status line.
    std::function<void(TDeskView &)> handler;
};

// The commands and menus the main window is built from. Each subsystem adds
// its own from its own …CommandsM.cpp file; the main window reads the
// registry once, when it is constructed, so a change shows in windows built
// afterwards. Positions are free integers: a command slots in between two
// others by taking a number between theirs (the program's own use steps of
// ten). Positions decide the order only; the menu an id names must exist by
// the time a window is built.
//
// A feature brings its commands in a file of its own, for example
// src/statistics/StatisticsCommandsM.cpp:
//     void registerStatisticsCommands(TCommandRegistry &registry)
//     {
//         registry.addCommand({.id = u"Statistik1"_s, .menu = u"Ansicht1"_s, .position = 60,
//                              .caption = u"&Statistik..."_s, .handler = showStatistics});
//     }
// (and adds it to its CMakeLists.txt). The build finds the file by its name
// and calls the function (registerCommandSets). A command that was pending
// leaves PlannedCommandsM.cpp at the same time. tests/shell/data/main_window_menus.txt shows every
// menu with its entries as the user sees them.
//
// Invariants kept by add…(): an id names one menu or one command, never two.
class TCommandRegistry
{
public:
    // The program's registry, filled with every subsystem's commands on
    // first use. Needs the application object (tool-bar icons are pixmaps).
    static TCommandRegistry &instance();

    // False (and nothing added) when the id is taken.
    bool addMenu(TMenuDef menu);
    bool addCommand(TCommand command);
    // Removes the menu or command of that id; a removed menu takes nothing
    // else with it. False when there is none.
    bool remove(const QString &id);

    const TCommand *command(const QString &id) const;
    const TMenuDef *menu(const QString &id) const;

    // The items of one menu (empty id: the menu bar) in position order; an
    // item is either a submenu or a command. Pointers stay valid until the
    // registry changes.
    struct TItem
    {
        const TMenuDef *menu = nullptr;
        const TCommand *command = nullptr;
        int position() const { return menu ? menu->position : command->position; }
        bool separatorBefore() const { return menu ? menu->separatorBefore : command->separatorBefore; }
        QString id() const { return menu ? menu->id : command->id; }
    };
    QList<TItem> itemsOf(const QString &menuId) const;
    QList<const TCommand *> toolBarCommands() const;   // in tool-bar order
    QStringList commandIds() const;                     // in registration order
    QStringList pendingCommands() const;                // ids without a handler

private:
    bool idTaken(const QString &id) const;
    std::vector<TMenuDef> m_menus;
    std::vector<TCommand> m_commands;
};

QString pendingFunctionText();   // "Diese Funktion ist noch nicht verfügbar."

// The colour groups of the tool bar's buttons.
// A tool-bar pictogram from the program's resources
// (resources/icons/tool/<name>.svg: 24x24 line drawings in one style, the
// accent colour naming the group: green person, blue search, ochre windows,
// grey editing). The same on every system, whatever icon theme it has.
QIcon toolIcon(const QString &name);

// Calls register<Name>Commands(registry) of every <Name>CommandsM.cpp file of
// the windows library; the build generates it (cmake/CommandSets.cmake).
void registerCommandSets(TCommandRegistry &registry);
