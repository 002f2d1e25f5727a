#pragma once
#include "reports/DruckSuchListe.h"

#include <array>

class TPartner;

// The register date of a person: for the birth register Geburt (with bool1)
// and then Taufe (with bool2), for the death register Tod (bool3) and then
// Bestattung (bool4): the first of them that is enabled and known (sorts
// after "0000.00.00"). Empty when there is none.
GenDate registerDate(const TPerson &person, bool death, const std::array<bool, 4> &bools);
// The line of a register: isoDate of the date (nothing when it is empty) +
// ": " + `ident`, so that a sorted list runs by date with the undated first.
QString registerLine(const GenDate &date, const QString &ident);

// The birth and death registers ("Register drucken"): the persons whose
// source of an enabled event matches the search text (every person with an
// empty one), walked by Id, at most 1000; the list is sorted by its lines.
// Printed as person blocks indented by Einruecken millimetres, labelled with
// the register date.
class TDruckRegister : public TDruckSuchListe
{
public:
    QString searchText;    // "Suchtext für Quellenangabe", as typed
    int compareMode = 1;   // "Vergleichen": 0 "Ganzes Wort", 1 "Wortanfang", 2 "Wortteil"

    TDruckListKind settingsKind() const override { return TDruckListKind::Register; }
    bool sortedList() const override { return true; }
    bool search(TAhnenDB &db) override;
    bool addPerson(TAhnenDB &db, int id) override;
    QString reportTitle(const TPersonDetail *person) const override;
    QString defaultTextFileName() const override;

protected:
    virtual bool deathRegister() const = 0;
    virtual QString titleWord() const = 0;
    // The search text in capitals, as matchesText takes it.
    QString pattern() const;
    void printBody() override;
    // The left and right edges of the blocks, the indentation taken.
    TPrintArea blockArea() const;
};

// "Geburten-/Tauf&register...".
class TDruckGeburtRegister : public TDruckRegister
{
protected:
    bool deathRegister() const override { return false; }
    QString titleWord() const override { return u"Geburt- / Taufregister"_s; }
};

// "S&terbe-/Bestattungsregister...".
class TDruckSterbeRegister : public TDruckRegister
{
protected:
    bool deathRegister() const override { return true; }
    QString titleWord() const override { return u"Sterbe- / Bestattungsregister"_s; }
};

// "&Eheregister...": the marriages whose HeiratQuelle matches (all with an
// empty search text), walked by Id, at most 500, printed as marriage blocks.
// Takes no dropped persons.
class TDruckEheRegister : public TDruckRegister
{
public:
    bool search(TAhnenDB &db) override;
    bool addPerson(TAhnenDB &, int) override { return false; }

protected:
    bool deathRegister() const override { return false; }
    QString titleWord() const override { return u"Eheregister"_s; }
    void printBody() override;
    // A framed marriage block at `area`, as printPersonBlock frames a person.
    int printMarriageBlock(TPartner &marriage, const QString &label, TPrintArea &area);
};
