// Plausibility-check and statistics figures, run by hand or by bench/run:
//   bench_plausi N DIR prepare   writes N invented persons in families, with
//                                their marriages, to DIR (when it has none)
//   bench_plausi N DIR plausi    times the check (dates and loops) with its
//                                peak memory and its findings per kind
//   bench_plausi N DIR naive     the same through the access layer, every
//                                person read as a record (for contrast)
//   bench_plausi N DIR stats     times each statistics evaluation over the
//                                whole database (snapshot read included),
//                                and the ancestors and descendants scopes
// Each step runs as its own process so that the peak memory is its own.
// Prints "label: figure" lines; passes or fails nothing.
#include "base/UserInterface.h"
#include "search/Plausibility.h"
#include "statistics/ChartData.h"
#include "statistics/Statistics.h"
#include "store/AhnenDB.h"
#include "store/FamilySnapshot.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QRandomGenerator>

#include <sys/resource.h>

#include <cstdio>
#include <deque>
#include <map>

using namespace Qt::StringLiterals;

namespace {

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

GenDate someDate(QRandomGenerator &rng, int year)
{
    if (rng.bounded(100) < 12)
        return u"%1.00.00"_s.arg(year, 4, 10, QLatin1Char('0'));
    return u"%1.%2.%3"_s.arg(year, 4, 10, QLatin1Char('0'))
        .arg(1 + rng.bounded(12), 2, 10, QLatin1Char('0'))
        .arg(1 + rng.bounded(28), 2, 10, QLatin1Char('0'));
}

struct TCouple
{
    int mann;
    int frau;
    int year;
};

// Persons in Id order: the first thousand without parents, every other the
// child of a couple formed shortly before (so families grow over
// generations); about 40 % marry a person of the other sex from the pool of
// the unmarried; some marry twice. Four dates each; one in fifty dies
// young (and does not marry), one in a hundred "died" before birth. Every 100,000th
// person and the next are made each other's father: a loop of two.
void prepare(const QString &dir, int persons)
{
    TTable person;
    person.setDatabaseName(dir);
    person.setTableName(u"Person.DB"_s);
    person.open();
    if (person.recordCount() > 0)
        return;
    TTable ehe;
    ehe.setDatabaseName(dir);
    ehe.setTableName(u"Ehe.DB"_s);
    ehe.open();
    QElapsedTimer timer;
    timer.start();
    QRandomGenerator rng(1);
    std::vector<TCouple> couples;
    std::map<int, std::deque<std::pair<int, int>>> single[2];   // per sex and birth decade: (id, year)
    std::vector<int> birthYear(size_t(persons) + 2, 0);
    int marriages = 0;
    TEngineBatch batch;
    for (int id = 1; id <= persons; ++id) {
        const quint8 sex = quint8(rng.bounded(100) < 3 ? 2 : rng.bounded(2));
        int vater = 0, mutter = 0, year = 1500 + rng.bounded(50);
        if (id > 1000 && !couples.empty()) {
            const size_t window = std::min<size_t>(couples.size(), 20000);
            const TCouple &c = couples[couples.size() - 1 - rng.bounded(quint32(window))];
            vater = c.mann;
            mutter = c.frau;
            year = c.year + 1 + rng.bounded(12);
        }
        if (id % 100000 == 0)
            vater = id + 1;
        if (id % 100000 == 1 && id > 1)
            vater = id - 1;
        birthYear[size_t(id)] = year;
        person.insert();
        person.setFieldValue(u"Id"_s, id);
        person.setFieldValue(u"Nachname"_s, u"Muster"_s);
        person.setFieldValue(u"Vorname"_s, u"P%1"_s.arg(id));
        person.setFieldValue(u"Geschlecht"_s, sex == 0 ? u"M"_s : (sex == 1 ? u"F"_s : u"U"_s));
        person.setFieldValue(u"Vater"_s, vater);
        person.setFieldValue(u"Mutter"_s, mutter);
        // Baptism the year after birth, burial the year after death.
        person.setFieldValue(u"Geburt"_s, rng.bounded(10) == 0 ? kNoDate : someDate(rng, year));
        if (rng.bounded(10) < 4)
            person.setFieldValue(u"Taufe"_s, someDate(rng, year + 1));
        int death = year + (rng.bounded(50) == 0 ? rng.bounded(40) : 45 + rng.bounded(45));
        if (rng.bounded(100) == 0)
            death = year - 1 - rng.bounded(5);   // a typing error: died before born
        if (rng.bounded(10) < 7)
            person.setFieldValue(u"Tod"_s, someDate(rng, death));
        if (rng.bounded(10) < 3)
            person.setFieldValue(u"Bestattung"_s, someDate(rng, death + 1));
        person.post();

        if (sex < 2 && death >= year + 45 && rng.bounded(100) < (rng.bounded(10) == 0 ? 80 : 40)) {
            // A spouse of the other sex born in the same decade, if one waits.
            std::deque<std::pair<int, int>> &match = single[1 - sex][year / 10];
            if (match.empty()) {
                single[sex][year / 10].push_back({id, year});
            } else {
                const std::pair<int, int> other = match.front();
                match.pop_front();
                const auto [mann, mannYear] = sex == 0 ? std::pair{id, year} : other;
                const auto [frau, frauYear] = sex == 1 ? std::pair{id, year} : other;
                const int heirat = std::max(mannYear, frauYear) + 18 + rng.bounded(15);
                couples.push_back({mann, frau, heirat});
                ehe.insert();
                ehe.setFieldValue(u"Id"_s, ++marriages);
                ehe.setFieldValue(u"Mann"_s, mann);
                ehe.setFieldValue(u"Frau"_s, frau);
                ehe.setFieldValue(u"Heirat"_s, someDate(rng, heirat));
                if (rng.bounded(20) == 0)
                    ehe.setFieldValue(u"Scheidung"_s, someDate(rng, heirat + 1 + rng.bounded(20)));
                ehe.post();
            }
        }
    }
    batch.commit();
    std::printf("persons written: %d persons, %d marriages in %.1f s\n", persons, marriages,
                timer.elapsed() / 1000.0);
}

void plausi(const QString &dir, bool naive)
{
    TAhnenDB db(dir);
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuSeconds();
    TPlausiResult result;
    qint64 lines = 0;
    if (naive) {
        result = naivePlausibility(db, {true, true});
        lines = qint64(result.findings.size());
    } else {
        result = TPlausibilityCheck().run(dir, {true, true}, [&db](int id) { return db.getPersonText(id); },
                                          [&lines](int, const QString &) { ++lines; });
    }
    const double seconds = timer.elapsed() / 1000.0;
    std::printf("%s: %.2f s wall, %.2f s CPU, peak %ld MB, %lld lines\n",
                naive ? "plausibility, every record read" : "plausibility (dates and loops)", seconds,
                cpuSeconds() - cpu, peakMegabytes(), lines);
    QMap<QString, int> kinds;
    for (const TPlausiFinding &f : result.findings)
        ++kinds[f.text.startsWith(u"Zirkul"_s) ? u"Zirkuläre Beziehung …"_s : f.text];
    for (auto it = kinds.begin(); it != kinds.end(); ++it)
        std::printf("  %s: %d\n", qPrintable(it.key()), it.value());
}

void stats(const QString &dir)
{
    TAhnenDB db(dir);
    const QStringList names = statisticNames();
    for (int evaluation = 0; evaluation < kStatisticCount; ++evaluation) {
        QElapsedTimer timer;
        timer.start();
        const double cpu = cpuSeconds();
        TFamilySnapshot snapshot;
        snapshot.read(dir, evaluation == kKinderProFamilie);
        TStatisticRequest request;
        request.evaluation = evaluation;
        auto computed = computeStatistic(snapshot, request);
        TChartData chart;
        showStatistic(**computed, request, QString(), u"Titel"_s, chart);
        std::printf("statistics %d %s, whole database: %.2f s wall, %.2f s CPU, peak %ld MB, %d points\n",
                    evaluation, qPrintable(names[evaluation]), timer.elapsed() / 1000.0, cpuSeconds() - cpu,
                    peakMegabytes(), chart.pointCount());
    }
    TFamilySnapshot snapshot;
    snapshot.read(dir, false);
    TFamilySnapshot withMarriages;
    withMarriages.read(dir, true);
    const int firstHusband = withMarriages.marriage(0).Mann;
    for (const auto &[scope, label, start] : {std::tuple{TStatScope::Descendants, "descendants of the first husband",
                                                         firstHusband},
                                              std::tuple{TStatScope::Ancestors, "ancestors of the last person",
                                                         snapshot.person(snapshot.personCount() - 1).Id}}) {
        QElapsedTimer timer;
        timer.start();
        TStatisticRequest request;
        request.scope = scope;
        request.startId = start;
        qint64 offered = 0;
        walkStatisticScope(snapshot, request, [&offered](int) { ++offered; });
        std::printf("statistics scope, %s: %.3f s (snapshot read before), %lld persons offered\n", label,
                    timer.elapsed() / 1000.0, offered);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "Aufruf: bench_plausi N VERZEICHNIS prepare|plausi|naive|stats\n");
        return 1;
    }
    const int persons = QString::fromLocal8Bit(argv[1]).toInt();
    const QString dir = QString::fromLocal8Bit(argv[2]);
    TStoreSettings settings;
    settings.keywordGroups.fill(false);
    setStoreSettings(settings);
    createMissingTables(dir);
    if (qstrcmp(argv[3], "prepare") == 0)
        prepare(dir, persons);
    else if (qstrcmp(argv[3], "stats") == 0)
        stats(dir);
    else
        plausi(dir, qstrcmp(argv[3], "naive") == 0);
    return 0;
}
