#pragma once
#include "base/GenDate.h"
#include "base/RecordList.h"

#include <QString>
#include <QStringList>

#include <memory>

class QImage;
class TPerson;
class TPersonDetail;
class TPartner;
class TLink;
class TMedia;
class TDiverses;
class TPersons;
class TChildren;
class TPartners;
class TLinks;
class TMediae;
class TDiverse;

// Where records load their relatives from and store themselves to: the
// access layer of the open database implements it. Every read returns a new
// record or collection that the caller owns.
class TRecordStore
{
public:
    virtual ~TRecordStore();

    virtual std::unique_ptr<TPerson> getPerson(int id) = 0;
    // The full person; Id 0 when there is none.
    virtual std::unique_ptr<TPersonDetail> getPersonDetail(int id) = 0;
    // Re-reads only the parent numbers of person `id` (for reloadFather/Mother).
    virtual void readParents(int id, int &vater, int &mutter) = 0;
    virtual std::unique_ptr<TChildren> getChildren(const TPerson &person) = 0;
    virtual std::unique_ptr<TPartners> getPartners(const TPerson &person) = 0;
    virtual std::unique_ptr<TLinks> getLinks(const TPerson &person) = 0;
    virtual std::unique_ptr<TMediae> getMedia(const TPerson &person) = 0;
    virtual std::unique_ptr<TDiverse> getDiverses(const TPerson &person) = 0;

    virtual void insert(TPerson &person) = 0;
    virtual void update(TPerson &person) = 0;
    virtual void deletePerson(TPerson &person) = 0;
    virtual void insertMarriage(TPartner &partner) = 0;
    virtual void updateMarriage(TPartner &partner) = 0;
    virtual void deleteMarriage(TPartner &partner) = 0;
    virtual void insertLink(TLink &link) = 0;
    virtual void updateLink(TLink &link) = 0;
    virtual void deleteLink(TLink &link) = 0;
    virtual void insertMedia(TMedia &media) = 0;
    virtual void updateMedia(TMedia &media) = 0;
    virtual void deleteMedia(TMedia &media) = 0;
    virtual void insertDiverses(TDiverses &diverses) = 0;
    virtual void updateDiverses(TDiverses &diverses) = 0;
    virtual void deleteDiverses(TDiverses &diverses) = 0;
};

// The store records use; the open database installs itself, tests install
// a double. nullptr while no database is open.
TRecordStore *recordStore();
void setRecordStore(TRecordStore *store);

// The columns of a person that every list needs (widths: store/TableSchema.h).
class TPerson
{
public:
    TPerson() = default;
    virtual ~TPerson();
    TPerson(const TPerson &) = default;
    TPerson &operator=(const TPerson &) = default;

    // Store the record through recordStore(); insert assigns Id.
    virtual void insert();
    virtual void update();
    virtual void deletePerson();

    // Geburt if known, else Taufe if known, else empty; qualifiers ignored.
    GenDate childSortKey() const;

    // Dates for sorting and display. sortBirthDate: Geburt unless unknown or
    // qualified 5; then, with AlternativDatum, Taufe unless unknown or
    // qualified 5; otherwise "0000.00.00". sortDeathDate likewise with Tod
    // and Bestattung.
    GenDate sortBirthDate() const;
    GenDate sortDeathDate() const;
    // Geburt when known and not qualified 5; else empty when TaufeZusatz is
    // 5; else Taufe as it stands. Ignores AlternativDatum. deathOrBurialDate
    // likewise.
    GenDate birthOrBaptismDate() const;
    GenDate deathOrBurialDate() const;

    // Standard texts. They follow the display settings of storeSettings().
    QString surname() const;            // Nachname, capitals with NachnameGross
    QString listSurname() const;        // Famname with FamNameListe (if any), else Nachname
    QString displayName() const;        // "Vorname listSurname"
    QString surnameFirstName() const;   // "listSurname Vorname"
    // The life-date parts of "(birth-death)": qualifier prefix of
    // GeburtZusatz + sortBirthDate (year only with DatumJahr); empty when
    // GeburtZusatz is 5. deathPart likewise.
    QString birthPart() const;
    QString deathPart() const;
    QString nameWithLifeDates() const;            // "Hans Müller (05.03.1850-1920)"
    QString nameWithLifeDatesAndId() const;       // ... + " [id]"
    QString nameWithLifeDatesAndPlace() const;    // ... + ", Ort"
    // The standard one-line identification: "Hans Müller (1850-1920), Bern [12]".
    QString identText() const;
    QString givenNameWithLifeDates() const;       // "Hans (1850-1920), Bern"
    QString givenNameWithLifeDatesAndId() const;
    QString nameWithPlaceAndId() const;           // "Hans Müller, Bern [12]"
    // Birth date with its prefix, baptism standing in with AlternativDatum;
    // the ...Any forms let baptism/burial stand in regardless of it.
    QString birthText() const;
    QString deathText() const;
    QString birthTextAny() const;
    QString deathTextAny() const;
    // "b - d", "geb. b", "gest. d" or empty.
    QString lifeSpanText() const;

