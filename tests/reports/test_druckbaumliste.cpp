/*
 * Checks the printed tree lists (ancestor list, father line and descendant list) by running each
 * report into a TPagePrinter that records text runs and drawing operations per page, then reading
 * those back. The number helpers are tested first, as decimal strings that must stay exact beyond
 * 64 bits. The fixture creates pedigrees and father lines inside one engine batch, and report()
 * gives every list the same attribute code, date text, start and generation limit before runJob.
 * Free helpers pull bold heads, lines, arcs and run tops out of the recorded pages, so tests
 * compare numbering, order, repeats, connector geometry, page breaks and margins.
 */
#include "ReportTestSupport.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestFamily.h"
#include "reports/DruckBaumListe.h"
#include "store/Person.h"
#include "store/engine/Table.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Only an option made of digits, optionally framed by blanks and led by a plus sign, is used;
// anything else, including a negative value, yields "1". Leading zeros are dropped but an all-zero
// option gives "0", and the test expects a 30-digit value back unchanged.
TEST(AncestorNumber, StartNumberFromTheOption)
{
    const struct
    {
        const char *name;
        QString option;
        QString number;
    } cases[] = {
        {"empty", u""_s, u"1"_s},
        {"text", u"abc"_s, u"1"_s},
        {"digits and text", u"12x"_s, u"1"_s},
        {"negative", u"-5"_s, u"1"_s},
        {"zero", u"0"_s, u"0"_s},
        {"zeros", u"000"_s, u"0"_s},
        {"leading zeros", u"0042"_s, u"42"_s},
        {"blanks and plus", u" +7 "_s, u"7"_s},
        {"hundred", u"100"_s, u"100"_s},
        {"past 64 bits", u"123456789012345678901234567890"_s, u"123456789012345678901234567890"_s},
    };
    for (const auto &c : cases) {
        // SCOPED_TRACE adds the case name to any failure message raised inside the loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ancestorStartNumber(c.option), c.number);
    }
}

// The parent's number is 2n + bit in decimal text: 5 with bit 1 gives 11, and 2^63 with bit 0
// gives 2^64, one past the range of an unsigned 64-bit integer.
TEST(AncestorNumber, ParentNumbersAreExactAtAnyLength)
{
    const struct
    {
        QString number;
        int bit;
        QString parent;
    } cases[] = {
        {u"1"_s, 0, u"2"_s},
        {u"1"_s, 1, u"3"_s},
        {u"5"_s, 1, u"11"_s},
        {u"99"_s, 0, u"198"_s},
        {u"9223372036854775807"_s, 1, u"18446744073709551615"_s},   // 2^63 − 1 → 2^64 − 1
        {u"9223372036854775808"_s, 0, u"18446744073709551616"_s},   // 2^63 → 2^64
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        EXPECT_EQ(ancestorParentNumber(c.number, c.bit), c.parent);
    }
    // Doubling "1" once for each generation from 2 to 100, 99 times in all, must give exactly
    // 2^99.
    QString father = u"1"_s;
    for (int generation = 2; generation <= 100; ++generation)
        father = ancestorParentNumber(father, 0);
    EXPECT_EQ(father, u"633825300114114700748351602688"_s);   // 2^99
}

