#pragma once
#include <QString>
#include <QStringList>

// Menu commands that are present and enabled by their rules but whose
// function is not built yet: triggering one shows pendingFunctionText() in
// the status line. The entries are the object names of the main window's
// actions; whoever builds a function removes its entry here and connects
// the action.
const QStringList &pendingFunctions();
bool isPendingFunction(const QString &actionName);
QString pendingFunctionText();   // "Diese Funktion ist noch nicht verfügbar."
