// The graphic file: the hand-written golden file, build-save-load-save,
// string encodings, broken and hostile files, pictures that are missing.
#include "GraphicFixture.h"
#include "graphic/GraphicFile.h"
#include "base/SafeFile.h"

#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The golden file's bytes and, for each comment, the offset of the first
// line that carries it (item labels such as "39 element count" are unique;
// indented labels like "partner count" name their first occurrence).
struct TGolden
{
    // The golden file's bytes in order, decoded from the hex text with comments stripped; lines
    // that carry no hex add nothing.
    QByteArray bytes;
    // Maps each label (the trimmed text after '#') to the number of bytes decoded before its line.
    // For example, a line "01 02 03 04 # x" read after 10 bytes maps "x" to 10, and the bytes then
    // reach 14.
    QHash<QString, qsizetype> at;
};

// The static local is built once, on first use, and later calls share it. The hex file is split at
// '\n'. On each line, the part before '#' is hex and the trimmed rest is the label.
const TGolden &golden()
{
    static const TGolden g = [] {
        TGolden r;
        QFile f(QStringLiteral(KINLORE_GRAPHIC_DATA_DIR) + u"/golden.klg.hex"_s);
        // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
        // void, and this lambda returns a TGolden. If the open fails, the test is marked failed
        // and the golden bytes stay empty.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QByteArray &raw : f.readAll().split('\n')) {
            const qsizetype hash = raw.indexOf('#');
            const QByteArray hex = (hash < 0 ? raw : raw.left(hash)).trimmed();
            // A label is recorded only on a line that also has hex bytes, so a comment-only line
            // never claims an offset.
            if (hash >= 0 && !hex.isEmpty()) {
                const QString label = QString::fromUtf8(raw.mid(hash + 1)).trimmed();
                // The first occurrence wins, which is why a repeated indented label such as
                // "partner count" names its first use.
                if (!r.at.contains(label))
                    r.at.insert(label, r.bytes.size());
            }
            // QByteArray::fromHex skips characters that are not hex digits, so the spaces between
            // byte pairs are harmless.
            r.bytes += QByteArray::fromHex(hex);
        }
        return r;
    }();
    return g;
}

// An unknown label fails the current test and yields offset 0. The edit then still lands inside
// the bytes rather than at an arbitrary position.
qsizetype offsetOf(const char *label)
{
    const auto it = golden().at.constFind(QString::fromUtf8(label));
    EXPECT_NE(it, golden().at.cend()) << label;
    return it == golden().at.cend() ? 0 : *it;
}

// Overwrites four bytes in place as a little-endian int32. There is no bounds check: the caller
// must keep offset + 4 within the array.
void putInt32(QByteArray &bytes, qsizetype offset, qint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads four bytes at offset as a little-endian int32, with no bounds check.
qint32 int32At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

// Default settings with only the media directory set. When called without an argument, the
// directory is an empty QString.
TGraphicSettings loadSettings(const QString &media = QString())
{
    TGraphicSettings s;
    s.mediaDirectory = media;
    return s;
}

// Every read in these tests passes the name "x.klg", so the expected messages can embed it
// literally.
const QString kReadError = u"Datei \"x.klg\" endet vorzeitig oder ist beschädigt (Lesefehler)."_s;

// The expected text for a structural error, with the section name filled in, e.g.
// structure("Cluster") for the cluster section.
QString structure(const char *section)
{
    return u"Filestruktur ist nicht korrekt (%1)!"_s.arg(QLatin1StringView(section));
}

// Saves a solid w by h image under dir and returns its full path. The parent directory is created
// first so that names containing subdirectories also work.
QString picture(const QTemporaryDir &dir, const QString &name, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(image.save(path));
    return path;
}

} // namespace

