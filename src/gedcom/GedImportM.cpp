/*
 * Shows a window that previews a GEDCOM file's header, collects the import options and runs one
 * import into the open database as a GUI job. The constructor builds the controls and ends with
 * showPreview, which reads only the header through a TGedImporter and fills the info tab and the
 * DOS box. StartBtnClick runs importGedcomInto with options() through guiJobRunner and streams
 * each message into the memo while the job runs. Afterwards it replaces the memo with the list the
 * run kept. m_running links the cancel button and closeEvent to that job, and SaveListBtnClick
 * writes the memo lines to a text file.
 */
#include "gedcom/GedImportM.h"
#include "shell/ChildWindowM.h"
#include "gedcom/AhnenImportTarget.h"
#include "gedcom/GedCharset.h"
#include "store/AhnenDB.h"
#include "base/SafeFile.h"
#include "base/UserInterface.h"
#include "shell/DeskViewM.h"
#include "shell/JobRunnerM.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The combo box lists these in array order, and options() indexes this array by the combo's
// current index, so the two must keep the same order. Auto comes first and is therefore the
// default.
const struct
{
    const char16_t *caption;
    TGedCharset charset;
} kCharsets[] = {
    {u"wie erkannt", TGedCharset::Auto}, {u"ANSEL", TGedCharset::Ansel},
    {u"UTF-8", TGedCharset::Utf8},       {u"UTF-16", TGedCharset::Utf16},
    {u"ANSI (Windows-1252)", TGedCharset::Ansi}, {u"IBMPC (DOS, Codepage 437)", TGedCharset::IbmPc},
};

} // namespace

