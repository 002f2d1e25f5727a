/*
 * Builds whole sites from the HTML test fixture, through THtmlGenerator directly and through the
 * command line, and checks the files that are written. HtmlSiteTest creates a fresh database for
 * each test, opens it as TheConfiguration and fills it only when a test calls fill(). It runs the
 * generator with options() that fix the date, locale, start person and target directory, so output
 * can be compared byte for byte with golden directories. With KINLORE_UPDATE_GOLDEN set, the
 * golden tests rewrite those directories instead of comparing. The other tests cover hostile data,
 * write failures, stale pages, media copies, single entries and bad options, and HtmlCliTest
 * checks exit codes and messages of the html command.
 */
#include "HtmlFixture.h"
#include "common/CliRun.h"
#include "common/MountedDirectory.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"
#include "base/SafeFile.h"
#include "html/HtmlGenerator.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "store/StoreSettings.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

// Root of the golden directories, one subdirectory per case plus css, taken from the
// HTML_TEST_DATA definition.
const QString kGolden = QString::fromUtf8(HTML_TEST_DATA);

// Lists only the file names directly in dir, without subdirectories, sorted so that two listings
// compare equal whatever the iteration order.
QStringList siteFiles(const QString &dir)
{
    QStringList files;
    for (QDirIterator it(dir, QDir::Files); it.hasNext();)
        files << QFileInfo(it.next()).fileName();
    files.sort();
    return files;
}

// Decodes the whole buffer and keeps only the decoder's error state; the decoded text itself is
// discarded.
bool validUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)decoder.decode(bytes);
    return !decoder.hasError();
}

// The test family in a fresh database, open as TheConfiguration; the site
// goes to "web" beside the database.
class HtmlSiteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setStoreSettings(TStoreSettings());
        m_kl = createTestDatabase(m_dir);
        // A fatal failure here stops SetUp, so the test body does not run without a database.
        ASSERT_FALSE(m_kl.isEmpty());
        installAccessLayerHooks();
        openConfiguration(m_kl);
        // Kept for fill(), which writes the fixture's media files below this directory.
        m_media = TheConfiguration->mediaDirectory();
    }
    void TearDown() override
    {
        closeConfiguration();
        // -1 clears any injected write failure, so a failing test cannot leave later tests with
        // broken writes.
        TSafeFile::injectWriteFailure(-1);
        setStoreSettings(TStoreSettings());
    }
    void fill(bool hostile = false)
    {
        // The hostile fixture fills the data with kHostileText-style markup; the normal fixture
        // feeds the golden files.
        ASSERT_TRUE(hostile ? fillHostileFixture(*TheDatabase, m_media) : fillHtmlFixture(*TheDatabase, m_media));
    }
    QString web() const { return m_dir.filePath(u"web"_s); }
    THtmlOptions options() const
    {
        // The date and the German locale are fixed so that dates in the pages, and with them the
        // bytes of the golden files, do not depend on when or where the test runs.
        THtmlOptions o = htmlOptionsFromConfiguration(*TheConfiguration);
        o.directory = web();
        o.today = QDate(2024, 5, 1);
        o.locale = QLocale(QLocale::German, QLocale::Germany);
        o.startPerson = 1;
        return o;
    }
    TResult<TJobEnd> generate(const THtmlOptions &o)
    {
        THtmlGenerator generator(*TheDatabase, o);
        TResult<TJobEnd> end = generator.run();
        // The summary is kept so tests can read counts such as personPages and stalePages after
        // the run.
        m_summary = generator.summary();
        return end;
    }

    QTemporaryDir m_dir;
    QString m_kl;
    QString m_media;
    THtmlRunSummary m_summary;
};

