/*
 * Tests the TTable engine on a table that the fixture creates in a temporary directory with every
 * column type and the kinds of index the family tables use. Each test opens its own TTable cursors
 * on that file and works through the whole API: choosing an index, setting ranges and finding
 * keys, the collation behind case-insensitive indexes, post with its value checks, bulk appends,
 * walks that write as they go, narrowed fetches, batches that commit or roll back across files,
 * deferred indexes, recreating a table, refusing files that are not tables, locks held across
 * processes, and deleting a range.
 */
#include "common/TestSupport.h"
#include "store/engine/Collation.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// A small table with every column type and the kinds of index the family
// tables use.
class EngineTest : public ::testing::Test
{
protected:
    // Field and index definitions must be set before createTable. The unnamed index flagged
    // primary and unique is the Id key. Name1 and Vater1 fold case, NameCS does not, and Vater1 is
    // a compound index on Vater then Geburt.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        TTable t;
        t.setDatabaseName(m_dir.path());
        t.setTableName(u"Test.DB"_s);
        t.fieldDefs() = {
            {u"Id"_s, TFieldType::Long, 0},
            {u"Name"_s, TFieldType::Alpha, 10},
            {u"NameCS"_s, TFieldType::Alpha, 10},
            {u"Vater"_s, TFieldType::Long, 0},
            {u"Geburt"_s, TFieldType::Alpha, 10},
            {u"Zahl"_s, TFieldType::Short, 0},
            {u"Kommentar"_s, TFieldType::Memo, 10},
            {u"KarteiNr"_s, TFieldType::Alpha, 20},
            {u"Ja"_s, TFieldType::Logical, 0},
        };
        t.indexDefs() = {
            {QString(), u"Id"_s, ixPrimary | ixUnique},
            {u"Name1"_s, u"Name"_s, ixCaseInsensitive},
            {u"NameCS"_s, u"NameCS"_s, 0},
            {u"Vater1"_s, u"Vater;Geburt"_s, ixCaseInsensitive},
            {u"KarteiNr"_s, u"KarteiNr"_s, ixCaseInsensitive},
        };
        t.createTable();
    }

    // exclusive is used only by the lock test, which needs an open that no other process may
    // share.
    void open(TTable &t, bool exclusive = false)
    {
        t.setDatabaseName(m_dir.path());
        t.setTableName(u"Test.DB"_s);
        t.setExclusive(exclusive);
        t.open();
    }

    // Zahl, Kommentar and Ja are left out, so they keep their defaults. The default Geburt is the
    // all-zero date text.
    static void add(TTable &t, int id, const QString &name, int vater = 0,
                    const QString &geburt = u"0000.00.00"_s, const QString &kartei = QString())
    {
        t.insert();
        t.setFieldValue(u"Id"_s, id);
        t.setFieldValue(u"Name"_s, name);
        t.setFieldValue(u"NameCS"_s, name);
        t.setFieldValue(u"Vater"_s, vater);
        t.setFieldValue(u"Geburt"_s, geburt);
        t.setFieldValue(u"KarteiNr"_s, kartei);
        t.post();
    }

    // Walks the current index from first to eof within any range, so the cursor is left at eof
    // afterwards.
    static QList<int> ids(TTable &t)
    {
        QList<int> out;
        for (t.first(); !t.eof(); t.next())
            out << t.asInteger(u"Id"_s);
        return out;
    }

    static QStringList names(TTable &t, const QString &field = u"Name"_s)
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
    add(t, 1, u"Vater"_s);
    add(t, 2, u"Kind c"_s, 1, u"1890.05.01"_s);
    add(t, 3, u"Kind a"_s, 1, u"1885.01.01"_s);
    add(t, 4, u"Fremd"_s, 7, u"1880.01.01"_s);
    add(t, 5, u"Kind b"_s, 1, u"1887.00.00"_s);
    add(t, 6, u"Fremd2"_s, 2, u"1900.01.01"_s);

    t.setIndexFieldNames(u"vater;geburt"_s);   // names are case-insensitive
    // The chosen index is Vater1, whose fields are exactly Vater and Geburt.
    EXPECT_EQ(t.indexName(), u"Vater1"_s);
    // With a value for Vater alone on the two-field index, every Geburt under Vater 1 is in the
    // range. These come in date order: 1885 (Id 3), 1887 (Id 5), 1890 (Id 2).
    t.setRange({1}, {1});
    EXPECT_EQ(ids(t), (QList<int>{3, 5, 2}));
    EXPECT_EQ(t.recordCount(), 3);

    // Both ends belong to the range.
    t.setRange({1}, {2});
    // The upper bound 2 takes in Id 6, while Vater 7 (Id 4) stays out.
    EXPECT_EQ(ids(t), (QList<int>{3, 5, 2, 6}));
    t.setRange({1, u"1887.00.00"_s}, {1, u"1890.05.01"_s});
    EXPECT_EQ(ids(t), (QList<int>{5, 2}));

    t.cancelRange();
    // The whole index: Vater 0 (Id 1), Vater 1 (3, 5, 2), Vater 2 (6), Vater 7 (4).
    EXPECT_EQ(ids(t), (QList<int>{1, 3, 5, 2, 6, 4}));
    EXPECT_EQ(t.recordCount(), 6);

    // A field list that no index leads with is an engine error.
    EXPECT_THROW(t.setIndexFieldNames(u"Geburt"_s), EDBEngineError);
    // Vater1 leads with Vater but its second field is Geburt, so no index matches Vater;Name.
    EXPECT_THROW(t.setIndexFieldNames(u"Vater;Name"_s), EDBEngineError);
}

