// The menus and the tool bar of the main window, and the rules that enable
// their entries.
#include "shell/Configuration.h"
#include "shell/DeskViewM.h"
#include "shell/HelpWindowM.h"
#include "shell/PendingFunctions.h"
#include "shell/ViewManagerM.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// A tool-bar glyph: a rounded tile with a short label, drawn at run time so
// the tool bar looks the same on every system.
QIcon glyph(const QString &label, const QColor &colour)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(140), 2));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(3, 3, 42, 42), 9, 9);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(label.size() > 2 ? 14 : 20);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, label);
    return QIcon(pixmap);
}

struct TTextControl
{
    QLineEdit *line = nullptr;
    QTextEdit *text = nullptr;
    QPlainTextEdit *plain = nullptr;
    bool readOnly() const
    {
        return line ? line->isReadOnly() : text ? text->isReadOnly() : plain ? plain->isReadOnly() : true;
    }
    bool hasSelection() const
    {
        return line ? line->hasSelectedText()
                    : text ? text->textCursor().hasSelection() : plain && plain->textCursor().hasSelection();
    }
    bool isValid() const { return line || text || plain; }
};

// The edit or combo box (or memo) behind a focused control.
TTextControl textControl(QWidget *w)
{
    TTextControl c;
    if (!w)
        return c;
    if (auto *combo = qobject_cast<QComboBox *>(w))
        c.line = combo->lineEdit();   // null for a list-only combo box: read-only
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        c.line = spin->findChild<QLineEdit *>();
    else
        c.line = qobject_cast<QLineEdit *>(w);
    if (!c.line) {
        c.text = qobject_cast<QTextEdit *>(w);
        c.plain = qobject_cast<QPlainTextEdit *>(w);
    }
    return c;
}

bool clipboardHasText()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
}

} // namespace

QAction *TDeskView::addCommand(QMenu *menu, const QString &name, const QString &text, const QKeySequence &key)
{
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    if (menu)
        menu->addAction(a);
    addAction(a);   // so its shortcut works while its menu is closed or hidden
    Q_ASSERT(!m_actions.contains(name));
    m_actions.insert(name, a);
    return a;
}

QMenu *TDeskView::addSubMenu(QMenu *parent, const QString &name, const QString &text)
{
    QMenu *menu = parent ? parent->addMenu(text) : menuBar()->addMenu(text);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name + u"Menu"_s);
    return menu;
}

void TDeskView::createMenus()
{
    createDatabaseMenu();
    createEditMenu();
    createViewMenu();
    createPersonMenu();
    createSettingsMenu();
    createWebMenu();
    createPrintMenu();
    createWindowMenu();
    createHelpMenu();
    createHiddenMenus();
}

void TDeskView::createDatabaseMenu()
{
    QMenu *m = addSubMenu(nullptr, u"Datenbank1"_s, u"&Datenbank"_s);
    m_datenbankMenu = m;
    connect(addCommand(m, u"Oeffnen1"_s, u"&Oeffnen..."_s), &QAction::triggered, this,
            &TDeskView::openByDialog);
    connect(addCommand(m, u"DatenbankNeu1"_s, u"&Neu..."_s), &QAction::triggered, this,
            &TDeskView::newDatabase);
    QAction *info = addCommand(m, u"DatenbankInfo1"_s, u"&Info"_s);
    connect(info, &QAction::triggered, this, &TDeskView::showDatabaseInfo);
    QAction *senden = addCommand(m, u"Senden1"_s, u"S&enden..."_s);
    senden->setVisible(false);   // hidden entry; see sendMail
    connect(senden, &QAction::triggered, this, &TDeskView::sendMail);
    m->addSeparator();
    addCommand(m, u"Druckereinrichtung1"_s, u"&Druckereinrichtung..."_s);
    m->addSeparator();
    QMenu *archiv = addSubMenu(m, u"Archiv1"_s, u"Kinlore-&Archiv"_s);
    addCommand(archiv, u"DatenSichern1"_s, u"&Daten sichern..."_s);
    addCommand(archiv, u"DatenEinlesen1"_s, u"&Daten einlesen..."_s);
    QMenu *gedcom = addSubMenu(m, u"Gedcom1"_s, u"&GEDCOM"_s);
    connect(addCommand(gedcom, u"GedcomSchreiben1"_s, u"&Datei schreiben..."_s),
            &QAction::triggered, this, &TDeskView::exportGedcom);
    connect(addCommand(gedcom, u"GedcomEinlesen1"_s, u"&Datei einlesen..."_s),
            &QAction::triggered, this, &TDeskView::importGedcom);
    QAction *foko = addCommand(m, u"FokoExport1"_s, u"&FOKO Export..."_s);
    QAction *tiny = addCommand(m, u"TinyTafelExport1"_s, u"&Tiny Tafel Export..."_s);
    QAction *text = addCommand(m, u"TextdateiExport1"_s, u"Te&xtdatei Export..."_s);
    m->addSeparator();
    addCommand(m, u"Reparatur1"_s, u"Reparatur..."_s);
    m->addSeparator();
    QAction *schliessen = addCommand(m, u"Schliessen1"_s, u"&Schliessen"_s);
    connect(schliessen, &QAction::triggered, this, [this] { closeDatabaseByUser(); });
    connect(addCommand(m, u"Beenden1"_s, u"&Beenden"_s), &QAction::triggered, this,
            &TDeskView::quit);
    m_databaseActions = {info, senden, gedcom->menuAction(), foko, tiny, text, schliessen};
    connect(m, &QMenu::aboutToShow, this, &TDeskView::updateRecentFilesMenu);
    updateRecentFilesMenu();
}