// The media directory is an empty temporary one, so neither stored picture can be found there.
// This exercises the missing-picture path for both the element picture and the image object.
TEST(GraphicFile, GoldenFileReadsAndWritesBack)
{
    TScriptedUserInterface ui;
    QTemporaryDir media;
    TGraphicDoc doc;
    const auto info = readGraphicFile(doc, golden().bytes, u"x.klg"_s, loadSettings(media.path()));
    ASSERT_TRUE(info) << info.error().toStdString();
    EXPECT_EQ(info->version, u"1.1"_s);
    EXPECT_FALSE(info->utf8);

    EXPECT_EQ(doc.settings().mediaDirectory, u"C:\\Kinlore\\Medien"_s);
    EXPECT_EQ(doc.drawingWidth(), 400);
    EXPECT_EQ(doc.drawingHeight(), 300);
    EXPECT_EQ(doc.metrics().generationGap, 72);
    EXPECT_EQ(doc.metrics().secondLineHeight, 20);
    EXPECT_EQ(doc.settings().options.NamenFont.Name, u"Times New Roman"_s);
    EXPECT_EQ(doc.settings().options.NamenFont.Color, 255);
    EXPECT_TRUE(doc.settings().options.NamenFont.bold());
    EXPECT_TRUE(doc.settings().options.UseFont2[2]);
    EXPECT_EQ(doc.settings().options.LineAussehen, 4);
    EXPECT_EQ(doc.settings().options.FotoHoehe, 80);

    ASSERT_EQ(doc.elements().size(), 3u);
    EXPECT_EQ(doc.rootPersonId(), 1);
    const TGraphicElement &hans = *doc.elements()[0];
    EXPECT_EQ(hans.displayName, u"Müller, Hans [1]"_s);
    EXPECT_EQ(hans.lines[4], u"* 3.4.1809"_s);
    EXPECT_EQ(hans.sortDate, u"1900.01.01"_s);
    EXPECT_EQ(hans.personLinesWidth, 100);
    const TGraphicElement &placeholder = *doc.elements()[1];
    EXPECT_TRUE(placeholder.isPlaceholder());
    EXPECT_EQ(placeholder.lines[0], u"oo 1830"_s);
    const TGraphicElement &copy = *doc.elements()[2];
    EXPECT_EQ(copy.personId, 2);
    EXPECT_TRUE(copy.copyInFile);
    EXPECT_FALSE(copy.isCopy);   // files keep no copy marks
    // findBox(2) is null although the copy carries person 2, while findBox(1) finds Hans. So a box
    // read as a copy is not returned for its person id.
    EXPECT_EQ(doc.findBox(2), nullptr);
    EXPECT_EQ(doc.findBox(1), &hans);

    ASSERT_EQ(doc.clusters().size(), 2u);
    const TGraphicCluster &first = *doc.clusters()[0];
    EXPECT_EQ(first.left, -5);
    EXPECT_EQ(first.mainBox, &hans);
    ASSERT_EQ(first.partners.size(), 1u);
    EXPECT_EQ(first.partners[0], &placeholder);
    EXPECT_EQ(placeholder.cluster, &first);
    EXPECT_EQ(doc.clusters()[1]->generation, 1);
    // The four reserved values come back verbatim, including the negative one.
    EXPECT_EQ(doc.clusters()[1]->reserved, (std::array<std::int64_t, 4>{7, -1, 0, 123456}));

    ASSERT_EQ(doc.edges().size(), 1u);
    EXPECT_EQ(hans.childEdges.front()->child, &copy);
    EXPECT_EQ(copy.parentEdges.front()->parent, &hans);

    ASSERT_EQ(doc.freeObjects().size(), 2u);
    const auto *image = dynamic_cast<const TUserObjectImage *>(doc.freeObjects()[0].get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->fileName, u"bild.png"_s);
    EXPECT_EQ(image->scale, 0.5);
    EXPECT_EQ(image->width, 50);
    const auto *text = dynamic_cast<const TUserObjectText *>(doc.freeObjects()[1].get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, u"Ahnentafel Müller €"_s);
    EXPECT_EQ(text->font.family(), u"Arial"_s);
    EXPECT_EQ(text->font.pointSize(), 12);
    EXPECT_TRUE(text->font.bold() && text->font.italic());
    EXPECT_EQ(text->color, QColor(255, 0, 0));

    // Both missing pictures are logged, kept and written back unchanged.
    EXPECT_EQ(ui.log, (QStringList{u"Bild \"C:\\Kinlore\\Medien\\fehlt.jpg\" kann nicht geladen werden."_s,
                                   u"Bild \"bild.png\" kann nicht geladen werden."_s}));
    // An unresolved picture keeps its stored path as read, so writing it back reproduces the
    // original bytes.
    EXPECT_EQ(copy.pictureFile, u"C:\\Kinlore\\Medien\\fehlt.jpg"_s);
    // Both sides are compared as space-separated hex so that a failure shows the differing bytes
    // readably.
    EXPECT_EQ(graphicFileBytes(doc).toHex(' '), golden().bytes.toHex(' '));
}

