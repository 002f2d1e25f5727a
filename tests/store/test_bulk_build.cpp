// The bulk path (deferred keywords, Id counters, one insert per row) and the
// keyword rebuild must build the database that writing row by row builds:
// the same rows, every index in the same order, the same keyword rows.
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "store/AhnenDB.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "store/engine/Table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

int person(const QString &vorname, const QString &nachname, quint8 sex, int vater, int mutter, int variant)
{
    TPersonDetail p;
    p.Vorname = vorname;
    p.Nachname = nachname;
    p.Geschlecht = sex;
    p.Vater = vater;
    p.Mutter = mutter;
    p.Geburt = u"18%1.0%2.1%3"_s.arg(10 + variant * 7).arg(1 + variant % 9).arg(variant % 10);
    p.GeburtZusatz = variant % 6;   // 5: the date is no keyword
    p.GeburtOrt = variant % 2 ? u"Zürich"_s : u"Köln-Mülheim"_s;
    p.Tod = variant % 3 ? kNoDate : u"19%1.00.00"_s.arg(10 + variant);
    p.Beruf = u"Säckelmeister (Küfer)"_s;
    p.Quelle = u"KB Groß-Umstadt, S. %1"_s.arg(variant);
    p.KarteiNr = variant % 4 ? QString() : u"K %1"_s.arg(variant);
    p.insert();
    return p.Id;
}

int marriage(int mann, int frau, const QString &heirat, const QString &ort)
{
    TPartner m;
    m.Mann = mann;
    m.Frau = frau;
    m.Heirat = heirat;
    m.HeiratOrt = ort;
    m.insertMarriage();
    return m.Id;
}

// One family written through the records as the windows and the import
// write: later writes change names, sexes and marriages of persons written
// before, delete a marriage, a fact and a person, and a person of unknown
// sex is husband in one marriage and wife in another.
void writeFamily()
{
    const int hans = person(u"Hans"_s, u"Müller"_s, 0, 0, 0, 1);
    const int verena = person(u"Verena"_s, u"MÜLLER"_s, 1, 0, 0, 2);
    const int kim = person(u"Kim"_s, u"Weiß"_s, 2, 0, 0, 3);
    const int regula = person(u"Regula"_s, u"Weiss"_s, 1, 0, 0, 4);
    int children[6] = {};
    for (int i = 0; i < 6; ++i)
        children[i] = person(u"Kind%1"_s.arg(i), i % 2 ? u"Müller"_s : u"Mueller"_s, quint8(i % 3), hans, verena, 5 + i);
    marriage(hans, verena, u"1840.06.12"_s, u"Bern"_s);
    marriage(kim, regula, u"1850.00.00"_s, u"Stäfa"_s);
    marriage(children[0], kim, u"1845.01.01"_s, u"Genf"_s);   // Kim as wife, earlier
    const int gone = marriage(children[2], children[1], u"1870.02.02"_s, u"Chur"_s);
    marriage(hans, regula, kNoDate, u"Aarau"_s);
    for (const auto &[owner, text] : {std::pair{hans, u"Füsilier, Kompanie 3"_s}, std::pair{kim, u"nach Übersee"_s},
                                      std::pair{hans, u"Wohnort Stäfa"_s}}) {
        TDiverses d;
        d.Id = owner;
        d.Title = u"Fakt"_s;
        d.Text = text;
        d.insertDiverses();
    }
    std::unique_ptr<TPersonDetail> renamed = TheDatabase->getPersonDetail(verena);
    renamed->Vorname = u"Verena Elisabeth"_s;
    renamed->update();
    std::unique_ptr<TPartners> partners = TheDatabase->getPartners(*TheDatabase->getPerson(children[2]));
    for (const auto &m : *partners)
        if (m->Id == gone)
            m->deleteMarriage();
    std::unique_ptr<TDiverse> facts = TheDatabase->getDiverses(*TheDatabase->getPerson(hans));
    facts->at(0)->deleteDiverses();
    std::unique_ptr<TPerson> leaving = TheDatabase->getPerson(children[5]);
    TheDatabase->deletePersonWithRelations(leaving->Id);
    TPerson parentsOnly = *TheDatabase->getPerson(children[4]);   // a plain TPerson write
    parentsOnly.Vater = 0;
    parentsOnly.update();
}

