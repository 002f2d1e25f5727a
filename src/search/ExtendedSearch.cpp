/*
 * Provides the "Erweiterte Suche" over Person.DB: the tables of searchable fields and display
 * columns, the settings kept in an ini section, and run(). run() turns up to two search texts,
 * four date ranges and the sex filters into one TQuery, fetches the chosen display columns and
 * keeps one line per matching row. Every index taken from the settings passes through validIndex
 * before it indexes a table, falling back to a default. run() fills m_lines and m_status and
 * returns the outcome; a cancelled query leaves no lines.
 */
#include "search/ExtendedSearch.h"
#include "base/DateText.h"
#include "base/IniFile.h"
#include "base/UserInterface.h"
#include "store/engine/Query.h"

#include <optional>

const QString TExtendedSearch::kBadIdMessage = u"Geben Sie als Suchtext für DB-Id bitte eine ganze Zahl ein!"_s;

namespace {

// A date equal to this adds no bound; it is also the read default and the value
// clearSearchFields() restores.
const QString kOpenDate = u"0000.00.00"_s;

// The text columns "- Alle Felder -" searches besides the comment.
const char16_t *const kAllFieldColumns[] = {
    u"Vorname",      u"Nachname",    u"Famname",    u"Strasse",       u"Ort",          u"Land",
    u"Buergerort",   u"KarteiNr",    u"Ausbildung", u"Beruf",         u"Quelle",       u"Religion",
    u"Todesursache", u"GeburtQuelle", u"TaufeQuelle", u"TodQuelle",   u"Adressort",    u"GeburtOrt",
    u"TodOrt",       u"BestattungOrt", u"TaufeOrt",  u"BestattungQuelle",
};

int validIndex(int value, int count, int fallback)
{
    // Any value outside [0, count) becomes the fallback; validIndex(25, 21, 0) gives 0.
    return value >= 0 && value < count ? value : fallback;
}

QString str(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// The text condition of one search text; nullopt: a non-number for "DB-Id".
std::optional<QList<TQueryCondition>> textCondition(const QString &text, int field)
{
    const TSearchFieldEntry &entry = extendedSearchFields()[field];
    // Every search is a prefix pattern: "Mül" becomes "Mül%". The caller has already turned * into
    // %.
    const QString pattern = text + u'%';
    switch (entry.kind) {
    case TSearchKind::Text:
        // Text columns use UpperMatch; the comment column uses Match.
        return QList<TQueryCondition>{{str(entry.column), TQueryOp::UpperMatch, pattern, {}}};
    case TSearchKind::Comment:
        return QList<TQueryCondition>{{str(entry.column), TQueryOp::Match, pattern, {}}};
    case TSearchKind::Number: {
        bool ok = false;
        // The whole text must parse as an integer, so "12a" gives nullopt and the caller shows
        // kBadIdMessage; the pattern is not used for this kind.
        const qint64 id = text.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return QList<TQueryCondition>{{str(entry.column), TQueryOp::Equal, id, {}}};
    }
    case TSearchKind::AllFields: {
        // One condition per listed column plus the comment; the caller passes the whole list to
        // addAnyOf.
        QList<TQueryCondition> any;
        for (const char16_t *column : kAllFieldColumns)
            any.append({str(column), TQueryOp::UpperMatch, pattern, {}});
        any.append({u"Kommentar"_s, TQueryOp::Match, pattern, {}});
        return any;
    }
    }
    // Reached only for a kind outside the switch, and adds no condition.
    return QList<TQueryCondition>{};
}

void addDateRange(TQuery &query, const QString &column, const GenDate &start, const GenDate &end)
{
    // Either end may stay open; the start is compared as it stands, the end through sortKeyDate.
    if (start != kOpenDate)
        query.addCondition({column, TQueryOp::AtLeast, start, {}});
    if (end != kOpenDate)
        query.addCondition({column, TQueryOp::AtMost, sortKeyDate(end), {}});
}

QString cellText(const TDisplayEntry &entry, const QString &value)
{
    // Date cells are formatted through formatGenDate, and an empty date stays empty.
    if (entry.isDate)
        return value.isEmpty() ? QString() : formatGenDate(value);
    return value;
}

} // namespace

const std::vector<TSearchFieldEntry> &extendedSearchFields()
{
    using K = TSearchKind;
    // The position in this list is the index stored in suchattr1/suchattr2; the last entry has no
    // column and searches all fields.
    static const std::vector<TSearchFieldEntry> fields = {
        {u"Vorname", u"Vorname", K::Text},
        {u"Nachname", u"Nachname", K::Text},
        {u"Name durch Heirat", u"Famname", K::Text},
        {u"Strasse", u"Strasse", K::Text},
        {u"Lebensort", u"Ort", K::Text},
        {u"Land", u"Land", K::Text},
        {u"Bürgerort", u"Buergerort", K::Text},
        {u"KarteiNr.", u"KarteiNr", K::Text},
        {u"Ausbildung", u"Ausbildung", K::Text},
        {u"Beruf", u"Beruf", K::Text},
        {u"Kommentar", u"Kommentar", K::Comment},
        {u"Quelle", u"Quelle", K::Text},
        {u"Religion", u"Religion", K::Text},
        {u"Todesursache", u"Todesursache", K::Text},
        {u"DB-Id", u"Id", K::Number},
        {u"Quelle Geburt", u"GeburtQuelle", K::Text},
        {u"Quelle Taufe", u"TaufeQuelle", K::Text},
        {u"Quelle Tod", u"TodQuelle", K::Text},
        {u"Quelle Bestattung", u"BestattungQuelle", K::Text},
        {u"Adresse-Ort", u"Adressort", K::Text},
        {u"- Alle Felder -", nullptr, K::AllFields},
    };
    return fields;
}

const std::vector<TDisplayEntry> &extendedSearchDisplayEntries()
{
    // The position is the index used by anz, sort1 and sort2; widths() multiplies widthFactor by
    // 10 ("Vorname": 10 → 100). The last entry "-" has no column and width 0.
    static const std::vector<TDisplayEntry> entries = {
        {u"Vorname", u"Vorname", u"Vorname", 10, false},
        {u"Nachname", u"Nachname", u"Nachname", 7, false},
        {u"Name durch Heirat", u"Famname", u"Name d. Heirat", 10, false},
        {u"Geburtsdat.", u"Geburt", u"Geburt", 7, true},
        {u"Todesdat.", u"Tod", u"Tod", 7, true},
        {u"Strasse", u"Strasse", u"Strasse", 10, false},
        {u"Lebensort", u"Ort", u"Lebensort", 10, false},
        {u"Land", u"Land", u"Land", 9, false},
        {u"Bürgerort", u"Buergerort", u"BürgerOrt", 10, false},
        {u"KarteiNr.", u"KarteiNr", u"Kartei-Nr.", 7, false},
        {u"Ausbildung", u"Ausbildung", u"Ausbildung", 9, false},
        {u"Beruf", u"Beruf", u"Beruf", 9, false},
        {u"Quelle", u"Quelle", u"Quelle", 9, false},
        {u"Religion", u"Religion", u"Religion", 7, false},
        {u"Todesursache", u"Todesursache", u"Todesursache", 9, false},
        {u"DB-Id", u"Id", u"DB-Id", 4, false},
        {u"Quelle Geburt", u"GeburtQuelle", u"Quelle Geburt", 10, false},
        {u"Quelle Taufe", u"TaufeQuelle", u"Quelle Taufe", 10, false},
        {u"Quelle Tod", u"TodQuelle", u"Quelle Tod", 10, false},
        {u"Quelle Bestattung", u"BestattungQuelle", u"Quelle Bestattung", 10, false},
        {u"Adresse-Ort", u"Adressort", u"Adresse-Ort", 10, false},
        {u"Taufe", u"Taufe", u"Taufe", 7, true},
        {u"Bestattung", u"Bestattung", u"Bestattung", 7, true},
        {u"-", nullptr, u"", 0, false},
    };
    return entries;
}

int extendedSearchSortEntryCount()
{
    // Sort indexes are restricted to the display entries below kNoColumnEntry.
    return kNoColumnEntry;
}

// ---------------------------------------------------------------- settings

void TExtendedSearchSettings::read(const TIniFile &file, const QString &section)
{
    const int fields = int(extendedSearchFields().size());
    const int display = int(extendedSearchDisplayEntries().size());
    const int sorts = extendedSearchSortEntryCount();
    // Missing text keys read as empty, and missing dates read as kOpenDate.
    suchtext1 = file.readString(section, u"suchtext1"_s, QString());
    suchtext2 = file.readString(section, u"suchtext2"_s, QString());
    // An index out of range reads as the same default a missing key gets.
    suchattr1 = validIndex(file.readInteger(section, u"suchattr1"_s, 0), fields, 0);
    suchattr2 = validIndex(file.readInteger(section, u"suchattr2"_s, 0), fields, 0);
    // Pairs each key with its member so that one loop reads all eight dates.
    const std::pair<const char16_t *, GenDate *> dates[] = {
        {u"geburtStart", &geburtStart}, {u"geburtEnd", &geburtEnd},   {u"todStart", &todStart},
        {u"todEnd", &todEnd},           {u"taufeStart", &taufeStart}, {u"taufeEnd", &taufeEnd},
        {u"bestattStart", &bestattStart}, {u"bestattEnd", &bestattEnd},
    };
    for (const auto &[key, date] : dates)
        *date = file.readString(section, str(key), kOpenDate);
    sort1 = validIndex(file.readInteger(section, u"sort1"_s, 9), sorts, 9);
    sort2 = validIndex(file.readInteger(section, u"sort2"_s, 3), sorts, 3);
    static const int defaults[kGridColumns] = {0, 1, 3, 8, 4, 6, 11};
    for (int c = 0; c < kGridColumns; ++c)
        anz[c] = validIndex(file.readInteger(section, u"anz%1"_s.arg(c), defaults[c]), display, defaults[c]);
}

void TExtendedSearchSettings::write(TIniFile &file, const QString &section) const
{
    // Values are written as they stand, under the same keys read() uses.
    file.writeString(section, u"suchtext1"_s, suchtext1);
    file.writeString(section, u"suchtext2"_s, suchtext2);
    file.writeInteger(section, u"suchattr1"_s, suchattr1);
    file.writeInteger(section, u"suchattr2"_s, suchattr2);
    file.writeString(section, u"geburtStart"_s, geburtStart);
    file.writeString(section, u"geburtEnd"_s, geburtEnd);
    file.writeString(section, u"todStart"_s, todStart);
    file.writeString(section, u"todEnd"_s, todEnd);
    file.writeString(section, u"taufeStart"_s, taufeStart);
    file.writeString(section, u"taufeEnd"_s, taufeEnd);
    file.writeString(section, u"bestattStart"_s, bestattStart);
    file.writeString(section, u"bestattEnd"_s, bestattEnd);
    file.writeInteger(section, u"sort1"_s, sort1);
    file.writeInteger(section, u"sort2"_s, sort2);
    for (int c = 0; c < kGridColumns; ++c)
        file.writeInteger(section, u"anz%1"_s.arg(c), anz[c]);
}

void TExtendedSearchSettings::clearSearchFields()
{
    // Only the texts and dates are reset; field choices, sort and shown columns stay.
    suchtext1.clear();
    suchtext2.clear();
    for (GenDate *d : {&geburtStart, &geburtEnd, &todStart, &todEnd, &taufeStart, &taufeEnd, &bestattStart,
                       &bestattEnd})
        *d = kOpenDate;
}

// ---------------------------------------------------------------- search

QStringList TExtendedSearch::headers(const TExtendedSearchSettings &settings)
{
    QStringList out;
    for (int entry : settings.anz)
        out << str(extendedSearchDisplayEntries()[validIndex(entry, kNoColumnEntry + 1, kNoColumnEntry)].header);
    return out;
}

std::array<int, kGridColumns> TExtendedSearch::widths(const TExtendedSearchSettings &settings)
{
    std::array<int, kGridColumns> out{};
    for (int c = 0; c < kGridColumns; ++c)
        out[c] = 10 * extendedSearchDisplayEntries()[validIndex(settings.anz[c], kNoColumnEntry + 1, kNoColumnEntry)]
                          .widthFactor;
    return out;
}

TExtendedSearch::TOutcome TExtendedSearch::run(const QString &databaseDirectory, TExtendedSearchSettings &s)
{
    m_lines.clear();
    m_status.clear();
    const auto &fields = extendedSearchFields();
    const auto &display = extendedSearchDisplayEntries();
    // The trimmed texts are written back into s, so the caller sees them trimmed.
    s.suchtext1 = s.suchtext1.trimmed();
    s.suchtext2 = s.suchtext2.trimmed();
    // Indexes come from the window's lists or read() and are in range; a
    // caller that set them by hand gets the defaults.
    const int field1 = validIndex(s.suchattr1, int(fields.size()), 0);
    const int field2 = validIndex(s.suchattr2, int(fields.size()), 0);
    const int sort1 = validIndex(s.sort1, extendedSearchSortEntryCount(), 9);
    const int sort2 = validIndex(s.sort2, extendedSearchSortEntryCount(), 3);

    TQuery query(databaseDirectory, u"Person.DB"_s);
    // An empty text adds no condition.
    for (const auto &[text, field] : {std::pair{s.suchtext1, field1}, std::pair{s.suchtext2, field2}}) {
        if (text.isEmpty())
            continue;
        QString pattern = text;
        pattern.replace(u'*', u'%');
        const auto condition = textCondition(pattern, field);
        // A non-number for DB-Id shows the error and stops before any row is read; m_lines stays
        // empty.
        if (!condition) {
            userInterface().errorBox(kBadIdMessage);
            return TOutcome::BadId;
        }
        query.addAnyOf(*condition);
    }
    addDateRange(query, u"Geburt"_s, s.geburtStart, s.geburtEnd);
    addDateRange(query, u"Tod"_s, s.todStart, s.todEnd);
    addDateRange(query, u"Taufe"_s, s.taufeStart, s.taufeEnd);
    addDateRange(query, u"Bestattung"_s, s.bestattStart, s.bestattEnd);
    // An unchecked box excludes its sex: male excludes "M", female excludes "W" and "F". With both
    // unchecked, both conditions apply.
    if (!s.male)
        query.addCondition({u"Geschlecht"_s, TQueryOp::NotInUpper, {}, {u"M"_s}});
    if (!s.female)
        query.addCondition({u"Geschlecht"_s, TQueryOp::NotInUpper, {}, {u"W"_s, u"F"_s}});
    query.addOrder(str(display[sort1].column));
    query.addOrder(str(display[sort2].column));   // the same column adds nothing

    // A "-" column fetches nothing. A column shown twice is fetched once after removeDuplicates,
    // and position maps each grid column to its index in the fetched list (−1 for none). Example:
    // Vorname, Nachname, Vorname give positions 0, 1, 0.
    std::array<int, kGridColumns> shown{};
    QStringList columns;
    for (int c = 0; c < kGridColumns; ++c) {
        shown[c] = validIndex(s.anz[c], int(display.size()), kNoColumnEntry);
        if (shown[c] != kNoColumnEntry)
            columns << str(display[shown[c]].column);
    }
    columns.removeDuplicates();
    query.setColumns(columns);
    std::array<int, kGridColumns> position{};
    for (int c = 0; c < kGridColumns; ++c)
        position[c] = shown[c] == kNoColumnEntry ? -1 : int(columns.indexOf(str(display[shown[c]].column)));
    // useMaxRecs caps the rows at kMaxRecords; otherwise the cap is kCapacity.
    query.setLimit(s.useMaxRecs ? kMaxRecords : kCapacity);

    std::optional<TProgressGuard> progress;
    // The progress guard is created on the first callback, when the total is known, and lives
    // until run() returns; its step result goes back to the query.
    query.setProgress([&progress](qint64 reached, qint64 total) {
        if (!progress)
            progress.emplace(u"Erweiterte Suche"_s, total);
        return progress->step(reached);
    });
    while (query.next()) {
        TExtendedSearchLine line;
        line.id = int(query.rowId());
        for (int c = 0; c < kGridColumns; ++c) {
            if (position[c] >= 0)
                line.cells[c] = cellText(display[shown[c]], query.text(position[c]));
        }
        m_lines.push_back(std::move(line));
    }
    // A cancelled query drops the lines read so far.
    if (query.cancelled()) {
        m_lines.clear();
        return TOutcome::Cancelled;
    }
    if (m_lines.empty()) {
        m_status = u"Keine Personen gefunden."_s;
        return TOutcome::NoneFound;
    }
    m_status = QString::number(m_lines.size()) + u" Personen gefunden."_s;
    return TOutcome::Found;
}
