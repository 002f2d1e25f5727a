/*
 * Implements the main window, which hosts an MDI area for child windows, a hidden debug log
 * window, a status bar with progress and cancel controls, and the menus and tool bar. It registers
 * itself as TheDeskView, as the user interface and as the configuration host, so lower layers ask
 * questions, log, report status and progress, and have child windows closed through it. Opening
 * goes through openDatabase, which creates the global configuration. Closing, quitting and
 * starting a new database wait for a running job through the job runner's whenIdle. An application
 * event filter places tool windows when they are shown and routes F1 to the help page named by the
 * active window's helpContext property.
 */
#include "shell/DeskViewM.h"
#include "gedcom/GedExportM.h"
#include "gedcom/GedImportM.h"
#include "shell/ChildWindowM.h"
#include "shell/Configuration.h"
#include "search/PersonSelection.h"
#include "search/SelectedPersonsM.h"
#include "search/SuchenComplexDlgM.h"
#include "search/SuchenSimpleDlgM.h"
#include "person/QuellenDlgM.h"
#include "shell/FavoritenDlgM.h"
#include "base/IniFile.h"
#include "shell/AccessLayerHooks.h"
#include "shell/HelpContext.h"
#include "shell/HelpWindowM.h"
#include "shell/JobRunnerM.h"
#include "shell/KeywordDlgM.h"
#include "shell/NewDatabaseDlgM.h"
#include "shell/TipDlgM.h"
#include "shell/TipOfDay.h"
#include "shell/ViewManagerM.h"
#include "shell/ViewWindowsM.h"
#include "store/AhnenDB.h"
#include "base/ConfigurationError.h"
#include "store/engine/EngineError.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

// Set by the constructor and cleared by the destructor; the constructor asserts that only one main
// window exists at a time.
TDeskView *TheDeskView = nullptr;

namespace {

// Delay after which a text from showStatus is cleared; showStatusPermanent stops this timer.
constexpr int kStatusClearMs = 10000;
// Cap on log lines, used both for the pending queue in logMessage and for the view's block count.
constexpr int kLogLines = 200;

// A message box whose text is shown as written (database texts are never
// markup) and whose buttons speak German whether or not Qt's translation
// is loaded.
QMessageBox::StandardButton runBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                   const QString &text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton)
{
    // Above a modal dialog (the new-database dialog stays on top) the box
    // belongs to that dialog, or it would open behind it.
    if (QWidget *modal = QApplication::activeModalWidget())
        parent = modal;
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // Buttons absent from the box give null from button() and are skipped, so one table serves
    // every button combination.
    const QPair<QMessageBox::StandardButton, QString> names[] = {
        {QMessageBox::Yes, u"&Ja"_s},
        {QMessageBox::No, u"&Nein"_s},
        {QMessageBox::Cancel, u"Abbrechen"_s},
        {QMessageBox::Ok, u"OK"_s},
        {QMessageBox::YesToAll, u"&Alle"_s},
    };
    for (const auto &[button, name] : names)
        if (QAbstractButton *b = box.button(button))
            b->setText(name);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

// Maps an answer to its message-box button; the NoButton fallback makes runBox set no default.
QMessageBox::StandardButton toStandard(TAnswer answer)
{
    switch (answer) {
    case TAnswer::Yes:
        return QMessageBox::Yes;
    case TAnswer::No:
        return QMessageBox::No;
    case TAnswer::Cancel:
        return QMessageBox::Cancel;
    case TAnswer::Ok:
        return QMessageBox::Ok;
    case TAnswer::All:
        return QMessageBox::YesToAll;
    }
    return QMessageBox::NoButton;
}

QString baseCaption()
{
    return u"Kinlore 6.0.15 "_s;
}

} // namespace

