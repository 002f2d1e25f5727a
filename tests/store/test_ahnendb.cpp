/*
 * Tests TAhnenDB against real table files in a temporary directory. The fixture restores the
 * default store settings, creates the tables and opens a TAhnenDB for each test, and tests add
 * rows through the insertTestPerson and insertTestMarriage helpers or through the record objects'
 * own insert methods. They check the results through the database's tables: keyword rows are read
 * by ranging the key table on pid, and changes through the log file in the directory. Errors the
 * database reports go to m_ui, which the tests compare with expected lists. A fixture-free test
 * covers opening, where missing tables are recreated and a failed open leaves nothing open.
 */
#include "common/ScriptedUserInterface.h"
#include "common/TestFamily.h"
#include "common/TestSupport.h"
#include "store/AhnenDB.h"
#include "base/ConfigurationError.h"
#include "store/KeywordIndex.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class AhnenDBTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setStoreSettings(TStoreSettings());
        // The tables are created first, so each test starts on a full set of empty tables.
        createMissingTables(m_dir.path());
        m_db = std::make_unique<TAhnenDB>(m_dir.path());
    }
    void TearDown() override
    {
        // This closes the database while the directory still exists and before the default
        // settings are restored.
        m_db.reset();
        setStoreSettings(TStoreSettings());
    }

    int addPerson(const QString &vorname, const QString &nachname, quint8 sex, int vater = 0, int mutter = 0,
                  const QString &geburt = kNoDate)
    {
        return insertTestPerson(vorname, nachname, sex, vater, mutter, geburt);
    }

    int addMarriage(int mann, int frau, const QString &heirat = kNoDate)
    {
        return insertTestMarriage(mann, frau, heirat);
    }

    // (keytype, key) of every keyword row of `pid`, in row order
    QStringList keywords(int pid)
    {
        QStringList out;
        TTable &t = m_db->keyTable();
        t.setIndexFieldNames(u"pid"_s);
        // Ranging the pid index on [pid, pid] visits only this person's rows; cancelRange below
        // leaves the shared key table unranged for later reads.
        t.setRange({pid}, {pid});
        for (; !t.eof(); t.next())
            out << u"%1:%2"_s.arg(t.asInteger(u"keytype"_s)).arg(t.asString(u"key"_s));
        t.cancelRange();
        return out;
    }

    int rows(TTable &t)
    {
        // This drops any range left by an earlier read, so recordCount counts the whole table.
        t.cancelRange();
        return t.recordCount();
    }

    QStringList logLines()
    {
        QFile f(QDir(m_dir.path()).filePath(u"dbLog.txt"_s));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.isEmpty())
                lines << QString::fromUtf8(line);
        return lines;
    }

    // The entry text of a log line, without its time stamp.
    static QString entry(const QString &line)
    {
        const QString stamp = TChangeLog::timeStamp();
        // This skips the stamp and the separator after it, and drops the CR that split('\n')
        // leaves on CR LF lines. It assumes every stamp has the length of the current one.
        return line.mid(stamp.size() + 1).chopped(line.endsWith(u'\r') ? 1 : 0);
    }

    QTemporaryDir m_dir;
    TScriptedUserInterface m_ui;
    std::unique_ptr<TAhnenDB> m_db;
};

TEST_F(AhnenDBTest, NewNumbersAndMissingPersons)
{
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(addPerson(u"P%1"_s.arg(i), u"Test"_s, 0), i);
    TPerson five = *m_db->getPerson(5);
    five.deletePerson();
    // New numbers are the highest existing number plus one, so deleting person 5 makes 5 free
    // again.
    EXPECT_EQ(addPerson(u"Neu"_s, u"Test"_s, 0), 5);   // highest + 1 again

    // Missing ids give an empty person with Id 0, not null.
    EXPECT_EQ(m_db->getPerson(0)->Id, 0);
    EXPECT_EQ(m_db->getPerson(99)->Id, 0);
    // A missing detail reads with Geschlecht 2, the value these tests use for unknown sex.
    EXPECT_EQ(m_db->getPersonDetail(99)->Geschlecht, 2);
    EXPECT_TRUE(m_db->existsPerson(3));
    EXPECT_FALSE(m_db->existsPerson(42));

    std::unique_ptr<TPersonDetail> d = m_db->getPersonDetail(5);
    EXPECT_EQ(d->Vorname, u"Neu"_s);
    EXPECT_EQ(d->Neu, todayGenDate());
    EXPECT_EQ(d->Geaendert, todayGenDate());
    EXPECT_EQ(d->Tod, kNoDate);   // an empty date column reads as no date
}

