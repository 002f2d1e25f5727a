// Engine figures, run by hand:  bench_engine [rows=1000000] [dir] [block size]
// Prints rows/s for single commits and for a batch, the time of an ordered
// walk over all rows and of a range look-up on the father index.
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "store/engine/Table.h"
#include "tools/restruct.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString kSurnames[] = {u"Müller"_s, u"Meier"_s, u"Schmid"_s,
                             u"Keller"_s, u"Weiß"_s, u"Huber"_s,
                             u"Brunner"_s, u"Zürcher"_s, u"Bühler"_s,
                             u"Gämperle"_s};
const QString kGiven[] = {u"Hans"_s, u"Anna"_s, u"Jörg"_s,
                          u"Verena"_s, u"Ulrich"_s, u"Régula"_s,
                          u"Jakob"_s, u"Barbara"_s};

void addPerson(TTable &t, int id, QRandomGenerator &rng)
{
    t.insert();
    t.setFieldValue(u"Id"_s, id);
    t.setFieldValue(u"Nachname"_s, QString(kSurnames[rng.bounded(10)] + QString::number(rng.bounded(5000))));
    t.setFieldValue(u"Vorname"_s, kGiven[rng.bounded(8)]);
    t.setFieldValue(u"Vater"_s, id > 10 ? int(rng.bounded(id - 1)) + 1 : 0);
    t.setFieldValue(u"Geburt"_s, u"%1.%2.%3"_s
                                                  .arg(1600 + rng.bounded(400))
                                                  .arg(1 + rng.bounded(12), 2, 10, QLatin1Char('0'))
                                                  .arg(1 + rng.bounded(28), 2, 10, QLatin1Char('0')));
    t.setFieldValue(u"GeburtOrt"_s, u"Winterthur"_s);
    t.setFieldValue(u"Beruf"_s, u"Landwirt und Gemeindeschreiber"_s);
    t.setFieldValue(u"Geschlecht"_s, rng.bounded(2) ? u"M"_s : u"F"_s);
    t.post();
}

double rate(int rows, qint64 ms)
{
    return ms > 0 ? rows * 1000.0 / double(ms) : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int total = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    QTemporaryDir tmp;
    const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    QRandomGenerator rng(4711);
    QElapsedTimer timer;

    TTable t;
    t.setDatabaseName(dir);
    createTable(t, kPersonTable);
    if (argc > 3) {   // optional block size instead of the tables' own
        t.setExclusive(true);
        t.open();
        SetTableBlockSize(t, QString::fromLocal8Bit(argv[3]).toInt());
        t.close();
        t.setExclusive(false);
    }
    t.open();
    std::printf("block size %d\n", t.blockSize());

    // Each single commit waits for the disk: a few thousand give the rate.
    const int single = qMin(total, 2000);
    timer.start();
    for (int id = 1; id <= single; ++id)
        addPerson(t, id, rng);
    std::printf("insert, one commit per row:  %8.0f rows/s (%d rows)\n", rate(single, timer.elapsed()), single);

    // A batch that keeps every index up to date row by row, as a job does
    // that writes into a table it also searches ...
    t.emptyTable();
    const int batched = qMin(total, 100000);
    timer.restart();
    {
        TEngineBatch batch;
        for (int id = 1; id <= batched; ++id)
            addPerson(t, id, rng);
        batch.commit();
    }
    std::printf("insert, engine batch:        %8.0f rows/s (%d rows)\n", rate(batched, timer.elapsed()), batched);

    // ... and the bulk path of a job that fills the table: the secondary
    // indexes are built once, by one sort each, when the batch commits.
    t.emptyTable();
    qint64 rowsMs = 0;
    timer.restart();
    {
        TEngineBatch batch;
        t.deferIndexes();
        for (int id = 1; id <= batched; ++id)
            addPerson(t, id, rng);
        rowsMs = timer.elapsed();
        batch.commit();
    }
    std::printf("insert, batch, bulk indexes: %8.0f rows/s (%d rows; rows %.2f s, commit with the index builds %.2f s)\n",
                rate(batched, timer.elapsed()), batched, rowsMs / 1000.0, (timer.elapsed() - rowsMs) / 1000.0);

    {
        TEngineBatch batch;
        for (int id = batched + 1; id <= total; ++id)
            addPerson(t, id, rng);
        batch.commit();
    }
    t.close();
    t.open();

    timer.restart();
    t.setIndexFieldNames(u"Nachname;Vorname;Geburt"_s);
    int walked = 0;
    QString previous;
    for (t.first(); !t.eof(); t.next()) {
        previous = t.asString(u"Nachname"_s);
        ++walked;
    }
    std::printf("ordered walk (Nachname1):    %8.3f s for %d rows\n", timer.elapsed() / 1000.0, walked);

    t.setIndexFieldNames(u"Vater;Geburt"_s);
    const int lookups = 2000;
    int found = 0;
    timer.restart();
    for (int i = 0; i < lookups; ++i) {
        const int father = int(rng.bounded(total)) + 1;
        t.setRange({father}, {father});
        for (t.first(); !t.eof(); t.next())
            ++found;
    }
    const double perLookup = double(timer.nsecsElapsed()) / lookups / 1e6;
    std::printf("range look-up (Vater1):      %8.3f ms each (%d look-ups, %d rows)\n", perLookup, lookups, found);
    return 0;
}
