// What the GEDCOM reader makes of the structures of real files: every line
// is read at its own level, nothing below a structure leaks into the record
// around it, and what has no column is kept in the comment.
#include "ImportFixture.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// "Vorname Nachname" of person `id`; empty for 0.
QString nameOf(const TMemoryStore &store, int id)
{
    // store.person gives null for an id it does not hold, as for 0 (no father or mother), and that
    // yields an empty string; trimmed() drops the joining space when one part is empty, so Vorname
    // "Hans" with an empty Nachname gives "Hans".
    const TPersonDetail *p = store.person(id);
    return p ? QString(p->Vorname + u' ' + p->Nachname).trimmed() : QString();
}

// One value of the imported data, named "I1.Beruf" (person of record @I1@),
// "F0.Kommentar" (the first marriage row), "I1.facts" or "I1.media".
// Lists are joined with "|"; parents and spouses are given by name.
QString valueOf(const Import &imp, const QString &key)
{
    const TMemoryStore &store = imp.store;
    // The owner is the text before the first dot and the field is everything after it, so
    // "F0.Kommentar" splits into "F0" and "Kommentar".
    const QString owner = key.section(u'.', 0, 0);
    const QString field = key.section(u'.', 1);
    if (owner.startsWith(u'F')) {
        // The number after "F" indexes store.marriages in the order the rows were stored, not the
        // GEDCOM record number. In the dangling-reference case, "F0" is the row made from @F2@
        // because @F1@ produced none.
        const size_t index = owner.mid(1).toUInt();
        // An index past the end yields a marker text instead of reading out of range, so the
        // failing expectation shows it.
        if (index >= store.marriages.size())
            return u"(keine Ehe)"_s;
        const TMemoryStore::TMarriageRow &m = store.marriages[index];
        if (field == u"Mann") return nameOf(store, m.Mann);
        if (field == u"Frau") return nameOf(store, m.Frau);
        if (field == u"Heirat") return m.Heirat;
        if (field == u"Kommentar") return m.Kommentar.join(u'|');
        return u"(unbekanntes Feld)"_s;
    }
    // Person keys go through the importer's knownPersonId with the record name ("I1"), and the
    // store is asked for the id it returns; no person found gives a marker text.
    const TPersonDetail *p = store.person(imp.importer->knownPersonId(owner));
    if (!p)
        return u"(keine Person)"_s;
    if (field == u"facts") return store.diversesOf(p->Id).join(u'|');
    // Media rows are those whose Id is the person's, in store order, shown as a=b. The OBJE case
    // expects "Porträt=bild.jpg", so a holds the title and b the file there.
    if (field == u"media") {
        QStringList rows;
        for (const TMemoryStore::TRow &row : store.media)
            if (row.Id == p->Id)
                rows << row.a + u'=' + row.b;
        return rows.join(u'|');
    }
    // Only links that start at this person (Id1) are listed, each as the other person's name and
    // the link text.
    if (field == u"links") {
        QStringList rows;
        for (const auto &link : store.links)
            if (link->Id1 == p->Id)
                rows << nameOf(store, link->Id2) + u'=' + link->Text;
        return rows.join(u'|');
    }
    // All values are built before the lookup, parent names included, even though one at most is
    // returned. Kommentar lines are joined with "|", and Geschlecht is given as its number: 0, 1
    // and 2 in the cases below for male, female and unknown.
    const std::pair<const char16_t *, QString> columns[] = {
        {u"Vorname", p->Vorname},     {u"Nachname", p->Nachname},
        {u"Beruf", p->Beruf},         {u"Ausbildung", p->Ausbildung},
        {u"Strasse", p->Strasse},     {u"AdressOrt", p->AdressOrt},
        {u"Telefon", p->Telefon},     {u"Quelle", p->Quelle},
        {u"Geburt", p->Geburt},       {u"GeburtQuelle", p->GeburtQuelle},
        {u"Tod", p->Tod},             {u"Kommentar", p->Kommentar.join(u'|')},
        {u"Geschlecht", QString::number(p->Geschlecht)},
        {u"Vater", nameOf(store, p->Vater)}, {u"Mutter", nameOf(store, p->Mutter)},
    };
    // The first column whose name equals the field wins; the comparison is exact, so "vorname"
    // matches nothing.
    for (const auto &[name, value] : columns)
        if (field == QStringView(name))
            return value;
    // Keys naming no column give this marker, so a misspelt key fails visibly rather than
    // comparing equal to an empty value.
    return u"(unbekanntes Feld)"_s;
}

