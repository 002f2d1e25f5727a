/*
 * Test doubles that replace process-wide store state for one test. TSettingsScope sets the store
 * settings when it is built and puts back default TStoreSettings when it is destroyed.
 * TMemoryRecordStore registers itself through setRecordStore for its lifetime and answers person
 * and relative reads from hash tables. It counts reads of persons, children, partners and links so
 * a test can check how often the code under test went to the store, and every write does nothing.
 * Destroying either object resets to defaults or null, not to the earlier state, so instances
 * should not overlap.
 */
#pragma once
#include "store/Person.h"
#include "store/StoreSettings.h"

#include <QHash>

#include <memory>
#include <vector>

// Sets the store settings for one test and restores the defaults after it.
class TSettingsScope
{
public:
    TSettingsScope() { setStoreSettings(TStoreSettings()); }
    explicit TSettingsScope(const TStoreSettings &s) { setStoreSettings(s); }
    // This restores the defaults rather than the settings that were in force before, so scopes do
    // not nest.
    ~TSettingsScope() { setStoreSettings(TStoreSettings()); }
    TSettingsScope(const TSettingsScope &) = delete;
    TSettingsScope &operator=(const TSettingsScope &) = delete;
};

// An in-memory TRecordStore: persons by number, and what each relative
// read was asked how often. Installs itself for its lifetime.
class TMemoryRecordStore : public TRecordStore
{
public:
    // Unregistering with nullptr on destruction means a second live instance would be cleared by
    // whichever one dies first.
    TMemoryRecordStore() { setRecordStore(this); }
    ~TMemoryRecordStore() override { setRecordStore(nullptr); }

    // Persons keyed by Id; a read for an id not present gets a default-constructed TPerson.
    QHash<int, TPerson> persons;
    // Children rows of a parent in the order the parent index gives them.
    QHash<int, QList<int>> childRows;
    int getPersonCalls = 0;
    int getChildrenCalls = 0;
    int getPartnersCalls = 0;
    int getLinksCalls = 0;

    // A missing id still yields a non-null object, a default TPerson, and is counted like any
    // other read.
    std::unique_ptr<TPerson> getPerson(int id) override
    {
        ++getPersonCalls;
        auto p = std::make_unique<TPerson>();
        if (persons.contains(id))
            *p = persons.value(id);
        return p;
    }
    std::unique_ptr<TPersonDetail> getPersonDetail(int id) override
    {
        auto d = std::make_unique<TPersonDetail>();
        // Only the TPerson part is copied; the detail-only fields keep their defaults.
        if (persons.contains(id))
            static_cast<TPerson &>(*d) = persons.value(id);
        return d;
    }
    void readParents(int id, int &vater, int &mutter) override
    {
        vater = persons.value(id).Vater;
        mutter = persons.value(id).Mutter;
    }
    std::unique_ptr<TChildren> getChildren(const TPerson &person) override
    {
        ++getChildrenCalls;
        auto children = std::make_unique<TChildren>();
        // Each child is read through getPerson, so one getChildren call also adds one to
        // getPersonCalls for every child.
        for (int id : childRows.value(person.Id))
            children->InsertInOrder(getPerson(id));
        return children;
    }
    // This always returns an empty list; only the call count is of interest.
    std::unique_ptr<TPartners> getPartners(const TPerson &) override
    {
        ++getPartnersCalls;
        return std::make_unique<TPartners>();
    }
    std::unique_ptr<TLinks> getLinks(const TPerson &) override
    {
        ++getLinksCalls;
        return std::make_unique<TLinks>();
    }
    std::unique_ptr<TMediae> getMedia(const TPerson &) override { return std::make_unique<TMediae>(); }
    std::unique_ptr<TDiverse> getDiverses(const TPerson &) override { return std::make_unique<TDiverse>(); }

    // Writes are ignored, so anything saved through this store cannot be read back.
    void insert(TPerson &) override {}
    void update(TPerson &) override {}
    void deletePerson(TPerson &) override {}
    void insertMarriage(TPartner &) override {}
    void updateMarriage(TPartner &) override {}
    void deleteMarriage(TPartner &) override {}
    void insertLink(TLink &) override {}
    void updateLink(TLink &) override {}
    void deleteLink(TLink &) override {}
    void insertMedia(TMedia &) override {}
    void updateMedia(TMedia &) override {}
    void deleteMedia(TMedia &) override {}
    void insertDiverses(TDiverses &) override {}
    void updateDiverses(TDiverses &) override {}
    void deleteDiverses(TDiverses &) override {}
};
