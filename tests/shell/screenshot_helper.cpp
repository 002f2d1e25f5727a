// Takes the README's screenshots: run under a real X server (Xvfb) with a
// database created by `kinlore-cli create`. Not part of the test suite.
//   kinlore_screenshots DIR/Kinlore.kl OUTPUT_DIR
#include "shell/AccessLayerHooks.h"
#include "shell/DeskViewM.h"
#include "shell/NewDatabaseDlgM.h"
#include "shell/ViewManager.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kinlore"));
    QApplication::setApplicationName(QStringLiteral("Kinlore"));
    const QStringList args = QApplication::arguments();
    if (args.size() < 3)
        return 1;
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    installAccessLayerHooks();
    const QDir out(args[2]);

    TDeskView desk;
    TViewManager viewManager;
    desk.createLongLivedWindows();
    desk.resize(1200, 760);
    desk.show();
    desk.startWith({args[1]});
    desk.showStatus(QStringLiteral("Datenbank geöffnet."));
    desk.action(QStringLiteral("Datenaenderungsprotokoll1"))->trigger();
    if (QMdiSubWindow *sub = desk.mdiArea()->activeSubWindow())
        sub->setGeometry(20, 20, 720, 380);

    QTimer::singleShot(1500, &desk, [&] {
        desk.grab().save(out.filePath(QStringLiteral("main-window.png")));
        auto *dialog = new TNewDatabaseDlg(&desk);
        dialog->nameEdit()->setText(QStringLiteral("Familie Muster"));
        dialog->next();
        dialog->show();
        QTimer::singleShot(800, dialog, [&app, dialog, out] {
            dialog->grab().save(out.filePath(QStringLiteral("new-database.png")));
            app.exit(0);
        });
    });
    const int rc = app.exec();
    desk.closeDatabaseByUser();
    return rc;
}
