// Takes the README's screenshot of TableEnlarger: run under a real X server
// (Xvfb) with a window manager. Not part of the test suite.
//   enlarger_screenshot OUTPUT.png
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "store/engine/Table.h"
#include "tools/TableEnlarger/TableEnlargerM.h"

#include <QApplication>
#include <QComboBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2)
        return 1;
    QTranslator qtGerman;
    if (qtGerman.load(QLocale(QLocale::German), u"qtbase"_s, u"_"_s,
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtGerman);

    // A person table as old databases have it: 4096 bytes per block.
    QTemporaryDir dir;
    TTable table;
    table.setDatabaseName(dir.path());
    createTable(table, kPersonTable);
    TTable::restructure(table.filePath(), u"BLOCK SIZE"_s, u"4096"_s);

    TTableEnlarger window;
    window.setFileChooser([&] { return table.filePath(); });
    window.resize(660, 330);
    window.move(40, 40);
    window.show();
    window.OpenItemClick();
    window.findChild<QComboBox *>(u"BSCombo"_s)->setCurrentText(u"32768"_s);
    int result = 2;
    QTimer::singleShot(1500, &window, [&] {
        const QRect frame = window.frameGeometry();
        result = QGuiApplication::primaryScreen()
                         ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                         .save(args[1])
                     ? 0
                     : 2;
        app.quit();
    });
    app.exec();
    return result;
}
