#include "shell/DeskViewM.h"
#include "store/TableDefinitions.h"
#include "store/engine/EngineError.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTranslator>

// Until databases are opened through their configuration file, Kinlore
// starts on a database directory: the one given on the command line, or an
// empty one in the user's data directory that it creates on first start.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kinlore"));
    QApplication::setApplicationName(QStringLiteral("Kinlore"));

    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    QString dir = QApplication::arguments().value(1);
    if (dir.isEmpty())
        dir = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Leer"));

    TDeskView desk;
    try {
        QDir().mkpath(dir);
        createMissingTables(dir);
        desk.setDatabasePath(QDir::toNativeSeparators(dir));
    } catch (const EDBEngineError &e) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Kinlore"), e.fullText(), QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    desk.show();
    return app.exec();
}