// One row of a table-driven reader test: a fragment of records and what the import must make of
// it.
struct ReaderCase
{
    // Shown by SCOPED_TRACE, so a failure names its case.
    const char *name;
    QByteArray records;   // the lines between HEAD and TRLR
    // Compared with the import summary's person count, so persons created from dangling references
    // would show up here.
    int persons;
    // Compared with the number of rows in store.marriages, so a family that yields no marriage row
    // is checked by a 0 here.
    int marriages;
    std::vector<std::pair<QString, QString>> values;   // valueOf key -> expected value
    // Substrings, not whole messages; every entry must occur in at least one message.
    QStringList messages;                               // each is part of some message
    // Defaulted so that cases written as brace lists may leave it out.
    QStringList absent = {};                            // no message contains any of these
};

void runCases(const std::vector<ReaderCase> &cases)
{
    for (const ReaderCase &c : cases) {
        // All cases share one test, so the trace tells which case an expectation belongs to.
        SCOPED_TRACE(c.name);
        Import imp("0 HEAD\n1 CHAR UTF-8\n" + c.records + "0 TRLR\n");
        imp.run();
        // Counts are checked before the values, so a wrong count and the values it spoils appear
        // together.
        EXPECT_EQ(imp.summary.persons, c.persons);
        EXPECT_EQ(int(imp.store.marriages.size()), c.marriages);
        // The key is streamed with the failure, since several keys may expect the same value.
        for (const auto &[key, expected] : c.values)
            EXPECT_EQ(valueOf(imp, key), expected) << key.toStdString();
        // A missing message prints every message the importer gave, joined by newlines, to show
        // what was said instead.
        for (const QString &part : c.messages)
            EXPECT_TRUE(imp.hasMessageContaining(part)) << part.toStdString() << "\n"
                                                        << imp.importer->messages().join(u'\n').toStdString();
        for (const QString &part : c.absent)
            EXPECT_FALSE(imp.hasMessageContaining(part)) << part.toStdString();
    }
}

// Three persons, I1 a man and I2 a woman, then I3 a daughter. Cases using this prefix start their
// own lines nine lines later, and the store gives the three ids 1 to 3 in this order, as the "[1]"
// in later messages shows.
const QByteArray kCouple = "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n"
                           "0 @I2@ INDI\n1 NAME Anna /Roth/\n1 SEX F\n"
                           "0 @I3@ INDI\n1 NAME Kind /Meier/\n1 SEX F\n";

} // namespace

