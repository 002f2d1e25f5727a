/*
 * Tests completePrefix, which completes the last segment of the typed text from a list of entries
 * and selects the added tail. Segments are split at commas and semicolons, and everything before
 * the last segment is kept as typed. The first matching entry in list order wins, and matching is
 * done on upper-cased text. On success in the cases shown, the selection starts at the typed
 * length and runs to the end.
 */
#include "controls/PrefixCompletion.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct CompletionCase
{
    const char *name;
    QStringList entries;
    QString typed;
    QString completed;       // empty: no completion
    QString selected;        // the selected tail
};

} // namespace

TEST(PrefixCompletion, CompletesLastSegment)
{
    const QStringList places = {u"Zürich"_s, u"Zug"_s};
    const CompletionCase cases[] = {
        {"first entry wins",         places, u"z"_s,            u"Zürich"_s,            u"ürich"_s},
        {"second entry",             places, u"Zu"_s,           u"Zug"_s,               u"g"_s},
        {"umlaut in upper case",     places, u"ZÜR"_s,          u"Zürich"_s,            u"ich"_s},
        {"whole entry typed",        places, u"zug"_s,          u"Zug"_s,               QString()},
        {"after comma",              places, u"Bern, z"_s,      u"Bern, Zürich"_s,      u"ürich"_s},
        {"after comma without blank", places, u"Bern,zu"_s,     u"Bern,Zug"_s,          u"g"_s},
        {"after semicolon",          places, u"Bern;  z"_s,     u"Bern;  Zürich"_s,     u"ürich"_s},
        {"semicolon then comma",     places, u"A; B, C, zu"_s,  u"A; B, C, Zug"_s,      u"g"_s},
        {"comma then semicolon",     places, u"A, B; zü"_s,     u"A, B; Zürich"_s,      u"rich"_s},
        {"order of the list counts", {u"Zug"_s, u"Zürich"_s}, u"z"_s, u"Zug"_s,         u"ug"_s},
        {"upper case lengthens",     {u"Straßburg"_s}, u"Am Ring; straß"_s, u"Am Ring; Straßburg"_s, u"burg"_s},
        {"no match",                 places, u"Bern"_s,         QString(),              QString()},
        {"empty text",               places, QString(),         QString(),              QString()},
        {"empty segment",            places, u"Bern, "_s,       QString(),              QString()},
        {"empty list",               {},     u"z"_s,            QString(),              QString()},
    };
    for (const CompletionCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TPrefixCompletion> result = completePrefix(c.typed, c.entries);
        if (c.completed.isEmpty()) {
            // The streamed text is evaluated only when the expectation fails, that is, only when
            // result holds a value.
            EXPECT_FALSE(result) << result->text.toStdString();
            continue;
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(result->text, c.completed);
        EXPECT_EQ(result->selectionStart, c.typed.size());
        // The selected text must be the entry's tail, and the next check makes sure the selection
        // reaches the end of the completed text.
        EXPECT_EQ(result->text.mid(result->selectionStart, result->selectionLength), c.selected);
        EXPECT_EQ(result->selectionStart + result->selectionLength, result->text.size());
    }
}

TEST(PrefixCompletion, EntryShorterThanTypedTextSelectsNothing)
{
    // "strass" in upper case starts "STRASS", which is "Straß" in upper case.
    const std::optional<TPrefixCompletion> result = completePrefix(u"strass"_s, {u"Straß"_s});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, u"Straß"_s);
    // The selection starts at 5, the length of Straß, rather than at the 6 characters typed, and
    // it selects nothing.
    EXPECT_EQ(result->selectionStart, 5);
    EXPECT_EQ(result->selectionLength, 0);
}
