// The FOKO and Tiny Tafel exports: collecting surnames, the two walks, the
// Tiny Tafel Soundex, the byte-exact files, building from a database and
// kinlore-cli foko / tinytafel.
#include "ExportTestSupport.h"
#include "common/CliRun.h"
#include "common/TestDatabase.h"
#include "common/TestSupport.h"
#include "base/IniFile.h"
#include "base/TextFile.h"
#include "exchange/FokoExport.h"
#include "exchange/SurnameList.h"
#include "exchange/TinyTafelExport.h"
#include "gedcom/GedExporter.h"
#include "store/PersonIterator.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <map>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// The test data directory comes from a compile-time definition.
const QString kDataDir = QStringLiteral(KINLORE_TEST_DATA);

// Only Id, Nachname and Ort are set; every other field keeps its default.
TExportPerson person(int id, const QString &nachname, const QString &ort = QString())
{
    TExportPerson p;
    p.Id = id;
    p.Nachname = nachname;
    p.Ort = ort;
    return p;
}

// These four dates are the ones the FOKO years are taken from.
TExportPerson withDates(TExportPerson p, const GenDate &geburt, const GenDate &taufe, const GenDate &tod,
                        const GenDate &bestattung)
{
    p.Geburt = geburt;
    p.Taufe = taufe;
    p.Tod = tod;
    p.Bestattung = bestattung;
    return p;
}

// Tiny Tafel reads only birth and baptism, each with its own place, which this helper sets.
TExportPerson born(TExportPerson p, const GenDate &geburt, const QString &geburtOrt, const GenDate &taufe = kNoDate,
                   const QString &taufeOrt = QString())
{
    p.Geburt = geburt;
    p.GeburtOrt = geburtOrt;
    p.Taufe = taufe;
    p.TaufeOrt = taufeOrt;
    return p;
}

TExportPerson religion(TExportPerson p, const QString &r)
{
    p.Religion = r;
    return p;
}

// Persons are added in the given order, which matters where the first one wins. takeRows hands
// back the collected rows.
std::vector<QStringList> collect(TSurnameListKind kind, bool separatePlaces, const std::vector<TExportPerson> &persons)
{
    TSurnameCollector collector(kind, separatePlaces);
    for (const TExportPerson &p : persons)
        collector.add(p);
    return collector.takeRows();
}

} // namespace

TEST(SurnameCollector, FokoRows)
{
    // In the four-dates case, 1850 is from birth, but the baptism year 1849 is lower and wins, and
    // the year 0000 is skipped. Of 1930 and 1931 the later one wins, giving 1849 to 1931.
    const struct
    {
        const char *name;
        bool ort;
        std::vector<TExportPerson> persons;
        std::vector<QStringList> rows;   // Name, Ort, von, bis, Anz, Bek, then five empty codes
    } cases[] = {
        {"places apart: two Meier places give two rows",
         true,
         {person(1, u"Meier"_s, u"Bern"_s), person(2, u"Meier"_s, u"Basel"_s)},
         {{u"Meier"_s, u"Bern"_s, u""_s, u""_s, u"1"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s},
          {u"Meier"_s, u"Basel"_s, u""_s, u""_s, u"1"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s}}},
        {"places together: one row, Anz 2, the first place",
         false,
         {person(1, u"Meier"_s, u"Bern"_s), person(2, u"Meier"_s, u"Basel"_s)},
         {{u"Meier"_s, u"Bern"_s, u""_s, u""_s, u"2"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s}}},
        {"born 1850, buried 1921",
         true,
         {withDates(person(1, u"Huber"_s), u"1850.03.01"_s, kNoDate, kNoDate, u"1921.00.00"_s)},
         {{u"Huber"_s, u""_s, u"1850"_s, u"1921"_s, u"1"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s}}},
        {"years from all four dates of several persons",
         false,
         {withDates(person(1, u"Huber"_s), u"1850.00.00"_s, u"1849.12.30"_s, u"0000.05.01"_s, kNoDate),
          withDates(person(2, u"Huber"_s), kNoDate, kNoDate, u"1930.01.01"_s, u"1931.01.01"_s)},
         {{u"Huber"_s, u""_s, u"1849"_s, u"1931"_s, u"2"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s}}},
        {"unknown years stay empty",
         true,
         {withDates(person(1, u"Leer"_s), kNoDate, u"0000.03.04"_s, QString(), kNoDate)},
         {{u"Leer"_s, u""_s, u""_s, u""_s, u"1"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s}}},
        {"Bek from the first person with a religion, two characters",
         false,
         {person(1, u"Frei"_s), religion(person(2, u"Frei"_s), u"reformiert"_s),
          religion(person(3, u"Frei"_s), u"katholisch"_s)},
         {{u"Frei"_s, u""_s, u""_s, u""_s, u"3"_s, u"re"_s, u""_s, u""_s, u""_s, u""_s, u""_s}}},
        {"blank surname skipped, leading blanks matched exactly, sorted case ignored",
         false,
         {person(1, u"   "_s), person(2, u" Zahn"_s), person(3, u"Zahn"_s), person(4, u"abt"_s),
          person(5, u"Berg"_s)},
         {{u" Zahn"_s, u""_s, u""_s, u""_s, u"1"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s},
          {u"abt"_s, u""_s, u""_s, u""_s, u"1"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s},
          {u"Berg"_s, u""_s, u""_s, u""_s, u"1"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s},
          {u"Zahn"_s, u""_s, u""_s, u""_s, u"1"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s}}},
    };
    // separatePlaces is true in the first case, so Bern and Basel make two rows for Meier. False
    // merges them into one row that keeps the first person's place.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(collect(TSurnameListKind::Foko, c.ort, c.persons), c.rows);
    }
}

