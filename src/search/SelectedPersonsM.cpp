/*
 * Builds the person-selection window, with the current selection listed on the left and, on the
 * right, strategy radio buttons, filter fields, the add and exclude buttons, and the file buttons.
 * The constructor builds the layout from the three create*Box helpers. The add and exclude buttons
 * read the controls into a TSelectionRequest through request(), run applySelectionRequest through
 * the GUI job runner, and then rebuild the list from the shared PersonSelection() with fillList.
 * eventFilter catches drag and drop on the list viewport and on the start-person field and passes
 * it to dropOnList or dropOnStartPerson. m_running lets closeEvent hold a close until a strategy
 * ends.
 */
#include "search/SelectedPersonsM.h"
#include "base/DisplayLocale.h"
#include "shell/JobRunnerM.h"
#include "search/PersonSelection.h"
#include "store/AhnenDB.h"
#include "base/UserInterface.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shown in the start-person field until setStartPerson succeeds; the two radio buttons that need a
// start person stay disabled until then.
const QString kNoStartPerson = u"(Bitte Startperson bestimmen)"_s;

// Narrow "x" button that resets a group of filter fields; the caller connects its click and the
// layout gives it its parent.
QPushButton *clearButton(const QString &hint)
{
    auto *button = new QPushButton(u"x"_s);
    button->setToolTip(hint);
    button->setMaximumWidth(28);
    return button;
}

// Start folder of the file dialogs; empty when no database is open.
QString databaseDirectory()
{
    return TheDatabase ? TheDatabase->directory() : QString();
}

} // namespace

TSelectedPersons::TSelectedPersons(QWidget *parent)
    : TSuchenDlg(parent)
{
    setWindowTitle(u"Personenauswahl"_s);
    // The window deletes itself when closed, so closeEvent decides when it goes away.
    setAttribute(Qt::WA_DeleteOnClose);

    PersonListBox = new TPersonListBox;
    PersonListBox->setToolTip(u"Diese Personen wurden bereits ausgewählt"_s);
    PersonListBox->setDragDropMode(QAbstractItemView::DragDrop);
    PersonListBox->setAcceptDrops(true);
    // An item view receives drag and drop events on its viewport, so the filter is installed
    // there, and eventFilter compares against viewport().
    PersonListBox->viewport()->installEventFilter(this);
    setPersonList(PersonListBox);
    connect(PersonListBox, &QListWidget::itemSelectionChanged, this, &TSelectedPersons::updateButtons);

    // The index order matches selectionSortFields and the sort fields in selectedPersonLines (0
    // Id, 1 Nachname, … 5 Bürgerort); fillList passes currentIndex unchanged.
    probandenSortierung = new QComboBox;
    probandenSortierung->addItems({u"Datenbank-Id"_s, u"Nachname"_s, u"Vorname"_s, u"Karteinummer"_s, u"Ort"_s,
                                   u"Bürgerort"_s});
    auto *sortBtn = new QPushButton(u"&Sortieren"_s);
    auto *refreshBtn = new QPushButton(u"Anzeige a&ktualisieren"_s);
    // Both buttons only rebuild the list; the order is taken from the combo inside fillList, so
    // there is no separate sort step.
    connect(sortBtn, &QPushButton::clicked, this, &TSelectedPersons::fillList);
    connect(refreshBtn, &QPushButton::clicked, this, &TSelectedPersons::fillList);
    excludeLines = new QPushButton(u"Ausschliesse&n"_s);
    connect(excludeLines, &QPushButton::clicked, this, &TSelectedPersons::excludeMarkedLines);
    info = new QLabel;

    auto *sortRow = new QHBoxLayout;
    sortRow->addWidget(new QLabel(u"Sortierkriterium:"_s));
    sortRow->addWidget(probandenSortierung, 1);
    sortRow->addWidget(sortBtn);
    sortRow->addWidget(refreshBtn);
    auto *listSide = new QVBoxLayout;
    listSide->addLayout(sortRow);
    listSide->addWidget(PersonListBox, 1);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(info, 1);
    listButtons->addWidget(excludeLines);
    listSide->addLayout(listButtons);

    auto *controls = new QVBoxLayout;
    controls->addWidget(createStrategyBox());
    controls->addWidget(createFilterBox());
    auto *applyRow = new QHBoxLayout;
    add = new QPushButton(u"&Hinzufügen"_s);
    exclude = new QPushButton(u"&Ausschliessen"_s);
    // false adds the persons that the strategy and the filters find; true removes them from the
    // selection.
    connect(add, &QPushButton::clicked, this, [this] { applyStrategy(false); });
    connect(exclude, &QPushButton::clicked, this, [this] { applyStrategy(true); });
    applyRow->addWidget(add);
    applyRow->addWidget(exclude);
    controls->addLayout(applyRow);
    controls->addWidget(createFileBox());
    controls->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(listSide, 1);
    layout->addLayout(controls);
    // No strategy is checked yet, so checkedId is -1, exclude stays enabled and excludeLines is
    // off because no line is marked.
    updateButtons();
    // The label counts the shared selection, which may already hold persons, while the list itself
    // stays empty until fillList runs.
    showCount();
}

