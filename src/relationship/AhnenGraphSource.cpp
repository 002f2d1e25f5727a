/*
 * Supplies the family graph with persons and marriages. Each walk opens its own table cursor and
 * turns each row into a plain record for the visitor. familyGraph keeps one graph for all callers
 * and reloads it when the database's open serial or its family change count differs from the
 * values seen at the last load.
 */
#include "relationship/AhnenGraphSource.h"
#include "store/AhnenDB.h"
#include "store/SexCode.h"
#include "store/engine/Table.h"

using namespace Qt::StringLiterals;

namespace {

void walk(const QString &directory, const QString &tableName, const std::function<void(TTable &)> &visit)
{
    TTable table;
    table.setDatabaseName(directory);
    table.setTableName(tableName);
    table.open();
    // Every row is visited from first to end of file; the visitor sees the cursor only during its
    // call.
    for (table.first(); !table.eof(); table.next())
        visit(table);
}

} // namespace

void TAhnenGraphSource::forEachPerson(const std::function<void(const TGraphPerson &)> &visit)
{
    walk(m_db.directory(), m_db.personTable().tableName(), [&visit](TTable &t) {
        TGraphPerson p;
        p.Id = t.asInteger(u"Id"_s);
        // The sex is stored as text and converted with sexFromText.
        p.Geschlecht = sexFromText(t.asString(u"Geschlecht"_s));
        p.Vater = t.asInteger(u"Vater"_s);
        p.Mutter = t.asInteger(u"Mutter"_s);
        p.Geburt = t.asString(u"Geburt"_s);
        p.Taufe = t.asString(u"Taufe"_s);
        visit(p);
    });
}

void TAhnenGraphSource::forEachMarriage(const std::function<void(const TGraphMarriage &)> &visit)
{
    walk(m_db.directory(), m_db.eheTable().tableName(), [&visit](TTable &t) {
        TGraphMarriage m;
        m.Id = t.asInteger(u"Id"_s);
        m.Mann = t.asInteger(u"Mann"_s);
        m.Frau = t.asInteger(u"Frau"_s);
        m.Heirat = t.asString(u"Heirat"_s);
        visit(m);
    });
}

const TFamilyGraph &familyGraph(TAhnenDB &db)
{
    // One graph is shared by every caller; the returned reference stays valid, but a later reload
    // changes what it holds.
    static TFamilyGraph graph;
    static quint64 loadedFrom = 0;
    static quint64 loadedAt = 0;
    if (loadedFrom != db.openSerial() || loadedAt != db.familyChangeCount()) {
        TAhnenGraphSource source(db);
        graph.load(source);
        // The counters are recorded only after the load, so a load that throws leaves them
        // unchanged and the next call loads again.
        loadedFrom = db.openSerial();
        loadedAt = db.familyChangeCount();
    }
    return graph;
}
