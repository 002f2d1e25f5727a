#include "shell/FormGeometryM.h"
#include "shell/FormGeometry.h"

#include <QWidget>

namespace {
QString nameOf(const QWidget *window, const QString &className)
{
    return className.isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : className;
}
} // namespace

void saveFormGeometry(QWidget *window, const QString &className)
{
    const QRect frame = window->geometry();
    writeFormGeometry(nameOf(window, className), frame.width(), frame.height(), window->y(), window->x());
}

void restoreFormGeometry(QWidget *window, const QString &className)
{
    const TFormGeometry g = readFormGeometry(nameOf(window, className));
    TGeometryRestoreGuard guard;
    window->resize(g.width.value_or(window->width()), g.height.value_or(window->height()));
    // Only a stored position moves the window: a window never moved is
    // placed by its owner or the window manager when it is first shown.
    if (g.left || g.top)
        window->move(g.left.value_or(window->x()), g.top.value_or(window->y()));
}

void restoreViewSize(QWidget *window, const QString &className)
{
    const TFormGeometry g = readFormGeometry(nameOf(window, className));
    TGeometryRestoreGuard guard;
    window->resize(g.width.value_or(window->width()), g.height.value_or(window->height()));
}
