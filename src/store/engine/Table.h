#pragma once
// src/store/engine: the table engine, the only code that knows SQLite. Its
// API (TTable, TEngineBatch, EDBEngineError) carries no SQLite type, so a
// second storage backend can plug in behind it without touching a caller.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

using namespace Qt::StringLiterals;

class TBackendStatement;
class TBackendStore;
class TTableLock;

// Column types as the table definitions name them.
enum class TFieldType { Alpha, Short, Long, Logical, AutoInc, Memo };

struct TFieldDef
{
    QString name;
    TFieldType type = TFieldType::Alpha;
    int size = 0;           // characters for Alpha; the row part (10) for Memo; 0 otherwise
    bool required = false;
};

enum TIndexOption : int {
    ixPrimary = 1,
    ixUnique = 2,
    ixCaseInsensitive = 4,
};

struct TIndexDef
{
    QString name;           // empty for the primary index
    QString fields;         // "Nachname;Vorname;Geburt"
    int options = 0;        // TIndexOption flags
};

QString fieldTypeName(TFieldType type);

// A table of the engine: one file in a database directory, reached through a
// cursor. The cursor walks the rows in the order of one index, optionally
// restricted to an inclusive range of its leading fields.
//
// State:
//   Inactive  closed; only naming, definitions and createTable() are allowed.
//   Browse    open; the current row (if !eof()) can be read, edited, deleted.
//   Edit      edit() was called; setFieldValue() changes the buffer, post()
//             writes it, cancel() drops it.
//   Insert    insert()/append() was called; the buffer holds a new row with
//             every column at its default (empty text, 0, false).
//
// Walking: the cursor remembers the index key of its current row and fetches
// the rows strictly after that key in small chunks. A write through any
// cursor on the same file invalidates the chunk, and the next step seeks
// again from the remembered key, so a walk may edit or delete rows as it goes
// and never sees a row twice.
//
// Every failure raises EDBEngineError. Without an engine batch each post()
// and deleteRecord() is committed at once.
class TTable
{
public:
    enum class TState { Inactive, Browse, Edit, Insert };

    TTable();
    ~TTable();
    TTable(const TTable &) = delete;
    TTable &operator=(const TTable &) = delete;

    // --- naming (only while closed)
    void setDatabaseName(const QString &directory);
    QString databaseName() const { return m_directory; }
    void setTableName(const QString &fileName);
    QString tableName() const { return m_tableName; }
    // The type a new table is created with; "PARADOX" unless set. After
    // open() it reports the type recorded in the file.
    void setTableType(const QString &type);
    QString tableType() const { return m_tableType; }
    void setExclusive(bool exclusive);
    bool exclusive() const { return m_exclusive; }
    // The file this table names; a file that differs only in the case of its
    // name is found as well.
    QString filePath() const;
    bool exists() const;

    // --- definitions; after open() they describe the file
    QList<TFieldDef> &fieldDefs() { return m_fieldDefs; }
    QList<TIndexDef> &indexDefs() { return m_indexDefs; }
    const QList<TFieldDef> &fieldDefs() const { return m_fieldDefs; }
    const QList<TIndexDef> &indexDefs() const { return m_indexDefs; }

    // Creates the file from the definitions, with `blockSize` bytes per block
    // (0: defaultBlockSize()). An existing file of that name is replaced;
    // fails while anybody has it open.
    void createTable(int blockSize = 0);

    // --- opening
    void open();
    void close();
    bool active() const { return m_state != TState::Inactive; }
    // Open on a directory that cannot be written (a read-only file system):
    // every write throws "Die Tabelle … ist schreibgeschützt …".
    bool readOnly() const;
    TState state() const { return m_state; }
    void emptyTable();

    // --- ordering: the index whose leading fields are exactly this list
    // (names case-insensitive); an empty list means the primary index.
    void setIndexFieldNames(const QString &fields);
    QString indexFieldNames() const { return m_indexFieldNames; }
    QString indexName() const;

