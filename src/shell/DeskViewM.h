#pragma once
// src/shell: the configuration (core) and the program's frame (…M files): the
// main window, the command registry its menus are built from, the view
// manager and the window side of the job runner (TGuiJobRunner).
#include "shell/CommandRegistryM.h"
#include "shell/ConfigurationHost.h"
#include "shell/HelpWindowM.h"
#include "shell/RecentFiles.h"
#include "base/UserInterface.h"

#include <QHash>
#include <QString>
#include <QMainWindow>
#include <QPointer>

#include <deque>

class QLabel;
class QMenu;
class QMdiArea;
class QMdiSubWindow;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class QToolBar;
class QToolButton;


// The main window: menus, tool bar, status line, the hidden log window and
// the area holding the child windows. It is the program's TUserInterface
// (message boxes, log window, status line, progress) and the configuration's
// TConfigurationHost (caption, menus, closing the child windows).
//
// Its menus and tool bar are built once, at construction, from what
// TCommandRegistry lists; the window adds only the entries that change while
// it runs (recent files, the window list) and the rules that enable entries
// by more than the database (edit, view and person entries).
//
// States: without a database only "&Datenbank", "&Hilfe" and the window
// frame work; while one is open (TheConfiguration set) every menu does. The
// window closes only without a database.
class TViewManager;
class TFavoritenDlg;

class TDeskView : public QMainWindow, public TUserInterface, public TConfigurationHost
{
    Q_OBJECT
public:
    explicit TDeskView(QWidget *parent = nullptr);
    ~TDeskView() override;
    // Connects the view manager: the view buttons and menu entries, the
    // favourites window, the settings dialog and the help-list editors.
    void connectViewManager(TViewManager &views);


    QMdiArea *mdiArea() const { return m_mdi; }
    // The action of that object name ("Oeffnen1", "Beenden1", …); every menu
    // and tool-bar command has one.
    QAction *action(const QString &name) const;
    // The menu of that id ("Datenbank1", "Hilfslisten1"); null for none.
    QMenu *menu(const QString &id) const { return m_menus.value(id); }
    // Null until connectViewManager.
    TViewManager *viewManager() const { return m_views; }
    TFavoritenDlg *favouritesWindow() const { return m_favourites; }
    // Null until createLongLivedWindows.
    class TSuchenSimpleDlg *quickSearchWindow() const { return m_quickSearch; }
    class TSuchenComplexDlg *extendedSearchWindow() const { return m_extendedSearch; }
    class TQuellenDlg *sourcesWindow() const { return m_sources; }
    // "Erweiterter Suchdialog als Standard": "&Suchen" opens the extended search.
    bool extendedSearchStandard() const { return m_extendedSearchStandard; }

    // The quick search, extended search, sources and favourites windows,
    // created hidden at start-up and kept for the program's lifetime.
    void createLongLivedWindows();

    // Start-up after the window exists: opens the ".kl" given on the command
    // line with its start person (and lists it among the recent files), or
    // else the most recent file when it still exists, or else shows the
    // help's start page.
    void startWith(const QStringList &arguments);

    // Opens a database (no other may be open). Errors are shown in an error
    // box and leave the program without a database. The favourites step lets
    // the favourites window show its persons for the start. With the start
    // person, its window opens when [Allgemein] UseStartPerson is on and
    // StartPerson names a person (before the tip of the day, so the tip
    // stands over it).
    bool openDatabase(const QString &path, bool withFavourites = true, bool withStartPerson = false);
    // True when no database is open. Otherwise asks `message` + "Wollen Sie
    // fortfahren?" and on Yes closes the database; true when it is closed.
    bool askCloseDatabase(const QString &message);
    // "&Schliessen": closes the database unless a child window refuses.
    bool closeDatabaseByUser();

    // Help by context number (an unknown number shows the start page).
    void showHelp(int context);
    THelpWindow *helpWindow() const { return m_help; }

    // --- commands the registered handlers run (CommandRegistryM.h)
    void openByDialog();
    void newDatabase();
    void quit();
    void importGedcom();
    void exportGedcom();
    void showKeywordDialog(bool firstOpening);
    // Stores the display setting `action` stands for and applies it.
    void toggleSetting(QAction *action);
    // Undo, cut, copy, paste, delete or select all ("Kopieren1", …) in the
    // focused text control of the active child window; nothing elsewhere.
    void editCommand(const QString &command);
    // Shows the selected persons in their child window, made when none is
    // open.
    void showSelectedPersons();
    // Closes every child window with its frame, newest first ("&Alle Fenster
    // schliessen"). False when one refused; it stays open.
    bool closeAllChildWindows();

