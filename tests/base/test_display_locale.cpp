/*
 * Checks that counts, clock times and month names come out German whichever default QLocale is
 * set. Dots group the thousands, the date reads day.month.year, and the time is 24-hour with
 * seconds.
 */
#include "base/DisplayLocale.h"

#include <QLocale>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Counts and clock times look the same in every window and whatever locale
// the system or Qt's default names.
TEST(DisplayLocale, CountsAndClockTimesAreGermanUnderAnyDefaultLocale)
{
    const QLocale before;
    // The guard restores the previous default locale even when a check fails, so later tests do
    // not run under a changed default.
    const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
    const struct { qint64 count; const char16_t *text; } counts[] = {
        {0, u"0"}, {7, u"7"}, {999, u"999"}, {3010, u"3.010"}, {10000, u"10.000"},
        {1234567, u"1.234.567"}, {-1200, u"-1.200"},
    };
    // A fixed date and time keep the expected text independent of the moment the test runs.
    const QDateTime when(QDate(2026, 3, 5), QTime(14, 7, 9));
    for (const QLocale &system : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Switzerland)}) {
        SCOPED_TRACE(system.name().toStdString());
        QLocale::setDefault(system);
        for (const auto &c : counts) {
            SCOPED_TRACE(c.count);
            EXPECT_EQ(countText(c.count), QString::fromUtf16(c.text));
        }
        EXPECT_EQ(clockText(when), u"05.03.2026 14:07:09"_s);
        EXPECT_EQ(displayLocale().monthName(3), u"März"_s);
    }
}

} // namespace
