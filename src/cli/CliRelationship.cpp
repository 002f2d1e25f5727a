// kinlore-cli verwandtschaft: how two persons are related.
#include "cli/CliSupport.h"
#include "relationship/AhnenGraphSource.h"
#include "relationship/RelationNames.h"
#include "relationship/RelationshipCalculator.h"
#include "store/AhnenDB.h"

using namespace Qt::StringLiterals;

int relationshipCommand(const QStringList &args)
{
    // The arguments are purely positional: the configuration file, then two person numbers, with
    // no options parsed.
    bool ok1 = false, ok2 = false;
    const int id1 = args.value(1).toInt(&ok1);
    const int id2 = args.value(2).toInt(&ok2);
    // args.value yields an empty string for a missing index, so toInt fails; for example "a.cfg
    // 12" sets ok2 false. The size check also rejects extra arguments.
    if (args.size() != 3 || !ok1 || !ok2 || id1 <= 0 || id2 <= 0)
        return usageError(u"verwandtschaft erwartet eine Konfigurationsdatei und zwei Personennummern."_s);
    TCliUserInterface ui;
    TCliDatabase database(args[0]);
    if (!database.ok())
        return exitFailure;
    TAhnenDB &db = *TheDatabase;
    // A number without a person would be shown as a relation of "(-) [0]".
    for (const int id : {id1, id2}) {
        if (!db.existsPerson(id))
            return failure(u"Eine Person mit der Nummer %1 gibt es nicht."_s.arg(id));
    }
    TRelationNames names;
    // The rules must be loaded before `names` is handed to the calculator.
    names.loadRules(relationRulesFilePath());
    const TRelationshipCalculator calculator(familyGraph(db), names, [&db](int id) { return db.getPersonText(id); });
    const TRelationshipOutput output = calculator.calculate(id1, id2);
    // The result and detail lines go to stdout and are flushed before the warnings go to stderr.
    for (const QString &line : output.result)
        out() << line << '\n';
    for (const QString &line : output.detailInfo)
        out() << line << '\n';
    out().flush();
    for (const QString &warning : output.warnings)
        err() << warning << '\n';
    err().flush();
    return exitOk;
}
