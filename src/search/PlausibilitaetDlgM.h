#pragma once
#include "shell/PersonListWindow.h"
#include "shell/StandardDlgM.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QListView;
class QMenu;
class QStringListModel;
class TViewManager;

// "Plausibilitätsprüfung der Daten": runs the plausibility check of the open
// database as a job, lists one line per finding while the run goes on (each
// line knows its person), opens views of the persons of the selected lines
// and saves the lines as a text file.
//
// "&Ueberprüfung starten" is enabled exactly while no run is going and at
// least one of the two check boxes is checked.
class TPlausibilitaetDlg : public TStandardDlg, public TPersonListWindow
{
    Q_OBJECT
public:
    explicit TPlausibilitaetDlg(TViewManager *views, QWidget *parent = nullptr);

    void PlausiStartBtnClick();
    void SaveListBtnClick();
    // Writes the lines to `path`; shows the error when that fails.
    bool saveList(const QString &path);
    QStringList lines() const;
    // The person of each line, in list order.
    const QList<int> &lineIds() const { return m_ids; }

    // TPersonListWindow
    int currentPersonId() const override;
    QList<int> markedPersonIds() const override;
    QMenu *createListMenu(QWidget *parent);

    QPushButton *PlausiStartBtn = nullptr;
    QCheckBox *DatumChbx = nullptr;
    QCheckBox *zirkulaerChbx = nullptr;
    QListView *PersonListBox = nullptr;
    QStringListModel *model = nullptr;
    QPushButton *SaveListBtn = nullptr;

protected:
    void jobRunningChanged() override;

private:
    void updateButtons();
    void appendPending();
    void openMarked(int kind);
    void addShortcut(const QKeySequence &key, const std::function<void()> &run);

    TViewManager *m_views;
    QList<int> m_ids;
    QStringList m_pendingLines;   // found, not yet in the model
    QList<int> m_pendingIds;
};
