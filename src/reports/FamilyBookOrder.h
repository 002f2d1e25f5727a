#pragma once
#include <QString>

#include <functional>
#include <vector>

// One entry of the printed local family book: the person and its parents as
// the search found them (the parents are kept so that ordering never reads
// the database again) and the text the list shows and sorts by.
struct TOFBEntry
{
    int Id = 0;
    int Vater = 0;
    int Mutter = 0;
    QString text;
};

// What the parent passes did.
struct TOFBPassResult
{
    std::vector<int> order;   // entry indices in book order
    int passes = 0;           // passes run, the last one (moving nothing) included
    bool capped = false;      // the pass limit ended the passes
    int onCycle = 0;          // entries on a cycle of parent links
};

// Called as each pass begins, with its number 1, 2, ….
using TOFBPassStatus = std::function<void(int pass)>;

inline constexpr int kOFBMaxPasses = 999;

// The entries that lie on a cycle of parent links among the entries
// themselves (a person who is its own ancestor through entries of the book,
// itself included): true at their indices. Parents outside the book break
// no cycle here and make none.
std::vector<bool> entriesOnParentCycles(const std::vector<TOFBEntry> &entries);

// The parent passes of the "Datum" order. A pass looks at the positions
// i = 0, 1, …: P is the larger book number (1-based position) of the
// entry's father and mother in the book, 0 for a parent that is no entry.
// When i < P − 1 the entry moves to index P − 1, right behind that parent,
// and position i is looked at again; otherwise i advances. Passes repeat
// while one moved an entry, at most kOFBMaxPasses.
//
// A parent on a cycle of parent links pulls no child (it counts as 0):
// otherwise the moves of one pass would go round that cycle for ever. So
// only parents off cycles pull, their links form no cycle, and a pass ends.
//
// `initial` is the sorted order (entry indices). The fast version keeps the
// order in a TOrderSequence with the parents as entry indices, O(log n) per
// step; the naive one does what the words say, with list scans, and is the
// reference for tests. Both give the same order.
TOFBPassResult ofbParentPasses(const std::vector<TOFBEntry> &entries, const std::vector<int> &initial,
                               const TOFBPassStatus &status = {});
TOFBPassResult ofbParentPassesNaive(const std::vector<TOFBEntry> &entries, const std::vector<int> &initial,
                                    const TOFBPassStatus &status = {});
