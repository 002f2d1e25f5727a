/*
 * Checks the person record's mapping to table columns, against a list of member pointers, column
 * names and widths written out by hand. A table created from kPersonTable takes records through
 * writeRow and TRowReader: PersonRowTest writes through one cursor, reads back through a second
 * cursor on the same file, and then places the first cursor on the row again to inspect and edit
 * it. Further tests cover columnOf, the lookup of table definitions by file name with tableSchema,
 * and tableMismatch, which decides whether a file's field definitions make it the person table.
 */
#include "common/TestSupport.h"
#include "store/RowAccess.h"
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "store/engine/Table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Written down by hand, not taken from the schema: a swapped member or a
// wrong width in the schema shows here.
struct TTextColumn
{
    // A pointer to a member, so one loop can both set and read every text field of a
    // TPersonDetail.
    QString TPersonDetail::*member;
    const char16_t *column;
    int width;
};

// Column names are spelled as stored, which need not match the member: BuergerOrt maps to
// "Buergerort".
const TTextColumn kPersonTextColumns[] = {
    {&TPersonDetail::Nachname, u"Nachname", 40},
    {&TPersonDetail::Famname, u"Famname", 40},
    {&TPersonDetail::Vorname, u"Vorname", 40},
    {&TPersonDetail::GeburtOrt, u"GeburtOrt", 30},
    {&TPersonDetail::TodOrt, u"TodOrt", 30},
    {&TPersonDetail::Beruf, u"Beruf", 70},
    {&TPersonDetail::Strasse, u"Strasse", 60},
    {&TPersonDetail::Ort, u"Ort", 80},
    {&TPersonDetail::BuergerOrt, u"Buergerort", 80},
    {&TPersonDetail::Land, u"Land", 20},
    {&TPersonDetail::Ausbildung, u"Ausbildung", 70},
    {&TPersonDetail::KarteiNr, u"KarteiNr", 20},
    {&TPersonDetail::Geburt, u"Geburt", 10},
    {&TPersonDetail::GeburtQuelle, u"GeburtQuelle", 30},
    {&TPersonDetail::Tod, u"Tod", 10},
    {&TPersonDetail::TodQuelle, u"TodQuelle", 30},
    {&TPersonDetail::PLZ, u"PLZ", 10},
    {&TPersonDetail::AdressOrt, u"AdressOrt", 30},
    {&TPersonDetail::Telefon, u"Telefon", 20},
    {&TPersonDetail::Religion, u"Religion", 20},
    {&TPersonDetail::Taufe, u"Taufe", 10},
    {&TPersonDetail::TaufeOrt, u"TaufeOrt", 30},
    {&TPersonDetail::TaufeQuelle, u"TaufeQuelle", 30},
    {&TPersonDetail::Bestattung, u"Bestattung", 10},
    {&TPersonDetail::BestattungOrt, u"BestattungOrt", 30},
    {&TPersonDetail::BestattungQuelle, u"BestattungQuelle", 30},
    {&TPersonDetail::Quelle, u"Quelle", 100},
    {&TPersonDetail::Todesursache, u"Todesursache", 30},
    {&TPersonDetail::Neu, u"Neu", 10},
    {&TPersonDetail::Geaendert, u"Geaendert", 10},
};

// `length` characters that differ from column to column and count an
// umlaut as one character.
QString sample(const char16_t *column, int length)
{
    // Starts with Ä so every value holds a non-ASCII character, then repeats the column name and
    // cuts the text to length. For example, sample(u"Tod", 5) builds "ÄTodTod" and returns
    // "ÄTodT".
    QString text = u"Ä"_s;
    while (text.size() < length)
        text += QString::fromUtf16(column);
    return text.left(length);
}

class PersonRowTest : public ::testing::Test
{
protected:
    // Creates the person table from kPersonTable in the temporary directory and leaves m_table
    // open as the cursor that writes.
    void SetUp() override
    {
        m_table.setDatabaseName(m_dir.path());
        createTable(m_table, kPersonTable);
        m_table.open();
    }

    // Inserts `person` through the row writer and returns it read back
    // through the row reader of a second cursor.
    void roundTrip(const TPersonDetail &person, TPersonDetail &back)
    {
        // Writes and posts through m_table, then reads through a separate TTable found by Id. The
        // last findKey puts m_table back on the written row, so the callers' asString, fieldValue
        // and edit calls refer to it.
        m_table.insert();
        writeRow(m_table, person);
        m_table.post();
        TTable other;
        other.setDatabaseName(m_dir.path());
        other.setTableName(kPersonTable.name());
        other.open();
        ASSERT_TRUE(other.findKey({person.Id}));
        TRowReader<TPersonDetail>(other).read(other, back);
        ASSERT_TRUE(m_table.findKey({person.Id}));
    }

    QTemporaryDir m_dir;
    TTable m_table;
};

