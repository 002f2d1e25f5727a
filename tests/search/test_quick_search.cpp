// The quick search: each search field on a small family, the keyword search
// with the keyword groups that decide what is indexed, the limit and the
// chunked delivery.
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "search/QuickSearch.h"
#include "store/AhnenDB.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One fixture row: every field is a UTF-16 literal, an empty one leaves the field unset, and an
// empty birth date is turned into kNoDate in SetUp.
struct TFixturePerson
{
    const char16_t *vorname;
    const char16_t *nachname;
    const char16_t *famname;
    const char16_t *ort;
    const char16_t *buergerort;
    const char16_t *karteiNr;
    const char16_t *beruf;
    const char16_t *geburt;
    const char16_t *geburtOrt;
};

// Müller and Mülhaupt next to a Mueller (not the same letters under the
// index's folding), a Kartei-Nr 12 beside 123, places with umlauts.
const TFixturePerson kFamily[] = {
    {u"Hans", u"Müller", u"", u"Bad Säckingen", u"Basel", u"12", u"Schmied und Schmiedemeister", u"1830.05.05",
     u"Zürich"},
    {u"Anna", u"Mülhaupt", u"Keller", u"Bern", u"Thun", u"", u"Näherin", u"", u""},
    {u"Zora", u"Müller", u"", u"Bern", u"", u"", u"", u"", u""},
    {u"Moritz", u"Mueller", u"", u"Aarau", u"", u"", u"", u"", u""},
    {u"Karl", u"Meier", u"", u"Aarau", u"", u"123", u"Bauer", u"1830.00.00", u""},
};

// Each test gets a fresh temporary directory with its tables created, a TAhnenDB opened on it and
// the five fixture persons inserted. m_ids maps each first name to its id and m_names does the
// reverse; this works because the fixture's first names are unique.
class QuickSearchTest : public ::testing::Test
{
protected:
    // The settings are set before any person is inserted, because a person's keywords are written
    // on insert according to the keyword groups in force at that moment.
    void SetUp() override
    {
        setStoreSettings(TStoreSettings());   // keyword groups 52-55 on
        ASSERT_TRUE(m_dir.isValid());
        // The tables must exist before TAhnenDB opens the path.
        createMissingTables(m_dir.path());
        m_db = std::make_unique<TAhnenDB>(m_dir.path());
        for (const TFixturePerson &f : kFamily) {
            TPersonDetail p;
            p.Vorname = QString::fromUtf16(f.vorname);
            p.Nachname = QString::fromUtf16(f.nachname);
            p.Famname = QString::fromUtf16(f.famname);
            p.Ort = QString::fromUtf16(f.ort);
            p.BuergerOrt = QString::fromUtf16(f.buergerort);
            p.KarteiNr = QString::fromUtf16(f.karteiNr);
            p.Beruf = QString::fromUtf16(f.beruf);
            const QString geburt = QString::fromUtf16(f.geburt);
            // An empty date text becomes kNoDate rather than an empty date string.
            p.Geburt = geburt.isEmpty() ? kNoDate : geburt;
            p.GeburtOrt = QString::fromUtf16(f.geburtOrt);
            p.insert();
            m_ids[p.Vorname] = p.Id;
            m_names[p.Id] = p.Vorname;
        }
    }
    // The database is closed here, before the member m_dir is destroyed and removes its directory.
    // The settings are reset so that a test changing keyword groups leaves nothing behind for the
    // next one.
    void TearDown() override
    {
        m_db.reset();
        setStoreSettings(TStoreSettings());
    }

    // Maps hits to first names in hit order; an id outside the fixture, such as one written by
    // addPersons, shows as "#" plus the id, for example "#7".
    QStringList firstNames(const std::vector<TQuickSearchHit> &hits) const
    {
        QStringList names;
        for (const TQuickSearchHit &hit : hits)
            names << m_names.value(hit.personId, u"#"_s + QString::number(hit.personId));
        return names;
    }
    // QHash::value gives 0 for an unknown first name, which then goes to getPerson as the id.
    QString ident(const QString &vorname) const { return m_db->getPerson(m_ids.value(vorname))->identText(); }

