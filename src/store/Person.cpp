/*
 * Gives TPerson, TPersonDetail, TPartner, TLink, TMedia and TDiverses their display texts, sort
 * dates and lazily loaded relations, and forwards every insert, update, delete and read to the
 * TRecordStore registered with setRecordStore. That pointer is shared global state and must be set
 * before any forwarding method runs, because store() asserts on it. The name and date texts read
 * storeSettings() flags (NachnameGross, FamNameListe, DatumJahr, AlternativDatum) at each call, so
 * a changed setting affects the next text produced. TPersonDetail fetches partners, children,
 * links, media, facts and parents from the store on first access and keeps them until one of its
 * reload methods runs.
 */
#include "store/Person.h"
#include "imaging/PictureLoader.h"

#include <QImage>

#include "base/DateText.h"
#include "base/FileUtils.h"
#include "store/StoreSettings.h"
#include "base/TextUtils.h"
#include "base/UserInterface.h"

using namespace Qt::StringLiterals;

namespace {
// The registered store; recordStore() can return null, while store() asserts that it is set.
TRecordStore *g_store = nullptr;

// A date that stands for itself: known and not kept for sorting only.
bool isShown(const GenDate &date, DateQualifier q)
{
    return date != kNoDate && q != kSortOnlyQualifier;
}

// Baptism stands in for birth (and burial for death) only when AlternativDatum is on. With an
// unknown birth and a baptism in 1850 that is not sort-only, this gives 1850 with the setting and
// kNoDate without it.
GenDate sortDate(const GenDate &main, DateQualifier mainQ, const GenDate &alt, DateQualifier altQ)
{
    if (isShown(main, mainQ))
        return main;
    if (storeSettings().AlternativDatum && isShown(alt, altQ))
        return alt;
    return kNoDate;
}

GenDate eventOrStandIn(const GenDate &main, DateQualifier mainQ, const GenDate &alt, DateQualifier altQ)
{
    if (isShown(main, mainQ))
        return main;
    if (altQ == kSortOnlyQualifier)
        return QString();
    return alt;
}

// A date as the life dates show it: year only with DatumJahr.
QString lifeDate(const GenDate &date)
{
    return storeSettings().DatumJahr ? yearText(date) : formatGenDate(date);
}

QString lifePart(DateQualifier q, const GenDate &date)
{
    // A sort-only qualifier hides the date entirely, not just its prefix.
    return q == kSortOnlyQualifier ? QString() : qualifierPrefix(q) + lifeDate(date);
}

QString eventTextWithStandIn(const GenDate &main, DateQualifier mainQ, const GenDate &alt,
                             DateQualifier altQ, bool standIn)
{
    if (isShown(main, mainQ))
        return qualifierPrefix(mainQ) + formatGenDate(main);
    if (standIn && altQ != kSortOnlyQualifier)
        return qualifierPrefix(altQ) + formatGenDate(alt);
    return QString();
}

QString idSuffix(int id)
{
    // For example, 42 gives " [42]".
    return u" ["_s + QString::number(id) + u']';
}

TRecordStore &store()
{
    // Every forwarding method below passes through here, so setRecordStore must have run before
    // any of them.
    Q_ASSERT_X(g_store, "TRecordStore", "no database is open");
    return *g_store;
}
} // namespace

TRecordStore::~TRecordStore() = default;

TRecordStore *recordStore()
{
    return g_store;
}

void setRecordStore(TRecordStore *s)
{
    g_store = s;
}

// ---------------------------------------------------------------- TPerson

TPerson::~TPerson() = default;

void TPerson::insert()
{
    store().insert(*this);
}

void TPerson::update()
{
    store().update(*this);
}

void TPerson::deletePerson()
{
    store().deletePerson(*this);
}

// Ignores qualifiers and settings: birth, else baptism, else an empty date. InsertInOrder orders
// children by this key.
GenDate TPerson::childSortKey() const
{
    if (Geburt != kNoDate)
        return Geburt;
    if (Taufe != kNoDate)
        return Taufe;
    return QString();
}

GenDate TPerson::sortBirthDate() const
{
    return sortDate(Geburt, GeburtZusatz, Taufe, TaufeZusatz);
}

GenDate TPerson::sortDeathDate() const
{
    return sortDate(Tod, TodZusatz, Bestattung, BestattungZusatz);
}

GenDate TPerson::birthOrBaptismDate() const
{
    return eventOrStandIn(Geburt, GeburtZusatz, Taufe, TaufeZusatz);
}

