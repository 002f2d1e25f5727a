#pragma once
#include "base/Result.h"

#include <QRectF>
#include <QString>

class QPainter;
class TChartData;

// Draws chart data as grouped bars without a chart library (the command
// line, which has no windows): main title and scope line on top, the value
// axis from 0 to the chart's maximum on the left, the short point labels
// below, the series legends at the bottom. Texts are drawn as plain text.
void paintChart(QPainter &painter, const QRectF &rect, const TChartData &chart);

// A step of 1, 2 or 5 times a power of ten giving about five value axis
// ticks from 0 to `max`.
double chartTickStep(double max);

// The chart as a PNG file of 1000 × 700 pixels, written through TSafeFile.
TResult<void> writeChartPng(const QString &path, const TChartData &chart);
