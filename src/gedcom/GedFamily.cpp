/*
 * Reads one FAM record into a TPartner row and links the record's children to its spouses.
 * readRecord resets the row, reads the record's lines (handle routes each one by its tag to the
 * child, marriage and divorce readers or into the row's comment), and then runs finish. The flags
 * m_partnerOnly, m_parentsOnly and m_hasData are set while the lines are read, and finish reads
 * them. finish passes each child to the importer's addChildFamily. It writes the marriage row only
 * when both spouses are known; with one spouse, the marriage data go into that spouse's comment
 * instead.
 */
#include "gedcom/GedDate.h"
#include "gedcom/GedImporter.h"
#include "gedcom/GedLineSource.h"
#include "gedcom/GedRecords.h"
#include "base/KinloreError.h"
#include "base/DateText.h"
#include "store/Person.h"

using namespace Qt::StringLiterals;

TGedFamily::TGedFamily(TGedImporter &owner, std::unique_ptr<TGedEntry> first)
    : TGedObject(owner, std::move(first))
{
}

TGedFamily::~TGedFamily() = default;

void TGedFamily::readRecord(TGedLineSource &source)
{
    m_owner.showStatus(u"Familie: "_s + m_first->xrefId);
    // Each record gets a new TPartner. Verheiratet and Geschieden start false, and only MARR, DIV
    // or a note read with the ahnenWinNotes option change them.
    m_marriage = std::make_unique<TPartner>();
    m_marriage->Verheiratet = false;
    m_marriage->Geschieden = false;
    advance(source);
    try {
        readRecordLines(source, u"FAM"_s);
    } catch (const std::exception &e) {
        // The children are linked also when the record ends early on bad
        // input; after a failure of the system nothing more is written.
        if (!isSystemFailure(e))
            finish();
        // The error is passed on after finish, so readAllRecords still reports the record and goes
        // on with the next one.
        throw;
    }
    finish();
}

void TGedFamily::addComment(const QString &text)
{
    addCommentLines(m_marriage->Kommentar, text);
}

// The note is split only when the ahnenWinNotes option is on; otherwise it comes back unchanged.
// Each piece goes to the lambda, which may set Verheiratet or fill a source column as a side
// effect.
QString TGedFamily::prefixedNoteText(const QString &text)
{
    if (!m_owner.ahnenWinNotes())
        return text;
    TPartner &m = *m_marriage;
    return filterPieces(text, [&](const QString &piece) {
        if (piece.startsWith(u"Verb.: Verlobung") || piece.startsWith(u"Verb.: Lebensgem")
            || piece.startsWith(u"Verb.: andere Bez")) {
            m.Verheiratet = false;
            return false;
        }
        if (piece.startsWith(u"Verb.: Eheschließung")) {
            // A later _STAT PARTNER resets Verheiratet to false again, so partners stay unmarried
            // whichever of the two lines comes first.
            m.Verheiratet = !m_partnerOnly;
            return true;
        }
        if (piece.startsWith(u"Qu.Heirat:")) {
            // "Qu.Heirat:" is 10 characters long, so mid(10) is the source text after the colon;
            // "Qu.Scheid.:" below is 11. Each such piece is added to what the column already
            // holds.
            setColumn(m, &TPartner::HeiratQuelle, appendedText(m.HeiratQuelle, piece.mid(10).trimmed()));
            return true;
        }
        if (piece.startsWith(u"Qu.Scheid.:")) {
            setColumn(m, &TPartner::ScheidungQuelle, appendedText(m.ScheidungQuelle, piece.mid(11).trimmed()));
            return true;
        }
        return false;
    });
}

