/*
 * Collects persons for one printed list report and runs that report as a preview, as a print, or
 * into a text file. Persons arrive by dropping them on the list; each becomes an item whose
 * UserRole data holds the person's Id, in row order. The list's pop-up actions and a double click
 * ask for views of the selected persons through viewRequested. Every output button goes through
 * compose, which copies the list and the current configuration into the owned report and runs the
 * work in the GUI job runner. While the job runs, m_running makes updateButtons disable the
 * controls and makes addPersons ignore drops.
 */
#include "reports/DruckListeM.h"
#include "reports/DruckBaumListe.h"
#include "reports/DruckListe.h"
#include "reports/Preview2M.h"
#include "reports/PrinterSetupM.h"
#include "shell/Configuration.h"
#include "shell/JobRunnerM.h"
#include "shell/ViewKind.h"
#include "store/AhnenDB.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The person list: accepts drops of persons, nothing else.
class TPersonDropTarget : public QListWidget
{
public:
    // Called after a drop has been accepted; if it is left unset, the drop is accepted but nothing
    // is added.
    std::function<void(const TPersonDragData &)> dropped;

    explicit TPersonDropTarget(QWidget *parent = nullptr) : QListWidget(parent)
    {
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DropOnly);
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    }

protected:
    // Entering is checked exactly like moving, so a drag that is not a person is refused from the
    // start.
    void dragEnterEvent(QDragEnterEvent *event) override { dragMoveEvent(event); }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (personDragData(event->mimeData()))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent *event) override
    {
        const std::optional<TPersonDragData> data = personDragData(event->mimeData());
        if (!data) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        if (dropped)
            dropped(*data);
    }
};

} // namespace

