// The regroup of a web-site register by initial:
//   bench_html_regroup [N]
// Files N random headings (German letters, umlauts, a few letters outside
// the basic plane) into a register, sorts it once and regroups it; prints
// the time of each step and checks that the groups stand in the order of
// their initials with the whole-heading order inside each.
#include "base/TextOrder.h"
#include "html/HtmlRegister.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const QString letters = u"abcdefghijklmnopqrstuvwxyzäöüßABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ"_s;
    QRandomGenerator random(42);
    THtmlRegister reg;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < n; ++i) {
        QString h;
        const int length = 4 + int(random.bounded(12));
        if (random.bounded(1000) == 0)
            h += u"𝔄"_s;
        for (int k = 0; k < length; ++k)
            h += letters.at(int(random.bounded(letters.size())));
        reg.add(h, i);
    }
    const qint64 filed = clock.restart();
    reg.order();
    const qint64 ordered = clock.restart();
    reg.regroupByInitial();
    const qint64 regrouped = clock.restart();
    bool grouped = true;
    for (int i = 1; i < reg.count() && grouped; ++i) {
        grouped = reg.initialRank(i - 1) < reg.initialRank(i)
                  || (reg.initialRank(i - 1) == reg.initialRank(i)
                      && compareText(reg.entry(i - 1).heading, reg.entry(i).heading) <= 0);
    }
    QTextStream(stdout) << u"%1 Überschriften: einordnen %2 ms, sortieren %3 ms, nach Anfangsbuchstaben gruppieren %4 ms, "
                           "Reihenfolge %5\n"_s.arg(reg.count())
                               .arg(filed)
                               .arg(ordered)
                               .arg(regrouped)
                               .arg(grouped ? u"richtig"_s : u"FALSCH"_s);
    return grouped ? 0 : 1;
}
