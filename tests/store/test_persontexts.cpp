#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "store/Person.h"
#include "store/StoreSettings.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Display settings as letters: G NachnameGross, F FamNameListe,
// A AlternativDatum, J DatumJahr, M Monatsname.
TStoreSettings settings(const char *flags)
{
    // Each letter switches one flag on and every flag without its letter stays off; e.g. "GF"
    // gives an upper-case surname and the Famname in lists, and any other letter is ignored.
    const QString f = QString::fromLatin1(flags);
    TStoreSettings s;
    s.NachnameGross = f.contains(u'G');
    s.FamNameListe = f.contains(u'F');
    s.AlternativDatum = f.contains(u'A');
    s.DatumJahr = f.contains(u'J');
    s.Monatsname = f.contains(u'M');
    return s;
}

// Id 12 is the "[12]" that closes the identification texts below.
void fillHans(TPerson &p)
{
    p.Id = 12;
    p.Vorname = u"Hans Jörg"_s;
    p.Nachname = u"Müller"_s;
}

TEST(PersonNames, SurnameSettings)
{
    // With G the surname is upper-cased, "Weiß" becoming "WEISS"; F puts a non-empty Famname in
    // place of Nachname in every form but surname(), and an empty one changes nothing.
    struct Case { const char *flags; QString famname, surname, list, display, surnameFirst; };
    const Case cases[] = {
        {"",   u"Weiß"_s, u"Müller"_s, u"Müller"_s, u"Hans Jörg Müller"_s, u"Müller Hans Jörg"_s},
        {"G",  u"Weiß"_s, u"MÜLLER"_s, u"MÜLLER"_s, u"Hans Jörg MÜLLER"_s, u"MÜLLER Hans Jörg"_s},
        {"F",  u"Weiß"_s, u"Müller"_s, u"Weiß"_s,   u"Hans Jörg Weiß"_s,   u"Weiß Hans Jörg"_s},
        {"GF", u"Weiß"_s, u"MÜLLER"_s, u"WEISS"_s,  u"Hans Jörg WEISS"_s,  u"WEISS Hans Jörg"_s},
        {"F",  u""_s,     u"Müller"_s, u"Müller"_s, u"Hans Jörg Müller"_s, u"Müller Hans Jörg"_s},
        {"GF", u""_s,     u"MÜLLER"_s, u"MÜLLER"_s, u"Hans Jörg MÜLLER"_s, u"MÜLLER Hans Jörg"_s},
    };
    for (const Case &c : cases) {
        // The two F rows differ only in famname, so it goes into the trace.
        SCOPED_TRACE(std::string(c.flags) + " famname=" + c.famname.toStdString());
        TSettingsScope scope(settings(c.flags));
        TPersonDetail p;
    fillHans(p);
        p.Famname = c.famname;
        EXPECT_EQ(p.surname(), c.surname);
        EXPECT_EQ(p.listSurname(), c.list);
        EXPECT_EQ(p.displayName(), c.display);
        EXPECT_EQ(p.surnameFirstName(), c.surnameFirst);
        // flexibleName keeps Nachname as stored
        EXPECT_EQ(p.flexibleName(TPerson::fnSurname), u"Müller"_s);
    }
}

struct LifeCase
{
    const char *name;
    const char *flags;
    // gq, tq, dq and bq are the qualifiers of birth, baptism, death and burial; in the cases below
    // 1 prints as "vor", 2 as "nach", 3 as "um", 4 as "geschätzt", and 5 keeps a date for sorting
    // only, out of these texts.
    QString geburt; int gq; QString taufe; int tq;
    QString tod; int dq; QString bestattung; int bq;
    QString lifeDates;    // nameWithLifeDates after "Hans Jörg Müller "
    QString full;         // fullDescription after "Hans Jörg Müller "
    QString lifeSpan;     // lifeSpanText
};

