/*
 * Reads and computes with dates stored as text "yyyy.MM.dd", in which a part that is zero is
 * unknown. datePart parses each part by its position. yearOf, monthOf and dayOf turn an unreadable
 * part into 0, while dateNumber keeps such a date apart so that age calculations can refuse it. On
 * top of this sit calendar arithmetic (leap years, day of year, weekday), month and weekday names,
 * and conversions to ISO text, sort keys, keyword text and QDate ranges.
 */
#include "base/GenDate.h"

#include <QDateTime>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The part at `pos` of `len` characters; nullopt when it is not a number.
// A missing or empty part reads as 0.
std::optional<int> datePart(const GenDate &date, int pos, int len)
{
    // Trimming lets a part padded with spaces, such as " 5", read as 5, and lets an all-space part
    // count as missing.
    const QString part = date.mid(pos, len).trimmed();
    if (part.isEmpty())
        return 0;
    bool ok = false;
    const int value = part.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

int yearOf(const GenDate &date) { return datePart(date, 0, 4).value_or(0); }
int monthOf(const GenDate &date) { return datePart(date, 5, 2).value_or(0); }
int dayOf(const GenDate &date) { return datePart(date, 8, 2).value_or(0); }

// year * 10000 + month * 100 + day, or nullopt when a part is not a number.
std::optional<qint64> dateNumber(const GenDate &date)
{
    const auto y = datePart(date, 0, 4);
    const auto m = datePart(date, 5, 2);
    const auto d = datePart(date, 8, 2);
    if (!y || !m || !d)
        return std::nullopt;
    return qint64(*y) * 10000 + *m * 100 + *d;
}

} // namespace

GenDate todayGenDate()
{
    // The local date needs the time zone, which the C library reads from
    // its file again on every call; bulk writes stamp two dates per row.
    // So the date is taken at most once per second of the clock.
    thread_local qint64 takenAt = -1;
    thread_local GenDate today;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The cache is thread_local, so each thread keeps its own copy and nothing is shared between
    // threads.
    if (now != takenAt) {
        today = QDate::currentDate().toString(u"yyyy.MM.dd"_s);
        takenAt = now;
    }
    return today;
}

GenDate genDateFromParts(int day, int month, int year)
{
    // Checked only in debug builds. Example: (5, 3, 1850) gives "1850.03.05".
    Q_ASSERT(QDate::isValid(year, month, day));
    return u"%1.%2.%3"_s.arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

GenDate normalizeGenDate(const QString &text)
{
    // Anything after the first ten characters ("yyyy.MM.dd") is cut off.
    return text.isEmpty() ? kNoDate : text.left(10);
}

int genDateYear(const GenDate &date) { return yearOf(date); }
int genDateMonth(const GenDate &date) { return monthOf(date); }
int genDateDay(const GenDate &date) { return dayOf(date); }

bool hasYear(const GenDate &date)
{
    const QString year = date.left(4);
    // An empty text, "0000" and four spaces all count as having no year.
    return !year.isEmpty() && year != u"0000" && year != u"    ";
}

bool isValidGenDate(const GenDate &date)
{
    return yearOf(date) != 0 && monthOf(date) != 0 && dayOf(date) != 0;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int month, int year)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        return 0;
    }
}

bool isPossibleDate(int day, int month, int year)
{
    if (day < 0 || month < 0 || year < 0 || day > 31 || month > 12)
        return false;
    // A zero day or month is unknown and always possible, as long as the other parts are in range.
    if (day == 0 || month == 0)
        return true;
    // 2000 is a leap year: with the year unknown, February may have 29 days.
    return day <= daysInMonth(month, year == 0 ? 2000 : year);
}

int dayOfYear(const GenDate &date)
{
    if (!isValidGenDate(date))
        return 0;
    const int m = monthOf(date);
    const int d = dayOf(date);
    const int march = (m + 10) / 13;  // 1 from March on, else 0
    // Example: 1 March gives march = 1, 3055/20 = 152, and 152 - 91 + 1 - 2 = 60, or 61 in a leap
    // year. 1 January gives 91 - 91 + 1 = 1.
    int result = ((m + 2) * 611) / 20 - 91 + d - 2 * march;
    if (isLeapYear(yearOf(date)))
        result += march;
    return result;
}

