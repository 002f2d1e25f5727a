// kinlore-cli html: the web site of "Karteiblätter/Listen...", the ancestor
// lists and the local family book.
#include "cli/CliSupport.h"
#include "html/HtmlAncestorList.h"
#include "html/HtmlFamilyBook.h"
#include "html/HtmlGenerator.h"
#include "search/PersonSelection.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

// Handles the html command: validates the kind and its options, checks the person numbers against
// the database, runs the generator for the chosen kind as a job and prints its counts.
int htmlCommand(const QStringList &args)
{
    const auto parsed = parseArguments(
        args, {u"--kind"_s, u"--ext"_s, u"--start"_s, u"--person"_s, u"--generations"_s, u"--ort"_s}, {u"--selected"_s});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 2)
        return usageError(u"html erwartet eine Konfigurationsdatei und ein Zielverzeichnis."_s);
    // Without --kind the index-card site ("blatt") is made.
    const QString kind = parsed->values.value(u"--kind"_s, u"blatt"_s);
    if (kind != u"blatt" && kind != u"vorfahren" && kind != u"ofb")
        return usageError(u"Unbekannte Art \"%1\": möglich sind blatt, vorfahren und ofb."_s.arg(kind));
    std::vector<int> probands;
    // The ordered list holds every --person in the order given, so repeating the option adds
    // several probands.
    for (const auto &[name, value] : parsed->ordered) {
        if (name != u"--person")
            continue;
        bool ok = false;
        const int id = value.toInt(&ok);
        if (!ok || id <= 0)
            return usageError(u"--person erwartet eine Personennummer."_s);
        probands.push_back(id);
    }
    if (!probands.empty() && kind != u"vorfahren")
        return usageError(u"--person gilt nur für --kind vorfahren."_s);
    // -1 keeps the generations from the configuration. The kind is checked before the number, so a
    // wrong kind is reported first.
    int generations = -1;
    if (parsed->values.contains(u"--generations"_s)) {
        bool ok = false;
        generations = parsed->values.value(u"--generations"_s).toInt(&ok);
        if (kind != u"vorfahren")
            return usageError(u"--generations gilt nur für --kind vorfahren."_s);
        if (!ok || generations < 0 || generations > TAncestorListOptions::kMaxGenerations)
            return usageError(u"--generations erwartet eine Zahl von 0 bis %1."_s.arg(TAncestorListOptions::kMaxGenerations));
    }
    if (parsed->values.contains(u"--ort"_s) && kind != u"ofb")
        return usageError(u"--ort gilt nur für --kind ofb."_s);
    const QString extension = parsed->values.value(u"--ext"_s, u"html"_s);
    if (extension != u"html" && extension != u"htm")
        return usageError(u"--ext erwartet htm oder html."_s);
    // 0 means no --start was given, so the configured start person stays.
    int start = 0;
    if (parsed->values.contains(u"--start"_s)) {
        bool ok = false;
        start = parsed->values.value(u"--start"_s).toInt(&ok);
        if (!ok || start <= 0)
            return usageError(u"--start erwartet eine Personennummer."_s);
    }

    TCliUserInterface ui;
    TCliDatabase database(parsed->positional[0]);
    if (!database.ok())
        return exitFailure;
    // Person numbers can be checked only after the database is open.
    for (const int id : probands) {
        if (!TheDatabase->existsPerson(id))
            return failure(u"Eine Person mit der Nummer %1 gibt es nicht."_s.arg(id));
    }
    if (start > 0 && !TheDatabase->existsPerson(start))
        return failure(u"Eine Person mit der Nummer %1 gibt es nicht."_s.arg(start));

    THtmlOptions options = htmlOptionsFromConfiguration(*TheConfiguration);
    options.directory = parsed->positional[1];
    options.extension = extension;
    if (start > 0)
        options.startPerson = start;
    if (parsed->flags.contains(u"--selected"_s)) {
        loadPersonSelection(TheConfiguration->databaseDirectory());
        options.exportSelected = true;
        // The generator asks this callback whether a person is in the loaded selection.
        options.isSelected = [](int id) { return IsPersonSelected(id); };
    }
    // generator owns the object. ancestors and book point to the same object to read the typed
    // summaries after the run, and they stay valid only as long as generator lives.
    std::unique_ptr<THtmlGenerator> generator;
    THtmlAncestorList *ancestors = nullptr;
    THtmlFamilyBook *book = nullptr;
    QString caption = u"Karteiblätter/Listen"_s;
    if (kind == u"vorfahren") {
        TAncestorListOptions tree = ancestorListOptionsFromConfiguration(*TheConfiguration);
        tree.probands = probands;
        if (generations >= 0)
            tree.maximumGenerations = generations;
        ancestors = new THtmlAncestorList(*TheDatabase, options, tree);
        generator.reset(ancestors);
        caption = u"Vorfahrenlisten"_s;
    } else if (kind == u"ofb") {
        // The local family book is always written in the non-compact form.
        options.compactForm = false;
        book = new THtmlFamilyBook(*TheDatabase, options, parsed->values.value(u"--ort"_s));
        generator.reset(book);
        caption = u"Ortsfamilienbuch"_s;
    } else {
        generator = std::make_unique<THtmlGenerator>(*TheDatabase, options);
    }
    QElapsedTimer clock;
    clock.start();
    // end starts as Cancelled. The job succeeds when end is Done and also when it holds an error,
    // and that error is then caught by the !end test below.
    TResult<TJobEnd> end = TJobEnd::Cancelled;
    const TJobResult job = jobRunner().run(caption, [&] {
        end = generator->run();
        return !end || *end == TJobEnd::Done;
    });
    if (!job || !end)
        return exitFailure;   // the reason is on stderr
    if (*end != TJobEnd::Done)
        return failure(u"Abgebrochen."_s);
    const THtmlRunSummary &s = generator->summary();
    // The time is kept at no less than 0.001 s, so the division below never divides by zero. For
    // example, 500 pages in 2000 ms gives 250 pages/s.
    const double seconds = std::max(0.001, clock.elapsed() / 1000.0);
    if (ancestors) {
        const TAncestorListSummary &a = ancestors->ancestorSummary();
        out() << u"Probanden: %1, Einträge: %2, Vorkommen: %3, Ahnenschleifen: %4\n"_s.arg(a.probands)
                     .arg(a.entries)
                     .arg(a.occurrences)
                     .arg(a.loops);
    }
    if (book)
        out() << u"Familien: %1\n"_s.arg(book->familyCount());
    out() << u"Dateien: %1, Bytes: %2, Karteiblätter: %3, Seiten/s: %4\n"_s.arg(s.files)
                 .arg(s.bytes)
                 .arg(s.personPages)
                 .arg(qRound(s.personPages / seconds));
    return exitOk;
}
