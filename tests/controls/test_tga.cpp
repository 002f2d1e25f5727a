/*
 * Builds small TGA files in memory and checks that decodeTga reads each kind back to the same 3 x
 * 2 picture. TTgaSpec describes one file. tgaFile writes its 18-byte header, the optional image
 * id, the colour map and the pixel data. It takes each pixel's bytes from the spec's pixel
 * function and writes lines and columns in the order the descriptor bits name, run-length encoded
 * for types 9 and above. The tests cover true-colour, run-length and colour-mapped files, grey and
 * alpha values, and damaged files that must give a null image and an error text.
 */
#include "imaging/TgaDecoder.h"
#include "common/TestSupport.h"

#include <QtEndian>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The test picture, 3 x 2 as seen: top line red, red, green; bottom line
// blue, white, white. Index i of the palette is kColours[i].
const QRgb kColours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
// kIndex[y][x] is the palette index of column x in line y, counted from the top as in the decoded
// image; tgaFile and the checks both index it this way.
const int kIndex[2][3] = {{0, 0, 1}, {2, 3, 3}};

struct TTgaSpec
{
    const char *name;
    int type;
    int depth;
    int descriptor;            // alpha bits, bit 4 right to left, bit 5 top to bottom
    // Returns the stored bytes for palette index i: the colour itself in true-colour files, or one
    // map index byte in colour-mapped ones.
    std::function<QByteArray(int index)> pixel;
    int mapDepth = 0;          // colour-mapped files: the map's entry size
    // Index of the first colour map entry, written to header bytes 3-4; a mapped pixel byte minus
    // this value picks the map entry.
    int mapFirst = 0;
    // Image id bytes, placed between the header and the colour map; their count goes into header
    // byte 0.
    QByteArray id;
};

QByteArray bgr(QRgb c)
{
    const char bytes[] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c))};
    return QByteArray(bytes, 3);
}
QByteArray bgra(QRgb c, int alpha) { return bgr(c) + char(alpha); }
QByteArray rgb555(QRgb c)
{
    // Five bits per channel with red highest: pure red gives 31 << 10 = 0x7C00, stored
    // little-endian as bytes 0x00, 0x7C.
    const int v = ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
    const char bytes[] = {char(v & 0xFF), char(v >> 8)};
    return QByteArray(bytes, 2);
}

// Run-length packets: runs of equal pixels as run packets, the rest raw.
QByteArray runLengthEncode(const QList<QByteArray> &pixels)
{
    QByteArray out;
    qsizetype i = 0;
    while (i < pixels.size()) {
        qsizetype run = 1;
        // A run ends at the first different pixel or at 128 pixels, the most that seven count bits
        // holding run - 1 can express; nothing stops a run at a line end.
        while (i + run < pixels.size() && pixels[i + run] == pixels[i] && run < 128)
            ++run;
        if (run > 1) {
            // Run packet: bit 7 set, low bits run - 1, then one pixel. The bottom-up 24-bit file
            // gives blue raw, 0x81 white, 0x81 red, green raw.
            out += char(0x80 | (run - 1));
            out += pixels[i];
        } else {
            // Raw packet holding a single pixel: each unequal pixel gets its own header 0 rather
            // than being grouped with its neighbours.
            out += char(0);
            out += pixels[i];
        }
        i += run;
    }
    return out;
}

QByteArray tgaFile(const TTgaSpec &s)
{
    QByteArray header(18, '\0');
    header[0] = char(s.id.size());
    // Types 1 and 9 (low three bits equal 1) are colour-mapped and set the map type byte; their
    // map holds the four colours of kColours.
    const bool mapped = (s.type & 7) == 1;
    header[1] = mapped ? 1 : 0;
    header[2] = char(s.type);
    // Header fields are little-endian: first map index at bytes 3-4, map length at 5-6 (4, or 0
    // unmapped), width 3 at 12-13, height 2 at 14-15; origin bytes 8-11 stay zero.
    qToLittleEndian<quint16>(quint16(s.mapFirst), header.data() + 3);
    qToLittleEndian<quint16>(mapped ? 4 : 0, header.data() + 5);
    header[7] = char(s.mapDepth);
    qToLittleEndian<quint16>(3, header.data() + 12);
    qToLittleEndian<quint16>(2, header.data() + 14);
    header[16] = char(s.depth);
    header[17] = char(s.descriptor);
    QByteArray map;
    if (mapped) {
        for (const QRgb c : kColours)
            map += s.mapDepth == 32 ? bgra(c, 255) : bgr(c);
    }
    QList<QByteArray> pixels;
    const bool topToBottom = s.descriptor & 0x20;
    const bool rightToLeft = s.descriptor & 0x10;
    for (int row = 0; row < 2; ++row) {
        const int y = topToBottom ? row : 1 - row;
        for (int column = 0; column < 3; ++column) {
            const int x = rightToLeft ? 2 - column : column;
            pixels << s.pixel(kIndex[y][x]);
        }
    }
    QByteArray data;
    if (s.type >= 9) {
        data = runLengthEncode(pixels);
    } else {
        for (const QByteArray &p : pixels)
            data += p;
    }
    return header + s.id + map + data;
}

