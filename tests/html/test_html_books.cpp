// The ancestor lists and the local family book over small families made for
// each case: numbering, loops, the set of person pages, links, escaping.
#include "HtmlFixture.h"
#include "HtmlLinkCheck.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"
#include "html/HtmlAncestorList.h"
#include "html/HtmlFamilyBook.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "store/StoreSettings.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Holds the fields addPerson copies into a new record; the tests pass sex 0 for men and 1 for
// women, and a parent id of 0 where the parent is unknown, as fourGrandparents does for the
// missing mother.
struct TNewPerson
{
    QString nachname, vorname;
    quint8 sex = 0;
    int vater = 0, mutter = 0;
};

// Copies the fields of n into a fresh TPersonDetail, lets the optional callback fill further
// fields, inserts the record and returns its Id as it stands after insert().
int addPerson(const TNewPerson &n, const std::function<void(TPersonDetail &)> &more = {})
{
    TPersonDetail p;
    p.Nachname = n.nachname;
    p.Vorname = n.vorname;
    p.Geschlecht = n.sex;
    p.Vater = n.vater;
    p.Mutter = n.mutter;
    // The callback is empty by default; it runs before insert() so that whatever it sets is stored
    // with the person.
    if (more)
        more(p);
    p.insert();
    return p.Id;
}

// Stores a marriage of the two ids; without a date the wedding stays kNoDate.
void marry(int mann, int frau, const GenDate &heirat = kNoDate)
{
    TPartner m;
    m.Mann = mann;
    m.Frau = frau;
    m.Heirat = heirat;
    m.insertMarriage();
}

// Decodes the file as UTF-8, so umlauts in names and places compare equal to the expected QString
// literals.
QString readText(const QString &path)
{
    return QString::fromUtf8(readBytes(path));
}

// The ancestor numbers of a page in the order of their entries.
QStringList entryNumbers(const QString &page)
{
    // Matches only the number cell that opens an ancestor entry, so other name anchors on the page
    // are not counted and the numbers come out in page order.
    static const QRegularExpression anchor(u"<td width=\"50\" align=\"right\" valign=\"top\"><a name=\"(\\d+)\">"_s);
    QStringList numbers;
    for (auto it = anchor.globalMatch(readText(page)); it.hasNext();)
        numbers << it.next().captured(1);
    return numbers;
}

// Sorted, so the result can be compared with a sorted list regardless of the order the directory
// listing gives.
QStringList files(const QString &dir, const QString &pattern)
{
    QStringList names = QDir(dir).entryList({pattern}, QDir::Files);
    names.sort();
    return names;
}

// A fresh database per test, open as TheConfiguration; the site goes to
// "web" beside it.
class HtmlBooksTest : public ::testing::Test
{
protected:
    // Resets the store settings before creating the database so that settings changed by an
    // earlier test cannot leak in; ASSERT_FALSE ends SetUp early if no database file could be
    // created.
    void SetUp() override
    {
        setStoreSettings(TStoreSettings());
        m_kl = createTestDatabase(m_dir);
        ASSERT_FALSE(m_kl.isEmpty());
        // The access-layer hooks are installed before openConfiguration, the same order both
        // fixture programs use.
        installAccessLayerHooks();
        openConfiguration(m_kl);
    }
    void TearDown() override
    {
        // Closes the configuration first, then resets the store settings again for the next test.
        closeConfiguration();
        setStoreSettings(TStoreSettings());
    }
    QString web() const { return m_dir.filePath(u"web"_s); }
    QString page(const QString &name) const { return QDir(web()).filePath(name); }
    // Starts from the configuration's web options but fixes the output directory, the date and a
    // German locale, so that dates and other text on the pages are the same on every run.
    THtmlOptions options() const
    {
        THtmlOptions o = htmlOptionsFromConfiguration(*TheConfiguration);
        o.directory = web();
        o.today = QDate(2024, 5, 1);
        o.locale = QLocale(QLocale::German, QLocale::Germany);
        return o;
    }
    TAncestorListOptions tree(std::vector<int> probands, int generations) const
    {
        TAncestorListOptions t;
        t.probands = std::move(probands);
        t.maximumGenerations = generations;
        return t;
    }
    // Runs one ancestor list and keeps its two summaries in the fixture, so a test can check
    // counts such as entries, loops and personPages after the run.
    TResult<TJobEnd> ancestors(const THtmlOptions &o, const TAncestorListOptions &t)
    {
        THtmlAncestorList list(*TheDatabase, o, t);
        TResult<TJobEnd> end = list.run();
        m_summary = list.summary();
        m_ancestors = list.ancestorSummary();
        return end;
    }

