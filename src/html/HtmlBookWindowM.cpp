/*
 * Base of the book windows. The constructor builds check boxes only for the documents a subclass
 * passes in, the person scope, an empty options form that subclasses fill through optionsLayout(),
 * and the output controls. options() lays these controls over the configuration's HTML options.
 * generate() gets the generator from the subclass's makeGenerator, runs it under jobCaption() in
 * the GUI job runner, and passes the start page to showSite when the run ends as Done. m_running
 * marks an active run so that closeEvent can hold a close request.
 */
#include "html/HtmlBookWindowM.h"

#include "base/FileUtils.h"
#include "search/PersonSelection.h"
#include "shell/ChildWindowM.h"
#include "shell/Configuration.h"
#include "shell/JobRunnerM.h"
#include "store/AhnenDB.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

THtmlBookWindow::THtmlBookWindow(const QString &objectName, const QString &title, const QString &personsCaption,
                                 const std::vector<THtmlDocument> &documents, int cssStyle, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    auto *documentBox = new QGroupBox(u"Dokumente"_s, this);
    auto *documentLayout = new QVBoxLayout(documentBox);
    // Each box is stored with its document, so options() can index by the document rather than by
    // position.
    for (const THtmlDocument d : documents) {
        const THtmlDocumentInfo &info = htmlDocumentInfo(d);
        auto *box = new QCheckBox(info.caption, documentBox);
        box->setObjectName(info.field);
        // Every offered document starts ticked except Persons.
        box->setChecked(d != THtmlDocument::Persons);
        m_documents.emplace_back(d, box);
        documentLayout->addWidget(box);
    }
    documentLayout->addStretch();

    auto *persons = new QGroupBox(personsCaption, this);
    auto *personLayout = new QVBoxLayout(persons);
    m_exportAll = new QRadioButton(u"&Alle Personen"_s, persons);
    m_exportAll->setObjectName(u"ExportAll"_s);
    m_exportSelected = new QRadioButton(u"&Nur ausgewählte Personen"_s, persons);
    m_exportSelected->setObjectName(u"ExportSelected"_s);
    m_exportAll->setChecked(true);
    personLayout->addWidget(m_exportAll);
    personLayout->addWidget(m_exportSelected);
    m_compact = new QCheckBox(u"Personeneinträge in kompakter Form"_s, persons);
    m_compact->setObjectName(u"personEntryCompactForm"_s);
    personLayout->addWidget(m_compact);

    auto *own = new QGroupBox(u"Optionen"_s, this);
    m_ownOptions = new QFormLayout(own);

    auto *output = new QGroupBox(u"Ausgabe"_s, this);
    auto *outputLayout = new QFormLayout(output);
    m_webDir = new QLineEdit(output);
    m_webDir->setObjectName(u"webDir"_s);
    auto *change = new QPushButton(u"A&endern ..."_s, output);
    change->setObjectName(u"SelectDataDirBtn"_s);
    connect(change, &QPushButton::clicked, this, &THtmlBookWindow::chooseDirectory);
    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(m_webDir);
    dirRow->addWidget(change);
    outputLayout->addRow(u"Verzeichnis:"_s, dirRow);
    m_extension = new QLineEdit(u"html"_s, output);
    m_extension->setObjectName(u"fileextension"_s);
    outputLayout->addRow(u"Dateiendung:"_s, m_extension);
    m_cssStyle = new QComboBox(output);
    m_cssStyle->setObjectName(u"cssStyle"_s);
    m_cssStyle->addItems({u"Standard"_s, u"Altmodisch"_s, u"Ortsfamilienbuch"_s, u"Ahnenliste"_s});
    // Maps the style number to a combo index: 3 gives index 2, 4 gives index 3, and other values
    // are used as the index directly. This is the inverse of the mapping in options().
    m_cssStyle->setCurrentIndex(cssStyle == 3 ? 2 : cssStyle == 4 ? 3 : cssStyle);
    m_cssStyle->setToolTip(u"Formatierung kann nachträglich in Datei kinlore.css angepasst werden"_s);
    outputLayout->addRow(u"Formatierung:"_s, m_cssStyle);

    m_generate =
        new QPushButton(hasInternetExplorer() ? u"Dateien &erstellen und ansehen"_s : u"Dateien erstellen"_s, this);
    m_generate->setObjectName(u"generateBtn"_s);
    connect(m_generate, &QPushButton::clicked, this, &THtmlBookWindow::generate);
    auto *closeButton = new QPushButton(u"&Schliessen"_s, this);
    closeButton->setObjectName(u"closeButton"_s);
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
    right->addWidget(own);
    right->addWidget(output);
    right->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addWidget(documentBox);
    // Stretch factor 1 gives the right column the extra width.
    columns->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    // Without a configuration the directory field starts empty.
    if (TheConfiguration)
        m_webDir->setText(QDir::toNativeSeparators(proposeWebDirectory(TheConfiguration->databaseDirectory())));
}

