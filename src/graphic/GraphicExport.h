#pragma once
// Writes a laid-out graphic as a picture file: SVG, a one-page PDF of the
// drawing's size, PNG, or an enhanced metafile (EMF). Files go through TSafeFile: a failure leaves an
// existing file untouched. Needs a QGuiApplication (fonts).
#include "base/Result.h"

#include <QString>

class QMimeData;
class TGraphicDoc;

enum class TGraphicFormat { Svg, Pdf, Png, Emf };

// PNG pictures are scaled down to at most this many pixels.
inline constexpr qint64 kMaxPngPixels = 64'000'000;

TResult<void> exportGraphic(TGraphicDoc &doc, TGraphicFormat format, const QString &file);
// The file's bytes without writing them (the clipboard takes these).
QByteArray graphicBytes(TGraphicDoc &doc, TGraphicFormat format);
// The clipboard's content for "In Zwischenablage kopieren": SVG
// ("image/svg+xml"), PNG ("image/png", and as the clipboard's image) and
// the EMF bytes ("image/x-emf"; Linux has no metafile convention).
QMimeData *graphicMimeData(TGraphicDoc &doc);