    // Collects the error messages that the tests read back through m_ui.errors.
    TScriptedUserInterface m_ui;
    QTemporaryDir m_dir;
    std::unique_ptr<TAhnenDB> m_db;
    QHash<QString, int> m_ids;
    QHash<int, QString> m_names;
};

// The surname index orders by surname, then first name: "mül" finds Mülhaupt (Anna) before Müller
// (Hans, Zora), and Mueller only matches "mue", so ü and ue are kept apart here. The Kartei-Nr
// cases show a whole-value match: "12" finds Hans but not Karl's 123, and "1" finds nothing.
TEST_F(QuickSearchTest, EachFieldFindsByTheBeginningOfItsIndex)
{
    struct TCase
    {
        int field;
        QString text;
        QStringList expected;   // first names in list order
    };
    const TCase cases[] = {
        // index order: surname, then first name; case and umlaut case ignored
        {qsNachname, u"mül"_s, {u"Anna"_s, u"Hans"_s, u"Zora"_s}},
        {qsNachname, u"MÜL"_s, {u"Anna"_s, u"Hans"_s, u"Zora"_s}},
        {qsNachname, u"Müller"_s, {u"Hans"_s, u"Zora"_s}},
        {qsNachname, u"mue"_s, {u"Moritz"_s}},
        {qsNachname, u"Meier Karl"_s, {}},
        {qsVorname, u"ha"_s, {u"Hans"_s}},
        {qsFamname, u"kel"_s, {u"Anna"_s}},
        {qsLebensort, u"bern"_s, {u"Anna"_s, u"Zora"_s}},
        {qsLebensort, u"bad s"_s, {u"Hans"_s}},
        {qsBuergerort, u"th"_s, {u"Anna"_s}},
        // the whole number only
        {qsKarteiNr, u"12"_s, {u"Hans"_s}},
        {qsKarteiNr, u"1"_s, {}},
        {qsNachname, u"xyz"_s, {}},
    };
    for (const TCase &c : cases) {
        TQuickSearch search(*m_db, c.field, c.text);
        // On a failure the message names the field number and the text, so the failing case can be
        // told apart in the loop.
        EXPECT_EQ(firstNames(search.fetchAll()), c.expected) << c.field << " " << c.text.toStdString();
        // A search read to its end is Finished even when it found nothing.
        EXPECT_EQ(search.state(), TQuickSearch::TState::Finished);
    }
}

TEST_F(QuickSearchTest, LinesShowIdentTextAndStatusCountsThem)
{
    TQuickSearch search(*m_db, qsNachname, u"mül"_s);
    const std::vector<TQuickSearchHit> hits = search.fetchAll();
    ASSERT_EQ(hits.size(), 3u);
    // With hits ordered Anna, Hans, Zora, index 1 is Hans, whose line is his identText.
    EXPECT_EQ(hits[1].text, ident(u"Hans"_s));
    EXPECT_EQ(search.statusText(), u"3 Personen gefunden."_s);

    TQuickSearch none(*m_db, qsVorname, u"Q"_s);
    EXPECT_TRUE(none.fetchAll().empty());
    // The status counts persons and switches to a "none" wording for zero hits.
    EXPECT_EQ(none.statusText(), u"Keine Personen gefunden."_s);
}

// A numeric text finds that person alone. "12a" and an empty text both put the search into BadId
// at construction: one error message, no hits and no status line. errors is cleared on each pass,
// so each text's own message is compared.
TEST_F(QuickSearchTest, DbIdTakesAnIntegerOnly)
{
    TQuickSearch search(*m_db, qsDbId, QString::number(m_ids[u"Karl"_s]));
    EXPECT_EQ(firstNames(search.fetchAll()), QStringList{u"Karl"_s});

    for (const QString &text : {u"12a"_s, u""_s}) {
        m_ui.errors.clear();
        TQuickSearch bad(*m_db, qsDbId, text);
        EXPECT_EQ(bad.state(), TQuickSearch::TState::BadId);
        EXPECT_TRUE(bad.fetchAll().empty());
        EXPECT_EQ(m_ui.errors, QStringList{u"Geben Sie als Suchtext für DB-Id bitte eine ganze Zahl ein!"_s});
        EXPECT_TRUE(bad.statusText().isEmpty());
    }
    // An id with no person behind it yields an empty list; this case sets no BadId state.
    TQuickSearch missing(*m_db, qsDbId, u"99999"_s);
    EXPECT_TRUE(missing.fetchAll().empty());
}

