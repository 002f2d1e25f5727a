#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kBlockSize = 32768;
} // namespace

void createTable(TTable &table, const TTableSchema &schema)
{
    table.setTableName(schema.name());
    table.fieldDefs() = schema.fieldDefs();
    table.indexDefs() = schema.indexDefs();
    // The largest block size from the start: a table can then grow to the
    // engine's size limit without being restructured.
    table.createTable(kBlockSize);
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