// The lines below a family event belong to it: "2 HUSB" with an AGE below
// an ENGA is no spouse of the family.
TEST(GedReader, FamilyStructuresKeepTheirSubtree)
{
    // Lines below a family event that have no column are kept in the marriage's Kommentar as a
    // dotted tag path and value, in file order; a line without a value keeps its path and colon,
    // as "MARC.HUSB:". Only the level-1 HUSB and WIFE set the spouses, so no "Weder Mann noch
    // Frau" may appear. A MARR date becomes Heirat "1880.00.00". _FREL and _MREL below CHIL go to
    // the child as parent relations. A NOTE below CHIL stays with the family and is also reported
    // as unknown.
    runCases({
        {"ENGA with the spouses' ages after HUSB, WIFE and CHIL",
         kCouple + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                   "1 ENGA\n2 DATE 1879\n2 HUSB\n3 AGE 25y\n2 WIFE\n3 AGE 20y\n",
         3, 1,
         {{u"F0.Mann"_s, u"Hans Meier"_s}, {u"F0.Frau"_s, u"Anna Roth"_s},
          {u"I3.Vater"_s, u"Hans Meier"_s}, {u"I3.Mutter"_s, u"Anna Roth"_s},
          {u"F0.Kommentar"_s, u"ENGA.DATE: 1879|ENGA.HUSB.AGE: 25y|ENGA.WIFE.AGE: 20y"_s}},
         {},
         {u"Weder Mann noch Frau"_s}},
        {"MARB, MARC, MARL, MARS, ANUL, CENS, DIVF and a program's own tag",
         kCouple + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                   "1 MARB\n2 PLAC Bern\n2 WIFE\n3 AGE 19\n1 MARC Vertrag\n2 HUSB\n1 MARL\n2 DATE 1880\n"
                   "1 MARS\n2 NOTE Vertrag\n1 ANUL\n2 WIFE\n1 CENS\n2 HUSB\n3 AGE 30\n1 DIVF\n2 DATE 1890\n"
                   "1 _SEPR\n2 HUSB\n3 AGE 40\n",
         3, 1,
         {{u"F0.Mann"_s, u"Hans Meier"_s}, {u"F0.Frau"_s, u"Anna Roth"_s}, {u"I3.Mutter"_s, u"Anna Roth"_s},
          {u"F0.Kommentar"_s,
           u"MARB.PLAC: Bern|MARB.WIFE.AGE: 19|MARC: Vertrag|MARC.HUSB:|MARL.DATE: 1880|MARS.NOTE: Vertrag|"
           "ANUL.WIFE:|CENS.HUSB.AGE: 30|DIVF.DATE: 1890|_SEPR.HUSB.AGE: 40"_s}},
         {}},
        {"spouses' ages and unknown lines below MARR and DIV",
         kCouple + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 HUSB\n3 AGE 25\n2 DATE 1880\n2 _WITN Otto\n"
                   "2 QUAY 3\n1 DIV\n2 DATE 1890\n2 FOO bar\n3 BAZ qux\n",
         3, 1,
         {{u"F0.Mann"_s, u"Hans Meier"_s}, {u"F0.Heirat"_s, u"1880.00.00"_s},
          {u"F0.Kommentar"_s, u"MARR.HUSB.AGE: 25|MARR._WITN: Otto|MARR.QUAY: 3|DIV.FOO: bar|DIV.FOO.BAZ: qux"_s}},
         {u"Unbekanntes Tag FOO in DIV:"_s}},
        {"a child's relation to its parents goes to the child",
         kCouple + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n2 _FREL Natural\n2 _MREL Adopted\n"
                   "2 NOTE unklar\n",
         3, 1,
         {{u"I3.Kommentar"_s, u"Beziehung zum Vater: Natural|Beziehung zur Mutter: Adopted"_s},
          {u"F0.Kommentar"_s, u"CHIL.NOTE: unklar"_s}},
         {u"Unbekanntes Tag NOTE in CHIL: "_s}},
    });
}

