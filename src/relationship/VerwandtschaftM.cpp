/*
 * Implements the relationship calculator window and two helpers that extract person ids from
 * dropped data and from a text position. The window holds the two chosen ids, the rule list and a
 * searching flag. Drops and double clicks reach it through eventFilter, setPerson checks ids
 * against the open database, and updateButtons derives the enabled buttons from the ids and the
 * flag. calculateBtnClick sets the flag, runs TRelationshipCalculator as a job, shows its lines or
 * clears the message, then clears the flag. Window geometry is read from QSettings on construction
 * and written back in the destructor.
 */
#include "relationship/VerwandtschaftM.h"
#include "shell/ChildWindowM.h"
#include "shell/PersonMime.h"
#include "relationship/AhnenGraphSource.h"
#include "relationship/RelationshipCalculator.h"
#include "shell/DeskViewM.h"
#include "shell/JobRunnerM.h"
#include "relationship/VerwandtschaftBezeichnungDlgM.h"
#include "store/AhnenDB.h"
#include "base/UserInterface.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

int personIdFromMimeData(const QMimeData *data)
{
    // Persons dragged from the program's own lists and views; plain text
    // ("… [id]" or a number) from elsewhere.
    if (const std::optional<TPersonDragData> persons = personDragData(data)) {
        // The current person wins over marked ones; with no marked persons value(0, 0) gives 0.
        if (persons->currentPerson > 0)
            return persons->currentPerson;
        return persons->markedPersons.value(0, 0);
    }
    if (!data || !data->hasText())
        return 0;
    QString text = data->text().trimmed();
    // For "Hans Müller [42]", mid starts after the last "[" and takes size - open - 2 characters,
    // exactly the digits before the final "]". Text ending in "]" without any "[" gives 0 instead
    // of parsing the whole text.
    if (text.endsWith(u']')) {
        const qsizetype open = text.lastIndexOf(u'[');
        if (open < 0)
            return 0;
        text = text.mid(open + 1, text.size() - open - 2);
    }
    bool ok = false;
    const int id = text.toInt(&ok);
    // Non-numbers, zero and negative numbers all give 0.
    return ok && id > 0 ? id : 0;
}

int personIdAt(const QString &text, int position)
{
    // Out-of-range positions are clamped: a negative one acts as 0, one past the end as the end.
    position = qBound(0, position, int(text.size()));
    // Inside the brackets: only digits lie between the caret and the "[".
    qsizetype start = position;
    while (start > 0 && text.at(start - 1).isDigit())
        --start;
    // Example: in "Vater [17] Sohn" ("[" at 6, "]" at 9), position 8 walks start back to 7, finds
    // "[" at 6 and takes it; position 0 finds the same "[" through indexOf. Both give 17. Position
    // 10 finds no "[" ahead and gives 0.
    qsizetype open = start > 0 && text.at(start - 1) == u'[' ? start - 1 : text.indexOf(u'[', position);
    if (open < 0)
        return 0;
    const qsizetype close = text.indexOf(u']', open + 1);
    if (close < 0)
        return 0;
    bool ok = false;
    const int id = text.mid(open + 1, close - open - 1).toInt(&ok);
    return ok && id > 0 ? id : 0;
}

namespace {

const QString kPersonPlaceholder = u"(Person durch Ziehen&Ablegen bestimmen)"_s;
const QString kGeometryGroup = u"Forms"_s;
// Used both as the object name and as the prefix of the geometry keys, e.g.
// "TVerwandtschaft_width" in group "Forms".
const QString kClassName = u"TVerwandtschaft"_s;

QPlainTextEdit *createMemo(const QString &name, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return memo;
}

void showLines(QPlainTextEdit *memo, const QStringList &lines)
{
    memo->setPlainText(lines.join(u'\n'));
    // The cursor is moved to the start so the first lines are visible after the text is replaced.
    memo->moveCursor(QTextCursor::Start);
}

} // namespace

