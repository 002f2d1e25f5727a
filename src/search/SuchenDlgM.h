#pragma once
#include "shell/PersonListWindow.h"
#include "store/Person.h"

#include <QListWidget>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class QMimeData;

// The list of a person-list window: each line carries the number of its
// person. Dragging lines puts the shared person format on the drag (the
// focused line's person and every marked line's person, in list order).
class TPersonListBox : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole;

    explicit TPersonListBox(QWidget *parent = nullptr);

    QListWidgetItem *addPerson(int id, const QString &text);
    int personIdAt(int row) const;
    // The focused line's person when that line is marked, else 0.
    int currentPersonId() const;
    // The persons of the marked lines, in list order.
    QList<int> markedPersonIds() const;
    // What dragging the marked lines hands over; nullptr without marked lines.
    QMimeData *dragData() const;
    // Removes the marked lines, the others keep their order; returns the
    // persons of the removed lines in list order. One pass over the list,
    // however many lines are marked.
    QList<int> takeMarkedLines();

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
};

// The base of every window that lists persons (quick and extended search,
// selection, duplicates): hands out the focused and the marked persons, lets
// them be dragged, offers the pop-up menu that opens their views, marks them
// as favourites or deletes them, and opens the person data on a double click.
//
// A subclass builds its list through setPersonList and may add entries to
// the pop-up menu (extendMenu) or react when it opens (menuAboutToShow).
class TSuchenDlg : public QWidget, public TPersonListWindow
{
    Q_OBJECT
public:
    explicit TSuchenDlg(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TSuchenDlg() override;

    // The focused line's person read anew, or nullptr when no line is marked.
    std::unique_ptr<TPerson> CurrentPerson() const;
    // Every marked line's person read anew, in list order.
    std::unique_ptr<TPersons> MarkedPersons() const;

    // TPersonListWindow
    int currentPersonId() const override;
    QList<int> markedPersonIds() const override;

    TPersonListBox *personList() const { return m_list; }

    // The pop-up commands, on the marked lines in list order.
    void openMarked(int kind);
    void openCurrent();
    void markAsFavourites();
    // Asks (naming the count) and deletes every marked person with all its
    // relations. The list stays as it is.
    virtual void deleteMarkedPersons();
    // The pop-up menu of the list, as it opens at a right click.
    QMenu *createListMenu(QWidget *parent);
    // Marks every line ("Alle selektieren").
    virtual void selectAllLines();

protected:
    void setPersonList(TPersonListBox *list);
    // Opens the pop-up menu at `globalPos` (a window with a list of its own).
    void showListMenuAt(const QPoint &globalPos);
    // A short cut of a pop-up command, live while the focus is in this
    // window: the main menu's Ctrl+D, Ctrl+O, … would otherwise make Qt find
    // it ambiguous, and neither would fire.
    void addShortcut(const QKeySequence &key, const std::function<void()> &run);
    // The question before deleting `count` persons.
    virtual QString deleteQuestion(int count) const;
    virtual QString deleteCaption() const;
    virtual void extendMenu(QMenu *menu) { Q_UNUSED(menu); }
    virtual void menuAboutToShow() {}
    void changeEvent(QEvent *event) override;

private:
    void showListMenu(const QPoint &pos);

    TPersonListBox *m_list = nullptr;
};
