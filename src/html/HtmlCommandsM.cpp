// "Karteiblätter && Listen erzeugen...", "Ortsfamilienbuch erzeugen ...",
// "Vorfahrenlisten erzeugen ..." and "HTML-Dateien &anzeigen..." of
// "HT&ML, Web, Drucken".
#include "html/HtmlBlattListeM.h"
#include "html/HtmlOFBM.h"
#include "html/HtmlVorfahrenListeM.h"
#include "html/HtmlViewerM.h"
#include "shell/ChildWindowM.h"
#include "shell/CommandRegistryM.h"
#include "shell/Configuration.h"
#include "shell/DeskViewM.h"

#include <QFileDialog>
#include <QKeySequence>

using namespace Qt::StringLiterals;

namespace {

void showPage(TDeskView &desk, const QString &file)
{
    auto *viewer = new THtmlViewer;
    if (viewer->showFile(file))
        showChildWindow(desk.mdiArea(), viewer);
    else
        delete viewer;
}

void showGenerator(TDeskView &desk)
{
    auto *window = new THtmlBlattListe;
    window->showSite = [&desk](const QString &index) { showPage(desk, index); };
    showChildWindow(desk.mdiArea(), window);
}

template <class Window>
void showBookWindow(TDeskView &desk)
{
    auto *window = new Window;
    window->showSite = [&desk](const QString &index) { showPage(desk, index); };
    showChildWindow(desk.mdiArea(), window);
}

void chooseAndShowPage(TDeskView &desk)
{
    const QString start = TheConfiguration ? TheConfiguration->databaseDirectory() : QString();
    const QString file = QFileDialog::getOpenFileName(&desk, u"HTML-Datei anzeigen"_s, start,
                                                      u"HTML-Dateien (*.html *.htm)"_s);
    if (!file.isEmpty())
        showPage(desk, file);
}

} // namespace

void registerHtmlCommands(TCommandRegistry &registry)
{
    const QString menu = u"HtmlWebDrucken1"_s;
    // Ctrl+H belongs to "Favoriten und &Verlauf" as well. Two actions with one
    // key fire neither in Qt, so this entry only shows the key and the menu
    // entry that comes first in the menu bar receives it.
    registry.addCommand({.id = u"KarteiblaetterListen1"_s, .menu = menu, .position = 10,
                         .caption = u"Karteiblätter && Listen erzeugen..."_s + QLatin1Char('\t')
                                    + QKeySequence(Qt::CTRL | Qt::Key_H).toString(QKeySequence::NativeText),
                         .handler = showGenerator});
    registry.addCommand({.id = u"Ortsfamilienbuch1"_s, .menu = menu, .position = 20,
                         .caption = u"Ortsfamilienbuch erzeugen ..."_s, .handler = showBookWindow<THtmlOFB>});
    registry.addCommand({.id = u"Vorfahrenlisten1"_s, .menu = menu, .position = 30,
                         .caption = u"Vorfahrenlisten erzeugen ..."_s, .handler = showBookWindow<THtmlVorfahrenListe>});
    registry.addCommand({.id = u"HtmlAnzeigen1"_s, .menu = menu, .position = 50, .separatorBefore = true,
                         .caption = u"HTML-Dateien &anzeigen..."_s, .handler = chooseAndShowPage});
}
