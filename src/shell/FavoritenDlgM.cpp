/*
 * Implements the favourites-and-history tool window: two QListWidgets show the contents of the
 * TFavouriteLists member. Every change goes to that member first, and refresh then rebuilds both
 * lists from it. Each list gets its own context menu with keyboard shortcuts. A context menu
 * request, an item press or a double click records its list in m_lastClicked, which decides what
 * currentPersonId and markedPersonIds report. Person ids travel in each item's Qt::UserRole data,
 * and persons dropped on the favourites viewport are caught by the event filter and added as
 * unmarked favourites.
 */
#include "shell/FavoritenDlgM.h"
#include "base/DisplayLocale.h"
#include "shell/FormGeometryM.h"
#include "shell/PersonMime.h"
#include "shell/ViewManagerM.h"
#include "store/AhnenDB.h"
#include "base/UserInterface.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Item data role holding the person id; refresh stores it in every item, and selectedIds,
// currentPersonId and the double click read it back.
constexpr int kIdRole = Qt::UserRole;

// Confirmation text for deleting `count` persons, with the number rendered by countText.
QString deleteQuestion(int count)
{
    return u"Achtung: Sie haben "_s + countText(count) + u" Person(en) zm Löschen ausgewählt! "_s
           + u"Soll(en) die Person(en) und alle ihre Beziehungen wirklich und unwiderruflich gelöscht werden?"_s;
}
} // namespace

// m_lastClicked starts at the favourites list, so currentPersonId and markedPersonIds have a list
// to read before any click.
TFavoritenDlg::TFavoritenDlg(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_favList(new QListWidget), m_histList(new QListWidget),
      m_lastClicked(m_favList)
{
    setObjectName(u"FavoritenDlg"_s);
    setWindowTitle(u"Favoriten und Verlauf"_s);
    resize(320, 420);

    m_favList->setObjectName(u"FavoritenList"_s);
    m_favList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_favList->setToolTip(u"Markieren für automatische Anzeige beim Start"_s);
    // An item view receives drag events on its viewport, so drops are enabled there too, and the
    // filter installed here routes them to eventFilter.
    m_favList->setAcceptDrops(true);
    m_favList->viewport()->setAcceptDrops(true);
    m_favList->viewport()->installEventFilter(this);
    m_histList->setObjectName(u"VerlaufList"_s);
    m_histList->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto *removeAll = new QPushButton(u"Alle entfernen"_s);
    auto *clearHistory = new QPushButton(u"Verlauf löschen"_s);
    // Both buttons change the model first and then refresh, because the widgets only show a copy
    // of m_lists.
    connect(removeAll, &QPushButton::clicked, this, [this] {
        m_lists.clearFavourites();
        refresh();
    });
    connect(clearHistory, &QPushButton::clicked, this, [this] {
        m_lists.clearHistory();
        refresh();
    });

    auto *top = new QWidget;
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(m_favList);
    topLayout->addWidget(removeAll);
    auto *bottom = new QWidget;
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addWidget(new QLabel(u"Verlauf der Personenansichten:"_s));
    bottomLayout->addWidget(m_histList);
    bottomLayout->addWidget(clearHistory);
    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(top);
    splitter->addWidget(bottom);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // Both lists get the same wiring; `history` only switches the history menu's "mark as
    // favourite" command for "remove favourite" on the favourites list.
    for (QListWidget *list : {m_favList, m_histList}) {
        QMenu *menu = createMenu(list, list == m_histList);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // The list is recorded before the menu pops up, so the commands and currentPersonId refer
        // to the list that was right-clicked.
        connect(list, &QWidget::customContextMenuRequested, this, [this, list, menu](const QPoint &pos) {
            m_lastClicked = list;
            menu->popup(list->viewport()->mapToGlobal(pos));
        });
        connect(list, &QListWidget::itemPressed, this, [this, list] { m_lastClicked = list; });
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list](QListWidgetItem *item) {
            m_lastClicked = list;
            if (TheViewManager)
                TheViewManager->openView(vkPersonStd, this, item->data(kIdRole).toInt());
        });
    }
    // itemChanged also fires when refresh sets check states; onFavouriteChanged skips those
    // through m_refreshing.
    connect(m_favList, &QListWidget::itemChanged, this, &TFavoritenDlg::onFavouriteChanged);

    restoreFormGeometry(this);
    if (TheViewManager)
        TheViewManager->setFavouritesWindow(this);
}