class DruckBaumListeTest : public ReportDbTest
{
protected:
    // A complete pedigree of `generations` generations; person k ("P<k>") has
    // the father 2k and the mother 2k + 1. Returns the Ids by number (index 0
    // unused).
    QList<int> pedigree(int generations)
    {
        // For 4 generations count is 15, so persons are numbered 1 to 15 and index 0 of ids stays
        // 0.
        const int count = (1 << generations) - 1;
        QList<int> ids(count + 1, 0);
        // All inserts go through one engine batch, which is committed before the Ids are returned.
        TEngineBatch batch;
        // Numbers run downward so that both parents 2k and 2k + 1 already have Ids when k is
        // inserted. k is a leaf when 2k exceeds count, so for count 15 persons 8 to 15 have no
        // parents.
        for (int k = count; k >= 1; --k) {
            const bool leaf = 2 * k > count;
            // The third argument is 0 for the proband and every even number (the fathers) and 1
            // for odd numbers above 1 (the mothers).
            ids[k] = insertTestPerson(u"P%1"_s.arg(k), u"Stamm"_s, k % 2 == 0 || k == 1 ? 0 : 1,
                                      leaf ? 0 : ids[2 * k], leaf ? 0 : ids[2 * k + 1]);
        }
        batch.commit();
        return ids;
    }
    // A father line of `generations` persons "G1" … "G<n>", each but the
    // last with a mother "M<g>" when asked for; returns G1.
    int fatherLine(int generations, bool mothers = false, const QString &surname = u"Stamm"_s)
    {
        // Carries the previous round's persons down, so each G<g> gets G<g+1> as father and M<g+1>
        // as mother; for 3 generations with mothers the order is G3, M3, G2, M2, G1, and G3 has no
        // parents.
        int father = 0;
        int mother = 0;
        TEngineBatch batch;
        for (int g = generations; g >= 1; --g) {
            father = insertTestPerson(u"G%1"_s.arg(g), surname, 0, father, mother);
            if (mothers && g > 1)
                mother = insertTestPerson(u"M%1"_s.arg(g), u"Stamm"_s, 1);
        }
        batch.commit();
        return father;
    }
    template<class TList>
    TList report(const QList<int> &ids, const QString &start, int maxGen)
    {
        // Every list under test gets the same single attribute code and the same date text, plus
        // the given start and generation limit.
        TList r;
        r.persons = ids;
        r.startNumber = start;
        r.options.maxGen = maxGen;
        r.options.Attribute = {u"21"_s};
        r.dateText = u"24.12.2026"_s;
        return r;
    }
};

// The first (bold) run of each block over all pages: "12) P3 Stamm".
QStringList blockHeads(const TPagePrinter &printer)
{
    // Only bold runs that contain the surname Stamm count as block heads. They are collected page
    // by page in print order and trimmed.
    QStringList heads;
    for (int page = 0; page < printer.pageCount(); ++page) {
        for (const TTextRun &run : printer.textRuns(page)) {
            if (run.bold && run.text.contains(u"Stamm"_s))
                heads << run.text.trimmed();
        }
    }
    return heads;
}

QStringList headsOf(const QStringList &labels, const QStringList &names)
{
    // An empty label yields a head without a number, so ("", "P1") gives "P1 Stamm" while ("12",
    // "P3") gives "12) P3 Stamm".
    QStringList heads;
    for (qsizetype i = 0; i < names.size(); ++i)
        heads << (labels[i].isEmpty() ? QString() : labels[i] + u") "_s) + names[i] + u" Stamm"_s;
    return heads;
}