// Columns are Name, Soundex, von, bis, Ort (von), Ort (bis), Anzahl; places never split rows.
TEST(SurnameCollector, TinyTafelRows)
{
    const struct
    {
        const char *name;
        std::vector<TExportPerson> persons;
        // In the second case, 1820 sets both years to Bern. Then 1790 is lower and takes von with
        // Thun, and 1850 is higher and takes bis with Biel.
        std::vector<QStringList> rows;   // Name, Soundex, von, bis, Ort (von), Ort (bis), Anzahl
    } cases[] = {
        {"equal years: the first person visited gives the place",
         {born(person(1, u"Meier"_s), u"1800.01.01"_s, u" Aarau "_s),
          born(person(2, u"Meier"_s), u"1800.05.05"_s, u"Brugg"_s)},
         {{u"Meier"_s, u"M600"_s, u"1800"_s, u"1800"_s, u"Aarau"_s, u"Aarau"_s, u"2"_s}}},
        {"places follow the years that replace von and bis",
         {born(person(1, u"Meier"_s), u"1820.00.00"_s, u"Bern"_s),
          born(person(2, u"Meier"_s), u"1790.00.00"_s, u"Thun"_s),
          born(person(3, u"Meier"_s), u"1850.00.00"_s, u"Biel"_s)},
         {{u"Meier"_s, u"M600"_s, u"1790"_s, u"1850"_s, u"Thun"_s, u"Biel"_s, u"3"_s}}},
        {"baptism stands in with its own place; death dates are not read",
         {withDates(born(person(1, u"Öhler"_s), kNoDate, u"Bern"_s, u"1701.02.03"_s, u"Muri"_s), kNoDate,
                    u"1701.02.03"_s, u"1780.00.00"_s, u"1781.00.00"_s)},
         {{u"Öhler"_s, u"O460"_s, u"1701"_s, u"1701"_s, u"Muri"_s, u"Muri"_s, u"1"_s}}},
        {"places are one row whatever the Ort",
         {person(1, u"Frey"_s, u"Bern"_s), person(2, u"Frey"_s, u"Basel"_s), person(3, u""_s)},
         {{u"Frey"_s, u"F600"_s, u""_s, u""_s, u""_s, u""_s, u"2"_s}}},
    };
    // A person without years still counts in Anzahl, as Frey's 2 shows, while a blank surname is
    // skipped entirely.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(collect(TSurnameListKind::TinyTafel, true, c.persons), c.rows);
    }
}

namespace {

// The collection as the surname dialogs describe it, row by row: every
// person is compared with every row. Quadratic; the reference for the
// hashed collector.
std::vector<QStringList> collectNaively(TSurnameListKind kind, bool separatePlaces,
                                        const std::vector<TExportPerson> &persons)
{
    const bool tiny = kind == TSurnameListKind::TinyTafel;
    // The two kinds share the year columns, but the count sits in column 6 for Tiny Tafel and
    // column 4 for FOKO.
    const int von = 2, bis = 3, count = tiny ? 6 : 4;
    std::vector<QStringList> rows;
    const auto update = [&](QStringList &row, const GenDate &date, const QString &place) {
        // The year is the first four characters; 0000 or an empty date gives no year and changes
        // nothing.
        const QString year = date.left(4) == u"0000"_s ? QString() : date.left(4);
        if (year.isEmpty())
            return;
        // Years compare as strings, which orders correctly because every year has four digits. bis
        // starts empty, so the first year sets both von and bis.
        if (row[von].isEmpty() || row[von] > year) {
            row[von] = year;
            if (tiny)
                row[4] = place.trimmed();
        }
        if (year > row[bis]) {
            row[bis] = year;
            if (tiny)
                row[5] = place.trimmed();
        }
    };
    // FOKO reads all four dates but no places.
    const auto apply = [&](QStringList &row, const TExportPerson &p) {
        if (tiny) {
            update(row, p.Geburt, p.GeburtOrt);
            update(row, p.Taufe, p.TaufeOrt);
        } else {
            for (const GenDate &d : {p.Geburt, p.Taufe, p.Tod, p.Bestattung})
                update(row, d, QString());
            // Bek comes from the first person whose religion is not blank, cut to two characters.
            // A religion of two blanks stays blank, so a later person can still fill it.
            if (row[5].trimmed().isEmpty())
                row[5] = p.Religion.left(2);
        }
        // The count grows for every person added to the row, whether or not a year was found.
        row[count] = QString::number(row[count].toInt() + 1);
    };
    for (const TExportPerson &p : persons) {
        if (p.Nachname.trimmed().isEmpty())
            continue;
        bool matched = false;
        for (QStringList &row : rows) {
            // The surname must match exactly, so "Meier", "Meier " and "meier" are separate rows.
            // A row is only created when nothing matches, so at most one row is updated.
            if (row[0] == p.Nachname && (tiny || !separatePlaces || row[1] == p.Ort)) {
                apply(row, p);
                matched = true;
            }
        }
        if (!matched) {
            // The row starts with a count of 0, and apply raises it to 1 for the first person.
            QStringList row(tiny ? 7 : 11);
            row[0] = p.Nachname;
            if (tiny)
                row[1] = tinyTafelSoundex(p.Nachname);
            else
                row[1] = p.Ort;
            row[count] = u"0"_s;
            apply(row, p);
            rows.push_back(row);
        }
    }
    // Sorting by column 0 is the same call the collector's expected order relies on.
    sortSurnameRows(rows, 0);
    return rows;
}

} // namespace

