#pragma once
// src/tools: table restructuring used by the utilities and the database
// set-up; calls the engine's API only.
#include <QString>

class TTable;

// Changes one physical option of an open table by restructuring it. The
// table must be open and opened exclusively; it is open again (still
// exclusive) when the call returns, whether the restructure worked or not.
// Every failure raises EDBEngineError.
void SetTableOption(TTable &table, const QString &optionName, const QString &value);
void SetTableLevel(TTable &table, quint8 level);
void SetTableBlockSize(TTable &table, qint32 size);
void SetTableStrictIntegrity(TTable &table, bool on);
