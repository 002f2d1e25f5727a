#pragma once
#include "base/GenDate.h"
#include "base/Result.h"

#include <QString>

// The text side of the date field: while the field has the focus the user
// edits the date as "dd.mm.yyyy" or types it afresh in a short form;
// otherwise it shows the display form of the stored GenDate "yyyy.mm.dd".

// The edit text for a stored date: "1850.03.00" -> "00.03.1850". No date
// ("0000.00.00" or an empty text) gives an empty text, so that the user
// types it from scratch.
QString dateEditText(const GenDate &stored);

// The complete edit form: ten characters "dd.mm.yyyy" with digits or blanks
// in the digit positions. In it a typed digit replaces the one at the
// cursor, as in a masked field.
bool isDateEditTemplate(QStringView text);

// Turns what the user typed into the stored form, or gives the German reason
// why it is no date. Accepted, with ASCII digits only:
//   the complete edit form "dd.mm.yyyy" (first ten characters; a blank counts
//     as "0": " 5.03.1850" is the 5th, "  .03.1850" March 1850);
//   "yyyy" ("1872" -> 1872.00.00);
//   "m.yyyy" and "mm.yyyy" ("3.1872" -> 1872.03.00);
//   "d.m.yyyy" to "dd.mm.yyyy" ("1.3.1872" -> 1872.03.01; an empty part is
//     unknown: ".3.1872" is March 1872, "5.3." the 5th of March of an
//     unknown year);
//   eight digits "ddmmyyyy";
//   an empty text (no date, "0000.00.00").
// The year of these short forms has four digits ("0872"). Blanks around the
// whole text and around a part are ignored. The month must
// be below 13, the day below 32 and the day must exist in its month
// (isPossibleDate: 31.02.1900 and 29.02.1900 are refused).
TResult<GenDate> storedDateFromEditText(const QString &editText);

// The display form of a stored date: "05.03.1850" with a day, "Mär 1850"
// with month and year, "1850" with only a year, otherwise empty.
QString dateDisplayText(const GenDate &stored);

// The message for a text that is no date in any accepted form.
QString invalidDateMessage();
