#pragma once
#include <QString>

// What the change-log viewer does with "dbLog.txt" of the open database.
// While logging is on, the log is closed around the reading so that every
// line written so far is on disk, and opened again afterwards, which adds a
// "Neue Session" line the viewer does not show. Both raise EConfiguration
// when the log cannot be opened again.

// The whole file as text; empty when there is none.
QString loadChangeLogForViewer(const QString &databaseDirectory, bool loggingOn);
// Empties the file and returns what the viewer then shows (the empty file).
QString clearChangeLogForViewer(const QString &databaseDirectory, bool loggingOn);
