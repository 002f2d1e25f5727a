/*
 * Implements TStandardDlg. The Schliessen button passes the widget to closeChildWindow. showIn
 * places it in an MDI subwindow and centres it. runJob and closeEvent share m_jobRunning with
 * guiJobRunner(), so a close request that arrives during a job is handed to the runner's
 * holdClose.
 */
#include "shell/StandardDlgM.h"
#include "shell/ChildWindowM.h"
#include "shell/JobRunnerM.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace Qt::StringLiterals;

TStandardDlg::TStandardDlg(QWidget *parent) : QWidget(parent)
{
    SchliessenBtn = new QPushButton(u"&Schliessen"_s, this);
    SchliessenBtn->setObjectName(u"SchliessenBtn"_s);
    connect(SchliessenBtn, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
}

void TStandardDlg::showIn(QMdiArea *area)
{
    QMdiSubWindow *frame = showChildWindow(area, this);
    frame->adjustSize();
    const QRect free = area->viewport()->rect();
    // Centres the frame in the visible area. For a viewport of 800×600 and a frame of 300×200, it
    // moves to (250, 200). qMax keeps the top left at 0 when the frame is larger than the
    // viewport.
    frame->move(qMax(0, (free.width() - frame->width()) / 2), qMax(0, (free.height() - frame->height()) / 2));
}

TJobResult TStandardDlg::runJob(const QString &caption, const std::function<bool()> &work)
{
    // A refusal happens before the flag is set, so m_jobRunning and jobRunningChanged stay
    // untouched. The error value is the caption of the job already running.
    if (guiJobRunner().refuseSecondJob())
        return tl::make_unexpected(guiJobRunner().runningCaption());
    // The flag is set and the hook called on both sides of run(), so subclasses can disable
    // buttons for exactly the duration of the job.
    m_jobRunning = true;
    jobRunningChanged();
    const TJobResult result = guiJobRunner().run(caption, work);
    m_jobRunning = false;
    jobRunningChanged();
    return result;
}

void TStandardDlg::closeEvent(QCloseEvent *event)
{
    // When holdClose takes the event, the base handler is skipped and the runner decides what
    // happens to the close.
    if (guiJobRunner().holdClose(this, event, m_jobRunning))
        return;
    QWidget::closeEvent(event);
}
