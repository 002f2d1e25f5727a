#include "person/SourceTree.h"
#include "base/TextUtils.h"
#include "base/UserInterface.h"
#include "store/Person.h"
#include "store/PersonSelectionView.h"
#include "store/RowAccess.h"
#include "store/engine/Table.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <numeric>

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
        TTable table;
        table.setDatabaseName(databaseDirectory);
        table.setTableName(u"Person.DB"_s);
        table.open();
        const TRowReader<TPerson> reader(table);
        const int idColumn = table.fieldIndex(u"Id"_s);
        std::vector<int> sourceColumns;
        for (const char16_t *name : kSourceColumns)
            sourceColumns.push_back(table.fieldIndex(QString::fromUtf16(name)));
        TProgressGuard progress(u"Quellenliste"_s, table.recordCount());
        qint64 done = 0;
        QStringList taken;
        for (table.first(); !table.eof(); table.next()) {
            if (!progress.step(++done))
                return false;
            const int id = table.fieldValueAt(idColumn).toInt();
            if (selection && !selection->IsPersonSelected(id))
                continue;
            taken.clear();
            int personIndex = -1;
            for (int column : sourceColumns) {
                const QString text = column >= 0 ? table.fieldValueAt(column).toString() : QString();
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
                        reader.read(table, person);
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

    // Every level in display order.
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    auto sortLevel = [&](std::vector<int> &level) {
        if (level.size() > 1) {
            std::vector<std::pair<QCollatorSortKey, int>> keyed;
            keyed.reserve(level.size());
            for (int n : level)
                keyed.emplace_back(collator.sortKey(nodeText(n)), n);
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
            for (size_t i = 0; i < level.size(); ++i)
                level[i] = keyed[i].second;
        }
        for (int i = 0; i < int(level.size()); ++i)
            nodes[level[i]].row = i;
    };
    sortLevel(roots);
    for (TSourceNode &node : nodes)
        if (!node.children.empty())
            sortLevel(node.children);
    return true;
}

QStringList TSourceTree::dump() const
{
    QStringList lines;
    std::vector<std::pair<int, int>> stack;   // node, depth
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack.emplace_back(*it, 0);
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        lines << QString(depth * 2, u' ') + nodeText(node);
        const std::vector<int> &children = nodes[node].children;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(*it, depth + 1);
    }
    return lines;
}
