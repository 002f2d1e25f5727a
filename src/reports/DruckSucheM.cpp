/*
 * The window in which a register or special list is searched, trimmed and printed. makeSuchListe
 * and suchListeTexts turn a TSuchListeKind into the report object and the dialog's fixed texts.
 * The window builds search controls that depend on the report's dynamic type, and a list widget
 * that mirrors report().entries row for row. Every action first copies the controls into the
 * report with takeControls, then runs its work through guiJobRunner with m_running set, so
 * updateButtons disables the controls until the job ends. showEntries rebuilds the list from the
 * entries after every change.
 */
#include "reports/DruckSucheM.h"
#include "base/UserInterface.h"
#include "reports/DruckFotoalbum.h"
#include "reports/DruckKalender.h"
#include "reports/DruckRegister.h"
#include "reports/DruckSonderListen.h"
#include "reports/Preview2M.h"
#include "reports/PrinterSetupM.h"
#include "shell/Configuration.h"
#include "shell/JobRunnerM.h"
#include "shell/ViewKind.h"
#include "store/AhnenDB.h"
#include "store/HelpLists.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The list: takes drops of persons when the dialog does.
class TSuchListWidget : public QListWidget
{
public:
    // Called only after a drop has been accepted, with the person data read from the drop. When it
    // is empty, an accepted drop does nothing.
    std::function<void(const TPersonDragData &)> dropped;

    explicit TSuchListWidget(bool acceptsDrops)
    {
        // With acceptsDrops false the widget neither accepts drops nor offers a drop mode.
        // ExtendedSelection lets the user mark several rows for removal at once.
        setAcceptDrops(acceptsDrops);
        setDragDropMode(acceptsDrops ? QAbstractItemView::DropOnly : QAbstractItemView::NoDragDrop);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    }

protected:
    // Entering uses the same test as moving. In Qt, a drag that is ignored on entering sends this
    // widget no move or drop events.
    void dragEnterEvent(QDragEnterEvent *event) override { dragMoveEvent(event); }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (acceptDrops() && personDragData(event->mimeData()))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent *event) override
    {
        // The drop repeats the test, so a drop is accepted only when it carries person data and
        // drops are still allowed.
        const std::optional<TPersonDragData> data = personDragData(event->mimeData());
        if (!acceptDrops() || !data) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        if (dropped)
            dropped(*data);
    }
};

QPushButton *makeButton(const QString &text, const QString &name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    return button;
}