TVerwandtschaft::TVerwandtschaft(QWidget *parent, const QString &rulesFile)
    : QWidget(parent), m_rulesFile(rulesFile.isEmpty() ? relationRulesFilePath() : rulesFile)
{
    setObjectName(kClassName);
    setWindowTitle(u"Verwandtschaftsrechner"_s);
    // Closing deletes the window, and the destructor then saves its geometry.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    auto *persons = new QGridLayout;
    persons->addWidget(new QLabel(u"Person 1:"_s, this), 0, 0);
    selPerson1 = createPersonField(u"selPerson1"_s);
    persons->addWidget(selPerson1, 0, 1);
    persons->addWidget(new QLabel(u"Person 2:"_s, this), 1, 0);
    selPerson2 = createPersonField(u"selPerson2"_s);
    persons->addWidget(selPerson2, 1, 1);
    layout->addLayout(persons);

    auto *buttons = new QHBoxLayout;
    calculateBtn = new QPushButton(u"Verwandtschaft berechnen"_s, this);
    calculateBtn->setObjectName(u"calculateBtn"_s);
    calculateBtn->setDefault(true);
    stopButton = new QPushButton(u"Stopp"_s, this);
    stopButton->setObjectName(u"stopButton"_s);
    editNamesButton = new QPushButton(u"Bezeichnungen editieren"_s, this);
    editNamesButton->setObjectName(u"editNamesButton"_s);
    nurBlutverwandteCheckbox = new QCheckBox(u"Nur Blutsverwandtschaften "_s, this);
    nurBlutverwandteCheckbox->setObjectName(u"nurBlutverwandteCheckbox"_s);
    // The checkbox is created hidden, but calculateBtnClick still reads its state.
    nurBlutverwandteCheckbox->hide();
    buttons->addWidget(calculateBtn);
    buttons->addWidget(stopButton);
    buttons->addWidget(editNamesButton);
    buttons->addWidget(nurBlutverwandteCheckbox);
    buttons->addStretch();
    layout->addLayout(buttons);

    result = createMemo(u"result"_s, this);
    layout->addWidget(result, 1);
    layout->addWidget(new QLabel(u"Detaillierte Angaben:"_s, this));
    detailInfo = createMemo(u"detailInfo"_s, this);
    detailInfo->setToolTip(u"Personendatensicht durch Doppelklicken"_s);
    // A QPlainTextEdit receives its mouse events on the viewport, so the filter is installed there
    // to catch double clicks.
    detailInfo->viewport()->installEventFilter(this);
    layout->addWidget(detailInfo, 2);

    message = new QLabel(this);
    message->setObjectName(u"message"_s);
    message->setTextFormat(Qt::PlainText);
    layout->addWidget(message);
    auto *bottom = new QHBoxLayout;
    Progress = new QProgressBar(this);
    Progress->setObjectName(u"Progress"_s);
    Progress->setRange(0, 100);
    Progress->setValue(0);
    bottom->addWidget(Progress, 1);
    closeButton = new QPushButton(u"&Schliessen"_s, this);
    closeButton->setObjectName(u"closeButton"_s);
    closeButton->setToolTip(u"Formular schliessen"_s);
    bottom->addWidget(closeButton);
    layout->addLayout(bottom);

    connect(calculateBtn, &QPushButton::clicked, this, &TVerwandtschaft::calculateBtnClick);
    connect(stopButton, &QPushButton::clicked, this, &TVerwandtschaft::stopButtonClick);
    connect(editNamesButton, &QPushButton::clicked, this, &TVerwandtschaft::editNamesButtonClick);
    connect(closeButton, &QPushButton::clicked, this, [this] { closeChildWindow(this); });

    // This size applies only for keys that have no stored value.
    resize(560, 460);
    restoreWindowGeometry();
    updateButtons();
    loadRules();
}

TVerwandtschaft::~TVerwandtschaft()
{
    saveWindowGeometry();
}

