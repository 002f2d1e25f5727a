#include "relationship/AhnenGraphSource.h"
#include "store/AhnenDB.h"
#include "store/SexCode.h"
#include "store/engine/Table.h"

namespace {

void walk(const QString &directory, const QString &tableName, const std::function<void(TTable &)> &visit)
{
    TTable table;
    table.setDatabaseName(directory);
    table.setTableName(tableName);
    table.open();
    for (table.first(); !table.eof(); table.next())
        visit(table);
}

} // namespace

void TAhnenGraphSource::forEachPerson(const std::function<void(const TGraphPerson &)> &visit)
{
    walk(m_db.directory(), m_db.personTable().tableName(), [&visit](TTable &t) {
        TGraphPerson p;
        p.Id = t.asInteger(QStringLiteral("Id"));
        p.Geschlecht = sexFromText(t.asString(QStringLiteral("Geschlecht")));
        p.Vater = t.asInteger(QStringLiteral("Vater"));
        p.Mutter = t.asInteger(QStringLiteral("Mutter"));
        p.Geburt = t.asString(QStringLiteral("Geburt"));
        p.Taufe = t.asString(QStringLiteral("Taufe"));
        visit(p);
    });
}

void TAhnenGraphSource::forEachMarriage(const std::function<void(const TGraphMarriage &)> &visit)
{
    walk(m_db.directory(), m_db.eheTable().tableName(), [&visit](TTable &t) {
        TGraphMarriage m;
        m.Id = t.asInteger(QStringLiteral("Id"));
        m.Mann = t.asInteger(QStringLiteral("Mann"));
        m.Frau = t.asInteger(QStringLiteral("Frau"));
        m.Heirat = t.asString(QStringLiteral("Heirat"));
        visit(m);
    });
}

const TFamilyGraph &familyGraph(TAhnenDB &db)
{
    static TFamilyGraph graph;
    static quint64 loadedFrom = 0;
    static quint64 loadedAt = 0;
    if (loadedFrom != db.openSerial() || loadedAt != db.familyChangeCount()) {
        TAhnenGraphSource source(db);
        graph.load(source);
        loadedFrom = db.openSerial();
        loadedAt = db.familyChangeCount();
    }
    return graph;
}
