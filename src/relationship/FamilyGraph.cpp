#include "relationship/FamilyGraph.h"

#include <algorithm>
#include <numeric>

TFamilyGraphSource::~TFamilyGraphSource() = default;

quint32 dateOrderKey(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // "yyyy.mm.dd" compares as text exactly as its eight digits compare as
    // a number; "0000.00.00" becomes 1, so that it follows the empty text.
    quint32 digits = 0;
    int count = 0;
    for (QChar c : text) {
        if (c.isDigit() && count < 8) {
            digits = digits * 10 + quint32(c.digitValue());
            ++count;
        }
    }
    for (; count < 8; ++count)
        digits *= 10;
    return digits + 1;
}

TFamilyGraph::TFamilyGraph()
{
    build({}, {});
}

TFamilyGraph::TPersonRow TFamilyGraph::personRow(const TGraphPerson &p)
{
    // childSortKey: Geburt if known, else Taufe if known, else nothing; an
    // empty column reads as "0000.00.00", which is "not known" (key <= 1).
    const quint32 geburt = dateOrderKey(p.Geburt);
    const quint32 taufe = dateOrderKey(p.Taufe);
    const quint32 child = geburt > 1 ? geburt : taufe > 1 ? taufe : 0;
    return {p.Id, p.Vater, p.Mutter, geburt, child, p.Geschlecht};
}

TFamilyGraph::TMarriageRow TFamilyGraph::marriageRow(const TGraphMarriage &m)
{
    return {m.Id, m.Mann, m.Frau, dateOrderKey(m.Heirat)};
}

void TFamilyGraph::load(TFamilyGraphSource &source)
{
    std::vector<TPersonRow> persons;
    std::vector<TMarriageRow> marriages;
    source.forEachPerson([&persons](const TGraphPerson &p) { persons.push_back(personRow(p)); });
    source.forEachMarriage([&marriages](const TGraphMarriage &m) { marriages.push_back(marriageRow(m)); });
    build(std::move(persons), std::move(marriages));
}

TFamilyGraph::TRange TFamilyGraph::range(const std::vector<int> &start, const std::vector<int> &items, int node)
{
    const int *base = items.data();
    return {base + start[node], base + start[node + 1]};
}

qint64 TFamilyGraph::memoryUsage() const
{
    const auto bytes = [](const auto &v) { return qint64(v.capacity() * sizeof(v[0])); };
    return bytes(m_ids) + bytes(m_sex) + bytes(m_father) + bytes(m_mother) + bytes(m_childStart)
           + bytes(m_children) + bytes(m_partnerStart) + bytes(m_partners)
           + qint64(m_unstored.capacity()) * qint64(2 * sizeof(int));
}

int TFamilyGraph::nodeOf(int id) const
{
    const int stored = storedNode(id);
    if (stored >= 0)
        return stored;
    if (id == 0)
        return 0;
    return m_unstored.value(id, -1);
}

int TFamilyGraph::storedNode(int id) const
{
    if (!m_denseIndex.empty())
        return id > 0 && size_t(id) < m_denseIndex.size() ? m_denseIndex[size_t(id)] : -1;
    const auto first = m_ids.begin() + 1;
    const auto last = m_ids.begin() + m_storedEnd;
    const auto it = std::lower_bound(first, last, id);
    return it != last && *it == id ? int(it - m_ids.begin()) : -1;
}

int TFamilyGraph::parentNode(int id)
{
    if (id == 0)
        return 0;
    const int stored = storedNode(id);
    if (stored >= 0)
        return stored;
    // A number that names no stored person still is a node of its own: the
    // search enters it once and goes no further from it.
    const auto it = m_unstored.constFind(id);
    if (it != m_unstored.constEnd())
        return it.value();
    const int node = int(m_ids.size());
    m_unstored.insert(id, node);
    m_ids.push_back(id);
    m_sex.push_back(2);
    m_father.push_back(0);
    m_mother.push_back(0);
    return node;
}

void TFamilyGraph::build(std::vector<TPersonRow> &&persons, std::vector<TMarriageRow> &&marriages)
{
    const auto byId = [](const TPersonRow &a, const TPersonRow &b) { return a.id < b.id; };
    if (!std::is_sorted(persons.begin(), persons.end(), byId))
        std::sort(persons.begin(), persons.end(), byId);
    // Person numbers are positive and unique; anything else is not a row.
    persons.erase(std::remove_if(persons.begin(), persons.end(), [](const TPersonRow &p) { return p.id <= 0; }),
                  persons.end());
    persons.erase(std::unique(persons.begin(), persons.end(),
                              [](const TPersonRow &a, const TPersonRow &b) { return a.id == b.id; }),
                  persons.end());

    m_unstored.clear();
    m_ids.assign(1, 0);
    m_sex.assign(1, 2);
    m_father.assign(1, 0);
    m_mother.assign(1, 0);
    m_ids.reserve(persons.size() + 1);
    for (const TPersonRow &p : persons) {
        m_ids.push_back(p.id);
        m_sex.push_back(p.sex);
    }
    m_storedEnd = int(m_ids.size());

    // Numbers are given as highest + 1, so they are nearly always dense; a
    // direct table then makes the look-ups of the parent and spouse columns
    // cheap. Sparse numbers fall back to a binary search.
    m_denseIndex.clear();
    const int maxId = persons.empty() ? 0 : persons.back().id;
    if (qint64(maxId) <= 4 * qint64(persons.size()) + 1024) {
        m_denseIndex.assign(size_t(maxId) + 1, -1);
        for (int node = 1; node < m_storedEnd; ++node)
            m_denseIndex[size_t(m_ids[node])] = node;
    }

    buildParents(persons);
    buildChildren(persons);
    buildPartners(marriages);
    m_denseIndex.clear();
    m_denseIndex.shrink_to_fit();
}

