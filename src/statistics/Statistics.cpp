/*
 * Computes the six statistics over a family snapshot and writes them as chart data.
 * computeStatistic creates the evaluation for the request's index and feeds it, through
 * walkStatisticScope, each person of the scope whose birth lies in the range. Each evaluation's
 * addPerson sorts the person into buckets keyed by decade, age step, month or child count.
 * fillChart later writes the buckets to a chart sink as series values and titles, tracking the
 * largest value for the axis top. showStatistic puts the scope line and the birth range suffix
 * around that. The buckets are kept, so a second fill with m_counts switched needs no new walk.
 */
#include "statistics/Statistics.h"
#include "base/DateText.h"
#include "statistics/ChartData.h"
#include "store/FamilySnapshot.h"

#include <QColor>

#include <algorithm>
#include <unordered_set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using TRow = TFamilySnapshot::TPersonRow;

// Women red, men blue, all green.
const QColor kSeriesColors[3] = {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green)};

// Age from the effective birth (Geburt, else Taufe) to the effective death
// (Tod, else Bestattung); −1 without both years.
int ageOf(const TFamilySnapshot &s, const TRow &p)
{
    // Geburt falls back to Taufe, and Tod to Bestattung, whenever the first is not known().
    const TSnapDate from = TFamilySnapshot::known(p.Geburt) ? p.Geburt : p.Taufe;
    const TSnapDate to = TFamilySnapshot::known(p.Tod) ? p.Tod : p.Bestattung;
    return s.ageInYears(from, to);
}

// The year of Geburt as genDateYear reads it (0 when not a number).
int birthYear(const TFamilySnapshot &s, const TRow &p)
{
    return s.year(p.Geburt).value_or(0);
}

QString decadeLegend(int key)
{
    // Key 198 gives "1980-9".
    return QString::number(key * 10) + u"-9"_s;
}

const QStringList kLegends = {u"Frauen"_s, u"Männer"_s, u"Gesamt"_s};
const QStringList kCountLegends = {u"Anzahl Frauen"_s, u"Anzahl Männer"_s, u"Gesamtzahl"_s};

QString titled(const QString &text, const QString &databaseTitle)
{
    return text + u" ("_s + databaseTitle + u")"_s;
}

// 0 "Sterbealter über Jahrzent": average age at death per birth decade.
class TStatLebensalterZeit : public TStatisticType
{
public:
    void addPerson(const TFamilySnapshot &s, int index) override
    {
        const TRow &p = s.person(index);
        const int age = ageOf(s, p);
        // Persons without an age are skipped; a birth year that reads as 0 puts the age in decade
        // key 0.
        if (age >= 0)
            count(birthYear(s, p) / 10, p.Geschlecht, age);
    }
    bool supportsCounts() const override { return true; }

protected:
    void fill(TChartSink &sink, const QString &databaseTitle) override
    {
        // The first and last keys of the bucket map; every decade between them becomes a point.
        const int first = m_buckets.begin()->first;
        const int last = m_buckets.rbegin()->first;
        openThreeSeries(sink, last - first + 1, m_counts ? kCountLegends : kLegends);
        // Empty decades inside the span get zero bars, e.g. keys 190 and 193 give 4 points
        // labelled 1900 to 1930.
        for (int key = first; key <= last; ++key) {
            const int point = key - first;
            sink.setPointLegend(point, decadeLegend(key));
            sink.setPointLabel(point, QString::number(key * 10));
            const auto it = m_buckets.find(key);
            putBucket(sink, point, it == m_buckets.end() ? TBucket() : it->second, !m_counts);
        }
        sink.setTitle(ctMain, titled(m_counts ? u"Durchschnittl. Sterbealter pro Jahrzent (Datenmenge)"_s
                                              : u"Durchschnittl. Sterbealter pro Jahrzent"_s,
                                     databaseTitle));
        sink.setTitle(ctValueAxis, m_counts ? u"Anzahl Personen"_s : u"Alter"_s);
        sink.setTitle(ctCategoryAxis, u"Jahrzent"_s);
    }
};

