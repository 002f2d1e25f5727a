// Child windows of the main window live and die with their frame: every way
// of closing one leaves no empty frame, and a window made again after its
// close is a new, working one. Tool windows open inside the main window.
#include "common/TestDatabase.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestFamily.h"
#include "gedcom/GedExportM.h"
#include "gedcom/GedImportM.h"
#include "search/SelectedPersonsM.h"
#include "search/SuchenSimpleDlgM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/ChildWindowM.h"
#include "shell/DeskViewM.h"
#include "shell/FavoritenDlgM.h"
#include "shell/RecentFiles.h"
#include "shell/ViewManagerM.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"
#include "base/IniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QMdiArea>
#include <QMenu>
#include <QProgressBar>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Frames deleted on close go at the next event-loop turn; so do the
// queued closes of frames whose content went.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Frames without content are what the user sees as empty grey windows.
QStringList emptyFrames(const QMdiArea &mdi)
{
    QStringList empty;
    for (const QMdiSubWindow *sub : mdi.subWindowList())
        if (!sub->widget())
            empty << sub->windowTitle();
    return empty;
}

// How a child window is closed.
enum class TCloseBy { Button, Escape, Frame, CloseAll };

// The main window with an open empty database, as the program starts it.
class TDesk
{
public:
    TDesk()
    {
        views.emplace(desk.mdiArea());
        desk.connectViewManager(*views);
        desk.createLongLivedWindows();
        desk.move(120, 80);
        desk.show();
        desk.startWith({kl});
    }
    ~TDesk()
    {
        desk.closeDatabaseByUser();
    }
    QMdiArea &mdi() { return *desk.mdiArea(); }

    QTemporaryDir dir;
    QString kl = createTestDatabase(dir);   // before the desk, which would ask questions
    TDeskView desk;
    std::optional<TViewManager> views;
    TScriptedUserInterface ui;   // errors are recorded, not shown in boxes
};

} // namespace

Q_DECLARE_METATYPE(TCloseBy)

class TestChildWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installAccessLayerHooks(); }
    void init() { TRecentFiles().clear(); }
    // Closing "Personenauswahl" with its frame's X freed the window while
    // the main window kept a pointer to it; opening it again used it.
    void selectionWindowOpensAgainAfterItsClose()
    {
        TDesk d;
        QVERIFY(TheDatabase);
        for (int round = 0; round < 3; ++round) {
            d.desk.action(u"ToolPersonenauswahl1"_s)->trigger();
            QCOMPARE(d.mdi().subWindowList().size(), 1);
            QMdiSubWindow *frame = d.mdi().subWindowList().first();
            QVERIFY2(qobject_cast<TSelectedPersons *>(frame->widget()), qPrintable(QString::number(round)));
            QVERIFY(frame->isVisible());
            QVERIFY(frame->widget()->isVisible());
            QCOMPARE(d.mdi().activeSubWindow(), frame);
            // Shown twice while open: still one window.
            d.desk.action(u"AusgewaehltePersonen1"_s)->trigger();
            QCOMPARE(d.mdi().subWindowList().size(), 1);
            QVERIFY(frame->close());
            settle();
            QVERIFY(d.mdi().subWindowList().isEmpty());
        }
        QVERIFY(d.ui.errors.isEmpty());
    }

    void childWindowsCloseAsOnePiece_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("button");
        QTest::addColumn<TCloseBy>("closeBy");
        const struct
        {
            const char *command;
            const char *button;   // the window's own close button
        } windows[] = {
            {"HilfslisteNamen1", "&Abbrechen"},     {"HilfslisteVornamen1", "&Abbrechen"},
            {"HilfslisteOrte1", "&Abbrechen"},      {"HilfslisteBerufe1", "&Abbrechen"},
            {"HilfslisteReligionen1", "&Abbrechen"}, {"HilfslisteLaender1", "&Abbrechen"},
            {"HilfslisteQuellen1", "&Abbrechen"},   {"Verwandtschaftsrechner1", "&Schliessen"},
            {"AusgewaehltePersonen1", ""},
        };
        const QPair<const char *, TCloseBy> ways[] = {{"button", TCloseBy::Button},
                                                      {"Esc", TCloseBy::Escape},
                                                      {"frame X", TCloseBy::Frame},
                                                      {"Alle Fenster schliessen", TCloseBy::CloseAll}};
        for (const auto &w : windows)
            for (const auto &[way, closeBy] : ways) {
                if (closeBy == TCloseBy::Button && !*w.button)
                    continue;
                QTest::addRow("%s by %s", w.command, way)
                    << QString::fromLatin1(w.command) << QString::fromUtf8(w.button) << closeBy;
            }
    }

    // Each window opens as one frame with its content and leaves nothing
    // behind however it is closed, twice in a row.
    void childWindowsCloseAsOnePiece()
    {
        QFETCH(QString, command);
        QFETCH(QString, button);
        QFETCH(TCloseBy, closeBy);
        TDesk d;
        QVERIFY(TheDatabase);
        for (int round = 0; round < 2; ++round) {
            d.desk.action(command)->trigger();
            settle();
            QCOMPARE(emptyFrames(d.mdi()), QStringList());
            QCOMPARE(d.mdi().subWindowList().size(), 1);
            QMdiSubWindow *frame = d.mdi().subWindowList().first();
            QWidget *content = frame->widget();
            QVERIFY(content->isVisible());
            switch (closeBy) {
            case TCloseBy::Button: {
                QPushButton *b = nullptr;
                for (QPushButton *candidate : content->findChildren<QPushButton *>())
                    if (candidate->text() == button)
                        b = candidate;
                QVERIFY(b);
                b->click();
                break;
            }
            case TCloseBy::Escape:
                d.mdi().setActiveSubWindow(frame);
                content->setFocus();
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : content, Qt::Key_Escape);
                break;
            case TCloseBy::Frame:
                frame->close();
                break;
            case TCloseBy::CloseAll:
                d.desk.action(u"AlleFensterSchliessen1"_s)->trigger();
                break;
            }
            settle();
            QCOMPARE(emptyFrames(d.mdi()), QStringList());
            QCOMPARE(d.mdi().subWindowList().size(), 0);
        }
        QVERIFY(d.ui.errors.isEmpty());
    }

    // "Alle Fenster schliessen" closes every kind of child window, not only
    // the person windows.
    void closeAllClosesEveryChildWindow()
    {
        TDesk d;
        for (const char *command : {"HilfslisteOrte1", "Verwandtschaftsrechner1", "AusgewaehltePersonen1",
                                    "Datenaenderungsprotokoll1", "PersonNeu1"})
            d.desk.action(QString::fromLatin1(command))->trigger();
        settle();
        QVERIFY(d.mdi().subWindowList().size() >= 4);
        d.desk.action(u"AlleFensterSchliessen1"_s)->trigger();
        settle();
        QCOMPARE(d.mdi().subWindowList().size(), 0);
        QVERIFY(!d.desk.action(u"ToolPersonendaten1"_s)->isVisible());
    }

    // Without a window manager a top-level window stays where it is put;
    // the tool windows must not cover the menu bar at 0,0.
    void toolWindowsOpenInsideTheMainWindow()
    {
        QSettings(u"Kinlore"_s, u"Kinlore"_s).remove(u"Forms"_s);   // no stored positions
        TDesk d;
        QVERIFY(QTest::qWaitForWindowExposed(&d.desk));
        const QRect area(d.desk.centralWidget()->mapToGlobal(QPoint(0, 0)), d.desk.centralWidget()->size());
        const struct
        {
            const char *command;
            QWidget *window;
        } tools[] = {
            {"ToolSchnelleSuche1", d.desk.quickSearchWindow()},
            {"ToolFavoriten1", d.desk.favouritesWindow()},
        };
        for (const auto &t : tools) {
            d.desk.action(QString::fromLatin1(t.command))->trigger();
            QVERIFY2(t.window->isVisible(), t.command);
            QVERIFY2(area.contains(t.window->geometry().topLeft()), t.command);
            t.window->hide();
            // A position the user chose stays.
            t.window->move(area.topLeft() + QPoint(40, 50));
            t.window->show();
            QCOMPARE(t.window->pos(), area.topLeft() + QPoint(40, 50));
            t.window->hide();
        }
    }

    void startPersonOpensWithTheDatabase_data()
    {
        QTest::addColumn<bool>("use");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("windowOpens");
        QTest::newRow("on") << true << true << true;
        QTest::newRow("off") << false << true << false;
        QTest::newRow("person gone") << true << false << false;
    }

    // The database named on the command line opens with the window of its
    // start person when [Allgemein] UseStartPerson is on; a start person
    // that is gone is reported and the database stays open.
    void startPersonOpensWithTheDatabase()
    {
        QFETCH(bool, use);
        QFETCH(bool, existing);
        QFETCH(bool, windowOpens);
        TDesk d;
        const int id = existing ? insertTestPerson(u"Thomas"_s, u"Keller"_s, 0) : 4711;
        QVERIFY(d.desk.closeDatabaseByUser());
        TIniFile file(d.kl);
        file.writeInteger(u"Allgemein"_s, u"StartPerson"_s, id);
        file.writeBool(u"Allgemein"_s, u"UseStartPerson"_s, use);
        QVERIFY(file.updateFile());

        d.desk.startWith({d.kl});
        settle();
        QVERIFY(TheDatabase);
        const QList<QMdiSubWindow *> frames = d.mdi().subWindowList();
        QCOMPARE(frames.size(), windowOpens ? 1 : 0);
        if (windowOpens) {
            QVERIFY(frames.first()->widget()->inherits("TPersonStdView"));
            QVERIFY(frames.first()->windowTitle().contains(u"Thomas"_s));
            QCOMPARE(d.mdi().currentSubWindow(), frames.first());
            QVERIFY(d.desk.action(u"ToolPersonendaten1"_s)->isVisible());
        }
        QCOMPARE(d.ui.warnings.size(), use && !existing ? 1 : 0);
    }

    // "Ansicht → Personendaten …" and the view buttons follow the active
    // child window: switching windows, minimising and restoring a person
    // window, and after a modal dialog closed.
    void personCommandsFollowTheActiveChildWindow()
    {
        TDesk d;
        QVERIFY(QTest::qWaitForWindowExposed(&d.desk));
        const auto viewCommands = [&d] {
            emit d.desk.menu(u"Ansicht1"_s)->aboutToShow();
            emit d.desk.menu(u"Person1"_s)->aboutToShow();
            QStringList on;
            for (const char *name : {"Personendaten1", "Vorfahrenbaum1", "Nachkommenbaum1", "Ahnengrafik1",
                                     "ToolPersonendaten1", "PersonLoeschen1"}) {
                QAction *a = d.desk.action(QString::fromLatin1(name));
                if (a->isEnabled() && a->isVisible())
                    on << QString::fromLatin1(name);
            }
            return on;
        };
        const QStringList all = {u"Personendaten1"_s, u"Vorfahrenbaum1"_s, u"Nachkommenbaum1"_s,
                                 u"Ahnengrafik1"_s, u"ToolPersonendaten1"_s, u"PersonLoeschen1"_s};
        const int id = insertTestPerson(u"Anna"_s, u"Keller"_s, 1);
        d.views->openPersonWindow(id);
        settle();
        QMdiSubWindow *person = d.mdi().currentSubWindow();
        QVERIFY(person && person->widget()->inherits("TPersonStdView"));
        QCOMPARE(viewCommands(), all);

        d.desk.action(u"HilfslisteOrte1"_s)->trigger();
        settle();
        QMdiSubWindow *list = d.mdi().currentSubWindow();
        QVERIFY(list != person);
        QCOMPARE(viewCommands(), QStringList());
        d.mdi().setActiveSubWindow(person);
        QCOMPARE(viewCommands(), all);

        // Minimised, the list becomes the active window; restored, the
        // person window is active again.
        person->showMinimized();
        settle();
        d.mdi().setActiveSubWindow(list);
        settle();
        QCOMPARE(viewCommands(), QStringList());
        person->showNormal();
        d.mdi().setActiveSubWindow(person);
        settle();
        QCOMPARE(d.mdi().currentSubWindow(), person);
        QCOMPARE(viewCommands(), all);
        // Restored while it stayed the current window.
        person->showMinimized();
        settle();
        person->showNormal();
        settle();
        QCOMPARE(viewCommands(), all);

        // A modal dialog takes the focus and closes: the commands stay with
        // the person window.
        QDialog dialog(&d.desk);
        QTimer::singleShot(50, &dialog, &QDialog::reject);
        dialog.exec();
        settle();
        QCOMPARE(viewCommands(), all);

        list->close();
        settle();
        QCOMPARE(viewCommands(), all);
        person->close();
        settle();
        QCOMPARE(viewCommands(), QStringList());
    }

    // The progress bars of the GEDCOM windows show the finished work at
    // the end: 100 %, not 0 %.
    void gedcomImportAndExportEndAtFullProgress()
    {
        TDesk d;
        const QString ged = d.dir.filePath(u"probe.ged"_s);
        QFile file(ged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray text = "0 HEAD\n1 SOUR Probe\n1 CHAR UTF-8\n";
        for (int i = 1; i <= 200; ++i)
            text += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Anna /Keller/\n1 SEX F\n1 BIRT\n2 DATE 1900\n";
        text += "0 TRLR\n";
        file.write(text);
        file.close();

        // The main window draws the progress, as in the program.
        setUserInterface(&d.desk);
        const auto scripted = qScopeGuard([&d] { setUserInterface(&d.ui); });
        auto *import = new TGedImport(ged);
        showChildWindow(d.desk.mdiArea(), import);
        import->findChildren<QCheckBox *>().at(0)->setChecked(false);
        import->findChild<QPushButton *>(u"StartBtn"_s)->click();
        QVERIFY(TheDatabase->existsPerson(200));
        auto *bar = import->findChild<QProgressBar *>();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());

        const QString out = d.dir.filePath(u"aus.ged"_s);
        auto *exportDialog = new TGedExport(out, nullptr);
        showChildWindow(d.desk.mdiArea(), exportDialog);
        exportDialog->findChild<QPushButton *>(u"StartBtn"_s)->click();
        QVERIFY(QFileInfo(out).size() > 0);
        bar = exportDialog->findChild<QProgressBar *>(u"Progress"_s);
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }
};

QTEST_MAIN(TestChildWindows)
#include "test_child_windows.moc"