GenDate TPerson::deathOrBurialDate() const
{
    return eventOrStandIn(Tod, TodZusatz, Bestattung, BestattungZusatz);
}

QString TPerson::surname() const
{
    return storeSettings().NachnameGross ? upperCase(Nachname) : Nachname;
}

QString TPerson::listSurname() const
{
    // Famname replaces Nachname only in lists, and only when FamNameListe is on and Famname is not
    // empty.
    const QString name = storeSettings().FamNameListe && !Famname.isEmpty() ? Famname : Nachname;
    return storeSettings().NachnameGross ? upperCase(name) : name;
}

QString TPerson::displayName() const
{
    return Vorname + u' ' + listSurname();
}

QString TPerson::surnameFirstName() const
{
    return listSurname() + u' ' + Vorname;
}

QString TPerson::birthPart() const
{
    return lifePart(GeburtZusatz, sortBirthDate());
}

QString TPerson::deathPart() const
{
    return lifePart(TodZusatz, sortDeathDate());
}

QString TPerson::nameWithLifeDates() const
{
    // For example, "Anna MEIER (1850-1910)" when NachnameGross is on; with DatumJahr each date is
    // shown as its year only.
    return displayName() + u" ("_s + birthPart() + u'-' + deathPart() + u')';
}

QString TPerson::nameWithLifeDatesAndId() const
{
    return nameWithLifeDates() + idSuffix(Id);
}

QString TPerson::nameWithLifeDatesAndPlace() const
{
    return nameWithLifeDates() + commaPrefixed(Ort);
}

QString TPerson::identText() const
{
    // Name, life dates, place and Id; keywordDisplayText builds the keyword rows' anzText from
    // this.
    return nameWithLifeDatesAndPlace() + idSuffix(Id);
}

QString TPerson::givenNameWithLifeDates() const
{
    return Vorname + u" ("_s + birthPart() + u'-' + deathPart() + u')' + commaPrefixed(Ort);
}

QString TPerson::givenNameWithLifeDatesAndId() const
{
    return givenNameWithLifeDates() + idSuffix(Id);
}

QString TPerson::nameWithPlaceAndId() const
{
    return displayName() + commaPrefixed(Ort) + idSuffix(Id);
}

QString TPerson::birthText() const
{
    return eventTextWithStandIn(Geburt, GeburtZusatz, Taufe, TaufeZusatz,
                                storeSettings().AlternativDatum);
}

QString TPerson::deathText() const
{
    return eventTextWithStandIn(Tod, TodZusatz, Bestattung, BestattungZusatz,
                                storeSettings().AlternativDatum);
}

QString TPerson::birthTextAny() const
{
    return eventTextWithStandIn(Geburt, GeburtZusatz, Taufe, TaufeZusatz, true);
}

QString TPerson::deathTextAny() const
{
    return eventTextWithStandIn(Tod, TodZusatz, Bestattung, BestattungZusatz, true);
}

QString TPerson::lifeSpanText() const
{
    const QString birth = birthText();
    const QString death = deathText();
    // The "geb." and "gest." prefixes appear only when just one of the two texts is present.
    if (!birth.isEmpty() && !death.isEmpty())
        return birth + u" - "_s + death;
    if (!birth.isEmpty())
        return u"geb. "_s + birth;
    if (!death.isEmpty())
        return u"gest. "_s + death;
    return QString();
}

// Flags combine freely. The dates here always use formatGenDate with no qualifier prefix and
// ignore DatumJahr, and the surname is neither upper-cased nor replaced by Famname.
QString TPerson::flexibleName(int flags) const
{
    QString text;
    if (flags & fnGivenNames)
        text = Vorname;
    if (flags & fnSurname)
        text = joinWithBlank(text, Nachname);
    const bool birth = flags & fnBirth;
    const bool death = flags & fnDeath;
    if (birth || death) {
        // No leading blank when no name part was added, so fnBirth alone gives "(" plus the date
        // plus ")".
        QString dates = text.isEmpty() ? u"("_s : u" ("_s;
        if (birth)
            dates += formatGenDate(sortBirthDate());
        if (birth && death)
            dates += u'-';
        if (death)
            dates += formatGenDate(sortDeathDate());
        text += dates + u')';
    }
    if (flags & fnPlace)
        text = joinWithComma(text, Ort);
    return text;
}

bool TPersons::birthLess(const TPerson &a, const TPerson &b)
{
    return a.sortBirthDate() < b.sortBirthDate();
}

