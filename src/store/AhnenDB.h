#pragma once
// src/store, the data layer above src/base: the access layer TAhnenDB (one
// open family database), its records, the keyword index, the table schema
// and database creation. Reaches the tables only through src/store/engine;
// never includes windows, controls or tools.
#include "store/ChangeLog.h"
#include "store/Person.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TTable;
class TKeywordCollector;

// What the access layer tells the windows when it deletes a person with its
// relations; the view manager implements it. All default to doing nothing.
class TPersonWindowObserver
{
public:
    virtual ~TPersonWindowObserver();
    virtual void closePersonWindow(int /*id*/) {}
    virtual void refreshMarriages(int /*id*/) {}
    virtual void refreshChildren(int /*id*/) {}
    virtual void refreshLinks(int /*id*/) {}
    // The father or mother number of person `id` was cleared in the table.
    virtual void refreshParents(int /*id*/) {}
};

// The access layer: the only writer of the tables of a database directory.
//
// Every read returns a new record the caller owns. Every write flushes the
// table it changed, writes its change-log line (when the log is open) and
// keeps the keyword index current. Marriages and links that name a missing
// person are deleted instead of stored. A missing row in an update or
// delete shows an error box naming the operation and key, writes nothing,
// and the operation goes on with its closing steps.
//
// Between operations no range is guaranteed on any table: callers that walk
// a table directly lift the range and choose their ordering first.
class TAhnenDB : public TRecordStore
{
public:
    // Opens the eight tables of `directory` (creating missing "key.DB",
    // "fact.DB" and "source.DB"). Throws EConfiguration "Datenbank konnte
    // nicht geöffnet werden!" after an error box with the engine's message;
    // tables opened so far are closed again. Installs itself as
    // recordStore() and TheDatabase for its lifetime.
    explicit TAhnenDB(const QString &directory);
    ~TAhnenDB() override;
    TAhnenDB(const TAhnenDB &) = delete;
    TAhnenDB &operator=(const TAhnenDB &) = delete;

    void closeTables();
    QString directory() const { return m_directory; }
    // The directory cannot be written: the tables are open read-only and
    // every write throws (missing keyword, fact and source tables are then
    // not created, and opening fails on them).
    bool readOnly() const;
    bool keyTableCreated() const { return m_keyTableCreated; }
    void clearKeyTableCreated() { m_keyTableCreated = false; }
    int widthGeburtQuelle() const { return m_widthGeburtQuelle; }
    int widthOrt() const { return m_widthOrt; }
    int widthNachname() const { return m_widthNachname; }

    TTable &personTable() { return *m_person; }
    TTable &eheTable() { return *m_ehe; }
    TTable &mediaTable() { return *m_media; }
    TTable &diversTable() { return *m_divers; }
    TTable &linkTable() { return *m_link; }
    TTable &keyTable() { return *m_key; }
    TTable &sourceTable() { return *m_source; }
    TTable &factTable() { return *m_fact; }

    // The change log of the open database (process-wide; the configuration
    // opens it before the tables when logging is on).
    TChangeLog &changeLog() { return theChangeLog(); }
    // Counts the writes to persons and marriages; caches of the family
    // (the relationship graph) compare it to know when to reload.
    quint64 familyChangeCount() const { return m_familyChanges; }
    // Distinguishes this opening of a database from every other one in the
    // process (an address may be reused).
    quint64 openSerial() const { return m_openSerial; }
    void setObserver(TPersonWindowObserver *observer) { m_observer = observer; }