    // The temporary directory holds the database and the "web" site; QTemporaryDir removes it when
    // the fixture is destroyed.
    QTemporaryDir m_dir;
    QString m_kl;
    THtmlRunSummary m_summary;
    TAncestorListSummary m_ancestors;
};

// Parents and four grandparents of one proband; returns the proband.
int fourGrandparents(bool withMother = true)
{
    // Braced as {surname, first name, sex[, father, mother]}; the four grandparents have no
    // parents of their own.
    const int ff = addPerson({u"Vater"_s, u"Grossvater"_s, 0});
    const int fm = addPerson({u"Mutter"_s, u"Grossmutter"_s, 1});
    const int f = addPerson({u"Vater"_s, u"Vater"_s, 0, ff, fm});
    int m = 0;
    // Without the mother, the proband's mother id stays 0, so numbers 3, 6 and 7 never appear: the
    // expected list is 1, 2, 4, 5.
    if (withMother) {
        const int mf = addPerson({u"Muttervater"_s, u"Grossvater"_s, 0});
        const int mm = addPerson({u"Muttermutter"_s, u"Grossmutter"_s, 1});
        m = addPerson({u"Mutter"_s, u"Mutter"_s, 1, mf, mm});
    }
    return addPerson({u"Proband"_s, u"Pia"_s, 1, f, m});
}

// The numbers follow the father-doubles rule the cases encode: proband 1, father 2, mother 3,
// father's parents 4 and 5, mother's parents 6 and 7; the generation limit cuts the list.
TEST_F(HtmlBooksTest, AncestorNumbersAndEntries)
{
    struct Case
    {
        const char *name;
        bool withMother;
        int generations;
        QStringList numbers;
    } const cases[] = {
        {"both lines, two generations", true, 2, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s}},
        {"one generation", true, 1, {u"1"_s, u"2"_s, u"3"_s}},
        {"mother unknown", false, 2, {u"1"_s, u"2"_s, u"4"_s, u"5"_s}},
        {"maximum 0: the proband alone", true, 0, {u"1"_s}},
        {"limit beyond the known ancestors", true, 99, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s}},
    };
    // Every case adds a new family to the same database, so each case passes its own new proband.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh family per case; the numbers restart with each proband.
        const int proband = fourGrandparents(c.withMother);
        // Removes the previous case's site, so entryNumbers and danglingLinks see only the pages
        // of this run.
        QDir(web()).removeRecursively();
        TScriptedUserInterface ui;
        THtmlOptions o = options();
        // Without person pages the list pages stand alone, and the link check covers links within
        // the lists.
        o.documents[size_t(THtmlDocument::Persons)] = false;
        ASSERT_EQ(ancestors(o, tree({proband}, c.generations)), TJobEnd::Done);
        EXPECT_EQ(entryNumbers(page(u"vorfahren1.html"_s)), c.numbers);
        EXPECT_EQ(m_ancestors.entries, c.numbers.size());
        // The scripted interface records the messages shown; the run must show exactly the one
        // completion message.
        EXPECT_EQ(ui.informations, QStringList{u"Dateien wurden erstellt."_s});
        EXPECT_EQ(danglingLinks(web()), QStringList());
    }
}

