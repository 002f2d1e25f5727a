// The main window's menus and tool bar as the command registry builds them.
#include "common/TestDatabase.h"
#include "MainWindowDump.h"
#include "common/ScriptedUserInterface.h"
#include "search/SelectedPersonsM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/CommandRegistryM.h"
#include "shell/Configuration.h"
#include "shell/DeskViewM.h"
#include "shell/FavoritenDlgM.h"
#include "shell/RecentFiles.h"
#include "shell/ViewManagerM.h"
#include "store/DatabaseCreation.h"
#include "base/IniFile.h"

#include <QFile>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kGoldenMenus = QStringLiteral(KINLORE_SHELL_TEST_DATA "/main_window_menus.txt");

// Object names of the actions in the menu tree below `actions` (menus by
// their own id), each with the id of the menu that holds it.
void collectMenuTree(const QList<QAction *> &actions, const QString &menuId, QMultiMap<QString, QString> &placed)
{
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        if (QMenu *menu = a->menu()) {
            placed.insert(menu->objectName(), menuId);
            collectMenuTree(menu->actions(), menu->objectName(), placed);
        } else {
            placed.insert(a->objectName(), menuId);
        }
    }
}

// The enabled actions of the window grouped by key and shortcut context;
// each group should hold one action.
QMap<QString, QStringList> enabledKeys(const TDeskView &desk)
{
    QMap<QString, QStringList> keys;
    for (const QAction *a : desk.findChildren<QAction *>()) {
        if (!a->isEnabled())
            continue;
        for (const QKeySequence &key : a->shortcuts())
            keys[key.toString(QKeySequence::PortableText) + u" in context "_s
                 + QString::number(a->shortcutContext())] << a->objectName();
    }
    return keys;
}

// Registers commands and menus for one test and removes them again.
class TTemporaryCommands
{
public:
    ~TTemporaryCommands()
    {
        for (const QString &id : std::as_const(m_ids))
            TCommandRegistry::instance().remove(id);
    }
    void add(TCommand command)
    {
        m_ids << command.id;
        QVERIFY(TCommandRegistry::instance().addCommand(std::move(command)));
    }
    void add(TMenuDef menu)
    {
        m_ids << menu.id;
        QVERIFY(TCommandRegistry::instance().addMenu(std::move(menu)));
    }

private:
    QStringList m_ids;
};

qsizetype indexIn(const QList<QAction *> &actions, const QString &objectName)
{
    for (qsizetype i = 0; i < actions.size(); ++i)
        if (actions[i]->objectName() == objectName)
            return i;
    return -1;
}

} // namespace

class TestCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { installAccessLayerHooks(); }
    void init() { TRecentFiles().clear(); }

    // The golden file is the menu tree the program had before the registry
    // built it. KINLORE_WRITE_GOLDEN=1 rewrites it after a deliberate change;
    // the diff then shows exactly what the user will see differently.
    void menusAndToolBarMatchTheGoldenFile()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        QVERIFY(!kl.isEmpty());
        TDeskView desk;
        const TMainWindowDump closed = dumpMainWindow(desk);
        desk.startWith({kl});
        QVERIFY(TheConfiguration);
        const QString actual = mergeMainWindowDumps(closed, dumpMainWindow(desk));
        if (qEnvironmentVariableIntValue("KINLORE_WRITE_GOLDEN")) {
            QFile out(kGoldenMenus);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(actual.toUtf8());
        }
        QFile golden(kGoldenMenus);
        QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(kGoldenMenus));
        const QStringList expected = QString::fromUtf8(golden.readAll()).split(u'\n');
        const QStringList lines = actual.split(u'\n');
        for (qsizetype i = 0; i < std::min(expected.size(), lines.size()); ++i)
            QCOMPARE(lines[i], expected[i]);   // the first differing line names the entry
        QCOMPARE(lines.size(), expected.size());
    }

    // The window holds exactly what the registry lists: each command once in
    // its menu and once on the tool bar if it asks for that, each menu once
    // under its parent, nothing else.
    void everyCommandAppearsOnceWhereItIsRegistered()
    {
        const TCommandRegistry &registry = TCommandRegistry::instance();
        TDeskView desk;
        QMultiMap<QString, QString> placed;   // id -> menu holding it
        collectMenuTree(desk.menuBar()->actions(), QString(), placed);
        QStringList onToolBar;
        for (const QAction *a : desk.findChild<QToolBar *>()->actions())
            if (!a->isSeparator())
                onToolBar << a->objectName();

        for (const QString &id : registry.commandIds()) {
            const TCommand &command = *registry.command(id);
            const QStringList expectedMenus = command.menu.isEmpty() ? QStringList() : QStringList{command.menu};
            QVERIFY2(placed.values(id) == expectedMenus, qPrintable(id));
            QVERIFY2(onToolBar.count(id) == (command.toolBarPosition >= 0 ? 1 : 0), qPrintable(id));
            placed.remove(id);
            onToolBar.removeAll(id);
        }
        for (auto it = placed.cbegin(); it != placed.cend(); ++it) {
            const TMenuDef *menu = registry.menu(it.key());
            QVERIFY2(menu, qPrintable(u"not registered: "_s + it.key()));
            QCOMPARE(it.value(), menu->parent);
            QCOMPARE(placed.count(it.key()), 1);
        }
        QVERIFY2(onToolBar.isEmpty(), qPrintable(onToolBar.join(u", "_s)));
    }

    // Two items on one position would leave their order to chance.
    void positionsWithinAMenuAreDistinct()
    {
        const TCommandRegistry &registry = TCommandRegistry::instance();
        QStringList menus{QString()};
        for (const QString &id : registry.commandIds())
            menus << registry.command(id)->menu;
        menus.removeDuplicates();
        for (const QString &menu : std::as_const(menus)) {
            int previous = INT_MIN;
            for (const TCommandRegistry::TItem &item : registry.itemsOf(menu)) {
                QVERIFY2(item.position() > previous, qPrintable(menu + u": "_s + item.id()));
                previous = item.position();
            }
        }
        int previous = INT_MIN;
        for (const TCommand *command : registry.toolBarCommands()) {
            QVERIFY2(command->toolBarPosition > previous, qPrintable(command->id));
            previous = command->toolBarPosition;
        }
    }

    // A window-wide key held by two enabled actions is ambiguous to Qt and
    // fires neither. A key written after a tab in a caption is shown, not
    // held: it must be one another action holds.
    void noTwoEnabledActionsShareAKey()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        TDeskView desk;
        for (const bool open : {false, true}) {
            const QString state = open ? u"with database: "_s : u"without database: "_s;
            if (open) {
                desk.startWith({kl});
                QVERIFY(TheConfiguration);
            }
            const QMap<QString, QStringList> keys = enabledKeys(desk);
            for (auto it = keys.cbegin(); it != keys.cend(); ++it)
                QVERIFY2(it.value().size() == 1, qPrintable(state + it.key() + u": "_s + it.value().join(u", "_s)));
            for (const QAction *a : desk.findChildren<QAction *>()) {
                const qsizetype tab = a->text().indexOf(u'\t');
                if (tab < 0)
                    continue;
                QVERIFY2(a->shortcut().isEmpty(), qPrintable(state + a->objectName()));
                const QKeySequence shown(a->text().mid(tab + 1), QKeySequence::NativeText);
                const QString held = shown.toString(QKeySequence::PortableText) + u" in context "_s
                                     + QString::number(Qt::WindowShortcut);
                QVERIFY2(!a->isEnabled() || keys.contains(held), qPrintable(state + a->objectName()));
            }
        }
    }

    void everyPendingCommandSaysSoInTheStatusLine()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        TDeskView desk;
        desk.startWith({kl});
        const QStringList pending = TCommandRegistry::instance().pendingCommands();
        QVERIFY(pending.contains(u"FensterDrucken1"_s));
        for (const QString &id : pending) {
            QAction *a = desk.action(id);
            QVERIFY2(a, qPrintable(id));
            desk.showStatus(QString());
            a->trigger();
            if (a->isEnabled())
                QCOMPARE(desk.statusText(), pendingFunctionText());
        }
    }

    // What a new feature does: register its command from its own file; the
    // main window places it, enables it and runs it.
    void aCommandRegisteredFromAnotherFileJoinsTheWindow()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        TTemporaryCommands added;
        QList<TDeskView *> calls;
        added.add(TCommand{.id = u"Stammbaumdruck1"_s, .menu = u"Ansicht1"_s, .position = 65,
                           .caption = u"Stamm&baum..."_s, .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B),
                           .toolBarPosition = 85, .icon = toolIcon(u"sources"_s),
                           .handler = [&calls](TDeskView &desk) { calls << &desk; }});
        added.add(TMenuDef{.id = u"Ortsbuecher1"_s, .parent = u"Person1"_s, .position = 35,
                           .caption = u"&Ortsbücher"_s});
        added.add(TCommand{.id = u"OrtsbuchNeu1"_s, .menu = u"Ortsbuecher1"_s, .position = 10,
                           .caption = u"&Neu..."_s, .availability = TAvailability::Always});
        TDeskView desk;

        const QList<QAction *> view = desk.menu(u"Ansicht1"_s)->actions();
        QCOMPARE(indexIn(view, u"Stammbaumdruck1"_s), indexIn(view, u"Statistik1"_s) + 1);
        QCOMPARE(indexIn(view, u"Ahnengrafikdatei1"_s), indexIn(view, u"Statistik1"_s) + 2);
        const QList<QAction *> bar = desk.findChild<QToolBar *>()->actions();
        QCOMPARE(indexIn(bar, u"Stammbaumdruck1"_s), indexIn(bar, u"ToolDuplikatesuche1"_s) + 1);
        QVERIFY(bar.value(indexIn(bar, u"Stammbaumdruck1"_s) + 1)->isSeparator());
        QAction *command = desk.action(u"Stammbaumdruck1"_s);
        QCOMPARE(command->text(), u"Stamm&baum..."_s);
        QCOMPARE(command->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B));
        QVERIFY(desk.actions().contains(command));   // its key works with the menu closed

        const QList<QAction *> person = desk.menu(u"Person1"_s)->actions();
        QMenu *books = desk.menu(u"Ortsbuecher1"_s);
        QVERIFY(books);
        QCOMPARE(indexIn(person, u"Ortsbuecher1Menu"_s), indexIn(person, u"PersonNeu1"_s) + 1);
        QCOMPARE(indexIn(books->actions(), u"OrtsbuchNeu1"_s), 0);

        QVERIFY(!command->isEnabled());
        desk.startWith({kl});
        QVERIFY(command->isEnabled());
        command->trigger();
        QCOMPARE(calls, QList<TDeskView *>{&desk});
        QVERIFY(desk.statusText().isEmpty());
        desk.action(u"OrtsbuchNeu1"_s)->trigger();   // no handler yet: a pending function
        QCOMPARE(desk.statusText(), pendingFunctionText());
    }

    // The handlers moved out of the main window into the subsystems' files;
    // each still reaches its window.
    void handlersReachTheirWindows()
    {
        QTemporaryDir dir;
        const QString kl = createTestDatabase(dir);
        TDeskView desk;
        TViewManager views(desk.mdiArea());
        desk.connectViewManager(views);
        desk.createLongLivedWindows();
        TScriptedUserInterface ui;   // errors are recorded, not shown in boxes
        desk.show();
        desk.startWith({kl});
        QVERIFY(TheDatabase);
        QMdiArea *mdi = desk.mdiArea();
        const auto activeWidget = [mdi] { return mdi->activeSubWindow() ? mdi->activeSubWindow()->widget() : nullptr; };

        desk.action(u"ToolFavoriten1"_s)->trigger();
        QVERIFY(desk.favouritesWindow()->isVisible());
        desk.action(u"AusgewaehltePersonen1"_s)->trigger();
        QVERIFY(qobject_cast<TSelectedPersons *>(activeWidget()));
        desk.action(u"ErweiterterSuchdialogStandard1"_s)->trigger();
        QVERIFY(TheConfiguration->darstellung().KomplexeSuche);

        desk.action(u"PersonNeu1"_s)->trigger();
        QVERIFY(activeWidget() && activeWidget()->inherits("TAhnenView"));
        QMdiSubWindow *first = mdi->addSubWindow(new QWidget);
        first->show();
        QMdiSubWindow *second = mdi->addSubWindow(new QWidget);
        second->show();
        desk.action(u"AlleFensterSchliessen1"_s)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(mdi->subWindowList().isEmpty());   // every child window, not only the person views
        QMdiSubWindow *hidden = mdi->addSubWindow(new QWidget);
        hidden->show();
        first = mdi->addSubWindow(new QWidget);
        first->show();
        second = mdi->addSubWindow(new QWidget);
        second->show();

        hidden->hide();   // hidden windows keep their place
        desk.action(u"Nebeneinander1"_s)->trigger();
        QCOMPARE(first->y(), second->y());
        QVERIFY(second->x() >= first->x() + first->width());
        desk.action(u"Untereinander1"_s)->trigger();
        QCOMPARE(first->x(), second->x());
        QVERIFY(second->y() >= first->y() + first->height());

        desk.logMessage(u"Zeile"_s);
        desk.action(u"ClearDebug1"_s)->trigger();
        QVERIFY(desk.logView()->toPlainText().isEmpty());
        QVERIFY(ui.errors.isEmpty());
        desk.closeDatabaseByUser();
    }

    void anIdIsRegisteredOnce()
    {
        TCommandRegistry &registry = TCommandRegistry::instance();
        const QStringList before = registry.commandIds();
        QVERIFY(!registry.addCommand({.id = u"Statistik1"_s, .menu = u"Hilfe1"_s, .caption = u"doppelt"_s}));
        QVERIFY(!registry.addCommand({.id = u"Datenbank1"_s, .menu = u"Hilfe1"_s, .caption = u"wie ein Menü"_s}));
        QVERIFY(!registry.addMenu({.id = u"Beenden1"_s, .caption = u"wie ein Befehl"_s}));
        QCOMPARE(registry.commandIds(), before);
        QCOMPARE(registry.command(u"Statistik1"_s)->menu, u"Ansicht1"_s);
    }
};

QTEST_MAIN(TestCommands)
#include "test_commands.moc"
