/*
 * The "Duplikate suchen" window and the tree model behind its result page. The constructor builds
 * a settings page and a result page. On the settings page each criterion has a combo box whose
 * entry index is the setting value. On the result page a QTreeView shows a TDuplicateTreeModel.
 * SuchenBtnClick reads the widgets through settings() and runs TDuplicateSearch in the GUI job
 * runner. While m_searching is set, Stopp replaces Schliessen, and at the end the findings move
 * into the model. The model stores each node's place in internalId (0 for a finding, finding + 1
 * for a person), and index(), parent(), data() and personsOf() decode it; drags, double clicks and
 * the person list then read Ids through kIdRole.
 */
#include "search/DuplikatSucheM.h"
#include "base/UserInterface.h"
#include "search/PersonSelection.h"
#include "shell/AhnenViewM.h"
#include "shell/Configuration.h"
#include "shell/JobRunnerM.h"
#include "shell/PersonMime.h"
#include "shell/ViewManagerM.h"
#include "store/AhnenDB.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------- model

void TDuplicateTreeModel::setFindings(std::vector<TDuplicateFinding> findings)
{
    // The reset makes views drop every index, which matters because internalIds name finding
    // positions that the new vector reuses.
    beginResetModel();
    m_findings = std::move(findings);
    endResetModel();
}

int TDuplicateTreeModel::findingOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    // A finding row is its own finding; a person row carries finding + 1. Example: the second
    // person under finding 4 has row 1 and internalId 5, giving 4.
    return index.internalId() == 0 ? index.row() : int(index.internalId() - 1);
}

QModelIndex TDuplicateTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    // Only column 0 exists. Finding rows exist up to the findings count; children exist only under
    // finding rows and only as rows 0 and 1, so person rows never have children.
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(m_findings.size()) ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0 || row > 1)
        return {};
    // The parent row goes in as row + 1 so that internalId 0 stays reserved for finding rows;
    // finding 0's persons get 1.
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex TDuplicateTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // A person row rebuilds its finding row from internalId − 1; a finding row's parent is the
    // invalid root.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int TDuplicateTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_findings.size());
    // Two person rows under every finding, none under a person.
    return parent.internalId() == 0 ? 2 : 0;
}

QVariant TDuplicateTreeModel::data(const QModelIndex &index, int role) const
{
    const int f = findingOf(index);
    // Only the display text and kIdRole answer; every other role gives an empty QVariant.
    if (f < 0 || (role != Qt::DisplayRole && role != kIdRole))
        return {};
    const TDuplicateFinding &finding = m_findings[size_t(f)];
    // A finding row shows its node text and reports Id 0, which currentPersonId() passes on.
    if (index.internalId() == 0)
        return role == Qt::DisplayRole ? QVariant(finding.text) : QVariant(0);
    if (role == Qt::DisplayRole)
        return index.row() == 0 ? finding.personA : finding.personB;
    // Person row 0 shows personA, which is B's text when the sort swapped the pair, so the Id
    // follows the text: row 0 unswapped gives idA, row 0 swapped gives idB, and row 1 swapped
    // gives idA.
    return (index.row() == 0) != finding.swapped ? finding.idA : finding.idB;
}

Qt::ItemFlags TDuplicateTreeModel::flags(const QModelIndex &index) const
{
    // Every valid node, finding rows included, is selectable and can be dragged.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
}

QStringList TDuplicateTreeModel::mimeTypes() const
{
    return {personMimeType()};
}

QList<int> TDuplicateTreeModel::personsOf(const QModelIndex &index) const
{
    // An invalid index has no persons.
    if (!index.isValid())
        return {};
    if (index.internalId() != 0)
        return {index.data(kIdRole).toInt()};
    // A finding node gives both children's Ids, in display order, by asking its own person rows.
    return {this->index(0, 0, index).data(kIdRole).toInt(), this->index(1, 0, index).data(kIdRole).toInt()};
}

QMimeData *TDuplicateTreeModel::mimeData(const QModelIndexList &indexes) const
{
    // Only the first dragged index counts; its persons become the marked persons, and the first of
    // them becomes the current person.
    if (indexes.isEmpty())
        return nullptr;
    TPersonDragData data;
    data.origin = TPersonDragData::TOrigin::List;
    data.markedPersons = personsOf(indexes.constFirst());
    data.currentPerson = data.markedPersons.value(0);
    auto *mime = new QMimeData;
    setPersonDragData(*mime, data);
    return mime;
}

// ---------------------------------------------------------------- window

