/*
 * Qt Test cases for three modal dialogs of the person window: moving children between two lists,
 * choosing the other parent among the partners, and editing the text of a further relation. Each
 * dialog's static entry point (choose, edit) runs through an exec hook. The tests set that hook to
 * drive the open dialog and end it with accept or reject, so nothing is shown and the return value
 * can be compared. The helpers read a list's ids, its selected rows, and the enabled state of the
 * four move buttons.
 */
#include "controls/DakoComp.h"
#include "person/BeziehungDlgM.h"
#include "person/ElternteilZuordnenDlgM.h"
#include "person/KinderZuordnenDlgM.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Reads each row's id from its Qt::UserRole data, in list order.
QList<int> idsOf(const QListWidget *list)
{
    QList<int> ids;
    for (int i = 0; i < list->count(); ++i)
        ids << list->item(i)->data(Qt::UserRole).toInt();
    return ids;
}

QList<int> selectedRows(const QListWidget *list)
{
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows << i;
    return rows;
}

// ">" ">>" "<" "<<" enabled, as a string such as "1100".
QString enabledButtons(const TKinderZuordnenDlg &d)
{
    QString s;
    for (const QPushButton *b : {d.moveButton(), d.moveAllButton(), d.backButton(), d.backAllButton()})
        s += b->isEnabled() ? u'1' : u'0';
    return s;
}

// Four entries with ids 11 to 14, shown in this order in the source list.
const QList<TPersonEntry> kChildren = {
    {u"Anna Huber [11]"_s, 11}, {u"Beat Huber [12]"_s, 12}, {u"Carla Huber [13]"_s, 13}, {u"Dora Huber [14]"_s, 14}};

} // namespace