// 1 "Sterbealterverteilung": persons per age at death in steps of 5 years.
class TStatLebensalterVerteilung : public TStatisticType
{
public:
    void addPerson(const TFamilySnapshot &s, int index) override
    {
        const TRow &p = s.person(index);
        const int age = ageOf(s, p);
        // Ages 0–4 go to key 0 and 5–9 to key 1; an age of 83 goes to key 16, legend "80-85
        // Jahre", label "80".
        if (age >= 0)
            count(age / 5, p.Geschlecht, age);
    }

protected:
    void fill(TChartSink &sink, const QString &databaseTitle) override
    {
        // Points always start at key 0, so the axis begins at age 0 whatever the youngest age is.
        const int last = m_buckets.rbegin()->first;
        openThreeSeries(sink, last + 1, kLegends);
        for (int key = 0; key <= last; ++key) {
            sink.setPointLegend(key, u"%1-%2 Jahre"_s.arg(5 * key).arg(5 * key + 5));
            sink.setPointLabel(key, QString::number(5 * key));
            const auto it = m_buckets.find(key);
            // Always counts: this evaluation has no averages mode and no counts legends.
            putBucket(sink, key, it == m_buckets.end() ? TBucket() : it->second, false);
        }
        sink.setTitle(ctMain, titled(u"Sterbealter-Verteilung"_s, databaseTitle));
        sink.setTitle(ctValueAxis, u"Anzahl Personen"_s);
        sink.setTitle(ctCategoryAxis, u"Alter"_s);
    }
};

// 2 "Sterbealter (Durchschnitt)": one point.
class TStatLebensalter : public TStatisticType
{
public:
    void addPerson(const TFamilySnapshot &s, int index) override
    {
        const TRow &p = s.person(index);
        const int age = ageOf(s, p);
        if (age >= 0)
            count(0, p.Geschlecht, age);
    }
    bool supportsCounts() const override { return true; }

protected:
    void fill(TChartSink &sink, const QString &databaseTitle) override
    {
        openThreeSeries(sink, 1, m_counts ? kCountLegends : kLegends);
        // begin() is key 0, the only key; fillChart only calls fill when a bucket exists.
        putBucket(sink, 0, m_buckets.begin()->second, !m_counts);
        sink.setTitle(ctMain, titled(m_counts ? u"Durchschnittliches Sterbealter (Datenmenge)"_s
                                              : u"Durchschnittliches Sterbealter"_s,
                                     databaseTitle));
        sink.setTitle(ctValueAxis, m_counts ? u"Anzahl Personen"_s : u"Alter"_s);
        sink.setTitle(ctCategoryAxis, QString());
    }
};

// 3 "Geburten pro Jahrzent": births per decade that has any.
class TStatGeburtenZeit : public TStatisticType
{
public:
    void addPerson(const TFamilySnapshot &s, int index) override
    {
        const TRow &p = s.person(index);
        const int year = birthYear(s, p);
        // Unknown (0) and negative birth years are left out.
        if (year >= 1)
            count(year / 10, p.Geschlecht, 0);
    }

protected:
    void fill(TChartSink &sink, const QString &databaseTitle) override
    {
        // Only decades that have births become points, so gaps between decades are not shown,
        // unlike evaluation 0.
        openThreeSeries(sink, int(m_buckets.size()), kLegends);
        int point = 0;
        for (const auto &[key, bucket] : m_buckets) {
            sink.setPointLegend(point, decadeLegend(key));
            sink.setPointLabel(point, QString::number(key * 10));
            putBucket(sink, point++, bucket, false);
        }
        sink.setTitle(ctMain, titled(u"Geburten pro Jahrzent"_s, databaseTitle));
        sink.setTitle(ctValueAxis, u"Anzahl Geburten"_s);
        sink.setTitle(ctCategoryAxis, u"Jahrzent"_s);
    }
};

