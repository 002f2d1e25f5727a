// The demo family (demo/kinlore-demo.ged with its pictures) imported into a
// real database: every kind of data it is meant to show must arrive, and
// the importer must have nothing to report. Guards the demo against rot
// when the importer or the file changes.
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "gedcom/AhnenImportTarget.h"
#include "gedcom/GedCharset.h"
#include "gedcom/GedImporter.h"
#include "store/AhnenDB.h"
#include "base/FileUtils.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// KINLORE_DEMO_DIR is a build-time macro naming the demo folder; the GEDCOM file and its media
// folder are read from there.
const QString kDemoDir = QStringLiteral(KINLORE_DEMO_DIR);

QString demoFile()
{
    return QDir(kDemoDir).filePath(u"kinlore-demo.ged"_s);
}

// The lines the importer always ends with; anything else is a report.
const QStringList kClosingLines = {
    u"GEDCOM-Datei ist eingelesen!"_s,
    u"Falls ungültige oder unbekannte Informationen gefunden "_s,
    u"wurden, wurden diese ausgegeben und automatisch "_s,
    u"im Personen-Kommentar gespeichert."_s,
};

// One import of the demo file into a fresh database, shared by all tests
// of the suite (they only read).
class DemoFamilyTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite: it creates the tables in a temporary folder, imports the
    // demo, and keeps the preview, summary and messages for the tests, which only read them.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_ui = new TScriptedUserInterface;
        // Default store settings are set first, so settings left by an earlier suite cannot shape
        // the import.
        setStoreSettings(TStoreSettings());
        createMissingTables(s_dir->path());
        s_db = new TAhnenDB(s_dir->path());
        // The target wraps s_db only for the import; it ends with this function while s_db stays
        // alive.
        TAhnenImportTarget target(*s_db);
        TGedImporter importer(demoFile(), target);
        importer.options.askForTagTitles = false;
        // The header preview is taken before run, so the charset declared by the file can be
        // checked on its own.
        s_preview = new TGedHeaderPreview(importer.previewHeader());
        s_summary = importer.run();
        s_messages = new QStringList(importer.messages());

        // Every person by "Vorname Nachname Geburtsjahr" (unique in the demo).
        s_ids = new QHash<QString, int>;
        // Reading a person moves the table's cursor: the ids first.
        QList<int> ids;
        TTable &persons = s_db->personTable();
        // cancelRange lifts any range restriction, so the walk from first to eof covers the whole
        // table.
        persons.cancelRange();
        for (persons.first(); !persons.eof(); persons.next())
            ids << persons.asInteger(u"Id"_s);
        for (const int id : std::as_const(ids)) {
            const std::unique_ptr<TPerson> p = s_db->getPerson(id);
            // The key looks like "Vorname Nachname 1782"; a repeated key would overwrite an entry,
            // which CountsOfEveryTable catches by expecting 80 keys.
            s_ids->insert(p->Vorname + u' ' + p->Nachname + u' ' + QString::number(genDateYear(p->Geburt)), id);
        }
    }
    static void TearDownTestSuite()
    {
        // The database is deleted before the folder it lives in, and the settings are reset so
        // later suites start from the defaults.
        delete s_db;
        delete s_ui;
        delete s_dir;
        delete s_preview;
        delete s_messages;
        delete s_ids;
        setStoreSettings(TStoreSettings());
    }

    static int rows(TTable &t)
    {
        // Without cancelRange, a range left by another call could make recordCount count fewer
        // rows.
        t.cancelRange();
        return t.recordCount();
    }
    // The person named `key` ("Vorname Nachname Geburtsjahr"); fails the
    // test when the demo has no such person.
    static std::unique_ptr<TPersonDetail> person(const QString &key)
    {
        // A missing key gives 0; the EXPECT marks the test failed but still hands back an empty
        // person, so the caller's field checks run without a null pointer.
        const int id = s_ids->value(key, 0);
        EXPECT_NE(id, 0) << key.toStdString();
        return id ? s_db->getPersonDetail(id) : std::make_unique<TPersonDetail>();
    }
    // The same lookup, but an unknown key gives 0 without failing the test.
    static int idOf(const QString &key) { return s_ids->value(key, 0); }

    static QTemporaryDir *s_dir;
    static TScriptedUserInterface *s_ui;
    static TAhnenDB *s_db;
    static TGedHeaderPreview *s_preview;
    static TGedImportSummary s_summary;
    static QStringList *s_messages;
    static QHash<QString, int> *s_ids;
};

