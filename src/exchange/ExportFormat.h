#pragma once
#include "base/Result.h"
#include "base/SafeFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TAhnenDB;

// How an export ended when it did not fail.
struct TExportDone
{
    bool cancelled = false;   // stopped through the progress display
    QStringList files;        // the files written, in the order written
    QString message;          // the closing message ("Text-Dateien … erstellt."); empty when cancelled
};

// One export format of the open database: the place a new format plugs in.
//
// A format takes its options when it is made, reads the database through
// cursors of its own, writes each of its files through TSafeFile (one file is
// written whole or not at all) and steps a progress display, through which
// the user can stop it. It never shows a window: the caller shows the
// closing message or the failure.
class TExportFormat
{
public:
    virtual ~TExportFormat();
    // The job's caption ("Textdatei Export").
    virtual QString caption() const = 0;
    // Writes the export. A failure gives its German text; files the run
    // finished before it stay, the file it was writing keeps its previous
    // content. Engine failures propagate as EDBEngineError.
    virtual TResult<TExportDone> write(TAhnenDB &db) = 0;
};

// A file of an export, written through TSafeFile in blocks of about a
// megabyte, so that a walk of a million rows makes no system call per row.
class TExportFile
{
public:
    explicit TExportFile(const QString &path) : m_file(path) {}
    bool open() { return m_file.open(); }
    void write(const QByteArray &bytes);
    // Writes what is buffered and replaces the target; see TSafeFile::commit.
    TResult<void> commit();
    QString errorText() const { return m_file.errorText(); }

private:
    TSafeFile m_file;
    QByteArray m_buffer;
};

// Text for the formats that declare Windows-1252 (FOKO, Tiny Tafel). The
// text is normalised to NFC first, so "u" with a combining diaeresis is one
// "ü"; every character the code page lacks then becomes one "?" (a character
// outside the Basic Multilingual Plane too) and is counted.
class TAnsiEncoder
{
public:
    QByteArray encode(const QString &text);
    int replaced() const { return m_replaced; }

private:
    int m_replaced = 0;
};

// "Hinweis: <n> Zeichen ließen sich nicht im Windows-Zeichensatz speichern
// und wurden durch ? ersetzt."
QString replacedCharactersNotice(int count);