TDeskView::TDeskView(QWidget *parent) : QMainWindow(parent)
{
    Q_ASSERT(!TheDeskView);
    TheDeskView = this;
    setObjectName(u"DeskView"_s);
    setWindowTitle(u"Kinlore"_s);
    setWindowIcon(QIcon(u":/icons/kinlore.png"_s));
    setProperty("helpContext", int(hcDeskView));

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(u"MdiArea"_s);
    m_mdi->setBackground(QColor(0x80, 0x80, 0x80));
    setCentralWidget(m_mdi);
    // The person menu follows whichever child window is active.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] { updatePersonMenu(); });

    m_logWindow = new QWidget(this, Qt::Tool);
    m_logWindow->setObjectName(u"LogWindow"_s);
    m_logWindow->setWindowTitle(u"Debug"_s);
    m_logView = new QPlainTextEdit(m_logWindow);
    m_logView->setReadOnly(true);
    // The view drops its oldest lines beyond this cap, matching the cap on the pending queue.
    m_logView->setMaximumBlockCount(kLogLines);
    m_logView->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *logLayout = new QVBoxLayout(m_logWindow);
    logLayout->setContentsMargins(0, 0, 0, 0);
    logLayout->addWidget(m_logView);
    m_logWindow->resize(600, 300);
    m_logWindow->hide();

    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(u"StatusText"_s);
    m_statusLabel->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(m_statusLabel, 1);
    m_statusProgress = new QProgressBar(this);
    m_statusProgress->setMaximumWidth(220);
    m_statusProgress->hide();
    statusBar()->addPermanentWidget(m_statusProgress);
    m_cancelButton = new QToolButton(this);
    m_cancelButton->setText(u"Abbrechen"_s);
    m_cancelButton->hide();
    // Cancel only asks the job runner to stop; the running job learns of it through stepProgress
    // returning false.
    connect(m_cancelButton, &QToolButton::clicked, this, [] { jobRunner().requestStop(); });
    statusBar()->addPermanentWidget(m_cancelButton);
    m_statusTimer = new QTimer(this);
    // Single shot, restarted by each showStatus, so the label clears this long after the latest
    // message.
    m_statusTimer->setSingleShot(true);
    m_statusTimer->setInterval(kStatusClearMs);
    connect(m_statusTimer, &QTimer::timeout, m_statusLabel, &QLabel::clear);

    // Menus and tool bar are built before the database menus are first disabled.
    createMenus();
    createToolBar();
    setDatabaseMenusEnabled(false);

    // From here on, lower layers reach this window for questions, logging, status and progress,
    // and for closing child windows as configuration host.
    setUserInterface(this);
    guiJobRunner();   // installs the program's job runner
    setConfigurationHost(this);
    // The filter sees events of every object in the application: tool-window show events and F1
    // presses, which are handled in eventFilter.
    qApp->installEventFilter(this);
    resize(1024, 700);
}

TDeskView::~TDeskView()
{
    // Closing the child windows while QWidget tears the window down
    // activates others; the actions that would follow are gone by then.
    m_mdi->disconnect(this);
    qApp->removeEventFilter(this);
    if (TheConfiguration) {
        // A window given up with a database still open (tests, a failed
        // start) must not leave the tables open.
        delete TheConfiguration;
    }
    // The configuration is deleted above while this window is still registered as host and user
    // interface.
    setConfigurationHost(nullptr);
    setUserInterface(nullptr);
    delete m_help;
    // The global is cleared only if it still points at this window.
    if (TheDeskView == this)
        TheDeskView = nullptr;
}

QAction *TDeskView::action(const QString &name) const
{
    // Looks the action up by object name; an unknown name gives null.
    return m_actions.value(name);
}

void TDeskView::createLongLivedWindows()
{
    // The search, sources and favourites windows live as long as the
    // program and are shown and hidden, never destroyed. Until they are
    // built they are empty hidden windows.
    const QPair<QString, QString> windows[] = {
        {u"SchnelleSuche"_s, u"Schnelle Personensuche"_s},
        {u"ErweiterteSuche"_s, u"Erweiterte Personensuche"_s},
        {u"Quellen"_s, u"Quellen"_s},
        {u"Favoriten"_s, u"Favoriten und Verlauf"_s},
    };
    // The name picks which dialog to build. The favourites entry gets only a plain placeholder
    // widget, because the favourites dialog itself is created in connectViewManager.
    for (const auto &[name, title] : windows) {
        QWidget *w = nullptr;
        if (name == u"SchnelleSuche"_s) {
            m_quickSearch = new TSuchenSimpleDlg(this, Qt::Tool);
            w = m_quickSearch;
        } else if (name == u"ErweiterteSuche"_s) {
            m_extendedSearch = new TSuchenComplexDlg(this, Qt::Tool);
            w = m_extendedSearch;
        } else if (name == u"Quellen"_s) {
            m_sources = new TQuellenDlg(this, Qt::Tool);
            w = m_sources;
        } else {
            w = new QWidget(this, Qt::Tool);
            w->setObjectName(name);
            w->setWindowTitle(title);
        }
        w->hide();
        // Kept in the list so the windows stay reachable for the program's whole life.
        m_longLivedWindows << w;
    }
}

