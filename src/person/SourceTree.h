#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TPersonSelectionView;

// One node of the sources tree: a detail part of a source (personId 0) or
// a person citing the source above it.
struct TSourceNode
{
    int parent = -1;             // -1: a top-level node
    int row = 0;                 // position among its parent's children
    int personId = 0;            // 0 for a source node
    int textIndex = -1;          // person node: index into TSourceTree::personTexts
    QString text;                // source node: the detail part
    std::vector<int> children;   // node indexes, sorted by text
};

// The tree of the sources window: every source part cited by the persons
// read, split into its detail levels (book › page › detail), with the
// citing persons below each part's deepest level.
//
// Building, in one walk over "Person.DB" by Id:
// - A person's source fields Quelle, GeburtQuelle, TodQuelle, TaufeQuelle,
//   BestattungQuelle are taken in this order, a text equal (exactly) to one
//   taken before counts once. Each source part of a taken text (source
//   separator, option 28) that contains the filter (case-sensitive; empty:
//   all) is a heading; a person is filed once per heading.
// - The headings are sorted once by their detail parts, trimmed and case
//   folded, part by part, then by their exact text. Written in that order,
//   each heading adds nodes for its detail parts beyond those it shares
//   (case ignored) with the previous heading, and its persons go below its
//   own deepest part. A heading with no part (an empty one) adds no node;
//   its persons are top-level nodes.
// - Every level is sorted by node text for display (German collation).
//
// Only the person's Id and identification text are kept, once per person.
class TSourceTree
{
public:
    std::vector<TSourceNode> nodes;
    std::vector<int> roots;          // top-level node indexes, sorted
    QStringList personTexts;         // identText of each person filed

    // Reads the persons of `databaseDirectory` (all of them, or with
    // `selection` only those selected) and builds the tree. False when the
    // user stopped the walk through userInterface(); the tree is then
    // empty. Engine failures propagate; the tree is then empty too.
    bool build(const QString &databaseDirectory, const QString &filter,
               const TPersonSelectionView *selection = nullptr);
    void clear();

    QString nodeText(int node) const;
    // The tree as text: one line per node, two blanks of indent per level,
    // handed out one by one (a million lines need not be held at once).
    void forEachLine(const std::function<void(const QString &)> &line) const;
    QStringList dump() const;
};