namespace {

// Labels in TDupCriterion order; criterion c goes in grid row c + 1.
const char16_t *const kCriterionLabels[kDupCriterionCount] = {
    u"Nachname:",      u"Nachnamenteil:", u"Vorname:",          u"Vornamenteil:",
    u"Lebensort:",     u"Lebensortteil:", u"Bürgerort:",        u"Bürgerortteil:",
    u"Geburt / Taufe:", u"Tod / Bestattung:", u"Einzelne Zahl Geburt / Taufe:", u"Einzelne Zahl Tod / Bestattung:",
    u"Geburt / Taufe Datumsbereich:", u"Tod / Bestattung Datumsbereich:",
};

// The entry index is the criterion setting itself (0 off, 1–3 relevance, 4 = kMustBeIdentical), so
// no mapping is needed between combo box and settings.
const QStringList kCriterionEntries = {u"Nicht überprüfen"_s, u"Relevanz tief (1)"_s, u"Relevanz mittel (2)"_s,
                                       u"Relevanz hoch (3)"_s, u"Muss identisch sein"_s};
// Eight entries, indexed by geburtRange and todRange.
const QStringList kRangeEntries = {u"3 Tage"_s,  u"10 Tage"_s, u"1 Monat"_s,  u"3 Monate"_s,
                                   u"1 Jahr"_s,  u"3 Jahre"_s, u"10 Jahre"_s, u"30 Jahre"_s};

} // namespace

TDuplikatSuche::TDuplikatSuche(TViewManager *views, QWidget *parent) : QWidget(parent), m_views(views)
{
    setWindowTitle(u"Duplikate suchen"_s);
    // Closing deletes the window; closeEvent may refuse the close while a search runs.
    setAttribute(Qt::WA_DeleteOnClose);
    tabs = new QTabWidget(this);
    tabs->addTab(buildSettingsPage(), u"Sucheinstellungen"_s);
    tabs->addTab(buildResultPage(), u"Suchergebnis"_s);

    suchenBtn = new QPushButton(u"&Suchen"_s, this);
    stoppBtn = new QPushButton(u"&Stopp"_s, this);
    schliessenBtn = new QPushButton(u"Schliessen"_s, this);
    // Stopp is shown only while a search runs.
    stoppBtn->hide();
    connect(suchenBtn, &QPushButton::clicked, this, &TDuplikatSuche::SuchenBtnClick);
    connect(stoppBtn, &QPushButton::clicked, this, &TDuplikatSuche::StoppBtnClick);
    connect(schliessenBtn, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(suchenBtn);
    buttons->addWidget(stoppBtn);
    buttons->addWidget(schliessenBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    // Without a configuration the window keeps the constructor defaults. setSettings must come
    // after the pages are built because it fills their combo boxes.
    TDuplicateSettings s;
    if (TheConfiguration)
        s.read(*TheConfiguration);
    setSettings(s);
}

QWidget *TDuplikatSuche::buildSettingsPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"Prüfung auf ähnliche (oder leere) Werte:"_s), 0, 0, 1, 3);
    for (int c = 0; c < kDupCriterionCount; ++c) {
        auto *label = new QLabel(QString::fromUtf16(kCriterionLabels[c]));
        criteria[c] = new QComboBox;
        criteria[c]->addItems(kCriterionEntries);
        label->setBuddy(criteria[c]);
        grid->addWidget(label, c + 1, 0);
        grid->addWidget(criteria[c], c + 1, 1);
    }
    geburtNearZeitCb = new QComboBox;
    todNearZeitCb = new QComboBox;
    geburtNearZeitCb->addItems(kRangeEntries);
    todNearZeitCb->addItems(kRangeEntries);
    // Each range combo box sits in column 2 beside its criterion: GeburtNear (12) in row 13,
    // TodNear (13) in row 14; the check box goes in row 15.
    grid->addWidget(geburtNearZeitCb, int(TDupCriterion::GeburtNear) + 1, 2);
    grid->addWidget(todNearZeitCb, int(TDupCriterion::TodNear) + 1, 2);
    showOnlyRelevanzPunkte = new QCheckBox(u"Nur Personen mit Relevanzpunkten auflisten"_s);
    grid->addWidget(showOnlyRelevanzPunkte, kDupCriterionCount + 1, 0, 1, 3);

    auto *scope = new QGroupBox(u"Suchbereich"_s);
    allePersonen = new QRadioButton(u"Alle &Personen"_s);
    nurAusgewaehlte = new QRadioButton(u"&Nur ausgewählte Personen"_s);
    allePersonen->setChecked(true);
    auto *auswahlBtn = new QPushButton(u"&Personenauswahl anzeigen"_s);
    // Showing the selection also switches the scope to "Nur ausgewählte Personen" before the
    // selection window opens.
    connect(auswahlBtn, &QPushButton::clicked, this, [this] {
        nurAusgewaehlte->setChecked(true);
        if (m_views)
            m_views->showSelectionWindowFromSearch();
    });
    auto *scopeLayout = new QVBoxLayout(scope);
    scopeLayout->addWidget(allePersonen);
    scopeLayout->addWidget(nurAusgewaehlte);
    scopeLayout->addWidget(auswahlBtn);

    auto *standardBtn = new QPushButton(u"St&andard"_s);
    auto *leerenBtn = new QPushButton(u"L&eeren"_s);
    auto *speichernBtn = new QPushButton(u"S&peichern"_s);
    connect(standardBtn, &QPushButton::clicked, this, [this] {
        // A freshly built TDuplicateSettings already holds the defaults.
        TDuplicateSettings s;
        setSettings(s);
    });
    connect(leerenBtn, &QPushButton::clicked, this, [this] {
        // Leeren starts from the current widgets so that the check box, which clear() leaves
        // alone, keeps its state.
        TDuplicateSettings s = settings();
        s.clear();
        setSettings(s);
    });
    connect(speichernBtn, &QPushButton::clicked, this, &TDuplikatSuche::SpeichernBtnClick);
    auto *side = new QVBoxLayout;
    side->addWidget(scope);
    side->addWidget(standardBtn);
    side->addWidget(leerenBtn);
    side->addWidget(speichernBtn);
    side->addStretch();

    auto *layout = new QHBoxLayout(page);
    layout->addLayout(grid);
    layout->addLayout(side);
    return page;
}

