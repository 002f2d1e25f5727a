#include "store/engine/TableFileOps.h"
#include "store/engine/Backend.h"
#include "store/engine/Connection.h"
#include "store/engine/EngineError.h"
#include "store/engine/TableProbe.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

QString sqliteMessage(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : u"out of memory"_s;
}

// A connection of its own on one table file, outside the directory's shared
// connection: the callers hold a lock-only handle and no cursor.
sqlite3 *openOwnConnection(const QString &tablePath)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(tablePath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        const QString text = sqliteMessage(db);
        sqlite3_close_v2(db);
        throw EDBEngineError(u"Die Tabelle %1 kann nicht geöffnet werden."_s.arg(QFileInfo(tablePath).fileName()),
                             text);
    }
    sqlite3_busy_timeout(db, 5000);
    return db;
}

void execOrThrow(sqlite3 *db, const char *sql, const QString &tablePath)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw EDBEngineError(u"Fehler der Datenbank-Engine in Tabelle %1."_s.arg(QFileInfo(tablePath).fileName()),
                             sqliteMessage(db));
}

QString journalMode(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    QString mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return mode.toLower();
}

} // namespace

TTableFileLock::TTableFileLock(const QString &tablePath, bool exclusive)
    : m_tablePath(tablePath), m_lock(std::make_unique<TTableLock>(tablePath, exclusive))
{
}

TTableFileLock::~TTableFileLock() = default;

void checkpointTable(const QString &tablePath)
{
    const QString name = QFileInfo(tablePath).fileName();
    if (!QFileInfo::exists(tablePath))
        throw EDBEngineError(u"Die Tabelle %1 wurde nicht gefunden."_s.arg(name), tablePath);
    // Before anything that could write: setting a journal mode rewrites the
    // header of whatever file it is given.
    if (!isEngineTable(tablePath))
        throw EDBEngineError(u"Die Datei %1 ist keine Tabelle der Datenbank-Engine."_s.arg(name), tablePath);
    sqlite3 *db = openOwnConnection(tablePath);
    const auto closeDb = qScopeGuard([&] { sqlite3_close_v2(db); });
    // The first read rolls a hot journal back and finds a write-ahead log.
    execOrThrow(db, "SELECT count(*) FROM kl_meta", tablePath);
    if (journalMode(db) == u"wal"_s) {
        execOrThrow(db, "PRAGMA wal_checkpoint(TRUNCATE)", tablePath);
        // Leaving WAL mode deletes the log; while another process still has
        // the file open in WAL mode it stays (empty) until that one closes.
        sqlite3_exec(db, "PRAGMA journal_mode=TRUNCATE", nullptr, nullptr, nullptr);
    }
}

bool isEngineSidecar(const QString &fileName)
{
    for (const QString &suffix : engineBackend().sidecarSuffixes())
        if (fileName.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    return fileName.endsWith(u".lck"_s, Qt::CaseInsensitive)
        || fileName.startsWith(QLatin1String(kTransactionAnchor), Qt::CaseInsensitive);
}

QStringList tableSidecars(const QString &tablePath)
{
    QStringList found;
    for (const QString &suffix : engineBackend().sidecarSuffixes())
        if (QFileInfo::exists(tablePath + suffix))
            found << tablePath + suffix;
    return found;
}

bool removeTableSidecars(const QString &tablePath)
{
    bool removed = true;
    for (const QString &file : tableSidecars(tablePath))
        if (!QFile::remove(file))
            removed = false;
    return removed;
}

// --- TTableFileReader

struct TTableFileReader::TState
{
    sqlite3 *db = nullptr;
    QFile file;
};

TTableFileReader::TTableFileReader() = default;

TTableFileReader::~TTableFileReader()
{
    close();
}

bool TTableFileReader::open(const QString &tablePath)
{
    close();
    m_error.clear();
    auto state = std::make_unique<TState>();
    try {
        state->db = openOwnConnection(tablePath);
        // The read transaction holds the storage's shared lock until close().
        execOrThrow(state->db, "BEGIN", tablePath);
        execOrThrow(state->db, "SELECT count(*) FROM sqlite_master", tablePath);
    } catch (const EDBEngineError &e) {
        sqlite3_close_v2(state->db);
        m_error = e.fullText();
        return false;
    }
    state->file.setFileName(tablePath);
    if (!state->file.open(QIODevice::ReadOnly)) {
        m_error = state->file.errorString();
        sqlite3_close_v2(state->db);
        return false;
    }
    m_size = state->file.size();
    m_state = std::move(state);
    return true;
}

qint64 TTableFileReader::read(char *data, qint64 maxSize)
{
    Q_ASSERT(m_state);
    const qint64 n = m_state->file.read(data, maxSize);
    if (n < 0)
        m_error = m_state->file.errorString();
    return n;
}

void TTableFileReader::close()
{
    if (!m_state)
        return;
    // The transaction ends before our descriptor closes: closing it drops
    // every POSIX lock of this process on the file, the storage's included.
    sqlite3_exec(m_state->db, "COMMIT", nullptr, nullptr, nullptr);
    m_state->file.close();
    sqlite3_close_v2(m_state->db);
    m_state.reset();
    m_size = 0;
}
