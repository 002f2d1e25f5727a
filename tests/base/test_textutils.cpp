/*
 * Table-driven tests of the text helpers: joining two parts with a separator, splitting into
 * words, Unicode upper-casing and pattern matching, and splitting source lists by source and
 * detail separators. Each row runs in a loop under SCOPED_TRACE, so a failure names its row. The
 * source tests hold a TDisplaySettingsScope for the separators the helpers fall back on. The last
 * test installs its own separators through the scope and also passes cache strings that the
 * helpers fill or use as they stand.
 */
#include "common/TestSupport.h"
#include "base/TextUtils.h"
#include "BaseTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TextJoin, EmptyPartsDropTheirSeparator)
{
    struct Case { QString a, b, blank, comma, nbsp, newline, both; };
    // Each join puts its separator in only when both parts are non-empty and otherwise returns the
    // non-empty part. bothOrNothing concatenates with nothing between, but gives an empty text as
    // soon as either part is empty.
    const Case cases[] = {
        {u"a"_s, u"b"_s, u"a b"_s, u"a, b"_s, u"a&nbsp;b"_s, u"a\r\nb"_s, u"ab"_s},
        {u"a"_s, u""_s,  u"a"_s,   u"a"_s,    u"a"_s,        u"a"_s,      u""_s},
        {u""_s,  u"b"_s, u"b"_s,   u"b"_s,    u"b"_s,        u"b"_s,      u""_s},
        {u""_s,  u""_s,  u""_s,    u""_s,     u""_s,         u""_s,       u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.a + u'|' + c.b).toStdString());
        EXPECT_EQ(joinWithBlank(c.a, c.b), c.blank);
        EXPECT_EQ(joinWithComma(c.a, c.b), c.comma);
        EXPECT_EQ(joinWithNbsp(c.a, c.b), c.nbsp);
        EXPECT_EQ(joinWithNewline(c.a, c.b), c.newline);
        EXPECT_EQ(bothOrNothing(c.a, c.b), c.both);
    }
    // The prefix helpers add their lead only to a non-empty text, and a null QString stays empty.
    EXPECT_EQ(commaPrefixed(u"Bern"_s), u", Bern"_s);
    EXPECT_EQ(commaPrefixed(QString()), QString());
    EXPECT_EQ(blankPrefixed(u"x"_s), u" x"_s);
    EXPECT_EQ(blankPrefixed(QString()), QString());
}

TEST(TextWords, CountPickAndFirst)
{
    struct Case { const char *name; QString text; int count; int n; QString nth; QString first; };
    // Words are split at runs of blanks, and outer blanks are ignored. nthWord counts from 1,
    // returns the last word for an n past the end, and gives an empty text for zero or below. For
    // example, n = 7 on three words gives Müller.
    const Case cases[] = {
        {"three words",     u"Hans Peter Müller"_s,    3, 2, u"Peter"_s,  u"Hans"_s},
        {"beyond the last", u"Hans Peter Müller"_s,    3, 7, u"Müller"_s, u"Hans"_s},
        {"n zero",          u"Hans Peter"_s,           2, 0, u""_s,       u"Hans"_s},
        {"negative n",      u"Hans Peter"_s,           2, -3, u""_s,      u"Hans"_s},
        {"outer blanks",    u"  Hans  Peter "_s,       2, 2, u"Peter"_s,  u"Hans"_s},
        {"one word",        u"Anna"_s,                 1, 1, u"Anna"_s,   u"Anna"_s},
        {"empty",           u""_s,                     0, 1, u""_s,       u""_s},
        {"blanks only",     u"   "_s,                  0, 1, u""_s,       u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wordCount(c.text), c.count);
        EXPECT_EQ(nthWord(c.text, c.n), c.nth);
        EXPECT_EQ(firstWord(c.text), c.first);
    }
}

TEST(TextCase, UpperCaseIsUnicodeAware)
{
    // upperCase follows the full Unicode mapping, so ß becomes SS and the result can be longer
    // than the input.
    EXPECT_EQ(upperCase(u"Müller"_s), u"MÜLLER"_s);
    EXPECT_EQ(upperCase(u"Weiß"_s), u"WEISS"_s);
    EXPECT_EQ(upperCase(u"Ärger öde"_s), u"ÄRGER ÖDE"_s);
}

