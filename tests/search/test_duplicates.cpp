// The duplicate search: the phonetic code, Compare with its criteria and
// points, the order of the findings, the text file, the settings, and the
// blocked search against the pairwise reference on random databases.
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "base/SafeFile.h"
#include "search/DuplicateSearch.h"
#include "search/PersonSelection.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace {

using C = TDupCriterion;

// Builds a comparison record with names and an optional birth date; baptism, death and burial are
// set to kNoDate, so only the fields a case sets can score or veto.
TDupPerson person(int id, const QString &vorname, const QString &nachname, const GenDate &geburt = kNoDate)
{
    TDupPerson p;
    p.id = id;
    p.vorname = vorname;
    p.nachname = nachname;
    p.geburt = geburt;
    p.taufe = kNoDate;
    p.tod = kNoDate;
    p.bestattung = kNoDate;
    return p;
}

// Starts from cleared settings so the defaults of a fresh TDuplicateSettings add no criteria to a
// case; if a criterion is listed twice, the later points win.
TDuplicateSettings only(std::initializer_list<std::pair<C, int>> criteria)
{
    TDuplicateSettings s;
    s.clear();
    for (const auto &[c, r] : criteria)
        s[c] = r;
    return s;
}

// Adds the persons in vector order, which is the order the searches walk the rows in.
TDuplicateTable tableOf(const std::vector<TDupPerson> &persons)
{
    TDuplicateTable table;
    for (const TDupPerson &p : persons)
        table.add(p);
    return table;
}

// The node texts of the findings of a naive search, sorted.
QStringList listed(const std::vector<TDupPerson> &persons, const TDuplicateSettings &s)
{
    // Runs the naive pairwise search, so the Compare cases do not depend on how the blocked search
    // picks candidates, then sorts the findings into the order the expected lists are written in.
    const TDuplicateTable table = tableOf(persons);
    auto findings = naiveDuplicateSearch(table, s).findings;
    sortDuplicateFindings(findings);
    QStringList out;
    for (const TDuplicateFinding &f : findings)
        out << u"%1-%2 %3"_s.arg(f.idA).arg(f.idB).arg(f.text);
    return out;
}

} // namespace

