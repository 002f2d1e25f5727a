/*
 * Provides the dialogs that build a surname table from the open database, let the user edit,
 * reorder and delete its rows, and save it as a FOKO or Tiny Tafel file. TAbstractFOKODlg owns the
 * shared layout, the person scope, the table model, the build job and the save dialog. TFOKODlg
 * and TTinyTafelDlg put their own fields into fieldsArea() and implement saveTo, which
 * SaveBtnClick calls with the chosen path. Both subclasses load their fields from the
 * configuration's user settings and write changes back when editing ends. TAuswahlDlg and
 * TValueListCombo offer codes from the FOKO value lists.
 */
#include "exchange/SurnameExportDlgM.h"
#include "base/TextUtils.h"
#include "base/UserInterface.h"
#include "exchange/FokoExport.h"
#include "exchange/TinyTafelExport.h"
#include "shell/Configuration.h"
#include "shell/PersonMime.h"
#include "store/AhnenDB.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// A drop-down whose list is read from a FOKO value list each time it opens;
// a missing list shows its error instead.
class TValueListCombo : public QComboBox
{
public:
    // The combo is editable, so the user can type a value that is not in the list.
    explicit TValueListCombo(const QString &fileName) : m_fileName(fileName) { setEditable(true); }
    void showPopup() override
    {
        // The list is read again each time the popup opens. If reading fails, an error box appears
        // and the popup does not open.
        const TResult<QStringList> values = fokoValueList(m_fileName);
        if (!values) {
            userInterface().errorBox(values.error());
            return;
        }
        // clear() would discard the typed text, so the text is saved first and restored after the
        // items are added.
        const QString current = currentText();
        clear();
        addItems(*values);
        setCurrentText(current);
        QComboBox::showPopup();
    }

private:
    QString m_fileName;
};

// The four lines of a multi-line field; lines beyond the fourth are dropped,
// missing ones are empty.
std::array<QString, 4> fourLines(const QPlainTextEdit *edit)
{
    // For example, "a\nb\nc\nd\ne" yields a, b, c, d, and "e" is dropped. "a" alone yields "a"
    // followed by three empty strings.
    const QStringList lines = edit->toPlainText().split(u'\n');
    std::array<QString, 4> four;
    for (int i = 0; i < 4 && i < lines.size(); ++i)
        four[size_t(i)] = lines[i];
    return four;
}

QString joinLines(const std::array<QString, 4> &lines)
{
    QStringList list(lines.begin(), lines.end());
    // Only trailing empty lines are dropped, so {"a", "", "b", ""} joins to "a\n\nb".
    while (!list.isEmpty() && list.last().isEmpty())
        list.removeLast();
    return list.join(u'\n');
}

} // namespace

// ---------------------------------------------------------------- TAuswahlDlg

