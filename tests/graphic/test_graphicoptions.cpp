// The graphic options without the dialog: the sample box of the preview
// across option combinations, and the rules between the controls.
#include "graphic/GraphicOptionValues.h"
#include "graphic/GraphicSettings.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using TLines = std::vector<QString>;

// The non-empty preview lines in order, partnership lines first.
TLines shown(const std::array<QString, 10> &lines)
{
    // Empty lines are dropped, so positions are lost; the partnership lines are therefore checked
    // separately by index.
    TLines out;
    for (const QString &l : lines)
        if (!l.isEmpty())
            out.push_back(l);
    return out;
}

} // namespace

TEST(GraphicOptions, PreviewLinesFollowTheOptions)
{
    TGraphicSettings symbols;
    // The sample's death date uses this symbol, as "† Mai 1871" shows.
    symbols.deathSymbol = u"†"_s;
    struct Case {
        const char *name;
        std::function<void(TGraphicOptionValues &)> set;
        bool years;
        TLines lines;
        std::array<bool, 2> partnership;   // lines 1 and 2 filled
    };
    const Case cases[] = {
        {"defaults", [](TGraphicOptionValues &) {}, false,
         {u"oo 21.5.1838"_s, u"o|o  3.9.1852"_s, u"Johann"_s, u"Müller"_s, u"* 3.4.1809 † Mai 1871"_s, u"St.Gallen"_s,
          u"Nr. 3243"_s},
         {true, true}},
        {"names on one line, years",
         [](TGraphicOptionValues &v) { v.graph.EineZeile = true; v.graph.Ehepartner = false; }, true,
         {u"Johann Müller"_s, u"* 1809 † 1871"_s, u"St.Gallen"_s, u"Nr. 3243"_s}, {false, false}},
        {"surname first on one line",
         [](TGraphicOptionValues &v) {
             v.graph.EineZeile = true;
             v.graph.ZuerstVorname = false;
             v.graph.Ehepartner = false;
             v.numbering = false;
         },
         false, {u"Müller Johann"_s, u"* 3.4.1809 † Mai 1871"_s, u"St.Gallen"_s}, {false, false}},
        {"surname only, dates on two lines",
         [](TGraphicOptionValues &v) {
             v.graph.Vorname = false;
             v.graph.geburtTodEineZeile = false;
             v.graph.Heirat = false;
         },
         false, {u"o|o  3.9.1852"_s, u"Müller"_s, u"* 3.4.1809"_s, u"† Mai 1871"_s, u"St.Gallen"_s, u"Nr. 3243"_s},
         {false, true}},
        {"death only, citizenship and occupation",
         [](TGraphicOptionValues &v) {
             v.graph.Geburt = false;
             v.graph.Ort = false;
             v.graph.Buergerort = true;
             v.graph.Beruf = true;
             v.graph.Ehepartner = false;
         },
         false, {u"Johann"_s, u"Müller"_s, u"† Mai 1871"_s, u"von Wil"_s, u"Maurermeister"_s, u"Nr. 3243"_s},
         {false, false}},
        {"nothing but the first name",
         [](TGraphicOptionValues &v) {
             TGraphOptions &o = v.graph;
             o.Nachname = o.Geburt = o.Tod = o.Ort = o.Ehepartner = false;
             v.numbering = false;
         },
         false, {u"Johann"_s}, {false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGraphicOptionValues v;
        c.set(v);
        // With the years flag the dates shrink to years, as "* 1809 † 1871".
        const std::array<QString, 10> lines = previewLines(v, symbols, c.years);
        EXPECT_EQ(shown(lines), c.lines);
        EXPECT_EQ(!lines[0].isEmpty(), c.partnership[0]);
        EXPECT_EQ(!lines[1].isEmpty(), c.partnership[1]);
    }
}

TEST(GraphicOptions, RulesBetweenTheControls)
{
    struct KindCase { int kind; bool checked; bool enabled; };
    // Kind 0 has the partner box checked and enabled, kind 1 unchecked and disabled, and kind 2
    // checked but disabled.
    for (const KindCase &c : {KindCase{0, true, true}, KindCase{1, false, false}, KindCase{2, true, false}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(partnerStateFor(c.kind).checked, c.checked);
        EXPECT_EQ(partnerStateFor(c.kind).enabled, c.enabled);
    }
    // Copy marks are off only for kind 0.
    EXPECT_FALSE(copyMarksEnabled(0));
    EXPECT_TRUE(copyMarksEnabled(1));
    EXPECT_TRUE(copyMarksEnabled(2));

    TGraphicOptionValues v;
    // The two "always" flags exclude each other: setting one clears the other. Clearing KarteiNr
    // leaves both off.
    setAlwaysKarteiNr(v, true);
    setAlwaysId(v, true);
    EXPECT_TRUE(v.alwaysId);
    EXPECT_FALSE(v.alwaysKarteiNr);
    setAlwaysKarteiNr(v, true);
    EXPECT_FALSE(v.alwaysId);
    setAlwaysKarteiNr(v, false);
    EXPECT_FALSE(v.alwaysId || v.alwaysKarteiNr);

    v.maleColor = 0x123456;
    // The male colour is copied to the female and unknown colours.
    applyOneColor(v);
    EXPECT_EQ(v.femaleColor, 0x123456);
    EXPECT_EQ(v.unknownColor, 0x123456);
}
