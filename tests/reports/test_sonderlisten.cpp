// The registers and special lists: their searches on small databases, the
// fast counting and top-ancestor passes against the Part's own algorithms,
// the address file and the album's and calendar's pages.
#include "ReportTestSupport.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestFamily.h"
#include "reports/DruckFotoalbum.h"
#include "reports/DruckKalender.h"
#include "reports/DruckRegister.h"
#include "reports/DruckSonderListen.h"
#include "store/Person.h"

#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Fixture that adds persons to the test database of ReportDbTest, reached through m_db, and reads
// list entries back as their texts.
class SonderListenTest : public ReportDbTest
{
protected:
    // Inserts one person with the given names and sex; fill may set further fields before the
    // insert. Returns the id that insert() assigned.
    int person(const QString &vorname, const QString &nachname, int sex,
               const std::function<void(TPersonDetail &)> &fill = {})
    {
        TPersonDetail p;
        p.Vorname = vorname;
        p.Nachname = nachname;
        p.Geschlecht = quint8(sex);
        if (fill)
            fill(p);
        p.insert();
        return p.Id;
    }
    // Keeps only each entry's text, in list order.
    static QStringList lines(const QList<TListEntry> &entries)
    {
        QStringList out;
        for (const TListEntry &e : entries)
            out << e.text;
        return out;
    }
};

// The place and name lists as the Part writes them: a sorted list searched
// for the exact text per occurrence, its line replaced (name order) or taken
// out and added again (frequency order), reversed at the end.
QStringList naiveCountedLines(const QStringList &values, bool byFrequency, const TEntryCollator &collator)
{
    // Entries are sorted by their current text, which contains the count, so a counted entry may
    // move when its text changes.
    QList<TListEntry> list;   // kept sorted by text
    auto insertSorted = [&](TListEntry e) { list.insert(collator.insertPosition(list, e.text), std::move(e)); };
    for (const QString &value : values) {
        // Empty or all-blank values are not counted, but " Bern" with a leading blank is kept as a
        // value of its own.
        if (value.trimmed().isEmpty())
            continue;
        qsizetype found = -1;
        // Matching is on the exact value, so "Meier" and "meier", or "Bern" and " Bern", give
        // separate lines; since each value appears only once in the list, at most one index is
        // found.
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i].value == value)
                found = i;
        if (found >= 0) {
            // The entry is taken out and inserted again under its new text, so in frequency order
            // it moves to where its new count sorts.
            TListEntry e = list.takeAt(found);
            ++e.count;
            e.text = byFrequency ? frequencyText(value, e.count) : countedText(value, e.count);
            insertSorted(std::move(e));
        } else {
            TListEntry e;
            e.text = byFrequency ? frequencyText(value, 1) : countedText(value, 1);
            e.count = 1;
            e.value = value;
            insertSorted(std::move(e));
        }
    }
    QStringList out;
    // Frequency order reads the sorted list backwards and writes every line in countedText form,
    // the same form the name order uses.
    if (byFrequency) {
        for (qsizetype i = list.size() - 1; i >= 0; --i)
            out << countedText(list[i].value, list[i].count);
    } else {
        for (const TListEntry &e : list)
            out << e.text;
    }
    return out;
}

TEST(ValueCounter, GivesTheListsOfThePartsAlgorithm)
{
    // The pool mixes near-duplicates (case, umlaut against spelled-out form, leading blank, ß
    // against ss), blank values and a "|", so both counters must treat each of them alike.
    const QStringList pool = {u"Meier"_s, u"meier"_s, u"Müller"_s, u"Muller"_s, u"Bern"_s, u" Bern"_s,
                              u"Bern 2"_s, u"Zürich"_s, u"Ägeri"_s, u"Aegeri"_s, u"   "_s, u""_s,
                              u"St. Gallen"_s, u"Sankt Gallen"_s, u"Hinwil ZH"_s, u"Weiß"_s, u"Weiss"_s, u"a|b"_s};
    const TEntryCollator collator;
    // The fixed seed makes every run draw the same 20 lists of 1 to 300 values.
    QRandomGenerator rng(2024);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QStringList values;
        const int n = 1 + int(rng.bounded(300));
        for (int i = 0; i < n; ++i)
            values << pool.at(rng.bounded(int(pool.size())));
        // Each list is compared in both orders against the linear version above.
        for (const bool byFrequency : {false, true}) {
            SCOPED_TRACE(byFrequency ? "frequency" : "name");
            TValueCounter counter;
            for (const QString &v : values)
                counter.add(v);
            QStringList fast;
            for (const TListEntry &e : counter.entries(byFrequency, collator))
                fast << e.text;
            EXPECT_EQ(fast, naiveCountedLines(values, byFrequency, collator));
        }
    }
}