TEST_F(EngineTest, PrefixRangeAndFindKey)
{
    TTable t;
    open(t);
    add(t, 1, u"a"_s, 0, {}, u"123"_s);
    add(t, 2, u"b"_s, 0, {}, u"12"_s);
    add(t, 3, u"c"_s, 0, {}, u"13"_s);
    add(t, 4, u"d"_s, 0, {}, u"1"_s);
    add(t, 5, u"e"_s, 0, {}, u"12a"_s);
    t.setIndexFieldNames(u"karteiNr"_s);
    // The empty list gives no leading fields, and "12" is matched as a prefix of KarteiNr: "12",
    // "123" and "12a" come in index order, while "1" and "13" stay out.
    t.setPrefixRange({}, u"12"_s);
    EXPECT_EQ(names(t, u"KarteiNr"_s),
              (QStringList{u"12"_s, u"123"_s, u"12a"_s}));
    EXPECT_EQ(t.recordCount(), 3);
    t.setPrefixRange({}, u"12A"_s);   // case-insensitive index
    EXPECT_EQ(names(t, u"KarteiNr"_s), QStringList{u"12a"_s});
    t.setPrefixRange({}, u"9"_s);
    // No KarteiNr begins with "9", so the range is empty and the cursor is at eof at once.
    EXPECT_TRUE(t.eof());

    t.cancelRange();
    EXPECT_TRUE(t.findKey({u"13"_s}));
    EXPECT_EQ(t.asInteger(u"Id"_s), 3);
    t.next();
    // "13" is the last key in this index, so stepping past it reaches eof.
    EXPECT_TRUE(t.eof());
    EXPECT_FALSE(t.findKey({u"14"_s}));
    EXPECT_EQ(t.asInteger(u"Id"_s), 3);   // a failed find leaves the cursor

    t.setIndexFieldNames(u"Id"_s);
    t.last();
    EXPECT_EQ(t.asInteger(u"Id"_s), 5);
    // findKey on the Id index locates the row with Id 2 no matter where the cursor stood.
    EXPECT_TRUE(t.findKey({2}));
    EXPECT_EQ(t.asString(u"KarteiNr"_s), u"12"_s);
}

TEST_F(EngineTest, CaseInsensitiveIndexFoldsCaseAndUmlautsMaintainedIndexDoesNot)
{
    TTable t;
    open(t);
    const QString names[] = {u"Zander"_s, u"MÜLLER"_s, u"Muller"_s,
                             u"Mueller"_s, u"müller"_s, u"Müller"_s,
                             u"Mai"_s};
    int id = 0;
    for (const QString &n : names)
        add(t, ++id, n);

    t.setIndexFieldNames(u"Name"_s);
    // The local array `names` hides the fixture's names() here, so the call has to go through
    // this.
    const QStringList ci = this->names(t);
    // Folded, "mueller" < "muller"; among the "muller"s the one without the
    // umlaut comes first, and the three spellings of one key keep their
    // insertion order.
    EXPECT_EQ(ci, (QStringList{u"Mai"_s, u"Mueller"_s, u"Muller"_s,
                               u"MÜLLER"_s, u"müller"_s, u"Müller"_s,
                               u"Zander"_s}));
    // One key: a range on any spelling finds all three, and not "Muller".
    t.setRange({u"müller"_s}, {u"MÜLLER"_s});
    // Ids 2, 5 and 6 are MÜLLER, müller and Müller; "Muller" (Id 3) folds to another key.
    EXPECT_EQ(ids(t), (QList<int>{2, 5, 6}));
    t.cancelRange();
    EXPECT_TRUE(t.findKey({u"MüLLer"_s}));
    // Among the three equal keys, the first one in insertion order is Id 2.
    EXPECT_EQ(t.asInteger(u"Id"_s), 2);

    t.setIndexFieldNames(u"NameCS"_s);
    const QStringList cs = this->names(t, u"NameCS"_s);
    // Without folding, "müller" comes after "Zander", and MÜLLER stands before Müller.
    EXPECT_EQ(cs, (QStringList{u"Mai"_s, u"Mueller"_s, u"Muller"_s,
                               u"MÜLLER"_s, u"Müller"_s, u"Zander"_s,
                               u"müller"_s}));
    t.setRange({u"müller"_s}, {u"müller"_s});
    // Only the exact spelling matches, so the range holds Id 5 alone.
    EXPECT_EQ(ids(t), QList<int>{5});
}

