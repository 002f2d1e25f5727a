#pragma once
// What the graphic build reads from a family database: persons, partner
// rows, children and the first picture. The access layer stands behind the
// database source; tests use a family held in memory.
#include "store/Person.h"

#include <QString>

#include <memory>

class TAhnenDB;

class TGraphicSource
{
public:
    virtual ~TGraphicSource();
    // A person with Id 0 when there is none.
    virtual std::unique_ptr<TPerson> getPerson(int id) = 0;
    virtual std::unique_ptr<TPersonDetail> getPersonDetail(int id) = 0;
    // Partner rows with Partner read, in the order of the marriage index.
    virtual std::unique_ptr<TPartners> getPartners(const TPerson &person) = 0;
    // Children in the order of the children index (by birth date).
    virtual std::unique_ptr<TChildren> getChildren(const TPerson &person) = 0;
    // The first picture file as stored (relative to the media directory or
    // absolute); empty when the person has none.
    virtual QString firstPictureFile(int id) = 0;
};

// Reads through the open database's access layer and counts the index
// look-ups it causes: one per call, plus one per spouse read with a
// partner row.
class TDatabaseGraphicSource final : public TGraphicSource
{
public:
    explicit TDatabaseGraphicSource(TAhnenDB &db) : m_db(db) {}
    std::unique_ptr<TPerson> getPerson(int id) override;
    std::unique_ptr<TPersonDetail> getPersonDetail(int id) override;
    std::unique_ptr<TPartners> getPartners(const TPerson &person) override;
    std::unique_ptr<TChildren> getChildren(const TPerson &person) override;
    QString firstPictureFile(int id) override;
    qint64 queries() const { return m_queries; }

private:
    TAhnenDB &m_db;
    qint64 m_queries = 0;
};
