/*
 * Runs one quick search as a cursor over an index range of the person table or of the keyword
 * table, and hands out its hits in chunks. The constructor checks the field and calls open, which
 * either sets a final state (NotStarted, BadId) or builds a private TTable cursor with an ordering
 * and a range. fetch walks that cursor and turns each row into a hit through hitOfRow until the
 * range or the limit ends. It then records whether a row remains, marks the search Finished and
 * drops the cursor. statusText reads the count and that flag once the search is finished.
 */
#include "search/QuickSearch.h"
#include "base/DisplayLocale.h"
#include "store/AhnenDB.h"
#include "base/UserInterface.h"
#include "store/engine/Table.h"

using namespace Qt::StringLiterals;

const QString TQuickSearch::kBadIdMessage = u"Geben Sie als Suchtext für DB-Id bitte eine ganze Zahl ein!"_s;

QStringList quickSearchFieldNames()
{
    // The position of each entry equals its TQuickSearchField value (0 to 7), so the list index
    // and the field number agree.
    return {u"Vorname"_s,   u"Nachname"_s,  u"Name durch Heirat"_s, u"Lebensort"_s,
            u"Bürgerort"_s, u"Kartei-Nr"_s, u"DB-Id"_s,             u"Alle Schlüsselworte"_s};
}

QString keyTypeName(int keytype)
{
    static const char16_t *const names[] = {
        u"Kartei-Nr",        u"DB-Id",           u"Vorname",       u"Nachname",       u"Fam.name",
        u"Ort",              u"Bürgerort",       u"Geburtsort",    u"Todesort",       u"Taufort",
        u"Bestattungsort",   u"Adressort",       u"Land",          u"Beruf",          u"Ausbildung",
        u"Todesursache",     u"Quelle",          u"Quelle-Bestattung", u"Quelle-Taufe", u"Quelle-Tod",
        u"Quelle-Geburt",    u"Geburt",          u"Taufe",         u"Tod",            u"Bestattung",
        u"Scheidung",        u"Heirat",          u"Scheidungsort", u"Heiratsort",     u"Quelle-Scheidung",
        u"Quelle-Heirat",    u"Benutzerfeld"};
    // The stored number may carry a priority above 127.
    const int type = ((keytype % 128) + 128) % 128;
    // The double modulo keeps negative numbers in range: 131 gives 3 ("Nachname"), and -125 gives
    // -125 + 128 = 3 as well; 32 or more finds no entry and gives an empty text.
    return type < int(std::size(names)) ? QString::fromUtf16(names[type]) : QString();
}

namespace {

// The index of Person.DB each name field is searched on.
QString personOrdering(int field)
{
    // Each ordering begins with the searched field, so a prefix range on it selects the matches;
    // the second field orders rows with equal names. The keyword field never reaches here because
    // open returns before this call.
    switch (field) {
    case qsVorname: return u"Vorname;Nachname"_s;
    case qsNachname: return u"Nachname;Vorname"_s;
    case qsFamname: return u"Famname;Vorname"_s;
    case qsLebensort: return u"Ort"_s;
    case qsBuergerort: return u"Buergerort"_s;
    case qsKarteiNr: return u"KarteiNr"_s;
    default: return u"Id"_s;
    }
}

} // namespace

TQuickSearch::TQuickSearch(TAhnenDB &db, int field, const QString &text, bool maxRecords)
    : m_db(db), m_field(field), m_limit(maxRecords ? kMaxRecords : kCapacity)
{
    // An out-of-range field falls back to first names, so keywordSearch and personOrdering only
    // ever see a listed value.
    if (field < qsVorname || field > qsSchluesselworte)
        m_field = qsVorname;
    open(db, text);
}

TQuickSearch::~TQuickSearch() = default;