TEST(PhoneticCode, GivesTheSoundexVariant)
{
    // Each row pairs a name with the exact code PhoneticCode must return; the row comments name
    // the rule the row exercises.
    const struct
    {
        QString name;
        QString code;
    } cases[] = {
        {u"Schmidt"_s, u"S530"_s},
        {u"Meier"_s, u"M600"_s},
        {u"Müller"_s, u"M460"_s},    // ü gives nothing, the two L collapse
        {u"SCH"_s, u"S000"_s},
        {u"Pfeiffer"_s, u"P160"_s},  // F, F, F collapse
        {u""_s, u"000"_s},
        {u"schmidt"_s, u"S530"_s},   // a–z upper-cased, "SCH" skipped after that
        {u"Lloyd"_s, u"L430"_s},     // the first character is not coded
        {u"ümit"_s, u"ü530"_s},      // umlauts stay as they are
        {u"Schwarzenberger"_s, u"S625"_s},
        {u"Bach-Bauer"_s, u"B216"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Compared as whole strings, so a code of another length, such as the one for the empty
        // name, fails as well.
        EXPECT_EQ(PhoneticCode(c.name), c.code);
    }
}

TEST(DuplicateCompare, ListsPairsByCriteriaAndPoints)
{
    // The defaults of a fresh TDuplicateSettings, which also keep onlyWithPoints set, so pairs
    // with 0 points stay unlisted.
    const TDuplicateSettings defaults;
    TDuplicateSettings noPointsNeeded = only({{C::Nachname, 4}});
    // With onlyWithPoints off, a pair that passes every veto is listed even at 0 points, as in the
    // "1-2  0: " entry below.
    noPointsNeeded.onlyWithPoints = false;
    TDuplicateSettings oneYear = only({{C::GeburtNear, 1}});
    // geburtRange is an index into the list of range entries; the "range one year" case relies on
    // entry 4 and on 1 point for GeburtNear.
    oneYear.geburtRange = 4;
    // Each case gives settings, persons and the findings expected after sorting: descending by
    // text, then in pair order. In "veto after points ends the pair", persons 1 and 2 share the
    // first name but their full birth dates differ, so the Geburt veto drops the pair; person 3
    // has no birth date, so only the first-name points count.
    const struct
    {
        const char *name;
        TDuplicateSettings settings;
        std::vector<TDupPerson> persons;
        QStringList expected;
    } cases[] = {
        {"same person, case differs", defaults,
         {person(1, u"Hans"_s, u"Meier"_s, u"1850.03.01"_s), person(2, u"hans"_s, u"meier"_s, u"1850.03.01"_s)},
         {u"1-2  3: Identisches Geburtsdatum"_s}},
        {"different surnames never", defaults,
         {person(1, u"Hans"_s, u"Meier"_s, u"1850.03.01"_s), person(2, u"Hans"_s, u"Meyer"_s, u"1850.03.01"_s)},
         {}},
        {"two empty surnames not vetoed", defaults,
         {person(1, u"Hans"_s, u""_s, u"1850.03.01"_s), person(2, u"Hans"_s, u""_s, u"1850.03.01"_s)},
         {u"1-2  3: Identisches Geburtsdatum"_s}},
        {"one empty surname not vetoed", defaults,
         {person(1, u"Hans"_s, u"Meier"_s, u"1850.03.01"_s), person(2, u"Hans"_s, u""_s, u"1850.03.01"_s)},
         {u"1-2  3: Identisches Geburtsdatum"_s}},
        {"no points, not listed", defaults,
         {person(1, u"Hans"_s, u"Meier"_s, u"1850.03.01"_s), person(2, u"Hans"_s, u"Meier"_s, u"1851.03.01"_s)},
         {}},
        {"must be identical lists without points when allowed", noPointsNeeded,
         {person(1, u"Hans"_s, u"Meier"_s), person(2, u"Karl"_s, u"MEIER"_s), person(3, u"Karl"_s, u"Huber"_s)},
         {u"1-2  0: "_s}},
        {"number: same month passes, empty passes", only({{C::WorteGeburt, 1}}),
         {person(1, u"A"_s, u""_s, u"1850.03.15"_s), person(2, u"B"_s, u""_s, u"1920.03.20"_s),
          person(3, u"C"_s, u""_s, u"1851.04.16"_s), person(4, u"D"_s, u""_s)},
         // A's Geburt against B's empty Taufe passes too.
         {u"1-2  2: Gleiche Zahl Geburtsdatum; Gleiche Zahl Geburts-/Taufdatum"_s,
          u"1-4  2: Gleiche Zahl Geburtsdatum; Gleiche Zahl Geburts-/Taufdatum"_s,
          u"2-4  2: Gleiche Zahl Geburtsdatum; Gleiche Zahl Geburts-/Taufdatum"_s,
          u"3-4  2: Gleiche Zahl Geburtsdatum; Gleiche Zahl Geburts-/Taufdatum"_s,
          u"1-3  1: Gleiche Zahl Geburts-/Taufdatum"_s, u"2-3  1: Gleiche Zahl Geburts-/Taufdatum"_s}},
        {"range one year", oneYear,
         {person(1, u"A"_s, u""_s, u"1850.00.00"_s), person(2, u"B"_s, u""_s, u"1851.06.01"_s),
          person(3, u"C"_s, u""_s, u"1852.06.01"_s)},
         // 1851.06.01 and 1852.06.01 lie 365 days apart.
         {u"1-2  1: Geburtsdatum im Bereich"_s}},
        {"range: no year is empty, no veto", only({{C::GeburtNear, 4}, {C::Vorname, 2}}),
         {person(1, u"A"_s, u""_s, u"0000.03.01"_s), person(2, u"A"_s, u""_s, u"1850.03.01"_s),
          person(3, u"A"_s, u""_s, u"1900.03.01"_s)},
         {u"1-2  2: Identischer Vorname"_s, u"1-3  2: Identischer Vorname"_s}},
        {"damaged date part counts as unknown", only({{C::Geburt, 3}}),
         {person(1, u"A"_s, u""_s, u"18x0.03.01"_s), person(2, u"B"_s, u""_s, u"0000.03.01"_s),
          person(3, u"C"_s, u""_s, u"1850.03.01"_s)},
         {u"1-2  3: Identisches Geburtsdatum"_s}},
        {"word test and its veto", only({{C::WorteNachname, 4}, {C::WorteVorname, 1}}),
         {person(1, u"Anna Maria"_s, u"Meier-Schmidt"_s), person(2, u"maria"_s, u"SCHMIDT"_s),
          person(3, u"Maria"_s, u"Huber"_s), person(4, u"Maria"_s, u"-"_s)},
         // "-" has no word, but is not empty: it vetoes.
         {u"1-2  1: Identischer Vornamenteil"_s}},
        {"places keep the word tests' reasons", only({{C::Lebensort, 1}, {C::Buergerort, 2}}),
         {[] { auto p = person(1, u"A"_s, u""_s); p.ort = u"Bern"_s; p.buergerort = u"Zug"_s; return p; }(),
          [] { auto p = person(2, u"B"_s, u""_s); p.ort = u"bern"_s; p.buergerort = u"Zug"_s; return p; }()},
         {u"1-2  3: Identischer Lebensortteil; Identischer Bürgerortteil"_s}},
        {"birth against baptism", only({{C::Geburt, 2}}),
         {[] { auto p = person(1, u"A"_s, u""_s, u"1850.03.01"_s); return p; }(),
          [] { auto p = person(2, u"B"_s, u""_s); p.taufe = u"1850.03.01"_s; return p; }()},
         {u"1-2  2: Identisches Geburts-/Taufdatum"_s}},
        {"veto after points ends the pair", only({{C::Vorname, 3}, {C::Geburt, 4}}),
         {person(1, u"Hans"_s, u""_s, u"1850.03.01"_s), person(2, u"Hans"_s, u""_s, u"1850.03.02"_s),
          person(3, u"Hans"_s, u""_s)},
         {u"1-3  3: Identischer Vorname"_s, u"2-3  3: Identischer Vorname"_s}},
    };
    // SCOPED_TRACE puts the case name into any failure message, so the failing row can be found
    // among all the cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(c.persons, c.settings), c.expected);
    }
}

