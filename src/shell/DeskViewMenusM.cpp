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
    menu->menuAction()->setObjectName(name + QStringLiteral("Menu"));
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
    QMenu *m = addSubMenu(nullptr, QStringLiteral("Datenbank1"), QStringLiteral("&Datenbank"));
    m_datenbankMenu = m;
    connect(addCommand(m, QStringLiteral("Oeffnen1"), QStringLiteral("&Oeffnen...")), &QAction::triggered, this,
            &TDeskView::openByDialog);
    connect(addCommand(m, QStringLiteral("DatenbankNeu1"), QStringLiteral("&Neu...")), &QAction::triggered, this,
            &TDeskView::newDatabase);
    QAction *info = addCommand(m, QStringLiteral("DatenbankInfo1"), QStringLiteral("&Info"));
    connect(info, &QAction::triggered, this, &TDeskView::showDatabaseInfo);
    QAction *senden = addCommand(m, QStringLiteral("Senden1"), QStringLiteral("S&enden..."));
    senden->setVisible(false);   // hidden entry; see sendMail
    connect(senden, &QAction::triggered, this, &TDeskView::sendMail);
    m->addSeparator();
    addCommand(m, QStringLiteral("Druckereinrichtung1"), QStringLiteral("&Druckereinrichtung..."));
    m->addSeparator();
    QMenu *archiv = addSubMenu(m, QStringLiteral("Archiv1"), QStringLiteral("Kinlore-&Archiv"));
    addCommand(archiv, QStringLiteral("DatenSichern1"), QStringLiteral("&Daten sichern..."));
    addCommand(archiv, QStringLiteral("DatenEinlesen1"), QStringLiteral("&Daten einlesen..."));
    QMenu *gedcom = addSubMenu(m, QStringLiteral("Gedcom1"), QStringLiteral("&GEDCOM"));
    connect(addCommand(gedcom, QStringLiteral("GedcomSchreiben1"), QStringLiteral("&Datei schreiben...")),
            &QAction::triggered, this, &TDeskView::exportGedcom);
    connect(addCommand(gedcom, QStringLiteral("GedcomEinlesen1"), QStringLiteral("&Datei einlesen...")),
            &QAction::triggered, this, &TDeskView::importGedcom);
    QAction *foko = addCommand(m, QStringLiteral("FokoExport1"), QStringLiteral("&FOKO Export..."));
    QAction *tiny = addCommand(m, QStringLiteral("TinyTafelExport1"), QStringLiteral("&Tiny Tafel Export..."));
    QAction *text = addCommand(m, QStringLiteral("TextdateiExport1"), QStringLiteral("Te&xtdatei Export..."));
    m->addSeparator();
    addCommand(m, QStringLiteral("Reparatur1"), QStringLiteral("Reparatur..."));
    m->addSeparator();
    QAction *schliessen = addCommand(m, QStringLiteral("Schliessen1"), QStringLiteral("&Schliessen"));
    connect(schliessen, &QAction::triggered, this, [this] { closeDatabaseByUser(); });
    connect(addCommand(m, QStringLiteral("Beenden1"), QStringLiteral("&Beenden")), &QAction::triggered, this,
            &TDeskView::quit);
    m_databaseActions = {info, senden, gedcom->menuAction(), foko, tiny, text, schliessen};
    connect(m, &QMenu::aboutToShow, this, &TDeskView::updateRecentFilesMenu);
    updateRecentFilesMenu();
}

void TDeskView::createEditMenu()
{
    QMenu *m = addSubMenu(nullptr, QStringLiteral("Bearbeiten1"), QStringLiteral("&Bearbeiten"));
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
    addCommand(m, QStringLiteral("TextSuchen1"), QStringLiteral("Text &suchen"), QKeySequence(Qt::CTRL | Qt::Key_S))
        ->setEnabled(false);
    addCommand(m, QStringLiteral("SuchenErsetzen1"), QStringLiteral("Suchen &und ersetzen"))->setEnabled(false);
    connect(m, &QMenu::aboutToShow, this, &TDeskView::updateEditMenu);
}

