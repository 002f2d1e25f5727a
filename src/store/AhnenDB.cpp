/*
 * Opens the genealogy tables of one database directory and serves their rows as record objects,
 * and writes persons, marriages, media, facts and links with change-log lines while keeping the
 * keyword table in step. The lookups set the index ordering and range they need on the shared
 * cursors before reading and cancel the range afterwards, so they do not depend on where an
 * earlier call left a cursor. Most person and marriage writes run inside a TEngineBatch that is
 * committed only at the end of the success path, and each of them bumps m_familyChanges. While
 * keyword work is deferred, new Ids come from in-memory counters and keyword changes go to a
 * collector or a pending list, which reindexDeferred writes out in one pass; rebuildKeywordIndex
 * fills a collector the same way from cursors of its own.
 */
#include "store/AhnenDB.h"
#include "base/ConfigurationError.h"
#include "store/KeywordIndex.h"
#include "store/RowAccess.h"
#include "store/SexCode.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "base/UserInterface.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <algorithm>

using namespace Qt::StringLiterals;

// Set by the constructor only after every table has opened; the destructor clears it only while it
// still points to that instance, so a newer instance stays registered.
TAhnenDB *TheDatabase = nullptr;

TPersonWindowObserver::~TPersonWindowObserver() = default;

namespace {

// Ends an insert's log line after the new Id; the line that follows it in the log is the update
// line that holds the values.
const QString kPending = u"] (Aenderung folgt implizit...)"_s;

// Maps an empty stored date to kNoDate, so a record that holds kNoDate for "no date" compares
// equal to an empty column and is not logged as a change.
QString dateOrNone(const QString &stored)
{
    return stored.isEmpty() ? kNoDate : stored;
}

// Booleans appear in the change log as "1" or "0".
QString flag(bool on)
{
    return on ? u"1"_s : u"0"_s;
}

// Collects the " Label=value" parts of a change-log line for the fields
// whose stored value differs from the new one.
class TChangedFields
{
public:
    // Reads the cursor's current row, so it must be used before writeRow overwrites that row;
    // fillPersonRow and updateMarriage call it in that order.
    explicit TChangedFields(TTable &table) : m_table(table) {}
    void text(const char16_t *column, const char16_t *label, const QString &value)
    {
        // Only differing fields are appended: stored Vorname "Anna" and a new value "Anne" add "
        // Vorname=Anne", while an unchanged value adds nothing.
        if (m_table.asString(QString::fromUtf16(column)) != value)
            m_out += QString::fromUtf16(label) + value;
    }
    void date(const char16_t *column, const char16_t *label, const QString &value)
    {
        if (dateOrNone(m_table.asString(QString::fromUtf16(column))) != value)
            m_out += QString::fromUtf16(label) + value;
    }
    void number(const char16_t *column, const char16_t *label, int value)
    {
        if (m_table.asInteger(QString::fromUtf16(column)) != value)
            m_out += QString::fromUtf16(label) + QString::number(value);
    }
    void boolean(const char16_t *column, const char16_t *label, bool value)
    {
        if (m_table.asBoolean(QString::fromUtf16(column)) != value)
            m_out += QString::fromUtf16(label) + flag(value);
    }
    QString result() const { return m_out; }

private:
    TTable &m_table;
    QString m_out;
};

// One more than the largest Id of `t`, 1 for an empty table. Leaves `t`
// ordered by Id, without a range, on its last row.
int nextId(TTable &t)
{
    // The Id ordering without a range makes last() the row with the largest Id; for a largest Id
    // of 41 the result is 42.
    t.setIndexFieldNames(u"id"_s);
    t.cancelRange();
    t.last();
    // eof() after last() means the table has no rows, which gives 1.
    return t.eof() ? 1 : t.asInteger(u"Id"_s) + 1;
}

// Case-insensitive suffix test: the name is upper-cased first, so "foto.jpg" matches ".JPG"; a
// name without one of these eight endings is not a picture.
bool isPictureFile(const QString &file)
{
    static const char *const extensions[] = {".BMP", ".JPG", ".JIF", ".DIB", ".RLE", ".TGA", ".PCX", ".GIF"};
    const QString upper = file.toUpper();
    for (const char *ext : extensions)
        if (upper.endsWith(QLatin1String(ext)))
            return true;
    return false;
}

} // namespace

// The row readers of the access layer's own cursors, made when they open.
struct TAhnenDB::TReaders
{
    // The person and detail readers are both made from the person cursor; they fill a TPerson or
    // the larger TPersonDetail from the same row.
    TRowReader<TPerson> person;
    TRowReader<TPersonDetail> detail;
    TRowReader<TPartner> marriage;
    TRowReader<TLink> link;
    TRowReader<TMedia> media;
    TRowReader<TDiverses> divers;
};

// ---------------------------------------------------------------- opening

TAhnenDB::TAhnenDB(const QString &directory) : m_directory(directory)
{
    // Shared by all instances, so each database object gets a distinct m_openSerial, the first one
    // 1.
    static quint64 serial = 0;
    m_openSerial = ++serial;
    // An engine error while opening closes whatever was already opened, shows the engine text and
    // then throws EConfiguration, so a failed constructor never registers the instance as
    // TheDatabase or as the record store.
    try {
        openTables();
    } catch (const EDBEngineError &e) {
        closeTables();
        userInterface().errorBox(e.fullText());
        throw EConfiguration(u"Datenbank konnte nicht geöffnet werden!"_s);
    }
    TheDatabase = this;
    setRecordStore(this);
}

TAhnenDB::~TAhnenDB()
{
    closeTables();
    if (TheDatabase == this)
        TheDatabase = nullptr;
    if (recordStore() == this)
        setRecordStore(nullptr);
}

std::unique_ptr<TTable> TAhnenDB::openTable(const QString &fileName, const QString &ordering)
{
    // A fresh cursor on one table of the directory; the schema check comes before the ordering is
    // set and before any row is read.
    auto table = std::make_unique<TTable>();
    table->setDatabaseName(m_directory);
    table->setTableName(fileName);
    table->open();
    // Checked before any cursor reads a row: a copy of another table under
    // this name would otherwise show marriages as persons.
    if (const TTableSchema *schema = tableSchema(fileName)) {
        // A non-empty mismatch text becomes an EDBEngineError, which the constructor turns into
        // its configuration error; a table name without a schema is not checked.
        const QString mismatch = tableMismatch(*schema, table->fieldDefs());
        if (!mismatch.isEmpty())
            throw EDBEngineError(mismatch);
    }
    // An empty ordering leaves the table in the order it opened with; the lookups here set their
    // own ordering anyway.
    if (!ordering.isEmpty())
        table->setIndexFieldNames(ordering);
    return table;
}

