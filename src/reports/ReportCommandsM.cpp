// The printed reports of "Druc&ken" that exist, and the printer set-up of
// "&Datenbank".
#include "reports/DruckListe.h"
#include "reports/DruckListeM.h"
#include "reports/PrinterSetupM.h"
#include "shell/AhnenViewM.h"
#include "shell/ChildWindowM.h"
#include "shell/CommandRegistryM.h"
#include "shell/DeskViewM.h"
#include "shell/ViewManagerM.h"
#include "store/AhnenDB.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace {

// "Personenliste drucken", with the person of the active person view in it.
void showPersonList(TDeskView &desk)
{
    if (!TheDatabase)
        return;
    int current = 0;
    if (QMdiSubWindow *active = desk.mdiArea()->activeSubWindow()) {
        if (auto *view = qobject_cast<TAhnenView *>(active->widget()))
            current = view->currentPersonId();
    }
    auto *window = new TDruckListeWindow(std::make_unique<TDruckEinfacheListe>(), TDruckListKind::PersonList,
                                         u"Personenliste drucken"_s);
    if (current > 0)
        window->addPerson(current);
    if (TViewManager *views = desk.viewManager()) {
        QObject::connect(window, &TDruckListeWindow::viewRequested, &desk,
                         [views](int id, int kind) { views->openView(kind, nullptr, id); });
    }
    showChildWindow(desk.mdiArea(), window);
}

} // namespace

void registerReportCommands(TCommandRegistry &registry)
{
    registry.addCommand({.id = u"Druckereinrichtung1"_s, .menu = u"Datenbank1"_s, .position = 50,
                         .separatorBefore = true, .caption = u"&Druckereinrichtung..."_s,
                         .availability = TAvailability::Always,
                         .handler = [](TDeskView &desk) { runPrinterSetup(&desk); }});
    registry.addCommand({.id = u"DruckPersonenliste1"_s, .menu = u"Drucken1"_s, .position = 30,
                         .caption = u"&Personenliste..."_s, .handler = showPersonList});
}
