// The duplicate search window: settings in the controls, the search fills
// the tree, the message and the status line, the text file, a double click
// on a finding opens both persons side by side, and closing the window
// while it searches stops the search first.
#include "common/TestSupport.h"
#include "common/ViewTestBed.h"
#include "search/DuplikatSucheM.h"
#include "shell/JobRunnerM.h"
#include "shell/PersonMime.h"
#include "store/StoreSettings.h"
#include "store/engine/Table.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Closes the window at the first progress step, as a click on its frame's
// close button while the search runs; answers as the main window does.
class TClosingUserInterface : public TScriptedUserInterface
{
public:
    QPointer<QWidget> window;
    // Counts the step through the base class and closes the window at the first step only. The
    // QPointer skips the close once the window is gone. The return value tells the search whether
    // to go on: false as soon as the GUI job runner has a stop request.
    bool stepProgress(qint64 done) override
    {
        TScriptedUserInterface::stepProgress(done);
        if (window && progressSteps == 1)
            window->close();
        return !guiJobRunner().stopRequested();
    }
};

} // namespace

class TestDuplicateWindow : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TViewTestBed> m_bed;
    QList<int> m_ids;

    void addPerson(const QString &vorname, const QString &nachname, const GenDate &geburt)
    {
        TPersonDetail p;
        p.Vorname = vorname;
        p.Nachname = nachname;
        p.Geburt = geburt;
        p.insert();
        m_ids << p.Id;
    }

