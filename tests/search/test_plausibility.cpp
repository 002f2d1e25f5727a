// The plausibility check: the fifteen date rows at their boundaries, the
// loop search, damaged years, the run over a database with its lines, log
// and file, the fast check against the Part's reading of every record, and
// kinlore-cli plausi.
#include "common/CliRun.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "base/SafeFile.h"
#include "search/Plausibility.h"
#include "store/AhnenDB.h"
#include "store/FamilySnapshot.h"
#include "store/Person.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// One person row for snapshotOf. An empty date text means no date, and the cases use 0 where a
// person has no father or mother.
struct TRow
{
    int id;
    quint8 sex;
    int vater;
    int mutter;
    const char16_t *geburt;
    const char16_t *taufe = u"";
    const char16_t *tod = u"";
    const char16_t *bestattung = u"";
};

struct TMarriage
{
    int id;
    int mann;
    int frau;
    const char16_t *heirat;
    const char16_t *scheidung = u"";
};

// Turns an empty literal into kNoDate, so no row passes an empty string as a date.
GenDate date(const char16_t *text)
{
    const QString s = QString::fromUtf16(text);
    return s.isEmpty() ? kNoDate : s;
}

// Adds every person, then every marriage, then calls finish once before the snapshot is checked;
// every snapshot in these tests is built in that order.
TFamilySnapshot snapshotOf(const std::vector<TRow> &rows, const std::vector<TMarriage> &marriages = {})
{
    TFamilySnapshot s;
    for (const TRow &r : rows)
        s.addPerson(r.id, r.sex, r.vater, r.mutter, date(r.geburt), date(r.taufe), date(r.tod), date(r.bestattung));
    for (const TMarriage &m : marriages)
        s.addMarriage(m.id, m.mann, m.frau, date(m.heirat), date(m.scheidung));
    s.finish();
    return s;
}

// "id: text" per finding.
QStringList listed(const TPlausiResult &result)
{
    QStringList out;
    for (const TPlausiFinding &f : result.findings)
        out << u"%1: %2"_s.arg(f.id).arg(f.text);
    return out;
}

// The first switch runs the date rows and the second the loop search; kBoth runs both.
const TPlausiOptions kDates{true, false};
const TPlausiOptions kLoops{false, true};
const TPlausiOptions kBoth{true, true};

} // namespace