TEST(PersonLifeDates, EverySettingThatChangesTheText)
{
    // kNoDate marks a date that is not known.
    const QString n = kNoDate;
    const LifeCase cases[] = {
        {"complete",            "",   u"1850.03.05"_s, 0, n, 0, u"1920.11.02"_s, 0, n, 0,
         u"(05.03.1850-02.11.1920)"_s, u"(05.03.1850-02.11.1920)"_s, u"05.03.1850 - 02.11.1920"_s},
        {"years only",          "J",  u"1850.03.05"_s, 0, n, 0, u"1920.11.02"_s, 0, n, 0,
         u"(1850-1920)"_s, u"(1850-1920)"_s, u"05.03.1850 - 02.11.1920"_s},
        {"month names",         "M",  u"1850.03.05"_s, 0, n, 0, u"1920.11.00"_s, 0, n, 0,
         u"(5 Mär 1850-Nov 1920)"_s, u"(5 Mär 1850-Nov 1920)"_s, u"5 Mär 1850 - Nov 1920"_s},
        {"years beat names",    "JM", u"1850.03.05"_s, 0, n, 0, n, 0, n, 0,
         u"(1850-)"_s, u"(1850-)"_s, u"geb. 5 Mär 1850"_s},
        {"qualifiers",          "",   u"1850.03.05"_s, 1, n, 0, u"1920.00.00"_s, 4, n, 0,
         u"(vor 05.03.1850-geschätzt 1920)"_s, u"(vor 05.03.1850-geschätzt 1920)"_s,
         u"vor 05.03.1850 - geschätzt 1920"_s},
        {"no dates",            "AJM", n, 0, n, 0, n, 0, n, 0, u"(-)"_s, u"(-)"_s, u""_s},
        {"baptism stands in",   "A",  n, 2, u"1850.03.10"_s, 0, n, 0, n, 0,
         u"(nach 10.03.1850-)"_s, u"(nach 10.03.1850-)"_s, u"geb. 10.03.1850"_s},
        {"baptism in years",    "AJ", n, 2, u"1850.03.10"_s, 0, n, 0, n, 0,
         u"(nach 1850-)"_s, u"(nach 1850-)"_s, u"geb. 10.03.1850"_s},
        {"baptism, month names","AM", n, 2, u"1850.03.10"_s, 0, n, 0, n, 0,
         u"(nach 10 Mär 1850-)"_s, u"(nach 10 Mär 1850-)"_s, u"geb. 10 Mär 1850"_s},
        {"no stand-in",         "",   n, 2, u"1850.03.10"_s, 0, n, 0, n, 0,
         u"(nach -)"_s, u"(nach -)"_s, u""_s},
        {"burial stands in",    "A",  n, 0, n, 0, n, 0, u"1920.11.05"_s, 3,
         u"(-05.11.1920)"_s, u"(-05.11.1920)"_s, u"gest. um 05.11.1920"_s},
        {"birth sort only",     "",   u"1850.03.05"_s, 5, n, 0, u"1920.11.02"_s, 0, n, 0,
         u"(-02.11.1920)"_s, u"(-02.11.1920)"_s, u"gest. 02.11.1920"_s},
        {"sort only, baptism",  "A",  u"1850.03.05"_s, 5, u"1850.03.10"_s, 3, n, 0, n, 0,
         u"(-)"_s, u"(10.03.1850-)"_s, u"geb. um 10.03.1850"_s},
        {"baptism sort only",   "A",  n, 0, u"1850.03.10"_s, 5, n, 0, n, 0,
         u"(-)"_s, u"(-)"_s, u""_s},
        {"death sort only",     "J",  u"1850.03.05"_s, 0, n, 0, u"1920.11.02"_s, 5, n, 0,
         u"(1850-)"_s, u"(1850-)"_s, u"geb. 05.03.1850"_s},  // sortDeathDate skips it too
    };
    for (const LifeCase &c : cases) {
        SCOPED_TRACE(c.name);
        TSettingsScope scope(settings(c.flags));
        TPersonDetail p;
    fillHans(p);
        p.Geburt = c.geburt;
        p.GeburtZusatz = c.gq;
        p.Taufe = c.taufe;
        p.TaufeZusatz = c.tq;
        p.Tod = c.tod;
        p.TodZusatz = c.dq;
        p.Bestattung = c.bestattung;
        p.BestattungZusatz = c.bq;
        EXPECT_EQ(p.nameWithLifeDates(), QString(u"Hans Jörg Müller "_s + c.lifeDates));
        // fullDescription can differ from nameWithLifeDates: in "sort only, baptism" only
        // fullDescription shows the baptism behind the sort-only birth.
        EXPECT_EQ(p.fullDescription(), QString(u"Hans Jörg Müller "_s + c.full));
        EXPECT_EQ(p.lifeSpanText(), c.lifeSpan);
    }
}