TEST_F(AhnenDBTest, UpdateWritesEveryDetailColumnAndCutsToCapacity)
{
    TPersonDetail p;
    p.Vorname = u"Hans Jörg"_s;
    p.Nachname = u"Müller"_s;
    p.Geschlecht = 1;
    p.BuergerOrt = u"Bäretswil"_s;
    p.Beruf = u"Säger"_s;
    p.Korrespondenz = true;
    p.Kommentar = {u"Zeile eins"_s, u"Zeile „zwei“"_s};
    p.GeburtZusatz = 3;
    p.Telefon = QString(30, u'7');   // capacity 20
    p.insert();
    std::unique_ptr<TPersonDetail> back = m_db->getPersonDetail(p.Id);
    EXPECT_EQ(back->Vorname, p.Vorname);
    EXPECT_EQ(back->Nachname, p.Nachname);
    EXPECT_EQ(back->Geschlecht, 1);
    EXPECT_EQ(back->BuergerOrt, p.BuergerOrt);
    EXPECT_EQ(back->Beruf, p.Beruf);
    EXPECT_TRUE(back->Korrespondenz);
    EXPECT_EQ(back->Kommentar, p.Kommentar);
    EXPECT_EQ(back->GeburtZusatz, 3);
    // The 30 characters come back cut to 20, without an error.
    EXPECT_EQ(back->Telefon, QString(20, u'7'));
}

TEST_F(AhnenDBTest, ChildrenAndMarriagesBySex)
{
    const int vater = addPerson(u"Jakob"_s, u"Keller"_s, 0);
    const int mutter = addPerson(u"Anna"_s, u"Huber"_s, 1);
    const int unbekannt = addPerson(u"Kim"_s, u"Keller"_s, 2);
    const int c1 = addPerson(u"Ohne"_s, u"Keller"_s, 0, vater, mutter);
    const int c2 = addPerson(u"Spät"_s, u"Keller"_s, 0, vater, mutter, u"1890.00.00"_s);
    const int c3 = addPerson(u"Früh"_s, u"Keller"_s, 1, vater, mutter, u"1885.03.01"_s);
    const int c4 = addPerson(u"Auch ohne"_s, u"Keller"_s, 1, vater, 0);
    const int c5 = addPerson(u"Kind"_s, u"Keller"_s, 1, 0, unbekannt);

    const auto childIds = [this](int id) {
        QList<int> ids;
        const std::unique_ptr<TChildren> children = m_db->getChildren(*m_db->getPerson(id));
        for (const auto &c : *children)
            ids << c->Id;
        return ids;
    };
    // c1 and c4 have no birth date and keep row order; c3 (1885) comes before c2 (1890). c5 has no
    // father, so it is not listed.
    EXPECT_EQ(childIds(vater), (QList<int>{c1, c4, c3, c2}));   // dateless first, in row order
    EXPECT_EQ(childIds(mutter), (QList<int>{c1, c3, c2}));
    EXPECT_EQ(childIds(unbekannt), QList<int>{c5});            // found through either slot
    EXPECT_TRUE(m_db->hasChildren(*m_db->getPerson(unbekannt)));
    EXPECT_FALSE(m_db->hasChildren(*m_db->getPerson(c5)));

    const int m1 = addMarriage(vater, mutter, u"1884.05.01"_s);
    const int m2 = addMarriage(unbekannt, mutter, u"1880.01.01"_s);
    EXPECT_EQ(m_db->findMarriage(vater, mutter), m1);
    // The order of the arguments matters: the husband comes first.
    EXPECT_EQ(m_db->findMarriage(mutter, vater), 0);
    const std::unique_ptr<TPartners> ofMother = m_db->getPartners(*m_db->getPerson(mutter));
    ASSERT_EQ(ofMother->count(), 2);
    EXPECT_EQ(ofMother->at(0)->Id, m2);   // by marriage date
    EXPECT_EQ(ofMother->at(0)->Partner->Id, unbekannt);
    EXPECT_EQ(ofMother->at(1)->Partner->Id, vater);
    const std::unique_ptr<TPartners> ofUnknown = m_db->getPartners(*m_db->getPerson(unbekannt));
    ASSERT_EQ(ofUnknown->count(), 1);
    EXPECT_EQ(ofUnknown->at(0)->Partner->Id, mutter);   // a partner is read for unknown sex too
}

