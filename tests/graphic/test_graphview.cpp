// The graphic window's wiring: zoom slider and scroll positions, a graphic
// file whose root person is missing, and editing with the mouse.
#include "GraphicFixture.h"
#include "graphic/GraphViewM.h"
#include "graphic/GraphicFile.h"

#include "common/ViewTestBed.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// X (12) with the children S (6) and T (7), who are the parents of M (3):
// M's second box is a copy.
QString savedGraphic(const QTemporaryDir &dir, int orientation, const QString &name)
{
    TMemoryFamily f;
    f.add({12, u"X"_s, 0, 0, 0, u"1870.01.01"_s});
    f.add({6, u"S"_s, 0, 12, 0, u"1900.01.01"_s});
    f.add({7, u"T"_s, 1, 12, 0, u"1902.01.01"_s});
    f.add({3, u"M"_s, 1, 6, 7, u"1925.01.01"_s});
    TGraphicSettings s = plainSettings(0, orientation);
    s.options.Schwund = 1;
    TFixedMetrics metrics;
    TGraphicDoc doc;
    doc.setTextMetrics(&metrics);
    doc.loadOptions(s);
    doc.buildFromPerson(f, 12);
    doc.layout();
    const QString path = dir.filePath(name);
    saveGraphicFile(doc, path);
    return path;
}

void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {})
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, mods);
    QApplication::sendEvent(w, &event);
}

void drag(QWidget *w, QPoint from, QPoint by, Qt::KeyboardModifiers mods = {})
{
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
    mouse(w, QEvent::MouseMove, from + by / 2, Qt::LeftButton, mods);
    mouse(w, QEvent::MouseMove, from + by, Qt::LeftButton, mods);
    mouse(w, QEvent::MouseButtonRelease, from + by, Qt::NoButton, mods);
}

const TGraphicElement *box(TGraphicDoc &doc, int id, bool copy = false)
{
    for (const auto &b : doc.elements())
        if (b->personId == id && b->copyInFile == copy)
            return b.get();
    return nullptr;
}

QPoint centreOf(TGraphView &view, const TGraphicElement &b)
{
    return view.canvas()->toViewport(b.getBounds()).center();
}

} // namespace

