/*
 * Tests the table repair end to end on a temporary database directory that SetUp builds fresh for
 * each test: every table, placeholder configuration and list files, a person table spread over
 * many small blocks, and a link table with five rows. Each test damages files through the damage
 * fixtures and runs TTableRepair through repair(), with a scripted user interface that answers the
 * single question. It then checks the run's result, what the interface and the recording monitor
 * collected, the safety directory, and the tables as read back through TTable and
 * TTableMaintenance. TearDown clears any injected copy failure so that it cannot reach later
 * tests. The last test runs the same repair through the command-line program and judges it by exit
 * code and output.
 */
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "exchange/TableRepair.h"
#include "store/DamageFixtures.h"
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "store/engine/Table.h"
#include "store/engine/TableMaintenance.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Enough rows to fill many 1024-byte blocks, so the damage cases can take the 21st data leaf
// (index 20) and the third leaf of ix_4; with far fewer rows, at(20) would run past the end of the
// page list.
constexpr int kPersons = 1500;

// What the repair window would show, for the checks.
class TRecordingMonitor : public TRepairMonitor
{
public:
    QStringList tables;
    QStringList messages;
    // Only the bare file name is kept, so the order check in the intact test does not depend on
    // where the temporary directory lies.
    void tableStarted(const QString &path) override { tables << QFileInfo(path).fileName(); }
    void message(const QString &text) override { messages << text; }
};

