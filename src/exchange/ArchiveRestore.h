#pragma once
// src/exchange: "Datenbank-Archiv lesen" without its window.
#include "base/Result.h"

#include <QString>

struct TRestoreOptions
{
    QString archivePath;      // the ".ZIP" file, or the ".Z0" piece of a split archive
    bool data = true;         // the database part, into dataDirectory
    QString dataDirectory;
    bool media = true;        // the media files, into mediaDirectory
    QString mediaDirectory;
    bool askForDisks = true;  // a missing piece is asked for; else the join fails
};

enum class TRestoreEnd {
    Done,
    Aborted,     // the user chose "Abbrechen" at the warning about existing data
    Cancelled,   // the user stopped the progress before a file was replaced
};

struct TRestoreDone
{
    TRestoreEnd end = TRestoreEnd::Done;
    QString configFile;   // the restored database's ".kl" file
};

// Restores an archive written by backupDatabase() or by older versions.
//
// Where entries go: "media/…" to the media directory (with their folders);
// a root entry matching archiveDatabasePatterns() to the data directory;
// every other entry to the media directory (archives of the older flat
// layout). Entries with unsafe names (safeEntryPath()), symbolic links and
// devices are skipped and logged, as are the engine's sidecar files. Nothing
// is written outside the two directories: a target whose folder is, or lies
// below, a symbolic link is skipped.
//
// The database part is all or nothing: every entry is extracted into a
// staging folder inside the data directory and checked (CRC, engine table)
// first; then, under exclusive lock-only handles on every table it replaces,
// the old files move aside (their sidecars and "key.DB" with them; the key
// index is built again when the database opens) and the new ones are renamed
// into place. A table in use, a damaged entry, tables of an older format or
// too little free space change nothing. Media files replace existing ones
// only as the user answers "Soll … überschrieben werden?" (Yes, No, Cancel =
// none further, All = all further).
//
// With both parts, `Media-Dir` of the restored ".kl" file (when the archive
// holds exactly one) names the media directory.
//
// Returns the outcome, or the German message to show (the restore error of
// the dialog unless a more precise one applies). Details go to the log.
TResult<TRestoreDone> restoreDatabase(const TRestoreOptions &options);

// The question before restoring into `directory` when it already holds a
// database ("Kinlore.kl" or "Person.DB", any letter case); empty when not.
QString existingDataWarning(const QString &directory);
