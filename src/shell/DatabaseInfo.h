#pragma once
#include <QList>
#include <QPair>
#include <QString>

class TAhnenDB;

// What "Datenbank-Info" shows: where the database lies and how many rows
// each of the eight tables holds.
struct TDatabaseInfo
{
    QString directory;                    // native separators
    QList<QPair<QString, int>> counts;    // label ("Anzahl Personen:") and row count, in table order
};

// Lifts any range on the tables first, so the counts are those of the
// whole tables.
TDatabaseInfo databaseInfo(TAhnenDB &database);
