// Building the ancestors and descendants trees: the generation limit, father
// before mother, persons met along several lines, loops in bad data,
// missing parents and children in birth order.
#include "common/TestSupport.h"
#include "person/AhnenTree.h"
#include "store/AhnenDB.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test gets an empty database in its own temporary directory. Keyword groups are switched off
// in the store settings before the tables are created and opened.
class AhnenTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TStoreSettings settings;
        settings.keywordGroups.fill(false);
        setStoreSettings(settings);
        ASSERT_TRUE(m_dir.isValid());
        createMissingTables(m_dir.path());
        m_db = std::make_unique<TAhnenDB>(m_dir.path());
    }
    // The database is closed before the default settings come back, so the next test starts from a
    // clean state.
    void TearDown() override
    {
        m_db.reset();
        setStoreSettings(TStoreSettings());
    }

    // Parents are looked up by first name. An empty or not yet added name gives 0 through
    // QHash::value, meaning no parent, so parents must be added before their children. A reused
    // first name replaces the earlier id for later lookups.
    int add(const QString &vorname, quint8 sex, const QString &vater = QString(), const QString &mutter = QString(),
            const QString &geburt = QString())
    {
        TPersonDetail p;
        p.Vorname = vorname;
        p.Nachname = u"Stamm"_s;
        p.Geschlecht = sex;
        p.Vater = m_ids.value(vater);
        p.Mutter = m_ids.value(mutter);
        p.Geburt = geburt.isEmpty() ? kNoDate : geburt;
        p.insert();
        m_ids[vorname] = p.Id;
        m_names[p.Id] = vorname;
        return p.Id;
    }
    // Takes raw ids rather than names. This lets tests point at persons that do not exist, or
    // build a loop.
    void setParents(const QString &vorname, int vater, int mutter)
    {
        std::unique_ptr<TPersonDetail> p = m_db->getPersonDetail(m_ids[vorname]);
        p->Vater = vater;
        p->Mutter = mutter;
        p->update();
    }

    // The tree as text: "Name(child child)" depth first; a node not
    // followed further is marked with "!", a missing person is "?".
    QString shape(const TTreeNode &node) const
    {
        QString text = node.id == 0 ? u"?"_s : m_names.value(node.id);
        if (node.repeated)
            text += u"!"_s;
        if (!node.children.empty()) {
            QStringList parts;
            for (const auto &child : node.children)
                parts << shape(*child);
            text += u"("_s + parts.join(u' ') + u")"_s;
        }
        return text;
    }
    // Besides returning the shape, this checks that the root node's text is the root person's
    // identText. It also reports the builder's node count when asked.
    QString build(TAhnenTreeBuilder::TDirection direction, const QString &root, int generations, int *count = nullptr)
    {
        TAhnenTreeBuilder builder(*m_db, direction, generations);
        const std::unique_ptr<TTreeNode> tree = builder.build(*m_db->getPerson(m_ids[root]));
        if (count)
            *count = builder.nodeCount();
        EXPECT_EQ(tree->text, m_db->getPerson(m_ids[root])->identText());
        return shape(*tree);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TAhnenDB> m_db;
    QHash<QString, int> m_ids;
    QHash<int, QString> m_names;
};

constexpr auto kUp = TAhnenTreeBuilder::TDirection::Ancestors;
constexpr auto kDown = TAhnenTreeBuilder::TDirection::Descendants;

