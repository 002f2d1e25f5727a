// The selection window: what its controls ask for, the list it shows and
// the buttons it enables. The strategies themselves are tested in core.
#include "SearchTestSupport.h"
#include "common/ScriptedUserInterface.h"
#include "search/PersonSelection.h"
#include "search/SelectedPersonsM.h"
#include "shell/PersonMime.h"
#include "shell/AhnenViewM.h"
#include "shell/ViewManagerM.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Every test slot gets a new temporary database filled with the selection family, and the
// process-wide person selection is cleared before and after each slot so no selection carries into
// the next test.
class TestSelectedPersons : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Resets the store settings to defaults so values set by an earlier slot do not leak in.
        setStoreSettings(TStoreSettings());
        m_dir = std::make_unique<QTemporaryDir>();
        // The tables must exist before TAhnenDB opens the directory.
        createMissingTables(m_dir->path());
        m_db = std::make_unique<TAhnenDB>(m_dir->path());
        m_family = TSelectionFamily();
        m_family.build(*m_db);
        PersonSelection().ClearSelection();
    }
    void cleanup()
    {
        PersonSelection().ClearSelection();
        // The database is closed before its temporary directory is deleted.
        m_db.reset();
        m_dir.reset();
    }

    void listShowsSelectedPersonsAndCount()
    {
        PersonSelection().SelectPerson(m_family.id(u"Ida"_s));
        PersonSelection().SelectPerson(m_family.id(u"Anna"_s));
        // 4711 gets no list line but still counts in the info text: 3 selected, 2 lines shown.
        PersonSelection().SelectPerson(4711);   // no such person
        TSelectedPersons window;
        window.fillList();
        QCOMPARE(window.PersonListBox->count(), 2);
        // The list is not in selection order: Anna, selected after Ida, is the first line.
        QCOMPARE(window.PersonListBox->item(0)->text(), m_db->getPerson(m_family.id(u"Anna"_s))->identText());
        QCOMPARE(window.info->text(), u"3 Person(en) ausgewählt."_s);

        // Excluding stays disabled until at least one line is marked.
        QVERIFY(!window.excludeLines->isEnabled());
        window.PersonListBox->item(1)->setSelected(true);
        QVERIFY(window.excludeLines->isEnabled());
        QCOMPARE(window.markedPersonIds(), QList<int>{m_family.id(u"Ida"_s)});
        // Removes Ida from both the selection and the list; 4711 remains selected, so the count
        // drops from 3 to 2.
        window.excludeMarkedLines();
        QVERIFY(!PersonSelection().IsPersonSelected(m_family.id(u"Ida"_s)));
        QCOMPARE(window.PersonListBox->count(), 1);
        QCOMPARE(window.info->text(), u"2 Person(en) ausgewählt."_s);
    }

    // Excluding the marked lines of a large selection: the lines that stay
    // keep their order, and the work grows with the list, not its square.
    void excludingManyLinesKeepsTheRestInOrder()
    {
        constexpr int kLines = 100000;
        constexpr int kMarked = 75000;
        TSelectedPersons window;
        for (int id = 1; id <= kLines; ++id) {
            PersonSelection().SelectPerson(id);
            // Lines are added directly instead of through fillList, since none of these ids exist
            // in the database.
            window.PersonListBox->addPerson(id, QString::number(id));
        }
        auto *model = window.PersonListBox->model();
        window.PersonListBox->selectionModel()->select(
            QItemSelection(model->index(0, 0), model->index(kMarked - 1, 0)), QItemSelectionModel::Select);
        // one line beyond the block, so a kept line lies between marked ones
        window.PersonListBox->item(kMarked + 1)->setSelected(true);

        QElapsedTimer clock;
        clock.start();
        window.excludeMarkedLines();
        // The time limit is where quadratic work over 100000 lines would show.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed()) + u" ms"_s));
        // 100000 lines minus 75000 in the block minus the extra one leaves 24999; id 75001 now
        // comes first and id 75002 is gone, so id 75003 follows it.
        QCOMPARE(window.PersonListBox->count(), kLines - kMarked - 1);
        QCOMPARE(window.PersonListBox->personIdAt(0), kMarked + 1);
        QCOMPARE(window.PersonListBox->personIdAt(1), kMarked + 3);
        QCOMPARE(window.PersonListBox->personIdAt(window.PersonListBox->count() - 1), kLines);
        QVERIFY(!PersonSelection().IsPersonSelected(1));
        QVERIFY(!PersonSelection().IsPersonSelected(kMarked + 2));
        QVERIFY(PersonSelection().IsPersonSelected(kMarked + 1));
        // The count uses a dot to group thousands.
        QCOMPARE(window.info->text(), u"24.999 Person(en) ausgewählt."_s);
    }

    void startPersonEnablesAncestorsAndDescendants()
    {
        TSelectedPersons window;
        // Without a start person the placeholder text shows and both relationship boxes stay
        // disabled.
        QCOMPARE(window.selPerson->text(), u"(Bitte Startperson bestimmen)"_s);
        QVERIFY(!window.VorfahrenChbx->isEnabled());
        QVERIFY(!window.NachkommenChbx->isEnabled());
        window.setStartPerson(m_family.id(u"Emil"_s));
        QVERIFY(window.VorfahrenChbx->isEnabled());
        QCOMPARE(window.selPerson->text(), m_db->getPerson(m_family.id(u"Emil"_s))->identText());

        window.NachkommenChbx->setChecked(true);
        window.Gen->setValue(1);
        // false adds the result to the selection, where true would exclude it.
        window.applyStrategy(false);
        QCOMPARE(window.PersonListBox->count(), 3);   // Emil, Ida, Otto
        // 2000000000 is Otto's id, the same one the drop test reads back as his list entry.
        QVERIFY(PersonSelection().IsPersonSelected(2000000000));
    }

    void oneStepStrategiesOfferNoExclusion()
    {
        TSelectedPersons window;
        // Partners, children and parents are one-step strategies: they can only add, while
        // AllPersons can exclude too.
        for (QRadioButton *b : {window.partners, window.children, window.parents}) {
            b->setChecked(true);
            QVERIFY(window.add->isEnabled());
            QVERIFY(!window.exclude->isEnabled());
        }
        window.AllPersons->setChecked(true);
        QVERIFY(window.exclude->isEnabled());
    }

    void controlsBecomeTheRequest()
    {
        TSelectedPersons window;
        // Defaults: no strategy, 99 generations, search attribute 1 and no date, text or children
        // filter.
        TSelectionRequest r = window.request(false);
        QCOMPARE(int(r.strategy), int(TSelectionRequest::None));
        QCOMPARE(r.generations, 99);
        QCOMPARE(r.filter.suchAttr, 1);
        QVERIFY(!r.filter.hasDateFilter() && !r.filter.hasTextFilter() && !r.filter.hasChildrenFilter());

        window.parents->setChecked(true);
        window.female->setChecked(false);
        window.DateAttr->setCurrentIndex(1);
        window.DatumVor->setText(u"1850"_s);
        window.Suchtext->setText(u"mei"_s);
        window.SuchAttr->setCurrentIndex(20);
        window.vergleichArt->setCurrentIndex(2);
        window.WithChildren->setChecked(false);
        // From these controls: unchecking female leaves only male, index 1 of DateAttr is burial
        // or death, index 20 of SuchAttr means all fields, index 2 of vergleichArt is word part,
        // and unchecking WithChildren sets withoutChildren.
        r = window.request(true);
        QCOMPARE(int(r.strategy), int(TSelectionRequest::Parents));
        QVERIFY(r.exclude);
        QVERIFY(r.filter.male && !r.filter.female);
        QCOMPARE(r.filter.dateAttr, int(TSelectionFilter::BestattungOderTod));
        // A bare year is padded to the full date form, and the empty other bound becomes all
        // zeros.
        QCOMPARE(r.filter.datumVor, u"1850.00.00"_s);
        QCOMPARE(r.filter.datumNach, u"0000.00.00"_s);
        // The search text is stored upper-cased.
        QCOMPARE(r.filter.suchtext, u"MEI"_s);
        QCOMPARE(r.filter.suchAttr, TSelectionFilter::kAlleFelder);
        QCOMPARE(r.filter.vergleichArt, int(TSelectionFilter::Wortteil));
        QVERIFY(r.filter.withoutChildren && !r.filter.withChildren);
    }

    // Drops go through the window's own event handling, as from a real drag.
    void droppedPersonsAreSelectedAndAppended()
    {
        PersonSelection().SelectPerson(m_family.id(u"Hans"_s));
        TSelectedPersons window;
        window.fillList();
        // Enter and drop are sent synchronously; the drop counts only if both events were
        // accepted.
        const auto drop = [](QWidget *target, const TPersonDragData &data) {
            QMimeData mime;
            setPersonDragData(mime, data);
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &drop);
            return enter.isAccepted() && drop.isAccepted();
        };

        TPersonDragData fromList;
        fromList.origin = TPersonDragData::TOrigin::List;
        fromList.currentPerson = m_family.id(u"Otto"_s);
        // Otto, a missing person and Hans, who is selected already
        fromList.markedPersons = {m_family.id(u"Otto"_s), 4711, m_family.id(u"Hans"_s)};
        // Item views take drag events on their viewport, so the events are sent there and not to
        // the list widget itself.
        QVERIFY(drop(window.PersonListBox->viewport(), fromList));
        // Only Otto is appended: 4711 has no person and Hans already has a line, so the count
        // rises from 1 to 2.
        QCOMPARE(window.PersonListBox->count(), 2);
        QCOMPARE(window.PersonListBox->personIdAt(1), 2000000000);
        QVERIFY(PersonSelection().IsPersonSelected(2000000000));
        QVERIFY(!PersonSelection().IsPersonSelected(4711));
        QCOMPARE(window.info->text(), u"2 Person(en) ausgewählt."_s);

        TPersonDragData fromView;
        fromView.origin = TPersonDragData::TOrigin::View;
        fromView.currentPerson = m_family.id(u"Karl"_s);
        fromView.markedPersons = {fromView.currentPerson};
        // A drop from a view appends its current person just like a drop from a list.
        QVERIFY(drop(window.PersonListBox->viewport(), fromView));
        QCOMPARE(window.PersonListBox->personIdAt(2), m_family.id(u"Karl"_s));

        QVERIFY(!window.VorfahrenChbx->isEnabled());
        // Dropping on the start person label takes the drop's current person, Otto, as start
        // person and enables both relationship boxes.
        QVERIFY(drop(window.selPerson, fromList));
        QCOMPARE(window.startPerson(), 2000000000);
        QCOMPARE(window.selPerson->text(), m_db->getPerson(2000000000)->identText());
        QVERIFY(window.VorfahrenChbx->isEnabled() && window.NachkommenChbx->isEnabled());
        QCOMPARE(window.PersonListBox->count(), 3);   // the start person is not selected by it
    }

    void deletingFromTheDatabaseAsksAndRefills()
    {
        TScriptedUserInterface ui;
        for (const QString &name : {u"Ida"_s, u"Clara"_s, u"Hans"_s})
            PersonSelection().SelectPerson(m_family.id(name));
        TSelectedPersons window;
        window.fillList();
        window.PersonListBox->item(0)->setSelected(true);   // Hans
        window.PersonListBox->item(2)->setSelected(true);   // Ida
        // The scripted answers are used in order: the first deletion is refused, the second
        // confirmed.
        ui.answers = {TAnswer::No, TAnswer::Yes};
        window.deleteMarkedPersons();
        // After "No" nothing is deleted and the list keeps all three lines.
        QCOMPARE(window.PersonListBox->count(), 3);
        QVERIFY(m_db->existsPerson(m_family.id(u"Hans"_s)));
        window.PersonListBox->item(0)->setSelected(true);
        window.PersonListBox->item(2)->setSelected(true);
        window.deleteMarkedPersons();
        // One question per deleteMarkedPersons call, and the question is compared word for word.
        QCOMPARE(ui.questions.size(), 2);
        QCOMPARE(ui.questions.constLast(), u"Achtung: Sie haben 2 Person(en) zm Löschen ausgewählt! "_s
                                           u"Soll(en) die Person(en) und alle ihre Beziehungen wirklich und "_s
                                           u"unwiderruflich aus der Datenbank gelöscht werden?"_s);
        QVERIFY(!m_db->existsPerson(m_family.id(u"Hans"_s)));
        // 500001 is the person on the other marked line, deleted together with Hans and dropped
        // from the selection.
        QVERIFY(!m_db->existsPerson(500001));
        QVERIFY(!PersonSelection().IsPersonSelected(500001));
        // The list is refilled from the selection, so only Clara's line remains.
        QCOMPARE(window.PersonListBox->count(), 1);
        QCOMPARE(window.info->text(), u"1 Person(en) ausgewählt."_s);
    }

    void menuOpensTheViewsOfEveryMarkedLine()
    {
        QMdiArea area;
        TViewManager manager(&area);
        for (const QString &name : {u"Hans"_s, u"Anna"_s, u"Karl"_s, u"Ida"_s})
            PersonSelection().SelectPerson(m_family.id(name));
        TSelectedPersons window;
        window.fillList();
        for (int row : {0, 1, 3})
            window.PersonListBox->item(row)->setSelected(true);
        // The menu is created without a parent, so the unique_ptr owns and deletes it.
        std::unique_ptr<QMenu> menu(window.createListMenu(nullptr));
        QAction *open = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == u"&Personendaten"_s)
                open = a;
        QVERIFY(open);
        open->trigger();
        QList<int> shown;
        for (TAhnenView *view : manager.views())
            shown << view->currentPersonId();
        // One view is opened per marked line, in row order.
        QCOMPARE(shown, (QList<int>{m_family.id(u"Hans"_s), m_family.id(u"Anna"_s), 500001}));

        // Setting the current row as well makes the double-click open Karl whether the handler
        // reads the item or the current row.
        window.PersonListBox->setCurrentRow(2);
        emit window.PersonListBox->itemDoubleClicked(window.PersonListBox->item(2));
        QVERIFY(manager.findPersonWindow(m_family.id(u"Karl"_s)));
        for (QMdiSubWindow *sub : area.subWindowList())
            sub->close();
        // Closed subwindows are only deleted by deferred delete events; flushing them destroys the
        // views before the manager and the area go out of scope.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TAhnenDB> m_db;
    TSelectionFamily m_family;
};

QTEST_MAIN(TestSelectedPersons)
#include "test_selected_persons.moc"
