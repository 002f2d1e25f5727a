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
    void insert(TPerson &person) override;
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
    // Empties "key.DB" (closing and reopening it).
    void clearKeywordTable();
    // While deferred (bulk imports), writes only note which persons need new
    // keywords; reindexDeferred() then rebuilds them once each, stepping a
    // progress display ("Schlüsselwort-Erstellung"). Returns false when the
    // user stopped it (the caller's batch then rolls back).
    void setKeywordsDeferred(bool deferred) { m_keywordsDeferred = deferred; }
    bool reindexDeferred();
    // After the caller rolled back its engine batch: forgets the persons
    // noted for new keywords and tells the caches that families changed.
    void discardAfterRollback();
    void reindexPerson(TPersonDetail &detail);
    void reindexPersonById(int id);
    void deleteKeywords(int id);
    // Writes the keywords of every person in order of Id, inside an engine
    // batch; the caller empties the keyword table first. With progress, the
    // walk steps a progress display once per person and stops when the user
    // cancels. Returns false when cancelled.
    bool rebuildKeywordIndex(bool withProgress = true);

private:
    void openTables();
    std::unique_ptr<TTable> openTable(const QString &fileName, const QString &ordering = QString());
    void writeLog(const QString &text) { theChangeLog().writeLog(text); }
    void writeKeywords(TPersonDetail &detail);
    QString fillPersonRow(TPerson &person);
    void afterPersonWrite(TPerson &person, bool found);
    void missingRow(const QString &message);
    int appendAutoIncRow(TTable &t, const QString &logText);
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
};

// The open database, or nullptr.
extern TAhnenDB *TheDatabase;
