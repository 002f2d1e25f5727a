#pragma once
#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <vector>

// An owning list of records: it frees its elements when it is freed or when
// an element is replaced. Indexes start at 0; an index out of range is a
// programming error.
template <class T>
class TRecordList
{
public:
    TRecordList() = default;
    virtual ~TRecordList() = default;
    TRecordList(const TRecordList &) = delete;
    TRecordList &operator=(const TRecordList &) = delete;
    TRecordList(TRecordList &&) = default;
    TRecordList &operator=(TRecordList &&) = default;

    // Appends `item` and takes ownership.
    void Insert(T *item) { m_items.emplace_back(item); }
    void Insert(std::unique_ptr<T> item) { m_items.push_back(std::move(item)); }
    // Inserts before `index` (count() appends).
    void AtInsert(int index, T *item)
    {
        Q_ASSERT(index >= 0 && index <= count());
        m_items.emplace(m_items.begin() + index, item);
    }
    T *at(int index) const
    {
        Q_ASSERT(index >= 0 && index < count());
        return m_items[size_t(index)].get();
    }
    // Replaces (and frees) the element at `index`.
    void atPut(int index, T *item)
    {
        Q_ASSERT(index >= 0 && index < count());
        m_items[size_t(index)].reset(item);
    }
    // Removes the element at `index` and hands it to the caller.
    std::unique_ptr<T> takeAt(int index)
    {
        Q_ASSERT(index >= 0 && index < count());
        std::unique_ptr<T> item = std::move(m_items[size_t(index)]);
        m_items.erase(m_items.begin() + index);
        return item;
    }
    void clear() { m_items.clear(); }
    // Stable sort by `less` on the elements.
    template <class Less>
    void sort(Less less)
    {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [&](const std::unique_ptr<T> &a, const std::unique_ptr<T> &b) { return less(*a, *b); });
    }
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};
