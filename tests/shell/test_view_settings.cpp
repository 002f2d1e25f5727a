/*
 * Exercises the general-settings functions and the help-list helpers against a real database
 * created in a temporary directory. The OpenDatabase fixture creates and opens a fresh database
 * before each test and closes it afterwards, so every test starts from default settings.
 * TFakeViews lets a test choose whether person data windows count as open and records what
 * applyGeneralSettings asks of them. The settings tests read values, change them, apply them, then
 * check the configuration, the change log and the configuration file. The help-list tests insert
 * persons and check which values are collected and how they are appended.
 */
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "shell/ConfigurationHost.h"
#include "shell/GeneralSettings.h"
#include "shell/HelpListEditor.h"
#include "store/AhnenDB.h"
#include "store/ChangeLog.h"
#include "store/DatabaseCreation.h"
#include "base/IniFile.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Answers anyPersonDataWindowOpen from a flag the test sets, and records each read-only request in
// order, so a test can check whether and how applyGeneralSettings switched the person windows.
class TFakeViews : public TPersonViewAccess
{
public:
    bool open = false;
    QList<bool> readOnlyCalls;
    bool anyPersonDataWindowOpen() const override { return open; }
    void setPersonDataWindowsReadOnly(bool readOnly) override { readOnlyCalls << readOnly; }
};

// An open database made in a temporary directory.
class OpenDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installAccessLayerHooks();
        // Three Yes answers cover the prompts createDatabase may raise. Clearing them afterwards
        // keeps later questions in a test from being answered by leftover entries.
        m_ui.answers = {TAnswer::Yes, TAnswer::Yes, TAnswer::Yes};
        ASSERT_TRUE(createDatabase(m_dir.path(), QDir(m_dir.path()).filePath(u"Media"_s), u"Familie Test"_s));
        m_ui.answers.clear();
        // The configuration file lives in the temporary directory, so tests can compare its bytes
        // to see whether saving wrote it.
        m_kl = QDir(m_dir.path()).filePath(u"Kinlore.kl"_s);
        openConfiguration(m_kl);
        ASSERT_NE(TheDatabase, nullptr);
    }
    void TearDown() override
    {
        closeConfiguration();
        // Installs a default-constructed set of database hooks, so the next test's
        // installAccessLayerHooks does not start from hooks left behind by this one.
        setDatabaseHooks(TDatabaseHooks());
    }
    QString dbFile(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    QTemporaryDir m_dir;
    TScriptedUserInterface m_ui;
    QString m_kl;
};

// ---------------------------------------------------------------- general settings

using GeneralSettingsTest = OpenDatabase;

// With a window open, turning read-only on is refused: the call returns false, shows
// kReadOnlyRefused once, resets the flag in v and in the database section, yet still takes over
// the title. With no window open it succeeds without touching the views. Switching it off while
// windows are open calls setPersonDataWindowsReadOnly(false) once and shows no further message.
TEST_F(GeneralSettingsTest, ReadOnlyIsRefusedWhileAPersonWindowIsOpen)
{
    TFakeViews views;
    views.open = true;
    TGeneralSettingsValues v = readGeneralSettings(*TheConfiguration);
    v.NurLesen = true;
    v.Titel = u"Neu"_s;
    EXPECT_FALSE(applyGeneralSettings(*TheConfiguration, v, views));
    EXPECT_EQ(m_ui.informations, QStringList{kReadOnlyRefused});
    EXPECT_FALSE(v.NurLesen);
    EXPECT_FALSE(TheConfiguration->datenbank().NurLesen);
    // The other values are taken over all the same.
    EXPECT_EQ(TheConfiguration->allgemein().Titel, u"Neu"_s);

    views.open = false;
    v.NurLesen = true;
    EXPECT_TRUE(applyGeneralSettings(*TheConfiguration, v, views));
    EXPECT_TRUE(TheConfiguration->datenbank().NurLesen);
    EXPECT_TRUE(views.readOnlyCalls.isEmpty());

    // Switching it off makes the open person windows editable, even while
    // some are open.
    views.open = true;
    v.NurLesen = false;
    EXPECT_TRUE(applyGeneralSettings(*TheConfiguration, v, views));
    EXPECT_FALSE(TheConfiguration->datenbank().NurLesen);
    EXPECT_EQ(views.readOnlyCalls, QList<bool>{false});
    EXPECT_EQ(m_ui.informations.size(), 1);
}

// Applying followed by finish(false) changes only the in-memory value and leaves the file's bytes
// unchanged. finish(true) writes the file. The default passed to readBool is the opposite value,
// so a missing key also fails the check.
TEST_F(GeneralSettingsTest, UseDoesNotWriteTheFileSaveDoes)
{
    TFakeViews views;
    const QByteArray before = readBytes(m_kl);
    TGeneralSettingsValues v = readGeneralSettings(*TheConfiguration);
    v.Monatsname = !v.Monatsname;
    applyGeneralSettings(*TheConfiguration, v, views);
    finishGeneralSettings(*TheConfiguration, false);
    EXPECT_EQ(TheConfiguration->daten().Monatsname, v.Monatsname);
    EXPECT_EQ(readBytes(m_kl), before);

    finishGeneralSettings(*TheConfiguration, true);
    EXPECT_EQ(TIniFile(m_kl).readBool(u"Daten"_s, u"Monatsname"_s, !v.Monatsname), v.Monatsname);
}