// ---------------------------------------------------------------- start and open

void TDeskView::startWith(const QStringList &arguments)
{
    // Without arguments, the most recent file is opened if it still exists on disk; otherwise the
    // start help page is shown.
    if (arguments.isEmpty()) {
        const QString recent = m_recentFiles.mostRecent();
        if (!recent.isEmpty() && QFileInfo::exists(recent)) {
            logMessage(u"Registry-INI-File: \""_s + QDir::toNativeSeparators(recent) + QLatin1Char('"'));
            openDatabase(recent, true);
        } else {
            showHelp(hcStart);
        }
        return;
    }
    const QString file = arguments.first();
    logMessage(u"Mitgegebenes INI-File: \""_s + QDir::toNativeSeparators(file) + QLatin1Char('"'));
    // A file given as an argument also opens the configured start person, and it is added to the
    // recent files after the attempt.
    openDatabase(file, true, true);
    m_recentFiles.add(file);
}

bool TDeskView::openDatabase(const QString &path, bool withFavourites, bool withStartPerson)
{
    Q_UNUSED(withFavourites);   // the favourites window shows its start persons once it exists
    // Precondition: no configuration is open. Callers run closeConfiguration first.
    Q_ASSERT(!TheConfiguration);
    try {
        // openConfiguration creates TheConfiguration, and afterOpen completes the opening.
        // Exceptions from either call reach the handlers below.
        TConfiguration &config = openConfiguration(path);
        config.afterOpen();
        const TAllgemeinSettings &general = config.allgemein();
        // A start person that is gone shows a warning; the database stays open.
        if (withStartPerson && general.UseStartPerson && general.StartPerson > 0 && m_views) {
            try {
                m_views->openPersonWindow(general.StartPerson);
            } catch (const EViewError &e) {
                errorBox(e.message());
            }
        }
        if (tipsEnabled(config))
            showTipOfDay();
        return true;
    } catch (const EConfiguration &e) {
        errorBox(e.message());
    } catch (const EDBEngineError &e) {
        errorBox(u"Fehler: "_s + e.fullText());
    } catch (const std::exception &e) {
        errorBox(u"Fehler: "_s + QString::fromLocal8Bit(e.what()));
    }
    // Opening failed after the configuration existed (afterOpen): give it
    // up, the program goes on without a database.
    delete TheConfiguration;
    setCaption(baseCaption());
    setDatabaseMenusEnabled(false);
    return false;
}

void TDeskView::openByDialog()
{
    QFileDialog dialog(this, u"Kinlore-Datenbank öffnen"_s);
    dialog.setNameFilter(u"Kinlore-Datenbank (*.kl)"_s);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancelling the file dialog keeps the current database open; only a chosen file leads on to
    // closing it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // A refused close keeps the current database and abandons the open.
    if (!closeConfiguration())
        return;
    logMessage(u"Neuer ini-File: "_s + QDir::toNativeSeparators(path));
    // Only a successful open enters the recent-files list here, and the menu is rebuilt at once.
    if (openDatabase(path, false, true)) {
        m_recentFiles.add(path);
        updateRecentFilesMenu();
    }
}

void TDeskView::openRecentFile(const QString &path)
{
    if (!closeConfiguration())
        return;
    openDatabase(path, true);
    m_recentFiles.add(path);
    // Not here: this runs from the menu that lists the file.
    QTimer::singleShot(0, this, &TDeskView::updateRecentFilesMenu);
}

// Returns true when nothing is open. Otherwise it asks with No as the default, closes only on Yes,
// and reports whether the close went through.
bool TDeskView::askCloseDatabase(const QString &message)
{
    if (!TheConfiguration)
        return true;
    if (ask(message + u"\n\nWollen Sie fortfahren?"_s, btYes | btNo, TAnswer::No) != TAnswer::Yes)
        return false;
    return closeConfiguration();
}

