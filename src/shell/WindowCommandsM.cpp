// The commands that open and arrange child windows: the four views of
// "&Ansicht" and their tool buttons, favourites, help lists, the change log,
// and the "&Fenster" menu.
#include "shell/ChangeLogViewM.h"
#include "shell/ChildWindowM.h"
#include "shell/CommandRegistryM.h"
#include "shell/Configuration.h"
#include "shell/DeskViewM.h"
#include "shell/FavoritenDlgM.h"
#include "shell/HelpListEditor.h"
#include "shell/HelpListEditorM.h"
#include "shell/ViewKind.h"
#include "shell/ViewManagerM.h"
#include "store/HelpLists.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

namespace {

// The menu entries and tool buttons of the four views. Both switch the
// active window to that view; the main window mirrors the view manager's
// buttons into the entries' checked and enabled state
// (TDeskView::setViewButtons, updateViewMenu).
void addViewCommands(TCommandRegistry &registry)
{
    // One row per view. The same handler serves the menu entry and the tool button, so both switch
    // the active window in the same way.
    const struct
    {
        QString menuId;
        QString caption;
        QKeySequence key;
        QString toolId;
        QString icon;
        int kind;
    } views[] = {
        {u"Personendaten1"_s, u"&Personendaten"_s, QKeySequence(Qt::CTRL | Qt::Key_D), u"ToolPersonendaten1"_s,
         u"person-data"_s, vkPersonStd},
        {u"Vorfahrenbaum1"_s, u"&Vorfahrenbaum"_s, QKeySequence(Qt::CTRL | Qt::Key_O), u"ToolVorfahrenbaum1"_s,
         u"ancestors"_s, vkVorfahren},
        {u"Nachkommenbaum1"_s, u"&Nachkommenbaum"_s, QKeySequence(Qt::CTRL | Qt::Key_K), u"ToolNachkommenbaum1"_s,
         u"descendants"_s, vkNachfahren},
        {u"Ahnengrafik1"_s, u"&Ahnengrafik"_s, QKeySequence(Qt::CTRL | Qt::Key_G), u"ToolAhnengrafik1"_s,
         u"graphic"_s, vkGraph},
    };
    // These are running counters: the += inside each registration gives menu positions 10, 20, 30,
    // 40 and tool bar positions 120, 130, 140, 150, in table order.
    int position = 0;
    int toolPosition = 110;
    for (const auto &v : views) {
        // The kind is captured by value for each row. Without a view manager the command does
        // nothing.
        const auto switchView = [kind = v.kind](TDeskView &desk) {
            if (TViewManager *manager = desk.viewManager())
                manager->switchActiveView(kind);
        };
        registry.addCommand({.id = v.menuId, .menu = u"Ansicht1"_s, .position = position += 10,
                             .caption = v.caption, .shortcut = v.key, .checkable = true, .handler = switchView});
        // The tool button's hint is the caption without its accelerator mark, so "&Vorfahrenbaum"
        // becomes "Vorfahrenbaum".
        const QString hint = QString(v.caption).remove(u'&');
        // Tool buttons start hidden. Only the person data button, first in the group at 120, gets
        // a separator before it.
        registry.addCommand({.id = v.toolId, .caption = hint, .checkable = true, .visible = false,
                             .toolBarPosition = toolPosition += 10,
                             .toolBarSeparatorBefore = v.kind == vkPersonStd,
                             .icon = toolIcon(v.icon), .handler = switchView});
    }
}

void showFavourites(TDeskView &desk)
{
    // Nothing happens when the desk has no favourites window; otherwise that window is shown and
    // raised.
    if (TFavoritenDlg *favourites = desk.favouritesWindow()) {
        favourites->show();
        favourites->raise();
    }
}

void openHelpList(TDeskView &desk, THelpList kind)
{
    // The help list path is built from the configuration's database directory, so without a
    // configuration no editor opens.
    if (!TheConfiguration)
        return;
    // File errors arrive as EHelpListFile and end in an error box, so they never leave the menu
    // handler.
    try {
        THelpListEditor *editor =
            openHelpListEditor(helpListTitle(kind), helpListPath(TheConfiguration->databaseDirectory(), kind));
        // A null editor leaves nothing to show.
        if (editor)
            showChildWindow(desk.mdiArea(), editor);   // its frame when the editor made none
    } catch (const EHelpListFile &e) {
        desk.errorBox(e.message());
    }
}

void showChangeLog(TDeskView &desk)
{
    if (!TheConfiguration)
        return;
    QMdiArea *mdi = desk.mdiArea();
    // An existing change log window is activated instead of loading a second one.
    for (QMdiSubWindow *sub : mdi->subWindowList())
        if (qobject_cast<TChangeLogView *>(sub->widget())) {
            mdi->setActiveSubWindow(sub);
            return;
        }
    auto *view = new TChangeLogView;
    // A view whose load fails is deleted before it reaches the area, so nothing appears.
    if (!view->load()) {
        delete view;
        return;
    }
    // The size is set on the frame that showChildWindow returns, not on the view itself.
    showChildWindow(mdi, view)->resize(700, 420);
}

void addListCommands(TCommandRegistry &registry)
{
    const QString menu = u"Ansicht1"_s;
    // 50 to 90: sources, statistics, graphic file, relationships, duplicates.
    registry.addCommand({.id = u"FavoritenUndVerlauf1"_s, .menu = menu, .position = 100,
                         .caption = u"Favoriten und &Verlauf"_s, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_H),
                         .handler = showFavourites});
    registry.addCommand({.id = u"ToolFavoriten1"_s, .caption = u"Favoriten und Verlauf"_s, .toolBarPosition = 70,
                         .icon = toolIcon(u"favourites"_s), .handler = showFavourites});
    // 110: the selected persons.
    registry.addMenu({.id = u"Hilfslisten1"_s, .parent = menu, .position = 120, .caption = u"&Hilfslisten"_s});
    const struct
    {
        QString id;
        QString caption;
        THelpList kind;
    } lists[] = {
        {u"HilfslisteNamen1"_s, u"&Namen"_s, THelpList::Namen},
        {u"HilfslisteVornamen1"_s, u"Vornamen"_s, THelpList::Vornamen},
        {u"HilfslisteOrte1"_s, u"&Orte"_s, THelpList::Orte},
        {u"HilfslisteBerufe1"_s, u"&Berufe"_s, THelpList::Berufe},
        {u"HilfslisteReligionen1"_s, u"&Religionen"_s, THelpList::Religionen},
        {u"HilfslisteLaender1"_s, u"&Länder"_s, THelpList::Laender},
        {u"HilfslisteQuellen1"_s, u"&Quellenangaben"_s, THelpList::Quellen},
    };
    // Help list entries sit at positions 10 to 70 in their own submenu, in table order.
    int position = 0;
    for (const auto &l : lists)
        registry.addCommand({.id = l.id, .menu = u"Hilfslisten1"_s, .position = position += 10, .caption = l.caption,
                             .handler = [kind = l.kind](TDeskView &desk) { openHelpList(desk, kind); }});
    // 130: the plausibility check.
    registry.addCommand({.id = u"Datenaenderungsprotokoll1"_s, .menu = menu, .position = 140,
                         .caption = u"Datenänderungsprotokoll"_s, .handler = showChangeLog});
}

