// "&FOKO Export...", "&Tiny Tafel Export..." and "Te&xtdatei Export..." in
// "&Datenbank" (positions 80 to 100): each opens a new dialog.
#include "exchange/SurnameExportDlgM.h"
#include "exchange/TextExportDlgM.h"
#include "shell/CommandRegistryM.h"
#include "shell/DeskViewM.h"

using namespace Qt::StringLiterals;

// Adds three entries to the "Datenbank1" menu at positions 80, 90 and 100, with ids "FokoExport1",
// "TinyTafelExport1" and "TextdateiExport1".
void registerExportCommands(TCommandRegistry &registry)
{
    const QString menu = u"Datenbank1"_s;
    // Each handler creates a new dialog object on every call and passes it to showIn with the
    // desk's MDI area; nothing here keeps or deletes the pointer, so ownership lies with showIn
    // and the dialog.
    registry.addCommand({.id = u"FokoExport1"_s, .menu = menu, .position = 80, .caption = u"&FOKO Export..."_s,
                         .handler = [](TDeskView &desk) { (new TFOKODlg)->showIn(desk.mdiArea()); }});
    registry.addCommand({.id = u"TinyTafelExport1"_s, .menu = menu, .position = 90,
                         .caption = u"&Tiny Tafel Export..."_s,
                         .handler = [](TDeskView &desk) { (new TTinyTafelDlg)->showIn(desk.mdiArea()); }});
    registry.addCommand({.id = u"TextdateiExport1"_s, .menu = menu, .position = 100,
                         .caption = u"Te&xtdatei Export..."_s,
                         .handler = [](TDeskView &desk) { (new TExpTextdateiDlg)->showIn(desk.mdiArea()); }});
}
