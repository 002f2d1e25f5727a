// Takes the README's screenshots: run under a real X server (Xvfb) with a
// database created by `kinlore-cli create`. Not part of the test suite.
//   kinlore_screenshots DIR/Kinlore.kl OUTPUT_DIR
#include "shell/AccessLayerHooks.h"
#include "relationship/VerwandtschaftM.h"
#include "shell/DeskViewM.h"
#include "shell/NewDatabaseDlgM.h"
#include "shell/ViewManagerM.h"
#include "controls/DakoComp.h"
#include "person/QuellenDlgM.h"
#include "search/DuplikatSucheM.h"
#include "search/SuchenComplexDlgM.h"
#include "search/SuchenSimpleDlgM.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTranslator>

#include <algorithm>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(u"Kinlore"_s);
    QApplication::setApplicationName(u"Kinlore"_s);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3)
        return 1;
    // --bildschirm OUTPUT.png: the whole screen of the X server, frames of
    // the window manager included (the program itself runs beside).
    if (args[1] == QLatin1String("--bildschirm")) {
        const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(args[2]);
        return saved ? 0 : 2;
    }
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::German), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    installAccessLayerHooks();
    const QDir out(args[2]);

    TDeskView desk;
    TViewManager viewManager(desk.mdiArea());
    desk.connectViewManager(viewManager);
    desk.createLongLivedWindows();
    desk.resize(1200, 760);
    desk.show();
    // The tip of the day may open with the database; it is not in the pictures.
    QTimer::singleShot(700, &desk, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    desk.startWith({args[1]});
    desk.showStatus(u"Datenbank geöffnet."_s);
    if (args.value(3) == QLatin1String("demo")) {
        // The demo family: a few person windows and the relationship
        // calculator between two cousins.
        for (int id : {1, 2, 20})
            viewManager.openView(2, nullptr, id);
        desk.mdiArea()->cascadeSubWindows();
        if (TVerwandtschaft *calc = openRelationshipCalculator(desk.mdiArea())) {
            calc->setPerson(1, args.value(4).toInt());
            calc->setPerson(2, args.value(5).toInt());
            calc->calculateBtnClick();
            if (QMdiSubWindow *sub = desk.mdiArea()->activeSubWindow())
                sub->setGeometry(380, 180, 780, 420);
        }
    } else if (args.value(3) == QLatin1String("toolbar")) {
        // The tool bar with a person window active (all view buttons shown);
        // run with QT_SCALE_FACTOR=2 for a large, sharp picture.
        viewManager.openView(vkPersonStd, nullptr, args.value(4).toInt());
        QTimer::singleShot(1200, &desk, [&] {
            QToolBar *bar = desk.findChild<QToolBar *>();
            int right = 0;
            for (QAction *a : bar->actions())
                if (a->isVisible())
                    right = std::max(right, bar->actionGeometry(a).right());
            bar->grab(QRect(0, 0, right + 6, bar->height())).save(out.filePath(u"toolbar.png"_s));
            app.exit(0);
        });
        const int rc = app.exec();
        desk.closeDatabaseByUser();
        return rc;
    } else if (args.value(3) == QLatin1String("trees")) {
        // An ancestors tree, a descendants tree and the quick search of the
        // demo family: PERSON_WITH_ANCESTORS FOUNDER SURNAME_PREFIX.
        viewManager.openView(vkVorfahren, nullptr, args.value(4).toInt());
        viewManager.openView(vkNachfahren, nullptr, args.value(5).toInt());
        desk.mdiArea()->tileSubWindows();
        desk.action(u"PersonSuchen1"_s)->trigger();
        if (auto *search = desk.findChild<TSuchenSimpleDlg *>()) {
            search->SuchAttr->setCurrentIndex(1);
            search->Suchtext->setText(args.value(6));
            search->SuchenBtnClick();
            QTimer::singleShot(1200, search, [search, out] {
                search->grab().save(out.filePath(u"quick-search.png"_s));
            });
        }
        QTimer::singleShot(1500, &desk, [&] {
            desk.grab().save(out.filePath(u"trees.png"_s));
            app.exit(0);
        });
        const int rc = app.exec();
        desk.closeDatabaseByUser();
        return rc;
    } else if (args.value(3) == QLatin1String("searches")) {
        // The extended search (surnames beginning with SURNAME_PREFIX, born
        // from 1800) and the sources list of the demo family.
        desk.action(u"ErweiterteSuche1"_s)->trigger();
        desk.action(u"Quellen1"_s)->trigger();
        TSuchenComplexDlg *search = desk.extendedSearchWindow();
        TQuellenDlg *sources = desk.sourcesWindow();
        search->Suchtext1->setText(args.value(4));
        search->SuchAttr1->setCurrentIndex(1);
        search->Sort1->setCurrentIndex(1);
        search->Sort2->setCurrentIndex(0);
        search->GeburtStart->setDatum(u"1800.00.00"_s);
        search->SuchenBtnClick();
        search->PersonListBox->selectRow(1);
        sources->AnzeigenBtnClick();
        QTimer::singleShot(1200, &desk, [&] {
            search->grab().save(out.filePath(u"extended-search.png"_s));
            sources->grab().save(out.filePath(u"sources.png"_s));
            app.exit(0);
        });
        const int rc = app.exec();
        desk.closeDatabaseByUser();
        return rc;
    } else if (args.value(3) == QLatin1String("duplicates")) {
        // The duplicate search's result tree with the default settings, the
        // first findings expanded (a database holding a family twice).
        desk.action(u"Duplikatesuche1"_s)->trigger();
        auto *search = desk.findChild<TDuplikatSuche *>();
        if (QMdiSubWindow *sub = desk.mdiArea()->activeSubWindow())
            sub->setGeometry(10, 10, 900, 600);
        search->SuchenBtnClick();
        for (int row = 0; row < 6; ++row)
            search->dupTree->expand(search->model->index(row, 0));
        search->dupTree->setCurrentIndex(search->model->index(0, 0, search->model->index(1, 0)));
        QTimer::singleShot(1200, &desk, [&] {
            if (QMdiSubWindow *sub = desk.mdiArea()->activeSubWindow())
                sub->grab().save(out.filePath(u"duplicates.png"_s));
            search->tabs->setCurrentIndex(0);
            QTimer::singleShot(600, &desk, [&] {
                if (QMdiSubWindow *sub = desk.mdiArea()->activeSubWindow())
                    sub->grab().save(out.filePath(u"duplicates-settings.png"_s));
                app.exit(0);
            });
        });
        const int rc = app.exec();
        desk.closeDatabaseByUser();
        return rc;
    } else {
        desk.action(u"Datenaenderungsprotokoll1"_s)->trigger();
        if (QMdiSubWindow *sub = desk.mdiArea()->activeSubWindow())
            sub->setGeometry(20, 20, 720, 380);
    }

    QTimer::singleShot(1500, &desk, [&] {
        desk.grab().save(out.filePath(u"main-window.png"_s));
        auto *dialog = new TNewDatabaseDlg(&desk);
        dialog->nameEdit()->setText(u"Familie Muster"_s);
        dialog->next();
        dialog->show();
        QTimer::singleShot(800, dialog, [&app, dialog, out] {
            dialog->grab().save(out.filePath(u"new-database.png"_s));
            app.exit(0);
        });
    });
    const int rc = app.exec();
    desk.closeDatabaseByUser();
    return rc;
}