// The first pass fills every column to exactly its width. The second pass uses a new Id, so the
// primary key does not clash, and gives each column one character too many. In both passes the
// stored column, the value read back and cutToColumn must all equal the text cut to the width.
TEST_F(PersonRowTest, EveryTextColumnKeepsItsFullWidthAndCutsOneCharacterOver)
{
    for (const int over : {0, 1}) {
        SCOPED_TRACE(over ? "one over" : "full width");
        TPersonDetail person;
        person.Id = 1 + over;
        for (const TTextColumn &c : kPersonTextColumns)
            person.*c.member = sample(c.column, c.width + over);
        TPersonDetail back;
        roundTrip(person, back);
        for (const TTextColumn &c : kPersonTextColumns) {
            SCOPED_TRACE(QString::fromUtf16(c.column).toStdString());
            const QString expected = sample(c.column, c.width);
            EXPECT_EQ(m_table.asString(QString::fromUtf16(c.column)), expected);
            EXPECT_EQ(back.*c.member, expected);
            EXPECT_EQ(cutToColumn(c.member, person.*c.member), expected);
        }
    }
}

TEST_F(PersonRowTest, NumbersFlagsSexMemoAndMissingDatesRoundTrip)
{
    TPersonDetail person;
    person.Id = 7;
    person.Vater = 3;
    person.Mutter = 4;
    person.Geschlecht = 1;
    person.GeburtZusatz = 1;
    person.TodZusatz = 2;
    person.TaufeZusatz = 3;
    person.BestattungZusatz = 5;
    person.Korrespondenz = true;
    person.Kommentar = {u"erste Zeile"_s, QString(), u"dritte"_s};
    person.Geburt.clear();
    TPersonDetail back;
    roundTrip(person, back);

    // Stored and expected values are compared as strings, so numbers and texts share one check.
    struct Stored { const char16_t *column; QVariant value; };
    // Geschlecht 1 is stored as "F". The three comment lines are joined with "\n", so the empty
    // middle line leaves two newlines in a row. The cleared Geburt is stored empty, while Tod,
    // which the test never sets, is stored as kNoDate.
    const Stored stored[] = {
        {u"Id", 7}, {u"Vater", 3}, {u"Mutter", 4}, {u"Geschlecht", u"F"_s},
        {u"GeburtZusatz", 1}, {u"TodZusatz", 2}, {u"TaufeZusatz", 3}, {u"BestattungZusatz", 5},
        {u"Kommentar", u"erste Zeile\n\ndritte"_s},
        {u"Geburt", QString()}, {u"Tod", kNoDate},
    };
    for (const Stored &s : stored) {
        SCOPED_TRACE(QString::fromUtf16(s.column).toStdString());
        EXPECT_EQ(m_table.fieldValue(QString::fromUtf16(s.column)).toString(), s.value.toString());
    }
    EXPECT_TRUE(m_table.asBoolean(u"Korrespondenz"_s));
    EXPECT_EQ(back.Id, 7);
    EXPECT_EQ(back.Vater, 3);
    EXPECT_EQ(back.Mutter, 4);
    EXPECT_EQ(back.Geschlecht, 1);
    EXPECT_EQ(back.GeburtZusatz, 1);
    EXPECT_EQ(back.TodZusatz, 2);
    EXPECT_EQ(back.TaufeZusatz, 3);
    EXPECT_EQ(back.BestattungZusatz, 5);
    EXPECT_TRUE(back.Korrespondenz);
    EXPECT_EQ(back.Kommentar, person.Kommentar);
    EXPECT_EQ(back.Geburt, kNoDate);   // an empty date column reads as no date
    EXPECT_EQ(back.Tod, kNoDate);
}

// Writes a full record, then reads it as the smaller TPerson and writes that back with a changed
// Nachname. Beruf and Kommentar must keep the values that the full record wrote.
TEST_F(PersonRowTest, APlainPersonWritesAndReadsOnlyItsOwnColumns)
{
    TPersonDetail full;
    full.Id = 1;
    full.Nachname = u"Alt"_s;
    full.Beruf = u"Schmied"_s;
    full.Kommentar = {u"bleibt"_s};
    TPersonDetail back;
    roundTrip(full, back);

    TPerson plain;
    TRowReader<TPerson>(m_table).read(m_table, plain);
    EXPECT_EQ(plain.Nachname, u"Alt"_s);
    plain.Nachname = u"Neu"_s;
    m_table.edit();
    // The third argument lists columns that writeRow leaves out; here it is Id.
    writeRow(m_table, plain, {u"Id"});
    m_table.post();
    EXPECT_EQ(m_table.asString(u"Nachname"_s), u"Neu"_s);
    EXPECT_EQ(m_table.asString(u"Beruf"_s), u"Schmied"_s);
    EXPECT_EQ(m_table.asString(u"Kommentar"_s), u"bleibt"_s);
}

// Neu is named as a kept column, so it keeps its first value while the changed Vorname is written.
TEST_F(PersonRowTest, KeptColumnsAreNotWritten)
{
    TPersonDetail person;
    person.Id = 1;
    person.Neu = u"2001.01.01"_s;
    TPersonDetail back;
    roundTrip(person, back);
    person.Neu = u"2020.02.02"_s;
    person.Vorname = u"Anna"_s;
    m_table.edit();
    writeRow(m_table, person, {u"Neu"});
    m_table.post();
    EXPECT_EQ(m_table.asString(u"Neu"_s), u"2001.01.01"_s);
    EXPECT_EQ(m_table.asString(u"Vorname"_s), u"Anna"_s);
}