TEST_F(SonderListenTest, NameAndPlaceListsCountValuesAsWritten)
{
    // Meier and Huber occur three times and Zürcher once; Y adds Brunner, and Z's blank surname is
    // not counted.
    for (const QString &name : {u"Meier"_s, u"Huber"_s, u"Meier"_s, u"Zürcher"_s, u"Huber"_s, u"Meier"_s, u"Huber"_s})
        person(u"X"_s, name, 0);
    person(u"Y"_s, u"Brunner"_s, 1, [](TPersonDetail &p) { p.Ort = u"Bern"_s; p.BuergerOrt = u" Bern"_s; p.GeburtOrt = u"Thun"_s; });
    person(u"Z"_s, u"  "_s, 1, [](TPersonDetail &p) { p.Ort = u"Bern"_s; });

    struct Case
    {
        const char *name;
        // make returns the base type; TDruckOrtsListe converts to it, so the place lists run
        // through the same search, entries and statusText.
        std::function<std::unique_ptr<TDruckNamensListe>()> make;
        QStringList lines;
        QString status;
    };
    // Equal counts in frequency order come in descending name order: Meier before Huber, Zürcher
    // before Brunner. Given names count X seven times.
    const Case cases[] = {
        {"names by frequency: equal counts in descending order",
         [] { auto l = std::make_unique<TDruckNamensListe>(); l->byFrequency = true; return l; },
         {u"Meier 3"_s, u"Huber 3"_s, u"Zürcher 1"_s, u"Brunner 1"_s}, u"4 Namen gefunden."_s},
        {"names by name",
         [] { return std::make_unique<TDruckNamensListe>(); },
         {u"Brunner 1"_s, u"Huber 3"_s, u"Meier 3"_s, u"Zürcher 1"_s}, u"4 Namen gefunden."_s},
        {"given names only",
         [] { auto l = std::make_unique<TDruckNamensListe>(); l->nachname = l->famname = false; l->vorname = true; return l; },
         {u"X 7"_s, u"Y 1"_s, u"Z 1"_s}, u"3 Namen gefunden."_s},
        {"places: a leading blank makes another place",
         [] { return std::make_unique<TDruckOrtsListe>(); },
         {u" Bern 1"_s, u"Bern 2"_s}, u"2 Ortsnamen gefunden."_s},
        {"places of the events too",
         [] { auto l = std::make_unique<TDruckOrtsListe>(); l->buergerort = l->wohnort = false; l->andereOrte = true; return l; },
         {u"Thun 1"_s}, u"1 Ortsnamen gefunden."_s},
    };
    // For places, Y and Z both live in "Bern" (2), Y's " Bern" as citizen place is a separate
    // line, and with only the other places on, Y's birth place Thun is found.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TDruckNamensListe> list = c.make();
        ASSERT_TRUE(list->search(*m_db));
        EXPECT_EQ(lines(list->entries), c.lines);
        EXPECT_EQ(list->statusText(), c.status);
    }
}

TEST_F(SonderListenTest, NameListPrintsTextAndCountInColumnGroups)
{
    for (const QString &name : {u"Meier"_s, u"Huber"_s, u"Meier"_s})
        person(u"X"_s, name, 0);
    TDruckNamensListe list;
    list.famname = false;
    ASSERT_TRUE(list.search(*m_db));
    // ints[0] is set to 2 after the search; as the checks below show, it prints two column groups
    // side by side.
    list.options.ints[0] = 2;
    TPagePrinter printer;
    ASSERT_EQ(list.runJob(printer, false), TJobEnd::Done);
    QStringList texts;
    std::vector<int> xs;
    // Only runs inside the printable rectangle are kept, which leaves out anything printed outside
    // it.
    for (const TTextRun &run : printer.textRuns(0))
        if (printer.printableRect().contains(run.x, run.y)) {
            texts << run.text;
            xs.push_back(run.x);
        }
    // Huber with count 1 fills the first group and Meier with 2 the second, each as a name run
    // followed by a count run.
    ASSERT_EQ(texts, (QStringList{u"Huber"_s, u"1"_s, u"Meier"_s, u"2"_s}));
    // Two groups side by side: the second starts right of the page's middle.
    EXPECT_EQ(xs[0], printer.printableRect().left());
    EXPECT_GT(xs[2], printer.printableRect().center().x());
    // The counts are right-aligned: they end where their group ends.
    EXPECT_LT(xs[1], xs[2]);
}

