/*
 * Tests the family graph, the breadth-first relationship search and the calculator that names its
 * results, all without a database. buildGraph feeds person and marriage rows through
 * TFamilyGraphBuilder. The RelationshipFamily fixture builds a four-generation family with the
 * default rules and runs calculations with persons written as "P<id> [<id>]". TStoppingProgress
 * records the status messages and answers the stop question. Further tests fix the tie order among
 * chains of equal length, which parent column links a person to children and partners, how
 * unstored persons are handled, commonAncestor judged by the shape of a chain, and loading a graph
 * from a source.
 */
#include "common/TestSupport.h"
#include "relationship/FamilyGraph.h"
#include "relationship/RelationNames.h"
#include "relationship/RelationshipCalculator.h"
#include "base/UserInterface.h"
#include "relationship/RelationshipSearch.h"

#include <QHash>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Sex codes as the graph reads them: 0 man, 1 woman, 2 unknown.
constexpr quint8 M = 0;
constexpr quint8 F = 1;
constexpr quint8 U = 2;

// One stored person. Dates are "yyyy.mm.dd" strings, and an empty date or "0000.00.00" counts as
// undated. The baptism date defaults to empty.
struct PersonRow
{
    int id;
    quint8 sex;
    int vater;
    int mutter;
    const char16_t *geburt;
    const char16_t *taufe = u"";
};

// One marriage with its own number, the husband, the wife and the marriage date.
struct MarriageRow
{
    int id;
    int mann;
    int frau;
    const char16_t *heirat;
};

// Adds all persons and then all marriages to the builder. The search order comes from dates and
// numbers, not from the order of the rows, as EarlierCreatedNodesWin shows.
void buildGraph(TFamilyGraph &graph, const std::vector<PersonRow> &persons, const std::vector<MarriageRow> &marriages)
{
    TFamilyGraphBuilder builder;
    for (const PersonRow &p : persons)
        builder.addPerson(p.id, p.sex, p.vater, p.mutter, QString::fromUtf16(p.geburt), QString::fromUtf16(p.taufe));
    for (const MarriageRow &m : marriages)
        builder.addMarriage(m.id, m.mann, m.frau, QString::fromUtf16(m.heirat));
    builder.buildInto(graph);
}

// Reduces a chain to its person numbers. The first number is the start person.
std::vector<int> chainIds(const QList<TPath> &chain)
{
    std::vector<int> ids;
    for (const TPath &p : chain)
        ids.push_back(p.person);
    return ids;
}

// Records the search's messages and stops it at the n-th question (0: never).
class TStoppingProgress : public TUserInterface
{
public:
    explicit TStoppingProgress(int stopAt = 0) : m_stopAt(stopAt) {}
    void showStatus(const QString &text) override { messages << text; }
    // Counts questions only when stopAt is positive. It answers "stop" at the stopAt-th question
    // and at every later one; with stopAt 3, for example, calls 1 and 2 go on and call 3 stops.
    bool stepProgress(qint64) override { return !(m_stopAt > 0 && ++m_asked >= m_stopAt); }
    QStringList messages;

private:
    int m_stopAt;
    int m_asked = 0;
};