TEST(PersonLifeDates, SortAndStandInDates)
{
    struct Case {
        const char *name; const char *flags;
        QString geburt; int gq; QString taufe; int tq;
        QString sortBirth, birthOrBaptism, birthText, birthTextAny;
    };
    const QString n = kNoDate;
    const Case cases[] = {
        {"birth",                "",  u"1850.03.05"_s, 1, u"1850.03.10"_s, 0,
         u"1850.03.05"_s, u"1850.03.05"_s, u"vor 05.03.1850"_s, u"vor 05.03.1850"_s},
        {"baptism, setting off", "",  n, 0, u"1850.03.10"_s, 2,
         n, u"1850.03.10"_s, u""_s, u"nach 10.03.1850"_s},
        {"baptism, setting on",  "A", n, 0, u"1850.03.10"_s, 2,
         u"1850.03.10"_s, u"1850.03.10"_s, u"nach 10.03.1850"_s, u"nach 10.03.1850"_s},
        {"birth sort only",      "A", u"1850.03.05"_s, 5, u"1850.03.10"_s, 0,
         u"1850.03.10"_s, u"1850.03.10"_s, u"10.03.1850"_s, u"10.03.1850"_s},
        {"both sort only",       "A", u"1850.03.05"_s, 5, u"1850.03.10"_s, 5,
         n, u""_s, u""_s, u""_s},
        {"nothing known",        "A", n, 0, n, 0,
         n, n, u""_s, u""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSettingsScope scope(settings(c.flags));
        TPerson p;
        p.Geburt = c.geburt;
        p.GeburtZusatz = c.gq;
        p.Taufe = c.taufe;
        p.TaufeZusatz = c.tq;
        EXPECT_EQ(p.sortBirthDate(), c.sortBirth);
        EXPECT_EQ(p.birthOrBaptismDate(), c.birthOrBaptism);
        EXPECT_EQ(p.birthText(), c.birthText);
        EXPECT_EQ(p.birthTextAny(), c.birthTextAny);
        // the death side works the same way
        TPerson d;
        d.Tod = c.geburt;
        d.TodZusatz = c.gq;
        d.Bestattung = c.taufe;
        d.BestattungZusatz = c.tq;
        EXPECT_EQ(d.sortDeathDate(), c.sortBirth);
        EXPECT_EQ(d.deathOrBurialDate(), c.birthOrBaptism);
        EXPECT_EQ(d.deathText(), c.birthText);
        EXPECT_EQ(d.deathTextAny(), c.birthTextAny);
    }
}

TEST(PersonTexts, IdentificationLines)
{
    // G upper-cases the surname and J cuts the dates to years, giving "MÜLLER (1850-1920)" in
    // every line.
    TSettingsScope scope(settings("GJ"));
    TPersonDetail p;
    fillHans(p);
    p.Geburt = u"1850.03.05"_s;
    p.Tod = u"1920.11.02"_s;
    p.Ort = u"Zürich"_s;
    p.BuergerOrt = u"Güttingen"_s;
    EXPECT_EQ(p.nameWithLifeDatesAndId(), u"Hans Jörg MÜLLER (1850-1920) [12]"_s);
    EXPECT_EQ(p.nameWithLifeDatesAndPlace(), u"Hans Jörg MÜLLER (1850-1920), Zürich"_s);
    EXPECT_EQ(p.identText(), u"Hans Jörg MÜLLER (1850-1920), Zürich [12]"_s);
    // The given-name forms drop the surname but keep dates and place.
    EXPECT_EQ(p.givenNameWithLifeDates(), u"Hans Jörg (1850-1920), Zürich"_s);
    EXPECT_EQ(p.givenNameWithLifeDatesAndId(), u"Hans Jörg (1850-1920), Zürich [12]"_s);
    EXPECT_EQ(p.nameWithPlaceAndId(), u"Hans Jörg MÜLLER, Zürich [12]"_s);
    // Only fullDescription shows BuergerOrt, as "von Güttingen", and puts "in" before the place.
    EXPECT_EQ(p.fullDescription(), u"Hans Jörg MÜLLER (1850-1920), in Zürich, von Güttingen"_s);
    EXPECT_EQ(p.fullDescriptionWithId(), u"Hans Jörg MÜLLER (1850-1920), in Zürich, von Güttingen [12]"_s);

    // With both places cleared, each form loses its place part and nothing else.
    p.Ort.clear();
    p.BuergerOrt.clear();
    EXPECT_EQ(p.identText(), u"Hans Jörg MÜLLER (1850-1920) [12]"_s);
    EXPECT_EQ(p.givenNameWithLifeDates(), u"Hans Jörg (1850-1920)"_s);
    EXPECT_EQ(p.nameWithPlaceAndId(), u"Hans Jörg MÜLLER [12]"_s);
    EXPECT_EQ(p.fullDescription(), u"Hans Jörg MÜLLER (1850-1920)"_s);

    // A record with nothing set still gets the empty dates "(-)" and the id 0.
    TPerson empty;
    EXPECT_EQ(empty.identText(), u"  (-) [0]"_s);  // displayName is " " itself
}

TEST(PersonTexts, FlexibleName)
{
    using P = TPerson;
    // flags is an OR of TPerson::fn values; the birth is given in full although J is on, and the
    // death "1920.00.00" shrinks to its year.
    struct Case { const char *name; int flags; QString vorname, ort, text; };
    const Case cases[] = {
        {"everything",        P::fnGivenNames | P::fnSurname | P::fnBirth | P::fnDeath | P::fnPlace,
         u"Hans"_s, u"Bern"_s, u"Hans Müller (05.03.1850-1920), Bern"_s},
        {"names only",        P::fnGivenNames | P::fnSurname, u"Hans"_s, u"Bern"_s, u"Hans Müller"_s},
        {"birth only",        P::fnSurname | P::fnBirth, u"Hans"_s, u"Bern"_s, u"Müller (05.03.1850)"_s},
        {"death only",        P::fnGivenNames | P::fnDeath, u"Hans"_s, u"Bern"_s, u"Hans (1920)"_s},
        {"dates, no name",    P::fnBirth | P::fnDeath, u"Hans"_s, u"Bern"_s, u"(05.03.1850-1920)"_s},
        {"place alone",       P::fnPlace, u"Hans"_s, u"Bern"_s, u"Bern"_s},
        {"empty place",       P::fnSurname | P::fnPlace, u"Hans"_s, u""_s, u"Müller"_s},
        {"empty given name",  P::fnGivenNames | P::fnSurname, u""_s, u""_s, u"Müller"_s},
        {"nothing asked",     0, u"Hans"_s, u"Bern"_s, u""_s},
    };
    TSettingsScope scope(settings("J"));  // flexibleName ignores DatumJahr and qualifiers
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPerson p;
        p.Vorname = c.vorname;
        p.Nachname = u"Müller"_s;
        // An empty Ort drops the place and its comma, as "empty place" shows; "place alone" gives
        // the place with no comma.
        p.Ort = c.ort;
        p.Geburt = u"1850.03.05"_s;
        p.GeburtZusatz = 1;
        p.Tod = u"1920.00.00"_s;
        EXPECT_EQ(p.flexibleName(c.flags), c.text);
    }
}

