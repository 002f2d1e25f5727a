#include "store/engine/Query.h"
#include "store/engine/Collation.h"
#include "store/engine/Connection.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "store/engine/TableFiles.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <sqlite3.h>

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

// A quick "no" for the common case: an ASCII first character of the value
// that differs in capitals from the pattern's ASCII first character. Any
// other case needs the full match.
bool firstCharacterRules(sqlite3_value *value, const QString &pattern)
{
    if (pattern.isEmpty() || pattern.at(0) == u'%' || pattern.at(0).unicode() >= 0x80)
        return false;
    const auto *p = sqlite3_value_text(value);
    if (!p || !*p || *p >= 0x80)
        return false;
    const unsigned char c = *p;
    const char16_t upper = (c >= 'a' && c <= 'z') ? char16_t(c - 'a' + 'A') : char16_t(c);
    return upper != pattern.at(0).unicode();
}

// kl_umatch(value, pattern): the value in capitals matches the pattern
// (already in capitals). kl_match(value, pattern): case as it is.
void upperMatchFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString pattern = argText(argv[1]);
    if (firstCharacterRules(argv[0], pattern)) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    sqlite3_result_int(ctx, TQuery::wildcardMatch(pattern, argText(argv[0]).toUpper()) ? 1 : 0);
}

void matchFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_int(ctx, TQuery::wildcardMatch(argText(argv[1]), argText(argv[0])) ? 1 : 0);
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
    // Not SQLITE_DETERMINISTIC for kl_visit: it must run for every row.
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "kl_umatch", 2, flags | SQLITE_DETERMINISTIC, nullptr, upperMatchFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "kl_match", 2, flags | SQLITE_DETERMINISTIC, nullptr, matchFunction, nullptr,
                               nullptr, nullptr);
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

    std::shared_ptr<TConnection> conn;
    std::unique_ptr<TTableLock> lock;
    QString tableName;
    QList<TColumn> columns;
    QList<QStringList> caseInsensitiveIndexes;   // the fields of each such index
    QStringList where;
    QList<TBinding> bindings;
    QStringList orderColumns;                    // names as the table spells them
    QStringList selected{u"rowid"_s};
    QString narrowing;                           // " AND col >= ? AND col < ?"
    QList<TBinding> narrowingBindings;
    std::unique_ptr<TStatement> statement;
    bool done = false;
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

    QString conditionSql(const TQueryCondition &cond)
    {
        QString col;
        const TColumn &c = column(cond.column, &col);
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

    // Narrows on the first single pattern condition whose column leads a
    // case-insensitive index and whose pattern begins with literal text.
    void considerNarrowing(const QList<TQueryCondition> &anyOf, QString *narrowedOn)
    {
        if (!narrowing.isEmpty() || anyOf.size() != 1)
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
        narrowing = u" AND %1 >= ? AND %1 < ?"_s.arg(collated);
        narrowingBindings = {TBinding{true, folded, 0}, TBinding{true, upper, 0}};
        *narrowedOn = c.name;
    }
};

namespace {

int progressHandler(void *data)
{
    return (*static_cast<std::function<bool()> *>(data))() ? 0 : 1;
}

} // namespace

TQuery::TQuery(const QString &directory, const QString &tableName) : d(std::make_unique<TPrivate>())
{
    d->checkProgress = [this] { return checkProgress(); };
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
    QStringList terms;
    for (const TQueryCondition &cond : anyOf)
        terms << d->conditionSql(cond);
    d->where << (terms.size() == 1 ? terms.first() : u"("_s + terms.join(u" OR "_s) + u")"_s);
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
    sqlite3 *db = d->conn->db();
    if (!d->statement) {
        TStatement maxId(db, u"SELECT IFNULL(MAX(rowid), 0) FROM %1"_s.arg(d->conn->qualified(u"data"_s)));
        maxId.step();
        d->maxRowId = maxId.int64(0);
        // When the first sort column is the one a narrowing index leads,
        // the index gives the order as it is read (with the index's further
        // fields) and LIMIT stops early. Otherwise no sort column may steer
        // the plan ("+"): walking a sort column's index would visit the
        // whole table in random order instead of one pass and a sort.
        const bool byIndex = !d->orderColumns.isEmpty() && d->orderColumns.first() == m_narrowedOn;
        QStringList order;
        for (const QString &name : std::as_const(d->orderColumns)) {
            QString col;
            const TPrivate::TColumn &c = d->column(name, &col);
            const QString term = byIndex ? col : u"+"_s + col;
            order << (isNumberType(c.type) ? term : term + u" COLLATE "_s + QLatin1String(kCollationName));
        }
        order << u"rowid"_s;
        QString sql = u"SELECT %1 FROM %2 WHERE kl_visit(?, rowid)"_s.arg(d->selected.join(u", "_s),
                                                                           d->conn->qualified(u"data"_s));
        for (const QString &term : std::as_const(d->where))
            sql += u" AND "_s + term;
        sql += d->narrowing + u" ORDER BY "_s + order.join(u", "_s);
        if (m_limit >= 0)
            sql += u" LIMIT %1"_s.arg(m_limit);
        d->statement = std::make_unique<TStatement>(db, sql);
        sqlite3_stmt *stmt = d->statement->handle();
        int pos = 1;
        sqlite3_bind_pointer(stmt, pos++, &d->reached, kVisitPointerType, nullptr);
        for (const auto *list : {&d->bindings, &d->narrowingBindings})
            for (const TPrivate::TBinding &b : *list) {
                if (b.isText)
                    d->statement->bindText(pos++, b.text);
                else
                    d->statement->bindInt64(pos++, b.number);
            }
        d->clock.start();
    }
    sqlite3_progress_handler(db, 1000, progressHandler, &d->checkProgress);
    bool row = false;
    try {
        row = d->statement->step();
    } catch (const EDBEngineError &) {
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        if (!m_cancelled)
            throw;
    }
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    if (!row) {
        d->done = true;
        d->statement->reset();
    }
    return row;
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
