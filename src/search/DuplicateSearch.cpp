/*
 * Finds pairs of person records that may be duplicates and scores them. TDuplicateSearch::run
 * reads person rows into a TDuplicateTable, which numbers case-folded texts and words and turns
 * each date into a packed value plus a day span. blockedDuplicateSearch asks TCandidates for the
 * rows j > i worth comparing with row i and passes each pair through TSearchRun to
 * TDuplicateComparer. The comparer runs the kTests table under the weights in TDuplicateSettings:
 * kMustBeIdentical vetoes, and lower weights add points and set one bit per passing test. Findings
 * then get a relevance text and both person texts, are sorted in descending order, and can be
 * written to a file.
 */
#include "search/DuplicateSearch.h"
#include "base/SafeFile.h"
#include "base/UserInterface.h"
#include "shell/Configuration.h"
#include "store/PersonSelectionView.h"
#include "store/engine/Query.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace {

// ---------------------------------------------------------------- tests

enum class TKind { Equality, Word, Number, Range };

// One row of kTests holds four things: the criterion whose weight in the settings applies, how to
// compare, the text or date slot to read on side A (a) and on side B (b), and a reason. A test's
// index in kTests is its bit in the findings' tests mask, so rows must keep their order. reason is
// the phrase nodeText shows for that bit.
struct TTest
{
    TDupCriterion criterion;
    TKind kind;
    int a;   // text field (Nachname, Vorname, Ort, Buergerort) or date (Geburt, Taufe, Tod, Bestattung)
    // This is the slot read on side B. It differs from a only in the cross tests; for example, {0,
    // 1} compares A's Geburt with B's Taufe, and each such test has its mirror {1, 0}.
    int b;
    const char16_t *reason;
};

using C = TDupCriterion;
using K = TKind;
// The 32 tests in their order. Tests 5 and 7 keep the word tests' reasons.
const TTest kTests[] = {
    {C::Nachname, K::Equality, 0, 0, u"Identischer Nachname"},
    {C::WorteNachname, K::Word, 0, 0, u"Identischer Nachnamenteil"},
    {C::Vorname, K::Equality, 1, 1, u"Identischer Vorname"},
    {C::WorteVorname, K::Word, 1, 1, u"Identischer Vornamenteil"},
    {C::Lebensort, K::Equality, 2, 2, u"Identischer Lebensortteil"},
    {C::WorteLebensort, K::Word, 2, 2, u"Identischer Lebensortteil"},
    {C::Buergerort, K::Equality, 3, 3, u"Identischer Bürgerortteil"},
    {C::WorteBuergerort, K::Word, 3, 3, u"Identischer Bürgerortteil"},
    {C::Geburt, K::Equality, 0, 0, u"Identisches Geburtsdatum"},
    {C::Geburt, K::Equality, 0, 1, u"Identisches Geburts-/Taufdatum"},
    {C::Geburt, K::Equality, 1, 1, u"Identisches Taufdatum"},
    {C::Geburt, K::Equality, 1, 0, u"Identisches Tauf-/Geburtsdatum"},
    {C::Tod, K::Equality, 2, 2, u"Identisches Todesdatum"},
    {C::Tod, K::Equality, 2, 3, u"Identisches Todes-/Bestattungsdatum"},
    {C::Tod, K::Equality, 3, 3, u"Identisches Bestattungsdatum"},
    {C::Tod, K::Equality, 3, 2, u"Identisches Bestattungs-/Todesdatum"},
    {C::WorteGeburt, K::Number, 0, 0, u"Gleiche Zahl Geburtsdatum"},
    {C::WorteGeburt, K::Number, 0, 1, u"Gleiche Zahl Geburts-/Taufdatum"},
    {C::WorteGeburt, K::Number, 1, 1, u"Gleiche Zahl Taufdatum"},
    {C::WorteGeburt, K::Number, 1, 0, u"Gleiche Zahl Tauf-/Geburtsdatum"},
    {C::WorteTod, K::Number, 2, 2, u"Gleiche Zahl Todesdatum"},
    {C::WorteTod, K::Number, 2, 3, u"Gleiche Zahl Todes-/Bestattungsdatum"},
    {C::WorteTod, K::Number, 3, 3, u"Gleiche Zahl Bestattungsdatum"},
    {C::WorteTod, K::Number, 3, 2, u"Gleiche Zahl Bestattungs-/Todesdatum"},
    {C::GeburtNear, K::Range, 0, 0, u"Geburtsdatum im Bereich"},
    {C::GeburtNear, K::Range, 0, 1, u"Geburts-/Taufdatum im Bereich"},
    {C::GeburtNear, K::Range, 1, 1, u"Taufdatum im Bereich"},
    {C::GeburtNear, K::Range, 1, 0, u"Tauf-/Geburtsdatum im Bereich"},
    {C::TodNear, K::Range, 2, 2, u"Todesdatum im Bereich"},
    {C::TodNear, K::Range, 2, 3, u"Todes-/Bestattungsdatum im Bereich"},
    {C::TodNear, K::Range, 3, 3, u"Bestattungsdatum im Bereich"},
    {C::TodNear, K::Range, 3, 2, u"Bestattungs-/Todesdatum im Bereich"},
};
constexpr int kTestCount = int(std::size(kTests));
// Test t is stored as 1u << t in a 32-bit mask, so the table cannot grow beyond 32 tests.
static_assert(kTestCount == 32);

