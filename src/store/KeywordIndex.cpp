/*
 * Turns person, marriage and fact records into keyword rows (type, word) and buffers them in
 * TKeywordCollector so a bulk job can write them in one ordered pass. personKeywords,
 * marriageKeywords and diversesKeywords walk field tables, split text with keywordWords and hand
 * each word to a sink, while a date field becomes one keyword through keywordDate. The collector
 * packs each record's rows into a byte array, keyed by person Id, by marriage Id and by person
 * plus AutoInc. writeAll decodes them person by person and appends the rows of that person's
 * marriages and facts in index order. Setters may run in any order before writeAll, and a later
 * set of the same record replaces the earlier one.
 */
#include "store/KeywordIndex.h"
#include "store/Person.h"
#include "store/TableSchema.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isSeparator(QChar c)
{
    // A short linear search; keywordWords calls this once for every character of the text.
    static const QString separators = u" ,;_-\"<>!?()*[]':"_s;
    return separators.contains(c);
}

// A column the keyword index takes words from, or with a qualifier a date
// whose key is written unless the qualifier is 5.
template <class Record>
struct TKeywordField
{
    // Index into TKeywordGroups; when that switch is off the field writes nothing at all.
    int group;   // the switch in TKeywordGroups
    TKeyType type;
    QString Record::*text;
    // Null marks a text field that is split into words; when set, the text is a date written whole
    // as a single keyword.
    DateQualifier Record::*qualifier = nullptr;
};

// The order of the entries is the order in which a person's keywords are written. Groups 4 (facts)
// and 7 (marriages) are handled by their own functions.
const TKeywordField<TPersonDetail> kPersonKeywords[] = {
    {0, ktVorname, &TPersonDetail::Vorname},
    {0, ktNachname, &TPersonDetail::Nachname},
    {0, ktFamname, &TPersonDetail::Famname},
    {1, ktBeruf, &TPersonDetail::Beruf},
    {1, ktAusbildung, &TPersonDetail::Ausbildung},
    {1, ktTodesursache, &TPersonDetail::Todesursache},
    {2, ktOrt, &TPersonDetail::Ort},
    {2, ktBuergerOrt, &TPersonDetail::BuergerOrt},
    {2, ktAdressOrt, &TPersonDetail::AdressOrt},
    {2, ktLand, &TPersonDetail::Land},
    {2, ktQuelle, &TPersonDetail::Quelle},
    {3, ktGeburt, &TPersonDetail::Geburt, &TPersonDetail::GeburtZusatz},
    {3, ktTaufe, &TPersonDetail::Taufe, &TPersonDetail::TaufeZusatz},
    {3, ktTod, &TPersonDetail::Tod, &TPersonDetail::TodZusatz},
    {3, ktBestattung, &TPersonDetail::Bestattung, &TPersonDetail::BestattungZusatz},
    {5, ktGeburtOrt, &TPersonDetail::GeburtOrt},
    {5, ktTaufeOrt, &TPersonDetail::TaufeOrt},
    {5, ktTodOrt, &TPersonDetail::TodOrt},
    {5, ktBestattungOrt, &TPersonDetail::BestattungOrt},
    {6, ktGeburtQuelle, &TPersonDetail::GeburtQuelle},
    {6, ktTaufeQuelle, &TPersonDetail::TaufeQuelle},
    {6, ktTodQuelle, &TPersonDetail::TodQuelle},
    {6, ktBestattungQuelle, &TPersonDetail::BestattungQuelle},
};

// Every entry uses the marriage group, so the group test in fieldKeywords only repeats the one in
// marriageKeywords. The order here, with Scheidung before Heirat for the dates, is the written
// order.
const TKeywordField<TPartner> kMarriageKeywords[] = {
    {kKeywordMarriageGroup, ktHeiratOrt, &TPartner::HeiratOrt},
    {kKeywordMarriageGroup, ktScheidungOrt, &TPartner::ScheidungOrt},
    {kKeywordMarriageGroup, ktHeiratQuelle, &TPartner::HeiratQuelle},
    {kKeywordMarriageGroup, ktScheidungQuelle, &TPartner::ScheidungQuelle},
    {kKeywordMarriageGroup, ktScheidung, &TPartner::Scheidung, &TPartner::ScheidungZusatz},
    {kKeywordMarriageGroup, ktHeirat, &TPartner::Heirat, &TPartner::HeiratZusatz},
};

