/*
 * Turns a list of caption and kind pairs into menu actions, each calling one shared callback with
 * its own kind.
 */
#include "shell/ViewMenuM.h"

#include <QMenu>

using namespace Qt::StringLiterals;

QList<QAction *> addViewEntries(QMenu &menu, const QList<TViewMenuEntry> &entries, const QObject *context,
                                const std::function<void(int kind)> &open)
{
    QList<QAction *> actions;
    for (const TViewMenuEntry &entry : entries) {
        const int kind = entry.kind;
        QAction *action = menu.addAction(QString::fromUtf16(entry.caption));
        action->setObjectName(u"view"_s + QString::number(kind));
        // Capturing kind by value gives each action its own number, and the connection ends when
        // context is destroyed.
        QObject::connect(action, &QAction::triggered, context, [open, kind] { open(kind); });
        actions << action;
    }
    return actions;
}
