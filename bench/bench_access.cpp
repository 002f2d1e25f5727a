// Access-layer figures, run by hand:  bench_access [persons=100000] [dir]
// Generates a database with every keyword group on inside a batch and
// reports persons/s, then times reading a person with all relatives,
// reading children, saving a person, and rebuilding the whole keyword index.
#include "DatabaseGenerator.h"

#include "store/AhnenDB.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int persons = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir tmp;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();

    TStoreSettings settings;
    settings.keywordGroups.fill(true);
    setStoreSettings(settings);
    createMissingTables(dir);
    TAhnenDB db(dir);

    QElapsedTimer timer;
    timer.start();
    const TGeneratorStats stats = generateDatabase(db, persons, 1);
    const double seconds = timer.elapsed() / 1000.0;
    std::printf("generate: %d persons, %d marriages, %d links, %d facts in %.1f s = %.0f persons/s\n",
                stats.persons, stats.marriages, stats.links, stats.facts, seconds, stats.persons / seconds);

    QRandomGenerator rng(7);
    const int samples = 2000;
    int relatives = 0;
    timer.restart();
    for (int i = 0; i < samples; ++i) {
        std::unique_ptr<TPersonDetail> p = db.getPersonDetail(1 + rng.bounded(stats.persons));
        relatives += p->partners().count() + p->children().count() + p->links().count() + p->media().count()
                     + p->diverses().count() + (p->father().Id > 0) + (p->mother().Id > 0);
    }
    std::printf("getPersonDetail with all relatives: %.3f ms each (%d relatives in %d persons)\n",
                timer.nsecsElapsed() / 1e6 / samples, relatives, samples);

    int children = 0;
    timer.restart();
    for (int i = 0; i < samples; ++i)
        children += db.getChildren(*db.getPerson(1 + rng.bounded(stats.persons)))->count();
    std::printf("getChildren: %.3f ms each (%d children)\n", timer.nsecsElapsed() / 1e6 / samples, children);

    // A save as the person window makes it: the row and its keywords, one
    // atomic commit of both table files each.
    const int saves = 200;
    qint64 slowest = 0;
    timer.restart();
    for (int i = 0; i < saves; ++i) {
        std::unique_ptr<TPersonDetail> p = db.getPersonDetail(1 + rng.bounded(stats.persons));
        p->Beruf = (i % 2) ? QStringLiteral("Müller") : QStringLiteral("Bäcker");
        QElapsedTimer one;
        one.start();
        db.update(*p);
        slowest = std::max(slowest, one.nsecsElapsed());
    }
    std::printf("save one person: %.2f ms each, slowest %.2f ms (%d saves)\n",
                timer.nsecsElapsed() / 1e6 / saves, slowest / 1e6, saves);

    timer.restart();
    db.clearKeywordTable();
    db.rebuildKeywordIndex(false);
    std::printf("rebuildKeywordIndex: %.1f s for %d persons\n", timer.elapsed() / 1000.0, stats.persons);
    return 0;
}
