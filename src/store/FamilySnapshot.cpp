/*
 * Builds and queries the compact snapshot. read, or addPerson and addMarriage, fills the row
 * vectors and packs every date through pack, which stores irregular texts in m_irregular. finish
 * must then run once. It builds the Id index before the CSR child and marriage lists, because
 * those resolve parent and spouse Ids through indexOf. The date helpers work on packed values
 * directly and fall back to the stored text for irregular dates.
 */
#include "store/FamilySnapshot.h"
#include "store/SexCode.h"
#include "store/engine/Query.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// Counting sort of `items` into per-key lists: start[k] … start[k+1]−1.
// `keyOf(item)` is a person index or −1 (the item is in no list).
template <class KeyOf>
void buildLists(int keys, int items, KeyOf keyOf, std::vector<int> &start, std::vector<int> &out)
{
    // Three passes: count each key into start[k+1], prefix-sum so that start[k] is each list's
    // offset, then place items through a cursor per key. E.g. 3 keys with item keys {1,−1,1,0}:
    // counts [0,1,2,0], prefix [0,1,3,3], out [3,0,2]. Within a list, items keep their input
    // order.
    start.assign(size_t(keys) + 1, 0);
    for (int i = 0; i < items; ++i) {
        const int k = keyOf(i);
        if (k >= 0)
            ++start[size_t(k) + 1];
    }
    std::partial_sum(start.begin(), start.end(), start.begin());
    out.assign(size_t(start.back()), 0);
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (int i = 0; i < items; ++i) {
        const int k = keyOf(i);
        if (k >= 0)
            out[size_t(fill[size_t(k)]++)] = i;
    }
}

