/*
 * Tests the GEDCOM import end to end: charset detection and decoding, splitting the byte stream
 * into lines, parsing single lines, converting dates and names, and a full run of TGedImporter
 * into a TMemoryStore. Most tests build the file in memory and hand it to the Import fixture,
 * which owns the importer, the store and a scripted user interface; they then check the stored
 * rows and the importer's message list. A few tests drive TGedLineSource, TGedEntry,
 * convertGedDate or applyGedName directly, or read files from the GEDCOM_TEST_DATA directory.
 * TagTitleMemory is shared between tests, so the test that uses it clears it before and after.
 */
#include "ImportFixture.h"
#include "MemoryStore.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "gedcom/GedCharset.h"
#include "gedcom/GedDate.h"
#include "gedcom/GedImporter.h"
#include "gedcom/GedLineSource.h"
#include "gedcom/GedRecords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Encodes text as UTF-16 by writing each QChar as two bytes, high byte first when bigEndian is set
// and low byte first otherwise. A character outside the BMP is already two surrogate units in the
// QString, so it comes out as two correct 16-bit units. With bom set, the matching byte order mark
// (FE FF or FF FE) goes in front.
QByteArray utf16(const QString &text, bool bigEndian, bool bom)
{
    QByteArray out;
    if (bom)
        out += bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- decoding

TEST(GedDecoding, NameArrivesInUnicodeForEveryCharset)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString vorname;
        TGedCharset expected;
    };
    // Every case ends in a CR LF trailer, while the lines before it end in a bare LF, so each file
    // mixes both break styles.
    const QByteArray tail = "0 TRLR\r\n";
    const Case cases[] = {
        {"ANSEL combining diaeresis before base, eszett",
         QByteArray("0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME J\xE8urgen Gro\xCF /M\xE8uller/\n") + tail,
         u"Jürgen Groß"_s, TGedCharset::Ansel},
        {"ANSEL acute, cedilla, two marks on one letter",
         QByteArray("0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Ren\xE2""e Fran\xF0""cois \xE8\xE2u\n") + tail,
         u"René François ǘ"_s, TGedCharset::Ansel},
        {"ANSEL special letters",
         QByteArray("0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME \xA1\xB1 \xA2\xB2 \xC7\n") + tail,
         u"Łł Øø ß"_s, TGedCharset::Ansel},
        {"UTF-8 declared",
         QByteArray("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME J\xC3\xBCrgen Gro\xC3\x9F /X/\n") + tail,
         u"Jürgen Groß"_s, TGedCharset::Utf8},
        {"UTF-8 with BOM, no CHAR",
         QByteArray("\xEF\xBB\xBF""0 HEAD\n0 @I1@ INDI\n1 NAME \xC3\xA4\xC3\xB6\xC3\xBC\n") + tail,
         u"äöü"_s, TGedCharset::Utf8},
        {"no CHAR, valid UTF-8",
         QByteArray("0 HEAD\n0 @I1@ INDI\n1 NAME Gr\xC3\xA4""fin\n") + tail, u"Gräfin"_s, TGedCharset::Utf8},
        {"no CHAR, not UTF-8: DOS table then Windows-1252",
         QByteArray("0 HEAD\n0 @I1@ INDI\n1 NAME J\x81rgen Gro\xE1 \x84\n") + tail, u"Jürgen Groß ä"_s,
         TGedCharset::DosAnsi},
        {"ANSI is Windows-1252",
         QByteArray("0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME J\xFCrgen Gro\xDF \x80\n") + tail,
         u"Jürgen Groß €"_s, TGedCharset::Ansi},
        {"WINDOWS is Windows-1252",
         QByteArray("0 HEAD\n1 CHAR WINDOWS\n0 @I1@ INDI\n1 NAME \xC4\xD6\xDC\n") + tail, u"ÄÖÜ"_s,
         TGedCharset::Ansi},
        {"IBMPC is code page 437",
         QByteArray("0 HEAD\n1 CHAR IBMPC\n0 @I1@ INDI\n1 NAME J\x81rgen Gro\xE1 \x84\x94\x8E\n") + tail,
         u"Jürgen Groß äöÄ"_s, TGedCharset::IbmPc},
        {"UTF-8 declared but a Windows-1252 line",
         QByteArray("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME M\xFCller\n") + tail, u"Müller"_s,
         TGedCharset::Utf8},
        // A header whose CHAR contradicts bytes that are valid UTF-8 with
        // multi-byte sequences throughout: the bytes win.
        {"ANSEL declared, UTF-8 written",
         QByteArray("0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME J\xC3\xBCrgen Gro\xC3\x9F\n") + tail,
         u"Jürgen Groß"_s, TGedCharset::Utf8},
        {"ASCII declared, UTF-8 written",
         QByteArray("0 HEAD\n1 CHAR ASCII\n0 @I1@ INDI\n1 NAME J\xC3\xBCrgen\n") + tail, u"Jürgen"_s,
         TGedCharset::Utf8},
        {"ANSI declared, UTF-8 written",
         QByteArray("0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME J\xC3\xBCrgen\n") + tail, u"Jürgen"_s,
         TGedCharset::Utf8},
        {"ANSEL declared, ASCII only", QByteArray("0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Jurgen\n") + tail,
         u"Jurgen"_s, TGedCharset::Ansel},
        {"ANSI declared, one byte that is no UTF-8",
         QByteArray("0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME J\xC3\xBCrgen \xFC\n") + tail, u"JÃ¼rgen ü"_s,
         TGedCharset::Ansi},
        {"UTF-16 LE with BOM",
         utf16(u"0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME Jürgen Groß\r\n0 TRLR\r\n"_s, false, true),
         u"Jürgen Groß"_s, TGedCharset::Utf16LE},
        {"UTF-16 BE with BOM",
         utf16(u"0 HEAD\n1 CHAR UNICODE\n0 @I1@ INDI\n1 NAME Jürgen Groß\n0 TRLR\n"_s, true, true),
         u"Jürgen Groß"_s, TGedCharset::Utf16BE},
        {"UTF-16 LE without BOM",
         utf16(u"0 HEAD\n0 @I1@ INDI\n1 NAME Ärger 😀\n0 TRLR\n"_s, false, false), u"Ärger 😀"_s,
         TGedCharset::Utf16LE},
    };
    // The preview must already report the expected charset before anything is imported, and the
    // run that follows must yield exactly one person whose given name decodes to the expected
    // Unicode text.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Import imp(c.bytes);
        EXPECT_EQ(imp.importer->previewHeader().charset, c.expected);
        imp.run();
        ASSERT_EQ(imp.store.persons.size(), 1u);
        EXPECT_EQ(imp.store.persons[0]->Vorname, c.vorname);
    }
}

// Two names are valid UTF-8 under an ANSEL header, so the contradiction is seen on more than one
// line; the notice must still appear only once in the preview and only once in the run's messages.
TEST(GedDecoding, BytesOverruleTheHeaderOnce)
{
    Import imp(QByteArray("0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME J\xC3\xBCrgen\n0 @I2@ INDI\n1 NAME Gr\xC3\xA4""fin\n0 TRLR\n"));
    const QString note = u"Der Kopf nennt den Zeichensatz ANSEL, die Datei ist aber in UTF-8 geschrieben; sie wird als "
                         "UTF-8 gelesen."_s;
    EXPECT_TRUE(imp.importer->previewHeader().dateiInfo.contains(note));
    imp.run();
    EXPECT_EQ(imp.importer->messages().count(note), 1);
}

