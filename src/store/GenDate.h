#pragma once
#include <QString>

// A genealogical date as ten characters "yyyy.mm.dd"; "00"/"0000" stand for
// a missing part and "0000.00.00" for no date at all. Sorts chronologically
// as plain text.
using GenDate = QString;

// The qualifier beside every date: 0 "Exakt", 1 "Vor", 2 "Nach", 3 "Um",
// 4 "Geschätzt", 5 "Sortieren&Ignorieren" (used for sorting, never shown).
using DateQualifier = int;

inline const QString kNoDate = QStringLiteral("0000.00.00");

// Today as a GenDate ("2026.12.15").
GenDate todayGenDate();
