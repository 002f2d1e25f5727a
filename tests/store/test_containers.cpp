/*
 * Exercises the owning object lists and the person containers built on them. TCounted keeps a
 * static count of live objects, so the tests can see which list frees what: owning versus
 * borrowing lists, deleteAt, put, extract and clear. The sorted lists order items through
 * compareKeys, or through keyOf for a key derived from each item, and follow a duplicate mode when
 * two keys compare equal. TPersonList, TVerzeichnis and PersonIdSet are checked for ordering,
 * case-insensitive lookup, grouping of entries under headings and set membership.
 */
#include "common/TestSupport.h"
#include "base/ObjectList.h"
#include "store/Person.h"
#include "store/PersonIdSet.h"
#include "store/PersonList.h"
#include "store/Verzeichnis.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Counts live instances, so a test sees what a list freed.
struct TCounted
{
    // Every construction adds one to the shared count and every destruction takes one away, so a
    // test that first resets alive to 0 can read off how many objects are still undeleted.
    explicit TCounted(int v = 0) : value(v) { ++alive; }
    ~TCounted() { --alive; }
    int value;
    static inline int alive = 0;
};

// Orders items by value: the result is negative when a's value is smaller and zero when the values
// are equal, and zero is what the duplicate modes treat as a clash.
class TByValue : public TSortedObjectList<TCounted>
{
public:
    using TSortedObjectList::TSortedObjectList;

protected:
    int compareKeys(const TCounted *const &a, const TCounted *const &b) const override
    {
        return a->value - b->value;
    }
};

// A list keyed by a number derived from the object.
class TByNumber : public TSortedObjectList<TCounted, int>
{
public:
    using TSortedObjectList::TSortedObjectList;

protected:
    // The item's value is the key, so search() can take a bare int without needing a TCounted to
    // compare against.
    int keyOf(const TCounted *item) const override { return item->value; }
    // Returns -1, 0 or 1, because the bool from a > b converts to 1 or 0.
    int compareKeys(const int &a, const int &b) const override { return a < b ? -1 : a > b; }
};

// Runs f and returns the message of any EListError it throws, or an empty string if it throws
// nothing; any other exception passes through to the test.
QString listErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EListError &e) {
        return e.message();
    }
    return QString();
}

