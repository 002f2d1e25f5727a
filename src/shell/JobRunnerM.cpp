#include "shell/JobRunnerM.h"
#include "shell/ChildWindowM.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

TWaitCursor::TWaitCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

TWaitCursor::~TWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

bool TGuiJobRunner::whenIdle(QObject *context, std::function<void()> request)
{
    if (!isRunning()) {
        request();
        return true;
    }
    m_waiting.append({context, std::move(request)});
    requestStop();
    return false;
}

bool TGuiJobRunner::mayClose(QWidget *window)
{
    if (!isRunning())
        return true;
    // With its frame, when it is a child window of the main window.
    whenIdle(window, [window] { closeChildWindow(window); });
    return false;
}

bool TGuiJobRunner::holdClose(QWidget *window, QCloseEvent *event, bool ownJobRuns)
{
    if (!ownJobRuns || mayClose(window))
        return false;
    event->ignore();
    return true;
}

void TGuiJobRunner::jobStarted()
{
    m_wait.emplace();
}

void TGuiJobRunner::jobEnded()
{
    m_wait.reset();
}

void TGuiJobRunner::jobFinished()
{
    // Posted, not run: the job's callers are still on the stack and may
    // use what the requests free (the database, the job's window).
    const QList<TRequest> waiting = std::exchange(m_waiting, {});
    for (const TRequest &r : waiting)
        if (r.context)
            QTimer::singleShot(0, r.context.data(), r.run);
}

TGuiJobRunner &guiJobRunner()
{
    static TGuiJobRunner runner;
    // Windows run their jobs here, so that closing guards and waiting
    // requests see them; installed as jobRunner() for core code too.
    if (&jobRunner() != &runner && !jobRunner().isRunning())
        setJobRunner(&runner);
    return runner;
}