QWidget *TSelectedPersons::createStrategyBox()
{
    auto *box = new QGroupBox;
    auto *layout = new QVBoxLayout(box);
    AllPersons = new QRadioButton(u"Alle Personen"_s);
    VorfahrenChbx = new QRadioButton(u"Vorfahren von ... (inkl. Startperson)"_s);
    NachkommenChbx = new QRadioButton(u"Nachkommen von ... (inkl. Startperson)"_s);
    partners = new QRadioButton(u"(Ehe-)Partner bereits ausgewählter Personen"_s);
    children = new QRadioButton(u"Kinder bereits ausgewählter Personen"_s);
    parents = new QRadioButton(u"Eltern bereits ausgewählter Personen"_s);
    m_strategies = new QButtonGroup(this);
    // Buttons get ids 1..6 in this order, and request() casts them back to
    // TSelectionRequest::Strategy; changing this order or the enum changes which strategy a button
    // runs.
    const QList<QRadioButton *> buttons{AllPersons, VorfahrenChbx, NachkommenChbx, partners, children, parents};
    for (int i = 0; i < buttons.size(); ++i) {
        m_strategies->addButton(buttons[i], i + 1);   // the ids are TSelectionRequest::Strategy
        layout->addWidget(buttons[i]);
    }
    // idToggled fires for both the button that is unchecked and the one that is checked;
    // updateButtons only reads checkedId, so the double call does no harm.
    connect(m_strategies, &QButtonGroup::idToggled, this, [this](int, bool) { updateButtons(); });
    // The ancestor and descendant strategies need a start person; setStartPerson enables them.
    VorfahrenChbx->setEnabled(false);
    NachkommenChbx->setEnabled(false);

    selPerson = new QLineEdit(kNoStartPerson);
    selPerson->setReadOnly(true);
    selPerson->setAcceptDrops(true);
    selPerson->installEventFilter(this);
    Gen = new QSpinBox;
    // 0 limits the ancestor or descendant walk to the start person alone; 1 adds parents or
    // children, and so on.
    Gen->setRange(0, 999);
    Gen->setValue(99);
    auto *form = new QFormLayout;
    form->addRow(selPerson);
    form->addRow(u"Max. Anzahl Generationen:"_s, Gen);
    layout->addLayout(form);
    return box;
}

