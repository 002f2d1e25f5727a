// The text-file export: the golden files of a small database, the choices
// of the dialog, the closing message, the default folder and writing
// failures that keep what was there.
#include "ExportTestSupport.h"
#include "common/CliRun.h"
#include "common/MountedDirectory.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"
#include "base/SafeFile.h"
#include "exchange/TextExport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// The golden files live in the test data folder; with KINLORE_WRITE_GOLDEN set, MatchesGoldenFiles
// writes its export there, so each file is compared with itself and the golden set is refreshed.
const QString kGoldenDir = QStringLiteral(KINLORE_TEST_DATA "/textexport");

// Each test gets a fresh temporary output folder and a small database: two persons, one marriage,
// one link, one media row and one divers row, with values chosen to exercise quoting, line breaks
// and non-Latin text; m_db and m_ui come from ExportDbTest.
class TextExportTest : public ExportDbTest
{
protected:
    void SetUp() override
    {
        ExportDbTest::SetUp();
        // The export needs an existing folder, and ASSERT stops the test here instead of exporting
        // into an empty path.
        ASSERT_TRUE(m_out.isValid());
        // Person 1 carries the hard cases: a Nachname with embedded quotes that must be doubled, a
        // CR LF inside Kommentar, a boolean, and a date with a qualifier.
        addRow(m_db->personTable(),
               {{u"Id"_s, 1}, {u"Nachname"_s, u"Meier \"Mex\""_s}, {u"Vorname"_s, u"Hans"_s},
                {u"GeburtOrt"_s, u"Bern"_s}, {u"Kommentar"_s, u"Zeile eins\r\nZeile zwei"_s},
                {u"Korrespondenz"_s, true}, {u"Geburt"_s, u"1850.03.01"_s}, {u"GeburtZusatz"_s, 3},
                {u"Geschlecht"_s, u"M"_s}, {u"Neu"_s, u"2026.01.02"_s}});
        // Person 2 has a first name outside any single-byte code page, a Vater pointing at person
        // 1, and a comment with a bare LF.
        addRow(m_db->personTable(),
               {{u"Id"_s, 2}, {u"Nachname"_s, u"Nowak"_s}, {u"Vorname"_s, u"Łukasz"_s}, {u"Vater"_s, 1},
                {u"Kommentar"_s, u"nur\nLF"_s}, {u"Geschlecht"_s, u"M"_s}});
        // The marriage comment uses a bare CR, the third kind of line break; ChoicesShapeTheFiles
        // expects all three kinds to come out as the chosen line end.
        addRow(m_db->eheTable(), {{u"Id"_s, 1}, {u"Mann"_s, 1}, {u"Frau"_s, 2}, {u"Verheiratet"_s, true},
                                  {u"Heirat"_s, u"1875.06.00"_s}, {u"Kommentar"_s, u"Ehe\rNotiz"_s}});
        addRow(m_db->linkTable(), {{u"Id1"_s, 1}, {u"Id2"_s, 2}, {u"Text"_s, u"Pate"_s}, {u"Order"_s, 1}});
        addRow(m_db->mediaTable(), {{u"Id"_s, 1}, {u"File"_s, u"bild.jpg"_s}, {u"Title"_s, u"Hof"_s}});
        // A text starting with "=" must be written unchanged, and Order -1 shows a negative number
        // written unquoted.
        addRow(m_db->diversTable(), {{u"Id"_s, 2}, {u"Title"_s, u"Beruf"_s}, {u"Text"_s, u"=SUMME(A1)"_s},
                                     {u"Datum"_s, u"1870.00.00"_s}, {u"Order"_s, -1}});
    }

    // Base options shared by every test: the title contains quotes, and each test overrides single
    // fields on its own copy.
    TTextExportOptions options() const
    {
        TTextExportOptions o;
        o.directory = m_out.path();
        o.title = u"Familie \"Muster\""_s;
        o.mediaDirectory = u"/daten/Media/"_s;
        return o;
    }

    // A new TTextExport for every call keeps the options of one case from reaching the next; the
    // result holds either the done record or an error text.
    TResult<TExportDone> exportWith(const TTextExportOptions &o)
    {
        TTextExport format(o);
        return format.write(*m_db);
    }

    // Reads an output file by its bare name from this test's folder.
    QByteArray file(const QString &name) const { return readBytes(QDir(m_out.path()).filePath(name)); }

    QTemporaryDir m_out;
};

} // namespace