TEST(DuplicateCompare, CountsDamagedDates)
{
    TDuplicateTable table;
    table.add(person(1, u"A"_s, u""_s, u"18x0.03.01"_s));
    table.add(person(2, u"A"_s, u""_s, u"1850.3a.01"_s));
    table.add(person(3, u"A"_s, u""_s, u"1850.03.01"_s));
    // A letter in the year (person 1) and one in the month (person 2) each count once; person 3's
    // clean date does not, giving 2.
    EXPECT_EQ(table.badDateCount(), 2);
}

TEST(DuplicateCompare, RangeIntervals)
{
    // Each case holds a date and the first and last day of the year it may stand for, where 1
    // January is day 1.
    const struct
    {
        QString date;
        int lowDays;   // within the year, 1 January = 1
        int highDays;
    } cases[] = {
        {u"1850.00.00"_s, 1, 365}, {u"1850.02.00"_s, 32, 59}, {u"1850.04.00"_s, 91, 120},
        {u"1850.12.31"_s, 365, 365}, {u"1850.00.15"_s, 1, 365}, {u"1850.13.01"_s, 1, 365},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toStdString());
        // parseDate numbers days as year times 365 plus the day in the year. "1850.02.00" covers
        // February: 31 + 1 = 32 up to 31 + 28 = 59; "1850.04.00" covers 31 + 28 + 31 + 1 = 91 up
        // to 91 + 29 = 120. A month of 0 or 13 widens to the whole year, whatever the day says.
        const auto d = TDuplicateTable::parseDate(c.date);
        EXPECT_EQ(d.low - 1850 * 365, c.lowDays);
        EXPECT_EQ(d.high - 1850 * 365, c.highDays);
    }
    // A date without a year is not empty but cannot take part in a range comparison, which matches
    // the "range: no year is empty, no veto" case.
    EXPECT_FALSE(TDuplicateTable::parseDate(u"0000.05.01"_s).inRange());
    EXPECT_TRUE(TDuplicateTable::parseDate(u"0000.00.00"_s).empty());
    EXPECT_TRUE(TDuplicateTable::parseDate(u""_s).empty());
}

