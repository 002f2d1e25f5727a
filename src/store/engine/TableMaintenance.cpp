/*
 * Checks and rebuilds single table files, each through a TRawFile SQLite handle of its own.
 * verify() compares the stored schema with the file's own definition tables and with the expected
 * columns, looks for every index object and runs SQLite's quick check. rebuild() copies every
 * readable row into a new file beside the old one, sends rows that do not convert or break a key
 * into side tables, records damaged row-id ranges, and renames the new file over the old. Long
 * statements report progress through SQLite's progress handler or, for work done in one step, from
 * a polling loop while the work runs on a worker thread. The remaining methods read or set the
 * AutoInc counter, read the last key value, add one index and collect table properties.
 */
#include "store/engine/TableMaintenance.h"
#include "store/engine/Collation.h"
#include "store/engine/Connection.h"
#include "store/engine/EngineError.h"
#include "store/engine/TableFiles.h"
#include "store/engine/TableProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>

#include <sqlite3.h>

#include <atomic>
#include <exception>
#include <chrono>
#include <filesystem>
#include <limits>
#include <thread>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// As a start value it binds the smallest integer, so "rowid >= ?1" reads from the first row; it
// also marks "no row read yet" in a pass.
constexpr qint64 kNoRowid = std::numeric_limits<qint64>::min();
// Upper end of a range that runs to the end of the table, and probeAt's answer when no row
// follows.
constexpr qint64 kLastRowid = std::numeric_limits<qint64>::max();
// How often a working SQLite statement hands control to the progress
// callback: every this many virtual machine steps, reporting at most every
// kReportMs milliseconds.
constexpr int kProgressOps = 20000;
constexpr int kReportMs = 200;
// Page cache of the connection that writes a rebuilt file (KiB); it also
// bounds the in-memory sort runs of its index builds.
constexpr int kRebuildCacheKiB = 64 * 1024;
// The page cache while an index is built (KiB). It also sizes the sort
// runs, and SQLite sorts each run in one step without a progress call: a
// run of this size sorts in well under the second progress may pause.
constexpr int kIndexCacheKiB = 4 * 1024;

// SQLite passes byte lengths with strings that need not end in a NUL, so both lengths go along to
// compareCollated.
int collate(void *, int aLen, const void *a, int bLen, const void *b)
{
    return compareCollated(static_cast<const char *>(a), aLen, static_cast<const char *>(b), bLen);
}

// Double quotes inside are doubled: a"b becomes "a""b".
QString quoted(const QString &name)
{
    QString q = name;
    q.replace(u'"', u"\"\""_s);
    return u'"' + q + u'"';
}

bool isTextType(TFieldType t)
{
    return t == TFieldType::Alpha || t == TFieldType::Memo;
}

// Index field lists are ';'-separated; empty parts are dropped and the rest trimmed, so "A; B;"
// gives {A, B}.
QStringList splitFields(const QString &fields)
{
    QStringList out;
    for (const QString &f : fields.split(u';', Qt::SkipEmptyParts))
        out << f.trimmed();
    return out;
}

// Case is ignored and the first match wins; -1 when no field has the name.
int columnOf(const QList<TFieldDef> &fields, const QString &name)
{
    for (int c = 0; c < fields.size(); ++c)
        if (fields[c].name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The column that is the row id: a single Long or AutoInc primary field.
int rowidColumnOf(const QList<TFieldDef> &fields, const QList<TIndexDef> &indexes)
{
    // The first primary index with exactly one field of type Long or AutoInc decides; a compound
    // or other key gives -1 and rows keep SQLite's own rowid.
    for (const TIndexDef &ix : indexes) {
        const QStringList names = splitFields(ix.fields);
        if ((ix.options & ixPrimary) && names.size() == 1) {
            const int c = columnOf(fields, names[0]);
            if (c >= 0 && (fields[c].type == TFieldType::Long || fields[c].type == TFieldType::AutoInc))
                return c;
        }
    }
    return -1;
}

// As TTable declares columns: a text column in case-insensitive indexes
// only carries the collation in its declaration.
QVector<bool> declaredCaseInsensitive(const QList<TFieldDef> &fields, const QList<TIndexDef> &indexes)
{
    // Bit 1 marks use in a case-insensitive index, bit 2 in any other; only text columns with
    // exactly bit 1 count, so a column in both kinds (3) is declared without the collation.
    QVector<int> uses(fields.size(), 0);
    for (const TIndexDef &ix : indexes)
        for (const QString &f : splitFields(ix.fields))
            if (const int c = columnOf(fields, f); c >= 0)
                uses[c] |= (ix.options & ixCaseInsensitive) ? 1 : 2;
    QVector<bool> result(fields.size(), false);
    for (int c = 0; c < fields.size(); ++c)
        result[c] = isTextType(fields[c].type) && uses[c] == 1;
    return result;
}

// Compares against fieldTypeName of each known type; an unknown name sets *ok false and returns
// Alpha, which readDefinitions turns into an error.
TFieldType typeFromName(const QString &name, bool *ok)
{
    static const TFieldType all[] = {TFieldType::Alpha,   TFieldType::Short,   TFieldType::Long,
                                     TFieldType::Logical, TFieldType::AutoInc, TFieldType::Memo};
    *ok = true;
    for (TFieldType t : all)
        if (fieldTypeName(t) == name)
            return t;
    *ok = false;
    return TFieldType::Alpha;
}

// One SQLite handle on one table file, with the engine's collation.
class TRawFile
{
public:
    // SQLITE_OPEN_NOMUTEX drops the connection's mutex, so only one thread at a time may use the
    // handle; while runReporting's worker uses it, the caller only polls and may call
    // sqlite3_interrupt.
    TRawFile(const QString &path, bool writable) : m_path(path)
    {
        const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
        // A failed open can still hand back a handle that carries the error message; it is read,
        // then closed before the throw.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
            const QString text = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
            sqlite3_close_v2(m_db);
            m_db = nullptr;
            throw EDBEngineError(u"Die Tabelle %1 kann nicht geöffnet werden."_s.arg(fileName()), text);
        }
        // Registered before any statement, so indexes declared with the engine's collation can be
        // read and updated.
        sqlite3_create_collation(m_db, kCollationName, SQLITE_UTF8, nullptr, collate);
        // Extended codes are on; isDamage and the constraint test in rebuild mask them to the
        // primary code with & 0xFF.
        sqlite3_extended_result_codes(m_db, 1);
    }
    ~TRawFile() { sqlite3_close_v2(m_db); }
    TRawFile(const TRawFile &) = delete;
    TRawFile &operator=(const TRawFile &) = delete;

    sqlite3 *db() const { return m_db; }
    QString fileName() const { return QFileInfo(m_path).fileName(); }
    QString errorText() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }
    void exec(const QString &sql)
    {
        // The message from sqlite3_exec is preferred over the handle's; it must be freed with
        // sqlite3_free.
        char *err = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString text = err ? QString::fromUtf8(err) : errorText();
            sqlite3_free(err);
            throw EDBEngineError(u"Fehler der Datenbank-Engine in Tabelle %1."_s.arg(fileName()), text);
        }
    }
    // The first column of the first row of `sql`, or `fallback` when there
    // is no row.
    qint64 integer(const QString &sql, qint64 fallback = 0)
    {
        // Only the first row is stepped; a NULL value reads as 0, not as the fallback.
        TStatement st(m_db, sql);
        return st.step() ? st.int64(0) : fallback;
    }
    bool hasObject(const QString &type, const QString &name)
    {
        // True when sqlite_schema has any object of that type with exactly that name.
        TStatement st(m_db, u"SELECT 1 FROM sqlite_schema WHERE type = ?1 AND name = ?2"_s);
        st.bindText(1, type);
        st.bindText(2, name);
        return st.step();
    }

