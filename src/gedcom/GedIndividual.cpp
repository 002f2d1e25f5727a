/*
 * Reads one INDI record into a TPersonDetail and writes it, with the extra-field, link and media
 * rows gathered on the way, once the record has ended. readRecord starts a fresh person and lets
 * the base class walk the record's lines. handle sends each tag to a reader for its structure:
 * name, the four events, address, association, media, user fields and change date. A tag it does
 * not know becomes an extra field or comment lines. store then either fills a person that an
 * earlier reference created or inserts a new one, and gives the collected rows that person's id.
 * The importer, shared by all records, supplies the options, the message list, xref-to-id lookups
 * and the resolution of pointer values.
 */
#include "gedcom/GedDate.h"
#include "gedcom/GedImportTarget.h"
#include "gedcom/GedImporter.h"
#include "gedcom/GedLineSource.h"
#include "gedcom/GedRecords.h"
#include "store/Person.h"
#include "store/engine/EngineError.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

// An EDBEngineError gives its fullText; any other exception gives its what() text, read as UTF-8.
QString gedErrorText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const EDBEngineError *>(&e))
        return db->fullText();
    return QString::fromUtf8(e.what());
}

// The columns and texts of one of the four events of a person.
struct TGedIndividual::TEvent
{
    // Member pointers let one readEvent serve BIRT, CHR, DEAT and BURI. Date and qualifier are
    // TPerson columns, while place and source are TPersonDetail columns.
    GenDate TPerson::*date;
    DateQualifier TPerson::*qualifier;
    QString TPersonDetail::*place;
    QString TPersonDetail::*source;
    QString word;          // "Geburt" in "Ursache (Geburt): "
    QString dateLabel;     // " (Geburtsdatum)"
    QString unknownIn;     // " in BIRT: "
    // Set only for DEAT: a CAUS line then fills Todesursache instead of becoming a comment line.
    bool death;
    // Set only for CHR/BAPM: lines kept below the event are named "CHR-tag" instead of the gedPath
    // form.
    bool christening;
};


TGedIndividual::TGedIndividual(TGedImporter &owner, std::unique_ptr<TGedEntry> first)
    : TGedObject(owner, std::move(first))
{
}

TGedIndividual::~TGedIndividual() = default;

void TGedIndividual::readRecord(TGedLineSource &source)
{
    // A new detail for each record, so that no column of the person read before carries over.
    m_person = std::make_unique<TPersonDetail>();
    m_person->Geschlecht = 2;   // a record without SEX: sex unknown
    // Steps past the INDI line itself; the loop that follows only sees its sub-lines.
    advance(source);
    readRecordLines(source, u"INDI"_s);
    // Written only after every line of the record was read, because the rows collected below need
    // the person's id.
    store();
}

void TGedIndividual::store()
{
    TPersonDetail &p = *m_person;
    const QString xref = m_first->xrefId;
    const QString changed = p.Geaendert;
    // An empty xref skips the lookup. A known id is either a placeholder made by a reference or a
    // person from an earlier record with the same xref.
    int id = xref.isEmpty() ? 0 : m_owner.knownPersonId(xref);
    if (id != 0 && m_owner.isPlaceholder(id)) {
        // Created by a reference earlier; a family may have set its parents.
        if (recordStore()) {
            if (std::unique_ptr<TPerson> old = recordStore()->getPerson(id)) {
                // update writes every column of p, so parents a FAM record set on the placeholder
                // would be lost unless they were copied from the stored row.
                p.Vater = old->Vater;
                p.Mutter = old->Mutter;
            }
        }
        p.Id = id;
        // A record that brought no creation date gets today's date.
        if (p.Neu.isEmpty())
            p.Neu = todayGenDate();
        // update rather than insert keeps the id that earlier references already point to.
        p.update();
        // From now on isPlaceholder is false, so a later record with the same xref takes the
        // insert branch.
        m_owner.filledPlaceholder(id);
    } else {
        // A second record with a known xref becomes a person of its own:
        // writing it over the first one would lose that one.
        p.insert();
        // Only inserted persons are counted here.
        m_owner.countPerson();
        // Only the first record of an xref is remembered; references to a duplicate xref keep
        // naming the first person.
        if (id == 0 && !xref.isEmpty())
            m_owner.rememberPerson(xref, p.Id);
    }
    // Pedigrees are handed on only now, because they need p.Id.
    for (const auto &[family, pedigree] : m_pedigrees)
        m_owner.notePedigree(p.Id, family, pedigree);
    // Each Diverses, link and media row gets the person's id only after insert or update has set
    // it.
    for (auto &d : m_diverses) {
        d->Id = p.Id;
        d->insertDiverses();
    }
    for (auto &l : m_links) {
        l->Id1 = p.Id;
        l->insertLink();
    }
    for (auto &m : m_media) {
        m->Id = p.Id;
        m->insertMedia();
    }
    // changed holds the CHAN date the record gave, taken before insert or update. When store left
    // Geaendert different, the record's date is written back through touchChangeDate. kNoDate and
    // an empty value are ignored.
    if (!changed.isEmpty() && changed != kNoDate && changed != p.Geaendert) {
        p.Geaendert = changed;
        m_owner.target().touchChangeDate(p);
    }
}

