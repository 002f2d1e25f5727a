#pragma once
#include "gedcom/GedImportTarget.h"

class TAhnenDB;

// The GEDCOM import's target in the open database: no change-log lines for
// imported data, one engine batch for the whole run, and the keywords of
// every written person rebuilt once at the end instead of after each write.
class TAhnenImportTarget : public TGedImportTarget
{
public:
    explicit TAhnenImportTarget(TAhnenDB &db) : m_db(db) {}
    ~TAhnenImportTarget() override;

    bool hasData() override;
    void beginImport() override;
    void endImport() override;
    void touchChangeDate(TPersonDetail &person) override;

private:
    TAhnenDB &m_db;
    class TEngineBatch *m_batch = nullptr;
    bool m_logWasSuspended = false;
};
