/*
 * Checks and repairs the tables of a database directory. The user picks a database file, its
 * folder becomes the directory, and the start button runs TTableRepair as a job on the GUI job
 * runner. While the job runs, a TLogTee copies errors, warnings and log messages into the dialog's
 * log. The dialog passes itself to TTableRepair, and tableStarted, phaseProgress and message
 * update the status area. m_running decides whether cancel, Esc and close go to the job runner.
 */
#include "exchange/TTUtilDlgM.h"
#include "base/UserInterface.h"
#include "shell/JobRunnerM.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Passes everything on to the program's interface and shows the log lines
// in the dialog as well, for as long as it is installed.
class TLogTee final : public TUserInterface
{
public:
    // Installs itself as the program's interface when built and puts the previous one back when
    // destroyed, so its effect lasts exactly as long as the object.
    explicit TLogTee(QPlainTextEdit *log) : m_outer(userInterface()), m_log(log) { setUserInterface(this); }
    ~TLogTee() override { setUserInterface(&m_outer); }

    TAnswer ask(const QString &text, int buttons, TAnswer defaultAnswer) override
    {
        return m_outer.ask(text, buttons, defaultAnswer);
    }
    void errorBox(const QString &text) override
    {
        // Errors and warnings go into the log and still reach the previous interface's boxes.
        m_log->appendPlainText(text);
        m_outer.errorBox(text);
    }
    void warningBox(const QString &text) override
    {
        m_log->appendPlainText(text);
        m_outer.warningBox(text);
    }
    // Information boxes, questions, status text and progress pass through without being logged.
    void informationBox(const QString &text) override { m_outer.informationBox(text); }
    std::optional<QString> askText(const QString &caption, const QString &prompt, const QString &initial) override
    {
        return m_outer.askText(caption, prompt, initial);
    }
    void logMessage(const QString &text) override
    {
        m_log->appendPlainText(text);
        m_outer.logMessage(text);
    }
    void showStatus(const QString &text) override { m_outer.showStatus(text); }
    void beginProgress(const QString &caption, qint64 total) override { m_outer.beginProgress(caption, total); }
    bool stepProgress(qint64 done) override { return m_outer.stepProgress(done); }
    void endProgress() override { m_outer.endProgress(); }

private:
    // A reference to the interface that was installed before; that interface must outlive the tee.
    TUserInterface &m_outer;
    QPlainTextEdit *m_log;
};

QProgressBar *newBar(const QString &name)
{
    auto *bar = new QProgressBar;
    bar->setObjectName(name);
    // The bars show percentages, from 0 to 100.
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

} // namespace

TTUtilDlg::TTUtilDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TTUtilDlg"_s);
    setWindowTitle(u"Datenbank Ueberprüfung und Reparatur"_s);
    setModal(true);
    auto *top = new QVBoxLayout(this);

    auto *database = new QGroupBox(u"Datenbankdatei (Kinlore.kl, Person.db, Ehe.db, Media.db, Link.db oder Divers.db): "_s);
    auto *databaseLayout = new QVBoxLayout(database);
    auto *choose = new QPushButton(u"Datenbank &auswählen..."_s);
    choose->setObjectName(u"ByDirectBtn"_s);
    m_dbDir = new QLineEdit;
    m_dbDir->setObjectName(u"dbDir"_s);
    m_dbDir->setReadOnly(true);
    auto *dirRow = new QFormLayout;
    dirRow->addRow(u"Gewähltes Datenbankverzeichnis:"_s, m_dbDir);
    m_start = new QPushButton(u"Datenbank überprüfen und &reparieren"_s);
    m_start->setObjectName(u"StartBtn"_s);
    // Stays disabled until setDirectory has a directory.
    m_start->setEnabled(false);
    auto *chooseRow = new QHBoxLayout;
    chooseRow->addWidget(choose);
    chooseRow->addStretch();
    databaseLayout->addLayout(chooseRow);
    databaseLayout->addLayout(dirRow);
    auto *startRow = new QHBoxLayout;
    startRow->addWidget(m_start);
    startRow->addStretch();
    databaseLayout->addLayout(startRow);
    top->addWidget(database);

    auto *status = new QGroupBox(u" Status: "_s);
    auto *statusLayout = new QFormLayout(status);
    m_tableLoc = new QLineEdit;
    m_tableLoc->setObjectName(u"TableLocEdit"_s);
    m_tableLoc->setReadOnly(true);
    statusLayout->addRow(u"Aktuelle Datei:"_s, m_tableLoc);
    // bar() indexes this array by the phase's integer value, so the phase order decides which of
    // these bars moves.
    m_bars[0] = newBar(u"PBHeader"_s);
    m_bars[1] = newBar(u"PBIndexes"_s);
    m_bars[2] = newBar(u"PBData"_s);
    m_bars[3] = newBar(u"PBRebuild"_s);
    statusLayout->addRow(u"Kopfteil:"_s, m_bars[0]);
    statusLayout->addRow(u"Indizes:"_s, m_bars[1]);
    statusLayout->addRow(u"Daten:"_s, m_bars[2]);
    statusLayout->addRow(u"Reparatur:"_s, m_bars[3]);
    m_message = new QLabel;
    m_message->setObjectName(u"MessageLB"_s);
    // Plain text, so messages are never read as rich text.
    m_message->setTextFormat(Qt::PlainText);
    statusLayout->addRow(u"Info:"_s, m_message);
    m_log = new QPlainTextEdit;
    m_log->setObjectName(u"Protokoll"_s);
    m_log->setReadOnly(true);
    m_log->setMinimumHeight(160);
    statusLayout->addRow(u"Protokoll:"_s, m_log);
    top->addWidget(status, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(u"&Abbrechen"_s);
    m_cancel->setObjectName(u"AbbrechenBtn"_s);
    m_cancel->setEnabled(false);
    auto *exit = new QPushButton(u"&Schliessen"_s);
    exit->setObjectName(u"ExitBtn"_s);
    buttons->addWidget(m_cancel);
    buttons->addWidget(exit);
    top->addLayout(buttons);
    resize(620, 560);

    connect(choose, &QPushButton::clicked, this, &TTUtilDlg::ByDirectBtnClick);
    connect(m_start, &QPushButton::clicked, this, &TTUtilDlg::StartBtnClick);
    // Only asks the job runner to stop, and only while a job is running.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_running)
            jobRunner().requestStop();
    });
    // Goes through close, so closeEvent decides whether the dialog may close.
    connect(exit, &QPushButton::clicked, this, &TTUtilDlg::close);
}