bool TDeskView::closeDatabaseByUser()
{
    // A running job ends first; the database closes once it has returned.
    if (jobRunner().isRunning()) {
        // Runs again once the job runner is idle; the false return tells callers the database is
        // still open for now.
        guiJobRunner().whenIdle(this, [this] { closeDatabaseByUser(); });
        return false;
    }
    try {
        return closeConfiguration();
    } catch (const std::exception &) {
        // A failure while closing is ignored: the database counts as closed.
        delete TheConfiguration;
        return true;
    }
}

void TDeskView::quit()
{
    if (jobRunner().isRunning()) {
        guiJobRunner().whenIdle(this, [this] { quit(); });
        return;
    }
    // The window closes only if the database really closed; a refused or deferred close keeps the
    // program running.
    closeDatabaseByUser();
    if (!TheConfiguration)
        close();
}

void TDeskView::closeEvent(QCloseEvent *event)
{
    // The job runner can refuse the close; the event is then ignored and the window stays.
    if (!guiJobRunner().mayClose(this)) {
        event->ignore();
        return;
    }
    // Checked a second time because closeDatabaseByUser can leave the database open, when the user
    // refuses or the close is deferred to a job's end, and then the window must stay.
    if (TheConfiguration)
        closeDatabaseByUser();
    if (TheConfiguration) {
        event->ignore();
        return;
    }
    if (m_help)
        m_help->close();
    m_logWindow->close();
    event->accept();
}

void TDeskView::newDatabase()
{
    // A running job ends before the wizard opens: its database is closed
    // on "Fertig" only.
    if (jobRunner().isRunning()) {
        guiJobRunner().whenIdle(this, [this] { newDatabase(); });
        return;
    }
    // Remembers the open file, so that after the wizard a tip is shown only if a different
    // database is now open.
    const QString before = TheConfiguration ? TheConfiguration->configFile() : QString();
    TNewDatabaseDlg dialog(this);
    // The wizard closes the current database through the same job-aware path as the menu.
    dialog.setCloseCurrentDatabase([this] { return closeDatabaseByUser(); });
    // The tip belongs to the new database: none when the old one refused to
    // close and stays open.
    if (dialog.exec() == QDialog::Accepted && TheConfiguration && TheConfiguration->configFile() != before
        && tipsEnabled(*TheConfiguration))
        showTipOfDay();
}

// ---------------------------------------------------------------- windows and dialogs

void TDeskView::showTipOfDay()
{
    if (!TheConfiguration)
        return;
    TTipDlg dialog(*TheConfiguration, this);
    dialog.exec();
}

void TDeskView::importGedcom()
{
    if (!TheDatabase)
        return;
    // A null window from askAndCreate ends the import here with nothing shown.
    TGedImport *window = TGedImport::askAndCreate(nullptr);
    if (!window)
        return;
    showChildWindow(m_mdi, window);
}

void TDeskView::connectViewManager(TViewManager &views)
{
    // Stored so openDatabase can open the start person; before this call, no start person window
    // opens.
    m_views = &views;
    views.setMdiArea(m_mdi);
    setPersonWindowObserver(&views);
    registerViewWindows(views);
    // A negative kind means no view is active, which disables the view buttons.
    connect(&views, &TViewManager::activeViewChanged, this, [this](int kind) { setViewButtons(kind >= 0, kind); });
    m_favourites = new TFavoritenDlg(this);
}

void TDeskView::showSelectedPersons()
{
    if (!TheDatabase)
        return;
    // The window frees itself when closed (m_selection turns null then);
    // the next call makes a new one.
    if (!m_selection)
        m_selection = new TSelectedPersons(nullptr);
    // The list is refilled on every call, so a reused window shows the current selection.
    m_selection->fillList();
    showChildWindow(m_mdi, m_selection);
}

void TDeskView::loadPersonSelection()
{
    if (TheConfiguration)
        ::loadPersonSelection(TheConfiguration->databaseDirectory());
}

void TDeskView::savePersonSelection()
{
    if (TheConfiguration)
        ::savePersonSelection(TheConfiguration->databaseDirectory());
}

void TDeskView::refreshSelectionWindow()
{
    // Only a visible window is refilled; a hidden one is refilled when showSelectedPersons shows
    // it again.
    if (m_selection && m_selection->isVisible())
        m_selection->fillList();
}

