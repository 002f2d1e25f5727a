#pragma once
#include <QString>

#include <memory>
#include <vector>

class TPerson;
class TRecordStore;

// One person of an ancestors or descendants tree.
struct TTreeNode
{
    int id = 0;                 // 0: a parent number naming no existing person
    QString text;               // identText
    int image = 2;              // 0 male, 1 female, 2 unknown
    bool repeated = false;      // already on the path to the root: not followed further
    std::vector<std::unique_ptr<TTreeNode>> children;
};

// The image of a sex code: 0 "MALE", 1 "FEMALE", 2 "UNKNOWN" for any other.
int treeImageOfSex(int geschlecht);

// Builds the tree of one person as the tree views show it. Generations 1 to
// maxGenerations above (ancestors: father before mother) or below
// (descendants: children in the order of getChildren, by birth) the root
// are read, one person read per node. A person met along several lines is
// shown once per line and counted each time.
//
// Bad data can make a person its own ancestor (or descendant). Such a
// person, met again on the path back to the root, gets its node but is not
// followed further, so the tree stays finite and free of repeats of the
// loop whatever the generation limit.
class TAhnenTreeBuilder
{
public:
    enum class TDirection { Ancestors, Descendants };

    TAhnenTreeBuilder(TRecordStore &store, TDirection direction, int maxGenerations);

    // The tree of `root` (its node first). nodeCount() then tells how many
    // nodes lie below the root.
    std::unique_ptr<TTreeNode> build(const TPerson &root);
    int nodeCount() const { return m_count; }

private:
    void addBranch(const TPerson &person, TTreeNode &node);
    void addNode(TTreeNode &parent, const TPerson &person);

    TRecordStore &m_store;
    TDirection m_direction;
    int m_maxGenerations;
    int m_count = 0;
    int m_depth = 0;
    std::vector<int> m_path;   // ids from the root down to the current node
};
