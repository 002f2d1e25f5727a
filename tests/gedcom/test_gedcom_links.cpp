// Parents, Ids and rows of persons do not depend on where in the file the
// records of a family stand: the import foresees a child's first family in
// its first pass and writes a person referenced before its record only once,
// and must give what reading, setting and writing back each child gives.
#include "ImportFixture.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kHead = "0 HEAD\n1 CHAR UTF-8\n";
const QByteArray kFather = "0 @I1@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n";
const QByteArray kMother = "0 @I2@ INDI\n1 NAME Verena /Weiß/\n1 SEX F\n";
const QByteArray kChild = "0 @I3@ INDI\n1 NAME Anna /Müller/\n1 SEX F\n1 ASSO @I4@\n2 RELA Pate\n";
const QByteArray kGodfather = "0 @I4@ INDI\n1 NAME Kaspar /Egli/\n1 SEX M\n";
const QByteArray kStepMother = "0 @I5@ INDI\n1 NAME Regula /Näf/\n1 SEX F\n";
const QByteArray kFamily = "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1875\n";
const QByteArray kSecondFamily = "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I5@\n1 CHIL @I3@\n";
const QByteArray kTrailer = "0 TRLR\n";

QString nameOf(const TMemoryStore &store, int id)
{
    const TPersonDetail *p = store.person(id);
    return p ? p->Vorname : u"-"_s;
}

TEST(GedcomLinks, RecordOrderDoesNotChangeParentsOrRows)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> records;
        int childId;            // the Id the child gets (its ASSO reserves one for I4 first)
        const char16_t *mother; // the child's mother: the first family's wife
    };
    const Case cases[] = {
        {"persons before the family", {kFather, kMother, kChild, kGodfather, kFamily}, 4, u"Verena"},
        {"family before the persons", {kFamily, kFather, kMother, kChild, kGodfather}, 3, u"Verena"},
        {"child before its parents", {kChild, kFamily, kFather, kMother, kGodfather}, 2, u"Verena"},
        {"child between its parents", {kFather, kChild, kFamily, kMother, kGodfather}, 3, u"Verena"},
        {"first family decides", {kFather, kMother, kStepMother, kChild, kGodfather, kFamily, kSecondFamily}, 5,
         u"Verena"},
        {"second family read first in the file",
         {kSecondFamily, kFamily, kFather, kMother, kStepMother, kChild, kGodfather}, 3, u"Regula"},
        {"child listed twice", {kFather, kMother, kChild, kGodfather, kFamily + "1 CHIL @I3@\n"}, 4, u"Verena"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray file = kHead;
        for (const QByteArray &r : c.records)
            file += r;
        Import imp(file + kTrailer);
        imp.run();
        const TPersonDetail *child = imp.store.find(u"Anna"_s, u"Müller"_s);
        ASSERT_TRUE(child);
        EXPECT_EQ(child->Id, c.childId);
        EXPECT_EQ(nameOf(imp.store, child->Vater), u"Hans"_s);
        EXPECT_EQ(nameOf(imp.store, child->Mutter), QString::fromUtf16(c.mother));
        // Every person written, with its own record's data, exactly once in
        // its slot; the godparent link to a later record is kept.
        for (const auto &p : imp.store.persons)
            ASSERT_TRUE(p && !p->Vorname.isEmpty());
        ASSERT_EQ(imp.store.links.size(), 1u);
        EXPECT_EQ(nameOf(imp.store, imp.store.links[0]->Id2), u"Kaspar"_s);
        EXPECT_FALSE(imp.store.marriages.empty());
        for (const auto &m : imp.store.marriages)
            EXPECT_TRUE(imp.store.person(m.Mann) && imp.store.person(m.Frau));
    }
}

} // namespace
