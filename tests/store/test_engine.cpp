#include "common/TestSupport.h"
#include "store/engine/Collation.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A small table with every column type and the kinds of index the family
// tables use.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        TTable t;
        t.setDatabaseName(m_dir.path());
        t.setTableName(QStringLiteral("Test.DB"));
        t.fieldDefs() = {
            {QStringLiteral("Id"), TFieldType::Long, 0},
            {QStringLiteral("Name"), TFieldType::Alpha, 10},
            {QStringLiteral("NameCS"), TFieldType::Alpha, 10},
            {QStringLiteral("Vater"), TFieldType::Long, 0},
            {QStringLiteral("Geburt"), TFieldType::Alpha, 10},
            {QStringLiteral("Zahl"), TFieldType::Short, 0},
            {QStringLiteral("Kommentar"), TFieldType::Memo, 10},
            {QStringLiteral("KarteiNr"), TFieldType::Alpha, 20},
            {QStringLiteral("Ja"), TFieldType::Logical, 0},
        };
        t.indexDefs() = {
            {QString(), QStringLiteral("Id"), ixPrimary | ixUnique},
            {QStringLiteral("Name1"), QStringLiteral("Name"), ixCaseInsensitive},
            {QStringLiteral("NameCS"), QStringLiteral("NameCS"), 0},
            {QStringLiteral("Vater1"), QStringLiteral("Vater;Geburt"), ixCaseInsensitive},
            {QStringLiteral("KarteiNr"), QStringLiteral("KarteiNr"), ixCaseInsensitive},
        };
        t.createTable();
    }

    void open(TTable &t, bool exclusive = false)
    {
        t.setDatabaseName(m_dir.path());
        t.setTableName(QStringLiteral("Test.DB"));
        t.setExclusive(exclusive);
        t.open();
    }

    static void add(TTable &t, int id, const QString &name, int vater = 0,
                    const QString &geburt = QStringLiteral("0000.00.00"), const QString &kartei = QString())
    {
        t.insert();
        t.setFieldValue(QStringLiteral("Id"), id);
        t.setFieldValue(QStringLiteral("Name"), name);
        t.setFieldValue(QStringLiteral("NameCS"), name);
        t.setFieldValue(QStringLiteral("Vater"), vater);
        t.setFieldValue(QStringLiteral("Geburt"), geburt);
        t.setFieldValue(QStringLiteral("KarteiNr"), kartei);
        t.post();
    }

    static QList<int> ids(TTable &t)
    {
        QList<int> out;
        for (t.first(); !t.eof(); t.next())
            out << t.asInteger(QStringLiteral("Id"));
        return out;
    }

    static QStringList names(TTable &t, const QString &field = QStringLiteral("Name"))
    {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.asString(field);
        return out;
    }

    QTemporaryDir m_dir;
};

TEST_F(EngineTest, OrdersByFieldListAndRangesInclusively)
{
    TTable t;
    open(t);
    add(t, 1, QStringLiteral("Vater"));
    add(t, 2, QStringLiteral("Kind c"), 1, QStringLiteral("1890.05.01"));
    add(t, 3, QStringLiteral("Kind a"), 1, QStringLiteral("1885.01.01"));
    add(t, 4, QStringLiteral("Fremd"), 7, QStringLiteral("1880.01.01"));
    add(t, 5, QStringLiteral("Kind b"), 1, QStringLiteral("1887.00.00"));
    add(t, 6, QStringLiteral("Fremd2"), 2, QStringLiteral("1900.01.01"));

    t.setIndexFieldNames(QStringLiteral("vater;geburt"));   // names are case-insensitive
    EXPECT_EQ(t.indexName(), QStringLiteral("Vater1"));
    t.setRange({1}, {1});
    EXPECT_EQ(ids(t), (QList<int>{3, 5, 2}));
    EXPECT_EQ(t.recordCount(), 3);

    // Both ends belong to the range.
    t.setRange({1}, {2});
    EXPECT_EQ(ids(t), (QList<int>{3, 5, 2, 6}));
    t.setRange({1, QStringLiteral("1887.00.00")}, {1, QStringLiteral("1890.05.01")});
    EXPECT_EQ(ids(t), (QList<int>{5, 2}));

    t.cancelRange();
    EXPECT_EQ(ids(t), (QList<int>{1, 3, 5, 2, 6, 4}));
    EXPECT_EQ(t.recordCount(), 6);

    // A field list that no index leads with is an engine error.
    EXPECT_THROW(t.setIndexFieldNames(QStringLiteral("Geburt")), EDBEngineError);
    EXPECT_THROW(t.setIndexFieldNames(QStringLiteral("Vater;Name")), EDBEngineError);
}

