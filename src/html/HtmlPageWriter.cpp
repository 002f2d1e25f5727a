/*
 * Feeds a fixed pool of worker threads from a bounded queue guarded by one mutex. m_ready wakes
 * workers when a page arrives or when stopping. m_room wakes submit() when there is space, and
 * wakes finish() and the destructor when work drains. Workers write each page outside the lock,
 * and m_busy counts pages already taken off the queue, so "queue empty" alone never signals
 * completion.
 */
#include "html/HtmlPageWriter.h"

#include "base/SafeFile.h"

THtmlPageWriter::THtmlPageWriter()
{
    m_threads.reserve(kThreads);
    for (int i = 0; i < kThreads; ++i)
        m_threads.emplace_back([this] { work(); });
}

THtmlPageWriter::~THtmlPageWriter()
{
    {
        std::unique_lock lock(m_mutex);
        // Draining before m_stopping is set ensures no worker exits while pages are still queued,
        // because a worker returns only once stopping is set and the queue is empty.
        m_room.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
        m_stopping = true;
    }
    m_ready.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

bool THtmlPageWriter::submit(const QString &path, QByteArray bytes)
{
    std::unique_lock lock(m_mutex);
    // Waking on an error as well keeps a submitter from blocking forever on a full queue that
    // stopped draining after a failure.
    m_room.wait(lock, [this] { return m_queue.size() < kQueueLimit || !m_error.isEmpty(); });
    if (!m_error.isEmpty())
        return false;
    m_queue.push_back(TPage{path, std::move(bytes)});
    lock.unlock();
    m_ready.notify_one();
    return true;
}

bool THtmlPageWriter::finish()
{
    std::unique_lock lock(m_mutex);
    m_room.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
    return m_error.isEmpty();
}

QString THtmlPageWriter::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void THtmlPageWriter::work()
{
    for (;;) {
        TPage page;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
            if (m_queue.empty())
                return;
            page = std::move(m_queue.front());
            m_queue.pop_front();
            // m_busy is raised under the same lock as the pop, so finish() never sees an empty
            // queue while a page is still in flight uncounted.
            ++m_busy;
        }
        m_room.notify_all();
        QString failure;
        {
            std::unique_lock lock(m_mutex);
            // After a failure, pages still in the queue are taken and counted down but not
            // written.
            const bool failedBefore = !m_error.isEmpty();
            lock.unlock();
            if (!failedBefore) {
                const TResult<void> written = writeFileSafely(page.path, page.bytes);
                if (!written)
                    failure = written.error();
            }
        }
        {
            std::lock_guard lock(m_mutex);
            if (!failure.isEmpty() && m_error.isEmpty())
                m_error = failure;
            --m_busy;
        }
        m_room.notify_all();
    }
}
