// The plausibility window: the start button follows the check boxes and the
// run, the run lists the lines with their persons and sets the status line,
// the list saves as it stands, the list's menu opens views, and closing the
// window mid-run stops the run first. Also the standard dialog it is built on.
#include "common/TestSupport.h"
#include "common/ViewTestBed.h"
#include "search/PlausibilitaetDlgM.h"
#include "search/Plausibility.h"
#include "shell/JobRunnerM.h"
#include "store/StoreSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Closes the window at the first progress step, as a click on its frame's
// close button while the check runs, and notes the start button then.
class TClosingUserInterface : public TScriptedUserInterface
{
public:
    // Held through QPointer so it reads null once the close has deleted the window, after which
    // stepProgress only counts steps.
    QPointer<TPlausibilitaetDlg> window;
    // Starts true so the later check fails if step 1 never reached the window; overwritten with
    // the start button's state at that step.
    bool startEnabledWhileRunning = true;
    // Called by the run for each progress step; the base class counts the steps in progressSteps.
    // At the first step it records whether the start button is enabled and clicks the close
    // button, as a user would mid-run. The return value tells the run whether to go on: false as
    // soon as the job runner has a stop requested.
    bool stepProgress(qint64 done) override
    {
        TScriptedUserInterface::stepProgress(done);
        // Only step 1 acts, so later steps neither read the button again nor click a second time.
        if (window && progressSteps == 1) {
            startEnabledWhileRunning = window->PlausiStartBtn->isEnabled();
            window->SchliessenBtn->click();
        }
        return !guiJobRunner().stopRequested();
    }
};

} // namespace

// Each slot gets a fresh test bed from init with two persons: a father born in 1845 and his child
// born 1850.03.05 but baptised in 1850. The date check therefore finds two faults, both in the
// child: birth after baptism, and a father only five years old at the birth.
class TestPlausibilityWindow : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TViewTestBed> m_bed;
    int m_vater = 0;
    int m_kind = 0;

    // Inserts a person with surname Muster and returns the id that insert assigned; the baptism
    // date is optional and defaults to kNoDate.
    int addPerson(const QString &vorname, int vater, const GenDate &geburt, const GenDate &taufe = kNoDate)
    {
        TPersonDetail p;
        p.Vorname = vorname;
        p.Nachname = u"Muster"_s;
        p.Vater = vater;
        p.Geburt = geburt;
        p.Taufe = taufe;
        p.insert();
        return p.Id;
    }