// A family over four generations:
//
//   30 Urgrossvater
//   ├─ 1 Grossvater ═ 2 Grossmutter                 32 Grossonkel
//   │  ├─ 3 Vater ═ 5 Mutter, ═ 14 zweite Frau         └─ 33 Base ─ 34 Cousin 2. Grades
//   │  │  ├─ 6 Ich            (3 + 5)
//   │  │  ├─ 7 Schwester ═ 11 Schwager ─ 10 Neffe ─ 12 Grossneffe
//   │  │  └─ 13 Halbbruder    (3 + 14); 13 + 15 ─ 16 (not married)
//   │  └─ 4 Onkel ═ 9 Tante ─ 8 Cousin
//   20 ═ 21: a couple of its own
class RelationshipFamily : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture for each test, so rule changes made by one test do not reach
    // the next.
    void SetUp() override
    {
        buildGraph(m_graph,
                   {
                       {30, M, 0, 0, u"1870.01.01"},  {1, M, 30, 0, u"1895.01.01"},  {32, M, 30, 0, u"1898.01.01"},
                       {2, F, 0, 0, u"1900.01.01"},   {3, M, 1, 2, u"1930.01.01"},   {4, M, 1, 2, u"1932.01.01"},
                       {5, F, 0, 0, u"1935.01.01"},   {6, M, 3, 5, u"1960.01.01"},   {7, F, 3, 5, u"1962.01.01"},
                       {8, M, 4, 9, u"1961.01.01"},   {9, F, 0, 0, u"1936.01.01"},   {10, M, 11, 7, u"1985.01.01"},
                       {11, M, 0, 0, u"1960.01.01"},  {12, M, 10, 0, u"2010.01.01"}, {13, M, 3, 14, u"1970.01.01"},
                       {14, F, 0, 0, u"1945.01.01"},  {15, F, 0, 0, u"1972.01.01"},  {16, M, 13, 15, u"1995.01.01"},
                       {20, M, 0, 0, u"1960.01.01"},  {21, F, 0, 0, u"1962.01.01"},  {33, F, 32, 0, u"1930.01.01"},
                       {34, M, 0, 33, u"1958.01.01"},
                   },
                   {
                       {101, 1, 2, u"1925.01.01"},
                       {102, 3, 5, u"1958.01.01"},
                       {103, 4, 9, u"1960.01.01"},
                       {104, 11, 7, u"1984.01.01"},
                       {105, 3, 14, u"1968.01.01"},
                       {106, 20, 21, u"1989.01.01"},
                   });
        // The default rules, parsed from the same lines that the window writes to its rules file.
        m_names.setRules(parseRelationRules(defaultRelationRuleLines()));
    }

    // Gives "P6 [6]" for 6, the shape of an identification text with the number in brackets.
    static QString text(int id) { return u"P"_s + QString::number(id) + u" ["_s + QString::number(id) + u']'; }

    // Builds a new calculator for each call. Partner steps are allowed unless bloodOnly is set.
    TRelationshipOutput calculate(int p1, int p2, TUserInterface *progress = nullptr, bool bloodOnly = false)
    {
        TRelationshipCalculator calculator(m_graph, m_names, &RelationshipFamily::text);
        calculator.setBloodRelativesOnly(bloodOnly);
        return calculator.calculate(p1, p2, progress);
    }

    TFamilyGraph m_graph;
    TRelationNames m_names;
};

