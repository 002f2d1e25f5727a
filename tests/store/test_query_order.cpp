// A narrowed query that sorts by other columns than the narrowing index's
// orders the rows itself (bounds from the index, the rows read by row id,
// the first `limit` kept). It must give the very rows, in the very order,
// of the same query in one statement: checked here on random data with
// umlauts, case variants, equal keys and NULLs, for several orders,
// limits and further conditions.
#include "common/TestSupport.h"
#include "store/engine/Collation.h"
#include "store/engine/Query.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

const QString kTable = u"Leute.DB"_s;

// Ids 1…kRows in random order, names from a small list of case and umlaut
// variants (many equal keys under the collation), dates with repeats,
// "Karte" mostly empty, some NULLs in every text column but Name.
constexpr int kRows = 3000;

const char16_t *const kNames[] = {
    u"Müller", u"MÜLLER", u"müller", u"Muller", u"Mueller", u"Maier", u"Mäier", u"Meier",
    u"Schmidt", u"schmidt", u"SCHMIDT", u"Schmiedt", u"Schmidtke", u"Straße", u"STRASSE", u"Strasser",
    u"Weiß", u"Weiss", u"Özdemir", u"Ostertag", u"M", u"Mü", u"m_r", u"M%r",
};
const char16_t *const kKarten[] = {u"", u"", u"", u"", u"", u"A1", u"a1", u"Ä1", u"B7", u"b7", u"Z", u"ß"};
const char16_t *const kSexes[] = {u"M", u"m", u"W", u"w", u"F", u"", u"?"};

class QueryOrderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        createTable();
        allowNulls();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static void createTable()
    {
        TTable t;
        t.setDatabaseName(s_dir->path());
        t.setTableName(kTable);
        t.fieldDefs() = {{u"Id"_s, TFieldType::Long, 0},    {u"Name"_s, TFieldType::Alpha, 40},
                         {u"Date"_s, TFieldType::Alpha, 10}, {u"Karte"_s, TFieldType::Alpha, 20},
                         {u"Sex"_s, TFieldType::Alpha, 1},   {u"Num"_s, TFieldType::Long, 0},
                         {u"Note"_s, TFieldType::Memo, 10}};
        t.indexDefs() = {{QString(), u"Id"_s, ixPrimary | ixUnique},
                         {u"NameIx"_s, u"Name;Date"_s, ixCaseInsensitive},
                         {u"KarteIx"_s, u"Karte"_s, ixCaseInsensitive}};
        t.createTable();
        t.open();
        QRandomGenerator random(4711);
        std::vector<int> ids(kRows);
        std::iota(ids.begin(), ids.end(), 1);
        std::shuffle(ids.begin(), ids.end(), random);
        const auto pick = [&random](const auto &list) {
            return QString::fromUtf16(list[random.bounded(int(std::size(list)))]);
        };
        TEngineBatch batch;
        for (const int id : ids) {
            t.insert();
            t.setFieldValue(u"Id"_s, id);
            t.setFieldValue(u"Name"_s, pick(kNames));
            const int year = 1800 + random.bounded(30);
            t.setFieldValue(u"Date"_s, random.bounded(10) == 0 ? QString() : u"%1.0%2.00"_s.arg(year).arg(random.bounded(3)));
            t.setFieldValue(u"Karte"_s, pick(kKarten));
            t.setFieldValue(u"Sex"_s, pick(kSexes));
            t.setFieldValue(u"Num"_s, random.bounded(20) - 5);
            t.setFieldValue(u"Note"_s, random.bounded(2) ? u"Auswanderung"_s : u"auswanderung"_s);
            t.post();
        }
        batch.commit();
    }

    // The engine writes no NULLs, but files from elsewhere may hold them:
    // the table's columns lose NOT NULL (a change of the stored schema
    // text only) and some cells become NULL.
    static void allowNulls()
    {
        sqlite3 *db = nullptr;
        const QByteArray path = QDir(s_dir->path()).filePath(kTable).toUtf8();
        ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA writable_schema=ON;"
                               "UPDATE sqlite_schema SET sql = replace(sql, ' NOT NULL', '') WHERE name = 'data';"
                               "PRAGMA writable_schema=OFF;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
        sqlite3_create_collation_v2(
            db, kCollationName, SQLITE_UTF8, nullptr,
            [](void *, int la, const void *a, int lb, const void *b) {
                return compareCollated(static_cast<const char *>(a), la, static_cast<const char *>(b), lb);
            },
            nullptr);
        ASSERT_EQ(sqlite3_exec(db,
                               "UPDATE data SET Karte = NULL WHERE Id % 11 = 0;"
                               "UPDATE data SET Date = NULL WHERE Id % 13 = 0;"
                               "UPDATE data SET Sex = NULL WHERE Id % 17 = 0;"
                               "UPDATE data SET Num = NULL WHERE Id % 19 = 0;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    struct TRun
    {
        QList<qint64> ids;
        QStringList names;
        QString narrowedOn;
    };

    // The query with `pattern` on Name, the further conditions, the order
    // and the limit. `oneStatement`: the pattern as a group of two equal
    // alternatives, which cannot narrow, so the statement sorts the rows.
    static TRun run(const QString &pattern, const QList<TQueryCondition> &more, const QStringList &order, int limit,
                    bool oneStatement)
    {
        TQuery q(s_dir->path(), kTable);
        const TQueryCondition name{u"Name"_s, TQueryOp::UpperMatch, pattern, {}};
        if (oneStatement)
            q.addAnyOf({name, name});
        else
            q.addCondition(name);
        for (const TQueryCondition &c : more)
            q.addCondition(c);
        for (const QString &column : order)
            q.addOrder(column);
        q.setLimit(limit);
        q.setColumns({u"Name"_s});
        TRun out;
        out.narrowedOn = q.narrowedOn();
        while (q.next()) {
            out.ids << q.rowId();
            out.names << q.text(0);
        }
        return out;
    }

    static QTemporaryDir *s_dir;
};

QTemporaryDir *QueryOrderTest::s_dir = nullptr;

TEST_F(QueryOrderTest, OrdersNarrowedRowsAsOneStatementDoes)
{
    const QString patterns[] = {u"m%"_s, u"MÜ%"_s, u"schm%dt%"_s, u"s%"_s, u"m_r%"_s, u"x%"_s};
    const QStringList orders[] = {
        {u"Karte"_s, u"Date"_s},   // Karte from the rows, lowest value from its index
        {u"Date"_s},                // from the narrowing index alone
        {u"Sex"_s, u"Karte"_s},    // Sex has no index: unbounded
        {u"Num"_s, u"Date"_s},     // a number column
        {},                         // row id only
        {u"Name"_s, u"Karte"_s},   // the index gives the order
    };
    const QList<TQueryCondition> further[] = {
        {},
        {{u"Date"_s, TQueryOp::AtLeast, u"1810.00.00"_s, {}}},   // answered by the index
        {{u"Sex"_s, TQueryOp::NotInUpper, {}, {u"M"_s}}},         // needs the rows
        {{u"Note"_s, TQueryOp::Match, u"Ausw%"_s, {}}, {u"Date"_s, TQueryOp::AtMost, u"1820.99.99"_s, {}}},
    };
    const int limits[] = {-1, 0, 1, 7, 100, 5000};
    int compared = 0;
    for (const QString &pattern : patterns)
        for (const QStringList &order : orders)
            for (size_t f = 0; f < std::size(further); ++f)
                for (const int limit : limits) {
                    SCOPED_TRACE(u"%1 by [%2], conditions %3, limit %4"_s.arg(pattern, order.join(u", "_s)).arg(f).arg(limit)
                                     .toStdString());
                    const TRun fast = run(pattern, further[f], order, limit, false);
                    const TRun plain = run(pattern, further[f], order, limit, true);
                    ASSERT_EQ(fast.narrowedOn, u"Name"_s);
                    ASSERT_TRUE(plain.narrowedOn.isEmpty());
                    ASSERT_EQ(fast.ids, plain.ids);
                    ASSERT_EQ(fast.names, plain.names);
                    compared += int(fast.ids.size());
                }
    EXPECT_GT(compared, 50000) << "the cases must find rows";
}

TEST_F(QueryOrderTest, StoppingTheSortedReadGivesNoRows)
{
    TQuery q(s_dir->path(), kTable);
    q.addCondition({u"Name"_s, TQueryOp::UpperMatch, u"%"_s, {}});   // the whole range
    q.addCondition({u"Name"_s, TQueryOp::UpperMatch, u"S%"_s, {}});
    q.addOrder(u"Karte"_s);
    q.setLimit(10);
    int calls = 0;
    q.setProgress([&calls](qint64, qint64) {
        ++calls;
        return false;
    }, 0);
    EXPECT_FALSE(q.next());
    EXPECT_TRUE(q.cancelled());
    EXPECT_EQ(calls, 1);
}

} // namespace
