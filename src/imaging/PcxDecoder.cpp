/*
 * Decodes PCX data into a QImage in one of three layouts: 1-bit planar images with one to four
 * planes, 8-bit indexed images with one plane, and 8-bit true colour with three or four planes.
 * Each may be raw or run-length encoded. decodePcx reads the 128-byte header, refuses any other
 * layout, and unpacks the pixel stream into one buffer of plane rows. It then hands that buffer to
 * the decoder for the layout. Every failure returns a null image and, when error is given, sets a
 * message.
 */
#include "imaging/PcxDecoder.h"

#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHeaderSize = 128;
constexpr int kVgaPaletteSize = 769;  // marker 0x0C + 256 RGB triples

// Width and height are derived from the header's bounds, not read directly.
struct TPcxHeader
{
    int encoding = 0;
    int bitsPerPixel = 0;
    int width = 0;
    int height = 0;
    int planes = 0;
    int bytesPerLine = 0;
};

quint16 word(const QByteArray &data, int offset)
{
    // Reads an unaligned little-endian word; callers use offsets inside the 128 header bytes that
    // decodePcx has already checked are present.
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

QImage fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return QImage();
}

// Unpacks the pixel data into height * planes * bytesPerLine bytes. Runs may
// cross line ends (some writers do that), so the stream is read as a whole.
// Returns false when the data ends before the picture does.
bool unpack(const QByteArray &data, int end, const TPcxHeader &h, QByteArray &out)
{
    // For example, 640 by 480 with 4 planes of 80 bytes per line gives 153600 bytes.
    const qsizetype total = qsizetype(h.height) * h.planes * h.bytesPerLine;
    // Two bytes unpack to at most 63, so a header that claims more than the
    // data can hold is refused before anything is allocated.
    const qsizetype available = end - kHeaderSize;
    // For example, 1000 encoded bytes after the header may claim at most 32000 unpacked bytes, and
    // raw data must hold all of them.
    if (available < 0 || total > (h.encoding == 0 ? available : available * 32))
        return false;
    out.resize(total);
    char *dst = out.data();
    qsizetype filled = 0;
    int pos = kHeaderSize;
    if (h.encoding == 0) {
        // Raw data is copied straight from behind the header; the check above guarantees that many
        // bytes exist.
        memcpy(dst, data.constData() + pos, size_t(total));
        return true;
    }
    const auto *src = reinterpret_cast<const uchar *>(data.constData());
    while (filled < total) {
        if (pos >= end)
            return false;
        uchar value = src[pos++];
        qsizetype count = 1;
        // A byte with both top bits set starts a run, so 0xC5 0x20 gives five bytes of 0x20. Any
        // other byte is one literal pixel. A count of zero consumes two bytes and writes nothing.
        if ((value & 0xC0) == 0xC0) {
            count = value & 0x3F;
            if (pos >= end)
                return false;
            value = src[pos++];
        }
        // A run that passes the picture's last byte is cut, and any stream bytes after the picture
        // are ignored.
        count = qMin(count, total - filled);
        memset(dst + filled, value, size_t(count));
        filled += count;
    }
    return true;
}