void TGedIndividual::addComment(const QString &text)
{
    addCommentLines(m_person->Kommentar, text);
}

void TGedIndividual::extraField(const QString &name, const QString &text)
{
    // With the Fields option each item becomes one Diverses row. With Comment or Ignore it becomes
    // a comment line "name: text".
    if (m_owner.userTagsAsFields()) {
        auto d = std::make_unique<TDiverses>();
        // What is cut off title or text stays in the comment, as for every
        // other column.
        setColumn(d->Title, u"Feldname"_s, columnOf(&TDiverses::Title).size, name);
        // The label of the text column names the field's title as already cut to the title
        // column's size.
        setColumn(d->Text, u"Feld "_s + d->Title, columnOf(&TDiverses::Text).size, text);
        m_diverses.push_back(std::move(d));
    } else {
        addComment(name + u": "_s + text);
    }
}

QString TGedIndividual::prefixedNoteText(const QString &text)
{
    // Without the ahnenWinNotes option the note text is returned unchanged.
    if (!m_owner.ahnenWinNotes())
        return text;
    // The lambda returns true for each piece it moved into a column or an extra field, and false
    // for a piece it left alone.
    return filterPieces(text, [&](const QString &piece) {
        struct Prefix { QString text; QString TPersonDetail::*member; };
        static const Prefix simple[] = {
            {u"Buergerort:"_s, &TPersonDetail::BuergerOrt},
            {u"ID:"_s, &TPersonDetail::KarteiNr},
            {u"L.-Orte:"_s, &TPersonDetail::Ort},
            {u"Adr.:"_s, &TPersonDetail::Strasse},
            {u"Qu.Geburt:"_s, &TPersonDetail::GeburtQuelle},
            {u"Qu.Taufe:"_s, &TPersonDetail::TaufeQuelle},
            {u"Qu.Tod:"_s, &TPersonDetail::TodQuelle},
            {u"Qu.Bestatt.:"_s, &TPersonDetail::BestattungQuelle},
        };
        // A piece with one of these prefixes goes to its column, trimmed: "Qu.Tod: Kirchenbuch"
        // appends "Kirchenbuch" to TodQuelle.
        for (const Prefix &x : simple) {
            if (piece.startsWith(x.text)) {
                appendColumn(x.member, piece.mid(x.text.size()).trimmed());
                return true;
            }
        }
        // Handles prefixes that may carry extra words before a colon. "Quellen (2): X" gives "X";
        // with no colon, the text after the prefix word is taken, so "Lebensorte Berlin" gives
        // "Berlin".
        const auto afterColon = [&](const QString &prefix) {
            const qsizetype colon = piece.indexOf(u':');
            return (colon < 0 ? piece.mid(prefix.size()) : piece.mid(colon + 1)).trimmed();
        };
        if (piece.startsWith(u"Quellen")) {
            appendColumn(&TPersonDetail::Quelle, afterColon(u"Quellen"_s));
            return true;
        }
        if (piece.startsWith(u"Lebensorte")) {
            appendColumn(&TPerson::Ort, afterColon(u"Lebensorte"_s));
            return true;
        }
        // 7 is the length of "Taufp.:".
        if (piece.startsWith(u"Taufp.:")) {
            extraField(u"Taufpaten"_s, piece.mid(7).trimmed());
            return true;
        }
        if (piece.startsWith(u"Taufpaten")) {
            extraField(u"Taufpaten"_s, afterColon(u"Taufpaten"_s));
            return true;
        }
        // A piece matching no prefix is not taken.
        return false;
    });
}