void TGedFamily::handle(TGedLineSource &source)
{
    TPartner &m = *m_marriage;
    const QString tag = cur().tag;
    const int level = cur().level;
    if (tag == u"HUSB" || tag == u"WIFE") {
        // A second HUSB that names nobody leaves the first one in place.
        if (const int id = m_owner.personIdFor(cur()))
            (tag == u"HUSB" ? m.Mann : m.Frau) = id;
        advance(source);
        return keepBelow(level, tag, source);
    }
    if (tag == u"CHIL")
        return readChild(source);
    if (tag == u"MARR")
        return readMarriage(source);
    if (tag == u"DIV" || tag == u"DIVO")
        return readDivorce(source);
    if (tag == u"NOTE") {
        // A note that names only "andere Bez" does not count as marriage data. A family with _STAT
        // ELTERNPAAR and such a note therefore still gets no row in finish.
        if (!cur().value.contains(u"andere Bez"))
            m_hasData = true;
        addComment(prefixedNoteText(readNoteText(source)));
        return keepBelow(level, tag, source);
    }
    if (tag == u"EVEN") {
        QStringList types;
        // readEventDetails fills types with the TYPE values. With no TYPE, the comment line starts
        // with "Ereignis: ".
        const QString details = readEventDetails(source, &types);
        addComment((types.isEmpty() ? u"Ereignis"_s : types.join(u", "_s)) + u": "_s + details);
        return;
    }
    if (tag == u"ADDR") {
        m_hasData = true;
        // The heading and the address text become two separate comment lines. The address text
        // also goes through prefixedNoteText.
        addComment(u"Adresse: "_s);
        addComment(prefixedNoteText(readContinuedText(source)));
        return keepBelow(level, tag, source);
    }
    if (tag == u"_STAT") {
        const QString value = readValue(tag, source);
        // After PARTNER, readMarriage and an "Eheschließung" note keep Verheiratet false.
        // ELTERNPAAR lets finish skip the row when no other line set m_hasData.
        if (value == u"PARTNER") {
            m_partnerOnly = true;
            m.Verheiratet = false;
        } else if (value == u"ELTERNPAAR") {
            m_parentsOnly = true;   // our export's family of parents without an Ehe row
        }
        return;
    }
    // Single-value tags that become one labelled comment line each. `data` says whether the line
    // alone makes the family worth a row; an NCHI count does not.
    struct Line { const char16_t *tag; const char16_t *label; bool data; };
    static const Line lines[] = {
        {u"_MREL", u"Beziehung zur Mutter: ", true}, {u"_FREL", u"Beziehung zum Vater: ", true},
        {u"PHON", u"Telefon: ", true},              {u"NCHI", u"Anzahl Kinder: ", false},
    };
    for (const Line &line : lines) {
        if (tag == QStringView(line.tag)) {
            // The OR keeps m_hasData true once set: PHON followed by NCHI leaves it true.
            m_hasData = m_hasData || line.data;
            addComment(QString::fromUtf16(line.label) + readValue(tag, source));
            return;
        }
    }
    // Any other structure (ENGA, MARB, MARL, CENS, ...) is marriage data,
    // kept with its whole subtree.
    m_hasData = true;
    cur().report();
    keepAsComment(tag, source);
}

// A CHIL line. The child's relation to its father and mother (_FREL,
// _MREL below CHIL) belongs to the child: it goes to the child's comment as
// the same tags directly in INDI do.
void TGedFamily::readChild(TGedLineSource &source)
{
    const int level = cur().level;
    const QString value = cur().value;
    // An unknown child gives 0 and is left out of m_children, so finish never links it.
    const int child = m_owner.personIdFor(cur());
    if (child != 0)
        m_children.push_back(child);
    else if (!cur().valueIsPointer())
        m_owner.addMessage(u"Person mit Kartei-Nr "_s + value + u" nicht gefunden!"_s);
    advance(source);
    QStringList childLines;
    readChildren(level, u"CHIL"_s, source, [&] {
        const QString tag = cur().tag;
        // The relation lines are kept only for a found child; for an unknown child they are
        // handled like any other unknown line below CHIL.
        if (child != 0 && (tag == u"_FREL" || tag == u"_MREL")) {
            const QString text = readValue(gedPath(u"CHIL"_s, tag), source);
            childLines << (tag == u"_FREL" ? u"Beziehung zum Vater: "_s : u"Beziehung zur Mutter: "_s) + text;
        } else {
            keepUnknown(u"CHIL"_s, source);
        }
    });
    // The lines are queued so that the child's own INDI record, which may come later in the file,
    // cannot overwrite them.
    if (!childLines.isEmpty())
        m_owner.appendCommentLater(child, childLines);
}

