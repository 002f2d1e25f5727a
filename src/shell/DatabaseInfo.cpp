/*
 * Collects what the database info dialog shows: the database directory with native separators, and
 * one labelled row count for each of the eight tables, in the order of the table list below.
 */
#include "shell/DatabaseInfo.h"
#include "store/AhnenDB.h"
#include "store/engine/Table.h"

#include <QDir>

using namespace Qt::StringLiterals;

TDatabaseInfo databaseInfo(TAhnenDB &db)
{
    const QPair<QString, TTable *> tables[] = {
        {u"Anzahl Personen:"_s, &db.personTable()},
        {u"Anzahl Ehen:"_s, &db.eheTable()},
        {u"Anzahl weitere Verbindungen:"_s, &db.linkTable()},
        {u"Anzahl Multimediaeinträge:"_s, &db.mediaTable()},
        {u"Anzahl Einträge Diverses:"_s, &db.diversTable()},
        {u"Anzahl Schlüsselworte:"_s, &db.keyTable()},
        {u"Anzahl Fakteneinträge:"_s, &db.factTable()},
        {u"Anzahl Quelleneinträge:"_s, &db.sourceTable()},
    };
    TDatabaseInfo info;
    info.directory = QDir::toNativeSeparators(db.directory());
    for (const auto &[label, table] : tables) {
        // Lifting the range first makes recordCount cover the whole table. Nothing here restores
        // the range afterwards.
        table->cancelRange();
        info.counts.append({label, table->recordCount()});
    }
    return info;
}