// Definitions of the static members; only SetUpTestSuite assigns them.
QTemporaryDir *DemoFamilyTest::s_dir = nullptr;
TScriptedUserInterface *DemoFamilyTest::s_ui = nullptr;
TAhnenDB *DemoFamilyTest::s_db = nullptr;
TGedHeaderPreview *DemoFamilyTest::s_preview = nullptr;
TGedImportSummary DemoFamilyTest::s_summary;
QStringList *DemoFamilyTest::s_messages = nullptr;
QHash<QString, int> *DemoFamilyTest::s_ids = nullptr;

TEST_F(DemoFamilyTest, ImportsWithoutAnyReport)
{
    // The header declares UTF-8, and the charset the reader picks matches it.
    EXPECT_EQ(s_preview->charValue, u"UTF-8"_s);
    EXPECT_EQ(s_preview->charset, TGedCharset::Utf8);
    EXPECT_TRUE(s_summary.started);
    EXPECT_EQ(s_summary.messages, 0);
    // The messages must be exactly the closing lines; any extra line would be a report.
    EXPECT_EQ(*s_messages, kClosingLines);
    // The scripted UI recorded no question, error or warning during the import.
    EXPECT_TRUE(s_ui->questions.isEmpty());
    EXPECT_TRUE(s_ui->errors.isEmpty());
    EXPECT_TRUE(s_ui->warnings.isEmpty());
}

TEST_F(DemoFamilyTest, CountsOfEveryTable)
{
    // The summary counts and the rows actually stored must agree.
    EXPECT_EQ(s_summary.persons, 80);
    EXPECT_EQ(s_summary.marriages, 28);
    EXPECT_EQ(rows(s_db->personTable()), 80);
    EXPECT_EQ(rows(s_db->eheTable()), 28);
    EXPECT_EQ(rows(s_db->linkTable()), 7);
    EXPECT_EQ(rows(s_db->mediaTable()), 12);
    EXPECT_EQ(rows(s_db->diversTable()), 6);
    EXPECT_EQ(s_ids->size(), 80);   // names and birth years tell every person apart
}

TEST_F(DemoFamilyTest, EveryPersonHasNameSexBirthAndParentsThatExist)
{
    int withParents = 0;
    for (const int id : std::as_const(*s_ids)) {
        const std::unique_ptr<TPersonDetail> p = s_db->getPersonDetail(id);
        SCOPED_TRACE(p->identText().toStdString());
        EXPECT_FALSE(p->Vorname.isEmpty());
        EXPECT_FALSE(p->Nachname.isEmpty());
        EXPECT_LT(p->Geschlecht, 2);
        EXPECT_TRUE(hasYear(p->Geburt));
        EXPECT_FALSE(p->GeburtOrt.isEmpty());
        // Each nonzero parent id must name an existing person.
        for (const int parent : {p->Vater, p->Mutter}) {
            if (parent != 0) {
                EXPECT_TRUE(s_db->existsPerson(parent));
            }
        }
        if (p->Vater != 0 || p->Mutter != 0)
            ++withParents;
        EXPECT_FALSE(p->Religion.isEmpty());
        // A person with a death date must also have a death place.
        if (p->Tod != kNoDate) {
            EXPECT_FALSE(p->TodOrt.isEmpty());
        }
    }
    EXPECT_EQ(withParents, 53);   // the CHIL lines of the file; founders and spouses married in have none
}

