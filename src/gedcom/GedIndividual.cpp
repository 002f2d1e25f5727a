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
    QString placeName;
    QString TPersonDetail::*source;
    QString sourceName;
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
        if (recordStore()) {
            if (std::unique_ptr<TPerson> old = recordStore()->getPerson(id)) {
                p.Vater = old->Vater;
                p.Mutter = old->Mutter;
            }
        }
        p.Id = id;
        if (p.Neu.isEmpty())
            p.Neu = todayGenDate();
        p.update();
        m_owner.filledPlaceholder(id);
    } else {
        // A second record with a known xref becomes a person of its own:
        // writing it over the first one would lose that one.
        p.insert();
        m_owner.countPerson();
        if (id == 0 && !xref.isEmpty())
            m_owner.rememberPerson(xref, p.Id);
    }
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
    if (!changed.isEmpty() && changed != kNoDate && changed != p.Geaendert) {
        p.Geaendert = changed;
        m_owner.target().touchChangeDate(p);
    }
}

void TGedIndividual::addComment(const QString &text)
{
    addCommentLines(m_person->Kommentar, text);
}

void TGedIndividual::appendColumn(QString &column, const QString &name, int width, const QString &value)
{
    setColumn(column, name, width, appendedText(column, value));
}

void TGedIndividual::extraField(const QString &name, const QString &text)
{
    if (m_owner.userTagsAsFields()) {
        auto d = std::make_unique<TDiverses>();
        // A fact holds 40 characters of title and 250 of text; what is cut
        // off stays in the comment, as for every other column.
        setColumn(d->Title, u"Feldname"_s, 40, name);
        setColumn(d->Text, u"Feld "_s + d->Title, 250, text);
        m_diverses.push_back(std::move(d));
    } else {
        addComment(name + u": "_s + text);
    }
}

