/*
 * Shows one ancestor graphic in a window: TGraphView holds the TGraphicDoc, rebuilds it from the
 * database for the current person or loads it from a file, and hosts a TGraphCanvas that paints
 * and edits it. The canvas maps viewport pixels to drawing units through the zoom and the scroll
 * bar values, and paints only the part of the drawing that was asked for. Mouse presses become
 * hover feedback, rubber bands, moves of a box or a branch, or double clicks that emit signals the
 * window turns into views or object dialogs. Every document edit runs inside runGraphicStep. While
 * m_building is set, the dialogs, menus and closing hold back until the build job has ended.
 */
#include "graphic/GraphViewM.h"
#include "graphic/DruckGrafikM.h"
#include "graphic/GraphObjBildM.h"
#include "graphic/GraphObjPersonM.h"
#include "graphic/GraphObjTextM.h"
#include "graphic/GraphOptionViewM.h"
#include "graphic/GraphicExport.h"
#include "graphic/GraphicFile.h"
#include "graphic/GraphicObjects.h"
#include "graphic/GraphicSource.h"
#include "base/DateText.h"
#include "base/JobRunner.h"
#include "base/UserInterface.h"
#include "search/PersonSelection.h"
#include "shell/Configuration.h"
#include "shell/ViewManagerM.h"
#include "store/AhnenDB.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRubberBand>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Two presses on an object this close together are a double click.
constexpr qint64 kDoubleClickMs = 432;
// Configuration option key under which the zoom slider position is saved and read back.
constexpr int kZoomOption = 51;
// Slider position 20 gives a zoom factor of exactly 1.0 through graphZoomFactor.
constexpr int kInitialZoomPosition = 20;

const QString kPersonMissing = u"Person konnte in der Datenbank nicht gefunden werden!"_s;

// Clamps a scaled drawing extent into [0, INT_MAX / 2], so scroll ranges built from it cannot
// overflow int even when the drawing is huge or the value is negative.
int clampedInt(double v)
{
    return int(std::clamp(v, 0.0, double(INT_MAX / 2)));
}

} // namespace

// Positions below 1 count as 1, so the factor is never zero: position 20 gives 1.0, position 1
// gives 0.05 and position 40 gives 2.0.
double graphZoomFactor(int position)
{
    return std::max(position, 1) / 20.0;
}

// The factor is rounded to whole percent, so 0.05 gives "Zoom 5%" and 1.0 gives "Zoom 100%".
QString graphZoomText(double factor)
{
    return u"Zoom %1%"_s.arg(std::lround(factor * 100));
}

// Keeps the same fraction of the range: position 100 of an old range of 400 becomes 200 in a new
// range of 800.
int rescaledScrollPosition(int position, int oldRange, int newRange)
{
    // An empty old range has no fraction to keep, and returning early also avoids dividing by
    // zero.
    if (oldRange <= 0)
        return 0;
    // The result is truncated toward zero, so 1 of 3 carried into a range of 10 gives 3, not 3.33.
    return int(std::trunc(double(newRange) * double(position) / double(oldRange)));
}

// --- the drawing area

TGraphCanvas::TGraphCanvas(TGraphicDoc &doc, QWidget *parent)
    : QAbstractScrollArea(parent), m_doc(doc), m_background(graphicColor(doc.settings().options.backgroundColor))
{
    // Object names let other code and tests find the scroll area and its viewport.
    setObjectName(u"ScrollBox"_s);
    viewport()->setObjectName(u"PaintBox"_s);
    // Tracking is needed so moves without a pressed button still reach mouseMoveEvent for the
    // hover cursor and the status text.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Each rectangle the document reports is joined into m_dirty until dragTo resets it, so one
    // drag event collects everything the move touched.
    m_doc.setInvalidateHandler([this](const TRect64 &r) {
        m_dirty = m_haveDirty ? m_dirty.united(r) : r;
        m_haveDirty = true;
    });
}

void TGraphCanvas::setBackgroundColor(const QColor &color)
{
    m_background = color;
    viewport()->update();
}

