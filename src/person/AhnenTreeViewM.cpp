/*
 * Shows a person's ancestors or descendants in a QTreeWidget below a read-only header. showPerson
 * runs TAhnenTreeBuilder on TheDatabase and mirrors the finished TTreeNode tree into items that
 * carry each person's id under kIdRole. The pop-up menu, double click, favourite action and drag
 * all find their person through currentPersonId. The two subclasses fix the direction and supply
 * the caption and count texts.
 */
#include "person/AhnenTreeViewM.h"
#include "base/DisplayLocale.h"
#include "shell/Configuration.h"
#include "shell/FormGeometryM.h"
#include "shell/PersonMime.h"
#include "shell/ViewManagerM.h"
#include "shell/ViewMenuM.h"
#include "store/AhnenDB.h"
#include "base/DateText.h"
#include "base/UserInterface.h"
#include "shell/JobRunnerM.h"

#include <QApplication>
#include <QDrag>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The node images "MALE", "FEMALE" and "UNKNOWN": a small figure in the
// colour of the sex.
QIcon sexIcon(int image)
{
    // Each image index gets its icon drawn once and cached. The index must be 0 to 2, the range
    // treeImageOfSex returns.
    static QIcon icons[3];
    if (icons[image].isNull()) {
        static const QColor colours[] = {QColor(0x2a, 0x5d, 0xb0), QColor(0xc0, 0x39, 0x5a), QColor(0x80, 0x80, 0x80)};
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colours[image]);
        p.drawEllipse(QRectF(5, 1, 6, 6));
        p.drawRoundedRect(QRectF(3, 8, 10, 7), 2, 2);
        icons[image] = QIcon(pixmap);
    }
    return icons[image];
}

QLineEdit *headerField()
{
    auto *edit = new QLineEdit;
    edit->setReadOnly(true);
    return edit;
}

int maxGenerations()
{
    // The generation limit falls back to 20 when there is no configuration.
    return TheConfiguration ? TheConfiguration->darstellung().MaxBaumGenerationen : 20;
}

} // namespace

