// The compact snapshot of persons and marriages: its dates against the date
// texts, and what it reads against the access layer on a random database.
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "store/AhnenDB.h"
#include "store/FamilySnapshot.h"
#include "store/Person.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Qt::StringLiterals;

// Checks TFamilySnapshot two ways: each date text packed into a TSnapDate must give back its text,
// knownness, year, month, ordering and ages as the text functions do, and a snapshot read from a
// random database must match what the access layer reports for every person. The second test fills
// the database through TPersonDetail and insertMarriage, reads it with a fresh snapshot, and
// compares each row and its marriage and child lists by Id. It runs once with dense Ids and once
// after adding an Id far above the rest.
TEST(FamilySnapshot, DatesBehaveAsTheirTexts)
{
    // Full dates, partial dates, malformed texts and texts shorter than the usual form must all
    // survive packing unchanged.
    const QString texts[] = {
        u"0000.00.00"_s, u"1850.00.00"_s, u"1850.03.05"_s, u"1850.03.15"_s, u"0000.05.01"_s, u"1700.05.01"_s,
        u"1821.01.01"_s, u"18x0.00.00"_s, u"  18.00.00"_s, u"1850"_s, u"abcd.ef.gh"_s, u"1850.3.5"_s,
        u"9999.12.31"_s, u"    .00.00"_s,
    };
    TFamilySnapshot s;
    std::vector<TSnapDate> packed;
    for (const QString &t : texts)
        packed.push_back(s.pack(t));
    EXPECT_EQ(s.pack(QString()), 0) << "an empty column is no date";
    for (size_t i = 0; i < packed.size(); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        EXPECT_EQ(s.dateText(packed[i]), texts[i]);
        // Only kNoDate may pack to an unknown date.
        EXPECT_EQ(TFamilySnapshot::known(packed[i]), texts[i] != kNoDate);
        EXPECT_EQ(s.month(packed[i]), genDateMonth(texts[i]));
        bool ok = false;
        const int year = texts[i].left(4).trimmed().toInt(&ok);
        // A blank year field counts as a number: toInt then yields 0, so "    .00.00" must have
        // year 0, while "18x0.00.00" must have no year and "  18.00.00" has year 18.
        const bool number = ok || texts[i].left(4).trimmed().isEmpty();
        EXPECT_EQ(s.year(packed[i]).has_value(), number);
        if (number) {
            EXPECT_EQ(*s.year(packed[i]), year);
        }
        for (size_t j = 0; j < packed.size(); ++j) {
            SCOPED_TRACE(texts[j].toStdString());
            // Every ordered pair, each text with itself included, must order as the plain string
            // comparison does, reduced to -1, 0 or 1.
            const int c = QString::compare(texts[i], texts[j]);
            EXPECT_EQ(s.compare(packed[i], packed[j]), c < 0 ? -1 : (c > 0 ? 1 : 0));
            EXPECT_EQ(s.ageInYears(packed[i], packed[j]), ageInYears(texts[i], texts[j]));
        }
    }
}