TGedImport::TGedImport(const QString &fileName, QWidget *parent) : QWidget(parent), m_fileName(fileName)
{
    setObjectName(u"GedImport"_s);
    setWindowTitle(u"GEDCOM-Datei Import"_s);
    // The window deletes itself when closed, so nothing else may keep a pointer to it past
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(u"Datei:"_s, this));
    m_filename = new QLineEdit(QDir::toNativeSeparators(fileName), this);
    m_filename->setReadOnly(true);
    fileRow->addWidget(m_filename);
    layout->addLayout(fileRow);

    auto *pages = new QTabWidget(this);
    m_dateiInfo = new QPlainTextEdit(this);
    m_dateiInfo->setReadOnly(true);
    m_dateiInfo->setFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));
    pages->addTab(m_dateiInfo, u"Datei-Info"_s);

    auto *optionsPage = new QWidget(this);
    auto *optionsLayout = new QVBoxLayout(optionsPage);
    auto *tagsBox = new QGroupBox(u"User Defined Tags"_s, optionsPage);
    auto *tagsLayout = new QVBoxLayout(tagsBox);
    // The button ids 0, 1 and 2 are what options() maps to Fields, Comment and Ignore. Id 0 is
    // checked below, so Fields is the default.
    m_userDefTags = new QButtonGroup(this);
    const QString tagItems[] = {u"in benutzerdefinierte Felder"_s, u"in Kommentarfeld einlesen"_s,
                                u"ignorieren"_s};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(tagItems[i], tagsBox);
        m_userDefTags->addButton(button, i);
        tagsLayout->addWidget(button);
    }
    m_userDefTags->button(0)->setChecked(true);
    optionsLayout->addWidget(tagsBox);
    m_translateUserTags = new QCheckBox(u"Benutzer nach Uebersetzung fragen"_s, optionsPage);
    m_translateUserTags->setChecked(true);
    m_refnTags = new QCheckBox(u"Personen-/Karteinr. (REFN) einlesen"_s, optionsPage);
    m_refnTags->setChecked(true);
    // This box is unchecked by default. It sets ahnenWinNotes, which makes family notes get split
    // into pieces on import.
    m_ahnenWin = new QCheckBox(u"Programm 'Dadav f. Windows'-"_s, optionsPage);
    m_dosAnsi = new QCheckBox(u"DOS nach ANSI konvertieren"_s, optionsPage);
    m_nationality = new QCheckBox(u"'Nationality' in Bürgerort konvertieren"_s, optionsPage);
    m_nationality->setChecked(true);
    for (QCheckBox *box : {m_translateUserTags, m_refnTags, m_ahnenWin})
        optionsLayout->addWidget(box);
    optionsLayout->addWidget(new QLabel(u"Felder speziell berücksichtigen"_s, optionsPage));
    optionsLayout->addWidget(m_dosAnsi);
    optionsLayout->addWidget(m_nationality);
    auto *charsetRow = new QHBoxLayout;
    charsetRow->addWidget(new QLabel(u"Zeichensatz:"_s, optionsPage));
    m_zeichensatz = new QComboBox(optionsPage);
    for (const auto &c : kCharsets)
        m_zeichensatz->addItem(QString::fromUtf16(c.caption));
    charsetRow->addWidget(m_zeichensatz);
    optionsLayout->addLayout(charsetRow);
    optionsLayout->addStretch();
    pages->addTab(optionsPage, u"Optionen"_s);
    layout->addWidget(pages);

    m_memo = new QPlainTextEdit(this);
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_memo);

    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    layout->addWidget(m_progress);
    m_entry = new QLineEdit(this);
    m_entry->setReadOnly(true);
    layout->addWidget(m_entry);

    auto *buttons = new QHBoxLayout;
    m_startBtn = new QPushButton(u"&Start"_s, this);
    m_startBtn->setDefault(true);
    m_saveListBtn = new QPushButton(u"&Meldungsliste speichern"_s, this);
    m_saveListBtn->setEnabled(false);
    m_closeBtn = new QPushButton(u"&Schliessen"_s, this);
    m_cancelBtn = new QPushButton(u"&Abbrechen"_s, this);
    m_cancelBtn->setObjectName(u"AbbrechenBtn"_s);
    m_cancelBtn->setEnabled(false);
    buttons->addWidget(m_startBtn);
    buttons->addWidget(m_cancelBtn);
    buttons->addWidget(m_saveListBtn);
    buttons->addStretch();
    buttons->addWidget(m_closeBtn);
    layout->addLayout(buttons);
    m_startBtn->setObjectName(u"StartBtn"_s);
    m_saveListBtn->setObjectName(u"SaveListBtn"_s);
    m_closeBtn->setObjectName(u"RButton1"_s);
    m_memo->setObjectName(u"Memo"_s);
    m_dateiInfo->setObjectName(u"DateiInfo"_s);

    connect(m_startBtn, &QPushButton::clicked, this, &TGedImport::StartBtnClick);
    connect(m_saveListBtn, &QPushButton::clicked, this, &TGedImport::SaveListBtnClick);
    connect(m_cancelBtn, &QPushButton::clicked, this, &TGedImport::cancelImport);
    connect(m_closeBtn, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    resize(560, 520);
    // Runs last, because it uses m_dateiInfo, m_startBtn and m_dosAnsi, which must all exist by
    // then.
    showPreview();
}

TGedImport::~TGedImport() = default;

void TGedImport::showPreview()
{
    TAhnenDB *db = TheDatabase;
    // Without an open database nothing can be previewed or imported, so Start stays disabled.
    if (!db) {
        m_dateiInfo->setPlainText(u"Keine Datenbank geöffnet."_s);
        m_startBtn->setEnabled(false);
        return;
    }
    // This importer reads only the header. previewHeader does not call beginImport, so nothing is
    // written to the database.
    TAhnenImportTarget target(*db);
    TGedImporter importer(m_fileName, target);
    const TGedHeaderPreview preview = importer.previewHeader();
    if (!preview.error.isEmpty()) {
        m_dateiInfo->setPlainText(preview.error);
        m_startBtn->setEnabled(false);
        return;
    }
    m_dateiInfo->setPlainText(preview.dateiInfo.join(u'\n'));
    // The DOS box starts out as the header detection says; options() compares it against
    // m_detected later.
    m_dosAnsi->setChecked(preview.dosAnsi);
    m_detected = preview.charset;
}

