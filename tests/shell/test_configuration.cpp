/*
 * Tests TConfiguration against a .kl ini file written into a fresh temporary database directory
 * for each test. The checks cover how values are read and defaulted, how they are saved and read
 * back, and the order of steps when a database is opened and closed. TRecordingHost stands in for
 * the main window through setConfigurationHost, and THookRecorder installs database hooks that
 * append to the same list. A test can therefore compare one combined sequence of host and database
 * calls. The fixture resets the store settings before and after each test and deletes any
 * TheConfiguration a test leaves behind.
 */
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "shell/Configuration.h"
#include "shell/ConfigurationHost.h"
#include "base/ConfigurationError.h"
#include "base/IniFile.h"
#include "store/StoreSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Records what the configuration asks of the main window, in order.
class TRecordingHost : public TConfigurationHost
{
public:
    // Registering in the constructor and clearing in the destructor ties the global host to the
    // test's scope, so no later test reaches a destroyed host.
    TRecordingHost() { setConfigurationHost(this); }
    ~TRecordingHost() override { setConfigurationHost(nullptr); }

    // Every override appends one tag here, and THookRecorder appends to this same list, so host
    // and database calls interleave in their real order.
    QStringList calls;
    // When set, closeChildWindows returns false, which CloseDatabaseRefusedKeepsEverythingOpen
    // uses to make closing stop early.
    bool refuseClose = false;
    // Copied into the caller's states by saveDialogStates, so a test can choose what gets written
    // to the [Dialoge] section.
    TDialogeSettings statesToSave;

    void registerDragCursors() override { calls << u"cursors"_s; }
    void setStandardSearch(bool extended) override { calls << (extended ? u"search:extended"_s : u"search:quick"_s); }
    // The tag differs on FavoritenVisible, so a test can see whether the [Dialoge] values reached
    // the host.
    void applyDialogStates(const TDialogeSettings &s, const TIniFile &) override
    {
        calls << (s.FavoritenVisible ? u"dialogs:favourites"_s : u"dialogs"_s);
    }
    // Recording the caption text lets the order test confirm that the title was already read when
    // display settings are applied.
    void applyDisplaySettings(const TConfiguration &c) override { calls << u"display:"_s + c.captionText(); }
    void setDatabaseMenusEnabled(bool on) override { calls << (on ? u"menus:on"_s : u"menus:off"_s); }
    void setCaption(const QString &caption) override { calls << u"caption:"_s + caption; }
    void loadPersonSelection() override { calls << u"loadSelection"_s; }
    void refreshSelectionWindow() override { calls << u"refreshSelection"_s; }
    // Records the Suchfeld value in the file the configuration hands over, or "-" when the key is
    // absent.
    void readSearchSettings(const TIniFile &file) override
    {
        calls << u"searchSettings:"_s + file.readString(u"SchnelleSuche"_s, u"Suchfeld"_s, u"-"_s);
    }
    void showKeywordDialogFirstOpening() override { calls << u"keywordDialog"_s; }
    // Writes 3 into SchnelleSuche/Suchfeld and hands back statesToSave, so the close tests can
    // find both values in the saved .kl file.
    void saveDialogStates(TIniFile &file, TDialogeSettings &states) override
    {
        calls << u"saveDialogs"_s;
        file.writeInteger(u"SchnelleSuche"_s, u"Suchfeld"_s, 3);
        states = statesToSave;
    }
    // Returning false tells the configuration that a child window refused to close.
    bool closeChildWindows() override
    {
        calls << u"closeChildren"_s;
        return !refuseClose;
    }
    void savePersonSelection() override { calls << u"saveSelection"_s; }
    void clearWindowsAfterClose() override { calls << u"clearWindows"_s; }
};

