#include "gedcom/AhnenImportTarget.h"
#include "store/AhnenDB.h"
#include "store/ChangeLog.h"
#include "store/engine/Table.h"

TAhnenImportTarget::~TAhnenImportTarget()
{
    delete m_batch;
}

bool TAhnenImportTarget::hasData()
{
    for (TTable *table : {&m_db.personTable(), &m_db.eheTable()}) {
        table->cancelRange();
        table->first();
        if (!table->eof())
            return true;
    }
    return false;
}

void TAhnenImportTarget::beginImport()
{
    m_logWasSuspended = theChangeLog().suspended();
    theChangeLog().setSuspended(true);
    m_db.setKeywordsDeferred(true);
    m_batch = new TEngineBatch;
}

void TAhnenImportTarget::endImport()
{
    delete m_batch;   // commits what was written
    m_batch = nullptr;
    m_db.setKeywordsDeferred(false);
    m_db.reindexDeferred();
    theChangeLog().setSuspended(m_logWasSuspended);
}

void TAhnenImportTarget::touchChangeDate(TPersonDetail &person)
{
    m_db.touchChangeDate(person);
}
