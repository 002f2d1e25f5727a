#pragma once
#include "store/AhnenDB.h"
#include "store/Person.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The fixture family of the selection tests, four generations:
//
//   Hans Meier (m, 1800) oo Anna Obermeier (f, 1802)
//   ├─ Karl Meier (m, 1830, Bauer) oo Berta Huber (f, 1832.00.00); Berta also oo Zacharias Wolf (m)
//   │  ├─ Emil Meier (m, 1850.06.01) oo Frieda Keller (f, 1852)
//   │  │  ├─ Ida Meier (f, 1880), Id 500001
//   │  │  └─ Otto Meier (unknown sex, baptised 1885, buried 1950), Id 2,000,000,000,
//   │  │     oo Zacharias Wolf, as the wife
//   │  └─ Gustav Meier (m, 1860, died 1920)
//   └─ Clara Meier (f, 1835, childless)
//
// and, apart, Xaver and Yves Kreis, each named as the other's father.
struct TSelectionFamily
{
    // Builds the family in `db`; persons by first name.
    void build(TAhnenDB &db);
    int id(const QString &vorname) const { return ids.value(vorname); }
    // The first names of `idsToName` in ascending Id order; unknown numbers
    // as "#<id>".
    QStringList names(const std::vector<int> &idsToName) const;

    QHash<QString, int> ids;
    QHash<int, QString> vornamen;
};

// Stores `person` under the number `id` (the access layer gives new persons
// the highest number + 1, so the large numbers need a row written first).
void insertPersonWithId(TAhnenDB &db, TPersonDetail &person, int id);