TEST_F(AhnenDBTest, DanglingMarriagesAndLinksAreDeletedInsteadOfStored)
{
    const int mann = addPerson(u"Ulrich"_s, u"Brunner"_s, 0);
    const int frau = addPerson(u"Verena"_s, u"Bühler"_s, 1);
    TPartner marriage;
    marriage.Mann = mann;
    marriage.Frau = frau;
    marriage.insertMarriage();
    TLink link;
    link.Id1 = mann;
    link.Id2 = frau;
    link.Text = u"Pate"_s;
    link.insertLink();
    EXPECT_EQ(rows(m_db->eheTable()), 1);
    EXPECT_EQ(rows(m_db->linkTable()), 1);

    // Deleting the wife leaves the marriage and the link pointing at a missing person. Saving them
    // then deletes the rows, and no error is shown.
    TPerson wife = *m_db->getPerson(frau);
    wife.deletePerson();
    marriage.HeiratOrt = u"Wald"_s;
    marriage.updateMarriage();
    link.updateLink();
    EXPECT_EQ(rows(m_db->eheTable()), 0);
    EXPECT_EQ(rows(m_db->linkTable()), 0);
    EXPECT_TRUE(m_ui.errors.isEmpty()) << m_ui.errors.join(u'|').toStdString();
}

TEST_F(AhnenDBTest, KarteiNrIsAPrefixMatch)
{
    TPersonDetail p;
    p.KarteiNr = u"123"_s;
    p.insert();
    // "12" finds "123" but "13" does not, so the number is matched on its start.
    EXPECT_EQ(m_db->findByKarteiNr(u"12"_s), p.Id);
    EXPECT_EQ(m_db->findByKarteiNr(u"123"_s), p.Id);
    EXPECT_EQ(m_db->findByKarteiNr(u"13"_s), 0);
    const int created = m_db->personIdForKarteiNr(u"A-0815-sehr-lange-Nummer"_s);
    // An unknown number creates a person with the next id and stores the number cut to 20
    // characters. Asking again with "A-0815" finds that person through the prefix match.
    EXPECT_EQ(created, p.Id + 1);
    EXPECT_EQ(m_db->getPersonDetail(created)->KarteiNr, u"A-0815-sehr-lange-Nu"_s);   // 20 characters
    EXPECT_EQ(m_db->personIdForKarteiNr(u"A-0815"_s), created);
}

// Records each observer callback as text, in call order, for comparison with an expected list.
class RecordingObserver : public TPersonWindowObserver
{
public:
    QStringList calls;
    void closePersonWindow(int id) override { calls << u"close %1"_s.arg(id); }
    void refreshMarriages(int id) override { calls << u"marriages %1"_s.arg(id); }
    void refreshChildren(int id) override { calls << u"children %1"_s.arg(id); }
    void refreshLinks(int id) override { calls << u"links %1"_s.arg(id); }
};

