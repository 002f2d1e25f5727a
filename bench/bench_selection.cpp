// Person-selection figures, run by hand:
//   bench_selection [persons=100000] [dir]
// Generates a database (or reuses the one in `dir` when it has persons) and
// times each strategy, the filters that need more than the person row, the
// one-step strategies from a large selection, the list and "selpers.lst".
// Prints figures; passes or fails nothing.
#include "DatabaseGenerator.h"

#include "search/PersonSelection.h"
#include "search/SelectionStrategy.h"
#include "store/AhnenDB.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs the work once and prints its wall time, its process CPU time and the selection's person
// count as it stands afterwards, so the count includes whatever was selected before the work.
void timed(const char *name, TPersonSelection &selection, const std::function<void()> &work)
{
    // CPU time as well: on a shared machine the wall time says little.
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpu = std::clock();
    work();
    std::printf("%-58s %7.2f s wall %7.2f s cpu %9lld selected\n", name, timer.elapsed() / 1000.0,
                double(std::clock() - cpu) / CLOCKS_PER_SEC, static_cast<long long>(selection.SelectedPersonCount()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int persons = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir tmp;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();

    TStoreSettings settings;
    settings.keywordGroups.fill(false);   // the selection never reads keywords
    setStoreSettings(settings);
    createMissingTables(dir);
    TAhnenDB db(dir);
    generateIfEmpty(db, persons, "generate");
    db.personTable().cancelRange();
    const int count = db.personTable().recordCount();
    // Ordered by Id, the last row carries the highest Id: the start person for the ancestor search
    // and the upper bound of the every-tenth and every-second loops below.
    db.personTable().setIndexFieldNames(u"id"_s);
    db.personTable().last();
    const int lastId = db.personTable().asInteger(u"Id"_s);
    std::printf("database: %d persons; descendants from Id 1, ancestors of Id %d\n", count, lastId);

    TPersonSelection selection;
    // Builds one request from the strategy, start person and exclude flag; the optional callback
    // changes the filter before the request is applied to the shared selection. Nothing here
    // clears the selection, so each request starts from what the caller left in it.
    const auto run = [&](TSelectionRequest::Strategy strategy, int start, bool exclude,
                         const std::function<void(TSelectionFilter &)> &set = {}) {
        TSelectionRequest r;
        r.strategy = strategy;
        r.startPerson = start;
        r.exclude = exclude;
        if (set)
            set(r.filter);
        applySelectionRequest(db, selection, r);
    };
    using R = TSelectionRequest;

    timed("Vorfahren of the last person (99 generations)", selection, [&] { run(R::Vorfahren, lastId, false); });
    // Cleared so that the next count holds only the descendants.
    selection.ClearSelection();
    timed("Nachkommen of person 1 (99 generations)", selection, [&] { run(R::Nachkommen, 1, false); });
    selection.ClearSelection();
    // These four runs share one selection without clearing it: each exclusion starts from what the
    // run just before it selected.
    timed("alle Personen, Weiblich only", selection,
          [&] { run(R::AllPersons, 0, false, [](TSelectionFilter &f) { f.male = false; }); });
    timed("alle Personen ausschliessen, Weiblich only (fast way)", selection,
          [&] { run(R::AllPersons, 0, true, [](TSelectionFilter &f) { f.male = false; }); });
    timed("alle Personen, no filter", selection, [&] { run(R::AllPersons, 0, false); });
    timed("alle Personen ausschliessen, both sexes (fast way)", selection, [&] { run(R::AllPersons, 0, true); });
    timed("alle Personen, Geburt 1800-1850", selection, [&] {
        run(R::AllPersons, 0, false, [](TSelectionFilter &f) {
            f.datumNach = u"1800.00.00"_s;
            f.datumVor = u"1850.00.00"_s;
        });
    });
    // Cleared after the birth-date run, so the text filter's count stands on its own.
    selection.ClearSelection();
    timed("alle Personen, Text \"LAND\" Wortanfang in Beruf", selection, [&] {
        run(R::AllPersons, 0, false, [](TSelectionFilter &f) {
            f.suchtext = u"LAND"_s;
            f.suchAttr = 9;
            f.vergleichArt = TSelectionFilter::Wortanfang;
        });
    });
    // Cleared so the children filter starts empty; the exclusion that follows then removes persons
    // from that result.
    selection.ClearSelection();
    timed("alle Personen, Hat Kinder only", selection,
          [&] { run(R::AllPersons, 0, false, [](TSelectionFilter &f) { f.withoutChildren = false; }); });
    timed("Nachkommen of person 1 ausschliessen, Ist kinderlos only", selection, [&] {
        run(R::Nachkommen, 1, true, [](TSelectionFilter &f) { f.withChildren = false; });
    });

    // One step of relations from a large selection: every tenth person.
    const auto everyTenth = [&] {
        selection.ClearSelection();
        for (int id = 1; id <= lastId; id += 10)
            selection.SelectPerson(id);
    };
    everyTenth();
    timed("Partner of every tenth person", selection, [&] { run(R::Partners, 0, false); });
    everyTenth();
    timed("Kinder of every tenth person", selection, [&] { run(R::Children, 0, false); });
    everyTenth();
    timed("Eltern of every tenth person", selection, [&] { run(R::Parents, 0, false); });

    // From half of the persons the tables are walked instead.
    const auto everySecond = [&] {
        selection.ClearSelection();
        for (int id = 1; id <= lastId; id += 2)
            selection.SelectPerson(id);
    };
    everySecond();
    timed("Partner of every second person (walked)", selection, [&] { run(R::Partners, 0, false); });
    everySecond();
    timed("Kinder of every second person (walked)", selection, [&] { run(R::Children, 0, false); });
    everySecond();
    timed("Eltern of every second person (walked)", selection, [&] { run(R::Parents, 0, false); });

    // The list and file timings need every person selected. This run stays outside timed, so its
    // cost is not counted.
    selection.ClearSelection();
    run(R::AllPersons, 0, false);
    timed("list of all persons in Nachname order", selection, [&] {
        const std::vector<TSelectionLine> lines = selectedPersonLines(db, selection, 1);
        Q_UNUSED(lines);
    });
    // The write is timed after the list has been built from the full selection. The read that
    // follows then loads the file back into the same selection object.
    timed("write \"selpers.lst\" with all persons", selection, [&] { selection.SaveSelectionIfChanged(dir); });
    timed("read \"selpers.lst\" with all persons", selection, [&] { selection.LoadSelection(dir); });
    return 0;
}
