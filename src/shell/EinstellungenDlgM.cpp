/*
 * A dialog that edits the general settings of the open configuration on five tabs. fill copies
 * what readGeneralSettings returns into the controls, and values() reads them back over that copy,
 * so fields without a control pass through unchanged. "&Speichern" and "&Verwenden" both go
 * through takeOver, which applies the values with applyGeneralSettings, calls
 * finishGeneralSettings and accepts the dialog; "&Abbrechen" rejects it without applying anything.
 * The page builders must run before the constructor connects to the controls they create, and fill
 * must run after both.
 */
#include "shell/EinstellungenDlgM.h"
#include "shell/Configuration.h"
#include "shell/ViewManagerM.h"
#include "base/ConfigurationError.h"
#include "base/UserInterface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Both references are kept, so the configuration and the view access must outlive the dialog.
TEinstellungenDlg::TEinstellungenDlg(TConfiguration &config, TPersonViewAccess &views, QWidget *parent)
    : QDialog(parent), m_config(config), m_views(views)
{
    setWindowTitle(u"Allgemeine Einstellungen"_s);
    // The page builders create m_titel, m_mediaDir, m_juedisch and the other controls, so they
    // must run before the connects below use those pointers.
    auto *tabs = new QTabWidget;
    tabs->addTab(createAllgemeinPage(), u"Allgemein"_s);
    tabs->addTab(createPersonPage(), u"Personendatensicht"_s);
    tabs->addTab(createTreePage(), u"Baumsichten"_s);
    tabs->addTab(createDatenPage(), u"Daten"_s);
    tabs->addTab(createSpezialPage(), u"Spezial"_s);

    m_speichern = new QPushButton(u"&Speichern"_s);
    m_verwenden = new QPushButton(u"&Verwenden"_s);
    auto *abbrechen = new QPushButton(u"&Abbrechen"_s);
    m_speichern->setEnabled(false);
    m_verwenden->setEnabled(false);
    // Both buttons share takeOver; only the save flag differs.
    connect(m_speichern, &QPushButton::clicked, this, [this] { takeOver(true); });
    connect(m_verwenden, &QPushButton::clicked, this, [this] { takeOver(false); });
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // Filling the two entries already counts as a change, so both buttons
    // are available from the start.
    const auto enable = [this] {
        m_speichern->setEnabled(true);
        m_verwenden->setEnabled(true);
    };
    connect(m_titel, &QLineEdit::textChanged, this, enable);
    connect(m_mediaDir, &QLineEdit::textChanged, this, enable);
    // Switching the Jewish characters on also ticks the symbol font; switching them off leaves the
    // symbol font as it is.
    connect(m_juedisch, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_specialFont->setChecked(true);
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_speichern);
    buttons->addWidget(m_verwenden);
    buttons->addWidget(abbrechen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    // fill runs last, once every control and connection exists, so its text changes already reach
    // the enable lambda.
    fill();
}

// Creates the box without a parent or layout; the caller places it, and only then does it become a
// child of the dialog.
QCheckBox *TEinstellungenDlg::addCheck(const QString &caption, bool checked)
{
    auto *box = new QCheckBox(caption);
    box->setChecked(checked);
    return box;
}

// Searches the check boxes already parented under the dialog and returns the first whose text
// equals caption exactly, mnemonic ampersand and trailing blanks included (the print-dialog
// caption ends in a space); null when none matches.
QCheckBox *TEinstellungenDlg::checkBox(const QString &caption) const
{
    for (QCheckBox *box : findChildren<QCheckBox *>())
        if (box->text() == caption)
            return box;
    return nullptr;
}

QWidget *TEinstellungenDlg::createAllgemeinPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    m_titel = new QLineEdit;
    form->addRow(u"Titel:"_s, m_titel);
    m_mediaDir = new QLineEdit;
    auto *choose = new QPushButton(u"Auswählen"_s);
    connect(choose, &QPushButton::clicked, this, [this] {
        // A cancelled dialog returns an empty string, which leaves the field as it was; a chosen
        // directory is shown with native separators.
        const QString dir = QFileDialog::getExistingDirectory(this, u"Wählen Sie bitte das Verzeichnis aus!"_s,
                                                              m_mediaDir->text());
        if (!dir.isEmpty())
            m_mediaDir->setText(QDir::toNativeSeparators(dir));
    });
    auto *media = new QHBoxLayout;
    media->addWidget(m_mediaDir);
    media->addWidget(choose);
    form->addRow(u"Media-Verzeichnis:"_s, media);
    layout->addLayout(form);
    m_log = addCheck(u"Datenbankänderungen in Datei schreiben"_s, false);
    m_nurLesen = addCheck(u"Daten nur lesen"_s, false);
    m_useStartPerson = addCheck(u"Beim Starten automatisch Person anzeigen"_s, false);
    // setValue in fill clamps a stored start person outside 0 to 999999 into this range.
    m_startPerson = new QSpinBox;
    m_startPerson->setRange(0, 999999);
    // Both controls stay hidden but are still filled and read back, so the stored values pass
    // through takeOver, clamped to the spin box's range.
    m_useStartPerson->hide();
    m_startPerson->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{m_log, m_nurLesen, m_useStartPerson, m_startPerson})
        layout->addWidget(w);
    auto *dialogs = new QGroupBox(u"Einstellungsdialog anzeigen"_s);
    auto *dialogsLayout = new QVBoxLayout(dialogs);
    m_graphDialog = addCheck(u"vor dem Oeffnen der &Ahnengrafikansicht"_s, false);
    m_druckDialog = addCheck(u"vor dem Starten der &Druckfunktionen "_s, false);
    m_webDialog = addCheck(u"vor dem Starten der HTML-&Webseitengenerierung"_s, false);
    dialogsLayout->addWidget(m_graphDialog);
    dialogsLayout->addWidget(m_druckDialog);
    dialogsLayout->addWidget(m_webDialog);
    layout->addWidget(dialogs);
    m_tips = addCheck(u"Tipps beim Oeffnen der Datenbank anzeigen"_s, false);
    layout->addWidget(m_tips);
    layout->addStretch();
    return page;
}

