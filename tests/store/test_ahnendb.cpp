#include "common/ScriptedUserInterface.h"
#include "common/TestFamily.h"
#include "common/TestSupport.h"
#include "store/AhnenDB.h"
#include "store/ConfigurationError.h"
#include "store/KeywordIndex.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AhnenDBTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setStoreSettings(TStoreSettings());
        createMissingTables(m_dir.path());
        m_db = std::make_unique<TAhnenDB>(m_dir.path());
    }
    void TearDown() override
    {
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
        t.setIndexFieldNames(QStringLiteral("pid"));
        t.setRange({pid}, {pid});
        for (; !t.eof(); t.next())
            out << QStringLiteral("%1:%2").arg(t.asInteger(QStringLiteral("keytype"))).arg(t.asString(QStringLiteral("key")));
        t.cancelRange();
        return out;
    }

    int rows(TTable &t)
    {
        t.cancelRange();
        return t.recordCount();
    }

    QStringList logLines()
    {
        QFile f(QDir(m_dir.path()).filePath(QStringLiteral("dbLog.txt")));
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
        return line.mid(stamp.size() + 1).chopped(line.endsWith(u'\r') ? 1 : 0);
    }

    QTemporaryDir m_dir;
    TScriptedUserInterface m_ui;
    std::unique_ptr<TAhnenDB> m_db;
};

TEST_F(AhnenDBTest, NewNumbersAndMissingPersons)
{
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(addPerson(QStringLiteral("P%1").arg(i), QStringLiteral("Test"), 0), i);
    TPerson five = *m_db->getPerson(5);
    five.deletePerson();
    EXPECT_EQ(addPerson(QStringLiteral("Neu"), QStringLiteral("Test"), 0), 5);   // highest + 1 again

    EXPECT_EQ(m_db->getPerson(0)->Id, 0);
    EXPECT_EQ(m_db->getPerson(99)->Id, 0);
    EXPECT_EQ(m_db->getPersonDetail(99)->Geschlecht, 2);
    EXPECT_TRUE(m_db->existsPerson(3));
    EXPECT_FALSE(m_db->existsPerson(42));

    std::unique_ptr<TPersonDetail> d = m_db->getPersonDetail(5);
    EXPECT_EQ(d->Vorname, QStringLiteral("Neu"));
    EXPECT_EQ(d->Neu, todayGenDate());
    EXPECT_EQ(d->Geaendert, todayGenDate());
    EXPECT_EQ(d->Tod, kNoDate);   // an empty date column reads as no date
}

TEST_F(AhnenDBTest, UpdateWritesEveryDetailColumnAndCutsToCapacity)
{
    TPersonDetail p;
    p.Vorname = QStringLiteral("Hans Jörg");
    p.Nachname = QStringLiteral("Müller");
    p.Geschlecht = 1;
    p.BuergerOrt = QStringLiteral("Bäretswil");
    p.Beruf = QStringLiteral("Säger");
    p.Korrespondenz = true;
    p.Kommentar = {QStringLiteral("Zeile eins"), QStringLiteral("Zeile „zwei“")};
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
    EXPECT_EQ(back->Telefon, QString(20, u'7'));
}

