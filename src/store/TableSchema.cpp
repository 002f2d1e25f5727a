/*
 * Checks the table definitions at compile time and turns them into engine field and index
 * definitions, finds tables and columns by name regardless of case, and judges whether an opened
 * file's columns match a table. The static_asserts stop the build when an index names an unknown
 * column, a text or memo column has no width, or a table has no index.
 */
#include "store/TableSchema.h"

#include <algorithm>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

constexpr bool hasColumn(const TTableSchema &table, std::u16string_view name)
{
    for (const TColumnSchema &column : table.columns)
        if (column.name == name)
            return true;
    return false;
}

// Every field an index names is a column of its table, spelled as the column
// is: the engine would find it regardless of case, but a rebuild from these
// definitions should not depend on that.
constexpr bool indexesNameColumns(const TTableSchema &table)
{
    for (const TIndexSchema &index : table.indexes) {
        std::u16string_view fields = index.fields;
        while (!fields.empty()) {
            // find gives npos when no ';' follows, and min turns that into the rest of the view,
            // so "Mutter;Geburt" yields "Mutter" and then "Geburt".
            const size_t end = std::min(fields.find(u';'), fields.size());
            if (!hasColumn(table, fields.substr(0, end)))
                return false;
            // Skipping end + 1 also drops the ';'; on the last field end + 1 passes the size, so
            // min empties the view and the loop ends.
            fields.remove_prefix(std::min(end + 1, fields.size()));
        }
    }
    return true;
}

// A text member reads through its column's width; dates and memos have theirs
// fixed by the engine.
constexpr bool widthsAreSet(const TTableSchema &table)
{
    for (const TColumnSchema &column : table.columns)
        if ((column.type == TFieldType::Alpha || column.type == TFieldType::Memo) && column.size <= 0)
            return false;
    return true;
}

constexpr bool checkAll()
{
    for (const TTableSchema *table : kDatabaseTables)
        if (!indexesNameColumns(*table) || !widthsAreSet(*table) || table->indexes.empty())
            return false;
    return true;
}
static_assert(checkAll());
static_assert(columnOf(&TPerson::Nachname).size == 40);

} // namespace

namespace {
// Calls the given const member on each schema row, in row order; both column and index rows go
// through here.
template <class Def, class Row>
QList<Def> definitions(std::span<const Row> rows, Def (Row::*definition)() const)
{
    QList<Def> defs;
    defs.reserve(qsizetype(rows.size()));
    for (const Row &row : rows)
        defs.append((row.*definition)());
    return defs;
}
} // namespace

QList<TFieldDef> TTableSchema::fieldDefs() const
{
    return definitions(columns, &TColumnSchema::fieldDef);
}

QList<TIndexDef> TTableSchema::indexDefs() const
{
    return definitions(indexes, &TIndexSchema::indexDef);
}

const TColumnSchema *TTableSchema::column(QStringView columnName) const
{
    for (const TColumnSchema &c : columns)
        if (columnName.compare(QStringView(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const TTableSchema *tableSchema(QStringView fileName)
{
    for (const TTableSchema *table : kDatabaseTables)
        if (fileName.compare(QStringView(table->fileName), Qt::CaseInsensitive) == 0)
            return table;
    return nullptr;
}

QString tableMismatch(const TTableSchema &schema, const QList<TFieldDef> &fields)
{
    for (const TColumnSchema &column : schema.columns) {
        const QString name = column.fieldName();
        const auto found = std::find_if(fields.begin(), fields.end(), [&name](const TFieldDef &f) {
            return f.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        QString why;
        // A missing memo column is no mismatch, because its reader logs a warning and goes on; the
        // type is compared only for a column that was found.
        if (found == fields.end() && column.type != TFieldType::Memo)
            why = u"ihr fehlt die Spalte \"%1\""_s.arg(name);
        else if (found != fields.end() && found->type != column.type)
            why = u"ihre Spalte \"%1\" hat den Typ %2 statt %3"_s.arg(name, fieldTypeName(found->type),
                                                                   fieldTypeName(column.type));
        // Only the first offending column, in schema order, is reported.
        if (!why.isEmpty())
            return u"Die Datei %1 ist keine Tabelle %1 dieser Datenbank: %2."_s.arg(schema.name(), why);
    }
    return {};
}

QStringList memoTextLines(QString text)
{
    // An empty memo is no lines, where split would give one empty line.
    if (text.isEmpty())
        return {};
    // Normalising "\r\n" first keeps a '\r' from staying at each line end: "a\r\nb" gives "a" and
    // "b".
    text.replace(u"\r\n"_s, u"\n"_s);
    return text.split(u'\n');
}
