// "&Karteiblatt...", "&Leeres Karteiblatt..." and "Ortsfamilien&buch..." of
// "Druc&ken".
#include "reports/DruckEinstellungenM.h"
#include "reports/DruckKarteiLeerM.h"
#include "reports/DruckKarteiblatt.h"
#include "reports/DruckListeM.h"
#include "reports/DruckOFBM.h"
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

// With ShowDruckDialog on, the print settings at `page` come first.
void settingsFirst(TDeskView &desk, TDruckPage page)
{
    // The modal dialog finishes before the caller goes on, so the report window is created only
    // after the user closes the settings.
    if (!TheConfiguration || !TheConfiguration->allgemein().ShowDruckDialog)
        return;
    TDruckEinstellungenDlg dialog(*TheConfiguration, page, &desk);
    dialog.exec();
}

void showCards(TDeskView &desk)
{
    if (!TheDatabase || !TheConfiguration)
        return;
    settingsFirst(desk, pgKarteiblatt);
    int current = 0;
    // Only an active ancestor view supplies a person; any other active window, or none, leaves
    // current at 0.
    if (QMdiSubWindow *active = desk.mdiArea()->activeSubWindow()) {
        if (auto *view = qobject_cast<TAhnenView *>(active->widget()))
            current = view->currentPersonId();
    }
    auto *window = new TDruckListeWindow(std::make_unique<TDruckPerson2>(), TDruckListKind::Person,
                                         u"Karteiblatt drucken"_s);
    // An id of 0 or below means no current person, so the list opens empty.
    if (current > 0)
        window->addPerson(current);
    // The desk is the connection's context object, so the connection ends when the desk is
    // destroyed; the lambda forwards the requested id and view kind to the view manager with no
    // parent widget.
    if (TViewManager *views = desk.viewManager()) {
        QObject::connect(window, &TDruckListeWindow::viewRequested, &desk,
                         [views](int id, int kind) { views->openView(kind, nullptr, id); });
    }
    showChildWindow(desk.mdiArea(), window);
}

void showBlankCard(TDeskView &desk)
{
    if (!TheDatabase || !TheConfiguration)
        return;
    settingsFirst(desk, pgKarteiblatt);
    showChildWindow(desk.mdiArea(), new TDruckKarteiLeerWindow);
}

void showFamilyBook(TDeskView &desk)
{
    if (!TheDatabase || !TheConfiguration)
        return;
    settingsFirst(desk, pgWebOrtsfamilienbuch);
    showChildWindow(desk.mdiArea(), new TDruckOFBWindow);
}

} // namespace

void registerCardCommands(TCommandRegistry &registry)
{
    // All three commands go into the "Drucken1" menu; their positions 10, 20 and 110 decide their
    // order within it.
    registry.addCommand({.id = u"DruckKarteiblatt1"_s, .menu = u"Drucken1"_s, .position = 10,
                         .caption = u"&Karteiblatt..."_s, .handler = showCards});
    registry.addCommand({.id = u"DruckLeeresKarteiblatt1"_s, .menu = u"Drucken1"_s, .position = 20,
                         .caption = u"&Leeres Karteiblatt..."_s, .handler = showBlankCard});
    registry.addCommand({.id = u"DruckOrtsfamilienbuch1"_s, .menu = u"Drucken1"_s, .position = 110,
                         .caption = u"Ortsfamilien&buch..."_s, .handler = showFamilyBook});
}