QWidget *TSelectedPersons::createFilterBox()
{
    auto *box = new QGroupBox;
    auto *form = new QFormLayout(box);

    male = new QCheckBox(u"Männlich"_s);
    female = new QCheckBox(u"Weiblich"_s);
    // With both boxes checked, sex restricts nothing; TAction::passes only rejects a sex whose box
    // is unchecked, and a person of any other sex value always passes.
    male->setChecked(true);
    female->setChecked(true);
    auto *sexRow = new QHBoxLayout;
    sexRow->addWidget(male);
    sexRow->addWidget(female);
    form->addRow(sexRow);

    DateAttr = new QComboBox;
    DateAttr->addItems({u"Geburt oder Taufe"_s, u"Bestattung oder Tod"_s});
    // DatumNach is the lower bound ("Von") and DatumVor the upper bound ("Bis"); request() parses
    // both with selectionDateFromText, and text it cannot parse means no bound.
    DatumNach = new QLineEdit;
    DatumVor = new QLineEdit;
    DatumNach->setPlaceholderText(u"TT.MM.JJJJ"_s);
    DatumVor->setPlaceholderText(u"TT.MM.JJJJ"_s);
    QPushButton *clearDates = clearButton(u"Datumseinschränkung aufheben"_s);
    connect(clearDates, &QPushButton::clicked, this, [this] {
        DatumNach->clear();
        DatumVor->clear();
    });
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(DateAttr);
    dateRow->addWidget(new QLabel(u"Von"_s));
    dateRow->addWidget(DatumNach);
    dateRow->addWidget(new QLabel(u"Bis"_s));
    dateRow->addWidget(DatumVor);
    dateRow->addWidget(clearDates);
    form->addRow(dateRow);

    Suchtext = new QLineEdit;
    SuchAttr = new QComboBox;
    SuchAttr->addItems(selectionFieldNames());
    // Entry indices are the field indices of selectionFieldText; 1 preselects Nachname.
    SuchAttr->setCurrentIndex(1);
    vergleichArt = new QComboBox;
    // passesText compares this index with the TSelectionFilter constants Wortanfang and Wortteil;
    // any other index is an exact match of the whole field.
    vergleichArt->addItems({u"Ganzes Wort"_s, u"Wortanfang"_s, u"Wortteil"_s});
    vergleichArt->setToolTip(u"Was wird verglichen?"_s);
    QPushButton *clearText = clearButton(u"Textfilter zurücksetzen"_s);
    connect(clearText, &QPushButton::clicked, Suchtext, &QLineEdit::clear);
    auto *textRow = new QHBoxLayout;
    textRow->addWidget(Suchtext, 1);
    textRow->addWidget(clearText);
    form->addRow(u"Text:"_s, textRow);
    form->addRow(u"im Feld:"_s, SuchAttr);
    form->addRow(u"Was wird verglichen?"_s, vergleichArt);

    withoutChildren = new QCheckBox(u"Ist kinderlos"_s);
    WithChildren = new QCheckBox(u"Hat Kinder"_s);
    // With both checked, everyone passes; passes() only looks at children when hasChildrenFilter()
    // reports a filter.
    withoutChildren->setChecked(true);
    WithChildren->setChecked(true);
    auto *childRow = new QHBoxLayout;
    childRow->addWidget(withoutChildren);
    childRow->addWidget(WithChildren);
    form->addRow(childRow);
    return box;
}

QWidget *TSelectedPersons::createFileBox()
{
    auto *box = new QGroupBox(u"Personenauswahl in Datei"_s);
    auto *layout = new QHBoxLayout(box);
    auto *saveButton = new QPushButton(u"&Speichern ..."_s);
    auto *readButton = new QPushButton(u"&Einlesen ..."_s);
    auto *addButton = new QPushButton(u"&Hinzufügen ..."_s);
    auto *subtractButton = new QPushButton(u"&Ausschliessen..."_s);
    connect(saveButton, &QPushButton::clicked, this, &TSelectedPersons::saveFile);
    // kind 0 replaces the selection, 1 adds to it and 2 subtracts from it; the same index picks
    // the dialog title in readFile.
    connect(readButton, &QPushButton::clicked, this, [this] { readFile(0); });
    connect(addButton, &QPushButton::clicked, this, [this] { readFile(1); });
    connect(subtractButton, &QPushButton::clicked, this, [this] { readFile(2); });
    for (QPushButton *b : {saveButton, readButton, addButton, subtractButton})
        layout->addWidget(b);
    return box;
}

void TSelectedPersons::updateButtons()
{
    // Excluding is no step of the partner, children and parent strategies.
    const int strategy = m_strategies->checkedId();
    const bool oneStep = strategy == TSelectionRequest::Partners || strategy == TSelectionRequest::Children
                         || strategy == TSelectionRequest::Parents;
    // Turns add back on after applyStrategy disabled both buttons for the run.
    add->setEnabled(true);
    exclude->setEnabled(!oneStep);
    // excludeLines needs at least one marked line; menuAboutToShow enables it unconditionally.
    excludeLines->setEnabled(!PersonListBox->selectedItems().isEmpty());
}

void TSelectedPersons::showCount()
{
    // Counts the shared selection, not the lines in the list.
    info->setText(countText(PersonSelection().SelectedPersonCount()) + u" Person(en) ausgewählt."_s);
}

void TSelectedPersons::fillList()
{
    // Cleared first, so without a database the list ends up empty.
    PersonListBox->clear();
    if (TheDatabase) {
        TWaitCursor wait;
        // Reading, filtering to the selection and sorting all happen in selectedPersonLines; the
        // combo index picks the order.
        const std::vector<TSelectionLine> lines =
            selectedPersonLines(*TheDatabase, PersonSelection(), probandenSortierung->currentIndex());
        for (const TSelectionLine &line : lines)
            PersonListBox->addPerson(line.id, line.text);
    }
    updateButtons();
    showCount();
}

