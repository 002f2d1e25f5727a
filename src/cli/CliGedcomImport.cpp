// kinlore-cli import-gedcom: reads a GEDCOM file into a database.
#include "cli/CliSupport.h"
#include "gedcom/AhnenImportTarget.h"
#include "gedcom/GedCharset.h"
#include "gedcom/GedImporter.h"
#include "store/AhnenDB.h"
#include "base/JobRunner.h"

using namespace Qt::StringLiterals;

// Handles the import-gedcom command: parses the options, refuses a read-only database, runs
// importGedcomInto as a job and prints its messages and counts.
int importGedcomCommand(const QStringList &args)
{
    const auto parsed = parseArguments(
        args, {u"--user-tags"_s, u"--charset"_s},
        {u"--no-refn"_s, u"--prefixed-notes"_s, u"--no-nationality"_s});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 2)
        return usageError(u"import-gedcom erwartet eine Konfigurationsdatei und eine GEDCOM-Datei."_s);

    TGedImportOptions options;
    // The import must not ask for tag titles, since the command line has nobody to answer.
    options.askForTagTitles = false;
    const QString userTags = parsed->values.value(u"--user-tags"_s, u"fields"_s);
    if (userTags == QLatin1String("fields"))
        options.userTags = TGedUserTags::Fields;
    else if (userTags == QLatin1String("comment"))
        options.userTags = TGedUserTags::Comment;
    else if (userTags == QLatin1String("ignore"))
        options.userTags = TGedUserTags::Ignore;
    else
        return usageError(u"--user-tags erwartet fields, comment oder ignore."_s);
    // "auto", in any case, leaves options.charset at its default. Any other name must be known to
    // gedCharsetFromName, or the command stops with a usage error.
    const QString charset = parsed->values.value(u"--charset"_s, u"auto"_s);
    if (charset.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
        const std::optional<TGedCharset> chosen = gedCharsetFromName(charset);
        if (!chosen)
            return usageError(u"Unbekannter Zeichensatz \"%1\"."_s.arg(charset));
        options.charset = *chosen;
    }
    // --no-refn and --no-nationality switch off behaviour that is on by default; --prefixed-notes
    // switches one on.
    options.readRefn = !parsed->flags.contains(u"--no-refn"_s);
    options.ahnenWinNotes = parsed->flags.contains(u"--prefixed-notes"_s);
    options.nationalityToBuergerort = !parsed->flags.contains(u"--no-nationality"_s);

    TCliUserInterface ui;
    TCliDatabase database(parsed->positional[0]);
    if (!database.ok())
        return exitFailure;
    // The read-only test runs before the job, so a read-only database is refused before any import
    // starts.
    if (TheDatabase->readOnly())
        return failure(u"Die GEDCOM-Datei wird nicht eingelesen: die Datenbank ist schreibgeschützt."_s);
    TGedImportRun run;
    // importGedcomInto fills run with the summary and the messages, which are printed below
    // whether or not the job succeeded.
    const TJobResult result = jobRunner().run(u"GEDCOM-Datei Import"_s, [&] {
        return importGedcomInto(*TheDatabase, parsed->positional[1], options, run);
    });
    const TGedImportSummary &summary = run.summary;
    for (const QString &line : run.messages)
        out() << line << '\n';
    if (!result) {
        // The reason is already on stderr.
        out() << u"Der Import ist fehlgeschlagen. Die Datenbank ist unverändert."_s << '\n';
        out().flush();
        return exitFailure;
    }
    out() << u"Personen: %1, Ehen: %2, Meldungen: %3"_s.arg(summary.persons).arg(summary.marriages).arg(summary.messages)
          << '\n';
    out().flush();
    // The command succeeds only when the import started and was not cancelled.
    return summary.started && !summary.cancelled ? exitOk : exitFailure;
}
