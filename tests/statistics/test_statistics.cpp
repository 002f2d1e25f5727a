// The statistics: each evaluation's chart data (points, labels, values,
// titles, axis maximum), the scopes with each person once also in parent
// loops, the missing start person, the birth range, and kinlore-cli stats.
#include "common/CliRun.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "statistics/ChartData.h"
#include "statistics/Statistics.h"
#include "store/AhnenDB.h"
#include "store/FamilySnapshot.h"
#include "store/Person.h"
#include "store/StoreSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One snapshot person. Sex 0 is a man, 1 a woman and 2 unknown; an empty date text means no date;
// a parent id of 0 means no parent.
struct TRow
{
    int id;
    quint8 sex;
    const char16_t *geburt;
    const char16_t *tod = u"";
    int vater = 0;
    int mutter = 0;
    const char16_t *taufe = u"";
};

// Marriage id with the husband's and the wife's person ids.
struct TMarriage
{
    int id;
    int mann;
    int frau;
};

// An empty text gives kNoDate; any other text is converted to a GenDate.
GenDate date(const char16_t *text)
{
    const QString s = QString::fromUtf16(text);
    return s.isEmpty() ? kNoDate : s;
}

// Adds every row with its birth, baptism and death dates, the fourth date always missing, and
// every marriage with both dates missing, then calls finish once after all additions and before
// the snapshot is returned.
TFamilySnapshot snapshotOf(const std::vector<TRow> &rows, const std::vector<TMarriage> &marriages = {})
{
    TFamilySnapshot s;
    for (const TRow &r : rows)
        s.addPerson(r.id, r.sex, r.vater, r.mutter, date(r.geburt), date(r.taufe), date(r.tod), kNoDate);
    for (const TMarriage &m : marriages)
        s.addMarriage(m.id, m.mann, m.frau, kNoDate, kNoDate);
    s.finish();
    return s;
}

// The base request is copied, so its scope and birth range stay and only the evaluation is
// replaced. Counts mode is set on the computed result before showStatistic fills the chart, and
// the database title "Titel" ends every main title with " (Titel)".
TChartData chartOf(const TFamilySnapshot &s, int evaluation, bool counts = false,
                   const TStatisticRequest &base = {})
{
    TStatisticRequest request = base;
    request.evaluation = evaluation;
    auto computed = computeStatistic(s, request);
    EXPECT_TRUE(computed);
    (*computed)->setCountsMode(counts);
    TChartData chart;
    showStatistic(**computed, request, QString(), u"Titel"_s, chart);
    return chart;
}

using TValues = std::vector<std::vector<double>>;

} // namespace

