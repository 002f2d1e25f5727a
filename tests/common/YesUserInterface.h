#pragma once
// The user interface of the screenshot tools: every question is answered
// "Yes", errors and warnings go to the log; the rest keeps the defaults.
#include "base/UserInterface.h"

#include <QtGlobal>

class TYesUserInterface : public TUserInterface
{
public:
    TAnswer ask(const QString &, int, TAnswer) override { return TAnswer::Yes; }
    void errorBox(const QString &text) override { qWarning("%s", qPrintable(text)); }
    void warningBox(const QString &text) override { qWarning("%s", qPrintable(text)); }
};
