/*
 * Writes the open database as a GEDCOM file. The order is header and submitter, one INDI per
 * person in Id order, one FAM per Ehe.DB row, the parent-pair families collected while the persons
 * were written, and the trailer. Every line passes through TGedExporter::writeLine into a byte
 * buffer in the chosen charset; the buffer is flushed to a TSafeFile, which is committed only when
 * no write failed and nothing was stopped. Before the persons, the marriage rows are mapped by
 * partner pair and the children sorted by parent, so FAMS, FAMC and CHIL lines name the same
 * families. Separate cursors, moved only forward as person Ids rise, supply links, media, extra
 * facts and spouse rows. With a selection, a parent who is not selected counts as 0.
 */
#include "gedcom/GedExporter.h"

#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/PersonSelectionView.h"
#include "store/SexCode.h"
#include "store/TableSchema.h"
#include "store/engine/Collation.h"
#include "store/engine/Table.h"

#include <QDate>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The value of a pair family's _STAT line: the family only joins a father
// and a mother of common children and has no Ehe.DB row. The import reads
// such a family back without creating a marriage.
const QString kParentPairStatus = u"ELTERNPAAR"_s;

// 12 gives "@I12@", the pointer to the "I12" id that writeIndividual gives the INDI record.
QString personRef(int id)
{
    return u"@I"_s + QString::number(id) + u'@';
}

// Ehe Id 7 gives "F7", used both as the FAM id and, inside @...@, in FAMS and FAMC.
QString marriageId(int id)
{
    return u'F' + QString::number(id);
}

// Father 3 and mother 0 give "F3_0"; the underscore keeps pair ids apart from the marriage ids of
// marriageId.
QString pairId(int father, int mother)
{
    return u'F' + QString::number(father) + u'_' + QString::number(mother);
}

// CRLF and a lone CR both count as one line break. Text without a break, including empty text,
// yields a one-element list, so writeText still writes its tag.
QStringList splitLines(const QString &text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return {text};
    QString t = text;
    t.replace(u"\r\n"_s, u"\n"_s);
    t.replace(u'\r', u'\n');
    return t.split(u'\n');
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// May a long value be cut before position `at`? Both neighbours must be
// non-blank (readers trim blanks at line ends), no "@@" may be parted, and a
// surrogate pair or a letter with its combining mark stays together.
bool canCutBefore(const QString &v, qsizetype at)
{
    // Needs 1 <= at < v.size(); writeText only asks with a cut between 2 and room while the value
    // is longer than room.
    const QChar before = v[at - 1];
    const QChar after = v[at];
    return !isBlank(before) && !isBlank(after) && before != u'@' && after != u'@' && !after.isLowSurrogate()
           && !after.isMark();
}

// The extension of a media file name without the dot, in lower case, at
// most three characters; empty when the name has none.
QString mediaForm(const QString &file)
{
    // "C:\bilder\foto.jpeg" gives "jpe". "alt.v/bild" gives empty, because its last dot lies
    // before the last separator.
    const qsizetype dot = file.lastIndexOf(u'.');
    const qsizetype sep = std::max(file.lastIndexOf(u'/'), file.lastIndexOf(u'\\'));
    if (dot < 0 || dot < sep)
        return {};
    return file.mid(dot + 1).toLower().left(3);
}

bool knownDate(const GenDate &date)
{
    // kNoDate and an empty GenDate both mean no date was entered.
    return !date.isEmpty() && date != kNoDate;
}

// "BEF", "AFT", "ABT", "EST", "SORT" for the qualifiers 1 to 5, else empty.
QString qualifierWord(DateQualifier qualifier)
{
    static const char16_t *const words[] = {u"BEF", u"AFT", u"ABT", u"EST", u"SORT"};
    return qualifier >= 1 && qualifier <= 5 ? QString::fromUtf16(words[qualifier - 1]) : QString();
}

} // namespace

// Expects the ten-character GenDate "yyyy.mm.dd", with 00 for unknown parts. "1850.03.00" gives
// "MAR 1850", "0000.05.12" gives "12 MAY", and "1850.00.00" gives "1850"; with qualifier 3 the
// first becomes "ABT MAR 1850". Any other length gives an empty text.
QString gedDateText(const GenDate &date, DateQualifier qualifier)
{
    static const char16_t *const months[] = {u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN",
                                             u"JUL", u"AUG", u"SEP", u"OCT", u"NOV", u"DEC"};
    if (date.size() != 10)
        return {};
    const int day = QStringView(date).mid(8, 2).toInt();
    const int month = QStringView(date).mid(5, 2).toInt();
    const QString year = date.left(4);
    QStringList parts;
    if (day > 0)
        parts << QString::number(day);
    if (month >= 1 && month <= 12)
        parts << QString::fromUtf16(months[month - 1]);
    if (year != u"0000")
        parts << year;
    if (month == 0 && year == u"0000")
        return {};   // a day alone says nothing
    const QString word = qualifierWord(qualifier);
    return word.isEmpty() ? parts.join(u' ') : word + u' ' + parts.join(u' ');
}

// Qualifier 1 without a date gives "(BEF)", one of the phrases convertGedDate reads back as a bare
// qualifier.
QString gedDateValue(const GenDate &date, DateQualifier qualifier)
{
    if (knownDate(date))
        return gedDateText(date, qualifier);
    // A qualifier without a date has no date of its own in GEDCOM; a date
    // phrase keeps the line valid and lets the qualifier travel.
    const QString word = qualifierWord(qualifier);
    return word.isEmpty() ? QString() : u'(' + word + u')';
}

// ---------------------------------------------------------------- TVaterMutterList

const TVaterMutterEntry *TVaterMutterList::Search(const TVaterMutterEntry &entry) const
{
    // The pair 0/0 is never stored, so it is never found.
    if (entry.father == 0 && entry.mother == 0)
        return nullptr;
    const auto it = m_index.constFind(key(entry));
    return it == m_index.cend() ? nullptr : &m_entries[size_t(it.value())];
}

