/*
 * Converts GEDCOM text between bytes and Unicode for several charsets and guesses a file's
 * charset. Decoding maps each byte through a fixed table (code page 437, Windows-1252, ANSEL);
 * ANSEL's leading combining marks are moved behind their base letter and then composed. Encoding
 * goes the other way through reverse hash tables built once on first use. A character the charset
 * cannot hold becomes "?" and is counted when the caller asks. probeGedCharset reads the start of
 * a file for byte order marks, zero-byte patterns and the header's CHAR line, and may scan the
 * whole file to check whether it is really UTF-8.
 */
#include "gedcom/GedCharset.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Code page 437, bytes 0x80..0xFF.
constexpr char16_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Windows-1252, bytes 0x80..0x9F (0xA0..0xFF equal ISO 8859-1). The five
// bytes Windows leaves undefined keep their C1 code point, so they survive.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// ANSEL (Z39.47 with the GEDCOM 5.5 additions 0xBE, 0xBF, 0xCD..0xCF and the
// later 0xC7 eszett and 0xC8 euro), bytes 0xA0..0xFF. Bytes 0xE0..0xFE are
// combining marks. 0 marks an unassigned byte.
constexpr char16_t kAnsel[96] = {
    // 0xA0
    0x00A0, 0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9,
    0x00B7, 0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF, 0x02BC, 0,
    // 0xB0
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA,
    0x0131, 0x00A3, 0x00F0, 0, 0x01A1, 0x01B0, 0x25A1, 0x25A0,
    // 0xC0
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF,
    0x20AC, 0, 0, 0, 0, 0x0065, 0x006F, 0x00DF,
    // 0xD0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xE0: combining marks
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,
    0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,
    // 0xF0
    0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326,
    0x031C, 0x032E, 0xFE22, 0xFE23, 0, 0, 0x0313, 0,
};

bool isAnselMark(uchar b)
{
    // The mark range starts at 0xE0, and a zero entry there is an unassigned byte rather than a
    // mark. Callers pass any byte; b - 0xA0 stays within the table because the test first requires
    // b >= 0xE0.
    return b >= 0xE0 && kAnsel[b - 0xA0] != 0;
}

char16_t cp1252(uchar b)
{
    // Bytes below 0x80 and from 0xA0 up are equal to their code point. Only 0x80..0x9F go through
    // the table, with 0x80 at index 0.
    if (b < 0x80 || b >= 0xA0)
        return b;
    return kCp1252High[b - 0x80];
}

QString decodeCp1252(const char *bytes, qsizetype length, bool dosToAnsi)
{
    // Every byte yields exactly one UTF-16 unit, so the string is sized once and filled in place.
    QString out(length, Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < length; ++i) {
        uchar b = uchar(bytes[i]);
        // The DOS-to-ANSI remap comes first, so the table lookup below sees the remapped byte.
        if (dosToAnsi)
            b = dosToAnsiByte(b);
        d[i] = QChar(cp1252(b));
    }
    return out;
}

QString decodeCp437(const char *bytes, qsizetype length)
{
    QString out(length, Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < length; ++i) {
        const uchar b = uchar(bytes[i]);
        d[i] = QChar(b < 0x80 ? char16_t(b) : kCp437[b - 0x80]);
    }
    return out;
}