// Birth year only and a place, so her identification reads "Anna Meier (1855-), Bern [13]" in the
// texts below.
std::unique_ptr<TPerson> anna()
{
    auto p = std::make_unique<TPerson>();
    p->Id = 13;
    p->Vorname = u"Anna"_s;
    p->Nachname = u"Meier"_s;
    p->Geburt = u"1855.00.00"_s;
    p->Ort = u"Bern"_s;
    return p;
}

TEST(RelationTexts, MarriageLinkMediaFact)
{
    TSettingsScope scope;
    // Receives the message a TPartner logs when destroyed without a Partner, as marriage is at the
    // end of this test.
    TScriptedUserInterface ui;
    TPartner marriage;
    marriage.Heirat = u"1875.05.12"_s;
    // Qualifier 3 puts "um" before the marriage date.
    marriage.HeiratZusatz = 3;
    marriage.Partner = anna();
    EXPECT_EQ(marriage.marriageText(), u"um 12.05.1875 Anna Meier (1855-), Bern [13]"_s);
    // Qualifier 5 drops the date but keeps the space before the partner.
    marriage.HeiratZusatz = 5;
    EXPECT_EQ(marriage.marriageText(), u" Anna Meier (1855-), Bern [13]"_s);
    marriage.Heirat = kNoDate;
    marriage.HeiratZusatz = 0;
    marriage.Partner.reset();
    EXPECT_EQ(marriage.marriageText(), QString());  // no spouse read

    TLink link;
    link.Text = u"Pate"_s;
    link.Person = anna();
    // A link reads as its text, a colon and the linked person's identification; without a person
    // only "Pate: " is left.
    EXPECT_EQ(link.linkText(), u"Pate: Anna Meier (1855-), Bern [13]"_s);
    link.Person.reset();
    EXPECT_EQ(link.linkText(), u"Pate: "_s);

    TMedia media;
    media.Title = u"Hochzeit"_s;
    media.File = u"fotos\\hochzeit.jpg"_s;
    // The title comes first and the file, as stored, follows in brackets.
    EXPECT_EQ(media.mediaText(), u"Hochzeit (fotos\\hochzeit.jpg)"_s);
    TStoreSettings s;
    s.mediaDirectory = u"/familie/medien/"_s;
    TSettingsScope withMedia(s);
    // The backslash of the stored path becomes a slash and the path is appended to mediaDirectory,
    // which ends in a slash itself.
    EXPECT_EQ(media.absoluteFile(), u"/familie/medien/fotos/hochzeit.jpg"_s);

    TDiverses fact;
    fact.Title = u"Auswanderung"_s;
    fact.Text = u"nach Amerika"_s;
    // A fact reads as title, colon and text.
    EXPECT_EQ(fact.diversesText(), u"Auswanderung: nach Amerika"_s);
}

