// "&Person" entries for person records and the sources window.
#include "person/QuellenDlgM.h"
#include "shell/CommandRegistryM.h"
#include "shell/Configuration.h"
#include "shell/DeskViewM.h"
#include "shell/ViewKind.h"
#include "shell/ViewManagerM.h"
#include "store/AhnenDB.h"
#include "store/Person.h"

#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace {

// Shows the sources window, or hides it when it is showing.
void toggleSources(TDeskView &desk)
{
    TQuellenDlg *sources = desk.sourcesWindow();
    if (!sources)
        return;
    if (sources->isVisible()) {
        sources->close();
        return;
    }
    sources->show();
    sources->raise();
    sources->activateWindow();
}

// A new person opens in a person window (so not before the view manager is
// connected, and never in a read-only database).
void newPerson(TDeskView &desk)
{
    TViewManager *views = desk.viewManager();
    if (!views || !TheDatabase || (TheConfiguration && TheConfiguration->datenbank().NurLesen))
        return;
    TPersonDetail person;
    person.insert();
    try {
        views->openView(vkPersonStd, nullptr, person.Id);
    } catch (const EViewError &e) {
        desk.errorBox(e.message());
    }
}

// Runs `slot` of the active person window. Person windows are known here by
// class name and slot names only; the main window decides when the entries
// are enabled (TDeskView::updatePersonMenu).
void invokeOnPersonWindow(TDeskView &desk, const char *slot)
{
    QMdiSubWindow *sub = desk.mdiArea()->currentSubWindow();   // see updatePersonMenu
    QWidget *view = sub ? sub->widget() : nullptr;
    if (view && view->inherits("TPersonStdView"))
        QMetaObject::invokeMethod(view, slot);
}

} // namespace

void registerPersonCommands(TCommandRegistry &registry)
{
    const QString menu = u"Person1"_s;
    // 10 and 20: the searches.
    registry.addCommand({.id = u"PersonNeu1"_s, .menu = menu, .position = 30, .separatorBefore = true,
                         .caption = u"&Neu"_s, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_N), .handler = newPerson});
    registry.addCommand({.id = u"PersonLoeschen1"_s, .menu = menu, .position = 40, .caption = u"&Löschen"_s,
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_L),
                         .handler = [](TDeskView &desk) { invokeOnPersonWindow(desk, "DelBtnClick"); }});
    registry.addCommand({.id = u"EheLoeschen1"_s, .menu = menu, .position = 50, .caption = u"&Ehe löschen"_s,
                         .handler = [](TDeskView &desk) { invokeOnPersonWindow(desk, "deleteSelectedMarriage"); }});
    registry.addCommand({.id = u"Familienuebersicht1"_s, .menu = menu, .position = 60,
                         .caption = u"&Familienübersicht"_s, .visible = false});
    registry.addCommand({.id = u"ToolNeuePerson1"_s, .caption = u"Neuen Personeneintrag erstellen (F2)"_s,
                         .shortcut = QKeySequence(Qt::Key_F2), .toolBarPosition = 10,
                         .icon = toolIcon(u"person-new"_s), .handler = newPerson});

    registry.addCommand({.id = u"Quellen1"_s, .menu = u"Ansicht1"_s, .position = 50, .separatorBefore = true,
                         .caption = u"Quellen..."_s, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Q),
                         .handler = toggleSources});
    registry.addCommand({.id = u"ToolQuellen1"_s, .caption = u"Quellen"_s, .toolBarPosition = 60,
                         .icon = toolIcon(u"sources"_s), .handler = toggleSources});
}
