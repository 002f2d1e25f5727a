/*
 * Maps the eight keyword groups onto configuration options 52 to 59: reads them with
 * size-dependent defaults for the keyword dialog, writes them back, and rebuilds the keyword table
 * inside one engine batch.
 */
#include "shell/KeywordOptions.h"
#include "store/engine/Table.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int kFirstOption = 52;
constexpr int kLargeDatabase = 50000;
} // namespace

const std::array<QString, 8> &keywordGroupCaptions()
{
    // Built once on first call; the order must match the options, caption i belongs to option 52 +
    // i.
    static const std::array<QString, 8> captions = {
        u"Basisdaten (DB-Id, Kartei-Nr, Namen)"_s,
        u"Zusatzdaten (Beruf, Ausbildung, Todesursache)"_s,
        u"Basisorts- und Quelldaten (Ort, Bürgerort, Land, Quelle)"_s,
        u"Lebensdaten (Geburtsdatum, Todesdatum, Taufdatum, ...)"_s,
        u"Benutzerdefinierte Felder"_s,
        u"Orte zu Lebensdaten (Geburtsort, Todesort, Taufort, ...)"_s,
        u"Quellen zu Lebensdaten (Quelle Geburt, Quelle Tod,  ...)"_s,
        u"Daten zur Ehe, Partnerschaft"_s,
    };
    return captions;
}

TKeywordSwitches keywordDialogSwitches(const TConfiguration &config, int personCount)
{
    // These defaults are only the fallback for an option that is not stored: with 60000 persons
    // the life-dates group defaults to off, with 49999 to on.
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
    // One batch: a cancelled or failed rebuild leaves the old keywords.
    TEngineBatch batch;
    database.clearKeywordTable();
    if (!database.rebuildKeywordIndex(true))
        return false;
    // Reached only when the rebuild returned true; the early return leaves the batch uncommitted.
    batch.commit();
    return true;
}
