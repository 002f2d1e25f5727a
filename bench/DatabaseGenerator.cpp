/*
 * Generates a reproducible genealogy inside one engine batch. generateDatabase turns on deferred
 * keywords and indexes, runs TGenerator, then rebuilds the deferred indexes and commits.
 * TGenerator::run grows families breadth-first from a queue of couples. person and marriage write
 * the rows and count them in the shared m_stats, which also bounds the loop. generateIfEmpty wraps
 * this for benchmarks with a timing line.
 */
#include "DatabaseGenerator.h"

#include "store/AhnenDB.h"
#include "store/engine/Table.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QRandomGenerator>

#include <cstdio>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

// The pools that pick draws from; changing their order or length changes every generated database
// for a given seed.
const char16_t *const kSurnames[] = {
    u"Müller", u"Meier", u"Schmid", u"Keller", u"Weiß", u"Huber", u"Brunner", u"Zürcher", u"Bühler",
    u"Gämperle", u"Käser", u"Frühauf", u"Baumgärtner", u"Schärer", u"Großmann", u"Häfliger", u"Stöckli",
    u"Vögeli", u"Rüegg", u"Näf", u"Gut", u"Weber", u"Fischer", u"Bachmann", u"Egli", u"Graf"};
const char16_t *const kMale[] = {u"Hans", u"Jakob", u"Ulrich", u"Jörg", u"Heinrich", u"Rudolf", u"Konrad",
                                 u"Johann Georg", u"Hans-Ulrich", u"Matthäus", u"Andreas", u"Kaspar"};
const char16_t *const kFemale[] = {u"Anna", u"Verena", u"Barbara", u"Regula", u"Elisabeth", u"Margaretha",
                                   u"Anna Maria", u"Susanna", u"Katharina", u"Dorothea", u"Küngolt", u"Salomé"};
const char16_t *const kPlaces[] = {u"Zürich", u"Winterthur", u"Bäretswil", u"Wädenswil", u"Küsnacht",
                                   u"St. Gallen", u"Schaffhausen", u"Konstanz", u"Überlingen", u"Lörrach",
                                   u"Säckingen", u"Großbottwar", u"Tübingen", u"Horgen", u"Stäfa"};
const char16_t *const kJobs[] = {u"Landwirt", u"Weber", u"Müller", u"Schmied", u"Pfarrer", u"Lehrerin",
                                 u"Säckelmeister", u"Küfer", u"Schuhmacher", u"Hebamme", u"Gemeindeschreiber"};

template <size_t N>
QString pick(QRandomGenerator &rng, const char16_t *const (&list)[N])
{
    // bounded(N) yields 0..N-1, so kMale with 12 entries gives an index from 0 to 11 with equal
    // chance.
    return QString::fromUtf16(list[rng.bounded(int(N))]);
}

QString date(int year, QRandomGenerator &rng)
{
    // The format is year.month.day, zero-padded. Days stop at 28 so every month is valid; for
    // example, year 1675 gives something like "1675.03.09".
    return u"%1.%2.%3"_s
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(1 + rng.bounded(12), 2, 10, QLatin1Char('0'))
        .arg(1 + rng.bounded(28), 2, 10, QLatin1Char('0'));
}

// A married pair still waiting for children; surname is handed on to those children.
struct TCouple
{
    int mann;
    int frau;
    int year;   // year of marriage
    QString surname;
};

class TGenerator
{
public:
    // The database depends only on seed and target, as long as the order of m_rng calls below
    // stays unchanged.
    TGenerator(TAhnenDB &db, int target, quint32 seed) : m_db(db), m_target(target), m_rng(seed) {}

    TGeneratorStats run(const std::function<void(int)> &progress)
    {
        m_progress = progress;
        // The queue is first-in first-out, so families fill generation by generation.
        std::deque<TCouple> couples;
        while (m_stats.persons < m_target) {
            // An empty queue occurs at the start, or when no couple so far had a married child. It
            // gets a founder couple married between 1650 and 1699.
            if (couples.empty())
                couples.push_back(newCouple(1650 + m_rng.bounded(50), pick(m_rng, kSurnames)));
            const TCouple couple = couples.front();
            couples.pop_front();
            // Each couple gets between 2 and 6 children, fewer if the target is reached first.
            const int children = 2 + m_rng.bounded(5);
            for (int i = 0; i < children && m_stats.persons < m_target; ++i) {
                // Births are about two years apart. For example, with a marriage in 1680, child
                // i=2 is born in 1685 or 1686.
                const int birth = couple.year + 1 + 2 * i + m_rng.bounded(2);
                const bool male = m_rng.bounded(2) == 0;
                const int child = person(male, couple.surname, birth, couple.mann, couple.frau);
                // A spouse is added only while the person after the child still stays below
                // m_target, so the total never exceeds it; otherwise 2 children in 10 stay single.
                if (m_stats.persons + 1 >= m_target || m_rng.bounded(10) < 2)
                    continue;   // stays single
                const QString spouseSurname = pick(m_rng, kSurnames);
                // The spouse is born from 3 years before to 2 years after the child, with parents
                // 0 as for founders.
                const int spouse = person(!male, spouseSurname, birth - 3 + m_rng.bounded(6), 0, 0);
                const int year = birth + 20 + m_rng.bounded(10);
                const int mann = male ? child : spouse;
                const int frau = male ? spouse : child;
                marriage(mann, frau, year, false);
                // The queued couple carries the husband's surname: the child's if the child is
                // male, otherwise the married-in spouse's.
                couples.push_back({mann, frau, year, male ? couple.surname : spouseSurname});
                // In 1 case of 10, a second spouse with the same birth year marries the child 15
                // years later. This couple is not queued, so it has no children.
                if (m_rng.bounded(10) == 0 && m_stats.persons < m_target) {   // a second marriage
                    const int second = person(!male, pick(m_rng, kSurnames), birth, 0, 0);
                    marriage(male ? child : second, male ? second : child, year + 15, true);
                }
            }
            // In 1 case of 20, the husband gets a link to a random lower Id. The condition mann >
            // 1 keeps the argument to bounded positive.
            if (m_rng.bounded(20) == 0 && couple.mann > 1) {   // a godparent
                TLink link;
                link.Id1 = couple.mann;
                link.Id2 = 1 + m_rng.bounded(couple.mann - 1);
                link.Text = u"Pate"_s;
                m_db.insertLink(link);
                ++m_stats.links;
            }
        }
        return m_stats;
    }

private:
    TCouple newCouple(int year, const QString &surname)
    {
        // Founders are born 25 (husband) and 22 (wife) years before the wedding.
        const int mann = person(true, surname, year - 25, 0, 0);
        const int frau = person(false, pick(m_rng, kSurnames), year - 22, 0, 0);
        marriage(mann, frau, year, false);
        return {mann, frau, year, surname};
    }

