/*
 * Unit tests of the GEDCOM export, run against real databases in temporary directories. The date
 * and charset helpers are checked directly, and GedExportTest fills a fresh database through the
 * store classes, runs TGedExporter and inspects the written file record by record. Further tests
 * check that a failed or stopped export leaves an existing file untouched. GedRoundTrip fills
 * every column, exports in each charset, imports into a second database and compares canonicalRows
 * of both, which hide row numbers and row order.
 */
#include "common/ScriptedUserInterface.h"
#include "common/TestFamily.h"
#include "common/TestSupport.h"
#include "gedcom/AhnenImportTarget.h"
#include "gedcom/GedCharset.h"
#include "gedcom/GedDate.h"
#include "gedcom/GedExporter.h"
#include "gedcom/GedImporter.h"
#include "store/AhnenDB.h"
#include "store/PersonSelectionView.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"
#include "store/engine/EngineError.h"
#include "base/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A selection view backed by a plain set: a person counts as selected exactly when their id is in
// ids.
class TSetSelection : public TPersonSelectionView
{
public:
    QSet<int> ids;
    bool IsPersonSelected(int id) const override { return ids.contains(id); }
};

// A database in a temporary directory, open as TheDatabase for the lifetime
// of the fixture, with helpers to fill it and to export it.
class GedExportTest : public ::testing::Test
{
protected:
    // Store settings are reset before and after each test, so a setting changed by one test cannot
    // leak into the next. The tables are created before TAhnenDB opens the directory.
    void SetUp() override
    {
        setStoreSettings(TStoreSettings());
        ASSERT_TRUE(m_dir.isValid());
        m_dbDir = m_dir.filePath(u"db"_s);
        QDir().mkpath(m_dbDir);
        createMissingTables(m_dbDir);
        m_db = std::make_unique<TAhnenDB>(m_dbDir);
    }
    void TearDown() override
    {
        // The database is closed first, before the settings it was opened with are reset.
        m_db.reset();
        setStoreSettings(TStoreSettings());
    }

    // Returns the id of the new person. Sex 0 is written as SEX M and sex 1 as SEX F; a parent id
    // of 0 means the parent is unknown.
    int addPerson(const QString &vorname, const QString &nachname, quint8 sex, int vater = 0, int mutter = 0,
                  const GenDate &geburt = kNoDate)
    {
        return insertTestPerson(vorname, nachname, sex, vater, mutter, geburt);
    }

    int addMarriage(int mann, int frau, const GenDate &heirat = kNoDate, bool verheiratet = true)
    {
        return insertTestMarriage(mann, frau, heirat, verheiratet);
    }