    // --- ranges on the leading fields of the current index, inclusive.
    void setRange(const QVariantList &start, const QVariantList &end);
    // Rows whose leading fields equal `leading` and whose next field starts
    // with `prefix` (under the index's collation).
    void setPrefixRange(const QVariantList &leading, const QString &prefix);
    void cancelRange();

    // --- navigation
    void first();
    void next();
    void last();
    bool eof() const;
    // Positions on the first row whose leading index fields equal `key`
    // (within the range); false leaves the cursor where it was.
    bool findKey(const QVariantList &key);
    // Whether findKey(key) would find a row; the cursor does not move.
    bool containsKey(const QVariantList &key);

    // --- editing
    void insert();
    void append() { insert(); }
    void edit();
    void post();
    void cancel();
    // Deletes the current row; the row after it becomes current.
    void deleteRecord();
    // Deletes every row of the current range at once (a range must be set);
    // returns how many.
    int deleteRange();

    QVariant fieldValue(const QString &name) const;
    // The same by the position fieldIndex() gave, for walks that read the
    // same columns of many rows.
    QVariant fieldValueAt(int column) const;
    void setFieldValue(const QString &name, const QVariant &value);
    QString asString(const QString &name) const;
    int asInteger(const QString &name) const;
    bool asBoolean(const QString &name) const;
    QStringList memoLines(const QString &name) const;
    void setMemoLines(const QString &name, const QStringList &lines);
    int fieldIndex(const QString &name) const;   // -1 when unknown

    // The columns (positions fieldIndex() gave) a walk reads from each row;
    // empty: all of them (the default, also after open()). Rows are then
    // fetched with these columns and the current index's fields only, which
    // makes long walks over wide tables cheaper. Reading any other column of
    // a row looks the row up once more, so every column still reads
    // correctly, only slower.
    void setFetchColumns(const QVector<int> &columns);

    // Appends rows: `values` holds one value for each of `columns`
    // (positions fieldIndex() gave) per row, row after row; every other
    // column gets its default and an AutoInc column its number, in the order
    // of the rows. Values are checked as setFieldValue() checks them. Several
    // rows are written per statement, each statement at once: inside an
    // engine batch the whole call is all-or-nothing with the batch, outside
    // one a failure leaves the rows of earlier statements. The cursor's
    // current row stays as it was (a walk re-reads from its key).
    void appendRows(const QVector<int> &columns, const QVector<QVariant> &values);

    // For a job that fills this table with many rows inside an engine batch:
    // the table's non-unique secondary indexes are dropped now and built
    // again, one sort each, when the batch commits (a rollback brings them
    // back as they were). Until then queries that would use them sort or
    // scan instead: only for tables the job writes rather than searches.
    void deferIndexes();
    // Commits what was posted (inside an engine batch: the open batch part).
    void flushBuffers();
    // Rows in the current range, or in the whole table without one.
    int recordCount();
    QList<TFieldDef> columnDescriptors() const { return m_fieldDefs; }

    // --- physical options, as recorded in the file
    int blockSize() const;
    int tableLevel() const;
    bool strictIntegrity() const;

    // The name of the collation of case-insensitive indexes.
    static QString defaultLanguageDriver();
    // Rewrites a closed table with one changed option: "BLOCK SIZE", "LEVEL"
    // or "STRICTINTEGRTY". Fails while anybody has the table open.
    static void restructure(const QString &filePath, const QString &optionName,
                            const QString &value);
    // Block size of newly created tables (engine configuration).
    static int defaultBlockSize();
    static void setDefaultBlockSize(int bytes);

