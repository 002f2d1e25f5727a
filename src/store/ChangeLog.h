#pragma once
#include <QFile>
#include <QString>

// The change log "dbLog.txt" of a database directory: one line per change
// the access layer makes, "<local date and time> <text>", lines ended by
// CR LF. Written as UTF-8 (only this program reads it). Every line is
// flushed at once, so a crash loses no line.
//
// While disabled (logging switched off in the configuration) writeLog does
// nothing and the file is never touched.
class TChangeLog
{
public:
    // Opens "dbLog.txt" in `directory` for appending, creating it when
    // missing, and writes the "Neue Session" line. Tells the log window
    // where the file is. Throws EConfiguration when the file cannot be
    // opened (after an error box with the system's reason) -- except in a
    // directory that cannot be written (a read-only database), where the log
    // stays closed and writeLog does nothing.
    void openLog(const QString &directory);
    void writeLog(const QString &text);
    void closeLog();

    bool isOpen() const { return m_file.isOpen(); }
    // While suspended (a GEDCOM import), writeLog writes nothing.
    void setSuspended(bool suspended) { m_suspended = suspended; }
    bool suspended() const { return m_suspended; }
    // True when writeLog writes: callers skip building texts nobody reads.
    bool writing() const { return m_file.isOpen() && !m_suspended; }
    QString path() const { return m_path; }
    // The time stamp of a line: local short date and long time.
    static QString timeStamp();

private:
    QString m_path;
    QFile m_file;
    bool m_suspended = false;
};

// The change log of the open database; closed while none is open.
TChangeLog &theChangeLog();
