/*
 * Prints a birthday or death-day calendar for one year. search walks every person and takes the
 * birth or death date chosen by ints[2], falling back to baptism or burial. It keeps the persons
 * whose anniversary falls in the calendar year under the year range and step, up to kLimit.
 * printBody sorts the entry indexes into one bucket per day of the year once, then prints one page
 * per month. printMonth draws a Monday-first seven-column grid and lists each day's persons with
 * their age. reportTitle reads m_month, so the month is set before each page starts.
 */
#include "reports/DruckKalender.h"
#include "base/UserInterface.h"
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/engine/Query.h"
#include "store/engine/Table.h"

#include <QDate>

namespace {

QFont calendarFont(const TIniFont &font, int extra, bool bold, bool italic)
{
    // A font size of 0 or less falls back to 9 before extra is added.
    return printFont(font.Name, (font.Size > 0 ? font.Size : 9) + extra, bold, italic);
}

// Position of "Geburt", "Taufe", "Tod" and "Bestattung" among personQueryColumns().
constexpr int kGeburtColumn = 8;
constexpr int kTodColumn = 10;
constexpr int kTaufeColumn = 12;
constexpr int kBestattungColumn = 14;

int dayBucket(int month, int day)
{
    // Unique per day because day is at most 31: 3 March gives 3·32+3 = 99, and 31 December gives
    // the largest, 415.
    return month * 32 + day;
}

} // namespace

GenDate calendarEventDate(const TPerson &person, int kind)
{
    const GenDate &first = kind == 1 ? person.Tod : person.Geburt;
    const GenDate &second = kind == 1 ? person.Bestattung : person.Taufe;
    // The first date counts when it is set, that is above kNoDate; otherwise the second one
    // counts, even when it is unset too.
    return first > kNoDate ? first : second;
}

bool onCalendar(const GenDate &date, int year, int fromYear, int toYear, int anniversaries)
{
    if (!isValidGenDate(date))
        return false;
    const int eventYear = genDateYear(date);
    // fromYear and toYear bound the event year itself. Events after the calendar year are left
    // out, so no age comes out negative.
    if (eventYear < fromYear || eventYear > toYear || eventYear > year)
        return false;
    const int every = anniversaries == 1 ? 5 : anniversaries == 2 ? 50 : 1;
    // The step is 5 for anniversaries 1, 50 for 2 and 1 otherwise. An event 125 years before the
    // calendar year is listed with step 5 but not with step 50.
    return (year - eventYear) % every == 0;
}

TDruckKalender::TDruckKalender()
    : year(QDate::currentDate().year())
{
}

bool TDruckKalender::search(TAhnenDB &db)
{
    entries.clear();
    // Any value other than 1 counts as births.
    m_eventKind = options.ints[2] == 1 ? 1 : 0;
    const int anniversaries = options.ints[3];
    const int calYear = calendarYear();
    TProgressGuard progress(reportTitle(nullptr), db.personTable().recordCount());
    TQuery query(db.directory(), db.personTable().tableName());
    query.setColumns(personQueryColumns());
    query.addOrder(u"Id"_s);
    query.setProgress([](qint64 reached, qint64) { return userInterface().stepProgress(reached); });
    // These column constants must match the order of personQueryColumns. The fallback below
    // repeats calendarEventDate on the raw query text.
    const int firstColumn = m_eventKind == 1 ? kTodColumn : kGeburtColumn;
    const int secondColumn = m_eventKind == 1 ? kBestattungColumn : kTaufeColumn;
    bool more = false;
    while (query.next()) {
        GenDate date = query.text(firstColumn);
        if (!(date > kNoDate))
            date = query.text(secondColumn);
        if (!onCalendar(date, calYear, fromYear, toYear, anniversaries))
            continue;
        // The limit test comes after the filter, so more is set only when a further qualifying
        // person exists, and entries never exceed kLimit.
        if (entries.size() == kLimit) {
            more = true;
            break;
        }
        TPerson person;
        readQueryPerson(query, 0, person);
        TListEntry entry;
        entry.date = date;
        entry.text = date.mid(5, 2) + u'.' + date.mid(8, 2) + u": "_s + person.identText();
        entry.value = person.displayName();
        entry.personId = person.Id;
        entries.append(std::move(entry));
    }
    m_collator.sort(entries);
    m_status = searchStatusText(entries.size(), more, u"Ereignisse"_s, u"Ereignisse"_s);
    // Returns false when cancelled; what was found is kept and sorted.
    return !query.cancelled();
}

