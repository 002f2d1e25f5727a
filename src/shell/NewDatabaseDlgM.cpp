#include "shell/NewDatabaseDlgM.h"
#include "shell/Configuration.h"
#include "shell/HelpContext.h"
#include "shell/NewDatabaseProposals.h"
#include "shell/RecentFiles.h"
#include "shell/TipDlgM.h"
#include "shell/TipOfDay.h"
#include "store/DatabaseCreation.h"
#include "store/UserInterface.h"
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

namespace {

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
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
    setObjectName(QStringLiteral("NewDatabaseDlg"));
    setWindowTitle(QStringLiteral("Neue Datenbank erstellen"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setProperty("helpContext", int(hcNewDatabase));
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(namePage());
    m_pages->addWidget(directoryPage(QStringLiteral("Die Datenbank wird in folgendem Verzeichnis erstellt."),
                                     m_databaseDir, QStringLiteral("&Weiter >>")));
    m_pages->addWidget(directoryPage(QStringLiteral("Die Mediadateien werden in folgendem Verzeichnis gesucht."),
                                     m_mediaDir, QStringLiteral("&Fertig >>")));
    m_databaseDir->setObjectName(QStringLiteral("DatenbankVerzeichnis"));
    m_mediaDir->setObjectName(QStringLiteral("MediaVerzeichnis"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(520, 220);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

QWidget *TNewDatabaseDlg::namePage()
{
    auto *page = new QWidget(this);
    m_name = new QLineEdit(QStringLiteral("Familie ..."), page);
    m_name->setObjectName(QStringLiteral("DatenbankName"));
    auto *example = new QLabel(QStringLiteral("Beispiel: \"Familie Muster\""), page);
    example->setTextFormat(Qt::PlainText);
    auto *cancel = button(QStringLiteral("&Abbrechen"), QStringLiteral("Abbrechen1"), page);
    auto *next = button(QStringLiteral("&Weiter >>"), QStringLiteral("Weiter1"), page);
    next->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(next, &QPushButton::clicked, this, &TNewDatabaseDlg::next);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(boldLabel(QStringLiteral("Wählen bitte Sie einen Namen für Ihre neue Datenbank"), page));
    layout->addWidget(m_name);
    layout->addWidget(example);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

QWidget *TNewDatabaseDlg::directoryPage(const QString &text, QLineEdit *&edit, const QString &nextText)
{
    const int number = m_pages->count() + 1;
    auto *page = new QWidget(this);
    edit = new QLineEdit(page);
    QLineEdit *target = edit;
    auto *change = button(QStringLiteral("A&endern ..."), QStringLiteral("Aendern") + QString::number(number), page);
    auto *backButton = button(QStringLiteral("<< &Zurück"), QStringLiteral("Zurueck") + QString::number(number), page);
    auto *nextButton = button(nextText, (number == 3 ? QStringLiteral("Fertig") : QStringLiteral("Weiter"))
                                            + QString::number(number), page);
    auto *cancel = button(QStringLiteral("&Abbrechen"), QStringLiteral("Abbrechen") + QString::number(number), page);
    nextButton->setDefault(true);
    connect(change, &QPushButton::clicked, this, [this, target] { browse(target); });
    connect(backButton, &QPushButton::clicked, this, &TNewDatabaseDlg::back);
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
    layout->addWidget(new QLabel(QStringLiteral("Wenn Sie möchten, können Sie den Verzeichnisnamen anpassen."), page));
    layout->addLayout(row);
    layout->addStretch();
    layout->addLayout(buttons);
    return page;
}

int TNewDatabaseDlg::currentPage() const
{
    return m_pages->currentIndex() + 1;
}

void TNewDatabaseDlg::next()
{
    if (currentPage() == 1) {
        m_databaseDir->setText(proposedDatabaseDirectory(m_name->text().trimmed()));
        m_pages->setCurrentIndex(1);
        m_databaseDir->setFocus();
    } else if (currentPage() == 2) {
        m_mediaDir->setText(proposedMediaDirectory(m_databaseDir->text().trimmed()));
        m_pages->setCurrentIndex(2);
        m_mediaDir->setFocus();
    }
}

void TNewDatabaseDlg::back()
{
    if (currentPage() > 1)
        m_pages->setCurrentIndex(m_pages->currentIndex() - 1);
}

void TNewDatabaseDlg::browse(QLineEdit *edit)
{
    const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Wählen Sie bitte das Verzeichnis aus!"),
                                                          edit->text(), QFileDialog::ShowDirsOnly);
    if (!dir.isEmpty())
        edit->setText(QDir::toNativeSeparators(dir));
}

void TNewDatabaseDlg::finish()
{
    const auto open = [](const QString &configFile) {
        TConfiguration &config = openConfiguration(configFile);   // raises EConfiguration
        TRecentFiles().add(configFile);
        config.afterOpen();
        if (tipsEnabled(config)) {
            TTipDlg tip(config);
            tip.exec();
        }
    };
    bool created = false;
    try {
        created = createDatabase(m_databaseDir->text().trimmed(), m_mediaDir->text().trimmed(),
                                 m_name->text().trimmed(), open);
    } catch (const EDBEngineError &e) {
        userInterface().errorBox(e.fullText());
    }
    if (created)
        accept();
}
