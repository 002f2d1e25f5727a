/*
 * Checks that the table is open, exclusive and of Paradox type, then closes it, runs the engine's
 * restructure on its file path with one option and value, and opens it again. The three wrappers
 * only turn their typed value into text under a fixed option name, for example level 4 becomes "4"
 * and strict integrity on becomes "TRUE".
 */
#include "tools/restruct.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

using namespace Qt::StringLiterals;

void SetTableOption(TTable &table, const QString &optionName, const QString &value)
{
    // These three texts are the engine's own and stay in English: the
    // enlarging utility and scripts compare them.
    if (!table.active())
        throw EDBEngineError(u"Table must be open to complete restructure operation"_s);
    if (!table.exclusive())
        throw EDBEngineError(u"Table must be opened exclusively to complete restructure operation"_s);
    if (table.tableType() != QLatin1String("PARADOX"))
        throw EDBEngineError(u"Table is not a Paradox table type"_s);

    // The path is read while the table is still open, because close() comes next and the
    // restructure works on the file by path.
    const QString path = table.filePath();
    table.close();
    try {
        TTable::restructure(path, optionName, value);
    } catch (const EDBEngineError &) {
        // Reopening before the rethrow hands the caller an open table even when the restructure
        // failed.
        table.open();
        throw;
    }
    table.open();
}

void SetTableLevel(TTable &table, quint8 level)
{
    SetTableOption(table, u"LEVEL"_s, QString::number(level));
}

void SetTableBlockSize(TTable &table, qint32 size)
{
    SetTableOption(table, u"BLOCK SIZE"_s, QString::number(size));
}

void SetTableStrictIntegrity(TTable &table, bool on)
{
    SetTableOption(table, u"STRICTINTEGRTY"_s, on ? u"TRUE"_s : u"FALSE"_s);
}
