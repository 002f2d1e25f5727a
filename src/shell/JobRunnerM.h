#pragma once
#include "base/JobRunner.h"

#include <QList>
#include <QPointer>

class QCloseEvent;
class QWidget;

#include <functional>
#include <optional>

// Shows the hourglass while it lives and restores the cursor on every path
// out of the scope, errors included. The only place the program sets the
// wait cursor; core code never does.
class TWaitCursor
{
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// The window side of the job runner: the wait cursor while a job runs, and
// requests that have to wait for its end (closing the database, the main
// window or the job's own window).
//
// Such a request never runs inside the job: it is queued, the job is asked
// to stop, and the request runs from the event loop once the job and
// everything that called it have returned.
class TGuiJobRunner final : public TJobRunner
{
public:
    // Runs `request` at once when no job runs and returns true. Otherwise
    // asks the running job to stop, queues `request` for after its end and
    // returns false; a request whose `context` is gone by then is dropped.
    bool whenIdle(QObject *context, std::function<void()> request);

    // True when `window` may close now. While a job runs it asks the job to
    // stop, closes `window` once the job ended, and returns false: the
    // caller ignores the close event.
    bool mayClose(QWidget *window);
    // The closeEvent of a window that runs jobs: while its own job runs
    // (`ownJobRuns`), ignores `event`, asks the job to stop and closes the
    // window after it; returns true then, and the handler returns.
    bool holdClose(QWidget *window, QCloseEvent *event, bool ownJobRuns);

protected:
    void jobStarted() override;
    void jobEnded() override;
    void jobFinished() override;

private:
    struct TRequest
    {
        QPointer<QObject> context;
        std::function<void()> run;
    };
    std::optional<TWaitCursor> m_wait;
    QList<TRequest> m_waiting;
};

// The program's runner. Windows start their jobs with guiJobRunner().run(),
// which also installs it as jobRunner() for the core code they call.
TGuiJobRunner &guiJobRunner();
