#pragma once
#include "person/SourceTree.h"
#include "search/SuchenDlgM.h"

#include <QAbstractItemModel>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

// The nodes of a TSourceTree for a tree view; the tree is kept as compact
// structs, each node's index carries its position in TSourceTree::nodes.
// Person nodes are dragged as the shared person format.
class TSourceTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    using QAbstractItemModel::QAbstractItemModel;

    void setTree(TSourceTree tree);
    void clear() { setTree({}); }
    int personIdAt(const QModelIndex &index) const;
    const TSourceTree &tree() const { return m_tree; }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

private:
    TSourceTree m_tree;
};

// "Quellenliste": the sources cited by the persons as a tree (book › page ›
// detail) with the citing persons below. One long-lived window, shown and
// hidden by the main window. The tree is built as a job of the job runner
// and is not refreshed when persons change.
class TQuellenDlg : public TSuchenDlg
{
    Q_OBJECT
public:
    explicit TQuellenDlg(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Tool);
    ~TQuellenDlg() override;

    void AnzeigenBtnClick();
    // Empties the tree (closing the database).
    void Clear();

    // TPersonListWindow: the selected node's person, if it is a person node.
    int currentPersonId() const override;
    QList<int> markedPersonIds() const override;

    QRadioButton *ExportAll = nullptr;
    QRadioButton *ExportSelected = nullptr;
    QPushButton *selectPersonBtn = nullptr;
    QLineEdit *Quellenfilter = nullptr;
    QPushButton *AnzeigenBtn = nullptr;
    QPushButton *Aufklappen = nullptr;
    QPushButton *Zuklappen = nullptr;
    QTreeView *quellenTree = nullptr;
    TSourceTreeModel *model = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showTreeMenu(const QPoint &pos);

    bool m_building = false;
};
