#include "store/engine/Connection.h"
#include "store/engine/Collation.h"
#include "store/engine/Table.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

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

QHash<QString, std::weak_ptr<TConnection>> &sharedConnections()
{
    static QHash<QString, std::weak_ptr<TConnection>> map;
    return map;
}

std::vector<TConnection *> &liveConnections()
{
    static std::vector<TConnection *> list;
    return list;
}

// The connections with an open batch transaction, kept alive until the
// batch ends: a table closed inside the batch must not take its
// uncommitted rows with it.
std::vector<std::shared_ptr<TConnection>> &batchConnections()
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

} // namespace

// --- TStatement

TStatement::TStatement(sqlite3 *db, const QString &sql) : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_stmt, nullptr) != SQLITE_OK)
        throw EDBEngineError(u"Fehler der Datenbank-Engine."_s, sqliteText(db));
}

TStatement::~TStatement()
{
    sqlite3_finalize(m_stmt);
}

void TStatement::bind(int pos, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        bindInt64(pos, value.toLongLong());
        return;
    case QMetaType::UnknownType:
        sqlite3_bind_null(m_stmt, pos);
        return;
    default:
        bindText(pos, value.toString());
    }
}

void TStatement::bindInt64(int pos, qint64 value)
{
    sqlite3_bind_int64(m_stmt, pos, value);
}

void TStatement::bindText(int pos, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(m_stmt, pos, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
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
        throw EDBEngineError(u"Der Datenträger ist voll."_s, text);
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

bool TStatement::isNull(int col) const
{
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}

// --- TConnection

TConnection::TConnection(const QString &path) : m_path(path)
{
    liveConnections().push_back(this);
}

TConnection::~TConnection()
{
    // A batch still open when its table closes was never committed.
    if (m_inBatchTransaction)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(m_db);
    auto &live = liveConnections();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void TConnection::openHandle(int flags)
{
    // Each connection is used by one thread only; skip SQLite's mutexes and
    // its memory statistics, which cost a lock on every allocation.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    Q_UNUSED(configured);
    flags |= SQLITE_OPEN_NOMUTEX;
    const QByteArray path = m_path.toUtf8();
    const int rc = sqlite3_open_v2(path.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = sqliteText(m_db);
        throw EDBEngineError(u"Die Tabelle %1 kann nicht geöffnet werden."_s
                                 .arg(QFileInfo(m_path).fileName()), text);
    }
    sqlite3_create_collation(m_db, kCollationName, SQLITE_UTF8, nullptr, collate);
    sqlite3_busy_timeout(m_db, 5000);
}

std::shared_ptr<TConnection> TConnection::acquire(const QString &filePath)
{
    const QString key = QFileInfo(filePath).canonicalFilePath();
    if (auto existing = sharedConnections().value(key).lock())
        return existing;
    if (!hasEngineHeader(filePath))
        throw EDBEngineError(u"Die Datei %1 ist keine Tabelle der Datenbank-Engine "
                                            "oder ist beschädigt."_s
                                 .arg(QFileInfo(filePath).fileName()));
    std::shared_ptr<TConnection> conn(new TConnection(filePath));
    conn->openHandle(SQLITE_OPEN_READWRITE);
    try {
        // Reading the metadata proves the file is one of ours before anything
        // is set that could write to it.
        TStatement probe(conn->m_db, u"SELECT value FROM kl_meta WHERE key = 'TableType'"_s);
        if (!probe.step())
            conn->fail(u"Die Datei %1 ist keine Tabelle der Datenbank-Engine."_s);
    } catch (const EDBEngineError &e) {
        throw EDBEngineError(u"Die Datei %1 ist keine Tabelle der Datenbank-Engine "
                                            "oder ist beschädigt."_s
                                 .arg(QFileInfo(filePath).fileName()),
                             e.engineText());
    }
    conn->exec(u"PRAGMA synchronous=NORMAL"_s);
    sharedConnections().insert(key, conn);
    return conn;
}

std::unique_ptr<TConnection> TConnection::createFile(const QString &filePath, int pageSize)
{
    std::unique_ptr<TConnection> conn(new TConnection(filePath));
    conn->openHandle(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    conn->exec(u"PRAGMA page_size=%1"_s.arg(pageSize));
    conn->exec(u"PRAGMA journal_mode=WAL"_s);
    conn->exec(u"PRAGMA synchronous=NORMAL"_s);
    return conn;
}

void TConnection::fail(const QString &message) const
{
    throw EDBEngineError(message.contains(QLatin1String("%1"))
                             ? message.arg(QFileInfo(m_path).fileName())
                             : message,
                         sqliteText(m_db));
}

void TConnection::exec(const QString &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString text = err ? QString::fromUtf8(err) : sqliteText(m_db);
        sqlite3_free(err);
        throw EDBEngineError(u"Fehler der Datenbank-Engine in Tabelle %1."_s
                                 .arg(QFileInfo(m_path).fileName()),
                             text);
    }
}

QString TConnection::meta(const QString &key, const QString &fallback)
{
    TStatement st(m_db, u"SELECT value FROM kl_meta WHERE key = ?1"_s);
    st.bindText(1, key);
    return st.step() ? st.text(0) : fallback;
}

void TConnection::setMeta(const QString &key, const QString &value)
{
    TStatement st(m_db, u"INSERT OR REPLACE INTO kl_meta(key, value) VALUES (?1, ?2)"_s);
    st.bindText(1, key);
    st.bindText(2, value);
    st.step();
}

int TConnection::pageSize()
{
    TStatement st(m_db, u"PRAGMA page_size"_s);
    return st.step() ? int(st.int64(0)) : 0;
}

qint64 TConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int TConnection::changes() const
{
    return sqlite3_changes(m_db);
}

void TConnection::beforeWrite()
{
    if (g_writesBeforeFailure >= 0 && g_writesBeforeFailure-- == 0)
        throw EDBEngineError(u"Der Datenträger ist voll."_s, u"database or disk is full"_s);
    if (TEngineBatch::active() && !m_inBatchTransaction) {
        exec(u"BEGIN IMMEDIATE"_s);
        m_inBatchTransaction = true;
        if (std::shared_ptr<TConnection> self = weak_from_this().lock())
            batchConnections().push_back(std::move(self));
    }
}

void TConnection::afterWrite()
{
    ++m_generation;
}

void TConnection::commitAllBatches()
{
    for (TConnection *c : liveConnections()) {
        if (!c->m_inBatchTransaction)
            continue;
        c->exec(u"COMMIT"_s);   // throws, and the transaction stays open
        c->m_inBatchTransaction = false;
    }
    batchConnections().clear();
}

void TConnection::rollbackAllBatches()
{
    // Moved out first: releasing the last holder of a connection closes it.
    std::vector<std::shared_ptr<TConnection>> held;
    held.swap(batchConnections());
    for (TConnection *c : liveConnections()) {
        if (!c->m_inBatchTransaction)
            continue;
        // A failed ROLLBACK (the file vanished) leaves nothing to undo:
        // SQLite rolls the journal back when the file is opened next.
        sqlite3_exec(c->m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        c->m_inBatchTransaction = false;
        ++c->m_generation;   // cursors re-read: their rows may be gone
    }
}

void TConnection::injectWriteFailure(int afterWrites)
{
    g_writesBeforeFailure = afterWrites;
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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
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
