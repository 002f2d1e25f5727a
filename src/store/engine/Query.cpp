#include "store/engine/Query.h"
#include "store/engine/Collation.h"
#include "store/engine/Connection.h"
#include "store/engine/EngineError.h"
#include "store/engine/QueryOrder.h"
#include "store/engine/Table.h"
#include "store/engine/TableFiles.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

constexpr char kVisitPointerType[] = "kinlore_query_visit";

QString quoted(const QString &name)
{
    QString q = name;
    q.replace(u'"', u"\"\""_s);
    return u'"' + q + u'"';
}

bool isNumberType(const QString &type)
{
    return type != fieldTypeName(TFieldType::Alpha) && type != fieldTypeName(TFieldType::Memo);
}

QString argText(sqlite3_value *value)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(value)) : QString();
}

// The pattern of a match call and its last answer, kept with the pattern
// argument (a bound value, constant for the statement): the pattern is
// converted once, and a value equal to the one before (neighbours in an
// index often are) gets the same answer without a second match.
struct TMatchMemo
{
    QString pattern;
    std::string lastValue;   // keeps its capacity from row to row
    bool lastAnswer = false;
    bool hasLast = false;
};

// A quick "no" for the common case: an ASCII first character of the value
// that differs in capitals from the pattern's ASCII first character. Any
// other case needs the full match.
bool firstCharacterRules(const unsigned char *value, const QString &pattern)
{
    if (pattern.isEmpty() || pattern.at(0) == u'%' || pattern.at(0).unicode() >= 0x80)
        return false;
    if (!value || !*value || *value >= 0x80)
        return false;
    const unsigned char c = *value;
    const char16_t upper = (c >= 'a' && c <= 'z') ? char16_t(c - 'a' + 'A') : char16_t(c);
    return upper != pattern.at(0).unicode();
}

// kl_umatch(value, pattern): the value in capitals matches the pattern
// (already in capitals). kl_match(value, pattern): case as it is.
template<bool upper>
void matchFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *memo = static_cast<TMatchMemo *>(sqlite3_get_auxdata(ctx, 1));
    const bool fresh = !memo;
    if (fresh) {
        memo = new TMatchMemo;
        memo->pattern = argText(argv[1]);
    }
    const auto *text = sqlite3_value_text(argv[0]);
    const std::string_view value(reinterpret_cast<const char *>(text), text ? size_t(sqlite3_value_bytes(argv[0])) : 0);
    bool answer = false;
    if (memo->hasLast && memo->lastValue == value) {
        answer = memo->lastAnswer;
    } else {
        if (!(upper && firstCharacterRules(text, memo->pattern))) {
            const QString v = QString::fromUtf8(value.data(), qsizetype(value.size()));
            answer = TQuery::wildcardMatch(memo->pattern, upper ? v.toUpper() : v);
        }
        memo->lastValue.assign(value);
        memo->lastAnswer = answer;
        memo->hasLast = true;
    }
    sqlite3_result_int(ctx, answer ? 1 : 0);
    // Last: SQLite may free the memo right here when it does not keep it.
    if (fresh)
        sqlite3_set_auxdata(ctx, 1, memo, [](void *p) { delete static_cast<TMatchMemo *>(p); });
}

// kl_upper(value): the value in capitals, NULL as "".
void upperFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QByteArray utf8 = argText(argv[0]).toUpper().toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// kl_visit(pointer, rowid): notes the row the query reached; always true.
void visitFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (auto *reached = static_cast<qint64 *>(sqlite3_value_pointer(argv[0], kVisitPointerType)))
        *reached = sqlite3_value_int64(argv[1]);
    sqlite3_result_int(ctx, 1);
}

void registerFunctions(sqlite3 *db)
{
    registerRowIdsTable(db);
    // Not SQLITE_DETERMINISTIC for kl_visit: it must run for every row.
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "kl_umatch", 2, flags | SQLITE_DETERMINISTIC, nullptr, matchFunction<true>,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "kl_match", 2, flags | SQLITE_DETERMINISTIC, nullptr, matchFunction<false>,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "kl_upper", 1, flags | SQLITE_DETERMINISTIC, nullptr, upperFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "kl_visit", 2, flags, nullptr, visitFunction, nullptr, nullptr, nullptr);
}