// Option numbers of the criteria, in TDupCriterion order.
constexpr int kCriterionOptions[kDupCriterionCount] = {41, 44, 34, 43, 42, 45, 46, 38, 40, 37, 35, 36, 39, 47};
// These are the option numbers for the two range width indexes and for the flag that hides pairs
// without points.
constexpr int kGeburtRangeOption = 48;
constexpr int kTodRangeOption = 49;
constexpr int kOnlyWithPointsOption = 50;

// Range widths in days, chosen by index through geburtRange and todRange. Two dates pass a range
// test when their day spans, widened by this many days, overlap.
constexpr int kRangeDays[kDupRangeEntryCount] = {3, 10, 30, 90, 360, 1095, 3650, 10950};

// Days before each month with February at 28 days, as the range test counts.
constexpr int kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
// Each month's length serves as the last possible day when a date gives a month but no day.
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// These characters end a word in duplicateWords. Everything else, including dots and digits, stays
// inside a word.
bool isSeparator(QChar c)
{
    switch (c.unicode()) {
    case u' ': case u',': case u';': case u'_': case u'-': case u'"': case u'<': case u'>': case u'!':
    case u'?': case u'(': case u')': case u'*': case u'[': case u']': case u'\'': case u':':
        return true;
    default:
        return false;
    }
}

// Both lists must be ascending and free of duplicates, as add() leaves them. A merge walk stops at
// the first common word number, after at most size(a) + size(b) steps.
bool sharesWord(const std::vector<int> &a, const std::vector<int> &b)
{
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
        if (*i == *j)
            return true;
        if (*i < *j)
            ++i;
        else
            ++j;
    }
    return false;
}

// A part counts as equal when it matches or when either side is 0 (unknown), and one equal part is
// enough. For example, year 1850, month 3, no day passes against any date on the unknown day
// alone, as does any date with an unknown part.
bool numberPasses(const TDuplicateTable::TDate &a, const TDuplicateTable::TDate &b)
{
    const auto same = [](int x, int y) { return x == y || x == 0 || y == 0; };
    return same(a.year(), b.year()) || same(a.month(), b.month()) || same(a.day(), b.day());
}

// Both dates need a day span, and the spans widened by w must overlap strictly. For single days
// the distance must be below w: days 100 and 103 fail with w = 3 and pass with w = 10.
bool rangePasses(const TDuplicateTable::TDate &a, const TDuplicateTable::TDate &b, int w)
{
    return a.inRange() && b.inRange() && b.low - w < a.high && b.high + w > a.low;
}

// One date part: blanks allowed around the digits; "" → 0; a non-number → 0
// and *bad.
int datePart(QStringView part, bool &bad)
{
    // Blanks around the digits are allowed, so a space-padded part still reads as a number.
    part = part.trimmed();
    if (part.isEmpty())
        return 0;
    bool ok = false;
    const int value = part.toInt(&ok);
    // Non-numbers and negative values count as unknown and are reported through bad, which add()
    // counts for the log.
    if (!ok || value < 0) {
        bad = true;
        return 0;
    }
    return value;
}

} // namespace

// ---------------------------------------------------------------- phonetic code

QString PhoneticCode(const QString &name)
{
    // Only ASCII a to z are uppercased. Other letters stay as they are and, since the switch below
    // lacks them, add no digit.
    QString s = name;
    for (QChar &c : s) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    // An empty name gives the three-character "000".
    if (s.isEmpty())
        return u"000"_s;
    // The first character is kept as it is. Later letters become digit classes, and vowels, H, W,
    // Y and all other characters are dropped.
    QString digits(s.front());
    // A leading SCH is coded by its S alone, because coding starts after those three letters.
    for (qsizetype i = s.startsWith(u"SCH"_s) ? 3 : 1; i < s.size(); ++i) {
        switch (s[i].unicode()) {
        case u'B': case u'F': case u'P': case u'V':
            digits += u'1';
            break;
        case u'C': case u'G': case u'J': case u'K': case u'Q': case u'S': case u'X': case u'Z':
            digits += u'2';
            break;
        case u'D': case u'T':
            digits += u'3';
            break;
        case u'L':
            digits += u'4';
            break;
        case u'M': case u'N':
            digits += u'5';
            break;
        case u'R':
            digits += u'6';
            break;
        default:
            break;
        }
    }
    // Neighbouring equal digits collapse into one after the dropped letters are gone, so a vowel
    // between them does not keep them apart. The code is then padded with zeros and cut to four
    // characters: SCHMIDT gives S533, then S53, then S530.
    QString code(digits.front());
    for (qsizetype i = 1; i < digits.size(); ++i) {
        if (digits[i] != digits[i - 1])
            code += digits[i];
    }
    code += u"000"_s;
    return code.left(4);
}

