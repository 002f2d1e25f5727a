/*
 * The extended person search dialog. It builds a form with two search texts, each with a field
 * list; birth, baptism, death and burial date ranges; sex and limit boxes; sort and display column
 * choices; and a result grid. Every control's state travels as one TExtendedSearchSettings through
 * settings() and setSettings, which also serve the ini file and "Suchfelder löschen".
 * SuchenBtnClick takes such a snapshot, sets the grid headers and runs TExtendedSearch through the
 * GUI job runner while m_searching blocks a second run. It then moves the found lines into
 * TExtendedSearchModel, which TPersonGrid shows; a right-button drag there carries the marked
 * persons out, and a right click without moving asks for the list menu. Closing only hides the
 * dialog.
 */
#include "search/SuchenComplexDlgM.h"
#include "base/IniFile.h"
#include "base/UserInterface.h"
#include "controls/DakoComp.h"
#include "shell/FormGeometryM.h"
#include "shell/JobRunnerM.h"
#include "shell/PersonMime.h"
#include "shell/ViewKind.h"
#include "store/AhnenDB.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDrag>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------- TExtendedSearchModel

void TExtendedSearchModel::setLines(std::vector<TExtendedSearchLine> lines)
{
    // The reset brackets the replacement so that views drop their indexes into the old lines
    // before they go; the vector is moved in, not copied element by element.
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void TExtendedSearchModel::setHeaders(const QStringList &headers)
{
    m_headers = headers;
    // setHeaders replaces the whole list, so all kGridColumns headers are announced as changed at
    // once.
    emit headerDataChanged(Qt::Horizontal, 0, kGridColumns - 1);
}

int TExtendedSearchModel::personIdAt(int row) const
{
    // A row out of range, such as -1 or the row count, gives Id 0, the same "no person" value that
    // currentPersonId returns for no current line.
    return row >= 0 && row < int(m_lines.size()) ? m_lines[row].id : 0;
}

int TExtendedSearchModel::rowCount(const QModelIndex &parent) const
{
    // The model is a flat table: a valid parent has no rows or columns, so views never look for
    // children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int TExtendedSearchModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kGridColumns;
}

QVariant TExtendedSearchModel::data(const QModelIndex &index, int role) const
{
    // Only display text is given; for every other role the view's defaults apply.
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return m_lines[index.row()].cells[index.column()];
}

QVariant TExtendedSearchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    // QStringList::value returns an empty string for a section past the list, so a short header
    // list leaves the remaining headers blank.
    return m_headers.value(section);
}

// ---------------------------------------------------------------- TPersonGrid

TPersonGrid::TPersonGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Dragging stays enabled for the base class as well, and any drag it starts goes through the
    // overridden startDrag and so carries the same data.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // With PreventContextMenu, a right press comes to mousePressEvent as a plain mouse event; the
    // menu is requested on release through menuRequested instead.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of 18 pixels that the user cannot drag.
    verticalHeader()->setDefaultSectionSize(18);
    horizontalHeader()->setHighlightSections(false);
}

void TPersonGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    // A right press on a line outside the highlighted ones highlights it
    // alone; on a highlighted line the highlight stays for the drag.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && !selectionModel()->isRowSelected(index.row(), QModelIndex())) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else if (index.isValid()) {
        // NoUpdate moves the current line without touching the highlight, so a multi-line mark
        // survives for the drag.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    // Arming means that a release before the pointer travels startDragDistance opens the menu,
    // while a longer move starts a drag and disarms.
    m_rightPress = event->position().toPoint();
    m_rightArmed = true;
}

void TPersonGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (m_rightArmed && (event->buttons() & Qt::RightButton)) {
        // Example: with a drag distance of 10, moving 6 right and 5 down gives a Manhattan length
        // of 11, so the drag starts and the later release opens no menu.
        if ((event->position().toPoint() - m_rightPress).manhattanLength() >= QApplication::startDragDistance()) {
            m_rightArmed = false;
            startDrag(Qt::CopyAction);
        }
        // While armed with the right button held, the base class never sees the move, so no
        // rubber-band selection or base drag starts.
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void TPersonGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        if (m_rightArmed)
            emit menuRequested(event->globalPosition().toPoint());
        // Disarming here also covers a release that follows a finished drag.
        m_rightArmed = false;
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void TPersonGrid::startDrag(Qt::DropActions)
{
    // Without a dragData function, or when it returns no data, the drag is silently dropped.
    QMimeData *mime = dragData ? dragData() : nullptr;
    if (!mime)
        return;
    // Only a copy is offered, whatever actions the caller asked for; exec returns when the drop
    // ends.
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

// ---------------------------------------------------------------- TSuchenComplexDlg

namespace {

QComboBox *entryList(int count, const char16_t *(*entryOf)(int))
{
    auto *box = new QComboBox;
    for (int i = 0; i < count; ++i)
        box->addItem(QString::fromUtf16(entryOf(i)));
    return box;
}

QComboBox *fieldList()
{
    // The lambda captures nothing, so it converts to the plain function pointer that entryList
    // takes.
    return entryList(int(extendedSearchFields().size()), [](int i) { return extendedSearchFields()[i].entry; });
}

QComboBox *displayList(int count)
{
    return entryList(count, [](int i) { return extendedSearchDisplayEntries()[i].entry; });
}

QLabel *plainLabel(const QString &text, QWidget *buddy = nullptr)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

void setIndex(QComboBox *box, int index)
{
    // A stored index out of range, such as -1 or 25 in a list of 20, falls back to entry 0 so the
    // box is never left blank.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
}

} // namespace

TSuchenComplexDlg::TSuchenComplexDlg(QWidget *parent, Qt::WindowFlags flags) : TSuchenDlg(parent, flags)
{
    setObjectName(u"ErweiterteSuche"_s);
    setWindowTitle(u"Person suchen (Erweiterte Suche)"_s);
    setProperty("helpContext", 37);

    model = new TExtendedSearchModel(this);
    PersonListBox = new TPersonGrid;
    PersonListBox->setModel(model);
    // The grid asks the dialog for its data when the drag starts, so the data reflects the lines
    // marked at that moment.
    PersonListBox->dragData = [this] { return createDragData(); };

    SuchenBtn = new QPushButton(u"S&uchen"_s);
    // As the default button, Suchen is pressed by Enter anywhere in the dialog.
    SuchenBtn->setDefault(true);
    SuchenBtn->setAutoDefault(true);
    AnzeigenBtn = new QPushButton(u"&Personendaten"_s);
    // Personendaten stays off until a line is clicked or a search fills the list.
    AnzeigenBtn->setEnabled(false);
    Schliessen = new QPushButton(u"&Schliessen"_s);

    auto *top = new QHBoxLayout;
    top->addWidget(createConditions(), 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(createDates());
    layout->addWidget(createChoices());
    layout->addWidget(PersonListBox, 1);
    auto *bottom = new QHBoxLayout;
    auto *hint = new QVBoxLayout;
    hint->addWidget(plainLabel(u"Ziehen&Ablegen mit"_s));
    hint->addWidget(plainLabel(u"rechter Maustaste !"_s));
    bottom->addLayout(hint);
    bottom->addStretch(1);
    bottom->addWidget(SuchenBtn);
    bottom->addWidget(AnzeigenBtn);
    bottom->addWidget(Schliessen);
    layout->addLayout(bottom);
    resize(760, 620);

    // This has to come after the create functions, because setSettings writes to every control
    // they made.
    setSettings(TExtendedSearchSettings());
    connect(SuchenBtn, &QPushButton::clicked, this, &TSuchenComplexDlg::SuchenBtnClick);
    connect(AnzeigenBtn, &QPushButton::clicked, this, [this] { openMarked(2); });
    connect(Schliessen, &QPushButton::clicked, this, &QWidget::close);
    connect(PersonListBox, &TPersonGrid::menuRequested, this, &TSuchenComplexDlg::showListMenuAt);
    connect(PersonListBox, &QTableView::doubleClicked, this, [this] { openCurrent(); });
    connect(PersonListBox, &QTableView::clicked, this, [this] { AnzeigenBtn->setEnabled(true); });
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { openMarked(vkPersonStd); });
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openMarked(vkVorfahren); });
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), [this] { openMarked(vkNachfahren); });
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), [this] { openMarked(vkGraph); });
    // Enter in either search text starts the search directly.
    for (QLineEdit *text : {Suchtext1, Suchtext2})
        connect(text, &QLineEdit::returnPressed, this, &TSuchenComplexDlg::SuchenBtnClick);

    // Restoring after the layout and resize lets the saved geometry replace the default 760 by 620
    // size.
    restoreFormGeometry(this, u"TSuchenComplexDlg"_s);
}

TSuchenComplexDlg::~TSuchenComplexDlg()
{
    // Geometry is saved on destruction, since closing only hides the dialog.
    saveFormGeometry(this, u"TSuchenComplexDlg"_s);
}