QVector<QRgb> headerPalette(const QByteArray &data, int colours)
{
    QVector<QRgb> palette;
    // The header palette holds 16 triples from offset 16. At most 1 << 4 = 16 colours are read, so
    // reading stays inside the header.
    const auto *p = reinterpret_cast<const uchar *>(data.constData()) + 16;
    for (int i = 0; i < colours; ++i)
        palette << qRgb(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
    return palette;
}

// The 256-colour palette behind the pixel data; empty when the file has none.
QVector<QRgb> vgaPalette(const QByteArray &data)
{
    QVector<QRgb> palette;
    // The palette is recognised only when the marker sits exactly 769 bytes before the end and the
    // file is long enough to hold a header as well.
    if (data.size() < kHeaderSize + kVgaPaletteSize || data.at(data.size() - kVgaPaletteSize) != 0x0C)
        return palette;
    const auto *p = reinterpret_cast<const uchar *>(data.constData()) + data.size() - kVgaPaletteSize + 1;
    for (int i = 0; i < 256; ++i)
        palette << qRgb(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
    return palette;
}

QImage decodePlanarBits(const QByteArray &data, const TPcxHeader &h, const QByteArray &pixels)
{
    QImage image(h.width, h.height, QImage::Format_Indexed8);
    if (image.isNull())
        return image;
    if (h.planes == 1) {
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    } else {
        // Each plane adds one bit of colour index, so 2 planes take the first 4 header colours.
        image.setColorTable(headerPalette(data, 1 << h.planes));
    }
    for (int y = 0; y < h.height; ++y) {
        uchar *line = image.scanLine(y);
        const char *row = pixels.constData() + qsizetype(y) * h.planes * h.bytesPerLine;
        for (int x = 0; x < h.width; ++x) {
            int index = 0;
            for (int plane = 0; plane < h.planes; ++plane) {
                // For x = 10, the code reads byte 1 of each plane with mask 0x80 >> 2 = 0x20;
                // plane p's bit becomes bit p of the index.
                const uchar byte = uchar(row[plane * h.bytesPerLine + x / 8]);
                if (byte & (0x80 >> (x % 8)))
                    index |= 1 << plane;
            }
            line[x] = uchar(index);
        }
    }
    return image;
}

QImage decodeIndexed8(const QByteArray &data, const TPcxHeader &h, const QByteArray &pixels)
{
    QImage image(h.width, h.height, QImage::Format_Indexed8);
    if (image.isNull())
        return image;
    QVector<QRgb> palette = vgaPalette(data);
    // Without a trailing palette, the pixel values are shown as a grey ramp.
    if (palette.isEmpty()) {
        for (int i = 0; i < 256; ++i)
            palette << qRgb(i, i, i);
    }
    image.setColorTable(palette);
    for (int y = 0; y < h.height; ++y)
        memcpy(image.scanLine(y), pixels.constData() + qsizetype(y) * h.bytesPerLine, size_t(h.width));
    return image;
}

QImage decodeTrueColour(const TPcxHeader &h, const QByteArray &pixels)
{
    const bool alpha = h.planes == 4;
    QImage image(h.width, h.height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < h.height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const auto *row = reinterpret_cast<const uchar *>(pixels.constData()) + qsizetype(y) * h.planes * h.bytesPerLine;
        for (int x = 0; x < h.width; ++x) {
            // Each line stores its planes one after another: red, green, blue, then alpha when
            // there are four planes.
            const int a = alpha ? row[3 * h.bytesPerLine + x] : 255;
            line[x] = qRgba(row[x], row[h.bytesPerLine + x], row[2 * h.bytesPerLine + x], a);
        }
    }
    return image;
}

} // namespace

QImage decodePcx(const QByteArray &data, QString *error)
{
    if (data.size() < kHeaderSize || data.at(0) != 0x0A)
        return fail(error, u"Keine PCX-Datei"_s);
    TPcxHeader h;
    h.encoding = uchar(data.at(2));
    h.bitsPerPixel = uchar(data.at(3));
    // The bounds are inclusive, so xmin 0 and xmax 639 give 640; a max below its min gives a width
    // of zero or less, which is refused below.
    h.width = int(word(data, 8)) - int(word(data, 4)) + 1;
    h.height = int(word(data, 10)) - int(word(data, 6)) + 1;
    h.planes = uchar(data.at(65));
    h.bytesPerLine = word(data, 66);

    const bool planarBits = h.bitsPerPixel == 1 && h.planes >= 1 && h.planes <= 4;
    const bool indexed8 = h.bitsPerPixel == 8 && h.planes == 1;
    const bool trueColour = h.bitsPerPixel == 8 && (h.planes == 3 || h.planes == 4);
    // Encoding 0 is raw and 1 is run-length; higher values are refused.
    if (h.encoding > 1 || !(planarBits || indexed8 || trueColour))
        return fail(error, u"Nicht unterstütztes PCX-Format"_s);
    // Rounds bits up to whole bytes: width 641 at 1 bit needs 81 bytes per line.
    const int minBytesPerLine = (h.width * h.bitsPerPixel + 7) / 8;
    if (h.width <= 0 || h.height <= 0 || h.bytesPerLine < minBytesPerLine)
        return fail(error, u"Ungültige Bildgröße in der PCX-Datei"_s);

    // A 256-colour file keeps its palette behind the pixels; the run-length
    // stream must not read into it.
    int end = int(data.size());
    // Only an 8-bit indexed file that actually has a trailing palette shortens the stream, by the
    // 769 palette bytes.
    if (indexed8 && !vgaPalette(data).isEmpty())
        end -= kVgaPaletteSize;
    QByteArray pixels;
    if (!unpack(data, end, h, pixels))
        return fail(error, u"Die PCX-Datei ist unvollständig"_s);

    // Exactly one layout flag can be true here, and the last branch is the true-colour case.
    QImage image = planarBits ? decodePlanarBits(data, h, pixels)
                  : indexed8  ? decodeIndexed8(data, h, pixels)
                              : decodeTrueColour(h, pixels);
    if (image.isNull())
        return fail(error, u"Zu wenig Speicher für das Bild"_s);
    return image;
}
