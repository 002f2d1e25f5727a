#pragma once
// The ancestor-graphic window (view kind 3): the graphic of its current
// person, zoomed, scrolled and edited with the mouse; saved as a graphic
// file. The document is TGraphicDoc (core); this window maps, paints only
// the visible part and turns mouse events into document edits.
#include "graphic/GraphicDoc.h"
#include "shell/AhnenViewM.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPointer>

class QLabel;
class QLineEdit;
class QMenu;
class QRubberBand;
class QSlider;

// The zoom of a slider position (1..40): position / 20, so 5 % to 200 %.
double graphZoomFactor(int position);
// "Zoom 100%"
QString graphZoomText(double factor);
// A scroll position carried over to a new range, keeping its relative place;
// 0 when the old range was empty.
int rescaledScrollPosition(int position, int oldRange, int newRange);

// The drawing area: a scroll area whose contents are the drawing times the
// zoom, painted for the visible part only (no widget of the drawing's size).
class TGraphCanvas : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum TDragMode { NoDrag = 0, RubberBand = 1, Move = 2, MoveBranch = 3 };

    explicit TGraphCanvas(TGraphicDoc &doc, QWidget *parent = nullptr);

    double zoom() const { return m_zoom; }
    // Changes the zoom; each scroll bar keeps its relative position.
    void setZoom(double zoom);
    // The drawing's size or content changed: new scroll ranges, repaint.
    void documentChanged();
    void setBackgroundColor(const QColor &color);
    // Viewport pixels to drawing units and back.
    QPointF toDrawing(const QPoint &viewportPos) const;
    QRect toViewport(const TRect64 &drawing) const;
    TDragMode dragMode() const { return m_dragMode; }

signals:
    // A double click on a person box: its person (a copy's original).
    void personActivated(int personId);
    // A double click on a free object: it is to be edited. No drag follows.
    void objectActivated(TUserObject *object);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void updateRanges();
    QPoint drawingPoint(const QPoint &viewportPos) const;
    void dragTo(const QPoint &viewportPos);

    TGraphicDoc &m_doc;
    double m_zoom = 1.0;
    QColor m_background;
    TDragMode m_dragMode = NoDrag;
    TDragMode m_lastMode = Move;
    TGenericElement *m_dragged = nullptr;
    QPoint m_dragOrigin;          // viewport pixels, for the rubber band
    QPoint m_last;                // drawing units
    QElapsedTimer m_lastPress;    // the previous press on an object
    QRubberBand *m_rubberBand = nullptr;
    // The drawing-unit rectangles an edit made dirty, joined, so a branch
    // drag repaints one rectangle per event however many boxes move.
    TRect64 m_dirty;
    bool m_haveDirty = false;
};

class TGraphView : public TAhnenView
{
    Q_OBJECT
public:
    explicit TGraphView(QWidget *parent = nullptr);
    ~TGraphView() override;

    void updateCaption() override;
    void showPerson(std::unique_ptr<TPerson> person) override;
    // Loads a graphic file into the document. A root person missing from
    // the database is reported ("Person konnte in der Datenbank nicht
    // gefunden werden!"); the drawing is shown all the same, without a
    // current person and without a rebuild. False when the file was refused.
    bool openGraphicFile(const QString &file);
    // Builds and lays out the graphic of the current person as a job; does
    // nothing while a build runs.
    void rebuild();
    bool building() const { return m_building; }

    TGraphicDoc &document() { return m_doc; }
    TGraphCanvas *canvas() const { return m_canvas; }
    QSlider *zoomBar() const { return m_zoomBar; }
    QLabel *zoomLabel() const { return m_zoomLabel; }
    // The pop-up menu for a click at `viewportPos` of the canvas's viewport,
    // its entries enabled by what lies there; the caller owns it.
    QMenu *createPopupMenu(const QPoint &viewportPos);

    // The object dialogs; each changes the graphic only on "&Speichern".
    // New objects are placed at `at` (drawing units).
    void newTextObject(QPoint at);
    void newPictureObject(QPoint at);
    void editObject(TUserObject *object);
    void editBox(TGraphicElement *box);
    // The font of the last text object saved; new text objects start with it.
    const QFont &rememberedFont() const { return m_keepFont; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void fillHeader();
    void zoomChanged(int position);
    void storeZoomPosition();
    void showOptions();
    void saveGraphicFile();
    void saveEmfFile();
    void resizeDrawing(bool width, double factor);
    void openViewFor(int kind, int personId);

    TGraphicDoc m_doc;
    TGraphCanvas *m_canvas = nullptr;
    QSlider *m_zoomBar = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QLineEdit *m_vorname = nullptr, *m_nachname = nullptr, *m_geburt = nullptr, *m_tod = nullptr,
              *m_wohnort = nullptr;
    QLabel *m_id = nullptr;
    bool m_building = false;
    bool m_closeAfterBuild = false;
    QFont m_keepFont;
};

// Opens a graphic file in a new window of the main window's area; the
// window, or nullptr when the file was refused.
TGraphView *openGraphicFileWindow(const QString &file);
