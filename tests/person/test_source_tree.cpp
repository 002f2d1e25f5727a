// The sources tree: filing the source parts of each person, the tree of
// detail levels written from the sorted register, the filter and the
// selection, and a check of the fast build against a plain reference
// version on random data.
#include "base/TextUtils.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "person/SourceTree.h"
#include "store/AhnenDB.h"
#include "store/PersonSelectionView.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// One person's source texts for a test: the first name and general source are required, while the
// birth and death sources default to empty and so add nothing to the tree.
struct TSources
{
    const char16_t *vorname;
    const char16_t *quelle;
    const char16_t *geburtQuelle = u"";
    const char16_t *todQuelle = u"";
};

// Selection used to test the selection filter: a person counts as selected exactly when their id
// is in the set, so an empty set selects no one.
class TSetSelection : public TPersonSelectionView
{
public:
    QSet<int> ids;
    bool IsPersonSelected(int id) const override { return ids.contains(id); }
};

// Each test gets a fresh temporary directory with its own tables and database. The store settings
// are reset before the tables and the database are created from them.
class SourceTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setStoreSettings(TStoreSettings());
        ASSERT_TRUE(m_dir.isValid());
        createMissingTables(m_dir.path());
        m_db = std::make_unique<TAhnenDB>(m_dir.path());
    }
    void TearDown() override { m_db.reset(); }

    // Inserts every person with the fixed surname and records the new id under the first name. A
    // repeated first name overwrites the earlier id, so the first names within one case must
    // differ.
    void addPersons(std::initializer_list<TSources> persons)
    {
        for (const TSources &s : persons) {
            TPersonDetail p;
            p.Vorname = QString::fromUtf16(s.vorname);
            p.Nachname = u"Muster"_s;
            p.Quelle = QString::fromUtf16(s.quelle);
            p.GeburtQuelle = QString::fromUtf16(s.geburtQuelle);
            p.TodQuelle = QString::fromUtf16(s.todQuelle);
            p.insert();
            m_ids[p.Vorname] = p.Id;
        }
    }

    // "#Anna" in an expected line stands for Anna's identification text.
    QStringList expand(const QStringList &lines)
    {
        QStringList out;
        for (QString line : lines) {
            // Only the text after the first '#' is taken as a first name. For example, "    #Carl"
            // keeps the four spaces and then appends Carl's identification text; lines without '#'
            // pass through unchanged.
            const qsizetype hash = line.indexOf(u'#');
            if (hash >= 0)
                line = line.left(hash) + m_db->getPerson(m_ids.value(line.mid(hash + 1)))->identText();
            out << line;
        }
        return out;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TAhnenDB> m_db;
    QHash<QString, int> m_ids;
    TScriptedUserInterface m_ui;
};

// One table-driven tree case: the persons to insert, the filter passed to build (empty for none)
// and the expected dump before '#' names are expanded.
struct TTreeCase
{
    const char *name;
    std::initializer_list<TSources> persons;
    QString filter;
    QStringList expected;
};

TEST_F(SourceTreeTest, FilesEachSourcePartUnderItsDetailLevels)
{
    const TTreeCase cases[] = {
        {"equal texts in two fields count once",
         {{u"Anna", u"Kirchenbuch A", u"Kirchenbuch A"}},
         {},
         {u"Kirchenbuch A"_s, u"  #Anna"_s}},
        {"two sources of book and page",
         {{u"Anna", u"Buch 1:S. 3;Buch 2:S. 7"}},
         {},
         {u"Buch 1"_s, u"  S. 3"_s, u"    #Anna"_s, u"Buch 2"_s, u"  S. 7"_s, u"    #Anna"_s}},
        {"pages 3 and 4 under one book",
         {{u"Anna", u"Buch:3"}, {u"Berta", u"Buch:4"}, {u"Carl", u"Buch:3"}},
         {},
         {u"Buch"_s, u"  3"_s, u"    #Anna"_s, u"    #Carl"_s, u"  4"_s, u"    #Berta"_s}},
        {"filter is case-sensitive, anywhere in the part",
         {{u"Anna", u"Kirchenbuch X;Buch Y"}, {u"Berta", u"buchstabe"}},
         u"buch"_s,
         {u"buchstabe"_s, u"  #Berta"_s, u"Kirchenbuch X"_s, u"  #Anna"_s}},
        {"an empty part files its persons at the top",
         {{u"Anna", u"A;;B"}},
         {},
         {u"A"_s, u"  #Anna"_s, u"#Anna"_s, u"B"_s, u"  #Anna"_s}},
        {"a shorter heading after a longer one files under its own deepest part",
         {{u"Anna", u"KB :Taufen:1850"}, {u"Berta", u"KB:Taufen"}},
         {},
         {u"KB"_s, u"  Taufen"_s, u"    1850"_s, u"      #Anna"_s, u"    #Berta"_s}},
        {"parts equal but for case share their nodes",
         {{u"Anna", u"KB:Taufen:1850"}, {u"Berta", u"kb:taufen"}, {u"Carl", u"KB:TAUFEN:1851"}},
         {},
         // The first heading of the register names the shared nodes.
         {u"kb"_s, u"  taufen"_s, u"    1850"_s, u"      #Anna"_s, u"    1851"_s, u"      #Carl"_s,
          u"    #Berta"_s}},
    };
    for (const TTreeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Empty the table and the name map so that each case sees only its own persons; the tree
        // is also built anew each time.
        m_db->personTable().emptyTable();
        m_ids.clear();
        addPersons(c.persons);
        TSourceTree tree;
        ASSERT_TRUE(tree.build(m_dir.path(), c.filter));
        EXPECT_EQ(tree.dump(), expand(c.expected));
    }
}

