/*
 * Supports ordered, limited reads in two parts. An eponymous SQLite virtual table, kl_rowids,
 * returns a bound vector of row ids as rows. TOrderKeys keeps the order-column values that
 * statements read for each row, so rows can be ranked in memory. registerRowIdsTable must run on
 * the connection before any statement naming kl_rowids(?) is prepared, and bindRowIds then
 * supplies the vector; the caller owns that vector and must keep it alive while the statement
 * steps. firstKeys returns the indices of the first limit keys in the key order.
 */
#include "store/engine/QueryOrder.h"
#include "store/engine/Collation.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// sqlite3_value_pointer returns NULL unless this same type string was given to
// sqlite3_bind_pointer, so no other bound value can be read as the vector.
constexpr char kRowIdsPointerType[] = "kinlore_query_rowids";

struct TRowIdsCursor
{
    // base must stay the first member: cursorOf casts the sqlite3_vtab_cursor pointer that SQLite
    // hands back to this struct.
    sqlite3_vtab_cursor base{};
    const std::vector<qint64> *ids = nullptr;
    size_t pos = 0;
};

TRowIdsCursor *cursorOf(sqlite3_vtab_cursor *cursor)
{
    return reinterpret_cast<TRowIdsCursor *>(cursor);
}

int rowIdsConnect(sqlite3 *db, void *, int, const char *const *, sqlite3_vtab **vtab, char **)
{
    // The HIDDEN column takes the argument of the table-valued form kl_rowids(?).
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(kl_rowid INTEGER, kl_rowids HIDDEN)");
    if (rc != SQLITE_OK)
        return rc;
    *vtab = new sqlite3_vtab{};
    return SQLITE_OK;
}

int rowIdsBestIndex(sqlite3_vtab *, sqlite3_index_info *info)
{
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto &c = info->aConstraint[i];
        // The equality on the hidden column becomes argv[0] of xFilter; omit tells SQLite not to
        // check it again.
        if (c.iColumn == 1 && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.usable) {
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->estimatedCost = 1;
            return SQLITE_OK;
        }
    }
    // Refusing a plan without the argument leaves the planner only plans that pass the vector.
    return SQLITE_CONSTRAINT;   // only usable with its argument
}

const sqlite3_module kRowIdsModule = [] {
    sqlite3_module m{};
    // Without xCreate the module is eponymous only: it cannot back a CREATE VIRTUAL TABLE and is
    // usable just under its own name.
    m.xConnect = rowIdsConnect;   // no xCreate: eponymous only
    m.xBestIndex = rowIdsBestIndex;
    m.xDisconnect = [](sqlite3_vtab *vtab) {
        delete vtab;
        return SQLITE_OK;
    };
    m.xOpen = [](sqlite3_vtab *, sqlite3_vtab_cursor **cursor) {
        *cursor = &(new TRowIdsCursor)->base;
        return SQLITE_OK;
    };
    m.xClose = [](sqlite3_vtab_cursor *cursor) {
        delete cursorOf(cursor);
        return SQLITE_OK;
    };
    m.xFilter = [](sqlite3_vtab_cursor *cursor, int, const char *, int argc, sqlite3_value **argv) {
        TRowIdsCursor *c = cursorOf(cursor);
        // A NULL or any value not bound by bindRowIds yields a null ids, which xEof reports as an
        // empty table.
        c->ids = argc > 0 ? static_cast<const std::vector<qint64> *>(sqlite3_value_pointer(argv[0], kRowIdsPointerType))
                          : nullptr;
        c->pos = 0;
        return SQLITE_OK;
    };
    m.xNext = [](sqlite3_vtab_cursor *cursor) {
        ++cursorOf(cursor)->pos;
        return SQLITE_OK;
    };
    m.xEof = [](sqlite3_vtab_cursor *cursor) {
        const TRowIdsCursor *c = cursorOf(cursor);
        return int(!c->ids || c->pos >= c->ids->size());
    };
    m.xColumn = [](sqlite3_vtab_cursor *cursor, sqlite3_context *ctx, int column) {
        const TRowIdsCursor *c = cursorOf(cursor);
        if (column == 0)
            sqlite3_result_int64(ctx, (*c->ids)[c->pos]);
        return SQLITE_OK;
    };
    m.xRowid = [](sqlite3_vtab_cursor *cursor, sqlite3_int64 *rowid) {
        *rowid = sqlite3_int64(cursorOf(cursor)->pos);
        return SQLITE_OK;
    };
    return m;
}();

} // namespace

