#pragma once
#include "person/AhnenTree.h"
#include "shell/AhnenViewM.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// A person's ancestors or descendants as an indented tree below a header
// with the root person's data. Read-only: any node opens the views of its
// person (pop-up menu, double click) or is dragged out as a person.
class TAhnenTreeView : public TAhnenView
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole;

    ~TAhnenTreeView() override;

    // Ignores persons with an Id below 1; otherwise rebuilds the tree
    // (MaxBaumGenerationen of the open database, 20 without one) and shows
    // the node count in the status line.
    void showPerson(std::unique_ptr<TPerson> person) override;
    // The selected node's person, or the root's without a selection.
    int currentPersonId() const override;
    // A new record of currentPersonId (nullptr before the first person).
    std::unique_ptr<TPerson> currentTreePerson() const;

    int nodeCount() const { return m_nodeCount; }
    // The status text of the last build.
    QString countText() const;
    QTreeWidget *persTree() const { return m_tree; }
    // The pop-up menu of the tree for its selected node.
    QMenu *createTreeMenu(QWidget *parent);
    // What dragging from the tree hands over (the current node's person).
    QMimeData *dragData() const;

    void expandAll();
    void collapseAll();

protected:
    TAhnenTreeView(int kind, TAhnenTreeBuilder::TDirection direction, QWidget *parent);
    virtual QString captionPrefix() const = 0;
    virtual QString countSuffix() const = 0;
    void updateCaption() override;
    void reportCount();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillHeader();
    void addItems(QTreeWidgetItem *item, const TTreeNode &node);
    QTreeWidgetItem *newItem(const TTreeNode &node);
    void openCurrent(int kind);

    TAhnenTreeBuilder::TDirection m_direction;
    QTreeWidget *m_tree = nullptr;
    QLineEdit *m_vorname = nullptr;
    QLineEdit *m_nachname = nullptr;
    QLineEdit *m_id = nullptr;
    QLineEdit *m_geburt = nullptr;
    QLineEdit *m_tod = nullptr;
    QLineEdit *m_wohnort = nullptr;
    int m_nodeCount = 0;
    QPoint m_pressPos;
    bool m_pressed = false;
};

// The ancestors tree: "Vorfahren: " + the root's identText.
class TVorfahrenView : public TAhnenTreeView
{
    Q_OBJECT
public:
    explicit TVorfahrenView(QWidget *parent = nullptr);

protected:
    QString captionPrefix() const override;
    QString countSuffix() const override;
};

// The descendants tree: "Nachkommen: " + the root's identText.
class TNachfahrenView : public TAhnenTreeView
{
    Q_OBJECT
public:
    explicit TNachfahrenView(QWidget *parent = nullptr);

protected:
    QString captionPrefix() const override;
    QString countSuffix() const override;
};
