#pragma once
#include <QByteArray>
#include <QtEndian>

// Builds PCX files for the tests, independently of the decoder.
struct TPcxPicture
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 8;
    int planes = 1;
    int bytesPerLine = 0;
    QByteArray lines;          // height * planes * bytesPerLine bytes, plane by plane per line
    QByteArray headerPalette;  // up to 48 bytes (16 RGB triples)
    QByteArray vgaPalette;     // empty or 768 bytes, written behind the pixels
    bool compressed = true;
    bool runsAcrossLines = false;  // one run-length stream for the whole picture
};

inline void appendRuns(QByteArray &out, const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const char value = bytes.at(i);
        qsizetype run = 1;
        while (i + run < bytes.size() && bytes.at(i + run) == value && run < 63)
            ++run;
        // A single byte below 0xC0 stands for itself; anything else needs a count.
        if (run > 1 || (uchar(value) & 0xC0) == 0xC0)
            out.append(char(0xC0 | run));
        out.append(value);
        i += run;
    }
}

inline QByteArray pcxFile(const TPcxPicture &p)
{
    QByteArray file(128, '\0');
    auto putWord = [&file](int offset, int value) {
        qToLittleEndian<quint16>(quint16(value), file.data() + offset);
    };
    file[0] = 0x0A;
    file[1] = 5;
    file[2] = p.compressed ? 1 : 0;
    file[3] = char(p.bitsPerPixel);
    putWord(4, 0);
    putWord(6, 0);
    putWord(8, p.width - 1);
    putWord(10, p.height - 1);
    putWord(12, 72);
    putWord(14, 72);
    file.replace(16, p.headerPalette.size(), p.headerPalette);
    file[65] = char(p.planes);
    putWord(66, p.bytesPerLine);
    putWord(68, 1);
    if (!p.compressed) {
        file += p.lines;
    } else if (p.runsAcrossLines) {
        appendRuns(file, p.lines);
    } else {
        const int lineBytes = p.planes * p.bytesPerLine;
        for (int y = 0; y < p.height; ++y)
            for (int plane = 0; plane < p.planes; ++plane)
                appendRuns(file, p.lines.mid(qsizetype(y) * lineBytes + plane * p.bytesPerLine, p.bytesPerLine));
    }
    if (!p.vgaPalette.isEmpty()) {
        file.append(char(0x0C));
        file += p.vgaPalette;
    }
    return file;
}

// A 70 x 3 picture with 256 colours: a line of one colour whose index needs
// the run marker and is longer than one run, a line of short runs and
// single bytes at and above 0xC0, and a line of all different values.
// Colour i of the palette is (i, 255 - i, i / 2).
inline TPcxPicture paletted8Picture()
{
    TPcxPicture p;
    p.width = 70;
    p.height = 3;
    p.bytesPerLine = 70;
    for (int x = 0; x < 70; ++x)
        p.lines.append(char(200));
    for (int x = 0; x < 70; ++x)
        p.lines.append(char(x % 7 < 3 ? 0xC5 : (x % 7 == 3 ? 0xC0 : 0x3F)));
    for (int x = 0; x < 70; ++x)
        p.lines.append(char(x * 3));
    for (int i = 0; i < 256; ++i) {
        p.vgaPalette.append(char(i));
        p.vgaPalette.append(char(255 - i));
        p.vgaPalette.append(char(i / 2));
    }
    return p;
}

// Index of pixel (x, y) in paletted8Picture().
inline int paletted8Index(const TPcxPicture &p, int x, int y)
{
    return uchar(p.lines.at(qsizetype(y) * p.bytesPerLine + x));
}

// A 3 x 2 true-colour picture with lines padded to 4 bytes per plane.
// Pixel (x, y) is (40 * x + 10, 100 + y, 250 - 20 * x - y).
inline TPcxPicture rgb24Picture()
{
    TPcxPicture p;
    p.width = 3;
    p.height = 2;
    p.planes = 3;
    p.bytesPerLine = 4;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            p.lines.append(char(x < 3 ? 40 * x + 10 : 0x77));
        for (int x = 0; x < 4; ++x)
            p.lines.append(char(x < 3 ? 100 + y : 0x77));
        for (int x = 0; x < 4; ++x)
            p.lines.append(char(x < 3 ? 250 - 20 * x - y : 0x77));
    }
    return p;
}