// The number of generations above `id` (0 for a person without parents).
int generationsAbove(TAhnenDB &db, int id)
{
    const std::unique_ptr<TPerson> p = db.getPerson(id);
    int depth = 0;
    for (const int parent : {p->Vater, p->Mutter})
        if (parent != 0)
            depth = std::max(depth, 1 + generationsAbove(db, parent));
    return depth;
}

// scripts/kinlore.sh opens the demo on DEMO_START_PERSON: it must be the main
// person of the youngest generation of the family the demo is about, Thomas
// Keller, descended in the male line from the founder Johann Jakob Keller,
// with no Keller of a later generation. (Only the married-in Weiß line
// reaches one generation further.)
TEST_F(DemoFamilyTest, StartPersonOfTheScriptIsTheYoungestKellerGenerationsMainPerson)
{
    QFile script(QStringLiteral(KINLORE_SCRIPT));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    // MultilineOption lets ^ and $ match at each line, so only a whole line
    // DEMO_START_PERSON=<digits> counts.
    const QRegularExpressionMatch m =
        QRegularExpression(u"^DEMO_START_PERSON=(\\d+)$"_s, QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(script.readAll()));
    ASSERT_TRUE(m.hasMatch());
    const int start = m.captured(1).toInt();
    EXPECT_EQ(start, idOf(u"Thomas Keller 1942"_s));

    // Follows Vater links upward; founder ends as the last nonzero id, the ancestor who has no
    // father.
    int founder = start;
    for (int father = start; father != 0; father = s_db->getPerson(father)->Vater)
        founder = father;
    EXPECT_EQ(founder, idOf(u"Johann Jakob Keller 1782"_s));
    // The largest generation depth among all persons with Nachname Keller; the start person must
    // reach it.
    int deepestKeller = 0;
    for (const int id : std::as_const(*s_ids))
        if (s_db->getPerson(id)->Nachname == u"Keller"_s)
            deepestKeller = std::max(deepestKeller, generationsAbove(*s_db, id));
    EXPECT_EQ(generationsAbove(*s_db, start), deepestKeller);
}

TEST_F(DemoFamilyTest, IdentificationTexts)
{
    // Each expected text is written without the trailing " [id]", which is appended from the
    // person that was looked up.
    const struct { const char16_t *key; const char16_t *text; } cases[] = {
        {u"Johann Jakob Keller 1782", u"Johann Jakob Keller (um 1782-14.11.1851), Bäretswil"},
        {u"Hans Heinrich Gämperle 1779", u"Hans Heinrich Gämperle (geschätzt 1779-02.02.1838)"},
        {u"Franz Xaver Weiß 1788", u"Franz Xaver Weiß (12.06.1788-30.01.1857)"},
        {u"Walburga Häßler 1818", u"Walburga Häßler (1818-1890)"},
        {u"Thomas Keller 1942", u"Thomas Keller (18.07.1942-), Bäretswil"},
        {u"Sabine Großmann 1935", u"Sabine Großmann (1935-)"},
        {u"Hansjörg Brändli 1927", u"Hansjörg Brändli (1927-)"},
    };
    for (const auto &c : cases) {
        const QString key = QString::fromUtf16(c.key);
        const std::unique_ptr<TPersonDetail> p = person(key);
        EXPECT_EQ(p->identText(), QString::fromUtf16(c.text) + u" ["_s + QString::number(p->Id) + u']') << key.toStdString();
    }
}

