#pragma once
// Drives the next modal dialog of type T: once it is the active modal
// widget, `act` runs on it (and must close it). The dialogs under test are
// opened with exec(), so the test cannot reach them otherwise.
#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

template <class T>
class TModalDriver
{
public:
    explicit TModalDriver(std::function<void(T *)> act)
        : m_timer(std::make_unique<QTimer>())
    {
        m_timer->setInterval(5);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this, act = std::move(act)] {
            auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            m_timer->stop();
            m_seen = true;
            act(dialog);
        });
        m_timer->start();
    }
    // Whether the dialog was shown at all.
    bool seen() const { return m_seen; }

private:
    std::unique_ptr<QTimer> m_timer;
    bool m_seen = false;
};
