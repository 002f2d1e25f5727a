/*
 * Two dialogs, one to write a database archive and one to read it back. Each gathers its paths and
 * check boxes into an options struct and runs backupDatabase or restoreDatabase through
 * guiJobRunner, with the progress bar shown for the job's duration. m_running keeps the start
 * button off while the job runs, and it routes the cancel button and the close box to the job
 * runner instead of closing. After success the folder of the archive is stored in QSettings, and
 * the database to open is kept for databaseToOpen.
 */
#include "exchange/ArchiveDialogsM.h"
#include "base/UserInterface.h"
#include "exchange/ArchiveBackup.h"
#include "exchange/ArchiveNames.h"
#include "exchange/ArchiveRestore.h"
#include "shell/DeskViewM.h"
#include "shell/JobRunnerM.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by both dialogs, so the data part is named alike in export and import.
const QString kDataCaption = u"Kinlore-Daten (Datenbank, Hilfslisten, Konfiguration)"_s;

QPushButton *chooseButton(const QString &objectName)
{
    auto *button = new QPushButton(u"Auswählen"_s);
    button->setObjectName(objectName);
    return button;
}

QLineEdit *pathEdit(const QString &objectName, bool readOnly)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setReadOnly(readOnly);
    edit->setMinimumWidth(360);
    return edit;
}

QCheckBox *checkBox(const QString &objectName, const QString &caption, bool checked = true)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(objectName);
    box->setChecked(checked);
    return box;
}

QProgressBar *progressBar()
{
    auto *bar = new QProgressBar;
    bar->setObjectName(u"Progress"_s);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    // Hidden until a job starts, and hidden again with its value reset once the job ends.
    bar->setVisible(false);   // shown while the job runs
    return bar;
}

} // namespace

