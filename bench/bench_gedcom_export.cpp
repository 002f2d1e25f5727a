// GEDCOM export figures, run by hand:  bench_gedcom_export [persons=100000] [dir]
// Generates a database (the one the import benchmark uses) unless `dir`
// already holds one, then exports it in each character set and reports
// persons/s.
#include "DatabaseGenerator.h"

#include "gedcom/GedExporter.h"
#include "store/AhnenDB.h"
#include "store/StoreSettings.h"
#include "store/engine/Table.h"
#include "store/TableDefinitions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int persons = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir tmp;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();

    setStoreSettings(TStoreSettings());
    createMissingTables(dir);
    TAhnenDB db(dir);
    generateIfEmpty(db, persons, "generate");   // a directory given again is exported as it is
    QElapsedTimer timer;

    const std::pair<TGedCharset, const char *> charsets[] = {
        {TGedCharset::Ansi, "ANSI"}, {TGedCharset::Ansel, "ANSEL"}, {TGedCharset::Utf8, "UTF-8"}};
    for (const auto &[charset, name] : charsets) {
        const QString file = QDir(tmp.path()).filePath(u"export.ged"_s);
        TGedExporter exporter(file, db);
        exporter.options.charset = charset;
        timer.restart();
        const std::clock_t cpuStart = std::clock();
        const TGedExportSummary summary = exporter.run();
        const double seconds = timer.elapsed() / 1000.0;
        // Processor time as well: on a shared machine the wall clock also
        // counts the time other programs had the processor.
        const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        std::printf("export %-5s: %d persons, %d families, %d parent pairs, %.1f MB in %.2f s = %.0f persons/s"
                    " (processor %.2f s = %.0f persons/s)\n",
                    name, summary.persons, summary.families, summary.pairFamilies,
                    QFileInfo(file).size() / 1e6, seconds, summary.persons / seconds, cpu, summary.persons / cpu);
    }
    return 0;
}
