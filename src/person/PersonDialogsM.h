#pragma once
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// An entry offered in an assignment dialog: the person's text and number.
struct TPersonChoice
{
    QString text;
    int id = 0;
};

// The small modal dialogs the person window opens while relations are made.
// Each is a replaceable function, so that a test answers them without a
// window; the defaults show the dialogs.
struct TPersonDialogs
{
    // "Kinder zuordnen": the children chosen (ids), nullopt when cancelled.
    std::function<std::optional<QList<int>>(const QString &question, const QList<TPersonChoice> &children)>
        chooseChildren;
    // "Elternteil zuordnen": the partner chosen, nullopt for "&Nein".
    std::function<std::optional<int>(const QString &question, const QList<TPersonChoice> &partners)> chooseParent;
    // "Weitere Beziehung": the new relation text, nullopt when cancelled.
    std::function<std::optional<QString>(const QString &personText, const QString &relationText)> editLinkText;
};

// The dialogs in use; a test may replace single entries and restore them
// with resetPersonDialogs().
TPersonDialogs &personDialogs();
void resetPersonDialogs();
