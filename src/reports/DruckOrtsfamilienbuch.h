#pragma once
#include "base/GenDate.h"
#include "reports/DruckListe.h"
#include "reports/FamilyBookOrder.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class TAhnenDB;

// The search of the printed local family book: who is in the book and in
// which order. Texts are compared in capitals in the modes of matchesText
// (0 whole word, 1 beginning, 2 part); an empty text matches everybody.
struct TOFBSearch
{
    QString name;          // "Suchtext für Nachname:"
    QString ort;           // "Suchtext für Lebensort:"
    QString buergerort;    // "Suchtext für Bürgerort:"
    int vergleichName = 1;
    int vergleichOrt = 1;
    int vergleichBuergerort = 1;
    GenDate geburtStart = kNoDate;   // "Geburt nach:"; kNoDate: no lower limit
    GenDate geburtEnd = kNoDate;     // "Geburt vor:"; kNoDate: no upper limit
    bool sortByName = false;         // "Sortierung": "Name", else "Datum"
    bool womenToo = false;           // bool1 of DruckOFB
    bool marriedName = false;        // bool2: the name text may match Famname instead

    // Whether `person` belongs in the book (sex, names, places and book
    // date); `buergerOrt` is the person's Bürgerort.
    bool matches(const TPerson &person, const QString &buergerOrt) const;
    // The text of `person`'s entry, by which the list sorts.
    QString entryText(const TPerson &person) const;
};

// The search stops at this many entries.
inline constexpr int kOFBMaxEntries = 100000;

// "Ortsfamilienbuch", with " (Name: …; Ort: …)" for the trimmed name and
// place texts that are not empty.
QString ofbTitle(const QString &name, const QString &ort);

// The found entries in book order, or nullopt when the user stopped the
// search. Walks every person in Id order; sorts by entry text (German order,
// case ignored; equal texts in Id order); with the "Datum" order, then the
// parent passes. Shows its steps in the status line and logs parent cycles
// and a pass limit that ended the passes.
// `limit` is kOFBMaxEntries but for tests.
std::optional<std::vector<TOFBEntry>> searchFamilyBook(TAhnenDB &db, const TOFBSearch &search,
                                                       int limit = kOFBMaxEntries);

// The book paragraph: the standard person paragraph, with the name first as
// the book's order shows it, and after every related person who is an entry
// of the book its book number " »N)" in bold.
class TAttrPrinterOFB : public TAttrPrinter
{
public:
    const QHash<int, int> *bookNumbers = nullptr;   // Id → 1-based position, not owned
    bool surnameFirst = false;                      // "Zuerst anzeigen": "Nachname"

protected:
    void printHead(const QString &label, TPrintArea &area, TAttrPrinterHost &host) override;
    void printRelatives(const TAttributeSet &set, TPrintArea &area, TAttrPrinterHost &host) override;

private:
    void printReference(int id, TPrintArea &area, TAttrPrinterHost &host);
};

// "Ortsfamilien&buch...": the entries in book order, each a person block
// labelled with its number when numbering is on. Book numbers are positions
// in `persons` at printing time, so leaving entries out renumbers the book
// and its references.
class TDruckOFB : public TDruckListe
{
public:
    QString title = u"Ortsfamilienbuch"_s;   // ofbTitle of the search
    bool surnameFirst = false;

    QString reportTitle(const TPersonDetail *) const override { return title; }
    QString defaultTextFileName() const override { return u"kl-ofb.txt"_s; }

protected:
    void printBody() override;
    TAttrPrinter &engine() override { return m_book; }

private:
    TAttrPrinterOFB m_book;
    QHash<int, int> m_numbers;
};