private slots:
    void init()
    {
        // Store settings are reset before the bed is built, so settings left by an earlier slot
        // can't change what the check reports.
        setStoreSettings(TStoreSettings());
        m_bed = std::make_unique<TViewTestBed>();
        m_vater = addPerson(u"Vater"_s, 0, u"1845.00.00"_s);
        m_kind = addPerson(u"Kind"_s, m_vater, u"1850.03.05"_s, u"1850.00.00"_s);
    }
    void cleanup() { m_bed.reset(); }

    // The date check is on and the circular check off by default; the start button stays enabled
    // while at least one box is checked, as the toggles trace: date off disables, circular on
    // enables, circular off disables again.
    void startButtonFollowsTheCheckBoxes()
    {
        TPlausibilitaetDlg window(m_bed->manager.get());
        QCOMPARE(window.windowTitle(), u"Plausibilitätsprüfung der Daten"_s);
        QVERIFY(window.DatumChbx->isChecked());
        QVERIFY(!window.zirkulaerChbx->isChecked());
        QVERIFY(window.PlausiStartBtn->isEnabled());
        window.DatumChbx->setChecked(false);
        QVERIFY(!window.PlausiStartBtn->isEnabled());
        window.zirkulaerChbx->setChecked(true);
        QVERIFY(window.PlausiStartBtn->isEnabled());
        window.zirkulaerChbx->setChecked(false);
        QVERIFY(!window.PlausiStartBtn->isEnabled());
        // A click on the disabled button runs nothing.
        window.PlausiStartBtnClick();
        // An empty status list shows the direct slot call returned without running any check.
        QVERIFY(m_bed->ui.status.isEmpty());
    }

    void runListsTheLinesAndSavesThem()
    {
        // lines() and lineIds() are parallel lists: each line starts with the person's text, and
        // lineIds holds that person's id at the same index.
        TPlausibilitaetDlg window(m_bed->manager.get());
        window.show();
        // The click runs the whole check before returning, so the results are read right after it.
        window.PlausiStartBtn->click();
        const QString kind = m_bed->db->getPersonText(m_kind);
        const QStringList expected = {kind + u": Geburtsdatum ist neuer als Taufdatum"_s,
                                      kind + u": Vater war bei der Geburt nicht mindestens 10 Jahre alt"_s};
        QCOMPARE(window.lines(), expected);
        QCOMPARE(window.lineIds(), QList<int>({m_kind, m_kind}));
        QCOMPARE(m_bed->ui.status.constLast(), u"2 Plausibilitätsfehler gefunden."_s);
        // The start button is enabled again once the run has ended.
        QVERIFY(window.PlausiStartBtn->isEnabled());

        const QString path = m_bed->dir.filePath(u"Plausibilitätsprüfung.txt"_s);
        QVERIFY(window.saveList(path));
        // The saved file is UTF-8 with one line per entry and a trailing newline: two lines give
        // "a\nb\n".
        QCOMPARE(QString::fromUtf8(readBytes(path)), expected.join(u'\n') + u'\n');

        // A second run starts from an empty list; without findings "0 …".
        window.DatumChbx->setChecked(false);
        // With only the circular check on, the father and child form no cycle, so the second run
        // clears the earlier two lines and reports zero.
        window.zirkulaerChbx->setChecked(true);
        window.PlausiStartBtn->click();
        QVERIFY(window.lines().isEmpty());
        QCOMPARE(m_bed->ui.status.constLast(), u"0 Plausibilitätsfehler gefunden."_s);
    }

    void listMenuOpensViewsOfTheMarkedLines()
    {
        // Created with new and shown through showIn in the manager's MDI area, where the menu's
        // views are opened.
        auto *window = new TPlausibilitaetDlg(m_bed->manager.get());
        window->showIn(m_bed->manager->mdiArea());
        window->PlausiStartBtn->click();
        // Built before any line is marked: six entries with no delete entry, and the view entries
        // disabled. The caller owns the returned menu, held here in a unique_ptr.
        std::unique_ptr<QMenu> empty(window->createListMenu(nullptr));
        QCOMPARE(menuCaptions(empty.get()),
                 QStringList({u"&Personendaten"_s, u"&Vorfahrenbaum"_s, u"&Nachkommenbaum"_s, u"Dadav&grafik"_s,
                              u"Als Favorit markieren"_s, u"Alle selektieren"_s}));
        QVERIFY(!menuEntry(empty.get(), u"&Personendaten"_s)->isEnabled());
        QCOMPARE(menuEntry(empty.get(), u"&Vorfahrenbaum"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));

        menuEntry(empty.get(), u"Alle selektieren"_s)->trigger();
        // markedPersonIds yields one id per marked line, so the child's id appears twice.
        QCOMPARE(window->markedPersonIds(), QList<int>({m_kind, m_kind}));
        // A new menu is built after marking, because the first one was created with its view
        // entries disabled.
        std::unique_ptr<QMenu> menu(window->createListMenu(nullptr));
        const int before = int(m_bed->manager->mdiArea()->subWindowList().size());
        menuEntry(menu.get(), u"&Personendaten"_s)->trigger();
        // Both lines name the same person: one person data window.
        QCOMPARE(int(m_bed->manager->mdiArea()->subWindowList().size()), before + 1);
        QVERIFY(m_bed->manager->findPersonWindow(m_kind));
    }

    void standardDialogIsCentredAndClosesWithItsButton()
    {
        QPointer<TPlausibilitaetDlg> window = new TPlausibilitaetDlg(m_bed->manager.get());
        // The main window is shown and exposed first, so the MDI viewport has real geometry to
        // centre the frame in.
        m_bed->main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_bed->main));
        window->showIn(m_bed->manager->mdiArea());
        QMdiSubWindow *frame = TViewManager::subWindowOf(window);
        QVERIFY(frame);
        const QRect area = m_bed->manager->mdiArea()->viewport()->rect();
        // A tolerance of one pixel allows for rounding when an odd size difference is halved.
        QVERIFY(qAbs(frame->geometry().center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(frame->geometry().center().y() - area.center().y()) <= 1);
        window->SchliessenBtn->click();
        // Deletion goes through deferred deletes: the window goes first, then its frame, so
        // pending DeferredDelete events are delivered twice, each pass followed by a QTRY wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(window.isNull());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(m_bed->manager->mdiArea()->subWindowList().isEmpty());
    }

    void closingMidRunStopsTheRunFirst()
    {
        TClosingUserInterface ui;
        // The run's progress and status go through the installed user interface, so this one sees
        // each step; the bed's interface is put back at the end.
        setUserInterface(&ui);
        QPointer<TPlausibilitaetDlg> window = new TPlausibilitaetDlg(m_bed->manager.get());
        window->showIn(m_bed->manager->mdiArea());
        // Set after showIn and before the click, so step 1 finds the shown window.
        ui.window = window;
        window->PlausiStartBtn->click();
        QVERIFY(ui.progressSteps >= 1);
        QVERIFY(!ui.startEnabledWhileRunning);
        QVERIFY(ui.status.isEmpty());   // a stopped run reports no count
        // Once the close has gone through, the window is either already deleted or no longer
        // visible.
        QTRY_VERIFY(window.isNull() || !window->isVisible());
        // No busy cursor is left behind by the stopped run.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(!guiJobRunner().isRunning());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(window.isNull());
        setUserInterface(&m_bed->ui);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need and runs the private slots, calling
// init and cleanup around each one.
QTEST_MAIN(TestPlausibilityWindow)
#include "test_plausibility_window.moc"
