#pragma once
#include "gedcom/GedImportTarget.h"
#include "gedcom/GedImporter.h"

#include <functional>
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

// What one import into the open database left for its caller.
struct TGedImportRun
{
    TGedImportSummary summary;
    QStringList messages;   // the importer's list, also after a failure
};

// The body of the import job of the window and of kinlore-cli: imports
// `fileName` into `db` with `options`, all or nothing. The whole message
// list goes to "GedImport.log" in the database directory unless `options`
// name another log file. Returns false when
// the user stopped it; failures of the system propagate (with `run`
// holding the messages so far).
bool importGedcomInto(TAhnenDB &db, const QString &fileName, const TGedImportOptions &options, TGedImportRun &run,
                      const std::function<void(const QString &)> &onMessage = {});