void TAhnenDB::openTables()
{
    QElapsedTimer timer;
    timer.start();
    {
        // A moment of exclusive access: a database is used by one program
        // instance at a time.
        TTable probe;
        // The exclusive open is kept only inside this block and closed before the shared cursors
        // below are opened.
        probe.setDatabaseName(m_directory);
        probe.setTableName(kPersonTable.name());
        probe.setExclusive(true);
        probe.open();
        // The width in characters of a column of the person table, or −1 when the table has no
        // such column; the three values are kept and logged.
        const auto width = [&probe](const QString &column) {
            const int c = probe.fieldIndex(column);
            return c < 0 ? -1 : probe.columnDescriptors().at(c).size;
        };
        m_widthGeburtQuelle = width(u"GeburtQuelle"_s);
        m_widthOrt = width(u"Ort"_s);
        m_widthNachname = width(u"Nachname"_s);
        probe.close();
    }
    TUserInterface &ui = userInterface();
    ui.logMessage(u"Time needed: %1"_s.arg(timer.elapsed()));
    ui.logMessage(u"GeburtQuelle has length %1"_s.arg(m_widthGeburtQuelle));
    ui.logMessage(u"Ort has length %1"_s.arg(m_widthOrt));
    ui.logMessage(u"Name has length %1"_s.arg(m_widthNachname));

    // The person, marriage and link cursors open without an ordering; media and facts open ordered
    // by Id.
    m_person = openTable(kPersonTable.name());
    ui.logMessage(u"Current Default Language driver is "_s + TTable::defaultLanguageDriver());
    m_ehe = openTable(kEheTable.name());
    m_media = openTable(kMediaTable.name(), u"Id"_s);
    m_divers = openTable(kDiversTable.name(), u"Id"_s);
    m_link = openTable(kLinkTable.name());

    // Creates a missing table empty and records that in the change log and the message log; an
    // existing table or a read-only database leaves it alone. Returns whether the table was made.
    const auto createIfMissing = [this](const TTableSchema &schema) {
        TTable t;
        t.setDatabaseName(m_directory);
        t.setTableName(schema.name());
        if (t.exists() || m_person->readOnly())
            return false;
        createTable(t, schema);
        const QString note = u"Die Tabelle %1 fehlte und wurde leer neu angelegt."_s.arg(schema.name());
        theChangeLog().writeLog(note);
        userInterface().logMessage(note);
        return true;
    };
    // Each creation runs before the matching openTable, so the open finds the new table; only the
    // keyword table's creation is remembered.
    m_keyTableCreated = createIfMissing(kKeyTable);
    m_key = openTable(kKeyTable.name());
    createIfMissing(kFactTable);
    m_fact = openTable(kFactTable.name());
    createIfMissing(kSourceTable);
    m_source = openTable(kSourceTable.name());

    // Readers made once from the opened cursors and reused by the read methods below; the
    // overloads that take a table make a fresh reader on each call.
    m_readers.reset(new TReaders{TRowReader<TPerson>(*m_person), TRowReader<TPersonDetail>(*m_person),
                                 TRowReader<TPartner>(*m_ehe),  TRowReader<TLink>(*m_link),
                                 TRowReader<TMedia>(*m_media),  TRowReader<TDiverses>(*m_divers)});
}

bool TAhnenDB::readOnly() const
{
    // False while the person table is not open, as after closeTables.
    return m_person && m_person->readOnly();
}

void TAhnenDB::closeTables()
{
    // The readers were made from the cursors, so they are dropped before the tables.
    m_readers.reset();
    // Resetting an empty pointer does nothing, so this also serves a constructor that failed
    // halfway.
    for (auto *table : {&m_person, &m_ehe, &m_media, &m_link, &m_divers, &m_key, &m_fact, &m_source})
        table->reset();
}

// Only shows the message: the callers still flush the table and update keywords after it.
void TAhnenDB::missingRow(const QString &message)
{
    userInterface().errorBox(message);
}

// ---------------------------------------------------------------- row readers

void TAhnenDB::readPersonFields(TPerson &p)
{
    m_readers->person.read(*m_person, p);
}

void TAhnenDB::readPersonDetailFields(TPersonDetail &d)
{
    m_readers->detail.read(*m_person, d);
}

// For a cursor not opened here: the reader is built for that cursor each time.
void TAhnenDB::readPersonFields(const TTable &t, TPerson &p)
{
    TRowReader<TPerson>(t).read(t, p);
}

void TAhnenDB::readPersonDetailFields(const TTable &t, TPersonDetail &d)
{
    TRowReader<TPersonDetail>(t).read(t, d);
}

void TAhnenDB::readMarriageFields(TPartner &m)
{
    m_readers->marriage.read(*m_ehe, m);
}

void TAhnenDB::readMediaFields(TMedia &media)
{
    m_readers->media.read(*m_media, media);
}

// ---------------------------------------------------------------- reading

std::unique_ptr<TPerson> TAhnenDB::getPerson(int id)
{
    // Never null: for an Id of 0 or below, or an Id not in the table, the result is a default
    // record, whose Id of 0 callers such as deletePersonWithRelations test for.
    auto person = std::make_unique<TPerson>();
    // Set on each call because other lookups leave this shared cursor in another ordering.
    m_person->setIndexFieldNames(u"id"_s);
    if (id > 0 && m_person->findKey({id}))
        readPersonFields(*person);
    return person;
}

bool TAhnenDB::existsPerson(int id)
{
    // A person the running bulk job wrote is in its keyword collector.
    if (m_keywordsDeferred && collects(id) && m_collector->hasPerson(id))
        return true;
    // Without a collector entry the table decides; an Id of 0 or below never exists, which is how
    // empty spouse or link slots count as missing.
    m_person->setIndexFieldNames(u"id"_s);
    return id > 0 && m_person->containsKey({id});
}

std::unique_ptr<TPersonDetail> TAhnenDB::getPersonDetail(int id)
{
    auto detail = std::make_unique<TPersonDetail>();
    m_person->setIndexFieldNames(u"id"_s);
    if (id > 0 && m_person->findKey({id}))
        readPersonDetailFields(*detail);
    return detail;
}

void TAhnenDB::readParents(int id, int &vater, int &mutter)
{
    // Both stay 0 when the person is not found.
    vater = mutter = 0;
    m_person->setIndexFieldNames(u"id"_s);
    if (id > 0 && m_person->findKey({id})) {
        vater = m_person->asInteger(u"Vater"_s);
        mutter = m_person->asInteger(u"Mutter"_s);
    }
}

// A known sex reads one index only: Geschlecht 1 the mother index, any other known value the
// father index. Unknown sex (2) reads both; the mother pass skips children whose Vater is also
// this person, so a child naming person 7 in both slots appears once.
std::unique_ptr<TChildren> TAhnenDB::getChildren(const TPerson &person)
{
    auto children = std::make_unique<TChildren>();
    if (person.Id <= 0)
        return children;
    // A person of unknown sex may be named as father or as mother.
    const bool female = person.Geschlecht == 1;
    const bool unknown = person.Geschlecht == 2;
    for (const QString &ordering : {u"vater;geburt"_s, u"mutter;geburt"_s}) {
        const bool isMotherIndex = ordering.startsWith(u'm');
        if (!unknown && female != isMotherIndex)
            continue;
        m_person->setIndexFieldNames(ordering);
        // A range from Id to Id on the first index field limits the cursor to rows naming this
        // person in that parent slot, ordered by Geburt within it.
        m_person->setRange({person.Id}, {person.Id});
        for (; !m_person->eof(); m_person->next()) {
            auto child = std::make_unique<TPerson>();
            readPersonFields(*child);
            if (unknown && isMotherIndex && child->Vater == person.Id)
                continue;   // already found through the father index
            children->InsertInOrder(std::move(child));
        }
        m_person->cancelRange();
    }
    return children;
}