// "1 OCCU Bäcker / 2 ADDR … / 3 CITY Bern" must not move the person.
TEST(GedReader, PersonStructuresKeepTheirSubtree)
{
    // Level-1 ADDR and PHON fill Strasse, AdressOrt and Telefon. The same tags below OCCU land
    // only in Kommentar and must not overwrite them. A SOUR pointer below NAME is shown with the
    // title of the source record, though that record follows the person, while the level-1 SOUR
    // text is the person's Quelle. A level-2 TITL value becomes the fact "Titel: Graf". In an
    // EVEN, the level-3 lines under SOUR are named with the SOUR prefix, and the level-2 DATE
    // after them is the event's "Datum 1881".
    runCases({
        {"address and phone below OCCU",
         "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 ADDR Hauptweg 2\n2 CITY Thun\n1 PHON 033 999\n"
         "1 OCCU Bäcker\n2 ADDR Marktgasse 1\n3 CITY Bern\n2 PHON 031 123\n2 DATE 1900\n",
         1, 0,
         {{u"I1.Beruf"_s, u"Bäcker"_s}, {u"I1.Strasse"_s, u"Hauptweg 2"_s}, {u"I1.AdressOrt"_s, u"Thun"_s},
          {u"I1.Telefon"_s, u"033 999"_s}, {u"I1.facts"_s, u""_s},
          {u"I1.Kommentar"_s, u"OCCU.ADDR: Marktgasse 1|OCCU.ADDR.CITY: Bern|OCCU.PHON: 031 123|OCCU.DATE: 1900"_s}},
         {u"Unbekanntes Tag ADDR in OCCU: "_s}},
        {"SOUR below NAME is no source of the person",
         "0 @I1@ INDI\n1 SOUR Kirchenbuch\n1 NAME Lars /Berg/\n2 SOUR @S1@\n3 PAGE 12\n"
         "0 @S1@ SOUR\n1 TITL Volkszählung 1900\n",
         1, 0,
         {{u"I1.Quelle"_s, u"Kirchenbuch"_s},
          {u"I1.Kommentar"_s, u"NAME.SOUR: Volkszählung 1900|NAME.SOUR.PAGE: 12"_s}},
         {}},
        {"EDUC, PHON and a title with lines below them",
         "0 @I1@ INDI\n1 NAME A /B/\n1 EDUC Lehre\n2 PLAC Basel\n1 PHON 061 1\n2 NOTE privat\n"
         "1 TITL Graf\n2 DATE 1800\n2 PLAC Bern\n1 SEX F\n",
         1, 0,
         {{u"I1.Ausbildung"_s, u"Lehre"_s}, {u"I1.Telefon"_s, u"061 1"_s}, {u"I1.Geschlecht"_s, u"1"_s},
          {u"I1.facts"_s, u"Titel: Graf"_s},
          {u"I1.Kommentar"_s, u"EDUC.PLAC: Basel|PHON.NOTE: privat|TITL.DATE: 1800|TITL.PLAC: Bern"_s}},
         {}},
        {"lines below the lines of an event are no lines of the event",
         "0 @I1@ INDI\n1 NAME A /B/\n1 EVEN\n2 TYPE Auswanderung\n2 SOUR Liste\n3 DATE 1880\n3 PLAC Hamburg\n"
         "2 DATE 1881\n",
         1, 0,
         {{u"I1.facts"_s, u"Auswanderung: SOUR Liste, SOUR.DATE 1880, SOUR.PLAC Hamburg, Datum 1881"_s}},
         {}},
    });
}

// NOTE, ADDR, PAGE and DATA/TEXT below BIRT, DEAT and BURI are kept as they
// were for CHR; STAE and EMAIL of an address as well.
TEST(GedReader, DetailsBelowEventsAndAddressesAreKept)
{
    // BIRT's date and the title of its source fill Geburt and GeburtQuelle. The other lines below
    // it go to Kommentar by path, and a CONT continues its NOTE as a separate "|" item. The
    // level-2 PLAC value appears nowhere in the expected Kommentar; only its MAP coordinate does.
    // Tags kept this way may still be reported as unknown, as ADDR, PAGE and _GRAB are. In the
    // address case, the doubled "@@" in the EMAIL value is read as one "@".
    runCases({
        {"source citation, note and address below BIRT, note below DEAT and BURI",
         "0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 DATE 1850\n2 SOUR @S1@\n3 PAGE S. 12\n3 DATA\n"
         "4 TEXT Eintrag Nr. 5\n2 NOTE Hausgeburt\n3 CONT zweite Zeile\n2 ADDR Spital\n3 CITY Bern\n"
         "2 PLAC Bern\n3 MAP\n4 LATI N46.9\n1 DEAT\n2 NOTE im Krieg\n1 BURI\n2 _GRAB Reihe 4\n"
         "0 @S1@ SOUR\n1 TITL Taufbuch\n",
         1, 0,
         {{u"I1.Geburt"_s, u"1850.00.00"_s}, {u"I1.GeburtQuelle"_s, u"Taufbuch"_s},
          {u"I1.Kommentar"_s,
           u"BIRT.SOUR.PAGE: S. 12|BIRT.SOUR.DATA.TEXT: Eintrag Nr. 5|BIRT.NOTE: Hausgeburt|zweite Zeile|"
           "BIRT.ADDR: Spital|BIRT.ADDR.CITY: Bern|BIRT.PLAC.MAP.LATI: N46.9|DEAT.NOTE: im Krieg|"
           "BURI._GRAB: Reihe 4"_s}},
         {u"Unbekanntes Tag ADDR in BIRT: "_s, u"Unbekanntes Tag _GRAB in BURI:"_s,
          u"Unbekanntes Tag PAGE in BIRT.SOUR: "_s}},
        {"STAE and EMAIL in an address",
         "0 @I1@ INDI\n1 NAME A /B/\n1 ADDR Weg 1\n2 CITY Bern\n2 STAE BE\n2 EMAIL a@@b.ch\n2 POST 3000\n",
         1, 0,
         {{u"I1.Strasse"_s, u"Weg 1"_s}, {u"I1.AdressOrt"_s, u"Bern"_s},
          {u"I1.Kommentar"_s, u"ADDR.STAE: BE|ADDR.EMAIL: a@b.ch"_s}},
         {u"Unbekanntes Tag STAE in ADDR:"_s}},
    });
}