TEST_F(EngineTest, PrefixRangeAndFindKey)
{
    TTable t;
    open(t);
    add(t, 1, QStringLiteral("a"), 0, {}, QStringLiteral("123"));
    add(t, 2, QStringLiteral("b"), 0, {}, QStringLiteral("12"));
    add(t, 3, QStringLiteral("c"), 0, {}, QStringLiteral("13"));
    add(t, 4, QStringLiteral("d"), 0, {}, QStringLiteral("1"));
    add(t, 5, QStringLiteral("e"), 0, {}, QStringLiteral("12a"));
    t.setIndexFieldNames(QStringLiteral("karteiNr"));
    t.setPrefixRange({}, QStringLiteral("12"));
    EXPECT_EQ(names(t, QStringLiteral("KarteiNr")),
              (QStringList{QStringLiteral("12"), QStringLiteral("123"), QStringLiteral("12a")}));
    EXPECT_EQ(t.recordCount(), 3);
    t.setPrefixRange({}, QStringLiteral("12A"));   // case-insensitive index
    EXPECT_EQ(names(t, QStringLiteral("KarteiNr")), QStringList{QStringLiteral("12a")});
    t.setPrefixRange({}, QStringLiteral("9"));
    EXPECT_TRUE(t.eof());

    t.cancelRange();
    EXPECT_TRUE(t.findKey({QStringLiteral("13")}));
    EXPECT_EQ(t.asInteger(QStringLiteral("Id")), 3);
    t.next();
    EXPECT_TRUE(t.eof());
    EXPECT_FALSE(t.findKey({QStringLiteral("14")}));
    EXPECT_EQ(t.asInteger(QStringLiteral("Id")), 3);   // a failed find leaves the cursor

    t.setIndexFieldNames(QStringLiteral("Id"));
    t.last();
    EXPECT_EQ(t.asInteger(QStringLiteral("Id")), 5);
    EXPECT_TRUE(t.findKey({2}));
    EXPECT_EQ(t.asString(QStringLiteral("KarteiNr")), QStringLiteral("12"));
}

TEST_F(EngineTest, CaseInsensitiveIndexFoldsCaseAndUmlautsMaintainedIndexDoesNot)
{
    TTable t;
    open(t);
    const QString names[] = {QStringLiteral("Zander"), QStringLiteral("MÜLLER"), QStringLiteral("Muller"),
                             QStringLiteral("Mueller"), QStringLiteral("müller"), QStringLiteral("Müller"),
                             QStringLiteral("Mai")};
    int id = 0;
    for (const QString &n : names)
        add(t, ++id, n);

    t.setIndexFieldNames(QStringLiteral("Name"));
    const QStringList ci = this->names(t);
    // Folded, "mueller" < "muller"; among the "muller"s the one without the
    // umlaut comes first, and the three spellings of one key keep their
    // insertion order.
    EXPECT_EQ(ci, (QStringList{QStringLiteral("Mai"), QStringLiteral("Mueller"), QStringLiteral("Muller"),
                               QStringLiteral("MÜLLER"), QStringLiteral("müller"), QStringLiteral("Müller"),
                               QStringLiteral("Zander")}));
    // One key: a range on any spelling finds all three, and not "Muller".
    t.setRange({QStringLiteral("müller")}, {QStringLiteral("MÜLLER")});
    EXPECT_EQ(ids(t), (QList<int>{2, 5, 6}));
    t.cancelRange();
    EXPECT_TRUE(t.findKey({QStringLiteral("MüLLer")}));
    EXPECT_EQ(t.asInteger(QStringLiteral("Id")), 2);

    t.setIndexFieldNames(QStringLiteral("NameCS"));
    const QStringList cs = this->names(t, QStringLiteral("NameCS"));
    EXPECT_EQ(cs, (QStringList{QStringLiteral("Mai"), QStringLiteral("Mueller"), QStringLiteral("Muller"),
                               QStringLiteral("MÜLLER"), QStringLiteral("Müller"), QStringLiteral("Zander"),
                               QStringLiteral("müller")}));
    t.setRange({QStringLiteral("müller")}, {QStringLiteral("müller")});
    EXPECT_EQ(ids(t), QList<int>{5});
}

