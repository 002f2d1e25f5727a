// The engine's query facility: pattern matches where only "%" is a
// wildcard, bound values, narrowing on a case-insensitive index, order,
// limit and cancelling.
#include "store/engine/EngineError.h"
#include "store/engine/Query.h"
#include "store/engine/Table.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One fixture row. The text fields are UTF-16 literals so the whole table can be a constant array,
// and SetUp turns each one into a QString with fromUtf16.
struct TRowData
{
    int id;
    const char16_t *name;
    const char16_t *note;
    const char16_t *date;
    const char16_t *sex;
};

// Id, Name (first field of a case-insensitive index), Note (no index),
// Date, Sex.
const TRowData kRows[] = {
    {1, u"Schmidt", u"Auswanderung 1850", u"1820.05.01", u"M"},
    {2, u"SCHMIDTKE", u"auswanderung", u"1850.00.00", u"w"},
    {3, u"Schmiedt", u"", u"1851.01.01", u"F"},
    {4, u"Hanschmidt", u"", u"", u"m"},
    {5, u"MÜLLER", u"", u"1700.01.01", u""},
    {6, u"Muller", u"", u"1750.01.01", u"?"},
    {7, u"O'Brien", u"", u"", u"M"},
    {8, u"a_b", u"", u"", u"M"},
    {9, u"axb", u"", u"", u"M"},
    {10, u"'); DROP TABLE data; --", u"", u"", u"M"},
    {11, u"Weiß", u"", u"", u"W"},
    {12, u"Müller", u"", u"1800.00.00", u"M"},
};

class QueryTest : public ::testing::Test
{
protected:
    // Builds the table file in a fresh temporary directory, inserts every row of kRows and closes
    // the cursor. Each TQuery then opens the file by itself through query().
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        TTable t;
        t.setDatabaseName(m_dir.path());
        t.setTableName(u"Leute.DB"_s);
        t.fieldDefs() = {{u"Id"_s, TFieldType::Long, 0},    {u"Name"_s, TFieldType::Alpha, 40},
                         {u"Note"_s, TFieldType::Memo, 10}, {u"Date"_s, TFieldType::Alpha, 10},
                         {u"Sex"_s, TFieldType::Alpha, 1}};
        // Besides the primary key on Id, Name is the first field of a case-insensitive index, so
        // NarrowsOnTheIndexWithTheSameRows can expect narrowing on Name. Note is in no index, so a
        // condition on Note cannot narrow.
        t.indexDefs() = {{QString(), u"Id"_s, ixPrimary | ixUnique},
                         {u"NameIx"_s, u"Name;Date"_s, ixCaseInsensitive},
                         {u"DateIx"_s, u"Date"_s, ixCaseInsensitive}};
        t.createTable();
        t.open();
        for (const TRowData &r : kRows) {
            t.insert();
            t.setFieldValue(u"Id"_s, r.id);
            t.setFieldValue(u"Name"_s, QString::fromUtf16(r.name));
            t.setFieldValue(u"Note"_s, QString::fromUtf16(r.note));
            t.setFieldValue(u"Date"_s, QString::fromUtf16(r.date));
            t.setFieldValue(u"Sex"_s, QString::fromUtf16(r.sex));
            t.post();
        }
        t.close();
    }

    // A new query for each case, so conditions and orders never carry over from one case to the
    // next. The unique_ptr lets a test destroy the query with reset() before it reads the file
    // again.
    std::unique_ptr<TQuery> query() const { return std::make_unique<TQuery>(m_dir.path(), u"Leute.DB"_s); }

    // Calls next() until it returns false and collects the row ids in the order the query gives
    // them. A query with no match yields an empty list.
    static QList<int> ids(TQuery &q)
    {
        QList<int> out;
        while (q.next())
            out << int(q.rowId());
        return out;
    }

    // SHA-256 of the table file's raw bytes. Equal hashes before and after a query show that the
    // query changed nothing in the file.
    QByteArray tableHash() const
    {
        QFile f(m_dir.filePath(u"Leute.DB"_s));
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    QTemporaryDir m_dir;
};

struct TCase
{
    const char *name;
    QString column;
    TQueryOp op;
    QVariant value;
    QList<int> expected;   // in Id order
};

