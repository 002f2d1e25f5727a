/*
 * Keeps the main window's menus and commands in two vectors, filled once by the generated
 * registerCommandSets. It looks them up by id with linear scans and hands out each menu's items
 * and the tool bar's commands sorted by position. Ids stay unique across both vectors because each
 * add checks both.
 */
#include "shell/CommandRegistryM.h"

#include <QColor>
#include <QGuiApplication>

#include <algorithm>

using namespace Qt::StringLiterals;

TCommandRegistry &TCommandRegistry::instance()
{
    Q_ASSERT(qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
    // A function-local static: the registry is filled on the first call only, and later calls
    // return the same object.
    static TCommandRegistry registry = [] {
        TCommandRegistry r;
        registerCommandSets(r);
        return r;
    }();
    return registry;
}

bool TCommandRegistry::idTaken(const QString &id) const
{
    return menu(id) || command(id);
}

bool TCommandRegistry::addMenu(TMenuDef menu)
{
    Q_ASSERT(!menu.id.isEmpty());
    // The id is checked against menus and commands alike, so a command cannot reuse a menu's id.
    if (idTaken(menu.id)) {
        qWarning("Menu id %s is taken", qPrintable(menu.id));
        return false;
    }
    m_menus.push_back(std::move(menu));
    return true;
}

bool TCommandRegistry::addCommand(TCommand command)
{
    Q_ASSERT(!command.id.isEmpty());
    Q_ASSERT(!command.menu.isEmpty() || command.toolBarPosition >= 0);   // it must be placed somewhere
    if (idTaken(command.id)) {
        qWarning("Command id %s is taken", qPrintable(command.id));
        return false;
    }
    m_commands.push_back(std::move(command));
    return true;
}

bool TCommandRegistry::remove(const QString &id)
{
    // Menus are searched first. Erasing moves the later elements, so pointers handed out earlier
    // by command(), menu() or itemsOf() may no longer be valid.
    const auto menuIt = std::find_if(m_menus.begin(), m_menus.end(), [&id](const TMenuDef &m) { return m.id == id; });
    if (menuIt != m_menus.end()) {
        m_menus.erase(menuIt);
        return true;
    }
    const auto it = std::find_if(m_commands.begin(), m_commands.end(), [&id](const TCommand &c) { return c.id == id; });
    if (it == m_commands.end())
        return false;
    m_commands.erase(it);
    return true;
}

const TCommand *TCommandRegistry::command(const QString &id) const
{
    for (const TCommand &c : m_commands)
        if (c.id == id)
            return &c;
    return nullptr;
}

const TMenuDef *TCommandRegistry::menu(const QString &id) const
{
    for (const TMenuDef &m : m_menus)
        if (m.id == id)
            return &m;
    return nullptr;
}

QList<TCommandRegistry::TItem> TCommandRegistry::itemsOf(const QString &menuId) const
{
    QList<TItem> items;
    for (const TMenuDef &m : m_menus)
        if (m.parent == menuId)
            items.append({&m, nullptr});
    // Commands whose menu field is empty are tool-bar only, so they never join the menu bar's
    // list.
    if (!menuId.isEmpty())   // the menu bar holds menus only
        for (const TCommand &c : m_commands)
            if (c.menu == menuId)
                items.append({nullptr, &c});
    // Stable: equal positions keep registration order, menus first.
    std::stable_sort(items.begin(), items.end(),
                     [](const TItem &a, const TItem &b) { return a.position() < b.position(); });
    // Example: a submenu at 20 and commands at 10 and 20 come out as command 10, submenu 20,
    // command 20.
    return items;
}

QList<const TCommand *> TCommandRegistry::toolBarCommands() const
{
    QList<const TCommand *> commands;
    for (const TCommand &c : m_commands)
        if (c.toolBarPosition >= 0)
            commands << &c;
    // The stable sort keeps registration order among commands that share a tool-bar position.
    std::stable_sort(commands.begin(), commands.end(), [](const TCommand *a, const TCommand *b) {
        return a->toolBarPosition < b->toolBarPosition;
    });
    return commands;
}

QStringList TCommandRegistry::commandIds() const
{
    QStringList ids;
    for (const TCommand &c : m_commands)
        ids << c.id;
    return ids;
}

QStringList TCommandRegistry::pendingCommands() const
{
    QStringList ids;
    for (const TCommand &c : m_commands)
        if (!c.handler)
            ids << c.id;
    return ids;
}

QString pendingFunctionText()
{
    return u"Diese Funktion ist noch nicht verfügbar."_s;
}

QIcon toolIcon(const QString &name)
{
    // Looks the picture up in the compiled-in resources, so the name "Suchen" becomes
    // ":/icons/tool/Suchen.svg".
    return QIcon(u":/icons/tool/"_s + name + u".svg"_s);
}
