#pragma once
// src/store/engine: whole table files for copy, archive and restore code,
// which reads and replaces the bytes of a table without opening it as a
// table.
//
// The rule for such code: it reads or replaces a table file only while it
// holds a TTableFileLock on that table and has no cursor of its own open on
// it. (The storage's own byte-range locks are classic POSIX locks; closing
// any descriptor of the file -- a QFile, libzip's reader -- would silently
// drop them while a cursor of this process is open.)
#include <QString>
#include <QStringList>

#include <memory>

class TTableLock;

// A lock-only handle: the same lock "open shared" and "open exclusive" take,
// without opening the file. Shared beside shared is fine; exclusive
// conflicts with every other handle and open, in this process and in others.
// Throws EDBEngineError (the engine's "… ist gesperrt" text) on a conflict.
class TTableFileLock
{
public:
    TTableFileLock(const QString &tablePath, bool exclusive);
    ~TTableFileLock();
    TTableFileLock(const TTableFileLock &) = delete;
    TTableFileLock &operator=(const TTableFileLock &) = delete;
    QString tablePath() const { return m_tablePath; }

private:
    QString m_tablePath;
    std::unique_ptr<TTableLock> m_lock;
};

// Brings every committed change of the table into its data file: a
// write-ahead log is checkpointed and truncated, a hot rollback journal left
// by a killed writer is rolled back. Afterwards the data file alone holds the
// table as last committed. Checks isEngineTable() before it opens the file,
// so a file that is not an engine table is never written; throws
// EDBEngineError for it and for every storage failure.
void checkpointTable(const QString &tablePath);

// True for the name of a file that the engine keeps beside a table while it
// works ("Person.DB-journal", "-wal", "-shm", the lock file "Person.DB.lck")
// and for the directory's transaction anchor and its journals: never data of
// their own. Letter case is ignored.
bool isEngineSidecar(const QString &fileName);

// The sidecar files of `tablePath` that exist now, lock file excluded.
QStringList tableSidecars(const QString &tablePath);

// Deletes the journal, log and shared-memory sidecars of `tablePath`, for a
// table whose data file is about to be replaced: the storage would otherwise
// replay a stale log or journal into the new file. Call it under an exclusive
// TTableFileLock. False when one of them cannot be deleted.
bool removeTableSidecars(const QString &tablePath);

// Reads the bytes of a table file as one committed state. From open() to
// close() the storage's own read lock is held, so no writer in any process
// changes the file meanwhile (writers wait, and fail after the engine's busy
// timeout). Use it under a TTableFileLock, after checkpointTable().
class TTableFileReader
{
public:
    TTableFileReader();
    ~TTableFileReader();   // closes
    TTableFileReader(const TTableFileReader &) = delete;
    TTableFileReader &operator=(const TTableFileReader &) = delete;

    // False with errorString() set when the file cannot be read.
    bool open(const QString &tablePath);
    qint64 size() const { return m_size; }
    // Bytes read, 0 at the end, -1 on an error (see errorString()).
    qint64 read(char *data, qint64 maxSize);
    void close();
    QString errorString() const { return m_error; }

private:
    struct TState;
    std::unique_ptr<TState> m_state;
    qint64 m_size = 0;
    QString m_error;
};
