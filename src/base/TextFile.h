#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Text files that only Kinlore reads: written as UTF-8, read as UTF-8 with
// a fallback to Windows-1252 for files older versions wrote in the Windows
// ANSI code page.

// Windows-1252 both ways. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value
// and back, so foreign files round-trip byte for byte. encodeWindows1252
// writes "?" for a character the code page lacks (a surrogate pair gives
// two) and then sets *lossless to false.
QString decodeWindows1252(QByteArrayView bytes);
QByteArray encodeWindows1252(QStringView text, bool *lossless = nullptr);

// Decodes `bytes` as UTF-8 (a leading byte-order mark is dropped); when they
// are not valid UTF-8, as Windows-1252.
QString decodeText(const QByteArray &bytes);

// The lines of a text file, line ends CR LF or LF; no trailing empty line
// for a final line end. An unreadable file sets *ok to false and yields none.
QStringList readTextLines(const QString &path, bool *ok = nullptr);

// Replaces `path` by `lines` (UTF-8, each ended by LF) through a temporary
// file, so a failed write leaves the previous file intact. False on failure,
// and *error (when given) the German text naming the file and the cause.
bool writeTextLines(const QString &path, const QStringList &lines, QString *error = nullptr);

// The existing file in `directory` whose name equals `fileName` without
// regard to case; the exact name in `directory` when there is none.
QString findFileIgnoringCase(const QString &directory, const QString &fileName);