class TestPersonDialogs : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test. The hooks set there capture that test's locals by reference, so they
    // are cleared before another test could call them.
    void cleanup()
    {
        TKinderZuordnenDlg::setExecHook({});
        TElternteilZuordnenDlg::setExecHook({});
        TBeziehungDlg::setExecHook({});
    }

    // Moves forth and back with the selection following the moved-from list.
    void childrenDialogMovesEntries()
    {
        // A new dialog selects the first source entry, so both right-moving buttons start enabled
        // and both back buttons disabled.
        TKinderZuordnenDlg d(u"Welche?"_s, kChildren);
        QCOMPARE(d.windowTitle(), u"Kinder zuordnen"_s);
        QCOMPARE(selectedRows(d.srcList()), QList<int>{0});
        QCOMPARE(enabledButtons(d), u"1100"_s);

        d.srcList()->clearSelection();
        d.srcList()->item(1)->setSelected(true);
        d.srcList()->item(3)->setSelected(true);
        // Beat and Dora are appended to the destination in source order; the source keeps Anna and
        // Carla, with Carla selected.
        d.moveSelected();
        QCOMPARE(idsOf(d.dstList()), (QList<int>{12, 14}));
        QCOMPARE(idsOf(d.srcList()), (QList<int>{11, 13}));
        QCOMPARE(selectedRows(d.srcList()), QList<int>{1});   // first moved position again
        QCOMPARE(enabledButtons(d), u"1111"_s);
        QCOMPARE(d.dstList()->item(0)->text(), u"Beat Huber [12]"_s);

        d.moveSelected();   // Carla; the list got shorter, so its last entry is selected
        QCOMPARE(idsOf(d.srcList()), QList<int>{11});
        QCOMPARE(selectedRows(d.srcList()), QList<int>{0});

        d.dstList()->clearSelection();
        d.dstList()->item(0)->setSelected(true);
        d.moveSelectedBack();
        QCOMPARE(idsOf(d.srcList()), (QList<int>{11, 12}));
        // Beat returns to the end of the source list. The destination keeps Dora before Carla, the
        // order in which they were appended.
        QCOMPARE(idsOf(d.dstList()), (QList<int>{14, 13}));
        QCOMPARE(selectedRows(d.dstList()), QList<int>{0});

        d.moveAll();
        QCOMPARE(idsOf(d.srcList()), QList<int>{});
        // moveAll appends the remaining 11 and 12 behind 14 and 13; chosenIds reads the
        // destination in that order.
        QCOMPARE(d.chosenIds(), (QList<int>{14, 13, 11, 12}));
        QCOMPARE(enabledButtons(d), u"0011"_s);

        d.moveAllBack();
        QCOMPARE(d.chosenIds(), QList<int>{});
        QCOMPARE(enabledButtons(d), u"1100"_s);
    }

    // With no selection nothing moves, and a dialog without entries disables all four buttons.
    void childrenDialogWithNothingSelectedMovesNothing()
    {
        TKinderZuordnenDlg d(u"Welche?"_s, kChildren);
        d.srcList()->clearSelection();
        d.moveSelected();
        QCOMPARE(idsOf(d.srcList()), (QList<int>{11, 12, 13, 14}));
        QCOMPARE(d.chosenIds(), QList<int>{});

        TKinderZuordnenDlg empty(u"Welche?"_s, {});
        QCOMPARE(enabledButtons(empty), u"0000"_s);
    }

    // The hook replaces exec and drives the open dialog. Anna, Beat and Carla end up in the
    // destination, and accepting returns their ids in that order. The question label quotes the
    // partner's ident text.
    void chooseReturnsTheAssignedChildrenOnOkOnly()
    {
        QString frage;
        TKinderZuordnenDlg::setExecHook([&](TKinderZuordnenDlg &d) {
            frage = d.findChild<QLabel *>(u"frage"_s)->text();
            d.moveSelected();                   // Anna, selected at the start
            d.srcList()->item(1)->setSelected(true);   // Carla, besides Beat selected again at row 0
            d.moveSelected();
            d.accept();
            return d.result();
        });
        const auto chosen = TKinderZuordnenDlg::choose(TKinderZuordnenDlg::frageKinderFuerPartner(u"Eva [2]"_s), kChildren);
        QVERIFY(chosen);
        QCOMPARE(*chosen, (QList<int>{11, 12, 13}));
        QCOMPARE(frage, u"Wählen Sie die Kinder für den neuen (Ehe-)Partner\n\"Eva [2]\" aus:"_s);

        // A rejected dialog yields no value even though every child was moved over.
        TKinderZuordnenDlg::setExecHook([](TKinderZuordnenDlg &d) {
            d.moveAll();
            d.reject();
            return d.result();
        });
        QVERIFY(!TKinderZuordnenDlg::choose(u"Welche?"_s, kChildren));
    }

    // choose returns the selected partner's id on accept, and 0 with no selection or on reject. A
    // wrong window title makes the hook reject, which would fail the cases expecting 2 or 3.
    void parentDialogReturnsTheChosenPartner()
    {
        const QList<TPersonEntry> partners = {{u"Eva [2]"_s, 2}, {u"Frieda [3]"_s, 3}};
        struct Case { const char *name; int row; bool accept; int id; };
        const Case cases[] = {
            {"first, preselected", 0, true, 2},
            {"second", 1, true, 3},
            {"nothing selected", -1, true, 0},
            {"Nein", 1, false, 0},
        };
        for (const Case &c : cases) {
            // Capturing c by reference works because choose runs the hook before this iteration
            // ends.
            TElternteilZuordnenDlg::setExecHook([&](TElternteilZuordnenDlg &d) {
                if (d.windowTitle() != u"Elternteil zuordnen"_s)
                    return int(QDialog::Rejected);
                if (c.row < 0)
                    d.partnerList()->clearSelection();
                else
                    d.partnerList()->setCurrentRow(c.row);
                c.accept ? d.accept() : d.reject();
                return d.result();
            });
            QVERIFY2(TElternteilZuordnenDlg::choose(TElternteilZuordnenDlg::frage(u"Kind [9]"_s), partners) == c.id,
                     c.name);
        }
        QCOMPARE(TElternteilZuordnenDlg::frage(u"Kind [9]"_s),
                 u"Soll \"Kind [9]\"\nauch als Kind von folgendem Partner zugewiesen werden?"_s);
    }

    // longText has 41 characters (38 x plus "yzw"); the accepted text keeps the first 40, ending
    // in "yz". Rejecting returns no value even after the text was changed.
    void relationDialogCutsTheTextAndKeepsItOnCancel()
    {
        TBeziehungDlg d(u"Anna Huber [11]"_s, u"Patin"_s);
        QCOMPARE(d.windowTitle(), u"Weitere Beziehung"_s);
        QVERIFY(d.personField()->isReadOnly());
        QCOMPARE(d.personField()->text(), u"Anna Huber [11]"_s);
        QCOMPARE(d.textField()->text(), u"Patin"_s);

        const QString longText = QString(38, u'x') + u"yzw"_s;
        TBeziehungDlg::setExecHook([&](TBeziehungDlg &dlg) {
            dlg.textField()->setText(longText);
            dlg.accept();
            return dlg.result();
        });
        const auto text = TBeziehungDlg::edit(u"Anna"_s, u""_s);
        QVERIFY(text);
        QCOMPARE(*text, longText.left(40));

        TBeziehungDlg::setExecHook([](TBeziehungDlg &dlg) {
            dlg.textField()->setText(u"Götti"_s);
            dlg.reject();
            return dlg.result();
        });
        QVERIFY(!TBeziehungDlg::edit(u"Anna"_s, u""_s));
    }
};

// QTEST_MAIN supplies main with an application object; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPersonDialogs)
#include "test_person_dialogs.moc"