QWidget *TSuchenComplexDlg::createConditions()
{
    auto *group = new QGroupBox(u"Suchbedingungen (beide müssen erfüllt sein; Platzhalter mit % oder *)"_s);
    Suchtext1 = new QLineEdit;
    Suchtext2 = new QLineEdit;
    SuchAttr1 = fieldList();
    SuchAttr2 = fieldList();
    auto *grid = new QGridLayout(group);
    grid->addWidget(plainLabel(u"&1.Suchtext:"_s, Suchtext1), 0, 0);
    grid->addWidget(Suchtext1, 0, 1);
    grid->addWidget(plainLabel(u"im Feld:"_s), 0, 2);
    grid->addWidget(SuchAttr1, 0, 3);
    grid->addWidget(plainLabel(u"&2.Suchtext:"_s, Suchtext2), 1, 0);
    grid->addWidget(Suchtext2, 1, 1);
    grid->addWidget(plainLabel(u"im Feld:"_s), 1, 2);
    grid->addWidget(SuchAttr2, 1, 3);
    grid->setColumnStretch(1, 1);
    return group;
}

QWidget *TSuchenComplexDlg::createDates()
{
    auto *box = new QWidget;
    auto *outer = new QHBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *group = new QGroupBox(u"Datumseinschränkung"_s);
    auto *grid = new QGridLayout(group);
    // Both ends of a range get the same field name.
    auto date = [](const QString &name) {
        auto *field = new TRDatum;
        field->setFieldName(name);
        return field;
    };
    GeburtStart = date(u"Geburtsdatum"_s);
    GeburtEnd = date(u"Geburtsdatum"_s);
    TaufeStart = date(u"Taufe"_s);
    TaufeEnd = date(u"Taufe"_s);
    TodStart = date(u"Todesdatum"_s);
    TodEnd = date(u"Todesdatum"_s);
    BestattStart = date(u"Bestattung"_s);
    BestattEnd = date(u"Bestattung"_s);
    dtoTaufe = new QPushButton(u"dito"_s);
    dtoTaufe->setToolTip(u"Suchwert aus Geburtsdatum übernehmen"_s);
    dtoBestatt = new QPushButton(u"dito"_s);
    // Only the baptism and burial rows have a "dito" button; the other rows leave column 4 empty.
    const struct { const char16_t *label; TRDatum *start; TRDatum *end; QPushButton *dito; } rows[] = {
        {u"Geburtsdatum:  von", GeburtStart, GeburtEnd, nullptr},
        {u"Taufe von:", TaufeStart, TaufeEnd, dtoTaufe},
        {u"Todesdatum:  von", TodStart, TodEnd, nullptr},
        {u"Bestattung von:", BestattStart, BestattEnd, dtoBestatt},
    };
    int r = 0;
    for (const auto &row : rows) {
        grid->addWidget(plainLabel(QString::fromUtf16(row.label)), r, 0);
        grid->addWidget(row.start, r, 1);
        grid->addWidget(plainLabel(u"bis"_s), r, 2);
        grid->addWidget(row.end, r, 3);
        if (row.dito)
            grid->addWidget(row.dito, r, 4);
        ++r;
    }
    // "dito" copies the whole birth range, both ends, into the baptism range.
    connect(dtoTaufe, &QPushButton::clicked, this, [this] {
        TaufeStart->setDatum(GeburtStart->datum());
        TaufeEnd->setDatum(GeburtEnd->datum());
    });
    connect(dtoBestatt, &QPushButton::clicked, this, [this] {
        BestattStart->setDatum(TodStart->datum());
        BestattEnd->setDatum(TodEnd->datum());
    });
    outer->addWidget(group, 1);

    auto *checks = new QVBoxLayout;
    male = new QCheckBox(u"Männlich"_s);
    female = new QCheckBox(u"Weiblich"_s);
    useMaxRecs = new QCheckBox(u"Maximal 1000 Personen anzeigen"_s);
    for (QCheckBox *c : {male, female, useMaxRecs}) {
        // These checked states are only initial; setSettings in the constructor overwrites them.
        c->setChecked(true);
        checks->addWidget(c);
    }
    Loeschen = new QPushButton(u"Suchfelder löschen"_s);
    checks->addWidget(Loeschen);
    checks->addStretch(1);
    outer->addLayout(checks);
    // Going through settings() means that only what clearSearchFields resets changes, and every
    // other control keeps its value.
    connect(Loeschen, &QPushButton::clicked, this, [this] {
        TExtendedSearchSettings s = settings();
        s.clearSearchFields();
        setSettings(s);
    });
    return box;
}

