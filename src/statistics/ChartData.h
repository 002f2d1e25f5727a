#pragma once
#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The title slots of a chart.
enum TChartTitle : int {
    ctValueAxis = 0,      // "Alter", "Anzahl Personen"
    ctScope = 1,          // "Vorfahren von …", empty for the whole database
    ctMain = 2,           // "Geburten pro Jahrzent (Titel)"
    ctCategoryAxis = 3,   // "Jahrzent"
};

// The chart operations the statistics use, by role. The evaluations fill a
// chart only through this interface, so they know no chart library. Texts
// are plain text; a drawing adapter that reads rich text escapes them.
class TChartSink
{
public:
    virtual ~TChartSink();
    // Starts new data: `series` series of `points` points, all 0, no
    // labels or legends.
    virtual void openData(int series, int points) = 0;
    virtual void setValue(int series, int point, double value) = 0;
    virtual void setSeriesColor(int series, const QColor &color) = 0;
    virtual void setSeriesLegend(int series, const QString &text) = 0;
    // A point's long legend ("1850-9") and short label ("1850").
    virtual void setPointLegend(int point, const QString &text) = 0;
    virtual void setPointLabel(int point, const QString &text) = 0;
    virtual void setTitle(int slot, const QString &text) = 0;
    virtual QString title(int slot) const = 0;
    virtual void setValueAxisMax(double max) = 0;
};

// A chart's contents as data: what the window draws, the CLI prints and
// the tests check.
class TChartData : public TChartSink
{
public:
    void openData(int series, int points) override;
    void setValue(int series, int point, double value) override { values[size_t(series)][size_t(point)] = value; }
    void setSeriesColor(int series, const QColor &color) override { colors[size_t(series)] = color; }
    void setSeriesLegend(int series, const QString &text) override { seriesLegends[series] = text; }
    void setPointLegend(int point, const QString &text) override { pointLegends[point] = text; }
    void setPointLabel(int point, const QString &text) override { pointLabels[point] = text; }
    void setTitle(int slot, const QString &text) override { titles[size_t(slot)] = text; }
    QString title(int slot) const override { return titles[size_t(slot)]; }
    void setValueAxisMax(double max) override { valueAxisMax = max; }

    int seriesCount() const { return int(values.size()); }
    int pointCount() const { return values.empty() ? 0 : int(values.front().size()); }
    // Titles, axis maximum, and per series its legend, colour and values;
    // per point its legend and label.
    QJsonObject toJson() const;
    // The same as lines of text for the command line.
    QString toText() const;

    std::vector<std::vector<double>> values;   // [series][point]
    std::vector<QColor> colors;
    QStringList seriesLegends;
    QStringList pointLegends;
    QStringList pointLabels;
    std::array<QString, 4> titles;   // by TChartTitle
    double valueAxisMax = 0;
};
