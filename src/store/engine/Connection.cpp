#include "store/engine/Connection.h"
#include "store/engine/Collation.h"
#include "store/engine/Table.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QDir>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// engineInjectWriteFailure: writes left before the injected failure.
int g_writesBeforeFailure = -1;

// The page cache of a schema while a batch writes to it, in KiB (SQLite's
// negative cache_size): bulk jobs touch far more pages than the default
// 2 MB hold, and every page that falls out is written and read again.
// Per table file: the two large files of an import of 1,000,000 persons
// (persons and keywords) then stay well inside 1 GB together.
constexpr int kBatchCacheKiB = 128 * 1024;
constexpr int kNormalCacheKiB = 8 * 1024;
constexpr qint64 kMapBytes = qint64(1) << 30;   // per table file
// The longest sort run of an index build kept in memory, in KiB: the
// 1.3 million keyword rows of 100,000 persons fit in one.
constexpr int kSortRunKiB = 64 * 1024;

QHash<QString, std::weak_ptr<TDatabaseConnection>> &sharedDatabases()
{
    static QHash<QString, std::weak_ptr<TDatabaseConnection>> map;
    return map;
}

QHash<QString, std::weak_ptr<TConnection>> &sharedStores()
{
    static QHash<QString, std::weak_ptr<TConnection>> map;
    return map;
}

std::vector<TDatabaseConnection *> &liveDatabases()
{
    static std::vector<TDatabaseConnection *> list;
    return list;
}

// The stores written inside the open batch, kept alive until it ends: a
// table closed inside the batch must not take its uncommitted rows (and its
// schema) with it.
std::vector<std::shared_ptr<TConnection>> &batchStores()
{
    static std::vector<std::shared_ptr<TConnection>> list;
    return list;
}

int collate(void *, int aLen, const void *a, int bLen, const void *b)
{
    return compareCollated(static_cast<const char *>(a), aLen, static_cast<const char *>(b), bLen);
}

QString sqliteText(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : u"SQLite"_s;
}

bool hasEngineHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const char magic[] = "SQLite format 3";   // 15 characters and the NUL
    return f.read(16) == QByteArray(magic, 16);
}

// The cause of SQLITE_FULL, naming where the space ran out.
QString diskFullMessage(const QString &directory)
{
    if (directory.isEmpty())
        return u"Kein Speicherplatz mehr auf dem Datenträger."_s;
    return u"Kein Speicherplatz mehr auf dem Datenträger von %1."_s.arg(QDir::toNativeSeparators(directory));
}

QString directoryOf(sqlite3 *db)
{
    const char *file = db ? sqlite3_db_filename(db, "main") : nullptr;
    return file && *file ? QFileInfo(QString::fromUtf8(file)).absolutePath() : QString();
}

QString notATable(const QString &path)
{
    return u"Die Datei %1 ist keine Tabelle der Datenbank-Engine oder ist beschädigt."_s
        .arg(QFileInfo(path).fileName());
}

} // namespace

// --- TStatement

TStatement::TStatement(sqlite3 *db, const QString &sql) : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_stmt, nullptr) != SQLITE_OK)
        throw EDBEngineError(u"Fehler der Datenbank-Engine."_s, sqliteText(db));
    // Sized once: a bound text points into its buffer (short ones are kept
    // inside the std::string itself), so the vector must never move them.
    m_texts.resize(size_t(sqlite3_bind_parameter_count(m_stmt)));
}

TStatement::~TStatement()
{
    sqlite3_finalize(m_stmt);
}

void TStatement::bindInt64(int pos, qint64 value)
{
    sqlite3_bind_int64(m_stmt, pos, value);
}

void TStatement::bindText(int pos, const QString &value)
{
    if (value.isEmpty()) {
        sqlite3_bind_text(m_stmt, pos, "", 0, SQLITE_STATIC);
        return;
    }
    // Encoded into this position's own buffer, which keeps its capacity from
    // one row to the next and outlives the binding (it is only rewritten by
    // the next bindText() of the same position, which replaces the binding).
    if (pos < 1 || size_t(pos) > m_texts.size())
        return;   // no such parameter: SQLite would refuse the binding too
    std::string &buffer = m_texts[size_t(pos) - 1];
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    buffer.resize(size_t(encoder.requiredSpace(value.size())));
    char *end = encoder.appendToBuffer(buffer.data(), value);
    sqlite3_bind_text(m_stmt, pos, buffer.data(), int(end - buffer.data()), SQLITE_STATIC);
}

