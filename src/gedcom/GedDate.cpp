#include "gedcom/GedDate.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

bool isDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Each part returns an empty string when it is invalid.
QString yearPart(const QString &w, bool *dual = nullptr)
{
    const qsizetype slash = w.indexOf(u'/');
    if (slash > 0 && dual) {
        // The second year must be the year after the first, written in
        // full or by its last two digits ("1699/00" is 1700).
        const QString first = yearPart(w.left(slash));
        const QString second = w.mid(slash + 1);
        if (first.isEmpty() || !isDigits(second) || (second.size() != 2 && second.size() != 4))
            return QString();
        const int from = first.toInt();
        const int to = second.size() == 4 ? second.toInt() : (from / 100 * 100 + second.toInt() + (from % 100 == 99 ? 100 : 0));
        if (to != from + 1 || to > 9999)
            return QString();
        *dual = true;
        return QString::number(to).rightJustified(4, u'0');
    }
    if (!isDigits(w))
        return QString();
    if (w.size() == 4)
        return w;
    if (w.size() == 3)
        return u'0' + w;
    return QString();
}

QString monthPart(const QString &w)
{
    static const QString months[] = {u"JAN"_s, u"FEB"_s, u"MAR"_s, u"APR"_s, u"MAY"_s, u"JUN"_s,
                                     u"JUL"_s, u"AUG"_s, u"SEP"_s, u"OCT"_s, u"NOV"_s, u"DEC"_s};
    const QString upper = w.toUpper();
    for (int i = 0; i < 12; ++i)
        if (upper == months[i])
            return QString::number(i + 1).rightJustified(2, u'0');
    return QString();
}

QString dayPart(const QString &w)
{
    if (!isDigits(w))
        return QString();
    if (w.size() == 1)
        return u'0' + w;
    if (w.size() == 2)
        return w;
    return QString();
}

// "dd.mm.yyyy" with "??" for unknown day or month. The digits are checked:
// a letter in a GenDate column would sort and print as garbage.
QString dottedDate(const QString &w)
{
    if (w == u"??.??.????")
        return kNoDate;
    const QString year = w.mid(6, 4);
    const QString month = w.mid(3, 2);
    const QString day = w.mid(0, 2);
    if (!isDigits(year) || year.size() != 4)
        return QString();
    if (w.startsWith(u"??.??."))
        return year + u".00.00";
    if (!isDigits(month))
        return QString();
    if (w.startsWith(u"??."))
        return year + u'.' + month + u".00";
    if (!isDigits(day))
        return QString();
    return year + u'.' + month + u'.' + day;
}

QString join(const QString &y, const QString &m, const QString &d)
{
    if (y.isEmpty() || m.isEmpty() || d.isEmpty())
        return QString();
    return y + u'.' + m + u'.' + d;
}

} // namespace

TGedDate convertGedDate(const QString &text)
{
    TGedDate result;
    QString rest = text.trimmed();
    // The date phrase our export writes for a qualifier without a date.
    if (rest.size() > 2 && rest.startsWith(u'(') && rest.endsWith(u')')) {
        static const QString phrases[] = {u"(BEF)"_s, u"(AFT)"_s, u"(ABT)"_s, u"(EST)"_s, u"(SORT)"_s};
        for (int q = 0; q < 5; ++q)
            if (rest == phrases[q]) {
                result.qualifier = q + 1;
                return result;
            }
    }
    QStringList words = rest.split(u' ', Qt::SkipEmptyParts);
    if (!words.isEmpty()) {
        static const QString qualifiers[] = {u"BEF"_s, u"AFT"_s, u"ABT"_s, u"EST"_s, u"SORT"_s};
        for (int q = 0; q < 5; ++q) {
            if (words.first() == qualifiers[q]) {
                result.qualifier = q + 1;
                words.removeFirst();
                rest = rest.mid(qualifiers[q].size()).trimmed();
                break;
            }
        }
    }
    if (words.isEmpty())
        return result;

    QString date;
    if (words.size() >= 3) {
        date = join(yearPart(words[2], &result.dual), monthPart(words[1]), dayPart(words[0]));
        if (words.size() > 3)
            date.clear();   // "BET 1850 AND 1860", "FROM 1 JAN 1850 TO ..."
    } else if (words.size() == 2) {
        if (!words[1].front().isDigit())
            date = join(u"0000"_s, monthPart(words[1]), dayPart(words[0]));
        else
            date = join(yearPart(words[1], &result.dual), monthPart(words[0]), u"00"_s);
    } else {
        const QString &w = words[0];
        if (w.size() >= 6 && w[2] == u'.' && w[5] == u'.')
            date = dottedDate(w);
        else
            date = join(yearPart(w, &result.dual), u"00"_s, u"00"_s);
    }
    if (date.isEmpty()) {
        result.error = u"Ungültiges GED-Datum: \""_s + rest + u'"';
        result.dual = false;
        return result;
    }
    result.date = date;
    return result;
}

QString appendedText(const QString &old, const QString &add)
{
    if (old.isEmpty())
        return add;
    if (add.isEmpty())
        return old;
    return old + u' ' + add;
}

void applyGedName(const QString &value, QString &vorname, QString &nachname)
{
    const qsizetype slash = value.indexOf(u'/');
    if (slash < 0) {
        // Appended, not replacing: a second NAME without slashes (an "aka")
        // must not wipe the surname the first one gave.
        vorname = appendedText(vorname, value.trimmed());
        return;
    }
    vorname = appendedText(vorname, value.left(slash).trimmed());
    const QString rest = value.mid(slash + 1).trimmed();
    const qsizetype second = rest.indexOf(u'/');
    if (second < 0) {
        nachname = appendedText(nachname, rest);
        return;
    }
    nachname = appendedText(nachname, rest.left(second).trimmed());
    // A slash only marks the surname; stray ones after it ("Gerald R/Jr/Ford/")
    // are no part of a name, and a given name keeping one could not be
    // written back as a NAME line.
    vorname = appendedText(vorname, rest.mid(second + 1).remove(u'/').simplified());
}
