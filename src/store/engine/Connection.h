#pragma once
// Engine-private: the SQLite side of a table file. Nothing outside
// src/store/engine includes this header.
#include "store/engine/EngineError.h"

#include <QString>
#include <QVariant>

#include <memory>

using namespace Qt::StringLiterals;

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement; every failing call throws EDBEngineError.
class TStatement
{
public:
    TStatement(sqlite3 *db, const QString &sql);
    ~TStatement();
    TStatement(const TStatement &) = delete;
    TStatement &operator=(const TStatement &) = delete;

    void bind(int pos, const QVariant &value);   // 1-based
    void bindInt64(int pos, qint64 value);
    void bindText(int pos, const QString &value);
    bool step();            // true: a row is there
    void reset();
    qint64 int64(int col) const;
    QString text(int col) const;
    bool isNull(int col) const;
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// One SQLite connection per table file and process, shared by all cursors
// on that file so that they see each other's writes and share one
// transaction inside an engine batch.
class TConnection : public std::enable_shared_from_this<TConnection>
{
public:
    // Opens (or shares) the connection of an existing engine table file.
    // Reads nothing but the header before it knows the file is an engine
    // table, and writes nothing to a file that is not one.
    static std::shared_ptr<TConnection> acquire(const QString &filePath);
    // A fresh database file for createTable(); not registered for sharing.
    static std::unique_ptr<TConnection> createFile(const QString &filePath, int pageSize);
    ~TConnection();

    sqlite3 *db() const { return m_db; }
    QString filePath() const { return m_path; }
    void exec(const QString &sql);
    QString meta(const QString &key, const QString &fallback = QString());
    void setMeta(const QString &key, const QString &value);
    int pageSize();
    qint64 lastInsertRowId() const;
    int changes() const;   // rows changed by the last statement

    // Called around each write: begins the batch transaction when a batch is
    // open, and counts the write for the cursors (generation()).
    void beforeWrite();
    void afterWrite();
    quint64 generation() const { return m_generation; }

    // The end of an engine batch. commitAllBatches throws on the first file
    // that cannot be committed (the others stay open for the rollback);
    // rollbackAllBatches never throws.
    static void commitAllBatches();
    static void rollbackAllBatches();
    static void injectWriteFailure(int afterWrites);
    [[noreturn]] void fail(const QString &message) const;

private:
    explicit TConnection(const QString &path);
    void openHandle(int flags);

    QString m_path;
    sqlite3 *m_db = nullptr;
    bool m_inBatchTransaction = false;
    quint64 m_generation = 0;
};

// The real lock that stands for "open shared" and "open exclusive": a
// whole-file lock on a small sidecar file beside the table. Open-file-
// description locks on Linux (a second open in the same process conflicts
// too, and closing SQLite's own descriptors cannot drop it), LockFileEx on
// Windows.
class TTableLock
{
public:
    // Throws EDBEngineError when the lock is held incompatibly elsewhere.
    TTableLock(const QString &tablePath, bool exclusive);
    ~TTableLock();
    TTableLock(const TTableLock &) = delete;
    TTableLock &operator=(const TTableLock &) = delete;
    static QString lockPath(const QString &tablePath) { return tablePath + u".lck"_s; }

private:
    qintptr m_handle = -1;
};
