// The graphic window's wiring: zoom slider and scroll positions, a graphic
// file whose root person is missing, and editing with the mouse.
#include "GraphicFixture.h"
#include "ModalDriver.h"
#include "graphic/GraphObjBildM.h"
#include "graphic/GraphObjPersonM.h"
#include "graphic/GraphObjTextM.h"
#include "graphic/GraphViewM.h"
#include "graphic/GraphicFile.h"
#include "graphic/GraphicObjects.h"

#include "common/ViewTestBed.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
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
    // The four persons go into an in-memory family. Going by the comment above, the fourth and
    // fifth values are the father and mother ids. M (3) is reached through both S and T, so the
    // built drawing holds M twice: the second box has copyInFile set.
    TMemoryFamily f;
    f.add({12, u"X"_s, 0, 0, 0, u"1870.01.01"_s});
    f.add({6, u"S"_s, 0, 12, 0, u"1900.01.01"_s});
    f.add({7, u"T"_s, 1, 12, 0, u"1902.01.01"_s});
    f.add({3, u"M"_s, 1, 6, 7, u"1925.01.01"_s});
    TGraphicSettings s = plainSettings(0, orientation);
    s.options.Schwund = 1;
    TFixedMetrics metrics;
    TGraphicDoc doc;
    // The metrics object is handed to the document before the options are loaded and before
    // layout() runs, so the layout is measured with it; `metrics` must outlive every use of `doc`
    // in this function.
    doc.setTextMetrics(&metrics);
    doc.loadOptions(s);
    // Builds the drawing from X, id 12, the top of the family. It is laid out before saving, so
    // the file holds final box positions.
    doc.buildFromPerson(f, 12);
    doc.layout();
    const QString path = dir.filePath(name);
    saveGraphicFile(doc, path);
    return path;
}

// Sends one synthetic mouse event straight to `w`, so its effects are visible as soon as the call
// returns. A move carries NoButton as its own button and a press or release carries LeftButton;
// `buttons` is the held state after the event, so a release passes NoButton. The global position
// comes from mapping `pos` through the widget.
void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {})
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, mods);
    QApplication::sendEvent(w, &event);
}

// Press, then two moves, then a release with no button held. The first move goes halfway: for from
// (100, 100) and by (30, 20) the moves go to (115, 110) and (130, 120), and the release is at
// (130, 120). The modifiers are repeated on every event, so a shift-drag stays a shift-drag.
void drag(QWidget *w, QPoint from, QPoint by, Qt::KeyboardModifiers mods = {})
{
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
    mouse(w, QEvent::MouseMove, from + by / 2, Qt::LeftButton, mods);
    mouse(w, QEvent::MouseMove, from + by, Qt::LeftButton, mods);
    mouse(w, QEvent::MouseButtonRelease, from + by, Qt::NoButton, mods);
}

// Linear scan that returns the first element with this person id and copy flag, or nullptr if
// there is none. For id 3, copy false gives M's original box and copy true gives the copy.
const TGraphicElement *box(TGraphicDoc &doc, int id, bool copy = false)
{
    for (const auto &b : doc.elements())
        if (b->personId == id && b->copyInFile == copy)
            return b.get();
    return nullptr;
}

// Maps the box's drawing bounds into viewport pixels and takes the centre, so events sent to the
// viewport hit the box at any zoom or scroll.
QPoint centreOf(TGraphView &view, const TGenericElement &b)
{
    return view.canvas()->toViewport(b.getBounds()).center();
}

// A graphic window on the saved graphic, shown.
struct TShownGraphic
{
    // Opens the saved graphic in a 900×700 window and waits until it is exposed. Unlike the tests,
    // it checks neither result.
    TShownGraphic()
    {
        view.openGraphicFile(savedGraphic(bed.dir, 0, u"a.klg"_s));
        view.resize(900, 700);
        view.show();
        QTest::qWaitForWindowExposed(&view);
    }
    TGraphicDoc &doc() { return view.document(); }
    QWidget *viewport() { return view.canvas()->viewport(); }
    // Triggers the pop-up menu entry `caption` for a click at `at`.
    void popup(QPoint at, const QString &caption)
    {
        // The menu is owned here and deleted when popup() returns. A failing QVERIFY leaves only
        // this helper, so the caller keeps running after a missing or disabled entry, although the
        // test is marked failed.
        std::unique_ptr<QMenu> menu(view.createPopupMenu(at));
        QAction *entry = menuEntry(menu.get(), caption);
        QVERIFY2(entry && entry->isEnabled(), qPrintable(caption));
        entry->trigger();
    }

