/*
 * Builds a form of document check boxes, person scope, output settings and place-field check
 * boxes, and turns it into one HTML generator run. options() lays the control values over the
 * configuration's HTML options. generate() hands the result to a THtmlGenerator that runs inside
 * the GUI job runner, then passes the start page path to showSite once the run ends as Done. The
 * start person comes from the configuration at construction or from a person dropped onto the
 * read-only field, which eventFilter handles. m_running is true only while a run is active, and
 * closeEvent passes it to the job runner when a close is requested.
 */
#include "html/HtmlBlattListeM.h"

#include "base/FileUtils.h"
#include "base/UserInterface.h"
#include "search/PersonSelection.h"
#include "shell/ChildWindowM.h"
#include "shell/Configuration.h"
#include "shell/JobRunnerM.h"
#include "shell/PersonMime.h"
#include "store/AhnenDB.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

THtmlBlattListe::THtmlBlattListe(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"THtmlBlattListe"_s);
    setWindowTitle(u"Erstellung von HTML-Blättern, -Listen, -Verzeichnissen"_s);
    auto *documents = new QGroupBox(u"Dokumente"_s, this);
    auto *grid = new QGridLayout(documents);
    // One box per THtmlDocument value from 0 to kHtmlDocumentCount-1, stored at the same index in
    // m_documents, so options() can copy the states index by index.
    for (int d = 0; d < kHtmlDocumentCount; ++d) {
        const THtmlDocumentInfo &info = htmlDocumentInfo(THtmlDocument(d));
        auto *box = new QCheckBox(info.caption, documents);
        box->setObjectName(info.field);
        box->setChecked(true);
        // The Start box is checked but disabled, so the user cannot untick it and options() always
        // reads it as true.
        box->setEnabled(d != int(THtmlDocument::Start));
        m_documents[size_t(d)] = box;
        grid->addWidget(box, d, 0);
    }

    auto *persons = new QGroupBox(u"Personen"_s, this);
    auto *personLayout = new QFormLayout(persons);
    m_exportAll = new QRadioButton(u"&Alle Personen"_s, persons);
    m_exportAll->setObjectName(u"ExportAll"_s);
    m_exportAll->setChecked(true);
    m_exportSelected = new QRadioButton(u"&Nur ausgewählte Personen"_s, persons);
    m_exportSelected->setObjectName(u"ExportSelected"_s);
    auto *selectPerson = new QPushButton(u"&Personenauswahl anzeigen"_s, persons);
    selectPerson->setObjectName(u"selectPersonBtn"_s);
    // The button only switches the scope to selected persons. The selection itself is read through
    // IsPersonSelected while the generator runs.
    connect(selectPerson, &QPushButton::clicked, this, [this] { m_exportSelected->setChecked(true); });
    auto *scope = new QHBoxLayout;
    scope->addWidget(m_exportAll);
    scope->addWidget(m_exportSelected);
    scope->addWidget(selectPerson);
    personLayout->addRow(scope);
    m_showStartPerson = new QCheckBox(u"Startperson anzeigen"_s, persons);
    m_showStartPerson->setObjectName(u"showStartPerson"_s);
    m_showStartPerson->setChecked(true);
    // Placeholder text stays until setStartPerson runs; m_startPerson is 0 until then.
    m_selPerson = new QLineEdit(u"(Bitte Startperson bestimmen)"_s, persons);
    m_selPerson->setObjectName(u"selPerson"_s);
    m_selPerson->setReadOnly(true);
    m_selPerson->setAcceptDrops(true);
    // Routes this field's drag and drop events to eventFilter, which accepts only person drags.
    m_selPerson->installEventFilter(this);
    personLayout->addRow(m_showStartPerson, m_selPerson);
    m_compact = new QCheckBox(u"Personeneinträge in kompakter Form"_s, persons);
    m_compact->setObjectName(u"personEntryCompactForm"_s);
    m_compact->setChecked(true);
    personLayout->addRow(m_compact);
    auto *fields = new QPushButton(u"Datenfelder && -optionen bestimmen..."_s, persons);
    fields->setObjectName(u"Button1"_s);
    connect(fields, &QPushButton::clicked, this,
            [] { userInterface().informationBox(u"Diese Funktion ist noch nicht verfügbar."_s); });
    personLayout->addRow(fields);

    auto *output = new QGroupBox(u"Ausgabe"_s, this);
    auto *outputLayout = new QFormLayout(output);
    m_webDir = new QLineEdit(output);
    m_webDir->setObjectName(u"webDir"_s);
    auto *change = new QPushButton(u"A&endern ..."_s, output);
    change->setObjectName(u"SelectDataDirBtn"_s);
    connect(change, &QPushButton::clicked, this, &THtmlBlattListe::chooseDirectory);
    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(m_webDir);
    dirRow->addWidget(change);
    outputLayout->addRow(u"Verzeichnis:"_s, dirRow);
    m_extension = new QLineEdit(u"html"_s, output);
    m_extension->setObjectName(u"fileextension"_s);
    outputLayout->addRow(u"Dateiendung:"_s, m_extension);
    m_homePageUrl = new QLineEdit(output);
    m_homePageUrl->setObjectName(u"HomePageURL"_s);
    m_homePageUrl->setToolTip(u"Zusätzliche URL, die auf jeder erzeugten Seite angezeigt wird."_s);
    outputLayout->addRow(u"Homepage-URL:"_s, m_homePageUrl);
    m_homePageText = new QLineEdit(u"Homepage"_s, output);
    m_homePageText->setObjectName(u"HomePageText"_s);
    outputLayout->addRow(u"Homepage-Text:"_s, m_homePageText);
    m_cssStyle = new QComboBox(output);
    m_cssStyle->setObjectName(u"cssStyle"_s);
    m_cssStyle->addItems({u"Standard"_s, u"Altmodisch"_s, u"Ortsfamilienbuch"_s, u"Ahnenliste"_s});
    m_cssStyle->setToolTip(u"Formatierung kann nachträglich in Datei kinlore.css angepasst werden"_s);
    outputLayout->addRow(u"Formatierung:"_s, m_cssStyle);

    auto *places = new QGroupBox(u"Datenfelder für Ortsnamenverzeichnis"_s, this);
    auto *placeLayout = new QGridLayout(places);
    // Places box number at in a three-column grid: row at/3, column at%3; for example 4 goes to
    // row 1, column 1.
    auto placeBox = [&](const QString &name, const QString &caption, bool on, int at) {
        auto *box = new QCheckBox(caption, places);
        box->setObjectName(name);
        box->setChecked(on);
        placeLayout->addWidget(box, at / 3, at % 3);
        return box;
    };
    m_placeOrt = placeBox(u"ort"_s, u"Lebensort"_s, true, 0);
    m_placeGeburt = placeBox(u"Geburtsort"_s, u"Geburtsort"_s, true, 1);
    m_placeTaufe = placeBox(u"taufort"_s, u"Taufort"_s, true, 2);
    m_placeTod = placeBox(u"Sterbeort"_s, u"Sterbeort"_s, true, 3);
    m_placeBestattung = placeBox(u"Bestattungsort"_s, u"Bestattungsort"_s, true, 4);
    // Bürgerort is the only place field that starts unticked.
    m_placeBuergerort = placeBox(u"buergerort"_s, u"Bürgerort"_s, false, 5);

    m_generate = new QPushButton(hasInternetExplorer() ? u"Dateien &erstellen und ansehen"_s : u"Dateien erstellen"_s, this);
    m_generate->setObjectName(u"generateBtn"_s);
    connect(m_generate, &QPushButton::clicked, this, &THtmlBlattListe::generate);
    auto *closeButton = new QPushButton(u"&Schliessen"_s, this);
    closeButton->setObjectName(u"closeButton"_s);
    // Falls back to close() when closeChildWindow(this) returns false.
    connect(closeButton, &QPushButton::clicked, this, [this] {
        if (!closeChildWindow(this))
            close();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_generate);
    buttons->addWidget(closeButton);

    auto *right = new QVBoxLayout;
    right->addWidget(persons);
    right->addWidget(output);
    right->addWidget(places);
    auto *columns = new QHBoxLayout;
    columns->addWidget(documents);
    columns->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    // Without a configuration the directory stays empty and no start person is preset.
    if (TheConfiguration) {
        m_webDir->setText(QDir::toNativeSeparators(proposeWebDirectory(TheConfiguration->databaseDirectory())));
        const int start = TheConfiguration->allgemein().StartPerson;
        // Only a positive id that the database still holds is taken; otherwise the placeholder
        // stays.
        if (start > 0 && TheDatabase && TheDatabase->existsPerson(start))
            setStartPerson(start);
    }
}

