// The three export commands of "&Datenbank" open their windows in the main
// window, each time a new one.
#include "common/TestDatabase.h"
#include "exchange/SurnameExportDlgM.h"
#include "exchange/TextExportDlgM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/DeskViewM.h"
#include "shell/RecentFiles.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestExportCommands : public QObject
{
    Q_OBJECT
private slots:
    // The hooks are installed once, before any desk view is built.
    void initTestCase() { installAccessLayerHooks(); }
    // Each test starts with an empty recent-files list.
    void init() { TRecentFiles().clear(); }

    void commandsOpenTheirWindows()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        TDeskView desk;
        // The export commands stay disabled until a database is opened.
        QVERIFY(!desk.action(u"TextdateiExport1"_s)->isEnabled());
        desk.startWith({kl});
        desk.show();
        // The command's new window becomes the active sub-window, so this gives the window the
        // last command opened.
        const auto active = [&desk] { return desk.mdiArea()->activeSubWindow()->widget(); };
        desk.action(u"TextdateiExport1"_s)->trigger();
        QVERIFY(qobject_cast<TExpTextdateiDlg *>(active()));
        desk.action(u"FokoExport1"_s)->trigger();
        QVERIFY(qobject_cast<TFOKODlg *>(active()));
        desk.action(u"TinyTafelExport1"_s)->trigger();
        QVERIFY(qobject_cast<TTinyTafelDlg *>(active()));
        desk.action(u"FokoExport1"_s)->trigger();
        // Triggering FokoExport1 a second time adds a fourth window instead of bringing back the
        // first FOKO window.
        QCOMPARE(desk.mdiArea()->subWindowList().size(), 4);
        QVERIFY(desk.statusText().isEmpty());
    }
};

QTEST_MAIN(TestExportCommands)
#include "test_export_commands.moc"
