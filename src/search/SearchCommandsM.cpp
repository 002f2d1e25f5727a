// The searches of "&Person", the selected persons, the duplicate search and
// the plausibility check, with their tool buttons.
#include "search/DuplikatSucheM.h"
#include "search/PlausibilitaetDlgM.h"
#include "search/SuchenComplexDlgM.h"
#include "search/SuchenSimpleDlgM.h"
#include "shell/ChildWindowM.h"
#include "shell/CommandRegistryM.h"
#include "shell/DeskViewM.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace {

// Shows the extended search, or hides it when it is showing (a running
// search stops first).
void toggleExtendedSearch(TDeskView &desk)
{
    // Without an extended search window the command does nothing.
    TSuchenComplexDlg *search = desk.extendedSearchWindow();
    if (!search)
        return;
    if (search->isVisible()) {
        search->close();
        return;
    }
    search->show();
    search->raise();
    search->activateWindow();
    // Focus goes to the first search text, so the user can type at once.
    search->Suchtext1->setFocus();
}

// Shows the quick search, or hides it when it is showing.
void toggleQuickSearch(TDeskView &desk)
{
    TSuchenSimpleDlg *search = desk.quickSearchWindow();
    if (!search)
        return;
    if (search->isVisible()) {
        // The window is only hidden, so the same object is shown again on the next toggle.
        search->hide();
        return;
    }
    search->show();
    search->raise();
    search->activateWindow();
    search->Suchtext->setFocus();
}

// "&Suchen": the standard search window, the extended one when the setting
// "Erweiterter Suchdialog als Standard" is on.
void toggleStandardSearch(TDeskView &desk)
{
    // Ctrl+F follows the setting, while F3 and its tool button always toggle the quick search.
    if (desk.extendedSearchStandard())
        toggleExtendedSearch(desk);
    else
        toggleQuickSearch(desk);
}

// "Duplikatesuche...": the open duplicate search, or a new one.
void showDuplicateSearch(TDeskView &desk)
{
    // qobject_cast gives null for other child windows, so the first open duplicate search is
    // activated and repeated commands create no second one.
    for (QMdiSubWindow *frame : desk.mdiArea()->subWindowList()) {
        if (qobject_cast<TDuplikatSuche *>(frame->widget())) {
            desk.mdiArea()->setActiveSubWindow(frame);
            return;
        }
    }
    showChildWindow(desk.mdiArea(), new TDuplikatSuche(desk.viewManager()));
}

// "Plausibilitätsprüfung...": always a new window.
void showPlausibilityCheck(TDeskView &desk)
{
    (new TPlausibilitaetDlg(desk.viewManager()))->showIn(desk.mdiArea());
}

} // namespace

void registerSearchCommands(TCommandRegistry &registry)
{
    // Entries with a menu and a position form menu items; entries with a toolBarPosition and an
    // icon form tool buttons. Pairs of them share one handler.
    registry.addCommand({.id = u"PersonSuchen1"_s, .menu = u"Person1"_s, .position = 10, .caption = u"&Suchen"_s,
                         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F), .handler = toggleStandardSearch});
    registry.addCommand({.id = u"ToolSchnelleSuche1"_s, .caption = u"Schnelle Personensuche (F3)"_s,
                         .shortcut = QKeySequence(Qt::Key_F3), .toolBarPosition = 20,
                         .icon = toolIcon(u"search"_s), .handler = toggleQuickSearch});

    // One lambda serves both the menu item and the tool button, so Ctrl+W and the button act
    // alike.
    const auto showSelected = [](TDeskView &desk) { desk.showSelectedPersons(); };
    registry.addCommand({.id = u"AusgewaehltePersonen1"_s, .menu = u"Ansicht1"_s, .position = 110,
                         .caption = u"Ausge&wählte Personen"_s, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_W),
                         .handler = showSelected});
    registry.addCommand({.id = u"ToolPersonenauswahl1"_s, .caption = u"Personenauswahl"_s, .toolBarPosition = 40,
                         .icon = toolIcon(u"selection"_s), .handler = showSelected});

    registry.addCommand({.id = u"ErweiterteSuche1"_s, .menu = u"Person1"_s, .position = 20,
                         .caption = u"&Erweiterte Suche"_s, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_E),
                         .handler = toggleExtendedSearch});
    registry.addCommand({.id = u"ToolErweiterteSuche1"_s, .caption = u"Erweiterte Personensuche"_s,
                         .toolBarPosition = 30, .icon = toolIcon(u"search-extended"_s),
                         .handler = toggleExtendedSearch});

    // The menu item and the tool button both call showDuplicateSearch, so both reuse an open
    // window.
    registry.addCommand({.id = u"Duplikatesuche1"_s, .menu = u"Ansicht1"_s, .position = 90,
                         .caption = u"Duplikatesuche..."_s, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_P),
                         .handler = showDuplicateSearch});
    registry.addCommand({.id = u"ToolDuplikatesuche1"_s, .caption = u"Duplikatesuche"_s, .toolBarPosition = 80,
                         .icon = toolIcon(u"duplicates"_s), .handler = showDuplicateSearch});
    // This command has no shortcut and no tool button, so it is reached only through the menu.
    registry.addCommand({.id = u"Plausibilitaetspruefung1"_s, .menu = u"Ansicht1"_s, .position = 130,
                         .caption = u"Plausibilitätsprüfung..."_s, .handler = showPlausibilityCheck});
}