// ---------------------------------------------------------------- settings

int duplicateRangeDays(int index)
{
    // An index outside the table falls back to the first width, 3 days.
    return kRangeDays[index >= 0 && index < kDupRangeEntryCount ? index : 0];
}

// The defaults are: surname and first name must be identical, the birth date scores 3 points, both
// range widths use their first entry, and pairs without points are hidden.
void TDuplicateSettings::setDefaults()
{
    criteria.fill(0);
    (*this)[C::Nachname] = kMustBeIdentical;
    (*this)[C::Vorname] = kMustBeIdentical;
    (*this)[C::Geburt] = 3;
    geburtRange = 0;
    todRange = 0;
    onlyWithPoints = true;
}

// Every criterion is turned off and both widths are reset, but onlyWithPoints keeps its value.
void TDuplicateSettings::clear()
{
    criteria.fill(0);
    geburtRange = 0;
    todRange = 0;
}

// A default-constructed settings object supplies the fallback value passed to optionInt for each
// criterion. A stored value outside 0 to kMustBeIdentical turns the criterion off rather than
// restoring the default.
void TDuplicateSettings::read(const TConfiguration &configuration)
{
    const TDuplicateSettings defaults;
    for (int c = 0; c < kDupCriterionCount; ++c) {
        const int value = configuration.optionInt(kCriterionOptions[c], defaults.criteria[c]);
        criteria[c] = value >= 0 && value <= kMustBeIdentical ? value : 0;
    }
    const auto range = [&](int option) {
        const int value = configuration.optionInt(option, 0);
        // A width index outside kRangeDays becomes 0, the 3-day width.
        return value >= 0 && value < kDupRangeEntryCount ? value : 0;
    };
    geburtRange = range(kGeburtRangeOption);
    todRange = range(kTodRangeOption);
    onlyWithPoints = configuration.optionBool(kOnlyWithPointsOption, true);
}

void TDuplicateSettings::write(TConfiguration &configuration) const
{
    // Writing uses the same option numbers that read() uses.
    for (int c = 0; c < kDupCriterionCount; ++c)
        configuration.setOptionInt(kCriterionOptions[c], criteria[c]);
    configuration.setOptionInt(kGeburtRangeOption, geburtRange);
    configuration.setOptionInt(kTodRangeOption, todRange);
    configuration.setOptionBool(kOnlyWithPointsOption, onlyWithPoints);
}

// ---------------------------------------------------------------- table

std::vector<QStringView> duplicateWords(QStringView text)
{
    // Text is split at isSeparator characters, and runs of separators give no empty words. The
    // loop goes one past the end and treats that position as a separator, which closes the last
    // word: "anna-maria, luise" gives anna, maria and luise. The views point into text, which must
    // outlive them.
    std::vector<QStringView> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool separator = i == text.size() || isSeparator(text[i]);
        if (separator && start >= 0) {
            words.push_back(text.mid(start, i - start));
            start = -1;
        } else if (!separator && start < 0) {
            start = i;
        }
    }
    return words;
}

TDuplicateTable::TDate TDuplicateTable::parseDate(const GenDate &date, bool *bad)
{
    bool damaged = false;
    const QStringView text(date);
    // Year, month and day come from fixed positions (characters 0–3, 5–6 and 8–9), and the
    // characters between them are skipped. A shorter text gives empty parts, which count as 0.
    const int y = datePart(text.mid(0, 4), damaged);
    const int m = datePart(text.mid(5, 2), damaged);
    const int d = datePart(text.mid(8, 2), damaged);
    if (bad)
        *bad = damaged;
    TDate out;
    // packed holds the parts as year·10000 + month·100 + day, so it is 0 only when all three parts
    // are unknown, and equality tests compare it directly.
    out.packed = y * 10000 + std::min(m, 99) * 100 + std::min(d, 99);
    // Only a known year yields a day span.
    if (y > 0) {
        // A month outside 1–12 is placed as an unknown month; a known day
        // with an unknown month then says nothing either.
        const int month = m >= 1 && m <= 12 ? m : 0;
        // Day numbers count 365 days per year and ignore leap days. For example, year 1850, month
        // 3 and no day give base 675250, low 675250 + 59 + 1 = 675310 and high 675250 + 59 + 31 =
        // 675340, which is the whole of March.
        const int base = y * 365;
        if (month == 0) {
            out.low = base + 1;
            out.high = base + 365;
        } else {
            out.low = base + kDaysBefore[month - 1] + (d ? d : 1);
            out.high = base + kDaysBefore[month - 1] + (d ? d : kMonthDays[month - 1]);
        }
    }
    return out;
}