QString saveFileName(QWidget *parent, const QString &title, const QString &proposed, const QString &filter,
                     const QString &suffix)
{
    // The proposed name is used both as the starting path and as the preselected file. When the
    // user types a name without a suffix, the default suffix is added, so "Liste" becomes
    // "Liste.txt". A cancelled dialog returns an empty string, which callers take as "do nothing".
    QFileDialog dialog(parent, title, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(proposed);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace

// A kind outside the enumeration gives nullptr. The window constructor calls
// m_report->hasTextFile(), so it must be given a report from one of these cases.
std::unique_ptr<TDruckSuchListe> makeSuchListe(TSuchListeKind kind)
{
    switch (kind) {
    case TSuchListeKind::Spitzenahnen: return std::make_unique<TDruckSpitzenahnen>();
    case TSuchListeKind::Adressliste: return std::make_unique<TDruckAddressListe>();
    case TSuchListeKind::Geburten: return std::make_unique<TDruckGeburtRegister>();
    case TSuchListeKind::Sterbe: return std::make_unique<TDruckSterbeRegister>();
    case TSuchListeKind::Ehe: return std::make_unique<TDruckEheRegister>();
    case TSuchListeKind::Orte: return std::make_unique<TDruckOrtsListe>();
    case TSuchListeKind::Namen: return std::make_unique<TDruckNamensListe>();
    case TSuchListeKind::Fotoalbum: return std::make_unique<TDruckFotoalbum>();
    case TSuchListeKind::Kalender: return std::make_unique<TDruckKalender>();
    }
    return nullptr;
}

// The fourth value is acceptsDrops: true for Spitzenahnen, the address list and the birth and
// death registers, false for the rest. An unknown kind gets empty texts with acceptsDrops left at
// its default of true.
TDruckSucheTexts suchListeTexts(TSuchListeKind kind)
{
    switch (kind) {
    case TSuchListeKind::Spitzenahnen:
        return {u"Spitzenahnenliste drucken"_s, u"&Spitzenahnen suchen"_s, u"Gefundene Spitzenahnen:"_s, true};
    case TSuchListeKind::Adressliste:
        return {u"Adressen drucken"_s, u"Personen mit Korrespondenz suchen"_s, u"Ausgewählte Personen:"_s, true};
    case TSuchListeKind::Geburten:
        return {u"Geburt- / Taufregister"_s, u"Einträge suchen"_s, u"Ausgewählte Einträge:"_s, true};
    case TSuchListeKind::Sterbe:
        return {u"Sterbe- / Bestattungsregister"_s, u"Einträge suchen"_s, u"Ausgewählte Einträge:"_s, true};
    case TSuchListeKind::Ehe:
        return {u"Eheregister"_s, u"Einträge suchen"_s, u"Ausgewählte Einträge:"_s, false};
    case TSuchListeKind::Orte:
        return {u"Ortsnamenliste drucken"_s, u"&Ortsnamen suchen"_s, u"Gefundene Ortsnamen:"_s, false};
    case TSuchListeKind::Namen:
        return {u"Namenliste drucken"_s, u"&Namen suchen"_s, u"Gefunden Namen:"_s, false};
    case TSuchListeKind::Fotoalbum:
        return {u"Fotoalbum drucken"_s, u"Fotos suchen"_s, u"Verfügbare Fotos:"_s, false};
    case TSuchListeKind::Kalender:
        return {u"Kalender drucken"_s, u"Ereignisse suchen"_s, u"Ausgewählte Ereignisse:"_s, false};
    }
    return {};
}

TDruckSucheWindow::TDruckSucheWindow(std::unique_ptr<TDruckSuchListe> report, const TDruckSucheTexts &texts,
                                     QWidget *parent)
    : QWidget(parent)
    , m_report(std::move(report))
    , m_texts(texts)
{
    setWindowTitle(texts.caption);
    setObjectName(u"DruckSuche"_s);
    // The window deletes itself when it is closed, and m_report is destroyed with it.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *left = new QVBoxLayout;
    buildSearchControls(left);
    auto *listLabel = new QLabel(texts.listLabel);
    listLabel->setTextFormat(Qt::PlainText);
    auto *list = new TSuchListWidget(texts.acceptsDrops);
    // The callback goes through addPersons, which checks again that the dialog accepts drops and
    // that no job is running.
    list->dropped = [this](const TPersonDragData &data) { addPersons(data); };
    m_list = list;
    m_list->setObjectName(u"EntryList"_s);
    listLabel->setBuddy(m_list);
    left->addWidget(listLabel);
    left->addWidget(m_list, 1);

    m_suchenBtn = makeButton(texts.searchButton, u"SuchenBtn"_s);
    m_suchenBtn->setDefault(true);
    m_vorschauBtn = makeButton(u"&Vorschau"_s, u"VorschauBtn"_s);
    m_druckenBtn = makeButton(u"&Drucken"_s, u"DruckenBtn"_s);
    m_dateiBtn = makeButton(u"In &Textdatei..."_s, u"DateiBtn"_s);
    m_dateiBtn->setVisible(m_report->hasTextFile());
    m_csvBtn = makeButton(u"Als CSV-Datei..."_s, u"CsvBtn"_s);
    m_csvBtn->setToolTip(u"CSV-Datei für Excel, Word usw."_s);
    // Whether the CSV button is shown depends on the report's dynamic type: only the address list
    // gets it.
    m_csvBtn->setVisible(dynamic_cast<TDruckAddressListe *>(m_report.get()) != nullptr);
    m_ausschliessenBtn = makeButton(u"Aussch&liessen"_s, u"AusschliessenBtn"_s);
    m_rButton1 = makeButton(u"Drucker&einricht."_s, u"RButton1"_s);
    auto *abbrechenBtn = makeButton(u"&Abbrechen"_s, u"AbbrechenBtn"_s);

    auto *group = new QGroupBox(u"Drucken"_s);
    m_fromPage = new QSpinBox;
    m_fromPage->setObjectName(u"FromPage"_s);
    m_toPage = new QSpinBox;
    m_toPage->setObjectName(u"ToPage"_s);
    for (QSpinBox *spin : {m_fromPage, m_toPage})
        spin->setRange(0, 99999);   // 0: from the first or to the last page
    auto *pages = new QFormLayout(group);
    pages->addRow(u"von Seite"_s, m_fromPage);
    pages->addRow(u"bis Seite"_s, m_toPage);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_suchenBtn, m_vorschauBtn, m_druckenBtn, m_dateiBtn, m_csvBtn, m_ausschliessenBtn,
                                m_rButton1})
        buttons->addWidget(button);
    buttons->addWidget(group);
    buttons->addStretch();
    buttons->addWidget(abbrechenBtn);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // A change of selection enables or disables "Ausschliessen".
    connect(m_list, &QListWidget::itemSelectionChanged, this, &TDruckSucheWindow::updateButtons);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        // A row number is an index into entries because showEntries fills the list line for line.
        // value() gives a default entry with personId 0 for a row outside the list, so such a row
        // opens nothing.
        const int id = m_report->entries.value(m_list->row(item)).personId;
        if (id > 0)
            emit viewRequested(id, vkPersonStd);
    });
    connect(m_suchenBtn, &QPushButton::clicked, this, &TDruckSucheWindow::SuchenBtnClick);
    connect(m_vorschauBtn, &QPushButton::clicked, this, &TDruckSucheWindow::VorschauBtnClick);
    connect(m_druckenBtn, &QPushButton::clicked, this, &TDruckSucheWindow::DruckenBtnClick);
    connect(m_dateiBtn, &QPushButton::clicked, this, &TDruckSucheWindow::DateiBtnClick);
    connect(m_csvBtn, &QPushButton::clicked, this, &TDruckSucheWindow::CsvBtnClick);
    connect(m_ausschliessenBtn, &QPushButton::clicked, this, &TDruckSucheWindow::AusschliessenBtnClick);
    // Printer setup runs directly, outside the job runner.
    connect(m_rButton1, &QPushButton::clicked, this, [this] { runPrinterSetup(this); });
    connect(abbrechenBtn, &QPushButton::clicked, this, &QWidget::close);

    // By default these are save dialogs. Tests can replace them, together with showPreview and
    // printPreview, before pressing the buttons.
    askTextFile = [this](const QString &proposed) {
        return saveFileName(this, u"Druckausgabe in Textdatei schreiben"_s, proposed,
                            u"Textdatei (*.txt *.TXT);;Alle Dateien (*)"_s, u"txt"_s);
    };
    askCsvFile = [this](const QString &proposed) {
        return saveFileName(this, u"Adressliste in Textdatei schreiben"_s, proposed,
                            u"Textdatei (*.TXT *.txt);;Strichpunkt-Separierte Textdatei (*.CSV *.csv);;"
                            u"Alle Dateien (*.*)"_s,
                            u"csv"_s);
    };
    showPreview = [](TPreview2 &preview) { preview.exec(); };
    printPreview = [](TPreview2 &preview) { preview.btnPrintClick(); };
    // At first the list is empty, so preview, print and the file buttons start out disabled.
    updateButtons();
    resize(620, 440);
}

