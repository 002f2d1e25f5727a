/*
 * Orders the entries of a family book so that each child follows right behind the later of its
 * parents, by repeated passes over a given starting order. parentIndex turns each entry's Vater
 * and Mutter ids into entry indices. onCycles then marks the entries that lie on cycles of those
 * links. Both pass functions use these marks so that only parents off every cycle pull a child.
 * ofbParentPasses keeps the order in a TOrderSequence for logarithmic lookups and moves, while
 * ofbParentPassesNaive scans and edits a plain vector; both report the passes run, whether the cap
 * ended them, and how many entries are cyclic.
 */
#include "reports/FamilyBookOrder.h"
#include "reports/OrderSequence.h"

#include <QHash>

#include <algorithm>

namespace {

// Father and mother of each entry as entry indices (−1: none in the book).
struct TParentIndex
{
    // Both vectors are indexed by entry index and have one slot per entry.
    std::vector<int> father, mother;
};

TParentIndex parentIndex(const std::vector<TOFBEntry> &entries)
{
    // QHash::insert replaces an existing key, so when Ids repeat, a parent resolves to the last
    // entry carrying that Id.
    QHash<int, int> indexOfId;
    indexOfId.reserve(qsizetype(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        indexOfId.insert(entries[i].Id, int(i));
    TParentIndex parents;
    parents.father.resize(entries.size(), -1);
    parents.mother.resize(entries.size(), -1);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Only positive ids are looked up; an id of zero or below keeps −1, as does an id that no
        // entry carries. Example: Ids 7, 3, 9 with entry 0 having Vater 3 give father[0] = 1.
        if (entries[i].Vater > 0)
            parents.father[i] = indexOfId.value(entries[i].Vater, -1);
        if (entries[i].Mutter > 0)
            parents.mother[i] = indexOfId.value(entries[i].Mutter, -1);
    }
    return parents;
}

// The strongly connected components of the parent links (Tarjan, with an
// explicit stack so a long line of generations cannot exhaust the call
// stack); an entry is on a cycle when its component has more than one entry
// or it is its own parent.
std::vector<bool> onCycles(const TParentIndex &parents)
{
    const int n = int(parents.father.size());
    // Edge 0 is the father link and edge 1 the mother link; −1 means no parent in the book.
    auto edge = [&](int v, int k) { return k == 0 ? parents.father[size_t(v)] : parents.mother[size_t(v)]; };
    // index is the visit number (−1 while unvisited); low is the smallest visit number reachable
    // from the node through entries still on the stack.
    std::vector<int> index(size_t(n), -1), low(size_t(n), 0);
    std::vector<bool> onStack(size_t(n), false), result(size_t(n), false);
    std::vector<int> stack;
    struct TFrame
    {
        int v;
        int next;   // the next edge to follow: 0 father, 1 mother, 2 done
    };
    // Each frame stands for one pending recursive call, resumed at its next edge.
    std::vector<TFrame> calls;
    int counter = 0;
    for (int root = 0; root < n; ++root) {
        if (index[size_t(root)] >= 0)
            continue;
        calls.push_back({root, 0});
        index[size_t(root)] = low[size_t(root)] = counter++;
        stack.push_back(root);
        onStack[size_t(root)] = true;
        while (!calls.empty()) {
            TFrame &frame = calls.back();
            const int v = frame.v;
            if (frame.next < 2) {
                // next is advanced before any child frame is pushed, so that when the child
                // returns, this frame resumes with the following edge.
                const int w = edge(v, frame.next++);
                if (w < 0)
                    continue;
                if (index[size_t(w)] < 0) {
                    index[size_t(w)] = low[size_t(w)] = counter++;
                    stack.push_back(w);
                    onStack[size_t(w)] = true;
                    calls.push_back({w, 0});
                } else if (onStack[size_t(w)]) {
                    // A link back to an entry still on the stack closes a loop, so v cannot root
                    // its own component.
                    low[size_t(v)] = std::min(low[size_t(v)], index[size_t(w)]);
                }
                continue;
            }
            calls.pop_back();
            if (!calls.empty())
                low[size_t(calls.back().v)] = std::min(low[size_t(calls.back().v)], low[size_t(v)]);
            // Only a node whose low equals its own index roots a component; any other node stays
            // on the stack for an ancestor to collect.
            if (low[size_t(v)] != index[size_t(v)])
                continue;
            std::vector<int> component;
            int w;
            do {
                w = stack.back();
                stack.pop_back();
                onStack[size_t(w)] = false;
                component.push_back(w);
            } while (w != v);
            // A one-entry component counts only with a self-link. Example: A's father is B and B's
            // father is A, so {A, B} forms one component and both are marked.
            const bool cyclic = component.size() > 1 || edge(v, 0) == v || edge(v, 1) == v;
            if (cyclic) {
                for (const int c : component)
                    result[size_t(c)] = true;
            }
        }
    }
    return result;
}

int countTrue(const std::vector<bool> &flags)
{
    return int(std::count(flags.begin(), flags.end(), true));
}

} // namespace

std::vector<bool> entriesOnParentCycles(const std::vector<TOFBEntry> &entries)
{
    return onCycles(parentIndex(entries));
}

TOFBPassResult ofbParentPasses(const std::vector<TOFBEntry> &entries, const std::vector<int> &initial,
                               const TOFBPassStatus &status)
{
    const TParentIndex parents = parentIndex(entries);
    const std::vector<bool> cyclic = onCycles(parents);
    TOFBPassResult result;
    result.onCycle = countTrue(cyclic);
    // A parent pulls when it is an entry off every cycle; −1 otherwise.
    auto puller = [&](int parent) { return parent >= 0 && !cyclic[size_t(parent)] ? parent : -1; };
    std::vector<int> father(entries.size()), mother(entries.size());
    for (size_t e = 0; e < entries.size(); ++e) {
        father[e] = puller(parents.father[e]);
        mother[e] = puller(parents.mother[e]);
    }
    // TOrderSequence needs initial to be a permutation of 0 … n−1.
    TOrderSequence order(initial);
    const int n = order.size();
    bool moved = true;
    while (moved && result.passes < kOFBMaxPasses) {
        ++result.passes;
        if (status)
            status(result.passes);
        moved = false;
        for (int i = 0; i < n;) {
            const int e = order.at(i);
            // p is the 1-based position of the later pulling parent, or 0 when there is none.
            // Example: father at index 4 and mother at index 1 give p = 5; an entry at i = 2 is
            // removed, which shifts the father to 3, and is reinserted at 4, right behind him.
            int p = 0;
            if (father[size_t(e)] >= 0)
                p = order.indexOf(father[size_t(e)]) + 1;
            if (mother[size_t(e)] >= 0)
                p = std::max(p, order.indexOf(mother[size_t(e)]) + 1);
            // Entries only ever move forward. i stays where it is, so the entry that has just slid
            // into position i is examined next.
            if (i < p - 1) {
                order.move(i, p - 1);
                moved = true;
            } else {
                ++i;
            }
        }
    }
    // capped is set only when the last pass permitted still moved an entry.
    result.capped = moved;
    result.order = order.items();
    return result;
}

TOFBPassResult ofbParentPassesNaive(const std::vector<TOFBEntry> &entries, const std::vector<int> &initial,
                                    const TOFBPassStatus &status)
{
    const std::vector<bool> cyclic = entriesOnParentCycles(entries);
    TOFBPassResult result;
    result.onCycle = countTrue(cyclic);
    std::vector<int> list = initial;
    // The 1-based position of the entry of person `id`, 0 when there is none
    // or it lies on a cycle.
    auto bookNumber = [&](int id) {
        if (id <= 0)
            return 0;
        // A linear scan that takes the first entry in current order with that Id, which makes each
        // lookup O(n).
        for (size_t k = 0; k < list.size(); ++k) {
            if (entries[size_t(list[k])].Id == id)
                return cyclic[size_t(list[k])] ? 0 : int(k) + 1;
        }
        return 0;
    };
    bool moved = true;
    while (moved && result.passes < kOFBMaxPasses) {
        ++result.passes;
        if (status)
            status(result.passes);
        moved = false;
        for (int i = 0; i < int(list.size());) {
            const TOFBEntry &entry = entries[size_t(list[size_t(i)])];
            const int p = std::max(bookNumber(entry.Vater), bookNumber(entry.Mutter));
            if (i < p - 1) {
                const int e = list[size_t(i)];
                // Erase followed by insert at p − 1 matches TOrderSequence::move, where the target
                // index counts positions without the moved entry.
                list.erase(list.begin() + i);
                list.insert(list.begin() + (p - 1), e);
                moved = true;
            } else {
                ++i;
            }
        }
    }
    result.capped = moved;
    result.order = list;
    return result;
}
