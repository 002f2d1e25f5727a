#pragma once
#include "base/Result.h"

#include <QSaveFile>
#include <QString>

// Writes a file for the user all or nothing. The data goes to a temporary
// file beside the target, which replaces the target only in commit(); a
// failed write, a full disk or a job that stops early leaves an existing
// target byte for byte as it was.
//
// Unlike a bare QSaveFile, every write goes to the disk at once (no buffer
// that is written only inside commit(), where a full disk could pass
// unnoticed), the first failure sticks, and commit() checks that the
// temporary file holds every byte written before it renames it.
class TSafeFile
{
public:
    explicit TSafeFile(const QString &path);
    ~TSafeFile();   // discards the temporary file unless committed
    TSafeFile(const TSafeFile &) = delete;
    TSafeFile &operator=(const TSafeFile &) = delete;

    // False (and errorText() set) when the temporary file cannot be made.
    bool open();
    // False once a write failed; later writes are ignored.
    bool write(const QByteArray &data);
    // Replaces the target. The German text of the failure otherwise, naming
    // the file; the target is then untouched.
    TResult<void> commit();
    // Drops what was written; the target stays as it was.
    void discard();

    bool failed() const { return !m_error.isEmpty(); }
    // "Die Datei \"…\" konnte nicht geschrieben werden: <reason>"
    QString errorText() const;
    QString reason() const { return m_error; }   // the cause alone
    QString fileName() const { return m_path; }

    // For tests of failure paths: the write that would take the file past
    // `bytes` bytes fails as on a full disk; -1 switches this off.
    static void injectWriteFailure(qint64 bytes);

private:
    QString m_path;
    QSaveFile m_file;
    qint64 m_written = 0;
    QString m_error;   // the reason of the first failure
};

// The cause of a write to `path` that found no room, as the table engine
// words it: "Kein Speicherplatz mehr auf dem Datenträger von <directory>."
QString diskFullText(const QString &path);

// Writes `data` as the whole file `path` through TSafeFile.
TResult<void> writeFileSafely(const QString &path, const QByteArray &data);
