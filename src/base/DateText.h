#pragma once
#include "base/GenDate.h"

#include <QString>
#include <QStringList>

// Dates as the user reads them. These follow the display settings of the
// open database (displaySettings(): Monatsname, DatumJahr).

// The caption of a qualifier in entry fields: "Exakt", "Vor", "Nach", "Um",
// "Geschätzt", "Sortieren&Ignorieren". Marriage and divorce dates call 3
// "Ungefähr" (`marriage` true). Empty for any other value.
QString qualifierCaption(DateQualifier q, bool marriage = false);
// The six captions in qualifier order, for the qualifier list of a date field.
QStringList qualifierCaptions(bool marriage = false);

// "vor ", "nach ", "um ", "geschätzt " for 1-4; empty for 0, 5 and any
// other value.
QString qualifierPrefix(DateQualifier q);

// The display form. With a day: "05.03.1850", or "5 Mär 1850" with
// Monatsname (the other parts as stored, so an unknown month or year shows
// its zeros). Without a day but with a month: "Mär 1850". With only a year:
// "1850". Otherwise, and for an empty text, empty.
QString formatGenDate(const GenDate &date);
// The four year characters, or empty when they are "0000".
QString yearText(const GenDate &date);
// Prefix + date (year only with DatumJahr); empty for qualifier 5.
QString qualifiedDateText(DateQualifier q, const GenDate &date);
// "<label><date> in <place> [Q:<source>]", leaving out what is empty; empty
// (label included) when nothing follows the label.
QString eventText(const QString &label, DateQualifier q, const GenDate &date,
                  const QString &place, const QString &source);
