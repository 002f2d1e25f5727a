/*
 * Checks and repairs every table of a directory in one run. run() asks first, then locks each
 * existing table file, and has makeSafetyCopy copy every non-lock file into a fresh safety
 * directory, checking each copy. It then calls repairTable once per entry of kRepairTables, in
 * order. repairTable verifies the table, rebuilds it when needed, calls repairCounter for tables
 * with a counter column, and adds each index again. It reports through both userInterface() and
 * the TRepairMonitor. A stop asked during the copy is carried by m_stopped; a stop during the
 * repairs is carried by a TRepairStopped exception from repairTable up to run(), which then
 * returns Cancelled.
 */
#include "exchange/TableRepair.h"
#include "base/FileUtils.h"
#include "base/KinloreError.h"
#include "base/UserInterface.h"
#include "store/TableSchema.h"
#include "store/engine/EngineError.h"
#include "store/engine/TableFileOps.h"
#include "store/engine/TableFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <functional>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar Q = u'"';
const QString kCaption = u"Datenbank Ueberprüfung und Reparatur"_s;

// Test hook shared by all instances: -1 means no injected failure. A positive value counts down
// once per copyChecked call, and once it reaches 0 every later copy fails. For example,
// injectCopyFailure(2) lets two copies through (2→1, 1→0) and the third fails.
int g_copiesBeforeFailure = -1;

// A stop asked through the progress display, on its way out of the run.
struct TRepairStopped
{
};

// The tables in the order they are repaired, with the column the autoinc
// counter must match (none for the last three).
struct TRepairTable
{
    // Supplies the table's file name, field definitions and index definitions to repairTable.
    const TTableSchema *schema;
    // Null means repairCounter is skipped, and a missing file is only logged instead of shown in a
    // warning box.
    const char16_t *counterColumn;
};

// Order matters: run() repairs the tables in this order, and repairTable places table n at
// progress steps n*100 to n*100+100.
const TRepairTable kRepairTables[] = {
    {&kPersonTable, u"id"},   {&kEheTable, u"id"},  {&kLinkTable, u"autoinc"}, {&kMediaTable, u"autoinc"},
    {&kDiversTable, u"autoinc"}, {&kKeyTable, nullptr}, {&kFactTable, nullptr},  {&kSourceTable, nullptr},
};
// Eight entries, so the progress range in run() is 800.
constexpr int kTableCount = int(std::size(kRepairTables));

const char16_t *const kHelpFiles[] = {u"Kinlore.kl", u"Beruf.Lst", u"Religion.Lst", u"Name.Lst", u"Ort.Lst",
                                      u"Land.Lst", u"Quelle.Lst", u"Vorname.Lst"};

// Cleans the path and ends it with exactly one native separator. On Windows, "C:/kl/" → "C:/kl" →
// "C:\kl" → "C:\kl\"; a root such as "C:/" already ends with a separator and is returned as "C:\".
QString withSeparator(const QString &directory)
{
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(directory));
    return native.endsWith(QDir::separator()) ? native : native + QDir::separator();
}

// Copies `from` to the new file `to` through QSaveFile and reads the copy
// back: true only when it holds exactly the bytes read from `from`.
// `alive` is called after every chunk; false ends the copy (failed).
bool copyChecked(const QString &from, const QString &to, const std::function<bool()> &alive)
{
    // An injected failure happens before any file is opened, so nothing is left at `to`.
    if (g_copiesBeforeFailure == 0)
        return false;
    if (g_copiesBeforeFailure > 0)
        --g_copiesBeforeFailure;
    QFile source(from);
    QSaveFile target(to);
    // The target must not exist yet. QSaveFile writes to a temporary file, so a copy that is not
    // committed never appears under `to`.
    if (QFileInfo::exists(to) || !source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return false;
    QCryptographicHash written(QCryptographicHash::Md5);
    QByteArray buffer;
    while (!source.atEnd()) {
        buffer = source.read(1 << 20);
        // An empty read with no error is just the end of the file; an empty read with an error
        // fails the copy.
        if (buffer.isEmpty() && source.error() != QFileDevice::NoError)
            return false;
        written.addData(buffer);
        // Returning here without commit() makes QSaveFile discard its temporary file. This covers
        // both a short write and a stop reported by `alive`.
        if (target.write(buffer) != buffer.size() || !alive())
            return false;
    }
    // commit() moves the temporary file into place only when every write succeeded.
    if (source.error() != QFileDevice::NoError || !target.commit())
        return false;
    QFile copy(to);
    // A size mismatch rejects the copy before it is read back.
    if (!copy.open(QIODevice::ReadOnly) || copy.size() != source.size())
        return false;
    QCryptographicHash read(QCryptographicHash::Md5);
    while (!copy.atEnd()) {
        buffer = copy.read(1 << 20);
        // The file is not at its end yet, so an empty read here is a failed read.
        if (buffer.isEmpty() || !alive())
            return false;
        read.addData(buffer);
    }
    // The MD5 of the bytes read back must equal the MD5 of the bytes written.
    return copy.error() == QFileDevice::NoError && read.result() == written.result();
}

} // namespace