// A date part as a number; an empty part is 0, nullopt when not a number.
std::optional<int> textPart(const QString &text, int pos, int len)
{
    const QString part = text.mid(pos, len).trimmed();
    if (part.isEmpty())
        return 0;
    bool ok = false;
    const int value = part.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// Starting from an empty snapshot keeps a repeated read from mixing in old rows. The query's Id
// order gives the ascending, unique Ids that indexOf relies on.
bool TFamilySnapshot::read(const QString &directory, bool marriages, const TProgress &progress)
{
    *this = TFamilySnapshot();
    {
        TQuery query(directory, u"Person.DB"_s);
        query.setColumns({u"Id"_s, u"Geschlecht"_s, u"Vater"_s, u"Mutter"_s, u"Geburt"_s, u"Taufe"_s, u"Tod"_s,
                          u"Bestattung"_s});
        query.addOrder(u"Id"_s);
        if (progress)
            query.setProgress(progress);
        while (query.next()) {
            TPersonRow row;
            row.Id = int(query.integer(0));
            row.Geschlecht = sexFromText(query.text(1));
            row.Vater = int(query.integer(2));
            row.Mutter = int(query.integer(3));
            row.Geburt = pack(query.text(4));
            row.Taufe = pack(query.text(5));
            row.Tod = pack(query.text(6));
            row.Bestattung = pack(query.text(7));
            m_persons.push_back(row);
        }
        // A cancelled query has read only part of the table, so the snapshot is emptied rather
        // than left half filled.
        if (query.cancelled()) {
            *this = TFamilySnapshot();
            return false;
        }
    }
    if (marriages) {
        TQuery query(directory, u"Ehe.DB"_s);
        query.setColumns({u"Id"_s, u"Mann"_s, u"Frau"_s, u"Heirat"_s, u"Scheidung"_s});
        query.addOrder(u"Id"_s);
        if (progress)
            query.setProgress(progress);
        while (query.next()) {
            m_marriages.push_back({int(query.integer(0)), int(query.integer(1)), int(query.integer(2)),
                                   pack(query.text(3)), pack(query.text(4))});
        }
        if (query.cancelled()) {
            *this = TFamilySnapshot();
            return false;
        }
    }
    finish();
    return true;
}

void TFamilySnapshot::addPerson(int id, quint8 sex, int vater, int mutter, const GenDate &geburt,
                                const GenDate &taufe, const GenDate &tod, const GenDate &bestattung)
{
    // Ids must strictly ascend, because both the dense table and the binary search in indexOf
    // assume sorted, unique Ids.
    Q_ASSERT(m_persons.empty() || m_persons.back().Id < id);
    m_persons.push_back({id, vater, mutter, pack(geburt), pack(taufe), pack(tod), pack(bestattung), sex});
}

void TFamilySnapshot::addMarriage(int id, int mann, int frau, const GenDate &heirat, const GenDate &scheidung)
{
    m_marriages.push_back({id, mann, frau, pack(heirat), pack(scheidung)});
}

void TFamilySnapshot::finish()
{
    buildIdIndex();
    buildChildren();
    buildMarriages();
}

void TFamilySnapshot::buildIdIndex()
{
    m_dense.clear();
    if (m_persons.empty())
        return;
    // Dense look-up needs non-negative Ids and a largest Id of at most 4·persons + 1024. E.g. 100
    // persons with largest Id 1400: the limit is 1424, so a 1401-slot table is used. With largest
    // Id 5000 the binary search is used instead.
    const qint64 largest = m_persons.back().Id;
    // Direct look-up while it costs at most four slots per person.
    if (m_persons.front().Id >= 0 && largest <= 4 * qint64(m_persons.size()) + 1024) {
        m_dense.assign(size_t(largest) + 1, -1);
        for (size_t i = 0; i < m_persons.size(); ++i)
            m_dense[size_t(m_persons[i].Id)] = int(i);
    }
}

int TFamilySnapshot::indexOf(int id) const
{
    if (id <= 0)   // as getPerson: no such person
        return -1;
    // Ids past the table end, and gaps holding −1, both report no person.
    if (!m_dense.empty())
        return size_t(id) < m_dense.size() ? m_dense[size_t(id)] : -1;
    const auto it = std::lower_bound(m_persons.begin(), m_persons.end(), id,
                                     [](const TPersonRow &row, int key) { return row.Id < key; });
    return it != m_persons.end() && it->Id == id ? int(it - m_persons.begin()) : -1;
}

void TFamilySnapshot::buildChildren()
{
    const int n = personCount();
    // Each person is an item keyed by the index of its father (mother), and unknown or dangling
    // parents give −1 and are left out. Items are visited in index order, so each child list is in
    // ascending Id.
    buildLists(n, n, [this](int i) { return indexOf(m_persons[size_t(i)].Vater); }, m_fatherStart, m_fatherOf);
    buildLists(n, n, [this](int i) { return indexOf(m_persons[size_t(i)].Mutter); }, m_motherStart, m_motherOf);
}

void TFamilySnapshot::buildMarriages()
{
    // Each list in index order "…;Heirat" (ties by Id): fill the lists from
    // the marriages in that order.
    std::vector<int> order(m_marriages.size());
    // Only an index permutation is sorted, so m_marriages keeps its order, while buildLists sees
    // the marriages in Heirat/Id order and fills the lists in that order.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const int c = compare(m_marriages[size_t(a)].Heirat, m_marriages[size_t(b)].Heirat);
        return c != 0 ? c < 0 : m_marriages[size_t(a)].Id < m_marriages[size_t(b)].Id;
    });
    const int n = personCount();
    const int count = int(order.size());
    buildLists(n, count, [&](int i) { return indexOf(m_marriages[size_t(order[size_t(i)])].Mann); },
               m_husbandStart, m_asHusband);
    buildLists(n, count, [&](int i) { return indexOf(m_marriages[size_t(order[size_t(i)])].Frau); },
               m_wifeStart, m_asWife);
    // buildLists stored positions in `order`; mapping them back gives indices into m_marriages.
    for (int &i : m_asHusband)
        i = order[size_t(i)];
    for (int &i : m_asWife)
        i = order[size_t(i)];
}