// Each window is touched only if it exists; the favourites lists load whatever the visibility
// flags say.
void TDeskView::applyDialogStates(const TDialogeSettings &states, const TIniFile &file)
{
    if (m_favourites)
        m_favourites->loadLists(file);
    if (m_quickSearch && states.SuchenSimpleVisible)
        m_quickSearch->show();
    if (m_extendedSearch && states.SuchenComplexVisible)
        m_extendedSearch->show();
    if (m_sources && states.QuellenVisible)
        m_sources->show();
}

void TDeskView::saveDialogStates(TIniFile &file, TDialogeSettings &states)
{
    if (m_favourites)
        m_favourites->saveLists(file);
    if (m_quickSearch) {
        m_quickSearch->WriteToInifile(file, u"SchnelleSuche"_s);
        // Visibility is recorded in the settings struct, which the caller then saves.
        states.SuchenSimpleVisible = m_quickSearch->isVisible();
    }
    if (m_extendedSearch) {
        m_extendedSearch->WriteToInifile(file, u"ErweiterteSuche"_s);
        states.SuchenComplexVisible = m_extendedSearch->isVisible();
    }
    if (m_sources)
        states.QuellenVisible = m_sources->isVisible();
}

void TDeskView::readSearchSettings(const TIniFile &file)
{
    if (m_quickSearch)
        m_quickSearch->ReadFromInifile(file, u"SchnelleSuche"_s);
    if (m_extendedSearch)
        m_extendedSearch->ReadFromInifile(file, u"ErweiterteSuche"_s);
}

void TDeskView::clearWindowsAfterClose()
{
    if (m_favourites)
        m_favourites->clearLists();
    if (m_quickSearch)
        m_quickSearch->clearList();
    if (m_extendedSearch)
        m_extendedSearch->clearList();
    if (m_sources) {
        m_sources->Clear();
        m_sources->hide();
    }
}

void TDeskView::exportGedcom()
{
    if (TheDatabase)
        runGedcomExportDialog(this, &PersonSelection());
}

void TDeskView::showKeywordDialog(bool firstOpening)
{
    if (!TheConfiguration || !TheDatabase)
        return;
    TKeywordDlg dialog(*TheConfiguration, *TheDatabase, firstOpening, this);
    dialog.exec();
}

void TDeskView::showKeywordDialogFirstOpening()
{
    showKeywordDialog(true);
}

void TDeskView::showHelp(int context)
{
    if (!m_help) {
        m_help = new THelpWindow;
        m_help->setWindowIcon(windowIcon());
    }
    m_help->showPage(helpPageForContext(context));
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

bool TDeskView::eventFilter(QObject *watched, QEvent *event)
{
    // Each time a long-lived tool window or the favourites dialog is shown, it is positioned
    // relative to this window.
    if (event->type() == QEvent::Show && watched->isWidgetType()
        && (watched == m_quickSearch || watched == m_extendedSearch || watched == m_sources
            || watched == m_favourites))
        placeToolWindow(static_cast<QWidget *>(watched), this);
    // Anything other than a bare F1 press goes on to the default filter.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F1
        || static_cast<QKeyEvent *>(event)->modifiers() != Qt::NoModifier)
        return QMainWindow::eventFilter(watched, event);
    // A modal dialog takes precedence over the active window.
    QWidget *window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    // F1 in the main window itself or in the help window is left to normal handling.
    if (!window || window == this || window == m_help)
        return QMainWindow::eventFilter(watched, event);
    const QVariant context = window->property("helpContext");
    if (!context.isValid())
        return QMainWindow::eventFilter(watched, event);
    showHelp(context.toInt());
    // A modal dialog blocks every other window except those it is the
    // transient parent of; so the help stays usable beside it.
    if (window->isModal() && m_help->windowHandle() && window->windowHandle())
        m_help->windowHandle()->setTransientParent(window->windowHandle());
    // Consuming the key keeps the focused widget from also reacting to F1.
    return true;
}