// Members with the same name in different records are distinct columns: TLink::Text has width 40
// and TDiverses::Text has width 250. The static_assert shows that columnOf can be evaluated at
// compile time.
TEST(TableSchema, MembersFindTheirColumns)
{
    struct Case { const TColumnSchema &column; const char16_t *name; int width; };
    const Case cases[] = {
        {columnOf(&TPerson::Nachname), u"Nachname", 40},
        {columnOf(&TPersonDetail::Nachname), u"Nachname", 40},   // a TPerson member through the full record
        {columnOf(&TPersonDetail::BuergerOrt), u"Buergerort", 80},
        {columnOf(&TPartner::HeiratOrt), u"HeiratOrt", 30},
        {columnOf(&TPartner::Heirat), u"Heirat", 10},
        {columnOf(&TLink::Text), u"Text", 40},
        {columnOf(&TMedia::File), u"File", 60},
        {columnOf(&TMedia::Title), u"Title", 40},
        {columnOf(&TDiverses::Text), u"Text", 250},
        {columnOf(&TDiverses::Quelle), u"Quelle", 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        EXPECT_EQ(c.column.fieldName(), QString::fromUtf16(c.name));
        EXPECT_EQ(c.column.size, c.width);
    }
    static_assert(columnOf(&TPartner::ScheidungQuelle).size == 30, "widths are compile-time constants");
}

// Names that differ only in case find the same definition, and an unknown or empty name yields
// nullptr.
TEST(TableSchema, TablesAreFoundByFileNameRegardlessOfCase)
{
    struct Case { const char16_t *name; const TTableSchema *table; };
    const Case cases[] = {
        {u"Person.DB", &kPersonTable}, {u"person.db", &kPersonTable}, {u"KEY.DB", &kKeyTable},
        {u"Fact.DB", &kFactTable},     {u"Alt_Person.DB", nullptr},   {u"", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        EXPECT_EQ(tableSchema(QStringView(c.name)), c.table);
    }
}

// Which files opening takes as the person table: the definition's columns
// by name and type; widths, a missing memo and further columns do not count.
TEST(TableSchema, AFileIsTheTableWhenItHasTheDefinedColumns)
{
    // Copies the person field definitions without the named column; changed applies its change to
    // the column of that name.
    const auto without = [](const char16_t *name) {
        QList<TFieldDef> defs = kPersonTable.fieldDefs();
        defs.removeIf([name](const TFieldDef &f) { return f.name == QString::fromUtf16(name); });
        return defs;
    };
    const auto changed = [](const char16_t *name, auto change) {
        QList<TFieldDef> defs = kPersonTable.fieldDefs();
        for (TFieldDef &f : defs)
            if (f.name == QString::fromUtf16(name))
                change(f);
        return defs;
    };
    struct Case
    {
        const char *name;
        QList<TFieldDef> fields;
        const char16_t *mismatch;   // the end of the text; empty: it is the table
    };
    // Accepted: names in another case, other widths, no Kommentar memo, or an extra column.
    // Rejected: a missing column, Vater typed Alpha instead of Long, and the marriage table's
    // fields, which report a missing Nachname.
    const Case cases[] = {
        {"as defined", kPersonTable.fieldDefs(), u""},
        {"names in another case", changed(u"Nachname", [](TFieldDef &f) { f.name = u"NACHNAME"_s; }), u""},
        {"a wider column", changed(u"Ort", [](TFieldDef &f) { f.size = 120; }), u""},
        {"a narrower column", changed(u"GeburtQuelle", [](TFieldDef &f) { f.size = 20; }), u""},
        {"no memo", without(u"Kommentar"), u""},
        {"a further column", kPersonTable.fieldDefs() << TFieldDef{u"Extra"_s, TFieldType::Alpha, 5}, u""},
        {"a column missing", without(u"Geaendert"), u"ihr fehlt die Spalte \"Geaendert\"."},
        {"a number as text", changed(u"Vater", [](TFieldDef &f) { f.type = TFieldType::Alpha; }),
         u"ihre Spalte \"Vater\" hat den Typ Alpha statt Long."},
        {"the marriage table", kEheTable.fieldDefs(), u"ihr fehlt die Spalte \"Nachname\"."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A null QString means the file is the person table. Otherwise the text begins with a
        // fixed sentence naming Person.DB and ends with the reason, and only those two ends are
        // checked.
        const QString mismatch = tableMismatch(kPersonTable, c.fields);
        if (QStringView(c.mismatch).isEmpty()) {
            EXPECT_EQ(mismatch, QString());
        } else {
            EXPECT_TRUE(mismatch.startsWith(u"Die Datei Person.DB ist keine Tabelle"_s)) << mismatch.toStdString();
            EXPECT_TRUE(mismatch.endsWith(QString::fromUtf16(c.mismatch))) << mismatch.toStdString();
        }
    }
}

} // namespace