TEST_F(DemoFamilyTest, LifeEventsWithQualifiersPlacesAndSources)
{
    const std::unique_ptr<TPersonDetail> p = person(u"Johann Jakob Keller 1782"_s);
    // A year-only date is stored with month and day 00.
    EXPECT_EQ(p->Geburt, u"1782.00.00"_s);
    EXPECT_EQ(p->GeburtZusatz, 3);   // ABT
    EXPECT_EQ(p->GeburtOrt, u"Bäretswil"_s);
    EXPECT_EQ(p->GeburtQuelle, u"Taufbuch Bäretswil"_s);
    EXPECT_EQ(p->Taufe, u"1782.03.03"_s);
    EXPECT_EQ(p->TaufeZusatz, 0);
    EXPECT_EQ(p->TaufeOrt, u"Bäretswil"_s);
    EXPECT_EQ(p->TaufeQuelle, u"Taufbuch Bäretswil"_s);
    EXPECT_EQ(p->Tod, u"1851.11.14"_s);
    EXPECT_EQ(p->TodQuelle, u"Totenbuch Bäretswil"_s);
    EXPECT_EQ(p->Bestattung, u"1851.11.17"_s);
    EXPECT_EQ(p->BestattungOrt, u"Bäretswil"_s);
    EXPECT_EQ(p->BestattungQuelle, u"Totenbuch Bäretswil"_s);
    EXPECT_EQ(p->Beruf, u"Landwirt und Heimweber"_s);
    EXPECT_EQ(p->Religion, u"reformiert"_s);
    EXPECT_EQ(p->BuergerOrt, u"Bäretswil ZH"_s);
    EXPECT_EQ(p->Ort, u"Bäretswil"_s);
    // Kommentar keeps the note as a list of lines.
    EXPECT_EQ(p->Kommentar, QStringList({u"Stammvater der Keller von Bäretswil."_s,
                                         u"Bewirtschaftete den Hof «Im Grund» und webte im Winter Baumwolle."_s}));

    // BEF, AFT and EST, and a cause of death
    EXPECT_EQ(person(u"Anna Barbara Brunner 1785"_s)->TodZusatz, 1);
    EXPECT_EQ(person(u"Elisabetha Müller 1781"_s)->TodZusatz, 2);
    EXPECT_EQ(person(u"Hans Heinrich Gämperle 1779"_s)->GeburtZusatz, 4);
    const std::unique_ptr<TPersonDetail> margaretha = person(u"Margaretha Frei 1838"_s);
    EXPECT_EQ(margaretha->Todesursache, u"Kindbettfieber"_s);
    EXPECT_EQ(margaretha->Tod, u"1868.03.03"_s);

    // a person-level source, education, and a shared note after an own one
    const std::unique_ptr<TPersonDetail> walter = person(u"Walter Keller 1897"_s);
    EXPECT_EQ(walter->Quelle, u"Familienbibel Keller"_s);
    EXPECT_EQ(walter->Ausbildung, u"ETH Zürich"_s);
    // The person's own note lines come before the lines of the shared note.
    EXPECT_EQ(person(u"Johann Heinrich Keller 1833"_s)->Kommentar,
              QStringList({u"Zweimal verheiratet: seine erste Frau Margaretha starb 1868"_s,
                           u"bei der Geburt eines Kindes, das ebenfalls starb."_s,
                           u"Die Keller sind seit dem 16. Jahrhundert Bürger von Bäretswil."_s,
                           u"Der Hof «Im Grund» blieb bis 1902 im Besitz der Familie."_s}));
}

TEST_F(DemoFamilyTest, Addresses)
{
    const std::unique_ptr<TPersonDetail> heinrich = person(u"Heinrich Keller 1926"_s);
    EXPECT_EQ(heinrich->Strasse, u"Rosenbergstrasse 12"_s);
    EXPECT_EQ(heinrich->PLZ, u"8400"_s);
    EXPECT_EQ(heinrich->AdressOrt, u"Winterthur"_s);
    EXPECT_EQ(heinrich->Land, u"Schweiz"_s);
    EXPECT_EQ(heinrich->Telefon, u"052 212 34 56"_s);
    const std::unique_ptr<TPersonDetail> klaus = person(u"Klaus Weiß 1927"_s);
    EXPECT_EQ(klaus->PLZ, u"78462"_s);
    EXPECT_EQ(klaus->Land, u"Deutschland"_s);
}