private slots:
    // Default store settings are restored before each test, so settings changed by one test do not
    // carry over. The three persons share a birth date. Hans Meier and "hans MEIER" differ only in
    // letter case, and Anna Keller has another name. The search tests expect exactly one finding,
    // which pairs the first and third person.
    void init()
    {
        setStoreSettings(TStoreSettings());
        m_bed = std::make_unique<TViewTestBed>();
        m_ids.clear();
        addPerson(u"Hans"_s, u"Meier"_s, u"1850.03.01"_s);
        addPerson(u"Anna"_s, u"Keller"_s, u"1850.03.01"_s);
        addPerson(u"hans"_s, u"MEIER"_s, u"1850.03.01"_s);
    }
    void cleanup() { m_bed.reset(); }

    void settingsAreTheDefaultsAndButtonsChangeThem()
    {
        TDuplikatSuche window(m_bed->manager.get());
        QCOMPARE(window.windowTitle(), u"Duplikate suchen"_s);
        QCOMPARE(window.tabs->tabText(0), u"Sucheinstellungen"_s);
        const TDuplicateSettings s = window.settings();
        QCOMPARE(s.criteria, TDuplicateSettings().criteria);
        QCOMPARE(window.criteria[0]->currentText(), u"Muss identisch sein"_s);
        QCOMPARE(window.geburtNearZeitCb->currentText(), u"3 Tage"_s);
        // Buttons are found by their text, including the & mnemonic. "Leeren" sets every criterion
        // to 0, and "Standard" restores the default criteria.
        for (QPushButton *b : window.findChildren<QPushButton *>()) {
            if (b->text() == u"L&eeren"_s)
                b->click();
        }
        QCOMPARE(window.settings().criteria, (std::array<int, kDupCriterionCount>{}));
        for (QPushButton *b : window.findChildren<QPushButton *>()) {
            if (b->text() == u"St&andard"_s)
                b->click();
        }
        QCOMPARE(window.settings().criteria, TDuplicateSettings().criteria);
    }

    void searchFillsTheTreeAndWritesTheFile()
    {
        TDuplikatSuche window(m_bed->manager.get());
        window.show();
        window.suchenBtn->click();
        QCOMPARE(window.model->rowCount(), 1);
        const QModelIndex finding = window.model->index(0, 0);
        QCOMPARE(finding.data().toString(), u" 3: Identisches Geburtsdatum"_s);
        QCOMPARE(window.model->rowCount(finding), 2);
        // A set is used because the order of the two persons under the finding is not checked,
        // only which persons they are.
        QSet<int> ids{window.model->index(0, 0, finding).data(TDuplicateTreeModel::kIdRole).toInt(),
                      window.model->index(1, 0, finding).data(TDuplicateTreeModel::kIdRole).toInt()};
        QCOMPARE(ids, (QSet<int>{m_ids[0], m_ids[2]}));
        QVERIFY(window.model->index(0, 0, finding).data().toString().endsWith(
            u"[%1]"_s.arg(window.model->index(0, 0, finding).data(TDuplicateTreeModel::kIdRole).toInt())));
        QVERIFY(window.messageLabel->text().startsWith(u"Ueberprüfung erledigt. 1 Ähnlichkeiten bei "_s));
        QCOMPARE(m_bed->ui.status.constLast(), u"1 mögliche Probleme gefunden."_s);
        // After a search the window shows the results tab (index 1), with Textdatei and Schließen
        // visible and Stopp hidden.
        QCOMPARE(window.tabs->currentIndex(), 1);
        QVERIFY(window.textdateiBtn->isVisible());
        QVERIFY(window.schliessenBtn->isVisible());
        QVERIFY(!window.stoppBtn->isVisible());

        const QString path = m_bed->dir.filePath(u"duplikate.txt"_s);
        window.saveFindings(path);
        QCOMPARE(m_bed->ui.informations.constLast(), u"Datei "_s + path + u" mit Duplikate-Info wurde erstellt."_s);
        // The file must hold exactly the UTF-8 bytes of duplicateFileText for the model's
        // findings.
        QCOMPARE(readBytes(path), duplicateFileText(window.model->findings()).toUtf8());
    }

    void doubleClickOnAFindingOpensBothSideBySide()
    {
        TDuplikatSuche window(m_bed->manager.get());
        window.show();
        window.suchenBtn->click();
        window.tabs->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect rect = window.dupTree->visualRect(window.model->index(0, 0));
        // A double click is a press, a release, then the double-click event.
        QTest::mouseClick(window.dupTree->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(window.dupTree->viewport(), Qt::LeftButton, {}, rect.center());
        // In creation order, the first frame sits at the origin and the second touches its right
        // edge at the same height.
        const QList<QMdiSubWindow *> frames = m_bed->manager->mdiArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[0]->pos(), QPoint(0, 0));
        QCOMPARE(frames[1]->y(), frames[0]->y());
        QCOMPARE(frames[1]->x(), frames[0]->geometry().right() + 1);
        QCOMPARE(window.markedPersonIds().size(), 2);
        // With the finding row current, both persons are marked, and the current person Id is 0
        // because the row is not a person. Selecting a person row marks only that one person.
        QCOMPARE(window.currentPersonId(), 0);
        const QModelIndex second = window.model->index(1, 0, window.model->index(0, 0));
        window.dupTree->setCurrentIndex(second);
        const int id = second.data(TDuplicateTreeModel::kIdRole).toInt();
        QCOMPARE(window.currentPersonId(), id);
        QCOMPARE(window.markedPersonIds(), QList<int>{id});
        // Dragging the finding row carries both of its persons in the person drag data.
        std::unique_ptr<QMimeData> mime(window.model->mimeData({window.model->index(0, 0)}));
        const auto dragged = personDragData(mime.get());
        QVERIFY(dragged);
        QCOMPARE(dragged->markedPersons.size(), 2);
        QCOMPARE(QSet<int>(dragged->markedPersons.begin(), dragged->markedPersons.end()),
                 (QSet<int>{m_ids[0], m_ids[2]}));
    }

    void closingWhileSearchingStopsFirst()
    {
        // Enough candidate pairs for progress steps: one birth date for all.
        {
            TEngineBatch batch;
            for (int i = 0; i < 3000; ++i) {
                TPersonDetail p;
                p.Geburt = u"1700.01.01"_s;
                p.insert();
            }
            batch.commit();
        }
        TClosingUserInterface ui;
        // The replaced interface closes the window during the search; the test bed's interface is
        // set back at the end of the test.
        setUserInterface(&ui);
        QPointer<TDuplikatSuche> window = new TDuplikatSuche(m_bed->manager.get());
        ui.window = window;
        window->show();
        window->suchenBtn->click();
        QVERIFY(ui.progressSteps >= 1);
        // QTRY_VERIFY runs the event loop while it waits, and the window may already be deleted by
        // then.
        QTRY_VERIFY(window.isNull() || !window->isVisible());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(!guiJobRunner().isRunning());
        // Delivers the pending deferred deletions. The window is expected to be gone afterwards,
        // so closing it during a search must schedule its deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        setUserInterface(&m_bed->ui);
    }
};

QTEST_MAIN(TestDuplicateWindow)
#include "test_duplicate_window.moc"
