/*
 * Implements the base of the person views and the label view that stands in for each kind. A view
 * holds the shown person and shows it in its title. It switches its controls' read-only state and
 * exchanges persons with the view manager by drag and drop. TIdentView adds a centred label with
 * the identity text and starts a drag once the left button has moved far enough.
 */
#include "shell/AhnenViewM.h"
#include "shell/FormGeometryM.h"
#include "shell/ViewManagerM.h"
#include "shell/ViewMenuM.h"
#include "base/UserInterface.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TAhnenView::TAhnenView(int kind, QWidget *parent)
    : QWidget(parent), m_kind(kind == vkVorfahrenNeu ? vkVorfahren : kind)
{
    setWindowTitle(u"AhnenView"_s);
    setAcceptDrops(true);
}

TAhnenView::~TAhnenView() = default;

void TAhnenView::updateCaption()
{
    setWindowTitle(u"Ahnenview: "_s + (m_person ? m_person->identText() : QString()));
}

void TAhnenView::showPerson(std::unique_ptr<TPerson> person)
{
    m_person = std::move(person);
    updateCaption();
}

void TAhnenView::setReadOnly(bool flag)
{
    // An unchanged flag returns at once, which spares walking every child control.
    if (flag == m_readOnly)
        return;
    m_readOnly = flag;
    // findChildren searches recursively, so controls nested inside child widgets are reached too.
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *control : controls) {
        // The program's own controls first: their ReadOnly is what counts
        // even where a Qt base class has a readOnly of its own.
        if (control->metaObject()->indexOfProperty("ReadOnly") >= 0)
            control->setProperty("ReadOnly", flag);
        else if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->setReadOnly(flag);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
            memo->setReadOnly(flag);
        else if (auto *rich = qobject_cast<QTextEdit *>(control))
            rich->setReadOnly(flag);
    }
}

void TAhnenView::startPersonDrag(QWidget *source)
{
    // With no person shown (id 0) there is nothing to drag.
    if (currentPersonId() <= 0)
        return;
    TPersonDragData data;
    data.origin = TPersonDragData::TOrigin::View;
    data.currentPerson = currentPersonId();
    data.markedPersons = {currentPersonId()};
    // QDrag takes ownership of the mime data; exec returns when the drop ends and offers only the
    // copy action.
    auto *mime = new QMimeData;
    setPersonDragData(*mime, data);
    auto *drag = new QDrag(source ? source : this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

void TAhnenView::closeEvent(QCloseEvent *event)
{
    // The geometry is stored under the class name, so each subclass keeps its own size and place.
    if (QMdiSubWindow *sub = TViewManager::subWindowOf(this))
        saveFormGeometry(sub, QString::fromLatin1(metaObject()->className()));
    m_person.reset();
    // Marked closed before the view manager is told, so the manager no longer counts this view as
    // open.
    m_closed = true;
    if (TheViewManager)
        TheViewManager->viewDeactivated(this);
    event->accept();
}

void TAhnenView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that carry person data are accepted; any other drag shows the no-drop cursor.
    if (personDragData(event->mimeData()))
        event->acceptProposedAction();
}

void TAhnenView::dragMoveEvent(QDragMoveEvent *event)
{
    if (personDragData(event->mimeData()))
        event->acceptProposedAction();
}

void TAhnenView::dropEvent(QDropEvent *event)
{
    const std::optional<TPersonDragData> data = personDragData(event->mimeData());
    // Without person data or a view manager, the drop is left unaccepted.
    if (!data || !TheViewManager)
        return;
    event->acceptProposedAction();
    TheViewManager->viewFromDragDrop(this, event->source(), *data);
}

void TAhnenView::contextMenuEvent(QContextMenuEvent *event)
{
    // No menu appears without a view manager or a shown person.
    if (!TheViewManager || currentPersonId() <= 0)
        return;
    QMenu menu(this);
    addViewEntries(menu,
                   {{u"&Personendaten", vkPersonStd},
                    {u"&Nachkommenbaum", vkNachfahren},
                    {u"&Vorfahrenbaum", vkVorfahren},
                    {u"Dadav&grafik", vkGraph}},
                   this,
                   [this](int kind) {
                       // An EViewError from opening the view is shown in an error box and does not
                       // leave the menu callback.
                       try {
                           TheViewManager->openView(kind, this, currentPersonId());
                       } catch (const EViewError &e) {
                           userInterface().errorBox(e.message());
                       }
                   });
    menu.exec(event->globalPos());
}

// ---------------------------------------------------------------- TIdentView

TIdentView::TIdentView(int kind, QWidget *parent) : TAhnenView(kind, parent), m_label(new QLabel(this))
{
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setObjectName(u"IdentLabel"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    resize(400, 120);
}

void TIdentView::showPerson(std::unique_ptr<TPerson> person)
{
    TAhnenView::showPerson(std::move(person));
    m_label->setText(m_person ? m_person->identText() : QString());
}

void TIdentView::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms a drag; the position is kept to measure how far the mouse moves.
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPos = event->position().toPoint();
    TAhnenView::mousePressEvent(event);
}

void TIdentView::mouseMoveEvent(QMouseEvent *event)
{
    // Example: a press at 10,10 and a move to 13,12 gives a manhattan length of 5, and the drag
    // starts only if that reaches startDragDistance. m_pressed is cleared first, so one press
    // yields one drag.
    if (m_pressed && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_pressed = false;
        startPersonDrag(m_label);
    }
    TAhnenView::mouseMoveEvent(event);
}
