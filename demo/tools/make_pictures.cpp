// Draws the small pictures of the demo family into a directory:
//   make_pictures DIR
// Portraits are plain silhouettes, coats of arms simple shields. Only the
// extensions the program counts as pictures are used (no PNG): Qt writes
// JPEG and BMP; the TGA, PCX and GIF writers are the few lines below so that
// the picture loader meets each of those formats once. Not part of the
// build; compile by hand when the pictures are to be drawn again:
//   g++ -std=c++20 -fPIC make_pictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o make_pictures
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

QImage portrait(QColor background, QColor figure, bool woman, int w = 96, int h = 120)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(background);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(figure);
    // shoulders
    QPainterPath body;
    body.moveTo(w * 0.08, h);
    body.cubicTo(w * 0.1, h * 0.7, w * 0.3, h * 0.66, w * 0.5, h * 0.66);
    body.cubicTo(w * 0.7, h * 0.66, w * 0.9, h * 0.7, w * 0.92, h);
    body.closeSubpath();
    p.drawPath(body);
    // neck and head
    p.drawRect(QRectF(w * 0.43, h * 0.52, w * 0.14, h * 0.16));
    p.drawEllipse(QPointF(w * 0.5, h * 0.4), w * 0.18, h * 0.17);
    if (woman) {
        // hair knot and a wider collar
        p.drawEllipse(QPointF(w * 0.5, h * 0.2), w * 0.11, h * 0.07);
        p.setBrush(background.lighter(130));
        p.drawEllipse(QPointF(w * 0.5, h * 0.7), w * 0.1, h * 0.035);
    } else {
        p.setBrush(background.lighter(140));
        QPolygonF collar({QPointF(w * 0.42, h * 0.67), QPointF(w * 0.5, h * 0.78), QPointF(w * 0.58, h * 0.67)});
        p.drawPolygon(collar);
    }
    p.setPen(QPen(figure.darker(150), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, w - 3, h - 3));
    return img;
}

// A shield with two tinctures and a charge, drawn without smoothing so
// that it keeps to a few colours (the indexed formats need that).
QImage arms(QColor field, QColor other, QColor charge, int kind, int w = 100, int h = 120)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QPainterPath shield;
    shield.moveTo(10, 8);
    shield.lineTo(w - 10, 8);
    shield.lineTo(w - 10, h * 0.55);
    shield.quadTo(w - 10, h - 12, w / 2.0, h - 6);
    shield.quadTo(10, h - 12, 10, h * 0.55);
    shield.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(field);
    p.drawPath(shield);
    p.setClipPath(shield);
    p.setBrush(other);
    if (kind == 0)
        p.drawRect(QRectF(w / 2.0, 0, w / 2.0, h));                  // per pale
    else if (kind == 1)
        p.drawRect(QRectF(0, h * 0.4, w, h * 0.2));                  // fess
    else if (kind == 2)
        p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(w, h), QPointF(w, h * 0.75), QPointF(0, -h * 0.25)}));  // bend
    else
        p.drawRect(QRectF(0, h * 0.5, w, h * 0.5));                  // per fess
    p.setClipping(false);
    p.setBrush(charge);
    if (kind == 0 || kind == 3) {
        // a six-pointed star
        QPolygonF star;
        for (int i = 0; i < 12; ++i) {
            const double r = i % 2 ? 9 : 20;
            const double a = i * M_PI / 6 - M_PI / 2;
            star << QPointF(w / 2.0 + r * std::cos(a), h * 0.42 + r * std::sin(a));
        }
        p.drawPolygon(star);
    } else {
        // a ring
        p.drawEllipse(QPointF(w / 2.0, h * 0.28), 13, 13);
        p.setBrush(field);
        p.drawEllipse(QPointF(w / 2.0, h * 0.28), 7, 7);
    }
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shield);
    return img;
}

QImage indexed(const QImage &img)
{
    // Eight heraldic colours plus black and white; the rest of the 256
    // entries repeat black.
    QList<QRgb> table = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(200, 30, 40), qRgb(30, 70, 170),
                         qRgb(240, 200, 40), qRgb(30, 130, 60), qRgb(120, 40, 130), qRgb(200, 200, 200)};
    return img.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither | Qt::AvoidDither);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void put16(QByteArray &b, int v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

// Uncompressed 24-bit true-colour TGA, rows bottom-up (origin lower left),
// with the version 2 footer: Qt's TGA reader refuses a file without it.
bool writeTga(const QImage &img, const QString &path)
{
    QByteArray b;
    b.append(char(0));   // no image id
    b.append(char(0));   // no colour map
    b.append(char(2));   // uncompressed true colour
    b.append(5, char(0));   // colour map fields, unused
    put16(b, 0);
    put16(b, 0);
    put16(b, img.width());
    put16(b, img.height());
    b.append(char(24));
    b.append(char(0));   // descriptor: origin lower left, no alpha bits
    for (int y = img.height() - 1; y >= 0; --y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            b.append(char(qBlue(c)));
            b.append(char(qGreen(c)));
            b.append(char(qRed(c)));
        }
    }
    b.append(8, char(0));   // no extension area, no developer directory
    b.append("TRUEVISION-XFILE.");
    b.append(char(0));
    return writeBytes(path, b);
}

