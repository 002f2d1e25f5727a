#include "shell/KeywordOptions.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"

namespace {
constexpr int kFirstOption = 52;
constexpr int kLargeDatabase = 50000;
} // namespace

const std::array<QString, 8> &keywordGroupCaptions()
{
    static const std::array<QString, 8> captions = {
        QStringLiteral("Basisdaten (DB-Id, Kartei-Nr, Namen)"),
        QStringLiteral("Zusatzdaten (Beruf, Ausbildung, Todesursache)"),
        QStringLiteral("Basisorts- und Quelldaten (Ort, Bürgerort, Land, Quelle)"),
        QStringLiteral("Lebensdaten (Geburtsdatum, Todesdatum, Taufdatum, ...)"),
        QStringLiteral("Benutzerdefinierte Felder"),
        QStringLiteral("Orte zu Lebensdaten (Geburtsort, Todesort, Taufort, ...)"),
        QStringLiteral("Quellen zu Lebensdaten (Quelle Geburt, Quelle Tod,  ...)"),
        QStringLiteral("Daten zur Ehe, Partnerschaft"),
    };
    return captions;
}

TKeywordSwitches keywordDialogSwitches(const TConfiguration &config, int personCount)
{
    TKeywordSwitches on = {true, true, true, personCount < kLargeDatabase, false, false, false, false};
    for (int i = 0; i < 8; ++i)
        on[i] = config.optionBool(kFirstOption + i, on[i]);
    return on;
}

bool storeKeywordSwitches(TConfiguration &config, const TKeywordSwitches &switches)
{
    for (int i = 0; i < 8; ++i)
        config.setOptionBool(kFirstOption + i, switches[i]);
    return config.saveOptions();
}

bool rebuildAllKeywords(TAhnenDB &database)
{
    database.clearKeywordTable();
    return database.rebuildKeywordIndex(true);
}
