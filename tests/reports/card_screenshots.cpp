// Takes the screenshots of the index card windows and the family book
// window on the demo family: the book searched for the citizens of
// Bäretswil. Run under Xvfb; not part of the test suite.
//   kinlore_card_screenshots OUTPUT_DIR
#include "common/YesUserInterface.h"
#include "base/UserInterface.h"
#include "gedcom/AhnenImportTarget.h"
#include "gedcom/GedImporter.h"
#include "reports/DruckKarteiLeerM.h"
#include "reports/DruckKarteiblatt.h"
#include "reports/DruckListeM.h"
#include "reports/DruckOFBM.h"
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
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

// Exit codes: 1 when no output directory is given, 2 when the database can't be created, 3 when a
// screenshot can't be saved, otherwise 0.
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
    // The configuration file sits in the temporary directory next to the new database; it stays
    // open until the windows are closed at the end of main.
    openConfiguration(QDir(dir.path()).filePath(u"Kinlore.kl"_s));
    {
        // The target and importer live only in this block, so the import has run and both are
        // destroyed before any window is built on the imported data.
        TAhnenImportTarget target(*TheDatabase);
        TGedImporter importer(QStringLiteral(KINLORE_DEMO_DIR) + u"/kinlore-demo.ged"_s, target);
        importer.options.askForTagTitles = false;
        importer.run();
    }

    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1100, 700);
    main.setWindowTitle(u"Kinlore"_s);
    main.show();

    // The family book window is shown first and sized largest; it is only searched later, inside
    // the first timer.
    auto *book = new TDruckOFBWindow;
    QMdiSubWindow *bookSub = showChildWindow(area, book);
    bookSub->resize(1040, 640);
    // The card window gets the persons with ids 20 and 1 of the imported demo file, in that order.
    auto *cards = new TDruckListeWindow(std::make_unique<TDruckPerson2>(), TDruckListKind::Person,
                                        u"Karteiblatt drucken"_s);
    cards->addPerson(20);
    cards->addPerson(1);
    QMdiSubWindow *cardSub = showChildWindow(area, cards);
    cardSub->resize(620, 400);
    auto *blank = new TDruckKarteiLeerWindow;
    QMdiSubWindow *blankSub = showChildWindow(area, blank);
    blankSub->resize(460, 220);

    // Stays 0 unless a grab can't be saved; the lambdas capture it by reference, so the value
    // returned after exec reflects both timers.
    int rc = 0;
    auto save = [&](QWidget *widget, const QString &name) {
        if (!widget->grab().save(out.filePath(name)))
            rc = 3;
    };
    // At 700 ms the sub-windows have been shown and laid out: the two card windows are grabbed
    // first, then the book is activated and its search is started with "Bäretswil" as the citizen
    // place, so the result is there before the second timer.
    QTimer::singleShot(700, &main, [&] {
        save(cardSub, u"card-window.png"_s);
        save(blankSub, u"blank-card-window.png"_s);
        area->setActiveSubWindow(bookSub);
        book->findChild<QComboBox *>(u"Buergerort"_s)->setCurrentText(u"Bäretswil"_s);
        book->SuchenBtnClick();
    });
    // 800 ms after the search the book is grabbed, and exit(rc) makes app.exec below return.
    QTimer::singleShot(1500, &main, [&] {
        save(bookSub, u"family-book-window.png"_s);
        app.exit(rc);
    });
    app.exec();
    // The sub-windows are closed while the configuration is still open, before closeConfiguration.
    for (QMdiSubWindow *w : area->subWindowList())
        w->close();
    closeConfiguration();
    return rc;
}