// The top-ancestor test as the Part writes it: children read anew per
// generation, recursively.
bool naiveHasGenerations(TAhnenDB &db, int id, int n)
{
    // Reads the person and its children from the database on every call. The depth is bounded by
    // n, so the parent cycle in the test below still ends.
    const std::unique_ptr<TPerson> p = db.getPerson(id);
    const std::unique_ptr<TChildren> children = db.getChildren(*p);
    // Any n of 1 or below asks only whether there is a child at all.
    if (n <= 1)
        return children->count() > 0;
    for (int i = 0; i < children->count(); ++i)
        if (naiveHasGenerations(db, children->at(i)->Id, n - 1))
            return true;
    return false;
}

TEST_F(SonderListenTest, TopAncestorsNeedTheirGenerationsOfDescendants)
{
    const int hans = person(u"Hans"_s, u"Keller"_s, 0);                 // one child, no grandchild
    person(u"Kind"_s, u"Keller"_s, 0, [&](TPersonDetail &p) { p.Vater = hans; });
    const int anna = person(u"Anna"_s, u"Brunner"_s, 1);                // grandchildren
    const int tochter = person(u"Tochter"_s, u"Brunner"_s, 1, [&](TPersonDetail &p) { p.Mutter = anna; });
    person(u"Enkel"_s, u"Brunner"_s, 0, [&](TPersonDetail &p) { p.Mutter = tochter; });
    const int jakob = person(u"Jakob"_s, u"Meier"_s, 0);                // a child as "mother": not his
    person(u"Falsch"_s, u"Meier"_s, 0, [&](TPersonDetail &p) { p.Mutter = jakob; });

    // Found ids are in list order. Hans qualifies for one generation but not two; Anna for two
    // through Tochter and Enkel; Tochter is never found because she has a mother; Jakob never,
    // since a man entered as Mutter does not count as a parent.
    struct Case
    {
        const char *name;
        int generations;
        bool menOnly;
        QList<int> found;
    } const cases[] = {
        {"one generation, men only", 1, true, {hans}},
        {"two generations, men only", 2, true, {}},
        {"one generation, women too (a daughter has a mother)", 1, false, {anna, hans}},
        {"two generations, women too", 2, false, {anna}},
        {"zero counts as one", 0, true, {hans}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDruckSpitzenahnen list;
        // ints[0] holds the number of generations and bools[0] the men-only switch.
        list.options.ints[0] = c.generations;
        list.options.bools[0] = c.menOnly;
        ASSERT_TRUE(list.search(*m_db));
        QList<int> ids;
        for (const TListEntry &e : list.entries)
            ids << e.personId;
        EXPECT_EQ(ids, c.found);
        // The status text counts exactly the persons found.
        EXPECT_EQ(list.statusText(), u"%1 Spitzenahnen gefunden."_s.arg(c.found.size()));
    }
}

TEST_F(SonderListenTest, DescendantLevelsAgreeWithTheRecursiveTest)
{
    QRandomGenerator rng(77);
    QList<int> ids;
    // 120 persons of random sex 0 to 2; each takes a father with chance 3/4 and a mother with
    // chance 2/3, drawn only from earlier persons, so this part holds no cycle.
    for (int i = 0; i < 120; ++i) {
        const int sex = int(rng.bounded(3));
        int vater = 0, mutter = 0;
        if (!ids.isEmpty() && rng.bounded(4) != 0)
            vater = ids.at(rng.bounded(int(ids.size())));
        if (!ids.isEmpty() && rng.bounded(3) != 0)
            mutter = ids.at(rng.bounded(int(ids.size())));
        ids << person(u"P%1"_s.arg(i), u"X"_s, sex, [&](TPersonDetail &p) { p.Vater = vater; p.Mutter = mutter; });
    }
    // A parent cycle, as damaged data may hold: each is the other's father.
    const int a = person(u"Zyklus"_s, u"A"_s, 0);
    const int b = person(u"Zyklus"_s, u"B"_s, 0, [&](TPersonDetail &p) { p.Vater = a; });
    {
        // The cycle is closed by updating A afterwards, since B did not exist yet when A was
        // inserted.
        std::unique_ptr<TPersonDetail> pa = m_db->getPersonDetail(a);
        pa->Vater = b;
        pa->update();
    }
    ids << a << b;
    // Each person's id, sex and both parents are fed in once; compute(n) then runs again for each
    // n on the same data.
    TDescendantLevels levels;
    for (const int id : ids) {
        const std::unique_ptr<TPerson> p = m_db->getPerson(id);
        levels.addPerson(p->Id, p->Geschlecht, p->Vater, p->Mutter);
    }
    for (const int n : {1, 2, 3, 5, 40}) {
        SCOPED_TRACE(n);
        levels.compute(n);
        for (int i = 0; i < levels.count(); ++i)
            ASSERT_EQ(levels.has(i), naiveHasGenerations(*m_db, levels.id(i), n)) << "person " << levels.id(i);
    }
}

TEST_F(SonderListenTest, RegistersTakeSourcesAndLabelDates)
{
    // Hans has a birth source with birth and baptism dates; Zora only a baptism source and no
    // date; Anna a baptism source and a baptism date with a year only.
    const int bern = person(u"Hans"_s, u"Keller"_s, 0, [](TPersonDetail &p) {
        p.GeburtQuelle = u"KB Bern, S. 12"_s;
        p.Geburt = u"1850.03.05"_s;
        p.Taufe = u"1850.03.09"_s;
    });
    const int undated = person(u"Zora"_s, u"Aebi"_s, 1, [](TPersonDetail &p) { p.TaufeQuelle = u"KB Bernau"_s; });
    const int bernau = person(u"Anna"_s, u"Meier"_s, 1, [](TPersonDetail &p) {
        p.TaufeQuelle = u"Taufbuch KB Bern"_s;
        p.Taufe = u"1790.00.00"_s;
    });

    // bools picks the sources searched, index 0 the birth source and 1 the baptism source; the
    // modes 0, 1 and 2 are whole word, word start and word part.
    struct Case
    {
        const char *name;
        QString text;
        int mode;
        std::array<bool, 4> bools;
        QList<int> found;   // in list order
    } const cases[] = {
        {"word start on the birth source", u"kb bern"_s, 1, {true, false, false, false}, {bern}},
        {"word start on both sources", u"KB BERN"_s, 1, {true, true, false, false}, {undated, bern}},
        {"whole word", u"KB BERN"_s, 0, {true, true, false, false}, {}},
        {"word part", u"KB BERN"_s, 2, {true, true, false, false}, {undated, bernau, bern}},
        {"empty text takes everybody, undated first", QString(), 1, {true, true, false, false}, {undated, bernau, bern}},
    };
    // "KB BERN" in mode 1 matches, ignoring case, "KB Bern, S. 12" and "KB Bernau", which begin
    // with it, but not "Taufbuch KB Bern"; mode 2 matches all three and mode 0 none. Undated
    // persons come first, then by date: Anna (1790) before Hans (1850).
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDruckGeburtRegister reg;
        reg.searchText = c.text;
        reg.compareMode = c.mode;
        reg.options.bools = c.bools;
        ASSERT_TRUE(reg.search(*m_db));
        QList<int> ids;
        for (const TListEntry &e : reg.entries)
            ids << e.personId;
        EXPECT_EQ(ids, c.found);
    }

    // The baptism date labels the entry when births are off.
    const std::unique_ptr<TPerson> hans = m_db->getPerson(bern);
    struct DateCase
    {
        const char *name;
        std::array<bool, 4> bools;
        QString date;
    } const dates[] = {
        {"birth first", {true, true, false, false}, u"1850.03.05"_s},
        {"baptism when births are off", {false, true, false, false}, u"1850.03.09"_s},
        {"nothing enabled", {false, false, true, true}, QString()},
    };
    for (const DateCase &c : dates) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registerDate(*hans, false, c.bools), c.date);
    }
    // The stored "1850.03.09" becomes "1850-03-09: " ahead of the text; an empty date leaves ":
    // X", which sorts before every dated line.
    EXPECT_EQ(registerLine(u"1850.03.09"_s, u"X"_s), u"1850-03-09: X"_s);
    EXPECT_EQ(registerLine(QString(), u"X"_s), u": X"_s);

    // Printed: the block is labelled with the baptism date.
    TDruckGeburtRegister reg;
    // With births off, the printed block carries the baptism date, shown as 09.03.1850.
    reg.options.bools = {false, true, false, false};
    ASSERT_TRUE(reg.addPerson(*m_db, bern));
    TPagePrinter printer;
    ASSERT_EQ(reg.runJob(printer, true), TJobEnd::Done);
    EXPECT_TRUE(printer.text().contains(u"09.03.1850: Hans Keller"_s)) << printer.text().toStdString();
}

