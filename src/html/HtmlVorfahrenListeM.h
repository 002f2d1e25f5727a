#pragma once
#include "html/HtmlAncestorList.h"
#include "html/HtmlBookWindowM.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

// "Erstellung HTML-Vorfahrenliste": the window of "Vorfahrenlisten erzeugen
// ...". The probands are the selected persons unless "&Alle Personen" is
// chosen. Options 18-22 go into the option list at each change; closing the
// window after a change saves the general settings.
class THtmlVorfahrenListe : public THtmlBookWindow
{
    Q_OBJECT
public:
    explicit THtmlVorfahrenListe(QWidget *parent = nullptr);
    TAncestorListOptions treeOptions() const;

protected:
    std::unique_ptr<THtmlGenerator> makeGenerator(const THtmlOptions &options) override;
    QString jobCaption() const override;
    void closeEvent(QCloseEvent *event) override;

private:
    void store(int option, int value);

    QSpinBox *m_maximum = nullptr;
    QSpinBox *m_compactGenerations = nullptr;
    QCheckBox *m_ebd = nullptr;
    QCheckBox *m_parentLink = nullptr;
    QComboBox *m_sort = nullptr;
    bool m_changed = false;
};
