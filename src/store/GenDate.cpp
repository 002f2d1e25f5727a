/*
 * Formats today's local date as a zero-padded GenDate.
 */
#include "store/GenDate.h"

#include <QDate>

GenDate todayGenDate()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
}