void TSelectedPersons::setStartPerson(int id)
{
    if (!TheDatabase)
        return;
    // A missing id shows up as Id <= 0 and leaves the previous start person and the radio buttons
    // unchanged.
    std::unique_ptr<TPerson> person = TheDatabase->getPerson(id);
    if (person->Id <= 0)
        return;
    m_startPerson = person->Id;
    selPerson->setText(person->identText());
    VorfahrenChbx->setEnabled(true);
    NachkommenChbx->setEnabled(true);
}

void TSelectedPersons::dropOnList(const TPersonDragData &data)
{
    if (!TheDatabase)
        return;
    // A view contributes only its current person; any other origin contributes all of its marked
    // persons, and each is added if it is not selected yet.
    const QList<int> ids =
        data.origin == TPersonDragData::TOrigin::View ? QList<int>{data.currentPerson} : data.markedPersons;
    TPersonSelection &selection = PersonSelection();
    for (int id : ids) {
        // Skipping persons that are already selected keeps duplicate lines out of the list; ids
        // that fail to load are skipped as well.
        if (id <= 0 || selection.IsPersonSelected(id))
            continue;
        std::unique_ptr<TPerson> person = TheDatabase->getPerson(id);
        if (person->Id <= 0)
            continue;
        PersonListBox->addPerson(person->Id, person->identText());
        selection.SelectPerson(person->Id);
    }
    showCount();
}

void TSelectedPersons::dropOnStartPerson(const TPersonDragData &data)
{
    if (data.currentPerson > 0)
        setStartPerson(data.currentPerson);
}

bool TSelectedPersons::eventFilter(QObject *watched, QEvent *event)
{
    // Only the list viewport and the start-person field are handled here; every other object goes
    // to the base filter.
    const bool onList = watched == PersonListBox->viewport();
    if (!onList && watched != selPerson)
        return TSuchenDlg::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Lines of this list dropped on it add nothing.
        if (personDragData(drag->mimeData()) && !(onList && drag->source() == PersonListBox))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // The event is consumed either way, so the list's own drag handling never decides whether
        // the drop is accepted.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const std::optional<TPersonDragData> data = personDragData(drop->mimeData());
        // Same test as on enter and move; a drop of the list's own lines onto its viewport is
        // swallowed and does nothing.
        if (data && !(onList && drop->source() == PersonListBox)) {
            drop->acceptProposedAction();
            if (onList)
                dropOnList(*data);
            else
                dropOnStartPerson(*data);
        }
        return true;
    }
    default:
        return TSuchenDlg::eventFilter(watched, event);
    }
}

TSelectionRequest TSelectedPersons::request(bool excluding) const
{
    TSelectionRequest r;
    const int strategy = m_strategies->checkedId();
    // checkedId is -1 when no button is checked, which maps to None; positive ids follow the
    // button order in createStrategyBox.
    r.strategy = strategy > 0 ? TSelectionRequest::Strategy(strategy) : TSelectionRequest::None;
    r.startPerson = m_startPerson;
    r.generations = Gen->value();
    r.exclude = excluding;
    TSelectionFilter &f = r.filter;
    f.male = male->isChecked();
    f.female = female->isChecked();
    f.dateAttr = DateAttr->currentIndex();
    // Text that cannot be parsed becomes kNoDate, which the filter treats as no bound.
    f.datumNach = selectionDateFromText(DatumNach->text());
    f.datumVor = selectionDateFromText(DatumVor->text());
    // Stored in upper case; TAction upper-cases it again and compares it with upper-cased fields,
    // so the match ignores case.
    f.suchtext = Suchtext->text().toUpper();
    f.suchAttr = SuchAttr->currentIndex();
    f.vergleichArt = vergleichArt->currentIndex();
    f.withoutChildren = withoutChildren->isChecked();
    f.withChildren = WithChildren->isChecked();
    return r;
}

