// "&Statistik..." in "&Ansicht".
#include "shell/ChildWindowM.h"
#include "shell/CommandRegistryM.h"
#include "shell/DeskViewM.h"
#include "statistics/StatisticViewM.h"

using namespace Qt::StringLiterals;

// Each run of the handler opens a new statistic window as a child of the desk's MDI area; the
// command sits in menu "Ansicht1" at position 60.
void registerStatisticCommands(TCommandRegistry &registry)
{
    registry.addCommand({.id = u"Statistik1"_s, .menu = u"Ansicht1"_s, .position = 60, .caption = u"&Statistik..."_s,
                         .handler = [](TDeskView &desk) { showChildWindow(desk.mdiArea(), new TStatisticView); }});
}
