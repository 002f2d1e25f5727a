// The quick search window over a small database: typing fills the list in
// chunks, the settings, the error for "DB-Id", and what every person-list
// window does with its lines (drag data, views, favourites, deleting).
#include "common/ScriptedUserInterface.h"
#include "common/ViewTestBed.h"
#include "person/AhnenTreeViewM.h"
#include "search/QuickSearch.h"
#include "search/SuchenSimpleDlgM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "shell/DeskViewM.h"
#include "shell/PersonMime.h"
#include "shell/ViewManagerM.h"
#include "shell/ViewWindowsM.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"
#include "base/IniFile.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// A child window that keeps refusing to close until told otherwise.
class TStubbornWindow : public QWidget
{
public:
    bool refuse = true;

protected:
    // An ignored close event keeps the window open; once refuse is false the event is accepted as
    // usual.
    void closeEvent(QCloseEvent *event) override
    {
        if (refuse)
            event->ignore();
    }
};

// Each slot gets a fresh bed with Anna, Bruno and Clara Lang, whose ids are kept in m_ids in that
// order. The UI log is cleared so that entries from setup don't count.
class TestQuickSearchWindow : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TViewTestBed> m_bed;
    QList<int> m_ids; // Anna, Bruno, Clara Lang

    // Collects the current person of every view of the given kind, in the manager's view order.
    QList<int> viewPersons(int kind) const
    {
        QList<int> ids;
        for (TAhnenView *view : m_bed->manager->views())
            if (view->viewKind() == kind)
                ids << view->currentPersonId();
        return ids;
    }
    // One search by "S&uchen", read to its end.
    void search(TSuchenSimpleDlg &window, int field, const QString &text)
    {
        // Automatic search is switched off while the field and text are set, so neither change
        // starts a search by itself; the click and finishSearch then run one search to its end,
        // and the box is restored afterwards.
        const bool automatic = window.autoSearch->isChecked();
        window.autoSearch->setChecked(false);
        window.SuchAttr->setCurrentIndex(field);
        window.Suchtext->setText(text);
        window.SuchenBtn->click();
        window.finishSearch();
        window.autoSearch->setChecked(automatic);
    }

