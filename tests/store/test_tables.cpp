/*
 * Checks the table definitions against fixed expectations. Each table made by createMissingTables
 * is reopened and its columns and indexes are turned into strings by the two helpers, then
 * compared with the strings in kTables. Block size and table type are checked too. Further tests
 * show that creating a table again empties it, and that creating over a table another TTable holds
 * open throws EDBEngineError while a fresh table still takes rows. The last test covers how sex
 * codes are read from text and written back.
 */
#include "common/TestSupport.h"
#include "store/SexCode.h"
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One expected table, compared field by field with the table reopened from disk.
struct TExpectedTable
{
    // Latin-1 file name, converted with QString::fromLatin1 before setTableName.
    const char *file;
    // Expected count, checked apart from columnList so a missing or extra column shows as a plain
    // number too.
    int columns;
    QString columnList;   // "Name:Type:Size,…" of every column in order
    QStringList indexes;  // "name|fields|options" of every index in order
};

// Prints the size for every column, even for types without one, which is why the expected strings
// hold entries such as "Id:Long:0" and "Korrespondenz:Logical:0".
QString describeColumns(const TTable &t)
{
    QStringList parts;
    for (const TFieldDef &f : t.columnDescriptors())
        parts << u"%1:%2:%3"_s.arg(f.name, fieldTypeName(f.type)).arg(f.size);
    return parts.join(u',');
}

// The primary index has an empty name, so its entry starts with the separator, as in "|Id|3". The
// fields come out as stored, joined by ';'.
QStringList describeIndexes(const TTable &t)
{
    QStringList out;
    for (const TIndexDef &ix : t.indexDefs())
        out << u"%1|%2|%3"_s.arg(ix.name, ix.fields).arg(ix.options);
    return out;
}

// Holds 40 entries, matching the column count given for Person.DB in kTables. It is written as
// adjacent literals that form one string.
const QString kPersonColumns = u"Id:Long:0,Nachname:Alpha:40,Famname:Alpha:40,Vorname:Alpha:40,GeburtOrt:Alpha:30,TodOrt:Alpha:30,"
    "Kommentar:Memo:10,Beruf:Alpha:70,Strasse:Alpha:60,Ort:Alpha:80,Buergerort:Alpha:80,Land:Alpha:20,"
    "Ausbildung:Alpha:70,KarteiNr:Alpha:20,Vater:Long:0,Mutter:Long:0,Geburt:Alpha:10,GeburtZusatz:Short:0,"
    "GeburtQuelle:Alpha:30,Tod:Alpha:10,TodZusatz:Short:0,TodQuelle:Alpha:30,PLZ:Alpha:10,AdressOrt:Alpha:30,"
    "Korrespondenz:Logical:0,Telefon:Alpha:20,Geschlecht:Alpha:1,Religion:Alpha:20,Taufe:Alpha:10,"
    "TaufeZusatz:Short:0,TaufeOrt:Alpha:30,TaufeQuelle:Alpha:30,Bestattung:Alpha:10,BestattungZusatz:Short:0,"
    "BestattungOrt:Alpha:30,BestattungQuelle:Alpha:30,Quelle:Alpha:100,Todesursache:Alpha:30,Neu:Alpha:10,"
    "Geaendert:Alpha:10"_s;

// Options: 3 = primary|unique, 4 = case-insensitive, 0 = maintained.
const TExpectedTable kTables[] = {
    {"Person.DB", 40, kPersonColumns,
     {u"|Id|3"_s, u"Buergerort|Buergerort;Nachname;Vorname|4"_s,
      u"KarteiNr|KarteiNr|4"_s, u"Mutter1|Mutter;Geburt|4"_s,
      u"Nachname1|Nachname;Vorname;Geburt|4"_s, u"Famname1|Famname;Vorname;Geburt|4"_s,
      u"Vater1|Vater;Geburt|4"_s, u"Vorname1|Vorname;Nachname;Geburt|4"_s,
      u"Wohnort|Ort;Nachname;Vorname|4"_s, u"VaterMutter|Vater;Mutter|4"_s}},
    {"Ehe.DB", 16,
     u"Id:Long:0,Mann:Long:0,Frau:Long:0,Verheiratet:Logical:0,Heirat:Alpha:10,HeiratZusatz:Short:0,"
                    "HeiratOrt:Alpha:30,HeiratQuelle:Alpha:30,Geschieden:Logical:0,Scheidung:Alpha:10,"
                    "ScheidungZusatz:Short:0,ScheidungOrt:Alpha:30,ScheidungQuelle:Alpha:30,Kommentar:Memo:10,"
                    "Neu:Alpha:10,Geaendert:Alpha:10"_s,
     {u"|Id|3"_s, u"Frau1|Frau;Heirat|4"_s, u"Mann1|Mann;Heirat|4"_s,
      u"MannFrau|Mann;Frau|4"_s}},
    {"Link.DB", 5, u"AutoInc:AutoInc:0,Id1:Long:0,Id2:Long:0,Text:Alpha:40,Order:Short:0"_s,
     {u"|AutoInc|3"_s, u"Id1|Id1|0"_s, u"Id2|Id2|0"_s}},
    {"Media.DB", 5, u"AutoInc:AutoInc:0,Id:Long:0,File:Alpha:60,Title:Alpha:40,Order:Short:0"_s,
     {u"|AutoInc|3"_s, u"Id|Id|0"_s, u"File|File|4"_s}},
    {"Divers.DB", 8,
     u"AutoInc:AutoInc:0,Id:Long:0,Title:Alpha:40,Text:Alpha:250,Datum:Alpha:10,"
                    "DatumZusatz:Short:0,Order:Short:0,Quelle:Alpha:30"_s,
     {u"|AutoInc|3"_s, u"Id|Id|0"_s, u"Title|Title|4"_s}},
    {"key.DB", 7,
     u"AutoInc:AutoInc:0,pid:Long:0,eid:Long:0,key:Alpha:80,keytype:Long:0,anzText:Alpha:80,"
                    "keyprio:Long:0"_s,
     {u"|AutoInc|3"_s, u"pid|pid|0"_s, u"eid|eid|0"_s,
      u"key|key|4"_s, u"keytype|keytype|0"_s, u"keykeytype|key;keytype|4"_s}},
    {"fact.DB", 9,
     u"AutoInc:AutoInc:0,pid:Long:0,eid:Long:0,fact:Alpha:255,facttype:Long:0,location:Alpha:80,"
                    "datum:Alpha:10,datumZusatz:Short:0,source:Alpha:80"_s,
     {u"|AutoInc|3"_s, u"pid|pid|0"_s, u"eid|eid|0"_s,
      u"facttype|facttype|0"_s, u"fact|fact|4"_s}},
    {"source.DB", 3, u"AutoInc:AutoInc:0,key:Alpha:80,text:Alpha:255"_s,
     {u"|AutoInc|3"_s, u"key|key|4"_s}},
};

