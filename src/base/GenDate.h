#pragma once
#include <QDate>
#include <QString>

using namespace Qt::StringLiterals;

// A genealogical date as ten characters "yyyy.mm.dd"; "00"/"0000" stand for
// a missing part and "0000.00.00" for no date at all. Sorts chronologically
// as plain text. The parts are read by position (characters 1-4, 6-7 and
// 9-10); an empty text counts as "0000.00.00".
using GenDate = QString;

// The qualifier beside every date: 0 "Exakt", 1 "Vor", 2 "Nach", 3 "Um",
// 4 "Geschätzt", 5 "Sortieren&Ignorieren" (used for sorting, never shown).
using DateQualifier = int;

inline const QString kNoDate = u"0000.00.00"_s;

// The qualifier whose date is kept for sorting only and never shown.
inline constexpr DateQualifier kSortOnlyQualifier = 5;

// Today as a GenDate ("2026.12.15").
GenDate todayGenDate();

// A complete date "yyyy.mm.dd". The parts must form a real calendar date.
GenDate genDateFromParts(int day, int month, int year);

// The text itself cut to ten characters, or "0000.00.00" when it is empty.
GenDate normalizeGenDate(const QString &text);

// The parts as numbers. An empty text, a missing part and a part that is not
// a number (blanks around it are allowed) all give 0, so a damaged date reads
// as an unknown one instead of failing.
int genDateYear(const GenDate &date);
int genDateMonth(const GenDate &date);
int genDateDay(const GenDate &date);

// The year part is neither "0000", nor empty, nor four blanks.
bool hasYear(const GenDate &date);
// Year, month and day are all non-zero.
bool isValidGenDate(const GenDate &date);

bool isLeapYear(int year);
// 0 for a month outside 1-12.
int daysInMonth(int month, int year);
// Whether the parts can stand for a real day; 0 marks an unknown part. A
// month above 12 or a day above 31 never can. A known day must exist in its
// month: in its year when the year is known, by isLeapYear, i.e. Gregorian
// rules throughout as weekday() counts (29.02.1700 does not exist; the days
// 5-14 October 1582, dropped by the calendar reform, do), and in some year
// when it is not (29.02. with an unknown year passes). A day with an unknown
// month passes up to 31.
bool isPossibleDate(int day, int month, int year);

// Day of the year (1 January = 1); 0 when the date is not valid.
int dayOfYear(const GenDate &date);
// 0 Sunday ... 6 Saturday, by the day-of-year formula (Gregorian calendar
// throughout). Only meaningful for a valid date.
int weekday(const GenDate &date);
// "Sonntag" ... "Samstag"; "?" when the date is not valid.
QString weekdayName(const GenDate &date);
// "Januar" ... "Dezember"; empty outside 1-12.
QString monthName(int month);
// "Jan" ... "Dez"; three blanks outside 1-12.
QString monthAbbrev(int month);

// "yyyy-mm-dd" of the normalized date ("0000-00-00" for no date).
QString isoDate(const GenDate &date);
// Unknown parts replaced by nines ("0000" -> "9999", "00" -> "99") so that
// incomplete dates sort after complete ones; an empty text stays empty.
QString sortKeyDate(const GenDate &date);

// The calendar day a date stands for at its earliest (unknown month and day
// count as 1) or latest (unknown month 12, unknown day the month's last day,
// February always 28). Invalid when the year is unknown or a part is out of
// range.
QDate earliestDate(const GenDate &date);
QDate latestDate(const GenDate &date);

// Whole years from `from` to `to`, cut towards zero, where a date counts as
// year + month/100 + day/10000. -1 when either date has no year or a part
// is not a number.
int ageInYears(const GenDate &from, const GenDate &to);
// The same as text; "-" when a year is missing or a part is not a number.
QString ageText(const GenDate &from, const GenDate &to);

// The date as the keyword index files it, without leading zeros: with a day
// "5.3.1850" (whatever else is known), with month and year "3.1850", with
// only a year "1850", otherwise empty.
QString keywordDate(const GenDate &date);
