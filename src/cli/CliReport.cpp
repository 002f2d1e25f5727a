// kinlore-cli report: a printed list as a PDF or a text file.
#include "cli/CliSupport.h"
#include "reports/DruckBaumListe.h"
#include "search/PersonSelection.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/PersonIterator.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The persons of the report in the order the options name them: each
// --person, then the saved selection, then everybody by name; each once.
std::optional<QList<int>> reportPersons(const TArguments &parsed, TAhnenDB &db)
{
    QList<int> ids;
    QSet<int> seen;
    auto add = [&](int id) {
        if (!seen.contains(id)) {
            seen.insert(id);
            ids << id;
        }
    };
    for (const auto &[option, value] : parsed.ordered) {
        if (option != QLatin1String("--person"))
            continue;
        bool ok = false;
        const int id = value.toInt(&ok);
        if (!ok || id <= 0) {
            usageError(u"--person erwartet eine Personennummer."_s);
            return std::nullopt;
        }
        if (!db.existsPerson(id)) {
            failure(u"Eine Person mit der Nummer %1 gibt es nicht."_s.arg(id));
            return QList<int>{-1};
        }
        add(id);
    }
    if (parsed.flags.contains(u"--selected"_s)) {
        loadPersonSelection(TheConfiguration->databaseDirectory());
        for (const int id : PersonSelection().selectedIds())
            add(id);
    }
    if (parsed.flags.contains(u"--all"_s)) {
        TPersonIterator walk(db, u"Nachname;Vorname;Geburt"_s);
        TPerson person;
        for (bool more = walk.currentInto(person); more; more = walk.nextInto(person))
            add(person.Id);
    }
    return ids;
}

// The list of `kind` as the command line names it; nullptr for an unknown kind.
std::unique_ptr<TDruckListe> makeReport(const QString &kind)
{
    if (kind == QLatin1String("personenliste"))
        return std::make_unique<TDruckEinfacheListe>();
    if (kind == QLatin1String("vorfahrenliste"))
        return std::make_unique<TDruckVorfahrenListe>();
    if (kind == QLatin1String("nachkommenliste"))
        return std::make_unique<TDruckNachkommenliste>();
    if (kind == QLatin1String("stammlinie"))
        return std::make_unique<TDruckVaterlinie>();
    return nullptr;
}

} // namespace

int reportCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args,
                                       {u"--person"_s, u"--paper"_s, u"--pdf"_s, u"--txt"_s, u"--generations"_s,
                                        u"--start-number"_s},
                                       {u"--selected"_s, u"--all"_s, u"--landscape"_s});
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 2)
        return usageError(u"report erwartet eine Listenart und eine Konfigurationsdatei."_s);
    const QString kind = parsed->positional[0];
    std::unique_ptr<TDruckListe> report = makeReport(kind);
    if (!report)
        return usageError(u"Unbekannte Listenart \"%1\"."_s.arg(kind));
    auto *tree = dynamic_cast<TDruckBaumListe *>(report.get());
    int generations = 0;
    if (parsed->values.contains(u"--generations"_s)) {
        bool ok = false;
        generations = parsed->values.value(u"--generations"_s).toInt(&ok);
        if (!ok || generations < 1)
            return usageError(u"--generations erwartet eine Zahl ab 1."_s);
    }
    if (!tree && (generations > 0 || parsed->values.contains(u"--start-number"_s)))
        return usageError(u"--generations und --start-number gelten nur für die Baumlisten."_s);
    const bool pdf = parsed->values.contains(u"--pdf"_s);
    const bool txt = parsed->values.contains(u"--txt"_s);
    if (pdf == txt)
        return usageError(u"report erwartet genau eine der Optionen --pdf und --txt."_s);
    const QString paper = parsed->values.value(u"--paper"_s, u"A4"_s);
    if (paper.compare(u"A4"_s, Qt::CaseInsensitive) != 0 && paper.compare(u"Letter"_s, Qt::CaseInsensitive) != 0)
        return usageError(u"--paper erwartet A4 oder Letter."_s);
    bool anyPerson = false;
    for (const auto &[option, value] : parsed->ordered)
        anyPerson = anyPerson || option == QLatin1String("--person");
    if (!anyPerson && !parsed->flags.contains(u"--selected"_s) && !parsed->flags.contains(u"--all"_s))
        return usageError(u"report erwartet --person, --selected oder --all."_s);

    TCliUserInterface ui;
    TCliDatabase database(parsed->positional[1]);
    if (!database.ok())
        return exitFailure;
    const std::optional<QList<int>> ids = reportPersons(*parsed, *TheDatabase);
    if (!ids)
        return exitUsage;
    if (ids->value(0) == -1)
        return exitFailure;
    if (ids->isEmpty())
        return failure(u"Es gibt nichts zu drucken."_s);

    report->persons = *ids;
    report->general = TheConfiguration->druckAllgemeinOptions();
    report->options = TheConfiguration->druckListOptions(tree ? TDruckListKind::BaumList : TDruckListKind::PersonList);
    if (tree) {
        tree->startNumber = parsed->values.value(u"--start-number"_s, TheConfiguration->option(10));
        if (generations > 0)
            tree->options.maxGen = generations;
    }
    report->paper = paper.compare(u"Letter"_s, Qt::CaseInsensitive) == 0 ? QPageSize::Letter : QPageSize::A4;
    report->orientation = parsed->flags.contains(u"--landscape"_s) ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QString target = pdf ? parsed->values.value(u"--pdf"_s) : parsed->values.value(u"--txt"_s);
    const TJobResult result = jobRunner().run(report->reportTitle(nullptr).trimmed(), [&] {
        const TJobEnd end = pdf ? report->writePdfFile(target) : report->writeTextFile(target);
        return end == TJobEnd::Done;
    });
    if (!result)
        return exitFailure;   // the reason is on stderr
    return *result == TJobEnd::Done ? exitOk : exitFailure;
}