// Every file byte for byte: BOM, CR LF line ends, a separator after every
// value, quoted texts with doubled quotes, "True"/"False", unquoted numbers,
// line breaks inside values as CR LF; a formula-like text stays as it is.
TEST_F(TextExportTest, MatchesGoldenFiles)
{
    TTextExportOptions o = options();
    // With the variable set, the files go into the golden folder, so the loop below then reads
    // back what was just written.
    if (qEnvironmentVariableIsSet("KINLORE_WRITE_GOLDEN"))
        o.directory = kGoldenDir;
    // Zeilenumbruch 1 gives CR LF inside values and 0 gives LF, as the cases of
    // ChoicesShapeTheFiles show; the golden files use CR LF.
    o.Zeilenumbruch = 1;
    const TResult<TExportDone> done = exportWith(o);
    ASSERT_TRUE(done) << done.error().toStdString();
    EXPECT_FALSE(done->cancelled);
    for (const QString &name : TTextExport::fileNames(u".csv"_s)) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray expected = readBytes(QDir(kGoldenDir).filePath(name));
        // An empty or missing golden file would equal an empty export, so this assert prevents a
        // silent pass.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(file(name), expected);
    }
}

TEST_F(TextExportTest, ChoicesShapeTheFiles)
{
    // Each case sets the five dialog choices; memo joins the three expected comments with the
    // case's separator, so the same text is split apart again below.
    const struct
    {
        const char *name;
        int zeilenumbruch;
        bool feldnamen;
        bool kommentare;
        QChar separator;
        QString extension;
        QByteArray memo;   // Kommentar of person 1 and 2 and of the marriage as written; empty: left out
    } cases[] = {
        {"LF, names, comments", 0, true, true, u';', u".csv"_s,
         "\"Zeile eins\nZeile zwei\";\"nur\nLF\";\"Ehe\nNotiz\""},
        {"CR LF, names, comments", 1, true, true, u';', u".csv"_s,
         "\"Zeile eins\r\nZeile zwei\";\"nur\r\nLF\";\"Ehe\r\nNotiz\""},
        {"no names", 0, false, true, u';', u".csv"_s, "\"Zeile eins\nZeile zwei\";\"nur\nLF\";\"Ehe\nNotiz\""},
        {"no comments", 1, true, false, u';', u".csv"_s, ""},
        {"TAB with .txt", 0, true, true, u'\t', u".txt"_s,
         "\"Zeile eins\nZeile zwei\"\t\"nur\nLF\"\t\"Ehe\nNotiz\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied between cases, so the file list only shows this case's files and
        // no leftovers from a case with another extension.
        QDir(m_out.path()).removeRecursively();
        QDir().mkpath(m_out.path());
        TTextExportOptions o = options();
        o.Zeilenumbruch = c.zeilenumbruch;
        o.Feldnamen = c.feldnamen;
        o.Kommentare = c.kommentare;
        o.separator = c.separator;
        o.extension = c.extension;
        ASSERT_TRUE(exportWith(o));
        // Sorted by name, there are exactly six files, all with the chosen extension.
        EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files, QDir::Name),
                  QStringList({u"divers"_s + c.extension, u"ehe"_s + c.extension, u"info"_s + c.extension,
                               u"link"_s + c.extension, u"media"_s + c.extension, u"person"_s + c.extension}));
        // The separator as UTF-8 bytes; for ';' and TAB this is one byte.
        const QByteArray sep = QString(c.separator).toUtf8();
        const QByteArray person = file(u"person"_s + c.extension);
        const QByteArray ehe = file(u"ehe"_s + c.extension);
        // Every file begins with the 3-byte UTF-8 BOM, so the header checks look from mid(3).
        ASSERT_TRUE(person.startsWith("\xEF\xBB\xBF"));
        // Exactly one of these two holds: with Feldnamen the first line is the header, otherwise
        // it is person 1's row with the quotes of its Nachname doubled.
        EXPECT_EQ(person.mid(3).startsWith(QByteArray("Id" + sep + "Nachname" + sep)), c.feldnamen);
        EXPECT_EQ(person.mid(3).startsWith(QByteArray("1" + sep + "\"Meier \"\"Mex\"\"\"" + sep)), !c.feldnamen);
        // The Kommentar column name appears only when both field names and comments are on.
        EXPECT_EQ(person.contains(QByteArray("Kommentar" + sep)), c.feldnamen && c.kommentare);
        EXPECT_EQ(ehe.contains(QByteArray("Kommentar" + sep)), c.feldnamen && c.kommentare);
        // Splitting works because no expected comment contains the separator; in the case without
        // comments, memos is not indexed.
        const QList<QByteArray> memos = c.memo.split(c.separator.toLatin1());
        if (c.kommentare) {
            EXPECT_TRUE(person.contains(QByteArray(memos[0] + sep)));
            EXPECT_TRUE(person.contains(QByteArray(memos[1] + sep)));
            EXPECT_TRUE(ehe.contains(QByteArray(memos[2] + sep)));
        } else {
            // With comments off, neither person 1's comment nor the marriage note appears
            // anywhere.
            EXPECT_FALSE(person.contains("Zeile eins"));
            EXPECT_FALSE(ehe.contains("Notiz"));
        }
        // With LF inside values, CR LF ends exactly the lines: each ends with
        // the separator.
        if (c.zeilenumbruch == 0) {
            // Only the first five names that fileNames returns are checked; the sixth is skipped.
            for (const QString &name : TTextExport::fileNames(c.extension).mid(0, 5)) {
                // Split at LF, a piece ending in CR was a record end (CR LF); pieces without CR
                // come from an LF inside a quoted value and are not checked.
                const QList<QByteArray> lines = file(name).split('\n');
                for (const QByteArray &line : lines) {
                    if (line.endsWith('\r')) {
                        EXPECT_TRUE(line.chopped(1).endsWith(sep)) << line.toStdString();
                    }
                }
            }
        }
    }
}