// Paul's father Xaver (2) has father Adam (4), whose father Gottfried gets 8; Paul's mother Yvonne
// (3) has mother Berta (7), whose father is the same Gottfried and gets 14.
TEST_F(HtmlBooksTest, CousinParentsGiveTheGrandfatherTwoNumbers)
{
    const int gf = addPerson({u"Ahn"_s, u"Gottfried"_s, 0});
    const int gm = addPerson({u"Ahn"_s, u"Gertrud"_s, 1});
    const int a = addPerson({u"Ahn"_s, u"Adam"_s, 0, gf, gm});
    const int b = addPerson({u"Ahn"_s, u"Berta"_s, 1, gf, gm});
    const int xm = addPerson({u"Fremd"_s, u"Xenia"_s, 1});
    const int yf = addPerson({u"Fremd"_s, u"Yves"_s, 0});
    const int x = addPerson({u"Ahn"_s, u"Xaver"_s, 0, a, xm});
    const int y = addPerson({u"Fremd"_s, u"Yvonne"_s, 1, yf, b});
    const int p = addPerson({u"Ahn"_s, u"Paul"_s, 0, x, y});
    TScriptedUserInterface ui;
    TAncestorListOptions t = tree({p}, 3);
    t.parentLink = true;
    ASSERT_EQ(ancestors(options(), t), TJobEnd::Done);
    const QStringList numbers = entryNumbers(page(u"vorfahren1.html"_s));
    EXPECT_TRUE(numbers.contains(u"8"_s) && numbers.contains(u"14"_s)) << numbers.join(u' ').toStdString();
    // removeDuplicates returns how many entries it dropped, so 0 means each number occurs once
    // among the page's entry anchors.
    EXPECT_EQ(QStringList(numbers).removeDuplicates(), 0);   // anchors unique on the page
    const QString list = readText(page(u"personenlisteNachVorname.html"_s));
    // The row of Gottfried in the list by first name must link both of his numbers, each as
    // list-number pairs "1-8" and "1-14".
    static const QRegularExpression row(u"<tr><td>(.*)</td><td>Gottfried Ahn</td>"_s);
    const QRegularExpressionMatch m = row.match(list);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1),
              u"<a href=\"vorfahren1.html#8\">1-8</a> <a href=\"vorfahren1.html#14\">1-14</a> "_s);
    EXPECT_EQ(danglingLinks(web()), QStringList());
}

// The expected numbers grow past 2^64, so the list must compute ancestor numbers wider than any
// 64-bit integer.
TEST_F(HtmlBooksTest, NumbersStayExactBeyondSixtyFourGenerations)
{
    // A father line of 80 generations and the mother of its last man.
    int top = addPerson({u"Linie"_s, u"G79"_s, 0});
    const int topMother = addPerson({u"Linie"_s, u"Mutter G79"_s, 1});
    // The line is built from the top down, so each new man is the son of the previous one; the
    // loop ends with child at G0, the proband, and Gk gets number 2^k.
    int child = top;
    // Rewrite the top man with his mother, then go down the line.
    std::unique_ptr<TPersonDetail> topRecord = TheDatabase->getPersonDetail(top);
    topRecord->Mutter = topMother;
    topRecord->update();
    for (int g = 78; g >= 0; --g)
        child = addPerson({u"Linie"_s, u"G"_s + QString::number(g), 0, child, 0});
    TScriptedUserInterface ui;
    TAncestorListOptions t = tree({child}, 99);
    t.parentLink = true;
    THtmlOptions o = options();
    o.documents[size_t(THtmlDocument::Persons)] = false;
    ASSERT_EQ(ancestors(o, t), TJobEnd::Done);
    const QStringList numbers = entryNumbers(page(u"vorfahren1.html"_s));
    // 80 men from G0 to G79 plus the mother of G79 give 81 entries.
    ASSERT_EQ(numbers.size(), 81);
    EXPECT_EQ(numbers[63], u"9223372036854775808"_s);        // 2^63
    EXPECT_EQ(numbers[64], u"18446744073709551616"_s);       // 2^64: one past every 64-bit number
    EXPECT_EQ(numbers[79], u"604462909807314587353088"_s);   // 2^79
    EXPECT_EQ(numbers[80], u"1208925819614629174706177"_s);  // 2^80 + 1, the mother of 2^79
    const QString text = readText(page(u"vorfahren1.html"_s));
    // With parentLink the entry of G79 links to his mother's anchor, using her full number both as
    // anchor and in the link text.
    EXPECT_TRUE(text.contains(u"<a href=\"#1208925819614629174706177\">&gt;Mutter 1208925819614629174706177</a>"_s));
    EXPECT_EQ(danglingLinks(web()), QStringList());
}