// Installs database hooks that record their calls into the host's list.
class THookRecorder
{
public:
    // The hook lambdas capture this, so the recorder must stay where it was built; a copy would
    // leave the hooks pointing at the original.
    explicit THookRecorder(QStringList &calls) : m_calls(calls)
    {
        TDatabaseHooks h;
        // Each hook only appends a tag, except openTables and the key-table pair, which also carry
        // test-controlled behaviour.
        h.openChangeLog = [this](TConfiguration &) { m_calls << u"openLog"_s; };
        h.closeChangeLog = [this] { m_calls << u"closeLog"_s; };
        h.writeLog = [this](const QString &t) { m_calls << u"log:"_s + t; };
        // Records the last component of the database directory, "Familie" in the fixture, and
        // throws EConfiguration when failOpen is set, as the table-failure test needs.
        h.openTables = [this](TConfiguration &c) {
            m_calls << u"openTables:"_s + QDir(c.databaseDirectory()).dirName();
            if (failOpen)
                throw EConfiguration(u"Datenbank konnte nicht geöffnet werden!"_s);
        };
        h.closeTables = [this] { m_calls << u"closeTables"_s; };
        // The configuration reads the flag through one hook and clears it through the other;
        // AfterOpenWithANewKeyTable checks that it ends up false.
        h.keyTableCreated = [this] { return keyTableCreated; };
        h.clearKeyTableCreated = [this] { keyTableCreated = false; };
        setDatabaseHooks(h);
    }
    // Installing empty hooks ensures no later code calls lambdas that refer to this destroyed
    // recorder.
    ~THookRecorder() { setDatabaseHooks({}); }
    bool failOpen = false;
    bool keyTableCreated = false;

private:
    // Refers to the host's list, so the host must outlive the recorder; every test declares the
    // host first, so it is destroyed last.
    QStringList &m_calls;
};

class ConfigurationTest : public ::testing::Test
{
protected:
    // Each test gets its own "<tmp>/Familie" directory. Store settings are reset because opening a
    // configuration changes them, as StoreSettingsFollowTheConfiguration shows.
    void SetUp() override
    {
        m_db = QDir(m_dir.path()).filePath(u"Familie"_s);
        QDir().mkpath(m_db);
        setStoreSettings(TStoreSettings());
    }
    void TearDown() override
    {
        // Frees a configuration published by openConfiguration; deleting nullptr does nothing when
        // none was published.
        delete TheConfiguration;
        setStoreSettings(TStoreSettings());
    }
    QString kl() const { return QDir(m_db).filePath(u"Familie.kl"_s); }
    // The trailing slash matches databaseDirectory(), which the tests compare as a string.
    QString dbDir() const { return m_db + u'/'; }
    void writeKl(const QByteArray &content) const { writeBytes(kl(), content); }
    std::unique_ptr<TConfiguration> open() const { return std::make_unique<TConfiguration>(kl()); }

    QTemporaryDir m_dir;
    QString m_db;
    // Collects the log lines the configuration writes during opening; MediaDirectoryResolution
    // reads them by index.
    TScriptedUserInterface m_ui;
};

TEST_F(ConfigurationTest, MediaDirectoryResolution)
{
    // Each case pairs file contents with the resolved media directory and the log lines written
    // after the fixed first three.
    const struct {
        const char *name;
        QByteArray file;
        QString expected;      // relative to the database directory unless absolute
        QStringList log;       // the lines after "Media-Path: …"
    } cases[] = {
        {"no [Verzeichnisse]", "[Allgemein]\nTitel=x\n", u"media/"_s, {u"Absoluter Mediapath ok."_s}},
        {"relative name", "[Verzeichnisse]\nMedia-Dir=Bilder\n", u"Bilder/"_s,
         {u"Relativer Mediapath ist nun: %DB%Bilder"_s, u"MediaPath mit \\ erweitert :%DB%Bilder/"_s}},
        {"relative, quoted, backslashes", "[Verzeichnisse]\nMedia-Dir='Fotos\\Alt\\'\n", u"Fotos/Alt/"_s,
         {u"Relativer Mediapath ist nun: %DB%Fotos/Alt/"_s}},
        {"absolute without separator", "[Verzeichnisse]\nMedia-Dir=/srv/medien\n", u"/srv/medien/"_s,
         {u"Absoluter Mediapath ok."_s, u"MediaPath mit \\ erweitert :/srv/medien/"_s}},
        {"absolute with separator", "[Verzeichnisse]\nMedia-Dir=/srv/medien/\n", u"/srv/medien/"_s,
         {u"Absoluter Mediapath ok."_s}},
    };
    // All cases rewrite the same file, and the log is cleared so each case's lines start at index
    // 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeKl(c.file);
        m_ui.log.clear();
        const auto config = open();
        // Relative expectations get the database directory in front, e.g. "Bilder/" becomes
        // "<tmp>/Familie/Bilder/".
        const QString expected = c.expected.startsWith(u'/') ? c.expected : dbDir() + c.expected;
        EXPECT_EQ(config->mediaDirectory(), expected);
        EXPECT_EQ(config->databaseDirectory(), dbDir());
        // The first three lines are always the program path, the database path and a Media-Path
        // line; only what follows differs between cases.
        ASSERT_GE(m_ui.log.size(), 3);
        EXPECT_EQ(m_ui.log[0], u"currentPath: "_s + config->programDirectory());
        EXPECT_EQ(m_ui.log[1], u"DB-Path: "_s + dbDir());
        EXPECT_TRUE(m_ui.log[2].startsWith(u"Media-Path: "_s)) << m_ui.log[2].toStdString();
        QStringList expectedLog = c.log;
        // %DB% in the expected lines stands for the database directory with its trailing slash.
        expectedLog.replaceInStrings(u"%DB%"_s, dbDir());
        EXPECT_EQ(m_ui.log.mid(3), expectedLog);
    }
}

