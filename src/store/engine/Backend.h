#pragma once
// The seam between a table cursor and the storage under it. TTable keeps
// the cursor (states, key order, chunks, value rules) and builds its queries;
// everything it asks of the storage goes through these three interfaces.
// SQLite (Connection.h) is the only implementation.
//
// A second backend (say, a database server holding a family database shared
// by several users) implements them and receives the same SQL: row values,
// "rowid" as the row id, "?" placeholders and "COLLATE kinlore_de1" (see
// Collation.h) for the case-insensitive order; it maps these to its own
// dialect. Nothing outside src/store/engine sees these interfaces.
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>

// A prepared statement. Every failing call throws EDBEngineError.
class TBackendStatement
{
public:
    virtual ~TBackendStatement() = default;
    virtual void bindInt64(int pos, qint64 value) = 0;   // positions are 1-based
    virtual void bindText(int pos, const QString &value) = 0;
    // true: a row is there to read; false: the statement is done.
    virtual bool step() = 0;
    // Makes the statement ready to run again and clears its bindings.
    virtual void reset() = 0;
    virtual qint64 int64(int col) const = 0;             // columns are 0-based
    virtual QString text(int col) const = 0;
    // The column's text as UTF-8, valid until the next step or reset; a
    // view with a null data pointer for NULL.
    virtual QByteArrayView utf8(int col) const = 0;
};

// The storage of one table, shared by every cursor on that table in this
// process, so that they see each other's writes at once.
class TBackendStore
{
public:
    virtual ~TBackendStore() = default;
    virtual std::unique_ptr<TBackendStatement> prepare(const QString &sql) = 0;
    virtual void exec(const QString &sql) = 0;
    // The name by which SQL reaches the table's object `object` ("data",
    // "kl_meta"): several stores may share one connection.
    virtual QString qualified(const QString &object) const = 0;
    // The store only reads (a read-only directory or file).
    virtual bool readOnly() const = 0;
    // The table's own metadata ("TableType", "TableLevel", …).
    virtual QString meta(const QString &key, const QString &fallback = QString()) = 0;
    virtual void setMeta(const QString &key, const QString &value) = 0;
    virtual int pageSize() = 0;
    virtual qint64 lastInsertRowId() const = 0;
    virtual int changes() const = 0;   // rows changed by the last statement
    // Called around each write (batch transactions and the write count).
    virtual void beforeWrite() = 0;
    virtual void afterWrite() = 0;
    // Counts the writes through this store; a cursor whose fetched rows are
    // older seeks again.
    virtual quint64 generation() const = 0;
    // Inside a batch: the table's non-unique secondary indexes are dropped
    // now and built again, each in one sort, when the batch commits (or
    // restored by its rollback). Queries meanwhile run unindexed.
    virtual void deferIndexes() = 0;
    // Rewrites the whole table compactly; at a new page size when > 0.
    // Only while no cursor has the table open.
    virtual void rewrite(int pageSize) = 0;
    // Writes a consistent copy of the table into the new file `targetPath`,
    // also while other cursors write to it.
    virtual void copyTo(const QString &targetPath) = 0;
};

// Creates and opens the tables of one kind of storage.
class TEngineBackend
{
public:
    virtual ~TEngineBackend() = default;
    // The store of an existing table file, shared with the cursors that have
    // it open already. Throws EDBEngineError when the file is no table of
    // this backend; such a file is left unchanged.
    virtual std::shared_ptr<TBackendStore> open(const QString &filePath) = 0;
    // The same for a table nobody has open, on a connection of its own: for
    // rewriting the whole file.
    virtual std::shared_ptr<TBackendStore> openAlone(const QString &filePath) = 0;
    // A new empty store in a file that does not exist yet; not shared.
    virtual std::unique_ptr<TBackendStore> create(const QString &filePath, int pageSize) = 0;
    // Files beside a table file that the storage keeps while it works
    // ("-journal", "-wal"): part of the table, never data of their own.
    virtual QStringList sidecarSuffixes() const = 0;
};

// The backend every table uses.
TEngineBackend &engineBackend();
