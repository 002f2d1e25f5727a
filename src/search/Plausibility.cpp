/*
 * Checks the persons of a database for implausible dates and for circular child–parent links.
 * TPlausibilityCheck::run reads a TFamilySnapshot and hands it to checkPlausibility, where
 * TSnapshotChecker first finds the strongly connected components of the parent graph once for all
 * persons. It then walks every person in snapshot order, checking the date rows and, for persons
 * on a cycle, searching a loop path. Each finding is stored in the result and passed through a
 * sink that turns it into a text line. naivePlausibility applies the same rows and texts person by
 * person through the access layer, reading parents and partners as records.
 */
#include "search/Plausibility.h"
#include "base/SafeFile.h"
#include "base/UserInterface.h"
#include "store/AhnenDB.h"
#include "store/FamilySnapshot.h"
#include "store/Person.h"
#include "store/PersonIterator.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The message texts of rows 1–15.
const QString kGeburtTaufe = u"Geburtsdatum ist neuer als Taufdatum"_s;
const QString kGeburtTod = u"Geburtsdatum ist neuer als Todesdatum"_s;
// The numbers in the texts are spelled out here and have to stay in step with kMaxAge and
// kMinParentAge below.
const QString kZuAlt = u"Person ist älter als "_s + u"120"_s + u" Jahre"_s;
const QString kGeburtBestattung = u"Geburtsdatum ist neuer als Bestattungsdatum"_s;
const QString kTaufeTod = u"Taufdatum ist neuer als Todesdatum"_s;
const QString kTaufeBestattung = u"Taufdatum ist neuer als Bestattungsdatum"_s;
const QString kTodBestattung = u"Todesdatum ist neuer als Bestattungsdatum"_s;
const QString kGeburtHeirat = u"Geburtsdatum ist neuer als Heiratsdatum"_s;
const QString kHeiratTod = u"Heiratsdatum ist neuer als Todesdatum"_s;
const QString kGeburtScheidung = u"Geburtsdatum ist neuer als Scheidungsdatum"_s;
const QString kScheidungTod = u"Scheidungsdatum ist neuer als Todesdatum"_s;
const QString kVaterJung = u"Vater war bei der Geburt nicht mindestens "_s + u"10"_s + u" Jahre alt"_s;
const QString kVaterTot = u"Vater war bei der Geburt bereits länger als 1 Jahr tot"_s;
const QString kMutterJung = u"Mutter war bei der Geburt nicht mindestens "_s + u"10"_s + u" Jahre alt"_s;
const QString kMutterTot = u"Mutter war bei der Geburt bereits tot"_s;
const QString kZirkulaer = u"Zirkuläre Beziehung "_s;

constexpr int kMaxAge = 120;
constexpr int kMinParentAge = 10;

// The years rows 3 and 12–15 compare, and whether each is a number. A year
// is only read where its row reads it (both dates known): the other years
// first, then the person's birth year when any of them was read.
struct TYears
{
    // An empty optional either was not read or did not parse; take sets bad in the second case,
    // and after a failure the year rows are not run at all.
    std::optional<int> geburt, tod, vaterGeburt, vaterTod, mutterGeburt, mutterTod;
    bool bad = false;
    // True when any other year was read, even one that failed; only then is the person's birth
    // year needed. E.g. with only the father's birth known, vaterGeburt is read and so is geburt.
    bool readsGeburt() const
    {
        return bad || tod || vaterGeburt || vaterTod || mutterGeburt || mutterTod;
    }
    void take(std::optional<int> &slot, std::optional<int> value)
    {
        slot = value;
        bad = bad || !value;
    }
};

// Rows 3 and 12–15 from the years, in row order; `addFinding` per message.
template <class Sink>
void yearRows3(const TYears &y, bool geburtTod, Sink addFinding)
{
    // Runs only when no year is bad, so both years hold values: born 1800 and died 1921 gives 121
    // > 120 and a finding, while died 1920 gives none.
    if (geburtTod && *y.tod - *y.geburt > kMaxAge)
        addFinding(kZuAlt);
}