private:
    QString m_path;
    sqlite3 *m_db = nullptr;
};

// The definitions a table file keeps about itself.
struct TOwnDefinitions
{
    QList<TFieldDef> fields;
    QList<TIndexDef> indexes;
    QList<std::pair<QString, QString>> meta;
    // Linear search over the pairs as read; the first match wins and an absent key gives an empty
    // string.
    QString metaValue(const QString &key) const
    {
        for (const auto &[k, v] : meta)
            if (k == key)
                return v;
        return QString();
    }
};

// Columns and indexes come in their pos order, meta pairs as stored; an unknown type name throws
// at once.
TOwnDefinitions readDefinitions(TRawFile &file)
{
    TOwnDefinitions defs;
    {
        TStatement st(file.db(), u"SELECT name, type, size, required FROM kl_columns ORDER BY pos"_s);
        while (st.step()) {
            bool ok = false;
            const TFieldType type = typeFromName(st.text(1), &ok);
            if (!ok)
                throw EDBEngineError(u"Unbekannter Feldtyp %1 in der Tabellendefinition."_s.arg(st.text(1)));
            defs.fields.append({st.text(0), type, int(st.int64(2)), st.int64(3) != 0});
        }
    }
    {
        TStatement st(file.db(), u"SELECT name, fields, options FROM kl_indexes ORDER BY pos"_s);
        while (st.step())
            defs.indexes.append({st.text(0), st.text(1), int(st.int64(2))});
    }
    {
        TStatement st(file.db(), u"SELECT key, value FROM kl_meta"_s);
        while (st.step())
            defs.meta.append({st.text(0), st.text(1)});
    }
    // A file without columns or without a TableType entry counts as having no definition.
    if (defs.fields.isEmpty() || defs.metaValue(u"TableType"_s).isEmpty())
        throw EDBEngineError(u"Die Datei %1 hat keine Tabellendefinition."_s.arg(file.fileName()));
    return defs;
}

// The SQL type a column is declared with.
QString declaredType(const TFieldDef &f, bool isRowid)
{
    return isRowid || !isTextType(f.type) ? u"INTEGER"_s : u"TEXT"_s;
}

// The column list of an index as createTable() writes it.
QString indexColumns(const QList<TFieldDef> &fields, const TIndexDef &ix)
{
    QStringList parts;
    for (const QString &name : splitFields(ix.fields)) {
        const int c = columnOf(fields, name);
        if (c < 0)
            throw EDBEngineError(u"Das Feld %1 des Index %2 existiert nicht."_s.arg(name, ix.name));
        QString part = quoted(fields[c].name);
        // Text columns always name their collation, the engine's or BINARY, so the index does not
        // rely on the column's declared collation; other columns get none.
        if (isTextType(fields[c].type))
            part += (ix.options & ixCaseInsensitive) ? u" COLLATE "_s + QLatin1String(kCollationName)
                                                     : u" COLLATE BINARY"_s;
        parts << part;
    }
    return parts.join(u", "_s);
}

// Reports progress from inside long SQLite statements: a percentage from
// the pages read so far (cache misses of `source`) against `pages`, mapped
// into [from, to]; a false answer interrupts the statement.
class TStatementProgress
{
public:
    // handlerDb is the connection whose statements call the handler and get interrupted; source is
    // the one whose cache misses measure progress. With no callback no handler is installed and
    // tick() only returns the stop state.
    TStatementProgress(const TMaintenanceProgress &progress, TMaintenancePhase phase, sqlite3 *handlerDb,
                       sqlite3 *source, qint64 pages, int from = 0, int to = 99)
        : m_progress(progress), m_phase(phase), m_db(handlerDb), m_source(source), m_pages(pages),
          m_from(from), m_to(to)
    {
        m_clock.start();
        if (m_progress)
            sqlite3_progress_handler(m_db, kProgressOps, &TStatementProgress::handler, this);
    }
    ~TStatementProgress() { release(); }
    // From now on the statements of the connection report nothing (before
    // work on the connection moves to another thread).
    void release() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    TStatementProgress(const TStatementProgress &) = delete;
    TStatementProgress &operator=(const TStatementProgress &) = delete;
    bool stopped() const { return m_stopped; }
    // Called by row loops outside SQLite's handler.
    bool tick()
    {
        // At most one callback per kReportMs; in between it only returns the stop state, and once
        // stopped it stays stopped.
        if (!m_progress || m_clock.elapsed() < kReportMs)
            return !m_stopped;
        m_clock.restart();
        if (!m_progress(m_phase, percent()))
            m_stopped = true;
        return !m_stopped;
    }

private:
    // A nonzero return makes SQLite interrupt the running statement, which then fails.
    static int handler(void *self) { return static_cast<TStatementProgress *>(self)->tick() ? 0 : 1; }
    int percent() const
    {
        int current = 0, highest = 0;
        // The cache-miss count is the connection's running total of pages read from the file, not
        // reset here.
        sqlite3_db_status(m_source, SQLITE_DBSTATUS_CACHE_MISS, &current, &highest, 0);
        // Example: 500 misses of 2000 pages give share 25, mapped into [0, 80] as 20. The cap at
        // 100 covers pages read again after eviction; zero pages give 0.
        const qint64 share = m_pages > 0 ? std::min<qint64>(100, qint64(current) * 100 / m_pages) : 0;
        return int(m_from + (m_to - m_from) * share / 100);
    }

    TMaintenanceProgress m_progress;
    TMaintenancePhase m_phase;
    sqlite3 *m_db;
    sqlite3 *m_source;
    qint64 m_pages;
    int m_from;
    int m_to;
    QElapsedTimer m_clock;
    bool m_stopped = false;
};

constexpr int kPollMs = 200;

qint64 currentThreadId()
{
#ifdef Q_OS_LINUX
    // The kernel thread id names the thread's directory under /proc/self/task; other systems give
    // 0, which bytesReadBy treats as unknown.
    return qint64(::gettid());
#else
    return 0;
#endif
}