    struct TKeyPart
    {
        int column = -1;            // -1: the row id
        QString sql;                // column expression with its collation
        bool caseInsensitive = false;
    };
    struct TRow
    {
        qint64 rowid = 0;
        QVector<QVariant> values;
    };
    // A row as fetched, its columns still in the storage's form in one
    // buffer: an offset per column, then at each offset a 64-bit number or a
    // 32-bit length (-1 for NULL) and that many UTF-8 bytes. A walk converts
    // only the columns somebody asks for.
    struct TPackedRow
    {
        qint64 rowid = 0;
        QByteArray bytes;
    };

private:
    void requireActive(const char *operation) const;
    void requireBrowse(const char *operation) const;
    void loadDefinitions();
    void selectIndex(int indexPos);
    int resolveIndex(const QString &fields) const;
    void buildQueries();
    int columnOrThrow(const QString &name) const;
    QVariant normalised(int column, const QVariant &value) const;
    QVector<QVariant> keyOf(const TPackedRow &row) const;
    QVariant unpack(const TPackedRow &row, int column) const;
    // The current row's value of `column`, converted on first use.
    const QVariant &currentValue(int column) const;
    const QVector<QVariant> &currentKey() const;
    TRow currentRow() const;
    // <0, 0, >0 as the current index orders two keys of keyOf(); for the
    // assertions of the walking order.
    int compareKeys(const QVector<QVariant> &a, const QVector<QVariant> &b) const;
    bool fetchChunk(bool fromStart);
    // The cached fetch statement with `condition` (" AND …") before the
    // range; its placeholders: the condition's, the range's, the limit.
    TBackendStatement &fetchStatement(TBackendStatement *&cached, const QString &condition);
    // Binds the range from `pos` and the limit, and appends the rows fetched.
    int appendFetched(TBackendStatement &st, int pos, int limit);
    bool stepCursor();
    void setCurrent(const TPackedRow &row);
    void setCurrent(const TRow &row);
    bool inPrefix(const TPackedRow &row) const;
    TRow defaultRow() const;
    void prepareWriteColumns();
    void bindValue(TBackendStatement &st, int pos, int column, const QVariant &value) const;
    TBackendStatement &statement(const QString &sql);
    TPackedRow readRow(const TBackendStatement &st) const;
    // `selected`: the table columns of the statement's columns 1…, in order.
    TPackedRow readRow(const TBackendStatement &st, const QVector<int> &selected) const;
    bool fetched(const TPackedRow &row, int column) const;
    // Reads the columns the narrowed fetch left out of the current row.
    void completeCurrent() const;
    void buildSelectList();
    void bindKeyValues(TBackendStatement &st, int &pos, const QVariantList &values, int firstPart) const;
    void bindRange(TBackendStatement &st, int &pos) const;
    QString tupleSql(int firstPart, int count) const;
    void invalidateChunk() { m_chunkValid = false; }
    // first() only notes that the cursor belongs on the first row; the row is
    // fetched when somebody looks (eof, a value, next, edit, delete). Choosing
    // an index or a range costs no query until then.
    void ensurePositioned() const;
    void positionFirst();
    bool m_pendingFirst = false;

    QString m_directory;
    QString m_tableName;
    QString m_tableType = u"PARADOX"_s;
    bool m_exclusive = false;
    QList<TFieldDef> m_fieldDefs;
    QList<TIndexDef> m_indexDefs;

    TState m_state = TState::Inactive;
    std::shared_ptr<TBackendStore> m_conn;
    QString m_data;               // the SQL name of the row table
    std::unique_ptr<TTableLock> m_lock;
    int m_rowidColumn = -1;     // column that is the row id (integer primary key), or -1
    int m_autoIncColumn = -1;
    QVector<bool> m_declaredCI;   // text columns declared with the case-insensitive collation