TEST(DuplicateFindings, SortDescendingByTextTiesInPairOrder)
{
    std::vector<TDuplicateFinding> findings;
    // Builds the text as the search does: the score padded to two places, then the reasons. A
    // leading space sorts before any digit, so " 9" falls below "12" in a descending string order.
    const auto add = [&](int a, int b, int score, const QString &reasons, const QString &pa, const QString &pb) {
        TDuplicateFinding f;
        f.idA = a;
        f.idB = b;
        f.score = score;
        f.text = (score < 10 ? u" "_s : QString()) + QString::number(score) + u": "_s + reasons;
        f.personA = pa;
        f.personB = pb;
        findings.push_back(f);
    };
    add(1, 2, 9, u"x"_s, u"Anna [1]"_s, u"Berta [2]"_s);
    add(1, 3, 12, u"x"_s, u"Anna [1]"_s, u"Clara [3]"_s);
    add(2, 3, 3, u"x"_s, u"Berta [2]"_s, u"Clara [3]"_s);
    add(2, 4, 9, u"x"_s, u"Dora [4]"_s, u"Berta [2]"_s);
    add(3, 4, 9, u"a"_s, u"Clara [3]"_s, u"Dora [4]"_s);
    // Expected: 1-3 (score 12) first, then the " 9: x" pair texts 1-2 and 2-4 in pair order, then
    // " 9: a", then " 3: x". Each pair's person texts are also swapped so that the greater string
    // comes first, e.g. "Clara [3]" before "Anna [1]".
    sortDuplicateFindings(findings);
    QStringList order;
    for (const auto &f : findings)
        order << u"%1-%2 %3|%4"_s.arg(f.idA).arg(f.idB).arg(f.personA, f.personB);
    EXPECT_EQ(order, QStringList({u"1-3 Clara [3]|Anna [1]"_s, u"1-2 Berta [2]|Anna [1]"_s,
                                  u"2-4 Dora [4]|Berta [2]"_s, u"3-4 Dora [4]|Clara [3]"_s,
                                  u"2-3 Clara [3]|Berta [2]"_s}));
}

TEST(DuplicateFindings, TextFileAndItsMessage)
{
    TDuplicateFinding f;
    f.text = u" 3: Identisches Geburtsdatum"_s;
    f.personA = u"Hans Müller (1850-1920), Bern [2]"_s;
    f.personB = u"hans müller (1850-), Bern [1]"_s;
    const QString rule(90, u'-');
    // Findings are numbered from 0, lines end in CR LF, the text follows "Relevanz", both persons
    // are indented and numbered 1) and 2), and each block closes with a 90-dash rule and an empty
    // line.
    const QString expected = u"Möglicher Duplikatfund 0:\r\n"
                             "Relevanz  3: Identisches Geburtsdatum\r\n"
                             "   1) Hans Müller (1850-1920), Bern [2]\r\n"
                             "   2) hans müller (1850-), Bern [1]\r\n"_s
        + rule + u"\r\n\r\nMöglicher Duplikatfund 1:\r\n"_s;
    // Two findings show that the second block is numbered 1.
    const QString text = duplicateFileText({f, f});
    EXPECT_TRUE(text.startsWith(expected)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(rule + u"\r\n\r\n"_s));

    QTemporaryDir dir;
    const QString path = dir.filePath(u"duplikate.txt"_s);
    // On success the returned message names the path, and the file holds the UTF-8 bytes of the
    // same text.
    const auto message = writeDuplicateFile(path, {f});
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, u"Datei "_s + path + u" mit Duplikate-Info wurde erstellt."_s);
    EXPECT_EQ(readBytes(path), duplicateFileText({f}).toUtf8());

    // A failed write leaves the old file and reports no success.
    TSafeFile::injectWriteFailure(10);
    const auto failed = writeDuplicateFile(path, {f, f});
    TSafeFile::injectWriteFailure(-1);
    EXPECT_FALSE(failed);
    // The earlier one-finding file is still there byte for byte.
    EXPECT_EQ(readBytes(path), duplicateFileText({f}).toUtf8());
}