TEST_F(HtmlSiteTest, SitesEqualTheirGoldenFiles)
{
    fill();
    struct Case
    {
        const char *name;
        std::function<void(THtmlOptions &)> change;
    } const cases[] = {
        {"kompakt", [](THtmlOptions &) {}},
        {"voll_htm",
         [](THtmlOptions &o) {
             o.compactForm = false;
             o.twoColumns = false;
             o.extension = u"htm"_s;
             o.copyMedia = true;
             o.specialFont = true;
             o.placeBuergerort = true;
             // A fixed set of attribute codes is switched on so the full form shows those fields
             // in its golden files.
             for (int code : {0, 3, 5, 6, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 101, 102, 103})
                 o.attributes.set(size_t(code));
         }},
        {"ohne_karteiblaetter",
         [](THtmlOptions &o) {
             o.documents[size_t(THtmlDocument::Persons)] = false;
             o.homePageUrl = u"https://example.org/?a=1&b=2"_s;
             o.author = u"Erika \"Eri\" Muster"_s;
         }},
        {"ausgewaehlt",
         [](THtmlOptions &o) {
             o.exportSelected = true;
             o.isSelected = [](int id) { return id == 1 || id == 3; };
             o.startPerson = 2;   // not selected: no start person section
         }},
    };
    // With this variable set, each case copies its output into the golden directory and skips the
    // comparison.
    const bool update = qEnvironmentVariableIsSet("KINLORE_UPDATE_GOLDEN");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The directory is removed before each case so files from the previous case cannot pass as
        // output of this one.
        QDir(web()).removeRecursively();
        THtmlOptions o = options();
        c.change(o);
        TScriptedUserInterface ui;
        ASSERT_EQ(generate(o), TJobEnd::Done);
        EXPECT_EQ(ui.informations, QStringList{u"Dateien wurden erstellt."_s});
        const QString golden = kGolden + u'/' + QString::fromLatin1(c.name);
        if (update) {
            QDir(golden).removeRecursively();
            QDir().mkpath(golden);
            for (const QString &name : siteFiles(web()))
                QFile::copy(QDir(web()).filePath(name), QDir(golden).filePath(name));
            continue;
        }
        // The file lists must match first; only then is each file compared byte for byte.
        ASSERT_EQ(siteFiles(web()), siteFiles(golden));
        for (const QString &name : siteFiles(golden)) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(readBytes(QDir(web()).filePath(name)), readBytes(QDir(golden).filePath(name)));
        }
    }
}

TEST_F(HtmlSiteTest, StyleSheetsOfTheFourStyles)
{
    const bool update = qEnvironmentVariableIsSet("KINLORE_UPDATE_GOLDEN");
    // Each style number has its own golden kinlore<N>.css; the sheet is built without running the
    // generator and without fixture data.
    for (const int style : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(style);
        THtmlOptions o = options();
        o.cssStyle = style;
        const QString css = THtmlGenerator(*TheDatabase, o).styleSheet();
        const QString golden = kGolden + u"/css/kinlore%1.css"_s.arg(style);
        if (update) {
            QDir().mkpath(kGolden + u"/css"_s);
            writeBytes(golden, css.toUtf8());
            continue;
        }
        EXPECT_EQ(css.toUtf8(), readBytes(golden));
        for (QChar ch : css)
            ASSERT_LT(ch.unicode(), 0x80) << "the style sheet stays ASCII";
    }
}

TEST_F(HtmlSiteTest, HostileTextsStayText)
{
    fill(true);
    TIniFile kl(m_kl);
    THtmlOptions o = options();
    o.title = kHostileText;
    o.author = kHostileText;
    o.homePageText = kHostileText;
    o.homePageUrl = kHostileText;
    o.copyMedia = true;
    o.compactForm = false;
    // Every attribute code from 0 to 111 is switched on, so every field that can carry data text
    // is written.
    for (int code = 0; code < 112; ++code)
        o.attributes.set(size_t(code));
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "full");
        o.compactForm = compact;
        TScriptedUserInterface ui;
        ASSERT_EQ(generate(o), TJobEnd::Done);
        EXPECT_GT(m_summary.personPages, 2);
        for (const QString &name : siteFiles(web())) {
            SCOPED_TRACE(name.toStdString());
            const QByteArray bytes = readBytes(QDir(web()).filePath(name));
            // Checked in every file, not only HTML: the raw tag from the data must not appear
            // anywhere.
            EXPECT_FALSE(bytes.contains("<x id=\"pwn")) << "raw markup from the data";
            if (!name.endsWith(u".html"_s))
                continue;
            EXPECT_TRUE(validUtf8(bytes));
            // Each HTML page starts with the UTF-8 byte order mark EF BB BF and declares its
            // charset within its first 1024 bytes.
            EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
            EXPECT_TRUE(bytes.left(1024).contains("charset=utf-8"));
            // The data must appear in escaped form, so the text is shown rather than dropped.
            EXPECT_TRUE(bytes.contains("&lt;x id=&quot;pwn&quot;&gt;&amp;&quot;'„“ł")) << "the text shows verbatim";
        }
    }
}