// 4 "Geburten übers Jahr": births per calendar month.
class TStatGeburtenJahr : public TStatisticType
{
public:
    void addPerson(const TFamilySnapshot &s, int index) override
    {
        const TRow &p = s.person(index);
        const int month = s.month(p.Geburt);
        // Months outside 1–12 are left out; the month itself is the key, so point = key − 1 below.
        if (month >= 1 && month <= 12)
            count(month, p.Geschlecht, 0);
    }

protected:
    void fill(TChartSink &sink, const QString &databaseTitle) override
    {
        openThreeSeries(sink, 12, {u"Mädchen"_s, u"Knaben"_s, u"Gesamt"_s});
        for (int month = 1; month <= 12; ++month) {
            sink.setPointLegend(month - 1, monthName(month));
            // The label is the month name cut to three letters; the full name is the legend.
            sink.setPointLabel(month - 1, monthName(month).left(3));
            const auto it = m_buckets.find(month);
            putBucket(sink, month - 1, it == m_buckets.end() ? TBucket() : it->second, false);
        }
        sink.setTitle(ctMain, titled(u"Geburten pro Monat"_s, databaseTitle));
        sink.setTitle(ctValueAxis, u"Anzahl Geburten"_s);
        sink.setTitle(ctCategoryAxis, u"Kalendermonat"_s);
    }
};

// 5 "Kinder pro Familie": families by number of children. Each marriage
// counts once, from the first spouse offered; its children are that
// spouse's children whose other parent is the partner.
class TStatKinderProFamilie : public TStatisticType
{
public:
    void addPerson(const TFamilySnapshot &s, int index) override
    {
        const TRow &p = s.person(index);
        s.marriagesOf(index, m_marriages);
        bool childrenRead = false;
        for (int m : m_marriages) {
            const TFamilySnapshot::TMarriageRow &e = s.marriage(m);
            // insert fails for a marriage Id already counted, e.g. when it is met again from the
            // other spouse, since m_seen spans all persons offered.
            if (!m_seen.insert(e.Id).second)
                continue;
            // The person's children are read only once a new marriage is found, and at most once
            // per person.
            if (!childrenRead) {
                s.childrenOf(index, m_children);
                childrenRead = true;
            }
            const int partnerId = e.Mann == p.Id ? e.Frau : e.Mann;
            const int partner = s.indexOf(partnerId);
            // A partner missing from the snapshot gets sex 2, which matches no child, so that
            // family counts 0 children.
            const quint8 sex = partner >= 0 ? s.person(partner).Geschlecht : 2;
            int children = 0;
            for (int c : m_children) {
                const TRow &child = s.person(c);
                // A partner of sex 0 is matched through the child's Vater, and sex 1 through
                // Mutter.
                if ((sex == 0 && child.Vater == partnerId) || (sex == 1 && child.Mutter == partnerId))
                    ++children;
            }
            // Only the total slot is counted; fill reads nothing else.
            m_buckets[children].count[2] += 1;
        }
    }

protected:
    void fill(TChartSink &sink, const QString &databaseTitle) override
    {
        const int last = m_buckets.rbegin()->first;
        // One series only, with a point for every child count from 0 to the largest.
        sink.openData(1, last + 1);
        sink.setSeriesColor(0, kSeriesColors[0]);
        sink.setSeriesLegend(0, u"Anzahl Familien"_s);
        for (int n = 0; n <= last; ++n) {
            sink.setPointLegend(n, QString::number(n) + u" Kinder pro Familie"_s);
            sink.setPointLabel(n, QString::number(n));
            const auto it = m_buckets.find(n);
            put(sink, 0, n, it == m_buckets.end() ? 0.0 : double(it->second.count[2]));
        }
        sink.setTitle(ctMain, titled(u"Anzahl Kinder pro Familie"_s, databaseTitle));
        sink.setTitle(ctValueAxis, u"Anzahl Familien"_s);
        sink.setTitle(ctCategoryAxis, u"Anzahl Kinder pro Familie"_s);
    }

private:
    std::unordered_set<int> m_seen;   // marriage Ids counted
    std::vector<int> m_marriages;
    std::vector<int> m_children;
};

} // namespace