TEST_F(SourceTreeTest, OnlySelectedPersonsWhenAsked)
{
    addPersons({{u"Anna", u"Buch"}, {u"Berta", u"Buch"}});
    TSetSelection selection;
    TSourceTree tree;
    // Both persons exist, but the selection is still empty, so no part is filed and the dump has
    // no lines.
    ASSERT_TRUE(tree.build(m_dir.path(), {}, &selection));
    EXPECT_TRUE(tree.dump().isEmpty());
    selection.ids = {m_ids[u"Berta"_s]};
    ASSERT_TRUE(tree.build(m_dir.path(), {}, &selection));
    EXPECT_EQ(tree.dump(), expand({u"Buch"_s, u"  #Berta"_s}));
    // Person nodes carry their person, source nodes none.
    EXPECT_EQ(tree.nodes[tree.roots[0]].personId, 0);
    EXPECT_EQ(tree.nodes[tree.nodes[tree.roots[0]].children[0]].personId, m_ids[u"Berta"_s]);
}

TEST_F(SourceTreeTest, StoppedBuildLeavesNoTree)
{
    addPersons({{u"Anna", u"Buch"}, {u"Berta", u"Buch"}});
    // A build that is stopped reports failure and must leave neither nodes nor dump lines behind.
    m_ui.cancelAfterSteps = 0;   // the first step answers "stop"
    TSourceTree tree;
    EXPECT_FALSE(tree.build(m_dir.path(), {}));
    EXPECT_TRUE(tree.nodes.empty());
    EXPECT_TRUE(tree.dump().isEmpty());
}

// The window's algorithm step by step, with plain lists: the register a
// sorted list searched from the start, each heading's persons a list
// searched before adding, the tree written with node lists searched by
// text. Quadratic, so only for small random data.
QStringList referenceDump(const std::vector<std::pair<int, QStringList>> &persons,
                          const QHash<int, QString> &identTexts)
{
    // The register holds one entry per distinct part text, kept sorted by less, with the ids of
    // the persons who cite that part.
    std::vector<std::pair<QString, QList<int>>> reg;
    auto key = [](const QString &h) {
        QStringList parts;
        for (int n = 1; n <= sourceDetailCount(h); ++n)
            parts << sourceDetailPart(h, n).toCaseFolded();
        return parts;
    };
    // Orders by the case-folded detail parts first and uses the exact text only to break ties. For
    // example, "kb:taufen" has key [kb, taufen], a prefix of [kb, taufen, 1850], so it sorts
    // before "KB:Taufen:1850", and its spelling names the shared nodes.
    auto less = [&](const QString &a, const QString &b) {
        const QStringList ka = key(a), kb = key(b);
        return ka != kb ? ka < kb : a < b;
    };
    for (const auto &[id, fields] : persons) {
        QStringList taken;
        for (const QString &f : fields) {
            // Empty fields and texts already seen in another field of the same person are skipped.
            // That is how the same text in two fields counts once.
            if (f.isEmpty() || taken.contains(f))
                continue;
            taken << f;
            for (int n = 1; n <= sourceCount(f); ++n) {
                const QString part = sourcePart(f, n);
                size_t i = 0;
                // Linear scan to the first entry that is not less than the part. This is the
                // insertion point that keeps the register sorted.
                while (i < reg.size() && less(reg[i].first, part))
                    ++i;
                // A new entry is made only if the exact text is missing. Parts that differ only in
                // case get separate entries but sit next to each other.
                if (i == reg.size() || reg[i].first != part)
                    reg.insert(reg.begin() + i, {part, {}});
                // A person is listed once per heading, even if that part occurs in several of
                // their fields.
                if (!reg[i].second.contains(id))
                    reg[i].second << id;
            }
        }
    }
    struct TNode
    {
        QString text;
        std::vector<TNode> children;
    };
    TNode root;
    std::vector<TNode *> path;
    QString previous;
    for (const auto &[heading, ids] : reg) {
        // The first c levels are reused from the current path. Only levels c+1 to d get new nodes,
        // each hung under the node one level up.
        const int c = commonDetailDepth(heading, previous);
        const int d = sourceDetailCount(heading);
        for (int q = c + 1; q <= d; ++q) {
            // Level q's parent is the root for q == 1; otherwise it is the path node at level q-1,
            // stored at index q-2.
            TNode *parent = q == 1 ? &root : path[q - 2];
            parent->children.push_back({sourceDetailPart(heading, q), {}});
            // Trims the path to q entries, dropping the deeper levels left over from the previous
            // heading.
            path.resize(q);
            // Pointers into vectors move when they grow: find the path again.
            TNode *walk = &root;
            for (int level = 0; level < q; ++level) {
                TNode *next = level == q - 1 ? &walk->children.back() : path[level];
                path[level] = next;
                walk = next;
            }
        }
        // Persons go under the node of their heading's deepest level. A heading with no levels
        // files them directly at the top, as in the "A;;B" case.
        TNode *parent = d == 0 ? &root : path[d - 1];
        for (int id : ids)
            parent->children.push_back({identTexts.value(id), {}});
        previous = heading;
    }
    // Children are sorted only while the tree is written, with the German collator. The stable
    // sort keeps children that compare equal in the order they were added.
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    QStringList out;
    // Depth-first output: each node is written before its children, indented two spaces per depth.
    std::function<void(TNode &, int)> writeNode = [&](TNode &node, int depth) {
        std::stable_sort(node.children.begin(), node.children.end(),
                         [&](const TNode &a, const TNode &b) { return collator.compare(a.text, b.text) < 0; });
        for (TNode &child : node.children) {
            out << QString(depth * 2, u' ') + child.text;
            writeNode(child, depth + 1);
        }
    };
    writeNode(root, 0);
    return out;
}

