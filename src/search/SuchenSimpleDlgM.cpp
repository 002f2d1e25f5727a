/*
 * Runs the quick search and fills the list in chunks so the window stays usable. SuchenBtnClick
 * starts a TQuickSearch on the open database and shows the first kFirstChunk lines at once; a
 * zero-interval single-shot timer then calls continueSearch, which fetches batches of 50 for about
 * 30 ms and rearms itself until the search stops running, when endSearch shows its status text.
 * The database's open serial is noted at start and compared on every later turn, so a search on a
 * database that has since been closed is dropped with its lines. Typing or changing the field
 * restarts the search when automatic search is on.
 */
#include "search/SuchenSimpleDlgM.h"
#include "search/QuickSearch.h"
#include "shell/FormGeometryM.h"
#include "store/AhnenDB.h"
#include "base/IniFile.h"
#include "base/UserInterface.h"
#include "shell/JobRunnerM.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Lines read before the window first shows them, and the time one later
// chunk may take before the event loop runs again.
constexpr int kFirstChunk = 100;
// The loop checks the clock after each batch, so a turn can overrun 30 ms by up to one batch of 50
// lines.
constexpr int kChunkMilliseconds = 30;

} // namespace

TSuchenSimpleDlg::TSuchenSimpleDlg(QWidget *parent, Qt::WindowFlags flags) : TSuchenDlg(parent, flags)
{
    setObjectName(u"SchnelleSuche"_s);
    setWindowTitle(u"Person suchen (Schnelle Suche)"_s);

    Suchtext = new QLineEdit;
    SuchAttr = new QComboBox;
    SuchAttr->addItems(quickSearchFieldNames());
    useMaxRecs = new QCheckBox(u"Maximal 1000 Einträge anzeigen"_s);
    useMaxRecs->setChecked(true);
    autoSearch = new QCheckBox(u"Automatische Suche"_s);
    autoSearch->setChecked(true);
    PersonListBox = new TPersonListBox;
    // Gives the base the list, so the pop-up menu and the double click work.
    setPersonList(PersonListBox);

    AnzeigenBtn = new QPushButton(u"&Personendaten"_s);
    AnzeigenBtn->setEnabled(false);
    SuchenBtn = new QPushButton(u"S&uchen"_s);
    SuchenBtn->setDefault(true);
    SuchenBtn->setAutoDefault(true);
    Schliessen = new QPushButton(u"&Schliessen"_s);

    auto *textLabel = new QLabel(u"Such&text:"_s);
    textLabel->setBuddy(Suchtext);
    auto *fieldLabel = new QLabel(u"Such&feld:"_s);
    fieldLabel->setBuddy(SuchAttr);
    auto *form = new QFormLayout;
    form->addRow(textLabel, Suchtext);
    form->addRow(fieldLabel, SuchAttr);
    auto *checks = new QHBoxLayout;
    checks->addWidget(useMaxRecs);
    checks->addWidget(autoSearch);
    checks->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AnzeigenBtn);
    buttons->addStretch(1);
    buttons->addWidget(SuchenBtn);
    buttons->addWidget(Schliessen);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(checks);
    layout->addWidget(PersonListBox, 1);
    layout->addLayout(buttons);
    resize(420, 460);

    // Interval 0 on a single shot: continueSearch runs once pending events are handled, so input
    // and painting happen between chunks.
    m_chunkTimer = new QTimer(this);
    m_chunkTimer->setSingleShot(true);
    m_chunkTimer->setInterval(0);
    connect(m_chunkTimer, &QTimer::timeout, this, &TSuchenSimpleDlg::continueSearch);

    connect(Suchtext, &QLineEdit::textChanged, this, &TSuchenSimpleDlg::SuchtextChange);
    connect(Suchtext, &QLineEdit::returnPressed, this, &TSuchenSimpleDlg::SuchenBtnClick);
    // Changing the field restarts the search just like typing.
    connect(SuchAttr, &QComboBox::currentIndexChanged, this, &TSuchenSimpleDlg::SuchtextChange);
    connect(SuchenBtn, &QPushButton::clicked, this, &TSuchenSimpleDlg::SuchenBtnClick);
    connect(AnzeigenBtn, &QPushButton::clicked, this, [this] { openMarked(2); });
    connect(Schliessen, &QPushButton::clicked, this, &QWidget::close);
    // Enabled only by a click, a menu opening or activation with marked lines; a new search or
    // emptying disables it again.
    connect(PersonListBox, &QListWidget::itemClicked, this, [this] { AnzeigenBtn->setEnabled(true); });

    restoreFormGeometry(this, u"TSuchenSimpleDlg"_s);
}

TSuchenSimpleDlg::~TSuchenSimpleDlg()
{
    saveFormGeometry(this, u"TSuchenSimpleDlg"_s);
}

bool TSuchenSimpleDlg::searching() const
{
    // False both without a search and after it stopped running.
    return m_search && m_search->running();
}

