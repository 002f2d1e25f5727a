// The extended search window over a small database: the search fills the
// grid and the status line, the "DB-Id" error, commands on exactly the
// highlighted lines (deleting included), the settings and the buttons that
// change them, and the drag data.
#include "common/ViewTestBed.h"
#include "shell/ViewManagerM.h"
#include "controls/DakoComp.h"
#include "search/SuchenComplexDlgM.h"
#include "shell/PersonMime.h"
#include "store/AhnenDB.h"
#include "store/StoreSettings.h"
#include "base/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// Each private slot is one test. QtTest runs init before every slot and cleanup after it, so each
// test gets a fresh test bed and the same five persons.
class TestExtendedSearchWindow : public QObject
{
    Q_OBJECT
private:
    // Built in init and destroyed in cleanup. The tests read its ui records (status, errors,
    // questions), feed it scripted answers, and query its db and manager.
    std::unique_ptr<TViewTestBed> m_bed;
    // Filled in insertion order by init, so with a first-name sort, index i is the person the
    // tests expect in grid row i.
    QList<int> m_ids;   // Anna, Bruno, Clara, Dora, Emil Lang

    // Sets the first search text and its field, then presses the search button. With field 1,
    // "Lang" matches all five persons; field 14 is the one whose error names DB-Id.
    void search(TSuchenComplexDlg &window, const QString &text, int field = 1)
    {
        window.Suchtext1->setText(text);
        window.SuchAttr1->setCurrentIndex(field);
        window.SuchenBtn->click();
    }
    // Clicks the centre of the row's first cell with Control held, so the row is added to the
    // highlighted lines instead of replacing them. visualRect needs real geometry, which is why
    // the tests using this show the window first.
    void ctrlClickRow(TSuchenComplexDlg &window, int row)
    {
        const QRect rect = window.PersonListBox->visualRect(window.model->index(row, 0));
        QTest::mouseClick(window.PersonListBox->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
    }

private slots:
    // Resetting the store settings first keeps one test's settings out of the next. All five
    // persons share the surname Lang and the birth 1850.03.05, so one search finds them all and
    // row order depends only on the sort.
    void init()
    {
        setStoreSettings(TStoreSettings());
        m_bed = std::make_unique<TViewTestBed>();
        m_ids.clear();
        for (const QString &name : {u"Anna"_s, u"Bruno"_s, u"Clara"_s, u"Dora"_s, u"Emil"_s}) {
            TPersonDetail p;
            p.Vorname = name;
            p.Nachname = u"Lang"_s;
            p.Geburt = u"1850.03.05"_s;
            p.insert();
            m_ids << p.Id;
        }
    }
    void cleanup() { m_bed.reset(); }

    // The search text is trimmed before the search, so "  la*g " becomes "la*g", and the wildcard
    // still matches all five persons. Sort1 index 0 orders by first name, so row 0 is Anna. Her
    // stored birth 1850.03.05 shows as 05.03.1850, and after a search she is the current person. A
    // search with no hits empties the grid and disables AnzeigenBtn.
    void searchFillsTheGridAndTheStatusLine()
    {
        TSuchenComplexDlg window(nullptr, Qt::Widget);
        QCOMPARE(window.windowTitle(), u"Person suchen (Erweiterte Suche)"_s);
        window.Sort1->setCurrentIndex(0);   // Vorname
        search(window, u"  la*g "_s);
        QCOMPARE(window.Suchtext1->text(), u"la*g"_s);
        QCOMPARE(window.model->rowCount(), 5);
        QCOMPARE(window.model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), u"Geburt"_s);
        QCOMPARE(window.PersonListBox->columnWidth(2), 70);
        QCOMPARE(window.PersonListBox->verticalHeader()->defaultSectionSize(), 18);
        QCOMPARE(window.model->index(0, 0).data().toString(), u"Anna"_s);
        QCOMPARE(window.model->index(0, 2).data().toString(), u"05.03.1850"_s);
        QCOMPARE(m_bed->ui.status.constLast(), u"5 Personen gefunden."_s);
        QVERIFY(window.AnzeigenBtn->isEnabled());
        QCOMPARE(window.currentPersonId(), m_ids[0]);

        search(window, u"Niemand"_s);
        QCOMPARE(window.model->rowCount(), 0);
        QCOMPARE(m_bed->ui.status.constLast(), u"Keine Personen gefunden."_s);
        QVERIFY(!window.AnzeigenBtn->isEnabled());
    }