void TDeskView::createViewMenu()
{
    QMenu *m = addSubMenu(nullptr, QStringLiteral("Ansicht1"), QStringLiteral("&Ansicht"));
    m_databaseMenus << m;
    addCommand(m, QStringLiteral("Personendaten1"), QStringLiteral("&Personendaten"), QKeySequence(Qt::CTRL | Qt::Key_D));
    addCommand(m, QStringLiteral("Vorfahrenbaum1"), QStringLiteral("&Vorfahrenbaum"), QKeySequence(Qt::CTRL | Qt::Key_O));
    addCommand(m, QStringLiteral("Nachkommenbaum1"), QStringLiteral("&Nachkommenbaum"), QKeySequence(Qt::CTRL | Qt::Key_K));
    addCommand(m, QStringLiteral("Ahnengrafik1"), QStringLiteral("&Ahnengrafik"), QKeySequence(Qt::CTRL | Qt::Key_G));
    for (const char16_t *name : {u"Personendaten1", u"Vorfahrenbaum1", u"Nachkommenbaum1", u"Ahnengrafik1"})
        action(QString::fromUtf16(name))->setCheckable(true);
    m->addSeparator();
    addCommand(m, QStringLiteral("Quellen1"), QStringLiteral("Quellen..."), QKeySequence(Qt::CTRL | Qt::Key_Q));
    addCommand(m, QStringLiteral("Statistik1"), QStringLiteral("&Statistik..."));
    addCommand(m, QStringLiteral("Ahnengrafikdatei1"), QStringLiteral("Ahnengrafik&datei..."));
    connect(addCommand(m, QStringLiteral("Verwandtschaftsrechner1"), QStringLiteral("Verwandtschaftsrechner..."),
                       QKeySequence(Qt::CTRL | Qt::Key_R)),
            &QAction::triggered, this, &TDeskView::showRelationshipCalculator);
    addCommand(m, QStringLiteral("Duplikatesuche1"), QStringLiteral("Duplikatesuche..."),
               QKeySequence(Qt::CTRL | Qt::Key_P));
    addCommand(m, QStringLiteral("FavoritenUndVerlauf1"), QStringLiteral("Favoriten und &Verlauf"),
               QKeySequence(Qt::CTRL | Qt::Key_H));
    addCommand(m, QStringLiteral("AusgewaehltePersonen1"), QStringLiteral("Ausge&wählte Personen"),
               QKeySequence(Qt::CTRL | Qt::Key_W));
    QMenu *listen = addSubMenu(m, QStringLiteral("Hilfslisten1"), QStringLiteral("&Hilfslisten"));
    addCommand(listen, QStringLiteral("HilfslisteNamen1"), QStringLiteral("&Namen"));
    addCommand(listen, QStringLiteral("HilfslisteVornamen1"), QStringLiteral("Vornamen"));
    addCommand(listen, QStringLiteral("HilfslisteOrte1"), QStringLiteral("&Orte"));
    addCommand(listen, QStringLiteral("HilfslisteBerufe1"), QStringLiteral("&Berufe"));
    addCommand(listen, QStringLiteral("HilfslisteReligionen1"), QStringLiteral("&Religionen"));
    addCommand(listen, QStringLiteral("HilfslisteLaender1"), QStringLiteral("&Länder"));
    addCommand(listen, QStringLiteral("HilfslisteQuellen1"), QStringLiteral("&Quellenangaben"));
    addCommand(m, QStringLiteral("Plausibilitaetspruefung1"), QStringLiteral("Plausibilitätsprüfung..."));
    connect(addCommand(m, QStringLiteral("Datenaenderungsprotokoll1"), QStringLiteral("Datenänderungsprotokoll")),
            &QAction::triggered, this, &TDeskView::showChangeLog);
    connect(m, &QMenu::aboutToShow, this, &TDeskView::updateViewMenu);
}