// The columns and texts of the marriage and the divorce block, which are
// read alike.
struct TGedFamily::TFamilyEvent
{
    // Pointers to TPartner members, so that readFamilyEvent fills either the Heirat or the
    // Scheidung columns through m.*date and the other members.
    QString TPartner::*date;
    int TPartner::*qualifier;
    QString TPartner::*place;
    QString TPartner::*source;
    const char16_t *typeText;      // comment line for TYPE
    const char16_t *dateComment;   // after the error text of an invalid DATE
    const char16_t *notePrefix;    // comment line for NOTE
    const char16_t *unknownTag;    // message before an unknown lower line, or nullptr
};

void TGedFamily::readMarriage(TGedLineSource &source)
{
    // unknownTag is nullptr here, so unknown lines below MARR get no extra "Unbekanntes Tag"
    // message; they are still reported and kept as comment.
    static const TFamilyEvent marriage = {
        &TPartner::Heirat, &TPartner::HeiratZusatz, &TPartner::HeiratOrt,
        &TPartner::HeiratQuelle, u"Art der Heirat: ", u" (Heiratsdatum)",
        u"Kommentar zur Heirat: ", nullptr};
    // Set before the lines below are read. A family marked _STAT PARTNER earlier gets Verheiratet
    // false even with a MARR.
    m_marriage->Verheiratet = !m_partnerOnly;
    readFamilyEvent(marriage, source);
}

void TGedFamily::readDivorce(TGedLineSource &source)
{
    static const TFamilyEvent divorce = {
        &TPartner::Scheidung, &TPartner::ScheidungZusatz, &TPartner::ScheidungOrt,
        &TPartner::ScheidungQuelle, u"Art der Scheidung: ", u" (Scheidungsdatum)",
        u"Kommentar zur Scheidung: ", u" in DIV:"};
    // DIV counts as a divorce even when it has no lines below it; keepMarriageDataWithSpouse then
    // writes "Geschieden".
    m_marriage->Geschieden = true;
    readFamilyEvent(divorce, source);
}

void TGedFamily::readFamilyEvent(const TFamilyEvent &event, TGedLineSource &source)
{
    TPartner &m = *m_marriage;
    // Any MARR or DIV makes the family worth a row, even when nothing below it was usable.
    m_hasData = true;
    const int level = cur().level;
    const QString eventTag = cur().tag;
    advance(source);
    readChildren(level, eventTag, source, [&] {
        const QString tag = cur().tag;
        const QString value = cur().value;
        const int childLevel = cur().level;
        const QString path = gedPath(eventTag, tag);
        if (tag == u"NOTE") {
            addComment(QString::fromUtf16(event.notePrefix) + readNoteText(source));
            return keepBelow(childLevel, path, source);
        }
        if (tag == u"TYPE") {
            addComment(QString::fromUtf16(event.typeText) + value);
        } else if (tag == u"DATE") {
            // readDate appends dateComment after its error text when the DATE is invalid. The date
            // and its qualifier go into two separate columns.
            const TGedDate date = readDate(QString::fromUtf16(event.dateComment));
            m.*event.date = date.date;
            m.*event.qualifier = date.qualifier;
        } else if (tag == u"PLAC") {
            setColumn(m, event.place, value);
        } else if (tag == u"SOUR") {
            // resolveSource gives the source title collected in the first pass; a value that names
            // no collected SOUR record is stored as written.
            setColumn(m, event.source, m_owner.resolveSource(value));
        } else {
            if (event.unknownTag)
                m_owner.addMessage(u"Unbekanntes Tag "_s + tag + QString::fromUtf16(event.unknownTag));
            cur().report();
            return keepAsComment(path, source);
        }
        // Lines read from their own value (TYPE, DATE, PLAC, SOUR) move on here; keepBelow then
        // deals with any deeper lines under them.
        advance(source);
        keepBelow(childLevel, path, source);
    });
}