template <class Sink>
void yearRows12to15(const TYears &y, Sink addFinding)
{
    // Each parent row fires only if that year was read. E.g. father born 1790 and child 1799: 1799
    // < 1800, so the father was not yet 10.
    if (y.vaterGeburt && *y.geburt < *y.vaterGeburt + kMinParentAge)
        addFinding(kVaterJung);
    // The father may have died up to one year before the birth: died 1798 and born 1799 passes,
    // died 1797 fires (1798 < 1799); the mother's row below allows no such year.
    if (y.vaterTod && *y.vaterTod + 1 < *y.geburt)
        addFinding(kVaterTot);
    if (y.mutterGeburt && *y.geburt < *y.mutterGeburt + kMinParentAge)
        addFinding(kMutterJung);
    if (y.mutterTod && *y.mutterTod < *y.geburt)
        addFinding(kMutterTot);
}

// The check on the snapshot. Rows are emitted in the Part's order.
class TSnapshotChecker
{
public:
    TSnapshotChecker(const TFamilySnapshot &s, const TPlausiOptions &options, const TPlausiFindingSink &sink)
        : m_s(s), m_options(options), m_sink(sink)
    {
    }

    bool run(const TPlausiProgress &progress, TPlausiResult &result);

private:
    // The result gets every finding before the sink sees it, so it holds all findings even without
    // a sink.
    void addFinding(int id, const QString &text)
    {
        m_result->findings.push_back({id, text});
        if (m_sink)
            m_sink(m_result->findings.back());
    }
    void checkDates(int i);
    void findCycles();
    QString loopPath(int self, int component, const TFamilySnapshot::TPersonRow &from, int depth) const;

    const TFamilySnapshot &m_s;
    TPlausiOptions m_options;
    TPlausiFindingSink m_sink;
    TPlausiResult *m_result = nullptr;
    // Filled by marriagesOf for each person and reused across persons.
    std::vector<int> m_marriages;
    // Component of each person; −1 for a person on no cycle.
    std::vector<int> m_cycleComponent;
};

bool TSnapshotChecker::run(const TPlausiProgress &progress, TPlausiResult &result)
{
    m_result = &result;
    // Components must be known before the loop, because loopPath follows only ancestors in the
    // person's own component.
    if (m_options.loops)
        findCycles();
    const int n = m_s.personCount();
    for (int i = 0; i < n; ++i) {
        // Progress is asked at i = 0, 1024, 2048, …; false ends the run at once, and the result
        // keeps the findings made so far.
        if (progress && (i & 1023) == 0 && !progress(i, n))
            return false;
        if (m_options.dates)
            checkDates(i);
        if (m_options.loops && m_cycleComponent[size_t(i)] >= 0) {
            const TFamilySnapshot::TPersonRow &p = m_s.person(i);
            const QString path = loopPath(p.Id, m_cycleComponent[size_t(i)], p, kPlausiLoopDepth);
            if (!path.isEmpty())
                addFinding(p.Id, kZirkulaer + path);
        }
    }
    return true;
}

