#include "gedcom/GedDate.h"
#include "gedcom/GedImportTarget.h"
#include "gedcom/GedImporter.h"
#include "gedcom/GedLineSource.h"
#include "gedcom/GedRecords.h"
#include "store/Person.h"
#include "store/engine/EngineError.h"

using namespace Qt::StringLiterals;

QString gedErrorText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const EDBEngineError *>(&e))
        return db->fullText();
    return QString::fromUtf8(e.what());
}

// The columns and texts of one of the four events of a person.
struct TGedIndividual::TEvent
{
    GenDate TPerson::*date;
    DateQualifier TPerson::*qualifier;
    QString TPersonDetail::*place;
    QString TPersonDetail::*source;
    QString word;          // "Geburt" in "Ursache (Geburt): "
    QString dateLabel;     // " (Geburtsdatum)"
    QString unknownIn;     // " in BIRT: "
    bool death;
    bool christening;
};


TGedIndividual::TGedIndividual(TGedImporter &owner, std::unique_ptr<TGedEntry> first)
    : TGedObject(owner, std::move(first))
{
}

TGedIndividual::~TGedIndividual() = default;

void TGedIndividual::readRecord(TGedLineSource &source)
{
    m_person = std::make_unique<TPersonDetail>();
    m_person->Geschlecht = 0;   // a record without SEX yields a male person
    advance(source);
    readRecordLines(source, u"INDI"_s);
    store();
}

void TGedIndividual::store()
{
    TPersonDetail &p = *m_person;
    const QString xref = m_first->xrefId;
    const QString changed = p.Geaendert;
    int id = xref.isEmpty() ? 0 : m_owner.knownPersonId(xref);
    if (id != 0 && m_owner.isPlaceholder(id)) {
        // Created by a reference earlier; a family may have set its parents.
        m_owner.placeholderParents(id, p.Vater, p.Mutter);
        p.Id = id;
        if (p.Neu.isEmpty())
            p.Neu = todayGenDate();
        m_owner.storePlaceholder(p);
    } else {
        // A second record with a known xref becomes a person of its own:
        // writing it over the first one would lose that one.
        const bool predicted = id == 0 && m_owner.predictParents(xref, p.Vater, p.Mutter);
        p.insert();
        m_owner.countPerson();
        if (id == 0 && !xref.isEmpty())
            m_owner.rememberPerson(xref, p.Id);
        if (predicted)
            m_owner.storedWithPredictedParents(p.Id);
    }
    for (auto &d : m_diverses) {
        d->Id = p.Id;
        d->insertDiverses();
    }
    for (auto &l : m_links) {
        l->Id1 = p.Id;
        m_owner.ensureWritten(l->Id2);
        l->insertLink();
    }
    for (auto &m : m_media) {
        m->Id = p.Id;
        m->insertMedia();
    }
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
    if (m_owner.userTagsAsFields()) {
        auto d = std::make_unique<TDiverses>();
        // What is cut off title or text stays in the comment, as for every
        // other column.
        setColumn(d->Title, u"Feldname"_s, columnOf(&TDiverses::Title).size, name);
        setColumn(d->Text, u"Feld "_s + d->Title, columnOf(&TDiverses::Text).size, text);
        m_diverses.push_back(std::move(d));
    } else {
        addComment(name + u": "_s + text);
    }
}

QString TGedIndividual::prefixedNoteText(const QString &text)
{
    if (!m_owner.ahnenWinNotes())
        return text;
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
        for (const Prefix &x : simple) {
            if (piece.startsWith(x.text)) {
                appendColumn(x.member, piece.mid(x.text.size()).trimmed());
                return true;
            }
        }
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
        if (piece.startsWith(u"Taufp.:")) {
            extraField(u"Taufpaten"_s, piece.mid(7).trimmed());
            return true;
        }
        if (piece.startsWith(u"Taufpaten")) {
            extraField(u"Taufpaten"_s, afterColon(u"Taufpaten"_s));
            return true;
        }
        return false;
    });
}