    // Writes one person row. Its Id, read back from p after m_db.insert, is used for the extra
    // fact and returned to callers.
    int person(bool male, const QString &surname, int birthYear, int vater, int mutter)
    {
        TPersonDetail p;
        p.Vorname = male ? pick(m_rng, kMale) : pick(m_rng, kFemale);
        p.Nachname = surname;
        p.Geschlecht = male ? 0 : 1;
        p.Vater = vater;
        p.Mutter = mutter;
        p.Geburt = date(birthYear, m_rng);
        p.GeburtOrt = pick(m_rng, kPlaces);
        p.Taufe = date(birthYear, m_rng);
        p.TaufeOrt = p.GeburtOrt;
        p.TaufeZusatz = m_rng.bounded(8) == 0 ? 3 : 0;
        // Death falls 30 to 89 years after birth; burial copies its date and place.
        p.Tod = date(birthYear + 30 + m_rng.bounded(60), m_rng);
        p.TodOrt = pick(m_rng, kPlaces);
        p.Bestattung = p.Tod;
        p.BestattungOrt = p.TodOrt;
        p.Ort = pick(m_rng, kPlaces);
        p.BuergerOrt = pick(m_rng, kPlaces);
        p.Beruf = pick(m_rng, kJobs);
        p.Religion = u"reformiert"_s;
        p.GeburtQuelle = u"KB %1"_s.arg(p.GeburtOrt);
        m_db.insert(p);
        if (m_rng.bounded(10) == 0) {
            TDiverses fact;
            fact.Id = p.Id;
            fact.Title = u"Militär"_s;
            fact.Text = u"Füsilier im Regiment %1"_s.arg(pick(m_rng, kPlaces));
            fact.Datum = date(birthYear + 20, m_rng);
            m_db.insertDiverses(fact);
            ++m_stats.facts;
        }
        // The counter rises before the test, so progress reports 1000, 2000, and so on, and only
        // when a callback was given.
        if (++m_stats.persons % 1000 == 0 && m_progress)
            m_progress(m_stats.persons);
        return p.Id;
    }

    void marriage(int mann, int frau, int year, bool second)
    {
        TPartner m;
        m.Mann = mann;
        m.Frau = frau;
        m.Heirat = date(year, m_rng);
        m.HeiratOrt = pick(m_rng, kPlaces);
        m.HeiratQuelle = u"EB %1"_s.arg(m.HeiratOrt);
        if (second)
            m.Kommentar = {u"Zweite Ehe"_s};
        m_db.insertMarriage(m);
        ++m_stats.marriages;
    }

    TAhnenDB &m_db;
    int m_target;
    QRandomGenerator m_rng;
    TGeneratorStats m_stats;
    std::function<void(int)> m_progress;
};

} // namespace

// Keyword deferral and index rebuild both finish before commit, so they are part of the batch.
TGeneratorStats generateDatabase(TAhnenDB &db, int persons, quint32 seed, const std::function<void(int)> &progress)
{
    // The bulk path of the import: keywords collected and written at the
    // end, secondary indexes built once at the commit.
    TEngineBatch batch;
    db.setKeywordsDeferred(true);
    // If anything leaves early, the guard turns deferral off and calls discardAfterRollback while
    // the batch goes uncommitted. dismiss() after commit keeps a successful run from being
    // discarded.
    auto discard = qScopeGuard([&db] {
        db.setKeywordsDeferred(false);
        db.discardAfterRollback();
    });
    db.deferIndexes();
    const TGeneratorStats stats = TGenerator(db, persons, seed).run(progress);
    db.setKeywordsDeferred(false);
    db.reindexDeferred();
    batch.commit();
    discard.dismiss();
    return stats;
}

void generateIfEmpty(TAhnenDB &db, int persons, const char *label)
{
    // Any range is cleared first, so recordCount judges the whole table.
    db.personTable().cancelRange();
    if (db.personTable().recordCount() > 0)
        return;
    QElapsedTimer timer;
    timer.start();
    // The fixed seed 1 makes every benchmark directory hold the same persons. elapsed() is in
    // milliseconds, hence the division by 1000.
    const TGeneratorStats stats = generateDatabase(db, persons, 1);
    std::printf("%s: %d persons, %d marriages, %d links, %d facts in %.1f s\n", label, stats.persons,
                stats.marriages, stats.links, stats.facts, timer.elapsed() / 1000.0);
    std::fflush(stdout);
}
