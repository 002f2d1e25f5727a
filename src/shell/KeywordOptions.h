#pragma once
#include <QString>

#include <array>

class TAhnenDB;
class TConfiguration;

// The eight switches of the keyword index (options 52 to 59) as the keyword
// dialog shows and stores them.
using TKeywordSwitches = std::array<bool, 8>;

// The check-box captions, in option order.
const std::array<QString, 8> &keywordGroupCaptions();

// What the dialog shows on opening: the first three groups on, the life
// dates on when the person table has fewer than 50000 rows, the rest off;
// then every stored option wins over that.
TKeywordSwitches keywordDialogSwitches(const TConfiguration &config, int personCount);

// Stores the switches in the option list and writes it to the configuration
// file. False when the file could not be written (an error box was shown).
bool storeKeywordSwitches(TConfiguration &config, const TKeywordSwitches &switches);

// Empties the keyword table and writes the keywords of every person anew,
// with progress. False when the user cancelled; the index then holds the
// persons done so far.
bool rebuildAllKeywords(TAhnenDB &database);