TAhnenTreeView::TAhnenTreeView(int kind, TAhnenTreeBuilder::TDirection direction, QWidget *parent)
    : TAhnenView(kind, parent), m_direction(direction)
{
    m_vorname = headerField();
    m_nachname = headerField();
    m_id = headerField();
    m_geburt = headerField();
    m_tod = headerField();
    m_wohnort = headerField();
    auto *header = new QGroupBox(u"-Baum von"_s);
    auto *grid = new QGridLayout(header);
    // Each label goes in an even column with its field in the next one, giving three label/field
    // pairs per row across six columns.
    const struct
    {
        QString label;
        QLineEdit *field;
        int row, column;
    } fields[] = {{u"Vorname"_s, m_vorname, 0, 0}, {u"Nachname"_s, m_nachname, 0, 2}, {u"Id"_s, m_id, 0, 4},
                  {u"Geburt"_s, m_geburt, 1, 0},   {u"Tod"_s, m_tod, 1, 2},           {u"Wohnort"_s, m_wohnort, 1, 4}};
    for (const auto &f : fields) {
        grid->addWidget(new QLabel(f.label), f.row, f.column);
        grid->addWidget(f.field, f.row, f.column + 1);
    }

    m_tree = new QTreeWidget;
    m_tree->setObjectName(u"persTree"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(25);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse presses and moves arrive at the viewport, not at the tree itself, so the drag handling
    // in eventFilter watches the viewport.
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu *menu = createTreeMenu(this);
        // A new menu is built for each request, so its entries match the selection at that moment.
        // WA_DeleteOnClose frees each menu once it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_tree->viewport()->mapToGlobal(pos));
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { openCurrent(vkPersonStd); });

    auto *expand = new QPushButton(u"&Aufklappen"_s);
    auto *collapse = new QPushButton(u"&Zuklappen"_s);
    auto *close = new QPushButton(u"&Schliessen"_s);
    connect(expand, &QPushButton::clicked, this, &TAhnenTreeView::expandAll);
    connect(collapse, &QPushButton::clicked, this, &TAhnenTreeView::collapseAll);
    connect(close, &QPushButton::clicked, this, [this] {
        // Inside an MDI window the whole frame closes; otherwise only this widget closes.
        if (QMdiSubWindow *sub = TViewManager::subWindowOf(this))
            sub->close();
        else
            this->close();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(expand);
    buttons->addWidget(collapse);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    resize(520, 560);
}

TAhnenTreeView::~TAhnenTreeView() = default;

void TAhnenTreeView::updateCaption()
{
    // Before the first person is shown, the caption is just the prefix.
    setWindowTitle(captionPrefix() + (m_person ? m_person->identText() : QString()));
}

void TAhnenTreeView::fillHeader()
{
    m_vorname->setText(m_person->Vorname);
    m_nachname->setText(m_person->Nachname);
    m_id->setText(QString::number(m_person->Id));
    m_geburt->setText(formatGenDate(m_person->Geburt));
    m_tod->setText(formatGenDate(m_person->Tod));
    m_wohnort->setText(m_person->Ort);
}

QTreeWidgetItem *TAhnenTreeView::newItem(const TTreeNode &node)
{
    auto *item = new QTreeWidgetItem(QStringList{node.text});
    // The id stored here is what currentPersonId reads back. It is 0 for nodes whose parent number
    // names no person.
    item->setData(0, kIdRole, node.id);
    item->setIcon(0, sexIcon(node.image));
    return item;
}

void TAhnenTreeView::addItems(QTreeWidgetItem *item, const TTreeNode &node)
{
    // Recursion gives the items the same nesting and order as the builder's nodes.
    for (const auto &child : node.children) {
        QTreeWidgetItem *childItem = newItem(*child);
        item->addChild(childItem);
        addItems(childItem, *child);
    }
}

void TAhnenTreeView::showPerson(std::unique_ptr<TPerson> person)
{
    // A null person or one with an id below 1 leaves the current tree and header as they are.
    if (!person || person->Id < 1)
        return;
    // The base class keeps the person as m_person, which fillHeader and the build below read, so
    // this call must come first.
    TAhnenView::showPerson(std::move(person));
    fillHeader();
    m_tree->clear();
    // The count is reset so that the status line reports 0 when no database is open.
    m_nodeCount = 0;
    {
        TWaitCursor wait;
        if (TheDatabase) {
            TAhnenTreeBuilder builder(*TheDatabase, m_direction, maxGenerations());
            // The node tree is freed at the end of this block; the items copy only its text, id
            // and icon.
            const std::unique_ptr<TTreeNode> root = builder.build(*m_person);
            m_nodeCount = builder.nodeCount();
            QTreeWidgetItem *rootItem = newItem(*root);
            addItems(rootItem, *root);
            m_tree->addTopLevelItem(rootItem);
        }
        m_tree->expandAll();
    }
    m_tree->scrollToTop();
    reportCount();
}

QString TAhnenTreeView::countText() const
{
    // The leading :: calls the free countText function, not this member.
    return ::countText(m_nodeCount) + countSuffix();
}

void TAhnenTreeView::reportCount()
{
    userInterface().showStatus(countText());
}

int TAhnenTreeView::currentPersonId() const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    if (!selected.isEmpty())
        return selected.constFirst()->data(0, kIdRole).toInt();
    // With nothing selected, the root item stands for the tree.
    if (QTreeWidgetItem *root = m_tree->topLevelItem(0))
        return root->data(0, kIdRole).toInt();
    return 0;
}

std::unique_ptr<TPerson> TAhnenTreeView::currentTreePerson() const
{
    if (!m_person || !TheDatabase)
        return nullptr;
    return TheDatabase->getPerson(currentPersonId());
}

void TAhnenTreeView::expandAll()
{
    m_tree->expandAll();
    m_tree->scrollToTop();
}

void TAhnenTreeView::collapseAll()
{
    m_tree->collapseAll();
}

void TAhnenTreeView::openCurrent(int kind)
{
    // Nodes with id 0, and an empty tree, open nothing.
    if (!TheViewManager || currentPersonId() <= 0)
        return;
    try {
        TheViewManager->openView(kind, this, currentPersonId());
    } catch (const EViewError &e) {
        userInterface().errorBox(e.message());
    }
}

QMenu *TAhnenTreeView::createTreeMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const bool selected = !m_tree->selectedItems().isEmpty();
    // This menu names the graphic "&Ahnengrafik", the lists' menus
    // "Dadav&grafik".
    const QList<QAction *> views = addViewEntries(*menu,
                                                  {{u"&Personendaten", vkPersonStd},
                                                   {u"&Vorfahrenbaum", vkVorfahren},
                                                   {u"&Nachkommenbaum", vkNachfahren},
                                                   {u"&Ahnengrafik", vkGraph}},
                                                  this,
                                                  [this](int kind) { openCurrent(kind); });
    // The view entries need a selected node; the favourite action stays enabled and falls back to
    // the root.
    for (QAction *a : views)
        a->setEnabled(selected);
    menu->addSeparator();
    menu->addAction(u"Als Favorit markieren"_s, this, [this] {
        if (TheViewManager)
            TheViewManager->addToFavourites(currentPersonId());
    });
    return menu;
}