QString TDruckKalender::reportTitle(const TPersonDetail *) const
{
    return (m_eventKind == 1 ? u"Todestage "_s : u"Geburtstage "_s) + monthName(m_month) + u' '
        + QString::number(calendarYear());
}

void TDruckKalender::preparePrinter(TPagePrinter &printer)
{
    TDruckSuchListe::preparePrinter(printer);
    // Runs after the base setup so that the base does not reset these two overrides.
    printer.footerFormat.clear();
    printer.pageBorder = false;
}

void TDruckKalender::printBody()
{
    // The entries of each day in list order.
    std::vector<std::vector<qsizetype>> byDay(size_t(dayBucket(12, 31)) + 1);
    // Entries whose month or day is out of range fall into no bucket and are not printed.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const GenDate &date = entries.at(i).date;
        const int month = genDateMonth(date);
        const int day = genDateDay(date);
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31)
            byDay[size_t(dayBucket(month, day))].push_back(i);
    }
    for (int month = 1; month <= 12; ++month) {
        // A false step ends the calendar after the months already printed.
        if (!step(month - 1))
            break;
        m_month = month;
        // The first month uses the page already prepared; each later month starts a page whose
        // title names its month through m_month.
        if (month == 1)
            setupPage();
        else
            startPageWithTitle(reportTitle(nullptr));
        printMonth(month, byDay);
    }
    m_month = 1;
}

void TDruckKalender::printMonth(int month, const std::vector<std::vector<qsizetype>> &byDay)
{
    TPagePrinter &p = printer();
    const int calYear = calendarYear();
    const int gap = p.mmToX(1);
    // Seven columns share six 1 mm gaps, and six rows share five. Six rows suffice: a 31-day month
    // starting on a Sunday ends at cell number 37, which is row 5.
    const int cellWidth = (m_page.width() - p.mmToX(6)) / 7;
    const int cellHeight = (m_page.height() - p.mmToY(5)) / 6;
    const int radius = p.mmToX(2);
    const QFont dayFont = calendarFont(options.DatenFont, 2, true, true);
    const QFont nameFont = calendarFont(options.DatenFont, 2, false, true);
    const QFont dataFont = calendarFont(options.DatenFont, 0, options.DatenFont.bold(), options.DatenFont.italic());
    p.setFont(dayFont);
    const int headHeight = qRound(1.5 * p.lineHeight());
    const QDate first(calYear, month, 1);
    const int firstWeekday = first.dayOfWeek();   // Monday 1 … Sunday 7
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        // Cells are counted from the Monday of the first week. In a month starting on a Wednesday
        // (3), day 1 sits at column 2, row 0, and day 6 at column 0, row 1.
        const int number = firstWeekday + day - 1;
        const int column = (number - 1) % 7;
        const int row = (number - 1) / 7;
        const QRect cell(m_page.left() + column * (cellWidth + gap), m_page.top() + row * (cellHeight + gap), cellWidth,
                         cellHeight);
        // A full day stays inside its cell instead of running over the cells below.
        p.setClipRect(cell.intersected(m_page));
        p.setNoBrush();
        p.drawRoundRect(cell, radius, radius);
        p.setFont(dayFont);
        // drawText returns the width it used, which places the weekday name right after the day
        // number.
        const int numberWidth = p.drawText(cell.left(), cell.top(), u" "_s + QString::number(day));
        p.setFont(nameFont);
        p.drawText(cell.left() + numberWidth, cell.top(), u" "_s + weekdayName(genDateFromParts(day, month, calYear)));
        p.setFont(dataFont);
        int y = cell.top() + headHeight;
        for (const qsizetype i : byDay[size_t(dayBucket(month, day))]) {
            const TListEntry &entry = entries.at(i);
            const int age = calYear - genDateYear(entry.date);
            // Skipped when the event year lies after the calendar year; search already keeps such
            // entries out.
            if (age < 0)
                continue;
            p.drawText(cell.left() + gap, y, QString::number(age) + u"J. "_s + entry.value);
            y += p.lineHeight();
            // Lines below the cell are not drawn; the clip cuts off a line that starts inside the
            // cell but runs past its bottom.
            if (y > cell.bottom())
                break;
        }
    }
    p.setClipRect(m_page);
}
