// The menus and the tool bar of the main window, and the rules that enable
// their entries.
#include "shell/Configuration.h"
#include "shell/DeskViewM.h"
#include "shell/HelpWindowM.h"
#include "shell/ViewManagerM.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

struct TTextControl
{
    QLineEdit *line = nullptr;
    QTextEdit *text = nullptr;
    QPlainTextEdit *plain = nullptr;
    bool readOnly() const
    {
        return line ? line->isReadOnly() : text ? text->isReadOnly() : plain ? plain->isReadOnly() : true;
    }
    bool hasSelection() const
    {
        return line ? line->hasSelectedText()
                    : text ? text->textCursor().hasSelection() : plain && plain->textCursor().hasSelection();
    }
    bool isValid() const { return line || text || plain; }
};

// The edit or combo box (or memo) behind a focused control.
TTextControl textControl(QWidget *w)
{
    TTextControl c;
    if (!w)
        return c;
    if (auto *combo = qobject_cast<QComboBox *>(w))
        c.line = combo->lineEdit();   // null for a list-only combo box: read-only
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        c.line = spin->findChild<QLineEdit *>();
    else
        c.line = qobject_cast<QLineEdit *>(w);
    if (!c.line) {
        c.text = qobject_cast<QTextEdit *>(w);
        c.plain = qobject_cast<QPlainTextEdit *>(w);
    }
    return c;
}

bool clipboardHasText()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
}

} // namespace

QAction *TDeskView::addPlainAction(QMenu *menu, const QString &name, const QString &text)
{
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    if (menu)
        menu->addAction(a);
    addAction(a);   // so its shortcut works while its menu is closed or hidden
    Q_ASSERT(!m_actions.contains(name));
    m_actions.insert(name, a);
    return a;
}

// WithDatabase actions are switched by setDatabaseMenusEnabled; a Never
// action is disabled here, once; Always actions are never touched.
void TDeskView::followDatabase(QAction *action, TAvailability availability)
{
    if (availability == TAvailability::WithDatabase)
        m_databaseActions << action;
    else if (availability == TAvailability::Never)
        action->setEnabled(false);
}

// The action of `command`, made on first call (a command in a menu and on
// the tool bar is one action in both).
QAction *TDeskView::addCommandAction(const TCommand &command)
{
    if (QAction *existing = action(command.id))   // on the tool bar and in a menu: one action
        return existing;
    QAction *a = addPlainAction(nullptr, command.id, command.caption);
    a->setShortcut(command.shortcut);
    a->setShortcutContext(command.shortcutContext);
    a->setCheckable(command.checkable);
    a->setVisible(command.visible);
    a->setIcon(command.icon);
    if (!command.toolTip.isEmpty())
        a->setToolTip(command.toolTip);
    followDatabase(a, command.availability);
    if (command.handler)
        connect(a, &QAction::triggered, this, [this, handler = command.handler] { handler(*this); });
    else
        connect(a, &QAction::triggered, this, [this] { showStatus(pendingFunctionText()); });
    return a;
}

void TDeskView::fillMenu(QMenu *menu, const QString &id)
{
    const TCommandRegistry &registry = TCommandRegistry::instance();
    for (const TCommandRegistry::TItem &item : registry.itemsOf(id)) {
        if (item.separatorBefore() && menu)
            menu->addSeparator();
        if (!item.menu) {
            Q_ASSERT(menu);
            menu->addAction(addCommandAction(*item.command));
            continue;
        }
        const TMenuDef &def = *item.menu;
        QMenu *sub = menu ? menu->addMenu(def.caption) : menuBar()->addMenu(def.caption);
        sub->setObjectName(def.id);
        sub->menuAction()->setObjectName(def.id + u"Menu"_s);
        sub->menuAction()->setVisible(def.visible);
        followDatabase(sub->menuAction(), def.availability);
        m_menus.insert(def.id, sub);
        fillMenu(sub, def.id);
    }
}