QLineEdit *TVerwandtschaft::createPersonField(const QString &name)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(name);
    field->setReadOnly(true);
    field->setPlaceholderText(kPersonPlaceholder);
    field->setToolTip(u"Startperson für Nachkommen/Vorfahren mit Ziehen&Ablegen auf Feld ziehen"_s);
    field->setAcceptDrops(true);
    // eventFilter takes over the field's drag, drop and double-click events.
    field->installEventFilter(this);

    // The menu's shortcuts repeat the main menu's; bound to the field they
    // are not ambiguous.
    const struct
    {
        QString text;
        QKeySequence key;
        int kind;
    } entries[] = {
        {u"&Personendaten"_s, QKeySequence(u"Ctrl+D"_s), vkPersonendaten},
        {u"&Vorfahrenbaum"_s, QKeySequence(u"Ctrl+O"_s), vkVorfahren},
        {u"&Nachkommenbaum"_s, QKeySequence(u"Ctrl+K"_s), vkNachkommen},
        {u"Dadav&grafik"_s, QKeySequence(u"Ctrl+G"_s), vkGrafik},
    };
    auto *menu = new QMenu(field);
    for (const auto &entry : entries) {
        QAction *action = menu->addAction(entry.text);
        action->setShortcut(entry.key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setData(entry.kind);
        // Adding the action to the field makes its shortcut work while the menu is closed.
        field->addAction(action);
        const int kind = entry.kind;
        // The person is looked up only when the action fires, so it follows later drops on the
        // field.
        connect(action, &QAction::triggered, this, [this, field, kind] { requestView(field, kind); });
    }
    // The custom policy replaces the line edit's standard context menu. The menu is a child of the
    // field and is deleted with it.
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(field, &QWidget::customContextMenuRequested, menu,
            [field, menu](const QPoint &pos) { menu->exec(field->mapToGlobal(pos)); });
    return field;
}

int TVerwandtschaft::personOf(const QObject *field) const
{
    // Any other object maps to 0.
    return field == selPerson1 ? m_person1 : field == selPerson2 ? m_person2 : 0;
}

void TVerwandtschaft::requestView(QLineEdit *field, int kind)
{
    const int id = personOf(field);
    // An empty field emits nothing.
    if (id <= 0)
        return;
    // Person data goes out through personRequested and every other kind through viewRequested,
    // with the kind passed on unchanged.
    if (kind == vkPersonendaten)
        emit personRequested(id);
    else
        emit viewRequested(id, kind);
}

bool TVerwandtschaft::setPerson(int field, int id)
{
    // Only fields 1 and 2 exist. Any rejection leaves the ids and the texts unchanged.
    if (id <= 0 || !TheDatabase || (field != 1 && field != 2))
        return false;
    const std::unique_ptr<TPerson> person = TheDatabase->getPerson(id);
    if (!person || person->Id <= 0)
        return false;
    (field == 1 ? m_person1 : m_person2) = id;
    QLineEdit *edit = field == 1 ? selPerson1 : selPerson2;
    // The cursor is set to 0 so the start of a long identification text stays visible.
    edit->setText(person->identText());
    edit->setCursorPosition(0);
    updateButtons();
    return true;
}

void TVerwandtschaft::updateButtons()
{
    // Calculating needs both persons and no running search; stopping is possible only while
    // searching.
    calculateBtn->setEnabled(!m_searching && m_person1 > 0 && m_person2 > 0);
    editNamesButton->setEnabled(!m_searching);
    stopButton->setEnabled(m_searching);
}

void TVerwandtschaft::loadRules()
{
    TWaitCursor wait;
    m_names.loadRules(m_rulesFile);
}

bool TVerwandtschaft::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == selPerson1 || watched == selPerson2) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDropEvent *>(event);
            // Drags are accepted only while idle and only when the data decodes to an id.
            // Returning true keeps the line edit's own drag handling out.
            if (!m_searching && personIdFromMimeData(drag->mimeData()) > 0)
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const int id = personIdFromMimeData(drop->mimeData());
            // When setPerson fails, the drop is ignored and the field keeps its person.
            if (!m_searching && setPerson(watched == selPerson1 ? 1 : 2, id))
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        case QEvent::MouseButtonDblClick:
            // Returning true suppresses the line edit's own double-click handling.
            requestView(static_cast<QLineEdit *>(watched), vkPersonendaten);
            return true;
        default:
            break;
        }
    } else if (detailInfo && watched == detailInfo->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        // cursorForPosition turns the pixel position into a character offset for personIdAt.
        detailInfoDblClick(detailInfo->cursorForPosition(pos).position());
        // The word under the mouse is still selected as usual.
    }
    return QWidget::eventFilter(watched, event);
}

void TVerwandtschaft::detailInfoDblClick(int position)
{
    const int id = personIdAt(detailInfo->toPlainText(), position);
    if (id > 0)
        emit personRequested(id);
}

