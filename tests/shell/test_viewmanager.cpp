/*
 * Drives TViewManager inside a shown QMainWindow with an MDI area, over a database with five
 * persons (ids 1 to 5). A TFavoritenDlg is alive whenever the manager opens views. Qt Test calls
 * init before and cleanup after every test function, so each test gets a new temporary directory,
 * scripted user interface, database, window and manager. The tests cover how views are opened,
 * reused and switched, drops of persons, tool-bar state, favourites and history, window sizes kept
 * in QSettings, the settings dialog and the help-list editor, checking results through the
 * manager, the MDI area, the scripted user interface's logs and the files written.
 */
#include "common/ScriptedUserInterface.h"
#include "shell/AccessLayerHooks.h"
#include "shell/AhnenViewM.h"
#include "shell/Configuration.h"
#include "shell/ConfigurationHost.h"
#include "shell/EinstellungenDlgM.h"
#include "shell/FavoritenDlgM.h"
#include "shell/FormGeometryM.h"
#include "shell/HelpListEditorM.h"
#include "shell/ViewManagerM.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"
#include "base/IniFile.h"
#include "store/HelpLists.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// The view manager in a main window over a database of five persons
// (ids 1 to 5), with the favourites window registered.
class TestViewManager : public QObject
{
    Q_OBJECT
private:
    // Held in unique_ptrs so init can build new objects for each test and cleanup can destroy them
    // in a set order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TScriptedUserInterface> m_ui;
    std::unique_ptr<QMainWindow> m_main;
    // Raw pointer because setCentralWidget hands ownership of the area to m_main, which deletes
    // it.
    QMdiArea *m_area = nullptr;
    std::unique_ptr<TViewManager> m_manager;
    std::unique_ptr<TFavoritenDlg> m_favourites;
    QString m_kl;

    // Counts only views of kind vkPersonStd. Each comparison adds 1 or 0.
    int personDataWindows() const
    {
        int n = 0;
        for (TAhnenView *view : m_manager->views())
            n += view->viewKind() == vkPersonStd;
        return n;
    }
    // Flushing DeferredDelete events destroys any windows scheduled for deletion now, rather than
    // at some later event-loop pass, so counts and lookups right after see them gone.
    void closeAllViews()
    {
        for (QMdiSubWindow *sub : m_area->subWindowList())
            sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_ui = std::make_unique<TScriptedUserInterface>();
        installAccessLayerHooks();
        // Yes answers cover the creation prompts. The log is cleared at the end of init so each
        // test sees only the entries its own actions produce.
        m_ui->answers = {TAnswer::Yes, TAnswer::Yes, TAnswer::Yes};
        QVERIFY(createDatabase(m_dir->path(), QDir(m_dir->path()).filePath(u"Media"_s), u"Familie Test"_s));
        m_ui->answers.clear();
        m_kl = QDir(m_dir->path()).filePath(u"Kinlore.kl"_s);
        openConfiguration(m_kl);
        QVERIFY(TheDatabase);
        for (const QString &name : {u"Anna"_s, u"Bruno"_s, u"Clara"_s, u"David"_s, u"Eva"_s}) {
            TPersonDetail p;
            p.Vorname = name;
            p.Nachname = u"Meier"_s;
            p.insert();
        }
        m_main = std::make_unique<QMainWindow>();
        m_area = new QMdiArea;
        m_main->setCentralWidget(m_area);
        m_main->resize(1000, 800);
        m_manager = std::make_unique<TViewManager>(m_area);
        m_favourites = std::make_unique<TFavoritenDlg>();
        m_main->show();
        // Waits until the main window is actually exposed, so activation and geometry in the tests
        // act on a visible window.
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        m_ui->log.clear();
    }

    // Favourites and views go before the manager, and the manager before the main window that owns
    // the area it works in. The configuration closes only after all windows are gone.
    void cleanup()
    {
        m_favourites.reset();
        closeAllViews();
        m_manager.reset();
        m_main.reset();
        closeConfiguration();
        setDatabaseHooks(TDatabaseHooks());
        m_ui.reset();
        m_dir.reset();
    }

    // ------------------------------------------------------------ opening views

