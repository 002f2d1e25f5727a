/*
 * Tests TTableMaintenance on a person table of 3000 rows and on small purpose-built tables. verify
 * reports whether a file is readable, intact and matches the expected definitions, and which
 * indexes are missing. rebuild writes a new file from the readable rows and puts unreadable row
 * ranges and unique-key violations into side tables in m_sides. Each case damages a copy of the
 * file through the DamageFixtures helpers by overwriting pages, running SQL or changing stored
 * types, then checks the outcome. Both calls take a callback that receives a phase and a
 * percentage; when it returns false the run stops, returns an empty optional and leaves the file
 * as it was.
 */
#include "common/TestSupport.h"
#include "store/DamageFixtures.h"
#include "store/TableSchema.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "store/engine/TableMaintenance.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 3000;

// A person table of kRows rows on small blocks (so that one damaged block
// is a small part of it), with "Nachname" widened to 60 characters as the
// table enlarger leaves it, and a link table with an autoinc counter.
class TableMaintenanceTest : public ::testing::Test
{
protected:
    // SetUp creates the side-table directory and a person table on 1024-byte blocks. Column 1 of
    // that table is widened from its defined size to 60.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_sides = m_dir.filePath(u"sicher"_s);
        QDir().mkpath(m_sides);
        TTable person;
        person.setDatabaseName(m_dir.path());
        person.setTableName(u"Person.DB"_s);
        person.fieldDefs() = kPersonTable.fieldDefs();
        person.fieldDefs()[1].size = 60;
        person.indexDefs() = kPersonTable.indexDefs();
        person.createTable(1024);
        fill(person, kRows);
    }

    QString personPath() const { return m_dir.filePath(u"Person.DB"_s); }
    // The unwidened definitions serve as the expected schema. Verify accepts the wider 60, but a
    // narrowing to 30 counts as a schema mismatch.
    static QList<TFieldDef> expected() { return kPersonTable.fieldDefs(); }

    // All rows are posted inside one batch and committed once. Vater is i / 2 in integer division,
    // so the ids 14 and 15 both get Vater 7, which the index checks further down rely on.
    static void fill(TTable &table, int rows)
    {
        table.open();
        TEngineBatch batch;
        for (int i = 1; i <= rows; ++i) {
            table.insert();
            table.setFieldValue(u"Id"_s, i);
            table.setFieldValue(u"Nachname"_s, u"Müller-Lüdenscheidt Nummer %1"_s.arg(i));
            table.setFieldValue(u"Vorname"_s, u"Jürgen"_s);
            table.setFieldValue(u"Vater"_s, i / 2);
            table.post();
        }
        batch.commit();
        table.close();
    }

    // The ids the table holds, read through the engine's cursor.
    QList<int> ids(const QString &name = u"Person.DB"_s)
    {
        TTable t;
        t.setDatabaseName(m_dir.path());
        t.setTableName(name);
        t.open();
        QList<int> out;
        for (t.first(); !t.eof(); t.next())
            out << t.asInteger(u"Id"_s);
        return out;
    }

    // Both bounds are inclusive: range(1, 3) gives 1, 2, 3.
    static QList<int> range(int from, int to)
    {
        QList<int> out;
        for (int i = from; i <= to; ++i)
            out << i;
        return out;
    }

    QTemporaryDir m_dir;
    QString m_sides;
};

// The same case type serves verify and rebuild. The rebuild cases set only the name and the
// damage, so the other fields keep their default values.
struct CheckCase
{
    const char *name;
    std::function<void(const QString &path)> damage;
    bool readable;
    bool intact;
    bool schemaMatches;
    QStringList missing;
};