TEST(SurnameCollector, EqualsTheRowByRowCollection)
{
    // The fixed seed makes every round reproducible.
    std::mt19937 rng(11);
    const auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
    // The names mix case, leading and trailing blanks, umlauts and blank or empty surnames, so
    // exact matching and skipping are both exercised.
    const QStringList names = {u"Meier"_s, u"meier"_s, u"Meier "_s, u" Meier"_s, u"Müller"_s, u"MÜLLER"_s,
                               u"Abt"_s,   u"   "_s,   u""_s,       u"Zürcher"_s, u"Öhler"_s, u"Ohler"_s};
    const QStringList places = {u""_s, u"Bern"_s, u" Bern"_s, u"Basel"_s, u"Zürich"_s};
    const QStringList religions = {u""_s, u"  "_s, u"reformiert"_s, u"katholisch"_s, u"r"_s};
    const auto date = [&]() -> GenDate {
        switch (pick(4)) {
        case 0: return kNoDate;
        case 1: return QString();
        // The generated dates look like "1723.07.00", with months 00 to 12; the other picks give
        // kNoDate or an empty string.
        default: return u"%1.%2.00"_s.arg(QString::number(1600 + pick(400)), QString::number(pick(13)).rightJustified(2, u'0'));
        }
    };
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::vector<TExportPerson> persons;
        for (int i = 0; i < 300; ++i) {
            TExportPerson p = person(i + 1, names[pick(int(names.size()))], places[pick(int(places.size()))]);
            p.Religion = religions[pick(int(religions.size()))];
            p.Geburt = date();
            p.Taufe = date();
            p.Tod = date();
            p.Bestattung = date();
            p.GeburtOrt = places[pick(int(places.size()))];
            p.TaufeOrt = places[pick(int(places.size()))];
            persons.push_back(p);
        }
        // Each round checks both kinds with and without separate places: four comparisons over 300
        // persons.
        for (const TSurnameListKind kind : {TSurnameListKind::Foko, TSurnameListKind::TinyTafel})
            for (const bool ort : {true, false})
                EXPECT_EQ(collect(kind, ort, persons), collectNaively(kind, ort, persons));
    }
}

namespace {

// A family in memory: id → (father, mother), children in the order given.
struct TMemoryFamily
{
    // Ids that are missing here read as no person, so 0 and dangling numbers fall out of a walk.
    std::map<int, std::pair<int, int>> parents = {};
    std::map<int, std::vector<int>> children = {};

    TReadPerson reader() const
    {
        // The lambdas capture this, so the family must outlive any reader handed out.
        return [this](int id) -> std::optional<TExportPerson> {
            const auto it = parents.find(id);
            if (it == parents.end())
                return std::nullopt;
            TExportPerson p = person(id, u"X"_s);
            p.Vater = it->second.first;
            p.Mutter = it->second.second;
            return p;
        };
    }
    TReadChildren childReader() const
    {
        // A person without an entry has no children, so it ends that line of descent.
        return [this](const TExportPerson &p) {
            const auto it = children.find(p.Id);
            return it == children.end() ? std::vector<int>() : it->second;
        };
    }
};

std::vector<int> ancestors(const TMemoryFamily &family, int start)
{
    std::vector<int> seen;
    // The visitor always returns true, so the walk is never stopped and the ids come back in
    // visiting order.
    walkAncestors(start, family.reader(), [&seen](const TExportPerson &p) {
        seen.push_back(p.Id);
        return true;
    });
    return seen;
}

std::vector<int> descendants(const TMemoryFamily &family, int start)
{
    std::vector<int> seen;
    walkDescendants(start, family.reader(), family.childReader(), [&seen](const TExportPerson &p) {
        seen.push_back(p.Id);
        return true;
    });
    return seen;
}

} // namespace

// The order is depth first with the father's line before the mother's, each id once. In the cousin
// case, 6 and 7 are reached through 4 first; when 5 is visited later, they are not repeated.
TEST(SurnameWalks, AncestorsFatherFirstEachOnce)
{
    const struct
    {
        const char *name;
        TMemoryFamily family;
        int start;
        std::vector<int> order;
    } cases[] = {
        {"father's ancestry before the mother's",
         {{{1, {2, 3}}, {2, {4, 5}}, {3, {6, 7}}, {4, {0, 0}}, {5, {0, 0}}, {6, {0, 0}}, {7, {0, 0}}}},
         1,
         {1, 2, 4, 5, 3, 6, 7}},
        {"cousin marriage: the shared grandparents once, where first reached",
         // 1's parents 2 and 3 are cousins: 2's father 4 and 3's mother 5
         // are siblings, children of 6 and 7.
         {{{1, {2, 3}}, {2, {4, 0}}, {3, {0, 5}}, {4, {6, 7}}, {5, {6, 7}}, {6, {0, 0}}, {7, {0, 0}}}},
         1,
         {1, 2, 4, 6, 7, 3, 5}},
        {"a parent loop ends",
         {{{1, {2, 0}}, {2, {3, 0}}, {3, {1, 0}}}},
         1,
         {1, 2, 3}},
        {"a missing parent and a dangling number are left out",
         {{{1, {99, 2}}, {2, {0, 0}}}},
         1,
         {1, 2}},
        {"no start person",
         {{{1, {0, 0}}}},
         0,
         {}},
    };
    // In the loop case, 3's father is 1, already seen, so the walk ends after three ids.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ancestors(c.family, c.start), c.order);
    }
}

TEST(SurnameWalks, DescendantsInChildOrderEachOnce)
{
    TMemoryFamily family;
    // 1 has children 2 and 3; 2 and 3 have the common child 4 (a marriage
    // of siblings' lines); 4 names 1 as its child (a loop).
    family.parents = {{1, {0, 0}}, {2, {1, 0}}, {3, {1, 0}}, {4, {2, 3}}, {5, {2, 0}}};
    // 1's children are listed as 3 then 2, so 3's line comes first: 1, 3 and 4. 4's child 1 has
    // been seen already. Then comes 2, whose child 4 is skipped, and then 5.
    family.children = {{1, {3, 2}}, {2, {4, 5}}, {3, {4}}, {4, {1}}};
    EXPECT_EQ(descendants(family, 1), (std::vector<int>{1, 3, 4, 2, 5}));
}

TEST(SurnameWalks, LongChainsAndStopping)
{
    // A chain of 200000 generations, one parent each, must be walked to the end in both
    // directions.
    constexpr int kGenerations = 200000;
    TMemoryFamily family;
    for (int id = 1; id <= kGenerations; ++id)
        family.parents[id] = {id < kGenerations ? id + 1 : 0, 0};
    EXPECT_EQ(ancestors(family, 1).size(), size_t(kGenerations));
    for (int id = kGenerations; id > 1; --id)
        family.children[id] = {id - 1};
    EXPECT_EQ(descendants(family, kGenerations).size(), size_t(kGenerations));

    int visits = 0;
    // The visitor returns true for visits 1 to 9 and false on the tenth. The walk then stops and
    // returns false, leaving visits at exactly 10.
    EXPECT_FALSE(walkAncestors(1, family.reader(), [&visits](const TExportPerson &) { return ++visits < 10; }));
    EXPECT_EQ(visits, 10);
}

