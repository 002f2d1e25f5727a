#include "store/TableDefinitions.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

using namespace Qt::StringLiterals;

namespace {

using F = TFieldType;

constexpr int kBlockSize = 32768;

struct TColumn
{
    const char16_t *name;
    TFieldType type;
    int size;
};

struct TIndex
{
    const char16_t *name;
    const char16_t *fields;
    int options;
};

void createTable(TTable &table, const char16_t *fileName, std::initializer_list<TColumn> columns,
                 std::initializer_list<TIndex> indexes)
{
    table.setTableName(QString::fromUtf16(fileName));
    table.fieldDefs().clear();
    for (const TColumn &c : columns)
        table.fieldDefs().append({QString::fromUtf16(c.name), c.type, c.size, false});
    table.indexDefs().clear();
    for (const TIndex &ix : indexes)
        table.indexDefs().append({QString::fromUtf16(ix.name), QString::fromUtf16(ix.fields), ix.options});
    // The largest block size from the start: a table can then grow to the
    // engine's size limit without being restructured.
    table.createTable(kBlockSize);
}

constexpr int CI = ixCaseInsensitive;
constexpr int PK = ixPrimary | ixUnique;

} // namespace

void createPersonTable(TTable &table)
{
    createTable(table, u"Person.DB",
                {{u"Id", F::Long, 0},
                 {u"Nachname", F::Alpha, 40},
                 {u"Famname", F::Alpha, 40},
                 {u"Vorname", F::Alpha, 40},
                 {u"GeburtOrt", F::Alpha, 30},
                 {u"TodOrt", F::Alpha, 30},
                 {u"Kommentar", F::Memo, 10},
                 {u"Beruf", F::Alpha, 70},
                 {u"Strasse", F::Alpha, 60},
                 {u"Ort", F::Alpha, 80},
                 {u"Buergerort", F::Alpha, 80},
                 {u"Land", F::Alpha, 20},
                 {u"Ausbildung", F::Alpha, 70},
                 {u"KarteiNr", F::Alpha, 20},
                 {u"Vater", F::Long, 0},
                 {u"Mutter", F::Long, 0},
                 {u"Geburt", F::Alpha, 10},
                 {u"GeburtZusatz", F::Short, 0},
                 {u"GeburtQuelle", F::Alpha, 30},
                 {u"Tod", F::Alpha, 10},
                 {u"TodZusatz", F::Short, 0},
                 {u"TodQuelle", F::Alpha, 30},
                 {u"PLZ", F::Alpha, 10},
                 {u"AdressOrt", F::Alpha, 30},
                 {u"Korrespondenz", F::Logical, 0},
                 {u"Telefon", F::Alpha, 20},
                 {u"Geschlecht", F::Alpha, 1},
                 {u"Religion", F::Alpha, 20},
                 {u"Taufe", F::Alpha, 10},
                 {u"TaufeZusatz", F::Short, 0},
                 {u"TaufeOrt", F::Alpha, 30},
                 {u"TaufeQuelle", F::Alpha, 30},
                 {u"Bestattung", F::Alpha, 10},
                 {u"BestattungZusatz", F::Short, 0},
                 {u"BestattungOrt", F::Alpha, 30},
                 {u"BestattungQuelle", F::Alpha, 30},
                 {u"Quelle", F::Alpha, 100},
                 {u"Todesursache", F::Alpha, 30},
                 {u"Neu", F::Alpha, 10},
                 {u"Geaendert", F::Alpha, 10}},
                {{u"", u"Id", PK},
                 {u"Buergerort", u"Buergerort;Nachname;Vorname", CI},
                 {u"KarteiNr", u"KarteiNr", CI},
                 {u"Mutter1", u"Mutter;Geburt", CI},
                 {u"Nachname1", u"Nachname;Vorname;Geburt", CI},
                 {u"Famname1", u"Famname;Vorname;Geburt", CI},
                 {u"Vater1", u"Vater;Geburt", CI},
                 {u"Vorname1", u"Vorname;Nachname;Geburt", CI},
                 {u"Wohnort", u"Ort;Nachname;Vorname", CI},
                 {u"VaterMutter", u"Vater;Mutter", CI}});
}

void createEheTable(TTable &table)
{
    createTable(table, u"Ehe.DB",
                {{u"Id", F::Long, 0},
                 {u"Mann", F::Long, 0},
                 {u"Frau", F::Long, 0},
                 {u"Verheiratet", F::Logical, 0},
                 {u"Heirat", F::Alpha, 10},
                 {u"HeiratZusatz", F::Short, 0},
                 {u"HeiratOrt", F::Alpha, 30},
                 {u"HeiratQuelle", F::Alpha, 30},
                 {u"Geschieden", F::Logical, 0},
                 {u"Scheidung", F::Alpha, 10},
                 {u"ScheidungZusatz", F::Short, 0},
                 {u"ScheidungOrt", F::Alpha, 30},
                 {u"ScheidungQuelle", F::Alpha, 30},
                 {u"Kommentar", F::Memo, 10},
                 {u"Neu", F::Alpha, 10},
                 {u"Geaendert", F::Alpha, 10}},
                {{u"", u"Id", PK},
                 {u"Frau1", u"Frau;Heirat", CI},
                 {u"Mann1", u"Mann;Heirat", CI},
                 {u"MannFrau", u"Mann;Frau", CI}});
}

