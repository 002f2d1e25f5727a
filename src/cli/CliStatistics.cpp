// kinlore-cli stats: one evaluation of the statistics window as chart data,
// as text, as JSON or drawn into a PNG file.
#include "cli/CliSupport.h"
#include "shell/Configuration.h"
#include "statistics/ChartData.h"
#include "statistics/ChartPainter.h"
#include "statistics/Statistics.h"
#include "store/AhnenDB.h"
#include "store/FamilySnapshot.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// A start person given by one of two spellings; 0 when none, −1 when not a
// whole number above 0.
int startOption(const TArguments &parsed, const QString &english, const QString &german)
{
    // The English spelling is looked at first and the first one present decides, so with both
    // given the German value is never read; "--ancestors 0" or "--ancestors abc" yield −1,
    // "--ancestors 12" yields 12.
    for (const QString &option : {english, german}) {
        if (!parsed.values.contains(option))
            continue;
        bool ok = false;
        const int id = parsed.values.value(option).toInt(&ok);
        return ok && id > 0 ? id : -1;
    }
    return 0;
}

} // namespace

// Checks every option before the database is opened, so a usage error never opens it; only then
// reads a snapshot, computes the evaluation and prints the chart data.
int statsCommand(const QStringList &args)
{
    const auto parsed = parseArguments(args,
                                       {u"--eval"_s, u"--ancestors"_s, u"--vorfahren"_s, u"--descendants"_s,
                                        u"--nachkommen"_s, u"--born-after"_s, u"--born-before"_s, u"--png"_s},
                                       {u"--json"_s, u"--counts"_s});
    // parseArguments has already printed the reason and the usage text.
    if (!parsed)
        return exitUsage;
    if (parsed->positional.size() != 1)
        return usageError(u"stats erwartet eine Konfigurationsdatei."_s);
    TStatisticRequest request;
    bool ok = false;
    // Without --eval the first evaluation, 0, is used; "--eval x" fails toInt and negative numbers
    // are refused.
    request.evaluation = parsed->values.value(u"--eval"_s, u"0"_s).toInt(&ok);
    if (!ok || request.evaluation < 0 || request.evaluation >= kStatisticCount)
        return usageError(u"--eval erwartet 0 bis 5."_s);
    const int ancestors = startOption(*parsed, u"--ancestors"_s, u"--vorfahren"_s);
    const int descendants = startOption(*parsed, u"--descendants"_s, u"--nachkommen"_s);
    if (ancestors < 0 || descendants < 0)
        return usageError(u"--ancestors und --descendants erwarten eine Personen-Id."_s);
    // With neither option, request.scope and request.startId keep their defaults; the scope line
    // below stays empty for TStatScope::All.
    if (ancestors > 0 && descendants > 0)
        return usageError(u"--ancestors und --descendants schliessen einander aus."_s);
    if (ancestors > 0) {
        request.scope = TStatScope::Ancestors;
        request.startId = ancestors;
    } else if (descendants > 0) {
        request.scope = TStatScope::Descendants;
        request.startId = descendants;
    }
    // Each given date must be accepted by packWellFormed, which refuses it with a negative result;
    // the first refused date ends the command, and an accepted text is stored unchanged through
    // the pointer into request.
    for (const auto &[option, target] : {std::pair{u"--born-after"_s, &request.gebNach},
                                         std::pair{u"--born-before"_s, &request.gebVor}}) {
        if (!parsed->values.contains(option))
            continue;
        const QString value = parsed->values.value(option);
        if (TFamilySnapshot::packWellFormed(value) < 0)
            return usageError(option + u" erwartet ein Datum wie 1850.00.00."_s);
        *target = value;
    }
    const bool counts = parsed->flags.contains(u"--counts"_s);
    // A throwaway instance of the chosen evaluation answers whether it supports counts, still
    // before any database is opened.
    if (counts && !TStatisticType::create(request.evaluation)->supportsCounts())
        return usageError(u"--counts gibt es nur für die Auswertungen 0 und 2."_s);

    // Declared before the database so it is destroyed after it: boxes raised while the database
    // closes still reach this interface and its error flag.
    TCliUserInterface ui;
    TCliDatabase database(parsed->positional.first());
    if (!database.ok())
        return exitFailure;
    TFamilySnapshot snapshot;
    // TheDatabase exists once database.ok() is true; the second argument is true only for the
    // evaluation kKinderProFamilie.
    snapshot.read(TheDatabase->directory(), request.evaluation == kKinderProFamilie);
    auto computed = computeStatistic(snapshot, request);
    if (!computed)
        return failure(computed.error());
    TStatisticType &evaluation = **computed;
    evaluation.setCountsMode(counts);
    const QString scopeLine = request.scope == TStatScope::All
        ? QString()
        : statisticScopeLine(request.scope, TheDatabase->getPersonText(request.startId));
    TChartData chart;
    showStatistic(evaluation, request, scopeLine, TheConfiguration->allgemein().Titel, chart);

    // The PNG is written before anything goes to stdout, so a failed write leaves stdout empty and
    // exits with 2.
    if (parsed->values.contains(u"--png"_s)) {
        const TResult<void> written = writeChartPng(parsed->values.value(u"--png"_s), chart);
        if (!written)
            return failure(written.error());
    }
    if (parsed->flags.contains(u"--json"_s))
        out() << QString::fromUtf8(QJsonDocument(chart.toJson()).toJson(QJsonDocument::Indented));
    else
        out() << chart.toText();
    out().flush();
    return exitOk;
}