TEST_F(ConfigurationTest, SavingGeneralSettingsStoresTheAbsoluteMediaDirectory)
{
    writeKl("[Allgemein]\nTitel='Familie Meier'\n\n[Verzeichnisse]\nMedia-Dir='Bilder'\n");
    open()->saveGeneralSettings();

    const TIniFile file(kl());
    // The saved value is the absolute path in native separators, not the relative name from the
    // file.
    EXPECT_EQ(file.readString(u"Verzeichnisse"_s, u"Media-Dir"_s, {}), QDir::toNativeSeparators(dbDir() + u"Bilder/"_s));
    EXPECT_EQ(file.readString(u"Allgemein"_s, u"Titel"_s, {}), u"Familie Meier"_s);
    m_ui.log.clear();
    EXPECT_EQ(open()->mediaDirectory(), dbDir() + u"Bilder/"_s);
    // Reopening takes the absolute branch, showing the relative name is not restored.
    EXPECT_TRUE(m_ui.log.contains(u"Absoluter Mediapath ok."_s));
}

TEST_F(ConfigurationTest, FontStyleBits)
{
    // Style 6 is italic (2) plus underline (4) and 9 is bold (1) plus strikeout (8), as the checks
    // below confirm; colour 255 reads as red because the low byte is red.
    writeKl("[DruckPerson]\nDatenFontName=Times New Roman\nDatenFontSize=11\nDatenFontColor=255\nDatenFontStyle=6\n"
            "[GrafikOptionen]\nNamenFontStyle=9\n");
    const auto config = open();
    const TIniFont &font = config->druckListOptions(TDruckListKind::Person).DatenFont;
    EXPECT_EQ(font.Name, u"Times New Roman"_s);
    EXPECT_EQ(font.Size, 11);
    EXPECT_FALSE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_FALSE(font.strikeOut());
    const QFont qfont = font.toFont();
    EXPECT_TRUE(qfont.italic() && qfont.underline() && !qfont.bold() && !qfont.strikeOut());
    EXPECT_EQ(font.color(), QColor(255, 0, 0));   // stored as 0x00BBGGRR

    const TIniFont &namen = config->graphOptions().NamenFont;
    EXPECT_TRUE(namen.bold() && namen.strikeOut() && !namen.italic() && !namen.underline());
    // A section without a default font gives a value equal to a default-constructed TIniFont.
    EXPECT_EQ(config->graphOptions().DefaultFont, TIniFont());   // Arial, 9, 0, 0
}