// Keyword lines read "keyword: type in identText". Hans's occupation "Schmied und Schmiedemeister"
// gives two keywords that both start with "schmied", so he is listed twice. "SACK" still finds
// Säckingen, so the keyword match ignores case and treats a like ä. Dates are indexed as
// day.month.year without leading zeros, or as the year alone: "1830" finds Karl's year-only birth
// but not Hans's keyword "5.5.1830", which begins with the day.
TEST_F(QuickSearchTest, KeywordsFindWordsOfOccupationPlaceAndDates)
{
    struct TCase
    {
        QString text;
        QStringList lines;   // key: type in identText of that first name
    };
    const QString hans = ident(u"Hans"_s);
    const QString karl = ident(u"Karl"_s);
    const TCase cases[] = {
        // a person is listed once per matching keyword
        {u"schmied"_s, {u"Schmied: Beruf in "_s + hans, u"Schmiedemeister: Beruf in "_s + hans}},
        {u"säck"_s, {u"Säckingen: Ort in "_s + hans}},
        {u"SACK"_s, {u"Säckingen: Ort in "_s + hans}},
        {u"bau"_s, {u"Bauer: Beruf in "_s + karl}},
        // date keywords: day.month.year, or the year alone
        {u"5.5.18"_s, {u"5.5.1830: Geburt in "_s + hans}},
        {u"1830"_s, {u"1830: Geburt in "_s + karl}},
        // birth places are indexed only with their group switched on
        {u"zür"_s, {}},
    };
    for (const TCase &c : cases) {
        TQuickSearch search(*m_db, qsSchluesselworte, c.text);
        QStringList lines;
        for (const TQuickSearchHit &hit : search.fetchAll())
            lines << hit.text;
        EXPECT_EQ(lines, c.lines) << c.text.toStdString();
    }

    TQuickSearch two(*m_db, qsSchluesselworte, u"schmied"_s);
    const std::vector<TQuickSearchHit> hits = two.fetchAll();
    EXPECT_EQ(firstNames(hits), (QStringList{u"Hans"_s, u"Hans"_s}));
    // For keywords the status counts lines, not persons: two lines for the one person Hans give "2
    // Einträge".
    EXPECT_EQ(two.statusText(), u"2 Einträge gefunden."_s);
    TQuickSearch none(*m_db, qsSchluesselworte, u"qq"_s);
    none.fetchAll();
    EXPECT_EQ(none.statusText(), u"Keine Einträge gefunden."_s);
}

// Hans is reindexed so that his keywords are rebuilt under the changed groups; after that his
// birthplace Zürich is found and his occupation no longer is.
TEST_F(QuickSearchTest, KeywordGroupsDecideWhatIsFound)
{
    TStoreSettings settings;
    settings.keywordGroups[5] = true;    // places of the life events
    settings.keywordGroups[1] = false;   // no occupations
    setStoreSettings(settings);
    m_db->reindexPersonById(m_ids[u"Hans"_s]);

    TQuickSearch birthPlace(*m_db, qsSchluesselworte, u"zür"_s);
    EXPECT_EQ(firstNames(birthPlace.fetchAll()), QStringList{u"Hans"_s});
    TQuickSearch occupation(*m_db, qsSchluesselworte, u"schmied"_s);
    EXPECT_TRUE(occupation.fetchAll().empty());
}

// A one-letter keyword text never starts: the state stays NotStarted, with no hits, no status and,
// unlike a bad DB id, no error.
TEST_F(QuickSearchTest, KeywordTextOfOneCharacterDoesNothing)
{
    TQuickSearch search(*m_db, qsSchluesselworte, u"M"_s);
    EXPECT_EQ(search.state(), TQuickSearch::TState::NotStarted);
    EXPECT_TRUE(search.fetchAll().empty());
    EXPECT_TRUE(search.statusText().isEmpty());
    EXPECT_TRUE(m_ui.errors.isEmpty());
}

