/*
 * Each read goes straight to the database's access layer, and queries() counts the look-ups: one
 * for every call, plus one per partner row returned.
 */
#include "graphic/GraphicSource.h"
#include "store/AhnenDB.h"

TGraphicSource::~TGraphicSource() = default;

std::unique_ptr<TPerson> TDatabaseGraphicSource::getPerson(int id)
{
    ++m_queries;
    return m_db.getPerson(id);
}

std::unique_ptr<TPersonDetail> TDatabaseGraphicSource::getPersonDetail(int id)
{
    ++m_queries;
    return m_db.getPersonDetail(id);
}

std::unique_ptr<TPartners> TDatabaseGraphicSource::getPartners(const TPerson &person)
{
    std::unique_ptr<TPartners> partners = m_db.getPartners(person);
    // The count is taken from the returned list, so a person with two partner rows adds 3.
    m_queries += 1 + partners->count();
    return partners;
}

std::unique_ptr<TChildren> TDatabaseGraphicSource::getChildren(const TPerson &person)
{
    ++m_queries;
    return m_db.getChildren(person);
}

QString TDatabaseGraphicSource::firstPictureFile(int id)
{
    ++m_queries;
    return m_db.firstPictureFile(id);
}
