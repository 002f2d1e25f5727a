#include "shell/PendingFunctions.h"

const QStringList &pendingFunctions()
{
    static const QStringList names = {
        // Datenbank
        QStringLiteral("Druckereinrichtung1"), QStringLiteral("DatenSichern1"),
        QStringLiteral("DatenEinlesen1"),      QStringLiteral("GedcomSchreiben1"),
        QStringLiteral("FokoExport1"),
        QStringLiteral("TinyTafelExport1"),    QStringLiteral("TextdateiExport1"),
        QStringLiteral("Reparatur1"),
        // Ansicht
        QStringLiteral("Personendaten1"),      QStringLiteral("Vorfahrenbaum1"),
        QStringLiteral("Nachkommenbaum1"),     QStringLiteral("Ahnengrafik1"),
        QStringLiteral("Quellen1"),            QStringLiteral("Statistik1"),
        QStringLiteral("Ahnengrafikdatei1"),
        QStringLiteral("Duplikatesuche1"),     QStringLiteral("FavoritenUndVerlauf1"),
        QStringLiteral("AusgewaehltePersonen1"),
        QStringLiteral("HilfslisteNamen1"),    QStringLiteral("HilfslisteVornamen1"),
        QStringLiteral("HilfslisteOrte1"),     QStringLiteral("HilfslisteBerufe1"),
        QStringLiteral("HilfslisteReligionen1"), QStringLiteral("HilfslisteLaender1"),
        QStringLiteral("HilfslisteQuellen1"),  QStringLiteral("Plausibilitaetspruefung1"),
        // Person
        QStringLiteral("PersonSuchen1"),       QStringLiteral("ErweiterteSuche1"),
        QStringLiteral("PersonNeu1"),          QStringLiteral("PersonLoeschen1"),
        QStringLiteral("EheLoeschen1"),
        // Einstellungen
        QStringLiteral("AllgemeineEinstellungen1"), QStringLiteral("DruckEinstellungen1"),
        QStringLiteral("GrafikEinstellungen1"),
        // HTML, Web, Drucken
        QStringLiteral("KarteiblaetterListen1"), QStringLiteral("Ortsfamilienbuch1"),
        QStringLiteral("Vorfahrenlisten1"),    QStringLiteral("HtmlAnzeigen1"),
        // Drucken
        QStringLiteral("DruckKarteiblatt1"),   QStringLiteral("DruckLeeresKarteiblatt1"),
        QStringLiteral("DruckPersonenliste1"), QStringLiteral("DruckSpitzenahnen1"),
        QStringLiteral("DruckVorfahrenliste1"), QStringLiteral("DruckStammlinie1"),
        QStringLiteral("DruckNachkommenliste1"), QStringLiteral("DruckAdressliste1"),
        QStringLiteral("DruckNamenliste1"),    QStringLiteral("DruckOrtsliste1"),
        QStringLiteral("DruckOrtsfamilienbuch1"), QStringLiteral("DruckFotoalbum1"),
        QStringLiteral("DruckKalender1"),      QStringLiteral("DruckGeburtenregister1"),
        QStringLiteral("DruckEheregister1"),   QStringLiteral("DruckSterberegister1"),
        // Fenster
        QStringLiteral("FensterDrucken1"),
        // tool bar
        QStringLiteral("ToolNeuePerson1"),     QStringLiteral("ToolSchnelleSuche1"),
        QStringLiteral("ToolErweiterteSuche1"), QStringLiteral("ToolPersonenauswahl1"),
        QStringLiteral("ToolQuellen1"),
        QStringLiteral("ToolFavoriten1"),      QStringLiteral("ToolDuplikatesuche1"),
        QStringLiteral("ToolPersonendaten1"),  QStringLiteral("ToolVorfahrenbaum1"),
        QStringLiteral("ToolNachkommenbaum1"), QStringLiteral("ToolAhnengrafik1"),
    };
    return names;
}

bool isPendingFunction(const QString &actionName)
{
    return pendingFunctions().contains(actionName);
}

QString pendingFunctionText()
{
    return QStringLiteral("Diese Funktion ist noch nicht verfügbar.");
}