void TDeskView::createEditMenu()
{
    QMenu *m = addSubMenu(nullptr, u"Bearbeiten1"_s, u"&Bearbeiten"_s);
    m_databaseMenus << m;
    const struct
    {
        const char16_t *name;
        const char16_t *text;
        QKeySequence key;
    } commands[] = {
        {u"Rueckgaengig1", u"&Rückgängig", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {u"Ausschneiden1", u"&Ausschneiden", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {u"Kopieren1", u"&Kopieren", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {u"Einfuegen1", u"&Einfügen", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {u"Loeschen1", u"Lösc&hen", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {u"AllesAuswaehlen1", u"Alles aus&wählen", QKeySequence()},
    };
    for (const auto &c : commands) {
        const QString name = QString::fromUtf16(c.name);
        QAction *a = addCommand(m, name, QString::fromUtf16(c.text), c.key);
        connect(a, &QAction::triggered, this, [this, name] { editCommand(name); });
        if (name == u"Rueckgaengig1")
            m->addSeparator();
    }
    m->addSeparator();
    addCommand(m, u"TextSuchen1"_s, u"Text &suchen"_s, QKeySequence(Qt::CTRL | Qt::Key_S))
        ->setEnabled(false);
    addCommand(m, u"SuchenErsetzen1"_s, u"Suchen &und ersetzen"_s)->setEnabled(false);
    connect(m, &QMenu::aboutToShow, this, &TDeskView::updateEditMenu);
}

void TDeskView::createViewMenu()
{
    QMenu *m = addSubMenu(nullptr, u"Ansicht1"_s, u"&Ansicht"_s);
    m_databaseMenus << m;
    addCommand(m, u"Personendaten1"_s, u"&Personendaten"_s, QKeySequence(Qt::CTRL | Qt::Key_D));
    addCommand(m, u"Vorfahrenbaum1"_s, u"&Vorfahrenbaum"_s, QKeySequence(Qt::CTRL | Qt::Key_O));
    addCommand(m, u"Nachkommenbaum1"_s, u"&Nachkommenbaum"_s, QKeySequence(Qt::CTRL | Qt::Key_K));
    addCommand(m, u"Ahnengrafik1"_s, u"&Ahnengrafik"_s, QKeySequence(Qt::CTRL | Qt::Key_G));
    for (const char16_t *name : {u"Personendaten1", u"Vorfahrenbaum1", u"Nachkommenbaum1", u"Ahnengrafik1"})
        action(QString::fromUtf16(name))->setCheckable(true);
    m->addSeparator();
    addCommand(m, u"Quellen1"_s, u"Quellen..."_s, QKeySequence(Qt::CTRL | Qt::Key_Q));
    addCommand(m, u"Statistik1"_s, u"&Statistik..."_s);
    addCommand(m, u"Ahnengrafikdatei1"_s, u"Ahnengrafik&datei..."_s);
    connect(addCommand(m, u"Verwandtschaftsrechner1"_s, u"Verwandtschaftsrechner..."_s,
                       QKeySequence(Qt::CTRL | Qt::Key_R)),
            &QAction::triggered, this, &TDeskView::showRelationshipCalculator);
    addCommand(m, u"Duplikatesuche1"_s, u"Duplikatesuche..."_s,
               QKeySequence(Qt::CTRL | Qt::Key_P));
    addCommand(m, u"FavoritenUndVerlauf1"_s, u"Favoriten und &Verlauf"_s,
               QKeySequence(Qt::CTRL | Qt::Key_H));
    addCommand(m, u"AusgewaehltePersonen1"_s, u"Ausge&wählte Personen"_s,
               QKeySequence(Qt::CTRL | Qt::Key_W));
    QMenu *listen = addSubMenu(m, u"Hilfslisten1"_s, u"&Hilfslisten"_s);
    addCommand(listen, u"HilfslisteNamen1"_s, u"&Namen"_s);
    addCommand(listen, u"HilfslisteVornamen1"_s, u"Vornamen"_s);
    addCommand(listen, u"HilfslisteOrte1"_s, u"&Orte"_s);
    addCommand(listen, u"HilfslisteBerufe1"_s, u"&Berufe"_s);
    addCommand(listen, u"HilfslisteReligionen1"_s, u"&Religionen"_s);
    addCommand(listen, u"HilfslisteLaender1"_s, u"&Länder"_s);
    addCommand(listen, u"HilfslisteQuellen1"_s, u"&Quellenangaben"_s);
    addCommand(m, u"Plausibilitaetspruefung1"_s, u"Plausibilitätsprüfung..."_s);
    connect(addCommand(m, u"Datenaenderungsprotokoll1"_s, u"Datenänderungsprotokoll"_s),
            &QAction::triggered, this, &TDeskView::showChangeLog);
    connect(m, &QMenu::aboutToShow, this, &TDeskView::updateViewMenu);
}

void TDeskView::createPersonMenu()
{
    QMenu *m = addSubMenu(nullptr, u"Person1"_s, u"&Person"_s);
    m_databaseMenus << m;
    addCommand(m, u"PersonSuchen1"_s, u"&Suchen"_s, QKeySequence(Qt::CTRL | Qt::Key_F));
    addCommand(m, u"ErweiterteSuche1"_s, u"&Erweiterte Suche"_s,
               QKeySequence(Qt::CTRL | Qt::Key_E));
    m->addSeparator();
    addCommand(m, u"PersonNeu1"_s, u"&Neu"_s, QKeySequence(Qt::CTRL | Qt::Key_N));
    addCommand(m, u"PersonLoeschen1"_s, u"&Löschen"_s, QKeySequence(Qt::CTRL | Qt::Key_L));
    addCommand(m, u"EheLoeschen1"_s, u"&Ehe löschen"_s);
    QAction *familie = addCommand(m, u"Familienuebersicht1"_s, u"&Familienübersicht"_s);
    familie->setVisible(false);   // hidden entry without a function
    connect(m, &QMenu::aboutToShow, this, &TDeskView::updatePersonMenu);
}

void TDeskView::createSettingsMenu()
{
    QMenu *m = addSubMenu(nullptr, u"Einstellungen1"_s, u"&Einstellungen"_s);
    m_databaseMenus << m;
    addCommand(m, u"AllgemeineEinstellungen1"_s, u"&Allgemeine Einstellungen ..."_s);
    addCommand(m, u"DruckEinstellungen1"_s, u"&Druck Einstellungen ..."_s);
    addCommand(m, u"GrafikEinstellungen1"_s, u"Dadav&grafik-Einstellungen ..."_s);
    connect(addCommand(m, u"Schluesselworte1"_s, u"Schlüsselworte ..."_s),
            &QAction::triggered, this, [this] { showKeywordDialog(false); });
    m->addSeparator();
    const QPair<QString, QString> toggles[] = {
        {u"ErweiterterSuchdialogStandard1"_s, u"&Erweiterter Suchdialog als Standard"_s},
        {u"NeueFensterBenuetzen1"_s, u"&Neue Fenster benützen"_s},
        {u"Werkzeugleiste1"_s, u"&Werkzeugleiste "_s},
        {u"Statuszeile1"_s, u"&Statuszeile"_s},
    };
    for (const auto &[name, text] : toggles) {
        QAction *a = addCommand(m, name, text);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a] { toggleSetting(a); });
    }
}

void TDeskView::createWebMenu()
{
    QMenu *m = addSubMenu(nullptr, u"HtmlWebDrucken1"_s, u"HT&ML, Web, Drucken"_s);
    m_databaseMenus << m;
    // Ctrl+H belongs to "Favoriten und &Verlauf" as well. Two actions with one
    // key fire neither in Qt, so this entry only shows the key and the menu
    // entry that comes first in the menu bar receives it.
    addCommand(m, u"KarteiblaetterListen1"_s,
               u"Karteiblätter && Listen erzeugen..."_s + QLatin1Char('\t')
                   + QKeySequence(Qt::CTRL | Qt::Key_H).toString(QKeySequence::NativeText));
    addCommand(m, u"Ortsfamilienbuch1"_s, u"Ortsfamilienbuch erzeugen ..."_s);
    addCommand(m, u"Vorfahrenlisten1"_s, u"Vorfahrenlisten erzeugen ..."_s);
    addCommand(m, u"Nachkommenlisten1"_s, u"Nachkommenlisten erzeugen ..."_s)
        ->setVisible(false);   // hidden entry without a function
    m->addSeparator();
    addCommand(m, u"HtmlAnzeigen1"_s, u"HTML-Dateien &anzeigen..."_s);
}

void TDeskView::createPrintMenu()
{
    QMenu *m = addSubMenu(nullptr, u"Drucken1"_s, u"Druc&ken"_s);
    m_databaseMenus << m;
    const QPair<QString, QString> entries[] = {
        {u"DruckKarteiblatt1"_s, u"&Karteiblatt..."_s},
        {u"DruckLeeresKarteiblatt1"_s, u"&Leeres Karteiblatt..."_s},
        {u"DruckPersonenliste1"_s, u"&Personenliste..."_s},
        {u"DruckSpitzenahnen1"_s, u"Spit&zenahnen..."_s},
        {u"DruckVorfahrenliste1"_s, u"&Vorfahrenliste..."_s},
        {u"DruckStammlinie1"_s, u"&Stammlinie (Vaterlinie)..."_s},
        {u"DruckNachkommenliste1"_s, u"&Nachkommenliste..."_s},
        {u"DruckAdressliste1"_s, u"&Adressliste..."_s},
        {u"DruckNamenliste1"_s, u"Na&menliste..."_s},
        {u"DruckOrtsliste1"_s, u"&Ortsliste..."_s},
        {u"DruckOrtsfamilienbuch1"_s, u"Ortsfamilien&buch..."_s},
        {u"DruckFotoalbum1"_s, u"&Fotoalbum..."_s},
        {u"DruckKalender1"_s, u"&Kalender..."_s},
        {u"DruckGeburtenregister1"_s, u"Geburten-/Tauf&register..."_s},
        {u"DruckEheregister1"_s, u"&Eheregister..."_s},
        {u"DruckSterberegister1"_s, u"S&terbe-/Bestattungsregister..."_s},
    };
    for (const auto &[name, text] : entries)
        addCommand(m, name, text);
    addCommand(m, u"Dadavbuch1"_s, u"Dadav&buch"_s)->setVisible(false);
}

void TDeskView::createWindowMenu()
{
    QMenu *m = addSubMenu(nullptr, u"Fenster1"_s, u"&Fenster"_s);
    m_windowMenu = m;
    m_databaseMenus << m;
    connect(addCommand(m, u"Nebeneinander1"_s, u"&Nebeneinander anordnen"_s),
            &QAction::triggered, this, [this] { arrangeSubWindows(true); });
    connect(addCommand(m, u"Untereinander1"_s, u"&Untereinander anordnen"_s),
            &QAction::triggered, this, [this] { arrangeSubWindows(false); });
    connect(addCommand(m, u"Ueberlappend1"_s, u"Ueber&lappend anordnen"_s),
            &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
    connect(addCommand(m, u"NaechstesFenster1"_s, u"Nä&chstes Fenster"_s),
            &QAction::triggered, m_mdi, &QMdiArea::activateNextSubWindow);
    connect(addCommand(m, u"VorherigesFenster1"_s, u"&Vorheriges Fenster"_s),
            &QAction::triggered, m_mdi, &QMdiArea::activatePreviousSubWindow);
    connect(addCommand(m, u"SymboleAnordnen1"_s, u"&Symbole anordnen"_s),
            &QAction::triggered, this, &TDeskView::arrangeIcons);
    m->addSeparator();
    connect(addCommand(m, u"FensterKopieren1"_s,
                       u"&Aktuelles Fenster in Zwischenablage kopieren"_s),
            &QAction::triggered, this, &TDeskView::copyActiveWindowToClipboard);
    addCommand(m, u"FensterDrucken1"_s, u"Aktuelles &Fenster drucken..."_s);
    connect(addCommand(m, u"AlleFensterSchliessen1"_s, u"&Alle Fenster schliessen"_s),
            &QAction::triggered, this, &TDeskView::closeAllWindows);
    connect(m, &QMenu::aboutToShow, this, &TDeskView::updateWindowMenu);
}

void TDeskView::createHelpMenu()
{
    QMenu *m = addSubMenu(nullptr, u"Hilfe1"_s, u"&Hilfe"_s);
    connect(addCommand(m, u"Uebersicht1"_s, u"&Uebersicht"_s, QKeySequence(Qt::Key_F1)),
            &QAction::triggered, this, [this] { showHelp(0); });
    m->addSeparator();
    connect(addCommand(m, u"Programminfo1"_s, u"Programminf&o ..."_s),
            &QAction::triggered, this, &TDeskView::showProgramInfo);
}

void TDeskView::createHiddenMenus()
{
    // The development menu is never shown; its keys work all the same.
    QMenu *m = addSubMenu(nullptr, u"Entwicklung1"_s, u"Entwicklung"_s);
    m->menuAction()->setVisible(false);
    connect(addCommand(m, u"Debug1"_s, u"&Debug"_s,
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)),
            &QAction::triggered, this, &TDeskView::toggleLogWindow);
    connect(addCommand(m, u"ClearDebug1"_s, u"Clear Debug"_s), &QAction::triggered,
            m_logView, &QPlainTextEdit::clear);
    addCommand(m, u"Testrun1"_s, u"Testrun"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
}

void TDeskView::createToolBar()
{
    m_toolBar = addToolBar(u"Werkzeugleiste"_s);
    m_toolBar->setObjectName(u"ToolBar"_s);
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    const QColor blue(0x3b, 0x6e, 0xa5), green(0x2c, 0x6a, 0x3a), grey(0x6b, 0x6b, 0x6b), brown(0x8a, 0x5a, 0x2b);
    const struct
    {
        const char16_t *name;
        const char16_t *hint;
        const char16_t *label;
        QColor colour;
    } buttons[] = {
        {u"ToolNeuePerson1", u"Neuen Personeneintrag erstellen (F2)", u"+", green},
        {u"ToolSchnelleSuche1", u"Schnelle Personensuche (F3)", u"S", blue},
        {u"ToolErweiterteSuche1", u"Erweiterte Personensuche", u"ES", blue},
        {u"ToolPersonenauswahl1", u"Personenauswahl", u"PA", blue},
        {u"ToolVerwandtschaftsrechner1", u"Verwandtschaftsrechner", u"VR", brown},
        {u"ToolQuellen1", u"Quellen", u"Q", brown},
        {u"ToolFavoriten1", u"Favoriten und Verlauf", u"F", brown},
        {u"ToolDuplikatesuche1", u"Duplikatesuche", u"D", brown},
        {nullptr, nullptr, nullptr, grey},
        {u"ToolAusschneiden1", u"Text ausschneiden", u"X", grey},
        {u"ToolKopieren1", u"Text kopieren", u"C", grey},
        {u"ToolEinfuegen1", u"Text einfügen", u"V", grey},
        {nullptr, nullptr, nullptr, grey},
        {u"ToolPersonendaten1", u"Personendaten", u"P", green},
        {u"ToolVorfahrenbaum1", u"Vorfahrenbaum", u"VB", green},
        {u"ToolNachkommenbaum1", u"Nachkommenbaum", u"NB", green},
        {u"ToolAhnengrafik1", u"Ahnengrafik", u"AG", green},
    };
    for (const auto &b : buttons) {
        if (!b.name) {
            m_toolBar->addSeparator();
            continue;
        }
        const QString label = QString::fromUtf16(b.label);
        QAction *a = addCommand(nullptr, QString::fromUtf16(b.name), QString::fromUtf16(b.hint));
        a->setIcon(glyph(label, b.colour));
        a->setToolTip(QString::fromUtf16(b.hint));
        m_toolBar->addAction(a);
    }
    action(u"ToolNeuePerson1"_s)->setShortcut(QKeySequence(Qt::Key_F2));
    action(u"ToolSchnelleSuche1"_s)->setShortcut(QKeySequence(Qt::Key_F3));
    connect(action(u"ToolVerwandtschaftsrechner1"_s), &QAction::triggered, this,
            &TDeskView::showRelationshipCalculator);
    connect(action(u"ToolAusschneiden1"_s), &QAction::triggered, this,
            [this] { editCommand(u"Ausschneiden1"_s); });
    connect(action(u"ToolKopieren1"_s), &QAction::triggered, this,
            [this] { editCommand(u"Kopieren1"_s); });
    connect(action(u"ToolEinfuegen1"_s), &QAction::triggered, this,
            [this] { editCommand(u"Einfuegen1"_s); });
    for (const char16_t *name : {u"ToolPersonendaten1", u"ToolVorfahrenbaum1", u"ToolNachkommenbaum1", u"ToolAhnengrafik1"}) {
        QAction *a = action(QString::fromUtf16(name));
        a->setCheckable(true);
        a->setVisible(false);
    }
    m_toolBar->setVisible(false);
}

void TDeskView::connectPendingFunctions()
{
    for (const QString &name : pendingFunctions()) {
        QAction *a = action(name);
        Q_ASSERT(a);
        if (a)
            connect(a, &QAction::triggered, this, [this] { showStatus(pendingFunctionText()); });
    }
}

// ---------------------------------------------------------------- enabling

void TDeskView::setDatabaseMenusEnabled(bool enabled)
{
    for (QMenu *menu : std::as_const(m_databaseMenus)) {
        menu->menuAction()->setEnabled(enabled);
        // The entries follow, so that their keys do not fire without a
        // database either.
        for (QAction *a : menu->actions())
            if (!a->isSeparator() && a != action(u"TextSuchen1"_s)
                && a != action(u"SuchenErsetzen1"_s))
                a->setEnabled(enabled);
        for (QMenu *sub : menu->findChildren<QMenu *>())
            for (QAction *a : sub->actions())
                a->setEnabled(enabled);
    }
    for (QAction *a : std::as_const(m_databaseActions))
        a->setEnabled(enabled);
    for (QAction *a : m_toolBar->actions())
        a->setEnabled(enabled);
    m_databaseOpen = enabled;
    m_toolBar->setVisible(enabled && m_toolBarSetting);
    if (enabled) {
        updateViewMenu();
        updatePersonMenu();
    }
}

void TDeskView::updateRecentFilesMenu()
{
    for (QAction *a : std::as_const(m_recentActions)) {
        m_datenbankMenu->removeAction(a);
        m_actions.remove(a->objectName());
        delete a;
    }
    m_recentActions.clear();
    const QStringList files = m_recentFiles.files();
    if (!files.isEmpty())
        m_recentActions << m_datenbankMenu->addSeparator();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        QAction *a = addCommand(m_datenbankMenu, u"RecentFile"_s + QString::number(i + 1),
                                QLatin1Char('&') + QString::number(i + 1) + QLatin1Char(' ')
                                    + QDir::toNativeSeparators(path).replace(QLatin1Char('&'), u"&&"_s));
        connect(a, &QAction::triggered, this, [this, path] { openRecentFile(path); });
        m_recentActions << a;
    }
}

void TDeskView::updateEditMenu()
{
    const TTextControl c = textControl(focusedControl());
    const bool usable = c.isValid() && !c.readOnly();
    const bool selected = usable && c.hasSelection();
    bool undo = false;
    if (usable)
        undo = c.line ? c.line->isUndoAvailable()
                      : c.text ? c.text->document()->isUndoAvailable() : c.plain->document()->isUndoAvailable();
    action(u"Rueckgaengig1"_s)->setEnabled(undo);
    action(u"Ausschneiden1"_s)->setEnabled(selected);
    action(u"Kopieren1"_s)->setEnabled(selected);
    action(u"Loeschen1"_s)->setEnabled(selected);
    action(u"Einfuegen1"_s)->setEnabled(usable && clipboardHasText());
    action(u"AllesAuswaehlen1"_s)->setEnabled(usable);
}

void TDeskView::updateViewMenu()
{
    const char16_t *pairs[][2] = {{u"Personendaten1", u"ToolPersonendaten1"},
                                  {u"Vorfahrenbaum1", u"ToolVorfahrenbaum1"},
                                  {u"Nachkommenbaum1", u"ToolNachkommenbaum1"},
                                  {u"Ahnengrafik1", u"ToolAhnengrafik1"}};
    for (const auto &pair : pairs) {
        QAction *entry = action(QString::fromUtf16(pair[0]));
        const QAction *button = action(QString::fromUtf16(pair[1]));
        entry->setEnabled(m_databaseOpen && button->isVisible());
        entry->setChecked(button->isChecked());
    }
}

void TDeskView::updatePersonMenu()
{
    // Person windows identify themselves by class; the main window needs
    // nothing else of them.
    QMdiSubWindow *sub = m_mdi->activeSubWindow();
    QWidget *view = sub ? sub->widget() : nullptr;
    const bool personWindow = view && view->inherits("TPersonStdView");
    const bool writable = m_databaseOpen && TheConfiguration && !TheConfiguration->datenbank().NurLesen;
    action(u"PersonLoeschen1"_s)->setEnabled(personWindow && writable);
    action(u"EheLoeschen1"_s)
        ->setEnabled(personWindow && writable && view->property("marriageSelected").toBool());
}

void TDeskView::updateWindowMenu()
{
    for (QAction *a : std::as_const(m_windowListActions)) {
        m_windowMenu->removeAction(a);
        delete a;
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList();
    if (windows.isEmpty())
        return;
    m_windowListActions << m_windowMenu->addSeparator();
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *w = windows[i];
        auto *a = new QAction(QLatin1Char('&') + QString::number(i + 1) + QLatin1Char(' ') + w->windowTitle(), this);
        a->setCheckable(true);
        a->setChecked(w == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { m_mdi->setActiveSubWindow(w); });
        m_windowMenu->addAction(a);
        m_windowListActions << a;
    }
}

void TDeskView::setViewButtons(bool visible, int pressedKind)
{
    const char16_t *buttons[] = {u"ToolNachkommenbaum1", u"ToolVorfahrenbaum1", u"ToolPersonendaten1",
                                 u"ToolAhnengrafik1"};   // index = view kind
    for (int kind = 0; kind < 4; ++kind) {
        QAction *a = action(QString::fromUtf16(buttons[kind]));
        a->setVisible(visible);
        a->setChecked(visible && kind == pressedKind);
    }
    updateViewMenu();
}

// ---------------------------------------------------------------- edit commands

QWidget *TDeskView::focusedControl() const
{
    QMdiSubWindow *sub = m_mdi->activeSubWindow();
    QWidget *focus = QApplication::focusWidget();
    if (!sub || !focus || !sub->isAncestorOf(focus))
        return nullptr;
    // The line edit inside an editable combo box has the focus; the combo
    // box is the control.
    if (auto *combo = qobject_cast<QComboBox *>(focus->parentWidget()))
        return combo;
    return focus;
}

void TDeskView::editCommand(const QString &command)
{
    const TTextControl c = textControl(focusedControl());
    if (!c.isValid() || c.readOnly())
        return;
    // One dispatch for every kind of text control; only deleting the
    // selection is spelled differently.
    auto run = [&command](auto *e, const auto &removeSelection) {
        if (command == u"Rueckgaengig1")
            e->undo();
        else if (command == u"Ausschneiden1")
            e->cut();
        else if (command == u"Kopieren1")
            e->copy();
        else if (command == u"Einfuegen1")
            e->paste();
        else if (command == u"Loeschen1")
            removeSelection();
        else if (command == u"AllesAuswaehlen1")
            e->selectAll();
    };
    if (c.line)
        run(c.line, [&c] { c.line->del(); });
    else if (c.text)
        run(c.text, [&c] { c.text->textCursor().removeSelectedText(); });
    else
        run(c.plain, [&c] { c.plain->textCursor().removeSelectedText(); });
}
