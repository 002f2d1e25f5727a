#pragma once
#include "search/SelectionStrategy.h"
#include "search/SuchenDlgM.h"
#include "shell/PersonMime.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// "Personenauswahl": shows the selected persons of the open database and
// offers the strategies, filters and selection files. It only moves values
// between its controls and TSelectionRequest; the work is done by
// applySelectionRequest and TPersonSelection.
//
// As a person-list window its lines can be dragged elsewhere; persons
// dropped on the list are selected and appended, a person dropped on the
// start-person field becomes the start person.
class TSelectedPersons : public TSuchenDlg
{
    Q_OBJECT
public:
    explicit TSelectedPersons(QWidget *parent = nullptr);

    // Rebuilds the list from PersonSelection() in the chosen order and shows
    // the count.
    void fillList();
    // The start person of the ancestor and descendant strategies; enables
    // their radio buttons.
    void setStartPerson(int id);
    int startPerson() const { return m_startPerson; }

    // Persons dropped on the list: from a list window its marked persons,
    // from a view its person. Each one not selected yet that exists is
    // selected and appended as a line.
    void dropOnList(const TPersonDragData &data);
    // A person dropped on the start-person field: the list window's focused
    // person or the view's person.
    void dropOnStartPerson(const TPersonDragData &data);

    // What the controls ask for; the strategy None when no radio button is
    // checked.
    TSelectionRequest request(bool exclude) const;

    // The actions behind the buttons, public for the window test.
    void applyStrategy(bool exclude);
    void excludeMarkedLines();
    // Asks, deselects and deletes the marked persons; refills the list in
    // any case.
    void deleteMarkedPersons() override;

    TPersonListBox *PersonListBox = nullptr;
    QComboBox *probandenSortierung = nullptr;
    QRadioButton *AllPersons = nullptr;
    QRadioButton *VorfahrenChbx = nullptr;
    QRadioButton *NachkommenChbx = nullptr;
    QRadioButton *partners = nullptr;
    QRadioButton *children = nullptr;
    QRadioButton *parents = nullptr;
    QLineEdit *selPerson = nullptr;
    QSpinBox *Gen = nullptr;
    QCheckBox *male = nullptr;
    QCheckBox *female = nullptr;
    QComboBox *DateAttr = nullptr;
    QLineEdit *DatumNach = nullptr;
    QLineEdit *DatumVor = nullptr;
    QLineEdit *Suchtext = nullptr;
    QComboBox *SuchAttr = nullptr;
    QComboBox *vergleichArt = nullptr;
    QCheckBox *withoutChildren = nullptr;
    QCheckBox *WithChildren = nullptr;
    QPushButton *add = nullptr;
    QPushButton *exclude = nullptr;
    QPushButton *excludeLines = nullptr;
    QLabel *info = nullptr;

protected:
    // The window stays while a strategy runs (its walk lets events through).
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QString deleteQuestion(int count) const override;
    QString deleteCaption() const override;
    void menuAboutToShow() override;

private:
    QWidget *createStrategyBox();
    QWidget *createFilterBox();
    QWidget *createFileBox();
    void updateButtons();
    void showCount();
    void saveFile();
    // kind: 0 "&Einlesen ...", 1 "&Hinzufügen ...", 2 "&Ausschliessen..."
    void readFile(int kind);

    QButtonGroup *m_strategies = nullptr;
    int m_startPerson = 0;
    bool m_running = false;
};
