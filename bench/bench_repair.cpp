// Table repair figures, run by hand:  bench_repair DIR [--damage]
// DIR holds a database (bench/run imports the generated GEDCOM file into
// it). Runs the whole repair in-process, as "Reparatur..." and
// `kinlore-cli repair` do, and reports its time, the longest pause between
// two progress reports and the peak memory. With --damage one block in the
// middle of key.DB's rows is overwritten first, so that the largest table
// is rebuilt row by row.
#include "base/UserInterface.h"
#include "exchange/TableRepair.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Answers Yes, and measures the gaps between progress reports (both the
// job's and the repair window's bars count).
class TBenchInterface final : public TUserInterface, public TRepairMonitor
{
public:
    TBenchInterface()
    {
        setUserInterface(this);
        m_clock.start();
    }
    ~TBenchInterface() override { setUserInterface(nullptr); }
    TAnswer ask(const QString &, int, TAnswer) override { return TAnswer::Yes; }
    void errorBox(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    // What a rebuild kept and set aside.
    void logMessage(const QString &text) override
    {
        if (text.contains(u"Datensätze"_s))
            std::printf("%s\n", qPrintable(text));
    }
    bool stepProgress(qint64) override
    {
        tick(u"Schritt"_s);
        return true;
    }
    void phaseProgress(TMaintenancePhase phase, int percent) override
    {
        tick(u"Phase %1 %2 %"_s.arg(int(phase)).arg(percent));
    }
    void tableStarted(const QString &path) override
    {
        m_table = QFileInfo(path).fileName();
        tick(u"Beginn"_s);
        std::printf("%s nach %.1f s\n", qPrintable(QFileInfo(path).fileName()), m_clock.elapsed() / 1000.0);
        std::fflush(stdout);
    }
    qint64 longestGap() const { return m_longest; }
    QString longestGapWhere() const { return m_where; }

private:
    void tick(const QString &what)
    {
        const qint64 now = m_clock.elapsed();
        if (now - m_last > m_longest) {
            m_longest = now - m_last;
            m_where = m_table + u": vor "_s + what + u" (nach "_s + m_previous + u')';
        }
        m_last = now;
        m_previous = what;
    }
    QString m_table = u"Sicherheitskopie"_s;
    QString m_previous;
    QString m_where;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Overwrites one leaf block in the middle of the rows of `table`: its
// block size, found in the file's header, and a block far enough in.
bool damageMiddle(const QString &table)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray header = file.read(100);
    int pageSize = (uchar(header[16]) << 8) | uchar(header[17]);
    if (pageSize == 1)
        pageSize = 65536;
    const qint64 pages = file.size() / pageSize;
    // Leaves are most of a table's blocks: a block in the middle is one.
    for (qint64 page = pages / 2; page < pages; ++page) {
        file.seek(page * pageSize);
        const char kind = file.read(1).at(0);
        if (kind == 0x0D) {   // a table leaf
            file.seek(page * pageSize);
            file.write(QByteArray(pageSize, char(0xA5)));
            std::printf("key.DB: Block %lld von %lld überschrieben\n", page + 1, pages);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 1;
    const QString dir = args[1];
    if (args.contains(u"--damage"_s) && !damageMiddle(QDir(dir).filePath(u"key.DB"_s)))
        return 2;
    TBenchInterface ui;
    QElapsedTimer timer;
    timer.start();
    TTableRepair repair(dir, &ui);
    const TRepairEnd end = repair.run();
    const qint64 ms = timer.elapsed();
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Reparatur%s: %.1f s, %s\n", args.contains(u"--damage"_s) ? " (key.DB beschädigt)" : "",
                ms / 1000.0, end == TRepairEnd::Repaired ? "alle Tabellen in Ordnung" : "nicht alle Tabellen repariert");
    std::printf("längste Pause zwischen Fortschrittsmeldungen: %lld ms (%s)\n", ui.longestGap(),
                qPrintable(ui.longestGapWhere()));
    std::printf("Spitzenspeicher: %ld MB\n", usage.ru_maxrss / 1024);
    QDir(repair.safetyDirectory()).removeRecursively();
    return end == TRepairEnd::Repaired ? 0 : 2;
}
