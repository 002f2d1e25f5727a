// The menu bar and the shell's own commands: "&Datenbank", "&Bearbeiten",
// "&Einstellungen", "&Hilfe", the hidden development menu and the tool bar's
// text buttons.
#include "shell/CommandRegistryM.h"
#include "shell/Configuration.h"
#include "shell/DatabaseInfoDlgM.h"
#include "shell/DeskViewM.h"
#include "shell/EinstellungenDlgM.h"
#include "shell/HelpContext.h"
#include "shell/ViewManagerM.h"
#include "store/AhnenDB.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Registers the ten menus of the menu bar in table order. Datenbank, Hilfe and the development
// menu are marked TAvailability::Always; the other seven are marked TAvailability::WithDatabase.
void addMenuBar(TCommandRegistry &registry)
{
    // One row per menu. The id is the key that commands give as .menu to land in that menu;
    // visible false keeps the menu off the bar.
    const struct
    {
        QString id;
        QString caption;
        TAvailability availability;
        bool visible;
    } menus[] = {
        {u"Datenbank1"_s, u"&Datenbank"_s, TAvailability::Always, true},
        {u"Bearbeiten1"_s, u"&Bearbeiten"_s, TAvailability::WithDatabase, true},
        {u"Ansicht1"_s, u"&Ansicht"_s, TAvailability::WithDatabase, true},
        {u"Person1"_s, u"&Person"_s, TAvailability::WithDatabase, true},
        {u"Einstellungen1"_s, u"&Einstellungen"_s, TAvailability::WithDatabase, true},
        {u"HtmlWebDrucken1"_s, u"HT&ML, Web, Drucken"_s, TAvailability::WithDatabase, true},
        {u"Drucken1"_s, u"Druc&ken"_s, TAvailability::WithDatabase, true},
        {u"Fenster1"_s, u"&Fenster"_s, TAvailability::WithDatabase, true},
        {u"Hilfe1"_s, u"&Hilfe"_s, TAvailability::Always, true},
        // The development menu is never shown; its keys work all the same.
        {u"Entwicklung1"_s, u"Entwicklung"_s, TAvailability::Always, false},
    };
    // The += runs inside the initializer, so the first menu gets position 10 and the tenth
    // (Entwicklung1) gets 100.
    int position = 0;
    for (const auto &m : menus)
        registry.addMenu({.id = m.id, .position = position += 10, .caption = m.caption,
                          .availability = m.availability, .visible = m.visible});
}

// The handler of Senden1, which is registered hidden. An error box appears only when
// QDesktopServices::openUrl reports that no program took the mailto: URL.
void sendMail(TDeskView &desk)
{
    // An empty message in the user's mail program.
    if (!QDesktopServices::openUrl(QUrl(u"mailto:"_s)))
        desk.errorBox(u"Error sending mail"_s);
}

// Fills the Datenbank1 menu at positions 10 to 40 and 120 to 130, leaving 50 to 110 free.
// Oeffnen1, DatenbankNeu1 and Beenden1 are marked Always; Info, Senden and Schliessen take the
// registry's default availability.
void addDatabaseMenu(TCommandRegistry &registry)
{
    const QString menu = u"Datenbank1"_s;
    registry.addCommand({.id = u"Oeffnen1"_s, .menu = menu, .position = 10, .caption = u"&Oeffnen..."_s,
                         .availability = TAvailability::Always,
                         .handler = [](TDeskView &desk) { desk.openByDialog(); }});
    registry.addCommand({.id = u"DatenbankNeu1"_s, .menu = menu, .position = 20, .caption = u"&Neu..."_s,
                         .availability = TAvailability::Always,
                         .handler = [](TDeskView &desk) { desk.newDatabase(); }});
    registry.addCommand({.id = u"DatenbankInfo1"_s, .menu = menu, .position = 30, .caption = u"&Info"_s,
                         .handler = [](TDeskView &desk) {
                             // Without an open database (TheDatabase null) the command returns
                             // quietly instead of opening an empty info dialog.
                             if (!TheDatabase)
                                 return;
                             // The dialog lives on the stack with desk as its parent, and exec()
                             // blocks until it is closed.
                             TDatabaseInfoDlg dialog(&desk);
                             dialog.exec();
                         }});
    // Registered with a handler but visible = false, so it takes position 40 without appearing in
    // the menu.
    registry.addCommand({.id = u"Senden1"_s, .menu = menu, .position = 40, .caption = u"S&enden..."_s,
                         .visible = false, .handler = sendMail});
    // Positions 50 to 110 belong to the printer, archive, GEDCOM, export and
    // repair commands of other files.
    registry.addCommand({.id = u"Schliessen1"_s, .menu = menu, .position = 120, .separatorBefore = true,
                         .caption = u"&Schliessen"_s,
                         .handler = [](TDeskView &desk) { desk.closeDatabaseByUser(); }});
    // Beenden1 comes last at 130, after Schliessen1 at 120. Schliessen1 carries the separator that
    // sets both apart from the file commands.
    registry.addCommand({.id = u"Beenden1"_s, .menu = menu, .position = 130, .caption = u"&Beenden"_s,
                         .availability = TAvailability::Always,
                         .handler = [](TDeskView &desk) { desk.quit(); }});
}

