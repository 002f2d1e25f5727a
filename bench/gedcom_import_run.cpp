// Imports GEDCOM files into the in-memory store and prints what arrived and
// how long it took. For timing by hand; not a test.
#include "MemoryStore.h"
#include "gedcom/GedImporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // With GEDCOM_MESSAGES set, every importer message is printed after the summary.
    const bool printMessages = qEnvironmentVariableIsSet("GEDCOM_MESSAGES");
    // Each file goes into a fresh store, so the counts are per file.
    for (const QString &file : app.arguments().mid(1)) {
        TMemoryStore store;
        TGedImporter importer(file, store);
        importer.options.askForTagTitles = false;
        QElapsedTimer timer;
        timer.start();
        const TGedImportSummary summary = importer.run();
        const qint64 ms = timer.elapsed();
        int named = 0;
        int accented = 0;
        int broken = 0;
        QStringList samples;
        for (const auto &p : store.persons) {
            // Named means a first or last name is present.
            named += p->Vorname.isEmpty() && p->Nachname.isEmpty() ? 0 : 1;
            const QString name = p->Vorname + u' ' + p->Nachname;
            // Broken means a replacement character or a name not in composed form, such as "u"
            // followed by a combining diaeresis instead of "ü".
            if (name.contains(QChar(0xFFFD)) || name != name.normalized(QString::NormalizationForm_C))
                ++broken;
            bool nonAscii = false;
            for (QChar c : name)
                nonAscii |= c.unicode() > 0x7F;
            // Every name with a non-ASCII character counts, but only the first five become
            // samples.
            if (nonAscii && ++accented <= 5)
                samples << name;
        }
        // The rate is 0 when the import took under a millisecond, avoiding a division by zero.
        std::printf("%s: Personen: %d (mit Namen %d), Ehen: %d, Meldungen: %d, %lld ms, %.0f Personen/s\n",
                    qPrintable(QFileInfo(file).fileName()), summary.persons, named, summary.marriages, summary.messages,
                    ms, ms > 0 ? summary.persons * 1000.0 / double(ms) : 0.0);
        if (printMessages)
            for (const QString &m : importer.messages())
                std::printf("%s\n", qPrintable(m));
        std::printf("  Namen mit Akzent: %d (z. B. %s), fehlerhaft: %d\n", accented,
                    qPrintable(samples.join(u", "_s)), broken);
    }
    return 0;
}