void TDeskView::createMenus()
{
    fillMenu(nullptr, QString());
    m_datenbankMenu = menu(u"Datenbank1"_s);
    m_windowMenu = menu(u"Fenster1"_s);
    Q_ASSERT(m_datenbankMenu && m_windowMenu);
    connectMenuUpdates();
    updateRecentFilesMenu();
}

// The entries whose state follows more than the database are brought up to
// date as their menu opens.
void TDeskView::connectMenuUpdates()
{
    const QPair<QString, void (TDeskView::*)()> updates[] = {
        {u"Datenbank1"_s, &TDeskView::updateRecentFilesMenu},
        {u"Bearbeiten1"_s, &TDeskView::updateEditMenu},
        {u"Ansicht1"_s, &TDeskView::updateViewMenu},
        {u"Person1"_s, &TDeskView::updatePersonMenu},
        {u"Fenster1"_s, &TDeskView::updateWindowMenu},
    };
    for (const auto &[id, update] : updates)
        if (QMenu *m = menu(id))
            connect(m, &QMenu::aboutToShow, this, update);
}

void TDeskView::createToolBar()
{
    m_toolBar = addToolBar(u"Werkzeugleiste"_s);
    m_toolBar->setObjectName(u"ToolBar"_s);
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    for (const TCommand *command : TCommandRegistry::instance().toolBarCommands()) {
        if (command->toolBarSeparatorBefore)
            m_toolBar->addSeparator();
        m_toolBar->addAction(addCommandAction(*command));
    }
    m_toolBar->setVisible(false);
}

// ---------------------------------------------------------------- enabling

void TDeskView::setDatabaseMenusEnabled(bool enabled)
{
    // A menu's entries follow along with it, so that their keys do not fire
    // without a database either.
    for (QAction *a : std::as_const(m_databaseActions))
        a->setEnabled(enabled);
    m_databaseOpen = enabled;
    m_toolBar->setVisible(enabled && m_toolBarSetting);
    if (enabled) {
        updateViewMenu();
        updatePersonMenu();
    }
}

void TDeskView::updateRecentFilesMenu()
{
    for (QAction *a : std::as_const(m_recentActions)) {
        m_datenbankMenu->removeAction(a);
        m_actions.remove(a->objectName());
        delete a;
    }
    m_recentActions.clear();
    const QStringList files = m_recentFiles.files();
    if (!files.isEmpty())
        m_recentActions << m_datenbankMenu->addSeparator();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        QAction *a = addPlainAction(m_datenbankMenu, u"RecentFile"_s + QString::number(i + 1),
                                QLatin1Char('&') + QString::number(i + 1) + QLatin1Char(' ')
                                    + QDir::toNativeSeparators(path).replace(QLatin1Char('&'), u"&&"_s));
        connect(a, &QAction::triggered, this, [this, path] { openRecentFile(path); });
        m_recentActions << a;
    }
}

void TDeskView::updateEditMenu()
{
    const TTextControl c = textControl(focusedControl());
    const bool usable = c.isValid() && !c.readOnly();
    const bool selected = usable && c.hasSelection();
    bool undo = false;
    if (usable)
        undo = c.line ? c.line->isUndoAvailable()
                      : c.text ? c.text->document()->isUndoAvailable() : c.plain->document()->isUndoAvailable();
    action(u"Rueckgaengig1"_s)->setEnabled(undo);
    action(u"Ausschneiden1"_s)->setEnabled(selected);
    action(u"Kopieren1"_s)->setEnabled(selected);
    action(u"Loeschen1"_s)->setEnabled(selected);
    action(u"Einfuegen1"_s)->setEnabled(usable && clipboardHasText());
    action(u"AllesAuswaehlen1"_s)->setEnabled(usable);
}

