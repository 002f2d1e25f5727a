// Takes the screenshots of the graphic window (orientations 0 and 1), of
// the three pages of the graphic-options dialog, of the three object
// dialogs and of a graphic with a free text and a picture object, on the
// demo family. Run under Xvfb; not part of the test suite.
//   kinlore_graphic_screenshots OUTPUT_DIR
#include "common/YesUserInterface.h"
#include "gedcom/AhnenImportTarget.h"
#include "gedcom/GedImporter.h"
#include "graphic/GraphObjBildM.h"
#include "graphic/GraphObjPersonM.h"
#include "graphic/GraphObjTextM.h"
#include "graphic/GraphOptionViewM.h"
#include "graphic/GraphViewM.h"
#include "graphic/GraphicObjects.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"
#include "base/UserInterface.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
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

// The window with its frame and caption, as the window manager draws it.
void grabFramed(QWidget &window, const QString &file)
{
    window.raise();
    window.activateWindow();
    settle();
    const QRect frame = window.frameGeometry();
    QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(file);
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

    // A graphic with a free text and a picture object, and the object
    // dialogs as they open on it.
    TheConfiguration->setOptionInt(0, 0);
    TGraphView view;
    view.resize(1100, 760);
    view.show();
    view.showPerson(TheDatabase->getPerson(1));
    view.zoomBar()->setValue(15);
    settle();
    TGraphicDoc &doc = view.document();
    QFont font(u"Arial"_s, 16);
    font.setBold(true);
    font.setItalic(true);
    const TRect64 first = doc.elements().front()->getBounds();
    addTextObject(doc, u"Familie Keller aus Zürich"_s, font,
                  QPoint(int(first.right) + 60, int(first.top)));
    const QString crest = QStringLiteral(KINLORE_DEMO_DIR) + u"/media/wappen-keller.bmp"_s;
    addPicture(doc, crest, TPictureUse::Object, 100, QPoint(int(first.left) - 140, int(first.top) - 10));
    view.canvas()->viewport()->update();
    settle();
    view.grab().save(out.filePath(u"graphic-window-objects.png"_s));

    TGraphObjText text(&view);
    text.setText(u"Familie Keller aus Zürich"_s);
    text.setChosenFont(font);
    text.show();
    grabFramed(text, out.filePath(u"graphic-object-text.png"_s));
    text.close();

    TGraphObjBild picture(doc.settings().mediaDirectory, &view);
    picture.setFile(crest);
    picture.show();
    grabFramed(picture, out.filePath(u"graphic-object-picture.png"_s));
    picture.close();

    TGraphObjPerson person(doc.settings().mediaDirectory, &view);
    // A partner's box with its marriage line; the demo graphic shows no
    // pictures, so the dialog gets her portrait from the demo media.
    for (const auto &box : doc.elements()) {
        if (box->displayName.contains(u"Verena"_s) && !box->lines[0].isEmpty()) {
            TGraphicElement shown = *box;
            shown.pictureFile = QStringLiteral(KINLORE_DEMO_DIR) + u"/media/verena-gaemperle.jpg"_s;
            person.showBox(shown);
            break;
        }
    }
    person.show();
    grabFramed(person, out.filePath(u"graphic-object-person.png"_s));
    person.close();
    closeConfiguration();
    return 0;
}