// Bytes the thread `id` has read from files so far (Linux: its I/O
// accounting); 0 where that is not known, and the bar then only moves at
// the end.
qint64 bytesReadBy(qint64 id)
{
#ifdef Q_OS_LINUX
    // rchar counts every byte the thread's read calls returned, served from the OS cache or from
    // disk.
    QFile io(u"/proc/self/task/%1/io"_s.arg(id));
    // An id of 0 means the worker has not stored its id yet or the system gives none.
    if (id == 0 || !io.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = io.readAll().split('\n');
    // The line reads "rchar: <count>"; the six characters of the label are skipped.
    for (const QByteArray &line : lines)
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
#else
    Q_UNUSED(id);
#endif
    return 0;
}

// Runs `work` (which uses `db` and nothing else touches meanwhile) on a
// thread of its own and reports `phase` from the calling thread every
// kPollMs: the share of `bytes` the work has read, mapped into [from, to].
// SQLite sorts an index run and checks the trees of a file each in one
// step that calls no progress handler; this way the display moves all the
// same. A false answer interrupts `db`; returns false then. What `work`
// throws is thrown here.
bool runReporting(sqlite3 *db, const TMaintenanceProgress &progress, TMaintenancePhase phase, qint64 bytes,
                  int from, int to, const std::function<void()> &work)
{
    // done and threadId are shared with the worker atomically; failure is read only after join().
    std::atomic<bool> done = false;
    std::atomic<qint64> threadId = 0;
    std::exception_ptr failure;
    std::thread worker([&] {
        // Stored first, so the polling loop can find the thread's counters; until then it reads 0.
        threadId = currentThreadId();
        try {
            work();
        } catch (...) {
            // Kept and rethrown in the caller's thread after the join, since an exception leaving
            // a std::thread ends the program.
            failure = std::current_exception();
        }
        done = true;
    });
    bool stopped = false;
    while (!done) {
        // The first poll comes after one sleep, so work shorter than kPollMs reports nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        // After a stop the loop only waits for the worker and calls the callback no more.
        if (done || stopped || !progress)
            continue;
        // Example: 30 MB read of a 120 MB file gives 25, mapped into [80, 90] as 82. Capped at 99
        // because pages may be read more than once; bytes of 0 count as 1.
        const qint64 share = std::min<qint64>(99, bytesReadBy(threadId) * 100 / std::max<qint64>(1, bytes));
        if (!progress(phase, int(from + (to - from) * share / 100))) {
            stopped = true;
            // The worker's statement then fails; that failure is dropped below, since a stop
            // returns false before any rethrow.
            sqlite3_interrupt(db);
        }
    }
    worker.join();
    if (stopped)
        return false;
    if (failure)
        std::rethrow_exception(failure);
    return true;
}

// No callback means go on.
bool report(const TMaintenanceProgress &progress, TMaintenancePhase phase, int percent)
{
    return !progress || progress(phase, percent);
}

// Masks an extended code to its primary one. In rebuild these codes mark a damaged area to skip;
// any other read failure ends the rebuild with an error.
bool isDamage(int rc)
{
    const int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR
        || primary == SQLITE_FORMAT || primary == SQLITE_RANGE || primary == SQLITE_MISMATCH;
}

// A side table of a rebuild, created when its first row comes.
class TSideTable
{
public:
    // The file is created only by the first add(); until then path() is empty, so callers can tell
    // that no side table exists.
    TSideTable(const QString &path, const QList<TFieldDef> &fields) : m_path(path), m_fields(fields) {}
    ~TSideTable()
    {
        // ROLLBACK goes out whenever a file exists; after commit() there is no transaction left
        // and the error is ignored.
        if (m_file)
            sqlite3_exec(m_file->db(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    QString path() const { return m_file ? m_path : QString(); }
    qint64 rows() const { return m_rows; }

    void add(const QVector<QVariant> &values)
    {
        if (!m_file)
            create();
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values[i];
            // Strings are bound as UTF-8 with SQLITE_TRANSIENT because the byte array dies with
            // the iteration and SQLite must copy it; every other value is bound as a 64-bit
            // integer.
            if (v.typeId() == QMetaType::QString) {
                const QByteArray utf8 = v.toString().toUtf8();
                sqlite3_bind_text(m_insert->handle(), i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            } else {
                m_insert->bindInt64(i + 1, v.toLongLong());
            }
        }
        // The statement is reset after each row so it can take the next row's bindings.
        m_insert->step();
        m_insert->reset();
        ++m_rows;
    }
    void commit()
    {
        if (m_file) {
            // The statement is finalized before COMMIT; without any added row nothing happens.
            m_insert.reset();
            m_file->exec(u"COMMIT"_s);
        }
    }
    void discard()
    {
        // Statement and handle are released first, so the file is closed before it is deleted.
        m_insert.reset();
        m_file.reset();
        if (QFileInfo::exists(m_path))
            removeTableStorage(m_path);
        // The lock file is removed whether or not the table was ever created.
        QFile::remove(TTableLock::lockPath(m_path));
    }

private:
    void create()
    {
        const QFileInfo info(m_path);
        // Made through TTable so the file has the engine's definition tables; an AutoInc primary
        // SatzNr comes before the copied fields.
        TTable table;
        table.setDatabaseName(info.absolutePath());
        table.setTableName(info.fileName());
        table.fieldDefs() = QList<TFieldDef>{{u"SatzNr"_s, TFieldType::AutoInc, 0, false}} + m_fields;
        table.indexDefs() = {{QString(), u"SatzNr"_s, ixPrimary | ixUnique}};
        table.createTable();
        // A lock file for the new name is removed at once, since the rows are written through a
        // TRawFile of its own.
        QFile::remove(TTableLock::lockPath(m_path));
        m_file = std::make_unique<TRawFile>(m_path, true);
        // All rows go into one transaction, ended by commit() or by the destructor's ROLLBACK.
        m_file->exec(u"BEGIN"_s);
        QStringList names, marks;
        // SatzNr is left out of the insert, so SQLite numbers the rows.
        for (int i = 0; i < m_fields.size(); ++i) {
            names << quoted(m_fields[i].name);
            marks << u"?%1"_s.arg(i + 1);
        }
        m_insert = std::make_unique<TStatement>(
            m_file->db(), u"INSERT INTO data(%1) VALUES (%2)"_s.arg(names.join(u", "_s), marks.join(u", "_s)));
    }

    QString m_path;
    QList<TFieldDef> m_fields;
    std::unique_ptr<TRawFile> m_file;
    std::unique_ptr<TStatement> m_insert;
    qint64 m_rows = 0;
};

// A row value converted to its column's type; false when it does not fit.
bool convertValue(sqlite3_stmt *st, int col, const TFieldDef &f, QVariant &out)
{
    // A blob fits no field type.
    const int kind = sqlite3_column_type(st, col);
    if (kind == SQLITE_BLOB)
        return false;
    if (isTextType(f.type)) {
        // NULL in a text column becomes an empty string; any other value is taken as its text.
        if (kind == SQLITE_NULL) {
            out = QString();
        } else {
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, col));
            out = QString::fromUtf8(p, sqlite3_column_bytes(st, col));
        }
        return true;
    }
    qint64 v = 0;
    // Integers are taken as stored; text and floats must read as a whole integer after trimming,
    // so "12" fits, " " gives 0, and "1.5" or "abc" do not fit. NULL stays 0.
    if (kind == SQLITE_INTEGER) {
        v = sqlite3_column_int64(st, col);
    } else if (kind == SQLITE_TEXT || kind == SQLITE_FLOAT) {
        bool ok = false;
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, col)));
        v = text.trimmed().isEmpty() ? 0 : text.trimmed().toLongLong(&ok);
        if (!ok && !text.trimmed().isEmpty())
            return false;
    }
    // Short must fit 16 bits, Long and AutoInc 32 bits; Logical becomes 0 or 1; other types pass
    // unchecked.
    switch (f.type) {
    case TFieldType::Short:
        if (v < -32768 || v > 32767)
            return false;
        break;
    case TFieldType::Long:
    case TFieldType::AutoInc:
        if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
            return false;
        break;
    case TFieldType::Logical:
        v = v != 0;
        break;
    default:
        break;
    }
    out = v;
    return true;
}