// Same choice of indexes as getChildren, but only asks whether a range is non-empty and reads no
// rows.
bool TAhnenDB::hasChildren(const TPerson &person)
{
    if (person.Id <= 0)
        return false;
    bool any = false;
    for (const QString &ordering : {u"vater;geburt"_s, u"mutter;geburt"_s}) {
        const bool isMotherIndex = ordering.startsWith(u'm');
        if (person.Geschlecht != 2 && (person.Geschlecht == 1) != isMotherIndex)
            continue;
        m_person->setIndexFieldNames(ordering);
        m_person->setRange({person.Id}, {person.Id});
        any = any || !m_person->eof();
        m_person->cancelRange();
    }
    return any;
}

// Geschlecht 1 reads marriages where the person is the wife, other known values where the person
// is the husband, and unknown sex both; the wife pass then skips rows already found as husband.
std::unique_ptr<TPartners> TAhnenDB::getPartners(const TPerson &person)
{
    auto partners = std::make_unique<TPartners>();
    if (person.Id <= 0)
        return partners;
    const bool unknown = person.Geschlecht == 2;
    // Collect the rows first: reading the spouses moves the person table only,
    // but a person of unknown sex is looked up through both indexes.
    std::vector<std::unique_ptr<TPartner>> rows;
    for (const QString &ordering : {u"mann;heirat"_s, u"frau;heirat"_s}) {
        const bool asWife = ordering.startsWith(u'f');
        if (!unknown && (person.Geschlecht == 1) != asWife)
            continue;
        m_ehe->setIndexFieldNames(ordering);
        m_ehe->setRange({person.Id}, {person.Id});
        for (; !m_ehe->eof(); m_ehe->next()) {
            auto marriage = std::make_unique<TPartner>();
            readMarriageFields(*marriage);
            if (unknown && asWife && marriage->Mann == person.Id)
                continue;
            rows.push_back(std::move(marriage));
        }
        m_ehe->cancelRange();
    }
    if (unknown) {   // one list by marriage date, as for a known sex
        // stable_sort keeps marriages with equal Heirat in the order they were read.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto &a, const auto &b) { return a->Heirat < b->Heirat; });
    }
    for (auto &marriage : rows) {
        // The spouse is whichever slot does not hold the person; getPerson returns an empty record
        // for a slot of 0.
        const int spouse = marriage->Mann == person.Id ? marriage->Frau : marriage->Mann;
        marriage->Partner = getPerson(spouse);
        partners->Insert(std::move(marriage));
    }
    return partners;
}

// Id of the first marriage with exactly this husband and wife, 0 when there is none.
int TAhnenDB::findMarriage(int mannId, int frauId)
{
    m_ehe->setIndexFieldNames(u"mann;frau"_s);
    m_ehe->setRange({mannId, frauId}, {mannId, frauId});
    const int id = m_ehe->eof() ? 0 : m_ehe->asInteger(u"Id"_s);
    m_ehe->cancelRange();
    return id;
}

// Outgoing links, where the person is Id1; each gets the person named by Id2 loaded after all rows
// have been read.
std::unique_ptr<TLinks> TAhnenDB::getLinks(const TPerson &person)
{
    auto links = std::make_unique<TLinks>();
    std::vector<std::unique_ptr<TLink>> rows;
    m_link->setIndexFieldNames(u"id1"_s);
    m_link->setRange({person.Id}, {person.Id});
    for (; !m_link->eof(); m_link->next()) {
        auto link = std::make_unique<TLink>();
        m_readers->link.read(*m_link, *link);
        rows.push_back(std::move(link));
    }
    m_link->cancelRange();
    for (auto &link : rows) {
        link->Person = getPerson(link->Id2);
        links->Insert(std::move(link));
    }
    return links;
}

// Incoming links, where `id` is Id2; unlike getLinks, their persons are not loaded.
std::unique_ptr<TLinks> TAhnenDB::getLinksTo(int id)
{
    auto links = std::make_unique<TLinks>();
    m_link->setIndexFieldNames(u"id2"_s);
    m_link->setRange({id}, {id});
    for (; !m_link->eof(); m_link->next()) {
        auto link = std::make_unique<TLink>();
        m_readers->link.read(*m_link, *link);
        links->Insert(std::move(link));
    }
    m_link->cancelRange();
    return links;
}

// All media rows whose Id is the person's.
std::unique_ptr<TMediae> TAhnenDB::getMedia(const TPerson &person)
{
    auto media = std::make_unique<TMediae>();
    m_media->setIndexFieldNames(u"id"_s);
    m_media->setRange({person.Id}, {person.Id});
    for (; !m_media->eof(); m_media->next()) {
        auto m = std::make_unique<TMedia>();
        readMediaFields(*m);
        media->Insert(std::move(m));
    }
    m_media->cancelRange();
    return media;
}

std::unique_ptr<TDiverse> TAhnenDB::getDiverses(const TPerson &person)
{
    auto diverse = std::make_unique<TDiverse>();
    TTable &t = *m_divers;
    t.setIndexFieldNames(u"id"_s);
    t.setRange({person.Id}, {person.Id});
    for (; !t.eof(); t.next()) {
        auto d = std::make_unique<TDiverses>();
        m_readers->divers.read(t, *d);
        diverse->Insert(std::move(d));
    }
    t.cancelRange();
    return diverse;
}

// The loop condition stops at the first File that isPictureFile accepts; the result is empty when
// the person has no picture.
QString TAhnenDB::firstPictureFile(int id)
{
    QString file;
    m_media->setIndexFieldNames(u"id"_s);
    m_media->setRange({id}, {id});
    for (; !m_media->eof() && file.isEmpty(); m_media->next()) {
        const QString f = m_media->asString(u"File"_s);
        if (isPictureFile(f))
            file = f;
    }
    m_media->cancelRange();
    return file;
}

// Id of the first row the prefix range on KarteiNr gives for `nr`, 0 when it gives none.
int TAhnenDB::findByKarteiNr(const QString &nr)
{
    m_person->setIndexFieldNames(u"karteiNr"_s);
    m_person->setPrefixRange({}, nr);
    const int id = m_person->eof() ? 0 : m_person->asInteger(u"Id"_s);
    m_person->cancelRange();
    return id;
}

int TAhnenDB::createByKarteiNr(const QString &nr)
{
    TPersonDetail detail;
    // The number is cut to the column's size before insert, which assigns the new Id.
    detail.KarteiNr = nr.left(columnOf(&TPersonDetail::KarteiNr).size);
    insert(detail);
    return detail.Id;
}

int TAhnenDB::personIdForKarteiNr(const QString &nr)
{
    const int id = findByKarteiNr(nr);
    // Finds an existing person or creates one; either way the result is a valid Id.
    return id > 0 ? id : createByKarteiNr(nr);
}

QString TAhnenDB::getPersonText(int id)
{
    // For a missing Id this is the ident text of an empty record.
    return getPerson(id)->identText();
}

// ---------------------------------------------------------------- persons

int TAhnenDB::nextIdFrom(TTable &t, int &counter)
{
    // Outside deferred keyword work each call reads the table again. While deferred, `counter`
    // keeps the next Id: 0 means not read yet; with a largest Id of 41 the first call gives 42,
    // and after the caller's increment the next gives 43 without reading the table.
    if (!m_keywordsDeferred)
        return nextId(t);
    if (counter == 0)
        counter = nextId(t);
    return counter;
}

