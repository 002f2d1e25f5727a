/*
 * Builds the plausibility dialog and drives its runs. The start button empties the list and runs
 * TPlausibilityCheck as a job with the checked options. Each finding arrives through a sink that
 * buffers its line and person number, and appendPending moves the buffer into the model in
 * batches. m_ids is appended in step with the model rows, so the person of row r is m_ids[r];
 * double click, shortcuts and the context menu map selected rows back to persons that way.
 * updateButtons ties both buttons to the check boxes and to jobRunning.
 */
#include "search/PlausibilitaetDlgM.h"
#include "base/UserInterface.h"
#include "search/Plausibility.h"
#include "shell/ViewKind.h"
#include "shell/ViewManagerM.h"
#include "shell/ViewMenuM.h"
#include "store/AhnenDB.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TPlausibilitaetDlg::TPlausibilitaetDlg(TViewManager *views, QWidget *parent) : TStandardDlg(parent), m_views(views)
{
    setWindowTitle(u"Plausibilitätsprüfung der Daten"_s);
    setProperty("helpContext", 41);
    PlausiStartBtn = new QPushButton(u"&Ueberprüfung starten"_s);
    DatumChbx = new QCheckBox(u"Datumsangaben prüfen"_s);
    DatumChbx->setChecked(true);
    zirkulaerChbx = new QCheckBox(u"Zirkuläre Kind-Elternbeziehungen prüfen"_s);
    model = new QStringListModel(this);
    PersonListBox = new QListView;
    PersonListBox->setObjectName(u"PersonListBox"_s);
    PersonListBox->setModel(model);
    PersonListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PersonListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PersonListBox->setUniformItemSizes(true);
    PersonListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    SaveListBtn = new QPushButton(u"&Meldungsliste speichern"_s);
    SchliessenBtn->setText(u"&Schliessen"_s);

    connect(PlausiStartBtn, &QPushButton::clicked, this, &TPlausibilitaetDlg::PlausiStartBtnClick);
    connect(DatumChbx, &QCheckBox::toggled, this, &TPlausibilitaetDlg::updateButtons);
    connect(zirkulaerChbx, &QCheckBox::toggled, this, &TPlausibilitaetDlg::updateButtons);
    connect(SaveListBtn, &QPushButton::clicked, this, &TPlausibilitaetDlg::SaveListBtnClick);
    connect(PersonListBox, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        // The row test skips rows that have no entry in m_ids; the model and m_ids are only ever
        // filled together in appendPending.
        if (m_views && index.isValid() && index.row() < m_ids.size())
            m_views->openView(vkPersonStd, this, m_ids[index.row()]);
    });
    // A new menu is built on each request, so its enabled entries follow the current selection;
    // WA_DeleteOnClose frees it once it closes.
    connect(PersonListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu *menu = createListMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(PersonListBox->viewport()->mapToGlobal(pos));
    });
    // The same four keys the context menu shows; as actions on the dialog they also work while the
    // menu is closed.
    const struct
    {
        QKeySequence key;
        int kind;
    } viewKeys[] = {{QKeySequence(Qt::CTRL | Qt::Key_D), vkPersonStd},
                    {QKeySequence(Qt::CTRL | Qt::Key_O), vkVorfahren},
                    {QKeySequence(Qt::CTRL | Qt::Key_K), vkNachfahren},
                    {QKeySequence(Qt::CTRL | Qt::Key_G), vkGraph}};
    for (const auto &v : viewKeys)
        addShortcut(v.key, [this, kind = v.kind] { openMarked(kind); });
    // Calls addToFavourites once per selected line, so a person selected on several lines is
    // passed several times.
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), [this] {
        for (int id : markedPersonIds())
            m_views->addToFavourites(id);
    });

    auto *checks = new QVBoxLayout;
    checks->addWidget(DatumChbx);
    checks->addWidget(zirkulaerChbx);
    auto *top = new QHBoxLayout;
    top->addLayout(checks);
    top->addStretch();
    top->addWidget(PlausiStartBtn, 0, Qt::AlignTop);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(SaveListBtn);
    bottom->addStretch();
    bottom->addWidget(SchliessenBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PersonListBox, 1);
    layout->addLayout(bottom);
    resize(640, 420);
    updateButtons();
}

void TPlausibilitaetDlg::addShortcut(const QKeySequence &key, const std::function<void()> &run)
{
    auto *action = new QAction(this);
    action->setShortcut(key);
    // With this context the keys act only while focus is inside this dialog.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, run);
    addAction(action);
}

void TPlausibilitaetDlg::updateButtons()
{
    // With both check boxes off a run would check nothing, so start also needs one of them.
    PlausiStartBtn->setEnabled(!jobRunning() && (DatumChbx->isChecked() || zirkulaerChbx->isChecked()));
    SaveListBtn->setEnabled(!jobRunning());
}

void TPlausibilitaetDlg::jobRunningChanged()
{
    updateButtons();
}

void TPlausibilitaetDlg::appendPending()
{
    // Rows are inserted in one block and then filled, and m_ids grows by the same numbers in the
    // same order, which keeps row r paired with m_ids[r].
    if (m_pendingLines.isEmpty())
        return;
    const int first = model->rowCount();
    model->insertRows(first, int(m_pendingLines.size()));
    for (int i = 0; i < m_pendingLines.size(); ++i)
        model->setData(model->index(first + i), m_pendingLines[i]);
    m_ids += m_pendingIds;
    m_pendingLines.clear();
    m_pendingIds.clear();
}

