// The ancestor graphic's commands: opening a graphic file from "&Ansicht",
// its settings from "&Einstellungen".
#include "graphic/GraphOptionViewM.h"
#include "graphic/GraphViewM.h"
#include "shell/CommandRegistryM.h"
#include "shell/DeskViewM.h"
#include "store/AhnenDB.h"

#include <QFileDialog>

using namespace Qt::StringLiterals;

namespace {

void openGraphicFileCommand(TDeskView &desk)
{
    // Without an open database the command returns before any dialog is shown.
    if (!TheDatabase)
        return;
    const QString file = QFileDialog::getOpenFileName(&desk, u"Ahnengrafik-Datei öffnen"_s, QString(),
                                                      u"Ahnengrafik-Datei (*.klg);;Alle Dateien (*.*)"_s);
    // A cancelled dialog returns an empty string, which opens no window.
    if (!file.isEmpty())
        openGraphicFileWindow(file);
}

} // namespace

void registerGraphicCommands(TCommandRegistry &registry)
{
    // Each command is registered with its menu, position and caption. The handler receives the
    // desk view the command runs in.
    registry.addCommand({.id = u"Ahnengrafikdatei1"_s, .menu = u"Ansicht1"_s, .position = 70,
                         .caption = u"Ahnengrafik&datei..."_s, .handler = openGraphicFileCommand});
    // The settings command passes the desk as the parent of the option view.
    registry.addCommand({.id = u"GrafikEinstellungen1"_s, .menu = u"Einstellungen1"_s, .position = 30,
                         .caption = u"Dadav&grafik-Einstellungen ..."_s,
                         .handler = [](TDeskView &desk) { showGraphOptionView(&desk); }});
}