TEST_F(AhnenDBTest, DeletePersonWithRelations)
{
    const int grossvater = addPerson(u"Alt"_s, u"Meier"_s, 0);
    const int vater = addPerson(u"Hans"_s, u"Meier"_s, 0, grossvater);
    const int mutter = addPerson(u"Regula"_s, u"Schmid"_s, 1);
    const int kind = addPerson(u"Jakob"_s, u"Meier"_s, 0, vater, mutter);
    const int pate = addPerson(u"Pate"_s, u"Zürcher"_s, 0);
    addMarriage(vater, mutter);
    TLink own;
    own.Id1 = vater;
    own.Id2 = pate;
    own.Text = u"Freund"_s;
    own.insertLink();
    TLink incoming;
    incoming.Id1 = pate;
    incoming.Id2 = vater;
    incoming.Text = u"Patenkind"_s;
    incoming.insertLink();
    TMedia media;
    media.Id = vater;
    media.File = u"bilder/hans.jpg"_s;
    media.insertMedia();
    TDiverses fact;
    fact.Id = vater;
    fact.Title = u"Militär"_s;
    fact.Text = u"Füsilier"_s;
    fact.insertDiverses();
    ASSERT_FALSE(keywords(vater).isEmpty());

    RecordingObserver observer;
    m_db->setObserver(&observer);
    // Expected calls: the deleted person's window closes, then the wife's marriages, the
    // grandfather's children and the linked person's links are refreshed. The child keeps its
    // mother but loses its father.
    m_db->deletePersonWithRelations(vater);
    m_db->setObserver(nullptr);

    EXPECT_FALSE(m_db->existsPerson(vater));
    EXPECT_EQ(rows(m_db->eheTable()), 0);
    EXPECT_EQ(rows(m_db->linkTable()), 0);
    EXPECT_EQ(rows(m_db->mediaTable()), 0);
    EXPECT_EQ(rows(m_db->diversTable()), 0);
    EXPECT_TRUE(keywords(vater).isEmpty());
    EXPECT_EQ(m_db->getPerson(kind)->Vater, 0);
    EXPECT_EQ(m_db->getPerson(kind)->Mutter, mutter);
    EXPECT_EQ(observer.calls, (QStringList{u"close %1"_s.arg(vater), u"marriages %1"_s.arg(mutter),
                                           u"children %1"_s.arg(grossvater), u"links %1"_s.arg(pate)}));
    m_db->deletePersonWithRelations(vater);   // a missing person: nothing happens
    EXPECT_TRUE(m_ui.errors.isEmpty());
}

TEST_F(AhnenDBTest, MissingRowsShowTheOperationAndGoOn)
{
    TPersonDetail ghost;
    ghost.Id = 77;
    ghost.Vorname = u"Geist"_s;
    ghost.update();
    TPartner marriage;
    marriage.Id = 5;
    marriage.deleteMarriage();
    TMedia media;
    media.AutoInc = 9;
    media.updateMedia();
    media.deleteMedia();
    TDiverses d;
    d.AutoInc = 4;
    d.deleteDiverses();
    TLink link;
    link.AutoInc = 3;
    link.deleteLink();
    // Each missing row gives one error naming the operation, the table and the key, and the calls
    // after it still run; media 9 is reported once for the update and once for the delete.
    EXPECT_EQ(m_ui.errors,
              (QStringList{u"TAhnenDB.update: PDB.EOF! id=77"_s, u"TAhnenDB.delete: EDB.EOF! id=5"_s,
                           u"TAhnenDB.updateMedia: MDB.EOF! autoinc=9"_s,
                           u"TAhnenDB.deleteMedia: MDB.EOF! autoinc=9"_s,
                           u"TAhnenDB.deleteDiverses: DDB.EOF! autoinc=4"_s,
                           u"TAhnenDB.deleteLink: LDB.EOF! id=3"_s}));
    // Updating a missing person does not create it.
    EXPECT_EQ(rows(m_db->personTable()), 0);
    // The keyword step runs, but writes no keywords for a person that does
    // not exist (they would be orphans in the quick search).
    EXPECT_EQ(rows(m_db->keyTable()), 0);
}

