/*
 * Tests the restructure helpers on a table created fresh in a temporary directory for each test.
 * The helpers are SetTableBlockSize, SetTableLevel, SetTableStrictIntegrity and SetTableOption.
 * The tests check the exact precondition messages for a closed table, a shared table and a
 * non-Paradox table. They check that a successful change keeps the rows and leaves the table open
 * and exclusive. They also check that a rejected value throws EDBEngineError and leaves the table
 * open with its original 32768 block size and level 7.
 */
#include "common/TestSupport.h"
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "tools/restruct.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class RestructTest : public ::testing::Test
{
protected:
    // The table is created but not opened, so each test opens it with the exclusivity it needs.
    void SetUp() override
    {
        m_table.setDatabaseName(m_dir.path());
        createTable(m_table, kPersonTable);
    }
    QTemporaryDir m_dir;
    TTable m_table;
};

// Returns the message of an EDBEngineError thrown by call, or "no error" if the call returns
// normally; any other exception type passes through uncaught.
std::string failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const EDBEngineError &e) {
        return e.message().toStdString();
    }
    return "no error";
}

TEST_F(RestructTest, PreconditionMessages)
{
    const std::function<void(TTable &)> calls[] = {
        [](TTable &t) { SetTableBlockSize(t, 4096); },
        [](TTable &t) { SetTableLevel(t, 4); },
        [](TTable &t) { SetTableStrictIntegrity(t, true); },
    };
    // Each helper is tried closed and then open but shared; afterwards the table must still be
    // active with its 32768 block size, so a rejected call neither closes it nor changes it.
    for (const auto &call : calls) {
        m_table.close();
        m_table.setExclusive(false);
        EXPECT_EQ(failureOf([&] { call(m_table); }), "Table must be open to complete restructure operation");
        EXPECT_FALSE(m_table.active());
        m_table.open();
        EXPECT_EQ(failureOf([&] { call(m_table); }),
                  "Table must be opened exclusively to complete restructure operation");
        EXPECT_TRUE(m_table.active());
        EXPECT_EQ(m_table.blockSize(), 32768);
    }

    // A DBASE table opened exclusively, so only the table-type check is left to fail.
    TTable other;
    other.setDatabaseName(m_dir.path());
    other.setTableName(u"Andere.DB"_s);
    other.setTableType(u"DBASE"_s);
    other.fieldDefs() = {{u"Id"_s, TFieldType::Long, 0}};
    other.createTable();
    other.setExclusive(true);
    other.open();
    EXPECT_EQ(failureOf([&] { SetTableBlockSize(other, 4096); }), "Table is not a Paradox table type");
    EXPECT_TRUE(other.active());
}

TEST_F(RestructTest, ChangesOptionAndKeepsRowsAndTheOpenTable)
{
    m_table.setExclusive(true);
    m_table.open();
    // With 500 rows, recordCount and a key lookup for row 250 confirm that both the data and the
    // index survive the restructure.
    for (int i = 1; i <= 500; ++i) {
        m_table.insert();
        m_table.setFieldValue(u"Id"_s, i);
        m_table.setFieldValue(u"Nachname"_s, u"Müller %1"_s.arg(i));
        m_table.post();
    }
    SetTableBlockSize(m_table, 4096);
    EXPECT_TRUE(m_table.active());
    EXPECT_TRUE(m_table.exclusive());
    EXPECT_EQ(m_table.blockSize(), 4096);
    EXPECT_EQ(m_table.recordCount(), 500);
    ASSERT_TRUE(m_table.findKey({250}));
    EXPECT_EQ(m_table.asString(u"Nachname"_s), u"Müller 250"_s);

    SetTableLevel(m_table, 4);
    EXPECT_EQ(m_table.tableLevel(), 4);
    SetTableStrictIntegrity(m_table, true);
    EXPECT_TRUE(m_table.strictIntegrity());
    SetTableStrictIntegrity(m_table, false);   // "FALSE", not an empty text
    EXPECT_FALSE(m_table.strictIntegrity());
}

TEST_F(RestructTest, FailedRestructureReopensTheTableUnchanged)
{
    m_table.setExclusive(true);
    m_table.open();
    // SCOPED_TRACE uses each label to show which rejected call, block size 3000, level 6 or the
    // unknown option name, failed an expectation.
    const std::pair<const char *, std::function<void()>> bad[] = {
        {"block size", [&] { SetTableBlockSize(m_table, 3000); }},
        {"level", [&] { SetTableLevel(m_table, 6); }},
        {"option", [&] { SetTableOption(m_table, u"FARBE"_s, u"rot"_s); }},
    };
    for (const auto &[name, call] : bad) {
        SCOPED_TRACE(name);
        EXPECT_THROW(call(), EDBEngineError);
        EXPECT_TRUE(m_table.active());
        EXPECT_TRUE(m_table.exclusive());
        // The helpers must reopen the table after a failure, still exclusive and unchanged.
        EXPECT_EQ(m_table.blockSize(), 32768);
        EXPECT_EQ(m_table.tableLevel(), 7);
    }
}

} // namespace
