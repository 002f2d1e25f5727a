#pragma once
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <vector>

using namespace Qt::StringLiterals;

// A list error ("SListIndexError", "Duplicate Object index", ...).
class EListError : public std::runtime_error
{
public:
    explicit EListError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// An ordered list of objects that owns (frees) them unless it was created
// with ownsObjects false. Index access outside 0..count-1 throws EListError
// "SListIndexError".
//
// capacity() follows the growth rule callers see: +4 while below 5, +8
// while below 9, +16 beyond. The storage underneath grows geometrically, so
// appending stays amortised constant for a million objects.
template <class T>
class TObjectList
{
public:
    explicit TObjectList(bool ownsObjects = true) : m_ownsObjects(ownsObjects) {}
    virtual ~TObjectList() { clear(); }
    TObjectList(const TObjectList &) = delete;
    TObjectList &operator=(const TObjectList &) = delete;

    bool ownsObjects() const { return m_ownsObjects; }
    int count() const { return int(m_items.size()); }
    int capacity() const { return m_capacity; }

    // Appends; returns the new index.
    virtual int add(T *item)
    {
        insertAt(count(), item);
        return count() - 1;
    }
    // Inserts before `index` (0..count).
    void insert(int index, T *item)
    {
        if (index < 0 || index > count())
            throw EListError(u"SListIndexError"_s);
        insertAt(index, item);
    }
    T *get(int index) const
    {
        checkIndex(index);
        return m_items[size_t(index)];
    }
    T *operator[](int index) const { return get(index); }
    // Replaces the object at `index`, freeing the old one when owned.
    virtual void put(int index, T *item)
    {
        checkIndex(index);
        T *old = m_items[size_t(index)];
        m_items[size_t(index)] = item;
        if (m_ownsObjects && old != item)
            delete old;
    }
    // -1 when absent.
    int indexOf(const T *item) const
    {
        const auto it = std::find(m_items.begin(), m_items.end(), item);
        return it == m_items.end() ? -1 : int(it - m_items.begin());
    }
    // Removes the object at `index`, freeing it when owned.
    void deleteAt(int index)
    {
        checkIndex(index);
        T *old = m_items[size_t(index)];
        m_items.erase(m_items.begin() + index);
        if (m_ownsObjects)
            delete old;
    }
    // Removes the object at `index` without freeing it.
    T *extract(int index)
    {
        checkIndex(index);
        T *old = m_items[size_t(index)];
        m_items.erase(m_items.begin() + index);
        return old;
    }
    void clear()
    {
        if (m_ownsObjects) {
            for (T *item : m_items)
                delete item;
        }
        m_items.clear();
        m_capacity = 0;
    }

protected:
    void insertAt(int index, T *item)
    {
        if (count() == m_capacity)
            m_capacity += m_capacity < 5 ? 4 : m_capacity < 9 ? 8 : 16;
        m_items.insert(m_items.begin() + index, item);
    }
    void checkIndex(int index) const
    {
        if (index < 0 || index >= count())
            throw EListError(u"SListIndexError"_s);
    }

private:
    std::vector<T *> m_items;
    int m_capacity = 0;
    bool m_ownsObjects;
};

// What TSortedObjectList::add does with a key that is already there.
enum class TDuplicates { Ignore = 0, Accept = 1, Error = 2 };

// A TObjectList kept in ascending order of a key derived from each object
// (keyOf; the object itself unless overridden) and compared by compareKeys.
// Objects can only be added (at their place) and never put at a chosen
// index; insert() is not available.
template <class T, class Key = const T *>
class TSortedObjectList : public TObjectList<T>
{
public:
    explicit TSortedObjectList(TDuplicates duplicates = TDuplicates::Ignore, bool ownsObjects = true)
        : TObjectList<T>(ownsObjects), m_duplicates(duplicates) {}

    TDuplicates duplicates() const { return m_duplicates; }

    // Adds at the object's place and returns its index. An equal key:
    // Ignore returns -1 and leaves the object with the caller (not freed);
    // Accept places it before the equal ones; Error throws EListError
    // "Duplicate Object index" (the object stays with the caller).
    int add(T *item) override
    {
        const int index = lowerBound(keyOf(item));
        if (index < this->count() && compareKeys(keyOf(this->get(index)), keyOf(item)) == 0) {
            if (m_duplicates == TDuplicates::Ignore)
                return -1;
            if (m_duplicates == TDuplicates::Error)
                throw EListError(u"Duplicate Object index"_s);
        }
        this->insertAt(index, item);
        return index;
    }
    void put(int, T *) override
    {
        throw EListError(u"Cannot <Put> an Object in a sorted list!"_s);
    }
    void insert(int, T *) = delete;

    // The index of an object with an equal key, or -1.
    int search(const Key &key) const
    {
        const int index = lowerBound(key);
        return index < this->count() && compareKeys(keyOf(this->get(index)), key) == 0 ? index : -1;
    }

protected:
    // <0, 0, >0 as a sorts before, equal to or after b.
    virtual int compareKeys(const Key &a, const Key &b) const = 0;
    virtual Key keyOf(const T *item) const
    {
        // A list whose key is not the object itself must override keyOf.
        if constexpr (std::is_convertible_v<const T *, Key>) {
            return item;
        } else {
            Q_UNUSED(item);
            Q_ASSERT_X(false, "TSortedObjectList::keyOf", "not overridden");
            return Key{};
        }
    }

private:
    // The first index whose key is not less than `key`.
    int lowerBound(const Key &key) const
    {
        int lo = 0, hi = this->count();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (compareKeys(keyOf(this->get(mid)), key) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    TDuplicates m_duplicates;
};