TEST_F(AhnenDBTest, ChangeLogLines)
{
    const int id = addPerson(u"Hans"_s, u"Müller"_s, 0);
    EXPECT_TRUE(logLines().isEmpty());   // logging off: no file at all
    EXPECT_FALSE(QFile::exists(QDir(m_dir.path()).filePath(u"dbLog.txt"_s)));

    m_db->changeLog().openLog(m_dir.path());
    std::unique_ptr<TPersonDetail> p = m_db->getPersonDetail(id);
    p->Geburt = u"1901.02.03"_s;
    p->update();
    // A second update with nothing changed still writes a line, with an empty change list.
    p->update();
    p->Korrespondenz = true;
    p->Geschlecht = 1;
    // Geschlecht 1 is logged as Sex=F, and a true Korrespondenz as 1.
    p->update();
    const int neu = addPerson(u"Anna"_s, u"Weiß"_s, 1);
    m_db->changeLog().closeLog();

    QStringList entries;
    for (const QString &line : logLines())
        entries << entry(line);
    // An insert writes two lines: one without names, then an update line whose name part is blank.
    EXPECT_EQ(entries, (QStringList{
                           u"Neue Session"_s,
                           u"Person geändert: Hans Müller [%1]: Geburt=1901.02.03"_s.arg(id),
                           u"Person geändert: Hans Müller [%1]:"_s.arg(id),
                           u"Person geändert: Hans Müller [%1]: Sex=F Korrespondenz=1"_s.arg(id),
                           u"Person eingefügt: [%1] (Aenderung folgt implizit...)"_s.arg(neu),
                           u"Person geändert:   [%1]: Vorname=Anna Nachname=Weiß Sex=F"_s.arg(neu),
                       }));
    for (const QString &line : logLines())
        EXPECT_TRUE(line.endsWith(u'\r')) << "CR LF line ends";
}

TEST(KeywordWords, SplitsAtTheSeparators)
{
    struct Case { const char *name; QString text; QStringList words; };
    // Each case names itself through SCOPED_TRACE, so a failure shows which input split wrongly.
    const Case cases[] = {
        {"hyphen and blank", u"Hans-Jörg Ulrich"_s, {u"Hans"_s, u"Jörg"_s, u"Ulrich"_s}},
        {"full stop is no separator", u"J. R."_s, {u"J."_s, u"R."_s}},
        {"every separator", u"a,b;c_d-e\"f<g>h!i?j(k)l*m[n]o'p:q"_s,
         QStringList({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s,
                      u"g"_s, u"h"_s, u"i"_s, u"j"_s, u"k"_s, u"l"_s,
                      u"m"_s, u"n"_s, u"o"_s, u"p"_s, u"q"_s})},
        {"duplicates kept", u"Zürich  Zürich"_s, {u"Zürich"_s, u"Zürich"_s}},
        {"empty", QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keywordWords(c.text), c.words);
    }
}

TEST_F(AhnenDBTest, KeywordsOfAPerson)
{
    // Six filler persons make the next id 7.
    for (int i = 1; i < 7; ++i)
        addPerson(u"X%1"_s.arg(i), QString(), 0);
    TPersonDetail p;
    p.Vorname = u"Hans-Jörg Ulrich J. K"_s;
    p.Nachname = u"Müller"_s;
    p.Beruf = u"Landwirt"_s;
    p.Geburt = u"1901.00.00"_s;
    p.Tod = u"1970.05.06"_s;
    p.TodZusatz = 5;
    p.Taufe = kNoDate;
    p.insert();
    ASSERT_EQ(p.Id, 7);
    // "K" gives no row, the id 7 gives none, and neither does the death date with TodZusatz 5 or
    // the empty baptism date; the birth date contributes only its year.
    EXPECT_EQ(keywords(7), (QStringList{u"2:Hans"_s, u"2:Jörg"_s, u"2:Ulrich"_s,
                                        u"2:J."_s, u"3:Müller"_s, u"13:Landwirt"_s,
                                        u"21:1901"_s}));
    addPerson(u"Acht"_s, QString(), 0);
    addPerson(u"Neun"_s, QString(), 0);
    const int ten = addPerson(u"Zehn"_s, QString(), 0);
    // Unlike id 7, id 10 gets a row of type 1.
    EXPECT_EQ(keywords(ten), (QStringList{u"1:10"_s, u"2:Zehn"_s}));
}

