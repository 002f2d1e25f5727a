#include "controls/DateEntry.h"
#include "common/TestSupport.h"
#include "store/StoreSettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct EditCase
{
    const char *name;
    QString editText;
    std::optional<QString> stored;  // nullopt: refused
};

} // namespace

TEST(DateEntry, TurnsEditTextIntoStoredDate)
{
    const EditCase cases[] = {
        {"complete",              u"05.03.1850"_s, u"1850.03.05"_s},
        {"blank day",             u"  .03.1850"_s, u"1850.03.00"_s},
        {"half-blank day",        u" 5.03.1850"_s, u"1850.03.05"_s},
        {"zero day and month",    u"00.00.1850"_s, u"1850.00.00"_s},
        {"all blank",             u"  .  .    "_s, u"0000.00.00"_s},
        {"day 31 in February",    u"31.02.1850"_s, u"1850.02.31"_s},
        {"highest values",        u"31.12.9999"_s, u"9999.12.31"_s},
        {"text after ten chars",  u"05.03.1850xyz"_s, u"1850.03.05"_s},
        {"day 32",                u"32.03.1850"_s, std::nullopt},
        {"month 13",              u"01.13.1850"_s, std::nullopt},
        {"all nines",             u"99.99.9999"_s, std::nullopt},
        {"letter in year",        u"05.03.18a0"_s, std::nullopt},
        {"other separator",       u"05/03/1850"_s, std::nullopt},
        {"too short",             u"05.03.185"_s,  std::nullopt},
        {"empty",                 QString(),       std::nullopt},
        {"Arabic-Indic digits",   u"\u0660\u0665.03.1850"_s, std::nullopt},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(storedDateFromEditText(c.editText), c.stored);
    }
}

TEST(DateEntry, EditFormIsStoredDateTurnedAround)
{
    EXPECT_EQ(dateEditText(u"1850.03.00"_s), u"00.03.1850"_s);
    EXPECT_EQ(dateEditText(u"1850.03.05"_s), u"05.03.1850"_s);
    EXPECT_EQ(dateEditText(QString()), u"00.00.0000"_s);
    // Round trip: what the field shows for editing is read back unchanged.
    EXPECT_EQ(storedDateFromEditText(dateEditText(u"1701.11.30"_s)), u"1701.11.30"_s);
}

TEST(DateEntry, DisplayFormShowsKnownParts)
{
    const TStoreSettings saved = storeSettings();
    for (const bool monthNames : {false, true}) {
        SCOPED_TRACE(monthNames ? "month names on" : "month names off");
        TStoreSettings settings = saved;
        settings.Monatsname = monthNames;
        setStoreSettings(settings);
        // The field shows a day as digits whatever the setting for texts says.
        EXPECT_EQ(dateDisplayText(u"1850.03.05"_s), u"05.03.1850"_s);
        EXPECT_EQ(dateDisplayText(u"1850.03.00"_s), u"Mär 1850"_s);
        EXPECT_EQ(dateDisplayText(u"1850.12.00"_s), u"Dez 1850"_s);
        EXPECT_EQ(dateDisplayText(u"1850.00.00"_s), u"1850"_s);
        EXPECT_EQ(dateDisplayText(u"0000.00.00"_s), QString());
        EXPECT_EQ(dateDisplayText(QString()), QString());
    }
    setStoreSettings(saved);
}

TEST(DateEntry, InvalidDateMessage)
{
    EXPECT_EQ(invalidDateMessage(),
              u"Es wurde ein ungültiger Datumswert eingegeben!\n\n"
              u"Das gültige Format ist tt.mm.jjjj, wobei\n"
              u"tt zwischen 00 und 31, mm zwischen 00 und 12 und\n"
              u"jjjj zwischen 0000 und 9999 liegen muss."_s);
}
