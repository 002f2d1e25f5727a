// Takes the screenshots of the web-site windows: imports the demo family
// into a new database, writes its site from the window "Erstellung von
// HTML-Blättern, -Listen, -Verzeichnissen" and shows the start page, then a
// person page reached by a link and "Zurück", in the viewer. With LARGE_PAGE
// (a list of more than 5 MB) it also opens that page: the viewer hands it to
// the system browser, here a headless Chromium that takes its picture.
// Run under Xvfb with a window manager; not part of the test suite.
//   kinlore_html_screenshots OUTPUT_DIR [LARGE_PAGE]
#include "base/UserInterface.h"
#include "gedcom/AhnenImportTarget.h"
#include "gedcom/GedImporter.h"
#include "html/HtmlBlattListeM.h"
#include "html/HtmlViewerM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/ChildWindowM.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class TQuietInterface : public TUserInterface
{
public:
    TAnswer ask(const QString &, int, TAnswer) override { return TAnswer::Yes; }
    void errorBox(const QString &text) override { qWarning("%s", qPrintable(text)); }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2)
        return 1;
    const QDir out(args[1]);
    const QString large = args.value(2);
    TQuietInterface ui;
    setUserInterface(&ui);
    installAccessLayerHooks();
    QTemporaryDir dir;
    const QString db = QDir(dir.path()).filePath(u"Demo"_s);
    if (!createDatabase(db, db + u"/Media"_s, u"Demo-Familie"_s))
        return 2;
    QDir().mkpath(db + u"/Media/media"_s);
    for (const QString &name : QDir(QStringLiteral(KINLORE_DEMO_DIR) + u"/media"_s).entryList(QDir::Files))
        QFile::copy(QStringLiteral(KINLORE_DEMO_DIR) + u"/media/"_s + name, db + u"/Media/media/"_s + name);
    openConfiguration(db + u"/Kinlore.kl"_s);
    {
        TAhnenImportTarget target(*TheDatabase);
        TGedImporter importer(QStringLiteral(KINLORE_DEMO_DIR) + u"/kinlore-demo.ged"_s, target);
        importer.options.askForTagTitles = false;
        importer.run();
    }
    TheConfiguration->allgemein().StartPerson = 69;
    TheConfiguration->setOption(15, u"True"_s);

    QStringList handed;
    THtmlViewer::openExternally() = [&](const QUrl &url) {
        handed << url.toString();
        QProcess::execute(u"chromium"_s, {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s,
                                          u"--window-size=1000,700"_s,
                                          u"--screenshot="_s + out.filePath(u"html-viewer-large-page-in-browser.png"_s),
                                          url.toString()});
        return true;
    };

    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1100, 760);
    main.setWindowTitle(u"Kinlore"_s);
    main.show();
    auto *window = new THtmlBlattListe;
    QMdiSubWindow *frame = showChildWindow(area, window);
    frame->resize(1000, 640);
    frame->move(0, 0);
    THtmlViewer *viewer = nullptr;
    window->showSite = [&](const QString &index) {
        viewer = new THtmlViewer;
        if (!viewer->showFile(index))
            return;
        QMdiSubWindow *sub = showChildWindow(area, viewer);
        sub->resize(900, 680);
        sub->move(120, 40);
    };

    int rc = 0;
    auto save = [&](QWidget *w, const QString &name) {
        if (!w->grab().save(out.filePath(name)))
            rc = 3;
    };
    QTimer::singleShot(600, &main, [&] {
        save(&main, u"html-generator-window.png"_s);
        window->generate();
    });
    QTimer::singleShot(1600, &main, [&] {
        if (!viewer)
            return app.exit(4);
        save(&main, u"html-viewer-index.png"_s);
        emit viewer->browser()->anchorClicked(QUrl(u"karteiblatt1.html"_s));
    });
    QTimer::singleShot(2400, &main, [&] {
        save(&main, u"html-viewer-person.png"_s);
        emit viewer->browser()->anchorClicked(QUrl(u"javascript:history.back()"_s));
    });
    QTimer::singleShot(3000, &main, [&] {
        if (!viewer->browser()->source().toLocalFile().endsWith(u"index.html"_s))
            rc = 5;
        save(&main, u"html-viewer-back.png"_s);
        if (!large.isEmpty()) {
            THtmlViewer bigViewer;
            if (bigViewer.showFile(large) || handed.isEmpty())
                rc = 6;
            else
                qInfo("an die Browser übergeben: %s", qPrintable(handed.last()));
        }
        app.exit(rc);
    });
    app.exec();
    for (QMdiSubWindow *w : area->subWindowList())
        w->close();
    closeConfiguration();
    return rc;
}
