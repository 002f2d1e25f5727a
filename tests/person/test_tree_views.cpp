// The ancestors and descendants tree windows as the view manager opens
// them: the nodes they show, the count in the status line, the current
// person, dragging a node and opening views from a node.
#include "common/ScriptedUserInterface.h"
#include "common/ViewTestBed.h"
#include "person/AhnenTreeViewM.h"
#include "shell/PersonMime.h"
#include "shell/ViewManagerM.h"
#include "shell/ViewWindowsM.h"
#include "store/AhnenDB.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

// Each test builds three generations named Baum: Opa and Oma are parents of Vater, and Vater and
// Mutter are parents of Erstes and Zweites. Zweites is inserted first but born two years later, so
// the descendant tree has to order by birth and not by insertion.
class TestTreeViews : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TViewTestBed> m_bed;
    QHash<QString, int> m_ids;

    // Parents are looked up by first name among the persons added so far, so a parent must be
    // added before its child; an empty or unknown name gives 0 from QHash::value, and the trees
    // treat that as no parent.
    int add(const QString &vorname, quint8 sex, const QString &vater, const QString &mutter,
        const QString &geburt)
    {
        TPersonDetail p;
        p.Vorname = vorname;
        p.Nachname = u"Baum"_s;
        p.Geschlecht = sex;
        p.Vater = m_ids.value(vater);
        p.Mutter = m_ids.value(mutter);
        p.Geburt = geburt;
        p.insert();
        m_ids[vorname] = p.Id;
        return p.Id;
    }
    QString text(const QString &vorname)
    {
        // The label a tree node is expected to carry, read from the stored person.
        return m_bed->db->getPerson(m_ids[vorname])->identText();
    }
    // The texts of the tree, one line per node, indented by level.
    static QStringList lines(const QTreeWidgetItem *item, int level = 0)
    {
        // Pre-order with two blanks per level, e.g. a grandparent's line starts with four blanks.
        QStringList result {QString(level * 2, u' ') + item->text(0)};
        for (int i = 0; i < item->childCount(); ++i)
            result += lines(item->child(i), level + 1);
        return result;
    }
    QStringList expected(const QList<QPair<int, QString>> &nodes)
    {
        // Builds the same form as lines from (level, first name) pairs, so a whole tree compares
        // in one step.
        QStringList result;
        for (const auto &[level, name] : nodes)
            result << QString(level * 2, u' ') + text(name);
        return result;
    }