void TSuchenSimpleDlg::stopSearch()
{
    // The timer is stopped first so no later timeout reaches a search that is gone.
    m_chunkTimer->stop();
    m_search.reset();
}

void TSuchenSimpleDlg::clearList()
{
    stopSearch();
    PersonListBox->clear();
    AnzeigenBtn->setEnabled(false);
}

void TSuchenSimpleDlg::append(const std::vector<TQuickSearchHit> &hits)
{
    PersonListBox->setUpdatesEnabled(false);
    for (const TQuickSearchHit &hit : hits)
        PersonListBox->addPerson(hit.personId, hit.text);
    PersonListBox->setUpdatesEnabled(true);
}

void TSuchenSimpleDlg::SuchenBtnClick()
{
    // A running search is dropped; the new one starts on an empty list.
    stopSearch();
    PersonListBox->clear();
    if (!TheDatabase)
        return;
    TWaitCursor wait;
    // Noted before the search is built, so later turns can tell whether this database is still
    // open.
    m_searchSerial = TheDatabase->openSerial();
    m_search = std::make_unique<TQuickSearch>(*TheDatabase, SuchAttr->currentIndex(), Suchtext->text(),
                                              useMaxRecs->isChecked());
    // A search that did not start or got a bad field leaves the list empty and shows no status.
    if (m_search->state() == TQuickSearch::TState::NotStarted || m_search->state() == TQuickSearch::TState::BadId) {
        m_search.reset();
        return;
    }
    append(m_search->fetch(kFirstChunk));
    // When the first chunk held every hit, the search ends at once without a timer turn.
    if (m_search->running())
        m_chunkTimer->start();
    else
        endSearch();
}

bool TSuchenSimpleDlg::databaseChanged() const
{
    // No open database counts as changed.
    return !TheDatabase || TheDatabase->openSerial() != m_searchSerial;
}

void TSuchenSimpleDlg::continueSearch()
{
    if (!searching())
        return;
    if (databaseChanged()) {
        // The search holds the access layer it started on: never touch it
        // after that database was closed. Its lines name persons of the
        // closed database and go as well.
        clearList();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // Batches keep coming until 30 ms have passed; if hits remain, the timer schedules another
    // turn after the event loop has run.
    while (m_search->running() && clock.elapsed() < kChunkMilliseconds)
        append(m_search->fetch(50));
    if (m_search->running())
        m_chunkTimer->start();
    else
        endSearch();
}

void TSuchenSimpleDlg::finishSearch()
{
    if (!searching())
        return;
    if (databaseChanged()) {
        clearList();
        return;
    }
    // Drains every remaining hit at once under the wait cursor; the timer must stop so no turn
    // fetches from the finished search.
    m_chunkTimer->stop();
    TWaitCursor wait;
    append(m_search->fetchAll());
    endSearch();
}

void TSuchenSimpleDlg::endSearch()
{
    AnzeigenBtn->setEnabled(false);
    // The status is read before the search is destroyed.
    const QString status = m_search ? m_search->statusText() : QString();
    m_search.reset();
    if (!status.isEmpty())
        userInterface().showStatus(status);
}

void TSuchenSimpleDlg::SuchtextChange()
{
    // Set while settings are loaded, so the text and field changes there do not each start a
    // search.
    if (m_reading)
        return;
    // An empty text never searches by itself; the button still can.
    if (TheDatabase && autoSearch->isChecked() && !Suchtext->text().isEmpty())
        SuchenBtnClick();
}

void TSuchenSimpleDlg::ReadFromInifile(const TIniFile &file, const QString &section)
{
    m_reading = true;
    Suchtext->setText(file.readString(section, u"Suchtext"_s, QString()));
    const int field = file.readInteger(section, u"Suchfeld"_s, 0);
    // A stored field outside the list falls back to the first one.
    SuchAttr->setCurrentIndex(field >= 0 && field < SuchAttr->count() ? field : 0);
    autoSearch->setChecked(file.readBool(section, u"autoSearch"_s, true));
    m_reading = false;
    // One search with the loaded settings, whether automatic search is on or not.
    if (TheDatabase && !Suchtext->text().isEmpty())
        SuchenBtnClick();
}

void TSuchenSimpleDlg::WriteToInifile(TIniFile &file, const QString &section) const
{
    file.writeString(section, u"Suchtext"_s, Suchtext->text());
    file.writeInteger(section, u"Suchfeld"_s, SuchAttr->currentIndex());
    file.writeBool(section, u"autoSearch"_s, autoSearch->isChecked());
}

void TSuchenSimpleDlg::closeEvent(QCloseEvent *event)
{
    // Never destroyed by closing: the main window shows it again.
    event->ignore();
    hide();
}

void TSuchenSimpleDlg::menuAboutToShow()
{
    AnzeigenBtn->setEnabled(true);
}

void TSuchenSimpleDlg::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        AnzeigenBtn->setEnabled(!PersonListBox->selectedItems().isEmpty());
    TSuchenDlg::changeEvent(event);
}
