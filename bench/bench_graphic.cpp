// Ancestor-graphic figures, run by hand:
//   bench_graphic [persons=1000000] [dir] [boxes=10000,100000]
// Generates a database (or reuses the one in `dir` when it has persons) and,
// for each box count, builds the descendants graphic of person 1 (the
// generated families all descend from the first couple) with that person
// limit, then lays it out. Prints the build time, the index look-ups per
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
#include <QTemporaryDir>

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
        const TTimes layout = timed([&] { doc.layout(); });
        std::printf("layout %d boxes: %.2f s wall %.2f s cpu, %lld mark tests (%.1f per box), drawing %d x %d\n",
                    boxes, layout.wall, layout.cpu, static_cast<long long>(doc.markTests()),
                    double(doc.markTests()) / n, doc.drawingWidth(), doc.drawingHeight());
        doc.setPlainPushes(true);
        const TTimes plain = timed([&] { doc.layout(); });
        std::printf("layout %d boxes, plain scan: %.2f s wall, %lld mark tests\n", boxes, plain.wall,
                    static_cast<long long>(doc.markTests()));
        std::fflush(stdout);
    }
    return 0;
}
