#pragma once
#include "base/GenDate.h"
#include "store/Person.h"

// Rows of a test family, written through the open database's record store.

// Inserts a person and returns its new Id.
inline int insertTestPerson(const QString &vorname, const QString &nachname, int sex, int vater = 0,
                            int mutter = 0, const GenDate &geburt = kNoDate)
{
    TPersonDetail p;
    p.Vorname = vorname;
    p.Nachname = nachname;
    p.Geschlecht = quint8(sex);
    p.Vater = vater;
    p.Mutter = mutter;
    p.Geburt = geburt;
    p.insert();
    return p.Id;
}

// Inserts a marriage (or, with `verheiratet` false, a partnership) and
// returns its Ehe id.
inline int insertTestMarriage(int mann, int frau, const GenDate &heirat = kNoDate, bool verheiratet = true)
{
    TPartner m;
    m.Mann = mann;
    m.Frau = frau;
    m.Heirat = heirat;
    m.Verheiratet = verheiratet;
    m.insertMarriage();
    return m.Id;
}