void THtmlBlattListe::setStartPerson(int id)
{
    // The id is stored even without a database; only the shown text needs TheDatabase.
    m_startPerson = id;
    if (TheDatabase)
        m_selPerson->setText(TheDatabase->getPerson(id)->identText());
}

THtmlOptions THtmlBlattListe::options() const
{
    // Starting from the configuration's options keeps the stored web options for every field this
    // form does not set.
    THtmlOptions o = TheConfiguration ? htmlOptionsFromConfiguration(*TheConfiguration) : THtmlOptions();
    // The field shows native separators; the options get the '/' form back, trimmed.
    o.directory = QDir::fromNativeSeparators(m_webDir->text().trimmed());
    o.extension = m_extension->text().trimmed();
    for (int d = 0; d < kHtmlDocumentCount; ++d)
        o.documents[size_t(d)] = m_documents[size_t(d)]->isChecked();
    o.exportSelected = m_exportSelected->isChecked();
    // The lambda asks IsPersonSelected each time the generator calls it, so the selection is read
    // during the run rather than copied here.
    o.isSelected = [](int id) { return IsPersonSelected(id); };
    o.showStartPerson = m_showStartPerson->isChecked();
    o.startPerson = m_startPerson;
    o.compactForm = m_compact->isChecked();
    o.homePageUrl = m_homePageUrl->text().trimmed();
    // Unlike the URL, the link text is taken untrimmed.
    o.homePageText = m_homePageText->text();
    // Maps combo index to style number: index 2 gives 3, index 3 gives 4, and 0 and 1 pass
    // unchanged. This is the inverse of the mapping in THtmlBookWindow's constructor.
    o.cssStyle = m_cssStyle->currentIndex() == 2 ? 3 : m_cssStyle->currentIndex() == 3 ? 4 : m_cssStyle->currentIndex();
    o.placeOrt = m_placeOrt->isChecked();
    o.placeGeburt = m_placeGeburt->isChecked();
    o.placeTaufe = m_placeTaufe->isChecked();
    o.placeTod = m_placeTod->isChecked();
    o.placeBestattung = m_placeBestattung->isChecked();
    o.placeBuergerort = m_placeBuergerort->isChecked();
    return o;
}

