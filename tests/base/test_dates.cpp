/*
 * Tests dates kept as "YYYY.MM.DD" text, where a zero part means unknown. Covered are reading the
 * parts, building and normalizing, calendar rules, sort and search keys, date ranges, ages,
 * qualifier words and display formatting. Cases sit in tables walked by loops, and SCOPED_TRACE
 * names the failing row. Tests whose output depends on display settings set them through
 * TDisplaySettingsScope, which puts the defaults back when it is destroyed.
 */
#include "common/TestSupport.h"
#include "base/DateText.h"
#include "base/GenDate.h"
#include "BaseTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(GenDateParts, ReadByPositionAndDamagedPartsReadAsZero)
{
    // Each row gives the parts expected for one text, whether a year is present, and whether the
    // date is complete and valid.
    struct Case { const char *name; QString date; int year, month, day; bool hasYear, valid; };
    // Parts are read by fixed position, so "1850" gives year 1850 with month and day 0, and a part
    // with letters reads as 0. hasYear is expected true for "18a0" although its year reads as 0,
    // and false for a blank year. It therefore cannot simply test genDateYear for non-zero. A
    // blank before a day digit still reads as 5 and stays valid.
    const Case cases[] = {
        {"complete",          u"1850.03.05"_s, 1850, 3, 5,  true,  true},
        {"month and year",    u"1850.03.00"_s, 1850, 3, 0,  true,  false},
        {"year only",         u"1850.00.00"_s, 1850, 0, 0,  true,  false},
        {"no date",           u"0000.00.00"_s, 0,    0, 0,  false, false},
        {"empty",             u""_s,           0,    0, 0,  false, false},
        {"blank year",        u"    .03.05"_s, 0,    3, 5,  false, false},
        {"short text",        u"1850"_s,       1850, 0, 0,  true,  false},
        {"letters in month",  u"1850.xx.05"_s, 1850, 0, 5,  true,  false},
        {"letters in year",   u"18a0.03.05"_s, 0,    3, 5,  true,  false},
        {"blank-padded day",  u"1850.03. 5"_s, 1850, 3, 5,  true,  true},
    };
    for (const Case &c : cases) {
        // One test runs every row, so the trace is what names the row in a failure message.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(genDateYear(c.date), c.year);
        EXPECT_EQ(genDateMonth(c.date), c.month);
        EXPECT_EQ(genDateDay(c.date), c.day);
        EXPECT_EQ(hasYear(c.date), c.hasYear);
        EXPECT_EQ(isValidGenDate(c.date), c.valid);
    }
}

TEST(GenDateParts, BuildAndNormalize)
{
    // The argument order is day, month, year, and the year is zero-padded to four digits, so 999
    // becomes "0999".
    EXPECT_EQ(genDateFromParts(5, 3, 1850), u"1850.03.05"_s);
    EXPECT_EQ(genDateFromParts(31, 12, 999), u"0999.12.31"_s);
    // A null text normalizes to kNoDate. Text beyond the ten date characters is cut off, and a
    // shorter text is kept as it is.
    EXPECT_EQ(normalizeGenDate(QString()), kNoDate);
    EXPECT_EQ(normalizeGenDate(u"1850.03.05xyz"_s), u"1850.03.05"_s);
    EXPECT_EQ(normalizeGenDate(u"1850"_s), u"1850"_s);
    // Today's date changes from run to run, so only its length and validity are checked.
    const QString today = todayGenDate();
    EXPECT_EQ(today.size(), 10);
    EXPECT_TRUE(isValidGenDate(today));
}

TEST(Calendar, LeapYearsAndMonthLengths)
{
    struct Case { int month, year, days; };
    // 1900 is a century year not divisible by 400 and has 28 February days, while 2000 has 29.
    // Months outside 1..12 give 0 days.
    const Case cases[] = {
        {2, 1900, 28}, {2, 2000, 29}, {2, 1852, 29}, {2, 1851, 28}, {2, 2024, 29},
        {1, 1850, 31}, {4, 1850, 30}, {12, 1850, 31}, {11, 1850, 30},
        {0, 1850, 0}, {13, 1850, 0}, {-1, 1850, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::number(c.month).toStdString() + "/" + std::to_string(c.year));
        EXPECT_EQ(daysInMonth(c.month, c.year), c.days);
    }
}

