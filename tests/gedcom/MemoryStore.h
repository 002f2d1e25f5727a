#pragma once
#include "gedcom/GedImportTarget.h"
#include "store/Person.h"

#include <memory>
#include <vector>

// An in-memory database for import tests: assigns ids from 1 like AutoInc,
// keeps copies of what arrives, and installs itself as the record store.
class TMemoryStore : public TRecordStore, public TGedImportTarget
{
public:
    TMemoryStore();
    ~TMemoryStore() override;

    struct TMarriageRow
    {
        int Mann = 0, Frau = 0;
        GenDate Heirat, Scheidung;
        DateQualifier HeiratZusatz = 0, ScheidungZusatz = 0;
        bool Verheiratet = false, Geschieden = false;
        QString HeiratOrt, HeiratQuelle, ScheidungOrt, ScheidungQuelle;
        QStringList Kommentar;
    };
    struct TRow { int Id = 0; QString a, b; };   // link (Id1, Id2 in b), media, diverses

    std::vector<std::unique_ptr<TPersonDetail>> persons;   // index = id - 1; null: reserved, not written
    std::vector<TMarriageRow> marriages;
    std::vector<std::unique_ptr<TLink>> links;
    std::vector<TRow> media;       // a = Title, b = File
    std::vector<TRow> diverses;    // a = Title, b = Text
    bool preexisting = false;
    int begins = 0, commits = 0, rollbacks = 0, touches = 0;

    const TPersonDetail *person(int id) const;
    // The first person with this Vorname and Nachname, or nullptr.
    const TPersonDetail *find(const QString &vorname, const QString &nachname) const;
    QStringList diversesOf(int id) const;   // "Title: Text"

    // TGedImportTarget
    bool hasData() override { return preexisting; }
    void beginImport() override { ++begins; }
    bool commitImport() override { ++commits; return true; }
    void rollbackImport() noexcept override { ++rollbacks; }
    void touchChangeDate(TPersonDetail &p) override;
    int reservePersonId() override;                       // a slot without a person until written
    void insertReservedPerson(TPersonDetail &p) override;

    // TRecordStore
    std::unique_ptr<TPerson> getPerson(int id) override;
    std::unique_ptr<TPersonDetail> getPersonDetail(int id) override;
    void readParents(int, int &, int &) override {}
    std::unique_ptr<TChildren> getChildren(const TPerson &) override { return std::make_unique<TChildren>(); }
    std::unique_ptr<TPartners> getPartners(const TPerson &) override { return std::make_unique<TPartners>(); }
    std::unique_ptr<TLinks> getLinks(const TPerson &) override { return std::make_unique<TLinks>(); }
    std::unique_ptr<TMediae> getMedia(const TPerson &) override { return std::make_unique<TMediae>(); }
    std::unique_ptr<TDiverse> getDiverses(const TPerson &) override { return std::make_unique<TDiverse>(); }
    void insert(TPerson &p) override;
    void update(TPerson &p) override;
    void deletePerson(TPerson &) override {}
    void insertMarriage(TPartner &m) override;
    void updateMarriage(TPartner &) override {}
    void deleteMarriage(TPartner &) override {}
    void insertLink(TLink &l) override;
    void updateLink(TLink &) override {}
    void deleteLink(TLink &) override {}
    void insertMedia(TMedia &m) override { media.push_back({m.Id, m.Title, m.File}); }
    void updateMedia(TMedia &) override {}
    void deleteMedia(TMedia &) override {}
    void insertDiverses(TDiverses &d) override { diverses.push_back({d.Id, d.Title, d.Text}); }
    void updateDiverses(TDiverses &) override {}
    void deleteDiverses(TDiverses &) override {}
};
