/*
 * Shows the sources cited by persons as a tree, with the citing persons below each source's
 * deepest detail part, and lets those person nodes be dragged or opened. TSourceTreeModel reads a
 * TSourceTree directly: each model index stores the node's position in the tree's node list as its
 * internal id, and a node's row is taken from the row field that the tree build sets when it sorts
 * each level. TQuellenDlg builds a fresh tree as a job when Anzeigen is clicked or Return is
 * pressed in the filter, using all persons or only the selected ones. It hands the tree to the
 * model only when the job ends as done. Closing the window hides it, so the last tree stays until
 * the next build or Clear.
 */
#include "person/QuellenDlgM.h"
#include "base/UserInterface.h"
#include "search/PersonSelection.h"
#include "shell/FormGeometryM.h"
#include "shell/JobRunnerM.h"
#include "shell/PersonMime.h"
#include "shell/ViewKind.h"
#include "shell/ViewManagerM.h"
#include "shell/ViewMenuM.h"
#include "store/AhnenDB.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------- TSourceTreeModel

void TSourceTreeModel::setTree(TSourceTree tree)
{
    // The reset around the move makes views drop every index; the old indexes carry node positions
    // of the previous tree and would point into the wrong nodes.
    beginResetModel();
    m_tree = std::move(tree);
    endResetModel();
}

int TSourceTreeModel::personIdAt(const QModelIndex &index) const
{
    // Source nodes have personId 0, so 0 means "no person" both for an invalid index and for a
    // source node; callers test for > 0.
    return index.isValid() ? m_tree.nodes[index.internalId()].personId : 0;
}

QModelIndex TSourceTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // The internal id is a position in nodes; for example, row 2 under node 5 gives an index whose
    // id is nodes[5].children[2].
    const std::vector<int> &level = parent.isValid() ? m_tree.nodes[parent.internalId()].children : m_tree.roots;
    if (column != 0 || row < 0 || row >= int(level.size()))
        return {};
    return createIndex(row, 0, quintptr(level[row]));
}

QModelIndex TSourceTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const int parent = m_tree.nodes[child.internalId()].parent;
    // The parent's row comes from TSourceNode::row, which the build sets after sorting; a parent
    // of -1 is a top-level node, whose parent is the invalid root index.
    return parent < 0 ? QModelIndex() : createIndex(m_tree.nodes[parent].row, 0, quintptr(parent));
}

int TSourceTreeModel::rowCount(const QModelIndex &parent) const
{
    return int(parent.isValid() ? m_tree.nodes[parent.internalId()].children.size() : m_tree.roots.size());
}

int TSourceTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TSourceTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    // nodeText returns personTexts for person nodes and the detail text for source nodes.
    return m_tree.nodeText(int(index.internalId()));
}

Qt::ItemFlags TSourceTreeModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractItemModel::flags(index);
    if (personIdAt(index) > 0)
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList TSourceTreeModel::mimeTypes() const
{
    return {personMimeType()};
}

QMimeData *TSourceTreeModel::mimeData(const QModelIndexList &indexes) const
{
    // Only the first index counts; a source node or an empty list yields nullptr, so no drag
    // starts.
    const int id = indexes.isEmpty() ? 0 : personIdAt(indexes.first());
    if (id <= 0)
        return nullptr;
    // One person is both the current and the only marked person of the drag.
    TPersonDragData data;
    data.origin = TPersonDragData::TOrigin::List;
    data.currentPerson = id;
    data.markedPersons = {id};
    auto *mime = new QMimeData;
    setPersonDragData(*mime, data);
    return mime;
}

// ---------------------------------------------------------------- TQuellenDlg