// Each row at its boundary: one side reported, the other not. Person 1 is
// checked; 2 is the father, 3 the mother where a case has them.
TEST(Plausibility, DateRowsAtTheirBoundaries)
{
    // Years decide the age rows. Born 1700.05.01 and dead 1821.01.01 makes 121 years, which is
    // reported; dead 1820.12.31 makes 120, which is not. A father born 1841 is 9 at a birth in
    // 1850 and is reported; one born 1840 is 10 and is not. A father may have died the year before
    // the birth but not two years before. A mother may not have died even the year before. Month
    // 00 counts as earlier than any known day of that year.
    const struct
    {
        const char *name;
        std::vector<TRow> rows;
        std::vector<TMarriage> marriages;
        QStringList expected;
    } cases[] = {
        {"birth newer than baptism, unknown month as 00", {{1, 0, 0, 0, u"1850.03.05", u"1850.00.00"}}, {},
         {u"1: Geburtsdatum ist neuer als Taufdatum"_s}},
        {"birth year only before a baptism", {{1, 0, 0, 0, u"1850.00.00", u"1850.03.05"}}, {}, {}},
        {"birth after death", {{1, 0, 0, 0, u"1850.01.02", u"", u"1850.01.01"}}, {},
         {u"1: Geburtsdatum ist neuer als Todesdatum"_s}},
        {"121 years", {{1, 0, 0, 0, u"1700.05.01", u"", u"1821.01.01"}}, {},
         {u"1: Person ist älter als 120 Jahre"_s}},
        {"120 years", {{1, 0, 0, 0, u"1700.05.01", u"", u"1820.12.31"}}, {}, {}},
        {"birth after burial, baptism after death and burial, death after burial",
         {{1, 0, 0, 0, u"1850.06.01", u"1850.07.01", u"1850.05.01", u"1850.04.01"}}, {},
         {u"1: Geburtsdatum ist neuer als Todesdatum"_s,
          u"1: Geburtsdatum ist neuer als Bestattungsdatum"_s, u"1: Taufdatum ist neuer als Todesdatum"_s,
          u"1: Taufdatum ist neuer als Bestattungsdatum"_s, u"1: Todesdatum ist neuer als Bestattungsdatum"_s}},
        {"unknown dates compare with nothing", {{1, 0, 0, 0, u"", u"1850.00.00", u"", u"1700.00.00"}}, {},
         {u"1: Taufdatum ist neuer als Bestattungsdatum"_s}},
        {"father born 1841", {{1, 0, 2, 0, u"1850.00.00"}, {2, 0, 0, 0, u"1841.12.31"}}, {},
         {u"1: Vater war bei der Geburt nicht mindestens 10 Jahre alt"_s}},
        {"father born 1840", {{1, 0, 2, 0, u"1850.00.00"}, {2, 0, 0, 0, u"1840.01.01"}}, {}, {}},
        {"father died 1848", {{1, 0, 2, 0, u"1850.01.01"}, {2, 0, 0, 0, u"", u"", u"1848.12.31"}}, {},
         {u"1: Vater war bei der Geburt bereits länger als 1 Jahr tot"_s}},
        {"father died 1849", {{1, 0, 2, 0, u"1850.12.31"}, {2, 0, 0, 0, u"", u"", u"1849.01.01"}}, {}, {}},
        {"mother born 1841", {{1, 0, 0, 3, u"1850.00.00"}, {3, 1, 0, 0, u"1841.00.00"}}, {},
         {u"1: Mutter war bei der Geburt nicht mindestens 10 Jahre alt"_s}},
        {"mother died 1849", {{1, 0, 0, 3, u"1850.01.01"}, {3, 1, 0, 0, u"", u"", u"1849.12.31"}}, {},
         {u"1: Mutter war bei der Geburt bereits tot"_s}},
        {"mother died 1850", {{1, 0, 0, 3, u"1850.12.31"}, {3, 1, 0, 0, u"", u"", u"1850.01.01"}}, {}, {}},
        {"parents' rows need the child's birth", {{1, 0, 2, 3, u"", u"1850.00.00"}, {2, 0, 0, 0, u"1849.00.00"},
                                                  {3, 1, 0, 0, u"", u"", u"1700.00.00"}}, {}, {}},
        {"a missing father is no father", {{1, 0, 9, 0, u"1850.00.00"}}, {}, {}},
        // Marriage 11 (1870) comes before 10 (1880): by Heirat, each with
        // its rows 8–11 before the next.
        {"two marriages", {{1, 0, 0, 0, u"1900.01.01", u"", u"1850.01.01"}, {2, 1, 0, 0, u"1860.00.00"}},
         {{10, 1, 2, u"1880.00.00", u"1885.00.00"}, {11, 1, 2, u"1870.00.00"}},
         {u"1: Geburtsdatum ist neuer als Todesdatum"_s, u"1: Geburtsdatum ist neuer als Heiratsdatum"_s,
          u"1: Heiratsdatum ist neuer als Todesdatum"_s, u"1: Geburtsdatum ist neuer als Heiratsdatum"_s,
          u"1: Heiratsdatum ist neuer als Todesdatum"_s, u"1: Geburtsdatum ist neuer als Scheidungsdatum"_s,
          u"1: Scheidungsdatum ist neuer als Todesdatum"_s}},
        {"divorce rows only with a divorce date", {{1, 1, 0, 0, u"1900.00.00"}},
         {{10, 2, 1, u"", u"1890.00.00"}}, {u"1: Geburtsdatum ist neuer als Scheidungsdatum"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One person's findings come in a fixed order: birth against death and burial, then
        // baptism against death and burial, then death against burial, then each marriage's rows.
        const TPlausiResult result = checkPlausibility(snapshotOf(c.rows, c.marriages), kDates);
        EXPECT_EQ(listed(result), c.expected);
        EXPECT_TRUE(result.badYearIds.empty());
        EXPECT_FALSE(result.stopped);
    }
}

// A year that is not a number skips that person's rows 3 and 12–15 (its own
// year or a parent's) and names the person; the other rows and the other
// persons are checked.
TEST(Plausibility, DamagedYearsSkipOnlyTheYearRows)
{
    const TFamilySnapshot s = snapshotOf({
        {1, 0, 2, 0, u"18x0.01.01", u"1700.00.00", u"2000.01.01"},   // row 1 still, row 3 skipped
        {2, 0, 0, 0, u"1845.00.00"},
        {3, 0, 4, 0, u"1850.00.00"},                                 // father's year damaged
        {4, 0, 0, 0, u"18?0.00.00", u"", u"1700.00.00"},
        {5, 0, 2, 0, u"1850.00.00", u"", u"1990.00.00"},             // after them: still checked
        {6, 0, 0, 0, u"18x0.00.00"},                                 // no row reads the year
    });
    const TPlausiResult result = checkPlausibility(s, kDates);
    EXPECT_EQ(listed(result), QStringList({u"1: Geburtsdatum ist neuer als Taufdatum"_s,
                                           u"4: Geburtsdatum ist neuer als Todesdatum"_s,
                                           u"5: Person ist älter als 120 Jahre"_s,
                                           u"5: Vater war bei der Geburt nicht mindestens 10 Jahre alt"_s}));
    // Persons 1 and 4 are named for their own damaged year and 3 for its father's. Person 6 also
    // has a damaged year but is not named, since with no death date and no parents no row reads
    // it.
    EXPECT_EQ(result.badYearIds, std::vector<int>({1, 3, 4}));
}

TEST(Plausibility, LoopsThroughUpToEightGenerations)
{
    // A chain of `length` persons from `first` on, each the father (or with
    // `mother`, the mother) of the one before, the last one's parent the first.
    const auto ring = [](int first, int length, bool mother) {
        std::vector<TRow> rows;
        for (int i = 0; i < length; ++i) {
            const int parent = i + 1 < length ? first + i + 1 : first;
            rows.push_back({first + i, quint8(mother ? 1 : 0), mother ? 0 : parent, mother ? parent : 0, u""});
        }
        return rows;
    };
    // repeated("Vater", 3) gives "Vater->Vater->Vater".
    const auto repeated = [](const QString &word, int times) {
        QStringList parts;
        for (int i = 0; i < times; ++i)
            parts << word;
        return parts.join(u"->"_s);
    };
    // Built ahead because its expected lines come from a loop below, swapped in by the case name.
    std::vector<TRow> eight = ring(1, 8, false);
    // A loop is reported once per person on it, with the path read from that person. With 1's
    // mother 2 and 2's father 1, person 1 gets "Mutter->Vater" and person 2 gets "Vater->Mutter".
    // Persons that only descend from a loop, like 3 and 4, are not listed. A nine-generation ring
    // is not found. A missing father (5) is passed over, and the self-mother is still found.
    const struct
    {
        const char *name;
        std::vector<TRow> rows;
        QStringList expected;
    } cases[] = {
        {"own father", {{1, 0, 1, 0, u""}}, {u"1: Zirkuläre Beziehung Vater"_s}},
        {"own father's father", {{1, 0, 2, 0, u""}, {2, 0, 1, 0, u""}},
         {u"1: Zirkuläre Beziehung Vater->Vater"_s, u"2: Zirkuläre Beziehung Vater->Vater"_s}},
        {"through the mother", {{1, 0, 0, 2, u""}, {2, 1, 1, 0, u""}},
         {u"1: Zirkuläre Beziehung Mutter->Vater"_s, u"2: Zirkuläre Beziehung Vater->Mutter"_s}},
        {"father's line first, then the mother's",
         {{1, 0, 2, 3, u""}, {2, 0, 4, 0, u""}, {3, 1, 0, 1, u""}, {4, 0, 0, 0, u""}},
         {u"1: Zirkuläre Beziehung Mutter->Mutter"_s, u"3: Zirkuläre Beziehung Mutter->Mutter"_s}},
        {"father of its mother's father", {{1, 0, 0, 2, u""}, {2, 1, 3, 0, u""}, {3, 0, 1, 0, u""}},
         {u"1: Zirkuläre Beziehung Mutter->Vater->Vater"_s, u"2: Zirkuläre Beziehung Vater->Vater->Mutter"_s,
          u"3: Zirkuläre Beziehung Vater->Mutter->Vater"_s}},
        {"eight generations", eight, {}},
        {"nine generations", ring(1, 9, false), {}},
        {"a descendant of a loop", {{1, 0, 2, 0, u""}, {2, 0, 1, 0, u""}, {3, 0, 1, 0, u""}, {4, 1, 3, 2, u""}},
         {u"1: Zirkuläre Beziehung Vater->Vater"_s, u"2: Zirkuläre Beziehung Vater->Vater"_s}},
        {"a missing parent", {{1, 0, 5, 1, u""}}, {u"1: Zirkuläre Beziehung Mutter"_s}},
    };
    QStringList eightExpected;
    for (int i = 1; i <= 8; ++i)
        eightExpected << u"%1: Zirkuläre Beziehung "_s.arg(i) + repeated(u"Vater"_s, 8);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TFamilySnapshot s = snapshotOf(c.rows);
        const QStringList expected = QByteArray(c.name) == "eight generations" ? eightExpected : c.expected;
        EXPECT_EQ(listed(checkPlausibility(s, kLoops)), expected);
        // Cross-check against naiveLoopPath: a person is listed exactly when the naive search
        // finds a path, and with that same path.
        for (int i = 0; i < s.personCount(); ++i) {
            const QString path = naiveLoopPath(s, i);
            const QString line = u"%1: Zirkuläre Beziehung "_s.arg(s.person(i).Id) + path;
            EXPECT_EQ(expected.contains(line), !path.isEmpty()) << line.toStdString();
        }
    }
    // A ring through mothers of nine is not reported either; one of eight is.
    EXPECT_TRUE(checkPlausibility(snapshotOf(ring(1, 9, true)), kLoops).findings.empty());
    EXPECT_EQ(checkPlausibility(snapshotOf(ring(1, 8, true)), kLoops).findings.front().text,
              u"Zirkuläre Beziehung "_s + repeated(u"Mutter"_s, 8));
}

// The search only for persons on a cycle and only through their component
// gives what the Part's search from every person gives, on parent graphs
// full of cycles (small random families, up to three parents' choices).
TEST(Plausibility, LoopCheckEqualsTheSearchFromEveryPerson)
{
    // The fixed seed makes all 300 random families the same on every run.
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int n = 2 + int(rng() % 40);
        // spread, from 1 to 3, widens how far ahead of a person its parents may lie.
        const int spread = 1 + int(rng() % 3);
        TFamilySnapshot s;
        for (int id = 1; id <= n; ++id) {
            const auto parent = [&]() {
                // One parent in eight is none and one in eight is the missing number n + 5. The
                // rest lie a few numbers ahead and wrap: with n = 10, id 3 and offset 0, the
                // parent is 1 + (3 + 0) % 10 = 4.
                const unsigned r = rng() % 8;
                if (r == 0)
                    return 0;
                if (r == 1)
                    return n + 5;   // missing
                // mostly near, so long and short cycles both occur
                return 1 + int((unsigned(id) + rng() % unsigned(spread * 4 + 1)) % unsigned(n));
            };
            const int vater = parent();
            const int mutter = parent();
            s.addPerson(id, quint8(rng() % 3), vater, mutter, kNoDate, kNoDate, kNoDate, kNoDate);
        }
        s.finish();
        std::vector<TPlausiFinding> expected;
        for (int i = 0; i < s.personCount(); ++i) {
            const QString path = naiveLoopPath(s, i);
            if (!path.isEmpty())
                expected.push_back({s.person(i).Id, u"Zirkuläre Beziehung "_s + path});
        }
        // Comparing whole vectors also requires the same order as the naive search from every
        // person.
        EXPECT_EQ(checkPlausibility(s, kLoops).findings, expected);
    }
}