TDruckSucheWindow::~TDruckSucheWindow() = default;

void TDruckSucheWindow::buildSearchControls(QVBoxLayout *layout)
{
    TDruckSuchListe *report = m_report.get();
    // Builds a group of mutually exclusive radio buttons, with the radio at index `checked`
    // selected. The radios are returned in caption order, which takeControls relies on when it
    // turns the checked index into a mode.
    auto radioGroup = [this](const QString &title, const QStringList &captions, int checked) {
        auto *box = new QGroupBox(title);
        auto *row = new QHBoxLayout(box);
        auto *buttons = new QButtonGroup(box);
        QList<QRadioButton *> radios;
        for (const QString &caption : captions) {
            auto *radio = new QRadioButton(caption);
            buttons->addButton(radio);
            row->addWidget(radio);
            radios << radio;
        }
        radios.value(checked)->setChecked(true);
        row->addStretch();
        return std::make_pair(box, radios);
    };
    // Only one branch applies, chosen by the report's dynamic type. Lists that match none get no
    // search controls, and their control pointers stay null. takeControls touches each control
    // only under the same cast.
    if (dynamic_cast<TDruckRegister *>(report)) {
        auto *box = new QGroupBox(u"Suchtext für Quellenangabe"_s);
        auto *inner = new QVBoxLayout(box);
        m_suchtext = new QComboBox;
        m_suchtext->setObjectName(u"Suchtext"_s);
        m_suchtext->setEditable(true);
        // The sources help list is loaded only when a database is open. Setting an empty current
        // text clears the editable field, so no source is preselected.
        if (TheDatabase)
            m_suchtext->addItems(loadHelpListFile(helpListPath(TheDatabase->directory(), THelpList::Quellen)));
        m_suchtext->setCurrentText(QString());
        inner->addWidget(m_suchtext);
        // Index 1, "Wortanfang", is selected at the start, so compareMode becomes 1 unless the
        // user picks another radio.
        auto [group, radios] = radioGroup(u"Vergleichen"_s, {u"Ganzes Wort"_s, u"Wortanfang"_s, u"Wortteil"_s}, 1);
        m_vergleichen = radios;
        inner->addWidget(group);
        layout->addWidget(box);
    } else if (auto *names = dynamic_cast<TDruckNamensListe *>(report)) {
        // A place list reaches this branch only as a TDruckNamensListe. This second cast decides
        // between place captions and name captions.
        const bool places = dynamic_cast<TDruckOrtsListe *>(report) != nullptr;
        auto *box = new QGroupBox(places ? u"Ortsangaben suchen in"_s : u"Namen suchen in"_s);
        auto *row = new QHBoxLayout(box);
        // Place checkboxes start with Bürgerort and Wohnort on. Name checkboxes start from the
        // report's own fields. takeControls reads m_fields at positions 0, 1 and 2 in exactly this
        // order.
        const QList<std::pair<QString, bool>> fields =
            places ? QList<std::pair<QString, bool>>{{u"Bürgerort"_s, true}, {u"Wohnort"_s, true},
                                                      {u"Alle anderen Orte (Geburt,...)"_s, false}}
                   : QList<std::pair<QString, bool>>{{u"Nachname"_s, names->nachname}, {u"Name durch Heirat"_s, names->famname},
                                                      {u"Vorname"_s, names->vorname}};
        for (const auto &[caption, on] : fields) {
            auto *check = new QCheckBox(caption);
            check->setChecked(on);
            row->addWidget(check);
            m_fields << check;
        }
        row->addStretch();
        layout->addWidget(box);
        auto [group, radios] = radioGroup(u"Sortieren nach"_s, {places ? u"Ortsname"_s : u"Name"_s, u"Häufigkeit"_s}, 0);
        group->setObjectName(u"SortierenNach"_s);
        // The second radio is "Häufigkeit". When it is unchecked, the first caption's sort is in
        // force.
        m_byFrequency = radios.value(1);
        layout->addWidget(group);
    } else if (dynamic_cast<TDruckKalender *>(report)) {
        auto *box = new QWidget;
        auto *form = new QHBoxLayout(box);
        form->setContentsMargins(0, 0, 0, 0);
        // Each spin box ranges from `min` to 9999 and is the buddy of its label.
        auto spin = [&](const QString &label, int min, int value) {
            auto *s = new QSpinBox;
            s->setRange(min, 9999);
            s->setValue(value);
            auto *l = new QLabel(label);
            l->setBuddy(s);
            form->addWidget(l);
            form->addWidget(s);
            return s;
        };
        // The year starts at the current year. The event bounds start at 0 and 9999, the ends of
        // their spin ranges.
        m_jahr = spin(u"Kalender für Jahr:"_s, 1, QDate::currentDate().year());
        m_jahr->setObjectName(u"jahrAngabe"_s);
        m_nachJahr = spin(u"Ereignis >= Jahr:"_s, 0, 0);
        m_nachJahr->setObjectName(u"nachJahr"_s);
        m_vorJahr = spin(u"Ereignis <= Jahr:"_s, 0, 9999);
        m_vorJahr->setObjectName(u"vorJahr"_s);
        form->addStretch();
        layout->addWidget(box);
    }
}