// Returns false for a key already listed, so each pair keeps the position of its first insertion,
// and writeFamilies writes it once.
bool TVaterMutterList::Insert(const TVaterMutterEntry &entry)
{
    if ((entry.father == 0 && entry.mother == 0) || m_index.contains(key(entry)))
        return false;
    m_index.insert(key(entry), int(m_entries.size()));
    m_entries.push_back(entry);
    return true;
}

// Moves the index entry from the old pair's key to the new one at the same position; at() rejects
// an index out of range.
void TVaterMutterList::atPut(int index, const TVaterMutterEntry &entry)
{
    TVaterMutterEntry &slot = m_entries.at(size_t(index));
    m_index.remove(key(slot));
    slot = entry;
    m_index.insert(key(entry), index);
}

// Writes one FAM per collected pair, with the pairId that FAMC and FAMS already named. The _STAT
// value tells the import that no marriage row exists, and each family advances the progress by one
// step.
void TVaterMutterList::writeFamilies(TGedExporter &exporter)
{
    TGedExportObject writer(exporter);
    for (const TVaterMutterEntry &pair : m_entries) {
        const QString id = pairId(pair.father, pair.mother);
        exporter.showStatus(u"Familie: @"_s + id + u'@');
        writer.writeLine(0, id, u"FAM"_s, QString());
        if (pair.father > 0)
            writer.writeLine(1, QString(), u"HUSB"_s, personRef(pair.father));
        if (pair.mother > 0)
            writer.writeLine(1, QString(), u"WIFE"_s, personRef(pair.mother));
        writer.writeLine(1, QString(), u"_STAT"_s, kParentPairStatus);
        for (int child : exporter.childrenOfPair(pair.father, pair.mother))
            writer.writeLine(1, QString(), u"CHIL"_s, personRef(child));
        exporter.step();
    }
}

// ---------------------------------------------------------------- TRowRun

TGedExporter::TRowRun::TRowRun(const QString &directory, const QString &table, const QString &index,
                               const QString &keyColumn)
    : m_table(std::make_unique<TTable>())
{
    // Each run opens its own TTable on the table files, so its position is independent of the
    // database's cursors and of the other runs.
    m_table->setDatabaseName(directory);
    m_table->setTableName(table);
    m_table->open();
    m_table->setIndexFieldNames(index);
    // Rows without a person (Vater 0 and the like) are never asked for:
    // leaving them out spares reading most of the root persons' rows.
    m_table->setRange({1}, {std::numeric_limits<int>::max()});
    m_keyColumn = m_table->fieldIndex(keyColumn);
}

int TGedExporter::TRowRun::column(const QString &name)
{
    // A run reads a handful of columns, each named by the same literal every
    // time: its text data is found by address before any comparison.
    for (const auto &[known, c] : m_columns)
        if (known.constData() == name.constData())
            return c;
    // The same name held in other text data is still found by comparing the text.
    for (const auto &[known, c] : m_columns)
        if (known == name)
            return c;
    // Asked once per new name and remembered, so later rows cost only the cached lookup.
    const int c = m_table->fieldIndex(name);
    m_columns.emplace_back(name, c);
    return c;
}

QVariant TGedExporter::TRowRun::value(int column) const
{
    return m_table->fieldValueAt(column);
}

// Defined here, where TTable is complete, for the std::unique_ptr<TTable> member.
TGedExporter::TRowRun::~TRowRun() = default;

bool TGedExporter::TRowRun::seek(int id)
{
    // Moves only forward. Callers must ask in ascending Id order, as the person loop does. For a
    // run standing on key 5, seek(3) returns false without going back.
    while (!m_table->eof() && m_table->fieldValueAt(m_keyColumn).toInt() < id)
        m_table->next();
    return atKey(id);
}

bool TGedExporter::TRowRun::atKey(int id) const
{
    // True while the run stands on a row of `id`; the loops in writeIndividual use it to stop at
    // the next person's rows.
    return !m_table->eof() && m_table->fieldValueAt(m_keyColumn).toInt() == id;
}

void TGedExporter::TRowRun::next()
{
    m_table->next();
}

// ---------------------------------------------------------------- TGedExportObject

void TGedExportObject::writeLine(int level, const QString &id, const QString &tag, const QString &value)
{
    m_owner.writeLine(level, id, tag, value);
}

void TGedExportObject::writeHeader()
{
    // The header comes before any person. FILE holds the bare file name in upper case, GEDC VERS
    // is 5.5.1 only for UTF-8, and the submitter texts go through writeText and writeLines, so
    // they are split like any long value. Characters lost in all these lines are reported together
    // in one message.
    const TGedExportOptions &o = m_owner.options;
    const bool utf8 = o.charset == TGedCharset::Utf8;
    writeLine(0, QString(), u"HEAD"_s, QString());
    writeLine(1, QString(), u"SOUR"_s, u"Kinlore"_s);
    writeLine(2, QString(), u"VERS"_s, u"2000"_s);
    writeLine(1, QString(), u"DATE"_s, gedDateText(todayGenDate(), 0));
    writeLine(1, QString(), u"SUBM"_s, u"@S1@"_s);
    // The declared CHAR is the same name charsetName() gives the unencodable messages, taken from
    // the same options.charset that writeLine encodes with.
    writeLine(1, QString(), u"CHAR"_s, m_owner.charsetName());
    m_owner.writeText(1, u"FILE"_s, QFileInfo(m_owner.fileName()).fileName().toUpper());
    writeLine(1, QString(), u"GEDC"_s, QString());
    writeLine(2, QString(), u"VERS"_s, utf8 ? u"5.5.1"_s : u"5.5"_s);
    writeLine(2, QString(), u"FORM"_s, u"LINEAGE-LINKED"_s);
    writeLine(0, u"S1"_s, u"SUBM"_s, QString());
    m_owner.writeText(1, u"NAME"_s, o.submitterName);
    m_owner.writeLines(1, u"ADDR"_s, o.submitterAddress);
    m_owner.writeText(1, u"PHON"_s, o.submitterPhone);
    m_owner.writeLines(1, u"NOTE"_s, o.submitterComment);
    if (const int lost = m_owner.takeUnencodable())
        m_owner.addMessage(u"Ersteller-Info: %1 Zeichen im Zeichensatz %2 nicht darstellbar, als \"?\" geschrieben."_s
                               .arg(lost)
                               .arg(m_owner.charsetName()));
}

