// kinlore-cli report for the registers and special lists, on the demo family.
#include "common/CliRun.h"
#include "common/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs pdftotext with -layout so that text keeps its column on the page, which the weekday
// alignment check in the calendar test relies on. A page above 0 limits the output to that one
// page through -f and -l, and "-" sends the text to standard output. If the tool fails or runs
// past 60 s, whatever output exists is returned. An empty result still splits into one empty page.
QString pdfText(const QString &pdf, int page = 0)
{
    QStringList args{u"-layout"_s};
    if (page > 0)
        args << u"-f"_s << QString::number(page) << u"-l"_s << QString::number(page);
    QProcess process;
    process.start(u"pdftotext"_s, args << pdf << u"-"_s);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Shares one database across the whole suite: it is built once in SetUpTestSuite, and every test
// reads from it. Any test that changes files must restore them before it ends, as the album test
// does with the picture it renames.
class SonderListenCliTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Kept on the heap as a static so that it lives for the whole suite. Deleting it in
        // TearDownTestSuite removes the directory together with the database.
        s_dir = new QTemporaryDir;
        s_kl = createTestDatabase(*s_dir);
        ASSERT_FALSE(s_kl.isEmpty());
        // Every test expects the demo family, so a failed import stops the suite here with the
        // tool's error text.
        const TCliRun imported = runCli({u"import-gedcom"_s, s_kl, QString::fromUtf8(KINLORE_DEMO_DIR) + u"/kinlore-demo.ged"_s});
        ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
        // The demo's pictures, where its media rows point.
        const QString media = QFileInfo(s_kl).absolutePath() + u"/Media/media"_s;
        // mkpath creates both Media and media next to the database file. Failed copies are not
        // checked here, but the album test then expects exactly 12 photos.
        QDir().mkpath(media);
        const QDir demo(QString::fromUtf8(KINLORE_DEMO_DIR) + u"/media"_s);
        for (const QString &name : demo.entryList(QDir::Files))
            QFile::copy(demo.filePath(name), media + u'/' + name);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QString path(const QString &name) { return s_dir->filePath(name); }
    // Builds the command line "report <kind> <database> <options…>" for the shared database.
    static TCliRun report(const QString &kind, const QStringList &options)
    {
        return runCli(QStringList{u"report"_s, kind, s_kl} + options);
    }

    static QTemporaryDir *s_dir;
    static QString s_kl;
};

QTemporaryDir *SonderListenCliTest::s_dir = nullptr;
QString SonderListenCliTest::s_kl;