QWidget *TEinstellungenDlg::createPersonPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_firstPage = new QComboBox;
    // The item index is the stored StandardPersonenRegister, from 0 for Person to 5 for Diverses.
    m_firstPage->addItems({u"Person"_s, u"Details"_s, u"Ehe"_s, u"Eltern-Kinder"_s, u"Multimedia"_s, u"Diverses"_s});
    auto *form = new QFormLayout;
    form->addRow(u"Erste Seite der Personendatensicht:"_s, m_firstPage);
    layout->addLayout(form);
    m_ansichtGross = addCheck(u"Register standardmässig anzeigen (Detailansicht)"_s, false);
    // Disabled and hidden, yet filled and read back like the visible boxes.
    m_ansichtGross->setEnabled(false);
    m_ansichtGross->hide();
    layout->addWidget(m_ansichtGross);
    auto *group = new QGroupBox(u"Register Diverses"_s);
    auto *groupLayout = new QFormLayout(group);
    m_diversesTitel = new QLineEdit;
    m_diversesTitles = new QPlainTextEdit;
    // One title per line; without wrapping, each displayed line is one list entry.
    m_diversesTitles->setLineWrapMode(QPlainTextEdit::NoWrap);
    groupLayout->addRow(u"Überschrift:"_s, m_diversesTitel);
    groupLayout->addRow(u"Titel:"_s, m_diversesTitles);
    layout->addWidget(group);
    return page;
}

QWidget *TEinstellungenDlg::createTreePage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_generations = new QSpinBox;
    // setValue in fill clamps a stored count to this range, e.g. 50 becomes 40, and values() then
    // returns 40.
    m_generations->setRange(0, 40);
    form->addRow(u"Generationen:"_s, m_generations);
    return page;
}