TFavoritenDlg::~TFavoritenDlg()
{
    saveFormGeometry(this);
    // Clears the registration only while it still points here, so a favourites window registered
    // later stays registered.
    if (TheViewManager && TheViewManager->favouritesWindow() == this)
        TheViewManager->setFavouritesWindow(nullptr);
}

QMenu *TFavoritenDlg::createMenu(QListWidget *list, bool history)
{
    auto *menu = new QMenu(this);
    // A shortcut is added to the list as well, with WidgetWithChildrenShortcut, so for example
    // Ctrl+D fires only while that list has focus, and both menus can reuse the same keys. An
    // empty key leaves the command in the menu only.
    const auto add = [&](const QString &caption, const QKeySequence &key, auto slot) {
        QAction *action = menu->addAction(caption, this, slot);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            list->addAction(action);
        }
        return action;
    };
    add(u"&Personendaten"_s, QKeySequence(u"Ctrl+D"_s), [this, list] { openSelected(list, vkPersonStd); });
    add(u"&Vorfahrenbaum"_s, QKeySequence(u"Ctrl+O"_s), [this, list] { openSelected(list, vkVorfahren); });
    add(u"&Nachkommenbaum"_s, QKeySequence(u"Ctrl+K"_s), [this, list] { openSelected(list, vkNachfahren); });
    add(u"Dadav&grafik"_s, QKeySequence(u"Ctrl+G"_s), [this, list] { openSelected(list, vkGraph); });
    menu->addSeparator();
    if (history)
        add(u"Als Favorit markieren"_s, QKeySequence(u"Ctrl+M"_s), [this] { markSelectedAsFavourites(); });
    else
        add(u"Favorit entfernen"_s, QKeySequence(u"Ctrl+E"_s), [this] { removeSelectedFavourites(); });
    add(u"Alle selektieren"_s, QKeySequence(u"Ctrl+A"_s), [list] { list->selectAll(); });
    menu->addSeparator();
    add(u"Person löschen"_s, QKeySequence(), [this, list] { deleteSelectedPersons(list); });
    return menu;
}

void TFavoritenDlg::refresh()
{
    // Marks the rebuild so the check states it sets are not taken for user edits.
    m_refreshing = true;
    m_favList->clear();
    for (const TFavouriteEntry &e : m_lists.favourites()) {
        auto *item = new QListWidgetItem(e.text, m_favList);
        item->setData(kIdRole, e.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.marked ? Qt::Checked : Qt::Unchecked);
    }
    m_histList->clear();
    for (const THistoryEntry &e : m_lists.history()) {
        auto *item = new QListWidgetItem(e.text, m_histList);
        item->setData(kIdRole, e.id);
    }
    m_refreshing = false;
}

void TFavoritenDlg::onFavouriteChanged(QListWidgetItem *item)
{
    // The widget row equals the index in m_lists.favourites(), because refresh appends the items
    // in list order.
    if (!m_refreshing)
        m_lists.setMarked(m_favList->row(item), item->checkState() == Qt::Checked);
}

void TFavoritenDlg::addToFavourites(const TPerson &person, bool marked)
{
    m_lists.addToFavourites(person, marked);
    refresh();
}

void TFavoritenDlg::addToHistory(const TPerson &person)
{
    m_lists.addToHistory(person);
    refresh();
}

void TFavoritenDlg::loadLists(const TIniFile &file)
{
    m_lists.loadLists(file);
    refresh();
}

