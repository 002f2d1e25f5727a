/*
 * Opens a database's ".kl" through openConfiguration with the real access layer, on a fresh
 * database that SetUp creates in a temporary directory. openConfiguration sets the globals
 * TheConfiguration and TheDatabase and opens the change log; closeConfiguration clears all three.
 * The tests cover a normal open, rebuilding missing tables, a damaged person table, and a
 * directory that cannot be written. TearDown closes whatever stayed open, so no test inherits
 * another's globals.
 */
#include "common/MountedDirectory.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "shell/ConfigurationHost.h"
#include "store/AhnenDB.h"
#include "store/ChangeLog.h"
#include "base/ConfigurationError.h"
#include "store/DatabaseCreation.h"
#include "store/engine/EngineError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Opening a ".kl" through the configuration with the real access layer.
class OpenDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installAccessLayerHooks();
        // createDatabase asks its questions through the scripted interface; three Yes answers are
        // queued and then cleared, so no leftover answer reaches the test body.
        m_ui.answers = {TAnswer::Yes, TAnswer::Yes, TAnswer::Yes};
        ASSERT_TRUE(createDatabase(m_dir.path(), QDir(m_dir.path()).filePath(u"Media"_s), u"Familie Test"_s));
        m_ui.answers.clear();
        m_kl = QDir(m_dir.path()).filePath(u"Kinlore.kl"_s);
    }
    void TearDown() override
    {
        // Also runs after a failed assertion, so an open configuration never carries over to the
        // next test; the database hooks go back to their defaults.
        closeConfiguration();
        setDatabaseHooks(TDatabaseHooks());
    }

    QTemporaryDir m_dir;
    TScriptedUserInterface m_ui;
    QString m_kl;
};

TEST_F(OpenDatabaseTest, OpensTheTablesAndTheChangeLog)
{
    openConfiguration(m_kl);
    ASSERT_NE(TheDatabase, nullptr);
    // The key table came with the new database, so this open did not have to create it.
    EXPECT_FALSE(TheDatabase->keyTableCreated());
    TPersonDetail p;
    p.Vorname = u"Jörg"_s;
    // The insert goes through the open configuration; by then the change log is open and records
    // it.
    p.insert();
    EXPECT_TRUE(theChangeLog().isOpen());
    ASSERT_TRUE(closeConfiguration());
    EXPECT_EQ(TheDatabase, nullptr);
    EXPECT_EQ(TheConfiguration, nullptr);
    // After closing, the log file on disk holds the entry for the inserted person with id 1.
    EXPECT_FALSE(theChangeLog().isOpen());
    QFile log(QDir(m_dir.path()).filePath(u"dbLog.txt"_s));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(u"Person eingefügt: [1]"_s));
}

TEST_F(OpenDatabaseTest, RecreatesMissingKeywordFactAndSourceTables)
{
    // Deleting the three table files makes the open rebuild them.
    for (const QString &name : {u"key.DB"_s, u"fact.DB"_s, u"source.DB"_s})
        ASSERT_TRUE(QFile::remove(QDir(m_dir.path()).filePath(name)));
    openConfiguration(m_kl);
    ASSERT_NE(TheDatabase, nullptr);
    // The flag marks that this open created the key table.
    EXPECT_TRUE(TheDatabase->keyTableCreated());
    for (const QString &name : {u"key.DB"_s, u"fact.DB"_s, u"source.DB"_s})
        EXPECT_TRUE(QFile::exists(QDir(m_dir.path()).filePath(name))) << name.toStdString();

    // After opening, the main window offers the keyword dialog once.
    struct TRecordingHost : TConfigurationHost
    {
        int keywordDialogs = 0;
        // Counts the offer instead of showing a dialog.
        void showKeywordDialogFirstOpening() override { ++keywordDialogs; }
    } host;
    setConfigurationHost(&host);
    // afterOpen makes the offer through the host set just before it; afterwards the flag is
    // cleared, so a later afterOpen would not offer again.
    TheConfiguration->afterOpen();
    setConfigurationHost(nullptr);
    EXPECT_EQ(host.keywordDialogs, 1);
    EXPECT_FALSE(TheDatabase->keyTableCreated());
}

TEST_F(OpenDatabaseTest, APersonTableThatIsNoTableFailsAndLeavesNothingOpen)
{
    QFile person(QDir(m_dir.path()).filePath(u"Person.DB"_s));
    // Overwrites Person.DB with plain text that the engine cannot read as a table.
    ASSERT_TRUE(person.open(QIODevice::WriteOnly | QIODevice::Truncate));
    person.write("Dies ist keine Tabelle.\n");
    person.close();
    try {
        openConfiguration(m_kl);
        FAIL() << "a damaged database was opened";
    } catch (const EConfiguration &e) {
        EXPECT_EQ(e.message(), u"Datenbank konnte nicht geöffnet werden!"_s);
    }
    // A failed open leaves neither global set and no change log open.
    EXPECT_EQ(TheConfiguration, nullptr);
    EXPECT_EQ(TheDatabase, nullptr);
    EXPECT_FALSE(theChangeLog().isOpen());
    ASSERT_EQ(m_ui.errors.size(), 1);
    EXPECT_TRUE(m_ui.errors[0].contains(u"Person.DB"_s)) << m_ui.errors[0].toStdString();
}

// A database directory nobody can write to (a read-only file system) opens
// as if the ".kl" said NurLesen, with one status line; reading works, every
// write is refused, and closing it shows no error.
TEST_F(OpenDatabaseTest, AReadOnlyDirectoryOpensReadOnly)
{
    // One person is stored while the directory can still be written, to be read back through the
    // read-only view.
    openConfiguration(m_kl);
    TPersonDetail p;
    p.Vorname = u"Jörg"_s;
    p.insert();
    ASSERT_TRUE(closeConfiguration());
    // A read-only view of the same directory; where it cannot be made, the test is skipped.
    const TMountedDirectory view(TMountedDirectory::TReadOnlyView{m_dir.path()});
    if (!view.usable())
        GTEST_SKIP() << view.skipReason();
    // Errors from the first session are cleared, so only those of the read-only session count.
    m_ui.errors.clear();

    openConfiguration(view.filePath(u"Kinlore.kl"_s));
    ASSERT_NE(TheDatabase, nullptr);
    EXPECT_TRUE(TheDatabase->readOnly());
    EXPECT_TRUE(TheConfiguration->readOnlyDirectory());
    EXPECT_TRUE(TheConfiguration->datenbank().NurLesen);
    // The read-only notice appears in the status exactly once.
    EXPECT_EQ(m_ui.status.count(kReadOnlyDatabaseNotice), 1);
    EXPECT_FALSE(theChangeLog().isOpen());
    EXPECT_EQ(TheDatabase->getPerson(1)->Vorname, u"Jörg"_s);
    TPersonDetail q;
    q.Vorname = u"Anna"_s;
    try {
        // The refusal comes as EDBEngineError whose message speaks of write protection.
        q.insert();
        ADD_FAILURE() << "a read-only database took a person";
    } catch (const EDBEngineError &e) {
        EXPECT_TRUE(e.message().contains(u"schreibgeschützt"_s)) << e.message().toStdString();
    }
    // Changes a setting, so that closing has something it might write back; closing must still
    // succeed without any error box.
    TheConfiguration->dialoge().FavoritenVisible = !TheConfiguration->dialoge().FavoritenVisible;
    EXPECT_TRUE(closeConfiguration());
    EXPECT_TRUE(m_ui.errors.isEmpty()) << m_ui.errors.join(u'\n').toStdString();
}

} // namespace