// A database directory with all eight tables, its configuration file and
// help lists; persons on small blocks so that one damaged block is a small
// part of them, and links whose counter can be put wrong.
class TableRepairTest : public ::testing::Test
{
public:   // the table rows' set-up functions reach the helpers
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        createMissingTables(dir());
        // The configuration file and list files only need to exist, so each gets two bytes; they
        // give the safety copy files that are not tables, and the command-line test passes the
        // configuration file's path.
        for (const char *name : {"Kinlore.kl", "Beruf.Lst", "Religion.Lst", "Name.Lst", "Ort.Lst", "Land.Lst",
                                 "Quelle.Lst", "Vorname.Lst"})
            writeBytes(path(QString::fromLatin1(name)), "x\n");
        TTable person;
        person.setDatabaseName(dir());
        person.setTableName(u"Person.DB"_s);
        person.fieldDefs() = kPersonTable.fieldDefs();
        person.indexDefs() = kPersonTable.indexDefs();
        // The 1024 passed here gives the small blocks the fixture comment speaks of, so that one
        // damaged leaf holds only a small share of the persons.
        person.createTable(1024);
        person.open();
        {
            // All 1500 inserts go through one batch, which is committed before the table is
            // closed.
            TEngineBatch batch;
            for (int i = 1; i <= kPersons; ++i) {
                person.insert();
                person.setFieldValue(u"Id"_s, i);
                person.setFieldValue(u"Nachname"_s, u"Schäfer %1"_s.arg(i));
                // i / 2 makes person 1 point to 0 and every other person point to a lower id; the
                // damage case that changes this column's stored type depends on it holding
                // integers.
                person.setFieldValue(u"Vater"_s, i / 2);
                person.post();
            }
            batch.commit();
        }
        person.close();
        // Link ids 1 to 5 make the link counter and its last key both 5, which the counter cases
        // and the locked-file test start from.
        addRows(u"Link.DB"_s, u"Id1"_s, 5);
    }
    // The copy failure is set through a static call, so it stays in force across tests unless -1
    // resets it here.
    void TearDown() override { TTableRepair::injectCopyFailure(-1); }

    QString dir() const { return m_dir.path(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    void addRows(const QString &table, const QString &column, int rows)
    {
        TTable t;
        t.setDatabaseName(dir());
        t.setTableName(table);
        t.open();
        for (int i = 1; i <= rows; ++i) {
            t.insert();
            t.setFieldValue(column, i);
            t.post();
        }
    }

    // An empty directory means the test's own database directory; a safety directory can be passed
    // to count the rows in the copy.
    int count(const QString &table, const QString &directory = QString())
    {
        TTable t;
        t.setDatabaseName(directory.isEmpty() ? dir() : directory);
        t.setTableName(table);
        t.open();
        return t.recordCount();
    }

    // Runs the repair answering the questions with `answers`.
    TRepairEnd repair(TScriptedUserInterface &ui, QList<TAnswer> answers = {TAnswer::Yes})
    {
        // The answers must be set before the run starts; the default single Yes accepts the
        // safety-copy question.
        ui.answers = answers;
        TTableRepair run(dir(), &m_monitor);
        const TRepairEnd end = run.run();
        // Kept after the run so tests can look into the safety copy; the cancel test shows it
        // stays empty when nothing was copied.
        m_safety = run.safetyDirectory();
        return end;
    }

    // Every table is intact, has all its indexes and the columns it must
    // have.
    void expectHealthy(const QString &table)
    {
        SCOPED_TRACE(table.toStdString());
        const TTableSchema *schema = nullptr;
        // The schema is looked up by table name among all database tables, and a name with no
        // match stops the check through the ASSERT below.
        for (const TTableSchema *s : kDatabaseTables)
            if (s->name() == table)
                schema = s;
        ASSERT_TRUE(schema);
        const std::optional<TTableCheck> check = TTableMaintenance(path(table), schema->fieldDefs()).verify({});
        ASSERT_TRUE(check);
        EXPECT_TRUE(check->readable && check->intact && check->schemaMatches && check->missingIndexes.isEmpty())
            << check->findings.join(u'\n').toStdString();
    }

    QTemporaryDir m_dir;
    TRecordingMonitor m_monitor;
    QString m_safety;
};

TEST_F(TableRepairTest, IntactDatabaseIsCopiedAndLeftAsItWas)
{
    QStringList originals = QDir(dir()).entryList(QDir::Files);
    // Lock files are left out because the safety copy skips them, as the comment further down
    // says.
    originals.removeIf([](const QString &n) { return n.endsWith(u".lck"_s); });
    TScriptedUserInterface ui;
    ASSERT_EQ(repair(ui), TRepairEnd::Repaired) << ui.errors.join(u'\n').toStdString();
    EXPECT_TRUE(ui.errors.isEmpty());
    EXPECT_TRUE(ui.warnings.isEmpty());
    ASSERT_EQ(ui.questions.size(), 1);
    // The question must name the safety directory in quotes and with native separators.
    EXPECT_TRUE(ui.questions[0].contains(u"\""_s + QDir::toNativeSeparators(m_safety)));
    // The safety directory lies inside the database directory and holds a
    // copy of every file but the lock files.
    EXPECT_EQ(QFileInfo(m_safety).absolutePath(), QDir(dir()).absolutePath());
    EXPECT_TRUE(QFileInfo(m_safety).fileName().startsWith(u"bak"_s));
    QStringList copied = QDir(m_safety).entryList(QDir::Files);
    EXPECT_EQ(copied, originals);
    EXPECT_EQ(count(u"Person.DB"_s, m_safety), kPersons);
    EXPECT_EQ(count(u"Person.DB"_s), kPersons);
    // The monitor must report all eight tables in exactly this order.
    EXPECT_EQ(m_monitor.tables, (QStringList{u"Person.DB"_s, u"Ehe.DB"_s, u"Link.DB"_s, u"Media.DB"_s,
                                             u"Divers.DB"_s, u"key.DB"_s, u"fact.DB"_s, u"source.DB"_s}));
    EXPECT_EQ(m_monitor.messages.last(), u"Reparatur ist abgeschlossen."_s);
    // Each of the eight tables reports success exactly once.
    EXPECT_EQ(m_monitor.messages.count(u"Reparatur war erfolgreich."_s), 8);
    for (const TTableSchema *s : kDatabaseTables)
        expectHealthy(s->name());
}

struct CounterCase
{
    const char *name;
    QString table;
    std::function<void(TableRepairTest &)> setup;
    qint64 header;       // the counter the log shows
    qint64 last;         // the last key the log shows
    qint64 after;        // the counter afterwards
    // Whether the repair must log the fixing lines and report the corrected counter as
    // information.
    bool fixed;
};

TEST_F(TableRepairTest, CounterRules)
{
    // Builds a setup step that captures the file and value by copy and writes that counter
    // straight into the table.
    const auto setCounter = [](const QString &file, qint64 value) {
        return [file, value](TableRepairTest &t) { TTableMaintenance(t.path(file)).setAutoIncCounter(value); };
    };
    // Examples: after rows above 3 are deleted, Link keeps counter 5 while its last key is 3, so
    // the counter is lowered to 3; a counter of 0 stays 0 even with last key 5; empty Divers with
    // counter 12 has last key 0 and is reset to 0.
    const CounterCase cases[] = {
        {"person has no counter", u"Person.DB"_s, [](TableRepairTest &) {}, 0, kPersons, 0, false},
        {"marriage has no counter", u"Ehe.DB"_s, [](TableRepairTest &) {}, 0, 0, 0, false},
        {"counter equal to the last key", u"Link.DB"_s, [](TableRepairTest &) {}, 5, 5, 5, false},
        {"top rows deleted", u"Link.DB"_s,
         [](TableRepairTest &t) { damage::exec(t.path(u"Link.DB"_s), u"DELETE FROM data WHERE rowid > 3"_s); },
         5, 3, 3, true},
        {"zero is never rewritten", u"Link.DB"_s, setCounter(u"Link.DB"_s, 0), 0, 5, 0, false},
        {"empty table with counter 12", u"Divers.DB"_s, setCounter(u"Divers.DB"_s, 12), 12, 0, 0, true},
    };
    // Clean copies of the two tables the cases change are made once and restored before each case,
    // so no case starts from an earlier case's damage.
    const QString pristine = path(u"pristine"_s);
    QDir().mkdir(pristine);
    for (const QString &f : {u"Link.DB"_s, u"Divers.DB"_s})
        ASSERT_TRUE(QFile::copy(path(f), QDir(pristine).filePath(f)));
    for (const CounterCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &f : {u"Link.DB"_s, u"Divers.DB"_s}) {
            QFile::remove(path(f));
            ASSERT_TRUE(QFile::copy(QDir(pristine).filePath(f), path(f)));
        }
        c.setup(*this);
        TScriptedUserInterface ui;
        ASSERT_EQ(repair(ui), TRepairEnd::Repaired) << ui.errors.join(u'\n').toStdString();
        // Removing the safety directory keeps it from being copied into the next case's safety
        // copy.
        QDir(m_safety).removeRecursively();
        // The log line for a table starts with this text followed by the native path and a dash.
        const QString tested = u"Testing "_s + QDir::toNativeSeparators(path(c.table)) + u'-';
        qsizetype at = 0;
        while (at < ui.log.size() && !ui.log[at].startsWith(tested))
            ++at;
        // A search that finds nothing yields -1, and the assertion also needs at least one line
        // before the match for the reading line.
        at = at < ui.log.size() ? at : -1;
        ASSERT_GE(at, 1) << tested.toStdString() << "\n" << ui.log.join(u'\n').toStdString();
        EXPECT_EQ(ui.log[at - 1], u"Reading table ..."_s);
        EXPECT_EQ(ui.log[at + 1], u"lLastNo (from Table-Header)     %1"_s.arg(c.header));
        EXPECT_EQ(ui.log[at + 2], u"lTableAutoInc (last used value) %1"_s.arg(c.last));
        const QStringList verdict =
            c.fixed ? QStringList{u"Fixing table ..."_s, u"Table fixed"_s} : QStringList{u"Table ok"_s};
        // The verdict follows right after the two counter lines: two lines when fixed, one
        // otherwise.
        EXPECT_EQ(ui.log.mid(at + 3, verdict.size()), verdict);
        EXPECT_EQ(ui.informations.contains(u"Indexfehler (AUTOINC) wurde korrigiert."_s), c.fixed);
        EXPECT_EQ(TTableMaintenance(path(c.table)).autoIncCounter(), c.after);
    }
}