void TGedExportObject::writeTrailer()
{
    writeLine(0, QString(), u"TRLR"_s, QString());
}

// ---------------------------------------------------------------- TGedExportIndividual

void TGedExportIndividual::writeEvent(const QString &tag, const GenDate &date, DateQualifier qualifier,
                                      const QString &place, const QString &cause, const QString &source)
{
    // The event tag is written only when it gets at least one sub-line. A bare qualifier still
    // counts, because gedDateValue turns it into a date phrase.
    const QString dateText = gedDateValue(date, qualifier);
    if (dateText.isEmpty() && place.isEmpty() && source.isEmpty() && cause.isEmpty())
        return;
    writeLine(1, QString(), tag, QString());
    if (!dateText.isEmpty())
        writeLine(2, QString(), u"DATE"_s, dateText);
    if (!place.isEmpty())
        m_owner.writeText(2, u"PLAC"_s, place);
    if (!cause.isEmpty())
        m_owner.writeText(2, u"CAUS"_s, cause);
    if (!source.isEmpty())
        m_owner.writeText(2, u"SOUR"_s, source);
}

void TGedExportIndividual::writeUserField(const QString &tag, const QString &noteLabel, const QString &value)
{
    if (value.isEmpty())
        return;
    // When fields are written as notes, the German label stands before the value, e.g. "Lebensort:
    // " followed by the place.
    if (m_owner.options.userTagsAsFields)
        m_owner.writeText(1, tag, value);
    else
        m_owner.writeText(1, u"NOTE"_s, noteLabel + value);
}

