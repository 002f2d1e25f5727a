// The sources window over a small database: building the tree, the
// selection and the filter, the pop-up commands on the selected node, and a
// person node dragged onto a person window.
#include "common/ViewTestBed.h"
#include "person/QuellenDlgM.h"
#include "search/PersonSelection.h"
#include "shell/AhnenViewM.h"
#include "shell/PersonMime.h"
#include "shell/ViewKind.h"
#include "store/StoreSettings.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QtTest>

using namespace Qt::StringLiterals;

// Each test starts with a new store holding three persons named Lang. Anna and Bruno cite pages of
// the same church book and Clara cites a family bible, so the tree gets one source node with two
// persons and one with a single person.
class TestSourcesWindow : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TViewTestBed> m_bed;
    QList<int> m_ids;   // Anna, Bruno, Clara

    // The node whose text begins with `text`, searched in every level.
    QModelIndex find(const TSourceTreeModel &model, const QString &text, const QModelIndex &parent = {})
    {
        // The search is depth-first and checks a parent before its children, so a prefix such as
        // "Kirchenbuch" stops at the source node before reaching any person below it; an invalid
        // index comes back when no node matches.
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            if (index.data().toString().startsWith(text))
                return index;
            const QModelIndex below = find(model, text, index);
            if (below.isValid())
                return below;
        }
        return {};
    }

private slots:
    void init()
    {
        // The settings are reset before the test bed is built, so every test sees the default
        // store settings.
        setStoreSettings(TStoreSettings());
        m_bed = std::make_unique<TViewTestBed>();
        m_ids.clear();
        const QPair<QString, QString> persons[] = {
            {u"Anna"_s, u"Kirchenbuch Hinwil:S. 3"_s},
            {u"Bruno"_s, u"Kirchenbuch Hinwil:S. 4"_s},
            {u"Clara"_s, u"Familienbibel"_s},
        };
        for (const auto &[name, source] : persons) {
            TPersonDetail p;
            p.Vorname = name;
            p.Nachname = u"Lang"_s;
            p.Quelle = source;
            p.insert();
            m_ids << p.Id;
        }
        // With the selection empty, the selected-persons mode shows no node until a test selects
        // someone.
        PersonSelection().ClearSelection();
    }
    void cleanup()
    {
        // Cleared here too, so a selection made by one test does not reach the next.
        PersonSelection().ClearSelection();
        m_bed.reset();
    }

    void buildsTheTreeExpanded()
    {
        TQuellenDlg window(nullptr, Qt::Widget);
        QCOMPARE(window.windowTitle(), u"Quellenliste"_s);
        QVERIFY(window.ExportAll->isChecked());
        window.AnzeigenBtn->click();
        // There are two roots: the text before ":" names the source node, so both church-book
        // pages fall under one node, and Familienbibel comes first.
        QCOMPARE(window.model->rowCount(), 2);
        QCOMPARE(window.model->index(0, 0).data().toString(), u"Familienbibel"_s);
        const QModelIndex book = window.model->index(1, 0);
        QCOMPARE(book.data().toString(), u"Kirchenbuch Hinwil"_s);
        QCOMPARE(window.model->rowCount(book), 2);
        QVERIFY(window.quellenTree->isExpanded(book));
        QCOMPARE(window.model->parent(window.model->index(0, 0, book)), book);

        window.Quellenfilter->setText(u"Bibel"_s);
        window.AnzeigenBtn->click();
        QCOMPARE(window.model->rowCount(), 0);   // case-sensitive
        // "Bibel" found nothing, while "bibel" is a substring of "Familienbibel", so this search
        // leaves exactly that root.
        window.Quellenfilter->setText(u"bibel"_s);
        window.AnzeigenBtn->click();
        QCOMPARE(window.model->rowCount(), 1);

        window.Quellenfilter->clear();
        window.ExportSelected->setChecked(true);
        window.AnzeigenBtn->click();
        QCOMPARE(window.model->rowCount(), 0);
        // With only Bruno selected, the church-book node stays and holds Bruno but not Anna, and
        // Clara's source is gone.
        PersonSelection().SelectPerson(m_ids[1]);
        window.AnzeigenBtn->click();
        QCOMPARE(window.model->rowCount(), 1);
        QVERIFY(find(*window.model, u"Bruno"_s).isValid());
        QVERIFY(!find(*window.model, u"Anna"_s).isValid());

        window.Clear();
        QCOMPARE(window.model->rowCount(), 0);
    }

    void commandsTakeTheSelectedPersonNode()
    {
        TQuellenDlg window(nullptr, Qt::Widget);
        window.AnzeigenBtn->click();
        window.quellenTree->setCurrentIndex(find(*window.model, u"Kirchenbuch"_s));
        QCOMPARE(window.currentPersonId(), 0);   // a source node carries no person
        QVERIFY(window.markedPersonIds().isEmpty());
        // Once a person node is current, its person id is what the commands act on.
        window.quellenTree->setCurrentIndex(find(*window.model, u"Anna"_s));
        QCOMPARE(window.currentPersonId(), m_ids[0]);
        window.openMarked(vkPersonStd);
        QVERIFY(m_bed->manager->findPersonWindow(m_ids[0]));
    }

    void aPersonNodeDroppedOnAPersonWindowShowsThatPerson()
    {
        TQuellenDlg window(nullptr, Qt::Widget);
        window.AnzeigenBtn->click();
        TAhnenView *view = m_bed->manager->openView(vkPersonStd, nullptr, m_ids[2]);
        QVERIFY(view);
        const QModelIndex bruno = find(*window.model, u"Bruno"_s);
        // Only person nodes can be dragged; their parent source node cannot.
        QVERIFY(window.model->flags(bruno) & Qt::ItemIsDragEnabled);
        QVERIFY(!(window.model->flags(bruno.parent()) & Qt::ItemIsDragEnabled));
        std::unique_ptr<QMimeData> mime(window.model->mimeData({bruno}));
        QVERIFY(mime);
        // The view first shows Clara; it must accept the drag before the drop, and the drop
        // switches it to Bruno.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &drop);
        QCOMPARE(view->currentPersonId(), m_ids[1]);
    }
};

QTEST_MAIN(TestSourcesWindow)
#include "test_sources_window.moc"