void THtmlBlattListe::generate()
{
    // Nothing runs without a database or while another job is active.
    if (!TheDatabase || guiJobRunner().refuseSecondJob())
        return;
    const THtmlOptions o = options();
    // The generator lives on the stack for the whole run; the job lambda below captures it by
    // reference.
    THtmlGenerator generator(*TheDatabase, o);
    // Starts as Cancelled, so if the lambda never runs, showSite is not called.
    TResult<TJobEnd> end = TJobEnd::Cancelled;
    // m_running and the disabled button cover the run; closeEvent hands m_running to holdClose.
    m_running = true;
    m_generate->setEnabled(false);
    // The lambda returns false only for a Cancelled end; an error result and Done both return
    // true.
    const TJobResult job = guiJobRunner().run(u"Karteiblätter/Listen"_s, [&] {
        end = generator.run();
        return !end || *end == TJobEnd::Done;
    });
    m_running = false;
    m_generate->setEnabled(true);
    // The page shown is the Start document's file name inside the chosen directory, and only after
    // a Done end with a callback set.
    if (job && end && *end == TJobEnd::Done && showSite)
        showSite(QDir(o.directory).filePath(generator.documentFileName(THtmlDocument::Start)));
}

void THtmlBlattListe::chooseDirectory()
{
    const QString start = TheConfiguration ? TheConfiguration->databaseDirectory() : QString();
    // The dialog starts in the database directory; a cancelled dialog returns an empty string and
    // leaves the field as it was.
    const QString dir = QFileDialog::getExistingDirectory(this, u"Verzeichnis für die Web-Seiten"_s, start);
    if (!dir.isEmpty())
        m_webDir->setText(QDir::toNativeSeparators(dir));
}

bool THtmlBlattListe::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_selPerson) {
        // DragEnter and DragMove are handled alike: QDragEnterEvent derives from QDragMoveEvent,
        // so the cast holds for both.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            const auto data = personDragData(drag->mimeData());
            // Only a person drag with a positive currentPerson is accepted; anything else is
            // ignored, so no drop follows.
            if (data && data->currentPerson > 0)
                drag->acceptProposedAction();
            else
                drag->ignore();
            // Returning true keeps the line edit's own drag handling from running.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (const auto data = personDragData(drop->mimeData()); data && data->currentPerson > 0) {
                setStartPerson(data->currentPerson);
                drop->acceptProposedAction();
            }
            // The drop is consumed even when rejected, so the field text never changes by dropping
            // text.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void THtmlBlattListe::closeEvent(QCloseEvent *event)
{
    // When holdClose returns true it has dealt with the event and the base handler is skipped.
    if (guiJobRunner().holdClose(this, event, m_running))
        return;
    QWidget::closeEvent(event);
}
