// kinlore-cli graphic on the demo family: the three formats, the flags,
// usage errors and failures.
#include "common/CliRun.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds one database per suite with the CLI itself, by "create" and then by importing the demo
// GEDCOM. Every test reads s_kl and writes its outputs into s_dir.
class GraphicCli : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        const QString db = s_dir->filePath(u"db"_s);
        ASSERT_EQ(runCli({u"create"_s, db}).exitCode, 0);
        // "create" makes a directory; the later commands take the Kinlore.kl file inside it.
        s_kl = QDir(db).filePath(u"Kinlore.kl"_s);
        const TCliRun import = runCli({u"import-gedcom"_s, s_kl, QStringLiteral(KINLORE_DEMO_DIR) + u"/kinlore-demo.ged"_s});
        ASSERT_EQ(import.exitCode, 0) << import.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QString file(const QString &name) { return s_dir->filePath(name); }
    // Returns the first n bytes of a file, or an empty array when it cannot be opened, so a
    // missing output fails the magic-byte check instead of stopping the test.
    static QByteArray head(const QString &path, int n)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
    }

    // Created in SetUpTestSuite and deleted in TearDownTestSuite, so the directory and every
    // output are removed after the last test.
    static inline QTemporaryDir *s_dir = nullptr;
    static inline QString s_kl;
};

} // namespace