    // Exports into "out.ged" and returns the file's lines (decoded as the
    // charset says; without their CR LF).
    QStringList exportLines(const std::function<void(TGedExportOptions &)> &configure = {},
                            const TPersonSelectionView *selection = nullptr)
    {
        // Each call overwrites out.ged, m_summary and m_messages, so they always describe the
        // latest export. If the file cannot be read, an empty list comes back, but the summary and
        // messages are still set.
        m_file = m_dir.filePath(u"out.ged"_s);
        TGedExporter exporter(m_file, *m_db, selection);
        if (configure)
            configure(exporter.options);
        m_summary = exporter.run();
        m_messages = exporter.messages();
        QFile f(m_file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        m_bytes = f.readAll();
        // Splitting on LF leaves one empty piece after the final line feed, which is dropped.
        // Every remaining line must end in CR; that CR is chopped, and the line is decoded with
        // the charset chosen in configure.
        QList<QByteArray> raw = m_bytes.split('\n');
        if (!raw.isEmpty() && raw.last().isEmpty())
            raw.removeLast();
        QStringList lines;
        for (QByteArray &line : raw) {
            EXPECT_TRUE(line.endsWith('\r')) << line.constData();
            line.chop(1);
            lines << decodeGedLine(line.constData(), line.size(), exporter.options.charset);
        }
        return lines;
    }

    // The lines of the record that starts with `first` (up to the next level 0).
    static QStringList record(const QStringList &lines, const QString &first)
    {
        // `first` must match a whole line, including the trailing blank that valueless tags carry
        // (for example "0 @I3@ INDI "). If it is not found, the result is empty. The record ends
        // before the next line that starts with "0 ".
        const qsizetype at = lines.indexOf(first);
        if (at < 0)
            return {};
        QStringList out{lines[at]};
        for (qsizetype i = at + 1; i < lines.size() && !lines[i].startsWith(u"0 "); ++i)
            out << lines[i];
        return out;
    }

    QTemporaryDir m_dir;
    QString m_dbDir;
    QString m_file;
    QByteArray m_bytes;
    QStringList m_messages;
    TGedExportSummary m_summary;
    std::unique_ptr<TAhnenDB> m_db;
    // The stop test sets cancelAfterSteps on this object and sets it back to -1 afterwards.
    TScriptedUserInterface m_ui;
};

TEST(GedDateText, QualifierAndKnownParts)
{
    struct Case { const char16_t *date; int qualifier; const char16_t *text; };
    // Dates are "YYYY.MM.DD" with 00 for an unknown part. The qualifiers map as follows: 0 none, 1
    // BEF, 2 AFT, 3 ABT, 4 EST, 5 SORT. A day and month without a year still give text ("14 FEB"),
    // but a day alone gives none.
    const Case cases[] = {
        {u"1850.03.05", 0, u"5 MAR 1850"},
        {u"1850.03.00", 0, u"MAR 1850"},
        {u"1850.00.00", 3, u"ABT 1850"},
        {u"1850.00.00", 1, u"BEF 1850"},
        {u"1850.12.31", 2, u"AFT 31 DEC 1850"},
        {u"1850.01.10", 4, u"EST 10 JAN 1850"},
        {u"1850.06.01", 5, u"SORT 1 JUN 1850"},
        {u"0000.02.14", 0, u"14 FEB"},
        {u"0000.00.05", 0, u""},
        {u"0000.00.00", 0, u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gedDateText(QString::fromUtf16(c.date), c.qualifier), QString::fromUtf16(c.text))
            << QString::fromUtf16(c.date).toStdString() << " " << c.qualifier;
}

// The value of a DATE line: a qualifier of an unknown date travels as a date
// phrase, an unknown date without one writes no line.
TEST(GedDateText, DateValueKeepsAQualifierWithoutDate)
{
    EXPECT_EQ(gedDateValue(u"1850.00.00"_s, 3), u"ABT 1850"_s);
    // With no date, the qualifier alone becomes a phrase in parentheses, and convertGedDate reads
    // "(EST)" back as qualifier 4 with kNoDate and no error.
    EXPECT_EQ(gedDateValue(kNoDate, 3), u"(ABT)"_s);
    EXPECT_EQ(gedDateValue(kNoDate, 1), u"(BEF)"_s);
    EXPECT_EQ(gedDateValue(kNoDate, 0), QString());
    const TGedDate back = convertGedDate(gedDateValue(kNoDate, 4));
    EXPECT_EQ(back.qualifier, 4);
    EXPECT_EQ(back.date, kNoDate);
    EXPECT_TRUE(back.error.isEmpty());
}

TEST_F(GedExportTest, EmptyDatabaseWritesHeaderSubmitterAndTrailer)
{
    const QStringList lines = exportLines();
    // A fresh export uses ANSI and GEDCOM 5.5 and writes the file name in upper case. Records and
    // tags without a value keep a trailing blank, such as "0 HEAD ".
    const QStringList expected = {
        u"0 HEAD "_s, u"1 SOUR Kinlore"_s, u"2 VERS 2000"_s, u"1 DATE "_s + gedDateText(todayGenDate(), 0),
        u"1 SUBM @S1@"_s, u"1 CHAR ANSI"_s, u"1 FILE OUT.GED"_s, u"1 GEDC "_s, u"2 VERS 5.5"_s,
        u"2 FORM LINEAGE-LINKED"_s, u"0 @S1@ SUBM "_s, u"1 NAME "_s, u"1 PHON "_s, u"0 TRLR "_s};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(m_summary.written);
    EXPECT_EQ(m_messages.value(m_messages.size() - 1), u"GEDCOM-Datei geschrieben."_s);
}

TEST_F(GedExportTest, SubmitterAddressAndCommentBecomeContinuationLines)
{
    const QStringList lines = exportLines([](TGedExportOptions &o) {
        o.submitterName = u"Hans Zürcher"_s;
        o.submitterAddress = {u"Bahnhofstrasse 1"_s, u"8001 Zürich"_s};
        o.submitterPhone = u"044 123 45 67"_s;
        o.submitterComment = {u"Erste Zeile"_s, u"Zweite Zeile"_s};
        o.charset = TGedCharset::Utf8;
    });
    const QStringList expected = {u"0 @S1@ SUBM "_s, u"1 NAME Hans Zürcher"_s, u"1 ADDR Bahnhofstrasse 1"_s,
                                  u"2 CONT 8001 Zürich"_s, u"1 PHON 044 123 45 67"_s, u"1 NOTE Erste Zeile"_s,
                                  u"2 CONT Zweite Zeile"_s};
    EXPECT_EQ(record(lines, u"0 @S1@ SUBM "_s), expected);
    EXPECT_TRUE(lines.contains(u"1 CHAR UTF-8"_s));
    // Choosing UTF-8 also raises the GEDC version line to 5.5.1.
    EXPECT_TRUE(lines.contains(u"2 VERS 5.5.1"_s));
}

TEST_F(GedExportTest, PersonWithBirthInBern)
{
    TPersonDetail p;
    p.Vorname = u"Anna"_s;
    p.Nachname = u"Meier"_s;
    p.Geschlecht = 1;
    p.Geburt = u"1850.03.05"_s;
    p.GeburtOrt = u"Bern"_s;
    p.insert();
    TPersonDetail q;
    q.Vorname = u"Jakob"_s;
    q.Nachname = u"Meier"_s;
    q.Geschlecht = 0;
    q.Geburt = u"1850.00.00"_s;
    // GeburtZusatz 1 turns the year-only birth into "BEF 1850".
    q.GeburtZusatz = 1;
    q.insert();

    const QStringList lines = exportLines();
    const QStringList anna = record(lines, u"0 @I%1@ INDI "_s.arg(p.Id));
    const QStringList expected = {u"0 @I%1@ INDI "_s.arg(p.Id), u"1 NAME Anna /Meier/"_s, u"1 SEX F"_s,
                                  u"1 BIRT "_s, u"2 DATE 5 MAR 1850"_s, u"2 PLAC Bern"_s};
    EXPECT_EQ(anna, expected);
    EXPECT_TRUE(record(lines, u"0 @I%1@ INDI "_s.arg(q.Id)).contains(u"2 DATE BEF 1850"_s));
    EXPECT_EQ(m_summary.persons, 2);
}

TEST_F(GedExportTest, ChildrenWithoutMarriageRowGetOneParentPairFamily)
{
    const int father = addPerson(u"Hans"_s, u"Keller"_s, 0);
    const int mother = addPerson(u"Verena"_s, u"Huber"_s, 1);
    const int first = addPerson(u"Jakob"_s, u"Keller"_s, 0, father, mother, u"1880.01.01"_s);
    const int second = addPerson(u"Anna"_s, u"Keller"_s, 1, father, mother, u"1882.01.01"_s);

    // Two children of the same parents with no Ehe row share one family whose id is
    // "F<father>_<mother>", marked _STAT ELTERNPAAR. Each parent gets that FAMS once, however many
    // children there are.
    const QStringList lines = exportLines();
    const QString pair = u"F%1_%2"_s.arg(father).arg(mother);
    const QStringList family = record(lines, u"0 @%1@ FAM "_s.arg(pair));
    EXPECT_EQ(family, (QStringList{u"0 @%1@ FAM "_s.arg(pair), u"1 HUSB @I%1@"_s.arg(father),
                                   u"1 WIFE @I%1@"_s.arg(mother), u"1 _STAT ELTERNPAAR"_s,
                                   u"1 CHIL @I%1@"_s.arg(first), u"1 CHIL @I%1@"_s.arg(second)}));
    const QString fams = u"1 FAMS @%1@"_s.arg(pair);
    EXPECT_EQ(record(lines, u"0 @I%1@ INDI "_s.arg(father)).count(fams), 1);
    EXPECT_EQ(record(lines, u"0 @I%1@ INDI "_s.arg(mother)).count(fams), 1);
    EXPECT_TRUE(record(lines, u"0 @I%1@ INDI "_s.arg(first)).contains(u"1 FAMC @%1@"_s.arg(pair)));
    EXPECT_EQ(m_summary.pairFamilies, 1);
}

TEST_F(GedExportTest, ChildWithUnknownMotherGetsFamilyWithZero)
{
    const int father = addPerson(u"Hans"_s, u"Keller"_s, 0);
    const int child = addPerson(u"Jakob"_s, u"Keller"_s, 0, father, 0);
    const QStringList lines = exportLines();
    // A mother of 0 keeps the 0 in the family id, and the family has no WIFE line.
    const QString pair = u"F%1_0"_s.arg(father);
    const QStringList family = record(lines, u"0 @%1@ FAM "_s.arg(pair));
    ASSERT_FALSE(family.isEmpty());
    EXPECT_FALSE(family.join(u'|').contains(u"WIFE"_s));
    EXPECT_TRUE(family.contains(u"1 CHIL @I%1@"_s.arg(child)));
    EXPECT_TRUE(record(lines, u"0 @I%1@ INDI "_s.arg(child)).contains(u"1 FAMC @%1@"_s.arg(pair)));
}

TEST_F(GedExportTest, ManWithTwoMarriagesListsThemInMarriageOrder)
{
    const int man = addPerson(u"Hans"_s, u"Keller"_s, 0);
    const int second = addPerson(u"Regula"_s, u"Egli"_s, 1);
    const int first = addPerson(u"Verena"_s, u"Huber"_s, 1);
    // The later marriage is inserted first, so the FAMS order being earliest first shows that the
    // export sorts by marriage date, not by row order.
    const int later = addMarriage(man, second, u"1890.05.01"_s);
    const int earlier = addMarriage(man, first, u"1880.05.01"_s);
    const int child = addPerson(u"Jakob"_s, u"Keller"_s, 0, man, first);

    const QStringList lines = exportLines();
    QStringList fams;
    for (const QString &line : record(lines, u"0 @I%1@ INDI "_s.arg(man)))
        if (line.startsWith(u"1 FAMS"))
            fams << line;
    EXPECT_EQ(fams, (QStringList{u"1 FAMS @F%1@"_s.arg(earlier), u"1 FAMS @F%1@"_s.arg(later)}));
    EXPECT_TRUE(record(lines, u"0 @I%1@ INDI "_s.arg(child)).contains(u"1 FAMC @F%1@"_s.arg(earlier)));
    EXPECT_TRUE(record(lines, u"0 @F%1@ FAM "_s.arg(earlier)).contains(u"1 CHIL @I%1@"_s.arg(child)));
    // The child of the man and his first wife goes into their marriage family, so no parent-pair
    // family is made.
    EXPECT_EQ(m_summary.pairFamilies, 0);
}

TEST_F(GedExportTest, MarriageBlocksFollowTheMarriageColumns)
{
    const int man = addPerson(u"Hans"_s, u"Keller"_s, 0);
    const int woman = addPerson(u"Verena"_s, u"Huber"_s, 1);
    const int other = addPerson(u"Regula"_s, u"Egli"_s, 1);
    TPartner partners;
    partners.Mann = man;
    partners.Frau = woman;
    partners.Verheiratet = false;
    partners.HeiratOrt = u"Bern"_s;
    partners.insertMarriage();
    const int plain = addMarriage(man, other, kNoDate, false);

    const QStringList lines = exportLines();
    const QStringList withPlace = record(lines, u"0 @F%1@ FAM "_s.arg(partners.Id));
    // mid(3) skips the FAM, HUSB and WIFE lines. An unmarried couple with a place still gets a
    // MARR block, followed by _STAT PARTNER. A couple with no data at all gets no further lines,
    // not even _STAT.
    EXPECT_EQ(withPlace.mid(3), (QStringList{u"1 MARR "_s, u"2 PLAC Bern"_s, u"1 _STAT PARTNER"_s}));
    const QStringList bare = record(lines, u"0 @F%1@ FAM "_s.arg(plain));
    EXPECT_EQ(bare.size(), 3) << bare.join(u'|').toStdString();
}

TEST_F(GedExportTest, UserFieldsAsComment)
{
    TPersonDetail p;
    p.Vorname = u"Hans"_s;
    p.BuergerOrt = u"Zürich"_s;
    p.Ort = u"Bern"_s;
    p.Famname = u"Huber"_s;
    p.insert();
    TDiverses d;
    d.Id = p.Id;
    d.Title = u"Beruf2"_s;
    d.Text = u"Bäcker"_s;
    d.insertDiverses();

    // With userTagsAsFields false, each own column becomes a NOTE of the form "label: value". The
    // default export instead writes the tags _BUERGERORT and _DIVERSES with TITL and NOTE.
    const QStringList asComment = exportLines([](TGedExportOptions &o) { o.userTagsAsFields = false; });
    const QStringList person = record(asComment, u"0 @I%1@ INDI "_s.arg(p.Id));
    EXPECT_TRUE(person.contains(u"1 NOTE Bürgerort: Zürich"_s));
    EXPECT_TRUE(person.contains(u"1 NOTE Beruf2: Bäcker"_s));
    EXPECT_TRUE(person.contains(u"1 NOTE Lebensort: Bern"_s));
    EXPECT_TRUE(person.contains(u"1 NOTE Name durch Heirat (Familienname): Huber"_s));
    EXPECT_FALSE(person.join(u'|').contains(u"_DIVERSES"_s));

    const QStringList asFields = record(exportLines(), u"0 @I%1@ INDI "_s.arg(p.Id));
    EXPECT_TRUE(asFields.contains(u"1 _BUERGERORT Zürich"_s));
    EXPECT_TRUE(asFields.contains(u"1 _DIVERSES "_s));
    EXPECT_TRUE(asFields.contains(u"2 TITL Beruf2"_s));
    EXPECT_TRUE(asFields.contains(u"2 NOTE Bäcker"_s));
}

TEST_F(GedExportTest, SelectedOnly)
{
    const int father = addPerson(u"Hans"_s, u"Keller"_s, 0);
    const int mother = addPerson(u"Verena"_s, u"Huber"_s, 1);     // not selected
    const int child = addPerson(u"Jakob"_s, u"Keller"_s, 0, father, mother);
    const int wife = addPerson(u"Regula"_s, u"Egli"_s, 1);
    const int married = addMarriage(father, wife);
    const int hidden = addMarriage(father, mother);
    TLink toMother;
    toMother.Id1 = child;
    toMother.Id2 = mother;
    toMother.Text = u"Pate"_s;
    toMother.insertLink();
    TLink toWife;
    toWife.Id1 = child;
    toWife.Id2 = wife;
    toWife.Text = u"Patin"_s;
    toWife.insertLink();

    TSetSelection selection;
    // The mother is left out of the selection. Her INDI, her marriage to the father and the link
    // to her must then disappear, while the link to the selected wife stays.
    selection.ids = {father, child, wife};
    const QStringList lines = exportLines([](TGedExportOptions &o) { o.selectedOnly = true; }, &selection);
    EXPECT_TRUE(record(lines, u"0 @I%1@ INDI "_s.arg(mother)).isEmpty());
    EXPECT_FALSE(record(lines, u"0 @F%1@ FAM "_s.arg(married)).isEmpty());
    EXPECT_TRUE(record(lines, u"0 @F%1@ FAM "_s.arg(hidden)).isEmpty());
    const QStringList childLines = record(lines, u"0 @I%1@ INDI "_s.arg(child));
    EXPECT_TRUE(childLines.contains(u"1 ASSO @I%1@"_s.arg(wife)));
    EXPECT_FALSE(childLines.contains(u"1 ASSO @I%1@"_s.arg(mother)));
    const QString pair = u"F%1_0"_s.arg(father);
    EXPECT_TRUE(childLines.contains(u"1 FAMC @%1@"_s.arg(pair)));
    // The pair family takes the child whose mother is merely not selected,
    // and the father points to it.
    EXPECT_TRUE(record(lines, u"0 @%1@ FAM "_s.arg(pair)).contains(u"1 CHIL @I%1@"_s.arg(child)));
    const QStringList fatherLines = record(lines, u"0 @I%1@ INDI "_s.arg(father));
    EXPECT_TRUE(fatherLines.contains(u"1 FAMS @%1@"_s.arg(pair)));
    EXPECT_FALSE(fatherLines.contains(u"1 FAMS @F%1@"_s.arg(hidden)));
    // Only the three selected persons are counted.
    EXPECT_EQ(m_summary.persons, 3);
}

// Every FAMS and FAMC pointer names a family that is written, also with an
// Ehe row that has only one partner (the access layer never stores one, but
// tables written by older versions hold them).
TEST_F(GedExportTest, NoPointerToAnUnwrittenFamily)
{
    const int father = addPerson(u"Hans"_s, u"Keller"_s, 0);
    const int single = 7;
    // The row is written straight through the table with Frau 0 and Id 7. A child of the father
    // with an unknown mother must then point to F7 rather than to a parent-pair family.
    TTable &ehe = m_db->eheTable();
    ehe.append();
    ehe.setFieldValue(u"Id"_s, single);
    ehe.setFieldValue(u"Mann"_s, father);
    ehe.setFieldValue(u"Frau"_s, 0);
    ehe.setFieldValue(u"Heirat"_s, u"1880.01.01"_s);
    ehe.setFieldValue(u"Verheiratet"_s, true);
    ehe.post();
    ehe.flushBuffers();
    const int child = addPerson(u"Jakob"_s, u"Keller"_s, 0, father, 0);
    const QStringList lines = exportLines();
    EXPECT_TRUE(record(lines, u"0 @I%1@ INDI "_s.arg(child)).contains(u"1 FAMC @F%1@"_s.arg(single)));
    QSet<QString> written;
    for (const QString &line : lines)
        if (line.startsWith(u"0 @F") && line.endsWith(u"@ FAM "))
            written << line.mid(2, line.size() - 7);
    for (const QString &line : lines) {
        if (line.startsWith(u"1 FAMS ") || line.startsWith(u"1 FAMC ")) {
            EXPECT_TRUE(written.contains(line.mid(7))) << line.toStdString();
        }
    }
}

TEST(GedEncoding, BytesPerCharset)
{
    // lost counts the characters replaced by '?'. Decomposed input (a letter followed by a
    // combining mark) gives the same bytes as the precomposed letter. A character outside the
    // basic plane counts as one loss, even though it is two UTF-16 units.
    struct Case { TGedCharset charset; const char16_t *text; QByteArray bytes; int lost; };
    const Case cases[] = {
        {TGedCharset::Ansi, u"Müller Straße", QByteArray("M\xFCller Stra\xDF" "e"), 0},
        {TGedCharset::Ansi, u"5 €", QByteArray("5 \x80"), 0},
        {TGedCharset::Ansi, u"Łódź", QByteArray("?\xF3" "d?"), 2},
        {TGedCharset::Ansi, u"a\u0308", QByteArray("\xE4"), 0},    // stored decomposed
        {TGedCharset::Ansel, u"Müller", QByteArray("M\xE8" "uller"), 0},
        {TGedCharset::Ansel, u"Straße", QByteArray("Stra\xCF" "e"), 0},
        {TGedCharset::Ansel, u"Łódź", QByteArray("\xA1\xE2" "od\xE2z"), 0},
        {TGedCharset::Ansel, u"Ça", QByteArray("\xF0" "Ca"), 0},
        {TGedCharset::Ansel, u"Ba\u0308r", QByteArray("B\xE8" "ar"), 0},   // stored decomposed
        {TGedCharset::Ansel, u"x 中 – y", QByteArray("x ? ? y"), 2},
        {TGedCharset::Ansel, u"\U0001F600", QByteArray("?"), 1},
        {TGedCharset::Utf8, u"Müller 中", QByteArray("M\xC3\xBCller \xE4\xB8\xAD"), 0},
    };
    for (const Case &c : cases) {
        int lost = 0;
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(encodeGedText(text, c.charset, &lost), c.bytes) << text.toStdString();
        EXPECT_EQ(lost, c.lost) << text.toStdString();
    }
}

TEST(GedEncoding, DecoderReadsBackWhatTheEncoderWrites)
{
    const QString text = u"Zürich Bäcker Straße Øresund Łódź Crème brûlée Ångström Čapek"_s;
    // ANSEL and UTF-8 must carry the Polish and Czech letters back unchanged. ANSI is tested with
    // Latin text only, including € and typographic quotes.
    for (TGedCharset charset : {TGedCharset::Ansel, TGedCharset::Utf8}) {
        int lost = 0;
        const QByteArray bytes = encodeGedText(text, charset, &lost);
        EXPECT_EQ(lost, 0);
        EXPECT_EQ(decodeGedLine(bytes.constData(), bytes.size(), charset), text);
    }
    const QString latin = u"Zürich Bäcker Straße Øresund Crème brûlée Ångström € „Anführung“"_s;
    const QByteArray bytes = encodeGedText(latin, TGedCharset::Ansi);
    EXPECT_EQ(decodeGedLine(bytes.constData(), bytes.size(), TGedCharset::Ansi), latin);
}

TEST_F(GedExportTest, UnencodableCharactersAreReportedOncePerPerson)
{
    TPersonDetail p;
    p.Vorname = u"Wŏn"_s;
    p.Nachname = u"中村"_s;
    p.Kommentar = {u"中"_s};
    p.insert();
    const int plain = addPerson(u"Anna"_s, u"Müller"_s, 1);

    const QStringList lines = exportLines([](TGedExportOptions &o) { o.charset = TGedCharset::Ansi; });
    EXPECT_TRUE(lines.contains(u"1 NAME W?n /?" "?/"_s));
    QStringList reports;
    for (const QString &m : m_messages)
        if (m.contains(u"nicht darstellbar"))
            reports << m;
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(u"(I%1)"_s.arg(p.Id)));
    // Four characters are lost, ŏ, 中 and 村 in the name and 中 in the comment, yet they produce one
    // report for this person and none for the plain one.
    EXPECT_TRUE(reports[0].contains(u"4 Zeichen"_s));
    EXPECT_FALSE(reports[0].contains(u"(I%1)"_s.arg(plain)));

    exportLines([](TGedExportOptions &o) { o.charset = TGedCharset::Utf8; });
    for (const QString &m : m_messages)
        EXPECT_FALSE(m.contains(u"nicht darstellbar")) << m.toStdString();
}

// The slashes of a NAME line enclose the surname: one inside a name would
// move the surname on reading, so it is written as a blank and reported.
TEST_F(GedExportTest, SlashInsideANameIsWrittenAsBlankAndReported)
{
    const int slashed = addPerson(u"Hans/Johann"_s, u"Meier"_s, 0);
    const int plain = addPerson(u"Anna"_s, u"Müller"_s, 1);

    const QStringList lines = exportLines();
    EXPECT_TRUE(record(lines, u"0 @I%1@ INDI "_s.arg(slashed)).contains(u"1 NAME Hans Johann /Meier/"_s));
    QStringList reports;
    for (const QString &m : m_messages)
        if (m.contains(u"Schrägstrich"))
            reports << m;
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(u"(I%1)"_s.arg(slashed)));
    EXPECT_FALSE(reports[0].contains(u"(I%1)"_s.arg(plain)));
}