void TPlausibilitaetDlg::PlausiStartBtnClick()
{
    // Also guards direct calls of this public method: a disabled button or no open database does
    // nothing.
    if (!PlausiStartBtn->isEnabled() || !TheDatabase)
        return;
    // Model and m_ids are both emptied so that rows and person numbers stay paired for the new
    // run.
    model->setStringList({});
    m_ids.clear();
    TPlausiOptions options;
    options.dates = DatumChbx->isChecked();
    options.loops = zirkulaerChbx->isChecked();
    const QString directory = TheDatabase->directory();
    // Lines go to the list in batches, at most every 50 ms, so that a long
    // list grows visibly without a repaint per line.
    QElapsedTimer shown;
    // The first flush comes with the first finding at least 50 ms after the start; with a finding
    // every 10 ms, about five lines go in per flush.
    shown.start();
    const auto sink = [this, &shown](int id, const QString &line) {
        m_pendingIds << id;
        m_pendingLines << line;
        if (shown.elapsed() >= 50) {
            appendPending();
            shown.restart();
        }
    };
    bool stopped = false;
    // The job lambda reports false for a stopped check; stopped is kept apart so that the count is
    // shown only for a complete run.
    const TJobResult ended = runJob(u"Plausibilitätsprüfung"_s, [&] {
        const TPlausiResult result = TPlausibilityCheck().run(
            directory, options, [](int id) { return TheDatabase->getPersonText(id); }, sink);
        stopped = result.stopped;
        return !result.stopped;
    });
    // Lines found since the last flush are still pending; this adds them whether the run finished
    // or was stopped.
    appendPending();
    // The count is the number of rows, e.g. 12 rows give "12 Plausibilitätsfehler gefunden."
    if (ended && *ended == TJobEnd::Done && !stopped)
        userInterface().showStatus(plausiCountText(model->rowCount()));
}

QStringList TPlausibilitaetDlg::lines() const
{
    return model->stringList();
}

void TPlausibilitaetDlg::SaveListBtnClick()
{
    QFileDialog dialog(this, u"Meldungen der Plausibilitätsprüfung in Textdatei schreiben"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({u"Textdatei (*.TXT *.txt)"_s, u"Alle Dateien (*)"_s});
    dialog.selectFile(u"Plausibilitätsprüfung.txt"_s);
    // Cancelling or choosing nothing leaves everything as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    saveList(dialog.selectedFiles().constFirst());
}

bool TPlausibilitaetDlg::saveList(const QString &path)
{
    const TResult<void> written = writePlausiFile(path, lines());
    if (!written)
        userInterface().errorBox(written.error());
    return bool(written);
}

int TPlausibilitaetDlg::currentPersonId() const
{
    const QModelIndex current = PersonListBox->currentIndex();
    // 0 when there is no current row or it has no person number.
    return current.isValid() && current.row() < m_ids.size() ? m_ids[current.row()] : 0;
}

QList<int> TPlausibilitaetDlg::markedPersonIds() const
{
    // selectedRows follows the order of selection; sorting gives list order, so views open from
    // top to bottom.
    QList<int> rows;
    for (const QModelIndex &index : PersonListBox->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QList<int> ids;
    for (int row : rows) {
        if (row < m_ids.size())
            ids << m_ids[row];
    }
    return ids;
}

void TPlausibilitaetDlg::openMarked(int kind)
{
    if (!m_views)
        return;
    for (int id : markedPersonIds())
        m_views->openView(kind, this, id);
}

// keys lists the shortcuts in the order of the entries passed to addViewEntries, and the loop
// below pairs them with the returned actions by position.
QMenu *TPlausibilitaetDlg::createListMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const bool any = !markedPersonIds().isEmpty();
    const QList<QAction *> views = addViewEntries(*menu,
                                                  {{u"&Personendaten", vkPersonStd},
                                                   {u"&Vorfahrenbaum", vkVorfahren},
                                                   {u"&Nachkommenbaum", vkNachfahren},
                                                   {u"Dadav&grafik", vkGraph}},
                                                  this, [this](int kind) { openMarked(kind); });
    const QKeySequence keys[] = {QKeySequence(Qt::CTRL | Qt::Key_D), QKeySequence(Qt::CTRL | Qt::Key_O),
                                 QKeySequence(Qt::CTRL | Qt::Key_K), QKeySequence(Qt::CTRL | Qt::Key_G)};
    for (int i = 0; i < views.size(); ++i) {
        views[i]->setEnabled(any);
        views[i]->setShortcut(keys[i]);
    }
    menu->addSeparator();
    QAction *favourite = menu->addAction(u"Als Favorit markieren"_s, this, [this] {
        for (int id : markedPersonIds())
            m_views->addToFavourites(id);
    });
    favourite->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // Favourites need marked persons and a view manager, while the view entries need only marked
    // persons because openMarked tests m_views itself.
    favourite->setEnabled(any && m_views);
    // Selects every line of the list, which then counts as marked for the entries above.
    QAction *all = menu->addAction(u"Alle selektieren"_s, PersonListBox, &QListView::selectAll);
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    return menu;
}
