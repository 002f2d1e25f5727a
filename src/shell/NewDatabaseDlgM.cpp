/*
 * Steps the user through three stacked pages (name, database directory, media directory) and, on
 * the last, creates the database and opens it. Each forward step proposes the next directory from
 * the entry on the page before; stepping back keeps what was typed, but the next step forward
 * replaces it with a fresh proposal. finish() hands createDatabase a callback that closes the
 * current database through m_closeCurrent, then opens the new configuration and records it among
 * the recent files.
 */
#include "shell/NewDatabaseDlgM.h"
#include "shell/Configuration.h"
#include "shell/HelpContext.h"
#include "shell/NewDatabaseProposals.h"
#include "shell/RecentFiles.h"
#include "store/DatabaseCreation.h"
#include "base/UserInterface.h"
#include "store/engine/EngineError.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    // Word wrap lets long page headings break instead of widening the dialog.
    label->setWordWrap(true);
    return label;
}

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TNewDatabaseDlg::TNewDatabaseDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"NewDatabaseDlg"_s);
    setWindowTitle(u"Neue Datenbank erstellen"_s);
    // Keeps the dialog above the main window; finish() hides it before the old windows can ask
    // their questions.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setProperty("helpContext", int(hcNewDatabase));
    // The stack must exist before the pages are added, since directoryPage numbers its buttons
    // from its count.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(namePage());
    // Added second, so this is page 2 with buttons "Aendern2", "Zurueck2", "Weiter2" and
    // "Abbrechen2"; the next call makes page 3 with "Fertig3".
    m_pages->addWidget(directoryPage(u"Die Datenbank wird in folgendem Verzeichnis erstellt."_s,
                                     m_databaseDir, u"&Weiter >>"_s));
    m_pages->addWidget(directoryPage(u"Die Mediadateien werden in folgendem Verzeichnis gesucht."_s,
                                     m_mediaDir, u"&Fertig >>"_s));
    // The line edits exist only once directoryPage has filled its out parameters.
    m_databaseDir->setObjectName(u"DatenbankVerzeichnis"_s);
    m_mediaDir->setObjectName(u"MediaVerzeichnis"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(520, 220);
    // Centres the dialog on the available area of its screen; with no screen the window manager
    // places it.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

QWidget *TNewDatabaseDlg::namePage()
{
    auto *page = new QWidget(this);
    m_name = new QLineEdit(u"Familie ..."_s, page);
    m_name->setObjectName(u"DatenbankName"_s);
    auto *example = new QLabel(u"Beispiel: \"Familie Muster\""_s, page);
    example->setTextFormat(Qt::PlainText);
    auto *cancel = button(u"&Abbrechen"_s, u"Abbrechen1"_s, page);
    auto *next = button(u"&Weiter >>"_s, u"Weiter1"_s, page);
    next->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(next, &QPushButton::clicked, this, &TNewDatabaseDlg::next);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(boldLabel(u"Wählen bitte Sie einen Namen für Ihre neue Datenbank"_s, page));
    layout->addWidget(m_name);
    layout->addWidget(example);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

QWidget *TNewDatabaseDlg::directoryPage(const QString &text, QLineEdit *&edit, const QString &nextText)
{
    // Page number from the pages already in the stack: 2 for the first call after the name page, 3
    // for the second.
    const int number = m_pages->count() + 1;
    auto *page = new QWidget(this);
    edit = new QLineEdit(page);
    // The lambda captures this widget pointer rather than the reference parameter, which ends with
    // this call.
    QLineEdit *target = edit;
    auto *change = button(u"A&endern ..."_s, u"Aendern"_s + QString::number(number), page);
    auto *backButton = button(u"<< &Zurück"_s, u"Zurueck"_s + QString::number(number), page);
    auto *nextButton = button(nextText, (number == 3 ? u"Fertig"_s : u"Weiter"_s)
                                            + QString::number(number), page);
    auto *cancel = button(u"&Abbrechen"_s, u"Abbrechen"_s + QString::number(number), page);
    nextButton->setDefault(true);
    connect(change, &QPushButton::clicked, this, [this, target] { browse(target); });
    connect(backButton, &QPushButton::clicked, this, &TNewDatabaseDlg::back);
    // Only page 3 finishes; page 2 steps on.
    connect(nextButton, &QPushButton::clicked, this, number == 3 ? &TNewDatabaseDlg::finish : &TNewDatabaseDlg::next);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(change);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(backButton);
    buttons->addStretch();
    buttons->addWidget(nextButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(boldLabel(text, page));
    layout->addWidget(new QLabel(u"Wenn Sie möchten, können Sie den Verzeichnisnamen anpassen."_s, page));
    layout->addLayout(row);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

int TNewDatabaseDlg::currentPage() const
{
    // One-based, as the pages are numbered 1 to 3.
    return m_pages->currentIndex() + 1;
}

void TNewDatabaseDlg::next()
{
    if (currentPage() == 1) {
        // The name "Familie Muster" gives "<home>/KinloreDaten/Familie Muster" on Linux; any
        // directory typed earlier is replaced.
        m_databaseDir->setText(proposedDatabaseDirectory(m_name->text().trimmed()));
        m_pages->setCurrentIndex(1);
        m_databaseDir->setFocus();
    } else if (currentPage() == 2) {
        // For example, "/home/u/KinloreDaten/X" gives "/home/u/KinloreDaten/X/Media".
        m_mediaDir->setText(proposedMediaDirectory(m_databaseDir->text().trimmed()));
        m_pages->setCurrentIndex(2);
        m_mediaDir->setFocus();
    }
}

void TNewDatabaseDlg::back()
{
    // The guard keeps the index from going below 0 when back() is called on page 1.
    if (currentPage() > 1)
        m_pages->setCurrentIndex(m_pages->currentIndex() - 1);
}

void TNewDatabaseDlg::browse(QLineEdit *edit)
{
    const QString dir = QFileDialog::getExistingDirectory(this, u"Wählen Sie bitte das Verzeichnis aus!"_s,
                                                          edit->text(), QFileDialog::ShowDirsOnly);
    // An empty result means the user cancelled; the edit keeps its text.
    if (!dir.isEmpty())
        edit->setText(QDir::toNativeSeparators(dir));
}

void TNewDatabaseDlg::finish()
{
    const auto open = [this](const QString &configFile) {
        // The old database's windows may ask whether to save; this dialog
        // stays on top and would hide their questions, so it goes first.
        // Hiding ends its exec(); the result stays "accepted" as the new
        // database exists from here on.
        if (m_closeCurrent && TheConfiguration) {
            setResult(QDialog::Accepted);
            hide();
        }
        // Without a close callback the new database is opened without closing anything.
        if (m_closeCurrent && !m_closeCurrent()) {
            userInterface().informationBox(u"Die neue Datenbank wurde erstellt, aber nicht geöffnet, weil die "
                                           "geöffnete Datenbank nicht geschlossen wurde."_s);
            return;
        }
        // Only EDBEngineError is caught below, so this exception leaves finish().
        TConfiguration &config = openConfiguration(configFile);   // raises EConfiguration
        // The file is recorded as recent only after its configuration has opened.
        TRecentFiles().add(configFile);
        config.afterOpen();
    };
    bool created = false;
    // An engine error shows an error box and leaves the dialog on its last page.
    try {
        created = createDatabase(m_databaseDir->text().trimmed(), m_mediaDir->text().trimmed(),
                                 m_name->text().trimmed(), open);
    } catch (const EDBEngineError &e) {
        userInterface().errorBox(e.fullText());
    }
    // When created is false the dialog stays open, so the directories can be changed.
    if (created)
        accept();
}
