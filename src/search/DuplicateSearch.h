#pragma once
#include "base/GenDate.h"
#include "base/Result.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TConfiguration;
class TPersonSelectionView;

using namespace Qt::StringLiterals;

// The Soundex variant of the Tiny Tafel export: the first character, then
// the digit classes of the letters from the second character on (from the
// fourth when the name begins with "SCH"), runs of one digit collapsed,
// padded with "000" to four characters. Only a–z are upper-cased; umlauts
// and every other character give no digit. "" gives "000".
QString PhoneticCode(const QString &name);

// The criteria of the page "Sucheinstellungen", in the order of the tests
// they drive.
enum class TDupCriterion {
    Nachname, WorteNachname, Vorname, WorteVorname, Lebensort, WorteLebensort, Buergerort,
    WorteBuergerort, Geburt, Tod, WorteGeburt, WorteTod, GeburtNear, TodNear, Count
};
inline constexpr int kDupCriterionCount = int(TDupCriterion::Count);

// The setting r of a criterion: 0 "Nicht überprüfen", 1–3 "Relevanz …",
// 4 "Muss identisch sein".
inline constexpr int kMustBeIdentical = 4;
inline constexpr int kDupRangeEntryCount = 8;

// The width in days of the range entry `index` ("3 Tage" … "30 Jahre").
int duplicateRangeDays(int index);

struct TDuplicateSettings
{
    std::array<int, kDupCriterionCount> criteria{};
    int geburtRange = 0;   // entry index 0–7 of geburtNearZeitCb
    int todRange = 0;
    bool onlyWithPoints = true;   // "Nur Personen mit Relevanzpunkten auflisten"

    TDuplicateSettings() { setDefaults(); }
    int &operator[](TDupCriterion c) { return criteria[int(c)]; }
    int operator[](TDupCriterion c) const { return criteria[int(c)]; }

    // "St&andard": Nachname and Vorname must be identical, Geburt / Taufe
    // high, the rest off, both ranges "3 Tage", only pairs with points.
    void setDefaults();
    // "L&eeren": every criterion off, both ranges "3 Tage"; the check box
    // stays.
    void clear();
    // The numbered options 34–50 of the configuration. A missing or
    // unreadable option reads as its default; a criterion outside 0–4
    // reads 0, a range outside 0–7 reads "3 Tage".
    void read(const TConfiguration &configuration);
    void write(TConfiguration &configuration) const;
};

// The values of one person that the tests read.
struct TDupPerson
{
    int id = 0;
    QString nachname;
    QString vorname;
    QString ort;
    QString buergerort;
    GenDate geburt;
    GenDate taufe;
    GenDate tod;
    GenDate bestattung;
};

struct TDuplicateFinding
{
    int idA = 0;               // the pair as compared: idA < idB
    int idB = 0;
    int score = 0;
    std::uint32_t tests = 0;   // bit t: test t+1 gave points and its reason
    QString text;              // node text: score (blank-padded below 10) + ": " + reasons
    QString personA;           // identTexts, filled after the search; after the
    QString personB;           // sort personA is the greater text
    bool swapped = false;      // the sort put B's text first (personA is B's)

    bool operator==(const TDuplicateFinding &o) const
    {
        return idA == o.idA && idB == o.idB && score == o.score && tests == o.tests && text == o.text;
    }
};

// The persons of one search in compact form: texts folded and numbered,
// words as sorted number lists, dates parsed once. Persons are added in
// ascending Id order; both searches walk them in that order.
//
// A date part that is not a number counts as unknown ("0000"/"00") in
// every test; badDateCount() counts such dates. A date without a year is
// empty for the range test (no points, no veto).
class TDuplicateTable
{
public:
    struct TDate
    {
        int packed = 0;   // y·10000 + m·100 + d; 0: empty
        int low = 0;      // range interval in days; low > high: no year
        int high = -1;
        bool empty() const { return packed == 0; }
        bool inRange() const { return low <= high; }
        int year() const { return packed / 10000; }
        int month() const { return packed / 100 % 100; }
        int day() const { return packed % 100; }
    };
    struct TEntry
    {
        int id = 0;
        std::array<int, 4> text{};   // folded text number; 0: empty text
        std::array<std::vector<int>, 4> words;   // sorted word numbers; only when a word test is on
        std::array<TDate, 4> dates{};   // Geburt, Taufe, Tod, Bestattung
    };