void keyword(const TKeywordSink &sink, int type, const QString &word)
{
    // Drops empty and one-character words: for "A. Meier" both "A." and "Meier" pass, but "A"
    // alone would not.
    if (word.size() > 1)
        sink(type, word);
}

void words(const TKeywordSink &sink, int type, const QString &text)
{
    for (const QString &w : keywordWords(text))
        keyword(sink, type, w);
}

template <class Record, size_t N>
void fieldKeywords(const TKeywordField<Record> (&fields)[N], const Record &record, const TKeywordGroups &groups,
                   const TKeywordSink &sink)
{
    for (const auto &f : fields) {
        if (!groups[f.group])
            continue;
        if (!f.qualifier)
            words(sink, f.type, record.*f.text);
        else if (record.*f.qualifier != kSortOnlyQualifier)
            keyword(sink, f.type, keywordDate(record.*f.text));
    }
}

// The rows of the collector: texts as a length (7 bits per byte, low bits
// first, the high bit set on all but the last byte) and UTF-8 bytes; a row is
// its type byte and its word.
void appendText(QByteArray &out, const QString &text)
{
    // Example: a length of 300 (0x12C) is written as 0xAC and then 0x02. A length below 128 takes
    // a single byte.
    const QByteArray utf8 = text.toUtf8();
    quint32 n = quint32(utf8.size());
    while (n >= 0x80) {
        out.append(char(0x80 | (n & 0x7f)));
        n >>= 7;
    }
    out.append(char(n));
    out.append(utf8);
}

QString takeText(const QByteArray &in, qsizetype &pos)
{
    // This reverses appendText: 0xAC then 0x02 gives 0x2C | (2 << 7) = 300. pos ends just past the
    // text, where the next row begins.
    quint32 n = 0;
    for (int shift = 0;; shift += 7) {
        const quint8 b = quint8(in.at(pos++));
        n |= quint32(b & 0x7f) << shift;
        if (!(b & 0x80))
            break;
    }
    const QString text = QString::fromUtf8(in.constData() + pos, n);
    pos += n;
    return text;
}

// Each row is one type byte (all TKeyType values fit) followed by a length-prefixed text. Reading
// runs to the end of the array, so the rows must be the last thing stored in it.
void decodeRows(const QByteArray &rows, qsizetype pos, const std::function<void(int, const QString &)> &each)
{
    while (pos < rows.size()) {
        const int type = quint8(rows.at(pos++));
        each(type, takeText(rows, pos));
    }
}

} // namespace

QStringList keywordWords(const QString &text)
{
    QStringList words;
    qsizetype start = -1;
    // The loop runs one step past the end so that i == size acts as a separator and closes a final
    // word. For example, "Anna-Maria" gives "Anna" and "Maria".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool sep = i == text.size() || isSeparator(text.at(i));
        if (!sep && start < 0)
            start = i;
        else if (sep && start >= 0) {
            words << text.mid(start, i - start);
            start = -1;
        }
    }
    return words;
}

void personKeywords(const TPersonDetail &person, const TKeywordGroups &groups, const TKeywordSink &sink)
{
    if (groups[0]) {
        // The Id is written in decimal, so Ids 1 to 9 have one digit and keyword() drops them.
        keyword(sink, ktId, QString::number(person.Id));
        if (!person.KarteiNr.isEmpty())
            keyword(sink, ktKarteiNr, person.KarteiNr);
    }
    fieldKeywords(kPersonKeywords, person, groups, sink);
}

void marriageKeywords(const TPartner &marriage, const TKeywordGroups &groups, const TKeywordSink &sink)
{
    if (groups[kKeywordMarriageGroup])
        fieldKeywords(kMarriageKeywords, marriage, groups, sink);
}

void diversesKeywords(const QString &text, const TKeywordGroups &groups, const TKeywordSink &sink)
{
    if (groups[kKeywordDiversesGroup])
        words(sink, ktDiverses, text);
}

