/*
 * Tests the whole-table file operations: rename, delete, copy and creation at a chosen block size,
 * each in a fresh temporary directory. The fixture creates two-column tables with a unique primary
 * key on Id, adds rows through add and reads the ids back in cursor order through ids. files()
 * lists the directory sorted by name and includes hidden files, so listings taken before and after
 * an operation can be compared directly. Table names are often passed in another letter case than
 * the one on disk, which shows that lookup by name ignores case.
 */
#include "common/TestSupport.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "store/engine/TableFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Tables of two columns in a fresh directory, and the files they leave.
class TableFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString dir() const { return m_dir.path(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // createTable only creates the table and leaves it empty. A blockSize of 0 asks for the
    // default, as the block-size test shows.
    void createTable(const QString &name, int blockSize = 0)
    {
        TTable t;
        t.setDatabaseName(dir());
        t.setTableName(name);
        t.fieldDefs() = {{u"Id"_s, TFieldType::Long, 0}, {u"Name"_s, TFieldType::Alpha, 20}};
        t.indexDefs() = {{QString(), u"Id"_s, ixPrimary | ixUnique}};
        t.createTable(blockSize);
    }

    // An empty directory argument means the fixture's own directory.
    void open(TTable &t, const QString &name, const QString &directory = QString())
    {
        t.setDatabaseName(directory.isEmpty() ? dir() : directory);
        t.setTableName(name);
        t.open();
    }

    static void add(TTable &t, std::initializer_list<int> ids)
    {
        for (int id : ids) {
            t.insert();
            t.setFieldValue(u"Id"_s, id);
            t.setFieldValue(u"Name"_s, u"Zeile %1"_s.arg(id));
            t.post();
        }
    }

    // Opens a fresh handle and walks it from first to eof. The handle is local, so it exists only
    // within this call.
    QList<int> ids(const QString &name, const QString &directory = QString())
    {
        TTable t;
        open(t, name, directory);
        QList<int> out;
        for (t.first(); !t.eof(); t.next())
            out << t.asInteger(u"Id"_s);
        return out;
    }

    // The files of the directory, sorted by name.
    QStringList files(const QString &directory = QString()) const
    {
        return QDir(directory.isEmpty() ? dir() : directory).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // This member takes a bare file name and resolves it inside the fixture directory. An ASSERT
    // failure here returns only from this helper, not from the calling test.
    void writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
};

// A journal beside a data file may be the only record of how to undo a
// write a crash interrupted: the rename moves it (and every other sidecar)
// with the data file.
TEST_F(TableFilesTest, RenameTakesTheJournalAlongAndDropsTheLockFile)
{
    createTable(u"Person.DB"_s);
    {
        // The rows are added in their own block, so this handle no longer exists when the rename
        // runs.
        TTable t;
        open(t, u"Person.DB"_s);
        add(t, {1, 2, 3});
    }
    // Empty sidecar files stand beside the data file. Their content does not matter, only whether
    // the rename moves or drops them.
    writeBytes(u"Person.DB-journal"_s, {});
    writeBytes(u"Person.DB-wal"_s, {});
    writeBytes(u"Person.DB.lck"_s, {});

    // The source is named in lower case, while the file on disk is "Person.DB".
    engineRenameTable(dir(), u"person.db"_s, u"Alt_Person.DB"_s);

    EXPECT_FALSE(engineTableExists(dir(), u"Person.DB"_s));
    EXPECT_TRUE(engineTableExists(dir(), u"alt_person.db"_s));
    EXPECT_TRUE(QFile::exists(path(u"Alt_Person.DB-journal"_s)));
    EXPECT_TRUE(QFile::exists(path(u"Alt_Person.DB-wal"_s)));
    EXPECT_FALSE(QFile::exists(path(u"Person.DB-journal"_s)));
    // The lock file is dropped, not moved: it exists under neither the old name nor the new one.
    EXPECT_FALSE(QFile::exists(path(u"Person.DB.lck"_s)));
    EXPECT_FALSE(QFile::exists(path(u"Alt_Person.DB.lck"_s)));
    EXPECT_EQ(ids(u"Alt_Person.DB"_s), (QList<int>{1, 2, 3}));
}

TEST_F(TableFilesTest, DeleteTakesEveryFileOfTheTableAndNoOther)
{
    createTable(u"Person.DB"_s);
    createTable(u"Ehe.DB"_s);
    // The .PX, .MB, -shm and .lck files belong to the Person table. "Personen.txt" only shares its
    // stem and must survive the delete.
    for (const char *name : {"Person.PX", "Person.MB", "Person.DB-shm", "Person.DB.lck", "Personen.txt"})
        writeBytes(QString::fromLatin1(name), name);

    engineDeleteTable(dir(), u"PERSON.db"_s);
    // Deleting a table that does not exist is not an error.
    engineDeleteTable(dir(), u"Fehlt.DB"_s);   // nothing to do

    QStringList left = files();
    // These names are taken out of the listing because they are files the engine may leave beside
    // other tables. Whether they exist is not what this test checks.
    for (const QString &engineFile : {u"Ehe.DB.lck"_s, u"Ehe.DB-journal"_s, u"Kinlore.txn"_s})
        left.removeAll(engineFile);
    EXPECT_EQ(left, (QStringList{u"Ehe.DB"_s, u"Personen.txt"_s}));
    EXPECT_TRUE(ids(u"Ehe.DB"_s).isEmpty());
}

TEST_F(TableFilesTest, AnOpenTableIsNeitherRenamedNorDeleted)
{
    createTable(u"Person.DB"_s);
    createTable(u"Ehe.DB"_s);
    // The holder keeps Person.DB open with one row through every case below.
    TTable holder;
    open(holder, u"Person.DB"_s);
    add(holder, {7});
    const QStringList before = files();

    // Each operation must throw an engine error and leave the directory listing exactly as it was.
    // Renaming Ehe.DB onto itself counts as renaming onto an existing table.
    const struct
    {
        const char *name;
        std::function<void()> operation;
    } cases[] = {
        {"rename the open table", [&] { engineRenameTable(dir(), u"Person.DB"_s, u"Alt_Person.DB"_s); }},
        {"rename onto the open table", [&] { engineRenameTable(dir(), u"Ehe.DB"_s, u"person.DB"_s); }},
        {"rename onto a closed table", [&] { engineRenameTable(dir(), u"Ehe.DB"_s, u"Ehe.DB"_s); }},
        {"delete the open table", [&] { engineDeleteTable(dir(), u"Person.DB"_s); }},
        {"rename a missing table", [&] { engineRenameTable(dir(), u"Fehlt.DB"_s, u"Neu.DB"_s); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.operation(), EDBEngineError);
        EXPECT_EQ(files(), before);
    }
    // The holder's table is still usable afterwards and still shows its row 7.
    holder.first();
    EXPECT_EQ(holder.asInteger(u"Id"_s), 7);
}

// The copy is one self-contained file: it holds what was committed when it
// was made, also rows still in the source's log, and nothing written after.
TEST_F(TableFilesTest, CopyIsOneConsistentFileWhileTheTableIsInUse)
{
    createTable(u"Person.DB"_s);
    const QString safe = path(u"Sicherung"_s);
    ASSERT_TRUE(QDir().mkpath(safe));
    TTable t;
    open(t, u"Person.DB"_s);
    add(t, {1, 2, 3});

    // The copy is made while t is open and holds rows 1 to 3.
    engineCopyTable(dir(), u"person.DB"_s, safe, u"Person.DB"_s);
    // Row 4 is written after the copy, so it must appear only in the source.
    add(t, {4});
    t.close();

    EXPECT_EQ(files(safe), QStringList{u"Person.DB"_s}) << "a copy is one self-contained file";
    EXPECT_EQ(ids(u"Person.DB"_s, safe), (QList<int>{1, 2, 3}));
    EXPECT_EQ(ids(u"Person.DB"_s), (QList<int>{1, 2, 3, 4}));

    // Never over an existing table, and never from a file that is none.
    EXPECT_THROW(engineCopyTable(dir(), u"Person.DB"_s, safe, u"PERSON.db"_s), EDBEngineError);
    EXPECT_EQ(ids(u"Person.DB"_s, safe), (QList<int>{1, 2, 3}));
    writeBytes(u"Alt.DB"_s, "keine Tabelle");
    EXPECT_THROW(engineCopyTable(dir(), u"Alt.DB"_s, safe, u"Alt.DB"_s), EDBEngineError);
    EXPECT_THROW(engineCopyTable(dir(), u"Fehlt.DB"_s, safe, u"Fehlt.DB"_s), EDBEngineError);
    // Files the engine may leave in the target directory are ignored. Only the one data file must
    // remain as a table.
    QStringList copies = files(safe);
    for (const QString &engineFile : {u"Person.DB.lck"_s, u"Person.DB-journal"_s, u"Kinlore.txn"_s})
        copies.removeAll(engineFile);
    EXPECT_EQ(copies, QStringList{u"Person.DB"_s});
}

TEST_F(TableFilesTest, CreatesAtTheBlockSizeAskedForOrTheDefault)
{
    // Accepted sizes run from 1024 to 32768. Sizes of 512, 3000 and 65536 are refused.
    const struct
    {
        const char *name;
        int asked;
        int expected;   // 0: refused
    } cases[] = {
        {"smallest", 1024, 1024},
        {"largest", 32768, 32768},
        {"default", 0, 2048},
        {"not a power of two", 3000, 0},
        {"too large", 65536, 0},
        {"too small", 512, 0},
    };
    // The default is process-wide, so it is reset to 0 at the end and does not carry over into
    // other tests.
    TTable::setDefaultBlockSize(2048);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a 4096-byte table holding one row, so a refused size can be shown
        // to leave that row untouched.
        createTable(u"Person.DB"_s, 4096);
        {
            TTable t;
            open(t, u"Person.DB"_s);
            add(t, {1});
        }
        if (c.expected == 0) {
            EXPECT_THROW(createTable(u"Person.DB"_s, c.asked), EDBEngineError);
            EXPECT_EQ(ids(u"Person.DB"_s), QList<int>{1}) << "a refused size leaves the table as it was";
            continue;
        }
        // Creating over an existing table replaces it with an empty one, as the record count of 0
        // shows.
        createTable(u"Person.DB"_s, c.asked);
        TTable t;
        open(t, u"Person.DB"_s);
        EXPECT_EQ(t.blockSize(), c.expected);
        EXPECT_EQ(t.recordCount(), 0);
    }
    TTable::setDefaultBlockSize(0);
}

} // namespace