namespace {

// A random database: persons of every sex with dangling, missing and cyclic
// parents, marriages in either slot (also twice the same couple, and a
// person married to itself), dates with equal marriage days.
void fillRandomDatabase(TAhnenDB &db, std::mt19937 &rng, int persons)
{
    // Every insert runs inside this one batch, which is committed only after the marriages.
    TEngineBatch batch;
    // Yields a value from 0 to n-1.
    const auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
    const QString dates[] = {kNoDate, u"1850.00.00"_s, u"1850.03.05"_s, u"1870.00.00"_s, u"18x0.01.01"_s,
                             u"1901.12.31"_s};
    for (int i = 1; i <= persons; ++i) {
        TPersonDetail p;
        p.Vorname = u"P%1"_s.arg(i);
        p.Geschlecht = quint8(pick(3));
        // One time in four there is no father; otherwise the Id lies in 1..persons+3.
        p.Vater = pick(4) == 0 ? 0 : 1 + pick(persons + 3);   // beyond `persons`: dangling
        p.Mutter = pick(4) == 0 ? 0 : 1 + pick(persons + 3);
        p.Geburt = dates[pick(6)];
        p.Tod = dates[pick(6)];
        p.insert();
    }
    for (int m = 0; m < persons; ++m) {
        TPartner e;
        e.Mann = 1 + pick(persons);
        // One marriage in ten puts the same person in both slots.
        e.Frau = pick(10) == 0 ? e.Mann : 1 + pick(persons);
        e.Heirat = dates[pick(6)];
        e.Scheidung = dates[pick(6)];
        db.insertMarriage(e);
    }
    batch.commit();
}

// Takes a copy, so the caller's vector stays in its original order.
std::vector<int> sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

// Partners in getPartners' order, children as getChildren has them, the
// dates and parents of every person; Ids dense and sparse.
TEST(FamilySnapshot, ReadsWhatTheAccessLayerReads)
{
    // Default settings before any database is opened.
    setStoreSettings(TStoreSettings());
    for (const bool sparse : {false, true}) {
        SCOPED_TRACE(sparse ? "sparse Ids" : "dense Ids");
        QTemporaryDir dir;
        createMissingTables(dir.path());
        TAhnenDB db(dir.path());
        TScriptedUserInterface ui;
        // A fixed seed per pass keeps each random database reproducible.
        std::mt19937 rng(sparse ? 7 : 3);
        fillRandomDatabase(db, rng, 120);
        if (sparse) {
            // One person with a large number: the look-up by Id cannot be direct.
            TTable &t = db.personTable();
            t.setIndexFieldNames(u"id"_s);
            t.append();
            t.setFieldValue(u"Id"_s, 2000000000);
            t.post();
        }

        TFamilySnapshot s;
        ASSERT_TRUE(s.read(dir.path(), true));
        EXPECT_EQ(s.personCount(), sparse ? 121 : 120);
        EXPECT_EQ(s.marriageCount(), 120);
        // Both 0 and an Id no row has must map to -1.
        EXPECT_EQ(s.indexOf(0), -1);
        EXPECT_EQ(s.indexOf(123456), -1);
        std::vector<int> list;
        for (int i = 0; i < s.personCount(); ++i) {
            const TFamilySnapshot::TPersonRow &row = s.person(i);
            SCOPED_TRACE(row.Id);
            // indexOf must invert person(i) for every row, the large Id included.
            EXPECT_EQ(s.indexOf(row.Id), i);
            const std::unique_ptr<TPersonDetail> p = db.getPersonDetail(row.Id);
            EXPECT_EQ(row.Vater, p->Vater);
            EXPECT_EQ(row.Mutter, p->Mutter);
            EXPECT_EQ(row.Geschlecht, p->Geschlecht);
            EXPECT_EQ(s.dateText(row.Geburt), p->Geburt);
            EXPECT_EQ(s.dateText(row.Tod), p->Tod);

            std::vector<int> expected;
            TPartners &partners = p->partners();
            for (int m = 0; m < partners.count(); ++m)
                expected.push_back(partners.at(m)->Id);
            // The same list is reused for every person, so marriagesOf must replace its contents;
            // the marriage order must equal the partner order exactly.
            s.marriagesOf(i, list);
            std::vector<int> got;
            for (int m : list)
                got.push_back(s.marriage(m).Id);
            EXPECT_EQ(got, expected);

            expected.clear();
            TChildren &children = p->children();
            for (int c = 0; c < children.count(); ++c)
                expected.push_back(children.at(c)->Id);
            s.childrenOf(i, list);
            got.clear();
            for (int c : list)
                got.push_back(s.person(c).Id);
            // Only the set of children is compared against getChildren, and the snapshot must list
            // them in ascending Id order.
            EXPECT_EQ(got, sorted(expected));
        }
    }
}
