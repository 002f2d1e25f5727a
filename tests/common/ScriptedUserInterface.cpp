/*
 * Construction installs this object as the current user interface and destruction removes it. The
 * answering methods record what was asked and pop queued replies.
 */
#include "common/ScriptedUserInterface.h"

TScriptedUserInterface::TScriptedUserInterface()
{
    setUserInterface(this);
}

TScriptedUserInterface::~TScriptedUserInterface()
{
    setUserInterface(nullptr);
}

TAnswer TScriptedUserInterface::ask(const QString &text, int, TAnswer defaultAnswer)
{
    questions << text;
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

std::optional<QString> TScriptedUserInterface::askText(const QString &caption, const QString &prompt,
                                                       const QString &initial)
{
    questions << caption + u": " + prompt;
    return texts.isEmpty() ? std::optional<QString>(initial) : texts.takeFirst();
}

// Returns false once more steps than cancelAfterSteps have run, and never while it is negative.
bool TScriptedUserInterface::stepProgress(qint64)
{
    ++progressSteps;
    return cancelAfterSteps < 0 || progressSteps <= cancelAfterSteps;
}
