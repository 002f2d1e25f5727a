/*
 * Implements TTable, a cursor over one table file whose rows sit in a SQL table named data, with
 * the field and index definitions kept beside it in kl_columns and kl_indexes and options in
 * kl_meta. createTable checks the definitions, replaces any old storage and writes everything in
 * one transaction. open loads the definitions back, selects an index and only marks the cursor to
 * go to the first row. Navigation reads rows in growing chunks ordered by the selected index's key
 * (index fields, then row id) and packs them into byte buffers that are converted to values
 * lazily. Edits go through a row buffer in the Insert or Edit state and are written by post;
 * ranges add SQL conditions that every fetch binds.
 */
#include "store/engine/Table.h"
#include "store/engine/Backend.h"
#include "store/engine/Collation.h"
#include "store/engine/Connection.h"
#include "store/engine/EngineError.h"
#include "store/engine/TableFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVarLengthArray>

#include <cstring>
#include <QStandardPaths>

#include <limits>
#include <numeric>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// Upper bound on chunk growth: fetchChunk multiplies m_chunkSize by 4 after each fetch, so from
// positionFirst's 16 the sizes run 16, 64, 256, then stay at 512.
constexpr int kMaxChunk = 512;
// Offset of a column a narrowed fetch left out (see setFetchColumns).
constexpr qint32 kColumnNotFetched = -1;
// Table type written at creation when none was set, and the fallback when kl_meta has no TableType
// entry.
const QString kParadox = u"PARADOX"_s;

// Quotes an SQL identifier by doubling embedded double quotes and wrapping the result, so a"b
// becomes "a""b".
QString quoted(const QString &name)
{
    QString q = name;
    q.replace(u'"', u"\"\""_s);
    return u'"' + q + u'"';
}

// Alpha and Memo are stored as TEXT; every other field type is stored as INTEGER.
bool isTextType(TFieldType t)
{
    return t == TFieldType::Alpha || t == TFieldType::Memo;
}

// Logical is not counted here; callers that bind integers test it separately.
bool isIntegerType(TFieldType t)
{
    return t == TFieldType::Short || t == TFieldType::Long || t == TFieldType::AutoInc;
}

// Inverse of fieldTypeName over the six types; a type name in kl_columns that matches none throws,
// so open fails on an unknown definition.
TFieldType fieldTypeFromName(const QString &name)
{
    static const TFieldType all[] = {TFieldType::Alpha,   TFieldType::Short,   TFieldType::Long,
                                     TFieldType::Logical, TFieldType::AutoInc, TFieldType::Memo};
    for (TFieldType t : all)
        if (fieldTypeName(t) == name)
            return t;
    throw EDBEngineError(u"Unbekannter Feldtyp %1 in der Tabellendefinition."_s.arg(name));
}

// Splits an index's field list on semicolons and trims each part; for example "a; b" gives ["a",
// "b"], and empty segments between semicolons are skipped.
QStringList splitFields(const QString &fields)
{
    QStringList out;
    for (const QString &f : fields.split(u';', Qt::SkipEmptyParts))
        out << f.trimmed();
    return out;
}

// The block sizes a table can have: the page sizes of the storage.
bool isValidBlockSize(int bytes)
{
    // (bytes & (bytes - 1)) clears the lowest set bit, which leaves zero only for a power of two;
    // with the range that allows 1024, 2048, 4096, 8192, 16384 and 32768, while 3072 fails.
    return bytes >= 1024 && bytes <= 32768 && (bytes & (bytes - 1)) == 0;
}

// Set by setDefaultBlockSize without any check; createTable validates whatever defaultBlockSize
// returns.
int g_defaultBlockSize = 0;   // 0: read the engine configuration
// Nesting depth of live TEngineBatch objects, shared by every table in the process.
int g_batchDepth = 0;

// The ini file that defaultBlockSize reads, in the user's generic config location.
QString engineConfigPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(u"Kinlore/engine.ini"_s);
}