// Numbering from Anton: Anton 1, Bruno 2, Carl 4, Anton again 8; the repeated Anton gets an entry
// but no further ancestors.
TEST_F(HtmlBooksTest, APersonOnItsOwnLineIsNotExpandedAgain)
{
    // A -> father B -> father C -> father A, from a damaged import.
    const int a = addPerson({u"Kreis"_s, u"Anton"_s, 0});
    const int b = addPerson({u"Kreis"_s, u"Bruno"_s, 0});
    const int c = addPerson({u"Kreis"_s, u"Carl"_s, 0, a, 0});
    // Anton and Bruno must exist before they can be named as fathers, so their fathers are set by
    // updates after all three are inserted; Carl gets his father at insert.
    for (const auto &[id, father] : {std::pair{a, b}, std::pair{b, c}}) {
        std::unique_ptr<TPersonDetail> p = TheDatabase->getPersonDetail(id);
        p->Vater = father;
        p->update();
    }
    TScriptedUserInterface ui;
    ASSERT_EQ(ancestors(options(), tree({a, b}, 99)), TJobEnd::Done);
    EXPECT_EQ(entryNumbers(page(u"vorfahren1.html"_s)), (QStringList{u"1"_s, u"2"_s, u"4"_s, u"8"_s}));
    // Both probands, Anton and Bruno, run into the loop, and each run logs one line.
    EXPECT_EQ(m_ancestors.loops, 2);   // once per proband
    ASSERT_EQ(ui.log.size(), 2) << ui.log.join(u'\n').toStdString();
    EXPECT_TRUE(ui.log[0].contains(u"Anton Kreis"_s) && ui.log[0].contains(u"(Nummer 8)"_s))
        << ui.log[0].toStdString();
    // Anton, Bruno and Carl each get one person page, though they appear under both probands.
    EXPECT_EQ(m_summary.personPages, 3);
}

// Fritz and Maria are the parents of both probands, Wilma is Fritz's second wife, Urs is tied to
// Fritz only by a link and Kurt is Peter's child; person pages are expected only for Fritz, Maria,
// Wilma, Peter and Quirin.
TEST_F(HtmlBooksTest, PersonPagesExactlyForTheListedPersons)
{
    const int f = addPerson({u"Vater"_s, u"Fritz"_s, 0});
    const int m = addPerson({u"Mutter"_s, u"Maria"_s, 1});
    const int w = addPerson({u"Zweite"_s, u"Wilma"_s, 1});
    const int u = addPerson({u"Fremd"_s, u"Urs"_s, 0});
    const int p = addPerson({u"Proband"_s, u"Peter"_s, 0, f, m});
    const int q = addPerson({u"Proband"_s, u"Quirin"_s, 0, f, m});
    const int k = addPerson({u"Kind"_s, u"Kurt"_s, 0, p, 0});
    marry(f, m);
    marry(f, w);
    TLink link;
    link.Id1 = f;
    link.Id2 = u;
    link.Text = u"Pate"_s;
    link.insertLink();
    THtmlOptions o = options();
    for (const int code : {24, 25, 26, 27, 28})
        o.attributes.set(size_t(code));
    TAncestorListOptions t = tree({p, q}, 5);
    for (const int code : {24, 25})
        t.treeAttributes.set(size_t(code));
    t.parentLink = true;
    TScriptedUserInterface ui;
    ASSERT_EQ(ancestors(o, t), TJobEnd::Done);
    QStringList expected;
    for (const int id : {f, m, w, p, q})
        expected << u"karteiblatt%1.html"_s.arg(id);
    expected.sort();
    EXPECT_EQ(files(web(), u"karteiblatt*"_s), expected);
    EXPECT_EQ(m_summary.personPages, 5);   // Fritz and Maria once, though on both pages
    // The partner line names Wilma (and files her); Urs and Kurt are named
    // but not listed, so nothing links them.
    const QString first = readText(page(u"vorfahren1.html"_s));
    EXPECT_TRUE(first.contains(u"<a href=\"karteiblatt%1.html\">"_s.arg(w)));
    EXPECT_TRUE(first.contains(u"Pate"_s));
    EXPECT_FALSE(first.contains(u"karteiblatt%1."_s.arg(u)));
    EXPECT_FALSE(readText(page(u"karteiblatt%1.html"_s.arg(p))).contains(u"karteiblatt%1."_s.arg(k)));
    EXPECT_EQ(m_ancestors.occurrences, 3 + 3 + 2);   // two trees of three, Wilma once under each
    int references = 0;
    EXPECT_EQ(danglingLinks(web(), &references), QStringList());
    // Requiring more than 40 checked references makes sure the empty dangling list is not just the
    // result of finding no links.
    EXPECT_GT(references, 40);
}