void registerRowIdsTable(sqlite3 *db)
{
    // Registering the module again would replace it under statements of
    // this connection that may be running; so only when it is missing.
    sqlite3_stmt *probe = nullptr;
    // Preparing fails with no such table when the module is missing on this connection; the
    // statement is never stepped.
    const int rc = sqlite3_prepare_v2(db, "SELECT kl_rowid FROM kl_rowids(NULL)", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (rc != SQLITE_OK)
        sqlite3_create_module_v2(db, "kl_rowids", &kRowIdsModule, nullptr, nullptr);
}

void bindRowIds(sqlite3_stmt *statement, int position, const std::vector<qint64> *rowIds)
{
    // A null destructor leaves ownership with the caller. The const_cast only meets the API's
    // void*, since the module only reads the vector.
    sqlite3_bind_pointer(statement, position, const_cast<std::vector<qint64> *>(rowIds), kRowIdsPointerType,
                         nullptr);
}

// ---------------------------------------------------------------- TOrderKeys

size_t TOrderKeys::add(qint64 rowId)
{
    m_rowIds.push_back(rowId);
    // Reserves width() default values for the new key; read or copy fills them.
    m_values.resize(m_values.size() + width());
    return m_rowIds.size() - 1;
}

void TOrderKeys::read(size_t key, size_t column, sqlite3_stmt *statement, int statementColumn)
{
    TValue &v = m_values[key * width() + column];
    // Kinds 0 to 3 follow SQLite's own storage-class order: NULL, number, text, blob.
    v = TValue();
    const int type = sqlite3_column_type(statement, statementColumn);
    switch (type) {
    case SQLITE_NULL:
        v.kind = 0;
        break;
    case SQLITE_INTEGER:
        v.kind = 1;
        v.integer = sqlite3_column_int64(statement, statementColumn);
        break;
    case SQLITE_FLOAT:
        v.kind = 1;
        v.isReal = true;
        v.real = sqlite3_column_double(statement, statementColumn);
        break;
    default: {
        // sqlite3_column_text or sqlite3_column_blob is called before sqlite3_column_bytes, so the
        // size is that of the returned bytes.
        const void *bytes = type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_column_text(statement, statementColumn))
                                                : sqlite3_column_blob(statement, statementColumn);
        v.kind = type == SQLITE_TEXT ? 2 : 3;
        v.offset = m_bytes.size();
        v.size = sqlite3_column_bytes(statement, statementColumn);
        if (v.size > 0)
            m_bytes.append(static_cast<const char *>(bytes), size_t(v.size));
    }
    }
}

void TOrderKeys::copy(size_t to, size_t from, size_t column)
{
    // Copies the offset and size only; both keys then share the same bytes.
    m_values[to * width() + column] = m_values[from * width() + column];
}

int TOrderKeys::compareValues(const TValue &a, const TValue &b, bool collated) const
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    switch (a.kind) {
    case 1:
        // Two integers compare exactly; doubles would lose precision above 2^53.
        if (!a.isReal && !b.isReal)
            return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
        {
            const double x = a.isReal ? a.real : double(a.integer);
            const double y = b.isReal ? b.real : double(b.integer);
            return x < y ? -1 : x > y ? 1 : 0;
        }
    case 2:
    case 3: {
        const char *pa = m_bytes.data() + a.offset;
        const char *pb = m_bytes.data() + b.offset;
        if (a.size == b.size && std::memcmp(pa, pb, size_t(a.size)) == 0)
            return 0;
        if (a.kind == 2 && collated)
            return compareCollated(pa, a.size, pb, b.size);
        const int c = std::memcmp(pa, pb, size_t(std::min(a.size, b.size)));
        // A shared prefix puts the shorter value first: "ab" against "abc" gives -1. Equal sizes
        // with equal bytes already returned 0 above.
        return c != 0 ? c : a.size < b.size ? -1 : 1;
    }
    default:
        return 0;
    }
}

int TOrderKeys::compare(size_t a, size_t b) const
{
    const size_t w = width();
    for (size_t c = 0; c < w; ++c)
        if (const int r = compareValues(m_values[a * w + c], m_values[b * w + c], m_collated[c]))
            return r;
    // The row id breaks ties, so keys of distinct row ids never compare equal.
    return m_rowIds[a] < m_rowIds[b] ? -1 : m_rowIds[a] > m_rowIds[b] ? 1 : 0;
}

std::vector<size_t> firstKeys(const TOrderKeys &keys, int limit)
{
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), size_t(0));
    const auto less = [&keys](size_t a, size_t b) { return keys.less(a, b); };
    // Keys of different rows never compare equal, so the first `limit` of
    // a partial sort are those of the whole order.
    if (limit >= 0 && size_t(limit) < order.size()) {
        // With 1000 keys and limit 20, only the first 20 places are sorted and then kept. A limit
        // of 0 returns none, and a negative limit sorts all keys.
        std::partial_sort(order.begin(), order.begin() + limit, order.end(), less);
        order.resize(size_t(limit));
    } else {
        std::sort(order.begin(), order.end(), less);
    }
    return order;
}