QWidget *TDuplikatSuche::buildResultPage()
{
    auto *page = new QWidget;
    model = new TDuplicateTreeModel(this);
    dupTree = new QTreeView;
    dupTree->setObjectName(u"dupTree"_s);
    dupTree->setModel(model);
    dupTree->setHeaderHidden(true);
    dupTree->setUniformRowHeights(true);
    dupTree->setDragEnabled(true);
    // Nodes can be dragged out, but nothing can be dropped onto the tree.
    dupTree->setDragDropMode(QAbstractItemView::DragOnly);
    connect(dupTree, &QTreeView::doubleClicked, this, &TDuplikatSuche::openNode);
    messageLabel = new QLabel;
    messageLabel->setTextFormat(Qt::PlainText);
    auto *aufklappenBtn = new QPushButton(u"A&ufklappen"_s);
    auto *zuklappenBtn = new QPushButton(u"&Zuklappen"_s);
    textdateiBtn = new QPushButton(u"In &Textdatei speichern"_s);
    // The file button appears only after a search that found something.
    textdateiBtn->hide();
    connect(aufklappenBtn, &QPushButton::clicked, dupTree, &QTreeView::expandAll);
    connect(zuklappenBtn, &QPushButton::clicked, dupTree, &QTreeView::collapseAll);
    connect(textdateiBtn, &QPushButton::clicked, this, &TDuplikatSuche::chooseFile);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(aufklappenBtn);
    buttons->addWidget(zuklappenBtn);
    buttons->addStretch();
    buttons->addWidget(textdateiBtn);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(dupTree);
    layout->addWidget(messageLabel);
    layout->addLayout(buttons);
    return page;
}

TDuplicateSettings TDuplikatSuche::settings() const
{
    // Every field of the defaults is overwritten from the widgets.
    TDuplicateSettings s;
    for (int c = 0; c < kDupCriterionCount; ++c)
        s.criteria[c] = criteria[c]->currentIndex();
    s.geburtRange = geburtNearZeitCb->currentIndex();
    s.todRange = todNearZeitCb->currentIndex();
    s.onlyWithPoints = showOnlyRelevanzPunkte->isChecked();
    return s;
}

void TDuplikatSuche::setSettings(const TDuplicateSettings &s)
{
    for (int c = 0; c < kDupCriterionCount; ++c)
        criteria[c]->setCurrentIndex(s.criteria[c]);
    geburtNearZeitCb->setCurrentIndex(s.geburtRange);
    todNearZeitCb->setCurrentIndex(s.todRange);
    showOnlyRelevanzPunkte->setChecked(s.onlyWithPoints);
}

void TDuplikatSuche::SpeichernBtnClick()
{
    if (!TheConfiguration)
        return;
    // Writes the options into the configuration, then saveOptions() persists them.
    settings().write(*TheConfiguration);
    TheConfiguration->saveOptions();
}