    // --- status line and log window
    void showStatusPermanent(const QString &text);
    QString statusText() const;
    // How long a showStatus text stays (10000 ms; tests shorten it).
    void setStatusClearInterval(int milliseconds);
    // The log view with every line logged so far shown (the lines of the
    // current event-loop turn are put in first).
    QPlainTextEdit *logView() const
    {
        flushLog();
        return m_logView;
    }
    QWidget *logWindow() const { return m_logWindow; }
    // A dialog with its own progress bar (and status field) shows the
    // progress of the walks it starts there while it is set; nullptr returns
    // to the status line. See TProgressTarget.
    void setProgressTarget(QProgressBar *bar, QWidget *statusField = nullptr);

    // --- the four view buttons of the tool bar, mirrored by the view manager
    void setViewButtons(bool visible, int pressedKind);

    // --- TUserInterface
    TAnswer ask(const QString &text, int buttons, TAnswer defaultAnswer) override;
    void errorBox(const QString &text) override;
    void warningBox(const QString &text) override;
    void informationBox(const QString &text) override;
    std::optional<QString> askText(const QString &caption, const QString &prompt,
                                   const QString &initial) override;
    void logMessage(const QString &text) override;
    void showStatus(const QString &text) override;
    void beginProgress(const QString &caption, qint64 total) override;
    bool stepProgress(qint64 done) override;
    void endProgress() override;

    // --- TConfigurationHost
    void setStandardSearch(bool extended) override;
    void applyDisplaySettings(const TConfiguration &config) override;
    void setDatabaseMenusEnabled(bool enabled) override;
    void setCaption(const QString &caption) override;
    void showKeywordDialogFirstOpening() override;
    void applyDialogStates(const TDialogeSettings &states, const TIniFile &file) override;
    void saveDialogStates(TIniFile &file, TDialogeSettings &states) override;
    void clearWindowsAfterClose() override;
    void readSearchSettings(const TIniFile &file) override;
    void loadPersonSelection() override;
    void savePersonSelection() override;
    void refreshSelectionWindow() override;
    bool closeChildWindows() override;

    // F1 in a dialog or window of its own opens the help page of its
    // "helpContext" property; in the main window it is "&Uebersicht".
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    TFavoritenDlg *m_favourites = nullptr;
    TViewManager *m_views = nullptr;
    QPointer<class TSelectedPersons> m_selection;
    class TSuchenSimpleDlg *m_quickSearch = nullptr;
    class TSuchenComplexDlg *m_extendedSearch = nullptr;
    class TQuellenDlg *m_sources = nullptr;

private:
    // DeskViewMenusM.cpp: menus and tool bar as TCommandRegistry lists them
    void createMenus();
    void fillMenu(QMenu *menu, const QString &id);
    void createToolBar();
    void connectMenuUpdates();
    QAction *addCommandAction(const TCommand &command);
    QAction *addPlainAction(QMenu *menu, const QString &name, const QString &text);
    void followDatabase(QAction *action, TAvailability availability);
    void updateRecentFilesMenu();
    void updateEditMenu();
    void updateViewMenu();
    void updatePersonMenu();
    void updateWindowMenu();
    QWidget *focusedControl() const;

    // DeskViewM.cpp
    void openRecentFile(const QString &path);
    void showTipOfDay();

    QMdiArea *m_mdi = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_statusLabel = nullptr;
    QTimer *m_statusTimer = nullptr;
    QWidget *m_logWindow = nullptr;
    QPlainTextEdit *m_logView = nullptr;
    // Lines logged since the view was last updated, at most the view's
    // 200 (the oldest dropped first); flushLog() moves them into the view
    // once per event-loop turn.
    mutable std::deque<QString> m_pendingLog;
    mutable bool m_logFlushQueued = false;
    void flushLog() const;
    QPointer<THelpWindow> m_help;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QList<QAction *> m_databaseActions;    // enabled exactly while a database is open
    QMenu *m_datenbankMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_recentActions;
    QList<QAction *> m_windowListActions;
    QList<QWidget *> m_longLivedWindows;
    TRecentFiles m_recentFiles;
    bool m_extendedSearchStandard = false;
    bool m_databaseOpen = false;
    bool m_toolBarSetting = true;   // Werkzeugleiste of the open database

    // progress
    QProgressBar *m_statusProgress = nullptr;
    QToolButton *m_cancelButton = nullptr;
    QPointer<QProgressBar> m_progressTarget;
    QPointer<QWidget> m_statusTarget;   // a QLabel or QLineEdit
    QProgressBar *m_activeProgress = nullptr;
    TProgressThrottle m_progressThrottle;
    qint64 m_progressTotal = 0;
};

// Shows the progress of the walks started in its scope in a window's own bar
// and status field (a QLabel or QLineEdit) instead of the main window's
// status line.
class TProgressTarget
{
public:
    TProgressTarget(QProgressBar *bar, QWidget *statusField = nullptr);
    ~TProgressTarget();
    TProgressTarget(const TProgressTarget &) = delete;
    TProgressTarget &operator=(const TProgressTarget &) = delete;
};

// The main window; null before it is created and after it is gone.
extern TDeskView *TheDeskView;
