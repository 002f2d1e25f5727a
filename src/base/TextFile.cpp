/*
 * Converts between bytes and text for Kinlore's own text files and reads and writes such files
 * line by line. Reading decodes UTF-8 first and falls back to the Windows-1252 table when the
 * bytes are not valid UTF-8. Writing produces UTF-8 with an LF after every line and goes through
 * writeFileSafely, so the target is replaced only as a whole.
 */
#include "base/TextFile.h"
#include "base/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <iterator>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five undefined
// bytes there map to the C1 control of the same value, as Windows does.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString decodeWindows1252(QByteArrayView bytes)
{
    // Each byte yields exactly one UTF-16 unit, so the string is sized to the byte count up front
    // and filled through a raw pointer.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        // Only 0x80..0x9F go through the table; every other byte equals its Latin-1 code point,
        // e.g. 0xE4 becomes U+00E4.
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return text;
}

QByteArray encodeWindows1252(QStringView text, bool *lossless)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    bool exact = true;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        // ASCII and U+00A0..U+00FF have the same value in Windows-1252; everything else is
        // searched in the 32-entry table, and the index found plus 0x80 is the byte.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *out++ = char(c);
            continue;
        }
        const char16_t *hit = std::find(std::begin(kCp1252High), std::end(kCp1252High), c);
        if (hit != std::end(kCp1252High)) {
            *out++ = char(0x80 + (hit - std::begin(kCp1252High)));
        } else {
            *out++ = '?';
            // A surrogate half is never in the table, so a character outside the BMP becomes two
            // '?' and clears exact.
            exact = false;
        }
    }
    if (lossless)
        *lossless = exact;
    return bytes;
}

QString decodeText(const QByteArray &bytes)
{
    // Stateless decoding treats the array as complete, so a multibyte sequence cut off at the end
    // counts as an error and selects the fallback.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return decodeWindows1252(bytes);
    // The byte-order mark is dropped only on the UTF-8 path; the Windows-1252 path keeps every
    // byte as a character.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QStringList readTextLines(const QString &path, bool *ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    // *ok reports only that the file opened; decoding itself cannot fail, since invalid UTF-8
    // falls back to Windows-1252.
    if (ok)
        *ok = true;
    const QString text = decodeText(file.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b", ""; dropping that one empty element means a final line end
    // adds no line, and an empty file yields no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // CR is removed after splitting on LF, so CR LF and LF files give the same lines; only a CR at
    // the end of a line is removed.
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

bool writeTextLines(const QString &path, const QStringList &lines, QString *error)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    const TResult<void> written = writeFileSafely(path, bytes);
    if (!written && error)
        *error = written.error();
    return bool(written);
}

QString findFileIgnoringCase(const QString &directory, const QString &fileName)
{
    const QDir dir(directory);
    const QString exact = dir.filePath(fileName);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    // With no match the exact path is returned anyway, so the caller still gets a path in
    // `directory`.
    return exact;
}
