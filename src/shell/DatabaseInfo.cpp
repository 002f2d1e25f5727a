#include "shell/DatabaseInfo.h"
#include "store/AhnenDB.h"
#include "store/engine/Table.h"

#include <QDir>

TDatabaseInfo databaseInfo(TAhnenDB &db)
{
    const QPair<QString, TTable *> tables[] = {
        {QStringLiteral("Anzahl Personen:"), &db.personTable()},
        {QStringLiteral("Anzahl Ehen:"), &db.eheTable()},
        {QStringLiteral("Anzahl weitere Verbindungen:"), &db.linkTable()},
        {QStringLiteral("Anzahl Multimediaeinträge:"), &db.mediaTable()},
        {QStringLiteral("Anzahl Einträge Diverses:"), &db.diversTable()},
        {QStringLiteral("Anzahl Schlüsselworte:"), &db.keyTable()},
        {QStringLiteral("Anzahl Fakteneinträge:"), &db.factTable()},
        {QStringLiteral("Anzahl Quelleneinträge:"), &db.sourceTable()},
    };
    TDatabaseInfo info;
    info.directory = QDir::toNativeSeparators(db.directory());
    for (const auto &[label, table] : tables) {
        table->cancelRange();
        info.counts.append({label, table->recordCount()});
    }
    return info;
}
