/*
 * Tests four helpers used around person views: the drag payload for persons, the history and
 * favourites held by TFavouriteLists with their size limits, how those lists are stored in the
 * Verlauf and Favoriten sections of a ".kl" through TIniFile, and window geometry kept in
 * QSettings under Forms. person() builds a minimal TPerson whose identText becomes the list text,
 * and kMorning is a fixed time, so the history text is predictable.
 */
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "shell/FavouriteLists.h"
#include "shell/FormGeometry.h"
#include "shell/PersonMime.h"
#include "base/IniFile.h"
#include "store/Person.h"

#include <QDir>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Only Id, Vorname and a fixed Nachname are set.
TPerson person(int id, const QString &vorname)
{
    TPerson p;
    p.Id = id;
    p.Vorname = vorname;
    p.Nachname = u"Meier"_s;
    return p;
}

// Fixed time base; the tests add offsets in seconds.
const QDateTime kMorning(QDate(2024, 3, 5), QTime(9, 7));

// ---------------------------------------------------------------- person drag data

TEST(PersonMime, RoundTripsViewsAndLists)
{
    // A view drag, a list drag with a large id, and an empty list whose current person is 0.
    const TPersonDragData cases[] = {
        {TPersonDragData::TOrigin::View, 12, {12}},
        {TPersonDragData::TOrigin::List, 7, {3, 7, 1000000}},
        {TPersonDragData::TOrigin::List, 0, {}},
    };
    for (const TPersonDragData &data : cases) {
        // Failures are tagged with the current person's id.
        SCOPED_TRACE(data.currentPerson);
        QMimeData mime;
        setPersonDragData(mime, data);
        // Decoding gives std::optional; a value equal to the input shows that nothing was lost.
        const std::optional<TPersonDragData> back = personDragData(&mime);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, data);
    }
}

TEST(PersonMime, RejectsForeignAndDamagedPayloads)
{
    // Each payload carries the person MIME type but is malformed in the part its name gives, so
    // none may decode.
    const struct
    {
        const char *name;
        QByteArray payload;
    } cases[] = {
        {"empty", ""},
        {"no origin", "12;3"},
        {"unknown origin", "X;1;1"},
        {"current not a number", "L;a;1"},
        {"id not a number", "L;1;1,x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData mime;
        mime.setData(personMimeType(), c.payload);
        EXPECT_FALSE(personDragData(&mime));
    }
    // Data without the person type, and a null pointer, also give no value.
    QMimeData text;
    text.setText(u"12"_s);
    EXPECT_FALSE(personDragData(&text));
    EXPECT_FALSE(personDragData(nullptr));

    QMimeData negative;
    // The payload is accepted, but the current person -4 becomes 0 and the ids -1 and 0 are
    // dropped, leaving only 5.
    negative.setData(personMimeType(), "L;-4;-1,0,5");
    const std::optional<TPersonDragData> data = personDragData(&negative);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->currentPerson, 0);
    EXPECT_EQ(data->markedPersons, QList<int>{5});
}

// ---------------------------------------------------------------- history

TEST(History, SamePersonThreeTimesLeavesOneEntryOnTopWithTheLatestTime)
{
    TFavouriteLists lists;
    lists.addToHistory(person(1, u"Anna"_s), kMorning);
    lists.addToHistory(person(2, u"Berta"_s), kMorning.addSecs(60));
    lists.addToHistory(person(1, u"Anna"_s), kMorning.addSecs(120));
    lists.addToHistory(person(3, u"Clara"_s), kMorning.addSecs(180));
    // The entry text is the time of the latest add, two spaces and identText; kMorning plus 3600 s
    // shows 10:07.
    lists.addToHistory(person(1, u"Anna"_s), kMorning.addSecs(3600));

    // Three distinct persons, most recently added first: 1, then 3, then 2.
    ASSERT_EQ(lists.history().size(), 3);
    EXPECT_EQ(lists.history()[0].id, 1);
    EXPECT_EQ(lists.history()[0].text, u"05.03. 10:07  "_s + person(1, u"Anna"_s).identText());
    EXPECT_EQ(lists.history()[1].id, 3);
    EXPECT_EQ(lists.history()[2].id, 2);
}

