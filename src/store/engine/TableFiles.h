#pragma once
#include <QString>

// Whole tables as files. A table is its data file plus files that only the
// engine knows: its lock file ("<name>.lck") and the storage's sidecars
// (SQLite keeps "-journal" beside the file, and "-wal"/"-shm" for files of
// older versions, while it works).
// Callers name tables; these functions find the data file regardless of the
// case of its name, as TTable does, and take the other files along.
//
// A legacy table (the data file of another engine) comes with index and blob
// files named after it with a further extension ("Person.PX", "Person.MB",
// "Person.X02"); renaming and deleting treat every file "<base name>.*" as
// part of the table, so these go along too.
//
// Every failure raises EDBEngineError. Renaming and deleting fail while
// anybody has the table open.

// The data file of the table: found regardless of case, or
// directory/tableName when there is none.
QString engineTablePath(const QString &directory, const QString &tableName);
bool engineTableExists(const QString &directory, const QString &tableName);

// Renames the table `from` with all its files to `to` in the same directory.
// The new names take the base name of `to` and keep each file's extension as
// it is ("key.DB-journal" becomes "Alt_Key.DB-journal" for the name "Alt_Key.DB").
// Fails when `to` exists; then nothing was renamed.
void engineRenameTable(const QString &directory, const QString &from, const QString &to);

// Deletes the table with all its files and its lock file. A table that does
// not exist is nothing to do.
void engineDeleteTable(const QString &directory, const QString &tableName);

// Copies an engine table into `toDirectory` under `toName` as one
// self-contained file, consistent even while the table is open and written
// elsewhere. Fails when the target exists; a failed copy leaves no file.
void engineCopyTable(const QString &directory, const QString &tableName, const QString &toDirectory,
                     const QString &toName);

// Engine-private: removes the data file and the sidecars of `filePath`
// (not the lock file). False when one of them remains.
bool removeTableStorage(const QString &filePath);