TEST(Collation, ComparesTable)
{
    struct Case { const char *name; QString a; QString b; int sign; };
    const Case cases[] = {
        {"case only", u"MÜLLER"_s, u"müller"_s, 0},
        {"umlaut after base", u"Muller"_s, u"Müller"_s, -1},
        {"sharp s as ss", u"Weiß"_s, u"Weist"_s, -1},
        {"sharp s tie", u"WEISS"_s, u"weiß"_s, -1},
        {"accent", u"Renée"_s, u"Renee"_s, 1},
        {"prefix shorter", u"Mü"_s, u"Müller"_s, -1},
        {"empty", QString(), u"a"_s, -1},
        {"digits", u"12"_s, u"123"_s, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int r = compareCollated(c.a, c.b);
        // Only the sign of a result is compared. Running each pair both ways checks that swapping
        // the arguments flips that sign.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        const int back = compareCollated(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
    // Folding lowercases, writes ß as ss and drops the umlaut marks.
    EXPECT_EQ(foldForCollation(u"Große Äpfel"_s), u"grosse apfel"_s);
}

// compareCollated skips the start two texts share before it folds the rest;
// it must give exactly the order of folding both whole texts. Random German
// names share long starts (the same surname in every spelling), differ in
// case, umlauts, ß/ss and accents, and a few carry broken UTF-8.
TEST(Collation, SharedStartsGiveTheOrderOfTheWholeTexts)
{
    const QStringList pieces = {u"Müller"_s, u"Mueller"_s, u"MÜLLER"_s, u"Muller"_s, u"müller"_s,
                                u"Groß"_s, u"Gross"_s, u"GROSS"_s, u"Großmann"_s, u"Straße"_s,
                                u"STRASSE"_s, u"Weiß"_s, u"weiss"_s, u"ẞ"_s, u"Renée"_s, u"Renee"_s,
                                u"Æsir"_s, u"Œuvre"_s, u"Øre"_s, u"von "_s, u"Van "_s, u"-"_s, u" "_s,
                                u"Ä"_s, u"ä"_s, u"a"_s, u"A"_s, u"ö"_s, u"o"_s, u"Þ"_s, u"th"_s,
                                u"𝔄"_s, u"Łódź"_s, u"Lodz"_s, u"1"_s, u"Z"_s};
    // Byte runs that are not valid UTF-8, so both comparisons must cope with bad input.
    const QList<QByteArray> brokenUtf8 = {QByteArray("\xC3"), QByteArray("\xC3\x28"), QByteArray("\xE2\x82"),
                                          QByteArray("\x80"), QByteArray("\xF0\x9F\x98")};
    // A fixed seed makes every run build the same texts, so any failure can be reproduced.
    std::mt19937 rng(20261215);
    const auto pick = [&rng](qsizetype n) { return qsizetype(rng() % quint32(n)); };
    QList<QByteArray> texts;
    for (int i = 0; i < 1500; ++i) {
        QByteArray text;
        const int parts = 1 + int(pick(4));
        for (int p = 0; p < parts; ++p)
            text += pick(25) == 0 ? brokenUtf8.at(pick(brokenUtf8.size())) : pieces.at(pick(pieces.size())).toUtf8();
        texts << text;
    }
    // Adds the empty text and a single letter in both cases, which share no start or only one
    // byte.
    texts << QByteArray() << QByteArray("M") << QByteArray("m");
    int mismatches = 0;
    for (const QByteArray &a : texts) {
        for (const QByteArray &b : texts) {
            // Every ordered pair of the roughly 1500 texts is compared. Only the signs are
            // checked, and at most the first five mismatches are printed.
            const int fast = compareCollated(a.constData(), int(a.size()), b.constData(), int(b.size()));
            const int whole = compareCollatedByLevels(a.constData(), int(a.size()), b.constData(), int(b.size()));
            if ((fast > 0) - (fast < 0) != (whole > 0) - (whole < 0) && ++mismatches <= 5)
                ADD_FAILURE() << a.toStdString() << " vs " << b.toStdString() << ": " << fast << " instead of " << whole;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(EngineTest, PostAutoIncMemoAndValueChecks)
{
    TTable t;
    t.setDatabaseName(m_dir.path());
    t.setTableName(u"Auto.DB"_s);
    t.fieldDefs() = {{u"AutoInc"_s, TFieldType::AutoInc, 0},
                     {u"Id"_s, TFieldType::Long, 0},
                     {u"Text"_s, TFieldType::Memo, 10}};
    t.indexDefs() = {{QString(), u"AutoInc"_s, ixPrimary | ixUnique},
                     {u"Id"_s, u"Id"_s, 0}};
    t.createTable();
    t.open();
    QList<int> autoIncs;
    for (int i = 0; i < 3; ++i) {
        t.insert();
        // The Ids fall (10, 9, 8) while the AutoInc values rise, so AutoInc follows the order of
        // the posts and not the data.
        t.setFieldValue(u"Id"_s, 10 - i);
        t.post();
        autoIncs << t.asInteger(u"AutoInc"_s);   // readable right after post
    }
    EXPECT_GT(autoIncs[0], 0);
    EXPECT_LT(autoIncs[0], autoIncs[1]);
    EXPECT_LT(autoIncs[1], autoIncs[2]);

    const QStringList lines{u"Geboren in Zürich, Bürger von Bäretswil."_s, QString(),
                            u"Grüße an Jörg & „Straße“"_s};
    t.first();
    t.edit();
    // The lines include an empty one and non-ASCII text. Closing and reopening afterwards shows
    // that they were stored and not just held in the cursor.
    t.setMemoLines(u"Text"_s, lines);
    t.post();
    t.close();
    t.open();
    EXPECT_EQ(t.memoLines(u"Text"_s), lines);

    TTable p;
    open(p);
    p.insert();
    p.setFieldValue(u"Name"_s, u"Hinterberger"_s);   // Alpha 10
    // 40000 lies outside the 16-bit range of Short, while -32768 is accepted further down.
    EXPECT_THROW(p.setFieldValue(u"Zahl"_s, 40000), EDBEngineError);   // Short
    EXPECT_THROW(p.setFieldValue(u"Zahl"_s, u"x"_s), EDBEngineError);
    // 2^33 does not fit a Long.
    EXPECT_THROW(p.setFieldValue(u"Vater"_s, qint64(1) << 33), EDBEngineError);
    EXPECT_THROW(p.setFieldValue(u"Gibtsnicht"_s, 1), EDBEngineError);
    p.setFieldValue(u"Zahl"_s, -32768);
    p.setFieldValue(u"Id"_s, 1);
    p.post();
    // A value longer than an Alpha field is cut to the field size, ten characters here.
    EXPECT_EQ(p.asString(u"Name"_s), u"Hinterberg"_s);
    EXPECT_EQ(p.asInteger(u"Zahl"_s), -32768);

    // A second row with the same primary key is refused and changes nothing.
    p.insert();
    p.setFieldValue(u"Id"_s, 1);
    EXPECT_THROW(p.post(), EDBEngineError);
    // cancel drops the refused insert so that the cursor can be used again.
    p.cancel();
    EXPECT_EQ(p.recordCount(), 1);
}

// Rows appended many at a time are the rows single posts would have
// written: the same values, defaults and AutoInc numbers in order, across
// more than one statement; a bad value writes none of its batch.
TEST_F(EngineTest, AppendRowsWritesWhatPostsWould)
{
    // Each call creates and opens a fresh table with an AutoInc key and a short Alpha field, so
    // values are truncated in the same way on both paths.
    const auto create = [this](const QString &name) {
        auto t = std::make_unique<TTable>();
        t->setDatabaseName(m_dir.path());
        t->setTableName(name);
        t->fieldDefs() = {{u"AutoInc"_s, TFieldType::AutoInc, 0},
                          {u"Id"_s, TFieldType::Long, 0},
                          {u"Name"_s, TFieldType::Alpha, 6},
                          {u"Zahl"_s, TFieldType::Short, 0},
                          {u"Text"_s, TFieldType::Memo, 10}};
        t->indexDefs() = {{QString(), u"AutoInc"_s, ixPrimary | ixUnique},
                          {u"Name"_s, u"Name"_s, ixCaseInsensitive}};
        t->createTable();
        t->open();
        return t;
    };
    const auto dump = [](TTable &t) {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << u"%1|%2|%3|%4|%5"_s.arg(t.asInteger(u"AutoInc"_s)).arg(t.asInteger(u"Id"_s))
                       .arg(t.asString(u"Name"_s)).arg(t.asInteger(u"Zahl"_s)).arg(t.asString(u"Text"_s));
        return out;
    };
    const int rows = 150;   // more than one statement's worth
    auto posted = create(u"Posted.DB"_s);
    auto appended = create(u"Appended.DB"_s);
    QVector<QVariant> values;
    for (int i = 0; i < rows; ++i) {
        // Every third name is empty, and the others are longer than 6 characters, so both paths
        // must truncate them alike.
        const QString name = i % 3 ? u"Müller-Lüdenscheid"_s : QString();
        posted->insert();
        posted->setFieldValue(u"Id"_s, i);
        posted->setFieldValue(u"Name"_s, name);
        posted->post();
        // The values are laid out row by row, one value for each column passed to appendRows, in
        // the same order as those columns.
        values << i << name;
    }
    appended->appendRows({appended->fieldIndex(u"Id"_s), appended->fieldIndex(u"Name"_s)}, values);
    EXPECT_EQ(dump(*appended), dump(*posted));
    EXPECT_EQ(appended->recordCount(), rows);

    {
        // The batch is never committed. The second row's bad Zahl must stop the whole batch, so
        // the count stays at rows.
        TEngineBatch batch;
        const QVector<QVariant> bad{1, 2, 3, u"x"_s};   // "x" is no number for Zahl
        EXPECT_THROW(appended->appendRows({appended->fieldIndex(u"Id"_s), appended->fieldIndex(u"Zahl"_s)}, bad),
                     EDBEngineError);
    }
    EXPECT_EQ(appended->recordCount(), rows);
    // The AutoInc column is refused, because the engine hands out those numbers itself.
    EXPECT_THROW(appended->appendRows({appended->fieldIndex(u"AutoInc"_s)}, {QVariant(5)}), EDBEngineError);
    // 99 is not a column position.
    EXPECT_THROW(appended->appendRows({appended->fieldIndex(u"Id"_s), 99}, {QVariant(1), QVariant(2)}), EDBEngineError);
    // One value cannot fill a row of two positions.
    EXPECT_THROW(appended->appendRows({appended->fieldIndex(u"Id"_s), 1}, {QVariant(1)}), EDBEngineError);
}

TEST_F(EngineTest, WalkMayDeleteAndEditAsItGoes)
{
    TTable t;
    open(t);
    for (int i = 1; i <= 100; ++i)
        add(t, i, u"N%1"_s.arg(i, 3, 10, QLatin1Char('0')));
    t.setIndexFieldNames(u"Name"_s);
    QList<int> seen;
    t.first();
    while (!t.eof()) {
        const int id = t.asInteger(u"Id"_s);
        seen << id;
        if (id % 2 == 0) {
            t.deleteRecord();   // the next row becomes current
        } else {
            t.edit();
            t.setFieldValue(u"Zahl"_s, id);
            t.post();
            // Zahl is not in the Name index, so the row stays in place after post, and the walk
            // has to step on by itself.
            t.next();
        }
    }
    EXPECT_EQ(seen.size(), 100);
    // Every Id is seen exactly once, even though deletes and edits happen along the way; the 50
    // odd rows remain.
    EXPECT_EQ(QSet<int>(seen.begin(), seen.end()).size(), 100);
    EXPECT_EQ(t.recordCount(), 50);

    // Changing a key field moves the cursor with the row to its new place.
    ASSERT_TRUE(t.findKey({u"N051"_s}));
    t.edit();
    // "A" sorts before every "N…" name, so the row moves to the front and the next row is N001.
    t.setFieldValue(u"Name"_s, u"A"_s);
    t.post();
    EXPECT_EQ(t.asInteger(u"Id"_s), 51);
    t.next();
    EXPECT_EQ(t.asString(u"Name"_s), u"N001"_s);
}

// Rows with equal index fields form groups ordered by row id; a walk that
// writes at every step seeks again after each write, within the group and
// past its end, and must still take every row once, in order.
TEST_F(EngineTest, WalkWritingAtEveryStepKeepsTheOrderAcrossGroupsOfEqualKeys)
{
    TTable t;
    open(t);
    QList<int> order(300);
    std::iota(order.begin(), order.end(), 1);
    // The rows go in shuffled, so any order inside a group of equal keys can only come from the
    // index, not from the order of insertion.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (const int id : std::as_const(order))
        add(t, id, u"N"_s, id % 3, id % 2 ? u"1900.00.00"_s : u"1901.00.00"_s);
    QList<int> expected(300);
    std::iota(expected.begin(), expected.end(), 1);
    // A stable sort of 1..300 by (Id mod 3, odd before even) keeps each group in rising Id order.
    // For Vater 0 this gives 3, 9, 15, … followed by 6, 12, 18, ….
    std::stable_sort(expected.begin(), expected.end(), [](int a, int b) {
        return std::pair(a % 3, a % 2 ? 0 : 1) < std::pair(b % 3, b % 2 ? 0 : 1);
    });

    t.setIndexFieldNames(u"Vater;Geburt"_s);
    EXPECT_EQ(ids(t), expected);

    struct Case
    {
        const char *name;
        int writeEvery;        // steps between writes: 1 = at every step
        bool throughOther;     // write through a second cursor, not the walking one
    };
    const Case cases[] = {
        {"every step, own cursor", 1, false},
        {"every step, other cursor", 1, true},
        {"every seventh step (chunks grow between writes)", 7, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTable other;
        open(other);
        QList<int> seen;
        int step = 0;
        for (t.first(); !t.eof(); t.next()) {
            const int id = t.asInteger(u"Id"_s);
            seen << id;
            // Writes only on every writeEvery-th step and otherwise just walks on.
            if (++step % c.writeEvery != 0)
                continue;
            if (c.throughOther) {
                // other uses its default index and locates the row by Id. Zahl is not a key field,
                // so the row keeps its place in t's walk.
                ASSERT_TRUE(other.findKey({id}));
                other.edit();
                other.setFieldValue(u"Zahl"_s, step);
                other.post();
            } else {
                t.edit();
                t.setFieldValue(u"Zahl"_s, step);
                t.post();
            }
        }
        EXPECT_EQ(seen, expected);
    }
}

// A walk may fetch only some columns; every other column still reads what
// the row holds, and an edit through such a walk keeps them.
TEST_F(EngineTest, NarrowedFetchStillReadsAndKeepsEveryColumn)
{
    TTable t;
    open(t);
    for (int i = 1; i <= 40; ++i) {
        // The names run from N40 down to N01 as i rises, so the Name walk visits the Ids in
        // reverse. Every column gets a value that depends on i.
        add(t, i, u"N%1"_s.arg(41 - i, 2, 10, QLatin1Char('0')), i % 4, u"19%1.01.01"_s.arg(i, 2, 10, QLatin1Char('0')),
            u"K%1"_s.arg(i));
        // add posts through the fixture's columns only, so the memo, the flag and Zahl are set in
        // a second edit of the same row.
        ASSERT_TRUE(t.findKey({i}));
        t.edit();
        t.setMemoLines(u"Kommentar"_s, {u"Zeile %1"_s.arg(i), u"zwei"_s});
        t.setFieldValue(u"Ja"_s, i % 2 == 0);
        t.setFieldValue(u"Zahl"_s, i * 3);
        t.post();
    }
    // Reads every column by position, whether the walk fetched it or not.
    auto rowOf = [](const TTable &table) {
        QVariantList row;
        for (int c = 0; c < table.fieldDefs().size(); ++c)
            row << table.fieldValueAt(c);
        return row;
    };
    TTable reference;
    open(reference);

    struct Case
    {
        const char *name;
        QStringList columns;   // empty: every column
    };
    const Case cases[] = {
        {"the row id's column only", {u"Id"_s}},
        {"a memo and a flag", {u"Kommentar"_s, u"Ja"_s}},
        {"every column", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVector<int> positions;
        for (const QString &name : c.columns)
            positions << t.fieldIndex(name);
        t.setIndexFieldNames(u"Name"_s);
        // An empty position list stands for every column.
        t.setFetchColumns(positions);
        int rows = 0;
        for (t.first(); !t.eof(); t.next(), ++rows) {
            // In the first case Id is the only column fetched, and it is read by position.
            const int id = t.fieldValueAt(t.fieldIndex(u"Id"_s)).toInt();
            ASSERT_TRUE(reference.findKey({id}));
            // The reference cursor reads the full row, so any column the walk did not fetch must
            // still hold the same values.
            EXPECT_EQ(rowOf(t), rowOf(reference)) << "Id " << id;
        }
        EXPECT_EQ(rows, 40);
    }

    // Editing through a narrowed walk writes back every column it did not
    // fetch unchanged.
    t.setFetchColumns({t.fieldIndex(u"Zahl"_s)});
    for (t.first(); !t.eof(); t.next()) {
        t.edit();
        t.setFieldValue(u"Zahl"_s, t.asInteger(u"Zahl"_s) + 1);
        t.post();
    }
    for (int i = 1; i <= 40; ++i) {
        ASSERT_TRUE(reference.findKey({i}));
        // Each Zahl was set to i*3 above and raised by one in the walk.
        EXPECT_EQ(reference.asInteger(u"Zahl"_s), i * 3 + 1);
        EXPECT_EQ(reference.memoLines(u"Kommentar"_s), (QStringList{u"Zeile %1"_s.arg(i), u"zwei"_s}));
        EXPECT_EQ(reference.asString(u"KarteiNr"_s), u"K%1"_s.arg(i));
        EXPECT_EQ(reference.asBoolean(u"Ja"_s), i % 2 == 0);
    }

    // A row deleted by another cursor after it was fetched: what was fetched
    // stays, the rest reads as the defaults.
    t.setFetchColumns({t.fieldIndex(u"Id"_s)});
    t.first();
    const int first = t.asInteger(u"Id"_s);
    ASSERT_TRUE(reference.findKey({first}));
    reference.deleteRecord();
    // The fetched Id stays readable after the delete, while KarteiNr, which was not fetched, reads
    // as empty.
    EXPECT_EQ(t.asInteger(u"Id"_s), first);
    EXPECT_EQ(t.asString(u"KarteiNr"_s), QString());

    // 99 is not a column position.
    EXPECT_THROW(t.setFetchColumns({99}), EDBEngineError);
}

TEST_F(EngineTest, ContainsKeyAnswersWithoutMovingTheCursor)
{
    TTable t;
    open(t);
    add(t, 1, u"a"_s, 0, {}, u"123"_s);
    add(t, 2, u"b"_s, 0, {}, u"12"_s);
    add(t, 3, u"c"_s, 0, {}, u"13"_s);
    t.setIndexFieldNames(u"KarteiNr"_s);
    t.first();
    // In KarteiNr order the keys run 12, 123, 13, so the first row is Id 2.
    EXPECT_EQ(t.asInteger(u"Id"_s), 2);

    const struct
    {
        const char *name;
        bool prefix;
        QString key;
        bool found;
    } cases[] = {
        {"present", false, u"13"_s, true},
        {"a key that begins another one", false, u"12"_s, true},
        {"absent", false, u"14"_s, false},
        {"inside the prefix range", true, u"123"_s, true},
        {"outside the prefix range", true, u"13"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prefix)
            t.setPrefixRange({}, u"12"_s);
        else
            t.cancelRange();
        t.first();
        const int before = t.asInteger(u"Id"_s);
        // The cursor must still be on the first row. next() then not reaching eof shows it did not
        // move to the last row.
        EXPECT_EQ(t.containsKey({c.key}), c.found);
        EXPECT_EQ(t.asInteger(u"Id"_s), before);
        t.next();
        EXPECT_FALSE(t.eof());
    }
}

TEST_F(EngineTest, RowsSurviveBatchAndReopen)
{
    {
        TEngineBatch batch;
        // active() is static and reports whether any batch is open.
        EXPECT_TRUE(TEngineBatch::active());
        TTable t;
        open(t);
        for (int i = 1; i <= 12000; ++i)
            add(t, i, u"B"_s);
        // The table is closed before the commit, yet its rows are committed with the batch all the
        // same.
        t.close();   // the rows wait for the batch all the same
        batch.commit();
    }
    EXPECT_FALSE(TEngineBatch::active());
    TTable t;
    open(t);
    EXPECT_EQ(t.recordCount(), 12000);
    t.emptyTable();
    // emptyTable removes every row and leaves the cursor at eof.
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(t.eof());
}

// A batch is all or nothing across table files: without commit() (a job
// stopped or failed) every file is as before, also rows posted through a
// table closed meanwhile; an inner batch leaves the decision to the
// outermost one. A write that fails leaves its table usable.
// Inside a batch a table may be closed and opened again: it comes back to
// the same transaction, so its rows commit or roll back with the others.
TEST_F(EngineTest, TableOpenedAgainInsideABatchStaysInIt)
{
    {
        // Opening Test.DB reads its field and index definitions from the file, and Zweit.DB is
        // created from those same definitions.
        TTable t;
        open(t);
        TTable second;
        second.setDatabaseName(m_dir.path());
        second.setTableName(u"Zweit.DB"_s);
        second.fieldDefs() = t.fieldDefs();
        second.indexDefs() = t.indexDefs();
        second.createTable();
    }
    auto openSecond = [&](TTable &second) {
        second.setDatabaseName(m_dir.path());
        second.setTableName(u"Zweit.DB"_s);
        second.open();
    };
    // The rolled-back pass leaves both files empty, so the committed pass can reuse Ids 1 and 2
    // without a primary key clash.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        {
            TEngineBatch batch;
            TTable t;
            open(t);
            TTable second;
            openSecond(second);
            add(t, 1, u"Erste"_s);
            second.close();   // nobody holds the file now
            openSecond(second);
            add(second, 2, u"Zweite"_s);
            if (commit)
                batch.commit();
        }
        TTable t;
        open(t);
        TTable second;
        openSecond(second);
        // Rolled back, neither file holds a row, including the row posted through the reopened
        // table; committed, each file holds its own row.
        EXPECT_EQ(ids(t), commit ? QList<int>{1} : QList<int>{});
        EXPECT_EQ(ids(second), commit ? QList<int>{2} : QList<int>{});
    }
}

// Indexes deferred by a bulk load are built at the commit in the order the
// row-by-row maintained ones have; a rollback brings them back unchanged.
TEST_F(EngineTest, DeferredIndexesGiveTheOrdersOfMaintainedOnes)
{
    const QStringList names = {u"Zürcher"_s, u"zuber"_s, u"Äbi"_s, u"Abt"_s, u"ÖHLER"_s,
                               u"Oehler"_s,  u"Weiß"_s,  u"Weiss"_s, u"bühler"_s, u"Buhl"_s};
    auto fill = [&](TTable &t) {
        for (int i = 0; i < names.size(); ++i)
            add(t, i + 1, names[i], i % 3, u"18%1.01.01"_s.arg(10 + i), u"K%1"_s.arg(names.size() - i));
    };
    // Zweit.DB is filled outside any batch, so its indexes are kept up to date row by row and
    // serve as the reference.
    TTable maintained;
    maintained.setDatabaseName(m_dir.path());
    maintained.setTableName(u"Zweit.DB"_s);
    {
        TTable t;
        open(t);
        maintained.fieldDefs() = t.fieldDefs();
        maintained.indexDefs() = t.indexDefs();
    }
    maintained.createTable();
    maintained.open();
    fill(maintained);

    {
        TEngineBatch batch;
        TTable t;
        open(t);
        // The batch ends without commit, so the row and the deferred state are both discarded, and
        // t opens again with no rows.
        t.deferIndexes();
        add(t, 99, u"Verworfen"_s);
    }   // rolled back: no row, the indexes as before
    TTable t;
    open(t);
    EXPECT_EQ(t.recordCount(), 0);
    {
        TEngineBatch batch;
        // The indexes are built at batch.commit(), one sort each, and must match the reference
        // order for every field list.
        t.deferIndexes();
        fill(t);
        batch.commit();
    }
    for (const QString &index : {u"Name"_s, u"NameCS"_s, u"Vater;Geburt"_s, u"KarteiNr"_s}) {
        SCOPED_TRACE(index.toStdString());
        t.setIndexFieldNames(index);
        maintained.setIndexFieldNames(index);
        EXPECT_EQ(ids(t), ids(maintained));
    }
    EXPECT_THROW(t.deferIndexes(), EDBEngineError) << "only inside a batch";
}

TEST_F(EngineTest, BatchWithoutCommitRollsBackEveryFile)
{
    {
        TTable t;
        open(t);
        add(t, 1, u"Alt"_s);
        TTable second;
        second.setDatabaseName(m_dir.path());
        second.setTableName(u"Zweit.DB"_s);
        second.fieldDefs() = t.fieldDefs();
        second.indexDefs() = t.indexDefs();
        second.createTable();
    }
    const struct
    {
        const char *name;
        bool commit;
        int rowsAfter;   // in each of the two files
    } cases[] = {{"committed", true, 4}, {"not committed", false, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            TEngineBatch batch;
            TTable t;
            open(t);
            TTable second;
            second.setDatabaseName(m_dir.path());
            second.setTableName(u"Zweit.DB"_s);
            second.open();
            // On the first pass Zweit.DB is new and empty. Adding "Alt" gives both files one row
            // before the batch writes three more.
            if (second.recordCount() == 0)
                add(second, 1, u"Alt"_s);
            for (int i = 2; i <= 4; ++i) {
                add(t, i, u"Neu"_s);
                add(second, i, u"Neu"_s);
            }
            {
                // An inner batch's commit leaves the outcome to the outer batch, which here alone
                // decides between 4 rows and 1.
                TEngineBatch inner;
                inner.commit();   // decides nothing
            }
            // Zweit.DB is closed before the outer batch decides, yet it still commits or rolls
            // back with Test.DB.
            second.close();
            if (c.commit)
                batch.commit();
        }
        for (const QString &name : {u"Test.DB"_s, u"Zweit.DB"_s}) {
            TTable t;
            t.setDatabaseName(m_dir.path());
            t.setTableName(name);
            t.open();
            EXPECT_EQ(t.recordCount(), c.rowsAfter) << name.toStdString();
        }
        if (c.commit) {
            // Back to one row each for the next case.
            for (const QString &name : {u"Test.DB"_s, u"Zweit.DB"_s}) {
                TTable t;
                t.setDatabaseName(m_dir.path());
                t.setTableName(name);
                t.open();
                t.setIndexFieldNames(u"Id"_s);
                for (t.first(); !t.eof();)
                    t.asInteger(u"Id"_s) > 1 ? t.deleteRecord() : t.next();
            }
        }
    }

    TTable t;
    open(t);
    // With 0 the next write fails with the out-of-space error, and the message names the directory
    // in native separators. After -1 the add below succeeds.
    engineInjectWriteFailure(0);
    try {
        add(t, 9, u"Voll"_s);
        ADD_FAILURE() << "the injected failure did not come";
    } catch (const EDBEngineError &e) {
        EXPECT_EQ(e.message(), u"Kein Speicherplatz mehr auf dem Datenträger von %1."_s
                                   .arg(QDir::toNativeSeparators(m_dir.path())));
    }
    engineInjectWriteFailure(-1);
    add(t, 9, u"Danach"_s);   // the table is not stuck in its edit state
    EXPECT_EQ(names(t).last(), u"Danach"_s);
}

TEST_F(EngineTest, CreateReplacesAndColumnDescriptorsComeFromTheFile)
{
    {
        TTable t;
        open(t);
        add(t, 1, u"x"_s);
    }
    TTable again;
    again.setDatabaseName(m_dir.path());
    again.setTableName(u"test.db"_s);   // another case finds the same file
    again.fieldDefs() = {{u"Id"_s, TFieldType::Long, 0}, {u"Wort"_s, TFieldType::Alpha, 5}};
    again.indexDefs() = {{QString(), u"Id"_s, ixPrimary | ixUnique}};
    again.createTable();
    // The directory holds a single table file, named as the new call gave it.
    EXPECT_EQ(QDir(m_dir.path()).entryList({u"*.db"_s, u"*.DB"_s}, QDir::Files),
              QStringList{u"test.db"_s});

    TTable t;
    t.setDatabaseName(m_dir.path());
    t.setTableName(u"TEST.DB"_s);
    t.open();
    EXPECT_EQ(t.recordCount(), 0);
    // The descriptors come from the file, so they describe the new two-column schema and not the
    // fixture's.
    const QList<TFieldDef> cols = t.columnDescriptors();
    ASSERT_EQ(cols.size(), 2);
    EXPECT_EQ(cols[1].name, u"Wort"_s);
    EXPECT_EQ(cols[1].type, TFieldType::Alpha);
    EXPECT_EQ(cols[1].size, 5);
    // The engine reports the table type as "PARADOX".
    EXPECT_EQ(t.tableType(), u"PARADOX"_s);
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
        const QString path = QDir(m_dir.path()).filePath(u"Fremd.DB"_s);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        TTable t;
        t.setDatabaseName(m_dir.path());
        t.setTableName(u"Fremd.DB"_s);
        // Each file fails to open, the table stays inactive, the file's bytes are unchanged, and
        // no write-ahead-log file is left beside it.
        EXPECT_THROW(t.open(), EDBEngineError);
        EXPECT_FALSE(t.active());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.content);
        f.close();
        EXPECT_FALSE(QFile::exists(path + u"-wal"_s));
    }
    TTable missing;
    missing.setDatabaseName(m_dir.path());
    missing.setTableName(u"Nichtda.DB"_s);
    // A name with no file behind it is also an engine error.
    EXPECT_THROW(missing.open(), EDBEngineError);
}

TEST_F(EngineTest, LocksAreRealAcrossProcesses)
{
    // The helper takes the directory, the table name and a lock mode. It prints "ready" once it
    // holds the table, which the test waits for.
    const QString helper = QDir(testExecutableDir()).filePath(u"engine_lock_holder"_s);
    QProcess holder;
    holder.start(helper, {m_dir.path(), u"Test.DB"_s, u"shared"_s});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("ready"));

    TTable exclusive;
    // While the helper holds a shared lock, an exclusive open fails, but a second shared open
    // succeeds.
    EXPECT_THROW(open(exclusive, true), EDBEngineError);
    TTable shared;
    EXPECT_NO_THROW(open(shared, false));   // shared beside shared is fine
    shared.close();

    // Closing the helper's input lets it finish and release its lock, after which the exclusive
    // open succeeds.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_NO_THROW(open(exclusive, true));

    // And the other way round: while we hold it exclusively, nobody opens it.
    QProcess second;
    second.start(helper, {m_dir.path(), u"Test.DB"_s, u"shared"_s});
    ASSERT_TRUE(second.waitForFinished(10000));
    // While this process holds the table exclusively, the helper cannot open it: it prints a line
    // beginning "failed" and exits with 1.
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAll().startsWith("failed"));
}

} // namespace