// No-op defaults, so a monitor overrides only the notifications it shows.
TRepairMonitor::~TRepairMonitor() = default;
void TRepairMonitor::tableStarted(const QString &) {}
void TRepairMonitor::phaseProgress(TMaintenancePhase, int) {}
void TRepairMonitor::message(const QString &) {}

QString repairCopyFailedText()
{
    return u"Die Sicherheitskopie konnte nicht vollständig erstellt werden. Es wurde nichts repariert."_s;
}

void TTableRepair::injectCopyFailure(int afterFiles)
{
    // Global rather than per instance, so it affects every later run until set back to -1.
    g_copiesBeforeFailure = afterFiles;
}

TTableRepair::TTableRepair(const QString &directory, TRepairMonitor *monitor)
    : m_directory(QDir(directory).absolutePath()), m_monitor(monitor)
{
    // One shared silent monitor, so the rest of the class calls m_monitor without null checks.
    static TRepairMonitor quiet;
    if (!m_monitor)
        m_monitor = &quiet;
}

TRepairEnd TTableRepair::run()
{
    // Reset so that safetyDirectory() and the closing messages refer to this run only.
    m_safetyDirectory.clear();
    m_setAside.clear();
    const QString directory = withSeparator(m_directory);
    // Each run gets a directory of its own: a second run within the same
    // time stamp waits for the next one.
    QString safety = backupName(directory);
    while (QFileInfo::exists(safety)) {
        QThread::msleep(100);
        safety = backupName(directory);
    }
    const QString question = u"Eine Kopie Ihrer Kinlore-Dateien wird zur Sicherheit ins Verzeichnis "_s + Q + safety
                             + Q + u" kopiert. "_s + u"\r\r"_s
                             + u"Falls Sie irgendwelche Probleme mit den reparierten "_s
                             + u"Dateien haben, können Sie alle Sicherungskopie-Dateien im Verzeichnis "_s + Q
                             + safety + Q + u" manuell ins Verzeichnis "_s + Q + directory + Q
                             + u" zurückkopieren. "_s + u"\r\r"_s + u"Bitte notieren Sie sich diese Verzeichnisangaben!"_s
                             + u"\r\r"_s + u"Wollen Sie wirklich fortfahren?"_s;
    // Any answer other than Yes ends the run before anything is locked or copied.
    if (userInterface().ask(question, btYes | btCancel, TAnswer::Yes) != TAnswer::Yes)
        return TRepairEnd::Cancelled;

    // Nobody may open a table between the copy and its repair.
    std::vector<std::unique_ptr<TTableFileLock>> locks;
    // The locks live in the vector until run() returns, so they cover both the copy and every
    // repair. If one lock throws, the locks already taken are released as the vector unwinds, and
    // the run ends as Failed with nothing copied.
    try {
        for (const TRepairTable &t : kRepairTables) {
            const QString path = engineTablePath(m_directory, t.schema->name());
            // Missing tables are not locked; repairTable reports them later.
            if (QFileInfo::exists(path))
                locks.push_back(std::make_unique<TTableFileLock>(path, true));
        }
    } catch (const EDBEngineError &e) {
        userInterface().errorBox(e.message());
        return TRepairEnd::Failed;
    }

    // Each table gets 100 steps of this range: 8 × 100 = 800.
    TProgressGuard progress(kCaption, qint64(kTableCount) * 100);
    // Set before makeSafetyCopy, which creates and fills this directory.
    m_safetyDirectory = QDir::cleanPath(safety);
    m_stopped = false;
    // After a failed copy, m_stopped tells a stop (Cancelled, no box) from a real failure (error
    // box, Failed). In both cases safetyDirectory() is empty again.
    if (!makeSafetyCopy()) {
        m_safetyDirectory.clear();
        if (m_stopped)
            return TRepairEnd::Cancelled;
        userInterface().errorBox(repairCopyFailedText());
        return TRepairEnd::Failed;
    }
    // Runs only after a successful copy, so the safety copy holds the directory exactly as it was
    // found.
    for (const char16_t *name : kHelpFiles)
        ensureFileExists(QDir(m_directory).filePath(QString::fromUtf16(name)));

    bool allFine = true;
    for (m_tableNumber = 0; m_tableNumber < kTableCount; ++m_tableNumber) {
        try {
            if (!repairTable(m_tableNumber))
                allFine = false;
        } catch (const TRepairStopped &) {
            m_monitor->message(QString());
            return TRepairEnd::Cancelled;
        } catch (const EKinloreError &e) {
            m_monitor->message(u"Reparatur war nicht erfolgreich."_s);
            userInterface().errorBox(e.userText());
            allFine = false;
        }
    }
    m_monitor->message(u"Reparatur ist abgeschlossen."_s);
    // Messages about set-aside rows are collected during the rebuilds and shown only at the end,
    // each both logged and in its own box.
    for (const QString &text : std::as_const(m_setAside)) {
        userInterface().logMessage(text);
        userInterface().informationBox(text);
    }
    return allFine ? TRepairEnd::Repaired : TRepairEnd::Failed;
}