void TGedExportIndividual::writeIndividual(const TPersonDetail &p, bool selectedOnly)
{
    m_owner.showStatus(u"Person: "_s + p.Vorname + u" /"_s + p.Nachname + u'/');
    // The INDI id matches personRef, so ASSO, HUSB, WIFE and CHIL lines elsewhere point here.
    writeLine(0, u'I' + QString::number(p.Id), u"INDI"_s, QString());
    // The slashes of a NAME line enclose the surname, so a slash inside a
    // name cannot be written: it becomes a blank, and the user is told.
    QString vorname = p.Vorname;
    QString nachname = p.Nachname;
    // "Anna/Maria" becomes "Anna Maria"; the message shows the name as stored, slash included.
    if (vorname.contains(u'/') || nachname.contains(u'/')) {
        vorname.replace(u'/', u' ');
        nachname.replace(u'/', u' ');
        m_owner.addMessage(u"Person %1 (I%2): Schrägstrich im Namen als Leerzeichen geschrieben."_s
                               .arg(p.Vorname + u' ' + p.Nachname)
                               .arg(p.Id));
    }
    // An empty given name still writes " /Nachname/"; writeText cuts the value only when it
    // exceeds the line length.
    m_owner.writeText(1, u"NAME"_s, vorname + u" /"_s + nachname + u'/');
    writeLine(1, QString(), u"SEX"_s, sexToText(p.Geschlecht));
    writeEvent(u"BIRT"_s, p.Geburt, p.GeburtZusatz, p.GeburtOrt, QString(), p.GeburtQuelle);
    writeEvent(u"CHR"_s, p.Taufe, p.TaufeZusatz, p.TaufeOrt, QString(), p.TaufeQuelle);
    writeEvent(u"DEAT"_s, p.Tod, p.TodZusatz, p.TodOrt, p.Todesursache, p.TodQuelle);
    writeEvent(u"BURI"_s, p.Bestattung, p.BestattungZusatz, p.BestattungOrt, QString(), p.BestattungQuelle);
    // Each of these fields becomes one level-1 line of its tag, and only when it is not empty.
    const std::pair<const char16_t *, const QString *> simple[] = {
        {u"RELI", &p.Religion}, {u"EDUC", &p.Ausbildung}, {u"OCCU", &p.Beruf}, {u"REFN", &p.KarteiNr}};
    for (const auto &[tag, value] : simple) {
        if (!value->isEmpty())
            m_owner.writeText(1, QString::fromUtf16(tag), *value);
    }
    // Korrespondenz alone also opens the block: it has no other place.
    if (!p.AdressOrt.isEmpty() || !p.Strasse.isEmpty() || !p.PLZ.isEmpty() || !p.Land.isEmpty() || p.Korrespondenz) {
        // ADDR carries no value of its own; its parts follow as level-2 lines.
        writeLine(1, QString(), u"ADDR"_s, QString());
        if (p.Korrespondenz)
            writeLine(2, QString(), u"CONT"_s, u"Korrespondenz: Ja"_s);
        const std::pair<const char16_t *, const QString *> address[] = {
            {u"ADR1", &p.Strasse}, {u"CITY", &p.AdressOrt}, {u"POST", &p.PLZ}, {u"CTRY", &p.Land}};
        for (const auto &[tag, value] : address) {
            if (!value->isEmpty())
                m_owner.writeText(2, QString::fromUtf16(tag), *value);
        }
    }
    if (!p.Telefon.isEmpty())
        m_owner.writeText(1, u"PHON"_s, p.Telefon);

    // The run keeps its position between persons. seek moves it to this Id's first row, and the
    // loop ends at the first row of a later Id.
    TGedExporter::TRowRun &links = m_owner.linksOf();
    for (bool has = links.seek(p.Id); has; links.next(), has = links.atKey(p.Id)) {
        const int target = links.number(u"Id2"_s);
        // A link to a person outside the selection is left out, so no ASSO line points to an INDI
        // that is not written.
        if (selectedOnly && !m_owner.isSelected(target))
            continue;
        writeLine(1, QString(), u"ASSO"_s, personRef(target));
        const QString text = links.text(u"Text"_s);
        if (!text.isEmpty())
            m_owner.writeText(2, u"RELA"_s, text);
    }
    TGedExporter::TRowRun &media = m_owner.mediaOf();
    // Every media row writes OBJE with FORM, TITL and FILE, with FORM taken from the file name's
    // extension.
    for (bool has = media.seek(p.Id); has; media.next(), has = media.atKey(p.Id)) {
        const QString file = media.text(u"File"_s);
        writeLine(1, QString(), u"OBJE"_s, QString());
        m_owner.writeText(2, u"FORM"_s, mediaForm(file));
        m_owner.writeText(2, u"TITL"_s, media.text(u"Title"_s));
        m_owner.writeText(2, u"FILE"_s, file);
    }
    if (!p.Quelle.isEmpty())
        m_owner.writeText(1, u"SOUR"_s, p.Quelle);
    writeUserField(u"_LEBENSORT"_s, u"Lebensort: "_s, p.Ort);
    writeUserField(u"_BUERGERORT"_s, u"Bürgerort: "_s, p.BuergerOrt);
    writeUserField(u"_HEIRATNAME"_s, u"Name durch Heirat (Familienname): "_s, p.Famname);

    TGedExporter::TRowRun &diverses = m_owner.diversesOf();
    for (bool has = diverses.seek(p.Id); has; diverses.next(), has = diverses.atKey(p.Id)) {
        const QString title = diverses.text(u"Title"_s);
        const QString text = diverses.text(u"Text"_s);
        // In note mode each fact becomes one NOTE "Title: Text"; its date and source are not
        // written.
        if (!m_owner.options.userTagsAsFields) {
            m_owner.writeText(1, u"NOTE"_s, title + u": "_s + text);
            continue;
        }
        writeLine(1, QString(), u"_DIVERSES"_s, QString());
        m_owner.writeText(2, u"TITL"_s, title);
        m_owner.writeText(2, u"NOTE"_s, text);
        // Date and source of the fact, which the import reads back.
        const QString datum = diverses.text(u"Datum"_s);
        // Datum holds GenDate text and DatumZusatz the qualifier number, so the fact's date
        // follows the same rules as an event date.
        const QString dateText = gedDateValue(datum, diverses.number(u"DatumZusatz"_s));
        if (!dateText.isEmpty())
            writeLine(2, QString(), u"DATE"_s, dateText);
        const QString quelle = diverses.text(u"Quelle"_s);
        if (!quelle.isEmpty())
            m_owner.writeText(2, u"SOUR"_s, quelle);
    }
    m_owner.writeLines(1, u"NOTE"_s, p.Kommentar);
    writeSpouseFamilies(p, selectedOnly);
    writeChildFamily(p, selectedOnly);
    // Counts every character lost since the last take, the FAMS and FAMC lines of this person
    // included, as one message.
    if (const int lost = m_owner.takeUnencodable())
        m_owner.addMessage(u"Person %1 (I%2): %3 Zeichen im Zeichensatz %4 nicht darstellbar, als \"?\" geschrieben."_s
                               .arg(p.Vorname + u' ' + p.Nachname)
                               .arg(p.Id)
                               .arg(lost)
                               .arg(m_owner.charsetName()));
}

// A man lists his Ehe.DB rows as Mann, then the parent-pair families of his
// children that have no Ehe.DB row with him; a woman the same as Frau. A
// child belongs to a marriage row when one exists for its two parents, also
// when the other parent is 0 (a row with one partner), so that no FAMS line
// points to a pair family that is not written.
void TGedExportIndividual::writeSpouseFamilies(const TPersonDetail &p, bool selectedOnly)
{
    // Only Geschlecht 0 (man) and 1 (woman) get FAMS lines; any other value is neither Mann nor
    // Frau.
    if (p.Geschlecht > 1)
        return;
    const bool man = p.Geschlecht == 0;
    TGedExporter::TRowRun &marriages = man ? m_owner.marriagesAsMann() : m_owner.marriagesAsFrau();
    const QString otherColumn = man ? u"Frau"_s : u"Mann"_s;
    // Also filled for rows the selection skips, so children of such a partner never open a pair
    // family of their own.
    std::vector<int> spouses;   // the other partner of every row, written or not
    for (bool has = marriages.seek(p.Id); has; marriages.next(), has = marriages.atKey(p.Id)) {
        const int other = marriages.number(otherColumn);
        spouses.push_back(other);
        if (selectedOnly && !m_owner.partnerPasses(other))
            continue;
        writeLine(1, QString(), u"FAMS"_s, u'@' + marriageId(marriages.number(u"Id"_s)) + u'@');
    }
    std::vector<int> written;
    // Children come in the order of the "Vater;Geburt" or "Mutter;Geburt" index, so pair families
    // are listed by the first child's birth.
    for (const TGedExporter::TChild &child : m_owner.childrenOf(p.Id, man)) {
        if (selectedOnly && !m_owner.isSelected(child.id))
            continue;
        int other = child.other;
        // An unselected other parent counts as 0, as writeChildFamily does, so this FAMS names the
        // same pair family the child's FAMC names.
        if (selectedOnly && other != 0 && !m_owner.isSelected(other))
            other = 0;
        // For example, man 4 has a row with Frau 9, and children whose mothers are 9, 12, 12 and
        // 0, with no row with Frau 0. He gets the marriage FAMS, then "@F4_12@" once and "@F4_0@".
        if (std::find(spouses.begin(), spouses.end(), other) != spouses.end())
            continue;
        if (std::find(written.begin(), written.end(), other) != written.end())
            continue;
        written.push_back(other);
        const QString id = man ? pairId(p.Id, other) : pairId(other, p.Id);
        writeLine(1, QString(), u"FAMS"_s, u'@' + id + u'@');
    }
}