TEST_F(SonderListenTest, MarriageRegisterListsCouplesByDate)
{
    const int m1 = person(u"Hans"_s, u"Keller"_s, 0);
    const int f1 = person(u"Anna"_s, u"Brunner"_s, 1);
    const int m2 = person(u"Jakob"_s, u"Meier"_s, 0);
    const int f2 = person(u"Verena"_s, u"Huber"_s, 1);
    // Only the first couple gets a marriage date.
    insertTestMarriage(m1, f1, u"1880.05.12"_s);
    insertTestMarriage(m2, f2);
    TDruckEheRegister reg;
    ASSERT_TRUE(reg.search(*m_db));
    ASSERT_EQ(reg.entries.size(), 2);
    // The undated marriage comes first with an empty date label, then 1880-05-12.
    EXPECT_TRUE(reg.entries[0].text.startsWith(u": Jakob Meier"_s)) << reg.entries[0].text.toStdString();
    EXPECT_TRUE(reg.entries[1].text.startsWith(u"1880-05-12: Hans Keller"_s)) << reg.entries[1].text.toStdString();
    EXPECT_EQ(reg.statusText(), u"2 Ehen gefunden."_s);
    // addPerson is refused by the marriage register, even for a married person.
    EXPECT_FALSE(reg.addPerson(*m_db, m1));
    TPagePrinter printer;
    ASSERT_EQ(reg.runJob(printer, true), TJobEnd::Done);
    EXPECT_TRUE(printer.text().contains(u"Ehemann: Hans Keller"_s));
}