namespace {

// Each test gets its own temporary database: SetUp resets the store settings, creates the missing
// tables and opens the database.
class PlausibilityDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setStoreSettings(TStoreSettings());
        createMissingTables(m_dir.path());
        m_db = std::make_unique<TAhnenDB>(m_dir.path());
    }
    // Dates come in the order birth, death, baptism, burial, unlike TRow's birth, baptism, death,
    // burial. Returns the number the insert assigned.
    int insert(const QString &vorname, quint8 sex, int vater, int mutter, const GenDate &geburt,
               const GenDate &tod = kNoDate, const GenDate &taufe = kNoDate, const GenDate &bestattung = kNoDate)
    {
        TPersonDetail p;
        p.Vorname = vorname;
        p.Nachname = u"Muster"_s;
        p.Geschlecht = sex;
        p.Vater = vater;
        p.Mutter = mutter;
        p.Geburt = geburt;
        p.Tod = tod;
        p.Taufe = taufe;
        p.Bestattung = bestattung;
        p.insert();
        return p.Id;
    }

    QTemporaryDir m_dir;
    TScriptedUserInterface m_ui;
    std::unique_ptr<TAhnenDB> m_db;
};

} // namespace

// The same findings as reading every record as the Part does, on random
// databases: dates of every kind, marriages in both slots and of persons of
// unknown sex, dangling and cyclic parents.
TEST_F(PlausibilityDbTest, EqualsReadingEveryRecord)
{
    std::mt19937 rng(5);
    const auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
    // The nine texts mix no date, a damaged year, a zero year and values near the age and birth
    // limits; pick(9) chooses among them.
    const QString dates[] = {kNoDate,       u"1850.00.00"_s, u"1850.03.05"_s, u"1841.06.00"_s, u"1700.05.01"_s,
                             u"1821.01.01"_s, u"18x0.01.01"_s, u"1849.12.31"_s, u"0000.05.00"_s};
    const int persons = 250;
    {
        TEngineBatch batch;
        for (int i = 1; i <= persons; ++i) {
            // One parent in five is none; the rest range from 1 to 255, so some name persons that
            // never exist.
            const auto parent = [&]() { return pick(5) == 0 ? 0 : 1 + pick(persons + 5); };
            const int vater = parent();
            const int mutter = parent();
            insert(u"P%1"_s.arg(i), quint8(pick(3)), vater, mutter, dates[pick(9)], dates[pick(9)], dates[pick(9)],
                   dates[pick(9)]);
        }
        for (int m = 0; m < persons; ++m) {
            TPartner e;
            e.Mann = 1 + pick(persons);
            e.Frau = 1 + pick(persons);
            e.Heirat = dates[pick(9)];
            e.Scheidung = dates[pick(9)];
            m_db->insertMarriage(e);
        }
        batch.commit();
    }
    TFamilySnapshot s;
    ASSERT_TRUE(s.read(m_dir.path(), true));
    const TPlausiResult fast = checkPlausibility(s, kBoth);
    const TPlausiResult naive = naivePlausibility(*m_db, kBoth);
    EXPECT_EQ(listed(fast), listed(naive));
    EXPECT_EQ(fast.badYearIds, naive.badYearIds);
    // These last checks make sure the random data really reached date rows, damaged years and
    // loops, so the equality above is not met trivially.
    EXPECT_GT(fast.findings.size(), 50u);
    EXPECT_FALSE(fast.badYearIds.empty());
    bool loops = false;
    for (const TPlausiFinding &f : fast.findings)
        loops = loops || f.text.startsWith(u"Zirkul"_s);
    EXPECT_TRUE(loops);
}