// Side by side (columns) or one below the other (rows); minimized and hidden
// windows stay where they are.
void arrangeSubWindows(QMdiArea &mdi, bool sideBySide)
{
    // Only visible windows that are not minimized are tiled. When there are none, the call returns
    // without changes.
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : mdi.subWindowList())
        if (!w->isMinimized() && !w->isHidden())
            windows << w;
    if (windows.isEmpty())
        return;
    const QRect area = mdi.viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        // showNormal first leaves the maximized state, so each window takes the plain geometry set
        // below.
        windows[i]->showNormal();
        if (sideBySide) {
            // This is integer division: a viewport 1000 pixels wide and 3 windows give columns 333
            // pixels wide at x 0, 333 and 666, leaving one pixel unused.
            const int w = area.width() / n;
            windows[i]->setGeometry(i * w, 0, w, area.height());
        } else {
            const int h = area.height() / n;
            windows[i]->setGeometry(0, i * h, area.width(), h);
        }
    }
}

// Minimized windows in a row along the bottom edge.
void arrangeIcons(QMdiArea &mdi)
{
    int x = 0;
    const int bottom = mdi.viewport()->height();
    for (QMdiSubWindow *w : mdi.subWindowList())
        if (w->isMinimized()) {
            // Each minimized window sits on the viewport's bottom edge next to the previous one.
            // Two windows 160 pixels wide land at x 0 and x 160.
            w->move(x, bottom - w->height());
            x += w->width();
        }
}

