#pragma once
#include "store/TableSchema.h"

#include <QVector>

#include <initializer_list>
#include <string_view>
#include <vector>

class TTable;

// Reads the current row of a table into a record: every column of the
// record's table (recordTable<Record>()) that fills a member of Record. The
// reader finds the columns' positions once, in the table it is made for, and
// reads rows of that table or of another cursor over the same file.
//
// A column the file lacks: a memo then reads as no lines and a warning goes
// to the change log ("Warnung: Kommentar-Blob in Person konnte nicht gelesen
// werden."), the rest of the row reads normally; any other missing column
// raises EDBEngineError naming it.
template <class Record>
class TRowReader
{
public:
    explicit TRowReader(const TTable &table);
    void read(const TTable &table, Record &record) const;
    // The positions of the columns read() reads (for TTable::setFetchColumns).
    QVector<int> positions() const;

private:
    struct TSlot
    {
        const TColumnSchema *column;
        int position;   // -1: the file has no such column
    };
    std::vector<TSlot> m_slots;
    int m_columnCount = 0;
};

extern template class TRowReader<TPerson>;
extern template class TRowReader<TPersonDetail>;
extern template class TRowReader<TPartner>;
extern template class TRowReader<TLink>;
extern template class TRowReader<TMedia>;
extern template class TRowReader<TDiverses>;

// Writes into the row being edited or inserted every column a member of
// `record` fills, except AutoInc columns (the engine assigns them) and the
// columns named in `kept`, which keep what the row holds.
template <class Record>
void writeRow(TTable &table, const Record &record, std::initializer_list<std::u16string_view> kept = {});

extern template void writeRow(TTable &, const TPerson &, std::initializer_list<std::u16string_view>);
extern template void writeRow(TTable &, const TPersonDetail &, std::initializer_list<std::u16string_view>);
extern template void writeRow(TTable &, const TPartner &, std::initializer_list<std::u16string_view>);
extern template void writeRow(TTable &, const TLink &, std::initializer_list<std::u16string_view>);
extern template void writeRow(TTable &, const TMedia &, std::initializer_list<std::u16string_view>);
extern template void writeRow(TTable &, const TDiverses &, std::initializer_list<std::u16string_view>);