void TGraphCanvas::updateRanges()
{
    // Scroll ranges come from the drawing size times the zoom, clamped to int by clampedInt.
    const int w = clampedInt(std::trunc(m_doc.drawingWidth() * m_zoom));
    const int h = clampedInt(std::trunc(m_doc.drawingHeight() * m_zoom));
    const QSize view = viewport()->size();
    // A page step of one viewport size makes a page-up or page-down scroll by exactly one screen.
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    // The maximum is the content size minus the viewport size, and 0 when the content fits, so no
    // scrolling is possible then.
    horizontalScrollBar()->setRange(0, std::max(0, w - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, h - view.height()));
}

void TGraphCanvas::setZoom(double zoom)
{
    // Zero, negative and NaN zooms fall back to 1.0, because toDrawing divides by the zoom.
    if (!(zoom > 0))
        zoom = 1.0;
    QScrollBar *bars[] = {horizontalScrollBar(), verticalScrollBar()};
    int oldRange[2], oldValue[2];
    for (int i = 0; i < 2; ++i) {
        // Old maxima and values are read before updateRanges changes them; they are needed to
        // carry each bar to the same relative place.
        oldRange[i] = bars[i]->maximum();
        oldValue[i] = bars[i]->value();
    }
    m_zoom = zoom;
    updateRanges();
    for (int i = 0; i < 2; ++i)
        bars[i]->setValue(rescaledScrollPosition(oldValue[i], oldRange[i], bars[i]->maximum()));
    viewport()->update();
}

// Called after a rebuild, a file load or a size change: the background colour is read again from
// the document's settings and the ranges follow the new drawing size.
void TGraphCanvas::documentChanged()
{
    m_background = graphicColor(m_doc.settings().options.backgroundColor);
    updateRanges();
    viewport()->update();
}

void TGraphCanvas::resizeEvent(QResizeEvent *event)
{
    // The base class lays out the viewport first, so updateRanges sees the new viewport size.
    QAbstractScrollArea::resizeEvent(event);
    updateRanges();
}

QPointF TGraphCanvas::toDrawing(const QPoint &p) const
{
    // Adds the scroll offset, then divides by the zoom: at zoom 2 with horizontal scroll 100,
    // viewport x 50 is drawing x 75.
    return QPointF((p.x() + horizontalScrollBar()->value()) / m_zoom, (p.y() + verticalScrollBar()->value()) / m_zoom);
}

QPoint TGraphCanvas::drawingPoint(const QPoint &viewportPos) const
{
    const QPointF d = toDrawing(viewportPos);
    // Floor rather than truncation, so positions just left of or above the origin map to -1 and
    // not to 0.
    return QPoint(int(std::floor(d.x())), int(std::floor(d.y())));
}

QRect TGraphCanvas::toViewport(const TRect64 &r) const
{
    // Left and top are floored and right and bottom ceiled, so the pixel rectangle always covers
    // the drawing rectangle completely.
    const double x0 = std::floor(r.left * m_zoom) - horizontalScrollBar()->value();
    const double y0 = std::floor(r.top * m_zoom) - verticalScrollBar()->value();
    const double x1 = std::ceil(r.right * m_zoom) - horizontalScrollBar()->value();
    const double y1 = std::ceil(r.bottom * m_zoom) - verticalScrollBar()->value();
    // Only the part that meets the viewport matters; this keeps far-away
    // rectangles inside int.
    const QRectF visible(-2, -2, viewport()->width() + 4, viewport()->height() + 4);
    // The result is clipped to the viewport plus a 2-pixel border, then widened by one pixel on
    // each side to catch antialiased edges.
    return QRectF(QPointF(x0, y0), QPointF(x1, y1)).intersected(visible).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void TGraphCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    // The whole exposed area is filled with the background first, because the document paints only
    // its elements.
    painter.fillRect(event->rect(), m_background);
    const QRect r = event->rect();
    const double x = horizontalScrollBar()->value(), y = verticalScrollBar()->value();
    // The exposed pixel rectangle in drawing units, one unit wider on each side; right() + 1 is
    // used because QRect's right edge is inclusive. At zoom 2 with no scroll, pixels 0..99 give
    // the clip -1..51.
    const TRect64 clip{std::int64_t(std::floor((r.left() + x) / m_zoom)) - 1,
                       std::int64_t(std::floor((r.top() + y) / m_zoom)) - 1,
                       std::int64_t(std::ceil((r.right() + 1 + x) / m_zoom)) + 1,
                       std::int64_t(std::ceil((r.bottom() + 1 + y) / m_zoom)) + 1};
    // Translating before scaling makes the painter take drawing units, matching toDrawing.
    painter.translate(-x, -y);
    painter.scale(m_zoom, m_zoom);
    // The painter and clip are captured by reference and used only inside this call.
    runGraphicStep([&] { m_doc.paint(painter, clip); });
}