TEST(GraphicFile, MissingPicturesAreRebasedOntoTheCurrentMediaDirectory)
{
    TScriptedUserInterface ui;
    QTemporaryDir media;
    // Placing fehlt.jpg in the current media directory lets the stored path
    // C:\Kinlore\Medien\fehlt.jpg be found there after rebasing. Its size must then be read from
    // the new file.
    const QString found = picture(media, u"fehlt.jpg"_s, 40, 30);
    TGraphicDoc doc;
    ASSERT_TRUE(readGraphicFile(doc, golden().bytes, u"x.klg"_s, loadSettings(media.path())));
    EXPECT_EQ(doc.elements()[2]->pictureFile, found);
    EXPECT_EQ(doc.elements()[2]->pictureSize, QSize(40, 30));
    // Only the image object's bild.png is still reported missing.
    EXPECT_EQ(ui.log, QStringList{u"Bild \"bild.png\" kann nicht geladen werden."_s});

    struct Case { const char *name; QString file, stored, current, expected; };
    // The stored media directory is replaced by the current one, matching case-insensitively with
    // either separator and an optional trailing one. For example, C:\Daten\Medien\a\x.jpg with
    // stored C:\Daten\Medien leaves a\x.jpg, giving /m/a/x.jpg. The result is empty when the file
    // lies outside the directory, when the prefix ends mid-name (Medien2), or when no directory
    // was stored.
    const Case cases[] = {
        {"windows path", u"C:\\Daten\\Medien\\a\\x.jpg"_s, u"C:\\Daten\\Medien"_s, u"/m"_s, u"/m/a/x.jpg"_s},
        {"case and trailing separator", u"c:\\daten\\MEDIEN\\x.jpg"_s, u"C:\\Daten\\Medien\\"_s, u"/m"_s, u"/m/x.jpg"_s},
        {"unix path", u"/old/media/x.jpg"_s, u"/old/media"_s, u"/m"_s, u"/m/x.jpg"_s},
        {"outside", u"C:\\Andere\\x.jpg"_s, u"C:\\Daten\\Medien"_s, u"/m"_s, QString()},
        {"prefix is no directory", u"C:\\Daten\\Medien2\\x.jpg"_s, u"C:\\Daten\\Medien"_s, u"/m"_s, QString()},
        {"no stored directory", u"x.jpg"_s, QString(), u"/m"_s, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rebasedPicturePath(c.file, c.stored, c.current), c.expected);
    }
}