// 8-bit PCX (version 5), run-length encoded, with the 256-colour palette
// after the marker byte 12 at the end.
bool writePcx(const QImage &source, const QString &path)
{
    const QImage img = indexed(source);
    const int w = img.width(), h = img.height();
    const int bytesPerLine = (w + 1) & ~1;
    QByteArray b;
    b.append(char(10));   // manufacturer
    b.append(char(5));    // version
    b.append(char(1));    // RLE
    b.append(char(8));    // bits per pixel
    put16(b, 0);
    put16(b, 0);
    put16(b, w - 1);
    put16(b, h - 1);
    put16(b, 72);
    put16(b, 72);
    b.append(48, char(0));   // 16-colour palette, unused
    b.append(char(0));       // reserved
    b.append(char(1));       // planes
    put16(b, bytesPerLine);
    put16(b, 1);             // palette info: colour
    b.append(58, char(0));
    for (int y = 0; y < h; ++y) {
        const uchar *row = img.constScanLine(y);
        std::vector<uchar> line(row, row + w);
        line.resize(bytesPerLine, 0);
        for (int x = 0; x < bytesPerLine;) {
            const uchar v = line[x];
            int run = 1;
            while (x + run < bytesPerLine && run < 63 && line[x + run] == v)
                ++run;
            if (run > 1 || v >= 0xC0)
                b.append(char(0xC0 | run));
            b.append(char(v));
            x += run;
        }
    }
    b.append(char(12));
    const QList<QRgb> table = img.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        b.append(char(qRed(c)));
        b.append(char(qGreen(c)));
        b.append(char(qBlue(c)));
    }
    return writeBytes(path, b);
}

// GIF89a with a 256-colour table. The LZW stream uses 9-bit codes only:
// a clear code comes before the dictionary would need a tenth bit, so no
// string table is needed here and every decoder reads it.
bool writeGif(const QImage &source, const QString &path)
{
    const QImage img = indexed(source);
    const int w = img.width(), h = img.height();
    QByteArray b("GIF89a");
    put16(b, w);
    put16(b, h);
    b.append(char(0xF7));   // global table, 8 bits colour resolution, 256 entries
    b.append(char(0));      // background
    b.append(char(0));      // aspect
    const QList<QRgb> table = img.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        b.append(char(qRed(c)));
        b.append(char(qGreen(c)));
        b.append(char(qBlue(c)));
    }
    b.append(char(0x2C));
    put16(b, 0);
    put16(b, 0);
    put16(b, w);
    put16(b, h);
    b.append(char(0));   // no local table, not interlaced
    b.append(char(8));   // minimum code size
    QByteArray data;
    quint32 acc = 0;
    int bits = 0;
    const auto code = [&](int c) {
        acc |= quint32(c) << bits;
        bits += 9;
        while (bits >= 8) {
            data.append(char(acc & 0xff));
            acc >>= 8;
            bits -= 8;
        }
    };
    const int clear = 256, end = 257;
    int sinceClear = 0;
    code(clear);
    for (int y = 0; y < h; ++y) {
        const uchar *row = img.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (sinceClear == 250) {
                code(clear);
                sinceClear = 0;
            }
            code(row[x]);
            ++sinceClear;
        }
    }
    code(end);
    if (bits > 0)
        data.append(char(acc & 0xff));
    for (int i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        b.append(char(block.size()));
        b.append(block);
    }
    b.append(char(0));
    b.append(char(0x3B));
    return writeBytes(path, b);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "make_pictures DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    dir.mkpath(QStringLiteral("."));
    const auto file = [&](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    const QColor red(200, 30, 40), blue(30, 70, 170), gold(240, 200, 40), green(30, 130, 60),
        purple(120, 40, 130), silver(200, 200, 200), white(255, 255, 255);
    bool ok = true;
    ok &= indexed(arms(blue, white, gold, 0, 64, 80)).save(file("wappen-keller.bmp"));
    ok &= arms(red, gold, white, 1).save(file("wappen-brunner.jpg"), "JPEG", 85);
    ok &= writeGif(arms(green, white, red, 2, 64, 80), file("wappen-gaemperle.gif"));
    ok &= writePcx(arms(gold, blue, red, 3), file("wappen-weiss.pcx"));
    ok &= portrait(QColor(222, 205, 170), QColor(70, 50, 35), false).save(file("johann-keller.jpg"), "JPEG", 85);
    ok &= portrait(QColor(205, 215, 225), QColor(60, 60, 80), true).save(file("anna-keller.jpg"), "JPEG", 85);
    ok &= portrait(QColor(215, 225, 200), QColor(50, 60, 40), false).save(file("albert-keller.jpg"), "JPEG", 85);
    ok &= portrait(QColor(235, 215, 215), QColor(90, 40, 50), true).save(file("verena-gaemperle.jpg"), "JPEG", 85);
    ok &= writeTga(portrait(QColor(200, 190, 220), QColor(40, 30, 60), false, 64, 80), file("heinrich-gaemperle.tga"));
    ok &= portrait(QColor(225, 225, 205), QColor(70, 70, 40), true).save(file("gertrud-weiss.jpg"), "JPEG", 85);
    ok &= portrait(QColor(190, 210, 230), QColor(20, 40, 70), false).save(file("karl-weiss.jpg"), "JPEG", 85);
    ok &= portrait(QColor(240, 225, 200), QColor(100, 60, 30), true).save(file("frieda-mueller.jpg"), "JPEG", 85);
    (void)purple;
    (void)silver;
    return ok ? 0 : 1;
}