// Fills the Daten column of problem rows as "name=value; ..."; blobs are shown by their byte
// count.
QString rowAsText(sqlite3_stmt *st, int firstColumn, const QStringList &names)
{
    QStringList parts;
    for (int i = 0; i < names.size(); ++i) {
        const int kind = sqlite3_column_type(st, firstColumn + i);
        const QString value = kind == SQLITE_BLOB ? u"<%1 Bytes>"_s.arg(sqlite3_column_bytes(st, firstColumn + i))
                                                  : QString::fromUtf8(reinterpret_cast<const char *>(
                                                      sqlite3_column_text(st, firstColumn + i)));
        parts << names[i] + u'=' + value;
    }
    return parts.join(u"; "_s);
}

// Example: (5, 5) gives "5–5", and a range ending at kLastRowid gives "ab 5".
QString rangeText(qint64 from, qint64 to)
{
    return to == kLastRowid ? u"ab %1"_s.arg(from) : u"%1–%2"_s.arg(from).arg(to);
}

} // namespace

// ---------------------------------------------------------------- lock

// ---------------------------------------------------------------- maintenance

TTableMaintenance::TTableMaintenance(const QString &filePath, const QList<TFieldDef> &expected)
    : m_path(filePath), m_expected(expected)
{
}

// Returns nullopt only when the callback says stop; otherwise every finding lands in
// check.findings, with readable, schemaMatches and intact set as far as the checks got.
std::optional<TTableCheck> TTableMaintenance::verify(const TMaintenanceProgress &progress)
{
    TTableCheck check;
    if (!report(progress, TMaintenancePhase::Header, 0))
        return std::nullopt;
    // A file that fails the probe returns with readable false and no further checks.
    if (!isEngineTable(m_path)) {
        check.findings << u"Die Datei ist keine lesbare Tabelle der Datenbank-Engine."_s;
        return check;
    }
    std::unique_ptr<TRawFile> file;
    TOwnDefinitions defs;
    try {
        // Opened read-only, so the check writes nothing to the file.
        file = std::make_unique<TRawFile>(m_path, false);
        defs = readDefinitions(*file);
    } catch (const EDBEngineError &e) {
        check.findings << e.fullText();
        return check;
    }
    check.readable = true;

    // The stored schema against the file's own definitions ...
    check.schemaMatches = true;
    const int rowidColumn = rowidColumnOf(defs.fields, defs.indexes);
    try {
        // table_info rows come in column order; each must match the definition at its position by
        // name, declared type and the pk flag in column 5, which only the rowid column may have.
        TStatement st(file->db(), u"PRAGMA table_info(data)"_s);
        int c = 0;
        while (st.step()) {
            if (c >= defs.fields.size() || st.text(1).compare(defs.fields[c].name, Qt::CaseInsensitive) != 0
                || st.text(2).compare(declaredType(defs.fields[c], c == rowidColumn), Qt::CaseInsensitive) != 0
                || (st.int64(5) != 0) != (c == rowidColumn)) {
                check.schemaMatches = false;
                check.findings << u"Spalte %1 ist als \"%2 %3\" gespeichert, definiert als %4."_s
                                      .arg(c + 1).arg(st.text(1), st.text(2),
                                                      c < defs.fields.size() ? fieldTypeName(defs.fields[c].type)
                                                                             : u"nichts"_s);
            }
            ++c;
        }
        // Columns beyond the definition were reported one by one above; here the counts themselves
        // are compared.
        if (c != defs.fields.size()) {
            check.schemaMatches = false;
            check.findings << u"Die Tabelle hat %1 Spalten, definiert sind %2."_s.arg(c).arg(defs.fields.size());
        }
    } catch (const EDBEngineError &e) {
        check.schemaMatches = false;
        check.findings << e.fullText();
    }
    // ... and the definitions against the columns the table must have.
    for (const TFieldDef &want : std::as_const(m_expected)) {
        // A missing expected column, another type, or an Alpha narrower than required is a
        // mismatch; a wider Alpha is accepted.
        const int c = columnOf(defs.fields, want.name);
        if (c < 0) {
            check.schemaMatches = false;
            check.findings << u"Die Spalte %1 fehlt."_s.arg(want.name);
        } else if (defs.fields[c].type != want.type
                   || (want.type == TFieldType::Alpha && defs.fields[c].size < want.size)) {
            check.schemaMatches = false;
            check.findings << u"Die Spalte %1 ist vom Typ %2 (%3), verlangt ist %4 (%5)."_s
                                  .arg(want.name, fieldTypeName(defs.fields[c].type))
                                  .arg(defs.fields[c].size)
                                  .arg(fieldTypeName(want.type))
                                  .arg(want.size);
        }
    }
    if (!report(progress, TMaintenancePhase::Header, 100))
        return std::nullopt;

    for (int i = 0; i < defs.indexes.size(); ++i) {
        const TIndexDef &ix = defs.indexes[i];
        // The single-field primary index on the rowid column is the rowid itself and has no index
        // object; index i otherwise must exist as "ix_i".
        const bool isRowid = (ix.options & ixPrimary) && splitFields(ix.fields).size() == 1
                             && columnOf(defs.fields, splitFields(ix.fields)[0]) == rowidColumn;
        if (!isRowid && !file->hasObject(u"index"_s, u"ix_%1"_s.arg(i))) {
            check.missingIndexes << ix.name;
            check.findings << u"Der Index %1 fehlt."_s.arg(ix.name.isEmpty() ? u"(primär)"_s : ix.name);
        }
        // Example: with 4 indexes the second reports 50.
        if (!report(progress, TMaintenancePhase::Indexes, int((i + 1) * 100 / defs.indexes.size())))
            return std::nullopt;
    }
    if (!report(progress, TMaintenancePhase::Indexes, 100))
        return std::nullopt;

    // The storage's own check reads every page about once.
    QStringList problems;
    // quick_check works in one step without progress calls, so it runs on a worker while the
    // caller reports the share of the file's size the worker has read.
    const bool finished = runReporting(file->db(), progress, TMaintenancePhase::Data, QFileInfo(m_path).size(), 0, 99,
                                       [&] {
        sqlite3_stmt *st = nullptr;
        // At most 100 messages; a sound file yields the single row "ok".
        sqlite3_prepare_v2(file->db(), "PRAGMA quick_check(100)", -1, &st, nullptr);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            problems << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        // A failing step, interruption included, adds the connection's error text as a problem.
        if (rc != SQLITE_DONE)
            problems << file->errorText();
        sqlite3_finalize(st);
    });
    if (!finished)
        return std::nullopt;
    // Only the exact list {"ok"} means intact.
    check.intact = problems == QStringList{u"ok"_s};
    if (!check.intact)
        check.findings << problems;
    if (!report(progress, TMaintenancePhase::Data, 100))
        return std::nullopt;
    return check;
}