TEST(GraphicFile, BuildSaveLoadSaveIsByteIdentical)
{
    TScriptedUserInterface ui;
    QTemporaryDir dir;
    TMemoryFamily family;
    // Descendants of X with partners, a placeholder (B's mother is unknown)
    // and pedigree collapse: 6 and 7, both children of X, are the parents of 3.
    family.add({12, u"X"_s, 0, 0, 0, u"1870.01.01"_s});
    family.add({13, u"Y"_s, 1});
    family.add({6, u"S"_s, 0, 12, 13, u"1900.01.01"_s});
    family.add({7, u"T"_s, 1, 12, 13, u"1902.01.01"_s});
    family.add({8, u"B"_s, 0, 12, 0, u"1904.01.01"_s});
    family.add({3, u"M"_s, 1, 6, 7, u"1925.01.01"_s});
    family.marry(12, 13, u"1899.05.01"_s);
    // The picture file exists, so no missing-picture message is expected for this build.
    family.setPicture(6, picture(dir, u"s.png"_s, 30, 40));
    TGraphicSettings s = plainSettings(0);
    s.options.Ehepartner = true;
    s.options.Foto = true;
    s.options.Schwund = 1;
    TFixedMetrics metrics;
    TGraphicDoc doc;
    doc.setTextMetrics(&metrics);
    doc.loadOptions(s);
    ASSERT_TRUE(doc.buildFromPerson(family, 12));
    doc.layout();
    // The pedigree collapse must yield at least one copy box, or the copy flag would never be
    // written and read back.
    ASSERT_FALSE(copyIds(doc).empty());
    // Extreme reserved values, including the int32 maximum, test that these fields survive the
    // round trip.
    doc.clusters().back()->reserved = {1, -2, 3, 2147483647};
    // Moving the first cluster far to the left forces negative coordinates into the file.
    doc.moveCluster(*doc.clusters().front(), -1000, 0);
    ASSERT_LT(doc.clusters().front()->left, 0);
    auto text = std::make_unique<TUserObjectText>();
    text->text = u"Familie Müller"_s;
    text->font = QFont(u"Arial"_s, 14);
    text->color = Qt::blue;
    // Each free object is measured before it is added, so its bounds are set when it is saved.
    text->measure(metrics);
    doc.addFreeObject(std::move(text));
    auto image = std::make_unique<TUserObjectImage>();
    image->fileName = picture(dir, u"wappen.png"_s, 20, 10);
    image->picture = QImage(image->fileName);
    image->scale = 2.5;
    image->measure(metrics);
    doc.addFreeObject(std::move(image));

    const QString first = dir.filePath(u"a.klg"_s), second = dir.filePath(u"b.klg"_s);
    // Save, load and save again: if the two files differ byte for byte, something was read
    // differently from how it was written.
    ASSERT_TRUE(saveGraphicFile(doc, first));
    TGraphicDoc loaded;
    // No media directory is given, so the picture paths must resolve as stored.
    const auto info = loadGraphicFile(loaded, first, loadSettings());
    ASSERT_TRUE(info) << info.error().toStdString();
    ASSERT_TRUE(saveGraphicFile(loaded, second));
    EXPECT_EQ(fileBytes(first), fileBytes(second));
    // Both pictures exist, so the log must stay empty.
    EXPECT_TRUE(ui.log.isEmpty()) << ui.log.join(u'\n').toStdString();

    EXPECT_EQ(loaded.elements().size(), doc.elements().size());
    EXPECT_EQ(loaded.edges().size(), doc.edges().size());
    EXPECT_EQ(loaded.freeObjects().size(), doc.freeObjects().size());
    EXPECT_EQ(loaded.rootPersonId(), 12);
    EXPECT_EQ(loaded.clusters().front()->left, doc.clusters().front()->left);
    for (size_t i = 0; i < doc.elements().size(); ++i) {
        SCOPED_TRACE(i);
        const TGraphicElement &a = *doc.elements()[i], &b = *loaded.elements()[i];
        EXPECT_EQ(a.getBounds(), b.getBounds());
        EXPECT_EQ(a.personId, b.personId);
        // A box that is a copy in the built document must come back with copyInFile set. The
        // loaded box itself has no copy mark.
        EXPECT_EQ(a.isCopy, b.copyInFile);
        EXPECT_EQ(a.lines, b.lines);
        EXPECT_EQ(a.cluster->mainBox == &a, b.cluster->mainBox == &b);
    }
}

