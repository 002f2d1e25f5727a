/*
 * These tests drive TPersonSelection, a set of positive person numbers. It can be changed one by
 * one or through selection files of one number per line, and it is kept in "selpers.lst" in a
 * database directory. Reading keeps only the lines that are whole numbers, and writing puts them
 * in ascending order with CRLF ends. A file with no number line at all is refused and leaves the
 * selection untouched. A changed flag decides whether SaveSelectionIfChanged writes, and
 * LoadSelection sets it.
 */
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "search/PersonSelection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// gtest builds a new fixture for each test, so only the process-wide selection could carry over,
// and the test that uses it clears it.
class PersonSelectionTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    // A failed ASSERT_TRUE here returns from this helper only; the calling test goes on.
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as "<missing>", so it never equals an empty file's
    // contents.
    QByteArray readFile(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
    // Errors reported by LoadSelection land in its errors list, which the tests inspect.
    TScriptedUserInterface ui;
    TPersonSelection selection;
};

// Person numbers beyond 500000 are kept: a database of a million persons
// must not lose half of them from every output restricted to the selection.
TEST_F(PersonSelectionTest, HoldsEveryPositiveNumber)
{
    // Values on both sides of 500000, up to the largest int, are kept. 0 and -4 are ignored, which
    // leaves six numbers, and selectedIds lists them ascending.
    for (int id : {1, 500000, 500001, 1000000, 2000000000, 2147483647})
        selection.SelectPerson(id);
    selection.SelectPerson(0);
    selection.SelectPerson(-4);
    EXPECT_EQ(selection.SelectedPersonCount(), 6);
    for (int id : {1, 500001, 2000000000, 2147483647})
        EXPECT_TRUE(selection.IsPersonSelected(id)) << id;
    for (int id : {0, -4, 2, 499999, 1999999999})
        EXPECT_FALSE(selection.IsPersonSelected(id)) << id;
    EXPECT_EQ(selection.selectedIds(), (std::vector<int>{1, 500000, 500001, 1000000, 2000000000, 2147483647}));

    // Clearing the flag first shows that the deselect itself sets it.
    selection.setChanged(false);
    selection.DeselectPerson(500001);
    EXPECT_TRUE(selection.changed());
    EXPECT_FALSE(selection.IsPersonSelected(500001));
    selection.DeselectPerson(500001);   // twice changes nothing more
    EXPECT_EQ(selection.SelectedPersonCount(), 5);
    selection.ClearSelection();
    EXPECT_EQ(selection.SelectedPersonCount(), 0);
    EXPECT_FALSE(selection.IsPersonSelected(2147483647));
}

