// The result grid of the extended search fed with N result lines (default
// 30000, the most a search returns), in its window as the search leaves it:
//   - the fill: the lines handed to the grid's model, the first line made
//     current and the grid painted;
//   - going to the last line and painting there;
//   - "Alle markieren" (every line highlighted) and painting.
// Each best and median of five runs, wall clock; peak memory of the process.
// Usage: bench_xsearch_grid [N]
#include "search/ExtendedSearch.h"
#include "search/SuchenComplexDlgM.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Lines as the search makes them with the stored default columns
// (Vorname, Nachname, Geburt, Bürgerort, Tod, Lebensort, Beruf).
std::vector<TExtendedSearchLine> makeLines(int count)
{
    const QString firstNames[] = {u"Anna"_s, u"Johann Heinrich"_s, u"Maria Barbara"_s, u"Jörg"_s, u"Verena"_s};
    const QString surnames[] = {u"Häfeli"_s, u"Müller"_s, u"Schmid"_s, u"Weiß"_s, u"Zürcher"_s};
    const QString places[] = {u"Wädenswil"_s, u"Hinwil"_s, u"Zürich"_s, u"Bäretswil"_s, u""_s};
    std::vector<TExtendedSearchLine> lines(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TExtendedSearchLine &line = lines[size_t(i)];
        line.id = 1000 + i;
        line.cells = {firstNames[i % 5],
                      surnames[i / 5 % 5],
                      u"%1.%2.%3"_s.arg(i % 28 + 1, 2, 10, QChar(u'0')).arg(i % 12 + 1, 2, 10, QChar(u'0')).arg(1700 + i % 250),
                      places[i / 7 % 5],
                      i % 3 ? QString() : u"12.05.%1"_s.arg(1760 + i % 250),
                      places[i / 11 % 5],
                      i % 4 ? u"Landwirt"_s : QString()};
    }
    return lines;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void timed(const char *label, int lines, const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int run = 0; run < 5; ++run) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("grid %s (%d lines): %.1f ms best, %.1f ms median, peak %ld MB\n", label, lines, ms.front(),
                ms[ms.size() / 2], peakMegabytes());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(QString::fromLocal8Bit(argv[1]).toInt(), 1) : TExtendedSearch::kCapacity;

    TSuchenComplexDlg window(nullptr, Qt::Widget);
    window.resize(1000, 950);
    window.show();
    QApplication::processEvents();
    TPersonGrid *grid = window.PersonListBox;
    std::vector<TExtendedSearchLine> lines;
    std::printf("peak before: %ld MB\n", peakMegabytes());

    // As the search ends: the model takes the lines, the first is current.
    timed("fill and paint", count,
          [&] {
              window.model->clear();
              QApplication::processEvents();
              lines = makeLines(count);
          },
          [&] {
              window.model->setLines(std::move(lines));
              grid->setCurrentIndex(window.model->index(0, 0));
              grid->viewport()->repaint();
          });
    timed("to the last line and paint", count,
          [&] {
              grid->scrollToTop();
              QApplication::processEvents();
          },
          [&] {
              grid->setCurrentIndex(window.model->index(count - 1, 0));
              grid->scrollToBottom();
              grid->viewport()->repaint();
          });
    std::printf("scroll bar after going to the last line: %d of %d, %d lines in view\n",
                grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum(),
                grid->viewport()->height() / grid->rowHeight(0));
    timed("Alle markieren and paint", count,
          [&] {
              grid->clearSelection();
              QApplication::processEvents();
          },
          [&] {
              window.selectAllLines();
              grid->viewport()->repaint();
          });
    std::printf("lines in the grid: %d, highlighted: %lld\n", window.model->rowCount(),
                static_cast<long long>(window.markedPersonIds().size()));
    return 0;
}
