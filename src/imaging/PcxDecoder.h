#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes a ZSoft PCX picture: run-length encoded or raw, with
//   1 bit  x 1-4 planes  (monochrome, 4/8/16 colours from the header palette),
//   8 bits x 1 plane     (256 colours from the palette at the file's end, or
//                         grey levels when that palette is missing),
//   8 bits x 3 planes    (RGB), 8 bits x 4 planes (RGBA).
// Returns a null image and sets *error when the data is not such a picture
// or ends too early.
QImage decodePcx(const QByteArray &data, QString *error = nullptr);
