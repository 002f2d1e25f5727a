/*
 * A window that prints one blank card for filling in by hand. Both buttons run compose, which
 * copies the general, person-list and fact-title settings and the printer's paper and orientation
 * into m_report, then runs the report as a job into the printer of a TPreview2 made for that
 * click. Only when the job ends with Done is the preview passed to the showPreview or printPreview
 * hook. While a job runs the three print buttons stay disabled and closeEvent asks the job runner
 * whether to hold the close.
 */
#include "reports/DruckKarteiLeerM.h"
#include "reports/Preview2M.h"
#include "reports/PrinterSetupM.h"
#include "shell/Configuration.h"
#include "shell/JobRunnerM.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TDruckKarteiLeerWindow::TDruckKarteiLeerWindow(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(u"Leeres Karteiblatt drucken"_s);
    setObjectName(u"DruckKarteiLeer"_s);
    // The window deletes itself once closed, so closeEvent has to hold the close while a job still
    // uses m_report and the preview.
    setAttribute(Qt::WA_DeleteOnClose);
    m_vorschauBtn = new QPushButton(u"&Vorschau"_s);
    m_vorschauBtn->setObjectName(u"VorschauBtn"_s);
    m_vorschauBtn->setDefault(true);
    m_druckenBtn = new QPushButton(u"&Drucken"_s);
    m_druckenBtn->setObjectName(u"DruckenBtn"_s);
    m_rButton1 = new QPushButton(u"Drucker&einricht."_s);
    m_rButton1->setObjectName(u"RButton1"_s);
    auto *abbrechen = new QPushButton(u"&Abbrechen"_s);
    abbrechen->setObjectName(u"AbbrechenBtn"_s);

    auto *note = new QLabel(u"Das leere Karteiblatt enthält die Felder, Ehen, Kinder, Beziehungen und "
                            u"Multimediadateien wie das Karteiblatt einer Person, zum Ausfüllen von Hand."_s);
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_vorschauBtn, m_druckenBtn, m_rButton1})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(abbrechen);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(note, 1, Qt::AlignTop);
    layout->addLayout(buttons);

    connect(m_vorschauBtn, &QPushButton::clicked, this, &TDruckKarteiLeerWindow::VorschauBtnClick);
    connect(m_druckenBtn, &QPushButton::clicked, this, &TDruckKarteiLeerWindow::DruckenBtnClick);
    connect(m_rButton1, &QPushButton::clicked, this, [this] { runPrinterSetup(this); });
    connect(abbrechen, &QPushButton::clicked, this, &QWidget::close);
    // Defaults of the public hooks: showing runs the preview modally, printing presses its print
    // button; either can be replaced without touching compose.
    showPreview = [](TPreview2 &preview) { preview.exec(); };
    printPreview = [](TPreview2 &preview) { preview.btnPrintClick(); };
    resize(420, 200);
}

TDruckKarteiLeerWindow::~TDruckKarteiLeerWindow() = default;

bool TDruckKarteiLeerWindow::compose(TPreview2 &preview)
{
    // Nothing starts without a configuration or while another job runs; the caller then neither
    // shows nor prints.
    if (!TheConfiguration || guiJobRunner().refuseSecondJob())
        return false;
    // The settings are read again on each click, so changes made since the last run apply.
    m_report.general = TheConfiguration->druckAllgemeinOptions();
    m_report.options = TheConfiguration->druckListOptions(TDruckListKind::Person);
    m_report.factTitles = TheConfiguration->diversesTitles();
    m_report.paper = printerPaper();
    m_report.orientation = printerOrientation();
    // The flag and the disabled buttons stop a second start and make closeEvent hold the window
    // until the job returns.
    m_running = true;
    for (QPushButton *button : {m_vorschauBtn, m_druckenBtn, m_rButton1})
        button->setEnabled(false);
    const TJobResult result =
        guiJobRunner().run(windowTitle(), [&] { return m_report.runJob(preview.prn(), false) == TJobEnd::Done; });
    m_running = false;
    for (QPushButton *button : {m_vorschauBtn, m_druckenBtn, m_rButton1})
        button->setEnabled(true);
    // True only when the runner returned a result and that result is Done; any other outcome
    // leaves the preview unused.
    return result && *result == TJobEnd::Done;
}

void TDruckKarteiLeerWindow::VorschauBtnClick()
{
    // The preview lives on the stack, so the hook has to finish with it before this method
    // returns.
    TPreview2 preview(this);
    if (compose(preview))
        showPreview(preview);
}

void TDruckKarteiLeerWindow::DruckenBtnClick()
{
    TPreview2 preview(this);
    if (compose(preview))
        printPreview(preview);
}

void TDruckKarteiLeerWindow::closeEvent(QCloseEvent *event)
{
    if (guiJobRunner().holdClose(this, event, m_running))
        return;
    QWidget::closeEvent(event);
}