TQuellenDlg::TQuellenDlg(QWidget *parent, Qt::WindowFlags flags) : TSuchenDlg(parent, flags)
{
    setObjectName(u"Quellen"_s);
    setWindowTitle(u"Quellenliste"_s);

    auto *group = new QGroupBox(u"Quelleneinschränkung"_s);
    ExportAll = new QRadioButton(u"Alle &Personen"_s);
    ExportAll->setChecked(true);
    ExportSelected = new QRadioButton(u"&Nur ausgewählte Personen"_s);
    selectPersonBtn = new QPushButton(u"&Personenauswahl anzeigen"_s);
    Quellenfilter = new QLineEdit;
    Quellenfilter->setToolTip(u"Nur Quelllen diesenText beinhaltend werden anzeigt"_s.toHtmlEscaped());
    auto *filterLabel = new QLabel(u"Quellentextfilter:"_s);
    filterLabel->setTextFormat(Qt::PlainText);
    auto *grid = new QGridLayout(group);
    grid->addWidget(ExportAll, 0, 0);
    grid->addWidget(ExportSelected, 1, 0);
    grid->addWidget(selectPersonBtn, 1, 1);
    grid->addWidget(filterLabel, 2, 0);
    grid->addWidget(Quellenfilter, 2, 1);

    AnzeigenBtn = new QPushButton(u"&Anzeigen"_s);
    AnzeigenBtn->setDefault(true);
    AnzeigenBtn->setAutoDefault(true);
    Aufklappen = new QPushButton(u"A&ufklappen"_s);
    Zuklappen = new QPushButton(u"&Zuklappen"_s);

    model = new TSourceTreeModel(this);
    quellenTree = new QTreeView;
    quellenTree->setModel(model);
    quellenTree->setHeaderHidden(true);
    quellenTree->setUniformRowHeights(true);
    quellenTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    quellenTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    quellenTree->setDragEnabled(true);
    quellenTree->setDragDropMode(QAbstractItemView::DragOnly);
    quellenTree->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AnzeigenBtn);
    buttons->addWidget(Aufklappen);
    buttons->addWidget(Zuklappen);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->addWidget(quellenTree, 1);
    resize(480, 560);

    connect(AnzeigenBtn, &QPushButton::clicked, this, &TQuellenDlg::AnzeigenBtnClick);
    connect(Quellenfilter, &QLineEdit::returnPressed, this, &TQuellenDlg::AnzeigenBtnClick);
    connect(Aufklappen, &QPushButton::clicked, quellenTree, &QTreeView::expandAll);
    connect(Zuklappen, &QPushButton::clicked, quellenTree, &QTreeView::collapseAll);
    // Choosing the person selection also switches the scope to selected persons; the view manager
    // may be null.
    connect(selectPersonBtn, &QPushButton::clicked, this, [this] {
        ExportSelected->setChecked(true);
        if (TheViewManager)
            TheViewManager->showSelectionWindowFromSearch();
    });
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { openMarked(vkPersonStd); });
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openMarked(vkVorfahren); });
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), [this] { openMarked(vkNachfahren); });
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), [this] { openMarked(vkGraph); });
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), [this] { markAsFavourites(); });
    connect(quellenTree, &QTreeView::doubleClicked, this, [this] { openCurrent(); });
    connect(quellenTree, &QWidget::customContextMenuRequested, this, &TQuellenDlg::showTreeMenu);

    restoreFormGeometry(this, u"TQuellenDlg"_s);
}

TQuellenDlg::~TQuellenDlg()
{
    saveFormGeometry(this, u"TQuellenDlg"_s);
}

void TQuellenDlg::Clear()
{
    model->clear();
}

void TQuellenDlg::AnzeigenBtnClick()
{
    // m_building blocks a second build while one runs, for example through Return in the filter.
    if (m_building || !TheDatabase || guiJobRunner().refuseSecondJob())
        return;
    // Clearing first means a stopped or failed build leaves the view empty rather than showing the
    // old tree.
    model->clear();
    m_building = true;
    AnzeigenBtn->setEnabled(false);
    TSourceTree tree;
    const QString directory = TheDatabase->directory();
    const QString filter = Quellenfilter->text();
    // nullptr makes the build read all persons.
    const TPersonSelectionView *selection = ExportSelected->isChecked() ? &PersonSelection() : nullptr;
    // The build fills the local tree through the reference capture; directory, filter and scope
    // are read from the widgets before the job starts.
    const TJobResult result = guiJobRunner().run(u"Quellenliste"_s, [&] {
        return tree.build(directory, filter, selection);
    });
    m_building = false;
    AnzeigenBtn->setEnabled(true);
    // build returns false when the user stops the walk; an empty result or any end other than Done
    // leaves the model empty.
    if (result && *result == TJobEnd::Done) {
        model->setTree(std::move(tree));
        quellenTree->expandAll();
    }
}

int TQuellenDlg::currentPersonId() const
{
    const QModelIndexList selected = quellenTree->selectionModel()->selectedRows();
    // Only the first selected row counts; a source node gives 0.
    return selected.isEmpty() ? 0 : model->personIdAt(selected.first());
}

QList<int> TQuellenDlg::markedPersonIds() const
{
    const int id = currentPersonId();
    // The list holds at most one id and is empty when no person node is selected.
    return id > 0 ? QList<int>{id} : QList<int>{};
}

void TQuellenDlg::showTreeMenu(const QPoint &pos)
{
    // A right click selects the node under the mouse first.
    const QModelIndex index = quellenTree->indexAt(pos);
    if (index.isValid())
        quellenTree->setCurrentIndex(index);
    // The menu is built for each request and deletes itself when closed, so menus do not pile up.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The entries depend only on whether the click hit a node, so they stay enabled on a source
    // node too.
    const bool any = index.isValid();
    const QList<QAction *> views = addViewEntries(*menu,
                                                  {{u"&Personendaten", vkPersonStd},
                                                   {u"&Vorfahrenbaum", vkVorfahren},
                                                   {u"&Nachkommenbaum", vkNachfahren},
                                                   {u"&Ahnengrafik", vkGraph}},
                                                  this, [this](int kind) { openMarked(kind); });
    for (QAction *a : views)
        a->setEnabled(any);
    menu->addAction(u"Als Favorit markieren"_s, this, &TSuchenDlg::markAsFavourites)->setEnabled(any);
    // pos is in viewport coordinates, the same coordinates indexAt used above.
    menu->popup(quellenTree->viewport()->mapToGlobal(pos));
}

void TQuellenDlg::closeEvent(QCloseEvent *event)
{
    // When holdClose reports the event as handled, for example during a build, the window is left
    // as it is.
    if (guiJobRunner().holdClose(this, event, m_building))
        return;
    // The close is refused and the window only hidden, which keeps its tree and widgets for the
    // next show.
    event->ignore();
    hide();
}