QMimeData *TAhnenTreeView::dragData() const
{
    const int id = currentPersonId();
    if (id <= 0)
        return nullptr;
    TPersonDragData data;
    data.origin = TPersonDragData::TOrigin::View;
    data.currentPerson = id;
    // The single dragged person is both the current person and the only marked one.
    data.markedPersons = {id};
    auto *mime = new QMimeData;
    setPersonDragData(*mime, data);
    return mime;
}

bool TAhnenTreeView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Only a left press arms a drag; its position is kept to measure how far the mouse
            // moves.
            m_pressed = mouse->button() == Qt::LeftButton;
            m_pressPos = mouse->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_pressed = false;
        } else if (event->type() == QEvent::MouseMove && m_pressed) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // For example, with a drag distance of 10, a move of 6 right and 4 down starts the
            // drag.
            if ((mouse->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
                // Clearing the flag limits each press to at most one drag.
                m_pressed = false;
                // The node under the press is selected by now; its person goes.
                if (QMimeData *mime = dragData()) {
                    auto *drag = new QDrag(m_tree);
                    drag->setMimeData(mime);
                    drag->exec(Qt::CopyAction);
                }
                // The move is consumed so the tree does not also act on it.
                return true;
            }
        }
    }
    return TAhnenView::eventFilter(watched, event);
}

void TAhnenTreeView::resizeEvent(QResizeEvent *event)
{
    TAhnenView::resizeEvent(event);
    // Geometry is saved only while the window is visible, under the class name, so the two tree
    // kinds keep separate geometry.
    if (QMdiSubWindow *sub = TViewManager::subWindowOf(this); sub && sub->isVisible())
        saveFormGeometry(sub, QString::fromLatin1(metaObject()->className()));
}

// ---------------------------------------------------------------- the two trees

TVorfahrenView::TVorfahrenView(QWidget *parent)
    : TAhnenTreeView(vkVorfahren, TAhnenTreeBuilder::TDirection::Ancestors, parent)
{
}

QString TVorfahrenView::captionPrefix() const
{
    return u"Vorfahren: "_s;
}

QString TVorfahrenView::countSuffix() const
{
    return u" Vorfahren angezeigt."_s;
}

TNachfahrenView::TNachfahrenView(QWidget *parent)
    : TAhnenTreeView(vkNachfahren, TAhnenTreeBuilder::TDirection::Descendants, parent)
{
}

QString TNachfahrenView::captionPrefix() const
{
    return u"Nachkommen: "_s;
}

QString TNachfahrenView::countSuffix() const
{
    return u" Nachkommen angezeigt."_s;
}