THtmlOptions THtmlBookWindow::options() const
{
    THtmlOptions o = TheConfiguration ? htmlOptionsFromConfiguration(*TheConfiguration) : THtmlOptions();
    o.directory = QDir::fromNativeSeparators(m_webDir->text().trimmed());
    o.extension = m_extension->text().trimmed();
    // Clearing first turns off every document this window does not offer, even one the
    // configuration has on.
    o.documents.fill(false);
    for (const auto &[document, box] : m_documents)
        o.documents[size_t(document)] = box->isChecked();
    o.exportSelected = m_exportSelected->isChecked();
    // The lambda asks IsPersonSelected during the run, so the selection is read then and not
    // copied here.
    o.isSelected = [](int id) { return IsPersonSelected(id); };
    o.compactForm = m_compact->isChecked();
    const int style = m_cssStyle->currentIndex();
    // Combo index 2 gives style 3 and index 3 gives style 4; 0 and 1 pass unchanged.
    o.cssStyle = style == 2 ? 3 : style == 3 ? 4 : style;
    return o;
}

void THtmlBookWindow::generate()
{
    // Nothing runs without a database or while another job is active.
    if (!TheDatabase || guiJobRunner().refuseSecondJob())
        return;
    const THtmlOptions o = options();
    // makeGenerator is pure virtual; it is called here, after construction, so the subclass
    // override applies.
    std::unique_ptr<THtmlGenerator> generator = makeGenerator(o);
    // Starts as Cancelled, so showSite stays uncalled if the job lambda never runs.
    TResult<TJobEnd> end = TJobEnd::Cancelled;
    m_running = true;
    m_generate->setEnabled(false);
    // Returns false to the job runner only for a Cancelled end; an error result and Done both
    // count as true.
    const TJobResult job = guiJobRunner().run(jobCaption(), [&] {
        end = generator->run();
        return !end || *end == TJobEnd::Done;
    });
    m_running = false;
    m_generate->setEnabled(true);
    if (job && end && *end == TJobEnd::Done && showSite)
        showSite(QDir(o.directory).filePath(generator->documentFileName(THtmlDocument::Start)));
}

void THtmlBookWindow::chooseDirectory()
{
    const QString start = TheConfiguration ? TheConfiguration->databaseDirectory() : QString();
    // A cancelled dialog returns an empty string, which leaves the field unchanged.
    const QString dir = QFileDialog::getExistingDirectory(this, u"Verzeichnis für die Web-Seiten"_s, start);
    if (!dir.isEmpty())
        m_webDir->setText(QDir::toNativeSeparators(dir));
}

void THtmlBookWindow::closeEvent(QCloseEvent *event)
{
    // m_running tells holdClose whether a run is active; when it returns true the base handler is
    // skipped.
    if (guiJobRunner().holdClose(this, event, m_running))
        return;
    QWidget::closeEvent(event);
}