QString lastArchiveFolder()
{
    // Falls back to the documents folder when no folder is stored yet or the stored one no longer
    // exists.
    const QString last = QSettings().value(u"Archiv/Verzeichnis"_s).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void rememberArchiveFolder(const QString &folder)
{
    // Called only after a successful run, so a failed or stopped job does not change the folder
    // offered next time.
    QSettings().setValue(u"Archiv/Verzeichnis"_s, folder);
}

// ---------------------------------------------------------------- TDBExporto

TDBExporto::TDBExporto(const QString &configFile, const QString &title, QWidget *parent) : QDialog(parent)
{
    setObjectName(u"DBExporto"_s);
    setWindowTitle(u"Datenbank-Archiv erstellen"_s);
    auto *grid = new QGridLayout;
    m_database = pathEdit(u"databaseEdit"_s, true);
    // Shown with native separators and converted back in ExportBtnClick before use.
    m_database->setText(QDir::toNativeSeparators(configFile));
    m_filename = pathEdit(u"Filename"_s, false);
    // The proposed archive name comes from the database title and today's date, placed in the
    // folder last used.
    m_filename->setText(QDir::toNativeSeparators(
        QDir(lastArchiveFolder()).filePath(defaultArchiveName(title, QDate::currentDate()))));
    QPushButton *chooseDb = chooseButton(u"DatabaseBtn"_s);
    QPushButton *chooseZip = chooseButton(u"FilenameBtn"_s);
    grid->addWidget(new QLabel(u"Aus Datenbank:"_s), 0, 0);
    grid->addWidget(m_database, 0, 1);
    grid->addWidget(chooseDb, 0, 2);
    grid->addWidget(new QLabel(u"In Archivdatei:"_s), 1, 0);
    grid->addWidget(m_filename, 1, 1);
    grid->addWidget(chooseZip, 1, 2);

    m_data = checkBox(u"DataChbx"_s, kDataCaption);
    m_media = checkBox(u"MediaChbx"_s, u"Multimedia-Dateien im Media-Verzeichnis"_s);
    m_openDb = checkBox(u"OpenDB"_s, u"Datenbank nach Schreiben wieder öffnen"_s);
    m_progress = progressBar();

    m_export = new QPushButton(u"&Erstellen"_s);
    m_export->setObjectName(u"ExportBtn"_s);
    m_export->setDefault(true);
    auto *cancel = new QPushButton(u"&Abbrechen"_s);
    cancel->setObjectName(u"cancelBtn"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(cancel);

    auto *top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addWidget(m_data);
    top->addWidget(m_media);
    top->addWidget(m_openDb);
    top->addWidget(m_progress);
    top->addLayout(buttons);

    connect(chooseDb, &QPushButton::clicked, this, &TDBExporto::chooseDatabase);
    connect(chooseZip, &QPushButton::clicked, this, &TDBExporto::chooseArchive);
    connect(m_export, &QPushButton::clicked, this, &TDBExporto::ExportBtnClick);
    connect(cancel, &QPushButton::clicked, this, &TDBExporto::reject);
    for (QCheckBox *box : {m_data, m_media})
        connect(box, &QCheckBox::toggled, this, &TDBExporto::updateButtons);
    connect(m_filename, &QLineEdit::textChanged, this, &TDBExporto::updateButtons);
    connect(m_database, &QLineEdit::textChanged, this, &TDBExporto::updateButtons);
    // Sets the initial state of the start button once all widgets exist.
    updateButtons();
}

void TDBExporto::updateButtons()
{
    // Writing needs both paths, at least one part, and no job running; e.g. with both boxes
    // unchecked the button stays off.
    m_export->setEnabled(!m_running && !m_filename->text().isEmpty() && !m_database->text().isEmpty()
                         && (m_data->isChecked() || m_media->isChecked()));
}

void TDBExporto::chooseDatabase()
{
    // Starts in the database named so far; a cancelled file dialog returns an empty name and
    // leaves the field as it was.
    const QString file = QFileDialog::getOpenFileName(this, u"Kinlore-Datenbank auswählen"_s, m_database->text(),
                                                      u"Kinlore-Datenbank (*.kl *.KL)"_s);
    if (!file.isEmpty())
        m_database->setText(QDir::toNativeSeparators(file));
}

void TDBExporto::chooseArchive()
{
    QFileDialog dialog(this, u"Kinlore-Archiv schreiben"_s, m_filename->text());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({u"Kinlore-Archiv (*.ZIP *.zip)"_s, u"Alle Dateien (*)"_s});
    // Appends .zip when the user types a name without a suffix.
    dialog.setDefaultSuffix(u"zip"_s);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_filename->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
}

void TDBExporto::ExportBtnClick()
{
    TBackupOptions options;
    options.configFile = QDir::fromNativeSeparators(m_database->text());
    options.archivePath = QDir::fromNativeSeparators(m_filename->text());
    options.data = m_data->isChecked();
    options.media = m_media->isChecked();
    // Pieces are chosen from where the archive goes, not by the user.
    options.pieces = pieceDisksFor(options.archivePath);
    // Checked before m_running is set, so a refused start leaves the dialog unchanged.
    if (guiJobRunner().refuseSecondJob())
        return;
    // Starts as an error with empty text, for which no message box is shown.
    TResult<std::pair<TArchiveEnd, QStringList>> result = resultError(QString());
    m_running = true;
    updateButtons();
    m_progress->setVisible(true);
    {
        // The scope ends the progress target before the bar is reset and hidden below.
        TProgressTarget display(m_progress);
        // The lambda stores the outcome in result and tells run whether the job ended with an
        // error or was done, false only for a stop.
        guiJobRunner().run(windowTitle(), [&] {
            result = backupDatabase(options);
            return !result || result->first == TArchiveEnd::Done;
        });
    }
    m_running = false;
    updateButtons();
    m_progress->setValue(0);
    m_progress->setVisible(false);
    if (!result) {
        if (!result.error().isEmpty())
            userInterface().errorBox(result.error());
        return;
    }
    // After a stop the dialog stays open for another try, without a message.
    if (result->first != TArchiveEnd::Done)
        return;
    rememberArchiveFolder(QFileInfo(options.archivePath).absolutePath());
    userInterface().informationBox(u"Archiv-Datei wurde erfolgreich geschrieben."_s);
    if (m_openDb->isChecked())
        m_reopen = options.configFile;
    accept();
}

void TDBExporto::reject()
{
    if (m_running) {
        // While the job runs, the cancel button closes nothing itself; it is left to the job
        // runner.
        guiJobRunner().mayClose(this);
        return;
    }
    QDialog::reject();
}

void TDBExporto::closeEvent(QCloseEvent *event)
{
    // holdClose decides with m_running whether the close event is held back; only when it is not
    // does the dialog close.
    if (guiJobRunner().holdClose(this, event, m_running))
        return;
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------- TDBImporto

TDBImporto::TDBImporto(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"DBImporto"_s);
    setWindowTitle(u"Datenbank-Archiv lesen"_s);
    m_filename = pathEdit(u"Filename"_s, true);
    m_dataDir = pathEdit(u"DataDirEdit"_s, false);
    m_mediaDir = pathEdit(u"MediaDirEdit"_s, false);
    m_data = checkBox(u"DataChbx"_s, kDataCaption);
    m_media = checkBox(u"MediaChbx"_s, u"Multimedia-Dateien"_s);
    m_openDb = checkBox(u"OpenDB"_s, u"Datenbank nach Einlesen gleich öffnen"_s);
    m_adjustConfig = checkBox(u"AdjustConfigBtn"_s, u"Konfigurationsdatei an neues Verzeichnis anpassen"_s);
    // Created but kept hidden, so it plays no part in the options the dialog passes on.
    m_adjustConfig->setVisible(false);
    QPushButton *chooseZip = chooseButton(u"FilenameBtn"_s);
    QPushButton *chooseData = chooseButton(u"DataDirBtn"_s);
    QPushButton *chooseMedia = chooseButton(u"MediaDirBtn"_s);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"Aus Archivdatei:"_s), 0, 0);
    grid->addWidget(m_filename, 0, 1);
    grid->addWidget(chooseZip, 0, 2);
    grid->addWidget(m_data, 1, 0, 1, 3);
    grid->addWidget(new QLabel(u"Verzeichnis:"_s), 2, 0);
    grid->addWidget(m_dataDir, 2, 1);
    grid->addWidget(chooseData, 2, 2);
    grid->addWidget(m_media, 3, 0, 1, 3);
    grid->addWidget(new QLabel(u"Verzeichnis:"_s), 4, 0);
    grid->addWidget(m_mediaDir, 4, 1);
    grid->addWidget(chooseMedia, 4, 2);
    m_progress = progressBar();

    m_import = new QPushButton(u"&Einlesen"_s);
    m_import->setObjectName(u"ImportBtn"_s);
    m_import->setDefault(true);
    auto *cancel = new QPushButton(u"&Abbrechen"_s);
    cancel->setObjectName(u"cancelBtn"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_import);
    buttons->addWidget(cancel);

    auto *top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addWidget(m_openDb);
    top->addWidget(m_adjustConfig);
    top->addWidget(m_progress);
    top->addLayout(buttons);

    connect(chooseZip, &QPushButton::clicked, this, &TDBImporto::chooseArchive);
    connect(chooseData, &QPushButton::clicked, this, [this] {
        chooseDirectory(m_dataDir, u"Daten-Verzeichnis auswählen"_s, QDir::homePath());
    });
    connect(chooseMedia, &QPushButton::clicked, this, [this] {
        chooseDirectory(m_mediaDir, u"Media-Verzeichnis auswählen"_s, QDir::homePath());
    });
    // The media folder follows the data folder, as "<data>/media".
    connect(m_dataDir, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Each change of the data folder overwrites the media folder with <data>/media, e.g.
        // D:\Kin gives D:\Kin\media; a cleared data folder clears it too.
        m_mediaDir->setText(text.isEmpty() ? QString() : QDir::toNativeSeparators(QDir(text).filePath(u"media"_s)));
    });
    connect(m_import, &QPushButton::clicked, this, &TDBImporto::ImportBtnClick);
    connect(cancel, &QPushButton::clicked, this, &TDBImporto::reject);
    for (QCheckBox *box : {m_data, m_media})
        connect(box, &QCheckBox::toggled, this, &TDBImporto::updateButtons);
    for (QLineEdit *edit : {m_filename, m_dataDir, m_mediaDir})
        connect(edit, &QLineEdit::textChanged, this, &TDBImporto::updateButtons);
    updateButtons();
}

