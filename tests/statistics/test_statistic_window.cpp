// The statistics window: compute with the chart shown, the colours and the
// escaped titles, "&Datenmenge" only where the evaluation has counts, the
// scope buttons only with a start person, a deleted start person, a birth
// date that is no date, and the printed page.
#include "common/TestSupport.h"
#include "common/ViewTestBed.h"
#include "reports/PagePrinter.h"
#include "reports/Preview2M.h"
#include "shell/Configuration.h"
#include "statistics/ChartViewM.h"
#include "statistics/StatisticViewM.h"
#include "store/StoreSettings.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// Runs each statistics window check on a fresh test bed with two persons and a configuration whose
// title holds HTML.
class TestStatisticWindow : public QObject
{
    Q_OBJECT
private:
    // Test bed with the database, its directory and the recording user interface; rebuilt for
    // every test.
    std::unique_ptr<TViewTestBed> m_bed;
    std::unique_ptr<TConfiguration> m_config;
    // Id of the child, the start person of the scope checks.
    int m_kind = 0;

    // Inserts a person named Muster with the given sex, father and dates, and returns the Id that
    // insert assigned.
    int addPerson(const QString &vorname, quint8 sex, int vater, const GenDate &geburt, const GenDate &tod)
    {
        TPersonDetail p;
        p.Vorname = vorname;
        p.Nachname = u"Muster"_s;
        p.Geschlecht = sex;
        p.Vater = vater;
        p.Geburt = geburt;
        p.Tod = tod;
        p.insert();
        return p.Id;
    }

private slots:
    // The title "Familie <b>X</b>" checks escaping. Father born 1820 and died 1880 (age 60); child
    // born 1850 and died 1900 (age 50), sex 1.
    void init()
    {
        setStoreSettings(TStoreSettings());
        m_bed = std::make_unique<TViewTestBed>();
        const QString kl = m_bed->dir.filePath(u"Kinlore.kl"_s);
        writeBytes(kl, "[Allgemein]\nTitel=Familie <b>X</b>\n");
        m_config = std::make_unique<TConfiguration>(kl);
        TheConfiguration = m_config.get();
        const int vater = addPerson(u"Vater"_s, 0, 0, u"1820.01.01"_s, u"1880.01.01"_s);
        m_kind = addPerson(u"Kind"_s, 1, vater, u"1850.01.01"_s, u"1900.01.01"_s);
    }
    void cleanup()
    {
        // The global is cleared before the configuration it points to is destroyed.
        TheConfiguration = nullptr;
        m_config.reset();
        m_bed.reset();
    }

    // Birth decades 1820 to 1850 include the empty 1830 and 1840. The axis maximum is the largest
    // value plus 5: age 60 gives 65, and in counts mode one person per decade gives 6.
    void computesAndShowsTheChartEscaped()
    {
        TStatisticView window;
        QCOMPARE(window.statList->count(), 6);
        QCOMPARE(window.statList->currentRow(), 0);
        QVERIFY(!window.VorfahrenChbx->isEnabled());
        QVERIFY(!window.NachkommenChbx->isEnabled());
        QVERIFY(!window.PrintBtn->isEnabled());
        QVERIFY(window.stat->isHidden());
        // Before the first computation the chart is hidden and printing is off.
        window.ShowButton1->click();
        QVERIFY(!window.stat->isHidden());
        QVERIFY(window.PrintBtn->isEnabled());
        // The shown title is HTML-escaped; the chart data keep the raw title.
        QCOMPARE(window.stat->chartTitle(),
                 u"Durchschnittl. Sterbealter pro Jahrzent (Familie &lt;b&gt;X&lt;/b&gt;)"_s);
        QCOMPARE(window.chartData().titles[ctMain], u"Durchschnittl. Sterbealter pro Jahrzent (Familie <b>X</b>)"_s);
        QCOMPARE(window.stat->categoryLabels(), QStringList({u"1820"_s, u"1830"_s, u"1840"_s, u"1850"_s}));
        QCOMPARE(window.stat->seriesNames(), QStringList({u"Frauen"_s, u"Männer"_s, u"Gesamt"_s}));
        QCOMPARE(window.stat->valueAxisTitle(), u"Alter"_s);
        QCOMPARE(window.stat->valueAxisMax(), 65.0);
        const auto series = window.stat->chart()->series();
        QCOMPARE(series.size(), 1);

        // Counts and back.
        QVERIFY(window.AnzahlBtn->isEnabled());
        window.AnzahlBtn->click();
        QCOMPARE(window.AnzahlBtn->text(), u"&Statistik"_s);
        QCOMPARE(window.stat->valueAxisTitle(), u"Anzahl Personen"_s);
        QCOMPARE(window.stat->valueAxisMax(), 6.0);
        window.AnzahlBtn->click();
        QCOMPARE(window.AnzahlBtn->text(), u"&Datenmenge"_s);

        // Another entry chosen: the button waits for its computation.
        window.statList->setCurrentRow(1);
        QVERIFY(!window.AnzahlBtn->isEnabled());
        window.ShowButton1->click();
        QVERIFY(!window.AnzahlBtn->isEnabled());   // "Sterbealterverteilung" has no counts
        QCOMPARE(window.stat->chartTitle(), u"Sterbealter-Verteilung (Familie &lt;b&gt;X&lt;/b&gt;)"_s);
    }

