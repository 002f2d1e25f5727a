// Printed reports: text engine layout, the person iterator and a job of
// thousands of pages with its preview.
//   bench_reports N DIR
// N persons for the iterator walk (Person.DB is filled directly through the
// engine in DIR when it is empty); 10,000 paragraphs; a 5,000-page job.
#include "reports/AttrPrinter.h"
#include "reports/PagePrinter.h"
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/PersonIterator.h"
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "store/engine/Table.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>
#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kGiven[] = {u"Hans"_s, u"Anna"_s, u"Jakob"_s, u"Verena"_s, u"Heinrich"_s, u"Regula"_s,
                          u"Ulrich"_s, u"Barbara"_s};
const QString kSurnames[] = {u"Müller"_s, u"Keller"_s, u"Brunner"_s, u"Gämperle"_s, u"Bühler"_s, u"Weiß"_s};

// Peak resident memory of the process in MB (Linux).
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

// Pages of A4 with 20 mm margins; a new page when the area is full.
class TBenchHost : public TAttrPrinterHost
{
public:
    TBenchHost() { m_printer.beginDoc(); }
    TPagePrinter &printer() override { return m_printer; }
    void newPage(TPrintArea &area) override
    {
        m_printer.newPage();
        reset(area);
    }
    void reset(TPrintArea &area) const
    {
        const QRect page = m_printer.printableRect();
        area.left = area.x = page.left();
        area.right = page.right() + 1;
        area.top = page.top();
        area.bottom = page.bottom() + 1;
    }

private:
    TPagePrinter m_printer;
};

std::vector<std::unique_ptr<TPersonDetail>> makePersons(int count)
{
    QRandomGenerator rng(7);
    std::vector<std::unique_ptr<TPersonDetail>> persons;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<TPersonDetail>();
        p->Id = i + 1;
        p->Vorname = kGiven[rng.bounded(8)] + u' ' + kGiven[rng.bounded(8)];
        p->Nachname = kSurnames[rng.bounded(6)];
        p->Geburt = u"%1.%2.%3"_s.arg(1700 + rng.bounded(250)).arg(1 + rng.bounded(12), 2, 10, QChar(u'0')).arg(1 + rng.bounded(28), 2, 10, QChar(u'0'));
        p->GeburtOrt = u"Bäretswil"_s;
        p->Tod = u"%1.00.00"_s.arg(1760 + rng.bounded(250));
        p->BuergerOrt = u"Hinwil ZH"_s;
        p->Beruf = u"Landwirt und Heimweber"_s;
        p->Kommentar = {u"Bewirtschaftete den Hof «Im Grund» und webte im Winter Baumwolle für den Verleger in Wald."_s};
        persons.push_back(std::move(p));
    }
    return persons;
}

const QStringList kAttributes = {u"5"_s, u"0"_s, u"101"_s, u"21"_s};

void benchParagraphs()
{
    const auto persons = makePersons(10000);
    TBenchHost host;
    host.printer().setFont(printFont(u"Arial"_s, 9));
    TPrintArea area;
    host.reset(area);
    TAttrPrinter engine;
    QElapsedTimer timer;
    timer.start();
    for (const auto &person : persons)
        area.top = engine.printPerson(*person, QString::number(person->Id), host, area, 1, kAttributes) + 400;
    host.printer().endDoc();
    const qint64 ms = timer.elapsed();
    std::printf("10000 Absätze gesetzt: %lld ms = %.3f ms je Person, %d Seiten\n", ms, ms / 10000.0,
                host.printer().pageCount());
}

void benchBigJob()
{
    // About 14 paragraphs a page: 70,000 give 5,000 pages.
    const auto persons = makePersons(5000);
    TBenchHost host;
    host.printer().setFont(printFont(u"Arial"_s, 9));
    host.printer().title = u"Personenliste"_s;
    TPrintArea area;
    host.reset(area);
    TAttrPrinter engine;
    QElapsedTimer timer;
    timer.start();
    for (int n = 0; host.printer().pageCount() < 5000; ++n) {
        TPersonDetail &person = *persons[size_t(n) % persons.size()];
        area.top = engine.printPerson(person, QString::number(n + 1), host, area, 1, kAttributes) + 400;
    }
    host.printer().endDoc();
    const qint64 layoutMs = timer.elapsed();
    std::printf("Auftrag mit %d Seiten: %lld ms, Seiten im Speicher %lld MB, ausgelagert: %s, Spitze %ld MB\n",
                host.printer().pageCount(), layoutMs, host.printer().memoryBytes() / (1024 * 1024),
                host.printer().spilled() ? "ja" : "nein", peakMegabytes());

    // A page change of the preview: read one page and paint it at 100 %
    // on a 96-dpi screen.
    const qreal scale = scaleFor(96);
    QImage screen(qCeil(21000 * scale), qCeil(29700 * scale), QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator rng(3);
    qint64 worst = 0;
    timer.start();
    const int changes = 100;
    for (int i = 0; i < changes; ++i) {
        QElapsedTimer one;
        one.start();
        screen.fill(Qt::white);
        QPainter painter(&screen);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        host.printer().paintPage(int(rng.bounded(host.printer().pageCount())), painter);
        painter.end();
        worst = qMax(worst, one.elapsed());
    }
    std::printf("Vorschau Seitenwechsel (5000 Seiten, 100 %%): %.1f ms im Mittel, höchstens %lld ms\n",
                double(timer.elapsed()) / changes, worst);
}

void fillPersons(const QString &dir, int count)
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
    QRandomGenerator rng(11);
    TEngineBatch batch;
    t.deferIndexes();
    for (int id = t.recordCount() + 1; id <= count; ++id) {
        t.insert();
        t.setFieldValue(u"Id"_s, id);
        t.setFieldValue(u"Vorname"_s, kGiven[rng.bounded(8)]);
        t.setFieldValue(u"Nachname"_s, kSurnames[rng.bounded(6)]);
        t.setFieldValue(u"Geburt"_s, u"%1.00.00"_s.arg(1700 + rng.bounded(300)));
        t.setFieldValue(u"Geschlecht"_s, rng.bounded(2) ? u"M"_s : u"F"_s);
        t.post();
    }
    batch.commit();
    std::printf("Person.DB gefüllt: %d Zeilen in %lld ms\n", count, timer.elapsed());
}