TEST(GedDecoding, OverrideWinsOverHeader)
{
    // The byte 0xFC is not valid UTF-8, so the header's ANSEL would apply; the option forces
    // Windows-1252, which reads the byte as ü.
    Import imp(QByteArray("0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME M\xFCller\n0 TRLR\n"),
               [](TGedImportOptions &o) { o.charset = TGedCharset::Ansi; });
    imp.run();
    EXPECT_EQ(imp.store.persons[0]->Vorname, u"Müller"_s);
}

// Names are trimmed and compared without regard to case, and several aliases map to one charset ("
// ibm windows " and "DOS" both give IbmPc). An unknown name gives an empty result rather than a
// default charset.
TEST(GedDecoding, CharsetNames)
{
    EXPECT_EQ(gedCharsetFromName(u" ibm windows "_s), TGedCharset::IbmPc);
    EXPECT_EQ(gedCharsetFromName(u"UTF-8"_s), TGedCharset::Utf8);
    EXPECT_EQ(gedCharsetFromName(u"UTF-16"_s), TGedCharset::Utf16);
    EXPECT_EQ(gedCharsetFromName(u"auto"_s), TGedCharset::Auto);
    EXPECT_EQ(gedCharsetFromName(u"DOS"_s), TGedCharset::IbmPc);
    EXPECT_FALSE(gedCharsetFromName(u"EBCDIC"_s));
}

// decodeGedLine takes a raw pointer and a byte count, so the two bytes are decoded without a
// terminating zero.
TEST(GedDecoding, UnassignedWindows1252BytesSurvive)
{
    // 0x81 has no Windows-1252 letter; it keeps its own code point.
    EXPECT_EQ(decodeGedLine("\x81\x9D", 2, TGedCharset::Ansi), QString(QChar(0x81)) + QChar(0x9D));
}

// The header line ends in a lone CR, so a bare CR counts as a break too. "0 HEAD\r1 NOTE " is 14
// bytes, and the padding brings the total to 256 KiB minus one, so the CR after the padding is the
// last byte of the first buffer and its LF is the first byte of the second. Two LFs in a row give
// one empty line, and a last line without a break is still returned.
TEST(GedLineSource, SplitsAtCrLfAndCrLf)
{
    QTemporaryDir dir;
    // A CR LF pair that straddles the reader's 256 KiB buffer boundary must
    // still count as one line break.
    QByteArray big = "0 HEAD\r1 NOTE ";
    big += QByteArray(256 * 1024 - 1 - big.size(), 'x');
    big += "\r\n1 A\n\n1 B\r\n1 C";
    const QString path = writeFile(dir, big);
    TGedLineSource source;
    ASSERT_TRUE(source.open(path, TGedCharset::Utf8, 0));
    QStringList lines;
    QString line;
    // Only the first ten characters are compared, so the 256 KiB note line shows up as "1 NOTE
    // xxx".
    while (source.readLine(line))
        lines << line.left(10);
    EXPECT_EQ(lines, (QStringList{u"0 HEAD"_s, u"1 NOTE xxx"_s, u"1 A"_s, u""_s, u"1 B"_s, u"1 C"_s}));
    // After the last line the reader's position equals the file size, so every byte was consumed.
    EXPECT_EQ(source.position(), big.size());
}

TEST(GedLineSource, Utf16LinesAcrossBufferBoundary)
{
    QTemporaryDir dir;
    QString text = u"0 HEAD\r\n1 NOTE "_s;
    // The prefix is 15 units, so the padding leaves 131071 units before the CR; the CR becomes
    // unit 131072, the last one in a 256 KiB buffer of 2-byte units, and its LF falls in the next
    // buffer.
    text += QString(128 * 1024 - text.size() - 1, u'ä');   // CR is the last unit of the first buffer
    text += u"\r\n1 Ü\n"_s;
    // The file has no BOM, so the test passes Utf16BE to open explicitly.
    const QString path = writeFile(dir, utf16(text, true, false));
    TGedLineSource source;
    ASSERT_TRUE(source.open(path, TGedCharset::Utf16BE, 0));
    QStringList lines;
    QString line;
    while (source.readLine(line))
        lines << line.right(3);
    EXPECT_EQ(lines, (QStringList{u"EAD"_s, u"äää"_s, u"1 Ü"_s}));
}

// ---------------------------------------------------------------- line parsing

TEST(GedEntry, ParsesLines)
{
    struct Case {
        QString text;
        int level;
        // untrimmed holds the value after removing only the single delimiter that follows the tag;
        // value is that text trimmed at both ends.
        QString xref, tag, value, untrimmed;
    };
    const Case cases[] = {
        {u"0 @I1@ INDI"_s, 0, u"I1"_s, u"INDI"_s, u""_s, u""_s},
        {u"1 NAME Jörg /Müller/"_s, 1, u""_s, u"NAME"_s, u"Jörg /Müller/"_s, u"Jörg /Müller/"_s},
        {u"2 CONC  und  so "_s, 2, u""_s, u"CONC"_s, u"und  so"_s, u" und  so "_s},
        {u"   1   NOTE   text"_s, 1, u""_s, u"NOTE"_s, u"text"_s, u"  text"_s},
        {u"1 birt"_s, 1, u""_s, u"BIRT"_s, u""_s, u""_s},
        // tags compare without regard to case; a tab delimits like a blank
        {u"1 Note upper-cased"_s, 1, u""_s, u"NOTE"_s, u"upper-cased"_s, u"upper-cased"_s},
        {u"1 _Hobby Schach"_s, 1, u""_s, u"_HOBBY"_s, u"Schach"_s, u"Schach"_s},
        {u"1\tNAME\tJörg /Müller/"_s, 1, u""_s, u"NAME"_s, u"Jörg /Müller/"_s, u"Jörg /Müller/"_s},
        {u"0\t@I1@\tINDI"_s, 0, u"I1"_s, u"INDI"_s, u""_s, u""_s},
        {u"12 _UID 4711"_s, 12, u""_s, u"_UID"_s, u"4711"_s, u"4711"_s},
        {u"1 EMAIL a@@b.de"_s, 1, u""_s, u"EMAIL"_s, u"a@b.de"_s, u"a@b.de"_s},
        {u"1 HUSB @I2@"_s, 1, u""_s, u"HUSB"_s, u"@I2@"_s, u"@I2@"_s},
        {u"0 @N1@ NOTE Text"_s, 0, u"N1"_s, u"NOTE"_s, u"Text"_s, u"Text"_s},
    };
    TMemoryStore store;
    // A TGedEntry needs an owning importer for its line numbers and reports. The importer is built
    // with a path that is never opened and is never run.
    TGedImporter owner(u"none"_s, store);
    TGedEntry entry(owner);
    // The same entry object is reused for every case, so each parse must overwrite all the fields
    // set by the line before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString error;
        ASSERT_TRUE(entry.parse(c.text, &error)) << error.toStdString();
        EXPECT_EQ(entry.level, c.level);
        EXPECT_EQ(entry.xrefId, c.xref);
        EXPECT_EQ(entry.tag, c.tag);
        EXPECT_EQ(entry.value, c.value);
        EXPECT_EQ(entry.untrimmedValue, c.untrimmed);
    }
}

