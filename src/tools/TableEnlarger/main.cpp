// TableEnlarger: changes the block size, level and strict integrity of one
// table ("Vergrösserung von Datenbanktabellen").
#include "tools/TableEnlarger/TableEnlargerM.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Vergrösserung von Datenbanktabellen"_s);
    QTranslator qtGerman;
    if (qtGerman.load(QLocale(QLocale::German), u"qtbase"_s, u"_"_s,
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtGerman);
    TTableEnlarger window;
    window.resize(660, 330);
    window.show();
    return app.exec();
}