int TAhnenDB::nextPersonId()
{
    return nextIdFrom(*m_person, m_nextPersonId);
}

int TAhnenDB::nextMarriageId()
{
    return nextIdFrom(*m_ehe, m_nextMarriageId);
}

void TAhnenDB::insert(TPerson &person)
{
    person.Id = nextPersonId();
    insertRow(person);
    // The counter is above 0 only while deferred and after nextIdFrom has read it, so outside
    // deferral nothing is counted here.
    if (m_nextPersonId > 0)
        ++m_nextPersonId;
}

// Hands out an Id with no row behind it yet; the counter moves on at once so the next insert gets
// another Id, and insertReserved writes the row later.
int TAhnenDB::reservePersonId()
{
    Q_ASSERT(m_keywordsDeferred);
    const int id = nextPersonId();
    ++m_nextPersonId;
    return id;
}

void TAhnenDB::insertReserved(TPersonDetail &person)
{
    // The assertion allows only Ids that reservePersonId could have handed out; the counter is not
    // moved again.
    Q_ASSERT(m_keywordsDeferred && person.Id > 0 && person.Id < m_nextPersonId);
    insertRow(person);
}

// Writes `person` as a new row under its Id.
void TAhnenDB::insertRow(TPerson &person)
{
    TEngineBatch batch;
    // Bumped on each person or marriage write here and by discardAfterRollback.
    ++m_familyChanges;
    TTable &t = *m_person;
    if (logging())
        writeLog(u"Person eingefügt: [%1"_s.arg(person.Id) + kPending);
    const QString today = todayGenDate();
    // The record gets the same Neu date as the row.
    if (auto *detail = dynamic_cast<TPersonDetail *>(&person))
        detail->Neu = today;
    // One write instead of an empty row and its update; the change log
    // shows the same two lines as for those two steps.
    t.append();
    t.setFieldValue(u"Id"_s, person.Id);
    t.setFieldValue(u"Neu"_s, today);
    const QString line = fillPersonRow(person);
    t.post();
    writeLog(line);
    t.flushBuffers();
    // found is true: a freshly written row always exists, so this reindexes the person's keywords.
    afterPersonWrite(person, true);
    batch.commit();
}

// Writes the record's columns into the row being edited or inserted and
// returns the change-log line that compares them with what the row held
// (empty while the log writes nothing).
QString TAhnenDB::fillPersonRow(TPerson &person)
{
    TTable &t = *m_person;
    auto *detail = dynamic_cast<TPersonDetail *>(&person);
    QString line;
    if (logging()) {
        TChangedFields changed(t);
        changed.text(u"Vorname", u" Vorname=", person.Vorname);
        changed.text(u"Nachname", u" Nachname=", person.Nachname);
        changed.text(u"Famname", u" Famname=", person.Famname);
        changed.number(u"Vater", u" Vater=", person.Vater);
        changed.number(u"Mutter", u" Mutter=", person.Mutter);
        changed.date(u"Geburt", u" Geburt=", person.Geburt);
        changed.date(u"Tod", u" Tod=", person.Tod);
        changed.text(u"Ort", u" Ort=", person.Ort);
        changed.date(u"Taufe", u" TaufDatum=", person.Taufe);
        changed.date(u"Bestattung", u" BestattDatum=", person.Bestattung);
        changed.text(u"Geschlecht", u" Sex=", sexToText(person.Geschlecht));
        if (detail) {
            const TPersonDetail &d = *detail;
            changed.text(u"Buergerort", u" Buergerort=", d.BuergerOrt);
            changed.text(u"GeburtOrt", u" GeburtOrt=", d.GeburtOrt);
            changed.number(u"GeburtZusatz", u" GeburtZusatz=", d.GeburtZusatz);
            changed.text(u"GeburtQuelle", u" GeburtQuelle=", d.GeburtQuelle);
            changed.text(u"TodOrt", u" TodOrt=", d.TodOrt);
            changed.number(u"TodZusatz", u" TodZusatz=", d.TodZusatz);
            changed.text(u"TodQuelle", u" TodQuelle=", d.TodQuelle);
            changed.text(u"TaufeOrt", u" TaufOrt=", d.TaufeOrt);
            changed.number(u"TaufeZusatz", u" TaufeZusatz=", d.TaufeZusatz);
            changed.text(u"TaufeQuelle", u" TaufeQuelle=", d.TaufeQuelle);
            changed.text(u"BestattungOrt", u" BestattOrt=", d.BestattungOrt);
            changed.number(u"BestattungZusatz", u" BestattZusatz=", d.BestattungZusatz);
            changed.text(u"BestattungQuelle", u" BestattungQuelle=", d.BestattungQuelle);
            changed.text(u"KarteiNr", u" KarteiNr=", d.KarteiNr);
            changed.text(u"Ausbildung", u" Ausbildung=", d.Ausbildung);
            changed.text(u"Beruf", u" Beruf=", d.Beruf);
            changed.text(u"Strasse", u" Strasse=", d.Strasse);
            changed.text(u"PLZ", u" PLZ=", d.PLZ);
            changed.text(u"AdressOrt", u" AdressOrt=", d.AdressOrt);
            changed.text(u"Land", u" Land=", d.Land);
            changed.text(u"Telefon", u" Telefon=", d.Telefon);
            changed.boolean(u"Korrespondenz", u" Korrespondenz=", d.Korrespondenz);
            changed.text(u"Religion", u" Religion=", d.Religion);
            changed.text(u"Quelle", u" Quelle=", d.Quelle);
            changed.text(u"Todesursache", u" Todesursache=", d.Todesursache);
        }
        // Vorname and Nachname come from the row before it is overwritten: renaming Anna Meier
        // with Id 12 to Anne logs "Person geändert: Anna Meier [12]: Vorname=Anne".
        line = u"Person geändert: "_s + t.asString(u"Vorname"_s) + u' ' + t.asString(u"Nachname"_s)
               + u" [%1]:"_s.arg(person.Id) + changed.result();
    }

    // Id is the key; Neu was written when the row was inserted.
    const QString today = todayGenDate();
    // A TPersonDetail writes every column except Id and Neu, with Geaendert set on the record
    // first; a plain TPerson writes its columns except Id and then sets the Geaendert column
    // directly.
    if (detail) {
        detail->Geaendert = today;
        writeRow(t, *detail, {u"Id", u"Neu"});
    } else {
        writeRow(t, person, {u"Id"});
        t.setFieldValue(u"Geaendert"_s, today);
    }
    return line;
}

// A missing row shows an error and is not recreated; the flush and the keyword step still run, and
// with found false the person's keywords are deleted.
void TAhnenDB::update(TPerson &person)
{
    TEngineBatch batch;
    ++m_familyChanges;
    TTable &t = *m_person;
    t.setIndexFieldNames(u"id"_s);
    const bool found = t.findKey({person.Id});
    if (!found) {
        missingRow(u"TAhnenDB.update: PDB.EOF! id=%1"_s.arg(person.Id));
    } else {
        t.edit();
        const QString line = fillPersonRow(person);
        t.post();
        writeLog(line);
    }
    t.flushBuffers();
    afterPersonWrite(person, found);
    batch.commit();
}