TEST(Calendar, PossibleDates)
{
    struct Case { const char *name; int day, month, year; bool possible; };
    // A zero part counts as unknown. With year 0, 29 February is possible but 30 is not, and with
    // month 0 any day up to 31 passes. 1700 follows the leap rule of the Gregorian calendar, yet
    // 10 October 1582 is accepted as a date.
    const Case cases[] = {
        {"complete",                      5,  3, 1850, true},
        {"last day of April",            30,  4, 1850, true},
        {"31 April",                     31,  4, 1850, false},
        {"31 February",                  31,  2, 1900, false},
        {"29 February, not a leap year", 29,  2, 1900, false},
        {"29 February, leap year",       29,  2, 1904, true},
        {"29 February 2000",             29,  2, 2000, true},
        {"29 February 1700 (Gregorian)", 29,  2, 1700, false},
        {"day dropped in October 1582",  10, 10, 1582, true},
        {"29 February, year unknown",    29,  2,    0, true},
        {"30 February, year unknown",    30,  2,    0, false},
        {"day 31, month unknown",        31,  0, 1850, true},
        {"month and year only",           0,  2, 1900, true},
        {"nothing known",                 0,  0,    0, true},
        {"day 32",                       32,  0, 1850, false},
        {"month 13",                      0, 13, 1850, false},
        {"negative day",                 -1,  3, 1850, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isPossibleDate(c.day, c.month, c.year), c.possible);
    }
}

TEST(Calendar, DayOfYearAndWeekdayAgreeWithTheRealCalendar)
{
    // Every day of a leap year, a common year and a century year against QDate.
    for (int year : {1852, 1900, 1999, 2000}) {
        // Walks each day of the year with QDate. 1852 is a leap year, 1999 a common year, 1900 a
        // century year without 29 February, and 2000 a leap century year.
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
            const GenDate g = genDateFromParts(d.day(), d.month(), d.year());
            // ASSERT stops at the first wrong day instead of reporting hundreds of follow-on
            // failures.
            ASSERT_EQ(dayOfYear(g), d.dayOfYear()) << g.toStdString();
            // QDate counts Monday 1 to Sunday 7, so "% 7" maps Sunday to 0. weekday() is expected
            // to count Sunday as 0 and Saturday as 6.
            ASSERT_EQ(weekday(g), d.dayOfWeek() % 7) << g.toStdString();
        }
    }
}

TEST(Calendar, Names)
{
    EXPECT_EQ(weekdayName(u"2000.01.01"_s), u"Samstag"_s);
    EXPECT_EQ(weekdayName(u"2000.01.02"_s), u"Sonntag"_s);
    EXPECT_EQ(weekdayName(u"1850.03.05"_s), u"Dienstag"_s);
    // A date without a day or without a year has no weekday and gives "?", and dayOfYear gives 0
    // for it.
    EXPECT_EQ(weekdayName(u"2000.01.00"_s), u"?"_s);
    EXPECT_EQ(weekdayName(u"0000.01.01"_s), u"?"_s);
    EXPECT_EQ(weekdayName(QString()), u"?"_s);
    EXPECT_EQ(dayOfYear(u"2000.01.00"_s), 0);

    EXPECT_EQ(monthName(3), u"März"_s);
    EXPECT_EQ(monthName(12), u"Dezember"_s);
    // monthName gives an empty text outside 1..12, while monthAbbrev gives three blanks, which
    // keeps the abbreviation three characters wide.
    EXPECT_EQ(monthName(0), QString());
    EXPECT_EQ(monthName(13), QString());
    EXPECT_EQ(monthAbbrev(3), u"Mär"_s);
    EXPECT_EQ(monthAbbrev(10), u"Okt"_s);
    EXPECT_EQ(monthAbbrev(0), u"   "_s);
    EXPECT_EQ(monthAbbrev(13), u"   "_s);
}

