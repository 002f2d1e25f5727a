#pragma once
// src/store/engine: checking and mending a closed table file, for the
// repair. Every call works on one file that no cursor has open; the caller
// holds its exclusive lock (TExclusiveTableLock) for the whole repair, so
// these calls take no table lock of their own.
#include "store/engine/Table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The phases a repair shows progress for, each 0–100 %.
enum class TMaintenancePhase { Header, Indexes, Data, Rebuild };

// Progress of a maintenance call: the phase and its percentage, reported
// at least about once a second while the call works. Returning false asks
// the call to stop; it then returns nullopt and leaves the file unchanged.
using TMaintenanceProgress = std::function<bool(TMaintenancePhase phase, int percent)>;

// What verify() found. readable false means the file is no table of this
// engine, or its first page (header and schema) cannot be read: such a file
// must never be replaced by a rebuild.
struct TTableCheck
{
    bool readable = false;
    bool intact = false;          // the storage's own check found nothing
    bool schemaMatches = false;   // the stored columns are as the definitions say
    QStringList missingIndexes;   // defined indexes that are absent (by name)
    QStringList findings;         // what was wrong, one line each, for the log
    bool needsRebuild() const { return readable && (!intact || !schemaMatches); }
};

// The physical properties of a table file (the repair's property group).
struct TTableProperties
{
    int fieldCount = 0;
    int indexCount = 0;
    int blockSize = 0;
    int tableLevel = 0;
    bool strictIntegrity = false;
    QString tableType;
    QString languageDriver;
    qint64 recordCount = -1;      // -1 when the rows cannot be counted
};

// What a rebuild kept and set aside.
struct TRebuildResult
{
    qint64 rowsKept = 0;
    qint64 keyViolations = 0;      // rows another row's key already had
    qint64 problemRows = 0;        // rows that could not be taken over
    QList<std::pair<qint64, qint64>> skippedRanges;   // unreadable row ids, inclusive
    QString keyViolationTable;     // path of the side table; empty when none was needed
    QString problemTable;
};

class TTableMaintenance
{
public:
    // `filePath`: an existing table file. `expected`: the columns the table
    // must have (name and type; an Alpha column may be wider than stated),
    // empty to check the file against its own definitions only.
    explicit TTableMaintenance(const QString &filePath, const QList<TFieldDef> &expected = {});

    // Checks the header and metadata, the storage pages of data and indexes
    // (SQLite's quick check) and the stored schema against the file's own
    // definitions and `expected`. Reads only. nullopt when stopped.
    std::optional<TTableCheck> verify(const TMaintenanceProgress &progress);

    // Writes the table anew from its own definitions (block size, widened
    // columns and extra columns kept; columns of `expected` get their type),
    // copying every readable row in row-id order, and puts the new file in
    // place of the old one. Rows that break a key go to
    // "<sideBase>-KEYVIOL.DB", rows that cannot be read or taken over are
    // noted in "<sideBase>-PROBLEM.DB", both in `sideDirectory` and created
    // only when needed. The autoinc counter is carried over. Throws
    // EDBEngineError for an unreadable file (see TTableCheck::readable) and
    // for failures of writing; the old file is then unchanged. nullopt when
    // stopped; the old file is unchanged then too.
    std::optional<TRebuildResult> rebuild(const TMaintenanceProgress &progress,
                                          const QString &sideDirectory, const QString &sideBase);

    // The autoinc counter: the last number handed out for the AutoInc
    // column (SQLite's sqlite_sequence), 0 when the table has none or never
    // handed one out. New rows get max(counter, largest key) + 1.
    qint64 autoIncCounter();
    void setAutoIncCounter(qint64 value);
    // The value of `column` in the last row in primary-key order; 0 for an
    // empty table.
    qint64 lastKeyValue(const QString &column);

    // Adds the index `index` (TIndexDef as for createTable; the primary
    // index is the row id and only recorded). An index of that name is
    // replaced when its fields or options differ and built again from the
    // rows otherwise, so afterwards it exists and is current. `progress`
    // hears about the build as phase Indexes; a stop asked through it rolls
    // the index back and throws EDBEngineError.
    void addIndex(const TIndexDef &index, const TMaintenanceProgress &progress = {});

    TTableProperties tableProperties();

private:
    QString m_path;
    QList<TFieldDef> m_expected;
};
