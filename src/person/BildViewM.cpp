/*
 * Shows one image at its natural size in a window that frees itself when closed. The constructor
 * keeps a copy of the image, shows it as a pixmap in a layout without margins and fixes the widget
 * to the image size. open() puts the view into the view manager's MDI area when there is one, else
 * shows it as a top-level window.
 */
#include "person/BildViewM.h"

#include "shell/ViewManagerM.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TBildView::TBildView(const QImage &picture, const QString &caption, QWidget *parent)
    : QWidget(parent), m_picture(picture)
{
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    m_label = new QLabel(this);
    m_label->setObjectName(u"Foto"_s);
    m_label->setPixmap(QPixmap::fromImage(picture));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    // With zero margins the label fills the widget exactly, so a 640×480 image gives a 640×480
    // client area.
    setFixedSize(picture.size());
}

QString TBildView::caption(const QString &title, const QString &identText)
{
    return u"Foto: "_s + title + u" {"_s + identText + u'}';
}

TBildView *TBildView::open(const QImage &picture, const QString &caption)
{
    auto *view = new TBildView(picture, caption);
    // TheViewManager may be null, and so may its area; either way the view is shown as its own
    // window.
    QMdiArea *area = TheViewManager ? TheViewManager->mdiArea() : nullptr;
    if (area) {
        QMdiSubWindow *sub = area->addSubWindow(view);
        // The subwindow frees itself too, taking the view with it.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // Wraps the frame around the fixed-size view.
        sub->adjustSize();
        sub->show();
    } else {
        view->show();
    }
    return view;
}
