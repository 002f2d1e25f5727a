/*
 * Qt Test suite for the main window TDeskView. Each test builds its own TDeskView and often a
 * temporary database from createTestDatabase, drives it through startWith, named actions and
 * public helpers, and checks the global TheConfiguration and TheDatabase, menus, caption, log,
 * status line, progress, help pages and dialogs. Modal windows would block the test code inside
 * their own event loop, so TModalAnswerer polls on a timer that keeps firing inside that nested
 * loop, answering or driving each one. init clears the recent-file list before every test, so each
 * test sees only the entries it adds.
 */
#include "common/TestDatabase.h"
#include "controls/DakoComp.h"
#include "relationship/VerwandtschaftM.h"
#include "search/PlausibilitaetDlgM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/DateHintM.h"
#include "shell/ChangeLogViewM.h"
#include "shell/Configuration.h"
#include "shell/DeskViewM.h"
#include "shell/HelpWindowM.h"
#include "shell/JobRunnerM.h"
#include "shell/KeywordDlgM.h"
#include "shell/NewDatabaseDlgM.h"
#include "shell/CommandRegistryM.h"
#include "shell/RecentFiles.h"
#include "shell/TipDlgM.h"
#include "shell/TipOfDay.h"
#include "statistics/StatisticViewM.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"
#include "base/IniFile.h"
#include "store/Person.h"
#include "store/engine/Table.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Answers the modal windows that come up while a test runs: message boxes
// with the next scripted button (else their default button), the tip window
// by closing it; every other dialog is rejected. Records what it saw.
class TModalAnswerer : public QObject
{
public:
    // The timer starts here, so the answerer must exist before the call that opens a modal window.
    // The polling runs every 10 ms inside whatever event loop is active, including the nested loop
    // of a modal exec.
    TModalAnswerer()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &TModalAnswerer::answer);
        m_timer.start();
    }

    // Consumed front to back, one entry per message box. For example, {No, Yes} answers the first
    // box with No and the second with Yes. Once the list is empty, the box's default button is
    // used.
    QList<QMessageBox::StandardButton> script;
    QStringList texts;     // texts of message boxes
    QStringList titles;    // titles of every modal window
    // Called with each dialog other than a message box before it is closed.
    std::function<void(QDialog *)> onDialog;
    // Object names of dialogs onDialog drives itself: they are not closed.
    QStringList driven;

private:
    // The same window is seen again on every tick while it stays open, so its title is appended
    // again and onDialog runs again. Callers that drive a dialog therefore guard their onDialog
    // against repeated calls.
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        titles << modal->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            texts << box->text();
            // box->button() gives null when the box lacks the scripted button, and defaultButton()
            // can be null. In both cases the first button of the box is clicked instead.
            QAbstractButton *button = script.isEmpty() ? box->defaultButton() : box->button(script.takeFirst());
            if (!button)
                button = box->buttons().value(0);
            // Clicking a button closes the box and ends its exec, so the code that opened it goes
            // on.
            button->click();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            if (onDialog)
                onDialog(dialog);
            // If onDialog already accepted or rejected the dialog, it is no longer visible and is
            // left alone. Dialogs listed in driven stay open so that work they scheduled, such as
            // a delayed finish, can run.
            if (dialog->isVisible() && !driven.contains(dialog->objectName()))
                dialog->reject();
        }
    }
    // Owned by value and stopped when the answerer goes out of scope, so answering ends with the
    // test block.
    QTimer m_timer;
};

// A child window that refuses to close, as a person window does when the
// user cancels saving its changes.
class TStubbornView : public QWidget
{
protected:
    // Ignoring the event makes close() return false, so callers that close all windows see a
    // refusal.
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// A child window that reports its closing.
class TClosingProbe : public QWidget
{
public:
    // The callback runs before the base handler accepts the close, so it sees the state at the
    // moment closing begins.
    explicit TClosingProbe(std::function<void()> onClose) : m_onClose(std::move(onClose)) {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        m_onClose();
        QWidget::closeEvent(event);
    }

private:
    std::function<void()> m_onClose;
};

// Caption without a database. It has a trailing space, so an open database gives a double space,
// as in "Kinlore 6.0.15  - Familie Muster".
const QString kBaseCaption = u"Kinlore 6.0.15 "_s;

// Collects the texts of top-level menu-bar actions that are both visible and enabled, mnemonic
// ampersands included.
QStringList enabledTopMenus(const TDeskView &desk)
{
    QStringList names;
    for (QAction *a : desk.menuBar()->actions())
        if (a->isVisible() && a->isEnabled())
            names << a->text();
    return names;
}

} // namespace

