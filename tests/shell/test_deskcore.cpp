// The logic behind the main window and its dialogs: recent files, tips,
// keyword switches, directory proposals, the change-log viewer and the
// database info.
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "shell/AccessLayerHooks.h"
#include "shell/ChangeLogView.h"
#include "shell/Configuration.h"
#include "shell/ConfigurationHost.h"
#include "shell/DatabaseInfo.h"
#include "shell/KeywordOptions.h"
#include "shell/NewDatabaseProposals.h"
#include "shell/RecentFiles.h"
#include "shell/TipOfDay.h"
#include "store/AhnenDB.h"
#include "store/ChangeLog.h"
#include "store/DatabaseCreation.h"
#include "base/IniFile.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A ".kl" file with the given [Options] entries (no tables behind it).
QString writeConfig(const QTemporaryDir &dir, const QStringList &options)
{
    // The [Options] section holds the numbered entries that the tip and keyword functions read and
    // write; no tables exist behind the file, so only configuration logic can run on it.
    const QString kl = dir.filePath(u"Test.kl"_s);
    QByteArray text = "[Allgemein]\nTitel=Test\n[Options]\n";
    for (const QString &line : options)
        text += line.toUtf8() + '\n';
    writeBytes(kl, text);
    return kl;
}

} // namespace

TEST(RecentFiles, KeepsFiveMostRecentFirstWithoutDuplicates)
{
    QTemporaryDir dir;
    // clear() comes first because the list is stored beyond the object, as the later
    // TRecentFiles() check shows, so an earlier run may have left entries.
    TRecentFiles recent;
    recent.clear();
    const auto path = [&](int i) { return dir.filePath(u"db%1/Kinlore.kl"_s.arg(i)); };
    // Six adds into a list of five push the first file out.
    for (int i = 1; i <= 6; ++i)
        recent.add(path(i));
    EXPECT_EQ(recent.files(), QStringList({path(6), path(5), path(4), path(3), path(2)}));

    // The same file under another spelling moves to the top, once.
    recent.add(dir.filePath(u"db3/../db3/Kinlore.kl"_s));
    // The respelled path matches path(3), which moves to the front without a duplicate.
    EXPECT_EQ(recent.files(), QStringList({path(3), path(6), path(5), path(4), path(2)}));

    recent.remove(path(6));
    EXPECT_EQ(recent.files(), QStringList({path(3), path(5), path(4), path(2)}));
    EXPECT_EQ(TRecentFiles().mostRecent(), path(3));   // stored, not only in memory
    recent.clear();
    EXPECT_TRUE(recent.files().isEmpty());
}