void TDeskView::toggleSetting(QAction *a)
{
    if (!TheConfiguration)
        return;
    TDarstellungSettings &d = TheConfiguration->darstellung();
    const QString name = a->objectName();
    // The action's object name selects the setting, and each branch copies the action's checked
    // state.
    if (name == u"ErweiterterSuchdialogStandard1") {
        d.KomplexeSuche = a->isChecked();
        setStandardSearch(d.KomplexeSuche);
    } else if (name == u"NeueFensterBenuetzen1") {
        d.NeueFenster = a->isChecked();
    } else if (name == u"Werkzeugleiste1") {
        d.Werkzeugleiste = a->isChecked();
    } else if (name == u"Statuszeile1") {
        d.Statuszeile = a->isChecked();
    }
    // Every toggle reapplies all display settings and saves them immediately.
    applyDisplaySettings(*TheConfiguration);
    TheConfiguration->saveDisplaySettings();
}

// ---------------------------------------------------------------- TUserInterface

TAnswer TDeskView::ask(const QString &text, int buttons, TAnswer defaultAnswer)
{
    // Each bit in the mask adds one button; for example, btYes | btNo gives a Yes/No box.
    QMessageBox::StandardButtons standard;
    if (buttons & btYes)
        standard |= QMessageBox::Yes;
    if (buttons & btNo)
        standard |= QMessageBox::No;
    if (buttons & btCancel)
        standard |= QMessageBox::Cancel;
    if (buttons & btOk)
        standard |= QMessageBox::Ok;
    if (buttons & btAll)
        standard |= QMessageBox::YesToAll;
    // A box that offers Cancel gets the warning icon; all others get the question icon.
    const QMessageBox::Icon icon = (buttons & btCancel) ? QMessageBox::Warning : QMessageBox::Question;
    switch (runBox(this, icon, u"Bestätigen"_s, text, standard, toStandard(defaultAnswer))) {
    case QMessageBox::Yes:
        return TAnswer::Yes;
    case QMessageBox::No:
        return TAnswer::No;
    case QMessageBox::Ok:
        return TAnswer::Ok;
    case QMessageBox::YesToAll:
        return TAnswer::All;
    // Any other result, including a box dismissed without a listed button, counts as Cancel.
    default:
        return TAnswer::Cancel;
    }
}

void TDeskView::errorBox(const QString &text)
{
    runBox(this, QMessageBox::Critical, u"Fehler"_s, text, QMessageBox::Ok, QMessageBox::Ok);
}

void TDeskView::warningBox(const QString &text)
{
    runBox(this, QMessageBox::Warning, u"Warnung"_s, text, QMessageBox::Ok, QMessageBox::Ok);
}

void TDeskView::informationBox(const QString &text)
{
    runBox(this, QMessageBox::Information, u"Information"_s, text, QMessageBox::Ok, QMessageBox::Ok);
}

