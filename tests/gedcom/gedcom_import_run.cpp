// Imports GEDCOM files into the in-memory store and prints what arrived and
// how long it took. For timing by hand; not a test.
#include "MemoryStore.h"
#include "gedcom/GedImporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const QString &file : app.arguments().mid(1)) {
        TMemoryStore store;
        TGedImporter importer(file, store);
        importer.options.askForTagTitles = false;
        QElapsedTimer timer;
        timer.start();
        const TGedImportSummary summary = importer.run();
        const qint64 ms = timer.elapsed();
        int named = 0;
        for (const auto &p : store.persons)
            named += p->Vorname.isEmpty() && p->Nachname.isEmpty() ? 0 : 1;
        std::printf("%s: Personen: %d (mit Namen %d), Ehen: %d, Meldungen: %d, %lld ms, %.0f Personen/s\n",
                    qPrintable(file), summary.persons, named, summary.marriages, summary.messages,
                    ms, ms > 0 ? summary.persons * 1000.0 / double(ms) : 0.0);
    }
    return 0;
}
