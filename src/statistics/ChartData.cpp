/*
 * Holds a chart's contents as filled through the sink calls and turns them into JSON or
 * tab-separated text. openData must run before the setters, which index straight into the
 * containers it sizes.
 */
#include "statistics/ChartData.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

TChartSink::~TChartSink() = default;

void TChartData::openData(int series, int points)
{
    // Each series gets its own row of `points` zeros. With 0 series, pointCount returns 0 whatever
    // `points` was. Titles and the axis maximum keep their previous values.
    values.assign(size_t(series), std::vector<double>(size_t(points), 0.0));
    colors.assign(size_t(series), QColor());
    seriesLegends = QStringList(series, QString());
    pointLegends = QStringList(points, QString());
    pointLabels = QStringList(points, QString());
}

QJsonObject TChartData::toJson() const
{
    QJsonArray series;
    for (int s = 0; s < seriesCount(); ++s) {
        QJsonArray v;
        for (double value : values[size_t(s)])
            v.append(value);
        series.append(QJsonObject{{u"legend"_s, seriesLegends[s]},
                                  {u"color"_s, colors[size_t(s)].name()},
                                  {u"values"_s, v}});
    }
    return QJsonObject{{u"title"_s, titles[ctMain]},
                       {u"scope"_s, titles[ctScope]},
                       {u"valueAxis"_s, titles[ctValueAxis]},
                       {u"categoryAxis"_s, titles[ctCategoryAxis]},
                       {u"valueAxisMax"_s, valueAxisMax},
                       {u"categories"_s, QJsonArray::fromStringList(pointLabels)},
                       {u"legends"_s, QJsonArray::fromStringList(pointLegends)},
                       {u"series"_s, series}};
}

QString TChartData::toText() const
{
    QString text = u"Titel: "_s + titles[ctMain] + u'\n';
    if (!titles[ctScope].isEmpty())
        text += u"Personen: "_s + titles[ctScope] + u'\n';
    text += u"Werteachse: "_s + titles[ctValueAxis] + u" (bis "_s + QString::number(valueAxisMax) + u")\n"_s;
    text += u"Kategorienachse: "_s + titles[ctCategoryAxis] + u'\n';
    QStringList header = {u"Punkt"_s};
    for (const QString &legend : seriesLegends)
        header << legend;
    text += header.join(u'\t') + u'\n';
    for (int p = 0; p < pointCount(); ++p) {
        // The row name prefers the long legend and falls back to the short label when the legend
        // is empty.
        QStringList cells = {pointLegends[p].isEmpty() ? pointLabels[p] : pointLegends[p]};
        for (int s = 0; s < seriesCount(); ++s)
            cells << QString::number(values[size_t(s)][size_t(p)], 'g', 10);
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}
