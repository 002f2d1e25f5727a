/*
 * GoogleTest cases for picture handling. They check which file extensions count as supported, then
 * load each offered format written into a temporary directory and compare the error texts for
 * files that cannot be loaded. They also cover fitPictureSize's scaling, and decodePcx on pictures
 * described by TPcxPicture and turned into bytes by pcxFile. Small helpers write files and compute
 * the expected pixel colours, and three functions build tiny BMP, TGA and GIF files byte by byte.
 */
#include "imaging/PcxDecoder.h"
#include "imaging/PictureLoader.h"
#include "common/TestSupport.h"
#include "PcxWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The ASSERT returns only from this helper, so a failed open lets the test go on with the file
// missing; QFile closes the file when it leaves scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The expected colour for palette index i, e.g. i = 10 gives (10, 245, 5).
QRgb paletteColour(int i)
{
    return qRgb(i, 255 - i, i / 2);
}

void expectPaletted8Pixels(const QImage &image, const TPcxPicture &p)
{
    ASSERT_EQ(image.size(), QSize(p.width, p.height));
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            EXPECT_EQ(image.pixel(x, y), paletteColour(paletted8Index(p, x, y)));
        }
    }
}

// The expected colours of the 3 x 2 true-colour picture: pixel (2,1) is (90, 101, 209), the colour
// LoadsEveryOfferedFormat checks in the PCX file.
void expectRgb24Pixels(const QImage &image)
{
    ASSERT_EQ(image.size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            EXPECT_EQ(image.pixel(x, y), qRgb(40 * x + 10, 100 + y, 250 - 20 * x - y));
        }
    }
}

// A 2 x 2 BMP with 8-bit run-length encoding (BI_RLE8): top line red, blue;
// bottom line blue, blue.
QByteArray rle8Bmp()
{
    QByteArray palette = QByteArray::fromHex("ff000000" "0000ff00");  // blue, red (BGR0)
    QByteArray data = QByteArray::fromHex("0200" "0000"                // bottom: 2 x blue, end of line
                                          "01010100" "0001");          // top: red, blue, end of picture
    QByteArray info(40, '\0');
    // Both write little-endian values into bytes that already exist at the given offset; the
    // arrays are sized beforehand, so nothing is appended.
    auto put32 = [](QByteArray &b, int at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); };
    auto put16 = [](QByteArray &b, int at, quint16 v) { qToLittleEndian<quint16>(v, b.data() + at); };
    put32(info, 0, 40);
    put32(info, 4, 2);
    put32(info, 8, 2);
    put16(info, 12, 1);
    put16(info, 14, 8);
    put32(info, 16, 1);  // BI_RLE8
    put32(info, 20, quint32(data.size()));
    put32(info, 32, 2);  // colours used
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    // The pixel data starts after the 14-byte file header, the 40-byte info header and the 8-byte
    // palette, at offset 62. With 10 data bytes, the file size written here is 72.
    const int offset = 14 + 40 + int(palette.size());
    put32(file, 2, quint32(offset + data.size()));
    put32(file, 10, quint32(offset));
    return file + info + palette + data;
}

// A 2 x 1 uncompressed true-colour TGA, top-left origin: red, green, with
// the version 2 footer.
QByteArray tga()
{
    QByteArray header(18, '\0');
    header[2] = 2;
    header[12] = 2;
    header[14] = 1;
    header[16] = 24;
    header[17] = 0x20;
    // The footer is eight zero bytes followed by the signature text and a closing zero byte.
    QByteArray footer(8, '\0');
    footer += "TRUEVISION-XFILE.";
    footer += '\0';
    return header + QByteArray::fromHex("0000ff" "00ff00") + footer;
}

// A 1 x 1 GIF whose only pixel is red.
QByteArray gif()
{
    return QByteArray::fromHex("474946383961" "01000100" "800000" "ff0000" "000000"
                               "2c" "00000000" "01000100" "00" "02" "024401" "00" "3b");
}

} // namespace

