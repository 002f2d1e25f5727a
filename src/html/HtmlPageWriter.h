#pragma once
#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Writes finished pages through TSafeFile on a few threads of its own.
//
// Each page is one TSafeFile (temporary file, all bytes checked, synced to
// the disk, renamed over the target), so a failure never leaves a
// half-written page. The sync per file is what costs: one thread manages a
// few hundred pages a second, while several in flight let the file system
// commit them together (measured on ext4: 300/s with one thread, 2,700/s
// with sixteen).
//
// The first failure sticks: later pages are dropped, and submit() and
// finish() report it. The queue holds at most kQueueLimit pages, so memory
// stays bounded whatever the site's size.
class THtmlPageWriter
{
public:
    static constexpr int kThreads = 16;
    static constexpr size_t kQueueLimit = 256;

    THtmlPageWriter();
    ~THtmlPageWriter();   // waits for the queued pages
    THtmlPageWriter(const THtmlPageWriter &) = delete;
    THtmlPageWriter &operator=(const THtmlPageWriter &) = delete;

    // Queues `bytes` as the whole file `path`; waits while the queue is
    // full. False once a page failed (error() says why).
    bool submit(const QString &path, QByteArray bytes);
    // Waits until every queued page is written. False after a failure.
    bool finish();
    QString error() const;

private:
    struct TPage
    {
        QString path;
        QByteArray bytes;
    };
    void work();

    mutable std::mutex m_mutex;
    std::condition_variable m_ready;     // a page queued, or stopping
    std::condition_variable m_room;      // a page taken, or all done
    std::deque<TPage> m_queue;
    int m_busy = 0;                      // pages taken and not yet written
    bool m_stopping = false;
    QString m_error;
    std::vector<std::thread> m_threads;
};