// The number of `text` in `numbers`; a new text gets the next number.
// (QHash::emplace would renumber a text already there.)
static int numberOf(QHash<QString, int> &numbers, const QString &text)
{
    // The lookup comes first so that a known text's number is never replaced. For a new text,
    // size() before the insert is the next free number.
    auto it = numbers.constFind(text);
    if (it == numbers.constEnd())
        it = numbers.insert(text, int(numbers.size()));
    return it.value();
}

void TDuplicateTable::add(const TDupPerson &p)
{
    // Rows must arrive in ascending id order, which run() provides by ordering the query by Id.
    Q_ASSERT(m_entries.empty() || m_entries.back().id < p.id);
    TEntry e;
    e.id = p.id;
    const QString *texts[4] = {&p.nachname, &p.vorname, &p.ort, &p.buergerort};
    for (int f = 0; f < 4; ++f) {
        // Case folding lets MÜLLER and Müller share one text number, so equality tests compare
        // plain ints.
        const QString folded = texts[f]->toCaseFolded();
        e.text[f] = numberOf(m_texts, folded);
        // Word lists are built only when requested. Otherwise they stay empty, and word tests
        // never pass.
        if (!m_wantWords)
            continue;
        for (QStringView w : duplicateWords(folded))
            e.words[f].push_back(numberOf(m_words, w.toString()));
        // Sorting and removing duplicates gives the ascending, unique lists that sharesWord and
        // the word index rely on.
        std::sort(e.words[f].begin(), e.words[f].end());
        e.words[f].erase(std::unique(e.words[f].begin(), e.words[f].end()), e.words[f].end());
    }
    const GenDate *dates[4] = {&p.geburt, &p.taufe, &p.tod, &p.bestattung};
    for (int f = 0; f < 4; ++f) {
        bool bad = false;
        e.dates[f] = parseDate(*dates[f], &bad);
        // Each damaged date of a person is counted, so one person can add up to four.
        if (bad)
            ++m_badDates;
    }
    m_entries.push_back(std::move(e));
}

// ---------------------------------------------------------------- compare

TDuplicateComparer::TDuplicateComparer(const TDuplicateTable &table, const TDuplicateSettings &settings)
    : m_table(table)
    , m_settings(settings)
    , m_geburtWidth(duplicateRangeDays(settings.geburtRange))
    , m_todWidth(duplicateRangeDays(settings.todRange))
{
}

// Every test whose criterion has a weight is run, and finding is filled only when the pair is
// relevant. A failing kMustBeIdentical test with both sides filled rejects the pair at once, cross
// tests included. With Geburt at that weight, A's birth differing from B's baptism vetoes even
// when the births match. With the defaults, take equal names, equal filled births and no baptisms:
// tests 0 and 2 pass without points, test 8 scores 3, and test 10 passes on two empty dates but
// scores nothing.
bool TDuplicateComparer::compare(int i, int j, TDuplicateFinding &finding) const
{
    const TDuplicateTable::TEntry &A = m_table[i];
    const TDuplicateTable::TEntry &B = m_table[j];
    int score = 0;
    std::uint32_t tests = 0;
    bool relevant = false;
    for (int t = 0; t < kTestCount; ++t) {
        const TTest &test = kTests[t];
        const int r = m_settings[test.criterion];
        // A weight of 0 means the criterion is off.
        if (r == 0)
            continue;
        bool pass = false;
        bool emptyA = false;
        bool emptyB = false;
        switch (test.kind) {
        case K::Equality:
            if (test.criterion == C::Geburt || test.criterion == C::Tod) {
                pass = A.dates[test.a].packed == B.dates[test.b].packed;
                emptyA = A.dates[test.a].empty();
                emptyB = B.dates[test.b].empty();
            } else {
                pass = A.text[test.a] == B.text[test.b];
                emptyA = A.text[test.a] == 0;
                emptyB = B.text[test.b] == 0;
            }
            break;
        case K::Word:
            pass = sharesWord(A.words[test.a], B.words[test.b]);
            // Emptiness is judged on the field's text number, where 0 means empty, for word tests
            // as well.
            emptyA = A.text[test.a] == 0;
            emptyB = B.text[test.b] == 0;
            break;
        case K::Number:
            pass = numberPasses(A.dates[test.a], B.dates[test.b]);
            emptyA = A.dates[test.a].empty();
            emptyB = B.dates[test.b].empty();
            break;
        case K::Range:
            pass = rangePasses(A.dates[test.a], B.dates[test.b],
                               test.criterion == C::GeburtNear ? m_geburtWidth : m_todWidth);
            // A date without a year is empty here.
            emptyA = !A.dates[test.a].inRange();
            emptyB = !B.dates[test.b].inRange();
            break;
        }
        // A passing veto test gives no points. It makes the pair relevant only when pairs without
        // points are listed, and a failure with one side empty is tolerated.
        if (r == kMustBeIdentical) {
            if (pass)
                relevant = relevant || !m_settings.onlyWithPoints;
            else if (!emptyA && !emptyB)
                return false;
        } else if (pass && !emptyA && (test.kind != K::Range || !emptyB)) {
            relevant = true;
            tests |= 1u << t;
            // The weight is added once per passing test, so with Geburt at 3 its four tests alone
            // can give up to 12 points.
            score += r;
        }
    }
    if (!relevant)
        return false;
    finding.idA = A.id;
    finding.idB = B.id;
    finding.score = score;
    finding.tests = tests;
    return true;
}

