/*
 * Tracks and opens the person views, each a TAhnenView inside a QMdiSubWindow of one QMdiArea.
 * Every opening path (openView, openPersonWindow, switchActiveView, drag and drop) reads the
 * person through readPerson. Each path brings an existing person data window for the same id to
 * the front instead of duplicating it, records the person in the favourites history, and creates
 * the window through createViewWindow and newViewFor. The area's activation signals drive
 * viewActivated and viewDeactivated, which keep m_activeKind and the visibility of the view
 * buttons and emit their change signals. Edits to a person reach its open person data window
 * through the refresh and close hooks.
 */
#include "shell/ViewManagerM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/AhnenViewM.h"
#include "shell/Configuration.h"
#include "shell/FavoritenDlgM.h"
#include "shell/FormGeometryM.h"
#include "shell/PersonListWindow.h"
#include "base/UserInterface.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;

TViewManager *TheViewManager = nullptr;


namespace {

// Gives an empty string for null. Used only in the log lines of viewFromDragDrop.
QString classNameOf(const QObject *object)
{
    return object ? QString::fromLatin1(object->metaObject()->className()) : QString();
}

// The window a control belongs to: the nearest view or list window, else
// its top-level window.
QObject *ownerOf(QObject *control)
{
    // Walks up from control itself. It stops at the first TAhnenView or TPersonListWindow, or at a
    // widget that is a window but not an MDI subwindow frame. It returns null when the chain runs
    // out.
    for (QObject *o = control; o; o = o->parent()) {
        if (qobject_cast<TAhnenView *>(o) || dynamic_cast<TPersonListWindow *>(o))
            return o;
        if (auto *w = qobject_cast<QWidget *>(o); w && w->isWindow() && !qobject_cast<QMdiSubWindow *>(w))
            return o;
    }
    return nullptr;
}

// Finds the nearest TAhnenView among control and its ancestors. Null means the control is not
// inside a view, for example the main window itself.
TAhnenView *viewOf(QObject *control)
{
    for (QObject *o = control; o; o = o->parent())
        if (auto *view = qobject_cast<TAhnenView *>(o))
            return view;
    return nullptr;
}

} // namespace

// Order matters: the global pointer and the person window observer are set first, then setMdiArea
// connects the area and hides the view buttons.
TViewManager::TViewManager(QMdiArea *area, QObject *parent) : QObject(parent)
{
    Q_ASSERT(!TheViewManager);
    TheViewManager = this;
    setPersonWindowObserver(this);
    setMdiArea(area);
}

QMdiArea *TViewManager::mdiArea() const
{
    return m_area;
}

void TViewManager::setMdiArea(QMdiArea *area)
{
    // Drops every connection from the old area to this manager, so a replaced area no longer
    // reports activations.
    if (m_area)
        disconnect(m_area, nullptr, this, nullptr);
    m_area = area;
    if (!m_area)
        return;
    connect(m_area, &QMdiArea::subWindowActivated, this, &TViewManager::onSubWindowActivated);
    // The buttons start hidden.
    viewDeactivated(m_area->window());
}

TViewManager::~TViewManager()
{
    // Unregisters as observer first. The global pointer is cleared only if no other manager has
    // taken it.
    setPersonWindowObserver(nullptr);
    if (TheViewManager == this)
        TheViewManager = nullptr;
}

void TViewManager::setFavouritesWindow(TFavoritenDlg *window)
{
    m_favourites = window;
}

TFavoritenDlg *TViewManager::favouritesWindow() const
{
    return m_favourites;
}

void TViewManager::setViewFactory(int kind, std::function<TAhnenView *()> factory)
{
    // Only kinds 0 to 3 keep a factory; any other kind is ignored. vkVorfahrenNeu (4) uses the
    // vkVorfahren factory through createViewWindow.
    if (kind >= 0 && kind < 4)
        m_factories[kind] = std::move(factory);
}

QMdiSubWindow *TViewManager::subWindowOf(const QWidget *view)
{
    // After addSubWindow, a view's parent widget is its QMdiSubWindow. For a widget outside the
    // area this gives null.
    return view ? qobject_cast<QMdiSubWindow *>(view->parentWidget()) : nullptr;
}

