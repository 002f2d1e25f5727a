/*
 * Builds the window that searches persons for a local family book and prints the result. The form
 * that searchPanel builds is read by searchFromForm into a TOFBSearch. SuchenBtnClick runs
 * searchFamilyBook as a job and fills the list with each entry's text, keeping its Id under
 * Qt::UserRole. The preview, print and text-file buttons all go through compose, which copies the
 * current list and the options into m_report and runs the output as a job. m_running is set around
 * every job, and updateButtons locks the controls while it is set; closeEvent passes that flag to
 * the job runner.
 */
#include "reports/DruckOFBM.h"
#include "base/UserInterface.h"
#include "controls/DateEntry.h"
#include "reports/Preview2M.h"
#include "reports/PrinterSetupM.h"
#include "shell/Configuration.h"
#include "shell/JobRunnerM.h"
#include "store/AhnenDB.h"
#include "store/HelpLists.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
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

// A radio group with the captions as buttons 0, 1, …, `checked` checked.
QGroupBox *radioGroup(const QString &title, const QString &name, const QStringList &captions, int checked,
                      QButtonGroup *&group, Qt::Orientation orientation = Qt::Horizontal)
{
    auto *box = new QGroupBox(title);
    box->setObjectName(name);
    QBoxLayout *layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(box))
                                                       : static_cast<QBoxLayout *>(new QVBoxLayout(box));
    // Each button's id is its caption index, so checkedId() returns that index; searchFromForm
    // relies on this (for example, "Wortteil" gives 2). The group is returned through the
    // reference so the caller's member is filled.
    group = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *radio = new QRadioButton(captions[i]);
        radio->setChecked(i == checked);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    return box;
}

// An editable combo box whose drop-down offers a help list of the database.
QComboBox *helpListCombo(const QString &name, THelpList list)
{
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    combo->setEditable(true);
    // Typed text is only used as the search text and is never added to the items.
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (TheConfiguration)
        combo->addItems(loadHelpListFile(helpListPath(TheConfiguration->databaseDirectory(), list)));
    // Adding items to an empty editable combo selects the first one, so the text is cleared here
    // to make the search field start empty.
    combo->setCurrentText(QString());
    return combo;
}

} // namespace

