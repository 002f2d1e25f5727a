/*
 * Builds a register of headings, each with the ids and person records filed under it. Entries live
 * in a map keyed by collator sort key, so headings that sort as equal share one entry. m_order
 * lists the entries in heading order and is rebuilt lazily after an add. Once regroupByInitial has
 * stably reordered it by first letter, m_order is kept directly and new headings are appended at
 * its end.
 */
#include "store/Verzeichnis.h"

#include "store/Person.h"

#include <algorithm>

TVerzeichnis::TVerzeichnis() = default;
TVerzeichnis::~TVerzeichnis() = default;

void TVerzeichnis::add(const QString &heading, int id, std::shared_ptr<TPersonDetail> person)
{
    QCollatorSortKey key = textSortKey(heading);
    auto it = m_entries.lower_bound(key);
    // A new heading gets an entry: when the register is regrouped, it is appended to the kept
    // order; otherwise the order is rebuilt on the next read.
    if (it == m_entries.end() || it->first.compare(key) != 0) {
        auto entry = std::make_unique<TVerzeichnisEntry>();
        entry->heading = heading;
        if (m_regrouped) {
            ensureOrder();
            m_order.push_back(entry.get());
        } else {
            m_orderValid = false;
        }
        it = m_entries.emplace_hint(it, std::move(key), std::move(entry));
    }
    TVerzeichnisEntry &entry = *it->second;
    // An id already filed under this heading is ignored, so each entry lists an id once; a null
    // person files as id 0, which also counts once.
    if (entry.idSet.contains(id))
        return;
    entry.idSet.insert(id);
    entry.ids.push_back(id);
    entry.persons.push_back(std::move(person));
}

void TVerzeichnis::add(const QString &heading, std::shared_ptr<TPersonDetail> person)
{
    const int id = person ? person->Id : 0;
    add(heading, id, std::move(person));
}

void TVerzeichnis::ensureOrder() const
{
    if (m_orderValid)
        return;
    Q_ASSERT(!m_regrouped);  // a regrouped register keeps m_order itself
    m_order.clear();
    m_order.reserve(m_entries.size());
    for (const auto &[key, entry] : m_entries)
        m_order.push_back(entry.get());
    m_orderValid = true;
}

const TVerzeichnisEntry &TVerzeichnis::entry(int index) const
{
    ensureOrder();
    Q_ASSERT(index >= 0 && index < count());
    return *m_order[size_t(index)];
}

int TVerzeichnis::indexOf(const QString &heading) const
{
    const auto found = m_entries.find(textSortKey(heading));
    if (found == m_entries.end())
        return -1;
    ensureOrder();
    // Before regrouping, m_order is sorted by heading, so a binary search finds the entry's
    // position; after regrouping, only a linear scan does.
    if (!m_regrouped) {
        const auto pos = std::lower_bound(m_order.begin(), m_order.end(), found->second.get(),
                                          [](const TVerzeichnisEntry *a, const TVerzeichnisEntry *b) {
                                              return compareText(a->heading, b->heading) < 0;
                                          });
        return int(pos - m_order.begin());
    }
    const auto pos = std::find(m_order.begin(), m_order.end(), found->second.get());
    return int(pos - m_order.begin());
}

void TVerzeichnis::clear()
{
    m_order.clear();
    m_entries.clear();
    m_orderValid = true;
    m_regrouped = false;
}

void TVerzeichnis::regroupByInitial()
{
    ensureOrder();
    std::stable_sort(m_order.begin(), m_order.end(),
                     [](const TVerzeichnisEntry *a, const TVerzeichnisEntry *b) {
                         return compareText(a->heading.left(1), b->heading.left(1)) < 0;
                     });
    m_regrouped = true;
    m_orderValid = true;
}