void TGedIndividual::handle(TGedLineSource &source)
{
    TPersonDetail &p = *m_person;
    const QString tag = cur().tag;
    const QString value = cur().value;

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
    static const Extra extras[] = {
        {u"TITL", u"Titel"}, {u"NAMR", u"Religiöser Name"},
        {u"SSN", u"Sozialversicherungsnummer"}, {u"IDNO", u"Identitätsnummer"},
        {u"PROP", u"Besitztum"}, {u"DSCR", u"Statur/Konstitution"}, {u"SIGN", u"Unterschrift"},
        {u"NMR", u"Anzahl Heiraten"}, {u"NCHI", u"Anzahl Kinder"},
        {u"CAST", u"Gesellschaftl. Stellung"}, {u"HIST", u"Geschichte"},
    };

    if (tag == u"NAME") {
        m_owner.showStatus(u"Person: "_s + value);
        QString vorname = p.Vorname;
        QString nachname = p.Nachname;
        applyGedName(value, vorname, nachname);
        setColumn(p, &TPerson::Vorname, vorname);
        setColumn(p, &TPerson::Nachname, nachname);
        advance(source);
        return;
    }
    if (tag == u"BIRT") return readEvent(events[0], source);
    if (tag == u"CHR" || tag == u"BAPM") return readEvent(events[1], source);
    if (tag == u"DEAT") return readEvent(events[2], source);
    if (tag == u"BURI") return readEvent(events[3], source);
    if (tag == u"NOTE" || tag == u"CONT") {
        addComment(prefixedNoteText(readNoteText(source)));
        return;
    }
    if (tag == u"SOUR") {
        QString text;
        if (cur().valueIsPointer()) {
            text = m_owner.resolveSource(value);
            advance(source);
        } else {
            text = readContinuedText(source);
        }
        setColumn(p, &TPersonDetail::Quelle, prefixedNoteText(text));
        return;
    }
    if (tag == u"FAMS" || tag == u"FAMC") {
        const int level = cur().level;
        advance(source);
        skipBelow(level, source);
        return;
    }
    if (tag == u"SEX") {
        if (value == u"M" || value == u"m")
            p.Geschlecht = 0;
        else if (value == u"F" || value == u"f" || value == u"W" || value == u"w")
            p.Geschlecht = 1;
        else
            p.Geschlecht = 2;
    } else if (tag == u"_BUERGERORT" || tag == u"BUERGERORT") {
        appendColumn(&TPersonDetail::BuergerOrt, value);
    } else if (tag == u"_HEIRATNAME" || tag == u"HEIRATNAME") {
        appendColumn(&TPerson::Famname, value);
    } else if (tag == u"_LEBENSORT" || tag == u"LEBENSORT") {
        appendColumn(&TPerson::Ort, value);
    } else if (tag == u"PHON") {
        setColumn(p, &TPersonDetail::Telefon, value);
    } else if (tag == u"RELI") {
        appendColumn(&TPersonDetail::Religion, value);
    } else if (tag == u"EDUC") {
        appendColumn(&TPersonDetail::Ausbildung, value);
    } else if (tag == u"OCCU") {
        appendColumn(&TPersonDetail::Beruf, value);
    } else if (tag == u"NATI") {
        if (m_owner.nationalityToBuergerort())
            setColumn(p, &TPersonDetail::BuergerOrt, value);
        else
            extraField(u"Nationalität"_s, value);
    } else if (tag == u"REFN") {
        if (m_owner.readRefn())
            setColumn(p, &TPersonDetail::KarteiNr, p.KarteiNr + value);
    } else if (tag == u"SITE") {
        appendColumn(&TPersonDetail::Strasse, value);
    } else if (tag == u"_MREL") {
        addComment(u"Beziehung zur Mutter: "_s + value);
    } else if (tag == u"_FREL") {
        addComment(u"Beziehung zum Vater: "_s + value);
    } else if (tag == u"BORT") {
        const int level = cur().level;
        advance(source);
        if (cur().level > level) {
            if (cur().tag == u"PLAC") {
                appendColumn(&TPersonDetail::BuergerOrt, cur().value);
            } else {
                addComment(cur().tag + u": "_s + cur().value);
                m_owner.addMessage(u"Unbekanntes Tag "_s + cur().tag + u" nach BORT, Wert="_s + cur().value);
            }
            advance(source);
        }
        return;
    } else if (tag == u"ADDR") {
        return readAddress(source);
    } else if (tag == u"ASSO") {
        return readAssociation(source);
    } else if (tag == u"AUDIO" || tag == u"PHOTO" || tag == u"VIDEO") {
        return readMediaLink(source);
    } else if (tag == u"OBJE") {
        return readMediaObject(source);
    } else if (tag == u"_DIVERSES" || tag == u"DIVERSES") {
        return readUserField(source);
    } else if (tag == u"CHAN") {
        return readChange(source);
    } else if (tag == u"EVEN") {
        return readGeneric(source, true);
    } else {
        for (const Extra &x : extras) {
            if (tag == QStringView(x.tag)) {
                extraField(QString::fromUtf16(x.name), readContinuedText(source));
                return;
            }
        }
        return readGeneric(source, false);
    }
    advance(source);
}

void TGedIndividual::readEvent(const TEvent &event, TGedLineSource &source)
{
    TPersonDetail &p = *m_person;
    const int level = cur().level;
    advance(source);
    while (cur().level > level) {
        const QString tag = cur().tag;
        const QString value = cur().value;
        if (tag == u"DATE" && cur().level == level + 1) {
            const TGedDate date = convertGedDate(value);
            p.*event.date = date.date;
            p.*event.qualifier = date.qualifier;
            if (!date.error.isEmpty()) {
                m_owner.addMessage(date.error + u" in: "_s);
                cur().report();
                addComment(date.error + event.dateLabel);
            }
        } else if (tag == u"PLAC") {
            setColumn(p, event.place, value);
        } else if (tag == u"SOUR") {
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
            m_owner.addMessage(u"Unbekanntes Tag "_s + tag + event.unknownIn);
            cur().report();
            if (event.christening)
                addComment(u"CHR-"_s + tag + u": "_s + value);
        }
        advance(source);
    }
}

