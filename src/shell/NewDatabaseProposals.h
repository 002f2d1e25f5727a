#pragma once
#include <QString>

// The directories the new-database dialog proposes.

// Where a database called `name` goes: on Windows the drive of the program
// directory + "\KinloreDaten\" + name; elsewhere, where the root directory
// is not the user's to write, the home directory + "/KinloreDaten/" + name.
// Native separators.
QString proposedDatabaseDirectory(const QString &name);

// The database directory + "Media" inside it (no doubled separator when
// the directory already ends with one). Native separators.
QString proposedMediaDirectory(const QString &databaseDirectory);