TEST(AddressCsv, FieldsAreQuotedAndNeutralised)
{
    struct Case
    {
        const char *name;
        QString value;
        QString field;
    } const cases[] = {
        {"plain", u"Bahnhofstr. 3"_s, u"Bahnhofstr. 3"_s},
        {"comma", u"Bahnhofstr. 3, Hinterhaus"_s, u"\"Bahnhofstr. 3, Hinterhaus\""_s},
        {"separator", u"Bahnhofstr. 3; Hinterhaus"_s, u"\"Bahnhofstr. 3; Hinterhaus\""_s},
        {"quote", u"Haus \"Sonne\""_s, u"\"Haus \"\"Sonne\"\"\""_s},
        {"line break", u"a\r\nb"_s, u"\"a\r\nb\""_s},
        {"formula", u"=SUM(1)"_s, u"'=SUM(1)"_s},
        {"formula with separator", u"=SUM(1;2)"_s, u"\"'=SUM(1;2)\""_s},
        {"at sign", u"@A1"_s, u"'@A1"_s},
        {"phone number", u"+41 44 123 45 67"_s, u"+41 44 123 45 67"_s},
        {"negative number", u"-12"_s, u"-12"_s},
        {"plus formula", u"+A1*2"_s, u"'+A1*2"_s},
        {"minus formula", u"-2+cmd|' /C calc'!A0"_s, u"'-2+cmd|' /C calc'!A0"_s},
        {"empty", QString(), QString()},
    };
    // Values containing ',', ';', '"' or a line break are quoted, with inner quotes doubled.
    // Values beginning with '=' or '@', or with '+' or '-' followed by formula text, get a leading
    // apostrophe, while "+41 44 ..." and "-12" stay as they are; the apostrophe comes before
    // quoting ("=SUM(1;2)").
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(csvField(c.value), c.field);
    }
    // Fields are joined with ';', so an empty field leaves two separators side by side.
    EXPECT_EQ(csvLine({u"Herr"_s, u"Hans"_s, QString(), u"a;b"_s}), u"Herr;Hans;;\"a;b\""_s);
}

