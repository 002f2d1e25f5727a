#pragma once
#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// One row of "Person.DB" as the family graph needs it. `Geburt` and `Taufe`
// are the column texts as stored (an empty column stays empty): the children
// order depends on the difference between an empty column and "0000.00.00".
struct TGraphPerson
{
    int Id = 0;
    quint8 Geschlecht = 2;  // 0 male, 1 female, 2 unknown
    int Vater = 0;
    int Mutter = 0;
    QString Geburt;
    QString Taufe;
};

// One row of "Ehe.DB" as the family graph needs it; `Heirat` as stored.
struct TGraphMarriage
{
    int Id = 0;
    int Mann = 0;
    int Frau = 0;
    QString Heirat;
};

// Where a family graph is loaded from: the access layer walks its person and
// marriage tables once, each row through the visitor, in any order.
class TFamilyGraphSource
{
public:
    virtual ~TFamilyGraphSource();
    virtual void forEachPerson(const std::function<void(const TGraphPerson &)> &visit) = 0;
    virtual void forEachMarriage(const std::function<void(const TGraphMarriage &)> &visit) = 0;
};

// The parent, child and partner relations of a whole database in flat arrays,
// for searches that visit a large part of the family (the relationship
// calculator). Built once; rebuild it after the database changed.
//
// Every person has a node index. Node 0 stands for the person number 0 ("no
// person"); nodes 1 .. personCount() are the stored persons in ascending Id;
// behind them follow the numbers that a Vater or Mutter column names but no
// stored person has. Node 0 and those behind the stored persons "exist" not:
// a search may reach them but never leaves them.
//
// The relatives of a node come in the order the access layer reads them:
// - children as getChildren lists them: the persons whose Vater is this
//   person (male or unknown sex) or whose Mutter is this person (female),
//   ascending by birth date, else baptism date, dateless first; ties in the
//   order of the parent index, i.e. by the Geburt column text, then by Id.
// - partners as getPartners lists them: the marriages in whose Mann column
//   this person stands (male or unknown sex) or in whose Frau column she
//   stands (female), by Heirat text, then by marriage Id; the partner is the
//   other spouse, node 0 when that spouse is not stored. For a person of
//   unknown sex the wife of each such marriage is the partner.
class TFamilyGraph
{
public:
    TFamilyGraph();

    void load(TFamilyGraphSource &source);

    // Stored persons, without node 0 and the unstored numbers.
    int personCount() const { return m_storedEnd - 1; }
    int nodeCount() const { return int(m_ids.size()); }

    // Bytes held by the arrays (for benchmarks).
    qint64 memoryUsage() const;

    // The node of a person number, or -1 when neither a stored person nor a
    // parent column has it.
    int nodeOf(int id) const;
    int idOf(int node) const { return m_ids[node]; }
    bool exists(int node) const { return node >= 1 && node < m_storedEnd; }
    quint8 sex(int node) const { return m_sex[node]; }
    int father(int node) const { return m_father[node]; }
    int mother(int node) const { return m_mother[node]; }

    struct TRange
    {
        const int *first;
        const int *last;
        const int *begin() const { return first; }
        const int *end() const { return last; }
        int size() const { return int(last - first); }
    };
    TRange children(int node) const { return range(m_childStart, m_children, node); }
    TRange partners(int node) const { return range(m_partnerStart, m_partners, node); }

    // The compact rows a graph is built from (one conversion per table row,
    // so that loading a large database never holds its texts).
    struct TPersonRow
    {
        int id;
        int vater;
        int mutter;
        quint32 geburtKey;  // dateOrderKey of the Geburt column
        quint32 childKey;   // dateOrderKey of the childSortKey; 0 when undated
        quint8 sex;
    };
    struct TMarriageRow
    {
        int id;
        int mann;
        int frau;
        quint32 heiratKey;
    };
    static TPersonRow personRow(const TGraphPerson &person);
    static TMarriageRow marriageRow(const TGraphMarriage &marriage);
    void build(std::vector<TPersonRow> &&persons, std::vector<TMarriageRow> &&marriages);

private:
    static TRange range(const std::vector<int> &start, const std::vector<int> &items, int node);
    void buildParents(const std::vector<TPersonRow> &persons);
    void buildChildren(const std::vector<TPersonRow> &persons);
    void buildPartners(const std::vector<TMarriageRow> &marriages);
    int storedNode(int id) const;
    int parentNode(int id);

    std::vector<int> m_ids;             // node -> person number; ascending over 1 .. m_storedEnd-1
    std::vector<quint8> m_sex;
    std::vector<int> m_father;          // node -> node of Vater (0 for none)
    std::vector<int> m_mother;
    std::vector<int> m_childStart;      // node -> first entry in m_children; one entry more than nodes
    std::vector<int> m_children;
    std::vector<int> m_partnerStart;
    std::vector<int> m_partners;
    QHash<int, int> m_unstored;         // person number -> node, for numbers behind m_storedEnd
    std::vector<int> m_denseIndex;      // person number -> node while building, when numbers are dense
    int m_storedEnd = 1;
};

// Fills a graph by hand, for tests and for generated families.
class TFamilyGraphBuilder
{
public:
    // Returns the new person's Id for convenience.
    int addPerson(int id, quint8 sex, int vater = 0, int mutter = 0,
                  const QString &geburt = QString(), const QString &taufe = QString());
    void addMarriage(int id, int mann, int frau, const QString &heirat = QString());
    void reserve(qsizetype persons, qsizetype marriages);
    // Moves the rows into `graph`; the builder is empty afterwards.
    void buildInto(TFamilyGraph &graph);

private:
    std::vector<TFamilyGraph::TPersonRow> m_persons;
    std::vector<TFamilyGraph::TMarriageRow> m_marriages;
};

// A date column text as an integer that orders as the text does: the empty
// text first, then "0000.00.00", then the dates. Texts that are no
// "yyyy.mm.dd" (the access layer writes none) sort by their digits.
quint32 dateOrderKey(const QString &text);
