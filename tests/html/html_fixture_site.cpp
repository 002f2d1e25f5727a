// kinlore_html_fixture: the web sites the browser check opens.
//
//   kinlore_html_fixture DIR [--hostile] [--copy] [--no-person-pages]
//
// Creates the test family (or its hostile form, whose database title is the
// hostile text as well) as a database in DIR/db and writes its site into
// DIR/web with the database's web options; --copy switches copying the media
// on (option 15), --no-person-pages leaves the person pages out. Prints the
// site directory. Exit 0 on success, 2 on failure.
#include "HtmlFixture.h"
#include "base/IniFile.h"
#include "base/UserInterface.h"
#include "html/HtmlGenerator.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "store/DatabaseCreation.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    QTextStream err(stderr);
    if (args.isEmpty()) {
        err << "Aufruf: kinlore_html_fixture VERZEICHNIS [--hostile] [--copy] [--no-person-pages]\n";
        return 1;
    }
    const QDir dir(args[0]);
    const bool hostile = args.contains(u"--hostile"_s);
    const QString db = dir.filePath(u"db"_s);
    if (!createDatabase(db, db + u"/Media"_s, hostile ? kHostileText : u"Familie Muster"_s)) {
        err << "Die Datenbank kann nicht angelegt werden.\n";
        return 2;
    }
    const QString kl = db + u"/Kinlore.kl"_s;
    {
        TIniFile file(kl);
        file.writeString(u"Options"_s, u"8"_s, u"False"_s);
        file.writeString(u"Options"_s, u"15"_s, args.contains(u"--copy"_s) ? u"True"_s : u"False"_s);
        file.writeString(u"Allgemein"_s, u"StartPerson"_s, u"1"_s);
        file.updateFile();
    }
    installAccessLayerHooks();
    openConfiguration(kl);
    const bool filled = hostile ? fillHostileFixture(*TheDatabase, TheConfiguration->mediaDirectory())
                                : fillHtmlFixture(*TheDatabase, TheConfiguration->mediaDirectory());
    THtmlOptions options = htmlOptionsFromConfiguration(*TheConfiguration);
    options.directory = dir.filePath(u"web"_s);
    options.documents[size_t(THtmlDocument::Persons)] = !args.contains(u"--no-person-pages"_s);
    if (hostile) {
        options.author = kHostileText;
        options.homePageText = kHostileText;
        for (int code = 0; code < 112; ++code)
            options.attributes.set(size_t(code));
    } else {
        options.attributes.set(102);
        options.attributes.set(22);
        options.attributes.set(24);
        options.attributes.set(25);
    }
    THtmlGenerator generator(*TheDatabase, options);
    const TResult<TJobEnd> end = generator.run();
    closeConfiguration();
    if (!filled || !end || *end != TJobEnd::Done) {
        err << "Die Web-Seiten konnten nicht erstellt werden.\n";
        return 2;
    }
    QTextStream(stdout) << options.directory << '\n';
    return 0;
}