void TDeskView::createPersonMenu()
{
    QMenu *m = addSubMenu(nullptr, QStringLiteral("Person1"), QStringLiteral("&Person"));
    m_databaseMenus << m;
    addCommand(m, QStringLiteral("PersonSuchen1"), QStringLiteral("&Suchen"), QKeySequence(Qt::CTRL | Qt::Key_F));
    addCommand(m, QStringLiteral("ErweiterteSuche1"), QStringLiteral("&Erweiterte Suche"),
               QKeySequence(Qt::CTRL | Qt::Key_E));
    m->addSeparator();
    addCommand(m, QStringLiteral("PersonNeu1"), QStringLiteral("&Neu"), QKeySequence(Qt::CTRL | Qt::Key_N));
    addCommand(m, QStringLiteral("PersonLoeschen1"), QStringLiteral("&Löschen"), QKeySequence(Qt::CTRL | Qt::Key_L));
    addCommand(m, QStringLiteral("EheLoeschen1"), QStringLiteral("&Ehe löschen"));
    QAction *familie = addCommand(m, QStringLiteral("Familienuebersicht1"), QStringLiteral("&Familienübersicht"));
    familie->setVisible(false);   // hidden entry without a function
    connect(m, &QMenu::aboutToShow, this, &TDeskView::updatePersonMenu);
}

void TDeskView::createSettingsMenu()
{
    QMenu *m = addSubMenu(nullptr, QStringLiteral("Einstellungen1"), QStringLiteral("&Einstellungen"));
    m_databaseMenus << m;
    addCommand(m, QStringLiteral("AllgemeineEinstellungen1"), QStringLiteral("&Allgemeine Einstellungen ..."));
    addCommand(m, QStringLiteral("DruckEinstellungen1"), QStringLiteral("&Druck Einstellungen ..."));
    addCommand(m, QStringLiteral("GrafikEinstellungen1"), QStringLiteral("Dadav&grafik-Einstellungen ..."));
    connect(addCommand(m, QStringLiteral("Schluesselworte1"), QStringLiteral("Schlüsselworte ...")),
            &QAction::triggered, this, [this] { showKeywordDialog(false); });
    m->addSeparator();
    const QPair<QString, QString> toggles[] = {
        {QStringLiteral("ErweiterterSuchdialogStandard1"), QStringLiteral("&Erweiterter Suchdialog als Standard")},
        {QStringLiteral("NeueFensterBenuetzen1"), QStringLiteral("&Neue Fenster benützen")},
        {QStringLiteral("Werkzeugleiste1"), QStringLiteral("&Werkzeugleiste ")},
        {QStringLiteral("Statuszeile1"), QStringLiteral("&Statuszeile")},
    };
    for (const auto &[name, text] : toggles) {
        QAction *a = addCommand(m, name, text);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a] { toggleSetting(a); });
    }
}

void TDeskView::createWebMenu()
{
    QMenu *m = addSubMenu(nullptr, QStringLiteral("HtmlWebDrucken1"), QStringLiteral("HT&ML, Web, Drucken"));
    m_databaseMenus << m;
    // Ctrl+H belongs to "Favoriten und &Verlauf" as well. Two actions with one
    // key fire neither in Qt, so this entry only shows the key and the menu
    // entry that comes first in the menu bar receives it.
    addCommand(m, QStringLiteral("KarteiblaetterListen1"),
               QStringLiteral("Karteiblätter && Listen erzeugen...") + QLatin1Char('\t')
                   + QKeySequence(Qt::CTRL | Qt::Key_H).toString(QKeySequence::NativeText));
    addCommand(m, QStringLiteral("Ortsfamilienbuch1"), QStringLiteral("Ortsfamilienbuch erzeugen ..."));
    addCommand(m, QStringLiteral("Vorfahrenlisten1"), QStringLiteral("Vorfahrenlisten erzeugen ..."));
    addCommand(m, QStringLiteral("Nachkommenlisten1"), QStringLiteral("Nachkommenlisten erzeugen ..."))
        ->setVisible(false);   // hidden entry without a function
    m->addSeparator();
    addCommand(m, QStringLiteral("HtmlAnzeigen1"), QStringLiteral("HTML-Dateien &anzeigen..."));
}