TEST_F(RelationshipFamily, ShowsTermsChainsAndCommonAncestor)
{
    const struct
    {
        const char *name;
        int p1, p2;
        std::vector<int> chain;
        const char16_t *up;    // the term in result line 1
        const char16_t *down;  // the term in result line 3
        int ancestor;
    } cases[] = {
        {"father of son", 6, 3, {6, 3}, u"Vater", u"Sohn", 3},
        {"son of father", 3, 6, {3, 6}, u"Sohn", u"Vater", 3},
        {"siblings over the father", 6, 7, {6, 3, 7}, u"Schwester", u"Bruder", 3},
        {"half-brother", 6, 13, {6, 3, 13}, u"Bruder", u"Bruder", 3},
        {"grandfather", 6, 1, {6, 3, 1}, u"Grossvater", u"Enkel", 1},
        {"great-grandfather", 6, 30, {6, 3, 1, 30}, u"Ur-Grossvater", u"Ur-Enkel", 30},
        {"uncle", 6, 4, {6, 3, 1, 4}, u"Onkel", u"Neffe", 1},
        {"nephew", 6, 10, {6, 3, 7, 10}, u"Neffe", u"Onkel", 3},
        {"first cousin", 6, 8, {6, 3, 1, 4, 8}, u"Cousin", u"Cousin", 1},
        {"second cousin", 6, 34, {6, 3, 1, 30, 32, 33, 34}, u"Cousin,2.Grades", u"Cousin,2.Grades", 30},
        {"husband of the sister", 6, 11, {6, 3, 7, 11}, u"Schwager", u"Schwager", 0},
        {"wife of the uncle", 6, 9, {6, 3, 1, 4, 9}, u"Tante", u"Neffe", 0},
        {"married couple", 20, 21, {20, 21}, u"Ehefrau", u"Ehemann", 0},
        {"parents of a common child", 13, 15, {13, 16, 15}, u"Mutter von Sohn", u"Vater von Sohn", 0},
    };
    // Each result has three lines. For "grandfather" (6, 1) the first line is "P1 [1] ist
    // Grossvater von P6 [6]", then an empty line, then "P6 [6] ist Enkel von P1 [1]".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TRelationshipOutput out = calculate(c.p1, c.p2);
        EXPECT_EQ(chainIds(out.chain), c.chain);
        ASSERT_EQ(out.result.size(), 3);
        EXPECT_EQ(out.result[0], text(c.p2) + u" ist "_s + QString::fromUtf16(c.up) + u" von "_s + text(c.p1));
        EXPECT_EQ(out.result[1], QString());
        EXPECT_EQ(out.result[2], text(c.p1) + u" ist "_s + QString::fromUtf16(c.down) + u" von "_s + text(c.p2));
        // Every case whose chain holds a partner step (brother-in-law, aunt by marriage, couples)
        // expects no common ancestor, 0.
        EXPECT_EQ(out.commonAncestor, c.ancestor);
        // The five detail lines are the ancestor line, an empty line, the chain named from p2, an
        // empty line and the chain named from p1.
        ASSERT_EQ(out.detailInfo.size(), 5);
        EXPECT_EQ(out.detailInfo[0], c.ancestor ? u"Gemeinsamer Vorfahre ist: "_s + text(c.ancestor)
                                                : u"Kein bekannter, gemeinsamer Vorfahre."_s);
        EXPECT_FALSE(out.stopped);
        EXPECT_TRUE(out.warnings.isEmpty());
    }
}

TEST_F(RelationshipFamily, DetailedChainsNameEveryPersonBetween)
{
    // Each step of the chain names the person it reaches, so every person between the two appears
    // with a bracketed number.
    const TRelationshipOutput out = calculate(6, 8);
    EXPECT_EQ(out.detailInfo,
              (QStringList{
                  u"Gemeinsamer Vorfahre ist: P1 [1]"_s,
                  u""_s,
                  u"P8 [8] ist Sohn von P4 [4], ist Sohn von P1 [1], ist Vater von P3 [3], ist Vater von P6 [6]"_s,
                  u""_s,
                  u"P6 [6] ist Sohn von P3 [3], ist Sohn von P1 [1], ist Vater von P4 [4], ist Vater von P8 [8]"_s,
              }));

    const TRelationshipOutput single = calculate(21, 20);
    EXPECT_EQ(single.detailInfo, (QStringList{u"Kein bekannter, gemeinsamer Vorfahre."_s, u""_s,
                                              u"P20 [20] ist Ehemann von P21 [21]"_s, u""_s,
                                              u"P21 [21] ist Ehefrau von P20 [20]"_s}));
}

