/*
 * Checks the markup type THtml and the heading register THtmlRegister. Compile-time asserts
 * require that a plain QString can reach markup only through an escaping call, and that markup
 * joins only with markup. Table-driven tests compare three kinds of escaping: text or attribute,
 * URL part, and segment-wise media paths. They also cover the replacement of characters that break
 * an HTML parser. The register tests cover the filing of comma lists, one entry per heading
 * regardless of case, and the regroup by initial, checked against a plain exchange-sort reference
 * and a random set of 5000 headings.
 */
#include "common/TestSupport.h"
#include "html/Html.h"
#include "html/HtmlRegister.h"
#include "base/TextOrder.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

namespace {

// What must not compile: data joined to markup without an escaper.
template <class A, class B>
concept Addable = requires(A a, B b) { a + b; };
// True when H can be called with an argument of type A; the asserts below use it to accept a
// char16_t array literal and reject a QString.
template <class A>
concept LiteralMarkup = requires(A a) { H(a); };

// If QString converted implicitly, any data string could be passed where markup is expected
// without being escaped.
static_assert(!std::is_convertible_v<QString, THtml>, "QString never turns into markup by itself");
// Joining with + must compile only when both sides are THtml, in either order.
static_assert(!Addable<THtml, QString> && !Addable<QString, THtml>, "no markup + data");
static_assert(Addable<THtml, THtml>);
static_assert(!LiteralMarkup<QString>, "H() takes string literals only");
// const char16_t (&)[4] is the type of a three-character literal plus its terminator, as in
// u"<b>".
static_assert(LiteralMarkup<const char16_t (&)[4]>);

} // namespace

// Each value is run through all three escapers; the 'hostile' row combines a tag, quotes,
// typographic quotes, a Polish letter and a character outside the basic plane.
TEST(HtmlMarkup, EscapesTextAttributesAndUrlParts)
{
    struct Case
    {
        const char *name;
        QString value;
        QString text;      // THtml::text, also the attribute form
        QString urlPart;   // THtml::urlPart
    } const cases[] = {
        {"plain", u"Müller"_s, u"Müller"_s, u"M%C3%BCller"_s},
        {"quoted nickname", u"Johann \"Hans\""_s, u"Johann &quot;Hans&quot;"_s, u"Johann%20%22Hans%22"_s},
        {"placeholder tag", u"<unbekannt>"_s, u"&lt;unbekannt&gt;"_s, u"%3Cunbekannt%3E"_s},
        {"ampersand", u"Bad Ragaz & Co"_s, u"Bad Ragaz &amp; Co"_s, u"Bad%20Ragaz%20%26%20Co"_s},
        {"program's own break in data", u"a<br>b"_s, u"a&lt;br&gt;b"_s, u"a%3Cbr%3Eb"_s},
        {"hostile", u"<x id=\"pwn\">&\"'„“ł𝔄"_s, u"&lt;x id=&quot;pwn&quot;&gt;&amp;&quot;'„“ł𝔄"_s,
         u"%3Cx%20id%3D%22pwn%22%3E%26%22%27%E2%80%9E%E2%80%9C%C5%82%F0%9D%94%84"_s},
        {"fragment characters", u"O'Brien #2 100%?"_s, u"O'Brien #2 100%?"_s, u"O%27Brien%20%232%20100%25%3F"_s},
        {"empty", QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Text and attribute escaping give the same result on every row: &, <, > and the double
        // quote become entities, while the apostrophe stays, as in "O'Brien #2 100%?".
        EXPECT_EQ(THtml::text(c.value).markup(), c.text);
        EXPECT_EQ(THtml::attribute(c.value).markup(), c.text);
        // URL parts are percent-encoded per UTF-8 byte: ü is C3 BC, giving %C3%BC, a space gives
        // %20, and the apostrophe, hash, percent sign and question mark are encoded as well.
        EXPECT_EQ(THtml::urlPart(c.value).markup(), c.urlPart);
    }
}

TEST(HtmlMarkup, ReplacesCharactersThatBreakTheParser)
{
    // An unpaired high surrogate, built from a QChar array so the string holds exactly that one
    // code unit.
    const QChar lone[] = {QChar(0xD835)};
    // A low surrogate at the start, with no high surrogate before it, followed by an ordinary
    // letter.
    const QChar lowFirst[] = {QChar(0xDD04), QChar(u'a')};
    struct Case
    {
        const char *name;
        QString value;
        QString clean;
    } const cases[] = {
        {"C0 control", u"a\u0001b\u001Fc"_s, u"a\uFFFDb\uFFFDc"_s},
        {"NUL", QString(QChar(0)) + u"x"_s, u"\uFFFDx"_s},
        {"tab, line feed and carriage return stay", u"a\tb\nc\rd"_s, u"a\tb\nc\rd"_s},
        {"DEL and C1", u"a\u007Fb\u0085c\u009Fd"_s, u"a\uFFFDb\uFFFDc\uFFFDd"_s},
        {"lone high surrogate", u"x"_s + QString(lone, 1), u"x\uFFFD"_s},
        {"low surrogate first", QString(lowFirst, 2), u"\uFFFDa"_s},
        {"pair stays", u"𝔄"_s, u"𝔄"_s},
        {"noncharacters", u"a\uFDD0b\uFFFE"_s, u"a\uFFFDb\uFFFD"_s},
        {"German and Polish letters stay", u"„Ärger“ łř Ω"_s, u"„Ärger“ łř Ω"_s},
    };
    // Tab, line feed and carriage return survive; other C0 controls, DEL, C1 controls, unpaired
    // surrogates and noncharacters each become one U+FFFD.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(THtml::cleanText(c.value), c.clean);
        // text() cleans before it escapes, so its markup equals the cleaned string passed through
        // toHtmlEscaped.
        EXPECT_EQ(THtml::text(c.value).markup(), c.clean.toHtmlEscaped());
    }
}