TAuswahlDlg::TAuswahlDlg(const QStringList &values, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(u"Mögliche Werte"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    liste = new QListWidget;
    liste->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    liste->addItems(values);
    // A single click selects an entry. The code is the first word of the line, and the dialog
    // closes as accepted.
    connect(liste, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_code = firstWord(item->text());
        accept();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(liste);
    resize(320, 240);
}

// ---------------------------------------------------------------- TAbstractFOKODlg

TAbstractFOKODlg::TAbstractFOKODlg(TSurnameListKind kind, QWidget *parent) : TStandardDlg(parent), m_kind(kind)
{
    setWindowTitle(u"FOKO Export"_s);
    setAcceptDrops(true);
    GesamteDBChbx = new QRadioButton(u"Gesamte Datenbank"_s);
    GesamteDBChbx->setChecked(true);
    VorfahrenChbx = new QRadioButton(u"Vorfahren von ..."_s);
    NachkommenChbx = new QRadioButton(u"Nachkommen von ..."_s);
    selPerson = new QLineEdit;
    selPerson->setReadOnly(true);
    // A drop on the read-only line edit goes on to its parent, the dialog, where dropEvent handles
    // it.
    selPerson->setAcceptDrops(false);   // the dialog takes the drop
    selPerson->setPlaceholderText(u"Person hierher ziehen"_s);
    ErstellenBtn = new QPushButton(u"&Liste erstellen"_s);
    ort = new QCheckBox(u"Separate Einträge für unterschiedliche Orte"_s);
    ort->setChecked(true);
    LoeschenBtn = new QPushButton(u"&Eintrag löschen"_s);
    m_model = new TSurnameTable(kind, this);
    tabelle = new QTableView;
    tabelle->setModel(m_model);
    tabelle->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabelle->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts only on double click or the edit key, which leaves a single click free for
    // TFOKODlg's value chooser.
    tabelle->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    tabelle->verticalHeader()->setSectionsMovable(true);
    tabelle->verticalHeader()->setDefaultSectionSize(tabelle->fontMetrics().height() + 6);
    tabelle->setMinimumHeight(200);
    SaveBtn = new QPushButton(u"Als &Datei speichern..."_s);
    SchliessenBtn->setText(u"&Schliessen"_s);
    m_fields = new QWidget;

    connect(ErstellenBtn, &QPushButton::clicked, this, &TAbstractFOKODlg::ErstellenBtnClick);
    connect(LoeschenBtn, &QPushButton::clicked, this, &TAbstractFOKODlg::LoeschenBtnClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TAbstractFOKODlg::SaveBtnClick);
    // A row moved by its header is moved in the model, so saving writes the
    // order the user sees.
    connect(tabelle->verticalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        QHeaderView *header = tabelle->verticalHeader();
        const QSignalBlocker block(header);
        header->moveSection(to, from);
        m_model->moveRows(QModelIndex(), from, 1, QModelIndex(), to > from ? to + 1 : to);
    });

    auto *persons = new QGroupBox(u"Berücksichtigte Personen"_s);
    auto *personsLayout = new QVBoxLayout(persons);
    personsLayout->addWidget(GesamteDBChbx);
    personsLayout->addWidget(VorfahrenChbx);
    personsLayout->addWidget(NachkommenChbx);
    personsLayout->addWidget(selPerson);
    personsLayout->addStretch();
    auto *build = new QVBoxLayout;
    build->addWidget(ErstellenBtn);
    build->addWidget(LoeschenBtn);
    build->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(persons, 1);
    top->addWidget(m_fields, 1);
    top->addLayout(build);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ort);
    buttons->addStretch();
    buttons->addWidget(SaveBtn);
    buttons->addWidget(SchliessenBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabelle, 1);
    layout->addLayout(buttons);
    // At the start the table is empty and no start person is set, so only "Liste erstellen",
    // "Gesamte Datenbank" and the place option are enabled.
    updateButtons();
}

void TAbstractFOKODlg::setInitialWidths(const QStringList &texts)
{
    const QFontMetrics metrics = tabelle->fontMetrics();
    const QFontMetrics header = tabelle->horizontalHeader()->fontMetrics();
    // Never narrower than the column's header, which would be cut.
    for (int i = 0; i < texts.size(); ++i) {
        const QString title = m_model->headerData(i, Qt::Horizontal).toString();
        // Width = max(sample text width, header title width + 8) + 5 pixels. The sample strings
        // stand for typical column contents.
        tabelle->setColumnWidth(i, qMax(metrics.horizontalAdvance(texts[i]), header.horizontalAdvance(title) + 8) + 5);
    }
}

void TAbstractFOKODlg::updateButtons()
{
    // While a job runs, every control listed here is disabled. Delete, save and the table also
    // need rows, and the two scoped choices also need a start person. Disabling a radio button
    // does not uncheck it.
    const bool idle = !jobRunning();
    const bool rows = m_model->rowCount() > 0;
    ErstellenBtn->setEnabled(idle);
    LoeschenBtn->setEnabled(idle && rows);
    SaveBtn->setEnabled(idle && rows);
    tabelle->setEnabled(idle && rows);
    VorfahrenChbx->setEnabled(idle && m_startId > 0);
    NachkommenChbx->setEnabled(idle && m_startId > 0);
    GesamteDBChbx->setEnabled(idle);
    ort->setEnabled(idle);
}