// In ANSEL a combining mark precedes its base letter; in Unicode it follows.
// Marks are collected until their base arrives and are then written behind
// it; the result is composed so that "e8 61" becomes U+00E4, not a + U+0308.
QString decodeAnsel(const char *bytes, qsizetype length)
{
    QString out;
    out.reserve(length);
    QString pendingMarks;
    // Set only when a mark was seen, so lines without marks skip normalization.
    bool composed = false;
    for (qsizetype i = 0; i < length; ++i) {
        const uchar b = uchar(bytes[i]);
        if (isAnselMark(b)) {
            pendingMarks += QChar(kAnsel[b - 0xA0]);
            composed = true;
            continue;
        }
        char16_t c = b;
        // Bytes 0x80..0x9F and unassigned table entries become U+FFFD, so nothing in them is
        // passed through as a character.
        if (b >= 0x80 && b < 0xA0)
            c = 0xFFFD;               // C1 controls are not ANSEL text
        else if (b >= 0xA0)
            c = kAnsel[b - 0xA0] ? kAnsel[b - 0xA0] : char16_t(0xFFFD);
        out += QChar(c);
        // The marks collected before this character attach to it. Trace "e8 61": 0xE8 is held
        // back, "a" is written, the mark follows, and NFC then composes the pair.
        if (!pendingMarks.isEmpty()) {
            out += pendingMarks;
            pendingMarks.clear();
        }
    }
    // Marks left at the end stay in the text as plain combining characters.
    out += pendingMarks;              // marks without a base at the end of the line
    return composed ? out.normalized(QString::NormalizationForm_C) : out;
}

// Reverse tables of the encoders: Unicode to ANSEL spacing byte, to ANSEL
// combining-mark byte, and to the Windows-1252 bytes 0x80..0x9F.
struct TEncodeTables
{
    QHash<char16_t, uchar> anselSpacing;
    QHash<char16_t, uchar> anselMark;
    QHash<char16_t, uchar> cp1252High;
};

const TEncodeTables &encodeTables()
{
    // Built on first use; a function-local static is initialised once even with several threads.
    static const TEncodeTables tables = [] {
        TEncodeTables t;
        for (int b = 0xA0; b <= 0xFF; ++b) {
            const char16_t c = kAnsel[b - 0xA0];
            // Entries below 0x80 are skipped, so encoding never produces those bytes for plain
            // letters.
            if (c == 0 || c < 0x80)
                continue;   // unassigned, or the 0xCD/0xCE spellings of plain e and o
            // When two bytes give the same spacing character, the first byte found is kept.
            if (isAnselMark(uchar(b)))
                t.anselMark.insert(c, uchar(b));
            else if (!t.anselSpacing.contains(c))
                t.anselSpacing.insert(c, uchar(b));
        }
        // Overrides the first-found byte for eszett, which appears at both 0xC7 and 0xCF.
        t.anselSpacing.insert(0x00DF, 0xCF);   // eszett: the GEDCOM 5.5 byte, not the later 0xC7
        // The five C1 entries map to themselves, so those code points encode back to their
        // original bytes.
        for (int b = 0x80; b < 0xA0; ++b)
            t.cp1252High.insert(kCp1252High[b - 0x80], uchar(b));
        return t;
    }();
    return tables;
}

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// One character that is not representable, as "?"; a surrogate pair counts
// once.
void unencodableAt(QStringView text, qsizetype &i, QByteArray &out, int *unencodable)
{
    // Advancing past the low surrogate lets the caller's ++i skip the whole pair, so one "?"
    // stands for one character.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        ++i;
    out += '?';
    // The counter is optional; a null pointer only suppresses counting.
    if (unencodable)
        ++*unencodable;
}

QByteArray encodeCp1252(QStringView text, int *unencodable)
{
    const TEncodeTables &tables = encodeTables();
    // A letter stored decomposed (a + U+0308) has its composed form in 1252.
    QString composed;
    bool needsComposing = false;
    for (QChar c : text)
        needsComposing = needsComposing || c.isMark();
    if (needsComposing) {
        composed = text.toString().normalized(QString::NormalizationForm_C);
        text = composed;
    }
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Code points 0xA0..0xFF are the same bytes in Windows-1252; 0x80..0x9F code points only
        // encode through the reverse table.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            out += char(c);
        else if (const auto it = tables.cp1252High.constFind(c); it != tables.cp1252High.cend())
            out += char(it.value());
        else
            unencodableAt(text, i, out, unencodable);
    }
    return out;
}

