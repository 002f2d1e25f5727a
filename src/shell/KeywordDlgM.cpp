/*
 * Builds the keyword dialog's check boxes from the stored switches and, on OK, stores the chosen
 * switches and rebuilds the keyword index as a job of guiJobRunner(). Events still reach the
 * dialog while run() works, so the cancel button, Escape and the window's close box can arrive
 * during the rebuild; m_running tells reject() and closeEvent() to turn them into a stop request
 * instead of closing. The dialog accepts only when the job ended as Done; otherwise it stays open
 * with the progress bar reset and the controls unlocked.
 */
#include "shell/KeywordDlgM.h"
#include "shell/Configuration.h"
#include "shell/DeskViewM.h"
#include "shell/HelpContext.h"
#include "shell/KeywordOptions.h"
#include "store/AhnenDB.h"
#include "base/UserInterface.h"
#include "shell/JobRunnerM.h"
#include "store/engine/Table.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TKeywordDlg::TKeywordDlg(TConfiguration &config, TAhnenDB &database, bool firstOpening, QWidget *parent)
    : QDialog(parent), m_config(config), m_database(database)
{
    setObjectName(u"KeywordDlg"_s);
    setWindowTitle(u"Schlüsselwort-Erstellung"_s);
    setProperty("helpContext", int(hcKeywordDialog));

    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(
        u"Für die schnelle Personensuche (\"Alle Schlüsselworte\") werden die Schlüsselworte "
                       "automatisch erstellt. Wählen Sie, aus welchen Feldern sie gebildet werden.\n"
                       "Bei Datenbanken mit mehr als 10'000 Personen sollten nur die wichtigeren Felder "
                       "indiziert werden, da die Erstellung sonst lange dauert."_s,
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_database.personTable().cancelRange();
    const TKeywordSwitches on = keywordDialogSwitches(config, m_database.personTable().recordCount());
    const auto &captions = keywordGroupCaptions();
    for (int i = 0; i < 8; ++i) {
        m_boxes[i] = new QCheckBox(captions[i], this);
        // Object names follow the option numbers: box 0 is "Gruppe52", box 7 is "Gruppe59".
        m_boxes[i]->setObjectName(u"Gruppe"_s + QString::number(52 + i));
        m_boxes[i]->setChecked(on[i]);
        layout->addWidget(m_boxes[i]);
    }

    m_note = new QLabel(u"Da die vorhandene Datenbank das erste Mal mit dieser neuen Programmversion \n"
                                       "geöffnet wird, wird jetzt die Schlüsselwort-Erstellung empfohlen. Drücken Sie OK."_s,
                        this);
    m_note->setObjectName(u"FirstOpeningNote"_s);
    m_note->setStyleSheet(u"color: #a00000; font-weight: bold;"_s);
    // Shown only when the caller reports a first opening; runRebuild hides it once the user starts
    // a rebuild.
    m_note->setVisible(firstOpening);
    layout->addWidget(m_note);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"Fortschritt"_s);
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    layout->addWidget(m_progress);

    m_ok = new QPushButton(u"&OK"_s, this);
    m_ok->setObjectName(u"OkBtn"_s);
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(u"&Abbrechen"_s, this);
    cancel->setObjectName(u"AbbrechenBtn"_s);
    connect(m_ok, &QPushButton::clicked, this, &TKeywordDlg::runRebuild);
    connect(cancel, &QPushButton::clicked, this, &TKeywordDlg::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void TKeywordDlg::runRebuild()
{
    // A second OK click delivered while the job is still running would otherwise start a nested
    // rebuild.
    if (m_running)
        return;
    TKeywordSwitches on{};
    for (int i = 0; i < 8; ++i)
        on[i] = m_boxes[i]->isChecked();
    // The switches are stored before the rebuild starts, so they stay as chosen even when the
    // rebuild is stopped.
    storeKeywordSwitches(m_config, on);
    m_note->hide();

    // Locks OK and the boxes so the choice cannot change under a running rebuild.
    m_ok->setEnabled(false);
    for (QCheckBox *box : m_boxes)
        box->setEnabled(false);
    bool complete = false;
    {
        // Scoped to this block so the progress target lives exactly as long as the job run and
        // ends before the controls are unlocked.
        TProgressTarget display(m_progress);
        m_running = true;
        const TJobResult result =
            guiJobRunner().run(u"Schlüsselwort-Erstellung"_s, [this] { return rebuildAllKeywords(m_database); });
        m_running = false;
        // A missing result or any end other than Done, such as a stop request, counts as
        // incomplete.
        complete = result && *result == TJobEnd::Done;
    }
    m_ok->setEnabled(true);
    for (QCheckBox *box : m_boxes)
        box->setEnabled(true);
    // Accepts only after a complete run; after a stop or failure the dialog stays open with an
    // empty bar, so the user can retry or cancel.
    if (complete)
        accept();
    else
        m_progress->setValue(0);
}

void TKeywordDlg::reject()
{
    if (m_running) {
        // While the rebuild runs, "&Abbrechen" and Escape only ask the job to stop; once
        // runRebuild has returned, a second cancel closes the dialog.
        jobRunner().requestStop();
        return;
    }
    QDialog::reject();
}

void TKeywordDlg::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        jobRunner().requestStop();
        // The close is refused while the job runs; the user closes again after it has stopped.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