bool TStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const QString text = sqliteText(m_db);
    const int primary = rc & 0xFF;
    sqlite3_reset(m_stmt);
    if (primary == SQLITE_CONSTRAINT)
        throw EDBEngineError(u"Schlüsselverletzung: ein Eintrag mit diesem Schlüssel "
                                            "existiert bereits."_s, text);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw EDBEngineError(u"Die Tabelle ist gesperrt."_s, text);
    if (primary == SQLITE_FULL)
        throw EDBEngineError(diskFullMessage(directoryOf(m_db)), text);
    throw EDBEngineError(u"Fehler der Datenbank-Engine."_s, text);
}

void TStatement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

qint64 TStatement::int64(int col) const
{
    return sqlite3_column_int64(m_stmt, col);
}

QString TStatement::text(int col) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, col)) : QString();
}

QByteArrayView TStatement::utf8(int col) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    return p ? QByteArrayView(p, sqlite3_column_bytes(m_stmt, col)) : QByteArrayView();
}

bool TStatement::isNull(int col) const
{
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

// --- TDatabaseConnection

TDatabaseConnection::~TDatabaseConnection()
{
    // A batch still open when its tables close was never committed.
    if (m_inBatch)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    closeHandle();
    if (!m_directory.isEmpty()) {
        auto &shared = sharedDatabases();
        const auto it = shared.find(m_directory);
        if (it != shared.end() && it.value().expired())
            shared.erase(it);
    }
}

void TDatabaseConnection::closeHandle()
{
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    auto &live = liveDatabases();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void TDatabaseConnection::openHandle(const QString &path, int flags)
{
    // Each connection is used by one thread only; skip SQLite's mutexes and
    // its memory statistics, which cost a lock on every allocation.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    Q_UNUSED(configured);
    flags |= SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    const QByteArray name = path.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = sqliteText(m_db);
        throw EDBEngineError(u"Die Tabelle %1 kann nicht geöffnet werden."_s
                                 .arg(QFileInfo(path).fileName()), text);
    }
    sqlite3_create_collation(m_db, kCollationName, SQLITE_UTF8, nullptr, collate);
    sqlite3_busy_timeout(m_db, 5000);
    m_attachLimit = std::min(kMaxAttached, sqlite3_limit(m_db, SQLITE_LIMIT_ATTACHED, -1));
    liveDatabases().push_back(this);
}

std::shared_ptr<TDatabaseConnection> TDatabaseConnection::forDirectory(const QString &directory)
{
    const QString key = QFileInfo(directory).canonicalFilePath();
    if (auto existing = sharedDatabases().value(key).lock())
        return existing;
    std::shared_ptr<TDatabaseConnection> conn(new TDatabaseConnection);
    const QString anchor = QDir(key).filePath(QLatin1String(kTransactionAnchor));
    // A directory that takes no file takes no journal either: everything in
    // it is only read.
    if (QFileInfo(key).isWritable()) {
        try {
            conn->openHandle(anchor, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            // SQLite opens a file it cannot write (a read-only file system)
            // read-only without a word; the tables would then fail on their
            // first write with no clear cause.
            if (sqlite3_db_readonly(conn->m_db, "main") == 1)
                conn->m_readOnly = true;
        } catch (const EDBEngineError &) {
            conn->m_readOnly = true;
        }
    } else {
        conn->m_readOnly = true;
    }
    if (conn->m_readOnly) {
        conn->closeHandle();
        conn->openHandle(u":memory:"_s, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY);
    }
    conn->m_directory = key;
    sharedDatabases().insert(key, conn);
    return conn;
}

std::shared_ptr<TDatabaseConnection> TDatabaseConnection::forSingleFile(const QString &filePath, int flags)
{
    std::shared_ptr<TDatabaseConnection> conn(new TDatabaseConnection);
    conn->openHandle(filePath, flags);
    return conn;
}

QString TDatabaseConnection::attach(const QString &filePath)
{
    const QString schema = u"t%1"_s.arg(m_nextSchema++);
    QString target = filePath;
    if (m_readOnly) {
        // The directory takes no journal: read the file as it is.
        target = QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded) + u"?mode=ro"_s;
    }
    {
        TStatement st(m_db, u"ATTACH DATABASE ?1 AS %1"_s.arg(schema));
        st.bindText(1, target);
        st.step();
    }
    m_attached.push_back(schema);
    return schema;
}

void TDatabaseConnection::detach(const QString &schema)
{
    const QByteArray sql = "DETACH DATABASE " + schema.toUtf8();
    if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr)
        == SQLITE_OK)
        m_attached.erase(std::remove(m_attached.begin(), m_attached.end(), schema), m_attached.end());
}