// The ANSEL bytes of one precomposed character (marks, then the base), or
// empty when ANSEL cannot hold it. Remembered per character: names repeat
// the same few letters with diacritics.
QByteArray anselBytesOf(char16_t c)
{
    // One cache per thread needs no locking. Empty results are cached too, so characters ANSEL
    // cannot hold are also looked up only once.
    thread_local QHash<char16_t, QByteArray> known;
    const auto hit = known.constFind(c);
    if (hit != known.cend())
        return hit.value();
    const TEncodeTables &tables = encodeTables();
    QByteArray bytes;
    if (const auto it = tables.anselSpacing.constFind(c); it != tables.anselSpacing.cend()) {
        bytes += char(it.value());
    } else {
        const QString nfd = QString(QChar(c)).normalized(QString::NormalizationForm_D);
        const char16_t base = nfd[0].unicode();
        // The decomposition path requires at least one mark, and every mark must have an ANSEL
        // byte. Marks are written first, then the base, so "ä" gives the bytes e8 61.
        bool ok = nfd.size() > 1;
        for (qsizetype m = 1; m < nfd.size() && ok; ++m) {
            const auto mark = tables.anselMark.constFind(nfd[m].unicode());
            ok = mark != tables.anselMark.cend();
            if (ok)
                bytes += char(mark.value());
        }
        // The base must be ASCII or a spacing ANSEL character; otherwise all bytes are cleared and
        // the character counts as unencodable.
        if (ok && base < 0x80)
            bytes += char(base);
        else if (const auto it = tables.anselSpacing.constFind(base); ok && it != tables.anselSpacing.cend())
            bytes += char(it.value());
        else
            bytes.clear();
    }
    known.insert(c, bytes);
    return bytes;
}

QByteArray encodeAnsel(QStringView text, int *unencodable)
{
    bool hasMarks = false;
    for (QChar c : text)
        hasMarks = hasMarks || c.isMark();
    // Without any combining marks, each character can be encoded alone through the per-character
    // cache.
    if (!hasMarks) {   // every character stands alone
        QByteArray out;
        out.reserve(text.size() + 8);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c < 0x80) {
                out += char(c);
                continue;
            }
            // Surrogate halves never have ANSEL bytes, so a character above the BMP goes straight
            // to unencodableAt.
            const QByteArray bytes = text[i].isSurrogate() ? QByteArray() : anselBytesOf(c);
            if (bytes.isEmpty())
                unencodableAt(text, i, out, unencodable);
            else
                out += bytes;
        }
        return out;
    }
    const TEncodeTables &tables = encodeTables();
    // Decomposed, every letter with diacritics is a base followed by its
    // marks; ANSEL writes the marks first.
    const QString nfd = text.toString().normalized(QString::NormalizationForm_D);
    QByteArray out;
    out.reserve(nfd.size() + 8);
    for (qsizetype i = 0; i < nfd.size(); ++i) {
        const char16_t base = nfd[i].unicode();
        // end marks the first position after this base's run of combining marks.
        qsizetype end = i + 1;
        while (end < nfd.size() && nfd[end].isMark())
            ++end;
        QByteArray marks;
        bool ok = true;
        // One mark without an ANSEL byte fails the whole cluster.
        for (qsizetype m = i + 1; m < end && ok; ++m) {
            const auto it = tables.anselMark.constFind(nfd[m].unicode());
            ok = it != tables.anselMark.cend();
            if (ok)
                marks += char(it.value());
        }
        char baseByte = 0;
        // A combining mark below 0x80 is impossible, but the isMark test keeps a mark from being
        // taken as a base.
        if (base < 0x80 && !nfd[i].isMark()) {
            baseByte = char(base);
        } else if (const auto it = tables.anselSpacing.constFind(base); it != tables.anselSpacing.cend()) {
            baseByte = char(it.value());
        } else if (const auto mark = tables.anselMark.constFind(base); mark != tables.anselMark.cend()) {
            // A mark without a base letter stays a mark before a blank.
            marks.prepend(char(mark.value()));
            baseByte = ' ';
        } else {
            ok = false;
        }
        if (ok) {
            out += marks;
            out += baseByte;
        } else {
            // A failing cluster becomes a single "?", base and marks together. end is pushed past
            // a surrogate pair if unencodableAt consumed one.
            qsizetype at = i;
            unencodableAt(nfd, at, out, unencodable);
            end = std::max(end, at + 1);
        }
        // Jumps to the last mark of the cluster, so the loop's ++i lands on the next base.
        i = end - 1;
    }
    return out;
}

