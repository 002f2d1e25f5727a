#pragma once
#include "search/DuplicateSearch.h"
#include "shell/PersonListWindow.h"

#include <QAbstractItemModel>
#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeView;
class TViewManager;

// The findings as a tree: one top-level row per finding (its node text),
// under it the two persons (their identTexts) in the order of the sorted
// findings. Plain text only.
class TDuplicateTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole;   // the person's Id; 0 on a finding row

    using QAbstractItemModel::QAbstractItemModel;
    void setFindings(std::vector<TDuplicateFinding> findings);
    const std::vector<TDuplicateFinding> &findings() const { return m_findings; }
    // The finding of a top-level index or of a person under it; -1 for none.
    int findingOf(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &) const override { return 1; }
    QVariant data(const QModelIndex &index, int role) const override;
    // Dragging a person node hands over that person, a finding node both.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    // The persons of a node: a person node's own, a finding node's two.
    QList<int> personsOf(const QModelIndex &index) const;

private:
    // internalId: 0 for a finding row, finding + 1 for its person rows.
    std::vector<TDuplicateFinding> m_findings;
};

// "Duplikate suchen": the settings page, the search through the job runner
// ("&Stopp" asks it to stop; the window does not close while it runs), the
// result tree, double clicks that open persons side by side, and the text
// file. The settings come from the configuration's options at creation.
class TDuplikatSuche : public QWidget, public TPersonListWindow
{
    Q_OBJECT
public:
    explicit TDuplikatSuche(TViewManager *views, QWidget *parent = nullptr);

    TDuplicateSettings settings() const;
    void setSettings(const TDuplicateSettings &settings);
    bool searching() const { return m_searching; }

    // The buttons' actions.
    void SuchenBtnClick();
    void StoppBtnClick();
    void SpeichernBtnClick();
    // Writes the findings to `path`; shows the message or the error.
    void saveFindings(const QString &path);
    // TPersonListWindow: the person of the current node when it is a
    // person node, else 0; for a person node that person, for a finding
    // node both.
    int currentPersonId() const override;
    QList<int> markedPersonIds() const override;

    QTabWidget *tabs = nullptr;
    std::array<QComboBox *, kDupCriterionCount> criteria{};
    QComboBox *geburtNearZeitCb = nullptr;
    QComboBox *todNearZeitCb = nullptr;
    QCheckBox *showOnlyRelevanzPunkte = nullptr;
    QRadioButton *allePersonen = nullptr;
    QRadioButton *nurAusgewaehlte = nullptr;
    QTreeView *dupTree = nullptr;
    TDuplicateTreeModel *model = nullptr;
    QLabel *messageLabel = nullptr;
    QPushButton *suchenBtn = nullptr;
    QPushButton *stoppBtn = nullptr;
    QPushButton *schliessenBtn = nullptr;
    QPushButton *textdateiBtn = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildSettingsPage();
    QWidget *buildResultPage();
    void openNode(const QModelIndex &index);
    void chooseFile();

    TViewManager *m_views;
    bool m_searching = false;
    int m_cascade = 0;   // pairs opened side by side so far
};