TEST(GraphicFile, StringsAreWindows1252UnlessThatLosesCharacters)
{
    struct Case {
        const char *name;
        QString line;
        QString readBack;      // the line after save and load
        QByteArray stored;     // its bytes in the file; empty: not checked
        bool utf8;
    };
    // 300 one-byte characters: in Windows-1252 these exceed the 255-byte limit and are cut.
    const QString longLatin(300, u'a');
    // 200 copies of U+0142, each two bytes in UTF-8, giving 400 bytes. At most 255 bytes fit, so
    // 127 characters (254 bytes) are kept; the 128th would need bytes 255 and 256.
    const QString longPolish(200, QChar(0x0142));
    // The stored bytes start with a length byte. "Łódź" takes 2+2+1+2 = 7 UTF-8 bytes, hence \x07.
    // Since Ł and the combining U+0308 have no Windows-1252 byte, those cases switch the whole
    // file to UTF-8.
    const Case cases[] = {
        {"umlauts and euro", u"äöüß€"_s, u"äöüß€"_s, "\x05\xE4\xF6\xFC\xDF\x80", false},
        {"undefined byte 0x81 round-trips", QString(QChar(0x81)), QString(QChar(0x81)), "\x01\x81", false},
        {"300 bytes are cut to 255", longLatin, longLatin.left(255), QByteArray(), false},
        {"l with stroke", u"Łódź"_s, u"Łódź"_s, "\x07\xC5\x81\xC3\xB3\x64\xC5\xBA", true},
        {"UTF-8 is cut before a character", longPolish, longPolish.left(127), QByteArray(), true},
        {"decomposed umlaut", u"u\u0308"_s, u"u\u0308"_s, QByteArray(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedUserInterface ui;
        TGraphicDoc doc;
        // Each case starts from a fresh read of the golden file, so earlier cases cannot leak into
        // later ones.
        ASSERT_TRUE(readGraphicFile(doc, golden().bytes, u"x.klg"_s, loadSettings()));
        doc.elements()[0]->lines[5] = c.line;
        const QByteArray bytes = graphicFileBytes(doc);
        // The int32 at the golden file's "4 reserved" label holds the string-encoding flag for the
        // whole file.
        EXPECT_EQ(int32At(bytes, offsetOf("4 reserved")), c.utf8 ? kUtf8Strings : kPlainStrings);
        // An empty expected value means the exact bytes are not checked, only the round trip.
        if (!c.stored.isEmpty()) {
            EXPECT_TRUE(bytes.contains(c.stored));
        }
        TGraphicDoc loaded;
        const auto info = readGraphicFile(loaded, bytes, u"x.klg"_s, loadSettings());
        ASSERT_TRUE(info) << info.error().toStdString();
        EXPECT_EQ(info->utf8, c.utf8);
        EXPECT_EQ(loaded.elements()[0]->lines[5], c.readBack);
        // The other strings come back unchanged in either encoding.
        EXPECT_EQ(loaded.elements()[0]->displayName, u"Müller, Hans [1]"_s);
        EXPECT_EQ(loaded.settings().mediaDirectory, u"C:\\Kinlore\\Medien"_s);
    }
}

TEST(GraphicFile, RefusesBrokenFiles)
{
    using TEdit = std::function<void(QByteArray &)>;
    // Builds an edit that writes v as an int32 at the labelled offset of a copy of the golden
    // bytes.
    auto setInt = [](const char *label, qint32 v) -> TEdit {
        return [label, v](QByteArray &b) { putInt32(b, offsetOf(label), v); };
    };
    // Changes the byte ten past the checkpoint label's offset, so the section's marker no longer
    // reads back as written.
    auto breakCheckpoint = [](const char *label) -> TEdit {
        return [label](QByteArray &b) { b[offsetOf(label) + 10] = 'X'; };
    };
    const qint32 huge = std::numeric_limits<qint32>::min();   // 2^31 read as int32
    struct Case { const char *name; TEdit edit; QString message; };
    // Each count is tried at three values. -1 and the int32 minimum are refused as structure
    // errors. The int32 maximum passes that check, but reading runs out of data and gives the read
    // error. The picture and text counts report the "Edges" section.
    const Case cases[] = {
        {"wrong magic", [](QByteArray &b) { b[1] = 'k'; }, u"Datei \"x.klg\" ist keine Kinlore-Grafik!"_s},
        {"version 1.0", [](QByteArray &b) { b[offsetOf("2 version \"1.1\"") + 3] = '0'; },
         u"Datei \"x.klg\" ist eine nicht unterstützte Grafik-Version!"_s},
        {"header checkpoint", breakCheckpoint("38 \"Checkpoint\""), structure("Header")},
        {"element checkpoint", breakCheckpoint("41 \"Checkpoint\""), structure("GraphicElement")},
        {"cluster checkpoint", breakCheckpoint("44 \"Checkpoint\""), structure("Cluster")},
        {"edge checkpoint", breakCheckpoint("47 \"Checkpoint\""), structure("Edges")},
        {"orientation 4", setInt("20 orientation", 4), structure("Header")},
        {"tree kind 3", setInt("32 tree kind", 3), structure("Header")},
        {"line style 7", setInt("33 line style", 7), structure("Header")},
        {"line style -1", setInt("33 line style", -1), structure("Header")},
        {"border 4", setInt("28 border style", 4), structure("Header")},
        {"negative drawing width", setInt("12 drawing width", -1), structure("Header")},
        {"element count -1", setInt("39 element count", -1), structure("GraphicElement")},
        {"element count 2^31", setInt("39 element count", huge), structure("GraphicElement")},
        {"element count 2^31-1", setInt("39 element count", 0x7FFFFFFF), kReadError},
        {"negative person id", setInt("person identifier", -7), structure("GraphicElement")},
        {"cluster count -1", setInt("42 cluster count", -1), structure("Cluster")},
        {"cluster count 2^31", setInt("42 cluster count", huge), structure("Cluster")},
        {"cluster count 2^31-1", setInt("42 cluster count", 0x7FFFFFFF), kReadError},
        {"generation 51", setInt("generation", 51), structure("Cluster")},
        {"main element 3", setInt("main element", 3), structure("Cluster")},
        {"main element -1", setInt("main element", -1), structure("Cluster")},
        {"partner count -1", setInt("partner count", -1), structure("Cluster")},
        {"partner count 2^31", setInt("partner count", huge), structure("Cluster")},
        {"partner count 2^31-1", setInt("partner count", 0x7FFFFFFF), kReadError},
        {"partner element 3", setInt("partner element", 3), structure("Cluster")},
        {"box in two clusters", setInt("partner element", 2), structure("Cluster")},
        {"box in no cluster",
         [](QByteArray &b) {
             // Setting the partner count to zero and deleting the four-byte partner index keeps
             // the following data aligned. The placeholder then belongs to no cluster.
             putInt32(b, offsetOf("partner count"), 0);
             b.remove(offsetOf("partner element"), 4);
         },
         structure("Cluster")},
        {"edge count -1", setInt("45 edge count", -1), structure("Edges")},
        {"edge count 2^31", setInt("45 edge count", huge), structure("Edges")},
        {"edge count 2^31-1", setInt("45 edge count", 0x7FFFFFFF), kReadError},
        {"edge parent 3", setInt("edge: parent", 3), structure("Edges")},
        {"edge child -1", setInt("child", -1), structure("Edges")},
        {"edge to itself", setInt("child", 0), structure("Edges")},
        {"picture count -1", setInt("48 picture object count", -1), structure("Edges")},
        {"picture count 2^31", setInt("48 picture object count", huge), structure("Edges")},
        {"picture count 2^31-1", setInt("48 picture object count", 0x7FFFFFFF), kReadError},
        {"text count -1", setInt("50 text object count", -1), structure("Edges")},
        {"text count 2^31", setInt("50 text object count", huge), structure("Edges")},
        {"text count 2", setInt("50 text object count", 2), kReadError},
        {"string longer than the file", [](QByteArray &b) { b[b.size() - 15] = char(0xFF); }, kReadError},
    };
    // Each case edits its own copy of the golden bytes, and a fresh interface collects any log
    // output.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedUserInterface ui;
        QByteArray bytes = golden().bytes;
        c.edit(bytes);
        TGraphicDoc doc;
        const auto info = readGraphicFile(doc, bytes, u"x.klg"_s, loadSettings());
        ASSERT_FALSE(info);
        EXPECT_EQ(info.error(), c.message);
        // A refused file must leave the document with nothing in it, whatever section failed.
        EXPECT_TRUE(doc.elements().empty() && doc.clusters().empty() && doc.edges().empty()
                    && doc.freeObjects().empty());
    }
}

TEST(GraphicFile, EveryTruncationIsAnError)
{
    TScriptedUserInterface ui;
    const QByteArray &whole = golden().bytes;
    // Every strict prefix, from the empty one up to one byte short, must be refused.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        SCOPED_TRACE(n);
        TGraphicDoc doc;
        // QByteArrayView::first(n) views the first n bytes without copying them.
        const auto info = readGraphicFile(doc, QByteArrayView(whole).first(n), u"x.klg"_s, loadSettings());
        ASSERT_FALSE(info);
        // A cut inside "Checkpoint" reads a shorter string: the section's text.
        EXPECT_TRUE(info.error() == kReadError || info.error().startsWith(u"Filestruktur ist nicht korrekt"_s)
                    || info.error().contains(u"Kinlore-Grafik"_s) || info.error().contains(u"Grafik-Version"_s))
            << info.error().toStdString();
        // A truncated read must not leave a partly filled document behind.
        EXPECT_TRUE(doc.elements().empty());
    }
}