void TGedIndividual::handle(TGedLineSource &source)
{
    TPersonDetail &p = *m_person;
    const QString tag = cur().tag;

    // The branches below index this table, so its order must stay birth, christening, death,
    // burial.
    static const TEvent events[] = {
        {&TPerson::Geburt, &TPerson::GeburtZusatz, &TPersonDetail::GeburtOrt,
         &TPersonDetail::GeburtQuelle, u"Geburt"_s, u" (Geburtsdatum)"_s,
         u" in BIRT: "_s, false, false},
        {&TPerson::Taufe, &TPerson::TaufeZusatz, &TPersonDetail::TaufeOrt,
         &TPersonDetail::TaufeQuelle, u"Taufe"_s, u" (Taufdatum)"_s,
         u" in CHR: "_s, false, true},
        {&TPerson::Tod, &TPerson::TodZusatz, &TPersonDetail::TodOrt,
         &TPersonDetail::TodQuelle, u"Tod"_s, u" (Todesdatum)"_s,
         u" in DEAT: "_s, true, false},
        {&TPerson::Bestattung, &TPerson::BestattungZusatz, &TPersonDetail::BestattungOrt,
         &TPersonDetail::BestattungQuelle,
         u"Beerdigung"_s, u" (Bestattungsdatum)"_s, u" in BURI:"_s, false, false},
    };
    struct Extra { const char16_t *tag; const char16_t *name; };
    // Tags whose value becomes an extra field with this German title.
    static const Extra extras[] = {
        {u"TITL", u"Titel"}, {u"NAMR", u"Religiöser Name"},
        {u"SSN", u"Sozialversicherungsnummer"}, {u"IDNO", u"Identitätsnummer"},
        {u"PROP", u"Besitztum"}, {u"DSCR", u"Statur/Konstitution"}, {u"SIGN", u"Unterschrift"},
        {u"NMR", u"Anzahl Heiraten"}, {u"NCHI", u"Anzahl Kinder"},
        {u"CAST", u"Gesellschaftl. Stellung"}, {u"HIST", u"Geschichte"},
    };
    // Tags whose value (with its CONC/CONT lines) goes into one column.
    struct Simple { const char16_t *tag; QString TPersonDetail::*member; bool append; };
    // append true adds the value to what the column already holds; PHON alone replaces it.
    static const Simple simple[] = {
        {u"_BUERGERORT", &TPersonDetail::BuergerOrt, true}, {u"BUERGERORT", &TPersonDetail::BuergerOrt, true},
        {u"_HEIRATNAME", &TPersonDetail::Famname, true},    {u"HEIRATNAME", &TPersonDetail::Famname, true},
        {u"_LEBENSORT", &TPersonDetail::Ort, true},         {u"LEBENSORT", &TPersonDetail::Ort, true},
        {u"PHON", &TPersonDetail::Telefon, false},          {u"RELI", &TPersonDetail::Religion, true},
        {u"EDUC", &TPersonDetail::Ausbildung, true},        {u"OCCU", &TPersonDetail::Beruf, true},
        {u"SITE", &TPersonDetail::Strasse, true},
    };

    // Each reader consumes its line with all of its sub-lines, so the next call of handle starts
    // at the next level-1 line.
    if (tag == u"NAME") return readName(source);
    if (tag == u"BIRT") return readEvent(events[0], source);
    if (tag == u"CHR" || tag == u"BAPM") return readEvent(events[1], source);
    if (tag == u"DEAT") return readEvent(events[2], source);
    if (tag == u"BURI") return readEvent(events[3], source);
    // A CONT directly below INDI is read like a NOTE. keepBelow then keeps whatever lies deeper
    // than the note.
    if (tag == u"NOTE" || tag == u"CONT") {
        const int level = cur().level;
        // prefixedNoteText first moves prefixed pieces into their columns; what it returns becomes
        // comment lines.
        addComment(prefixedNoteText(readNoteText(source)));
        return keepBelow(level, tag, source);
    }
    if (tag == u"SOUR") {
        const int level = cur().level;
        QString text;
        // A pointer gives the title of the SOUR record, and the line is skipped. Otherwise the
        // source text is read with its continuation lines.
        if (cur().valueIsPointer()) {
            text = m_owner.resolveSource(cur().value);
            advance(source);
        } else {
            text = readContinuedText(source);
        }
        setColumn(p, &TPersonDetail::Quelle, prefixedNoteText(text));
        return keepBelow(level, tag, source);
    }
    if (tag == u"FAMS" || tag == u"FAMC") return readFamilyLink(source);
    for (const Simple &x : simple) {
        // Tags compare case-sensitively, so "phon" falls through to the generic reader.
        if (tag == QStringView(x.tag)) {
            const QString value = readValue(tag, source);
            if (x.append)
                appendColumn(x.member, value);
            else
                setColumn(p, x.member, value);
            return;
        }
    }
    if (tag == u"SEX") {
        const QString value = readValue(tag, source);
        // M or m gives 0, F, f, W or w gives 1, and any other value gives 2, the same as an absent
        // SEX.
        if (value == u"M" || value == u"m")
            p.Geschlecht = 0;
        else if (value == u"F" || value == u"f" || value == u"W" || value == u"w")
            p.Geschlecht = 1;
        else
            p.Geschlecht = 2;
    } else if (tag == u"NATI") {
        const QString value = readValue(tag, source);
        // NATI fills Buergerort, or becomes an extra field "Nationalität" when that option is off.
        if (m_owner.nationalityToBuergerort())
            setColumn(p, &TPersonDetail::BuergerOrt, value);
        else
            extraField(u"Nationalität"_s, value);
    } else if (tag == u"REFN") {
        const QString value = readValue(tag, source);
        // The value is read even when REFN is off, so its lines are consumed. Each REFN is
        // concatenated without a separator: "A" then "7" gives "A7".
        if (m_owner.readRefn())
            setColumn(p, &TPersonDetail::KarteiNr, p.KarteiNr + value);
    } else if (tag == u"_MREL") {
        addComment(u"Beziehung zur Mutter: "_s + readValue(tag, source));
    } else if (tag == u"_FREL") {
        addComment(u"Beziehung zum Vater: "_s + readValue(tag, source));
    } else if (tag == u"BORT") {
        readBirthPlace(source);
    } else if (tag == u"ADDR") {
        readAddress(source);
    } else if (tag == u"ASSO") {
        readAssociation(source);
    } else if (tag == u"AUDIO" || tag == u"PHOTO" || tag == u"VIDEO") {
        readMediaLink(source);
    } else if (tag == u"OBJE") {
        readMediaObject(source);
    } else if (tag == u"_DIVERSES" || tag == u"DIVERSES") {
        readUserField(source);
    } else if (tag == u"CHAN") {
        readChange(source);
    } else if (tag == u"EVEN") {
        // EVEN takes its extra field's name from its TYPE lines instead of from the tag.
        readGeneric(source, true);
    } else {
        for (const Extra &x : extras) {
            if (tag == QStringView(x.tag)) {
                extraField(QString::fromUtf16(x.name), readValue(tag, source, false));
                return;
            }
        }
        // Any other tag goes to the generic reader and becomes an extra field named by tagTitle.
        readGeneric(source, false);
    }
}

