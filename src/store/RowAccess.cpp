/*
 * Maps records to table rows through the column schema recordTable<Record>(). A TRowReader
 * resolves, once per table, the field position of each schema column that fills a member of
 * Record. read() then copies those fields into a record, and positions() gives the list of fields
 * to fetch. writeRow goes the other way and sets the row's fields from a record. The explicit
 * instantiations at the end are the only record types these templates serve.
 */
#include "store/RowAccess.h"
#include "store/ChangeLog.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <algorithm>

using namespace Qt::StringLiterals;

template <class Record>
TRowReader<Record>::TRowReader(const TTable &table) : m_columnCount(int(table.fieldDefs().size()))
{
    for (const TColumnSchema &column : recordTable<Record>().columns) {
        // Only the columns that fill a member of Record: a TPerson reads the
        // fifteen columns every list needs, not the whole row.
        if (!recordHasMember<Record>(column))
            continue;
        // A position below 0 marks a column the table lacks; read() decides what that means for
        // each column.
        m_slots.push_back({&column, table.fieldIndex(column.fieldName())});
    }
}

template <class Record>
void TRowReader<Record>::read(const TTable &table, Record &record) const
{
    // A reader belongs to one file: its positions mean nothing in another.
    Q_ASSERT(table.fieldDefs().size() == m_columnCount);
    for (const TSlot &slot : m_slots) {
        if (slot.position >= 0) {
            readColumn(*slot.column, table.fieldValueAt(slot.position), record);
        } else if (slot.column->type == TFieldType::Memo) {
            // The table word is the name up to its first dot, e.g. "Person" for "Person.DB".
            const QString tableWord = recordTable<Record>().name().section(u'.', 0, 0);
            theChangeLog().writeLog(
                u"Warnung: Kommentar-Blob in %1 konnte nicht gelesen werden."_s.arg(tableWord));
            readColumn(*slot.column, QVariant(), record);
        } else {
            table.fieldValue(slot.column->fieldName());   // raises EDBEngineError naming the column
        }
    }
}

template <class Record>
QVector<int> TRowReader<Record>::positions() const
{
    // Only the columns present in the table, in schema order; TPersonIterator narrows its cursor's
    // fetch to these.
    QVector<int> positions;
    for (const TSlot &slot : m_slots)
        if (slot.position >= 0)
            positions.append(slot.position);
    return positions;
}

template <class Record>
void writeRow(TTable &table, const Record &record, std::initializer_list<std::u16string_view> kept)
{
    for (const TColumnSchema &column : recordTable<Record>().columns) {
        // AutoInc columns are never set from the record.
        if (column.type == TFieldType::AutoInc)
            continue;
        // Columns the caller names in `kept` are left as they stand in the row.
        if (std::find(kept.begin(), kept.end(), std::u16string_view(column.name)) != kept.end())
            continue;
        // When columnValue gives no value, the field keeps whatever the row holds.
        if (const std::optional<QVariant> value = columnValue(column, record))
            table.setFieldValue(column.fieldName(), *value);
    }
}

// The member templates are defined only in this file, so these six record types are the only ones
// TRowReader can be used with.
template class TRowReader<TPerson>;
template class TRowReader<TPersonDetail>;
template class TRowReader<TPartner>;
template class TRowReader<TLink>;
template class TRowReader<TMedia>;
template class TRowReader<TDiverses>;

// Likewise, writeRow links only for these six record types.
template void writeRow(TTable &, const TPerson &, std::initializer_list<std::u16string_view>);
template void writeRow(TTable &, const TPersonDetail &, std::initializer_list<std::u16string_view>);
template void writeRow(TTable &, const TPartner &, std::initializer_list<std::u16string_view>);
template void writeRow(TTable &, const TLink &, std::initializer_list<std::u16string_view>);
template void writeRow(TTable &, const TMedia &, std::initializer_list<std::u16string_view>);
template void writeRow(TTable &, const TDiverses &, std::initializer_list<std::u16string_view>);
