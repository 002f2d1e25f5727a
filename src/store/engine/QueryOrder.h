#pragma once
// Engine-private: the pieces TQuery uses to order rows itself instead of
// letting one statement sort whole rows. Nothing outside src/store/engine
// includes this header.
#include <QtGlobal>

#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// kl_rowids(?): a table of the row ids of a std::vector<qint64>, in the
// vector's order, in its column kl_rowid. The vector is bound with
// bindRowIds and must not change or go while the statement runs.
//   SELECT … FROM kl_rowids(?) AS r CROSS JOIN data AS d ON d.rowid = r.kl_rowid
// Registered once per connection; a second call does nothing.
void registerRowIdsTable(sqlite3 *db);
void bindRowIds(sqlite3_stmt *statement, int position, const std::vector<qint64> *rowIds);

// The sort keys of rows (the order columns' values, then the row id),
// compared exactly as SQLite's ORDER BY compares them: NULL before
// numbers before texts before blobs; numbers by value; texts of a
// `collated` column by the engine collation, other texts and blobs byte by
// byte; the row id last, so no two rows are equal.
//
// A key value may also be "lowest": below every value, NULL included. A
// key made of known values and lowest values where a value is not known
// is a lower bound of the row's real key.
class TOrderKeys
{
public:
    explicit TOrderKeys(std::vector<bool> collated) : m_collated(std::move(collated)) {}

    size_t width() const { return m_collated.size(); }
    size_t size() const { return m_rowIds.size(); }
    qint64 rowId(size_t key) const { return m_rowIds[key]; }

    // Appends a key for `rowId` with every value lowest; returns its number.
    size_t add(qint64 rowId);
    // Sets value `column` of key `key` from column `statementColumn` of the
    // statement's current row.
    void read(size_t key, size_t column, sqlite3_stmt *statement, int statementColumn);
    // Copies value `column` of key `from` into key `to`.
    void copy(size_t to, size_t from, size_t column);

    // <0, 0, >0; 0 only for a key with itself or with one of the same row
    // id and values.
    int compare(size_t a, size_t b) const;
    bool less(size_t a, size_t b) const { return compare(a, b) < 0; }

private:
    struct TValue
    {
        int kind = -1;           // -1 lowest, 0 NULL, 1 number, 2 text, 3 blob
        bool isReal = false;
        qint64 integer = 0;
        double real = 0;
        size_t offset = 0;       // text and blob: bytes in m_bytes
        int size = 0;
    };
    int compareValues(const TValue &a, const TValue &b, bool collated) const;

    std::vector<bool> m_collated;
    std::vector<qint64> m_rowIds;
    std::vector<TValue> m_values;   // width() per key
    std::string m_bytes;
};

// The first `limit` (all when negative) keys of `keys` in key order.
std::vector<size_t> firstKeys(const TOrderKeys &keys, int limit);