    // The first search fills the grid with five rows. This shows that the failed DB-Id search
    // empties the grid rather than leaving the old hits, while the search button stays enabled for
    // another try.
    void aTextThatIsNoNumberInDbIdIsAnError()
    {
        TSuchenComplexDlg window(nullptr, Qt::Widget);
        search(window, u"Lang"_s);
        QCOMPARE(window.model->rowCount(), 5);
        search(window, u"12a"_s, 14);
        QCOMPARE(m_bed->ui.errors, QStringList{u"Geben Sie als Suchtext für DB-Id bitte eine ganze Zahl ein!"_s});
        QCOMPARE(window.model->rowCount(), 0);
        QVERIFY(!window.AnzeigenBtn->isEnabled());
        QVERIFY(window.SuchenBtn->isEnabled());
    }

    // Ctrl-marked lines are the highlighted lines: the delete takes exactly
    // those, never the current line or a range the user did not highlight.
    void deleteTakesExactlyTheHighlightedLines()
    {
        TSuchenComplexDlg window(nullptr, Qt::Widget);
        window.Sort1->setCurrentIndex(0);
        window.show();
        // Waiting until the window is exposed gives the grid real geometry, so the row rectangles
        // used for the clicks are valid.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        search(window, u"Lang"_s);
        // After a search the first row is current; clearing leaves only the two Ctrl-clicked rows
        // highlighted.
        window.PersonListBox->clearSelection();
        ctrlClickRow(window, 1);   // Bruno
        ctrlClickRow(window, 3);   // Dora
        QCOMPARE(window.markedPersonIds(), (QList<int>{m_ids[1], m_ids[3]}));

        // With the scripted answer No, nothing is deleted.
        m_bed->ui.answers = {TAnswer::No};
        window.deleteMarkedPersons();
        QVERIFY(m_bed->db->existsPerson(m_ids[1]));

        m_bed->ui.answers = {TAnswer::Yes};
        window.deleteMarkedPersons();
        QCOMPARE(m_bed->ui.questions.constLast(),
                 u"Achtung: Sollen die ausgewählten Personen und alle ihre Beziehungen wirklich und "
                 "unwiderruflich gelöscht werden?"_s);
        // Only indexes 1 and 3 (Bruno and Dora) are gone; Anna, the current row, survives.
        for (int i = 0; i < m_ids.size(); ++i)
            QCOMPARE(m_bed->db->existsPerson(m_ids[i]), i != 1 && i != 3);
        QCOMPARE(window.model->rowCount(), 5);   // the grid is not refreshed
    }