// Every row of `t` in the order of each of its indexes, all columns but
// those in `dropped`; with `keysOnly`, only the index's own fields (rows an
// index ties may stand in any order then).
QStringList indexOrders(TTable &t, const TTableSchema &schema, const QStringList &dropped, bool keysOnly)
{
    QStringList out;
    for (const TIndexSchema &index : schema.indexes) {
        const QString fields = QString::fromUtf16(index.fields);
        const QStringList keyFields = fields.split(u';');
        t.cancelRange();
        t.setIndexFieldNames(index.name[0] == 0 ? QString() : fields);
        out << u"-- "_s + fields;
        for (t.first(); !t.eof(); t.next()) {
            QStringList row;
            for (const TFieldDef &f : t.fieldDefs()) {
                const bool inKey = keyFields.contains(f.name, Qt::CaseInsensitive);
                if (!dropped.contains(f.name) && (!keysOnly || inKey))
                    row << f.name + u'=' + t.asString(f.name);
            }
            out << row.join(u' ');
        }
    }
    return out;
}

struct TBuilt
{
    QStringList records;    // Person, Ehe and Divers in every index order
    QStringList keyOrders;  // key.DB in every index order, index fields only
    QStringList keyRows;    // key.DB rows without AutoInc, in AutoInc order
};

TBuilt contents(TAhnenDB &db)
{
    TBuilt built;
    const std::pair<TTable *, const TTableSchema *> records[] = {
        {&db.personTable(), &kPersonTable}, {&db.eheTable(), &kEheTable}, {&db.diversTable(), &kDiversTable}};
    for (const auto &[table, schema] : records)
        built.records << indexOrders(*table, *schema, {}, false);
    const QStringList autoInc{u"AutoInc"_s};
    built.keyOrders = indexOrders(db.keyTable(), kKeyTable, autoInc, true);
    TTable &key = db.keyTable();
    key.cancelRange();
    key.setIndexFieldNames(QString());
    for (key.first(); !key.eof(); key.next())
        built.keyRows << u"%1 %2 %3 %4 %5"_s.arg(key.asInteger(u"pid"_s)).arg(key.asInteger(u"eid"_s))
                             .arg(key.asInteger(u"keytype"_s)).arg(key.asString(u"key"_s), key.asString(u"anzText"_s));
    return built;
}

TEST(BulkBuild, GivesTheDatabaseThatRowByRowWritesGive)
{
    TScriptedUserInterface ui;
    TStoreSettings settings;
    settings.keywordGroups.fill(true);
    setStoreSettings(settings);

    QTemporaryDir rowByRowDir;
    createMissingTables(rowByRowDir.path());
    TBuilt rowByRow;
    TBuilt rebuilt;
    {
        TAhnenDB db(rowByRowDir.path());
        writeFamily();
        rowByRow = contents(db);
        db.clearKeywordTable();
        ASSERT_TRUE(db.rebuildKeywordIndex(false));
        rebuilt = contents(db);
    }
    QTemporaryDir bulkDir;
    createMissingTables(bulkDir.path());
    TBuilt bulk;
    {
        TAhnenDB db(bulkDir.path());
        TEngineBatch batch;
        db.setKeywordsDeferred(true);
        db.deferIndexes();   // built again, one sort each, when the batch commits
        writeFamily();
        db.setKeywordsDeferred(false);
        ASSERT_TRUE(db.reindexDeferred());
        batch.commit();
        bulk = contents(db);
    }
    setStoreSettings(TStoreSettings());

    ASSERT_GT(rowByRow.keyRows.size(), 60);
    EXPECT_EQ(bulk.records, rowByRow.records);
    EXPECT_EQ(bulk.keyOrders, rowByRow.keyOrders);
    // Row by row, a person's keywords move to the end at each of its writes;
    // the bulk path and the rebuild write them in order of the person Id.
    QStringList byPerson = rowByRow.keyRows;
    std::stable_sort(byPerson.begin(), byPerson.end(), [](const QString &a, const QString &b) {
        return a.section(u' ', 0, 0).toInt() < b.section(u' ', 0, 0).toInt();
    });
    EXPECT_EQ(bulk.keyRows, byPerson);
    EXPECT_EQ(rebuilt.keyRows, byPerson);
    EXPECT_EQ(rebuilt.keyOrders, rowByRow.keyOrders);
    EXPECT_EQ(rebuilt.records, rowByRow.records);
}

} // namespace
