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
    // Called once after the last record, on every path (errors and
    // cancelling included) when beginImport was called: commits the batch,
    // brings the keyword index up to date for what was written, and restores
    // LogDBAktionen.
    virtual void endImport() = 0;
    // Writes the Geaendert column of `person` alone, so that the change date
    // of a CHAN structure survives the person's own write.
    virtual void touchChangeDate(TPersonDetail &person) = 0;
};