void TDatabaseConnection::exec(const QString &sql, const QString &tableName)
{
    char *err = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString text = err ? QString::fromUtf8(err) : sqliteText(m_db);
        sqlite3_free(err);
        const int primary = sqlite3_errcode(m_db) & 0xFF;
        if (primary == SQLITE_FULL)
            throw EDBEngineError(diskFullMessage(directoryOf(m_db)), text);
        throw EDBEngineError(u"Fehler der Datenbank-Engine in Tabelle %1."_s.arg(tableName), text);
    }
}

void TDatabaseConnection::beginBatch()
{
    if (m_inBatch)
        return;
    exec(u"BEGIN IMMEDIATE"_s, QFileInfo(m_directory).fileName());
    m_inBatch = true;
}

void TDatabaseConnection::commitBatch()
{
    if (!m_inBatch)
        return;
    exec(u"COMMIT"_s, QFileInfo(m_directory).fileName());   // throws; the transaction stays open
    m_inBatch = false;
}

void TDatabaseConnection::rollbackBatch()
{
    if (!m_inBatch)
        return;
    // A failed ROLLBACK (a file vanished) leaves nothing to undo: SQLite
    // rolls the journals back when the files are opened next.
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_inBatch = false;
    for (TConnection *store : m_stores)
        store->touch();   // cursors re-read: their rows may be gone
}

// --- TConnection

TConnection::TConnection(std::shared_ptr<TDatabaseConnection> database, const QString &schema,
                         const QString &path)
    : m_database(std::move(database)), m_schema(schema), m_prefix(schema + u'.'), m_path(path)
{
    m_database->stores().push_back(this);
}

TConnection::~TConnection()
{
    auto &stores = m_database->stores();
    stores.erase(std::remove(stores.begin(), stores.end(), this), stores.end());
    if (m_schema != QLatin1String("main"))
        m_database->detach(m_schema);
    if (!m_key.isEmpty()) {
        auto &shared = sharedStores();
        const auto it = shared.find(m_key);
        if (it != shared.end() && it.value().expired())
            shared.erase(it);
    }
}

std::shared_ptr<TConnection> TConnection::acquire(const QString &filePath, bool alone)
{
    const QFileInfo info(filePath);
    const QString key = info.canonicalFilePath();
    if (auto existing = sharedStores().value(key).lock())
        return existing;
    if (!hasEngineHeader(filePath))
        throw EDBEngineError(notATable(filePath));

    std::shared_ptr<TDatabaseConnection> database = TDatabaseConnection::forDirectory(info.absolutePath());
    QString schema;
    // A file that does not fit among the attached ones, or that is opened
    // while the directory's batch transaction runs (SQLite attaches nothing
    // inside a transaction), gets a connection of its own.
    if (!alone && database->canAttach() && !database->inBatch()) {
        try {
            schema = database->attach(filePath);
        } catch (const EDBEngineError &e) {
            throw EDBEngineError(notATable(filePath), e.engineText());
        }
    } else {
        database = TDatabaseConnection::forSingleFile(filePath, database->readOnly()
                                                                    ? SQLITE_OPEN_READONLY
                                                                    : SQLITE_OPEN_READWRITE);
        schema = u"main"_s;
    }
    std::shared_ptr<TConnection> conn(new TConnection(database, schema, filePath));
    try {
        // Reading the metadata proves the file is one of ours before anything
        // is set that could write to it.
        TStatement probe(conn->db(), u"SELECT value FROM %1kl_meta WHERE key = 'TableType'"_s.arg(conn->m_prefix));
        if (!probe.step())
            conn->fail(notATable(filePath));
    } catch (const EDBEngineError &e) {
        throw EDBEngineError(notATable(filePath), e.engineText());
    }
    if (!database->readOnly()) {
        // Rollback journals: only they commit several attached files as one.
        // A file another process still holds in WAL mode stays in it (and
        // commits on its own) until that process lets go of it.
        conn->exec(u"PRAGMA %1journal_mode=TRUNCATE"_s.arg(conn->m_prefix));
        conn->exec(u"PRAGMA %1synchronous=FULL"_s.arg(conn->m_prefix));
    }
    conn->exec(u"PRAGMA %1cache_size=%2"_s.arg(conn->m_prefix).arg(-kNormalCacheKiB));
    // Reads go through a mapping of the file rather than one read call per
    // page: a walk in the order of a secondary index, or a query sorting by
    // one, fetches its rows from all over the file (three times faster at
    // 1,000,000 rows). Writes still go through the journal as before. The
    // mapped pages are the system's file cache; they count in the process's
    // resident size without being its own memory.
    conn->exec(u"PRAGMA %1mmap_size=%2"_s.arg(conn->m_prefix).arg(kMapBytes));
    if (!alone) {
        conn->m_key = key;
        sharedStores().insert(key, conn);
    }
    return conn;
}

