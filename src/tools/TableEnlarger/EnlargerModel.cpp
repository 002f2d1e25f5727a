/*
 * Holds the state behind the table-enlarging window: one table, text labels for its level, block
 * size, maximum size and integrity flag, and three pick lists with their selected positions.
 * openTable and refreshProperties fill the labels and lists from the table, and the choose calls
 * move the selections. plannedSteps compares the selections with the labels to derive restructure
 * steps, and restructure runs those steps one by one through restruct's setters after a free-space
 * check. The labels are the baseline of every comparison.
 */
#include "tools/TableEnlarger/EnlargerModel.h"
#include "store/engine/EngineError.h"
#include "store/engine/TableProbe.h"
#include "tools/restruct.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

using namespace Qt::StringLiterals;

namespace {

const QString kNotAvailable = u"N/A"_s;

// The default free-space probe; setFreeSpaceProbe replaces it.
qint64 systemFreeSpace(const QString &directory)
{
    return QStorageInfo(directory).bytesAvailable();
}

} // namespace

TEnlargerModel::TEnlargerModel()
    : m_freeSpace(systemFreeSpace)
{
    m_table.setExclusive(true);
    clearProperties();
}

TEnlargerModel::~TEnlargerModel() = default;

QStringList TEnlargerModel::levelItems()
{
    return {u"3"_s, u"4"_s, u"5"_s, u"7"_s};
}

QStringList TEnlargerModel::blockSizesForLevel(int level)
{
    if (level == 3 || level == 4)
        return {u"1024"_s, u"2048"_s, u"4096"_s};
    // 8192 is a block size of the engine too; without it a table at 8192
    // would have no entry to preselect.
    return {u"1024"_s, u"2048"_s, u"4096"_s, u"8192"_s, u"16384"_s, u"32768"_s};
}

QStringList TEnlargerModel::integrityValuesForLevel(int level)
{
    if (level == 3)
        return {u"FALSE"_s};
    return {u"FALSE"_s, u"TRUE"_s};
}

QString TEnlargerModel::maxSizeLabel(int blockSize)
{
    const double bytes = double(maxTableBytes(blockSize));
    const double tib = bytes / double(Q_INT64_C(1) << 40);
    // With 1073741823 blocks, 1024-byte blocks give just under 1 TiB (about 0.99999999), which the
    // 0.999 threshold still shows as "1TB Max"; 32768-byte blocks give "32TB Max". Below the
    // threshold the size is shown in whole GiB.
    if (tib >= 0.999)
        return u"%1TB Max"_s.arg(qRound64(tib));
    return u"%1GB Max"_s.arg(qRound64(bytes / double(1 << 30)));
}

void TEnlargerModel::clearProperties()
{
    m_caption = u"Aktuelle Tabelle: (Keine ausgewählt)"_s;
    m_levelText.clear();
    m_blockSizeText.clear();
    m_maxSizeText.clear();
    m_integrityText.clear();
    disableAll();
}

void TEnlargerModel::disableAll()
{
    m_actionsEnabled = false;
    m_blockSizeItems.clear();
    m_integrityItems.clear();
    m_levelIndex = m_blockSizeIndex = m_integrityIndex = -1;
}

void TEnlargerModel::closeTable()
{
    m_table.close();
    clearProperties();
}

TResult<void> TEnlargerModel::openTable(const QString &filePath)
{
    // Closing first means a failed open leaves no table open and all lists cleared.
    closeTable();
    const QFileInfo info(filePath);
    if (!info.isFile())
        return resultError(u"Die Tabelle %1 wurde nicht gefunden."_s.arg(QDir::toNativeSeparators(filePath)));
    m_caption = u"Aktuelle Tabelle: "_s + info.fileName().toLower();
    // A foreign file is only probed read-only and never opened as a table. The call still
    // succeeds, with N/A labels and the actions already switched off by closeTable above.
    if (!isEngineTable(filePath)) {
        m_levelText = m_blockSizeText = m_integrityText = kNotAvailable;
        return {};
    }
    m_table.setDatabaseName(info.absolutePath());
    m_table.setTableName(info.fileName());
    try {
        m_table.open();
    } catch (const EDBEngineError &e) {
        clearProperties();
        return resultError(e.fullText());
    }
    refreshProperties();
    return {};
}

void TEnlargerModel::refreshProperties()
{
    if (!m_table.active())
        return;
    if (m_table.tableType() != QLatin1String("PARADOX")) {
        m_levelText = m_blockSizeText = m_integrityText = kNotAvailable;
        m_maxSizeText.clear();
        disableAll();
        return;
    }
    const int level = m_table.tableLevel();
    const int blockSize = m_table.blockSize();
    m_levelText = QString::number(level);
    m_blockSizeText = QString::number(blockSize);
    m_maxSizeText = maxSizeLabel(blockSize);
    m_integrityText = m_table.strictIntegrity() ? u"True"_s : u"False"_s;

    // indexOf gives -1 for a value the list lacks, which leaves that list with no selection; for
    // example, level 3 with block size 8192 finds nothing among 1024 to 4096.
    m_levelIndex = levelItems().indexOf(m_levelText);
    m_blockSizeItems = blockSizesForLevel(level);
    m_blockSizeIndex = m_blockSizeItems.indexOf(m_blockSizeText);
    m_integrityItems = integrityValuesForLevel(level);
    m_integrityIndex = m_integrityItems.indexOf(m_table.strictIntegrity() ? u"TRUE"_s : u"FALSE"_s);
    m_actionsEnabled = true;
}