QWidget *TSuchenComplexDlg::createChoices()
{
    auto *box = new QWidget;
    auto *outer = new QHBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *sort = new QGroupBox(u"Sortierung"_s);
    auto *sortGrid = new QGridLayout(sort);
    Sort1 = displayList(extendedSearchSortEntryCount());
    Sort2 = displayList(extendedSearchSortEntryCount());
    sortGrid->addWidget(plainLabel(u"1."_s), 0, 0);
    sortGrid->addWidget(Sort1, 0, 1);
    sortGrid->addWidget(plainLabel(u"2."_s), 1, 0);
    sortGrid->addWidget(Sort2, 1, 1);
    outer->addWidget(sort);

    auto *shown = new QGroupBox(u"Anzeigefelder"_s);
    auto *shownGrid = new QGridLayout(shown);
    for (int c = 0; c < kGridColumns; ++c) {
        Anz[c] = displayList(int(extendedSearchDisplayEntries().size()));
        // Four boxes go to a row: column c sits at row c / 4 and cell c % 4, so c = 5 lands in row
        // 1, cell 1.
        shownGrid->addWidget(Anz[c], c / 4, c % 4);
    }
    outer->addWidget(shown, 1);
    return box;
}

TExtendedSearchSettings TSuchenComplexDlg::settings() const
{
    TExtendedSearchSettings s;
    s.suchtext1 = Suchtext1->text();
    s.suchtext2 = Suchtext2->text();
    s.suchattr1 = SuchAttr1->currentIndex();
    s.suchattr2 = SuchAttr2->currentIndex();
    s.geburtStart = GeburtStart->datum();
    s.geburtEnd = GeburtEnd->datum();
    s.todStart = TodStart->datum();
    s.todEnd = TodEnd->datum();
    s.taufeStart = TaufeStart->datum();
    s.taufeEnd = TaufeEnd->datum();
    s.bestattStart = BestattStart->datum();
    s.bestattEnd = BestattEnd->datum();
    s.sort1 = Sort1->currentIndex();
    s.sort2 = Sort2->currentIndex();
    for (int c = 0; c < kGridColumns; ++c)
        s.anz[c] = Anz[c]->currentIndex();
    s.male = male->isChecked();
    s.female = female->isChecked();
    s.useMaxRecs = useMaxRecs->isChecked();
    return s;
}

void TSuchenComplexDlg::setSettings(const TExtendedSearchSettings &s)
{
    Suchtext1->setText(s.suchtext1);
    Suchtext2->setText(s.suchtext2);
    setIndex(SuchAttr1, s.suchattr1);
    setIndex(SuchAttr2, s.suchattr2);
    GeburtStart->setDatum(s.geburtStart);
    GeburtEnd->setDatum(s.geburtEnd);
    TodStart->setDatum(s.todStart);
    TodEnd->setDatum(s.todEnd);
    TaufeStart->setDatum(s.taufeStart);
    TaufeEnd->setDatum(s.taufeEnd);
    BestattStart->setDatum(s.bestattStart);
    BestattEnd->setDatum(s.bestattEnd);
    setIndex(Sort1, s.sort1);
    setIndex(Sort2, s.sort2);
    for (int c = 0; c < kGridColumns; ++c)
        setIndex(Anz[c], s.anz[c]);
    male->setChecked(s.male);
    female->setChecked(s.female);
    useMaxRecs->setChecked(s.useMaxRecs);
}

void TSuchenComplexDlg::ReadFromInifile(const TIniFile &file, const QString &section)
{
    // The file's values are applied on top of the controls' current state, not on top of defaults,
    // and then written back to every control.
    TExtendedSearchSettings s = settings();
    s.read(file, section);
    setSettings(s);
}

void TSuchenComplexDlg::WriteToInifile(TIniFile &file, const QString &section) const
{
    settings().write(file, section);
}

void TSuchenComplexDlg::applyHeaders(const TExtendedSearchSettings &s)
{
    model->setHeaders(TExtendedSearch::headers(s));
    const auto widths = TExtendedSearch::widths(s);
    // Column c gets widths[c] for each of the kGridColumns columns, after the headers are set.
    for (int c = 0; c < kGridColumns; ++c)
        PersonListBox->setColumnWidth(c, widths[c]);
}

void TSuchenComplexDlg::clearList()
{
    model->clear();
    AnzeigenBtn->setEnabled(false);
}