// The text before the first wildcard.
QString literalPrefix(const QString &pattern)
{
    const qsizetype pos = pattern.indexOf(u'%');
    return pos < 0 ? pattern : pattern.left(pos);
}

// The smallest text above every text that begins with `folded` under the
// collation's first level; empty when there is none to give.
QString prefixUpperBound(QString folded)
{
    while (!folded.isEmpty()) {
        const char16_t last = folded.back().unicode();
        folded.chop(1);
        if (last < 0xD7FF) {
            folded += QChar(char16_t(last + 1));
            return folded;
        }
    }
    return QString();
}

int progressHandler(void *data)
{
    return (*static_cast<std::function<bool()> *>(data))() ? 0 : 1;
}

} // namespace

struct TQuery::TPrivate
{
    struct TColumn
    {
        QString name;
        QString type;
    };
    struct TBinding
    {
        bool isText = true;
        QString text;
        qint64 number = 0;
    };

    // One AND term of the WHERE clause with the values its "?" take and
    // the columns it reads.
    struct TTerm
    {
        QString sql;
        QList<TBinding> bindings;
        QStringList columns;
    };

    std::shared_ptr<TConnection> conn;
    std::unique_ptr<TTableLock> lock;
    QString tableName;
    QList<TColumn> columns;
    QList<QStringList> caseInsensitiveIndexes;   // the fields of each such index
    QList<TTerm> where;
    qsizetype narrowedTerm = -1;                 // the term of `where` the narrowing serves
    QStringList orderColumns;                    // names as the table spells them
    QStringList selected{u"rowid"_s};
    TTerm narrowing;                             // "col >= ? AND col < ?"
    QStringList narrowingFields;                 // of the index the narrowing reads
    // The statement whose rows next() returns: the query itself, or the
    // read of `winners`.
    std::unique_ptr<TStatement> statement;
    // A narrowed query whose order the narrowing index does not give: the
    // row ids of the rows to return, in order.
    std::vector<qint64> winners;
    bool done = false;
    const bool *cancelled = nullptr;       // the query's flag, set by checkProgress
    qint64 reached = 0;
    qint64 maxRowId = 0;
    QElapsedTimer clock;
    std::function<bool()> checkProgress;   // false: stop the statement

    const TColumn &column(const QString &name, QString *sql) const
    {
        for (const TColumn &c : columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) {
                *sql = quoted(c.name);
                return c;
            }
        throw EDBEngineError(u"Das Feld %1 gibt es in der Tabelle %2 nicht."_s.arg(name, tableName));
    }