std::unique_ptr<TConnection> TConnection::createFile(const QString &filePath, int pageSize)
{
    std::shared_ptr<TDatabaseConnection> database =
        TDatabaseConnection::forSingleFile(filePath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    std::unique_ptr<TConnection> conn(new TConnection(database, u"main"_s, filePath));
    // The page size is set before the first table exists, so the file is
    // born at it and never rewritten.
    conn->exec(u"PRAGMA page_size=%1"_s.arg(pageSize));
    conn->exec(u"PRAGMA journal_mode=TRUNCATE"_s);
    conn->exec(u"PRAGMA synchronous=FULL"_s);
    return conn;
}

void TConnection::fail(const QString &message) const
{
    throw EDBEngineError(message.contains(QLatin1String("%1"))
                             ? message.arg(QFileInfo(m_path).fileName())
                             : message,
                         sqliteText(db()));
}

std::unique_ptr<TBackendStatement> TConnection::prepare(const QString &sql)
{
    return std::make_unique<TStatement>(db(), sql);
}

void TConnection::exec(const QString &sql)
{
    m_database->exec(sql, QFileInfo(m_path).fileName());
}

QString TConnection::qualified(const QString &object) const
{
    return m_prefix + object;
}

QString TConnection::meta(const QString &key, const QString &fallback)
{
    TStatement st(db(), u"SELECT value FROM %1kl_meta WHERE key = ?1"_s.arg(m_prefix));
    st.bindText(1, key);
    return st.step() ? st.text(0) : fallback;
}

void TConnection::setMeta(const QString &key, const QString &value)
{
    TStatement st(db(), u"INSERT OR REPLACE INTO %1kl_meta(key, value) VALUES (?1, ?2)"_s.arg(m_prefix));
    st.bindText(1, key);
    st.bindText(2, value);
    st.step();
}

int TConnection::pageSize()
{
    TStatement st(db(), u"PRAGMA %1page_size"_s.arg(m_prefix));
    return st.step() ? int(st.int64(0)) : 0;
}

qint64 TConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db());
}

int TConnection::changes() const
{
    return sqlite3_changes(db());
}

void TConnection::rewrite(int pageSize)
{
    // A file still in WAL mode takes a new page size only outside it.
    exec(u"PRAGMA %1journal_mode=TRUNCATE"_s.arg(m_prefix));
    if (pageSize > 0)
        exec(u"PRAGMA %1page_size=%2"_s.arg(m_prefix).arg(pageSize));
    exec(u"VACUUM %1"_s.arg(m_schema));
}

