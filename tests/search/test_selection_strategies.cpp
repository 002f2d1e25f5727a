/*
 * Checks how persons get into and out of a selection. Each fixture test starts from default store
 * settings and fresh tables in a temporary directory, opens the database there and writes one
 * fixed family into it. A selection request is then applied, or a TSearchSelectedList with a
 * TAddAction is run directly, and the first names of the selected ids are compared as sorted
 * lists. The order in SetUp matters: settings first, then tables, then the database, then the
 * family. A last fixture-free test reads typed dates into the stored yyyy.mm.dd form.
 */
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "search/PersonSelection.h"
#include "search/SearchTestSupport.h"
#include "search/SelectionStrategy.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Takes the list by value, so the caller's list is left as it was; sorting both sides makes
// results independent of the order in which the selection hands back its ids.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

class SelectionStrategyTest : public ::testing::Test
{
protected:
    // Runs before each test: settings, tables in the temporary directory, the database on that
    // directory, then the family written through it.
    void SetUp() override
    {
        // Default settings are set before any table exists, so a previous test's settings cannot
        // shape this test's store.
        setStoreSettings(TStoreSettings());
        createMissingTables(m_dir.path());
        m_db = std::make_unique<TAhnenDB>(m_dir.path());
        family.build(*m_db);
    }
    void TearDown() override
    {
        // The database is released before the settings reset; declared after m_dir, it is also
        // destroyed before the directory goes.
        m_db.reset();
        setStoreSettings(TStoreSettings());
    }

    // Runs `request` on `selection` and answers the first names selected
    // afterwards, sorted.
    QStringList run(const TSelectionRequest &request)
    {
        // EXPECT rather than ASSERT, so a failed request still answers the names it left selected
        // and the comparison shows them.
        EXPECT_TRUE(applySelectionRequest(*m_db, selection, request));
        return sorted(family.names(selection.selectedIds()));
    }
    void select(const QStringList &vornamen)
    {
        for (const QString &v : vornamen)
            selection.SelectPerson(family.id(v));
    }
    // An empty start name gives start person 0, which the cases use for "no start person"; 99
    // generations reach every level of this family.
    TSelectionRequest request(TSelectionRequest::Strategy strategy, const QString &start = QString(),
                              int generations = 99)
    {
        TSelectionRequest r;
        r.strategy = strategy;
        r.startPerson = start.isEmpty() ? 0 : family.id(start);
        r.generations = generations;
        return r;
    }

    // Declared first, so it is destroyed last and outlives everything stored in it.
    QTemporaryDir m_dir;
    std::unique_ptr<TAhnenDB> m_db;
    // Read by the status test through status, progressSteps, cancelAfterSteps and
    // progressCaptions.
    TScriptedUserInterface ui;
    TSelectionFamily family;
    TPersonSelection selection;
};

using R = TSelectionRequest;

// All thirteen persons of the family; the all-persons case expects exactly these, including Ida
// and Otto with their large numbers.
const QStringList kEveryone{u"Hans"_s,      u"Anna"_s,  u"Karl"_s, u"Berta"_s, u"Clara"_s,
                            u"Emil"_s,      u"Frieda"_s, u"Gustav"_s, u"Zacharias"_s,
                            u"Xaver"_s,     u"Yves"_s,  u"Ida"_s,  u"Otto"_s};