TEST(RelationTexts, CoupleTextLeavesOutAMissingSide)
{
    TSettingsScope scope;
    // coupleText reads both persons by id from this store: Hans's Ort Zürich exists only in the
    // stored record.
    TMemoryRecordStore store;
    TPerson hansRecord;
    fillHans(hansRecord);
    hansRecord.Ort = u"Zürich"_s;
    store.persons.insert(12, hansRecord);
    store.persons.insert(13, *anna());

    // An id of zero or below, or one with no stored row, leaves that side out along with the " &
    // ".
    struct Case { const char *name; int mann, frau; QString text; };
    const Case cases[] = {
        {"both",          12, 13, u"Hans Jörg Müller, Zürich [12] & Anna Meier, Bern [13]"_s},
        {"no wife",       12, 0,  u"Hans Jörg Müller, Zürich [12]"_s},
        {"no husband",    0,  13, u"Anna Meier, Bern [13]"_s},
        {"negative",      -4, 13, u"Anna Meier, Bern [13]"_s},
        {"nobody",        0,  0,  u""_s},
        {"missing row",   12, 99, u"Hans Jörg Müller, Zürich [12]"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPartner marriage;
        marriage.Mann = c.mann;
        marriage.Frau = c.frau;
        // An empty Partner record shows the text comes from Mann and Frau, not from Partner.
        marriage.Partner = std::make_unique<TPerson>();
        EXPECT_EQ(coupleText(marriage), c.text);
    }
}

TEST(PartnerRecord, AssignFromAndTheMissingPartnerLog)
{
    TMemoryRecordStore store;
    store.persons.insert(13, *anna());
    TScriptedUserInterface ui;
    {
        TPartner source;
        source.Id = 7;
        source.Mann = 12;
        source.Frau = 13;
        source.Heirat = u"1875.05.12"_s;
        source.HeiratZusatz = 3;
        source.HeiratOrt = u"Bern"_s;
        source.HeiratQuelle = u"KB"_s;
        source.Verheiratet = false;
        source.Scheidung = u"1880.00.00"_s;
        source.Geschieden = true;
        source.ScheidungOrt = u"Basel"_s;
        source.ScheidungZusatz = 2;
        source.ScheidungQuelle = u"Urteil"_s;
        source.Kommentar = QStringList{u"Zeile 1"_s, u"Zeile 2"_s};
        source.Neu = u"01.01.2000"_s;
        source.Geaendert = u"02.02.2002"_s;
        // source's Partner is an empty record; the copy's partner is read from the store by the id
        // passed to assignFrom, so it is Anna.
        source.Partner = std::make_unique<TPerson>();

        TPartner copy;
        // Set before the copy to check that assignFrom leaves it true.
        copy.Modified = true;
        copy.assignFrom(source, 13);
        // Changed after the copy: the copy keeps the old lines, so Kommentar was not shared.
        source.Kommentar[0] = u"geändert"_s;
        EXPECT_EQ(copy.Id, 7);
        EXPECT_EQ(copy.Mann, 12);
        EXPECT_EQ(copy.Frau, 13);
        EXPECT_EQ(copy.Heirat, u"1875.05.12"_s);
        EXPECT_EQ(copy.HeiratZusatz, 3);
        EXPECT_EQ(copy.HeiratOrt, u"Bern"_s);
        EXPECT_EQ(copy.HeiratQuelle, u"KB"_s);
        EXPECT_FALSE(copy.Verheiratet);
        EXPECT_EQ(copy.Scheidung, u"1880.00.00"_s);
        EXPECT_TRUE(copy.Geschieden);
        EXPECT_EQ(copy.ScheidungOrt, u"Basel"_s);
        EXPECT_EQ(copy.ScheidungZusatz, 2);
        EXPECT_EQ(copy.ScheidungQuelle, u"Urteil"_s);
        EXPECT_EQ(copy.Kommentar, (QStringList{u"Zeile 1"_s, u"Zeile 2"_s}));
        EXPECT_EQ(copy.Neu, u"01.01.2000"_s);
        EXPECT_EQ(copy.Geaendert, u"02.02.2002"_s);
        EXPECT_TRUE(copy.Modified);
        ASSERT_TRUE(copy.Partner);
        EXPECT_EQ(copy.Partner->Vorname, u"Anna"_s);
    }
    EXPECT_TRUE(ui.log.isEmpty());  // both had their Partner
    {
        // Destroyed without ever getting a Partner, which writes the one log line checked below.
        TPartner unread;
    }
    EXPECT_EQ(ui.log, QStringList{u"Null Person in TPartner.Destroy"_s});
}

TEST(PersonDetailRelatives, LoadOnceAndReload)
{
    // The store counts each kind of read, so the test can see when a relative is fetched again.
    TMemoryRecordStore store;
    TPerson father;
    father.Id = 2;
    father.Vorname = u"Jakob"_s;
    store.persons.insert(2, father);
    TPerson child;
    child.Id = 3;
    store.persons.insert(3, child);
    TPerson self;
    fillHans(self);
    self.Vater = 2;
    store.persons.insert(12, self);
    // Person 12 has the one child 3.
    store.childRows.insert(12, {3});

    TPersonDetail p;
    fillHans(p);
    p.Vater = 2;
    EXPECT_FALSE(p.hasChildrenLoaded());
    // The second call is served from what the first loaded: one getChildren read.
    EXPECT_EQ(p.children().count(), 1);
    EXPECT_EQ(p.children().count(), 1);
    EXPECT_EQ(store.getChildrenCalls, 1);
    EXPECT_TRUE(p.hasChildrenLoaded());

    EXPECT_FALSE(p.hasPartnersLoaded());
    p.partners();
    p.partners();
    EXPECT_EQ(store.getPartnersCalls, 1);

    EXPECT_EQ(p.father().Vorname, u"Jakob"_s);
    EXPECT_EQ(p.father().Id, 2);
    EXPECT_EQ(p.mother().Id, 0);  // no mother: an empty record
    // Once read, the father is kept: asking again adds no getPerson read.
    const int reads = store.getPersonCalls;
    p.father();
    EXPECT_EQ(store.getPersonCalls, reads);

    // The store gains a second child row, which only a reload can see.
    store.childRows[12].append(2);
    p.reloadChildren();
    EXPECT_EQ(p.children().count(), 2);
    EXPECT_EQ(store.getChildrenCalls, 2);

    TPerson newFather;
    newFather.Id = 5;
    newFather.Vorname = u"Ulrich"_s;
    store.persons.insert(5, newFather);
    // reloadFather takes the father id from the stored row of person 12, so Vater changes from 2
    // to 5 and the new father is read.
    store.persons[12].Vater = 5;
    p.reloadFather();
    EXPECT_EQ(p.Vater, 5);
    EXPECT_EQ(p.father().Vorname, u"Ulrich"_s);

    // links loads once, and reloadLinks reads again even right after, giving two reads.
    p.links();
    p.reloadLinks();
    EXPECT_EQ(store.getLinksCalls, 2);
}

std::unique_ptr<TPerson> child(int id, const QString &geburt, const QString &taufe)
{
    auto p = std::make_unique<TPerson>();
    p->Id = id;
    p->Geburt = geburt;
    p->Taufe = taufe;
    p->GeburtZusatz = 5;  // qualifiers play no part in the children order
    return p;
}

TEST(ChildrenOrder, DatelessFirstThenByKeyEqualKeysInArrivalOrder)
{
    const QString n = kNoDate;
    // Rows arrive by Geburt as text, so children known only by baptism come
    // early and must move to their place.
    TChildren children;
    // 1 and 3 have no dates and stay first in arrival order; 2 (baptism 1855.04.01) and 6 (birth
    // 1855.04.01) have equal keys and keep their arrival order.
    children.InsertInOrder(child(1, n, n));
    children.InsertInOrder(child(2, n, u"1855.04.01"_s));
    children.InsertInOrder(child(3, n, n));
    children.InsertInOrder(child(4, n, u"1849.01.01"_s));
    children.InsertInOrder(child(5, u"1850.00.00"_s, n));
    children.InsertInOrder(child(6, u"1855.04.01"_s, n));
    children.InsertInOrder(child(7, u"1860.02.03"_s, u"1860.01.01"_s));
    QList<int> ids;
    for (int i = 0; i < children.count(); ++i)
        ids << children.at(i)->Id;
    EXPECT_EQ(ids, (QList<int>{1, 3, 4, 5, 2, 6, 7}));

    // With no dates the sort key is empty, with only a baptism it is the baptism date.
    EXPECT_EQ(child(0, n, n)->childSortKey(), QString());
    EXPECT_EQ(child(0, n, u"1855.04.01"_s)->childSortKey(), u"1855.04.01"_s);
}

TEST(ChildrenOrder, PersonsSortByBirthDateStably)
{
    // A lets child 2's baptism stand in for its sort-only birth.
    TSettingsScope scope(settings("A"));
    TPersons persons;
    auto third = child(3, u"1855.00.00"_s, kNoDate);
    // The helper sets qualifier 5; clearing it makes the equal births of 3 and 4 count.
    third->GeburtZusatz = 0;
    auto fourth = child(4, u"1855.00.00"_s, kNoDate);
    fourth->GeburtZusatz = 0;
    // Inserted as 3, 1, 4, 2 so the sort has to move 1 and 2 forward.
    persons.Insert(std::move(third));
    persons.Insert(child(1, u"1860.00.00"_s, kNoDate));
    persons.Insert(std::move(fourth));
    persons.Insert(child(2, kNoDate, u"1850.01.01"_s));  // qualifier 5 on Geburt: baptism sorts
    persons.sortByBirthDate();
    QList<int> ids;
    for (const auto &p : persons)
        ids << p->Id;
    // 1: Geburt kept for sorting only (5) and no baptism -> "0000.00.00" first;
    // 3 and 4 are equal and keep their order
    EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4}));
}

} // namespace

