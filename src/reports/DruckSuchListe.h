#pragma once
#include "base/GenDate.h"
#include "reports/DruckListe.h"

#include <QCollator>
#include <QList>
#include <QString>

#include <memory>

class TAhnenDB;
class TMedia;
class TPartner;
class TPerson;
class TQuery;

// One line of a search list: its text as the list shows it and what the
// report prints of it. Which of the other members a list fills is its own
// business (see each list).
struct TListEntry
{
    QString text;
    int personId = 0;    // the person the line stands for; 0: none (places, names, marriages)
    int count = 0;       // place and name lists: occurrences of `value`
    QString value;       // place and name lists: the value; calendar: the person's displayName
    GenDate date;        // registers: the register date; calendar: the event date
    std::shared_ptr<TPartner> marriage;   // marriage register
    std::shared_ptr<TMedia> media;        // photo album
};

// The line of a person: identText, and the person's Id.
TListEntry personEntry(const TPerson &person);

// The order of sorted lists: the German locale's collation of the whole
// line text, ties (texts the collation holds equal) by code point so that
// the order never depends on arrival. Under this collation ":" sorts before
// digits, which puts the undated register entries (": name") first; plain
// code point order would put them after every date.
class TEntryCollator
{
public:
    TEntryCollator();
    bool less(const QString &a, const QString &b) const;
    // Sorts once, through sort keys, so a list of 100,000 lines costs one
    // key per line instead of a collation per comparison.
    void sort(QList<TListEntry> &entries) const;
    // The position a line of `text` takes in a sorted list: after the lines
    // not greater than it.
    qsizetype insertPosition(const QList<TListEntry> &entries, const QString &text) const;

private:
    QCollator m_collator;
};

// "N Personen gefunden." or, when the limit stopped the search, "N Personen
// angezeigt. Weitere Personen erfüllen das Suchkriterium." (`what` the
// counted word, `others` the word of the second sentence).
QString searchStatusText(qsizetype count, bool limitReached, const QString &what, const QString &others);

// The list columns of a person (those TPerson holds) as a TQuery over
// "Person.DB" reads them: `first` is the position of "Id" among the query's
// columns, the others follow in personQueryColumns() order.
QStringList personQueryColumns();
void readQueryPerson(const TQuery &query, int first, TPerson &person);

// A report dialog that finds its lines itself (Part "registers and special
// lists"): search() walks the database and replaces `entries`; the dialog
// may then take lines out and print. The settings section of the list
// (settingsKind) sits in `options` before search() and the output
// functions run.
//
// search() runs inside the caller's job: it steps the progress through
// TUserInterface and returns false when the user stopped it (the lines
// found so far stay). statusText() then tells what was found.
class TDruckSuchListe : public TDruckListe
{
public:
    QList<TListEntry> entries;

    virtual TDruckListKind settingsKind() const = 0;
    virtual bool search(TAhnenDB &db) = 0;
    QString statusText() const { return m_status; }
    // Lists kept in the collator order of their lines.
    virtual bool sortedList() const { return false; }
    // Adds a person dropped on the list as the search would add it, without
    // the search's test; false when the list takes no persons or there is
    // no such person.
    virtual bool addPerson(TAhnenDB &db, int id);
    // Whether the report can be written as a text file ("In Textdatei...").
    virtual bool hasTextFile() const { return true; }

protected:
    // Takes `persons` from the lines, so that the report's progress and its
    // person blocks see the list as it stands.
    void preparePrinter(TPagePrinter &printer) override;
    // Puts the line of `entry` where it belongs: sorted, or at the end.
    void addEntry(TListEntry entry);

    QString m_status;
    TEntryCollator m_collator;
};