void TSnapshotChecker::checkDates(int i)
{
    const TFamilySnapshot &s = m_s;
    const TFamilySnapshot::TPersonRow &p = s.person(i);
    // A date row fires only when both dates are known and the first is later, so unknown dates
    // never give a date-order finding.
    const auto newer = [&s](TSnapDate a, TSnapDate b) {
        return TFamilySnapshot::known(a) && TFamilySnapshot::known(b) && s.compare(a, b) > 0;
    };
    const auto say = [this, &p](const QString &text) { addFinding(p.Id, text); };

    // Which years the rows read, and whether any is not a number.
    TYears y;
    const bool geburt = TFamilySnapshot::known(p.Geburt);
    const bool geburtTod = geburt && TFamilySnapshot::known(p.Tod);
    if (geburtTod)
        y.take(y.tod, s.year(p.Tod));
    // Parents are looked up only with a known birth, since rows 12–15 compare against it; an
    // absent parent gives −1.
    const int vater = geburt ? s.indexOf(p.Vater) : -1;
    const int mutter = geburt ? s.indexOf(p.Mutter) : -1;
    if (vater >= 0 && TFamilySnapshot::known(s.person(vater).Geburt))
        y.take(y.vaterGeburt, s.year(s.person(vater).Geburt));
    if (vater >= 0 && TFamilySnapshot::known(s.person(vater).Tod))
        y.take(y.vaterTod, s.year(s.person(vater).Tod));
    if (mutter >= 0 && TFamilySnapshot::known(s.person(mutter).Geburt))
        y.take(y.mutterGeburt, s.year(s.person(mutter).Geburt));
    if (mutter >= 0 && TFamilySnapshot::known(s.person(mutter).Tod))
        y.take(y.mutterTod, s.year(s.person(mutter).Tod));
    if (y.readsGeburt())
        y.take(y.geburt, s.year(p.Geburt));
    // A bad year skips only rows 3 and 12–15 for this person; the date-order rows compare through
    // the snapshot and still run.
    if (y.bad)
        m_result->badYearIds.push_back(p.Id);

    if (newer(p.Geburt, p.Taufe))
        say(kGeburtTaufe);
    if (newer(p.Geburt, p.Tod))
        say(kGeburtTod);
    if (!y.bad)
        yearRows3(y, geburtTod, say);
    if (newer(p.Geburt, p.Bestattung))
        say(kGeburtBestattung);
    if (newer(p.Taufe, p.Tod))
        say(kTaufeTod);
    if (newer(p.Taufe, p.Bestattung))
        say(kTaufeBestattung);
    if (newer(p.Tod, p.Bestattung))
        say(kTodBestattung);
    // Each marriage of the person is checked against the person's own birth and death.
    s.marriagesOf(i, m_marriages);
    for (int m : m_marriages) {
        const TFamilySnapshot::TMarriageRow &e = s.marriage(m);
        if (newer(p.Geburt, e.Heirat))
            say(kGeburtHeirat);
        if (newer(e.Heirat, p.Tod))
            say(kHeiratTod);
        if (newer(p.Geburt, e.Scheidung))
            say(kGeburtScheidung);
        if (newer(e.Scheidung, p.Tod))
            say(kScheidungTod);
    }
    if (!y.bad)
        yearRows12to15(y, say);
}