void TPersons::sortByBirthDate()
{
    sort(&TPersons::birthLess);
}

void TChildren::InsertInOrder(std::unique_ptr<TPerson> child)
{
    const GenDate key = child->childSortKey();
    int pos = count();
    // Walks back from the end past children with a later key, so a child with an equal key goes
    // after those already in the list. With keys 1850 and 1855 and a new 1852, pos becomes 1.
    while (pos > 0 && at(pos - 1)->childSortKey() > key)
        --pos;
    // Ownership passes from the unique_ptr to the list.
    AtInsert(pos, child.release());
}

// ---------------------------------------------------------------- TPersonDetail

TPersonDetail::TPersonDetail() = default;
TPersonDetail::~TPersonDetail() = default;

void TPersonDetail::copyFieldsFrom(const TPersonDetail &o)
{
    // Copies the base fields, then the detail fields. The cached relations are not copied, so a
    // copy loads its own on first access.
    static_cast<TPerson &>(*this) = static_cast<const TPerson &>(o);
    Modified = o.Modified;
    BuergerOrt = o.BuergerOrt;
    GeburtOrt = o.GeburtOrt;
    GeburtQuelle = o.GeburtQuelle;
    TodOrt = o.TodOrt;
    TodQuelle = o.TodQuelle;
    TaufeOrt = o.TaufeOrt;
    TaufeQuelle = o.TaufeQuelle;
    BestattungOrt = o.BestattungOrt;
    BestattungQuelle = o.BestattungQuelle;
    KarteiNr = o.KarteiNr;
    Ausbildung = o.Ausbildung;
    Beruf = o.Beruf;
    Kommentar = o.Kommentar;
    Strasse = o.Strasse;
    PLZ = o.PLZ;
    AdressOrt = o.AdressOrt;
    Land = o.Land;
    Telefon = o.Telefon;
    Korrespondenz = o.Korrespondenz;
    Religion = o.Religion;
    Quelle = o.Quelle;
    Todesursache = o.Todesursache;
    Neu = o.Neu;
    Geaendert = o.Geaendert;
}

TPartners &TPersonDetail::partners()
{
    // Loaded once and then cached; later changes in the store are not seen until the cache is
    // reset.
    if (!m_partners)
        m_partners = store().getPartners(*this);
    return *m_partners;
}

TChildren &TPersonDetail::children()
{
    if (!m_children)
        m_children = store().getChildren(*this);
    return *m_children;
}

TLinks &TPersonDetail::links()
{
    if (!m_links)
        m_links = store().getLinks(*this);
    return *m_links;
}

TMediae &TPersonDetail::media()
{
    if (!m_media)
        m_media = store().getMedia(*this);
    return *m_media;
}

TDiverse &TPersonDetail::diverses()
{
    if (!m_diverses)
        m_diverses = store().getDiverses(*this);
    return *m_diverses;
}

TPerson &TPersonDetail::father()
{
    // Cached against the Vater value read at first access; reloadFather refreshes both the value
    // and the cached person.
    if (!m_father)
        m_father = store().getPerson(Vater);
    return *m_father;
}

TPerson &TPersonDetail::mother()
{
    if (!m_mother)
        m_mother = store().getPerson(Mutter);
    return *m_mother;
}

void TPersonDetail::reloadChildren()
{
    // Drops the cache and loads again at once, so the next children() returns fresh data.
    m_children.reset();
    children();
}

void TPersonDetail::reloadLinks()
{
    m_links.reset();
    links();
}

void TPersonDetail::reloadFather()
{
    int vater = 0, mutter = 0;
    // Reads both parents from the store but updates only Vater; the in-memory Mutter keeps its
    // value.
    store().readParents(Id, vater, mutter);
    Vater = vater;
    m_father = store().getPerson(Vater);
}

void TPersonDetail::reloadMother()
{
    int vater = 0, mutter = 0;
    store().readParents(Id, vater, mutter);
    Mutter = mutter;
    m_mother = store().getPerson(Mutter);
}

QString TPersonDetail::fullDescription() const
{
    // Unlike lifePart, the qualifier prefix and date are printed even for a sort-only qualifier.
    const QString birth = qualifierPrefix(GeburtZusatz) + lifeDate(sortBirthDate());
    const QString death = qualifierPrefix(TodZusatz) + lifeDate(sortDeathDate());
    QString text = displayName() + u" ("_s + birth + u'-' + death + u')';
    if (!Ort.isEmpty())
        text += u", in "_s + Ort;
    if (!BuergerOrt.isEmpty())
        text += u", von "_s + BuergerOrt;
    return text;
}

