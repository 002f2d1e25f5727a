// Takes the screenshots of the print settings dialog, one per page and one
// of the "Ortsfamilienbuch" sub-page, on a new database. Run under Xvfb with
// a window manager; not part of the test suite.
//   kinlore_print_settings_screenshots OUTPUT_DIR
#include "common/YesUserInterface.h"
#include "base/UserInterface.h"
#include "reports/DruckEinstellungenM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "store/DatabaseCreation.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The window with its frame when a window manager drew one.
QPixmap shot(QWidget &window)
{
    const QRect frame = window.frameGeometry();
    QPixmap screen = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    return screen.isNull() ? window.grab() : screen;
}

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

    const QString names[] = {u"allgemein"_s, u"karteiblatt"_s, u"personenlisten"_s, u"baumlisten"_s,
                             u"allg-listen"_s, u"register"_s, u"fotoalbum-kalender"_s, u"html-web"_s};
    int rc = 0;
    {
        TDruckEinstellungenDlg dialog(*TheConfiguration);
        dialog.resize(dialog.minimumWidth(), 660);
        auto *web = dialog.findChild<QTabWidget *>(u"webPages"_s);
        int step = 0;
        QTimer timer;
        timer.setInterval(400);
        QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
            // Even steps show a page, odd steps take its picture.
            const int page = step / 2;
            if (page > kDruckPageCount) {
                dialog.reject();
                return;
            }
            if (step % 2 == 0) {
                dialog.pages()->setCurrentIndex(qMin(page, kDruckPageCount - 1));
                web->setCurrentIndex(page == kDruckPageCount ? 1 : 0);
            } else {
                const QString name = page < kDruckPageCount ? names[page] : u"ortsfamilienbuch"_s;
                const int number = qMin(page, kDruckPageCount - 1);
                if (!shot(dialog).save(out.filePath(u"print-settings-%1-%2.png"_s.arg(number).arg(name))))
                    rc = 3;
            }
            ++step;
        });
        timer.start();
        dialog.exec();
    }
    closeConfiguration();
    return rc;
}