// Tarjan's algorithm without recursion over the edges person → father and
// person → mother. A person lies on a cycle when its component has more
// than one person or it is its own parent.
void TSnapshotChecker::findCycles()
{
    const int n = m_s.personCount();
    // order is the discovery number (−1 while unvisited); low is the smallest discovery number
    // reachable from the subtree through nodes still on the stack.
    std::vector<int> order(size_t(n), -1), low(size_t(n), 0);
    std::vector<char> onStack(size_t(n), 0);
    std::vector<int> stack;
    struct TFrame
    {
        int v;
        int edge;   // next edge to follow: 0 father, 1 mother, 2 done
    };
    // calls stands in for the recursion, so the length of an ancestor chain does not depend on the
    // call stack.
    std::vector<TFrame> calls;
    m_cycleComponent.assign(size_t(n), -1);
    int counter = 0;
    int components = 0;
    const auto parent = [this](int v, int edge) {
        const TFamilySnapshot::TPersonRow &p = m_s.person(v);
        return m_s.indexOf(edge == 0 ? p.Vater : p.Mutter);
    };
    for (int root = 0; root < n; ++root) {
        if (order[size_t(root)] >= 0)
            continue;
        calls.push_back({root, 0});
        order[size_t(root)] = low[size_t(root)] = counter++;
        stack.push_back(root);
        onStack[size_t(root)] = 1;
        while (!calls.empty()) {
            // f refers into calls; the push_back below can move the frames, so after it the branch
            // only continues to the next iteration.
            TFrame &f = calls.back();
            if (f.edge < 2) {
                // edge++ moves on before the lookup, so each frame follows the father, then the
                // mother, once each.
                const int w = parent(f.v, f.edge++);
                if (w < 0)
                    continue;
                if (order[size_t(w)] < 0) {
                    order[size_t(w)] = low[size_t(w)] = counter++;
                    stack.push_back(w);
                    onStack[size_t(w)] = 1;
                    calls.push_back({w, 0});   // f is invalid from here
                } else if (onStack[size_t(w)]) {
                    // A parent still on the stack belongs to the current search path, so its
                    // discovery number lowers low.
                    low[size_t(f.v)] = std::min(low[size_t(f.v)], order[size_t(w)]);
                }
                continue;
            }
            const int v = f.v;
            calls.pop_back();
            // Returning from v passes its low on to the caller frame, as the recursive form does
            // after its call.
            if (!calls.empty())
                low[size_t(calls.back().v)] = std::min(low[size_t(calls.back().v)], low[size_t(v)]);
            // Only a node whose low equals its own discovery number roots a component.
            if (low[size_t(v)] != order[size_t(v)])
                continue;
            // v is the root of a component: pop it.
            const auto first = std::find(stack.rbegin(), stack.rend(), v).base() - 1;
            const bool several = first != stack.end() - 1;
            const TFamilySnapshot::TPersonRow &p = m_s.person(v);
            // A single-person component is a cycle only when the person is its own father or
            // mother.
            const bool cycle = several || p.Vater == p.Id || p.Mutter == p.Id;
            for (auto it = first; it != stack.end(); ++it) {
                onStack[size_t(*it)] = 0;
                if (cycle)
                    m_cycleComponent[size_t(*it)] = components;
            }
            stack.erase(first, stack.end());
            ++components;
        }
    }
}

// The Part's search from `from`'s parents, through ancestors of
// `component` only: any other ancestor cannot lead back to `self`, so it
// would give an empty path.
QString TSnapshotChecker::loopPath(int self, int component, const TFamilySnapshot::TPersonRow &from,
                                   int depth) const
{
    // Once depth is used up the search gives up, and the empty path means no finding.
    if (depth <= 0)
        return {};
    // The father is tried before the mother, so the first path found is reported; e.g. when the
    // father's mother is the person, the path is "Vater->Mutter".
    for (const auto &[number, word] : {std::pair{from.Vater, u"Vater"_s}, std::pair{from.Mutter, u"Mutter"_s}}) {
        // 0 stands for no parent.
        if (number == 0)
            continue;
        if (number == self)
            return word;
        const int w = m_s.indexOf(number);
        // Parents missing from the snapshot or outside the component are skipped, as no path back
        // to self can run through them.
        if (w < 0 || m_cycleComponent[size_t(w)] != component)
            continue;
        const QString path = loopPath(self, component, m_s.person(w), depth - 1);
        if (!path.isEmpty())
            return word + u"->"_s + path;
    }
    return {};
}

// The loop search through the access layer, reading every ancestor.
QString readLoopPath(TAhnenDB &db, int self, int vater, int mutter, int depth)
{
    if (depth <= 0)
        return {};
    for (const auto &[number, word] : {std::pair{vater, u"Vater"_s}, std::pair{mutter, u"Mutter"_s}}) {
        if (number == 0)
            continue;
        if (number == self)
            return word;
        // Every ancestor is read from the database without pruning, so the reads can double with
        // each level of depth.
        const std::unique_ptr<TPerson> parent = db.getPerson(number);
        const QString path = readLoopPath(db, self, parent->Vater, parent->Mutter, depth - 1);
        if (!path.isEmpty())
            return word + u"->"_s + path;
    }
    return {};
}

