#include "tools/restruct.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

void SetTableOption(TTable &table, const QString &optionName, const QString &value)
{
    // These three texts are the engine's own and stay in English: the
    // enlarging utility and scripts compare them.
    if (!table.active())
        throw EDBEngineError(QStringLiteral("Table must be open to complete restructure operation"));
    if (!table.exclusive())
        throw EDBEngineError(QStringLiteral("Table must be opened exclusively to complete restructure operation"));
    if (table.tableType() != QLatin1String("PARADOX"))
        throw EDBEngineError(QStringLiteral("Table is not a Paradox table type"));

    const QString path = table.filePath();
    table.close();
    try {
        TTable::restructure(path, optionName, value);
    } catch (const EDBEngineError &) {
        table.open();
        throw;
    }
    table.open();
}

void SetTableLevel(TTable &table, quint8 level)
{
    SetTableOption(table, QStringLiteral("LEVEL"), QString::number(level));
}

void SetTableBlockSize(TTable &table, qint32 size)
{
    SetTableOption(table, QStringLiteral("BLOCK SIZE"), QString::number(size));
}

void SetTableStrictIntegrity(TTable &table, bool on)
{
    SetTableOption(table, QStringLiteral("STRICTINTEGRTY"), on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}