namespace {

// True when every word of `words` (blanks and commas separate them) is a
// word of `in`: a GIVN or SURN that only repeats the NAME value.
bool wordsContained(const QString &words, const QString &in)
{
    // Runs of whitespace or commas separate words.
    static const QRegularExpression separators(u"[\\s,]+"_s);
    const QStringList have = in.split(separators, Qt::SkipEmptyParts);
    // The match ignores case, and an empty `words` is contained in anything. "Anna Maria" is
    // contained in "maria, anna".
    for (const QString &w : words.split(separators, Qt::SkipEmptyParts))
        if (!have.contains(w, Qt::CaseInsensitive))
            return false;
    return true;
}

} // namespace

// The first NAME is the name. A further NAME goes to the comment
// ("Weiterer Name: Lars /Eriksson/ (TYPE aka)"), except that one without
// slashes that brings given names the first lacks adds them to Vorname.
// GIVN and SURN that only repeat the value are dropped; every other line
// of the structure is kept as a comment line.
void TGedIndividual::readName(TGedLineSource &source)
{
    TPersonDetail &p = *m_person;
    const int level = cur().level;
    const QString value = cur().value;
    QString vorname, nachname;
    // Splits the NAME value into given names and surname.
    applyGedName(value, vorname, nachname);
    // Only the first NAME of a record sets Vorname and Nachname.
    const bool first = !m_named;
    m_named = true;
    // The comment's length before the structure's lines are kept, so the "Weiterer Name" line can
    // be inserted above them.
    const qsizetype commentAt = p.Kommentar.size();
    if (first) {
        m_owner.showStatus(u"Person: "_s + value);
        setColumn(p, &TPerson::Vorname, vorname);
        setColumn(p, &TPerson::Nachname, nachname);
    }
    bool addsGivenNames = false;
    // A further NAME without slashes adds only the given names Vorname lacks. With "Anna /Berg/"
    // first, a later "Anna Maria" appends "Maria".
    if (!first && !value.contains(u'/')) {
        QStringList added;
        for (const QString &word : vorname.split(u' ', Qt::SkipEmptyParts))
            if (!wordsContained(word, p.Vorname) && !added.contains(word))
                added << word;
        if (!added.isEmpty()) {
            addsGivenNames = true;
            appendColumn(&TPerson::Vorname, added.join(u' '));
        }
    }
    QStringList types;
    advance(source);
    readChildren(level, u"NAME"_s, source, [&] {
        const QString tag = cur().tag;
        const QString text = cur().value;
        const bool repeats = (tag == u"GIVN" && wordsContained(text, vorname))
                             || (tag == u"SURN" && wordsContained(text, nachname));
        // A GIVN or SURN that repeats the name is dropped, and so is the TYPE of a further name,
        // which is folded into its "Weiterer Name" line. Lines below them are still kept.
        if (repeats || (tag == u"TYPE" && !first && !addsGivenNames)) {
            if (tag == u"TYPE")
                types << text;
            const int childLevel = cur().level;
            advance(source);
            keepBelow(childLevel, gedPath(u"NAME"_s, tag), source);
            return;
        }
        static const QStringList nameParts = {u"NPFX"_s, u"GIVN"_s, u"NICK"_s, u"SPFX"_s, u"SURN"_s,
                                              u"NSFX"_s, u"TYPE"_s, u"SOUR"_s, u"NOTE"_s};
        // The other GEDCOM name parts stay as comment lines under "NAME.tag"; any other tag goes
        // to keepUnknown.
        if (nameParts.contains(tag))
            keepAsComment(gedPath(u"NAME"_s, tag), source);
        else
            keepUnknown(u"NAME"_s, source);
    });
    // A further NAME that only added given names gives no comment line of its own.
    if (!first && !addsGivenNames) {
        QString line = u"Weiterer Name: "_s + value;
        if (!types.isEmpty())
            line += u" (TYPE "_s + types.join(u", "_s) + u')';
        p.Kommentar.insert(commentAt, line);
    }
}