void TAhnenDB::afterPersonWrite(TPerson &person, bool found)
{
    // Keywords of a person whose row is missing would be orphans: only
    // clear them then.
    auto *detail = dynamic_cast<TPersonDetail *>(&person);
    // A detail record is indexed from its own fields without reading the row again; a plain
    // TPerson lacks the detail fields, so the person is read back by Id, or queued while deferred.
    if (!found)
        deleteKeywords(person.Id);
    else if (detail)
        reindexPerson(*detail);
    else
        reindexPersonById(person.Id);
}

// Writes the Geaendert column only: no change-log line, no keyword update, no batch and no
// m_familyChanges increment.
void TAhnenDB::touchChangeDate(TPersonDetail &detail)
{
    TTable &t = *m_person;
    t.setIndexFieldNames(u"id"_s);
    if (!t.findKey({detail.Id})) {
        missingRow(u"TAhnenDB.update: PDB.EOF! id=%1"_s.arg(detail.Id));
    } else {
        t.edit();
        t.setFieldValue(u"Geaendert"_s, detail.Geaendert);
        t.post();
    }
    t.flushBuffers();
}

// The log line uses the stored names. Keywords are deleted even when the row was missing, and a
// person the running job collected is removed from the collector too.
void TAhnenDB::deletePerson(TPerson &person)
{
    TEngineBatch batch;
    ++m_familyChanges;
    TTable &t = *m_person;
    t.setIndexFieldNames(u"id"_s);
    if (!t.findKey({person.Id})) {
        missingRow(u"TAhnenDB.delete: PDB.EOF! id=%1"_s.arg(person.Id));
    } else {
        writeLog(u"Person gelöscht: "_s + t.asString(u"Vorname"_s) + u' '
                 + t.asString(u"Nachname"_s) + u" [%1]"_s.arg(person.Id));
        t.deleteRecord();
    }
    t.flushBuffers();
    deleteKeywords(person.Id);
    if (collects(person.Id))
        m_collector->removePerson(person.Id);
    batch.commit();
}

void TAhnenDB::deletePersonWithRelations(int id)
{
    // An Id of 0 in the result means no such person, and nothing is changed.
    std::unique_ptr<TPersonDetail> person = getPersonDetail(id);
    if (person->Id == 0)
        return;
    // The person and everything naming it go together or not at all.
    TEngineBatch batch;
    TPersonWindowObserver fallback;
    // With no observer set, a local default observer takes the calls, so the steps below need no
    // null test.
    TPersonWindowObserver &windows = m_observer ? *m_observer : fallback;

    windows.closePersonWindow(id);
    // Marriages and children naming the person in either slot, whatever its
    // sex says: bad data (a sex changed later, an import) may name a man as
    // a wife or a mother, and nothing may be left naming a deleted person.
    TPerson ofAnySex;
    ofAnySex.Id = id;
    ofAnySex.Geschlecht = 2;
    // Geschlecht 2 makes getPartners and getChildren read both slots, whatever sex the stored
    // person has.
    const std::unique_ptr<TPartners> partners = getPartners(ofAnySex);
    for (int i = 0; i < partners->count(); ++i) {
        TPartner *marriage = partners->at(i);
        deleteMarriage(*marriage);
        // The other spouse's window is refreshed after each marriage is deleted.
        windows.refreshMarriages(marriage->Mann == id ? marriage->Frau : marriage->Mann);
    }
    if (person->Vater > 0)
        windows.refreshChildren(person->Vater);
    if (person->Mutter > 0)
        windows.refreshChildren(person->Mutter);
    const std::unique_ptr<TChildren> children = getChildren(ofAnySex);
    for (int i = 0; i < children->count(); ++i) {
        TPerson *child = children->at(i);
        // A person of unknown sex may be named in either slot: clear the one
        // that names it.
        if (child->Vater == id)
            child->Vater = 0;
        if (child->Mutter == id)
            child->Mutter = 0;
        // The child is a plain TPerson, so update reindexes it by Id after writing the cleared
        // parent slot.
        update(*child);
        // An open window of the child still holds the old number, and its
        // next save would write the deleted person back as a parent.
        windows.refreshParents(child->Id);
    }
    TLinks &links = person->links();
    for (int i = 0; i < links.count(); ++i)
        deleteLink(*links.at(i));
    std::unique_ptr<TLinks> incoming = getLinksTo(id);
    for (int i = 0; i < incoming->count(); ++i) {
        deleteLink(*incoming->at(i));
        // The window of the person that owned the deleted incoming link is refreshed.
        windows.refreshLinks(incoming->at(i)->Id1);
    }
    TMediae &media = person->media();
    for (int i = 0; i < media.count(); ++i)
        deleteMedia(*media.at(i));
    TDiverse &diverse = person->diverses();
    for (int i = 0; i < diverse.count(); ++i)
        deleteDiverses(*diverse.at(i));
    // The person row goes last, after everything naming it, and all of it sits in the one batch
    // committed below.
    deletePerson(*person);
    batch.commit();
}

bool TAhnenDB::deletePersonsWithRelations(const QList<int> &ids)
{
    // One outer batch around all deletions. A cancel in the progress dialog returns false before
    // commit and first drops the in-memory keyword queue, collector and Id counters, which may
    // name rows of the uncommitted batch.
    TEngineBatch batch;
    TProgressGuard progress(u"Personen löschen"_s, ids.size());
    qint64 done = 0;
    for (int id : ids) {
        deletePersonWithRelations(id);
        if (!progress.step(++done)) {
            discardAfterRollback();
            return false;
        }
    }
    batch.commit();
    return true;
}

// ---------------------------------------------------------------- marriages

void TAhnenDB::insertMarriage(TPartner &partner)
{
    TEngineBatch batch;
    ++m_familyChanges;
    TTable &t = *m_ehe;
    // While deferred the Id comes from the marriage counter; otherwise from the table.
    partner.Id = nextMarriageId();
    partner.Neu = todayGenDate();
    // Logging path: the row is appended with Id and Neu only, and updateMarriage writes the
    // values, or deletes the row if a spouse is missing.
    if (logging()) {
        // The change log shows an empty row and its update, as it always did.
        writeLog(u"Ehe eingefügt: [%1"_s.arg(partner.Id) + kPending);
        t.append();
        t.setFieldValue(u"Id"_s, partner.Id);
        t.setFieldValue(u"Neu"_s, partner.Neu);
        t.post();
        updateMarriage(partner);
        // Resetting the counter makes the next insert read the largest Id from the table, which
        // stays correct whether or not the row survived.
        m_nextMarriageId = 0;   // updateMarriage may have deleted the row again
    } else if (!existsPerson(partner.Mann) || !existsPerson(partner.Frau)) {
        // What updateMarriage would delete again is not written at all.
        if (storeSettings().keywordGroups[kKeywordMarriageGroup])
            marriageKeywordsChanged(partner, true);
    } else {
        // Without logging the row is written in one step, with Geaendert equal to Neu.
        partner.Geaendert = partner.Neu;
        t.append();
        writeRow(t, partner);
        t.post();
        t.flushBuffers();
        if (storeSettings().keywordGroups[kKeywordMarriageGroup])
            marriageKeywordsChanged(partner, false);
        if (m_nextMarriageId > 0)
            ++m_nextMarriageId;
    }
    batch.commit();
}