TEST_F(HtmlSiteTest, AFullDiskEndsTheRunWithTheError)
{
    fill();
    THtmlOptions o = options();
    {
        TScriptedUserInterface ui;
        // A complete first run gives the earlier site that the failing run then writes over.
        ASSERT_EQ(generate(o), TJobEnd::Done);
    }
    const QByteArray before = readBytes(QDir(web()).filePath(u"karteiblatt1.html"_s));
    TMountedDirectory disk(TMountedDirectory::TSmallDisk{"24k"});
    struct Case
    {
        const char *name;
        QString directory;
        qint64 injectAfter;   // -1: a real full disk
    } const cases[] = {
        {"injected failure over an earlier site", web(), 3000},
        {"tmpfs of 24 KB", disk.filePath(u"web"_s), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without a usable small disk the case is reported as a failure with its reason, so it
        // cannot pass unnoticed.
        if (c.injectAfter < 0 && !disk.usable()) {
            ADD_FAILURE() << "no small disk: " << disk.skipReason();
            continue;
        }
        TSafeFile::injectWriteFailure(c.injectAfter);
        o.directory = c.directory;
        TScriptedUserInterface ui;
        const TResult<TJobEnd> end = generate(o);
        // Cleared right after the run, so that reading files for the checks is not affected.
        TSafeFile::injectWriteFailure(-1);
        ASSERT_FALSE(end.has_value());
        ASSERT_EQ(ui.errors.size(), 1);
        // A failed run ends with exactly one error about missing space and without the success
        // message.
        EXPECT_TRUE(ui.errors[0].contains(u"Kein Speicherplatz"_s)) << ui.errors[0].toStdString();
        EXPECT_FALSE(ui.informations.contains(u"Dateien wurden erstellt."_s));
    }
    // The page from the first run must be byte-identical after both failed runs.
    EXPECT_EQ(readBytes(QDir(web()).filePath(u"karteiblatt1.html"_s)), before) << "the old page stays whole";
}

TEST_F(HtmlSiteTest, StalePagesAreDeletedOnlyAfterTheQuestion)
{
    fill();
    THtmlOptions o = options();
    {
        TScriptedUserInterface ui;
        ASSERT_EQ(generate(o), TJobEnd::Done);
    }
    // "karteiblatt07.html" has the form of a page name: it counts as stale.
    writeBytes(QDir(web()).filePath(u"karteiblatt07.html"_s), "x");
    // Names that differ in case, extension or suffix from the page pattern are not page names and
    // must survive.
    for (const char *other : {"Karteiblatt3.html", "karteiblatt7.htm", "karteiblatt2.html.bak", "notiz.html"})
        writeBytes(QDir(web()).filePath(QString::fromLatin1(other)), "x");
    o.exportSelected = true;
    // Only person 1 is exported now, so pages from the earlier full run that this run does not
    // write count as stale.
    o.isSelected = [](int id) { return id == 1; };
    struct Case
    {
        const char *name;
        TAnswer answer;
        bool deleted;
    } const cases[] = {{"kept", TAnswer::No, false}, {"deleted", TAnswer::Yes, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedUserInterface ui;
        // The scripted answer is consumed by the one question about the stale pages.
        ui.answers = {c.answer};
        ASSERT_EQ(generate(o), TJobEnd::Done);
        EXPECT_EQ(m_summary.stalePages, 6);
        ASSERT_EQ(ui.questions.size(), 1);
        EXPECT_TRUE(ui.questions[0].contains(u" 6 Karteiblätter"_s)) << ui.questions[0].toStdString();
        EXPECT_EQ(QFile::exists(QDir(web()).filePath(u"karteiblatt2.html"_s)), !c.deleted);
        EXPECT_EQ(QFile::exists(QDir(web()).filePath(u"karteiblatt07.html"_s)), !c.deleted);
        EXPECT_TRUE(QFile::exists(QDir(web()).filePath(u"karteiblatt1.html"_s)));
        for (const char *other : {"Karteiblatt3.html", "karteiblatt7.htm", "karteiblatt2.html.bak", "notiz.html"})
            EXPECT_TRUE(QFile::exists(QDir(web()).filePath(QString::fromLatin1(other)))) << other;
    }
}

TEST_F(HtmlSiteTest, MediaCopiesAreDistinctRegularFiles)
{
    fill();
    // Two media entries for person 4 point at a device file, once without and once with a picture
    // extension.
    addFixtureMedia(4, u"Gerät"_s, u"/dev/zero"_s);
    addFixtureMedia(4, u"Gerät"_s, u"/dev/zero.jpg"_s);
    struct Case
    {
        const char *name;
        bool personPages;
    } const cases[] = {{"person pages copy", true}, {"album copies without person pages", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(web()).removeRecursively();
        THtmlOptions o = options();
        o.copyMedia = true;
        o.documents[size_t(THtmlDocument::Persons)] = c.personPages;
        TScriptedUserInterface ui;
        ASSERT_EQ(generate(o), TJobEnd::Done);
        const QDir site(web());
        // The first Bild1.jpg keeps its name; the second, from directory b, must land under a
        // distinct name ending in _Bild1.jpg.
        EXPECT_EQ(readBytes(site.filePath(u"Bild1.jpg"_s)), readBytes(QDir(m_media).filePath(u"a/Bild1.jpg"_s)));
        const QStringList second = site.entryList({u"*_Bild1.jpg"_s});
        ASSERT_EQ(second.size(), 1);
        EXPECT_EQ(readBytes(site.filePath(second[0])), readBytes(QDir(m_media).filePath(u"b/Bild1.jpg"_s)));
        // On disk the copied file keeps its name with blank, hash, percent sign and umlaut; only
        // the src attribute below is encoded.
        EXPECT_TRUE(QFile::exists(site.filePath(u"Foto #1 100% ü.jpg"_s)));
        EXPECT_FALSE(QFile::exists(site.filePath(u"zero"_s)));
        EXPECT_FALSE(QFile::exists(site.filePath(u"zero.jpg"_s)));
        // The device file is not copied under either name, and the log names it as not a regular
        // file.
        EXPECT_TRUE(ui.log.filter(u"keine gewöhnliche Datei: /dev/zero"_s).size() >= 1) << ui.log.join(u'\n').toStdString();
        const QByteArray album = readBytes(site.filePath(u"fotos.html"_s));
        EXPECT_TRUE(album.contains("<img src=\"Bild1.jpg\""));
        EXPECT_TRUE(album.contains(QByteArray(QByteArray("<img src=\"") + second[0].toUtf8() + "\"")));
        EXPECT_TRUE(album.contains("<img src=\"Foto%20%231%20100%25%20%C3%BC.jpg\""));
        EXPECT_TRUE(album.contains("onclick=\"FensterOeffnen(this.src)\""));
    }
}

TEST_F(HtmlSiteTest, EntriesAndMarriages)
{
    fill();
    THtmlOptions o = options();
    THtmlGenerator generator(*TheDatabase, o);
    TPerson bare;
    bare.Id = 40;
    bare.Vorname = u"Hans"_s;
    bare.Nachname = u"Muster"_s;
    // A person with only names and a number gives the names, "(-)" for the missing dates, and the
    // number in brackets.
    EXPECT_EQ(generator.personEntry(bare, false, true).markup(), u"Hans Muster (-) [40]"_s);
    TPersonDetail placeOnly;
    placeOnly.Vorname = u"Eva"_s;
    placeOnly.GeburtOrt = u"Thun"_s;
    // The full-form entry is checked on a second generator that is built after the options have
    // changed.
    o.compactForm = false;
    o.attributes.reset();
    THtmlGenerator full(*TheDatabase, o);
    EXPECT_EQ(full.personEntry(placeOnly, false, true).markup(), u"Eva, * <span class=\"geburt\">Thun</span>"_s);
    // A detail record without any data gives empty markup.
    EXPECT_EQ(full.personEntry(TPersonDetail(), false, true).markup(), QString());

    struct Case
    {
        const char *name;
        int partnerId;   // -1: no partner record
        QString entry;
    } const cases[] = {
        {"no partner record", -1, u"<span class=\"personref\">01.06.1878 </span>"_s},
        {"partner number 0", 0, u"<span class=\"personref\">01.06.1878 </span>"_s},
        {"partner without page", 2,
         u"<span class=\"personref\">01.06.1878 Anna &lt;unbekannt&gt; (-), Alpnach [2]</span>"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPartner marriage;
        // Stored as year.month.day; each expected entry writes it day.month.year followed by a
        // blank.
        marriage.Heirat = u"1878.06.01"_s;
        if (c.partnerId >= 0)
            marriage.Partner = c.partnerId > 0 ? TheDatabase->getPerson(c.partnerId) : std::make_unique<TPerson>();
        // With no partner record, or a partner whose number is 0, only the date is written; a real
        // partner adds the escaped name, the birth place and the number.
        EXPECT_EQ(generator.marriageEntry(marriage).markup(), c.entry);
    }
}

TEST_F(HtmlSiteTest, OnlyTheStartPageAndTheStyleSheet)
{
    fill();
    THtmlOptions o = options();
    // With every document switched off, the run still writes the start page and the style sheet.
    o.documents.fill(false);
    TScriptedUserInterface ui;
    ASSERT_EQ(generate(o), TJobEnd::Done);
    EXPECT_EQ(siteFiles(web()), (QStringList{u"index.html"_s, u"kinlore.css"_s}));
}

TEST_F(HtmlSiteTest, BadOptionsWriteNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(THtmlOptions &)> change;
        QString error;
    } const cases[] = {
        {"extension with a dot", [](THtmlOptions &o) { o.extension = u"ht.ml"_s; }, u"Die Dateiendung"_s},
        {"extension too long", [](THtmlOptions &o) { o.extension = u"abcdefghijk"_s; }, u"Die Dateiendung"_s},
        {"no directory", [](THtmlOptions &o) { o.directory.clear(); }, u"Das Verzeichnis kann nicht erstellt werden"_s},
        {"directory below a file",
         [this](THtmlOptions &o) {
             // A plain file named "datei" blocks the creation of the directory below it.
             writeBytes(m_dir.filePath(u"datei"_s), "x");
             o.directory = m_dir.filePath(u"datei/web"_s);
         },
         u"konnte nicht erstellt werden!"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        THtmlOptions o = options();
        c.change(o);
        TScriptedUserInterface ui;
        const TResult<TJobEnd> end = generate(o);
        ASSERT_FALSE(end.has_value());
        ASSERT_EQ(ui.errors.size(), 1);
        EXPECT_TRUE(ui.errors[0].contains(c.error)) << ui.errors[0].toStdString();
        // Each rejected option ends the run before the web directory is created.
        EXPECT_FALSE(QFileInfo::exists(web()));
    }
}

// --- kinlore-cli html

class HtmlCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kl = createTestDatabase(m_dir);
        ASSERT_FALSE(m_kl.isEmpty());
        setStoreSettings(TStoreSettings());
        installAccessLayerHooks();
        openConfiguration(m_kl);
        ASSERT_TRUE(fillHtmlFixture(*TheDatabase, TheConfiguration->mediaDirectory()));
        // Closed again so that the command-line run opens the database itself.
        closeConfiguration();
    }
    QString web() const { return m_dir.filePath(u"web"_s); }

    QTemporaryDir m_dir;
    QString m_kl;
};

TEST_F(HtmlCliTest, WritesTheSiteOrSaysWhy)
{
    struct Case
    {
        const char *name;
        QStringList args;
        int exitCode;
        QString file;     // must exist afterwards (exit 0)
        QString message;  // on stderr
    } const cases[] = {
        {"all", {}, 0, u"karteiblatt6.html"_s, u"Dateien wurden erstellt."_s},
        {"htm and start person", {u"--ext"_s, u"htm"_s, u"--start"_s, u"3"_s}, 0, u"index.htm"_s, QString()},
        {"unknown kind", {u"--kind"_s, u"stammbaum"_s}, 1, QString(), u"Unbekannte Art"_s},
        {"ancestor lists", {u"--kind"_s, u"vorfahren"_s, u"--person"_s, u"3"_s, u"--person"_s, u"1"_s,
                            u"--generations"_s, u"1"_s}, 0, u"vorfahren2.html"_s, u"Dateien wurden erstellt."_s},
        {"family book", {u"--kind"_s, u"ofb"_s, u"--ort"_s, u"Bern; Aarau"_s}, 0, u"ofb.html"_s, QString()},
        {"person outside the ancestor lists", {u"--kind"_s, u"ofb"_s, u"--person"_s, u"1"_s}, 1, QString(),
         u"--person gilt nur"_s},
        {"place filter outside the book", {u"--ort"_s, u"Bern"_s}, 1, QString(), u"--ort gilt nur"_s},
        {"bad generations", {u"--kind"_s, u"vorfahren"_s, u"--generations"_s, u"-1"_s}, 1, QString(),
         u"--generations erwartet"_s},
        {"missing proband", {u"--kind"_s, u"vorfahren"_s, u"--person"_s, u"99"_s}, 2, QString(), u"Nummer 99"_s},
        {"bad extension", {u"--ext"_s, u"php"_s}, 1, QString(), u"--ext erwartet"_s},
        {"bad start", {u"--start"_s, u"x"_s}, 1, QString(), u"--start erwartet"_s},
        {"missing start person", {u"--start"_s, u"99"_s}, 2, QString(), u"Nummer 99"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(web()).removeRecursively();
        // The command gets the database and the web directory first, then the case's arguments.
        const TCliRun run = runCli(QStringList{u"html"_s, m_kl, web()} + c.args);
        // Usage errors exit with 1, while a person number or database that does not exist exits
        // with 2.
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        }
        if (!c.file.isEmpty()) {
            EXPECT_TRUE(QFile::exists(QDir(web()).filePath(c.file)));
        }
        if (c.exitCode == 0) {
            EXPECT_TRUE(run.out.contains(u"Dateien: "_s)) << run.out.toStdString();
        }
        // With --ext htm and --start 3, the start page links to the person page with the same
        // extension.
        if (c.file == u"index.htm") {
            EXPECT_TRUE(readBytes(QDir(web()).filePath(c.file)).contains("<a href=\"karteiblatt3.htm\">"));
        }
    }
    const TCliRun missing = runCli({u"html"_s, m_dir.filePath(u"keine.kl"_s), web()});
    EXPECT_EQ(missing.exitCode, 2);
    // A call without the target directory is a usage error.
    EXPECT_EQ(runCli({u"html"_s, m_kl}).exitCode, 1);
    const QString help = runCli({u"hilfe"_s}).out;
    EXPECT_TRUE(help.contains(u"html KL VERZEICHNIS"_s));
    EXPECT_TRUE(help.contains(u"--kind vorfahren [--person ID]..."_s));
    EXPECT_TRUE(help.contains(u"--kind ofb [--ort TEXT]"_s));
}

} // namespace
