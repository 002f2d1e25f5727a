// The printed reports of "Druc&ken" that exist, and the printer set-up of
// "&Datenbank".
#include "reports/DruckBaumListe.h"
#include "reports/DruckEinstellungenM.h"
#include "reports/DruckListeM.h"
#include "reports/DruckSucheM.h"
#include "reports/DruckSuchListe.h"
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
    // Without a configuration there is nothing to edit, and the command does nothing.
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
    // Both the database and the configuration are needed; without either, the command opens
    // nothing.
    if (!TheDatabase || !TheConfiguration)
        return;
    // Tree lists open the settings at pgBaumlisten, all other lists at pgPersonenlisten. exec() is
    // modal, so the list window appears only after the settings dialog is closed.
    if (TheConfiguration->allgemein().ShowDruckDialog)
        showPrintSettings(desk, kind == TDruckListKind::BaumList ? pgBaumlisten : pgPersonenlisten);
    // Takes the person of the active window only when it is a TAhnenView. Otherwise current stays
    // 0, and only a positive id is added to the list.
    int current = 0;
    if (QMdiSubWindow *active = desk.mdiArea()->activeSubWindow()) {
        if (auto *view = qobject_cast<TAhnenView *>(active->widget()))
            current = view->currentPersonId();
    }
    // The window takes over the report through the moved unique_ptr.
    auto *window = new TDruckListeWindow(std::move(report), kind, caption);
    if (current > 0)
        window->addPerson(current);
    if (TViewManager *views = desk.viewManager()) {
        // The desk is the connection's context, so view requests stop being forwarded once the
        // desk is gone. Views are opened without a parent view.
        QObject::connect(window, &TDruckListeWindow::viewRequested, &desk,
                         [views](int id, int kind) { views->openView(kind, nullptr, id); });
    }
    showChildWindow(desk.mdiArea(), window);
}

// Each call of the returned handler creates a new list of type TList. kind and caption are copied
// into the lambda.
template<class TList>
std::function<void(TDeskView &)> reportHandler(TDruckListKind kind, const QString &caption)
{
    return [kind, caption](TDeskView &desk) { showReport(desk, std::make_unique<TList>(), kind, caption); };
}

// The window of a register or special list; with ShowDruckDialog on, the
// print settings at the list's page come first.
void showSuchListe(TDeskView &desk, TSuchListeKind kind, TDruckPage page)
{
    if (!TheDatabase || !TheConfiguration)
        return;
    if (TheConfiguration->allgemein().ShowDruckDialog)
        showPrintSettings(desk, page);
    // The list and its window texts are both chosen by kind.
    auto *window = new TDruckSucheWindow(makeSuchListe(kind), suchListeTexts(kind));
    if (TViewManager *views = desk.viewManager()) {
        QObject::connect(window, &TDruckSucheWindow::viewRequested, &desk,
                         [views](int id, int viewKind) { views->openView(viewKind, nullptr, id); });
    }
    showChildWindow(desk.mdiArea(), window);
}

void registerSuchListenCommands(TCommandRegistry &registry)
{
    // Positions place these commands among those in registerReportCommands in the "Drucken1" menu.
    // For example, Spitzenahnen at 40 falls between Personenliste (30) and Vorfahrenliste (50).
    const struct
    {
        QString id;
        int position;
        QString caption;
        TSuchListeKind kind;
        TDruckPage page;
    } commands[] = {
        {u"DruckSpitzenahnen1"_s, 40, u"Spit&zenahnen..."_s, TSuchListeKind::Spitzenahnen, pgPersonenlisten},
        {u"DruckAdressliste1"_s, 80, u"&Adressliste..."_s, TSuchListeKind::Adressliste, pgAllgListen},
        {u"DruckNamenliste1"_s, 90, u"Na&menliste..."_s, TSuchListeKind::Namen, pgAllgListen},
        {u"DruckOrtsliste1"_s, 100, u"&Ortsliste..."_s, TSuchListeKind::Orte, pgAllgListen},
        {u"DruckFotoalbum1"_s, 120, u"&Fotoalbum..."_s, TSuchListeKind::Fotoalbum, pgFotoalbumKalender},
        {u"DruckKalender1"_s, 130, u"&Kalender..."_s, TSuchListeKind::Kalender, pgFotoalbumKalender},
        {u"DruckGeburtenregister1"_s, 140, u"Geburten-/Tauf&register..."_s, TSuchListeKind::Geburten, pgRegister},
        {u"DruckEheregister1"_s, 150, u"&Eheregister..."_s, TSuchListeKind::Ehe, pgRegister},
        {u"DruckSterberegister1"_s, 160, u"S&terbe-/Bestattungsregister..."_s, TSuchListeKind::Sterbe, pgRegister},
    };
    for (const auto &c : commands) {
        // Kind and page are copied into locals so that each handler captures values, not a
        // reference into this table, which no longer exists once the function returns.
        const TSuchListeKind kind = c.kind;
        const TDruckPage page = c.page;
        registry.addCommand({.id = c.id, .menu = u"Drucken1"_s, .position = c.position, .caption = c.caption,
                             .handler = [kind, page](TDeskView &desk) { showSuchListe(desk, kind, page); }});
    }
}

} // namespace

void registerReportCommands(TCommandRegistry &registry)
{
    // Marked as always available, unlike the other commands here, which keep the registry's
    // default availability.
    registry.addCommand({.id = u"Druckereinrichtung1"_s, .menu = u"Datenbank1"_s, .position = 50,
                         .separatorBefore = true, .caption = u"&Druckereinrichtung..."_s,
                         .availability = TAvailability::Always,
                         .handler = [](TDeskView &desk) { runPrinterSetup(&desk); }});
    // The general settings page is the one opened from the settings menu.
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
    // The register and special lists are added to the same "Drucken1" menu, at the positions in
    // their table.
    registerSuchListenCommands(registry);
}
