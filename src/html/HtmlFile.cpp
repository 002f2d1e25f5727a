/*
 * Collects page markup as UTF-8 in a buffer and passes it to the target file whenever the buffer
 * reaches 64 KB. finish() writes the rest, then commits the file, or discards it after a failed
 * write. In memory mode nothing is ever flushed, so the whole page stays in the buffer for
 * takeBytes().
 */
#include "html/HtmlFile.h"

namespace {
constexpr qsizetype kBlockSize = 64 * 1024;
}

THtmlFile::THtmlFile(const QString &path, bool withBom) : m_file(path), m_withBom(withBom)
{
}

THtmlFile::THtmlFile() : m_file(QString()), m_inMemory(true)
{
}

bool THtmlFile::open()
{
    if (!m_inMemory && !m_file.open()) {
        m_error = m_file.errorText();
        return false;
    }
    // The extra 4096 bytes leave room for the line that pushes the buffer past the block size.
    m_buffer.reserve(kBlockSize + 4096);
    if (m_withBom)
        m_buffer.append("\xEF\xBB\xBF");
    return true;
}

void THtmlFile::line(const THtml &markup)
{
    m_buffer.append(markup.markup().toUtf8());
    m_buffer.append("\r\n");
    if (m_buffer.size() >= kBlockSize)
        flush();
}

void THtmlFile::put(const THtml &markup)
{
    m_buffer.append(markup.markup().toUtf8());
    if (m_buffer.size() >= kBlockSize)
        flush();
}

void THtmlFile::flush()
{
    if (m_inMemory || m_buffer.isEmpty())
        return;
    // m_bytes counts only blocks that were written successfully; the buffer is cleared either way.
    if (m_file.write(m_buffer))
        m_bytes += m_buffer.size();
    m_buffer.clear();
}

bool THtmlFile::finish()
{
    if (m_inMemory)
        return true;
    flush();
    if (m_file.failed()) {
        m_error = m_file.errorText();
        m_file.discard();
        return false;
    }
    const TResult<void> committed = m_file.commit();
    if (!committed) {
        m_error = committed.error();
        return false;
    }
    return true;
}