TEST_F(SonderListenCliTest, CalendarOf2024HasTwelveMonthPages)
{
    const QString pdf = path(u"kalender.pdf"_s);
    const TCliRun run = report(u"kalender"_s, {u"--year"_s, u"2024"_s, u"--event"_s, u"geburt"_s, u"--every"_s,
                                               u"1"_s, u"--pdf"_s, pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(u"Ereignisse gefunden."_s));
    // pdftotext ends each page with a form feed, so the text after the last one is empty. That
    // empty piece is dropped before the pages are counted.
    QStringList pages = pdfText(pdf).split(u'\f');
    if (pages.last().trimmed().isEmpty())
        pages.removeLast();
    ASSERT_EQ(pages.size(), 12);
    EXPECT_TRUE(pages[0].trimmed().startsWith(u"Geburtstage Januar 2024"_s));
    EXPECT_TRUE(pages[11].trimmed().startsWith(u"Geburtstage Dezember 2024"_s));
    // 1 February 2024 is a Thursday: its cell stands in the column of 8 February.
    const QStringList february = pages[1].split(u'\n');
    // -1 means the label has not been seen yet. Only the first line containing each label is used.
    qsizetype first = -1, eighth = -1;
    for (const QString &line : february) {
        if (first < 0 && line.contains(u"1 Donnerstag"_s))
            first = line.indexOf(u"1 Donnerstag"_s);
        if (eighth < 0 && line.contains(u"8 Donnerstag"_s))
            eighth = line.indexOf(u"8 Donnerstag"_s);
    }
    ASSERT_GE(first, 0);
    ASSERT_GE(eighth, 0);
    // A tolerance of 2 characters absorbs the small shifts that layout text extraction can add.
    // Both labels must still sit in the same weekday column.
    EXPECT_NEAR(double(first), double(eighth), 2.0);
    EXPECT_FALSE(pages[1].contains(u"Seite"_s));   // no footer
    // No negative ages, even for persons born after the calendar year.
    const TCliRun early = report(u"kalender"_s, {u"--year"_s, u"1850"_s, u"--event"_s, u"geburt"_s, u"--every"_s,
                                                 u"1"_s, u"--pdf"_s, path(u"1850.pdf"_s)});
    ASSERT_EQ(early.exitCode, 0) << early.err.toStdString();
    // Matches a minus sign, digits and "J.", as in an age printed as "-3J.".
    EXPECT_FALSE(pdfText(path(u"1850.pdf"_s)).contains(QRegularExpression(u"-\\d+J\\."_s)));
}

TEST_F(SonderListenCliTest, RegistersListUndatedEntriesFirst)
{
    const QString txt = path(u"sterbe.txt"_s);
    const TCliRun run = report(u"sterberegister"_s, {u"--txt"_s, txt});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), u"80 Personen gefunden."_s);
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList blocks;
    // Lines are split on CRLF. Only entry lines are kept: those containing '[' that begin either
    // with ':' (an undated entry) or with a digit (a dated one).
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u"\r\n"_s))
        if (!line.isEmpty() && line.contains(u'[') && (line.startsWith(u":"_s) || line.at(0).isDigit()))
            blocks << line;
    ASSERT_GT(blocks.size(), 10);
    // Undated entries must come before the dated ones: the first entry starts with ": " and the
    // last one does not.
    EXPECT_TRUE(blocks.first().startsWith(u": "_s)) << blocks.first().toStdString();
    EXPECT_FALSE(blocks.last().startsWith(u": "_s)) << blocks.last().toStdString();

    const QString pdf = path(u"geburt.pdf"_s);
    const TCliRun searched = report(u"geburtenregister"_s, {u"--search"_s, u"kirchenbuch"_s, u"--mode"_s, u"teil"_s,
                                                            u"--pdf"_s, pdf});
    // A partial search for "kirchenbuch" may match nobody in the demo. Both outcomes are accepted:
    // either the PDF's first page carries the title with the search text, or the last stderr line
    // reports that there is nothing to print.
    if (searched.exitCode == 0)
        EXPECT_TRUE(pdfText(pdf, 1).trimmed().startsWith(u"Geburt- / Taufregister kirchenbuch"_s));
    else
        EXPECT_EQ(searched.err.trimmed().split(u'\n').last(), u"Es gibt nichts zu drucken."_s);
}

TEST_F(SonderListenCliTest, NameListByFrequencyStartsWithTheCommonestName)
{
    const QString txt = path(u"namen.txt"_s);
    const TCliRun run = report(u"namenliste"_s, {u"--by-frequency"_s, u"--fields"_s, u"nachname"_s, u"--columns"_s,
                                                 u"1"_s, u"--txt"_s, txt});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Drops the first three bytes of the file before decoding, then splits it into non-empty lines
    // on CRLF.
    const QStringList lines = QString::fromUtf8(file.readAll().mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 3);
    // Starting from INT_MAX lets the first line pass. Each later count, taken as the last word of
    // its line, must not exceed the count on the line above.
    int previous = INT_MAX;
    for (const QString &line : lines) {
        const int count = line.split(u' ', Qt::SkipEmptyParts).last().toInt();
        EXPECT_LE(count, previous) << line.toStdString();
        previous = count;
    }
    EXPECT_TRUE(lines.first().startsWith(u"Keller"_s)) << lines.first().toStdString();
}

