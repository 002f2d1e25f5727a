#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

class TIniFile;
class TPerson;

struct TFavouriteEntry
{
    int id = 0;
    QString text;        // identText of the person when it was added
    bool marked = false; // opened automatically when the database opens

    bool operator==(const TFavouriteEntry &) const = default;
};

struct THistoryEntry
{
    int id = 0;
    QString text;        // "dd.mm. hh:nn  " + identText

    bool operator==(const THistoryEntry &) const = default;
};

// The two person lists of the favourites window.
//
// Favourites keep their insertion order, hold at most kMaxFavourites
// entries (the oldest goes first) and never name a person twice. The
// history is newest first, holds at most kMaxHistory entries and never names
// a person twice: showing a person again moves it to the top.
//
// In the configuration file: [Favoriten] "id"n, "t"n, "ch"n in list order;
// [Verlauf] "id"n, "t"n with the oldest entry first. Reading stops at the
// first missing "id"n and after kMaxStored entries; saving erases and
// rewrites both sections.
class TFavouriteLists
{
public:
    static constexpr int kMaxFavourites = 100;
    static constexpr int kMaxHistory = 30;
    static constexpr int kMaxStored = 1001;

    const QList<TFavouriteEntry> &favourites() const { return m_favourites; }
    const QList<THistoryEntry> &history() const { return m_history; }

    // Nothing happens when the person is listed already.
    void addToFavourites(const TPerson &person, bool marked);
    void addToHistory(const TPerson &person, const QDateTime &shownAt = QDateTime::currentDateTime());
    static QString historyText(const TPerson &person, const QDateTime &shownAt);

    void setMarked(int index, bool marked);
    // Removes the favourites at `indexes` (any order, duplicates allowed).
    void removeFavourites(QList<int> indexes);
    void clearFavourites() { m_favourites.clear(); }
    void clearHistory() { m_history.clear(); }
    // Ids of the marked favourites, in list order.
    QList<int> markedFavourites() const;

    void loadLists(const TIniFile &file);
    void saveLists(TIniFile &file) const;

private:
    QList<TFavouriteEntry> m_favourites;
    QList<THistoryEntry> m_history;   // newest first
};
