#include "gedcom/GedImportM.h"
#include "gedcom/AhnenImportTarget.h"
#include "gedcom/GedCharset.h"
#include "store/AhnenDB.h"
#include "base/UserInterface.h"
#include "store/engine/EngineError.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Sends the progress and the status of the import to the window's own bar
// and status field; everything else (questions, boxes, the log window) goes
// on to the user interface that was installed before.
class TImportWindowInterface final : public TUserInterface
{
public:
    TImportWindowInterface(QProgressBar *bar, QLineEdit *entry)
        : m_previous(&userInterface()), m_bar(bar), m_entry(entry)
    {
        setUserInterface(this);
    }
    ~TImportWindowInterface() override { setUserInterface(m_previous == this ? nullptr : m_previous); }

    TAnswer ask(const QString &text, int buttons, TAnswer defaultAnswer) override
    {
        return m_previous->ask(text, buttons, defaultAnswer);
    }
    void errorBox(const QString &text) override { m_previous->errorBox(text); }
    void warningBox(const QString &text) override { m_previous->warningBox(text); }
    void informationBox(const QString &text) override { m_previous->informationBox(text); }
    std::optional<QString> askText(const QString &caption, const QString &prompt, const QString &initial) override
    {
        return m_previous->askText(caption, prompt, initial);
    }
    void logMessage(const QString &text) override { m_previous->logMessage(text); }
    void showStatus(const QString &text) override { m_entry->setText(text); }
    void beginProgress(const QString &, qint64 total) override
    {
        m_total = qMax<qint64>(total, 1);
        m_bar->setValue(0);
        m_clock.start();
    }
    bool stepProgress(qint64 done) override
    {
        // Pending events (the stop request among them) at most every 50 ms.
        if (m_clock.elapsed() >= 50) {
            m_bar->setValue(int(qBound<qint64>(0, done * 100 / m_total, qint64(100))));
            QApplication::processEvents();
            m_clock.restart();
        }
        return true;
    }
    void endProgress() override { m_bar->setValue(0); }

private:
    TUserInterface *m_previous;
    QProgressBar *m_bar;
    QLineEdit *m_entry;
    qint64 m_total = 1;
    QElapsedTimer m_clock;
};

const struct
{
    const char16_t *caption;
    TGedCharset charset;
} kCharsets[] = {
    {u"wie erkannt", TGedCharset::Auto}, {u"ANSEL", TGedCharset::Ansel},
    {u"UTF-8", TGedCharset::Utf8},       {u"UTF-16", TGedCharset::Utf16},
    {u"ANSI (Windows-1252)", TGedCharset::Ansi}, {u"IBMPC (DOS, Codepage 437)", TGedCharset::IbmPc},
};

} // namespace

TGedImport::TGedImport(const QString &fileName, QWidget *parent) : QWidget(parent), m_fileName(fileName)
{
    setObjectName(u"GedImport"_s);
    setWindowTitle(u"GEDCOM-Datei Import"_s);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(u"Datei:"_s, this));
    Filename = new QLineEdit(QDir::toNativeSeparators(fileName), this);
    Filename->setReadOnly(true);
    fileRow->addWidget(Filename);
    layout->addLayout(fileRow);

    auto *pages = new QTabWidget(this);
    DateiInfo = new QPlainTextEdit(this);
    DateiInfo->setReadOnly(true);
    DateiInfo->setFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));
    pages->addTab(DateiInfo, u"Datei-Info"_s);

    auto *optionsPage = new QWidget(this);
    auto *optionsLayout = new QVBoxLayout(optionsPage);
    auto *tagsBox = new QGroupBox(u"User Defined Tags"_s, optionsPage);
    auto *tagsLayout = new QVBoxLayout(tagsBox);
    UserDefTags = new QButtonGroup(this);
    const QString tagItems[] = {u"in benutzerdefinierte Felder"_s, u"in Kommentarfeld einlesen"_s,
                                u"ignorieren"_s};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(tagItems[i], tagsBox);
        UserDefTags->addButton(button, i);
        tagsLayout->addWidget(button);
    }
    UserDefTags->button(0)->setChecked(true);
    optionsLayout->addWidget(tagsBox);
    TranslateUserTagsChbx = new QCheckBox(u"Benutzer nach Uebersetzung fragen"_s, optionsPage);
    TranslateUserTagsChbx->setChecked(true);
    REFNtags = new QCheckBox(u"Personen-/Karteinr. (REFN) einlesen"_s, optionsPage);
    REFNtags->setChecked(true);
    ahnenWin = new QCheckBox(u"Programm 'Dadav f. Windows'-"_s, optionsPage);
    DosAnsi = new QCheckBox(u"DOS nach ANSI konvertieren"_s, optionsPage);
    Nationality = new QCheckBox(u"'Nationality' in Bürgerort konvertieren"_s, optionsPage);
    Nationality->setChecked(true);
    for (QCheckBox *box : {TranslateUserTagsChbx, REFNtags, ahnenWin})
        optionsLayout->addWidget(box);
    optionsLayout->addWidget(new QLabel(u"Felder speziell berücksichtigen"_s, optionsPage));
    optionsLayout->addWidget(DosAnsi);
    optionsLayout->addWidget(Nationality);
    auto *charsetRow = new QHBoxLayout;
    charsetRow->addWidget(new QLabel(u"Zeichensatz:"_s, optionsPage));
    Zeichensatz = new QComboBox(optionsPage);
    for (const auto &c : kCharsets)
        Zeichensatz->addItem(QString::fromUtf16(c.caption));
    charsetRow->addWidget(Zeichensatz);
    optionsLayout->addLayout(charsetRow);
    optionsLayout->addStretch();
    pages->addTab(optionsPage, u"Optionen"_s);
    layout->addWidget(pages);

    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(Memo);

    Progress = new QProgressBar(this);
    Progress->setRange(0, 100);
    layout->addWidget(Progress);
    Entry = new QLineEdit(this);
    Entry->setReadOnly(true);
    layout->addWidget(Entry);

    auto *buttons = new QHBoxLayout;
    StartBtn = new QPushButton(u"&Start"_s, this);
    StartBtn->setDefault(true);
    SaveListBtn = new QPushButton(u"&Meldungsliste speichern"_s, this);
    SaveListBtn->setEnabled(false);
    RButton1 = new QPushButton(u"&Schliessen"_s, this);
    buttons->addWidget(StartBtn);
    buttons->addWidget(SaveListBtn);
    buttons->addStretch();
    buttons->addWidget(RButton1);
    layout->addLayout(buttons);
    StartBtn->setObjectName(u"StartBtn"_s);
    SaveListBtn->setObjectName(u"SaveListBtn"_s);
    RButton1->setObjectName(u"RButton1"_s);
    Memo->setObjectName(u"Memo"_s);
    DateiInfo->setObjectName(u"DateiInfo"_s);

    connect(StartBtn, &QPushButton::clicked, this, &TGedImport::StartBtnClick);
    connect(SaveListBtn, &QPushButton::clicked, this, &TGedImport::SaveListBtnClick);
    connect(RButton1, &QPushButton::clicked, this, &QWidget::close);
    resize(560, 520);
    showPreview();
}

