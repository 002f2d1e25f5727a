// Duplicate-search figures, run by hand or by bench/run:
//   bench_duplicates N DIR prepare   writes N invented persons to DIR (when
//                                     it has none) and copies of 1 % of them
//   bench_duplicates N DIR search    times the search with the default
//                                     settings, its peak memory, how many
//                                     copies it found, and how soon "&Stopp"
//                                     takes effect
// The two steps run as separate processes so that the peak memory is the
// search's own. Prints "label: figure" lines; passes or fails nothing.
#include "base/UserInterface.h"
#include "search/DuplicateSearch.h"
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>

#include <sys/resource.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Asks to stop once `stopAfterMs` have passed (never when negative), as a
// click on "&Stopp" that the window sees at its next progress step.
class TStoppingUserInterface : public TUserInterface
{
public:
    explicit TStoppingUserInterface(qint64 stopAfterMs) : m_stopAfter(stopAfterMs) { m_clock.start(); }
    bool stepProgress(qint64) override
    {
        ++steps;
        return m_stopAfter < 0 || m_clock.elapsed() < m_stopAfter;
    }
    void logMessage(const QString &text) override { std::printf("log: %s\n", qPrintable(text)); }
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    qint64 steps = 0;

private:
    QElapsedTimer m_clock;
    qint64 m_stopAfter;
};

// The pairs file beside the database: "original copy" per line.
QString pairsFile(const QString &dir)
{
    return dir + u"/injected-pairs.txt"_s;
}

// Name parts: 40 × 50 surnames, 24 first names alone or with a second one.
const char16_t *const kSurnameStarts[] = {
    u"Acker", u"Bach", u"Baum", u"Berg", u"Blum", u"Brun", u"Bühl", u"Dorn", u"Eich", u"Eisen", u"Feld", u"Fisch",
    u"Frei", u"Gold", u"Grün", u"Hag", u"Hof", u"Holz", u"Hub", u"Kalt", u"Kirch", u"Klein", u"Kluge", u"Küf",
    u"Lang", u"Lind", u"Mar", u"Mühl", u"Neu", u"Ober", u"Rein", u"Roth", u"Sand", u"Schär", u"Stein", u"Stock",
    u"Vogel", u"Wald", u"Weiß", u"Zimmer"};
const char16_t *const kSurnameEnds[] = {
    u"er", u"mann", u"li", u"egger", u"ig", u"bauer", u"hofer", u"berger", u"maier", u"huber", u"ner", u"ler",
    u"acher", u"inger", u"wald", u"stein", u"feld", u"haus", u"kamp", u"brunner", u"thaler", u"bühler", u"mann-Gut",
    u"matt", u"moser", u"rieder", u"schmid", u"weber", u"wyler", u"zeller", u"gruber", u"auer", u"hart", u"bach",
    u"horn", u"lin", u"i", u"ach", u"ert", u"olf", u"ing", u"ener", u"isch", u"etter", u"ather", u"imann",
    u"oser", u"etsch", u"ugger", u"ünzli"};
const char16_t *const kGiven[] = {u"Hans", u"Jakob", u"Ulrich", u"Jörg", u"Heinrich", u"Rudolf", u"Konrad",
                                  u"Kaspar", u"Andreas", u"Matthäus", u"Felix", u"Johann", u"Anna", u"Verena",
                                  u"Barbara", u"Regula", u"Elisabeth", u"Margaretha", u"Maria", u"Susanna",
                                  u"Katharina", u"Dorothea", u"Küngolt", u"Salomé"};
const char16_t *const kPlaces[] = {u"Zürich", u"Winterthur", u"Bäretswil", u"Wädenswil", u"Küsnacht",
                                   u"St. Gallen", u"Schaffhausen", u"Konstanz", u"Überlingen", u"Lörrach",
                                   u"Säckingen", u"Tübingen", u"Horgen", u"Stäfa", u""};

template <size_t N>
QString pick(QRandomGenerator &rng, const char16_t *const (&list)[N])
{
    return QString::fromUtf16(list[rng.bounded(int(N))]);
}

// A date of `year`: exact mostly, some with the year alone.
GenDate someDate(QRandomGenerator &rng, int year)
{
    if (rng.bounded(100) < 12)
        return u"%1.00.00"_s.arg(year, 4, 10, QLatin1Char('0'));
    return u"%1.%2.%3"_s.arg(year, 4, 10, QLatin1Char('0'))
        .arg(1 + rng.bounded(12), 2, 10, QLatin1Char('0'))
        .arg(1 + rng.bounded(28), 2, 10, QLatin1Char('0'));
}

void writePerson(TTable &t, const TDupPerson &p)
{
    t.insert();
    t.setFieldValue(u"Id"_s, p.id);
    t.setFieldValue(u"Nachname"_s, p.nachname);
    t.setFieldValue(u"Vorname"_s, p.vorname);
    t.setFieldValue(u"Ort"_s, p.ort);
    t.setFieldValue(u"Buergerort"_s, p.buergerort);
    t.setFieldValue(u"Geburt"_s, p.geburt);
    t.setFieldValue(u"Taufe"_s, p.taufe);
    t.setFieldValue(u"Tod"_s, p.tod);
    t.setFieldValue(u"Bestattung"_s, p.bestattung);
    t.post();
}