void TAhnenDB::updateMarriage(TPartner &partner)
{
    TEngineBatch batch;
    ++m_familyChanges;
    // A marriage naming a missing person is deleted rather than updated; deleteMarriage shows an
    // error when the row is not there either.
    if (!existsPerson(partner.Mann) || !existsPerson(partner.Frau)) {
        deleteMarriage(partner);
        batch.commit();
        return;
    }
    TTable &t = *m_ehe;
    t.setIndexFieldNames(u"id"_s);
    if (!t.findKey({partner.Id})) {
        missingRow(u"TAhnenDB.updateMarriage: EDB.EOF mit id=%1"_s.arg(partner.Id));
    } else {
        const QString today = todayGenDate();
        partner.Geaendert = today;
        t.edit();
        if (logging()) {
            TChangedFields changed(t);
            changed.number(u"Mann", u" Mann=", partner.Mann);
            changed.number(u"Frau", u" Frau=", partner.Frau);
            changed.date(u"Heirat", u" HeiratDat=", partner.Heirat);
            changed.boolean(u"Verheiratet", u" Verheiratet=", partner.Verheiratet);
            changed.text(u"HeiratOrt", u" HeiratOrt=", partner.HeiratOrt);
            changed.text(u"HeiratQuelle", u" HeiratQuelle=", partner.HeiratQuelle);
            changed.date(u"Scheidung", u" ScheidDat=", partner.Scheidung);
            changed.boolean(u"Geschieden", u" Geschieden=", partner.Geschieden);
            changed.text(u"ScheidungOrt", u" ScheidOrt=", partner.ScheidungOrt);
            changed.text(u"ScheidungQuelle", u" ScheidQuelle=", partner.ScheidungQuelle);
            changed.number(u"HeiratZusatz", u" HeiratZusatz=", partner.HeiratZusatz);
            changed.number(u"ScheidungZusatz", u" ScheidZusatz=", partner.ScheidungZusatz);
            // The header shows the stored Mann and Frau, so a change of spouse shows the old pair
            // here and the new one among the changed fields.
            writeLog(u"Ehe geändert: [%1] mann=%2 frau=%3:"_s
                         .arg(partner.Id)
                         .arg(t.asInteger(u"Mann"_s))
                         .arg(t.asInteger(u"Frau"_s))
                     + changed.result());
        }
        writeRow(t, partner, {u"Id"});
        t.post();
    }
    t.flushBuffers();
    // Keywords follow even when the row was missing, so both spouses are reindexed or collected
    // after every update.
    if (storeSettings().keywordGroups[kKeywordMarriageGroup])
        marriageKeywordsChanged(partner, false);
    batch.commit();
}

void TAhnenDB::deleteMarriage(TPartner &partner)
{
    TEngineBatch batch;
    ++m_familyChanges;
    TTable &t = *m_ehe;
    t.setIndexFieldNames(u"id"_s);
    if (!t.findKey({partner.Id})) {
        missingRow(u"TAhnenDB.delete: EDB.EOF! id=%1"_s.arg(partner.Id));
    } else {
        // Unlike the update line, this one uses the record's Mann and Frau rather than the stored
        // row's.
        writeLog(u"Ehe gelöscht: [%1] mann=%2 frau=%3"_s.arg(partner.Id).arg(partner.Mann).arg(partner.Frau));
        t.deleteRecord();
    }
    t.flushBuffers();
    if (storeSettings().keywordGroups[kKeywordMarriageGroup])
        marriageKeywordsChanged(partner, true);
    batch.commit();
}

void TAhnenDB::marriageKeywordsChanged(const TPartner &partner, bool removed)
{
    // While deferred, the collector keeps the marriage's own data by its Id, and spouses the
    // collector holds get their keywords from it later.
    if (m_keywordsDeferred && m_collector) {
        if (removed)
            m_collector->removeMarriage(partner.Id);
        else
            m_collector->setMarriage(partner);
    }
    // Spouses outside the collector are reindexed, or queued while deferred; an empty slot of 0 is
    // ignored by reindexPersonById.
    for (const int spouse : {partner.Mann, partner.Frau})
        if (!(m_keywordsDeferred && collects(spouse)))
            reindexPersonById(spouse);
}

// ---------------------------------------------------------------- media, facts, links

// Appends an empty row, reads the AutoInc the engine gave it and logs the
// insert line ("… eingefügt: [" + AutoInc + …); the update writes the values.
int TAhnenDB::appendAutoIncRow(TTable &t, const QString &logText)
{
    t.append();
    t.post();
    const int autoInc = t.asInteger(u"AutoInc"_s);
    writeLog(logText.arg(autoInc) + kPending);
    return autoInc;
}

template <class Record>
int TAhnenDB::insertAutoIncRow(TTable &t, const Record &record)
{
    t.append();
    writeRow(t, record);
    t.post();
    const int autoInc = t.asInteger(u"AutoInc"_s);
    t.flushBuffers();
    return autoInc;
}

// Positions `t` on the row with `autoInc`; without one, shows `missing` and
// returns false.
bool TAhnenDB::seekAutoInc(TTable &t, int autoInc, const QString &missing)
{
    // Switches the cursor to the AutoInc ordering before the key lookup.
    t.setIndexFieldNames(u"AUTOINC"_s);
    if (t.findKey({autoInc}))
        return true;
    missingRow(missing);
    return false;
}

// The log line is built before the edit, from the row as stored or from the record, whichever the
// caller's lambda reads.
template <class Record>
void TAhnenDB::rewriteAutoIncRow(TTable &t, const Record &record, const QString &missing,
                                 const std::function<QString(const TTable &)> &logLine)
{
    if (seekAutoInc(t, record.AutoInc, missing)) {
        if (logging())
            writeLog(logLine(t));
        t.edit();
        writeRow(t, record);
        t.post();
    }
    t.flushBuffers();
}

void TAhnenDB::deleteAutoIncRow(TTable &t, int autoInc, const QString &missing, const QString &logLine)
{
    if (seekAutoInc(t, autoInc, missing)) {
        writeLog(logLine);
        t.deleteRecord();
    }
    t.flushBuffers();
}

void TAhnenDB::insertMedia(TMedia &media)
{
    // Without logging the media row is written in one step; with logging it is appended empty and
    // then filled by updateMedia. Media changes touch no keywords.
    if (!logging()) {
        media.AutoInc = insertAutoIncRow(*m_media, media);
        return;
    }
    media.AutoInc = appendAutoIncRow(*m_media, u"Media eingefügt: [%1"_s);
    updateMedia(media);
}

void TAhnenDB::updateMedia(TMedia &media)
{
    rewriteAutoIncRow(*m_media, media, u"TAhnenDB.updateMedia: MDB.EOF! autoinc=%1"_s.arg(media.AutoInc),
                      [&media](const TTable &t) {
                          // Id, Title and File come from the stored row, so the line shows the
                          // values before the change.
                          return u"Media geändert: [%1] id=%2 title=%3 file=%4"_s.arg(media.AutoInc)
                              .arg(t.asInteger(u"Id"_s))
                              .arg(t.asString(u"Title"_s), t.asString(u"File"_s));
                      });
}