TEST_F(SourceTreeTest, FastBuildGivesTheReferenceTreeOnRandomData)
{
    // The pieces include case variants, a trailing space, an umlaut and an empty string, so the
    // random data produces shared nodes, empty parts and collation differences.
    const QStringList pieces = {u"KB"_s, u"kb"_s, u"KB "_s, u"Taufen"_s, u"TAUFEN"_s, u"1850"_s,
                                u"S. 3"_s, u"Müller"_s, u"Buch"_s, u""_s};
    // A fixed seed makes every run draw the same data, so a failure can be reproduced.
    QRandomGenerator rng(4711);
    auto randomSource = [&] {
        QString text;
        // bounded(3) yields 0 to 2 sources, so some fields stay empty and are skipped.
        const int sources = rng.bounded(3);
        for (int s = 0; s < sources; ++s) {
            if (s)
                text += u';';
            const int levels = 1 + rng.bounded(3);
            for (int l = 0; l < levels; ++l) {
                if (l)
                    text += u':';
                text += pieces[rng.bounded(int(pieces.size()))];
            }
        }
        return text;
    };
    std::vector<std::pair<int, QStringList>> persons;
    QHash<int, QString> identTexts;
    {
        TEngineBatch batch;
        for (int i = 0; i < 300; ++i) {
            TPersonDetail p;
            p.Vorname = u"P%1"_s.arg(i);
            p.Nachname = u"Muster"_s;
            p.Quelle = randomSource();
            // Half of the birth sources repeat the general source, which exercises skipping
            // duplicate fields.
            p.GeburtQuelle = rng.bounded(2) ? p.Quelle : randomSource();
            p.TodQuelle = randomSource();
            p.TaufeQuelle = randomSource();
            p.BestattungQuelle = randomSource();
            p.insert();
        }
        batch.commit();
    }
    // As stored: the source columns cut the texts to their widths.
    for (int id = 1; id <= 300; ++id) {
        const auto p = m_db->getPersonDetail(id);
        persons.push_back({id, {p->Quelle, p->GeburtQuelle, p->TodQuelle, p->TaufeQuelle, p->BestattungQuelle}});
        identTexts[id] = p->identText();
    }
    TSourceTree tree;
    ASSERT_TRUE(tree.build(m_dir.path(), {}));
    const QStringList expected = referenceDump(persons, identTexts);
    // Makes sure the random data produced a real tree: more lines than there are persons.
    EXPECT_GT(expected.size(), 300);
    const QStringList got = tree.dump();
    // Comparing line by line first reports the first differing index; the size check then catches
    // extra or missing lines at the end.
    for (int i = 0; i < std::min(got.size(), expected.size()); ++i)
        ASSERT_EQ(got[i], expected[i]) << "line " << i;
    EXPECT_EQ(got.size(), expected.size());
}

} // namespace
