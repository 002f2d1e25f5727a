// TableEnlarger's work, run by hand:  bench_enlarge [persons=1000000] [dir]
// Fills a Person.DB at 4096 bytes per block with generated persons (every
// index of the family table), then times the enlarging utility's
// restructure to 32768 as the window runs it, and checks the result.
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "store/engine/Table.h"
#include "tools/TableEnlarger/EnlargerModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// With the fixed seed 4711 in fill, the same rows come out on every run.
const QString kSurnames[] = {u"Müller"_s, u"Meier"_s, u"Schmid"_s, u"Keller"_s, u"Weiß"_s,
                             u"Huber"_s, u"Brunner"_s, u"Zürcher"_s, u"Bühler"_s, u"Gämperle"_s};
const QString kGiven[] = {u"Hans"_s, u"Anna"_s, u"Jörg"_s, u"Verena"_s,
                          u"Ulrich"_s, u"Régula"_s, u"Jakob"_s, u"Barbara"_s};

// Creates Person.DB and shrinks its blocks to 4096 before opening. It then inserts all persons in
// one batch with deferred indexes, so each secondary index is built once at commit.
void fill(const QString &dir, int persons)
{
    TTable t;
    t.setDatabaseName(dir);
    createTable(t, kPersonTable);
    // The block size is changed on the unopened file, before any rows exist.
    TTable::restructure(t.filePath(), u"BLOCK SIZE"_s, u"4096"_s);
    t.open();
    QRandomGenerator rng(4711);
    TEngineBatch batch;
    t.deferIndexes();
    for (int id = 1; id <= persons; ++id) {
        t.insert();
        t.setFieldValue(u"Id"_s, id);
        // A number of up to 4999 is appended, as in "Müller1234", so the name index has many
        // distinct keys.
        t.setFieldValue(u"Nachname"_s, QString(kSurnames[rng.bounded(10)] + QString::number(rng.bounded(5000))));
        t.setFieldValue(u"Vorname"_s, kGiven[rng.bounded(8)]);
        // Each father is a random earlier Id, 0 for the first ten; id 11 gets a father from 1 to
        // 10.
        t.setFieldValue(u"Vater"_s, id > 10 ? int(rng.bounded(id - 1)) + 1 : 0);
        t.setFieldValue(u"Geburt"_s, u"%1.%2.%3"_s.arg(1600 + rng.bounded(400))
                                         .arg(1 + rng.bounded(12), 2, 10, QLatin1Char('0'))
                                         .arg(1 + rng.bounded(28), 2, 10, QLatin1Char('0')));
        t.setFieldValue(u"GeburtOrt"_s, u"Winterthur"_s);
        t.setFieldValue(u"Beruf"_s, u"Landwirt und Gemeindeschreiber"_s);
        t.setFieldValue(u"Geschlecht"_s, rng.bounded(2) ? u"M"_s : u"F"_s);
        t.post();
    }
    batch.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // With no arguments, one million persons are written into a temporary directory that is
    // removed on exit.
    const int persons = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    QTemporaryDir tmp;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    QElapsedTimer timer;
    timer.start();
    fill(dir, persons);
    const QString path = QDir(dir).filePath(u"Person.DB"_s);
    // Shifting by 20 turns bytes into whole megabytes.
    std::printf("fill %d persons at 4096: %.1f s, %lld MB\n", persons, timer.elapsed() / 1000.0,
                QFileInfo(path).size() >> 20);

    TEnlargerModel model;
    // Any failure to open or restructure ends with exit code 2, the same as a wrong result.
    if (const TResult<void> opened = model.openTable(path); !opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        return 2;
    }
    // The target size is chosen by its position in the model's list, the way a selection in the
    // window would choose it.
    model.chooseBlockSize(model.blockSizeItems().indexOf(u"32768"_s));
    timer.restart();
    if (const TResult<void> done = model.restructure(); !done) {
        std::fprintf(stderr, "%s\n", qPrintable(done.error()));
        return 2;
    }
    const qint64 ms = timer.elapsed();
    TTable &table = model.table();
    // Success requires both the new block size and an unchanged row count; the process exits 0
    // only then.
    const bool ok = table.blockSize() == 32768 && table.recordCount() == persons;
    std::printf("Person.DB 4096 -> 32768 (%d persons): %.1f s, %lld MB, %s\n", persons, ms / 1000.0,
                QFileInfo(path).size() >> 20, ok ? "rows and block size checked" : "WRONG RESULT");
    return ok ? 0 : 2;
}
