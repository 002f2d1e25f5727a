/*
 * Tests TEnlargerModel, the model behind the table enlarger tool. Opening a table fills the text
 * labels and preselects the current level, block size and integrity in their lists. Choosing a
 * level refills the other two lists. plannedSteps turns the differences between the chosen and
 * current values into restructure steps, level first, and restructure applies them while the table
 * stays open exclusively. A failure leaves file, table and state unchanged. Files the model cannot
 * handle show N/A and stay untouched, and a table held by another process does not open.
 */
#include "common/TestSupport.h"
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "store/engine/Table.h"
#include "tools/TableEnlarger/EnlargerModel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// SHA-256 of the whole file, or an empty array if it cannot be opened. Tests use it to prove a
// file was not rewritten.
QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class EnlargerModelTest : public ::testing::Test
{
protected:
    // A Person.DB with `rows` persons, at the given level, block size and
    // integrity flag; returns its path.
    QString makePersonTable(int level, int blockSize, bool strict, int rows = 0)
    {
        // Table created with the default level and block size. The three restructure calls below
        // then set the requested values in order: block size, level, integrity.
        TTable table;
        table.setDatabaseName(m_dir.path());
        createTable(table, kPersonTable);
        table.open();
        // Groups the inserts and commits them once at the end.
        TEngineBatch batch;
        for (int i = 1; i <= rows; ++i) {
            table.insert();
            table.setFieldValue(u"Id"_s, i);
            // Surnames run backwards and are padded to six digits. With 3000 rows, Id 1 gets
            // "Müller 002999" and Id 3000 gets "Müller 000000", so name order is the reverse of Id
            // order.
            table.setFieldValue(u"Nachname"_s, u"Müller %1"_s.arg(rows - i, 6, 10, QChar(u'0')));
            table.post();
        }
        batch.commit();
        const QString path = table.filePath();
        // Closed before restructuring, because restructure works on the file path, not on this
        // open table.
        table.close();
        TTable::restructure(path, u"BLOCK SIZE"_s, QString::number(blockSize));
        TTable::restructure(path, u"LEVEL"_s, QString::number(level));
        TTable::restructure(path, u"STRICTINTEGRTY"_s, strict ? u"TRUE"_s : u"FALSE"_s);
        return path;
    }

    // New for each test, so every case writes its own Person.DB.
    QTemporaryDir m_dir;
    // Reused across the cases of a loop, so each case calls closeTable before the next open.
    TEnlargerModel m_model;
};

TEST_F(EnlargerModelTest, SizeLabelsComeFromTheEngineLimit)
{
    // The label is the block size divided by 1024 plus "TB Max", e.g. 8192 becomes "8TB Max".
    const std::pair<int, QString> cases[] = {
        {1024, u"1TB Max"_s},   {2048, u"2TB Max"_s},   {4096, u"4TB Max"_s},
        {8192, u"8TB Max"_s},   {16384, u"16TB Max"_s}, {32768, u"32TB Max"_s},
    };
    for (const auto &[blockSize, label] : cases) {
        SCOPED_TRACE(blockSize);
        EXPECT_EQ(TEnlargerModel::maxSizeLabel(blockSize), label);
    }
}

TEST_F(EnlargerModelTest, OpeningFillsLabelsAndPreselectsTheLists)
{
    const QString path = makePersonTable(5, 8192, true);
    ASSERT_TRUE(m_model.openTable(path));
    // The caption shows the file name in lower case: "Person.DB" becomes "person.db".
    EXPECT_EQ(m_model.tableCaption(), u"Aktuelle Tabelle: person.db"_s);
    EXPECT_EQ(m_model.levelText(), u"5"_s);
    EXPECT_EQ(m_model.blockSizeText(), u"8192"_s);
    EXPECT_EQ(m_model.maxSizeText(), u"8TB Max"_s);
    // The label reads "True", while the list item below reads "TRUE".
    EXPECT_EQ(m_model.integrityText(), u"True"_s);
    EXPECT_TRUE(m_model.actionsEnabled());
    EXPECT_EQ(TEnlargerModel::levelItems().value(m_model.levelIndex()), u"5"_s);
    EXPECT_EQ(m_model.blockSizeItems().value(m_model.blockSizeIndex()), u"8192"_s);
    EXPECT_EQ(m_model.integrityItems().value(m_model.integrityIndex()), u"TRUE"_s);
    // The model opens the table exclusively, which restructuring relies on later.
    EXPECT_TRUE(m_model.table().exclusive());

    // Closing clears the labels and selections and sets the caption back to the no-table text.
    m_model.closeTable();
    EXPECT_FALSE(m_model.tableOpen());
    EXPECT_FALSE(m_model.actionsEnabled());
    EXPECT_EQ(m_model.levelText(), QString());
    EXPECT_EQ(m_model.blockSizeIndex(), -1);
    EXPECT_EQ(m_model.tableCaption(), u"Aktuelle Tabelle: (Keine ausgewählt)"_s);
}

