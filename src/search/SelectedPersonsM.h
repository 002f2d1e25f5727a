#pragma once
#include "search/SelectionStrategy.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

// "Personenauswahl": shows the selected persons of the open database and
// offers the strategies, filters and selection files. It only moves values
// between its controls and TSelectionRequest; the work is done by
// applySelectionRequest and TPersonSelection.
class TSelectedPersons : public QWidget
{
    Q_OBJECT
public:
    explicit TSelectedPersons(QWidget *parent = nullptr);

    // Rebuilds the list from PersonSelection() in the chosen order and shows
    // the count.
    void fillList();
    // The start person of the ancestor and descendant strategies; enables
    // their radio buttons. (Dropping a person on the field will call it.)
    void setStartPerson(int id);
    int startPerson() const { return m_startPerson; }

    // The focused line's person (0 when no line is marked) and the marked
    // persons in list order.
    int CurrentPerson() const;
    QList<int> MarkedPersons() const;

    // What the controls ask for; the strategy None when no radio button is
    // checked.
    TSelectionRequest request(bool exclude) const;

    // The actions behind the buttons, public for the window test.
    void applyStrategy(bool exclude);
    void excludeMarkedLines();
    void deleteMarkedPersons();

    QListWidget *PersonListBox = nullptr;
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

private:
    QWidget *createStrategyBox();
    QWidget *createFilterBox();
    QWidget *createFileBox();
    void updateButtons();
    void showCount();
    void showListMenu(const QPoint &pos);
    void saveFile();
    // kind: 0 "&Einlesen ...", 1 "&Hinzufügen ...", 2 "&Ausschliessen..."
    void readFile(int kind);

    QButtonGroup *m_strategies = nullptr;
    int m_startPerson = 0;
    bool m_running = false;
};
