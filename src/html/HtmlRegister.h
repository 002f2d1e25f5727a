#pragma once
#include <QHash>
#include <QString>

#include <vector>

// A register of the web site: headings (a name, a place, a source), each
// with the persons filed under it in filing order, each person once.
//
// Filing appends; order() sorts once afterwards (German locale order, case
// ignored, through collation sort keys), and regroupByInitial() then brings
// the headings of one initial together. Headings equal with case ignored
// (after NFC) are one heading; the first spelling filed stays.
//
// A person is filed once under a heading: the persons of one person's
// visit are filed one after the other, so comparing with the last person
// filed under the heading is enough.
class THtmlRegister
{
public:
    struct Entry
    {
        QString heading;
        std::vector<int> persons;
    };

    void add(const QString &heading, int person);
    // The comma list rule: the text up to the first "," (unless it stands
    // first), then the rest trimmed, and so on; each piece + `suffix`.
    void addCommaList(const QString &text, int person, const QString &suffix = QString());
    void order();
    void regroupByInitial();
    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    const Entry &entry(int index) const { return m_entries[size_t(index)]; }
    // The initial of entry `index` (valid after regroupByInitial) and the
    // rank of its collation class: equal ranks are one group.
    const QString &initial(int index) const { return m_initials[size_t(index)]; }
    int initialRank(int index) const { return m_ranks[size_t(index)]; }
    void clear();

private:
    QHash<QString, int> m_index;   // folded heading -> position in m_entries (while filing)
    std::vector<Entry> m_entries;
    std::vector<QString> m_initials;
    std::vector<int> m_ranks;
};

// The initial of a heading: its first grapheme cluster after NFC, so "𝔄"
// stays whole and a decomposed "Ä" is "Ä".
QString headingInitial(const QString &heading);

// Orders `headings` (already in whole-heading order) by initial, stable;
// returns the permutation. The fast form of the exchange regroup.
std::vector<int> regroupOrder(const std::vector<QString> &headings, std::vector<QString> *initials = nullptr,
                              std::vector<int> *ranks = nullptr);