TEST_F(AhnenDBTest, ChildrenAndMarriagesBySex)
{
    const int vater = addPerson(QStringLiteral("Jakob"), QStringLiteral("Keller"), 0);
    const int mutter = addPerson(QStringLiteral("Anna"), QStringLiteral("Huber"), 1);
    const int unbekannt = addPerson(QStringLiteral("Kim"), QStringLiteral("Keller"), 2);
    const int c1 = addPerson(QStringLiteral("Ohne"), QStringLiteral("Keller"), 0, vater, mutter);
    const int c2 = addPerson(QStringLiteral("Spät"), QStringLiteral("Keller"), 0, vater, mutter, QStringLiteral("1890.00.00"));
    const int c3 = addPerson(QStringLiteral("Früh"), QStringLiteral("Keller"), 1, vater, mutter, QStringLiteral("1885.03.01"));
    const int c4 = addPerson(QStringLiteral("Auch ohne"), QStringLiteral("Keller"), 1, vater, 0);
    const int c5 = addPerson(QStringLiteral("Kind"), QStringLiteral("Keller"), 1, 0, unbekannt);

    const auto childIds = [this](int id) {
        QList<int> ids;
        const std::unique_ptr<TChildren> children = m_db->getChildren(*m_db->getPerson(id));
        for (const auto &c : *children)
            ids << c->Id;
        return ids;
    };
    EXPECT_EQ(childIds(vater), (QList<int>{c1, c4, c3, c2}));   // dateless first, in row order
    EXPECT_EQ(childIds(mutter), (QList<int>{c1, c3, c2}));
    EXPECT_EQ(childIds(unbekannt), QList<int>{c5});            // found through either slot
    EXPECT_TRUE(m_db->hasChildren(*m_db->getPerson(unbekannt)));
    EXPECT_FALSE(m_db->hasChildren(*m_db->getPerson(c5)));

    const int m1 = addMarriage(vater, mutter, QStringLiteral("1884.05.01"));
    const int m2 = addMarriage(unbekannt, mutter, QStringLiteral("1880.01.01"));
    EXPECT_EQ(m_db->findMarriage(vater, mutter), m1);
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
    const int mann = addPerson(QStringLiteral("Ulrich"), QStringLiteral("Brunner"), 0);
    const int frau = addPerson(QStringLiteral("Verena"), QStringLiteral("Bühler"), 1);
    TPartner marriage;
    marriage.Mann = mann;
    marriage.Frau = frau;
    marriage.insertMarriage();
    TLink link;
    link.Id1 = mann;
    link.Id2 = frau;
    link.Text = QStringLiteral("Pate");
    link.insertLink();
    EXPECT_EQ(rows(m_db->eheTable()), 1);
    EXPECT_EQ(rows(m_db->linkTable()), 1);

    TPerson wife = *m_db->getPerson(frau);
    wife.deletePerson();
    marriage.HeiratOrt = QStringLiteral("Wald");
    marriage.updateMarriage();
    link.updateLink();
    EXPECT_EQ(rows(m_db->eheTable()), 0);
    EXPECT_EQ(rows(m_db->linkTable()), 0);
    EXPECT_TRUE(m_ui.errors.isEmpty()) << m_ui.errors.join(u'|').toStdString();
}

TEST_F(AhnenDBTest, KarteiNrIsAPrefixMatch)
{
    TPersonDetail p;
    p.KarteiNr = QStringLiteral("123");
    p.insert();
    EXPECT_EQ(m_db->findByKarteiNr(QStringLiteral("12")), p.Id);
    EXPECT_EQ(m_db->findByKarteiNr(QStringLiteral("123")), p.Id);
    EXPECT_EQ(m_db->findByKarteiNr(QStringLiteral("13")), 0);
    const int created = m_db->personIdForKarteiNr(QStringLiteral("A-0815-sehr-lange-Nummer"));
    EXPECT_EQ(created, p.Id + 1);
    EXPECT_EQ(m_db->getPersonDetail(created)->KarteiNr, QStringLiteral("A-0815-sehr-lange-Nu"));   // 20 characters
    EXPECT_EQ(m_db->personIdForKarteiNr(QStringLiteral("A-0815")), created);
}

class RecordingObserver : public TPersonWindowObserver
{
public:
    QStringList calls;
    void closePersonWindow(int id) override { calls << QStringLiteral("close %1").arg(id); }
    void refreshMarriages(int id) override { calls << QStringLiteral("marriages %1").arg(id); }
    void refreshChildren(int id) override { calls << QStringLiteral("children %1").arg(id); }
    void refreshLinks(int id) override { calls << QStringLiteral("links %1").arg(id); }
};

TEST_F(AhnenDBTest, DeletePersonWithRelations)
{
    const int grossvater = addPerson(QStringLiteral("Alt"), QStringLiteral("Meier"), 0);
    const int vater = addPerson(QStringLiteral("Hans"), QStringLiteral("Meier"), 0, grossvater);
    const int mutter = addPerson(QStringLiteral("Regula"), QStringLiteral("Schmid"), 1);
    const int kind = addPerson(QStringLiteral("Jakob"), QStringLiteral("Meier"), 0, vater, mutter);
    const int pate = addPerson(QStringLiteral("Pate"), QStringLiteral("Zürcher"), 0);
    addMarriage(vater, mutter);
    TLink own;
    own.Id1 = vater;
    own.Id2 = pate;
    own.Text = QStringLiteral("Freund");
    own.insertLink();
    TLink incoming;
    incoming.Id1 = pate;
    incoming.Id2 = vater;
    incoming.Text = QStringLiteral("Patenkind");
    incoming.insertLink();
    TMedia media;
    media.Id = vater;
    media.File = QStringLiteral("bilder/hans.jpg");
    media.insertMedia();
    TDiverses fact;
    fact.Id = vater;
    fact.Title = QStringLiteral("Militär");
    fact.Text = QStringLiteral("Füsilier");
    fact.insertDiverses();
    ASSERT_FALSE(keywords(vater).isEmpty());

    RecordingObserver observer;
    m_db->setObserver(&observer);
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
    EXPECT_EQ(observer.calls, (QStringList{QStringLiteral("close %1").arg(vater), QStringLiteral("marriages %1").arg(mutter),
                                           QStringLiteral("children %1").arg(grossvater), QStringLiteral("links %1").arg(pate)}));
    m_db->deletePersonWithRelations(vater);   // a missing person: nothing happens
    EXPECT_TRUE(m_ui.errors.isEmpty());
}