void TVerwandtschaft::calculateBtnClick()
{
    if (m_searching || m_person1 <= 0 || m_person2 <= 0 || !TheDatabase)
        return;
    // The flag is set before the job runs, so drops are rejected and the calculate and edit
    // buttons are disabled while the job uses m_person1, m_person2 and m_names.
    m_searching = true;
    updateButtons();
    result->clear();
    detailInfo->clear();
    TRelationshipOutput output;
    TJobResult done = TJobEnd::Done;
    {
        // The inner block ends the progress display's lifetime with the job, before the results
        // are shown.
        TProgressTarget display(Progress, message);
        // The graph and the database are used inside the job only: a close
        // asked for meanwhile runs after it.
        done = guiJobRunner().run(u"Verwandtschaftsrechner"_s, [this, &output] {
            TAhnenDB &db = *TheDatabase;
            TRelationshipCalculator calculator(familyGraph(db), m_names,
                                               [&db](int id) { return db.getPersonText(id); });
            calculator.setBloodRelativesOnly(nurBlutverwandteCheckbox->isChecked());
            TProgressGuard progress(u"Verwandtschaftsrechner"_s, 0);
            output = calculator.calculate(m_person1, m_person2, &userInterface());
            // A stopped search or translation makes the job report not done, which takes the else
            // branch below.
            return !output.stopped;
        });
    }
    // The flag is cleared before updateButtons, so calculating is enabled again.
    m_searching = false;
    if (done) {
        showLines(result, output.result);
        showLines(detailInfo, output.detailInfo);
        // A translation cut off by the replacement limit says so here; the
        // progress texts are gone.
        message->setText(output.warnings.join(u' '));
    } else {
        // After a stop the memos stay empty, as cleared above.
        message->clear();
    }
    // The bar is reset whatever the outcome.
    Progress->setValue(0);
    updateButtons();
}

void TVerwandtschaft::stopButtonClick()
{
    if (m_searching)
        jobRunner().requestStop();
}

void TVerwandtschaft::editNamesButtonClick()
{
    // Editing is refused during a search because the dialog reloads m_names, which the running job
    // reads.
    if (m_searching)
        return;
    TVerwandtschaftBezeichnungDlg dialog(m_rulesFile, m_names, this);
    dialog.exec();
}

void TVerwandtschaft::closeEvent(QCloseEvent *event)
{
    // The calculation runs on this window's stack: it is stopped first and
    // the window closes when it has ended.
    if (guiJobRunner().holdClose(this, event, m_searching))
        return;
    QWidget::closeEvent(event);
}

void TVerwandtschaft::restoreWindowGeometry()
{
    // Each of the four keys falls back on its own to the current geometry: toInt sets ok to false
    // for a missing key, so a stored width with no stored top still restores the width.
    QSettings settings;
    settings.beginGroup(kGeometryGroup);
    QRect geometry = this->geometry();
    const QString keys[] = {u"_width"_s, u"_height"_s, u"_top"_s, u"_left"_s};
    int values[] = {geometry.width(), geometry.height(), geometry.top(), geometry.left()};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int value = settings.value(kClassName + keys[i]).toInt(&ok);
        if (ok)
            values[i] = value;
    }
    resize(values[0], values[1]);
    // move takes x then y, so values[3] (left) goes before values[2] (top).
    move(values[3], values[2]);
}

void TVerwandtschaft::saveWindowGeometry() const
{
    QSettings settings;
    settings.beginGroup(kGeometryGroup);
    settings.setValue(kClassName + u"_width"_s, width());
    settings.setValue(kClassName + u"_height"_s, height());
    // y() and x() are stored as the keys "_top" and "_left" that restoreWindowGeometry reads back.
    settings.setValue(kClassName + u"_top"_s, y());
    settings.setValue(kClassName + u"_left"_s, x());
}

TVerwandtschaft *openRelationshipCalculator(QWidget *parent)
{
    // The window is created without a parent and placed below.
    auto *window = new TVerwandtschaft;
    // An MDI area gets the window as a child window; any other parent, or none, gets a separate
    // top-level window.
    if (auto *mdi = qobject_cast<QMdiArea *>(parent)) {
        showChildWindow(mdi, window);
    } else {
        // The Qt::Window flag keeps the window top-level while the parent owns it.
        window->setParent(parent, Qt::Window);
        window->show();
    }
    window->activateWindow();
    return window;
}
