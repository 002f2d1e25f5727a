/*
 * Tests TAttrPrinter, the engine that prints a person's or a marriage's chosen attributes as text
 * runs. Each test starts from the empty database of ReportDbTest, inserts persons, partners and
 * links, prints into a TTestHost whose page printer records every run, and compares the runs of
 * page 0 via runsText with the expected text. Most tests loop over a table of cases with a new
 * host, area and engine per case. The others check wrapping in narrow areas, the plain-text output
 * against a golden file, and the titles attributeTitle gives to attribute numbers.
 */
#include "ReportTestSupport.h"
#include "common/TestFamily.h"
#include "store/Person.h"

#include <QFile>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A person with every field the paragraph can show.
int insertFullPerson(const std::function<void(TPersonDetail &)> &change = {})
{
    // The defaults cover the usual cases: Beruf is padded with blanks and comes out as ",
    // Schmied"; a death date with month and day 00 and TodZusatz 1 comes out as "vor 1920".
    TPersonDetail p;
    p.Vorname = u"Hans"_s;
    p.Nachname = u"Müller"_s;
    p.Famname = u"Meier"_s;
    p.Geschlecht = 0;
    p.Ort = u"Bern"_s;
    p.BuergerOrt = u"Basel"_s;
    p.Ausbildung = u"Lehre"_s;
    p.Beruf = u" Schmied "_s;
    p.Geburt = u"1850.03.05"_s;
    p.GeburtOrt = u"Bern"_s;
    p.GeburtQuelle = u"KB Bern"_s;
    p.Tod = u"1920.00.00"_s;
    p.TodZusatz = 1;
    p.Taufe = u"1850.03.10"_s;
    p.TaufeOrt = u"Münster"_s;
    p.BestattungOrt = u"Friedhof"_s;
    p.KarteiNr = u"K7"_s;
    p.Quelle = u"Zivilstand"_s;
    p.Religion = u"ref."_s;
    p.Todesursache = u"Alter"_s;
    p.Strasse = u"Gasse 1"_s;
    p.PLZ = u"3000"_s;
    p.AdressOrt = u"Bern"_s;
    p.Land = u"CH"_s;
    p.Kommentar = QStringList{u"Zeile eins"_s, u"Zeile zwei"_s, u"Zeile drei"_s};
    // Runs after the defaults and before insert, so a case can override or clear any field of the
    // stored person.
    if (change)
        change(p);
    // insert assigns the new Id that is returned.
    p.insert();
    return p.Id;
}

// Attribute lists are strings, so the tests build them from numbers here.
QStringList codes(std::initializer_list<int> numbers)
{
    QStringList list;
    for (int n : numbers)
        list << QString::number(n);
    return list;
}

using AttrPrinterTest = ReportDbTest;

