/*
 * Tests the print settings. TAttributePicker moves attribute codes between a list of available
 * ones and a list to print, and keeps stored codes it does not offer. photoRatioPercent converts
 * stored photo ratios for display. TDruckEinstellungen loads from a configuration, applies edits
 * with takeOver and writes them with save. The file fixture writes a .kl file with CRLF lines in
 * several sections. Tests compare the raw bytes, or the lines of each section, to see what
 * takeOver and save leave alone. Only pages flagged in changed are applied.
 */
#include "common/TestSupport.h"
#include "reports/AttrPrinter.h"
#include "reports/DruckEinstellungen.h"
#include "shell/Configuration.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList titles(const QList<int> &numbers)
{
    // Maps codes to their titles through attributeTitle, so the expectations read as titles.
    QStringList out;
    for (const int n : numbers)
        out << attributeTitle(n);
    return out;
}

TEST(AttributePicker, LoadSortsByTitleAndKeepsCodesNotOffered)
{
    TAttributePicker picker;
    // 97 (".") and "x" are not offered; 26 twice is moved once.
    picker.load(TAttributePicker::listAttributes(), {u"26"_s, u"97"_s, u"0"_s, u"x"_s, u"26"_s});
    // The printed list is sorted by title, so 0 ("Datenbank-Id") comes before 26 ("Vater")
    // although 26 was stored first.
    EXPECT_EQ(titles(picker.toPrint()), (QStringList{u"Datenbank-Id"_s, u"Vater"_s}));
    // Codes not offered keep their stored order, and the duplicate 26 leaves no trace.
    EXPECT_EQ(picker.notOffered(), (QStringList{u"97"_s, u"x"_s}));
    // The two offered codes that were picked leave the available list.
    EXPECT_EQ(picker.available().size(), TAttributePicker::listAttributes().size() - 2);
    QStringList sorted = titles(picker.available());
    EXPECT_EQ(sorted.first(), u"Adresse"_s);
    EXPECT_EQ(sorted.last(), u"Weitere Beziehungen"_s);
    // German order: "Bürgerort" between "Beruf & Ausbildung" and "Datenbank-Id".
    EXPECT_LT(sorted.indexOf(u"Beruf & Ausbildung"_s), sorted.indexOf(u"Bürgerort"_s));
    // The codes not offered follow the picked ones.
    EXPECT_EQ(picker.stored(), (QStringList{u"0"_s, u"26"_s, u"97"_s, u"x"_s}));
}

TEST(AttributePicker, Buttons)
{
    TAttributePicker picker;
    picker.load(TAttributePicker::listAttributes(), {});
    // Row of code n in the available list, or -1 when it is absent.
    const auto row = [&](int n) { return int(picker.available().indexOf(n)); };

    // ">" on "Vater" and "Beruf & Ausbildung": stored in title order.
    const int vater = row(26);
    // add returns the row to select afterwards, which is the smaller of the two added rows.
    const int selectAfter = picker.add({vater, row(101)});
    EXPECT_EQ(selectAfter, qMin(vater, row(101)));
    // Stored in title order: "Beruf & Ausbildung" (101) before "Vater" (26).
    EXPECT_EQ(picker.stored(), (QStringList{u"101"_s, u"26"_s}));
    EXPECT_EQ(picker.available().size(), TAttributePicker::listAttributes().size());   // ">" copies

    // ">>" after ">": every title once.
    EXPECT_EQ(picker.addAll(), -1);
    EXPECT_TRUE(picker.available().isEmpty());
    EXPECT_FALSE(picker.canAdd());
    EXPECT_EQ(picker.toPrint().count(26), 1);
    EXPECT_EQ(picker.toPrint().size(), TAttributePicker::listAttributes().size());

    // "<" on the last two rows: back into the available list; the row after
    // is the first selected one, moved up to the new last line.
    const int last = int(picker.toPrint().size()) - 1;
    const QList<int> back = {picker.toPrint().at(last - 1), picker.toPrint().at(last)};
    // Rows may be given in any order. With N entries, last is N-1; removing rows N-1 and N-2
    // leaves N-2 entries, whose last row is N-3, that is last-2.
    EXPECT_EQ(picker.remove({last, last - 1}), last - 2);
    // The removed codes return in the order they had in the printed list.
    EXPECT_EQ(picker.available(), back);
    EXPECT_TRUE(picker.canAdd());

    // "<<" empties the list to print; nothing is lost or doubled.
    EXPECT_EQ(picker.removeAll(), -1);
    EXPECT_FALSE(picker.canRemove());
    EXPECT_EQ(picker.available().size(), TAttributePicker::listAttributes().size());
    EXPECT_TRUE(picker.stored().isEmpty());
    // An empty selection still returns row 0.
    EXPECT_EQ(picker.add({}), 0);   // nothing selected: the first line
}