int weekday(const GenDate &date)
{
    const int previous = yearOf(date) - 1;
    const int y = previous % 100;
    const int c = previous / 100;
    // Example: "2000.01.01" gives previous 1999, y 99 and c 19, and 1 + 28 + 99 + 24 + 4 + 95 =
    // 251, whose remainder by 7 is 6, which is Samstag in weekdayName.
    return (dayOfYear(date) + 28 + y + y / 4 + c / 4 + 5 * c) % 7;
}

QString weekdayName(const GenDate &date)
{
    static const QString names[] = {u"Sonntag"_s, u"Montag"_s, u"Dienstag"_s, u"Mittwoch"_s,
                                    u"Donnerstag"_s, u"Freitag"_s, u"Samstag"_s};
    if (!isValidGenDate(date))
        return u"?"_s;
    const int w = weekday(date);
    return w >= 0 && w < 7 ? names[w] : u"?"_s;
}

QString monthName(int month)
{
    static const QString names[] = {u"Januar"_s, u"Februar"_s, u"März"_s, u"April"_s,
                                    u"Mai"_s, u"Juni"_s, u"Juli"_s, u"August"_s,
                                    u"September"_s, u"Oktober"_s, u"November"_s, u"Dezember"_s};
    return month >= 1 && month <= 12 ? names[month - 1] : QString();
}

QString monthAbbrev(int month)
{
    static const QString names[] = {u"Jan"_s, u"Feb"_s, u"Mär"_s, u"Apr"_s, u"Mai"_s, u"Jun"_s,
                                    u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Okt"_s, u"Nov"_s, u"Dez"_s};
    // Three spaces keep the width of an abbreviation when the month is unknown.
    return month >= 1 && month <= 12 ? names[month - 1] : u"   "_s;
}

QString isoDate(const GenDate &date)
{
    // Normalizing first means an empty date yields the same text as kNoDate.
    const GenDate d = normalizeGenDate(date);
    return d.mid(0, 4) + u'-' + d.mid(5, 2) + u'-' + d.mid(8, 2);
}

QString sortKeyDate(const GenDate &date)
{
    if (date.isEmpty())
        return QString();
    QString year = date.mid(0, 4);
    QString month = date.mid(5, 2);
    QString day = date.mid(8, 2);
    // Unknown parts become all nines, so "1850.00.00" becomes "1850.99.99" and sorts after every
    // known month and day of 1850.
    if (year == u"0000")
        year = u"9999"_s;
    if (month == u"00")
        month = u"99"_s;
    if (day == u"00")
        day = u"99"_s;
    return year + u'.' + month + u'.' + day;
}

QDate earliestDate(const GenDate &date)
{
    if (!hasYear(date))
        return QDate();
    const int month = monthOf(date);
    const int day = dayOf(date);
    // An impossible day such as 31 with month 2 yields an invalid QDate.
    return QDate(yearOf(date), month == 0 ? 1 : month, day == 0 ? 1 : day);
}

QDate latestDate(const GenDate &date)
{
    if (!hasYear(date))
        return QDate();
    const int month = monthOf(date) == 0 ? 12 : monthOf(date);
    int day = dayOf(date);
    if (day == 0)
        day = month == 2 ? 28 : daysInMonth(month, yearOf(date));
    return QDate(yearOf(date), month, day);
}

int ageInYears(const GenDate &from, const GenDate &to)
{
    if (!hasYear(from) || !hasYear(to))
        return -1;
    const auto a = dateNumber(from);
    const auto b = dateNumber(to);
    if (!a || !b)
        return -1;
    // In whole ten-thousandths, so the cut is exact: 1880.0614 - 1850.0615
    // must give 29, which floating point cannot promise.
    return int((*b - *a) / 10000);
}

QString ageText(const GenDate &from, const GenDate &to)
{
    if (!hasYear(from) || !hasYear(to) || !dateNumber(from) || !dateNumber(to))
        return u"-"_s;
    return QString::number(ageInYears(from, to));
}

QString keywordDate(const GenDate &date)
{
    const int year = yearOf(date);
    const int month = monthOf(date);
    const int day = dayOf(date);
    if (day != 0)
        return u"%1.%2.%3"_s.arg(day).arg(month).arg(year);
    if (month != 0 && year != 0)
        return u"%1.%2"_s.arg(month).arg(year);
    if (year != 0)
        return QString::number(year);
    return QString();
}
