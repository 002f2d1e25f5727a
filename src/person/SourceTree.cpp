#include "person/SourceTree.h"
#include "base/TextUtils.h"
#include "base/UserInterface.h"
#include "store/Person.h"
#include "store/PersonSelectionView.h"
#include "store/TableSchema.h"
#include "store/engine/Query.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const char16_t *const kSourceColumns[] = {u"Quelle", u"GeburtQuelle", u"TodQuelle", u"TaufeQuelle",
                                          u"BestattungQuelle"};

// One heading of the register: a source part and the persons citing it,
// each once (the walk goes by Id, so comparing with the last one is enough).
struct THeading
{
    QString text;
    std::vector<int> persons;   // indexes into the tree's person list
};

// The order of the register: detail part by detail part, trimmed and case
// folded (the equality commonDetailDepth uses), then the exact text. Texts
// sharing leading parts therefore lie together, a shorter one first.
QString registerKey(const QString &heading, QString &detailSeparator)
{
    const int count = sourceDetailCount(heading, detailSeparator);
    QString key;
    for (int n = 1; n <= count; ++n) {
        if (n > 1)
            key += QChar(1);   // below every character a part can hold after trimming
        key += sourceDetailPart(heading, n, detailSeparator).toCaseFolded();
    }
    return key;
}

} // namespace

void TSourceTree::clear()
{
    nodes.clear();
    roots.clear();
    personTexts.clear();
}

QString TSourceTree::nodeText(int node) const
{
    const TSourceNode &n = nodes[node];
    return n.personId ? personTexts[n.textIndex] : n.text;
}

