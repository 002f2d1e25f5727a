// kinlore-cli duplicates: the duplicate search with the settings of the
// ".kl", changed by options, and its findings as the text file has them.
#include "cli/CliSupport.h"
#include "search/DuplicateSearch.h"
#include "search/PersonSelection.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The option of each criterion, in TDupCriterion order.
const char16_t *const kCriterionOptions[kDupCriterionCount] = {
    u"--nachname",   u"--nachnamenteil",  u"--vorname",      u"--vornamenteil", u"--lebensort",
    u"--lebensortteil", u"--buergerort",  u"--buergerortteil", u"--geburt",     u"--tod",
    u"--zahl-geburt", u"--zahl-tod",      u"--geburt-bereich", u"--tod-bereich",
};

// A whole number first..last, or nullopt.
std::optional<int> boundedNumber(const QString &text, int first, int last)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < first || value > last)
        return std::nullopt;
    return value;
}

} // namespace

// Handles the duplicates command. Every option value is checked before the database opens. The
// stored settings are then read and changed in this order: --standard, then --leeren, then each
// criterion and range that was given, then the point flags. Findings go to the --out file or to
// stdout, and the closing text goes to stderr.
int duplicatesCommand(const QStringList &args)
{
    // The fourteen criterion options and --out, --geburt-zeit and --tod-zeit take a value; the
    // five names in the second list are plain flags.
    QStringList valueOptions = {u"--out"_s, u"--geburt-zeit"_s, u"--tod-zeit"_s};
    for (const char16_t *option : kCriterionOptions)
        valueOptions << QString::fromUtf16(option);
    const auto parsed = parseArguments(args, valueOptions,
                                       {u"--selected"_s, u"--standard"_s, u"--leeren"_s, u"--ohne-punkte"_s,
                                        u"--nur-punkte"_s});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 1)
        return usageError(u"duplicates erwartet eine Konfigurationsdatei."_s);
    const auto &v = parsed->values;
    const auto &flags = parsed->flags;
    // Both point flags set onlyWithPoints, so only one of them may be given.
    if (flags.contains(u"--ohne-punkte"_s) && flags.contains(u"--nur-punkte"_s))
        return usageError(u"--ohne-punkte und --nur-punkte schliessen einander aus."_s);

    // Checked before the database opens, so wrong usage changes nothing.
    std::array<std::optional<int>, kDupCriterionCount> criteria;
    // A criterion left out stays nullopt, and its value from the configuration is kept; any given
    // value outside 0..kMustBeIdentical stops the command at once.
    for (int c = 0; c < kDupCriterionCount; ++c) {
        const QString option = QString::fromUtf16(kCriterionOptions[c]);
        if (!v.contains(option))
            continue;
        criteria[c] = boundedNumber(v.value(option), 0, kMustBeIdentical);
        if (!criteria[c])
            return usageError(option + u" erwartet 0 bis 4."_s);
    }
    // Index 0 belongs to --geburt-zeit and index 1 to --tod-zeit; the accepted values run from 0
    // to kDupRangeEntryCount - 1.
    std::optional<int> ranges[2];
    const QString rangeOptions[2] = {u"--geburt-zeit"_s, u"--tod-zeit"_s};
    for (int i = 0; i < 2; ++i) {
        if (!v.contains(rangeOptions[i]))
            continue;
        ranges[i] = boundedNumber(v.value(rangeOptions[i]), 0, kDupRangeEntryCount - 1);
        if (!ranges[i])
            return usageError(rangeOptions[i] + u" erwartet 0 bis 7."_s);
    }

    TCliUserInterface ui;
    TCliDatabase database(parsed->positional.first());
    if (!database.ok())
        return exitFailure;
    TDuplicateSettings s;
    s.read(*TheConfiguration);
    // When --standard and --leeren are both given, clearing runs after the defaults, and the
    // explicit options below are applied on top of either.
    if (flags.contains(u"--standard"_s))
        s.setDefaults();
    if (flags.contains(u"--leeren"_s))
        s.clear();
    for (int c = 0; c < kDupCriterionCount; ++c) {
        if (criteria[c])
            s.criteria[c] = *criteria[c];
    }
    if (ranges[0])
        s.geburtRange = *ranges[0];
    if (ranges[1])
        s.todRange = *ranges[1];
    if (flags.contains(u"--ohne-punkte"_s))
        s.onlyWithPoints = false;
    if (flags.contains(u"--nur-punkte"_s))
        s.onlyWithPoints = true;

    // With --selected the stored selection of the database is loaded and handed to the search;
    // otherwise nullptr is passed.
    const bool selected = flags.contains(u"--selected"_s);
    if (selected)
        loadPersonSelection(TheConfiguration->databaseDirectory());
    TDuplicateSearch search;
    // The lambda lets the search fetch the text of a person by number from the open database.
    const TDuplicateResult result = search.run(TheDatabase->directory(), s, selected ? &PersonSelection() : nullptr,
                                               [](int id) { return TheDatabase->getPersonText(id); });
    // With --out, what writeDuplicateFile returns on success is printed on one line; without it,
    // the whole findings text goes to stdout.
    if (v.contains(u"--out"_s)) {
        const auto written = writeDuplicateFile(v.value(u"--out"_s), result.findings);
        if (!written)
            return failure(written.error());
        out() << *written << '\n';
    } else {
        out() << duplicateFileText(result.findings);
    }
    out().flush();
    // The closing text goes to stderr, so stdout holds only the findings or the result of the
    // write.
    err() << TDuplicateSearch::doneText(result) << '\n';
    err().flush();
    return exitOk;
}
