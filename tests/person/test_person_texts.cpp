/*
 * GoogleTest cases for three text helpers of the person window: the question asked before deleting
 * a person, the line a child gets in a parent's children list, and copying the header fields into
 * a person record.
 */
#include "common/TestSupport.h"
#include "person/PersonTexts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The counts are father, mother, partners, children, links and media, in the order of the
// "everything" case. Only the items that are set or non-zero are listed, and with none the
// question is the tail alone.
TEST(DeletePersonQuestion, ListsOnlyTheRelationsThatApply)
{
    const QString tail = u"Soll die Person und alle ihre Beziehungen wirklich gelöscht werden?"_s;
    const struct
    {
        const char *name;
        TRelationCounts counts;
        QString expected;
    } cases[] = {
        {"no relations", {}, tail},
        {"everything",
         {true, true, 2, 3, 1, 4},
         u"Die Person \"Hans\" hat: \n - einen Vater\n - eine Mutter\n - 2 Partner\n - 3 Kind(er)"
         u"\n - 1 weitere Beziehungen\n - 4 Mediae\n zugewiesen!\n\n"_s + tail},
        {"father, children and a link",
         {true, false, 0, 2, 1, 0},
         u"Die Person \"Hans\" hat: \n - einen Vater\n - 2 Kind(er)\n - 1 weitere Beziehungen\n zugewiesen!\n\n"_s + tail},
        {"only media", {false, false, 0, 0, 0, 1}, u"Die Person \"Hans\" hat: \n - 1 Mediae\n zugewiesen!\n\n"_s + tail},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deletePersonQuestion(u"Hans"_s, c.counts), c.expected);
    }
}

// A parent with sex 1 sees the father as " V[id]"; any other sex sees the mother as " M[id]". When
// that other parent's id is 0, nothing is added. The line starts with the given number and ": ".
TEST(ChildLine, NamesTheOtherParentByTheParentsSex)
{
    TPerson child;
    child.Id = 7;
    child.Vorname = u"Karl"_s;
    child.Nachname = u"Huber"_s;
    const QString ident = child.identText();
    const struct
    {
        const char *name;
        int vater, mutter, parentSex;
        QString suffix;
    } cases[] = {
        {"mother sees the father", 3, 4, 1, u" V[3]"_s},
        {"father sees the mother", 3, 4, 0, u" M[4]"_s},
        {"unknown parent sees the mother", 3, 4, 2, u" M[4]"_s},
        {"mother, no father", 0, 4, 1, QString()},
        {"father, no mother", 3, 0, 0, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        child.Vater = c.vater;
        child.Mutter = c.mutter;
        EXPECT_EQ(childLine(2, child, c.parentSex), u"2: "_s + ident + c.suffix);
    }
}

// Nachname and Famname are cut to 40 characters and Ort to 80, and an empty Tod becomes kNoDate.
// The sex changes only when a radio button is checked: M gives 0, W gives 1.
TEST(HeaderFields, CutsToTheStoredLengthsAndKeepsAnUnsetSex)
{
    THeaderFields fields;
    fields.Nachname = QString(45, u'N');
    fields.Famname = QString(41, u'F');
    fields.Vorname = u"Anna"_s;
    fields.Geburt = u"1850.03.05"_s;
    fields.Tod = QString();
    fields.Ort = QString(90, u'O');

    const struct
    {
        const char *name;
        bool mann, frau;
        int stored, expected;
    } cases[] = {
        {"neither checked keeps female", false, false, 1, 1},
        {"neither checked keeps unknown", false, false, 2, 2},
        {"M checked", true, false, 2, 0},
        {"W checked", false, true, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record per case, so each starts with only the given stored sex.
        TPerson person;
        person.Geschlecht = quint8(c.stored);
        fields.mann = c.mann;
        fields.frau = c.frau;
        applyHeaderFields(fields, person);
        EXPECT_EQ(person.Geschlecht, c.expected);
        EXPECT_EQ(person.Nachname, QString(40, u'N'));
        EXPECT_EQ(person.Famname, QString(40, u'F'));
        EXPECT_EQ(person.Ort, QString(80, u'O'));
        EXPECT_EQ(person.Geburt, u"1850.03.05"_s);
        EXPECT_EQ(person.Tod, kNoDate);
    }
}
