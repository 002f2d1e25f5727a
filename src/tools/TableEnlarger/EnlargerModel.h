#pragma once
// src/tools/TableEnlarger: what the table enlarging window shows and does,
// without the window, so that tests drive it directly.
#include "base/Result.h"
#include "store/engine/Table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One restructure call: "LEVEL", "BLOCK SIZE" or "STRICTINTEGRTY" with its
// value text, as restruct passes it to the engine.
struct TRestructureStep
{
    QString option;
    QString value;
    bool operator==(const TRestructureStep &) const = default;
};

// The state of "Vergrösserung von Datenbanktabellen": one table opened
// exclusively, the labels of its properties and the three pick lists of
// the new ones. The window copies these into its controls after every call.
//
// Invariant: the actions and the lists are enabled exactly while an engine
// table of type "PARADOX" is open.
class TEnlargerModel
{
public:
    TEnlargerModel();
    ~TEnlargerModel();

    // Closes the current table, then opens `filePath` exclusively. A file
    // that is not an engine table is not opened at all (so nothing can
    // write to it) and, like a table of another type, shows "N/A" three
    // times with everything disabled; that is no error. An error is the
    // German text of a table that cannot be opened (held by another
    // program, unreadable); everything is then disabled.
    TResult<void> openTable(const QString &filePath);
    void closeTable();
    // Reads the open table's properties into the labels and preselects the
    // lists from them.
    void refreshProperties();

    // Picks by list position (-1: no selection). chooseLevel() refills the
    // block-size and integrity lists for the new level.
    void chooseLevel(int index);
    void chooseBlockSize(int index) { m_blockSizeIndex = index; }
    void chooseIntegrity(int index) { m_integrityIndex = index; }

    // The calls restructure() makes for the current choices against the
    // labels, in order: the level, then the block size (each followed by
    // switching strict integrity on when "TRUE" is chosen), then the
    // integrity flag. Empty when nothing differs.
    QList<TRestructureStep> plannedSteps() const;
    // Runs plannedSteps(). Before each step the free space beside the table
    // must hold twice the table file (the rewrite needs a full copy and a
    // journal); a changed block size is read back afterwards. The first
    // failure stops the run with its text; the table is open again then,
    // as it was before that step. The labels stay as they were.
    TResult<void> restructure();

    bool tableOpen() const { return m_table.active(); }
    bool actionsEnabled() const { return m_actionsEnabled; }
    QString tableCaption() const { return m_caption; }
    QString levelText() const { return m_levelText; }
    QString blockSizeText() const { return m_blockSizeText; }
    QString maxSizeText() const { return m_maxSizeText; }
    QString integrityText() const { return m_integrityText; }
    static QStringList levelItems();
    QStringList blockSizeItems() const { return m_blockSizeItems; }
    QStringList integrityItems() const { return m_integrityItems; }
    int levelIndex() const { return m_levelIndex; }
    int blockSizeIndex() const { return m_blockSizeIndex; }
    int integrityIndex() const { return m_integrityIndex; }
    // Tests and the window look at the table itself.
    TTable &table() { return m_table; }

    // "1TB Max" … "32TB Max": the largest table the block size allows.
    static QString maxSizeLabel(int blockSize);
    static QStringList blockSizesForLevel(int level);
    static QStringList integrityValuesForLevel(int level);

    // For tests of a full disk: the free bytes of a directory.
    void setFreeSpaceProbe(std::function<qint64(const QString &)> probe) { m_freeSpace = std::move(probe); }

private:
    void clearProperties();
    void disableAll();
    TResult<void> runStep(const TRestructureStep &step);
    QString chosenLevel() const;
    QString chosenBlockSize() const;
    QString chosenIntegrity() const;

    TTable m_table;
    bool m_actionsEnabled = false;
    QString m_caption;
    QString m_levelText;
    QString m_blockSizeText;
    QString m_maxSizeText;
    QString m_integrityText;
    QStringList m_blockSizeItems;
    QStringList m_integrityItems;
    int m_levelIndex = -1;
    int m_blockSizeIndex = -1;
    int m_integrityIndex = -1;
    std::function<qint64(const QString &)> m_freeSpace;
};