TEST_F(EnlargerModelTest, ChoosingALevelRefillsTheLists)
{
    struct Case
    {
        const char *name;
        int level, blockSize;
        bool strict;
        QString chosenLevel;
        // Trailing underscore because blockSize is already a member of this struct.
        QString blockSize_;        // selected afterwards
        QStringList integrityItems;
        QString integrity;         // selected afterwards
    };
    // If the old block size is offered at the new level it stays selected (4096 at level 5);
    // otherwise 2048 is selected (32768 at level 4). Level 3 offers only FALSE, and TRUE stays
    // selected at level 7.
    const Case cases[] = {
        {"level 5 at 4096 keeps 4096", 4, 4096, false, u"5"_s, u"4096"_s, {u"FALSE"_s, u"TRUE"_s}, u"FALSE"_s},
        {"level 4 at 32768 selects 2048", 7, 32768, false, u"4"_s, u"2048"_s, {u"FALSE"_s, u"TRUE"_s}, u"FALSE"_s},
        {"level 3 offers only FALSE", 7, 2048, true, u"3"_s, u"2048"_s, {u"FALSE"_s}, u"FALSE"_s},
        {"TRUE kept above level 3", 4, 1024, true, u"7"_s, u"1024"_s, {u"FALSE"_s, u"TRUE"_s}, u"TRUE"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_model.openTable(makePersonTable(c.level, c.blockSize, c.strict)));
        m_model.chooseLevel(TEnlargerModel::levelItems().indexOf(c.chosenLevel));
        // The refilled list must be exactly what blockSizesForLevel gives for the chosen level.
        EXPECT_EQ(m_model.blockSizeItems(), TEnlargerModel::blockSizesForLevel(c.chosenLevel.toInt()));
        EXPECT_EQ(m_model.blockSizeItems().value(m_model.blockSizeIndex()), c.blockSize_);
        EXPECT_EQ(m_model.integrityItems(), c.integrityItems);
        EXPECT_EQ(m_model.integrityItems().value(m_model.integrityIndex()), c.integrity);
        m_model.closeTable();
    }
}

