/*
 * Provides the quiet base implementation of TUserInterface and the process-wide pointer to the
 * current one. Questions return their default answer, line input is always cancelled, texts are
 * dropped, and stepProgress returns false only once the job runner reports a stop request.
 * g_current starts at the static quiet instance and falls back to it on nullptr.
 */
#include "base/UserInterface.h"

#include "base/JobRunner.h"

TUserInterface::~TUserInterface() = default;

TAnswer TUserInterface::ask(const QString &, int, TAnswer defaultAnswer)
{
    return defaultAnswer;
}

void TUserInterface::errorBox(const QString &) {}
void TUserInterface::warningBox(const QString &) {}
void TUserInterface::informationBox(const QString &) {}

std::optional<QString> TUserInterface::askText(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

void TUserInterface::logMessage(const QString &) {}
void TUserInterface::showStatus(const QString &) {}
void TUserInterface::beginProgress(const QString &, qint64) {}

bool TUserInterface::stepProgress(qint64)
{
    return !jobRunner().stopRequested();
}

void TUserInterface::endProgress() {}

namespace {

TUserInterface g_quiet;
TUserInterface *g_current = &g_quiet;

} // namespace

TUserInterface &userInterface()
{
    return *g_current;
}

void setUserInterface(TUserInterface *ui)
{
    g_current = ui ? ui : &g_quiet;
}
