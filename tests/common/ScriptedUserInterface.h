#pragma once
#include "base/UserInterface.h"

#include <QList>
#include <QStringList>

// A TUserInterface for tests: records every text it is shown and answers
// questions from a script (first in, first out; the default answer once the
// script is used up). Installs itself for its lifetime.
class TScriptedUserInterface : public TUserInterface
{
public:
    TScriptedUserInterface();
    ~TScriptedUserInterface() override;

    QList<TAnswer> answers;              // answers to the next questions
    QList<std::optional<QString>> texts; // answers to askText
    qint64 cancelAfterSteps = -1;

    QStringList questions;
    QStringList errors;
    QStringList warnings;
    QStringList informations;
    QStringList log;
    QStringList status;
    QStringList progressCaptions;
    qint64 progressSteps = 0;

    TAnswer ask(const QString &text, int buttons, TAnswer defaultAnswer) override;
    void errorBox(const QString &text) override { errors << text; }
    void warningBox(const QString &text) override { warnings << text; }
    void informationBox(const QString &text) override { informations << text; }
    std::optional<QString> askText(const QString &caption, const QString &prompt,
                                   const QString &initial) override;
    void logMessage(const QString &text) override { log << text; }
    void showStatus(const QString &text) override { status << text; }
    void beginProgress(const QString &caption, qint64) override { progressCaptions << caption; }
    bool stepProgress(qint64) override;
    void endProgress() override {}
};