TEST(DuplicateSettings, ReadsOptionsWithDefaultsAndBounds)
{
    const struct
    {
        const char *name;
        QStringList options;
        // The expected points for every criterion, in criterion order; both ranges and the points
        // flag are checked separately.
        std::array<int, kDupCriterionCount> criteria;
        int geburtRange;
        int todRange;
        bool onlyWithPoints;
    } cases[] = {
        {"none stored: defaults", {}, {4, 0, 4, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0}, 0, 0, true},
        {"stored",
         {u"41=1"_s, u"44=2"_s, u"34=0"_s, u"38=3"_s, u"39=4"_s, u"47=1"_s, u"48=7"_s, u"49=4"_s, u"50=False"_s},
         {1, 2, 0, 0, 0, 0, 0, 3, 3, 0, 0, 0, 4, 1}, 7, 4, false},
        {"out of range", {u"41=5"_s, u"40=-1"_s, u"48=8"_s, u"49=x"_s, u"35=abc"_s},
         {0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString kl = dir.filePath(u"Test.kl"_s);
        // A minimal settings file with a title section and the Options section the settings are
        // read from; each case adds its own option lines.
        QByteArray text = "[Allgemein]\nTitel=Test\n[Options]\n";
        for (const QString &line : c.options)
            text += line.toUtf8() + '\n';
        writeBytes(kl, text);
        TConfiguration config(kl);
        TDuplicateSettings s;
        // In the "out of range" case, values outside their bounds and values that are not numbers
        // are not taken over; the expected arrays give the result of each case.
        s.read(config);
        EXPECT_EQ(s.criteria, c.criteria);
        EXPECT_EQ(s.geburtRange, c.geburtRange);
        EXPECT_EQ(s.todRange, c.todRange);
        EXPECT_EQ(s.onlyWithPoints, c.onlyWithPoints);

        s.write(config);
        TDuplicateSettings again;
        // Cleared first, so what it holds afterwards can only come from the file; writing and
        // reading back must reproduce the criteria and the points flag.
        again.clear();
        again.read(config);
        EXPECT_EQ(again.criteria, s.criteria);
        EXPECT_EQ(again.onlyWithPoints, s.onlyWithPoints);
    }
}

// ---------------------------------------------------------------- blocked = pairwise

namespace {

// A random database with small vocabularies (so that values collide) and
// injected duplicates: copies with case changed, a word dropped, a date
// shifted or cut to the year, a birth moved to the baptism.
std::vector<TDupPerson> randomPersons(std::mt19937 &rng, int count)
{
    // Small lists with empty entries, a lone "-", hyphens, parentheses and several words, so that
    // word tests, vetoes and empty values all occur among 1500 persons.
    const QStringList surnames = {u"Meier"_s, u"Müller"_s, u"Huber"_s, u"Meier-Huber"_s, u"von Arx"_s, u""_s,
                                  u"Schmid"_s, u"Keller (Kellner)"_s, u"-"_s, u"Arx"_s};
    const QStringList firstNames = {u"Hans"_s, u"Anna Maria"_s, u"Maria"_s, u"Johann Jakob"_s, u"Jakob"_s,
                                    u""_s, u"Ida"_s, u"Karl"_s};
    const QStringList places = {u"Bern"_s, u"Zug"_s, u"Bern, Kt. Bern"_s, u""_s, u"St. Gallen"_s};
    // Picks a list entry uniformly enough for the test; the lists stay short.
    const auto pick = [&](const QStringList &list) { return list[int(rng() % list.size())]; };
    // Two in eight dates are missing; the others are year-only, without a year, with a damaged
    // year, or full with month 0 to 12 and day 0 to 28, so that unknown parts and the out-of-range
    // month 13 appear.
    const auto date = [&]() -> GenDate {
        switch (rng() % 8) {
        case 0: case 1: return kNoDate;
        case 2: return u"%1.00.00"_s.arg(1840 + rng() % 20);
        case 3: return u"0000.%1.%2"_s.arg(1 + rng() % 12, 2, 10, QLatin1Char('0')).arg(1 + rng() % 28, 2, 10, QLatin1Char('0'));
        case 4: return u"18x%1.03.01"_s.arg(rng() % 10);
        default:
            return u"%1.%2.%3"_s.arg(1840 + rng() % 20).arg(rng() % 13, 2, 10, QLatin1Char('0')).arg(rng() % 29, 2, 10, QLatin1Char('0'));
        }
    };
    std::vector<TDupPerson> persons;
    int id = 0;
    while (int(persons.size()) < count) {
        // Ids rise by 1 to 3, so they have gaps and never repeat.
        id += 1 + int(rng() % 3);
        // After the first person, about one draw in five copies an earlier person under a new id
        // with one change, so that real duplicates exist.
        if (!persons.empty() && rng() % 5 == 0) {
            TDupPerson copy = persons[rng() % persons.size()];
            copy.id = id;
            switch (rng() % 4) {
            case 0: copy.nachname = copy.nachname.toUpper(); break;
            case 1: copy.vorname = copy.vorname.section(u' ', 0, 0); break;
            case 2: copy.geburt = copy.geburt.left(4) + u".00.00"_s; break;
            default: std::swap(copy.geburt, copy.taufe); break;
            }
            persons.push_back(copy);
            continue;
        }
        TDupPerson p;
        p.id = id;
        p.nachname = pick(surnames);
        p.vorname = pick(firstNames);
        p.ort = pick(places);
        p.buergerort = pick(places);
        p.geburt = date();
        p.taufe = date();
        p.tod = date();
        p.bestattung = date();
        persons.push_back(p);
    }
    return persons;
}

TDuplicateSettings randomSettings(std::mt19937 &rng)
{
    TDuplicateSettings s;
    // Each criterion gets 0 to 4 points with a chance of one in three, otherwise 0.
    for (int &r : s.criteria)
        r = rng() % 3 == 0 ? int(rng() % 5) : 0;
    // The number kind compares every pair; keep it rarer so the runs stay short.
    for (C c : {C::WorteGeburt, C::WorteTod})
        s[c] = rng() % 4 == 0 ? s[c] : 0;
    // Any range entry can be drawn, including those the defaults never use.
    s.geburtRange = int(rng() % kDupRangeEntryCount);
    s.todRange = int(rng() % kDupRangeEntryCount);
    s.onlyWithPoints = rng() % 2 == 0;
    return s;
}

// Turns the settings into one line for SCOPED_TRACE, so a failing run shows its criteria, ranges
// and flag.
QString settingsText(const TDuplicateSettings &s)
{
    QString text;
    for (int r : s.criteria)
        text += QString::number(r);
    return text + u" ranges %1/%2 points %3"_s.arg(s.geburtRange).arg(s.todRange).arg(s.onlyWithPoints);
}

void withTexts(std::vector<TDuplicateFinding> &findings)
{
    // Both searches get the same placeholder person texts, because the sort and the file text both
    // use these texts.
    for (TDuplicateFinding &f : findings) {
        f.personA = u"Person [%1]"_s.arg(f.idA);
        f.personB = u"Person [%1]"_s.arg(f.idB);
    }
    sortDuplicateFindings(findings);
}

} // namespace

TEST(DuplicateSearch, BlockedEqualsPairwiseOnRandomDatabases)
{
    // A fixed seed makes every run draw the same databases and settings, so a failure can be
    // repeated.
    std::mt19937 rng(20261215);
    const qint64 cap = 20000;   // also makes both stop at the same pair
    int settingsRun = 0;
    for (int database = 0; database < 3; ++database) {
        const TDuplicateTable table = tableOf(randomPersons(rng, 1500));
        // The defaults come first, then 19 random settings: 20 runs for each of 3 databases, 60 in
        // all.
        std::vector<TDuplicateSettings> runs = {TDuplicateSettings()};
        while (runs.size() < 20)
            runs.push_back(randomSettings(rng));
        for (const TDuplicateSettings &s : runs) {
            SCOPED_TRACE(database);
            SCOPED_TRACE(settingsText(s).toStdString());
            ++settingsRun;
            auto naive = naiveDuplicateSearch(table, s, {}, cap);
            auto blocked = blockedDuplicateSearch(table, s, {}, cap);
            // The sizes are asserted first, so the element comparison below only runs on equal
            // lengths.
            ASSERT_EQ(blocked.findings.size(), naive.findings.size());
            // The unsorted findings must already match, so the blocked search must report pairs in
            // the same order as the pairwise one.
            EXPECT_TRUE(blocked.findings == naive.findings);
            EXPECT_EQ(blocked.capped, naive.capped);
            withTexts(naive.findings);
            withTexts(blocked.findings);
            // After the same placeholder texts and sorting, the file texts must also be identical.
            EXPECT_EQ(duplicateFileText(blocked.findings), duplicateFileText(naive.findings));
        }
    }
    // Guards against the loop bounds shrinking so far that the comparison loses its weight.
    EXPECT_GE(settingsRun, 50);
}

TEST(DuplicateSearch, DefaultsCompareOnlyCandidates)
{
    std::mt19937 rng(7);
    const TDuplicateTable table = tableOf(randomPersons(rng, 1500));
    const auto naive = naiveDuplicateSearch(table, TDuplicateSettings());
    const auto blocked = blockedDuplicateSearch(table, TDuplicateSettings());
    // The naive search compares every pair once: 1500 * 1499 / 2 = 1,124,250 comparisons.
    EXPECT_EQ(naive.comparisons, 1500LL * 1499 / 2);
    // The blocked search must need less than a fifth of that with the default settings.
    EXPECT_LT(blocked.comparisons * 5, naive.comparisons);   // the fixture collides on purpose
    EXPECT_TRUE(blocked.findings == naive.findings);
    EXPECT_FALSE(blocked.findings.empty());
}

TEST(DuplicateSearch, StopsAtTheCapAndOnRequest)
{
    // Every pair of 500 surname-less persons is listed without points.
    std::vector<TDupPerson> persons;
    for (int id = 1; id <= 500; ++id)
        persons.push_back(person(id, u""_s, u""_s));
    const TDuplicateTable table = tableOf(persons);
    TDuplicateSettings s = only({{C::Nachname, 4}});
    s.onlyWithPoints = false;
    // Both searches share one signature, so each runs through the same checks.
    for (auto search : {naiveDuplicateSearch, blockedDuplicateSearch}) {
        const auto capped = search(table, s, {}, 1000);
        EXPECT_EQ(capped.findings.size(), 1000u);
        EXPECT_TRUE(capped.capped);
        // Row 1 pairs with the 499 rows after it and row 2 with 498, making 997; the next three
        // are 3-4, 3-5 and 3-6, so the 1000th finding is 3-6.
        EXPECT_EQ(capped.findings.back().idA, 3);   // 499 + 498 pairs before, then 3 of row 3
        EXPECT_EQ(capped.findings.back().idB, 6);

        int calls = 0;
        // The progress callback returns false on its third call; with the largest allowed cap,
        // only this request can end the search.
        const auto stopped = search(table, s, [&](qint64, qint64) { return ++calls < 3; }, kMaxDuplicateFindings);
        EXPECT_TRUE(stopped.stopped);
        EXPECT_FALSE(stopped.capped);
        // Fewer than all 124,750 pairs were listed, so the search did stop early.
        EXPECT_LT(stopped.findings.size(), 500u * 499 / 2);
    }
}

// The search over a database: the columns read through one query, the
// scope, the person texts, the order and the log line for damaged dates.
TEST(DuplicateSearch, RunsOverTheDatabase)
{
    // Resets the store settings before the tables are created, so settings left by an earlier test
    // do not affect them.
    setStoreSettings(TStoreSettings());
    QTemporaryDir dir;
    createMissingTables(dir.path());
    TAhnenDB db(dir.path());
    TScriptedUserInterface ui;
    const struct
    {
        const char16_t *vorname;
        const char16_t *nachname;
        const char16_t *geburt;
        const char16_t *taufe;
    } rows[] = {
        {u"Hans", u"Meier", u"1850.03.01", u"0000.00.00"},    // 1
        {u"Anna", u"Keller", u"1788.00.00", u"0000.00.00"},   // 2
        {u"hans", u"MEIER", u"0000.00.00", u"1850.03.01"},    // 3: baptism = 1's birth
        {u"Anna", u"Keller", u"1788.00.00", u"0000.00.00"},   // 4
        {u"Karl", u"Huber", u"18x0.03.01", u"0000.00.00"},    // 5: damaged year
        {u"Karl", u"Huber", u"0000.03.01", u"0000.00.00"},    // 6
        {u"Hans", u"Meier", u"1850.03.01", u"0000.00.00"},    // 7
    };
    // Rows are inserted in order and get ids 1 to 7, as the row comments state.
    for (const auto &r : rows) {
        TPersonDetail p;
        p.Vorname = QString::fromUtf16(r.vorname);
        p.Nachname = QString::fromUtf16(r.nachname);
        p.Geburt = QString::fromUtf16(r.geburt);
        p.Taufe = QString::fromUtf16(r.taufe);
        p.insert();
    }
    const auto text = [&db](int id) { return db.getPersonText(id); };

    // With no selection, all persons are searched; the person texts come from the database through
    // the lambda.
    const TDuplicateResult all = TDuplicateSearch().run(dir.path(), TDuplicateSettings(), nullptr, text);
    QStringList pairs;
    for (const TDuplicateFinding &f : all.findings)
        pairs << u"%1-%2 %3"_s.arg(f.idA).arg(f.idB).arg(f.text);
    // Descending by text ("-" sorts before "d"), equal texts in pair order.
    EXPECT_EQ(pairs, QStringList({u"3-7  3: Identisches Tauf-/Geburtsdatum"_s,
                                  u"1-7  3: Identisches Geburtsdatum"_s,
                                  u"2-4  3: Identisches Geburtsdatum"_s,
                                  u"5-6  3: Identisches Geburtsdatum"_s,
                                  u"1-3  3: Identisches Geburts-/Taufdatum"_s}));
    // Each finding's person texts are ordered with the greater string first, and each ends with
    // the bracketed id of one of the two persons, in either order.
    for (const TDuplicateFinding &f : all.findings) {
        EXPECT_GE(QString::compare(f.personA, f.personB), 0);
        const QString a = u"[%1]"_s.arg(f.idA);
        const QString b = u"[%1]"_s.arg(f.idB);
        EXPECT_TRUE((f.personA.endsWith(a) && f.personB.endsWith(b)) || (f.personA.endsWith(b) && f.personB.endsWith(a)))
            << f.personA.toStdString() << " / " << f.personB.toStdString();
    }
    // Only person 5's damaged year is logged; it counts as unknown, which is why 5-6 match as
    // "0000.03.01".
    EXPECT_EQ(ui.log, QStringList({u"Duplikatesuche: 1 Datumsangaben mit nicht numerischen Teilen wurden als "
                                   "unbekannt gewertet."_s}));
    EXPECT_EQ(TDuplicateSearch::doneText(all), u"Ueberprüfung erledigt. 5 Ähnlichkeiten bei %1 Vergleichen."_s
                                                   .arg(all.comparisons));

    // The cap ends the search like "&Stopp", with one log line.
    ui.log.clear();
    // A cap of 2 keeps the first two findings and logs the stop as its last line.
    const TDuplicateResult capped = TDuplicateSearch().run(dir.path(), TDuplicateSettings(), nullptr, text, 2);
    EXPECT_TRUE(capped.capped);
    EXPECT_EQ(capped.findings.size(), 2u);
    EXPECT_EQ(ui.log.constLast(), u"Duplikatesuche: nach 2 Funden angehalten."_s);

    TPersonSelection selection;
    // Within persons 1, 2, 4 and 5, only 2-4 remain: 1-3, 1-7, 3-7 and 5-6 each need a person
    // outside the selection.
    for (int id : {1, 2, 4, 5})
        selection.SelectPerson(id);
    const TDuplicateResult scoped = TDuplicateSearch().run(dir.path(), TDuplicateSettings(), &selection, text);
    ASSERT_EQ(scoped.findings.size(), 1u);
    EXPECT_EQ(scoped.findings[0].idA, 2);
    EXPECT_EQ(scoped.findings[0].idB, 4);
}