QString keywordDisplayText(const TPersonDetail &person)
{
    // Cut to the width of the anzText column of the key table, so every row's text fits that
    // column.
    return person.identText().left(kKeyTable.column(u"anzText")->size);
}

// ---------------------------------------------------------------- collector

void TKeywordCollector::setPerson(const TPersonDetail &person)
{
    Q_ASSERT(person.Id > 0);
    // Grows to at least one and a half times the current size to spread out reallocations: with
    // size 100 and Id 120 the new size is max(121, 150) = 150.
    if (size_t(person.Id) >= m_persons.size())
        m_persons.resize(std::max(size_t(person.Id) + 1, m_persons.size() * 3 / 2));
    TPersonEntry &entry = m_persons[size_t(person.Id)];
    // A non-empty array is what marks a person as present, so only the first set of an Id raises
    // the count and a repeated set just replaces the rows.
    if (entry.rows.isEmpty())
        ++m_personCount;
    entry.rows.clear();
    appendText(entry.rows, keywordDisplayText(person));
    personKeywords(person, m_groups, [&entry](int type, const QString &word) {
        entry.rows.append(char(type));
        appendText(entry.rows, word);
    });
    entry.rows.squeeze();   // held to the end of the job: no room to grow
    // writeAll uses the sex to choose which marriage index to look in.
    entry.sex = person.Geschlecht;
}

bool TKeywordCollector::hasPerson(int id) const
{
    return id > 0 && size_t(id) < m_persons.size() && !m_persons[size_t(id)].rows.isEmpty();
}

void TKeywordCollector::removePerson(int id)
{
    if (!hasPerson(id))
        return;
    // Resetting frees the bytes but keeps the vector's size, so each Id stays its own position.
    m_persons[size_t(id)] = TPersonEntry();
    --m_personCount;
}

void TKeywordCollector::setMarriage(const TPartner &marriage)
{
    // Id, spouses and Heirat are kept outside the rows because writeAll sorts and matches
    // marriages on them.
    TMarriageEntry entry{marriage.Id, marriage.Mann, marriage.Frau, marriage.Heirat, {}, false};
    marriageKeywords(marriage, m_groups, [&entry](int type, const QString &word) {
        entry.rows.append(char(type));
        appendText(entry.rows, word);
    });
    entry.rows.squeeze();
    const auto it = m_marriageIndex.constFind(marriage.Id);
    if (it != m_marriageIndex.constEnd()) {
        // Replacing in place keeps the position held in m_marriageIndex, and the new entry's
        // removed = false brings a removed marriage back.
        m_marriages[size_t(*it)] = std::move(entry);
    } else {
        m_marriageIndex.insert(marriage.Id, qsizetype(m_marriages.size()));
        m_marriages.push_back(std::move(entry));
    }
}

void TKeywordCollector::removeMarriage(int marriageId)
{
    const auto it = m_marriageIndex.constFind(marriageId);
    // Only flagged, never erased, so every stored position in m_marriageIndex stays valid;
    // writeAll skips flagged entries.
    if (it != m_marriageIndex.constEnd())
        m_marriages[size_t(*it)].removed = true;
}

void TKeywordCollector::setDiverses(int personId, int autoInc, const QString &text)
{
    TDiversesEntry entry{autoInc, {}};
    diversesKeywords(text, m_groups, [&entry](int type, const QString &word) {
        entry.rows.append(char(type));
        appendText(entry.rows, word);
    });
    // operator[] creates an empty list for a person seen for the first time. The entry is stored
    // even when the facts group is off and its rows are empty.
    std::vector<TDiversesEntry> &facts = m_diverses[personId];
    const auto same = std::find_if(facts.begin(), facts.end(), [autoInc](const auto &f) { return f.autoInc == autoInc; });
    if (same != facts.end()) {
        *same = std::move(entry);
    } else {
        // Keeps the list sorted by autoInc: with 3 and 8 present, a new 5 goes in before 8.
        const auto after = std::upper_bound(facts.begin(), facts.end(), autoInc,
                                            [](int v, const auto &f) { return v < f.autoInc; });
        facts.insert(after, std::move(entry));
    }
}