void TGedIndividual::readFamilyLink(TGedLineSource &source)
{
    const int level = cur().level;
    const QString tag = cur().tag;
    // Strips the "@" signs: "@F3@" gives "F3". A value that is not a pointer gives an empty
    // family, and then its PEDI is never noted.
    const QString family = cur().valueIsPointer() ? cur().value.mid(1, cur().value.size() - 2) : QString();
    advance(source);
    readChildren(level, tag, source, [&] {
        if (tag == u"FAMC" && cur().tag == u"PEDI") {
            const QString pedigree = cur().value;
            // "birth" compares case-insensitively. Only other pedigrees are noted, and store
            // passes them on once the person's id is known.
            if (!family.isEmpty() && pedigree.compare(u"birth"_s, Qt::CaseInsensitive) != 0)
                m_pedigrees.emplace_back(family, pedigree);
            const int childLevel = cur().level;
            advance(source);
            keepBelow(childLevel, u"FAMC.PEDI"_s, source);
        } else {
            keepUnknown(tag, source);
        }
    });
}

void TGedIndividual::readBirthPlace(TGedLineSource &source)
{
    const int level = cur().level;
    advance(source);
    readChildren(level, u"BORT"_s, source, [&] {
        if (cur().tag == u"PLAC") {
            // BORT's PLAC is appended to BuergerOrt; any other tag is reported and kept as a
            // comment.
            appendColumn(&TPersonDetail::BuergerOrt, readValue(u"BORT.PLAC"_s, source));
        } else {
            m_owner.addMessage(u"Unbekanntes Tag "_s + cur().tag + u" nach BORT, Wert="_s + cur().value);
            keepAsComment(cur().tag, source);
        }
    });
}

