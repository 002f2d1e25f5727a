/*
 * GoogleTest cases for the date-entry functions. storedDateFromEditText reads typed text into the
 * stored year.month.day form or refuses it with a message. dateEditText, isDateEditTemplate,
 * dateDisplayText and invalidDateMessage cover the edit form, its recognition, the display form
 * and the error text. Most cases are tables of EditCase rows run through checkEditCases, which
 * compares either the stored result or the refusal text.
 */
#include "controls/DateEntry.h"
#include "common/TestSupport.h"
#include "store/StoreSettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A single row: a name for the trace, the typed text, and either the expected stored date or
// nullopt for a refusal. A refusal expects invalidDateMessage unless the row gives its own error.
struct EditCase
{
    const char *name;
    QString editText;
    std::optional<QString> stored;  // nullopt: refused with `error`
    QString error = invalidDateMessage();
};

// ASSERT returns from this function, so a row that is accepted when it should be refused, or the
// reverse, ends the whole table rather than just the row.
void checkEditCases(const std::vector<EditCase> &cases)
{
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TResult<GenDate> result = storedDateFromEditText(c.editText);
        if (c.stored) {
            // The refusal text is streamed so a wrong refusal shows its reason.
            ASSERT_TRUE(result) << result.error().toStdString();
            EXPECT_EQ(*result, *c.stored);
        } else {
            ASSERT_FALSE(result) << result->toStdString();
            EXPECT_EQ(result.error(), c.error);
        }
    }
}

} // namespace

// The complete form, as the field shows a stored date for editing.
TEST(DateEntry, ReadsTheCompleteEditForm)
{
    // The complete form is two day, two month and four year characters with full stops between
    // them. Blanks count as zeros: " 5.03.1850" stores 1850.03.05. Text after the tenth character
    // is ignored. Only ASCII digits and full stops are taken; Arabic-Indic digits are refused.
    checkEditCases({
        {"complete",              u"05.03.1850"_s, u"1850.03.05"_s},
        {"blank day",             u"  .03.1850"_s, u"1850.03.00"_s},
        {"half-blank day",        u" 5.03.1850"_s, u"1850.03.05"_s},
        {"zero day and month",    u"00.00.1850"_s, u"1850.00.00"_s},
        {"all blank",             u"  .  .    "_s, u"0000.00.00"_s},
        {"all zeros",             u"00.00.0000"_s, u"0000.00.00"_s},
        {"highest values",        u"31.12.9999"_s, u"9999.12.31"_s},
        {"text after ten chars",  u"05.03.1850xyz"_s, u"1850.03.05"_s},
        {"day 32",                u"32.03.1850"_s, std::nullopt},
        {"month 13",              u"01.13.1850"_s, std::nullopt},
        {"all nines",             u"99.99.9999"_s, std::nullopt},
        {"letter in year",        u"05.03.18a0"_s, std::nullopt},
        {"other separator",       u"05/03/1850"_s, std::nullopt},
        {"Arabic-Indic digits",   u"\u0660\u0665.03.1850"_s, std::nullopt},
    });
}

// What people type into an empty or wholly selected field.
TEST(DateEntry, ReadsShortForms)
{
    // Short forms: a year alone, month and year, or day, month and year, with blanks allowed
    // around the parts. Eight digits are read as day, month and year. Missing parts store as
    // zeros, so "5.3." gives 0000.03.05 and empty text gives 0000.00.00. Wrong lengths and signs
    // are refused.
    checkEditCases({
        {"year",                      u"1872"_s,        u"1872.00.00"_s},
        {"year with blanks around",   u" 1872 "_s,      u"1872.00.00"_s},
        {"early year",                u"0872"_s,        u"0872.00.00"_s},
        {"day and month, no year",    u"5.3."_s,        u"0000.03.05"_s},
        {"month and year",            u"3.1872"_s,      u"1872.03.00"_s},
        {"two-digit month and year",  u"03.1872"_s,     u"1872.03.00"_s},
        {"day, month and year",       u"1.3.1872"_s,    u"1872.03.01"_s},
        {"two-digit day and month",   u"01.03.1872"_s,  u"1872.03.01"_s},
        {"blanks around parts",       u"1. 3. 1872"_s,  u"1872.03.01"_s},
        {"empty day part",            u".3.1872"_s,     u"1872.03.00"_s},
        {"eight digits",              u"01031872"_s,    u"1872.03.01"_s},
        {"empty",                     QString(),        u"0000.00.00"_s},
        {"blanks only",               u"   "_s,         u"0000.00.00"_s},
        {"three-digit year",          u"872"_s,         std::nullopt},
        {"digit left out of year",    u"05.03.185"_s,   std::nullopt},
        {"five digits",               u"18720"_s,       std::nullopt},
        {"six digits",                u"031872"_s,      std::nullopt},
        {"three-digit month",         u"003.1872"_s,    std::nullopt},
        {"five-digit year",           u"3.18720"_s,     std::nullopt},
        {"four parts",                u"1.3.18.72"_s,   std::nullopt},
        {"trailing full stop",        u"1872."_s,       std::nullopt},
        {"month 13",                  u"13.1872"_s,     std::nullopt},
        {"day 32",                    u"32.1.1872"_s,   std::nullopt},
        {"blank inside a part",       u"1 8.3.1872"_s,  std::nullopt},
        {"letters",                   u"März 1872"_s,   std::nullopt},
        {"minus sign",                u"-1872"_s,       std::nullopt},
    });
}