void TConnection::copyTo(const QString &targetPath)
{
    sqlite3 *target = nullptr;
    const auto closeTarget = qScopeGuard([&] { sqlite3_close_v2(target); });
    const QString name = QFileInfo(m_path).fileName();
    if (sqlite3_open_v2(targetPath.toUtf8().constData(), &target,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        throw EDBEngineError(u"Die Kopie der Tabelle %1 kann nicht angelegt werden."_s.arg(name),
                             sqliteText(target));
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", db(), m_schema.toUtf8().constData());
    if (!backup)
        throw EDBEngineError(u"Die Tabelle %1 kann nicht kopiert werden."_s.arg(name), sqliteText(target));
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw EDBEngineError(u"Die Tabelle %1 kann nicht kopiert werden."_s.arg(name), sqliteText(target));
    // The copy is a table like any other: with a rollback journal, as
    // createFile() makes them.
    if (sqlite3_exec(target, "PRAGMA journal_mode=TRUNCATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw EDBEngineError(u"Die Tabelle %1 kann nicht kopiert werden."_s.arg(name), sqliteText(target));
}

void TConnection::beforeWrite()
{
    if (g_writesBeforeFailure >= 0 && g_writesBeforeFailure-- == 0)
        throw EDBEngineError(diskFullMessage(QFileInfo(m_path).absolutePath()), u"database or disk is full"_s);
    if (m_database->readOnly())
        throw EDBEngineError(u"Die Tabelle %1 ist schreibgeschützt: die Datenbank ist nur zum Lesen "
                                            "geöffnet."_s.arg(QFileInfo(m_path).fileName()));
    if (!TEngineBatch::active())
        return;
    auto &held = batchStores();
    if (!m_database->inBatch()) {
        m_database->beginBatch();
        // Every schema of the connection stays attached until the batch
        // ends (SQLite detaches nothing inside a transaction): a table
        // closed and opened again meanwhile finds its store as it was.
        for (TConnection *store : m_database->stores())
            if (std::shared_ptr<TConnection> kept = store->weak_from_this().lock())
                held.push_back(std::move(kept));
    }
    if (!m_batchCache) {
        if (std::find_if(held.begin(), held.end(), [this](const auto &s) { return s.get() == this; }) == held.end())
            if (std::shared_ptr<TConnection> self = weak_from_this().lock())
                held.push_back(std::move(self));
        exec(u"PRAGMA %1cache_size=%2"_s.arg(m_prefix).arg(-kBatchCacheKiB));
        m_batchCache = true;
    }
}

void TConnection::afterWrite()
{
    ++m_generation;
}

void TConnection::deferIndexes()
{
    if (!TEngineBatch::active())
        throw EDBEngineError(u"Indizes der Tabelle %1 können nur in einem Stapel zurückgestellt werden."_s
                                 .arg(QFileInfo(m_path).fileName()));
    beforeWrite();
    QStringList names;
    {
        TStatement st(db(), u"SELECT name, sql FROM %1sqlite_schema WHERE type = 'index' "
                               "AND tbl_name = 'data' AND sql LIKE 'CREATE INDEX %%'"_s.arg(m_prefix));
        while (st.step()) {
            names << st.text(0);
            // The statement the index was created with, now aimed at this
            // file's schema: rebuilt exactly as defined.
            QString sql = st.text(1);
            sql.replace(u"CREATE INDEX "_s, u"CREATE INDEX %1"_s.arg(m_prefix));
            m_deferredIndexes << sql;
        }
    }
    for (const QString &name : std::as_const(names))
        exec(u"DROP INDEX %1%2"_s.arg(m_prefix, name));
    afterWrite();
}

void TConnection::endBatchCache() noexcept
{
    if (!m_batchCache)
        return;
    m_batchCache = false;
    const QByteArray sql = u"PRAGMA %1cache_size=%2"_s.arg(m_prefix).arg(-kNormalCacheKiB).toUtf8();
    sqlite3_exec(db(), sql.constData(), nullptr, nullptr, nullptr);
}

void TConnection::rebuildDeferredIndexes()
{
    if (m_deferredIndexes.isEmpty())
        return;
    // SQLite sizes an index build's sort runs by the main database's cache,
    // the small anchor file's: with its default of 2 MB a large table is
    // sorted in many runs written to temporary files and merged again. Runs
    // of up to kSortRunKiB keep a family database's sort in memory.
    const QByteArray raise = QByteArray("PRAGMA main.cache_size=") + QByteArray::number(-kSortRunKiB);
    qint64 before = -2000;
    {
        TStatement st(db(), u"PRAGMA main.cache_size"_s);
        if (st.step())
            before = st.int64(0);
    }
    const QByteArray lower = QByteArray("PRAGMA main.cache_size=") + QByteArray::number(before);
    sqlite3_exec(db(), raise.constData(), nullptr, nullptr, nullptr);
    const auto restore = qScopeGuard([&] { sqlite3_exec(db(), lower.constData(), nullptr, nullptr, nullptr); });
    while (!m_deferredIndexes.isEmpty()) {
        exec(m_deferredIndexes.first());
        m_deferredIndexes.removeFirst();
    }
}

void TConnection::commitAllBatches()
{
    // Deferred indexes are built inside the transaction, so that a failure
    // (a unique key broken by the job, a full disk) rolls back with it.
    for (const auto &store : batchStores())
        store->rebuildDeferredIndexes();
    for (TDatabaseConnection *c : liveDatabases())
        c->commitBatch();   // throws, and the transaction stays open
    for (const auto &store : batchStores())
        store->endBatchCache();
    batchStores().clear();
}

void TConnection::rollbackAllBatches()
{
    // Moved out first: releasing the last holder of a store detaches it,
    // which only works outside a transaction.
    std::vector<std::shared_ptr<TConnection>> held;
    held.swap(batchStores());
    for (TDatabaseConnection *c : liveDatabases())
        c->rollbackBatch();
    for (const auto &store : held) {
        store->m_deferredIndexes.clear();   // the rollback brought them back
        store->endBatchCache();
    }
}

void TConnection::injectWriteFailure(int afterWrites)
{
    g_writesBeforeFailure = afterWrites;
}

// --- the backend

namespace {

class TSqliteBackend : public TEngineBackend
{
public:
    std::shared_ptr<TBackendStore> open(const QString &filePath) override
    {
        return TConnection::acquire(filePath);
    }
    std::shared_ptr<TBackendStore> openAlone(const QString &filePath) override
    {
        return TConnection::acquire(filePath, true);
    }
    std::unique_ptr<TBackendStore> create(const QString &filePath, int pageSize) override
    {
        return TConnection::createFile(filePath, pageSize);
    }
    QStringList sidecarSuffixes() const override
    {
        return {u"-journal"_s, u"-wal"_s, u"-shm"_s};
    }
};

} // namespace

TEngineBackend &engineBackend()
{
    static TSqliteBackend backend;
    return backend;
}

// --- TTableLock

TTableLock::TTableLock(const QString &tablePath, bool exclusive)
{
    const QString path = lockPath(tablePath);
    const QString name = QFileInfo(tablePath).fileName();
#ifdef Q_OS_WIN
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw EDBEngineError(u"Die Sperrdatei der Tabelle %1 kann nicht angelegt werden."_s.arg(name));
    OVERLAPPED ov = {};
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (!LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &ov)) {
        CloseHandle(h);
        throw EDBEngineError(u"Die Tabelle %1 ist gesperrt: sie wird von einem anderen "
                                            "Benutzer oder Programm verwendet."_s.arg(name));
    }
    m_handle = reinterpret_cast<qintptr>(h);
#else
    const QByteArray encoded = QFile::encodeName(path);
    int fd = ::open(encoded.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EROFS) {
        // A read-only file system: nothing there can be written, through
        // this program or another, so a shared lock on the lock file as it
        // is excludes all that needs excluding -- and without one nobody
        // ever locked the table.
        fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            return;
        exclusive = false;
    }
    if (fd < 0)
        throw EDBEngineError(u"Die Sperrdatei der Tabelle %1 kann nicht angelegt werden."_s.arg(name),
                             QString::fromLocal8Bit(strerror(errno)));
    struct flock fl = {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    if (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        ::close(fd);
        throw EDBEngineError(u"Die Tabelle %1 ist gesperrt: sie wird von einem anderen "
                                            "Benutzer oder Programm verwendet."_s.arg(name));
    }
    m_handle = fd;
#endif
}

TTableLock::~TTableLock()
{
#ifdef Q_OS_WIN
    if (m_handle != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
#else
    if (m_handle >= 0)
        ::close(int(m_handle));
#endif
}
