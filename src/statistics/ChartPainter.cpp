/*
 * Draws chart data as a grouped bar chart with titles, a value axis, point labels and a legend,
 * and saves it as PNG. paintChart lays out bands from top to bottom inside the given rectangle,
 * sizing everything from one line height, and chartTickStep picks the spacing of the value axis.
 */
#include "statistics/ChartPainter.h"
#include "base/SafeFile.h"
#include "statistics/ChartData.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

double chartTickStep(double max)
{
    // The step aims at about five ticks, rounded up to 1, 2 or 5 times a power of ten. A max of 37
    // gives raw 7.4 and step 10; a max of 120 gives raw 24 and step 50.
    const double raw = std::max(max, 1.0) / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw)
            return factor * power;
    }
    return 10 * power;
}

void paintChart(QPainter &painter, const QRectF &rect, const TChartData &chart)
{
    painter.save();
    painter.fillRect(rect, Qt::white);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    // Text scales with the height but never drops below 10 pixels: a 700 pixel high image gives 14
    // pixel text and a 21 pixel title.
    font.setPixelSize(std::max(10, int(rect.height() / 50)));
    QFont titleFont = font;
    titleFont.setBold(true);
    titleFont.setPixelSize(font.pixelSize() * 3 / 2);
    const QFontMetricsF fm(font);
    const QFontMetricsF tfm(titleFont);
    const double line = fm.height();
    double top = rect.top() + line / 2;

    painter.setFont(titleFont);
    painter.drawText(QRectF(rect.left(), top, rect.width(), tfm.height()), Qt::AlignCenter, chart.titles[ctMain]);
    top += tfm.height();
    painter.setFont(font);
    if (!chart.titles[ctScope].isEmpty()) {
        painter.drawText(QRectF(rect.left(), top, rect.width(), line), Qt::AlignCenter, chart.titles[ctScope]);
        top += line;
    }
    top += line;

    // A maximum of zero or less becomes 1, so yOf never divides by zero.
    const double max = chart.valueAxisMax > 0 ? chart.valueAxisMax : 1;
    const double step = chartTickStep(max);
    // The largest tick label sets the left margin. A max of 120 with step 50 draws ticks 0, 50 and
    // 100, so "100" is the label measured.
    const QString widest = QString::number(std::floor(max / step) * step);
    const double left = rect.left() + 2 * line + fm.horizontalAdvance(widest) + line / 2;
    const double right = rect.right() - line;
    const double bottom = rect.bottom() - 4 * line;
    const QRectF plot(QPointF(left, top), QPointF(right, bottom));
    const auto yOf = [&](double value) { return plot.bottom() - value / max * plot.height(); };

    // Value axis with its ticks and grid lines, and its title turned upwards.
    for (double v = 0; v <= max + 1e-9; v += step) {
        const double y = yOf(v);
        painter.setPen(QColor(220, 220, 220));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(rect.left() + 1.5 * line, y - line / 2, left - rect.left() - 2 * line, line),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    }
    painter.save();
    painter.translate(rect.left() + line, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, -line, plot.height(), line), Qt::AlignCenter,
                     chart.titles[ctValueAxis]);
    painter.restore();
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());

    // Bars, grouped per point; labels where they fit.
    const int points = chart.pointCount();
    const int series = chart.seriesCount();
    if (points > 0 && series > 0) {
        // Each point gets an equal slot, and its bars fill the middle 80 percent. An 800 pixel
        // plot with 10 points and 2 series gives 80 pixel slots and 32 pixel bars starting 8
        // pixels in.
        const double group = plot.width() / points;
        const double bar = group * 0.8 / series;
        double lastLabelEnd = -1e9;
        for (int p = 0; p < points; ++p) {
            const double x0 = plot.left() + p * group + group * 0.1;
            for (int s = 0; s < series; ++s) {
                const double v = chart.values[size_t(s)][size_t(p)];
                const QRectF r(QPointF(x0 + s * bar, yOf(v)), QPointF(x0 + (s + 1) * bar, plot.bottom()));
                painter.fillRect(r, chart.colors[size_t(s)]);
            }
            const QString label = chart.pointLabels[p];
            const double width = fm.horizontalAdvance(label);
            const double centre = plot.left() + (p + 0.5) * group;
            // A label is drawn only if it starts more than half a line after the last drawn label,
            // so crowded labels are skipped. The starting value of -1e9 always lets the first
            // label through.
            if (centre - width / 2 > lastLabelEnd + line / 2) {
                painter.drawText(QRectF(centre - width / 2 - 1, plot.bottom() + line / 4, width + 2, line),
                                 Qt::AlignCenter, label);
                lastLabelEnd = centre + width / 2;
            }
        }
    }
    painter.drawText(QRectF(plot.left(), plot.bottom() + 1.25 * line, plot.width(), line), Qt::AlignCenter,
                     chart.titles[ctCategoryAxis]);

    // Legend: a coloured square and the series' text each.
    double x = plot.left();
    // The legend row sits in the lowest of the four lines reserved below the plot, under the point
    // labels and the category title.
    const double y = rect.bottom() - 1.5 * line;
    for (int s = 0; s < series; ++s) {
        painter.fillRect(QRectF(x, y + line * 0.2, line * 0.6, line * 0.6), chart.colors[size_t(s)]);
        x += line;
        const double width = fm.horizontalAdvance(chart.seriesLegends[s]);
        painter.drawText(QRectF(x, y, width + 2, line), Qt::AlignLeft | Qt::AlignVCenter, chart.seriesLegends[s]);
        x += width + 2 * line;
    }
    painter.restore();
}

TResult<void> writeChartPng(const QString &path, const TChartData &chart)
{
    QImage image(1000, 700, QImage::Format_RGB32);
    {
        // The painter lives only inside this block, so painting has ended before the image is
        // encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintChart(painter, QRectF(image.rect()), chart);
    }
    // The PNG is encoded into memory and handed to writeFileSafely in one call, and that call's
    // result is returned.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return writeFileSafely(path, bytes);
}
