/*
 * Lets the user choose an evaluation, a scope and a birth range, computes it on a snapshot of the
 * database read in a job, and shows, switches and prints the result. request() reads the controls.
 * ShowButton1Click computes the evaluation and keeps it in m_evaluation with its request in
 * m_shown. redraw turns both into m_data and the chart. AnzahlBtnClick toggles counts mode and
 * redraws, and PrintBtnClick prints from m_shown and the chart as shown. TStartPersonEdit reports
 * drops through its dropped callback, which sets the start person and enables the scope buttons.
 */
#include "statistics/StatisticViewM.h"
#include "base/UserInterface.h"
#include "controls/DateEntry.h"
#include "reports/Preview2M.h"
#include "shell/Configuration.h"
#include "shell/JobRunnerM.h"
#include "shell/PersonMime.h"
#include "statistics/ChartViewM.h"
#include "statistics/StatisticPrint.h"
#include "store/AhnenDB.h"
#include "store/FamilySnapshot.h"

#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TStartPersonEdit::TStartPersonEdit(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setAcceptDrops(true);
    setPlaceholderText(u"(Bitte Startperson bestimmen)"_s);
}

void TStartPersonEdit::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that carry person data are accepted, so elsewhere the cursor shows no drop.
    if (personDragData(event->mimeData()))
        event->acceptProposedAction();
}

void TStartPersonEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (personDragData(event->mimeData()))
        event->acceptProposedAction();
}

void TStartPersonEdit::dropEvent(QDropEvent *event)
{
    const auto data = personDragData(event->mimeData());
    if (!data)
        return;
    // The current person wins; otherwise the first marked person is used; with neither, id is 0
    // and the drop is ignored.
    const int id = data->currentPerson > 0 ? data->currentPerson
                                           : (data->markedPersons.isEmpty() ? 0 : data->markedPersons.first());
    // Without a dropped callback the drop is not accepted, so the source sees it refused.
    if (id > 0 && dropped) {
        event->acceptProposedAction();
        dropped(id);
    }
}

TStatisticView::TStatisticView(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(u"Statistik"_s);
    statList = new QListWidget;
    statList->addItems(statisticNames());
    statList->setCurrentRow(0);
    GesamteDBChbx = new QRadioButton(u"Gesamte Datenbank"_s);
    VorfahrenChbx = new QRadioButton(u"Vorfahren von ... (inkl. Startperson)"_s);
    NachkommenChbx = new QRadioButton(u"Nachkommen von ... (inkl. Startp.)"_s);
    GesamteDBChbx->setChecked(true);
    selPerson = new TStartPersonEdit;
    selPerson->dropped = [this](int id) { setStartPerson(id); };
    GebNach = new QLineEdit(dateEditText(kGebNachDefault));
    GebVor = new QLineEdit(dateEditText(kGebVorDefault));
    ShowButton1 = new QPushButton(u"&Berechnen"_s);
    AnzahlBtn = new QPushButton(u"&Datenmenge"_s);
    PrintBtn = new QPushButton(u"&Drucken"_s);
    // Enabled by the first "&Berechnen".
    PrintBtn->setEnabled(false);
    stat = new TChartView;
    stat->hide();
    // Default showing runs the preview's exec; tests replace this to avoid the dialog.
    showPreview = [](TPreview2 &preview) { preview.exec(); };

    connect(ShowButton1, &QPushButton::clicked, this, &TStatisticView::ShowButton1Click);
    connect(statList, &QListWidget::itemDoubleClicked, this, &TStatisticView::ShowButton1Click);
    connect(statList, &QListWidget::currentRowChanged, this, &TStatisticView::updateAnzahlBtn);
    connect(AnzahlBtn, &QPushButton::clicked, this, &TStatisticView::AnzahlBtnClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TStatisticView::PrintBtnClick);

    auto *listBox = new QGroupBox(u"Verfügbare Statistiken"_s);
    (new QVBoxLayout(listBox))->addWidget(statList);
    auto *scopeBox = new QGroupBox(u"Berücksichtigte Personen"_s);
    auto *scope = new QVBoxLayout(scopeBox);
    scope->addWidget(GesamteDBChbx);
    scope->addWidget(VorfahrenChbx);
    scope->addWidget(NachkommenChbx);
    scope->addWidget(selPerson);
    auto *dates = new QGridLayout;
    dates->addWidget(new QLabel(u"Geburt nach"_s), 0, 0);
    dates->addWidget(GebNach, 0, 1);
    dates->addWidget(new QLabel(u"Geburt vor"_s), 1, 0);
    dates->addWidget(GebVor, 1, 1);
    scope->addLayout(dates);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ShowButton1);
    buttons->addWidget(AnzahlBtn);
    buttons->addWidget(PrintBtn);
    buttons->addStretch();
    auto *controls = new QVBoxLayout;
    controls->addWidget(listBox);
    controls->addWidget(scopeBox);
    controls->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(stat, 1);
    // Starts with no start person, so only "Gesamte Datenbank" is enabled and checked.
    setStartPerson(0);
    updateAnzahlBtn();
    resize(980, 600);
}

TStatisticView::~TStatisticView() = default;

void TStatisticView::setStartPerson(int id)
{
    m_startId = id;
    // The text is looked up only for a positive id with an open database; otherwise the field
    // shows its placeholder.
    selPerson->setText(id > 0 && TheDatabase ? TheDatabase->getPersonText(id) : QString());
    VorfahrenChbx->setEnabled(id > 0);
    NachkommenChbx->setEnabled(id > 0);
    // The ancestor and descendant buttons were just disabled, so checking the whole database
    // ensures the checked choice stays one that is enabled.
    if (id <= 0)
        GesamteDBChbx->setChecked(true);
}