QString TDuplicateComparer::nodeText(int score, std::uint32_t tests)
{
    // Scores below 10 get a leading blank so that one- and two-digit scores have equal width. The
    // descending text sort then orders them by score: " 9" sorts below "10" because a blank is
    // below every digit.
    QString text = score < 10 ? u" "_s + QString::number(score) : QString::number(score);
    text += u": "_s;
    bool first = true;
    // Reasons follow kTests order and are joined by "; ".
    for (int t = 0; t < kTestCount; ++t) {
        if (!(tests & (1u << t)))
            continue;
        if (!first)
            text += u"; "_s;
        text += QString::fromUtf16(kTests[t].reason);
        first = false;
    }
    return text;
}

// ---------------------------------------------------------------- searches

namespace {

// Progress every 4096 comparisons, so that a stop takes effect within
// milliseconds even when one A has a million candidates.
constexpr qint64 kProgressEvery = 4096;

// TSearchRun holds the shared state of one search. It counts every comparison, collects findings
// with their text, and stops on the findings cap or when the progress callback declines. The
// callback is held by reference and must outlive the run.
class TSearchRun
{
public:
    TSearchRun(const TDuplicateTable &table, const TDuplicateSettings &settings, const TDuplicateProgress &progress,
               qint64 maxFindings)
        : m_comparer(table, settings), m_progress(progress), m_max(maxFindings), m_total(table.size())
    {
    }
    // False once the search must end.
    bool compare(int i, int j)
    {
        ++m_result.comparisons;
        TDuplicateFinding f;
        if (m_comparer.compare(i, j, f)) {
            f.text = TDuplicateComparer::nodeText(f.score, f.tests);
            m_result.findings.push_back(std::move(f));
            // Reaching maxFindings marks the result both capped and stopped.
            if (qint64(m_result.findings.size()) >= m_max) {
                m_result.capped = m_result.stopped = true;
                return false;
            }
        }
        // The callback is asked only on every kProgressEvery-th comparison, with the current row i
        // and the row count.
        if (m_result.comparisons % kProgressEvery == 0 && m_progress && !m_progress(i, m_total)) {
            m_result.stopped = true;
            return false;
        }
        return true;
    }
    // The result is moved out, and both search functions return right after this call.
    TDuplicateResult take() { return std::move(m_result); }

private:
    TDuplicateComparer m_comparer;
    const TDuplicateProgress &m_progress;
    qint64 m_max;
    qint64 m_total;
    TDuplicateResult m_result;
};

// Ascending row lists; appends the members greater than `i`.
void appendAfter(const std::vector<int> &rows, int i, std::vector<int> &out)
{
    // rows must be ascending, so upper_bound finds the first member after i in logarithmic time.
    out.insert(out.end(), std::upper_bound(rows.begin(), rows.end(), i), rows.end());
}

void addUnique(std::vector<int> &rows, int i)
{
    // Only a repeat of the last row is dropped. Rows are added in ascending order, so this removes
    // a row listed twice because both of its dates have the same key.
    if (rows.empty() || rows.back() != i)
        rows.push_back(i);
}

// The candidate sources of one search. A pair can only be listed when some
// test makes it relevant: one with r 1–3 that passes (a not empty), or,
// when pairs without points are listed, one with r 4 that passes. Every
// such test has a source here that yields, for row i, a superset of the
// rows j > i it passes for.
class TCandidates
{
public:
    // Only sources whose criterion can make a pair relevant are built. With no such criterion,
    // collect() returns nothing and no pair is compared.
    TCandidates(const TDuplicateTable &table, const TDuplicateSettings &s) : m_table(table)
    {
        const auto makesRelevant = [&](TDupCriterion c) {
            return (s[c] >= 1 && s[c] <= 3) || (s[c] == kMustBeIdentical && !s.onlyWithPoints);
        };
        // A kMustBeIdentical criterion can make a pair relevant through two empty values, which
        // pass, so its sources keep the empty group. Weights 1 to 3 give nothing for an empty A
        // side.
        const auto withEmpty = [&](TDupCriterion c) { return s[c] == kMustBeIdentical; };
        const TDupCriterion textCriteria[4] = {C::Nachname, C::Vorname, C::Lebensort, C::Buergerort};
        const TDupCriterion wordCriteria[4] = {C::WorteNachname, C::WorteVorname, C::WorteLebensort,
                                               C::WorteBuergerort};
        for (int f = 0; f < 4; ++f) {
            if (makesRelevant(textCriteria[f]))
                addTextGroups(f, withEmpty(textCriteria[f]));
            if (makesRelevant(wordCriteria[f]))
                addWordIndex(f);
        }
        if (makesRelevant(C::Geburt))
            addDateGroups(0, withEmpty(C::Geburt));
        if (makesRelevant(C::Tod))
            addDateGroups(2, withEmpty(C::Tod));
        if (makesRelevant(C::GeburtNear))
            addRanges(0, duplicateRangeDays(s.geburtRange));
        if (makesRelevant(C::TodNear))
            addRanges(2, duplicateRangeDays(s.todRange));
        // Number tests pass whenever any date part is unknown, so no index narrows them and every
        // later row becomes a candidate.
        m_everyPair = makesRelevant(C::WorteGeburt) || makesRelevant(C::WorteTod);
        if (m_everyPair) {
            // Only a "Muss identisch sein" text equality narrows them: a pair
            // with two different non-empty values is vetoed.
            for (int f = 0; f < 4; ++f) {
                // Only the first field with a kMustBeIdentical text criterion serves as the veto
                // filter.
                if (s[textCriteria[f]] == kMustBeIdentical) {
                    m_vetoField = f;
                    m_vetoGroups = groupsOf(f);
                    break;
                }
            }
        }
    }