// Extensions are matched without regard to case, on the last suffix only, and exactly: a trailing
// blank, a bare name or a further suffix all fail. A dotted directory name does not matter. png
// and jpeg are not in the list.
TEST(PictureLoader, KnowsSupportedExtensions)
{
    const struct { QString name; bool supported; } cases[] = {
        {u"bild.bmp"_s, true},  {u"BILD.JPG"_s, true}, {u"b.jif"_s, true}, {u"b.Dib"_s, true},
        {u"b.rle"_s, true},     {u"b.tga"_s, true},    {u"b.PcX"_s, true}, {u"b.gif"_s, true},
        {u"/pfad/mit.punkt/bild.gif"_s, true},
        {u"b.png"_s, false},    {u"b.jpeg"_s, false},  {u"bmp"_s, false},  {u"b.bmp.txt"_s, false},
        {u"b.gif "_s, false},   {QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(isSupportedPicture(c.name), c.supported);
    }
}

TEST(PictureLoader, LoadsEveryOfferedFormat)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    picture.setPixel(1, 0, qRgb(255, 0, 0));

    const QString bmp = dir.filePath(u"a.bmp"_s);
    const QString dib = dir.filePath(u"a.dib"_s);
    const QString jif = dir.filePath(u"a.JIF"_s);
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    ASSERT_TRUE(picture.save(dib, "BMP"));
    // JPEG is saved at quality 100 under the .JIF name; being lossy, it is checked only roughly
    // below and is left out of the table.
    ASSERT_TRUE(picture.save(jif, "JPEG", 100));
    writeFile(dir.filePath(u"a.rle"_s), rle8Bmp());
    writeFile(dir.filePath(u"a.tga"_s), tga());
    writeFile(dir.filePath(u"a.gif"_s), gif());
    writeFile(dir.filePath(u"a.PCX"_s), pcxFile(rgb24Picture()));

    // A single known pixel per file, checked together with the decoded size.
    const struct { QString file; QSize size; QPoint at; QRgb colour; } cases[] = {
        {u"a.bmp"_s, QSize(4, 2), QPoint(1, 0), qRgb(255, 0, 0)},
        {u"a.dib"_s, QSize(4, 2), QPoint(1, 0), qRgb(255, 0, 0)},
        {u"a.rle"_s, QSize(2, 2), QPoint(0, 0), qRgb(255, 0, 0)},
        {u"a.tga"_s, QSize(2, 1), QPoint(1, 0), qRgb(0, 255, 0)},
        {u"a.gif"_s, QSize(1, 1), QPoint(0, 0), qRgb(255, 0, 0)},
        {u"a.PCX"_s, QSize(3, 2), QPoint(2, 1), qRgb(90, 101, 209)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QString error;
        const QImage image = loadPicture(dir.filePath(c.file), &error);
        EXPECT_EQ(error, QString());
        ASSERT_EQ(image.size(), c.size);
        EXPECT_EQ(image.pixel(c.at), c.colour);
    }
    // The bottom line of the run-length BMP, to be sure it was decoded, not guessed.
    EXPECT_EQ(loadPicture(dir.filePath(u"a.rle"_s)).pixel(1, 1), qRgb(0, 0, 255));

    const QImage jpeg = loadPicture(jif);
    ASSERT_EQ(jpeg.size(), QSize(4, 2));
    // After lossy compression the bottom-right pixel only has to stay strongly blue.
    EXPECT_GT(qBlue(jpeg.pixel(3, 1)), 200);
}

// A missing path and a directory both give the "existiert nicht" text. Anything that exists but
// does not decode gives "Can not load picture" plus the path, whether it is text, empty, of an
// unknown type or a PCX cut off after 140 bytes.
TEST(PictureLoader, FailureTexts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(u"fehlt.bmp"_s);
    const QString garbage = dir.filePath(u"kaputt.jpg"_s);
    const QString empty = dir.filePath(u"leer.bmp"_s);
    const QString unknown = dir.filePath(u"text.xyz"_s);
    const QString brokenPcx = dir.filePath(u"kaputt.pcx"_s);
    writeFile(garbage, "Das ist kein Bild, nur Text.");
    writeFile(empty, QByteArray());
    writeFile(unknown, "Das ist kein Bild, nur Text.");
    writeFile(brokenPcx, pcxFile(rgb24Picture()).left(140));

    const struct { QString path; QString error; } cases[] = {
        {missing,   u"Bilddatei "_s + missing + u" existiert nicht."_s},
        {dir.path(), u"Bilddatei "_s + dir.path() + u" existiert nicht."_s},
        {garbage,   u"Can not load picture "_s + garbage},
        {empty,     u"Can not load picture "_s + empty},
        {unknown,   u"Can not load picture "_s + unknown},
        {brokenPcx, u"Can not load picture "_s + brokenPcx},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        EXPECT_TRUE(loadPicture(c.path, &error).isNull());
        EXPECT_EQ(error, c.error);
    }
}

// The picture is scaled by the smaller of the two limit ratios, so it fits both. The width is cut
// towards zero: 30 x 70 in 100 x 100 scales by 100/70, giving 42.86, which becomes 42. A zero
// limit returns the picture size unchanged.
TEST(PictureFit, KeepsAspectRatio)
{
    const struct { QSize picture; int maxWidth; int maxHeight; QSize shown; } cases[] = {
        {QSize(200, 400), 100, 100, QSize(50, 100)},   // portrait
        {QSize(400, 200), 100, 100, QSize(100, 50)},   // landscape
        {QSize(100, 100), 100, 100, QSize(100, 100)},
        {QSize(20, 10),   100, 100, QSize(100, 50)},   // small pictures grow
        {QSize(30, 70),   100, 100, QSize(42, 100)},   // 42.86 cut towards zero
        {QSize(70, 30),   100, 100, QSize(100, 42)},
        {QSize(200, 400), 300, 100, QSize(50, 100)},   // wide box
        {QSize(200, 400), 100, 300, QSize(100, 200)},  // tall box
        {QSize(200, 400), 0,   100, QSize(200, 400)},  // no box: unchanged
        {QSize(200, 400), 100, 0,   QSize(200, 400)},
        {QSize(0, 0),     100, 100, QSize(0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height() << " in "
                                        << c.maxWidth << "x" << c.maxHeight);
        EXPECT_EQ(fitPictureSize(c.picture, c.maxWidth, c.maxHeight), c.shown);
    }
}

TEST(PcxDecoder, Paletted8Bit)
{
    const TPcxPicture picture = paletted8Picture();
    // Both ways of writing runs must decode to the same pixels: runs that stop at the end of each
    // line and runs that cross into the next line.
    for (const bool acrossLines : {false, true}) {
        SCOPED_TRACE(acrossLines ? "runs across lines" : "runs per line");
        TPcxPicture p = picture;
        p.runsAcrossLines = acrossLines;
        QString error;
        const QImage image = decodePcx(pcxFile(p), &error);
        EXPECT_EQ(error, QString());
        expectPaletted8Pixels(image, p);
    }
}

TEST(PcxDecoder, Paletted8BitUncompressed)
{
    TPcxPicture p = paletted8Picture();
    p.compressed = false;
    expectPaletted8Pixels(decodePcx(pcxFile(p)), p);
}

// With the VGA palette removed, the expected pixels are grey levels with equal red, green and
// blue.
TEST(PcxDecoder, GreyLevelsWithoutPalette)
{
    TPcxPicture p = paletted8Picture();
    p.vgaPalette.clear();
    const QImage image = decodePcx(pcxFile(p));
    ASSERT_EQ(image.size(), QSize(70, 3));
    EXPECT_EQ(image.pixel(0, 0), qRgb(200, 200, 200));
    EXPECT_EQ(image.pixel(5, 2), qRgb(15, 15, 15));
}

TEST(PcxDecoder, TrueColourIgnoresLinePadding)
{
    expectRgb24Pixels(decodePcx(pcxFile(rgb24Picture())));
}

// Each of the four planes holds a 16-bit line, high byte first, with pixel x at bit 0x8000 >> x.
// Pixel 5 (binary 0101) sets bit 0x0400 in planes 0 and 2. The header palette gets 16 RGB entries,
// so pixel x must come out as entry x.
TEST(PcxDecoder, SixteenColoursInFourPlanes)
{
    // 10 pixels, pixel x has colour index x (bit n of the index in plane n).
    TPcxPicture p;
    p.width = 10;
    p.height = 1;
    p.bitsPerPixel = 1;
    p.planes = 4;
    p.bytesPerLine = 2;
    for (int plane = 0; plane < 4; ++plane) {
        quint16 bits = 0;
        for (int x = 0; x < 10; ++x) {
            if (x & (1 << plane))
                bits |= quint16(0x8000 >> x);
        }
        p.lines.append(char(bits >> 8));
        p.lines.append(char(bits & 0xFF));
    }
    for (int i = 0; i < 16; ++i) {
        p.headerPalette.append(char(16 * i));
        p.headerPalette.append(char(15 * i));
        p.headerPalette.append(char(255 - 16 * i));
    }
    const QImage image = decodePcx(pcxFile(p));
    ASSERT_EQ(image.size(), QSize(10, 1));
    for (int x = 0; x < 10; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(image.pixel(x, 0), qRgb(16 * x, 15 * x, 255 - 16 * x));
    }
}

TEST(PcxDecoder, RefusesBrokenFiles)
{
    // Each broken variant is a copy of a good file with one or a few header bytes changed, giving
    // the failure named in the table below.
    const QByteArray good = pcxFile(rgb24Picture());
    QByteArray notPcx = good;
    notPcx[0] = 0x0B;
    QByteArray fourBits = good;
    fourBits[3] = 4;
    QByteArray narrowLines = good;
    narrowLines[66] = 2;  // 2 bytes per line for 3 pixels
    QByteArray huge = good;
    huge[8] = char(0xFF);  // 65536 x 65536 claimed by a few bytes
    huge[9] = char(0xFF);
    huge[10] = char(0xFF);
    huge[11] = char(0xFF);
    huge[66] = char(0xFF);
    huge[67] = char(0xFF);
    const struct { const char *name; QByteArray data; } cases[] = {
        {"empty", QByteArray()},
        {"header only", good.left(128)},
        {"truncated", good.left(good.size() - 3)},
        {"not PCX", notPcx},
        {"unsupported depth", fourBits},
        {"lines too narrow", narrowLines},
        {"huge size claimed", huge},
    };
    // Every broken input must give a null image and some error text; the exact wording is not
    // checked here.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_TRUE(decodePcx(c.data, &error).isNull());
        EXPECT_FALSE(error.isEmpty());
    }
}
