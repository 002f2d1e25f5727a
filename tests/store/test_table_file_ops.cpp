/*
 * Tests the engine's file-level operations against real files in a temporary directory: lock-only
 * handles, moving a write-ahead log into the data file by checkpoint, telling sidecar files by
 * name and removing them, and reading a data file's raw bytes. Each test builds its table through
 * TTable via the fixture's createTable and then checks the file system directly. Cross-process
 * cases start helper programs found beside the test executable. The test reads the helper's first
 * output line, acts on it, then closes the helper's input and waits up to ten seconds for it to
 * finish, so one case never overlaps the next.
 */
#include "common/TestSupport.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "store/engine/TableFileOps.h"
#include "store/engine/TableProbe.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TableFileOpsTest : public ::testing::Test
{
protected:
    // Every path the tests build lies inside m_dir, so a directory that could not be created fails
    // the test here rather than later in some file call.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Builds a table with a unique primary key on Id and fills it with rows numbered 1 to rows,
    // each named "Zeile N". A row count of 0 leaves an empty table.
    void createTable(const QString &name, int rows)
    {
        TTable t;
        t.setDatabaseName(m_dir.path());
        t.setTableName(name);
        t.fieldDefs() = {{u"Id"_s, TFieldType::Long, 0}, {u"Name"_s, TFieldType::Alpha, 20}};
        t.indexDefs() = {{QString(), u"Id"_s, ixPrimary | ixUnique}};
        t.createTable();
        t.open();
        for (int id = 1; id <= rows; ++id) {
            t.insert();
            t.setFieldValue(u"Id"_s, id);
            t.setFieldValue(u"Name"_s, u"Zeile %1"_s.arg(id));
            t.post();
        }
    }

    // The rows of the data file alone, read from a copy of it without any
    // sidecar beside it.
    int rowsOfDataFileAlone(const QString &name)
    {
        // A separate directory holds only the data file, so no -wal or -shm file of the original
        // is beside the copy. The count then shows what the data file holds on its own.
        QTemporaryDir copyDir;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(QFile::copy(path(name), copyDir.filePath(name)));
        TTable t;
        t.setDatabaseName(copyDir.path());
        t.setTableName(name);
        t.open();
        return t.recordCount();
    }

    // Helper programs are looked up in the directory of the test executable, not on the search
    // path.
    static QString helper(const char *name) { return QDir(testExecutableDir()).filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

// The holder opens the table in a second process; the lock-only handle of
// this process must meet it as an open would.
TEST_F(TableFileOpsTest, LockOnlyHandlesConflictAcrossProcesses)
{
    // One row is enough, because only the locking is under test.
    createTable(u"Person.DB"_s, 1);
    struct Case
    {
        const char *name;
        QString holderMode;
        bool exclusive;
        bool conflicts;
    };
    // Only shared beside shared may coexist. Each other pairing of the holder's mode with this
    // process's exclusive flag must conflict.
    const Case cases[] = {
        {"shared beside shared", u"shared"_s, false, false},
        {"exclusive beside shared", u"shared"_s, true, true},
        {"shared beside exclusive", u"exclusive"_s, false, true},
        {"exclusive beside exclusive", u"exclusive"_s, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess holder;
        // The helper's arguments are the directory, the table name and the mode in which it opens
        // the table.
        holder.start(helper("engine_lock_holder"), {m_dir.path(), u"Person.DB"_s, c.holderMode});
        ASSERT_TRUE(holder.waitForReadyRead(10000));
        // Only after "ready" does the lock attempt below run against a table the helper holds.
        ASSERT_EQ(holder.readLine().trimmed(), QByteArray("ready"));
        // The lock is a temporary, so it is destroyed at the end of the full expression and
        // released before the helper is stopped.
        if (c.conflicts)
            EXPECT_THROW(TTableFileLock(path(u"Person.DB"_s), c.exclusive), EDBEngineError);
        else
            EXPECT_NO_THROW(TTableFileLock(path(u"Person.DB"_s), c.exclusive));
        // Closing the helper's input and then waiting for it to finish ends this case's hold
        // before the next case starts a new helper.
        holder.closeWriteChannel();
        ASSERT_TRUE(holder.waitForFinished(10000));
    }

    // The other way round: a handle of this process keeps others out.
    const Case reverse[] = {
        {"shared handle, shared open", u"shared"_s, false, false},
        {"shared handle, exclusive open", u"exclusive"_s, false, true},
        {"exclusive handle, shared open", u"shared"_s, true, true},
    };
    // Here the lock lives for the whole loop body, so the helper's open meets it. A first line
    // beginning with "failed" is read as the helper's open being refused.
    for (const Case &c : reverse) {
        SCOPED_TRACE(c.name);
        const TTableFileLock lock(path(u"Person.DB"_s), c.exclusive);
        QProcess other;
        other.start(helper("engine_lock_holder"), {m_dir.path(), u"Person.DB"_s, c.holderMode});
        ASSERT_TRUE(other.waitForReadyRead(10000));
        EXPECT_EQ(other.readLine().startsWith("failed"), c.conflicts);
        other.closeWriteChannel();
        ASSERT_TRUE(other.waitForFinished(10000));
    }
}

TEST_F(TableFileOpsTest, LockOnlyHandleConflictsWithOpenTableOfThisProcess)
{
    createTable(u"Person.DB"_s, 1);
    {
        TTable open;
        open.setDatabaseName(m_dir.path());
        open.setTableName(u"Person.DB"_s);
        open.open();
        // While an ordinary open of the same file exists in this process, an exclusive lock-only
        // handle is refused and a shared one is accepted.
        EXPECT_THROW(TTableFileLock(path(u"Person.DB"_s), true), EDBEngineError);
        EXPECT_NO_THROW(TTableFileLock(path(u"Person.DB"_s), false));
    }
    // The open of the block above is gone by now. This exclusive handle stays for the rest of the
    // test, so the later open must fail.
    const TTableFileLock exclusive(path(u"Person.DB"_s), true);
    TTable t;
    t.setDatabaseName(m_dir.path());
    t.setTableName(u"Person.DB"_s);
    EXPECT_THROW(t.open(), EDBEngineError);
}

// A writer of an older version killed with SIGKILL leaves its committed rows
// in the write-ahead log only; the checkpoint moves them into the data file.
TEST_F(TableFileOpsTest, CheckpointBringsAKilledWritersLogIntoTheDataFile)
{
    createTable(u"Person.DB"_s, 2);
    QProcess writer;
    // The helper is given the data file's path and two numbers. The expectations below show that
    // it leaves 50 committed rows in all.
    writer.start(helper("wal_writer"), {path(u"Person.DB"_s), u"3"_s, u"50"_s});
    ASSERT_TRUE(writer.waitForReadyRead(10000));
    ASSERT_EQ(writer.readLine().trimmed(), QByteArray("committed"));
    writer.kill();   // SIGKILL: no checkpoint on close
    ASSERT_TRUE(writer.waitForFinished(10000));
    // A non-empty log file shows that the committed rows stayed in the log and never reached the
    // data file.
    ASSERT_GT(QFileInfo(path(u"Person.DB-wal"_s)).size(), 0);
    EXPECT_EQ(rowsOfDataFileAlone(u"Person.DB"_s), 2);   // the other rows are in the log

    {
        // The checkpoint runs while a shared lock-only handle is held. Leaving the block releases
        // the handle before the files are checked.
        const TTableFileLock lock(path(u"Person.DB"_s), false);
        checkpointTable(path(u"Person.DB"_s));
    }
    // A successful checkpoint leaves neither the log nor the shared-memory file behind.
    EXPECT_FALSE(QFile::exists(path(u"Person.DB-wal"_s)));
    EXPECT_FALSE(QFile::exists(path(u"Person.DB-shm"_s)));
    EXPECT_EQ(rowsOfDataFileAlone(u"Person.DB"_s), 50);
}

// Neither the probe nor the checkpoint may write a byte to a file that is
// not an engine table, or leave a sidecar beside it.
TEST_F(TableFileOpsTest, ForeignFilesAreNeverWritten)
{
    // Builds a database with the sqlite3 command-line tool found on the search path. It returns
    // false on a timeout or a non-zero exit code.
    const auto foreignDatabase = [](const QString &file, const char *sql) {
        QProcess sqlite;
        sqlite.start(u"sqlite3"_s, {file, QString::fromLatin1(sql)});
        return sqlite.waitForFinished(10000) && sqlite.exitCode() == 0;
    };
    struct Case
    {
        const char *name;
        QString file;
        const char *sql;        // builds the file with sqlite3, or nullptr
        QByteArray bytes;       // else these bytes
    };
    // The cases cover plain bytes, an empty file and SQLite files the engine did not create, one
    // of them in WAL mode.
    const Case cases[] = {
        {"text file", u"Notiz.DB"_s, nullptr, "Keine Tabelle\n"},
        {"legacy header", u"Alt.DB"_s, nullptr, QByteArray("\x02\x00\x00\x08\x00\x00", 6) + QByteArray(2042, '\0')},
        {"empty file", u"Leer.DB"_s, nullptr, QByteArray()},
        {"foreign SQLite file", u"Fremd.DB"_s, "CREATE TABLE x(a); INSERT INTO x VALUES (1);", {}},
        {"foreign SQLite file in WAL mode", u"FremdWal.DB"_s,
         "PRAGMA journal_mode=WAL; CREATE TABLE x(a); INSERT INTO x VALUES (1);", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.file);
        if (c.sql)
            ASSERT_TRUE(foreignDatabase(file, c.sql));
        else
            writeBytes(file, c.bytes);
        const QByteArray before = readBytes(file);
        // The listing includes hidden files, so any sidecar the probe or the checkpoint might
        // create would show up in the comparison.
        const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);

        EXPECT_FALSE(isEngineTable(file));
        // The checkpoint must refuse with an engine error rather than open the file as a database.
        EXPECT_THROW(checkpointTable(file), EDBEngineError);
        EXPECT_EQ(readBytes(file), before);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }
    // A path with no file at all is refused in the same way.
    EXPECT_THROW(checkpointTable(path(u"Fehlt.DB"_s)), EDBEngineError);
}

TEST_F(TableFileOpsTest, SidecarsAreKnownByNameAndRemovedBeforeAReplace)
{
    // Matching ignores case, as "person.db-WAL" shows. The data file itself and unrelated names
    // that merely contain "journal" or share a stem are not sidecars.
    const std::pair<const char *, bool> names[] = {
        {"Person.DB", false},        {"Person.DB-journal", true}, {"person.db-WAL", true},
        {"Person.DB-shm", true},     {"Person.DB.lck", true},     {"Kinlore.txn", true},
        {"kinlore.txn-mj1A2B3C", true}, {"Kinlore.kl", false},     {"Ehe.jpg", false},
        {"journal.txt", false},
    };
    for (const auto &[name, sidecar] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(isEngineSidecar(QString::fromLatin1(name)), sidecar);
    }

    createTable(u"Person.DB"_s, 1);
    // Three stale sidecars are written beside the real table. tableSidecars must report exactly
    // these three.
    for (const QString &suffix : {u"-journal"_s, u"-wal"_s, u"-shm"_s})
        writeBytes(path(u"Person.DB"_s + suffix), "stale");
    EXPECT_EQ(tableSidecars(path(u"Person.DB"_s)).size(), 3);
    {
        // Removal is done under an exclusive lock-only handle. The handle is released at the end
        // of the block, before the check that the data file is still there.
        const TTableFileLock lock(path(u"Person.DB"_s), true);
        EXPECT_TRUE(removeTableSidecars(path(u"Person.DB"_s)));
    }
    EXPECT_TRUE(tableSidecars(path(u"Person.DB"_s)).isEmpty());
    EXPECT_TRUE(QFile::exists(path(u"Person.DB"_s)));
}

// The reader gives the data file's bytes exactly.
TEST_F(TableFileOpsTest, ReaderGivesTheDataFileBytes)
{
    createTable(u"Person.DB"_s, 40);
    const QByteArray expected = readBytes(path(u"Person.DB"_s));
    // The read happens while a shared lock-only handle is held on the table.
    const TTableFileLock lock(path(u"Person.DB"_s), false);
    TTableFileReader reader;
    ASSERT_TRUE(reader.open(path(u"Person.DB"_s))) << reader.errorString().toStdString();
    EXPECT_EQ(reader.size(), expected.size());
    QByteArray got;
    char buffer[1000];
    // The loop reads 1000-byte chunks until read returns 0 or less, so files of any length are
    // compared whole.
    for (qint64 n; (n = reader.read(buffer, sizeof buffer)) > 0;)
        got.append(buffer, n);
    reader.close();
    EXPECT_EQ(got, expected);

    TTableFileReader missing;
    // Opening a missing file returns false and leaves a non-empty error text rather than throwing.
    EXPECT_FALSE(missing.open(path(u"Fehlt.DB"_s)));
    EXPECT_FALSE(missing.errorString().isEmpty());
}

} // namespace