TEST_F(SonderListenTest, AddressListFindsCorrespondentsAndWritesCsv)
{
    // Returns a fill function that marks a person as a correspondent with a Zürich address and the
    // given street and phone.
    const auto address = [](const QString &street, const QString &phone) {
        return [=](TPersonDetail &p) {
            p.Korrespondenz = true;
            p.Strasse = street;
            p.PLZ = u"8000"_s;
            p.AdressOrt = u"Zürich"_s;
            p.Land = u"CH"_s;
            p.Telefon = phone;
        };
    };
    person(u"Xaver"_s, u"Keller"_s, 0, address(u"Bahnhofstr. 3, Hinterhaus"_s, u"+41 44 123 45 67"_s));
    person(u"Anna"_s, u"Brunner"_s, 1, address(u"=SUM(1)"_s, QString()));
    // Nobody is not marked for correspondence and is not found.
    person(u"Nobody"_s, u"Else"_s, 0);
    TDruckAddressListe list;
    list.options.bools = {true, true, true, true};
    ASSERT_TRUE(list.search(*m_db));
    EXPECT_EQ(list.statusText(), u"2 Personen gefunden."_s);
    ASSERT_EQ(list.entries.size(), 2);
    // Anna comes first, sorted by first name.
    EXPECT_TRUE(list.entries[0].text.startsWith(u"Anna Brunner"_s));   // by first name

    const QString path = m_dir.filePath(u"Adressen.csv"_s);
    ASSERT_TRUE(list.writeCsvFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file begins with the three bytes of the UTF-8 byte order mark.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // After the mark, each line holds salutation, given name, surname, street, postal code, place,
    // country and phone, separated by ';' and ending in CRLF; Anna's formula street gets its
    // apostrophe, Xaver's comma street is quoted, and Anna's missing phone leaves an empty last
    // field.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)),
              u"Frau;Anna;Brunner;'=SUM(1);8000;Zürich;CH;\r\n"
              u"Herr;Xaver;Keller;\"Bahnhofstr. 3, Hinterhaus\";8000;Zürich;CH;+41 44 123 45 67\r\n"_s);

    // Printed: one cell per address, salutation first.
    TPagePrinter printer;
    ASSERT_EQ(list.runJob(printer, true), TJobEnd::Done);
    const QStringList text = printer.text().split(u"\r\n"_s);
    ASSERT_GE(text.size(), 7);
    EXPECT_EQ(text[0].trimmed(), u"Frau"_s);
    EXPECT_EQ(text[1].trimmed(), u"Anna Brunner"_s);
    EXPECT_EQ(text[3].trimmed(), u"8000 Zürich"_s);
}

TEST(Calendar, TakesFullDatesOfTheAnniversaries)
{
    struct Case
    {
        const char *name;
        QString date;
        int year, from, to, every;
        bool taken;
    } const cases[] = {
        {"fiftieth year", u"1974.06.15"_s, 2024, 0, 9999, 2, true},
        {"not a fiftieth year", u"1975.06.15"_s, 2024, 0, 9999, 2, false},
        {"fifth year", u"1999.01.01"_s, 2024, 0, 9999, 1, true},
        {"every year", u"1999.01.01"_s, 2024, 0, 9999, 0, true},
        {"no day", u"1974.06.00"_s, 2024, 0, 9999, 0, false},
        {"no year", u"0000.06.15"_s, 2024, 0, 9999, 0, false},
        {"before the range", u"1800.06.15"_s, 2024, 1850, 9999, 0, false},
        {"after the range", u"1900.06.15"_s, 2024, 0, 1899, 0, false},
        {"after the calendar year: no negative age", u"2030.06.15"_s, 2024, 0, 9999, 0, false},
        {"in the calendar year", u"2024.06.15"_s, 2024, 0, 9999, 2, true},
    };
    // every decides which ages are taken: with 2, age 50 (1974 to 2024) and age 0 count but 49
    // does not; with 1, age 25 (1999 to 2024); with 0, every age. Dates without day or year are
    // skipped, as are dates outside from..to and dates after the calendar year.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(onCalendar(c.date, c.year, c.from, c.to, c.every), c.taken);
    }
}