    // --- reading
    std::unique_ptr<TPerson> getPerson(int id) override;
    bool existsPerson(int id);
    std::unique_ptr<TPersonDetail> getPersonDetail(int id) override;
    void readParents(int id, int &vater, int &mutter) override;
    std::unique_ptr<TChildren> getChildren(const TPerson &person) override;
    bool hasChildren(const TPerson &person);
    std::unique_ptr<TPartners> getPartners(const TPerson &person) override;
    int findMarriage(int mannId, int frauId);
    std::unique_ptr<TLinks> getLinks(const TPerson &person) override;
    std::unique_ptr<TLinks> getLinksTo(int id);
    std::unique_ptr<TMediae> getMedia(const TPerson &person) override;
    std::unique_ptr<TDiverse> getDiverses(const TPerson &person) override;
    QString firstPictureFile(int id);
    int findByKarteiNr(const QString &nr);
    int createByKarteiNr(const QString &nr);
    int personIdForKarteiNr(const QString &nr);
    QString getPersonText(int id);

    // Row readers: fill a record from the current row of its table.
    void readPersonFields(TPerson &person);
    void readPersonDetailFields(TPersonDetail &detail);
    // The same from the current row of another cursor over "Person.DB" (a
    // walk of its own, which reading relatives does not move).
    void readPersonFields(const TTable &table, TPerson &person);
    void readPersonDetailFields(const TTable &table, TPersonDetail &detail);
    void readMarriageFields(TPartner &partner);
    void readMediaFields(TMedia &media);

    // --- writing
    // Each write of a person or a marriage -- its row, its keywords and,
    // for deletions, everything naming it -- is one engine batch: after a
    // failure or a crash the tables hold all of it or none of it.
    void insert(TPerson &person) override;
    // While keywords are deferred: the next person Id, without a row; and
    // the insert of a person under an Id so reserved.
    int reservePersonId();
    void insertReserved(TPersonDetail &person);
    void update(TPerson &person) override;
    void deletePerson(TPerson &person) override;
    void touchChangeDate(TPersonDetail &detail);
    void deletePersonWithRelations(int id);
    // Deletes the persons `ids` with everything naming them, in one engine
    // batch: all of them, or -- when a write fails or the user stops the
    // progress display "Personen löschen" -- none. Returns false when
    // stopped; failures propagate.
    bool deletePersonsWithRelations(const QList<int> &ids);
    void insertMarriage(TPartner &partner) override;
    void updateMarriage(TPartner &partner) override;
    void deleteMarriage(TPartner &partner) override;
    void insertMedia(TMedia &media) override;
    void updateMedia(TMedia &media) override;
    void deleteMedia(TMedia &media) override;
    void insertDiverses(TDiverses &diverses) override;
    void updateDiverses(TDiverses &diverses) override;
    void deleteDiverses(TDiverses &diverses) override;
    void insertLink(TLink &link) override;
    void updateLink(TLink &link) override;
    void deleteLink(TLink &link) override;

