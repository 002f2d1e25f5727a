// "Reparatur..." in "&Datenbank": checking and repairing the tables of a
// database directory.
#include "exchange/TTUtilDlgM.h"
#include "shell/CommandRegistryM.h"
#include "shell/DeskViewM.h"

using namespace Qt::StringLiterals;

void registerRepairCommands(TCommandRegistry &registry)
{
    registry.addCommand({.id = u"Reparatur1"_s, .menu = u"Datenbank1"_s, .position = 110, .separatorBefore = true,
                         .caption = u"Reparatur..."_s, .availability = TAvailability::Always,
                         .handler = [](TDeskView &desk) {
                             // No table of the directory may be open while it is repaired.
                             if (!desk.askCloseDatabase(u"Um die Datenbankreparatur zu starten, muss die "
                                                        "aktuelle Datenbank zuerst geschlossen werden."_s))
                                 return;
                             TTUtilDlg dialog(&desk);
                             dialog.exec();
                         }});
}