void TQuickSearch::open(TAhnenDB &db, const QString &text)
{
    // A keyword text under two characters leaves no cursor and the state NotStarted, so fetch
    // returns nothing and statusText is empty.
    if (m_field == qsSchluesselworte && text.size() < 2) {
        m_state = TState::NotStarted;
        return;
    }
    int id = 0;
    if (m_field == qsDbId) {
        bool ok = false;
        // Blanks around the number are allowed (" 42 " gives 42); "4a" fails, so the state becomes
        // BadId and no cursor is opened.
        id = text.trimmed().toInt(&ok);
        if (!ok) {
            m_state = TState::BadId;
            userInterface().errorBox(kBadIdMessage);
            return;
        }
    }

    // The cursor exists only while the search is Running; fetch resets it once the search
    // finishes.
    m_cursor = std::make_unique<TTable>();
    m_cursor->setDatabaseName(db.directory());
    if (m_field == qsSchluesselworte) {
        m_cursor->setTableName(db.keyTable().tableName());
        m_cursor->open();
        m_cursor->setIndexFieldNames(u"key"_s);
        m_cursor->setPrefixRange({}, text);
        // The column positions are looked up once here, so hitOfRow can read each row by position.
        m_pidColumn = m_cursor->fieldIndex(u"pid"_s);
        m_keyColumn = m_cursor->fieldIndex(u"key"_s);
        m_keytypeColumn = m_cursor->fieldIndex(u"keytype"_s);
        m_anzTextColumn = m_cursor->fieldIndex(u"anzText"_s);
        return;
    }
    m_cursor->setTableName(db.personTable().tableName());
    m_cursor->open();
    m_cursor->setIndexFieldNames(personOrdering(m_field));
    // Kartei-Nr and DB-Id use equal lower and upper bounds, an exact match, so "12" does not find
    // "123"; the name fields match by prefix.
    if (m_field == qsKarteiNr)
        m_cursor->setRange({text}, {text});
    else if (m_field == qsDbId)
        m_cursor->setRange({id}, {id});
    else
        m_cursor->setPrefixRange({}, text);
}

TQuickSearchHit TQuickSearch::hitOfRow() const
{
    TQuickSearchHit hit;
    if (keywordSearch()) {
        hit.personId = m_cursor->fieldValueAt(m_pidColumn).toInt();
        // For key "Meier" with type 3 the line is "Meier: Nachname in " followed by the row's
        // anzText.
        hit.text = m_cursor->fieldValueAt(m_keyColumn).toString() + u": "_s
                   + keyTypeName(m_cursor->fieldValueAt(m_keytypeColumn).toInt()) + u" in "_s
                   + m_cursor->fieldValueAt(m_anzTextColumn).toString();
        return hit;
    }
    TPerson person;
    // A person row is read in full into a TPerson at the cursor's current row, and its identText
    // becomes the hit line.
    m_db.readPersonFields(*m_cursor, person);
    hit.personId = person.Id;
    hit.text = person.identText();
    return hit;
}

std::vector<TQuickSearchHit> TQuickSearch::fetch(int count)
{
    std::vector<TQuickSearchHit> hits;
    if (m_state != TState::Running)
        return hits;
    // m_delivered counts across calls, so the limit holds for the whole search, not per chunk.
    for (; count > 0 && !m_cursor->eof() && m_delivered < m_limit; --count) {
        hits.push_back(hitOfRow());
        ++m_delivered;
        m_cursor->next();
    }
    // At the limit the cursor stands on the row after the last hit, so not being at eof means
    // another row matched: with a limit of 1000 and 1200 matches, m_more becomes true.
    if (m_cursor->eof() || m_delivered >= m_limit) {
        m_more = !m_cursor->eof();   // a row beyond the limit
        m_state = TState::Finished;
        m_cursor.reset();
    }
    return hits;
}

std::vector<TQuickSearchHit> TQuickSearch::fetchAll()
{
    std::vector<TQuickSearchHit> all;
    while (running()) {
        // fetch sets Finished when the search ends, which ends this loop; NotStarted or BadId
        // return empty at once.
        std::vector<TQuickSearchHit> chunk = fetch(1000);
        all.insert(all.end(), std::make_move_iterator(chunk.begin()), std::make_move_iterator(chunk.end()));
    }
    return all;
}

QString TQuickSearch::statusText() const
{
    // A Running, NotStarted or BadId search gives no text.
    if (m_state != TState::Finished)
        return QString();
    const QString count = countText(m_delivered);
    if (keywordSearch()) {
        // When m_more is set the count equals the limit, 1000 or 30000.
        if (m_more)
            return count + u" Einträge angezeigt. Weitere Einträge erfüllen das Suchkriterium"_s;
        return m_delivered > 0 ? count + u" Einträge gefunden."_s : u"Keine Einträge gefunden."_s;
    }
    if (m_more)
        return count + u" Einträge angezeigt. Weitere Personen erfüllen das Suchkriterium"_s;
    return m_delivered > 0 ? count + u" Personen gefunden."_s : u"Keine Personen gefunden."_s;
}
