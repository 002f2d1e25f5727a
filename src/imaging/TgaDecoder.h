#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes a Truevision TGA picture, version 1 or 2 (the footer is not
// needed): colour-mapped (8 or 16 bit indexes into a 15/16/24/32-bit map),
// true-colour (15/16/24/32 bit) and grey (8 bit, or 16 with alpha), each raw
// or run-length encoded, in any of the four pixel orders. Alpha counts only
// when the header gives the pixels alpha bits.
// Returns a null image and sets *error when the data is not such a picture
// or ends too early.
//
// Qt's own TGA reader takes only uncompressed true-colour files that carry
// the version 2 footer, which leaves out most TGA files in the wild.
QImage decodeTga(const QByteArray &data, QString *error = nullptr);
