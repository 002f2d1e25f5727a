/*
 * Drives SetEngineConfigValue, TEngineConfig and runEngineSetup against an engine configuration
 * file kept under a per-test XDG_CONFIG_HOME. A setting is named as a backslash node path, a ';'
 * and an entry name. It appears in the INI file under a slash key, so "\DRIVERS\PARADOX\INIT\;NET
 * DIR" reads back as "DRIVERS/PARADOX/INIT/NET DIR". The tests check that malformed or unknown
 * settings fail without touching the file, and that a valid one changes only its own value. They
 * also check that initialisation is left as found, that setup creates a one-level net directory
 * and sets the block size for new tables, and how the EngineSetup program reports failures.
 */
#include "common/TestSupport.h"
#include "store/engine/EngineConfig.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "tools/EngineSetup/EngineSetup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Every test gets a configuration directory of its own, so the engine
// configuration starts missing as on a fresh machine.
class EngineSetupTest : public ::testing::Test
{
protected:
    // Sets XDG_CONFIG_HOME before any engine call, so each test starts with no configuration file.
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        // The default block size is process-wide. Resetting it to 0 keeps a value left by another
        // test from changing the block sizes checked here.
        TTable::setDefaultBlockSize(0);
    }
    // The ASSERT makes every test end with the engine shut down, so a test that forgets shutdown
    // fails here.
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
        ASSERT_FALSE(TEngineConfig::initialised());
    }
    // Returns an empty array when the file cannot be opened, so tests can compare the exact bytes
    // before and after a call.
    static QByteArray configBytes()
    {
        QFile file(TEngineConfig::filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Keys use slashes as QSettings stores them. A missing key gives an empty string.
    static QString configValue(const QString &key)
    {
        return QSettings(TEngineConfig::filePath(), QSettings::IniFormat).value(key).toString();
    }

    QTemporaryDir m_config;
    // Working directory for net directories and tables, separate from the configuration directory.
    QTemporaryDir m_work;
    // Previous XDG_CONFIG_HOME, put back in TearDown.
    QByteArray m_oldConfigHome;
};

// Turns an EDBEngineError into its message, so EXPECT_EQ can show the exact text. If nothing is
// thrown it returns "no error"; other exception types propagate.
std::string failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const EDBEngineError &e) {
        return e.message().toStdString();
    }
    return "no error";
}

TEST_F(EngineSetupTest, SettingWithoutSemicolonFailsBeforeTheEngineIsTouched)
{
    // The node path and the entry are separated by a space instead of ';'.
    EXPECT_EQ(failureOf([] { SetEngineConfigValue(u"\\DRIVERS\\PARADOX\\INIT\\ NET DIR"_s, u"x"_s); }),
              "Invalid parameter passed to function.  There must be a semi-colon delimited sting passed");
    // No configuration file exists afterwards, so the format check failed before anything was
    // written.
    EXPECT_FALSE(QFile::exists(TEngineConfig::filePath()));
}

TEST_F(EngineSetupTest, UnknownEntryLeavesTheFileByteForByte)
{
    // Writes a real file first, so there are bytes to compare against.
    SetEngineConfigValue(u"\\DRIVERS\\PARADOX\\INIT\\;NET DIR"_s, u"/srv/netz"_s);
    const QByteArray before = configBytes();
    ASSERT_FALSE(before.isEmpty());
    const QString unknown[] = {
        u"\\DRIVERS\\PARADOX\\INIT\\;NET DIRECTORY"_s,
        u"\\DRIVERS\\PARADOX\\INIT\\;net dir"_s,              // entry names are case-sensitive
        u"\\DRIVERS\\PARADOX\\NIRGENDS\\;NET DIR"_s,          // no such node
        u"\\DRIVERS\\PARADOX\\INIT\\;"_s,
        u"\\DRIVERS\\PARADOX\\;INIT"_s,                       // a node is not an entry
    };
    for (const QString &setting : unknown) {
        SCOPED_TRACE(setting.toStdString());
        // Each unknown setting must fail with itself echoed at the start of the message and leave
        // the file byte-identical.
        EXPECT_EQ(failureOf([&] { SetEngineConfigValue(setting, u"x"_s); }),
                  QString(setting + u" entry was not found in configuration file"_s).toStdString());
        EXPECT_EQ(configBytes(), before);
    }
}

TEST_F(EngineSetupTest, ValidSettingChangesOnlyItsValue)
{
    // A first setting creates the file; all its keys are then recorded as the expected state.
    SetEngineConfigValue(u"\\DRIVERS\\PARADOX\\TABLE CREATE\\;BLOCK SIZE"_s, u"16384"_s);
    const QSettings before(TEngineConfig::filePath(), QSettings::IniFormat);
    QHash<QString, QString> expected;
    for (const QString &key : before.allKeys())
        expected.insert(key, before.value(key).toString());
    // At least three keys, so the comparison covers values other than the one being changed.
    ASSERT_GE(expected.size(), 3);

    SetEngineConfigValue(u"\\DRIVERS\\PARADOX\\INIT\\;NET DIR"_s, u"/srv/netz"_s);
    expected[u"DRIVERS/PARADOX/INIT/NET DIR"_s] = u"/srv/netz"_s;
    const QSettings after(TEngineConfig::filePath(), QSettings::IniFormat);
    QHash<QString, QString> actual;
    for (const QString &key : after.allKeys())
        actual.insert(key, after.value(key).toString());
    // Comparing whole maps shows that NET DIR is the only value that differs.
    EXPECT_EQ(actual, expected);
}

