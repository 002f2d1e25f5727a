#pragma once
#include <QString>

#include <functional>

class TAhnenDB;

// Fills an open database with `persons` invented persons in families, the
// same database for the same seed: couples with 2 to 6 children, spouses
// married in from outside, some second marriages, godparent relations and
// further facts. Names carry umlauts and ß; every person has the four life
// events with dates and places, an occupation and a place of citizenship.
// Runs inside an engine batch as a bulk job (keywords written at the end,
// indexes built at the commit). `progress` (optional) is called every 1000
// persons with the count so far.
struct TGeneratorStats
{
    int persons = 0;
    int marriages = 0;
    int links = 0;
    int facts = 0;
};

TGeneratorStats generateDatabase(TAhnenDB &db, int persons, quint32 seed = 1,
                                 const std::function<void(int)> &progress = {});

// For benchmarks that may be given a directory again: generates `persons`
// persons (seed 1) only when the database has none yet, and prints
// "<label>: <persons> persons, <marriages> marriages, ... in <s> s".
void generateIfEmpty(TAhnenDB &db, int persons, const char *label);