void TAbstractFOKODlg::jobRunningChanged()
{
    updateButtons();
}

void TAbstractFOKODlg::setStartPerson(int id)
{
    // Non-positive ids, no open database, or an id without a person detail with a positive Id
    // leave the previous start person unchanged.
    if (id <= 0 || !TheDatabase)
        return;
    const std::unique_ptr<TPersonDetail> person = TheDatabase->getPersonDetail(id);
    if (!person || person->Id <= 0)
        return;
    m_startId = id;
    selPerson->setText(person->identText());
    updateButtons();
}

void TAbstractFOKODlg::dragEnterEvent(QDragEnterEvent *event)
{
    // The drag is accepted on entry only when it carries person data.
    if (personDragData(event->mimeData()))
        event->acceptProposedAction();
}

bool TAbstractFOKODlg::takeDrop(const QMimeData *mime)
{
    const std::optional<TPersonDragData> data = personDragData(mime);
    // A drop is refused while a job runs or when it carries no current person, and dropEvent then
    // leaves the action unaccepted.
    if (!data || data->currentPerson <= 0 || jobRunning())
        return false;
    setStartPerson(data->currentPerson);
    return true;
}

void TAbstractFOKODlg::dropEvent(QDropEvent *event)
{
    if (takeDrop(event->mimeData()))
        event->acceptProposedAction();
}

void TAbstractFOKODlg::ErstellenBtnClick()
{
    if (!TheDatabase || jobRunning())
        return;
    TSurnameListOptions options;
    options.kind = m_kind;
    // Vorfahren is checked before Nachkommen; if neither is selected, the whole database is used.
    options.scope = VorfahrenChbx->isChecked()    ? TPersonScope::Vorfahren
                    : NachkommenChbx->isChecked() ? TPersonScope::Nachkommen
                                                  : TPersonScope::Gesamt;
    options.startId = m_startId;
    options.separatePlaces = ort->isChecked();
    // The old rows are removed and the buttons updated before the job starts, so stale rows cannot
    // be deleted or saved during the build.
    m_model->setRows({});
    updateButtons();
    TSurnameBuild build;
    runJob(u"Liste erstellen"_s, [&] {
        build = buildSurnameList(*TheDatabase, options);
        return !build.stopped;
    });
    // The rows that build holds after runJob are shown, and then any build error is reported.
    m_model->setRows(std::move(build.rows));
    if (!build.error.isEmpty())
        userInterface().errorBox(build.error);
    // The first cell becomes current, so "Eintrag löschen" has a row to act on straight away.
    if (m_model->rowCount() > 0)
        tabelle->setCurrentIndex(m_model->index(0, 0));
    updateButtons();
}

void TAbstractFOKODlg::LoeschenBtnClick()
{
    const QModelIndex current = tabelle->currentIndex();
    if (jobRunning() || !current.isValid())
        return;
    // Only the current row is removed, with no confirmation.
    m_model->removeRows(current.row(), 1);
    updateButtons();
}