struct DamageCase
{
    const char *name;
    std::function<void(const QString &personPath)> damage;
    int rowsLost;   // -1: the rows on the damaged leaf
    // Whether Person-PROBLEM.DB must appear in the safety directory.
    bool problemTable;
};

TEST_F(TableRepairTest, DamagedPersonTableIsRebuilt)
{
    // Only the overwritten data leaf loses rows, and those rows go to the problem table; the
    // broken index leaf, the dropped index and the changed column type are rebuilt without losing
    // a row.
    const DamageCase cases[] = {
        {"data leaf overwritten",
         [](const QString &p) { damage::overwritePage(p, damage::pages(p, u"data"_s, u"leaf"_s).at(20).number); }, -1,
         true},
        {"index leaf overwritten",
         [](const QString &p) { damage::overwritePage(p, damage::pages(p, u"ix_4"_s, u"leaf"_s).at(2).number); }, 0,
         false},
        {"index dropped", [](const QString &p) { damage::exec(p, u"DROP INDEX ix_6"_s); }, 0, false},
        {"column type changed",
         [](const QString &p) { damage::changeStoredType(p, u"\"Vater\" INTEGER"_s, u"\"Vater\" TEXT"_s); }, 0,
         false},
    };
    // Every case starts from this undamaged copy of the person table.
    const QString pristine = path(u"Person.pristine"_s);
    ASSERT_TRUE(QFile::copy(path(u"Person.DB"_s), pristine));
    for (const DamageCase &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path(u"Person.DB"_s));
        ASSERT_TRUE(QFile::copy(pristine, path(u"Person.DB"_s)));
        int lost = c.rowsLost;
        // The cell count is read before the damage, because once the leaf is overwritten it can no
        // longer be read.
        if (lost < 0)
            lost = int(damage::pages(path(u"Person.DB"_s), u"data"_s, u"leaf"_s).at(20).cells);
        c.damage(path(u"Person.DB"_s));
        // The damaged bytes must reappear in the safety copy, which proves the safety copy holds
        // the file as it was before the repair.
        const QByteArray damaged = readBytes(path(u"Person.DB"_s));

        TScriptedUserInterface ui;
        ASSERT_EQ(repair(ui), TRepairEnd::Repaired) << ui.errors.join(u'\n').toStdString();
        EXPECT_EQ(count(u"Person.DB"_s), kPersons - lost);
        expectHealthy(u"Person.DB"_s);
        EXPECT_EQ(readBytes(QDir(m_safety).filePath(u"Person.DB"_s)), damaged) << "the old file is in the safety copy";
        const QString problems = QDir(m_safety).filePath(u"Person-PROBLEM.DB"_s);
        EXPECT_EQ(QFileInfo::exists(problems), c.problemTable);
        EXPECT_FALSE(QFileInfo::exists(QDir(m_safety).filePath(u"Person-KEYVIOL.DB"_s)));
        if (c.problemTable) {
            const QString text = u"1 Datensätze aus Person.DB konnten nicht übernommen werden und liegen in \""_s
                                 + QDir::toNativeSeparators(problems) + u"\"."_s;
            EXPECT_EQ(ui.informations, QStringList{text});
            EXPECT_TRUE(ui.log.contains(text));
        } else {
            EXPECT_TRUE(ui.informations.isEmpty());
        }
        // Removed so that the next case's safety copy does not contain this one.
        QDir(m_safety).removeRecursively();
    }
}