TEST_F(SelectionStrategyTest, StrategiesReachTheirPersons)
{
    // One row per strategy check: the persons selected beforehand, the request's start, its
    // generations and the sorted names expected afterwards.
    struct TCase
    {
        const char *name;
        R::Strategy strategy;
        const char16_t *start;
        int generations;
        QStringList preselected;
        QStringList expected;
    };
    // From the cases: Hans and Anna are parents of Karl and Clara, Karl and Berta of Emil, Karl
    // also of Gustav, Emil and Frieda of Ida and Otto; Berta also has Zacharias as partner, who
    // also has Otto, of unknown sex; Xaver and Yves are each other's parent, so ancestor and
    // descendant walks must stop at persons already reached.
    const TCase cases[] = {
        {"all persons, large numbers included", R::AllPersons, u"", 99, {}, kEveryone},
        {"ancestors, generation 0 is the start person", R::Vorfahren, u"Ida", 0, {}, {u"Ida"_s}},
        {"ancestors, one generation", R::Vorfahren, u"Ida", 1, {}, {u"Ida"_s, u"Emil"_s, u"Frieda"_s}},
        {"ancestors, all generations", R::Vorfahren, u"Otto", 99, {},
         {u"Otto"_s, u"Emil"_s, u"Frieda"_s, u"Karl"_s, u"Berta"_s, u"Hans"_s, u"Anna"_s}},
        {"ancestors through a loop in the parent links", R::Vorfahren, u"Xaver", 99, {}, {u"Xaver"_s, u"Yves"_s}},
        {"descendants, generation 0", R::Nachkommen, u"Hans", 0, {}, {u"Hans"_s}},
        {"descendants, one generation", R::Nachkommen, u"Hans", 1, {}, {u"Hans"_s, u"Karl"_s, u"Clara"_s}},
        {"descendants of a mother, all generations", R::Nachkommen, u"Anna", 99, {},
         {u"Anna"_s, u"Karl"_s, u"Clara"_s, u"Emil"_s, u"Gustav"_s, u"Ida"_s, u"Otto"_s}},
        {"descendants down to the large numbers", R::Nachkommen, u"Emil", 1, {},
         {u"Emil"_s, u"Ida"_s, u"Otto"_s}},
        {"descendants through a loop in the parent links", R::Nachkommen, u"Yves", 99, {}, {u"Yves"_s, u"Xaver"_s}},
        {"ancestors without a start person", R::Vorfahren, u"", 99, {}, {}},
        {"descendants without a start person", R::Nachkommen, u"", 99, {}, {}},
        {"partners, not the partners' partners", R::Partners, u"", 99, {u"Karl"_s},
         {u"Karl"_s, u"Berta"_s}},
        {"partners of a wife: both husbands", R::Partners, u"", 99, {u"Berta"_s},
         {u"Berta"_s, u"Karl"_s, u"Zacharias"_s}},
        {"partners of a husband, one of unknown sex", R::Partners, u"", 99, {u"Zacharias"_s},
         {u"Zacharias"_s, u"Berta"_s, u"Otto"_s}},
        {"partners from a list as large as a good part of the table", R::Partners, u"", 99,
         {u"Hans"_s, u"Karl"_s, u"Emil"_s, u"Otto"_s},
         {u"Hans"_s, u"Karl"_s, u"Emil"_s, u"Otto"_s, u"Anna"_s, u"Berta"_s, u"Frieda"_s, u"Zacharias"_s}},
        {"children from a large list", R::Children, u"", 99, {u"Hans"_s, u"Anna"_s, u"Karl"_s, u"Frieda"_s},
         {u"Hans"_s, u"Anna"_s, u"Karl"_s, u"Frieda"_s, u"Clara"_s, u"Emil"_s, u"Gustav"_s, u"Ida"_s, u"Otto"_s}},
        {"parents from a large list", R::Parents, u"", 99, {u"Ida"_s, u"Gustav"_s, u"Yves"_s, u"Anna"_s},
         {u"Ida"_s, u"Gustav"_s, u"Yves"_s, u"Anna"_s, u"Emil"_s, u"Frieda"_s, u"Karl"_s, u"Berta"_s,
          u"Xaver"_s}},
        {"children, one step", R::Children, u"", 99, {u"Hans"_s}, {u"Hans"_s, u"Karl"_s, u"Clara"_s}},
        {"children of the parent of persons with large numbers", R::Children, u"", 99, {u"Frieda"_s},
         {u"Frieda"_s, u"Ida"_s, u"Otto"_s}},
        {"parents, one step", R::Parents, u"", 99, {u"Ida"_s, u"Clara"_s},
         {u"Ida"_s, u"Clara"_s, u"Emil"_s, u"Frieda"_s, u"Hans"_s, u"Anna"_s}},
        {"parents in a loop", R::Parents, u"", 99, {u"Xaver"_s}, {u"Xaver"_s, u"Yves"_s}},
        {"nothing chosen", R::None, u"Hans", 99, {u"Clara"_s}, {u"Clara"_s}},
    };
    // The selection is cleared for each case, because the one-step strategies (Partners, Children,
    // Parents) extend whatever is selected; the preselected persons stay in the result, e.g. Karl
    // with his partner Berta.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        selection.ClearSelection();
        select(c.preselected);
        // With R::None the start person Hans is ignored and only the preselected Clara remains.
        EXPECT_EQ(run(request(c.strategy, QString::fromUtf16(c.start), c.generations)), sorted(c.expected));
    }
}