TDruckOFBWindow::TDruckOFBWindow(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(u"Ortsfamilienbuch drucken"_s);
    setObjectName(u"DruckOFB"_s);
    // The window is destroyed once a close is accepted; closeEvent may refuse the close while a
    // job runs.
    setAttribute(Qt::WA_DeleteOnClose);

    m_list = new QListWidget;
    m_list->setObjectName(u"PersonList"_s);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformItemSizes(true);
    auto *listLabel = new QLabel(u"Ausgewählte Personen:"_s);
    listLabel->setBuddy(m_list);

    m_vorschauBtn = new QPushButton(u"&Vorschau"_s);
    m_vorschauBtn->setObjectName(u"VorschauBtn"_s);
    m_druckenBtn = new QPushButton(u"&Drucken"_s);
    m_druckenBtn->setObjectName(u"DruckenBtn"_s);
    m_dateiBtn = new QPushButton(u"In &Textdatei..."_s);
    m_dateiBtn->setObjectName(u"DateiBtn"_s);
    m_ausschliessenBtn = new QPushButton(u"Aussch&liessen"_s);
    m_ausschliessenBtn->setObjectName(u"AusschliessenBtn"_s);
    m_rButton1 = new QPushButton(u"Drucker&einricht."_s);
    m_rButton1->setObjectName(u"RButton1"_s);
    m_abbrechenBtn = new QPushButton(u"&Abbrechen"_s);
    m_abbrechenBtn->setObjectName(u"AbbrechenBtn"_s);
    auto *pagesBox = new QGroupBox(u"Drucken"_s);
    m_fromPage = new QSpinBox;
    m_fromPage->setObjectName(u"FromPage"_s);
    m_toPage = new QSpinBox;
    m_toPage->setObjectName(u"ToPage"_s);
    for (QSpinBox *spin : {m_fromPage, m_toPage})
        spin->setRange(0, 99999);   // 0: from the first or to the last page
    auto *pages = new QGridLayout(pagesBox);
    pages->addWidget(new QLabel(u"von Seite"_s), 0, 0);
    pages->addWidget(m_fromPage, 0, 1);
    pages->addWidget(new QLabel(u"bis Seite"_s), 1, 0);
    pages->addWidget(m_toPage, 1, 1);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_vorschauBtn, m_druckenBtn, m_dateiBtn, m_ausschliessenBtn, m_rButton1})
        buttons->addWidget(button);
    buttons->addWidget(pagesBox);
    buttons->addStretch();
    buttons->addWidget(m_abbrechenBtn);

    auto *middle = new QVBoxLayout;
    middle->addWidget(listLabel);
    middle->addWidget(m_list, 1);
    auto *layout = new QHBoxLayout(this);
    // searchPanel creates m_suchenBtn, so it must run before the connect calls below, which use
    // that pointer.
    layout->addWidget(searchPanel());
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::itemSelectionChanged, this, &TDruckOFBWindow::updateButtons);
    connect(m_suchenBtn, &QPushButton::clicked, this, &TDruckOFBWindow::SuchenBtnClick);
    connect(m_vorschauBtn, &QPushButton::clicked, this, &TDruckOFBWindow::VorschauBtnClick);
    connect(m_druckenBtn, &QPushButton::clicked, this, &TDruckOFBWindow::DruckenBtnClick);
    connect(m_dateiBtn, &QPushButton::clicked, this, &TDruckOFBWindow::DateiBtnClick);
    connect(m_ausschliessenBtn, &QPushButton::clicked, this, &TDruckOFBWindow::AusschliessenBtnClick);
    connect(m_rButton1, &QPushButton::clicked, this, &TDruckOFBWindow::RButton1Click);
    connect(m_abbrechenBtn, &QPushButton::clicked, this, &QWidget::close);

    // An empty result means the dialog was cancelled; DateiBtnClick stops on it.
    askTextFile = [this](const QString &proposed) {
        QFileDialog dialog(this, u"Druckausgabe in Textdatei schreiben"_s, proposed,
                           u"Textdatei (*.txt *.TXT);;Alle Dateien (*)"_s);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(u"txt"_s);
        dialog.selectFile(proposed);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    showPreview = [](TPreview2 &preview) { preview.exec(); };
    printPreview = [](TPreview2 &preview) { preview.btnPrintClick(); };
    // The list starts empty, so the output and exclude buttons begin disabled.
    updateButtons();
    resize(980, 560);
}

TDruckOFBWindow::~TDruckOFBWindow() = default;

QWidget *TDruckOFBWindow::searchPanel()
{
    // The default check at index 1 matches TOFBSearch's default compare mode of 1.
    const QStringList modes = {u"Ganzes Wort"_s, u"Wortanfang"_s, u"Wortteil"_s};
    m_name = helpListCombo(u"Name"_s, THelpList::Namen);
    m_ort = helpListCombo(u"ort"_s, THelpList::Orte);
    m_buergerort = helpListCombo(u"Buergerort"_s, THelpList::Orte);
    auto *panel = new QWidget;
    auto *form = new QVBoxLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);
    // Each row ties a combo to its compare group; the pointer-to-member lets radioGroup store the
    // new group in the right member.
    const struct
    {
        QString caption;
        QComboBox *combo;
        QString groupName;
        QButtonGroup **group;
    } texts[] = {
        {u"Suchtext für &Nachname:"_s, m_name, u"vergleichName"_s, &m_vergleichName},
        {u"Suchtext für &Lebensort:"_s, m_ort, u"vergleichOrt"_s, &m_vergleichOrt},
        {u"Suchtext für &Bürgerort:"_s, m_buergerort, u"vergleichBuergerort"_s, &m_vergleichBuergerort},
    };
    for (const auto &text : texts) {
        auto *label = new QLabel(text.caption);
        label->setBuddy(text.combo);
        form->addWidget(label);
        form->addWidget(text.combo);
        form->addWidget(radioGroup(u"Vergleichen"_s, text.groupName, modes, 1, *text.group));
    }
    m_geburtStart = new QLineEdit;
    m_geburtStart->setObjectName(u"geburtStart"_s);
    m_geburtEnd = new QLineEdit;
    m_geburtEnd->setObjectName(u"GeburtEnd"_s);
    for (QLineEdit *date : {m_geburtStart, m_geburtEnd})
        date->setPlaceholderText(u"TT.MM.JJJJ"_s);
    auto *dates = new QGridLayout;
    auto *after = new QLabel(u"Geburt &nach:"_s);
    after->setBuddy(m_geburtStart);
    auto *before = new QLabel(u"Geburt &vor:"_s);
    before->setBuddy(m_geburtEnd);
    dates->addWidget(after, 0, 0);
    dates->addWidget(m_geburtStart, 0, 1);
    dates->addWidget(before, 1, 0);
    dates->addWidget(m_geburtEnd, 1, 1);
    form->addLayout(dates);
    auto *orders = new QHBoxLayout;
    orders->addWidget(radioGroup(u"Sortierung"_s, u"Sort"_s, {u"Datum"_s, u"Name"_s}, 0, m_sort, Qt::Vertical));
    orders->addWidget(radioGroup(u"Zuerst anzeigen"_s, u"VornameNachname"_s, {u"Vorname"_s, u"Nachname"_s}, 0,
                                 m_vornameNachname, Qt::Vertical));
    form->addLayout(orders);
    auto *note = new QLabel(u"[Alle Bedingungen\nmüssen erfüllt sein]"_s);
    note->setAlignment(Qt::AlignCenter);
    m_suchenBtn = new QPushButton(u"Personen &suchen"_s);
    m_suchenBtn->setObjectName(u"SuchenBtn"_s);
    m_suchenBtn->setDefault(true);
    auto *search = new QHBoxLayout;
    search->addWidget(note);
    search->addWidget(m_suchenBtn);
    form->addLayout(search);
    form->addStretch();
    return panel;
}