// The run: lines of identText and message in person order, a log line per
// skipped person, the count text; the file equals the list.
TEST_F(PlausibilityDbTest, RunListsLinesAndWritesThemAsTheyStand)
{
    // Kind is born 1850.03.05 with baptism 1850.00.00, and its father was born 1845, five years
    // earlier. Kaputt's damaged year yields only a log line; Schleife is then made its own father.
    const int vater = insert(u"Vater"_s, 0, 0, 0, u"1845.00.00"_s);
    const int kind = insert(u"Kind"_s, 1, vater, 0, u"1850.03.05"_s, kNoDate, u"1850.00.00"_s);
    const int kaputt = insert(u"Kaputt"_s, 0, vater, 0, u"18x0.00.00"_s, u"1990.00.00"_s);
    const int schleife = insert(u"Schleife"_s, 0, 0, 0, kNoDate);
    // The loop is set by update because Schleife's number is known only after the insert.
    TPersonDetail loop;
    loop.Id = schleife;
    loop.Vorname = u"Schleife"_s;
    loop.Nachname = u"Muster"_s;
    loop.Vater = schleife;
    m_db->update(loop);

    QStringList lines;
    QList<int> ids;
    const auto text = [this](int id) { return m_db->getPersonText(id); };
    // Each line is the person's text, ": " and the message, in person order.
    const TPlausiResult result = TPlausibilityCheck().run(m_dir.path(), kBoth, text, [&](int id, const QString &line) {
        ids << id;
        lines << line;
    });
    const QString kindText = m_db->getPersonText(kind);
    EXPECT_EQ(lines, QStringList({kindText + u": Geburtsdatum ist neuer als Taufdatum"_s,
                                  kindText + u": Vater war bei der Geburt nicht mindestens 10 Jahre alt"_s,
                                  m_db->getPersonText(schleife) + u": Zirkuläre Beziehung Vater"_s}));
    EXPECT_EQ(ids, QList<int>({kind, kind, schleife}));
    EXPECT_EQ(m_ui.log.filter(u"Plausibilitätsprüfung"_s), QStringList({TPlausibilityCheck::badYearText(kaputt)}));
    EXPECT_EQ(TPlausibilityCheck::badYearText(kaputt),
              u"Plausibilitätsprüfung: Jahreszahl ist keine Zahl, Jahresprüfungen übersprungen für Person [%1]"_s
                  .arg(kaputt));
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(plausiCountText(lines.size()), u"3 Plausibilitätsfehler gefunden."_s);

    const QString path = m_dir.filePath(u"Plausibilitätsprüfung.txt"_s);
    ASSERT_TRUE(writePlausiFile(path, lines));
    // The file holds the lines joined by newlines with a final newline, hence the trailing empty
    // part after split.
    EXPECT_EQ(QString::fromUtf8(readBytes(path)).split(u'\n'), lines + QStringList{QString()});
    // A failed write leaves the old file and reports no success.
    TSafeFile::injectWriteFailure(10);
    const TResult<void> failed = writePlausiFile(path, {u"anders"_s, u"ganz anders und länger"_s});
    TSafeFile::injectWriteFailure(-1);
    EXPECT_FALSE(failed);
    EXPECT_EQ(QString::fromUtf8(readBytes(path)).split(u'\n'), lines + QStringList{QString()});

    // A stop request ends the run as stopped.
    m_ui.cancelAfterSteps = 0;
    EXPECT_TRUE(TPlausibilityCheck().run(m_dir.path(), kBoth, text).stopped);
}