TEST_F(TableRepairTest, FileWithDestroyedFirstPageStaysUntouched)
{
    // The person table loses its first page and the marriage table becomes bytes that are no table
    // at all; neither may be changed by the run.
    damage::overwritePage(path(u"Person.DB"_s), 1);
    writeBytes(path(u"Ehe.DB"_s), "PK\x03\x04 not a table at all");
    const QByteArray person = readBytes(path(u"Person.DB"_s));
    const QByteArray ehe = readBytes(path(u"Ehe.DB"_s));
    // A wrong link counter checks that the run still repairs tables after the two unreadable ones
    // and brings the counter back to the last key, 5.
    TTableMaintenance(path(u"Link.DB"_s)).setAutoIncCounter(9);
    TScriptedUserInterface ui;
    EXPECT_EQ(repair(ui), TRepairEnd::Failed);
    EXPECT_EQ(readBytes(path(u"Person.DB"_s)), person);
    EXPECT_EQ(readBytes(path(u"Ehe.DB"_s)), ehe);
    EXPECT_EQ(ui.errors,
              (QStringList{u"Reparatur von "_s + QDir::toNativeSeparators(path(u"Person.DB"_s))
                               + u" war nicht erfolgreich: keine lesbare Kinlore-Tabelle"_s,
                           u"Reparatur von "_s + QDir::toNativeSeparators(path(u"Ehe.DB"_s))
                               + u" war nicht erfolgreich: keine lesbare Kinlore-Tabelle"_s}));
    EXPECT_TRUE(m_monitor.messages.contains(u"Reparatur war nicht erfolgreich."_s));
    EXPECT_EQ(TTableMaintenance(path(u"Link.DB"_s)).autoIncCounter(), 5) << "later tables are still repaired";
}

