// kinlore-cli html: the web site of "Karteiblätter/Listen...".
#include "cli/CliSupport.h"
#include "html/HtmlGenerator.h"
#include "search/PersonSelection.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

int htmlCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args, {u"--kind"_s, u"--ext"_s, u"--start"_s}, {u"--selected"_s});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 2)
        return usageError(u"html erwartet eine Konfigurationsdatei und ein Zielverzeichnis."_s);
    const QString kind = parsed->values.value(u"--kind"_s, u"blatt"_s);
    if (kind != u"blatt")
        return usageError(u"Unbekannte Art \"%1\": möglich ist blatt."_s.arg(kind));
    const QString extension = parsed->values.value(u"--ext"_s, u"html"_s);
    if (extension != u"html" && extension != u"htm")
        return usageError(u"--ext erwartet htm oder html."_s);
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
        options.isSelected = [](int id) { return IsPersonSelected(id); };
    }
    THtmlGenerator generator(*TheDatabase, options);
    QElapsedTimer clock;
    clock.start();
    TResult<TJobEnd> end = TJobEnd::Cancelled;
    const TJobResult job = jobRunner().run(u"Karteiblätter/Listen"_s, [&] {
        end = generator.run();
        return !end || *end == TJobEnd::Done;
    });
    if (!job || !end)
        return exitFailure;   // the reason is on stderr
    if (*end != TJobEnd::Done)
        return failure(u"Abgebrochen."_s);
    const THtmlRunSummary &s = generator.summary();
    const double seconds = std::max(0.001, clock.elapsed() / 1000.0);
    out() << u"Dateien: %1, Bytes: %2, Karteiblätter: %3, Seiten/s: %4\n"_s.arg(s.files)
                 .arg(s.bytes)
                 .arg(s.personPages)
                 .arg(qRound(s.personPages / seconds));
    return exitOk;
}