TEST(DruckEinstellungen, PhotoRatioShownInPerCent)
{
    const struct
    {
        int stored;
        int shown;
    } cases[] = {{1, 100}, {2, 200}, {150, 150}, {100, 100}, {10, 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // Stored 1 and 2 are shown times 100, while 10, 100 and 150 come back unchanged.
        EXPECT_EQ(TDruckEinstellungen::photoRatioPercent(c.stored), c.shown);
    }
}

// A configuration file with settings in every section the dialog does not
// write, a hand-edited attribute list and the print sections.
class DruckEinstellungenFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kl = m_dir.filePath(u"Test.kl"_s);
        // The [DruckPersonList] attributes contain 97, which the picker does not offer. [Options]
        // and the sections the dialog does not handle must survive unchanged.
        writeBytes(m_kl, "[Allgemein]\r\nTitel=Familie Muster\r\nStartPerson=12\r\n"
                         "[Darstellung]\r\nMaxBaumGenerationen=7\r\n"
                         "[DruckAllgemein]\r\nAnzCopy=2\r\nRandLinks=15\r\n"
                         "[DruckPersonList]\r\nnumerieren=1\r\nAttribut0=5\r\nAttribut1=97\r\nAttribut2=0\r\n"
                         "[DruckRegister]\r\nEinruecken=10\r\nAttribut0=5\r\n"
                         "[Options]\r\n10=7\r\n14=False\r\n"
                         "[GrafikOptionen]\r\nShowDialog=0\r\n");
    }
    QByteArray fileBytes() const
    {
        QFile file(m_kl);
        // A failed open returns empty bytes, so the comparisons fail instead of crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_kl;
};

// The lines of each section, by section name.
QMap<QString, QStringList> sections(const QByteArray &bytes)
{
    QMap<QString, QStringList> out;
    QString current;
    // Lines before any header go under the empty section name, and trimming drops the \r of each
    // CRLF line.
    for (const QString &line : QString::fromUtf8(bytes).split(u'\n')) {
        const QString l = line.trimmed();
        if (l.startsWith(u'[') && l.endsWith(u']'))
            current = l.mid(1, l.size() - 2);
        else if (!l.isEmpty())
            out[current] << l;
    }
    return out;
}

TEST_F(DruckEinstellungenFileTest, VerwendenTakesOnlyChangedPagesAndLeavesTheFile)
{
    TConfiguration config(m_kl);
    const QByteArray before = fileBytes();
    TDruckEinstellungen s;
    s.load(config);
    // Edits on pages whose flag stays clear are not taken.
    s.list(pgPersonenlisten).numerieren = false;
    s.list(pgBaumlisten).maxGen = 31;
    s.startNumber = u"99"_s;
    s.general.AnzCopy = 5;
    // The register page changed.
    s.list(pgRegister).Einruecken = 25;
    s.list(pgRegister).bools[2] = false;
    s.pickers[pgRegister].addAll();
    s.changed.set(pgRegister);
    // Only the register page is flagged, so only its edits reach the configuration, and the flags
    // are cleared afterwards.
    s.takeOver(config);

    // takeOver changes only the configuration held in memory, never the file.
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(s.changed.none());
    EXPECT_EQ(config.druckListOptions(TDruckListKind::Register).Einruecken, 25);
    EXPECT_FALSE(config.druckListOptions(TDruckListKind::Register).bools[2]);
    EXPECT_EQ(config.druckListOptions(TDruckListKind::Register).Attribute.size(),
              TAttributePicker::listAttributes().size());
    EXPECT_TRUE(config.druckListOptions(TDruckListKind::PersonList).numerieren);
    EXPECT_EQ(config.druckListOptions(TDruckListKind::PersonList).Attribute,
              (QStringList{u"5"_s, u"97"_s, u"0"_s}));
    // Without the page's flag, maxGen keeps the configuration's 10 instead of taking 31.
    EXPECT_EQ(config.druckListOptions(TDruckListKind::BaumList).maxGen, 10);
    EXPECT_EQ(config.option(10), u"7"_s);
    EXPECT_EQ(config.druckAllgemeinOptions().AnzCopy, 2);   // copies only with the general flag
}

