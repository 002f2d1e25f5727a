#pragma once
#include "base/GenDate.h"
#include "base/Result.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>

class TChartSink;
class TFamilySnapshot;

// The evaluations of the list "Verfügbare Statistiken", by index.
QStringList statisticNames();
inline constexpr int kStatisticCount = 6;
inline constexpr int kKinderProFamilie = 5;

// One evaluation: buckets by an integer key, each with sum and count for
// women, men and all; what it puts into a chart (series, points, titles)
// from them. Averages or counts (supportsCounts()).
class TStatisticType
{
public:
    struct TBucket
    {
        std::array<qint64, 3> sum{};     // women, men, all
        std::array<qint64, 3> count{};
    };

    virtual ~TStatisticType();
    // Evaluation `index`; an unknown index gives evaluation 0.
    static std::unique_ptr<TStatisticType> create(int index);

    // Counts person `index` of the snapshot.
    virtual void addPerson(const TFamilySnapshot &snapshot, int index) = 0;
    virtual bool supportsCounts() const { return false; }
    // Puts the chart into `sink`: series, colours, points, the axis and
    // legend texts and the main title with the database title; then the
    // value axis maximum, largest value drawn + 5. Without data: one point
    // of value 0 in three series.
    void fillChart(TChartSink &sink, const QString &databaseTitle);
    bool countsMode() const { return m_counts; }
    // Only for evaluations that support counts.
    void setCountsMode(bool counts) { m_counts = counts && supportsCounts(); }
    bool empty() const { return m_buckets.empty(); }
    const std::map<int, TBucket> &buckets() const { return m_buckets; }

protected:
    // The person's sex as a series: 0 women, 1 men, −1 only "all".
    static int seriesOf(quint8 sex) { return sex == 1 ? 0 : (sex == 0 ? 1 : -1); }
    void count(int key, quint8 sex, qint64 value);
    virtual void fill(TChartSink &sink, const QString &databaseTitle) = 0;
    // Three series (women, men, all) with their legends and colours.
    void openThreeSeries(TChartSink &sink, int points, const QStringList &legends);
    // Sum / count per series, 0 when the sum is below 1; or the counts.
    void putBucket(TChartSink &sink, int point, const TBucket &bucket, bool averages);
    void put(TChartSink &sink, int series, int point, double value);

    std::map<int, TBucket> m_buckets;
    bool m_counts = false;
    double m_largest = 0;
};

// Which persons are offered: the whole database, or the ancestors or
// descendants of the start person, start person included.
enum class TStatScope { All, Ancestors, Descendants };

inline const QString kGebNachDefault = u"0000.01.01"_s;
inline const QString kGebVorDefault = u"2999.12.31"_s;

struct TStatisticRequest
{
    int evaluation = 0;
    TStatScope scope = TStatScope::All;
    int startId = 0;
    GenDate gebNach = kGebNachDefault;   // births from this date on (as text)
    GenDate gebVor = kGebVorDefault;     // up to this one
};

// The message when the start person is gone.
QString missingStartPersonText();

// Offers every person of the scope once to `offer` (so parent loops end),
// whose Geburt lies in the range as text. Ancestors: the person, then the
// father's line, then the mother's; descendants: the person, then each
// child's line. Fails with missingStartPersonText() when a scope's start
// person is not in the snapshot.
TResult<void> walkStatisticScope(const TFamilySnapshot &snapshot, const TStatisticRequest &request,
                                 const std::function<void(int index)> &offer);

// The evaluation of `request` over the snapshot (read with marriages for
// "Kinder pro Familie").
TResult<std::unique_ptr<TStatisticType>> computeStatistic(const TFamilySnapshot &snapshot,
                                                          const TStatisticRequest &request);

// The scope line: empty, "Vorfahren von " or "Nachkommen von " + text.
QString statisticScopeLine(TStatScope scope, const QString &startPersonText);
// The birth range appended to the main title: " (Geburt zwischen A und B)",
// " (Geburt nach A)", " (Geburt vor B)" or empty, dates in display form.
QString birthRangeSuffix(const GenDate &gebNach, const GenDate &gebVor);

// Fills the chart of a computed evaluation with the scope line and the
// birth range in the titles.
void showStatistic(TStatisticType &evaluation, const TStatisticRequest &request, const QString &scopeLine,
                   const QString &databaseTitle, TChartSink &sink);