void TGedFamily::finish()
{
    TPartner &m = *m_marriage;
    const QString id = m_first->xrefId;
    // Example: HUSB @I1@ and WIFE @I1@ give Mann = Frau = the same Id. Frau becomes 0, so the pair
    // is kept with a husband only.
    if (m.Mann != 0 && m.Mann == m.Frau) {
        m_owner.addMessage(id + u": Mann und Frau sind dieselbe Person [%1]; sie wird nur als Mann übernommen."_s.arg(m.Mann));
        m.Frau = 0;
    }
    // Families without an id are told apart by their first line.
    const QString familyKey = id.isEmpty() ? u"#"_s + QString::number(m_first->lineNumber) : id;
    for (int childId : m_children) {
        if (childId == m.Mann || childId == m.Frau) {
            m_owner.addMessage(id + u": Person [%1] kann nicht ihr eigener Elternteil sein; diese Verknüpfung wird "
                                    "nicht übernommen."_s.arg(childId));
        }
        // A child that is also a spouse loses only that parent. With Mann 5, Frau 7 and child 5,
        // the child gets father 0 and mother 7.
        const int father = m.Mann != childId ? m.Mann : 0;
        const int mother = m.Frau != childId ? m.Frau : 0;
        if (!m_owner.addChildFamily(childId, familyKey, father, mother))
            continue;   // a child of several families: its parents are decided at the end
        // The child's row is read again, and only non-zero parents are set, so a parent already
        // stored is not cleared by a missing spouse.
        std::unique_ptr<TPerson> child = recordStore()->getPerson(childId);
        if (!child)
            continue;
        if (father != 0)
            child->Vater = father;
        if (mother != 0)
            child->Mutter = mother;
        child->update();
    }
    if (m_parentsOnly && !m_hasData)
        return;   // the children have their parents; there was no marriage row
    if (m.Mann != 0 && m.Frau != 0) {
        // insertMarriage writes the row only when both spouses are known.
        m.insertMarriage();
        m_owner.countMarriage();
    } else if (m.Mann == 0 && m.Frau == 0) {
        // With no spouse known, the marriage data are not kept anywhere.
        m_owner.addMessage(id + u": Weder Mann noch Frau bekannt. -> Eintrag wird nicht importiert"_s);
    } else if (m_hasData) {
        // A marriage row needs both spouses (the access layer would delete it
        // again), so the marriage data go into the known spouse's comment.
        m_owner.addMessage(id + u": Heiratsdaten vorhanden, aber Mann oder Frau nicht gesetzt."_s);
        keepMarriageDataWithSpouse(m.Mann != 0 ? m.Mann : m.Frau);
    }
}

void TGedFamily::keepMarriageDataWithSpouse(int spouseId)
{
    const TPartner &m = *m_marriage;
    QStringList lines;
    // eventText gives an empty string when the event has nothing to show. The heading depends on
    // Verheiratet, so partners read as "Partnerschaft".
    const QString marriage = eventText(m.Verheiratet ? u"Heirat: "_s : u"Partnerschaft: "_s, m.HeiratZusatz, m.Heirat,
                                       m.HeiratOrt, m.HeiratQuelle);
    if (!marriage.isEmpty())
        lines << marriage;
    const QString divorce = eventText(u"Scheidung: "_s, m.ScheidungZusatz, m.Scheidung, m.ScheidungOrt, m.ScheidungQuelle);
    if (!divorce.isEmpty())
        lines << divorce;
    else if (m.Geschieden)
        lines << u"Geschieden"_s;
    lines << m.Kommentar;
    // Nothing to keep (no event texts and no comment lines) means no heading and no message.
    if (lines.isEmpty())
        return;
    lines.prepend(u"Ehe ohne bekannten Partner (%1):"_s.arg(m_first->xrefId));
    m_owner.appendCommentLater(spouseId, lines);
    m_owner.addMessage(m_first->xrefId + u": Heiratsdaten im Kommentar von Person [%1] gespeichert."_s.arg(spouseId));
}