TEST_F(DemoFamilyTest, MarriagesDivorceSecondMarriageAndPartnership)
{
    // The widower's two marriages.
    {
        const std::unique_ptr<TPersonDetail> p = person(u"Johann Heinrich Keller 1833"_s);
        // The partners come in marriage order, the first marriage at index 0.
        const TPartners &partners = p->partners();
        ASSERT_EQ(partners.count(), 2);
        EXPECT_EQ(partners.at(0)->Partner->Vorname, u"Margaretha"_s);
        EXPECT_EQ(partners.at(0)->Heirat, u"1860.10.07"_s);
        EXPECT_EQ(partners.at(0)->HeiratOrt, u"Bäretswil"_s);
        EXPECT_EQ(partners.at(0)->HeiratQuelle, u"Ehebuch Bäretswil"_s);
        EXPECT_TRUE(partners.at(0)->Verheiratet);
        EXPECT_EQ(partners.at(1)->Partner->Vorname, u"Katharina"_s);
        EXPECT_EQ(partners.at(1)->Heirat, u"1870.04.23"_s);
        EXPECT_EQ(partners.at(1)->Kommentar, QStringList(u"Zweite Ehe des Witwers Johann Heinrich Keller."_s));
        // The count covers the children of both marriages.
        EXPECT_EQ(p->children().count(), 4);
    }
    // Divorced, then married again.
    {
        const std::unique_ptr<TPersonDetail> fritz = person(u"Fritz Keller 1902"_s);
        const TPartners &partners = fritz->partners();
        ASSERT_EQ(partners.count(), 2);
        const TPartner &first = *partners.at(0);
        // identText has the form "Vorname Nachname (birth-death) [id]".
        EXPECT_EQ(first.Partner->identText(), u"Klara Ott (1905-1979) ["_s + QString::number(idOf(u"Klara Ott 1905"_s)) + u']');
        EXPECT_TRUE(first.Verheiratet);
        EXPECT_TRUE(first.Geschieden);
        EXPECT_EQ(first.Heirat, u"1930.04.05"_s);
        EXPECT_EQ(first.Scheidung, u"1938.09.21"_s);
        EXPECT_EQ(first.ScheidungOrt, u"Zürich"_s);
        EXPECT_EQ(first.ScheidungQuelle, u"Zivilstandsamt Zürich"_s);
        EXPECT_EQ(first.Kommentar.size(), 2);
        const TPartner &second = *partners.at(1);
        EXPECT_EQ(second.Partner->Vorname, u"Elsa"_s);
        EXPECT_TRUE(second.Verheiratet);
        EXPECT_FALSE(second.Geschieden);
        EXPECT_EQ(second.Heirat, u"1940.08.03"_s);
        EXPECT_EQ(fritz->children().count(), 4);
    }
    // Living together without a wedding: a row, but not married.
    {
        const std::unique_ptr<TPersonDetail> klaus = person(u"Klaus Weiß 1927"_s);
        const TPartners &partners = klaus->partners();
        ASSERT_EQ(partners.count(), 1);
        EXPECT_EQ(partners.at(0)->Partner->Nachname, u"Großmann"_s);
        EXPECT_FALSE(partners.at(0)->Verheiratet);
        // Without a wedding the marriage date stays kNoDate.
        EXPECT_EQ(partners.at(0)->Heirat, kNoDate);
        EXPECT_TRUE(partners.at(0)->Kommentar.join(u'\n').contains(u"Lebensgemeinschaft"_s));
        const std::unique_ptr<TPersonDetail> stefan = person(u"Stefan Weiß 1966"_s);
        EXPECT_EQ(stefan->Vater, klaus->Id);
        EXPECT_EQ(stefan->Mutter, idOf(u"Sabine Großmann 1935"_s));
    }
    // A qualified marriage date.
    {
        const std::unique_ptr<TPersonDetail> karl = person(u"Karl Weiß 1841"_s);
        ASSERT_EQ(karl->partners().count(), 1);
        EXPECT_EQ(karl->partners().at(0)->Heirat, u"1867.00.00"_s);
        EXPECT_EQ(karl->partners().at(0)->HeiratZusatz, 2);   // AFT
    }
}