void TGraphCanvas::mousePressEvent(QMouseEvent *event)
{
    // A right press goes to the base class, so the context menu still comes up and no drag begins.
    if (event->button() == Qt::RightButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus();
    // A press during a running drag or rubber band is ignored, so a second button cannot start
    // another drag.
    if (m_dragMode != NoDrag)
        return;
    const QPoint at = drawingPoint(event->position().toPoint());
    TGenericElement *hit = m_doc.hitTest(at.x(), at.y());
    m_dragOrigin = event->position().toPoint();
    m_last = at;
    // A press on empty space starts a rubber band at the press point; the band is created on first
    // use and then reused.
    if (!hit) {
        m_dragged = nullptr;
        m_dragMode = RubberBand;
        if (!m_rubberBand)
            m_rubberBand = new QRubberBand(QRubberBand::Rectangle, viewport());
        m_rubberBand->setGeometry(QRect(m_dragOrigin, QSize()));
        m_rubberBand->show();
        return;
    }
    // A second press on an object within kDoubleClickMs counts as a double click, whatever Qt's
    // own double-click setting is.
    const bool twice = m_lastPress.isValid() && m_lastPress.elapsed() < kDoubleClickMs;
    m_lastPress.start();
    if (twice) {
        // The timer is reset, so a third quick press starts a new count instead of making another
        // double click.
        m_lastPress.invalidate();
        // Only boxes with a positive person identifier open a view; the signal carries the
        // identifier reduced modulo 10000000, as the popup menu does.
        if (auto *box = dynamic_cast<TGraphicElement *>(hit); box && box->personId > 0)
            emit personActivated(box->personId % 10000000);
        else if (auto *object = dynamic_cast<TUserObject *>(hit))
            emit objectActivated(object);
        return;
    }
    m_dragged = hit;
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Shift alone chooses a branch move and no modifier a plain move; with both Shift and Control
    // held, the mode of the previous drag is used again.
    if (!((mods & Qt::ShiftModifier) && (mods & Qt::ControlModifier)))
        m_lastMode = (mods & Qt::ShiftModifier) ? MoveBranch : Move;
    m_dragMode = m_lastMode;
}

void TGraphCanvas::dragTo(const QPoint &viewportPos)
{
    const QPoint at = drawingPoint(viewportPos);
    // Movement is measured in whole drawing units from the last point, so mouse moves smaller than
    // one unit at high zoom change nothing.
    const QPoint delta = at - m_last;
    if (delta.isNull() || !m_dragged)
        return;
    m_last = at;
    // The dirty rectangle starts empty for each step, so only what this step touched is repainted.
    m_haveDirty = false;
    const bool ok = runGraphicStep([&] {
        // Invalidating before and after the move puts both the old and the new place of the moved
        // elements into m_dirty through the handler set in the constructor.
        m_dragged->invalidate();
        if (m_dragMode == MoveBranch)
            m_dragged->moveBranchBy(delta.x(), delta.y());
        else
            m_dragged->moveBy(delta.x(), delta.y());
        m_dragged->invalidate();
    });
    // When the step fails, the drag ends at once and later moves of this press are ignored.
    if (!ok) {
        m_dragMode = NoDrag;
        m_dragged = nullptr;
    }
    if (m_haveDirty)
        viewport()->update(toViewport(m_dirty));
}

void TGraphCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // Moves with the right button held are ignored while the context menu is being used.
    if (event->buttons() & Qt::RightButton)
        return;
    const QPoint pos = event->position().toPoint();
    switch (m_dragMode) {
    // With no drag, the cursor and the status line show what lies under the mouse; free objects
    // show an empty status text.
    case NoDrag: {
        const QPoint at = drawingPoint(pos);
        TGenericElement *hit = m_doc.hitTest(at.x(), at.y());
        viewport()->setCursor(hit ? Qt::PointingHandCursor : Qt::ArrowCursor);
        const auto *box = dynamic_cast<const TGraphicElement *>(hit);
        userInterface().showStatus(box ? box->displayName : QString());
        break;
    }
    case RubberBand:
        // normalized() keeps the band valid when it is dragged up or to the left of the press
        // point.
        m_rubberBand->setGeometry(QRect(m_dragOrigin, pos).normalized());
        break;
    case Move:
    case MoveBranch:
        dragTo(pos);
        break;
    }
}

void TGraphCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    // Releases with no drag, including the end of a double click, change nothing.
    if (event->button() == Qt::RightButton || m_dragMode == NoDrag)
        return;
    if (m_dragMode == RubberBand)
        m_rubberBand->hide();
    else
        dragTo(event->position().toPoint());
    m_dragMode = NoDrag;
    m_dragged = nullptr;
}

void TGraphCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt's own double click is not used: the 0.432-second rule of the
    // presses decides, as the press handler does.
    mousePressEvent(event);
}

// --- the window

TGraphView::TGraphView(QWidget *parent)
    : TAhnenView(vkGraph, parent)
{
    setObjectName(u"GraphView"_s);
    setWindowTitle(u"Ahnengrafik"_s);
    // Arial, 16 pixels (12 points at 96 dpi), bold, black.
    m_keepFont = QFont(u"Arial"_s, 12);
    m_keepFont.setBold(true);
    // Settings are loaded into the document here so the canvas built below reads the configured
    // background colour.
    if (TheConfiguration)
        m_doc.loadOptions(graphicSettings(*TheConfiguration));

    auto *header = new QGroupBox(u"Ahnengrafik von"_s);
    auto *grid = new QGridLayout(header);
    // Adds a read-only line edit with a plain-text caption label at the given grid cell, the label
    // on the left and the edit to its right.
    auto field = [&](QLineEdit *&edit, const QString &name, const QString &caption, int row, int column) {
        edit = new QLineEdit;
        edit->setObjectName(name);
        edit->setReadOnly(true);
        auto *label = new QLabel(caption);
        label->setTextFormat(Qt::PlainText);
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
    };
    field(m_vorname, u"Vorname"_s, u"Vorname:"_s, 0, 0);
    field(m_nachname, u"Nachname"_s, u"Nachname:"_s, 0, 2);
    field(m_geburt, u"Geburt"_s, u"Geburtsdatum:"_s, 1, 0);
    field(m_tod, u"Tod"_s, u"Todesdatum:"_s, 1, 2);
    field(m_wohnort, u"Wohnort"_s, u"Lebensort:"_s, 2, 0);
    m_id = new QLabel;
    m_id->setObjectName(u"id"_s);
    m_id->setTextFormat(Qt::PlainText);
    grid->addWidget(m_id, 2, 3);

    auto *print = new QPushButton(u"&Drucken..."_s);
    print->setObjectName(u"DruckBtn"_s);
    connect(print, &QPushButton::clicked, this, [this] {
        // Printing is refused while a build is running, because the dialog would read the document
        // being built.
        if (m_building)
            return;
        TDruckGrafik dialog(m_doc, this);
        dialog.exec();
    });
    auto *options = new QPushButton(u"&Einstellungen..."_s);
    options->setObjectName(u"RButton3"_s);
    auto *closeButton = new QPushButton(u"&Schliessen"_s);
    closeButton->setObjectName(u"CloseBtn"_s);
    connect(options, &QPushButton::clicked, this, &TGraphView::showOptions);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    m_zoomBar = new QSlider(Qt::Horizontal);
    m_zoomBar->setObjectName(u"ZoomFactorBar"_s);
    // The slider range 1..40 is 5 % to 200 % through graphZoomFactor.
    m_zoomBar->setRange(1, 40);
    m_zoomLabel = new QLabel;
    m_zoomLabel->setObjectName(u"ZoomLabel"_s);
    m_zoomLabel->setTextFormat(Qt::PlainText);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(options);
    buttons->addWidget(closeButton);
    buttons->addWidget(m_zoomLabel);
    buttons->addWidget(m_zoomBar);
    buttons->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(header, 1);
    top->addLayout(buttons);
    m_canvas = new TGraphCanvas(m_doc);
    connect(m_canvas, &TGraphCanvas::personActivated, this, [this](int id) { openViewFor(vkPersonStd, id); });
    connect(m_canvas, &TGraphCanvas::objectActivated, this, &TGraphView::editObject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_canvas, 1);
    resize(760, 560);

    const int position = TheConfiguration ? TheConfiguration->optionInt(kZoomOption, kInitialZoomPosition)
                                          : kInitialZoomPosition;
    // A stored position outside 1..40 is clamped, and zoomChanged is called before the signal is
    // connected so the first zoom is applied without saving anything.
    m_zoomBar->setValue(std::clamp(position, 1, 40));
    zoomChanged(m_zoomBar->value());
    connect(m_zoomBar, &QSlider::valueChanged, this, &TGraphView::zoomChanged);
    // Saved when the slider is let go, not on every step of a drag.
    connect(m_zoomBar, &QSlider::sliderReleased, this, &TGraphView::storeZoomPosition);
    // Keyboard, wheel and page steps do not release the slider; they are saved through a queued
    // call so the slider value has changed before storeZoomPosition reads it.
    connect(m_zoomBar, &QSlider::actionTriggered, this, [this] {
        if (!m_zoomBar->isSliderDown())
            QMetaObject::invokeMethod(this, &TGraphView::storeZoomPosition, Qt::QueuedConnection);
    });
}

