#pragma once
#include "base/Result.h"
#include "reports/DruckSuchListe.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class TPersonDetail;

// --------------------------------------------------------- place and name lists

// The line of a counted value in name order: "Meier 3".
QString countedText(const QString &value, int count);
// The line in frequency order before the final reversal: the count
// right-aligned in seven characters, a blank and the value ("      3 Meier").
QString frequencyText(const QString &value, int count);

// Counts values for the place and name lists: a value that is empty after
// trimming is skipped, any other counts as written (" Bern" and "Bern" are
// two values, so are "bern" and "Bern").
//
// The lines come out as the list of the Part's algorithm ends up — a sorted
// list searched for the exact text per occurrence — but from one hash count
// and one sort: in name order sorted by "value count"; in frequency order
// sorted by the frequency text and then reversed (highest count first,
// equal counts in descending order of the value), with the lines
// "value count".
class TValueCounter
{
public:
    void add(const QString &value);
    void clear() { m_counts.clear(); }
    qsizetype distinct() const { return m_counts.size(); }
    QList<TListEntry> entries(bool byFrequency, const TEntryCollator &collator) const;

private:
    QHash<QString, int> m_counts;
};

// "Na&menliste...": the names of the ticked fields with their counts.
class TDruckNamensListe : public TDruckSuchListe
{
public:
    bool nachname = true;      // "Nachname"
    bool famname = true;       // "Name durch Heirat"
    bool vorname = false;      // "Vorname"
    bool byFrequency = false;  // "Sortieren nach": "Häufigkeit" (else "Name")

    TDruckListKind settingsKind() const override { return TDruckListKind::AllgemeineList; }
    bool search(TAhnenDB &db) override;
    QString reportTitle(const TPersonDetail *person) const override;
    QString defaultTextFileName() const override;

protected:
    virtual QStringList fields() const;
    virtual QString foundWord() const { return u"Namen"_s; }
    void printBody() override;
};

// "&Ortsliste...": the places of the ticked fields with their counts.
class TDruckOrtsListe : public TDruckNamensListe
{
public:
    bool buergerort = true;    // "Bürgerort"
    bool wohnort = true;       // "Wohnort" (the field Ort)
    bool andereOrte = false;   // "Alle anderen Orte (Geburt,...)"

    QString reportTitle(const TPersonDetail *person) const override;
    QString defaultTextFileName() const override;

protected:
    QStringList fields() const override;
    QString foundWord() const override { return u"Ortsnamen"_s; }
};

// ------------------------------------------------------------- top ancestors

// The top-ancestor test on the family of a database, for every person at
// once: a person has descendants over n generations (n ≥ 1) when it has a
// child (n = 1) or a child with descendants over n − 1 generations, where
// the children are those getChildren gives (by father for a man, by mother
// for a woman, both for unknown sex).
//
// One pass over the parent columns per generation level, each over the
// persons still in the level below, instead of one children look-up per
// candidate and generation; a level equal to the one before ends the passes
// early (a parent cycle in damaged data keeps its persons in every level).
class TDescendantLevels
{
public:
    // Persons by index: their Id, sex (0 male, 1 female, 2 unknown) and
    // parent numbers.
    void addPerson(int id, quint8 sex, int vater, int mutter);
    // Computes the persons with descendants over `generations` (< 1 counts
    // as 1).
    void compute(int generations);
    bool has(int index) const { return m_level[size_t(index)] != 0; }
    int count() const { return int(m_ids.size()); }
    int id(int index) const { return m_ids[size_t(index)]; }
    quint8 sex(int index) const { return m_sex[size_t(index)]; }
    // Index of person `id`, −1 when there is none.
    int indexOf(int id) const;

private:
    std::vector<int> m_ids, m_vater, m_mutter;
    std::vector<quint8> m_sex;
    std::vector<quint8> m_level;
    QHash<int, int> m_index;
};

// "Spit&zenahnen...": persons without father and mother (men only with
// bool1) with descendants over int1 generations, in the order of the first
// names (index "Vorname;Nachname;Geburt", ties by Id), at most 300.
class TDruckSpitzenahnen : public TDruckSuchListe
{
public:
    static constexpr int kLimit = 300;

    TDruckListKind settingsKind() const override { return TDruckListKind::PersonList; }
    bool search(TAhnenDB &db) override;
    bool addPerson(TAhnenDB &db, int id) override;
    QString reportTitle(const TPersonDetail *person) const override;
    QString defaultTextFileName() const override;

protected:
    void printBody() override;
};

// --------------------------------------------------------------- address list

// The text of the salutation line: "Herr", "Frau" or empty.
QString salutation(quint8 sex);

// The address file's fields, joined by ";" (German spreadsheets split on it,
// and the save dialog names it "Strichpunkt-Separierte Textdatei"), each
// made safe: a value beginning with "=" or "@" — or with "+" or "-" unless
// it is a phone number, a number or a date — gets a leading "'" so that a
// spreadsheet shows it instead of running it as a formula; a value holding
// ";", '"', CR or LF is quoted as RFC 4180 says (quotes doubled), and so is
// one holding ",", which keeps the file right for a program that splits on
// commas.
QString csvField(const QString &value);
QString csvLine(const QStringList &fields);

// "&Adressliste...": the persons with Korrespondenz set, by first name, at
// most 5000; printed as a table of int1 columns, or written as a CSV file.
class TDruckAddressListe : public TDruckSuchListe
{
public:
    static constexpr int kLimit = 5000;

    QString dateText;   // of the title; today unless set

    TDruckListKind settingsKind() const override { return TDruckListKind::AllgemeineList; }
    bool search(TAhnenDB &db) override;
    bool addPerson(TAhnenDB &db, int id) override;
    QString reportTitle(const TPersonDetail *person) const override;
    QString defaultTextFileName() const override;

    // The lines of one address cell (bool1: salutation, bool2: phone).
    QStringList addressLines(const TPersonDetail &person) const;
    // The CSV fields of one person.
    QStringList csvFields(const TPersonDetail &person) const;
    // Writes the list as a CSV file (UTF-8 with BOM, CR LF), safely.
    TResult<void> writeCsvFile(const QString &path) const;

protected:
    void printBody() override;
};

// Draws rows of table cells that may hold several lines ("\n"), each row
// kept on one page; starts a new page (with `title`) when a row does not
// fit. In text output, rows simply follow each other.
class TTablePrinter
{
public:
    TTablePrinter(TPagePrinter &printer, const QRect &page, bool textOutput)
        : m_printer(printer), m_page(page), m_textOutput(textOutput), m_y(page.top())
    {
    }
    // `newPage` starts a page and sets it up; the row then stands at its top.
    void row(const QList<TPagePrinter::TColumn> &columns, const QStringList &cells,
             const std::function<void()> &newPage);

private:
    TPagePrinter &m_printer;
    QRect m_page;
    bool m_textOutput;
    int m_y;
};
