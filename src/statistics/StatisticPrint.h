#pragma once
#include "statistics/Statistics.h"

#include <QImage>
#include <QRect>
#include <QString>

class TPagePrinter;
struct TDruckAllgemeinOptions;

// The page title of a printed statistic, as lines: "Kinlore-Statistik " +
// the evaluation's name; for a scope "Vorfahren von …"/"Nachkommen von …"
// with the start person's text; for a birth range "(Geburt der Personen
// zwischen … und …)", "(… nach …)" or "(… vor …)".
QStringList statisticPrintTitle(const TStatisticRequest &request, const QString &startPersonText);

// Sets the page printer up from the print settings: fonts of header and
// footer, copies, collation, margins with the top margin × 1.5.
void setUpStatisticPrinter(TPagePrinter &printer, const TDruckAllgemeinOptions &options);

// The area the chart takes on the page: from the left of the printable
// rect, below the `titleLines` − 1 lines the body shows, as wide as the
// printable rect and as high as the smaller of its width and the height
// left.
QRect statisticChartRect(const TPagePrinter &printer, int titleLines);

// Composes the one page on a printer set up before: the first title line
// heads the page (the header shows one line), the further lines open the
// body, and `chart` is drawn into statisticChartRect().
void composeStatisticPage(TPagePrinter &printer, const QStringList &title, const QImage &chart);
