// The printed reports of "Druc&ken" that exist, and the printer set-up of
// "&Datenbank".
#include "reports/DruckBaumListe.h"
#include "reports/DruckEinstellungenM.h"
#include "reports/DruckListeM.h"
#include "reports/PrinterSetupM.h"
#include "shell/AhnenViewM.h"
#include "shell/ChildWindowM.h"
#include "shell/CommandRegistryM.h"
#include "shell/Configuration.h"
#include "shell/DeskViewM.h"
#include "shell/ViewManagerM.h"
#include "store/AhnenDB.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace {

// "&Druck Einstellungen ..." at `page`.
void showPrintSettings(TDeskView &desk, TDruckPage page)
{
    if (!TheConfiguration)
        return;
    TDruckEinstellungenDlg dialog(*TheConfiguration, page, &desk);
    dialog.exec();
}

// The window of a printed list, with the person of the active person view
// in it; with ShowDruckDialog on, the print settings at the list's page come
// first.
void showReport(TDeskView &desk, std::unique_ptr<TDruckListe> report, TDruckListKind kind, const QString &caption)
{
    if (!TheDatabase || !TheConfiguration)
        return;
    if (TheConfiguration->allgemein().ShowDruckDialog)
        showPrintSettings(desk, kind == TDruckListKind::BaumList ? pgBaumlisten : pgPersonenlisten);
    int current = 0;
    if (QMdiSubWindow *active = desk.mdiArea()->activeSubWindow()) {
        if (auto *view = qobject_cast<TAhnenView *>(active->widget()))
            current = view->currentPersonId();
    }
    auto *window = new TDruckListeWindow(std::move(report), kind, caption);
    if (current > 0)
        window->addPerson(current);
    if (TViewManager *views = desk.viewManager()) {
        QObject::connect(window, &TDruckListeWindow::viewRequested, &desk,
                         [views](int id, int kind) { views->openView(kind, nullptr, id); });
    }
    showChildWindow(desk.mdiArea(), window);
}

template<class TList>
std::function<void(TDeskView &)> reportHandler(TDruckListKind kind, const QString &caption)
{
    return [kind, caption](TDeskView &desk) { showReport(desk, std::make_unique<TList>(), kind, caption); };
}

} // namespace

void registerReportCommands(TCommandRegistry &registry)
{
    registry.addCommand({.id = u"Druckereinrichtung1"_s, .menu = u"Datenbank1"_s, .position = 50,
                         .separatorBefore = true, .caption = u"&Druckereinrichtung..."_s,
                         .availability = TAvailability::Always,
                         .handler = [](TDeskView &desk) { runPrinterSetup(&desk); }});
    registry.addCommand({.id = u"DruckEinstellungen1"_s, .menu = u"Einstellungen1"_s, .position = 20,
                         .caption = u"&Druck Einstellungen ..."_s,
                         .handler = [](TDeskView &desk) { showPrintSettings(desk, pgAllgemein); }});
    registry.addCommand({.id = u"DruckPersonenliste1"_s, .menu = u"Drucken1"_s, .position = 30,
                         .caption = u"&Personenliste..."_s,
                         .handler = reportHandler<TDruckEinfacheListe>(TDruckListKind::PersonList,
                                                                       u"Personenliste drucken"_s)});
    registry.addCommand({.id = u"DruckVorfahrenliste1"_s, .menu = u"Drucken1"_s, .position = 50,
                         .caption = u"&Vorfahrenliste..."_s,
                         .handler = reportHandler<TDruckVorfahrenListe>(TDruckListKind::BaumList,
                                                                        u"Vorfahrenliste drucken"_s)});
    registry.addCommand({.id = u"DruckStammlinie1"_s, .menu = u"Drucken1"_s, .position = 60,
                         .caption = u"&Stammlinie (Vaterlinie)..."_s,
                         .handler = reportHandler<TDruckVaterlinie>(TDruckListKind::BaumList,
                                                                    u"Stammlinie / Vaterlinie drucken"_s)});
    registry.addCommand({.id = u"DruckNachkommenliste1"_s, .menu = u"Drucken1"_s, .position = 70,
                         .caption = u"&Nachkommenliste..."_s,
                         .handler = reportHandler<TDruckNachkommenliste>(TDruckListKind::BaumList,
                                                                         u"Nachkommenliste drucken"_s)});
}
