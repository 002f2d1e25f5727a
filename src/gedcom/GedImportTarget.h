#pragma once

class TPersonDetail;

// What the GEDCOM import needs from the open database beyond TRecordStore
// (through which the records it creates store themselves). The access layer
// implements it; tests use a double.
class TGedImportTarget
{
public:
    virtual ~TGedImportTarget();

    // True when Person.DB or Ehe.DB holds any row (the import then asks first).
    virtual bool hasData() = 0;
    // Called once before the first record is written. The access layer
    // remembers the change-log switch LogDBAktionen and turns it off (imported
    // data writes no change-log entries) and opens its engine batch.
    virtual void beginImport() = 0;
    // Called once after the last record of a run that was neither cancelled
    // nor failed: brings the keyword index up to date for what was written,
    // commits the batch and restores LogDBAktionen. Returns false when the
    // user stopped it; the run then calls rollbackImport. Engine errors
    // propagate (the run then calls rollbackImport too).
    virtual bool commitImport() = 0;
    // Called instead of a successful commitImport when the run was cancelled
    // or failed: drops everything written since beginImport, so the database
    // is as before the import, and restores LogDBAktionen. Never throws.
    virtual void rollbackImport() noexcept = 0;
    // Writes the Geaendert column of `person` alone, so that the change date
    // of a CHAN structure survives the person's own write.
    virtual void touchChangeDate(TPersonDetail &person) = 0;
    // Between beginImport and the end of the run: the next person Id,
    // without a row. Reserved Ids and those TRecordStore::insert gives come
    // from one sequence, so persons get the numbers they would get if each
    // reserved one had been inserted empty at once.
    virtual int reservePersonId() = 0;
    // Writes `person` as a new row under the Id reservePersonId gave it, as
    // TRecordStore::insert writes a new person.
    virtual void insertReservedPerson(TPersonDetail &person) = 0;
};