TEST_F(AhnenDBTest, MarriageWordsGoToBothSpousesWithOption59)
{
    TStoreSettings settings;
    // Only the eighth keyword group is on, so the marriage place and date are the only words
    // written, and they go to both spouses. The stored date 1920.06.12 becomes 12.6.1920.
    settings.keywordGroups = {false, false, false, false, false, false, false, true};
    setStoreSettings(settings);
    const int mann = addPerson(u"Ulrich"_s, u"Brunner"_s, 0);
    const int frau = addPerson(u"Verena"_s, u"Bühler"_s, 1);
    TPartner m;
    m.Mann = mann;
    m.Frau = frau;
    m.HeiratOrt = u"Bauma"_s;
    m.Heirat = u"1920.06.12"_s;
    m.insertMarriage();
    const QStringList expected{u"28:Bauma"_s, u"26:12.6.1920"_s};
    EXPECT_EQ(keywords(mann), expected);
    EXPECT_EQ(keywords(frau), expected);

    // Clearing and then rebuilding must give the same rows, and the rebuild shows exactly one
    // progress caption.
    m_db->clearKeywordTable();
    EXPECT_EQ(rows(m_db->keyTable()), 0);
    EXPECT_TRUE(m_db->rebuildKeywordIndex());
    EXPECT_EQ(keywords(mann), expected);
    EXPECT_EQ(keywords(frau), expected);
    EXPECT_EQ(m_ui.progressCaptions, QStringList{u"Schlüsselwort-Erstellung"_s});
}

// Opening creates missing tables and reports failures as the configuration
// error, closing whatever it had opened.
TEST(AhnenDBOpen, RecreatesMissingTablesAndFailsCleanly)
{
    TScriptedUserInterface ui;
    QTemporaryDir dir;
    createMissingTables(dir.path());
    // Removing three tables checks that opening creates them again.
    for (const char *name : {"key.DB", "fact.DB", "source.DB"})
        ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath(QString::fromLatin1(name))));
    {
        TAhnenDB db(dir.path());
        // keyTableCreated is true only on an open that had to create the key table, which the
        // second open below confirms.
        EXPECT_TRUE(db.keyTableCreated());
        EXPECT_EQ(db.widthNachname(), 40);
        EXPECT_EQ(db.widthOrt(), 80);
        EXPECT_EQ(db.widthGeburtQuelle(), 30);
        // TheDatabase points at the open instance and is null again once that instance is
        // destroyed.
        EXPECT_EQ(TheDatabase, &db);
    }
    EXPECT_EQ(TheDatabase, nullptr);
    EXPECT_TRUE(ui.log.contains(u"GeburtQuelle has length 30"_s));
    EXPECT_TRUE(ui.log.contains(u"Current Default Language driver is "_s + TTable::defaultLanguageDriver()));
    {
        TAhnenDB again(dir.path());
        EXPECT_FALSE(again.keyTableCreated());
    }

    // A damaged marriage table: the fourth step fails.
    QFile ehe(QDir(dir.path()).filePath(u"Ehe.DB"_s));
    // Overwriting the marriage table with a few bytes makes the open fail.
    ASSERT_TRUE(ehe.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ehe.write("kaputt");
    ehe.close();
    try {
        TAhnenDB broken(dir.path());
        FAIL() << "opened a damaged database";
    } catch (const EConfiguration &e) {
        EXPECT_EQ(e.message(), u"Datenbank konnte nicht geöffnet werden!"_s);
    }
    // The failed open shows exactly one error.
    EXPECT_EQ(ui.errors.size(), 1);
    EXPECT_EQ(TheDatabase, nullptr);
    TTable person;   // nothing is left open
    person.setDatabaseName(dir.path());
    person.setTableName(u"Person.DB"_s);
    person.setExclusive(true);
    // The exclusive open succeeds only if the failed TAhnenDB closed the person table it had
    // opened.
    EXPECT_NO_THROW(person.open());
}

} // namespace