TEST_F(PlausibilityDbTest, CleanDatabaseGivesNoLines)
{
    // The father lives from 1820 to 1890, so he is 30 and alive at the birth. The child's baptism
    // 1850.04.01 follows the birth, and burial 1900.01.05 follows death 1900.01.01. No row fires,
    // so the callback never runs.
    const int vater = insert(u"Vater"_s, 0, 0, 0, u"1820.00.00"_s, u"1890.00.00"_s);
    insert(u"Kind"_s, 1, vater, 0, u"1850.03.05"_s, u"1900.01.01"_s, u"1850.04.01"_s, u"1900.01.05"_s);
    int count = 0;
    const TPlausiResult result = TPlausibilityCheck().run(
        m_dir.path(), kBoth, [](int) { return QString(); }, [&count](int, const QString &) { ++count; });
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(result.findings.empty());
    EXPECT_EQ(plausiCountText(count), u"0 Plausibilitätsfehler gefunden."_s);
}

TEST(PlausibilityCli, PrintsLinesAndCount)
{
    QTemporaryDir dir;
    const QString kl = dir.filePath(u"db/Kinlore.kl"_s);
    ASSERT_EQ(runCli({u"create"_s, dir.filePath(u"db"_s)}).exitCode, 0);
    {
        setStoreSettings(TStoreSettings());
        TScriptedUserInterface ui;
        TAhnenDB db(dir.filePath(u"db"_s));
        TPersonDetail p;
        p.Vorname = u"Anna"_s;
        p.Nachname = u"Alt"_s;
        p.Geschlecht = 1;
        p.Geburt = u"1700.05.01"_s;
        p.Tod = u"1821.01.01"_s;
        p.insert();
    }
    const TCliRun run = runCli({u"plausi"_s, kl});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Each line is the person's text with its number in brackets, then the message; the count line
    // follows.
    EXPECT_EQ(run.out, u"Anna Alt (01.05.1700-01.01.1821) [1]: Person ist älter als 120 Jahre\n"
                       "1 Plausibilitätsfehler gefunden.\n"_s);

    const QString file = dir.filePath(u"liste.txt"_s);
    // With --out, the lines go into the file and only the count reaches stdout.
    const TCliRun saved = runCli({u"plausi"_s, kl, u"--out"_s, file});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_EQ(saved.out, u"1 Plausibilitätsfehler gefunden.\n"_s);
    EXPECT_EQ(QString::fromUtf8(readBytes(file)),
              u"Anna Alt (01.05.1700-01.01.1821) [1]: Person ist älter als 120 Jahre\n"_s);

    // No path, an unknown option, or both checks switched off each exit with 1 and print the
    // usage. A database that does not exist exits with 2.
    for (const QStringList &args : {QStringList{u"plausi"_s}, QStringList{u"plausi"_s, kl, u"--nope"_s},
                                    QStringList{u"plausi"_s, kl, u"--ohne-daten"_s, u"--ohne-zirkulaer"_s}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const TCliRun bad = runCli(args);
        EXPECT_EQ(bad.exitCode, 1);
        EXPECT_TRUE(bad.err.contains(u"Aufruf:"_s));
    }
    EXPECT_EQ(runCli({u"plausi"_s, dir.filePath(u"fehlt/Kinlore.kl"_s)}).exitCode, 2);
}