QStringList statisticNames()
{
    return {u"Sterbealter über Jahrzent"_s, u"Sterbealterverteilung"_s, u"Sterbealter (Durchschnitt)"_s,
            u"Geburten pro Jahrzent"_s,     u"Geburten übers Jahr"_s,   u"Kinder pro Familie"_s};
}

TStatisticType::~TStatisticType() = default;

// Any index other than 1 to 5, including −1, creates evaluation 0.
std::unique_ptr<TStatisticType> TStatisticType::create(int index)
{
    switch (index) {
    case 1: return std::make_unique<TStatLebensalterVerteilung>();
    case 2: return std::make_unique<TStatLebensalter>();
    case 3: return std::make_unique<TStatGeburtenZeit>();
    case 4: return std::make_unique<TStatGeburtenJahr>();
    case 5: return std::make_unique<TStatKinderProFamilie>();
    default: return std::make_unique<TStatLebensalterZeit>();
    }
}

void TStatisticType::count(int key, quint8 sex, qint64 value)
{
    TBucket &b = m_buckets[key];
    // A sex that seriesOf maps below 0 still counts in the total.
    const int series = seriesOf(sex);
    if (series >= 0) {
        b.sum[size_t(series)] += value;
        b.count[size_t(series)] += 1;
    }
    // Slot 2 is the total and gets every person, whatever the sex.
    b.sum[2] += value;
    b.count[2] += 1;
}

void TStatisticType::fillChart(TChartSink &sink, const QString &databaseTitle)
{
    m_largest = 0;
    // Saved here and set again at the end, so the scope line set before fillChart survives
    // whatever fill and openData do to the titles.
    const QString scope = sink.title(ctScope);
    // Without data the sink gets three empty series of one point and the evaluation's titles, but
    // no legends or labels.
    if (m_buckets.empty()) {
        sink.openData(3, 1);
        for (int s = 0; s < 3; ++s)
            sink.setSeriesColor(s, kSeriesColors[s]);
        // The titles of the evaluation, from a chart of one empty bucket.
        TChartData titles;
        // operator[] adds an empty bucket at key 0 so fill can run on a throwaway TChartData;
        // clearing afterwards leaves the evaluation empty again. Its puts are all 0, so m_largest
        // stays 0.
        m_buckets[0];
        fill(titles, databaseTitle);
        m_buckets.clear();
        // Only these three titles are copied; ctScope is restored below.
        for (int slot : {ctValueAxis, ctMain, ctCategoryAxis})
            sink.setTitle(slot, titles.title(slot));
    } else {
        fill(sink, databaseTitle);
    }
    sink.setTitle(ctScope, scope);
    // The axis reaches 5 above the largest value put, so an empty chart's axis runs from 0 to 5.
    sink.setValueAxisMax(m_largest + 5);
}

void TStatisticType::openThreeSeries(TChartSink &sink, int points, const QStringList &legends)
{
    sink.openData(3, points);
    for (int s = 0; s < 3; ++s) {
        sink.setSeriesColor(s, kSeriesColors[s]);
        sink.setSeriesLegend(s, legends[s]);
    }
}

void TStatisticType::putBucket(TChartSink &sink, int point, const TBucket &bucket, bool averages)
{
    for (int s = 0; s < 3; ++s) {
        const qint64 sum = bucket.sum[size_t(s)];
        const qint64 n = bucket.count[size_t(s)];
        // Averages are sum / n, e.g. 150 over 2 persons gives 75; a sum below 1 gives 0, which
        // also covers an empty slot where n is 0.
        put(sink, s, point, !averages ? double(n) : (sum < 1 ? 0.0 : double(sum) / double(n)));
    }
}

void TStatisticType::put(TChartSink &sink, int series, int point, double value)
{
    sink.setValue(series, point, value);
    // m_largest follows every value put; fillChart resets it before filling.
    m_largest = std::max(m_largest, value);
}

