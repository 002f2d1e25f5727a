/*
 * Collects register headings and the indexes of the persons filed under them, and later sorts and
 * groups them. While filing, add() finds an existing heading through a case-folded NFC key in
 * m_index. order() sorts the entries by collation keys and drops that index. regroupByInitial()
 * then uses regroupOrder() to bring headings of one initial together and stores, per entry, the
 * initial and its rank. The two steps must run in that order.
 */
#include "html/HtmlRegister.h"

#include "base/TextOrder.h"

#include <QCollatorSortKey>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <numeric>

namespace {

QString foldedHeading(const QString &heading)
{
    return heading.normalized(QString::NormalizationForm_C).toCaseFolded();
}

} // namespace

void THtmlRegister::add(const QString &heading, int person)
{
    // Folding makes "Müller" and "MÜLLER" one key; the spelling stored in the entry is the first
    // one filed.
    const QString folded = foldedHeading(heading);
    auto found = m_index.constFind(folded);
    int at;
    if (found == m_index.constEnd()) {
        at = int(m_entries.size());
        m_index.insert(folded, at);
        m_entries.push_back(Entry{heading, {}});
    } else {
        at = found.value();
    }
    std::vector<int> &persons = m_entries[size_t(at)].persons;
    if (persons.empty() || persons.back() != person)
        persons.push_back(person);
}

void THtmlRegister::addCommaList(const QString &text, int person, const QString &suffix)
{
    QString rest = text;
    while (!rest.isEmpty()) {
        const qsizetype comma = rest.indexOf(u',');
        // An index of -1 means there is no comma and 0 means a leading comma; in both cases the
        // whole remainder is one heading. "Bauer, Wirt" files "Bauer" and then "Wirt", while
        // ",Wirt" files ",Wirt" as it stands. Only the pieces after a comma are trimmed.
        if (comma <= 0) {
            add(rest + suffix, person);
            return;
        }
        add(rest.left(comma) + suffix, person);
        rest = rest.mid(comma + 1).trimmed();
    }
}

void THtmlRegister::order()
{
    m_index.clear();
    // Each sort key is computed once per entry rather than in every comparison, and the stable
    // sort keeps filing order among headings whose keys compare equal.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        keys.push_back(textSortKey(e.heading));
    std::vector<int> perm(m_entries.size());
    std::iota(perm.begin(), perm.end(), 0);
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    std::vector<Entry> sorted;
    sorted.reserve(m_entries.size());
    // Entries are moved through the permutation into a new vector, because sorting the Entry
    // objects directly would compute their keys again.
    for (const int i : perm)
        sorted.push_back(std::move(m_entries[size_t(i)]));
    m_entries = std::move(sorted);
}

void THtmlRegister::regroupByInitial()
{
    std::vector<QString> headings;
    headings.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        headings.push_back(e.heading);
    std::vector<QString> initials;
    std::vector<int> ranks;
    std::vector<int> perm = regroupOrder(headings, &initials, &ranks);
    // Two headings stay in their sorted order.
    if (m_entries.size() < 3)
        std::iota(perm.begin(), perm.end(), 0);
    std::vector<Entry> grouped;
    grouped.reserve(m_entries.size());
    m_initials.clear();
    m_ranks.clear();
    // m_initials and m_ranks are filled in the final order, so initial(i) and initialRank(i)
    // describe entry(i).
    for (const int i : perm) {
        grouped.push_back(std::move(m_entries[size_t(i)]));
        m_initials.push_back(initials[size_t(i)]);
        m_ranks.push_back(ranks[size_t(i)]);
    }
    m_entries = std::move(grouped);
}

void THtmlRegister::clear()
{
    m_index.clear();
    m_entries.clear();
    m_initials.clear();
    m_ranks.clear();
}

QString headingInitial(const QString &heading)
{
    // The common case without the boundary finder: a character below U+0300
    // is its own NFC form, and it is a whole grapheme unless a combining mark
    // or a joiner follows.
    if (!heading.isEmpty() && heading.at(0).unicode() < 0x300) {
        if (heading.size() == 1)
            return heading;
        const QChar next = heading.at(1);
        if (!next.isMark() && !next.isSurrogate() && next.unicode() != 0x200D)
            return heading.left(1);
    }
    const QString text = heading.normalized(QString::NormalizationForm_C);
    if (text.isEmpty())
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    // If no boundary is found, the first code unit is used so that a non-empty text never gives an
    // empty initial.
    return text.left(end > 0 ? end : 1);
}

std::vector<int> regroupOrder(const std::vector<QString> &headings, std::vector<QString> *initialsOut,
                              std::vector<int> *ranksOut)
{
    // Few distinct initials: rank them once through the collator, then a
    // stable sort of small integers keeps each group in whole-heading order.
    std::vector<QString> initials;
    initials.reserve(headings.size());
    QHash<QString, int> distinct;
    for (const QString &h : headings) {
        initials.push_back(headingInitial(h));
        distinct.insert(initials.back(), 0);
    }
    // Only the distinct initials are sorted, which is cheap because there are few of them.
    // Neighbours that compareText treats as equal receive the same rank. For example, sorted keys
    // X, Y, Z where Y compares equal to X get ranks 0, 0 and 1.
    std::vector<QString> keys(distinct.keyBegin(), distinct.keyEnd());
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return compareText(a, b) < 0; });
    int rank = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i == 0 || compareText(keys[i - 1], keys[i]) != 0)
            ++rank;
        distinct[keys[i]] = rank;
    }
    std::vector<int> ranks;
    ranks.reserve(headings.size());
    for (const QString &initial : initials)
        ranks.push_back(distinct.value(initial));
    std::vector<int> perm(headings.size());
    std::iota(perm.begin(), perm.end(), 0);
    // Sorting by rank alone with a stable sort keeps the incoming whole-heading order inside each
    // group.
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) { return ranks[size_t(a)] < ranks[size_t(b)]; });
    if (initialsOut)
        *initialsOut = std::move(initials);
    if (ranksOut)
        *ranksOut = std::move(ranks);
    return perm;
}