TEST_F(HtmlBooksTest, EbdAndCompactGenerations)
{
    // Returns a callback giving a person a comment and births, baptisms, deaths and burials on
    // consecutive days, with the same place for birth and baptism and for death and burial.
    auto commented = [](const QString &text) {
        return [text](TPersonDetail &p) {
            p.Kommentar = {text};
            p.GeburtOrt = u"Bern"_s;
            p.Geburt = u"1800.01.01"_s;
            p.TaufeOrt = u"Bern"_s;
            p.Taufe = u"1800.01.02"_s;
            p.TodOrt = u"Uri"_s;
            p.Tod = u"1850.01.01"_s;
            p.BestattungOrt = u"Uri"_s;
            p.Bestattung = u"1850.01.03"_s;
        };
    };
    const int gf = addPerson({u"A"_s, u"Gf"_s, 0}, commented(u"Notiz Grossvater"_s));
    const int f = addPerson({u"A"_s, u"F"_s, 0, gf, 0}, commented(u"Notiz Vater"_s));
    const int p = addPerson({u"A"_s, u"P"_s, 0, f, 0}, commented(u"Notiz Proband"_s));
    THtmlOptions o = options();
    TAncestorListOptions t = tree({p}, 2);
    t.treeAttributes.set(21);
    t.treeAttributes.set(102);
    t.ebd = true;
    // With two generations and compactGenerations at 1, the expectations below show the comments
    // of the proband and the father left out and only the grandfather's comment printed.
    t.compactGenerations = 1;
    TScriptedUserInterface ui;
    ASSERT_EQ(ancestors(o, t), TJobEnd::Done);
    const QString text = readText(page(u"vorfahren1.html"_s));
    EXPECT_FALSE(text.contains(u"Notiz Proband"_s));
    EXPECT_FALSE(text.contains(u"Notiz Vater"_s));
    EXPECT_TRUE(text.contains(u"Notiz Grossvater"_s));
    // Place before date with "ebd."; a place of three letters stays.
    EXPECT_TRUE(text.contains(u"*&nbsp;<span class=\"geburt\">Bern</span>&nbsp;<span class=\"geburt\">01.01.1800</span>"_s));
    EXPECT_TRUE(text.contains(u"~&nbsp;<span class=\"taufe\">ebd.</span>"_s));
    EXPECT_TRUE(text.contains(u"=&nbsp;<span class=\"bestattung\">Uri</span>"_s));
    // The birth place must not be repeated in front of the baptism; the "ebd." form replaces it.
    EXPECT_FALSE(text.contains(u"Bern</span>&nbsp;<span class=\"taufe\">"_s));
}

TEST_F(HtmlBooksTest, HostileTextsStayTextOnAncestorPagesAndInTheBook)
{
    ASSERT_TRUE(fillHostileFixture(*TheDatabase, TheConfiguration->mediaDirectory()));
    THtmlOptions o = options();
    o.title = kHostileText;
    // Sets every attribute code from 0 to 111, as the hostile fixture program does, so every field
    // that can hold hostile text gets printed.
    for (int code = 0; code < 112; ++code)
        o.attributes.set(size_t(code));
    TAncestorListOptions t = tree({3, 1}, 99);
    t.treeAttributes = o.attributes;
    t.parentLink = true;
    t.ebd = true;
    TScriptedUserInterface ui;
    ASSERT_EQ(ancestors(o, t), TJobEnd::Done);
    // The family book goes into its own directory, so the two sites are checked separately and
    // neither overwrites the other's pages.
    o.directory = m_dir.filePath(u"ofb"_s);
    THtmlFamilyBook bookRun(*TheDatabase, o, kHostileText);
    ASSERT_EQ(bookRun.run(), TJobEnd::Done);
    for (const QString &site : {web(), o.directory}) {
        SCOPED_TRACE(site.toStdString());
        for (const QString &name : QDir(site).entryList(QDir::Files)) {
            SCOPED_TRACE(name.toStdString());
            // The raw bytes are searched, so the tag start may appear only in escaped form on
            // every page of both sites.
            EXPECT_FALSE(readBytes(QDir(site).filePath(name)).contains("<x id=\"pwn"));
        }
        EXPECT_EQ(danglingLinks(site), QStringList());
    }
    // The title must show up in exactly the escaped form that THtml::text gives.
    EXPECT_TRUE(readText(page(u"vorfahren1.html"_s)).contains(THtml::text(kHostileText).markup()));
}