void TDuplikatSuche::SuchenBtnClick()
{
    // Refuses while this window searches, when no database is open, or when the job runner already
    // runs another job.
    if (m_searching || !TheDatabase || guiJobRunner().refuseSecondJob())
        return;
    // Old findings and the old message are cleared first so that nothing stale shows during the
    // run.
    model->setFindings({});
    textdateiBtn->hide();
    messageLabel->clear();
    const TDuplicateSettings s = settings();
    const bool selected = nurAusgewaehlte->isChecked();
    const QString directory = TheDatabase->directory();
    m_searching = true;
    suchenBtn->setEnabled(false);
    schliessenBtn->hide();
    stoppBtn->show();
    TDuplicateResult result;
    // The job fills `result` by reference. Its return value counts a finding-cap stop as finished
    // and a user stop as not finished.
    const TJobResult ended = guiJobRunner().run(u"Duplikate suchen"_s, [&] {
        // A selection pointer is passed only for "Nur ausgewählte"; each finding's person texts
        // come from the database by Id.
        result = TDuplicateSearch().run(directory, s, selected ? &PersonSelection() : nullptr,
                                        [](int id) { return TheDatabase->getPersonText(id); });
        return !result.stopped || result.capped;
    });
    m_searching = false;
    stoppBtn->hide();
    schliessenBtn->show();
    suchenBtn->setEnabled(true);
    messageLabel->setText(TDuplicateSearch::doneText(result));
    // The count is taken before the findings move into the model.
    const qsizetype count = qsizetype(result.findings.size());
    model->setFindings(std::move(result.findings));
    textdateiBtn->setVisible(count > 0);
    tabs->setCurrentIndex(1);
    // The status line appears only when the job ended as Done.
    if (ended && *ended == TJobEnd::Done)
        userInterface().showStatus(QString::number(count) + u" mögliche Probleme gefunden."_s);
}

void TDuplikatSuche::StoppBtnClick()
{
    // This only asks the runner to stop; the search notices the request through its progress
    // callback.
    guiJobRunner().requestStop();
}

void TDuplikatSuche::chooseFile()
{
    const QString path = QFileDialog::getSaveFileName(this, u"Duplikate-Info speichern"_s, u"duplikate.txt"_s);
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        saveFindings(path);
}

void TDuplikatSuche::saveFindings(const QString &path)
{
    // The model's findings are already sorted and carry the person texts.
    const auto written = writeDuplicateFile(path, model->findings());
    if (written)
        userInterface().informationBox(*written);
    else
        userInterface().errorBox(written.error());
}

int TDuplikatSuche::currentPersonId() const
{
    const QModelIndex current = dupTree->currentIndex();
    // On a finding node kIdRole gives 0, so 0 means "no single person".
    return current.isValid() ? current.data(TDuplicateTreeModel::kIdRole).toInt() : 0;
}

QList<int> TDuplikatSuche::markedPersonIds() const
{
    return model->personsOf(dupTree->currentIndex());
}

void TDuplikatSuche::openNode(const QModelIndex &index)
{
    // Double clicks do nothing while a search runs.
    if (!m_views || !index.isValid() || m_searching)
        return;
    if (index.parent().isValid()) {
        m_views->openPersonWindow(index.data(TDuplicateTreeModel::kIdRole).toInt());
        return;
    }
    // The pair side by side: the first at (k mod 10) × 30, the second at
    // the same top against its right edge.
    const QList<int> ids = markedPersonIds();
    // Each opened pair moves the cascade on: offsets 0, 30 … 270, then back to 0 for the eleventh
    // pair.
    const int offset = (m_cascade++ % 10) * 30;
    QMdiSubWindow *first = nullptr;
    for (int id : ids) {
        TAhnenView *view = m_views->openPersonWindow(id);
        QMdiSubWindow *frame = view ? TViewManager::subWindowOf(view) : nullptr;
        // A person without a subwindow is skipped; if the first one fails, the second takes the
        // first place.
        if (!frame)
            continue;
        if (!first) {
            frame->move(offset, offset);
            first = frame;
        } else {
            // geometry().right() is the last pixel column, so + 1 puts the second frame directly
            // beside the first.
            frame->move(first->geometry().right() + 1, first->y());
        }
    }
}

void TDuplikatSuche::closeEvent(QCloseEvent *event)
{
    // holdClose decides from m_searching; when it holds the close, the event has been dealt with
    // there.
    if (guiJobRunner().holdClose(this, event, m_searching))
        return;
    QWidget::closeEvent(event);
}