// A day must exist in its month, by the calendar GenDate counts in.
TEST(DateEntry, RefusesDaysTheMonthDoesNotHave)
{
    // The message names the date and its month's length, e.g. "Den 31.04.1850 … hat 30 Tage". With
    // year 0000 the year is left out and February allows 29 days. Day 31 passes when the month is
    // 00, and 10.10.1582 is accepted.
    checkEditCases({
        {"31 February",             u"31.02.1900"_s, std::nullopt,
         u"Den 31.02.1900 gibt es nicht: der Februar 1900 hat 28 Tage."_s},
        {"29 February 1900",        u"29.02.1900"_s, std::nullopt,
         u"Den 29.02.1900 gibt es nicht: der Februar 1900 hat 28 Tage."_s},
        {"29 February 1700",        u"29.2.1700"_s,  std::nullopt,
         u"Den 29.02.1700 gibt es nicht: der Februar 1700 hat 28 Tage."_s},
        {"31 April",                u"31.04.1850"_s, std::nullopt,
         u"Den 31.04.1850 gibt es nicht: der April 1850 hat 30 Tage."_s},
        {"31 April, short year",    u"31.4.0850"_s,   std::nullopt,
         u"Den 31.04.0850 gibt es nicht: der April 0850 hat 30 Tage."_s},
        {"30 February, no year",    u"30.02.0000"_s, std::nullopt,
         u"Den 30.02. gibt es nicht: der Februar hat höchstens 29 Tage."_s},
        {"29 February 1904",        u"29.02.1904"_s, u"1904.02.29"_s},
        {"29 February 2000",        u"29022000"_s,   u"2000.02.29"_s},
        {"29 February, no year",    u"29.02.    "_s, u"0000.02.29"_s},
        {"day dropped in 1582",     u"10.10.1582"_s, u"1582.10.10"_s},
        {"31, month unknown",       u"31.00.1850"_s, u"1850.00.31"_s},
        {"30 April",                u"30.4.1850"_s,  u"1850.04.30"_s},
    });
}

TEST(DateEntry, EditFormIsStoredDateTurnedAround)
{
    // The edit form turns the stored parts around and keeps unknown parts as zeros.
    EXPECT_EQ(dateEditText(u"1850.03.00"_s), u"00.03.1850"_s);
    EXPECT_EQ(dateEditText(u"1850.03.05"_s), u"05.03.1850"_s);
    // No date is typed from scratch.
    EXPECT_EQ(dateEditText(QString()), QString());
    EXPECT_EQ(dateEditText(kNoDate), QString());
    // Round trip: what the field shows for editing is read back unchanged.
    for (const QString &stored : {u"1701.11.30"_s, u"1850.00.00"_s, u"0000.03.05"_s, kNoDate}) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_EQ(storedDateFromEditText(dateEditText(stored)), stored);
    }
}

// Only the exact ten-character form with full stops counts as the edit template; blanks in place
// of digits are allowed.
TEST(DateEntry, CompleteEditFormIsRecognised)
{
    EXPECT_TRUE(isDateEditTemplate(u"05.03.1850"_s));
    EXPECT_TRUE(isDateEditTemplate(u"  .  .    "_s));
    EXPECT_FALSE(isDateEditTemplate(u"05.03.185"_s));
    EXPECT_FALSE(isDateEditTemplate(u"05.03.18500"_s));
    EXPECT_FALSE(isDateEditTemplate(u"05/03/1850"_s));
    EXPECT_FALSE(isDateEditTemplate(u"1.03.18500"_s));
}

TEST(DateEntry, DisplayFormShowsKnownParts)
{
    // The store settings are global, so they are saved first and restored at the end. Every check
    // here is an EXPECT, so the restore runs even when a check fails.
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
    // Compared word for word, since the GUI tests and the refusal rows expect this exact text.
    EXPECT_EQ(invalidDateMessage(),
              u"Es wurde ein ungültiger Datumswert eingegeben!\n\n"
              u"Das gültige Format ist tt.mm.jjjj, wobei\n"
              u"tt zwischen 00 und 31, mm zwischen 00 und 12 und\n"
              u"jjjj zwischen 0000 und 9999 liegen muss."_s);
}
