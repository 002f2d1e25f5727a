/*
 * Implements the paged bit set: an id splits into a page index (id >> kPageBits) and a bit inside
 * that page, held in word bit / 64 at position bit % 64. Only add() allocates pages, so contains()
 * and remove() treat a missing page as "not a member", and count() and toVector() walk only the
 * allocated pages.
 */
#include "store/PersonIdSet.h"

PersonIdSet::PersonIdSet() = default;
PersonIdSet::~PersonIdSet() = default;
PersonIdSet::PersonIdSet(PersonIdSet &&) noexcept = default;
PersonIdSet &PersonIdSet::operator=(PersonIdSet &&) noexcept = default;

void PersonIdSet::add(int id)
{
    if (id < 0)
        return;
    // Example: id 70000 gives page 1 and bit 4464, which is word 69, bit 48.
    const size_t page = size_t(id) >> kPageBits;
    if (page >= m_pages.size())
        m_pages.resize(page + 1);
    if (!m_pages[page])
        m_pages[page] = std::make_unique<quint64[]>(kWordsPerPage);  // zeroed
    const int bit = id & ((1 << kPageBits) - 1);
    m_pages[page][bit / 64] |= quint64(1) << (bit % 64);
    m_changed = true;
}

bool PersonIdSet::contains(int id) const
{
    if (id < 0)
        return false;
    const size_t page = size_t(id) >> kPageBits;
    if (page >= m_pages.size() || !m_pages[page])
        return false;
    const int bit = id & ((1 << kPageBits) - 1);
    return (m_pages[page][bit / 64] >> (bit % 64)) & 1;
}

void PersonIdSet::clear()
{
    // Frees every page, so an emptied set holds no memory until the next add().
    m_pages.clear();
    m_changed = true;
}

void PersonIdSet::remove(int id)
{
    // The flag is set before the membership test, so removing a non-member still marks the set
    // changed.
    m_changed = true;
    // contains() also proves the page exists, which keeps the indexing below in range.
    if (!contains(id))
        return;
    const int bit = id & ((1 << kPageBits) - 1);
    m_pages[size_t(id) >> kPageBits][bit / 64] &= ~(quint64(1) << (bit % 64));
}

qint64 PersonIdSet::count() const
{
    qint64 n = 0;
    for (const Page &page : m_pages) {
        if (!page)
            continue;
        for (int word = 0; word < kWordsPerPage; ++word)
            n += std::popcount(page[word]);
    }
    return n;
}

std::vector<int> PersonIdSet::toVector() const
{
    std::vector<int> ids;
    // Reserving count() spares reallocations during the pushes, at the price of a second walk over
    // the pages.
    ids.reserve(size_t(count()));
    forEach([&ids](int id) { ids.push_back(id); });
    return ids;
}