TEST_F(DemoFamilyTest, ChildrenOfASingleParentHaveNoMarriageRow)
{
    // A child with only a mother has Vater 0, and the mother has no marriage row; the father-only
    // case below mirrors this.
    const std::unique_ptr<TPersonDetail> johannes = person(u"Johannes Gämperle 1836"_s);
    const int barbara = idOf(u"Barbara Gämperle 1813"_s);
    EXPECT_EQ(johannes->Mutter, barbara);
    EXPECT_EQ(johannes->Vater, 0);
    EXPECT_EQ(person(u"Barbara Gämperle 1813"_s)->partners().count(), 0);
    EXPECT_EQ(person(u"Barbara Gämperle 1813"_s)->children().count(), 1);

    const std::unique_ptr<TPersonDetail> elisabeth = person(u"Elisabeth Bühler 1935"_s);
    EXPECT_EQ(elisabeth->Vater, idOf(u"Josef Bühler 1900"_s));
    EXPECT_EQ(elisabeth->Mutter, 0);
    EXPECT_EQ(person(u"Josef Bühler 1900"_s)->partners().count(), 0);
}

TEST_F(DemoFamilyTest, GodparentLinks)
{
    // Each person has exactly one link, pointing at the godparent's id with the text Taufpate or
    // Taufpatin.
    const struct { const char16_t *person; const char16_t *godparent; const char16_t *text; } cases[] = {
        {u"Johann Heinrich Keller 1833", u"Johannes Gämperle 1810", u"Taufpate"},
        {u"Johannes Gämperle 1836", u"Verena Gämperle 1808", u"Taufpatin"},
        {u"Gertrud Weiß 1901", u"Theresia Weiß 1872", u"Taufpatin"},
        {u"Heinrich Keller 1926", u"Fritz Keller 1902", u"Taufpate"},
        {u"Thomas Keller 1942", u"Walter Keller 1897", u"Taufpate"},
        {u"Klaus Weiß 1927", u"Anna Weiß 1905", u"Taufpatin"},
        {u"Daniel Keller 1948", u"Heinrich Keller 1926", u"Taufpate"},
    };
    for (const auto &c : cases) {
        const QString key = QString::fromUtf16(c.person);
        const std::unique_ptr<TPersonDetail> p = person(key);
        const TLinks &links = p->links();
        ASSERT_EQ(links.count(), 1) << key.toStdString();
        EXPECT_EQ(links.at(0)->Id2, idOf(QString::fromUtf16(c.godparent))) << key.toStdString();
        EXPECT_EQ(links.at(0)->Text, QString::fromUtf16(c.text)) << key.toStdString();
    }
}

TEST_F(DemoFamilyTest, FurtherFacts)
{
    // diversesText joins title, text, date and place; missing parts are left out, as the
    // Konfirmation row without text and the Titel row without date or place show.
    const struct { const char16_t *person; const char16_t *text; } cases[] = {
        {u"Anton Weiß 1819", u"Auswanderung: Ausgewandert nach Amerika; weitere Spur fehlt., Datum ABT 1849, Ort New York"},
        {u"Karl Weiß 1841", u"Meisterprüfung: Bootsbauermeister, Datum 1868, Ort Konstanz"},
        {u"Franz Weiß 1847", u"Militärdienst: Badisches Leib-Grenadier-Regiment, Datum 1870, Ort Belfort"},
        {u"Albert Keller 1871", u"Dienstjubiläum: 25 Jahre bei der Bahn, Datum 1921, Ort Winterthur"},
        {u"Walter Keller 1897", u"Titel: Dipl. Ing."},
        {u"Heinrich Keller 1926", u"Konfirmation: Datum 1942, Ort Winterthur"},
    };
    for (const auto &c : cases) {
        const QString key = QString::fromUtf16(c.person);
        const std::unique_ptr<TPersonDetail> p = person(key);
        const TDiverse &facts = p->diverses();
        ASSERT_EQ(facts.count(), 1) << key.toStdString();
        EXPECT_EQ(facts.at(0)->diversesText(), QString::fromUtf16(c.text));
    }
}

