#pragma once
#include "gedcom/GedCharset.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Reads a GEDCOM file as decoded text lines, one line at a time, in a
// fixed-size buffer (memory does not grow with the file). A line ends at CR,
// LF or CR LF; the line break is not part of the line. Nothing else is
// changed: blanks at either end are kept for the line parser.
class TGedLineSource
{
public:
    // `charset` is what probeGedCharset found (never Auto or Utf16);
    // `skipBytes` the length of a byte order mark.
    bool open(const QString &fileName, TGedCharset charset, int skipBytes);
    void close() { m_file.close(); }
    // False at the end of the file. A line longer than kMaxLineBytes is
    // handed out cut to that length and the rest of it skipped, so a file
    // without line breaks costs neither minutes nor its size in memory.
    bool readLine(QString &line);
    qint64 position() const { return m_consumed; }  // bytes read so far
    qint64 size() const { return m_size; }
    QString errorString() const { return m_file.errorString(); }
    int cutLines() const { return m_cutLines; }     // lines cut since open()

    static constexpr qsizetype kMaxLineBytes = 1024 * 1024;

private:
    bool fill();
    bool skipRestOfLine();
    QString decode(const char *bytes, qsizetype length) const;

    QFile m_file;
    TGedCharset m_charset = TGedCharset::Utf8;
    int m_unit = 1;                 // 2 for UTF-16: line breaks are whole code units
    bool m_bigEndian = false;
    QByteArray m_buffer;
    qsizetype m_pos = 0;            // first unread byte in m_buffer
    qint64 m_consumed = 0;
    qint64 m_size = 0;
    bool m_skipping = false;   // the line handed out last was cut; its rest follows
    int m_cutLines = 0;
};