// Each attribute of the paragraph on its own, with the settings and person
// data that change its text: the runs as recorded, bold ones marked "*".
TEST_F(AttrPrinterTest, PersonParagraphPrintsTheChosenAttributesInFixedOrder)
{
    // settings change the store settings before the person is inserted and read; the last case
    // shows which strings count as numbers: of "112", "abc", "-3", " 3 " and "1e2" only " 3 " is
    // taken, giving the ", verh. Meier" that code 3 adds.
    struct Case
    {
        const char *name;
        QStringList attributes;
        QString label;
        std::function<void(TPersonDetail &)> change;
        std::function<void(TStoreSettings &)> settings;
        QString expected;   // %ID stands for the person's Id
    } const cases[] = {
        {"name and short dates", {}, u"1"_s, {}, {}, u"*1) Hans Müller|* |* (05.03.1850-vor 1920)"_s},
        {"no label", {}, QString(), {}, {}, u"*Hans Müller|* |* (05.03.1850-vor 1920)"_s},
        {"date label keeps its blank", {}, u"05.03.1850: "_s, {}, {},
         u"*05.03.1850: Hans Müller|* |* (05.03.1850-vor 1920)"_s},
        {"DatumJahr: years without prefixes", {}, QString(), {}, [](TStoreSettings &s) { s.DatumJahr = true; },
         u"*Hans Müller|* |* (1850-1920)"_s},
        {"NachnameGross", {}, QString(), {}, [](TStoreSettings &s) { s.NachnameGross = true; },
         u"*Hans MÜLLER|* |* (05.03.1850-vor 1920)"_s},
        {"birth qualified 5 shows nothing", {}, QString(), [](TPersonDetail &p) { p.GeburtZusatz = 5; }, {},
         u"*Hans Müller|* |* (-vor 1920)"_s},
        {"no dates", {}, QString(), [](TPersonDetail &p) { p.Geburt = kNoDate; p.Tod = kNoDate; }, {},
         u"*Hans Müller|* |* (-)"_s},
        {"names, places, id, education", codes({3, 15, 5, 0, 101}), QString(), {}, {},
         u"*Hans Müller|*, verh. Meier|*, Bern|*, von Basel|* [%ID]|*, Lehre|*, Schmied|* |* (05.03.1850-vor 1920)"_s},
        {"empty places are left out", codes({15, 5}), QString(),
         [](TPersonDetail &p) { p.Ort = u"  "_s; p.BuergerOrt.clear(); }, {},
         u"*Hans Müller|* |* (05.03.1850-vor 1920)"_s},
        {"long form", codes({100}), QString(), {}, {}, u"*Hans Müller|*, geb. 05.03.1850 in Bern|*, gest. vor 1920"_s},
        {"long form without a birth place or date", codes({100}), QString(),
         [](TPersonDetail &p) { p.Geburt = kNoDate; p.GeburtOrt.clear(); }, {}, u"*Hans Müller|*, gest. vor 1920"_s},
        {"sources", codes({19}), QString(), {}, {},
         u"*Hans Müller|*, geb. 05.03.1850 in Bern [Q:KB Bern]|*, gest. vor 1920|, Q: Zivilstand"_s},
        {"baptism and burial", codes({102}), QString(), {}, {},
                  // eventText leaves out the missing date but not its blank.
         u"*Hans Müller|* |* (05.03.1850-vor 1920)|*, get. 10.03.1850 in Münster|*, best.  in Friedhof"_s},
        {"card number, religion, cause of death", codes({6, 18, 20}), QString(), {}, {},
         u"*Hans Müller|* |* (05.03.1850-vor 1920)|, Kartei-Nr.: K7|, Religion: ref.|, Todesursache: Alter"_s},
        {"address", codes({103}), QString(), {}, {},
         u"*Hans Müller|* |* (05.03.1850-vor 1920)/Adresse: |Gasse 1|, 3000| Bern|, CH"_s},
        {"address without street", codes({103}), QString(),
         [](TPersonDetail &p) { p.Strasse.clear(); p.PLZ.clear(); p.Telefon = u"031 1"_s; }, {},
         u"*Hans Müller|* |* (05.03.1850-vor 1920)/Adresse: |Bern|, CH|, Tel. 031 1"_s},
        {"three comment lines", codes({21}), QString(), {}, {},
         u"*Hans Müller|* |* (05.03.1850-vor 1920)/Zeile eins/Zeile zwei/Zeile drei"_s},
        {"unreadable numbers are ignored", {u"112"_s, u"abc"_s, u"-3"_s, u" 3 "_s, u"1e2"_s}, QString(), {}, {},
         u"*Hans Müller|*, verh. Meier|* |* (05.03.1850-vor 1920)"_s},
    };
    // Each case inserts its own person into the same database, so ids grow from case to case and
    // %ID is filled with the id of this case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TStoreSettings settings;
        if (c.settings)
            c.settings(settings);
        setStoreSettings(settings);
        const int id = insertFullPerson(c.change);
        std::unique_ptr<TPersonDetail> person = m_db->getPersonDetail(id);
        // An area of about 199000 units square, so nothing wraps and every run is on page 0.
        TTestHost host(1000, 1000, 200000, 200000);
        TPrintArea area = host.area();
        TAttrPrinter engine;
        // The returned bottom is checked as 382 units below area.top as it stands after the call,
        // the same for every case.
        const int bottom = engine.printPerson(*person, c.label, host, area, 1, c.attributes);
        EXPECT_EQ(runsText(host.printer(), 0), QString(c.expected).replace(u"%ID"_s, QString::number(id)));
        EXPECT_EQ(bottom, area.top + 382);
        EXPECT_FALSE(host.printer().bold());   // the style is restored
        // Reset so the next case starts from the default settings.
        setStoreSettings(TStoreSettings());
    }
}