    // --- keyword index
    void insertKeyword(int pid, int eid, const QString &anzText, int keytype, const QString &key);
    // Positions of pid, eid, key, keytype and anzText in the keyword table.
    QVector<int> keyColumns() const;
    // Empties "key.DB" (closing and reopening it).
    void clearKeywordTable();
    // A bulk job (GEDCOM import) switches this on before its first write.
    // While deferred:
    // - the keywords of the persons the job creates (Id from the first free
    //   one at the switch on) are collected in memory as the persons, their
    //   marriages and facts are written; persons that existed before are
    //   only noted;
    // - new person and marriage Ids come from counters instead of a look-up
    //   of the largest Id per insert (nothing else writes the tables then).
    // reindexDeferred() then writes all of them in one pass, stepping a
    // progress display ("Schlüsselwort-Erstellung"). Returns false when the
    // user stopped it (the caller's batch then rolls back).
    void setKeywordsDeferred(bool deferred);
    // For a bulk job inside an engine batch that fills the tables (an
    // import): their secondary indexes are built once when the batch
    // commits instead of row by row. Only person look-ups by Id (the
    // primary index) stay fast until then, which is all an import asks.
    void deferIndexes();
    bool reindexDeferred();
    // After the caller rolled back its engine batch: forgets the keywords
    // collected or noted and tells the caches that families changed.
    void discardAfterRollback();
    void reindexPerson(TPersonDetail &detail);
    void reindexPersonById(int id);
    void deleteKeywords(int id);
    // Writes the keywords of every person in order of Id, inside an engine
    // batch, from one walk over each of "Person.DB", "Ehe.DB" and
    // "Divers.DB"; the caller empties the keyword table first. With
    // progress, a progress display steps per person read and per person
    // written and the rebuild stops when the user cancels. Returns false
    // when cancelled.
    bool rebuildKeywordIndex(bool withProgress = true);

private:
    void openTables();
    std::unique_ptr<TTable> openTable(const QString &fileName, const QString &ordering = QString());
    void writeLog(const QString &text) { theChangeLog().writeLog(text); }
    void writeKeywords(TPersonDetail &detail);
    // The keywords of the persons in `collector`, one row after the other.
    bool writeCollectedKeywords(const TKeywordCollector &collector, const std::function<bool(qint64)> &step);
    // Keeps the deferred keywords of both spouses of `partner` current after
    // it was written (or, with `removed`, deleted).
    void marriageKeywordsChanged(const TPartner &partner, bool removed);
    void diversesKeywordsChanged(const TDiverses &diverses, bool removed);
    bool collects(int personId) const { return m_collector && personId >= m_collectFrom; }
    // The next Id of `t`: while keywords are deferred (a bulk job) from the
    // job's `counter`, read from the table once; otherwise from the table.
    int nextIdFrom(TTable &t, int &counter);
    int nextPersonId();
    int nextMarriageId();
    bool logging() const { return theChangeLog().writing(); }
    QString fillPersonRow(TPerson &person);
    void insertRow(TPerson &person);
    void afterPersonWrite(TPerson &person, bool found);
    void missingRow(const QString &message);
    int appendAutoIncRow(TTable &t, const QString &logText);
    // Inserts `record` as one new row of `t` and returns its AutoInc; for
    // writes that log nothing (an empty row and its update otherwise).
    template <class Record>
    int insertAutoIncRow(TTable &t, const Record &record);
    bool seekAutoInc(TTable &t, int autoInc, const QString &missing);
    // Writes `record` over the row of its AutoInc in `t`, after the change-log
    // line `logLine` makes of the row as it was; without the row, shows
    // `missing`. Either way the table is flushed.
    template <class Record>
    void rewriteAutoIncRow(TTable &t, const Record &record, const QString &missing,
                           const std::function<QString(const TTable &)> &logLine);
    // Deletes the row of `autoInc` after writing `logLine`; without the row,
    // shows `missing`. Either way the table is flushed.
    void deleteAutoIncRow(TTable &t, int autoInc, const QString &missing, const QString &logLine);

    struct TReaders;

    QString m_directory;
    std::unique_ptr<TTable> m_person;
    std::unique_ptr<TTable> m_ehe;
    std::unique_ptr<TTable> m_media;
    std::unique_ptr<TTable> m_divers;
    std::unique_ptr<TTable> m_link;
    std::unique_ptr<TTable> m_key;
    std::unique_ptr<TTable> m_source;
    std::unique_ptr<TTable> m_fact;
    std::unique_ptr<TReaders> m_readers;   // while the tables are open
    bool m_keyTableCreated = false;
    int m_widthGeburtQuelle = -1;
    int m_widthOrt = -1;
    int m_widthNachname = -1;
    TPersonWindowObserver *m_observer = nullptr;
    bool m_keywordsDeferred = false;
    quint64 m_familyChanges = 0;
    quint64 m_openSerial = 0;
    std::vector<int> m_keywordsPending;   // may hold an id several times
    // While deferred: the keywords of persons from m_collectFrom on, and the
    // next free Ids (0: look them up).
    std::unique_ptr<TKeywordCollector> m_collector;
    int m_collectFrom = 0;
    int m_nextPersonId = 0;
    int m_nextMarriageId = 0;
};

// The open database, or nullptr.
extern TAhnenDB *TheDatabase;
