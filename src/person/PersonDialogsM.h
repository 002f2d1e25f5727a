#pragma once
#include "person/KinderZuordnenDlgM.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The small modal dialogs the person window opens while relations are made
// ("Kinder zuordnen", "Elternteil zuordnen", "Weitere Beziehung"). Each is a
// replaceable function, so that a window test answers them without a modal
// loop; the defaults show the dialogs.
struct TPersonDialogs
{
    // The children chosen (ids), nullopt when cancelled.
    std::function<std::optional<QList<int>>(const QString &question, const QList<TPersonEntry> &children)>
        chooseChildren;
    // The partner chosen, nullopt for "&Nein".
    std::function<std::optional<int>(const QString &question, const QList<TPersonEntry> &partners)> chooseParent;
    // The new relation text, nullopt when cancelled.
    std::function<std::optional<QString>(const QString &personText, const QString &relationText)> editLinkText;
};

// The dialogs in use; a test may replace single entries and restore them
// with resetPersonDialogs().
TPersonDialogs &personDialogs();
void resetPersonDialogs();
