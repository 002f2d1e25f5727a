/*
 * Builds the graphic settings from the configuration. It reads the graph options record, the
 * numbered document options 0 to 6 and 10 to 13 (with the same defaults as the struct), the title
 * font, the symbols and the media directory. clamp then pulls each number into the range the
 * layout accepts.
 */
#include "graphic/GraphicSettings.h"
#include "shell/Configuration.h"

#include <algorithm>

// Out-of-range values go to the nearest bound: MaxGenerationen 80 becomes 50 and MinGenerationen 5
// becomes 0. orientation, BaumArt, Schwund and LineAussehen become valid indexes. BaumArt 0 leaves
// Ehepartner as configured.
void TGraphicSettings::clamp()
{
    options.MinGenerationen = std::clamp(options.MinGenerationen, -50, 0);
    options.MaxGenerationen = std::clamp(options.MaxGenerationen, 0, 50);
    options.MaxPersonen = std::max(options.MaxPersonen, 0);
    options.FotoHoehe = std::clamp(options.FotoHoehe, 0, 10000);
    generationSpacing = std::clamp(generationSpacing, 0, 10000);
    orientation = std::clamp(orientation, 0, 3);
    options.BaumArt = std::clamp(options.BaumArt, 0, 2);
    options.Schwund = std::clamp(options.Schwund, 0, 2);
    options.LineAussehen = std::clamp(options.LineAussehen, 0, 6);
    // The settings dialog's tree-kind rule: partners are offered only in a
    // descendants graphic. In an ancestor graphic a partner box would stand
    // for the mother, whose own box would then be a copy without ancestors.
    if (options.BaumArt == 1)
        options.Ehepartner = false;
    else if (options.BaumArt == 2)
        options.Ehepartner = true;
}

TGraphicSettings graphicSettings(const TConfiguration &c)
{
    TGraphicSettings s;
    s.options = c.graphOptions();
    s.orientation = c.optionInt(0, 0);
    s.numbering = c.optionBool(1, true);
    s.maleColor = c.optionInt(2, 16764315);
    s.femaleColor = c.optionInt(3, 10461183);
    s.unknownColor = c.optionInt(4, 12188669);
    s.borderStyle = c.optionInt(5, 2);
    s.generationSpacing = c.optionInt(6, 100);
    s.startNumber = c.option(10);
    s.alwaysKarteiNr = c.optionBool(11, false);
    s.personFilter = c.optionInt(12, 0);
    s.alwaysId = c.optionBool(13, false);
    s.titleFont = c.druckAllgemeinOptions().kopfzeileFont;
    s.mediaDirectory = c.mediaDirectory();
    s.symbolFont = c.darstellung().SpecialFont;
    s.birthSymbol = c.geburtSymbol();
    s.deathSymbol = c.todSymbol();
    s.marriageSymbol = c.eheSymbol();
    s.partnershipSymbol = c.partnerschaftSymbol();
    s.divorceSymbol = c.scheidungSymbol();
    // Clamping last also covers values copied straight from the configuration, such as the
    // generation limits inside options.
    s.clamp();
    return s;
}