    // `wantWords`: build the word lists (only needed when a word test is on).
    explicit TDuplicateTable(bool wantWords = true) : m_wantWords(wantWords) { m_texts.insert(QString(), 0); }
    void add(const TDupPerson &person);
    int size() const { return int(m_entries.size()); }
    const TEntry &operator[](int i) const { return m_entries[size_t(i)]; }
    int textCount() const { return int(m_texts.size()); }
    int wordCount() const { return int(m_words.size()); }
    qint64 badDateCount() const { return m_badDates; }
    static TDate parseDate(const GenDate &date, bool *bad = nullptr);

private:
    std::vector<TEntry> m_entries;
    QHash<QString, int> m_texts;
    QHash<QString, int> m_words;
    qint64 m_badDates = 0;
    bool m_wantWords = true;
};

// Words of a value: maximal runs of characters other than the separators
// (blank , ; _ - " < > ! ? ( ) * [ ] ' :).
std::vector<QStringView> duplicateWords(QStringView text);

// Compare(A, B) as the search defines it: the 32 tests in order, a veto
// after any of them ends the pair.
class TDuplicateComparer
{
public:
    TDuplicateComparer(const TDuplicateTable &table, const TDuplicateSettings &settings);
    // True when the pair (i, j) of table rows (i < j) is listed; then
    // `finding` holds its Ids, score and tests (not yet its text).
    bool compare(int i, int j, TDuplicateFinding &finding) const;
    // The node text of a score and test bits.
    static QString nodeText(int score, std::uint32_t tests);
    const TDuplicateSettings &settings() const { return m_settings; }

private:
    const TDuplicateTable &m_table;
    TDuplicateSettings m_settings;
    int m_geburtWidth;
    int m_todWidth;
};

// Outcome of a search: findings in (idA, idB) order, unsorted and without
// person texts.
struct TDuplicateResult
{
    std::vector<TDuplicateFinding> findings;
    qint64 comparisons = 0;
    bool stopped = false;   // "&Stopp" or the findings cap
    bool capped = false;
};

// Searches stop at this many findings, as if "&Stopp" had been pressed.
inline constexpr qint64 kMaxDuplicateFindings = 100000;

// Called every so many comparisons with the table rows done (of size());
// false stops the search.
using TDuplicateProgress = std::function<bool(qint64 done, qint64 total)>;

// The reference: every pair in (A, B) order. Quadratic; for tests.
TDuplicateResult naiveDuplicateSearch(const TDuplicateTable &table, const TDuplicateSettings &settings,
                                      const TDuplicateProgress &progress = {},
                                      qint64 maxFindings = kMaxDuplicateFindings);

// The same findings in the same order from candidate pairs only: for each
// A, the B > A that could pass a test able to make the pair relevant
// (equal text or date → same group; word → inverted index; range → sorted
// intervals), then the unchanged compare(). The number test passes nearly
// always, so when it can make pairs relevant every B is a candidate, cut
// down only by the first "Muss identisch sein" text equality.
TDuplicateResult blockedDuplicateSearch(const TDuplicateTable &table, const TDuplicateSettings &settings,
                                        const TDuplicateProgress &progress = {},
                                        qint64 maxFindings = kMaxDuplicateFindings);

// Sorts as the tree does: findings stable by node text descending (code
// units, case-sensitive), so ties keep (A, B) order; within a finding the
// person with the greater text first.
void sortDuplicateFindings(std::vector<TDuplicateFinding> &findings);

// The text file: per finding "Möglicher Duplikatfund n:", "Relevanz " + node
// text, "   1) " / "   2) " + the persons' texts, 90 "-", an empty line;
// lines end in CR LF.
QString duplicateFileText(const std::vector<TDuplicateFinding> &findings);
// Writes the text file UTF-8 through TSafeFile; on success the message
// "Datei <path> mit Duplikate-Info wurde erstellt.".
TResult<QString> writeDuplicateFile(const QString &path, const std::vector<TDuplicateFinding> &findings);

// One search over "Person.DB" of a database directory: reads the eight
// columns with one query, searches blocked, sorts and fills the person
// texts through `personText`. `selection`: only its persons. Progress and
// the stop request go through userInterface(); a damaged date and the
// findings cap each give one log line.
class TDuplicateSearch
{
public:
    TDuplicateResult run(const QString &databaseDirectory, const TDuplicateSettings &settings,
                         const TPersonSelectionView *selection, const std::function<QString(int)> &personText,
                         qint64 maxFindings = kMaxDuplicateFindings);
    // "Ueberprüfung erledigt. n Ähnlichkeiten bei m Vergleichen."
    static QString doneText(const TDuplicateResult &result);
};