TGraphView::~TGraphView()
{
    // The handler captured the canvas; clearing it keeps the document from calling into the canvas
    // while the window is torn down.
    m_doc.setInvalidateHandler(nullptr);
}

void TGraphView::updateCaption()
{
    // Without a person the title ends after the colon.
    setWindowTitle(u"Ahnengrafik: "_s + (m_person ? m_person->identText() : QString()));
}

void TGraphView::fillHeader()
{
    // Without a person every header field is cleared.
    const TPerson *p = m_person.get();
    m_vorname->setText(p ? p->Vorname : QString());
    m_nachname->setText(p ? p->listSurname() : QString());
    m_geburt->setText(p ? qualifiedDateText(p->GeburtZusatz, p->sortBirthDate()) : QString());
    m_tod->setText(p ? qualifiedDateText(p->TodZusatz, p->sortDeathDate()) : QString());
    m_wohnort->setText(p ? p->Ort : QString());
    m_id->setText(p ? QString::number(p->Id) : QString());
}

void TGraphView::showPerson(std::unique_ptr<TPerson> person)
{
    // Null persons and identifiers below 1 are ignored, and so is any request during a build,
    // which would change m_person under the running job.
    if (!person || person->Id < 1 || m_building)
        return;
    TAhnenView::showPerson(std::move(person));
    fillHeader();
    rebuild();
}

