// The window of the registers and special lists: its controls reach the
// search, the list shows the report's lines, and output runs as a job.
#include "common/ScriptedUserInterface.h"
#include "common/TestFamily.h"
#include "reports/DruckSonderListen.h"
#include "reports/DruckSucheM.h"
#include "reports/DruckSuchListe.h"
#include "reports/Preview2M.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "shell/PersonMime.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Lets a test look at the window when a job starts its progress.
class TWatchingUserInterface : public TScriptedUserInterface
{
public:
    // Called before every beginProgress is forwarded, so a test can inspect the window at the
    // moment a job starts reporting progress; an empty function is skipped.
    std::function<void()> onStep;
    // Runs the hook first and the scripted base handler after it, so whatever the test checks
    // reflects the window while the job is still running.
    void beginProgress(const QString &caption, qint64 total) override
    {
        if (onStep)
            onStep();
        TScriptedUserInterface::beginProgress(caption, total);
    }
};

// Each test runs against a fresh database in a temporary directory. init builds it, with Hans
// Keller, Anna Meier, their son Beat Keller and the marriage of Hans and Anna, and cleanup removes
// it.
class TestDruckSucheWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // The tests read its status list and its progress hook; its queued answers are consumed while
    // the database is created.
    std::unique_ptr<TWatchingUserInterface> m_ui;
    // Id of Hans, needed later for dragging him into a register and for editing his address.
    int m_hans = 0;

    // findChild returns null when no push button has that object name.
    static QPushButton *button(QWidget &w, const QString &name) { return w.findChild<QPushButton *>(name); }
    // Texts of the EntryList items in display order, which is the list a search fills.
    static QStringList listLines(QWidget &w)
    {
        QStringList lines;
        auto *list = w.findChild<QListWidget *>(u"EntryList"_s);
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    // The preview callback is replaced by one that does nothing, so clicking the preview button
    // runs the report without showing anything; a test that counts pages replaces it again.
    std::unique_ptr<TDruckSucheWindow> window(TSuchListeKind kind)
    {
        auto w = std::make_unique<TDruckSucheWindow>(makeSuchListe(kind), suchListeTexts(kind));
        w->showPreview = [](TPreview2 &) {};
        return w;
    }

private slots:
    void init()
    {
        // A new directory per test keeps each database apart from the other tests.
        m_dir = std::make_unique<QTemporaryDir>();
        m_ui = std::make_unique<TWatchingUserInterface>();
        installAccessLayerHooks();
        // Three Yes answers are queued for the questions database creation asks, then cleared so
        // no later prompt takes a leftover answer.
        m_ui->answers = {TAnswer::Yes, TAnswer::Yes, TAnswer::Yes};
        QVERIFY(createDatabase(m_dir->path(), QDir(m_dir->path()).filePath(u"Media"_s), u"Familie Test"_s));
        m_ui->answers.clear();
        openConfiguration(QDir(m_dir->path()).filePath(u"Kinlore.kl"_s));
        QVERIFY(TheDatabase);
        TheConfiguration->allgemein().ShowDruckDialog = false;
        // Dates are written year.month.day. Beat gets Hans and Anna as parents, so the surname
        // Keller has two holders and Meier one.
        m_hans = insertTestPerson(u"Hans"_s, u"Keller"_s, 0, 0, 0, u"1974.06.15"_s);
        const int anna = insertTestPerson(u"Anna"_s, u"Meier"_s, 1, 0, 0, u"1950.02.01"_s);
        insertTestPerson(u"Beat"_s, u"Keller"_s, 0, m_hans, anna, u"2000.02.01"_s);
        // The only marriage, and so the single line the Ehe register finds.
        insertTestMarriage(m_hans, anna, u"1999.05.01"_s);
    }
    void cleanup()
    {
        // The configuration is closed before the directory holding its file and the database is
        // removed.
        closeConfiguration();
        m_ui.reset();
        m_dir.reset();
    }

    // For each kind the title, the search button's label and the visibility of the output buttons
    // are checked; only Adressliste shows CsvBtn and only Kalender hides DateiBtn.
    void eachDialogHasItsButtons()
    {
        const struct
        {
            TSuchListeKind kind;
            QString caption;
            QString search;
            bool textFile;
            bool csv;
        } cases[] = {
            {TSuchListeKind::Spitzenahnen, u"Spitzenahnenliste drucken"_s, u"&Spitzenahnen suchen"_s, true, false},
            {TSuchListeKind::Adressliste, u"Adressen drucken"_s, u"Personen mit Korrespondenz suchen"_s, true, true},
            {TSuchListeKind::Geburten, u"Geburt- / Taufregister"_s, u"Einträge suchen"_s, true, false},
            {TSuchListeKind::Sterbe, u"Sterbe- / Bestattungsregister"_s, u"Einträge suchen"_s, true, false},
            {TSuchListeKind::Ehe, u"Eheregister"_s, u"Einträge suchen"_s, true, false},
            {TSuchListeKind::Orte, u"Ortsnamenliste drucken"_s, u"&Ortsnamen suchen"_s, true, false},
            {TSuchListeKind::Namen, u"Namenliste drucken"_s, u"&Namen suchen"_s, true, false},
            {TSuchListeKind::Fotoalbum, u"Fotoalbum drucken"_s, u"Fotos suchen"_s, true, false},
            {TSuchListeKind::Kalender, u"Kalender drucken"_s, u"Ereignisse suchen"_s, false, false},
        };
        for (const auto &c : cases) {
            auto w = window(c.kind);
            // Shown first because isVisible is false for every child of a hidden window.
            w->show();
            QCOMPARE(w->windowTitle(), c.caption);
            QCOMPARE(button(*w, u"SuchenBtn"_s)->text(), c.search);
            QCOMPARE(button(*w, u"DateiBtn"_s)->isVisible(), c.textFile);
            QCOMPARE(button(*w, u"CsvBtn"_s)->isVisible(), c.csv);
            QVERIFY(!button(*w, u"VorschauBtn"_s)->isEnabled());   // nothing found yet
        }
    }

    void controlsReachTheSearchAndTheListShowsItsLines()
    {
        auto w = window(TSuchListeKind::Namen);
        w->show();
        // The Namen window has exactly three check boxes, in the order the trailing comments name.
        const QList<QCheckBox *> checks = w->findChildren<QCheckBox *>();
        QCOMPARE(checks.size(), 3);
        checks[0]->setChecked(false);   // Nachname
        checks[1]->setChecked(false);   // Name durch Heirat
        checks[2]->setChecked(true);    // Vorname
        // steps counts the progress starts of the search job; the flag turns true if SuchenBtn was
        // enabled at any of them.
        int steps = 0;
        bool searchEnabledDuringJob = false;
        m_ui->onStep = [&] {
            ++steps;
            searchEnabledDuringJob = searchEnabledDuringJob || button(*w, u"SuchenBtn"_s)->isEnabled();
        };
        button(*w, u"SuchenBtn"_s)->click();
        m_ui->onStep = {};
        QVERIFY(steps > 0);
        QVERIFY(!searchEnabledDuringJob);
        // With only first names counted, each of the three names occurs once, giving "Anna 1",
        // "Beat 1" and "Hans 1".
        QCOMPARE(listLines(*w), (QStringList{u"Anna 1"_s, u"Beat 1"_s, u"Hans 1"_s}));
        QCOMPARE(m_ui->status.value(0), u"3 Namen gefunden."_s);

        auto *list = w->findChild<QListWidget *>(u"EntryList"_s);
        // Selecting Beat and excluding him drops his line from the list and his entry from the
        // report, leaving two.
        list->item(1)->setSelected(true);
        button(*w, u"AusschliessenBtn"_s)->click();
        QCOMPARE(listLines(*w), (QStringList{u"Anna 1"_s, u"Hans 1"_s}));
        QCOMPARE(w->report().entries.size(), 2);

        // By frequency, with the surnames.
        checks[0]->setChecked(true);
        // The second radio button sorts by count. With surnames counted again, a new search counts
        // Keller for Hans and Beat, so "Keller 2" comes first and Beat is back after the
        // exclusion.
        w->findChild<QGroupBox *>(u"SortierenNach"_s)->findChildren<QRadioButton *>().at(1)->setChecked(true);
        button(*w, u"SuchenBtn"_s)->click();
        QCOMPARE(listLines(*w).value(0), u"Keller 2"_s);
    }

    void registerTakesItsSearchTextAndDrops()
    {
        auto w = window(TSuchListeKind::Geburten);
        w->show();
        // A search text that matches nobody leaves the list empty and the report's status at zero.
        w->findChild<QComboBox *>(u"Suchtext"_s)->setCurrentText(u"gibt es nicht"_s);
        button(*w, u"SuchenBtn"_s)->click();
        QVERIFY(listLines(*w).isEmpty());
        QCOMPARE(w->report().statusText(), u"0 Personen gefunden."_s);

        // Dragging Hans from a view adds his birth entry although the search found nothing; its
        // line starts with the date in year-month-day form.
        TPersonDragData drag;
        drag.origin = TPersonDragData::TOrigin::View;
        drag.currentPerson = m_hans;
        w->addPersons(drag);
        QCOMPARE(listLines(*w).size(), 1);
        QVERIFY(listLines(*w).value(0).startsWith(u"1974-06-15: Hans Keller"_s));

        // The marriage register takes no persons.
        auto ehe = window(TSuchListeKind::Ehe);
        // The window is never shown, yet its search still fills the list.
        ehe->addPersons(drag);
        QVERIFY(listLines(*ehe).isEmpty());
        button(*ehe, u"SuchenBtn"_s)->click();
        QCOMPARE(listLines(*ehe).size(), 1);
    }

    void calendarPreviewHasTwelvePages()
    {
        auto w = window(TSuchListeKind::Kalender);
        int pages = 0;
        // Replaces the no-op preview so the printer's page count is captured when VorschauBtn is
        // clicked.
        w->showPreview = [&](TPreview2 &preview) { pages = preview.prn().pageCount(); };
        w->show();
        w->findChild<QSpinBox *>(u"jahrAngabe"_s)->setValue(2024);
        TheConfiguration->druckListOptions(TDruckListKind::Fotoalbum).ints[2] = 0;
        TheConfiguration->druckListOptions(TDruckListKind::Fotoalbum).ints[3] = 2;
        button(*w, u"SuchenBtn"_s)->click();
        // Exactly one event is listed, Hans's birthday written as month.day.
        QCOMPARE(listLines(*w).size(), 1);
        QVERIFY(listLines(*w).value(0).startsWith(u"06.15: Hans Keller"_s));
        button(*w, u"VorschauBtn"_s)->click();
        QCOMPARE(pages, 12);
    }

    void addressListWritesItsCsvFile()
    {
        {
            // Scoped so the record is updated and released before the window searches.
            // Korrespondenz makes Hans the only address found, and his street contains a
            // semicolon.
            std::unique_ptr<TPersonDetail> hans = TheDatabase->getPersonDetail(m_hans);
            hans->Korrespondenz = true;
            hans->Strasse = u"Bahnhofstr. 3; Hinterhaus"_s;
            hans->update();
        }
        auto w = window(TSuchListeKind::Adressliste);
        const QString path = m_dir->filePath(u"Adressen.csv"_s);
        QString proposed;
        // Records the file name the window proposes and answers with a path in the temporary
        // directory, so no dialog opens.
        w->askCsvFile = [&](const QString &name) {
            proposed = name;
            return path;
        };
        w->show();
        button(*w, u"SuchenBtn"_s)->click();
        QCOMPARE(listLines(*w).size(), 1);
        button(*w, u"CsvBtn"_s)->click();
        QCOMPARE(proposed, u"Adressen.csv"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The field holding a semicolon must be written inside double quotes.
        QVERIFY(file.readAll().contains("\"Bahnhofstr. 3; Hinterhaus\""));
    }
};

// QTEST_MAIN builds the application and runs every private slot, calling init before and cleanup
// after each test.
QTEST_MAIN(TestDruckSucheWindow)
#include "test_druck_suche_window.moc"