bool TTableRepair::makeSafetyCopy()
{
    const QDir dir(m_directory);
    QStringList files;
    qint64 total = 0;
    qint64 largest = 0;
    // QDir::Files leaves out subdirectories, so safety directories from earlier runs are not
    // copied again.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &info : entries) {
        if (info.fileName().endsWith(u".lck"_s, Qt::CaseInsensitive))
            continue;   // a lock belongs to the name, not to the data
        files << info.fileName();
        total += info.size();
        largest = std::max(largest, info.size());
    }
    // The copy, and room for the largest table written anew beside its old
    // file.
    const qint64 free = freeDiskSpace(m_directory);
    // A negative result skips the check. Example: files totalling 300 MB with a largest file of
    // 120 MB need 420 MB, so 400 MB free fails.
    if (free >= 0 && free < total + largest) {
        // Shifting by 20 gives whole MiB, rounded down.
        userInterface().logMessage(u"Nicht genug freier Speicherplatz: %1 MB nötig, %2 MB frei."_s
                                       .arg((total + largest) >> 20)
                                       .arg(free >> 20));
        return false;
    }
    // run() has already chosen a name that does not exist, so a failure here means the directory
    // could not be created.
    if (!QDir().mkdir(m_safetyDirectory))
        return false;
    // The copy is part of the job: it keeps the progress display alive and
    // stops when asked (then nothing is repaired either).
    const auto alive = [this] {
        // The copy always reports step 0, so the overall bar advances only during the repairs. A
        // false return is kept in m_stopped for run() to read.
        m_stopped = !userInterface().stepProgress(0);
        return !m_stopped;
    };
    for (const QString &name : std::as_const(files)) {
        if (!copyChecked(dir.filePath(name), QDir(m_safetyDirectory).filePath(name), alive)) {
            // A stop is not logged as a failed copy.
            if (!m_stopped)
                userInterface().logMessage(u"Die Datei %1 konnte nicht kopiert werden."_s.arg(dir.filePath(name)));
            // A partial safety copy is removed, so no incomplete backup is left behind.
            QDir(m_safetyDirectory).removeRecursively();
            return false;
        }
    }
    return true;
}

