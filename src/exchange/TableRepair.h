#pragma once
// src/exchange: checking and repairing every table of a database directory
// (the "Reparatur..." command). Questions, boxes and the log go through
// TUserInterface; what the repair window shows beyond that (the current
// file, one bar per phase, the info line) goes to a TRepairMonitor.
#include "store/engine/TableMaintenance.h"

#include <QString>
#include <QStringList>

// What the repair window shows while a run works. Quiet by default.
class TRepairMonitor
{
public:
    virtual ~TRepairMonitor();
    // A new table file; every bar starts at 0 again.
    virtual void tableStarted(const QString &path);
    virtual void phaseProgress(TMaintenancePhase phase, int percent);
    // The info line ("Reparatur war erfolgreich."); empty clears it.
    virtual void message(const QString &text);
};

enum class TRepairEnd {
    Cancelled,   // a question was cancelled or a stop asked; see the class comment
    Repaired,    // every table was fine or is repaired
    Failed,      // at least one table is missing or could not be repaired, or nothing ran
};

// One run over the eight tables of a directory, in the order of the
// database's table list:
//   1. asks whether to go on (the safety directory named in the question);
//   2. locks every table exclusively (a table in use ends the run here);
//   3. copies every file of the directory into a new safety directory
//      inside it, checking free space first and every copy after; a failed
//      copy removes the safety directory again and repairs nothing;
//   4. offers to create missing help lists and the configuration file;
//   5. per table: verifies, rebuilds when damaged (rows set aside land in
//      "<Table>-KEYVIOL.DB"/"<Table>-PROBLEM.DB" in the safety directory),
//      corrects the autoinc counter and builds every index of the table's
//      definition again. A missing table is reported and skipped, and a
//      file that is no readable table is never replaced.
// A stop asked during step 3 removes the safety directory again and
// repairs nothing; during step 5 it ends the run after the current step,
// and the tables done so far stay repaired (their old files are in the
// safety directory).
class TTableRepair
{
public:
    explicit TTableRepair(const QString &directory, TRepairMonitor *monitor = nullptr);

    TRepairEnd run();
    // The safety directory of the last run; empty when none was made.
    QString safetyDirectory() const { return m_safetyDirectory; }

    // For tests: the copy of the `afterFiles`+1-th file of the safety copy
    // fails; -1 switches this off.
    static void injectCopyFailure(int afterFiles);

private:
    bool makeSafetyCopy();
    bool repairTable(int number);
    void repairCounter(const QString &path, const QString &column);

    QString m_directory;
    TRepairMonitor *m_monitor;
    QString m_safetyDirectory;
    QStringList m_setAside;   // the closing messages about side tables
    int m_tableNumber = 0;
    bool m_stopped = false;   // a stop was asked during the safety copy
};

// The German texts of a run that the caller may show again.
QString repairCopyFailedText();
