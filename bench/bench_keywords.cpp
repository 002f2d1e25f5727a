// The keyword rebuild ("Schlüsselworte neu aufbauen") of an existing
// database, run by hand:  bench_keywords DIR
// Empties "key.DB" and writes every person's keywords again with every
// keyword group on; reports persons/s and the rows written.
#include "store/AhnenDB.h"
#include "store/StoreSettings.h"
#include "store/engine/Table.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "bench_keywords DIR\n");
        return 2;
    }
    TStoreSettings settings;
    settings.keywordGroups.fill(true);
    setStoreSettings(settings);
    TAhnenDB db(QString::fromLocal8Bit(argv[1]));
    db.personTable().cancelRange();
    const int persons = db.personTable().recordCount();

    QElapsedTimer timer;
    timer.start();
    db.clearKeywordTable();
    db.rebuildKeywordIndex(false);
    const double seconds = timer.elapsed() / 1000.0;
    db.keyTable().cancelRange();
    std::printf("keyword rebuild: %d persons, %d keywords in %.1f s = %.0f persons/s\n", persons,
                db.keyTable().recordCount(), seconds, persons / seconds);
    return 0;
}