TEST(Collation, ComparesTable)
{
    struct Case { const char *name; QString a; QString b; int sign; };
    const Case cases[] = {
        {"case only", QStringLiteral("MÜLLER"), QStringLiteral("müller"), 0},
        {"umlaut after base", QStringLiteral("Muller"), QStringLiteral("Müller"), -1},
        {"sharp s as ss", QStringLiteral("Weiß"), QStringLiteral("Weist"), -1},
        {"sharp s tie", QStringLiteral("WEISS"), QStringLiteral("weiß"), -1},
        {"accent", QStringLiteral("Renée"), QStringLiteral("Renee"), 1},
        {"prefix shorter", QStringLiteral("Mü"), QStringLiteral("Müller"), -1},
        {"empty", QString(), QStringLiteral("a"), -1},
        {"digits", QStringLiteral("12"), QStringLiteral("123"), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int r = compareCollated(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        const int back = compareCollated(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
    EXPECT_EQ(foldForCollation(QStringLiteral("Große Äpfel")), QStringLiteral("grosse apfel"));
}

TEST_F(EngineTest, PostAutoIncMemoAndValueChecks)
{
    TTable t;
    t.setDatabaseName(m_dir.path());
    t.setTableName(QStringLiteral("Auto.DB"));
    t.fieldDefs() = {{QStringLiteral("AutoInc"), TFieldType::AutoInc, 0},
                     {QStringLiteral("Id"), TFieldType::Long, 0},
                     {QStringLiteral("Text"), TFieldType::Memo, 10}};
    t.indexDefs() = {{QString(), QStringLiteral("AutoInc"), ixPrimary | ixUnique},
                     {QStringLiteral("Id"), QStringLiteral("Id"), 0}};
    t.createTable();
    t.open();
    QList<int> autoIncs;
    for (int i = 0; i < 3; ++i) {
        t.insert();
        t.setFieldValue(QStringLiteral("Id"), 10 - i);
        t.post();
        autoIncs << t.asInteger(QStringLiteral("AutoInc"));   // readable right after post
    }
    EXPECT_GT(autoIncs[0], 0);
    EXPECT_LT(autoIncs[0], autoIncs[1]);
    EXPECT_LT(autoIncs[1], autoIncs[2]);

    const QStringList lines{QStringLiteral("Geboren in Zürich, Bürger von Bäretswil."), QString(),
                            QStringLiteral("Grüße an Jörg & „Straße“")};
    t.first();
    t.edit();
    t.setMemoLines(QStringLiteral("Text"), lines);
    t.post();
    t.close();
    t.open();
    EXPECT_EQ(t.memoLines(QStringLiteral("Text")), lines);

    TTable p;
    open(p);
    p.insert();
    p.setFieldValue(QStringLiteral("Name"), QStringLiteral("Hinterberger"));   // Alpha 10
    EXPECT_THROW(p.setFieldValue(QStringLiteral("Zahl"), 40000), EDBEngineError);   // Short
    EXPECT_THROW(p.setFieldValue(QStringLiteral("Zahl"), QStringLiteral("x")), EDBEngineError);
    EXPECT_THROW(p.setFieldValue(QStringLiteral("Vater"), qint64(1) << 33), EDBEngineError);
    EXPECT_THROW(p.setFieldValue(QStringLiteral("Gibtsnicht"), 1), EDBEngineError);
    p.setFieldValue(QStringLiteral("Zahl"), -32768);
    p.setFieldValue(QStringLiteral("Id"), 1);
    p.post();
    EXPECT_EQ(p.asString(QStringLiteral("Name")), QStringLiteral("Hinterberg"));
    EXPECT_EQ(p.asInteger(QStringLiteral("Zahl")), -32768);

    // A second row with the same primary key is refused and changes nothing.
    p.insert();
    p.setFieldValue(QStringLiteral("Id"), 1);
    EXPECT_THROW(p.post(), EDBEngineError);
    p.cancel();
    EXPECT_EQ(p.recordCount(), 1);
}

TEST_F(EngineTest, WalkMayDeleteAndEditAsItGoes)
{
    TTable t;
    open(t);
    for (int i = 1; i <= 100; ++i)
        add(t, i, QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')));
    t.setIndexFieldNames(QStringLiteral("Name"));
    QList<int> seen;
    t.first();
    while (!t.eof()) {
        const int id = t.asInteger(QStringLiteral("Id"));
        seen << id;
        if (id % 2 == 0) {
            t.deleteRecord();   // the next row becomes current
        } else {
            t.edit();
            t.setFieldValue(QStringLiteral("Zahl"), id);
            t.post();
            t.next();
        }
    }
    EXPECT_EQ(seen.size(), 100);
    EXPECT_EQ(QSet<int>(seen.begin(), seen.end()).size(), 100);
    EXPECT_EQ(t.recordCount(), 50);

    // Changing a key field moves the cursor with the row to its new place.
    ASSERT_TRUE(t.findKey({QStringLiteral("N051")}));
    t.edit();
    t.setFieldValue(QStringLiteral("Name"), QStringLiteral("A"));
    t.post();
    EXPECT_EQ(t.asInteger(QStringLiteral("Id")), 51);
    t.next();
    EXPECT_EQ(t.asString(QStringLiteral("Name")), QStringLiteral("N001"));
}

TEST_F(EngineTest, RowsSurviveBatchAndReopen)
{
    {
        TEngineBatch batch;
        EXPECT_TRUE(TEngineBatch::active());
        TTable t;
        open(t);
        for (int i = 1; i <= 12000; ++i)
            add(t, i, QStringLiteral("B"));
    }
    EXPECT_FALSE(TEngineBatch::active());
    TTable t;
    open(t);
    EXPECT_EQ(t.recordCount(), 12000);
    t.emptyTable();
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(t.eof());
}

TEST_F(EngineTest, CreateReplacesAndColumnDescriptorsComeFromTheFile)
{
    {
        TTable t;
        open(t);
        add(t, 1, QStringLiteral("x"));
    }
    TTable again;
    again.setDatabaseName(m_dir.path());
    again.setTableName(QStringLiteral("test.db"));   // another case finds the same file
    again.fieldDefs() = {{QStringLiteral("Id"), TFieldType::Long, 0}, {QStringLiteral("Wort"), TFieldType::Alpha, 5}};
    again.indexDefs() = {{QString(), QStringLiteral("Id"), ixPrimary | ixUnique}};
    again.createTable();
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.db"), QStringLiteral("*.DB")}, QDir::Files),
              QStringList{QStringLiteral("test.db")});

    TTable t;
    t.setDatabaseName(m_dir.path());
    t.setTableName(QStringLiteral("TEST.DB"));
    t.open();
    EXPECT_EQ(t.recordCount(), 0);
    const QList<TFieldDef> cols = t.columnDescriptors();
    ASSERT_EQ(cols.size(), 2);
    EXPECT_EQ(cols[1].name, QStringLiteral("Wort"));
    EXPECT_EQ(cols[1].type, TFieldType::Alpha);
    EXPECT_EQ(cols[1].size, 5);
    EXPECT_EQ(t.tableType(), QStringLiteral("PARADOX"));
}

TEST_F(EngineTest, FilesThatAreNotTablesFailToOpenUntouched)
{
    struct Case { const char *name; QByteArray content; };
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"text file", QByteArray("Nachname;Vorname\nMüller;Hans\n")},
        {"short header", QByteArray("SQLite format")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("Fremd.DB"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        TTable t;
        t.setDatabaseName(m_dir.path());
        t.setTableName(QStringLiteral("Fremd.DB"));
        EXPECT_THROW(t.open(), EDBEngineError);
        EXPECT_FALSE(t.active());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.content);
        f.close();
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    }
    TTable missing;
    missing.setDatabaseName(m_dir.path());
    missing.setTableName(QStringLiteral("Nichtda.DB"));
    EXPECT_THROW(missing.open(), EDBEngineError);
}

TEST_F(EngineTest, LocksAreRealAcrossProcesses)
{
    const QString helper = QDir(testExecutableDir()).filePath(QStringLiteral("engine_lock_holder"));
    QProcess holder;
    holder.start(helper, {m_dir.path(), QStringLiteral("Test.DB"), QStringLiteral("shared")});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("ready"));

    TTable exclusive;
    EXPECT_THROW(open(exclusive, true), EDBEngineError);
    TTable shared;
    EXPECT_NO_THROW(open(shared, false));   // shared beside shared is fine
    shared.close();

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_NO_THROW(open(exclusive, true));

    // And the other way round: while we hold it exclusively, nobody opens it.
    QProcess second;
    second.start(helper, {m_dir.path(), QStringLiteral("Test.DB"), QStringLiteral("shared")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAll().startsWith("failed"));
}

} // namespace

namespace {
TEST_F(EngineTest, DeleteRangeRemovesExactlyTheRange)
{
    TTable t;
    open(t);
    for (int i = 1; i <= 9; ++i)
        add(t, i, QStringLiteral("K%1").arg(i), i % 3, {}, QStringLiteral("A%1").arg(i));
    t.setIndexFieldNames(QStringLiteral("Vater"));
    t.setRange({1}, {1});
    EXPECT_EQ(t.deleteRange(), 3);
    EXPECT_TRUE(t.eof());
    t.cancelRange();
    EXPECT_EQ(ids(t), (QList<int>{3, 6, 9, 2, 5, 8}));
    t.setIndexFieldNames(QStringLiteral("KarteiNr"));
    t.setPrefixRange({}, QStringLiteral("a"));
    EXPECT_EQ(t.deleteRange(), 6);
    t.cancelRange();
    EXPECT_THROW(t.deleteRange(), EDBEngineError);   // no range: refuses rather than empty the table
}
} // namespace
