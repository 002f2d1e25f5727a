// The ancestor graphic's commands: its settings from "&Einstellungen".
#include "graphic/GraphOptionViewM.h"
#include "shell/CommandRegistryM.h"
#include "shell/DeskViewM.h"

using namespace Qt::StringLiterals;

void registerGraphicCommands(TCommandRegistry &registry)
{
    registry.addCommand({.id = u"GrafikEinstellungen1"_s, .menu = u"Einstellungen1"_s, .position = 30,
                         .caption = u"Dadav&grafik-Einstellungen ..."_s,
                         .handler = [](TDeskView &desk) { showGraphOptionView(&desk); }});
}
