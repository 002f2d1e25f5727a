#pragma once
#include "common/ScriptedUserInterface.h"
#include "shell/ViewManagerM.h"
#include "shell/ViewWindowsM.h"
#include "store/AhnenDB.h"
#include "store/TableDefinitions.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <memory>

// What a window test needs to open real views: an empty database in a
// temporary directory, scripted answers, and a main window whose MDI area
// belongs to a view manager with the real view windows. Closing it closes
// every view before the database.
struct TViewTestBed
{
    TViewTestBed()
    {
        createMissingTables(dir.path());
        db = std::make_unique<TAhnenDB>(dir.path());
        auto *area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(900, 700);
        manager = std::make_unique<TViewManager>(area);
        registerViewWindows(*manager);
    }
    ~TViewTestBed()
    {
        for (QMdiSubWindow *sub : manager->mdiArea()->subWindowList())
            sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        manager.reset();
    }
    TViewTestBed(const TViewTestBed &) = delete;
    TViewTestBed &operator=(const TViewTestBed &) = delete;

    QTemporaryDir dir;
    TScriptedUserInterface ui;
    std::unique_ptr<TAhnenDB> db;
    QMainWindow main;
    std::unique_ptr<TViewManager> manager;
};

// The entry of a pop-up menu with that caption, or nullptr.
inline QAction *menuEntry(const QMenu *menu, const QString &caption)
{
    for (QAction *a : menu->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// The captions of a pop-up menu's entries in order, separators left out.
inline QStringList menuCaptions(const QMenu *menu)
{
    QStringList captions;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            captions << a->text();
    return captions;
}