QList<TAhnenView *> TViewManager::views() const
{
    QList<TAhnenView *> result;
    if (!m_area)
        return result;
    // Skips subwindows that hold something other than a TAhnenView, and views that report
    // isClosed.
    for (QMdiSubWindow *sub : m_area->subWindowList())
        if (auto *view = qobject_cast<TAhnenView *>(sub->widget()); view && !view->isClosed())
            result << view;
    return result;
}

std::unique_ptr<TPerson> TViewManager::readPerson(int personId)
{
    // Null when there is no database, the id is not positive, or the database returns no person or
    // one with Id 0.
    if (!TheDatabase || personId <= 0)
        return nullptr;
    std::unique_ptr<TPerson> person = TheDatabase->getPerson(personId);
    if (!person || person->Id == 0)
        return nullptr;
    return person;
}

void TViewManager::noteInHistory(const TPerson &person)
{
    if (m_favourites)
        m_favourites->addToHistory(person);
}

void TViewManager::bringToFront(TAhnenView *view)
{
    // showNormal first restores a minimised or maximised frame, then the frame is activated and
    // raised.
    if (QMdiSubWindow *sub = subWindowOf(view); sub && m_area) {
        sub->showNormal();
        m_area->setActiveSubWindow(sub);
        sub->raise();
    }
}

void TViewManager::showView(TAhnenView *view)
{
    QMdiSubWindow *sub = subWindowOf(view);
    // Debug builds stop here. Release builds return quietly when the view has no frame or no area
    // exists.
    Q_ASSERT(sub);
    if (!sub || !m_area)
        return;
    sub->show();
    m_area->setActiveSubWindow(sub);
}

TAhnenView *TViewManager::findPersonWindow(int personId) const
{
    // Only person data windows (vkPersonStd) count. A tree showing the same person is not found.
    if (personId <= 0)
        return nullptr;
    for (TAhnenView *view : views())
        if (view->viewKind() == vkPersonStd && view->currentPersonId() == personId)
            return view;
    return nullptr;
}

// Returns false after bringing the existing person data window forward. True means the caller may
// create a new one.
bool TViewManager::mayOpenPersonWindow(int personId)
{
    if (TAhnenView *view = findPersonWindow(personId)) {
        bringToFront(view);
        return false;
    }
    return true;
}

TAhnenView *TViewManager::createViewWindow(int kind)
{
    // Maps the requested kind to a window kind. vkVorfahrenNeu (4) becomes vkVorfahren (1). An
    // unknown kind such as 7 is logged and becomes vkPersonStd (2).
    int made = kind == vkVorfahrenNeu ? vkVorfahren : kind;
    if (made < 0 || made > 3) {
        userInterface().logMessage(u"Error: unbekannte View verlangt!"_s);
        made = vkPersonStd;
    }
    // The graph options dialog runs only for the graphic, and only when the configuration asks for
    // it and a dialog callback is set.
    if (made == vkGraph && TheConfiguration && TheConfiguration->graphOptions().ShowDialog && m_graphOptionsDialog)
        m_graphOptionsDialog();   // the graphic opens also when the dialog was cancelled

    TAhnenView *view = nullptr;
    try {
        // Uses the kind's factory, or a TIdentView of that kind if there is none. Any exception
        // from either becomes EViewError(kWindowNotCreated).
        view = m_factories[made] ? m_factories[made]() : new TIdentView(made);
    } catch (...) {
        throw EViewError(kWindowNotCreated);
    }
    // Without an area, the new view is deleted before throwing, so it is not left without an
    // owner.
    if (!view || !m_area) {
        delete view;
        throw EViewError(kWindowNotCreated);
    }
    // The class name is used by restoreViewSize to look up the saved size.
    const QString className = QString::fromLatin1(view->metaObject()->className());
    QMdiSubWindow *sub = m_area->addSubWindow(view);
    // Closing the frame deletes it together with its view. That is why switchActiveView copies the
    // person before it closes a view.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window restored from minimised may already be the active one, so
    // no activation reports it; its state change does.
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [this, sub](Qt::WindowStates, Qt::WindowStates now) {
                if (!(now & Qt::WindowMinimized) && m_area && m_area->currentSubWindow() == sub)
                    onSubWindowActivated(sub);
            });
    // Adds room for the frame: a 400×300 view gives a 408×330 subwindow. restoreViewSize may then
    // replace this size.
    sub->resize(view->size() + QSize(8, 30));
    restoreViewSize(sub, className);
    // A stored next position of (0, 0) means none is set. switchActiveView sets a position just
    // before opening and resets it afterwards.
    if (TheConfiguration && (TheConfiguration->nextWindowTop() != 0 || TheConfiguration->nextWindowLeft() != 0))
        sub->move(TheConfiguration->nextWindowLeft(), TheConfiguration->nextWindowTop());
    // In a read-only database, new person data windows open read-only.
    if (made == vkPersonStd && TheConfiguration && TheConfiguration->datenbank().NurLesen)
        view->setReadOnly(true);
    return view;
}

