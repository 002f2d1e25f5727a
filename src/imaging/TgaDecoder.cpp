/*
 * Decodes a TGA byte array into a QImage in four steps. It reads the 18-byte header into
 * TTgaHeader and rejects type, depth and colour-map combinations it cannot handle. It then turns
 * any colour-map entries into QRgb values with colour(). unpack() expands the raw or run-length
 * pixel data into a flat buffer of pixelBytes per pixel. Finally it walks that buffer in stored
 * order and writes each pixel to the scanline and column given by the two origin bits. Every error
 * path returns through fail(), which fills *error only when the caller passed a pointer.
 */
#include "imaging/TgaDecoder.h"

#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHeaderSize = 18;

// Returning the null image here lets each check in decodeTga fail with a single return statement.
QImage fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return QImage();
}

// One pixel or map entry of `depth` bits, stored little-endian.
QRgb colour(const uchar *p, int depth, bool alpha)
{
    switch (depth) {
    case 15:
    case 16: {
        const int v = p[0] | (p[1] << 8);
        // Widens a 5-bit channel to 8 bits by copying its top bits into the free low bits, so the
        // full range is kept: 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
        auto scale = [](int five) { return (five << 3) | (five >> 2); };
        // Bit 15 counts as alpha only in 16-bit values and only when the header declares alpha
        // bits; 15-bit values and the no-alpha case stay opaque.
        const int a = (depth == 16 && alpha) ? ((v & 0x8000) ? 255 : 0) : 255;
        return qRgba(scale((v >> 10) & 31), scale((v >> 5) & 31), scale(v & 31), a);
    }
    // 24- and 32-bit entries are stored in the byte order blue, green, red, then alpha.
    case 24:
        return qRgb(p[2], p[1], p[0]);
    case 32:
        return qRgba(p[2], p[1], p[0], alpha ? p[3] : 255);
    default:
        // decodeTga passes only depths it has already accepted, so this fallback is black.
        return qRgb(0, 0, 0);
    }
}

// alphaBits holds the low four bits of descriptor byte 17; the two order flags are bits 4 and 5 of
// that byte.
struct TTgaHeader
{
    int type = 0;        // 1-3 raw, 9-11 run-length encoded
    int mapFirst = 0;
    int mapLength = 0;
    int mapDepth = 0;
    int width = 0;
    int height = 0;
    int depth = 0;       // bits per pixel in the data
    int alphaBits = 0;
    bool rightToLeft = false;
    bool topToBottom = false;
};

// Unpacks the pixel data to width * height pixels of `bytes` bytes each.
bool unpack(const uchar *src, qsizetype size, bool rle, int bytes, qsizetype pixels, QByteArray &out)
{
    // The size of the expanded buffer in bytes; for example, 640 x 480 pixels at 3 bytes each
    // gives 921600.
    const qsizetype total = pixels * bytes;
    // A run packet of 1 + bytes yields at most 128 pixels.
    if (total > (rle ? size * 128 : size))
        return false;
    out.resize(total);
    uchar *dst = reinterpret_cast<uchar *>(out.data());
    if (!rle) {
        // Bytes after the image data, such as a footer, are left unread.
        memcpy(dst, src, size_t(total));
        return true;
    }
    qsizetype pos = 0;
    qsizetype filled = 0;
    while (filled < total) {
        // The data ended before every pixel was filled, so the picture is incomplete.
        if (pos >= size)
            return false;
        const uchar packet = src[pos++];
        // The packet's repeat count is clamped to the pixels still missing. A packet that runs
        // past the image's end therefore fills exactly the remainder, and the loop stops.
        const qsizetype count = qMin<qsizetype>((packet & 0x7F) + 1, (total - filled) / bytes);
        // A run packet repeats one pixel. For example, 0x83 with 3-byte pixels writes the next 3
        // bytes 4 times but advances the source by only 3 bytes.
        if (packet & 0x80) {
            if (pos + bytes > size)
                return false;
            for (qsizetype i = 0; i < count; ++i, filled += bytes)
                memcpy(dst + filled, src + pos, size_t(bytes));
            pos += bytes;
        } else {
            // A raw packet is followed by count literal pixels, which are copied in one step.
            if (pos + count * bytes > size)
                return false;
            memcpy(dst + filled, src + pos, size_t(count * bytes));
            filled += count * bytes;
            pos += count * bytes;
        }
    }
    return true;
}

} // namespace

