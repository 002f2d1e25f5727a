// The extended search: its conditions on a small family (patterns where
// only "%" and "*" are wildcards, case, dates, sex, "- Alle Felder -"),
// its order and limits, its texts, and its settings.
#include "common/ScriptedUserInterface.h"
#include "search/ExtendedSearch.h"
#include "store/AhnenDB.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"
#include "base/IniFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TFixturePerson
{
    const char16_t *vorname;
    const char16_t *nachname;
    const char16_t *geschlecht;
    const char16_t *geburt;
    const char16_t *kommentar;
    const char16_t *bestattungQuelle;
};

// The rows are inserted in this order and get ids 1 to 12; the sex loop in SetUp relies on the
// table returning them in the same order. The surnames cover case variants, an umlaut, a quote, an
// underscore and text shaped like a query.
const TFixturePerson kFamily[] = {
    {u"Anton", u"Schmidt", u"M", u"1800.00.00", u"Auswanderung nach Amerika", u""},
    {u"Berta", u"SCHMIDTKE", u"W", u"1850.12.31", u"auswanderung", u""},
    {u"Carl", u"Schmiedt", u"m", u"1851.01.01", u"", u""},
    {u"Dora", u"Hanschmidt", u"f", u"1799.12.31", u"", u""},
    {u"Emil", u"MÜLLER", u"", u"", u"", u""},
    {u"Frieda", u"Muller", u"X", u"", u"", u""},
    {u"Gustav", u"O'Brien", u"M", u"", u"", u""},
    {u"Hugo", u"a_b", u"M", u"", u"", u""},
    {u"Ida", u"axb", u"W", u"", u"", u""},
    {u"Jakob", u"'); DROP TABLE data; --", u"M", u"", u"", u""},
    {u"Karl", u"Keller", u"M", u"", u"", u"Kirchenbuch Zug"},
    {u"Lena", u"Muller", u"W", u"", u"", u""},
};

class ExtendedSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setStoreSettings(TStoreSettings());
        ASSERT_TRUE(m_dir.isValid());
        createMissingTables(m_dir.path());
        m_db = std::make_unique<TAhnenDB>(m_dir.path());
        for (const TFixturePerson &f : kFamily) {
            TPersonDetail p;
            p.Vorname = QString::fromUtf16(f.vorname);
            p.Nachname = QString::fromUtf16(f.nachname);
            const QString geburt = QString::fromUtf16(f.geburt);
            // An empty birth text is stored as kNoDate, not as an empty string.
            p.Geburt = geburt.isEmpty() ? kNoDate : geburt;
            // The comment is stored as a list of lines; empty text gives an empty list.
            p.Kommentar = QString::fromUtf16(f.kommentar).split(u'\n', Qt::SkipEmptyParts);
            p.BestattungQuelle = QString::fromUtf16(f.bestattungQuelle);
            p.insert();
        }
        // The sex as stored by hand or by other programs: any case, any letter.
        TTable t;
        t.setDatabaseName(m_dir.path());
        t.setTableName(u"Person.DB"_s);
        t.open();
        // Writes the sex straight into the table after the inserts, so stored values such as "m",
        // "f" or "X" reach the search as they are; kFamily[i] must stay in step with the table
        // row.
        for (int i = 0; !t.eof(); t.next(), ++i) {
            t.edit();
            t.setFieldValue(u"Geschlecht"_s, QString::fromUtf16(kFamily[i].geschlecht));
            t.post();
        }
    }
    void TearDown() override { m_db.reset(); }

    // Settings that show the first name in column 0 and sort by Id.
    static TExtendedSearchSettings byId()
    {
        TExtendedSearchSettings s;
        s.sort1 = 15;
        s.sort2 = 15;
        s.anz = {0, 1, 3, 15, 23, 23, 23};
        return s;
    }

    // Returns the first-name column of every listed line; the outcome is copied out only when
    // asked for.
    QStringList firstNames(TExtendedSearchSettings s, TExtendedSearch::TOutcome *outcome = nullptr)
    {
        TExtendedSearch search;
        const auto result = search.run(m_dir.path(), s);
        if (outcome)
            *outcome = result;
        QStringList names;
        for (const TExtendedSearchLine &line : search.lines())
            names << line.cells[0];
        return names;
    }

    // A SHA-256 hash of the person file, used to prove that no search case changed it.
    QByteArray personFileHash() const
    {
        QFile f(m_dir.filePath(u"Person.DB"_s));
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TAhnenDB> m_db;
    TScriptedUserInterface m_ui;
};