TEST_F(RelationshipFamily, SamePersonAndNoRelation)
{
    const TRelationshipOutput same = calculate(6, 6);
    EXPECT_EQ(same.result, QStringList{u"Die Personen sind identisch."_s});
    EXPECT_TRUE(same.detailInfo.isEmpty());

    TStoppingProgress progress;
    // Persons 6 and 20 share no chain, so the whole connected family of 6 is searched.
    const TRelationshipOutput none = calculate(6, 20, &progress);
    EXPECT_EQ(none.result, QStringList{u"Keine Verwandtschaft zwischen \"P6 [6]\" und \"P20 [20]\" gefunden."_s});
    EXPECT_TRUE(none.detailInfo.isEmpty());
    EXPECT_TRUE(none.chain.isEmpty());
    EXPECT_FALSE(none.stopped);
    // The whole family of 6 (20 persons) and the unknown parent number 0,
    // each examined once.
    EXPECT_EQ(none.examined, 21);
    // Each level posts "Suche über n Verbindungen...", starting at 1 and ending at the reported
    // level count.
    ASSERT_FALSE(progress.messages.isEmpty());
    EXPECT_EQ(progress.messages.first(), u"Suche über 1 Verbindungen..."_s);
    EXPECT_EQ(progress.messages.last(), u"Suche über "_s + QString::number(none.levels) + u" Verbindungen..."_s);

    // A number no person has is simply not related.
    EXPECT_EQ(calculate(6, 999).result,
              QStringList{u"Keine Verwandtschaft zwischen \"P6 [6]\" und \"P999 [999]\" gefunden."_s});
}

// The target is met when its node is expanded, one level after it was
// reached; levels and examined persons count as a node-by-node search does.
TEST_F(RelationshipFamily, CountsLevelsLikeANodeByNodeSearch)
{
    TStoppingProgress progress;
    const TRelationshipOutput out = calculate(6, 7, &progress);
    EXPECT_EQ(out.levels, 3);
    // Level 1: 6. Level 2: 3 and 5. Level 3: 1, 2 and then 7.
    EXPECT_EQ(out.examined, 6);
    // Then the naming of both directions, one replacement each.
    EXPECT_EQ(progress.messages,
              (QStringList{u"Suche über 1 Verbindungen..."_s, u"Suche über 2 Verbindungen..."_s,
                           u"Suche über 3 Verbindungen..."_s, u"1 Bezeichnung(en) ersetzt."_s,
                           u"1 Bezeichnung(en) ersetzt."_s}));
}

TEST_F(RelationshipFamily, StopRequest)
{
    const struct
    {
        const char *name;
        int p1, p2;
        int stopAt;      // the stop request answers true at this question
        bool found;
    } cases[] = {
        {"stopped after the first level", 6, 8, 1, false},
        {"stopped on the level that reached the target", 6, 3, 1, false},
        {"stopped after the target was met", 6, 3, 2, true},
        {"never stopped", 6, 8, 0, true},
    };
    // For stopped cases the reported level count equals stopAt, because each level asks the stop
    // question once.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TStoppingProgress progress(c.stopAt);
        const TRelationshipOutput out = calculate(c.p1, c.p2, &progress);
        EXPECT_EQ(out.chain.isEmpty(), !c.found);
        if (!c.found) {
            EXPECT_TRUE(out.stopped);
            EXPECT_EQ(out.result, QStringList{u"Keine Verwandtschaft zwischen \""_s + text(c.p1) + u"\" und \""_s
                                              + text(c.p2) + u"\" gefunden."_s});
            EXPECT_EQ(out.levels, c.stopAt);
        }
    }

    // A stop during the naming keeps what was named so far.
    TStoppingProgress naming(3);  // two levels, then the first replacement
    const TRelationshipOutput out = calculate(6, 1, &naming);
    // Even when stopped, the result keeps its three-line shape.
    ASSERT_EQ(out.result.size(), 3);
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(out.result[0], u"P1 [1] ist Grossvater von P6 [6]"_s);
}

TEST_F(RelationshipFamily, BloodRelationsOnlySkipsPartners)
{
    // Without partner steps, 11 is reached as the father of the nephew 10 instead of as the
    // husband of 7.
    EXPECT_EQ(chainIds(calculate(6, 11, nullptr, true).chain), (std::vector<int>{6, 3, 7, 10, 11}));
    // 20 and 21 are linked only by their marriage, so a blood-only search finds nothing.
    EXPECT_TRUE(calculate(20, 21, nullptr, true).chain.isEmpty());
}

