#include "shell/PendingFunctions.h"

const QStringList &pendingFunctions()
{
    static const QStringList names = {
        // Datenbank
        QStringLiteral("Druckereinrichtung1"),
        QStringLiteral("DatenSichern1"),
        QStringLiteral("DatenEinlesen1"),
        QStringLiteral("FokoExport1"),
        QStringLiteral("TinyTafelExport1"),
        QStringLiteral("TextdateiExport1"),
        QStringLiteral("Reparatur1"),
        // Ansicht
        QStringLiteral("Quellen1"),
        QStringLiteral("Statistik1"),
        QStringLiteral("Ahnengrafikdatei1"),
        QStringLiteral("Duplikatesuche1"),
        QStringLiteral("Plausibilitaetspruefung1"),
        // Person
        QStringLiteral("ErweiterteSuche1"),
        // Einstellungen
        QStringLiteral("DruckEinstellungen1"),
        QStringLiteral("GrafikEinstellungen1"),
        // HTML, Web, Drucken
        QStringLiteral("KarteiblaetterListen1"),
        QStringLiteral("Ortsfamilienbuch1"),
        QStringLiteral("Vorfahrenlisten1"),
        QStringLiteral("HtmlAnzeigen1"),
        // Drucken
        QStringLiteral("DruckKarteiblatt1"),
        QStringLiteral("DruckLeeresKarteiblatt1"),
        QStringLiteral("DruckPersonenliste1"),
        QStringLiteral("DruckSpitzenahnen1"),
        QStringLiteral("DruckVorfahrenliste1"),
        QStringLiteral("DruckStammlinie1"),
        QStringLiteral("DruckNachkommenliste1"),
        QStringLiteral("DruckAdressliste1"),
        QStringLiteral("DruckNamenliste1"),
        QStringLiteral("DruckOrtsliste1"),
        QStringLiteral("DruckOrtsfamilienbuch1"),
        QStringLiteral("DruckFotoalbum1"),
        QStringLiteral("DruckKalender1"),
        QStringLiteral("DruckGeburtenregister1"),
        QStringLiteral("DruckEheregister1"),
        QStringLiteral("DruckSterberegister1"),
        // Fenster
        QStringLiteral("FensterDrucken1"),
        // tool bar
        QStringLiteral("ToolErweiterteSuche1"),
        QStringLiteral("ToolQuellen1"),
        QStringLiteral("ToolDuplikatesuche1"),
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