void TTUtilDlg::setDirectory(const QString &directory)
{
    // Kept as an absolute path. The shown text uses native separators and ends in a separator.
    m_directory = QDir(directory).absolutePath();
    QString shown = QDir::toNativeSeparators(m_directory);
    if (!shown.endsWith(QDir::separator()))
        shown += QDir::separator();
    m_dbDir->setText(shown);
    m_start->setEnabled(true);
}

void TTUtilDlg::ByDirectBtnClick()
{
    // Only the folder of the chosen file is used.
    const QString file = QFileDialog::getOpenFileName(this, u"Datenbank auswählen"_s, m_directory,
                                                      u"Kinlore-Dateien (*.kl *.db *.DB)"_s);
    if (!file.isEmpty())
        setDirectory(QFileInfo(file).absolutePath());
}

void TTUtilDlg::StartBtnClick()
{
    // Nothing happens without a directory, or when the job runner refuses a second job.
    if (m_directory.isEmpty() || guiJobRunner().refuseSecondJob())
        return;
    m_start->setEnabled(false);
    m_cancel->setEnabled(true);
    m_log->clear();
    m_running = true;
    {
        // The tee is installed only for the call to run; it restores the previous interface before
        // the buttons are reset.
        TLogTee tee(m_log);
        guiJobRunner().run(u"Datenbank Ueberprüfung und Reparatur"_s, [this] {
            TTableRepair repair(m_directory, this);
            // The job reports failure only for a cancelled repair; every other end counts as
            // success.
            return repair.run() != TRepairEnd::Cancelled;
        });
    }
    m_running = false;
    m_cancel->setEnabled(false);
    m_start->setEnabled(true);
}

void TTUtilDlg::tableStarted(const QString &path)
{
    m_tableLoc->setText(path);
    // A new table resets all four bars.
    for (QProgressBar *b : m_bars)
        b->setValue(0);
}

QProgressBar *TTUtilDlg::bar(TMaintenancePhase phase) const
{
    return m_bars[int(phase)];
}

void TTUtilDlg::phaseProgress(TMaintenancePhase phase, int percent)
{
    bar(phase)->setValue(percent);
}

void TTUtilDlg::message(const QString &text)
{
    m_message->setText(text);
}

void TTUtilDlg::reject()
{
    // Esc while the job runs is handed to mayClose, and the dialog stays open.
    if (m_running) {
        guiJobRunner().mayClose(this);
        return;
    }
    QDialog::reject();
}

void TTUtilDlg::closeEvent(QCloseEvent *event)
{
    // m_running tells holdClose whether a job is running; when it holds the close, the base
    // handler is skipped.
    if (guiJobRunner().holdClose(this, event, m_running))
        return;
    QDialog::closeEvent(event);
}