TEST_F(EnlargerModelTest, PlansOnlyWhatDiffersLevelFirst)
{
    ASSERT_TRUE(m_model.openTable(makePersonTable(4, 4096, false)));
    // Choices are applied level first, because choosing a level refills the block-size and
    // integrity lists.
    const auto pick = [&](const QString &level, const QString &blockSize, const QString &integrity) {
        m_model.chooseLevel(TEnlargerModel::levelItems().indexOf(level));
        m_model.chooseBlockSize(m_model.blockSizeItems().indexOf(blockSize));
        m_model.chooseIntegrity(m_model.integrityItems().indexOf(integrity));
    };
    using Steps = QList<TRestructureStep>;
    const TRestructureStep on{u"STRICTINTEGRTY"_s, u"TRUE"_s};
    struct Case
    {
        const char *name;
        QString level, blockSize, integrity;
        Steps steps;
    };
    // Each case is planned against the table as opened (level 4, 4096, FALSE), so only the
    // differing values appear. In "all three" the integrity step appears after the level, after
    // the block size and again at the end.
    const Case cases[] = {
        {"unchanged", u"4"_s, u"4096"_s, u"FALSE"_s, {}},
        {"block size", u"4"_s, u"2048"_s, u"FALSE"_s, {{u"BLOCK SIZE"_s, u"2048"_s}}},
        {"level and block size", u"7"_s, u"32768"_s, u"FALSE"_s,
         {{u"LEVEL"_s, u"7"_s}, {u"BLOCK SIZE"_s, u"32768"_s}}},
        {"integrity alone", u"4"_s, u"4096"_s, u"TRUE"_s, {on}},
        {"all three", u"5"_s, u"16384"_s, u"TRUE"_s,
         {{u"LEVEL"_s, u"5"_s}, on, {u"BLOCK SIZE"_s, u"16384"_s}, on, on}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pick(c.level, c.blockSize, c.integrity);
        const Steps planned = m_model.plannedSteps();
        ASSERT_EQ(planned.size(), c.steps.size());
        for (qsizetype i = 0; i < planned.size(); ++i) {
            EXPECT_EQ(planned[i].option, c.steps[i].option);
            EXPECT_EQ(planned[i].value, c.steps[i].value);
        }
    }
    // Nothing to do makes no call: the file is not rewritten.
    pick(u"4"_s, u"4096"_s, u"FALSE"_s);
    const QByteArray before = hashOf(m_model.table().filePath());
    ASSERT_TRUE(m_model.restructure());
    EXPECT_EQ(hashOf(m_model.table().filePath()), before);
}

TEST_F(EnlargerModelTest, WalTableGetsTheNewBlockSizeWithRowsAndIndexes)
{
    // 3000 rows, so the copy involves a real amount of data and the order check below spans many
    // rows.
    const QString path = makePersonTable(4, 4096, false, 3000);
    {
        // As a file another version left in WAL mode.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // Switches the file to WAL through SQLite directly and closes it again before the model
        // opens it.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ASSERT_TRUE(m_model.openTable(path));
    m_model.chooseLevel(TEnlargerModel::levelItems().indexOf(u"7"_s));
    m_model.chooseBlockSize(m_model.blockSizeItems().indexOf(u"32768"_s));
    // Two steps, LEVEL then BLOCK SIZE, because integrity stays FALSE.
    ASSERT_EQ(m_model.plannedSteps().size(), 2);
    const TResult<void> done = m_model.restructure();
    // On failure the error text is streamed into the message.
    ASSERT_TRUE(done) << done.error().toStdString();

    TTable &table = m_model.table();
    EXPECT_TRUE(table.active());
    EXPECT_TRUE(table.exclusive());
    EXPECT_EQ(table.blockSize(), 32768);
    EXPECT_EQ(table.tableLevel(), 7);
    EXPECT_EQ(table.recordCount(), 3000);
    EXPECT_EQ(m_model.blockSizeText(), u"4096"_s);   // labels wait for "Aktualisieren"
    // The name index still orders the rows.
    table.setIndexFieldNames(u"Nachname"_s);
    table.first();
    EXPECT_EQ(table.asString(u"Nachname"_s), u"Müller 000000"_s);
    EXPECT_EQ(table.asInteger(u"Id"_s), 3000);
    // Refreshing updates the labels to the new block size and its 32TB limit.
    m_model.refreshProperties();
    EXPECT_EQ(m_model.blockSizeText(), u"32768"_s);
    EXPECT_EQ(m_model.maxSizeText(), u"32TB Max"_s);
}

TEST_F(EnlargerModelTest, FailedRestructureLeavesTheTableUnchangedAndOpen)
{
    const QString path = makePersonTable(4, 4096, false, 200);
    ASSERT_TRUE(m_model.openTable(path));
    m_model.chooseLevel(TEnlargerModel::levelItems().indexOf(u"5"_s));
    m_model.chooseBlockSize(m_model.blockSizeItems().indexOf(u"32768"_s));
    const QByteArray before = hashOf(path);

    // A disk without room for the copy: refused before anything is written.
    m_model.setFreeSpaceProbe([](const QString &) { return qint64(4096); });
    TResult<void> done = m_model.restructure();
    ASSERT_FALSE(done);
    EXPECT_TRUE(done.error().contains(u"zu wenig Platz frei"_s)) << done.error().toStdString();
    EXPECT_EQ(hashOf(path), before);
    EXPECT_TRUE(m_model.table().active());

    // The rewrite itself fails: its journal cannot be created (a link into
    // a directory that does not exist stands where it would go).
    m_model.setFreeSpaceProbe([](const QString &) { return qint64(-1); });
    const QString journal = m_dir.filePath(u"Person.DB-journal"_s);
    QFile::remove(journal);   // the empty one the journal mode keeps
    // A symbolic link at the journal path points into the missing directory "fehlt", so the
    // journal cannot be created there.
    ASSERT_TRUE(QFile::link(m_dir.filePath(u"fehlt/journal"_s), journal));
    done = m_model.restructure();
    ASSERT_FALSE(done);
    EXPECT_FALSE(done.error().isEmpty());
    // Removes the link before checking the table, which must still be open with level 4, block
    // size 4096 and all 200 rows.
    QFile::remove(journal);
    EXPECT_TRUE(m_model.table().active());
    EXPECT_TRUE(m_model.table().exclusive());
    EXPECT_EQ(m_model.table().blockSize(), 4096);
    EXPECT_EQ(m_model.table().tableLevel(), 4);
    EXPECT_EQ(m_model.table().recordCount(), 200);
}

TEST_F(EnlargerModelTest, ForeignFilesShowNotAvailableAndStayUntouched)
{
    // A SQLite database in WAL mode holding its own table t, not an engine table.
    const QString walDb = m_dir.filePath(u"fremd.db"_s);
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(walDb.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA page_size=1024; PRAGMA journal_mode=WAL; CREATE TABLE t(x);"
                         "INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // A file that starts with a fixed 8-byte header followed by 4000 filler bytes.
    const QString legacy = m_dir.filePath(u"ALT.DB"_s);
    writeBytes(legacy, QByteArray("\x20\x00\x00\x08\x00\x00\x00\x00", 8) + QByteArray(4000, '\x07'));
    // Plain text that is no database at all.
    const QString text = m_dir.filePath(u"notiz.db"_s);
    writeBytes(text, "Kein Datenbankinhalt\n");

    for (const QString &path : {walDb, legacy, text}) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray before = hashOf(path);
        const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::Files);
        // Each file opens without error but shows N/A everywhere, enables no action and plans no
        // step.
        ASSERT_TRUE(m_model.openTable(path));
        EXPECT_EQ(m_model.levelText(), u"N/A"_s);
        EXPECT_EQ(m_model.blockSizeText(), u"N/A"_s);
        EXPECT_EQ(m_model.integrityText(), u"N/A"_s);
        EXPECT_EQ(m_model.maxSizeText(), QString());
        EXPECT_FALSE(m_model.actionsEnabled());
        EXPECT_TRUE(m_model.plannedSteps().isEmpty());
        m_model.closeTable();
        // Checks that neither the file nor the directory listing changed.
        EXPECT_EQ(hashOf(path), before);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), filesBefore);   // no sidecar either
    }

    // An engine table of another type opens, but offers nothing to change.
    TTable other;
    other.setDatabaseName(m_dir.path());
    other.setTableName(u"Andere.DB"_s);
    // An engine table of type DBASE instead of the PARADOX type the other tests create.
    other.setTableType(u"DBASE"_s);
    other.fieldDefs() = {{u"Id"_s, TFieldType::Long, 0}};
    other.createTable();
    ASSERT_TRUE(m_model.openTable(other.filePath()));
    EXPECT_EQ(m_model.levelText(), u"N/A"_s);
    EXPECT_FALSE(m_model.actionsEnabled());
}

TEST_F(EnlargerModelTest, TableHeldByAnotherProgramDoesNotOpen)
{
    makePersonTable(7, 32768, false);
    QProcess holder;
    // A helper process holds Person.DB with a shared lock. Its "ready" line is awaited, so the
    // lock is in place before the model tries to open.
    holder.start(QString::fromUtf8(ENGINE_LOCK_HOLDER_PATH), {m_dir.path(), u"Person.DB"_s, u"shared"_s});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("ready"));

    const TResult<void> opened = m_model.openTable(m_dir.filePath(u"Person.DB"_s));
    // The open fails and the model stays closed with empty labels and no actions.
    EXPECT_FALSE(opened);
    EXPECT_FALSE(m_model.tableOpen());
    EXPECT_FALSE(m_model.actionsEnabled());
    EXPECT_EQ(m_model.levelText(), QString());

    // Once the helper's input is closed and it has finished, the same path opens.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(m_model.openTable(m_dir.filePath(u"Person.DB"_s)));
}

} // namespace
