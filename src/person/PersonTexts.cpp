/*
 * Turns a person's relations and header fields into the German texts and record values the person
 * window uses. relationCounts feeds deletePersonQuestion, which lists only the relations that
 * exist. The line builders prefix list entries with a number. applyHeaderFields cuts texts to
 * their column lengths and normalizes dates. None of the functions keep state between calls.
 */
#include "person/PersonTexts.h"
#include "base/DisplayLocale.h"
#include "store/TableSchema.h"

using namespace Qt::StringLiterals;

TRelationCounts relationCounts(TPersonDetail &person)
{
    TRelationCounts counts;
    // Father and mother count as present only when their numbers are above zero.
    counts.father = person.Vater > 0;
    counts.mother = person.Mutter > 0;
    counts.partners = person.partners().count();
    counts.children = person.children().count();
    counts.links = person.links().count();
    counts.media = person.media().count();
    return counts;
}

QString deletePersonQuestion(const QString &identText, const TRelationCounts &counts)
{
    QString text;
    // With no relation the question stands alone. Otherwise each nonzero count adds a line: 1
    // partner and 2 children give " - 1 Partner" then " - 2 Kind(er)".
    if (counts.any()) {
        text = u"Die Person \""_s + identText + u"\" hat: "_s;
        if (counts.father)
            text += u"\n - einen Vater"_s;
        if (counts.mother)
            text += u"\n - eine Mutter"_s;
        if (counts.partners)
            text += u"\n - %1 Partner"_s.arg(countText(counts.partners));
        if (counts.children)
            text += u"\n - %1 Kind(er)"_s.arg(countText(counts.children));
        if (counts.links)
            text += u"\n - %1 weitere Beziehungen"_s.arg(countText(counts.links));
        if (counts.media)
            text += u"\n - %1 Mediae"_s.arg(countText(counts.media));
        text += u"\n zugewiesen!\n\n"_s;
    }
    return text + u"Soll die Person und alle ihre Beziehungen wirklich gelöscht werden?"_s;
}

QString numberedLine(int number, const QString &text)
{
    return QString::number(number) + u": "_s + text;
}

QString childLine(int number, const TPerson &child, int parentSex)
{
    QString line = numberedLine(number, child.identText());
    // For a parent of sex 1 the line shows the child's father number, as "3: … V[17]". For any
    // other sex it shows the mother number. Either is shown only when above zero.
    if (parentSex == 1) {
        if (child.Vater > 0)
            line += u" V[%1]"_s.arg(child.Vater);
    } else if (child.Mutter > 0) {
        line += u" M[%1]"_s.arg(child.Mutter);
    }
    return line;
}

void applyHeaderFields(const THeaderFields &fields, TPerson &person)
{
    person.Nachname = cutToColumn(&TPerson::Nachname, fields.Nachname);
    person.Famname = cutToColumn(&TPerson::Famname, fields.Famname);
    person.Vorname = cutToColumn(&TPerson::Vorname, fields.Vorname);
    person.Geburt = normalizeGenDate(fields.Geburt);
    person.Tod = normalizeGenDate(fields.Tod);
    person.Ort = cutToColumn(&TPerson::Ort, fields.Ort);
    // If neither box is set, Geschlecht keeps its stored value; mann wins when both are set.
    if (fields.mann)
        person.Geschlecht = 0;
    else if (fields.frau)
        person.Geschlecht = 1;
}

bool sexChangeAllowed(TPersonDetail *person)
{
    // A null person, one without a positive Id, or sex 2 may always change. Otherwise a change is
    // allowed only while the person has no partners or children.
    if (!person || person->Id < 1 || person->Geschlecht == 2)
        return true;
    return person->partners().isEmpty() && person->children().isEmpty();
}
