#pragma once
#include "shell/PersonMime.h"
#include "shell/ViewKind.h"
#include "store/Person.h"

#include <QWidget>

#include <memory>

class QLabel;

// The base of every window that shows one person (person data, ancestors
// and descendants trees, ancestor graphic). A view lives in a child window
// of the main window's area, which the view manager creates around it; it
// owns the person it shows.
//
// Views accept persons dropped from lists and other views and hand the drop
// to the view manager; their pop-up menu opens the shown person in the four
// view kinds.
class TAhnenView : public QWidget
{
    Q_OBJECT
public:
    // `kind` is the kind this view is (vkVorfahrenNeu counts as vkVorfahren).
    explicit TAhnenView(int kind, QWidget *parent = nullptr);
    ~TAhnenView() override;

    int viewKind() const { return m_kind; }
    bool readOnly() const { return m_readOnly; }
    // Closed and waiting to be freed: no longer counts as an open view.
    bool isClosed() const { return m_closed; }

    // "Ahnenview: " + identText of the person.
    virtual void updateCaption();
    // The shown person, still owned by the view; nullptr before the first showPerson.
    virtual TPerson *currentPerson() const { return m_person.get(); }
    // Takes ownership of `person` and shows it.
    virtual void showPerson(std::unique_ptr<TPerson> person);
    // Sets the read-only state of every entry control when `flag` differs
    // from readOnly(): edits, memos and rich edits through their readOnly,
    // the program's own controls through their ReadOnly property.
    virtual void setReadOnly(bool flag);
    virtual int currentPersonId() const { return m_person ? m_person->Id : 0; }

    // Told by the view manager when the access layer changed relations of
    // the shown person; the person window refreshes its lists.
    virtual void refreshMarriages() {}
    virtual void refreshChildren() {}
    virtual void refreshLinks() {}
    // The father or mother number of the shown person was changed elsewhere.
    virtual void refreshParents() {}
    // The next close asks nothing and stores nothing (the person is being
    // deleted).
    virtual void dropUnsavedChanges() {}

    // Starts dragging the shown person from `source` (a control of this view).
    void startPersonDrag(QWidget *source);

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    std::unique_ptr<TPerson> m_person;

private:
    int m_kind;
    bool m_readOnly = false;
    bool m_closed = false;
};

// The view every kind gets until its own window exists: it shows the
// person's identText.
class TIdentView : public TAhnenView
{
    Q_OBJECT
public:
    explicit TIdentView(int kind, QWidget *parent = nullptr);
    void showPerson(std::unique_ptr<TPerson> person) override;
    QLabel *label() const { return m_label; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QLabel *m_label;
    QPoint m_pressPos;
    bool m_pressed = false;
};