std::optional<TStatisticRequest> TStatisticView::request() const
{
    TStatisticRequest r;
    // The row is the evaluation number because statList holds statisticNames() in order; with no
    // current row it is −1, which create maps to evaluation 0.
    r.evaluation = statList->currentRow();
    r.scope = VorfahrenChbx->isChecked() ? TStatScope::Ancestors
        : NachkommenChbx->isChecked()   ? TStatScope::Descendants
                                        : TStatScope::All;
    r.startId = m_startId;
    // Both fields are parsed in turn; the first one that fails shows its error, takes the focus
    // and yields nullopt, and the rest is not read.
    for (const auto &[field, target] : {std::pair{GebNach, &r.gebNach}, std::pair{GebVor, &r.gebVor}}) {
        const TResult<GenDate> date = storedDateFromEditText(field->text());
        if (!date) {
            userInterface().errorBox(date.error());
            field->setFocus();
            return std::nullopt;
        }
        *target = *date;
    }
    return r;
}

void TStatisticView::ShowButton1Click()
{
    if (!TheDatabase || !TheConfiguration)
        return;
    const std::optional<TStatisticRequest> r = request();
    if (!r)
        return;
    PrintBtn->setEnabled(true);
    // Dropped before the job, so after a failed or cancelled run neither the counts button nor
    // printing acts on an old evaluation.
    m_evaluation.reset();
    std::unique_ptr<TStatisticType> evaluation;
    QString error;
    // The directory is read here, before the job starts; the job itself works only on the snapshot
    // it reads from that directory.
    const QString directory = TheDatabase->directory();
    const TJobResult ended = guiJobRunner().run(u"Statistik"_s, [&] {
        TFamilySnapshot snapshot;
        std::optional<TProgressGuard> progress;
        const bool read = snapshot.read(directory, r->evaluation == kKinderProFamilie,
                                        [&progress](qint64 reached, qint64 total) {
                                            // The progress guard is created on the first callback,
                                            // once the total is known; its step result is returned
                                            // as the callback's result to read.
                                            if (!progress)
                                                progress.emplace(u"Statistik"_s, total);
                                            return progress->step(reached);
                                        });
        // A failed read ends the job with false; a computing error still returns true and leaves
        // its message in `error`.
        if (!read)
            return false;
        auto computed = computeStatistic(snapshot, *r);
        if (computed)
            evaluation = std::move(*computed);
        else
            error = computed.error();
        return true;
    });
    if (!error.isEmpty())
        userInterface().warningBox(error);
    // Only a job that ended Done with an evaluation replaces the shown result; otherwise the chart
    // keeps its last content.
    if (!ended || *ended != TJobEnd::Done || !evaluation)
        return;
    m_evaluation = std::move(evaluation);
    // Kept so that redraw, the print title and the counts button follow what was computed, not
    // controls edited since.
    m_shown = *r;
    redraw();
    updateAnzahlBtn();
    stat->show();
}

void TStatisticView::redraw()
{
    // The start person's text is looked up again on every redraw from m_shown.startId.
    const QString scopeLine = m_shown.scope == TStatScope::All
        ? QString()
        : statisticScopeLine(m_shown.scope, TheDatabase ? TheDatabase->getPersonText(m_shown.startId) : QString());
    // Reset because showStatistic fills the sink in place, and nothing from the last chart should
    // remain.
    m_data = TChartData();
    showStatistic(*m_evaluation, m_shown, scopeLine, TheConfiguration ? TheConfiguration->allgemein().Titel : QString(),
                  m_data);
    stat->showData(m_data);
}

void TStatisticView::updateAnzahlBtn()
{
    // While counts are shown the button reads "&Statistik" and switches back to averages.
    const bool counts = m_evaluation && m_evaluation->countsMode();
    AnzahlBtn->setText(counts ? u"&Statistik"_s : u"&Datenmenge"_s);
    // Only for the evaluation shown, and only when it has counts.
    AnzahlBtn->setEnabled(m_evaluation && m_evaluation->supportsCounts()
                          && statList->currentRow() == m_shown.evaluation);
}

void TStatisticView::AnzahlBtnClick()
{
    // Rechecked because the method is public and can be called while the button is disabled.
    if (!m_evaluation || !m_evaluation->supportsCounts())
        return;
    // Toggles the mode without recomputing; redraw rebuilds the chart from the buckets the
    // evaluation still holds.
    m_evaluation->setCountsMode(!m_evaluation->countsMode());
    redraw();
    updateAnzahlBtn();
}

void TStatisticView::PrintBtnClick()
{
    if (!m_evaluation || !TheConfiguration)
        return;
    userInterface().logMessage(u"Statistik drucken: "_s + QString::number(m_data.pointCount())
                               + u" Datenpunkte, Balkendiagramm"_s);
    TPreview2 preview(this);
    TPagePrinter &printer = preview.prn();
    // The field's text is the start person as it was shown; empty for the whole database, which
    // has no scope line.
    const QString person = m_shown.scope == TStatScope::All ? QString() : selPerson->text();
    const QStringList title = statisticPrintTitle(m_shown, person);
    setUpStatisticPrinter(printer, TheConfiguration->druckAllgemeinOptions());
    // Rendered about as wide as a window shows it, so the chart's texts keep
    // their proportion on paper.
    const QRect area = statisticChartRect(printer, int(title.size()));
    // Fits the area's shape into 1000 × 1000 pixels, e.g. an area of 800 × 600 gives an image of
    // 1000 × 750.
    const QSize pixels = area.size().scaled(QSize(1000, 1000), Qt::KeepAspectRatio);
    // renderImage briefly resizes the on-screen chart and restores it afterwards.
    composeStatisticPage(printer, title, stat->renderImage(pixels));
    showPreview(preview);
}