struct TSearchCase
{
    const char *name;
    std::function<void(TExtendedSearchSettings &)> set;
    QStringList expected;
};

TEST_F(ExtendedSearchTest, ConditionsFindExactlyTheirPersons)
{
    const TSearchCase cases[] = {
        {"wildcard * from the beginning, any case",
         [](auto &s) { s.suchtext1 = u"schm*dt"_s; s.suchattr1 = 1; },
         {u"Anton"_s, u"Berta"_s, u"Carl"_s}},
        {"umlaut in capitals, not its base letter",
         [](auto &s) { s.suchtext1 = u"mül"_s; s.suchattr1 = 1; }, {u"Emil"_s}},
        {"quote", [](auto &s) { s.suchtext1 = u"O'Brien"_s; s.suchattr1 = 1; }, {u"Gustav"_s}},
        {"underscore stands for itself", [](auto &s) { s.suchtext1 = u"a_b"_s; s.suchattr1 = 1; }, {u"Hugo"_s}},
        {"query text", [](auto &s) { s.suchtext1 = u"'); DROP TABLE data; --"_s; s.suchattr1 = 1; },
         {u"Jakob"_s}},
        {"comment keeps its case", [](auto &s) { s.suchtext1 = u"Auswand"_s; s.suchattr1 = 10; }, {u"Anton"_s}},
        {"second condition on all fields, comment case-sensitive",
         [](auto &s) {
             // The surname must start with "s", and some field must hold "auswanderung" in exactly
             // this case: Anton's "Auswanderung" fails, Berta's lowercase comment passes.
             s.suchtext1 = u"s"_s; s.suchattr1 = 1;
             s.suchtext2 = u"auswanderung"_s; s.suchattr2 = kAllFieldsEntry;
         },
         {u"Berta"_s}},
        {"all fields reach the burial source",
         [](auto &s) { s.suchtext2 = u"kirchenbuch"_s; s.suchattr2 = kAllFieldsEntry; }, {u"Karl"_s}},
        {"DB-Id", [](auto &s) { s.suchtext1 = u" 3 "_s; s.suchattr1 = 14; }, {u"Carl"_s}},
        {"birth range reaches the end of the end year",
         [](auto &s) { s.geburtStart = u"1800.00.00"_s; s.geburtEnd = u"1850.00.00"_s; },
         {u"Anton"_s, u"Berta"_s}},
        {"an end limit alone admits unknown dates",
         [](auto &s) { s.geburtEnd = u"1799.00.00"_s; },
         {u"Dora"_s, u"Emil"_s, u"Frieda"_s, u"Gustav"_s, u"Hugo"_s, u"Ida"_s, u"Jakob"_s, u"Karl"_s, u"Lena"_s}},
        {"no sex box: neither M, W nor F in any case",
         [](auto &s) { s.male = false; s.female = false; }, {u"Emil"_s, u"Frieda"_s}},
        {"female unchecked drops w and f in any case",
         [](auto &s) { s.female = false; s.suchtext1 = u"%schm"_s; s.suchattr1 = 1; },
         {u"Anton"_s, u"Carl"_s}},
    };
    const QByteArray before = personFileHash();
    for (const TSearchCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from byId, so one case's changes do not leak into the next.
        TExtendedSearchSettings s = byId();
        c.set(s);
        EXPECT_EQ(firstNames(s), c.expected);
    }
    EXPECT_TRUE(m_ui.errors.isEmpty()) << m_ui.errors.join(u'\n').toStdString();
    // Also shows that the query-shaped search text changed nothing in the file.
    EXPECT_EQ(personFileHash(), before);
}

