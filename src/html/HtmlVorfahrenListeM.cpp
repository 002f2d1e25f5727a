/*
 * Window for generating HTML ancestor lists, built on THtmlBookWindow with a fixed set of list
 * parts. It adds five controls: generation limits, "ebd.", parent links and proband order. Each
 * control starts from the values read from the configuration. Each change is written back at once
 * as option 18 to 22 and marks the window changed. When the base class asks for a generator,
 * treeOptions merges the configured options with the current controls, and closing the window
 * after a change saves the general settings.
 */
#include "html/HtmlVorfahrenListeM.h"

#include "shell/Configuration.h"
#include "store/AhnenDB.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

THtmlVorfahrenListe::THtmlVorfahrenListe(QWidget *parent)
    : THtmlBookWindow(u"THtmlVorfahrenListe"_s, u"Erstellung HTML-Vorfahrenliste"_s,
                      u"Welche Personen sollen als Probanden in den Vorfahrenlisten verwendet werden ? "_s,
                      {THtmlDocument::ListFirstName, THtmlDocument::ListLastName, THtmlDocument::ListPlace,
                       THtmlDocument::ListBuergerort, THtmlDocument::ListBeruf, THtmlDocument::ListBirth,
                       THtmlDocument::ListDeath, THtmlDocument::Persons},
                      4, parent)
{
    // m_exportSelected and m_compact belong to the base window: selected persons are preselected
    // as probands, and the compact choice does not apply here.
    m_exportSelected->setChecked(true);
    m_compact->hide();
    // Without a configuration the defaults of TAncestorListOptions fill the controls, and store
    // keeps nothing.
    const TAncestorListOptions saved =
        TheConfiguration ? ancestorListOptionsFromConfiguration(*TheConfiguration) : TAncestorListOptions();
    m_maximum = new QSpinBox(this);
    m_maximum->setObjectName(u"maximumGenerations"_s);
    // setValue clamps a saved value outside 0..kMaxGenerations into that range.
    m_maximum->setRange(0, TAncestorListOptions::kMaxGenerations);
    m_maximum->setValue(saved.maximumGenerations);
    optionsLayout()->addRow(u"Maximale Anzahl Vorfahren-Generationen:"_s, m_maximum);
    m_compactGenerations = new QSpinBox(this);
    m_compactGenerations->setObjectName(u"compactGenerations"_s);
    m_compactGenerations->setRange(0, TAncestorListOptions::kMaxGenerations);
    m_compactGenerations->setValue(saved.compactGenerations);
    optionsLayout()->addRow(u"Generationen in Kompaktdarstellung:"_s, m_compactGenerations);
    m_ebd = new QCheckBox(u"\"ebd.\" für Ortswiederholungen verwenden"_s, this);
    m_ebd->setObjectName(u"ebdCheckbox"_s);
    m_ebd->setChecked(saved.ebd);
    optionsLayout()->addRow(m_ebd);
    m_parentLink = new QCheckBox(u"Verknüpfungen zu Eltern anzeigen"_s, this);
    m_parentLink->setObjectName(u"parentLink"_s);
    m_parentLink->setChecked(saved.parentLink);
    optionsLayout()->addRow(m_parentLink);
    m_sort = new QComboBox(this);
    m_sort->setObjectName(u"probandenSortierung"_s);
    // The item order fixes the stored index: 0 is Datenbank-Id and 5 is Bürgerort, and that index
    // is what option 22 holds.
    m_sort->addItems({u"Datenbank-Id"_s, u"Nachname"_s, u"Vorname"_s, u"Karteinummer"_s, u"Ort"_s, u"Bürgerort"_s});
    m_sort->setCurrentIndex(saved.probandenSortierung);
    optionsLayout()->addRow(u"Probanden sortiert nach:"_s, m_sort);

    // Connected only after the initial values are set, so filling the controls calls no store and
    // m_changed stays false until the user changes something.
    connect(m_ebd, &QCheckBox::toggled, this, [this](bool on) { store(18, on); });
    connect(m_maximum, &QSpinBox::valueChanged, this, [this](int value) { store(19, value); });
    connect(m_compactGenerations, &QSpinBox::valueChanged, this, [this](int value) { store(20, value); });
    connect(m_parentLink, &QCheckBox::toggled, this, [this](bool on) { store(21, on); });
    connect(m_sort, &QComboBox::currentIndexChanged, this, [this](int index) { store(22, index); });
}

void THtmlVorfahrenListe::store(int option, int value)
{
    if (!TheConfiguration)
        return;
    // Options 18 and 21 come from check boxes and are stored as bools, so any nonzero value is
    // true; the others are stored as ints.
    if (option == 18 || option == 21)
        TheConfiguration->setOptionBool(option, value != 0);
    else
        TheConfiguration->setOptionInt(option, value);
    // Only a store that reaches the configuration marks the window changed, so with no
    // configuration closing saves nothing.
    m_changed = true;
}

TAncestorListOptions THtmlVorfahrenListe::treeOptions() const
{
    // Starting from the configured options keeps any field this window has no control for. The
    // five controls then override their own fields.
    TAncestorListOptions t =
        TheConfiguration ? ancestorListOptionsFromConfiguration(*TheConfiguration) : TAncestorListOptions();
    t.maximumGenerations = m_maximum->value();
    t.compactGenerations = m_compactGenerations->value();
    t.ebd = m_ebd->isChecked();
    t.parentLink = m_parentLink->isChecked();
    t.probandenSortierung = m_sort->currentIndex();
    return t;
}

std::unique_ptr<THtmlGenerator> THtmlVorfahrenListe::makeGenerator(const THtmlOptions &options)
{
    // Needs TheDatabase to be set. The generator gets this window's current tree options and is
    // owned by the caller.
    return std::make_unique<THtmlAncestorList>(*TheDatabase, options, treeOptions());
}

QString THtmlVorfahrenListe::jobCaption() const
{
    return u"Vorfahrenlisten"_s;
}

void THtmlVorfahrenListe::closeEvent(QCloseEvent *event)
{
    // The base class decides whether the close is accepted. Only an accepted close saves, so a
    // refused close keeps m_changed for the next attempt.
    THtmlBookWindow::closeEvent(event);
    if (event->isAccepted() && m_changed && TheConfiguration) {
        TheConfiguration->saveGeneralSettings();
        m_changed = false;
    }
}
