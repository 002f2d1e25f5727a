/*
 * Checks the search and printing of the place family book against a test database. It covers which
 * persons each search setting selects, the result limit and its status text, a cancelled search,
 * the title built from the search texts, the order that puts parents before children, parent
 * cycles, and the bold book-number references in printed blocks. The fixture's insert helper lets
 * each case adjust a TPersonDetail before it is stored. found() turns a search result into a list
 * of entry Ids, and status and log lines are read from a TScriptedUserInterface created in the
 * test.
 */
#include "ReportTestSupport.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestFamily.h"
#include "reports/DruckOrtsfamilienbuch.h"
#include "store/Person.h"

using namespace Qt::StringLiterals;

namespace {

class FamilyBookTest : public ReportDbTest
{
protected:
    // The optional callback runs after the common fields are set and before insert(), so it can
    // override them or add dates, places and parents. The Id filled in by insert() is returned.
    int insert(const QString &vorname, const QString &nachname, int sex, const std::function<void(TPersonDetail &)> &change = {})
    {
        TPersonDetail p;
        p.Vorname = vorname;
        p.Nachname = nachname;
        p.Geschlecht = quint8(sex);
        if (change)
            change(p);
        p.insert();
        return p.Id;
    }
    // A search that returns no result records a failure through EXPECT_TRUE and yields an empty
    // list, so the calling case still runs and shows its mismatch.
    QList<int> found(const TOFBSearch &search)
    {
        const std::optional<std::vector<TOFBEntry>> entries = searchFamilyBook(*m_db, search);
        EXPECT_TRUE(entries);
        QList<int> ids;
        for (const TOFBEntry &entry : entries.value_or(std::vector<TOFBEntry>{}))
            ids << entry.Id;
        return ids;
    }
    // Takes the list by value and sorts the copy, for comparisons in which the search order does
    // not matter.
    static QList<int> sorted(QList<int> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(FamilyBookTest, SexNamesPlacesAndDatesSelectTheEntries)
{
    // Hans, Kaspar and Kind all start with "Kel". Only Anna is female and only Kind has sex 2,
    // which the default search leaves out just like women. Hans is dated by Geburt, Anna only by
    // Taufe, Kind by a year with zero month and day, and Kaspar not at all.
    const int hans = insert(u"Hans"_s, u"Keller"_s, 0, [](TPersonDetail &p) {
        p.Geburt = u"1850.03.05"_s;
        p.Ort = u"Bäretswil"_s;
        p.BuergerOrt = u"Hinwil"_s;
    });
    const int anna = insert(u"Anna"_s, u"Brunner"_s, 1, [](TPersonDetail &p) {
        p.Famname = u"Keller"_s;
        p.Taufe = u"1860.01.01"_s;
        p.Ort = u"Bäretswil"_s;
    });
    const int kaspar = insert(u"Kaspar"_s, u"Kellermann"_s, 0, [](TPersonDetail &p) { p.Ort = u"Wald"_s; });
    const int unknown = insert(u"Kind"_s, u"Keller"_s, 2, [](TPersonDetail &p) { p.Geburt = u"1870.00.00"_s; });
    // Name matching ignores case and by default reads "kel" from the start, so Kellermann matches.
    // vergleichName 0 wants the whole surname and drops him, while 2 finds "ERMA" inside it.
    // Anna's Famname counts only with marriedName. The lower limit 1855 keeps Anna by her Taufe
    // and Kind by 1870.00.00 but drops undated Kaspar, whom the upper limit keeps. Both limits are
    // inclusive.
    struct Case
    {
        const char *name;
        std::function<void(TOFBSearch &)> set;
        QList<int> ids;
    } const cases[] = {
        {"empty texts: every man", [](TOFBSearch &) {}, {hans, kaspar}},
        {"women too: everybody", [](TOFBSearch &s) { s.womenToo = true; }, {hans, anna, kaspar, unknown}},
        {"name from its beginning", [](TOFBSearch &s) { s.name = u"kel"_s; }, {hans, kaspar}},
        {"name as a whole word", [](TOFBSearch &s) { s.name = u"Keller"_s; s.vergleichName = 0; }, {hans}},
        {"name as a part", [](TOFBSearch &s) { s.name = u"ERMA"_s; s.vergleichName = 2; }, {kaspar}},
        {"married name ignored",
         [](TOFBSearch &s) { s.womenToo = true; s.name = u"Keller"_s; s.vergleichName = 0; }, {hans, unknown}},
        {"married name counts",
         [](TOFBSearch &s) { s.womenToo = true; s.marriedName = true; s.name = u"Keller"_s; s.vergleichName = 0; },
         {hans, anna, unknown}},
        {"place", [](TOFBSearch &s) { s.womenToo = true; s.ort = u"bäre"_s; }, {hans, anna}},
        {"Bürgerort", [](TOFBSearch &s) { s.buergerort = u"Hinwil"_s; }, {hans}},
        // The book date is Geburt, else Taufe; undated persons only while
        // there is no lower limit.
        {"lower limit", [](TOFBSearch &s) { s.womenToo = true; s.geburtStart = u"1855.00.00"_s; }, {anna, unknown}},
        {"upper limit", [](TOFBSearch &s) { s.womenToo = true; s.geburtEnd = u"1855.00.00"_s; }, {hans, kaspar}},
        {"limits included",
         [](TOFBSearch &s) { s.womenToo = true; s.geburtStart = u"1850.03.05"_s; s.geburtEnd = u"1860.01.01"_s; },
         {hans, anna}},
    };
    // Each case starts from a default TOFBSearch, so no setting carries over from an earlier case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TOFBSearch search;
        c.set(search);
        EXPECT_EQ(sorted(found(search)), sorted(c.ids));
    }
}

TEST_F(FamilyBookTest, TheLimitStopsTheSearchAndSaysSo)
{
    for (int i = 0; i < 3; ++i)
        insert(u"Hans"_s, u"Keller"_s, 0);
    // A limit equal to the number of matches still counts as a complete result. Only when more
    // matches exist than the limit is the list cut and the second message shown.
    struct Case
    {
        const char *name;
        int limit;
        qsizetype found;
        QString status;
    } const cases[] = {
        {"below the limit", 4, 3, u"3 Personen gefunden."_s},
        {"at the limit", 3, 3, u"3 Personen gefunden."_s},
        {"beyond the limit", 2, 2, u"2 Personen angezeigt. Weitere Personen erfüllen das Suchkriterium."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh interface per case, so ui.status holds only the messages of this search.
        TScriptedUserInterface ui;
        const std::optional<std::vector<TOFBEntry>> entries = searchFamilyBook(*m_db, TOFBSearch(), c.limit);
        ASSERT_TRUE(entries);
        EXPECT_EQ(qsizetype(entries->size()), c.found);
        EXPECT_EQ(ui.status.last(), c.status);
    }
}

TEST_F(FamilyBookTest, AStoppedSearchGivesNoBook)
{
    for (int i = 0; i < 5; ++i)
        insert(u"Hans"_s, u"Keller"_s, 0);
    TScriptedUserInterface ui;
    // The search is cancelled after two steps among five persons. It must return no result at all
    // rather than a partial list, and the final count message must not appear.
    ui.cancelAfterSteps = 2;
    EXPECT_FALSE(searchFamilyBook(*m_db, TOFBSearch()));
    EXPECT_FALSE(ui.status.contains(u"5 Personen gefunden."_s));
}

TEST_F(FamilyBookTest, TitleNamesTheSearchTexts)
{
    // Surrounding blanks are trimmed and a blank text is left out. When both texts are present
    // they are joined by "; " inside one parenthesis.
    struct Case
    {
        QString name, ort, title;
    } const cases[] = {
        {u""_s, u"  "_s, u"Ortsfamilienbuch"_s},
        {u""_s, u"Bäretswil"_s, u"Ortsfamilienbuch (Ort: Bäretswil)"_s},
        {u" Keller "_s, u""_s, u"Ortsfamilienbuch (Name: Keller)"_s},
        {u"Keller"_s, u"Bäretswil"_s, u"Ortsfamilienbuch (Name: Keller; Ort: Bäretswil)"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(ofbTitle(c.name, c.ort), c.title);
    }
}

TEST_F(FamilyBookTest, DateOrderPutsParentsBeforeTheirChildren)
{
    TScriptedUserInterface ui;
    const int father = insert(u"Vater"_s, u"Keller"_s, 0, [](TPersonDetail &p) { p.Geburt = u"1820.00.00"_s; });
    const int mother = insert(u"Mutter"_s, u"Huber"_s, 1, [](TPersonDetail &p) { p.Geburt = u"1825.00.00"_s; });
    // Born (by the records) before the father, and one child undated.
    const int early = insert(u"Früh"_s, u"Keller"_s, 0, [&](TPersonDetail &p) {
        p.Geburt = u"1810.00.00"_s;
        p.Vater = father;
        p.Mutter = mother;
    });
    const int undated = insert(u"Ohne"_s, u"Keller"_s, 0, [&](TPersonDetail &p) { p.Vater = father; });
    const int other = insert(u"Andere"_s, u"Meier"_s, 0, [](TPersonDetail &p) { p.Geburt = u"1822.00.00"_s; });
    const int lone = insert(u"Allein"_s, u"Meier"_s, 0);

    // Name order sorts by surname, then given name: Huber, then the Kellers Früh, Ohne and Vater,
    // then the Meiers Allein and Andere. No parent pass moves Ohne behind his father here.
    TOFBSearch byName;
    byName.womenToo = true;
    byName.sortByName = true;
    EXPECT_EQ(found(byName), (QList<int>{mother, early, undated, father, lone, other}));

    TOFBSearch byDate;
    byDate.womenToo = true;
    const std::optional<std::vector<TOFBEntry>> entries = searchFamilyBook(*m_db, byDate);
    ASSERT_TRUE(entries);
    QList<int> ids;
    for (const TOFBEntry &entry : *entries)
        ids << entry.Id;
    // Before the passes: lone, undated (blank dates first), early, father,
    // other, mother. Then "undated" moves behind its father, "early" behind
    // the later parent, its mother.
    EXPECT_EQ(ids, (QList<int>{lone, father, undated, other, mother, early}));
    // An entry reads: book date or ten blanks, a colon, the name with life dates, and the Id in
    // brackets. The stored dots of a date appear as dashes.
    const TOFBEntry &first = entries->front();
    EXPECT_EQ(first.text, u"          : Allein Meier (-) [%1]"_s.arg(lone));
    EXPECT_EQ(entries->at(1).text, u"1820-00-00: Vater Keller (1820-) [%1]"_s.arg(father));
    // Both sorting passes report themselves in the status before the final count.
    EXPECT_TRUE(ui.status.contains(u"Personeneinträge werden sortiert. Durchgang 1 ..."_s));
    EXPECT_TRUE(ui.status.contains(u"Personeneinträge werden sortiert. Durchgang 2 ..."_s));
    EXPECT_EQ(ui.status.last(), u"6 Personen gefunden."_s);
}

TEST_F(FamilyBookTest, ParentCyclesAreLoggedAndTheSearchEnds)
{
    TScriptedUserInterface ui;
    const int a = insert(u"A"_s, u"Zirkel"_s, 0);
    const int b = insert(u"B"_s, u"Zirkel"_s, 0, [&](TPersonDetail &p) { p.Vater = a; });
    // A has to exist before B can name it as father. Re-storing A with father B through update()
    // then closes the cycle, so every field is set again first.
    TPersonDetail first;
    first.Vater = b;   // a is b's father and b is a's father
    first.Vorname = u"A"_s;
    first.Nachname = u"Zirkel"_s;
    first.Geschlecht = 0;
    first.Id = a;
    first.update();
    const int c = insert(u"C"_s, u"Zirkel"_s, 0, [&](TPersonDetail &p) { p.Vater = a; });
    // The persons on the cycle are still found. A single log line reports the two of them, and C,
    // a child of the cycle, is not counted among them.
    const QList<int> ids = found(TOFBSearch());
    EXPECT_EQ(sorted(ids), sorted(QList<int>{a, b, c}));
    ASSERT_EQ(ui.log.size(), 1);
    EXPECT_TRUE(ui.log[0].startsWith(u"Ortsfamilienbuch: 2 Personen mit zirkulären"_s)) << ui.log[0].toStdString();
}

// The book: a father who is entry 12 gets his reference, a mother outside
// the book none; without numbering the names stand alone.
TEST_F(FamilyBookTest, ReferencesGiveTheBookNumberInBold)
{
    // Eleven fillers make the father the twelfth entry and the child the thirteenth. The mother is
    // stored but left out of the book's person list.
    QList<int> ids;
    for (int i = 1; i <= 11; ++i)
        ids << insert(u"Vor%1"_s.arg(i), u"Huber"_s, 0);
    const int father = insert(u"Johann"_s, u"Keller"_s, 0);
    const int mother = insert(u"Verena"_s, u"Meier"_s, 1);
    const int child = insert(u"Jakob"_s, u"Keller"_s, 0, [&](TPersonDetail &p) {
        p.Vater = father;
        p.Mutter = mother;
    });
    ids << father << child;

    struct Case
    {
        const char *name;
        bool numbers;
        QString childHead;
    } const cases[] = {
        {"numbered", true, u"13) Jakob Keller"_s},
        {"not numbered", false, u"Jakob Keller"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDruckOFB book;
        book.persons = ids;
        book.options.numerieren = c.numbers;
        book.options.drawBox = false;
        book.options.Attribute = {u"26"_s, u"27"_s, u"0"_s};
        book.dateText = u"24.12.2026"_s;
        TPagePrinter printer;
        ASSERT_EQ(book.runJob(printer, false), TJobEnd::Done);
        // The child is the last entry, so its block is looked for on the last page, starting at
        // its heading run.
        const QString runs = runsText(printer, printer.pageCount() - 1);
        const qsizetype head = runs.indexOf(u"*"_s + c.childHead);
        ASSERT_GE(head, 0) << runs.toStdString();
        const QString block = runs.mid(head);
        // " »12)" is one bold run right after the father's text.
        EXPECT_TRUE(block.contains(u"/Vater: Johann Keller (-) [%1]|* »12)"_s.arg(father))) << block.toStdString();
        EXPECT_TRUE(block.contains(u"/Mutter: Verena Meier (-) [%1]"_s.arg(mother))) << block.toStdString();
        // From the mother onward no reference marker may follow, since she has no book number.
        EXPECT_FALSE(block.mid(block.indexOf(u"Mutter"_s)).contains(u"»"_s)) << block.toStdString();
        // Without numbering no name line starts with a stray bracket.
        EXPECT_EQ(runs.startsWith(u"*Vor1 Huber"_s) || runs.contains(u"/*Vor"_s), !c.numbers) << runs.toStdString();
        EXPECT_FALSE(runs.contains(u"*) "_s)) << runs.toStdString();
    }
}

} // namespace