TEST_F(ExtendedSearchTest, SortsByTwoColumnsOrOneWhenBothAreTheSame)
{
    TExtendedSearchSettings s = byId();
    // The pattern matches from the start of the surname, so "m" finds only Muller, MÜLLER and
    // Muller (ids 6, 12, 5).
    s.suchtext1 = u"m"_s;
    s.suchattr1 = 1;
    s.sort1 = 1;   // Nachname
    s.sort2 = 1;
    // Muller before MÜLLER under the collation; equal names by Id.
    EXPECT_EQ(firstNames(s), (QStringList{u"Frieda"_s, u"Lena"_s, u"Emil"_s}));
    // The second key does not change the result here, since Frieda sorts before Lena by first name
    // as well as by Id.
    s.sort2 = 0;   // then Vorname
    EXPECT_EQ(firstNames(s), (QStringList{u"Frieda"_s, u"Lena"_s, u"Emil"_s}));
    s.sort1 = 0;
    s.sort2 = 1;
    EXPECT_EQ(firstNames(s), (QStringList{u"Emil"_s, u"Frieda"_s, u"Lena"_s}));
}

TEST_F(ExtendedSearchTest, CellsFollowTheDisplayChoice)
{
    TExtendedSearchSettings s = byId();
    s.suchtext1 = u"Schmidt"_s;
    s.suchattr1 = 1;
    // Column choice 23 gives an empty column with an empty header and width 0, as the expectations
    // below show.
    s.anz = {15, 3, 23, 1, 4, 0, 23};
    TExtendedSearch search;
    ASSERT_EQ(search.run(m_dir.path(), s), TExtendedSearch::TOutcome::Found);
    // The surname pattern matches from the start without regard to case, so SCHMIDTKE is listed
    // too.
    ASSERT_EQ(search.lines().size(), 2u);   // and SCHMIDTKE
    const TExtendedSearchLine &line = search.lines().front();
    EXPECT_EQ(line.id, 1);
    const std::array<QString, kGridColumns> expected{u"1"_s, u"1800"_s, u""_s, u"Schmidt"_s, u""_s, u"Anton"_s, u""_s};
    EXPECT_EQ(line.cells, expected);
    EXPECT_EQ(TExtendedSearch::headers(s),
              (QStringList{u"DB-Id"_s, u"Geburt"_s, u""_s, u"Nachname"_s, u"Tod"_s, u"Vorname"_s, u""_s}));
    EXPECT_EQ(TExtendedSearch::widths(s), (std::array<int, kGridColumns>{40, 70, 0, 70, 70, 100, 0}));
}

TEST_F(ExtendedSearchTest, StatusTextsAndTheBadIdMessage)
{
    TExtendedSearchSettings s = byId();
    s.suchtext1 = u"Niemand"_s;
    s.suchattr1 = 1;
    TExtendedSearch search;
    EXPECT_EQ(search.run(m_dir.path(), s), TExtendedSearch::TOutcome::NoneFound);
    EXPECT_EQ(search.statusText(), u"Keine Personen gefunden."_s);

    s.suchtext1 = u"12a"_s;
    s.suchattr1 = 14;
    // A non-numeric DB-Id text ends the run with an error message, no lines and an empty status
    // text.
    EXPECT_EQ(search.run(m_dir.path(), s), TExtendedSearch::TOutcome::BadId);
    EXPECT_TRUE(search.lines().empty());
    EXPECT_TRUE(search.statusText().isEmpty());
    EXPECT_EQ(m_ui.errors, QStringList{u"Geben Sie als Suchtext für DB-Id bitte eine ganze Zahl ein!"_s});

    s.suchtext1 = u"  Keller "_s;
    s.suchattr1 = 1;
    // run trims the search text and writes it back into the settings it was given.
    EXPECT_EQ(search.run(m_dir.path(), s), TExtendedSearch::TOutcome::Found);
    EXPECT_EQ(s.suchtext1, u"Keller"_s) << "the trimmed text goes back to the window";
    EXPECT_EQ(search.statusText(), u"1 Personen gefunden."_s);
}