TEST_F(ConfigurationTest, PrintListDefaultsAndAttributeCodes)
{
    // [DruckPerson] exists but is empty, and [DruckRegister] has attribute keys 0, 1 and 3; bool2
    // is stored in bools[1].
    writeKl("[DruckPerson]\n\n[DruckRegister]\nAttribut0=1\nAttribut1=2\nAttribut3=4\nbool2=0\n");
    const auto config = open();
    // Kinds without their own attributes in the file get the per-kind default codes; Register
    // stops at the missing Attribut2 and never reaches Attribut3.
    const struct { TDruckListKind kind; QStringList codes; bool bool2; } cases[] = {
        {TDruckListKind::Person, {u"28"_s, u"26"_s, u"27"_s, u"24"_s, u"25"_s, u"21"_s, u"23"_s}, false},
        {TDruckListKind::OFB, {u"28"_s, u"26"_s, u"27"_s, u"5"_s, u"0"_s, u"101"_s, u"21"_s}, false},
        {TDruckListKind::PersonList, {u"5"_s, u"0"_s, u"101"_s, u"21"_s}, true},
        {TDruckListKind::BaumList, {u"5"_s, u"0"_s, u"101"_s, u"21"_s}, true},
        {TDruckListKind::Fotoalbum, {u"5"_s, u"0"_s, u"101"_s, u"21"_s}, true},
        {TDruckListKind::AllgemeineList, {u"5"_s, u"0"_s, u"101"_s, u"21"_s}, true},
        {TDruckListKind::Register, {u"1"_s, u"2"_s}, false},   // read until the first gap
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(druckListSection(c.kind).toStdString());
        const TDruckListOptions &o = config->druckListOptions(c.kind);
        EXPECT_EQ(o.Attribute, c.codes);
        EXPECT_EQ(o.bools[1], c.bool2);
        EXPECT_TRUE(o.bools[0] && o.bools[2] && o.bools[3]);
        // Apart from bool2, every kind shares the same defaults for these fields.
        EXPECT_EQ(o.ints, (std::array<int, 4>{1, 1, 1, 1}));
        EXPECT_TRUE(o.numerieren && o.drawBox);
        EXPECT_EQ(o.maxGen, 10);
        EXPECT_EQ(o.Einruecken, 4);
    }
}

TEST_F(ConfigurationTest, MissingKeysTakeTheirDefaults)
{
    // Only Beruf is given, so the check on Ausbildung shows it takes Beruf's value when absent.
    writeKl("[Allgemein]\n[GrafikOptionen]\nBeruf=1\n");
    const auto config = open();
    const TConfiguration &c = *config;
    EXPECT_EQ(c.allgemein().Titel, QString());
    EXPECT_FALSE(c.allgemein().UseStartPerson);
    EXPECT_TRUE(c.allgemein().ShowWebDialog && c.allgemein().ShowDruckDialog);
    EXPECT_TRUE(c.darstellung().NeueFenster && c.darstellung().Werkzeugleiste && c.darstellung().Statuszeile);
    EXPECT_FALSE(c.darstellung().PersonenAnsichtGross || c.darstellung().KomplexeSuche);
    EXPECT_EQ(c.darstellung().MaxBaumGenerationen, 20);
    EXPECT_TRUE(c.datenbank().LogDBAktionen);
    EXPECT_FALSE(c.datenbank().NurLesen);
    EXPECT_TRUE(c.daten().FamNameAuto);
    EXPECT_FALSE(c.daten().NachnameGross || c.daten().FamNameBeide || c.daten().DatumJahr);
    EXPECT_EQ(c.diversesTitel(), u"Diverses"_s);
    EXPECT_TRUE(c.diversesTitles().isEmpty());
    const TDruckAllgemeinOptions &d = c.druckAllgemeinOptions();
    EXPECT_EQ(QList<int>({d.AnzCopy, d.RandLinks, d.RandOben, d.RandRechts, d.RandUnten}),
              QList<int>({1, 10, 20, 10, 20}));
    EXPECT_TRUE(d.SortCopy);
    const TGraphOptions &g = c.graphOptions();
    EXPECT_DOUBLE_EQ(g.DruckenZoom, 1.0);
    EXPECT_EQ(g.MinGenerationen, -2);
    EXPECT_EQ(g.backgroundColor, 12961161);
    EXPECT_EQ(g.DefaultShadowColor, 8421504);
    EXPECT_TRUE(g.Beruf);
    EXPECT_TRUE(g.Ausbildung);   // defaults to Beruf
    // With an empty title the caption ends in a space; with a title, " - " and the title follow,
    // giving two spaces as seen below.
    EXPECT_EQ(c.captionText(), u"Kinlore 6.0.15 "_s);
}

