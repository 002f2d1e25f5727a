/*
 * Turns stored dates, their qualifiers and the parts of an event into the German texts the user
 * reads. eventText builds on qualifiedDateText, which puts qualifierPrefix before either yearText
 * or formatGenDate, as the DatumJahr display setting decides; formatGenDate in turn reads
 * Monatsname. Both settings are read on each call and nothing is cached here, so output follows
 * the latest setDisplaySettings at once.
 */
#include "base/DateText.h"

#include "base/DisplaySettings.h"

using namespace Qt::StringLiterals;

QString qualifierCaption(DateQualifier q, bool marriage)
{
    switch (q) {
    case 0: return u"Exakt"_s;
    case 1: return u"Vor"_s;
    case 2: return u"Nach"_s;
    case 3: return marriage ? u"Ungefähr"_s : u"Um"_s;
    case 4: return u"Geschätzt"_s;
    case 5: return u"Sortieren&Ignorieren"_s;
    default: return QString();
    }
}

QStringList qualifierCaptions(bool marriage)
{
    QStringList captions;
    // Runs up to and including kSortOnlyQualifier, so the list index equals the qualifier value
    // and a list selection can be stored as the qualifier directly.
    for (int q = 0; q <= kSortOnlyQualifier; ++q)
        captions << qualifierCaption(q, marriage);
    return captions;
}

QString qualifierPrefix(DateQualifier q)
{
    switch (q) {
    case 1: return u"vor "_s;
    case 2: return u"nach "_s;
    case 3: return u"um "_s;
    case 4: return u"geschätzt "_s;
    default: return QString();
    }
}

QString formatGenDate(const GenDate &date)
{
    if (date.isEmpty())
        return QString();
    const QString year = date.mid(0, 4);
    const int month = genDateMonth(date);
    const int day = genDateDay(date);
    if (day != 0) {
        if (displaySettings().Monatsname)
            return QString::number(day) + u' ' + monthAbbrev(month) + u' ' + year;
        // Copies the stored characters as they are, so "1850.03.05" gives "05.03.1850" with the
        // padding kept.
        return date.mid(8, 2) + u'.' + date.mid(5, 2) + u'.' + year;
    }
    if (month != 0)
        return monthAbbrev(month) + u' ' + year;
    // The test uses the parsed year while the text shown is the stored characters.
    if (genDateYear(date) != 0)
        return year;
    return QString();
}

QString yearText(const GenDate &date)
{
    const QString year = date.left(4);
    return year == u"0000" ? QString() : year;
}

QString qualifiedDateText(DateQualifier q, const GenDate &date)
{
    if (q == kSortOnlyQualifier)
        return QString();
    // With DatumJahr the prefix stays, so qualifier 3 with "1850.03.05" gives "um 1850".
    return qualifierPrefix(q) + (displaySettings().DatumJahr ? yearText(date) : formatGenDate(date));
}

QString eventText(const QString &label, DateQualifier q, const GenDate &date,
                  const QString &place, const QString &source)
{
    QString text = qualifiedDateText(q, date);
    if (!place.isEmpty())
        text += u" in "_s + place;
    if (!source.isEmpty())
        text += u" [Q:"_s + source + u']';
    // Example: label "* ", qualifier 3, "1850.03.05", place "Berlin", source "KB" gives "* um
    // 05.03.1850 in Berlin [Q:KB]"; with only a place it gives "* in Berlin".
    return text.isEmpty() ? text : label + text;
}