void TDBImporto::updateButtons()
{
    m_dataDir->setEnabled(m_data->isChecked());
    m_mediaDir->setEnabled(m_media->isChecked());
    // Every checked part needs its folder, and at least one part must be checked; e.g. media
    // checked with an empty media folder keeps the button off.
    m_import->setEnabled(!m_running && !m_filename->text().isEmpty()
                         && (m_data->isChecked() || m_media->isChecked())
                         && (!m_data->isChecked() || !m_dataDir->text().isEmpty())
                         && (!m_media->isChecked() || !m_mediaDir->text().isEmpty()));
}

void TDBImporto::chooseArchive()
{
    const QString file = QFileDialog::getOpenFileName(this, u"Kinlore-Archiv lesen"_s, lastArchiveFolder(),
                                                      u"Kinlore-Archiv (*.ZIP *.zip *.Z0 *.z0)"_s);
    if (!file.isEmpty())
        m_filename->setText(QDir::toNativeSeparators(file));
}

void TDBImporto::chooseDirectory(QLineEdit *edit, const QString &title, const QString &start)
{
    // Opens in the folder already entered, else in `start`.
    const QString folder = QFileDialog::getExistingDirectory(this, title, edit->text().isEmpty() ? start : edit->text());
    if (!folder.isEmpty())
        edit->setText(QDir::toNativeSeparators(folder));
}