TEST_F(TableMaintenanceTest, VerifyFindsEachKindOfDamage)
{
    const CheckCase cases[] = {
        {"intact", [](const QString &) {}, true, true, true, {}},
        {"data leaf overwritten",
         [](const QString &p) { damage::overwritePage(p, damage::pages(p, u"data"_s, u"leaf"_s).at(40).number); },
         true, false, true, {}},
        {"index leaf overwritten",
         [](const QString &p) { damage::overwritePage(p, damage::pages(p, u"ix_4"_s, u"leaf"_s).at(3).number); },
         true, false, true, {}},
        {"first page overwritten", [](const QString &p) { damage::overwritePage(p, 1); }, false, false, false, {}},
        {"index dropped", [](const QString &p) { damage::exec(p, u"DROP INDEX ix_4"_s); }, true, true, true,
         {u"Nachname1"_s}},
        {"stored column type changed",
         [](const QString &p) { damage::changeStoredType(p, u"\"Vater\" INTEGER"_s, u"\"Vater\" TEXT"_s); }, true,
         false, false, {}},   // the storage's check also finds numbers in a text column
        {"defined column type changed",
         [](const QString &p) { damage::exec(p, u"UPDATE kl_columns SET type = 'Alpha' WHERE name = 'Vater'"_s); },
         true, true, false, {}},
        {"column narrower than required",
         [](const QString &p) { damage::exec(p, u"UPDATE kl_columns SET size = 30 WHERE name = 'Nachname'"_s); },
         true, true, false, {}},
    };
    // Each case starts from a fresh copy of the pristine file, so the damage of one case never
    // carries into the next.
    const QString pristine = m_dir.filePath(u"pristine.DB"_s);
    ASSERT_TRUE(QFile::copy(personPath(), pristine));
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(personPath());
        ASSERT_TRUE(QFile::copy(pristine, personPath()));
        c.damage(personPath());
        // The snapshot is taken after the damage, so the last check shows that verify itself
        // writes nothing.
        const QByteArray before = readBytes(personPath());
        TTableMaintenance table(personPath(), expected());
        const std::optional<TTableCheck> check = table.verify({});
        ASSERT_TRUE(check);
        EXPECT_EQ(check->readable, c.readable) << check->findings.join(u'\n').toStdString();
        EXPECT_EQ(check->intact, c.intact) << check->findings.join(u'\n').toStdString();
        EXPECT_EQ(check->schemaMatches, c.schemaMatches) << check->findings.join(u'\n').toStdString();
        EXPECT_EQ(check->missingIndexes, c.missing);
        // Whenever the file is readable, needsRebuild must be the negation of intact &&
        // schemaMatches.
        EXPECT_EQ(check->readable && (c.intact && c.schemaMatches), check->readable && !check->needsRebuild());
        EXPECT_EQ(readBytes(personPath()), before) << "verify wrote to the file";
    }
}

TEST_F(TableMaintenanceTest, RebuildKeepsEveryRowOfADamagedLeafExceptThoseOnIt)
{
    // Data leaves are listed in key order. The test needs more than 100 of them so that the
    // indexes 90 and 91 exist.
    const QList<damage::TPage> leaves = damage::pages(personPath(), u"data"_s, u"leaf"_s);
    ASSERT_GT(leaves.size(), 100);
    // Three damaged leaves: one in the middle, two neighbours further on,
    // and the last one (nothing readable after it).
    const QList<int> hit = {40, 90, 91, int(leaves.size()) - 1};
    QList<int> lost;
    // Which ids live on the leaves: walk the data table and map each cell
    // to its page through dbstat's cell counts in key order.
    int id = 1;
    // Ids are handed out one after another over each leaf's cell count. If leaves 0 to 39 held N
    // cells in all, leaf 40 holds the ids N+1 onward.
    for (int i = 0; i < leaves.size(); ++i) {
        for (int k = 0; k < leaves[i].cells; ++k, ++id)
            if (hit.contains(i))
                lost << id;
    }
    // The cells of all leaves must add up to exactly the 3000 rows, or the mapping from ids to
    // leaves would be wrong.
    ASSERT_EQ(id - 1, kRows);
    for (int i : hit)
        damage::overwritePage(personPath(), leaves[i].number);

    TTableMaintenance table(personPath(), expected());
    const std::optional<TRebuildResult> result = table.rebuild({}, m_sides, u"Person"_s);
    ASSERT_TRUE(result);
    // Every row on an undamaged leaf is kept, and only those on the four overwritten leaves are
    // lost.
    EXPECT_EQ(result->rowsKept, kRows - lost.size());
    EXPECT_EQ(result->keyViolations, 0);
    QList<int> expectedIds = range(1, kRows);
    for (int l : std::as_const(lost))
        expectedIds.removeOne(l);
    EXPECT_EQ(ids(), expectedIds);
    // Three skipped ranges (the neighbours make one), the last one open.
    ASSERT_EQ(result->skippedRanges.size(), 3);
    EXPECT_EQ(result->skippedRanges[0].first, lost.first());
    // The range after the last leaf ends at the largest qint64 value, which marks it as open.
    EXPECT_EQ(result->skippedRanges[2].second, std::numeric_limits<qint64>::max());
    // The problem table holds one row per skipped range, so three.
    EXPECT_EQ(result->problemRows, 3);
    EXPECT_EQ(QFileInfo(result->problemTable).fileName(), u"Person-PROBLEM.DB"_s);
    EXPECT_TRUE(result->keyViolationTable.isEmpty());
    // With no key violations, the key-violation path stays empty and no such table is created.
    EXPECT_FALSE(QFileInfo::exists(QDir(m_sides).filePath(u"Person-KEYVIOL.DB"_s)));
    TTable problems;
    problems.setDatabaseName(m_sides);
    problems.setTableName(u"Person-PROBLEM.DB"_s);
    problems.open();
    EXPECT_EQ(problems.recordCount(), 3);
    problems.first();
    // The "Zeilen" text of the first problem row begins with the first lost id, followed by an en
    // dash.
    EXPECT_EQ(problems.asString(u"Zeilen"_s).section(u'–', 0, 0).toInt(), lost.first());

    // The new file: intact, on its old block size, the widened column kept.
    const std::optional<TTableCheck> after = TTableMaintenance(personPath(), expected()).verify({});
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->intact && after->schemaMatches) << after->findings.join(u'\n').toStdString();
    // The rebuilt file keeps the 1024-byte blocks rather than taking a default size.
    EXPECT_EQ(TTableMaintenance(personPath()).tableProperties().blockSize, 1024);
    TTable t;
    t.setDatabaseName(m_dir.path());
    t.setTableName(u"Person.DB"_s);
    t.open();
    // The widened size of 60 survives the rebuild, although the expected definitions give the
    // column its narrower size.
    EXPECT_EQ(t.fieldDefs()[1].size, 60);
    // The order on Nachname;Vorname;Geburt must work in the rebuilt file. Its first row carries
    // number 1, because "Nummer 1" sorts before "Nummer 10" and every longer number.
    t.setIndexFieldNames(u"Nachname;Vorname;Geburt"_s);
    t.first();
    EXPECT_EQ(t.asString(u"Nachname"_s), u"Müller-Lüdenscheidt Nummer 1"_s);
}

