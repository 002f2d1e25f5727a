// The commands of subsystems that are not built yet. Each sits in its place
// and follows its menu's rules, but has no handler: triggering it says
// "Diese Funktion ist noch nicht verfügbar." A subsystem that comes moves its
// block into its own …CommandsM.cpp and gives the commands their handlers.
#include "shell/CommandRegistryM.h"

#include <QKeySequence>

using namespace Qt::StringLiterals;

namespace {

// The exports (positions 80 to 100 of "&Datenbank"; the printer set-up
// takes 50, the archive 60, GEDCOM 70, the repair 110).
void addExchangeCommands(TCommandRegistry &registry)
{
    const QString menu = u"Datenbank1"_s;
    registry.addCommand({.id = u"FokoExport1"_s, .menu = menu, .position = 80, .caption = u"&FOKO Export..."_s});
    registry.addCommand({.id = u"TinyTafelExport1"_s, .menu = menu, .position = 90,
                         .caption = u"&Tiny Tafel Export..."_s});
    registry.addCommand({.id = u"TextdateiExport1"_s, .menu = menu, .position = 100,
                         .caption = u"Te&xtdatei Export..."_s});
}

// HTML pages and lists (the person pages, the ancestor lists, the family
// book and the viewer: HtmlCommandsM.cpp).
void addWebCommands(TCommandRegistry &registry)
{
    const QString menu = u"HtmlWebDrucken1"_s;
    registry.addCommand({.id = u"Nachkommenlisten1"_s, .menu = menu, .position = 40,
                         .caption = u"Nachkommenlisten erzeugen ..."_s, .visible = false});
}

// The printed reports not built yet (the person list takes position 30,
// the tree lists 50 to 70, the registers and special lists 40, 80 to 100
// and 120 to 160),
// and printing the active window.
void addReportCommands(TCommandRegistry &registry)
{
    const QPair<QString, QString> entries[] = {
        {u"DruckKarteiblatt1"_s, u"&Karteiblatt..."_s},
        {u"DruckLeeresKarteiblatt1"_s, u"&Leeres Karteiblatt..."_s},
        {QString(), QString()},
        {QString(), QString()},
        {QString(), QString()},   // the tree lists: 50, 60, 70
        {QString(), QString()},
        {QString(), QString()},
        {QString(), QString()},
        {QString(), QString()},
        {QString(), QString()},
        {u"DruckOrtsfamilienbuch1"_s, u"Ortsfamilien&buch..."_s},
        {QString(), QString()},
        {QString(), QString()},
        {QString(), QString()},
        {QString(), QString()},
        {QString(), QString()},
    };
    int position = 0;
    for (const auto &[id, caption] : entries) {
        position += 10;
        if (!id.isEmpty())
            registry.addCommand({.id = id, .menu = u"Drucken1"_s, .position = position, .caption = caption});
    }
    registry.addCommand({.id = u"Dadavbuch1"_s, .menu = u"Drucken1"_s, .position = position += 10,
                         .caption = u"Dadav&buch"_s, .visible = false});
    registry.addCommand({.id = u"FensterDrucken1"_s, .menu = u"Fenster1"_s, .position = 80,
                         .caption = u"Aktuelles &Fenster drucken..."_s});
}

} // namespace

void registerPlannedCommands(TCommandRegistry &registry)
{
    addExchangeCommands(registry);
    addWebCommands(registry);
    addReportCommands(registry);
}