TEST(TipOfDay, ShowsTheNextTipAndStartsOverAfterTheLast)
{
    // Option 7 holds the number of the tip last shown; a value of 6, past the last tip, out of
    // range or not a number restarts at tip 1.
    const struct
    {
        const char *name;
        QString stored;    // option 7 before
        int expected;      // number of the tip shown
    } cases[] = {
        {"none yet", u""_s, 1},
        {"after the first", u"1"_s, 2},
        {"after the last", u"6"_s, 1},
        {"beyond the list", u"17"_s, 1},
        {"not a number", u"x"_s, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        TConfiguration config(writeConfig(dir, {u"7="_s + c.stored}));
        // nextTip returns the tip and also stores its number back into option 7.
        EXPECT_EQ(nextTip(config), tipsOfTheDay()[c.expected - 1]);
        EXPECT_EQ(config.option(7), QString::number(c.expected));
    }
}

TEST(TipOfDay, TipsAreOnUntilSwitchedOff)
{
    QTemporaryDir dir;
    TConfiguration config(writeConfig(dir, {}));
    // With no option 8 stored, tips count as enabled; switching them off writes False.
    EXPECT_TRUE(tipsEnabled(config));
    setTipsEnabled(config, false);
    EXPECT_EQ(config.option(8), u"False"_s);
    EXPECT_FALSE(tipsEnabled(config));
}

TEST(KeywordOptions, DialogDefaultsGiveWayToStoredOptions)
{
    // The fourth switch defaults on below 50000 persons and off from 50000 on, so 49999 gives true
    // and 50000 false; stored options 52 to 59 map to switches one to eight and override both the
    // defaults and the size, as 55=True keeps the fourth switch on for a million persons.
    const struct
    {
        const char *name;
        QStringList options;
        int persons;
        TKeywordSwitches expected;
    } cases[] = {
        {"small database", {}, 49999, {true, true, true, true, false, false, false, false}},
        {"large database", {}, 50000, {true, true, true, false, false, false, false, false}},
        {"stored off and on", {u"52=False"_s, u"59=True"_s}, 10, {false, true, true, true, false, false, false, true}},
        {"stored life dates win over size", {u"55=True"_s}, 1000000, {true, true, true, true, false, false, false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        TConfiguration config(writeConfig(dir, c.options));
        EXPECT_EQ(keywordDialogSwitches(config, c.persons), c.expected);
    }
}

TEST(KeywordOptions, StoredSwitchesReachTheFile)
{
    QTemporaryDir dir;
    const QString kl = writeConfig(dir, {});
    TConfiguration config(kl);
    // Switch i is written to option 52+i, so the first switch (false) goes to 52 and the sixth
    // (true) to 57.
    ASSERT_TRUE(storeKeywordSwitches(config, {false, true, false, true, false, true, false, true}));
    // A separate TIniFile reads the file, which shows the values reached the disk and not only
    // memory.
    const TIniFile file(kl);
    EXPECT_EQ(file.readString(u"Options"_s, u"52"_s, QString()), u"False"_s);
    EXPECT_EQ(file.readString(u"Options"_s, u"57"_s, QString()), u"True"_s);
    EXPECT_EQ(file.readString(u"Options"_s, u"59"_s, QString()), u"True"_s);
}

TEST(NewDatabaseProposals, MediaDirectoryLiesInsideTheDatabaseDirectory)
{
    const QString sep = QDir::separator();
    const QString base = QDir::toNativeSeparators(u"/daten/Familie Muster"_s);
    EXPECT_EQ(proposedMediaDirectory(base), base + sep + u"Media"_s);
    // A trailing separator on the base is not doubled.
    EXPECT_EQ(proposedMediaDirectory(base + sep), base + sep + u"Media"_s);
    // The proposed database directory is the given name under a fixed parent folder.
    EXPECT_TRUE(QDir::fromNativeSeparators(proposedDatabaseDirectory(u"Familie Muster"_s))
                    .endsWith(u"/KinloreDaten/Familie Muster"_s));
}

class DeskCoreDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TearDown undoes these hooks with setDatabaseHooks({}) after closeConfiguration, so no
        // test leaves hooks or an open configuration behind.
        installAccessLayerHooks();
        m_db = m_dir.filePath(u"db"_s);
        ASSERT_TRUE(createDatabase(m_db, m_db + u"/Media"_s, u"Familie Muster"_s));
    }
    void TearDown() override
    {
        closeConfiguration();
        setDatabaseHooks({});
    }
    // dbLog.txt in the database directory is the change log written while LogDBAktionen is on.
    QString logText() const { return QString::fromUtf8(readBytes(m_db + u"/dbLog.txt"_s)); }

    TScriptedUserInterface m_ui;
    QTemporaryDir m_dir;
    QString m_db;
};

TEST_F(DeskCoreDatabaseTest, ViewerSeesEveryLineAndBeginsANewSession)
{
    openConfiguration(m_db + u"/Kinlore.kl"_s);
    TPerson person;
    person.Vorname = u"Anna"_s;
    TheDatabase->insert(person);

    // With true passed, the text shown holds one session marker while the file holds two, so the
    // file is read first and a new session then begins in it, with the log kept open.
    const QString shown = loadChangeLogForViewer(TheConfiguration->databaseDirectory(), true);
    EXPECT_EQ(shown.count(u"Neue Session"_s), 1);
    EXPECT_TRUE(shown.contains(u"Person eingefügt: ["_s));
    EXPECT_EQ(logText().count(u"Neue Session"_s), 2);
    EXPECT_TRUE(theChangeLog().isOpen());

    // Later changes still reach the file.
    TheDatabase->update(person);
    EXPECT_TRUE(logText().contains(u"Person geändert: "_s));

    // Clearing returns an empty string and leaves the file with a single line, the new session
    // marker.
    EXPECT_EQ(clearChangeLogForViewer(TheConfiguration->databaseDirectory(), true), QString());
    EXPECT_EQ(logText().count(u'\n'), 1);
    EXPECT_TRUE(logText().contains(u"Neue Session"_s));
}

TEST_F(DeskCoreDatabaseTest, ViewerLeavesTheFileAloneWhenLoggingIsOff)
{
    const QString kl = m_db + u"/Kinlore.kl"_s;
    // The CRLF ending shows as a plain newline in the viewer, while the file keeps its bytes and
    // the log stays closed.
    writeBytes(m_db + u"/dbLog.txt"_s, "alt\r\n");
    {
        TIniFile file(kl);
        // Logging is switched off in the configuration before it is opened.
        file.writeBool(u"Datenbank"_s, u"LogDBAktionen"_s, false);
        ASSERT_TRUE(file.updateFile());
    }
    openConfiguration(kl);
    TPerson person;
    TheDatabase->insert(person);
    EXPECT_EQ(loadChangeLogForViewer(TheConfiguration->databaseDirectory(), false), u"alt\n"_s);
    EXPECT_EQ(logText(), u"alt\r\n"_s);
    EXPECT_FALSE(theChangeLog().isOpen());
}

TEST_F(DeskCoreDatabaseTest, InfoCountsWholeTablesWhateverRangeIsSet)
{
    openConfiguration(m_db + u"/Kinlore.kl"_s);
    for (int i = 0; i < 3; ++i) {
        TPerson person;
        person.Vorname = u"Kind"_s;
        TheDatabase->insert(person);
    }
    TTable &persons = TheDatabase->personTable();
    // The range Id 1..1 narrows the open table to one record, yet databaseInfo still reports 3, so
    // it counts whole tables regardless of any range.
    persons.setIndexFieldNames(u"Id"_s);
    persons.setRange({1}, {1});
    ASSERT_EQ(persons.recordCount(), 1);
    const TDatabaseInfo info = databaseInfo(*TheDatabase);
    EXPECT_EQ(info.directory, QDir::toNativeSeparators(TheDatabase->directory()));
    // There are eight counts in a fixed order, beginning with persons and marriages and ending
    // with source entries.
    ASSERT_EQ(info.counts.size(), 8);
    EXPECT_EQ(info.counts[0], (QPair<QString, int>(u"Anzahl Personen:"_s, 3)));
    EXPECT_EQ(info.counts[1], (QPair<QString, int>(u"Anzahl Ehen:"_s, 0)));
    EXPECT_EQ(info.counts[7].first, u"Anzahl Quelleneinträge:"_s);
}
