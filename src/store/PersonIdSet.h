#pragma once
#include <QtGlobal>

#include <bit>
#include <memory>
#include <vector>

// A set of person numbers, one bit per number, with a changed flag.
//
// Person numbers are positive 32-bit integers, and databases of a million
// persons exist, so the set holds every number 0..2^31-1. It grows in pages
// of 65536 bits (8 KiB), allocated only where numbers lie: a set with the
// numbers 5 and 2,000,000,000 uses two pages. Negative numbers are never
// members and are ignored by add().
class PersonIdSet
{
public:
    PersonIdSet();
    ~PersonIdSet();
    PersonIdSet(PersonIdSet &&) noexcept;
    PersonIdSet &operator=(PersonIdSet &&) noexcept;

    // Adds `id` and sets the changed flag.
    void add(int id);
    // Takes `id` out and sets the changed flag; a number that is no member
    // changes nothing else.
    void remove(int id);
    bool contains(int id) const;
    // Removes every number and sets the changed flag.
    void clear();

    // Members, counted over the allocated pages only.
    qint64 count() const;
    bool isEmpty() const { return count() == 0; }
    // Every member in ascending order.
    std::vector<int> toVector() const;
    template<class Visit>
    void forEach(Visit visit) const
    {
        for (size_t page = 0; page < m_pages.size(); ++page) {
            if (!m_pages[page])
                continue;
            for (int word = 0; word < kWordsPerPage; ++word) {
                for (quint64 bits = m_pages[page][word]; bits != 0; bits &= bits - 1) {
                    const int bit = std::countr_zero(bits);
                    visit(int((page << kPageBits) + size_t(word) * 64 + size_t(bit)));
                }
            }
        }
    }

    bool changed() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

private:
    static constexpr int kPageBits = 16;
    static constexpr int kWordsPerPage = (1 << kPageBits) / 64;
    using Page = std::unique_ptr<quint64[]>;

    std::vector<Page> m_pages;  // index id >> kPageBits; null where nothing was added
    bool m_changed = false;
};
