#pragma once
#include <QDateTime>
#include <QLocale>
#include <QString>

// The one format of every count and clock time the program shows, whatever
// the system's locale: German (Germany). Genealogical dates have their own
// forms (DateText.h); these are for counts and for the computer's clock.

// German (Germany); the program also makes it Qt's default locale, so Qt's
// own windows (file dialogs, calendars) name months in German.
QLocale displayLocale();

// A count with German digit grouping: "7", "3.010", "10.000", "-1.200".
QString countText(qint64 count);

// The computer's date and time in the short German form with seconds:
// "05.03.2026 14:07:09". Used for the change log's time stamps.
QString clockText(const QDateTime &when);
