/*
 * Checks the help lists that offer stored values for input: collecting distinct places or names
 * from persons, finding and reading or writing list files on disk, and the lists shipped in the
 * build directory. A THelpListCollector is made for one list kind, fed persons through addPerson
 * and read back through values(). The file tests go through helpListPath, loadHelpListFile and
 * saveHelpListFile.
 */
#include "common/TestSupport.h"
#include "store/HelpLists.h"
#include "store/Person.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Sets only residence, birth place and the two name fields, so a collector can see nothing else of
// the person.
std::unique_ptr<TPersonDetail> person(const QString &ort, const QString &geburtOrt, const QString &nachname = {},
                                      const QString &famname = {})
{
    auto p = std::make_unique<TPersonDetail>();
    p->Ort = ort;
    p->GeburtOrt = geburtOrt;
    p->Nachname = nachname;
    p->Famname = famname;
    return p;
}

TEST(HelpLists, CollectorAddsEachValueOnceSortedWithoutCase)
{
    // An Orte collector takes both Ort and GeburtOrt, as the Aarau/Zürich person shows.
    THelpListCollector places(THelpList::Orte);
    places.addPerson(*person(u"Bern"_s, u"Bern"_s));          // residence and birth place
    // Blanks around a value are trimmed, and empty or blank-only places add nothing, so " zürich "
    // is listed as "zürich".
    places.addPerson(*person(u" zürich "_s, u""_s));
    places.addPerson(*person(u"Aarau"_s, u"Zürich"_s));
    places.addPerson(*person(u"bern"_s, u"   "_s));           // other case is another value
    // Values are sorted without case, and values equal without case stay in the order they came
    // in: Bern was added before bern, and zürich before Zürich.
    EXPECT_EQ(places.values(), (QStringList{u"Aarau"_s, u"Bern"_s, u"bern"_s, u"zürich"_s, u"Zürich"_s}));

    THelpListCollector names(THelpList::Namen);
    // A Namen collector takes both Nachname and Famname, and each name from either field is listed
    // once.
    names.addPerson(*person({}, {}, u"Meier"_s, u"Huber"_s));
    names.addPerson(*person({}, {}, u"Huber"_s, u"Meier"_s));
    EXPECT_EQ(names.values(), (QStringList{u"Huber"_s, u"Meier"_s}));

    THelpListCollector religions(THelpList::Religionen);
    auto p = person(u"Bern"_s, {});
    p->Religion = u"reformiert"_s;
    religions.addPerson(*p);
    // A Religionen collector gains nothing from addPerson, even when Religion is set.
    EXPECT_TRUE(religions.values().isEmpty());
}

TEST(HelpLists, FilesMatchWithoutCaseAndReadOldAnsiText)
{
    QTemporaryDir dir;
    // An upper-case file name with CRLF line ends, one empty line and single-byte text that is not
    // UTF-8.
    writeBytes(QDir(dir.path()).filePath(u"NAME.LST"_s), "M\xfcller\r\n\r\nB\xe4r\r\n");
    // The existing NAME.LST stands for the Namen list, so no second name file is created and the
    // directory ends up with eight files.
    createMissingHelpLists(dir.path());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{u"Beruf.lst"_s, u"Land.lst"_s, u"NAME.LST"_s, u"Ort.lst"_s, u"Religion.lst"_s,
                           u"quelle.lst"_s, u"selpers.lst"_s, u"vorname.lst"_s}));
    // helpListPath finds the file whatever its case; loading drops the empty line and the CRs and
    // turns the old text into the names shown.
    EXPECT_EQ(loadHelpListFile(helpListPath(dir.path(), THelpList::Namen)), (QStringList{u"Müller"_s, u"Bär"_s}));

    ASSERT_TRUE(saveHelpListFile(helpListPath(dir.path(), THelpList::Namen), {u"Müller"_s, u"Bär"_s, u"Ößer"_s}));
    // Saving writes UTF-8 with LF ends and a final newline into the same NAME.LST; the literal is
    // split so that "er" is not read as part of the hex escape.
    EXPECT_EQ(readBytes(QDir(dir.path()).filePath(u"NAME.LST"_s)), "M\xc3\xbcller\nB\xc3\xa4r\n\xc3\x96\xc3\x9f" "er\n");
    // A missing file loads as an empty list.
    EXPECT_EQ(loadHelpListFile(QDir(dir.path()).filePath(u"fehlt.lst"_s)), QStringList());
}

TEST(HelpLists, SuppliedListsHaveRealContent)
{
    // The lists lie beside the programs in the build directory.
    const QString dir = QString::fromUtf8(KINLORE_BINARY_DIR);
    QStringList places = loadHelpListFile(QDir(dir).filePath(u"Buergerorte.txt"_s));
    // More than 300 entries, the named places among them; removeDuplicates returning 0 shows there
    // are no repeats.
    EXPECT_GT(places.size(), 300);
    for (const QString &place : {u"Bern BE"_s, u"Zürich ZH"_s, u"Trub BE"_s, u"Glarus GL"_s, u"Genève GE"_s})
        EXPECT_TRUE(places.contains(place)) << place.toStdString();
    EXPECT_EQ(places.removeDuplicates(), 0);

    const QStringList religions = loadHelpListFile(QDir(dir).filePath(u"Religion.lst"_s));
    for (const QString &r : {u"römisch-katholisch"_s, u"evangelisch-reformiert"_s, u"christkatholisch"_s,
                             u"jüdisch"_s, u"konfessionslos"_s})
        EXPECT_TRUE(religions.contains(r)) << r.toStdString();
}

} // namespace