// Cuts a text to `size` characters without splitting a surrogate pair.
QString cutToSize(QString text, int size)
{
    // A size of zero or less leaves the text uncut. With size 3 and a pair at characters 2 and 3,
    // truncate keeps the high surrogate as the last character, so it is chopped too and 2
    // characters remain.
    if (size > 0 && text.size() > size) {
        text.truncate(size);
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

// Which text columns carry the case-insensitive collation in their own
// declaration: those that appear in a case-insensitive index and in no
// maintained one. Queries then name such columns plainly, which is what lets
// SQLite seek the index with a row-value comparison; an explicit COLLATE on
// the column makes it scan.
QVector<bool> declaredCaseInsensitive(const QList<TFieldDef> &fields, const QList<TIndexDef> &indexes)
{
    // Two flags per column, since one column can be in several indexes: a column in a
    // case-insensitive index and also in an ordinary one ends with 3 and keeps the plain
    // declaration, and selectIndex then adds an explicit COLLATE for the case-insensitive index.
    QVector<int> uses(fields.size(), 0);   // bit 1: in a CI index, bit 2: in a maintained one
    for (const TIndexDef &ix : indexes) {
        for (const QString &f : splitFields(ix.fields)) {
            for (int c = 0; c < fields.size(); ++c)
                if (fields[c].name.compare(f, Qt::CaseInsensitive) == 0)
                    uses[c] |= (ix.options & ixCaseInsensitive) ? 1 : 2;
        }
    }
    QVector<bool> result(fields.size(), false);
    for (int c = 0; c < fields.size(); ++c)
        result[c] = isTextType(fields[c].type) && uses[c] == 1;
    return result;
}

} // namespace

// These names are what kl_columns stores and fieldTypeFromName matches, so the two must stay in
// step; an enum value outside the switch gives an empty string.
QString fieldTypeName(TFieldType type)
{
    switch (type) {
    case TFieldType::Alpha: return u"Alpha"_s;
    case TFieldType::Short: return u"Short"_s;
    case TFieldType::Long: return u"Long"_s;
    case TFieldType::Logical: return u"Logical"_s;
    case TFieldType::AutoInc: return u"AutoInc"_s;
    case TFieldType::Memo: return u"Memo"_s;
    }
    return QString();
}

TTable::TTable() = default;

// close releases the statements before the connection and the lock.
TTable::~TTable()
{
    close();
}

// ---------------------------------------------------------------- naming

void TTable::setDatabaseName(const QString &directory)
{
    // The path, and with it the lock, is worked out at open time, so it cannot change while open.
    if (active())
        throw EDBEngineError(u"Der Verzeichnisname einer geöffneten Tabelle kann nicht geändert werden."_s);
    m_directory = directory;
}

void TTable::setTableName(const QString &fileName)
{
    if (active())
        throw EDBEngineError(u"Der Name einer geöffneten Tabelle kann nicht geändert werden."_s);
    m_tableName = fileName;
}

void TTable::setTableType(const QString &type)
{
    // No active check: the type is only read by createTable and is overwritten from kl_meta by
    // loadDefinitions on open.
    m_tableType = type;
}

void TTable::setExclusive(bool exclusive)
{
    if (active())
        throw EDBEngineError(u"Der Zugriffsmodus einer geöffneten Tabelle kann nicht geändert werden."_s);
    m_exclusive = exclusive;
}

QString TTable::filePath() const
{
    return engineTablePath(m_directory, m_tableName);
}

bool TTable::readOnly() const
{
    // A closed table has no connection and reports false.
    return m_conn && m_conn->readOnly();
}

bool TTable::exists() const
{
    return QFileInfo::exists(filePath());
}

// ---------------------------------------------------------------- creation

void TTable::createTable(int blockSize)
{
    // Every check below runs before anything on disk is touched, so a rejected definition leaves
    // an existing table intact.
    if (active())
        throw EDBEngineError(u"Eine geöffnete Tabelle kann nicht neu angelegt werden."_s);
    if (m_tableName.isEmpty())
        throw EDBEngineError(u"Die Tabelle hat keinen Namen."_s);
    if (!QFileInfo(m_directory).isDir())
        throw EDBEngineError(u"Das Verzeichnis %1 existiert nicht."_s.arg(m_directory));

    // Check the definitions before anything on disk changes.
    QStringList seen;
    for (const TFieldDef &f : std::as_const(m_fieldDefs)) {
        // Field names must be unique without regard to case, because every later lookup of a name
        // is case-insensitive.
        if (f.name.isEmpty() || seen.contains(f.name, Qt::CaseInsensitive))
            throw EDBEngineError(u"Ungültiger oder doppelter Feldname „%1“."_s.arg(f.name));
        // Alpha fields need a size from 1 to 255; other types take their size unchecked.
        if (f.type == TFieldType::Alpha && (f.size < 1 || f.size > 255))
            throw EDBEngineError(u"Ungültige Feldgröße %1 für Feld %2."_s.arg(f.size).arg(f.name));
        seen << f.name;
    }
    int primaryCount = 0;
    for (const TIndexDef &ix : std::as_const(m_indexDefs)) {
        if (ix.options & ixPrimary)
            ++primaryCount;
        // Each index field must name a defined field; the index loop further down relies on that
        // to find its column.
        const QStringList fields = splitFields(ix.fields);
        if (fields.isEmpty())
            throw EDBEngineError(u"Der Index %1 hat keine Felder."_s.arg(ix.name));
        for (const QString &f : fields)
            if (!seen.contains(f, Qt::CaseInsensitive))
                throw EDBEngineError(u"Das Feld %1 des Index %2 existiert nicht."_s.arg(f, ix.name));
    }
    if (primaryCount > 1)
        throw EDBEngineError(u"Eine Tabelle kann nur einen Primärindex haben."_s);
    // A block size of zero or below means the configured default.
    const int pageSize = blockSize > 0 ? blockSize : defaultBlockSize();
    if (!isValidBlockSize(pageSize))
        throw EDBEngineError(u"Ungültige Blockgröße %1 für Tabelle %2."_s.arg(pageSize).arg(m_tableName));

    // The table may live at the plain directory path and at the path engineTablePath gives; both
    // are locked exclusively and their storage removed, so a table under either name is replaced.
    const QString target = QDir(m_directory).filePath(m_tableName);
    const QString existing = filePath();
    TTableLock lock(target, true);
    std::unique_ptr<TTableLock> oldLock;
    if (existing != target)
        oldLock = std::make_unique<TTableLock>(existing, true);
    for (const QString &path : {existing, target}) {
        if (!removeTableStorage(path))
            throw EDBEngineError(u"Die bestehende Tabelle %1 kann nicht ersetzt werden."_s
                                     .arg(QFileInfo(path).fileName()));
    }
    // The old path's lock is dropped and its lock file deleted once its storage is gone; the
    // target's lock is held until the function returns, across the whole write.
    if (oldLock) {
        oldLock.reset();
        QFile::remove(TTableLock::lockPath(existing));
    }

    // Which column is the row id: a single Long or AutoInc primary field.
    int rowidColumn = -1;
    for (const TIndexDef &ix : std::as_const(m_indexDefs)) {
        const QStringList fields = splitFields(ix.fields);
        if ((ix.options & ixPrimary) && fields.size() == 1) {
            for (int c = 0; c < m_fieldDefs.size(); ++c)
                if (m_fieldDefs[c].name.compare(fields[0], Qt::CaseInsensitive) == 0
                    && (m_fieldDefs[c].type == TFieldType::Long || m_fieldDefs[c].type == TFieldType::AutoInc))
                    rowidColumn = c;
        }
    }

    // Computed from the same definitions that loadDefinitions reads back, so with the
    // ColumnCollations entry set to declared both sides agree on which columns carry the
    // collation.
    const QVector<bool> declaredCI = declaredCaseInsensitive(m_fieldDefs, m_indexDefs);
    QStringList columns;
    for (int c = 0; c < m_fieldDefs.size(); ++c) {
        const TFieldDef &f = m_fieldDefs[c];
        if (c == rowidColumn) {
            columns << quoted(f.name) + (f.type == TFieldType::AutoInc
                                             ? u" INTEGER PRIMARY KEY AUTOINCREMENT"_s
                                             : u" INTEGER PRIMARY KEY"_s);
        } else if (isTextType(f.type)) {
            // Text columns default to '' and others to 0 so a row never holds NULL; the same
            // values make up m_defaultRow when the table is opened.
            columns << quoted(f.name)
                           + (declaredCI[c] ? u" TEXT COLLATE "_s + QLatin1String(kCollationName)
                                            : u" TEXT"_s)
                           + u" NOT NULL DEFAULT ''"_s;
        } else {
            columns << quoted(f.name) + u" INTEGER NOT NULL DEFAULT 0"_s;
        }
    }

    // Creation is one transaction; an engine error deletes the half-written target and rethrows.
    try {
        std::unique_ptr<TBackendStore> conn = engineBackend().create(target, pageSize);
        conn->exec(u"BEGIN"_s);
        conn->exec(u"CREATE TABLE kl_meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)"_s);
        conn->exec(u"CREATE TABLE kl_columns(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                                  "type TEXT NOT NULL, size INTEGER NOT NULL, required INTEGER NOT NULL)"_s);
        conn->exec(u"CREATE TABLE kl_indexes(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                                  "fields TEXT NOT NULL, options INTEGER NOT NULL)"_s);
        conn->exec(u"CREATE TABLE data(%1)"_s.arg(columns.join(u", "_s)));
        for (int c = 0; c < m_fieldDefs.size(); ++c) {
            // kl_columns keeps each field's position as pos, and loadDefinitions reads them back
            // ORDER BY pos, so column numbers stay the same across open.
            const auto st = conn->prepare(u"INSERT INTO kl_columns VALUES (?1, ?2, ?3, ?4, ?5)"_s);
            st->bindInt64(1, c);
            st->bindText(2, m_fieldDefs[c].name);
            st->bindText(3, fieldTypeName(m_fieldDefs[c].type));
            st->bindInt64(4, m_fieldDefs[c].size);
            st->bindInt64(5, m_fieldDefs[c].required ? 1 : 0);
            st->step();
        }
        for (int i = 0; i < m_indexDefs.size(); ++i) {
            const TIndexDef &ix = m_indexDefs[i];
            const auto st = conn->prepare(u"INSERT INTO kl_indexes VALUES (?1, ?2, ?3, ?4)"_s);
            st->bindInt64(1, i);
            st->bindText(2, ix.name);
            st->bindText(3, ix.fields);
            st->bindInt64(4, ix.options);
            st->step();
            // A primary index on the row id column is only recorded; the row id already orders it.
            const QStringList fields = splitFields(ix.fields);
            if ((ix.options & ixPrimary) && rowidColumn >= 0 && fields.size() == 1)
                continue;   // the row id itself
            QStringList parts;
            for (const QString &f : fields) {
                int c = 0;
                // Ends because the validation above made sure every index field exists.
                while (m_fieldDefs[c].name.compare(f, Qt::CaseInsensitive) != 0)
                    ++c;
                QString part = quoted(m_fieldDefs[c].name);
                // Text parts always name their collation in the index: the engine collation for a
                // case-insensitive index, BINARY otherwise.
                if (isTextType(m_fieldDefs[c].type))
                    part += (ix.options & ixCaseInsensitive)
                                ? u" COLLATE "_s + QLatin1String(kCollationName)
                                : u" COLLATE BINARY"_s;
                parts << part;
            }
            // Primary and unique indexes get a UNIQUE index; names are ix_ followed by the index's
            // pos in kl_indexes.
            const bool unique = ix.options & (ixPrimary | ixUnique);
            conn->exec(u"CREATE %1INDEX ix_%2 ON data(%3)"_s
                           .arg(unique ? u"UNIQUE "_s : QString())
                           .arg(i)
                           .arg(parts.join(u", "_s)));
        }
        conn->setMeta(u"TableType"_s, m_tableType.isEmpty() ? kParadox : m_tableType);
        conn->setMeta(u"TableLevel"_s, u"7"_s);
        conn->setMeta(u"StrictIntegrity"_s, u"FALSE"_s);
        conn->setMeta(u"Collation"_s, QLatin1String(kCollationName));
        // Tells loadDefinitions that columns declare their collation, so queries can name them
        // plainly.
        conn->setMeta(u"ColumnCollations"_s, u"declared"_s);
        conn->exec(u"COMMIT"_s);
    } catch (const EDBEngineError &) {
        removeTableStorage(target);
        throw;
    }
}

// ---------------------------------------------------------------- opening

void TTable::open()
{
    // Opening an open table does nothing.
    if (active())
        return;
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        throw EDBEngineError(u"Die Tabelle %1 wurde nicht gefunden."_s.arg(m_tableName), path);
    // The lock is taken before the store opens; if engineBackend().open throws, the unique_ptr
    // releases it, and a failed loadDefinitions resets both so the table stays inactive.
    auto lock = std::make_unique<TTableLock>(path, m_exclusive);
    m_conn = engineBackend().open(path);
    m_lock = std::move(lock);
    m_data = m_conn->qualified(u"data"_s);
    try {
        loadDefinitions();
    } catch (...) {
        m_conn.reset();
        m_lock.reset();
        throw;
    }
    m_state = TState::Browse;
    // Index 0 is the first index in definition order, not necessarily the primary one; first only
    // marks the cursor, the row is read on first use.
    selectIndex(0);
    first();
}

void TTable::close()
{
    // The cached statement pointers point into m_statements, so they are cleared with it, and all
    // statements go before the connection they were prepared on.
    m_fetchFirstStmt = m_fetchAfterStmt = m_fetchGroupStmt = m_fetchLaterStmt = nullptr;
    m_insertStmt = m_updateStmt = nullptr;
    m_findKeyStmts.clear();
    m_statements.clear();
    m_conn.reset();
    m_lock.reset();
    m_state = TState::Inactive;
    m_pendingFirst = false;
    m_eof = true;
    m_hasCurrent = false;
    m_chunk.clear();
    m_chunkValid = false;
    m_rangeStart.clear();
    m_rangeEnd.clear();
    m_prefixMode = false;
}

void TTable::loadDefinitions()
{
    // These caches hold column and index positions and would be stale after a different definition
    // is loaded.
    m_columnCache.clear();
    m_indexLookup.clear();
    m_orderFor = -1;
    m_fieldDefs.clear();
    m_indexDefs.clear();
    {
        const auto st = m_conn->prepare(u"SELECT name, type, size, required FROM %1 ORDER BY pos"_s
                                                 .arg(m_conn->qualified(u"kl_columns"_s)));
        while (st->step())
            m_fieldDefs.append({st->text(0), fieldTypeFromName(st->text(1)), int(st->int64(2)), st->int64(3) != 0});
    }
    {
        const auto st = m_conn->prepare(u"SELECT name, fields, options FROM %1 ORDER BY pos"_s
                                                 .arg(m_conn->qualified(u"kl_indexes"_s)));
        while (st->step())
            m_indexDefs.append({st->text(0), st->text(1), int(st->int64(2))});
    }
    m_tableType = m_conn->meta(u"TableType"_s, kParadox);
    // Files written before columns declared their collation name it in
    // every query instead.
    m_declaredCI = m_conn->meta(u"ColumnCollations"_s) == QLatin1String("declared")
                       ? declaredCaseInsensitive(m_fieldDefs, m_indexDefs)
                       : QVector<bool>(m_fieldDefs.size(), false);
    m_rowidColumn = -1;
    m_autoIncColumn = -1;
    // If more than one column is AutoInc, the last one is kept.
    for (int c = 0; c < m_fieldDefs.size(); ++c)
        if (m_fieldDefs[c].type == TFieldType::AutoInc)
            m_autoIncColumn = c;
    for (const TIndexDef &ix : std::as_const(m_indexDefs)) {
        const QStringList fields = splitFields(ix.fields);
        if ((ix.options & ixPrimary) && fields.size() == 1) {
            const int c = fieldIndex(fields[0]);
            if (c >= 0 && (m_fieldDefs[c].type == TFieldType::Long || m_fieldDefs[c].type == TFieldType::AutoInc))
                m_rowidColumn = c;
        }
    }
    m_writeColumns.clear();
    m_insertStmt = m_updateStmt = nullptr;
    // Defaults match the column defaults of createTable: empty text, false for Logical, 0 for
    // numbers.
    m_defaultRow = TRow();
    m_defaultRow.values.resize(m_fieldDefs.size());
    for (int c = 0; c < m_fieldDefs.size(); ++c) {
        const TFieldType t = m_fieldDefs[c].type;
        m_defaultRow.values[c] = isTextType(t) ? QVariant(QString()) : t == TFieldType::Logical ? QVariant(false) : QVariant(0);
    }
    // readRow reads the row id from result column 0 and selected[i] from column i + 1, so the
    // select list always starts with rowid.
    m_allColumns.resize(m_fieldDefs.size());
    std::iota(m_allColumns.begin(), m_allColumns.end(), 0);
    QStringList cols{u"rowid"_s};
    for (const TFieldDef &f : std::as_const(m_fieldDefs))
        cols << quoted(f.name);
    m_selectAllColumns = cols.join(u", "_s);
    m_fetchWanted.clear();
    buildSelectList();
}

void TTable::buildSelectList()
{
    // No narrowed list: fetch every column.
    if (m_fetchWanted.isEmpty()) {
        m_selectMap = m_allColumns;
        m_selectColumns = m_selectAllColumns;
        return;
    }
    QVector<bool> take(m_fieldDefs.size(), false);
    for (const int c : std::as_const(m_fetchWanted))
        take[c] = true;
    // A walk compares keys of fetched rows: the index fields always come.
    for (const TKeyPart &p : std::as_const(m_keyParts))
        if (p.column >= 0)
            take[p.column] = true;
    m_selectMap.clear();
    QStringList cols{u"rowid"_s};
    // Columns are taken in table order whatever order m_fetchWanted has, and duplicates collapse
    // into one.
    for (int c = 0; c < m_fieldDefs.size(); ++c) {
        if (take[c]) {
            m_selectMap.append(c);
            cols << quoted(m_fieldDefs[c].name);
        }
    }
    m_selectColumns = cols.join(u", "_s);
}

void TTable::setFetchColumns(const QVector<int> &columns)
{
    // Every number is checked before anything changes; an unchanged list keeps the prepared
    // statements.
    requireActive("setFetchColumns");
    for (const int c : columns)
        if (c < 0 || c >= m_fieldDefs.size())
            throw EDBEngineError(u"Die Tabelle %1 hat keine Spalte Nummer %2."_s.arg(m_tableName).arg(c));
    if (columns == m_fetchWanted)
        return;
    m_fetchWanted = columns;
    // Rows already fetched describe their own columns and stay valid; only
    // the statements name the old column list.
    buildQueries();
}

void TTable::emptyTable()
{
    // Only in Browse state; afterwards the cursor is at end without a pending first, so a caller
    // must call first to walk again.
    requireBrowse("emptyTable");
    m_conn->beforeWrite();
    m_conn->exec(u"DELETE FROM "_s + m_data);
    m_conn->afterWrite();
    m_hasCurrent = false;
    m_eof = true;
    m_pendingFirst = false;
    invalidateChunk();
}

// Throws with the operation's name so the message shows which call was made on a closed table.
void TTable::requireActive(const char *operation) const
{
    // An open table holds its lock and its store; a closed one neither.
    Q_ASSERT(active() == bool(m_conn) && active() == bool(m_lock));
    if (!active())
        throw EDBEngineError(u"Die Tabelle %1 ist nicht geöffnet (%2)."_s
                                 .arg(m_tableName, QLatin1String(operation)));
}

void TTable::requireBrowse(const char *operation) const
{
    requireActive(operation);
    if (m_state != TState::Browse)
        throw EDBEngineError(u"Die Tabelle %1 wird gerade bearbeitet (%2)."_s
                                 .arg(m_tableName, QLatin1String(operation)));
}

// Prepared statements are cached by their SQL text for the connection's life and reset before each
// use; the reference stays valid until close clears the map, which is why statements can be cached
// as raw pointers elsewhere.
TBackendStatement &TTable::statement(const QString &sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.insert(sql, std::shared_ptr<TBackendStatement>(m_conn->prepare(sql)));
    it.value()->reset();
    return *it.value();
}

// ---------------------------------------------------------------- ordering

int TTable::fieldIndex(const QString &name) const
{
    // Callers name columns with the same few literals over and over; remember
    // each spelling once instead of comparing against every column each time.
    const auto hit = m_columnCache.constFind(name);
    if (hit != m_columnCache.constEnd())
        return hit.value();
    // Only hits are cached; an unknown name scans every column on each call, and each spelling,
    // such as NAME and name, gets its own entry.
    for (int c = 0; c < m_fieldDefs.size(); ++c)
        if (m_fieldDefs[c].name.compare(name, Qt::CaseInsensitive) == 0) {
            m_columnCache.insert(name, c);
            return c;
        }
    return -1;
}

int TTable::columnOrThrow(const QString &name) const
{
    const int c = fieldIndex(name);
    if (c < 0)
        throw EDBEngineError(u"Das Feld %1 existiert nicht in Tabelle %2."_s.arg(name, m_tableName));
    return c;
}

void TTable::setIndexFieldNames(const QString &fields)
{
    requireBrowse("setIndexFieldNames");
    // Resolving the field list scans the index definitions, so the result is cached per exact
    // string.
    int found = m_indexLookup.value(fields, -1);
    if (found < 0) {
        found = resolveIndex(fields);
        m_indexLookup.insert(fields, found);
    }
    m_indexFieldNames = fields;
    // Choosing the index already in use without a range keeps the cursor
    // where it is; callers position it themselves (findKey, setRange, first).
    if (found == m_indexPos && m_rangeStart.isEmpty() && !m_prefixMode && !m_keyParts.isEmpty())
        return;
    selectIndex(found);
    first();
}

// An empty list means the primary index, or index 0 when there is none; otherwise the wanted
// fields must be the leading fields of an index, so "a" matches an index on "a;b". Primary indexes
// are tried in the first pass, all others in the second.
int TTable::resolveIndex(const QString &fields) const
{
    const QStringList wanted = splitFields(fields);
    int found = -1;
    if (wanted.isEmpty()) {
        for (int i = 0; i < m_indexDefs.size() && found < 0; ++i)
            if (m_indexDefs[i].options & ixPrimary)
                found = i;
        if (found < 0)
            found = 0;
    } else {
        // Prefer the primary index, then the first index in definition order.
        for (int pass = 0; pass < 2 && found < 0; ++pass) {
            for (int i = 0; i < m_indexDefs.size() && found < 0; ++i) {
                const bool primary = m_indexDefs[i].options & ixPrimary;
                if ((pass == 0) != primary)
                    continue;
                const QStringList have = splitFields(m_indexDefs[i].fields);
                if (have.size() < wanted.size())
                    continue;
                bool match = true;
                for (int k = 0; k < wanted.size() && match; ++k)
                    match = have[k].compare(wanted[k], Qt::CaseInsensitive) == 0;
                if (match)
                    found = i;
            }
        }
        if (found < 0)
            throw EDBEngineError(u"Für die Felder „%1“ der Tabelle %2 gibt es keinen Index."_s
                                     .arg(fields, m_tableName));
    }
    return found;
}

QString TTable::indexName() const
{
    // Empty when no index is selected or the table has no indexes.
    if (m_indexPos < 0 || m_indexPos >= m_indexDefs.size())
        return QString();
    return m_indexDefs[m_indexPos].name;
}

void TTable::selectIndex(int indexPos)
{
    // A new index forces buildQueries to rebuild the ORDER BY strings.
    if (indexPos != m_indexPos)
        m_orderFor = -1;
    m_indexPos = indexPos;
    m_keyParts.clear();
    m_rangeStart.clear();
    m_rangeEnd.clear();
    m_prefixMode = false;
    if (!m_indexDefs.isEmpty()) {
        const TIndexDef &ix = m_indexDefs[indexPos];
        const QStringList fields = splitFields(ix.fields);
        // An index that is just the row id needs no field parts; the key is the row id alone.
        const bool rowidIndex = (ix.options & ixPrimary) && fields.size() == 1
                                && m_rowidColumn == fieldIndex(fields[0]);
        if (!rowidIndex) {
            for (const QString &f : fields) {
                const int c = columnOrThrow(f);
                TKeyPart part;
                part.column = c;
                part.sql = quoted(m_fieldDefs[c].name);
                if (isTextType(m_fieldDefs[c].type)) {
                    part.caseInsensitive = ix.options & ixCaseInsensitive;
                    // The column's own collation is the index's: name it plainly.
                    if (part.caseInsensitive != m_declaredCI.value(c, false))
                        part.sql += part.caseInsensitive
                                        ? u" COLLATE "_s + QLatin1String(kCollationName)
                                        : u" COLLATE BINARY"_s;
                }
                m_keyParts.append(part);
            }
        }
    }
    TKeyPart rowid;
    // For a row id index the part points at the row id column, so buildSelectList fetches it;
    // otherwise -1, which bindKeyValues binds as an integer.
    rowid.column = m_rowidColumn >= 0 && m_keyParts.isEmpty() ? m_rowidColumn : -1;
    rowid.sql = u"rowid"_s;
    m_keyParts.append(rowid);
    buildQueries();
}

// One part is written plainly, several as a row value, such as (a, b), for row-value comparisons.
QString TTable::tupleSql(int firstPart, int count) const
{
    QStringList parts;
    for (int k = firstPart; k < firstPart + count; ++k)
        parts << m_keyParts[k].sql;
    return count == 1 ? parts[0] : u'(' + parts.join(u", "_s) + u')';
}

// "?" or "(?, ?, …)"; a row of VALUES is always in parentheses.
static QString placeholders(int count, bool row = false)
{
    QStringList q;
    for (int i = 0; i < count; ++i)
        q << u"?"_s;
    // For example 1 gives "?", 3 gives "(?, ?, ?)", and 1 with row set gives "(?)", which VALUES
    // needs.
    return count == 1 && !row ? q[0] : u'(' + q.join(u", "_s) + u')';
}

void TTable::buildQueries()
{
    // Every key ends with the row id, so no two rows share a key, and "the
    // rows strictly after the current key" skips none.
    Q_ASSERT(!m_keyParts.isEmpty() && m_keyParts.last().sql == QLatin1String("rowid"));
    // ORDER BY strings depend only on the index, so they are rebuilt only when the index changes.
    if (m_orderFor != m_indexPos) {
        QStringList asc, desc;
        for (const TKeyPart &p : std::as_const(m_keyParts)) {
            asc << p.sql;
            desc << p.sql + u" DESC"_s;
        }
        m_orderAsc = asc.join(u", "_s);
        m_orderDesc = desc.join(u", "_s);
        m_keyTuple = tupleSql(0, int(m_keyParts.size()));
        m_orderFor = m_indexPos;
    }

    buildSelectList();
    // The cached statements embed the select list and the range SQL, so each is dropped here and
    // picked again from m_statements on next use.
    m_fetchFirstStmt = m_fetchAfterStmt = m_fetchGroupStmt = m_fetchLaterStmt = nullptr;
    m_findKeyStmts.clear();
    m_rangeSql.clear();
    const int n = int(m_rangeStart.size());
    if (m_prefixMode) {
        // Prefix mode on index (a, b) with leading ["x"] gives " AND (a, b) >= (?, ?) AND a <= ?".
        // The upper end of the prefix is not in SQL; inPrefix stops the walk at the first row
        // whose field does not start with it.
        m_rangeSql = u" AND %1 >= %2"_s.arg(tupleSql(0, n + 1), placeholders(n + 1));
        if (n > 0)
            m_rangeSql += u" AND %1 <= %2"_s.arg(tupleSql(0, n), placeholders(n));
    } else if (n > 0) {
        // Start and end each compare as many leading fields as they hold, so start ["a"] with end
        // ["m", 5] gives " AND a >= ? AND (a, b) <= (?, ?)".
        m_rangeSql = u" AND %1 >= %2"_s.arg(tupleSql(0, n), placeholders(n));
        const int e = int(m_rangeEnd.size());
        if (e > 0)
            m_rangeSql += u" AND %1 <= %2"_s.arg(tupleSql(0, e), placeholders(e));
    }
}

// Binds `values` for the key parts starting at firstPart, converted to the
// column's type so that comparisons never mix text and numbers.
void TTable::bindKeyValues(TBackendStatement &st, int &pos, const QVariantList &values, int firstPart) const
{
    Q_ASSERT(firstPart >= 0 && firstPart + values.size() <= m_keyParts.size());
    for (int i = 0; i < values.size(); ++i) {
        const TKeyPart &part = m_keyParts[firstPart + i];
        const QVariant &v = values[i];
        // The row id part and integer and Logical columns bind as integers: a bool as 1 or 0, a
        // value that does not parse as 0. Text columns bind their string form.
        if (part.column < 0 || isIntegerType(m_fieldDefs[part.column].type)
            || m_fieldDefs[part.column].type == TFieldType::Logical) {
            bool ok = true;
            const qint64 n = v.typeId() == QMetaType::Bool ? v.toBool() : v.toLongLong(&ok);
            st.bindInt64(pos++, ok ? n : 0);
        } else {
            st.bindText(pos++, v.toString());
        }
    }
}

void TTable::bindRange(TBackendStatement &st, int &pos) const
{
    // Binds in the order m_rangeSql lists its placeholders: in prefix mode the n + 1 lower values
    // then the n leading ones, else start then end (an empty end binds nothing).
    if (m_prefixMode) {
        QVariantList lower = m_rangeStart;
        lower << m_prefixFolded;
        bindKeyValues(st, pos, lower, 0);
        bindKeyValues(st, pos, m_rangeStart, 0);
    } else if (!m_rangeStart.isEmpty()) {
        bindKeyValues(st, pos, m_rangeStart, 0);
        bindKeyValues(st, pos, m_rangeEnd, 0);
    }
}

// ---------------------------------------------------------------- ranges

void TTable::setRange(const QVariantList &start, const QVariantList &end)
{
    requireBrowse("setRange");
    // The key parts minus the trailing row id; qMax lets a row-id-only index take one value, the
    // row id.
    const int fields = int(m_keyParts.size()) - 1;
    if (start.isEmpty() || start.size() > qMax(fields, 1) || end.size() > qMax(fields, 1))
        throw EDBEngineError(u"Der Bereich passt nicht zum Index der Tabelle %1."_s.arg(m_tableName));
    m_prefixMode = false;
    m_rangeStart = start;
    m_rangeEnd = end;
    buildQueries();
    first();
}

void TTable::setPrefixRange(const QVariantList &leading, const QString &prefix)
{
    requireBrowse("setPrefixRange");
    const int fields = int(m_keyParts.size()) - 1;
    // At least one index field must remain for the prefix; on a row-id-only index only an empty
    // leading list is allowed and the prefix applies to the row id.
    if (leading.size() >= qMax(fields, 1))
        throw EDBEngineError(u"Der Bereich passt nicht zum Index der Tabelle %1."_s.arg(m_tableName));
    m_prefixMode = true;
    m_rangeStart = leading;
    m_rangeEnd = leading;
    m_prefixField = int(leading.size());
    // Folded once here so the SQL bound and inPrefix compare the same form.
    m_prefixFolded = m_keyParts[m_prefixField].caseInsensitive ? foldForCollation(prefix) : prefix;
    buildQueries();
    first();
}

void TTable::cancelRange()
{
    requireBrowse("cancelRange");
    m_rangeStart.clear();
    m_rangeEnd.clear();
    m_prefixMode = false;
    buildQueries();
    first();
}

bool TTable::inPrefix(const TPackedRow &row) const
{
    if (!m_prefixMode)
        return true;
    const TKeyPart &part = m_keyParts[m_prefixField];
    // The row id is compared as decimal text, so prefix "1" matches row ids 1, 10 and 123.
    const QString value = part.column < 0 ? QString::number(row.rowid) : unpack(row, part.column).toString();
    return part.caseInsensitive ? foldForCollation(value).startsWith(m_prefixFolded)
                                : value.startsWith(m_prefixFolded);
}

// ---------------------------------------------------------------- navigation

TTable::TPackedRow TTable::readRow(const TBackendStatement &st) const
{
    return readRow(st, m_selectMap);
}

// Packs a row: one qint32 offset per table column, then each fetched column as a qint32 length and
// UTF-8 bytes or as a qint64. With 3 columns, text "ab" in column 1 and an integer in column 2,
// the header is 12 bytes, column 1 sits at 12 (length at 12, bytes at 16), column 2 at 18, 26
// bytes in all, and column 0 holds -1.
TTable::TPackedRow TTable::readRow(const TBackendStatement &st, const QVector<int> &selected) const
{
    const int columns = int(m_fieldDefs.size());
    const int count = int(selected.size());
    // Each text is asked for once: the views stay valid until the next step.
    QVarLengthArray<QByteArrayView, 64> texts(count);
    // The size is summed first so the buffer is allocated once.
    qsizetype size = qsizetype(columns) * qsizetype(sizeof(qint32));
    for (int i = 0; i < count; ++i) {
        if (isTextType(m_fieldDefs[selected[i]].type)) {
            texts[i] = st.utf8(i + 1);
            size += qsizetype(sizeof(qint32)) + texts[i].size();
        } else {
            size += qsizetype(sizeof(qint64));
        }
    }
    TPackedRow row;
    row.rowid = st.int64(0);
    row.bytes.resize(size);
    char *const base = row.bytes.data();
    // Marking the unfetched is only needed when the select list is narrower than the table.
    if (count < columns) {
        const qint32 absent = kColumnNotFetched;
        for (int c = 0; c < columns; ++c)
            std::memcpy(base + c * sizeof(qint32), &absent, sizeof(qint32));
    }
    qint32 at = qint32(columns * sizeof(qint32));
    for (int i = 0; i < count; ++i) {
        const int c = selected[i];
        std::memcpy(base + c * sizeof(qint32), &at, sizeof(qint32));
        if (isTextType(m_fieldDefs[c].type)) {
            const QByteArrayView text = texts[i];
            // A text with no data pointer (a NULL) is stored as length -1 and unpacks as a null
            // QString; an empty text stores 0.
            const qint32 length = text.data() ? qint32(text.size()) : -1;
            std::memcpy(base + at, &length, sizeof(qint32));
            at += qint32(sizeof(qint32));
            if (length > 0)
                std::memcpy(base + at, text.data(), size_t(length));
            at += qMax(length, 0);
        } else {
            const qint64 value = st.int64(i + 1);
            std::memcpy(base + at, &value, sizeof(qint64));
            at += qint32(sizeof(qint64));
        }
    }
    Q_ASSERT(at == size);
    return row;
}

bool TTable::fetched(const TPackedRow &row, int column) const
{
    qint32 at = 0;
    std::memcpy(&at, row.bytes.constData() + column * sizeof(qint32), sizeof(qint32));
    return at != kColumnNotFetched;
}

// Replaces the packed bytes with the whole stored row, so every column of the current row is then
// fetched; values already converted in m_currentValues are kept as they were.
void TTable::completeCurrent() const
{
    // The row as it is stored now; a row deleted since it was fetched keeps
    // what was fetched, and its other columns read as their defaults.
    TBackendStatement &st =
        const_cast<TTable *>(this)->statement(u"SELECT %1 FROM %2 WHERE rowid = ?"_s.arg(m_selectAllColumns, m_data));
    st.reset();
    st.bindInt64(1, m_current.rowid);
    if (st.step()) {
        m_current.bytes = readRow(st, m_allColumns).bytes;
    } else {
        for (int c = 0; c < m_fieldDefs.size(); ++c) {
            if (!m_currentConverted[c] && !fetched(m_current, c)) {
                m_currentValues[c] = m_defaultRow.values[c];
                m_currentConverted[c] = true;
            }
        }
    }
    st.reset();
}

// Reads the column's offset from the header, then its length-prefixed UTF-8 or its 8-byte integer;
// Logical is any nonzero value, the other numbers come back as int.
QVariant TTable::unpack(const TPackedRow &row, int column) const
{
    Q_ASSERT(!row.bytes.isEmpty());
    const char *const base = row.bytes.constData();
    qint32 at = 0;
    std::memcpy(&at, base + column * sizeof(qint32), sizeof(qint32));
    switch (m_fieldDefs[column].type) {
    case TFieldType::Alpha:
    case TFieldType::Memo: {
        qint32 length = 0;
        std::memcpy(&length, base + at, sizeof(qint32));
        return length < 0 ? QString() : QString::fromUtf8(base + at + sizeof(qint32), length);
    }
    case TFieldType::Logical: {
        qint64 value = 0;
        std::memcpy(&value, base + at, sizeof(qint64));
        return value != 0;
    }
    default: {
        qint64 value = 0;
        std::memcpy(&value, base + at, sizeof(qint64));
        return int(value);
    }
    }
}

const QVariant &TTable::currentValue(int column) const
{
    // Each column is unpacked once per current row; an unfetched column first has completeCurrent
    // fill the row, or, for a vanished row, set the default, which is returned directly.
    if (!m_currentConverted[column]) {
        if (!fetched(m_current, column)) {
            completeCurrent();
            if (m_currentConverted[column])
                return m_currentValues[column];
        }
        m_currentValues[column] = unpack(m_current, column);
        m_currentConverted[column] = true;
    }
    return m_currentValues[column];
}

const QVector<QVariant> &TTable::currentKey() const
{
    // Built once per current row and reused until setCurrent clears the flag; row id parts come
    // from the row id, not from a column.
    if (!m_currentKeyValid) {
        m_currentKey.clear();
        m_currentKey.reserve(m_keyParts.size());
        for (const TKeyPart &p : m_keyParts)
            m_currentKey.append(p.column < 0 || p.sql == QLatin1String("rowid") ? QVariant(m_current.rowid)
                                                                                 : currentValue(p.column));
        m_currentKeyValid = true;
    }
    return m_currentKey;
}

TTable::TRow TTable::currentRow() const
{
    TRow row;
    row.rowid = m_current.rowid;
    row.values.resize(m_fieldDefs.size());
    for (int c = 0; c < m_fieldDefs.size(); ++c)
        row.values[c] = currentValue(c);
    return row;
}

QVector<QVariant> TTable::keyOf(const TPackedRow &row) const
{
    QVector<QVariant> key;
    key.reserve(m_keyParts.size());
    for (const TKeyPart &p : m_keyParts)
        key.append(p.column < 0 || p.sql == QLatin1String("rowid") ? QVariant(row.rowid) : unpack(row, p.column));
    return key;
}

// Values are converted on demand from the packed bytes.
void TTable::setCurrent(const TPackedRow &row)
{
    m_current = row;
    m_currentValues.resize(m_fieldDefs.size());
    m_currentConverted.fill(false, m_fieldDefs.size());
    m_currentKeyValid = false;
    m_hasCurrent = true;
}

// A row written through the buffer: its values are at hand already.
void TTable::setCurrent(const TRow &row)
{
    // No packed bytes: every value is marked converted, so unpack, which needs bytes, is never
    // reached for this row.
    m_current = TPackedRow{row.rowid, QByteArray()};
    m_currentValues = row.values;
    m_currentConverted.fill(true, m_fieldDefs.size());
    m_currentKeyValid = false;
    m_hasCurrent = true;
}

TBackendStatement &TTable::fetchStatement(TBackendStatement *&cached, const QString &condition)
{
    // "WHERE 1" lets the condition and the range both start with " AND"; placeholders come in
    // order condition, range, then LIMIT, as the callers bind them.
    if (!cached)
        cached = &statement(u"SELECT %1 FROM %2 WHERE 1%3%4 ORDER BY %5 LIMIT ?"_s.arg(m_selectColumns, m_data,
                                                                                       condition, m_rangeSql,
                                                                                       m_orderAsc));
    return *cached;
}

int TTable::appendFetched(TBackendStatement &st, int pos, int limit)
{
    bindRange(st, pos);
    // LIMIT is the last placeholder, at whatever position the range binding left.
    st.bindInt64(pos, limit);
    int fetched = 0;
    while (st.step()) {
        m_chunk.append(readRow(st));
        ++fetched;
    }
    st.reset();
    return fetched;
}

bool TTable::fetchChunk(bool fromStart)
{
    m_chunk.clear();
    const int parts = int(m_keyParts.size());
    // Points at the cached key, which stays valid while the chunk is refilled because the current
    // row does not change here.
    const QVector<QVariant> *key = fromStart ? nullptr : &currentKey();
    if (fromStart) {
        TBackendStatement &st = fetchStatement(m_fetchFirstStmt, QString());
        st.reset();
        // Fewer rows than asked means nothing more follows.
        m_chunkExhausted = appendFetched(st, 1, m_chunkSize) < m_chunkSize;
    } else if (parts == 1) {
        // With only the row id as key, the rows after are those with a greater row id.
        TBackendStatement &st = fetchStatement(m_fetchAfterStmt, u" AND %1 > ?"_s.arg(m_keyTuple));
        st.reset();
        int pos = 1;
        bindKeyValues(st, pos, QVariantList(key->begin(), key->end()), 0);
        m_chunkExhausted = appendFetched(st, pos, m_chunkSize) < m_chunkSize;
    } else {
        // The rows after the current key are those of its group (equal index
        // fields) with a greater row id, then those whose index fields sort
        // after it. Asked as two seeks of the index: one comparison of the
        // whole key would have the storage scan the current group from its
        // start on every fetch, and groups can hold 100,000 rows.
        const QString fields = tupleSql(0, parts - 1);
        const QString marks = placeholders(parts - 1);
        const QVariantList fieldValues(key->begin(), key->end() - 1);
        TBackendStatement &group =
            fetchStatement(m_fetchGroupStmt, u" AND %1 = %2 AND rowid > ?"_s.arg(fields, marks));
        group.reset();
        int pos = 1;
        bindKeyValues(group, pos, fieldValues, 0);
        bindKeyValues(group, pos, QVariantList{key->last()}, parts - 1);
        const int inGroup = appendFetched(group, pos, m_chunkSize);
        m_chunkExhausted = false;
        if (inGroup < m_chunkSize) {
            const int wanted = m_chunkSize - inGroup;
            TBackendStatement &later = fetchStatement(m_fetchLaterStmt, u" AND %1 > %2"_s.arg(fields, marks));
            later.reset();
            pos = 1;
            bindKeyValues(later, pos, fieldValues, 0);
            m_chunkExhausted = appendFetched(later, pos, wanted) < wanted;
        }
    }
    m_chunkPos = 0;
    m_chunkGeneration = m_conn->generation();
    m_chunkValid = true;
    // Each successful read makes the next one bigger, up to kMaxChunk.
    m_chunkSize = qMin(m_chunkSize * 4, kMaxChunk);
    return !m_chunk.isEmpty();
}

// Moves to the row after the current key. The key invariant: every row taken
// sorts strictly after the one before it, whatever was written in between.
bool TTable::stepCursor()
{
    const bool hadCurrent = m_hasCurrent;
    // A changed connection generation means something was written since the chunk was read; it is
    // read again from after the current key, or from the start when there is no current row.
    if (!m_chunkValid || m_chunkGeneration != m_conn->generation()) {
        // A walk that writes as it goes invalidates every chunk it read: read
        // small ones again, and let them grow only while nobody writes.
        if (m_chunkGeneration != m_conn->generation())
            m_chunkSize = 1;
        if (!fetchChunk(!m_hasCurrent))
            return false;
    } else if (m_chunkPos >= m_chunk.size()) {
        if (m_chunkExhausted || !fetchChunk(false))
            return false;
    }
    const TPackedRow &row = m_chunk[m_chunkPos++];
    Q_ASSERT(!hadCurrent || compareKeys(keyOf(row), currentKey()) > 0);
    // The first row past the prefix ends the walk and leaves the current row as it was.
    if (!inPrefix(row))
        return false;
    setCurrent(row);
    return true;
}

// Compares key vectors part by part with the storage's rules: texts as UTF-8 bytes or by the
// engine collation for a case-insensitive part, everything else as 64-bit integers; the first
// part's type decides.
int TTable::compareKeys(const QVector<QVariant> &a, const QVector<QVariant> &b) const
{
    Q_ASSERT(a.size() == m_keyParts.size() && b.size() == m_keyParts.size());
    for (int k = 0; k < m_keyParts.size(); ++k) {
        int c = 0;
        if (a[k].typeId() == QMetaType::QString) {
            const QByteArray x = a[k].toString().toUtf8();
            const QByteArray y = b[k].toString().toUtf8();
            c = m_keyParts[k].caseInsensitive
                    ? compareCollated(x.constData(), int(x.size()), y.constData(), int(y.size()))
                    : std::string_view(x.constData(), size_t(x.size()))
                          .compare(std::string_view(y.constData(), size_t(y.size())));
        } else {
            const qint64 x = a[k].toLongLong();
            const qint64 y = b[k].toLongLong();
            c = x < y ? -1 : (x > y ? 1 : 0);
        }
        if (c != 0)
            return c;
    }
    return 0;
}

// Only marks the cursor; ensurePositioned reads the first row when a value, eof or next is asked
// for.
void TTable::first()
{
    requireBrowse("first");
    m_hasCurrent = false;
    invalidateChunk();
    m_pendingFirst = true;
}

void TTable::positionFirst()
{
    m_pendingFirst = false;
    m_hasCurrent = false;
    // A fresh walk starts with a small chunk and lets it grow.
    m_chunkSize = 16;
    invalidateChunk();
    m_eof = !stepCursor();
    if (m_eof)
        m_hasCurrent = false;
}

// Called from const readers, so the lazy positioning casts const away; a closed table is never
// positioned.
void TTable::ensurePositioned() const
{
    if (m_pendingFirst && m_state != TState::Inactive)
        const_cast<TTable *>(this)->positionFirst();
}

bool TTable::eof() const
{
    ensurePositioned();
    return m_eof;
}

void TTable::next()
{
    requireBrowse("next");
    ensurePositioned();
    if (m_eof)
        return;
    // With no current row there is no key to continue after, so the walk ends.
    if (!m_hasCurrent) {
        m_eof = true;
        return;
    }
    if (!stepCursor())
        m_eof = true;
}

void TTable::last()
{
    requireBrowse("last");
    m_pendingFirst = false;
    invalidateChunk();
    // The SQL range for a prefix has no upper end, so the last row in it may not start with the
    // prefix; the range is walked forward and the last row seen kept.
    if (m_prefixMode) {
        positionFirst();
        TPackedRow lastRow = m_current;
        bool any = !m_eof;
        while (!m_eof) {
            lastRow = m_current;
            next();
        }
        m_eof = !any;
        if (any)
            setCurrent(lastRow);
        return;
    }
    // Outside prefix mode the last row is the first one in descending key order; the chunk was
    // invalidated, so a following next continues after it.
    const QString sql = u"SELECT %1 FROM %2 WHERE 1%3 ORDER BY %4 LIMIT 1"_s
                            .arg(m_selectColumns, m_data, m_rangeSql, m_orderDesc);
    TBackendStatement &st = statement(sql);
    int pos = 1;
    bindRange(st, pos);
    if (st.step()) {
        setCurrent(readRow(st));
        m_eof = false;
    } else {
        m_hasCurrent = false;
        m_eof = true;
    }
    st.reset();
}

// Finds the first row in index order whose first n index fields equal key, within the current
// range; a statement is cached per key length n until buildQueries clears them.
bool TTable::findKey(const QVariantList &key)
{
    requireBrowse("findKey");
    const int fields = qMax(int(m_keyParts.size()) - 1, 1);
    if (key.isEmpty() || key.size() > fields)
        throw EDBEngineError(u"Der Suchschlüssel passt nicht zum Index der Tabelle %1."_s.arg(m_tableName));
    const int n = int(key.size());
    if (m_findKeyStmts.size() <= n)
        m_findKeyStmts.resize(n + 1, nullptr);
    if (!m_findKeyStmts[n])
        m_findKeyStmts[n] = &statement(u"SELECT %1 FROM %2 WHERE %3 = %4%5 ORDER BY %6 LIMIT 1"_s
                                           .arg(m_selectColumns, m_data, tupleSql(0, n), placeholders(n),
                                                m_rangeSql, m_orderAsc));
    TBackendStatement &st = *m_findKeyStmts[n];
    st.reset();
    int pos = 1;
    bindKeyValues(st, pos, key, 0);
    bindRange(st, pos);
    if (!st.step())
        return false;
    const TPackedRow row = readRow(st);
    st.reset();
    if (!inPrefix(row))
        return false;
    // The found row becomes current and the chunk is dropped, so next continues after its key.
    m_pendingFirst = false;
    setCurrent(row);
    m_eof = false;
    invalidateChunk();
    return true;
}

// Same test as findKey without moving the cursor; only the row id is selected unless a prefix test
// needs the index fields.
bool TTable::containsKey(const QVariantList &key)
{
    requireBrowse("containsKey");
    const int fields = qMax(int(m_keyParts.size()) - 1, 1);
    if (key.isEmpty() || key.size() > fields)
        throw EDBEngineError(u"Der Suchschlüssel passt nicht zum Index der Tabelle %1."_s.arg(m_tableName));
    const int n = int(key.size());
    // With a prefix range the prefix test needs the row's index fields.
    TBackendStatement &st = statement(u"SELECT %1 FROM %2 WHERE %3 = %4%5 LIMIT 1"_s.arg(
        m_prefixMode ? m_selectColumns : u"rowid"_s, m_data, tupleSql(0, n), placeholders(n), m_rangeSql));
    int pos = 1;
    bindKeyValues(st, pos, key, 0);
    bindRange(st, pos);
    bool found = st.step();
    if (found && m_prefixMode)
        found = inPrefix(readRow(st));
    st.reset();
    return found;
}

int TTable::recordCount()
{
    requireActive("recordCount");
    // A prefix range cannot be counted in SQL, so the rows are walked, which moves the cursor, and
    // first resets it; first needs Browse state.
    if (m_prefixMode) {
        int count = 0;
        for (first(); !eof(); next())
            ++count;
        first();
        return count;
    }
    TBackendStatement &st = statement(u"SELECT COUNT(*) FROM %1 WHERE 1"_s.arg(m_data) + m_rangeSql);
    int pos = 1;
    bindRange(st, pos);
    st.step();
    const int count = int(st.int64(0));
    st.reset();
    return count;
}

// ---------------------------------------------------------------- editing

TTable::TRow TTable::defaultRow() const
{
    return m_defaultRow;
}

// The buffer starts as the default row, so fields never set are written as their column defaults.
void TTable::insert()
{
    requireBrowse("insert");
    m_buffer = defaultRow();
    m_state = TState::Insert;
}

void TTable::edit()
{
    // Copying the current row converts every column, which fetches the whole row when the select
    // list was narrowed.
    requireBrowse("edit");
    ensurePositioned();
    if (!m_hasCurrent)
        throw EDBEngineError(u"Die Tabelle %1 hat keinen aktuellen Datensatz zum Bearbeiten."_s.arg(m_tableName));
    m_buffer = currentRow();
    m_state = TState::Edit;
}

void TTable::cancel()
{
    // Drops the buffer's changes; nothing was written.
    if (m_state == TState::Edit || m_state == TState::Insert)
        m_state = TState::Browse;
}

// Alpha is cut to its size and Memo kept whole. Numbers: null or blank text becomes 0, text that
// does not parse throws, and the value must fit 16 bits for Short or 32 bits otherwise, so 70000
// for a Short throws.
QVariant TTable::normalised(int column, const QVariant &value) const
{
    const TFieldDef &f = m_fieldDefs[column];
    switch (f.type) {
    case TFieldType::Alpha:
        return cutToSize(value.toString(), f.size);
    case TFieldType::Memo:
        return value.toString();
    case TFieldType::Logical:
        return value.toBool();
    default: {
        if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
            return 0;
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        const qint64 lo = f.type == TFieldType::Short ? std::numeric_limits<qint16>::min()
                                                      : std::numeric_limits<qint32>::min();
        const qint64 hi = f.type == TFieldType::Short ? std::numeric_limits<qint16>::max()
                                                      : std::numeric_limits<qint32>::max();
        if (!ok)
            throw EDBEngineError(u"„%1“ ist keine gültige Zahl für das Feld %2."_s
                                     .arg(value.toString(), f.name));
        if (n < lo || n > hi)
            throw EDBEngineError(u"Der Wert %1 liegt außerhalb des Bereichs des Feldes %2."_s
                                     .arg(n).arg(f.name));
        return int(n);
    }
    }
}

void TTable::setFieldValue(const QString &name, const QVariant &value)
{
    requireActive("setFieldValue");
    if (m_state != TState::Edit && m_state != TState::Insert)
        throw EDBEngineError(u"Die Tabelle %1 ist nicht im Bearbeitungsmodus."_s.arg(m_tableName));
    const int c = columnOrThrow(name);
    m_buffer.values[c] = normalised(c, value);
}

QVariant TTable::fieldValue(const QString &name) const
{
    requireActive("fieldValue");
    ensurePositioned();
    const int c = columnOrThrow(name);
    // While editing, reads see the buffer, not the stored row; with no current row they see the
    // defaults.
    if (m_state == TState::Edit || m_state == TState::Insert)
        return m_buffer.values[c];
    if (!m_hasCurrent)
        return m_defaultRow.values[c];
    return currentValue(c);
}

QVariant TTable::fieldValueAt(int column) const
{
    requireActive("fieldValue");
    ensurePositioned();
    if (column < 0 || column >= m_fieldDefs.size())
        throw EDBEngineError(u"Das Feld Nr. %1 existiert nicht in Tabelle %2."_s.arg(column).arg(m_tableName));
    if (m_state == TState::Edit || m_state == TState::Insert)
        return m_buffer.values[column];
    if (!m_hasCurrent)
        return m_defaultRow.values[column];
    return currentValue(column);
}

QString TTable::asString(const QString &name) const
{
    return fieldValue(name).toString();
}

int TTable::asInteger(const QString &name) const
{
    return fieldValue(name).toInt();
}

bool TTable::asBoolean(const QString &name) const
{
    return fieldValue(name).toBool();
}

QStringList TTable::memoLines(const QString &name) const
{
    // An empty memo gives no lines rather than one empty line; CRLF and LF both end a line.
    QString text = asString(name);
    if (text.isEmpty())
        return {};
    text.replace(u"\r\n"_s, u"\n"_s);
    return text.split(u'\n');
}

void TTable::setMemoLines(const QString &name, const QStringList &lines)
{
    setFieldValue(name, lines.join(u'\n'));
}

void TTable::prepareWriteColumns()
{
    // Built once per definition; loadDefinitions clears it.
    if (!m_writeColumns.isEmpty())
        return;
    QStringList names;
    for (int c = 0; c < m_fieldDefs.size(); ++c) {
        // The engine assigns an AutoInc key on insert; it is never written.
        if (m_fieldDefs[c].type == TFieldType::AutoInc)
            continue;
        names << quoted(m_fieldDefs[c].name);
        m_writeColumns << c;
    }
    m_writeNames = names.join(u',');
    m_insertSql = u"INSERT INTO %1(%2) VALUES %3"_s.arg(m_data, m_writeNames, placeholders(int(names.size()), true));
    // For fields a and b this gives UPDATE … SET "a" = ?, "b" = ? WHERE rowid = ?; post binds the
    // row id after the columns.
    m_updateSql = u"UPDATE %1 SET %2 = ? WHERE rowid = ?"_s.arg(m_data, names.join(u" = ?, "_s));
}

void TTable::bindValue(TBackendStatement &st, int pos, int column, const QVariant &v) const
{
    if (isTextType(m_fieldDefs[column].type))
        st.bindText(pos, v.toString());
    else
        st.bindInt64(pos, v.typeId() == QMetaType::Bool ? v.toBool() : v.toLongLong());
}

// values holds rows one after another, width values each, in the order of columns; table columns
// not listed get their defaults and AutoInc columns may not be listed.
void TTable::appendRows(const QVector<int> &columns, const QVector<QVariant> &values)
{
    requireBrowse("appendRows");
    const int width = int(columns.size());
    if (width == 0 || values.size() % width != 0)
        throw EDBEngineError(u"Die Zeilen passen nicht zu den Feldern der Tabelle %1."_s.arg(m_tableName));
    prepareWriteColumns();
    // Where each written column's value comes from: an index into a row of
    // `values`, or -1 for the column's default.
    QVector<int> source(m_fieldDefs.size(), -1);
    for (int i = 0; i < width; ++i) {
        const int c = columns[i];
        if (c < 0 || c >= m_fieldDefs.size())
            throw EDBEngineError(u"Das Feld Nr. %1 existiert nicht in Tabelle %2."_s.arg(c).arg(m_tableName));
        if (m_fieldDefs[c].type == TFieldType::AutoInc)
            throw EDBEngineError(u"Das Feld %1 vergibt die Datenbank-Engine selbst."_s.arg(m_fieldDefs[c].name));
        source[c] = i;
    }
    const int rows = int(values.size()) / width;
    const int perRow = int(m_writeColumns.size());
    // Several rows per statement: SQLite's per-statement work (for an
    // AutoInc table, reading and writing its counter) is done once for all.
    constexpr int kRowsPerStatement = 64;
    // For example 130 rows are written as statements of 64, 64 and 2 rows; each distinct statement
    // text is cached in m_statements.
    for (int done = 0; done < rows;) {
        const int n = qMin(kRowsPerStatement, rows - done);
        QString sql = u"INSERT INTO %1(%2) VALUES "_s.arg(m_data, m_writeNames);
        const QString one = placeholders(perRow, true);
        for (int r = 0; r < n; ++r)
            sql += (r ? u","_s : QString()) + one;
        TBackendStatement &st = statement(sql);
        int pos = 1;
        for (int r = done; r < done + n; ++r)
            for (const int c : std::as_const(m_writeColumns)) {
                const int i = source[c];
                bindValue(st, pos++, c, i < 0 ? m_defaultRow.values[c] : normalised(c, values[r * width + i]));
            }
        // On failure, batches already written stay written and afterWrite is not called; the chunk
        // is dropped either way.
        try {
            m_conn->beforeWrite();
            st.step();
        } catch (...) {
            st.reset();
            invalidateChunk();
            throw;
        }
        st.reset();
        m_conn->afterWrite();
        done += n;
    }
    invalidateChunk();
}

void TTable::post()
{
    requireActive("post");
    if (m_state != TState::Edit && m_state != TState::Insert)
        throw EDBEngineError(u"Die Tabelle %1 ist nicht im Bearbeitungsmodus."_s.arg(m_tableName));
    // Insert and update statements are cached separately; the update binds the row id after the
    // columns.
    const bool inserting = m_state == TState::Insert;
    prepareWriteColumns();
    const QVector<int> &columns = m_writeColumns;
    TBackendStatement *&cached = inserting ? m_insertStmt : m_updateStmt;
    if (!cached)
        cached = &statement(inserting ? m_insertSql : m_updateSql);
    TBackendStatement &st = *cached;
    st.reset();
    for (int i = 0; i < columns.size(); ++i)
        bindValue(st, i + 1, columns[i], m_buffer.values[columns[i]]);
    if (!inserting)
        st.bindInt64(int(columns.size()) + 1, m_buffer.rowid);
    // The state goes back to Browse on failure too, so later calls are not refused as editing.
    try {
        m_conn->beforeWrite();
        st.step();
    } catch (...) {
        // The edit is dropped, the table stays usable: a failed write must
        // not leave it in a state where every later call fails.
        st.reset();
        m_state = TState::Browse;
        invalidateChunk();
        throw;
    }
    st.reset();
    m_conn->afterWrite();
    // The buffer is now the stored row; only the row id may be new.
    if (inserting)
        m_buffer.rowid = m_conn->lastInsertRowId();
    else if (m_rowidColumn >= 0)
        m_buffer.rowid = m_buffer.values[m_rowidColumn].toLongLong();
    if (m_rowidColumn >= 0)
        m_buffer.values[m_rowidColumn] = int(m_buffer.rowid);
    // An AutoInc column that is not the row id is given the new row id on insert.
    if (m_autoIncColumn >= 0 && m_autoIncColumn != m_rowidColumn && inserting)
        m_buffer.values[m_autoIncColumn] = int(m_buffer.rowid);
    m_state = TState::Browse;
    m_pendingFirst = false;
    // The written row becomes current, so next continues after its key.
    setCurrent(m_buffer);
    m_eof = false;
    invalidateChunk();
}

void TTable::deleteRecord()
{
    requireBrowse("deleteRecord");
    ensurePositioned();
    if (!m_hasCurrent || m_eof)
        throw EDBEngineError(u"Die Tabelle %1 hat keinen aktuellen Datensatz zum Löschen."_s.arg(m_tableName));
    // Needs a current row that is not past the end; after the delete the next row by key becomes
    // current, or the cursor goes to end.
    TBackendStatement &st = statement(u"DELETE FROM %1 WHERE rowid = ?"_s.arg(m_data));
    st.bindInt64(1, m_current.rowid);
    m_conn->beforeWrite();
    st.step();
    st.reset();
    m_conn->afterWrite();
    // The key of the deleted row still marks the place: the row after it
    // becomes current.
    invalidateChunk();
    if (!stepCursor()) {
        m_eof = true;
        m_hasCurrent = false;
    }
}

// Needs a range or prefix. A prefix range is deleted row by row because SQL covers more than the
// prefix; otherwise one DELETE, counted by the connection's changes.
int TTable::deleteRange()
{
    requireBrowse("deleteRange");
    if (m_rangeStart.isEmpty() && !m_prefixMode)
        throw EDBEngineError(u"In Tabelle %1 ist kein Bereich gesetzt."_s.arg(m_tableName));
    int deleted = 0;
    if (m_prefixMode) {
        for (first(); !eof(); ++deleted)
            deleteRecord();
        return deleted;
    }
    TBackendStatement &st = statement(u"DELETE FROM %1 WHERE 1"_s.arg(m_data) + m_rangeSql);
    int pos = 1;
    bindRange(st, pos);
    m_conn->beforeWrite();
    st.step();
    st.reset();
    m_conn->afterWrite();
    deleted = m_conn->changes();
    first();
    return deleted;
}

// Drops the chunk, since rows read before deferring are not reused.
void TTable::deferIndexes()
{
    requireBrowse("deferIndexes");
    m_conn->deferIndexes();
    invalidateChunk();
}

void TTable::flushBuffers()
{
    requireActive("flushBuffers");
    // Outside a batch every write is committed already; inside one the batch
    // decides when to commit.
}

// ---------------------------------------------------------------- options

int TTable::blockSize() const
{
    requireActive("blockSize");
    return m_conn->pageSize();
}

int TTable::tableLevel() const
{
    requireActive("tableLevel");
    return m_conn->meta(u"TableLevel"_s, u"7"_s).toInt();
}

bool TTable::strictIntegrity() const
{
    requireActive("strictIntegrity");
    return m_conn->meta(u"StrictIntegrity"_s) == QLatin1String("TRUE");
}

QString TTable::defaultLanguageDriver()
{
    return QLatin1String(kCollationName);
}

int TTable::defaultBlockSize()
{
    // A value from setDefaultBlockSize wins; otherwise the configured value, falling back to 4096
    // when absent or not a valid block size.
    if (g_defaultBlockSize > 0)
        return g_defaultBlockSize;
    const QSettings settings(engineConfigPath(), QSettings::IniFormat);
    const int size = settings.value(u"DRIVERS/PARADOX/TABLE CREATE/BLOCK SIZE"_s, 4096).toInt();
    return isValidBlockSize(size) ? size : 4096;
}

// Zero returns to the configuration; any other value is taken as is and checked by createTable.
void TTable::setDefaultBlockSize(int bytes)
{
    g_defaultBlockSize = bytes;
}

// Static: works on a closed table file under an exclusive lock. BLOCK SIZE rewrites with the new
// page size; LEVEL (3, 4, 5 or 7) and STRICTINTEGRTY (TRUE or FALSE) set their meta entry and
// rewrite with 0; option names are matched in upper case.
void TTable::restructure(const QString &filePath, const QString &optionName, const QString &value)
{
    const QString name = QFileInfo(filePath).fileName();
    if (!QFileInfo::exists(filePath))
        throw EDBEngineError(u"Die Tabelle %1 wurde nicht gefunden."_s.arg(name), filePath);
    TTableLock lock(filePath, true);
    // The exclusive lock keeps every cursor off the table; a connection of
    // its own keeps the rewrite clear of the statements other tables of the
    // directory have running.
    const std::shared_ptr<TBackendStore> store = engineBackend().openAlone(filePath);
    const QString option = optionName.toUpper();
    if (option == QLatin1String("BLOCK SIZE")) {
        bool ok = false;
        const int size = value.toInt(&ok);
        if (!ok || !isValidBlockSize(size))
            throw EDBEngineError(u"Ungültige Blockgröße %1 für Tabelle %2."_s.arg(value, name));
        store->rewrite(size);
    } else if (option == QLatin1String("LEVEL")) {
        bool ok = false;
        const int level = value.toInt(&ok);
        if (!ok || !(level == 3 || level == 4 || level == 5 || level == 7))
            throw EDBEngineError(u"Ungültige Tabellenstufe %1 für Tabelle %2."_s.arg(value, name));
        store->setMeta(u"TableLevel"_s, QString::number(level));
        store->rewrite(0);
    } else if (option == QLatin1String("STRICTINTEGRTY")) {
        const QString v = value.toUpper();
        if (v != QLatin1String("TRUE") && v != QLatin1String("FALSE"))
            throw EDBEngineError(u"Ungültiger Wert %1 für STRICTINTEGRTY."_s.arg(value));
        store->setMeta(u"StrictIntegrity"_s, v);
        store->rewrite(0);
    } else {
        throw EDBEngineError(u"Unbekannte Tabellenoption %1."_s.arg(optionName));
    }
}

// ---------------------------------------------------------------- batch

TEngineBatch::TEngineBatch()
{
    ++g_batchDepth;
}

TEngineBatch::~TEngineBatch()
{
    Q_ASSERT(g_batchDepth > 0);
    // Only the outermost batch rolls back, and only if no commit reached it: outer { inner {
    // commit } } without an outer commit rolls everything back when the outer batch ends.
    if (--g_batchDepth == 0 && !m_committed)
        TConnection::rollbackAllBatches();
}

void TEngineBatch::commit()
{
    // A commit inside a nested batch does nothing; the outermost batch's commit commits every
    // connection's batch.
    if (g_batchDepth > 1)
        return;
    TConnection::commitAllBatches();
    m_committed = true;
}

// True while any batch is alive, in any table.
bool TEngineBatch::active()
{
    return g_batchDepth > 0;
}

void engineInjectWriteFailure(int afterWrites)
{
    TConnection::injectWriteFailure(afterWrites);
}