QString charsetKey(const QString &name)
{
    // Makes names comparable regardless of case, blanks, hyphens and underscores: "utf-8" and
    // "Utf_8" both give "UTF8", and "IBM PC" gives "IBMPC".
    QString key = name.trimmed().toUpper();
    key.remove(u' ');
    key.remove(u'-');
    key.remove(u'_');
    return key;
}

} // namespace

uchar dosToAnsiByte(uchar b)
{
    // Starts from the identity, so every byte without an entry in pairs maps to itself.
    static const std::array<uchar, 256> table = [] {
        std::array<uchar, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = uchar(i);
        const uchar pairs[][2] = {
            {0x80, 0xC7}, {0x81, 0xFC}, {0x82, 0xE9}, {0x83, 0xE2}, {0x84, 0xE4}, {0x85, 0xE0},
            {0x86, 0xE5}, {0x87, 0xE7}, {0x88, 0xEA}, {0x89, 0xEB}, {0x8A, 0xE8}, {0x8B, 0xEF},
            {0x8C, 0xEE}, {0x8E, 0xC4}, {0x8F, 0xC5}, {0x90, 0xC9}, {0x91, 0xE6}, {0x92, 0xC6},
            {0x93, 0xF4}, {0x94, 0xF6}, {0x95, 0xF2}, {0x96, 0xFB}, {0x97, 0xF9}, {0x98, 0x5F},
            {0x99, 0xD6}, {0x9A, 0xDC}, {0x9C, 0xA3}, {0xA0, 0xE1}, {0xA1, 0xED}, {0xA2, 0xF3},
            {0xA3, 0xFA}, {0xA4, 0xF1}, {0xA5, 0xD1}, {0xAB, 0xBD}, {0xAC, 0xBC}, {0xE1, 0xDF},
            {0xEC, 0x38}, {0xF0, 0x3D}, {0xF7, 0x7E},
        };
        for (const auto &p : pairs)
            t[p[0]] = p[1];
        return t;
    }();
    return table[b];
}

QByteArray encodeGedText(QStringView text, TGedCharset charset, int *unencodable)
{
    // Pure ASCII text is returned as its single-byte form without consulting the charset.
    if (isAscii(text))
        return text.toLatin1();
    switch (charset) {
    case TGedCharset::Ansi:
        return encodeCp1252(text, unencodable);
    case TGedCharset::Ansel:
        return encodeAnsel(text, unencodable);
    // Any charset other than Ansi and Ansel is encoded as UTF-8.
    default:
        return text.toUtf8();
    }
}

