// Takes the screenshots of the person list window and the print preview:
// imports the demo family into a new database, puts six persons into the
// list and shows their report at "Ganze Seite anzeigen". Run under Xvfb;
// not part of the test suite.
//   kinlore_report_screenshots OUTPUT_DIR
#include "common/YesUserInterface.h"
#include "base/UserInterface.h"
#include "gedcom/AhnenImportTarget.h"
#include "gedcom/GedImporter.h"
#include "reports/DruckListe.h"
#include "reports/DruckListeM.h"
#include "reports/Preview2M.h"
#include "shell/AccessLayerHooks.h"
#include "shell/ChildWindowM.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

} // namespace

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
    if (!createDatabase(dir.path(), QDir(dir.path()).filePath(u"media"_s), u"Familie Demo"_s))
        return 2;
    openConfiguration(QDir(dir.path()).filePath(u"Kinlore.kl"_s));
    {
        TAhnenImportTarget target(*TheDatabase);
        TGedImporter importer(QStringLiteral(KINLORE_DEMO_DIR) + u"/kinlore-demo.ged"_s, target);
        importer.options.askForTagTitles = false;
        importer.run();
    }

    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(900, 600);
    main.setWindowTitle(u"Kinlore"_s);
    main.show();
    // The simple person list gets the persons with ids 1 to 6 of the imported demo file.
    auto *window = new TDruckListeWindow(std::make_unique<TDruckEinfacheListe>(), TDruckListKind::PersonList,
                                         u"Personenliste drucken"_s);
    for (int id = 1; id <= 6; ++id)
        window->addPerson(id);
    QMdiSubWindow *sub = showChildWindow(area, window);
    sub->resize(620, 400);

    int rc = 0;
    // VorschauBtnClick hands its preview dialog to this hook: it sizes the dialog, schedules the
    // zoom and the grab on timers owned by the preview, and runs it modally, so exec blocks until
    // the second timer rejects it.
    window->showPreview = [&](TPreview2 &preview) {
        preview.resize(900, 760);
        // setCurrentIndex alone doesn't emit QComboBox::activated, which Qt sends only for a
        // user's choice, so the signal is emitted by hand for the preview to apply zoom entry 9.
        QTimer::singleShot(500, &preview, [&] {
            auto *zoom = preview.findChild<QComboBox *>(u"ZoomList"_s);
            zoom->setCurrentIndex(9);
            emit zoom->activated(9);
        });
        // Grabbed 700 ms after the zoom so the page is redrawn at the new scale; a failed save
        // sets rc to 4, distinct from 3 for the list window.
        QTimer::singleShot(1200, &preview, [&] {
            if (!preview.grab().save(out.filePath(u"print-preview.png"_s)))
                rc = 4;
            preview.reject();
        });
        preview.exec();
    };
    // The list window is grabbed before the preview opens over it; VorschauBtnClick returns only
    // after the preview's exec ends, so app.exit gets an rc that includes the preview's result.
    QTimer::singleShot(700, &main, [&] {
        if (!sub->grab().save(out.filePath(u"person-list-window.png"_s)))
            rc = 3;
        window->VorschauBtnClick();
        app.exit(rc);
    });
    app.exec();
    for (QMdiSubWindow *w : area->subWindowList())
        w->close();
    closeConfiguration();
    return rc;
}