// Closes every child window, newest first; a window that refuses stays.
void closeAllViews(TDeskView &desk)
{
    desk.closeAllChildWindows();
    // The buttons are recomputed after closing because windows that refused may keep a view
    // active. Without a manager the kind is -1 and the buttons are hidden.
    const int kind = TheViewManager ? TheViewManager->activeViewKind() : -1;
    desk.setViewButtons(kind >= 0, kind);
}

void addWindowMenu(TCommandRegistry &registry)
{
    const struct
    {
        QString id;
        QString caption;
        std::function<void(TDeskView &)> handler;
    } commands[] = {
        {u"Nebeneinander1"_s, u"&Nebeneinander anordnen"_s,
         [](TDeskView &desk) { arrangeSubWindows(*desk.mdiArea(), true); }},
        {u"Untereinander1"_s, u"&Untereinander anordnen"_s,
         [](TDeskView &desk) { arrangeSubWindows(*desk.mdiArea(), false); }},
        {u"Ueberlappend1"_s, u"Ueber&lappend anordnen"_s, [](TDeskView &desk) { desk.mdiArea()->cascadeSubWindows(); }},
        {u"NaechstesFenster1"_s, u"Nä&chstes Fenster"_s,
         [](TDeskView &desk) { desk.mdiArea()->activateNextSubWindow(); }},
        {u"VorherigesFenster1"_s, u"&Vorheriges Fenster"_s,
         [](TDeskView &desk) { desk.mdiArea()->activatePreviousSubWindow(); }},
        {u"SymboleAnordnen1"_s, u"&Symbole anordnen"_s, [](TDeskView &desk) { arrangeIcons(*desk.mdiArea()); }},
        {u"FensterKopieren1"_s, u"&Aktuelles Fenster in Zwischenablage kopieren"_s,
         [](TDeskView &desk) {
             // The copy happens only when a window is active; the whole subwindow is rendered into
             // the pixmap.
             if (QMdiSubWindow *sub = desk.mdiArea()->activeSubWindow())
                 QApplication::clipboard()->setPixmap(sub->grab());
         }},
    };
    // Positions run from 10 to 70 in table order. The copy entry at 70 gets a separator before it,
    // and closing all windows follows at 90.
    int position = 0;
    for (const auto &c : commands)
        registry.addCommand({.id = c.id, .menu = u"Fenster1"_s, .position = position += 10,
                             .separatorBefore = c.id == u"FensterKopieren1", .caption = c.caption,
                             .handler = c.handler});
    // 80: printing the active window.
    registry.addCommand({.id = u"AlleFensterSchliessen1"_s, .menu = u"Fenster1"_s, .position = 90,
                         .caption = u"&Alle Fenster schliessen"_s, .handler = closeAllViews});
}

} // namespace

void registerWindowCommands(TCommandRegistry &registry)
{
    addViewCommands(registry);
    addListCommands(registry);
    addWindowMenu(registry);
}