void TAhnenDB::deleteMedia(TMedia &media)
{
    deleteAutoIncRow(*m_media, media.AutoInc,
                     u"TAhnenDB.deleteMedia: MDB.EOF! autoinc=%1"_s.arg(media.AutoInc),
                     u"Media gelöscht: [%1] id=%2 title=%3 file=%4"_s.arg(media.AutoInc)
                         .arg(media.Id)
                         .arg(media.Title, media.File));
}

void TAhnenDB::insertDiverses(TDiverses &d)
{
    if (!logging()) {
        d.AutoInc = insertAutoIncRow(*m_divers, d);
        // The one-step path skips updateDiverses, so the keyword update is made here; the logging
        // path gets it through updateDiverses.
        if (storeSettings().keywordGroups[kKeywordDiversesGroup])
            diversesKeywordsChanged(d, false);
        return;
    }
    d.AutoInc = appendAutoIncRow(*m_divers, u"Diverses eingefügt: [%1"_s);
    updateDiverses(d);
}

void TAhnenDB::updateDiverses(TDiverses &d)
{
    rewriteAutoIncRow(*m_divers, d, u"TAhnenDB.updateDiverses: DDB.EOF! autoinc=%1"_s.arg(d.AutoInc),
                      [&d](const TTable &) {
                          // Unlike the media line, this one takes Id, Title and Text from the
                          // record, so it shows the new values.
                          return u"Diverses geändert: [%1] id=%2 title=%3 text=%4"_s.arg(d.AutoInc)
                              .arg(d.Id)
                              .arg(d.Title, d.Text);
                      });
    if (storeSettings().keywordGroups[kKeywordDiversesGroup])
        diversesKeywordsChanged(d, false);
}

void TAhnenDB::deleteDiverses(TDiverses &d)
{
    deleteAutoIncRow(*m_divers, d.AutoInc, u"TAhnenDB.deleteDiverses: DDB.EOF! autoinc=%1"_s.arg(d.AutoInc),
                     u"Diverses gelöscht: [%1] id=%2 title=%3 text=%4"_s.arg(d.AutoInc).arg(d.Id).arg(d.Title, d.Text));
    if (storeSettings().keywordGroups[kKeywordDiversesGroup])
        diversesKeywordsChanged(d, true);
}

void TAhnenDB::diversesKeywordsChanged(const TDiverses &d, bool removed)
{
    // The fact belongs to person d.Id: that person is reindexed or queued, unless the collector
    // holds the person, which then gets the fact's text under its AutoInc or loses it.
    if (!(m_keywordsDeferred && collects(d.Id))) {
        reindexPersonById(d.Id);
    } else if (removed) {
        m_collector->removeDiverses(d.Id, d.AutoInc);
    } else {
        m_collector->setDiverses(d.Id, d.AutoInc, d.Text);
    }
}

void TAhnenDB::insertLink(TLink &link)
{
    // A link naming a missing person is deleted again by updateLink, and
    // its AutoInc stays used: that case keeps the two steps.
    if (!logging() && existsPerson(link.Id1) && existsPerson(link.Id2)) {
        // The one-step write is used only when logging is off and both persons exist.
        link.AutoInc = insertAutoIncRow(*m_link, link);
        return;
    }
    link.AutoInc = appendAutoIncRow(*m_link, u"Link eingefügt: [%1"_s);
    updateLink(link);
}

void TAhnenDB::updateLink(TLink &link)
{
    // For an insert this deletes the empty row just appended, so a link naming a missing person
    // leaves no row.
    if (!existsPerson(link.Id1) || !existsPerson(link.Id2)) {
        deleteLink(link);
        return;
    }
    rewriteAutoIncRow(*m_link, link, u"TAhnenDB.updateLink: LDB.EOF! autoinc=%1"_s.arg(link.AutoInc),
                      [&link](const TTable &t) {
                          return u"Link geändert: [%1] id1=%2 id2=%3 text=%4"_s.arg(link.AutoInc)
                              .arg(t.asInteger(u"Id1"_s))
                              .arg(t.asInteger(u"Id2"_s))
                              .arg(t.asString(u"Text"_s));
                      });
}

void TAhnenDB::deleteLink(TLink &link)
{
    deleteAutoIncRow(*m_link, link.AutoInc, u"TAhnenDB.deleteLink: LDB.EOF! id=%1"_s.arg(link.AutoInc),
                     u"Link gelöscht: [%1] id1=%2 id2=%3 text=%4"_s.arg(link.AutoInc)
                         .arg(link.Id1)
                         .arg(link.Id2)
                         .arg(link.Text));
}

// ---------------------------------------------------------------- keywords

QVector<int> TAhnenDB::keyColumns() const
{
    // Column positions in the order pid, eid, key, keytype, anzText; insertKeyword and
    // writeCollectedKeywords pass their values in this same order.
    const TTable &t = *m_key;
    return {t.fieldIndex(u"pid"_s), t.fieldIndex(u"eid"_s), t.fieldIndex(u"key"_s), t.fieldIndex(u"keytype"_s),
            t.fieldIndex(u"anzText"_s)};
}

void TAhnenDB::insertKeyword(int pid, int eid, const QString &anzText, int keytype, const QString &key)
{
    // One keyword row, written through the same append path as the bulk writer.
    m_key->appendRows(keyColumns(), {pid, eid, key, keytype, anzText});
}

void TAhnenDB::clearKeywordTable()
{
    // The cursor is closed and reopened before the whole keyword table is emptied.
    m_key->close();
    m_key->open();
    m_key->emptyTable();
}

void TAhnenDB::deleteKeywords(int id)
{
    TTable &t = *m_key;
    // Deletes every keyword row whose pid is the person, whatever its eid, through a range on pid.
    t.setIndexFieldNames(u"pid"_s);
    t.setRange({id}, {id});
    t.deleteRange();
    t.cancelRange();
    t.flushBuffers();
}

void TAhnenDB::setKeywordsDeferred(bool deferred)
{
    m_keywordsDeferred = deferred;
    // The collector is made on the first switch to deferred; m_collectFrom is the next person Id
    // at that moment, the first Id the job can create.
    if (deferred && !m_collector) {
        m_collector = std::make_unique<TKeywordCollector>(storeSettings().keywordGroups);
        m_collectFrom = nextId(*m_person);
    }
    // Both counters restart from the tables on their next use. Switching deferral off keeps the
    // collector and the pending list for reindexDeferred.
    m_nextPersonId = 0;
    m_nextMarriageId = 0;
}

void TAhnenDB::deferIndexes()
{
    // The shared cursors except the fact and source tables get deferred index upkeep.
    for (TTable *t : {m_person.get(), m_ehe.get(), m_media.get(), m_divers.get(), m_link.get(), m_key.get()})
        t->deferIndexes();
}

void TAhnenDB::reindexPerson(TPersonDetail &detail)
{
    // While deferred nothing is written: a collected person goes to the collector, any other Id to
    // the pending list.
    if (m_keywordsDeferred) {
        if (collects(detail.Id))
            m_collector->setPerson(detail);
        else
            m_keywordsPending.push_back(detail.Id);
        return;
    }
    // Old rows are deleted before new ones are written, so a person never holds keywords twice.
    deleteKeywords(detail.Id);
    writeKeywords(detail);
}