void TAbstractFOKODlg::SaveBtnClick()
{
    if (jobRunning() || m_model->rowCount() == 0)
        return;
    QFileDialog dialog(this, saveCaption());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Overwrite confirmation stays on, so saving over an existing file asks first.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // The suffix of the suggested file name is added to a typed name that has none.
    dialog.setDefaultSuffix(QFileInfo(saveFileName()).suffix());
    dialog.selectFile(saveFileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Only the first selected path is used.
    saveTo(dialog.selectedFiles().constFirst());
}

// ---------------------------------------------------------------- TFOKODlg

TFOKODlg::TFOKODlg(QWidget *parent) : TAbstractFOKODlg(TSurnameListKind::Foko, parent)
{
    setProperty("helpContext", 45);
    gv = new TValueListCombo(u"foko-gv.lst"_s);
    gv->setObjectName(u"gv"_s);
    gv->setMinimumContentsLength(24);
    mnr = new QLineEdit;
    mnr->setObjectName(u"mnr"_s);
    // Without a configuration, both fields start empty.
    if (TheConfiguration) {
        gv->setCurrentText(TheConfiguration->benutzer().GenealVerein);
        mnr->setText(TheConfiguration->benutzer().MitgliedNr);
    }
    auto *form = new QFormLayout(fieldsArea());
    form->addRow(u"Genealogischer Verein:"_s, gv);
    form->addRow(u"Mitgliedsnummer:"_s, mnr);
    // There are eleven sample strings, one for each FOKO table column.
    setInitialWidths({u"NameXXXXXXXXXXXXXXX "_s, u"OrtXXXXXXXXXXXXX "_s, u"XXXX "_s, u"XXXX "_s, u"XXX"_s, u"XX "_s,
                      u"XXXXX "_s, u"XXXXX "_s, u"TerXX "_s, u"MK"_s, u"MK"_s});
    // The settings are stored when either field finishes editing and when a society is picked from
    // the list.
    connect(mnr, &QLineEdit::editingFinished, this, &TFOKODlg::storeSettings);
    connect(gv->lineEdit(), &QLineEdit::editingFinished, this, &TFOKODlg::storeSettings);
    connect(gv, &QComboBox::activated, this, &TFOKODlg::storeSettings);
    connect(tabelle, &QTableView::clicked, this,
            [this](const QModelIndex &index) { tabelleClick(index.row(), index.column()); });
    resize(820, 480);
}

void TFOKODlg::storeSettings()
{
    if (!TheConfiguration)
        return;
    TBenutzerSettings &b = TheConfiguration->benutzer();
    // The configuration is saved only when one of the two values actually changed.
    if (b.GenealVerein == gv->currentText() && b.MitgliedNr == mnr->text())
        return;
    b.GenealVerein = gv->currentText();
    b.MitgliedNr = mnr->text();
    TheConfiguration->saveDisplaySettings();
}

void TFOKODlg::tabelleClick(int row, int column)
{
    // Only these columns (5, 6, 8, 9, 10) open a chooser, and each maps to its own value list. A
    // click on any other column, or while a job runs, does nothing.
    static const QHash<int, QString> lists = {{5, u"foko-bek.lst"_s}, {6, u"foko-staat.lst"_s},
                                              {8, u"foko-ter.lst"_s}, {9, u"foko-mk.lst"_s},
                                              {10, u"foko-mkz.lst"_s}};
    if (jobRunning() || row < 0 || row >= model()->rowCount() || !lists.contains(column))
        return;
    const TResult<QStringList> values = fokoValueList(lists.value(column));
    if (!values) {
        userInterface().errorBox(values.error());
        return;
    }
    TAuswahlDlg chooser(*values, this);
    const QPoint topOfTable = tabelle->mapToGlobal(QPoint(0, 0));
    // The chooser is centred horizontally on the dialog, with its top at the top of the table.
    chooser.move(mapToGlobal(QPoint(width() / 2, 0)).x() - chooser.width() / 2, topOfTable.y());
    // A non-empty chosen code replaces the cell's value. Closing without a choice leaves the cell
    // unchanged.
    if (chooser.exec() == QDialog::Accepted && !chooser.chosenCode().isEmpty())
        model()->setData(model()->index(row, column), chooser.chosenCode());
}

bool TFOKODlg::saveTo(const QString &path)
{
    // The settings are stored before writing, so they are kept even if the write fails.
    storeSettings();
    // The rows are written in model order, which includes any moves made through the row header.
    const TResult<QString> written = writeFokoFile(path, model()->rows(), gv->currentText(), mnr->text());
    if (!written) {
        userInterface().errorBox(written.error());
        return false;
    }
    userInterface().informationBox(*written);
    return true;
}

// ---------------------------------------------------------------- TTinyTafelDlg

TTinyTafelDlg::TTinyTafelDlg(QWidget *parent) : TAbstractFOKODlg(TSurnameListKind::TinyTafel, parent)
{
    setWindowTitle(u"Tiny Tafel Export"_s);
    setProperty("helpContext", 46);
    // The place option is only hidden; it stays checked, so Tiny Tafel lists are always built with
    // separatePlaces set.
    ort->hide();
    Name = new QLineEdit;
    Telefon = new QLineEdit;
    Adresse = new QPlainTextEdit;
    text = new QPlainTextEdit;
    mail = new QPlainTextEdit;
    for (QPlainTextEdit *edit : {Adresse, text, mail}) {
        edit->setTabChangesFocus(true);
        // The fixed height fits four text lines plus 12 pixels.
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4 + 12);
    }
    if (TheConfiguration) {
        const TBenutzerSettings &b = TheConfiguration->benutzer();
        Name->setText(b.Name);
        Telefon->setText(b.Telefon);
        Adresse->setPlainText(joinLines(b.Adresse));
        text->setPlainText(joinLines(b.tinyText));
        mail->setPlainText(joinLines(b.Mail));
    }
    auto *form = new QFormLayout(fieldsArea());
    form->addRow(u"Name:"_s, Name);
    form->addRow(u"Tel.:"_s, Telefon);
    form->addRow(u"Adres."_s, Adresse);
    form->addRow(u"Mail:"_s, mail);
    form->addRow(u"Text:"_s, text);
    // The filter on each of the five fields lets any focus loss store the settings.
    for (QWidget *field : std::initializer_list<QWidget *>{Name, Telefon, Adresse, text, mail})
        field->installEventFilter(this);
    setInitialWidths({u"NameXXXXXXXXXXXXXXX "_s, u"XXXXXXXXXXXXXXXXX "_s, u"XXXX "_s, u"XXXX "_s,
                      u"XXXXXXXXX "_s, u"XXXXXXXXX "_s, u"XXXX "_s});
    resize(820, 560);
}

