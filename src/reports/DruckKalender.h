#pragma once
#include "reports/DruckSuchListe.h"

// The event date the calendar takes of a person: for `kind` 0 Geburt when
// known, else Taufe; for 1 Tod when known, else Bestattung (qualifiers are
// ignored).
GenDate calendarEventDate(const TPerson &person, int kind);
// Whether a person with event date `date` is on the calendar of `year`: the
// date has year, month and day, its year lies in fromYear … toYear and not
// after `year` (an event after the calendar year would show a negative
// age), and with `anniversaries` 1 (2) year − event year is divisible by 5
// (50).
bool onCalendar(const GenDate &date, int year, int fromYear, int toYear, int anniversaries);

// "&Kalender...": birthdays or days of death of every person through one
// year, twelve pages of month grids. The list ("mm.dd: identText") is
// sorted once after the walk; printing puts the entries in buckets by day,
// so each day cell reads only its own.
//
// The event kind (int3 of the album's settings) and the anniversaries
// (int4) are taken when the search starts.
class TDruckKalender : public TDruckSuchListe
{
public:
    static constexpr int kLimit = 100000;

    int year = 2000;      // "Kalender für Jahr:", at least 1
    int fromYear = 0;     // "Ereignis >= Jahr:"
    int toYear = 9999;    // "Ereignis <= Jahr:"

    TDruckKalender();
    TDruckListKind settingsKind() const override { return TDruckListKind::Fotoalbum; }
    bool sortedList() const override { return true; }
    bool hasTextFile() const override { return false; }
    bool search(TAhnenDB &db) override;
    // "Geburtstage " or "Todestage " + month + " " + year, of the month
    // being printed (January outside a print).
    QString reportTitle(const TPersonDetail *person) const override;
    QString defaultTextFileName() const override { return QString(); }
    int eventKind() const { return m_eventKind; }

protected:
    void preparePrinter(TPagePrinter &printer) override;
    void printBody() override;

private:
    void printMonth(int month, const std::vector<std::vector<qsizetype>> &byDay);
    int calendarYear() const { return qMax(1, year); }

    int m_eventKind = 0;
    int m_month = 1;
};