QString snapshotLoopPath(const TFamilySnapshot &s, int self, const TFamilySnapshot::TPersonRow &from, int depth)
{
    if (depth <= 0)
        return {};
    for (const auto &[number, word] : {std::pair{from.Vater, u"Vater"_s}, std::pair{from.Mutter, u"Mutter"_s}}) {
        if (number == 0)
            continue;
        if (number == self)
            return word;
        const int w = s.indexOf(number);
        // Unlike loopPath, this follows every ancestor present in the snapshot, whatever its
        // component.
        const QString path = w < 0 ? QString() : snapshotLoopPath(s, self, s.person(w), depth - 1);
        if (!path.isEmpty())
            return word + u"->"_s + path;
    }
    return {};
}

// The date rows of one person read as records.
void checkDetail(TPersonDetail &p, std::vector<TPlausiFinding> &out, std::vector<int> &badYears)
{
    // Here a date is known when it differs from kNoDate, and the order is the GenDate comparison
    // rather than the snapshot's compare.
    const auto known = [](const GenDate &d) { return d != kNoDate; };
    const auto newer = [&known](const GenDate &a, const GenDate &b) { return known(a) && known(b) && a > b; };
    const auto say = [&](const QString &text) { out.push_back({p.Id, text}); };
    TYears y;
    const bool geburtTod = known(p.Geburt) && known(p.Tod);
    if (geburtTod)
        y.take(y.tod, plausiYear(p.Tod));
    // A parent counts only with a set number, a known birth of the person and a read record whose
    // Id is not 0; otherwise none of its years is read.
    const TPerson *father = p.Vater != 0 && known(p.Geburt) && p.father().Id != 0 ? &p.father() : nullptr;
    const TPerson *mother = p.Mutter != 0 && known(p.Geburt) && p.mother().Id != 0 ? &p.mother() : nullptr;
    if (father && known(father->Geburt))
        y.take(y.vaterGeburt, plausiYear(father->Geburt));
    if (father && known(father->Tod))
        y.take(y.vaterTod, plausiYear(father->Tod));
    if (mother && known(mother->Geburt))
        y.take(y.mutterGeburt, plausiYear(mother->Geburt));
    if (mother && known(mother->Tod))
        y.take(y.mutterTod, plausiYear(mother->Tod));
    if (y.readsGeburt())
        y.take(y.geburt, plausiYear(p.Geburt));
    if (y.bad)
        badYears.push_back(p.Id);
    if (newer(p.Geburt, p.Taufe))
        say(kGeburtTaufe);
    if (newer(p.Geburt, p.Tod))
        say(kGeburtTod);
    if (!y.bad)
        yearRows3(y, geburtTod, say);
    if (newer(p.Geburt, p.Bestattung))
        say(kGeburtBestattung);
    if (newer(p.Taufe, p.Tod))
        say(kTaufeTod);
    if (newer(p.Taufe, p.Bestattung))
        say(kTaufeBestattung);
    if (newer(p.Tod, p.Bestattung))
        say(kTodBestattung);
    TPartners &partners = p.partners();
    for (int m = 0; m < partners.count(); ++m) {
        const TPartner &e = *partners.at(m);
        if (newer(p.Geburt, e.Heirat))
            say(kGeburtHeirat);
        if (newer(e.Heirat, p.Tod))
            say(kHeiratTod);
        if (newer(p.Geburt, e.Scheidung))
            say(kGeburtScheidung);
        if (newer(e.Scheidung, p.Tod))
            say(kScheidungTod);
    }
    if (!y.bad)
        yearRows12to15(y, say);
}

} // namespace

