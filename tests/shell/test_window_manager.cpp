// The main window under a real X server with a window manager (Xvfb and
// openbox), where frames, activation and closing behave as on a desktop and
// not as on the offscreen platform. Walks the child-window lifetimes a user
// meets first: "Personenauswahl" closed and opened again, every help list
// opened and closed twice, "Alle Fenster schliessen".
//
// Skips when Xvfb or openbox is not installed. With KINLORE_SCREENSHOT_DIR
// set it saves the screenshot of the help lists there.
#include "common/TestDatabase.h"
#include "common/ScriptedUserInterface.h"
#include "search/SelectedPersonsM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "shell/DeskViewM.h"
#include "shell/NewDatabaseDlgM.h"
#include "shell/TipDlgM.h"
#include "shell/ViewManagerM.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"
#include "base/IniFile.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Why the check cannot run here; empty when the X server and the window
// manager were started.
QString g_skipReason;

// An X server on a free display with openbox on it, for the process's life.
class TVirtualDesktop
{
public:
    ~TVirtualDesktop()
    {
        for (QProcess *p : {&m_windowManager, &m_server}) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(1000);
        }
    }

    // Starts both; on failure returns the reason.
    QString start()
    {
        const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
        const QString openbox = QStandardPaths::findExecutable(u"openbox"_s);
        if (xvfb.isEmpty())
            return u"Xvfb is not installed"_s;
        if (openbox.isEmpty())
            return u"openbox is not installed"_s;
        int display = 80 + int(QCoreApplication::applicationPid() % 50);
        while (QFileInfo::exists(u"/tmp/.X11-unix/X%1"_s.arg(display))
               || QFileInfo::exists(u"/tmp/.X%1-lock"_s.arg(display)))
            ++display;
        m_display = u":%1"_s.arg(display);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(xvfb, {m_display, u"-screen"_s, u"0"_s, u"1280x900x24"_s, u"-nolisten"_s, u"tcp"_s});
        if (!m_server.waitForStarted(5000))
            return u"Xvfb did not start"_s;
        const QDeadlineTimer serverUp(10000);
        while (!QFileInfo::exists(u"/tmp/.X11-unix/X%1"_s.arg(display))) {
            if (serverUp.hasExpired() || m_server.state() != QProcess::Running)
                return u"Xvfb did not open display "_s + m_display;
            QThread::msleep(50);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, m_display);
        m_windowManager.setProcessEnvironment(env);
        m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_windowManager.start(openbox, {});
        if (!m_windowManager.waitForStarted(5000))
            return u"openbox did not start"_s;
        QThread::msleep(1000);   // openbox takes the screen before the first window maps
        if (m_windowManager.state() != QProcess::Running)
            return u"openbox ended at start"_s;
        return QString();
    }
    QString display() const { return m_display; }

private:
    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
};

void settle()
{
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(50);
}

QStringList emptyFrames(const QMdiArea &mdi)
{
    QStringList empty;
    for (const QMdiSubWindow *sub : mdi.subWindowList())
        if (!sub->widget())
            empty << sub->windowTitle();
    return empty;
}

// Closes the frame the way its X and its window menu do: through the
// window menu's close entry (QMdiSubWindow::close).
void closeByFrame(QMdiSubWindow *frame)
{
    QAction *close = nullptr;
    for (QAction *a : frame->systemMenu()->actions())
        if (a->shortcut() == QKeySequence(QKeySequence::Close) || a->shortcut() == QKeySequence(u"Ctrl+F4"_s))
            close = a;
    QVERIFY(close);
    close->trigger();
}

QPushButton *buttonOf(QWidget *window, const QString &text)
{
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

const char *const kHelpLists[] = {"HilfslisteNamen1",      "HilfslisteVornamen1", "HilfslisteOrte1",
                                  "HilfslisteBerufe1",     "HilfslisteReligionen1", "HilfslisteLaender1",
                                  "HilfslisteQuellen1"};

} // namespace

class TestWindowManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installAccessLayerHooks(); }
    void init()
    {
        if (!g_skipReason.isEmpty())
            QSKIP(qPrintable(g_skipReason));
        m_dir.emplace();
        const QString kl = createTestDatabase(*m_dir);
        m_desk.emplace();
        m_views.emplace(m_desk->mdiArea());
        m_ui.emplace();   // after the desk: errors are recorded, not shown
        m_desk->connectViewManager(*m_views);
        m_desk->createLongLivedWindows();
        m_desk->resize(1100, 760);
        m_desk->show();
        QVERIFY(QTest::qWaitForWindowExposed(&*m_desk, 10000));
        m_desk->startWith({kl});
        QVERIFY(TheDatabase);
    }
    void cleanup()
    {
        if (m_desk)
            m_desk->closeDatabaseByUser();
        m_ui.reset();
        m_views.reset();
        m_desk.reset();
        m_dir.reset();
    }

    void selectionWindowOpensAgainAfterItsX()
    {
        QMdiArea &mdi = *m_desk->mdiArea();
        for (int round = 0; round < 3; ++round) {
            m_desk->action(u"ToolPersonenauswahl1"_s)->trigger();
            settle();
            QCOMPARE(mdi.subWindowList().size(), 1);
            QMdiSubWindow *frame = mdi.subWindowList().first();
            QVERIFY(qobject_cast<TSelectedPersons *>(frame->widget()));
            QVERIFY(QTest::qWaitForWindowExposed(frame->widget(), 5000));
            closeByFrame(frame);
            settle();
            QCOMPARE(mdi.subWindowList().size(), 0);
        }
        QVERIFY(m_ui->errors.isEmpty());
    }

    void helpListsOpenedAndClosedTwiceLeaveNoFrames()
    {
        QMdiArea &mdi = *m_desk->mdiArea();
        for (int round = 0; round < 2; ++round)
            for (const char *list : kHelpLists) {
                m_desk->action(QString::fromLatin1(list))->trigger();
                settle();
                QCOMPARE(emptyFrames(mdi), QStringList());
                QCOMPARE(mdi.subWindowList().size(), 1);
                QWidget *editor = mdi.subWindowList().first()->widget();
                QPushButton *cancel = buttonOf(editor, u"&Abbrechen"_s);
                QVERIFY2(cancel, list);
                QTest::mouseClick(cancel, Qt::LeftButton);
                settle();
                QCOMPARE(mdi.subWindowList().size(), 0);
            }
        // All open at once, side by side: what the user sees after the walk.
        for (const char *list : kHelpLists)
            m_desk->action(QString::fromLatin1(list))->trigger();
        settle();
        QCOMPARE(mdi.subWindowList().size(), int(std::size(kHelpLists)));
        QCOMPARE(emptyFrames(mdi), QStringList());
        mdi.tileSubWindows();
        QTest::qWait(300);
        const QString shots = qEnvironmentVariable("KINLORE_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            const QPixmap shot = m_desk->screen()->grabWindow(0, m_desk->frameGeometry().x(),
                                                              m_desk->frameGeometry().y(),
                                                              m_desk->frameGeometry().width(),
                                                              m_desk->frameGeometry().height());
            QVERIFY(shot.save(QDir(shots).filePath(u"help-lists.png"_s)));
        }
        m_desk->action(u"AlleFensterSchliessen1"_s)->trigger();
        settle();
        QCOMPARE(mdi.subWindowList().size(), 0);
    }

    void closeAllClosesEveryChildWindow()
    {
        QMdiArea &mdi = *m_desk->mdiArea();
        for (const char *command : {"HilfslisteOrte1", "Verwandtschaftsrechner1", "AusgewaehltePersonen1",
                                    "Datenaenderungsprotokoll1", "PersonNeu1"})
            m_desk->action(QString::fromLatin1(command))->trigger();
        settle();
        QVERIFY(mdi.subWindowList().size() >= 4);
        m_desk->action(u"AlleFensterSchliessen1"_s)->trigger();
        settle();
        QCOMPARE(mdi.subWindowList().size(), 0);
        QVERIFY(m_ui->errors.isEmpty());
    }

    // The view buttons, their menu entries and the person commands belong
    // to the current child window, also while another top-level window has
    // the focus (then no child window is active) and after it returns.
    void personCommandsFollowTheCurrentWindow()
    {
        TDeskView &desk = *m_desk;
        QMdiArea &mdi = *desk.mdiArea();
        QVERIFY(QTest::qWaitForWindowActive(&desk, 5000));
        const auto personCommandsEnabled = [&desk] {
            emit desk.menu(u"Person1"_s)->aboutToShow();
            emit desk.menu(u"Ansicht1"_s)->aboutToShow();
            return desk.action(u"PersonLoeschen1"_s)->isEnabled() && desk.action(u"Personendaten1"_s)->isEnabled()
                && desk.action(u"ToolPersonendaten1"_s)->isVisible();
        };
        desk.action(u"PersonNeu1"_s)->trigger();
        settle();
        QMdiSubWindow *person = mdi.currentSubWindow();
        QVERIFY(person && person->widget()->inherits("TPersonStdView"));
        QVERIFY(personCommandsEnabled());

        // Another top-level window takes the focus: no child window is
        // active now.
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other, 5000));
        QVERIFY(personCommandsEnabled());
        // The area may also give up its active child while the focus is
        // elsewhere; the person window is still the current one, and its
        // commands stay.
        mdi.setActiveSubWindow(nullptr);
        QVERIFY(!mdi.activeSubWindow());
        QCOMPARE(mdi.currentSubWindow(), person);
        QVERIFY(personCommandsEnabled());
        other.close();
        desk.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&desk, 5000));
        QVERIFY(personCommandsEnabled());

        desk.action(u"HilfslisteOrte1"_s)->trigger();
        settle();
        QVERIFY(!personCommandsEnabled());
        mdi.setActiveSubWindow(person);
        QVERIFY(personCommandsEnabled());
        desk.action(u"AlleFensterSchliessen1"_s)->trigger();
        settle();
        QVERIFY(!personCommandsEnabled());
    }

    // With a window manager, activation really moves: to a modal dialog and
    // back, and through a child window minimised and restored. The view
    // commands follow the active child window each time.
    void viewCommandsFollowMinimiseRestoreAndDialogs()
    {
        TDeskView &desk = *m_desk;
        QMdiArea &mdi = *desk.mdiArea();
        QVERIFY(QTest::qWaitForWindowActive(&desk, 5000));
        const auto viewCommandsOn = [&desk] {
            emit desk.menu(u"Ansicht1"_s)->aboutToShow();
            bool on = true;
            for (const char *name : {"Personendaten1", "Vorfahrenbaum1", "Nachkommenbaum1", "Ahnengrafik1"})
                on = on && desk.action(QString::fromLatin1(name))->isEnabled();
            return on && desk.action(u"ToolPersonendaten1"_s)->isVisible();
        };
        desk.action(u"PersonNeu1"_s)->trigger();
        settle();
        QMdiSubWindow *person = mdi.currentSubWindow();
        QVERIFY(person && person->widget()->inherits("TPersonStdView"));
        desk.action(u"HilfslisteOrte1"_s)->trigger();
        settle();
        QMdiSubWindow *list = mdi.currentSubWindow();
        QVERIFY(list != person);
        QVERIFY(!viewCommandsOn());

        mdi.setActiveSubWindow(person);
        settle();
        QVERIFY(viewCommandsOn());
        QDialog dialog(&desk);
        dialog.resize(200, 100);
        QTimer::singleShot(0, &dialog, [&dialog] {
            QVERIFY(QTest::qWaitForWindowActive(&dialog, 5000));
            dialog.reject();
        });
        dialog.exec();
        QVERIFY(QTest::qWaitForWindowActive(&desk, 5000));
        settle();
        QVERIFY(viewCommandsOn());

        person->showMinimized();
        settle();
        mdi.setActiveSubWindow(list);
        settle();
        QVERIFY(!viewCommandsOn());
        person->showNormal();
        mdi.setActiveSubWindow(person);
        settle();
        QVERIFY(viewCommandsOn());
        person->showMinimized();
        settle();
        person->showNormal();
        settle();
        QTRY_VERIFY(viewCommandsOn());
        // The only child window, minimised and restored.
        list->close();
        settle();
        QVERIFY(viewCommandsOn());
        person->showMinimized();
        settle();
        person->showNormal();
        settle();
        QTRY_VERIFY(viewCommandsOn());
    }

    // "Person → Neu", typed into and saved with a click: nothing is left
    // to save.
    void newPersonSavedOnceLeavesNothingToSave()
    {
        TDeskView &desk = *m_desk;
        QVERIFY(QTest::qWaitForWindowActive(&desk, 5000));
        desk.action(u"PersonNeu1"_s)->trigger();
        settle();
        QMdiSubWindow *frame = desk.mdiArea()->currentSubWindow();
        QVERIFY(frame);
        QWidget *view = frame->widget();
        auto *save = view->findChild<QPushButton *>(u"SaveBtn"_s);
        QVERIFY(save && !save->isEnabled());
        // The date last: "Speichern" is clicked while the date field has the
        // focus and its text is not yet taken over.
        const QPair<const char *, const char *> typed[] = {
            {"Vorname", "Neu"}, {"Nachname", "Person"}, {"GeburtOrt", "Bern"}, {"GeburtDat", "1.3.1872"}};
        for (const auto &[name, text] : typed) {
            QWidget *field = view->findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY2(field, name);
            QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
            QTest::keyClick(field, Qt::Key_Home);
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
        }
        QVERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        settle();
        QVERIFY(m_ui->errors.isEmpty());
        QVERIFY(!save->isEnabled());
    }

    // "Datenbank → Neu...": the wizard is answered while the old database
    // is still open; after "Fertig" the wizard is gone and the tip of the
    // new database is the active window, not hidden behind it.
    void newDatabaseWizardClosesBeforeTheTip()
    {
        TDeskView &desk = *m_desk;
        QVERIFY(QTest::qWaitForWindowActive(&desk, 5000));
        QPointer<TNewDatabaseDlg> wizard;
        bool oldOpenInWizard = false;
        bool tipActive = false;
        bool wizardVisibleWithTip = true;
        QString tipDatabase;
        m_ui->answers = {TAnswer::Yes, TAnswer::Yes, TAnswer::Yes};
        QTimer driver;
        driver.setInterval(20);
        connect(&driver, &QTimer::timeout, &driver, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *w = qobject_cast<TNewDatabaseDlg *>(modal)) {
                if (wizard)
                    return;
                wizard = w;
                oldOpenInWizard = TheConfiguration != nullptr;
                w->nameEdit()->setText(u"Familie Neu"_s);
                w->next();
                w->databaseDirEdit()->setText(QDir::toNativeSeparators(m_dir->filePath(u"neu"_s)));
                w->next();
                QTimer::singleShot(0, w, &TNewDatabaseDlg::finish);
            } else if (auto *tip = qobject_cast<TTipDlg *>(modal)) {
                tipActive = QTest::qWaitForWindowActive(tip, 5000);
                wizardVisibleWithTip = wizard && wizard->isVisible();
                tipDatabase = TheConfiguration ? TheConfiguration->allgemein().Titel : QString();
                tip->reject();
            }
        });
        driver.start();
        desk.action(u"DatenbankNeu1"_s)->trigger();
        driver.stop();
        QVERIFY(wizard.isNull() || !wizard->isVisible());
        QVERIFY(oldOpenInWizard);
        QCOMPARE(tipDatabase, u"Familie Neu"_s);
        QVERIFY(tipActive);
        QVERIFY(!wizardVisibleWithTip);
        QVERIFY(m_ui->errors.isEmpty());
    }

private:
    std::optional<QTemporaryDir> m_dir;
    std::optional<TScriptedUserInterface> m_ui;
    std::optional<TDeskView> m_desk;
    std::optional<TViewManager> m_views;
};

int main(int argc, char *argv[])
{
    std::optional<TVirtualDesktop> desktop;
    {
        // QProcess and QStandardPaths need an application object; the GUI
        // one must wait until DISPLAY points at the new server.
        int coreArgc = 1;
        QCoreApplication core(coreArgc, argv);
        desktop.emplace();
        g_skipReason = desktop->start();
    }
    if (g_skipReason.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", desktop->display().toLocal8Bit());
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    TestWindowManager test;
    const int result = QTest::qExec(&test, argc, argv);
    return result;
}

#include "test_window_manager.moc"
