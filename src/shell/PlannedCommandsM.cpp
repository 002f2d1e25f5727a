// The commands of subsystems that are not built yet. Each sits in its place
// and follows its menu's rules, but has no handler: triggering it says
// "Diese Funktion ist noch nicht verfügbar." A subsystem that comes moves its
// block into its own …CommandsM.cpp and gives the commands their handlers.
#include "shell/CommandRegistryM.h"

#include <QKeySequence>

using namespace Qt::StringLiterals;

namespace {

// HTML pages and lists (the person pages, the ancestor lists, the family
// book and the viewer: HtmlCommandsM.cpp).
void addWebCommands(TCommandRegistry &registry)
{
    const QString menu = u"HtmlWebDrucken1"_s;
    registry.addCommand({.id = u"Nachkommenlisten1"_s, .menu = menu, .position = 40,
                         .caption = u"Nachkommenlisten erzeugen ..."_s, .visible = false});
}

// The printed reports register themselves from src/reports (positions 10 to
// 160 of "Druc&ken"); still planned are the hidden entry after them and
// printing the active window.
void addReportCommands(TCommandRegistry &registry)
{
    registry.addCommand({.id = u"Dadavbuch1"_s, .menu = u"Drucken1"_s, .position = 170,
                         .caption = u"Dadav&buch"_s, .visible = false});
    registry.addCommand({.id = u"FensterDrucken1"_s, .menu = u"Fenster1"_s, .position = 80,
                         .caption = u"Aktuelles &Fenster drucken..."_s});
}

} // namespace

void registerPlannedCommands(TCommandRegistry &registry)
{
    addWebCommands(registry);
    addReportCommands(registry);
}
