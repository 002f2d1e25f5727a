#pragma once
#include "base/GenDate.h"

#include <QString>

#include <optional>

// The text side of the date field: while the field has the focus the user
// edits "dd.mm.yyyy" (blanks allowed in every digit position); otherwise it
// shows the display form of the stored GenDate "yyyy.mm.dd".

// The edit text for a stored date: "1850.03.00" -> "00.03.1850". An empty
// stored text counts as "0000.00.00".
QString dateEditText(const GenDate &stored);

// Validates an edit text and turns it into the stored form. Blanks among the
// first ten characters count as "0"; the text must then read dd.mm.yyyy with
// digits only, day below 32 and month below 13 (no calendar check, so
// 31.02.1850 passes). Returns nullopt for anything else.
std::optional<GenDate> storedDateFromEditText(const QString &editText);

// The display form of a stored date: "05.03.1850" with a day, "Mär 1850"
// with month and year, "1850" with only a year, otherwise empty.
QString dateDisplayText(const GenDate &stored);

// The message shown when the user leaves the field with an invalid date.
QString invalidDateMessage();
