/*
 * Builds a Qt Charts bar chart from chart data and reads its texts back. showData builds a new
 * chart on each call: it escapes every text, makes one bar set per series in its color with a
 * darker border, adds a category axis of the point labels and a value axis from 0 to valueAxisMax,
 * then puts the new chart in place and deletes the old one. The point legends are copied into
 * m_pointLegends so the hover handler can show the long legend of the bar under the cursor.
 * renderImage and the getters all work on whatever chart the view currently holds.
 */
#include "statistics/ChartViewM.h"
#include "statistics/ChartData.h"
#include "statistics/ChartPainter.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QValueAxis>

#include <QCursor>
#include <QPainter>
#include <QToolTip>

using namespace Qt::StringLiterals;

TChartView::TChartView(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(480, 320);
}

void TChartView::showData(const TChartData &data)
{
    auto *chart = new QChart;
    QString title = data.titles[ctMain].toHtmlEscaped();
    if (!data.titles[ctScope].isEmpty())
        title += u"<br>"_s + data.titles[ctScope].toHtmlEscaped();
    chart->setTitle(title);
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    chart->setTitleFont(titleFont);

    auto *series = new QBarSeries;
    for (int s = 0; s < data.seriesCount(); ++s) {
        auto *set = new QBarSet(data.seriesLegends[s].toHtmlEscaped());
        set->setColor(data.colors[size_t(s)]);
        set->setBorderColor(data.colors[size_t(s)].darker(130));
        for (double v : data.values[size_t(s)])
            set->append(v);
        series->append(set);
    }
    chart->addSeries(series);
    // Copied into the member because the hover lambda outlives this call and cannot read `data`.
    m_pointLegends = data.pointLegends;
    // `index` is the bar's position in its set, i.e. the point; the range check guards against an
    // index past the legends, and an empty legend hides the tooltip instead of showing an empty
    // box.
    connect(series, &QBarSeries::hovered, this, [this](bool status, int index, QBarSet *) {
        if (status && index >= 0 && index < m_pointLegends.size() && !m_pointLegends[index].isEmpty())
            QToolTip::showText(QCursor::pos(), m_pointLegends[index], this);
        else
            QToolTip::hideText();
    });

    auto *categories = new QBarCategoryAxis;
    QStringList labels;
    for (const QString &label : data.pointLabels)
        labels << label.toHtmlEscaped();
    categories->append(labels);
    // Upright labels where they would be cut off side by side.
    if (labels.size() > 12)
        categories->setLabelsAngle(-90);
    categories->setTitleText(data.titles[ctCategoryAxis].toHtmlEscaped());
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto *values = new QValueAxis;
    // The top is valueAxisMax as given; ticks are anchored at 0 with chartTickStep's step, so
    // labels fall on round values from 0 upwards.
    values->setRange(0, data.valueAxisMax);
    values->setLabelFormat(u"%g"_s);
    values->setTickType(QValueAxis::TicksDynamic);
    values->setTickAnchor(0);
    values->setTickInterval(chartTickStep(data.valueAxisMax));
    values->setTitleText(data.titles[ctValueAxis].toHtmlEscaped());
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    chart->legend()->setAlignment(Qt::AlignBottom);

    // QChartView releases ownership of the chart replaced by setChart without deleting it, so the
    // old chart is fetched first and deleted here after the swap.
    QChart *old = this->chart();
    setChart(chart);
    delete old;
}

QImage TChartView::renderImage(const QSize &size)
{
    // Filled white first so areas the chart scene leaves unpainted come out white.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QGraphicsScene *scene = chart()->scene();
    const QRectF old = chart()->geometry();
    // The chart is laid out at the image size for rendering, its geometry is rendered onto the
    // whole image, and the old geometry is restored so the on-screen view keeps its layout.
    chart()->resize(size);
    scene->render(&painter, QRectF(QPointF(0, 0), size), chart()->geometry());
    chart()->setGeometry(old);
    return image;
}

QString TChartView::chartTitle() const
{
    return chart()->title();
}

QStringList TChartView::categoryLabels() const
{
    const auto axes = chart()->axes(Qt::Horizontal);
    // Only the first horizontal axis is read; showData puts its category axis there, and any other
    // axis type yields an empty list.
    auto *axis = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(axes.first());
    return axis ? axis->categories() : QStringList();
}

QStringList TChartView::seriesNames() const
{
    QStringList names;
    for (QAbstractSeries *s : chart()->series()) {
        if (auto *bars = qobject_cast<QBarSeries *>(s)) {
            for (QBarSet *set : bars->barSets())
                names << set->label();
        }
    }
    return names;
}

QString TChartView::valueAxisTitle() const
{
    const auto axes = chart()->axes(Qt::Vertical);
    // The first vertical axis is the value axis showData adds; an empty string when the chart has
    // none.
    return axes.isEmpty() ? QString() : axes.first()->titleText();
}

QString TChartView::categoryAxisTitle() const
{
    const auto axes = chart()->axes(Qt::Horizontal);
    return axes.isEmpty() ? QString() : axes.first()->titleText();
}

double TChartView::valueAxisMax() const
{
    const auto axes = chart()->axes(Qt::Vertical);
    auto *axis = axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.first());
    // 0 when the chart has no value axis.
    return axis ? axis->max() : 0;
}
