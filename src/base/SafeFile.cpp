#include "base/SafeFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

qint64 g_failAfterBytes = -1;

// The cause of a failed write in the words the table engine uses for a full
// disk, naming where the space ran out; any other cause as the system
// gives it.
QString failureCause(const QFileDevice &file, const QString &path)
{
    const QString text = file.errorString();
    if (text == qt_error_string(ENOSPC) || text == qt_error_string(EDQUOT))
        return diskFullText(path);
    return text;
}

} // namespace

QString diskFullText(const QString &path)
{
    return u"Kein Speicherplatz mehr auf dem Datenträger von %1."_s.arg(
        QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
}

TSafeFile::TSafeFile(const QString &path) : m_path(path), m_file(path) {}

TSafeFile::~TSafeFile()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool TSafeFile::open()
{
    m_written = 0;
    m_error.clear();
    // Unbuffered: a write that does not reach the disk fails here, not later
    // inside commit().
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_error = failureCause(m_file, m_path);
        return false;
    }
    return true;
}

bool TSafeFile::write(const QByteArray &data)
{
    if (failed())
        return false;
    Q_ASSERT(m_file.isOpen());
    if (g_failAfterBytes >= 0 && m_written + data.size() > g_failAfterBytes) {
        m_error = diskFullText(m_path);
        return false;
    }
    const qint64 n = m_file.write(data);
    if (n != data.size()) {
        m_error = failureCause(m_file, m_path);
        return false;
    }
    m_written += n;
    return true;
}

TResult<void> TSafeFile::commit()
{
    if (!failed() && !m_file.isOpen())
        m_error = u"Die Datei ist nicht geöffnet."_s;
    if (!failed() && !m_file.flush())
        m_error = failureCause(m_file, m_path);
    if (!failed() && m_file.size() != m_written)
        m_error = u"Es wurden nicht alle Daten geschrieben."_s;
    if (failed()) {
        discard();
        return resultError(errorText());
    }
    if (!m_file.commit()) {
        m_error = failureCause(m_file, m_path);
        return resultError(errorText());
    }
    return {};
}

void TSafeFile::discard()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
    if (m_file.isOpen())
        m_file.commit();   // after cancelWriting this only removes the temporary file
}

QString TSafeFile::errorText() const
{
    return u"Die Datei \"%1\" konnte nicht geschrieben werden: %2"_s.arg(QDir::toNativeSeparators(m_path),
                                                                       m_error);
}

void TSafeFile::injectWriteFailure(qint64 bytes)
{
    g_failAfterBytes = bytes;
}

TResult<void> writeFileSafely(const QString &path, const QByteArray &data)
{
    TSafeFile file(path);
    if (!file.open() || !file.write(data))
        return resultError(file.errorText());
    return file.commit();
}
