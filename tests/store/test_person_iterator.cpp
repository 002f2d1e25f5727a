/*
 * Checks that TPersonIterator walks the person table in a chosen index order and yields every row
 * exactly once, even when the database's own table cursor is moved or rows are written between
 * steps. The fixture inserts six persons into fresh tables, three of them with equal name and
 * birth, so ties in the key matter. Each test steps with current/next or currentInto/nextInto and
 * compares the ids seen; deleting the current row or seeking an unknown id leaves null.
 */
#include "common/TestFamily.h"
#include "common/TestSupport.h"
#include "store/AhnenDB.h"
#include "store/PersonIterator.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PersonIteratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test starts from default store settings, whatever an earlier test left set.
        setStoreSettings(TStoreSettings());
        createMissingTables(m_dir.path());
        m_db = std::make_unique<TAhnenDB>(m_dir.path());
        // Equal keys on purpose: three "Hans Müller" of the same birth.
        m_ids = {
            insertTestPerson(u"Hans"_s, u"Müller"_s, 0, 0, 0, u"1850.00.00"_s),
            insertTestPerson(u"Anna"_s, u"Müller"_s, 1),
            insertTestPerson(u"Hans"_s, u"Müller"_s, 0, 0, 0, u"1850.00.00"_s),
            insertTestPerson(u"Hans"_s, u"Meier"_s, 0),
            insertTestPerson(u"Hans"_s, u"Müller"_s, 0, 0, 0, u"1850.00.00"_s),
            insertTestPerson(u"Zoe"_s, u"Abt"_s, 1),
        };
    }

    // Moves the access layer's own cursor somewhere else, as reading
    // relatives between two steps does.
    void moveForeignCursor(int step)
    {
        // Odd steps switch the shared person table to the Vorname index, even steps to the full
        // name key; e.g. step 3 picks Vorname, jumps to its first row and reads m_ids[3], so the
        // walk cannot rely on where that cursor stood.
        TTable &t = m_db->personTable();
        t.setIndexFieldNames(step % 2 ? u"Vorname"_s : u"Nachname;Vorname;Geburt"_s);
        t.first();
        m_db->getPersonDetail(m_ids[size_t(step) % m_ids.size()]);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TAhnenDB> m_db;
    // Ids in insertion order; the tests refer to persons by position, e.g. m_ids[2] is the second
    // equal Hans Müller.
    std::vector<int> m_ids;
};

TEST_F(PersonIteratorTest, EachRowComesOnceInIndexOrderDespiteForeignCursorMoves)
{
    // Named by insertion position; under the full name key the three equal Hans Müller rows come
    // in insertion order, after Abt, Meier and Anna Müller.
    const int hans1 = m_ids[0], anna = m_ids[1], hans2 = m_ids[2], meier = m_ids[3], hans3 = m_ids[4],
              zoe = m_ids[5];
    struct Case
    {
        const char *name;
        QString order;
        QList<int> expected;
    } const cases[] = {
        {"id", u"id"_s, {hans1, anna, hans2, meier, hans3, zoe}},
        {"Vorname", u"Vorname"_s, {anna, meier, hans1, hans2, hans3, zoe}},
        {"Nachname;Vorname;Geburt", u"Nachname;Vorname;Geburt"_s, {zoe, meier, anna, hans1, hans2, hans3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each order is walked twice: list columns filled into one reused TPerson, and full
        // records returned one by one.
        for (const bool light : {false, true}) {
            SCOPED_TRACE(light ? "list columns" : "full records");
            TPersonIterator walk(*m_db, c.order);
            QList<int> seen;
            int step = 0;
            if (light) {
                TPerson person;
                // currentInto and nextInto report through their result whether a row was filled,
                // ending the loop on false.
                for (bool more = walk.currentInto(person); more; more = walk.nextInto(person)) {
                    seen << person.Id;
                    moveForeignCursor(step++);
                }
            } else {
                for (auto person = walk.current(); person; person = walk.next()) {
                    seen << person->Id;
                    EXPECT_EQ(person->Id, walk.currentId());
                    moveForeignCursor(step++);
                }
            }
            EXPECT_EQ(seen, c.expected);
        }
    }
}

TEST_F(PersonIteratorTest, WritesBetweenStepsNeitherRepeatNorSkipRows)
{
    // Each step rewrites the row just read (unchanged key) and another one:
    // the walk re-seeks after every write and still sees every row once.
    TPersonIterator walk(*m_db, u"Nachname;Vorname;Geburt"_s);
    QList<int> seen;
    // Beruf is not part of the index key, so rewriting the current row leaves its place in the
    // order unchanged.
    for (auto person = walk.current(); person; person = walk.next()) {
        seen << person->Id;
        person->Beruf = u"Schmied"_s;
        m_db->update(*person);
        std::unique_ptr<TPersonDetail> other = m_db->getPersonDetail(m_ids[0]);
        other->Ort = u"Bern %1"_s.arg(seen.size());
        m_db->update(*other);
    }
    // Sorting takes the order out of the check: only that every id came exactly once is tested
    // here.
    QList<int> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, QList<int>(m_ids.begin(), m_ids.end()));
}

TEST_F(PersonIteratorTest, DeletingTheCurrentRowEndsTheWalk)
{
    struct Case
    {
        const char *name;
        QString order;
    } const cases[] = {{"id", u"id"_s}, {"Vorname", u"Vorname"_s}, {"Nachname", u"Nachname;Vorname;Geburt"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on six rows, since the previous case deleted one person and inserted
        // one.
        TPersonIterator walk(*m_db, c.order);
        ASSERT_TRUE(walk.next());   // on the second row
        const int id = walk.currentId();
        m_db->deletePersonWithRelations(id);
        // Once the current row is deleted the walk has no current row, and further steps keep
        // returning null.
        EXPECT_EQ(walk.current(), nullptr);
        EXPECT_EQ(walk.next(), nullptr);
        EXPECT_EQ(walk.next(), nullptr);
        // Put a person back for the next row of the table.
        m_ids.push_back(insertTestPerson(u"Neu"_s, u"Müller"_s, 0));
    }
}

TEST_F(PersonIteratorTest, SeekContinuesAfterTheGivenRow)
{
    TPersonIterator walk(*m_db, u"Nachname;Vorname;Geburt"_s);
    walk.seek(m_ids[2]);   // the second "Hans Müller"
    EXPECT_EQ(walk.current()->Id, m_ids[2]);
    // The third equal Hans Müller follows and is the last row of this order, so the next step ends
    // the walk.
    EXPECT_EQ(walk.next()->Id, m_ids[4]);
    EXPECT_EQ(walk.next(), nullptr);
    walk.seek(999);
    EXPECT_EQ(walk.current(), nullptr);
    EXPECT_EQ(walk.next(), nullptr);
}

TEST(PersonIteratorEmpty, EmptyTableHasNoCurrentRow)
{
    QTemporaryDir dir;
    createMissingTables(dir.path());
    TAhnenDB db(dir.path());
    TPersonIterator walk(db, u"Vorname"_s);
    EXPECT_EQ(walk.current(), nullptr);
    EXPECT_EQ(walk.next(), nullptr);
}

} // namespace
