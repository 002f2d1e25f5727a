#pragma once
#include "base/GenDate.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class TIniFile;

using namespace Qt::StringLiterals;

// How a search field of the extended search compares.
enum class TSearchKind { Text, Comment, Number, AllFields };

// One entry of the lists "im Feld:".
struct TSearchFieldEntry
{
    const char16_t *entry;    // "Nachname"
    const char16_t *column;   // Person.DB column; nullptr for "- Alle Felder -"
    TSearchKind kind;
};

// One entry of the display lists (Anz0 … Anz6) and, without the last, of the
// sort lists.
struct TDisplayEntry
{
    const char16_t *entry;    // "Geburtsdat."
    const char16_t *column;   // nullptr for "-"
    const char16_t *header;   // grid header
    int widthFactor;          // width = 10 × factor pixels
    bool isDate;
};

// The fixed tables; entries are chosen by index only.
const std::vector<TSearchFieldEntry> &extendedSearchFields();
const std::vector<TDisplayEntry> &extendedSearchDisplayEntries();
// Entries of the sort lists: the display entries without "-".
int extendedSearchSortEntryCount();
inline constexpr int kAllFieldsEntry = 20;
inline constexpr int kNoColumnEntry = 23;
inline constexpr int kGridColumns = 7;

// What the window's controls hold; read from and written to the section
// "ErweiterteSuche" of the database's configuration file. The check boxes
// are not stored.
struct TExtendedSearchSettings
{
    QString suchtext1;
    QString suchtext2;
    int suchattr1 = 0;
    int suchattr2 = 1;
    GenDate geburtStart = u"0000.00.00"_s;
    GenDate geburtEnd = u"0000.00.00"_s;
    GenDate todStart = u"0000.00.00"_s;
    GenDate todEnd = u"0000.00.00"_s;
    GenDate taufeStart = u"0000.00.00"_s;
    GenDate taufeEnd = u"0000.00.00"_s;
    GenDate bestattStart = u"0000.00.00"_s;
    GenDate bestattEnd = u"0000.00.00"_s;
    int sort1 = 0;
    int sort2 = 1;
    std::array<int, kGridColumns> anz{0, 1, 3, 8, 5, 9, 6};
    bool male = true;
    bool female = true;
    bool useMaxRecs = true;

    // A stored index outside its list (a hand-edited file) reads as that
    // key's default, like a missing key.
    void read(const TIniFile &file, const QString &section);
    void write(TIniFile &file, const QString &section) const;
    // "Suchfelder löschen": both texts empty, every date "0000.00.00".
    void clearSearchFields();
};

struct TExtendedSearchLine
{
    int id = 0;
    std::array<QString, kGridColumns> cells;
};

// One run of the extended search: the conditions of the settings as one
// query on "Person.DB" (bound values only), ordered by the two sort
// columns, at most 1000 (useMaxRecs) or 30000 lines.
//
// Text conditions match the value in capitals against the text in capitals
// with "%" appended, so from the beginning unless the text starts with a
// wildcard; "*" stands for "%"; "_" and every other character stand for
// themselves. "Kommentar" keeps the case; "DB-Id" compares the number.
// "- Alle Felder -" holds when any of the 22 text columns (BestattungQuelle
// included) or the comment matches.
class TExtendedSearch
{
public:
    enum class TOutcome { Found, NoneFound, BadId, Cancelled };

    static constexpr int kMaxRecords = 1000;
    static constexpr int kCapacity = 30000;
    static const QString kBadIdMessage;

    // Trims both search texts of `settings` (the window writes them back).
    // A non-number in "DB-Id" shows kBadIdMessage in an error box and ends
    // with BadId; engine failures propagate as EDBEngineError. Progress
    // and the stop request go through userInterface().
    TOutcome run(const QString &databaseDirectory, TExtendedSearchSettings &settings);

    const std::vector<TExtendedSearchLine> &lines() const { return m_lines; }
    std::vector<TExtendedSearchLine> takeLines() { return std::move(m_lines); }
    // "Keine Personen gefunden." or "<n> Personen gefunden."; empty for
    // BadId and Cancelled.
    QString statusText() const { return m_status; }
    // The column headers and widths in pixels of the settings' display
    // choice.
    static QStringList headers(const TExtendedSearchSettings &settings);
    static std::array<int, kGridColumns> widths(const TExtendedSearchSettings &settings);

private:
    std::vector<TExtendedSearchLine> m_lines;
    QString m_status;
};