    enum FlexibleNameFlag {
        fnGivenNames = 1,
        fnSurname = 2,
        fnBirth = 4,
        fnDeath = 8,
        fnPlace = 16,
    };
    // A name built from the parts asked for (FlexibleNameFlag bits):
    // "Vorname Nachname (birth-death), Ort" with Nachname as stored, dates
    // from sortBirthDate/sortDeathDate without qualifier prefixes, and each
    // separator only where something precedes it.
    QString flexibleName(int flags) const;

    QString Nachname;
    QString Vorname;
    int Id = 0;                        // 0: not stored, or not found
    quint8 Geschlecht = 2;             // 0 male, 1 female, 2 unknown
    int Vater = 0;
    int Mutter = 0;
    GenDate Geburt = kNoDate;
    GenDate Tod = kNoDate;
    QString Ort;                       // residence
    QString Famname;
    GenDate Taufe = kNoDate;
    GenDate Bestattung = kNoDate;
    DateQualifier GeburtZusatz = 0;
    DateQualifier TodZusatz = 0;
    DateQualifier TaufeZusatz = 0;
    DateQualifier BestattungZusatz = 0;
};

// The full person. The five relative collections and the two parents load
// on first use through recordStore() and stay loaded; the record owns all
// it loaded.
class TPersonDetail : public TPerson
{
public:
    TPersonDetail();
    ~TPersonDetail() override;
    TPersonDetail(const TPersonDetail &) = delete;
    TPersonDetail &operator=(const TPersonDetail &) = delete;

    TPartners &partners();
    TChildren &children();
    TLinks &links();
    TMediae &media();
    TDiverse &diverses();
    TPerson &father();
    TPerson &mother();

    // Copies the person's own columns (not the loaded relatives).
    void copyFieldsFrom(const TPersonDetail &other);

    bool hasPartnersLoaded() const { return bool(m_partners); }
    bool hasChildrenLoaded() const { return bool(m_children); }
    bool hasLinksLoaded() const { return bool(m_links); }
    bool hasMediaLoaded() const { return bool(m_media); }
    bool hasDiversesLoaded() const { return bool(m_diverses); }

    void reloadChildren();
    void reloadLinks();

    // "Hans Müller (05.03.1850-1920), in Bern, von Basel": like
    // nameWithLifeDates, but qualifier 5 does not empty the date parts.
    QString fullDescription() const;
    QString fullDescriptionWithId() const;
    void reloadFather();
    void reloadMother();

    bool Modified = false;
    QString BuergerOrt;
    QString GeburtOrt;
    QString GeburtQuelle;
    QString TodOrt;
    QString TodQuelle;
    QString TaufeOrt;
    QString TaufeQuelle;
    QString BestattungOrt;
    QString BestattungQuelle;
    QString KarteiNr;
    QString Ausbildung;
    QString Beruf;
    QStringList Kommentar;             // lines of the memo
    QString Strasse;
    QString PLZ;
    QString AdressOrt;
    QString Land;
    QString Telefon;
    bool Korrespondenz = false;
    QString Religion;
    QString Quelle;
    QString Todesursache;
    QString Neu;
    QString Geaendert;

private:
    std::unique_ptr<TPartners> m_partners;
    std::unique_ptr<TChildren> m_children;
    std::unique_ptr<TLinks> m_links;
    std::unique_ptr<TMediae> m_media;
    std::unique_ptr<TDiverse> m_diverses;
    std::unique_ptr<TPerson> m_father;
    std::unique_ptr<TPerson> m_mother;
};

// One row of "Ehe.DB" seen from one spouse; Partner is the other spouse.
class TPartner
{
public:
    TPartner() = default;
    virtual ~TPartner();
    TPartner(const TPartner &) = delete;
    TPartner &operator=(const TPartner &) = delete;