QString missingStartPersonText()
{
    return u"Person konnte in der Datenbank nicht gefunden werden!"_s;
}

TResult<void> walkStatisticScope(const TFamilySnapshot &s, const TStatisticRequest &request,
                                 const std::function<void(int index)> &offer)
{
    const auto passes = [&](int index) {
        const TSnapDate geburt = s.person(index).Geburt;
        const GenDate text = s.dateText(geburt);
        // Both bounds are inclusive, and the birth is compared as its date text.
        return text >= request.gebNach && text <= request.gebVor;
    };
    if (request.scope == TStatScope::All) {
        for (int i = 0; i < s.personCount(); ++i) {
            if (passes(i))
                offer(i);
        }
        return {};
    }
    const int start = s.indexOf(request.startId);
    // A start Id not in the snapshot gives the error text instead of an empty walk.
    if (start < 0)
        return tl::make_unexpected(missingStartPersonText());
    // Depth first without recursion; the stack holds the persons still to
    // visit, the next one on top, so the order is that of the recursive walk.
    std::vector<char> visited(size_t(s.personCount()), 0);
    std::vector<int> stack = {start};
    std::vector<int> next;
    while (!stack.empty()) {
        const int v = stack.back();
        stack.pop_back();
        if (visited[size_t(v)])
            continue;
        visited[size_t(v)] = 1;
        if (passes(v))
            offer(v);
        next.clear();
        if (request.scope == TStatScope::Ancestors) {
            for (int parent : {s.person(v).Vater, s.person(v).Mutter}) {
                const int w = s.indexOf(parent);
                if (w >= 0)
                    next.push_back(w);
            }
        } else {
            s.childrenOf(v, next);
        }
        // Pushed in reverse so the first neighbour (the father, or the first child) is popped
        // next.
        for (auto it = next.rbegin(); it != next.rend(); ++it) {
            if (!visited[size_t(*it)])
                stack.push_back(*it);
        }
    }
    return {};
}

TResult<std::unique_ptr<TStatisticType>> computeStatistic(const TFamilySnapshot &snapshot,
                                                          const TStatisticRequest &request)
{
    std::unique_ptr<TStatisticType> evaluation = TStatisticType::create(request.evaluation);
    const TResult<void> walked
        = walkStatisticScope(snapshot, request, [&](int index) { evaluation->addPerson(snapshot, index); });
    // The walk's error is passed on and the partly fed evaluation is discarded.
    if (!walked)
        return tl::make_unexpected(walked.error());
    return evaluation;
}

QString statisticScopeLine(TStatScope scope, const QString &startPersonText)
{
    switch (scope) {
    case TStatScope::Ancestors: return u"Vorfahren von "_s + startPersonText;
    case TStatScope::Descendants: return u"Nachkommen von "_s + startPersonText;
    case TStatScope::All: break;
    }
    // TStatScope::All has no scope line.
    return {};
}

QString birthRangeSuffix(const GenDate &gebNach, const GenDate &gebVor)
{
    const bool from = gebNach != kGebNachDefault;
    const bool to = gebVor != kGebVorDefault;
    if (from && to)
        return u" (Geburt zwischen "_s + formatGenDate(gebNach) + u" und "_s + formatGenDate(gebVor) + u")"_s;
    if (from)
        return u" (Geburt nach "_s + formatGenDate(gebNach) + u")"_s;
    if (to)
        return u" (Geburt vor "_s + formatGenDate(gebVor) + u")"_s;
    return {};
}

void showStatistic(TStatisticType &evaluation, const TStatisticRequest &request, const QString &scopeLine,
                   const QString &databaseTitle, TChartSink &sink)
{
    sink.setTitle(ctScope, scopeLine);
    evaluation.fillChart(sink, databaseTitle);
    // Appended after fillChart, so the suffix also follows the main title that the empty-data path
    // copies.
    sink.setTitle(ctMain, sink.title(ctMain) + birthRangeSuffix(request.gebNach, request.gebVor));
}