bool isValidUtf8(const char *bytes, qsizetype length)
{
    const auto *s = reinterpret_cast<const uchar *>(bytes);
    qsizetype i = 0;
    while (i < length) {
        const uchar c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        // Lead bytes C0, C1 and F5..FF are rejected outright, because they can only start overlong
        // or out-of-range sequences.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence would run past the end of the buffer, so it is rejected as truncated.
        if (i + extra >= length)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::optional<TGedCharset> gedCharsetFromName(const QString &name)
{
    const QString key = charsetKey(name);
    // An empty or unknown name gives nullopt, which probeGedCharset treats as having no usable
    // CHAR value.
    if (key == u"AUTO")
        return TGedCharset::Auto;
    if (key == u"ANSEL")
        return TGedCharset::Ansel;
    if (key == u"UTF8")
        return TGedCharset::Utf8;
    // "UNICODE" is read as UTF-16 with no byte order fixed.
    if (key == u"UTF16" || key == u"UNICODE")
        return TGedCharset::Utf16;
    if (key == u"UTF16LE")
        return TGedCharset::Utf16LE;
    if (key == u"UTF16BE")
        return TGedCharset::Utf16BE;
    if (key == u"ANSI" || key == u"WINDOWS" || key == u"ASCII" || key == u"CP1252"
        || key == u"WINDOWS1252" || key == u"LATIN1" || key == u"ISO88591")
        return TGedCharset::Ansi;
    if (key == u"IBMPC" || key == u"IBMWINDOWS" || key == u"DOS" || key == u"CP437"
        || key == u"IBM437")
        return TGedCharset::IbmPc;
    if (key == u"DOSANSI")
        return TGedCharset::DosAnsi;
    return std::nullopt;
}

QString gedCharsetDisplayName(TGedCharset charset)
{
    switch (charset) {
    case TGedCharset::Auto: return u"automatisch"_s;
    case TGedCharset::Ansel: return u"ANSEL"_s;
    case TGedCharset::Utf8: return u"UTF-8"_s;
    case TGedCharset::Utf16: return u"UTF-16"_s;
    case TGedCharset::Utf16LE: return u"UTF-16 LE"_s;
    case TGedCharset::Utf16BE: return u"UTF-16 BE"_s;
    case TGedCharset::Ansi: return u"Windows-1252"_s;
    case TGedCharset::IbmPc: return u"DOS (Codepage 437)"_s;
    case TGedCharset::DosAnsi: return u"DOS nach ANSI"_s;
    }
    // Reached only for a value outside the enumeration; the result is then empty.
    return QString();
}

QString decodeGedLine(const char *bytes, qsizetype length, TGedCharset charset)
{
    switch (charset) {
    case TGedCharset::Ansel:
        return decodeAnsel(bytes, length);
    case TGedCharset::Utf8:
        // Each line is validated on its own, and an invalid line falls back to Windows-1252
        // instead of producing replacement characters.
        if (isValidUtf8(bytes, length))
            return QString::fromUtf8(bytes, length);
        return decodeCp1252(bytes, length, false);
    case TGedCharset::IbmPc:
        return decodeCp437(bytes, length);
    case TGedCharset::DosAnsi:
        return decodeCp1252(bytes, length, true);
    case TGedCharset::Ansi:
    // Any other value, including the UTF-16 ones, is decoded as Windows-1252 here.
    default:
        return decodeCp1252(bytes, length, false);
    }
}

namespace {

struct TUtf8Verdict
{
    bool valid = true;       // every line is valid UTF-8
    bool multiByte = false;  // some byte is above 0x7F
};

// Lines never split a UTF-8 sequence, so checking chunk by chunk at line
// ends is exact.
TUtf8Verdict scanUtf8(QFile &file)
{
    TUtf8Verdict verdict;
    // The probe has already read the file's head, so scanning restarts at offset 0.
    file.seek(0);
    QByteArray carry;
    const auto check = [&](const char *bytes, qsizetype length) {
        // The loop stops at the first invalid chunk, so overwriting valid here cannot hide an
        // earlier failure.
        verdict.valid = isValidUtf8(bytes, length);
        if (!verdict.multiByte)
            verdict.multiByte = std::any_of(bytes, bytes + length, [](char c) { return uchar(c) >= 0x80; });
    };
    while (verdict.valid && !file.atEnd()) {
        QByteArray chunk = carry + file.read(1024 * 1024);
        const qsizetype cut = chunk.lastIndexOf('\n');
        // No newline in the chunk yet and more data to read: the whole chunk is carried and
        // extended by the next read.
        if (cut < 0 && !file.atEnd()) {
            carry = chunk;
            continue;
        }
        // Only whole lines are checked; the part after the last newline is carried to the next
        // chunk.
        const qsizetype end = file.atEnd() ? chunk.size() : cut + 1;
        check(chunk.constData(), end);
        carry = chunk.mid(end);
    }
    // Checks any bytes left over when the loop ends with data still carried.
    if (verdict.valid && !carry.isEmpty())
        check(carry.constData(), carry.size());
    return verdict;
}

} // namespace

std::optional<TGedCharsetProbe> probeGedCharset(const QString &fileName, TGedCharset override)
{
    QFile file(fileName);
    // Only an unreadable file gives nullopt; every other case returns a probe.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(64 * 1024);
    TGedCharsetProbe probe;
    const auto *h = reinterpret_cast<const uchar *>(head.constData());
    const qsizetype n = head.size();

    TGedCharset utf16 = TGedCharset::Auto;
    if (n >= 2 && h[0] == 0xFF && h[1] == 0xFE) {
        utf16 = TGedCharset::Utf16LE;
        probe.bomLength = 2;
    } else if (n >= 2 && h[0] == 0xFE && h[1] == 0xFF) {
        utf16 = TGedCharset::Utf16BE;
        probe.bomLength = 2;
    } else if (n >= 2 && h[0] != 0 && h[1] == 0) {
        utf16 = TGedCharset::Utf16LE;     // "0\0 \0H\0..." without a BOM
    } else if (n >= 2 && h[0] == 0 && h[1] != 0) {
        utf16 = TGedCharset::Utf16BE;
    }
    const bool utf8Bom = n >= 3 && h[0] == 0xEF && h[1] == 0xBB && h[2] == 0xBF;

    // An explicit UTF-16 override or any UTF-16 evidence ends the probe here, before the 8-bit
    // CHAR parsing. Little-endian is assumed when nothing shows the order.
    if (override == TGedCharset::Utf16 || (override == TGedCharset::Auto && utf16 != TGedCharset::Auto)) {
        probe.charset = utf16 == TGedCharset::Auto ? TGedCharset::Utf16LE : utf16;
        return probe;
    }
    if (utf8Bom)
        probe.bomLength = 3;

    // The header's CHAR line: "1 CHAR value" before the second level-0 line.
    // Its value is ASCII in every 8-bit charset, so the raw bytes suffice.
    int recordsSeen = 0;
    // Splitting on both newline and carriage return handles CR-only, LF-only and CR LF line ends.
    for (const QByteArray &raw : head.split('\n')) {
        for (const QByteArray &piece : raw.split('\r')) {
            const QByteArray line = piece.trimmed();
            if (line.startsWith("0 ") || line == "0") {
                // The first level-0 line is the header itself; the second ends the header, so the
                // CHAR search stops there.
                if (++recordsSeen > 1)
                    break;
            }
            // line.mid(7) skips the seven characters "1 CHAR " or "1 CHAR\t".
            if (line.startsWith("1 CHAR ") || line.startsWith("1 CHAR\t"))
                probe.charValue = QString::fromLatin1(line.mid(7).trimmed());
        }
        if (recordsSeen > 1)
            break;
    }

    // An explicit override wins over everything read, but the CHAR value found is still reported
    // in the probe.
    if (override != TGedCharset::Auto) {
        probe.charset = override;
        return probe;
    }
    // A UTF-8 BOM takes precedence over the declared CHAR value.
    if (utf8Bom) {
        probe.charset = TGedCharset::Utf8;
        return probe;
    }
    const std::optional<TGedCharset> declared = gedCharsetFromName(probe.charValue);
    // A declared Auto or UTF-16 is ignored, since this header was readable as 8-bit text.
    if (!probe.charValue.isEmpty() && declared && *declared != TGedCharset::Auto
        && *declared != TGedCharset::Utf16) {
        probe.charset = *declared;
        if (*declared == TGedCharset::Ansel || *declared == TGedCharset::Ansi) {
            // A file declaring ANSEL or ANSI but valid as UTF-8 with at least one byte above 0x7F
            // is read as UTF-8. A pure ASCII file keeps its declared charset.
            const TUtf8Verdict verdict = scanUtf8(file);
            if (verdict.valid && verdict.multiByte) {
                probe.charset = TGedCharset::Utf8;
                probe.note = u"Der Kopf nennt den Zeichensatz %1, die Datei ist aber in UTF-8 geschrieben; "
                             "sie wird als UTF-8 gelesen."_s.arg(probe.charValue);
            }
        }
        return probe;
    }
    // No usable CHAR: UTF-8 when the whole file is valid UTF-8.
    probe.charset = scanUtf8(file).valid ? TGedCharset::Utf8 : TGedCharset::DosAnsi;
    return probe;
}