// A reference creates a person only when a record of that person exists.
TEST(GedReader, DanglingReferencesCreateNobody)
{
    // A pointer that leads to no INDI record creates no person. It is reported with its line and
    // links nothing, and a pointer to a FAM, SOUR or NOTE record names that record's type. In the
    // second case, @F1@ keeps only its child, so I3 gets no father, and the only marriage row
    // comes from @F2@. @VOID@ gives no row, and no message names it. A dangling ASSO makes no
    // link, but its text and RELA stay in Kommentar.
    runCases({
        {"child reference to a missing INDI",
         "0 @I1@ INDI\n1 NAME Hans /Meier/\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I99@\n",
         1, 0, {},
         {u"Zeile 7: CHIL @I99@ verweist auf keinen Datensatz; nichts verknüpft."_s},
         {u"Person mit Kartei-Nr"_s}},
        {"HUSB, WIFE and CHIL pointing at a family, a source and a note",
         kCouple + "0 @F1@ FAM\n1 HUSB @F2@\n1 WIFE @S1@\n1 CHIL @N1@\n1 CHIL @I3@\n"
                   "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @S1@ SOUR\n1 TITL Q\n0 @N1@ NOTE Text\n",
         3, 1,
         {{u"I3.Vater"_s, u""_s}, {u"F0.Mann"_s, u"Hans Meier"_s}},
         {u"HUSB @F2@ verweist auf einen FAM-Datensatz, nicht auf eine Person; nichts verknüpft."_s,
          u"WIFE @S1@ verweist auf einen SOUR-Datensatz"_s, u"CHIL @N1@ verweist auf einen NOTE-Datensatz"_s}},
        {"@VOID@ is no person",
         kCouple + "0 @F1@ FAM\n1 HUSB @VOID@\n1 WIFE @I2@\n1 CHIL @I3@\n",
         3, 0,
         {{u"I3.Mutter"_s, u"Anna Roth"_s}, {u"I3.Vater"_s, u""_s}},
         {},
         {u"VOID"_s}},
        {"association with a missing person keeps its text",
         "0 @I1@ INDI\n1 NAME A /B/\n1 ASSO @I7@\n2 RELA Pate\n",
         1, 0,
         {{u"I1.links"_s, u""_s}, {u"I1.Kommentar"_s, u"ASSO @I7@ Pate"_s}},
         {u"ASSO @I7@ verweist auf keinen Datensatz"_s}},
    });
}