void TGedExportIndividual::writeChildFamily(const TPersonDetail &p, bool selectedOnly)
{
    // An unselected parent counts as 0, so FAMC never leads to a family whose parent is not
    // written.
    int father = p.Vater;
    int mother = p.Mutter;
    if (selectedOnly && father != 0 && !m_owner.isSelected(father))
        father = 0;
    if (selectedOnly && mother != 0 && !m_owner.isSelected(mother))
        mother = 0;
    if (father <= 0 && mother <= 0)
        return;
    // Takes the first Ehe row, in Id order, with exactly this father and mother, a 0 included; 0
    // means there is none.
    const int marriage = m_owner.findMarriage(father, mother);
    if (marriage >= 1) {
        writeLine(1, QString(), u"FAMC"_s, u'@' + marriageId(marriage) + u'@');
        return;
    }
    writeLine(1, QString(), u"FAMC"_s, u'@' + pairId(father, mother) + u'@');
    // The pair list is built here, in the order of the first child by Id.
    m_owner.pairs().Insert({father, mother});
}

// ---------------------------------------------------------------- TGedExportFamily

// The caller decides whether the row passes the selection; childrenOfPair
// applies it to the children.
void TGedExportFamily::writeFamily(const TPartner &m, bool /*selectedOnly*/)
{
    // A row without either partner gives no family; writeRecords already skips such rows.
    if (m.Mann == 0 && m.Frau == 0)
        return;
    m_owner.showStatus(u"Familie: "_s + marriageId(m.Id));
    writeLine(0, marriageId(m.Id), u"FAM"_s, QString());
    if (m.Mann != 0)
        writeLine(1, QString(), u"HUSB"_s, personRef(m.Mann));
    if (m.Frau != 0)
        writeLine(1, QString(), u"WIFE"_s, personRef(m.Frau));
    // Reads m_childRows, which writeRecords fills and sorts in its person loop, so families can
    // only be written after every person.
    for (int child : m_owner.childrenOfPair(m.Mann, m.Frau))
        writeLine(1, QString(), u"CHIL"_s, personRef(child));
    m_owner.writeLines(1, u"NOTE"_s, m.Kommentar);
    const QString heirat = gedDateValue(m.Heirat, m.HeiratZusatz);
    if (m.Verheiratet || !heirat.isEmpty() || !m.HeiratOrt.isEmpty() || !m.HeiratQuelle.isEmpty()) {
        writeLine(1, QString(), u"MARR"_s, QString());
        if (!heirat.isEmpty())
            writeLine(2, QString(), u"DATE"_s, heirat);
        if (!m.HeiratOrt.isEmpty())
            m_owner.writeText(2, u"PLAC"_s, m.HeiratOrt);
        if (!m.HeiratQuelle.isEmpty())
            m_owner.writeText(2, u"SOUR"_s, m.HeiratQuelle);
        // A MARR block of partners who were not married is marked PARTNER; _STAT stands at level
        // 1, after the MARR sub-lines.
        if (!m.Verheiratet)
            writeLine(1, QString(), u"_STAT"_s, u"PARTNER"_s);
    }
    const QString scheidung = gedDateValue(m.Scheidung, m.ScheidungZusatz);
    if (m.Geschieden || !scheidung.isEmpty() || !m.ScheidungOrt.isEmpty() || !m.ScheidungQuelle.isEmpty()) {
        writeLine(1, QString(), u"DIV"_s, QString());
        if (!scheidung.isEmpty())
            writeLine(2, QString(), u"DATE"_s, scheidung);
        if (!m.ScheidungOrt.isEmpty())
            m_owner.writeText(2, u"PLAC"_s, m.ScheidungOrt);
        if (!m.ScheidungQuelle.isEmpty())
            m_owner.writeText(2, u"SOUR"_s, m.ScheidungQuelle);
    }
    // One message per family for the characters its lines lost, then the count starts again at
    // zero.
    if (const int lost = m_owner.takeUnencodable())
        m_owner.addMessage(u"Familie %1: %2 Zeichen im Zeichensatz %3 nicht darstellbar, als \"?\" geschrieben."_s
                               .arg(marriageId(m.Id))
                               .arg(lost)
                               .arg(m_owner.charsetName()));
}

// ---------------------------------------------------------------- TGedExporter

TGedExporter::TGedExporter(const QString &fileName, TAhnenDB &db, const TPersonSelectionView *selection)
    : m_fileName(fileName)
    , m_db(db)
    , m_selection(selection)
{
}

TGedExporter::~TGedExporter() = default;

QString TGedExporter::charsetName() const
{
    // Any charset other than Ansel or Utf8 is named ANSI.
    switch (options.charset) {
    case TGedCharset::Ansel:
        return u"ANSEL"_s;
    case TGedCharset::Utf8:
        return u"UTF-8"_s;
    default:
        return u"ANSI"_s;
    }
}

void TGedExporter::addMessage(const QString &text)
{
    // The summary counts every message, while the list keeps only the newest kMaxMessages;
    // onMessage sees each one as it comes.
    ++m_summary.messages;
    m_messages << text;
    if (m_messages.size() > kMaxMessages)
        m_messages.removeFirst();
    if (onMessage)
        onMessage(text);
}

void TGedExporter::showStatus(const QString &text)
{
    userInterface().showStatus(text);
}