// Long values are cut with CONC between two non-blank characters, line
// breaks become CONT, "@" is doubled; the import joins it all back.
TEST_F(GedExportTest, LongAndMultiLineValuesRoundTrip)
{
    QString longLine;
    for (int i = 0; longLine.size() < 300; ++i)
        longLine += u"Wort%1 "_s.arg(i);
    longLine = longLine.trimmed();
    // The run of 20 blanks sits right where a cut near the line limit would fall. The CONC rule,
    // checked below, forces the cut to land between two non-blank characters.
    const QString spaced = QString(120, u'x') + QString(20, u' ') + QString(200, u'y');
    const QStringList kommentar = {u"Erste Zeile mit Mail a@b.ch"_s, QString(), longLine, spaced,
                                   u"@Zeile, die mit @ beginnt@"_s};
    TPersonDetail p;
    p.Vorname = u"Hans"_s;
    p.Nachname = u"Keller"_s;
    p.Kommentar = kommentar;
    p.insert();
    TDiverses d;
    d.Id = p.Id;
    d.Title = u"Lebenslauf"_s;
    d.Text = u"Zeile eins\r\nZeile zwei\nZeile drei"_s;
    d.insertDiverses();

    const QStringList lines = exportLines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // Every line stays within 255 characters. A CONC piece never starts with a blank, and the
        // line before it never ends with one, so no blank is lost when the pieces are joined.
        EXPECT_LE(line.size(), 255) << line.toStdString();
        if (line.contains(u" CONC ")) {
            const QString piece = line.mid(line.indexOf(u" CONC ") + 6);
            EXPECT_NE(piece.front(), u' ') << line.toStdString();
            EXPECT_NE(lines[i - 1].back(), u' ') << lines[i - 1].toStdString();
        }
    }
    EXPECT_TRUE(lines.contains(u"1 NOTE Erste Zeile mit Mail a@@b.ch"_s));
    // The empty comment line becomes a CONT with nothing after its trailing blank.
    EXPECT_TRUE(lines.contains(u"2 CONT "_s));
    EXPECT_TRUE(lines.contains(u"2 NOTE Zeile eins"_s));
    EXPECT_TRUE(lines.contains(u"3 CONT Zeile zwei"_s));

    // Read back into a second database.
    const QString file = m_file;
    // The fixture's database is closed, so that only the second database is open during the
    // import.
    m_db.reset();
    const QString second = m_dir.filePath(u"second"_s);
    QDir().mkpath(second);
    createMissingTables(second);
    TAhnenDB db(second);
    TAhnenImportTarget target(db);
    TGedImporter importer(file, target);
    importer.options.askForTagTitles = false;
    ASSERT_TRUE(importer.run().started);
    // The single imported person is expected as id 1 in the empty second database.
    std::unique_ptr<TPersonDetail> back = db.getPersonDetail(1);
    EXPECT_EQ(back->Kommentar, kommentar);
    ASSERT_EQ(back->diverses().count(), 1);
    // Both CR LF and LF in the stored text come back as LF.
    EXPECT_EQ(back->diverses().at(0)->Text, u"Zeile eins\nZeile zwei\nZeile drei"_s);
}