TEST(GedEntry, RejectsBadLines)
{
    struct Case {
        QString text;
        QString error;
    };
    // The error text quotes the line number set on the entry and the offending text; a line of a
    // level and blanks only is quoted trimmed. A leading sign makes the level count as no number
    // at all.
    const Case cases[] = {
        {u"X NAME a"_s, u"Zeile 7 beginnnt nicht mit einer Zahl: \"X NAME a\""_s},
        {u"-1 NAME a"_s, u"Zeile 7 beginnnt nicht mit einer Zahl: \"-1 NAME a\""_s},
        {u"+1 NAME a"_s, u"Zeile 7 beginnnt nicht mit einer Zahl: \"+1 NAME a\""_s},
        {u"TRLR"_s, u"Zeile 7 enthält kein Leerzeichen und wird übersprungen: \"TRLR\""_s},
        {u"1   "_s, u"Zeile 7 enthält kein Leerzeichen und wird übersprungen: \"1\""_s},
    };
    TMemoryStore store;
    TGedImporter owner(u"none"_s, store);
    TGedEntry entry(owner);
    // parse itself never counts lines; the caller sets lineNumber, and the error text reports it.
    entry.lineNumber = 7;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString error;
        EXPECT_FALSE(entry.parse(c.text, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(GedEntry, ReportText)
{
    TMemoryStore store;
    TGedImporter owner(u"none"_s, store);
    TGedEntry entry(owner);
    entry.lineNumber = 3;
    QString error;
    // The trailing "x" after INDI is kept as the value even on a level-0 record line with an xref.
    ASSERT_TRUE(entry.parse(u"0 @I1@ INDI x"_s, &error));
    EXPECT_EQ(entry.reportText(), u"Zeile 3: level=0, xRefId=I1, tag=INDI, value=x"_s);
}

// ---------------------------------------------------------------- dates

TEST(GedDates, ConvertsAllForms)
{
    struct Case {
        QString text;
        // date is always "YYYY.MM.DD", with zeros for every part that is unknown; qualifier is 0
        // without a keyword, 1 for BEF, 2 for AFT, 3 for ABT, 4 for EST and 5 for SORT.
        QString date;
        int qualifier;
        bool valid;
    };
    // Months are read without regard to case, but qualifier keywords are not: "abt 1850" fails
    // while "15 dec 1850" passes. Ranges, periods, CAL, INT, calendar escapes, unknown month names
    // and trailing words are all rejected with a zero date. A qualifier read before the failure is
    // kept, as in "ABT 1 JAN 1850 2".
    const Case cases[] = {
        {u"5 MAR 1850"_s, u"1850.03.05"_s, 0, true},
        {u"15 dec 1850"_s, u"1850.12.15"_s, 0, true},
        {u"MAR 1850"_s, u"1850.03.00"_s, 0, true},
        {u"5 MAR"_s, u"0000.03.05"_s, 0, true},
        {u"1850"_s, u"1850.00.00"_s, 0, true},
        {u"850"_s, u"0850.00.00"_s, 0, true},
        {u"ABT 1850"_s, u"1850.00.00"_s, 3, true},
        {u"BEF 1 JAN 1900"_s, u"1900.01.01"_s, 1, true},
        {u"AFT MAY 1900"_s, u"1900.05.00"_s, 2, true},
        {u"EST 1777"_s, u"1777.00.00"_s, 4, true},
        {u"SORT 1777"_s, u"1777.00.00"_s, 5, true},
        {u"05.03.1850"_s, u"1850.03.05"_s, 0, true},
        {u"??.03.1850"_s, u"1850.03.00"_s, 0, true},
        {u"??.??.1850"_s, u"1850.00.00"_s, 0, true},
        {u"??.??.????"_s, u"0000.00.00"_s, 0, true},
        {u""_s, u"0000.00.00"_s, 0, true},
        {u"ABT"_s, u"0000.00.00"_s, 3, true},
        // a qualifier without a date, as our export writes it
        {u"(ABT)"_s, u"0000.00.00"_s, 3, true},
        {u"(SORT)"_s, u"0000.00.00"_s, 5, true},
        {u"(um 1850)"_s, u"0000.00.00"_s, 0, false},
        {u"BET 1850 AND 1860"_s, u"0000.00.00"_s, 0, false},
        {u"FROM 1850 TO 1860"_s, u"0000.00.00"_s, 0, false},
        {u"FROM 1 JAN 1850 TO 1 JAN 1860"_s, u"0000.00.00"_s, 0, false},
        {u"ABT 1 JAN 1850 2"_s, u"0000.00.00"_s, 3, false},
        {u"CAL 1850"_s, u"0000.00.00"_s, 0, false},
        {u"INT 1850 (Schätzung)"_s, u"0000.00.00"_s, 0, false},
        {u"abt 1850"_s, u"0000.00.00"_s, 0, false},
        // dual years (GEDCOM 5.5) count as the later, Gregorian year
        {u"1750/51"_s, u"1751.00.00"_s, 0, true},
        {u"20 FEB 1750/51"_s, u"1751.02.20"_s, 0, true},
        {u"12 MAR 1637/1638"_s, u"1638.03.12"_s, 0, true},
        {u"ABT MAR 1699/00"_s, u"1700.03.00"_s, 3, true},
        {u"1750/52"_s, u"0000.00.00"_s, 0, false},
        {u"1750/1749"_s, u"0000.00.00"_s, 0, false},
        {u"1750/5"_s, u"0000.00.00"_s, 0, false},
        {u"1750/ab"_s, u"0000.00.00"_s, 0, false},
        {u"@#DJULIAN@ 1 JAN 1700"_s, u"0000.00.00"_s, 0, false},
        {u"5 MRZ 1850"_s, u"0000.00.00"_s, 0, false},
        {u"123 MAR 1850"_s, u"0000.00.00"_s, 0, false},
        {u"18500"_s, u"0000.00.00"_s, 0, false},
        {u"ab.cd.efgh"_s, u"0000.00.00"_s, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TGedDate d = convertGedDate(c.text);
        EXPECT_EQ(d.date, c.date);
        EXPECT_EQ(d.qualifier, c.qualifier);
        EXPECT_EQ(d.error.isEmpty(), c.valid) << d.error.toStdString();
    }
    // The error quotes only the text after the qualifier that was taken off, not the whole value.
    EXPECT_EQ(convertGedDate(u"ABT BET 1850 AND 1860"_s).error,
              u"Ungültiges GED-Datum: \"BET 1850 AND 1860\""_s);
}

// ---------------------------------------------------------------- names

TEST(GedNames, SplitsAtSlashes)
{
    struct Case {
        QString value, vorname, nachname;
    };
    // The text between the first pair of slashes is the surname, and everything else, with runs of
    // blanks cut to one, joins the given names. An unclosed slash makes the rest of the line the
    // surname.
    const Case cases[] = {
        {u"Johann /Meier/ sen."_s, u"Johann sen."_s, u"Meier"_s},
        {u"Johann Georg"_s, u"Johann Georg"_s, u""_s},
        {u"/Meier/"_s, u""_s, u"Meier"_s},
        {u"Anna /von der Heide"_s, u"Anna"_s, u"von der Heide"_s},
        {u"  Karl  /  Schmidt  /  "_s, u"Karl"_s, u"Schmidt"_s},
        // stray slashes after the surname are dropped, never kept in a name
        {u"Gerald R/Jr/Ford/"_s, u"Gerald R Ford"_s, u"Jr"_s},
        {u"Hans /Meier/ Jr / II"_s, u"Hans Jr II"_s, u"Meier"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        QString vorname, nachname;
        applyGedName(c.value, vorname, nachname);
        EXPECT_EQ(vorname, c.vorname);
        EXPECT_EQ(nachname, c.nachname);
    }
    // A second NAME line adds to the same columns.
    QString vorname = u"Johann"_s, nachname = u"Meier"_s;
    // applyGedName appends to the names it is given, joining with a blank, so each field gathers
    // the parts of every NAME line of a person.
    applyGedName(u"Georg /Schulze/"_s, vorname, nachname);
    EXPECT_EQ(vorname, u"Johann Georg"_s);
    EXPECT_EQ(nachname, u"Meier Schulze"_s);
    // A second NAME without slashes keeps the surname of the first.
    applyGedName(u"Hans"_s, vorname, nachname);
    EXPECT_EQ(vorname, u"Johann Georg Hans"_s);
    EXPECT_EQ(nachname, u"Meier Schulze"_s);
}

// ---------------------------------------------------------------- import

namespace {

// The family record comes before the persons it names, and the NOTE record N1 comes after the
// person that points to it, so both kinds of forward reference get resolved. The file also holds a
// header with a submitter, an unknown user tag with its own DATE and PLAC, an EVEN with TYPE, an
// address, a CHAN date, CONC and CONT, a BET range that cannot be stored, and a QUAY the importer
// does not know.
const QByteArray kFamilyFile =
    "0 HEAD\n"
    "1 SOUR Testprogramm\n"
    "2 VERS 1.0\n"
    "1 CHAR UTF-8\n"
    "1 SUBM @U1@\n"
    "1 NOTE Kopf\n"
    "2 CONT zweite Zeile\n"
    "0 @U1@ SUBM\n"
    "1 NAME Erika Muster\n"
    "0 @F1@ FAM\n"
    "1 HUSB @I1@\n"
    "1 WIFE @I2@\n"
    "1 CHIL @I3@\n"
    "1 MARR\n"
    "2 DATE 5 MAY 1880\n"
    "2 PLAC Köln\n"
    "2 SOUR @S1@\n"
    "0 @I1@ INDI\n"
    "1 NAME Johann /Müller/ sen.\n"
    "1 SEX M\n"
    "1 BIRT\n"
    "2 DATE ABT 1850\n"
    "2 PLAC Düsseldorf\n"
    "2 SOUR Kirchenbuch\n"
    "1 DEAT\n"
    "2 DATE 05.03.1920\n"
    "2 CAUS Lungenentzündung\n"
    "1 OCCU Bäcker\n"
    "1 NOTE @N1@\n"
    "1 SOUR @S1@\n"
    "1 REFN 4711\n"
    "1 _UNBEKANNT Wert\n"
    "2 DATE 1900\n"
    "2 PLAC Bonn\n"
    "1 EVEN\n"
    "2 TYPE Auswanderung\n"
    "2 DATE 1890\n"
    "2 PLAC Bremen\n"
    "1 ADDR Hauptstraße 1\n"
    "2 CITY Aachen\n"
    "2 POST 52062\n"
    "1 CHAN\n"
    "2 DATE 1 JAN 2001\n"
    "0 @I2@ INDI\n"
    "1 NAME Anna /Schmitz/\n"
    "1 SEX F\n"
    "1 NOTE Erste Zeile mit Umlaut ä und \n"
    "2 CONC fortge\n"
    "2 CONC setzt\n"
    "2 CONT zweite Zeile\n"
    "1 BIRT\n"
    "2 DATE BET 1850 AND 1860\n"
    "1 CHR\n"
    "2 DATE 3 JUN 1851\n"
    "2 QUAY 3\n"
    "0 @I3@ INDI\n"
    "1 NAME Peter /Müller/\n"
    "0 @N1@ NOTE Gemeinsame \n"
    "1 CONC Notiz\n"
    "0 @S1@ SOUR\n"
    "1 AUTH Pfarrer\n"
    "1 TITL Kirchenbuch St. Martin\n"
    "0 TRLR\n";

} // namespace

TEST(GedImport, PersonsFamiliesAndSharedRecords)
{
    Import imp(kFamilyFile);
    const TGedImportSummary summary = imp.run();
    EXPECT_TRUE(summary.started);
    EXPECT_EQ(summary.persons, 3);
    EXPECT_EQ(summary.marriages, 1);
    ASSERT_EQ(imp.store.persons.size(), 3u);
    // The whole run writes inside one store transaction: one begin, one commit, no rollback.
    EXPECT_EQ(imp.store.begins, 1);
    EXPECT_EQ(imp.store.commits, 1);
    EXPECT_EQ(imp.store.rollbacks, 0);

    const TPersonDetail *johann = imp.store.find(u"Johann sen."_s, u"Müller"_s);
    const TPersonDetail *anna = imp.store.find(u"Anna"_s, u"Schmitz"_s);
    const TPersonDetail *peter = imp.store.find(u"Peter"_s, u"Müller"_s);
    ASSERT_TRUE(johann && anna && peter);

    // SEX M is stored as 0, F as 1, and a person without SEX gets 2.
    EXPECT_EQ(johann->Geschlecht, 0);
    EXPECT_EQ(johann->Geburt, u"1850.00.00"_s);
    EXPECT_EQ(johann->GeburtZusatz, 3);
    EXPECT_EQ(johann->GeburtOrt, u"Düsseldorf"_s);
    EXPECT_EQ(johann->GeburtQuelle, u"Kirchenbuch"_s);
    EXPECT_EQ(johann->Tod, u"1920.03.05"_s);
    EXPECT_EQ(johann->Todesursache, u"Lungenentzündung"_s);
    EXPECT_EQ(johann->Beruf, u"Bäcker"_s);
    EXPECT_EQ(johann->Quelle, u"Kirchenbuch St. Martin"_s);     // SOUR record, referenced by pointer
    EXPECT_EQ(johann->KarteiNr, u"4711"_s);                     // exactly the REFN value
    EXPECT_EQ(johann->Strasse, u"Hauptstraße 1"_s);
    EXPECT_EQ(johann->AdressOrt, u"Aachen"_s);
    EXPECT_EQ(johann->PLZ, u"52062"_s);
    EXPECT_TRUE(johann->Kommentar.contains(u"Gemeinsame Notiz"_s));   // NOTE record after its use
    EXPECT_EQ(johann->Geaendert, u"2001.01.01"_s);               // CHAN survives the write
    EXPECT_EQ(imp.store.touches, 1);
    // Both the unknown user tag and the EVEN with its TYPE become free-form entries of the person,
    // labelled with the tag or type and holding their date and place.
    EXPECT_EQ(imp.store.diversesOf(johann->Id),
              (QStringList{u"_UNBEKANNT: Wert, Datum 1900, Ort Bonn"_s,
                           u"Auswanderung: Datum 1890, Ort Bremen"_s}));

    EXPECT_EQ(anna->Geschlecht, 1);
    EXPECT_EQ(anna->Geburt, u"0000.00.00"_s);
    EXPECT_EQ(anna->Taufe, u"1851.06.03"_s);
    // CONC joins without a separator and keeps the blank at the join.
    EXPECT_EQ(anna->Kommentar,
              (QStringList{u"Erste Zeile mit Umlaut ä und fortgesetzt"_s, u"zweite Zeile"_s,
                           u"Ungültiges GED-Datum: \"BET 1850 AND 1860\" (Geburtsdatum)"_s,
                           u"CHR-QUAY: 3"_s}));
    EXPECT_TRUE(imp.hasMessage(u"Ungültiges GED-Datum: \"BET 1850 AND 1860\" in: "_s));
    EXPECT_TRUE(imp.hasMessage(u"Unbekanntes Tag QUAY in CHR: "_s));

    // The child was named by the family before its own record.
    EXPECT_EQ(peter->Vater, johann->Id);
    EXPECT_EQ(peter->Mutter, anna->Id);
    EXPECT_EQ(peter->Geschlecht, 2);   // no SEX: unknown

    ASSERT_EQ(imp.store.marriages.size(), 1u);
    const TMemoryStore::TMarriageRow &m = imp.store.marriages[0];
    EXPECT_EQ(m.Mann, johann->Id);
    EXPECT_EQ(m.Frau, anna->Id);
    EXPECT_TRUE(m.Verheiratet);
    EXPECT_EQ(m.Heirat, u"1880.05.05"_s);
    EXPECT_EQ(m.HeiratOrt, u"Köln"_s);
    EXPECT_EQ(m.HeiratQuelle, u"Kirchenbuch St. Martin"_s);

    // Shared records are resolved, not reported line by line.
    EXPECT_FALSE(imp.hasMessageContaining(u"tag=TITL"_s));
    // The run ends its messages with a fixed closing text of four lines.
    const QStringList &msgs = imp.importer->messages();
    ASSERT_GE(msgs.size(), 4);
    EXPECT_EQ(msgs.mid(msgs.size() - 4),
              (QStringList{u"GEDCOM-Datei ist eingelesen!"_s,
                           u"Falls ungültige oder unbekannte Informationen gefunden "_s,
                           u"wurden, wurden diese ausgegeben und automatisch "_s,
                           u"im Personen-Kommentar gespeichert."_s}));
    // The summary's message count leaves out those four closing lines.
    EXPECT_EQ(summary.messages, msgs.size() - 4);
    EXPECT_TRUE(imp.ui.status.contains(u"Person: Johann /Müller/ sen."_s));
    EXPECT_TRUE(imp.ui.status.contains(u"Familie: F1"_s));
    EXPECT_TRUE(imp.ui.status.contains(u"Datenbank-Einträge sind erstellt."_s));
}

TEST(GedImport, HeaderPreview)
{
    Import imp(kFamilyFile);
    // previewHeader reads only the header and the submitter record: it writes no person and adds
    // nothing to the message list. Its last line names the encoding that was detected.
    const TGedHeaderPreview preview = imp.importer->previewHeader();
    EXPECT_EQ(preview.dateiInfo,
              (QStringList{u"Datei: "_s, u"   Quelle: Testprogramm"_s, u"   Version: 1.0"_s,
                           u"   Zeichensatz: UTF-8"_s, u"   Notiz:       Kopf\nzweite Zeile"_s, QString(),
                           u"Ersteller: "_s, u"   Name:Erika Muster"_s, QString(),
                           u"Erkannte Kodierung: UTF-8"_s}));
    EXPECT_FALSE(preview.dosAnsi);
    EXPECT_TRUE(imp.importer->messages().isEmpty());
    EXPECT_TRUE(imp.store.persons.empty());
}

TEST(GedImport, DosAnsiOnlyForFilesThatNeedIt)
{
    struct Case {
        const char *name;
        QByteArray head;
        bool dosAnsi;
    };
    // The flag is set only when no CHAR is given and the bytes are not UTF-8; a declared IBMPC or
    // ANSEL header leaves it clear even for the same bytes.
    const Case cases[] = {
        {"no CHAR, DOS bytes", "0 HEAD\n", true},
        {"IBMPC decoded as code page 437", "0 HEAD\n1 CHAR IBMPC\n", false},
        {"ANSEL", "0 HEAD\n1 CHAR ANSEL\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Import imp(c.head + "0 @I1@ INDI\n1 NAME B\x84r\n0 TRLR\n");
        EXPECT_EQ(imp.importer->previewHeader().dosAnsi, c.dosAnsi);
    }
}

TEST(GedImport, LongXrefsStayApart)
{
    // Both ids share their first 20 characters; a key cut to the KarteiNr
    // width would merge the two persons.
    Import imp("0 HEAD\n"
               "0 @F1@ FAM\n1 HUSB @VERYLONGIDENTIFIER0000001@\n1 CHIL @VERYLONGIDENTIFIER0000002@\n"
               "0 @VERYLONGIDENTIFIER0000001@ INDI\n1 NAME Vater /Lang/\n1 REFN ABCDEFGHIJKLMNOPQRST\n"
               "0 @VERYLONGIDENTIFIER0000002@ INDI\n1 NAME Kind /Lang/\n"
               "0 TRLR\n");
    imp.run();
    ASSERT_EQ(imp.store.persons.size(), 2u);
    const TPersonDetail *vater = imp.store.find(u"Vater"_s, u"Lang"_s);
    const TPersonDetail *kind = imp.store.find(u"Kind"_s, u"Lang"_s);
    ASSERT_TRUE(vater && kind);
    EXPECT_EQ(kind->Vater, vater->Id);
    // This REFN is exactly 20 characters, and all of it is stored.
    EXPECT_EQ(vater->KarteiNr, u"ABCDEFGHIJKLMNOPQRST"_s);   // the whole REFN
    EXPECT_TRUE(kind->KarteiNr.isEmpty());
    // One partner and no marriage data: no Ehe row, no message.
    EXPECT_TRUE(imp.store.marriages.empty());
    EXPECT_FALSE(imp.hasMessageContaining(u"F1:"_s));
}

TEST(GedImport, RefnOption)
{
    // Two REFN lines are joined without a separator, giving "17b".
    const QByteArray file = "0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n1 REFN 17\n1 REFN b\n0 TRLR\n";
    Import with(file);
    with.run();
    EXPECT_EQ(with.store.persons[0]->KarteiNr, u"17b"_s);
    Import without(file, [](TGedImportOptions &o) { o.readRefn = false; });
    without.run();
    EXPECT_TRUE(without.store.persons[0]->KarteiNr.isEmpty());
}

TEST(GedImport, TruncatedValueIsKeptInComment)
{
    const QString longName = u"Maximilian Friedrich Wilhelm Karl-Theodor Ägidius"_s;
    // NAME is the fourth line of the file, which is the line number the cut message reports.
    Import imp("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME " + longName.toUtf8() + " /Kurz/\n0 TRLR\n");
    imp.run();
    const TPersonDetail &p = *imp.store.persons[0];
    // Vorname is cut to 40 characters; the full value goes into the comment and into a message
    // with the line number.
    EXPECT_EQ(p.Vorname, longName.left(40));
    EXPECT_TRUE(p.Kommentar.contains(u"Vollständiger Wert Vorname: "_s + longName));
    EXPECT_TRUE(imp.hasMessage(u"Zeile 4: Wert für Vorname auf 40 Zeichen gekürzt: \""_s + longName + u'"'));
}

// Each place a value is cut reports the column and the width it was cut to.
TEST(GedImport, ValuesAreCutToTheWidthOfTheirColumn)
{
    struct Case { const char *lines; const char16_t *column; int width; };
    const Case cases[] = {
        {"1 BIRT\n2 PLAC %1", u"GeburtOrt", 30},
        {"1 DEAT\n2 CAUS %1", u"Todesursache", 30},
        {"1 BURI\n2 SOUR %1", u"BestattungQuelle", 30},
        {"1 OCCU %1", u"Beruf", 70},
        {"1 _BUERGERORT %1", u"Buergerort", 80},
        {"1 _HEIRATNAME %1", u"Famname", 40},
        {"1 PHON %1", u"Telefon", 20},
        {"1 ADDR Weg 1\n2 POST %1", u"PLZ", 10},
        {"1 ASSO @I2@\n2 RELA %1", u"Verknüpfung", 40},
        {"1 NOTE Qu.Tod: %1", u"TodQuelle", 30},
        {"1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 PLAC %1", u"HeiratOrt", 30},
        {"1 FAMS @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 DIV\n2 SOUR %1", u"ScheidungQuelle", 30},
    };
    // Each value is width−1+over x's followed by Ü, so with over 0 it is exactly as wide as the
    // column and with over 1 one character wider. The Ü is two bytes in UTF-8, so the case only
    // passes if the width is counted in characters. The extra I2 record is the target of the ASSO,
    // and ahnenWinNotes lets the "Qu.Tod:" note reach its column.
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.column).toStdString());
        for (const int over : {0, 1}) {
            const QString value = QString(c.width - 1 + over, u'x') + u'Ü';
            const QString lines = QString::fromLatin1(c.lines).arg(value);
            Import imp("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n" + lines.toUtf8()
                           + "\n0 @I2@ INDI\n0 TRLR\n",
                       [](TGedImportOptions &o) { o.ahnenWinNotes = true; });
            imp.run();
            const QString cut = u"Wert für %1 auf %2 Zeichen gekürzt"_s.arg(QString::fromUtf16(c.column)).arg(c.width);
            EXPECT_EQ(imp.hasMessageContaining(cut), over == 1) << over;
        }
    }
}

// A second import of our own export trims every value it reads, so what the
// first import stores must already be free of trailing blanks.
TEST(GedImport, CutValuesAndCommentLinesEndWithoutBlanks)
{
    // The place is 33 characters long. Cut at 30 it would end in a blank, so the stored value is
    // the first 29 characters.
    const QString place = u"Parker Twp, Nevada, Arkansas, USA"_s;   // 30th character is a blank
    const QString longText = QString(249, u'x') + u" tail"_s;        // cut at 250 ends in "x "
    // The empty CHR MAP line gives a comment entry with no value, which must not end in the blank
    // after its colon.
    Import imp("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 PLAC " + place.toUtf8()
               + "\n1 CHR\n2 MAP\n3 LATI N1\n1 _MILT " + longText.toUtf8() + "\n0 TRLR\n");
    imp.run();
    const TPersonDetail &p = *imp.store.persons[0];
    EXPECT_EQ(p.GeburtOrt, u"Parker Twp, Nevada, Arkansas,"_s);
    EXPECT_TRUE(p.Kommentar.contains(u"Vollständiger Wert GeburtOrt: "_s + place));
    for (const QString &line : p.Kommentar)
        EXPECT_FALSE(line.endsWith(u' ')) << line.toStdString();
    EXPECT_TRUE(p.Kommentar.contains(u"CHR-MAP:"_s));
    // a fact text longer than its column keeps the rest in the comment
    const QStringList facts = imp.store.diversesOf(p.Id);
    ASSERT_EQ(facts.size(), 1);
    // longText is 254 characters; cut at 250 it ends in "x ", the blank is dropped, and the fact
    // keeps 249 x's after its "title: " prefix.
    EXPECT_EQ(facts[0].size(), facts[0].indexOf(u": "_s) + 2 + 249);
    EXPECT_TRUE(facts[0].endsWith(u'x'));
    EXPECT_TRUE(std::any_of(p.Kommentar.begin(), p.Kommentar.end(), [&](const QString &line) {
        return line.startsWith(u"Vollständiger Wert Feld "_s) && line.endsWith(longText);
    }));
}

TEST(GedImport, FamilyCases)
{
    // F2 has only a husband and has marriage data, F3 has no spouse at all, F4 has _STAT PARTNER
    // before MARR, and F5 has a divorce with an unknown sub-tag, a CHIL that is no pointer and an
    // unknown tag of its own.
    Import imp("0 HEAD\n"
               "0 @F2@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 1900\n1 CHIL @I3@\n"
               "0 @F3@ FAM\n1 CHIL @I4@\n"
               "0 @F4@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 _STAT PARTNER\n1 MARR\n"
               "0 @F5@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 DIV\n2 DATE 1910\n2 FOO bar\n1 CHIL x\n1 ZZZ Wert\n"
               "0 @I1@ INDI\n1 NAME Mann /A/\n"
               "0 @I2@ INDI\n1 NAME Frau /B/\n"
               "0 @I3@ INDI\n1 NAME Kind /A/\n"
               "0 @I4@ INDI\n1 NAME Waise /C/\n"
               "0 TRLR\n");
    imp.run();
    const TPersonDetail *mann = imp.store.find(u"Mann"_s, u"A"_s);
    const TPersonDetail *kind = imp.store.find(u"Kind"_s, u"A"_s);
    const TPersonDetail *waise = imp.store.find(u"Waise"_s, u"C"_s);
    ASSERT_TRUE(mann && kind && waise);
    EXPECT_EQ(kind->Vater, mann->Id);
    EXPECT_EQ(kind->Mutter, 0);
    // F3 is not imported, so its child gets no father.
    EXPECT_EQ(waise->Vater, 0);
    // A marriage row needs both spouses; the data of F2 stay with the husband.
    ASSERT_EQ(imp.store.marriages.size(), 2u);
    EXPECT_TRUE(imp.hasMessage(u"F2: Heiratsdaten vorhanden, aber Mann oder Frau nicht gesetzt."_s));
    EXPECT_TRUE(imp.hasMessage(u"F2: Heiratsdaten im Kommentar von Person [%1] gespeichert."_s.arg(mann->Id)));
    EXPECT_EQ(mann->Kommentar, (QStringList{u"Ehe ohne bekannten Partner (F2):"_s, u"Heirat: 1900"_s}));
    EXPECT_TRUE(imp.hasMessage(u"F3: Weder Mann noch Frau bekannt. -> Eintrag wird nicht importiert"_s));
    EXPECT_FALSE(imp.store.marriages[0].Verheiratet);   // _STAT PARTNER before MARR
    const TMemoryStore::TMarriageRow &div = imp.store.marriages[1];
    EXPECT_TRUE(div.Geschieden);
    EXPECT_EQ(div.Scheidung, u"1910.00.00"_s);
    EXPECT_TRUE(imp.hasMessage(u"Unbekanntes Tag FOO in DIV:"_s));
    // A CHIL value that is no pointer is looked up as a card number, and the failed lookup is
    // reported.
    EXPECT_TRUE(imp.hasMessage(u"Person mit Kartei-Nr x nicht gefunden!"_s));
    // Unknown data of a family are kept in the marriage row's comment; a sub-tag is written with
    // its parent, as in "DIV.FOO".
    EXPECT_EQ(div.Kommentar, (QStringList{u"DIV.FOO: bar"_s, u"ZZZ: Wert"_s}));
    // F3 and F5 add no person of their own: the count is the four INDI records.
    EXPECT_EQ(imp.summary.persons, 4);
}

TEST(GedImport, UserTagsAsCommentAndTagNaming)
{
    // The tag titles are shared beyond this test, so they are cleared before the run, so that the
    // question is really asked, and again afterwards, so that the answer "Hobby" does not reach
    // other tests.
    TagTitleMemory::tags().clear();
    TagTitleMemory::titles().clear();
    Import imp("0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n1 _HOBBY Schach\n1 _HOBBY Geige\n1 SSN 123\n0 TRLR\n",
               [](TGedImportOptions &o) {
                   o.userTags = TGedUserTags::Comment;
                   o.askForTagTitles = true;
               });
    // The scripted interface answers the single text question with "Hobby".
    imp.ui.texts << std::optional<QString>(u"Hobby"_s);
    imp.run();
    // With the Comment setting, user tags go into the person's comment instead of the free-form
    // entries; SSN has a built-in title, so no question is asked for it.
    EXPECT_EQ(imp.store.persons[0]->Kommentar,
              (QStringList{u"Hobby: Schach"_s, u"Hobby: Geige"_s, u"Sozialversicherungsnummer: 123"_s}));
    ASSERT_EQ(imp.ui.questions.size(), 1);   // asked once, remembered for the second line
    EXPECT_TRUE(imp.ui.questions[0].startsWith(u"Benutzerdefinierte Felder benennen: Name des GEDCOM-Feldes: _HOBBY"_s));
    EXPECT_TRUE(imp.store.diverses.empty());
    TagTitleMemory::tags().clear();
    TagTitleMemory::titles().clear();
}

TEST(GedImport, PrefixedNotes)
{
    // With ahnenWinNotes, each NOTE or CONT line is checked for a known prefix: "Buergerort:"
    // fills BuergerOrt, "ID:" the card number, "Taufp.:" a free-form entry titled "Taufpaten", and
    // in a family "Qu.Heirat:" the marriage source. Lines with no known prefix, including
    // "Verb.:", stay as comment text.
    Import imp("0 HEAD\n"
               "0 @I1@ INDI\n1 NAME A /B/\n1 NOTE Buergerort: Zürich\n2 CONT ID: 12\n2 CONT normaler Text\n"
               "2 CONT Taufp.: Onkel Otto\n"
               "0 @I2@ INDI\n1 NAME C /D/\n"
               "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 NOTE Qu.Heirat: Standesamt\n2 CONT Verb.: Verlobung\n"
               "0 TRLR\n",
               [](TGedImportOptions &o) { o.ahnenWinNotes = true; });
    imp.run();
    const TPersonDetail &p = *imp.store.persons[0];
    EXPECT_EQ(p.BuergerOrt, u"Zürich"_s);
    EXPECT_EQ(p.KarteiNr, u"12"_s);
    EXPECT_EQ(p.Kommentar, (QStringList{u"normaler Text"_s}));
    EXPECT_EQ(imp.store.diversesOf(p.Id), (QStringList{u"Taufpaten: Onkel Otto"_s}));
    ASSERT_EQ(imp.store.marriages.size(), 1u);
    EXPECT_EQ(imp.store.marriages[0].HeiratQuelle, u"Standesamt"_s);
    // A note alone makes no MARR, so the marriage is not flagged as married.
    EXPECT_FALSE(imp.store.marriages[0].Verheiratet);
    EXPECT_EQ(imp.store.marriages[0].Kommentar, (QStringList{u"Verb.: Verlobung"_s}));
}

TEST(GedImport, BadLinesAreSkippedNotFatal)
{
    Import imp("0 HEAD\n"
               "0 @I1@ INDI\n1 NAME A /B/\nKAPUTT\nX SEX F\n1 SEX F\n"
               "TRLR\n"
               "0 @I2@ INDI\n1 NAME C /D/\n"
               "0 TRLR\n");
    imp.run();
    ASSERT_EQ(imp.store.persons.size(), 2u);
    // The valid SEX line after the two bad ones still applies.
    EXPECT_EQ(imp.store.persons[0]->Geschlecht, 1);
    EXPECT_TRUE(imp.hasMessage(u"Zeile 4 enthält kein Leerzeichen und wird übersprungen: \"KAPUTT\""_s));
    EXPECT_TRUE(imp.hasMessage(u"Zeile 5 beginnnt nicht mit einer Zahl: \"X SEX F\""_s));
}

TEST(GedImport, LevelZeroNoteAfterIndividual)
{
    // A level-0 NOTE without an xref, together with its CONT, goes to the person read just before
    // it.
    Import imp("0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n0 NOTE erste\n1 CONT zweite\n0 @I2@ INDI\n1 NAME C /D/\n0 TRLR\n");
    imp.run();
    ASSERT_EQ(imp.store.persons.size(), 2u);
    EXPECT_EQ(imp.store.persons[0]->Kommentar, (QStringList{u"erste"_s, u"zweite"_s}));
}

TEST(GedImport, AssociationsMediaAndUserFields)
{
    // The ASSO names I2 before its record exists, so the person is created then and filled in
    // later. PHOTO and OBJE each give one media row, and _DIVERSES gives a free-form entry titled
    // by its TITL with its NOTE as text.
    Import imp("0 HEAD\n"
               "0 @I1@ INDI\n1 NAME A /B/\n1 ASSO @I2@\n2 RELA Pate\n"
               "1 PHOTO @#Abild.jpg\n2 NOTE Ein Bild\n"
               "1 OBJE\n2 FILE scan.png\n2 TITL Scan\n2 FORM png\n"
               "1 _DIVERSES\n2 TITL Militär\n2 NOTE Gefreiter\n"
               "0 @I2@ INDI\n1 NAME C /D/\n0 TRLR\n");
    imp.run();
    ASSERT_EQ(imp.store.persons.size(), 2u);
    const TPersonDetail *a = imp.store.find(u"A"_s, u"B"_s);
    const TPersonDetail *c = imp.store.find(u"C"_s, u"D"_s);   // created by the ASSO, filled later
    ASSERT_TRUE(a && c);
    ASSERT_EQ(imp.store.links.size(), 1u);
    EXPECT_EQ(imp.store.links[0]->Id1, a->Id);
    EXPECT_EQ(imp.store.links[0]->Id2, c->Id);
    EXPECT_EQ(imp.store.links[0]->Text, u"Pate"_s);
    ASSERT_EQ(imp.store.media.size(), 2u);
    // The "@#A" in front of the PHOTO file name is not stored.
    EXPECT_EQ(imp.store.media[0].b, u"bild.jpg"_s);
    EXPECT_EQ(imp.store.media[0].a, u"Ein Bild"_s);
    EXPECT_EQ(imp.store.media[1].b, u"scan.png"_s);
    EXPECT_EQ(imp.store.media[1].a, u"Scan"_s);
    EXPECT_EQ(imp.store.diversesOf(a->Id), (QStringList{u"Militär: Gefreiter"_s}));
}

// A file with half a million problems must not scroll its first ones out
// of sight: the list keeps the first lines and counts the rest by kind,
// and the log file holds every line.
TEST(GedImport, MessageListKeepsTheFirstLinesAndCountsTheRest)
{
    QByteArray file = "0 HEAD\n0 @X1@ _LISTE\n";
    for (int i = 0; i < 700; ++i)
        file += "1 _EINTRAG " + QByteArray::number(i) + "\n";
    file += "0 @I1@ INDI\n";
    for (int i = 0; i < 300; ++i)
        file += "1 BIRT\n2 DATE " + QByteArray::number(i) + ". Mai\n";
    file += "0 TRLR\n";
    Import imp(file);
    const QString log = imp.dir.filePath(u"GedImport.log"_s);
    imp.importer->options.logFileName = log;
    imp.run();
    const QStringList &msgs = imp.importer->messages();
    EXPECT_EQ(imp.summary.messages, 2000);
    EXPECT_EQ(msgs[0], u"Ignoriere Tag _EINTRAG in: "_s);
    EXPECT_EQ(msgs[999], u"Zeile 502: level=1, xRefId=, tag=_EINTRAG, value=499"_s);
    // The list keeps the first 1000 messages, then a line naming how many more are only in the
    // log, then one count per kind with the varying part shown as "…", then the closing text.
    EXPECT_EQ(msgs.mid(1000, 4),
              (QStringList{u"1000 weitere Meldungen stehen nicht in dieser Liste, aber in der Protokolldatei \"%1\". "
                           "Meldungen je Art:"_s.arg(QDir::toNativeSeparators(log)),
                           u"   700 × Ignoriere Tag _EINTRAG in:"_s,
                           u"   300 × Ungültiges GED-Datum: \"…\" in:"_s,
                           u"GEDCOM-Datei ist eingelesen!"_s}));
    EXPECT_EQ(msgs.last(), u"im Personen-Kommentar gespeichert."_s);
    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(written.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2000 + 7);
    EXPECT_EQ(lines.mid(0, 1000), msgs.mid(0, 1000));
    EXPECT_EQ(lines[1999], u"Zeile 1303: level=2, xRefId=, tag=DATE, value=299. Mai"_s);
    EXPECT_EQ(lines.last(), msgs.last());
}

// A log file that cannot be written costs the import nothing but a message.
TEST(GedImport, UnwritableLogFileIsReported)
{
    Import imp(kFamilyFile);
    // The directory "fehlt" does not exist, so the log cannot be written; the import still commits
    // all three persons.
    imp.importer->options.logFileName = imp.dir.filePath(u"fehlt/GedImport.log"_s);
    EXPECT_TRUE(imp.run().started);
    EXPECT_EQ(imp.store.commits, 1);
    EXPECT_EQ(imp.store.persons.size(), 3u);
    EXPECT_TRUE(imp.hasMessageContaining(u"GedImport.log\" konnte nicht geschrieben werden"_s))
        << imp.importer->messages().join(u'\n').toStdString();
}

TEST(GedImport, AsksBeforeAddingToData)
{
    Import imp(kFamilyFile);
    // When the store already holds data, the importer asks before adding to it; the scripted
    // Cancel stops the run before any transaction begins.
    imp.store.preexisting = true;
    imp.ui.answers << TAnswer::Cancel;
    const TGedImportSummary summary = imp.run();
    EXPECT_FALSE(summary.started);
    EXPECT_TRUE(imp.store.persons.empty());
    EXPECT_EQ(imp.store.begins, 0);
    ASSERT_EQ(imp.ui.questions.size(), 1);
    EXPECT_EQ(imp.ui.questions[0],
              u"In Ihrer Datenbank befinden sich bereits Daten. Wenn Sie fortfahren, werden diese Daten mit "
              "den GEDCOM-Daten ergänzt. \n\nWollen Sie wirklich fortfahren?"_s);
}

TEST(GedImport, MissingFileIsReported)
{
    TScriptedUserInterface ui;
    TMemoryStore store;
    TGedImporter importer(u"/nonexistent/datei.ged"_s, store);
    // A file that cannot be opened gives a run that never starts and a single message; the preview
    // reports the error too.
    const TGedImportSummary summary = importer.run();
    EXPECT_FALSE(summary.started);
    EXPECT_EQ(importer.messages().size(), 1);
    EXPECT_FALSE(importer.previewHeader().error.isEmpty());
}

TEST(GedImport, ConformanceFiles)
{
    struct Case {
        const char *file;
        const char *headerLine;   // expected in the preview
    };
    const Case cases[] = {
        {"char_utf8-1.ged", "   Notiz:       UTF-8 without BOM: ¶ ☺ 𒍅"},
        {"char_utf16le-1.ged", "   Notiz:       UTF-16LE without BOM: ¶ ☺ 𒍅"},
        {"char_utf16be-1.ged", "   Notiz:       UTF-16BE without BOM: ¶ ☺ 𒍅"},
        {"char_ascii_1.ged", "   Zeichensatz: ASCII"},
        {"notes-1.ged", "   Notiz:       The header note"},
        {"sour-1.ged", "   Zeichensatz: UTF-8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TScriptedUserInterface ui;
        TMemoryStore store;
        // GEDCOM_TEST_DATA is the directory of the conformance files. Tag-title questions are
        // turned off, so the runs do not ask for names of user tags.
        TGedImporter importer(QStringLiteral(GEDCOM_TEST_DATA "/") + QString::fromUtf8(c.file), store);
        importer.options.askForTagTitles = false;
        EXPECT_TRUE(importer.previewHeader().dateiInfo.contains(QString::fromUtf8(c.headerLine)));
        EXPECT_TRUE(importer.run().started);
    }
}

TEST(GedImport, InlineAndLinkedSources)
{
    TScriptedUserInterface ui;
    TMemoryStore store;
    TGedImporter importer(QStringLiteral(GEDCOM_TEST_DATA "/sour-1.ged"), store);
    importer.options.askForTagTitles = false;
    importer.run();
    ASSERT_EQ(store.persons.size(), 1u);
    // Three SOUR lines: the last one wins; it points to a record with a title.
    EXPECT_EQ(store.persons[0]->Quelle, u"Example birth and christening source"_s);
}

// Input that is no GEDCOM file or only part of one ends with a message and
// never runs without end: a file cut off before its trailer, a line without
// a break a few megabytes long, a directory and a pipe.
TEST(GedImport, TruncatedOverlongAndNonRegularInput)
{
    {
        // Cutting the file at "0 TRLR" keeps every record, so the import still runs and only adds
        // the missing-trailer message; the complete file gets none.
        SCOPED_TRACE("cut off before TRLR");
        QByteArray bytes = kFamilyFile;
        bytes.truncate(bytes.indexOf("0 TRLR"));
        Import imp(bytes);
        EXPECT_TRUE(imp.run().started);
        EXPECT_TRUE(imp.hasMessage(u"Die GEDCOM-Datei endet ohne TRLR-Zeile; sie ist vermutlich unvollständig."_s));
    }
    {
        SCOPED_TRACE("complete file");
        Import imp(kFamilyFile);
        imp.run();
        EXPECT_FALSE(imp.hasMessageContaining(u"TRLR"_s));
    }
    {
        SCOPED_TRACE("a line of 3 MB");
        QByteArray bytes = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NOTE ";
        // A 3 MB note with no break must be read cut short and counted in a single message, and
        // reading must go on with the NAME line after it.
        bytes += QByteArray(3 * 1024 * 1024, 'x');
        bytes += "\n1 NAME Anna /Muster/\n0 TRLR\n";
        Import imp(bytes);
        EXPECT_TRUE(imp.run().started);
        EXPECT_TRUE(imp.hasMessage(u"1 Zeile(n) länger als 1 MB wurden gekürzt gelesen."_s));
        ASSERT_EQ(imp.store.persons.size(), 1u);
        EXPECT_EQ(imp.store.persons[0]->Nachname, u"Muster"_s);   // the line after it is read as usual
    }
    QTemporaryDir dir;
    const QString fifo = dir.filePath(u"pipe.ged"_s);
    // mkfifo creates a named pipe; the pipe and the directory are both refused before reading,
    // each with one message ending in the same text.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {dir.path(), fifo}) {
        SCOPED_TRACE(path.toStdString());
        TScriptedUserInterface ui;
        TMemoryStore store;
        TGedImporter importer(path, store);
        EXPECT_FALSE(importer.run().started);
        ASSERT_EQ(importer.messages().size(), 1);
        EXPECT_TRUE(importer.messages().first().endsWith(u"ist keine gewöhnliche Datei und kann nicht eingelesen werden."_s))
            << importer.messages().first().toStdString();
    }
}

TEST(GedImport, ProgressByBytesAndCancel)
{
    Import imp(kFamilyFile);
    // The scripted interface cancels after two progress steps, so the run ends in the middle.
    // Progress uses a single caption, which suits a count of bytes read.
    imp.ui.cancelAfterSteps = 2;
    const TGedImportSummary summary = imp.run();
    EXPECT_EQ(imp.ui.progressCaptions, (QStringList{u"GEDCOM-Datei Import"_s}));
    EXPECT_TRUE(imp.hasMessage(u"Der Import wurde abgebrochen. Die Datenbank ist unverändert."_s));
    EXPECT_FALSE(imp.hasMessage(u"GEDCOM-Datei ist eingelesen!"_s));
    EXPECT_TRUE(summary.cancelled);
    // What was written is handed back, never committed.
    EXPECT_EQ(imp.store.begins, 1);
    EXPECT_EQ(imp.store.commits, 0);
    EXPECT_EQ(imp.store.rollbacks, 1);
}

TEST(GedImport, IgnoreChoiceKeepsExtraFieldsInComment)
{
    // Ignore for user tags and no nationality-to-Bürgerort mapping still keep both values: NATI
    // under its German title, and _X under its raw tag, in the comment. BuergerOrt stays empty.
    Import imp("0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n1 NATI Schweiz\n1 _X y\n0 TRLR\n", [](TGedImportOptions &o) {
        o.userTags = TGedUserTags::Ignore;
        o.nationalityToBuergerort = false;
    });
    imp.run();
    EXPECT_EQ(imp.store.persons[0]->Kommentar, (QStringList{u"Nationalität: Schweiz"_s, u"_X: y"_s}));
    EXPECT_TRUE(imp.store.persons[0]->BuergerOrt.isEmpty());
}
