/*
 * Converts between the stored GenDate "yyyy.mm.dd" and the text the date field edits and shows.
 * storedDateFromEditText picks one of two readers: the ten-character template, where blanks count
 * as zeros, or the short forms split at full stops. Both give day, month and year parts, with 0
 * for unknown. These parts are checked for range and with isPossibleDate before being written back
 * as "yyyy.mm.dd". dateEditText and dateDisplayText go the other way, starting from the normalized
 * stored date.
 */
#include "controls/DateEntry.h"

#include "base/DateText.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Day, month and year as numbers; 0 in any part means unknown.
struct TDateParts
{
    int day = 0;
    int month = 0;
    int year = 0;
};

bool isAsciiDigit(QChar c)
{
    // QChar::isDigit would let other scripts' digits through.
    return c >= u'0' && c <= u'9';
}

// A number of at most `maxDigits` ASCII digits; an empty text is 0 (unknown).
std::optional<int> partNumber(QStringView text, int maxDigits)
{
    text = text.trimmed();
    if (text.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        // Only ASCII digits get this far, so digitValue gives 0 to 9.
        value = value * 10 + c.digitValue();
    }
    return value;
}

// A year of the short forms: four digits, or unknown when empty. Shorter
// years are refused so that a digit left out ("05.03.185") is no date
// 1665 years earlier; "0872" still gives the year 872.
std::optional<int> yearNumber(QStringView text)
{
    text = text.trimmed();
    // An empty year passes on, and partNumber turns it into 0 (unknown).
    if (!text.isEmpty() && text.size() != 4)
        return std::nullopt;
    return partNumber(text, 4);
}

TDateParts templateParts(QStringView text)
{
    // The fixed offsets 0, 3 and 6 rely on the full stops at 2 and 5, which the template check
    // guarantees.
    Q_ASSERT(isDateEditTemplate(text));
    QString digits = text.toString();
    // A blank reads as 0: " 5.03.1850" gives day 5, and "  .03.1850" gives day 0, unknown.
    digits.replace(u' ', u'0');
    return {QStringView(digits).mid(0, 2).toInt(), QStringView(digits).mid(3, 2).toInt(),
            QStringView(digits).mid(6, 4).toInt()};
}

std::optional<TDateParts> shortFormParts(QStringView text)
{
    text = text.trimmed();
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() == 1) {
        // Eight digits without full stops read as ddmmyyyy: 5031850 gives 5031850/1000000 = 5, 503
        // % 100 = 3 and 1850.
        if (text.size() == 8) {
            const auto all = partNumber(text, 8);
            if (!all)
                return std::nullopt;
            return TDateParts{*all / 1000000, *all / 10000 % 100, *all % 10000};
        }
        const auto year = yearNumber(text);
        if (!year)
            return std::nullopt;
        return TDateParts{0, 0, *year};
    }
    if (parts.size() > 3)
        return std::nullopt;
    const bool withDay = parts.size() == 3;
    // With two parts ("3.1872") there is no day, so it is 0; the month is always the part before
    // the year.
    const auto day = withDay ? partNumber(parts[0], 2) : std::optional<int>(0);
    const auto month = partNumber(parts[parts.size() - 2], 2);
    const auto year = yearNumber(parts.last());
    if (!day || !month || !year)
        return std::nullopt;
    return TDateParts{*day, *month, *year};
}

QString twoDigits(int n)
{
    return u"%1"_s.arg(n, 2, 10, QLatin1Char('0'));
}

QString impossibleDayMessage(const TDateParts &d)
{
    const QString dayAndMonth = twoDigits(d.day) + u'.' + twoDigits(d.month) + u'.';
    // Without a year the message gives the month's longest length, taken from 2000, a leap year.
    if (d.year == 0)
        return u"Den %1 gibt es nicht: der %2 hat höchstens %3 Tage."_s.arg(dayAndMonth, monthName(d.month))
            .arg(daysInMonth(d.month, 2000));
    return u"Den %1%2 gibt es nicht: der %3 %2 hat %4 Tage."_s
        .arg(dayAndMonth, u"%1"_s.arg(d.year, 4, 10, QLatin1Char('0')), monthName(d.month))
        .arg(daysInMonth(d.month, d.year));
}

} // namespace

QString dateEditText(const GenDate &stored)
{
    // Padding to ten characters keeps the offsets 0, 5 and 8 inside the text.
    const GenDate d = normalizeGenDate(stored).leftJustified(10, u' ');
    if (d == kNoDate)
        return QString();
    return d.mid(8, 2) + u'.' + d.mid(5, 2) + u'.' + d.mid(0, 4);
}

bool isDateEditTemplate(QStringView text)
{
    if (text.size() != 10)
        return false;
    for (int i = 0; i < 10; ++i) {
        const bool ok = (i == 2 || i == 5) ? text[i] == u'.' : (isAsciiDigit(text[i]) || text[i] == u' ');
        if (!ok)
            return false;
    }
    return true;
}

TResult<GenDate> storedDateFromEditText(const QString &editText)
{
    // Only the first ten characters are tested as a template; otherwise shortFormParts reads the
    // whole text.
    const QStringView head = QStringView(editText).left(10);
    const std::optional<TDateParts> parts =
        isDateEditTemplate(head) ? std::optional(templateParts(head)) : shortFormParts(editText);
    // A day of 32 or a month of 13 gets the general message, not the one about a day missing from
    // its month.
    if (!parts || parts->day > 31 || parts->month > 12)
        return resultError(invalidDateMessage());
    if (!isPossibleDate(parts->day, parts->month, parts->year))
        return resultError(impossibleDayMessage(*parts));
    // "1.3.1872" gives parts 1, 3 and 1872, and so "1872.03.01".
    return u"%1.%2.%3"_s.arg(parts->year, 4, 10, QLatin1Char('0')).arg(twoDigits(parts->month), twoDigits(parts->day));
}

QString dateDisplayText(const GenDate &stored)
{
    const GenDate d = normalizeGenDate(stored);
    // The field always shows a day as dd.mm.yyyy, whatever the display
    // settings say about month names in texts.
    if (d.mid(8, 2) != u"00" && d.size() == 10)
        return d.mid(8, 2) + u'.' + d.mid(5, 2) + u'.' + d.mid(0, 4);
    return formatGenDate(d);
}

QString invalidDateMessage()
{
    return u"Es wurde ein ungültiger Datumswert eingegeben!\n\n"
           u"Das gültige Format ist tt.mm.jjjj, wobei\n"
           u"tt zwischen 00 und 31, mm zwischen 00 und 12 und\n"
           u"jjjj zwischen 0000 und 9999 liegen muss."_s;
}