TEST_F(AhnenDBTest, MissingRowsShowTheOperationAndGoOn)
{
    TPersonDetail ghost;
    ghost.Id = 77;
    ghost.Vorname = QStringLiteral("Geist");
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
    EXPECT_EQ(m_ui.errors,
              (QStringList{QStringLiteral("TAhnenDB.update: PDB.EOF! id=77"), QStringLiteral("TAhnenDB.delete: EDB.EOF! id=5"),
                           QStringLiteral("TAhnenDB.updateMedia: MDB.EOF! autoinc=9"),
                           QStringLiteral("TAhnenDB.deleteMedia: MDB.EOF! autoinc=9"),
                           QStringLiteral("TAhnenDB.deleteDiverses: DDB.EOF! autoinc=4"),
                           QStringLiteral("TAhnenDB.deleteLink: LDB.EOF! id=3")}));
    EXPECT_EQ(rows(m_db->personTable()), 0);
    // The keyword step runs, but writes no keywords for a person that does
    // not exist (they would be orphans in the quick search).
    EXPECT_EQ(rows(m_db->keyTable()), 0);
}

TEST_F(AhnenDBTest, ChangeLogLines)
{
    const int id = addPerson(QStringLiteral("Hans"), QStringLiteral("Müller"), 0);
    EXPECT_TRUE(logLines().isEmpty());   // logging off: no file at all
    EXPECT_FALSE(QFile::exists(QDir(m_dir.path()).filePath(QStringLiteral("dbLog.txt"))));

    m_db->changeLog().openLog(m_dir.path());
    std::unique_ptr<TPersonDetail> p = m_db->getPersonDetail(id);
    p->Geburt = QStringLiteral("1901.02.03");
    p->update();
    p->update();
    p->Korrespondenz = true;
    p->Geschlecht = 1;
    p->update();
    const int neu = addPerson(QStringLiteral("Anna"), QStringLiteral("Weiß"), 1);
    m_db->changeLog().closeLog();

    QStringList entries;
    for (const QString &line : logLines())
        entries << entry(line);
    EXPECT_EQ(entries, (QStringList{
                           QStringLiteral("Neue Session"),
                           QStringLiteral("Person geändert: Hans Müller [%1]: Geburt=1901.02.03").arg(id),
                           QStringLiteral("Person geändert: Hans Müller [%1]:").arg(id),
                           QStringLiteral("Person geändert: Hans Müller [%1]: Sex=F Korrespondenz=1").arg(id),
                           QStringLiteral("Person eingefügt: [%1] (Aenderung folgt implizit...)").arg(neu),
                           QStringLiteral("Person geändert:   [%1]: Vorname=Anna Nachname=Weiß Sex=F").arg(neu),
                       }));
    for (const QString &line : logLines())
        EXPECT_TRUE(line.endsWith(u'\r')) << "CR LF line ends";
}

TEST(KeywordWords, SplitsAtTheSeparators)
{
    struct Case { const char *name; QString text; QStringList words; };
    const Case cases[] = {
        {"hyphen and blank", QStringLiteral("Hans-Jörg Ulrich"), {QStringLiteral("Hans"), QStringLiteral("Jörg"), QStringLiteral("Ulrich")}},
        {"full stop is no separator", QStringLiteral("J. R."), {QStringLiteral("J."), QStringLiteral("R.")}},
        {"every separator", QStringLiteral("a,b;c_d-e\"f<g>h!i?j(k)l*m[n]o'p:q"),
         QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"),
                      QStringLiteral("g"), QStringLiteral("h"), QStringLiteral("i"), QStringLiteral("j"), QStringLiteral("k"), QStringLiteral("l"),
                      QStringLiteral("m"), QStringLiteral("n"), QStringLiteral("o"), QStringLiteral("p"), QStringLiteral("q")})},
        {"duplicates kept", QStringLiteral("Zürich  Zürich"), {QStringLiteral("Zürich"), QStringLiteral("Zürich")}},
        {"empty", QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keywordWords(c.text), c.words);
    }
}