QWidget *TEinstellungenDlg::createDatenPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *heirat = new QGroupBox(u"Name durch Heirat"_s);
    auto *heiratLayout = new QVBoxLayout(heirat);
    m_famNameAuto = addCheck(u"'Name durch Heirat' bei Frauen automatisch aus Nachname des Partners herleiten"_s, false);
    m_famNameBeide = addCheck(u"'Name durch Heirat' zusammensetzen (Partnername-Nachname)"_s, false);
    m_famNameListe = addCheck(u"Bei Listen 'Name durch Heirat' anstatt lediger Nachname verwenden"_s, false);
    heiratLayout->addWidget(m_famNameAuto);
    heiratLayout->addWidget(m_famNameBeide);
    heiratLayout->addWidget(m_famNameListe);
    layout->addWidget(heirat);
    auto *listen = new QGroupBox(u"Anzeige von Personeneinträgen in Listen"_s);
    auto *listenLayout = new QVBoxLayout(listen);
    m_nachnameGross = addCheck(u"Nachname in Grossbuchstaben anzeigen"_s, false);
    m_datumJahr = addCheck(u"Bei Daten nur Jahreszahl anzeigen"_s, false);
    listenLayout->addWidget(m_nachnameGross);
    listenLayout->addWidget(m_datumJahr);
    layout->addWidget(listen);
    m_alternativDatum = addCheck(u"Taufe/Bestattung in Listen und Grafik anzeigen, falls Geburt/Tod nicht bekannt"_s, false);
    m_monatsname = addCheck(u"In Datum Monatsname anstatt Monatsnummer darstellen (wo möglich)"_s, false);
    layout->addWidget(m_alternativDatum);
    layout->addWidget(m_monatsname);
    auto *form = new QFormLayout;
    m_detailSeparator = new QLineEdit;
    m_sourceSeparator = new QLineEdit;
    form->addRow(u"Trennzeichen Quellendetail:"_s, m_detailSeparator);
    form->addRow(u"Trennzeichen Quellen:"_s, m_sourceSeparator);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget *TEinstellungenDlg::createSpezialPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_juedisch = addCheck(u"Jüdische Zeichen verwenden"_s, false);
    m_specialFont = addCheck(u"Genealogischer Zeichensatz ZIDira verwenden (Muss korrekt installiert sein."_s, false);
    layout->addWidget(m_juedisch);
    layout->addWidget(m_specialFont);
    layout->addStretch();
    return page;
}

void TEinstellungenDlg::fill()
{
    const TGeneralSettingsValues v = readGeneralSettings(m_config);
    // The full copy is kept so that values() can start from it and keep every field that has no
    // control here.
    m_values = v;
    m_titel->setText(v.Titel);
    m_mediaDir->setText(v.mediaDirectory);
    // A title that equals the empty default gives no textChanged; the media
    // directory is never empty, so the buttons are enabled here at the latest.
    m_speichern->setEnabled(true);
    m_verwenden->setEnabled(true);
    m_log->setChecked(v.LogDBAktionen);
    m_nurLesen->setChecked(v.NurLesen);
    m_useStartPerson->setChecked(v.UseStartPerson);
    m_startPerson->setValue(v.StartPerson);
    m_graphDialog->setChecked(v.graphShowDialog);
    m_druckDialog->setChecked(v.ShowDruckDialog);
    m_webDialog->setChecked(v.ShowWebDialog);
    m_tips->setChecked(v.tips);
    // qBound keeps an out-of-range stored page usable, e.g. 7 selects Diverses (5) and -1 selects
    // Person (0).
    m_firstPage->setCurrentIndex(qBound(0, v.StandardPersonenRegister, 5));
    m_ansichtGross->setChecked(v.PersonenAnsichtGross);
    m_diversesTitel->setText(v.diversesTitel);
    // Joined with line breaks here and split on them again in values().
    m_diversesTitles->setPlainText(v.diversesTitles.join(u'\n'));
    m_generations->setValue(v.MaxBaumGenerationen);
    m_famNameAuto->setChecked(v.FamNameAuto);
    m_famNameBeide->setChecked(v.FamNameBeide);
    m_famNameListe->setChecked(v.FamNameListe);
    m_nachnameGross->setChecked(v.NachnameGross);
    m_datumJahr->setChecked(v.DatumJahr);
    m_alternativDatum->setChecked(v.AlternativDatum);
    m_monatsname->setChecked(v.Monatsname);
    m_detailSeparator->setText(v.detailSeparator);
    m_sourceSeparator->setText(v.sourceSeparator);
    // The symbol-font box is set after the Jewish one, so a stored "off"
    // stays off.
    m_juedisch->setChecked(v.JuedischeZeichen);
    m_specialFont->setChecked(v.SpecialFont);
}

