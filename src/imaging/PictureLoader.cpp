#include "imaging/PictureLoader.h"

#include "imaging/PcxDecoder.h"
#include "imaging/TgaDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

using namespace Qt::StringLiterals;

bool isSupportedPicture(const QString &fileName)
{
    static const QStringList extensions = {u".BMP"_s, u".JPG"_s, u".JIF"_s, u".DIB"_s,
                                           u".RLE"_s, u".TGA"_s, u".PCX"_s, u".GIF"_s};
    const QString upper = fileName.toUpper();
    for (const QString &extension : extensions) {
        if (upper.endsWith(extension))
            return true;
    }
    return false;
}

namespace {

QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage readWithQt(const QString &fileName)
{
    // A ".dib" or ".rle" file is a BMP with its file header (".rle" one with
    // run-length encoded pixels). Qt takes the suffix "dib" for a bare bitmap
    // without that header, so these are read as BMP first.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"dib" || suffix == u"rle") {
        QImageReader bmp(fileName, "bmp");
        const QImage image = bmp.read();
        if (!image.isNull())
            return image;
    }
    // ".jif" names no Qt format; the reader then falls back to the content,
    // which identifies a JPEG.
    QImageReader reader(fileName);
    return reader.read();
}

} // namespace

QImage loadPicture(const QString &fileName, QString *error)
{
    if (!QFileInfo(fileName).isFile()) {
        if (error)
            *error = u"Bilddatei "_s + fileName + u" existiert nicht."_s;
        return QImage();
    }
    // PCX and TGA have no reliable signature and are known by the suffix.
    // Qt reads only a few kinds of TGA file (see decodeTga), so ours reads them all.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    QImage image;
    if (suffix == u"pcx")
        image = decodePcx(readAll(fileName));
    else if (suffix == u"tga")
        image = decodeTga(readAll(fileName));
    else
        image = readWithQt(fileName);
    if (image.width() == 0) {
        if (error)
            *error = u"Can not load picture "_s + fileName;
        return QImage();
    }
    return image;
}

QSize fitPictureSize(QSize picture, int maxWidth, int maxHeight)
{
    if (picture.width() == 0 || picture.height() == 0 || maxWidth == 0 || maxHeight == 0)
        return picture;
    const double ratio = double(picture.height()) / picture.width();
    if (double(maxHeight) / maxWidth > ratio)
        return QSize(maxWidth, int(ratio * maxWidth));
    return QSize(int(maxHeight / ratio), maxHeight);
}