void TDruckSucheWindow::takeControls()
{
    TDruckSuchListe &report = *m_report;
    // The settings are fetched again on every call, so changes made in the configuration between
    // two actions take effect. Without a configuration, the report keeps the values it had.
    if (TheConfiguration) {
        report.general = TheConfiguration->druckAllgemeinOptions();
        report.options = TheConfiguration->druckListOptions(report.settingsKind());
    }
    report.paper = printerPaper();
    report.orientation = printerOrientation();
    report.fromPage = m_fromPage->value();
    report.toPage = m_toPage->value();
    if (auto *reg = dynamic_cast<TDruckRegister *>(&report)) {
        reg->searchText = m_suchtext->currentText();
        // compareMode is the index of the checked radio, so "Wortteil" gives 2. When no radio is
        // checked, the previous value stays.
        for (qsizetype i = 0; i < m_vergleichen.size(); ++i)
            if (m_vergleichen.at(i)->isChecked())
                reg->compareMode = int(i);
    }
    if (auto *names = dynamic_cast<TDruckNamensListe *>(&report)) {
        names->byFrequency = m_byFrequency->isChecked();
        // The place fields are read inside the name branch because a place list is handled here as
        // a name list as well.
        if (auto *places = dynamic_cast<TDruckOrtsListe *>(&report)) {
            places->buergerort = m_fields.at(0)->isChecked();
            places->wohnort = m_fields.at(1)->isChecked();
            places->andereOrte = m_fields.at(2)->isChecked();
        } else {
            names->nachname = m_fields.at(0)->isChecked();
            names->famname = m_fields.at(1)->isChecked();
            names->vorname = m_fields.at(2)->isChecked();
        }
    }
    if (auto *album = dynamic_cast<TDruckFotoalbum *>(&report); album && TheConfiguration)
        album->mediaDirectory = TheConfiguration->mediaDirectory();
    if (auto *calendar = dynamic_cast<TDruckKalender *>(&report)) {
        calendar->year = m_jahr->value();
        calendar->fromYear = m_nachJahr->value();
        calendar->toYear = m_vorJahr->value();
    }
}

