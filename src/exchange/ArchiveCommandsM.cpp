// "Kinlore-&Archiv" in "&Datenbank": backing a database up into an archive
// and restoring one. Both run with the database closed.
#include "exchange/ArchiveDialogsM.h"
#include "shell/CommandRegistryM.h"
#include "shell/Configuration.h"
#include "shell/DeskViewM.h"
#include "shell/RecentFiles.h"

using namespace Qt::StringLiterals;

namespace {

// The database a dialog names after its run: opened, and first among the
// recently used files.
void openAfterwards(TDeskView &desk, const QString &configFile)
{
    // An empty name means the dialog asks for no database to open; the file joins the recent list
    // only when opening it succeeded.
    if (!configFile.isEmpty() && desk.openDatabase(configFile))
        TRecentFiles().add(configFile);
}

void backUp(TDeskView &desk)
{
    // Read while a database may still be open; when TheConfiguration is null both stay empty and
    // the dialog starts without a database.
    QString configFile, title;
    if (TheConfiguration) {
        configFile = TheConfiguration->configFile();
        title = TheConfiguration->allgemein().Titel;
    }
    // Declining the question ends the command without showing the dialog.
    if (!desk.askCloseDatabase(u"Um den Datenbankexport zu starten, muss die aktuelle Datenbank zuerst "
                                "geschlossen werden."_s))
        return;
    TDBExporto dialog(configFile, title, &desk);
    // Only an accepted dialog, one that finished its work, can name a database to open.
    if (dialog.exec() == QDialog::Accepted)
        openAfterwards(desk, dialog.databaseToOpen());
}

void restore(TDeskView &desk)
{
    if (!desk.askCloseDatabase(u"Um den Datenbankimport zu starten, muss die aktuelle Datenbank zuerst "
                                "geschlossen werden."_s))
        return;
    // Restoring needs no current database: the archive and the target folders are chosen in the
    // dialog.
    TDBImporto dialog(&desk);
    if (dialog.exec() == QDialog::Accepted)
        openAfterwards(desk, dialog.databaseToOpen());
}

} // namespace

void registerArchiveCommands(TCommandRegistry &registry)
{
    // A submenu under Datenbank1 at position 60, after a separator; always available, since both
    // commands close the database themselves before they run.
    registry.addMenu({.id = u"Archiv1"_s, .parent = u"Datenbank1"_s, .position = 60, .separatorBefore = true,
                      .caption = u"Kinlore-&Archiv"_s, .availability = TAvailability::Always});
    // Both commands are ordered by position, so sichern (10) comes before einlesen (20).
    registry.addCommand({.id = u"DatenSichern1"_s, .menu = u"Archiv1"_s, .position = 10,
                         .caption = u"&Daten sichern..."_s, .availability = TAvailability::Always,
                         .handler = backUp});
    registry.addCommand({.id = u"DatenEinlesen1"_s, .menu = u"Archiv1"_s, .position = 20,
                         .caption = u"&Daten einlesen..."_s, .availability = TAvailability::Always,
                         .handler = restore});
}