// The first NAME is the name; a child in a natural and an adoptive family
// takes both parents from the natural one.
TEST(GedReader, NamesAndParentsAreNotMixed)
{
    // Store ids follow the order of the INDI records, so I1, I2 and I4 become 1, 2 and 3, and I3
    // becomes 4 because its record comes last in both cases that use this prefix; hence the "[3]"
    // and "[4]" expected below.
    const QByteArray parents = "0 @I1@ INDI\n1 NAME Vater /Natur/\n0 @I2@ INDI\n1 NAME Mutter /Natur/\n"
                               "0 @I4@ INDI\n1 NAME Vater /Adoptiv/\n";
    // The first NAME sets Vorname and Nachname. A later one is noted as "Weiterer Name", except
    // that a slash-less NAME extending the given name replaces Vorname, as "Johann" becomes
    // "Johann Georg". GIVN or SURN equal to the NAME parts are dropped, and differing pieces go to
    // Kommentar. A child of two families takes both parents from the family marked birth, or from
    // the first one. The other family is noted with its PEDI value in either record order, and
    // being only a father, it gives no marriage row.
    runCases({
        {"an also-known-as name",
         "0 @I1@ INDI\n1 NAME Lars /Johansson/\n1 NAME Lars /Eriksson/\n2 TYPE aka\n2 GIVN Lars\n2 SURN Eriksson\n",
         1, 0,
         {{u"I1.Vorname"_s, u"Lars"_s}, {u"I1.Nachname"_s, u"Johansson"_s}, {u"I1.facts"_s, u""_s},
          {u"I1.Kommentar"_s, u"Weiterer Name: Lars /Eriksson/ (TYPE aka)"_s}},
         {}},
        {"a second NAME without slashes adds a missing given name",
         "0 @I1@ INDI\n1 NAME Johann /Meier/\n1 NAME Johann Georg\n",
         1, 0,
         {{u"I1.Vorname"_s, u"Johann Georg"_s}, {u"I1.Nachname"_s, u"Meier"_s}, {u"I1.Kommentar"_s, u""_s}},
         {}},
        {"a second NAME without slashes that adds nothing",
         "0 @I1@ INDI\n1 NAME Johann /Meier/\n1 NAME Johann\n",
         1, 0,
         {{u"I1.Vorname"_s, u"Johann"_s}, {u"I1.Kommentar"_s, u"Weiterer Name: Johann"_s}},
         {}},
        {"name pieces that say more than the NAME value",
         "0 @I1@ INDI\n1 NAME Hans /Meier/\n2 GIVN Hans\n2 SURN Meier\n2 NICK Hansi\n2 NPFX Dr.\n2 GIVN Johannes\n",
         1, 0,
         {{u"I1.Vorname"_s, u"Hans"_s}, {u"I1.facts"_s, u""_s},
          {u"I1.Kommentar"_s, u"NAME.NICK: Hansi|NAME.NPFX: Dr.|NAME.GIVN: Johannes"_s}},
         {}},
        {"adoptive family after the natural one",
         parents + "0 @I3@ INDI\n1 NAME Kind /Natur/\n1 FAMC @F1@\n1 FAMC @F2@\n2 PEDI adopted\n"
                   "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 @F2@ FAM\n1 HUSB @I4@\n1 CHIL @I3@\n",
         4, 1,
         {{u"I3.Vater"_s, u"Vater Natur"_s}, {u"I3.Mutter"_s, u"Mutter Natur"_s},
          {u"I3.Kommentar"_s, u"Weitere Eltern (F2, adopted): Vater Vater Adoptiv [3], Mutter unbekannt"_s}},
         {u"Person [4] ist Kind in 2 Familien; die Eltern stammen aus F1"_s}},
        {"adoptive family first, the child's record last",
         parents + "0 @F2@ FAM\n1 HUSB @I4@\n1 CHIL @I3@\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                   "0 @I3@ INDI\n1 NAME Kind /Natur/\n1 FAMC @F2@\n2 PEDI foster\n1 FAMC @F1@\n2 PEDI birth\n",
         4, 1,
         {{u"I3.Vater"_s, u"Vater Natur"_s}, {u"I3.Mutter"_s, u"Mutter Natur"_s},
          {u"I3.Kommentar"_s, u"Weitere Eltern (F2, foster): Vater Vater Adoptiv [3], Mutter unbekannt"_s}},
         {}},
    });
}