void TGedIndividual::readEvent(const TEvent &event, TGedLineSource &source)
{
    TPersonDetail &p = *m_person;
    const int level = cur().level;
    const QString eventTag = cur().tag;
    // "1 DEAT Y" only says that the event took place; any other value is kept.
    if (!cur().value.isEmpty() && cur().value != u"Y")
        addComment(eventTag + u": "_s + cur().value);
    // Lines kept below a christening keep their "CHR-" name.
    const auto pathOf = [&](const QString &tag) {
        return event.christening ? u"CHR-"_s + tag : gedPath(eventTag, tag);
    };
    advance(source);
    readChildren(level, eventTag, source, [&] {
        const QString tag = cur().tag;
        const QString value = cur().value;
        const int childLevel = cur().level;
        if (tag == u"NOTE") {
            keepAsComment(pathOf(tag), source);
            return;
        }
        if (tag == u"DATE") {
            // readDate parses the DATE line; its date and qualifier go to the event's columns
            // through the member pointers.
            const TGedDate date = readDate(event.dateLabel);
            p.*event.date = date.date;
            p.*event.qualifier = date.qualifier;
        } else if (tag == u"PLAC") {
            setColumn(p, event.place, value);
        } else if (tag == u"SOUR") {
            // An event source that is a SOUR pointer gives that record's title; plain text passes
            // through unchanged.
            setColumn(p, event.source, m_owner.resolveSource(value));
        } else if (tag == u"CAUS") {
            if (event.death)
                setColumn(p, &TPersonDetail::Todesursache, value);
            else
                addComment(u"Ursache ("_s + event.word + u"): "_s + value);
        } else if (tag == u"RELI") {
            addComment(u"Religion ("_s + event.word + u"): "_s + value);
        } else if (tag == u"AGE") {
            addComment(u"Alter ("_s + event.word + u"): "_s + value);
        } else if (tag == u"TYPE") {
            addComment(u"Art ("_s + event.word + u"): "_s + value);
        } else {
            // Unknown tags are reported with a dump of their line and kept as comment lines,
            // sub-lines included.
            m_owner.addMessage(u"Unbekanntes Tag "_s + tag + event.unknownIn);
            cur().report();
            // Below a christening every unknown line has its "CHR-" line,
            // also one without a value.
            keepAsComment(pathOf(tag), source, event.christening);
            return;
        }
        // A known tag's own line is done, so keepBelow keeps its sub-lines as comment lines.
        advance(source);
        keepBelow(childLevel, pathOf(tag), source);
    });
}

bool TGedIndividual::addressPrefix(const QString &text)
{
    TPersonDetail &p = *m_person;
    // Takes the prefixed lines an export writes. "PLZ: 12345" appends "12345" to PLZ, and
    // "Korrespondenz: Ja" anywhere in the text sets Korrespondenz. Returns false for any other
    // line, which the caller appends to Strasse.
    if (text.startsWith(u"Ort:"))
        appendColumn(&TPersonDetail::AdressOrt, text.mid(4).trimmed());
    else if (text.startsWith(u"Strasse:"))
        appendColumn(&TPersonDetail::Strasse, text.mid(8).trimmed());
    else if (text.startsWith(u"PLZ:"))
        appendColumn(&TPersonDetail::PLZ, text.mid(4).trimmed());
    else if (text.startsWith(u"Land:"))
        appendColumn(&TPersonDetail::Land, text.mid(5).trimmed());
    else if (text.contains(u"Korrespondenz: Ja"))
        p.Korrespondenz = true;
    else
        return false;
    return true;
}

void TGedIndividual::readAddress(TGedLineSource &source)
{
    TPersonDetail &p = *m_person;
    const int level = cur().level;
    // The ADDR value itself may already be a prefixed line.
    if (!addressPrefix(cur().value))
        appendColumn(&TPersonDetail::Strasse, cur().value);
    advance(source);
    readChildren(level, u"ADDR"_s, source, [&] {
        const QString tag = cur().tag;
        const QString value = cur().value;
        const int childLevel = cur().level;
        if (tag == u"CONT" || tag == u"CONC") {
            if (!addressPrefix(value))
                appendColumn(&TPersonDetail::Strasse, value);
        } else if (tag == u"ADR1" || tag == u"ADR2" || tag == u"ADR3") {
            appendColumn(&TPersonDetail::Strasse, value);
        } else if (tag == u"PHON") {
            appendColumn(&TPersonDetail::Telefon, value);
        } else if (tag == u"CITY") {
            // CITY, POST and CTRY replace their column; the address lines and PHON append to
            // theirs.
            setColumn(p, &TPersonDetail::AdressOrt, value);
        } else if (tag == u"POST") {
            setColumn(p, &TPersonDetail::PLZ, value);
        } else if (tag == u"CTRY") {
            setColumn(p, &TPersonDetail::Land, value);
        } else {
            m_owner.addMessage(u"Unbekanntes Tag "_s + tag + u" in ADDR:"_s);
            cur().report();
            keepAsComment(gedPath(u"ADDR"_s, tag), source);
            return;
        }
        advance(source);
        keepBelow(childLevel, gedPath(u"ADDR"_s, tag), source);
    });
}

