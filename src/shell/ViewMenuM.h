#pragma once
#include <QList>

#include <functional>

class QAction;
class QMenu;
class QObject;

// One entry of a pop-up menu that opens a view of a person: its caption and
// the view kind it opens.
struct TViewMenuEntry
{
    const char16_t *caption;
    int kind;
};

// Adds the view entries to `menu` in the given order; triggering one calls
// `open` with its kind, as long as `context` lives. Each action is named
// "view" + kind. Returns the actions in the same order.
QList<QAction *> addViewEntries(QMenu &menu, const QList<TViewMenuEntry> &entries, const QObject *context,
                                const std::function<void(int kind)> &open);