bool TDruckSucheWindow::runJob(const std::function<bool()> &work)
{
    // Nothing runs when no database is open or when refuseSecondJob returns true.
    if (!TheDatabase || guiJobRunner().refuseSecondJob())
        return false;
    // m_running is set before updateButtons and cleared after the run, so the controls stay
    // disabled for the whole job. The result counts as success only when the job ended as Done; a
    // stopped or failed job gives false.
    m_running = true;
    updateButtons();
    const TJobResult result = guiJobRunner().run(windowTitle(), work);
    m_running = false;
    updateButtons();
    return result && *result == TJobEnd::Done;
}

void TDruckSucheWindow::SuchenBtnClick()
{
    // Both the missing database and a running job go through refuseSecondJob before returning,
    // without touching the list.
    if (!TheDatabase || guiJobRunner().isRunning()) {
        guiJobRunner().refuseSecondJob();
        return;
    }
    takeControls();
    // The old lines are cleared and shown as cleared before the job starts. After the job, the
    // lines found so far are shown even when the user stopped the search.
    m_report->entries.clear();
    showEntries();
    runJob([this] { return m_report->search(*TheDatabase); });
    showEntries();
    // The status text comes from the report, after search() has set it.
    userInterface().showStatus(m_report->statusText());
}

// Controls and settings are taken again before each output, so the page range and options in force
// are the ones on screen. The work is called synchronously inside runJob, which is why it may
// capture locals by reference.
bool TDruckSucheWindow::compose(const std::function<bool(TDruckSuchListe &)> &work)
{
    if (!TheDatabase || guiJobRunner().isRunning()) {
        guiJobRunner().refuseSecondJob();
        return false;
    }
    takeControls();
    return runJob([&] { return work(*m_report); });
}

