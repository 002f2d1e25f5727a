#pragma once
#include "shell/FavouriteLists.h"
#include "shell/PersonListWindow.h"

#include <QWidget>

class QListWidget;
class QListWidgetItem;
class QMenu;
class TIniFile;

// "Favoriten und Verlauf": a stay-on-top tool window with the favourites
// (check boxes mark those opened at start) above the history of the person
// views shown. As a list window its current person is the focused entry of
// the list last clicked and its marked persons are that list's selection.
//
// Registers itself with the view manager, which notes every view it opens
// in the history. Restores its geometry when created and saves it when
// destroyed.
class TFavoritenDlg : public QWidget, public TPersonListWindow
{
    Q_OBJECT
public:
    explicit TFavoritenDlg(QWidget *parent = nullptr);
    ~TFavoritenDlg() override;

    const TFavouriteLists &lists() const { return m_lists; }
    void addToFavourites(const TPerson &person, bool marked);
    void addToHistory(const TPerson &person);
    void loadLists(const TIniFile &file);
    void saveLists(TIniFile &file) const;
    void clearLists();
    // Opens a person data window for every marked favourite; a failure for
    // one entry does not stop the others.
    void openMarkedFavourites();

    int currentPersonId() const override;
    QList<int> markedPersonIds() const override;

    QListWidget *favouritesList() const { return m_favList; }
    QListWidget *historyList() const { return m_histList; }

    // The pop-up commands, on the selected entries of `list`.
    void openSelected(QListWidget *list, int kind);
    void markSelectedAsFavourites();
    void removeSelectedFavourites();
    void deleteSelectedPersons(QListWidget *list);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void addPersonToFavourites(int id);
    QMenu *createMenu(QListWidget *list, bool history);
    QList<int> selectedIds(const QListWidget *list) const;
    void onFavouriteChanged(QListWidgetItem *item);

    TFavouriteLists m_lists;
    QListWidget *m_favList;
    QListWidget *m_histList;
    QListWidget *m_lastClicked;
    bool m_refreshing = false;
};