bool TTableRepair::repairTable(int number)
{
    const TRepairTable &entry = kRepairTables[number];
    const QString name = entry.schema->name();
    const QString path = QDir::toNativeSeparators(engineTablePath(m_directory, name));
    // Returning false makes the whole run end as Failed, but the following tables are still
    // repaired.
    if (!QFileInfo::exists(path)) {
        const QString text = u"Die Datei "_s + Q + withSeparator(m_directory) + name + Q + u" wurde nicht gefunden!"_s;
        if (entry.counterColumn)
            userInterface().warningBox(text + u"\n\n"_s + u"Sie kann NICHT neu erstellt werden!"_s);
        else
            userInterface().logMessage(text);
        return false;
    }
    // Resets the monitor's file display, bars and info line for this table.
    m_monitor->tableStarted(path);
    m_monitor->message(QString());
    // Maps each phase into this table's 100 steps. For table 3, phase 2 at 60% gives 300 + 50 + 15
    // = 365. The lambda's result is false when a stop is asked.
    const qint64 base = qint64(number) * 100;
    const auto progress = [&](TMaintenancePhase phase, int percent) {
        m_monitor->phaseProgress(phase, percent);
        return userInterface().stepProgress(base + int(phase) * 25 + percent / 4);
    };

    TTableMaintenance table(path, entry.schema->fieldDefs());
    // An empty result is treated as a stop.
    const std::optional<TTableCheck> check = table.verify(progress);
    if (!check)
        throw TRepairStopped();
    for (const QString &finding : check->findings)
        userInterface().logMessage(name + u": "_s + finding);
    // An unreadable file is left as it is: no rebuild, no counter repair and no indexes.
    if (!check->readable) {
        m_monitor->message(u"Reparatur war nicht erfolgreich."_s);
        userInterface().errorBox(u"Reparatur von "_s + path + u" war nicht erfolgreich: "_s
                                 + u"keine lesbare Kinlore-Tabelle"_s);
        return false;
    }
    bool fine = true;
    if (check->needsRebuild()) {
        try {
            // Set-aside tables go into the safety directory under the table's base name, for
            // example "Person" for "Person.DB".
            const std::optional<TRebuildResult> rebuilt =
                table.rebuild(progress, m_safetyDirectory, QFileInfo(name).completeBaseName());
            if (!rebuilt)
                throw TRepairStopped();
            userInterface().logMessage(u"%1: %2 Datensätze übernommen."_s.arg(name).arg(rebuilt->rowsKept));
            const auto setAside = [&](qint64 rows, const QString &side) {
                // Only a positive count adds a closing message.
                if (rows > 0)
                    m_setAside << QString::number(rows) + u" Datensätze aus "_s + name
                                      + u" konnten nicht übernommen werden und liegen in "_s + Q
                                      + QDir::toNativeSeparators(side) + Q + u"."_s;
            };
            setAside(rebuilt->keyViolations, rebuilt->keyViolationTable);
            setAside(rebuilt->problemRows, rebuilt->problemTable);
            m_monitor->message(u"Reparatur war erfolgreich."_s);
        } catch (const EDBEngineError &e) {
            m_monitor->message(u"Reparatur war nicht erfolgreich."_s);
            userInterface().errorBox(u"Reparatur von "_s + path + u" war nicht erfolgreich: "_s + e.fullText());
            fine = false;
        }
    } else {
        // The Rebuild phase is shown as complete for an undamaged table. Its result is not
        // checked, so a stop asked here is noticed at the next checked progress call.
        progress(TMaintenancePhase::Rebuild, 100);
        m_monitor->message(u"Reparatur war erfolgreich."_s);
    }
    if (entry.counterColumn)
        repairCounter(path, QString::fromUtf16(entry.counterColumn));

    m_monitor->message(u"Indizes werden neu aufgebaut ..."_s);
    const QList<TIndexDef> indexes = entry.schema->indexDefs();
    bool stopped = false;
    // Each index gets a share of 0..100. With 3 indexes the shares are 0–33, 33–66 and 66–100;
    // index 1 at 50% gives 33 + 33*50/100 = 49. With no index definitions the loop does not run.
    for (int i = 0; i < indexes.size(); ++i) {
        // The "Indizes:" bar runs once more, one share per index.
        const int from = i * 100 / int(indexes.size());
        const int to = (i + 1) * 100 / int(indexes.size());
        try {
            table.addIndex(indexes[i], [&](TMaintenancePhase phase, int percent) {
                // addIndex reports a stop only by throwing, so `stopped` tells that exception
                // apart. Any other engine error is rethrown to the caller.
                stopped = !progress(phase, from + (to - from) * percent / 100);
                return !stopped;
            });
        } catch (const EDBEngineError &) {
            if (stopped)
                throw TRepairStopped();
            throw;
        }
        // Moves the bar to the end of this index's share and checks for a stop between indexes.
        if (!progress(TMaintenancePhase::Indexes, to))
            throw TRepairStopped();
    }
    return fine;
}

void TTableRepair::repairCounter(const QString &path, const QString &column)
{
    // Opens its own TTableMaintenance on the path, separate from the instance used in repairTable.
    TTableMaintenance table(path);
    userInterface().logMessage(u"Reading table ..."_s);
    const qint64 header = table.autoIncCounter();
    const qint64 last = table.lastKeyValue(column);
    userInterface().logMessage(u"Testing "_s + path + u"-"_s + column);
    userInterface().logMessage(u"lLastNo (from Table-Header)     "_s + QString::number(header));
    userInterface().logMessage(u"lTableAutoInc (last used value) "_s + QString::number(last));
    // Corrects the counter only when it differs from the last key and is not 0. A header of 120
    // with a last key of 118 is set to 118; a header of 0 is left alone. A failed correction is
    // only logged.
    if (header != last && header != 0) {
        userInterface().logMessage(u"Fixing table ..."_s);
        try {
            table.setAutoIncCounter(last);
            userInterface().logMessage(u"Table fixed"_s);
            userInterface().informationBox(u"Indexfehler (AUTOINC) wurde korrigiert."_s);
        } catch (const EDBEngineError &e) {
            userInterface().logMessage(e.fullText());
        }
    } else {
        userInterface().logMessage(u"Table ok"_s);
    }
}