std::optional<int> plausiYear(const GenDate &date)
{
    // The year is the first four characters trimmed: "1850.03.12" gives 1850, a blank year part
    // gives 0 rather than a failure, and a non-number gives nullopt.
    const QString part = date.left(4).trimmed();
    if (part.isEmpty())
        return 0;
    bool ok = false;
    const int value = part.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

TPlausiResult checkPlausibility(const TFamilySnapshot &snapshot, const TPlausiOptions &options,
                                const TPlausiFindingSink &sink, const TPlausiProgress &progress)
{
    TPlausiResult result;
    TSnapshotChecker checker(snapshot, options, sink);
    // run returns false only when progress asked to stop, so stopped tells a partial result from a
    // complete one.
    result.stopped = !checker.run(progress, result);
    return result;
}

QString naiveLoopPath(const TFamilySnapshot &snapshot, int index, int depth)
{
    const TFamilySnapshot::TPersonRow &p = snapshot.person(index);
    return snapshotLoopPath(snapshot, p.Id, p, depth);
}

// Walks the persons in the order the iterator gives for "id". Unlike checkPlausibility it reports
// no progress, has no sink and cannot be stopped.
TPlausiResult naivePlausibility(TAhnenDB &db, const TPlausiOptions &options)
{
    TPlausiResult result;
    TPersonIterator walk(db, u"id"_s);
    for (std::unique_ptr<TPersonDetail> p = walk.current(); p; p = walk.next()) {
        if (options.dates)
            checkDetail(*p, result.findings, result.badYearIds);
        if (options.loops) {
            const QString path = readLoopPath(db, p->Id, p->Vater, p->Mutter, kPlausiLoopDepth);
            if (!path.isEmpty())
                result.findings.push_back({p->Id, kZirkulaer + path});
        }
    }
    return result;
}

QString plausiCountText(qint64 count)
{
    return QString::number(count) + u" Plausibilitätsfehler gefunden."_s;
}

QString plausiLine(const QString &identText, const QString &message)
{
    return identText + u": "_s + message;
}

QString TPlausibilityCheck::badYearText(int id)
{
    return u"Plausibilitätsprüfung: Jahreszahl ist keine Zahl, Jahresprüfungen übersprungen für Person ["_s
        + QString::number(id) + u"]"_s;
}

TPlausiResult TPlausibilityCheck::run(const QString &databaseDirectory, const TPlausiOptions &options,
                                      const std::function<QString(int)> &personText, const TLineSink &lineSink)
{
    TPlausiResult result;
    TFamilySnapshot snapshot;
    {
        // The reading guard is created at the first callback, when the total is known, and ends
        // with this block before the check's own guard starts.
        std::optional<TProgressGuard> reading;
        const bool read = snapshot.read(databaseDirectory, options.dates, [&reading](qint64 reached, qint64 total) {
            if (!reading)
                reading.emplace(u"Plausibilitätsprüfung"_s, total);
            return reading->step(reached);
        });
        // When read returns false the run ends as stopped with no findings.
        if (!read) {
            result.stopped = true;
            return result;
        }
    }
    // identTexts of persons with several findings are read once.
    int lastId = 0;
    QString lastText;
    const auto sink = [&](const TPlausiFinding &f) {
        // A person's findings arrive one after another, so three findings for person 17 call
        // personText(17) once.
        if (f.id != lastId) {
            lastId = f.id;
            lastText = personText(f.id);
        }
        if (lineSink)
            lineSink(f.id, plausiLine(lastText, f.text));
    };
    TProgressGuard guard(u"Plausibilitätsprüfung"_s, snapshot.personCount());
    TProgressThrottle throttle;
    // The throttle lets guard.step run only when due; between those moments progress returns true,
    // so a stop request is noticed at the next due step.
    const auto progress = [&](qint64 done, qint64) { return !throttle.due() || guard.step(done); };
    result = checkPlausibility(snapshot, options, sink, progress);
    // Each person with a bad year is logged once after the run, e.g. "… für Person [42]".
    for (int id : result.badYearIds)
        userInterface().logMessage(badYearText(id));
    return result;
}

TResult<void> writePlausiFile(const QString &path, const QStringList &lines)
{
    QString text;
    // Each line ends with LF alone, and the whole text is written as UTF-8.
    for (const QString &line : lines)
        text += line + u'\n';
    return writeFileSafely(path, text.toUtf8());
}