private slots:
    void init()
    {
        TStoreSettings settings;
        settings.keywordGroups.fill(false);
        setStoreSettings(settings);
        m_bed = std::make_unique<TViewTestBed>();
        m_ids.clear();
        add(u"Opa"_s, 0, {}, {}, u"1800.01.01"_s);
        add(u"Oma"_s, 1, {}, {}, u"1801.01.01"_s);
        add(u"Vater"_s, 0, u"Opa"_s, u"Oma"_s, u"1830.01.01"_s);
        add(u"Mutter"_s, 1, {}, {}, u"1832.01.01"_s);
        add(u"Zweites"_s, 2, u"Vater"_s, u"Mutter"_s, u"1862.01.01"_s);
        add(u"Erstes"_s, 1, u"Vater"_s, u"Mutter"_s, u"1860.01.01"_s);
    }
    void cleanup() { m_bed.reset(); }

    void ancestorTreeShowsFatherBeforeMother()
    {
        auto *view = qobject_cast<TVorfahrenView *>(
            m_bed->manager->openView(vkVorfahren, nullptr, m_ids[u"Erstes"_s]));
        QVERIFY(view);
        QCOMPARE(view->windowTitle(), u"Vorfahren: "_s + text(u"Erstes"_s));
        // The father's branch comes before the mother's; Mutter has no parents in the data, so her
        // node is a leaf.
        QCOMPARE(lines(view->persTree()->topLevelItem(0)),
            expected({{0, u"Erstes"_s}, {1, u"Vater"_s}, {2, u"Opa"_s}, {2, u"Oma"_s},
                {1, u"Mutter"_s}}));
        // Four ancestors are counted: Vater, Opa, Oma and Mutter; the root itself is not counted.
        QCOMPARE(m_bed->ui.status.constLast(), u"4 Vorfahren angezeigt."_s);
        QVERIFY(view->persTree()->topLevelItem(0)->child(0)->isExpanded());

        // A person without parents: the root alone.
        auto *alone = qobject_cast<TVorfahrenView *>(
            m_bed->manager->openView(vkVorfahrenNeu, nullptr, m_ids[u"Opa"_s]));
        // vkVorfahrenNeu opens a further window instead of reusing the first one, and a person
        // without parents gets a count of 0.
        QVERIFY(alone && alone != view);
        QCOMPARE(alone->persTree()->topLevelItem(0)->childCount(), 0);
        QCOMPARE(m_bed->ui.status.constLast(), u"0 Vorfahren angezeigt."_s);
    }

    void descendantTreeInBirthOrder()
    {
        auto *view = qobject_cast<TNachfahrenView *>(
            m_bed->manager->openView(vkNachfahren, nullptr, m_ids[u"Opa"_s]));
        QVERIFY(view);
        QCOMPARE(view->windowTitle(), u"Nachkommen: "_s + text(u"Opa"_s));
        // Erstes (1860) comes before Zweites (1862) although it was inserted later; the count of 3
        // is Vater and his two children.
        QCOMPARE(lines(view->persTree()->topLevelItem(0)),
            expected({{0, u"Opa"_s}, {1, u"Vater"_s}, {2, u"Erstes"_s}, {2, u"Zweites"_s}}));
        QCOMPARE(m_bed->ui.status.constLast(), u"3 Nachkommen angezeigt."_s);
    }

    void currentNodeIsDraggedAndOpensViews()
    {
        auto *view = qobject_cast<TAhnenTreeView *>(
            m_bed->manager->openView(vkVorfahren, nullptr, m_ids[u"Erstes"_s]));
        QVERIFY(view);
        QCOMPARE(view->currentPersonId(), m_ids[u"Erstes"_s]); // nothing selected: the root
        std::unique_ptr<QMenu> menu(view->createTreeMenu(nullptr));
        // The tree's menu names the graphic "&Ahnengrafik" (the lists say "Dadav&grafik").
        QCOMPARE(menuCaptions(menu.get()),
            (QStringList {u"&Personendaten"_s, u"&Vorfahrenbaum"_s, u"&Nachkommenbaum"_s,
                u"&Ahnengrafik"_s, u"Als Favorit markieren"_s}));
        // Erstes, the current person, has no children here and the descendants entry is disabled;
        // once Vater is current it is enabled.
        QVERIFY(!menuEntry(menu.get(), u"&Nachkommenbaum"_s)->isEnabled());

        QTreeWidgetItem *vater = view->persTree()->topLevelItem(0)->child(0);
        view->persTree()->setCurrentItem(vater);
        QCOMPARE(view->currentPersonId(), m_ids[u"Vater"_s]);
        QCOMPARE(view->currentTreePerson()->Vorname, u"Vater"_s);
        // The drag data carries the current node's person and marks it as coming from a view.
        std::unique_ptr<QMimeData> mime(view->dragData());
        const std::optional<TPersonDragData> data = personDragData(mime.get());
        QVERIFY(data);
        QCOMPARE(data->currentPerson, m_ids[u"Vater"_s]);
        QCOMPARE(int(data->origin), int(TPersonDragData::TOrigin::View));

        // A menu created after Vater became current shows the descendants entry enabled;
        // triggering it opens exactly one descendants view, for Vater.
        menu.reset(view->createTreeMenu(nullptr));
        QAction *down = menuEntry(menu.get(), u"&Nachkommenbaum"_s);
        QVERIFY(down->isEnabled());
        down->trigger();
        QList<int> shown;
        for (TAhnenView *v : m_bed->manager->views())
            if (v->viewKind() == vkNachfahren)
                shown << v->currentPersonId();
        QCOMPARE(shown, QList<int> {m_ids[u"Vater"_s]});

        // Double-clicking a node opens the person window for that node's person.
        emit view->persTree()->itemDoubleClicked(vater, 0);
        QVERIFY(m_bed->manager->findPersonWindow(m_ids[u"Vater"_s]));
    }

    void personWithoutIdChangesNothing()
    {
        auto *view = qobject_cast<TAhnenTreeView *>(
            m_bed->manager->openView(vkVorfahren, nullptr, m_ids[u"Vater"_s]));
        QVERIFY(view);
        // A person with no id is ignored: the view keeps Vater and his two parent nodes.
        view->showPerson(std::make_unique<TPerson>());
        QCOMPARE(view->currentPerson()->Id, m_ids[u"Vater"_s]);
        QCOMPARE(view->persTree()->topLevelItem(0)->childCount(), 2);
    }
};

QTEST_MAIN(TestTreeViews)
#include "test_tree_views.moc"
