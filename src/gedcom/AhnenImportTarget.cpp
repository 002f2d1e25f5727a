/*
 * Connects the GEDCOM importer to the open database. beginImport suspends the change log, defers
 * keyword updates and opens one engine batch. commitImport rebuilds keywords and commits that
 * batch, while rollbackImport drops it and discards the database's state. The destructor rolls
 * back any batch still open, so a run that throws or fails to commit is undone. importGedcomInto
 * wires a target and an importer together and hands back the summary and the messages.
 */
#include "gedcom/AhnenImportTarget.h"
#include "store/AhnenDB.h"
#include "store/ChangeLog.h"
#include "store/engine/Table.h"

#include <QDir>

using namespace Qt::StringLiterals;

TAhnenImportTarget::TAhnenImportTarget(TAhnenDB &db) : m_db(db) {}

TAhnenImportTarget::~TAhnenImportTarget()
{
    // A batch still set means commitImport never succeeded, for example because the importer threw
    // or reindexing failed.
    if (m_batch)
        rollbackImport();
}

bool TAhnenImportTarget::hasData()
{
    for (TTable *table : {&m_db.personTable(), &m_db.eheTable()}) {
        // Any range left on the table is cancelled first so that first() sees every row. One row
        // in either the person or the marriage table counts as data.
        table->cancelRange();
        table->first();
        if (!table->eof())
            return true;
    }
    return false;
}

void TAhnenImportTarget::beginImport()
{
    // The earlier suspension state is saved so that commit and rollback restore it rather than
    // always resuming logging.
    m_logWasSuspended = theChangeLog().suspended();
    theChangeLog().setSuspended(true);
    m_db.setKeywordsDeferred(true);
    m_batch = std::make_unique<TEngineBatch>();
}

bool TAhnenImportTarget::commitImport()
{
    Q_ASSERT(m_batch);
    // Keywords are rebuilt before the batch commits, so those writes join the same batch. On
    // failure false is returned with the batch still open, and the caller's rollback or the
    // destructor undoes it.
    m_db.setKeywordsDeferred(false);
    if (!m_db.reindexDeferred())
        return false;
    m_batch->commit();
    m_batch.reset();
    theChangeLog().setSuspended(m_logWasSuspended);
    return true;
}

void TAhnenImportTarget::rollbackImport() noexcept
{
    m_batch.reset();   // rolls back whatever was not committed
    m_db.setKeywordsDeferred(false);
    // This runs only after the batch has been reset, so the database drops its state once the
    // engine has undone the writes.
    m_db.discardAfterRollback();
    theChangeLog().setSuspended(m_logWasSuspended);
}

void TAhnenImportTarget::touchChangeDate(TPersonDetail &person)
{
    m_db.touchChangeDate(person);
}

bool importGedcomInto(TAhnenDB &db, const QString &fileName, const TGedImportOptions &options, TGedImportRun &run,
                      const std::function<void(const QString &)> &onMessage)
{
    TAhnenImportTarget target(db);
    TGedImporter importer(fileName, target);
    importer.options = options;
    if (importer.options.logFileName.isEmpty())
        importer.options.logFileName = QDir(db.directory()).filePath(u"GedImport.log"_s);
    importer.onMessage = onMessage;
    try {
        run.summary = importer.run();
    } catch (...) {
        // Messages are copied before rethrowing, so the caller can still show what the importer
        // reported up to the failure.
        run.messages = importer.messages();
        throw;
    }
    run.messages = importer.messages();
    return !run.summary.cancelled;
}