TEST_F(GraphicCli, WritesEachFormat)
{
    // Each case gives the flags that go before the output path, the output's file name and the
    // bytes it must begin with.
    struct Case { const char *name; QStringList flags; QString file; QByteArray magic; };
    const Case cases[] = {
        {"svg, descendants", {u"--svg"_s}, u"a.svg"_s, "<?xml"},
        {"pdf, left to right", {u"--orientation"_s, u"1"_s, u"--pdf"_s}, u"a.pdf"_s, "%PDF"},
        {"png, ancestors", {u"--kind"_s, u"1"_s, u"--generations"_s, u"-3:0"_s, u"--png"_s}, u"a.png"_s, "\x89PNG"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Argument order: "graphic", the database, person 1, the flags, and the output path last.
        const TCliRun run = runCli(QStringList{u"graphic"_s, s_kl, u"1"_s} + c.flags + QStringList{file(c.file)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Standard output must end with the count of persons read.
        EXPECT_TRUE(run.out.endsWith(u" Personen für Ahnengrafik eingelesen.\n"_s)) << run.out.toStdString();
        EXPECT_TRUE(head(file(c.file), 8).startsWith(c.magic));
    }
    // The person limit counts boxes; person 1 of the demo has descendants.
    const TCliRun limited = runCli({u"graphic"_s, s_kl, u"1"_s, u"--max-persons"_s, u"3"_s, u"--png"_s, file(u"b.png"_s)});
    ASSERT_EQ(limited.exitCode, 0) << limited.err.toStdString();
    // The first word of standard output is the box count.
    const int boxes = limited.out.section(u' ', 0, 0).toInt();
    EXPECT_GE(boxes, 3);   // partners are not limited
    // An upper bound that shows the limit of 3 took effect.
    EXPECT_LT(boxes, 24);
    EXPECT_FALSE(QImage(file(u"b.png"_s)).isNull());
}

TEST_F(GraphicCli, UsageErrorsAndFailures)
{
    struct Case { const char *name; QStringList args; int exitCode; QString message; };
    // The two-picture case names this path twice and every case in the table fails, so the path
    // must never be written.
    const QString out = file(u"x.svg"_s);
    const Case cases[] = {
        {"no output", {u"graphic"_s, s_kl, u"1"_s}, 1, u"erwartet --klg oder eine der Optionen"_s},
        {"two pictures", {u"graphic"_s, s_kl, u"1"_s, u"--svg"_s, out, u"--png"_s, out}, 1, u"erwartet --klg"_s},
        {"bad kind", {u"graphic"_s, s_kl, u"1"_s, u"--kind"_s, u"3"_s, u"--svg"_s, out}, 1, u"--kind"_s},
        {"bad generations", {u"graphic"_s, s_kl, u"1"_s, u"--generations"_s, u"-60:2"_s, u"--svg"_s, out}, 1,
         u"--generations"_s},
        {"no person number", {u"graphic"_s, s_kl, u"x"_s, u"--svg"_s, out}, 1, u"Personennummer"_s},
        {"unknown person", {u"graphic"_s, s_kl, u"99999"_s, u"--svg"_s, out}, 2,
         u"Person konnte in der Datenbank nicht gefunden werden!"_s},
        {"unwritable file", {u"graphic"_s, s_kl, u"1"_s, u"--svg"_s, file(u"missing/dir/x.svg"_s)}, 2, u"x.svg"_s},
        {"unwritable graphic file", {u"graphic"_s, s_kl, u"1"_s, u"--klg"_s, file(u"missing/dir/x.klg"_s)}, 2,
         u"x.klg"_s},
        {"info without file", {u"graphic-info"_s}, 1, u"graphic-info erwartet"_s},
        {"info of a missing file", {u"graphic-info"_s, file(u"fehlt.klg"_s)}, 2, u"fehlt.klg"_s},
        {"info of another file", {u"graphic-info"_s, s_kl}, 2, u"ist keine Kinlore-Grafik!"_s},
        {"render without format", {u"graphic-render"_s, file(u"fehlt.klg"_s)}, 1, u"graphic-render erwartet"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TCliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
    // Usage errors stop before any output is written.
    EXPECT_FALSE(QFile::exists(out));
    const TCliRun help = runCli({u"--help"_s});
    EXPECT_EQ(help.exitCode, 0);
    // The help text must list the graphic command's syntax.
    EXPECT_TRUE(help.out.contains(u"graphic KL ID [--kind 0|1|2]"_s));
}

TEST_F(GraphicCli, SavesAGraphicFileThatRendersAndDescribesItself)
{
    const QString klg = file(u"demo.klg"_s), svg = file(u"demo.svg"_s);
    const TCliRun save = runCli({u"graphic"_s, s_kl, u"1"_s, u"--klg"_s, klg, u"--svg"_s, svg});
    ASSERT_EQ(save.exitCode, 0) << save.err.toStdString();
    const int boxes = save.out.section(u' ', 0, 0).toInt();
    // One length byte, 14, followed by the 14 characters of "Kinlore-Grafik".
    EXPECT_TRUE(head(klg, 15) == QByteArray("\x0EKinlore-Grafik"));

    const TCliRun info = runCli({u"graphic-info"_s, klg});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.startsWith(u"Version: 1.1 (Texte in Windows-1252)\n"_s)) << info.out.toStdString();
    // graphic-info must report the same box count that the saving run printed.
    EXPECT_TRUE(info.out.contains(u"Personenkästen: %1\n"_s.arg(boxes))) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(u"Ausgangsperson: 1\n"_s));
    EXPECT_TRUE(info.out.contains(u"Grösse: "_s));

    // Drawn from the file, the graphic is the one drawn from the database.
    const QString again = file(u"again.svg"_s);
    const TCliRun render = runCli({u"graphic-render"_s, klg, u"--svg"_s, again});
    ASSERT_EQ(render.exitCode, 0) << render.err.toStdString();
    QFile a(svg), b(again);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The two SVGs are compared by the number of text elements, not byte for byte.
    EXPECT_EQ(a.readAll().count("<text"), b.readAll().count("<text"));
    const TCliRun png = runCli({u"graphic-render"_s, klg, u"--png"_s, file(u"again.png"_s)});
    ASSERT_EQ(png.exitCode, 0) << png.err.toStdString();
    EXPECT_FALSE(QImage(file(u"again.png"_s)).isNull());

    // The tiled print: at 400 % the demo graphic needs several pages, and
    // a range records only its own.
    const TCliRun pages = runCli({u"graphic-render"_s, klg, u"--pages"_s, u"--pdf"_s, file(u"pages.pdf"_s),
                                  u"--zoom"_s, u"400"_s, u"--from"_s, u"2"_s, u"--to"_s, u"3"_s});
    ASSERT_EQ(pages.exitCode, 0) << pages.err.toStdString();
    EXPECT_EQ(pages.out, u"2 Seiten gedruckt.\n"_s);
    EXPECT_TRUE(head(file(u"pages.pdf"_s), 4) == QByteArray("%PDF"));
    const TCliRun badZoom = runCli({u"graphic-render"_s, klg, u"--pages"_s, u"--pdf"_s, file(u"p.pdf"_s),
                                    u"--zoom"_s, u"0"_s});
    // An enlargement of 0 is rejected as a usage error.
    EXPECT_EQ(badZoom.exitCode, 1);
}