TEST(TinyTafelSoundex, StandardCodesWithFoldedUmlauts)
{
    // As a trace, "Pfister" becomes P, its f shares P's digit and is dropped, then s, t and r give
    // 2, 3 and 6: P236. Letters outside A to Z such as Ö, Ç or Ł fold to a base letter, and an
    // empty or blank name gives 0000.
    const std::pair<QString, QString> cases[] = {
        {u"Lloyd"_s, u"L300"_s},    {u"Pfister"_s, u"P236"_s}, {u"Bachmann"_s, u"B255"_s},
        {u"Öhler"_s, u"O460"_s},    {u"Tymczak"_s, u"T522"_s}, {u"Ashcraft"_s, u"A261"_s},
        {u"Robert"_s, u"R163"_s},   {u"Rupert"_s, u"R163"_s},  {u"Rubin"_s, u"R150"_s},
        {u"Müller"_s, u"M460"_s},   {u"Weiß"_s, u"W200"_s},    {u"Jackson"_s, u"J250"_s},
        {u"O'Hara"_s, u"O600"_s},   {u"von Arx"_s, u"V562"_s}, {u"Lee"_s, u"L000"_s},
        {u"Çelik"_s, u"C420"_s},    {u"Łukasz"_s, u"L220"_s},  {u"Ærø"_s, u"A600"_s},    {u""_s, u"0000"_s},        {u"  "_s, u"0000"_s},
    };
    for (const auto &[name, code] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(tinyTafelSoundex(name), code);
    }
}

// ---------------------------------------------------------------- files

namespace {

// Anz is always 1 here, and the five codes default to empty.
QStringList fokoRow(const QString &name, const QString &ort, const QString &von, const QString &bis,
                    const QString &bek, const QStringList &codes = {u""_s, u""_s, u""_s, u""_s, u""_s})
{
    return QStringList{name, ort, von, bis, u"1"_s, bek} + codes;
}

} // namespace

// Every line 97 bytes plus CR LF, the fields at their widths, ";" and line
// breaks inside values replaced, long values cut, a character outside
// Windows-1252 as "?" and counted.
TEST(FokoFile, MatchesGoldenFile)
{
    // The field widths add up to 87 bytes, and the ten semicolons make the 97 bytes of each line.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"fokodata.txt"_s);
    const std::vector<QStringList> rows = {
        fokoRow(u"Müller"_s, u"Bern; Schweiz"_s, u"1701"_s, u"1899"_s, u"re"_s,
                {u"CH"_s, u"3000"_s, u"BE"_s, u"A"_s, u"Z"_s}),
        fokoRow(u"Wolfeschlegelsteinhausenbergerdorff"_s, u"Zeile\r\nzwei"_s, u""_s, u""_s, u""_s),
        fokoRow(u"Łukasz"_s, u"Kraków"_s, u"1900"_s, u"1950"_s, u"rk"_s),
    };
    TScriptedUserInterface ui;
    const TResult<QString> written = writeFokoFile(path, rows, u"GHGB Genealogische Gesellschaft Bern"_s, u"0815"_s);
    ASSERT_TRUE(written) << written.error().toStdString();
    EXPECT_EQ(*written, u"FOKO-Datei %1 wurde erstellt.\nHinweis: 1 Zeichen ließen sich nicht im Windows-Zeichensatz "
                        "speichern und wurden durch ? ersetzt."_s.arg(QDir::toNativeSeparators(path)));
    EXPECT_TRUE(ui.warnings.isEmpty());
    const QByteArray bytes = readBytes(path);
    // With KINLORE_WRITE_GOLDEN set, the golden file is overwritten with this output before the
    // comparison, so that run always passes.
    if (qEnvironmentVariableIsSet("KINLORE_WRITE_GOLDEN"))
        writeBytes(kDataDir + u"/foko/fokodata.txt"_s, bytes);
    EXPECT_EQ(bytes, readBytes(kDataDir + u"/foko/fokodata.txt"_s));
    // Three lines each end in LF, so splitting gives a fourth, empty piece; chopped(1) drops each
    // line's CR before the fields are split.
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.last().isEmpty());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].size(), kFokoLineBytes + 1);   // + CR
        const QList<QByteArray> fields = lines[i].chopped(1).split(';');
        QList<int> widths;
        for (const QByteArray &f : fields)
            widths << int(f.size());
        EXPECT_EQ(widths, QList<int>({3, 4, 32, 2, 3, 6, 24, 3, 2, 4, 4}));
    }
    // The semicolon in "Bern; Schweiz" becomes a comma, so the field count stays eleven.
    EXPECT_TRUE(lines[0].contains("Bern, Schweiz"));
    // The society field takes the first three characters of the first word, here "GHG" from
    // "GHGB".
    EXPECT_TRUE(lines[0].startsWith("GHG;0815;M\xFCller "));
}