void TDBImporto::ImportBtnClick()
{
    TRestoreOptions options;
    options.archivePath = QDir::fromNativeSeparators(m_filename->text());
    options.data = m_data->isChecked();
    options.dataDirectory = QDir::fromNativeSeparators(m_dataDir->text());
    options.media = m_media->isChecked();
    options.mediaDirectory = QDir::fromNativeSeparators(m_mediaDir->text());
    if (guiJobRunner().refuseSecondJob())
        return;
    // As in the export: an error with empty text shows no message box.
    TResult<TRestoreDone> result = resultError(QString());
    m_running = true;
    updateButtons();
    m_progress->setVisible(true);
    {
        TProgressTarget display(m_progress);
        guiJobRunner().run(windowTitle(), [&] {
            result = restoreDatabase(options);
            // Only a cancelled restore returns false to run; an error and every other end return
            // true.
            return !result || result->end != TRestoreEnd::Cancelled;
        });
    }
    m_running = false;
    updateButtons();
    m_progress->setValue(0);
    m_progress->setVisible(false);
    if (!result) {
        if (!result.error().isEmpty())
            userInterface().errorBox(result.error());
        return;
    }
    if (result->end != TRestoreEnd::Done)
        return;   // "Abbrechen" at the warning: another folder may be chosen
    rememberArchiveFolder(QFileInfo(options.archivePath).absolutePath());
    userInterface().informationBox(u"Archiv-Datei wurde erfolgreich eingelesen."_s);
    // A database can be opened only when the data part was restored.
    if (m_openDb->isChecked() && options.data)
        m_open = result->configFile;
    accept();
}

void TDBImporto::reject()
{
    if (m_running) {
        guiJobRunner().mayClose(this);
        return;
    }
    QDialog::reject();
}

void TDBImporto::closeEvent(QCloseEvent *event)
{
    if (guiJobRunner().holdClose(this, event, m_running))
        return;
    QDialog::closeEvent(event);
}