// Throws for an unreadable file and for every failure outside damaged pages; nullopt when the
// callback stops the work; otherwise the rebuilt file has replaced the old one and the result
// names kept rows, skipped ranges and side tables.
std::optional<TRebuildResult> TTableMaintenance::rebuild(const TMaintenanceProgress &progress,
                                                          const QString &sideDirectory, const QString &sideBase)
{
    const QFileInfo info(m_path);
    const QString fileName = info.fileName();
    if (!isEngineTable(m_path))
        throw EDBEngineError(u"Die Datei %1 ist keine lesbare Tabelle der Datenbank-Engine."_s.arg(fileName));
    // Read-write: a journal left by a crash is rolled back first, so the
    // rows are read as last committed.
    TRawFile old(m_path, true);
    TOwnDefinitions defs;
    try {
        defs = readDefinitions(old);
    } catch (const EDBEngineError &e) {
        throw EDBEngineError(u"Die Datei %1 ist keine lesbare Tabelle der Datenbank-Engine."_s.arg(fileName),
                             e.fullText());
    }
    // The new file gets the old page size; the page count scales the progress of the copy.
    const int pageSize = int(old.integer(u"PRAGMA page_size"_s));
    const qint64 pages = old.integer(u"PRAGMA page_count"_s);
    // -1 means no counter to carry over: no sqlite_sequence table, or an unreadable one.
    qint64 counter = -1;
    try {
        // With the table but no row for 'data', the counter is 0 and is still carried over.
        if (old.hasObject(u"table"_s, u"sqlite_sequence"_s))
            counter = old.integer(u"SELECT seq FROM sqlite_sequence WHERE name = 'data'"_s, 0);
    } catch (const EDBEngineError &) {
        counter = -1;   // unreadable: the rebuilt file counts from its rows
    }

    // The new definitions: the file's own, with the expected columns' types.
    QList<TFieldDef> fields = defs.fields;
    // Missing expected columns are appended; a column of another type takes the expected type,
    // keeping the larger size only for Alpha; an Alpha of the same type only grows. Example: Alpha
    // 20 expected as Alpha 40 becomes Alpha 40; Short expected as Long takes Long's size.
    for (const TFieldDef &want : std::as_const(m_expected)) {
        const int c = columnOf(fields, want.name);
        if (c < 0) {
            fields << want;
        } else if (fields[c].type != want.type) {
            fields[c].type = want.type;
            fields[c].size = std::max(fields[c].size, want.size);
            if (want.type != TFieldType::Alpha)
                fields[c].size = want.size;
        } else if (want.type == TFieldType::Alpha) {
            fields[c].size = std::max(fields[c].size, want.size);
        }
    }
    // Taken from the merged fields, so a type change can make or unmake the rowid column.
    const int rowidColumn = rowidColumnOf(fields, defs.indexes);

    // The columns the old file really has, by position in its data table.
    QStringList oldColumns;
    {
        TStatement st(old.db(), u"PRAGMA table_info(data)"_s);
        while (st.step())
            oldColumns << st.text(1);
    }
    // Result column 0 of the read is the rowid, so mapped columns start at 1. Example: fields A,
    // B, C and old columns C, A give source {1, -1, 2} and readNames {A, C}; B gets an empty or
    // zero value.
    QVector<int> source(fields.size(), -1);   // new column -> result column of the read
    QStringList readNames;
    for (int c = 0; c < fields.size(); ++c) {
        for (const QString &name : std::as_const(oldColumns))
            if (name.compare(fields[c].name, Qt::CaseInsensitive) == 0) {
                source[c] = 1 + int(readNames.size());
                readNames << name;
            }
    }

    // The new file, beside the old one, from the definitions.
    const QString tempName = fileName + u".rebuild"_s;
    // Beside the old file, so the final rename stays within one directory and one file system.
    const QString tempPath = QDir(info.absolutePath()).filePath(tempName);
    // A file left under that name is removed before the new one is created.
    removeTableStorage(tempPath);
    bool placed = false;
    // On every exit the temporary lock file goes; the temporary data file only when it was never
    // moved into place.
    const auto cleanTemp = qScopeGuard([&] {
        if (!placed)
            removeTableStorage(tempPath);
        QFile::remove(TTableLock::lockPath(tempPath));
    });
    {
        TTable table;
        table.setDatabaseName(info.absolutePath());
        table.setTableName(tempName);
        table.setTableType(defs.metaValue(u"TableType"_s));
        table.fieldDefs() = fields;
        table.indexDefs() = defs.indexes;
        // Created with the old page size, the merged fields, the file's own indexes and its table
        // type.
        table.createTable(pageSize);
    }
    // Key violations keep every column, AutoInc turned into Long, so rejected values are stored as
    // they were instead of being renumbered.
    TSideTable keyViolations(QDir(sideDirectory).filePath(sideBase + u"-KEYVIOL.DB"_s), [&] {
        QList<TFieldDef> side = fields;
        for (TFieldDef &f : side)
            if (f.type == TFieldType::AutoInc)
                f.type = TFieldType::Long;
        return side;
    }());
    // Problem rows hold the row-id range, the reason and the row's values as text.
    TSideTable problems(QDir(sideDirectory).filePath(sideBase + u"-PROBLEM.DB"_s),
                        {{u"Zeilen"_s, TFieldType::Alpha, 60, false},
                         {u"Grund"_s, TFieldType::Alpha, 255, false},
                         {u"Daten"_s, TFieldType::Memo, 10, false}});
    // Declared after the temporary-file guard, so it runs first; without a completed rebuild both
    // side tables and their files are deleted.
    const auto dropSides = qScopeGuard([&] {
        if (!placed) {
            keyViolations.discard();
            problems.discard();
        }
    });

    TRebuildResult result;
    {
        TRawFile fresh(tempPath, true);
        // Every meta entry is carried over except Collation and ColumnCollations, for which the
        // new file keeps its own values.
        for (const auto &[key, value] : std::as_const(defs.meta)) {
            if (key == QLatin1String("Collation") || key == QLatin1String("ColumnCollations"))
                continue;
            TStatement st(fresh.db(), u"INSERT OR REPLACE INTO kl_meta(key, value) VALUES (?1, ?2)"_s);
            st.bindText(1, key);
            st.bindText(2, value);
            st.step();
        }
        // No journal: until the rename the new file is nobody's, and a
        // failure deletes it. Secondary indexes are built after the rows,
        // one sort each, instead of row by row.
        fresh.exec(u"PRAGMA journal_mode=OFF"_s);
        // FULL makes SQLite sync the file at each commit, so the rows are on disk before the
        // rename.
        fresh.exec(u"PRAGMA synchronous=FULL"_s);
        // A negative cache_size counts KiB: 64 MiB here.
        fresh.exec(u"PRAGMA cache_size=%1"_s.arg(-kRebuildCacheKiB));
        QStringList deferred;
        {
            // Only indexes made by a plain "CREATE INDEX" match; unique ones stay in place, so
            // duplicate keys are still caught while inserting.
            TStatement st(fresh.db(), u"SELECT name, sql FROM sqlite_schema WHERE type = 'index' "
                                       "AND tbl_name = 'data' AND sql LIKE 'CREATE INDEX %'"_s);
            while (st.step())
                deferred << st.text(1);
        }
        // One statement drops every deferred index; with none, "DROP INDEX IF EXISTS kl_none"
        // keeps it valid.
        fresh.exec(u"DROP INDEX IF EXISTS "_s + [&] {
            QStringList names;
            TStatement st(fresh.db(), u"SELECT name FROM sqlite_schema WHERE type = 'index' "
                                       "AND tbl_name = 'data' AND sql LIKE 'CREATE INDEX %'"_s);
            while (st.step())
                names << st.text(0);
            return names.isEmpty() ? u"kl_none"_s : names.join(u"; DROP INDEX "_s);
        }());
        fresh.exec(u"BEGIN"_s);

        QStringList insertNames, marks;
        QVector<int> insertColumns;
        // Every new column is inserted; without a rowid column the old rowid is bound last, so row
        // ids stay as they were.
        for (int c = 0; c < fields.size(); ++c) {
            insertNames << quoted(fields[c].name);
            marks << u"?%1"_s.arg(insertColumns.size() + 1);
            insertColumns << c;
        }
        if (rowidColumn < 0) {
            insertNames << u"rowid"_s;
            marks << u"?%1"_s.arg(insertColumns.size() + 1);
        }
        TStatement insert(fresh.db(), u"INSERT INTO data(%1) VALUES (%2)"_s.arg(insertNames.join(u", "_s),
                                                                              marks.join(u", "_s)));
        QStringList selectNames{u"rowid"_s};
        for (const QString &n : std::as_const(readNames))
            selectNames << quoted(n);
        // Reads in rowid order from ?1 on; after damage, reading starts again at the next readable
        // row id. The probe is the same query limited to one row.
        const QByteArray readSql = u"SELECT %1 FROM data WHERE rowid >= ?1 ORDER BY rowid"_s
                                       .arg(selectNames.join(u", "_s)).toUtf8();
        const QByteArray probeSql = readSql + " LIMIT 1";
        sqlite3_stmt *read = nullptr;
        sqlite3_stmt *probe = nullptr;
        const auto finalize = qScopeGuard([&] {
            sqlite3_finalize(read);
            sqlite3_finalize(probe);
        });
        // Both statements run on the old file; failing to prepare them means its data table cannot
        // be read at all.
        if (sqlite3_prepare_v2(old.db(), readSql.constData(), -1, &read, nullptr) != SQLITE_OK
            || sqlite3_prepare_v2(old.db(), probeSql.constData(), -1, &probe, nullptr) != SQLITE_OK)
            throw EDBEngineError(u"Die Datei %1 ist keine lesbare Tabelle der Datenbank-Engine."_s.arg(fileName),
                                 old.errorText());
        // probe(p): can the first row at or after row id p be read? Its
        // row id, kLastRowid when there is none, nullopt when it cannot.
        const auto probeAt = [&](qint64 p) -> std::optional<qint64> {
            // Reset and rebound for each probe, so one prepared statement serves every search
            // step.
            sqlite3_reset(probe);
            sqlite3_bind_int64(probe, 1, p);
            const int rc = sqlite3_step(probe);
            if (rc == SQLITE_ROW)
                return sqlite3_column_int64(probe, 0);
            if (rc == SQLITE_DONE)
                return kLastRowid;
            return std::nullopt;
        };

        // Progress 0 to 80 covers copying rows: the handler sits on the new file's connection,
        // whose inserts call it, while cache misses of the old file measure how far the read has
        // come.
        TStatementProgress watch(progress, TMaintenancePhase::Rebuild, fresh.db(), old.db(), pages, 0, 80);
        QVector<QVariant> values(fields.size());
        // Changes only after a damaged stretch: then it holds the first readable row id past it.
        qint64 start = kNoRowid;
        for (;;) {
            sqlite3_reset(read);
            sqlite3_bind_int64(read, 1, start);
            // The last row id read in this pass; after damage, the unreadable range starts one
            // above it.
            qint64 lastGood = kNoRowid;
            int rc;
            while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
                const qint64 rowid = sqlite3_column_int64(read, 0);
                lastGood = rowid;
                bool fits = true;
                for (int c = 0; c < fields.size() && fits; ++c) {
                    // A column the old file lacks gets an empty string or 0.
                    if (source[c] < 0)
                        values[c] = isTextType(fields[c].type) ? QVariant(QString()) : QVariant(qint64(0));
                    else
                        fits = convertValue(read, source[c], fields[c], values[c]);
                }
                // A rowid column the old file lacks takes the old row id instead of 0.
                if (rowidColumn >= 0 && fits && values[rowidColumn].toLongLong() == 0 && source[rowidColumn] < 0)
                    values[rowidColumn] = rowid;
                // A row with a value that does not fit its type goes to the problem table and is
                // not inserted.
                if (!fits) {
                    problems.add({rangeText(rowid, rowid), u"Ein Wert passt nicht zum Typ seiner Spalte."_s,
                                  rowAsText(read, 1, readNames)});
                    continue;
                }
                insert.reset();
                for (int i = 0; i < insertColumns.size(); ++i) {
                    const QVariant &v = values[insertColumns[i]];
                    if (v.typeId() == QMetaType::QString)
                        insert.bindText(i + 1, v.toString());
                    else
                        insert.bindInt64(i + 1, v.toLongLong());
                }
                if (rowidColumn < 0)
                    insert.bindInt64(int(insertColumns.size()) + 1, rowid);
                const int irc = sqlite3_step(insert.handle());
                // A constraint failure, such as a duplicate key, sends the row to the
                // key-violation table and the copy goes on.
                if ((irc & 0xFF) == SQLITE_CONSTRAINT) {
                    keyViolations.add(values);
                } else if (irc != SQLITE_DONE) {
                    // An interruption by the progress handler shows as a failed insert; after a
                    // stop it ends the rebuild with nullopt, not an error.
                    if (watch.stopped())
                        return std::nullopt;
                    const QString text = fresh.errorText();
                    throw EDBEngineError(u"Die Tabelle %1 kann nicht neu geschrieben werden."_s.arg(fileName), text);
                } else {
                    ++result.rowsKept;
                }
                if (!watch.tick())
                    return std::nullopt;
            }
            if (watch.stopped())
                return std::nullopt;
            if (rc == SQLITE_DONE)
                break;
            if (!isDamage(rc))
                throw EDBEngineError(u"Die Tabelle %1 kann nicht gelesen werden."_s.arg(fileName), old.errorText());
            // A damaged page: find the next row id from which rows can be
            // read again, first in growing steps, then by halving, and note
            // the row ids between as unreadable.
            const qint64 failed = lastGood == kNoRowid ? start : lastGood + 1;
            // failed is the first row id not read: the pass's start, or one above its last good
            // row. bad is the highest row id known to fail.
            qint64 bad = failed;
            // Row ids may span the whole 64-bit range: the distances are
            // reckoned in 128 bits.
            __int128 step = 1;
            // Distance to the largest row id; with failed at the lowest row id this exceeds 64
            // bits.
            const __int128 span = __int128(kLastRowid) - failed;
            std::optional<qint64> found;
            qint64 good = failed;
            for (;;) {
                // Growing steps: with failed 100 the probes go to 101, 102, 104, 108 and so on
                // until one reads.
                good = qint64(failed + step);
                found = probeAt(good);
                if (found)
                    break;
                bad = good;
                // Once the step passes half the span, the next doubling would go beyond the
                // largest row id; everything up to it counts as unreadable.
                if (step > span / 2) {
                    good = kLastRowid;   // nothing readable up to the largest row id
                    found = kLastRowid;
                    break;
                }
                step *= 2;
            }
            // Halving between bad and good finds the lowest readable probe point; found keeps the
            // row id the probe returned, which can lie above that point.
            while (good != kLastRowid && __int128(good) - bad > 1) {
                const auto mid = qint64(bad + (__int128(good) - bad) / 2);
                if (const std::optional<qint64> at = probeAt(mid)) {
                    good = mid;
                    found = at;
                } else {
                    bad = mid;
                }
            }
            // Example: failed 100 and found 106 note 100–105 as unreadable, and the next pass
            // starts at 106.
            const qint64 until = *found == kLastRowid ? kLastRowid : *found - 1;
            result.skippedRanges.append({failed, until});
            problems.add({rangeText(failed, until), u"Die Zeilen sind beschädigt und nicht lesbar."_s, QString()});
            if (*found == kLastRowid)
                break;
            start = *found;
        }
        watch.release();
        fresh.exec(u"COMMIT"_s);
        fresh.exec(u"PRAGMA cache_size=%1"_s.arg(-kIndexCacheKiB));
        for (int i = 0; i < deferred.size(); ++i) {
            // Each deferred index gets an equal share of 80 to 100: with 4 indexes the second runs
            // from 85 to 90.
            if (!report(progress, TMaintenancePhase::Rebuild, 80 + i * 20 / int(deferred.size())))
                return std::nullopt;
            const int from = 80 + i * 20 / int(deferred.size());
            const int to = 80 + (i + 1) * 20 / int(deferred.size());
            try {
                // Progress is the share of the new file's size the worker has read while building.
                if (!runReporting(fresh.db(), progress, TMaintenancePhase::Rebuild, QFileInfo(tempPath).size(), from,
                                  to, [&] { fresh.exec(deferred[i]); }))
                    return std::nullopt;
            } catch (const EDBEngineError &e) {
                // Rethrown with the table's name, keeping only the engine's own text of the
                // failure.
                throw EDBEngineError(u"Die Tabelle %1 kann nicht neu geschrieben werden."_s.arg(fileName),
                                     e.engineText());
            }
        }
        // The counter read from the old file replaces whatever the inserted rows left in the new
        // file.
        if (counter >= 0 && fresh.hasObject(u"table"_s, u"sqlite_sequence"_s)) {
            fresh.exec(u"DELETE FROM sqlite_sequence WHERE name = 'data'"_s);
            fresh.exec(u"INSERT INTO sqlite_sequence(name, seq) VALUES ('data', %1)"_s.arg(counter));
        }
        // With the rows and indexes written, the file goes back to a rollback journal for normal
        // use.
        fresh.exec(u"PRAGMA journal_mode=TRUNCATE"_s);
    }
    // Committed only once the new file is complete; a side table that never got a row does
    // nothing.
    keyViolations.commit();
    problems.commit();
    result.keyViolations = keyViolations.rows();
    result.problemRows = problems.rows();
    // Empty paths when no row went to that side table.
    result.keyViolationTable = keyViolations.path();
    result.problemTable = problems.path();

    // The old file's sidecars go first: a journal left beside the new file
    // would be played back into it.
    for (const QString &suffix : engineBackend().sidecarSuffixes())
        if (QFileInfo::exists(m_path + suffix) && !QFile::remove(m_path + suffix))
            throw EDBEngineError(u"Die Datei %1 kann nicht gelöscht werden."_s.arg(fileName + suffix));
    // One rename replaces the old file; if it fails, the old file stays and the guard removes the
    // temporary one.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(tempPath).toStdString()),
                            std::filesystem::path(QFile::encodeName(m_path).toStdString()), error);
    if (error)
        throw EDBEngineError(u"Die Tabelle %1 kann nicht ersetzt werden."_s.arg(fileName),
                             QString::fromStdString(error.message()));
    // Disarms both guards: the side tables and the new file stay.
    placed = true;
    // The answer no longer matters: the file is already replaced.
    report(progress, TMaintenancePhase::Rebuild, 100);
    return result;
}