QImage decodeTga(const QByteArray &data, QString *error)
{
    if (data.size() < kHeaderSize)
        return fail(error, u"Keine TGA-Datei"_s);
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    TTgaHeader h;
    const int idLength = bytes[0];
    const int mapType = bytes[1];
    h.type = bytes[2];
    // The 16-bit header fields are little-endian. Bytes 8 to 11, the image origin, are not used.
    h.mapFirst = qFromLittleEndian<quint16>(bytes + 3);
    h.mapLength = qFromLittleEndian<quint16>(bytes + 5);
    h.mapDepth = bytes[7];
    h.width = qFromLittleEndian<quint16>(bytes + 12);
    h.height = qFromLittleEndian<quint16>(bytes + 14);
    h.depth = bytes[16];
    h.alphaBits = bytes[17] & 0x0F;
    h.rightToLeft = bytes[17] & 0x10;
    h.topToBottom = bytes[17] & 0x20;

    // Masking with 7 maps the run-length types 9 to 11 onto 1 to 3. Run-length encoding itself is
    // detected later with type >= 9.
    const int kind = h.type & 7;  // 1 mapped, 2 true colour, 3 grey
    const bool mapped = kind == 1;
    const bool knownType = (h.type >= 1 && h.type <= 3) || (h.type >= 9 && h.type <= 11);
    const bool knownDepth = mapped ? (h.depth == 8 || h.depth == 16)
                          : kind == 2 ? (h.depth == 15 || h.depth == 16 || h.depth == 24 || h.depth == 32)
                                      : (h.depth == 8 || h.depth == 16);
    const bool knownMap = !mapped || (mapType == 1 && (h.mapDepth == 15 || h.mapDepth == 16
                                                       || h.mapDepth == 24 || h.mapDepth == 32));
    // A true-colour or grey file may still carry a type-1 map. That map is read below but not used
    // for the pixels.
    if (!knownType || !knownDepth || !knownMap || mapType > 1)
        return fail(error, u"Nicht unterstütztes TGA-Format"_s);
    if (h.width == 0 || h.height == 0)
        return fail(error, u"Ungültige Bildgröße in der TGA-Datei"_s);

    // The colour map follows the image id, whether the pixels use it or not.
    qsizetype pos = kHeaderSize + idLength;
    QVector<QRgb> map;
    if (mapType == 1) {
        // The entry size is rounded up to whole bytes, so a 15-bit map uses 2 bytes per entry.
        const int entryBytes = (h.mapDepth + 7) / 8;
        // The whole map must lie inside the data before any entry is read.
        if (pos + qsizetype(h.mapLength) * entryBytes > data.size())
            return fail(error, u"Die TGA-Datei ist unvollständig"_s);
        for (int i = 0; i < h.mapLength; ++i)
            map << colour(bytes + pos + i * entryBytes, h.mapDepth, h.alphaBits > 0);
        pos += qsizetype(h.mapLength) * entryBytes;
    }

    const int pixelBytes = (h.depth + 7) / 8;
    QByteArray pixels;
    // unpack receives only the bytes left after the header, the image id and the map.
    if (!unpack(bytes + pos, data.size() - pos, h.type >= 9, pixelBytes,
                qsizetype(h.width) * h.height, pixels))
        return fail(error, u"Die TGA-Datei ist unvollständig"_s);

    // RGB32 is used when the header declares no alpha bits; in that case colour() returns opaque
    // values anyway.
    QImage image(h.width, h.height, h.alphaBits > 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return fail(error, u"Zu wenig Speicher für das Bild"_s);
    const auto *src = reinterpret_cast<const uchar *>(pixels.constData());
    for (int row = 0; row < h.height; ++row) {
        // TGA stores rows bottom-up unless bit 5 is set, so the first stored row goes to the last
        // scanline by default.
        const int y = h.topToBottom ? row : h.height - 1 - row;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int column = 0; column < h.width; ++column, src += pixelBytes) {
            const int x = h.rightToLeft ? h.width - 1 - column : column;
            QRgb value;
            if (mapped) {
                // The 8- or 16-bit index is offset by mapFirst. With mapFirst 16, a stored 20
                // selects entry 4; indexes outside the map give black.
                const int index = (pixelBytes == 1 ? src[0] : src[0] | (src[1] << 8)) - h.mapFirst;
                value = index >= 0 && index < map.size() ? map[index] : qRgb(0, 0, 0);
            } else if (kind == 3) {
                // A 2-byte grey pixel carries grey in its first byte and alpha in its second; the
                // alpha is used only when the header declares alpha bits.
                const int a = (pixelBytes == 2 && h.alphaBits > 0) ? src[1] : 255;
                value = qRgba(src[0], src[0], src[0], a);
            } else {
                value = colour(src, h.depth, h.alphaBits > 0);
            }
            line[x] = value;
        }
    }
    return image;
}
