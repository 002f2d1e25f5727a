/*
 * Tests TIniFile's reading, case-insensitive lookup, typed conversion, encoding handling and
 * rewriting, and the case-insensitive file lookup of the text file helpers. Each fixture test
 * writes raw bytes into a fresh temporary directory, opens a TIniFile on them, and checks the
 * values read back or the bytes written. Changes reach the disk only through updateFile(). So the
 * tests that check the file call it first, then read the bytes or open a second TIniFile on the
 * same path.
 */
#include "common/TestSupport.h"
#include "base/IniFile.h"
#include "base/TextFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Gives each test its own QTemporaryDir, which is removed with the fixture, so one test's files
// never show up in another.
class IniFileTest : public ::testing::Test
{
protected:
    // Only joins the name to the temporary directory and creates nothing, so the nested name used
    // further down points into directories that do not exist.
    QString path(const QString &name = u"test.kl"_s) const { return QDir(m_dir.path()).filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, ReadsValuesAsStoredOrUnquoted)
{
    // Only a matching pair of quotes around the whole value is stripped: a mismatched or lone
    // quote stays, and so do inner quotes. Blanks around key and value are trimmed, and only the
    // first equals sign splits key from value.
    writeBytes(path(), "[Allgemein]\n"
                       "Titel='Familie Meier'\n"
                       "Doppelt=\"Familie Huber\"\n"
                       "Innen=Peter 'Pit' Meier\n"
                       "Ungleich='offen\"\n"
                       "Einzeln='\n"
                       "Leer=\n"
                       "  Leerraum  =   mit Rand   \n"
                       "Gleich=a=b\n"
                       "; Titel=Kommentar\n");
    const TIniFile ini(path());
    const struct { const char *key; QString expected; } cases[] = {
        {"Titel", u"Familie Meier"_s},
        {"Doppelt", u"Familie Huber"_s},
        {"Innen", u"Peter 'Pit' Meier"_s},
        {"Ungleich", u"'offen\""_s},
        {"Einzeln", u"'"_s},
        {"Leer", u""_s},
        {"Leerraum", u"mit Rand"_s},
        {"Gleich", u"a=b"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // SCOPED_TRACE names the key in a failure message; without it every case in the loop would
        // report the same line.
        EXPECT_EQ(ini.readString(u"Allgemein"_s, QString::fromLatin1(c.key), u"default"_s), c.expected);
    }
    // A missing key gives the default, while Leer, present with an empty value, gives an empty
    // text.
    EXPECT_EQ(ini.readString(u"Allgemein"_s, u"Fehlt"_s, u"default"_s), u"default"_s);
    // The count of 8 shows that the commented line is not a key and that Leer is one.
    EXPECT_EQ(ini.keys(u"Allgemein"_s).size(), 8);
}

TEST_F(IniFileTest, NamesCompareWithoutCase)
{
    // Section and key names match regardless of case. A write through a differently cased name
    // updates the existing entry, which keeps the spelling first read, as the keys and sections
    // lists show.
    writeBytes(path(), "[DARSTELLUNG]\nneuefenster=0\n");
    TIniFile ini(path());
    EXPECT_FALSE(ini.readBool(u"Darstellung"_s, u"NeueFenster"_s, true));
    ini.writeBool(u"darstellung"_s, u"NEUEFENSTER"_s, true);
    EXPECT_EQ(ini.keys(u"Darstellung"_s), QStringList{u"neuefenster"_s});
    EXPECT_EQ(ini.sections(), QStringList{u"DARSTELLUNG"_s});
}

TEST_F(IniFileTest, TypedReadsFallBackToTheDefault)
{
    // readInteger takes a leading minus and a $ prefix for hex, so $FF gives 255. readBool takes
    // 1/0 and True/false in any case and returns the default for other text, which the two reads
    // of text show by flipping it. readFloat accepts both comma and point as the decimal
    // separator.
    writeBytes(path(), "[S]\nzahl=42\nnegativ=-2\nhex=$FF\ntext=abc\nleer=\n"
                       "eins=1\nnull=0\nwahr=True\nfalsch=false\nkomma=1,5\npunkt=2.25\n");
    const TIniFile ini(path());
    const QString s = u"S"_s;
    EXPECT_EQ(ini.readInteger(s, u"zahl"_s, 7), 42);
    EXPECT_EQ(ini.readInteger(s, u"negativ"_s, 7), -2);
    EXPECT_EQ(ini.readInteger(s, u"hex"_s, 7), 255);
    EXPECT_EQ(ini.readInteger(s, u"text"_s, 7), 7);
    EXPECT_EQ(ini.readInteger(s, u"leer"_s, 7), 7);
    EXPECT_EQ(ini.readInteger(s, u"fehlt"_s, 7), 7);
    EXPECT_TRUE(ini.readBool(s, u"eins"_s, false));
    EXPECT_FALSE(ini.readBool(s, u"null"_s, true));
    EXPECT_TRUE(ini.readBool(s, u"wahr"_s, false));
    EXPECT_FALSE(ini.readBool(s, u"falsch"_s, true));
    EXPECT_TRUE(ini.readBool(s, u"text"_s, true));
    EXPECT_FALSE(ini.readBool(s, u"text"_s, false));
    EXPECT_DOUBLE_EQ(ini.readFloat(s, u"komma"_s, 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.readFloat(s, u"punkt"_s, 0), 2.25);
    EXPECT_DOUBLE_EQ(ini.readFloat(s, u"text"_s, 9.5), 9.5);
}

TEST_F(IniFileTest, WindowsAnsiFileReadsWithUmlauts)
{
    // Written by an older version in the Windows ANSI code page.
    writeBytes(path(), "[Allgemein]\r\nTitel='Familie M\xfcller'\r\n[Benutzer]\r\n"
                       "Adresse1=Hauptstra\xdf" "e 5\r\nMail1=Preis 5 \x80\r\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.readString(u"Allgemein"_s, u"Titel"_s, {}), u"Familie Müller"_s);
    EXPECT_EQ(ini.readString(u"Benutzer"_s, u"Adresse1"_s, {}), u"Hauptstraße 5"_s);
    EXPECT_EQ(ini.readString(u"Benutzer"_s, u"Mail1"_s, {}), u"Preis 5 €"_s);

    // updateFile() writes UTF-8, so the rewritten file holds the title as UTF-8 bytes, and a fresh
    // TIniFile on it reads the street unchanged. ASSERT stops the test if the write failed, since
    // the checks below would otherwise read the old bytes.
    ASSERT_TRUE(ini.updateFile());
    const QByteArray written = readBytes(path());
    EXPECT_TRUE(written.contains("Familie M\xc3\xbcller")) << written.toStdString();
    EXPECT_EQ(TIniFile(path()).readString(u"Benutzer"_s, u"Adresse1"_s, {}), u"Hauptstraße 5"_s);
}

TEST_F(IniFileTest, Utf8WithByteOrderMarkReads)
{
    // The leading byte order mark is skipped instead of becoming part of the first section name,
    // and the rest decodes as UTF-8.
    writeBytes(path(), "\xef\xbb\xbf[Allgemein]\nTitel=Z\xc3\xbcrich\n");
    EXPECT_EQ(TIniFile(path()).readString(u"Allgemein"_s, u"Titel"_s, {}), u"Zürich"_s);
}

TEST_F(IniFileTest, EraseAndRewriteKeepsOtherSectionsAndComments)
{
    // The expected text shows what updateFile() keeps. The header comment and the comment inside A
    // stay, and the erased section and key vanish even though they were named in another case. A
    // blank line goes before each section header, and a new key is appended at the end of its
    // section. The new section D goes to the end of the file, and a line break inside a value is
    // written as a blank, so the value stays on one line.
    writeBytes(path(), "; Kinlore\n[A]\nx=1\n; bleibt\ny=2\n\n[B]\nz=3\n[C]\nw=4\n");
    TIniFile ini(path());
    ini.eraseSection(u"b"_s);
    ini.deleteKey(u"A"_s, u"X"_s);
    ini.writeString(u"A"_s, u"neu"_s, u"zwei\nZeilen"_s);
    ini.writeInteger(u"D"_s, u"n"_s, -5);
    ASSERT_TRUE(ini.updateFile());

    EXPECT_EQ(QString::fromUtf8(readBytes(path())),
              u"; Kinlore\n\n[A]\n; bleibt\ny=2\nneu=zwei Zeilen\n\n[C]\nw=4\n\n[D]\nn=-5\n"_s);
    const TIniFile again(path());
    // Reopening shows the sections in file order and that lookups still ignore case.
    EXPECT_EQ(again.sections(), (QStringList{u"A"_s, u"C"_s, u"D"_s}));
    EXPECT_FALSE(again.sectionExists(u"B"_s));
    EXPECT_FALSE(again.valueExists(u"A"_s, u"x"_s));
    EXPECT_TRUE(again.valueExists(u"a"_s, u"Y"_s));
}

TEST_F(IniFileTest, MissingFileStartsEmptyAndAFailedWriteReportsIt)
{
    // A missing file opens empty with wasRead() false, and updateFile() creates it. The second
    // path lies in directories that do not exist, so updateFile() returns false instead of
    // creating them.
    TIniFile fresh(path(u"neu.kl"_s));
    EXPECT_FALSE(fresh.wasRead());
    fresh.writeString(u"Allgemein"_s, u"Titel"_s, u"x"_s);
    EXPECT_TRUE(fresh.updateFile());
    EXPECT_TRUE(TIniFile(path(u"neu.kl"_s)).wasRead());

    TIniFile nowhere(path(u"fehlt/ort/x.kl"_s));
    nowhere.writeString(u"A"_s, u"b"_s, u"c"_s);
    EXPECT_FALSE(nowhere.updateFile());
}

TEST(TextFile, FindsFilesWithoutRegardToCase)
{
    QTemporaryDir dir;
    writeBytes(QDir(dir.path()).filePath(u"ORT.LST"_s), "Bern\n");
    // A name that matches an existing file without regard to case gives that file's real spelling;
    // otherwise the name comes back as asked. readTextLines returns the found file's lines without
    // their line ends.
    EXPECT_EQ(QFileInfo(findFileIgnoringCase(dir.path(), u"ort.lst"_s)).fileName(), u"ORT.LST"_s);
    EXPECT_EQ(QFileInfo(findFileIgnoringCase(dir.path(), u"name.lst"_s)).fileName(), u"name.lst"_s);
    EXPECT_EQ(readTextLines(findFileIgnoringCase(dir.path(), u"Ort.Lst"_s)), QStringList{u"Bern"_s});
}

} // namespace