void TDeskView::createPrintMenu()
{
    QMenu *m = addSubMenu(nullptr, QStringLiteral("Drucken1"), QStringLiteral("Druc&ken"));
    m_databaseMenus << m;
    const QPair<QString, QString> entries[] = {
        {QStringLiteral("DruckKarteiblatt1"), QStringLiteral("&Karteiblatt...")},
        {QStringLiteral("DruckLeeresKarteiblatt1"), QStringLiteral("&Leeres Karteiblatt...")},
        {QStringLiteral("DruckPersonenliste1"), QStringLiteral("&Personenliste...")},
        {QStringLiteral("DruckSpitzenahnen1"), QStringLiteral("Spit&zenahnen...")},
        {QStringLiteral("DruckVorfahrenliste1"), QStringLiteral("&Vorfahrenliste...")},
        {QStringLiteral("DruckStammlinie1"), QStringLiteral("&Stammlinie (Vaterlinie)...")},
        {QStringLiteral("DruckNachkommenliste1"), QStringLiteral("&Nachkommenliste...")},
        {QStringLiteral("DruckAdressliste1"), QStringLiteral("&Adressliste...")},
        {QStringLiteral("DruckNamenliste1"), QStringLiteral("Na&menliste...")},
        {QStringLiteral("DruckOrtsliste1"), QStringLiteral("&Ortsliste...")},
        {QStringLiteral("DruckOrtsfamilienbuch1"), QStringLiteral("Ortsfamilien&buch...")},
        {QStringLiteral("DruckFotoalbum1"), QStringLiteral("&Fotoalbum...")},
        {QStringLiteral("DruckKalender1"), QStringLiteral("&Kalender...")},
        {QStringLiteral("DruckGeburtenregister1"), QStringLiteral("Geburten-/Tauf&register...")},
        {QStringLiteral("DruckEheregister1"), QStringLiteral("&Eheregister...")},
        {QStringLiteral("DruckSterberegister1"), QStringLiteral("S&terbe-/Bestattungsregister...")},
    };
    for (const auto &[name, text] : entries)
        addCommand(m, name, text);
    addCommand(m, QStringLiteral("Dadavbuch1"), QStringLiteral("Dadav&buch"))->setVisible(false);
}