// The society code is the first word cut or padded to three characters, and the member number is
// cut or padded to four. Only the cut of a longer member number raises a warning.
TEST(FokoFile, SocietyCodeAndMemberNumber)
{
    const struct
    {
        const char *name;
        QString gv;
        QString mnr;
        QByteArray start;
        bool warned;
    } cases[] = {
        {"code and name", u"AB Verein Aargau"_s, u"12"_s, "AB ;12  ;", false},
        {"one word", u"XYZW"_s, u"1234"_s, "XYZ;1234;", false},
        {"empty", u""_s, u""_s, "   ;    ;", false},
        {"long member number", u"AB"_s, u"123456"_s, "AB ;1234;", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        TScriptedUserInterface ui;
        const QString path = dir.filePath(u"f.txt"_s);
        ASSERT_TRUE(writeFokoFile(path, {fokoRow(u"A"_s, u""_s, u""_s, u""_s, u""_s)}, c.gv, c.mnr));
        EXPECT_TRUE(readBytes(path).startsWith(c.start));
        EXPECT_EQ(ui.warnings, c.warned ? QStringList{u"Die Mitgliedsnummer ist länger als 4 Zeichen und wird gekürzt."_s}
                                        : QStringList());
    }
}

TEST(FokoFile, FailureKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"fokodata.txt"_s);
    writeBytes(path, "alt");
    // The call with -1 comes before the assertions, so a failing ASSERT, which returns from the
    // test, cannot skip it.
    TSafeFile::injectWriteFailure(50);
    const TResult<QString> written = writeFokoFile(path, {fokoRow(u"A"_s, u""_s, u""_s, u""_s, u""_s)}, {}, {});
    TSafeFile::injectWriteFailure(-1);
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().contains(u"Kein Speicherplatz"_s));
    // The failed write leaves the earlier content "alt" in place.
    EXPECT_EQ(readBytes(path), "alt");
    // A path in a missing folder fails even with no rows.
    EXPECT_FALSE(writeFokoFile(dir.filePath(u"fehlt/f.txt"_s), {}, {}, {}));
}

namespace {

QStringList tinyRow(const QString &name, const QString &von, const QString &bis, const QString &ortVon,
                    const QString &ortBis)
{
    // The code column comes from the Soundex function itself, so only the file layout is under
    // test here.
    return {name, tinyTafelSoundex(name), von, bis, ortVon, ortBis, u"1"_s};
}

} // namespace

// Lines in the order N, A, T, S, F, R, Z, data, W; "/" and "\" inside
// values as "-", "????" for an unknown year, header values under 35
// characters.
TEST(TinyTafelFile, MatchesGoldenFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tinytaf.ttf"_s);
    TBenutzerSettings researcher;
    // The name is written trimmed, and the empty address line produces no A line.
    researcher.Name = u"  Hans Muster  "_s;
    researcher.Adresse = {u"Hauptstrasse 1"_s, u""_s, u"3000 Bern"_s, u"Schweiz"_s};
    researcher.Telefon = u"031 123 45 67"_s;
    researcher.Mail = {u"hans@example.org"_s, u""_s, u""_s, u""_s};
    // The first text line is cut to 34 characters after "R ": "Ein sehr langer Text, der über
    // fün".
    researcher.tinyText = {u"Ein sehr langer Text, der über fünfunddreissig Zeichen hinausgeht"_s, u"Zweite Zeile"_s,
                           u""_s, u""_s};
    const std::vector<QStringList> rows = {
        tinyRow(u"Bachmann"_s, u"1701"_s, u"1850"_s, u"Frankfurt/Main"_s, u"Basel\\Land"_s),
        tinyRow(u"Öhler"_s, u""_s, u""_s, u""_s, u""_s),
        tinyRow(u"Pfister"_s, u"1800"_s, u"1800"_s, u"Bern"_s, u""_s),
    };
    const TResult<QString> written = writeTinyTafelFile(path, rows, researcher, QDate(2026, 12, 15));
    ASSERT_TRUE(written) << written.error().toStdString();
    EXPECT_EQ(*written, u"Tiny-Tafel-Datei %1 wurde erstellt."_s.arg(QDir::toNativeSeparators(path)));
    const QByteArray bytes = readBytes(path);
    if (qEnvironmentVariableIsSet("KINLORE_WRITE_GOLDEN"))
        writeBytes(kDataDir + u"/tinytafel/tinytaf.ttf"_s, bytes);
    EXPECT_EQ(bytes, readBytes(kDataDir + u"/tinytafel/tinytaf.ttf"_s));
    const QStringList lines = decodeWindows1252(bytes).split(u"\r\n"_s);
    EXPECT_EQ(lines, QStringList({u"N Hans Muster"_s, u"A Hauptstrasse 1"_s, u"A 3000 Bern"_s, u"A Schweiz"_s,
                                  u"T 031 123 45 67"_s, u"S hans@example.org"_s, u"F Kinlore 2.1"_s,
                                  u"R Ein sehr langer Text, der über fün"_s, u"R Zweite Zeile"_s, u"Z 3"_s,
                                  u"B255 1701:1850 Bachmann\\Frankfurt-Main/Basel-Land"_s, u"O460 ????:???? Öhler"_s,
                                  u"P236 1800:1800 Pfister\\Bern"_s, u"W 15 DEC 2026"_s, u""_s}));
}

TEST(TinyTafelFile, EmptyHeaderKeepsOnlyTheProgramLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.ttf"_s);
    TBenutzerSettings researcher;
    // A telephone of blanks counts as empty, leaving only the program line above Z.
    researcher.Telefon = u"   "_s;
    ASSERT_TRUE(writeTinyTafelFile(path, {tinyRow(u"Łukasz"_s, u"1900"_s, u""_s, u""_s, u""_s)}, researcher,
                                   QDate(2027, 1, 5)));
    EXPECT_EQ(readBytes(path), "F Kinlore 2.1\r\nZ 1\r\nL220 1900:???? ?ukasz\r\nW 5 JAN 2027\r\n");
}

// ---------------------------------------------------------------- from a database

namespace {

class SurnameDbTest : public ExportDbTest
{
protected:
    void SetUp() override
    {
        // Ort and GeburtOrt get the same place, so birth years carry the row's place.
        ExportDbTest::SetUp();
        // 1 Meier, child of 2 Meier and 3 Huber; 2 is the child of 4 Meier;
        // 3 names 1 as her father (a loop). 5 Zürcher stands apart.
        const struct
        {
            int id;
            const char *nachname;
            const char *geschlecht;
            int vater;
            int mutter;
            const char *ort;
            const char *geburt;
        } rows[] = {
            {1, "Meier", "M", 2, 3, "Bern", "1900.01.01"},   {2, "Meier", "M", 4, 0, "Basel", "1870.02.02"},
            {3, "Huber", "W", 1, 0, "Bern", "1875.03.03"},   {4, "Meier", "M", 0, 0, "Bern", "1840.04.04"},
            {5, "Zürcher", "W", 0, 0, "Thun", "1950.05.05"},
        };
        for (const auto &r : rows)
            addRow(m_db->personTable(),
                   {{u"Id"_s, r.id}, {u"Nachname"_s, QString::fromUtf8(r.nachname)},
                    {u"Geschlecht"_s, QString::fromUtf8(r.geschlecht)}, {u"Vater"_s, r.vater},
                    {u"Mutter"_s, r.mutter}, {u"Ort"_s, QString::fromUtf8(r.ort)},
                    {u"Geburt"_s, QString::fromUtf8(r.geburt)}, {u"GeburtOrt"_s, QString::fromUtf8(r.ort)}});
    }