TEST_F(TableMaintenanceTest, RebuildOfRepairableDamageKeepsAllRows)
{
    // Index damage and type changes can be repaired without losing rows: each rebuild must keep
    // all 3000 rows and report no problem rows or skipped ranges.
    const CheckCase cases[] = {
        {"index leaf overwritten",
         [](const QString &p) { damage::overwritePage(p, damage::pages(p, u"ix_4"_s, u"leaf"_s).at(3).number); }},
        {"index interior page overwritten",
         [](const QString &p) { damage::overwritePage(p, damage::pages(p, u"ix_4"_s, u"internal"_s).at(0).number); }},
        {"stored column type changed",
         [](const QString &p) { damage::changeStoredType(p, u"\"Vater\" INTEGER"_s, u"\"Vater\" TEXT"_s); }},
        {"defined column type changed",
         [](const QString &p) { damage::exec(p, u"UPDATE kl_columns SET type = 'Alpha', size = 11 WHERE name = 'Vater'"_s); }},
    };
    const QString pristine = m_dir.filePath(u"pristine.DB"_s);
    ASSERT_TRUE(QFile::copy(personPath(), pristine));
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(personPath());
        ASSERT_TRUE(QFile::copy(pristine, personPath()));
        c.damage(personPath());
        const std::optional<TRebuildResult> result =
            TTableMaintenance(personPath(), expected()).rebuild({}, m_sides, u"Person"_s);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->rowsKept, kRows);
        EXPECT_EQ(result->problemRows, 0);
        EXPECT_TRUE(result->skippedRanges.isEmpty());
        const std::optional<TTableCheck> after = TTableMaintenance(personPath(), expected()).verify({});
        ASSERT_TRUE(after);
        EXPECT_TRUE(after->intact && after->schemaMatches && after->missingIndexes.isEmpty())
            << after->findings.join(u'\n').toStdString();
        TTable t;
        t.setDatabaseName(m_dir.path());
        t.setTableName(u"Person.DB"_s);
        t.open();
        // Field 14 must be of type Long after each rebuild, whichever of the damages was applied.
        EXPECT_EQ(t.fieldDefs()[14].type, TFieldType::Long);
        t.setIndexFieldNames(u"Vater;Geburt"_s);
        // The range Vater = 7 holds ids 14 and 15, and the first row in the order Vater;Geburt is
        // expected to be 14.
        t.setRange({7}, {7});
        t.first();
        ASSERT_FALSE(t.eof());
        EXPECT_EQ(t.asInteger(u"Id"_s), 14);
    }
}

