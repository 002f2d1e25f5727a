#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

// How a condition of a TQuery compares a column with its value.
enum class TQueryOp {
    // The column in capitals (full Unicode mapping, "ß" → "SS") matches the
    // pattern in capitals. Only "%" is a wildcard (any run of characters,
    // also none); every other character, "_" included, stands for itself.
    // The pattern is anchored at both ends: "Schm%" is a prefix match.
    UpperMatch,
    // The same with the case of both sides as it is.
    Match,
    // Equal to, at least, at most the value: text columns compare their
    // text code unit by code unit, number columns as numbers.
    Equal,
    AtLeast,
    AtMost,
    // The column in capitals is none of `values` (given in capitals).
    NotInUpper,
};

struct TQueryCondition
{
    QString column;                 // a column of the table, by its name
    TQueryOp op = TQueryOp::Equal;
    QVariant value;                 // text, or a number for a number column
    QStringList values;             // NotInUpper only
};

// A filtered, ordered, forward-only read of one engine table, for searches
// that a cursor on one index cannot answer.
//
// Contract:
// - Column names are checked against the table's own column list; a name
//   the table lacks throws EDBEngineError. Values are only ever bound,
//   never part of the query text, so no search text changes the query.
// - A stored NULL reads and compares as an empty text (or 0).
// - Rows come in the order of the order columns (text under the engine's
//   case-insensitive German collation), then by row id (the table's
//   integer key), at most limit() of them.
// - A pattern condition on a column that leads a case-insensitive index of
//   the file, and whose pattern has literal text before its first "%", is
//   narrowed on that index to the rows beginning with that text (folded);
//   the exact match then filters those. Other conditions read the table.
// - A narrowed query that sorts by other columns than the index's reads
//   the range from the index and reads rows only where the index lacks a
//   condition's or an order column's value and the row could still be
//   among the first limit(): about limit() rows when the index holds the
//   order columns, or when the others hold their lowest value in most rows.
// - The progress callback is called at most every 50 ms while rows are
//   sought, with the row id reached and the highest row id; false stops
//   the query: next() then returns false and cancelled() is true.
// - The query reads; rows written to the table while it runs may or may
//   not be seen. Read to the end, or destroy the query, before writing.
//
// Every engine failure throws EDBEngineError.
class TQuery
{
public:
    using TProgress = std::function<bool(qint64 reached, qint64 total)>;

    // The table `tableName` ("Person.DB") of the database directory
    // `directory`, opened shared.
    TQuery(const QString &directory, const QString &tableName);
    ~TQuery();
    TQuery(const TQuery &) = delete;
    TQuery &operator=(const TQuery &) = delete;

    // Adds a group of conditions of which at least one must hold; every
    // group must hold. Empty groups are ignored.
    void addAnyOf(const QList<TQueryCondition> &anyOf);
    void addCondition(const TQueryCondition &condition) { addAnyOf({condition}); }
    // Sorts by `column` after the order columns given before; a column
    // already given adds nothing.
    void addOrder(const QString &column);
    void setLimit(int rows) { m_limit = rows; }
    int limit() const { return m_limit; }
    // The columns next() reads, in this order (text(i) / integer(i)).
    void setColumns(const QStringList &columns);
    // `intervalMs`: the least time between two calls (tests shorten it).
    void setProgress(TProgress progress, int intervalMs = 50)
    {
        m_progress = std::move(progress);
        m_progressInterval = intervalMs;
    }

    // Runs the query at its first call; then the next row. False at the
    // end and when the progress callback stopped it.
    bool next();
    bool cancelled() const { return m_cancelled; }
    QString text(int column) const;
    qint64 integer(int column) const;
    // The row id (the integer key) of the row.
    qint64 rowId() const;

    // The column whose index narrowed the rows, empty when the query reads
    // the whole table (for tests and benchmarks).
    QString narrowedOn() const { return m_narrowedOn; }

    // The matcher of UpperMatch/Match on texts already in the wanted case.
    static bool wildcardMatch(QStringView pattern, QStringView text);

private:
    void start();   // prepares the statement at the first next()
    bool checkProgress();

    struct TPrivate;
    std::unique_ptr<TPrivate> d;
    int m_limit = -1;
    bool m_cancelled = false;
    QString m_narrowedOn;
    TProgress m_progress;
    int m_progressInterval = 50;
};