void TKeywordCollector::removeDiverses(int personId, int autoInc)
{
    const auto it = m_diverses.find(personId);
    if (it == m_diverses.end())
        return;
    // The person's list remains in the hash even when it becomes empty.
    std::erase_if(*it, [autoInc](const auto &f) { return f.autoInc == autoInc; });
}

bool TKeywordCollector::writeAll(const TRowSink &write, const std::function<bool(qint64)> &step) const
{
    // The marriages of each spouse as the marriage indexes "Mann;Heirat" and
    // "Frau;Heirat" list them (the primary key Id breaks ties).
    std::vector<const TMarriageEntry *> byMann;
    // Pointers into m_marriages; they stay valid because writeAll is const and nothing modifies
    // the vector during the pass.
    std::vector<const TMarriageEntry *> byFrau;
    for (const TMarriageEntry &m : m_marriages) {
        if (m.removed)
            continue;
        byMann.push_back(&m);
        byFrau.push_back(&m);
    }
    // Builds a comparator for one spouse column: spouse Id, then Heirat, then marriage Id, which
    // is the order range() and the partner list depend on.
    const auto order = [](int TMarriageEntry::*spouse) {
        return [spouse](const TMarriageEntry *a, const TMarriageEntry *b) {
            if (a->*spouse != b->*spouse)
                return a->*spouse < b->*spouse;
            if (a->heirat != b->heirat)
                return a->heirat < b->heirat;
            return a->id < b->id;
        };
    };
    std::sort(byMann.begin(), byMann.end(), order(&TMarriageEntry::mann));
    std::sort(byFrau.begin(), byFrau.end(), order(&TMarriageEntry::frau));
    // Binary search for the first marriage of the given spouse Id, then a linear walk to the end
    // of that run.
    const auto range = [](const std::vector<const TMarriageEntry *> &list, int TMarriageEntry::*spouse, int id) {
        const auto lower = std::lower_bound(list.begin(), list.end(), id,
                                            [spouse](const TMarriageEntry *m, int v) { return m->*spouse < v; });
        auto upper = lower;
        while (upper != list.end() && (*upper)->*spouse == id)
            ++upper;
        return std::make_pair(lower, upper);
    };

    qint64 done = 0;
    std::vector<const TMarriageEntry *> partners;
    // Position 0 is never a person. Walking upward writes persons by ascending Id.
    for (size_t id = 1; id < m_persons.size(); ++id) {
        const TPersonEntry &person = m_persons[id];
        if (person.rows.isEmpty())
            continue;
        const int pid = int(id);
        qsizetype pos = 0;
        // anzText comes first in every person array; the rows follow it.
        const QString anzText = takeText(person.rows, pos);
        const auto pass = [&](int type, const QString &key) { write(pid, anzText, type, key); };
        decodeRows(person.rows, pos, pass);

        // As TAhnenDB::getPartners: a known sex looks in one index only.
        partners.clear();
        // Sex 1 looks only in the wife index and sex 2 looks in both. Any other value looks only
        // in the husband index.
        const bool unknown = person.sex == 2;
        if (unknown || person.sex != 1) {
            const auto [from, to] = range(byMann, &TMarriageEntry::mann, pid);
            partners.insert(partners.end(), from, to);
        }
        if (unknown || person.sex == 1) {
            const auto [from, to] = range(byFrau, &TMarriageEntry::frau, pid);
            for (auto it = from; it != to; ++it)
                if (!unknown || (*it)->mann != pid)
                    partners.push_back(*it);
        }
        if (unknown) {
            // The stable sort keeps husband-list marriages ahead of wife-list marriages when their
            // Heirat dates are equal.
            std::stable_sort(partners.begin(), partners.end(),
                             [](const TMarriageEntry *a, const TMarriageEntry *b) { return a->heirat < b->heirat; });
        }
        for (const TMarriageEntry *m : partners)
            decodeRows(m->rows, 0, pass);

        const auto facts = m_diverses.constFind(pid);
        if (facts != m_diverses.constEnd()) {
            for (const TDiversesEntry &f : *facts)
                decodeRows(f.rows, 0, pass);
        }
        // Called once for each person written, so done equals personCount() when the pass
        // completes.
        if (step && !step(++done))
            return false;
    }
    return true;
}