TEST_F(EngineSetupTest, InitialisationIsCountedAndLeftAsFound)
{
    SetEngineConfigValue(u"\\DRIVERS\\PARADOX\\INIT\\;NET DIR"_s, u"a"_s);
    // A call on an uninitialised engine initialises it only for its own duration.
    EXPECT_FALSE(TEngineConfig::initialised());   // initialised for the call only

    // Once a caller has initialised the engine, both a successful and a failing call leave it
    // initialised.
    TEngineConfig::initialise();   // as by another part of the program
    SetEngineConfigValue(u"\\DRIVERS\\PARADOX\\INIT\\;NET DIR"_s, u"b"_s);
    EXPECT_TRUE(TEngineConfig::initialised());
    EXPECT_THROW(SetEngineConfigValue(u"\\DRIVERS\\PARADOX\\INIT\\;FEHLT"_s, u"c"_s), EDBEngineError);
    EXPECT_TRUE(TEngineConfig::initialised());
    // Needed so TearDown's check that the engine is shut down passes.
    TEngineConfig::shutdown();

    EXPECT_THROW(SetEngineConfigValue(u"\\DRIVERS\\PARADOX\\INIT\\;FEHLT"_s, u"c"_s), EDBEngineError);
    EXPECT_FALSE(TEngineConfig::initialised());   // also a failed call shuts down again
    // The value written at the second call is still there after the failed calls.
    EXPECT_EQ(configValue(u"DRIVERS/PARADOX/INIT/NET DIR"_s), u"b"_s);
}

TEST_F(EngineSetupTest, RunCreatesOneLevelAndSetsTheBlockSizeOfNewTables)
{
    const QString fresh = m_work.filePath(u"neu"_s);
    // Creates the missing one-level directory and stores it with native separators. It also sets
    // 32768 as the block size for new tables.
    runEngineSetup({fresh});
    EXPECT_TRUE(QFileInfo(fresh).isDir());
    EXPECT_EQ(configValue(u"DRIVERS/PARADOX/INIT/NET DIR"_s), QDir::toNativeSeparators(fresh));
    EXPECT_EQ(configValue(u"DRIVERS/PARADOX/TABLE CREATE/BLOCK SIZE"_s), u"32768"_s);

    TTable table;
    table.setDatabaseName(m_work.path());
    table.setTableName(u"Neu.DB"_s);
    // With the default block size reset to 0 in SetUp, the 32768 checked below can only come from
    // the configuration written above.
    table.fieldDefs() = {{u"Id"_s, TFieldType::Long, 0}};
    table.createTable();
    table.open();
    EXPECT_EQ(table.blockSize(), 32768);

    runEngineSetup({fresh});   // an existing directory is kept as it is
    EXPECT_TRUE(QFileInfo(fresh).isDir());

    const QByteArray before = configBytes();
    const QString deep = m_work.filePath(u"a/b"_s);
    // The parent "a" does not exist, so setup throws. It creates neither level and leaves the
    // configuration bytes unchanged.
    EXPECT_THROW(runEngineSetup({deep}), EDBEngineError);
    EXPECT_FALSE(QFileInfo::exists(m_work.filePath(u"a"_s)));
    EXPECT_EQ(configBytes(), before);
}

TEST_F(EngineSetupTest, DefaultDirectoryIsTheSystemTemporaryDirectory)
{
#ifndef Q_OS_WIN
    // Only on non-Windows systems; on Windows the test body is empty.
    EXPECT_EQ(defaultNetDir(), QDir::tempPath());
    runEngineSetup({});
    EXPECT_EQ(configValue(u"DRIVERS/PARADOX/INIT/NET DIR"_s), QDir::tempPath());
#endif
}

TEST_F(EngineSetupTest, ProgramReportsFailuresOnStderrWithoutABox)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        int exitCode;
        QString stderrPart;
    };
    const Case cases[] = {
        {"new directory", {m_work.filePath(u"neu"_s)}, 0, {}},
        {"missing parent", {m_work.filePath(u"a/b"_s)}, 2, u"kann nicht angelegt werden"_s},
        {"two arguments", {u"x"_s, u"y"_s}, 1, u"Aufruf: EngineSetup"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess process;
        // The child inherits this process's environment, including the XDG_CONFIG_HOME set in
        // SetUp, so it writes the same configuration file.
        process.start(QString::fromUtf8(ENGINE_SETUP_PATH), c.arguments);
        // The 30-second limit makes a blocking message box show up as a failure instead of a hang.
        ASSERT_TRUE(process.waitForFinished(30000));   // a box would wait for ever
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // An empty stderrPart means stderr must be entirely empty.
        if (c.stderrPart.isEmpty())
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        else
            EXPECT_TRUE(err.contains(c.stderrPart)) << err.toStdString();
    }
    // After the failing runs, the block size written by the successful first case is still in
    // place.
    EXPECT_EQ(configValue(u"DRIVERS/PARADOX/TABLE CREATE/BLOCK SIZE"_s), u"32768"_s);
}

} // namespace
