// kinlore-cli export-gedcom: writes a database as a GEDCOM file.
#include "cli/CliSupport.h"
#include "search/PersonSelection.h"
#include "shell/Configuration.h"
#include "gedcom/GedCharset.h"
#include "gedcom/GedExporter.h"
#include "store/AhnenDB.h"
#include "base/JobRunner.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

// Handles the export-gedcom command: parses the character set, the user-tag handling and
// --selected, then runs the exporter as a job and reports its messages and counts.
int exportGedcomCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args, {u"--charset"_s, u"--user-tags"_s},
                                       {u"--selected"_s});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 2)
        return usageError(u"export-gedcom erwartet eine Konfigurationsdatei und eine GEDCOM-Datei."_s);

    TGedExportOptions options;
    // The character set is compared in upper case and defaults to ANSI; "utf-8", "UTF8" and
    // similar spellings all select UTF-8.
    const QString charset = parsed->values.value(u"--charset"_s, u"ANSI"_s).toUpper();
    if (charset == QLatin1String("ANSI"))
        options.charset = TGedCharset::Ansi;
    else if (charset == QLatin1String("ANSEL"))
        options.charset = TGedCharset::Ansel;
    else if (charset == QLatin1String("UTF-8") || charset == QLatin1String("UTF8"))
        options.charset = TGedCharset::Utf8;
    else
        return usageError(u"--charset erwartet ANSI, ANSEL oder UTF-8."_s);
    // --user-tags is compared case-sensitively and defaults to "fields".
    const QString userTags = parsed->values.value(u"--user-tags"_s, u"fields"_s);
    if (userTags == QLatin1String("fields"))
        options.userTagsAsFields = true;
    else if (userTags == QLatin1String("comment"))
        options.userTagsAsFields = false;
    else
        return usageError(u"--user-tags erwartet fields oder comment."_s);
    options.selectedOnly = parsed->flags.contains(u"--selected"_s);

    TCliUserInterface ui;
    TCliDatabase database(parsed->positional[0]);
    if (!database.ok())
        return exitFailure;
    // The selection stored with the database ("selpers.lst").
    if (options.selectedOnly)
        loadPersonSelection(TheConfiguration->databaseDirectory());
    // The timer starts before the job, so the reported time covers the whole export.
    QElapsedTimer timer;
    timer.start();
    TGedExportSummary summary;
    QStringList messages;
    // If run throws, the exporter's messages are copied before rethrowing, so they are still
    // printed afterwards. A cancelled export makes the job report false.
    const TJobResult result = jobRunner().run(u"GEDCOM-Datei Export"_s, [&] {
        TGedExporter exporter(parsed->positional[1], *TheDatabase, &PersonSelection());
        exporter.options = options;
        try {
            summary = exporter.run();
        } catch (...) {
            messages = exporter.messages();
            throw;
        }
        messages = exporter.messages();
        return !summary.cancelled;
    });
    // Messages are printed before any result check, so they appear on failure too.
    for (const QString &line : messages)
        out() << line << '\n';
    if (!result) {
        out().flush();
        return exitFailure;   // the reason is already on stderr
    }
    // The summary says nothing was written, although the run was not cancelled.
    if (!summary.written && !summary.cancelled) {
        // The last message says why (a full disk, a directory without
        // write access); the old file is unchanged.
        out().flush();
        return failure(messages.value(messages.size() - 1));
    }
    out() << u"Personen: %1, Ehen: %2, Elternpaare: %3, Meldungen: %4, Zeit: %5 ms"_s
                 .arg(summary.persons)
                 .arg(summary.families)
                 .arg(summary.pairFamilies)
                 .arg(summary.messages)
                 .arg(timer.elapsed())
          << '\n';
    out().flush();
    // A cancelled export still prints its counts but ends with exitFailure.
    return summary.written ? exitOk : exitFailure;
}
