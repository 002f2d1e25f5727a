#include "common/TestSupport.h"
#include "reports/FamilyBookOrder.h"
#include "reports/OrderSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace {

std::vector<int> identity(int n)
{
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

TEST(OrderSequence, MovesAndLookupsMatchAPlainList)
{
    std::mt19937 random(7);
    for (const int n : {1, 2, 3, 17, 500}) {
        SCOPED_TRACE(n);
        std::vector<int> initial = identity(n);
        std::shuffle(initial.begin(), initial.end(), random);
        TOrderSequence sequence(initial);
        std::vector<int> list = initial;
        ASSERT_EQ(sequence.items(), list);
        for (int step = 0; step < 2000; ++step) {
            const int from = int(random() % unsigned(n));
            const int to = int(random() % unsigned(n));
            sequence.move(from, to);
            const int item = list[size_t(from)];
            list.erase(list.begin() + from);
            list.insert(list.begin() + to, item);
            const int probe = int(random() % unsigned(n));
            ASSERT_EQ(sequence.at(probe), list[size_t(probe)]);
            ASSERT_EQ(sequence.indexOf(list[size_t(probe)]), probe);
        }
        EXPECT_EQ(sequence.items(), list);
        EXPECT_EQ(sequence.size(), n);
    }
}

TOFBEntry entry(int id, int vater = 0, int mutter = 0)
{
    return {id, vater, mutter, QString()};
}

TEST(FamilyBookOrder, FindsTheEntriesOnParentCycles)
{
    struct Case
    {
        const char *name;
        std::vector<TOFBEntry> entries;
        std::vector<bool> onCycle;
    } const cases[] = {
        {"a line of generations", {entry(1), entry(2, 1), entry(3, 2, 1)}, {false, false, false}},
        {"own father", {entry(1, 1), entry(2, 1)}, {true, false}},
        {"two fathers of each other", {entry(1, 2), entry(2, 1), entry(3, 1)}, {true, true, false}},
        {"three through mothers", {entry(1, 0, 3), entry(2, 0, 1), entry(3, 0, 2), entry(4, 3, 9)},
         {true, true, true, false}},
        // The cycle runs through person 9, who is not in the book.
        {"through a person outside", {entry(1, 9), entry(2, 1)}, {false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entriesOnParentCycles(c.entries), c.onCycle);
    }
}

// The parent passes as the book describes them, on small fixtures whose
// result is worked out by hand (Id order = initial order).
TEST(FamilyBookOrder, ParentsComeBeforeTheirChildren)
{
    struct Case
    {
        const char *name;
        std::vector<TOFBEntry> entries;
        std::vector<int> order;   // Ids in book order
        int passes;
    } const cases[] = {
        {"nothing to move", {entry(1), entry(2, 1)}, {1, 2}, 1},
        {"child dated before its father", {entry(2, 1), entry(1)}, {1, 2}, 2},
        // Undated children stand first; each moves right behind the later
        // of its two parents, so the second child lands before the first.
        {"behind the later parent", {entry(3, 1, 2), entry(4, 1, 2), entry(1), entry(5), entry(2)}, {1, 5, 2, 4, 3}, 2},
        {"three generations reversed", {entry(3, 2), entry(2, 1), entry(1)}, {1, 2, 3}, 2},
        {"a parent outside the book", {entry(2, 7), entry(1)}, {2, 1}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TOFBPassResult result = ofbParentPasses(c.entries, identity(int(c.entries.size())));
        std::vector<int> ids;
        for (const int e : result.order)
            ids.push_back(c.entries[size_t(e)].Id);
        EXPECT_EQ(ids, c.order);
        EXPECT_EQ(result.passes, c.passes);
        EXPECT_FALSE(result.capped);
    }
}

TEST(FamilyBookOrder, CyclicParentsEndThePasses)
{
    // 1 and 2 are each other's fathers; 3 is a child of 1 with mother 4;
    // 5 is its own father. Without the cycle rule the first pass would move
    // 1 and 2 behind each other for ever.
    const std::vector<TOFBEntry> entries = {entry(3, 1, 4), entry(1, 2), entry(2, 1), entry(5, 5), entry(4)};
    std::vector<int> statusPasses;
    const TOFBPassResult result =
        ofbParentPasses(entries, identity(5), [&](int pass) { statusPasses.push_back(pass); });
    EXPECT_EQ(result.onCycle, 3);
    EXPECT_FALSE(result.capped);
    EXPECT_EQ(statusPasses, (std::vector<int>{1, 2}));
    // Only 4 pulls: 3 moves behind its mother; 1 and 2 pull nobody.
    std::vector<int> ids;
    for (const int e : result.order)
        ids.push_back(entries[size_t(e)].Id);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 5, 4, 3}));
    EXPECT_EQ(ofbParentPassesNaive(entries, identity(5)).order, result.order);
}

// Random family graphs: persons in generations, parents from earlier
// generations (some outside the book), Ids shuffled, the start order
// shuffled. With `cycles`, some parents come from anywhere.
std::vector<TOFBEntry> randomFamily(std::mt19937 &random, int n, bool cycles)
{
    std::vector<int> ids(static_cast<size_t>(n));
    std::iota(ids.begin(), ids.end(), 1);
    std::shuffle(ids.begin(), ids.end(), random);
    std::vector<TOFBEntry> entries;
    for (int i = 0; i < n; ++i) {
        auto parent = [&]() -> int {
            const unsigned roll = random() % 10;
            if (roll < 3 || i == 0)
                return 0;
            if (roll == 3)
                return n + 1 + int(random() % 50);   // a person outside the book
            const int limit = cycles && random() % 8 == 0 ? n : i;
            return ids[random() % unsigned(limit)];
        };
        entries.push_back(entry(ids[size_t(i)], parent(), parent()));
    }
    return entries;
}

TEST(FamilyBookOrder, FastPassesGiveTheNaiveOrder)
{
    std::mt19937 random(20261215);
    for (int round = 0; round < 250; ++round) {
        const bool cycles = round >= 200;
        const int n = 1 + int(random() % 300);
        SCOPED_TRACE(testing::Message() << "round " << round << ", n " << n << (cycles ? ", cycles" : ""));
        const std::vector<TOFBEntry> entries = randomFamily(random, n, cycles);
        std::vector<int> initial = identity(n);
        std::shuffle(initial.begin(), initial.end(), random);
        const TOFBPassResult fast = ofbParentPasses(entries, initial);
        const TOFBPassResult naive = ofbParentPassesNaive(entries, initial);
        ASSERT_EQ(fast.order, naive.order);
        EXPECT_EQ(fast.passes, naive.passes);
        EXPECT_EQ(fast.onCycle, naive.onCycle);
        EXPECT_FALSE(fast.capped);
        // One pass settles every position for good; the second confirms.
        EXPECT_LE(fast.passes, 2);
        if (cycles)
            continue;
        // Every entry stands behind those of its parents.
        std::vector<int> position(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            position[size_t(fast.order[size_t(k)])] = k;
        std::unordered_map<int, int> indexOfId;
        for (int e = 0; e < n; ++e)
            indexOfId[entries[size_t(e)].Id] = e;
        for (int e = 0; e < n; ++e) {
            for (const int parent : {entries[size_t(e)].Vater, entries[size_t(e)].Mutter}) {
                const auto it = indexOfId.find(parent);
                if (it != indexOfId.end())
                    ASSERT_LT(position[size_t(it->second)], position[size_t(e)]);
            }
        }
    }
}

} // namespace
