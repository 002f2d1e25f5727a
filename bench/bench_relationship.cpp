// Times the relationship calculator on a generated family of 1,000,000
// persons: loading the family graph, and searches over short and long
// distances and over the whole family. Prints figures; passes or fails
// nothing.
//
// The family is a descendant tree, the shape of most family databases: one
// couple, 1 to 5 children per couple, every descendant married to a person
// without recorded parents, generation after generation until the person
// count is reached; and one person outside it.

#include "relationship/FamilyGraph.h"
#include "relationship/RelationNames.h"
#include "relationship/RelationshipCalculator.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct TPersonGen
{
    int vater = 0;
    int mutter = 0;
    int generation = 0;
    int birthYear = 0;
    quint8 sex = 2;
};

class TGeneratedFamily : public TFamilyGraphSource
{
public:
    explicit TGeneratedFamily(int total)
    {
        std::mt19937 random(4711);
        m_persons.resize(1);  // index = Id; 0 unused
        const int root = add({0, 0, 0, 1500, 0});
        const int rootWife = add({0, 0, 0, 1502, 1});
        marry(root, rootWife);
        std::deque<std::pair<int, int>> couples{{root, rootWife}};
        while (!couples.empty() && count() < total - 1) {
            const auto [father, mother] = couples.front();
            couples.pop_front();
            const int generation = m_persons[size_t(father)].generation + 1;
            const int children = 1 + int(random() % 5);
            for (int i = 0; i < children && count() < total - 1; ++i) {
                const quint8 sex = quint8(random() % 2);
                const int child = add({father, mother, generation, 1500 + 28 * generation + 2 * i, sex});
                m_firstChild.resize(m_persons.size(), 0);
                if (m_firstChild[size_t(father)] == 0)
                    m_firstChild[size_t(father)] = child;
                if (count() >= total - 1)
                    break;
                const int spouse = add({0, 0, generation, 1500 + 28 * generation, quint8(1 - sex)});
                if (sex == 0) {
                    marry(child, spouse);
                    couples.emplace_back(child, spouse);
                } else {
                    marry(spouse, child);
                    couples.emplace_back(spouse, child);
                }
            }
        }
        m_outsider = add({0, 0, 0, 1900, 0});
        m_firstChild.resize(m_persons.size(), 0);
    }

    void forEachPerson(const std::function<void(const TGraphPerson &)> &visit) override
    {
        for (size_t id = 1; id < m_persons.size(); ++id) {
            const TPersonGen &p = m_persons[id];
            const QString geburt = QString::number(p.birthYear) + u".05.17"_s;
            visit({int(id), p.sex, p.vater, p.mutter, geburt, QString()});
        }
    }
    void forEachMarriage(const std::function<void(const TGraphMarriage &)> &visit) override
    {
        for (size_t i = 0; i < m_marriages.size(); ++i) {
            const auto [mann, frau] = m_marriages[i];
            visit({int(i) + 1, mann, frau, QString::number(m_persons[size_t(mann)].birthYear + 25) + u".06.01"_s});
        }
    }

    int count() const { return int(m_persons.size()) - 1; }
    int outsider() const { return m_outsider; }
    int generation(int id) const { return m_persons[size_t(id)].generation; }
    // The first child of `id` (as father or mother), 0 for none.
    int firstChildOf(int id) const
    {
        const TPersonGen &p = m_persons[size_t(id)];
        const int father = p.sex == 0 ? id : spouseOf(id);
        return father > 0 ? m_firstChild[size_t(father)] : 0;
    }
    int spouseOf(int id) const
    {
        for (const auto &[mann, frau] : m_marriages) {
            if (mann == id)
                return frau;
            if (frau == id)
                return mann;
        }
        return 0;
    }
    // The children of the root couple, in order.
    std::vector<int> rootChildren() const
    {
        std::vector<int> ids;
        for (size_t id = 1; id < m_persons.size() && ids.size() < 5; ++id)
            if (m_persons[id].vater == 1)
                ids.push_back(int(id));
        return ids;
    }
    // Descends from `id` through first children for `generations` steps.
    int descend(int id, int generations) const
    {
        for (int g = 0; g < generations && id > 0; ++g)
            id = firstChildOf(id);
        return id;
    }
    // The last person of the tree in the deepest generation that descends
    // from `ancestor` (slow; run once).
    int lastDescendant(int ancestor) const
    {
        int id = ancestor;
        for (int next = firstChildOf(id); next > 0; next = firstChildOf(next))
            id = next;
        return id;
    }

private:
    int add(const TPersonGen &p)
    {
        m_persons.push_back(p);
        return int(m_persons.size()) - 1;
    }
    void marry(int mann, int frau) { m_marriages.emplace_back(mann, frau); }

    std::vector<TPersonGen> m_persons;
    std::vector<std::pair<int, int>> m_marriages;
    std::vector<int> m_firstChild;
    int m_outsider = 0;
};

double millis(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // The relationship targets are set for 1,000,000 persons; a smaller
    // family can be given for a quick run.
    const int total = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QElapsedTimer timer;
    timer.start();
    TGeneratedFamily family(total);
    std::printf("generated: %d persons in %.0f ms\n", family.count(), millis(timer));

    TFamilyGraph graph;
    timer.restart();
    graph.load(family);
    std::printf("family graph loaded: %.0f ms, %.1f MB\n", millis(timer), double(graph.memoryUsage()) / 1e6);

    TRelationNames names;
    names.setRules(parseRelationRules(defaultRelationRuleLines()));
    TRelationshipCalculator calculator(graph, names, [](int id) -> QString {
        return u"Person "_s + QString::number(id) + u" ["_s + QString::number(id) + u']';
    });

    const std::vector<int> roots = family.rootChildren();
    const int cousinA = family.descend(roots.at(0), 8);
    const int cousinB = family.descend(roots.at(1), 8);
    const int deepA = family.lastDescendant(roots.at(0));
    const int deepB = family.lastDescendant(roots.at(1));
    const struct
    {
        const char *name;
        int p1, p2;
    } cases[] = {
        {"siblings", roots.at(0), roots.at(1)},
        {"8th cousins", cousinA, cousinB},
        {"deepest generation, different lines", deepA, deepB},
        {"no relation (whole family visited)", cousinA, family.outsider()},
    };
    for (const auto &c : cases) {
        std::vector<double> times;
        TRelationshipOutput out;
        for (int run = 0; run < 5; ++run) {
            timer.restart();
            out = calculator.calculate(c.p1, c.p2);
            times.push_back(millis(timer));
        }
        std::sort(times.begin(), times.end());
        std::printf("%-40s generations %d/%d: best %.1f ms, median %.1f ms; %lld persons examined, %d levels\n",
                    c.name, family.generation(c.p1), family.generation(c.p2), times.front(), times[times.size() / 2],
                    static_cast<long long>(out.examined), out.levels);
        std::printf("    -> %s\n", qPrintable(out.result.value(0)));
    }
    return 0;
}
