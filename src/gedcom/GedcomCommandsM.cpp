// "&GEDCOM" in "&Datenbank": writing and reading GEDCOM files.
#include "shell/CommandRegistryM.h"
#include "shell/DeskViewM.h"

using namespace Qt::StringLiterals;

void registerGedcomCommands(TCommandRegistry &registry)
{
    // The submenu follows the database; its entries need not, since they
    // cannot be reached without it and have no keys.
    registry.addMenu({.id = u"Gedcom1"_s, .parent = u"Datenbank1"_s, .position = 70, .caption = u"&GEDCOM"_s});
    registry.addCommand({.id = u"GedcomSchreiben1"_s, .menu = u"Gedcom1"_s, .position = 10,
                         .caption = u"&Datei schreiben..."_s, .availability = TAvailability::Always,
                         .handler = [](TDeskView &desk) { desk.exportGedcom(); }});
    registry.addCommand({.id = u"GedcomEinlesen1"_s, .menu = u"Gedcom1"_s, .position = 20,
                         .caption = u"&Datei einlesen..."_s, .availability = TAvailability::Always,
                         .handler = [](TDeskView &desk) { desk.importGedcom(); }});
}