// The root is never counted. Generation 2 counts Willi, Vreni, Sepp, Fremd, Anders and Rosa, which
// is 6. Generation 3 adds Gross and Oma once under Sepp and once under Rosa, which gives 10,
// without "!" because they are not on the same line. Parents with id 0 produce no node, so the
// tree stops there, and 20 generations give the same result as 3.
TEST_F(AhnenTreeTest, AncestorsUpToTheGenerationLimitFatherFirst)
{
    // Cousins Vreni and Willi share the grandparents Gross and Oma; their
    // child Kind therefore meets them along two lines.
    add(u"Gross"_s, 0);
    add(u"Oma"_s, 1);
    add(u"Sepp"_s, 0, u"Gross"_s, u"Oma"_s);
    add(u"Rosa"_s, 1, u"Gross"_s, u"Oma"_s);
    add(u"Fremd"_s, 1);
    add(u"Anders"_s, 0);
    add(u"Willi"_s, 0, u"Sepp"_s, u"Fremd"_s);
    add(u"Vreni"_s, 1, u"Anders"_s, u"Rosa"_s);
    add(u"Kind"_s, 2, u"Willi"_s, u"Vreni"_s);

    struct TCase
    {
        int generations;
        QString shape;
        int count;
    };
    const TCase cases[] = {
        {0, u"Kind"_s, 0},
        {1, u"Kind(Willi Vreni)"_s, 2},
        {2, u"Kind(Willi(Sepp Fremd) Vreni(Anders Rosa))"_s, 6},
        {3, u"Kind(Willi(Sepp(Gross Oma) Fremd) Vreni(Anders Rosa(Gross Oma)))"_s, 10},
        {20, u"Kind(Willi(Sepp(Gross Oma) Fremd) Vreni(Anders Rosa(Gross Oma)))"_s, 10},
    };
    for (const TCase &c : cases) {
        int count = -1;
        EXPECT_EQ(build(kUp, u"Kind"_s, c.generations, &count), c.shape) << c.generations;
        EXPECT_EQ(count, c.count) << c.generations;
    }
    int count = -1;
    // A person without parents gives a bare root and a count of 0.
    EXPECT_EQ(build(kUp, u"Gross"_s, 20, &count), u"Gross"_s);
    EXPECT_EQ(count, 0);
}

TEST_F(AhnenTreeTest, OwnAncestorThroughBadDataStopsAtThePersonMetAgain)
{
    add(u"Xaver"_s, 0);
    add(u"Yves"_s, 0, u"Xaver"_s);
    add(u"Zeno"_s, 0, u"Yves"_s);
    // Xaver's father is now Zeno, so Xaver → Zeno → Yves → Xaver.
    setParents(u"Xaver"_s, m_ids[u"Zeno"_s], 0);   // Xaver is his own great-grandfather

    int count = -1;
    // The repeated Xaver is counted (3 nodes) but not followed. Descendants walk the same loop the
    // other way round.
    EXPECT_EQ(build(kUp, u"Xaver"_s, 1000000, &count), u"Xaver(Zeno(Yves(Xaver!)))"_s);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(build(kDown, u"Xaver"_s, 1000000, &count), u"Xaver(Yves(Zeno(Xaver!)))"_s);
    EXPECT_EQ(count, 3);
    // Within the limit the loop is shown as far as it goes.
    EXPECT_EQ(build(kUp, u"Xaver"_s, 2), u"Xaver(Zeno(Yves))"_s);
}

// An id with no stored person still yields a node, shown as "?" and counted. The mother id 0
// yields nothing.
TEST_F(AhnenTreeTest, MissingParentGivesAnEmptyNode)
{
    add(u"Waise"_s, 1);
    setParents(u"Waise"_s, 777777, 0);
    int count = -1;
    EXPECT_EQ(build(kUp, u"Waise"_s, 20, &count), u"Waise(?)"_s);
    EXPECT_EQ(count, 1);
}

// Children are sorted by birth date: Alt 1850, then Mitte 1855 (day unknown), then Jung 1860.
// Mitte has only a father, so Mitte appears under Vater but not under Mutter. With a limit of 1,
// Enkel, who is a grandchild, is left out under Mutter.
TEST_F(AhnenTreeTest, DescendantsInBirthOrderToTheLimit)
{
    add(u"Vater"_s, 0);
    add(u"Mutter"_s, 1);
    // stored out of birth order
    add(u"Jung"_s, 0, u"Vater"_s, u"Mutter"_s, u"1860.01.01"_s);
    add(u"Alt"_s, 1, u"Vater"_s, u"Mutter"_s, u"1850.01.01"_s);
    add(u"Mitte"_s, 0, u"Vater"_s, QString(), u"1855.06.00"_s);
    add(u"Enkel"_s, 2, QString(), u"Alt"_s, u"1880.00.00"_s);

    int count = -1;
    EXPECT_EQ(build(kDown, u"Vater"_s, 20, &count), u"Vater(Alt(Enkel) Mitte Jung)"_s);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(build(kDown, u"Mutter"_s, 1, &count), u"Mutter(Alt Jung)"_s);
    EXPECT_EQ(count, 2);
}

} // namespace