void TGedExporter::step()
{
    // A false answer from the progress display sets the stop flag, which the record loops check
    // before their next row.
    if (m_progress && !m_progress->step(++m_done))
        m_stopped = true;
}

bool TGedExporter::isSelected(int id) const
{
    // Ids of 0 or below, and every Id while there is no selection view, count as not selected.
    return id > 0 && m_selection && m_selection->IsPersonSelected(id);
}

int TGedExporter::takeUnencodable()
{
    // Returns the count and resets it, so each message reports only the characters lost since the
    // previous take.
    return std::exchange(m_unencodable, 0);
}

void TGedExporter::writeLine(int level, const QString &id, const QString &tag, const QString &value)
{
    // A line is the level, a blank, an optional "@id@" and blank, the tag, a blank and the encoded
    // value, ended by CRLF. The blank after the tag is written even when the value is empty.
    m_buffer += QByteArray::number(level);
    m_buffer += ' ';
    if (!id.isEmpty()) {
        m_buffer += '@';
        m_buffer += encodeGedText(id, options.charset, &m_unencodable);
        m_buffer += "@ ";
    }
    // toLatin1 leaves the tag's ASCII letters and digits unchanged.
    m_buffer += tag.toLatin1();   // tags are ASCII
    m_buffer += ' ';
    m_buffer += encodeGedText(value, options.charset, &m_unencodable);
    m_buffer += "\r\n";
    // Writing in chunks of kFlushSize keeps the buffer small; flushBuffer writes nothing more once
    // a write has failed.
    if (m_buffer.size() >= kFlushSize)
        flushBuffer();
}

// Each "@" is doubled before cutting, and canCutBefore keeps the pairs together. The first piece
// keeps level, tag and id; later lines of the text become CONT, and pieces of an overlong line
// become CONC, both at level + 1. For level 1 and tag NOTE the prefix "1 NOTE " is 7 characters,
// and so is "2 CONC ", so every piece has kMaxLineLength - 7 characters of room.
void TGedExporter::writeText(int level, const QString &tag, const QString &text, const QString &id)
{
    const QStringList lines = splitLines(text);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString value = lines[n];
        value.replace(u'@', u"@@"_s);
        int lineLevel = n == 0 ? level : level + 1;
        QString lineTag = n == 0 ? tag : u"CONT"_s;
        QString lineId = n == 0 ? id : QString();
        // Cut the value so that each line stays within kMaxLineLength.
        for (;;) {
            const qsizetype prefix = QString::number(lineLevel).size() + 1
                                     + (lineId.isEmpty() ? 0 : lineId.size() + 3) + lineTag.size() + 1;
            // At least one character per line, so the loop always progresses even when the prefix
            // alone reaches the limit.
            const qsizetype room = std::max<qsizetype>(kMaxLineLength - prefix, 1);
            if (value.size() <= room) {
                writeLine(lineLevel, lineId, lineTag, value);
                break;
            }
            qsizetype cut = room;
            // Steps back to the nearest position where both neighbours are non-blank, no "@" sits
            // on either side, and no low surrogate or combining mark would be cut from its
            // character.
            while (cut > 1 && !canCutBefore(value, cut))
                --cut;
            // The search found no allowed cut, such as in a long run of blanks: the cut falls at
            // room, stepped back once if it would split a surrogate pair.
            if (cut <= 1) {   // nothing but blanks: cut anywhere that keeps a pair whole
                cut = room;
                if (value[cut].isLowSurrogate() && cut > 1)
                    --cut;
            }
            writeLine(lineLevel, lineId, lineTag, value.left(cut));
            // The rest continues on a CONC line at level + 1 without an id.
            value.remove(0, cut);
            lineLevel = level + 1;
            lineTag = u"CONC"_s;
            lineId.clear();
        }
    }
}

void TGedExporter::writeLines(int level, const QString &tag, const QStringList &lines)
{
    // Unlike writeText with an empty text, an empty list writes no line at all.
    if (lines.isEmpty())
        return;
    writeText(level, tag, lines.join(u'\n'));
}

void TGedExporter::flushBuffer()
{
    // After the first failed write, later buffers are dropped; run() then reports the saved
    // reason.
    if (m_buffer.isEmpty() || !m_writeError.isEmpty())
        return;
    if (!m_file->write(m_buffer))
        m_writeError = m_file->reason();
    m_buffer.truncate(0);   // keeps the capacity
}

namespace {

// The first value fills the high 32 bits and the second the low ones, so (3, 5) and (5, 3) give
// different keys.
quint64 pairKey(int a, int b)
{
    return (quint64(quint32(a)) << 32) | quint32(b);
}

} // namespace

int TGedExporter::findMarriage(int mann, int frau)
{
    // 0 when the pair has no Ehe row.
    return m_marriageOfPair.value(pairKey(mann, frau), 0);
}

void TGedExporter::readMarriagePairs()
{
    m_marriageOfPair.clear();
    TTable &t = m_db.eheTable();
    // No range and the empty index name, so the whole table is read in Id order.
    t.cancelRange();
    t.setIndexFieldNames(QString());
    const int id = t.fieldIndex(u"Id"_s);
    const int mann = t.fieldIndex(u"Mann"_s);
    const int frau = t.fieldIndex(u"Frau"_s);
    // In Id order, so the first row of a pair is the one the index
    // "Mann;Frau" lists first (it breaks ties by Id).
    for (t.first(); !t.eof(); t.next()) {
        const quint64 key = pairKey(t.fieldValueAt(mann).toInt(), t.fieldValueAt(frau).toInt());
        // Only the first row of a pair is kept, the same one findMarriage returns for FAMC.
        if (!m_marriageOfPair.contains(key))
            m_marriageOfPair.insert(key, t.fieldValueAt(id).toInt());
    }
}

