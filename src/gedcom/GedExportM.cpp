/*
 * Builds the export window: the target file, whether all or only selected persons are exported,
 * the submitter fields and two option groups. On Start the controls are copied into a
 * TGedExportOptions, and a TGedExporter runs inside the GUI job runner; each of its messages is
 * appended to the memo. While the job runs, m_running is set, Abbrechen asks the runner to stop,
 * and both closing and Esc are handed to the runner, which closes the window only after the job
 * has returned. runGedcomExportDialog asks for the file first, then shows the window in the
 * parent's MDI area if the parent has one.
 */
#include "gedcom/GedExportM.h"

#include "gedcom/GedExporter.h"
#include "store/AhnenDB.h"
#include "shell/ChildWindowM.h"
#include "shell/DeskViewM.h"
#include "shell/JobRunnerM.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TGedExport::TGedExport(const QString &fileName, const TPersonSelectionView *selection, QWidget *parent)
    : QDialog(parent)
    , m_selection(selection)
{
    setObjectName(u"TGedExport"_s);
    setWindowTitle(u"GEDCOM-Datei Export"_s);
    setProperty("helpContext", 44);

    auto *top = new QVBoxLayout(this);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(u"Datei:"_s));
    m_filename = new QLineEdit(fileName);
    m_filename->setObjectName(u"Filename"_s);
    m_filename->setReadOnly(true);
    fileRow->addWidget(m_filename);
    top->addLayout(fileRow);

    auto *scope = new QHBoxLayout;
    m_exportAll = new QRadioButton(u"&Alle Personen exportieren"_s);
    m_exportAll->setObjectName(u"ExportAll"_s);
    m_exportAll->setChecked(true);
    m_exportSelected = new QRadioButton(u"&Nur ausgewählte "_s);
    m_exportSelected->setObjectName(u"ExportSelected"_s);
    auto *selectPersonBtn = new QPushButton(u"&Personenauswahl anzeigen"_s);
    selectPersonBtn->setObjectName(u"selectPersonBtn"_s);
    scope->addWidget(m_exportAll);
    scope->addWidget(m_exportSelected);
    scope->addWidget(new QLabel(u"Personen exportieren"_s));
    scope->addStretch();
    scope->addWidget(selectPersonBtn);
    top->addLayout(scope);

    auto *pages = new QTabWidget;
    auto *submitter = new QWidget;
    auto *form = new QFormLayout(submitter);
    m_name = new QLineEdit;
    m_name->setObjectName(u"Name"_s);
    m_adresse = new QPlainTextEdit;
    m_adresse->setObjectName(u"Adresse"_s);
    m_telefon = new QLineEdit;
    m_telefon->setObjectName(u"Telefon"_s);
    m_kommentar = new QPlainTextEdit;
    m_kommentar->setObjectName(u"Kommentar"_s);
    form->addRow(u"Name"_s, m_name);
    form->addRow(u"Adresse"_s, m_adresse);
    form->addRow(u"Telefon"_s, m_telefon);
    form->addRow(u"Kom-\nmentar"_s, m_kommentar);
    pages->addTab(submitter, u"Ersteller-Info"_s);

    auto *optionsPage = new QWidget;
    auto *optionsLayout = new QHBoxLayout(optionsPage);
    // Each button's id is its position in `items`, so checkedId() answers by index. The first
    // button starts checked, so these exclusive groups always have a checked id.
    const auto radioGroup = [&](const QString &caption, const QString &name, const QStringList &items) {
        auto *box = new QGroupBox(caption);
        box->setObjectName(name);
        auto *layout = new QVBoxLayout(box);
        auto *group = new QButtonGroup(box);
        for (int i = 0; i < items.size(); ++i) {
            auto *button = new QRadioButton(items[i]);
            group->addButton(button, i);
            layout->addWidget(button);
        }
        group->button(0)->setChecked(true);
        optionsLayout->addWidget(box);
        return group;
    };
    // Id 0 ("als User Defined Tags") is what userTagsAsFields() tests; id 1 writes the fields as
    // NOTE lines.
    m_userDefTags = radioGroup(u"Benutzerdefinierte Felder"_s, u"UserDefTags"_s,
                               {u"als User Defined Tags"_s, u"als Kommentar schreiben"_s});
    // UTF-8 besides the two 5.5 sets: it holds every character.
    m_zeichensatz = radioGroup(u"Zeichensatzangabe"_s, u"Zeichensatz"_s, {u"ANSI"_s, u"ANSEL"_s, u"UTF-8"_s});
    pages->addTab(optionsPage, u"Optionen"_s);
    top->addWidget(pages);

    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(u"Memo"_s);
    m_memo->setReadOnly(true);
    // Capped at the exporter's own message limit, so the memo keeps as many lines as the
    // exporter's list holds.
    m_memo->setMaximumBlockCount(TGedExporter::kMaxMessages);
    top->addWidget(m_memo);

    m_progress = new QProgressBar;
    m_progress->setObjectName(u"Progress"_s);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    top->addWidget(m_progress);
    m_entry = new QLabel;
    m_entry->setObjectName(u"Entry"_s);
    top->addWidget(m_entry);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_start = new QPushButton(u"&Start"_s);
    m_start->setObjectName(u"StartBtn"_s);
    m_start->setDefault(true);
    auto *close = new QPushButton(u"Sch&liessen"_s);
    close->setObjectName(u"RButton1"_s);
    m_cancel = new QPushButton(u"&Abbrechen"_s);
    m_cancel->setObjectName(u"AbbrechenBtn"_s);
    m_cancel->setEnabled(false);
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    buttons->addWidget(close);
    top->addLayout(buttons);

    connect(m_start, &QPushButton::clicked, this, &TGedExport::StartBtnClick);
    // A click while no export of this window runs does nothing, so another window's job is never
    // stopped from here.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_running)
            jobRunner().requestStop();
    });
    connect(selectPersonBtn, &QPushButton::clicked, this, &TGedExport::selectPersonBtnClick);
    connect(close, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
}