private slots:
    void init()
    {
        setStoreSettings(TStoreSettings());
        m_bed = std::make_unique<TViewTestBed>();
        m_ids.clear();
        for (const QString &name : {u"Anna"_s, u"Bruno"_s, u"Clara"_s}) {
            TPersonDetail p;
            p.Vorname = name;
            p.Nachname = u"Lang"_s;
            p.insert();
            m_ids << p.Id;
        }
        m_bed->ui.log.clear();
    }
    void cleanup() { m_bed.reset(); }

    void typingFillsTheListInChunks()
    {
        {
            TEngineBatch batch;
            for (int i = 0; i < 400; ++i) {
                TPerson p;
                // Zero-padded first names (V000 to V399) keep the first-name order of the 400
                // "Langer" persons the same as their numbering.
                p.Vorname = u"V%1"_s.arg(i, 3, 10, QLatin1Char('0'));
                p.Nachname = u"Langer"_s;
                p.insert();
            }
            batch.commit();
        }
        // Built with no parent and the Qt::Widget flag, so it lives as a plain widget during the
        // test.
        TSuchenSimpleDlg window(nullptr, Qt::Widget);
        QCOMPARE(window.windowTitle(), u"Person suchen (Schnelle Suche)"_s);
        window.SuchAttr->setCurrentIndex(qsNachname);
        window.Suchtext->setText(u"lan"_s); // automatic search
        QVERIFY(window.searching());
        // The first 100 lines arrive at once; the rest follow through the event loop, which
        // QTRY_VERIFY keeps running.
        QCOMPARE(window.PersonListBox->count(), 100); // the first lines at once
        QTRY_VERIFY(!window.searching());
        QCOMPARE(window.PersonListBox->count(), 403);
        QCOMPARE(m_bed->ui.status.constLast(), u"403 Personen gefunden."_s);
        QCOMPARE(
            window.PersonListBox->item(0)->text(), m_bed->db->getPerson(m_ids[0])->identText());

        // A new text drops the running search and starts again.
        window.Suchtext->setText(u"lange"_s);
        // "lange" matches only the 400 "Langer" persons, not "Lang".
        window.finishSearch();
        QCOMPARE(window.PersonListBox->count(), 400);

        window.autoSearch->setChecked(false);
        window.Suchtext->setText(u"lang"_s);
        // With automatic search off, a new text leaves the old list untouched.
        QCOMPARE(window.PersonListBox->count(), 400); // waits for "S&uchen"
        window.SuchenBtn->click();
        window.finishSearch();
        QCOMPARE(window.PersonListBox->count(), 403);
    }

    // A search still reading when its database goes away (closed without
    // the window being told, or the window deleted under it) ends quietly:
    // no read through the freed access layer, no lines of the closed
    // database left to open or drag.
    void searchEndsWhenItsDatabaseOrWindowGoes()
    {
        {
            TEngineBatch batch;
            for (int i = 0; i < 400; ++i) {
                TPerson p;
                p.Vorname = QString::number(i);
                p.Nachname = u"Langer"_s;
                p.insert();
            }
            batch.commit();
        }
        TSuchenSimpleDlg window(nullptr, Qt::Widget);
        window.SuchAttr->setCurrentIndex(qsNachname);
        window.Suchtext->setText(u"lan"_s);
        QVERIFY(window.searching());
        // The bed's database is closed while the window's search is still reading.
        m_bed->db.reset();
        QTRY_VERIFY(!window.searching());
        QCOMPARE(window.PersonListBox->count(), 0);
        // No current person means no line of the closed database is left to open or drag.
        QVERIFY(!window.CurrentPerson());

        // Reopened on the same directory, so the second window searches the same data.
        m_bed->db = std::make_unique<TAhnenDB>(m_bed->dir.path());
        auto *doomed = new TSuchenSimpleDlg(nullptr, Qt::Widget);
        doomed->SuchAttr->setCurrentIndex(qsNachname);
        doomed->Suchtext->setText(u"lan"_s);
        QVERIFY(doomed->searching());
        delete doomed;
        // Runs the event loop for 50 ms, so any queued chunk of the deleted window's search would
        // run now; the database must still read the person afterwards.
        QTest::qWait(50);
        QVERIFY(m_bed->db->existsPerson(m_ids[0]));
    }

    void dbIdNeedsANumberAndKeywordsTwoLetters()
    {
        TSuchenSimpleDlg window(nullptr, Qt::Widget);
        search(window, qsNachname, u"lang"_s);
        QCOMPARE(window.PersonListBox->count(), 3);
        // A bad DB id clears the three earlier lines and reports the error.
        search(window, qsDbId, u"12a"_s);
        QCOMPARE(window.PersonListBox->count(), 0);
        QCOMPARE(m_bed->ui.errors,
            QStringList {u"Geben Sie als Suchtext für DB-Id bitte eine ganze Zahl ein!"_s});

        // Cleared so that the one-letter case can show it adds no status line.
        m_bed->ui.status.clear();
        search(window, qsSchluesselworte, u"A"_s);
        QCOMPARE(window.PersonListBox->count(), 0);
        QVERIFY(m_bed->ui.status.isEmpty());
        search(window, qsSchluesselworte, u"Br"_s);
        // "Br" finds Bruno through his first name, so first names are indexed as keywords under
        // the default settings; the status counts one line.
        QCOMPARE(window.PersonListBox->count(), 1);
        QCOMPARE(window.PersonListBox->item(0)->text(),
            u"Bruno: Vorname in "_s + m_bed->db->getPerson(m_ids[1])->identText());
        QCOMPARE(m_bed->ui.status.constLast(), u"1 Einträge gefunden."_s);
    }

    void settingsRoundTripAndSearchOnReading()
    {
        const QString path = QDir(m_bed->dir.path()).filePath(u"test.kl"_s);
        {
            TSuchenSimpleDlg window(nullptr, Qt::Widget);
            window.autoSearch->setChecked(false);
            window.SuchAttr->setCurrentIndex(qsVorname);
            window.Suchtext->setText(u"Cl"_s);
            TIniFile file(path);
            // The field, the text and the automatic-search box are written to the section
            // SchnelleSuche; updateFile puts them on disk before the scope ends and the first
            // window is destroyed.
            window.WriteToInifile(file, u"SchnelleSuche"_s);
            QVERIFY(file.updateFile());
        }
        TSuchenSimpleDlg window(nullptr, Qt::Widget);
        // Reading the settings runs a search at once, even with automatic search off: "Cl" on
        // first names finds only Clara.
        window.ReadFromInifile(TIniFile(path), u"SchnelleSuche"_s);
        QCOMPARE(window.SuchAttr->currentIndex(), int(qsVorname));
        QVERIFY(!window.autoSearch->isChecked());
        window.finishSearch();
        QCOMPARE(window.PersonListBox->count(), 1); // searched at once
        QCOMPARE(window.PersonListBox->personIdAt(0), m_ids[2]);
    }

    void dragCarriesFocusedAndMarkedPersons()
    {
        TSuchenSimpleDlg window(nullptr, Qt::Widget);
        search(window, qsNachname, u"lang"_s);
        // Until a line is marked there is neither drag data nor a current person.
        QVERIFY(!window.PersonListBox->dragData()); // nothing marked
        QVERIFY(!window.CurrentPerson());

        window.PersonListBox->item(0)->setSelected(true);
        // Setting the current row with Select adds row 2 to the marks, so Anna and Clara are
        // marked and Clara is the current person.
        window.PersonListBox->setCurrentRow(2, QItemSelectionModel::Select);
        std::unique_ptr<QMimeData> mime(window.PersonListBox->dragData());
        QVERIFY(mime);
        const std::optional<TPersonDragData> data = personDragData(mime.get());
        QVERIFY(data);
        QCOMPARE(int(data->origin), int(TPersonDragData::TOrigin::List));
        QCOMPARE(data->currentPerson, m_ids[2]);
        QCOMPARE(data->markedPersons, (QList<int> {m_ids[0], m_ids[2]}));

        QCOMPARE(window.CurrentPerson()->Id, m_ids[2]);
        // MarkedPersons loads the marked persons in list order, so Anna comes first.
        const std::unique_ptr<TPersons> marked = window.MarkedPersons();
        QCOMPARE(marked->count(), 2);
        QCOMPARE(marked->at(0)->Vorname, u"Anna"_s);
    }

    void menuAndDoubleClickOpenViews()
    {
        TSuchenSimpleDlg window(nullptr, Qt::Widget);
        search(window, qsNachname, u"lang"_s);
        // Seven entries: the same list as other person lists, plus deleting; with nothing marked
        // the view entries are disabled.
        std::unique_ptr<QMenu> menu(window.createListMenu(nullptr));
        QCOMPARE(menuCaptions(menu.get()),
            (QStringList {u"&Personendaten"_s, u"&Vorfahrenbaum"_s, u"&Nachkommenbaum"_s,
                u"Dadav&grafik"_s, u"Als Favorit markieren"_s, u"Alle selektieren"_s,
                u"Person löschen"_s}));
        QVERIFY(!menuEntry(menu.get(), u"&Vorfahrenbaum"_s)->isEnabled());

        window.PersonListBox->item(0)->setSelected(true);
        window.PersonListBox->item(2)->setSelected(true);
        menu.reset(window.createListMenu(nullptr));
        QAction *trees = menuEntry(menu.get(), u"&Vorfahrenbaum"_s);
        QVERIFY(trees && trees->isEnabled());
        // One ancestor view opens per marked person, in list order.
        trees->trigger();
        QCOMPARE(viewPersons(vkVorfahren), (QList<int> {m_ids[0], m_ids[2]}));
        QVERIFY(qobject_cast<TVorfahrenView *>(m_bed->manager->views().constFirst()));

        window.PersonListBox->setCurrentRow(1);
        // A double click opens the person data view for the clicked line, Bruno.
        emit window.PersonListBox->itemDoubleClicked(window.PersonListBox->item(1));
        QCOMPARE(viewPersons(vkPersonStd), QList<int> {m_ids[1]});
    }

    void deleteAsksFirstAndLeavesTheList()
    {
        TSuchenSimpleDlg window(nullptr, Qt::Widget);
        search(window, qsNachname, u"lang"_s);
        window.PersonListBox->item(0)->setSelected(true);
        window.PersonListBox->item(1)->setSelected(true);
        const QString question
            = u"Achtung: Sie haben 2 Person(en) zm Löschen ausgewählt! "_s
              u"Soll(en) die Person(en) und alle ihre Beziehungen wirklich und "_s
              u"unwiderruflich gelöscht werden?"_s;

        // The scripted answer No declines the question, so both marked persons stay.
        m_bed->ui.answers = {TAnswer::No};
        std::unique_ptr<QMenu> menu(window.createListMenu(nullptr));
        menuEntry(menu.get(), u"Person löschen"_s)->trigger();
        QCOMPARE(m_bed->ui.questions, QStringList {question});
        QVERIFY(m_bed->db->existsPerson(m_ids[0]) && m_bed->db->existsPerson(m_ids[1]));

        m_bed->ui.answers = {TAnswer::Yes};
        // Calling deleteMarkedPersons directly asks the same question again; Yes deletes the two
        // marked persons and leaves Clara.
        window.deleteMarkedPersons();
        QCOMPARE(m_bed->ui.questions.size(), 2);
        QVERIFY(!m_bed->db->existsPerson(m_ids[0]));
        QVERIFY(!m_bed->db->existsPerson(m_ids[1]));
        QVERIFY(m_bed->db->existsPerson(m_ids[2]));
        // Deleting leaves the list as it was: the lines of the deleted persons stay.
        QCOMPARE(window.PersonListBox->count(), 3);

        // Nothing marked: no question.
        window.PersonListBox->clearSelection();
        // With nothing marked it returns without asking, so the question count stays at two.
        window.deleteMarkedPersons();
        QCOMPARE(m_bed->ui.questions.size(), 2);
    }

    // Deleting a person from the list leaves no child naming it as a
    // parent and no marriage naming it, also where bad data names a man as
    // a mother or a wife.
    void deletingLeavesNoParentNumberOfThePerson()
    {
        TPersonDetail father;
        father.Vorname = u"Vater"_s;
        father.Nachname = u"Kurz"_s;
        father.Geschlecht = 0;
        father.insert();
        int children[2] = {};
        for (int slot = 0; slot < 2; ++slot) {
            TPersonDetail child;
            child.Vorname = u"Kind%1"_s.arg(slot);
            child.Nachname = u"Kurz"_s;
            (slot == 0 ? child.Vater : child.Mutter) = father.Id;
            child.insert();
            children[slot] = child.Id;
        }
        TPartner marriage;   // he is named as the wife
        marriage.Mann = m_ids[1];
        marriage.Frau = father.Id;
        // The marriage names Bruno as the husband and the person as the wife.
        marriage.insertMarriage();
        TSuchenSimpleDlg window(nullptr, Qt::Widget);
        // A search by DB id lists just this person.
        search(window, qsDbId, QString::number(father.Id));
        QCOMPARE(window.PersonListBox->count(), 1);
        window.PersonListBox->item(0)->setSelected(true);
        m_bed->ui.answers = {TAnswer::Yes};
        window.deleteMarkedPersons();
        QVERIFY(!m_bed->db->existsPerson(father.Id));
        for (int id : children) {
            const std::unique_ptr<TPerson> child = m_bed->db->getPerson(id);
            QCOMPARE(child->Vater, 0);
            QCOMPARE(child->Mutter, 0);
        }
        const std::unique_ptr<TPerson> bruno = m_bed->db->getPerson(m_ids[1]);
        // Bruno's only marriage went with the deleted person, so he has no partners left.
        QCOMPARE(m_bed->db->getPartners(*bruno)->count(), 0);
    }

    // A keyword search lists a person once per matching keyword: marking
    // both lines names one person and deletes it once.
    void personListedTwiceIsOnePersonToDelete()
    {
        TPersonDetail p;
        p.Vorname = u"Langhans"_s;
        p.Nachname = u"Lang"_s;
        p.insert();
        TSuchenSimpleDlg window(nullptr, Qt::Widget);
        // The second search replaces the list of the first; under "lang" the person shows once for
        // the first name Langhans and once for the surname Lang.
        search(window, qsSchluesselworte, u"langh"_s);
        search(window, qsSchluesselworte, u"lang"_s);
        QList<int> rows;
        for (int row = 0; row < window.PersonListBox->count(); ++row)
            if (window.PersonListBox->personIdAt(row) == p.Id)
                rows << row;
        QCOMPARE(rows.size(), 2);
        for (int row : rows)
            window.PersonListBox->item(row)->setSelected(true);

        m_bed->ui.answers = {TAnswer::Yes};
        window.deleteMarkedPersons();
        // The question counts distinct persons: two marked lines for one person give 1.
        QCOMPARE(m_bed->ui.questions,
            QStringList {u"Achtung: Sie haben 1 Person(en) zm Löschen ausgewählt! "_s
                         u"Soll(en) die Person(en) und alle ihre Beziehungen wirklich und "_s
                         u"unwiderruflich gelöscht werden?"_s});
        QVERIFY(!m_bed->db->existsPerson(p.Id));
        // No error shows that the person was deleted only once, not once per line.
        QVERIFY(m_bed->ui.errors.isEmpty());
        for (int id : m_ids)
            QVERIFY(m_bed->db->existsPerson(id));
    }

    // The main window: "&Suchen" shows and hides the window, opening a
    // database reads [SchnelleSuche] and searches, closing writes it and
    // empties the list.
    void mainWindowKeepsTheSettingsOfTheDatabase()
    {
        // The bed's database is closed so that the desk opens its own.
        m_bed->db.reset();
        installAccessLayerHooks();
        const QString dbDir = QDir(m_bed->dir.path()).filePath(u"db"_s);
        // Three Yes answers are queued for the questions asked while the database is created.
        m_bed->ui.answers = {TAnswer::Yes, TAnswer::Yes, TAnswer::Yes};
        QVERIFY(createDatabase(dbDir, dbDir + u"/Media"_s, u"Familie Muster"_s));
        const QString kl = dbDir + u"/Kinlore.kl"_s;
        {
            TIniFile file(kl);
            file.writeString(u"Options"_s, u"8"_s, u"False"_s); // no tip of the day
            // The stored search uses "mus" on surnames with automatic search off, and is read back
            // when the database opens.
            file.writeString(u"SchnelleSuche"_s, u"Suchtext"_s, u"mus"_s);
            file.writeInteger(u"SchnelleSuche"_s, u"Suchfeld"_s, qsNachname);
            file.writeBool(u"SchnelleSuche"_s, u"autoSearch"_s, false);
            QVERIFY(file.updateFile());
        }
        TDeskView desk;
        desk.createLongLivedWindows();
        auto *window = desk.findChild<TSuchenSimpleDlg *>();
        QVERIFY(window);
        // Max is inserted only after the database is open, so the search run at opening can't have
        // found him; the click searches again.
        QVERIFY(desk.openDatabase(kl, false));
        TPersonDetail p;
        p.Vorname = u"Max"_s;
        p.Nachname = u"Muster"_s;
        p.insert();
        window->SuchenBtn->click();
        window->finishSearch();
        QCOMPARE(window->PersonListBox->count(), 1);
        QVERIFY(!window->autoSearch->isChecked());

        QVERIFY(window->isHidden());
        // Here one action shows the hidden window and the other hides it again.
        desk.action(u"PersonSuchen1"_s)->trigger();
        QVERIFY(window->isVisible());
        desk.action(u"ToolSchnelleSuche1"_s)->trigger();
        QVERIFY(window->isHidden());

        // A child window that refuses to close keeps the database open, and
        // the list with it.
        auto *stubborn = new TStubbornWindow;
        desk.mdiArea()->addSubWindow(stubborn)->show();
        // The refusing child window makes the close fail, so the database stays open and the list
        // keeps its line.
        QVERIFY(!desk.closeDatabaseByUser());
        QVERIFY(TheDatabase);
        QCOMPARE(window->PersonListBox->count(), 1);
        stubborn->refuse = false;

        // With automatic search off, the new text and field start no search; closing writes them
        // to the file and empties the list.
        window->Suchtext->setText(u"Max"_s);
        window->SuchAttr->setCurrentIndex(qsVorname);
        QVERIFY(desk.closeDatabaseByUser());
        QCOMPARE(window->PersonListBox->count(), 0);
        const TIniFile saved(kl);
        QCOMPARE(saved.readString(u"SchnelleSuche"_s, u"Suchtext"_s, QString()), u"Max"_s);
        QCOMPARE(saved.readInteger(u"SchnelleSuche"_s, u"Suchfeld"_s, -1), int(qsVorname));

        // Opening again searches with the stored text at once.
        QVERIFY(desk.openDatabase(kl, false));
        window->finishSearch();
        QCOMPARE(window->PersonListBox->count(), 1);
        QVERIFY(desk.closeDatabaseByUser());
    }

    void closingHidesAndClearingStopsTheSearch()
    {
        TSuchenSimpleDlg window(nullptr, Qt::Widget);
        window.show();
        // The close button only hides the window, which stays usable.
        window.Schliessen->click();
        QVERIFY(window.isHidden());
        window.SuchAttr->setCurrentIndex(qsNachname);
        // With automatic search on, typing starts a search, and clearList stops it and empties the
        // list.
        window.Suchtext->setText(u"l"_s);
        window.clearList();
        QVERIFY(!window.searching());
        QCOMPARE(window.PersonListBox->count(), 0);
    }
};

QTEST_MAIN(TestQuickSearchWindow)
#include "test_quick_search_window.moc"