void TEnlargerModel::chooseLevel(int index)
{
    if (!m_actionsEnabled)
        return;
    m_levelIndex = index;
    // An index outside levelItems yields an empty string, and toInt turns it into 0, which gets
    // the full block-size list and both integrity values.
    const int level = chosenLevel().toInt();
    m_blockSizeItems = blockSizesForLevel(level);
    m_blockSizeIndex = m_blockSizeItems.indexOf(m_blockSizeText);
    // The current block size carries over when the new level offers it; otherwise position 1 is
    // used, which holds "2048" in both lists.
    if (m_blockSizeIndex < 0)
        m_blockSizeIndex = 1;   // "2048"
    m_integrityItems = integrityValuesForLevel(level);
    // TRUE is kept only when the table has it and the new level is not 3, whose list holds only
    // FALSE.
    const bool keepTrue = m_integrityText.toUpper() == QLatin1String("TRUE") && level != 3;
    m_integrityIndex = m_integrityItems.indexOf(keepTrue ? u"TRUE"_s : u"FALSE"_s);
}

QString TEnlargerModel::chosenLevel() const
{
    return levelItems().value(m_levelIndex);
}

QString TEnlargerModel::chosenBlockSize() const
{
    return m_blockSizeItems.value(m_blockSizeIndex);
}

QString TEnlargerModel::chosenIntegrity() const
{
    return m_integrityItems.value(m_integrityIndex);
}

QList<TRestructureStep> TEnlargerModel::plannedSteps() const
{
    QList<TRestructureStep> steps;
    if (!m_actionsEnabled)
        return steps;
    const bool integrityOn = chosenIntegrity() == QLatin1String("TRUE");
    const TRestructureStep switchIntegrityOn{u"STRICTINTEGRTY"_s, u"TRUE"_s};
    // Example: labels 4, 2048 and True with choices 7, 32768 and TRUE give LEVEL 7, STRICTINTEGRTY
    // TRUE, BLOCK SIZE 32768, STRICTINTEGRTY TRUE. The last test then finds TRUE equal to the
    // upper-cased label and adds no further step.
    if (!chosenLevel().isEmpty() && chosenLevel() != m_levelText) {
        steps << TRestructureStep{u"LEVEL"_s, chosenLevel()};
        if (integrityOn)
            steps << switchIntegrityOn;
    }
    if (!chosenBlockSize().isEmpty() && chosenBlockSize() != m_blockSizeText) {
        steps << TRestructureStep{u"BLOCK SIZE"_s, chosenBlockSize()};
        if (integrityOn)
            steps << switchIntegrityOn;
    }
    // The label "True" or "False" is upper-cased to match the list spelling; an empty choice never
    // adds a step.
    if (!chosenIntegrity().isEmpty() && chosenIntegrity() != m_integrityText.toUpper())
        steps << TRestructureStep{u"STRICTINTEGRTY"_s, integrityOn ? u"TRUE"_s : u"FALSE"_s};
    return steps;
}

TResult<void> TEnlargerModel::restructure()
{
    // The first failing step ends the run and its error is returned; steps already run are not
    // undone.
    for (const TRestructureStep &step : plannedSteps())
        if (TResult<void> done = runStep(step); !done)
            return done;
    return {};
}

TResult<void> TEnlargerModel::runStep(const TRestructureStep &step)
{
    const QFileInfo file(m_table.filePath());
    const qint64 needed = 2 * file.size();
    const qint64 free = m_freeSpace(file.absolutePath());
    // A 100 MB table needs 200 MB free. A negative probe answer lets the step go ahead. In the
    // message, the space needed is rounded up to whole MiB and the free space down, so 3 MiB plus
    // one byte needed shows as 4.
    if (free >= 0 && free < needed)
        return resultError(u"Auf dem Datenträger von %1 ist zu wenig Platz frei, um die Tabelle %2 "
                           "umzustrukturieren: nötig sind %3 MB, frei sind %4 MB."_s
                               .arg(QDir::toNativeSeparators(file.absolutePath()), file.fileName())
                               .arg((needed + (1 << 20) - 1) >> 20)
                               .arg(free >> 20));
    try {
        // The value text becomes the argument: "7" gives level 7, and "TRUE" gives the flag true.
        // Any option other than LEVEL and BLOCK SIZE is treated as the integrity step.
        if (step.option == QLatin1String("LEVEL")) {
            SetTableLevel(m_table, quint8(step.value.toUInt()));
        } else if (step.option == QLatin1String("BLOCK SIZE")) {
            SetTableBlockSize(m_table, step.value.toInt());
            // The storage may keep its old page size without a word (a
            // file held in WAL mode elsewhere); only reading it back tells.
            if (m_table.blockSize() != step.value.toInt())
                return resultError(u"Die Blockgrösse der Tabelle %1 ist nach der Umstrukturierung %2 "
                                   "statt %3 Bytes."_s
                                       .arg(file.fileName())
                                       .arg(m_table.blockSize())
                                       .arg(step.value));
        } else {
            SetTableStrictIntegrity(m_table, step.value == QLatin1String("TRUE"));
        }
    } catch (const EDBEngineError &e) {
        // restruct reopens the table after a failed rewrite; should that
        // fail too, nothing may stay enabled on a closed table.
        if (!m_table.active())
            clearProperties();
        return resultError(e.fullText());
    }
    return {};
}