void createLinkTable(TTable &table)
{
    createTable(table, u"Link.DB",
                {{u"AutoInc", F::AutoInc, 0},
                 {u"Id1", F::Long, 0},
                 {u"Id2", F::Long, 0},
                 {u"Text", F::Alpha, 40},
                 {u"Order", F::Short, 0}},
                {{u"", u"AutoInc", PK}, {u"Id1", u"Id1", 0}, {u"Id2", u"Id2", 0}});
}

void createMediaTable(TTable &table)
{
    createTable(table, u"Media.DB",
                {{u"AutoInc", F::AutoInc, 0},
                 {u"Id", F::Long, 0},
                 {u"File", F::Alpha, 60},
                 {u"Title", F::Alpha, 40},
                 {u"Order", F::Short, 0}},
                {{u"", u"AutoInc", PK}, {u"Id", u"Id", 0}, {u"File", u"File", CI}});
}

void createDiversTable(TTable &table)
{
    createTable(table, u"Divers.DB",
                {{u"AutoInc", F::AutoInc, 0},
                 {u"Id", F::Long, 0},
                 {u"Title", F::Alpha, 40},
                 {u"Text", F::Alpha, 250},
                 {u"Datum", F::Alpha, 10},
                 {u"DatumZusatz", F::Short, 0},
                 {u"Order", F::Short, 0},
                 {u"Quelle", F::Alpha, 30}},
                {{u"", u"AutoInc", PK}, {u"Id", u"Id", 0}, {u"Title", u"Title", CI}});
}

void createKeyTable(TTable &table)
{
    createTable(table, u"key.DB",
                {{u"AutoInc", F::AutoInc, 0},
                 {u"pid", F::Long, 0},
                 {u"eid", F::Long, 0},
                 {u"key", F::Alpha, 80},
                 {u"keytype", F::Long, 0},
                 {u"anzText", F::Alpha, 80},
                 {u"keyprio", F::Long, 0}},
                {{u"", u"AutoInc", PK},
                 {u"pid", u"pid", 0},
                 {u"eid", u"eid", 0},
                 {u"key", u"key", CI},
                 {u"keytype", u"keytype", 0},
                 {u"keykeytype", u"key;keytype", CI}});
}

void createFactTable(TTable &table)
{
    createTable(table, u"fact.DB",
                {{u"AutoInc", F::AutoInc, 0},
                 {u"pid", F::Long, 0},
                 {u"eid", F::Long, 0},
                 {u"fact", F::Alpha, 255},
                 {u"facttype", F::Long, 0},
                 {u"location", F::Alpha, 80},
                 {u"datum", F::Alpha, 10},
                 {u"datumZusatz", F::Short, 0},
                 {u"source", F::Alpha, 80}},
                {{u"", u"AutoInc", PK},
                 {u"pid", u"pid", 0},
                 {u"eid", u"eid", 0},
                 {u"facttype", u"facttype", 0},
                 {u"fact", u"fact", CI}});
}

void createSourceTable(TTable &table)
{
    createTable(table, u"source.DB",
                {{u"AutoInc", F::AutoInc, 0}, {u"key", F::Alpha, 80}, {u"text", F::Alpha, 255}},
                {{u"", u"AutoInc", PK}, {u"key", u"key", CI}});
}

QStringList databaseTableNames()
{
    return {u"Person.DB"_s, u"Ehe.DB"_s,    u"Link.DB"_s,
            u"Media.DB"_s,  u"Divers.DB"_s, u"key.DB"_s,
            u"source.DB"_s, u"fact.DB"_s};
}

void createTableByName(TTable &table, const QString &fileName)
{
    using Create = void (*)(TTable &);
    static const struct { const char16_t *name; Create create; } creators[] = {
        {u"Person.DB", createPersonTable}, {u"Ehe.DB", createEheTable},
        {u"Link.DB", createLinkTable},     {u"Media.DB", createMediaTable},
        {u"Divers.DB", createDiversTable}, {u"key.DB", createKeyTable},
        {u"source.DB", createSourceTable}, {u"fact.DB", createFactTable},
    };
    for (const auto &c : creators)
        if (fileName.compare(QString::fromUtf16(c.name), Qt::CaseInsensitive) == 0)
            return c.create(table);
    throw EDBEngineError(u"Unbekannte Tabelle %1."_s.arg(fileName));
}

void createMissingTables(const QString &directory)
{
    for (const QString &name : databaseTableNames()) {
        TTable table;
        table.setDatabaseName(directory);
        table.setTableName(name);
        if (!table.exists())
            createTableByName(table, name);
    }
}
