#pragma once
#include "store/Person.h"

#include <QString>

using namespace Qt::StringLiterals;

// Texts and rules of the person data window that need no window: the
// question before deleting a person, the lines of its relation lists and
// how the header fields go into the record.

// What a person to be deleted is still connected to.
struct TRelationCounts
{
    bool father = false;
    bool mother = false;
    int partners = 0;
    int children = 0;
    int links = 0;
    int media = 0;

    bool any() const { return father || mother || partners || children || links || media; }
};

// The relations of `person` as the delete question lists them; reads the
// partners, children, links and media of the record.
TRelationCounts relationCounts(TPersonDetail &person);

// "Die Person "…" hat: " + one line per relation + " zugewiesen!" (only when
// there is any), then always "Soll die Person und alle ihre Beziehungen
// wirklich gelöscht werden?".
QString deletePersonQuestion(const QString &identText, const TRelationCounts &counts);

// The text in double quotation marks, as the questions name persons.
inline QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// "3: text": a line of the numbered relation lists (numbers start at 1).
QString numberedLine(int number, const QString &text);

// A line of the children list of a parent of sex `parentSex`: the number,
// the child's identText and, for a mother, " V[father]" when the child has
// a father; for a father or a parent of unknown sex " M[mother]" when it has
// a mother.
QString childLine(int number, const TPerson &child, int parentSex);

// The header row of the person window as entered.
struct THeaderFields
{
    QString Nachname;
    QString Famname;
    QString Vorname;
    GenDate Geburt = kNoDate;
    GenDate Tod = kNoDate;
    QString Ort;
    bool mann = false;
    bool frau = false;
};

// Copies the header into `person`: the names cut to 40, the dates to 10, Ort
// to 80; Geschlecht 0 for mann, 1 for frau, unchanged when neither is set.
void applyHeaderFields(const THeaderFields &fields, TPerson &person);

// A click on "M" or "W" may change the sex of `person` (nullptr: none shown)
// only while it is unknown or while it has neither partners nor children.
bool sexChangeAllowed(TPersonDetail *person);

inline const QString kSexChangeRefused = u"Aenderungen am Geschlecht sind nicht erlaubt, wenn Partner oder Kinder zugewiesen sind! "
    "Entfernen Sie zuerst diese Beziehungen."_s;