TEST(History, KeepsTheNewestThirty)
{
    TFavouriteLists lists;
    // 31 adds against a limit of 30 drop id 1, the oldest.
    for (int id = 1; id <= 31; ++id)
        lists.addToHistory(person(id, u"P"_s), kMorning);
    ASSERT_EQ(lists.history().size(), 30);
    EXPECT_EQ(lists.history().first().id, 31);
    EXPECT_EQ(lists.history().last().id, 2);

    // A person already listed moves up without pushing anybody out.
    lists.addToHistory(person(2, u"P"_s), kMorning);
    // Id 2 was last; moving it to the top keeps the size at 30 and leaves id 3 last.
    EXPECT_EQ(lists.history().size(), 30);
    EXPECT_EQ(lists.history().first().id, 2);
    EXPECT_EQ(lists.history().last().id, 3);
}

// ---------------------------------------------------------------- favourites

TEST(Favourites, TheHundredAndFirstPushesOutTheFirstAdded)
{
    TFavouriteLists lists;
    // Only id 1 is marked.
    for (int id = 1; id <= 100; ++id)
        lists.addToFavourites(person(id, u"P"_s), id == 1);
    ASSERT_EQ(lists.favourites().size(), 100);
    // The 101st entry pushes out id 1, the first added, and its mark goes with it; new entries go
    // to the end.
    lists.addToFavourites(person(101, u"P"_s), true);
    ASSERT_EQ(lists.favourites().size(), 100);
    EXPECT_EQ(lists.favourites().first().id, 2);
    EXPECT_EQ(lists.favourites().last().id, 101);
    EXPECT_EQ(lists.markedFavourites(), QList<int>{101});
}

TEST(Favourites, APersonIsNeverListedTwice)
{
    TFavouriteLists lists;
    lists.addToFavourites(person(5, u"Anna"_s), false);
    // A second add of id 5 is ignored: the text and the unmarked state of the first add stay.
    lists.addToFavourites(person(5, u"Anna-Maria"_s), true);
    ASSERT_EQ(lists.favourites().size(), 1);
    EXPECT_FALSE(lists.favourites()[0].marked);
    EXPECT_EQ(lists.favourites()[0].text, person(5, u"Anna"_s).identText());
}

TEST(Favourites, RemovesSelectedEntriesWhateverTheirOrder)
{
    TFavouriteLists lists;
    for (int id = 1; id <= 6; ++id)
        lists.addToFavourites(person(id, u"P"_s), false);
    // The numbers are positions, not ids: positions 1, 4 and 5 hold ids 2, 5 and 6, which go; the
    // repeated 1 counts once and 99, beyond the list, is ignored, leaving 1, 3 and 4.
    lists.removeFavourites({1, 4, 1, 5, 99});
    QList<int> ids;
    for (const TFavouriteEntry &e : lists.favourites())
        ids << e.id;
    EXPECT_EQ(ids, (QList<int>{1, 3, 4}));
}

// ---------------------------------------------------------------- storage

class ListStorageTest : public ::testing::Test
{
protected:
    // The ".kl" inside the temporary directory; it exists only once a test writes it.
    QString path() const { return QDir(m_dir.path()).filePath(u"Familie.kl"_s); }
    QTemporaryDir m_dir;
};

TEST_F(ListStorageTest, RoundTripsThroughTheConfigurationFile)
{
    TFavouriteLists lists;
    for (int id = 1; id <= 30; ++id)
        lists.addToHistory(person(id, u"Person %1"_s.arg(id)), kMorning.addSecs(id * 60));
    lists.addToFavourites(person(7, u"Jörg"_s), true);
    lists.addToFavourites(person(3, u"Anna"_s), false);
    // A file already holding another section, which must survive, and a stale Verlauf key id99,
    // which the save must remove.
    writeBytes(path(), "[Allgemein]\nTitel=Test\n[Verlauf]\nid99=1\n");
    {
        TIniFile file(path());
        // saveLists changes the TIniFile in memory; updateFile writes it to disk.
        lists.saveLists(file);
        ASSERT_TRUE(file.updateFile());
    }
    const TIniFile file(path());
    EXPECT_EQ(file.readString(u"Allgemein"_s, u"Titel"_s, QString()), u"Test"_s);
    // Stored oldest first; stale keys of an earlier save are gone.
    EXPECT_EQ(file.readInteger(u"Verlauf"_s, u"id0"_s, 0), 1);
    EXPECT_EQ(file.readInteger(u"Verlauf"_s, u"id29"_s, 0), 30);
    EXPECT_FALSE(file.valueExists(u"Verlauf"_s, u"id99"_s));
    // ch0 is true because id 7, added first and marked, is stored first.
    EXPECT_TRUE(file.readBool(u"Favoriten"_s, u"ch0"_s, false));

    TFavouriteLists back;
    // Loading restores both lists equal to what was saved, texts included.
    back.loadLists(file);
    EXPECT_EQ(back.history(), lists.history());
    EXPECT_EQ(back.favourites(), lists.favourites());
}