TEST_F(TableRepairTest, MissingLinkTableIsReportedAndTheRunGoesOn)
{
    // A missing link table is warned about as impossible to recreate, while the missing fact table
    // only appears in the log; the run ends as Failed even though no error is shown.
    QFile::remove(path(u"Link.DB"_s));
    QFile::remove(path(u"fact.DB"_s));
    damage::exec(path(u"Media.DB"_s), u"DROP INDEX ix_2"_s);
    // As in the counter cases, an empty table's counter of 12 must come back as 0.
    TTableMaintenance(path(u"Divers.DB"_s)).setAutoIncCounter(12);
    TScriptedUserInterface ui;
    EXPECT_EQ(repair(ui), TRepairEnd::Failed);
    const QString base = QDir::toNativeSeparators(dir()) + QDir::separator();
    EXPECT_EQ(ui.warnings, QStringList{u"Die Datei \""_s + base + u"Link.DB\" wurde nicht gefunden!\n\n"
                                                                  "Sie kann NICHT neu erstellt werden!"_s});
    EXPECT_TRUE(ui.log.contains(u"Die Datei \""_s + base + u"fact.DB\" wurde nicht gefunden!"_s))
        << "key, fact and source are only logged";
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(u"Link.DB"_s)));
    expectHealthy(u"Media.DB"_s);
    EXPECT_EQ(TTableMaintenance(path(u"Divers.DB"_s)).autoIncCounter(), 0);
    // The missing table is never reported to the monitor, but the tables after it are still
    // processed.
    EXPECT_FALSE(m_monitor.tables.contains(u"Link.DB"_s));
    EXPECT_TRUE(m_monitor.tables.contains(u"source.DB"_s));
}

TEST_F(TableRepairTest, CancelledQuestionLeavesTheTreeAsItWas)
{
    damage::exec(path(u"Person.DB"_s), u"DROP INDEX ix_6"_s);
    // A hash of the whole directory taken before the run shows that cancelling the only question
    // leaves every file as it was and makes no safety directory.
    const QByteArray before = damage::treeHash(dir());
    TScriptedUserInterface ui;
    EXPECT_EQ(repair(ui, {TAnswer::Cancel}), TRepairEnd::Cancelled);
    EXPECT_EQ(ui.questions.size(), 1);
    EXPECT_EQ(damage::treeHash(dir()), before);
    EXPECT_TRUE(m_safety.isEmpty());
}