// Id 4711 names no person, so neither walk selects anything, not even the start id.
TEST_F(SelectionStrategyTest, StartPersonThatDoesNotExistSelectsNobody)
{
    for (R::Strategy strategy : {R::Vorfahren, R::Nachkommen}) {
        R r = request(strategy);
        // The id is set after request(), because request() would look the name up in the family.
        r.startPerson = 4711;
        EXPECT_EQ(run(r), QStringList());
    }
}

// Each filter is applied twice: to the walk of all persons and to the descendants of Hans. The
// second expectation is the first one narrowed to Hans's line.
TEST_F(SelectionStrategyTest, FiltersDecideWhoIsAdded)
{
    struct TCase
    {
        const char *name;
        std::function<void(TSelectionFilter &)> set;
        QStringList expected;
    };
    const TCase cases[] = {
        {"men only; unknown sex passes", [](TSelectionFilter &f) { f.female = false; },
         {u"Hans"_s, u"Karl"_s, u"Emil"_s, u"Gustav"_s, u"Zacharias"_s, u"Xaver"_s, u"Yves"_s, u"Otto"_s}},
        {"neither sex: only unknown sex", [](TSelectionFilter &f) { f.male = f.female = false; }, {u"Otto"_s}},
        {"birth 1800 to 1850: the upper bound takes all of 1850",
         [](TSelectionFilter &f) {
             // Dates use yyyy.mm.dd with 00 for an unknown part, so "1850.00.00" as upper bound
             // still admits every birth in 1850.
             f.datumNach = u"1800.00.00"_s;
             f.datumVor = u"1850.00.00"_s;
         },
         {u"Hans"_s, u"Anna"_s, u"Karl"_s, u"Berta"_s, u"Clara"_s, u"Emil"_s}},
        {"birth range: baptism stands in for a missing birth",
         [](TSelectionFilter &f) {
             // Ida and Otto fall in 1880 to 1890 only through their baptism dates, as the case
             // name says.
             f.datumNach = u"1880.00.00"_s;
             f.datumVor = u"1890.00.00"_s;
         },
         {u"Ida"_s, u"Otto"_s}},
        {"only a lower bound", [](TSelectionFilter &f) { f.datumNach = u"1852.01.01"_s; },
         {u"Frieda"_s, u"Gustav"_s, u"Ida"_s, u"Otto"_s}},
        {"death or burial, only an upper bound; burial stands in",
         [](TSelectionFilter &f) {
             f.dateAttr = TSelectionFilter::BestattungOderTod;
             f.datumVor = u"1950.00.00"_s;
         },
         {u"Hans"_s, u"Gustav"_s, u"Otto"_s}},
        {"whole word", [](TSelectionFilter &f) { f.suchtext = u"MEIER"_s; },
         {u"Hans"_s, u"Karl"_s, u"Clara"_s, u"Emil"_s, u"Gustav"_s, u"Ida"_s, u"Otto"_s}},
        {"word start MEI: Meier but not Obermeier",
         [](TSelectionFilter &f) {
             f.suchtext = u"MEI"_s;
             f.vergleichArt = TSelectionFilter::Wortanfang;
         },
         {u"Hans"_s, u"Karl"_s, u"Clara"_s, u"Emil"_s, u"Gustav"_s, u"Ida"_s, u"Otto"_s}},
        {"word part MEI: Meier and Obermeier",
         [](TSelectionFilter &f) {
             f.suchtext = u"MEI"_s;
             f.vergleichArt = TSelectionFilter::Wortteil;
         },
         {u"Hans"_s, u"Anna"_s, u"Karl"_s, u"Clara"_s, u"Emil"_s, u"Gustav"_s, u"Ida"_s, u"Otto"_s}},
        {"a field of the full record (Beruf), any case",
         [](TSelectionFilter &f) {
             f.suchtext = u"bauer"_s;
             f.suchAttr = 9;
         },
         {u"Karl"_s}},
        {"comment lines as one text",
         [](TSelectionFilter &f) {
             // The text holds CR LF, so a word-part match across two comment lines succeeds only
             // if the lines are compared as one text with their line break.
             f.suchtext = u"IN\r\nBE"_s;
             f.suchAttr = 10;
             f.vergleichArt = TSelectionFilter::Wortteil;
         },
         {u"Emil"_s}},
        {"the Id in decimal",
         [](TSelectionFilter &f) {
             // kDbId compares the decimal text of the id; 500001 matches Ida alone.
             f.suchtext = u"500001"_s;
             f.suchAttr = TSelectionFilter::kDbId;
         },
         {u"Ida"_s}},
        {"all fields: a first name or an occupation",
         [](TSelectionFilter &f) {
             f.suchtext = u"BA"_s;
             f.suchAttr = TSelectionFilter::kAlleFelder;
             f.vergleichArt = TSelectionFilter::Wortanfang;
         },
         {u"Karl"_s}},
        {"all fields: word part in the first name",
         [](TSelectionFilter &f) {
             f.suchtext = u"ERT"_s;
             f.suchAttr = TSelectionFilter::kAlleFelder;
             f.vergleichArt = TSelectionFilter::Wortteil;
         },
         {u"Berta"_s}},
        {"has children only",
         [](TSelectionFilter &f) { f.withoutChildren = false; },
         {u"Hans"_s, u"Anna"_s, u"Karl"_s, u"Berta"_s, u"Emil"_s, u"Frieda"_s, u"Xaver"_s, u"Yves"_s}},
        {"childless only", [](TSelectionFilter &f) { f.withChildren = false; },
         {u"Clara"_s, u"Gustav"_s, u"Zacharias"_s, u"Ida"_s, u"Otto"_s}},
        {"neither children box: nobody",
         [](TSelectionFilter &f) { f.withChildren = f.withoutChildren = false; }, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The walk of all persons and the ancestor and descendant walks
        // apply the filters alike (the children test takes different ways).
        R all = request(R::AllPersons);
        c.set(all.filter);
        selection.ClearSelection();
        EXPECT_EQ(run(all), sorted(c.expected));

        R descendants = request(R::Nachkommen, u"Hans"_s);
        c.set(descendants.filter);
        selection.ClearSelection();
        const QStringList hansLine{u"Hans"_s, u"Karl"_s, u"Clara"_s, u"Emil"_s, u"Gustav"_s, u"Ida"_s, u"Otto"_s};
        QStringList expectedDescendants;
        // Walking the sorted expectation keeps expectedDescendants sorted, as run() answers.
        for (const QString &name : sorted(c.expected))
            if (hansLine.contains(name))
                expectedDescendants << name;
        EXPECT_EQ(run(descendants), expectedDescendants);
    }
}

// A large list is walked instead of looked up person by person; both ways
// must reach the same persons.
TEST_F(SelectionStrategyTest, OneStepWaysAgree)
{
    // Seven lists, three relations and three filters give 63 combinations; each one is run once by
    // key and once by walk.
    const QList<QStringList> lists{
        {u"Karl"_s},
        {u"Berta"_s},
        {u"Otto"_s},
        {u"Zacharias"_s},
        {u"Hans"_s, u"Emil"_s},
        {u"Ida"_s, u"Clara"_s, u"Xaver"_s},
        {u"Anna"_s, u"Berta"_s, u"Frieda"_s, u"Otto"_s, u"Yves"_s, u"Gustav"_s},
    };
    const std::pair<const char *, TSearchSelectedList::Relation> relations[] = {
        {"partners", TSearchSelectedList::Partners},
        {"children", TSearchSelectedList::Children},
        {"parents", TSearchSelectedList::Parents}};
    const std::pair<const char *, std::function<void(TSelectionFilter &)>> filters[] = {
        {"no filter", [](TSelectionFilter &) {}},
        {"women", [](TSelectionFilter &f) { f.male = false; }},
        {"text in a detail field", [](TSelectionFilter &f) {
             f.suchtext = u"L"_s;
             f.suchAttr = TSelectionFilter::kAlleFelder;
             f.vergleichArt = TSelectionFilter::Wortteil;
         }}};
    for (const QStringList &list : lists) {
        for (const auto &[relationName, relation] : relations) {
            for (const auto &[filterName, set] : filters) {
                SCOPED_TRACE(list.join(u',').toStdString() + " " + relationName + ", " + filterName);
                QStringList results[2];
                const TSearchSelectedList::Way ways[2] = {TSearchSelectedList::ByKey, TSearchSelectedList::ByWalk};
                for (int w = 0; w < 2; ++w) {
                    // Each way starts from the same list, so the two results differ only by the
                    // way taken.
                    selection.ClearSelection();
                    select(list);
                    TSelectionFilter filter;
                    set(filter);
                    TSearchSelectedList strategy(std::make_unique<TAddAction>(*m_db, selection, filter), relation,
                                                 ways[w]);
                    EXPECT_TRUE(strategy.Run(0));
                    results[w] = sorted(family.names(selection.selectedIds()));
                }
                // Only agreement is checked here; what both ways should find is spot-checked
                // below.
                EXPECT_EQ(results[1], results[0]);
            }
        }
    }
    // Spot checks of what both ways find.
    selection.ClearSelection();
    select({u"Otto"_s});
    TSearchSelectedList partnersOfOtto(std::make_unique<TAddAction>(*m_db, selection, TSelectionFilter()),
                                       TSearchSelectedList::Partners, TSearchSelectedList::ByWalk);
    partnersOfOtto.Run(0);
    EXPECT_EQ(sorted(family.names(selection.selectedIds())), sorted({u"Otto"_s, u"Zacharias"_s}));
}

TEST_F(SelectionStrategyTest, FiltersApplyToTheOneStepStrategies)
{
    // Children of Hans and Emil are Karl, Clara, Ida and Otto; women only with unknown sex passing
    // keeps Clara, Ida and Otto. The male starting persons remain selected, so the filter acts
    // only on the persons added.
    select({u"Hans"_s, u"Emil"_s});
    R r = request(R::Children);
    r.filter.male = false;   // Karl and Gustav stay out; Otto (unknown) passes
    EXPECT_EQ(run(r), sorted({u"Hans"_s, u"Emil"_s, u"Clara"_s, u"Ida"_s, u"Otto"_s}));
}

// Every case starts with all thirteen persons plus 4711 selected; exclude takes out the persons
// the request reaches and the filter admits.
TEST_F(SelectionStrategyTest, ExcludingTakesPersonsOut)
{
    struct TCase
    {
        const char *name;
        R request;
        QStringList expected;
    };
    // Takes the request by value, marks it as excluding and applies the filter setter to its copy.
    const auto with = [](R r, const std::function<void(TSelectionFilter &)> &set) {
        r.exclude = true;
        set(r.filter);
        return r;
    };
    const auto nothing = [](TSelectionFilter &) {};
    // Unknown sex passes a one-sex filter when adding but is not taken out by it: men excluded
    // leaves Otto. Number 4711 goes only when both sexes are allowed and no other filter is set.
    const TCase cases[] = {
        {"all persons, both sexes: everybody goes, numbers without a person as well",
         with(request(R::AllPersons), nothing), {}},
        {"all persons, men: unknown sex and women stay",
         with(request(R::AllPersons), [](TSelectionFilter &f) { f.female = false; }),
         {u"Anna"_s, u"Berta"_s, u"Clara"_s, u"Frieda"_s, u"Ida"_s, u"Otto"_s, u"#4711"_s}},
        {"all persons, women",
         with(request(R::AllPersons), [](TSelectionFilter &f) { f.male = false; }),
         {u"Hans"_s, u"Karl"_s, u"Emil"_s, u"Gustav"_s, u"Zacharias"_s, u"Xaver"_s, u"Yves"_s, u"Otto"_s,
          u"#4711"_s}},
        {"all persons, neither sex: nobody goes",
         with(request(R::AllPersons), [](TSelectionFilter &f) { f.male = f.female = false; }),
         sorted(kEveryone + QStringList{u"#4711"_s})},
        {"all persons with a text filter walks the table",
         with(request(R::AllPersons), [](TSelectionFilter &f) { f.suchtext = u"MEIER"_s; }),
         {u"Anna"_s, u"Berta"_s, u"Frieda"_s, u"Zacharias"_s, u"Xaver"_s, u"Yves"_s, u"#4711"_s}},
        {"descendants of Emil",
         with(request(R::Nachkommen, u"Emil"_s), nothing),
         {u"Hans"_s, u"Anna"_s, u"Karl"_s, u"Berta"_s, u"Clara"_s, u"Frieda"_s, u"Gustav"_s, u"Zacharias"_s,
          u"Xaver"_s, u"Yves"_s, u"#4711"_s}},
        {"ancestors of Ida born before 1840",
         with(request(R::Vorfahren, u"Ida"_s), [](TSelectionFilter &f) { f.datumVor = u"1840.00.00"_s; }),
         {u"Clara"_s, u"Emil"_s, u"Frieda"_s, u"Gustav"_s, u"Zacharias"_s, u"Xaver"_s, u"Yves"_s, u"Ida"_s,
          u"Otto"_s, u"#4711"_s}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        selection.ClearSelection();
        select(kEveryone);
        // A selected id without a person, so each case can show whether such numbers are removed.
        selection.SelectPerson(4711);   // a number without a person
        EXPECT_EQ(run(c.request), sorted(c.expected));
    }
}

TEST_F(SelectionStrategyTest, StatusLineNamesThePersonAndProgressCanCancel)
{
    // Generation 0 reaches Ida alone, so the last status line names her.
    ASSERT_TRUE(applySelectionRequest(*m_db, selection, request(R::Vorfahren, u"Ida"_s, 0)));
    const QString ida = m_db->getPerson(family.id(u"Ida"_s))->identText();
    ASSERT_FALSE(ui.status.isEmpty());
    EXPECT_EQ(ui.status.last(), u"Person "_s + ida + u" hinzugefügt."_s);

    R remove = request(R::Vorfahren, u"Ida"_s, 0);
    remove.exclude = true;
    // The same request with exclude removes Ida again and reports it in the status line.
    ASSERT_TRUE(applySelectionRequest(*m_db, selection, remove));
    EXPECT_EQ(ui.status.last(), u"Person "_s + ida + u" ausgeschlossen."_s);
    EXPECT_FALSE(selection.IsPersonSelected(family.id(u"Ida"_s)));

    // A cancelled walk stops and keeps what it added.
    selection.ClearSelection();
    // The scripted interface cancels after three progress steps. The walk then returns false and
    // keeps the four persons it had added by then.
    ui.progressSteps = 0;
    ui.cancelAfterSteps = 3;
    EXPECT_FALSE(applySelectionRequest(*m_db, selection, request(R::AllPersons)));
    EXPECT_EQ(selection.SelectedPersonCount(), 4);
    EXPECT_EQ(ui.progressCaptions.last(), u"Personenauswahl"_s);
}

TEST_F(SelectionStrategyTest, ListShowsExistingPersonsInTheChosenOrder)
{
    // Reads the lines shown for the selection, checks that each text is the person's identText and
    // maps the ids to first names.
    const auto vornamen = [this](int sortIndex) {
        QStringList out;
        for (const TSelectionLine &line : selectedPersonLines(*m_db, selection, sortIndex)) {
            EXPECT_EQ(line.text, m_db->getPerson(line.id)->identText());
            out << family.vornamen.value(line.id);
        }
        return out;
    };
    // One selected person of thirteen is read by key; more are walked.
    select({u"Ida"_s});
    EXPECT_EQ(vornamen(0), QStringList{u"Ida"_s});
    // The id without a person adds no line; the list shows only existing persons.
    selection.SelectPerson(4711);   // named by an old file, the person is gone
    EXPECT_EQ(vornamen(0), QStringList{u"Ida"_s});

    // Together with Ida and 4711 there are now five selected ids, but only four lines, in an order
    // that depends on sortIndex.
    select({u"Otto"_s, u"Anna"_s, u"Zacharias"_s});
    EXPECT_EQ(vornamen(0), (QStringList{u"Anna"_s, u"Zacharias"_s, u"Ida"_s, u"Otto"_s}));
    EXPECT_EQ(vornamen(1), (QStringList{u"Ida"_s, u"Otto"_s, u"Anna"_s, u"Zacharias"_s}));   // Nachname
    EXPECT_EQ(vornamen(2), (QStringList{u"Anna"_s, u"Ida"_s, u"Otto"_s, u"Zacharias"_s}));   // Vorname
    EXPECT_EQ(selection.SelectedPersonCount(), 5);
}

// The list is sorted in memory; it must come out as the index walks.
TEST_F(SelectionStrategyTest, ListOrderIsTheIndexOrder)
{
    // The names mix umlauts, case variants, an accented first name and an empty surname, so the
    // list's sort must match the index's collation exactly.
    const std::pair<const char16_t *, const char16_t *> names[] = {
        {u"Müller", u"Ännchen"}, {u"Muller", u"anna"}, {u"MÜLLER", u"Anna"}, {u"müller", u"Anna"},
        {u"Ärni", u"Zoë"},       {u"Zahn", u"émile"},  {u"", u"Ohne"},       {u"Meier", u"Hans"}};
    int n = 0;
    for (const auto &[nachname, vorname] : names) {
        TPersonDetail p;
        p.Nachname = QString::fromUtf16(nachname);
        p.Vorname = QString::fromUtf16(vorname);
        // The n % 2 and n % 3 patterns vary place, civic place and birth differently, so each sort
        // order ties and breaks ties on other fields. For n from 0 to 7, KarteiNr runs from "9"
        // down to "2".
        p.Ort = (n % 2) ? u"Zürich"_s : u"zurich"_s;
        p.BuergerOrt = (n % 3) ? u"Basel"_s : u"Äsch"_s;
        p.KarteiNr = QString::number(9 - n);
        p.Geburt = (n % 2) ? u"1900.01.01"_s : kNoDate;
        p.insert();
        selection.SelectPerson(p.Id);
        ++n;
    }
    // Everyone is selected, both the new persons and the family, so the list covers the whole
    // table and must match a full index walk.
    select(kEveryone);
    for (int sortIndex = 0; sortIndex < 6; ++sortIndex) {
        SCOPED_TRACE(sortIndex);
        std::vector<int> expected;
        TTable walk;
        walk.setDatabaseName(m_db->directory());
        walk.setTableName(m_db->personTable().tableName());
        walk.open();
        // selectionSortFields gives the index fields for each of the six sort choices; walking the
        // table by them yields the expected id order.
        walk.setIndexFieldNames(selectionSortFields(sortIndex));
        for (walk.first(); !walk.eof(); walk.next())
            expected.push_back(walk.asInteger(u"Id"_s));
        std::vector<int> actual;
        for (const TSelectionLine &line : selectedPersonLines(*m_db, selection, sortIndex))
            actual.push_back(line.id);
        EXPECT_EQ(actual, expected);
    }

}

} // namespace

namespace {

TEST(SelectionDateInput, ReadsTheTypedForms)
{
    // Day.month.year, month.year and year alone become yyyy.mm.dd with 00 for missing parts, and
    // surrounding spaces are dropped. The stored form is kept as it is. Empty text, words, four
    // parts, a two-digit year and month 100 all give 0000.00.00.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"01.06.1850", u"1850.06.01"}, {u"6.1850", u"1850.06.00"}, {u"1850", u"1850.00.00"},
        {u"1850.06.01", u"1850.06.01"}, {u" 5.3.1850 ", u"1850.03.05"}, {u"", u"0000.00.00"},
        {u"gestern", u"0000.00.00"},    {u"1.2.3.1850", u"0000.00.00"}, {u"50", u"0000.00.00"},
        {u"1.100.1850", u"0000.00.00"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(selectionDateFromText(QString::fromUtf16(input)), QString::fromUtf16(expected))
            << QString::fromUtf16(input).toStdString();
}

} // namespace