TEST_F(SonderListenTest, CalendarPrintsAgesInTheDayCells)
{
    const int hans = person(u"Hans"_s, u"Keller"_s, 0, [](TPersonDetail &p) { p.Geburt = u"1974.06.15"_s; });
    person(u"Anna"_s, u"Keller"_s, 1, [](TPersonDetail &p) { p.Geburt = u"1975.06.15"_s; });
    person(u"Ohne"_s, u"Tag"_s, 1, [](TPersonDetail &p) { p.Geburt = u"1974.06.00"_s; });
    person(u"Täufling"_s, u"Meier"_s, 0, [](TPersonDetail &p) { p.Taufe = u"1924.02.01"_s; });
    // With these options only age 100 (baptism 1924) and age 50 (Hans, born 1974) make it; Anna at
    // 49 and the birth without a day do not.
    TDruckKalender calendar;
    calendar.year = 2024;
    calendar.options.ints[2] = 0;
    calendar.options.ints[3] = 2;
    ASSERT_TRUE(calendar.search(*m_db));
    QStringList found = lines(calendar.entries);
    ASSERT_EQ(found.size(), 2);
    // Entries are labelled month.day and sorted by it, so 02.01 comes before 06.15.
    EXPECT_TRUE(found[0].startsWith(u"02.01: Täufling Meier"_s));
    EXPECT_TRUE(found[1].startsWith(u"06.15: Hans Keller"_s));
    EXPECT_EQ(calendar.entries[1].personId, hans);

    TPagePrinter printer;
    ASSERT_EQ(calendar.runJob(printer, false), TJobEnd::Done);
    // There are twelve pages, one per month; page indices start at 0, so page 1 is February and
    // page 5 is June.
    ASSERT_EQ(printer.pageCount(), 12);
    struct Cell
    {
        int page;
        QString day, weekday, line;
    } const cells[] = {
        {1, u" 1"_s, u" Donnerstag"_s, u"100J. Täufling Meier"_s},
        {5, u" 15"_s, u" Samstag"_s, u"50J. Hans Keller"_s},
    };
    // 1 February 2024 is a Thursday and 15 June 2024 a Saturday; each cell shows the bold day
    // number with the weekday on the same baseline, and below them the age in years and the name.
    for (const Cell &c : cells) {
        SCOPED_TRACE(c.line.toStdString());
        const std::vector<TTextRun> runs = printer.textRuns(c.page);
        auto find = [&](const QString &text) {
            return std::find_if(runs.begin(), runs.end(), [&](const TTextRun &r) { return r.text == text; });
        };
        const auto day = find(c.day);
        const auto line = find(c.line);
        ASSERT_NE(day, runs.end());
        ASSERT_NE(line, runs.end());
        EXPECT_TRUE(day->bold);
        const auto weekday = std::find_if(day, runs.end(), [&](const TTextRun &r) { return r.text == c.weekday; });
        ASSERT_NE(weekday, runs.end());
        EXPECT_EQ(weekday->y, day->y);
        EXPECT_GT(line->y, day->y);
        // Less than 2 mm to the right of the day number counts as lying in the same cell.
        EXPECT_LT(line->x - day->x, printer.mmToX(2));   // in the same cell
    }
    // No footer: nothing below the printable area.
    for (const TTextRun &run : printer.textRuns(0))
        EXPECT_LT(run.y, printer.printableRect().bottom());
}

TEST_F(SonderListenTest, CalendarClipsAFullDayToItsCell)
{
    // Sixty persons share 1 March, more lines than one day cell can hold; in 2024 each of them
    // turns 34.
    for (int i = 0; i < 60; ++i)
        person(u"Kind%1"_s.arg(i), u"Keller"_s, 0, [](TPersonDetail &p) { p.Geburt = u"1990.03.01"_s; });
    TDruckKalender calendar;
    calendar.year = 2024;
    calendar.options.ints[2] = 0;
    calendar.options.ints[3] = 0;
    ASSERT_TRUE(calendar.search(*m_db));
    TPagePrinter printer;
    ASSERT_EQ(calendar.runJob(printer, false), TJobEnd::Done);
    QRect clip;
    int textsInCell = 0;
    // Page 2 is March; the last clip before each text is the rectangle that text is drawn in.
    for (const TPageOp &op : printer.page(2)) {
        if (op.kind == TPageOp::Clip)
            clip = op.rect();
        if (op.kind == TPageOp::Text && op.text.startsWith(u"34J. "_s)) {
            ++textsInCell;
            // A cell is lower than a fifth of the printable height, and every "34J." line starts
            // inside it.
            EXPECT_LT(clip.height(), printer.printableRect().height() / 5);
            EXPECT_TRUE(clip.contains(op.x1, op.y1));
        }
    }
    EXPECT_GT(textsInCell, 0);
    // Some but not all of the 60 lines are drawn.
    EXPECT_LT(textsInCell, 60);   // lines past the cell's bottom are not drawn
}

