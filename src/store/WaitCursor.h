#pragma once
#include <QCursor>
#include <QGuiApplication>

// Shows the hourglass while it lives and restores the cursor on every path
// out of the scope, errors included. Does nothing without a GUI application
// (command-line tools).
class TWaitCursor
{
public:
    TWaitCursor()
        : m_active(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_active)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TWaitCursor()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
    bool m_active;
};