// N invented persons (seed 1) in Person.DB, then a copy of every 100th
// under the Ids after N. Only the person table: the search reads no other.
void prepare(const QString &dir, int persons)
{
    TTable t;
    t.setDatabaseName(dir);
    t.setTableName(u"Person.DB"_s);
    t.open();
    if (t.recordCount() > 0)
        return;
    QElapsedTimer timer;
    timer.start();
    QRandomGenerator rng(1);
    QByteArray pairs;
    std::vector<TDupPerson> originals;
    TEngineBatch batch;
    for (int id = 1; id <= persons; ++id) {
        TDupPerson p;
        p.id = id;
        p.nachname = pick(rng, kSurnameStarts) + pick(rng, kSurnameEnds);
        p.vorname = pick(rng, kGiven);
        if (rng.bounded(3) == 0)
            p.vorname += u' ' + pick(rng, kGiven);
        p.ort = pick(rng, kPlaces);
        p.buergerort = pick(rng, kPlaces);
        const int year = 1550 + rng.bounded(400);
        p.geburt = rng.bounded(10) == 0 ? kNoDate : someDate(rng, year);
        p.taufe = rng.bounded(10) < 4 ? someDate(rng, year) : kNoDate;
        const int death = year + rng.bounded(90);
        p.tod = rng.bounded(10) < 7 ? someDate(rng, death) : kNoDate;
        p.bestattung = rng.bounded(10) < 3 ? someDate(rng, death) : kNoDate;
        writePerson(t, p);
        if (id % 100 == 0)
            originals.push_back(p);
    }
    int next = persons;
    for (size_t n = 0; n < originals.size(); ++n) {
        TDupPerson copy = originals[n];
        switch (n % 3) {
        case 0: copy.vorname = copy.vorname.toUpper(); break;
        case 1: copy.nachname = copy.nachname.toLower(); break;
        default:
            if (copy.taufe == kNoDate)
                std::swap(copy.geburt, copy.taufe);
            break;
        }
        copy.id = ++next;
        writePerson(t, copy);
        // Without a birth or baptism date no test of the defaults gives points.
        const bool findable = originals[n].geburt != kNoDate || originals[n].taufe != kNoDate;
        pairs += QByteArray::number(originals[n].id) + ' ' + QByteArray::number(copy.id) + ' '
            + QByteArray::number(findable) + '\n';
    }
    batch.commit();
    QFile file(pairsFile(dir));
    file.open(QIODevice::WriteOnly);
    file.write(pairs);
    std::printf("persons written: %d and %zu copies in %.1f s\n", persons, originals.size(), timer.elapsed() / 1000.0);
}

void search(const QString &dir)
{
    TAhnenDB db(dir);
    const auto personText = [&db](int id) { return db.getPersonText(id); };
    {
        TStoppingUserInterface ui(-1);
        setUserInterface(&ui);
        QElapsedTimer timer;
        timer.start();
        const TDuplicateResult result = TDuplicateSearch().run(dir, TDuplicateSettings(), nullptr, personText);
        const double seconds = timer.elapsed() / 1000.0;
        setUserInterface(nullptr);
        QSet<QPair<int, int>> found;
        for (const TDuplicateFinding &f : result.findings)
            found.insert({f.idA, f.idB});
        QFile file(pairsFile(dir));
        file.open(QIODevice::ReadOnly);
        int injected = 0;
        int findable = 0;
        int hit = 0;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> ids = line.split(' ');
            if (ids.size() != 3)
                continue;
            ++injected;
            findable += ids[2].toInt();
            hit += found.contains({ids[0].toInt(), ids[1].toInt()}) ? 1 : 0;
        }
        std::printf("search, default settings: %.1f s, peak %ld MB, %lld comparisons, %zu findings, "
                    "%lld progress steps\n",
                    seconds, peakMegabytes(), static_cast<long long>(result.comparisons), result.findings.size(),
                    static_cast<long long>(ui.steps));
        std::printf("copies found: %d of %d (%d with a birth or baptism date)\n", hit, injected, findable);
        std::fflush(stdout);
    }
    for (const qint64 stopAt : {300, 2000, 6000}) {
        TStoppingUserInterface ui(stopAt);
        setUserInterface(&ui);
        const TDuplicateResult result = TDuplicateSearch().run(dir, TDuplicateSettings(), nullptr, personText);
        const qint64 ended = ui.elapsedMs();
        setUserInterface(nullptr);
        if (result.stopped)
            std::printf("stop requested at %lld ms: ended %lld ms later\n", static_cast<long long>(stopAt),
                        static_cast<long long>(ended - stopAt));
        else
            std::printf("stop requested at %lld ms: the search had ended after %lld ms\n",
                        static_cast<long long>(stopAt), static_cast<long long>(ended));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "Aufruf: bench_duplicates N VERZEICHNIS prepare|search\n");
        return 1;
    }
    const int persons = QString::fromLocal8Bit(argv[1]).toInt();
    const QString dir = QString::fromLocal8Bit(argv[2]);
    TStoreSettings settings;
    settings.keywordGroups.fill(false);   // the search reads no keywords
    setStoreSettings(settings);
    createMissingTables(dir);
    if (qstrcmp(argv[3], "prepare") == 0)
        prepare(dir, persons);
    else
        search(dir);
    return 0;
}