TEST_F(GedExportTest, UnwritableTargetEndsWithAMessage)
{
    // The directory does not exist, so the file cannot be created. The failure must show up in the
    // summary and in the last message, not as an exception.
    TGedExporter exporter(m_dir.filePath(u"missing/dir/out.ged"_s), *m_db);
    const TGedExportSummary summary = exporter.run();
    EXPECT_FALSE(summary.written);
    ASSERT_FALSE(exporter.messages().isEmpty());
    EXPECT_TRUE(exporter.messages().last().startsWith(u"Die Datei"_s));
}

// An export over a file that already exists replaces it only when every
// line was written: a write that fails midway, a stop request and a
// failure of the engine each leave the old file byte for byte.
TEST_F(GedExportTest, AFailedOrStoppedExportLeavesTheOldFile)
{
    // Forty persons give the export enough lines for each failure below to strike before it
    // finishes.
    for (int i = 0; i < 40; ++i)
        addPerson(u"Vorname%1"_s.arg(i), u"Müller"_s, i % 2);
    const QByteArray old = "0 HEAD\r\n1 NOTE die gute alte Datei\r\n0 TRLR\r\n";
    const QString target = m_dir.filePath(u"alt.ged"_s);
    const struct
    {
        const char *name;
        std::function<void()> arrange;
        std::function<void()> restore;
        bool cancelled;
        bool throws;
        const char16_t *message;   // beginning of the last message
    } cases[] = {
        {"write fails midway", [] { TSafeFile::injectWriteFailure(1000); }, [] { TSafeFile::injectWriteFailure(-1); },
         false, false, u"Fehler beim Schreiben der Datei"},
        {"stopped by the user", [this] { m_ui.cancelAfterSteps = 5; }, [this] { m_ui.cancelAfterSteps = -1; }, true,
         false, u"Der Export wurde abgebrochen."},
        {"engine fails", [] {}, [] {}, false, true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // restore runs before any assertion, so a failed ASSERT cannot leave the write failure or
        // the cancel count active for later cases or tests.
        c.arrange();
        TGedExporter exporter(target, *m_db);
        TGedExportSummary summary;
        if (c.throws) {
            // A table closed under the export stands for any engine failure.
            m_db->eheTable().close();
            EXPECT_THROW(exporter.run(), EDBEngineError);
            m_db->eheTable().open();
        } else {
            summary = exporter.run();
        }
        c.restore();
        EXPECT_FALSE(summary.written);
        EXPECT_EQ(summary.cancelled, c.cancelled);
        if (c.message) {
            ASSERT_FALSE(exporter.messages().isEmpty());
            EXPECT_TRUE(exporter.messages().last().startsWith(QString::fromUtf16(c.message)))
                << exporter.messages().last().toStdString();
        }
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), old);
        // No temporary file is left beside it.
        EXPECT_EQ(QDir(m_dir.path()).entryList({u"alt.ged*"_s}, QDir::Files), QStringList{u"alt.ged"_s});
    }
}

