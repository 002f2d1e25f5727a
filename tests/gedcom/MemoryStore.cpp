/*
 * Keeps persons, marriages, links, media and divers rows in vectors, so GEDCOM import tests can
 * inspect what the importer wrote. A person's id is its position: id n lives at persons[n-1].
 * insert appends a row and assigns the next id, while reservePersonId appends an empty slot that
 * insertReservedPerson fills later, so ids keep the order in which they were handed out. Writing a
 * TPersonDetail stamps Geaendert and copies every field into a row the store owns; a plain TPerson
 * copies only its base part. The constructor registers the object as the record store and the
 * destructor removes it again.
 */
#include "MemoryStore.h"

using namespace Qt::StringLiterals;

namespace {

// Copies the TPerson base part by sliced assignment, then each detail field by hand; a
// TPersonDetail field not listed here does not reach the store.
void copyDetail(const TPersonDetail &s, TPersonDetail &d)
{
    static_cast<TPerson &>(d) = static_cast<const TPerson &>(s);
    d.BuergerOrt = s.BuergerOrt;
    d.GeburtOrt = s.GeburtOrt;
    d.GeburtQuelle = s.GeburtQuelle;
    d.TodOrt = s.TodOrt;
    d.TodQuelle = s.TodQuelle;
    d.TaufeOrt = s.TaufeOrt;
    d.TaufeQuelle = s.TaufeQuelle;
    d.BestattungOrt = s.BestattungOrt;
    d.BestattungQuelle = s.BestattungQuelle;
    d.KarteiNr = s.KarteiNr;
    d.Ausbildung = s.Ausbildung;
    d.Beruf = s.Beruf;
    d.Kommentar = s.Kommentar;
    d.Strasse = s.Strasse;
    d.PLZ = s.PLZ;
    d.AdressOrt = s.AdressOrt;
    d.Land = s.Land;
    d.Telefon = s.Telefon;
    d.Korrespondenz = s.Korrespondenz;
    d.Religion = s.Religion;
    d.Quelle = s.Quelle;
    d.Todesursache = s.Todesursache;
    d.Neu = s.Neu;
    d.Geaendert = s.Geaendert;
}

} // namespace

TMemoryStore::TMemoryStore()
{
    setRecordStore(this);
}

TMemoryStore::~TMemoryStore()
{
    setRecordStore(nullptr);
}

const TPersonDetail *TMemoryStore::person(int id) const
{
    // Ids outside 1 to size give nullptr; a reserved slot that has not been written also gives
    // nullptr, since its pointer is null.
    if (id < 1 || size_t(id) > persons.size())
        return nullptr;
    return persons[size_t(id - 1)].get();
}

const TPersonDetail *TMemoryStore::find(const QString &vorname, const QString &nachname) const
{
    // Null reserved slots are skipped, and the first match in id order wins.
    for (const auto &p : persons)
        if (p && p->Vorname == vorname && p->Nachname == nachname)
            return p.get();
    return nullptr;
}

QStringList TMemoryStore::diversesOf(int id) const
{
    QStringList out;
    for (const TRow &r : diverses)
        if (r.Id == id)
            out << r.a + u": "_s + r.b;
    return out;
}

void TMemoryStore::touchChangeDate(TPersonDetail &p)
{
    ++touches;
    // Copies only the change date back into the stored row; p.Id must name a row that has already
    // been written.
    persons[size_t(p.Id - 1)]->Geaendert = p.Geaendert;
}

std::unique_ptr<TPerson> TMemoryStore::getPerson(int id)
{
    const TPersonDetail *p = person(id);
    if (!p)
        return nullptr;
    // The caller receives a copy of the base part only.
    return std::make_unique<TPerson>(static_cast<const TPerson &>(*p));
}

std::unique_ptr<TPersonDetail> TMemoryStore::getPersonDetail(int id)
{
    // There is always an object: an unknown id gives an empty default TPersonDetail, not nullptr.
    auto detail = std::make_unique<TPersonDetail>();
    if (const TPersonDetail *p = person(id))
        detail->copyFieldsFrom(*p);
    return detail;
}

void TMemoryStore::insert(TPerson &p)
{
    auto row = std::make_unique<TPersonDetail>();
    // The id is the new size; with 2 persons stored, the next one gets Id 3 and goes to index 2.
    p.Id = int(persons.size()) + 1;
    // A detail object also gets the stamp written into the caller's object, then all fields are
    // copied; a plain TPerson fills only the base part of a fresh row.
    if (auto *detail = dynamic_cast<TPersonDetail *>(&p)) {
        detail->Geaendert = u"2026.12.15"_s;   // what the access layer stamps on a write
        copyDetail(*detail, *row);
    } else {
        static_cast<TPerson &>(*row) = p;
    }
    persons.push_back(std::move(row));
}

int TMemoryStore::reservePersonId()
{
    // The null entry takes the next id now; until insertReservedPerson fills it, person() returns
    // nullptr for it.
    persons.push_back(nullptr);
    return int(persons.size());
}

void TMemoryStore::insertReservedPerson(TPersonDetail &p)
{
    auto row = std::make_unique<TPersonDetail>();
    p.Geaendert = u"2026.12.15"_s;
    copyDetail(p, *row);
    // at() throws std::out_of_range for an id that was never reserved.
    persons.at(size_t(p.Id - 1)) = std::move(row);
}

void TMemoryStore::update(TPerson &p)
{
    // p.Id must name a row that has already been written.
    TPersonDetail &row = *persons.at(size_t(p.Id - 1));
    if (auto *detail = dynamic_cast<TPersonDetail *>(&p)) {
        detail->Geaendert = u"2026.12.15"_s;
        copyDetail(*detail, row);
    } else {
        static_cast<TPerson &>(row) = p;
    }
}

void TMemoryStore::insertMarriage(TPartner &m)
{
    // Aggregate initialisation pairs the values by position, so their order must follow
    // TMarriageRow's fields.
    marriages.push_back({m.Mann, m.Frau, m.Heirat, m.Scheidung, m.HeiratZusatz, m.ScheidungZusatz,
                         m.Verheiratet, m.Geschieden, m.HeiratOrt, m.HeiratQuelle, m.ScheidungOrt,
                         m.ScheidungQuelle, m.Kommentar});
}

void TMemoryStore::insertLink(TLink &l)
{
    // Only Id1, Id2 and Text are kept from the link.
    auto copy = std::make_unique<TLink>();
    copy->Id1 = l.Id1;
    copy->Id2 = l.Id2;
    copy->Text = l.Text;
    links.push_back(std::move(copy));
}