TEST_F(TableRepairTest, FailedSafetyCopyChangesNothing)
{
    damage::exec(path(u"Person.DB"_s), u"DROP INDEX ix_6"_s);
    const QByteArray before = damage::treeHash(dir());
    // Makes the safety copy fail; then no table may be started and the directory must be
    // unchanged.
    TTableRepair::injectCopyFailure(3);
    TScriptedUserInterface ui;
    EXPECT_EQ(repair(ui), TRepairEnd::Failed);
    EXPECT_EQ(ui.errors,
              QStringList{u"Die Sicherheitskopie konnte nicht vollständig erstellt werden. Es wurde nichts repariert."_s});
    EXPECT_EQ(damage::treeHash(dir()), before);
    EXPECT_TRUE(m_monitor.tables.isEmpty());
}

TEST_F(TableRepairTest, TableLockedByAnotherProcessStopsBeforeTheCopy)
{
    QProcess holder;
    // A helper process holds a shared lock on the marriage table and prints ready once it holds
    // it; the repair must stop before any copy is made.
    holder.start(QStringLiteral(LOCK_HOLDER_PATH), {dir(), u"Ehe.DB"_s, u"shared"_s});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("ready"));
    const QByteArray before = damage::treeHash(dir());
    TScriptedUserInterface ui;
    EXPECT_EQ(repair(ui), TRepairEnd::Failed);
    EXPECT_EQ(ui.errors, QStringList{u"Die Tabelle Ehe.DB ist gesperrt: sie wird von einem anderen "
                                     "Benutzer oder Programm verwendet."_s});
    EXPECT_EQ(damage::treeHash(dir()), before);
    // Closing its input lets the holder end and release the lock, after which the same repair
    // succeeds.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    // Once the other program lets go, the repair runs.
    TScriptedUserInterface again;
    EXPECT_EQ(repair(again), TRepairEnd::Repaired);
}

TEST_F(TableRepairTest, CliRunsTheRepairAndReportsByExitCode)
{
    struct CliCase
    {
        const char *name;
        QStringList extra;
        QByteArray input;
        int exitCode;
        const char *outputHas;
    };
    // With --yes the question needs no input; j on the terminal accepts and the log reaches
    // standard output; n declines with exit code 2, and its empty expected text places no check on
    // the output.
    const CliCase cases[] = {
        {"with --yes", {u"--yes"_s}, {}, 0, "Reparatur ist abgeschlossen."},
        {"answered on the terminal", {}, "j\n", 0, "lLastNo (from Table-Header)     5"},
        {"declined on the terminal", {}, "n\n", 2, ""},
    };
    for (const CliCase &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess cli;
        cli.start(QStringLiteral(KINLORE_CLI_PATH), QStringList{u"repair"_s, path(u"Kinlore.kl"_s)} + c.extra);
        ASSERT_TRUE(cli.waitForStarted());
        cli.write(c.input);
        cli.closeWriteChannel();
        ASSERT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), c.exitCode) << cli.readAllStandardError().toStdString();
        EXPECT_TRUE(cli.readAllStandardOutput().contains(c.outputHas));
    }
    // A destroyed first page also gives exit code 2, and the reason appears on standard error.
    damage::overwritePage(path(u"Person.DB"_s), 1);
    QProcess cli;
    cli.start(QStringLiteral(KINLORE_CLI_PATH), {u"repair"_s, path(u"Kinlore.kl"_s), u"--yes"_s});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(cli.readAllStandardError()).contains(u"keine lesbare Kinlore-Tabelle"_s));
}

} // namespace