// CPU time of the process in milliseconds: on a machine shared with
// builds the wall-clock figure says more about the load than the walk.
qint64 cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void benchIterator(const QString &dir, int count, bool plainWalks)
{
    fillPersons(dir, count);
    TAhnenDB db(dir);
    if (plainWalks) {
        // The engine's own walk over the same index, for comparison.
        QElapsedTimer timer;
        timer.start();
        const qint64 cpu = cpuMs();
        TTable t;
        t.setDatabaseName(dir);
        t.setTableName(kPersonTable.name());
        t.open();
        t.setIndexFieldNames(u"Vorname"_s);
        const int idColumn = t.fieldIndex(u"Id"_s);
        qint64 sum = 0;
        for (t.first(); !t.eof(); t.next())
            sum += t.fieldValueAt(idColumn).toInt();
        std::printf("Tabellen-Cursor nach Vorname (Vergleich): %lld ms (CPU %lld ms)\n", timer.elapsed(),
                    cpuMs() - cpu);
    }
    for (const bool full : {false, true}) {
        if (!plainWalks)
            break;
        QElapsedTimer timer;
        timer.start();
        const qint64 cpu = cpuMs();
        TPersonIterator walk(db, u"Vorname"_s);
        int rows = 0;
        if (full) {
            for (auto p = walk.current(); p; p = walk.next())
                ++rows;
        } else {
            TPerson person;
            for (bool more = walk.currentInto(person); more; more = walk.nextInto(person))
                ++rows;
        }
        std::printf("Iterator nach Vorname, %s: %d Zeilen in %lld ms (CPU %lld ms)\n",
                    full ? "ganze Datensätze" : "Listenspalten", rows, timer.elapsed(), cpuMs() - cpu);
    }
    // A write at every step (the walk then looks its row up and seeks again),
    // inside an engine batch that is rolled back: the figure is the walk's
    // and the write's, not the disk's commit of each row. The same writes
    // without the walk, in the same order (rows all over the file), give
    // the write's share; what remains is the walk's.
    const int writes = qMin(count, 10000);
    QList<TPerson> persons;
    {
        TPersonIterator walk(db, u"Vorname"_s);
        TPerson person;
        for (bool more = walk.currentInto(person); more && persons.size() < writes; more = walk.nextInto(person))
            persons.append(person);
    }
    QElapsedTimer timer;
    qint64 ms = 0, walkCpu = 0;
    int rows = 0;
    {
        TEngineBatch batch;
        timer.start();
        const qint64 cpu = cpuMs();
        TPersonIterator walk(db, u"Vorname"_s);
        TPerson person;
        for (bool more = walk.currentInto(person); more && rows < writes; more = walk.nextInto(person)) {
            person.Ort = u"Ort %1"_s.arg(rows);
            db.update(person);
            ++rows;
        }
        ms = timer.elapsed();
        walkCpu = cpuMs() - cpu;
    }
    qint64 writesOnly = 0, writesCpu = 0;
    {
        TEngineBatch batch;
        timer.start();
        const qint64 cpu = cpuMs();
        for (int i = 0; i < persons.size(); ++i) {
            TPerson person = persons[i];
            person.Ort = u"Ort %1"_s.arg(i);
            db.update(person);
        }
        writesOnly = timer.elapsed();
        writesCpu = cpuMs() - cpu;
    }
    std::printf("Iterator nach Vorname mit Schreiben bei jedem Schritt: %d Zeilen in %lld ms (CPU %lld ms), davon "
                "Schreiben allein %lld ms (CPU %lld ms); Anteil des Iterators hochgerechnet auf 1000000: %.1f s "
                "(CPU %.1f s)\n",
                rows, ms, walkCpu, writesOnly, writesCpu, (ms - writesOnly) * (1000000.0 / rows) / 1000.0,
                (walkCpu - writesCpu) * (1000000.0 / rows) / 1000.0);
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // each figure as soon as it is measured
    if (argc < 3) {
        std::fprintf(stderr, "Aufruf: bench_reports N VERZEICHNIS [walk|writewalk]\n");
        return 1;
    }
    // A third argument "walk" times the walks alone, "writewalk" only the
    // walk that writes at every step (for an instruction count of its steps
    // under callgrind: --toggle-collect='TPersonIterator::advance*').
    const QByteArray mode = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    if (mode.isEmpty()) {
        benchParagraphs();
        benchBigJob();
    }
    benchIterator(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[1]).toInt(), mode != "writewalk");
    return 0;
}
