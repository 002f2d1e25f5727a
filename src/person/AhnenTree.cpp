/*
 * Builds a TTreeNode tree depth-first. addBranch reads a person's parents or children from
 * TRecordStore and calls addNode for each one, and addNode calls addBranch again. The shared
 * counters m_count and m_depth and the id path m_path are reset by build() for each tree.
 */
#include "person/AhnenTree.h"
#include "store/Person.h"

#include <algorithm>

int treeImageOfSex(int geschlecht)
{
    // Any code other than 0 or 1 maps to 2, the unknown image.
    return geschlecht == 0 || geschlecht == 1 ? geschlecht : 2;
}

TAhnenTreeBuilder::TAhnenTreeBuilder(TRecordStore &store, TDirection direction, int maxGenerations)
    : m_store(store), m_direction(direction), m_maxGenerations(maxGenerations)
{
}

std::unique_ptr<TTreeNode> TAhnenTreeBuilder::build(const TPerson &root)
{
    auto node = std::make_unique<TTreeNode>();
    node->id = root.Id;
    node->text = root.identText();
    node->image = treeImageOfSex(root.Geschlecht);
    m_count = 0;
    m_depth = 0;
    m_path.assign(1, root.Id);
    addBranch(root, *node);
    m_path.clear();
    return node;
}

void TAhnenTreeBuilder::addNode(TTreeNode &parent, const TPerson &person)
{
    ++m_count;
    auto node = std::make_unique<TTreeNode>();
    node->id = person.Id;
    node->text = person.identText();
    node->image = treeImageOfSex(person.Geschlecht);
    TTreeNode &added = *node;
    parent.children.push_back(std::move(node));
    // A positive id that is already on the path means a loop. The node is kept but marked, and its
    // branch is not read. Ids of 0 or below are never checked against the path.
    if (person.Id > 0 && std::find(m_path.begin(), m_path.end(), person.Id) != m_path.end()) {
        added.repeated = true;
        return;
    }
    m_path.push_back(person.Id);
    addBranch(person, added);
    m_path.pop_back();
}

void TAhnenTreeBuilder::addBranch(const TPerson &person, TTreeNode &node)
{
    // m_depth counts generations below the root. With maxGenerations 2, the root's parents and
    // grandparents are added, and the nodes at depth 2 get no children.
    if (m_depth >= m_maxGenerations)
        return;
    ++m_depth;
    if (m_direction == TDirection::Ancestors) {
        for (int parentId : {person.Vater, person.Mutter}) {
            if (parentId > 0) {
                std::unique_ptr<TPerson> parent = m_store.getPerson(parentId);
                addNode(node, *parent);
            }
        }
    } else {
        std::unique_ptr<TChildren> children = m_store.getChildren(person);
        for (int i = 0; children && i < children->count(); ++i)
            addNode(node, *children->at(i));
    }
    --m_depth;
}