// The edit commands work on the focused text control; their state follows
// it as the menu opens (TDeskView::updateEditMenu).
void addEditCommands(TCommandRegistry &registry)
{
    // All edit commands share this menu id.
    const QString menu = u"Bearbeiten1"_s;
    // One row per clipboard-style command. An empty QKeySequence, as for AllesAuswaehlen1, gives
    // the command no shortcut.
    const struct
    {
        QString id;
        QString caption;
        QKeySequence key;
    } commands[] = {
        {u"Rueckgaengig1"_s, u"&Rückgängig"_s, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {u"Ausschneiden1"_s, u"&Ausschneiden"_s, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {u"Kopieren1"_s, u"&Kopieren"_s, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {u"Einfuegen1"_s, u"&Einfügen"_s, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {u"Loeschen1"_s, u"Lösc&hen"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {u"AllesAuswaehlen1"_s, u"Alles aus&wählen"_s, QKeySequence()},
    };
    // Positions run 10 to 60 for the six rows. The separator goes before Ausschneiden1 (20),
    // splitting undo from the clipboard group. Each handler captures its own id by value and
    // passes it to desk.editCommand.
    int position = 0;
    for (const auto &c : commands)
        registry.addCommand({.id = c.id, .menu = menu, .position = position += 10,
                             .separatorBefore = c.id == u"Ausschneiden1", .caption = c.caption, .shortcut = c.key,
                             .handler = [id = c.id](TDeskView &desk) { desk.editCommand(id); }});
    // Comes after the six edit commands at 70 and is marked TAvailability::Never with no handler.
    // SuchenErsetzen1 follows it the same way at 80.
    registry.addCommand({.id = u"TextSuchen1"_s, .menu = menu, .position = 70, .separatorBefore = true,
                         .caption = u"Text &suchen"_s, .shortcut = QKeySequence(Qt::CTRL | Qt::Key_S),
                         .availability = TAvailability::Never});
    registry.addCommand({.id = u"SuchenErsetzen1"_s, .menu = menu, .position = 80,
                         .caption = u"Suchen &und ersetzen"_s, .availability = TAvailability::Never});

    // Tool bar buttons with no .menu. The hint serves as their caption, and command names the edit
    // command whose id each button forwards to desk.editCommand.
    const struct
    {
        QString id;
        QString hint;
        QString icon;
        QString command;
    } buttons[] = {
        {u"ToolAusschneiden1"_s, u"Text ausschneiden"_s, u"cut"_s, u"Ausschneiden1"_s},
        {u"ToolKopieren1"_s, u"Text kopieren"_s, u"copy"_s, u"Kopieren1"_s},
        {u"ToolEinfuegen1"_s, u"Text einfügen"_s, u"paste"_s, u"Einfuegen1"_s},
    };
    // Reset to 80 so the three buttons get tool bar positions 90, 100 and 110, with a separator
    // before the cut button.
    position = 80;
    for (const auto &b : buttons)
        registry.addCommand({.id = b.id, .caption = b.hint, .toolBarPosition = position += 10,
                             .toolBarSeparatorBefore = b.id == u"ToolAusschneiden1",
                             .icon = toolIcon(b.icon),
                             .handler = [command = b.command](TDeskView &desk) { desk.editCommand(command); }});
}

// Fills Einstellungen1: the general settings at 10, the keyword dialog at 40, then the four check
// toggles.
void addSettingsMenu(TCommandRegistry &registry)
{
    const QString menu = u"Einstellungen1"_s;
    registry.addCommand({.id = u"AllgemeineEinstellungen1"_s, .menu = menu, .position = 10,
                         .caption = u"&Allgemeine Einstellungen ..."_s, .handler = [](TDeskView &desk) {
                             // The settings dialog needs both the configuration and the desk's
                             // view manager; if either is null, the command does nothing.
                             if (!TheConfiguration || !desk.viewManager())
                                 return;
                             TEinstellungenDlg dialog(*TheConfiguration, *desk.viewManager(), &desk);
                             dialog.exec();
                         }});
    // 20 and 30: the print and graphic settings.
    registry.addCommand({.id = u"Schluesselworte1"_s, .menu = menu, .position = 40, .caption = u"Schlüsselworte ..."_s,
                         .handler = [](TDeskView &desk) { desk.showKeywordDialog(false); }});
    // Pairs of command id and caption. Every entry becomes a checkable menu item.
    const QPair<QString, QString> toggles[] = {
        {u"ErweiterterSuchdialogStandard1"_s, u"&Erweiterter Suchdialog als Standard"_s},
        {u"NeueFensterBenuetzen1"_s, u"&Neue Fenster benützen"_s},
        {u"Werkzeugleiste1"_s, u"&Werkzeugleiste "_s},
        {u"Statuszeile1"_s, u"&Statuszeile"_s},
    };
    // Starts at 40, the keyword dialog's slot, so the toggles get 50, 60, 70 and 80, with a
    // separator before the first one.
    int position = 40;
    for (const auto &[id, caption] : toggles)
        registry.addCommand({.id = id, .menu = menu, .position = position += 10,
                             .separatorBefore = id == u"ErweiterterSuchdialogStandard1", .caption = caption, .checkable = true,
                             .handler = [id](TDeskView &desk) { desk.toggleSetting(desk.action(id)); }});
}

// The Programminfo box. Each of its three resource lines shows the fixed figure 100 followed by "%
// frei".
void showProgramInfo(TDeskView &desk)
{
    const QString resources = u"% frei"_s;
    const QString text = u"Kinlore 6.0.15\n\n"_s + u"Systemressourcen: 100"_s + resources
                         + u"\nGrafikressourcen: 100"_s + resources + u"\nBenutzerressourcen: 100"_s + resources;
    QMessageBox box(QMessageBox::Information, u"Info"_s, text, QMessageBox::Ok, &desk);
    box.setObjectName(u"ProgramInfo"_s);
    // Uses the main window's icon scaled to 64×64 in place of the standard information icon.
    box.setIconPixmap(desk.windowIcon().pixmap(64, 64));
    // Stored as the dynamic property helpContext, in the same way TTipDlg marks itself with
    // hcTipOfDay.
    box.setProperty("helpContext", int(hcProgramInfo));
    box.exec();
}

// Fills Hilfe1 (overview on F1, program info) and the hidden Entwicklung1 menu. The Entwicklung1
// commands are marked Always and carry Ctrl+Shift shortcuts.
void addHelpAndDevelopment(TCommandRegistry &registry)
{
    registry.addCommand({.id = u"Uebersicht1"_s, .menu = u"Hilfe1"_s, .position = 10, .caption = u"&Uebersicht"_s,
                         .shortcut = QKeySequence(Qt::Key_F1), .availability = TAvailability::Always,
                         .handler = [](TDeskView &desk) { desk.showHelp(0); }});
    registry.addCommand({.id = u"Programminfo1"_s, .menu = u"Hilfe1"_s, .position = 20, .separatorBefore = true,
                         .caption = u"Programminf&o ..."_s, .availability = TAvailability::Always,
                         .handler = showProgramInfo});

    const QString menu = u"Entwicklung1"_s;
    registry.addCommand({.id = u"Debug1"_s, .menu = menu, .position = 10, .caption = u"&Debug"_s,
                         .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
                         .availability = TAvailability::Always, .handler = [](TDeskView &desk) {
                             // Flips the log window between shown and hidden on each press of
                             // Ctrl+Shift+D.
                             desk.logWindow()->setVisible(!desk.logWindow()->isVisible());
                         }});
    registry.addCommand({.id = u"ClearDebug1"_s, .menu = menu, .position = 20, .caption = u"Clear Debug"_s,
                         .availability = TAvailability::Always,
                         .handler = [](TDeskView &desk) { desk.logView()->clear(); }});
    // A key reserved for test runs: it does nothing, and says nothing either.
    registry.addCommand({.id = u"Testrun1"_s, .menu = menu, .position = 30, .caption = u"Testrun"_s,
                         .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
                         .availability = TAvailability::Always, .handler = [](TDeskView &) {}});
}

} // namespace

// Registers everything the shell itself offers. The menu bar goes first, ahead of every command
// that names one of its menus by id.
void registerShellCommands(TCommandRegistry &registry)
{
    addMenuBar(registry);
    addDatabaseMenu(registry);
    addEditCommands(registry);
    addSettingsMenu(registry);
    addHelpAndDevelopment(registry);
}