    void samePersonTwiceGivesOnePersonDataWindow()
    {
        // Opening the same person twice as a person data window returns the existing window. The
        // history gains an entry only the first time.
        TAhnenView *first = m_manager->openView(vkPersonStd, nullptr, 2);
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), u"Ahnenview: "_s + first->currentPerson()->identText());
        TAhnenView *second = m_manager->openView(vkPersonStd, nullptr, 2);
        QCOMPARE(second, first);
        QCOMPARE(personDataWindows(), 1);
        QCOMPARE(m_manager->findPersonWindow(2), first);
        QVERIFY(!m_manager->mayOpenPersonWindow(2));
        QVERIFY(m_manager->mayOpenPersonWindow(3));
        // Only the first opening is noted in the history.
        QCOMPARE(m_favourites->lists().history().size(), 1);
    }

    // Reuse happens only when NeueFenster is off and the asked kind equals the sender's kind.
    // vkVorfahrenNeu never reuses, and the test body checks that it opens as vkVorfahren.
    void neueFensterOffReusesTheSenderOfTheSameKind_data()
    {
        QTest::addColumn<int>("senderKind");
        QTest::addColumn<int>("askedKind");
        QTest::addColumn<bool>("neueFenster");
        QTest::addColumn<bool>("reused");
        QTest::newRow("ancestors from ancestors") << int(vkVorfahren) << int(vkVorfahren) << false << true;
        QTest::newRow("descendants from descendants") << int(vkNachfahren) << int(vkNachfahren) << false << true;
        QTest::newRow("graphic from graphic") << int(vkGraph) << int(vkGraph) << false << true;
        QTest::newRow("kind 4 always new") << int(vkVorfahren) << int(vkVorfahrenNeu) << false << false;
        QTest::newRow("other kind") << int(vkNachfahren) << int(vkVorfahren) << false << false;
        QTest::newRow("NeueFenster on") << int(vkVorfahren) << int(vkVorfahren) << true << false;
    }
    void neueFensterOffReusesTheSenderOfTheSameKind()
    {
        QFETCH(int, senderKind);
        QFETCH(int, askedKind);
        QFETCH(bool, neueFenster);
        QFETCH(bool, reused);
        TheConfiguration->darstellung().NeueFenster = neueFenster;
        // The sender shows person 1. The second call asks for person 3 with that sender, so a
        // reused window must switch its person to 3.
        TAhnenView *sender = m_manager->openView(senderKind, nullptr, 1);
        QVERIFY(sender);
        const int historyBefore = m_favourites->lists().history().size();
        TAhnenView *view = m_manager->openView(askedKind, sender, 3);
        QVERIFY(view);
        QCOMPARE(view->currentPersonId(), 3);
        QCOMPARE(view == sender, reused);
        QCOMPARE(m_manager->views().size(), reused ? 1 : 2);
        // Reusing the sender leaves the history alone.
        QCOMPARE(m_favourites->lists().history().size(), historyBefore + (reused ? 0 : 1));
        if (askedKind == vkVorfahrenNeu)
            QCOMPARE(view->viewKind(), int(vkVorfahren));
    }

    // Id 99 warns once with kPersonNotFound. Of the later calls with ids 0, -3 and 77, only one
    // more adds a warning. None of them opens a window or adds to the history.
    void aMissingPersonWarnsAndOpensNothing()
    {
        QCOMPARE(m_manager->openView(vkPersonStd, nullptr, 99), nullptr);
        QCOMPARE(m_ui->warnings, QStringList{kPersonNotFound});
        QCOMPARE(m_manager->openView(vkVorfahren, nullptr, 0), nullptr);
        QCOMPARE(m_manager->openPersonWindow(-3), nullptr);
        QCOMPARE(m_manager->openPersonWindow(77), nullptr);
        QCOMPARE(m_ui->warnings.size(), 2);
        QVERIFY(m_area->subWindowList().isEmpty());
        QVERIFY(m_favourites->lists().history().isEmpty());
    }

    void openPersonWindowAlwaysOpensANewOne()
    {
        // Unlike openView, openPersonWindow does not look for an existing window of the same
        // person.
        QVERIFY(m_manager->openPersonWindow(4));
        QVERIFY(m_manager->openPersonWindow(4));
        QCOMPARE(personDataWindows(), 2);
    }

    void readOnlyDatabaseCreatesReadOnlyPersonWindows()
    {
        // The read-only flag reaches person data windows only. An ancestors view opened at the
        // same time stays writable.
        TheConfiguration->datenbank().NurLesen = true;
        QVERIFY(m_manager->openView(vkPersonStd, nullptr, 1)->readOnly());
        QVERIFY(!m_manager->openView(vkVorfahren, nullptr, 1)->readOnly());
    }

    // ------------------------------------------------------------ switching

    void switchingToAPersonOpenElsewhereFrontsItAndKeepsTheTree()
    {
        // Because a person data window already shows person 2, switching the tree to the person
        // kind brings that window forward, and the tree stays open.
        TAhnenView *person = m_manager->openView(vkPersonStd, nullptr, 2);
        TAhnenView *tree = m_manager->openView(vkNachfahren, nullptr, 2);
        QCOMPARE(m_area->currentSubWindow()->widget(), tree);
        m_manager->switchActiveView(vkPersonStd);
        QCOMPARE(m_area->currentSubWindow()->widget(), person);
        QCOMPARE(m_manager->views().size(), 2);
        QVERIFY(m_manager->views().contains(tree));
    }

    // With no other window showing person 3, switching replaces the active view: one view remains,
    // of the new kind, on the same person, at the old window's position (30, 40). The next-window
    // offsets stay at 0.
    void switchingReplacesTheActiveView()
    {
        TAhnenView *tree = m_manager->openView(vkNachfahren, nullptr, 3);
        QMdiSubWindow *sub = TViewManager::subWindowOf(tree);
        sub->move(30, 40);
        m_manager->switchActiveView(vkVorfahren);
        const QList<TAhnenView *> views = m_manager->views();
        QCOMPARE(views.size(), 1);
        QCOMPARE(views[0]->viewKind(), int(vkVorfahren));
        QCOMPARE(views[0]->currentPersonId(), 3);
        QCOMPARE(TViewManager::subWindowOf(views[0])->pos(), QPoint(30, 40));
        QCOMPARE(TheConfiguration->nextWindowTop(), 0);
        QCOMPARE(TheConfiguration->nextWindowLeft(), 0);
    }

    // ------------------------------------------------------------ drag and drop

    void threeMarkedPersonsDroppedOnTheMainWindow()
    {
        TAhnenView *open = m_manager->openView(vkPersonStd, nullptr, 2);
        // The drag comes from a list with person 1 current and persons 1, 2 and 3 marked. Each
        // marked person gets a person data window, and the one already open for person 2 is kept.
        // The first five log lines name the source and the sender together with their owners.
        TPersonDragData data{TPersonDragData::TOrigin::List, 1, {1, 2, 3}};
        m_ui->log.clear();
        m_manager->viewFromDragDrop(m_area, m_favourites->favouritesList(), data);
        QCOMPARE(personDataWindows(), 3);
        QVERIFY(m_manager->findPersonWindow(1));
        QCOMPARE(m_manager->findPersonWindow(2), open);
        QVERIFY(m_manager->findPersonWindow(3));
        QCOMPARE(m_ui->log.mid(0, 5),
                 (QStringList{u"ViewFromDragDrop:"_s, u"  Source.ClassName:                       QListWidget"_s,
                              u"  (Source as TComponent).Owner.ClassName: TFavoritenDlg"_s,
                              u"  Sender.ClassName:                       QMdiArea"_s,
                              u"  (Sender as TComponent).Owner.ClassName: QMainWindow"_s}));
    }

    void aPersonDroppedOnAViewIsShownThere()
    {
        TAhnenView *tree = m_manager->openView(vkVorfahren, nullptr, 1);
        TAhnenView *person = m_manager->openView(vkPersonStd, nullptr, 4);
        TAhnenView *other = m_manager->openView(vkPersonStd, nullptr, 5);
        // Dropping on a tree view shows the dropped current person, 4, in it. A drop from a view
        // onto a person data window leaves that window on 5 and brings forward the window already
        // showing 4. A drop from a list replaces the window's person and puts that person first in
        // the history.
        m_manager->viewFromDragDrop(tree, nullptr, {TPersonDragData::TOrigin::List, 4, {4, 5}});
        QCOMPARE(tree->currentPersonId(), 4);
        // Onto a person data window: the one already showing the person comes forward.
        m_manager->viewFromDragDrop(other, person, {TPersonDragData::TOrigin::View, 4, {4}});
        QCOMPARE(other->currentPersonId(), 5);
        QCOMPARE(m_area->currentSubWindow()->widget(), person);
        m_manager->viewFromDragDrop(other, nullptr, {TPersonDragData::TOrigin::List, 3, {3}});
        QCOMPARE(other->currentPersonId(), 3);
        QCOMPARE(m_favourites->lists().history().first().id, 3);
    }

    // ------------------------------------------------------------ tool bar

    void activationDrivesTheViewButtons()
    {
        // The spy records each kind the manager reports. After the deactivation its last signal
        // carries -1, which the tool bar receives when no view is active.
        QSignalSpy kinds(m_manager.get(), &TViewManager::activeViewChanged);
        QVERIFY(!m_manager->viewButtonsVisible());
        m_manager->openView(vkNachfahren, nullptr, 1);
        QVERIFY(m_manager->viewButtonsVisible());
        QCOMPARE(m_manager->activeViewKind(), int(vkNachfahren));
        QVERIFY(m_ui->log.contains(u"ViewActivated: sender.ClassName=TIdentView"_s));
        m_manager->viewDeactivated(m_main.get());
        QVERIFY(!m_manager->viewButtonsVisible());
        QCOMPARE(kinds.last().at(0).toInt(), -1);
        QVERIFY(m_ui->log.contains(u"ViewDeactivated: sender.ClassName=QMainWindow"_s));
    }

    // ------------------------------------------------------------ favourites and history

    void historyHoldsEveryViewOpened()
    {
        // Ids 1, 2, 1 give two history entries, so a repeated person is not added again. Person 1,
        // opened last, is at index 0, so the history runs newest first.
        for (int id : {1, 2, 1})
            QVERIFY(m_manager->openView(vkVorfahren, nullptr, id));
        const QList<THistoryEntry> &history = m_favourites->lists().history();
        QCOMPARE(history.size(), 2);
        QCOMPARE(history[0].id, 1);
        QCOMPARE(m_favourites->historyList()->count(), 2);
        QVERIFY(m_favourites->historyList()->item(0)->text().endsWith(history[0].text.mid(14)));
    }

    void aDeletedMarkedFavouriteWarnsAndTheOthersStillOpen()
    {
        for (int id : {1, 2, 3}) {
            m_manager->addToFavourites(id);
            // Favourites are appended in the order added, so person id maps to list row id - 1.
            m_favourites->favouritesList()->item(id - 1)->setCheckState(Qt::Checked);
        }
        QCOMPARE(m_favourites->lists().markedFavourites(), (QList<int>{1, 2, 3}));
        // Person 2 is deleted after being marked. Opening the marked favourites then warns once
        // for it and still opens windows for 1 and 3.
        TheDatabase->deletePersonWithRelations(2);
        m_favourites->openMarkedFavourites();
        QCOMPARE(m_ui->warnings, QStringList{kPersonNotFound});
        QCOMPARE(personDataWindows(), 2);
        QVERIFY(m_manager->findPersonWindow(1));
        QVERIFY(m_manager->findPersonWindow(3));
    }

    void favouritesRoundTripThroughTheConfigurationFile()
    {
        m_manager->addToFavourites(4);
        // Because 99 adds nothing, row 0 is person 4. The view of person 5 adds a history entry,
        // so both lists have something to compare.
        m_manager->addToFavourites(99);   // missing: nothing added
        m_favourites->favouritesList()->item(0)->setCheckState(Qt::Checked);
        m_manager->openView(vkVorfahren, nullptr, 5);
        {
            TIniFile file(m_kl);
            m_favourites->saveLists(file);
            QVERIFY(file.updateFile());
        }
        TFavoritenDlg other;
        other.loadLists(TIniFile(m_kl));
        QCOMPARE(other.lists().favourites(), m_favourites->lists().favourites());
        QCOMPARE(other.lists().history(), m_favourites->lists().history());
        QCOMPARE(other.favouritesList()->item(0)->checkState(), Qt::Checked);
    }

    void deletingPersonsAsksFirstAndClosesTheirWindows()
    {
        m_manager->addToFavourites(1);
        m_manager->addToFavourites(2);
        QVERIFY(m_manager->openView(vkPersonStd, nullptr, 2));
        // Both favourites are selected, but person 2 also has an open window. The first attempt,
        // answered No, must delete nothing. The question counts the selected persons, here 2. The
        // second attempt, answered Yes, deletes both and closes person 2's window.
        m_favourites->favouritesList()->selectAll();
        m_ui->questions.clear();
        m_ui->answers = {TAnswer::No};
        m_favourites->deleteSelectedPersons(m_favourites->favouritesList());
        QVERIFY(TheDatabase->existsPerson(2));
        QCOMPARE(m_ui->questions,
                 QStringList{u"Achtung: Sie haben 2 Person(en) zm Löschen ausgewählt! Soll(en) die Person(en) und "
                             u"alle ihre Beziehungen wirklich und unwiderruflich gelöscht werden?"_s});
        m_ui->answers = {TAnswer::Yes};
        m_favourites->deleteSelectedPersons(m_favourites->favouritesList());
        QVERIFY(!TheDatabase->existsPerson(1));
        QVERIFY(!TheDatabase->existsPerson(2));
        QCOMPARE(m_manager->findPersonWindow(2), nullptr);
        QCOMPARE(personDataWindows(), 0);
    }

    void historyEntriesBecomeFavouritesAndFavouritesGo()
    {
        // Ids 1, 2, 3 give a history of 3, 2, 1 (newest first), so row 0 is person 3 and row 2 is
        // person 1. Marked entries become favourites in that order, unmarked. Removing favourite
        // row 0 leaves person 1.
        for (int id : {1, 2, 3})
            m_manager->openView(vkVorfahren, nullptr, id);
        m_favourites->historyList()->item(0)->setSelected(true);   // person 3
        m_favourites->historyList()->item(2)->setSelected(true);   // person 1
        m_favourites->markSelectedAsFavourites();
        QCOMPARE(m_favourites->lists().favourites().size(), 2);
        // In the order of the history list, newest first.
        QCOMPARE(m_favourites->lists().favourites()[0].id, 3);
        QCOMPARE(m_favourites->lists().favourites()[1].id, 1);
        QVERIFY(!m_favourites->lists().favourites()[0].marked);
        m_favourites->favouritesList()->item(0)->setSelected(true);
        m_favourites->removeSelectedFavourites();
        QCOMPARE(m_favourites->lists().favourites().size(), 1);
        QCOMPARE(m_favourites->lists().favourites()[0].id, 1);
    }

    // ------------------------------------------------------------ window geometry

    void missingRegistryValuesKeepTheDesignedSize()
    {
        // Only width and left are stored under Forms. restoreFormGeometry applies those two, keeps
        // the window's own height and top, and writes no values for the keys it did not find.
        // restoreViewSize applies the stored width but leaves the view's position alone, giving
        // (10, 20, 333, 150).
        QSettings settings(u"Kinlore"_s, u"Kinlore"_s);
        settings.remove(u"Forms"_s);
        settings.setValue(u"Forms/QWidget_width"_s, 333);
        settings.setValue(u"Forms/QWidget_left"_s, 21);
        settings.sync();
        QWidget window;
        window.setGeometry(10, 20, 200, 150);
        restoreFormGeometry(&window);
        QCOMPARE(window.width(), 333);
        QCOMPARE(window.height(), 150);
        QCOMPARE(window.x(), 21);
        QCOMPARE(window.y(), 20);
        // Restoring did not save the values it did not find.
        settings.sync();
        QVERIFY(!settings.contains(u"Forms/QWidget_height"_s));

        QWidget view;
        view.setGeometry(10, 20, 200, 150);
        restoreViewSize(&view);
        QCOMPARE(view.geometry(), QRect(10, 20, 333, 150));
    }

    void viewsRememberTheirSize()
    {
        // The stored sizes are cleared first, so the size found on reopening must come from
        // closing the earlier window of the same kind.
        QSettings(u"Kinlore"_s, u"Kinlore"_s).remove(u"Forms"_s);
        TAhnenView *view = m_manager->openView(vkPersonStd, nullptr, 1);
        TViewManager::subWindowOf(view)->resize(431, 287);
        closeAllViews();
        TAhnenView *again = m_manager->openView(vkPersonStd, nullptr, 1);
        QCOMPARE(TViewManager::subWindowOf(again)->size(), QSize(431, 287));
    }

    // ------------------------------------------------------------ general settings

    void readOnlyIsRefusedWhileAPersonWindowIsOpen()
    {
        m_manager->openView(vkPersonStd, nullptr, 1);
        // Ticking the box and clicking Verwenden with a person window open shows the refusal text.
        // The box is unticked again, and the database and the window stay writable.
        TEinstellungenDlg dialog(*TheConfiguration, *m_manager);
        QCheckBox *box = dialog.checkBox(u"Daten nur lesen"_s);
        QVERIFY(box);
        box->setChecked(true);
        dialog.verwendenButton()->click();
        QCOMPARE(m_ui->informations,
                 QStringList{u"Nur-Lesen-Zugriffsschutz kann nur gesetzt werden, wenn keine Personenansichten mehr "
                             u"offen sind!"_s});
        QVERIFY(!box->isChecked());
        QVERIFY(!TheConfiguration->datenbank().NurLesen);
        QVERIFY(!m_manager->views().first()->readOnly());
    }

    void switchingReadOnlyOffMakesPersonWindowsEditable()
    {
        // The window opens read-only. The line edit is added afterwards, so setReadOnly is toggled
        // to pass the state down to it. Switching read-only off in the dialog must then make both
        // the window and the child editable.
        TheConfiguration->datenbank().NurLesen = true;
        TAhnenView *view = m_manager->openView(vkPersonStd, nullptr, 1);
        auto *edit = new QLineEdit(view);
        view->setReadOnly(false);
        view->setReadOnly(true);
        QVERIFY(edit->isReadOnly());
        TEinstellungenDlg dialog(*TheConfiguration, *m_manager);
        dialog.checkBox(u"Daten nur lesen"_s)->setChecked(false);
        dialog.verwendenButton()->click();
        QVERIFY(!view->readOnly());
        QVERIFY(!edit->isReadOnly());
    }

    void useDoesNotWriteTheFileSaveDoes()
    {
        // Verwenden accepts the dialog and applies the setting, yet leaves the file's bytes
        // unchanged. A second dialog shows the applied value, and Speichern then writes it to the
        // file.
        const QByteArray before = fileBytes(m_kl);
        {
            TEinstellungenDlg dialog(*TheConfiguration, *m_manager);
            QVERIFY(dialog.speichernButton()->isEnabled());
            QVERIFY(dialog.verwendenButton()->isEnabled());
            dialog.checkBox(u"Bei Daten nur Jahreszahl anzeigen"_s)->setChecked(true);
            dialog.verwendenButton()->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QVERIFY(TheConfiguration->daten().DatumJahr);
        QCOMPARE(fileBytes(m_kl), before);
        {
            TEinstellungenDlg dialog(*TheConfiguration, *m_manager);
            QVERIFY(dialog.checkBox(u"Bei Daten nur Jahreszahl anzeigen"_s)->isChecked());
            dialog.speichernButton()->click();
        }
        QVERIFY(TIniFile(m_kl).readBool(u"Daten"_s, u"DatumJahr"_s, false));
    }

    void aRelativeMediaDirectoryBecomesAbsolute()
    {
        // The same relative-path rule applies when the path is typed into the dialog's media
        // directory field.
        TEinstellungenDlg dialog(*TheConfiguration, *m_manager);
        dialog.mediaDirEdit()->setText(u"Bilder"_s);
        dialog.verwendenButton()->click();
        QCOMPARE(TheConfiguration->mediaDirectory(), TheConfiguration->databaseDirectory() + u"Bilder/"_s);
    }

    void jewishSymbolsTickTheSymbolFont()
    {
        // Ticking the box for the Jewish symbols also ticks the box for the symbol font.
        TEinstellungenDlg dialog(*TheConfiguration, *m_manager);
        QCheckBox *font = dialog.checkBox(u"Genealogischer Zeichensatz ZIDira verwenden (Muss korrekt installiert sein."_s);
        QVERIFY(font && !font->isChecked());
        dialog.checkBox(u"Jüdische Zeichen verwenden"_s)->setChecked(true);
        QVERIFY(font->isChecked());
    }

    // ------------------------------------------------------------ help-list editor

    void generatedPlacesAreCancelledWithoutSaving()
    {
        // The person has Bern as both residence and birthplace, and the file starts with only
        // Aarau. Speichern stays disabled until the text changes. The first generation appends
        // Bern once. The second appends it again, since appending removes no duplicates. Abbrechen
        // leaves the file's bytes as they were.
        TPersonDetail p;
        p.Ort = u"Bern"_s;
        p.GeburtOrt = u"Bern"_s;
        p.insert();
        const QString file = helpListPath(TheConfiguration->databaseDirectory(), THelpList::Orte);
        QFile::remove(file);
        QVERIFY(saveHelpListFile(file, {u"Aarau"_s}));
        const QByteArray before = fileBytes(file);
        THelpListEditor *editor = openHelpListEditor(u"Ortsliste"_s, file);
        QVERIFY(editor->button(u"Schweizer &Bürgerorte verwenden"_s));
        QVERIFY(!editor->button(u"&Standard-Religionsliste importieren"_s));
        QVERIFY(!editor->button(u"&Speichern"_s)->isEnabled());
        editor->button(u"&Liste mit Datenbankwerten erzeugen"_s)->click();
        QCOMPARE(editor->textArea()->toPlainText(), u"Aarau\nBern"_s);
        editor->button(u"&Liste mit Datenbankwerten erzeugen"_s)->click();
        QCOMPARE(editor->textArea()->toPlainText(), u"Aarau\nBern\nBern"_s);
        QVERIFY(editor->button(u"&Speichern"_s)->isEnabled());
        editor->button(u"&Abbrechen"_s)->click();
        QCOMPARE(fileBytes(file), before);
    }

    void savingWritesTheTextAndClearingAsksFirst()
    {
        // The religion editor offers the standard-list import but no generation from the database.
        // clearAll asks first: No keeps the text, Yes empties it. save writes one entry per line,
        // and loadHelpListFile reads them back.
        const QString file = helpListPath(TheConfiguration->databaseDirectory(), THelpList::Religionen);
        THelpListEditor *editor = openHelpListEditor(u"Religionsliste"_s, file);
        QVERIFY(!editor->button(u"&Liste mit Datenbankwerten erzeugen"_s));
        QVERIFY(editor->button(u"&Standard-Religionsliste importieren"_s));
        editor->textArea()->setPlainText(u"ev.\nrk."_s);
        m_ui->answers = {TAnswer::No};
        editor->clearAll();
        QCOMPARE(editor->textArea()->toPlainText(), u"ev.\nrk."_s);
        m_ui->answers = {TAnswer::Yes};
        editor->clearAll();
        QVERIFY(editor->textArea()->toPlainText().isEmpty());
        QCOMPARE(m_ui->questions.last(), u"Sollen wirklich alle Einträge aus dieser Hilfsliste entfernt werden?"_s);
        editor->textArea()->setPlainText(u"ev.-ref.\nröm.-kath."_s);
        editor->save();
        QCOMPARE(loadHelpListFile(file), (QStringList{u"ev.-ref."_s, u"röm.-kath."_s}));
    }

    void aMissingHelpListDoesNotOpen()
    {
        // Opening an editor on a missing file throws a std::exception and adds no window to the
        // MDI area.
        bool failed = false;
        try {
            openHelpListEditor(u"Ortsliste"_s, QDir(m_dir->path()).filePath(u"fehlt.lst"_s));
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(m_area->subWindowList().isEmpty());
    }
};

// QTEST_MAIN creates the application and runs every private slot as a test. The moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestViewManager)
#include "test_viewmanager.moc"