    bool leadsCaseInsensitiveIndex(const QString &name) const
    {
        for (const QStringList &fields : caseInsensitiveIndexes)
            if (!fields.isEmpty() && fields.first().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    TBinding valueFor(const TColumn &c, const QVariant &value) const
    {
        if (!isNumberType(c.type))
            return {true, value.toString(), 0};
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (!ok)
            throw EDBEngineError(u"Der Wert \"%1\" ist keine Zahl für das Feld %2."_s.arg(value.toString(), c.name));
        return {false, QString(), n};
    }

    // The SQL of `cond`; its values are appended to `term.bindings`, its
    // column to `term.columns`.
    QString conditionSql(const TQueryCondition &cond, TTerm &term) const
    {
        QString col;
        const TColumn &c = column(cond.column, &col);
        term.columns << c.name;
        QList<TBinding> &bindings = term.bindings;
        const QString value = u"IFNULL(%1, %2)"_s.arg(col, isNumberType(c.type) ? u"0"_s : u"''"_s);
        switch (cond.op) {
        case TQueryOp::UpperMatch:
            bindings << TBinding{true, cond.value.toString().toUpper(), 0};
            return u"kl_umatch(%1, ?)"_s.arg(value);
        case TQueryOp::Match:
            bindings << TBinding{true, cond.value.toString(), 0};
            return u"kl_match(%1, ?)"_s.arg(value);
        case TQueryOp::Equal:
        case TQueryOp::AtLeast:
        case TQueryOp::AtMost: {
            bindings << valueFor(c, cond.value);
            const QString op = cond.op == TQueryOp::Equal ? u"="_s : cond.op == TQueryOp::AtLeast ? u">="_s : u"<="_s;
            // A bare integer key column stays bare, so that its index serves.
            const QString lhs = isNumberType(c.type) ? col : value + u" COLLATE BINARY"_s;
            return u"%1 %2 ?"_s.arg(lhs, op);
        }
        case TQueryOp::NotInUpper: {
            if (cond.values.isEmpty())
                return u"1"_s;
            QStringList marks;
            for (const QString &v : cond.values) {
                bindings << TBinding{true, v, 0};
                marks << u"?"_s;
            }
            return u"kl_upper(%1) NOT IN (%2)"_s.arg(value, marks.join(u", "_s));
        }
        }
        return u"1"_s;
    }

    QString data() const { return conn->qualified(u"data"_s); }

    // The ORDER BY terms. Unless `byIndex`, no sort column may steer the
    // plan ("+"): walking a sort column's index would visit the whole table
    // in random order instead of one pass and a sort.
    QString orderBy(bool byIndex) const
    {
        QStringList order;
        for (const QString &name : orderColumns) {
            QString col;
            const TColumn &c = column(name, &col);
            const QString term = byIndex ? col : u"+"_s + col;
            order << (isNumberType(c.type) ? term : term + u" COLLATE "_s + QLatin1String(kCollationName));
        }
        order << u"rowid"_s;
        return order.join(u", "_s);
    }

    // Binds the pointer of kl_visit to position 1, then the terms' values
    // in the order of `terms` (the order their SQL appears in).
    void bind(TStatement &statement, const QList<const TTerm *> &terms)
    {
        sqlite3_bind_pointer(statement.handle(), 1, &reached, kVisitPointerType, nullptr);
        bindFrom(statement, 2, terms);
    }

    void bindFrom(TStatement &statement, int pos, const QList<const TTerm *> &terms)
    {
        for (const TTerm *term : terms)
            for (const TBinding &b : term->bindings) {
                if (b.isText)
                    statement.bindText(pos++, b.text);
                else
                    statement.bindInt64(pos++, b.number);
            }
    }

    // One step with the progress handler on; false at the end and once the
    // progress callback asked to stop.
    bool step(TStatement &statement)
    {
        if (*cancelled)
            return false;
        sqlite3 *db = conn->db();
        sqlite3_progress_handler(db, 1000, progressHandler, &checkProgress);
        bool row = false;
        try {
            row = statement.step();
        } catch (const EDBEngineError &) {
            sqlite3_progress_handler(db, 0, nullptr, nullptr);
            if (!*cancelled)
                throw;
        }
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        return row;
    }

    bool inNarrowingIndex(const QString &name) const
    {
        return narrowingFields.contains(name, Qt::CaseInsensitive);
    }

    // The rows of a narrowed query whose order the narrowing index does not
    // give, in the query's order, at most `limit` (all when negative).
    //
    // One statement would read every row of the range by row id, whole,
    // and sort whole rows. Instead:
    // 1. The range is read from the index alone, with the conditions and
    //    order columns whose columns the index holds. Each row gets a key
    //    with the order values the index gave; where it gave none, the
    //    lowest value of the column (from an index led by it) or "lowest".
    //    That key is a lower bound of the row's real key.
    // 2. In the order of those bounds, batches of rows are read by row id
    //    (ascending within a batch) for the other conditions and the real
    //    keys, and the best `limit` real keys are kept; a row whose bound
    //    is not below the worst key kept cannot come before it and is never
    //    read. When the index holds every order column and condition, the
    //    bounds are the keys and step 2 reads nothing.
    std::vector<qint64> narrowedWinners(int limit)
    {
        if (limit == 0)
            return {};
        std::vector<bool> collated;
        std::vector<bool> known;
        QStringList orderSql;
        for (const QString &name : std::as_const(orderColumns)) {
            QString col;
            const TColumn &c = column(name, &col);
            orderSql << col;
            collated.push_back(!isNumberType(c.type));
            known.push_back(inNarrowingIndex(c.name));
        }
        QList<const TTerm *> indexTerms{&where[narrowedTerm]};
        QList<const TTerm *> rowTerms;
        for (qsizetype i = 0; i < where.size(); ++i) {
            if (i == narrowedTerm)
                continue;
            const bool inIndex = std::all_of(where[i].columns.cbegin(), where[i].columns.cend(),
                                             [this](const QString &name) { return inNarrowingIndex(name); });
            (inIndex ? indexTerms : rowTerms) << &where[i];
        }
        indexTerms << &narrowing;

        TOrderKeys keys(collated);
        const size_t width = keys.width();
        {
            QString sql = u"SELECT rowid"_s;
            for (size_t c = 0; c < width; ++c)
                if (known[c])
                    sql += u", "_s + orderSql[c];
            sql += u" FROM %1 WHERE 1"_s.arg(data());
            for (const TTerm *term : std::as_const(indexTerms))
                sql += u" AND "_s + term->sql;
            TStatement range(conn->db(), sql);
            bindFrom(range, 1, indexTerms);
            sqlite3_stmt *h = range.handle();
            while (step(range)) {
                reached = sqlite3_column_int64(h, 0);   // the progress shown while the next row is sought
                const size_t key = keys.add(reached);
                int at = 1;
                for (size_t c = 0; c < width; ++c)
                    if (known[c])
                        keys.read(key, c, h, at++);
            }
        }
        if (*cancelled)
            return {};
        const size_t candidates = keys.size();
        const bool allKnown = rowTerms.isEmpty() && std::all_of(known.cbegin(), known.cend(), [](bool k) { return k; });
        std::vector<size_t> best;
        if (allKnown) {
            best = firstKeys(keys, limit);
        } else {
            setLowestValues(keys, known, orderSql);
            best = readInBoundOrder(keys, candidates, orderSql, rowTerms, limit);
            if (*cancelled)
                return {};
        }
        std::vector<qint64> rows;
        rows.reserve(best.size());
        for (const size_t key : best)
            rows.push_back(keys.rowId(key));
        return rows;
    }

    // For each order column the index did not give: the column's lowest
    // value, read from the start of a case-insensitive index the column
    // leads (the order the query sorts texts by), into every key. Other
    // columns keep "lowest".
    void setLowestValues(TOrderKeys &keys, const std::vector<bool> &known, const QStringList &orderSql)
    {
        const size_t candidates = keys.size();
        for (size_t c = 0; c < keys.width(); ++c) {
            QString col;
            const TColumn &column = this->column(orderColumns[c], &col);
            if (known[c] || isNumberType(column.type) || !leadsCaseInsensitiveIndex(column.name))
                continue;
            TStatement lowest(conn->db(), u"SELECT %1 FROM %2 ORDER BY %1 COLLATE %3 LIMIT 1"_s.arg(
                                              orderSql[c], data(), QLatin1String(kCollationName)));
            if (!lowest.step())
                continue;
            const size_t bound = keys.add(0);
            keys.read(bound, c, lowest.handle(), 0);
            for (size_t key = 0; key < candidates; ++key)
                keys.copy(key, bound, c);
        }
    }

    // Step 2 of narrowedWinners over the keys 0 … candidates - 1 (bounds).
    std::vector<size_t> readInBoundOrder(TOrderKeys &keys, size_t candidates, const QStringList &orderSql,
                                         const QList<const TTerm *> &rowTerms, int limit)
    {
        QString sql = u"SELECT d.rowid"_s;
        for (const QString &col : orderSql)
            sql += u", d."_s + col;
        sql += u" FROM kl_rowids(?) AS r CROSS JOIN %1 AS d ON d.rowid = r.kl_rowid WHERE 1"_s.arg(data());
        for (const TTerm *term : rowTerms)
            sql += u" AND "_s + term->sql;
        TStatement rows(conn->db(), sql);
        bindFrom(rows, 2, rowTerms);
        sqlite3_stmt *h = rows.handle();

        const auto less = [&keys](size_t a, size_t b) { return keys.less(a, b); };
        std::vector<size_t> remaining(candidates);   // keys with bounds only
        std::iota(remaining.begin(), remaining.end(), size_t(0));
        std::vector<size_t> best;   // a heap of real keys, the worst on top
        const size_t full = limit >= 0 ? size_t(limit) : candidates;
        // Batches grow, so that bounds that tell little (every row beyond
        // the lowest value) cost a few passes over the bounds, not one per
        // batch of `full`.
        size_t batchSize = std::max<size_t>(full, 256);
        std::vector<qint64> batch;
        while (!remaining.empty() && !*cancelled) {
            if (best.size() == full) {
                std::erase_if(remaining, [&](size_t key) { return !keys.less(key, best.front()); });
                if (remaining.empty())
                    break;
            }
            const size_t take = std::min(batchSize, remaining.size());
            if (take < remaining.size())
                std::nth_element(remaining.begin(), remaining.begin() + qsizetype(take), remaining.end(), less);
            batch.clear();
            for (size_t i = 0; i < take; ++i)
                batch.push_back(keys.rowId(remaining[i]));
            remaining.erase(remaining.begin(), remaining.begin() + qsizetype(take));
            batchSize *= 2;
            std::sort(batch.begin(), batch.end());
            sqlite3_reset(h);   // keeps the conditions' values bound
            bindRowIds(h, 1, &batch);
            while (step(rows)) {
                const size_t key = keys.add(sqlite3_column_int64(h, 0));
                for (size_t c = 0; c < keys.width(); ++c)
                    keys.read(key, c, h, int(c) + 1);
                if (best.size() < full) {
                    best.push_back(key);
                    std::push_heap(best.begin(), best.end(), less);
                } else if (keys.less(key, best.front())) {
                    std::pop_heap(best.begin(), best.end(), less);
                    best.back() = key;
                    std::push_heap(best.begin(), best.end(), less);
                }
            }
        }
        std::sort(best.begin(), best.end(), less);
        return best;
    }

    // Narrows on the first single pattern condition whose column leads a
    // case-insensitive index and whose pattern begins with literal text.
    void considerNarrowing(const QList<TQueryCondition> &anyOf, QString *narrowedOn)
    {
        if (!narrowing.sql.isEmpty() || anyOf.size() != 1)
            return;
        const TQueryCondition &cond = anyOf.first();
        if (cond.op != TQueryOp::UpperMatch && cond.op != TQueryOp::Match)
            return;
        QString col;
        const TColumn &c = column(cond.column, &col);
        if (isNumberType(c.type) || !leadsCaseInsensitiveIndex(c.name))
            return;
        const QString folded = foldForCollation(literalPrefix(cond.value.toString()));
        const QString upper = prefixUpperBound(folded);
        if (folded.isEmpty() || upper.isEmpty())
            return;
        const QString collated = col + u" COLLATE "_s + QLatin1String(kCollationName);
        narrowing = {u"%1 >= ? AND %1 < ?"_s.arg(collated), {TBinding{true, folded, 0}, TBinding{true, upper, 0}}, {c.name}};
        narrowedTerm = where.size() - 1;
        *narrowedOn = c.name;
        // Of the indexes the column leads, SQLite reads the range on one
        // that holds what the statement reads, so take the widest.
        for (const QStringList &fields : std::as_const(caseInsensitiveIndexes))
            if (fields.first().compare(c.name, Qt::CaseInsensitive) == 0 && fields.size() > narrowingFields.size())
                narrowingFields = fields;
    }
};

TQuery::TQuery(const QString &directory, const QString &tableName) : d(std::make_unique<TPrivate>())
{
    d->checkProgress = [this] { return checkProgress(); };
    d->cancelled = &m_cancelled;
    d->tableName = tableName;
    const QString path = engineTablePath(directory, tableName);
    if (!QFileInfo::exists(path))
        throw EDBEngineError(u"Die Tabelle %1 wurde nicht gefunden."_s.arg(tableName), path);
    d->lock = std::make_unique<TTableLock>(path, false);
    d->conn = TConnection::acquire(path);
    registerFunctions(d->conn->db());
    TStatement columns(d->conn->db(), u"SELECT name, type FROM %1 ORDER BY pos"_s.arg(d->conn->qualified(u"kl_columns"_s)));
    while (columns.step())
        d->columns.append({columns.text(0), columns.text(1)});
    TStatement indexes(d->conn->db(), u"SELECT fields, options FROM %1 ORDER BY pos"_s.arg(d->conn->qualified(u"kl_indexes"_s)));
    while (indexes.step())
        if (indexes.int64(1) & ixCaseInsensitive)
            d->caseInsensitiveIndexes.append(indexes.text(0).split(u';', Qt::SkipEmptyParts));
}

TQuery::~TQuery()
{
    if (!d->conn)
        return;
    sqlite3_progress_handler(d->conn->db(), 0, nullptr, nullptr);
    d->statement.reset();
}

void TQuery::addAnyOf(const QList<TQueryCondition> &anyOf)
{
    Q_ASSERT(!d->statement);
    if (anyOf.isEmpty())
        return;
    TPrivate::TTerm term;
    QStringList alternatives;
    for (const TQueryCondition &cond : anyOf)
        alternatives << d->conditionSql(cond, term);
    term.sql = alternatives.size() == 1 ? alternatives.first() : u"("_s + alternatives.join(u" OR "_s) + u")"_s;
    d->where << term;
    d->considerNarrowing(anyOf, &m_narrowedOn);
}

void TQuery::addOrder(const QString &column)
{
    Q_ASSERT(!d->statement);
    QString col;
    const TPrivate::TColumn &c = d->column(column, &col);
    if (!d->orderColumns.contains(c.name))
        d->orderColumns << c.name;
}

void TQuery::setColumns(const QStringList &columns)
{
    Q_ASSERT(!d->statement);
    d->selected = {u"rowid"_s};
    for (const QString &name : columns) {
        QString col;
        d->column(name, &col);
        d->selected << col;
    }
}

bool TQuery::checkProgress()
{
    if (!m_progress || d->clock.elapsed() < m_progressInterval)
        return true;
    d->clock.start();
    if (m_progress(d->reached, d->maxRowId))
        return true;
    m_cancelled = true;
    return false;
}

bool TQuery::next()
{
    if (d->done)
        return false;
    if (!d->statement)
        start();
    const bool row = d->step(*d->statement);
    if (!row) {
        d->done = true;
        d->statement->reset();
    }
    return row;
}

void TQuery::start()
{
    sqlite3 *db = d->conn->db();
    TStatement maxId(db, u"SELECT IFNULL(MAX(rowid), 0) FROM %1"_s.arg(d->data()));
    maxId.step();
    d->maxRowId = maxId.int64(0);
    d->clock.start();
    // When the first sort column is the one a narrowing index leads, the
    // index gives the order as it is read (with the index's further fields)
    // and LIMIT stops early.
    const bool byIndex = !d->orderColumns.isEmpty() && d->orderColumns.first() == m_narrowedOn;
    const QString limit = m_limit >= 0 ? u" LIMIT %1"_s.arg(m_limit) : QString();
    if (d->narrowedTerm < 0 || byIndex) {
        QString sql = u"SELECT %1 FROM %2 WHERE kl_visit(?, rowid)"_s.arg(d->selected.join(u", "_s), d->data());
        QList<const TPrivate::TTerm *> terms;
        for (const TPrivate::TTerm &term : std::as_const(d->where))
            terms << &term;
        if (d->narrowedTerm >= 0)
            terms << &d->narrowing;
        for (const TPrivate::TTerm *term : std::as_const(terms))
            sql += u" AND "_s + term->sql;
        sql += u" ORDER BY "_s + d->orderBy(byIndex) + limit;
        d->statement = std::make_unique<TStatement>(db, sql);
        d->bind(*d->statement, terms);
        return;
    }
    d->winners = d->narrowedWinners(m_limit);
    QStringList selected;
    for (const QString &col : std::as_const(d->selected))
        selected << u"d."_s + col;
    d->statement = std::make_unique<TStatement>(
        db, u"SELECT %1 FROM kl_rowids(?) AS r CROSS JOIN %2 AS d ON d.rowid = r.kl_rowid"_s.arg(
                selected.join(u", "_s), d->data()));
    bindRowIds(d->statement->handle(), 1, &d->winners);
}

QString TQuery::text(int column) const
{
    return d->statement->text(column + 1);
}

qint64 TQuery::integer(int column) const
{
    return d->statement->int64(column + 1);
}

qint64 TQuery::rowId() const
{
    return d->statement->int64(0);
}

bool TQuery::wildcardMatch(QStringView pattern, QStringView text)
{
    // Only "%" is special. Each literal piece between wildcards is taken at
    // its leftmost place after the previous one; for patterns with a single
    // kind of wildcard that greedy choice never misses a match.
    qsizetype star = pattern.indexOf(u'%');
    if (star < 0)
        return pattern == text;
    if (!text.startsWith(pattern.left(star)))
        return false;
    qsizetype pos = star;
    qsizetype t = star;
    for (;;) {
        const qsizetype nextStar = pattern.indexOf(u'%', pos + 1);
        if (nextStar < 0) {
            const QStringView tail = pattern.mid(pos + 1);
            return text.size() - t >= tail.size() && text.endsWith(tail);
        }
        const QStringView piece = pattern.mid(pos + 1, nextStar - pos - 1);
        const qsizetype found = text.indexOf(piece, t);
        if (found < 0)
            return false;
        t = found + piece.size();
        pos = nextStar;
    }
}
