#pragma once
#include "base/Result.h"

#include <QString>

#include <functional>

// How a job that did not fail ended.
enum class TJobEnd { Done, Cancelled };
// Done or Cancelled, or the German text of the failure (already shown).
using TJobResult = TResult<TJobEnd>;

// The one place long work runs (imports, exports, selection strategies,
// keyword rebuilds, searches, and later reports, archives and repairs).
//
// It owns the "a job is running" state. While it is set, whoever wants to
// close the database, the main window or the job's window asks the job to
// stop (requestStop) and closes after it ended; nothing frees data under a
// running job. Progress and the stop request reach the job only through
// TUserInterface::stepProgress, which answers false once a stop was asked.
//
// A failure of the system (EDBEngineError, EConfiguration, lack of memory)
// ends the job with one error box carrying exceptionText(); the job then
// reports failure, never success. Undoing what the failed job wrote is the
// job's own business (its engine batch rolls back).
//
// States:
//   idle      isRunning() false; requestStop() does nothing.
//   running   isRunning() true; run() refuses a second job.
//   stopping  running, and stopRequested() true until run() returns.
class TJobRunner
{
public:
    virtual ~TJobRunner();

    // Runs `work` as the job `caption` (e.g. "GEDCOM-Datei Import").
    // `work` returns true when it finished and false when it stopped early
    // because a stop was asked. Jobs do not nest: while one runs, run()
    // shows and returns a failure without calling `work`.
    TJobResult run(const QString &caption, const std::function<bool()> &work);

    bool isRunning() const { return m_running; }
    // True, after an error box naming the running job, while one runs: a
    // window checks this before it changes its buttons for a new job.
    bool refuseSecondJob();
    QString runningCaption() const { return m_caption; }
    bool stopRequested() const { return m_stopRequested; }
    // Asks the running job to end at its next safe point.
    void requestStop();

protected:
    // Around every job, also when it fails: jobStarted before the work,
    // jobEnded right after it (before a failure is shown), jobFinished once
    // the runner is idle again. The window shows the wait cursor from
    // started to ended and lets waiting requests go in finished.
    virtual void jobStarted() {}
    virtual void jobEnded() {}
    virtual void jobFinished() {}

private:
    QString busyText() const;

    bool m_running = false;
    bool m_stopRequested = false;
    QString m_caption;
};

// The process-wide runner: a plain TJobRunner until the application
// installs its own.
TJobRunner &jobRunner();
// Installs `runner` (not owned); nullptr restores the plain one. Never
// while a job runs.
void setJobRunner(TJobRunner *runner);