// The ancestor list prints depth first, father before mother, numbering each parent 2n or 2n + 1
// from the start. Start 100 gives parents 200 and 201. Start 0 leaves the proband unlabeled while
// its parents still get 2 and 3. The father line with start 3 follows only fathers: 3, 6, 12, 24.
TEST_F(DruckBaumListeTest, AncestorListNumbersAndOrder)
{
    // Fifteen persons; ids[1] is the proband P1.
    const QList<int> ids = pedigree(4);
    const struct
    {
        const char *name;
        QString start;
        int maxGen;
        bool numbers;
        bool fatherLine;
        QStringList labels;
        QStringList names;
    } cases[] = {
        {"four generations from 1", u"1"_s, 4, true, false,
         u"1 2 4 8 9 5 10 11 3 6 12 13 7 14 15"_s.split(u' '),
         u"P1 P2 P4 P8 P9 P5 P10 P11 P3 P6 P12 P13 P7 P14 P15"_s.split(u' ')},
        {"start 100", u"100"_s, 2, true, false, {u"100"_s, u"200"_s, u"201"_s}, {u"P1"_s, u"P2"_s, u"P3"_s}},
        {"one generation", u"1"_s, 1, true, false, {u"1"_s}, {u"P1"_s}},
        {"limit 0 still prints the proband", u"1"_s, 0, true, false, {u"1"_s}, {u"P1"_s}},
        {"start 0", u"0"_s, 3, true, false, {u""_s, u"2"_s, u"4"_s, u"5"_s, u"3"_s, u"6"_s, u"7"_s},
         u"P1 P2 P4 P5 P3 P6 P7"_s.split(u' ')},
        {"start not a number", u"x1"_s, 2, true, false, {u"1"_s, u"2"_s, u"3"_s}, {u"P1"_s, u"P2"_s, u"P3"_s}},
        {"negative start", u"-4"_s, 2, true, false, {u"1"_s, u"2"_s, u"3"_s}, {u"P1"_s, u"P2"_s, u"P3"_s}},
        {"numbering off", u"1"_s, 2, false, false, {u""_s, u""_s, u""_s}, {u"P1"_s, u"P2"_s, u"P3"_s}},
        {"father line", u"3"_s, 4, true, true, {u"3"_s, u"6"_s, u"12"_s, u"24"_s}, u"P1 P2 P4 P8"_s.split(u' ')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPagePrinter printer;
        // The father line takes no numbering option, so only the ancestor list case sets
        // numerieren.
        if (c.fatherLine) {
            TDruckVaterlinie r = report<TDruckVaterlinie>({ids[1]}, c.start, c.maxGen);
            ASSERT_EQ(r.runJob(printer, false), TJobEnd::Done);
        } else {
            TDruckVorfahrenListe r = report<TDruckVorfahrenListe>({ids[1]}, c.start, c.maxGen);
            r.options.numerieren = c.numbers;
            ASSERT_EQ(r.runJob(printer, false), TJobEnd::Done);
        }
        EXPECT_EQ(blockHeads(printer), headsOf(c.labels, c.names));
    }
}

TEST_F(DruckBaumListeTest, CollapseRepeatsAndCyclesStop)
{
    // Collapse: the parents of P are half-siblings with the father G, whose
    // father is H. Cycle: A's father is B, B's father is A. Self: S is its
    // own father.
    const int h = insertTestPerson(u"H"_s, u"Stamm"_s, 0);
    const int g = insertTestPerson(u"G"_s, u"Stamm"_s, 0, h);
    const int f = insertTestPerson(u"F"_s, u"Stamm"_s, 0, g);
    const int m = insertTestPerson(u"M"_s, u"Stamm"_s, 1, g);
    const int p = insertTestPerson(u"P"_s, u"Stamm"_s, 0, f, m);
    const int a = insertTestPerson(u"A"_s, u"Stamm"_s, 0);
    const int b = insertTestPerson(u"B"_s, u"Stamm"_s, 0, a);
    // A's father is set only after B exists, closing the loop A → B → A. S is then made its own
    // father, with A as its mother.
    const std::unique_ptr<TPersonDetail> aa = recordStore()->getPersonDetail(a);
    aa->Vater = b;
    aa->update();
    const int s = insertTestPerson(u"S"_s, u"Stamm"_s, 0);
    const std::unique_ptr<TPersonDetail> ss = recordStore()->getPersonDetail(s);
    ss->Vater = s;
    ss->Mutter = a;
    ss->update();

    // In the collapse, G and H appear under both F and M with their own numbers (4, 8 and 6, 12).
    // A person who is its own ancestor is printed once more and not followed further: A returns as
    // 4, S appears as its own father 2, and under the mother the line stops after A reappears as
    // 12.
    const struct
    {
        const char *name;
        int proband;
        bool descendants;
        QStringList labels;
        QStringList names;
    } cases[] = {
        {"collapse", p, false, u"1 2 4 8 3 6 12"_s.split(u' '), u"P F G H M G H"_s.split(u' ')},
        {"two-person cycle", a, false, {u"1"_s, u"2"_s, u"4"_s}, {u"A"_s, u"B"_s, u"A"_s}},
        {"own father", s, false, u"1 2 3 6 12"_s.split(u' '), u"S S A B A"_s.split(u' ')},
        {"descendant cycle", a, true, {u"1"_s, u"1.1"_s, u"1.1.1"_s}, {u"A"_s, u"B"_s, u"A"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPagePrinter printer;
        if (c.descendants) {
            // A generation limit of 9999 leaves only the repeat check to end the cycles.
            TDruckNachkommenliste r = report<TDruckNachkommenliste>({c.proband}, u"1"_s, 9999);
            ASSERT_EQ(r.runJob(printer, false), TJobEnd::Done);
        } else {
            TDruckVorfahrenListe r = report<TDruckVorfahrenListe>({c.proband}, u"1"_s, 9999);
            ASSERT_EQ(r.runJob(printer, false), TJobEnd::Done);
        }
        EXPECT_EQ(blockHeads(printer), headsOf(c.labels, c.names));
    }
}

TEST_F(DruckBaumListeTest, DescendantLabels)
{
    // C1 is expected as .1 and C2 as .2, and C1's child E1 is printed under C1 before C2.
    const int p = insertTestPerson(u"P"_s, u"Stamm"_s, 0);
    const int c1 = insertTestPerson(u"C1"_s, u"Stamm"_s, 0, p, 0, genDateFromParts(1, 1, 1900));
    insertTestPerson(u"C2"_s, u"Stamm"_s, 1, p, 0, genDateFromParts(1, 1, 1902));
    insertTestPerson(u"E1"_s, u"Stamm"_s, 1, c1);
    const struct
    {
        const char *name;
        QString start;
        int maxGen;
        QStringList labels;
    } cases[] = {
        {"from 1", u"1"_s, 10, {u"1"_s, u"1.1"_s, u"1.1.1"_s, u"1.2"_s}},
        {"empty start", u""_s, 10, {u""_s, u"1"_s, u"1.1"_s, u"2"_s}},
        {"text start", u"A"_s, 10, {u"A"_s, u"A.1"_s, u"A.1.1"_s, u"A.2"_s}},
        {"two generations", u"1"_s, 2, {u"1"_s, u"1.1"_s, u"1.2"_s}},
    };
    // An empty start leaves the proband unlabeled and numbers its children from 1, and a text
    // start such as A becomes the prefix. A limit of 2 drops the grandchild E1, which is why the
    // names are chosen by maxGen.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TPagePrinter printer;
        TDruckNachkommenliste r = report<TDruckNachkommenliste>({p}, c.start, c.maxGen);
        ASSERT_EQ(r.runJob(printer, false), TJobEnd::Done);
        const QStringList names = c.maxGen == 2 ? u"P C1 C2"_s.split(u' ') : u"P C1 E1 C2"_s.split(u' ');
        EXPECT_EQ(blockHeads(printer), headsOf(c.labels, names));
    }
}

// Line and arc operations of one page, each in recording order; other kinds of operation are
// dropped.
struct TLines
{
    std::vector<TPageOp> lines;
    std::vector<TPageOp> arcs;
};

TLines linesOf(const TPagePrinter &printer, int page)
{
    TLines out;
    for (const TPageOp &op : printer.page(page)) {
        if (op.kind == TPageOp::Line)
            out.lines.push_back(op);
        else if (op.kind == TPageOp::Arc)
            out.arcs.push_back(op);
    }
    return out;
}

// Both end points must match exactly, so a line drawn in the opposite direction does not count.
bool hasLine(const TLines &l, int x1, int y1, int x2, int y2)
{
    return std::any_of(l.lines.begin(), l.lines.end(), [&](const TPageOp &op) {
        return op.x1 == x1 && op.y1 == y1 && op.x2 == x2 && op.y2 == y2;
    });
}

// The top of the first run whose text contains `text`, or -1.
int runTop(const TPagePrinter &printer, int page, const QString &text)
{
    for (const TTextRun &run : printer.textRuns(page)) {
        if (run.text.contains(text))
            return run.y;
    }
    return -1;
}

TEST_F(DruckBaumListeTest, ConnectorLineArcAndHook)
{
    const int f = insertTestPerson(u"F"_s, u"Stamm"_s, 0);
    const int m = insertTestPerson(u"M"_s, u"Stamm"_s, 1);
    const int p = insertTestPerson(u"P"_s, u"Stamm"_s, 0, f, m);
    TDruckVorfahrenListe r = report<TDruckVorfahrenListe>({p}, u"1"_s, 2);
    r.options.drawBox = false;   // block top = text top
    // With an indent of 4, each parent's text starts at left + 400, where the horizontal hook
    // ends.
    r.options.Einruecken = 4;
    TPagePrinter printer;
    ASSERT_EQ(r.runJob(printer, false), TJobEnd::Done);
    const QRect page = printer.printableRect();
    const int left = page.left();
    // With radius 200 and x0 = left + 200, the vertical drop ends at parentTop − 200, the circle's
    // left point. The arc's box spans x0 to x0 + 400 and parentTop − 400 to parentTop, and the
    // hook runs from x0 + 200 to left + 400 at parentTop.
    const int radius = 200;   // half of 4 mm
    const int x0 = left + radius;
    const int fatherTop = runTop(printer, 0, u"2) F Stamm"_s);
    const int motherTop = runTop(printer, 0, u"3) M Stamm"_s);
    const int probandBottom = runTop(printer, 0, u"1) P Stamm"_s) + printer.lineHeight();
    ASSERT_GT(fatherTop, probandBottom);
    const TLines l = linesOf(printer, 0);
    // Both parents hang from the proband's bottom at x0; without boxes the
    // hook ends where the text starts.
    EXPECT_TRUE(hasLine(l, x0, probandBottom, x0, fatherTop - radius));
    EXPECT_TRUE(hasLine(l, x0, probandBottom, x0, motherTop - radius));
    EXPECT_TRUE(hasLine(l, x0 + radius, fatherTop, left + 400, fatherTop));
    EXPECT_TRUE(hasLine(l, x0 + radius, motherTop, left + 400, motherTop));
    ASSERT_EQ(l.arcs.size(), 2u);
    for (const TPageOp &arc : l.arcs) {
        // From the left point of the circle (180°) counter-clockwise by 90° to
        // its bottom point: the line comes down and turns right.
        EXPECT_EQ(arc.a, 180 * 16);
        EXPECT_EQ(arc.b, 90 * 16);
        // Angles are in sixteenths of a degree, as QPainter's drawArc takes them; x1, y1, x2, y2
        // hold the arc's bounding square of side 2 × radius, whose bottom lies on the parent's
        // top.
        EXPECT_EQ(arc.x1, x0);
        EXPECT_EQ(arc.x2, x0 + 2 * radius);
        EXPECT_TRUE(arc.y2 == fatherTop || arc.y2 == motherTop);
        EXPECT_EQ(arc.y2 - arc.y1, 2 * radius);
    }
}

TEST_F(DruckBaumListeTest, ConnectorCrossesAPageEnd)
{
    // The father's block is longer than a page, so the mother's connector
    // runs beside it to the bottom of page 1 and on from the top of page 2.
    TPersonDetail father;
    // A hundred comment lines fill the father's record; the attribute list below adds a second
    // code next to the one report() sets.
    father.Vorname = u"F"_s;
    father.Nachname = u"Stamm"_s;
    for (int i = 1; i <= 100; ++i)
        father.Kommentar << u"Zeile %1"_s.arg(i);
    father.insert();
    const int m = insertTestPerson(u"M"_s, u"Stamm"_s, 1);
    const int p = insertTestPerson(u"P"_s, u"Stamm"_s, 0, father.Id, m);
    TDruckVorfahrenListe r = report<TDruckVorfahrenListe>({p}, u"1"_s, 2);
    r.options.Attribute = {u"21"_s, u"28"_s};
    TPagePrinter printer;
    ASSERT_EQ(r.runJob(printer, false), TJobEnd::Done);
    ASSERT_EQ(printer.pageCount(), 2);
    const QRect page = printer.printableRect();
    const int x0 = page.left() + 200;
    const TLines first = linesOf(printer, 0);
    const TLines second = linesOf(printer, 1);
    auto verticalAt = [&](const TLines &l, int fromY, int toY) {
        return std::any_of(l.lines.begin(), l.lines.end(), [&](const TPageOp &op) {
            return op.x1 == x0 && op.x2 == x0 && op.y1 == fromY && op.y2 == toY;
        });
    };
    // Here drawBox keeps its value, and the connector leaves 200 below the proband's text line, at
    // its frame's bottom. On page 1 it runs to page.bottom() + 1, one past the last printable row,
    // and on page 2 it resumes at page.top().
    const int probandFrameBottom = runTop(printer, 0, u"1) P Stamm"_s) + printer.lineHeight() + 200;
    EXPECT_TRUE(verticalAt(first, probandFrameBottom, page.bottom() + 1));
    const int motherTop = runTop(printer, 1, u"3) M Stamm"_s);
    ASSERT_GT(motherTop, 0);
    EXPECT_TRUE(verticalAt(second, page.top(), motherTop - 200));
    // Page 2 keeps the proband's title.
    EXPECT_TRUE(printer.textRuns(1).front().text.startsWith(u"Vorfahrenliste P Stamm"_s));
}

TEST_F(DruckBaumListeTest, BlockMovedToTheNextPageTakesItsConnector)
{
    // The proband's block ends a few lines above the page bottom, so the
    // father's block starts on page 2.
    TPersonDetail proband;
    proband.Vorname = u"P"_s;
    proband.Nachname = u"Stamm"_s;
    proband.Vater = insertTestPerson(u"F"_s, u"Stamm"_s, 0);
    TPagePrinter probe;
    // The line pitch is taken as 1.2 × the Arial 9 pixel size. The printable height minus 400,
    // divided by that pitch, less one, gives the line count, and the loop starting at 1 writes one
    // line fewer, so the proband's block ends just above the bottom.
    const int lines = (probe.printableRect().height() - 400) / qRound(printFont(u"Arial"_s, 9).pixelSize() * 1.2) - 1;
    for (int i = 1; i < lines; ++i)
        proband.Kommentar << u"Zeile %1"_s.arg(i);
    proband.insert();
    TDruckVorfahrenListe r = report<TDruckVorfahrenListe>({proband.Id}, u"1"_s, 2);
    r.options.Attribute = {u"21"_s, u"28"_s};
    TPagePrinter printer;
    ASSERT_EQ(r.runJob(printer, false), TJobEnd::Done);
    ASSERT_EQ(printer.pageCount(), 2);
    // The father must not appear on page 1 at all.
    ASSERT_EQ(runTop(printer, 0, u"2) F Stamm"_s), -1);
    const QRect page = printer.printableRect();
    const int x0 = page.left() + 200;
    const TLines first = linesOf(printer, 0);
    const TLines second = linesOf(printer, 1);
    // On page 1 a downward connector still reaches the page bottom although its block moved. On
    // page 2 it continues from the top to 200 above the father's head.
    EXPECT_TRUE(std::any_of(first.lines.begin(), first.lines.end(), [&](const TPageOp &op) {
        return op.x1 == x0 && op.x2 == x0 && op.y2 == page.bottom() + 1 && op.y1 < op.y2;
    }));
    const int fatherTop = runTop(printer, 1, u"2) F Stamm"_s);
    EXPECT_TRUE(hasLine(second, x0, page.top(), x0, fatherTop - 200));
}

// The deepest father's label is 2^(n − 1), where n is the smaller of generations and limit.
// Seventy generations under limit 65 stop at 2^64, and 70 under 70 reach 2^69, which needs more
// than 64 bits.
TEST_F(DruckBaumListeTest, DeepLinesStayInsideTheMargins)
{
    const struct
    {
        const char *name;
        int generations;
        int maxGen;
        bool mothers;
        QString deepestLabel;   // of the deepest father
    } cases[] = {
        {"60 generations, limit 70", 60, 70, false, u"576460752303423488"_s},    // 2^59
        {"70 generations, limit 70", 70, 70, false, u"590295810358705651712"_s},   // 2^69, past 64 bits
        {"70 generations, limit 65", 70, 65, false, u"18446744073709551616"_s},    // 2^64
        // Every mother's connector runs beside her husband's whole line.
        {"40 generations with mothers", 40, 40, true, u"549755813888"_s},          // 2^39
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int proband = fatherLine(c.generations, c.mothers);
        TDruckVorfahrenListe r = report<TDruckVorfahrenListe>({proband}, u"1"_s, c.maxGen);
        TPagePrinter printer;
        ASSERT_EQ(r.runJob(printer, false), TJobEnd::Done);
        const QStringList heads = blockHeads(printer);
        // With mothers, every father but the deepest has one, so 40 generations give 79 heads.
        // Fathers print before mothers, depth first, which puts the deepest father at index
        // fathers − 1.
        const int fathers = qMin(c.generations, c.maxGen);
        ASSERT_EQ(heads.size(), c.mothers ? 2 * fathers - 1 : fathers);
        EXPECT_TRUE(heads[fathers - 1].startsWith(c.deepestLabel + u") G"_s)) << heads[fathers - 1].toStdString();
        const QRect area = printer.printableRect();
        int deepest = 0;
        for (int page = 0; page < printer.pageCount(); ++page) {
            for (const TPageOp &op : printer.page(page)) {
                // Only ops that start on a printable row are checked. For text ops x2 is used as
                // the width, so x1 + x2 is the right end, and the largest left edge of a head is
                // kept as the deepest indent.
                if (op.kind == TPageOp::Text && op.y1 >= area.top() && op.y1 < area.bottom()) {
                    EXPECT_GE(op.x1, area.left()) << op.text.toStdString();
                    EXPECT_LE(op.x1 + op.x2, area.right() + 1) << op.text.toStdString();
                    if (op.text.contains(u"Stamm"_s))
                        deepest = qMax(deepest, op.x1);
                }
                if (op.kind == TPageOp::Line) {
                    EXPECT_GE(qMin(op.x1, op.x2), area.left());
                    EXPECT_LE(qMax(op.x1, op.x2), area.right() + 1);
                }
            }
        }
        // The indent stopped with at least a third of the width left.
        EXPECT_LE(deepest, area.right() + 1 - area.width() / 3);
        // No vertical connector crosses a line of text.
        const int lineHeight = printFont(u"Arial"_s, 9).pixelSize();
        // The text height for the crossing test is the font's pixel size, without the 1.2 pitch. A
        // vertical line fails when its x lies within a text op's width and its span overlaps that
        // text's rows.
        for (int page = 0; page < printer.pageCount(); ++page) {
            const std::vector<TPageOp> ops = printer.page(page);
            for (const TPageOp &line : ops) {
                if (line.kind != TPageOp::Line || line.x1 != line.x2)
                    continue;
                for (const TPageOp &text : ops) {
                    if (text.kind == TPageOp::Text && line.x1 >= text.x1 && line.x1 < text.x1 + text.x2
                        && qMin(line.y1, line.y2) < text.y1 + lineHeight && qMax(line.y1, line.y2) > text.y1)
                        ADD_FAILURE() << "page " << page << ": line at x " << line.x1 << " y " << line.y1 << "-" << line.y2 << " crosses \"" << text.y1 << " "
                                      << text.text.toStdString() << "\"";
                }
            }
        }
    }
}

TEST_F(DruckBaumListeTest, HeadsWiderThanTheColumnWrapInsideTheMargins)
{
    // Below the stopped indent a 20-digit number and a long name need more
    // than the third of the width that is left.
    const int proband = fatherLine(70, false, u"Hohenzollern-Sigmaringen von und zu Altenburg-Weißenfels"_s);
    TDruckVorfahrenListe r = report<TDruckVorfahrenListe>({proband}, u"1"_s, 70);
    TPagePrinter printer;
    ASSERT_EQ(r.runJob(printer, false), TJobEnd::Done);
    const QRect area = printer.printableRect();
    QString all;
    for (int page = 0; page < printer.pageCount(); ++page) {
        for (const TPageOp &op : printer.page(page)) {
            if (op.kind != TPageOp::Text || op.y1 < area.top() || op.y1 >= area.bottom())
                continue;
            EXPECT_GE(op.x1, area.left()) << op.text.toStdString();
            EXPECT_LE(op.x1 + op.x2, area.right() + 1) << op.text.toStdString();
            // Texts are joined with spaces, so the expected number and first name are found
            // whether or not the rest of the head wraps onto further runs.
            all += op.text + u' ';
        }
    }
    EXPECT_TRUE(all.contains(u"590295810358705651712) G70 "_s)) << all.right(300).toStdString();
}

TEST_F(DruckBaumListeTest, EachPersonOfTheListGetsItsOwnReport)
{
    // Anna is listed first, so her report fills page 1 and Beat's page 2, each page opening with
    // the list's title and that person's identText.
    const int a = insertTestPerson(u"Anna"_s, u"Stamm"_s, 1);
    const int b = insertTestPerson(u"Beat"_s, u"Stamm"_s, 0);
    struct
    {
        const char *name;
        std::unique_ptr<TDruckBaumListe> list;
        QString title;
    } cases[] = {
        {"ancestors", std::make_unique<TDruckVorfahrenListe>(), u"Vorfahrenliste "_s},
        {"father line", std::make_unique<TDruckVaterlinie>(), u"Stammlinie "_s},
        {"descendants", std::make_unique<TDruckNachkommenliste>(), u"Nachkommenliste "_s},
    };
    // identText comes from the store so the expected title matches however it formats a person.
    const QString beat = recordStore()->getPersonDetail(b)->identText();
    const QString anna = recordStore()->getPersonDetail(a)->identText();
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.list->persons = {a, b};
        c.list->options.Attribute = {u"21"_s};
        // Numbering is off, so the heads carry no labels.
        c.list->options.numerieren = false;
        TPagePrinter printer;
        ASSERT_EQ(c.list->runJob(printer, false), TJobEnd::Done);
        ASSERT_EQ(printer.pageCount(), 2);
        EXPECT_EQ(printer.textRuns(0).front().text, c.title + anna);
        EXPECT_EQ(printer.textRuns(1).front().text, c.title + beat);
        EXPECT_TRUE(runsText(printer, 1, printer.printableRect().top()).contains(u"/*Beat Stamm"_s));
    }
}

TEST_F(DruckBaumListeTest, StopAfterTheFirstBlock)
{
    const QList<int> ids = pedigree(3);
    TScriptedUserInterface ui;
    // The job must end Cancelled once the interface has counted two steps, having printed fewer
    // than the seven heads a full three-generation pedigree gives.
    ui.cancelAfterSteps = 2;
    TDruckVorfahrenListe r = report<TDruckVorfahrenListe>({ids[1]}, u"1"_s, 10);
    TPagePrinter printer;
    EXPECT_EQ(r.runJob(printer, false), TJobEnd::Cancelled);
    EXPECT_LT(blockHeads(printer).size(), 7);
}

} // namespace