void TFamilyGraph::buildParents(const std::vector<TPersonRow> &persons)
{
    m_father.reserve(persons.size() + 1);
    m_mother.reserve(persons.size() + 1);
    m_father.resize(size_t(m_storedEnd), 0);
    m_mother.resize(size_t(m_storedEnd), 0);
    for (int node = 1; node < m_storedEnd; ++node) {
        const TPersonRow &p = persons[size_t(node - 1)];
        m_father[size_t(node)] = parentNode(p.vater);
        m_mother[size_t(node)] = parentNode(p.mutter);
    }
}

void TFamilyGraph::buildChildren(const std::vector<TPersonRow> &persons)
{
    // getChildren finds a male or unknown parent through the Vater column and
    // a female one through the Mutter column; the other column is not read.
    const size_t nodes = m_ids.size();
    const auto parentsOf = [this](int child, int out[2]) {
        int count = 0;
        const int f = m_father[size_t(child)];
        if (exists(f) && m_sex[size_t(f)] != 1)
            out[count++] = f;
        const int m = m_mother[size_t(child)];
        if (exists(m) && m_sex[size_t(m)] == 1)
            out[count++] = m;
        return count;
    };
    m_childStart.assign(nodes + 1, 0);
    int parents[2];
    for (int child = 1; child < m_storedEnd; ++child)
        for (int i = parentsOf(child, parents); i-- > 0;)
            ++m_childStart[size_t(parents[i]) + 1];
    std::partial_sum(m_childStart.begin(), m_childStart.end(), m_childStart.begin());
    m_children.assign(size_t(m_childStart.back()), 0);
    std::vector<int> fill(m_childStart.begin(), m_childStart.end() - 1);
    for (int child = 1; child < m_storedEnd; ++child)
        for (int i = parentsOf(child, parents); i-- > 0;)
            m_children[size_t(fill[size_t(parents[i])]++)] = child;

    // The children order: by childSortKey; equal keys keep the order of the
    // parent index, which is Geburt as text and then the Id (= node order).
    const auto before = [&persons](int a, int b) {
        const TPersonRow &pa = persons[size_t(a - 1)];
        const TPersonRow &pb = persons[size_t(b - 1)];
        if (pa.childKey != pb.childKey)
            return pa.childKey < pb.childKey;
        if (pa.geburtKey != pb.geburtKey)
            return pa.geburtKey < pb.geburtKey;
        return a < b;
    };
    for (size_t node = 1; node < nodes; ++node) {
        auto first = m_children.begin() + m_childStart[node];
        auto last = m_children.begin() + m_childStart[node + 1];
        if (last - first > 1)
            std::sort(first, last, before);
    }
}

void TFamilyGraph::buildPartners(const std::vector<TMarriageRow> &marriages)
{
    // getPartners reads a male or unknown person's marriages through the Mann
    // column and a female one's through the Frau column.
    struct TEntry
    {
        int owner;
        int partner;
        quint32 heiratKey;
        int marriageId;
    };
    std::vector<TEntry> entries;
    entries.reserve(marriages.size() * 2);
    for (const TMarriageRow &m : marriages) {
        const int mann = storedNode(m.mann);
        const int frau = storedNode(m.frau);
        if (mann > 0 && m_sex[size_t(mann)] != 1)
            entries.push_back({mann, std::max(frau, 0), m.heiratKey, m.id});
        if (frau > 0 && m_sex[size_t(frau)] == 1)
            entries.push_back({frau, std::max(mann, 0), m.heiratKey, m.id});
    }
    std::sort(entries.begin(), entries.end(), [](const TEntry &a, const TEntry &b) {
        if (a.owner != b.owner)
            return a.owner < b.owner;
        if (a.heiratKey != b.heiratKey)
            return a.heiratKey < b.heiratKey;
        return a.marriageId < b.marriageId;
    });
    const size_t nodes = m_ids.size();
    m_partnerStart.assign(nodes + 1, 0);
    m_partners.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        ++m_partnerStart[size_t(entries[i].owner) + 1];
        m_partners[i] = entries[i].partner;
    }
    std::partial_sum(m_partnerStart.begin(), m_partnerStart.end(), m_partnerStart.begin());
}

int TFamilyGraphBuilder::addPerson(int id, quint8 sex, int vater, int mutter, const QString &geburt,
                                   const QString &taufe)
{
    m_persons.push_back(TFamilyGraph::personRow({id, sex, vater, mutter, geburt, taufe}));
    return id;
}

void TFamilyGraphBuilder::addMarriage(int id, int mann, int frau, const QString &heirat)
{
    m_marriages.push_back(TFamilyGraph::marriageRow({id, mann, frau, heirat}));
}

void TFamilyGraphBuilder::reserve(qsizetype persons, qsizetype marriages)
{
    m_persons.reserve(size_t(persons));
    m_marriages.reserve(size_t(marriages));
}

void TFamilyGraphBuilder::buildInto(TFamilyGraph &graph)
{
    graph.build(std::move(m_persons), std::move(m_marriages));
    m_persons = {};
    m_marriages = {};
}