QString TGedIndividual::prefixedNoteText(const QString &text)
{
    if (!m_owner.ahnenWinNotes())
        return text;
    TPersonDetail &p = *m_person;
    return filterPieces(text, [&](const QString &piece) {
        struct Prefix { QString text; QString *column; const char16_t *name; int width; };
        const Prefix simple[] = {
            {u"Buergerort:"_s, &p.BuergerOrt, u"Buergerort", 80},
            {u"ID:"_s, &p.KarteiNr, u"KarteiNr", 20},
            {u"L.-Orte:"_s, &p.Ort, u"Ort", 80},
            {u"Adr.:"_s, &p.Strasse, u"Strasse", 60},
            {u"Qu.Geburt:"_s, &p.GeburtQuelle, u"GeburtQuelle", 30},
            {u"Qu.Taufe:"_s, &p.TaufeQuelle, u"TaufeQuelle", 30},
            {u"Qu.Tod:"_s, &p.TodQuelle, u"TodQuelle", 30},
            {u"Qu.Bestatt.:"_s, &p.BestattungQuelle, u"BestattungQuelle", 30},
        };
        for (const Prefix &x : simple) {
            if (piece.startsWith(x.text)) {
                appendColumn(*x.column, QString::fromUtf16(x.name), x.width, piece.mid(x.text.size()).trimmed());
                return true;
            }
        }
        const auto afterColon = [&](const QString &prefix) {
            const qsizetype colon = piece.indexOf(u':');
            return (colon < 0 ? piece.mid(prefix.size()) : piece.mid(colon + 1)).trimmed();
        };
        if (piece.startsWith(u"Quellen")) {
            appendColumn(p.Quelle, u"Quelle"_s, 100, afterColon(u"Quellen"_s));
            return true;
        }
        if (piece.startsWith(u"Lebensorte")) {
            appendColumn(p.Ort, u"Ort"_s, 80, afterColon(u"Lebensorte"_s));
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
        {&TPerson::Geburt, &TPerson::GeburtZusatz, &TPersonDetail::GeburtOrt, u"GeburtOrt"_s,
         &TPersonDetail::GeburtQuelle, u"GeburtQuelle"_s, u"Geburt"_s, u" (Geburtsdatum)"_s,
         u" in BIRT: "_s, false, false},
        {&TPerson::Taufe, &TPerson::TaufeZusatz, &TPersonDetail::TaufeOrt, u"TaufeOrt"_s,
         &TPersonDetail::TaufeQuelle, u"TaufeQuelle"_s, u"Taufe"_s, u" (Taufdatum)"_s,
         u" in CHR: "_s, false, true},
        {&TPerson::Tod, &TPerson::TodZusatz, &TPersonDetail::TodOrt, u"TodOrt"_s,
         &TPersonDetail::TodQuelle, u"TodQuelle"_s, u"Tod"_s, u" (Todesdatum)"_s,
         u" in DEAT: "_s, true, false},
        {&TPerson::Bestattung, &TPerson::BestattungZusatz, &TPersonDetail::BestattungOrt,
         u"BestattungOrt"_s, &TPersonDetail::BestattungQuelle, u"BestattungQuelle"_s,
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
        setColumn(p.Vorname, u"Vorname"_s, 40, vorname);
        setColumn(p.Nachname, u"Nachname"_s, 40, nachname);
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
        setColumn(p.Quelle, u"Quelle"_s, 100, prefixedNoteText(text));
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
        appendColumn(p.BuergerOrt, u"Buergerort"_s, 80, value);
    } else if (tag == u"_HEIRATNAME" || tag == u"HEIRATNAME") {
        appendColumn(p.Famname, u"Famname"_s, 40, value);
    } else if (tag == u"_LEBENSORT" || tag == u"LEBENSORT") {
        appendColumn(p.Ort, u"Ort"_s, 80, value);
    } else if (tag == u"PHON") {
        setColumn(p.Telefon, u"Telefon"_s, 20, value);
    } else if (tag == u"RELI") {
        appendColumn(p.Religion, u"Religion"_s, 20, value);
    } else if (tag == u"EDUC") {
        appendColumn(p.Ausbildung, u"Ausbildung"_s, 70, value);
    } else if (tag == u"OCCU") {
        appendColumn(p.Beruf, u"Beruf"_s, 70, value);
    } else if (tag == u"NATI") {
        if (m_owner.nationalityToBuergerort())
            setColumn(p.BuergerOrt, u"Buergerort"_s, 80, value);
        else
            extraField(u"Nationalität"_s, value);
    } else if (tag == u"REFN") {
        if (m_owner.readRefn())
            setColumn(p.KarteiNr, u"KarteiNr"_s, 20, p.KarteiNr + value);
    } else if (tag == u"SITE") {
        appendColumn(p.Strasse, u"Strasse"_s, 60, value);
    } else if (tag == u"_MREL") {
        addComment(u"Beziehung zur Mutter: "_s + value);
    } else if (tag == u"_FREL") {
        addComment(u"Beziehung zum Vater: "_s + value);
    } else if (tag == u"BORT") {
        const int level = cur().level;
        advance(source);
        if (cur().level > level) {
            if (cur().tag == u"PLAC") {
                appendColumn(p.BuergerOrt, u"Buergerort"_s, 80, cur().value);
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
            setColumn(p.*event.place, event.placeName, 30, value);
        } else if (tag == u"SOUR") {
            setColumn(p.*event.source, event.sourceName, 30, m_owner.resolveSource(value));
        } else if (tag == u"CAUS") {
            if (event.death)
                setColumn(p.Todesursache, u"Todesursache"_s, 30, value);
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
        appendColumn(p.AdressOrt, u"AdressOrt"_s, 30, text.mid(4).trimmed());
    else if (text.startsWith(u"Strasse:"))
        appendColumn(p.Strasse, u"Strasse"_s, 60, text.mid(8).trimmed());
    else if (text.startsWith(u"PLZ:"))
        appendColumn(p.PLZ, u"PLZ"_s, 10, text.mid(4).trimmed());
    else if (text.startsWith(u"Land:"))
        appendColumn(p.Land, u"Land"_s, 20, text.mid(5).trimmed());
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
        appendColumn(p.Strasse, u"Strasse"_s, 60, cur().value);
    advance(source);
    while (cur().level > level) {
        const QString tag = cur().tag;
        const QString value = cur().value;
        if (tag == u"CONT" || tag == u"CONC") {
            if (!addressPrefix(value))
                appendColumn(p.Strasse, u"Strasse"_s, 60, value);
        } else if (tag == u"ADR1" || tag == u"ADR2") {
            appendColumn(p.Strasse, u"Strasse"_s, 60, value);
        } else if (tag == u"PHON") {
            appendColumn(p.Telefon, u"Telefon"_s, 20, value);
        } else if (tag == u"CITY") {
            setColumn(p.AdressOrt, u"AdressOrt"_s, 30, value);
        } else if (tag == u"POST") {
            setColumn(p.PLZ, u"PLZ"_s, 10, value);
        } else if (tag == u"CTRY") {
            setColumn(p.Land, u"Land"_s, 20, value);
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
            setColumn(link->Text, u"Verknüpfung"_s, 40, cur().value);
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