void TGedIndividual::readAssociation(TGedLineSource &source)
{
    auto link = std::make_unique<TLink>();
    // Zero when the value is no usable reference; it may create a placeholder person that the INDI
    // record fills later.
    link->Id2 = m_owner.personIdFor(cur());
    const QString value = cur().value;
    const int level = cur().level;
    advance(source);
    readChildren(level, u"ASSO"_s, source, [&] {
        const QString tag = cur().tag;
        if (tag == u"TYPE" || tag == u"RELA") {
            const int childLevel = cur().level;
            // TYPE and RELA both write the link text, cut to the size of the Text column.
            setColumn(link->Text, u"Verknüpfung"_s, columnOf(&TLink::Text).size, cur().value);
            advance(source);
            keepBelow(childLevel, gedPath(u"ASSO"_s, tag), source);
        } else {
            m_owner.addMessage(u"Unbekanntes Tag "_s + cur().tag + u" in ASSO: "_s);
            cur().report();
            keepAsComment(gedPath(u"ASSO"_s, cur().tag), source);
        }
    });
    // A link needs the person it names; what it said stays in the comment.
    if (link->Id2 == 0)
        addComment(appendedText(u"ASSO "_s + value, link->Text));
    else
        m_links.push_back(std::move(link));
}

void TGedIndividual::setMediaColumn(QString &column, QString TMedia::*member, const QString &value)
{
    // The column's schema supplies the field name and size that setColumn uses to cut the value.
    const TColumnSchema &schema = columnOf(member);
    setColumn(column, schema.fieldName(), schema.size, value);
}

void TGedIndividual::readMediaLink(TGedLineSource &source)
{
    auto media = std::make_unique<TMedia>();
    // A value starting with "@#A" loses those three characters before it is stored as the file.
    setMediaColumn(media->File, &TMedia::File, cur().value.startsWith(u"@#A") ? cur().value.mid(3) : cur().value);
    const int level = cur().level;
    const QString tag = cur().tag;
    advance(source);
    bool titled = false;
    readChildren(level, tag, source, [&] {
        // Only the first NOTE becomes the title; any later NOTE goes to keepUnknown.
        if (cur().tag == u"NOTE" && !titled) {
            titled = true;
            setMediaColumn(media->Title, &TMedia::Title, readValue(gedPath(tag, u"NOTE"_s), source));
        } else {
            keepUnknown(tag, source);
        }
    });
    m_media.push_back(std::move(media));
}

