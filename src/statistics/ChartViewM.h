#pragma once
#include <QtCharts/QChartView>

#include <QImage>
#include <QStringList>

class TChartData;

// The chart control of the statistics: draws chart data with Qt Charts as
// grouped bars, the short point labels on the category axis, the long point
// legend as the tooltip of a bar, the value axis from 0 to the data's
// maximum. Qt Charts reads titles and labels as rich text, so every text
// from the data is escaped: a database title "<b>" shows as typed.
class TChartView : public QChartView
{
    Q_OBJECT
public:
    explicit TChartView(QWidget *parent = nullptr);

    void showData(const TChartData &data);
    // The chart drawn into an image of `size` pixels (for printing).
    QImage renderImage(const QSize &size);
    // The texts as the chart holds them (escaped), for tests.
    QString chartTitle() const;
    QStringList categoryLabels() const;
    QStringList seriesNames() const;
    QString valueAxisTitle() const;
    QString categoryAxisTitle() const;
    double valueAxisMax() const;
    int pointCount() const { return int(m_pointLegends.size()); }

private:
    QStringList m_pointLegends;
};