void TDeskView::createWindowMenu()
{
    QMenu *m = addSubMenu(nullptr, QStringLiteral("Fenster1"), QStringLiteral("&Fenster"));
    m_windowMenu = m;
    m_databaseMenus << m;
    connect(addCommand(m, QStringLiteral("Nebeneinander1"), QStringLiteral("&Nebeneinander anordnen")),
            &QAction::triggered, this, [this] { arrangeSubWindows(true); });
    connect(addCommand(m, QStringLiteral("Untereinander1"), QStringLiteral("&Untereinander anordnen")),
            &QAction::triggered, this, [this] { arrangeSubWindows(false); });
    connect(addCommand(m, QStringLiteral("Ueberlappend1"), QStringLiteral("Ueber&lappend anordnen")),
            &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
    connect(addCommand(m, QStringLiteral("NaechstesFenster1"), QStringLiteral("Nä&chstes Fenster")),
            &QAction::triggered, m_mdi, &QMdiArea::activateNextSubWindow);
    connect(addCommand(m, QStringLiteral("VorherigesFenster1"), QStringLiteral("&Vorheriges Fenster")),
            &QAction::triggered, m_mdi, &QMdiArea::activatePreviousSubWindow);
    connect(addCommand(m, QStringLiteral("SymboleAnordnen1"), QStringLiteral("&Symbole anordnen")),
            &QAction::triggered, this, &TDeskView::arrangeIcons);
    m->addSeparator();
    connect(addCommand(m, QStringLiteral("FensterKopieren1"),
                       QStringLiteral("&Aktuelles Fenster in Zwischenablage kopieren")),
            &QAction::triggered, this, &TDeskView::copyActiveWindowToClipboard);
    addCommand(m, QStringLiteral("FensterDrucken1"), QStringLiteral("Aktuelles &Fenster drucken..."));
    connect(addCommand(m, QStringLiteral("AlleFensterSchliessen1"), QStringLiteral("&Alle Fenster schliessen")),
            &QAction::triggered, this, &TDeskView::closeAllWindows);
    connect(m, &QMenu::aboutToShow, this, &TDeskView::updateWindowMenu);
}

void TDeskView::createHelpMenu()
{
    QMenu *m = addSubMenu(nullptr, QStringLiteral("Hilfe1"), QStringLiteral("&Hilfe"));
    connect(addCommand(m, QStringLiteral("Uebersicht1"), QStringLiteral("&Uebersicht"), QKeySequence(Qt::Key_F1)),
            &QAction::triggered, this, [this] { showHelp(0); });
    m->addSeparator();
    connect(addCommand(m, QStringLiteral("Programminfo1"), QStringLiteral("Programminf&o ...")),
            &QAction::triggered, this, &TDeskView::showProgramInfo);
}

void TDeskView::createHiddenMenus()
{
    // The development menu is never shown; its keys work all the same.
    QMenu *m = addSubMenu(nullptr, QStringLiteral("Entwicklung1"), QStringLiteral("Entwicklung"));
    m->menuAction()->setVisible(false);
    connect(addCommand(m, QStringLiteral("Debug1"), QStringLiteral("&Debug"),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)),
            &QAction::triggered, this, &TDeskView::toggleLogWindow);
    connect(addCommand(m, QStringLiteral("ClearDebug1"), QStringLiteral("Clear Debug")), &QAction::triggered,
            m_logView, &QPlainTextEdit::clear);
    addCommand(m, QStringLiteral("Testrun1"), QStringLiteral("Testrun"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
}

void TDeskView::createToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Werkzeugleiste"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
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
    action(QStringLiteral("ToolNeuePerson1"))->setShortcut(QKeySequence(Qt::Key_F2));
    action(QStringLiteral("ToolSchnelleSuche1"))->setShortcut(QKeySequence(Qt::Key_F3));
    connect(action(QStringLiteral("ToolVerwandtschaftsrechner1")), &QAction::triggered, this,
            &TDeskView::showRelationshipCalculator);
    connect(action(QStringLiteral("ToolAusschneiden1")), &QAction::triggered, this,
            [this] { editCommand(QStringLiteral("Ausschneiden1")); });
    connect(action(QStringLiteral("ToolKopieren1")), &QAction::triggered, this,
            [this] { editCommand(QStringLiteral("Kopieren1")); });
    connect(action(QStringLiteral("ToolEinfuegen1")), &QAction::triggered, this,
            [this] { editCommand(QStringLiteral("Einfuegen1")); });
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
            if (!a->isSeparator() && a != action(QStringLiteral("TextSuchen1"))
                && a != action(QStringLiteral("SuchenErsetzen1")))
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
        QAction *a = addCommand(m_datenbankMenu, QStringLiteral("RecentFile") + QString::number(i + 1),
                                QLatin1Char('&') + QString::number(i + 1) + QLatin1Char(' ')
                                    + QDir::toNativeSeparators(path).replace(QLatin1Char('&'), QStringLiteral("&&")));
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
    action(QStringLiteral("Rueckgaengig1"))->setEnabled(undo);
    action(QStringLiteral("Ausschneiden1"))->setEnabled(selected);
    action(QStringLiteral("Kopieren1"))->setEnabled(selected);
    action(QStringLiteral("Loeschen1"))->setEnabled(selected);
    action(QStringLiteral("Einfuegen1"))->setEnabled(usable && clipboardHasText());
    action(QStringLiteral("AllesAuswaehlen1"))->setEnabled(usable);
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
    action(QStringLiteral("PersonLoeschen1"))->setEnabled(personWindow && writable);
    action(QStringLiteral("EheLoeschen1"))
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
