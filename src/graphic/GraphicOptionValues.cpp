/*
 * Moves the values of the graphic-options dialog between a TConfiguration and a
 * TGraphicOptionValues, and holds the rules between its controls and the sample-box preview.
 * readGraphicOptionValues copies the graph record and the numbered options, bringing each into its
 * field's range. storeGraphicOptionValues changes only the configuration in memory, so
 * saveGraphicOptionValues must follow for anything to reach the file. previewLines fills a fixed
 * ten-line array in the same layout a box uses: partnership first, then the person.
 */
#include "graphic/GraphicOptionValues.h"
#include "graphic/GraphicSettings.h"
#include "shell/Configuration.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TGraphicOptionValues readGraphicOptionValues(const TConfiguration &c)
{
    TGraphicOptionValues v;
    v.graph = c.graphOptions();
    TGraphOptions &o = v.graph;
    // The minimum generation runs from -50 to 0 and the maximum from 0 to 50, so a stored 80
    // becomes 50.
    o.MinGenerationen = std::clamp(o.MinGenerationen, -kMaxGraphicGenerations, 0);
    o.MaxGenerationen = std::clamp(o.MaxGenerationen, 0, kMaxGraphicGenerations);
    o.MaxPersonen = std::max(o.MaxPersonen, 1);
    o.FotoHoehe = std::max(o.FotoHoehe, 0);
    // Tree kind, collapse mode and line style are held to the indices the dialog offers. When
    // painting, line style 6 means no parent-child lines.
    o.BaumArt = std::clamp(o.BaumArt, 0, 2);
    o.Schwund = std::clamp(o.Schwund, 0, 2);
    o.LineAussehen = std::clamp(o.LineAussehen, 0, 6);
    // The first argument is the option number and the second is the default used when the option
    // is missing.
    v.orientation = std::clamp(c.optionInt(0, 0), 0, 3);
    v.numbering = c.optionBool(1, true);
    // Colours are taken as stored, without any range check.
    v.maleColor = c.optionInt(2, 16764315);
    v.femaleColor = c.optionInt(3, 10461183);
    v.unknownColor = c.optionInt(4, 12188669);
    v.borderStyle = std::clamp(c.optionInt(5, 2), 0, 3);
    // A stored 0 or a negative spacing becomes 1.
    v.generationSpacing = std::clamp(c.optionInt(6, 100), 1, kMaxGenerationSpacing);
    v.startNumber = c.option(10);
    v.alwaysKarteiNr = c.optionBool(11, false);
    v.personFilter = c.optionInt(12, 0);
    // Any other filter value, negatives included, falls back to 0.
    if (v.personFilter != 1 && v.personFilter != 2)
        v.personFilter = 0;
    v.alwaysId = c.optionBool(13, false);
    return v;
}

void storeGraphicOptionValues(const TGraphicOptionValues &v, TConfiguration &c)
{
    c.graphOptions() = v.graph;
    c.setOptionInt(0, v.orientation);
    c.setOptionBool(1, v.numbering);
    c.setOptionInt(2, v.maleColor);
    c.setOptionInt(3, v.femaleColor);
    c.setOptionInt(4, v.unknownColor);
    c.setOptionInt(5, v.borderStyle);
    c.setOptionInt(6, v.generationSpacing);
    c.setOption(10, v.startNumber);
    c.setOptionBool(11, v.alwaysKarteiNr);
    // The filter is normalised again here, so only 0, 1 or 2 is written, even if the struct was
    // changed after reading.
    c.setOptionInt(12, v.personFilter == 1 || v.personFilter == 2 ? v.personFilter : 0);
    c.setOptionBool(13, v.alwaysId);
}

bool saveGraphicOptionValues(TConfiguration &c)
{
    // && short-circuits: when the graph settings fail to save, the numbered options are not
    // written at all.
    return c.saveGraphSettings() && c.saveOptions();
}

TCheckState partnerStateFor(int treeKind)
{
    // Tree kind 1 gives unchecked and disabled, 2 gives checked and disabled, and any other value,
    // 0 included, gives checked and enabled.
    switch (treeKind) {
    case 1: return {false, false};
    case 2: return {true, false};
    default: return {true, true};
    }
}

void setAlwaysKarteiNr(TGraphicOptionValues &v, bool on)
{
    v.alwaysKarteiNr = on;
    if (on)
        v.alwaysId = false;
}

void setAlwaysId(TGraphicOptionValues &v, bool on)
{
    v.alwaysId = on;
    if (on)
        v.alwaysKarteiNr = false;
}

void applyOneColor(TGraphicOptionValues &v)
{
    v.femaleColor = v.maleColor;
    v.unknownColor = v.maleColor;
}

std::array<QString, 10> previewLines(const TGraphicOptionValues &v, const TGraphicSettings &symbols, bool yearsOnly)
{
    const TGraphOptions &o = v.graph;
    std::array<QString, 10> lines;
    // The partnership lines are filled only when partners are shown, and marriage and divorce each
    // need their own option; otherwise entries 0 and 1 stay empty.
    if (o.Ehepartner) {
        if (o.Heirat)
            lines[0] = symbols.marriageSymbol + (yearsOnly ? u" 1838"_s : u" 21.5.1838"_s);
        if (o.Scheidung)
            lines[1] = symbols.divorceSymbol + (yearsOnly ? u" 1852"_s : u"  3.9.1852"_s);
    }
    size_t next = 2;
    // add fills from index 2 onwards. At most eight person items exist, so with every option on
    // and each item on its own line, exactly entries 2 to 9 are used.
    auto add = [&lines, &next](const QString &text) {
        if (next < lines.size())
            lines[next++] = text;
    };
    const QString first = u"Johann"_s, last = u"Müller"_s;
    // With both names, ZuerstVorname decides the order and EineZeile joins the two with a space.
    if (o.Vorname && o.Nachname) {
        const QString a = o.ZuerstVorname ? first : last;
        const QString b = o.ZuerstVorname ? last : first;
        if (o.EineZeile) {
            add(a + u' ' + b);
        } else {
            add(a);
            add(b);
        }
    } else if (o.Vorname) {
        add(first);
    } else if (o.Nachname) {
        add(last);
    }
    const QString birth = yearsOnly ? u" 1809"_s : u" 3.4.1809"_s;
    const QString death = yearsOnly ? u" 1871"_s : u" Mai 1871"_s;
    // Birth and death share one line only when both are shown and geburtTodEineZeile is set.
    if (o.Geburt && o.Tod && o.geburtTodEineZeile) {
        add(symbols.birthSymbol + birth + u' ' + symbols.deathSymbol + death);
    } else {
        if (o.Geburt)
            add(symbols.birthSymbol + birth);
        if (o.Tod)
            add(symbols.deathSymbol + death);
    }
    if (o.Ort)
        add(u"St.Gallen"_s);
    if (o.Buergerort)
        add(u"von Wil"_s);
    if (o.Beruf)
        add(u"Maurermeister"_s);
    if (v.numbering)
        add(u"Nr. 3243"_s);
    return lines;
}
