/*
 * Builds the text-export dialog: two checkboxes, three radio groups whose checked ids map directly
 * onto TTextExportOptions, and a read-only directory field that only the folder chooser changes.
 * SaveBtnClick collects the options and runs TTextExport::write as a job through runJob. It then
 * shows the error or the success message, closing the child window only on success. While a job
 * runs, jobRunningChanged disables saving and choosing a folder.
 */
#include "exchange/TextExportDlgM.h"
#include "base/UserInterface.h"
#include "exchange/TextExport.h"
#include "shell/ChildWindowM.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A group box of radio buttons, the first checked; their ids count from 0.
QGroupBox *radioGroup(QWidget *owner, const QString &title, const QStringList &captions, QButtonGroup *&group)
{
    auto *box = new QGroupBox(title);
    auto *layout = new QVBoxLayout(box);
    // The button group belongs to `owner`; the box gets its parent only when it is added to a
    // layout.
    group = new QButtonGroup(owner);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions[i]);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    // Checking the first button means checkedId() is never -1 before the user acts.
    group->button(0)->setChecked(true);
    return box;
}

} // namespace

TExpTextdateiDlg::TExpTextdateiDlg(QWidget *parent) : TStandardDlg(parent)
{
    setWindowTitle(u"Textdatei Export"_s);
    Feldnamen = new QCheckBox(u"Feldnamen in erste Zeile"_s);
    Feldnamen->setChecked(true);
    Kommentare = new QCheckBox(u"Kommentare mitspeichern"_s);
    Kommentare->setChecked(true);
    // Ids 0 (LF) and 1 (CR LF) match the values of TTextExportOptions::Zeilenumbruch.
    QGroupBox *breaks = radioGroup(this, u"Zeilenumbruch in Textfelder"_s,
                                   {u"als LF speichern (MS-Excel u.a.)"_s, u"als CR/LF speichern (MS-Access u.a.)"_s},
                                   Zeilenumbruch);
    QGroupBox *separators = radioGroup(this, u"Feldtrennzeichen"_s,
                                       {u";   (MS-Excel u.a.)"_s, u"TAB   (MS-Access u.a.)"_s}, Trennzeichen);
    QGroupBox *extensions = radioGroup(this, u"Dateiendung"_s,
                                       {u".CSV   (MS-Excel u.a.)"_s, u".TXT   (MS-Access u.a.)"_s}, Dateiendung);
    dir1 = new QLineEdit;
    // Read-only, so the text changes only through setDirectory, for example from Button1Click.
    dir1->setReadOnly(true);
    dir1->setObjectName(u"dir1"_s);
    dir1->setMinimumWidth(320);
    Button1 = new QPushButton(u"Verzeichnis wählen..."_s);
    SaveBtn = new QPushButton(u"&Dateien schreiben"_s);
    SaveBtn->setDefault(true);
    // SchliessenBtn comes from TStandardDlg; only its caption is set here.
    SchliessenBtn->setText(u"&Schliessen"_s);
    setDirectory(defaultTextExportDirectory());

    connect(Button1, &QPushButton::clicked, this, &TExpTextdateiDlg::Button1Click);
    // A lambda because SaveBtnClick returns a bool that the clicked signal does not use.
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });

    auto *checks = new QVBoxLayout;
    checks->addWidget(Feldnamen);
    checks->addWidget(Kommentare);
    checks->addStretch();
    auto *grid = new QGridLayout;
    grid->addLayout(checks, 0, 0);
    grid->addWidget(breaks, 0, 1);
    grid->addWidget(separators, 1, 0);
    grid->addWidget(extensions, 1, 1);
    auto *folderLabel = new QLabel(u"Verzeichnis für Dateiexport:"_s);
    auto *folder = new QHBoxLayout;
    folder->addWidget(dir1, 1);
    folder->addWidget(Button1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveBtn);
    buttons->addWidget(SchliessenBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(folderLabel);
    layout->addLayout(folder);
    layout->addLayout(buttons);
}

void TExpTextdateiDlg::setDirectory(const QString &directory)
{
    // Shown with native separators, for example "C:/Users/x/Documents" as "C:\Users\x\Documents";
    // directory() converts it back.
    dir1->setText(QDir::toNativeSeparators(directory));
}

QString TExpTextdateiDlg::directory() const
{
    return QDir::fromNativeSeparators(dir1->text());
}

TTextExportOptions TExpTextdateiDlg::options() const
{
    TTextExportOptions o;
    o.directory = directory();
    o.Feldnamen = Feldnamen->isChecked();
    o.Kommentare = Kommentare->isChecked();
    o.Zeilenumbruch = Zeilenumbruch->checkedId();
    // Id 1 selects the tab character, id 0 the semicolon.
    o.separator = Trennzeichen->checkedId() == 1 ? u'\t' : u';';
    o.extension = Dateiendung->checkedId() == 1 ? u".txt"_s : u".csv"_s;
    // Without a configuration, the title and media directory stay empty, so both info lines are
    // blank.
    if (TheConfiguration) {
        o.title = TheConfiguration->allgemein().Titel;
        o.mediaDirectory = TheConfiguration->mediaDirectory();
    }
    return o;
}

void TExpTextdateiDlg::Button1Click()
{
    const QString chosen = QFileDialog::getExistingDirectory(
        this, u"Wählen Sie bitte das Verzeichnis für den Datenexport:"_s, directory());
    // A cancelled chooser returns an empty string and keeps the current directory.
    if (!chosen.isEmpty())
        setDirectory(chosen);
}

bool TExpTextdateiDlg::SaveBtnClick()
{
    // Does nothing without an open database or while a job is already running.
    if (!TheDatabase || jobRunning())
        return false;
    TTextExport format(options());
    // Starts as an error with empty text and is replaced inside the job.
    TResult<TExportDone> done = resultError(QString());
    const TJobResult ended = runJob(format.caption(), [&] {
        done = format.write(*TheDatabase);
        // The job is reported as failed only when the export was cancelled; errors still return
        // true and are shown below.
        return !done || !done->cancelled;
    });
    // When runJob's result is false, no box is shown.
    if (!ended)
        return false;
    if (!done) {
        userInterface().errorBox(done.error());
        return false;
    }
    // A cancelled export keeps the dialog open and shows no message.
    if (done->cancelled)
        return false;
    userInterface().informationBox(done->message);
    // The window closes only after a complete export.
    closeChildWindow(this);
    return true;
}

void TExpTextdateiDlg::jobRunningChanged()
{
    // Both buttons follow the job state, so neither the options' directory nor a second run can
    // start mid-export.
    SaveBtn->setEnabled(!jobRunning());
    Button1->setEnabled(!jobRunning());
}
