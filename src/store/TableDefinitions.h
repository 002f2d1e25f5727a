#pragma once
#include <QString>

class TTable;
struct TTableSchema;

// Creates the table `schema` defines: names the closed table object (already
// set to the target directory), gives it the columns and indexes of the
// schema, creates the file (replacing an existing one) and then raises its
// block size to 32768 bytes. Engine errors of the creation reach the caller;
// a failure to raise the block size is ignored and the table keeps the
// engine's default.
void createTable(TTable &table, const TTableSchema &schema);

// Creates every table of kDatabaseTables that is missing in `directory`;
// existing tables are left as they are.
void createMissingTables(const QString &directory);