QList<int> TDruckOFBWindow::entryIds() const
{
    QList<int> ids;
    // Ids come from Qt::UserRole, where SuchenBtnClick stored them; row order is book order, and
    // printing numbers the book by it.
    ids.reserve(m_list->count());
    for (int row = 0; row < m_list->count(); ++row)
        ids << m_list->item(row)->data(Qt::UserRole).toInt();
    return ids;
}

QStringList TDruckOFBWindow::entryTexts() const
{
    QStringList texts;
    for (int row = 0; row < m_list->count(); ++row)
        texts << m_list->item(row)->text();
    return texts;
}

void TDruckOFBWindow::updateButtons()
{
    // Output needs at least one entry, excluding needs a selection, and every control is locked
    // while a job runs.
    const bool any = m_list->count() > 0 && !m_running;
    m_vorschauBtn->setEnabled(any);
    m_druckenBtn->setEnabled(any);
    m_dateiBtn->setEnabled(any);
    m_ausschliessenBtn->setEnabled(!m_list->selectedItems().isEmpty() && !m_running);
    // The explicit initializer_list type is required because the widgets have different classes,
    // so a plain braced list cannot deduce one element type.
    for (QWidget *widget : std::initializer_list<QWidget *>{m_suchenBtn, m_list, m_rButton1, m_fromPage, m_toPage})
        widget->setEnabled(!m_running);
}

std::optional<TOFBSearch> TDruckOFBWindow::searchFromForm()
{
    TOFBSearch search;
    search.name = m_name->currentText();
    search.ort = m_ort->currentText();
    search.buergerort = m_buergerort->currentText();
    search.vergleichName = m_vergleichName->checkedId();
    search.vergleichOrt = m_vergleichOrt->checkedId();
    search.vergleichBuergerort = m_vergleichBuergerort->checkedId();
    // The first field whose text is not a date shows the error, takes focus, and aborts the whole
    // search.
    for (const auto &[field, target] : {std::pair{m_geburtStart, &search.geburtStart},
                                        std::pair{m_geburtEnd, &search.geburtEnd}}) {
        const TResult<GenDate> date = storedDateFromEditText(field->text());
        if (!date) {
            userInterface().errorBox(date.error());
            field->setFocus();
            return std::nullopt;
        }
        *target = *date;
    }
    // Button 1 of the sort group is "Name"; anything else sorts by date.
    search.sortByName = m_sort->checkedId() == 1;
    // Without a configuration, womenToo and marriedName keep their default of false.
    if (TheConfiguration) {
        const TDruckListOptions &options = TheConfiguration->druckListOptions(TDruckListKind::OFB);
        search.womenToo = options.bools[0];
        search.marriedName = options.bools[1];
    }
    return search;
}

