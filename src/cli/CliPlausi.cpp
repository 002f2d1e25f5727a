// kinlore-cli plausi: the plausibility check of the whole database, its
// message lines as the window lists them and the count line.
#include "cli/CliSupport.h"
#include "search/Plausibility.h"
#include "store/AhnenDB.h"

using namespace Qt::StringLiterals;

int plausiCommand(const QStringList &args)
{
    // Only --out takes a value, while --ohne-daten and --ohne-zirkulaer are bare flags; when
    // parsing fails, the command returns the usage exit code without a message of its own.
    const auto parsed = parseArguments(args, {u"--out"_s}, {u"--ohne-daten"_s, u"--ohne-zirkulaer"_s});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 1)
        return usageError(u"plausi erwartet eine Konfigurationsdatei."_s);
    // Each check stays on unless its --ohne flag is given, so giving both flags leaves nothing to
    // run and is refused.
    TPlausiOptions options;
    options.dates = !parsed->flags.contains(u"--ohne-daten"_s);
    options.loops = !parsed->flags.contains(u"--ohne-zirkulaer"_s);
    if (!options.dates && !options.loops)
        return usageError(u"--ohne-daten und --ohne-zirkulaer lassen nichts zu prüfen."_s);

    TCliUserInterface ui;
    TCliDatabase database(parsed->positional.first());
    if (!database.ok())
        return exitFailure;
    QStringList lines;
    // The check reads the database directory and fetches a person's text by id through
    // TheDatabase. The second lambda ignores the id and keeps each message line in the order it is
    // reported.
    const TPlausiResult result = TPlausibilityCheck().run(
        TheDatabase->directory(), options, [](int id) { return TheDatabase->getPersonText(id); },
        [&lines](int, const QString &line) { lines << line; });
    // Bad year ids go to stderr apart from the message lines, and stderr is flushed before
    // anything goes to stdout.
    for (int id : result.badYearIds)
        err() << TPlausibilityCheck::badYearText(id) << '\n';
    err().flush();
    // With --out the lines go only to the file; a write error returns before the count, and
    // otherwise the count line is printed on stdout either way.
    if (parsed->values.contains(u"--out"_s)) {
        const TResult<void> written = writePlausiFile(parsed->values.value(u"--out"_s), lines);
        if (!written)
            return failure(written.error());
    } else {
        for (const QString &line : lines)
            out() << line << '\n';
    }
    out() << plausiCountText(lines.size()) << '\n';
    out().flush();
    return exitOk;
}