class TestDeskView : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first test.
    void initTestCase() { installAccessLayerHooks(); }
    // Runs before each test. The recent-file list outlives TRecentFiles objects, so without
    // clearing it an earlier test's entries would change what startWith({}) opens and what the
    // Datenbank menu lists.
    void init() { TRecentFiles().clear(); }

    void withoutDatabaseOnlyDatabaseAndHelpWork()
    {
        TDeskView desk;
        // Without a database, only these two top menus are usable.
        QCOMPARE(enabledTopMenus(desk), QStringList({u"&Datenbank"_s, u"&Hilfe"_s}));
        // Inside "&Datenbank" the entries that need a database are off too,
        // and keys of the disabled menus do not fire.
        for (const QString &name : {u"DatenbankInfo1"_s, u"Schliessen1"_s, u"FokoExport1"_s, u"PersonSuchen1"_s,
                                    u"Datenaenderungsprotokoll1"_s, u"Schluesselworte1"_s})
            QVERIFY2(!desk.action(name)->isEnabled(), qPrintable(name));
        // These entries work without a database and must stay enabled.
        for (const QString &name : {u"Oeffnen1"_s, u"DatenbankNeu1"_s, u"Beenden1"_s, u"Reparatur1"_s,
                                    u"DatenSichern1"_s, u"Uebersicht1"_s, u"Programminfo1"_s})
            QVERIFY2(desk.action(name)->isEnabled(), qPrintable(name));
        // The tool bar is hidden until a database is open.
        QVERIFY(desk.findChild<QToolBar *>()->isHidden());
    }

    void everyCommandHasCaptionAndKey_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("key");
        // Each row gives an action's object name, its expected caption and its shortcut. An empty
        // QKeySequence means the action must have no shortcut.
        const struct
        {
            const char *name;
            QString text;
            QKeySequence key;
        } rows[] = {
            {"Oeffnen1", u"&Oeffnen..."_s, {}},
            {"DatenbankInfo1", u"&Info"_s, {}},
            {"Senden1", u"S&enden..."_s, {}},
            {"Rueckgaengig1", u"&Rückgängig"_s, QKeySequence(u"Ctrl+Z"_s)},
            {"Loeschen1", u"Lösc&hen"_s, QKeySequence(u"Ctrl+Del"_s)},
            {"TextSuchen1", u"Text &suchen"_s, QKeySequence(u"Ctrl+S"_s)},
            {"Personendaten1", u"&Personendaten"_s, QKeySequence(u"Ctrl+D"_s)},
            {"Ahnengrafik1", u"&Ahnengrafik"_s, QKeySequence(u"Ctrl+G"_s)},
            {"Quellen1", u"Quellen..."_s, QKeySequence(u"Ctrl+Q"_s)},
            {"FavoritenUndVerlauf1", u"Favoriten und &Verlauf"_s, QKeySequence(u"Ctrl+H"_s)},
            {"AusgewaehltePersonen1", u"Ausge&wählte Personen"_s, QKeySequence(u"Ctrl+W"_s)},
            {"PersonNeu1", u"&Neu"_s, QKeySequence(u"Ctrl+N"_s)},
            {"PersonLoeschen1", u"&Löschen"_s, QKeySequence(u"Ctrl+L"_s)},
            {"Werkzeugleiste1", u"&Werkzeugleiste "_s, {}},
            {"DruckSterberegister1", u"S&terbe-/Bestattungsregister..."_s, {}},
            {"AlleFensterSchliessen1", u"&Alle Fenster schliessen"_s, {}},
            {"Uebersicht1", u"&Uebersicht"_s, QKeySequence(u"F1"_s)},
            {"Debug1", u"&Debug"_s, QKeySequence(u"Ctrl+Shift+D"_s)},
            {"Testrun1", u"Testrun"_s, QKeySequence(u"Ctrl+Shift+T"_s)},
        };
        // The row name doubles as the object name looked up in the test.
        for (const auto &r : rows)
            QTest::newRow(r.name) << QString::fromLatin1(r.name) << r.text << r.key;
    }

    void everyCommandHasCaptionAndKey()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QKeySequence, key);
        TDeskView desk;
        // QVERIFY returns from the test on a null action, so the comparisons below never
        // dereference null.
        QAction *a = desk.action(name);
        QVERIFY(a);
        QCOMPARE(a->text(), text);
        QCOMPARE(a->shortcut(), key);
    }

    void everyPendingFunctionHasAnAction()
    {
        TDeskView desk;
        // Every command the registry still reports as pending must have a matching action on the
        // desk.
        for (const QString &name : TCommandRegistry::instance().pendingCommands())
            QVERIFY2(desk.action(name), qPrintable(name));
    }

    void openingEnablesMenusAndSetsCaption()
    {
        // The directory and the database inside it are removed when the QTemporaryDir goes out of
        // scope.
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        QVERIFY(!kl.isEmpty());
        TDeskView desk;
        TModalAnswerer answerer;
        // The answerer is created before opening, so an empty texts list below proves that no
        // message box appeared.
        desk.startWith({kl});
        QVERIFY(TheConfiguration);
        QVERIFY(TheDatabase);
        QCOMPARE(desk.windowTitle(), u"Kinlore 6.0.15  - Familie Muster"_s);
        // With a database open, nine top menus are enabled, compared with two without one.
        QCOMPARE(enabledTopMenus(desk).size(), 9);
        QVERIFY(desk.action(u"Schliessen1"_s)->isEnabled());
        QVERIFY(!desk.findChild<QToolBar *>()->isHidden());
        QVERIFY(answerer.texts.isEmpty());
        // A file given on the command line is logged as the given INI file. Opening from the
        // recent list logs "Registry-INI-File" instead.
        QVERIFY(desk.logView()->toPlainText().contains(u"Mitgegebenes INI-File: \""_s));
        // The recent-file list stores the absolute path, not the path as it was passed.
        QCOMPARE(TRecentFiles().mostRecent(), QFileInfo(kl).absoluteFilePath());

        // Closing resets both globals, the caption and the menus to the no-database state.
        desk.action(u"Schliessen1"_s)->trigger();
        QVERIFY(!TheConfiguration);
        QVERIFY(!TheDatabase);
        QCOMPARE(desk.windowTitle(), kBaseCaption);
        QCOMPARE(enabledTopMenus(desk), QStringList({u"&Datenbank"_s, u"&Hilfe"_s}));
    }

    void missingFileOnCommandLineShowsErrorAndGoesOn()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(u"fehlt.kl"_s);
        TDeskView desk;
        TModalAnswerer answerer;
        // A missing file leads to one message box with the path in native separators; start-up
        // then continues with no database.
        desk.startWith({missing});
        QCOMPARE(answerer.texts,
                 QStringList({u"Konfigurationsdatei \""_s + QDir::toNativeSeparators(missing)
                              + u"\" konnte nicht geöffnet werden!"_s}));
        QVERIFY(!TheConfiguration);
        QCOMPARE(enabledTopMenus(desk), QStringList({u"&Datenbank"_s, u"&Hilfe"_s}));
    }

    void startWithoutArgumentOpensTheMostRecentFile()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        // With no argument, startWith opens the newest recent file and does not show the help
        // window.
        TRecentFiles().add(kl);
        TDeskView desk;
        TModalAnswerer answerer;
        desk.startWith({});
        QVERIFY(TheConfiguration);
        QVERIFY(desk.logView()->toPlainText().contains(u"Registry-INI-File: \""_s));
        QVERIFY(!desk.helpWindow());
    }

    void startWithDeletedRecentFileShowsHelpInstead()
    {
        QTemporaryDir dir;
        // The recent entry points into a directory that does not exist. No message box appears;
        // the help start page opens instead.
        TRecentFiles().add(dir.filePath(u"weg/Kinlore.kl"_s));
        TDeskView desk;
        TModalAnswerer answerer;
        desk.startWith({});
        QVERIFY(!TheConfiguration);
        QVERIFY(answerer.texts.isEmpty());
        QVERIFY(desk.helpWindow());
        QVERIFY(desk.helpWindow()->isVisible());
        QVERIFY(desk.helpWindow()->browser()->source().toString().endsWith(u"index.html"_s));
    }

    void recentFilesAreListedInTheDatabaseMenu()
    {
        QTemporaryDir dir;
        // Six files are added, and each add becomes the newest entry.
        for (int i = 1; i <= 6; ++i)
            TRecentFiles().add(dir.filePath(u"db%1/Kinlore.kl"_s.arg(i)));
        TDeskView desk;
        QMenu *menu = desk.findChild<QMenu *>(u"Datenbank1"_s);
        // The recent entries are built when the menu is about to show, so emitting the signal is
        // enough. Only five are listed: RecentFile1 is db6, the last one added, RecentFile5 is
        // db2, and db1 is dropped.
        emit menu->aboutToShow();
        QVERIFY(desk.action(u"RecentFile5"_s));
        QVERIFY(!desk.action(u"RecentFile6"_s));
        QVERIFY(desk.action(u"RecentFile1"_s)->text().contains(u"db6"_s));
        QVERIFY(desk.action(u"RecentFile5"_s)->text().contains(u"db2"_s));
    }

    void logWindowKeepsTheLast200Lines()
    {
        TDeskView desk;
        desk.logView()->clear();
        for (int i = 1; i <= 201; ++i)
            desk.logMessage(u"Zeile %1"_s.arg(i));
        const QStringList lines = desk.logView()->toPlainText().split(u'\n');
        QCOMPARE(lines.size(), 200);
        QCOMPARE(lines.first(), u"Zeile 2"_s);
        QCOMPARE(lines.last(), u"Zeile 201"_s);
        QVERIFY(desk.logWindow()->isHidden());
        // The desk must be shown so that the Debug action can make its log window visible.
        desk.show();
        desk.action(u"Debug1"_s)->trigger();
        QVERIFY(desk.logWindow()->isVisible());
    }

    // A long run may log a line per person: the lines wait in the ring and
    // reach the view together, once per event-loop turn.
    void logLinesReachTheViewOncePerEventLoopTurn()
    {
        TDeskView desk;
        desk.logView()->clear();
        auto *view = desk.findChild<QPlainTextEdit *>();
        QCOMPARE(view, desk.logView());
        // 100000 lines into the 200-line ring leave childId 99801 to 100000, since 100000 - 200 +
        // 1 = 99801. The view stays empty until the event loop runs.
        for (int i = 1; i <= 100000; ++i)
            desk.logMessage(u"[THtmlOFB.setChildFromId] Entry for childId %1 already set!"_s.arg(i));
        QVERIFY(view->toPlainText().isEmpty());
        QCoreApplication::processEvents();
        const QStringList lines = view->toPlainText().split(u'\n');
        QCOMPARE(lines.size(), 200);
        QCOMPARE(lines.first(), u"[THtmlOFB.setChildFromId] Entry for childId 99801 already set!"_s);
        QCOMPARE(lines.last(), u"[THtmlOFB.setChildFromId] Entry for childId 100000 already set!"_s);
        // A later line arrives on the next event-loop turn, after the lines already shown.
        desk.logMessage(u"danach"_s);
        QCoreApplication::processEvents();
        QCOMPARE(view->toPlainText().split(u'\n').last(), u"danach"_s);
    }

    void statusTextVanishesAfterItsIntervalUnlessPermanent()
    {
        TDeskView desk;
        // With a 50 ms interval, QTRY polls for up to 2 s until the text is cleared.
        desk.setStatusClearInterval(50);
        desk.showStatus(u"Gespeichert"_s);
        QCOMPARE(desk.statusText(), u"Gespeichert"_s);
        QTRY_COMPARE_WITH_TIMEOUT(desk.statusText(), QString(), 2000);

        desk.showStatus(u"kurz"_s);
        // A permanent text replaces the short one, and after 200 ms, well past the interval, the
        // short text's timer has not cleared it.
        desk.showStatusPermanent(u"bleibt"_s);
        QTest::qWait(200);
        QCOMPARE(desk.statusText(), u"bleibt"_s);
    }

    void progressLetsEventsRunRarelyAndCanBeCancelled()
    {
        TDeskView desk;
        desk.show();
        QToolButton *cancel = nullptr;
        // The cancel button is found by its text; if several match, the last one wins.
        for (QToolButton *b : desk.findChildren<QToolButton *>())
            if (b->text() == u"Abbrechen"_s)
                cancel = b;
        QVERIFY(cancel);

        // Each flag starts at the opposite of its expected value, so a step that never runs makes
        // its check fail.
        bool visible = false, first = false, ran = false, ranEarly = true, second = false, third = true;
        const TJobResult stopped = guiJobRunner().run(u"Suche"_s, [&] {
            desk.beginProgress(u"Suche"_s, 100);
            visible = cancel->isVisible();
            // This queued call can run only when stepProgress lets events through.
            QTimer::singleShot(0, &desk, [&ran] { ran = true; });
            first = desk.stepProgress(1);
            ranEarly = ran;   // less than 50 ms since the walk began
            QThread::msleep(60);
            // After 60 ms, stepProgress processes pending events, so the queued lambda sets ran.
            // It returns true because nothing has been cancelled yet.
            second = desk.stepProgress(2);
            cancel->click();
            // After the click, the step reports false. The job returns that false, and the runner
            // reports the run as Cancelled.
            third = desk.stepProgress(3);
            desk.endProgress();
            return third;
        });
        QVERIFY(visible);
        QVERIFY(first);
        QVERIFY(!ranEarly);
        QVERIFY(second);
        QVERIFY(ran);
        QVERIFY(!third);
        QVERIFY(stopped && *stopped == TJobEnd::Cancelled);
        QVERIFY(cancel->isHidden());

        bool fresh = false;   // a new job starts uncancelled
        // A second job on the same desk checks that the cancel flag from the first run was reset.
        guiJobRunner().run(u"Neu"_s, [&] {
            desk.beginProgress(u"Neu"_s, 10);
            fresh = desk.stepProgress(1);
            desk.endProgress();
            return true;
        });
        QVERIFY(fresh);
    }

    void pendingFunctionSaysSoInTheStatusLine()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        TDeskView desk;
        desk.startWith({kl});
        // An action whose function is not built yet only puts this message in the status line.
        desk.action(u"FensterDrucken1"_s)->trigger();
        QCOMPARE(desk.statusText(), u"Diese Funktion ist noch nicht verfügbar."_s);
    }

    void builtWindowsOpenFromTheirCommands()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        TDeskView desk;
        desk.startWith({kl});
        desk.show();
        // Each built command opens its window as the active MDI subwindow and leaves the status
        // line empty, unlike a pending command.
        desk.action(u"Verwandtschaftsrechner1"_s)->trigger();
        QMdiSubWindow *sub = desk.mdiArea()->activeSubWindow();
        QVERIFY(sub);
        QVERIFY(qobject_cast<TVerwandtschaft *>(sub->widget()));
        QVERIFY(desk.statusText().isEmpty());
        desk.action(u"Statistik1"_s)->trigger();
        QVERIFY(qobject_cast<TStatisticView *>(desk.mdiArea()->activeSubWindow()->widget()));
        desk.action(u"Plausibilitaetspruefung1"_s)->trigger();
        QVERIFY(qobject_cast<TPlausibilitaetDlg *>(desk.mdiArea()->activeSubWindow()->widget()));
        QVERIFY(desk.statusText().isEmpty());
    }

    void quitWhileAWindowRefusesLeavesEverythingOpen()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        TDeskView desk;
        desk.startWith({kl});
        desk.show();
        // A window that refuses to close makes quitting fail: the desk stays visible and the
        // database stays open.
        QMdiSubWindow *stubborn = desk.mdiArea()->addSubWindow(new TStubbornView);
        stubborn->show();
        desk.action(u"Beenden1"_s)->trigger();
        QVERIFY(desk.isVisible());
        QVERIFY(TheConfiguration);
        QVERIFY(TheDatabase);
        QVERIFY(desk.action(u"Schliessen1"_s)->isEnabled());
        QVERIFY(stubborn->isVisible());

        // Closing the window frame is refused the same way.
        QVERIFY(!desk.close());
        QVERIFY(TheConfiguration);

        // Deleting the refusing subwindow lets the next quit close the database and hide the desk.
        delete stubborn;
        desk.action(u"Beenden1"_s)->trigger();
        QVERIFY(!TheConfiguration);
        QVERIFY(!desk.isVisible());
    }

    void askCloseDatabaseAsksAndCloses()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        TDeskView desk;
        desk.startWith({kl});
        TModalAnswerer answerer;
        // The first question is answered No, which keeps the database open; the second is answered
        // Yes, which closes it.
        answerer.script = {QMessageBox::No, QMessageBox::Yes};
        const QString message = u"Um den Datenbankexport zu starten, muss die aktuelle Datenbank zuerst geschlossen werden."_s;
        QVERIFY(!desk.askCloseDatabase(message));
        QVERIFY(TheConfiguration);
        QVERIFY(desk.askCloseDatabase(message));
        QVERIFY(!TheConfiguration);
        // The question is the given message followed by a blank line and "Wollen Sie fortfahren?".
        QCOMPARE(answerer.texts.value(0), message + u"\n\nWollen Sie fortfahren?"_s);
        QVERIFY(desk.askCloseDatabase(message));   // nothing open: no question
        QCOMPARE(answerer.texts.size(), 2);
    }

    void editCommandsFollowTheFocusedControl()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        TDeskView desk;
        desk.startWith({kl});
        desk.show();
        // The window must be exposed before a child widget can take the focus.
        QVERIFY(QTest::qWaitForWindowExposed(&desk));
        QMenu *edit = desk.findChild<QMenu *>(u"Bearbeiten1"_s);
        QAction *cut = desk.action(u"Ausschneiden1"_s);
        QAction *paste = desk.action(u"Einfuegen1"_s);
        QAction *selectAll = desk.action(u"AllesAuswaehlen1"_s);

        // The Edit menu computes its enabled states in aboutToShow, from the widget that has the
        // focus.
        emit edit->aboutToShow();   // no child window
        QVERIFY(!cut->isEnabled());
        QVERIFY(!selectAll->isEnabled());

        auto *line = new QLineEdit(u"Zürich"_s);
        QMdiSubWindow *sub = desk.mdiArea()->addSubWindow(line);
        sub->show();
        desk.mdiArea()->setActiveSubWindow(sub);
        line->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), line);
        line->deselect();
        QApplication::clipboard()->setText(u"Zug"_s);
        // With no selection, Cut is off, while Select All is on. Paste is on because the clipboard
        // holds text.
        emit edit->aboutToShow();
        QVERIFY(!cut->isEnabled());
        QVERIFY(selectAll->isEnabled());
        QVERIFY(paste->isEnabled());

        // Selecting "Zür" (positions 0 to 3) enables Cut, and cutting leaves "ich" with "Zür" on
        // the clipboard.
        line->setSelection(0, 3);
        emit edit->aboutToShow();
        QVERIFY(cut->isEnabled());
        cut->trigger();
        QCOMPARE(line->text(), u"ich"_s);
        QCOMPARE(QApplication::clipboard()->text(), u"Zür"_s);

        // A read-only field disables Cut, Paste and Select All.
        line->setReadOnly(true);
        line->selectAll();
        emit edit->aboutToShow();
        QVERIFY(!cut->isEnabled());
        QVERIFY(!paste->isEnabled());
        QVERIFY(!selectAll->isEnabled());
        paste->trigger();   // a key would still reach the slot: it must do nothing
        QCOMPARE(line->text(), u"ich"_s);
    }

    // Every tool-bar button shows its own pictogram (drawn from the SVG
    // resources, so the SVG icon engine must be there) and keeps its tooltip;
    // every pictogram of the resources is used.
    void toolBarButtonsShowTheirOwnPictograms()
    {
        TDeskView desk;
        QToolBar *bar = desk.findChild<QToolBar *>();
        QHash<QByteArray, QString> seen;   // rendered pixels -> button
        for (QAction *a : bar->actions()) {
            if (a->isSeparator())
                continue;
            QVERIFY2(!a->toolTip().isEmpty() && a->toolTip() != a->objectName(), qPrintable(a->objectName()));
            // Each icon is rendered at 24x24 and converted to ARGB32, so the raw bytes can be
            // compared between buttons.
            const QImage image = a->icon().pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(image.size(), QSize(24, 24));
            int drawn = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    drawn += qAlpha(image.pixel(x, y)) > 128;
            QVERIFY2(drawn > 40, qPrintable(a->objectName()));
            // The raw image bytes are the hash key, so two buttons with identical renderings
            // collide and fail the check.
            const QByteArray pixels(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
            QVERIFY2(!seen.contains(pixels), qPrintable(a->objectName() + u" looks like "_s + seen.value(pixels)));
            seen.insert(pixels, a->objectName());
        }
        // seen holds one entry per distinct image, and that count must equal the number of SVG
        // files under :/icons/tool.
        QCOMPARE(seen.size(), QDir(u":/icons/tool"_s).entryList({u"*.svg"_s}).size());
    }

    void toolBarSettingIsAppliedAndSaved()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        TDeskView desk;
        desk.startWith({kl});
        desk.show();
        QToolBar *bar = desk.findChild<QToolBar *>();
        QVERIFY(bar->isVisible());
        QAction *toggle = desk.action(u"Werkzeugleiste1"_s);
        QVERIFY(toggle->isChecked());
        // Toggling hides the bar and writes "0" under Darstellung/Werkzeugleiste in the database's
        // INI file.
        toggle->trigger();
        QVERIFY(!bar->isVisible());
        QCOMPARE(TIniFile(kl).readString(u"Darstellung"_s, u"Werkzeugleiste"_s, QString()), u"0"_s);
    }

    void newDatabaseDialogProposesAndCreates()
    {
        QTemporaryDir dir;
        TDeskView desk;
        TModalAnswerer answerer;
        // The dialog is used directly, without opening it through the desk. Its pages are numbered
        // from 1 to 3.
        TNewDatabaseDlg dialog(&desk);
        QCOMPARE(dialog.currentPage(), 1);
        QCOMPARE(dialog.nameEdit()->text(), u"Familie ..."_s);
        dialog.nameEdit()->setText(u"Familie Test"_s);
        dialog.next();
        QCOMPARE(dialog.currentPage(), 2);
        // The proposed database directory ends with KinloreDaten followed by the name typed on
        // page 1.
        QVERIFY(QDir::fromNativeSeparators(dialog.databaseDirEdit()->text()).endsWith(u"/KinloreDaten/Familie Test"_s));
        const QString db = QDir::toNativeSeparators(dir.filePath(u"neu"_s));
        dialog.databaseDirEdit()->setText(db);
        dialog.next();
        QCOMPARE(dialog.currentPage(), 3);
        // The media directory is proposed as the database directory plus Media, in native
        // separators.
        QCOMPARE(dialog.mediaDirEdit()->text(), db + QDir::separator() + u"Media"_s);
        dialog.back();
        QCOMPARE(dialog.currentPage(), 2);
        dialog.next();

        // Cancelling the question keeps the dialog on its last page.
        answerer.script = {QMessageBox::Cancel};
        // A Cancel answer to the question leaves the result at 0 and the dialog on page 3, and no
        // database is opened.
        dialog.finish();
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(dialog.currentPage(), 3);
        QVERIFY(!TheConfiguration);

        answerer.script = {QMessageBox::Yes};
        dialog.finish();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(TheConfiguration);
        QCOMPARE(TheConfiguration->allgemein().Titel, u"Familie Test"_s);
        QCOMPARE(desk.windowTitle(), u"Kinlore 6.0.15  - Familie Test"_s);
        QVERIFY(QFileInfo::exists(dir.filePath(u"neu/Media"_s)));
        QCOMPARE(TRecentFiles().mostRecent(), QFileInfo(dir.filePath(u"neu/Kinlore.kl"_s)).absoluteFilePath());
        // Two boxes in all: the one cancelled above and the creation question answered Yes.
        QCOMPARE(answerer.texts.size(), 2);
        QVERIFY(answerer.texts[1].contains(u"existiert noch nicht. Soll es erzeugt werden?"_s));
        QVERIFY(!answerer.titles.contains(u"Tipp"_s));   // the tip is the main window's, after the dialog
    }

    // "&Neu...": the open database stays open while the wizard asks, closes
    // on "Fertig" only; the wizard closes, then the tip of the new database
    // shows. Cancelling the wizard keeps the old database.
    void newDatabaseWizardClosesTheOldDatabaseOnlyOnFertig()
    {
        QTemporaryDir dir;
        // The old database has tips enabled. No tip may appear for it, because the tip belongs to
        // whichever database is open afterwards.
        const QString kl = createTestDatabase(dir, true);   // tips on: none may come for it
        TDeskView desk;
        TModalAnswerer answerer;
        // The wizard is listed as driven, so the answerer does not reject it while onDialog fills
        // it in.
        answerer.driven = {u"NewDatabaseDlg"_s};
        desk.startWith({kl});
        QVERIFY(TheConfiguration);

        // Cancelled: nothing closes.
        bool oldOpenInWizard = false;
        // This first stage only records whether the old database was still open while the wizard
        // was showing, then rejects the wizard.
        answerer.onDialog = [&](QDialog *d) {
            if (qobject_cast<TNewDatabaseDlg *>(d)) {
                oldOpenInWizard = TheConfiguration != nullptr;
                d->reject();
            }
        };
        desk.newDatabase();
        QVERIFY(oldOpenInWizard);
        QVERIFY(TheConfiguration);
        QCOMPARE(TheConfiguration->allgemein().Titel, u"Familie Muster"_s);

        // Finished, but a window of the old database refuses to close: the
        // new database exists, the old one stays open, no tip.
        {
            auto *stubborn = new TStubbornView;
            QMdiSubWindow *frame = desk.mdiArea()->addSubWindow(stubborn);
            frame->show();
            // The QPointer guard makes the repeated onDialog calls fill in the wizard only once.
            QPointer<TNewDatabaseDlg> refusedWizard;
            answerer.script = {QMessageBox::Yes, QMessageBox::Yes};
            answerer.onDialog = [&](QDialog *d) {
                if (auto *w = qobject_cast<TNewDatabaseDlg *>(d); w && !refusedWizard) {
                    refusedWizard = w;
                    w->nameEdit()->setText(u"Familie Halb"_s);
                    w->next();
                    w->databaseDirEdit()->setText(QDir::toNativeSeparators(dir.filePath(u"halb"_s)));
                    w->next();
                    // finish is queued so that it runs on a later turn of the wizard's own event
                    // loop, after this callback returns.
                    QTimer::singleShot(0, w, &TNewDatabaseDlg::finish);
                }
            };
            // Clearing the records means the checks below see only what this run produced.
            answerer.titles.clear();
            answerer.texts.clear();
            desk.newDatabase();
            QVERIFY(TheConfiguration);
            QCOMPARE(TheConfiguration->allgemein().Titel, u"Familie Muster"_s);
            QVERIFY(QFileInfo::exists(dir.filePath(u"halb/Kinlore.kl"_s)));
            // The new database is created on disk, but the old one stays open because its window
            // refused to close. No tip is shown.
            QVERIFY(answerer.texts.contains(u"Die neue Datenbank wurde erstellt, aber nicht geöffnet, weil die "
                                            "geöffnete Datenbank nicht geschlossen wurde."_s));
            QVERIFY(!answerer.titles.contains(u"Tipp"_s));
            // The refusing view is detached from its frame and both are deleted, so nothing
            // refuses in the next stage.
            frame->setWidget(nullptr);
            delete stubborn;
            delete frame;
        }

        // Finished: the wizard was answered with the old database open; the
        // tip comes after it closed, on the new database.
        oldOpenInWizard = false;
        QPointer<TNewDatabaseDlg> wizard;
        // Starts true so the check fails if the tip handler never resets it.
        bool wizardShownWithTip = true;
        QString tipDatabase;
        answerer.script = {QMessageBox::Yes, QMessageBox::Yes};
        answerer.onDialog = [&](QDialog *d) {
            if (auto *w = qobject_cast<TNewDatabaseDlg *>(d)) {
                if (wizard)
                    return;   // already driven
                wizard = w;
                oldOpenInWizard = TheConfiguration != nullptr;
                w->nameEdit()->setText(u"Familie Neu"_s);
                w->next();
                w->databaseDirEdit()->setText(QDir::toNativeSeparators(dir.filePath(u"neu"_s)));
                w->next();
                QTimer::singleShot(0, w, &TNewDatabaseDlg::finish);
            } else if (qobject_cast<TTipDlg *>(d)) {
                wizardShownWithTip = wizard && wizard->isVisible();
                tipDatabase = TheConfiguration ? TheConfiguration->allgemein().Titel : QString();
            }
        };
        // A window of the old database closes while the wizard is out of
        // its way (the wizard stays on top and would hide its questions).
        bool wizardShownWhileClosing = true;
        // Records whether the wizard was still visible at the moment a window of the old database
        // began to close.
        auto *old = new TClosingProbe([&] { wizardShownWhileClosing = wizard && wizard->isVisible(); });
        desk.mdiArea()->addSubWindow(old)->show();
        desk.newDatabase();
        QVERIFY(oldOpenInWizard);
        QVERIFY(!wizardShownWhileClosing);
        QVERIFY(TheConfiguration);
        QCOMPARE(TheConfiguration->allgemein().Titel, u"Familie Neu"_s);
        QCOMPARE(tipDatabase, u"Familie Neu"_s);
        QVERIFY(!wizardShownWithTip);
        // The tip is the last modal window of the run, shown for the new database after the wizard
        // has closed.
        QCOMPARE(answerer.titles.last(), u"Tipp"_s);
    }

    void changeLogViewerShowsAndEmptiesTheLog()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        TDeskView desk;
        desk.startWith({kl});
        desk.show();
        TPerson person;
        person.Vorname = u"Anna"_s;
        // Inserting a person writes a line into the change log.
        TheDatabase->insert(person);

        desk.action(u"Datenaenderungsprotokoll1"_s)->trigger();
        QMdiSubWindow *sub = desk.mdiArea()->activeSubWindow();
        QVERIFY(sub);
        auto *view = qobject_cast<TChangeLogView *>(sub->widget());
        QVERIFY(view);
        QCOMPARE(sub->windowTitle(), u"Protokoll der Datenänderungen"_s);
        const QString shown = view->text()->toPlainText();
        QVERIFY(shown.contains(u"Neue Session"_s));
        // Every line begins with the German date and time, whatever the
        // system's locale.
        const QRegularExpression stamp(u"^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d "_s);
        for (const QString &line : shown.split(u'\n', Qt::SkipEmptyParts))
            QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
        QVERIFY(shown.contains(u"Person eingefügt: ["_s));
        // Reopening the log for writing began a session the viewer does not show.
        const QString logPath = dir.filePath(u"db/dbLog.txt"_s);
        // The log file on disk holds one more session line than the viewer shows.
        QCOMPARE(QString::fromUtf8(readFile(logPath)).count(u"Neue Session"_s), shown.count(u"Neue Session"_s) + 1);

        view->findChild<QPushButton *>(u"ProtokollLoeschenBtn"_s)->click();
        QCOMPARE(view->text()->toPlainText(), QString());
        // After clearing, the file holds exactly one newline, meaning one line.
        QCOMPARE(QString::fromUtf8(readFile(logPath)).count(u'\n'), 1);   // the new session line

        view->findChild<QPushButton *>(u"SchliessenBtn"_s)->click();
        // Polls until the subwindow list is empty, because the removal may happen on a later
        // event-loop turn.
        QTRY_VERIFY(desk.mdiArea()->subWindowList().isEmpty());
    }

    void keywordDialogNoteAndRebuild()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        TDeskView desk;
        desk.startWith({kl});
        TPerson person;
        person.Vorname = u"Anna Maria"_s;
        person.Nachname = u"Muster"_s;
        TheDatabase->insert(person);
        // The keyword table is emptied first, so any records found afterwards were built by the
        // dialog.
        TheDatabase->clearKeywordTable();
        QCOMPARE(TheDatabase->keyTable().recordCount(), 0);

        {
            // With false as the third argument, the first-opening note stays hidden.
            TKeywordDlg plain(*TheConfiguration, *TheDatabase, false, &desk);
            QVERIFY(plain.findChild<QLabel *>(u"FirstOpeningNote"_s)->isHidden());
        }
        TKeywordDlg dialog(*TheConfiguration, *TheDatabase, true, &desk);
        dialog.show();
        QVERIFY(dialog.findChild<QLabel *>(u"FirstOpeningNote"_s)->isVisible());
        QVERIFY(dialog.checkBox(0)->isChecked());
        // The existing comment ties this default to a person count below 50000.
        QVERIFY(dialog.checkBox(3)->isChecked());   // fewer than 50000 persons
        QVERIFY(!dialog.checkBox(7)->isChecked());
        dialog.checkBox(7)->setChecked(true);
        dialog.findChild<QPushButton *>(u"OkBtn"_s)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // At least three keywords are expected from the inserted names.
        QVERIFY(TheDatabase->keyTable().recordCount() >= 3);   // Anna, Maria, Muster
        // Accepting writes this option as True into the INI file.
        QCOMPARE(TIniFile(kl).readString(u"Options"_s, u"59"_s, QString()), u"True"_s);
        // The progress bar ends at 1000 after the rebuild.
        QCOMPARE(dialog.findChild<QProgressBar *>(u"Fortschritt"_s)->value(), 1000);
    }

    void infoWindowsShowTheirTexts()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        TDeskView desk;
        desk.startWith({kl});
        TModalAnswerer answerer;
        QString location;
        QStringList labels;
        answerer.onDialog = [&](QDialog *d) {
            // The info dialog is closed by the answerer after this callback has read its labels.
            if (auto *l = d->findChild<QLabel *>(u"Speicherort"_s))
                location = l->text();
            for (QLabel *label : d->findChildren<QLabel *>())
                labels << label->text();
        };
        desk.action(u"DatenbankInfo1"_s)->trigger();
        QCOMPARE(answerer.titles.value(0), u"Datenbank-Info"_s);
        // Comparing through QDir makes the check independent of separators and formatting in the
        // path.
        QCOMPARE(QDir(location), QDir(dir.filePath(u"db"_s)));
        QVERIFY(labels.contains(u"Anzahl Personen:"_s));
        QVERIFY(labels.contains(u"Anzahl Quelleneinträge:"_s));

        desk.action(u"Programminfo1"_s)->trigger();
        // Program info is a message box: the second title overall and the first message text.
        QCOMPARE(answerer.titles.value(1), u"Info"_s);
        QVERIFY(answerer.texts.value(0).startsWith(u"Kinlore 6.0.15"_s));
        // The text begins with the program name and version and contains a "% frei" figure.
        QVERIFY(answerer.texts.value(0).contains(u"% frei"_s));
    }

    void tipWindowStoresItsChoice()
    {
        QTemporaryDir dir;
        // Tips enabled: opening the database shows the tip window.
        const QString kl = createTestDatabase(dir, true);
        TDeskView desk;
        TModalAnswerer answerer;
        QString first;
        QString second;
        answerer.onDialog = [&](QDialog *d) {
            auto *tip = qobject_cast<TTipDlg *>(d);
            if (!tip)
                return;
            first = tip->tipText();
            // Clicking "&Nächster Tipp" moves from tip 0 to tip 1.
            for (QPushButton *b : tip->findChildren<QPushButton *>())
                if (b->text() == u"&Nächster Tipp"_s)
                    b->click();
            second = tip->tipText();
            tip->findChild<QCheckBox *>()->setChecked(true);
            tip->accept();
        };
        desk.startWith({kl});
        QCOMPARE(answerer.titles, QStringList({u"Tipp"_s}));
        QCOMPARE(first, tipsOfTheDay().value(0));
        QCOMPARE(second, tipsOfTheDay().value(1));
        const TIniFile file(kl);
        // Accepting with the box checked stores "2" in Options/7 and "False" in Options/8 of the
        // INI file.
        QCOMPARE(file.readString(u"Options"_s, u"7"_s, QString()), u"2"_s);
        QCOMPARE(file.readString(u"Options"_s, u"8"_s, QString()), u"False"_s);
    }

    void dateFieldHintIsTheWeekday()
    {
        // A full date gives its German weekday. A day of 00, or an all-zero date, gives an empty
        // hint.
        QCOMPARE(TDateHintFilter::hintFor(u"2026.12.15"_s), u"Dienstag"_s);
        QCOMPARE(TDateHintFilter::hintFor(u"1850.03.00"_s), QString());
        QCOMPARE(TDateHintFilter::hintFor(u"0000.00.00"_s), QString());

        TDateHintFilter filter;
        TRDatum field;
        field.setToolTip(u"eigener Hinweis"_s);
        field.setDatum(u"2026.12.15"_s);
        field.show();
        // The field must be exposed for mapToGlobal and the tooltip to work.
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), field.mapToGlobal(QPoint(2, 2)));
        // For a date field, the filter consumes the event and shows the weekday in place of the
        // field's own tooltip.
        QVERIFY(filter.eventFilter(&field, &event));
        QTRY_COMPARE(QToolTip::text(), u"Dienstag"_s);

        field.setDatum(u"2026.12.00"_s);
        // With no weekday, the event is still consumed, so no tooltip is shown at all.
        QVERIFY(filter.eventFilter(&field, &event));   // no hint, not even the field's own
        QTRY_VERIFY(!QToolTip::isVisible());

        QLineEdit other;
        // Widgets other than date fields pass through; the filter returns false.
        QVERIFY(!filter.eventFilter(&other, &event));
    }

    void databaseWithoutKeywordTableOpensTheKeywordDialog()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        QDir db(dir.filePath(u"db"_s));
        // Removing the key.DB* files leaves the database without a keyword table.
        for (const QString &file : db.entryList({u"key.DB*"_s}, QDir::Files))
            QVERIFY(db.remove(file));
        TDeskView desk;
        TModalAnswerer answerer;
        bool noteShown = false;
        answerer.onDialog = [&](QDialog *d) {
            if (auto *keywords = qobject_cast<TKeywordDlg *>(d))
                noteShown = keywords->findChild<QLabel *>(u"FirstOpeningNote"_s)->isVisible();
        };
        // Opening shows the keyword dialog with its first-opening note, and that dialog is the
        // only modal window. The answerer then rejects it.
        desk.startWith({kl});
        QVERIFY(TheConfiguration);
        QCOMPARE(answerer.titles, QStringList({u"Schlüsselwort-Erstellung"_s}));
        QVERIFY(noteShown);
        // After the rejection, Suchfeld is "7" and no key table has been created.
        QCOMPARE(TIniFile(kl).readString(u"SchnelleSuche"_s, u"Suchfeld"_s, QString()), u"7"_s);
        QVERIFY(!TheDatabase->keyTableCreated());
    }

    void f1InADialogOpensItsHelpPage()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        TDeskView desk;
        desk.startWith({kl});
        desk.show();
        TModalAnswerer answerer;
        QString page;
        answerer.onDialog = [&](QDialog *d) {
            // F1 is sent to the open dialog, and the help page it opens is read while the dialog
            // is still showing.
            QTest::keyClick(d, Qt::Key_F1);
            if (desk.helpWindow())
                page = desk.helpWindow()->browser()->source().fileName();
        };
        desk.action(u"Schluesselworte1"_s)->trigger();
        QCOMPARE(page, u"schluesselworte.html"_s);
        desk.action(u"DatenbankInfo1"_s)->trigger();
        QCOMPARE(page, u"datenbank-info.html"_s);
    }

    void helpOpensThePageOfItsContext()
    {
        TDeskView desk;
        // Context 11 opens hauptfenster.html. An unknown context such as 9999 falls back to
        // index.html.
        desk.showHelp(11);
        QVERIFY(desk.helpWindow()->browser()->source().toString().endsWith(u"hauptfenster.html"_s));
        QVERIFY(desk.helpWindow()->browser()->toPlainText().contains(u"Hauptfenster"_s));
        desk.showHelp(9999);
        QVERIFY(desk.helpWindow()->browser()->source().toString().endsWith(u"index.html"_s));
        // Every page the start page links to exists.
        for (int context : {11, 12, 13, 14, 15, 16, 17, 18}) {
            desk.showHelp(context);
            QVERIFY2(desk.helpWindow()->browser()->toPlainText().size() > 50, qPrintable(QString::number(context)));
        }
        // Closing the desk also hides its help window.
        desk.close();
        QVERIFY(!desk.helpWindow()->isVisible());
    }

private:
    // Returns an empty array when the file cannot be opened, so the counts become 0 and the checks
    // fail rather than crash.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// QTEST_MAIN creates the application object and runs every private slot as a test. The moc include
// is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestDeskView)
#include "test_deskview.moc"