void TFavoritenDlg::saveLists(TIniFile &file) const
{
    m_lists.saveLists(file);
}

void TFavoritenDlg::clearLists()
{
    m_lists.clearFavourites();
    m_lists.clearHistory();
    refresh();
}

void TFavoritenDlg::openMarkedFavourites()
{
    if (!TheViewManager)
        return;
    // Ids come in list order; an exception from one view is swallowed so the remaining ids still
    // open.
    for (int id : m_lists.markedFavourites()) {
        try {
            TheViewManager->openView(vkPersonStd, nullptr, id);
        } catch (...) {
            // One entry failing must not keep the others closed.
        }
    }
}

QList<int> TFavoritenDlg::selectedIds(const QListWidget *list) const
{
    QList<int> ids;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            ids << list->item(row)->data(kIdRole).toInt();
    return ids;
}

int TFavoritenDlg::currentPersonId() const
{
    // 0 when the last clicked list has no current item.
    const QListWidgetItem *item = m_lastClicked->currentItem();
    return item ? item->data(kIdRole).toInt() : 0;
}

QList<int> TFavoritenDlg::markedPersonIds() const
{
    return selectedIds(m_lastClicked);
}

void TFavoritenDlg::openSelected(QListWidget *list, int kind)
{
    if (!TheViewManager)
        return;
    // Opens one view per selected id. The first EViewError shows its message and stops the rest,
    // unlike openMarkedFavourites; other exceptions propagate.
    for (int id : selectedIds(list)) {
        try {
            TheViewManager->openView(kind, this, id);
        } catch (const EViewError &e) {
            userInterface().errorBox(e.message());
            return;
        }
    }
}

void TFavoritenDlg::addPersonToFavourites(int id)
{
    // Ids of 0 or less, a missing person and a person with Id 0 add nothing. A person already
    // listed is ignored by TFavouriteLists.
    if (!TheDatabase || id <= 0)
        return;
    std::unique_ptr<TPerson> person = TheDatabase->getPerson(id);
    if (person && person->Id != 0)
        addToFavourites(*person, false);
}

void TFavoritenDlg::markSelectedAsFavourites()
{
    for (int id : selectedIds(m_histList))
        addPersonToFavourites(id);
}

void TFavoritenDlg::removeSelectedFavourites()
{
    QList<int> rows;
    for (int row = 0; row < m_favList->count(); ++row)
        if (m_favList->item(row)->isSelected())
            rows << row;
    // Widget rows are model indexes here too; removeFavourites sorts them and drops duplicates.
    m_lists.removeFavourites(rows);
    refresh();
}

void TFavoritenDlg::deleteSelectedPersons(QListWidget *list)
{
    const QList<int> ids = selectedIds(list);
    if (ids.isEmpty() || !TheDatabase)
        return;
    // The default answer is No, and deletion runs only on an explicit Yes.
    if (userInterface().ask(deleteQuestion(ids.size()), btYes | btNo, TAnswer::No) != TAnswer::Yes)
        return;
    for (int id : ids)
        TheDatabase->deletePersonWithRelations(id);
}

bool TFavoritenDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Only the favourites viewport is filtered; every other object goes to the base handler.
    if (watched != m_favList->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The cast holds for DragEnter as well, since QDragEnterEvent derives from QDragMoveEvent.
        // Returning false for foreign data leaves it to the list's own handling.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (personDragData(drag->mimeData())) {
            drag->acceptProposedAction();
            return true;
        }
        return false;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const std::optional<TPersonDragData> data = personDragData(drop->mimeData());
        if (!data)
            return false;
        drop->acceptProposedAction();
        // A drag from a view adds only its current person; from any other origin every marked
        // person is added.
        const QList<int> ids =
            data->origin == TPersonDragData::TOrigin::View ? QList<int>{data->currentPerson} : data->markedPersons;
        for (int id : ids)
            addPersonToFavourites(id);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