namespace {

// <0, 0, >0 as a case-insensitive index orders two texts: ASCII texts (dates)
// by their lower-case letters, which is the collation's order on both of its
// levels; others as the collation compares them.
int compareIndexText(const QString &a, const QString &b)
{
    // Non-ASCII text in either argument hands the whole comparison to the collation.
    const auto ascii = [](const QString &s) {
        return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
    };
    if (!ascii(a) || !ascii(b))
        return compareCollated(a, b);
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = a[i].toLower().unicode();
        const char16_t cb = b[i].toLower().unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

void TGedExporter::readChildren()
{
    // A NULL Geburt is kept apart from an empty text, because the index sorts it before every
    // text.
    struct TRow
    {
        TChild child;
        bool noDate;   // NULL sorts before every text
        QString geburt;
    };
    std::vector<TRow> byVater;
    std::vector<TRow> byMutter;
    TTable &t = m_db.personTable();
    t.cancelRange();
    t.setIndexFieldNames(QString());
    const int id = t.fieldIndex(u"Id"_s);
    const int vater = t.fieldIndex(u"Vater"_s);
    const int mutter = t.fieldIndex(u"Mutter"_s);
    const int geburt = t.fieldIndex(u"Geburt"_s);
    for (t.first(); !t.eof(); t.next()) {
        const QVariant date = t.fieldValueAt(geburt);
        const int child = t.fieldValueAt(id).toInt();
        const int father = t.fieldValueAt(vater).toInt();
        const int mother = t.fieldValueAt(mutter).toInt();
        // A child is listed under each parent of 1 or more, with `other` holding the other parent,
        // which may be 0.
        if (father >= 1)
            byVater.push_back({{father, mother, child}, date.isNull(), date.toString()});
        if (mother >= 1)
            byMutter.push_back({{mother, father, child}, date.isNull(), date.toString()});
    }
    // The order of "Vater;Geburt": parent, then Geburt under the collation,
    // then the row id (Id).
    const auto indexOrder = [](const TRow &a, const TRow &b) {
        if (a.child.parent != b.child.parent)
            return a.child.parent < b.child.parent;
        if (a.noDate != b.noDate)
            return a.noDate;
        if (const int c = compareIndexText(a.geburt, b.geburt))
            return c < 0;
        return a.child.id < b.child.id;
    };
    // Both lists are sorted, copied into the members, and their temporary rows freed before the
    // person loop starts.
    for (auto [rows, out] : {std::pair{&byVater, &m_childrenOfVater}, std::pair{&byMutter, &m_childrenOfMutter}}) {
        std::sort(rows->begin(), rows->end(), indexOrder);
        out->clear();
        out->reserve(rows->size());
        for (const TRow &row : *rows)
            out->push_back(row.child);
        rows->clear();
        rows->shrink_to_fit();
    }
}

// The lists are sorted by parent first, so the children of one parent form one run found by
// lower_bound. The span points into the member vector and stays valid until readChildren runs
// again.
std::span<const TGedExporter::TChild> TGedExporter::childrenOf(int parent, bool asFather) const
{
    const std::vector<TChild> &list = asFather ? m_childrenOfVater : m_childrenOfMutter;
    const auto byParent = [](const TChild &c, int p) { return c.parent < p; };
    const auto from = std::lower_bound(list.begin(), list.end(), parent, byParent);
    auto to = from;
    while (to != list.end() && to->parent == parent)
        ++to;
    return {from, to};
}

// Selects children from m_childRows, which only holds persons who were written. With a selection,
// father 0 has no rows of its own there, so that case reads the mother's rows from the Person
// table instead.
std::vector<int> TGedExporter::childrenOfPair(int vater, int mutter)
{
    std::vector<int> ids;
    const bool selectedOnly = options.selectedOnly;
    // With the selection, a parent who is not selected counts as 0 here as
    // in FAMC, so a pair family with a 0 also takes the children whose
    // other parent is merely not selected.
    const auto effective = [this, selectedOnly](int parent) {
        return selectedOnly && parent != 0 && !isSelected(parent) ? 0 : parent;
    };
    if (!selectedOnly || vater != 0) {
        // Unselected persons are not in m_childRows; the filter stays for
        // the parents.
        const bool anyMother = selectedOnly && mutter == 0;
        auto row = std::lower_bound(m_childRows.begin(), m_childRows.end(),
                                    TChildRow{vater, anyMother ? std::numeric_limits<int>::min() : mutter, 0});
        for (; row != m_childRows.end() && row->vater == vater && (anyMother || row->mutter == mutter); ++row) {
            if (selectedOnly && (!isSelected(row->id) || effective(row->mutter) != mutter))
                continue;
            ids.push_back(row->id);
        }
        return ids;
    }
    // Selection, father 0: the children of the mother whose father is 0 or
    // not selected, in the order of Vater as the Vater-Mutter index has it.
    std::vector<std::pair<int, int>> rows;
    // Covers this mother's rows in "Mutter;Geburt" order. The stable sort by father then keeps
    // birth order within each father value.
    TTable &t = *m_motherLookup;
    t.setRange({mutter}, {mutter});
    for (; !t.eof(); t.next()) {
        const int id = t.asInteger(u"Id"_s);
        const int father = t.asInteger(u"Vater"_s);
        if (isSelected(id) && effective(father) == 0)
            rows.emplace_back(father, id);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &row : rows)
        ids.push_back(row.second);
    return ids;
}

// Each run uses an index that starts with the person key, so the ascending person loop can walk it
// forward with seek.
void TGedExporter::openCursors()
{
    const QString dir = m_db.directory();
    const QString person = kPersonTable.name();
    const QString ehe = kEheTable.name();
    m_byMann = std::make_unique<TRowRun>(dir, ehe, u"Mann;Heirat"_s, u"Mann"_s);
    m_byFrau = std::make_unique<TRowRun>(dir, ehe, u"Frau;Heirat"_s, u"Frau"_s);
    m_links = std::make_unique<TRowRun>(dir, kLinkTable.name(), u"Id1"_s, u"Id1"_s);
    m_media = std::make_unique<TRowRun>(dir, kMediaTable.name(), u"Id"_s, u"Id"_s);
    m_diverses = std::make_unique<TRowRun>(dir, kDiversTable.name(), u"Id"_s, u"Id"_s);
    const auto lookup = [&dir](const QString &table, const QString &index) {
        auto t = std::make_unique<TTable>();
        t->setDatabaseName(dir);
        t->setTableName(table);
        t->open();
        t->setIndexFieldNames(index);
        return t;
    };
    // Used only by childrenOfPair for a pair with father 0 while a selection applies.
    m_motherLookup = lookup(person, u"Mutter;Geburt"_s);
}

void TGedExporter::reportUnwritable(const QString &what)
{
    addMessage(u"Fehler beim Schreiben der Datei \"%1\": %2"_s.arg(m_fileName, what));
}

void TGedExporter::writeRecords()
{
    // Cursors, the marriage map and the child lists are set up after the header and before the
    // first person, since writeIndividual reads all of them. Each loop ends early on a write error
    // or a stop.
    const bool selectedOnly = options.selectedOnly;
    TGedExportObject plain(*this);
    plain.writeHeader();
    openCursors();
    readMarriagePairs();
    readChildren();

    TGedExportIndividual individual(*this);
    TTable &persons = m_db.personTable();
    persons.cancelRange();
    persons.setIndexFieldNames(QString());
    const int idColumn = persons.fieldIndex(u"Id"_s);
    for (persons.first(); !persons.eof() && m_writeError.isEmpty() && !m_stopped; persons.next()) {
        if (selectedOnly && !isSelected(persons.fieldValueAt(idColumn).toInt()))
            continue;
        TPersonDetail person;
        m_db.readPersonDetailFields(person);
        individual.writeIndividual(person, selectedOnly);
        // Only written persons with a parent go into m_childRows, so CHIL lines never name an
        // unwritten person.
        if (person.Vater != 0 || person.Mutter != 0)
            m_childRows.push_back({person.Vater, person.Mutter, person.Id});
        ++m_summary.persons;
        step();
    }

    // Must come before the family loop: childrenOfPair binary-searches this vector for both
    // marriage and pair families.
    std::sort(m_childRows.begin(), m_childRows.end());

    TGedExportFamily family(*this);
    TTable &marriages = m_db.eheTable();
    marriages.cancelRange();
    marriages.setIndexFieldNames(QString());
    for (marriages.first(); !marriages.eof() && m_writeError.isEmpty() && !m_stopped; marriages.next()) {
        TPartner marriage;
        m_db.readMarriageFields(marriage);
        // Rows without any partner are neither written nor counted.
        if (marriage.Mann == 0 && marriage.Frau == 0)
            continue;
        // A marriage is written only when both partners pass the selection.
        if (selectedOnly && !(partnerPasses(marriage.Mann) && partnerPasses(marriage.Frau)))
            continue;
        family.writeFamily(marriage, selectedOnly);
        ++m_summary.families;
        step();
    }
    // A stop leaves out the pair families and the trailer; run() then throws the buffer away and
    // does not commit.
    if (m_stopped)
        return;

    m_pairs.writeFamilies(*this);
    m_summary.pairFamilies = m_pairs.count();
    plain.writeTrailer();
    flushBuffer();
}

TGedExportSummary TGedExporter::run()
{
    // Every per-run member is reset here, so a second run starts from nothing left by the first.
    m_summary = TGedExportSummary();
    m_messages.clear();
    m_pairs = TVaterMutterList();
    m_buffer.reserve(kFlushSize + 4096);
    m_marriageOfPair.clear();
    m_childRows.clear();
    m_writeError.clear();
    m_unencodable = 0;
    m_done = 0;
    m_stopped = false;
    // Nothing reaches the target name before commit; the resets below without commit leave the
    // earlier file as it was.
    m_file = std::make_unique<TSafeFile>(m_fileName);
    // The directory may be held for a moment by another program (a virus
    // scanner, an editor saving): three attempts.
    bool opened = false;
    // Three tries with 100 ms between them; no wait follows the last failure.
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        opened = m_file->open();
        if (!opened && attempt < 2)
            QThread::msleep(100);
    }
    if (!opened) {
        addMessage(u"Die Datei \"%1\" konnte nicht geöffnet werden: %2"_s.arg(m_fileName, m_file->reason()));
        m_file.reset();
        return m_summary;
    }
    try {
        // The total is persons plus Ehe rows, while step() is also called for each selected
        // person, each written family and each pair family.
        m_progress = std::make_unique<TProgressGuard>(
            u"GEDCOM-Datei Export"_s, m_db.personTable().recordCount() + m_db.eheTable().recordCount());
        writeRecords();
    } catch (...) {
        m_progress.reset();
        m_buffer.clear();
        m_file.reset();   // the old file stays
        throw;
    }
    m_progress.reset();
    showStatus(QString());
    // A cancelled export reports this message and never commits, even when every record was
    // already buffered.
    if (m_stopped) {
        m_buffer.clear();
        m_file.reset();
        m_summary.cancelled = true;
        addMessage(u"Der Export wurde abgebrochen. Die Datei \"%1\" wurde nicht geschrieben."_s.arg(m_fileName));
        return m_summary;
    }
    // Commit is tried only when no write failed; a failed commit is reported like a write error.
    if (m_writeError.isEmpty()) {
        if (!m_file->commit())
            m_writeError = m_file->reason();
    }
    m_file.reset();
    if (!m_writeError.isEmpty()) {
        reportUnwritable(m_writeError);
        return m_summary;
    }
    // Set only after a successful commit, so written is false for every failure and for a cancel.
    m_summary.written = true;
    addMessage(u"GEDCOM-Datei geschrieben."_s);
    return m_summary;
}
