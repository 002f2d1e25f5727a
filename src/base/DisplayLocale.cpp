/*
 * Formats counts and clock times with a fixed German (Germany) locale, whatever the system's
 * locale is.
 */
#include "base/DisplayLocale.h"

using namespace Qt::StringLiterals;

QLocale displayLocale()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

QString countText(qint64 count)
{
    return displayLocale().toString(count);
}

QString clockText(const QDateTime &when)
{
    return displayLocale().toString(when, u"dd.MM.yyyy HH:mm:ss"_s);
}