TEST_F(AhnenDBTest, KeywordsOfAPerson)
{
    for (int i = 1; i < 7; ++i)
        addPerson(QStringLiteral("X%1").arg(i), QString(), 0);
    TPersonDetail p;
    p.Vorname = QStringLiteral("Hans-Jörg Ulrich J. K");
    p.Nachname = QStringLiteral("Müller");
    p.Beruf = QStringLiteral("Landwirt");
    p.Geburt = QStringLiteral("1901.00.00");
    p.Tod = QStringLiteral("1970.05.06");
    p.TodZusatz = 5;
    p.Taufe = kNoDate;
    p.insert();
    ASSERT_EQ(p.Id, 7);
    EXPECT_EQ(keywords(7), (QStringList{QStringLiteral("2:Hans"), QStringLiteral("2:Jörg"), QStringLiteral("2:Ulrich"),
                                        QStringLiteral("2:J."), QStringLiteral("3:Müller"), QStringLiteral("13:Landwirt"),
                                        QStringLiteral("21:1901")}));
    addPerson(QStringLiteral("Acht"), QString(), 0);
    addPerson(QStringLiteral("Neun"), QString(), 0);
    const int ten = addPerson(QStringLiteral("Zehn"), QString(), 0);
    EXPECT_EQ(keywords(ten), (QStringList{QStringLiteral("1:10"), QStringLiteral("2:Zehn")}));
}

TEST_F(AhnenDBTest, MarriageWordsGoToBothSpousesWithOption59)
{
    TStoreSettings settings;
    settings.keywordGroups = {false, false, false, false, false, false, false, true};
    setStoreSettings(settings);
    const int mann = addPerson(QStringLiteral("Ulrich"), QStringLiteral("Brunner"), 0);
    const int frau = addPerson(QStringLiteral("Verena"), QStringLiteral("Bühler"), 1);
    TPartner m;
    m.Mann = mann;
    m.Frau = frau;
    m.HeiratOrt = QStringLiteral("Bauma");
    m.Heirat = QStringLiteral("1920.06.12");
    m.insertMarriage();
    const QStringList expected{QStringLiteral("28:Bauma"), QStringLiteral("26:12.6.1920")};
    EXPECT_EQ(keywords(mann), expected);
    EXPECT_EQ(keywords(frau), expected);

    m_db->clearKeywordTable();
    EXPECT_EQ(rows(m_db->keyTable()), 0);
    EXPECT_TRUE(m_db->rebuildKeywordIndex());
    EXPECT_EQ(keywords(mann), expected);
    EXPECT_EQ(keywords(frau), expected);
    EXPECT_EQ(m_ui.progressCaptions, QStringList{QStringLiteral("Schlüsselwort-Erstellung")});
}

// Opening creates missing tables and reports failures as the configuration
// error, closing whatever it had opened.
TEST(AhnenDBOpen, RecreatesMissingTablesAndFailsCleanly)
{
    TScriptedUserInterface ui;
    QTemporaryDir dir;
    createMissingTables(dir.path());
    for (const char *name : {"key.DB", "fact.DB", "source.DB"})
        ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath(QString::fromLatin1(name))));
    {
        TAhnenDB db(dir.path());
        EXPECT_TRUE(db.keyTableCreated());
        EXPECT_EQ(db.widthNachname(), 40);
        EXPECT_EQ(db.widthOrt(), 80);
        EXPECT_EQ(db.widthGeburtQuelle(), 30);
        EXPECT_EQ(TheDatabase, &db);
    }
    EXPECT_EQ(TheDatabase, nullptr);
    EXPECT_TRUE(ui.log.contains(QStringLiteral("GeburtQuelle has length 30")));
    EXPECT_TRUE(ui.log.contains(QStringLiteral("Current Default Language driver is ") + TTable::defaultLanguageDriver()));
    {
        TAhnenDB again(dir.path());
        EXPECT_FALSE(again.keyTableCreated());
    }

    // A damaged marriage table: the fourth step fails.
    QFile ehe(QDir(dir.path()).filePath(QStringLiteral("Ehe.DB")));
    ASSERT_TRUE(ehe.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ehe.write("kaputt");
    ehe.close();
    try {
        TAhnenDB broken(dir.path());
        FAIL() << "opened a damaged database";
    } catch (const EConfiguration &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Datenbank konnte nicht geöffnet werden!"));
    }
    EXPECT_EQ(ui.errors.size(), 1);
    EXPECT_EQ(TheDatabase, nullptr);
    TTable person;   // nothing is left open
    person.setDatabaseName(dir.path());
    person.setTableName(QStringLiteral("Person.DB"));
    person.setExclusive(true);
    EXPECT_NO_THROW(person.open());
}

} // namespace