void TDeskView::updateViewMenu()
{
    const char16_t *pairs[][2] = {{u"Personendaten1", u"ToolPersonendaten1"},
                                  {u"Vorfahrenbaum1", u"ToolVorfahrenbaum1"},
                                  {u"Nachkommenbaum1", u"ToolNachkommenbaum1"},
                                  {u"Ahnengrafik1", u"ToolAhnengrafik1"}};
    for (const auto &pair : pairs) {
        QAction *entry = action(QString::fromUtf16(pair[0]));
        const QAction *button = action(QString::fromUtf16(pair[1]));
        entry->setEnabled(m_databaseOpen && button->isVisible());
        entry->setChecked(button->isChecked());
    }
}

void TDeskView::updatePersonMenu()
{
    // Person windows identify themselves by class; the main window needs
    // nothing else of them. The current window, not the active one: while a
    // dialog or a tool window has the focus no child window is active, yet
    // the commands still belong to the one that was.
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    QWidget *view = sub ? sub->widget() : nullptr;
    const bool personWindow = view && view->inherits("TPersonStdView");
    const bool writable = m_databaseOpen && TheConfiguration && !TheConfiguration->datenbank().NurLesen;
    action(u"PersonLoeschen1"_s)->setEnabled(personWindow && writable);
    action(u"EheLoeschen1"_s)
        ->setEnabled(personWindow && writable && view->property("marriageSelected").toBool());
}

void TDeskView::updateWindowMenu()
{
    for (QAction *a : std::as_const(m_windowListActions)) {
        m_windowMenu->removeAction(a);
        delete a;
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    if (windows.isEmpty())
        return;
    m_windowListActions << m_windowMenu->addSeparator();
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *w = windows[i];
        auto *a = new QAction(QLatin1Char('&') + QString::number(i + 1) + QLatin1Char(' ') + w->windowTitle(), this);
        a->setCheckable(true);
        a->setChecked(w == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { m_mdi->setActiveSubWindow(w); });
        m_windowMenu->addAction(a);
        m_windowListActions << a;
    }
}

void TDeskView::setViewButtons(bool visible, int pressedKind)
{
    const char16_t *buttons[] = {u"ToolNachkommenbaum1", u"ToolVorfahrenbaum1", u"ToolPersonendaten1",
                                 u"ToolAhnengrafik1"};   // index = view kind
    for (int kind = 0; kind < 4; ++kind) {
        QAction *a = action(QString::fromUtf16(buttons[kind]));
        a->setVisible(visible);
        a->setChecked(visible && kind == pressedKind);
    }
    updateViewMenu();
}

// ---------------------------------------------------------------- edit commands

QWidget *TDeskView::focusedControl() const
{
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    QWidget *focus = QApplication::focusWidget();
    if (!sub || !focus || !sub->isAncestorOf(focus))
        return nullptr;
    // The line edit inside an editable combo box has the focus; the combo
    // box is the control.
    if (auto *combo = qobject_cast<QComboBox *>(focus->parentWidget()))
        return combo;
    return focus;
}

void TDeskView::editCommand(const QString &command)
{
    const TTextControl c = textControl(focusedControl());
    if (!c.isValid() || c.readOnly())
        return;
    // One dispatch for every kind of text control; only deleting the
    // selection is spelled differently.
    auto run = [&command](auto *e, const auto &removeSelection) {
        if (command == u"Rueckgaengig1")
            e->undo();
        else if (command == u"Ausschneiden1")
            e->cut();
        else if (command == u"Kopieren1")
            e->copy();
        else if (command == u"Einfuegen1")
            e->paste();
        else if (command == u"Loeschen1")
            removeSelection();
        else if (command == u"AllesAuswaehlen1")
            e->selectAll();
    };
    if (c.line)
        run(c.line, [&c] { c.line->del(); });
    else if (c.text)
        run(c.text, [&c] { c.text->textCursor().removeSelectedText(); });
    else
        run(c.plain, [&c] { c.plain->textCursor().removeSelectedText(); });
}
