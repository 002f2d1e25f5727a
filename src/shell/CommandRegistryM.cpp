#include "shell/CommandRegistryM.h"

#include <QColor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

using namespace Qt::StringLiterals;

TCommandRegistry &TCommandRegistry::instance()
{
    Q_ASSERT(qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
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
    if (!menuId.isEmpty())   // the menu bar holds menus only
        for (const TCommand &c : m_commands)
            if (c.menu == menuId)
                items.append({nullptr, &c});
    // Stable: equal positions keep registration order, menus first.
    std::stable_sort(items.begin(), items.end(),
                     [](const TItem &a, const TItem &b) { return a.position() < b.position(); });
    return items;
}

QList<const TCommand *> TCommandRegistry::toolBarCommands() const
{
    QList<const TCommand *> commands;
    for (const TCommand &c : m_commands)
        if (c.toolBarPosition >= 0)
            commands << &c;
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

QIcon toolGlyph(const QString &label, TToolColour group)
{
    QColor colour;
    switch (group) {
    case TToolColour::Person:
        colour = QColor(0x2c, 0x6a, 0x3a);
        break;
    case TToolColour::Search:
        colour = QColor(0x3b, 0x6e, 0xa5);
        break;
    case TToolColour::Window:
        colour = QColor(0x8a, 0x5a, 0x2b);
        break;
    case TToolColour::Edit:
        colour = QColor(0x6b, 0x6b, 0x6b);
        break;
    }
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(140), 2));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(3, 3, 42, 42), 9, 9);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(label.size() > 2 ? 14 : 20);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, label);
    return QIcon(pixmap);
}
