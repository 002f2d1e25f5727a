// Quick-search figures, run by hand:
//   bench_search [persons=100000] [dir]
// Generates a database with the default keyword groups (or reuses the one
// in `dir` when it has persons) and times the first 100 hits and the full
// first list (1000 lines) of a 3-letter surname prefix and of a 3-letter
// keyword prefix, each the best and the median of several runs.
// Prints "label: figure" lines; passes or fails nothing.
#include "DatabaseGenerator.h"

#include "search/QuickSearch.h"
#include "store/AhnenDB.h"
#include "store/KeywordIndex.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

void timed(TAhnenDB &db, const char *what, int field, const QString &text, int hits)
{
    constexpr int kRuns = 7;
    std::vector<double> ms;
    int found = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        TQuickSearch search(db, field, text);
        found = int(search.fetch(hits).size());
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double first = ms.front();
    std::sort(ms.begin(), ms.end());
    std::printf("%s \"%s\", first %d hits (%d found): %.1f ms best, %.1f ms median, %.1f ms first run\n", what,
                qPrintable(text), hits, found, ms.front(), ms[ms.size() / 2], first);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int persons = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir tmp;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();

    setStoreSettings(TStoreSettings());   // keyword groups 52 to 55, as new databases have them
    createMissingTables(dir);
    TAhnenDB db(dir);
    generateIfEmpty(db, persons, "generate (with keywords)");
    db.personTable().cancelRange();
    db.keyTable().cancelRange();
    std::printf("database: %d persons, %d keywords\n", db.personTable().recordCount(), db.keyTable().recordCount());

    // Prefixes of a person in the middle of the table: a common surname and
    // a word of an occupation, as a user would type them.
    std::unique_ptr<TPersonDetail> middle = db.getPersonDetail(db.personTable().recordCount() / 2);
    const QString surname = middle->Nachname.left(3);
    const QString keyword = keywordWords(middle->Beruf).value(0, u"Bauer"_s).left(3);

    timed(db, "Nachname", qsNachname, surname, 100);
    timed(db, "Nachname", qsNachname, surname, 1000);
    timed(db, "Schlüsselwort", qsSchluesselworte, keyword, 100);
    timed(db, "Schlüsselwort", qsSchluesselworte, keyword, 1000);
    timed(db, "Lebensort", qsLebensort, middle->Ort.left(3), 100);
    return 0;
}