TEST(DateKeys, IsoSortKeyAndKeyword)
{
    struct Case { const char *name; QString date, iso, sortKey, keyword; };
    // isoDate swaps dots for dashes and turns an empty text into "0000-00-00". The sort key
    // replaces an unknown "00" month or day with "99" and an unknown year with "9999", so unknown
    // parts sort after known ones. Damaged parts such as "xx" pass through unchanged. The keyword
    // drops leading zeros and unknown parts. A month with neither year nor day gives "", but a day
    // and month without a year give "5.3.0".
    const Case cases[] = {
        {"complete",       u"1850.03.05"_s, u"1850-03-05"_s, u"1850.03.05"_s, u"5.3.1850"_s},
        {"month and year", u"1850.03.00"_s, u"1850-03-00"_s, u"1850.03.99"_s, u"3.1850"_s},
        {"year only",      u"1850.00.00"_s, u"1850-00-00"_s, u"1850.99.99"_s, u"1850"_s},
        {"no date",        u"0000.00.00"_s, u"0000-00-00"_s, u"9999.99.99"_s, u""_s},
        {"empty",          u""_s,           u"0000-00-00"_s, u""_s,           u""_s},
        {"day, no year",   u"0000.03.05"_s, u"0000-03-05"_s, u"9999.03.05"_s, u"5.3.0"_s},
        {"month only",     u"0000.03.00"_s, u"0000-03-00"_s, u"9999.03.99"_s, u""_s},
        {"damaged month",  u"1850.xx.00"_s, u"1850-xx-00"_s, u"1850.xx.99"_s, u"1850"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isoDate(c.date), c.iso);
        EXPECT_EQ(sortKeyDate(c.date), c.sortKey);
        EXPECT_EQ(keywordDate(c.date), c.keyword);
    }
    // The point of the sort key: an incomplete date after complete ones of its year.
    EXPECT_LT(sortKeyDate(u"1850.12.31"_s), sortKeyDate(u"1850.00.00"_s));
}

