#pragma once
#include <QStringList>

class TTable;

// The eight tables of a family database. Each create… function takes a
// closed table object already set to the target directory, names it, gives
// it its columns and indexes, creates the file (replacing an existing one)
// and then raises its block size to 32768 bytes. Engine errors of the
// creation reach the caller; a failure to raise the block size is ignored
// and the table keeps the engine's default.
void createPersonTable(TTable &table);
void createEheTable(TTable &table);
void createLinkTable(TTable &table);
void createMediaTable(TTable &table);
void createDiversTable(TTable &table);
void createKeyTable(TTable &table);
void createFactTable(TTable &table);
void createSourceTable(TTable &table);

// The file names in the order a new database creates them.
QStringList databaseTableNames();
// Creates the table named `fileName` (one of databaseTableNames()).
void createTableByName(TTable &table, const QString &fileName);

// Creates every table of databaseTableNames() that is missing in `directory`;
// existing tables are left as they are.
void createMissingTables(const QString &directory);