namespace {
TEST_F(EngineTest, DeleteRangeRemovesExactlyTheRange)
{
    TTable t;
    open(t);
    // Vater is i mod 3 and every KarteiNr begins with "A", so the two ranges below match 3 rows
    // and then the remaining 6.
    for (int i = 1; i <= 9; ++i)
        add(t, i, u"K%1"_s.arg(i), i % 3, {}, u"A%1"_s.arg(i));
    t.setIndexFieldNames(u"Vater"_s);
    t.setRange({1}, {1});
    // The rows with Vater 1 are Ids 1, 4 and 7. deleteRange returns how many rows it removed and
    // leaves the cursor at eof.
    EXPECT_EQ(t.deleteRange(), 3);
    EXPECT_TRUE(t.eof());
    t.cancelRange();
    // What remains: Vater 0 (3, 6, 9) followed by Vater 2 (2, 5, 8).
    EXPECT_EQ(ids(t), (QList<int>{3, 6, 9, 2, 5, 8}));
    t.setIndexFieldNames(u"KarteiNr"_s);
    t.setPrefixRange({}, u"a"_s);
    // The KarteiNr index folds case, so the prefix "a" matches all six "A…" keys.
    EXPECT_EQ(t.deleteRange(), 6);
    t.cancelRange();
    EXPECT_THROW(t.deleteRange(), EDBEngineError);   // no range: refuses rather than empty the table
}
} // namespace