void TSuchenComplexDlg::SuchenBtnClick()
{
    // A running search, a missing database or a job the runner refuses all end the click with the
    // list untouched.
    if (m_searching || !TheDatabase || guiJobRunner().refuseSecondJob())
        return;
    // Dates being typed count as entered.
    for (TRDatum *d : {GeburtStart, GeburtEnd, TodStart, TodEnd, TaufeStart, TaufeEnd, BestattStart, BestattEnd})
        if (d->hasFocus() && !d->commitEdit())
            return;
    // Reaching this point means every focused date committed; a failed commit has already returned
    // and left the old list in place.
    AnzeigenBtn->setEnabled(false);
    model->clear();
    // The snapshot is taken after the commits, so dates being typed are included, and the job
    // works on this copy, not on the controls.
    TExtendedSearchSettings s = settings();
    applyHeaders(s);

    // m_searching blocks a second click at the top and is passed to holdClose, so the dialog
    // cannot be closed mid-run.
    m_searching = true;
    SuchenBtn->setEnabled(false);
    TExtendedSearch search;
    // If the job never reaches the lambda, Cancelled stays and nothing is shown.
    TExtendedSearch::TOutcome outcome = TExtendedSearch::TOutcome::Cancelled;
    // The directory is read before the job starts, so the job itself only uses local copies.
    const QString directory = TheDatabase->directory();
    guiJobRunner().run(u"Erweiterte Suche"_s, [&] {
        outcome = search.run(directory, s);
        // Returning false tells the runner that the search was cancelled.
        return outcome != TExtendedSearch::TOutcome::Cancelled;
    });
    m_searching = false;
    SuchenBtn->setEnabled(true);
    Suchtext1->setText(s.suchtext1);
    Suchtext2->setText(s.suchtext2);

    // When nothing is found, only the status text is shown and the grid stays empty.
    if (outcome == TExtendedSearch::TOutcome::NoneFound)
        userInterface().showStatus(search.statusText());
    if (outcome != TExtendedSearch::TOutcome::Found)
        return;
    model->setLines(search.takeLines());
    // The first line becomes current so that currentPersonId and Personendaten have a person right
    // away.
    PersonListBox->setCurrentIndex(model->index(0, 0));
    AnzeigenBtn->setEnabled(true);
    userInterface().showStatus(search.statusText());
}

int TSuchenComplexDlg::currentPersonId() const
{
    const QModelIndex current = PersonListBox->currentIndex();
    return current.isValid() ? model->personIdAt(current.row()) : 0;
}

QList<int> TSuchenComplexDlg::markedPersonIds() const
{
    QList<int> rows;
    for (const QModelIndex &index : PersonListBox->selectionModel()->selectedRows())
        rows << index.row();
    // selectedRows lists rows in the order they were marked; sorting puts the Ids in list order,
    // so rows marked as 7, 2, 5 give the Ids of rows 2, 5 and 7.
    std::sort(rows.begin(), rows.end());
    QList<int> ids;
    for (int row : rows)
        ids << model->personIdAt(row);
    return ids;
}

void TSuchenComplexDlg::selectAllLines()
{
    PersonListBox->selectAll();
}

QString TSuchenComplexDlg::deleteQuestion(int) const
{
    return u"Achtung: Sollen die ausgewählten Personen und alle ihre Beziehungen wirklich und unwiderruflich "
           "gelöscht werden?"_s;
}

void TSuchenComplexDlg::deleteMarkedPersons()
{
    const QList<int> marked = markedPersonIds();
    if (marked.isEmpty() || !TheDatabase || guiJobRunner().refuseSecondJob())
        return;
    // The question defaults to No, and any answer other than Yes deletes nothing.
    if (userInterface().ask(deleteQuestion(int(marked.size())), btYes | btNo, TAnswer::No) != TAnswer::Yes)
        return;
    guiJobRunner().run(u"Person löschen"_s, [&marked] { return TheDatabase->deletePersonsWithRelations(marked); });
}

QMimeData *TSuchenComplexDlg::createDragData() const
{
    // Both the marked Ids and the current line's Id go to listDragData.
    return listDragData(markedPersonIds(), currentPersonId());
}

void TSuchenComplexDlg::menuAboutToShow()
{
    // The button is switched on only when the list has lines; it is never switched off here.
    if (model->rowCount() > 0)
        AnzeigenBtn->setEnabled(true);
}

void TSuchenComplexDlg::closeEvent(QCloseEvent *event)
{
    // When holdClose handles the event, for example during a search, nothing more is done here.
    if (guiJobRunner().holdClose(this, event, m_searching))
        return;
    // Never destroyed by closing: the main window shows it again.
    event->ignore();
    hide();
}

void TSuchenComplexDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        AnzeigenBtn->setEnabled(PersonListBox->currentIndex().isValid());
    TSuchenDlg::changeEvent(event);
}