    // ordering and range
    int m_indexPos = 0;
    QString m_indexFieldNames;
    QVector<TKeyPart> m_keyParts;   // index fields, then the row id as tie-break
    QVariantList m_rangeStart;
    QVariantList m_rangeEnd;
    bool m_prefixMode = false;
    int m_prefixField = -1;     // key part index the prefix applies to
    QString m_prefixFolded;
    QString m_rangeSql;         // " AND (...)" or empty
    QString m_selectColumns;        // rowid, then the columns of m_selectMap
    QString m_selectAllColumns;     // rowid, then every column
    QVector<int> m_selectMap;
    QVector<int> m_allColumns;      // 0 … columns-1
    QVector<int> m_fetchWanted;     // setFetchColumns(); empty: all
    QString m_orderAsc;
    QString m_orderDesc;
    QString m_keyTuple;

    // cursor
    bool m_eof = true;
    bool m_hasCurrent = false;
    mutable TPackedRow m_current;   // completeCurrent() may widen it
    // Converted columns of m_current (valid where m_currentConverted is set)
    // and its key, computed when first needed.
    mutable QVector<QVariant> m_currentValues;
    mutable QVector<bool> m_currentConverted;
    mutable QVector<QVariant> m_currentKey;
    mutable bool m_currentKeyValid = false;
    QVector<TPackedRow> m_chunk;
    int m_chunkPos = 0;
    int m_chunkSize = 16;
    bool m_chunkExhausted = false;   // the last fetch returned fewer rows than asked
    quint64 m_chunkGeneration = 0;
    bool m_chunkValid = false;
    QHash<QString, std::shared_ptr<TBackendStatement>> m_statements;
    mutable QHash<QString, int> m_columnCache;   // spelling of a column name -> column
    QHash<QString, int> m_indexLookup;           // field list -> index position
    int m_orderFor = -1;                         // index the ORDER BY texts were built for
    QVector<int> m_writeColumns;                 // columns post() writes (all but AutoInc)
    QString m_writeNames;                        // their quoted names, comma-separated
    QString m_insertSql;
    QString m_updateSql;
    TRow m_defaultRow;               // every column at its default, for insert()
    TRow m_buffer;                   // Edit/Insert buffer
    // The statements of the current index and range, found once per choice
    // of them instead of by their text on every step (owned by m_statements;
    // cleared whenever the index or the range changes and on close).
    TBackendStatement *m_fetchFirstStmt = nullptr;
    TBackendStatement *m_fetchAfterStmt = nullptr;
    TBackendStatement *m_fetchGroupStmt = nullptr;   // same index fields, greater row id
    TBackendStatement *m_fetchLaterStmt = nullptr;   // greater index fields
    QVector<TBackendStatement *> m_findKeyStmts;   // by number of key fields
    TBackendStatement *m_insertStmt = nullptr;
    TBackendStatement *m_updateStmt = nullptr;
};

// Makes a job's writes all-or-nothing: while a batch exists, the tables
// written to keep one transaction open (no intermediate commits). The
// outermost batch writes them in commit(); a batch that ends without
// commit() -- an exception, or a job that was cancelled -- rolls every one
// of them back, so the tables are exactly as before the batch. Inner
// batches neither commit nor roll back: the outermost one decides.
//
// The table files of one directory commit together, atomically: after a
// crash or a kill at any moment -- also in the middle of commit() -- they
// hold either all of the batch or none of it. (A table opened while its
// directory's batch already writes, and tables of other directories, commit
// on their own.) Writes outside a batch commit one row at a time.
//
// Cursors of the process see the batch's rows while it lasts; after a
// rollback they re-read from their current key.
class TEngineBatch
{
public:
    TEngineBatch();
    ~TEngineBatch();
    TEngineBatch(const TEngineBatch &) = delete;
    TEngineBatch &operator=(const TEngineBatch &) = delete;
    // Commits every open transaction of the batch (outermost batch only).
    // Throws EDBEngineError when a file cannot be written; the transactions
    // not yet committed are then rolled back by the destructor.
    void commit();
    static bool active();

private:
    bool m_committed = false;
};

// For tests of failure paths: the `afterWrites`+1-th row write from now on
// fails with the engine error of a full disk, as if the medium had filled
// up; -1 (the default) switches this off.
void engineInjectWriteFailure(int afterWrites);
