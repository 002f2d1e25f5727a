/*
 * Keeps the favourites and history lists in memory and moves them to and from two sections of an
 * ini file, with one numbered key triple or pair per entry starting at 0.
 */
#include "shell/FavouriteLists.h"
#include "base/IniFile.h"
#include "store/Person.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
const QString kFavoriten = u"Favoriten"_s;
const QString kVerlauf = u"Verlauf"_s;

// For example key(u"id", 3) gives "id3".
QString key(const char16_t *prefix, int n)
{
    return QString::fromUtf16(prefix) + QString::number(n);
}
} // namespace

void TFavouriteLists::addToFavourites(const TPerson &person, bool marked)
{
    const bool listed = std::any_of(m_favourites.cbegin(), m_favourites.cend(),
                                    [&](const TFavouriteEntry &e) { return e.id == person.Id; });
    if (listed)
        return;
    // At 100 entries the front, oldest entry is dropped before appending, so the size never
    // exceeds kMaxFavourites.
    if (m_favourites.size() >= kMaxFavourites)
        m_favourites.removeFirst();
    m_favourites.append({person.Id, person.identText(), marked});
}

QString TFavouriteLists::historyText(const TPerson &person, const QDateTime &shownAt)
{
    // Two spaces separate the time stamp from identText.
    return shownAt.toString(u"dd.MM. hh:mm"_s) + u"  "_s + person.identText();
}

void TFavouriteLists::addToHistory(const TPerson &person, const QDateTime &shownAt)
{
    // The person's earlier entry is removed first, so showing it again moves it to the top. The
    // loop then trims from the oldest end until there is room for one more.
    m_history.removeIf([&](const THistoryEntry &e) { return e.id == person.Id; });
    while (m_history.size() >= kMaxHistory)
        m_history.removeLast();
    m_history.prepend({person.Id, historyText(person, shownAt)});
}

void TFavouriteLists::setMarked(int index, bool marked)
{
    // Indexes out of range are ignored.
    if (index >= 0 && index < m_favourites.size())
        m_favourites[index].marked = marked;
}

void TFavouriteLists::removeFavourites(QList<int> indexes)
{
    // From the last to the first, so the earlier indexes stay valid.
    std::sort(indexes.begin(), indexes.end(), std::greater<int>());
    // std::unique only merges neighbours, which the descending sort provides: {2, 5, 2} becomes
    // {5, 2}, so index 5 is removed before 2.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (int index : indexes)
        if (index >= 0 && index < m_favourites.size())
            m_favourites.removeAt(index);
}

QList<int> TFavouriteLists::markedFavourites() const
{
    QList<int> ids;
    for (const TFavouriteEntry &e : m_favourites)
        if (e.marked)
            ids << e.id;
    return ids;
}

void TFavouriteLists::loadLists(const TIniFile &file)
{
    m_favourites.clear();
    for (int n = 0; n < kMaxStored && file.valueExists(kFavoriten, key(u"id", n)); ++n)
        m_favourites.append({file.readInteger(kFavoriten, key(u"id", n), 0),
                             file.readString(kFavoriten, key(u"t", n), QString()),
                             file.readBool(kFavoriten, key(u"ch", n), false)});
    m_history.clear();
    // The file stores the oldest entry first, so prepending restores newest first. Loading trims
    // to kMaxStored only, not to kMaxHistory.
    for (int n = 0; n < kMaxStored && file.valueExists(kVerlauf, key(u"id", n)); ++n)
        m_history.prepend({file.readInteger(kVerlauf, key(u"id", n), 0),
                           file.readString(kVerlauf, key(u"t", n), QString())});
}

void TFavouriteLists::saveLists(TIniFile &file) const
{
    file.eraseSection(kFavoriten);
    for (int n = 0; n < m_favourites.size(); ++n) {
        const TFavouriteEntry &e = m_favourites[n];
        file.writeInteger(kFavoriten, key(u"id", n), e.id);
        file.writeString(kFavoriten, key(u"t", n), e.text);
        file.writeBool(kFavoriten, key(u"ch", n), e.marked);
    }
    file.eraseSection(kVerlauf);
    for (int n = 0; n < m_history.size(); ++n) {
        // Writes from the back of the list, oldest first, which loadLists' prepend reverses.
        const THistoryEntry &e = m_history[m_history.size() - 1 - n];
        file.writeInteger(kVerlauf, key(u"id", n), e.id);
        file.writeString(kVerlauf, key(u"t", n), e.text);
    }
}
