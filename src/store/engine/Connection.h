#pragma once
// Engine-private: the SQLite side of a table file, the one implementation
// of the backend interfaces. Nothing outside src/store/engine includes this
// header.
#include "store/engine/Backend.h"
#include "store/engine/EngineError.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement; every failing call throws EDBEngineError.
class TStatement : public TBackendStatement
{
public:
    TStatement(sqlite3 *db, const QString &sql);
    ~TStatement();
    TStatement(const TStatement &) = delete;
    TStatement &operator=(const TStatement &) = delete;

    void bindInt64(int pos, qint64 value) override;
    void bindText(int pos, const QString &value) override;
    bool step() override;   // true: a row is there
    void reset() override;
    qint64 int64(int col) const override;
    QString text(int col) const override;
    QByteArrayView utf8(int col) const override;
    bool isNull(int col) const;
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    std::vector<std::string> m_texts;   // UTF-8 of the bound texts, by position - 1
};

// The anchor file of a database directory's connection (see below).
inline constexpr char kTransactionAnchor[] = "Kinlore.txn";

// One SQLite connection per database directory and process. Its main
// database is the small anchor file kTransactionAnchor in that directory,
// which holds no data; every table file of the directory is attached to it
// as its own schema ("t1", "t2", …) in rollback-journal mode with full
// syncs. A transaction that writes several table files therefore commits
// them together through SQLite's super-journal beside the anchor: after a
// crash at any moment each file is rolled back or committed as a whole set,
// never some files of a transaction without the others.
//
// Without an anchor (a read-only directory) the main database is in memory
// and every table file is attached read-only.
//
// SQLite attaches at most kMaxAttached files to a connection; a table file
// beyond that gets a connection of its own (its writes then commit on their
// own). A family database has fewer table files than that.
class TDatabaseConnection
{
public:
    static constexpr int kMaxAttached = 10;

    // The connection of `directory`, shared while anybody holds it.
    static std::shared_ptr<TDatabaseConnection> forDirectory(const QString &directory);
    // A connection of its own whose main database is `filePath` itself
    // (a table file that is created, or one that did not fit).
    static std::shared_ptr<TDatabaseConnection> forSingleFile(const QString &filePath, int flags);
    ~TDatabaseConnection();
    TDatabaseConnection(const TDatabaseConnection &) = delete;
    TDatabaseConnection &operator=(const TDatabaseConnection &) = delete;

    sqlite3 *db() const { return m_db; }
    bool readOnly() const { return m_readOnly; }
    bool canAttach() const { return int(m_attached.size()) < m_attachLimit; }
    // Attaches `filePath` and returns its schema name; throws when SQLite
    // cannot attach it.
    QString attach(const QString &filePath);
    // Detaches a schema once no store uses it; never throws (a schema that
    // cannot be detached now stays until the connection closes).
    void detach(const QString &schema);
    void exec(const QString &sql, const QString &tableName);

    // Batch transactions: one per connection while an engine batch writes.
    void beginBatch();
    bool inBatch() const { return m_inBatch; }
    void commitBatch();           // throws; the transaction stays open then
    void rollbackBatch();         // never throws
    // Called by every store of this connection after a rollback: their
    // cursors must read again.
    std::vector<class TConnection *> &stores() { return m_stores; }

private:
    TDatabaseConnection() = default;
    void openHandle(const QString &path, int flags);
    void closeHandle();   // also leaves the list of live connections

    QString m_directory;
    sqlite3 *m_db = nullptr;
    bool m_readOnly = false;
    bool m_inBatch = false;
    int m_attachLimit = kMaxAttached;
    int m_nextSchema = 1;
    std::vector<QString> m_attached;
    std::vector<class TConnection *> m_stores;
};

// The storage of one table file: a schema of its directory's connection,
// shared by all cursors on that file so that they see each other's writes
// and share one transaction inside an engine batch.
class TConnection : public TBackendStore, public std::enable_shared_from_this<TConnection>
{
public:
    // Opens (or shares) the store of an existing engine table file. Reads
    // nothing but the header before it knows the file is an engine table,
    // and writes nothing to a file that is not one.
    // `alone`: on a connection of its own, not shared (see openAlone()).
    static std::shared_ptr<TConnection> acquire(const QString &filePath, bool alone = false);
    // A fresh database file for createTable(); not registered for sharing.
    static std::unique_ptr<TConnection> createFile(const QString &filePath, int pageSize);
    ~TConnection() override;

    sqlite3 *db() const { return m_database->db(); }
    QString filePath() const { return m_path; }
    std::unique_ptr<TBackendStatement> prepare(const QString &sql) override;
    void exec(const QString &sql) override;
    QString qualified(const QString &object) const override;
    QString meta(const QString &key, const QString &fallback = QString()) override;
    void setMeta(const QString &key, const QString &value) override;
    int pageSize() override;
    qint64 lastInsertRowId() const override;
    int changes() const override;   // rows changed by the last statement
    void rewrite(int pageSize) override;
    // SQLite's online backup in one step: one read snapshot, so writers
    // elsewhere neither wait for the copy nor show up half in it.
    void copyTo(const QString &targetPath) override;
    bool readOnly() const override { return m_database->readOnly(); }

    // Called around each write: begins the batch transaction when a batch is
    // open, and counts the write for the cursors (generation()).
    void beforeWrite() override;
    void afterWrite() override;
    quint64 generation() const override { return m_generation; }
    void touch() { ++m_generation; }

    // Bulk loading inside a batch: drops the table's non-unique secondary
    // indexes now and creates them again from the table's own definitions
    // when the batch commits.
    void deferIndexes() override;

    // The end of an engine batch. commitAllBatches throws on the first
    // connection that cannot be committed (the others stay open for the
    // rollback); rollbackAllBatches never throws.
    static void commitAllBatches();
    static void rollbackAllBatches();
    static void injectWriteFailure(int afterWrites);
    [[noreturn]] void fail(const QString &message) const;

private:
    TConnection(std::shared_ptr<TDatabaseConnection> database, const QString &schema, const QString &path);
    void rebuildDeferredIndexes();
    void endBatchCache() noexcept;   // back to the normal page cache

    std::shared_ptr<TDatabaseConnection> m_database;
    QString m_schema;     // "main" for a connection of its own
    QString m_prefix;     // the schema as a prefix of table names: "t3."
    QString m_path;
    QString m_key;        // canonical path under which the store is shared
    quint64 m_generation = 0;
    QStringList m_deferredIndexes;   // CREATE INDEX statements to run at commit
    bool m_batchCache = false;       // the page cache is the batch's large one
};

// The real lock that stands for "open shared" and "open exclusive": a
// whole-file lock on a small sidecar file beside the table. Open-file-
// description locks on Linux (a second open in the same process conflicts
// too, and closing SQLite's own descriptors cannot drop it), LockFileEx on
// Windows. On a read-only file system the lock is shared whatever was asked
// (nothing can be written there), and a table without a lock file there is
// opened without a lock.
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
