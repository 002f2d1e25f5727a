#pragma once
// The graphic file (".klg"): a built, laid-out and perhaps hand-edited
// graphic saved as it stands — boxes with their measured sizes, positions
// and ready-made lines, clusters, edges, free objects and the document
// settings the drawing needs. Loading builds and lays out nothing.
//
// Layout "1.1", little-endian, no padding. Strings are short strings
// (length byte + at most 255 bytes) in Windows-1252, which other
// installations read. When a document holds text the code page cannot
// carry, every string of that file is UTF-8 instead and reserved header
// item 4 is kUtf8Strings; older readers ignore the item and still open it.
//
// Everything read is checked: counts against the bytes left, element
// indices, every box in exactly one cluster, the header's enumerations.
// A file that breaks a rule yields the German text of its section; a
// hostile file never crashes the reader nor makes it allocate more than
// the file's size suggests.
#include "base/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class TGraphicDoc;
struct TGraphicSettings;

inline constexpr qint32 kPlainStrings = 100;   // header items 4 and 5 as written
inline constexpr qint32 kUtf8Strings = 101;    // header item 4: the strings are UTF-8
// A copy box is stored with its person's Id plus this.
inline constexpr qint32 kCopyIdOffset = 10000000;

struct TGraphicFileInfo
{
    QString version;       // "1.1"
    bool utf8 = false;     // strings were UTF-8 (header item 4 = kUtf8Strings)
};

// The file's bytes for `doc` as it stands.
QByteArray graphicFileBytes(const TGraphicDoc &doc);
// Writes the file through TSafeFile: on failure the German text with the
// system's reason, and an existing file stays as it was.
TResult<void> saveGraphicFile(const TGraphicDoc &doc, const QString &file);

// Reads a graphic into `doc`, which should be fresh. `settings` is the
// current configuration's: the file's own values (fonts, colours, tree
// kind, line style, partners, pictures, picture height, pen colour, media
// directory) override it. `fileName` is only for the messages.
//
// Picture files are opened read-only and only when they are regular
// files. One that cannot be read is logged ("Bild \"p\" kann nicht geladen
// werden."), drawn as nothing, and keeps its name, so a re-save writes it
// back. A missing picture whose path begins with the file's media directory
// is looked for under the current one (settings.mediaDirectory) with the
// rest of its path, and taken from there when found.
//
// On failure `doc` holds no boxes, clusters, edges or free objects.
TResult<TGraphicFileInfo> readGraphicFile(TGraphicDoc &doc, QByteArrayView bytes, const QString &fileName,
                                          const TGraphicSettings &settings);
TResult<TGraphicFileInfo> loadGraphicFile(TGraphicDoc &doc, const QString &file, const TGraphicSettings &settings);

// `file` re-based from `storedMedia` onto `currentMedia`: the part after
// the stored directory (compared without regard to case or to "\" versus
// "/") joined to the current one. Empty when `file` does not lie inside
// `storedMedia`.
QString rebasedPicturePath(const QString &file, const QString &storedMedia, const QString &currentMedia);