void TSelectedPersons::applyStrategy(bool excluding)
{
    const TSelectionRequest r = request(excluding);
    // Without a database or a checked strategy nothing runs, and the buttons keep their state.
    if (!TheDatabase || r.strategy == TSelectionRequest::None)
        return;
    add->setEnabled(false);
    exclude->setEnabled(false);
    // m_running is true for the whole run call, so closeEvent can hold a close requested during
    // the run.
    m_running = true;
    guiJobRunner().run(u"Personenauswahl"_s,
                    [&r] { return applySelectionRequest(*TheDatabase, PersonSelection(), r); });
    m_running = false;
    // The database is tested again after the run; without one only the buttons are restored, and
    // with one the list is refilled even after a stopped run, so partial results show.
    if (TheDatabase)
        fillList();
    else
        updateButtons();
}

void TSelectedPersons::closeEvent(QCloseEvent *event)
{
    // A strategy of this window still running ends first; the window closes
    // after it.
    if (guiJobRunner().holdClose(this, event, m_running))
        return;
    TSuchenDlg::closeEvent(event);
}

void TSelectedPersons::excludeMarkedLines()
{
    // Each id returned by takeMarkedLines is deselected in the shared selection, and the count is
    // then taken from the selection.
    for (int id : PersonListBox->takeMarkedLines())
        PersonSelection().DeselectPerson(id);
    updateButtons();
    showCount();
}

QString TSelectedPersons::deleteQuestion(int count) const
{
    return u"Achtung: Sie haben "_s + countText(count) + u" Person(en) zm Löschen ausgewählt! "_s
           + u"Soll(en) die Person(en) und alle ihre Beziehungen wirklich und "
             u"unwiderruflich aus der Datenbank gelöscht werden?"_s;
}

QString TSelectedPersons::deleteCaption() const
{
    return u"Personen aus Datenbank löschen"_s;
}

void TSelectedPersons::deleteMarkedPersons()
{
    // The ids come from the base dialog's marked lines.
    const QList<int> marked = markedPersonIds();
    if (!marked.isEmpty() && TheDatabase) {
        // The default answer is No, so dismissing the question deletes nothing.
        if (userInterface().ask(deleteQuestion(int(marked.size())), btYes | btNo, TAnswer::No) == TAnswer::Yes) {
            // All marked persons or none: a failure or a stop half-way
            // deletes nobody.
            if (TheDatabase->deletePersonsWithRelations(marked)) {
                // Ids leave the selection only after the delete succeeded; after a failure the
                // selection keeps them.
                for (int id : marked)
                    PersonSelection().DeselectPerson(id);
            }
        }
    }
    // Refilled in every case, also after No or when nothing was marked.
    fillList();
}

void TSelectedPersons::menuAboutToShow()
{
    // Enabled whenever the context menu opens, whether or not lines are marked.
    excludeLines->setEnabled(true);
}

void TSelectedPersons::saveFile()
{
    QFileDialog dialog(this, u"Personenauswahl in Datei schreiben"_s, databaseDirectory(),
                       u"Personenauswahl (*.kla)"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Appends .kla when the user types a name without a suffix.
    dialog.setDefaultSuffix(u"kla"_s);
    dialog.selectFile(u"personenauswahl.kla"_s);
    // A cancelled dialog or an empty choice writes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString error;
    // WriteSelectionFile fills error on failure, and the message is shown as it is.
    if (!PersonSelection().WriteSelectionFile(dialog.selectedFiles().constFirst(), &error))
        userInterface().errorBox(error);
}

void TSelectedPersons::readFile(int kind)
{
    // Indexed by kind, so kind must be 0..2; createFileBox only calls readFile with these three
    // values.
    static const char16_t *const titles[] = {u"Personenauswahl aus Datei übernehmen",
                                             u"Personenauswahl aus Datei hinzufügen",
                                             u"Personenauswahl aus Datei ausschliessen"};
    const QString path = QFileDialog::getOpenFileName(this, QString::fromUtf16(titles[kind]), databaseDirectory(),
                                                      u"Personenauswahl (*.kla);;Alle Dateien (*.*)"_s);
    if (path.isEmpty())
        return;
    TPersonSelection &selection = PersonSelection();
    QString error;
    bool ok = false;
    switch (kind) {
    // 0 replaces the selection with the file, 1 adds the file's persons, and any other kind
    // subtracts them.
    case 0: ok = selection.ReplaceWithSelectionFile(path, &error); break;
    case 1: ok = selection.AddSelectionFile(path, &error); break;
    default: ok = selection.SubtractSelectionFile(path, &error); break;
    }
    if (!ok)
        userInterface().errorBox(error);
    else
        selection.setChanged(true);
    // Refilled after success and after failure alike, so the list matches the selection as it now
    // is.
    fillList();
}