TGedImportOptions TGedImport::options() const
{
    TGedImportOptions o;
    // checkedId() is -1 when no button is checked, which gives Fields, as id 0 does.
    o.userTags = m_userDefTags->checkedId() == 1   ? TGedUserTags::Comment
                 : m_userDefTags->checkedId() == 2 ? TGedUserTags::Ignore
                                                 : TGedUserTags::Fields;
    o.askForTagTitles = m_translateUserTags->isChecked();
    o.readRefn = m_refnTags->isChecked();
    o.ahnenWinNotes = m_ahnenWin->isChecked();
    o.nationalityToBuergerort = m_nationality->isChecked();
    // qMax turns an index of -1 (no current item) into 0, the Auto entry.
    o.charset = kCharsets[qMax(0, m_zeichensatz->currentIndex())].charset;
    // The DOS box decides only for files whose charset the header leaves open.
    if (o.charset == TGedCharset::Auto && (m_dosAnsi->isChecked() != (m_detected == TGedCharset::DosAnsi)))
        o.charset = m_dosAnsi->isChecked() ? TGedCharset::DosAnsi : TGedCharset::Ansi;
    return o;
}

QStringList TGedImport::messages() const
{
    // Empty lines are dropped, so blank lines in the memo are missing from the saved list.
    return m_memo->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

void TGedImport::StartBtnClick()
{
    // Nothing starts without a database or while another job runs.
    if (!TheDatabase || guiJobRunner().refuseSecondJob())
        return;
    m_startBtn->setEnabled(false);
    m_closeBtn->setEnabled(false);
    m_cancelBtn->setEnabled(true);
    m_memo->clear();
    // run collects the messages the importer keeps; they replace the streamed memo text after the
    // job.
    TGedImportRun run;
    TJobResult result = TJobEnd::Done;
    {
        // The inner block ends the progress target before the memo is rewritten and the buttons
        // are reset.
        TProgressTarget display(m_progress, m_entry);
        m_running = true;
        // Everything that holds the database lives inside the job: a close
        // asked for meanwhile runs only after the job has returned.
        result = guiJobRunner().run(u"GEDCOM-Datei Import"_s, [&] {
            return importGedcomInto(*TheDatabase, m_fileName, options(), run,
                                    [this](const QString &line) { m_memo->appendPlainText(line); });
        });
        // Reset once the job has returned, so cancelImport and closeEvent see no running import
        // after this point.
        m_running = false;
    }
    // The list shows what the importer kept: its first lines, the counts of
    // the rest by kind and where the whole list was written.
    m_memo->setPlainText(run.messages.join(u'\n'));
    if (!result)
        m_memo->appendPlainText(u"Der Import ist fehlgeschlagen. Die Datenbank ist unverändert."_s);
    m_entry->clear();
    m_cancelBtn->setEnabled(false);
    m_saveListBtn->setEnabled(true);
    m_closeBtn->setEnabled(true);
}

void TGedImport::cancelImport()
{
    // With no import running, the cancel button does nothing.
    if (m_running)
        jobRunner().requestStop();
}

void TGedImport::closeEvent(QCloseEvent *event)
{
    // The import stops at its next record; the window closes after it.
    if (guiJobRunner().holdClose(this, event, m_running))
        return;
    // Reached only when holdClose did not take the event.
    QWidget::closeEvent(event);
}

void TGedImport::SaveListBtnClick()
{
    const QString file = QFileDialog::getSaveFileName(this, u"GED-Importmeldungen in Textdatei schreiben"_s,
                                                      u"GedImport.txt"_s,
                                                      u"Textdatei (*.TXT *.txt);;Alle Dateien (*)"_s);
    if (file.isEmpty())
        return;
    // Lines are joined with CRLF, a final CRLF is added, and the text is written as UTF-8. Any
    // write error is shown in an error box.
    const TResult<void> written = writeFileSafely(file, (messages().join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
    if (!written)
        userInterface().errorBox(written.error());
}

TGedImport *TGedImport::askAndCreate(QWidget *parent)
{
    const QString file = QFileDialog::getOpenFileName(parent, u"GEDCOM-Datei einlesen"_s, QString(),
                                                      u"GEDCOM-Datei (*.GED *.ged);;Alle Dateien (*)"_s);
    // A cancelled file dialog gives an empty name and no window.
    return file.isEmpty() ? nullptr : new TGedImport(file, parent);
}
