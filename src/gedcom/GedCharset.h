#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

// The character sets a GEDCOM file may be written in. Qt 6 has no codecs for
// ANSEL or the DOS and Windows code pages, so the single-byte ones are
// decoded through our own tables.
enum class TGedCharset {
    Auto,      // decide from the byte order mark, the header's CHAR and the bytes
    Ansel,     // ANSI/NISO Z39.47 with the GEDCOM additions; marks precede their letter
    Utf8,
    Utf16,     // byte order from the BOM or the zero-byte pattern
    Utf16LE,
    Utf16BE,
    Ansi,      // Windows-1252 (ASCII and ISO 8859-1 files read the same way)
    IbmPc,     // code page 437
    DosAnsi,   // the DOS-to-ANSI byte table, then Windows-1252 (files without CHAR)
};

// The charset named by a header CHAR value or a --charset option ("ANSEL",
// "UTF-8", "UNICODE", "ANSI", "WINDOWS", "ASCII", "IBMPC", "IBM WINDOWS",
// "DOS", "auto", ...); case and surrounding blanks do not matter.
std::optional<TGedCharset> gedCharsetFromName(const QString &name);
// "ANSEL", "UTF-8", "UTF-16 LE", ... for the header preview.
QString gedCharsetDisplayName(TGedCharset charset);

// Decodes one line of a single-byte or UTF-8 charset (not UTF-16; not Auto).
// ANSEL combining marks are moved behind their base letter and composed
// (NFC). A UTF-8 line with invalid bytes is read as Windows-1252 instead, so
// that no byte turns into a replacement character.
QString decodeGedLine(const char *bytes, qsizetype length, TGedCharset charset);

// The DOS-to-ANSI byte table (code page 437 bytes to Windows-1252 bytes) of
// the "DOS nach ANSI konvertieren" option; bytes it does not list stay.
uchar dosToAnsiByte(uchar b);

bool isValidUtf8(const char *bytes, qsizetype length);

// Encodes `text` for a file written in `charset` (Ansi, Ansel or Utf8; any
// other charset is written as UTF-8). ANSEL writes a letter with diacritics
// as its combining marks followed by the base letter, the order the decoder
// expects. A character the charset cannot hold becomes "?" and is added to
// `unencodable`.
QByteArray encodeGedText(QStringView text, TGedCharset charset, int *unencodable = nullptr);

// What the start of a file says about its charset.
struct TGedCharsetProbe
{
    TGedCharset charset = TGedCharset::DosAnsi;  // never Auto or Utf16
    QString charValue;       // the header's CHAR value; empty when there is none
    int bomLength = 0;       // bytes of a byte order mark to skip
    QString note;            // set when the bytes overrule the header's CHAR (a German sentence)
};

// Decides the charset of `fileName`: a BOM or the zero-byte pattern of UTF-16
// first, then the CHAR line of the header, then (no usable CHAR) UTF-8 when
// every byte of the file is valid UTF-8, else DosAnsi. A header declaring
// ASCII, ANSEL or ANSI is overruled when the bytes above 0x7F hold at least
// one multi-byte sequence and form valid UTF-8 throughout: such a file was
// written as UTF-8 (`note` then says so). `override` other than
// Auto wins over CHAR and the bytes (Utf16 still takes its order from the
// file). Returns nullopt when the file cannot be read.
std::optional<TGedCharsetProbe> probeGedCharset(const QString &fileName, TGedCharset override);
