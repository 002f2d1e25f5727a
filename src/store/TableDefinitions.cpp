#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "tools/restruct.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kBlockSize = 32768;
} // namespace

void createTable(TTable &table, const TTableSchema &schema)
{
    table.setTableName(schema.name());
    table.fieldDefs() = schema.fieldDefs();
    table.indexDefs() = schema.indexDefs();
    table.createTable();

    // Raising the block size is a tuning step: if the table cannot be had
    // exclusively just now, it stays usable with the default block size.
    const bool wasExclusive = table.exclusive();
    try {
        table.setExclusive(true);
        table.open();
        SetTableBlockSize(table, kBlockSize);
    } catch (const EDBEngineError &) {
    }
    table.close();
    table.setExclusive(wasExclusive);
}

void createMissingTables(const QString &directory)
{
    for (const TTableSchema *schema : kDatabaseTables) {
        TTable table;
        table.setDatabaseName(directory);
        table.setTableName(schema->name());
        if (!table.exists())
            createTable(table, *schema);
    }
}
