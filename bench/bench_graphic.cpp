// Ancestor-graphic figures, run by hand:
//   bench_graphic [persons=1000000] [dir] [boxes=10000,100000] [random boxes=10000]
// Generates a database (or reuses the one in `dir` when it has persons) and,
// for each box count, builds the descendants graphic of person 1 (the
// generated families all descend from the first couple) with that person
// limit, then lays it out; then the same for a deep, uneven family held in
// memory. Prints the build time, the index look-ups per
// box, the layout time and the number of moved-mark tests of the pushes
// (with the plain scan's count beside it, which shows what the watermark
// saves). Passes or fails nothing.
#include "DatabaseGenerator.h"

#include "graphic/GraphicDoc.h"
#include "graphic/GraphicSource.h"
#include "store/AhnenDB.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

struct TTimes
{
    double wall;
    double cpu;
};

template<class F>
TTimes timed(F &&work)
{
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpu = std::clock();
    work();
    return {timer.elapsed() / 1000.0, double(std::clock() - cpu) / CLOCKS_PER_SEC};
}

// A family held in memory: person i (i > 1) is a child of a person chosen
// at random among all earlier ones or among the last hundred, so the tree
// is deep and uneven, with name lengths that vary: the shape that makes
// the pushes work.
class TRandomFamily final : public TGraphicSource
{
public:
    TRandomFamily(int persons, quint32 seed) : m_children(size_t(persons) + 1)
    {
        QRandomGenerator random(seed);
        m_people.resize(size_t(persons) + 1);
        for (int id = 1; id <= persons; ++id) {
            TPerson &p = m_people[size_t(id)];
            p.Id = id;
            p.Vorname = QString(int(random.bounded(1, 16)), u'x');
            p.Geschlecht = quint8(random.bounded(2));
            if (id > 1) {
                // Half of them among the last hundred: deep lines beside a bushy top.
                const int low = random.bounded(2) ? std::max(1, id - 100) : 1;
                p.Vater = int(random.bounded(low, id));
                m_children[size_t(p.Vater)].push_back(id);
            }
            p.Geburt = u"%1.01.01"_s.arg(1000 + id % 1000, 4, 10, QChar(u'0'));
        }
    }
    std::unique_ptr<TPerson> getPerson(int id) override { return std::make_unique<TPerson>(m_people[size_t(id)]); }
    std::unique_ptr<TPersonDetail> getPersonDetail(int) override { return std::make_unique<TPersonDetail>(); }
    std::unique_ptr<TPartners> getPartners(const TPerson &) override { return std::make_unique<TPartners>(); }
    std::unique_ptr<TChildren> getChildren(const TPerson &person) override
    {
        auto children = std::make_unique<TChildren>();
        for (const int id : m_children[size_t(person.Id)])
            children->Insert(getPerson(id));
        return children;
    }
    QString firstPictureFile(int) override { return QString(); }

private:
    std::vector<TPerson> m_people;
    std::vector<std::vector<int>> m_children;
};

void layoutFigures(const char *label, TGraphicDoc &doc, int boxes)
{
    const double n = double(doc.elements().size());
    QString failure;
    const TTimes layout = timed([&] {
        try {
            doc.layout();
        } catch (const EIntOverflow &e) {
            failure = e.userText();
        }
    });
    if (!failure.isEmpty()) {
        std::printf("%s layout %d boxes: %s (after %.2f s)\n", label, boxes, qPrintable(failure), layout.wall);
        return;
    }
    std::printf("%s layout %d boxes: %.2f s wall %.2f s cpu, %lld mark tests (%.1f per box), drawing %d x %d\n", label,
                boxes, layout.wall, layout.cpu, static_cast<long long>(doc.markTests()), double(doc.markTests()) / n,
                doc.drawingWidth(), doc.drawingHeight());
    if (boxes > 20000)
        return;   // the plain scan is quadratic: minutes at 100,000 boxes
    doc.setPlainPushes(true);
    const TTimes plain = timed([&] { doc.layout(); });
    std::printf("%s layout %d boxes, plain scan: %.2f s wall, %lld mark tests\n", label, boxes, plain.wall,
                static_cast<long long>(doc.markTests()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int persons = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    QTemporaryDir tmp;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    const QStringList counts = (argc > 3 ? QString::fromLocal8Bit(argv[3]) : u"10000,100000"_s).split(u',');

    setStoreSettings(TStoreSettings());
    createMissingTables(dir);
    TAhnenDB db(dir);
    generateIfEmpty(db, persons, "generate");

    for (const QString &count : counts) {
        const int boxes = count.toInt();
        TGraphicSettings settings;
        settings.options.BaumArt = 0;
        settings.options.MaxPersonen = boxes;
        settings.options.MaxGenerationen = 50;
        settings.options.Foto = true;   // one more look-up per box, as by default
        TGraphicDoc doc;
        doc.loadOptions(settings);
        TDatabaseGraphicSource source(db);
        const TTimes build = timed([&] { doc.buildFromPerson(source, 1); });
        const double n = double(doc.elements().size());
        std::printf("build %d boxes: %.0f boxes, %zu clusters in %.2f s wall %.2f s cpu, %.2f look-ups per box\n",
                    boxes, n, doc.clusters().size(), build.wall, build.cpu, double(source.queries()) / n);
        layoutFigures("database", doc, boxes);
    }
    const QStringList randomCounts = (argc > 4 ? QString::fromLocal8Bit(argv[4]) : u"10000"_s).split(u',');
    for (const QString &count : randomCounts) {
        const int boxes = count.toInt();
        TRandomFamily family(boxes, 42);
        TGraphicSettings settings;
        settings.options.BaumArt = 0;
        settings.options.MaxPersonen = boxes;
        settings.options.MaxGenerationen = 50;
        settings.options.Foto = false;
        TGraphicDoc doc;
        doc.loadOptions(settings);
        const TTimes build = timed([&] { doc.buildFromPerson(family, 1); });
        std::printf("random family build %d boxes: %zu boxes in %.2f s wall\n", boxes, doc.elements().size(), build.wall);
        layoutFigures("random family", doc, boxes);
    }
    return 0;
}