TEST_F(AttrPrinterTest, RelativesFollowOnLinesOfTheirOwn)
{
    // Jakob is the person printed: his parents are Hans and Anna, his wife is Eva, his children
    // are Lina and Karl, and Otto is linked to him as "Pate".
    const int vater = insertTestPerson(u"Hans"_s, u"Müller"_s, 0, 0, 0, u"1850.03.05"_s);
    const int mutter = insertTestPerson(u"Anna"_s, u"Meier"_s, 1);
    const int kind = insertTestPerson(u"Jakob"_s, u"Müller"_s, 0, vater, mutter, u"1880.01.01"_s);
    const int frau = insertTestPerson(u"Eva"_s, u"Graf"_s, 1);
    // Lina (1910) is inserted before Karl (1905), so "children in birth order" proves the list is
    // sorted by birth and not by insertion.
    insertTestPerson(u"Lina"_s, u"Müller"_s, 1, kind, frau, u"1910.00.00"_s);
    insertTestPerson(u"Karl"_s, u"Müller"_s, 0, kind, frau, u"1905.00.00"_s);
    TPartner marriage;
    marriage.Mann = kind;
    marriage.Frau = frau;
    marriage.Heirat = u"1904.06.01"_s;
    marriage.HeiratOrt = u"Bern"_s;
    marriage.insertMarriage();
    const int pate = insertTestPerson(u"Otto"_s, u"Pate"_s, 0);
    TLink link;
    link.Id1 = kind;
    link.Id2 = pate;
    link.Text = u"Pate"_s;
    link.insertLink();

    struct Case
    {
        const char *name;
        QStringList attributes;
        QString expected;
    } const cases[] = {
        {"parents", codes({26, 27}),
         u"*Jakob Müller|* |* (01.01.1880-)/Vater: Hans Müller (05.03.1850-)/Mutter: Anna Meier (-)"_s},
        {"parents with id and place", codes({26, 0, 15}),
         u"*Jakob Müller|* [%1]|* |* (01.01.1880-)/Vater: Hans Müller (05.03.1850-) [%2]"_s.arg(kind).arg(vater)},
        {"marriages", codes({25}),
         u"*Jakob Müller|* |* (01.01.1880-)/*Ehen/Partnerschaften: /1: 01.06.1904 Eva Graf (-)/Heirat-Ort: Bern "_s},
        {"children in birth order", codes({28}),
         u"*Jakob Müller|* |* (01.01.1880-)/*Kinder: /1: Karl Müller (1905-)/2: Lina Müller (1910-)"_s},
        {"links", codes({24}), u"*Jakob Müller|* |* (01.01.1880-)/*Weitere Beziehungen: /Pate: Otto Pate (-)"_s},
        {"nothing without the attributes", codes({1, 2}), u"*Jakob Müller|* |* (01.01.1880-)"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for every case, so no relatives are loaded yet and the load checks below see
        // only what this case's printPerson loaded.
        std::unique_ptr<TPersonDetail> person = m_db->getPersonDetail(kind);
        TTestHost host(1000, 1000, 200000, 200000);
        TPrintArea area = host.area();
        TAttrPrinter engine;
        engine.printPerson(*person, QString(), host, area, 1, c.attributes);
        EXPECT_EQ(runsText(host.printer(), 0), c.expected);
        // Relatives are read only for the attributes that show them.
        EXPECT_EQ(person->hasChildrenLoaded(), c.attributes.contains(u"28"_s));
        // 25, 24 and 28 are the attribute numbers that print the marriages, the links and the
        // children.
        EXPECT_EQ(person->hasPartnersLoaded(), c.attributes.contains(u"25"_s));
        EXPECT_EQ(person->hasLinksLoaded(), c.attributes.contains(u"24"_s));
    }
}

TEST_F(AttrPrinterTest, MarriageBlockListsOnlyTheCouplesChildren)
{
    // Hans has children from two wives plus Felix with no mother; each marriage block must list
    // only the children whose father and mother are that couple.
    const int mann = insertTestPerson(u"Hans"_s, u"Keller"_s, 0);
    const int erste = insertTestPerson(u"Anna"_s, u"Brunner"_s, 1);
    const int zweite = insertTestPerson(u"Verena"_s, u"Graf"_s, 1);
    const int jakob = insertTestPerson(u"Jakob"_s, u"Keller"_s, 0, mann, erste, u"1810.00.00"_s);
    const int regula = insertTestPerson(u"Regula"_s, u"Keller"_s, 1, mann, erste, u"1812.00.00"_s);
    const int heinrich = insertTestPerson(u"Heinrich"_s, u"Keller"_s, 0, mann, zweite, u"1825.00.00"_s);
    insertTestPerson(u"Felix"_s, u"Keller"_s, 0, mann, 0, u"1830.00.00"_s);
    insertTestMarriage(mann, erste, u"1809.05.01"_s);
    insertTestMarriage(mann, zweite, u"1824.05.01"_s);

    struct Case
    {
        const char *name;
        int frau;
        QStringList children;
    } const cases[] = {
        {"first marriage", erste, {u"1: Jakob Keller (1810-) [%1]"_s.arg(jakob), u"2: Regula Keller (1812-) [%1]"_s.arg(regula)}},
        {"second marriage", zweite, {u"1: Heinrich Keller (1825-) [%1]"_s.arg(heinrich)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The partners are read anew each case; the marriage is picked by its wife, and the assert
        // stops the case if none matches.
        std::unique_ptr<TPartners> marriages = m_db->getPartners(*m_db->getPerson(mann));
        TPartner *marriage = nullptr;
        for (int i = 0; i < marriages->count(); ++i)
            if (marriages->at(i)->Frau == c.frau)
                marriage = marriages->at(i);
        ASSERT_NE(marriage, nullptr);
        TTestHost host(1000, 1000, 200000, 200000);
        TPrintArea area = host.area();
        TAttrPrinter engine;
        // Printed with the parent attributes 26 and 27.
        engine.printMarriage(*marriage, QString(), host, area, 1, codes({26, 27}));
        // Split into lines: the heading ends with ":", then the husband and wife lines, and every
        // line after "Kinder: " must be one child of this marriage, so Felix and the other wife's
        // children can't appear.
        QStringList lines = runsText(host.printer(), 0).split(u'/');
        ASSERT_GE(lines.size(), 4);
        EXPECT_TRUE(lines[0].endsWith(u":"_s)) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith(u"*Ehemann: Hans Keller"_s)) << lines[1].toStdString();
        EXPECT_TRUE(lines[2].startsWith(u"*Ehefrau: "_s)) << lines[2].toStdString();
        const qsizetype kinder = lines.indexOf(u"Kinder: "_s);
        ASSERT_GE(kinder, 0);
        EXPECT_EQ(lines.mid(kinder + 1), c.children);
    }
}

// printWrapped in narrow areas: where lines break, and that they always end.
TEST_F(AttrPrinterTest, WrapBreaksLongWordsOnlyAtTheLeftEdge)
{
    // A 1 by 1 host is used only to measure words in the 9 point Arial the host sets, so the case
    // widths follow the font on this machine.
    TTestHost probe(0, 0, 1, 1);
    const int wordWidth = probe.printer().textWidth(u"Donaudampfschiff"_s);
    const int abWidth = probe.printer().textWidth(u"Ab "_s);
    const int baselWidth = probe.printer().textWidth(u"Basel"_s);
    struct Case
    {
        const char *name;
        int width;             // of the area
        QString before;        // printed first, unwrapped
        QString text;
        QString expected;      // runs; "/" a new line
    } const cases[] = {
        {"long word at the left edge is broken", wordWidth / 2, QString(), u"Donaudampfschiff"_s, QString()},
        {"a word that does not fit moves", wordWidth + 10, u"Ab"_s, u" Donaudampfschiff"_s,
         u"Ab| /Donaudampfschiff"_s},
        {"the blank at the break is consumed", abWidth + 5, QString(), u"Ab Cd Ef"_s, u"Ab /Cd /Ef"_s},
        {"separators stay at the end of a full line", baselWidth, u"Basel"_s, u", von Basel"_s,
         u"Basel|, /von /Basel"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The area starts at x 1000 and is exactly c.width wide.
        TTestHost host(1000, 1000, 1000 + c.width, 200000);
        TPrintArea area = host.area();
        TAttrPrinter engine;
        engine.takeLineHeight(host.printer());
        // before is printed unwrapped so the wrapped text starts partway along a line.
        if (!c.before.isEmpty())
            engine.printChunk(c.before, area, host);
        engine.printWrapped(c.text, area, host);
        const std::vector<TTextRun> runs = host.printer().textRuns(0);
        // An empty expected means the word can't fit on any line: its pieces must join back to the
        // word, be at least two, and none may be wider than the area.
        if (c.expected.isEmpty()) {
            // Broken inside the word: several lines that together give it.
            QString joined;
            for (const TTextRun &run : runs)
                joined += run.text;
            EXPECT_EQ(joined, c.text);
            EXPECT_GE(runs.size(), 2u);
            for (const TTextRun &run : runs)
                EXPECT_LE(run.width, c.width) << run.text.toStdString();
        } else {
            EXPECT_EQ(runsText(host.printer(), 0), c.expected);
        }
        // No run that starts a line at the left edge x 1000 may begin with a blank, ";", "." or
        // ",": separators stay at the end of the line they close.
        for (const TTextRun &run : runs) {
            if (run.x == 1000 && !run.text.isEmpty()) {
                EXPECT_FALSE(u" ;.,"_s.contains(run.text.at(0))) << run.text.toStdString();
            }
        }
    }
}

// When not even one character fits, each character gets its own line, a following blank stays with
// it ("c "), and a combining accent stays with its base letter.
TEST_F(AttrPrinterTest, WrapEndsInAreasNarrowerThanOneCharacter)
{
    // Guarded by the test's timeout: before the fix these never returned.
    struct Case
    {
        const char *name;
        int width;
        int points;
        QString text;
        QStringList expected;
    } const cases[] = {
        {"one unit wide", 1, 9, u"Abc def"_s, {u"A"_s, u"b"_s, u"c "_s, u"d"_s, u"e"_s, u"f"_s}},
        {"huge font", 2000, 200, u"Wo"_s, {u"W"_s, u"o"_s}},
        {"accent stays with its letter", 1, 9, u"e\u0301x"_s, {u"e\u0301"_s, u"x"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The area is 20000000 units high, so all the one-character lines stay on page 0, the only
        // page read.
        TTestHost host(1000, 1000, 1000 + c.width, 20000000);
        host.printer().setFont(printFont(u"Arial"_s, c.points));
        TPrintArea area = host.area();
        TAttrPrinter engine;
        engine.takeLineHeight(host.printer());
        engine.printWrapped(c.text, area, host);
        QStringList texts;
        for (const TTextRun &run : host.printer().textRuns(0))
            texts << run.text;
        EXPECT_EQ(texts, c.expected);
    }
}

TEST_F(AttrPrinterTest, TextOutputMatchesTheGoldenFile)
{
    // Two line breaks before the paragraph, then a break wherever a line
    // wraps; Courier 10 is Liberation Mono, so the breaks are the same on
    // every machine.
    const int id = insertFullPerson();
    std::unique_ptr<TPersonDetail> person = m_db->getPersonDetail(id);
    // A 6000 units wide area makes the Courier paragraph wrap; setTextOutput records the pages as
    // plain text besides the runs.
    TTestHost host(1000, 1000, 1000 + 6000, 200000);
    host.printer().setTextOutput(true);
    host.printer().setFont(printFont(u"Courier"_s, 10));
    TPrintArea area = host.area();
    TAttrPrinter engine;
    engine.printPerson(*person, u"7"_s, host, area, 1, codes({3, 15, 5, 101, 100, 19, 102, 6, 103, 21}));
    const QByteArray golden = readBytes(QString::fromUtf8(REPORT_TEST_DATA) + u"/paragraph.txt"_s);
    const QByteArray actual = host.printer().textBytes();
    EXPECT_EQ(QString::fromUtf8(actual), QString::fromUtf8(golden));
    // The bytes start with the UTF-8 byte order mark, then the two CRLF line breaks and the label
    // "7) ".
    EXPECT_TRUE(actual.startsWith("\xEF\xBB\xBF\r\n\r\n7) Hans M"));
}

TEST_F(AttrPrinterTest, PersonWithoutDatesShowsTwoBlanksAndEmptyBrackets)
{
    const int id = insertTestPerson(u"Hans"_s, u"Müller"_s, 0);
    std::unique_ptr<TPersonDetail> person = m_db->getPersonDetail(id);
    TTestHost host(1000, 1000, 200000, 200000);
    host.printer().setTextOutput(true);
    TPrintArea area = host.area();
    TAttrPrinter engine;
    engine.printPerson(*person, QString(), host, area, 1, {});
    // The runs "Hans Müller", " " and " (-)" give two blanks before the empty date brackets in the
    // plain text.
    EXPECT_EQ(host.printer().text(), u"\r\n\r\nHans Müller  (-)"_s);
}

TEST(AttrTitles, NumbersAndTitles)
{
    // Numbers without a title, 29 and 107 inside the range and -1 outside it, all give
    // "unbekannt".
    const std::pair<int, QString> cases[] = {
        {0, u"Datenbank-Id"_s}, {28, u"Kinder"_s}, {29, u"unbekannt"_s}, {82, u"Geburtsdatum"_s},
        {98, u"Zeilenumbruch"_s}, {101, u"Beruf & Ausbildung"_s}, {106, u"Fotos mit Dateiangabe"_s},
        {107, u"unbekannt"_s}, {-1, u"unbekannt"_s},
    };
    for (const auto &[number, title] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(attributeTitle(number), title);
    }
}

} // namespace