void TAhnenDB::reindexPersonById(int id)
{
    if (id <= 0)
        return;
    if (m_keywordsDeferred) {
        m_keywordsPending.push_back(id);
        return;
    }
    std::unique_ptr<TPersonDetail> detail = getPersonDetail(id);
    if (detail->Id != 0)
        reindexPerson(*detail);
}

void TAhnenDB::writeKeywords(TPersonDetail &d)
{
    if (d.Id <= 0)
        return;
    const TKeywordGroups &groups = storeSettings().keywordGroups;
    const QString anzText = keywordDisplayText(d);
    // Each keyword becomes a row with pid the person, eid 0 and the person's display text,
    // including keywords that come from marriages or facts.
    const TKeywordSink key = [&](int type, const QString &word) { insertKeyword(d.Id, 0, anzText, type, word); };
    personKeywords(d, groups, key);
    if (groups[kKeywordMarriageGroup]) {
        // Read fresh: a cached list may predate the marriage just stored.
        std::unique_ptr<TPartners> partners = getPartners(d);
        for (const auto &m : *partners)
            marriageKeywords(*m, groups, key);
    }
    if (groups[kKeywordDiversesGroup]) {
        std::unique_ptr<TDiverse> diverse = getDiverses(d);
        for (const auto &f : *diverse)
            diversesKeywords(f->Text, groups, key);
    }
}

bool TAhnenDB::writeCollectedKeywords(const TKeywordCollector &collector, const std::function<bool(qint64)> &step)
{
    // The rows go to the table a few thousand at a time, several per
    // statement, in the order the collector gives them.
    TTable &t = *m_key;
    // Rows are buffered as five values each in keyColumns' order; 4096 rows, that is 20480 values,
    // are sent in one appendRows.
    const QVector<int> columns = keyColumns();
    constexpr int kRowsPerWrite = 4096;
    QVector<QVariant> rows;
    rows.reserve(kRowsPerWrite * columns.size());
    const bool complete = collector.writeAll(
        [&](int pid, const QString &anzText, int type, const QString &key) {
            rows << pid << 0 << key << type << anzText;
            // For 10000 keyword rows this gives two writes of 4096 during the walk and one of 1808
            // after it.
            if (rows.size() >= kRowsPerWrite * columns.size()) {
                t.appendRows(columns, rows);
                rows.clear();
            }
        },
        step);
    // When writeAll reports a stop, the remaining buffered rows are not written.
    if (complete && !rows.isEmpty())
        t.appendRows(columns, rows);
    return complete;
}

bool TAhnenDB::reindexDeferred()
{
    const bool deferred = m_keywordsDeferred;
    // Switched off for the run so reindexPersonById writes at once instead of queueing again; the
    // guard restores the old flag on every return, the early ones included.
    m_keywordsDeferred = false;
    const auto restore = qScopeGuard([&] { m_keywordsDeferred = deferred; });
    TEngineBatch batch;
    // Sorted and without duplicates, so each Id is read or reindexed once; Id 12 queued three
    // times counts once.
    std::sort(m_keywordsPending.begin(), m_keywordsPending.end());
    m_keywordsPending.erase(std::unique(m_keywordsPending.begin(), m_keywordsPending.end()), m_keywordsPending.end());
    // Persons the collector holds that were written as a plain TPerson (or
    // whose facts changed outside it) are read once more into it; the
    // persons from before the job get their keywords the row-by-row way.
    // Their Ids are all below the collected ones, so rows stay in Id order.
    std::vector<int> older;
    for (const int id : m_keywordsPending) {
        if (!collects(id)) {
            older.push_back(id);
        } else if (std::unique_ptr<TPersonDetail> detail = getPersonDetail(id); detail->Id != 0) {
            m_collector->setPerson(*detail);
        }
    }
    const qint64 collected = m_collector ? m_collector->personCount() : 0;
    // The total is the older Ids plus the collected persons; the collector's steps continue from
    // where the older Ids ended.
    TProgressGuard progress(u"Schlüsselwort-Erstellung"_s, qint64(older.size()) + collected);
    qint64 done = 0;
    for (const int id : older) {
        reindexPersonById(id);
        // A cancel returns before commit and keeps the pending list and the collector.
        if (!progress.step(++done))
            return false;
    }
    if (m_collector) {
        const qint64 before = done;
        if (!writeCollectedKeywords(*m_collector, [&](qint64 n) { return progress.step(before + n); }))
            return false;
    }
    batch.commit();
    // Both are cleared only after a successful commit.
    m_keywordsPending.clear();
    m_collector.reset();
    return true;
}

void TAhnenDB::discardAfterRollback()
{
    // Drops in-memory keyword work and the Id counters, which may name rows the batch held;
    // m_familyChanges is bumped as for a write.
    m_keywordsPending.clear();
    m_collector.reset();
    m_nextPersonId = 0;
    m_nextMarriageId = 0;
    ++m_familyChanges;
}

bool TAhnenDB::rebuildKeywordIndex(bool withProgress)
{
    TEngineBatch batch;
    // Keyword rows are added with deferred index upkeep inside one batch; a cancel returns before
    // commit.
    m_key->deferIndexes();
    // Cursors of their own, each walking its file once in primary order.
    const auto walk = [this](const TTable &of) {
        auto t = std::make_unique<TTable>();
        t->setDatabaseName(m_directory);
        t->setTableName(of.tableName());
        t->open();
        return t;
    };
    std::unique_ptr<TTable> persons = walk(*m_person);
    std::unique_ptr<TProgressGuard> progress;
    const qint64 total = persons->recordCount();
    if (withProgress)
        progress = std::make_unique<TProgressGuard>(u"Schlüsselwort-Erstellung"_s, 2 * total);
    qint64 done = 0;
    const auto step = [&](qint64 n) { return !progress || progress->step(n); };

    TKeywordCollector collector(storeSettings().keywordGroups);
    const TRowReader<TPersonDetail> personReader(*persons);
    for (persons->first(); !persons->eof(); persons->next()) {
        TPersonDetail detail;
        personReader.read(*persons, detail);
        // Rows with an Id of 0 or below are read but not collected.
        if (detail.Id > 0)
            collector.setPerson(detail);
        if (!step(++done))
            return false;
    }
    // The person cursor is closed before the marriage and fact cursors open; reading marriages and
    // facts moves no progress.
    persons.reset();
    if (storeSettings().keywordGroups[kKeywordMarriageGroup]) {
        std::unique_ptr<TTable> marriages = walk(*m_ehe);
        const TRowReader<TPartner> reader(*marriages);
        for (marriages->first(); !marriages->eof(); marriages->next()) {
            TPartner marriage;
            reader.read(*marriages, marriage);
            collector.setMarriage(marriage);
        }
    }
    if (storeSettings().keywordGroups[kKeywordDiversesGroup]) {
        std::unique_ptr<TTable> facts = walk(*m_divers);
        const TRowReader<TDiverses> reader(*facts);
        for (facts->first(); !facts->eof(); facts->next()) {
            TDiverses fact;
            reader.read(*facts, fact);
            collector.setDiverses(fact.Id, fact.AutoInc, fact.Text);
        }
    }
    const qint64 read = done;
    // Steps of the writer are added to the person rows already counted.
    if (!writeCollectedKeywords(collector, [&](qint64 n) { return step(read + n); }))
        return false;
    batch.commit();
    return true;
}
