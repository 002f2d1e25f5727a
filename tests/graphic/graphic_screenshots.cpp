// Takes the screenshots of the graphic window (orientations 0 and 1) and of
// the three pages of the graphic-options dialog on the demo family. Run
// under Xvfb; not part of the test suite.
//   kinlore_graphic_screenshots OUTPUT_DIR
#include "common/YesUserInterface.h"
#include "gedcom/AhnenImportTarget.h"
#include "gedcom/GedImporter.h"
#include "graphic/GraphOptionViewM.h"
#include "graphic/GraphViewM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"
#include "base/UserInterface.h"

#include <QApplication>
#include <QDir>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QTest::qWait(50);
    }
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
    {
        TAhnenImportTarget target(*TheDatabase);
        TGedImporter importer(QStringLiteral(KINLORE_DEMO_DIR) + u"/kinlore-demo.ged"_s, target);
        importer.options.askForTagTitles = false;
        importer.run();
    }
    TheConfiguration->graphOptions().MaxGenerationen = 3;
    for (int orientation : {0, 1}) {
        TheConfiguration->setOptionInt(0, orientation);
        TGraphView view;
        view.resize(1100, 760);
        view.show();
        view.showPerson(TheDatabase->getPerson(1));
        view.zoomBar()->setValue(orientation == 0 ? 15 : 16);
        settle();
        view.grab().save(out.filePath(u"graphic-window-o%1.png"_s.arg(orientation)));
    }
    TGraphOptionView dialog(*TheConfiguration);
    dialog.show();
    auto *tabs = dialog.findChild<QTabWidget *>();
    const QStringList names = {u"graphic-options-daten.png"_s, u"graphic-options-aussehen.png"_s,
                               u"graphic-options-baumart.png"_s};
    for (int page = 0; page < 3; ++page) {
        tabs->setCurrentIndex(page);
        settle();
        dialog.grab().save(out.filePath(names[page]));
    }
    dialog.close();
    closeConfiguration();
    return 0;
}