    void startPersonScopesAndTheDeletedOne()
    {
        TStatisticView window;
        // A start person enables the scope boxes.
        window.setStartPerson(m_kind);
        QVERIFY(window.VorfahrenChbx->isEnabled());
        QCOMPARE(window.selPerson->text(), m_bed->db->getPersonText(m_kind));
        window.VorfahrenChbx->setChecked(true);
        window.statList->setCurrentRow(3);
        window.ShowButton1->click();
        QCOMPARE(window.chartData().titles[ctScope], u"Vorfahren von "_s + m_bed->db->getPersonText(m_kind));
        // The ancestors of the child are the child and the father, born 1850 and 1820: one birth
        // in each decade in the total series.
        QCOMPARE(window.chartData().values[2], std::vector<double>({1, 1}));

        // Printing: the title lines and one page with the chart.
        QString title;
        int pages = 0;
        QStringList lines;
        // Replaces the preview dialog and records the print title, the page count and the body
        // lines of page 0.
        window.showPreview = [&](TPreview2 &preview) {
            title = preview.prn().title;
            pages = preview.pageCount();
            for (const TTextRun &run : preview.prn().textRuns(0)) {
                // The body's lines; header and footer are the title, the date and "Seite 1".
                if (run.text.startsWith(u"Vorfahren"_s) || run.text.startsWith(u"(Geburt"_s))
                    lines << run.text;
            }
        };
        // A birth range is set and recomputed before printing, so the range line shows under the
        // scope line.
        window.GebVor->setText(u"31.12.1900"_s);
        window.ShowButton1->click();
        window.PrintBtn->click();
        QCOMPARE(title, u"Kinlore-Statistik Geburten pro Jahrzent"_s);
        QCOMPARE(pages, 1);
        QCOMPARE(lines, QStringList({u"Vorfahren von "_s + m_bed->db->getPersonText(m_kind),
                                     u"(Geburt der Personen vor 31.12.1900)"_s}));

        const QString scope = window.chartData().titles[ctScope];
        TPersonDetail gone;
        gone.Id = m_kind;
        // With the start person deleted, a recomputation warns and keeps the previous chart data.
        m_bed->db->deletePerson(gone);
        window.ShowButton1->click();
        QCOMPARE(m_bed->ui.warnings.constLast(), u"Person konnte in der Datenbank nicht gefunden werden!"_s);
        QCOMPARE(window.chartData().titles[ctScope], scope);   // the last chart stays
    }

    void badBirthDateIsAnErrorBox()
    {
        TStatisticView window;
        // February 31 is no date: an error is reported and the chart, never computed, stays
        // hidden.
        window.GebNach->setText(u"31.02.1850"_s);
        window.ShowButton1->click();
        QVERIFY(!m_bed->ui.errors.isEmpty());
        QVERIFY(window.stat->isHidden());
    }
};

QTEST_MAIN(TestStatisticWindow)
#include "test_statistic_window.moc"
