// The searches of the registers and special lists on a large "Person.DB".
//   bench_sonderlisten N DIR fill          fills DIR with N persons (once)
//   bench_sonderlisten N DIR names|places|calendar|top
// Each search runs in its own process, so the peak memory printed is its
// own: the name list (Nachname and Famname, by name), the place list by
// frequency (all six place fields), the birthday calendar with every year's
// anniversaries, and the top ancestors with two generations, men only.
#include "base/UserInterface.h"
#include "reports/DruckKalender.h"
#include "reports/DruckSonderListen.h"
#include "store/AhnenDB.h"
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "store/engine/Table.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// The generators take first syllables from any index but second and third syllables only from
// index 16 onwards, so the 32 entries from "ler" on serve as endings.
const QString kSyllables[] = {u"Mül"_s, u"Kel"_s, u"Brun"_s, u"Gäm"_s, u"Büh"_s, u"Weiß"_s, u"Hu"_s, u"Mei"_s,
                              u"Zür"_s, u"Fre"_s, u"Bach"_s, u"Hotz"_s, u"Lang"_s, u"Wal"_s, u"Sut"_s, u"Rüe"_s,
                              u"ler"_s, u"ner"_s, u"ber"_s, u"cher"_s, u"perle"_s, u"mann"_s, u"egger"_s, u"li"_s,
                              u"hard"_s, u"wil"_s, u"berg"_s, u"stein"_s, u"acher"_s, u"bühl"_s, u"matt"_s, u"au"_s,
                              u"ter"_s, u"sch"_s, u"ring"_s, u"haus"_s, u"feld"_s, u"rain"_s, u"holz"_s, u"bach"_s,
                              u"ott"_s, u"inger"_s, u"etsch"_s, u"mer"_s, u"ig"_s, u"is"_s, u"on"_s, u"at"_s};
constexpr int kSyllableCount = int(std::size(kSyllables));
const QString kGiven[] = {u"Hans"_s, u"Anna"_s, u"Jakob"_s, u"Verena"_s, u"Heinrich"_s, u"Regula"_s,
                          u"Ulrich"_s, u"Barbara"_s, u"Johann Jakob"_s, u"Anna Barbara"_s};

// Reads the high-water mark of resident memory from the Linux status file, in kB, and turns it
// into MB; returns -1 when the file cannot be opened or has no such line. Example: "VmHWM:
// 524288 kB" is cut to "524288" and gives 512.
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

// CPU time of the whole process, all its threads, in milliseconds.
qint64 cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// About 110,000 possible surnames, the common ones much more frequent.
QString surname(QRandomGenerator &rng)
{
    // A uniform index times a uniform fraction in [0, 1), truncated, so low indices come out far
    // more often than high ones; the last entry never comes out, since int(47 * d) stays below 47.
    const auto pick = [&] { return int(rng.bounded(kSyllableCount) * rng.generateDouble()); };
    // Start syllable, one ending and, in one case of three, a second ending.
    return kSyllables[pick()] + kSyllables[16 + rng.bounded(kSyllableCount - 16)]
        + (rng.bounded(3) == 0 ? kSyllables[16 + rng.bounded(kSyllableCount - 16)] : QString());
}

QString place(QRandomGenerator &rng)
{
    // Any syllable plus an ending and a canton suffix, " ZH" or " BE" half each.
    return kSyllables[rng.bounded(kSyllableCount)] + kSyllables[16 + rng.bounded(kSyllableCount - 16)]
        + (rng.bounded(2) ? u" ZH"_s : u" BE"_s);
}

QString date(QRandomGenerator &rng, int from)
{
    // Years run from `from` to `from` + 299; the text is "YYYY.MM.DD" with day 00 in one case of
    // ten. Example: from 1700, a draw of 124, month 3 and day 0 give "1824.03.00".
    const int year = from + int(rng.bounded(300));
    return u"%1.%2.%3"_s.arg(year, 4, 10, QChar(u'0'))
        .arg(1 + rng.bounded(12), 2, 10, QChar(u'0'))
        .arg(rng.bounded(10) == 0 ? 0 : 1 + rng.bounded(28), 2, 10, QChar(u'0'));
}