TEST_F(RelationshipFamily, EndlessRulesEndWithAWarning)
{
    m_names.setRules(parseRelationRules({u"Vater = Vater von Vater"_s}));
    const TRelationshipOutput out = calculate(6, 3);
    // The endless rule gives exactly one warning, the limit message, and no error.
    EXPECT_EQ(out.warnings, QStringList{TRelationshipCalculator::limitMessage()});
    ASSERT_EQ(out.result.size(), 3);
    // The expansion is cut off, but only after "Vater" has been repeated at least three times.
    EXPECT_TRUE(out.result[0].startsWith(u"P3 [3] ist Vater von Vater von Vater"_s));
}

// Which of several chains of equal length wins depends only on the order in
// which the relatives of a person are added.
TEST(RelationshipSearchOrder, EarlierCreatedNodesWin)
{
    const struct
    {
        const char *name;
        std::vector<PersonRow> persons;
        std::vector<MarriageRow> marriages;
        int from, to;
        std::vector<int> chain;
    } cases[] = {
        {"father before mother",
         {{1, M, 0, 0, u""}, {2, F, 0, 0, u""}, {3, M, 1, 2, u""}, {4, F, 1, 2, u""}},
         {},
         3, 4, {3, 1, 4}},
        {"mother before children",  // 9 is the husband of the mother and of the daughter
         {{1, F, 0, 0, u""}, {2, M, 0, 1, u""}, {3, F, 2, 0, u""}, {9, M, 0, 0, u""}},
         {{50, 9, 3, u""}, {51, 9, 1, u""}},
         2, 9, {2, 1, 9}},
        {"children by birth date, not by number",  // 9 married both daughters
         {{1, M, 0, 0, u""}, {2, F, 1, 0, u"1960.01.01"}, {3, F, 1, 0, u"1950.01.01"}, {9, M, 0, 0, u""}},
         {{50, 9, 2, u""}, {51, 9, 3, u""}},
         1, 9, {1, 3, 9}},
        {"undated children first, baptism when no birth",
         {{1, M, 0, 0, u""}, {2, F, 1, 0, u"1960.01.01"}, {3, F, 1, 0, u"", u"1950.05.01"},
          {4, F, 1, 0, u"0000.00.00"}, {9, M, 0, 0, u""}},
         {{50, 9, 2, u""}, {51, 9, 3, u""}, {52, 9, 4, u""}},
         1, 9, {1, 4, 9}},
        {"equal dates: the Geburt column, then the number",
         {{1, M, 0, 0, u""}, {2, F, 1, 0, u"0000.00.00", u"1950.05.01"}, {3, F, 1, 0, u"", u"1950.05.01"},
          {9, M, 0, 0, u""}},
         {{50, 9, 2, u""}, {51, 9, 3, u""}},
         1, 9, {1, 3, 9}},
        {"children before partners",  // 9 is the daughter's husband and the wife's son
         {{1, M, 0, 0, u""}, {2, F, 0, 0, u""}, {3, F, 1, 0, u""}, {9, M, 0, 2, u""}},
         {{50, 1, 2, u""}, {51, 9, 3, u""}},
         1, 9, {1, 3, 9}},
        {"partners by marriage date, then marriage number",  // 9 is the mother of both wives
         {{1, M, 0, 0, u""}, {2, F, 0, 9, u""}, {3, F, 0, 9, u""}, {4, F, 0, 9, u""}, {9, F, 0, 0, u""}},
         {{51, 1, 2, u"1970.01.01"}, {53, 1, 3, u"1960.01.01"}, {52, 1, 4, u"1960.01.01"}},
         1, 9, {1, 4, 9}},
        {"earlier nodes of a level first",  // 12 is a child of the father's father and the mother's mother
         {{1, M, 10, 0, u""}, {2, F, 0, 11, u""}, {3, M, 1, 2, u""}, {10, M, 0, 0, u""}, {11, F, 0, 0, u""},
          {12, F, 10, 11, u""}},
         {},
         3, 12, {3, 1, 10, 12}},
    };
    // Each case builds its own graph and runs the search directly. For "mother before children",
    // from 2 the mother 1 is visited before 1's child 3, so 9 is reached as the husband of 1, not
    // of 3.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFamilyGraph graph;
        buildGraph(graph, c.persons, c.marriages);
        TRelationshipSearch search(graph);
        QList<TPath> chain;
        ASSERT_EQ(search.search(c.from, c.to, chain), TRelationshipSearch::TOutcome::Found);
        EXPECT_EQ(chainIds(chain), c.chain);
    }
}