TEST_F(TableMaintenanceTest, RebuildRefusesAFileWithoutReadableHeader)
{
    // With page 1 overwritten the header cannot be read. Rebuild must throw and leave no trace:
    // the file is unchanged, m_sides is empty and no *.rebuild* file remains.
    damage::overwritePage(personPath(), 1);
    const QByteArray before = readBytes(personPath());
    EXPECT_THROW(TTableMaintenance(personPath(), expected()).rebuild({}, m_sides, u"Person"_s), EDBEngineError);
    EXPECT_EQ(readBytes(personPath()), before);
    EXPECT_TRUE(QDir(m_sides).isEmpty());
    EXPECT_EQ(QDir(m_dir.path()).entryList({u"*.rebuild*"_s}), QStringList());
}

TEST_F(TableMaintenanceTest, RowsBreakingAUniqueKeyGoToTheKeyViolationTable)
{
    TTable t;
    t.setDatabaseName(m_dir.path());
    t.setTableName(u"Source.DB"_s);
    t.fieldDefs() = {{u"AutoInc"_s, TFieldType::AutoInc, 0}, {u"key"_s, TFieldType::Alpha, 20}};
    // AutoInc is the primary key, and key carries its own unique index. The damage below drops
    // that unique index.
    t.indexDefs() = {{QString(), u"AutoInc"_s, ixPrimary | ixUnique}, {u"key"_s, u"key"_s, ixUnique}};
    t.createTable(1024);
    const QString path = m_dir.filePath(u"Source.DB"_s);
    // The unique index is lost, and duplicates creep in behind it.
    damage::exec(path, u"DROP INDEX ix_1; INSERT INTO data(key) VALUES ('a'), ('b'), ('a'), ('c'), ('b');"
                       "UPDATE sqlite_sequence SET seq = 9"_s);
    const std::optional<TRebuildResult> result = TTableMaintenance(path).rebuild({}, m_sides, u"Source"_s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->rowsKept, 3);
    EXPECT_EQ(result->keyViolations, 2);
    EXPECT_EQ(QFileInfo(result->keyViolationTable).fileName(), u"Source-KEYVIOL.DB"_s);
    EXPECT_TRUE(result->problemTable.isEmpty());
    // The counter keeps its stored value of 9 rather than being recomputed from the highest
    // AutoInc left in the table.
    EXPECT_EQ(TTableMaintenance(path).autoIncCounter(), 9) << "the counter is carried over";
    TTable side;
    side.setDatabaseName(m_sides);
    side.setTableName(u"Source-KEYVIOL.DB"_s);
    side.open();
    QStringList keys;
    QList<int> numbers;
    for (side.first(); !side.eof(); side.next()) {
        keys << side.asString(u"key"_s);
        numbers << side.asInteger(u"AutoInc"_s);
    }
    EXPECT_EQ(keys, (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(numbers, (QList<int>{3, 5}));
}

TEST_F(TableMaintenanceTest, CounterIsReadAndSet)
{
    TTable link;
    link.setDatabaseName(m_dir.path());
    link.setTableName(u"Link.DB"_s);
    link.fieldDefs() = kLinkTable.fieldDefs();
    link.indexDefs() = kLinkTable.indexDefs();
    link.createTable();
    const QString path = m_dir.filePath(u"Link.DB"_s);
    TTableMaintenance table(path);
    // A new table reports 0 while no number has yet been handed out.
    EXPECT_EQ(table.autoIncCounter(), 0) << "never handed out";
    link.open();
    for (int i = 0; i < 4; ++i) {
        link.insert();
        link.setFieldValue(u"Id1"_s, i);
        link.post();
    }
    link.last();
    link.deleteRecord();
    link.close();
    // Four numbers were handed out and the last row was deleted. The counter stays at 4, while
    // lastKeyValue reports 3, the highest value still in the table.
    EXPECT_EQ(table.autoIncCounter(), 4);
    EXPECT_EQ(table.lastKeyValue(u"AutoInc"_s), 3);
    // Lowering the counter to 3 makes the next insert receive 4 again.
    table.setAutoIncCounter(3);
    EXPECT_EQ(table.autoIncCounter(), 3);
    link.open();
    link.insert();
    link.post();
    EXPECT_EQ(link.asInteger(u"AutoInc"_s), 4) << "the lowered counter hands the number out again";
    link.close();

    // The person table has no autoinc column: it reads 0, takes 0 and
    // refuses any other number.
    TTableMaintenance person(personPath());
    EXPECT_EQ(person.autoIncCounter(), 0);
    EXPECT_NO_THROW(person.setAutoIncCounter(0));
    EXPECT_THROW(person.setAutoIncCounter(5), EDBEngineError);
    EXPECT_EQ(person.lastKeyValue(u"Id"_s), kRows);
}

TEST_F(TableMaintenanceTest, AddIndexRestoresDroppedAndReplacesChangedIndexes)
{
    // Two of the person table's indexes are dropped. Adding every definition must restore them,
    // after which verify reports none missing.
    damage::exec(personPath(), u"DROP INDEX ix_4; DROP INDEX ix_9"_s);
    TTableMaintenance table(personPath(), expected());
    for (const TIndexDef &ix : kPersonTable.indexDefs())
        table.addIndex(ix);
    std::optional<TTableCheck> check = table.verify({});
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->missingIndexes.isEmpty()) << check->findings.join(u'\n').toStdString();
    EXPECT_TRUE(check->intact);

    // The same name with other fields replaces the index.
    table.addIndex({u"Vater1"_s, u"Vater"_s, 0});
    TTable t;
    t.setDatabaseName(m_dir.path());
    t.setTableName(u"Person.DB"_s);
    t.open();
    int found = 0;
    for (const TIndexDef &ix : t.indexDefs())
        if (ix.name == u"Vater1"_s) {
            ++found;
            EXPECT_EQ(ix.fields, u"Vater"_s);
        }
    EXPECT_EQ(found, 1);
    t.setIndexFieldNames(u"Vater"_s);
    t.setRange({7}, {7});
    // Vater = 7 matches exactly the ids 14 and 15.
    EXPECT_EQ(t.recordCount(), 2);
    t.close();
    // The count must equal the number of definitions less one, so no replaced or re-added index is
    // left behind under an ix_ name.
    const QList<qint64> names = damage::integers(
        personPath(), u"SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name LIKE 'ix_%'"_s);
    EXPECT_EQ(names.value(0), kPersonTable.indexDefs().size() - 1) << "one index per definition, no leftovers";
}

TEST_F(TableMaintenanceTest, StoppingLeavesTheFileAsItWas)
{
    damage::changeStoredType(personPath(), u"\"Vater\" INTEGER"_s, u"\"Vater\" TEXT"_s);
    const QByteArray before = readBytes(personPath());
    // A stop is requested in each phase in turn. Header and Data are stopped through verify, and
    // Rebuild through rebuild.
    for (TMaintenancePhase stopIn : {TMaintenancePhase::Header, TMaintenancePhase::Data, TMaintenancePhase::Rebuild}) {
        SCOPED_TRACE(int(stopIn));
        // The callback returns false only once the chosen phase is reported, so the run stops
        // there.
        const auto stop = [&](TMaintenancePhase phase, int) { return phase != stopIn; };
        TTableMaintenance table(personPath(), expected());
        if (stopIn == TMaintenancePhase::Rebuild)
            EXPECT_FALSE(table.rebuild(stop, m_sides, u"Person"_s));
        else
            EXPECT_FALSE(table.verify(stop));
        EXPECT_EQ(readBytes(personPath()), before);
        // A stopped run must not leave a *.rebuild* file in the table directory.
        EXPECT_EQ(QDir(m_dir.path()).entryList({u"*.rebuild*"_s}), QStringList());
    }
}

TEST_F(TableMaintenanceTest, ProgressRunsThroughThePhasesInOrder)
{
    // The reports of both runs are collected in one list.
    QList<std::pair<TMaintenancePhase, int>> seen;
    const auto record = [&](TMaintenancePhase phase, int percent) {
        seen.append({phase, percent});
        return true;
    };
    TTableMaintenance table(personPath(), expected());
    ASSERT_TRUE(table.verify(record));
    ASSERT_TRUE(table.rebuild(record, m_sides, u"Person"_s));
    // Reports must never go back to an earlier phase, and the percentage must never fall within a
    // phase. Because the list spans both runs, rebuild's reports may not fall below the last phase
    // verify reported.
    for (int i = 1; i < seen.size(); ++i) {
        SCOPED_TRACE(u"%1: %2 %3 after %4 %5"_s.arg(i).arg(int(seen[i].first)).arg(seen[i].second)
                         .arg(int(seen[i - 1].first)).arg(seen[i - 1].second).toStdString());
        EXPECT_TRUE(seen[i - 1].first < seen[i].first
                    || (seen[i - 1].first == seen[i].first && seen[i - 1].second <= seen[i].second));
        EXPECT_TRUE(seen[i].second >= 0 && seen[i].second <= 100);
    }
    // Each of the four phases must report 100 at some point.
    for (TMaintenancePhase phase : {TMaintenancePhase::Header, TMaintenancePhase::Indexes, TMaintenancePhase::Data,
                                    TMaintenancePhase::Rebuild})
        EXPECT_TRUE(seen.contains(std::pair{phase, 100})) << int(phase);
}

} // namespace