TEST_F(ExtendedSearchTest, ListsAtMostOneThousandOrThirtyThousand)
{
    {
        // The 1200 inserts go through one batch.
        TEngineBatch batch;
        for (int i = 0; i < 1200; ++i) {
            TPersonDetail p;
            p.Vorname = u"Viele"_s;
            p.Nachname = u"Zahl%1"_s.arg(i, 4, 10, QLatin1Char('0'));
            p.insert();
        }
        batch.commit();
    }
    TExtendedSearchSettings s = byId();
    s.suchtext1 = u"zahl"_s;
    s.suchattr1 = 1;
    TExtendedSearch search;
    EXPECT_EQ(search.run(m_dir.path(), s), TExtendedSearch::TOutcome::Found);
    EXPECT_EQ(search.lines().size(), 1000u);
    EXPECT_EQ(search.statusText(), u"1000 Personen gefunden."_s);
    // The fixture holds ids 1 to 12, so the new persons get 13 to 1212, and the first 1000 by Id
    // end at 1012.
    EXPECT_EQ(search.lines().back().id, 1012) << "the first 1000 in the chosen order";
    s.useMaxRecs = false;
    search.run(m_dir.path(), s);
    // Without the limit all 1200 matches are listed.
    EXPECT_EQ(search.lines().size(), 1200u);
}

TEST(ExtendedSearchSettings, StoredIndexesOutOfRangeReadAsDefaults)
{
    QTemporaryDir dir;
    TIniFile file(dir.filePath(u"x.kl"_s));
    const QString section = u"ErweiterteSuche"_s;
    file.writeInteger(section, u"suchattr1"_s, 21);
    file.writeInteger(section, u"suchattr2"_s, -1);
    file.writeInteger(section, u"sort1"_s, 23);   // "-" is no sort entry
    file.writeInteger(section, u"sort2"_s, 22);
    file.writeInteger(section, u"anz0"_s, 99);
    file.writeInteger(section, u"anz6"_s, 23);
    file.writeString(section, u"todEnd"_s, u"1900.00.00"_s);
    TExtendedSearchSettings s;
    s.read(file, section);
    // Attribute indexes 21 and -1 are out of range and read as 0; sort1 falls back to 9, and sort2
    // keeps its valid 22.
    EXPECT_EQ(s.suchattr1, 0);
    EXPECT_EQ(s.suchattr2, 0);
    EXPECT_EQ(s.sort1, 9);
    EXPECT_EQ(s.sort2, 22);
    // anz0 = 99 reads as 0 and anz6 keeps its valid 23; the columns not written keep their
    // defaults.
    EXPECT_EQ(s.anz, (std::array<int, kGridColumns>{0, 1, 3, 8, 4, 6, 23}));
    EXPECT_EQ(s.todEnd, u"1900.00.00"_s);
    // A limit not written reads as "0000.00.00", while the written todEnd is taken as stored.
    EXPECT_EQ(s.geburtStart, u"0000.00.00"_s);

    // What is written reads back the same.
    s.suchtext1 = u"Mül*"_s;
    // Writes all settings, including the corrected indexes, and reads them back into a fresh
    // object.
    s.write(file, section);
    TExtendedSearchSettings again;
    again.read(file, section);
    EXPECT_EQ(again.suchtext1, u"Mül*"_s);
    EXPECT_EQ(again.anz, s.anz);
    EXPECT_EQ(again.sort2, 22);
}

} // namespace
