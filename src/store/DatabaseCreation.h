#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// Creation of a new family database in a directory: the help lists, the
// eight tables and the configuration file "Kinlore.kl". Every question and
// message goes through userInterface().

// Opens a freshly created database from its configuration file. Raises
// EConfiguration when that fails; createDatabase shows the text.
using TOpenDatabase = std::function<void(const QString &configFile)>;

// The files whose presence makes a directory hold a Kinlore database
// ("Kinlore.kl" and the tables), as found in `databaseDir` (any case).
QStringList kinloreFilesIn(const QString &databaseDir);

// The lines of "Kinlore.kl" for a new database. `mediaDir` is written as the
// user entered it; readers add the final separator.
QStringList newConfigurationLines(const QString &name, const QString &mediaDir);

// Asks, creates the directories, help lists, tables and "Kinlore.kl", then
// opens the new database through `open` (none: the caller opens it).
// Returns false when the user cancelled or a directory could not be made;
// true once "Kinlore.kl" is written, even when opening it failed (that error
// was shown). Engine errors while creating the tables (a full disk) reach
// the caller after the tables made so far are deleted and the tables moved
// aside get their names back; a "Kinlore.kl" that cannot be written is an
// error box and false, with the old one unchanged.
bool createDatabase(const QString &databaseDir, const QString &mediaDir, const QString &name,
                    const TOpenDatabase &open = {});

// Moves every existing table of `databaseDir` aside under the name "Alt_" +
// its name, with all files of the table; tables moved aside by an earlier
// call are deleted first. So the data of one creation survive the next one
// and are gone after the one after. Raises EDBEngineError when a file cannot
// be renamed (nothing is then overwritten). Returns the names of the tables
// it moved, spelled as their files were.
QStringList renameOldTables(const QString &databaseDir);
