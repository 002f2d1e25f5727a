/*
 * Keeps the items in a multimap keyed by collator sort keys, so the map itself holds the sorted
 * order. Access by position goes through m_index, a vector of map iterators in map order that is
 * marked stale by each add and rebuilt on the next read. indexOf() looks the key up in the map,
 * then binary-searches m_index for the first iterator with an equal key to turn it into a
 * position.
 */
#include "store/PersonList.h"

#include "store/Person.h"

#include <algorithm>

TPersonList::TPersonList() = default;
TPersonList::~TPersonList() = default;

void TPersonList::add(const QString &text, std::shared_ptr<TPerson> person)
{
    QCollatorSortKey key = textSortKey(text);
    // emplace_hint inserts right before the hint: before the equal texts
    const auto hint = m_items.lower_bound(key);
    m_items.emplace_hint(hint, std::move(key), Item{text, std::move(person)});
    // A new item shifts the position of every later item, so the iterator index must be rebuilt
    // before the next positional read.
    m_indexValid = false;
}

void TPersonList::ensureIndex() const
{
    if (m_indexValid)
        return;
    // Built in map order, so m_index[i] is the i-th item in sorted order.
    m_index.clear();
    m_index.reserve(m_items.size());
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        m_index.push_back(it);
    m_indexValid = true;
}

const TPersonList::Item &TPersonList::item(int index) const
{
    ensureIndex();
    // Precondition: index lies in 0..count()-1.
    Q_ASSERT(index >= 0 && index < count());
    return m_index[size_t(index)]->second;
}

QString TPersonList::text(int index) const
{
    return item(index).text;
}

TPerson *TPersonList::person(int index) const
{
    return item(index).person.get();
}

int TPersonList::indexOf(const QString &text) const
{
    // On equal keys a multimap's find may return any one of them, so it only tells whether the
    // text exists.
    const auto found = m_items.find(textSortKey(text));
    if (found == m_items.end())
        return -1;
    ensureIndex();
    const QCollatorSortKey &key = found->first;
    // lower_bound then yields the first equal key's position: with texts "a", "b", "b", a lookup
    // of "b" gives 1.
    const auto pos = std::lower_bound(m_index.begin(), m_index.end(), key,
                                      [](Map::const_iterator it, const QCollatorSortKey &k) {
                                          return it->first.compare(k) < 0;
                                      });
    return int(pos - m_index.begin());
}

void TPersonList::clear()
{
    m_items.clear();
    m_index.clear();
    // An empty index matches an empty map, so it counts as valid.
    m_indexValid = true;
}
