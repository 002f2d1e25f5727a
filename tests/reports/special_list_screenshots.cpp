// Takes the screenshots of the register and special-list dialogs: imports
// the demo family (with its pictures) into a new database, searches in the
// name list, the birth register and the calendar of 2024, and shows the
// calendar's February in the preview. Run under Xvfb with a window manager;
// not part of the test suite.
//   kinlore_special_list_screenshots OUTPUT_DIR
#include "common/YesUserInterface.h"
#include "base/UserInterface.h"
#include "gedcom/AhnenImportTarget.h"
#include "gedcom/GedImporter.h"
#include "reports/DruckSucheM.h"
#include "reports/DruckSuchListe.h"
#include "reports/Preview2M.h"
#include "shell/AccessLayerHooks.h"
#include "shell/ChildWindowM.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2)
        return 1;
    const QDir out(args[1]);
    TYesUserInterface ui;
    setUserInterface(&ui);
    installAccessLayerHooks();
    QTemporaryDir dir;
    // The media directory is named "Media" here, unlike the lower-case name used by the other
    // screenshot programs.
    if (!createDatabase(dir.path(), QDir(dir.path()).filePath(u"Media"_s), u"Familie Demo"_s))
        return 2;
    openConfiguration(QDir(dir.path()).filePath(u"Kinlore.kl"_s));
    // Set before any window is made, so every window reads the changed value.
    TheConfiguration->allgemein().ShowDruckDialog = false;
    {
        TAhnenImportTarget target(*TheDatabase);
        TGedImporter importer(QStringLiteral(KINLORE_DEMO_DIR) + u"/kinlore-demo.ged"_s, target);
        importer.options.askForTagTitles = false;
        importer.run();
    }
    // A reference into the configuration: integer options 2 and 3 of the Fotoalbum list are set to
    // 0 before the calendar window reads them.
    TDruckListOptions &calendarOptions = TheConfiguration->druckListOptions(TDruckListKind::Fotoalbum);
    calendarOptions.ints[2] = 0;
    calendarOptions.ints[3] = 0;

    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(980, 700);
    main.setWindowTitle(u"Kinlore"_s);
    main.show();

    // One special list: its kind picks the list and texts through makeSuchListe and
    // suchListeTexts, file names the PNG, and prepare sets the window's controls just before the
    // search.
    struct Shot
    {
        TSuchListeKind kind;
        QString file;
        std::function<void(TDruckSucheWindow &)> prepare;
    };
    // For the name list the third check box of the window is ticked; for the calendar the year
    // spin box is set to 2024; the birth register is searched as it comes.
    const Shot shots[] = {
        {TSuchListeKind::Namen, u"special-list-names.png"_s,
         [](TDruckSucheWindow &w) { w.findChildren<QCheckBox *>().at(2)->setChecked(true); }},
        {TSuchListeKind::Geburten, u"special-list-birth-register.png"_s, [](TDruckSucheWindow &) {}},
        {TSuchListeKind::Kalender, u"special-list-calendar.png"_s,
         [](TDruckSucheWindow &w) { w.findChild<QSpinBox *>(u"jahrAngabe"_s)->setValue(2024); }},
    };
    int rc = 0;
    // Staggers the windows: searches start at 500, 1400 and 2300 ms, each grabbed 300 ms after its
    // search, and the preview timer then fires at 3200 + 300 = 3500 ms.
    int delay = 500;
    TDruckSucheWindow *calendar = nullptr;
    for (const Shot &shot : shots) {
        auto *window = new TDruckSucheWindow(makeSuchListe(shot.kind), suchListeTexts(shot.kind));
        QMdiSubWindow *sub = showChildWindow(area, window);
        sub->resize(720, 460);
        if (shot.kind == TSuchListeKind::Kalender)
            calendar = window;
        // Copied into locals for the [=] lambdas; main is reached through a pointer because a
        // by-value capture of the non-copyable QMainWindow would not compile.
        const QString file = shot.file;
        const auto prepare = shot.prepare;
        QMainWindow *mainWindow = &main;
        // Everything is captured by value except rc, so each timer still has its window,
        // sub-window and file name after the loop variable is gone.
        QTimer::singleShot(delay, &main, [=, &rc] {
            area->setActiveSubWindow(sub);
            prepare(*window);
            window->SuchenBtnClick();
            QTimer::singleShot(300, mainWindow, [=, &rc] {
                if (!sub->grab().save(out.filePath(file)))
                    rc = 3;
            });
        });
        delay += 900;
    }
    // calendar is non-null here because shots holds a Kalender entry.
    QTimer::singleShot(delay + 300, &main, [&] {
        calendar->showPreview = [&](TPreview2 &preview) {
            preview.resize(1000, 760);
            QTimer::singleShot(400, &preview, [&] {
                // The preview is moved one page forward before zooming; the activated signal is
                // emitted by hand because setCurrentIndex doesn't emit it.
                preview.findChild<QPushButton *>(u"btnNextPage"_s)->click();
                auto *zoom = preview.findChild<QComboBox *>(u"ZoomList"_s);
                zoom->setCurrentIndex(9);
                emit zoom->activated(9);
            });
            QTimer::singleShot(1200, &preview, [&] {
                if (!preview.grab().save(out.filePath(u"special-list-calendar-preview.png"_s)))
                    rc = 4;
                preview.reject();
            });
            preview.exec();
        };
        calendar->VorschauBtnClick();
        // Reached only after preview.exec has returned, so rc already holds the preview's result.
        app.exit(rc);
    });
    app.exec();
    for (QMdiSubWindow *w : area->subWindowList())
        w->close();
    closeConfiguration();
    return rc;
}
