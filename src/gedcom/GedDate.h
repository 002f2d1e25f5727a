#pragma once
#include "base/GenDate.h"

#include <QString>

// A GEDCOM date converted to a GenDate and its qualifier.
struct TGedDate
{
    GenDate date = kNoDate;
    DateQualifier qualifier = 0;
    QString error;   // empty when valid; else "Ungültiges GED-Datum: "..."" and date is kNoDate
    bool dual = false;   // the year was a dual year; the caller keeps the original text
};

// Converts the date forms this program reads: an optional leading qualifier
// word (BEF, AFT, ABT, EST, SORT; exact case), then "d MON yyyy", "MON yyyy",
// "d MON", "yyyy" or "dd.mm.yyyy" with "??" for unknown parts. A dual year
// (GEDCOM 5.5 "1637/38" or "1637/1638", the year of a date between 1 January
// and 25 March under the old and the new start of the year) counts as its
// later, Gregorian year. Everything else (ranges, periods, CAL, INT,
// calendar escapes) is invalid: the date becomes kNoDate, the qualifier
// stays, and `error` tells why.
TGedDate convertGedDate(const QString &text);

// Appends the parts of a NAME value to the name columns (not cut). The
// surname stands between slashes; text after the second slash (a suffix such
// as "sen.") goes to the given names. A value without a slash replaces
// `vorname` and clears `nachname`.
void applyGedName(const QString &value, QString &vorname, QString &nachname);

// old + " " + add, without the blank when one side is empty.
QString appendedText(const QString &old, const QString &add);