// SQLite keeps sqlite_sequence only for AUTOINCREMENT tables; without it, or without a row for
// 'data', the counter is 0.
qint64 TTableMaintenance::autoIncCounter()
{
    TRawFile file(m_path, false);
    if (!file.hasObject(u"table"_s, u"sqlite_sequence"_s))
        return 0;
    return file.integer(u"SELECT seq FROM sqlite_sequence WHERE name = 'data'"_s, 0);
}

void TTableMaintenance::setAutoIncCounter(qint64 value)
{
    TRawFile file(m_path, true);
    // Setting 0 on a table without a counter is nothing to do; any other value throws.
    if (!file.hasObject(u"table"_s, u"sqlite_sequence"_s)) {
        if (value == 0)
            return;
        throw EDBEngineError(u"Die Tabelle %1 hat kein AutoInc-Feld."_s.arg(file.fileName()));
    }
    // One immediate transaction deletes and inserts the row, so other connections never see the
    // counter missing.
    file.exec(u"BEGIN IMMEDIATE; DELETE FROM sqlite_sequence WHERE name = 'data'; "
               "INSERT INTO sqlite_sequence(name, seq) VALUES ('data', %1); COMMIT"_s.arg(value));
}

qint64 TTableMaintenance::lastKeyValue(const QString &column)
{
    TRawFile file(m_path, false);
    const TOwnDefinitions defs = readDefinitions(file);
    const int c = columnOf(defs.fields, column);
    if (c < 0)
        throw EDBEngineError(u"Das Feld %1 existiert nicht in Tabelle %2."_s.arg(column, file.fileName()));
    // The fields of the last primary index, each descending, order the rows; without a primary
    // index the largest rowid comes first. The chosen column of the first row is returned, 0 for
    // an empty table.
    QStringList order{u"rowid"_s};
    for (const TIndexDef &ix : defs.indexes)
        if (ix.options & ixPrimary) {
            order.clear();
            for (const QString &f : splitFields(ix.fields))
                order << quoted(f) + u" DESC"_s;
        }
    if (order == QStringList{u"rowid"_s})
        order = {u"rowid DESC"_s};
    return file.integer(u"SELECT %1 FROM data ORDER BY %2 LIMIT 1"_s.arg(quoted(defs.fields[c].name),
                                                                         order.join(u", "_s)));
}

