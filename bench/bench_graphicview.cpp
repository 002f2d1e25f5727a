// The ancestor graphic as a document and in its window, on a descendants
// graphic of N boxes held in memory (every person has four children):
//   - saving and loading the graphic file;
//   - a full repaint of the window's drawing area at 5 % zoom, the whole
//     drawing in view;
//   - dragging the smallest branch of at least N / 5 boxes with Shift held:
//     time per mouse event, with and without the repaint it causes.
// Usage: bench_graphicview [N]   (default 10000)
#include "graphic/GraphViewM.h"
#include "graphic/GraphicFile.h"
#include "graphic/GraphicSource.h"
#include "store/Person.h"

#include <QApplication>
#include <QFileInfo>
#include <QScrollBar>
#include <QSlider>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class TFourChildren final : public TGraphicSource
{
public:
    explicit TFourChildren(int persons) : m_persons(persons) {}
    std::unique_ptr<TPerson> getPerson(int id) override
    {
        auto p = std::make_unique<TPerson>();
        p->Id = id;
        p->Vorname = u"Vorname%1"_s.arg(id);
        p->Nachname = u"Müller"_s;
        p->Geschlecht = quint8(id % 2);
        // The father of each person comes from its Id: person 7 has father (7 - 2) / 4 + 1 = 2,
        // and person 1 has none, which matches the children that getChildren hands out.
        p->Vater = id > 1 ? (id - 2) / 4 + 1 : 0;
        p->Geburt = u"%1.03.04"_s.arg(1500 + id % 400);
        return p;
    }
    std::unique_ptr<TPersonDetail> getPersonDetail(int) override { return std::make_unique<TPersonDetail>(); }
    std::unique_ptr<TPartners> getPartners(const TPerson &) override { return std::make_unique<TPartners>(); }
    std::unique_ptr<TChildren> getChildren(const TPerson &person) override
    {
        auto children = std::make_unique<TChildren>();
        // The children of person p are Ids 4(p - 1) + 2 to 4(p - 1) + 5, cut off at m_persons.
        // Person 1 has 2 to 5 and person 2 has 6 to 9, so every Id up to m_persons is reached
        // exactly once from person 1.
        for (int c = 4 * (person.Id - 1) + 2; c <= 4 * (person.Id - 1) + 5 && c <= m_persons; ++c)
            children->Insert(getPerson(c));
        return children;
    }
    QString firstPictureFile(int) override { return QString(); }

private:
    int m_persons;
};

// nsecsElapsed gives fractions of a millisecond, which the per-event figures below need.
double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// Press and release name the left button as the one that changed, and a move names none. `buttons`
// carries the held state, and Shift is held for every event, which makes this a Shift drag.
void send(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::ShiftModifier);
    QApplication::sendEvent(w, &e);
}

// Counts the box and, recursively, every box below it through its child edges.
int branchSize(const TGraphicElement &box)
{
    int n = 1;
    for (const TEdge *e : box.childEdges)
        n += branchSize(*e->child);
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Counts below 10 are raised to 10.
    const int persons = argc > 1 ? std::max(QString::fromLocal8Bit(argv[1]).toInt(), 10) : 10000;

    TGraphicSettings settings;
    settings.options.MaxGenerationen = 50;
    settings.options.MaxPersonen = persons;
    settings.options.Foto = false;
    settings.options.Ehepartner = false;
    TGraphicDoc built;
    built.loadOptions(settings);
    TFourChildren family(persons);
    QElapsedTimer t;
    t.start();
    built.buildFromPerson(family, 1);
    built.layout();
    std::printf("build and layout %zu boxes: %.0f ms\n", built.elements().size(), ms(t));

    QTemporaryDir dir;
    const QString file = dir.filePath(u"g.klg"_s);
    t.restart();
    const auto saved = saveGraphicFile(built, file);
    std::printf("save graphic file %zu boxes: %.0f ms (%lld bytes)%s\n", built.elements().size(), ms(t),
                static_cast<long long>(QFileInfo(file).size()), saved ? "" : " FEHLER");
    TGraphView view;
    t.restart();
    // From here on, every figure is taken on the document that the view loaded from the file, not
    // on `built`.
    const bool loaded = view.openGraphicFile(file);
    TGraphicDoc &doc = view.document();
    std::printf("load graphic file %zu boxes: %.0f ms%s\n", doc.elements().size(), ms(t), loaded ? "" : " FEHLER");

    // The whole drawing in view at 5 %.
    TGraphCanvas *canvas = view.canvas();
    view.zoomBar()->setValue(1);
    // The drawing at 5 % plus a 40-pixel margin, capped at 4000 pixels a side: a drawing 60000
    // wide gives 3040.
    const QSize whole(std::min(4000, int(doc.drawingWidth() * 0.05) + 40),
                      std::min(4000, int(doc.drawingHeight() * 0.05) + 40));
    view.resize(whole + QSize(60, 220));
    view.show();
    // Lets the show and resize take effect before the viewport size is read for the target image.
    QApplication::processEvents();
    QImage target(canvas->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    double best = 1e9, total = 0;
    const int rounds = 5;
    for (int i = 0; i < rounds; ++i) {
        t.restart();
        // Five renders of the same viewport; the mean and the best are reported.
        canvas->viewport()->render(&target);
        const double e = ms(t);
        best = std::min(best, e);
        total += e;
    }
    std::printf("full repaint at 5 %% (%d x %d pixels, %zu boxes): %.1f ms mean, %.1f ms best\n",
                canvas->viewport()->width(), canvas->viewport()->height(), doc.elements().size(), total / rounds, best);

    // A Shift drag of a branch at 100 %.
    view.zoomBar()->setValue(20);
    view.resize(1200, 900);
    QApplication::processEvents();
    // The smallest branch of at least N / 5 boxes.
    const TGraphicElement *head = doc.elements()[0].get();
    int branch = branchSize(*head);
    for (const auto &box : doc.elements()) {
        const int size = branchSize(*box);
        if (size >= persons / 5 && size < branch) {
            head = box.get();
            branch = size;
        }
    }
    const TRect64 b = head->getBounds();
    // Scrolls so that the head's top-left corner sits 100 pixels inside the viewport, putting the
    // press point in view.
    canvas->horizontalScrollBar()->setValue(int(b.left) - 100);
    canvas->verticalScrollBar()->setValue(int(b.top) - 100);
    QWidget *vp = canvas->viewport();
    QPoint at = canvas->toViewport(b).center();
    send(vp, QEvent::MouseButtonPress, at, Qt::LeftButton);
    const int steps = 30;
    double eventOnly = 0, withPaint = 0, worst = 0;
    for (int i = 0; i < steps; ++i) {
        // Alternating +4 and -3 moves the branch one pixel right per pair, so the drag stays near
        // its start, 15 pixels over 30 steps.
        at += QPoint(i % 2 ? -3 : 4, 0);
        t.restart();
        send(vp, QEvent::MouseMove, at, Qt::LeftButton);
        const double e = ms(t);
        vp->repaint();   // the dirty rectangle the event asked for
        // Read from the same start as `e`, so `p` covers the event and its repaint together, and
        // withPaint includes eventOnly.
        const double p = ms(t);
        eventOnly += e;
        withPaint += p;
        worst = std::max(worst, p);
    }
    // The release ends the drag begun by the press.
    send(vp, QEvent::MouseButtonRelease, at, Qt::NoButton);
    std::printf("branch drag (%d boxes): %.2f ms per mouse event, %.2f ms with its repaint, worst %.2f ms\n", branch,
                eventOnly / steps, withPaint / steps, worst);
    return 0;
}