// ---------------------------------------------------------------- round trip

// The rows of the five record tables with person numbers replaced by the
// person's own columns, without keys, change dates and row order, so that
// two databases with the same content compare equal whatever numbers their
// rows got.
QStringList canonicalRows(TAhnenDB &db)
{
    // Keys, change dates, the auto-increment counter and Order differ between databases with the
    // same content, so they are left out of every row.
    const QSet<QString> dropped = {u"Neu"_s, u"Geaendert"_s, u"AutoInc"_s, u"Order"_s};
    const auto rowObject = [&dropped](TTable &t) {
        QJsonObject row;
        for (const TFieldDef &f : t.fieldDefs())
            if (!dropped.contains(f.name))
                row.insert(f.name, QJsonValue::fromVariant(t.fieldValue(f.name)));
        return row;
    };
    const auto walk = [](TTable &t, const std::function<void()> &each) {
        // cancelRange and an empty index make the walk cover the whole table, whatever range or
        // order was set before.
        t.cancelRange();
        t.setIndexFieldNames(QString());
        for (t.first(); !t.eof(); t.next())
            each();
    };
    QHash<int, QString> key;
    walk(db.personTable(), [&] {
        QJsonObject row = rowObject(db.personTable());
        for (const char16_t *c : {u"Id", u"Vater", u"Mutter"})
            row.remove(QString::fromUtf16(c));
        // A person's key is the compact JSON of their row without Id, Vater and Mutter. Every
        // reference to that person is replaced by this text.
        key.insert(db.personTable().asInteger(u"Id"_s),
                   QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact)));
    });
    QStringList out;
    const auto add = [&](const QString &table, TTable &t, std::initializer_list<const char16_t *> refs,
                         bool dropId) {
        walk(t, [&] {
            QJsonObject row = rowObject(t);
            if (dropId)
                row.remove(u"Id"_s);
            for (const char16_t *c : refs) {
                const QString column = QString::fromUtf16(c);
                const int id = t.asInteger(column);
                // Id 0 stays "0", and an id with no person row becomes "fehlt", so a dangling
                // reference shows up as a difference.
                row.insert(column, id == 0 ? u"0"_s : key.value(id, u"fehlt"_s));
            }
            out << table + u": "_s + QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
        });
    };
    add(u"person"_s, db.personTable(), {u"Id", u"Vater", u"Mutter"}, false);
    add(u"ehe"_s, db.eheTable(), {u"Mann", u"Frau"}, true);
    add(u"link"_s, db.linkTable(), {u"Id1", u"Id2"}, false);
    add(u"media"_s, db.mediaTable(), {u"Id"}, false);
    add(u"divers"_s, db.diversTable(), {u"Id"}, false);
    // Sorting removes row order, so the lists compare line by line.
    std::sort(out.begin(), out.end());
    return out;
}