    // The rows are clicked 4 then 0, yet the drag lists Anna before Emil. Marked persons follow
    // grid order, and the current person is the row clicked last.
    void dragCarriesTheHighlightedLinesTopToBottom()
    {
        TSuchenComplexDlg window(nullptr, Qt::Widget);
        window.Sort1->setCurrentIndex(0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        search(window, u"Lang"_s);
        window.PersonListBox->clearSelection();
        ctrlClickRow(window, 4);
        ctrlClickRow(window, 0);
        // The test takes ownership of the returned mime data, which is freed at scope end.
        std::unique_ptr<QMimeData> mime(window.PersonListBox->dragData());
        QVERIFY(mime);
        const auto data = personDragData(mime.get());
        QVERIFY(data);
        QCOMPARE(data->markedPersons, (QList<int>{m_ids[0], m_ids[4]}));
        QCOMPARE(data->currentPerson, m_ids[0]);
    }

    // The first checks pin the defaults before any settings are read. The sort lists offer 23
    // entries and the display lists 24.
    void settingsButtonsAndStoredIndexes()
    {
        TSuchenComplexDlg window(nullptr, Qt::Widget);
        // Before any settings are read.
        QCOMPARE(window.SuchAttr2->currentIndex(), 1);
        QCOMPARE(window.Sort1->currentIndex(), 0);
        QCOMPARE(window.Anz[4]->currentIndex(), 5);
        QCOMPARE(window.Sort1->count(), 23);
        QCOMPARE(window.Anz[0]->count(), 24);

        TIniFile file(m_bed->dir.filePath(u"x.kl"_s));
        file.writeInteger(u"ErweiterteSuche"_s, u"anz3"_s, 42);
        file.writeInteger(u"ErweiterteSuche"_s, u"sort1"_s, -3);
        file.writeString(u"ErweiterteSuche"_s, u"suchtext1"_s, u"Mül*"_s);
        file.writeString(u"ErweiterteSuche"_s, u"geburtEnd"_s, u"1850.00.00"_s);
        // Stored indexes outside a list's range are not taken as they stand: anz3 = 42 comes back
        // as index 8 and sort1 = -3 as index 9. Texts and dates are taken as written.
        window.ReadFromInifile(file, u"ErweiterteSuche"_s);
        QCOMPARE(window.Anz[3]->currentIndex(), 8);
        QCOMPARE(window.Sort1->currentIndex(), 9);
        QCOMPARE(window.Suchtext1->text(), u"Mül*"_s);
        QCOMPARE(window.GeburtEnd->datum(), u"1850.00.00"_s);

        // After dtoTaufe, the baptism end date holds the 1850.00.00 that was in the birth end
        // date.
        window.dtoTaufe->click();
        QCOMPARE(window.TaufeEnd->datum(), u"1850.00.00"_s);
        window.SuchAttr1->setCurrentIndex(4);
        window.Loeschen->click();
        QVERIFY(window.Suchtext1->text().isEmpty());
        QCOMPARE(window.GeburtEnd->datum(), u"0000.00.00"_s);
        QCOMPARE(window.TaufeEnd->datum(), u"0000.00.00"_s);
        QCOMPARE(window.SuchAttr1->currentIndex(), 4);   // fields, sort and display stay

        // The file receives the adjusted index 8 for anz3, not the 42 that was read, together with
        // the field index 4 chosen before Loeschen.
        window.WriteToInifile(file, u"ErweiterteSuche"_s);
        QCOMPARE(file.readInteger(u"ErweiterteSuche"_s, u"suchattr1"_s, -1), 4);
        QCOMPARE(file.readInteger(u"ErweiterteSuche"_s, u"anz3"_s, -1), 8);
    }

    void ctrlDOpensTheHighlightedLines()
    {
        TSuchenComplexDlg window(nullptr, Qt::Widget);
        window.Sort1->setCurrentIndex(0);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        search(window, u"Lang"_s);
        window.PersonListBox->clearSelection();
        ctrlClickRow(window, 2);
        ctrlClickRow(window, 4);
        // Ctrl+D opens a person window for each highlighted row, Clara and Emil, and none for
        // Anna, the current row after the search.
        QTest::keyClick(window.PersonListBox, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(m_bed->manager->findPersonWindow(m_ids[2]));
        QVERIFY(m_bed->manager->findPersonWindow(m_ids[4]));
        QVERIFY(!m_bed->manager->findPersonWindow(m_ids[0]));
    }

    void closingOnlyHides()
    {
        TSuchenComplexDlg window(nullptr, Qt::Widget);
        window.show();
        window.Schliessen->click();
        QVERIFY(!window.isVisible());
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(TestExtendedSearchWindow)
#include "test_extended_search_window.moc"