// createViewWindow throws instead of returning null. If showPerson or showView throws, the
// subwindow is deleted together with the view and the exception is passed on.
TAhnenView *TViewManager::newViewFor(int kind, std::unique_ptr<TPerson> person)
{
    TAhnenView *view = createViewWindow(kind);
    try {
        view->showPerson(std::move(person));
        showView(view);
    } catch (...) {
        if (QMdiSubWindow *sub = subWindowOf(view))
            delete sub;
        throw;
    }
    return view;
}

// Tries four things in order. First it reuses an open person data window for that id. Then it
// reads the person, warning if it is missing. With NeueFenster off, it shows the person in the
// sender's own view when that view has the same kind and the kind is not vkVorfahrenNeu. Otherwise
// it records the person in the history and opens a new window. The reuse paths skip the history.
TAhnenView *TViewManager::openView(int kind, QWidget *sender, int personId)
{
    if (personId <= 0)
        return nullptr;
    if (kind == vkPersonStd) {
        if (TAhnenView *open = findPersonWindow(personId)) {
            bringToFront(open);
            return open;
        }
    }
    std::unique_ptr<TPerson> person = readPerson(personId);
    if (!person) {
        userInterface().warningBox(kPersonNotFound);
        return nullptr;
    }
    auto *senderView = viewOf(sender);
    // With no configuration, new windows are always used.
    const bool neueFenster = !TheConfiguration || TheConfiguration->darstellung().NeueFenster;
    if (!neueFenster && senderView && kind != vkVorfahrenNeu && senderView->viewKind() == kind) {
        senderView->showPerson(std::move(person));
        bringToFront(senderView);
        return senderView;
    }
    noteInHistory(*person);
    return newViewFor(kind, std::move(person));
}

// Opens a person data window without checking for an existing one. Any failure after the read is
// reported as EViewError(kWindowNotCreated).
TAhnenView *TViewManager::openPersonWindow(int personId)
{
    if (personId <= 0)
        return nullptr;
    std::unique_ptr<TPerson> person = readPerson(personId);
    if (!person) {
        userInterface().warningBox(kPersonNotFound);
        return nullptr;
    }
    try {
        return newViewFor(vkPersonStd, std::move(person));
    } catch (...) {
        throw EViewError(kWindowNotCreated);
    }
}

// A person list window that is the application's active window wins. Otherwise the widget of the
// current MDI subwindow is used. Failing both, the active window itself, which may be null.
QWidget *TViewManager::activeWindow() const
{
    QWidget *active = QApplication::activeWindow();
    if (active && dynamic_cast<TPersonListWindow *>(active))
        return active;
    if (QMdiSubWindow *sub = m_area ? m_area->currentSubWindow() : nullptr)
        return sub->widget();
    return active;
}