void TDruckSucheWindow::VorschauBtnClick()
{
    TPreview2 preview(this);
    // The preview exists only for the length of this call. It is shown only when composing the
    // report ended as Done.
    if (compose([&](TDruckSuchListe &r) { return r.runJob(preview.prn(), false) == TJobEnd::Done; }))
        showPreview(preview);
}

void TDruckSucheWindow::DruckenBtnClick()
{
    TPreview2 preview(this);
    if (compose([&](TDruckSuchListe &r) { return r.runJob(preview.prn(), false) == TJobEnd::Done; }))
        printPreview(preview);
}

void TDruckSucheWindow::DateiBtnClick()
{
    // The proposed name comes from the report. An empty path, meaning a cancelled dialog, starts
    // no job.
    const QString path = askTextFile(m_report->defaultTextFileName());
    if (!path.isEmpty())
        compose([&](TDruckSuchListe &r) { return r.writeTextFile(path) == TJobEnd::Done; });
}

void TDruckSucheWindow::CsvBtnClick()
{
    auto *addresses = dynamic_cast<TDruckAddressListe *>(m_report.get());
    // For any report other than the address list, addresses is null and the path stays empty, so
    // the job with its addresses call never runs.
    const QString path = addresses ? askCsvFile(u"Adressen.csv"_s) : QString();
    if (path.isEmpty())
        return;
    compose([&](TDruckSuchListe &) {
        const TResult<void> written = addresses->writeCsvFile(path);
        // A failed write is raised as EReportError carrying the write's error, instead of
        // returning false.
        if (!written)
            throw EReportError(written.error());
        return true;
    });
}

void TDruckSucheWindow::AusschliessenBtnClick()
{
    QList<int> rows;
    for (QListWidgetItem *item : m_list->selectedItems())
        rows << m_list->row(item);
    // Rows are removed from the highest down, so each removal leaves the lower indices valid. With
    // rows 2 and 5 marked, 5 goes first; removing 2 first would move the old row 5 to 4.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : std::as_const(rows))
        m_report->entries.removeAt(row);
    showEntries();
}

void TDruckSucheWindow::addPersons(const TPersonDragData &data)
{
    // A drop is ignored while a job runs, when no database is open, or when this kind of list
    // takes no drops. takeControls runs first so that addPerson sees the current options.
    if (m_running || !TheDatabase || !m_texts.acceptsDrops)
        return;
    takeControls();
    // A drop from a view adds its current person; a drop from anywhere else adds the marked
    // persons. Ids that addPerson refuses are skipped without notice.
    const QList<int> ids =
        data.origin == TPersonDragData::TOrigin::View ? QList<int>{data.currentPerson} : data.markedPersons;
    for (const int id : ids)
        m_report->addPerson(*TheDatabase, id);
    showEntries();
}

void TDruckSucheWindow::showEntries()
{
    // The list is rebuilt completely, which keeps row i equal to entries[i].
    m_list->clear();
    QStringList lines;
    lines.reserve(m_report->entries.size());
    for (const TListEntry &entry : std::as_const(m_report->entries))
        lines << entry.text;
    m_list->addItems(lines);
    updateButtons();
}

void TDruckSucheWindow::updateButtons()
{
    const bool idle = !m_running;
    // Output buttons need both a non-empty list and no running job. The list itself is disabled
    // during a job, so neither selection nor drops can change it then.
    const bool any = m_list->count() > 0 && idle;
    m_suchenBtn->setEnabled(idle);
    m_vorschauBtn->setEnabled(any);
    m_druckenBtn->setEnabled(any);
    m_dateiBtn->setEnabled(any);
    m_csvBtn->setEnabled(any);
    m_ausschliessenBtn->setEnabled(idle && !m_list->selectedItems().isEmpty());
    m_list->setEnabled(idle);
    m_rButton1->setEnabled(idle);
}

void TDruckSucheWindow::closeEvent(QCloseEvent *event)
{
    // While a job runs, holdClose may keep the window open and consume the close event. Otherwise
    // the close goes ahead, and WA_DeleteOnClose deletes the window.
    if (guiJobRunner().holdClose(this, event, m_running))
        return;
    QWidget::closeEvent(event);
}