TDruckListeWindow::TDruckListeWindow(std::unique_ptr<TDruckListe> report, TDruckListKind kind,
                                     const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_report(std::move(report))
    , m_kind(kind)
{
    setWindowTitle(caption);
    setObjectName(u"DruckListe"_s);
    // Closing deletes the window and, through m_report, the report it owns.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *listLabel = new QLabel(u"Ausgewählte Personen:"_s);
    auto *list = new TPersonDropTarget;
    // Drops go to addPersons, which ignores them while a job runs.
    list->dropped = [this](const TPersonDragData &data) { addPersons(data); };
    m_personList = list;
    m_personList->setObjectName(u"PersonList"_s);
    listLabel->setBuddy(m_personList);

    m_vorschauBtn = new QPushButton(u"&Vorschau"_s);
    m_vorschauBtn->setObjectName(u"VorschauBtn"_s);
    m_vorschauBtn->setDefault(true);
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

    auto *group = new QGroupBox(u"Drucken"_s);
    m_fromPage = new QSpinBox;
    m_fromPage->setObjectName(u"FromPage"_s);
    m_toPage = new QSpinBox;
    m_toPage->setObjectName(u"ToPage"_s);
    for (QSpinBox *spin : {m_fromPage, m_toPage})
        spin->setRange(0, 99999);   // 0: from the first or to the last page
    auto *pages = new QGridLayout(group);
    auto *fromLabel = new QLabel(u"von Seite"_s);
    fromLabel->setBuddy(m_fromPage);
    auto *toLabel = new QLabel(u"bis Seite"_s);
    toLabel->setBuddy(m_toPage);
    pages->addWidget(fromLabel, 0, 0);
    pages->addWidget(m_fromPage, 0, 1);
    pages->addWidget(toLabel, 1, 0);
    pages->addWidget(m_toPage, 1, 1);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_vorschauBtn, m_druckenBtn, m_dateiBtn, m_ausschliessenBtn, m_rButton1})
        buttons->addWidget(button);
    buttons->addWidget(group);
    buttons->addStretch();
    buttons->addWidget(m_abbrechenBtn);

    auto *left = new QVBoxLayout;
    left->addWidget(listLabel);
    left->addWidget(m_personList, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // The pop-up menu of the list; its keys repeat the main menu's.
    const struct
    {
        QString caption;
        QKeySequence key;
        int kind;
    } popup[] = {
        {u"&Personendaten"_s, QKeySequence(Qt::CTRL | Qt::Key_D), vkPersonStd},
        {u"&Vorfahrenbaum"_s, QKeySequence(Qt::CTRL | Qt::Key_O), vkVorfahren},
        {u"&Nachkommenbaum"_s, QKeySequence(Qt::CTRL | Qt::Key_N), vkNachfahren},
        {u"Dadav&grafik"_s, QKeySequence(), vkGraph},
    };
    for (const auto &entry : popup) {
        auto *action = new QAction(entry.caption, m_personList);
        action->setShortcut(entry.key);
        // WidgetWithChildrenShortcut limits these keys to the moment the list has focus, so they
        // do not clash with the main menu's shortcuts.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The view kind is copied for the lambda, because entry does not outlive the loop.
        const int viewKind = entry.kind;
        connect(action, &QAction::triggered, this, [this, viewKind] { openSelected(viewKind); });
        m_personList->addAction(action);
        m_popup << action;
    }
    m_personList->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(m_personList, &QListWidget::itemSelectionChanged, this, &TDruckListeWindow::updateButtons);
    connect(m_personList, &QListWidget::itemDoubleClicked, this, [this] { openSelected(vkPersonStd); });
    connect(m_vorschauBtn, &QPushButton::clicked, this, &TDruckListeWindow::VorschauBtnClick);
    connect(m_druckenBtn, &QPushButton::clicked, this, &TDruckListeWindow::DruckenBtnClick);
    connect(m_dateiBtn, &QPushButton::clicked, this, &TDruckListeWindow::DateiBtnClick);
    connect(m_ausschliessenBtn, &QPushButton::clicked, this, &TDruckListeWindow::AusschliessenBtnClick);
    connect(m_rButton1, &QPushButton::clicked, this, &TDruckListeWindow::RButton1Click);
    connect(m_abbrechenBtn, &QPushButton::clicked, this, &QWidget::close);

    // An empty path means the dialog was cancelled; DateiBtnClick then does nothing.
    askTextFile = [this](const QString &proposed) {
        QFileDialog dialog(this, u"Druckausgabe in Textdatei schreiben"_s, proposed,
                           u"Textdatei (*.txt *.TXT);;Alle Dateien (*)"_s);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(u"txt"_s);
        dialog.selectFile(proposed);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    // showPreview, printPreview and askTextFile are replaceable members; these defaults show the
    // preview modally, print it straight away, and ask through a file dialog.
    showPreview = [](TPreview2 &preview) { preview.exec(); };
    printPreview = [](TPreview2 &preview) { preview.btnPrintClick(); };
    updateButtons();
    resize(560, 380);
}

TDruckListeWindow::~TDruckListeWindow() = default;

// Returns false when there is no database, when the Id is not positive, or when the loaded person
// has no positive Id. An Id already in the list is added again as a second item.
bool TDruckListeWindow::addPerson(int id)
{
    if (!TheDatabase || id <= 0)
        return false;
    std::unique_ptr<TPerson> person = TheDatabase->getPerson(id);
    if (person->Id <= 0)
        return false;
    auto *item = new QListWidgetItem(person->identText(), m_personList);
    item->setData(Qt::UserRole, person->Id);
    updateButtons();
    return true;
}

void TDruckListeWindow::addPersons(const TPersonDragData &data)
{
    if (m_running)
        return;
    // A drag from a view brings only its current person; any other origin brings all the marked
    // persons.
    const QList<int> ids =
        data.origin == TPersonDragData::TOrigin::View ? QList<int>{data.currentPerson} : data.markedPersons;
    for (const int id : ids)
        addPerson(id);
}

QList<int> TDruckListeWindow::personIds() const
{
    QList<int> ids;
    for (int row = 0; row < m_personList->count(); ++row)
        ids << m_personList->item(row)->data(Qt::UserRole).toInt();
    return ids;
}

void TDruckListeWindow::updateButtons()
{
    // Output needs at least one person; Ausschliessen and the pop-up actions need a selection.
    // Everything is off while a job runs.
    const bool any = m_personList->count() > 0 && !m_running;
    const bool selected = !m_personList->selectedItems().isEmpty() && !m_running;
    m_vorschauBtn->setEnabled(any);
    m_druckenBtn->setEnabled(any);
    m_dateiBtn->setEnabled(any);
    m_ausschliessenBtn->setEnabled(selected);
    for (QAction *action : std::as_const(m_popup))
        action->setEnabled(selected);
    m_personList->setEnabled(!m_running);
    m_rButton1->setEnabled(!m_running);
    m_fromPage->setEnabled(!m_running);
    m_toPage->setEnabled(!m_running);
}

void TDruckListeWindow::openSelected(int kind)
{
    // One viewRequested is emitted for each selected item.
    for (QListWidgetItem *item : m_personList->selectedItems())
        emit viewRequested(item->data(Qt::UserRole).toInt(), kind);
}

// Refuses to start without a database or configuration, or while another job runs. The options are
// read fresh from the configuration on every run, and tree reports also get their start number
// from it.
bool TDruckListeWindow::compose(const std::function<bool(TDruckListe &)> &work)
{
    if (!TheDatabase || !TheConfiguration || guiJobRunner().refuseSecondJob())
        return false;
    TDruckListe &report = *m_report;
    report.persons = personIds();
    report.general = TheConfiguration->druckAllgemeinOptions();
    report.options = TheConfiguration->druckListOptions(m_kind);
    if (auto *tree = dynamic_cast<TDruckBaumListe *>(&report))
        tree->startNumber = TheConfiguration->option(10);
    report.paper = printerPaper();
    report.orientation = printerOrientation();
    report.fromPage = m_fromPage->value();
    report.toPage = m_toPage->value();
    m_running = true;
    updateButtons();
    // The work runs inside the job runner; compose reports success only when the runner returned a
    // result equal to Done.
    const TJobResult result = guiJobRunner().run(windowTitle(), [&] { return work(report); });
    m_running = false;
    updateButtons();
    return result && *result == TJobEnd::Done;
}

void TDruckListeWindow::VorschauBtnClick()
{
    TPreview2 preview(this);
    // The preview is shown only when the report was composed completely; a cancelled or failed job
    // shows nothing.
    if (compose([&](TDruckListe &r) { return r.runJob(preview.prn(), false) == TJobEnd::Done; }))
        showPreview(preview);
}

void TDruckListeWindow::DruckenBtnClick()
{
    TPreview2 preview(this);
    // Printing composes into a preview as well, then prints it without showing it.
    if (compose([&](TDruckListe &r) { return r.runJob(preview.prn(), false) == TJobEnd::Done; }))
        printPreview(preview);
}

void TDruckListeWindow::DateiBtnClick()
{
    const QString path = askTextFile(m_report->defaultTextFileName());
    if (path.isEmpty())
        return;
    compose([&](TDruckListe &r) { return r.writeTextFile(path) == TJobEnd::Done; });
}

void TDruckListeWindow::AusschliessenBtnClick()
{
    // Deleting a QListWidgetItem removes it from its list, so this removes the selected persons.
    qDeleteAll(m_personList->selectedItems());
    updateButtons();
}

void TDruckListeWindow::RButton1Click()
{
    runPrinterSetup(this);
}

void TDruckListeWindow::closeEvent(QCloseEvent *event)
{
    // When holdClose takes the event (m_running tells it whether a job is running), the base close
    // handler is skipped.
    if (guiJobRunner().holdClose(this, event, m_running))
        return;
    QWidget::closeEvent(event);
}
