#pragma once
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TAhnenDB;
class TTable;

// The search fields of the quick search, in the order of its drop-down list.
enum TQuickSearchField : int {
    qsVorname = 0,
    qsNachname = 1,
    qsFamname = 2,
    qsLebensort = 3,
    qsBuergerort = 4,
    qsKarteiNr = 5,
    qsDbId = 6,
    qsSchluesselworte = 7,
};

// The entries of the drop-down list "Such&feld:".
QStringList quickSearchFieldNames();
// The name of a keyword type as the hit lines show it; the number is taken
// modulo 128 first. Unknown numbers give an empty text.
QString keyTypeName(int keytype);

// One line of the result list: the person it stands for and its text.
struct TQuickSearchHit
{
    int personId = 0;
    QString text;
};

// One quick search: the rows of an index whose first field begins with the
// search text (the keyword table for "Alle Schlüsselworte"), read through a
// range on that index with a cursor of its own, so the shared cursors of the
// access layer are never moved and no row outside the range is touched.
//
// The hits are handed out in chunks (fetch), so a window can fill its list
// and keep answering the user while the rest is read. The search ends at
// its limit (1000 with maxRecords, 30000 otherwise); it then looks one row
// further to tell whether more rows would have matched.
class TQuickSearch
{
public:
    enum class TState {
        Running,      // fetch() delivers more
        Finished,     // every hit delivered
        NotStarted,   // nothing to search (keyword text shorter than 2)
        BadId,        // "DB-Id" with a text that is no integer
    };

    static constexpr int kMaxRecords = 1000;
    static constexpr int kCapacity = 30000;

    // Shows the error box for a non-integer "DB-Id" through userInterface().
    TQuickSearch(TAhnenDB &db, int field, const QString &text, bool maxRecords = true);
    ~TQuickSearch();
    TQuickSearch(const TQuickSearch &) = delete;
    TQuickSearch &operator=(const TQuickSearch &) = delete;

    TState state() const { return m_state; }
    bool running() const { return m_state == TState::Running; }
    bool keywordSearch() const { return m_field == qsSchluesselworte; }

    // Up to `count` further hits in index order; none once the search ended.
    std::vector<TQuickSearchHit> fetch(int count);
    // Every remaining hit.
    std::vector<TQuickSearchHit> fetchAll();

    int delivered() const { return m_delivered; }
    // Rows beyond the limit would have matched (valid once finished).
    bool moreBeyondLimit() const { return m_more; }
    // The status-line text for the finished search; empty when it never ran.
    QString statusText() const;

    static const QString kBadIdMessage;

private:
    void open(TAhnenDB &db, const QString &text);
    TQuickSearchHit hitOfRow() const;

    std::unique_ptr<TTable> m_cursor;
    TAhnenDB &m_db;
    int m_field;
    int m_limit;
    int m_delivered = 0;
    bool m_more = false;
    TState m_state = TState::Running;
    int m_pidColumn = -1;
    int m_keyColumn = -1;
    int m_keytypeColumn = -1;
    int m_anzTextColumn = -1;
};
