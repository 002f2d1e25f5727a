#pragma once
#include "store/RowAccess.h"

#include <QString>

#include <memory>

class TAhnenDB;
class TPerson;
class TPersonDetail;
class TTable;

// A walk over all persons in the order of one index of "Person.DB" ("id",
// "Vorname", "Nachname;Vorname;Geburt", … — any index's leading fields),
// safe against everything the caller does between two steps: reading
// relatives, moving the access layer's cursors, writing persons.
//
// The walk has a cursor of its own, so other cursors never move it. Rows with
// equal keys ("Müller Hans" twice) follow each other in Id order, and each
// step goes strictly past the last row's (key, Id), so none is skipped or
// repeated.
//
// m_key is the Id of the row the walk stands on (0: none).
//   current()  reads that person afresh; nullptr once it was deleted.
//   next()     steps on. While the database saw no write since the last step
//              this is one step of the cursor. After a write the remembered
//              row is looked up first: when it was deleted, the walk ends
//              (nullptr); otherwise the cursor seeks past its old key.
class TPersonIterator
{
public:
    // Opens the walk on the first row of `order` ("id" for the Id order).
    TPersonIterator(TAhnenDB &db, const QString &order);
    ~TPersonIterator();
    TPersonIterator(const TPersonIterator &) = delete;
    TPersonIterator &operator=(const TPersonIterator &) = delete;

    std::unique_ptr<TPersonDetail> current();
    std::unique_ptr<TPersonDetail> next();
    // The same steps, filling only the list columns (TPerson) of `person`;
    // false where the others return nullptr.
    bool currentInto(TPerson &person);
    bool nextInto(TPerson &person);
    // Makes the row of person `id` the current one for current(); the next
    // next() steps on from it in the walk's order.
    void seek(int id);
    int currentId() const { return m_key; }

private:
    bool advance();
    bool positionOn(int id);

    TAhnenDB &m_db;
    std::unique_ptr<TTable> m_cursor;
    TRowReader<TPerson> m_personReader;
    TRowReader<TPersonDetail> m_detailReader;
    QString m_order;
    int m_key = 0;
    int m_idColumn = -1;
    quint64 m_changes = 0;   // the database's write count at the last step
    bool m_wholeRows = false;   // next() was called: rows come with every column
};
