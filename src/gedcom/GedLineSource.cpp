/*
 * Reads a file as lines through a sliding byte buffer. fill() drops the bytes already handed out
 * and appends the next chunk. readLine() scans from m_pos for a CR or LF code unit, decodes the
 * bytes before it, then moves m_pos and m_consumed past the break. For UTF-16 every step moves by
 * whole two-byte units, so a break byte inside another character is never taken. A line that
 * reaches kMaxLineBytes without a break is handed out cut with m_skipping set, and the next
 * readLine() first drops its rest through skipRestOfLine(). open() resets all this state and must
 * come before any read.
 */
#include "gedcom/GedLineSource.h"

namespace {
// Bytes read per fill(). Before a fill the unread part of a line is below kMaxLineBytes, so the
// buffer stays under kMaxLineBytes plus one chunk.
constexpr qint64 kChunk = 256 * 1024;
}

bool TGedLineSource::open(const QString &fileName, TGedCharset charset, int skipBytes)
{
    // Only Utf16LE and Utf16BE state a byte order, so the caller must have resolved Auto and plain
    // Utf16 first.
    Q_ASSERT(charset != TGedCharset::Auto && charset != TGedCharset::Utf16);
    m_file.close();
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_charset = charset;
    m_unit = (charset == TGedCharset::Utf16LE || charset == TGedCharset::Utf16BE) ? 2 : 1;
    m_bigEndian = charset == TGedCharset::Utf16BE;
    m_size = m_file.size();
    m_buffer.clear();
    m_pos = 0;
    m_consumed = 0;
    m_skipping = false;
    m_cutLines = 0;
    // The byte order mark is read and thrown away but still counted, so position() stays a file
    // offset comparable with size().
    if (skipBytes > 0) {
        m_file.read(skipBytes);
        m_consumed = skipBytes;
    }
    return true;
}

// Appends the next chunk of the file; false when nothing more came.
bool TGedLineSource::fill()
{
    // Removing the handed-out bytes shifts every index down by the old m_pos; a caller holding
    // indexes must subtract it.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const QByteArray more = m_file.read(kChunk);
    if (more.isEmpty())
        return false;
    m_buffer += more;
    return true;
}

QString TGedLineSource::decode(const char *bytes, qsizetype length) const
{
    if (m_unit == 1)
        return decodeGedLine(bytes, length, m_charset);
    // A trailing odd byte is dropped: with length 5 the loop runs for i = 0 and 2 and yields 2
    // characters.
    QString out(length / 2, Qt::Uninitialized);
    QChar *d = out.data();
    const auto *s = reinterpret_cast<const uchar *>(bytes);
    for (qsizetype i = 0; i + 1 < length; i += 2)
        *d++ = QChar(m_bigEndian ? char16_t(s[i] << 8 | s[i + 1]) : char16_t(s[i + 1] << 8 | s[i]));
    return out;
}

// Drops the bytes up to and with the next line break. False at the end of
// the file.
bool TGedLineSource::skipRestOfLine()
{
    for (;;) {
        const char *b = m_buffer.constData();
        for (qsizetype i = m_pos; i + m_unit <= m_buffer.size(); i += m_unit) {
            // In UTF-16 a byte counts as a break only when the other byte of its unit is zero, so
            // a little-endian unit 0x0A 0x01 is not a line break.
            const char c = m_unit == 1 ? b[i] : (m_bigEndian ? (b[i] == 0 ? b[i + 1] : 0) : (b[i + 1] == 0 ? b[i] : 0));
            if (c == '\r' || c == '\n') {
                m_consumed += i - m_pos;
                // The break stays unread, so the readLine() that follows returns the empty
                // remainder and consumes CR, LF or CR LF in one place.
                m_pos = i;   // the break itself ends the cut line's rest
                m_skipping = false;
                return true;
            }
        }
        // A partial code unit stays in the buffer for the next pass: m_pos 0, size 7, unit 2 gives
        // whole 6, and byte 6 waits for its partner.
        const qsizetype whole = m_buffer.size() - ((m_buffer.size() - m_pos) % m_unit);
        m_consumed += whole - m_pos;
        m_pos = whole;
        if (!fill())
            return false;
    }
}

bool TGedLineSource::readLine(QString &line)
{
    if (m_skipping) {
        if (!skipRestOfLine())
            return false;
        QString rest;
        readLine(rest);   // the empty remainder up to the break
    }
    qsizetype scan = m_pos;
    for (;;) {
        // Look for CR or LF as a whole code unit.
        const qsizetype n = m_buffer.size();
        const char *b = m_buffer.constData();
        qsizetype breakAt = -1;
        for (qsizetype i = scan; i + m_unit <= n; i += m_unit) {
            char16_t unit;
            if (m_unit == 1)
                unit = uchar(b[i]);
            else if (m_bigEndian)
                unit = char16_t(uchar(b[i]) << 8 | uchar(b[i + 1]));
            else
                unit = char16_t(uchar(b[i + 1]) << 8 | uchar(b[i]));
            if (unit == u'\r' || unit == u'\n') {
                breakAt = i;
                break;
            }
        }
        if (breakAt >= 0) {
            qsizetype after = breakAt + m_unit;
            const bool cr = m_unit == 1 ? b[breakAt] == '\r'
                                        : (m_bigEndian ? b[breakAt + 1] == '\r' : b[breakAt] == '\r');
            // A CR with no room after it for another unit may be the first half of a CR LF split
            // across chunks, so read more and rescan from the CR.
            if (cr && after + m_unit > n) {
                // CR at the end of the buffer: an LF may follow in the next chunk.
                const qsizetype shift = m_pos;
                if (fill()) {
                    scan = breakAt - shift;
                    continue;
                }
                // At the end of the file fill() has still removed the consumed bytes, so every
                // index is rebased before the line is cut out.
                scan = breakAt - shift;
                b = m_buffer.constData();
                breakAt -= shift;
                after = breakAt + m_unit;
            } else if (cr) {
                const bool lf = m_unit == 1 ? b[after] == '\n'
                                            : (m_bigEndian ? b[after + 1] == '\n' && b[after] == 0
                                                           : b[after] == '\n' && b[after + 1] == 0);
                if (lf)
                    after += m_unit;
            }
            line = decode(b + m_pos, breakAt - m_pos);
            m_consumed += after - m_pos;
            m_pos = after;
            return true;
        }
        // Without a break in kMaxLineBytes the line is cut, rounded down to a whole unit, and its
        // rest is skipped on the next call.
        if (n - m_pos >= kMaxLineBytes) {
            const qsizetype cut = kMaxLineBytes - kMaxLineBytes % m_unit;
            line = decode(b + m_pos, cut);
            m_consumed += cut;
            m_pos += cut;
            m_skipping = true;
            ++m_cutLines;
            return true;
        }
        const qsizetype shift = m_pos;
        // The scan resumes after the bytes already checked, minus any incomplete unit: n 10, scan
        // 3, unit 2 gives scanned 9, so byte 9 is checked again together with the next byte.
        const qsizetype scanned = n - ((n - scan) % m_unit);
        if (!fill()) {
            // A last line without a break is still returned; only an empty remainder ends the
            // reading.
            if (m_pos >= m_buffer.size())
                return false;
            line = decode(m_buffer.constData() + m_pos, m_buffer.size() - m_pos);
            m_consumed += m_buffer.size() - m_pos;
            m_pos = m_buffer.size();
            return true;
        }
        scan = scanned - shift;
    }
}
