// Takes the screenshots of the statistics window (each of the six
// evaluations on the demo family, in a database titled with "<b>") and of
// the plausibility window with the findings of royal92. Run under Xvfb; not
// part of the test suite.
//   kinlore_statistic_screenshots OUTPUT_DIR ROYAL92_GED
#include "common/YesUserInterface.h"
#include "base/UserInterface.h"
#include "gedcom/AhnenImportTarget.h"
#include "gedcom/GedImporter.h"
#include "reports/Preview2M.h"
#include "search/PlausibilitaetDlgM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/ChildWindowM.h"
#include "shell/Configuration.h"
#include "statistics/StatisticViewM.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Creates a database in the directory, with its media folder inside, opens its configuration and
// imports the GEDCOM file into it without asking for tag titles. Only a failed createDatabase
// makes it return false; the results of opening and importing are not looked at.
bool openImported(const QString &directory, const QString &title, const QString &gedcom)
{
    if (!createDatabase(directory, QDir(directory).filePath(u"media"_s), title))
        return false;
    openConfiguration(QDir(directory).filePath(u"Kinlore.kl"_s));
    // TheDatabase is dereferenced here, so this relies on openConfiguration having opened the
    // database just created.
    TAhnenImportTarget target(*TheDatabase);
    TGedImporter importer(gedcom, target);
    importer.options.askForTagTitles = false;
    importer.run();
    return true;
}

// Ten rounds of event processing with no waiting, so layout and repaint work queued by one round
// can run before a grab.
void settle()
{
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    // Without an output directory and a GEDCOM path, exit with 1 before anything is shown.
    if (args.size() < 3)
        return 1;
    const QDir out(args[1]);
    TYesUserInterface ui;
    setUserInterface(&ui);
    installAccessLayerHooks();
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1100, 720);
    main.setWindowTitle(u"Kinlore"_s);
    main.show();
    // Exit codes: 2 when a database cannot be created (returned at once), 3 when a statistics
    // picture is not saved, 5 for the print preview, 4 for the plausibility picture; the run goes
    // on after 3, 4 or 5, and a later failure replaces an earlier code.
    int rc = 0;

    QTemporaryDir demo;
    if (!openImported(demo.path(), u"Familie <b>Demo</b>"_s, QStringLiteral(KINLORE_DEMO_DIR) + u"/kinlore-demo.ged"_s))
        return 2;
    auto *view = new TStatisticView;
    QMdiSubWindow *sub = showChildWindow(area, view);
    sub->resize(1080, 680);
    // Rows 0 to 5 of the evaluation list, each saved as statistics-N.png with N the row.
    for (int evaluation = 0; evaluation < 6; ++evaluation) {
        view->statList->setCurrentRow(evaluation);
        view->ShowButton1Click();
        settle();
        if (!sub->grab().save(out.filePath(u"statistics-%1.png"_s.arg(evaluation))))
            rc = 3;
    }
    // The print preview of the births per decade of person 1's descendants.
    view->setStartPerson(1);
    view->NachkommenChbx->setChecked(true);
    view->statList->setCurrentRow(3);
    view->ShowButton1Click();
    // PrintBtnClick hands its preview to this hook, which runs it modally. The two timers belong
    // to the preview: at 500 ms zoom entry 9 is picked, at 1200 ms the preview is grabbed and
    // rejected, which ends exec.
    view->showPreview = [&](TPreview2 &preview) {
        preview.resize(900, 760);
        QTimer::singleShot(500, &preview, [&] {
            auto *zoom = preview.findChild<QComboBox *>(u"ZoomList"_s);
            zoom->setCurrentIndex(9);
            // setCurrentIndex alone does not emit activated, which only a user's pick sends, so it
            // is emitted by hand.
            emit zoom->activated(9);
        });
        QTimer::singleShot(1200, &preview, [&] {
            if (!preview.grab().save(out.filePath(u"statistics-print.png"_s)))
                rc = 5;
            preview.reject();
        });
        preview.exec();
    };
    view->PrintBtnClick();
    // The window is closed and events processed while its database is still open; the
    // configuration is closed only after that.
    sub->close();
    settle();
    closeConfiguration();

    QTemporaryDir royal;
    if (!openImported(royal.path(), u"Royal92"_s, args[2]))
        return 2;
    // showIn embeds the dialog in the area, so its parent widget is the frame that gets resized
    // and grabbed.
    auto *check = new TPlausibilitaetDlg(nullptr);
    check->showIn(area);
    QMdiSubWindow *frame = qobject_cast<QMdiSubWindow *>(check->parentWidget());
    frame->resize(760, 460);
    // Checked before the start button so the run includes this check.
    check->zirkulaerChbx->setChecked(true);
    check->PlausiStartBtnClick();
    settle();
    if (!frame->grab().save(out.filePath(u"plausibility.png"_s)))
        rc = 4;
    frame->close();
    settle();
    closeConfiguration();
    return rc;
}