void TGedIndividual::readMediaObject(TGedLineSource &source)
{
    auto media = std::make_unique<TMedia>();
    const int level = cur().level;
    if (cur().valueIsPointer()) {
        // A reference to a multimedia record: its file and title.
        const std::optional<TGedImporter::TMediaRecord> record = m_owner.mediaRecord(cur().value);
        // A pointer to no OBJE record adds a message and skips the line with its whole subtree; no
        // media row is made.
        if (!record) {
            m_owner.addMessage(u"Zeile %1: OBJE %2 verweist auf keinen Medien-Datensatz; nichts übernommen."_s
                                   .arg(cur().lineNumber)
                                   .arg(cur().value));
            advance(source);
            keepBelow(level, u"OBJE"_s, source);
            return;
        }
        setMediaColumn(media->File, &TMedia::File, record->file);
        setMediaColumn(media->Title, &TMedia::Title, record->title);
    }
    advance(source);
    readChildren(level, u"OBJE"_s, source, [&] {
        const QString tag = cur().tag;
        const int childLevel = cur().level;
        if (tag == u"TITL") {
            // TITL and FILE directly below OBJE override what the pointed-to record gave.
            setMediaColumn(media->Title, &TMedia::Title, cur().value);
        } else if (tag == u"FILE") {
            setMediaColumn(media->File, &TMedia::File, cur().value);
            // GEDCOM 5.5.1 puts FORM and TITL below FILE.
            advance(source);
            readChildren(childLevel, u"OBJE.FILE"_s, source, [&] {
                // A TITL below FILE is used only when no title was set yet; FORM is read and
                // dropped.
                if (cur().tag == u"TITL" && media->Title.isEmpty())
                    setMediaColumn(media->Title, &TMedia::Title, readValue(u"OBJE.FILE.TITL"_s, source));
                else if (cur().tag == u"FORM")
                    readValue(u"OBJE.FILE.FORM"_s, source);
                else
                    keepUnknown(u"OBJE.FILE"_s, source);
            });
            // The inner readChildren has already consumed FILE's sub-lines.
            return;
        } else if (tag == u"NOTE") {
            keepAsComment(u"OBJE.NOTE"_s, source);
            return;
        } else if (tag != u"FORM") {
            m_owner.addMessage(u"Unbekanntes Tag "_s + tag + u" in OBJE: "_s);
            cur().report();
            keepAsComment(gedPath(u"OBJE"_s, tag), source);
            return;
        }
        advance(source);
        keepBelow(childLevel, gedPath(u"OBJE"_s, tag), source);
    });
    m_media.push_back(std::move(media));
}

void TGedIndividual::readUserField(TGedLineSource &source)
{
    auto field = std::make_unique<TDiverses>();
    const int level = cur().level;
    const QString path = cur().tag;
    advance(source);
    readChildren(level, path, source, [&] {
        const QString tag = cur().tag;
        const int childLevel = cur().level;
        if (tag == u"TITL") {
            field->Title = cur().value;
        } else if (tag == u"NOTE") {
            // readNoteText consumes the note with its continuation lines, so no further advance is
            // needed.
            field->Text = readNoteText(source);
            keepBelow(childLevel, gedPath(path, tag), source);
            return;
        } else if (tag == u"DATE") {
            // The title is part of the date label, so it only shows when TITL comes before DATE.
            const TGedDate date = readDate(u" ("_s + field->Title + u')');
            field->Datum = date.date;
            field->DatumZusatz = date.qualifier;
        } else if (tag == u"SOUR") {
            field->Quelle = m_owner.resolveSource(cur().value);
        } else {
            m_owner.addMessage(u"Unbekanntes Tag "_s + tag + u" in _DIVERSES: "_s);
            cur().report();
            keepAsComment(gedPath(path, tag), source);
            return;
        }
        advance(source);
        keepBelow(childLevel, gedPath(path, tag), source);
    });
    // The row is added even when neither title nor text was found.
    m_diverses.push_back(std::move(field));
}

void TGedIndividual::readChange(TGedLineSource &source)
{
    const int level = cur().level;
    advance(source);
    readChildren(level, u"CHAN"_s, source, [&] {
        if (cur().tag == u"DATE") {
            // Only the date is kept; store compares it with Geaendert after the person is written.
            const TGedDate date = readDate(u" (Aenderungsdatum)"_s);
            m_person->Geaendert = date.date;
            // The time of the change has no column; it is no detail of the person.
            const int childLevel = cur().level;
            advance(source);
            readChildren(childLevel, u"CHAN.DATE"_s, source, [&] {
                // TIME is read and dropped.
                if (cur().tag == u"TIME")
                    readValue(u"CHAN.DATE.TIME"_s, source);
                else
                    keepUnknown(u"CHAN.DATE"_s, source);
            });
        } else {
            m_owner.addMessage(u"Unbekanntes Tag "_s + cur().tag + u" in CHAN: "_s);
            cur().report();
            keepAsComment(gedPath(u"CHAN"_s, cur().tag), source);
        }
    });
}

void TGedIndividual::readGeneric(TGedLineSource &source, bool isEvent)
{
    QString name;
    QStringList types;
    // A non-event is named by its tag and value before readEventDetails consumes the lines.
    if (!isEvent)
        name = tagTitle(cur().tag, cur().value);
    // For EVEN, readEventDetails collects the TYPE values into `types`; for other tags it is given
    // no list.
    const QString details = readEventDetails(source, isEvent ? &types : nullptr);
    if (isEvent)
        name = types.isEmpty() ? u"Ereignis"_s : types.join(u", "_s);
    extraField(name, details);
}