TEST(GraphicFile, MendsValuesOutOfRange)
{
    // Each case edits one value so that the file still loads, then checks the value that was
    // substituted.
    struct Case { const char *name; std::function<void(QByteArray &)> edit; std::function<void(const TGraphicDoc &)> check; };
    // Sex 7 becomes 2, and a NaN or negative scale becomes 1.0. The first "size" label is the
    // default font's size, which is clamped to between 1 and 1000.
    const Case cases[] = {
        {"sex 7 is unknown", [](QByteArray &b) { putInt32(b, offsetOf("sex"), 7); },
         [](const TGraphicDoc &d) { EXPECT_EQ(d.elements()[0]->sex, 2); }},
        {"scale NaN", [](QByteArray &b) { qToLittleEndian(std::nan(""), b.data() + offsetOf("scale")); },
         [](const TGraphicDoc &d) { EXPECT_EQ(static_cast<const TUserObjectImage &>(*d.freeObjects()[0]).scale, 1.0); }},
        {"scale -2", [](QByteArray &b) { qToLittleEndian(-2.0, b.data() + offsetOf("scale")); },
         [](const TGraphicDoc &d) { EXPECT_EQ(static_cast<const TUserObjectImage &>(*d.freeObjects()[0]).scale, 1.0); }},
        {"font size 0", [](QByteArray &b) { putInt32(b, offsetOf("size"), 0); },
         [](const TGraphicDoc &d) { EXPECT_EQ(d.settings().options.DefaultFont.Size, 1); }},
        {"font size 2^31-1", [](QByteArray &b) { putInt32(b, offsetOf("size"), 0x7FFFFFFF); },
         [](const TGraphicDoc &d) { EXPECT_EQ(d.settings().options.DefaultFont.Size, 1000); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TScriptedUserInterface ui;
        QByteArray bytes = golden().bytes;
        c.edit(bytes);
        TGraphicDoc doc;
        const auto info = readGraphicFile(doc, bytes, u"x.klg"_s, loadSettings());
        // Mended values do not make the read fail.
        ASSERT_TRUE(info) << info.error().toStdString();
        c.check(doc);
    }
}

TEST(GraphicFile, AFailedSaveLeavesTheOldFile)
{
    TScriptedUserInterface ui;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.klg"_s);
    // The old content, which is not a graphic, is what must survive the failed save.
    ASSERT_TRUE(writeFileSafely(path, "old"));
    TGraphicDoc doc;
    ASSERT_TRUE(readGraphicFile(doc, golden().bytes, u"x.klg"_s, loadSettings()));
    // The write failure is set up here and reset with -1 before any ASSERT, since an ASSERT's
    // early return would skip the reset.
    TSafeFile::injectWriteFailure(100);
    const auto saved = saveGraphicFile(doc, path);
    TSafeFile::injectWriteFailure(-1);
    ASSERT_FALSE(saved);
    // The save error message includes the target path.
    EXPECT_TRUE(saved.error().contains(path));
    // After the failed save, the file still holds exactly its earlier bytes.
    EXPECT_EQ(fileBytes(path), QByteArray("old"));

    // Loading a file that does not exist fails with a message naming it.
    const auto missing = loadGraphicFile(doc, dir.filePath(u"fehlt.klg"_s), loadSettings());
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().contains(u"fehlt.klg"_s));
    // A directory path is refused as well.
    const auto directory = loadGraphicFile(doc, dir.path(), loadSettings());
    EXPECT_FALSE(directory);
}
