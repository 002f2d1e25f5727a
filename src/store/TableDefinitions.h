#pragma once
#include <QStringList>

class TTable;
struct TTableSchema;

// Creates the table `schema` defines: names the closed table object (already
// set to the target directory), gives it the columns and indexes of the
// schema, creates the file (replacing an existing one) and then raises its
// block size to 32768 bytes. Engine errors of the creation reach the caller;
// a failure to raise the block size is ignored and the table keeps the
// engine's default.
void createTable(TTable &table, const TTableSchema &schema);

// The file names in the order a new database creates them.
QStringList databaseTableNames();
// Creates the table named `fileName` (one of databaseTableNames()).
void createTableByName(TTable &table, const QString &fileName);

// Creates every table of databaseTableNames() that is missing in `directory`;
// existing tables are left as they are.
void createMissingTables(const QString &directory);