TEST_F(QuickSearchTest, HitsComeInChunks)
{
    // "m" matches all five surnames, delivered in index order: Meier, Mueller, Mülhaupt, Müller,
    // Müller. fetch(n) hands out at most n hits per call.
    TQuickSearch search(*m_db, qsNachname, u"m"_s);   // all five
    EXPECT_EQ(firstNames(search.fetch(2)), (QStringList{u"Karl"_s, u"Moritz"_s}));
    // While the search is still running the status stays empty; it is set only once the last hit
    // is out.
    EXPECT_TRUE(search.running());
    EXPECT_TRUE(search.statusText().isEmpty());
    EXPECT_EQ(firstNames(search.fetch(2)), (QStringList{u"Anna"_s, u"Hans"_s}));
    // The third chunk holds the one remaining hit, and the search stops running after it.
    EXPECT_EQ(firstNames(search.fetch(2)), QStringList{u"Zora"_s});
    EXPECT_FALSE(search.running());
    EXPECT_TRUE(search.fetch(2).empty());
    EXPECT_EQ(search.delivered(), 5);
    EXPECT_EQ(search.statusText(), u"5 Personen gefunden."_s);
}

// Persons named "Lang" written straight into the table (no keywords needed).
void addPersons(TAhnenDB &db, int count)
{
    // Writes straight to the table, bypassing TPersonDetail::insert, so no keywords are written.
    // Cancelling the range and switching to the id index makes last() land on the highest Id, and
    // new ids continue from it (from 0 in an empty table): if the highest Id is 5, a call with
    // count 1000 gives 6 to 1005. The buffers are flushed before the batch commits.
    TEngineBatch batch;
    TTable &t = db.personTable();
    t.cancelRange();
    t.setIndexFieldNames(u"id"_s);
    t.last();
    int id = t.eof() ? 0 : t.asInteger(u"Id"_s);
    for (int i = 0; i < count; ++i) {
        t.append();
        t.setFieldValue(u"Id"_s, ++id);
        t.setFieldValue(u"Nachname"_s, u"Lang"_s);
        t.setFieldValue(u"Vorname"_s, QString::number(i));
        t.post();
    }
    t.flushBuffers();
    batch.commit();
}

TEST_F(QuickSearchTest, LimitStopsAtThousandOrAtCapacity)
{
    // No fixture surname begins with "lang", so these searches see only the persons written by
    // addPersons.
    addPersons(*m_db, 1000);
    TQuickSearch exact(*m_db, qsNachname, u"lang"_s);
    EXPECT_EQ(exact.fetchAll().size(), 1000u);
    EXPECT_FALSE(exact.moreBeyondLimit());
    // 1000 matches fill the default limit exactly: all of them are delivered, moreBeyondLimit is
    // false, and the count is written with a German thousands separator.
    EXPECT_EQ(exact.statusText(), u"1.000 Personen gefunden."_s);

    addPersons(*m_db, 200);
    TQuickSearch limited(*m_db, qsNachname, u"lang"_s);
    EXPECT_EQ(limited.fetchAll().size(), 1000u);
    // With 1200 matches the limited search stops at 1000 and the status says that more persons
    // exist.
    EXPECT_TRUE(limited.moreBeyondLimit());
    EXPECT_EQ(limited.statusText(), u"1.000 Einträge angezeigt. Weitere Personen erfüllen das Suchkriterium"_s);

    // The fourth argument false lifts the limit, so all 1200 are delivered.
    TQuickSearch unlimited(*m_db, qsNachname, u"lang"_s, false);
    EXPECT_EQ(unlimited.fetchAll().size(), 1200u);
    EXPECT_EQ(unlimited.statusText(), u"1.200 Personen gefunden."_s);
}

TEST(KeyTypeNames, TakeTheNumberModulo128)
{
    EXPECT_EQ(keyTypeName(13), u"Beruf"_s);
    // 133 names the same type as 5, since the number is taken modulo 128; 40 has no name and gives
    // an empty string.
    EXPECT_EQ(keyTypeName(128 + 5), u"Ort"_s);
    EXPECT_EQ(keyTypeName(31), u"Benutzerfeld"_s);
    EXPECT_EQ(keyTypeName(0), u"Kartei-Nr"_s);
    EXPECT_TRUE(keyTypeName(40).isEmpty());
}

} // namespace
