/*
 * Starts the desktop application. It sets the organization and application names that Qt's
 * settings storage uses, installs the German texts, media backend, access-layer hooks and hint
 * handler, and shows the splash screen. It then builds the desk window with its view manager and
 * long-lived windows and shows it maximized. Opening a file or the start page is queued until the
 * event loop runs.
 */
#include "person/PersonMediaPageM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/DateHintM.h"
#include "shell/DeskViewM.h"
#include "shell/KinloreApplicationM.h"
#include "shell/SplashScreenM.h"
#include "shell/ViewManagerM.h"

#include <QApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

// Kinlore: kinlore [DATEI.kl]. Without a file the most recently opened
// database opens, or else the help's start page.
int main(int argc, char *argv[])
{
    TKinloreApplication app(argc, argv);
    QApplication::setOrganizationName(u"Kinlore"_s);
    QApplication::setApplicationName(u"Kinlore"_s);
    QApplication::setWindowIcon(QIcon(u":/icons/kinlore.png"_s));

    app.installGermanTexts();
    chooseMediaBackend();
    installAccessLayerHooks();
    installHintHandler();

    showSplashScreen();
    TDeskView desk;
    TViewManager viewManager(desk.mdiArea());
    desk.connectViewManager(viewManager);
    desk.createLongLivedWindows();
    desk.setCaption(u"Kinlore 6.0.15 "_s);
    desk.showMaximized();

    // mid(1) drops the program path, so an empty list means no database was named.
    const QStringList arguments = QApplication::arguments().mid(1);
    // A zero-delay timer fires only once exec() is running, so the maximized desk is already on
    // screen when startWith begins.
    QTimer::singleShot(0, &desk, [&desk, arguments] { desk.startWith(arguments); });
    return app.exec();
}
