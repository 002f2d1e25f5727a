/*
 * Implements the person list and the shared base of every person-list window. TPersonListBox keeps
 * each line's person number under kIdRole; markedPersonIds turns the selection into ascending rows
 * and then into numbers, and the drag data, the pop-up commands and the deletion all start from
 * that list. TSuchenDlg is bound to its list by setPersonList, which routes a right click to
 * showListMenu and a double click to openCurrent. Each right click calls menuAboutToShow, then
 * builds a fresh menu in which subclasses add entries through extendMenu. The commands act through
 * TheDatabase and TheViewManager and return early when those are missing.
 */
#include "search/SuchenDlgM.h"
#include "base/DisplayLocale.h"
#include "shell/PersonMime.h"
#include "shell/ViewKind.h"
#include "shell/ViewManagerM.h"
#include "shell/ViewMenuM.h"
#include "store/AhnenDB.h"
#include "base/UserInterface.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMimeData>
#include <QSet>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------- TPersonListBox

TPersonListBox::TPersonListBox(QWidget *parent) : QListWidget(parent)
{
    // ExtendedSelection gives Ctrl and Shift marking; DragOnly lets the list start drags but
    // accept no drops; CustomContextMenu makes a right click emit customContextMenuRequested,
    // which setPersonList connects.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

QListWidgetItem *TPersonListBox::addPerson(int id, const QString &text)
{
    // The item is created with the list as parent and so is appended at the end; the person number
    // sits under kIdRole, so the text is free for display.
    auto *item = new QListWidgetItem(text, this);
    item->setData(kIdRole, id);
    return item;
}

int TPersonListBox::personIdAt(int row) const
{
    const QListWidgetItem *it = item(row);
    // A row outside the list gives no item and so 0, the same value as "no person".
    return it ? it->data(kIdRole).toInt() : 0;
}

int TPersonListBox::currentPersonId() const
{
    const QListWidgetItem *it = currentItem();
    // After a Ctrl click the focused line can be unmarked; 0 is returned then, so commands and
    // CurrentPerson never act on a line the user unmarked.
    return it && it->isSelected() ? it->data(kIdRole).toInt() : 0;
}

namespace {

// The marked rows in ascending order, not in the order they were marked.
// Read from the selection ranges: asking each of a million lines whether it
// is marked would walk the ranges once per line.
QList<int> markedRows(const QListWidget &list)
{
    // A list widget has one column, so each marked row yields one index; the sort is needed
    // because the indexes follow the selection ranges, not the rows.
    QList<int> rows;
    for (const QModelIndex &index : list.selectionModel()->selectedIndexes())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

QList<int> TPersonListBox::markedPersonIds() const
{
    QList<int> ids;
    // A person listed on several marked lines appears here once per line.
    for (int row : markedRows(*this))
        ids << personIdAt(row);
    return ids;
}

QList<int> TPersonListBox::takeMarkedLines()
{
    // The walk below advances `next` forward only, so it relies on these rows being ascending and
    // distinct.
    const QList<int> rows = markedRows(*this);
    if (rows.isEmpty())
        return {};
    // Deleting lines one by one makes the list look each one up from its
    // start: rebuilt from the lines that stay instead.
    QList<int> taken;
    std::vector<std::pair<int, QString>> kept;
    // Never negative: the marked rows are distinct rows of this list.
    kept.reserve(size_t(count() - rows.size()));
    auto next = rows.cbegin();
    for (int row = 0; row < count(); ++row) {
        const QListWidgetItem *it = item(row);
        if (next != rows.cend() && *next == row) {
            taken << it->data(kIdRole).toInt();
            ++next;
        } else {
            kept.emplace_back(it->data(kIdRole).toInt(), it->text());
        }
    }
    // Repainting is held off while the list is emptied and refilled; the refilled items are new,
    // so no line is marked afterwards.
    setUpdatesEnabled(false);
    clear();
    for (const auto &[id, text] : kept)
        addPerson(id, text);
    setUpdatesEnabled(true);
    return taken;
}

QStringList TPersonListBox::mimeTypes() const
{
    return {personMimeType()};
}

QMimeData *TPersonListBox::mimeData(const QList<QListWidgetItem *> &) const
{
    // The items Qt passes are ignored: the drag always carries the marked lines and the focused
    // person.
    return dragData();
}

QMimeData *TPersonListBox::dragData() const
{
    return listDragData(markedPersonIds(), currentPersonId());
}

// ---------------------------------------------------------------- TSuchenDlg

TSuchenDlg::TSuchenDlg(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
}

TSuchenDlg::~TSuchenDlg() = default;

void TSuchenDlg::setPersonList(TPersonListBox *list)
{
    // Until this runs, m_list is null and the getters below return 0 or an empty list.
    m_list = list;
    connect(m_list, &QListWidget::customContextMenuRequested, this, &TSuchenDlg::showListMenu);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { openCurrent(); });
}

int TSuchenDlg::currentPersonId() const
{
    return m_list ? m_list->currentPersonId() : 0;
}

QList<int> TSuchenDlg::markedPersonIds() const
{
    return m_list ? m_list->markedPersonIds() : QList<int>();
}

std::unique_ptr<TPerson> TSuchenDlg::CurrentPerson() const
{
    const int id = currentPersonId();
    // An id of 0 covers "no line focused" and "focused line not marked".
    if (id <= 0 || !TheDatabase)
        return nullptr;
    return TheDatabase->getPerson(id);
}

std::unique_ptr<TPersons> TSuchenDlg::MarkedPersons() const
{
    auto persons = std::make_unique<TPersons>();
    if (!TheDatabase)
        return persons;
    // Persons are read in ascending row order, once per marked line.
    for (int id : markedPersonIds())
        persons->Insert(TheDatabase->getPerson(id));
    return persons;
}

void TSuchenDlg::openMarked(int kind)
{
    if (!TheViewManager)
        return;
    // The first failing view shows its message and stops the loop: views already opened stay, the
    // later persons are skipped.
    for (int id : markedPersonIds()) {
        try {
            TheViewManager->openView(kind, this, id);
        } catch (const EViewError &e) {
            userInterface().errorBox(e.message());
            return;
        }
    }
}

void TSuchenDlg::openCurrent()
{
    if (!TheViewManager || currentPersonId() <= 0)
        return;
    try {
        TheViewManager->openView(vkPersonStd, this, currentPersonId());
    } catch (const EViewError &e) {
        userInterface().errorBox(e.message());
    }
}

void TSuchenDlg::markAsFavourites()
{
    if (!TheViewManager)
        return;
    for (int id : markedPersonIds())
        TheViewManager->addToFavourites(id);
}

QString TSuchenDlg::deleteQuestion(int count) const
{
    return u"Achtung: Sie haben "_s + countText(count) + u" Person(en) zm Löschen ausgewählt! "_s
           + u"Soll(en) die Person(en) und alle ihre Beziehungen wirklich und unwiderruflich gelöscht werden?"_s;
}

QString TSuchenDlg::deleteCaption() const
{
    return u"Person löschen"_s;
}

void TSuchenDlg::deleteMarkedPersons()
{
    // A person listed on several lines (one per matching keyword) is one
    // person to the question and is deleted once.
    QList<int> marked = markedPersonIds();
    QSet<int> seen;
    // The first line of each person is kept, so the question counts persons, not lines, and the
    // order stays ascending.
    marked.removeIf([&seen](int id) {
        if (seen.contains(id))
            return true;
        seen.insert(id);
        return false;
    });
    if (marked.isEmpty() || !TheDatabase)
        return;
    // "No" is the default answer; any answer but "Yes" leaves everything untouched.
    if (userInterface().ask(deleteQuestion(int(marked.size())), btYes | btNo, TAnswer::No) != TAnswer::Yes)
        return;
    // The list is not updated, so lines of deleted persons stay shown.
    for (int id : marked)
        TheDatabase->deletePersonWithRelations(id);
}

QMenu *TSuchenDlg::createListMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // Checked once per menu: the menu is built anew at every right click, so the enabled states
    // match the marking at that moment.
    const bool any = !markedPersonIds().isEmpty();
    const QList<QAction *> views = addViewEntries(*menu,
                                                  {{u"&Personendaten", vkPersonStd},
                                                   {u"&Vorfahrenbaum", vkVorfahren},
                                                   {u"&Nachkommenbaum", vkNachfahren},
                                                   {u"Dadav&grafik", vkGraph}},
                                                  this,
                                                  [this](int kind) { openMarked(kind); });
    for (QAction *a : views)
        a->setEnabled(any);
    menu->addSeparator();
    menu->addAction(u"Als Favorit markieren"_s, this, &TSuchenDlg::markAsFavourites)->setEnabled(any);
    menu->addAction(u"Alle selektieren"_s, this, &TSuchenDlg::selectAllLines);
    // Subclass entries come after "Alle selektieren" and before the separator of the delete
    // command.
    extendMenu(menu);
    menu->addSeparator();
    menu->addAction(deleteCaption(), this, &TSuchenDlg::deleteMarkedPersons)->setEnabled(any);
    return menu;
}

void TSuchenDlg::addShortcut(const QKeySequence &key, const std::function<void()> &run)
{
    auto *action = new QAction(this);
    action->setShortcut(key);
    // The shortcut fires only while the focus is inside this window, and only once the action is
    // added to the widget below.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, run);
    addAction(action);
}

void TSuchenDlg::selectAllLines()
{
    if (m_list)
        m_list->selectAll();
}

void TSuchenDlg::showListMenu(const QPoint &pos)
{
    // The signal's position is in viewport coordinates and has to be mapped to the screen.
    if (m_list)
        showListMenuAt(m_list->viewport()->mapToGlobal(pos));
}

void TSuchenDlg::showListMenuAt(const QPoint &globalPos)
{
    // The hook runs before the menu is built, so a subclass can update its own controls first.
    menuAboutToShow();
    QMenu *menu = createListMenu(this);
    // popup returns at once; the menu frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void TSuchenDlg::changeEvent(QEvent *event)
{
    // Only losing activation is reported to the log and the view manager; every event still
    // reaches QWidget.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        userInterface().logMessage(u"TSuchenDlg-FormDeactivate"_s);
        if (TheViewManager)
            TheViewManager->viewDeactivated(this);
    }
    QWidget::changeEvent(event);
}
