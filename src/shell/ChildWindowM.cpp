/*
 * Joins a content widget and its MDI frame into one child window and closes that window through
 * the frame. It also places top-level tool windows inside the main window's central area.
 */
#include "shell/ChildWindowM.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QShortcut>

#include <algorithm>

QMdiSubWindow *showChildWindow(QMdiArea *area, QWidget *content)
{
    Q_ASSERT(area && content);
    auto *frame = qobject_cast<QMdiSubWindow *>(content->parentWidget());
    // A new frame is made only when the content has none in this area; addSubWindow reparents
    // content that sits in another area's frame.
    if (!frame || frame->mdiArea() != area) {
        content->setAttribute(Qt::WA_DeleteOnClose);
        frame = area->addSubWindow(content);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        // Content that closes or deletes itself takes its frame along.
        // Queued: the frame may be closing already and is then gone before
        // the call, which Qt drops with its receiver.
        QObject::connect(content, &QObject::destroyed, frame, &QWidget::close, Qt::QueuedConnection);
        auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), content);
        // The Esc shortcut reacts only while the focus is inside the content or its children.
        esc->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(esc, &QShortcut::activated, content, [content] { closeChildWindow(content); });
    }
    frame->show();
    content->show();
    area->setActiveSubWindow(frame);
    return frame;
}

bool closeChildWindow(QWidget *content)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(content->parentWidget()))
        return frame->close();
    return content->close();
}

void placeToolWindow(QWidget *tool, const QWidget *mainWindow)
{
    // A window that has been moved, or a missing main window, leaves the position as it is.
    if (tool->testAttribute(Qt::WA_Moved) || !mainWindow)
        return;
    const auto *main = qobject_cast<const QMainWindow *>(mainWindow);
    const QWidget *area = main && main->centralWidget() ? main->centralWidget() : mainWindow;
    const QRect inside(area->mapToGlobal(QPoint(0, 0)), area->size());
    constexpr int kMargin = 16;
    // Example: a 400x300 tool in a 1000x200 area at 0,0 becomes 400x168 and moves to x = max(16,
    // 999 - 16 - 400) = 583, y = 16.
    const QSize size = tool->size().boundedTo(inside.size() - QSize(2 * kMargin, 2 * kMargin));
    const int x = std::max(inside.left() + kMargin, inside.right() - kMargin - size.width());
    tool->resize(size);
    tool->move(x, inside.top() + kMargin);
}