bool TSourceTree::build(const QString &databaseDirectory, const QString &filter,
                        const TPersonSelectionView *selection)
{
    clear();
    std::vector<THeading> headings;
    QHash<QString, int> headingOf;
    std::vector<int> personIds;
    QStringList texts;
    QString sourceSeparator;
    QString detailSeparator;

    {
        // Only the columns a person's line and its sources need, read by Id
        // through the engine's query (no whole rows, no look-up per person).
        std::vector<const TColumnSchema *> personColumns;
        QStringList columns;
        for (const TColumnSchema &column : recordTable<TPerson>().columns)
            if (recordHasMember<TPerson>(column)) {
                personColumns.push_back(&column);
                columns << column.fieldName();
            }
        const int firstSource = int(columns.size());
        for (const char16_t *name : kSourceColumns)
            columns << QString::fromUtf16(name);
        TQuery query(databaseDirectory, u"Person.DB"_s);
        query.setColumns(columns);
        std::optional<TProgressGuard> progress;
        bool stopped = false;
        query.setProgress([&](qint64 reached, qint64 total) {
            if (!progress)
                progress.emplace(u"Quellenliste"_s, total);
            stopped = !progress->step(reached);
            return !stopped;
        });
        QStringList taken;
        while (query.next()) {
            const int id = int(query.rowId());
            if (selection && !selection->IsPersonSelected(id))
                continue;
            taken.clear();
            int personIndex = -1;
            for (int c = firstSource; c < int(columns.size()); ++c) {
                const QString text = query.text(c);
                if (text.isEmpty() || taken.contains(text))
                    continue;
                taken << text;
                const int parts = sourceCount(text, sourceSeparator);
                for (int n = 1; n <= parts; ++n) {
                    const QString part = sourcePart(text, n, sourceSeparator);
                    if (!filter.isEmpty() && !part.contains(filter))
                        continue;
                    if (personIndex < 0) {
                        TPerson person;
                        for (int i = 0; i < int(personColumns.size()); ++i) {
                            const TColumnSchema &column = *personColumns[i];
                            const bool isText = column.type == TFieldType::Alpha || column.type == TFieldType::Memo;
                            readColumn(column, isText ? QVariant(query.text(i)) : QVariant(query.integer(i)), person);
                        }
                        personIndex = int(personIds.size());
                        personIds.push_back(id);
                        texts << person.identText();
                    }
                    auto it = headingOf.constFind(part);
                    if (it == headingOf.constEnd()) {
                        it = headingOf.insert(part, int(headings.size()));
                        headings.push_back({part, {}});
                    }
                    std::vector<int> &persons = headings[*it].persons;
                    if (persons.empty() || persons.back() != personIndex)
                        persons.push_back(personIndex);
                }
            }
        }
        // The last word on a stop: also a walk too short for the interval
        // asks once.
        if (!progress)
            progress.emplace(u"Quellenliste"_s, 1);
        if (stopped || query.cancelled() || !progress->step(1))
            return false;
    }
    headingOf.clear();

    // The register, sorted once.
    std::vector<std::pair<QString, int>> order;
    order.reserve(headings.size());
    for (int h = 0; h < int(headings.size()); ++h)
        order.emplace_back(registerKey(headings[h].text, detailSeparator), h);
    std::sort(order.begin(), order.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return headings[a.second].text < headings[b.second].text;
    });

    // Written heading by heading, each compared with its predecessor only.
    personTexts = std::move(texts);
    std::vector<int> levelNode;   // levelNode[q - 1]: the node last added at level q
    QString previous;
    auto addNode = [this](TSourceNode node) {
        const int index = int(nodes.size());
        (node.parent < 0 ? roots : nodes[node.parent].children).push_back(index);
        nodes.push_back(std::move(node));
        return index;
    };
    for (const auto &[key, h] : order) {
        const THeading &heading = headings[h];
        const int common = commonDetailDepth(heading.text, previous, detailSeparator);
        const int depth = sourceDetailCount(heading.text, detailSeparator);
        for (int q = common + 1; q <= depth; ++q) {
            TSourceNode node;
            node.parent = q == 1 ? -1 : levelNode[q - 2];
            node.text = sourceDetailPart(heading.text, q, detailSeparator);
            levelNode.resize(q);
            levelNode[q - 1] = addNode(std::move(node));
        }
        // The heading's own deepest node, also when it added none.
        Q_ASSERT(depth <= int(levelNode.size()));
        const int parent = depth == 0 ? -1 : levelNode[depth - 1];
        for (int p : heading.persons) {
            TSourceNode node;
            node.parent = parent;
            node.personId = personIds[p];
            node.textIndex = p;
            addNode(std::move(node));
        }
        previous = heading.text;
    }
    headings.clear();

    // Every level in display order. Each distinct text is ranked once
    // (texts the collator finds equal share a rank); a level then sorts by
    // rank, stably, which is the order a stable sort by the collator gives.
    std::vector<int> textOf(nodes.size());   // index into `distinct`
    std::vector<QString> distinct(personTexts.cbegin(), personTexts.cend());
    {
        QHash<QString, int> sourceText;
        for (size_t n = 0; n < nodes.size(); ++n) {
            const TSourceNode &node = nodes[n];
            if (node.personId) {
                textOf[n] = node.textIndex;
                continue;
            }
            auto it = sourceText.constFind(node.text);
            if (it == sourceText.constEnd()) {
                it = sourceText.insert(node.text, int(distinct.size()));
                distinct.push_back(node.text);
            }
            textOf[n] = *it;
        }
    }
    std::vector<int> rank(distinct.size());
    {
        QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
        std::vector<std::pair<QCollatorSortKey, int>> keyed;
        keyed.reserve(distinct.size());
        for (int t = 0; t < int(distinct.size()); ++t)
            keyed.emplace_back(collator.sortKey(distinct[t]), t);
        std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
        int r = 0;
        for (size_t i = 0; i < keyed.size(); ++i) {
            if (i > 0 && keyed[i - 1].first.compare(keyed[i].first) != 0)
                ++r;
            rank[keyed[i].second] = r;
        }
    }
    auto sortLevel = [&](std::vector<int> &level) {
        std::stable_sort(level.begin(), level.end(),
                         [&](int a, int b) { return rank[textOf[a]] < rank[textOf[b]]; });
        for (int i = 0; i < int(level.size()); ++i)
            nodes[level[i]].row = i;
    };
    sortLevel(roots);
    for (TSourceNode &node : nodes)
        if (!node.children.empty())
            sortLevel(node.children);
    return true;
}

void TSourceTree::forEachLine(const std::function<void(const QString &)> &line) const
{
    std::vector<std::pair<int, int>> stack;   // node, depth
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack.emplace_back(*it, 0);
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        line(QString(depth * 2, u' ') + nodeText(node));
        const std::vector<int> &children = nodes[node].children;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(*it, depth + 1);
    }
}

QStringList TSourceTree::dump() const
{
    QStringList lines;
    forEachLine([&lines](const QString &line) { lines << line; });
    return lines;
}
