/*
 * Declares the general settings dialog, a QDialog whose five pages each come from one create
 * method and whose controls are held as member pointers for the other methods to fill and read.
 * fill, values and takeOver are private, so only the dialog's own members call them. showEvent is
 * overridden. The public accessors expose the two buttons, the media directory edit and a check
 * box looked up by its caption.
 */
#pragma once
#include "shell/GeneralSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TConfiguration;

// "Allgemeine Einstellungen": the general settings of the open database on
// five pages. "&Verwenden" takes them over until the database closes,
// "&Speichern" also writes them to the ".kl" file; the rules (order,
// read-only) are applyGeneralSettings's.
class TEinstellungenDlg : public QDialog
{
    Q_OBJECT
public:
    // Both config and views are bound as references, so each must outlive the dialog; the
    // declaration does not copy them.
    TEinstellungenDlg(TConfiguration &config, TPersonViewAccess &views, QWidget *parent = nullptr);

    QPushButton *speichernButton() const { return m_speichern; }
    QPushButton *verwendenButton() const { return m_verwenden; }
    QLineEdit *mediaDirEdit() const { return m_mediaDir; }
    QCheckBox *checkBox(const QString &caption) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *createAllgemeinPage();
    QWidget *createPersonPage();
    QWidget *createTreePage();
    QWidget *createDatenPage();
    QWidget *createSpezialPage();
    QCheckBox *addCheck(const QString &caption, bool checked);
    void fill();
    TGeneralSettingsValues values() const;
    void takeOver(bool save);

    TConfiguration &m_config;
    TPersonViewAccess &m_views;
    TGeneralSettingsValues m_values;
    // Every control pointer starts null and stays null until the page method that builds it has
    // run, so code that reaches a control before the pages exist sees null.
    QLineEdit *m_titel = nullptr;
    QLineEdit *m_mediaDir = nullptr;
    QCheckBox *m_log = nullptr;
    QCheckBox *m_nurLesen = nullptr;
    QCheckBox *m_useStartPerson = nullptr;
    QSpinBox *m_startPerson = nullptr;
    QCheckBox *m_graphDialog = nullptr;
    QCheckBox *m_druckDialog = nullptr;
    QCheckBox *m_webDialog = nullptr;
    QCheckBox *m_tips = nullptr;
    QComboBox *m_firstPage = nullptr;
    QCheckBox *m_ansichtGross = nullptr;
    QLineEdit *m_diversesTitel = nullptr;
    QPlainTextEdit *m_diversesTitles = nullptr;
    QSpinBox *m_generations = nullptr;
    QCheckBox *m_famNameAuto = nullptr;
    QCheckBox *m_famNameBeide = nullptr;
    QCheckBox *m_famNameListe = nullptr;
    QCheckBox *m_nachnameGross = nullptr;
    QCheckBox *m_datumJahr = nullptr;
    QCheckBox *m_alternativDatum = nullptr;
    QCheckBox *m_monatsname = nullptr;
    QLineEdit *m_detailSeparator = nullptr;
    QLineEdit *m_sourceSeparator = nullptr;
    QCheckBox *m_juedisch = nullptr;
    QCheckBox *m_specialFont = nullptr;
    QPushButton *m_speichern = nullptr;
    QPushButton *m_verwenden = nullptr;
};
