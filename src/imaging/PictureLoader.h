#pragma once
// src/imaging: picture decoding for media and previews, core code above
// src/base. Qt's image readers plus the formats Qt does not read.
#include <QImage>
#include <QSize>
#include <QString>

// Whether the file name ends in one of the picture extensions the program
// offers: .BMP .JPG .JIF .DIB .RLE .TGA .PCX .GIF (any case).
bool isSupportedPicture(const QString &fileName);

// Loads a picture file. BMP, DIB and RLE are recognised by their content,
// JPEG and GIF go through Qt's image readers, PCX and TGA (by the suffix)
// through our own decoders; other formats Qt reads are loaded as well. Returns a null image
// and sets *error to "Bilddatei <name> existiert nicht." when the file is
// missing, or to "Can not load picture <name>" when it cannot be decoded.
QImage loadPicture(const QString &fileName, QString *error = nullptr);

// The size that fits `picture` into maxWidth x maxHeight with its aspect
// ratio kept: the full width when the box is relatively taller than the
// picture, else the full height; the other side is cut towards zero. A
// 200 x 400 picture in a 100 x 100 box gives 50 x 100.
// Returns `picture` unchanged when any of the four numbers is zero.
QSize fitPictureSize(QSize picture, int maxWidth, int maxHeight);
