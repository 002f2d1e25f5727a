#pragma once
#include "base/TextOrder.h"

#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class TPersonDetail;

// One heading of a register and the persons filed under it, in the order in
// which they were filed, each number once.
struct TVerzeichnisEntry
{
    QString heading;
    std::vector<int> ids;
    std::vector<std::shared_ptr<TPersonDetail>> persons;  // parallel to ids
    QSet<int> idSet;
};

// A register: headings (a name, a place, a source) in the order of
// TextOrder.h, each mapping to the persons filed under it. Headings that are
// equal with case ignored are one heading (the first spelling filed stays).
//
// Records are shared with the other lists of a walk (see TPersonList); the
// register owns its entries.
//
// regroupByInitial() gives up the full order for grouping by initial; from
// then on new headings are appended at the end. Filing is O(log n); the
// first index access after filing a new heading rebuilds the index in O(n).
class TVerzeichnis
{
public:
    TVerzeichnis();
    ~TVerzeichnis();
    TVerzeichnis(const TVerzeichnis &) = delete;
    TVerzeichnis &operator=(const TVerzeichnis &) = delete;

    // Files person `id` under `heading` unless it is already filed there.
    void add(const QString &heading, int id, std::shared_ptr<TPersonDetail> person);
    // The same with the record's own Id.
    void add(const QString &heading, std::shared_ptr<TPersonDetail> person);

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    const TVerzeichnisEntry &entry(int index) const;
    QString heading(int index) const { return entry(index).heading; }
    // The index of `heading` (case ignored), or -1.
    int indexOf(const QString &heading) const;
    void clear();

    // Orders the headings by their first character only (case ignored,
    // locale order), so headings with the same initial stand together;
    // within a group the present order stays. The register is no longer
    // kept sorted afterwards.
    void regroupByInitial();
    bool isSorted() const { return !m_regrouped; }

private:
    using Map = std::map<QCollatorSortKey, std::unique_ptr<TVerzeichnisEntry>, TTextKeyLess>;

    void ensureOrder() const;

    Map m_entries;                                  // lookup by heading
    mutable std::vector<TVerzeichnisEntry *> m_order;  // display order
    mutable bool m_orderValid = true;
    bool m_regrouped = false;
};