TEST_F(PersonSelectionTest, ReadsTheLinesThatAreNumbers)
{
    struct TCase
    {
        const char *name;
        QByteArray content;
        std::vector<int> expected;
    };
    // Lines are trimmed, and CRLF and LF both end a line; the last line needs no end. Zero,
    // negatives and values above 2147483647 are dropped. A leading + is allowed, but 1e3, 0x10 and
    // 3.0 are not. The result is ascending without duplicates, so 9, 3, 9 gives 3, 9.
    const TCase cases[] = {
        {"text and large numbers", "5\r\nabc\r\n700000\r\n12\r\n", {5, 12, 700000}},
        {"trimmed, LF ends, no final line end", "  7 \n\t500001\n2000000000", {7, 500001, 2000000000}},
        {"zero, negative and too large numbers are ignored", "0\r\n-3\r\n2147483648\r\n99999999999999999999\r\n9\r\n",
         {9}},
        {"a sign, but no other text", "+8\r\n1e3\r\n0x10\r\n3.0\r\n", {8}},
        {"empty file", "", {}},
        {"only blank lines", "\r\n  \r\n", {}},
        {"numbers that are not ascending nor unique", "9\r\n3\r\n9\r\n", {3, 9}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(u"in.kla"_s, c.content);
        // AddSelectionFile merges into what is already selected, so each case starts empty.
        selection.ClearSelection();
        QString error;
        // An empty file, or one of blank lines only, is accepted with nothing added. A file whose
        // non-blank lines hold no number is refused instead.
        EXPECT_TRUE(selection.AddSelectionFile(path(u"in.kla"_s), &error)) << error.toStdString();
        EXPECT_EQ(selection.selectedIds(), c.expected);
    }
}

TEST_F(PersonSelectionTest, WritesAscendingLinesWithCrLf)
{
    EXPECT_TRUE(selection.WriteSelectionFile(path(u"empty.kla"_s)));
    EXPECT_EQ(readFile(u"empty.kla"_s), QByteArray());

    // Selected out of order, these are written ascending: 5, 12, 500001, 2000000000.
    for (int id : {2000000000, 12, 500001, 5})
        selection.SelectPerson(id);
    EXPECT_TRUE(selection.WriteSelectionFile(path(u"out.kla"_s)));
    EXPECT_EQ(readFile(u"out.kla"_s), QByteArray("5\r\n12\r\n500001\r\n2000000000\r\n"));

    // Round trip through a fresh selection; subtracting the same file
    // empties it again.
    TPersonSelection other;
    EXPECT_TRUE(other.ReplaceWithSelectionFile(path(u"out.kla"_s)));
    EXPECT_EQ(other.selectedIds(), selection.selectedIds());
    other.SelectPerson(77);
    // Subtracting removes only the numbers listed in the file, so 77 remains.
    EXPECT_TRUE(other.SubtractSelectionFile(path(u"out.kla"_s)));
    EXPECT_EQ(other.selectedIds(), std::vector<int>{77});
    EXPECT_TRUE(other.ReplaceWithSelectionFile(path(u"empty.kla"_s)));
    EXPECT_EQ(other.SelectedPersonCount(), 0);
}

TEST_F(PersonSelectionTest, DatabaseFileRoundTripAndChangedFlag)
{
    const QString dir = m_dir.path();
    // No "selpers.lst" yet: an empty selection, no message.
    selection.SelectPerson(3);
    // With no file in the directory, loading still empties the selection, here dropping 3, and
    // reports nothing.
    selection.LoadSelection(dir);
    EXPECT_EQ(selection.SelectedPersonCount(), 0);
    EXPECT_TRUE(ui.errors.isEmpty());

    // Persons that no longer exist in the database stay in the file.
    for (int id : {3, 500001, 2000000000})
        selection.SelectPerson(id);
    selection.SaveSelectionIfChanged(dir);
    EXPECT_FALSE(selection.changed());
    EXPECT_EQ(readFile(u"selpers.lst"_s), QByteArray("3\r\n500001\r\n2000000000\r\n"));

    TPersonSelection reopened;
    reopened.LoadSelection(dir);
    EXPECT_EQ(reopened.selectedIds(), (std::vector<int>{3, 500001, 2000000000}));
    // Loading sets the changed flag, so the file is written at every close.
    EXPECT_TRUE(reopened.changed());
    // The file is deleted first, so the check below passes only if this save wrote it again.
    QFile::remove(path(u"selpers.lst"_s));
    reopened.SaveSelectionIfChanged(dir);
    EXPECT_EQ(readFile(u"selpers.lst"_s), QByteArray("3\r\n500001\r\n2000000000\r\n"));
    // Unchanged: not written again.
    QFile::remove(path(u"selpers.lst"_s));
    reopened.SaveSelectionIfChanged(dir);
    EXPECT_FALSE(QFile::exists(path(u"selpers.lst"_s)));

    // The process-wide selection through the functions the configuration calls.
    writeFile(u"selpers.lst"_s, "8\r\n");
    // loadPersonSelection, IsPersonSelected, PersonSelection() and savePersonSelection all act on
    // one process-wide selection. Adding 2000000000 to the loaded 8 therefore saves both.
    loadPersonSelection(dir);
    EXPECT_TRUE(IsPersonSelected(8));
    PersonSelection().SelectPerson(2000000000);
    savePersonSelection(dir);
    EXPECT_EQ(readFile(u"selpers.lst"_s), QByteArray("8\r\n2000000000\r\n"));
    // Cleared so the shared selection does not reach other tests in this process.
    PersonSelection().ClearSelection();
}

TEST_F(PersonSelectionTest, ForeignOrUnreadableFilesChangeNothing)
{
    const QByteArray gedcom = "0 HEAD\r\n1 SOUR X\r\n0 @I1@ INDI\r\n0 TRLR\r\n";
    const QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    writeFile(u"family.ged"_s, gedcom);
    writeFile(u"picture.png"_s, binary);
    for (int id : {4, 500001})
        selection.SelectPerson(id);

    // A text file, a PNG header and a missing file each make replace, add and subtract fail,
    // leaving 4 and 500001 selected. The unreadable file gets the read message, and the readable
    // ones get the not-a-selection message.
    for (const QString &name : {u"family.ged"_s, u"picture.png"_s, u"missing.kla"_s}) {
        SCOPED_TRACE(name.toStdString());
        const bool missing = name == u"missing.kla"_s;
        const QString expected = missing
            ? u"Die Datei \"%1\" konnte nicht gelesen werden."_s.arg(QDir::toNativeSeparators(path(name)))
            : u"Die Datei \"%1\" ist keine Personenauswahl: keine Zeile enthält eine Personennummer. "
              u"Die Auswahl bleibt unverändert."_s.arg(QDir::toNativeSeparators(path(name)));
        QString error;
        EXPECT_FALSE(selection.ReplaceWithSelectionFile(path(name), &error));
        EXPECT_EQ(error, expected);
        EXPECT_FALSE(selection.AddSelectionFile(path(name), &error));
        EXPECT_FALSE(selection.SubtractSelectionFile(path(name), &error));
        EXPECT_EQ(selection.selectedIds(), (std::vector<int>{4, 500001}));
    }

    // A write that cannot happen keeps the file that was there.
    writeFile(u"keep.kla"_s, "1\r\n");
    // Without write permission on the directory the write fails for a normal user. Permission is
    // restored right after, so the temporary directory can be removed.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString error;
    const bool written = selection.WriteSelectionFile(path(u"keep.kla"_s), &error);
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!written) {   // (root may write anyway)
        EXPECT_EQ(error, u"Die Personenauswahl konnte nicht in die Datei \"%1\" geschrieben werden."_s.arg(
                             QDir::toNativeSeparators(path(u"keep.kla"_s))));
        EXPECT_EQ(readFile(u"keep.kla"_s), QByteArray("1\r\n"));
    }
    // A path whose directories do not exist fails as well.
    EXPECT_FALSE(selection.WriteSelectionFile(path(u"no/such/dir/x.kla"_s), &error));
}

// A damaged "selpers.lst" is reported when the database opens and is not
// overwritten by the empty selection when it closes.
TEST_F(PersonSelectionTest, DamagedDatabaseFileIsKept)
{
    const QByteArray damaged("\0\0\0garbage\xff\xfe", 12);
    writeFile(u"selpers.lst"_s, damaged);
    // These bytes hold no number line, so loading reports exactly one error and leaves the
    // selection empty.
    selection.LoadSelection(m_dir.path());
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors.first().contains(u"ist keine Personenauswahl"_s));
    EXPECT_EQ(selection.SelectedPersonCount(), 0);
    // A refused load does not set the changed flag, so this save leaves the damaged bytes in
    // place.
    selection.SaveSelectionIfChanged(m_dir.path());
    EXPECT_EQ(readFile(u"selpers.lst"_s), damaged);

    // Once the user builds a new selection it is saved.
    selection.SelectPerson(6);
    selection.SaveSelectionIfChanged(m_dir.path());
    EXPECT_EQ(readFile(u"selpers.lst"_s), QByteArray("6\r\n"));
}

} // namespace