TEST_F(SonderListenTest, AlbumGoesOnPastAMissingPicture)
{
    const QString dir = m_dir.filePath(u"bilder"_s);
    QDir().mkpath(dir);
    // A 400 by 200 picture, so a 2:1 proportion can be checked.
    QImage red(400, 200, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir + u"/rot.jpg"_s));
    const int owner = person(u"Hans"_s, u"Keller"_s, 0);
    // Three media for Hans: a missing JPEG, the red picture and a PDF; only the two pictures are
    // found.
    for (const QString &file : {QString(dir + u"/fehlt.jpg"_s), QString(dir + u"/rot.jpg"_s), QString(dir + u"/brief.pdf"_s)}) {
        TMedia media;
        media.Id = owner;
        media.File = file;
        media.Title = QFileInfo(file).baseName();
        media.insertMedia();
    }
    struct Case
    {
        const char *name;
        int columns;
        int rows;
        int pages;
    } const cases[] = {
        {"zero columns count as one", 0, 1, 2},
        {"two columns", 2, 0, 1},
    };
    // With 0 columns and 1 row each picture gets its own page (2 pages); 2 columns and 0 rows fit
    // both onto one page. The missing picture keeps its entry and its place.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Created per case, so its status list starts empty.
        TScriptedUserInterface ui;
        TDruckFotoalbum album;
        album.options.bools = {true, true, true, true};
        ASSERT_TRUE(album.search(*m_db));
        EXPECT_EQ(album.statusText(), u"2 Fotos gefunden."_s);
        ASSERT_EQ(album.entries.size(), 2);
        EXPECT_TRUE(album.entries[0].text.contains(u"fehlt.jpg"_s));   // by file name
        album.options.ints[0] = c.columns;
        album.options.ints[1] = c.rows;
        TPagePrinter printer;
        ASSERT_EQ(album.runJob(printer, false), TJobEnd::Done);
        EXPECT_EQ(printer.pageCount(), c.pages);
        // The missing file is reported once in the status, and the job still ends Done.
        EXPECT_EQ(ui.status, QStringList{u"Bild \""_s + dir + u"/fehlt.jpg\" kann nicht geladen werden."_s});
        int images = 0;
        for (int page = 0; page < printer.pageCount(); ++page)
            for (const TPageOp &op : printer.page(page))
                if (op.kind == TPageOp::Image) {
                    ++images;
                    // Proportions kept, and no more than 300 dpi.
                    EXPECT_NEAR(double(op.x2 - op.x1) / (op.y2 - op.y1), 2.0, 0.02);
                    EXPECT_LE(op.image.width(), (op.x2 - op.x1) * 300 / kUnitsPerInch + 1);
                }
        // Only the picture that could be loaded is drawn.
        EXPECT_EQ(images, 1);
    }
}

TEST(EntryCollator, PutsUndatedLinesFirstAndSortsGerman)
{
    QList<TListEntry> entries;
    // Undated lines begin with ": " and sort before all dated ones, among themselves in German
    // order (Äbi before Zora); dated lines follow in order of their year-month-day dates.
    for (const QString &text : {u"1850-03-05: B"_s, u": Zora"_s, u"0999-01-01: A"_s, u": Äbi"_s})
    {
        TListEntry e;
        e.text = text;
        entries.append(e);
    }
    TEntryCollator().sort(entries);
    QStringList out;
    for (const TListEntry &e : entries)
        out << e.text;
    EXPECT_EQ(out, (QStringList{u": Äbi"_s, u": Zora"_s, u"0999-01-01: A"_s, u"1850-03-05: B"_s}));
}

} // namespace
