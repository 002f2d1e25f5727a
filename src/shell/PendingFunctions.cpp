/*
 * Holds the fixed list of action object names whose functions are not built yet and answers, by
 * exact name match, whether an action is one of them. The status-line text for such actions comes
 * from here too.
 */
#include "shell/PendingFunctions.h"

using namespace Qt::StringLiterals;

const QStringList &pendingFunctions()
{
    // Built on first call and kept for the rest of the run; the grouping comments follow the
    // menus, but only the names count.
    static const QStringList names = {
        // Datenbank
        u"Druckereinrichtung1"_s,
        u"DatenSichern1"_s,
        u"DatenEinlesen1"_s,
        u"FokoExport1"_s,
        u"TinyTafelExport1"_s,
        u"TextdateiExport1"_s,
        u"Reparatur1"_s,
        // Ansicht
        u"Quellen1"_s,
        u"Statistik1"_s,
        u"Ahnengrafikdatei1"_s,
        u"Duplikatesuche1"_s,
        u"Plausibilitaetspruefung1"_s,
        // Person
        u"ErweiterteSuche1"_s,
        // Einstellungen
        u"DruckEinstellungen1"_s,
        u"GrafikEinstellungen1"_s,
        // HTML, Web, Drucken
        u"KarteiblaetterListen1"_s,
        u"Ortsfamilienbuch1"_s,
        u"Vorfahrenlisten1"_s,
        u"HtmlAnzeigen1"_s,
        // Drucken
        u"DruckKarteiblatt1"_s,
        u"DruckLeeresKarteiblatt1"_s,
        u"DruckPersonenliste1"_s,
        u"DruckSpitzenahnen1"_s,
        u"DruckVorfahrenliste1"_s,
        u"DruckStammlinie1"_s,
        u"DruckNachkommenliste1"_s,
        u"DruckAdressliste1"_s,
        u"DruckNamenliste1"_s,
        u"DruckOrtsliste1"_s,
        u"DruckOrtsfamilienbuch1"_s,
        u"DruckFotoalbum1"_s,
        u"DruckKalender1"_s,
        u"DruckGeburtenregister1"_s,
        u"DruckEheregister1"_s,
        u"DruckSterberegister1"_s,
        // Fenster
        u"FensterDrucken1"_s,
        // tool bar
        u"ToolErweiterteSuche1"_s,
        u"ToolQuellen1"_s,
        u"ToolDuplikatesuche1"_s,
    };
    return names;
}

bool isPendingFunction(const QString &actionName)
{
    // Case-sensitive, exact match against the whole object name; a linear search over the list.
    return pendingFunctions().contains(actionName);
}

QString pendingFunctionText()
{
    // The same text for every pending function.
    return u"Diese Funktion ist noch nicht verfügbar."_s;
}