TEST_F(DruckEinstellungenFileTest, SpeichernRewritesOnlyPrintSectionsAndOptions)
{
    TConfiguration config(m_kl);
    const QMap<QString, QStringList> before = sections(fileBytes());
    TDruckEinstellungen s;
    s.load(config);
    s.list(pgPersonenlisten).bools[0] = false;   // "Auch Frauen berücksichtigen" ticked
    // Adds "Vater" (26) by its row in the available list.
    s.pickers[pgPersonenlisten].add({int(s.pickers[pgPersonenlisten].available().indexOf(26))});
    s.changed.set(pgPersonenlisten);
    ASSERT_TRUE(s.save(config));

    const QMap<QString, QStringList> after = sections(fileBytes());
    // Sections the dialog does not handle are written back line for line.
    for (const QString &name : {u"Allgemein"_s, u"Darstellung"_s, u"GrafikOptionen"_s})
        EXPECT_EQ(after.value(name), before.value(name)) << name.toStdString();
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (!before.contains(it.key()))
            EXPECT_TRUE(it.key().startsWith(u"Druck"_s)) << it.key().toStdString();
    }
    const QStringList personList = after.value(u"DruckPersonList"_s);
    // bools[0] is written under the key bool1.
    EXPECT_TRUE(personList.contains(u"bool1=0"_s)) << personList.join(u' ').toStdString();
    // Picked in title order ("Bürgerort", "Datenbank-Id", "Vater"), then
    // the hand-edited 97.
    EXPECT_TRUE(personList.contains(u"Attribut0=5"_s));
    EXPECT_TRUE(personList.contains(u"Attribut1=0"_s));
    EXPECT_TRUE(personList.contains(u"Attribut2=26"_s));
    EXPECT_TRUE(personList.contains(u"Attribut3=97"_s));
    EXPECT_TRUE(after.value(u"Options"_s).contains(u"10=7"_s));
    EXPECT_TRUE(after.value(u"Options"_s).contains(u"14=False"_s));

    TConfiguration reread(m_kl);
    // Reading the file again gives the saved order, with the code that is not offered still kept
    // at the end.
    EXPECT_EQ(reread.druckListOptions(TDruckListKind::PersonList).Attribute,
              (QStringList{u"5"_s, u"0"_s, u"26"_s, u"97"_s}));
    EXPECT_FALSE(reread.druckListOptions(TDruckListKind::PersonList).bools[0]);
}

TEST_F(DruckEinstellungenFileTest, ValuesAreClampedToTheSpinRanges)
{
    TConfiguration config(m_kl);
    TDruckEinstellungen s;
    s.load(config);
    s.general.RandLinks = 500;
    s.general.RandUnten = -5;
    s.general.AnzCopy = 0;
    s.list(pgAllgListen).ints[0] = 0;
    s.list(pgFotoalbumKalender).ints[0] = 0;
    s.list(pgFotoalbumKalender).ints[1] = -3;
    s.list(pgBaumlisten).maxGen = 0;
    s.list(pgBaumlisten).Einruecken = 1000;
    s.list(pgKarteiblatt).ints[1] = 1;
    s.htmlFotoCols = 0;
    for (const TDruckPage page : {pgAllgemein, pgAllgListen, pgFotoalbumKalender, pgBaumlisten, pgKarteiblatt})
        s.changed.set(page);
    s.takeOver(config);
    // Out-of-range values are clamped as each field shows: margins to 0..100, copies and counts up
    // to at least 1, maxGen to at least 1, Einruecken to at most 100 and the card's ints[1] to at
    // least 100.
    EXPECT_EQ(config.druckAllgemeinOptions().RandLinks, 100);
    EXPECT_EQ(config.druckAllgemeinOptions().RandUnten, 0);
    EXPECT_EQ(config.druckAllgemeinOptions().AnzCopy, 1);
    EXPECT_EQ(config.druckListOptions(TDruckListKind::AllgemeineList).ints[0], 1);
    EXPECT_EQ(config.druckListOptions(TDruckListKind::Fotoalbum).ints[0], 1);
    EXPECT_EQ(config.druckListOptions(TDruckListKind::Fotoalbum).ints[1], 1);
    EXPECT_EQ(config.druckListOptions(TDruckListKind::BaumList).maxGen, 1);
    EXPECT_EQ(config.druckListOptions(TDruckListKind::BaumList).Einruecken, 100);
    EXPECT_EQ(config.druckListOptions(TDruckListKind::Person).ints[1], 100);
    // htmlFotoCols is stored as option 25, and its 0 becomes 1.
    EXPECT_EQ(config.optionInt(25, 0), 1);
}

} // namespace
