/*
 * Keeps the lines of search lists in one fixed order and turns query rows into persons.
 * TEntryCollator compares whole line texts with the German collation and breaks its ties by code
 * point. Its sort and insertPosition let a list be ordered once after a search or kept in order
 * line by line. addEntry uses that order only for lists whose sortedList() is true. preparePrinter
 * later collects the person ids of whatever lines remain.
 */
#include "reports/DruckSuchListe.h"
#include "store/Person.h"
#include "store/TableSchema.h"
#include "store/engine/Query.h"

#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <numeric>

TListEntry personEntry(const TPerson &person)
{
    TListEntry entry;
    entry.text = person.identText();
    entry.personId = person.Id;
    return entry;
}

TEntryCollator::TEntryCollator()
    : m_collator(QLocale(QLocale::German, QLocale::Germany))
{
}

bool TEntryCollator::less(const QString &a, const QString &b) const
{
    const int c = m_collator.compare(a, b);
    // Texts the collator holds equal but that differ still get a fixed order from QString's code
    // point comparison, so sorting and inserting give the same result whatever order the lines
    // arrived in.
    return c != 0 ? c < 0 : a < b;
}

void TEntryCollator::sort(QList<TListEntry> &entries) const
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(entries.size()));
    for (const TListEntry &entry : std::as_const(entries))
        keys.push_back(m_collator.sortKey(entry.text));
    // Sorts positions rather than the entries themselves, so keys[i] and entries[i] keep matching
    // while std::sort runs. The entries are moved only after the order is known.
    std::vector<qsizetype> order(size_t(entries.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        return c != 0 ? c < 0 : entries.at(a).text < entries.at(b).text;
    });
    QList<TListEntry> sorted;
    sorted.reserve(entries.size());
    // Moving leaves the old list's elements empty. The whole list is replaced on the next line, so
    // no caller ever sees them.
    for (const qsizetype i : order)
        sorted.append(std::move(entries[i]));
    entries = std::move(sorted);
}

qsizetype TEntryCollator::insertPosition(const QList<TListEntry> &entries, const QString &text) const
{
    // upper_bound with less(text, entry) returns the first line that sorts after the text. With
    // lines "A", "B", "B", "C", a new "B" goes to position 3, after the existing equal lines.
    const auto at = std::upper_bound(entries.cbegin(), entries.cend(), text,
                                     [this](const QString &t, const TListEntry &e) { return less(t, e.text); });
    return at - entries.cbegin();
}

QString searchStatusText(qsizetype count, bool limitReached, const QString &what, const QString &others)
{
    if (limitReached)
        return u"%1 %2 angezeigt. Weitere %3 erfüllen das Suchkriterium."_s.arg(count).arg(what, others);
    return u"%1 %2 gefunden."_s.arg(count).arg(what);
}

QStringList personQueryColumns()
{
    return {u"Id"_s,          u"Nachname"_s, u"Famname"_s, u"Vorname"_s,     u"Ort"_s,
            u"Vater"_s,       u"Mutter"_s,   u"Geschlecht"_s, u"Geburt"_s,   u"GeburtZusatz"_s,
            u"Tod"_s,         u"TodZusatz"_s, u"Taufe"_s,  u"TaufeZusatz"_s, u"Bestattung"_s,
            u"BestattungZusatz"_s};
}

void readQueryPerson(const TQuery &query, int first, TPerson &person)
{
    // Both statics are built on the first call and reused afterwards. Column i of the list is read
    // at query position first + i; with first = 4, "Nachname" is read at 5.
    static const QStringList names = personQueryColumns();
    static const std::vector<const TColumnSchema *> columns = [] {
        std::vector<const TColumnSchema *> found;
        for (const QString &name : names)
            found.push_back(kPersonTable.column(name));
        return found;
    }();
    for (size_t i = 0; i < columns.size(); ++i) {
        const TColumnSchema &column = *columns[i];
        const int at = first + int(i);
        // Long and Short columns are read through query.integer, every other type through
        // query.text.
        const bool number = column.type == TFieldType::Long || column.type == TFieldType::Short;
        readColumn(column, number ? QVariant(query.integer(at)) : QVariant(query.text(at)), person);
    }
}

bool TDruckSuchListe::addPerson(TAhnenDB &, int)
{
    // By default a list takes no dropped persons, so the dialog adds nothing for them.
    return false;
}

void TDruckSuchListe::addEntry(TListEntry entry)
{
    // Inserting at the collator position keeps a sorted list in order without sorting it again
    // after each added line.
    if (sortedList())
        entries.insert(m_collator.insertPosition(entries, entry.text), std::move(entry));
    else
        entries.append(std::move(entry));
}

void TDruckSuchListe::preparePrinter(TPagePrinter &)
{
    persons.clear();
    // Lines with personId 0 (places, names, marriages) are skipped. A person who stands on several
    // lines is added once for each line.
    for (const TListEntry &entry : std::as_const(entries))
        if (entry.personId > 0)
            persons << entry.personId;
}