// Stores one index definition in kl_indexes and builds its SQLite index "ix_<pos>" within one
// immediate transaction. The build and the commit run on a worker so progress follows the bytes
// read; a stop or a failure throws, and the guard rolls everything back.
void TTableMaintenance::addIndex(const TIndexDef &index, const TMaintenanceProgress &progress)
{
    TRawFile file(m_path, true);
    file.exec(u"PRAGMA cache_size=%1"_s.arg(-kIndexCacheKiB));
    TOwnDefinitions defs = readDefinitions(file);
    // Taken before the change, to tell whether the new set of indexes changes the declared
    // collations.
    const QVector<bool> declaredBefore = declaredCaseInsensitive(defs.fields, defs.indexes);
    int pos = -1;
    // A primary index replaces the existing primary one whatever its name; other indexes match by
    // name, case ignored; the last match wins.
    for (int i = 0; i < defs.indexes.size(); ++i)
        if ((index.options & ixPrimary) ? (defs.indexes[i].options & ixPrimary) != 0
                                        : defs.indexes[i].name.compare(index.name, Qt::CaseInsensitive) == 0)
            pos = i;
    // Same options and the same field list (case and spacing ignored) let an existing SQL index be
    // rebuilt with REINDEX instead of recreated.
    const bool same = pos >= 0 && defs.indexes[pos].options == index.options
                      && splitFields(defs.indexes[pos].fields).join(u';').compare(
                             splitFields(index.fields).join(u';'), Qt::CaseInsensitive) == 0;
    file.exec(u"BEGIN IMMEDIATE"_s);
    auto rollback = qScopeGuard([&] { sqlite3_exec(file.db(), "ROLLBACK", nullptr, nullptr, nullptr); });
    if (pos < 0) {
        // A new index takes the position after the highest one, 0 for the first; the position
        // names its SQL index.
        pos = int(file.integer(u"SELECT coalesce(max(pos), -1) + 1 FROM kl_indexes"_s));
        defs.indexes.append(index);
    } else {
        defs.indexes[pos] = index;
    }
    {
        // INSERT OR REPLACE keeps a replaced index at its position; the field list is stored as
        // given.
        TStatement st(file.db(), u"INSERT OR REPLACE INTO kl_indexes VALUES (?1, ?2, ?3, ?4)"_s);
        st.bindInt64(1, pos);
        st.bindText(2, index.name);
        st.bindText(3, index.fields);
        st.bindInt64(4, index.options);
        st.step();
    }
    const QString name = u"ix_%1"_s.arg(pos);
    const int rowidColumn = rowidColumnOf(defs.fields, defs.indexes);
    const QStringList names = splitFields(index.fields);
    // The rowid key needs no SQL index; only its definition row changes.
    const bool isRowid = (index.options & ixPrimary) && names.size() == 1 && columnOf(defs.fields, names[0]) == rowidColumn
                         && rowidColumn >= 0;
    QStringList statements;
    if (!isRowid) {
        if (same && file.hasObject(u"index"_s, name)) {
            statements << u"REINDEX "_s + name;
        } else {
            // A primary index that is not the rowid gets a UNIQUE index, as ixUnique ones do.
            const bool unique = index.options & (ixPrimary | ixUnique);
            statements << u"DROP INDEX IF EXISTS "_s + name
                       << u"CREATE %1INDEX %2 ON data(%3)"_s.arg(unique ? u"UNIQUE "_s : QString(), name,
                                                                 indexColumns(defs.fields, index));
        }
    }
    // A changed set of indexes may change which columns would be declared
    // with the collation; the declarations stay, so queries must name it.
    if (declaredCaseInsensitive(defs.fields, defs.indexes) != declaredBefore)
        statements << u"INSERT OR REPLACE INTO kl_meta(key, value) VALUES ('ColumnCollations', 'named')"_s;
    // The commit writes the whole index: it belongs to the reported work.
    statements << u"COMMIT"_s;
    const bool finished = runReporting(file.db(), progress, TMaintenancePhase::Indexes, QFileInfo(m_path).size(), 0,
                                       99, [&] {
        for (const QString &sql : std::as_const(statements))
            file.exec(sql);
    });
    if (!finished)
        throw EDBEngineError(u"Der Aufbau des Index %1 wurde abgebrochen."_s.arg(index.name));
    // The guard stops rolling back only once COMMIT has run.
    rollback.dismiss();
}

// Every part but the record count throws on failure; TableLevel reads 0 when absent, and
// StrictIntegrity holds only for the exact text "TRUE".
TTableProperties TTableMaintenance::tableProperties()
{
    TRawFile file(m_path, false);
    const TOwnDefinitions defs = readDefinitions(file);
    TTableProperties p;
    p.fieldCount = int(defs.fields.size());
    p.indexCount = int(defs.indexes.size());
    p.blockSize = int(file.integer(u"PRAGMA page_size"_s));
    p.tableLevel = defs.metaValue(u"TableLevel"_s).toInt();
    p.strictIntegrity = defs.metaValue(u"StrictIntegrity"_s) == QLatin1String("TRUE");
    p.tableType = defs.metaValue(u"TableType"_s);
    p.languageDriver = defs.metaValue(u"Collation"_s);
    try {
        // A data table that cannot be counted gives -1 instead of an error.
        p.recordCount = file.integer(u"SELECT count(*) FROM data"_s, -1);
    } catch (const EDBEngineError &) {
        p.recordCount = -1;
    }
    return p;
}
