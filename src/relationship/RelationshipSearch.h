#pragma once
#include <QList>
#include <QString>

class TFamilyGraph;
class TUserInterface;

// The kind of one step of a relationship chain, seen from the previous
// person X towards the next person Y.
enum TStepKind : quint8 {
    skVater = 0,    // Y is X's father
    skMutter = 1,   // Y is X's mother
    skSohn = 2,     // Y is X's son
    skTochter = 3,  // Y is X's daughter
    skEhemann = 4,  // Y is X's husband (male partner)
    skEhefrau = 5,  // Y is X's wife (partner of female or unknown sex)
    skStart = 6,    // the start of a chain
};

// "Vater", "Mutter", "Sohn", "Tochter", "Ehemann", "Ehefrau"; empty for skStart.
QString stepKindText(quint8 kind);

// One node of a found chain: the person and how it is related to the
// previous node (forward: its role towards the previous person; backward:
// the previous person's role towards it). The start node has skStart twice.
struct TPath
{
    quint8 forward = skStart;
    quint8 backward = skStart;
    int person = 0;  // person Id
};

// The breadth-first search for the shortest chain of parent, child and
// partner steps from one person to another.
//
// Among chains of equal length the one whose nodes were created first wins:
// a person's father before the mother, the mother before the children (in
// children order), the children before the partners (in marriage order),
// and relatives of earlier nodes of a level before those of later ones.
// Every person enters the search once, so a search that finds nothing has
// visited the whole connected family of the start person once.
class TRelationshipSearch
{
public:
    enum class TOutcome { Found, NotFound, Stopped };

    explicit TRelationshipSearch(const TFamilyGraph &graph) : m_graph(graph) {}

    // When set, partner steps are not followed (blood relations only).
    void setBloodRelativesOnly(bool on) { m_bloodRelativesOnly = on; }

    // Searches from `from` to `to` (different Ids). On Found, `chain` holds
    // the nodes from `from` (index 0) to `to`. After each level `progress`
    // (the window's user interface, or none) shows "Suche über " + level +
    // " Verbindungen..." as status and steps its progress with the persons
    // examined; a stop request there ends the search (Stopped, `chain` empty).
    TOutcome search(int from, int to, QList<TPath> &chain, TUserInterface *progress = nullptr);

    // Of the last search: persons examined and levels counted.
    qint64 examined() const { return m_examined; }
    int levels() const { return m_levels; }

private:
    bool levelDone(TUserInterface *progress);

    const TFamilyGraph &m_graph;
    bool m_bloodRelativesOnly = false;
    qint64 m_examined = 0;
    int m_levels = 0;
};

// The common ancestor of a chain (Id), or 0 when it has none: the last
// person when every step goes up to a parent, the first when every step
// goes down to a child, the top person when up steps are followed only by
// down steps; none for a partner step or any other shape.
int commonAncestor(const QList<TPath> &chain);