// Every column of every table filled: umlauts, all qualifiers, multi-line
// comments, links, media, further facts, partnerships without marriage,
// divorces, children without a marriage row, a child with one unknown parent.
void fillEveryColumn(const QString &extraText)
{
    const auto person = [&](const QString &vorname, const QString &nachname, quint8 sex, int vater, int mutter,
                            int variant) {
        TPersonDetail p;
        p.Vorname = vorname;
        p.Nachname = nachname;
        p.Geschlecht = sex;
        p.Vater = vater;
        p.Mutter = mutter;
        p.Famname = u"Brändli"_s;
        // The variant shifts the dates and cycles the qualifiers through 0 to 5. For example,
        // variant 4 gives birth 1854.03.05 with qualifier 4, baptism qualifier 5, death 1914.00.00
        // with qualifier 0 and burial qualifier 1.
        p.Geburt = u"18%1.03.05"_s.arg(50 + variant);
        p.GeburtZusatz = variant % 6;
        p.GeburtOrt = u"Zürich"_s;
        p.GeburtQuelle = u"Taufbuch Zürich S. 12"_s;
        p.Taufe = u"18%1.03.00"_s.arg(50 + variant);
        p.TaufeZusatz = (variant + 1) % 6;
        p.TaufeOrt = u"Grossmünster"_s;
        p.TaufeQuelle = u"KB Grossmünster"_s;
        p.Tod = u"19%1.00.00"_s.arg(10 + variant);
        p.TodZusatz = (variant + 2) % 6;
        p.TodOrt = u"Bäretswil"_s;
        p.TodQuelle = u"Sterbebuch"_s;
        p.Todesursache = u"Lungenentzündung"_s;
        p.Bestattung = u"19%1.12.31"_s.arg(10 + variant);
        p.BestattungZusatz = (variant + 3) % 6;
        p.BestattungOrt = u"Friedhof Sihlfeld"_s;
        p.BestattungQuelle = u"Grabbuch"_s;
        p.Ort = u"Wädenswil"_s;
        p.BuergerOrt = u"Stäfa"_s;
        p.KarteiNr = u"K-%1"_s.arg(variant);
        p.Ausbildung = u"Lehre als Küfer"_s;
        p.Beruf = u"Säckelmeister"_s;
        p.Religion = u"ref."_s;
        p.Strasse = u"Höhenweg 3"_s;
        p.PLZ = u"8820"_s;
        p.AdressOrt = u"Wädenswil"_s;
        p.Land = u"Schweiz"_s;
        p.Telefon = u"044 780 00 00"_s;
        p.Korrespondenz = variant % 2 == 0;
        p.Quelle = u"Familienbuch, Band 2"_s;
        p.Kommentar = {u"Erste Zeile: Grüße"_s, QString(), u"Dritte Zeile"_s + extraText};
        p.insert();
        return p.Id;
    };
    const int hans = person(u"Hans Jakob"_s, u"Müller"_s, 0, 0, 0, 0);
    const int verena = person(u"Verena"_s, u"Weiß"_s, 1, 0, 0, 1);
    const int regula = person(u"Regula"_s, u"Näf"_s, 1, 0, 0, 2);
    const int kaspar = person(u"Kaspar"_s, u"Egli"_s, 0, 0, 0, 3);
    person(u"Anna"_s, u"Müller"_s, 1, hans, verena, 4);          // child of a marriage
    person(u"Ulrich"_s, u"Müller"_s, 0, hans, regula, 5);        // children without a marriage row
    person(u"Küngolt"_s, u"Müller"_s, 1, hans, regula, 6);
    const int only = person(u"Jörg"_s, u"Egli"_s, 0, kaspar, 0, 7);   // one unknown parent
    const int salome = person(u"Salomé"_s, u"Unbekannt"_s, 2, 0, verena, 8);   // unknown sex, father unknown
    {
        // qualifiers of unknown dates ("um", "vor" with no date given)
        auto p = TheDatabase->getPersonDetail(salome);
        // Birth keeps its qualifier 2 (8 % 6) and death gets 1, both without a date. The death's
        // place, source and cause are cleared, so that event carries only its qualifier.
        p->Geburt = kNoDate;
        p->Tod = kNoDate;
        p->TodOrt.clear();
        p->TodQuelle.clear();
        p->Todesursache.clear();
        p->TodZusatz = 1;
        p->update();
    }

    // A divorced marriage with every column set; the comment's second line carries the
    // charset-dependent text.
    TPartner marriage;
    marriage.Mann = hans;
    marriage.Frau = verena;
    marriage.Heirat = u"1875.06.12"_s;
    marriage.HeiratZusatz = 3;
    marriage.HeiratOrt = u"Küsnacht"_s;
    marriage.HeiratQuelle = u"Eheregister"_s;
    marriage.Geschieden = true;
    marriage.Scheidung = u"1890.00.00"_s;
    marriage.ScheidungZusatz = 2;
    marriage.ScheidungOrt = u"Zürich"_s;
    marriage.ScheidungQuelle = u"Gerichtsakten"_s;
    marriage.Kommentar = {u"Ehe mit Hindernissen"_s, u"zweite Zeile"_s + extraText};
    marriage.insertMarriage();
    TPartner partnership;                    // partners, not married, with data
    partnership.Mann = kaspar;
    partnership.Frau = regula;
    partnership.Verheiratet = false;
    partnership.Heirat = u"1901.01.01"_s;
    partnership.HeiratZusatz = 4;
    partnership.HeiratOrt = u"Basel"_s;
    partnership.insertMarriage();
    TPartner bare;                           // partners, not married, nothing else
    bare.Mann = kaspar;
    bare.Frau = verena;
    bare.Verheiratet = false;
    bare.insertMarriage();

    for (const auto &[from, to, text] : {std::tuple{hans, kaspar, u"Pate"_s}, std::tuple{only, regula, u"Gotte"_s}}) {
        TLink link;
        link.Id1 = from;
        link.Id2 = to;
        link.Text = text;
        link.insertLink();
    }
    for (const auto &[owner, file, title] : {std::tuple{hans, u"bilder/hans müller.JPEG"_s, u"Porträt"_s},
                                             std::tuple{hans, u"urkunde.pdf"_s, u"Heiratsurkunde"_s},
                                             std::tuple{verena, u"stimme.wav"_s, u"Stimme"_s}}) {
        TMedia media;
        media.Id = owner;
        media.File = file;
        media.Title = title;
        media.insertMedia();
    }
    // One fact has no date and no source, and another has a line break in its text.
    for (const auto &[owner, title, text, datum, zusatz, quelle] :
         {std::tuple{hans, u"Militär"_s, u"Füsilier\nKompanie 3"_s, u"1870.07.19"_s, 1, u"Dienstbüchlein"_s},
          std::tuple{verena, u"Auswanderung"_s, u"nach Übersee"_s, kNoDate, 0, QString()},
          std::tuple{regula, u"Wohnort"_s, u"Stäfa"_s, u"1880.00.00"_s, 5, u"Zählung"_s}}) {
        TDiverses d;
        d.Id = owner;
        d.Title = title;
        d.Text = text;
        d.Datum = datum;
        d.DatumZusatz = zusatz;
        d.Quelle = quelle;
        d.insertDiverses();
    }
}