TTgaSpec tga(const char *name, int type, int depth, int descriptor,
             std::function<QByteArray(int)> pixel, int mapDepth = 0, int mapFirst = 0,
             const QByteArray &id = QByteArray())
{
    return TTgaSpec{name, type, depth, descriptor, std::move(pixel), mapDepth, mapFirst, id};
}

std::function<QByteArray(int)> mappedIndex(int first)
{
    return [first](int index) { return QByteArray(1, char(index + first)); };
}

} // namespace

TEST(TgaDecoder, DecodesEveryKind)
{
    // Every spec must decode to kColours laid out as kIndex; the 32-bit file with zero alpha bits
    // stores alpha 0 yet is expected opaque, and the mapped file with a seven-byte id offsets its
    // indices by the map's first entry 5.
    const TTgaSpec specs[] = {
        tga("true colour 24, bottom up", 2, 24, 0x00, [](int i) { return bgr(kColours[i]); }),
        tga("true colour 24, top down", 2, 24, 0x20, [](int i) { return bgr(kColours[i]); }),
        tga("true colour 24, right to left", 2, 24, 0x10, [](int i) { return bgr(kColours[i]); }),
        tga("true colour 16", 2, 16, 0x00, [](int i) { return rgb555(kColours[i]); }),
        tga("true colour 32, no alpha bits", 2, 32, 0x00, [](int i) { return bgra(kColours[i], 0); }),
        tga("run-length true colour 24", 10, 24, 0x00, [](int i) { return bgr(kColours[i]); }),
        tga("run-length true colour 32", 10, 32, 0x28, [](int i) { return bgra(kColours[i], 255); }),
        tga("colour-mapped, image id", 1, 8, 0x00, mappedIndex(5), 24, 5, "Kinlore"),
        tga("run-length colour-mapped", 9, 8, 0x20, mappedIndex(0), 32, 0),
    };
    for (const TTgaSpec &tgaCase : specs) {
        SCOPED_TRACE(tgaCase.name);
        QString error;
        const QImage image = decodeTga(tgaFile(tgaCase), &error);
        EXPECT_EQ(error, QString());
        // ASSERT ends this case before the pixel loop reads from an image of the wrong size.
        ASSERT_EQ(image.size(), QSize(3, 2));
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
                EXPECT_EQ(image.pixel(x, y), kColours[kIndex[y][x]]);
            }
        }
    }
}

TEST(TgaDecoder, GreyAndAlpha)
{
    // Grey value 40 * i + 7: pixel (2,0) has index 1, giving 47; pixel (0,1) has index 2, giving
    // 87.
    const TTgaSpec grey = tga("grey", 3, 8, 0x20, [](int i) { return QByteArray(1, char(40 * i + 7)); });
    const QImage greyImage = decodeTga(tgaFile(grey));
    ASSERT_EQ(greyImage.size(), QSize(3, 2));
    EXPECT_EQ(greyImage.pixel(2, 0), qRgb(47, 47, 47));
    EXPECT_EQ(greyImage.pixel(0, 1), qRgb(87, 87, 87));

    // Descriptor 0x28 gives eight alpha bits, top to bottom; alpha is i * 80, so index 1 gives 80
    // and index 3 gives 240.
    const TTgaSpec alpha = tga("alpha", 2, 32, 0x28, [](int i) { return bgra(kColours[i], i * 80); });
    const QImage alphaImage = decodeTga(tgaFile(alpha));
    ASSERT_EQ(alphaImage.size(), QSize(3, 2));
    EXPECT_EQ(alphaImage.pixel(2, 0), qRgba(0, 255, 0, 80));
    EXPECT_EQ(alphaImage.pixel(1, 1), qRgba(255, 255, 255, 240));
}

TEST(TgaDecoder, RefusesBrokenFiles)
{
    const TTgaSpec tgaCase = tga("rle", 10, 24, 0x00, [](int i) { return bgr(kColours[i]); });
    const QByteArray good = tgaFile(tgaCase);
    QByteArray badType = good;
    badType[2] = 4;
    QByteArray badDepth = good;
    badDepth[16] = 12;
    QByteArray huge = good;
    // Width and height both become 65535, far more pixels than the file's bytes can hold.
    huge[12] = huge[13] = huge[14] = huge[15] = char(0xFF);
    // Every case must give a null image and a non-empty error text; 'truncated' drops the last
    // byte of the final run-length packet.
    const struct { const char *name; QByteArray data; } cases[] = {
        {"empty", QByteArray()},
        {"header only", good.left(18)},
        {"truncated", good.left(good.size() - 1)},
        {"unknown type", badType},
        {"unknown depth", badDepth},
        {"huge size claimed", huge},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_TRUE(decodeTga(c.data, &error).isNull());
        EXPECT_FALSE(error.isEmpty());
    }
}