void TGraphView::rebuild()
{
    // Guards against nested builds and returns without a person or a database; the flag is set
    // before anything else runs.
    if (m_building || !m_person || !TheDatabase)
        return;
    m_building = true;
    // Settings are read again for each build, so option changes take effect, and the default
    // settings are used without a configuration.
    TGraphicSettings settings = TheConfiguration ? graphicSettings(*TheConfiguration) : TGraphicSettings();
    m_doc.loadOptions(settings);
    // The selection file is loaded only when a person filter is active; the document gets the
    // selection either way.
    if (settings.personFilter != 0 && TheConfiguration)
        loadPersonSelection(TheConfiguration->databaseDirectory());
    m_doc.setSelection(&PersonSelection());
    const int id = m_person->Id;
    TDatabaseGraphicSource source(*TheDatabase);
    // Builds then lays out inside a job; a failed build skips the layout, and the step reports
    // true in both cases.
    jobRunner().run(u"Ahnengrafik"_s, [&] {
        if (m_doc.buildFromPerson(source, id))
            m_doc.layout();
        return true;
    });
    // The flag is cleared before documentChanged and before any deferred close, so the close
    // request passes closeEvent this time.
    m_building = false;
    m_canvas->documentChanged();
    // A close asked for during the build is carried out once the build has ended, queued so it
    // runs outside this call.
    if (m_closeAfterBuild)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool TGraphView::openGraphicFile(const QString &file)
{
    const TGraphicSettings settings = TheConfiguration ? graphicSettings(*TheConfiguration) : TGraphicSettings();
    // The file is loaded with the current configuration's settings, or default settings without a
    // configuration.
    const auto loaded = loadGraphicFile(m_doc, file, settings);
    if (!loaded) {
        userInterface().warningBox(loaded.error());
        return false;
    }
    const int root = m_doc.rootPersonId();
    if (root > 0) {
        std::unique_ptr<TPerson> person = TheDatabase ? TheDatabase->getPerson(root) : nullptr;
        // The loaded person's identifier must equal the root identifier; otherwise the view keeps
        // no person and reports the missing entry.
        if (person && person->Id == root) {
            TAhnenView::showPerson(std::move(person));
        } else {
            m_person.reset();
            userInterface().errorBox(kPersonMissing);
        }
    }
    updateCaption();
    fillHeader();
    m_canvas->documentChanged();
    return true;
}

void TGraphView::zoomChanged(int position)
{
    // Updates the label and the canvas but not the configuration; saving happens in
    // storeZoomPosition.
    const double factor = graphZoomFactor(position);
    m_zoomLabel->setText(graphZoomText(factor));
    m_canvas->setZoom(factor);
}

void TGraphView::storeZoomPosition()
{
    // Writes only when the position differs from the stored one, so unchanged releases cause no
    // file writes.
    if (!TheConfiguration || TheConfiguration->optionInt(kZoomOption, kInitialZoomPosition) == m_zoomBar->value())
        return;
    TheConfiguration->setOptionInt(kZoomOption, m_zoomBar->value());
    TheConfiguration->saveOptions();
}

void TGraphView::showOptions()
{
    if (m_building || !TheConfiguration)
        return;
    // A rejected dialog leaves the graphic as it is; an accepted one takes the new background
    // colour and rebuilds.
    if (showGraphOptionView(this) == QDialog::Rejected)
        return;
    m_canvas->setBackgroundColor(graphicColor(TheConfiguration->graphOptions().backgroundColor));
    rebuild();
}

void TGraphView::saveGraphicFile()
{
    const QString file = QFileDialog::getSaveFileName(this, u"Ahnengrafik-Datei speichern"_s, QString(),
                                                      u"Ahnengrafik-Datei (*.klg);;Alle Dateien (*.*)"_s);
    if (file.isEmpty())
        return;
    // The leading :: calls the free function, not this member of the same name.
    const auto saved = ::saveGraphicFile(m_doc, file);
    if (!saved)
        userInterface().errorBox(saved.error());
}

void TGraphView::saveEmfFile()
{
    QFileDialog dialog(this, u"Als EMF-Datei speichern"_s, QString(), u"EMF-Datei (*.emf);;Alle Dateien (*.*)"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(u"emf"_s);
    dialog.selectFile(u"AhnenGrafik.emf"_s);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    TResult<void> saved;
    // When the export step fails, no error box follows; only an export that ran and returned an
    // error is reported.
    if (!runGraphicStep([&] { saved = exportGraphic(m_doc, TGraphicFormat::Emf, dialog.selectedFiles().front()); }))
        return;
    if (!saved)
        userInterface().errorBox(saved.error());
}

void TGraphView::resizeDrawing(bool width, double factor)
{
    // Scales one side and rounds it: width 1000 with factor 1.1 becomes 1100 and with 0.9 becomes
    // 900, clamped to 0..INT32_MAX.
    auto scaled = [factor](std::int32_t v) {
        return std::int32_t(std::clamp(std::llround(v * factor), 0LL, (long long)INT32_MAX));
    };
    m_doc.setDrawingSize(width ? scaled(m_doc.drawingWidth()) : m_doc.drawingWidth(),
                         width ? m_doc.drawingHeight() : scaled(m_doc.drawingHeight()));
    m_canvas->documentChanged();
}

void TGraphView::openViewFor(int kind, int personId)
{
    if (TheViewManager && personId > 0)
        TheViewManager->openView(kind, this, personId);
}

QMenu *TGraphView::createPopupMenu(const QPoint &viewportPos)
{
    // Rounds with floor, as drawingPoint does, so the menu hits the same element that a press at
    // this pixel would hit.
    const QPointF d = m_canvas->toDrawing(viewportPos);
    const QPoint at(int(std::floor(d.x())), int(std::floor(d.y())));
    TGenericElement *hit = m_doc.hitTest(at.x(), at.y());
    auto *free = dynamic_cast<TUserObject *>(hit);
    auto *box = dynamic_cast<TGraphicElement *>(hit);
    auto *menu = new QMenu(this);
    menu->setObjectName(u"PopupMenu1"_s);
    // Adds an action connected to the slot and enables it only when the condition holds, which for
    // pointers means non-null.
    auto add = [&](const QString &caption, bool enabled, auto slot) {
        QAction *a = menu->addAction(caption, this, slot);
        a->setEnabled(enabled);
        return a;
    };
    add(u"&Neues Textobjekt..."_s, true, [this, at] { newTextObject(at); });
    add(u"Neues &Bildobjekt..."_s, true, [this, at] { newPictureObject(at); });
    add(u"Objekt be&arbeiten..."_s, free, [this, free] { editObject(free); });
    add(u"Objekt &löschen"_s, free, [this, free] {
        m_doc.deleteFreeObject(free);
        m_canvas->viewport()->update();
    });
    // Enabled only when the document has a background file.
    add(u"&Hintergrundbild löschen"_s, !m_doc.backgroundFile().isEmpty(), [this] {
        m_doc.clearBackground();
        m_canvas->viewport()->update();
    });
    menu->addSeparator();
    add(u"Personenobjekt &ändern"_s, box, [this, box] { editBox(box); });
    auto deleteBox = [this, box] {
        m_doc.deleteBox(box);
        m_canvas->viewport()->update();
    };
    add(u"P&ersonenobjekt löschen"_s, box, deleteBox);
    // The hidden entry runs the same deletion as the visible one.
    add(u"Nachfahrenobjekte löschen"_s, box, deleteBox)->setVisible(false);
    menu->addSeparator();
    // A copy box opens its original person.
    const int id = box ? box->personId % 10000000 : 0;
    // Each view entry opens its kind for the box's person; all are disabled when no box with a
    // positive identifier was hit.
    const struct { QString caption; int kind; QKeySequence key; } views[] = {
        {u"&Personendaten"_s, vkPersonStd, QKeySequence(Qt::CTRL | Qt::Key_D)},
        {u"&Vorfahrenbaum"_s, vkVorfahren, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {u"&Nachkommenbaum"_s, vkNachfahren, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {u"Dadav&grafik"_s, vkGraph, QKeySequence(Qt::CTRL | Qt::Key_G)},
    };
    for (const auto &v : views) {
        QAction *a = add(v.caption, id > 0, [this, kind = v.kind, id] { openViewFor(kind, id); });
        a->setShortcut(v.key);
        // The shortcut works only while the focus is inside this window or its children.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    menu->addSeparator();
    menu->addAction(u"Als &Datei speichern..."_s, this, &TGraphView::saveGraphicFile);
    menu->addAction(u"In &Zwischenablage kopieren"_s, this, [this] {
        QMimeData *mime = nullptr;
        // The clipboard receives the data only when the step succeeded.
        if (runGraphicStep([&] { mime = graphicMimeData(m_doc); }))
            QGuiApplication::clipboard()->setMimeData(mime);
    });
    menu->addAction(u"Als EMF-Datei &speichern..."_s, this, &TGraphView::saveEmfFile);
    QMenu *size = menu->addMenu(u"Zeichnungsfläche"_s);
    size->addAction(u"Breite um 10% vergrössern"_s, this, [this] { resizeDrawing(true, 1.1); });
    size->addAction(u"Höhe um 10% vergrössern"_s, this, [this] { resizeDrawing(false, 1.1); });
    size->addAction(u"Breite um 10% reduzieren"_s, this, [this] { resizeDrawing(true, 0.9); });
    size->addAction(u"Höhe um 10% reduzieren"_s, this, [this] { resizeDrawing(false, 0.9); });
    return menu;
}

void TGraphView::contextMenuEvent(QContextMenuEvent *event)
{
    // Right clicks outside the canvas, for example on the header, get no menu, and none is shown
    // during a build.
    if (m_building || !m_canvas->geometry().contains(event->pos()))
        return;
    // The position is mapped from window coordinates to viewport coordinates, the space
    // createPopupMenu expects; unique_ptr deletes the menu after it closes.
    std::unique_ptr<QMenu> menu(createPopupMenu(m_canvas->viewport()->mapFrom(this, event->pos())));
    menu->exec(event->globalPos());
}

void TGraphView::newTextObject(QPoint at)
{
    if (m_building)
        return;
    // The dialog starts with the font of the last saved text object.
    TGraphObjText dialog(this);
    dialog.setChosenFont(m_keepFont);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The font is kept only when the dialog is accepted.
    m_keepFont = dialog.chosenFont();
    runGraphicStep([&] { addTextObject(m_doc, dialog.text(), dialog.chosenFont(), at); });
    m_canvas->viewport()->update();
}

void TGraphView::newPictureObject(QPoint at)
{
    if (m_building)
        return;
    // The picture dialog starts in the document's media directory.
    TGraphObjBild dialog(m_doc.settings().mediaDirectory, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    runGraphicStep([&] { addPicture(m_doc, dialog.file(), dialog.use(), dialog.percent(), at); });
    m_canvas->viewport()->update();
}

void TGraphView::editObject(TUserObject *object)
{
    if (m_building || !object)
        return;
    if (auto *text = dynamic_cast<TUserObjectText *>(object)) {
        TGraphObjText dialog(this);
        dialog.setText(text->text);
        dialog.setChosenFont(text->font);
        if (dialog.exec() != QDialog::Accepted)
            return;
        m_keepFont = dialog.chosenFont();
        runGraphicStep([&] { editTextObject(*text, dialog.text(), dialog.chosenFont()); });
    } else if (auto *image = dynamic_cast<TUserObjectImage *>(object)) {
        TGraphObjBild dialog(m_doc.settings().mediaDirectory, this);
        // The use option is disabled for an existing picture; only the file and the scale percent
        // can be edited.
        dialog.setUseEnabled(false);
        dialog.setFile(image->fileName);
        dialog.setPercent(percentOfScale(image->scale));
        if (dialog.exec() != QDialog::Accepted)
            return;
        runGraphicStep([&] { editPictureObject(m_doc, *image, dialog.file(), dialog.percent()); });
    }
    // Repaints also when the object is neither text nor picture.
    m_canvas->viewport()->update();
}

void TGraphView::editBox(TGraphicElement *box)
{
    if (m_building || !box)
        return;
    // The dialog is filled from the box and changes it only when accepted.
    TGraphObjPerson dialog(m_doc.settings().mediaDirectory, this);
    dialog.showBox(*box);
    if (dialog.exec() != QDialog::Accepted)
        return;
    runGraphicStep([&] {
        applyBoxEdit(m_doc, *box, dialog.partnershipText(), dialog.personText(), dialog.pictureFile());
    });
    m_canvas->viewport()->update();
}

void TGraphView::closeEvent(QCloseEvent *event)
{
    // The document must not go while a build uses it: the window closes
    // once the build has ended.
    if (m_building) {
        m_closeAfterBuild = true;
        // Asks the running job to stop; rebuild then sees m_closeAfterBuild and closes the window.
        jobRunner().requestStop();
        event->ignore();
        return;
    }
    TAhnenView::closeEvent(event);
}

TGraphView *openGraphicFileWindow(const QString &file)
{
    // Without a main window area there is nowhere to show the window, so nothing is created.
    QMdiArea *area = TheViewManager ? TheViewManager->mdiArea() : nullptr;
    if (!area)
        return nullptr;
    auto *view = new TGraphView;
    // A refused file deletes the window that was never shown, and the caller gets nullptr.
    if (!view->openGraphicFile(file)) {
        delete view;
        return nullptr;
    }
    QMdiSubWindow *sub = area->addSubWindow(view);
    // Closing the sub window deletes it together with the view.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    area->setActiveSubWindow(sub);
    return view;
}