TEST(TextCase, MatchesTextByMode)
{
    struct Case { const char *name; QString pattern, text; int mode; bool match; };
    // The text is upper-cased before comparing, so the pattern must already be in upper case: a
    // lower-case pattern never matches a text with capitals. Mode 0 needs equality, 1 a prefix and
    // 2 containment. Any other mode matches nothing, and an empty pattern is contained in any
    // text.
    const Case cases[] = {
        {"equal",              u"MÜLLER"_s, u"Müller"_s,      0, true},
        {"equal needs all",    u"MÜLL"_s,   u"Müller"_s,      0, false},
        {"begins",             u"MÜLL"_s,   u"müller"_s,      1, true},
        {"begins not inside",  u"LLER"_s,   u"Müller"_s,      1, false},
        {"contains",           u"LLER"_s,   u"Müller"_s,      2, true},
        {"sharp s",            u"WEISS"_s,  u"Weiß"_s,        0, true},
        {"pattern in lower",   u"müller"_s, u"Müller"_s,      0, false},
        {"unknown mode",       u"MÜLLER"_s, u"Müller"_s,      3, false},
        {"empty pattern",      u""_s,       u"Müller"_s,      2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(matchesText(c.pattern, c.text, c.mode), c.match);
    }
}

TEST(SourceLists, SplitBySourceAndDetailSeparators)
{
    TDisplaySettingsScope scope;
    struct Case { const char *name; QString text; int sources; int n; QString part; int details; int dn; QString detail; };
    // Under the scope's default settings, these rows split sources at semicolons and details at
    // colons. Indexes count from 1, an index past the end gives the last part, and zero gives an
    // empty text. Parts are trimmed. A trailing separator adds no part, while an empty inner part
    // counts. A text without a detail separator is a single detail.
    const Case cases[] = {
        {"two sources",       u"KB Bern: 1850; Zivilstand"_s, 2, 2, u"Zivilstand"_s, 2, 2, u"1850; Zivilstand"_s},
        {"three details",     u"Archiv:Band 3:S. 12"_s,        1, 1, u"Archiv:Band 3:S. 12"_s, 3, 3, u"S. 12"_s},
        {"beyond the last",   u"a;b;c"_s,                      3, 9, u"c"_s, 1, 9, u"a;b;c"_s},
        {"trailing separator",u"a;b;"_s,                       2, 3, u"b"_s, 1, 1, u"a;b;"_s},
        {"empty inner part",  u"a;;b"_s,                       3, 2, u""_s,  1, 1, u"a;;b"_s},
        {"n zero",            u"a;b"_s,                        2, 0, u""_s,  1, 0, u""_s},
        {"empty",             u""_s,                           0, 1, u""_s,  0, 1, u""_s},
        {"trimmed parts",     u" Archiv : Band 3 "_s,          1, 1, u"Archiv : Band 3"_s, 2, 1, u"Archiv"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sourceCount(c.text), c.sources);
        EXPECT_EQ(sourcePart(c.text, c.n), c.part);
        EXPECT_EQ(sourceDetailCount(c.text), c.details);
        EXPECT_EQ(sourceDetailPart(c.text, c.dn), c.detail);
    }
}

TEST(SourceLists, CommonDetailDepthIgnoresCase)
{
    TDisplaySettingsScope scope;
    // Counts the leading details that match without regard to case, stopping at the first
    // difference or at the end of the shorter list. Archiv:Band 3:S. 12 against archiv:BAND 3:S.
    // 14 matches two details and then differs, giving 2.
    EXPECT_EQ(commonDetailDepth(u"Archiv:Band 3:S. 12"_s, u"archiv:BAND 3:S. 14"_s), 2);
    EXPECT_EQ(commonDetailDepth(u"Archiv:Band 3"_s, u"Archiv:Band 3:S. 12"_s), 2);
    EXPECT_EQ(commonDetailDepth(u"Archiv"_s, u"KB"_s), 0);
    EXPECT_EQ(commonDetailDepth(u""_s, u"KB"_s), 0);
    EXPECT_EQ(commonDetailDepth(u"Müller:x"_s, u"MÜLLER:y"_s), 1);
}

TEST(SourceLists, SeparatorsComeFromTheSettingsOnlyWhenTheCacheIsEmpty)
{
    // The scope installs / and , as the separators for this test only.
    TDisplaySettings s;
    s.sourceSeparator = u"/"_s;
    s.sourceDetailSeparator = u","_s;
    TDisplaySettingsScope scope(s);
    EXPECT_EQ(sourceCount(u"a/b/c"_s), 3);
    EXPECT_EQ(sourceDetailPart(u"x, y"_s, 2), u"y"_s);

    // An empty cache is filled from the settings when used. A filled cache is used as it stands,
    // so with ; preset, a/b;c splits into a/b and c.
    QString cache;
    EXPECT_EQ(sourceCount(u"a/b;c"_s, cache), 2);
    EXPECT_EQ(cache, u"/"_s);
    QString preset = u";"_s;  // a filled cache wins over the setting
    EXPECT_EQ(sourceCount(u"a/b;c"_s, preset), 2);
    EXPECT_EQ(sourcePart(u"a/b;c"_s, 2, preset), u"c"_s);
    QString detailCache;
    // The detail cache is filled the same way, and A,b against a,B,c matches two details without
    // regard to case.
    EXPECT_EQ(commonDetailDepth(u"A,b"_s, u"a,B,c"_s, detailCache), 2);
    EXPECT_EQ(detailCache, u","_s);
}

} // namespace