bool TGedIndividual::addressPrefix(const QString &text)
{
    TPersonDetail &p = *m_person;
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
    if (!addressPrefix(cur().value))
        appendColumn(&TPersonDetail::Strasse, cur().value);
    advance(source);
    while (cur().level > level) {
        const QString tag = cur().tag;
        const QString value = cur().value;
        if (tag == u"CONT" || tag == u"CONC") {
            if (!addressPrefix(value))
                appendColumn(&TPersonDetail::Strasse, value);
        } else if (tag == u"ADR1" || tag == u"ADR2") {
            appendColumn(&TPersonDetail::Strasse, value);
        } else if (tag == u"PHON") {
            appendColumn(&TPersonDetail::Telefon, value);
        } else if (tag == u"CITY") {
            setColumn(p, &TPersonDetail::AdressOrt, value);
        } else if (tag == u"POST") {
            setColumn(p, &TPersonDetail::PLZ, value);
        } else if (tag == u"CTRY") {
            setColumn(p, &TPersonDetail::Land, value);
        } else {
            m_owner.addMessage(u"Unbekanntes Tag "_s + tag + u" in ADDR:"_s);
            cur().report();
        }
        advance(source);
    }
}

void TGedIndividual::readAssociation(TGedLineSource &source)
{
    auto link = std::make_unique<TLink>();
    link->Id2 = m_owner.personIdFor(cur().value);
    const int level = cur().level;
    advance(source);
    while (cur().level > level) {
        if (cur().tag == u"TYPE" || cur().tag == u"RELA") {
            setColumn(link->Text, u"Verknüpfung"_s, columnOf(&TLink::Text).size, cur().value);
        } else {
            m_owner.addMessage(u"Unbekanntes Tag "_s + cur().tag + u" in ASSO: "_s);
            cur().report();
        }
        advance(source);
    }
    m_links.push_back(std::move(link));
}

void TGedIndividual::readMediaLink(TGedLineSource &source)
{
    auto media = std::make_unique<TMedia>();
    media->File = cur().value;
    if (media->File.startsWith(u"@#A"))
        media->File.remove(0, 3);
    const int level = cur().level;
    advance(source);
    if (cur().level > level && cur().tag == u"NOTE") {
        media->Title = cur().value;
        advance(source);
    }
    m_media.push_back(std::move(media));
}

void TGedIndividual::readMediaObject(TGedLineSource &source)
{
    auto media = std::make_unique<TMedia>();
    const int level = cur().level;
    advance(source);
    while (cur().level > level) {
        const QString tag = cur().tag;
        if (tag == u"TITL") {
            media->Title = cur().value;
        } else if (tag == u"FILE") {
            media->File = cur().value;
        } else if (tag != u"FORM" && tag != u"NOTE") {
            m_owner.addMessage(u"Unbekanntes Tag "_s + tag + u" in OBJE: "_s);
            cur().report();
        }
        advance(source);
    }
    m_media.push_back(std::move(media));
}

void TGedIndividual::readUserField(TGedLineSource &source)
{
    auto field = std::make_unique<TDiverses>();
    const int level = cur().level;
    advance(source);
    while (cur().level > level) {
        if (cur().tag == u"TITL") {
            field->Title = cur().value;
        } else if (cur().tag == u"NOTE") {
            field->Text = readNoteText(source);
            continue;
        } else if (cur().tag == u"DATE") {
            const TGedDate date = convertGedDate(cur().value);
            field->Datum = date.date;
            field->DatumZusatz = date.qualifier;
            if (!date.error.isEmpty()) {
                m_owner.addMessage(date.error + u" in: "_s);
                cur().report();
                addComment(date.error + u" ("_s + field->Title + u')');
            }
        } else if (cur().tag == u"SOUR") {
            field->Quelle = m_owner.resolveSource(cur().value);
        } else {
            m_owner.addMessage(u"Unbekanntes Tag "_s + cur().tag + u" in _DIVERSES: "_s);
            cur().report();
        }
        advance(source);
    }
    m_diverses.push_back(std::move(field));
}

void TGedIndividual::readChange(TGedLineSource &source)
{
    const int level = cur().level;
    advance(source);
    while (cur().level > level) {
        if (cur().tag == u"DATE") {
            const TGedDate date = convertGedDate(cur().value);
            m_person->Geaendert = date.date;
            if (!date.error.isEmpty()) {
                m_owner.addMessage(date.error + u" in: "_s);
                cur().report();
                addComment(date.error + u" (Aenderungsdatum)"_s);
            }
        } else {
            m_owner.addMessage(u"Unbekanntes Tag "_s + cur().tag + u" in CHAN: "_s);
            cur().report();
        }
        advance(source);
    }
}

void TGedIndividual::readGeneric(TGedLineSource &source, bool isEvent)
{
    QString name;
    QStringList types;
    if (!isEvent)
        name = tagTitle(cur().tag, cur().value);
    const QString details = readEventDetails(source, isEvent ? &types : nullptr);
    if (isEvent)
        name = types.isEmpty() ? u"Ereignis"_s : types.join(u", "_s);
    extraField(name, details);
}