// Every media row names a picture file of demo/media in a format the
// program counts as a picture, and every picture there is used once.
TEST_F(DemoFamilyTest, MediaRowsNameThePicturesOfTheDemo)
{
    QSet<QString> named;
    QStringList suffixes;
    std::vector<std::unique_ptr<TMedia>> rowsRead;
    // All rows are read into TMedia objects first, so the walk over the table ends before the
    // per-row calls into s_db run.
    TTable &media = s_db->mediaTable();
    media.cancelRange();
    for (media.first(); !media.eof(); media.next()) {
        rowsRead.push_back(std::make_unique<TMedia>());
        s_db->readMediaFields(*rowsRead.back());
    }
    for (const auto &read : rowsRead) {
        const TMedia &row = *read;
        SCOPED_TRACE(row.File.toStdString());
        EXPECT_FALSE(row.Title.isEmpty());
        // File paths are relative to the demo folder and lie under media/.
        EXPECT_TRUE(row.File.startsWith(u"media/"_s));
        EXPECT_EQ(mediaKind(row.File), u"Bild"_s);
        EXPECT_FALSE(s_db->firstPictureFile(row.Id).isEmpty());
        const QString path = QDir(kDemoDir).filePath(row.File);
        ASSERT_TRUE(QFileInfo::exists(path));
        // Each picture must be smaller than 20 KiB.
        EXPECT_LT(QFileInfo(path).size(), 20 * 1024);
        named.insert(QFileInfo(path).fileName());
        suffixes << QFileInfo(path).suffix().toLower();
    }
    const QStringList onDisk = QDir(QDir(kDemoDir).filePath(u"media"_s)).entryList(QDir::Files);
    // The set comparison shows that every file on disk is named and every named file exists; it
    // hides duplicates, which the suffix counts below catch.
    EXPECT_EQ(named, QSet<QString>(onDisk.begin(), onDisk.end()));
    // One file each of tga, pcx, gif and bmp plus 8 jpg files makes the 12 media rows.
    for (const char16_t *once : {u"tga", u"pcx", u"gif", u"bmp"})
        EXPECT_EQ(suffixes.count(QString::fromUtf16(once)), 1) << QString::fromUtf16(once).toStdString();
    EXPECT_EQ(suffixes.count(u"jpg"_s), 8);
}

TEST_F(DemoFamilyTest, PicturesAreWhatTheirNamesSay)
{
    const QDir dir(QDir(kDemoDir).filePath(u"media"_s));
    for (const QString &name : dir.entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        // PCX files are checked by their bytes; every other file must decode with QImageReader.
        if (name.endsWith(u".pcx"_s)) {
            // 8 bits, one plane, run-length encoded, with the 256-colour
            // palette after its marker at the end.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray b = f.readAll();
            // The file must hold more than 128 leading bytes plus the 769 trailing ones (the
            // marker and 256×3 palette bytes), so every index below is in range.
            ASSERT_GT(b.size(), 128 + 769);
            EXPECT_EQ(b[0], char(10));
            EXPECT_EQ(b[1], char(5));
            EXPECT_EQ(b[2], char(1));
            EXPECT_EQ(b[3], char(8));
            EXPECT_EQ(b[65], char(1));
            // The palette marker sits 769 bytes before the end.
            EXPECT_EQ(b[b.size() - 769], char(12));
            continue;
        }
        QImageReader reader(path);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        // The decoded width must be between 64 and 200 pixels.
        EXPECT_GE(image.width(), 64);
        EXPECT_LE(image.width(), 200);
    }
}

} // namespace