TEST_F(ListStorageTest, ReadingStopsAtTheFirstGap)
{
    // Favoriten has id0 and id1, then a gap before id3; Verlauf has id0 and id1, then a gap before
    // id5. A missing ch key reads as unmarked.
    writeBytes(path(), "[Favoriten]\nid0=4\nt0=Vier\nch0=1\nid1=5\nt1=Fünf\nid3=7\n"
                       "[Verlauf]\nid0=1\nt0=alt\nid1=2\nt1=neu\nid5=9\n");
    TFavouriteLists lists;
    lists.loadLists(TIniFile(path()));
    ASSERT_EQ(lists.favourites().size(), 2);
    EXPECT_EQ(lists.favourites()[1], (TFavouriteEntry{5, u"Fünf"_s, false}));
    ASSERT_EQ(lists.history().size(), 2);
    // Verlauf is stored oldest first, so the loaded history puts id 2 ("neu") first.
    EXPECT_EQ(lists.history()[0], (THistoryEntry{2, u"neu"_s}));
}

TEST_F(ListStorageTest, ReadsAtMostThousandAndOneEntries)
{
    QByteArray text = "[Favoriten]\n";
    // 1005 keys without a gap; loading stops after 1001, more than the 100 that addToFavourites
    // keeps.
    for (int n = 0; n < 1005; ++n)
        text += "id" + QByteArray::number(n) + "=" + QByteArray::number(n + 1) + "\n";
    writeBytes(path(), text);
    TFavouriteLists lists;
    lists.loadLists(TIniFile(path()));
    EXPECT_EQ(lists.favourites().size(), 1001);
}

// ---------------------------------------------------------------- window geometry

TEST(FormGeometry, StoresFourValuesPerClassUnderForms)
{
    // Removing the Forms group first keeps earlier runs from affecting the result.
    QSettings settings(u"Kinlore"_s, u"Kinlore"_s);
    settings.remove(u"Forms"_s);
    // The arguments are width, height, top and left, as the keys read back below show.
    writeFormGeometry(u"TTestForm"_s, 300, 200, 40, 50);
    settings.sync();
    EXPECT_EQ(settings.value(u"Forms/TTestForm_width"_s).toInt(), 300);
    EXPECT_EQ(settings.value(u"Forms/TTestForm_height"_s).toInt(), 200);
    EXPECT_EQ(settings.value(u"Forms/TTestForm_top"_s).toInt(), 40);
    EXPECT_EQ(settings.value(u"Forms/TTestForm_left"_s).toInt(), 50);

    settings.remove(u"Forms/TTestForm_top"_s);
    // With top gone and left not a number, both read as empty, while width and height still read.
    settings.setValue(u"Forms/TTestForm_left"_s, u"links"_s);
    settings.sync();
    const TFormGeometry g = readFormGeometry(u"TTestForm"_s);
    EXPECT_EQ(g.width, 300);
    EXPECT_EQ(g.height, 200);
    EXPECT_FALSE(g.top);
    EXPECT_FALSE(g.left);
    // A class never stored gives an empty width.
    EXPECT_FALSE(readFormGeometry(u"TUnbekannt"_s).width);
}

TEST(FormGeometry, NothingIsSavedWhileRestoring)
{
    QSettings settings(u"Kinlore"_s, u"Kinlore"_s);
    settings.remove(u"Forms"_s);
    {
        // While the guard lives, writeFormGeometry stores nothing; once it is gone, writing works
        // again.
        TGeometryRestoreGuard guard;
        writeFormGeometry(u"TTestForm"_s, 1, 2, 3, 4);
    }
    EXPECT_FALSE(readFormGeometry(u"TTestForm"_s).width);
    writeFormGeometry(u"TTestForm"_s, 1, 2, 3, 4);
    EXPECT_EQ(readFormGeometry(u"TTestForm"_s).width, 1);
}

} // namespace