bool TTinyTafelDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on unchanged; storing the settings never consumes it.
    if (event->type() == QEvent::FocusOut)
        storeSettings();
    return TAbstractFOKODlg::eventFilter(watched, event);
}

void TTinyTafelDlg::storeSettings()
{
    if (!TheConfiguration)
        return;
    TBenutzerSettings &b = TheConfiguration->benutzer();
    // The copy taken before the update allows a comparison, so the configuration is saved only
    // when a field really changed.
    const TBenutzerSettings before = b;
    b.Name = Name->text();
    b.Telefon = Telefon->text();
    // Only the first four lines of each multi-line field are stored, through fourLines.
    b.Adresse = fourLines(Adresse);
    b.tinyText = fourLines(text);
    b.Mail = fourLines(mail);
    if (b.Name != before.Name || b.Telefon != before.Telefon || b.Adresse != before.Adresse
        || b.tinyText != before.tinyText || b.Mail != before.Mail)
        TheConfiguration->saveDisplaySettings();
}

bool TTinyTafelDlg::saveTo(const QString &path)
{
    storeSettings();
    // A separate TBenutzerSettings carries the same truncated field values to writeTinyTafelFile,
    // together with today's date.
    TBenutzerSettings researcher;
    researcher.Name = Name->text();
    researcher.Telefon = Telefon->text();
    researcher.Adresse = fourLines(Adresse);
    researcher.tinyText = fourLines(text);
    researcher.Mail = fourLines(mail);
    const TResult<QString> written = writeTinyTafelFile(path, model()->rows(), researcher, QDate::currentDate());
    if (!written) {
        userInterface().errorBox(written.error());
        return false;
    }
    userInterface().informationBox(*written);
    return true;
}
