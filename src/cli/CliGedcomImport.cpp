// kinlore-cli import-gedcom: reads a GEDCOM file into a database.
#include "cli/CliSupport.h"
#include "gedcom/AhnenImportTarget.h"
#include "gedcom/GedCharset.h"
#include "gedcom/GedImporter.h"
#include "store/AhnenDB.h"
#include "store/engine/EngineError.h"

int importGedcomCommand(const QStringList &args)
{
    const auto parsed = parseArguments(
        args, {QStringLiteral("--user-tags"), QStringLiteral("--charset")},
        {QStringLiteral("--no-refn"), QStringLiteral("--prefixed-notes"), QStringLiteral("--no-nationality")});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 2)
        return usageError(QStringLiteral("import-gedcom erwartet eine Konfigurationsdatei und eine GEDCOM-Datei."));

    TGedImportOptions options;
    options.askForTagTitles = false;
    const QString userTags = parsed->values.value(QStringLiteral("--user-tags"), QStringLiteral("fields"));
    if (userTags == QLatin1String("fields"))
        options.userTags = TGedUserTags::Fields;
    else if (userTags == QLatin1String("comment"))
        options.userTags = TGedUserTags::Comment;
    else if (userTags == QLatin1String("ignore"))
        options.userTags = TGedUserTags::Ignore;
    else
        return usageError(QStringLiteral("--user-tags erwartet fields, comment oder ignore."));
    const QString charset = parsed->values.value(QStringLiteral("--charset"), QStringLiteral("auto"));
    if (charset.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
        const std::optional<TGedCharset> chosen = gedCharsetFromName(charset);
        if (!chosen)
            return usageError(QStringLiteral("Unbekannter Zeichensatz \"%1\".").arg(charset));
        options.charset = *chosen;
    }
    options.readRefn = !parsed->flags.contains(QStringLiteral("--no-refn"));
    options.ahnenWinNotes = parsed->flags.contains(QStringLiteral("--prefixed-notes"));
    options.nationalityToBuergerort = !parsed->flags.contains(QStringLiteral("--no-nationality"));

    TCliUserInterface ui;
    TCliDatabase database(parsed->positional[0]);
    if (!database.ok())
        return exitFailure;
    TAhnenImportTarget target(*TheDatabase);
    TGedImporter importer(parsed->positional[1], target);
    importer.options = options;
    TGedImportSummary summary;
    try {
        summary = importer.run();
    } catch (const EDBEngineError &e) {
        for (const QString &line : importer.messages())
            out() << line << '\n';
        out().flush();
        return failure(e.fullText());
    }
    for (const QString &line : importer.messages())
        out() << line << '\n';
    out() << QStringLiteral("Personen: %1, Ehen: %2, Meldungen: %3").arg(summary.persons).arg(summary.marriages).arg(summary.messages)
          << '\n';
    out().flush();
    return summary.started ? exitOk : exitFailure;
}