TEST(DateKeys, EarliestAndLatest)
{
    struct Case { const char *name; QString date; QDate earliest, latest; };
    // An unknown month spans January to December and an unknown day spans the month, so
    // "1850.00.15" runs from 15 January to 15 December. A missing year, an empty text or an
    // impossible day gives an invalid QDate at both ends.
    const Case cases[] = {
        {"complete",          u"1850.03.05"_s, QDate(1850, 3, 5), QDate(1850, 3, 5)},
        {"year only",         u"1850.00.00"_s, QDate(1850, 1, 1), QDate(1850, 12, 31)},
        {"february leap",     u"1852.02.00"_s, QDate(1852, 2, 1), QDate(1852, 2, 28)},
        {"february common",   u"1851.02.00"_s, QDate(1851, 2, 1), QDate(1851, 2, 28)},
        {"april",             u"1850.04.00"_s, QDate(1850, 4, 1), QDate(1850, 4, 30)},
        {"day without month", u"1850.00.15"_s, QDate(1850, 1, 15), QDate(1850, 12, 15)},
        {"no year",           u"0000.03.05"_s, QDate(), QDate()},
        {"empty",             u""_s,           QDate(), QDate()},
        {"impossible day",    u"1850.02.31"_s, QDate(), QDate()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(earliestDate(c.date), c.earliest);
        EXPECT_EQ(latestDate(c.date), c.latest);
    }
}

TEST(DateKeys, AgeCountsCompletedYears)
{
    struct Case { const char *name; QString from, to; int years; QString text; };
    // Only completed years count: from 15 June 1850, the age is 29 on 14 June 1880 and 30 on 15
    // June. A reversed span counts towards zero, giving -29 and not -30. A missing year or a
    // damaged part gives -1, shown by ageText as "-".
    const Case cases[] = {
        {"day before birthday", u"1850.06.15"_s, u"1880.06.14"_s, 29, u"29"_s},
        {"on the birthday",     u"1850.06.15"_s, u"1880.06.15"_s, 30, u"30"_s},
        {"years only",          u"1850.00.00"_s, u"1880.00.00"_s, 30, u"30"_s},
        {"month known only",    u"1850.06.00"_s, u"1880.05.31"_s, 29, u"29"_s},
        {"same day",            u"1850.06.15"_s, u"1850.06.15"_s, 0,  u"0"_s},
        {"cut towards zero",    u"1880.06.15"_s, u"1850.06.16"_s, -29, u"-29"_s},
        {"no year from",        u"0000.06.15"_s, u"1880.06.15"_s, -1, u"-"_s},
        {"no year to",          u"1850.06.15"_s, u"0000.00.00"_s, -1, u"-"_s},
        {"empty",               u""_s,           u"1880.06.15"_s, -1, u"-"_s},
        {"damaged part",        u"1850.0x.15"_s, u"1880.06.15"_s, -1, u"-"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ageInYears(c.from, c.to), c.years);
        EXPECT_EQ(ageText(c.from, c.to), c.text);
    }
}

TEST(DateText, QualifierTexts)
{
    // Codes 1 to 4 carry a word with its trailing blank. Codes 0, 5 and 6 have none, and -1 gives
    // a null text. There are six captions, so code 6 has none. Code 3 is captioned "Ungefähr" when
    // the second argument is true.
    const QString prefixes[] = {u""_s, u"vor "_s, u"nach "_s, u"um "_s, u"geschätzt "_s, u""_s, u""_s};
    for (int q = 0; q <= 6; ++q)
        EXPECT_EQ(qualifierPrefix(q), prefixes[q]) << q;
    EXPECT_EQ(qualifierPrefix(-1), QString());
    EXPECT_EQ(qualifierCaptions(),
              QStringList({u"Exakt"_s, u"Vor"_s, u"Nach"_s, u"Um"_s, u"Geschätzt"_s, u"Sortieren&Ignorieren"_s}));
    EXPECT_EQ(qualifierCaption(3, true), u"Ungefähr"_s);
    EXPECT_EQ(qualifierCaption(6), QString());
}

TEST(DateText, FormatFollowsMonatsname)
{
    struct Case { const char *name; QString date, plain, withMonthName; };
    const Case cases[] = {
        {"complete",       u"1850.03.05"_s, u"05.03.1850"_s, u"5 Mär 1850"_s},
        {"two-digit day",  u"1850.12.24"_s, u"24.12.1850"_s, u"24 Dez 1850"_s},
        {"month and year", u"1850.03.00"_s, u"Mär 1850"_s,   u"Mär 1850"_s},
        {"year only",      u"1850.00.00"_s, u"1850"_s,       u"1850"_s},
        {"no date",        u"0000.00.00"_s, u""_s,           u""_s},
        {"empty",          u""_s,           u""_s,           u""_s},
        {"damaged day",    u"1850.03.xx"_s, u"Mär 1850"_s,   u"Mär 1850"_s},
        {"day, no month",  u"1850.00.05"_s, u"05.00.1850"_s, u"5     1850"_s},
        {"day, no year",   u"0000.03.05"_s, u"05.03.0000"_s, u"5 Mär 0000"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both scopes live until the end of the iteration. The second one applies Monatsname on
        // top of the first, and both restore the defaults when they go.
        TDisplaySettings s;
        TDisplaySettingsScope plain(s);
        // Plain format is "DD.MM.YYYY". With month names the day loses its zero and the month is
        // abbreviated. An unknown or damaged day falls back to "Mär 1850" in both modes. An
        // unknown month uses the three blanks of monthAbbrev(0), giving "5", one blank, three
        // blanks, one blank and "1850".
        EXPECT_EQ(formatGenDate(c.date), c.plain);
        s.Monatsname = true;
        TDisplaySettingsScope withNames(s);
        EXPECT_EQ(formatGenDate(c.date), c.withMonthName);
    }
}

TEST(DateText, QualifiedAndEventTexts)
{
    TDisplaySettings s;
    TDisplaySettingsScope scope(s);
    EXPECT_EQ(yearText(u"1850.03.05"_s), u"1850"_s);
    EXPECT_EQ(yearText(kNoDate), QString());
    EXPECT_EQ(qualifiedDateText(1, u"1850.03.05"_s), u"vor 05.03.1850"_s);
    // Code 5 hides the date completely, and an unknown date gives an empty text under any code.
    EXPECT_EQ(qualifiedDateText(5, u"1850.03.05"_s), QString());
    EXPECT_EQ(qualifiedDateText(0, kNoDate), QString());

    struct Case { const char *name; int q; QString date, place, source, text; };
    // The text is the label, the qualified date, " in " and the place, then " [Q:" source "]".
    // When date, place and source are all empty the label is dropped too, giving "".
    const Case cases[] = {
        {"all parts",      3, u"1850.03.05"_s, u"Bern"_s, u"KB 3"_s, u"* um 05.03.1850 in Bern [Q:KB 3]"_s},
        {"no date",        0, kNoDate,         u"Bern"_s, u""_s,     u"*  in Bern"_s},  // label and " in " both bring their blank
        {"hidden date",    5, u"1850.03.05"_s, u""_s,     u"KB"_s,   u"*  [Q:KB]"_s},
        {"nothing",        0, kNoDate,         u""_s,     u""_s,     u""_s},
        {"hidden only",    5, u"1850.03.05"_s, u""_s,     u""_s,     u""_s},
        {"umlaut place",   0, u"1850.00.00"_s, u"Zürich"_s, u""_s,   u"* 1850 in Zürich"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eventText(u"* "_s, c.q, c.date, c.place, c.source), c.text);
    }

    // DatumJahr cuts every date to its year, in qualified texts and in event texts alike.
    s.DatumJahr = true;
    TDisplaySettingsScope yearsOnly(s);
    EXPECT_EQ(qualifiedDateText(2, u"1850.03.05"_s), u"nach 1850"_s);
    EXPECT_EQ(eventText(u"* "_s, 0, u"1850.03.05"_s, u"Bern"_s, u""_s), u"* 1850 in Bern"_s);
}

} // namespace