TEST_F(QueryTest, ConditionsMatchOnlyWhatTheyMean)
{
    // Worked cases: "%SCHMIDT" matches names that end in SCHMIDT once upper-cased, so ids 1 and 4,
    // but not SCHMIDTKE. "mül%" keeps Ü apart from U, giving MÜLLER and Müller but not Muller.
    // AtMost "1700.99.99" returns the empty dates of 4, 7, 8, 9, 10 and 11 plus 1700.01.01 of id
    // 5, so an empty string sorts below every date.
    const TCase cases[] = {
        {"prefix in capitals", u"Name"_s, TQueryOp::UpperMatch, u"SCHM%"_s, {1, 2, 3}},
        {"wildcard inside", u"Name"_s, TQueryOp::UpperMatch, u"schm%dt%"_s, {1, 2, 3}},
        {"umlaut in capitals", u"Name"_s, TQueryOp::UpperMatch, u"mül%"_s, {5, 12}},
        {"sharp s is SS", u"Name"_s, TQueryOp::UpperMatch, u"WEISS%"_s, {11}},
        {"quote is a letter", u"Name"_s, TQueryOp::UpperMatch, u"o'brien%"_s, {7}},
        {"underscore is a letter", u"Name"_s, TQueryOp::UpperMatch, u"a_b%"_s, {8}},
        {"injection is text", u"Name"_s, TQueryOp::UpperMatch, u"'); DROP TABLE data; --%"_s, {10}},
        {"no wildcard is equality", u"Name"_s, TQueryOp::UpperMatch, u"schmidt"_s, {1}},
        {"leading wildcard reads all", u"Name"_s, TQueryOp::UpperMatch, u"%SCHMIDT"_s, {1, 4}},
        {"case kept", u"Note"_s, TQueryOp::Match, u"Auswand%"_s, {1}},
        {"at least", u"Date"_s, TQueryOp::AtLeast, u"1850.00.00"_s, {2, 3}},
        {"at most admits empty", u"Date"_s, TQueryOp::AtMost, u"1700.99.99"_s, {4, 5, 7, 8, 9, 10, 11}},
        {"number equal", u"Id"_s, TQueryOp::Equal, 7, {7}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto q = query();
        // The fourth member is the list of values that NotInUpper uses; it stays empty for the
        // single-value operators here.
        q->addCondition({c.column, c.op, c.value, {}});
        // Orders by Id so each result can be compared to the expected list as it stands.
        q->addOrder(u"Id"_s);
        EXPECT_EQ(ids(*q), c.expected);
    }
}

// Values full of quotes and statement text must match nothing and leave the file's bytes as they
// were. A query without conditions then still returns all 12 rows.
TEST_F(QueryTest, InjectionTextLeavesTheFileUnchanged)
{
    const QByteArray before = tableHash();
    auto q = query();
    q->addCondition({u"Name"_s, TQueryOp::UpperMatch, u"x'); DROP TABLE data; --"_s, {}});
    q->addCondition({u"Date"_s, TQueryOp::AtLeast, u"'; DELETE FROM data; --"_s, {}});
    EXPECT_TRUE(ids(*q).isEmpty());
    // Ends the query before the file is hashed a second time.
    q.reset();
    EXPECT_EQ(tableHash(), before);
    auto all = query();
    EXPECT_EQ(ids(*all).size(), int(std::size(kRows)));
}

// addAnyOf joins its members with OR, and each further condition is joined with AND. Name "SCHM%"
// gives 1, 2 and 3; Note "ausw%" with case kept gives only 2. Excluding Sex "M" after upper-casing
// drops 1 and keeps 2 ("w") and 3 ("F").
TEST_F(QueryTest, GroupsAreAndOfOrsAndSexComparesInCapitals)
{
    auto q = query();
    q->addAnyOf({{u"Name"_s, TQueryOp::UpperMatch, u"SCHM%"_s, {}}, {u"Note"_s, TQueryOp::Match, u"ausw%"_s, {}}});
    q->addCondition({u"Sex"_s, TQueryOp::NotInUpper, {}, {u"M"_s}});
    q->addOrder(u"Id"_s);
    EXPECT_EQ(ids(*q), (QList<int>{2, 3}));
    EXPECT_TRUE(q->narrowedOn().isEmpty()) << "an OR group cannot narrow";

    auto sexless = query();
    // With M, W and F excluded, rows 4 ("m") and 12 ("M") drop out, while 5 (empty) and 6 ("?")
    // remain. An empty sex therefore counts as not in the list.
    sexless->addCondition({u"Sex"_s, TQueryOp::NotInUpper, {}, {u"M"_s, u"W"_s, u"F"_s}});
    sexless->addOrder(u"Id"_s);
    EXPECT_EQ(ids(*sexless), (QList<int>{5, 6}));
}

TEST_F(QueryTest, NarrowsOnTheIndexWithTheSameRows)
{
    auto q = query();
    q->addCondition({u"Name"_s, TQueryOp::UpperMatch, u"mül%"_s, {}});
    EXPECT_EQ(q->narrowedOn(), u"Name"_s);
    EXPECT_EQ(ids(*q), (QList<int>{5, 12}));   // "Muller" folds to the same prefix but is no match

    auto unindexed = query();
    unindexed->addCondition({u"Note"_s, TQueryOp::UpperMatch, u"AUS%"_s, {}});
    EXPECT_TRUE(unindexed->narrowedOn().isEmpty());
}

// Once a Name key exists, the repeated addOrder must not change the result. With Date as the order
// and a limit of 3, the six empty dates come first and are broken by Id (4, 7, 8, 9, 10, 11), so
// the first three are 4, 7 and 8.
TEST_F(QueryTest, OrdersByCollationThenIdAndLimits)
{
    auto q = query();
    q->addCondition({u"Name"_s, TQueryOp::UpperMatch, u"M%"_s, {}});
    q->addOrder(u"Name"_s);
    q->addOrder(u"Name"_s);   // repeated: no second key
    EXPECT_EQ(ids(*q), (QList<int>{6, 5, 12}));   // Muller before Müller/MÜLLER, those by Id

    auto limited = query();
    limited->addOrder(u"Date"_s);
    limited->setLimit(3);
    EXPECT_EQ(ids(*limited), (QList<int>{4, 7, 8}));
}

// Each call throws EDBEngineError before any reading starts: a column name that is not in the
// table, even one with quotes and OR in it, and a text that is not a whole number given for the
// Long column Id.
TEST_F(QueryTest, RefusesUnknownColumnsAndNonNumbers)
{
    auto q = query();
    EXPECT_THROW(q->addCondition({u"Name\" OR 1=1 --"_s, TQueryOp::Equal, u"x"_s, {}}), EDBEngineError);
    EXPECT_THROW(q->addOrder(u"Nope"_s), EDBEngineError);
    EXPECT_THROW(q->addCondition({u"Id"_s, TQueryOp::Equal, u"12a"_s, {}}), EDBEngineError);
}

// Adds the Ids 100 to 60099 in one batch, which is committed before the block ends. The expected
// total of 60099 equals the highest Id, not the 60012 rows.
TEST_F(QueryTest, ProgressCanStopTheQuery)
{
    {
        TTable t;
        t.setDatabaseName(m_dir.path());
        t.setTableName(u"Leute.DB"_s);
        t.open();
        TEngineBatch batch;
        for (int i = 100; i < 60100; ++i) {
            t.insert();
            t.setFieldValue(u"Id"_s, i);
            t.setFieldValue(u"Name"_s, u"Name%1"_s.arg(i));
            t.post();
        }
        batch.commit();
    }
    auto q = query();
    // Both patterns begin with "%", so neither condition narrows. The callback returns false on
    // its first call, which ends next() with no row, sets cancelled() and leaves calls at 1.
    q->addCondition({u"Note"_s, TQueryOp::UpperMatch, u"%NIE%"_s, {}});
    q->addCondition({u"Name"_s, TQueryOp::UpperMatch, u"%X%Y%"_s, {}});
    int calls = 0;
    q->setProgress([&](qint64 reached, qint64 total) {
        ++calls;
        EXPECT_LE(reached, total);
        EXPECT_EQ(total, 60099);
        return false;
    }, 0);
    EXPECT_FALSE(q->next());
    EXPECT_TRUE(q->cancelled());
    EXPECT_EQ(calls, 1);

    // Going on is fine; the same search without a stop finds nothing.
    auto whole = query();
    // No row matches "%X%Y%": no name has a Y after an X. A callback that always returns true lets
    // the read run to its end without cancelling.
    whole->addCondition({u"Name"_s, TQueryOp::UpperMatch, u"%X%Y%"_s, {}});
    whole->setProgress([](qint64, qint64) { return true; }, 0);
    EXPECT_FALSE(whole->next());
    EXPECT_FALSE(whole->cancelled());
}

// "%" matches any run of characters, including none; "_" is an ordinary character; and the pattern
// must cover the whole text ("abc" does not match "abcd"). "a%bc%bc" matches "abcbc" with both "%"
// empty. "ab%ba" cannot match "aba", because prefix and suffix may not share a character.
TEST(QueryMatch, OnlyPercentIsAWildcard)
{
    const struct { const char16_t *pattern; const char16_t *text; bool match; } cases[] = {
        {u"abc", u"abc", true},     {u"abc", u"abcd", false},   {u"a%", u"a", true},
        {u"a%c", u"abc", true},     {u"a%c", u"abcb", false},   {u"%b%", u"abc", true},
        {u"a_c", u"abc", false},    {u"a_c", u"a_c", true},     {u"%%", u"", true},
        {u"a%b%b", u"ab", false},   {u"a%bc%bc", u"abcbc", true}, {u"ab%ba", u"aba", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.pattern).toStdString() + " / " + QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(TQuery::wildcardMatch(QString::fromUtf16(c.pattern), QString::fromUtf16(c.text)), c.match);
    }
}

} // namespace
