// The "&Person" menu of the main window with person windows: "&Neu" makes a
// person and opens it, "&Löschen" deletes the person of the active window.
#include "common/ScriptedUserInterface.h"
#include "person/PersonStdViewM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/DeskViewM.h"
#include "shell/ViewManagerM.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"
#include "base/IniFile.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// What opening "&Person" does before its entries show.
void openPersonMenu(TDeskView &desk)
{
    // The delete action serves as the handle to every menu it sits in. Emitting aboutToShow on
    // each gives those menus the update they get before showing, which sets which entries are
    // enabled.
    for (QObject *owner : desk.action(u"PersonLoeschen1"_s)->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(owner))
            emit menu->aboutToShow();
}

} // namespace

class TestPersonMenu : public QObject
{
    Q_OBJECT
private slots:
    // Creates a database in a temporary directory and starts the desk with its .kl file. It then
    // makes two persons, one through the menu and one through the toolbar, and deletes a marriage
    // and the second person through the main menu.
    void newAndDeleteThroughTheMainMenu()
    {
        installAccessLayerHooks();
        QTemporaryDir dir;
        const QString db = dir.filePath(u"db"_s);
        {
            // This interface supplies up to three Yes answers while the database is created. It is
            // destroyed at the end of the block, before the interface the desk uses exists.
            TScriptedUserInterface creation;
            creation.answers = {TAnswer::Yes, TAnswer::Yes, TAnswer::Yes};
            QVERIFY(createDatabase(db, db + u"/Media"_s, u"Familie Muster"_s));
        }
        const QString kl = db + u"/Kinlore.kl"_s;
        {
            TIniFile file(kl);
            file.writeString(u"Options"_s, u"8"_s, u"False"_s);   // no tip of the day
            file.updateFile();
        }
        TDeskView desk;
        TViewManager views(desk.mdiArea());
        desk.connectViewManager(views);
        TScriptedUserInterface ui;
        desk.show();
        desk.startWith({kl});
        QVERIFY(TheDatabase);

        desk.action(u"PersonNeu1"_s)->trigger();
        desk.action(u"ToolNeuePerson1"_s)->trigger();
        // Both actions made a person, ids 1 and 2. The window of the second is the active
        // subwindow, the one the menu acts on.
        QVERIFY(TheDatabase->existsPerson(1));
        QVERIFY(TheDatabase->existsPerson(2));
        auto *second = qobject_cast<TPersonStdView *>(views.findPersonWindow(2));
        QVERIFY(second);
        QVERIFY(views.findPersonWindow(1));
        QCOMPARE(desk.mdiArea()->activeSubWindow()->widget(), second);

        // "&Ehe löschen" works on the marriage selected in the active window.
        TPartner marriage;
        marriage.Mann = 1;
        marriage.Frau = 2;
        marriage.insertMarriage();
        // Showing the Ehe page selects the marriage, which the window reports through the
        // marriageSelected property.
        second->pages()->setCurrentIndex(TPersonStdView::pgEhe);
        QVERIFY(second->property("marriageSelected").toBool());
        openPersonMenu(desk);
        QVERIFY(desk.action(u"EheLoeschen1"_s)->isEnabled());
        ui.answers = {TAnswer::Yes};
        desk.action(u"EheLoeschen1"_s)->trigger();
        QCOMPARE(TheDatabase->findMarriage(1, 2), 0);
        QVERIFY(!second->property("marriageSelected").toBool());

        // Clears the marriage question, so value(0) below is the person question.
        ui.questions.clear();
        second->pages()->setCurrentIndex(TPersonStdView::pgPerson);
        openPersonMenu(desk);
        QVERIFY(!desk.action(u"EheLoeschen1"_s)->isEnabled());
        ui.answers = {TAnswer::Yes, TAnswer::Yes};
        desk.action(u"PersonLoeschen1"_s)->trigger();
        // Closed windows are deleted through deferred delete events; delivering them lets
        // findPersonWindow see the window gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(ui.questions.value(0), u"Soll die Person und alle ihre Beziehungen wirklich gelöscht werden?"_s);
        QVERIFY(!TheDatabase->existsPerson(2));
        QVERIFY(TheDatabase->existsPerson(1));
        QVERIFY(!views.findPersonWindow(2));
        desk.closeDatabaseByUser();
    }
};

QTEST_MAIN(TestPersonMenu)
#include "test_person_menu.moc"