    // The rows j > i to compare with row i, ascending.
    void collect(int i, std::vector<int> &out) const
    {
        out.clear();
        const TDuplicateTable::TEntry &e = m_table[i];
        if (m_everyPair) {
            // Without a veto field, or when row i's value is empty, nothing can be ruled out.
            // Otherwise only rows with the same value or with an empty one survive the veto, and
            // group 0 holds the empty ones.
            if (m_vetoField < 0 || e.text[m_vetoField] == 0) {
                for (int j = i + 1; j < m_table.size(); ++j)
                    out.push_back(j);
                return;
            }
            appendAfter(m_vetoGroups[size_t(e.text[m_vetoField])], i, out);
            appendAfter(m_vetoGroups[0], i, out);
            sortUnique(out);
            return;
        }
        for (const TTextSource &src : m_textSources) {
            const int key = e.text[src.field];
            // A text source yields the rows with the same folded text. Key 0 (empty) is used only
            // when the source keeps empties.
            if (key != 0 || src.withEmpty)
                appendAfter(src.groups[size_t(key)], i, out);
        }
        for (const TWordSource &src : m_wordSources) {
            // Each word of row i yields all rows that share that word.
            for (int w : e.words[src.field])
                appendAfter(src.index[size_t(w)], i, out);
        }
        for (const TDateSource &src : m_dateSources) {
            // Each of row i's two dates is looked up among rows having that value in either of
            // their two dates, which covers the cross tests.
            for (int f = src.field; f < src.field + 2; ++f) {
                const int key = e.dates[f].packed;
                if (key == 0 && !src.withEmpty)
                    continue;
                const auto it = src.groups.find(key);
                if (it != src.groups.end())
                    appendAfter(it->second, i, out);
            }
        }
        for (const TRangeSource &src : m_rangeSources) {
            for (int f = src.field; f < src.field + 2; ++f) {
                const TDuplicateTable::TDate &a = e.dates[f];
                if (!a.inRange())
                    continue;
                // b passes when b.low < a.high + w and b.high > a.low - w;
                // b.high - b.low <= maxLength bounds b.low from below.
                const int from = a.low - src.width - src.maxLength;
                // For example, a.low 675310, width 30 and maxLength 364 give from = 674916. Any
                // item starting earlier ends before a.low − 30 and cannot pass.
                auto it = std::lower_bound(src.items.begin(), src.items.end(), from,
                                           [](const TRangeItem &x, int v) { return x.low < v; });
                for (; it != src.items.end() && it->low < a.high + src.width; ++it) {
                    // Items of row i itself and of earlier rows are skipped. A row can appear
                    // twice through its two dates, and sortUnique removes the repeat.
                    if (it->row > i && it->high > a.low - src.width)
                        out.push_back(it->row);
                }
            }
        }
        sortUnique(out);
    }

private:
    // Rows are grouped by the number of their folded text in one field, and group 0 holds the rows
    // whose text number compare treats as empty.
    struct TTextSource
    {
        int field;
        bool withEmpty;
        std::vector<std::vector<int>> groups;   // by folded text number
    };
    struct TWordSource
    {
        int field;
        std::vector<std::vector<int>> index;   // by word number
    };
    // groups maps a packed date to the ascending rows that have it in either of the two dates.
    struct TDateSource
    {
        int field;   // first of the two dates (Geburt/Taufe or Tod/Bestattung)
        bool withEmpty;
        std::unordered_map<int, std::vector<int>> groups;   // by packed date
    };
    struct TRangeItem
    {
        int low;
        int high;
        int row;
    };
    // maxLength is the longest day span among the items, and collect() uses it to start its scan
    // early enough.
    struct TRangeSource
    {
        int field;
        int width;
        int maxLength = 0;
        std::vector<TRangeItem> items;   // by low
    };

    static void sortUnique(std::vector<int> &rows)
    {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }

    // The index is the text number, so the vector is sized by the table's text count, and each
    // group lists rows in ascending order.
    std::vector<std::vector<int>> groupsOf(int field) const
    {
        std::vector<std::vector<int>> groups(size_t(m_table.textCount()));
        for (int i = 0; i < m_table.size(); ++i)
            groups[size_t(m_table[i].text[field])].push_back(i);
        return groups;
    }
    void addTextGroups(int field, bool withEmpty)
    {
        m_textSources.push_back({field, withEmpty, groupsOf(field)});
    }
    void addWordIndex(int field)
    {
        TWordSource src{field, std::vector<std::vector<int>>(size_t(m_table.wordCount()))};
        for (int i = 0; i < m_table.size(); ++i) {
            for (int w : m_table[i].words[field])
                src.index[size_t(w)].push_back(i);
        }
        m_wordSources.push_back(std::move(src));
    }
    void addDateGroups(int field, bool withEmpty)
    {
        TDateSource src{field, withEmpty, {}};
        for (int i = 0; i < m_table.size(); ++i) {
            for (int f = field; f < field + 2; ++f) {
                const int key = m_table[i].dates[f].packed;
                if (key != 0 || withEmpty)
                    addUnique(src.groups[key], i);
            }
        }
        m_dateSources.push_back(std::move(src));
    }
    // Each row contributes one item per date with a day span, so up to two. The items are sorted
    // by low for the binary search in collect().
    void addRanges(int field, int width)
    {
        TRangeSource src{field, width, 0, {}};
        for (int i = 0; i < m_table.size(); ++i) {
            for (int f = field; f < field + 2; ++f) {
                const TDuplicateTable::TDate &d = m_table[i].dates[f];
                if (d.inRange()) {
                    src.items.push_back({d.low, d.high, i});
                    src.maxLength = std::max(src.maxLength, d.high - d.low);
                }
            }
        }
        std::sort(src.items.begin(), src.items.end(),
                  [](const TRangeItem &x, const TRangeItem &y) { return x.low < y.low; });
        m_rangeSources.push_back(std::move(src));
    }

    const TDuplicateTable &m_table;
    std::vector<TTextSource> m_textSources;
    std::vector<TWordSource> m_wordSources;
    std::vector<TDateSource> m_dateSources;
    std::vector<TRangeSource> m_rangeSources;
    bool m_everyPair = false;
    int m_vetoField = -1;
    std::vector<std::vector<int>> m_vetoGroups;
};

} // namespace

// Every pair i < j is compared, n·(n−1)/2 comparisons in all; for 1000 rows that is 499500. Both
// loops run in ascending order like the blocked search. As long as neither search stops early and
// the candidates are supersets, both give the same findings in the same order.
TDuplicateResult naiveDuplicateSearch(const TDuplicateTable &table, const TDuplicateSettings &settings,
                                      const TDuplicateProgress &progress, qint64 maxFindings)
{
    TSearchRun run(table, settings, progress, maxFindings);
    for (int i = 0; i < table.size(); ++i) {
        for (int j = i + 1; j < table.size(); ++j) {
            if (!run.compare(i, j))
                return run.take();
        }
    }
    return run.take();
}

TDuplicateResult blockedDuplicateSearch(const TDuplicateTable &table, const TDuplicateSettings &settings,
                                        const TDuplicateProgress &progress, qint64 maxFindings)
{
    TSearchRun run(table, settings, progress, maxFindings);
    const TCandidates candidates(table, settings);
    std::vector<int> rows;
    for (int i = 0; i < table.size(); ++i) {
        // rows is reused for each i, and collect() clears it first.
        candidates.collect(i, rows);
        for (int j : rows) {
            if (!run.compare(i, j))
                return run.take();
        }
        // A row with few or no candidates may go a long time without a comparison-based progress
        // call, so the callback is also asked every 1024 rows. On a stop, the taken result is
        // marked stopped.
        if (progress && i % 1024 == 0 && !progress(i, table.size())) {
            TDuplicateResult result = run.take();
            result.stopped = true;
            return result;
        }
    }
    return run.take();
}

// ---------------------------------------------------------------- sort and file

void sortDuplicateFindings(std::vector<TDuplicateFinding> &findings)
{
    // Findings are sorted descending by text, which orders by score for scores below 100 given
    // nodeText's padding. stable_sort keeps the search order among equal texts.
    std::stable_sort(findings.begin(), findings.end(), [](const TDuplicateFinding &x, const TDuplicateFinding &y) {
        return QString::compare(x.text, y.text, Qt::CaseSensitive) > 0;
    });
    for (TDuplicateFinding &f : findings) {
        // Within each finding the greater person text goes first. swapped toggles with every
        // exchange, because idA and idB are not swapped with the texts.
        if (QString::compare(f.personA, f.personB, Qt::CaseSensitive) < 0) {
            std::swap(f.personA, f.personB);
            f.swapped = !f.swapped;
        }
    }
}