std::function<void()> &TGedExport::showPersonSelection()
{
    // Shared by every export window and empty until the selection window sets it;
    // selectPersonBtnClick checks it before calling.
    static std::function<void()> show;
    return show;
}

bool TGedExport::userTagsAsFields() const
{
    return m_userDefTags->checkedId() == 0;
}

bool TGedExport::declareAnsel() const
{
    // Ids 1 and 2 of the Zeichensatz group; when neither is checked (id 0), StartBtnClick falls
    // back to ANSI.
    return m_zeichensatz->checkedId() == 1;
}

bool TGedExport::declareUtf8() const
{
    return m_zeichensatz->checkedId() == 2;
}

void TGedExport::addMessage(const QString &text)
{
    m_memo->appendPlainText(text);
}

void TGedExport::showStatus(const QString &text)
{
    m_entry->setText(text);
}

void TGedExport::selectPersonBtnClick()
{
    // The scope switches to "Nur ausgewählte" even when no selection window can be shown.
    m_exportSelected->setChecked(true);
    if (showPersonSelection())
        showPersonSelection()();
}

void TGedExport::StartBtnClick()
{
    if (!TheDatabase)
        return;
    const bool selectedOnly = m_exportSelected->isChecked();
    // Without a selection view the export is not started, and Start stays enabled so it can be
    // retried with "Alle".
    if (selectedOnly && !m_selection) {
        addMessage(u"Die Personenauswahl ist nicht verfügbar."_s);
        return;
    }
    TGedExportOptions o;
    o.selectedOnly = selectedOnly;
    o.userTagsAsFields = userTagsAsFields();
    // For example, the UTF-8 button (id 2) gives TGedCharset::Utf8. ANSEL (id 1) gives Ansel, and
    // ANSI (id 0) gives Ansi.
    o.charset = declareUtf8() ? TGedCharset::Utf8 : declareAnsel() ? TGedCharset::Ansel : TGedCharset::Ansi;
    o.submitterName = m_name->text();
    // An empty edit yields an empty list, so writeLines writes no ADDR or NOTE at all. Otherwise
    // there is one entry per line, including empty ones, which become empty CONT lines.
    const auto lines = [](const QPlainTextEdit *edit) {
        const QString text = edit->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(u'\n');
    };
    o.submitterAddress = lines(m_adresse);
    o.submitterPhone = m_telefon->text();
    o.submitterComment = lines(m_kommentar);

    // This returns before Start is disabled, so an export refused because another job runs can be
    // started again later.
    if (guiJobRunner().refuseSecondJob())
        return;
    // Nothing re-enables Start, whether the export succeeds, fails or is cancelled.
    m_start->setEnabled(false);   // one export per opening
    m_cancel->setEnabled(true);
    {
        TProgressTarget display(m_progress, m_entry);
        m_running = true;
        // Everything that holds the database lives inside the job: a close
        // asked for meanwhile runs only after the job has returned.
        guiJobRunner().run(u"GEDCOM-Datei Export"_s, [&] {
            // The exporter lives only inside the job; `o` is captured by reference and copied into
            // it. The job reports failure only for a cancel, not for an unwritable file, whose
            // reason arrives as a message.
            TGedExporter exporter(m_filename->text(), *TheDatabase, m_selection);
            exporter.options = o;
            exporter.onMessage = [this](const QString &text) { addMessage(text); };
            return !exporter.run().cancelled;
        });
        // Cleared only after run() has returned, so reject and closeEvent keep deferring to the
        // runner for the whole job.
        m_running = false;
    }
    m_cancel->setEnabled(false);
    showStatus(QString());
}

void TGedExport::reject()
{
    // Esc during the export is routed to the runner instead of closing a dialog whose job still
    // uses it.
    if (m_running) {
        guiJobRunner().mayClose(this);
        return;
    }
    QDialog::reject();
}

void TGedExport::closeEvent(QCloseEvent *event)
{
    // The export stops at its next record; the window closes after it.
    if (guiJobRunner().holdClose(this, event, m_running))
        return;
    QDialog::closeEvent(event);
}

// An empty name from the dialog means the user cancelled, and no window is created.
TGedExport *TGedExport::askAndCreate(QWidget *parent, const TPersonSelectionView *selection)
{
    // QFileDialog asks before it lets an existing file be chosen.
    const QString fileName = QFileDialog::getSaveFileName(parent, u"GEDCOM-Datei beschreiben"_s, QString(),
                                                          u"GEDCOM-Datei (*.GED *.ged);;Alle Dateien (*)"_s);
    return fileName.isEmpty() ? nullptr : new TGedExport(fileName, selection, parent);
}

void runGedcomExportDialog(QWidget *parent, const TPersonSelectionView *selection)
{
    if (!TheDatabase)
        return;
    TGedExport *dialog = TGedExport::askAndCreate(parent, selection);
    if (!dialog)
        return;
    // Both the dialog and its MDI subwindow delete themselves on close, so closing either frees
    // the window.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QMdiArea *area = parent ? parent->findChild<QMdiArea *>() : nullptr;
    if (area) {
        QMdiSubWindow *sub = area->addSubWindow(dialog);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
    } else {
        // With the Qt::Window flag the dialog becomes its own top-level window while staying a
        // child object of `parent`.
        dialog->setParent(parent, Qt::Window);
        dialog->show();
    }
}
