#pragma once
#include "base/TextOrder.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

class TPerson;

// A sorted list of texts (duplicates accepted), each carrying a person
// record, in the order of TextOrder.h. A new text equal to texts already
// there is placed before them.
//
// Records are shared: a walk typically files one record in this list and in
// several registers (TVerzeichnis), and whichever holder is freed last frees
// the record.
//
// Adding is O(log n); the first index access after adding rebuilds the index
// in O(n), so fill the list first and read it afterwards.
class TPersonList
{
public:
    TPersonList();
    ~TPersonList();
    TPersonList(const TPersonList &) = delete;
    TPersonList &operator=(const TPersonList &) = delete;

    void add(const QString &text, std::shared_ptr<TPerson> person);
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    QString text(int index) const;
    TPerson *person(int index) const;
    // The first index whose text equals `text` (case ignored), or -1.
    int indexOf(const QString &text) const;
    bool contains(const QString &text) const { return indexOf(text) >= 0; }
    void clear();

private:
    struct Item
    {
        QString text;
        std::shared_ptr<TPerson> person;
    };
    using Map = std::multimap<QCollatorSortKey, Item, TTextKeyLess>;

    const Item &item(int index) const;
    void ensureIndex() const;

    Map m_items;
    mutable std::vector<Map::const_iterator> m_index;  // valid while m_indexValid
    mutable bool m_indexValid = true;
};