    // Every build is expected to finish without an error and without being stopped.
    std::vector<QStringList> build(TSurnameListKind kind, TPersonScope scope, int start, bool ort = true)
    {
        TSurnameListOptions options;
        options.kind = kind;
        options.scope = scope;
        options.startId = start;
        options.separatePlaces = ort;
        TSurnameBuild result = buildSurnameList(*m_db, options);
        EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        EXPECT_FALSE(result.stopped);
        return result.rows;
    }

    // Name, Ort, von, bis, Anz of each row.
    static QStringList summary(const std::vector<QStringList> &rows)
    {
        QStringList lines;
        for (const QStringList &row : rows)
            lines << row.mid(0, 5).join(u'|');
        return lines;
    }
};

} // namespace

// With places apart, Meier in Bern combines persons 1 and 4, giving 1840 to 1900 and a count of 2.
// Ancestors of 1 reach 2, 4 and 3, while 3's father 1 is not counted again, so Meier counts 3. A
// start person who does not exist gives no rows and no error.
TEST_F(SurnameDbTest, ScopesReadTheirPersonsOnce)
{
    const struct
    {
        const char *name;
        TPersonScope scope;
        int start;
        bool ort;
        QStringList rows;
    } cases[] = {
        {"whole database", TPersonScope::Gesamt, 0, true,
         {u"Huber|Bern|1875|1875|1"_s, u"Meier|Bern|1840|1900|2"_s, u"Meier|Basel|1870|1870|1"_s,
          u"Zürcher|Thun|1950|1950|1"_s}},
        {"whole database, places together", TPersonScope::Gesamt, 0, false,
         {u"Huber|Bern|1875|1875|1"_s, u"Meier|Bern|1840|1900|3"_s, u"Zürcher|Thun|1950|1950|1"_s}},
        {"ancestors through a loop", TPersonScope::Vorfahren, 1, false,
         {u"Huber|Bern|1875|1875|1"_s, u"Meier|Bern|1840|1900|3"_s}},
        {"ancestors of the top", TPersonScope::Vorfahren, 4, false, {u"Meier|Bern|1840|1840|1"_s}},
        {"descendants through a loop", TPersonScope::Nachkommen, 4, false,
         {u"Huber|Bern|1875|1875|1"_s, u"Meier|Bern|1840|1900|3"_s}},
        {"a start person that is gone", TPersonScope::Vorfahren, 77, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(summary(build(TSurnameListKind::Foko, c.scope, c.start, c.ort)), c.rows);
    }
}

TEST_F(SurnameDbTest, TinyTafelFromTheDatabase)
{
    const std::vector<QStringList> rows = build(TSurnameListKind::TinyTafel, TPersonScope::Gesamt, 0);
    ASSERT_EQ(rows.size(), size_t(3));
    // The rows sort as Huber, Meier, Zürcher. Meier's earliest birth, 1840, is person 4 in Bern,
    // and the latest, 1900, is person 1 in Bern.
    EXPECT_EQ(rows[1], QStringList({u"Meier"_s, u"M600"_s, u"1840"_s, u"1900"_s, u"Bern"_s, u"Bern"_s, u"3"_s}));
}

TEST_F(SurnameDbTest, StoppingKeepsTheRowsFound)
{
    // cancelAfterSteps 0 makes the walk stop, and the 590 extra persons give it something to stop
    // in.
    m_ui.cancelAfterSteps = 0;
    {
        TEngineBatch batch;
        for (int id = 10; id < 600; ++id)
            addRow(m_db->personTable(), {{u"Id"_s, id}, {u"Nachname"_s, u"Viele"_s}});
        batch.commit();
    }
    TSurnameListOptions options;
    TSurnameBuild result = buildSurnameList(*m_db, options);
    EXPECT_TRUE(result.stopped);
    ASSERT_FALSE(result.rows.empty());
    // The rows gathered before the stop come back together with the stopped flag.
    EXPECT_LT(result.rows.back()[4].toInt(), 590);
}

// ---------------------------------------------------------------- kinlore-cli

namespace {

// A database of the command-line tests with the researcher's data in its
// configuration and three persons: 3 is the child of 1 and 2.
QString cliDatabase(const QTemporaryDir &dir, const QString &memberNumber)
{
    // The persons are inserted after the settings are written, so their ids come from insert in
    // order: 1, 2, 3, 4.
    const QString kl = createTestDatabase(dir);
    TIniFile ini(kl);
    ini.writeString(u"Benutzer"_s, u"GenealVerein"_s, u"AB Verein Aargau"_s);
    ini.writeString(u"Benutzer"_s, u"MitgliedNr"_s, memberNumber);
    ini.writeString(u"Benutzer"_s, u"Name"_s, u"Hans Muster"_s);
    ini.updateFile();
    setStoreSettings(TStoreSettings());
    TScriptedUserInterface ui;
    TAhnenDB db(dir.filePath(u"db"_s));
    const auto add = [&db](const QString &name, const QString &ort, const GenDate &geburt, int vater, int mutter) {
        TPersonDetail p;
        p.Nachname = name;
        p.Ort = ort;
        p.GeburtOrt = ort;
        p.Geburt = geburt;
        p.Vater = vater;
        p.Mutter = mutter;
        p.insert();
        return p.Id;
    };
    // The place "Lugano; TI" carries a semicolon, "Frankfurt/Main" a slash, and "Łaski" a letter
    // outside Windows-1252, so each replacement rule comes up on the command line.
    const int vater = add(u"Bernasconi"_s, u"Lugano; TI"_s, u"1801.01.01"_s, 0, 0);
    const int mutter = add(u"Łaski"_s, u"Frankfurt/Main"_s, u"1805.01.01"_s, 0, 0);
    add(u"Bernasconi"_s, u"Basel"_s, u"1830.01.01"_s, vater, mutter);
    add(u"Zeller"_s, u"Chur"_s, u"1900.01.01"_s, 0, 0);
    return kl;
}

} // namespace

TEST(SurnameCli, FokoWritesFixedLines)
{
    QTemporaryDir dir;
    const QString kl = cliDatabase(dir, u"98765"_s);
    const QString out = dir.filePath(u"fokodata.txt"_s);
    const TCliRun run = runCli({u"foko"_s, kl, out, u"--all"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The five-character member number is cut to "9876" with a warning on stderr, while the
    // success message goes to stdout.
    EXPECT_TRUE(run.err.contains(u"Die Mitgliedsnummer ist länger als 4 Zeichen und wird gekürzt."_s));
    EXPECT_TRUE(run.out.contains(u"FOKO-Datei %1 wurde erstellt."_s.arg(QDir::toNativeSeparators(out))));
    EXPECT_TRUE(run.out.contains(u"Hinweis: 1 Zeichen"_s));
    const QList<QByteArray> lines = readBytes(out).split('\n');
    // Four rows, Bernasconi in Lugano and Basel, Łaski and Zeller, each end in LF, giving five
    // pieces.
    ASSERT_EQ(lines.size(), 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].size(), kFokoLineBytes + 1);
        EXPECT_TRUE(lines[i].startsWith("AB ;9876;"));
    }
    EXPECT_TRUE(lines[0].contains(";Lugano, TI "));

    // Ancestors of 3 are 3, 1 and 2, which makes three rows, with Zeller left out.
    const TCliRun ancestors = runCli({u"foko"_s, kl, out, u"--person"_s, u"3"_s});
    ASSERT_EQ(ancestors.exitCode, 0) << ancestors.err.toStdString();
    EXPECT_EQ(readBytes(out).count('\n'), 3);
}

TEST(SurnameCli, TinyTafelAndUsage)
{
    QTemporaryDir dir;
    const QString kl = cliDatabase(dir, u"1"_s);
    const QString out = dir.filePath(u"tinytaf.ttf"_s);
    const TCliRun run = runCli({u"tinytafel"_s, kl, out, u"--person"_s, u"3"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = decodeWindows1252(readBytes(out)).split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 7);
    // Only N and F appear as headers because no address or mail was stored. Bernasconi runs from
    // 1801 in Lugano to 1830 in Basel, and the semicolon is kept here while the slash becomes "-".
    EXPECT_EQ(lines.mid(0, 5), QStringList({u"N Hans Muster"_s, u"F Kinlore 2.1"_s, u"Z 2"_s,
                                            u"B652 1801:1830 Bernasconi\\Lugano; TI/Basel"_s,
                                            u"L200 1805:1805 ?aski\\Frankfurt-Main/Frankfurt-Main"_s}));
    EXPECT_TRUE(lines[5].startsWith(u"W "_s));

    const struct
    {
        const char *name;
        QStringList args;
        int code;
    } cases[] = {
        {"no output file", {u"tinytafel"_s, kl}, 1},
        {"unknown option", {u"tinytafel"_s, kl, out, u"--all"_s}, 1},
        {"not a number", {u"foko"_s, kl, out, u"--person"_s, u"x"_s}, 1},
        {"both scopes", {u"foko"_s, kl, out, u"--all"_s, u"--person"_s, u"1"_s}, 1},
        {"missing person", {u"foko"_s, kl, out, u"--person"_s, u"99"_s}, 2},
        {"missing folder", {u"foko"_s, kl, dir.filePath(u"fehlt/f.txt"_s)}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runCli(c.args).exitCode, c.code);
    }
}

// ---------------------------------------------------------------- royal92 read back

namespace {

// A reader of Tiny Tafel files written from the format's description, not
// from the export: header lines are a tag letter and a blank; a data line
// has the surname code in columns 1-4 (a letter and three digits), an
// interest mark in column 5, the earliest year in columns 6-9, a mark in
// column 10, the latest year in columns 11-14 ("????" when unknown), a blank
// in column 15, then the surname, optionally "\" and the earliest place and
// "/" and the latest place. "Z" counts the data lines, "W" dates the file.
struct TTinyTafelEntry
{
    QString code;
    QString from;
    QString to;
    QString surname;
    QString firstPlace;
    QString lastPlace;
};

struct TTinyTafelFile
{
    QString tags;   // the header tags in file order, "D" for the data block
    int declared = -1;
    QString written;
    std::vector<TTinyTafelEntry> entries;
    QStringList faults;
};

TTinyTafelFile readTinyTafel(const QByteArray &bytes)
{
    TTinyTafelFile file;
    // split always yields at least one piece, so removeLast has something to drop. An empty last
    // piece means the file ended with CR LF.
    QStringList lines = decodeWindows1252(bytes).split(u"\r\n"_s);
    if (lines.isEmpty() || !lines.last().isEmpty())
        file.faults << u"letzte Zeile ohne CR LF"_s;
    lines.removeLast();
    // The surname part may not contain "\" or "/", so those characters in a name or place would
    // make a line unreadable.
    const QRegularExpression data(u"^([A-Z0-9][0-9]{3})([ .:*+])([0-9]{4}|\\?{4})([ .:*+])([0-9]{4}|\\?{4}) ([^\\\\/]+)"
                                  "(?:\\\\([^\\\\/]*))?(?:/([^\\\\/]*))?$"_s);
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = data.match(line);
        if (m.hasMatch()) {
            // Consecutive lines with the same tag, or a run of data lines, add their tag only
            // once, so tags records the order of the blocks.
            if (!file.tags.endsWith(u'D'))
                file.tags += u'D';
            file.entries.push_back({m.captured(1), m.captured(3), m.captured(5), m.captured(6), m.captured(7),
                                    m.captured(8)});
        } else if (line.size() >= 2 && line.at(0).isLetter() && line.at(1) == u' ') {
            const QChar tag = line.at(0);
            if (!file.tags.endsWith(tag))
                file.tags += tag;
            if (tag == u'Z')
                file.declared = line.mid(2).toInt();
            if (tag == u'W')
                file.written = line.mid(2);
            // Header values of 35 or more characters are a fault, matching the limit the export
            // keeps.
            if (line.size() - 2 >= 35)
                file.faults << u"Kopfzeile zu lang: "_s + line;
        } else {
            file.faults << u"unlesbare Zeile: "_s + line;
        }
    }
    return file;
}

// Soundex as the format's description gives it, written anew for the check.
QString referenceSoundex(const QString &name)
{
    // The digit table is built once on first use.
    static const QHash<QChar, QChar> digits = [] {
        QHash<QChar, QChar> d;
        const std::pair<const char *, char> groups[] = {{"BFPV", '1'}, {"CGJKQSXZ", '2'}, {"DT", '3'},
                                                        {"L", '4'},    {"MN", '5'},       {"R", '6'}};
        for (const auto &[letters, digit] : groups)
            for (const char *l = letters; *l; ++l)
                d.insert(QChar::fromLatin1(*l), QChar::fromLatin1(digit));
        return d;
    }();
    QString letters;
    // NFKD splits letters such as Ö into a base letter and a mark, and the filter to A to Z drops
    // the mark.
    for (const QChar c : name.normalized(QString::NormalizationForm_KD).toUpper())
        if (c >= u'A' && c <= u'Z')
            letters += c;
    if (letters.isEmpty())
        return {};
    QString code = letters.left(1);
    QChar last = digits.value(letters.at(0));
    for (const QChar c : letters.mid(1)) {
        // H and W are skipped without changing last, so same-coded letters on either side of them
        // collapse. A vowel sets last to an empty char, so a code repeated after a vowel is kept.
        if (c == u'H' || c == u'W')
            continue;
        const QChar d = digits.value(c);
        if (!d.isNull() && d != last)
            code += d;
        last = d;
    }
    // Padding with zeros and taking four characters gives, for example, "Lee" as L000.
    return QString(code + u"000"_s).left(4);
}

} // namespace

TEST(TinyTafelRoyal92, ReadsBackByTheFormat)
{
    QTemporaryDir dir;
    const QString kl = createTestDatabase(dir);
    const TCliRun imported = runCli({u"import-gedcom"_s, kl, kDataDir + u"/royal92.ged"_s});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    const QString out = dir.filePath(u"royal92.ttf"_s);
    const TCliRun run = runCli({u"tinytafel"_s, kl, out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const TTinyTafelFile file = readTinyTafel(readBytes(out));
    EXPECT_EQ(file.faults, QStringList());
    // Only the program line, the count, the data block and the date appear, in that order.
    EXPECT_EQ(file.tags, u"FZDW"_s);
    EXPECT_EQ(file.declared, int(file.entries.size()));
    EXPECT_EQ(file.written, gedDateText(todayGenDate(), 0));

    // What the database holds, read here without the export: per surname the
    // earliest and latest year of birth or baptism with their first places.
    struct TExpected
    {
        QString from, to, firstPlace, lastPlace;
    };
    QHash<QString, TExpected> expected;
    QStringList order;
    {
        setStoreSettings(TStoreSettings());
        TScriptedUserInterface ui;
        TAhnenDB db(dir.filePath(u"db"_s));
        TPersonIterator it(db, u"id"_s);
        for (std::unique_ptr<TPersonDetail> p = it.current(); p; p = it.next()) {
            if (p->Nachname.trimmed().isEmpty())
                continue;
            // The key goes through Windows-1252 and back and gets "/" replaced, as the export
            // writes surnames, so the file's surname finds its entry.
            const QString key = decodeWindows1252(encodeWindows1252(p->Nachname)).replace(u'/', u'-');
            if (!expected.contains(key))
                order << key;
            TExpected &e = expected[key];
            // Only birth and baptism count, each with its own place, and a 0000 or empty year is
            // skipped as in the export.
            for (const auto &[date, place] : {std::pair(p->Geburt, p->GeburtOrt), std::pair(p->Taufe, p->TaufeOrt)}) {
                const QString year = date.left(4);
                if (year == u"0000"_s || year.isEmpty())
                    continue;
                const QString shown = decodeWindows1252(encodeWindows1252(place.trimmed())).replace(u'/', u'-');
                if (e.from.isEmpty() || year < e.from) {
                    e.from = year;
                    e.firstPlace = shown;
                }
                if (year > e.to) {
                    e.to = year;
                    e.lastPlace = shown;
                }
            }
        }
    }
    // The imported file must give more than 400 surnames, and more than 200 of them must have a
    // known year.
    ASSERT_GT(expected.size(), 400);
    EXPECT_EQ(int(file.entries.size()), int(expected.size()));
    int known = 0;
    for (const TTinyTafelEntry &entry : file.entries) {
        SCOPED_TRACE(entry.surname.toStdString());
        ASSERT_TRUE(expected.contains(entry.surname));
        const TExpected &e = expected[entry.surname];
        EXPECT_EQ(entry.code, referenceSoundex(entry.surname));
        EXPECT_EQ(entry.from, e.from.isEmpty() ? u"????"_s : e.from);
        EXPECT_EQ(entry.to, e.to.isEmpty() ? u"????"_s : e.to);
        EXPECT_EQ(entry.firstPlace, e.firstPlace);
        EXPECT_EQ(entry.lastPlace, e.lastPlace);
        if (!e.from.isEmpty()) {
            ++known;
            EXPECT_LE(entry.from, entry.to);
        }
    }
    EXPECT_GT(known, 200);
}