// Characters outside any single-byte code page stay: the files are UTF-8.
TEST_F(TextExportTest, KeepsEveryCharacter)
{
    ASSERT_TRUE(exportWith(options()));
    // The name appears quoted and encoded as UTF-8, not replaced by a placeholder.
    EXPECT_TRUE(file(u"person.csv"_s).contains(u"\"Łukasz\""_s.toUtf8()));
}

TEST_F(TextExportTest, ClosingMessageNamesFilesAndFolder)
{
    const TResult<TExportDone> done = exportWith(options());
    ASSERT_TRUE(done);
    // The message lists the six files in export order (person, ehe, media, link, divers, info),
    // which is not the alphabetical listing, and shows the folder with native separators.
    EXPECT_EQ(done->message, u"Text-Dateien \"person.csv\", \"ehe.csv\", \"media.csv\", \"link.csv\", \"divers.csv\", "
                             "\"info.csv\" wurden im Verzeichnis \"%1\" erstellt."_s
                                 .arg(QDir::toNativeSeparators(m_out.path())));
    // done->files holds one entry per written file.
    EXPECT_EQ(done->files.size(), 6);
}

TEST(TextExportFolder, DefaultIsTheDocumentsFolder)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When Qt reports no documents location (an empty string), the default falls back to the home
    // folder; the expectation follows that rule on the current platform.
    EXPECT_EQ(defaultTextExportDirectory(), documents.isEmpty() ? QDir::homePath() : documents);
}

// A file that cannot be written ends the export with its error: the files
// written before it stay new, it and the files after it stay old.
TEST_F(TextExportTest, FailureKeepsWhatWasThere)
{
    const QDir out(m_out.path());
    // A link.csv with known content shows whether files after the failure are touched.
    writeBytes(out.filePath(u"link.csv"_s), "alt");
    // A folder named ehe.csv makes the second file in export order fail.
    ASSERT_TRUE(out.mkdir(u"ehe.csv"_s));   // cannot be replaced by a file
    const TResult<TExportDone> done = exportWith(options());
    ASSERT_FALSE(done);
    // The error names the failing path in native form.
    EXPECT_TRUE(done.error().contains(QDir::toNativeSeparators(out.filePath(u"ehe.csv"_s))))
        << done.error().toStdString();
    // person.csv, written before the failure, holds the new export.
    EXPECT_TRUE(file(u"person.csv"_s).contains("\"Meier \"\"Mex\"\"\""));
    // link.csv comes after the failure in export order and keeps its old bytes; media.csv is never
    // created.
    EXPECT_EQ(file(u"link.csv"_s), "alt");
    EXPECT_FALSE(out.exists(u"media.csv"_s));
    // QDir::Hidden also lists hidden files, so a temporary file left behind by the failed write
    // would show up and break this exact list.
    EXPECT_EQ(out.entryList(QDir::Files | QDir::Hidden), QStringList({u"link.csv"_s, u"person.csv"_s}));
}

TEST_F(TextExportTest, FullDiskKeepsTheOldFile)
{
    const QDir out(m_out.path());
    writeBytes(out.filePath(u"person.csv"_s), "alt");
    // The injected failure is reset right after the export and before any assert, so an early stop
    // of this test cannot leave it active for later tests.
    TSafeFile::injectWriteFailure(100);
    const TResult<TExportDone> done = exportWith(options());
    TSafeFile::injectWriteFailure(-1);
    ASSERT_FALSE(done);
    // The error must carry the out-of-space text.
    EXPECT_TRUE(done.error().contains(u"Kein Speicherplatz"_s)) << done.error().toStdString();
    // The failed write leaves the old person.csv byte for byte.
    EXPECT_EQ(file(u"person.csv"_s), "alt");
}

