#pragma once
#include "shell/DeskViewM.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMetaEnum>
#include <QStringList>
#include <QToolBar>

// The main window's commands as text: one line per menu, entry, separator and
// tool-bar button, indented by depth, in the order the user sees them. A
// line carries what the user can tell apart (object name, caption, key and
// its context, tooltip, icon, visible, checkable) plus the state that changes
// with the database (enabled, checked). Entries that are created when a menu
// opens (recent files, the window list) are not there until it opens.
struct TMainWindowDump
{
    QStringList lines;      // the fixed part of each line
    QList<bool> enabled;    // per line; separators count as enabled
    QList<bool> checked;
};

namespace mainwindowdump {

using namespace Qt::StringLiterals;

inline QString quoted(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\\', u"\\\\"_s).replace(u'\t', u"\\t"_s).replace(u'"', u"\\\""_s);
    return u'"' + escaped + u'"';
}

inline QString actionLine(const QWidget &window, const QAction &a)
{
    const char *context = QMetaEnum::fromType<Qt::ShortcutContext>().valueToKey(a.shortcutContext());
    QString line = u"action "_s + a.objectName() + u' ' + quoted(a.text());
    line += u" key="_s + quoted(a.shortcut().toString(QKeySequence::PortableText));
    if (!a.shortcut().isEmpty())
        line += u" context="_s + QString::fromLatin1(context);
    if (a.toolTip() != QAction(a.text()).toolTip())   // set, not derived from the caption
        line += u" tip="_s + quoted(a.toolTip());
    line += a.icon().isNull() ? u""_s : u" icon"_s;
    line += a.isVisible() ? u" visible"_s : u" hidden"_s;
    line += a.isCheckable() ? u" checkable"_s : u""_s;
    // A key works while its menu is closed only if the window holds the action.
    line += window.actions().contains(&a) ? u" window"_s : u""_s;
    return line;
}

inline void addActions(TMainWindowDump &dump, const QWidget &window, const QList<QAction *> &actions, int depth)
{
    const QString indent(depth * 2, u' ');
    for (QAction *a : actions) {
        if (a->isSeparator()) {
            dump.lines << indent + u"separator"_s + (a->isVisible() ? u""_s : u" hidden"_s);
            dump.enabled << true;
            dump.checked << false;
        } else if (QMenu *menu = a->menu()) {
            dump.lines << indent + u"menu "_s + menu->objectName() + u' ' + quoted(a->text()) + u" action="_s
                              + a->objectName() + (a->isVisible() ? u" visible"_s : u" hidden"_s);
            dump.enabled << a->isEnabled();
            dump.checked << false;
            addActions(dump, window, menu->actions(), depth + 1);
        } else {
            dump.lines << indent + actionLine(window, *a);
            dump.enabled << a->isEnabled();
            dump.checked << a->isChecked();
        }
    }
}

inline TMainWindowDump dumpMainWindow(const TDeskView &desk)
{
    TMainWindowDump dump;
    mainwindowdump::addActions(dump, desk, desk.menuBar()->actions(), 0);
    for (const QToolBar *bar : desk.findChildren<QToolBar *>()) {
        dump.lines << u"toolbar "_s + bar->objectName() + u' ' + mainwindowdump::quoted(bar->windowTitle());
        dump.enabled << bar->isEnabled();
        dump.checked << !bar->isHidden();   // shown: a tool bar has no checked state
        mainwindowdump::addActions(dump, desk, bar->actions(), 1);
    }
    return dump;
}

// Two dumps of one window, without and with a database, as one text: each
// line ends in "enabled=<without>/<with>" and, where something can be
// checked or shown, "checked=<without>/<with>".
inline QString mergeMainWindowDumps(const TMainWindowDump &closed, const TMainWindowDump &open)
{
    QString text;
    const qsizetype n = std::min(closed.lines.size(), open.lines.size());
    for (qsizetype i = 0; i < n; ++i) {
        QString line = closed.lines[i];
        if (line != open.lines[i])
            line += u"  |  with database: "_s + open.lines[i].trimmed();
        const QString &fixed = closed.lines[i];
        if (!fixed.trimmed().startsWith(u"separator"_s))
            line += u" enabled="_s + QString::number(closed.enabled[i]) + u'/' + QString::number(open.enabled[i]);
        if (fixed.contains(u" checkable"_s) || fixed.startsWith(u"toolbar "_s))
            line += u" checked="_s + QString::number(closed.checked[i]) + u'/' + QString::number(open.checked[i]);
        text += line + u'\n';
    }
    for (qsizetype i = n; i < closed.lines.size(); ++i)
        text += closed.lines[i] + u"  |  only without database\n"_s;
    for (qsizetype i = n; i < open.lines.size(); ++i)
        text += open.lines[i] + u"  |  only with database\n"_s;
    return text;
}

} // namespace mainwindowdump

using mainwindowdump::dumpMainWindow;
using mainwindowdump::mergeMainWindowDumps;