    // Declared before `view`, so the test bed with its temporary directory is built first and
    // destroyed last.
    TViewTestBed bed;
    TGraphView view;
};

// Accepts a dialog by clicking its child named SaveBtn, as the modal drivers below do.
void clickSave(QDialog *dialog)
{
    dialog->findChild<QPushButton *>(u"SaveBtn"_s)->click();
}

} // namespace

class TestGraphView : public QObject
{
    Q_OBJECT
private slots:
    // The zoom factor is position / 20, so 1 gives 0.05 (5 %), 20 gives 1.0 (100 %), 30 gives 1.5
    // and 40 gives 2.0. The label shows that factor as a percentage.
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
        // A view with no file open is enough, since only the slider, label and canvas zoom are
        // checked.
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
        // At 200 % the drawing is wider than the 300-pixel window, so the horizontal range is
        // positive.
        view.zoomBar()->setValue(40);
        QScrollBar *h = view.canvas()->horizontalScrollBar();
        QVERIFY(h->maximum() > 0);
        h->setValue(h->maximum() / 2);
        // At half the maximum the relative position is about 0.5. After zooming to 150 % it must
        // stay within 0.02 of that, despite integer rounding of the new value.
        const double relative = double(h->value()) / h->maximum();
        view.zoomBar()->setValue(30);
        QVERIFY(std::abs(double(h->value()) / h->maximum() - relative) < 0.02);
        // At 5 % the drawing fits: the range is 0, and zooming from there
        // must not divide by it.
        view.zoomBar()->setValue(1);
        QCOMPARE(h->maximum(), 0);
        view.zoomBar()->setValue(2);
        QCOMPARE(h->value(), 0);
        // Going by these numbers, the arguments are the position, the old maximum and the new
        // maximum. With an old maximum of 0 the result is 0, and 50 of 100 rescaled to 300 is 150.
        QCOMPARE(rescaledScrollPosition(5, 0, 100), 0);
        QCOMPARE(rescaledScrollPosition(50, 100, 300), 150);
    }

    void missingRootPerson()
    {
        TViewTestBed bed;   // an empty database: person 12 is not in it
        TGraphView view;
        QVERIFY(view.openGraphicFile(savedGraphic(bed.dir, 0, u"a.klg"_s)));
        // The missing person is reported once through the test bed's error list. The view then has
        // no current person and an empty name after the title prefix.
        QCOMPARE(bed.ui.errors, QStringList{u"Person konnte in der Datenbank nicht gefunden werden!"_s});
        QCOMPARE(view.currentPersonId(), 0);
        QVERIFY(!view.document().elements().empty());   // the drawing is shown all the same
        QCOMPARE(view.windowTitle(), u"Ahnengrafik: "_s);

        // A file holding only a header the reader rejects. Opening fails and the last warning
        // names an unsupported graphic version.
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
        // Orientation 0 lets a drag of (30, 20) move the box only in x, by 30. Orientation 1 moves
        // it only in y, by 20. After the release the canvas must be back in NoDrag.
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
        // Shift-dragging S by -25 moves S and its child M by exactly -25, while T and X keep their
        // places.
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
        // No MouseButtonDblClick event is sent. The two press and release pairs alone must make
        // the canvas emit personActivated once, with the original's id 3, and they must leave the
        // copy where it was.
        mouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(vp, QEvent::MouseButtonRelease, at, Qt::NoButton);
        mouse(vp, QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(vp, QEvent::MouseButtonRelease, at, Qt::NoButton);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.front().front().toInt(), 3);
        QCOMPARE(copy->getBounds(), before);
    }

    // The pop-up menu's entries, and which of them a click on nothing, on
    // a free object and on a person box enables ("Nachfahrenobjekte
    // löschen" is hidden, so never enabled).
    void popupMenu_data()
    {
        // Each row names where the menu is opened and the captions that must be enabled there.
        // Rows for objects and boxes extend `always` with their own entries.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("enabled");
        const QStringList always = {u"&Neues Textobjekt..."_s, u"Neues &Bildobjekt..."_s,
                                    u"Als &Datei speichern..."_s, u"In &Zwischenablage kopieren"_s,
                                    u"Als EMF-Datei &speichern..."_s, u"Zeichnungsfläche"_s};
        QTest::newRow("nothing") << u"nothing"_s << always;
        QTest::newRow("free object") << u"object"_s
                                     << always + QStringList{u"Objekt be&arbeiten..."_s, u"Objekt &löschen"_s};
        QTest::newRow("person box") << u"box"_s
                                    << always + QStringList{u"Personenobjekt &ändern"_s, u"P&ersonenobjekt löschen"_s,
                                                            u"&Personendaten"_s,
                                                            u"&Vorfahrenbaum"_s, u"&Nachkommenbaum"_s,
                                                            u"Dadav&grafik"_s};
    }
    void popupMenu()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, enabled);
        TShownGraphic g;
        // A free text object at drawing (0, 0) is added for every row, so the "nothing" row also
        // proves that the click misses it.
        TUserObjectText *note = addTextObject(g.doc(), u"Notiz"_s, QFont(), QPoint(0, 0));
        // An object click lands 3 pixels inside the note's top-left corner, and a box click lands
        // on S's centre. Otherwise the click is 2 pixels inside the viewport's bottom-right
        // corner, where neither the note nor a box lies.
        const QPoint at = target == u"object"_s ? g.view.canvas()->toViewport(note->getBounds()).topLeft() + QPoint(3, 3)
                        : target == u"box"_s    ? centreOf(g.view, *box(g.doc(), 6))
                                                : QPoint(g.viewport()->width() - 2, g.viewport()->height() - 2);
        std::unique_ptr<QMenu> menu(g.view.createPopupMenu(at));
        // The full caption list, in menu order, is the same for every target: only enabled states
        // differ.
        QCOMPARE(menuCaptions(menu.get()),
                 (QStringList{u"&Neues Textobjekt..."_s, u"Neues &Bildobjekt..."_s, u"Objekt be&arbeiten..."_s,
                              u"Objekt &löschen"_s, u"&Hintergrundbild löschen"_s, u"Personenobjekt &ändern"_s,
                              u"P&ersonenobjekt löschen"_s, u"Nachfahrenobjekte löschen"_s, u"&Personendaten"_s,
                              u"&Vorfahrenbaum"_s, u"&Nachkommenbaum"_s, u"Dadav&grafik"_s,
                              u"Als &Datei speichern..."_s, u"In &Zwischenablage kopieren"_s,
                              u"Als EMF-Datei &speichern..."_s, u"Zeichnungsfläche"_s}));
        // Separators are skipped and both lists are sorted, so only the set of enabled captions is
        // compared, not their order.
        QStringList on;
        for (const QAction *a : menu->actions())
            if (!a->isSeparator() && a->isEnabled())
                on << a->text();
        std::sort(on.begin(), on.end());
        std::sort(enabled.begin(), enabled.end());
        QCOMPARE(on, enabled);
        QVERIFY(!menuEntry(menu.get(), u"Nachfahrenobjekte löschen"_s)->isVisible());
        QCOMPARE(menuEntry(menu.get(), u"&Personendaten"_s)->shortcut(), QKeySequence(u"Ctrl+D"_s));
        QCOMPARE(menuEntry(menu.get(), u"&Vorfahrenbaum"_s)->shortcut(), QKeySequence(u"Ctrl+O"_s));
        QCOMPARE(menuEntry(menu.get(), u"&Nachkommenbaum"_s)->shortcut(), QKeySequence(u"Ctrl+A"_s));
        QCOMPARE(menuEntry(menu.get(), u"Dadav&grafik"_s)->shortcut(), QKeySequence(u"Ctrl+G"_s));
    }

    // "&Neues Textobjekt..." places the text where the menu was opened, in
    // the remembered font; "&Abbrechen" adds nothing.
    void newTextObjectAtTheMenuPosition()
    {
        TShownGraphic g;
        // The count is taken before either dialog runs. The cancelled run must leave it unchanged
        // and the saved run must raise it by one.
        const size_t before = g.doc().freeObjects().size();
        const QPoint at = QPoint(g.viewport()->width() - 40, g.viewport()->height() - 30);
        {
            // The inner scope destroys the rejecting driver before the saving driver is created,
            // so one driver at a time answers the dialog.
            TModalDriver<TGraphObjText> driver([](TGraphObjText *d) { d->reject(); });
            g.popup(at, u"&Neues Textobjekt..."_s);
            QVERIFY(driver.seen());
            QCOMPARE(g.doc().freeObjects().size(), before);
        }
        QFont openedWith;
        // Records the font the dialog opens with, then saves a text with angle brackets, which
        // must be stored verbatim.
        TModalDriver<TGraphObjText> driver([&](TGraphObjText *d) {
            openedWith = d->chosenFont();
            d->setText(u"Familie <Keller>"_s);
            clickSave(d);
        });
        g.popup(at, u"&Neues Textobjekt..."_s);
        QVERIFY(driver.seen());
        QCOMPARE(openedWith.family(), u"Arial"_s);
        QVERIFY(openedWith.bold());
        QCOMPARE(g.doc().freeObjects().size(), before + 1);
        const auto *text = dynamic_cast<const TUserObjectText *>(g.doc().freeObjects().back().get());
        QVERIFY(text);
        QCOMPARE(text->text, u"Familie <Keller>"_s);
        // The object's corner is the menu point in drawing coordinates, floored. A point at
        // (812.6, 640.2) gives (812, 640).
        const QPointF d = g.view.canvas()->toDrawing(at);
        QCOMPARE(QPoint(text->left, text->top), QPoint(int(std::floor(d.x())), int(std::floor(d.y()))));
        QVERIFY(text->width > 0 && text->height > 0);
        // Hit-testing at the new object's corner returns it, so it is found ahead of any box
        // underneath.
        QCOMPARE(g.doc().hitTest(text->left, text->top), text);
    }

    // A double click on a free object opens its dialog; the object stays
    // where it was and no drag follows.
    void doubleClickEditsAFreeObject()
    {
        TShownGraphic g;
        TUserObjectText *note = addTextObject(g.doc(), u"Notiz"_s, QFont(u"Arial"_s, 12), QPoint(0, 0));
        const TRect64 before = note->getBounds();
        const QPoint at = g.view.canvas()->toViewport(before).topLeft() + QPoint(3, 3);
        QString shown;
        TModalDriver<TGraphObjText> driver([&](TGraphObjText *d) {
            shown = d->text();
            d->setText(u"Notiz zur Familie"_s);
            clickSave(d);
        });
        // Press, release, press: the dialog must already have run on the second press, before any
        // move is sent.
        mouse(g.viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(g.viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
        mouse(g.viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
        QVERIFY(driver.seen());
        // The move and release after the dialog must not drag the note. Its corner stays fixed,
        // only its width grows for the longer text, and the canvas ends in NoDrag.
        mouse(g.viewport(), QEvent::MouseMove, at + QPoint(30, 30), Qt::LeftButton);
        mouse(g.viewport(), QEvent::MouseButtonRelease, at + QPoint(30, 30), Qt::NoButton);
        QCOMPARE(shown, u"Notiz"_s);
        QCOMPARE(note->text, u"Notiz zur Familie"_s);
        QCOMPARE(note->left, before.left);
        QCOMPARE(note->top, before.top);
        QVERIFY(note->width > before.width());
        QCOMPARE(g.view.canvas()->dragMode(), TGraphCanvas::NoDrag);
    }

    // A picture object opens the picture dialog with its file and scale,
    // the choice `art` fixed.
    void editPictureObjectFromTheMenu()
    {
        TShownGraphic g;
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString file = g.bed.dir.filePath(u"foto.png"_s);
        QVERIFY(image.save(file));
        // A 40×20 picture added at 150 percent. After the dialog sets 50 percent, the object is 40
        // × 0.5 by 20 × 0.5, which is 20×10.
        QVERIFY(addPicture(g.doc(), file, TPictureUse::Object, 150, QPoint(0, 0)));
        auto *object = dynamic_cast<TUserObjectImage *>(g.doc().freeObjects().back().get());
        const QPoint at = g.view.canvas()->toViewport(object->getBounds()).topLeft() + QPoint(3, 3);
        QString shownFile;
        int shownPercent = 0;
        bool artEnabled = true;
        TModalDriver<TGraphObjBild> driver([&](TGraphObjBild *d) {
            shownFile = d->file();
            shownPercent = d->percent();
            // The first radio button is the usage choice. It must be disabled when an existing
            // object is edited.
            artEnabled = d->findChildren<QRadioButton *>().front()->isEnabled();
            d->setPercent(50);
            clickSave(d);
        });
        g.popup(at, u"Objekt be&arbeiten..."_s);
        QVERIFY(driver.seen());
        QCOMPARE(shownFile, file);
        QCOMPARE(shownPercent, 150);
        QVERIFY(!artEnabled);
        QCOMPARE(QSize(object->width, object->height), QSize(20, 10));
    }

    // "Neues &Bildobjekt..." with a background entry replaces the
    // background; "&Hintergrundbild löschen" is then offered.
    void newBackgroundPicture()
    {
        TShownGraphic g;
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        const QString file = g.bed.dir.filePath(u"hintergrund.png"_s);
        QVERIFY(image.save(file));
        // Selecting the second radio button turns the new picture into the background, so the
        // free-object count must not change.
        TModalDriver<TGraphObjBild> driver([&](TGraphObjBild *d) {
            d->setFile(file);
            d->findChildren<QRadioButton *>().at(1)->click();   // "Auf Hintergrund kacheln"
            clickSave(d);
        });
        const size_t objects = g.doc().freeObjects().size();
        g.popup(QPoint(5, 5), u"Neues &Bildobjekt..."_s);
        QVERIFY(driver.seen());
        QCOMPARE(g.doc().backgroundFile(), file);
        QCOMPARE(g.doc().freeObjects().size(), objects);
        // Once a background file is set, the delete-background entry is enabled and clears the
        // file name.
        g.popup(QPoint(5, 5), u"&Hintergrundbild löschen"_s);
        QVERIFY(g.doc().backgroundFile().isEmpty());
    }

    // "Personenobjekt &ändern": the dialog shows the box; its lines are
    // taken, the box keeps its size.
    void editPersonBox()
    {
        TShownGraphic g;
        // box() returns a const pointer. The cast lets this test read the box's lines and bounds
        // after the dialog has changed them.
        auto *m = const_cast<TGraphicElement *>(box(g.doc(), 3));
        const TRect64 before = m->getBounds();
        QString hint, personText;
        TModalDriver<TGraphObjPerson> driver([&](TGraphObjPerson *d) {
            // The dialog must show the box's display name as its hint and "M" as the person text.
            // The two saved lines land in lines[2] and lines[3], and the bounds stay the same even
            // though the second line is long.
            hint = d->findChild<QLineEdit *>(u"personHint"_s)->text();
            personText = d->personText();
            d->findChild<QPlainTextEdit *>(u"PersonText"_s)->setPlainText(u"Maria\nein sehr langer Zusatz"_s);
            clickSave(d);
        });
        g.popup(centreOf(g.view, *m), u"Personenobjekt &ändern"_s);
        QVERIFY(driver.seen());
        QCOMPARE(hint, m->displayName);
        QCOMPARE(personText, u"M"_s);
        QCOMPARE(m->lines[2], u"Maria"_s);
        QCOMPARE(m->lines[3], u"ein sehr langer Zusatz"_s);
        QCOMPARE(m->getBounds(), before);
    }
};

// QTEST_MAIN builds the application object and runs every private slot. Each `_data` slot supplies
// the rows for the slot of the same name.
QTEST_MAIN(TestGraphView)
#include "test_graphview.moc"