namespace {

// A media row's picture loads from the media directory; an empty file name
// is no picture and no error, a missing file an error.
TEST(MediaPicture, LoadsRelativeToTheMediaDirectory)
{
    QTemporaryDir dir;
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QDir(dir.path()).mkpath(u"bilder"_s);
    ASSERT_TRUE(image.save(QDir(dir.path()).filePath(u"bilder/ahn.jpg"_s)));
    TStoreSettings settings;
    // The media directory ends in a slash; the stored relative path is appended to it.
    settings.mediaDirectory = dir.path() + u'/';
    // Set process-wide here, not through a scope, so the last line puts the defaults back.
    setStoreSettings(settings);

    TMedia media;
    QString error;
    EXPECT_TRUE(media.loadPicture(&error).isNull());
    EXPECT_TRUE(error.isEmpty());
    media.File = u"bilder\\ahn.jpg"_s;   // stored with a backslash
    const QImage loaded = media.loadPicture(&error);
    // The error text is printed if the picture did not load at its 20 by 10 size.
    EXPECT_EQ(loaded.size(), QSize(20, 10)) << error.toStdString();
    media.File = u"bilder/fehlt.jpg"_s;
    EXPECT_TRUE(media.loadPicture(&error).isNull());
    EXPECT_FALSE(error.isEmpty());
    setStoreSettings(TStoreSettings());
}

} // namespace
