// Extended-search and sources-tree figures, run by hand:
//   bench_xsearch [persons=100000] [dir] [only]
// Generates a database (or reuses the one in `dir` when it has persons),
// gives 60 % of the persons sources (one heading, "Kirchenbuch Hinwil:
// Taufen", cited by every tenth person), then times the extended search
// (an indexed prefix, an unindexed field, dates only, "- Alle Felder -",
// a 30000-line result) and the sources tree. With `only`, just the
// searches whose label contains it. Prints "label: figure" lines; passes or
// fails nothing. Each search is given in wall-clock time and in the CPU
// time of the process, which a loaded machine inflates less.
#include "DatabaseGenerator.h"

#include "base/UserInterface.h"
#include "person/SourceTree.h"
#include "search/ExtendedSearch.h"
#include "store/AhnenDB.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Counts how often a walk reports progress, so the figures show the
// progress display is served.
class TCountingUserInterface : public TUserInterface
{
public:
    qint64 steps = 0;
    bool stepProgress(qint64) override
    {
        ++steps;
        return true;
    }
};

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Sources for 60 % of the persons: every tenth person cites the one big
// heading, half of the persons a book, volume and page by birth place
// (besides the birth source the generator wrote), the other 40 % nothing.
void giveSources(const QString &dir)
{
    TTable t;
    t.setDatabaseName(dir);
    t.setTableName(u"Person.DB"_s);
    t.open();
    if (!t.eof() && !t.asString(u"Quelle"_s).isEmpty())
        return;   // done before
    QElapsedTimer timer;
    timer.start();
    // Read first, then write by key: a cursor that writes as it walks reads
    // its whole look-ahead again after every write.
    std::vector<std::pair<int, QString>> rows;
    for (t.first(); !t.eof(); t.next())
        rows.emplace_back(t.asInteger(u"Id"_s), t.asString(u"GeburtOrt"_s));
    TEngineBatch batch;
    for (const auto &[id, place] : rows) {
        if (!t.findKey({id}))
            continue;
        t.edit();
        if (id % 10 == 0)
            t.setFieldValue(u"Quelle"_s, u"Kirchenbuch Hinwil:Taufen"_s);
        else if (id % 10 <= 5)
            t.setFieldValue(u"Quelle"_s, u"KB %1:Band %2:S. %3"_s.arg(place).arg(id % 40).arg(id % 300));
        else
            t.setFieldValue(u"GeburtQuelle"_s, QString());
        t.post();
    }
    batch.commit();
    std::printf("sources written: %.1f s\n", timer.elapsed() / 1000.0);
}

double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

QString g_only;

void timedSearch(const QString &dir, const QString &label, const std::function<void(TExtendedSearchSettings &)> &set)
{
    if (!label.contains(g_only))
        return;
    constexpr int kRuns = 5;
    std::vector<double> ms;
    std::vector<double> cpu;
    size_t lines = 0;
    TCountingUserInterface ui;
    setUserInterface(&ui);
    for (int run = 0; run < kRuns; ++run) {
        TExtendedSearchSettings s;
        s.sort1 = 9;   // KarteiNr, Geburt: the stored defaults
        s.sort2 = 3;
        set(s);
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuMilliseconds();
        TExtendedSearch search;
        search.run(dir, s);
        ms.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMilliseconds() - cpuStart);
        lines = search.lines().size();
    }
    setUserInterface(nullptr);
    const double first = ms.front();
    const double firstCpu = cpu.front();
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("xsearch %s (%zu lines): %.1f ms best, %.1f ms median, %.1f ms first run; CPU %.1f ms best, "
                "%.1f ms median, %.1f ms first run; %lld progress steps\n",
                qPrintable(label), lines, ms.front(), ms[ms.size() / 2], first, cpu.front(), cpu[cpu.size() / 2],
                firstCpu, static_cast<long long>(ui.steps / kRuns));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int persons = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir tmp;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    g_only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

    TStoreSettings settings;
    settings.keywordGroups.fill(false);   // neither job reads keywords
    setStoreSettings(settings);
    createMissingTables(dir);
    {
        TAhnenDB db(dir);
        generateIfEmpty(db, persons, "generate");
    }
    giveSources(dir);
    // Open while the searches run, as in the program: the searches share
    // its connection and the mapping of the files, so only the first run
    // maps the pages it reads.
    TAhnenDB db(dir);
    const std::unique_ptr<TPersonDetail> middle = db.getPersonDetail(db.personTable().recordCount() / 2);
    const QString surname = middle->Nachname.left(3);
    std::printf("peak before the searches: %ld MB\n", peakMegabytes());

    timedSearch(dir, u"Nachname \"%1\" (index) sorted by KarteiNr, Geburt"_s.arg(surname), [&](auto &s) {
        s.suchtext1 = surname;
        s.suchattr1 = 1;
    });
    timedSearch(dir, u"Nachname \"%1\" sorted by Nachname, Vorname"_s.arg(surname), [&](auto &s) {
        s.suchtext1 = surname;
        s.suchattr1 = 1;
        s.sort1 = 1;
        s.sort2 = 0;
    });
    const QString job = middle->Beruf.left(4);
    timedSearch(dir, u"Beruf \"%1\" (no index)"_s.arg(job), [&](auto &s) {
        s.suchtext1 = job;
        s.suchattr1 = 9;
    });
    timedSearch(dir, u"birth 1800-1850 only"_s, [](auto &s) {
        s.geburtStart = u"1800.00.00"_s;
        s.geburtEnd = u"1850.00.00"_s;
    });
    timedSearch(dir, u"- Alle Felder - \"Wädensw\""_s, [](auto &s) {
        s.suchtext1 = u"Wädensw"_s;
        s.suchattr1 = kAllFieldsEntry;
    });
    timedSearch(dir, u"- Alle Felder - \"xyz\" (no hit)"_s, [](auto &s) {
        s.suchtext1 = u"xyz"_s;
        s.suchattr1 = kAllFieldsEntry;
    });
    timedSearch(dir, u"Nachname \"%1\" (index) up to 30000 lines, sorted by KarteiNr, Geburt"_s.arg(surname.left(1)),
                [&](auto &s) {
                    s.suchtext1 = surname.left(1);
                    s.suchattr1 = 1;
                    s.useMaxRecs = false;
                });
    timedSearch(dir, u"Nachname \"%\" up to 30000 lines"_s, [](auto &s) {
        s.suchtext1 = u"%"_s;
        s.suchattr1 = 1;
        s.useMaxRecs = false;
    });
    std::printf("peak after the searches: %ld MB\n", peakMegabytes());
    if (!g_only.isEmpty())
        return 0;

    QElapsedTimer timer;
    timer.start();
    TSourceTree tree;
    tree.build(dir, QString());
    std::printf("sources tree: %.2f s, %zu nodes, %lld persons, peak %ld MB (whole process)\n",
                timer.elapsed() / 1000.0, tree.nodes.size(), static_cast<long long>(tree.personTexts.size()),
                peakMegabytes());
    return 0;
}