// Each case below is a fault the reader reports or tolerates while still reading the rest of the
// record.
TEST(GedReader, SmallerFaults)
{
    runCases({
        {"a level jump is reported and read one level below its parent",
         "0 @I1@ INDI\n9 NAME Hans /Meier/\n10 GIVN Johannes\n9 SEX M\n",
         1, 0,
         {{u"I1.Vorname"_s, u"Hans"_s}, {u"I1.Geschlecht"_s, u"0"_s}, {u"I1.Kommentar"_s, u"NAME.GIVN: Johannes"_s}},
         {u"Zeile 4: Stufe 9 folgt auf Stufe 0; als Stufe 1 gelesen."_s},
         {u"Zeile 5: Stufe"_s, u"Zeile 6: Stufe"_s}},
        {"a person as their own father",
         kCouple + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I1@\n1 CHIL @I3@\n",
         3, 1,
         {{u"I1.Vater"_s, u""_s}, {u"I1.Mutter"_s, u"Anna Roth"_s}, {u"I3.Vater"_s, u"Hans Meier"_s}},
         {u"F1: Person [1] kann nicht ihr eigener Elternteil sein"_s}},
        {"a marriage of a person with themself",
         kCouple + "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I1@\n1 MARR\n2 DATE 1900\n1 CHIL @I3@\n",
         3, 0,
         {{u"I3.Vater"_s, u"Hans Meier"_s}, {u"I3.Mutter"_s, u""_s},
          {u"I1.Kommentar"_s, u"Ehe ohne bekannten Partner (F1):|Heirat: 1900"_s}},
         {u"F1: Mann und Frau sind dieselbe Person [1]"_s}},
        {"tags in lower case",
         "0 @I1@ indi\n1 name Hans /Meier/\n1 sex F\n1 birt\n2 date 1850\n2 Plac Bern\n",
         1, 0,
         {{u"I1.Vorname"_s, u"Hans"_s}, {u"I1.Geschlecht"_s, u"1"_s}, {u"I1.Geburt"_s, u"1850.00.00"_s},
          {u"I1.facts"_s, u""_s}},
         {}},
        {"tabs as delimiters",
         "0\t@I1@\tINDI\n1\tNAME\tHans /Meier/\n1\tSEX\tF\n",
         1, 0,
         {{u"I1.Vorname"_s, u"Hans"_s}, {u"I1.Nachname"_s, u"Meier"_s}, {u"I1.Geschlecht"_s, u"1"_s}},
         {},
         {u"Leerzeichen"_s}},
        {"NUL bytes in a name",
         QByteArray("0 @I1@ INDI\n1 NAME Ha") + '\0' + "ns /Mei" + '\0' + "er/\n",
         1, 0,
         {{u"I1.Vorname"_s, u"Hans"_s}, {u"I1.Nachname"_s, u"Meier"_s}},
         {u"Zeile 4: NUL-Zeichen entfernt."_s}},
        {"no SEX: sex unknown",
         "0 @I1@ INDI\n1 NAME Hans /Meier/\n",
         1, 0, {{u"I1.Geschlecht"_s, u"2"_s}}, {}},
        {"OBJE pointing at a multimedia record (5.5 and 5.5.1 forms)",
         "0 @I1@ INDI\n1 NAME A /B/\n1 OBJE @M1@\n1 OBJE @M2@\n1 OBJE @M9@\n"
         "0 @M1@ OBJE\n1 FILE bild.jpg\n1 FORM jpg\n1 TITL Porträt\n"
         "0 @M2@ OBJE\n1 FILE scan.png\n2 FORM png\n2 TITL Scan\n",
         1, 0,
         {{u"I1.media"_s, u"Porträt=bild.jpg|Scan=scan.png"_s}},
         {u"OBJE @M9@ verweist auf keinen Medien-Datensatz"_s},
         {u"Ignoriere Tag"_s}},
        {"dual year",
         "0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 DATE 12 MAR 1637/1638\n",
         1, 0,
         {{u"I1.Geburt"_s, u"1638.03.12"_s}, {u"I1.Kommentar"_s, u"Originaldatum (Geburtsdatum): 12 MAR 1637/1638"_s}},
         {},
         {u"Ungültiges GED-Datum"_s}},
    });
}
