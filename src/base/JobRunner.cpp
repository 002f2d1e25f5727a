/*
 * Runs one job at a time on a process-wide runner, which the application may replace with a
 * subclass that overrides the hooks. run() sets the running state, calls the hooks around the work
 * and turns a std::exception into an error shown once. Only after that does it return to idle.
 */
#include "base/JobRunner.h"

#include "base/KinloreError.h"
#include "base/UserInterface.h"

using namespace Qt::StringLiterals;

TJobRunner::~TJobRunner() = default;

TJobResult TJobRunner::run(const QString &caption, const std::function<bool()> &work)
{
    // refuseSecondJob() has already shown the box; the returned error is not shown again.
    if (refuseSecondJob())
        return resultError(busyText());
    m_running = true;
    m_stopRequested = false;
    m_caption = caption;
    jobStarted();
    TJobResult result = TJobEnd::Done;
    try {
        result = work() ? TJobEnd::Done : TJobEnd::Cancelled;
    } catch (const std::exception &e) {
        result = resultError(exceptionText(e));
    }
    jobEnded();
    // The error box still counts as part of the job: a close asked for
    // while it is open waits for it.
    if (!result)
        userInterface().errorBox(result.error());
    m_running = false;
    m_stopRequested = false;
    m_caption.clear();
    jobFinished();
    return result;
}

QString TJobRunner::busyText() const
{
    return u"„%1“ läuft noch. Bitte warten Sie, bis diese Arbeit beendet ist."_s.arg(m_caption);
}

bool TJobRunner::refuseSecondJob()
{
    if (!m_running)
        return false;
    userInterface().errorBox(busyText());
    return true;
}

void TJobRunner::requestStop()
{
    // While idle this does nothing, and run() clears the flag at start and end, so a stop never
    // carries over to another job.
    if (m_running)
        m_stopRequested = true;
}

namespace {

TJobRunner g_plain;
TJobRunner *g_runner = &g_plain;

} // namespace

TJobRunner &jobRunner()
{
    return *g_runner;
}

void setJobRunner(TJobRunner *runner)
{
    Q_ASSERT(!g_runner->isRunning());
    g_runner = runner ? runner : &g_plain;
}