// Children and partners are found as the access layer finds them: through
// the Vater column for a man or a person of unknown sex, through the Mutter
// column for a woman.
TEST(RelationshipSearchOrder, RelativesFollowTheParentColumnOfTheSex)
{
    TFamilyGraph graph;
    buildGraph(graph,
               {{1, U, 0, 0, u""}, {2, U, 0, 0, u""}, {3, M, 1, 2, u""}, {4, F, 0, 0, u""}, {5, U, 0, 0, u""}},
               {{50, 4, 5, u""}});
    // All five rows are counted, including those with unknown sex.
    EXPECT_EQ(graph.personCount(), 5);
    const auto childIds = [&graph](int id) {
        std::vector<int> ids;
        for (int node : graph.children(graph.nodeOf(id)))
            ids.push_back(graph.idOf(node));
        return ids;
    };
    const auto partnerIds = [&graph](int id) {
        std::vector<int> ids;
        for (int node : graph.partners(graph.nodeOf(id)))
            ids.push_back(graph.idOf(node));
        return ids;
    };
    EXPECT_EQ(childIds(1), std::vector<int>{3});  // unknown sex as Vater: found
    EXPECT_TRUE(childIds(2).empty());             // unknown sex as Mutter: not found
    // A woman in the Mann column is not found; her spouse of unknown sex in
    // the Frau column is neither.
    EXPECT_TRUE(partnerIds(4).empty());
    EXPECT_TRUE(partnerIds(5).empty());

    TRelationshipSearch search(graph);
    QList<TPath> chain;
    // Parent links follow the child's columns, so 3 reaches 2 as its mother. From 2, however, the
    // child 3 is not found, because children of a person of unknown sex are looked up through the
    // Vater column only.
    EXPECT_EQ(search.search(3, 2, chain), TRelationshipSearch::TOutcome::Found);
    EXPECT_EQ(search.search(2, 3, chain), TRelationshipSearch::TOutcome::NotFound);
}

TEST(RelationshipSearchOrder, SpousesAndParentsThatAreNotStored)
{
    TFamilyGraph graph;
    // 1's father 77 and 2's wife 88 are no stored persons.
    buildGraph(graph, {{1, M, 77, 0, u""}, {2, M, 0, 0, u""}, {3, F, 77, 0, u""}},
               {{50, 2, 88, u""}, {51, 2, 3, u""}});
    // Only rows given as persons count; 77 and 88 do not.
    EXPECT_EQ(graph.personCount(), 3);
    // 77 appears as a parent, so it has a node, but that node is no stored person. The same holds
    // for 0, the missing mother.
    EXPECT_FALSE(graph.exists(graph.nodeOf(77)));
    EXPECT_FALSE(graph.exists(graph.nodeOf(0)));
    // 88 is never a parent, so it has no node at all and nodeOf returns -1.
    EXPECT_EQ(graph.nodeOf(88), -1);
    // The unstored spouse counts as the person number 0 (no person).
    ASSERT_EQ(graph.partners(graph.nodeOf(2)).size(), 2);
    EXPECT_EQ(*graph.partners(graph.nodeOf(2)).begin(), 0);

    // An unstored parent is a node, but no way leads on from it.
    TRelationshipSearch search(graph);
    QList<TPath> chain;
    EXPECT_EQ(search.search(1, 3, chain), TRelationshipSearch::TOutcome::NotFound);
    EXPECT_EQ(search.examined(), 3);  // 1, 77 and 0 (the unknown mother)
    // 77 is still reachable as the father of 1, even though no way leads on from it.
    ASSERT_EQ(search.search(1, 77, chain), TRelationshipSearch::TOutcome::Found);
    EXPECT_EQ(chain.last().forward, skVater);
}