// --- the family book

TEST(HtmlFamilyBookFilter, SplitsTrimsAndCapitalises)
{
    // The cases expect the filter split at semicolons, each part trimmed and upper-cased, and
    // empty parts dropped, so blank input gives an empty set.
    const struct
    {
        const char *name;
        QString filter;
        QSet<QString> places;
    } cases[] = {
        {"two places", u"bern; zürich"_s, {u"BERN"_s, u"ZÜRICH"_s}},
        {"empty parts and blanks", u"  ;Bern ;; St. Gallen ; "_s, {u"BERN"_s, u"ST. GALLEN"_s}},
        {"nothing", u"   "_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(familyBookPlaceFilter(c.filter), c.places);
    }
}

TEST_F(HtmlBooksTest, FamilyBookNumbersEntriesAndLinks)
{
    auto living = [](const QString &ort, const GenDate &born) {
        return [ort, born](TPersonDetail &p) {
            p.Ort = ort;
            p.Geburt = born;
        };
    };
    const int hans = addPerson({u"Müller"_s, u"Hans"_s, 0}, living(u"Bern"_s, u"1820.01.01"_s));
    const int anna = addPerson({u"Amsler"_s, u"Anna"_s, 1}, living(u"Thun"_s, u"1822.01.01"_s));
    const int verena = addPerson({u"Zwahlen"_s, u"Verena"_s, 1}, living(u"Zürich"_s, u"1830.01.01"_s));
    const int first = addPerson({u"Müller"_s, u"Erstes"_s, 0, hans, anna}, living(u"Thun"_s, u"1845.01.01"_s));
    const int second = addPerson({u"Müller"_s, u"Zweites"_s, 1, hans, verena}, living(QString(), u"1855.01.01"_s));
    const int lone = addPerson({u"Müller"_s, u"Ohnemutter"_s, 0, hans, 0}, living(QString(), u"1848.01.01"_s));
    const int zoe = addPerson({u"Aebi"_s, u"Zoë"_s, 1}, living(u"Thun"_s, u"1900.01.01"_s));
    const int xaver = addPerson({u"Zürcher"_s, u"Xaver"_s, 0});
    const int yvonne = addPerson({u"Zürcher"_s, u"Yvonne"_s, 1});
    const int karl = addPerson({u"Bader"_s, u"Karl"_s, 0, xaver, yvonne});
    const int patrick = addPerson({u"Oswald"_s, u"Patrick"_s, 0});
    marry(hans, anna, u"1844.01.01"_s);
    marry(hans, verena, u"1854.01.01"_s);
    marry(xaver, yvonne);
    // Patrick's marriage has no wife; the check further down expects his entry without an "&" row.
    addMarriageWithoutWife(*TheDatabase, patrick, u"1890.00.00"_s);

    THtmlOptions o = options();
    o.compactForm = false;
    o.attributes.set(28);
    TScriptedUserInterface ui;
    // The filter names Bern and Zürich; it only keeps those places out of the place register.
    THtmlFamilyBook book(*TheDatabase, o, u"bern; zürich"_s);
    ASSERT_EQ(book.run(), TJobEnd::Done);
    const QString ofb = readText(page(u"ofb.html"_s));

    // Aebi 1, Amsler 2, Bader 3, Müller by birth (Hans 4 and 5, Erstes 6,
    // Ohnemutter 7, Zweites 8), Oswald 9, Zürcher Xaver 10, Yvonne 11,
    // Zwahlen 12.
    const std::vector<int> hansNumbers = book.familyNumbers(hans);
    ASSERT_EQ(hansNumbers.size(), 2u);
    // Hans has one family entry per marriage, and the two entries are numbered one after the
    // other.
    EXPECT_EQ(hansNumbers[1], hansNumbers[0] + 1);
    EXPECT_EQ(book.familyNumbers(zoe), std::vector<int>{1});
    EXPECT_EQ(book.familyNumbers(anna), std::vector<int>{2});
    EXPECT_EQ(hansNumbers, (std::vector<int>{4, 5}));
    EXPECT_EQ(book.familyNumbers(verena).size(), 1u);
    EXPECT_EQ(book.familyCount(), 12);
    const int xaverNumber = book.familyNumbers(xaver).front();
    const struct
    {
        const char *name;
        int child, family;
    } children[] = {
        {"listed first under the mother, who stands first", first, 2},
        {"mother unknown: the father's first entry", lone, hansNumbers[0]},
        {"second marriage: under the father, who stands first", second, hansNumbers[1]},
        {"parents' entry later than the child's own", karl, xaverNumber},
    };
    // For each child, its own entry must link to the parents' entry as "«aus N»", and the link
    // must come before the table that closes the child's entry.
    for (const auto &c : children) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(book.childFamily(c.child), c.family);
        const int own = book.familyNumbers(c.child).front();
        const QString from = u"<a href=\"ofb.html#%1\"><span class=\"personref\">«aus %1»</span></a>"_s.arg(c.family);
        const qsizetype entry = ofb.indexOf(u"<a name=\"%1\">"_s.arg(own));
        ASSERT_GE(entry, 0);
        const qsizetype at = ofb.indexOf(from, entry);
        EXPECT_TRUE(at > entry && at < ofb.indexOf(u"</table>"_s, entry)) << from.toStdString();
    }
    // Each child of the couples stands under both spouses; the second
    // listing keeps the first number and says so in the log.
    EXPECT_TRUE(ui.log.contains(u"[THtmlOFB.setChildFromId] Entry for childId %1 already set!"_s.arg(first)));
    EXPECT_TRUE(ui.log.contains(u"[THtmlOFB.setChildFromId] Entry for childId %1 already set!"_s.arg(karl)));
    EXPECT_TRUE(ui.log.contains(u"[THtmlOFB.setChildFromId] Entry for childId %1 already set!"_s.arg(second)));
    // Ohnemutter has only a father, is listed once and so causes no log line.
    EXPECT_FALSE(ui.log.join(u'\n').contains(u"childId %1 "_s.arg(lone)));

    // The marriage without wife: an entry without an "&" row.
    const int patrickNumber = book.familyNumbers(patrick).front();
    const qsizetype patrickEntry = ofb.indexOf(u"<a name=\"%1\">"_s.arg(patrickNumber));
    ASSERT_GE(patrickEntry, 0);
    // Cuts out Patrick's entry up to its closing table and checks that it has no escaped "&" cell.
    EXPECT_FALSE(ofb.mid(patrickEntry, ofb.indexOf(u"</table>"_s, patrickEntry) - patrickEntry).contains(u"&amp;</td>"_s));
    // Every entry's person row opens with its <tr>.
    for (int n = 1; n <= book.familyCount(); ++n)
        EXPECT_TRUE(ofb.contains(u"<tr><td valign=top>%1</td><td colspan=3>"_s.arg(n))) << n;

    // The place filter: Bern and Zürich stay out of the place register, their
    // people stay in the book.
    const QString places = readText(page(u"personenlisteNachOrt.html"_s));
    EXPECT_TRUE(places.contains(u"<h3>Thun</h3>"_s));
    EXPECT_FALSE(places.contains(u"<h3>Bern</h3>"_s));
    EXPECT_FALSE(places.contains(u"<h3>Zürich</h3>"_s));
    EXPECT_TRUE(ofb.contains(u"<a name=\"%1\">"_s.arg(book.familyNumbers(verena).front())));
    int references = 0;
    EXPECT_EQ(danglingLinks(web(), &references), QStringList());
    // More than 50 checked references show that the link check had real links to follow on the
    // family book pages.
    EXPECT_GT(references, 50);
}

} // namespace