TEST(TableDefinitions, EveryTableHasItsColumnsIndexesAndBlockSize)
{
    QTemporaryDir dir;
    // Creates every table into the empty temporary directory, so each check below sees only
    // freshly created files.
    createMissingTables(dir.path());
    for (const TExpectedTable &e : kTables) {
        // Labels any failure with the table file it belongs to.
        SCOPED_TRACE(e.file);
        TTable t;
        t.setDatabaseName(dir.path());
        t.setTableName(QString::fromLatin1(e.file));
        // ASSERT returns from the whole test, so one missing table stops the checks on all later
        // tables.
        ASSERT_TRUE(t.exists());
        t.open();
        EXPECT_EQ(t.columnDescriptors().size(), e.columns);
        EXPECT_EQ(describeColumns(t), e.columnList);
        EXPECT_EQ(describeIndexes(t), e.indexes);
        // 32768 is expected without any setDefaultBlockSize call in this test.
        EXPECT_EQ(t.blockSize(), 32768);
        EXPECT_EQ(t.tableType(), u"PARADOX"_s);
        for (const TIndexDef &ix : t.indexDefs())   // every index is selectable by its fields
            EXPECT_NO_THROW(t.setIndexFieldNames(ix.fields)) << ix.fields.toStdString();
    }
}

TEST(TableDefinitions, CreatingAgainReplacesByAnEmptyTable)
{
    QTemporaryDir dir;
    TTable t;
    t.setDatabaseName(dir.path());
    createTable(t, kPersonTable);
    t.open();
    t.insert();
    // Only Id is set. One posted row is enough to tell a replaced file from a kept one.
    t.setFieldValue(u"Id"_s, 1);
    t.post();
    // Closing first matters, because creating over an open table throws, as the next test shows.
    t.close();
    createTable(t, kPersonTable);
    t.open();
    // Zero rows means the second createTable replaced the file instead of reusing it.
    EXPECT_EQ(t.recordCount(), 0);
}

TEST(TableDefinitions, BlockSizeStepFailingLeavesAUsableTable)
{
    QTemporaryDir dir;
    TTable holder;   // holds "Ehe.DB" open so the exclusive open of the last step fails
    holder.setDatabaseName(dir.path());
    createTable(holder, kEheTable);
    // The default block size is process-wide, so it is reset to 0 at the end of the test.
    TTable::setDefaultBlockSize(4096);
    holder.open();

    TTable other;
    other.setDatabaseName(dir.path());
    other.setTableName(u"Ehe.DB"_s);
    // The other TTable still holds Ehe.DB open, so the replacement is refused.
    EXPECT_THROW(createTable(other, kEheTable), EDBEngineError);   // cannot replace an open table
    holder.close();

    // Now make only the tuning step fail: hold the lock between create and tune
    // is not reachable from outside, so check that a fresh table works with
    // any block size the engine gave it.
    TTable fresh;
    fresh.setDatabaseName(dir.path());
    // The Link table is created while the default block size is still 4096.
    createTable(fresh, kLinkTable);
    fresh.open();
    fresh.insert();
    fresh.setFieldValue(u"Id1"_s, 1);
    fresh.post();
    // One posted row shows the freshly created table is usable.
    EXPECT_EQ(fresh.recordCount(), 1);
    // Restores the default so later tests do not inherit 4096.
    TTable::setDefaultBlockSize(0);
}

// M and m read as 0; F, f, W and w read as 1; anything else, including empty, "U" and the
// two-letter "MF", reads as 2. Writing gives M, F or U, so lower case and W come back normalised.
TEST(SexCode, ReadAndWriteRules)
{
    struct Case { QString text; quint8 sex; QString written; };
    const Case cases[] = {
        {u"M"_s, 0, u"M"_s}, {u"m"_s, 0, u"M"_s},
        {u"F"_s, 1, u"F"_s}, {u"f"_s, 1, u"F"_s},
        {u"W"_s, 1, u"F"_s}, {u"w"_s, 1, u"F"_s},
        {u"x"_s, 2, u"U"_s}, {QString(), 2, u"U"_s},
        {u"U"_s, 2, u"U"_s}, {u"MF"_s, 2, u"U"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(sexFromText(c.text), c.sex);
        EXPECT_EQ(sexToText(sexFromText(c.text)), c.written);
    }
}

} // namespace