TEST(RelationshipSearch, CommonAncestorByShape)
{
    // Builds a chain that starts at 100 and numbers each later person one higher, with each given
    // backward relation as its step.
    const auto chainOf = [](std::initializer_list<quint8> backward) {
        QList<TPath> chain{TPath{skStart, skStart, 100}};
        int id = 100;
        for (quint8 b : backward)
            chain.append(TPath{skStart, b, ++id});
        return chain;
    };
    const struct
    {
        const char *name;
        QList<TPath> chain;
        int ancestor;
    } cases[] = {
        {"all up", chainOf({skSohn, skTochter}), 102},
        {"all down", chainOf({skVater, skMutter}), 100},
        {"up then down", chainOf({skSohn, skSohn, skVater, skMutter}), 102},
        {"down then up", chainOf({skVater, skSohn}), 0},
        {"up down up", chainOf({skSohn, skVater, skSohn}), 0},
        {"partner step", chainOf({skSohn, skEhemann}), 0},
        {"only a partner step", chainOf({skEhefrau}), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Going up only gives the last person and going down only gives the first. Up then down
        // gives the turning point: in "up then down", 102 after two steps. Down then up, or any
        // partner step, gives 0.
        EXPECT_EQ(commonAncestor(c.chain), c.ancestor);
    }
}

TEST(FamilyGraph, LoadsFromASourceInAnyOrder)
{
    class TSource : public TFamilyGraphSource
    {
    public:
        void forEachPerson(const std::function<void(const TGraphPerson &)> &visit) override
        {
            // Person 9 names 5 and 2 as parents before either has been visited, so the load must
            // not depend on the order of the rows.
            visit({9, 0, 5, 2, u"1990.01.01"_s, {}});
            visit({5, 0, 0, 0, {}, {}});
            visit({3, 0, 9, 0, {}, {}});
            visit({7, 1, 5, 2, u"1980.01.01"_s, {}});
            visit({2, 1, 0, 0, {}, {}});
        }
        void forEachMarriage(const std::function<void(const TGraphMarriage &)> &visit) override
        {
            visit({1, 5, 2, {}});
        }
    } source;
    TFamilyGraph graph;
    graph.load(source);
    EXPECT_EQ(graph.personCount(), 5);
    EXPECT_EQ(graph.idOf(graph.father(graph.nodeOf(3))), 9);
    const auto childIds = [&graph](int id) {
        std::vector<int> ids;
        for (int node : graph.children(graph.nodeOf(id)))
            ids.push_back(graph.idOf(node));
        return ids;
    };
    // Children are ordered by birth date (7 born 1980, then 9 born 1990), not by visit order or
    // number, and both parents list them the same way.
    EXPECT_EQ(childIds(5), (std::vector<int>{7, 9}));
    EXPECT_EQ(childIds(2), (std::vector<int>{7, 9}));
    EXPECT_EQ(childIds(9), std::vector<int>{3});
    // The one marriage links 5 and 2 in both directions.
    ASSERT_EQ(graph.partners(graph.nodeOf(5)).size(), 1);
    EXPECT_EQ(graph.idOf(*graph.partners(graph.nodeOf(5)).begin()), 2);
    ASSERT_EQ(graph.partners(graph.nodeOf(2)).size(), 1);
    EXPECT_EQ(graph.idOf(*graph.partners(graph.nodeOf(2)).begin()), 5);
}

} // namespace