class GedRoundTrip : public ::testing::TestWithParam<TGedCharset>
{
};

TEST_P(GedRoundTrip, ExportAndImportGiveTheSameRows)
{
    setStoreSettings(TStoreSettings());
    TScriptedUserInterface ui;
    QTemporaryDir dir;
    const QString first = dir.filePath(u"first"_s);
    const QString second = dir.filePath(u"second"_s);
    const QString file = dir.filePath(u"round.ged"_s);
    QDir().mkpath(first);
    QDir().mkpath(second);
    createMissingTables(first);
    createMissingTables(second);
    // Text that only ANSEL and UTF-8 hold.
    const QString extra = GetParam() == TGedCharset::Ansi ? QString() : u" Łódź Čapek"_s;

    QStringList before;
    {
        // The first database is closed at the end of this block, before the second one is opened.
        TAhnenDB db(first);
        fillEveryColumn(extra);
        TGedExporter exporter(file, db);
        exporter.options.charset = GetParam();
        ASSERT_TRUE(exporter.run().written);
        for (const QString &m : exporter.messages())
            EXPECT_FALSE(m.contains(u"nicht darstellbar")) << m.toStdString();
        before = canonicalRows(db);
    }
    TAhnenDB db(second);
    TAhnenImportTarget target(db);
    TGedImporter importer(file, target);
    importer.options.askForTagTitles = false;
    const TGedImportSummary summary = importer.run();
    ASSERT_TRUE(summary.started);
    // A message containing any of these words means the import reported a problem with the file.
    for (const QString &m : importer.messages()) {   // only the closing text
        for (const char16_t *problem : {u"Unbekannt", u"Ungültig", u"gekürzt", u"Ignoriere", u"nicht"})
            EXPECT_FALSE(m.contains(QString::fromUtf16(problem))) << m.toStdString();
    }
    const QStringList after = canonicalRows(db);
    EXPECT_EQ(after.size(), before.size());
    // value(i) returns an empty string beyond the end, so a length mismatch shows every unmatched
    // row as its own failure.
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i)
        EXPECT_EQ(after.value(i), before.value(i));
    setStoreSettings(TStoreSettings());
}

INSTANTIATE_TEST_SUITE_P(Charsets, GedRoundTrip,
                         ::testing::Values(TGedCharset::Ansi, TGedCharset::Ansel, TGedCharset::Utf8),
                         [](const ::testing::TestParamInfo<TGedCharset> &info) {
                             // Gives each instance a readable name instead of its index.
                             return std::string(info.param == TGedCharset::Ansi    ? "Ansi"
                                                : info.param == TGedCharset::Ansel ? "Ansel"
                                                                                   : "Utf8");
                         });

} // namespace
