#pragma once
#include "base/SafeFile.h"
#include "html/Html.h"

#include <QByteArray>

// One page of the site, written through TSafeFile: UTF-8 with a byte order
// mark, every line ended by CR LF, in blocks of 64 KB. The page replaces an
// older file of its name only in finish(); a failed write (a full disk)
// leaves the old file and sticks, so the run can end with the error instead
// of reporting success over a truncated site.
class THtmlFile
{
public:
    // `withBom` false for the style sheet, which stays ASCII.
    explicit THtmlFile(const QString &path, bool withBom = true);
    // A page built in memory only (takeBytes()), for THtmlPageWriter.
    THtmlFile();
    QByteArray takeBytes() { return std::move(m_buffer); }
    // False (errorText() set) when the temporary file cannot be made.
    bool open();
    void line(const THtml &markup);
    // Markup without the line end (entries that share one line).
    void put(const THtml &markup);
    // Writes what is buffered and replaces the target; false with
    // errorText() on any failure since open().
    bool finish();
    bool failed() const { return !m_error.isEmpty() || m_file.failed(); }
    QString errorText() const { return m_error.isEmpty() ? m_file.errorText() : m_error; }
    QString fileName() const { return m_file.fileName(); }
    qint64 bytesWritten() const { return m_bytes; }

private:
    void flush();

    TSafeFile m_file;
    QByteArray m_buffer;
    QString m_error;
    qint64 m_bytes = 0;
    bool m_withBom = true;
    bool m_inMemory = false;
};