TEST_F(ConfigurationTest, OptionList)
{
    // Options are stored under numeric keys in [Options]; keys 1 to 60 are present here, 61 lies
    // past the list.
    writeKl("[Options]\n1=True\n2=16764315\n3=true\n4=abc\n5=\n60=False\n61=True\n");
    auto config = open();
    // Each case gives the text with default "def", the integer with default 5 and the boolean with
    // default true.
    const struct { int index; QString text; int asInt; bool asBoolDefaultTrue; } cases[] = {
        {1, u"True"_s, 5, true},
        {2, u"16764315"_s, 16764315, false},
        {3, u"true"_s, 5, false},       // only "True" is true
        {4, u"abc"_s, 5, false},
        {5, u"def"_s, 5, true},          // empty: the caller's default
        {60, u"False"_s, 5, false},
        {61, u"def"_s, 5, true},         // beyond the list
        {-1, u"def"_s, 5, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(config->option(c.index, u"def"_s), c.text);
        EXPECT_EQ(config->optionInt(c.index, 5), c.asInt);
        EXPECT_EQ(config->optionBool(c.index, true), c.asBoolDefaultTrue);
    }
    // Index 61 lies beyond the list, like the lookup case above; only entries 8 and 16 are checked
    // after saving.
    config->setOptionBool(8, false);
    config->setOptionInt(16, 200);
    config->setOption(61, u"verloren"_s);
    ASSERT_TRUE(config->saveOptions());
    config.reset();

    const TIniFile file(kl());
    EXPECT_EQ(file.readString(u"Options"_s, u"8"_s, {}), u"False"_s);
    EXPECT_EQ(file.readString(u"Options"_s, u"16"_s, {}), u"200"_s);
    // Key 0 was never set, yet it exists after saving, so saveOptions writes the list from index 0
    // on.
    EXPECT_TRUE(file.valueExists(u"Options"_s, u"0"_s));
    config = open();
    EXPECT_FALSE(config->optionBool(8, true));
    EXPECT_EQ(config->optionInt(16, 150), 200);
    EXPECT_EQ(config->optionInt(2, 0), 16764315);
}

TEST_F(ConfigurationTest, StoreSettingsFollowTheConfiguration)
{
    // Option 27 feeds sourceDetailSeparator and options 52 to 59 feed keywordGroups[0] to [7]:
    // 52=False clears [0], 57=True sets [5].
    writeKl("[Daten]\nNachnameGross=1\nDatumJahr=1\n[Options]\n27=/\n52=False\n57=True\n");
    auto config = open();
    EXPECT_TRUE(storeSettings().NachnameGross);
    EXPECT_TRUE(storeSettings().DatumJahr);
    EXPECT_FALSE(storeSettings().FamNameListe);
    EXPECT_EQ(storeSettings().sourceDetailSeparator, u"/"_s);
    EXPECT_EQ(storeSettings().sourceSeparator, u";"_s);
    // Without option 28 in the file, sourceSeparator is ";".
    EXPECT_EQ(storeSettings().keywordGroups, (std::array<bool, 8>{false, true, true, true, false, true, false, false}));

    TDatenSettings daten = config->daten();
    daten.NachnameGross = false;
    daten.FamNameListe = true;
    config->setDaten(daten);
    config->setOption(28, u"|"_s);
    config->setOptionBool(59, true);
    // setDaten and setOption update the store settings at once, without saving; option 28 sets
    // sourceSeparator and option 59 sets keywordGroups[7].
    EXPECT_FALSE(storeSettings().NachnameGross);
    EXPECT_TRUE(storeSettings().FamNameListe);
    EXPECT_EQ(storeSettings().sourceSeparator, u"|"_s);
    EXPECT_TRUE(storeSettings().keywordGroups[7]);
}

TEST_F(ConfigurationTest, SavedSettingsReadBackAndListSectionsAreRewritten)
{
    // DruckOFB holds three attributes and an unknown key, DiversesRegister holds three titles, and
    // [Fremd] is a section the configuration does not manage.
    writeKl("[DruckOFB]\nAttribut0=1\nAttribut1=2\nAttribut2=3\nveraltet=1\n"
            "[DiversesRegister]\nTitel=Weiteres\n0=Taufpate\n1=Wohnort\n2=Militär\n"
            "[Fremd]\nbleibt=ja\n");
    auto config = open();
    EXPECT_EQ(config->diversesTitles(), (QStringList{u"Taufpate"_s, u"Wohnort"_s, u"Militär"_s}));
    config->allgemein().Titel = u"Familie Müller"_s;
    config->allgemein().StartPerson = 17;
    config->darstellung().SpecialFont = true;
    config->darstellung().Werkzeugleiste = false;
    config->benutzer().Mail[3] = u"ich@example.ch"_s;
    TDatenSettings daten = config->daten();
    daten.Monatsname = true;
    config->setDaten(daten);
    // Shrinking the list to one entry must remove keys 1 and 2 on save, which the check on the
    // section's keys confirms.
    config->diversesTitles() = {u"Pate"_s};
    config->setDiversesTitel(u"Fakten"_s);
    config->druckListOptions(TDruckListKind::OFB).Attribute = {u"9"_s};
    config->druckListOptions(TDruckListKind::OFB).DatenFont.Style = fsBold;
    config->druckAllgemeinOptions().RandUnten = 25;
    config->graphOptions().DruckenZoom = 1.5;
    config->graphOptions().UseFont2[9] = true;
    ASSERT_TRUE(config->saveGeneralSettings());
    ASSERT_TRUE(config->saveDisplaySettings());
    ASSERT_TRUE(config->savePrintSettings());
    ASSERT_TRUE(config->saveGraphSettings());
    config.reset();

    const TIniFile file(kl());
    // Managed list sections are rewritten from the current values, so stale and unknown keys
    // vanish while the unmanaged [Fremd] section stays.
    EXPECT_EQ(file.keys(u"DiversesRegister"_s), (QStringList{u"Titel"_s, u"0"_s}));
    EXPECT_FALSE(file.valueExists(u"DruckOFB"_s, u"Attribut1"_s));
    EXPECT_FALSE(file.valueExists(u"DruckOFB"_s, u"veraltet"_s));
    // The zoom factor 1.5 is stored as the percentage 150.
    EXPECT_EQ(file.readString(u"GrafikOptionen"_s, u"DruckenZoom"_s, {}), u"150"_s);
    EXPECT_EQ(file.readString(u"Fremd"_s, u"bleibt"_s, {}), u"ja"_s);

    config = open();
    EXPECT_EQ(config->allgemein().Titel, u"Familie Müller"_s);
    EXPECT_EQ(config->allgemein().StartPerson, 17);
    EXPECT_TRUE(config->darstellung().SpecialFont);
    EXPECT_FALSE(config->darstellung().Werkzeugleiste);
    EXPECT_EQ(config->benutzer().Mail[3], u"ich@example.ch"_s);
    EXPECT_TRUE(config->daten().Monatsname);
    EXPECT_EQ(config->diversesTitel(), u"Fakten"_s);
    EXPECT_EQ(config->diversesTitles(), QStringList{u"Pate"_s});
    EXPECT_EQ(config->druckListOptions(TDruckListKind::OFB).Attribute, QStringList{u"9"_s});
    EXPECT_TRUE(config->druckListOptions(TDruckListKind::OFB).DatenFont.bold());
    // The OFB change does not touch Person, which still has its default attributes.
    EXPECT_EQ(config->druckListOptions(TDruckListKind::Person).Attribute, defaultDruckAttributes(TDruckListKind::Person));
    EXPECT_EQ(config->druckAllgemeinOptions().RandUnten, 25);
    EXPECT_DOUBLE_EQ(config->graphOptions().DruckenZoom, 1.5);
    EXPECT_TRUE(config->graphOptions().UseFont2[9]);
    EXPECT_EQ(config->captionText(), u"Kinlore 6.0.15  - Familie Müller"_s);
}

TEST_F(ConfigurationTest, GenealogicalSymbols)
{
    // The symbol-font cases use character codes instead of the text symbols; JuedischeZeichen
    // changes only the death symbol in both sets.
    const struct { const char *file; QStringList symbols; } cases[] = {
        {"[Darstellung]\n", {u"*"_s, u"+"_s, u"oo"_s, u"o-o"_s, u"o|o"_s}},
        {"[Darstellung]\nJuedischeZeichen=1\n", {u"*"_s, u"^"_s, u"oo"_s, u"o-o"_s, u"o|o"_s}},
        {"[Darstellung]\nSpecialFont=1\n",
         {QString(QChar(161)), QString(QChar(163)), QString(QChar(169)), QString(QChar(174)), QString(QChar(170))}},
        {"[Darstellung]\nSpecialFont=1\nJuedischeZeichen=1\n",
         {QString(QChar(161)), QString(QChar(165)), QString(QChar(169)), QString(QChar(174)), QString(QChar(170))}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        writeKl(c.file);
        const auto config = open();
        EXPECT_EQ((QStringList{config->geburtSymbol(), config->todSymbol(), config->eheSymbol(),
                               config->partnerschaftSymbol(), config->scheidungSymbol()}),
                  c.symbols);
    }
}

TEST_F(ConfigurationTest, WindowsAnsiConfigurationWrittenByHand)
{
    // The bytes are not valid UTF-8 and use CRLF line ends; the expected values show them read as
    // Windows ANSI, including in quoted values.
    writeBytes(kl(), "[Allgemein]\r\nTitel='Familie B\xe4rtschi-M\xfcller'\r\n\r\n"
                     "[Verzeichnisse]\r\nMedia-Dir='Bilder \xdc" "berblick'\r\n\r\n"
                     "[Benutzer]\r\nAdresse1=Gr\xfcnaustra\xdf" "e 3\r\n"
                     "[DiversesRegister]\r\n0=Gro\xdf" "vater\r\n");
    const auto config = open();
    EXPECT_EQ(config->allgemein().Titel, u"Familie Bärtschi-Müller"_s);
    EXPECT_EQ(config->mediaDirectory(), dbDir() + u"Bilder Überblick/"_s);
    EXPECT_EQ(config->benutzer().Adresse[0], u"Grünaustraße 3"_s);
    EXPECT_EQ(config->diversesTitles(), QStringList{u"Großvater"_s});
}

TEST_F(ConfigurationTest, MissingFileFailsAndLeavesNothingOpen)
{
    TRecordingHost host;
    THookRecorder hooks(host.calls);
    const QString missing = QDir(m_db).filePath(u"fehlt.kl"_s);
    try {
        // The .kl file does not exist, so openConfiguration must throw before any database step.
        openConfiguration(missing);
        FAIL() << "no error";
    } catch (const EConfiguration &e) {
        EXPECT_EQ(e.message(), u"Konfigurationsdatei \""_s + QDir::toNativeSeparators(missing)
                                   + u"\" konnte nicht geöffnet werden!"_s);
    }
    // A failed open publishes no configuration and never opens the tables.
    EXPECT_EQ(TheConfiguration, nullptr);
    EXPECT_FALSE(host.calls.contains(u"openTables:Familie"_s));
}

TEST_F(ConfigurationTest, OpeningRunsItsStepsInOrderAndCreatesHelpLists)
{
    // The places list already exists as uppercase ORT.LST with a blank last line, which loading
    // drops.
    writeBytes(QDir(m_db).filePath(u"ORT.LST"_s), "Bern\nZ\xfcrich\n\n");
    writeKl("[Allgemein]\nTitel=Ahnen\n[Darstellung]\nKomplexeSuche=1\n[Dialoge]\nFavoritenVisible=1\n");
    TRecordingHost host;
    THookRecorder hooks(host.calls);
    TConfiguration &config = openConfiguration(kl());
    EXPECT_EQ(TheConfiguration, &config);
    // Opening runs host setup, change log, tables and enabling menus in exactly this order.
    EXPECT_EQ(host.calls, (QStringList{u"cursors"_s, u"search:extended"_s, u"dialogs:favourites"_s,
                                       u"display:Kinlore 6.0.15  - Ahnen"_s, u"openLog"_s,
                                       u"openTables:Familie"_s, u"menus:on"_s}));
    // Help lists missing from the database directory are created during opening.
    for (const char *name : {"name.lst", "vorname.lst", "quelle.lst", "Beruf.lst", "Religion.lst",
                             "Land.lst", "selpers.lst"})
        EXPECT_TRUE(QFileInfo::exists(QDir(m_db).filePath(QString::fromLatin1(name)))) << name;
    // The existing ORT.LST serves as the places list, so no differently cased copy is created.
    EXPECT_FALSE(QFileInfo::exists(QDir(m_db).filePath(u"Ort.lst"_s)));   // ORT.LST is that list

    QStringList places;
    config.loadHelpList(THelpList::Orte, places);
    EXPECT_EQ(places, (QStringList{u"Bern"_s, u"Zürich"_s}));

    config.writeLog(u"Neue Session"_s);
    EXPECT_TRUE(host.calls.contains(u"log:Neue Session"_s));
}

TEST_F(ConfigurationTest, NoChangeLogWhenLoggingIsOff)
{
    writeKl("[Datenbank]\nLogDBAktionen=0\n");
    TRecordingHost host;
    THookRecorder hooks(host.calls);
    {
        // With LogDBAktionen=0, neither construction, writeLog nor destruction touches the change
        // log.
        TConfiguration config(kl());
        config.writeLog(u"x"_s);
    }
    EXPECT_FALSE(host.calls.contains(u"openLog"_s));
    EXPECT_FALSE(host.calls.contains(u"log:x"_s));
    EXPECT_FALSE(host.calls.contains(u"closeLog"_s));
}

TEST_F(ConfigurationTest, TablesThatFailToOpenCloseTheChangeLog)
{
    writeKl("[Allgemein]\n");
    TRecordingHost host;
    THookRecorder hooks(host.calls);
    hooks.failOpen = true;
    EXPECT_THROW(openConfiguration(kl()), EConfiguration);
    EXPECT_EQ(TheConfiguration, nullptr);
    // From openLog on: failing tables close the change log again, and closeTables is never called
    // because the tables never opened.
    EXPECT_EQ(host.calls.mid(host.calls.indexOf(u"openLog"_s)),
              (QStringList{u"openLog"_s, u"openTables:Familie"_s, u"closeLog"_s}));
    EXPECT_FALSE(host.calls.contains(u"closeTables"_s));
}

TEST_F(ConfigurationTest, CloseDatabaseRefusedKeepsEverythingOpen)
{
    writeKl("[Allgemein]\nTitel=Ahnen\n");
    TRecordingHost host;
    THookRecorder hooks(host.calls);
    openConfiguration(kl());
    // Calls from opening are cleared so only the close sequence is compared.
    host.calls.clear();
    host.refuseClose = true;
    host.statesToSave.QuellenVisible = true;

    // A refused close stops after closeChildren, yet the dialog states and search settings are
    // already written to the file.
    EXPECT_FALSE(closeConfiguration());
    ASSERT_NE(TheConfiguration, nullptr);
    EXPECT_EQ(host.calls, (QStringList{u"saveDialogs"_s, u"closeChildren"_s}));
    const TIniFile saved(kl());
    EXPECT_TRUE(saved.readBool(u"Dialoge"_s, u"QuellenVisible"_s, false));
    EXPECT_EQ(saved.readInteger(u"SchnelleSuche"_s, u"Suchfeld"_s, 0), 3);

    host.calls.clear();
    host.refuseClose = false;
    EXPECT_TRUE(closeConfiguration());
    EXPECT_EQ(TheConfiguration, nullptr);
    // A close that is not refused saves the selection, closes tables, clears windows, resets the
    // caption, disables menus and closes the log last.
    EXPECT_EQ(host.calls, (QStringList{u"saveDialogs"_s, u"closeChildren"_s, u"saveSelection"_s,
                                       u"closeTables"_s, u"clearWindows"_s, u"caption:Kinlore 6.0.15 "_s,
                                       u"menus:off"_s, u"closeLog"_s}));
}

TEST_F(ConfigurationTest, AfterOpenWithANewKeyTable)
{
    writeKl("[Allgemein]\n[SchnelleSuche]\nSuchfeld=2\n");
    TRecordingHost host;
    THookRecorder hooks(host.calls);
    hooks.keyTableCreated = true;
    // A newly created key table adds the keyword dialog after the usual steps and clears the flag,
    // so the second afterOpen omits it.
    openConfiguration(kl()).afterOpen();
    EXPECT_EQ(host.calls.mid(host.calls.indexOf(u"loadSelection"_s)),
              (QStringList{u"loadSelection"_s, u"refreshSelection"_s, u"searchSettings:7"_s, u"keywordDialog"_s}));
    EXPECT_FALSE(hooks.keyTableCreated);

    host.calls.clear();
    TheConfiguration->afterOpen();
    EXPECT_EQ(host.calls, (QStringList{u"loadSelection"_s, u"refreshSelection"_s, u"searchSettings:7"_s}));
}

} // namespace