QString TPersonDetail::fullDescriptionWithId() const
{
    return fullDescription() + idSuffix(Id);
}

// ---------------------------------------------------------------- relations

QString coupleText(const TPerson *mann, const TPerson *frau)
{
    // A null spouse or one with Id 0 is left out; with only one spouse present, no " & " is added.
    const QString husband = mann && mann->Id > 0 ? mann->nameWithPlaceAndId() : QString();
    const QString wife = frau && frau->Id > 0 ? frau->nameWithPlaceAndId() : QString();
    if (!husband.isEmpty() && !wife.isEmpty())
        return husband + u" & "_s + wife;
    return husband + wife;
}

QString coupleText(int mann, int frau)
{
    // Only positive Ids are looked up in the store.
    const std::unique_ptr<TPerson> husband = mann > 0 ? store().getPerson(mann) : nullptr;
    const std::unique_ptr<TPerson> wife = frau > 0 ? store().getPerson(frau) : nullptr;
    // A number that names no stored person reads as Id 0 and is left out too.
    return coupleText(husband.get(), wife.get());
}

QString coupleText(const TPartner &marriage)
{
    return coupleText(marriage.Mann, marriage.Frau);
}

TPartner::~TPartner()
{
    // Logs when a marriage is destroyed without a loaded spouse.
    if (!Partner)
        userInterface().logMessage(u"Null Person in TPartner.Destroy"_s);
}

void TPartner::assignFrom(const TPartner &source, int spouseId)
{
    Id = source.Id;
    Mann = source.Mann;
    Frau = source.Frau;
    Heirat = source.Heirat;
    Verheiratet = source.Verheiratet;
    HeiratOrt = source.HeiratOrt;
    HeiratZusatz = source.HeiratZusatz;
    HeiratQuelle = source.HeiratQuelle;
    Scheidung = source.Scheidung;
    Geschieden = source.Geschieden;
    ScheidungOrt = source.ScheidungOrt;
    ScheidungZusatz = source.ScheidungZusatz;
    ScheidungQuelle = source.ScheidungQuelle;
    Kommentar = source.Kommentar;
    Neu = source.Neu;
    Geaendert = source.Geaendert;
    // The spouse is fetched fresh from the store by spouseId, not taken from source.Partner.
    Partner = store().getPerson(spouseId);
}

QString TPartner::marriageText() const
{
    // Without a loaded spouse, only the date part is returned.
    const QString date = lifePart(HeiratZusatz, Heirat);
    if (!Partner)
        return date;
    return date + u' ' + Partner->identText();
}

void TPartner::insertMarriage()
{
    store().insertMarriage(*this);
}

void TPartner::updateMarriage()
{
    store().updateMarriage(*this);
}

void TPartner::deleteMarriage()
{
    store().deleteMarriage(*this);
}

TLink::~TLink() = default;

void TLink::insertLink()
{
    store().insertLink(*this);
}

void TLink::updateLink()
{
    store().updateLink(*this);
}

void TLink::deleteLink()
{
    store().deleteLink(*this);
}

QString TLink::linkText() const
{
    // The ": " is written even when no person is attached.
    return Text + u": "_s + (Person ? Person->identText() : QString());
}

TMedia::~TMedia() = default;

QString TMedia::mediaText() const
{
    return Title + u" ("_s + File + u')';
}

QString TMedia::absoluteFile() const
{
    return absoluteMediaPath(File);
}

void TMedia::insertMedia()
{
    store().insertMedia(*this);
}

void TMedia::updateMedia()
{
    store().updateMedia(*this);
}

void TMedia::deleteMedia()
{
    store().deleteMedia(*this);
}

TDiverses::~TDiverses() = default;

QString TDiverses::diversesText() const
{
    return Title + u": "_s + Text;
}

void TDiverses::insertDiverses()
{
    store().insertDiverses(*this);
}

void TDiverses::updateDiverses()
{
    store().updateDiverses(*this);
}

void TDiverses::deleteDiverses()
{
    store().deleteDiverses(*this);
}

QImage TMedia::loadPicture(QString *error) const
{
    // An empty file name returns a null image without calling the loader, so *error is left
    // untouched.
    if (File.isEmpty())
        return QImage();
    return ::loadPicture(absoluteFile(), error);
}