    virtual void insertMarriage();
    virtual void updateMarriage();
    virtual void deleteMarriage();

    // Copies every marriage field of `source` (its own copy of the comment
    // lines) and reads `spouseId` afresh through recordStore() as Partner.
    // Modified stays as it is.
    void assignFrom(const TPartner &source, int spouseId);
    // Marriage date part (prefix + date as in the life dates; empty for
    // qualifier 5) + " " + identText of Partner; just the date part when
    // Partner was not read.
    QString marriageText() const;

    int Id = 0;
    int Mann = 0;
    int Frau = 0;
    GenDate Heirat = kNoDate;
    bool Verheiratet = true;
    QString HeiratOrt;
    DateQualifier HeiratZusatz = 0;
    QString HeiratQuelle;
    GenDate Scheidung = kNoDate;
    bool Geschieden = false;
    QString ScheidungOrt;
    DateQualifier ScheidungZusatz = 0;
    QString ScheidungQuelle;
    QStringList Kommentar;
    QString Neu;
    QString Geaendert;
    std::unique_ptr<TPerson> Partner;  // the other spouse, owned
    bool Modified = false;
};

// One row of "Link.DB": a relation from Id1 to Id2 in the user's words.
class TLink
{
public:
    TLink() = default;
    virtual ~TLink();
    TLink(const TLink &) = delete;
    TLink &operator=(const TLink &) = delete;

    virtual void insertLink();
    virtual void updateLink();
    virtual void deleteLink();

    // Text + ": " + identText of Person (nothing after ": " when the link
    // was read from the side of Id2).
    QString linkText() const;

    int Id1 = 0;
    int Id2 = 0;
    QString Text;
    int AutoInc = 0;
    std::unique_ptr<TPerson> Person;   // person Id2 when read from Id1's side
    bool Modified = false;
};

// One row of "Media.DB".
class TMedia
{
public:
    TMedia() = default;
    virtual ~TMedia();
    TMedia(const TMedia &) = delete;
    TMedia &operator=(const TMedia &) = delete;

    virtual void insertMedia();
    virtual void updateMedia();
    virtual void deleteMedia();

    QString mediaText() const;          // "Title (File)"
    // File made absolute against the media directory (absoluteMediaPath).
    QString absoluteFile() const;
    // The picture of absoluteFile(); a null image with *error set when it
    // cannot be loaded, and a null image without error when File is empty.
    QImage loadPicture(QString *error = nullptr) const;

    int Id = 0;                        // owner
    QString Title;                     // may hold more than its column
    QString File;                      // may hold more than its column
    int AutoInc = 0;
    bool Modified = false;
};

// One row of "Divers.DB": a further dated fact under a title.
class TDiverses
{
public:
    TDiverses() = default;
    virtual ~TDiverses();
    TDiverses(const TDiverses &) = delete;
    TDiverses &operator=(const TDiverses &) = delete;

    virtual void insertDiverses();
    virtual void updateDiverses();
    virtual void deleteDiverses();

    QString diversesText() const;       // "Title: Text"

    int Id = 0;                        // owner
    QString Title;                     // may hold more than its column
    QString Text;                      // may hold more than its column
    GenDate Datum = kNoDate;
    DateQualifier DatumZusatz = 0;
    QString Quelle;
    int AutoInc = 0;
    bool Modified = false;
};

class TPersons : public TRecordList<TPerson>
{
public:
    // Orders by sortBirthDate as text (stable).
    static bool birthLess(const TPerson &a, const TPerson &b);
    void sortByBirthDate();
};

// Children in children order (ascending childSortKey, dateless first, equal
// keys in arrival order).
class TChildren : public TPersons
{
public:
    // Places `child` after the last child whose childSortKey is not greater
    // than its own (scanning from the end), or at the front.
    void InsertInOrder(std::unique_ptr<TPerson> child);
};

// "Hans Müller, Bern [12] & Anna Meier [13]": nameWithPlaceAndId of each
// spouse; a spouse number not greater than 0 is left out together with
// " & ". The numbers are read through recordStore().
QString coupleText(int mann, int frau);
// The same for records already read; a null record or one with Id <= 0 is
// left out.
QString coupleText(const TPerson *mann, const TPerson *frau);
QString coupleText(const TPartner &marriage);

class TPartners : public TRecordList<TPartner>
{
};

class TLinks : public TRecordList<TLink>
{
};

class TMediae : public TRecordList<TMedia>
{
};

class TDiverse : public TRecordList<TDiverses>
{
};