TEST(HtmlMarkup, MediaPathsAreEncodedSegmentBySegment)
{
    struct Case
    {
        const char *name;
        QString path;
        QString url;
    } const cases[] = {
        {"relative", u"../media/a/Bild1.jpg"_s, u"../media/a/Bild1.jpg"_s},
        {"space, hash, percent, umlaut", u"c/Foto #1 100% ü.jpg"_s, u"c/Foto%20%231%20100%25%20%C3%BC.jpg"_s},
        {"backslashes become separators", u"..\\Bilder\\x?.jpg"_s, u"../Bilder/x%3F.jpg"_s},
        {"hostile name", u"<x id=\"pwn\">.jpg"_s, u"%3Cx%20id%3D%22pwn%22%3E.jpg"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The path is split at both slash kinds, each segment is encoded as a URL part and the
        // parts are joined with '/', so "..\\Bilder\\x?.jpg" gives "../Bilder/x%3F.jpg".
        EXPECT_EQ(THtml::relativeUrl(c.path).markup(), c.url);
    }
    EXPECT_EQ(THtml::fileUrl(u"/Bilder/Foto #1.jpg"_s).markup(), u"file:///Bilder/Foto%20%231.jpg"_s);
}

TEST(HtmlMarkup, JoinsOnlyMarkup)
{
    // The expected markup keeps both literal tags and escapes only the middle argument.
    const THtml joined = H(u"<b>") + T(u"<i>"_s) + H(u"</b>");
    EXPECT_EQ(joined.markup(), u"<b>&lt;i&gt;</b>"_s);
    // A negative number keeps its minus sign as plain text.
    EXPECT_EQ(THtml::number(-12).markup(), u"-12"_s);
    // A default-constructed THtml holds no markup.
    EXPECT_TRUE(THtml().isEmpty());
}

// --- registers

namespace {

// Reads the headings in register order, from index 0 to count() - 1, so whole registers can be
// compared with an expected list.
QStringList headings(const THtmlRegister &reg)
{
    QStringList list;
    for (int i = 0; i < reg.count(); ++i)
        list << reg.entry(i).heading;
    return list;
}

// The regroup as the exchange sort does it: for each position, every later
// heading whose initial sorts before swaps in.
QStringList exchangeRegroup(QStringList list)
{
    // Lists of fewer than three headings are returned as they came.
    if (list.size() < 3)
        return list;
    for (qsizetype i = 0; i + 1 < list.size(); ++i) {
        // Example on the sorted Aarau, Ägeri, Alpnach, Bern: at i = 1 the initial Ä sorts after
        // the A of Alpnach, so the two swap, and the result is Aarau, Alpnach, Ägeri, Bern, as the
        // regroup test expects.
        for (qsizetype j = i + 1; j < list.size(); ++j) {
            if (compareText(headingInitial(list[i]), headingInitial(list[j])) > 0)
                list.swapItemsAt(i, j);
        }
    }
    return list;
}

// The list is sorted with order() before regroupByInitial(), because the regroup works on a
// register that is already in sorted order; every heading is filed for person 1.
QStringList fastRegroup(const QStringList &sorted)
{
    THtmlRegister reg;
    for (const QString &h : sorted)
        reg.add(h, 1);
    reg.order();
    reg.regroupByInitial();
    return headings(reg);
}

} // namespace

// Splits text at commas, files each piece for one person, and merges headings that differ only in
// case.
TEST(HtmlRegister, FilesCommaListsAndEachPersonOnce)
{
    struct Case
    {
        const char *name;
        QString text;
        QString suffix;
        QStringList filed;
    } const cases[] = {
        {"two places", u"Bern, Thun"_s, QString(), {u"Bern"_s, u"Thun"_s}},
        {"leading comma keeps the whole text", u",Bern"_s, QString(), {u",Bern"_s}},
        {"comma after a blank", u"Bern , Thun,Biel"_s, QString(), {u"Bern "_s, u"Biel"_s, u"Thun"_s}},
        {"suffix", u"Bern, Thun"_s, u" (x)"_s, {u"Bern (x)"_s, u"Thun (x)"_s}},
        {"empty", QString(), QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        THtmlRegister reg;
        // Every piece is filed for person 7 with the suffix appended, as in "Bern (x)"; empty text
        // files nothing.
        reg.addCommaList(c.text, 7, c.suffix);
        reg.order();
        // In "Bern , Thun,Biel" only the blank after a comma is dropped: "Bern " keeps its
        // trailing blank, while " Thun" loses its leading one.
        EXPECT_EQ(headings(reg), c.filed);
    }
    THtmlRegister reg;
    reg.add(u"KB Bern"_s, 1);
    reg.add(u"kb bern"_s, 1);   // same heading, same person: filed once
    reg.add(u"KB Bern"_s, 2);
    reg.order();
    ASSERT_EQ(reg.count(), 1);
    EXPECT_EQ(reg.entry(0).heading, u"KB Bern"_s);   // the first spelling stays
    // Person 1 is listed only once although the heading was added for person 1 twice.
    EXPECT_EQ(reg.entry(0).persons, (std::vector<int>{1, 2}));
}

TEST(HtmlRegister, RegroupsByInitialKeepingTheOrderInsideEachGroup)
{
    struct Case
    {
        const char *name;
        QStringList filed;
        QStringList written;
    } const cases[] = {
        {"German order, then groups", {u"Bern"_s, u"Ägeri"_s, u"Alpnach"_s, u"Aarau"_s},
         {u"Aarau"_s, u"Alpnach"_s, u"Ägeri"_s, u"Bern"_s}},
        {"two headings are not regrouped", {u"Alpnach"_s, u"Ägeri"_s}, {u"Ägeri"_s, u"Alpnach"_s}},
        {"groups alphabetical inside", {u"A2"_s, u"Ä2"_s, u"A1"_s, u"Ä1"_s}, {u"A1"_s, u"A2"_s, u"Ä1"_s, u"Ä2"_s}},
        {"case ignored", {u"bern"_s, u"Basel"_s, u"aarau"_s}, {u"aarau"_s, u"Basel"_s, u"bern"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Headings with the same initial stay together in sorted order, e.g. A1, A2 before Ä1, Ä2,
        // and initials differing only in case share a group, as in aarau, Basel, bern.
        EXPECT_EQ(fastRegroup(c.filed), c.written);
    }
}

TEST(HtmlRegister, RegroupEqualsTheExchangeSortOnTheExamples)
{
    const QStringList examples[] = {
        {u"Aarau"_s, u"Ägeri"_s, u"Alpnach"_s, u"Bern"_s},
        {u"Aarau"_s, u"Bern"_s},
        {u"Müller"_s, u"Meier"_s, u"Brunner"_s, u"Keller"_s, u"Weiss"_s},
    };
    for (const QStringList &example : examples) {
        SCOPED_TRACE(example.join(u", "_s).toStdString());
        THtmlRegister sorted;
        for (const QString &h : example)
            sorted.add(h, 1);
        sorted.order();
        // The reference gets the same headings sorted by order(), so both sides start from the
        // same list.
        EXPECT_EQ(fastRegroup(example), exchangeRegroup(headings(sorted)));
    }
}

TEST(HtmlRegister, RegroupOfRandomHeadingsGroupsAlphabetically)
{
    // 𝔄 takes two QChars in this string, so a random index can hit either half of its surrogate
    // pair.
    const QString letters = u"aAäÄbBcCöÖoOzZ𝔄ß"_s;
    // A fixed seed makes every run draw the same 5000 headings.
    QRandomGenerator random(29);
    THtmlRegister reg;
    for (int i = 0; i < 5000; ++i) {
        QString h;
        const int length = 1 + int(random.bounded(6));
        for (int k = 0; k < length; ++k) {
            const int at = int(random.bounded(letters.size()));
            h += letters.at(at);
            // Picking the high half also appends the low half that follows it; picking the low
            // half alone is undone by chop(1), so headings hold only whole pairs.
            if (letters.at(at).isHighSurrogate())
                h += letters.at(at + 1);
            else if (letters.at(at).isLowSurrogate())
                h.chop(1);
        }
        // A heading can end up empty when every pick was an undone low half; such headings are not
        // filed.
        if (!h.isEmpty())
            reg.add(h, i);
    }
    reg.order();
    reg.regroupByInitial();
    for (int i = 1; i < reg.count(); ++i) {
        SCOPED_TRACE(reg.entry(i).heading.toStdString());
        // Checked for each neighbouring pair: the initial rank never falls, the initials compare
        // in order, and within one rank the headings stay sorted.
        ASSERT_LE(reg.initialRank(i - 1), reg.initialRank(i));
        ASSERT_LE(compareText(headingInitial(reg.entry(i - 1).heading), headingInitial(reg.entry(i).heading)), 0);
        if (reg.initialRank(i - 1) == reg.initialRank(i))
            ASSERT_LE(compareText(reg.entry(i - 1).heading, reg.entry(i).heading), 0);
    }
}

TEST(HtmlRegister, InitialIsTheFirstCharacterAsTheReaderSeesIt)
{
    struct Case
    {
        const char *name;
        QString heading;
        QString initial;
    } const cases[] = {
        {"letter", u"Bern"_s, u"B"_s},
        {"outside the basic plane", u"𝔄rlesheim"_s, u"𝔄"_s},
        {"decomposed umlaut", u"A\u0308geri"_s, u"Ä"_s},
        {"combining mark kept", u"q\u0307x"_s, u"q\u0307"_s},
        {"empty", QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The initial is the first character as a reader sees it: a surrogate pair stays whole,
        // the decomposed A plus U+0308 comes back as the single Ä, and a combining mark stays
        // attached to its base letter.
        EXPECT_EQ(headingInitial(c.heading), c.initial);
    }
}
