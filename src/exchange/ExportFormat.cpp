/*
 * Collects export output in blocks of about a megabyte before passing it to a TSafeFile, encodes
 * text to Windows-1252 while counting the characters the code page lacks, and builds the German
 * notice that reports that count. TExportFile::write may be called any number of times, and commit
 * must come last, because only commit writes the final partial block and replaces the target.
 */
#include "exchange/ExportFormat.h"
#include "base/TextFile.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kBlockBytes = 1 << 20;

} // namespace

TExportFormat::~TExportFormat() = default;

void TExportFile::write(const QByteArray &bytes)
{
    m_buffer += bytes;
    // The buffer is flushed as soon as it reaches 1 << 20 = 1,048,576 bytes. If a single call
    // pushes it from 1,000,000 to 1,100,000 bytes, all 1,100,000 bytes are written in one call.
    if (m_buffer.size() >= kBlockBytes) {
        m_file.write(m_buffer);
        m_buffer.clear();
    }
}

TResult<void> TExportFile::commit()
{
    // Whatever is below the threshold is written only here, so skipping commit would lose it.
    if (!m_buffer.isEmpty())
        m_file.write(m_buffer);
    m_buffer.clear();
    return m_file.commit();
}

QByteArray TAnsiEncoder::encode(const QString &text)
{
    const QString normal = text.normalized(QString::NormalizationForm_C);
    QByteArray bytes;
    bytes.reserve(normal.size());
    for (qsizetype i = 0; i < normal.size(); ++i) {
        const QChar c = normal.at(i);
        // A high surrogate followed by a low surrogate is one character outside the Basic
        // Multilingual Plane. Both code units are consumed, and one "?" is written and counted
        // once. A lone surrogate instead goes through the per-unit path below.
        if (c.isHighSurrogate() && i + 1 < normal.size() && normal.at(i + 1).isLowSurrogate()) {
            ++i;
            bytes += '?';
            ++m_replaced;
            continue;
        }
        bool lossless = true;
        // Encoding one UTF-16 unit at a time lets each unrepresentable character be counted on its
        // own through the lossless flag.
        const QByteArray one = encodeWindows1252(QStringView(&c, 1), &lossless);
        bytes += one;
        if (!lossless)
            ++m_replaced;
    }
    return bytes;
}

QString replacedCharactersNotice(int count)
{
    return u"Hinweis: %1 Zeichen ließen sich nicht im Windows-Zeichensatz speichern und wurden durch ? ersetzt."_s
        .arg(count);
}
