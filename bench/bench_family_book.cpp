// The search of the printed local family book in the "Datum" order: the walk
// over every person, the sort by entry text and the parent passes.
//   bench_family_book N DIR
// Fills Person.DB in DIR with N persons in families (when it holds fewer):
// parents from earlier rows, one person in ten undated, one child in
// twenty "born" before its parents, so the passes have entries to move.
// Every person is found (women too, no texts, no dates).
#include "base/UserInterface.h"
#include "reports/DruckOrtsfamilienbuch.h"
#include "store/AhnenDB.h"
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "store/engine/Table.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString kGiven[] = {u"Hans"_s, u"Anna"_s, u"Jakob"_s, u"Verena"_s, u"Heinrich"_s, u"Regula"_s,
                          u"Ulrich"_s, u"Barbara"_s};
const QString kSurnames[] = {u"Müller"_s, u"Keller"_s, u"Brunner"_s, u"Gämperle"_s, u"Bühler"_s, u"Weiß"_s};

long peakMegabytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

void fillFamilies(const QString &dir, int count)
{
    createMissingTables(dir);
    TTable t;
    t.setDatabaseName(dir);
    t.setTableName(kPersonTable.name());
    t.open();
    if (t.recordCount() >= count)
        return;
    QElapsedTimer timer;
    timer.start();
    QRandomGenerator rng(26);
    std::vector<int> year(size_t(count) + 1, 0);
    TEngineBatch batch;
    t.deferIndexes();
    for (int id = t.recordCount() + 1; id <= count; ++id) {
        const bool male = id % 2 == 1;
        int vater = 0, mutter = 0;
        int born = 1600 + rng.bounded(40);
        if (id > 200) {
            // Parents among the last 20,000 rows: a few generations deep.
            const int from = qMax(1, id - 20000);
            vater = from + 2 * int(rng.bounded(quint32((id - from) / 2)));
            vater += vater % 2 == 0 ? 1 : 0;
            mutter = vater + 1 < id ? vater + 1 : 0;
            born = qMax(year[size_t(vater)], mutter ? year[size_t(mutter)] : 0) + 20 + int(rng.bounded(20));
            if (rng.bounded(20) == 0)
                born -= 60;   // "born" before the parents
        }
        year[size_t(id)] = born;
        t.insert();
        t.setFieldValue(u"Id"_s, id);
        t.setFieldValue(u"Vorname"_s, kGiven[rng.bounded(8)]);
        t.setFieldValue(u"Nachname"_s, kSurnames[rng.bounded(6)]);
        if (rng.bounded(10) != 0)
            t.setFieldValue(u"Geburt"_s, u"%1.%2.%3"_s.arg(born).arg(1 + rng.bounded(12), 2, 10, QChar(u'0'))
                                             .arg(1 + rng.bounded(28), 2, 10, QChar(u'0')));
        t.setFieldValue(u"Geschlecht"_s, male ? u"M"_s : u"F"_s);
        t.setFieldValue(u"Vater"_s, vater);
        t.setFieldValue(u"Mutter"_s, mutter);
        t.post();
    }
    batch.commit();
    std::printf("Person.DB gefüllt: %d Zeilen in %lld ms\n", count, timer.elapsed());
}

// Notes when the passes begin.
class TPassClock : public TUserInterface
{
public:
    QElapsedTimer clock;
    qint64 passesStart = -1;
    int passes = 0;
    void showStatus(const QString &text) override
    {
        if (text.startsWith(u"Personeneinträge werden sortiert."_s)) {
            if (passesStart < 0)
                passesStart = clock.elapsed();
            ++passes;
        }
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // identText needs no screen; the offscreen platform serves without one.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "Aufruf: bench_family_book N VERZEICHNIS\n");
        return 1;
    }
    const int count = args[1].toInt();
    fillFamilies(args[2], count);
    TAhnenDB db(args[2]);
    TPassClock ui;
    setUserInterface(&ui);
    TOFBSearch search;
    search.womenToo = true;
    ui.clock.start();
    const std::optional<std::vector<TOFBEntry>> book = searchFamilyBook(db, search);
    const qint64 total = ui.clock.elapsed();
    setUserInterface(nullptr);
    if (!book)
        return 2;
    std::printf("Ortsfamilienbuch Suche \"Datum\" (%zu Treffer): %lld ms, davon Durchgänge %lld ms (%d), "
                "peak %ld MB\n",
                book->size(), total, total - ui.passesStart, ui.passes, peakMegabytes());
    return 0;
}