QString duplicateFileText(const std::vector<TDuplicateFinding> &findings)
{
    // Lines end in CR LF, and findings are numbered from 0. Each block ends with a 90-dash rule
    // and a blank line.
    static const QString rule = QString(90, u'-');
    QString out;
    for (size_t n = 0; n < findings.size(); ++n) {
        const TDuplicateFinding &f = findings[n];
        out += u"Möglicher Duplikatfund "_s + QString::number(n) + u":\r\n"_s;
        out += u"Relevanz "_s + f.text + u"\r\n"_s;
        out += u"   1) "_s + f.personA + u"\r\n"_s;
        out += u"   2) "_s + f.personB + u"\r\n"_s;
        out += rule + u"\r\n\r\n"_s;
    }
    return out;
}

TResult<QString> writeDuplicateFile(const QString &path, const std::vector<TDuplicateFinding> &findings)
{
    // The text is written as UTF-8 through writeFileSafely. Its error is passed on unchanged, and
    // success yields the message for the user.
    const TResult<void> written = writeFileSafely(path, duplicateFileText(findings).toUtf8());
    if (!written)
        return tl::make_unexpected(written.error());
    return u"Datei "_s + path + u" mit Duplikate-Info wurde erstellt."_s;
}

// ---------------------------------------------------------------- search over the database

TDuplicateResult TDuplicateSearch::run(const QString &databaseDirectory, const TDuplicateSettings &settings,
                                       const TPersonSelectionView *selection,
                                       const std::function<QString(int)> &personText, qint64 maxFindings)
{
    // Word lists are worth building only when a word criterion has a weight, since add() skips
    // them otherwise.
    bool wantWords = false;
    for (TDupCriterion c : {C::WorteNachname, C::WorteVorname, C::WorteLebensort, C::WorteBuergerort})
        wantWords = wantWords || settings[c] != 0;
    TDuplicateTable table(wantWords);
    {
        TQuery query(databaseDirectory, u"Person.DB"_s);
        query.setColumns({u"Id"_s, u"Nachname"_s, u"Vorname"_s, u"Ort"_s, u"Buergerort"_s, u"Geburt"_s,
                          u"Taufe"_s, u"Tod"_s, u"Bestattung"_s});
        // Ordering by Id gives the ascending ids that add() asserts.
        query.addOrder(u"Id"_s);
        std::optional<TProgressGuard> progress;
        // The progress guard is created on the first callback, when the query first reports its
        // total, and its step result is handed back to the query.
        query.setProgress([&progress](qint64 reached, qint64 total) {
            if (!progress)
                progress.emplace(u"Duplikate suchen"_s, total);
            return progress->step(reached);
        });
        while (query.next()) {
            const int id = int(query.integer(0));
            // Persons outside the selection are left out of the table altogether, so their pairs
            // are never counted as comparisons.
            if (selection && !selection->IsPersonSelected(id))
                continue;
            table.add({id, query.text(1), query.text(2), query.text(3), query.text(4), query.text(5),
                       query.text(6), query.text(7), query.text(8)});
        }
        // A cancelled load returns an empty result marked stopped, with no comparisons.
        if (query.cancelled()) {
            TDuplicateResult result;
            result.stopped = true;
            return result;
        }
    }
    if (table.badDateCount() > 0)
        userInterface().logMessage(u"Duplikatesuche: "_s + QString::number(table.badDateCount())
                                   + u" Datumsangaben mit nicht numerischen Teilen wurden als unbekannt gewertet."_s);
    TDuplicateResult result;
    {
        TProgressGuard guard(u"Duplikate suchen"_s, table.size());
        TProgressThrottle throttle;
        const TDuplicateProgress progress = [&](qint64 done, qint64) {
            // Between throttle ticks the callback just continues. Only a due tick updates the
            // guard, whose result can stop the search.
            return !throttle.due() || guard.step(done);
        };
        result = blockedDuplicateSearch(table, settings, progress, maxFindings);
    }
    if (result.capped)
        userInterface().logMessage(u"Duplikatesuche: nach "_s + QString::number(maxFindings)
                                   + u" Funden angehalten."_s);
    QHash<int, QString> texts;
    for (TDuplicateFinding &f : result.findings) {
        // Each id's person text is fetched once and reused for every finding it appears in.
        for (auto [id, text] : {std::pair{f.idA, &f.personA}, std::pair{f.idB, &f.personB}}) {
            auto it = texts.find(id);
            if (it == texts.end())
                it = texts.insert(id, personText(id));
            *text = *it;
        }
    }
    // Sorting needs the person texts, so it runs after they are filled in.
    sortDuplicateFindings(result.findings);
    return result;
}

QString TDuplicateSearch::doneText(const TDuplicateResult &result)
{
    // The comparison count includes every comparison made, also in a search that stopped early.
    return u"Ueberprüfung erledigt. "_s + QString::number(result.findings.size()) + u" Ähnlichkeiten bei "_s
        + QString::number(result.comparisons) + u" Vergleichen."_s;
}