// Switching from a view replaces it. The new window opens at the old frame's position, and the old
// frame is closed first. Switching from a person list window opens the chosen kind alongside the
// list.
void TViewManager::switchActiveView(int kind)
{
    QWidget *active = activeWindow();
    if (auto *view = qobject_cast<TAhnenView *>(active)) {
        QMdiSubWindow *sub = subWindowOf(view);
        if (TheConfiguration && sub)
            TheConfiguration->setNextWindowPosition(sub->y(), sub->x());
        const int id = view->currentPersonId();
        if (kind == vkPersonStd) {
            // An open person data window for the same person is brought forward instead of opening
            // a second one. viewActivated is called directly for it only when the source view is
            // itself a person data window.
            if (TAhnenView *open = findPersonWindow(id)) {
                bringToFront(open);
                if (view->viewKind() == vkPersonStd)
                    viewActivated(open);
                return;
            }
        }
        // A view that shows no person cannot be switched.
        if (!view->currentPerson())
            return;
        // Copied before the close, because the closed subwindow is deleted along with its view and
        // that view's person.
        auto person = std::make_unique<TPerson>(*view->currentPerson());
        if (sub)
            sub->close();
        try {
            newViewFor(kind, std::move(person));
        } catch (...) {
            // The stored position is reset on both the failure path and the success path, so later
            // windows do not open at the old spot.
            if (TheConfiguration)
                TheConfiguration->setNextWindowPosition(0, 0);
            throw;
        }
        if (TheConfiguration)
            TheConfiguration->setNextWindowPosition(0, 0);
        return;
    }
    // mayOpenPersonWindow is consulted whatever kind is asked for. An open person data window for
    // that id is therefore brought forward instead, even when a tree was requested.
    if (auto *list = dynamic_cast<TPersonListWindow *>(active)) {
        const int id = list->currentPersonId();
        if (id <= 0 || !mayOpenPersonWindow(id))
            return;
        std::unique_ptr<TPerson> person = readPerson(id);
        if (!person) {
            userInterface().warningBox(kPersonNotFound);
            return;
        }
        noteInHistory(*person);
        newViewFor(kind, std::move(person));
    }
}

// Logs the class names of source, target and their owners, then acts on the drop. Dropped anywhere
// but a view, it opens one person data window per person. Dropped on a view, it shows the dragged
// current person in that view.
void TViewManager::viewFromDragDrop(QWidget *target, QObject *source, const TPersonDragData &data)
{
    TUserInterface &ui = userInterface();
    ui.logMessage(u"ViewFromDragDrop:"_s);
    ui.logMessage(u"  Source.ClassName:                       "_s + classNameOf(source));
    ui.logMessage(u"  (Source as TComponent).Owner.ClassName: "_s + classNameOf(ownerOf(source)));
    ui.logMessage(u"  Sender.ClassName:                       "_s + classNameOf(target));
    // For the target, the owner is looked up starting from its parent, not from the target itself.
    ui.logMessage(u"  (Sender as TComponent).Owner.ClassName: "_s + classNameOf(ownerOf(target ? target->parent() : nullptr)));

    TAhnenView *targetView = viewOf(target);
    if (!targetView) {
        // Onto the main window: a person data window for each person.
        const QList<int> ids = data.origin == TPersonDragData::TOrigin::View ? QList<int>{data.currentPerson}
                                                                             : data.markedPersons;
        // Ids that are not positive, already open, or unreadable are skipped, so one bad id does
        // not stop the others.
        for (int id : ids) {
            if (id <= 0 || !mayOpenPersonWindow(id))
                continue;
            std::unique_ptr<TPerson> person = readPerson(id);
            if (!person) {
                ui.warningBox(kPersonNotFound);
                continue;
            }
            noteInHistory(*person);
            newViewFor(vkPersonStd, std::move(person));
        }
        return;
    }
    const int id = data.currentPerson;
    if (id <= 0)
        return;
    if (targetView->viewKind() == vkPersonStd) {
        TAhnenView *open = findPersonWindow(id);
        // When the target already shows this person, the code falls through and the target reloads
        // the person.
        if (open && open != targetView) {
            bringToFront(open);
            return;
        }
    }
    std::unique_ptr<TPerson> person = readPerson(id);
    if (!person) {
        ui.warningBox(kPersonNotFound);
        return;
    }
    noteInHistory(*person);
    targetView->showPerson(std::move(person));
}