// "Bilder" is resolved under the database directory, and a trailing slash is added. An absolute
// path given with native separators comes back with forward slashes and one trailing slash.
TEST_F(GeneralSettingsTest, ARelativeMediaDirectoryBecomesAbsolute)
{
    TFakeViews views;
    TGeneralSettingsValues v = readGeneralSettings(*TheConfiguration);
    v.mediaDirectory = u"Bilder"_s;
    applyGeneralSettings(*TheConfiguration, v, views);
    finishGeneralSettings(*TheConfiguration, false);
    EXPECT_EQ(TheConfiguration->mediaDirectory(), TheConfiguration->databaseDirectory() + u"Bilder/"_s);

    // An absolute one stays as typed, with the separator appended.
    const QString elsewhere = QDir(m_dir.path()).filePath(u"anderswo"_s);
    v.mediaDirectory = QDir::toNativeSeparators(elsewhere);
    applyGeneralSettings(*TheConfiguration, v, views);
    EXPECT_EQ(TheConfiguration->mediaDirectory(), elsewhere + u"/"_s);
}

// Each changed value must survive saving, closing and reopening the configuration, which shows
// that it is written to and read from the file.
TEST_F(GeneralSettingsTest, ValuesAndSeparatorsRoundTrip)
{
    TFakeViews views;
    TGeneralSettingsValues v = readGeneralSettings(*TheConfiguration);
    EXPECT_EQ(v.detailSeparator, u":"_s);
    EXPECT_EQ(v.sourceSeparator, u";"_s);
    v.detailSeparator = u"/"_s;
    v.tips = false;
    v.MaxBaumGenerationen = 7;
    v.diversesTitles = {u"Hobby"_s, u"Militär"_s};
    v.graphShowDialog = false;
    applyGeneralSettings(*TheConfiguration, v, views);
    finishGeneralSettings(*TheConfiguration, true);
    closeConfiguration();
    openConfiguration(m_kl);
    const TGeneralSettingsValues back = readGeneralSettings(*TheConfiguration);
    EXPECT_EQ(back.detailSeparator, u"/"_s);
    EXPECT_FALSE(back.tips);
    EXPECT_EQ(back.MaxBaumGenerationen, 7);
    EXPECT_EQ(back.diversesTitles, v.diversesTitles);
    EXPECT_FALSE(back.graphShowDialog);
}

// The change log opens and closes during apply itself, with no finishGeneralSettings call needed.
TEST_F(GeneralSettingsTest, LoggingFollowsTheBox)
{
    TFakeViews views;
    ASSERT_TRUE(theChangeLog().isOpen());
    TGeneralSettingsValues v = readGeneralSettings(*TheConfiguration);
    v.LogDBAktionen = false;
    applyGeneralSettings(*TheConfiguration, v, views);
    EXPECT_FALSE(theChangeLog().isOpen());
    v.LogDBAktionen = true;
    applyGeneralSettings(*TheConfiguration, v, views);
    EXPECT_TRUE(theChangeLog().isOpen());
    EXPECT_TRUE(TheConfiguration->datenbank().LogDBAktionen);
}

// ---------------------------------------------------------------- help lists

using HelpListGenerationTest = OpenDatabase;

TEST_F(HelpListGenerationTest, APlaceThatIsResidenceAndBirthPlaceIsAddedOnce)
{
    const struct
    {
        const char16_t *ort, *geburtOrt, *todOrt;
    } persons[] = {{u"Bern", u"Bern", u""}, {u" Zürich ", u"", u"bern"}, {u"", u"Aarau", u"Bern"}};
    for (const auto &p : persons) {
        TPersonDetail d;
        d.Ort = QString::fromUtf16(p.ort);
        d.GeburtOrt = QString::fromUtf16(p.geburtOrt);
        d.TodOrt = QString::fromUtf16(p.todOrt);
        d.insert();
    }
    // A range left on the table by someone else must not hide persons.
    TheDatabase->personTable().setIndexFieldNames(u"id"_s);
    TheDatabase->personTable().setRange({2}, {2});
    EXPECT_EQ(collectHelpListValues(*TheDatabase, THelpList::Orte),
              (QStringList{u"Aarau"_s, u"Bern"_s, u"bern"_s, u"Zürich"_s}));
    EXPECT_TRUE(collectHelpListValues(*TheDatabase, THelpList::Religionen).isEmpty());
}

// The Berufe list takes both Beruf and Ausbildung. Appending never removes duplicates. It adds a
// newline only when the text is non-empty and does not already end in one.
TEST_F(HelpListGenerationTest, GeneratingTwiceAppendsTwice)
{
    TPersonDetail d;
    d.Beruf = u"Bäcker"_s;
    d.Ausbildung = u"Lehre"_s;
    d.insert();
    const QStringList values = collectHelpListValues(*TheDatabase, THelpList::Berufe);
    QString text = u"Müller"_s;
    text = appendHelpListValues(text, values);
    text = appendHelpListValues(text, values);
    EXPECT_EQ(text, u"Müller\nBäcker\nLehre\nBäcker\nLehre"_s);
    EXPECT_EQ(appendHelpListValues(QString(), values), u"Bäcker\nLehre"_s);
    EXPECT_EQ(appendHelpListValues(u"A\n"_s, values), u"A\nBäcker\nLehre"_s);
}

// Reading a missing file throws EHelpListFile. Writing stores the text as given, while reading
// returns it without the trailing newline. An unknown title maps to a value that tests false.
TEST(HelpListText, RoundTripsAndFailsOnAMissingFile)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"Ort.lst"_s);
    EXPECT_THROW(readHelpListText(path), EHelpListFile);
    writeHelpListText(path, u"Bern\nZürich\n"_s);
    EXPECT_EQ(readBytes(path), "Bern\nZürich\n");
    EXPECT_EQ(readHelpListText(path), u"Bern\nZürich"_s);
    EXPECT_EQ(helpListFromTitle(u"Ortsliste"_s), THelpList::Orte);
    EXPECT_FALSE(helpListFromTitle(u"Unbekannt"_s));
}

} // namespace