TEST_F(TextExportTest, ReadOnlyOrMissingFolderIsAnError)
{
    // The old person.csv is visible through the read-only view below, and the last check proves
    // that the failed export left it alone.
    writeBytes(QDir(m_out.path()).filePath(u"person.csv"_s), "alt");
    // Whether a read-only view can be made depends on the platform, so usable() is checked before
    // that part runs.
    const TMountedDirectory view(TMountedDirectory::TReadOnlyView{m_out.path()});
    {
        // The missing-folder case runs first and outside the view, so it is checked even where the
        // view is unusable.
        TTextExportOptions o = options();
        o.directory = m_out.filePath(u"fehlt"_s);
        const TResult<TExportDone> done = exportWith(o);
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error(), u"Das Verzeichnis \"%1\" existiert nicht."_s.arg(QDir::toNativeSeparators(o.directory)));
    }
    // By this point the missing-folder check has already run; only the read-only part is skipped.
    if (!view.usable())
        GTEST_SKIP() << view.skipReason();
    TTextExportOptions o = options();
    o.directory = view.path();
    const TResult<TExportDone> done = exportWith(o);
    ASSERT_FALSE(done);
    // In the read-only view the first file fails, and the error starts with "Die Datei \"".
    EXPECT_TRUE(done.error().startsWith(u"Die Datei \""_s)) << done.error().toStdString();
    EXPECT_EQ(file(u"person.csv"_s), "alt");
}

// Stopping through the progress display drops the file being written.
TEST_F(TextExportTest, StopKeepsTheOldFile)
{
    {
        // TEngineBatch groups the inserts of ids 3 to 1099, and commit writes them; the large
        // person table gives the progress display steps at which to stop.
        TEngineBatch batch;
        for (int id = 3; id < 1100; ++id)
            addRow(m_db->personTable(), {{u"Id"_s, id}, {u"Nachname"_s, u"Viele"_s}});
        batch.commit();
    }
    writeBytes(QDir(m_out.path()).filePath(u"person.csv"_s), "alt");
    // The scripted UI is set to stop via cancelAfterSteps; a stop is reported as a success with
    // cancelled set, not as an error.
    m_ui.cancelAfterSteps = 0;
    const TResult<TExportDone> done = exportWith(options());
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->cancelled);
    // The old person.csv stays and ehe.csv never appears, so the stop came during the first file
    // and nothing after it was written.
    EXPECT_EQ(file(u"person.csv"_s), "alt");
    EXPECT_FALSE(QFile::exists(QDir(m_out.path()).filePath(u"ehe.csv"_s)));
}

TEST(TextExportCli, WritesTheFilesAndReportsUsage)
{
    // The command-line tool runs against a database that createTestDatabase builds inside dir.
    QTemporaryDir dir;
    const QString kl = createTestDatabase(dir);
    ASSERT_FALSE(kl.isEmpty());
    const QString out = dir.filePath(u"out"_s);
    QDir().mkpath(out);
    // TAB as separator with field names and without comments; the files then get the .txt
    // extension.
    const TCliRun run = runCli({u"export-text"_s, kl, out, u"--sep"_s, u"TAB"_s, u"--names"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(u"wurden im Verzeichnis"_s));
    const QByteArray person = readBytes(QDir(out).filePath(u"person.txt"_s));
    // The header starts right after the BOM with Id, TAB, Nachname, TAB.
    EXPECT_TRUE(person.startsWith("\xEF\xBB\xBFId\tNachname\t"));
    // Without --comments there is no Kommentar column.
    EXPECT_FALSE(person.contains("Kommentar"));
    // info.txt holds the title and the media folder (db/Media/ beside the database, with native
    // separators), each ending in CR LF although --crlf was not given.
    EXPECT_EQ(readBytes(QDir(out).filePath(u"info.txt"_s)),
              "\xEF\xBB\xBF" "Familie Muster\r\n" + QDir::toNativeSeparators(dir.filePath(u"db/Media/"_s)).toUtf8()
                  + "\r\n");

    // --help must list the usage line of this command and of the two other commands.
    const TCliRun help = runCli({u"--help"_s});
    for (const QString &usage : {u"export-text KL VERZEICHNIS [--sep TAB|;|,] [--names] [--comments] [--crlf]"_s,
                                 u"foko KL DATEI [--all | --person ID]"_s, u"tinytafel KL DATEI [--person ID]"_s})
        EXPECT_TRUE(help.out.contains(usage)) << usage.toStdString();

    // An unsupported separator and a missing folder argument both exit with 1; a folder that does
    // not exist exits with 2 and an error message.
    EXPECT_EQ(runCli({u"export-text"_s, kl, out, u"--sep"_s, u"|"_s}).exitCode, 1);
    EXPECT_EQ(runCli({u"export-text"_s, kl}).exitCode, 1);
    const TCliRun missing = runCli({u"export-text"_s, kl, dir.filePath(u"fehlt"_s)});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains(u"existiert nicht"_s));
}