TEST(ObjectList, IndexErrorsAndOwnership)
{
    TCounted::alive = 0;
    {
        TObjectList<TCounted> list;
        EXPECT_EQ(list.add(new TCounted(1)), 0);
        EXPECT_EQ(list.add(new TCounted(3)), 1);
        list.insert(1, new TCounted(2));
        list.insert(3, new TCounted(4));  // insert at count appends
        ASSERT_EQ(list.count(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(list.get(i)->value, i + 1);

        // The valid indexes for get and deleteAt run from 0 to count-1, while insert also accepts
        // count itself; index 5 lies past count 4 and is refused.
        EXPECT_EQ(listErrorOf([&] { list.get(4); }), u"SListIndexError"_s);
        EXPECT_EQ(listErrorOf([&] { list.get(-1); }), u"SListIndexError"_s);
        EXPECT_EQ(listErrorOf([&] { list.insert(5, nullptr); }), u"SListIndexError"_s);
        EXPECT_EQ(listErrorOf([&] { list.deleteAt(4); }), u"SListIndexError"_s);

        TCounted *third = list.get(2);
        EXPECT_EQ(list.indexOf(third), 2);
        TCounted stranger;
        EXPECT_EQ(list.indexOf(&stranger), -1);

        list.deleteAt(0);  // frees
        // Three objects are left in the list, plus `stranger`, which lives on the stack.
        EXPECT_EQ(TCounted::alive, 3 + 1);
        list.put(0, new TCounted(9));  // frees the replaced one
        EXPECT_EQ(TCounted::alive, 3 + 1);
        // extract hands the object back without freeing it, so the caller deletes it; the count
        // drops from 3 to 2.
        delete list.extract(0);
        EXPECT_EQ(list.count(), 2);
    }
    // Leaving the scope frees the list's two remaining objects and destroys `stranger`.
    EXPECT_EQ(TCounted::alive, 0);

    TCounted kept(7);
    {
        // Built with false, the list does not own its items, so deleteAt, clear and the destructor
        // all leave `kept` alive.
        TObjectList<TCounted> borrowed(false);
        borrowed.add(&kept);
        borrowed.deleteAt(0);
        borrowed.add(&kept);
        borrowed.clear();
        borrowed.add(&kept);
    }
    EXPECT_EQ(TCounted::alive, 1);  // only `kept`
}

TEST(ObjectList, CapacityGrowsBy4Then8Then16)
{
    TObjectList<TCounted> list;
    EXPECT_EQ(list.capacity(), 0);
    QList<int> capacities;
    for (int i = 0; i < 50; ++i) {
        list.add(new TCounted(i));
        // A capacity is recorded only when it changes, giving one entry per growth. Fifty adds
        // pass 48, so the last capacity is 64, and the step grows from 4 up to 16.
        if (capacities.isEmpty() || capacities.last() != list.capacity())
            capacities << list.capacity();
    }
    EXPECT_EQ(capacities, (QList<int>{4, 8, 16, 32, 48, 64}));
    list.clear();
    EXPECT_EQ(list.capacity(), 0);
}

TEST(SortedObjectList, DuplicateModes)
{
    TCounted::alive = 0;
    {
        TByValue ignore(TDuplicates::Ignore);
        for (int v : {5, 1, 3, 9, 7})
            ignore.add(new TCounted(v));
        ASSERT_EQ(ignore.count(), 5);
        // After sorting, the values are 1, 3, 5, 7, 9, so position i holds 2i+1.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(ignore.get(i)->value, 2 * i + 1);
        auto *dup = new TCounted(3);
        // Ignore mode returns -1 and does not take the object, so the caller must still delete it.
        EXPECT_EQ(ignore.add(dup), -1);
        EXPECT_EQ(ignore.count(), 5);
        delete dup;  // an ignored object stays the caller's

        TByValue accept(TDuplicates::Accept);
        auto *first = new TCounted(3);
        auto *second = new TCounted(3);
        accept.add(new TCounted(1));
        accept.add(first);
        accept.add(new TCounted(5));
        // In Accept mode the new object goes in front of the equal one already in the list, at
        // index 1.
        EXPECT_EQ(accept.add(second), 1);
        EXPECT_EQ(accept.get(1), second);  // before the equal one already there
        EXPECT_EQ(accept.get(2), first);

        TByValue error(TDuplicates::Error);
        error.add(new TCounted(3));
        auto *clash = new TCounted(3);
        EXPECT_EQ(listErrorOf([&] { error.add(clash); }), u"Duplicate Object index"_s);
        delete clash;
        // put would let the caller place an object at any position and break the order, so a
        // sorted list refuses it.
        EXPECT_EQ(listErrorOf([&] { error.put(0, nullptr); }), u"Cannot <Put> an Object in a sorted list!"_s);
    }
    EXPECT_EQ(TCounted::alive, 0);
}

TEST(SortedObjectList, SearchByDerivedKey)
{
    TByNumber list(TDuplicates::Accept);
    for (int v : {40, 10, 30, 20, 30})
        list.add(new TCounted(v));
    // With the keys 10, 20, 30, 30, 40, a search for 30 gives index 2, the first of the two equal
    // keys. A key that lies between others or past the end gives -1.
    EXPECT_EQ(list.search(10), 0);
    EXPECT_EQ(list.search(30), 2);
    EXPECT_EQ(list.search(40), 4);
    EXPECT_EQ(list.search(25), -1);
    EXPECT_EQ(list.search(99), -1);
    TByNumber empty;
    EXPECT_EQ(empty.search(1), -1);
}

// Builds a shared TPerson that carries only the given Id.
std::shared_ptr<TPerson> person(int id)
{
    auto p = std::make_shared<TPerson>();
    p->Id = id;
    return p;
}

TEST(PersonList, SortedCaseInsensitiveWithDuplicates)
{
    TPersonList list;
    list.add(u"Zürich"_s, person(1));
    list.add(u"bern"_s, person(2));
    list.add(u"Aarau"_s, person(3));
    list.add(u"Bern"_s, person(4));
    // "Ärzte" sorts right after "Aarau" and before "Basel", so the umlaut is ordered with its base
    // letter.
    list.add(u"Ärzte"_s, person(5));
    list.add(u"Basel"_s, person(6));
    ASSERT_EQ(list.count(), 6);
    QStringList texts;
    QList<int> ids;
    for (int i = 0; i < list.count(); ++i) {
        texts << list.text(i);
        ids << list.person(i)->Id;
    }
    EXPECT_EQ(texts, (QStringList{u"Aarau"_s, u"Ärzte"_s, u"Basel"_s, u"Bern"_s, u"bern"_s, u"Zürich"_s}));
    EXPECT_EQ(ids, (QList<int>{3, 5, 6, 4, 2, 1}));  // the later "Bern" stands before "bern"
    // The lookup ignores case and returns the first of the equal entries, which is index 3.
    EXPECT_EQ(list.indexOf(u"BERN"_s), 3);
    EXPECT_EQ(list.indexOf(u"Luzern"_s), -1);

    list.add(u"1850.03.05"_s, person(7));  // dates sort as text
    list.add(u"1849.12.31"_s, person(8));
    EXPECT_EQ(list.text(0), u"1849.12.31"_s);
    // The two dates sort before every letter, which pushes "Aarau" from 0 to 2.
    EXPECT_EQ(list.indexOf(u"Aarau"_s), 2);
    list.clear();
    EXPECT_TRUE(list.isEmpty());
}

TEST(PersonList, ManyEntriesStayOrdered)
{
    TPersonList list;
    const QString syllables[] = {u"mü"_s, u"Ma"_s, u"ler"_s, u"ß"_s, u"Ö"_s, u"berg"_s, u"a"_s, u"Z"_s};
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        QString text;
        // Takes the base-8 digits of a scattered number and turns each into a syllable. For i = 0,
        // k is 0, so that entry's text is empty.
        for (int k = i * 7919 % 100003; k > 0; k /= 8)
            text += syllables[k % 8];
        list.add(text, nullptr);
    }
    ASSERT_EQ(list.count(), n);
    for (int i = 1; i < n; ++i)
        ASSERT_LE(compareText(list.text(i - 1), list.text(i)), 0) << i;
}

TEST(Verzeichnis, HeadingsSortedAndEachPersonOncePerHeading)
{
    auto hans = std::make_shared<TPersonDetail>();
    hans->Id = 1;
    auto anna = std::make_shared<TPersonDetail>();
    anna->Id = 2;
    {
        TVerzeichnis places;
        places.add(u"Zürich"_s, hans);
        places.add(u"Bern"_s, anna);
        places.add(u"Bern"_s, hans);
        places.add(u"bern"_s, anna);  // same heading, case ignored; already filed
        places.add(u"Aarau"_s, 2, anna);
        ASSERT_EQ(places.count(), 3);
        EXPECT_EQ(places.heading(0), u"Aarau"_s);
        EXPECT_EQ(places.heading(1), u"Bern"_s);
        EXPECT_EQ(places.heading(2), u"Zürich"_s);
        const TVerzeichnisEntry &bern = places.entry(1);
        EXPECT_EQ(bern.ids, (std::vector<int>{2, 1}));  // in filing order
        EXPECT_EQ(bern.persons[0].get(), anna.get());
        EXPECT_EQ(places.indexOf(u"ZÜRICH"_s), 2);
        EXPECT_EQ(places.indexOf(u"Basel"_s), -1);
        // hans is held by the local pointer and by the entries under "Zürich" and "Bern".
        EXPECT_EQ(hans.use_count(), 3);  // the register shares the records
    }
    EXPECT_EQ(hans.use_count(), 1);
}

TEST(Verzeichnis, RegroupByInitialBringsEqualInitialsTogether)
{
    TVerzeichnis names;
    for (const QString &h : {u"Bauer"_s, u"Ärni"_s, u"Abt"_s, u"Zahn"_s, u"Achermann"_s, u"bach"_s})
        names.add(h, 1, nullptr);
    // sorted by whole headings, "Ärni" falls between the "A" headings
    QStringList before;
    for (int i = 0; i < names.count(); ++i)
        before << names.heading(i);
    EXPECT_EQ(before, (QStringList{u"Abt"_s, u"Achermann"_s, u"Ärni"_s, u"bach"_s, u"Bauer"_s, u"Zahn"_s}));

    names.add(u"Asper"_s, 2, nullptr);  // lands after Ärni: "r" sorts before "s"
    EXPECT_EQ(names.heading(3), u"Asper"_s);
    // Headings that share an initial are brought together: "Asper" moves in front of "Ärni", and
    // the list stops counting as sorted.
    names.regroupByInitial();
    EXPECT_FALSE(names.isSorted());
    QStringList after;
    for (int i = 0; i < names.count(); ++i)
        after << names.heading(i);
    EXPECT_EQ(after, (QStringList{u"Abt"_s, u"Achermann"_s, u"Asper"_s, u"Ärni"_s, u"bach"_s, u"Bauer"_s, u"Zahn"_s}));

    names.add(u"Amsler"_s, 3, nullptr);  // no longer kept sorted: appended
    names.add(u"abt"_s, 4, nullptr);     // an existing heading still found
    ASSERT_EQ(names.count(), 8);
    EXPECT_EQ(names.heading(7), u"Amsler"_s);
    // "abt" joins the existing "Abt" entry, so that entry's ids become {1, 4}.
    EXPECT_EQ(names.entry(0).ids, (std::vector<int>{1, 4}));
    EXPECT_EQ(names.indexOf(u"amsler"_s), 7);
}

TEST(PersonIdSetTest, HoldsEveryPositiveNumber)
{
    PersonIdSet set;
    // A new set reports no change until add is called.
    EXPECT_FALSE(set.changed());
    const int numbers[] = {0, 5, 100015, 100016, 2000000000, 2147483647};
    for (int n : numbers)
        EXPECT_FALSE(set.contains(n)) << n;
    for (int n : numbers)
        set.add(n);
    EXPECT_TRUE(set.changed());
    for (int n : numbers)
        EXPECT_TRUE(set.contains(n)) << n;
    for (int n : {1, 4, 6, 100014, 100017, 1999999999, 2000000001, 2147483646, -1, -5})
        EXPECT_FALSE(set.contains(n)) << n;

    set.setChanged(false);
    set.add(-7);  // never a member
    EXPECT_FALSE(set.contains(-7));
    set.add(5);
    // Adding 5, which is already a member, still sets the changed flag.
    EXPECT_TRUE(set.changed());
    set.clear();
    EXPECT_FALSE(set.contains(5));
    EXPECT_FALSE(set.contains(2000000000));
}

} // namespace