// Births in 1850 and 1870: the age evaluation shows the decade between
// with zeros, the birth evaluation only the two; unknown sex only in
// "Gesamt"; the axis reaches 5 above the largest value.
TEST(Statistics, EvaluationsFillTheirCharts)
{
    // Ages: 1850.03.01 to 1910.03.01 is 60; 1851.05.01 to 1891.04.30 is one day short of 40, so
    // 39; 1870 to 1950 is 80. Person 5 has only a baptism and appears in no chart.
    const TFamilySnapshot s = snapshotOf({
        {1, 1, u"1850.03.01", u"1910.03.01"},   // woman, 60
        {2, 0, u"1851.05.01", u"1891.04.30"},   // man, 39
        {3, 2, u"1870.05.01", u"1950.05.01"},   // unknown sex, 80
        {4, 0, u"1872.00.00", u""},             // no death: births only
        {5, 1, u"", u"1900.00.00", 0, 0, u"1840.00.00"},   // baptism only: not offered
    });
    // An empty legends or values entry skips that comparison.
    const struct
    {
        const char *name;
        int evaluation;
        bool counts;
        QStringList labels;
        QStringList legends;
        TValues values;
        QStringList seriesLegends;
        QString main, valueAxis, categoryAxis;
    } cases[] = {
        {"0 averages", 0, false, {u"1850"_s, u"1860"_s, u"1870"_s}, {u"1850-9"_s, u"1860-9"_s, u"1870-9"_s},
         {{60, 0, 0}, {39, 0, 0}, {49.5, 0, 80}}, {u"Frauen"_s, u"Männer"_s, u"Gesamt"_s},
         u"Durchschnittl. Sterbealter pro Jahrzent (Titel)"_s, u"Alter"_s, u"Jahrzent"_s},
        {"0 counts", 0, true, {u"1850"_s, u"1860"_s, u"1870"_s}, {u"1850-9"_s, u"1860-9"_s, u"1870-9"_s},
         {{1, 0, 0}, {1, 0, 0}, {2, 0, 1}}, {u"Anzahl Frauen"_s, u"Anzahl Männer"_s, u"Gesamtzahl"_s},
         u"Durchschnittl. Sterbealter pro Jahrzent (Datenmenge) (Titel)"_s, u"Anzahl Personen"_s, u"Jahrzent"_s},
        {"1 distribution", 1, false,
         {u"0"_s, u"5"_s, u"10"_s, u"15"_s, u"20"_s, u"25"_s, u"30"_s, u"35"_s, u"40"_s, u"45"_s, u"50"_s, u"55"_s,
          u"60"_s, u"65"_s, u"70"_s, u"75"_s, u"80"_s},
         {}, {}, {u"Frauen"_s, u"Männer"_s, u"Gesamt"_s}, u"Sterbealter-Verteilung (Titel)"_s,
         u"Anzahl Personen"_s, u"Alter"_s},
        {"2 average", 2, false, {QString()}, {QString()}, {{60}, {39}, {179.0 / 3}},
         {u"Frauen"_s, u"Männer"_s, u"Gesamt"_s}, u"Durchschnittliches Sterbealter (Titel)"_s, u"Alter"_s, QString()},
        {"2 counts", 2, true, {QString()}, {QString()}, {{1}, {1}, {3}},
         {u"Anzahl Frauen"_s, u"Anzahl Männer"_s, u"Gesamtzahl"_s},
         u"Durchschnittliches Sterbealter (Datenmenge) (Titel)"_s, u"Anzahl Personen"_s, QString()},
        {"3 births per decade", 3, false, {u"1850"_s, u"1870"_s}, {u"1850-9"_s, u"1870-9"_s},
         {{1, 0}, {1, 1}, {2, 2}}, {u"Frauen"_s, u"Männer"_s, u"Gesamt"_s}, u"Geburten pro Jahrzent (Titel)"_s,
         u"Anzahl Geburten"_s, u"Jahrzent"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TChartData chart = chartOf(s, c.evaluation, c.counts);
        EXPECT_EQ(chart.pointLabels, c.labels);
        if (!c.legends.isEmpty())
            EXPECT_EQ(chart.pointLegends, c.legends);
        if (!c.values.empty())
            EXPECT_EQ(chart.values, c.values);
        EXPECT_EQ(chart.seriesLegends, c.seriesLegends);
        EXPECT_EQ(chart.titles[ctMain], c.main);
        EXPECT_EQ(chart.titles[ctValueAxis], c.valueAxis);
        EXPECT_EQ(chart.titles[ctCategoryAxis], c.categoryAxis);
        EXPECT_TRUE(chart.titles[ctScope].isEmpty());
        // Largest value over all series; the axis must reach 5 above it, for instance 80 gives 85.
        double largest = 0;
        for (const auto &series : chart.values)
            for (double v : series)
                largest = std::max(largest, v);
        EXPECT_EQ(chart.valueAxisMax, largest + 5);
        ASSERT_EQ(chart.colors.size(), 3u);
        EXPECT_EQ(chart.colors[0], QColor(Qt::red));
        EXPECT_EQ(chart.colors[1], QColor(Qt::blue));
        EXPECT_EQ(chart.colors[2], QColor(Qt::green));
    }
    // Age classes are five years wide: 60 is class 12, 39 class 7, 80 class 16.
    const TChartData distribution = chartOf(s, 1);
    EXPECT_EQ(distribution.pointLegends[12], u"60-65 Jahre"_s);
    EXPECT_EQ(distribution.values[0][12], 1);   // the woman of 60
    EXPECT_EQ(distribution.values[1][7], 1);    // the man of 39
    EXPECT_EQ(distribution.values[2][16], 1);   // unknown sex, 80: only "Gesamt"
    EXPECT_EQ(distribution.values[0][16] + distribution.values[1][16], 0);
}

TEST(Statistics, BirthsPerMonthAndEmptyCharts)
{
    // March holds the woman of 1850.03.01 and the man of 1851.03.00; the unknown sex counts only
    // in the total, for December. The man with month 00 is in no month.
    const TChartData months = chartOf(snapshotOf({{1, 1, u"1850.03.01"}, {2, 0, u"1851.03.00"},
                                                  {3, 2, u"1851.12.24"}, {4, 0, u"1851.00.00"}}),
                                      4);
    ASSERT_EQ(months.pointCount(), 12);
    EXPECT_EQ(months.pointLegends[2], u"März"_s);
    EXPECT_EQ(months.pointLabels[2], u"Mär"_s);
    EXPECT_EQ(months.values, TValues({{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                      {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                      {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1}}));
    EXPECT_EQ(months.seriesLegends, QStringList({u"Mädchen"_s, u"Knaben"_s, u"Gesamt"_s}));
    EXPECT_EQ(months.titles[ctMain], u"Geburten pro Monat (Titel)"_s);
    EXPECT_EQ(months.titles[ctCategoryAxis], u"Kalendermonat"_s);

    // No data: one point of 0 in three series, the evaluation's titles.
    for (int evaluation = 0; evaluation < kStatisticCount; ++evaluation) {
        SCOPED_TRACE(evaluation);
        const TChartData empty = chartOf(snapshotOf({{1, 0, u""}}), evaluation);
        EXPECT_EQ(empty.values, TValues({{0}, {0}, {0}}));
        EXPECT_EQ(empty.pointLabels, QStringList({QString()}));
        EXPECT_EQ(empty.valueAxisMax, 5);
        EXPECT_TRUE(empty.titles[ctMain].endsWith(u" (Titel)"_s));
    }
}

// A man with two marriages and three children with the first wife: one
// family of 3 and one of 0; each marriage once, whichever spouse comes
// first; a partner of unknown sex gives 0 children.
TEST(Statistics, ChildrenPerFamily)
{
    // Marriage 20 has children 4, 5 and 6; marriage 21 none; child 7 has no mother and is in no
    // family; marriage 22 is with a partner of unknown sex and counts 0 although child 10's mother
    // is 9.
    const TFamilySnapshot s = snapshotOf(
        {{1, 0, u"1820.00.00"}, {2, 1, u"1822.00.00"}, {3, 1, u"1825.00.00"},
         {4, 0, u"1850.00.00", u"", 1, 2}, {5, 1, u"1852.00.00", u"", 1, 2}, {6, 0, u"1854.00.00", u"", 1, 2},
         {7, 0, u"1856.00.00", u"", 1, 0},   // no mother: in no family
         {8, 2, u"1830.00.00"}, {9, 1, u"1831.00.00"}, {10, 0, u"1860.00.00", u"", 0, 9}},
        {{20, 1, 2}, {21, 1, 3}, {22, 8, 9}});
    const TChartData chart = chartOf(s, kKinderProFamilie);
    // Two families with 0 children and one with 3; the axis maximum is 2 + 5 = 7.
    EXPECT_EQ(chart.values, TValues({{2, 0, 0, 1}}));   // 0 children: second wife and the unknown-sex partner
    EXPECT_EQ(chart.pointLabels, QStringList({u"0"_s, u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(chart.pointLegends[3], u"3 Kinder pro Familie"_s);
    EXPECT_EQ(chart.seriesLegends, QStringList({u"Anzahl Familien"_s}));
    EXPECT_EQ(chart.colors, std::vector<QColor>({QColor(Qt::red)}));
    EXPECT_EQ(chart.titles[ctMain], u"Anzahl Kinder pro Familie (Titel)"_s);
    EXPECT_EQ(chart.titles[ctValueAxis], u"Anzahl Familien"_s);
    EXPECT_EQ(chart.titles[ctCategoryAxis], u"Anzahl Kinder pro Familie"_s);
    EXPECT_EQ(chart.valueAxisMax, 7);
}

TEST(Statistics, BirthRangeFiltersAndNamesItselfInTheTitle)
{
    // Both bounds count as inside: born after 1860.06.15 keeps 1860.06.15 and 1870, born before
    // keeps 1850 and 1860.06.15. A bound with month 00 is written as its year only, a full date as
    // day.month.year.
    const struct
    {
        const char *name;
        QString nach, vor;
        QString suffix;
        double births;   // 1850.00.00, 1860.06.15, 1870.00.00
    } cases[] = {
        {"defaults", kGebNachDefault, kGebVorDefault, QString(), 3},
        {"between", u"1855.00.00"_s, u"1865.12.31"_s, u" (Geburt zwischen 1855 und 31.12.1865)"_s, 1},
        {"after", u"1860.06.15"_s, kGebVorDefault, u" (Geburt nach 15.06.1860)"_s, 2},
        {"before", kGebNachDefault, u"1860.06.15"_s, u" (Geburt vor 15.06.1860)"_s, 2},
    };
    const TFamilySnapshot s = snapshotOf({{1, 0, u"1850.00.00"}, {2, 0, u"1860.06.15"}, {3, 0, u"1870.00.00"}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TStatisticRequest request;
        request.gebNach = c.nach;
        request.gebVor = c.vor;
        const TChartData chart = chartOf(s, 3, false, request);
        double total = 0;
        // Sums the total series, index 2.
        for (double v : chart.values[2])
            total += v;
        EXPECT_EQ(total, c.births);
        EXPECT_EQ(chart.titles[ctMain], u"Geburten pro Jahrzent (Titel)"_s + c.suffix);
    }
}

// Ancestors and descendants: each person once, also through a parent loop
// and a pedigree collapse; the walk goes on through persons the range
// leaves out; a missing start person computes nothing.
TEST(Statistics, ScopesOfferEachPersonOnce)
{
    // 1 and 2 are each other's father; 3 is the child of 1 and 4; 5 the child
    // of 3 and of 6, whose parents are 1 and 4 again (cousins marrying).
    const TFamilySnapshot s = snapshotOf({{1, 0, u"1800.00.00", u"", 2, 0},
                                          {2, 0, u"1790.00.00", u"", 1, 0},
                                          {3, 0, u"", u"", 1, 4},   // no birth: left out, walked through
                                          {4, 1, u"1805.00.00"},
                                          {5, 0, u"1850.00.00", u"", 3, 6},
                                          {6, 1, u"1828.00.00", u"", 1, 4}});
    // Collects the Ids in the order walkStatisticScope passes their snapshot indexes.
    const auto walked = [&s](TStatScope scope, int start) {
        TStatisticRequest request;
        request.scope = scope;
        request.startId = start;
        std::vector<int> ids;
        const TResult<void> result
            = walkStatisticScope(s, request, [&](int index) { ids.push_back(s.person(index).Id); });
        EXPECT_TRUE(result);
        return ids;
    };
    // From 5: father 3, left out for having no birth, leads on to 1 and 4; 1 leads to 2, whose
    // father 1 is already visited; mother 6 has the visited parents 1 and 4.
    EXPECT_EQ(walked(TStatScope::Ancestors, 5), std::vector<int>({5, 1, 2, 4, 6}));
    // Children of 1 are 2, 3 and 6; 5 is reached through 3 and 6 and listed once; 3 is left out.
    EXPECT_EQ(walked(TStatScope::Descendants, 1), std::vector<int>({1, 2, 5, 6}));
    EXPECT_EQ(walked(TStatScope::Descendants, 4), std::vector<int>({4, 5, 6}));
    // All persons with a birth; the start id is not used.
    EXPECT_EQ(walked(TStatScope::All, 0), std::vector<int>({1, 2, 4, 5, 6}));

    // Id 99 is not in the snapshot, so the computation fails with this message.
    TStatisticRequest gone;
    gone.scope = TStatScope::Ancestors;
    gone.startId = 99;
    const auto computed = computeStatistic(s, gone);
    ASSERT_FALSE(computed);
    EXPECT_EQ(computed.error(), u"Person konnte in der Datenbank nicht gefunden werden!"_s);

    EXPECT_EQ(statisticScopeLine(TStatScope::Ancestors, u"Hans"_s), u"Vorfahren von Hans"_s);
    EXPECT_EQ(statisticScopeLine(TStatScope::Descendants, u"Hans"_s), u"Nachkommen von Hans"_s);
    EXPECT_EQ(statisticScopeLine(TStatScope::All, u"Hans"_s), QString());
}

TEST(StatisticsCli, PrintsChartData)
{
    QTemporaryDir dir;
    const QString kl = dir.filePath(u"db/Kinlore.kl"_s);
    ASSERT_EQ(runCli({u"create"_s, dir.filePath(u"db"_s), u"--name"_s, u"Familie <b>X</b>"_s}).exitCode, 0);
    int kind = 0;
    {
        setStoreSettings(TStoreSettings());
        TScriptedUserInterface ui;
        TAhnenDB db(dir.filePath(u"db"_s));
        TPersonDetail vater;
        vater.Vorname = u"Hans"_s;
        vater.Nachname = u"Alt"_s;
        vater.Geschlecht = 0;
        vater.Geburt = u"1820.05.01"_s;
        vater.Tod = u"1880.05.01"_s;
        vater.insert();
        TPersonDetail p;
        p.Vorname = u"Anna"_s;
        p.Nachname = u"Alt"_s;
        p.Geschlecht = 1;
        p.Vater = vater.Id;
        p.Geburt = u"1850.03.01"_s;
        p.Tod = u"1900.03.01"_s;
        p.insert();
        kind = p.Id;
    }
    // Ancestors of Anna born after 1830: father Hans, born 1820, is filtered out, leaving only
    // Anna's 1850 birth.
    const TCliRun run = runCli({u"stats"_s, kl, u"--eval"_s, u"3"_s, u"--vorfahren"_s, QString::number(kind),
                                u"--born-after"_s, u"1830.00.00"_s, u"--json"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(json[u"title"_s].toString(), u"Geburten pro Jahrzent (Familie <b>X</b>) (Geburt nach 1830)"_s);
    EXPECT_EQ(json[u"scope"_s].toString(), u"Vorfahren von Anna Alt (01.03.1850-01.03.1900) [2]"_s);
    EXPECT_EQ(json[u"categories"_s].toArray(), QJsonArray({u"1850"_s}));
    EXPECT_EQ(json[u"series"_s].toArray()[2].toObject()[u"values"_s].toArray(), QJsonArray({1}));
    EXPECT_EQ(json[u"series"_s].toArray()[0].toObject()[u"color"_s].toString(), u"#ff0000"_s);

    const QString png = dir.filePath(u"chart.png"_s);
    // With no evaluation given, the output is for evaluation 0, and the file starts with the PNG
    // signature.
    const TCliRun drawn = runCli({u"stats"_s, kl, u"--png"_s, png});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err.toStdString();
    EXPECT_TRUE(drawn.out.startsWith(u"Titel: Durchschnittl. Sterbealter pro Jahrzent (Familie <b>X</b>)\n"_s));
    EXPECT_TRUE(readBytes(png).startsWith("\x89PNG"));

    // A missing start person exits with 2 and prints the message.
    const TCliRun gone = runCli({u"stats"_s, kl, u"--nachkommen"_s, u"77"_s});
    EXPECT_EQ(gone.exitCode, 2);
    EXPECT_TRUE(gone.err.contains(u"Person konnte in der Datenbank nicht gefunden werden!"_s));
    // Each of these is a usage error with exit code 1 and the usage text: no database path,
    // evaluation 6, counts for the distribution, a birth bound given as a bare year, and the two
    // scope options together.
    for (const QStringList &args : {QStringList{u"stats"_s}, QStringList{u"stats"_s, kl, u"--eval"_s, u"6"_s},
                                    QStringList{u"stats"_s, kl, u"--eval"_s, u"1"_s, u"--counts"_s},
                                    QStringList{u"stats"_s, kl, u"--born-after"_s, u"1850"_s},
                                    QStringList{u"stats"_s, kl, u"--ancestors"_s, u"1"_s, u"--descendants"_s, u"2"_s}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const TCliRun bad = runCli(args);
        EXPECT_EQ(bad.exitCode, 1);
        EXPECT_TRUE(bad.err.contains(u"Aufruf:"_s));
    }
}