void TDruckOFBWindow::SuchenBtnClick()
{
    // The search is skipped when there is no database or the runner refuses a second job.
    if (!TheDatabase || guiJobRunner().refuseSecondJob())
        return;
    const std::optional<TOFBSearch> search = searchFromForm();
    if (!search)
        return;
    // The old entries go first, as the search's first status line says.
    m_list->clear();
    // The flag is set before the job starts, so the controls stay locked during the run.
    m_running = true;
    updateButtons();
    std::optional<std::vector<TOFBEntry>> found;
    // found is filled inside the job; a stopped search leaves it empty, so both it and the job
    // result are checked below.
    const TJobResult result = guiJobRunner().run(windowTitle(), [&] {
        found = searchFamilyBook(*TheDatabase, *search);
        return found.has_value();
    });
    if (result && found) {
        // The title changes only after a successful search; on failure the list stays empty
        // because it was cleared above.
        m_report.title = ofbTitle(search->name, search->ort);
        // Repaints are paused while up to kOFBMaxEntries items are inserted.
        m_list->setUpdatesEnabled(false);
        for (const TOFBEntry &entry : *found) {
            auto *item = new QListWidgetItem(entry.text, m_list);
            item->setData(Qt::UserRole, entry.Id);
        }
        m_list->setUpdatesEnabled(true);
    }
    m_running = false;
    updateButtons();
}

bool TDruckOFBWindow::compose(const std::function<bool(TDruckListe &)> &work)
{
    if (!TheDatabase || !TheConfiguration || guiJobRunner().refuseSecondJob())
        return false;
    // The Ids are taken when output starts, so entries excluded earlier are left out and the
    // remaining entries are renumbered.
    m_report.persons = entryIds();
    m_report.general = TheConfiguration->druckAllgemeinOptions();
    m_report.options = TheConfiguration->druckListOptions(TDruckListKind::OFB);
    m_report.surnameFirst = m_vornameNachname->checkedId() == 1;
    m_report.paper = printerPaper();
    m_report.orientation = printerOrientation();
    // A value of 0 in either spin box means from the first page or to the last page.
    m_report.fromPage = m_fromPage->value();
    m_report.toPage = m_toPage->value();
    m_running = true;
    updateButtons();
    const TJobResult result = guiJobRunner().run(windowTitle(), [&] { return work(m_report); });
    m_running = false;
    updateButtons();
    // Only a job that ran to completion and reported Done counts as success.
    return result && *result == TJobEnd::Done;
}

void TDruckOFBWindow::VorschauBtnClick()
{
    // The preview lives only for this call; the report is composed into its printer first and
    // shown only when composing succeeded.
    TPreview2 preview(this);
    if (compose([&](TDruckListe &r) { return r.runJob(preview.prn(), false) == TJobEnd::Done; }))
        showPreview(preview);
}

void TDruckOFBWindow::DruckenBtnClick()
{
    TPreview2 preview(this);
    // Composing works the same as for the preview; then printPreview sends the composed pages to
    // the printer instead of showing them.
    if (compose([&](TDruckListe &r) { return r.runJob(preview.prn(), false) == TJobEnd::Done; }))
        printPreview(preview);
}

void TDruckOFBWindow::DateiBtnClick()
{
    // The file is chosen before anything is composed, so cancelling costs no job.
    const QString path = askTextFile(m_report.defaultTextFileName());
    if (path.isEmpty())
        return;
    compose([&](TDruckListe &r) { return r.writeTextFile(path) == TJobEnd::Done; });
}

void TDruckOFBWindow::AusschliessenBtnClick()
{
    // Deleting the items also removes them from the list; the buttons are then refreshed because
    // the list may now be empty.
    qDeleteAll(m_list->selectedItems());
    updateButtons();
}

void TDruckOFBWindow::RButton1Click()
{
    runPrinterSetup(this);
}

void TDruckOFBWindow::closeEvent(QCloseEvent *event)
{
    // When the job runner takes over the event (a job is still running), the base handler is
    // skipped.
    if (guiJobRunner().holdClose(this, event, m_running))
        return;
    QWidget::closeEvent(event);
}