TEST_F(SonderListenCliTest, WrongUseGivesUsageAndFailures)
{
    // Each case names the report kind, its options, the expected exit code and a fragment of the
    // stderr message. Option errors give exit code 1; a valid call that finds nothing to write
    // gives 2.
    struct Case
    {
        const char *name;
        QString kind;
        QStringList options;
        int exitCode;
        QString message;
    } const cases[] = {
        {"csv of another list", u"namenliste"_s, {u"--csv"_s, u"x.csv"_s}, 1, u"--csv gibt es nur für die Adressliste."_s},
        {"calendar as text", u"kalender"_s, {u"--txt"_s, u"x.txt"_s}, 1, u"Der Kalender hat keine Textausgabe"_s},
        {"two outputs", u"ortsliste"_s, {u"--txt"_s, u"x.txt"_s, u"--pdf"_s, u"x.pdf"_s}, 1, u"genau eine der Optionen"_s},
        {"unknown mode", u"eheregister"_s, {u"--mode"_s, u"x"_s, u"--pdf"_s, u"x.pdf"_s}, 1, u"--mode erwartet"_s},
        {"year 0", u"kalender"_s, {u"--year"_s, u"0"_s, u"--pdf"_s, u"x.pdf"_s}, 1, u"--year erwartet eine Zahl von 1"_s},
        {"nobody to write to", u"adressliste"_s, {u"--csv"_s, u"x.csv"_s}, 2, u"Es gibt nichts zu drucken."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Output names starting with "x." are moved into the temporary directory, so no case
        // writes into the working directory.
        QStringList options = c.options;
        for (QString &o : options)
            if (o.startsWith(u"x."_s))
                o = path(o);
        const TCliRun run = report(c.kind, options);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Only a fragment of the message has to appear, since the full text may carry more detail.
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    // The help text must name every report kind accepted by "report".
    const QString help = runCli({u"--help"_s}).out;
    for (const QString &kind : {u"spitzenahnen"_s, u"adressliste"_s, u"geburtenregister"_s, u"eheregister"_s,
                                u"sterberegister"_s, u"ortsliste"_s, u"namenliste"_s, u"fotoalbum"_s, u"kalender"_s})
        EXPECT_TRUE(help.contains(kind)) << kind.toStdString();
}

TEST_F(SonderListenCliTest, AlbumOfTheDemoPictures)
{
    const QString pdf = path(u"album.pdf"_s);
    const TCliRun run = report(u"fotoalbum"_s, {u"--columns"_s, u"2"_s, u"--rows"_s, u"3"_s, u"--pdf"_s, pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), u"12 Fotos gefunden."_s);
    QStringList pages = pdfText(pdf).split(u'\f');
    if (pages.last().trimmed().isEmpty())
        pages.removeLast();
    EXPECT_EQ(pages.size(), 2);   // 12 pictures, 6 to a page
    EXPECT_TRUE(pages[0].trimmed().startsWith(u"Fotoalbum"_s));
    // Every picture is in it (JPEG, BMP, GIF, PCX and TGA), none above 300 dpi.
    QProcess images;
    images.start(u"pdfimages"_s, {u"-list"_s, pdf});
    images.waitForFinished(60000);
    // pdfimages -list prints two header lines first. Dropping them leaves one row per embedded
    // image.
    QStringList rows = QString::fromUtf8(images.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_EQ(rows.size(), 12);
    for (const QString &row : rows) {
        const QStringList cols = row.split(u' ', Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 14);
        // Column 12 of a pdfimages row is the horizontal resolution. The limit of 301 leaves room
        // for rounding just above 300 dpi.
        EXPECT_LE(cols[12].toInt(), 301) << row.toStdString();   // x-ppi
    }

    // A picture gone from the media folder: a message, and the album goes on.
    const QString file = QFileInfo(s_kl).absolutePath() + u"/Media/media/anna-keller.jpg"_s;
    ASSERT_TRUE(QFile::rename(file, file + u".weg"_s));
    const TCliRun missing = report(u"fotoalbum"_s, {u"--pdf"_s, path(u"album2.pdf"_s)});
    // The picture is renamed back before any check, so a failed expectation cannot leave it
    // missing for the later tests of the shared suite.
    QFile::rename(file + u".weg"_s, file);
    EXPECT_EQ(missing.exitCode, 0);
    EXPECT_TRUE(missing.err.contains(u"Bild \"media/anna-keller.jpg\" kann nicht geladen werden."_s))
        << missing.err.toStdString();
    // Only the one missing picture may be reported; the other eleven must still load.
    EXPECT_EQ(missing.err.count(u"kann nicht geladen werden"_s), 1);
}

} // namespace
