// kinlore-cli: core functions of Kinlore for scripts, checks and benchmarks.
// Exit codes: 0 success, 1 wrong usage (usage text on stderr), 2 failure
// (German message on stderr).
#include "cli/CliSupport.h"
#include "base/KinloreError.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Builds the German usage text, printed for help on stdout with exit 0 and after every usage error
// on stderr with exit 1 through usageError. The options listed for each command have to match the
// lists that command passes to parseArguments, because parseArguments rejects any other argument
// beginning with "--". For stats these are the value options --eval, --ancestors, --vorfahren,
// --descendants, --nachkommen, --born-after, --born-before and --png, and the flags --json and
// --counts.
QString usageText()
{
    // Adjacent string literals join into one literal before the _s suffix applies, so the whole
    // text is a single QString. A new entry needs its own "\n" at each line end and keeps the
    // layout: the command line indented by two spaces, its description by six. The ranges named
    // here, such as --eval 0 to 5 for stats, are checked by the commands themselves, not by this
    // text.
    return u"Aufruf: kinlore-cli BEFEHL [ARGUMENTE]\n"
        "\n"
        "Befehle:\n"
        "  create VERZEICHNIS [--name TITEL] [--media VERZEICHNIS] [--overwrite]\n"
        "      Legt in VERZEICHNIS eine neue Datenbank an und gibt den Pfad ihrer\n"
        "      Konfigurationsdatei aus. Ohne --media liegen die Mediadateien im\n"
        "      Unterverzeichnis \"Media\". Bestehende Kinlore-Dateien werden nur mit\n"
        "      --overwrite ersetzt; die alten Tabellen bleiben dann als \"Alt_\"-Tabellen.\n"
        "  info KL\n"
        "      Zeigt das Datenbank-Verzeichnis und die Anzahl der Datensätze jeder Tabelle.\n"
        "  person KL ID [--json]\n"
        "      Zeigt alle Angaben einer Person, mit --json als JSON-Objekt.\n"
        "  dump KL\n"
        "      Gibt die ganze Datenbank als JSON aus.\n"
        "  import-gedcom KL DATEI [--user-tags fields|comment|ignore] [--no-refn]\n"
        "                [--prefixed-notes] [--no-nationality]\n"
        "                [--charset auto|ANSEL|UTF-8|UTF-16|ANSI|IBMPC]\n"
        "      Liest eine GEDCOM-Datei in die Datenbank ein und gibt die Meldungsliste aus\n"
        "      (ihre ersten 1000 Zeilen; die ganze Liste steht in GedImport.log im\n"
        "      Datenbank-Verzeichnis).\n"
        "  export-gedcom KL DATEI [--selected] [--charset ANSI|ANSEL|UTF-8]\n"
        "                [--user-tags fields|comment]\n"
        "      Schreibt die Datenbank als GEDCOM-Datei und gibt die Meldungsliste aus.\n"
        "  verwandtschaft KL ID1 ID2\n"
        "      Zeigt, wie zwei Personen verwandt sind, wie der Verwandtschaftsrechner.\n"
        "  graphic KL ID [--kind 0|1|2] [--orientation 0-3] [--generations -N:M]\n"
        "                [--max-persons N]\n"
        "                [--svg DATEI | --pdf DATEI | --png DATEI | --emf DATEI]\n"
        "                [--klg DATEI]\n"
        "      Erstellt die Ahnengrafik der Person ID mit den Grafik-Einstellungen der\n"
        "      Datenbank (die Optionen ersetzen einzelne davon: Baumart 0 Nachkommen,\n"
        "      1 Vorfahren, 2 Gesamtbaum; Ausrichtung 0 von oben, 1 von links, 2 von\n"
        "      unten, 3 von rechts) und schreibt sie als SVG, als PDF mit einer Seite\n"
        "      in der Grösse der Grafik, als PNG (höchstens 64 Megapixel) oder als\n"
        "      EMF-Datei; mit --klg zudem als Ahnengrafik-Datei.\n"
        "  graphic-info DATEI.klg\n"
        "      Zeigt Version, Anzahl der Kästen, Cluster, Verbindungen und freien\n"
        "      Objekte, die Ausgangsperson und die Grösse einer Ahnengrafik-Datei.\n"
        "  graphic-render DATEI.klg (--svg DATEI | --pdf DATEI | --png DATEI | --emf DATEI)\n"
        "      Zeichnet eine gespeicherte Ahnengrafik als SVG, PDF, PNG oder EMF, wie sie\n"
        "      gespeichert wurde (ohne Datenbank).\n"
        "  graphic-render DATEI.klg --pages --pdf DATEI [--zoom P] [--from N] [--to N]\n"
        "      Druckt die Ahnengrafik wie \"Ahnengrafik drucken\" auf A4-Seiten (Ränder\n"
        "      10 mm) in eine PDF-Datei: Vergrösserung P Prozent (Vorgabe 100), Seiten\n"
        "      N bis N, mit Schnittmarken.\n"
        "  xsearch KL [--field FELD --text TEXT] [--field2 FELD --text2 TEXT]\n"
        "          [--born VON:BIS] [--died VON:BIS] [--sex m|w|mw] [--sort A,B] [--max N]\n"
        "      Erweiterte Suche: gibt die Zeilen der Ergebnisliste aus (Spalten durch\n"
        "      Tabulatoren getrennt), danach die Statuszeile. FELD ist ein Eintrag der\n"
        "      Liste \"im Feld:\" (\"Nachname\", \"- Alle Felder -\") oder eine Spalte;\n"
        "      \"*\" und \"%\" sind Platzhalter. Daten wie 1850.00.00; ohne --sex beide\n"
        "      Geschlechter; --sort nach zwei Anzeigefeldern (Vorgabe KarteiNr,Geburt).\n"
        "  sources KL [--filter TEXT] [--selected]\n"
        "      Quellenliste: gibt den Baum der Quellen mit den zitierenden Personen\n"
        "      eingerückt aus; --selected nur für die ausgewählten Personen.\n"
        "  duplicates KL [--selected] [--out DATEI] [--standard] [--leeren]\n"
        "             [--nachname R] [--nachnamenteil R] [--vorname R] [--vornamenteil R]\n"
        "             [--lebensort R] [--lebensortteil R] [--buergerort R] [--buergerortteil R]\n"
        "             [--geburt R] [--tod R] [--zahl-geburt R] [--zahl-tod R]\n"
        "             [--geburt-bereich R] [--tod-bereich R] [--geburt-zeit Z] [--tod-zeit Z]\n"
        "             [--ohne-punkte | --nur-punkte]\n"
        "      Duplikatesuche mit den Sucheinstellungen der Datenbank; --standard und\n"
        "      --leeren wie \"St&andard\" und \"L&eeren\", die Optionen ersetzen einzelne\n"
        "      Kriterien (R: 0 nicht überprüfen, 1 bis 3 Relevanz tief, mittel, hoch,\n"
        "      4 muss identisch sein; Z: 0 3 Tage, 1 10 Tage, 2 1 Monat, 3 3 Monate,\n"
        "      4 1 Jahr, 5 3 Jahre, 6 10 Jahre, 7 30 Jahre); --ohne-punkte listet auch\n"
        "      Paare ohne Relevanzpunkte. Gibt die Funde aus wie die Textdatei\n"
        "      \"duplikate.txt\" (mit --out in DATEI), die Schlusszeile auf stderr;\n"
        "      --selected nur für die ausgewählten Personen.\n"
        "  report ART KL [--person ID]... [--selected] [--all] [--paper A4|Letter]\n"
        "         [--landscape] [--generations N] [--start-number N]\n"
        "         (--pdf DATEI | --txt DATEI)\n"
        "      Druckt eine Liste als PDF-Datei oder als Textdatei wie \"In Textdatei...\".\n"
        "      ART: personenliste, vorfahrenliste, nachkommenliste oder stammlinie.\n"
        "      Die Personen kommen aus --person (mehrfach, in dieser Reihenfolge),\n"
        "      --selected (die gespeicherte Personenauswahl) oder --all (alle Personen,\n"
        "      nach Namen sortiert). Für die Baumlisten ersetzt --generations die\n"
        "      maximale Anzahl Generationen und --start-number die Startnummer des\n"
        "      Probanden (sonst gelten die Druckeinstellungen der Datenbank).\n"
        "  report ART KL [--paper A4|Letter] [--landscape] [Optionen der Liste]\n"
        "         (--pdf DATEI | --txt DATEI | --csv DATEI)\n"
        "      Sucht die Einträge eines Registers oder einer Sonderliste wie der Knopf\n"
        "      im Druckdialog, gibt die Statuszeile aus und druckt die Liste als PDF-\n"
        "      oder Textdatei. Ohne Option gelten die Druckeinstellungen der Datenbank.\n"
        "      ART und ihre Optionen:\n"
        "        spitzenahnen [--generations N] [--women]   (notwendige Kinder-\n"
        "          generationen; auch Frauen berücksichtigen)\n"
        "        adressliste [--columns N] [--salutation] [--phone]; --csv DATEI schreibt\n"
        "          die Adressen als Strichpunkt-separierte Datei (UTF-8, für Excel)\n"
        "        geburtenregister, sterberegister, eheregister [--search TEXT]\n"
        "          [--mode wort|anfang|teil]   (Suchtext für Quellenangabe, Vergleich)\n"
        "        ortsliste [--fields buergerort,wohnort,andere] [--by-frequency]\n"
        "          [--columns N]\n"
        "        namenliste [--fields nachname,famname,vorname] [--by-frequency]\n"
        "          [--columns N]\n"
        "        fotoalbum [--columns N] [--rows N] [--filenames] [--sort-by-file]\n"
        "        kalender [--year N] [--from N] [--to N] [--event geburt|tod]\n"
        "          [--every 1|5|50]\n"
        "          (nur --pdf; zwölf Monatsseiten)\n"
        "  report karteiblatt KL --person ID... (--pdf DATEI | --txt DATEI)\n"
        "  report leereskarteiblatt KL --pdf DATEI\n"
        "  report ortsfamilienbuch KL [--name TEXT] [--ort TEXT] [--buergerort TEXT]\n"
        "         [--geburt-nach DATUM] [--geburt-vor DATUM] [--frauen]\n"
        "         (--pdf DATEI | --txt DATEI)\n"
        "      Karteiblatt je Person (jedes auf eigener Seite), das leere Karteiblatt\n"
        "      zum Ausfüllen von Hand, oder das Ortsfamilienbuch: die Personen, deren\n"
        "      Nachname, Lebensort und Bürgerort mit dem jeweiligen TEXT beginnen, geboren\n"
        "      (oder getauft) zwischen den Daten (wie 05.03.1850), nach Datum geordnet,\n"
        "      Eltern vor ihren Kindern, mit Verweisen \"»N)\" auf die Einträge; ohne\n"
        "      --frauen nur Männer. Sonst gelten die Druckeinstellungen der Datenbank;\n"
        "      --paper und --landscape wie oben.\n"
        "  backup KL ZIP [--piece-size BYTES]\n"
        "      Sichert die Datenbank (Konfiguration, Hilfslisten, Tabellen) und die Dateien\n"
        "      ihres Media-Verzeichnisses in die Archivdatei ZIP und gibt die geschriebenen\n"
        "      Dateien aus. Mit --piece-size in Teilen zu höchstens BYTES Bytes (ZIP.Z0,\n"
        "      ZIP.Z1, …, zuletzt ZIP), wie für Disketten.\n"
        "  restore ZIP VERZEICHNIS [--yes]\n"
        "      Liest eine Archivdatei (oder ihren ersten Teil .Z0) ein: die Datenbank nach\n"
        "      VERZEICHNIS, die Mediadateien nach VERZEICHNIS/media. Liegen dort schon\n"
        "      Kinlore-Daten, werden sie nur mit --yes ersetzt (dann auch bestehende\n"
        "      Mediadateien); sonst bleibt alles, wie es war. Gibt die Konfigurationsdatei aus.\n"
        "  html KL VERZEICHNIS [--kind blatt] [--selected] [--ext htm|html] [--start ID]\n"
        "      Erstellt die Web-Seiten von \"Karteiblätter/Listen...\" (Startseite,\n"
        "      Verzeichnisse, Personenlisten, Fotoalbum und ein Karteiblatt je Person)\n"
        "      mit den Web-Optionen der Datenbank in VERZEICHNIS; --selected nur für die\n"
        "      ausgewählten Personen, --start setzt die Startperson. Karteiblätter eines\n"
        "      früheren Laufs, die nicht mehr dazugehören, werden gelöscht. Gibt die Zahl\n"
        "      der Dateien, der Bytes und der Karteiblätter aus.\n"
        "  html KL VERZEICHNIS --kind vorfahren [--person ID]... [--selected]\n"
        "       [--generations N] [--ext htm|html]\n"
        "      Vorfahrenlisten: eine Seite \"vorfahrenN\" je Proband mit den Ahnennummern\n"
        "      (beliebig lang, auch über 64 Generationen), das Probandenverzeichnis, die\n"
        "      Personenlisten und ein Karteiblatt je aufgeführter Person. Probanden aus\n"
        "      --person (mehrfach, in dieser Reihenfolge), sonst alle Personen (mit\n"
        "      --selected die ausgewählten) in der Sortierung der Option 22;\n"
        "      --generations 0 bis 999 ersetzt die maximale Anzahl Generationen\n"
        "      (Option 19, Vorgabe 99). Gibt zusätzlich Probanden, Einträge, Vorkommen\n"
        "      und Ahnenschleifen aus.\n"
        "  html KL VERZEICHNIS --kind ofb [--ort TEXT] [--selected] [--ext htm|html]\n"
        "      Ortsfamilienbuch: die Seite \"ofb\" mit allen Familien, die Übersicht und\n"
        "      die Verzeichnisse; --ort nennt Ortsnamen (mit \";\" getrennt), die nicht\n"
        "      in die Verzeichnisse kommen. Gedacht für Ortsfamilienbücher bis etwa\n"
        "      50.000 Personen: das Buch ist eine einzige Seite. Gibt zusätzlich die\n"
        "      Zahl der Familien aus.\n"
        "  plausi KL [--out DATEI] [--ohne-daten] [--ohne-zirkulaer]\n"
        "      Plausibilitätsprüfung: gibt die Meldungszeilen aus (mit --out in DATEI),\n"
        "      danach die Zeile \"n Plausibilitätsfehler gefunden.\". Geprüft werden die\n"
        "      Datumsangaben und die zirkulären Kind-Elternbeziehungen; --ohne-daten und\n"
        "      --ohne-zirkulaer lassen eine der beiden Prüfungen weg. Personen, deren\n"
        "      Jahresprüfungen übersprungen wurden, stehen auf stderr.\n"
        "  stats KL [--eval 0-5] [--ancestors ID | --descendants ID] [--born-after DATUM]\n"
        "        [--born-before DATUM] [--counts] [--json] [--png DATEI]\n"
        "      Statistik: berechnet eine Auswertung (0 Sterbealter über Jahrzent,\n"
        "      1 Sterbealterverteilung, 2 Sterbealter (Durchschnitt), 3 Geburten pro\n"
        "      Jahrzent, 4 Geburten übers Jahr, 5 Kinder pro Familie) über die ganze\n"
        "      Datenbank oder die Vorfahren oder Nachkommen einer Person (auch --vorfahren,\n"
        "      --nachkommen), Geburt zwischen den Daten (wie 1850.00.00), und gibt die\n"
        "      Diagrammdaten aus (Titel, Reihen, Kategorien, Werte), mit --json als JSON;\n"
        "      --counts zeigt bei 0 und 2 die Datenmenge; --png zeichnet das Diagramm.\n"
        "  repair KL [--yes]\n"
        "      Überprüft und repariert alle Tabellen der Datenbank, nach einer\n"
        "      Sicherheitskopie des Datenbank-Verzeichnisses; gibt die Protokollzeilen aus.\n"
        "      Ohne --yes werden die Rückfragen im Terminal gestellt (j/N). Endet mit 0,\n"
        "      wenn jede Tabelle in Ordnung ist oder repariert wurde, sonst mit 2.\n"
        "  export-text KL VERZEICHNIS [--sep TAB|;|,] [--names] [--comments] [--crlf]\n"
        "      Textdatei Export: schreibt die Tabellen Person, Ehe, Link, Media und Divers\n"
        "      als Textdateien (UTF-8) und die Datei \"info\" nach VERZEICHNIS, mit dem\n"
        "      Feldtrennzeichen ; (Vorgabe, Dateiendung .csv), , (.csv) oder TAB (.txt);\n"
        "      --names schreibt die Feldnamen in die erste Zeile, --comments die\n"
        "      Kommentare mit, --crlf Zeilenumbrüche in Textfeldern als CR/LF (sonst LF).\n"
        "  foko KL DATEI [--all | --person ID]\n"
        "      FOKO Export: schreibt die Nachnamen der ganzen Datenbank (--all, Vorgabe)\n"
        "      oder der Person ID und ihrer Vorfahren als FOKO-Datei, ein Eintrag je Name\n"
        "      und Ort, mit Verein und Mitgliedsnummer aus den Benutzerangaben der\n"
        "      Datenbank.\n"
        "  tinytafel KL DATEI [--person ID]\n"
        "      Tiny Tafel Export: schreibt die Nachnamen der ganzen Datenbank oder der\n"
        "      Person ID und ihrer Vorfahren als Tiny-Tafel-Datei, mit Name, Adresse,\n"
        "      Telefon, Mail und Text aus den Benutzerangaben der Datenbank.\n"
        "  hilfe\n"
        "      Zeigt diesen Text.\n"_s;
}