// Appends persons with the ids recordCount + 1 up to count, so a table of 40000 rows filled to
// 100000 gets the ids 40001 to 100000.
void fill(const QString &dir, int count)
{
    createMissingTables(dir);
    TTable t;
    t.setDatabaseName(dir);
    t.setTableName(kPersonTable.name());
    t.open();
    // A count at or below the rows present does nothing and prints nothing; a count of 0 from a
    // non-numeric argument ends here too.
    if (t.recordCount() >= count)
        return;
    QElapsedTimer timer;
    timer.start();
    // The fixed seed gives the same persons on every fill of an empty directory.
    QRandomGenerator rng(25);
    TEngineBatch batch;
    t.deferIndexes();
    for (int id = t.recordCount() + 1; id <= count; ++id) {
        // Odd ids are men and even ids women; the parent links below rely on this.
        const bool male = id % 2 == 1;
        t.insert();
        t.setFieldValue(u"Id"_s, id);
        t.setFieldValue(u"Vorname"_s, kGiven[rng.bounded(10)]);
        t.setFieldValue(u"Nachname"_s, surname(rng));
        if (!male && rng.bounded(2))
            t.setFieldValue(u"Famname"_s, surname(rng));
        t.setFieldValue(u"Geschlecht"_s, male ? u"M"_s : u"F"_s);
        // Seven in ten have parents among the persons some thousands before.
        if (id > 6000 && rng.bounded(10) < 7) {
            const int back = 1000 + int(rng.bounded(5000));
            // Setting the low bit makes the father odd, a man, and father + 1 even, a woman.
            // Example: id 9000 and back 2500 give father 6501 and mother 6502. With id above 6000
            // and back from 1000 to 5999, both parents have lower ids and exist already.
            const int father = (id - back) | 1;
            t.setFieldValue(u"Vater"_s, father);
            t.setFieldValue(u"Mutter"_s, father + 1);
        }
        // Eight in ten get a birth date, the rest a baptism date; deaths, for half, start 60 years
        // later.
        if (rng.bounded(10) < 8)
            t.setFieldValue(u"Geburt"_s, date(rng, 1700));
        else
            t.setFieldValue(u"Taufe"_s, date(rng, 1700));
        if (rng.bounded(2))
            t.setFieldValue(u"Tod"_s, date(rng, 1760));
        t.setFieldValue(u"Ort"_s, place(rng));
        t.setFieldValue(u"Buergerort"_s, place(rng));
        t.setFieldValue(u"GeburtOrt"_s, place(rng));
        if (rng.bounded(2))
            t.setFieldValue(u"TodOrt"_s, place(rng));
        t.post();
    }
    // All posted rows are committed together once the loop ends.
    batch.commit();
    std::printf("Person.DB gefüllt: %d Zeilen in %lld ms\n", count, timer.elapsed());
}

// Wall-clock and CPU time cover only the search; the peak is the whole process's high-water mark.
void run(const char *label, TDruckSuchListe &list, TAhnenDB &db)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 cpu = cpuMs();
    list.search(db);
    std::printf("%s: %lld ms (CPU %lld ms), %s, Spitze %ld MB\n", label, timer.elapsed(), cpuMs() - cpu,
                qPrintable(list.statusText()), peakMegabytes());
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "Aufruf: bench_sonderlisten N VERZEICHNIS fill|names|places|calendar|top\n");
        return 1;
    }
    const int count = QByteArray(argv[1]).toInt();
    const QString dir = QString::fromLocal8Bit(argv[2]);
    const QByteArray what = argv[3];
    if (what == "fill") {
        fill(dir, count);
        return 0;
    }
    // An unknown fourth argument opens the database, runs nothing and still returns 0.
    TAhnenDB db(dir);
    if (what == "names") {
        TDruckNamensListe list;
        run("Namenliste (Nachname, Name durch Heirat)", list, db);
    } else if (what == "places") {
        TDruckOrtsListe list;
        list.andereOrte = true;
        list.byFrequency = true;
        run("Ortsliste nach Häufigkeit (alle Ortsfelder)", list, db);
    } else if (what == "calendar") {
        TDruckKalender list;
        list.year = 2024;
        list.options.ints[2] = 0;
        list.options.ints[3] = 0;
        run("Kalender 2024, Geburtstage jedes Jahr", list, db);
    } else if (what == "top") {
        TDruckSpitzenahnen list;
        list.options.ints[0] = 2;
        list.options.bools[0] = true;
        run("Spitzenahnen (2 Kindergenerationen)", list, db);
    }
    return 0;
}
