#include "relationship/RelationshipSearch.h"

#include "relationship/FamilyGraph.h"
#include "base/UserInterface.h"

#include <vector>

using namespace Qt::StringLiterals;


QString stepKindText(quint8 kind)
{
    switch (kind) {
    case skVater: return u"Vater"_s;
    case skMutter: return u"Mutter"_s;
    case skSohn: return u"Sohn"_s;
    case skTochter: return u"Tochter"_s;
    case skEhemann: return u"Ehemann"_s;
    case skEhefrau: return u"Ehefrau"_s;
    default: return QString();
    }
}

namespace {

// A search node; `previous` indexes the node list, `node` the graph.
struct TSearchNode
{
    int node;
    int previous;
    quint8 forward;
    quint8 backward;
};

} // namespace

bool TRelationshipSearch::levelDone(TUserInterface *progress)
{
    ++m_levels;
    if (!progress)
        return true;
    progress->showStatus(u"Suche über "_s + QString::number(m_levels) + u" Verbindungen..."_s);
    return progress->stepProgress(m_examined);
}

TRelationshipSearch::TOutcome TRelationshipSearch::search(int from, int to, QList<TPath> &chain,
                                                          TUserInterface *progress)
{
    Q_ASSERT(from != to);
    chain.clear();
    m_examined = 0;
    m_levels = 0;
    const int start = m_graph.nodeOf(from);
    const int target = m_graph.nodeOf(to);
    if (start < 0 || target < 0) {
        // A number no row has is examined, leads nowhere and ends the search
        // after one level; a target no row has is never met.
        m_examined = 1;
        return levelDone(progress) ? TOutcome::NotFound : TOutcome::Stopped;
    }

    std::vector<TSearchNode> nodes;
    nodes.reserve(size_t(m_graph.nodeCount()));
    std::vector<char> visited(size_t(m_graph.nodeCount()), 0);
    nodes.push_back({start, -1, skStart, skStart});
    visited[size_t(start)] = 1;

    int found = -1;
    // Adds a relative of node `n` unless the search has seen it; true when
    // it is the target.
    const auto add = [&](int n, int relative, quint8 forward, quint8 backward) {
        if (visited[size_t(relative)])
            return false;
        visited[size_t(relative)] = 1;
        nodes.push_back({relative, n, forward, backward});
        return relative == target;
    };
    const auto expand = [&](int n) {
        const int x = nodes[size_t(n)].node;
        if (!m_graph.exists(x))
            return false;
        const bool male = m_graph.sex(x) == 0;
        const quint8 asChild = male ? skSohn : skTochter;
        if (add(n, m_graph.father(x), skVater, asChild) || add(n, m_graph.mother(x), skMutter, asChild))
            return true;
        const quint8 asParent = male ? skVater : skMutter;
        for (int child : m_graph.children(x))
            if (add(n, child, m_graph.sex(child) == 0 ? skSohn : skTochter, asParent))
                return true;
        if (m_bloodRelativesOnly)
            return false;
        const quint8 asPartner = male ? skEhemann : skEhefrau;
        for (int partner : m_graph.partners(x))
            if (add(n, partner, m_graph.sex(partner) == 0 ? skEhemann : skEhefrau, asPartner))
                return true;
        return false;
    };

    size_t levelBegin = 0;
    while (levelBegin < nodes.size()) {
        const size_t levelEnd = nodes.size();
        for (size_t n = levelBegin; n < levelEnd && found < 0; ++n) {
            ++m_examined;
            if (expand(int(n))) {
                found = int(nodes.size()) - 1;
                // The rest of the level is expanded in the node-by-node
                // search too; it only adds nodes behind the target's.
                m_examined += qint64(levelEnd - n - 1);
            }
        }
        levelBegin = levelEnd;
        if (!levelDone(progress))
            return TOutcome::Stopped;
        if (found >= 0) {
            // The target's node was created on this level. A node-by-node
            // search meets it when it expands it on the next level; no other
            // node of that level can change the chain, so only the level is
            // still counted.
            // A stop requested after that level no longer matters: the
            // target is met.
            m_examined += qint64(size_t(found) - levelBegin) + 1;
            levelDone(progress);
            break;
        }
    }
    if (found < 0)
        return TOutcome::NotFound;

    for (int n = found; n >= 0; n = nodes[size_t(n)].previous) {
        const TSearchNode &node = nodes[size_t(n)];
        chain.prepend({node.forward, node.backward, m_graph.idOf(node.node)});
    }
    return TOutcome::Found;
}

int commonAncestor(const QList<TPath> &chain)
{
    if (chain.size() < 2)
        return 0;
    // A step's backward kind is the previous person's role towards the
    // node: son or daughter means the step went up to a parent.
    const auto isUp = [](const TPath &p) { return p.backward == skSohn || p.backward == skTochter; };
    const auto isDown = [](const TPath &p) { return p.backward == skVater || p.backward == skMutter; };
    qsizetype i = 1;
    while (i < chain.size() && isUp(chain[i]))
        ++i;
    if (i == chain.size())
        return chain.last().person;
    const qsizetype top = i - 1;
    while (i < chain.size() && isDown(chain[i]))
        ++i;
    if (i != chain.size())
        return 0;
    return chain[top].person;
}