// An existing selection window is activated and raised. Otherwise one is created through the
// factory, and nothing happens when no factory is set.
void TViewManager::showSelectionWindowFromSearch()
{
    if (m_selectionWindow) {
        auto *sub = qobject_cast<QMdiSubWindow *>(m_selectionWindow->parentWidget());
        if (sub && m_area)
            m_area->setActiveSubWindow(sub);
        m_selectionWindow->show();
        m_selectionWindow->raise();
        return;
    }
    if (m_selectionFactory)
        m_selectionWindow = m_selectionFactory();
}

void TViewManager::viewActivated(TAhnenView *view)
{
    userInterface().logMessage(u"ViewActivated: sender.ClassName="_s + classNameOf(view));
    // viewButtonsVisibleChanged is sent only on a change from hidden to shown.
    if (!m_buttonsVisible) {
        m_buttonsVisible = true;
        emit viewButtonsVisibleChanged(true);
    }
    // Pressing one button of the group releases the others there; the
    // signal is sent even when the kind did not change.
    m_activeKind = view->viewKind();
    emit activeViewChanged(m_activeKind);
}

void TViewManager::viewDeactivated(QWidget *window)
{
    userInterface().logMessage(u"ViewDeactivated: sender.ClassName="_s + classNameOf(window));
    // activeViewChanged(-1) is sent every time; the buttons signal only when they were visible.
    m_activeKind = -1;
    emit activeViewChanged(-1);
    if (m_buttonsVisible) {
        m_buttonsVisible = false;
        emit viewButtonsVisibleChanged(false);
    }
}

void TViewManager::onSubWindowActivated(QMdiSubWindow *window)
{
    // Null also while a dialog or tool window has the focus; the buttons
    // then stay with the current window and go only with the last window.
    if (!window)
        window = m_area ? m_area->currentSubWindow() : nullptr;
    if (!window) {
        // Deactivates only if a kind is active or the buttons are visible, so repeated null
        // activations send no further signals.
        if (m_activeKind >= 0 || m_buttonsVisible)
            viewDeactivated(m_area ? m_area->window() : nullptr);
        return;
    }
    // A subwindow that holds something other than a view, such as a standard dialog, counts as
    // deactivation.
    if (auto *view = qobject_cast<TAhnenView *>(window->widget()))
        viewActivated(view);
    else
        viewDeactivated(window->widget());
}

void TViewManager::addToFavourites(int personId)
{
    // Does nothing when the person cannot be read or no favourites window is set.
    std::unique_ptr<TPerson> person = readPerson(personId);
    if (person && m_favourites)
        m_favourites->addToFavourites(*person, false);
}

bool TViewManager::anyPersonDataWindowOpen() const
{
    for (TAhnenView *view : views())
        if (view->viewKind() == vkPersonStd)
            return true;
    return false;
}

void TViewManager::setPersonDataWindowsReadOnly(bool readOnly)
{
    // Only person data windows change; trees and graphics keep their state.
    for (TAhnenView *view : views())
        if (view->viewKind() == vkPersonStd)
            view->setReadOnly(readOnly);
}

void TViewManager::closePersonWindow(int id)
{
    // The person is about to be deleted: what its window still holds has
    // nowhere to go, and a window kept open by Cancel would show a person
    // that no longer exists.
    if (TAhnenView *view = findPersonWindow(id)) {
        view->dropUnsavedChanges();
        if (QMdiSubWindow *sub = subWindowOf(view))
            sub->close();
    }
}

// The refresh hooks reach only the person data window showing that id. When no such window is
// open, they do nothing.
void TViewManager::refreshMarriages(int id)
{
    if (TAhnenView *view = findPersonWindow(id))
        view->refreshMarriages();
}

void TViewManager::refreshChildren(int id)
{
    if (TAhnenView *view = findPersonWindow(id))
        view->refreshChildren();
}

void TViewManager::refreshParents(int id)
{
    if (TAhnenView *view = findPersonWindow(id))
        view->refreshParents();
}

void TViewManager::refreshLinks(int id)
{
    if (TAhnenView *view = findPersonWindow(id))
        view->refreshLinks();
}
