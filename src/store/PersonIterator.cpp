#include "store/PersonIterator.h"
#include "store/AhnenDB.h"
#include "store/TableSchema.h"
#include "store/engine/Table.h"

namespace {

std::unique_ptr<TTable> openWalk(TAhnenDB &db, const QString &order)
{
    auto table = std::make_unique<TTable>();
    table->setDatabaseName(db.directory());
    table->setTableName(kPersonTable.name());
    table->open();
    table->setIndexFieldNames(order.compare(u"id"_s, Qt::CaseInsensitive) == 0 ? QString() : order);
    table->first();
    return table;
}

} // namespace

TPersonIterator::TPersonIterator(TAhnenDB &db, const QString &order)
    : m_db(db)
    , m_cursor(openWalk(db, order))
    , m_personReader(*m_cursor)
    , m_detailReader(*m_cursor)
    , m_order(order)
    , m_idColumn(m_cursor->fieldIndex(u"Id"_s))
    , m_changes(db.familyChangeCount())
{
    // Until somebody asks for whole records, rows come with the list
    // columns only.
    QVector<int> columns = m_personReader.positions();
    columns.append(m_idColumn);
    m_cursor->setFetchColumns(columns);
    m_key = m_cursor->eof() ? 0 : m_cursor->fieldValueAt(m_idColumn).toInt();
}

TPersonIterator::~TPersonIterator() = default;

std::unique_ptr<TPersonDetail> TPersonIterator::current()
{
    if (m_key <= 0)
        return nullptr;
    std::unique_ptr<TPersonDetail> person = m_db.getPersonDetail(m_key);
    if (person->Id <= 0)
        return nullptr;
    return person;
}

bool TPersonIterator::currentInto(TPerson &person)
{
    if (m_key <= 0)
        return false;
    std::unique_ptr<TPerson> read = m_db.getPerson(m_key);
    if (read->Id <= 0)
        return false;
    person = *read;
    return true;
}

bool TPersonIterator::advance()
{
    if (m_key <= 0)
        return false;
    if (m_db.familyChangeCount() != m_changes) {
        m_changes = m_db.familyChangeCount();
        // The database was written: a deleted row ends the walk, as there is
        // no row left to step on from.
        if (!m_db.existsPerson(m_key)) {
            m_key = 0;
            return false;
        }
    }
    // The cursor steps strictly past the (key, Id) of its row; after a write
    // it seeks there again instead of trusting its read-ahead.
    m_cursor->next();
    if (m_cursor->eof()) {
        m_key = 0;
        return false;
    }
    m_key = m_cursor->fieldValueAt(m_idColumn).toInt();
    return true;
}

std::unique_ptr<TPersonDetail> TPersonIterator::next()
{
    if (!m_wholeRows) {
        m_cursor->setFetchColumns({});
        m_wholeRows = true;
    }
    if (!advance())
        return nullptr;
    auto person = std::make_unique<TPersonDetail>();
    m_detailReader.read(*m_cursor, *person);
    return person;
}

bool TPersonIterator::nextInto(TPerson &person)
{
    if (!advance())
        return false;
    m_personReader.read(*m_cursor, person);
    return true;
}

void TPersonIterator::seek(int id)
{
    m_key = positionOn(id) ? id : 0;
    m_changes = m_db.familyChangeCount();
}

bool TPersonIterator::positionOn(int id)
{
    if (id <= 0 || !m_db.existsPerson(id))
        return false;
    // The key of the row in the walk's index, read through the access
    // layer's cursor.
    TTable &row = m_db.personTable();
    row.setIndexFieldNames(u"id"_s);
    if (!row.findKey({id}))
        return false;
    QStringList fields;
    for (const TIndexDef &index : m_cursor->indexDefs()) {
        if (index.name == m_cursor->indexName()) {
            fields = index.fields.split(u';', Qt::SkipEmptyParts);
            break;
        }
    }
    QVariantList key;
    for (const QString &field : std::as_const(fields))
        key << row.fieldValue(field);
    if (key.isEmpty())
        key << id;
    if (!m_cursor->findKey(key))
        return false;
    // Rows with the same key follow in Id order.
    while (!m_cursor->eof() && m_cursor->fieldValueAt(m_idColumn).toInt() != id)
        m_cursor->next();
    return !m_cursor->eof();
}