// Chooses the application type, hands the first argument to its command and maps the outcome to
// the exit codes 0, 1 and 2. The font test reads the raw argv[1], because the application object,
// with the right platform, has to exist before anything else runs.
int main(int argc, char *argv[])
{
    // The graphic and the reports measure and paint text: they need fonts,
    // so a QGuiApplication, on the offscreen platform when no display is
    // asked for.
    const bool needsFonts = argc > 1 && (qstrncmp(argv[1], "graphic", 7) == 0 || qstrcmp(argv[1], "report") == 0
                                  || qstrcmp(argv[1], "stats") == 0);
    // Only commands that paint text get a QGuiApplication: every name starting with "graphic"
    // (graphic, graphic-info, graphic-render), report and stats. A new command that draws or
    // measures text must be added to that test, or it runs without fonts. The offscreen platform
    // is set only when QT_QPA_PLATFORM is unset, so a caller can still ask for a real display, and
    // qputenv has to come before the QGuiApplication is constructed, because the platform is
    // chosen then.
    if (needsFonts && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both kinds are held through the QCoreApplication base, so one pointer serves either. The
    // object lives until main returns and so covers the whole command, the destructors of its
    // locals included; it also has to exist before QCoreApplication::arguments() is read below.
    std::unique_ptr<QCoreApplication> app = needsFonts ? std::make_unique<QGuiApplication>(argc, argv)
                                                       : std::make_unique<QCoreApplication>(argc, argv);
    // Set before any command runs, so that Qt facilities keyed by organization and application
    // name, such as QSettings and QStandardPaths, use the command-line tool's own names.
    QCoreApplication::setOrganizationName(u"Kinlore"_s);
    QCoreApplication::setApplicationName(u"kinlore-cli"_s);

    // mid(1) drops the program path; what remains is the command followed by that command's own
    // arguments.
    QStringList args = QCoreApplication::arguments().mid(1);
    // With no command at all, usageError gets an empty message and prints only the usage text,
    // exit 1.
    if (args.isEmpty())
        return usageError(QString());
    // takeFirst removes the command name, so each command receives only its own arguments: for
    // "kinlore-cli stats a.kl --eval 3" statsCommand sees ["a.kl", "--eval", "3"], whose single
    // positional is the configuration file.
    const QString command = args.takeFirst();

    // Built once, on first use; the std::function wrappers hold the plain command functions
    // declared in CliSupport.h. Names match exactly and case-sensitively, so "Stats" is unknown.
    // The keys are the names the usage text documents, mostly English, with "verwandtschaft"
    // mapped to relationshipCommand; "hilfe" is not in the table because it is answered before the
    // lookup.
    static const QHash<QString, std::function<int(const QStringList &)>> commands = {
        {u"create"_s, createCommand},
        {u"info"_s, infoCommand},
        {u"person"_s, personCommand},
        {u"dump"_s, dumpCommand},
        {u"import-gedcom"_s, importGedcomCommand},
        {u"export-gedcom"_s, exportGedcomCommand},
        {u"verwandtschaft"_s, relationshipCommand},
        {u"graphic"_s, graphicCommand},
        {u"graphic-info"_s, graphicInfoCommand},
        {u"graphic-render"_s, graphicRenderCommand},
        {u"xsearch"_s, xsearchCommand},
        {u"sources"_s, sourcesCommand},
        {u"duplicates"_s, duplicatesCommand},
        {u"report"_s, reportCommand},
        {u"backup"_s, backupCommand},
        {u"restore"_s, restoreCommand},
        {u"html"_s, htmlCommand},
        {u"plausi"_s, plausiCommand},
        {u"stats"_s, statsCommand},
        {u"repair"_s, repairCommand},
        {u"export-text"_s, exportTextCommand},
        {u"foko"_s, fokoCommand},
        {u"tinytafel"_s, tinyTafelCommand},
    };
    // Help is answered before the lookup and before any database is opened: "hilfe", "--help" and
    // "-h" print the usage text to stdout and exit 0, unlike a usage error, which prints it to
    // stderr with exit 1. Arguments after them are ignored.
    if (command == QLatin1String("hilfe") || command == QLatin1String("--help") || command == QLatin1String("-h")) {
        // stdout here, so the help text can be piped or saved like any command output.
        out() << usageText();
        return exitOk;
    }
    // Only the exact command name is looked up; its arguments are not checked here but by the
    // command itself.
    const auto it = commands.find(command);
    // An unknown name gets its own message in front of the usage text, exit 1.
    if (it == commands.end())
        return usageError(u"Unbekannter Befehl \"%1\"."_s.arg(command));
    // The last resort for failures a command did not expect (a damaged
    // table while dumping): the message and exit code 2, never an abort.
    try {
        // The command's own result; exitUsage and exitFailure pass through unchanged.
        const int code = it.value()(args);
        // An error box shown during the command, for instance settings that could not be saved
        // while TCliDatabase's destructor closed the database, turns a successful code into
        // exitFailure. The flag lives in a static inside TCliUserInterface, so it outlasts the
        // interface object the command created and destroyed.
        return code == exitOk && TCliUserInterface::errorShown() ? exitFailure : code;
    } catch (const std::exception &e) {
        // Only exceptions derived from std::exception land here; the text from exceptionText goes
        // to stderr and the exit code is 2. The destructors of the command's locals, such as
        // TCliDatabase closing the database, have already run while the stack unwound.
        return failure(exceptionText(e));
    }
}
