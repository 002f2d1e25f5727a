#pragma once
#include "gedcom/GedImportTarget.h"

#include <memory>

class TAhnenDB;
class TEngineBatch;

// The GEDCOM import's target in the open database: no change-log lines for
// imported data, one engine batch for the whole run (all or nothing), and
// the keywords of every written person rebuilt once at the end instead of
// after each write.
class TAhnenImportTarget : public TGedImportTarget
{
public:
    explicit TAhnenImportTarget(TAhnenDB &db);
    ~TAhnenImportTarget() override;

    bool hasData() override;
    void beginImport() override;
    bool commitImport() override;
    void rollbackImport() noexcept override;
    void touchChangeDate(TPersonDetail &person) override;

private:
    TAhnenDB &m_db;
    std::unique_ptr<TEngineBatch> m_batch;   // set from beginImport to the end
    bool m_logWasSuspended = false;
};
