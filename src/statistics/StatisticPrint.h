#pragma once
#include "statistics/Statistics.h"

#include <QImage>
#include <QRect>
#include <QString>

class TPagePrinter;
struct TDruckAllgemeinOptions;

// The page title of a printed statistic: "Kinlore-Statistik " + the
// evaluation's name; for a scope a line "Vorfahren von …"/"Nachkommen von …"
// with the start person's text; for a birth range a line "(Geburt der
// Personen zwischen … und …)", "(… nach …)" or "(… vor …)".
QString statisticPrintTitle(const TStatisticRequest &request, const QString &startPersonText);

// The area the chart takes on the page: from the top left of the printable
// rect, as wide as it, as high as the smaller of its width and height.
QRect statisticChartRect(const TPagePrinter &printer);

// Composes the one page: title, fonts, copies and margins (top margin × 1.5)
// from the print settings, and `chart` drawn into statisticChartRect().
void composeStatisticPage(TPagePrinter &printer, const TDruckAllgemeinOptions &options, const QString &title,
                          const QImage &chart);