TGedImport::~TGedImport() = default;

void TGedImport::showPreview()
{
    TAhnenDB *db = TheDatabase;
    if (!db) {
        DateiInfo->setPlainText(u"Keine Datenbank geöffnet."_s);
        StartBtn->setEnabled(false);
        return;
    }
    TAhnenImportTarget target(*db);
    TGedImporter importer(m_fileName, target);
    const TGedHeaderPreview preview = importer.previewHeader();
    if (!preview.error.isEmpty()) {
        DateiInfo->setPlainText(preview.error);
        StartBtn->setEnabled(false);
        return;
    }
    DateiInfo->setPlainText(preview.dateiInfo.join(u'\n'));
    DosAnsi->setChecked(preview.dosAnsi);
    m_detected = preview.charset;
}

TGedImportOptions TGedImport::options() const
{
    TGedImportOptions o;
    o.userTags = UserDefTags->checkedId() == 1   ? TGedUserTags::Comment
                 : UserDefTags->checkedId() == 2 ? TGedUserTags::Ignore
                                                 : TGedUserTags::Fields;
    o.askForTagTitles = TranslateUserTagsChbx->isChecked();
    o.readRefn = REFNtags->isChecked();
    o.ahnenWinNotes = ahnenWin->isChecked();
    o.nationalityToBuergerort = Nationality->isChecked();
    o.charset = kCharsets[qMax(0, Zeichensatz->currentIndex())].charset;
    // The DOS box decides only for files whose charset the header leaves open.
    if (o.charset == TGedCharset::Auto && (DosAnsi->isChecked() != (m_detected == TGedCharset::DosAnsi)))
        o.charset = DosAnsi->isChecked() ? TGedCharset::DosAnsi : TGedCharset::Ansi;
    return o;
}

QStringList TGedImport::messages() const
{
    return Memo->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

void TGedImport::StartBtnClick()
{
    if (!TheDatabase)
        return;
    StartBtn->setEnabled(false);
    RButton1->setEnabled(false);
    Memo->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        TImportWindowInterface ui(Progress, Entry);
        TAhnenImportTarget target(*TheDatabase);
        TGedImporter importer(m_fileName, target);
        importer.options = options();
        importer.onMessage = [this](const QString &line) { Memo->appendPlainText(line); };
        try {
            importer.run();
        } catch (const EDBEngineError &e) {
            QApplication::restoreOverrideCursor();
            QMessageBox box(QMessageBox::Critical, windowTitle(), e.fullText(), QMessageBox::Ok, this);
            box.setTextFormat(Qt::PlainText);
            box.exec();
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        // The list shows what the importer kept (the last 1000 lines).
        Memo->setPlainText(importer.messages().join(u'\n'));
    }
    QApplication::restoreOverrideCursor();
    Entry->clear();
    Progress->setValue(0);
    SaveListBtn->setEnabled(true);
    RButton1->setEnabled(true);
}

void TGedImport::SaveListBtnClick()
{
    const QString file = QFileDialog::getSaveFileName(this, u"GED-Importmeldungen in Textdatei schreiben"_s,
                                                      u"GedImport.txt"_s,
                                                      u"Textdatei (*.TXT *.txt);;Alle Dateien (*)"_s);
    if (file.isEmpty())
        return;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write((messages().join(u"\r\n"_s) + u"\r\n"_s).toUtf8()) < 0
        || !out.commit()) {
        QMessageBox box(QMessageBox::Critical, windowTitle(),
                        u"Die Datei \"%1\" konnte nicht geschrieben werden."_s.arg(QDir::toNativeSeparators(file)),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

TGedImport *TGedImport::askAndCreate(QWidget *parent)
{
    const QString file = QFileDialog::getOpenFileName(parent, u"GEDCOM-Datei einlesen"_s, QString(),
                                                      u"GEDCOM-Datei (*.GED *.ged);;Alle Dateien (*)"_s);
    return file.isEmpty() ? nullptr : new TGedImport(file, parent);
}