class TestGraphView : public QObject
{
    Q_OBJECT
private slots:
    void zoomSlider_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("label");
        QTest::newRow("1") << 1 << u"Zoom 5%"_s;
        QTest::newRow("20") << 20 << u"Zoom 100%"_s;
        QTest::newRow("30") << 30 << u"Zoom 150%"_s;
        QTest::newRow("40") << 40 << u"Zoom 200%"_s;
    }
    void zoomSlider()
    {
        QFETCH(int, position);
        QFETCH(QString, label);
        TGraphView view;
        view.zoomBar()->setValue(position);
        QCOMPARE(view.zoomLabel()->text(), label);
        QCOMPARE(view.canvas()->zoom(), position / 20.0);
    }

    void scrollPositionIsKeptAcrossZoom()
    {
        TViewTestBed bed;
        TGraphView view;
        QVERIFY(view.openGraphicFile(savedGraphic(bed.dir, 0, u"a.klg"_s)));
        view.resize(300, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.zoomBar()->setValue(40);
        QScrollBar *h = view.canvas()->horizontalScrollBar();
        QVERIFY(h->maximum() > 0);
        h->setValue(h->maximum() / 2);
        const double relative = double(h->value()) / h->maximum();
        view.zoomBar()->setValue(30);
        QVERIFY(std::abs(double(h->value()) / h->maximum() - relative) < 0.02);
        // At 5 % the drawing fits: the range is 0, and zooming from there
        // must not divide by it.
        view.zoomBar()->setValue(1);
        QCOMPARE(h->maximum(), 0);
        view.zoomBar()->setValue(2);
        QCOMPARE(h->value(), 0);
        QCOMPARE(rescaledScrollPosition(5, 0, 100), 0);
        QCOMPARE(rescaledScrollPosition(50, 100, 300), 150);
    }

    void missingRootPerson()
    {
        TViewTestBed bed;   // an empty database: person 12 is not in it
        TGraphView view;
        QVERIFY(view.openGraphicFile(savedGraphic(bed.dir, 0, u"a.klg"_s)));
        QCOMPARE(bed.ui.errors, QStringList{u"Person konnte in der Datenbank nicht gefunden werden!"_s});
        QCOMPARE(view.currentPersonId(), 0);
        QVERIFY(!view.document().elements().empty());   // the drawing is shown all the same
        QCOMPARE(view.windowTitle(), u"Ahnengrafik: "_s);

        QFile broken(bed.dir.filePath(u"b.klg"_s));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("\x0EKinlore-Grafik\x03" "1.0");
        broken.close();
        TGraphView other;
        QVERIFY(!other.openGraphicFile(broken.fileName()));
        QVERIFY(bed.ui.warnings.last().endsWith(u"ist eine nicht unterstützte Grafik-Version!"_s));
    }

    void dragFollowsTheOrientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::newRow("top down: x only") << 0;
        QTest::newRow("left to right: y only") << 1;
    }
    void dragFollowsTheOrientation()
    {
        QFETCH(int, orientation);
        TViewTestBed bed;
        TGraphView view;
        QVERIFY(view.openGraphicFile(savedGraphic(bed.dir, orientation, u"a.klg"_s)));
        view.resize(900, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QWidget *vp = view.canvas()->viewport();
        TGraphicDoc &doc = view.document();
        const TGraphicElement *m = box(doc, 3);
        QVERIFY(m);
        const TRect64 before = m->getBounds();
        drag(vp, centreOf(view, *m), QPoint(30, 20));
        const TRect64 after = m->getBounds();
        QCOMPARE(after.left - before.left, orientation == 0 ? 30 : 0);
        QCOMPARE(after.top - before.top, orientation == 0 ? 0 : 20);
        QCOMPARE(view.canvas()->dragMode(), TGraphCanvas::NoDrag);
    }

    void shiftDragMovesTheBranch()
    {
        TViewTestBed bed;
        TGraphView view;
        QVERIFY(view.openGraphicFile(savedGraphic(bed.dir, 0, u"a.klg"_s)));
        view.resize(900, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        TGraphicDoc &doc = view.document();
        const TGraphicElement *s = box(doc, 6), *t = box(doc, 7), *x = box(doc, 12);
        const std::int64_t sLeft = s->left, tLeft = t->left, xLeft = x->left;
        const TGraphicElement *m = box(doc, 3);
        const std::int64_t mLeft = m->left;
        drag(view.canvas()->viewport(), centreOf(view, *s), QPoint(-25, 0), Qt::ShiftModifier);
        QCOMPARE(s->left - sLeft, -25);
        QCOMPARE(m->left - mLeft, -25);   // S's child
        QCOMPARE(t->left, tLeft);         // S's sister
        QCOMPARE(x->left, xLeft);         // S's father
    }

    void doubleClickOnACopyOpensTheOriginal()
    {
        TViewTestBed bed;
        TGraphView view;
        QVERIFY(view.openGraphicFile(savedGraphic(bed.dir, 0, u"a.klg"_s)));
        view.resize(900, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const TGraphicElement *copy = box(view.document(), 3, true);
        QVERIFY(copy);
        QSignalSpy opened(view.canvas(), &TGraphCanvas::personActivated);
        QWidget *vp = view.canvas()->viewport();
        const QPoint at = centreOf(view, *copy);
        const TRect64 before = copy->getBounds();
        mouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(vp, QEvent::MouseButtonRelease, at, Qt::NoButton);
        mouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(vp, QEvent::MouseButtonRelease, at, Qt::NoButton);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.front().front().toInt(), 3);
        QCOMPARE(copy->getBounds(), before);
    }
};

QTEST_MAIN(TestGraphView)
#include "test_graphview.moc"