void TFamilySnapshot::marriagesOf(int index, std::vector<int> &out) const
{
    out.clear();
    const TPersonRow &p = person(index);
    // Sex 0 takes husband rows only, 1 wife rows only, and 2 both. For sex 2, wife rows whose Mann
    // is the person are skipped, because they were already added as husband rows.
    if (p.Geschlecht != 1) {
        const auto rows = slice(m_asHusband, m_husbandStart, index);
        out.insert(out.end(), rows.begin(), rows.end());
    }
    if (p.Geschlecht == 0)
        return;
    for (int m : slice(m_asWife, m_wifeStart, index)) {
        if (p.Geschlecht == 1 || m_marriages[size_t(m)].Mann != p.Id)
            out.push_back(m);
    }
    if (p.Geschlecht == 2) {
        // Sorting stably by Heirat alone keeps husband rows before wife rows for equal dates.
        std::stable_sort(out.begin(), out.end(), [this](int a, int b) {
            return compare(m_marriages[size_t(a)].Heirat, m_marriages[size_t(b)].Heirat) < 0;
        });
    }
}

void TFamilySnapshot::childrenOf(int index, std::vector<int> &out) const
{
    out.clear();
    const quint8 sex = person(index).Geschlecht;
    if (sex != 1) {
        const auto rows = childrenAsFather(index);
        out.insert(out.end(), rows.begin(), rows.end());
    }
    if (sex == 0)
        return;
    const int id = person(index).Id;
    // Same scheme as marriagesOf: for sex 2, a child whose Vater is this person came in already
    // through the father list.
    for (int c : childrenAsMother(index)) {
        if (sex == 1 || m_persons[size_t(c)].Vater != id)
            out.push_back(c);
    }
    if (sex == 2)
        std::sort(out.begin(), out.end());
}

// ---------------------------------------------------------------- dates

TSnapDate TFamilySnapshot::packWellFormed(QStringView text)
{
    // Only the exact shape "dddd.dd.dd" packs, with the eight digits read as one decimal number,
    // e.g. "1850.03.07" → 18500307. −1 can never come from a well-formed date.
    if (text.size() != 10 || text[4] != u'.' || text[7] != u'.')
        return -1;
    int value = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

TSnapDate TFamilySnapshot::pack(const GenDate &text)
{
    // An empty text is stored as kNoDate and so packs to 0, which known() treats as no date.
    const GenDate date = text.isEmpty() ? kNoDate : text;
    const TSnapDate packed = packWellFormed(date);
    if (packed >= 0)
        return packed;
    m_irregular.push_back(date);
    // The k-th irregular text (counting from 1) is encoded as −k, and dateText finds it again at
    // index −date − 1.
    return -TSnapDate(m_irregular.size());
}

GenDate TFamilySnapshot::dateText(TSnapDate date) const
{
    if (date < 0)
        return m_irregular[size_t(-date - 1)];
    return u"%1.%2.%3"_s.arg(date / 10000, 4, 10, QLatin1Char('0'))
        .arg(date / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(date % 100, 2, 10, QLatin1Char('0'));
}

int TFamilySnapshot::compare(TSnapDate a, TSnapDate b) const
{
    if (a >= 0 && b >= 0)
        return a < b ? -1 : (a > b ? 1 : 0);
    // When either side is irregular, the full texts are compared, which keeps the text order that
    // packed values mirror.
    const int c = QString::compare(dateText(a), dateText(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::optional<int> TFamilySnapshot::year(TSnapDate date) const
{
    if (date >= 0)
        return date / 10000;
    return textPart(m_irregular[size_t(-date - 1)], 0, 4);
}

int TFamilySnapshot::month(TSnapDate date) const
{
    if (date >= 0)
        return date / 100 % 100;
    return genDateMonth(m_irregular[size_t(-date - 1)]);
}

int TFamilySnapshot::ageInYears(TSnapDate from, TSnapDate to) const
{
    // For two packed dates, a zero year gives −1. Otherwise the difference truncated by 10000
    // gives whole years: e.g. 18500307 to 18900306 is 399999 / 10000 = 39.
    if (from >= 0 && to >= 0) {
        // ::ageInYears on the texts: both need a year; the cut is towards zero.
        if (from / 10000 == 0 || to / 10000 == 0)
            return -1;
        return (to - from) / 10000;
    }
    return ::ageInYears(dateText(from), dateText(to));
}