std::optional<QString> TDeskView::askText(const QString &caption, const QString &prompt, const QString &initial)
{
    QInputDialog dialog(this);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setOkButtonText(u"OK"_s);
    dialog.setCancelButtonText(u"Abbrechen"_s);
    // nullopt tells a cancelled dialog apart from an accepted empty text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

void TDeskView::logMessage(const QString &text)
{
    // O(1) per line: a long run may log a line per person (a million), and
    // laying out the view per line would cost more than the run itself.
    m_pendingLog.push_back(text);
    // The queue keeps only the newest kLogLines lines; for example, the 201st push drops the
    // first.
    if (m_pendingLog.size() > size_t(kLogLines))
        m_pendingLog.pop_front();
    // At most one flush is queued at a time; lines logged before it runs go out together.
    if (!m_logFlushQueued) {
        m_logFlushQueued = true;
        QMetaObject::invokeMethod(this, [this] { flushLog(); }, Qt::QueuedConnection);
    }
}

void TDeskView::flushLog() const
{
    // Reset first, so that a line logged after this point queues a new flush.
    m_logFlushQueued = false;
    if (m_pendingLog.empty())
        return;
    QStringList lines(m_pendingLog.begin(), m_pendingLog.end());
    m_pendingLog.clear();
    // The view holds at most 200 lines and drops the oldest first.
    m_logView->appendPlainText(lines.join(u'\n'));
}

void TDeskView::showStatus(const QString &text)
{
    // While a status field is registered, texts go to its text property instead of the status bar,
    // and they do not expire.
    if (m_statusTarget) {
        m_statusTarget->setProperty("text", text);
        return;
    }
    m_statusLabel->setText(text);
    m_statusTimer->start();
}

void TDeskView::showStatusPermanent(const QString &text)
{
    m_statusTimer->stop();
    m_statusLabel->setText(text);
}

QString TDeskView::statusText() const
{
    return m_statusLabel->text();
}

void TDeskView::setStatusClearInterval(int milliseconds)
{
    m_statusTimer->setInterval(milliseconds);
}

void TDeskView::setProgressTarget(QProgressBar *bar, QWidget *statusField)
{
    m_progressTarget = bar;
    m_statusTarget = statusField;
}

void TDeskView::beginProgress(const QString &caption, qint64 total)
{
    m_progressTotal = total;
    // A registered target bar takes precedence over the status bar's own bar.
    m_activeProgress = m_progressTarget ? m_progressTarget.data() : m_statusProgress;
    // The bar always counts in thousandths of the total; stepProgress scales done into 0..1000.
    m_activeProgress->setRange(0, 1000);
    m_activeProgress->setValue(0);
    if (m_activeProgress == m_statusProgress) {
        // Only the status bar's own bar shows the caption and the cancel button.
        showStatusPermanent(caption);
        m_statusProgress->show();
        m_cancelButton->show();
    }
    m_progressThrottle.restart();
}

bool TDeskView::stepProgress(qint64 done)
{
    // Bar updates and event processing run only when the throttle is due. For example, done 3 of
    // total 8 gives 3000 / 8 = 375.
    if (m_progressThrottle.due()) {
        if (m_activeProgress && m_progressTotal > 0)
            m_activeProgress->setValue(int(qBound(qint64(0), done * 1000 / m_progressTotal, qint64(1000))));
        // Lets repaints and the cancel button's click through while the job runs.
        QApplication::processEvents();
    }
    // False tells the job to stop; the stop request comes from the cancel button.
    return !jobRunner().stopRequested();
}

void TDeskView::endProgress()
{
    if (m_activeProgress) {
        m_activeProgress->setValue(m_activeProgress->maximum());
        if (m_activeProgress == m_statusProgress) {
            m_statusProgress->hide();
            m_cancelButton->hide();
            m_statusLabel->clear();
        }
    }
    // Cleared so that a later stepProgress touches no bar.
    m_activeProgress = nullptr;
}

// Scoped registration: while the object lives, progress and status texts go to the given bar and
// field.
TProgressTarget::TProgressTarget(QProgressBar *bar, QWidget *statusField)
{
    if (TheDeskView)
        TheDeskView->setProgressTarget(bar, statusField);
}

TProgressTarget::~TProgressTarget()
{
    if (TheDeskView)
        TheDeskView->setProgressTarget(nullptr);
}

// ---------------------------------------------------------------- TConfigurationHost

void TDeskView::setStandardSearch(bool extended)
{
    m_extendedSearchStandard = extended;
    action(u"ErweiterterSuchdialogStandard1"_s)->setChecked(extended);
}

void TDeskView::applyDisplaySettings(const TConfiguration &config)
{
    setCaption(config.captionText());
    const TDarstellungSettings &d = config.darstellung();
    action(u"NeueFensterBenuetzen1"_s)->setChecked(d.NeueFenster);
    action(u"ErweiterterSuchdialogStandard1"_s)->setChecked(d.KomplexeSuche);
    action(u"Werkzeugleiste1"_s)->setChecked(d.Werkzeugleiste);
    action(u"Statuszeile1"_s)->setChecked(d.Statuszeile);
    m_toolBarSetting = d.Werkzeugleiste;
    // The tool bar shows only when a database is open and the setting is on.
    m_toolBar->setVisible(m_databaseOpen && m_toolBarSetting);
    statusBar()->setVisible(d.Statuszeile);
}

void TDeskView::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

bool TDeskView::closeChildWindows()
{
    const bool allClosed = closeAllChildWindows();
    // The database closes now: the quick search's cursor must not outlive
    // its tables. (A refused close keeps the list.)
    if (allClosed && m_quickSearch)
        m_quickSearch->clearList();
    return allClosed;
}

bool TDeskView::closeAllChildWindows()
{
    // Taken in creation order and walked in reverse, so the newest window is activated and closed
    // first.
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    bool allClosed = true;
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        try {
            m_mdi->setActiveSubWindow(*it);
            if (!(*it)->close())
                allClosed = false;
        } catch (const std::exception &) {
            allClosed = false;   // that window stays; the next one is tried
        }
    }
    // True only if every window closed; one refusal still lets the remaining windows be tried.
    return allClosed;
}
