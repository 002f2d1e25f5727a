// Takes the screenshots of the person window: imports the demo family into
// a new database and photographs the pages of a person with parents, a
// marriage and children. Run under Xvfb; not part of the test suite.
//   kinlore_person_screenshots OUTPUT_DIR
#include "common/YesUserInterface.h"
#include "gedcom/AhnenImportTarget.h"
#include "gedcom/GedImporter.h"
#include "person/PersonStdViewM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "shell/ViewManagerM.h"
#include "shell/ViewWindowsM.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"
#include "base/UserInterface.h"
#include "store/engine/Table.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Says yes to every question of the database creation and keeps quiet.
// The first person with both parents, a marriage and at least two children.
int personWithFamily()
{
    QList<int> ids;
    TTable &persons = TheDatabase->personTable();
    persons.cancelRange();
    for (persons.first(); !persons.eof(); persons.next())
        ids << persons.asInteger(u"Id"_s);
    for (int id : std::as_const(ids)) {
        std::unique_ptr<TPersonDetail> p = TheDatabase->getPersonDetail(id);
        if (p->Vater > 0 && p->Mutter > 0 && !p->partners().isEmpty() && p->children().count() >= 2)
            return id;
    }
    return ids.value(0);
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
    const QString media = QDir(dir.path()).filePath(u"media"_s);
    if (!createDatabase(dir.path(), media, u"Familie Demo"_s))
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
    main.resize(900, 700);
    TViewManager views(area);
    registerViewWindows(views);
    main.show();
    auto *view = qobject_cast<TPersonStdView *>(views.openView(vkPersonStd, nullptr, personWithFamily()));
    if (!view)
        return 3;
    QMdiSubWindow *sub = TViewManager::subWindowOf(view);
    sub->showMaximized();

    const struct
    {
        int page;
        const char16_t *file;
    } shots[] = {{TPersonStdView::pgPerson, u"person-window-person.png"},
                 {TPersonStdView::pgDetails, u"person-window-details.png"},
                 {TPersonStdView::pgEhe, u"person-window-ehe.png"},
                 {TPersonStdView::pgElternKinder, u"person-window-eltern-kinder.png"}};
    int step = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (step > 0)
            sub->grab().save(out.filePath(QString::fromUtf16(shots[step - 1].file)));
        if (step == int(std::size(shots))) {
            timer.stop();
            app.exit(0);
            return;
        }
        view->pages()->setCurrentIndex(shots[step].page);
        ++step;
    });
    timer.start(700);
    const int rc = app.exec();
    for (QMdiSubWindow *w : area->subWindowList())
        w->close();
    closeConfiguration();
    return rc;
}