TGeneralSettingsValues TEinstellungenDlg::values() const
{
    // Starting from the copy taken in fill keeps every field this dialog does not show.
    TGeneralSettingsValues v = m_values;
    v.Titel = m_titel->text();
    v.mediaDirectory = m_mediaDir->text();
    v.LogDBAktionen = m_log->isChecked();
    v.NurLesen = m_nurLesen->isChecked();
    v.UseStartPerson = m_useStartPerson->isChecked();
    v.StartPerson = m_startPerson->value();
    v.graphShowDialog = m_graphDialog->isChecked();
    v.ShowDruckDialog = m_druckDialog->isChecked();
    v.ShowWebDialog = m_webDialog->isChecked();
    v.tips = m_tips->isChecked();
    v.StandardPersonenRegister = m_firstPage->currentIndex();
    v.PersonenAnsichtGross = m_ansichtGross->isChecked();
    v.diversesTitel = m_diversesTitel->text();
    // Splitting "A\nB\n" gives "A", "B" and a trailing empty entry, which the next step drops; an
    // empty text gives one empty entry and so an empty list. Empty lines in the middle are kept,
    // and only one trailing empty entry is removed.
    v.diversesTitles = m_diversesTitles->toPlainText().split(u'\n');
    if (!v.diversesTitles.isEmpty() && v.diversesTitles.last().isEmpty())
        v.diversesTitles.removeLast();
    v.MaxBaumGenerationen = m_generations->value();
    v.FamNameAuto = m_famNameAuto->isChecked();
    v.FamNameBeide = m_famNameBeide->isChecked();
    v.FamNameListe = m_famNameListe->isChecked();
    v.NachnameGross = m_nachnameGross->isChecked();
    v.DatumJahr = m_datumJahr->isChecked();
    v.AlternativDatum = m_alternativDatum->isChecked();
    v.Monatsname = m_monatsname->isChecked();
    v.detailSeparator = m_detailSeparator->text();
    v.sourceSeparator = m_sourceSeparator->text();
    v.JuedischeZeichen = m_juedisch->isChecked();
    v.SpecialFont = m_specialFont->isChecked();
    return v;
}

void TEinstellungenDlg::takeOver(bool save)
{
    TGeneralSettingsValues v = values();
    try {
        // When applyGeneralSettings returns false the read-only box is unticked; an EConfiguration
        // is shown in an error box and does not stop the steps below.
        if (!applyGeneralSettings(m_config, v, m_views))
            m_nurLesen->setChecked(false);
    } catch (const EConfiguration &e) {
        userInterface().errorBox(e.message());
    }
    // Runs after a failed or throwing apply too, and the dialog is accepted either way; save is
    // true only from "&Speichern".
    finishGeneralSettings(m_config, save);
    accept();
}

void TEinstellungenDlg::showEvent(QShowEvent *event)
{
    // The view manager is told only when TheViewManager exists, and before the base handler shows
    // the dialog.
    if (TheViewManager)
        TheViewManager->viewDeactivated(this);
    QDialog::showEvent(event);
}
