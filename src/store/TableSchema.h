#pragma once
#include "store/Person.h"
#include "store/SexCode.h"
#include "store/engine/Table.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <optional>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <variant>

// The tables of a family database, stated once: for each table its file
// name, its columns (name, engine type, width) with the record member each
// column fills, and its indexes. Creating a table, reading a row into a
// record and writing it back, cutting imported values to their column and
// rebuilding indexes all read these tables; none of them repeats a width or
// a column name of its own.
//
// The definitions are constant expressions, so that a width can be had at
// compile time: columnOf(&TPerson::Nachname).size is 40.

// The record member a column fills. The member's type says how a row value
// converts: QString is text (see TTextRead), int a number (Long, Short,
// AutoInc), bool a Logical, quint8 the sex letter (sexFromText/sexToText)
// and QStringList the lines of a memo.
using TColumnMember = std::variant<std::monostate, QString TPerson::*, int TPerson::*,
    quint8 TPerson::*, QString TPersonDetail::*, bool TPersonDetail::*,
    QStringList TPersonDetail::*, QString TPartner::*, int TPartner::*, bool TPartner::*,
    QStringList TPartner::*, QString TLink::*, int TLink::*, QString TMedia::*, int TMedia::*,
    QString TDiverses::*, int TDiverses::*>;

// How a text column reads into its QString member.
enum class TTextRead : quint8
{
    Cut, // cut to the column's width: a widened file gives the record no more
    Whole, // as stored: the record holds more than the column (media, facts, links)
    Date, // a GenDate: an empty column reads as kNoDate; written as it stands
};

struct TColumnSchema
{
    const char16_t *name = nullptr;
    TFieldType type = TFieldType::Alpha;
    int size = 0; // characters for Alpha; 10 for Memo; 0 otherwise
    TColumnMember member = {}; // monostate: no record member (Order, keyword and fact columns)
    TTextRead text = TTextRead::Cut;

    QString fieldName() const { return QString::fromUtf16(name); }
    TFieldDef fieldDef() const { return {fieldName(), type, size, false}; }
};

struct TIndexSchema
{
    const char16_t *name = nullptr; // empty for the primary index
    const char16_t *fields = nullptr; // "Nachname;Vorname;Geburt"
    int options = 0; // TIndexOption flags

    TIndexDef indexDef() const
    {
        return {QString::fromUtf16(name), QString::fromUtf16(fields), options};
    }
};

struct TTableSchema
{
    const char16_t *fileName = nullptr; // "Person.DB": the name the file is created with
    std::span<const TColumnSchema> columns;
    std::span<const TIndexSchema> indexes;

    QString name() const { return QString::fromUtf16(fileName); }
    QList<TFieldDef> fieldDefs() const;
    QList<TIndexDef> indexDefs() const;
    // The column of that name (case-insensitive, as the engine resolves
    // column names), or nullptr.
    const TColumnSchema *column(QStringView columnName) const;
};

// The rows of the tables below; a struct only to give them short words.
struct TSchemaRows
{
    using F = TFieldType;
    static constexpr int CI = ixCaseInsensitive;
    static constexpr int PK = ixPrimary | ixUnique;
    static constexpr TTextRead Whole = TTextRead::Whole;
    static constexpr TTextRead Date = TTextRead::Date;

    static constexpr TColumnSchema personColumns[] = {
        {u"Id", F::Long, 0, &TPerson::Id},
        {u"Nachname", F::Alpha, 40, &TPerson::Nachname},
        {u"Famname", F::Alpha, 40, &TPerson::Famname},
        {u"Vorname", F::Alpha, 40, &TPerson::Vorname},
        {u"GeburtOrt", F::Alpha, 30, &TPersonDetail::GeburtOrt},
        {u"TodOrt", F::Alpha, 30, &TPersonDetail::TodOrt},
        {u"Kommentar", F::Memo, 10, &TPersonDetail::Kommentar},
        {u"Beruf", F::Alpha, 70, &TPersonDetail::Beruf},
        {u"Strasse", F::Alpha, 60, &TPersonDetail::Strasse},
        {u"Ort", F::Alpha, 80, &TPerson::Ort},
        {u"Buergerort", F::Alpha, 80, &TPersonDetail::BuergerOrt},
        {u"Land", F::Alpha, 20, &TPersonDetail::Land},
        {u"Ausbildung", F::Alpha, 70, &TPersonDetail::Ausbildung},
        {u"KarteiNr", F::Alpha, 20, &TPersonDetail::KarteiNr},
        {u"Vater", F::Long, 0, &TPerson::Vater},
        {u"Mutter", F::Long, 0, &TPerson::Mutter},
        {u"Geburt", F::Alpha, 10, &TPerson::Geburt, Date},
        {u"GeburtZusatz", F::Short, 0, &TPerson::GeburtZusatz},
        {u"GeburtQuelle", F::Alpha, 30, &TPersonDetail::GeburtQuelle},
        {u"Tod", F::Alpha, 10, &TPerson::Tod, Date},
        {u"TodZusatz", F::Short, 0, &TPerson::TodZusatz},
        {u"TodQuelle", F::Alpha, 30, &TPersonDetail::TodQuelle},
        {u"PLZ", F::Alpha, 10, &TPersonDetail::PLZ},
        {u"AdressOrt", F::Alpha, 30, &TPersonDetail::AdressOrt},
        {u"Korrespondenz", F::Logical, 0, &TPersonDetail::Korrespondenz},
        {u"Telefon", F::Alpha, 20, &TPersonDetail::Telefon},
        {u"Geschlecht", F::Alpha, 1, &TPerson::Geschlecht},
        {u"Religion", F::Alpha, 20, &TPersonDetail::Religion},
        {u"Taufe", F::Alpha, 10, &TPerson::Taufe, Date},
        {u"TaufeZusatz", F::Short, 0, &TPerson::TaufeZusatz},
        {u"TaufeOrt", F::Alpha, 30, &TPersonDetail::TaufeOrt},
        {u"TaufeQuelle", F::Alpha, 30, &TPersonDetail::TaufeQuelle},
        {u"Bestattung", F::Alpha, 10, &TPerson::Bestattung, Date},
        {u"BestattungZusatz", F::Short, 0, &TPerson::BestattungZusatz},
        {u"BestattungOrt", F::Alpha, 30, &TPersonDetail::BestattungOrt},
        {u"BestattungQuelle", F::Alpha, 30, &TPersonDetail::BestattungQuelle},
        {u"Quelle", F::Alpha, 100, &TPersonDetail::Quelle},
        {u"Todesursache", F::Alpha, 30, &TPersonDetail::Todesursache},
        {u"Neu", F::Alpha, 10, &TPersonDetail::Neu},
        {u"Geaendert", F::Alpha, 10, &TPersonDetail::Geaendert},
    };
    static constexpr TIndexSchema personIndexes[] = {
        {u"", u"Id", PK},
        {u"Buergerort", u"Buergerort;Nachname;Vorname", CI},
        {u"KarteiNr", u"KarteiNr", CI},
        {u"Mutter1", u"Mutter;Geburt", CI},
        {u"Nachname1", u"Nachname;Vorname;Geburt", CI},
        {u"Famname1", u"Famname;Vorname;Geburt", CI},
        {u"Vater1", u"Vater;Geburt", CI},
        {u"Vorname1", u"Vorname;Nachname;Geburt", CI},
        {u"Wohnort", u"Ort;Nachname;Vorname", CI},
        {u"VaterMutter", u"Vater;Mutter", CI},
    };

    static constexpr TColumnSchema eheColumns[] = {
        {u"Id", F::Long, 0, &TPartner::Id},
        {u"Mann", F::Long, 0, &TPartner::Mann},
        {u"Frau", F::Long, 0, &TPartner::Frau},
        {u"Verheiratet", F::Logical, 0, &TPartner::Verheiratet},
        {u"Heirat", F::Alpha, 10, &TPartner::Heirat, Date},
        {u"HeiratZusatz", F::Short, 0, &TPartner::HeiratZusatz},
        {u"HeiratOrt", F::Alpha, 30, &TPartner::HeiratOrt},
        {u"HeiratQuelle", F::Alpha, 30, &TPartner::HeiratQuelle},
        {u"Geschieden", F::Logical, 0, &TPartner::Geschieden},
        {u"Scheidung", F::Alpha, 10, &TPartner::Scheidung, Date},
        {u"ScheidungZusatz", F::Short, 0, &TPartner::ScheidungZusatz},
        {u"ScheidungOrt", F::Alpha, 30, &TPartner::ScheidungOrt},
        {u"ScheidungQuelle", F::Alpha, 30, &TPartner::ScheidungQuelle},
        {u"Kommentar", F::Memo, 10, &TPartner::Kommentar},
        {u"Neu", F::Alpha, 10, &TPartner::Neu},
        {u"Geaendert", F::Alpha, 10, &TPartner::Geaendert},
    };
    static constexpr TIndexSchema eheIndexes[] = {
        {u"", u"Id", PK},
        {u"Frau1", u"Frau;Heirat", CI},
        {u"Mann1", u"Mann;Heirat", CI},
        {u"MannFrau", u"Mann;Frau", CI},
    };

    static constexpr TColumnSchema linkColumns[] = {
        {u"AutoInc", F::AutoInc, 0, &TLink::AutoInc},
        {u"Id1", F::Long, 0, &TLink::Id1},
        {u"Id2", F::Long, 0, &TLink::Id2},
        {u"Text", F::Alpha, 40, &TLink::Text, Whole},
        {u"Order", F::Short, 0},
    };
    static constexpr TIndexSchema linkIndexes[]
        = {{u"", u"AutoInc", PK}, {u"Id1", u"Id1", 0}, {u"Id2", u"Id2", 0}};

    static constexpr TColumnSchema mediaColumns[] = {
        {u"AutoInc", F::AutoInc, 0, &TMedia::AutoInc},
        {u"Id", F::Long, 0, &TMedia::Id},
        {u"File", F::Alpha, 60, &TMedia::File, Whole},
        {u"Title", F::Alpha, 40, &TMedia::Title, Whole},
        {u"Order", F::Short, 0},
    };
    static constexpr TIndexSchema mediaIndexes[]
        = {{u"", u"AutoInc", PK}, {u"Id", u"Id", 0}, {u"File", u"File", CI}};

    static constexpr TColumnSchema diversColumns[] = {
        {u"AutoInc", F::AutoInc, 0, &TDiverses::AutoInc},
        {u"Id", F::Long, 0, &TDiverses::Id},
        {u"Title", F::Alpha, 40, &TDiverses::Title, Whole},
        {u"Text", F::Alpha, 250, &TDiverses::Text, Whole},
        {u"Datum", F::Alpha, 10, &TDiverses::Datum, Date},
        {u"DatumZusatz", F::Short, 0, &TDiverses::DatumZusatz},
        {u"Order", F::Short, 0},
        {u"Quelle", F::Alpha, 30, &TDiverses::Quelle, Whole},
    };
    static constexpr TIndexSchema diversIndexes[]
        = {{u"", u"AutoInc", PK}, {u"Id", u"Id", 0}, {u"Title", u"Title", CI}};

    // The keyword index: one row per word of a person (pid) or marriage (eid).
    static constexpr TColumnSchema keyColumns[] = {
        {u"AutoInc", F::AutoInc, 0},
        {u"pid", F::Long, 0},
        {u"eid", F::Long, 0},
        {u"key", F::Alpha, 80},
        {u"keytype", F::Long, 0},
        {u"anzText", F::Alpha, 80},
        {u"keyprio", F::Long, 0},
    };
    static constexpr TIndexSchema keyIndexes[] = {
        {u"", u"AutoInc", PK},
        {u"pid", u"pid", 0},
        {u"eid", u"eid", 0},
        {u"key", u"key", CI},
        {u"keytype", u"keytype", 0},
        {u"keykeytype", u"key;keytype", CI},
    };

    static constexpr TColumnSchema factColumns[] = {
        {u"AutoInc", F::AutoInc, 0},
        {u"pid", F::Long, 0},
        {u"eid", F::Long, 0},
        {u"fact", F::Alpha, 255},
        {u"facttype", F::Long, 0},
        {u"location", F::Alpha, 80},
        {u"datum", F::Alpha, 10},
        {u"datumZusatz", F::Short, 0},
        {u"source", F::Alpha, 80},
    };
    static constexpr TIndexSchema factIndexes[] = {
        {u"", u"AutoInc", PK},
        {u"pid", u"pid", 0},
        {u"eid", u"eid", 0},
        {u"facttype", u"facttype", 0},
        {u"fact", u"fact", CI},
    };

    static constexpr TColumnSchema sourceColumns[]
        = {{u"AutoInc", F::AutoInc, 0}, {u"key", F::Alpha, 80}, {u"text", F::Alpha, 255}};
    static constexpr TIndexSchema sourceIndexes[] = {{u"", u"AutoInc", PK}, {u"key", u"key", CI}};
};

inline constexpr TTableSchema kPersonTable {
    u"Person.DB", TSchemaRows::personColumns, TSchemaRows::personIndexes};
inline constexpr TTableSchema kEheTable {
    u"Ehe.DB", TSchemaRows::eheColumns, TSchemaRows::eheIndexes};
inline constexpr TTableSchema kLinkTable {
    u"Link.DB", TSchemaRows::linkColumns, TSchemaRows::linkIndexes};
inline constexpr TTableSchema kMediaTable {
    u"Media.DB", TSchemaRows::mediaColumns, TSchemaRows::mediaIndexes};
inline constexpr TTableSchema kDiversTable {
    u"Divers.DB", TSchemaRows::diversColumns, TSchemaRows::diversIndexes};
inline constexpr TTableSchema kKeyTable {
    u"key.DB", TSchemaRows::keyColumns, TSchemaRows::keyIndexes};
inline constexpr TTableSchema kSourceTable {
    u"source.DB", TSchemaRows::sourceColumns, TSchemaRows::sourceIndexes};
inline constexpr TTableSchema kFactTable {
    u"fact.DB", TSchemaRows::factColumns, TSchemaRows::factIndexes};

// Every table of a family database, in the order a new database creates them.
inline constexpr const TTableSchema *kDatabaseTables[] = {
    &kPersonTable,
    &kEheTable,
    &kLinkTable,
    &kMediaTable,
    &kDiversTable,
    &kKeyTable,
    &kSourceTable,
    &kFactTable,
};

// The table whose rows `fileName` names (case-insensitive), or nullptr.
const TTableSchema *tableSchema(QStringView fileName);

// Why a file opened as the table `schema` is not that table, judged by its
// columns `fields`: the German text "Die Datei … ist keine Tabelle …" naming
// the file and the first defined column it lacks or holds with another
// type; empty when it is the table. Widths are not compared (older files
// and enlarged tables have other ones), a memo column may be missing (its
// reader logs that and goes on), and further columns are allowed.
QString tableMismatch(const TTableSchema &schema, const QList<TFieldDef> &fields);

// ---------------------------------------------------------------- columns and members

template <class M> struct TMemberTraits;
template <class C, class V> struct TMemberTraits<V C::*>
{
    using Class = C;
    using Value = V;
};

// Does Record (or a base of it) have the member `column` fills?
template <class Record>
constexpr bool recordHasMember(const TColumnSchema &column)
{
    return std::visit(
        [](auto member) {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, std::monostate>)
                return false;
            else
                return std::is_base_of_v<typename TMemberTraits<M>::Class, Record>;
        },
        column.member);
}

// Calls f(record.*member) when the column's member belongs to Record (or a
// base of it); returns false when Record has no member for the column.
template <class Record, class Fn>
constexpr bool withColumnMember(const TColumnSchema &column, Record &record, Fn &&f)
{
    return std::visit(
        [&](auto member) {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, std::monostate>) {
                return false;
            } else {
                using Class = typename TMemberTraits<M>::Class;
                if constexpr (std::is_base_of_v<Class, std::remove_const_t<Record>>) {
                    f(record.*member);
                    return true;
                } else {
                    return false;
                }
            }
        },
        column.member);
}

// Does `column` fill `member`? A member of a base class matches as a member
// of the derived record (&TPerson::Nachname is TPersonDetail's Nachname).
template <class Record, class Value>
constexpr bool fills(const TColumnSchema &column, Value Record::*member)
{
    return std::visit(
        [member](auto candidate) {
            using M = decltype(candidate);
            if constexpr (std::is_same_v<M, std::monostate>) {
                return false;
            } else {
                using Traits = TMemberTraits<M>;
                if constexpr (std::is_same_v<typename Traits::Value,
                                  Value> && std::is_base_of_v<typename Traits::Class, Record>)
                    return static_cast<Value Record::*>(candidate) == member;
                else
                    return false;
            }
        },
        column.member);
}

// The table a record type is a row of.
template <class Record> constexpr const TTableSchema &recordTable()
{
    if constexpr (std::is_base_of_v<TPerson, Record>)
        return kPersonTable;
    else if constexpr (std::is_same_v<Record, TPartner>)
        return kEheTable;
    else if constexpr (std::is_same_v<Record, TLink>)
        return kLinkTable;
    else if constexpr (std::is_same_v<Record, TMedia>)
        return kMediaTable;
    else {
        static_assert(std::is_same_v<Record, TDiverses>);
        return kDiversTable;
    }
}

// The column that fills `member`. A member no column fills is a programming
// error: at compile time it does not compile, at run time it throws
// std::logic_error.
template <class Record, class Value> constexpr const TColumnSchema &columnOf(Value Record::*member)
{
    for (const TColumnSchema &column : recordTable<Record>().columns)
        if (fills(column, member))
            return column;
    throw std::logic_error("no column fills this record member");
}

// `value` cut to the width of the column `member` fills, as the table would
// keep it.
template <class Owner>
QString cutToColumn(QString Owner::*member, const QString &value)
{
    return value.left(columnOf(member).size);
}

// The lines of a memo as stored ("\r\n" or "\n" between lines); no lines for
// an empty memo.
QStringList memoTextLines(QString text);

// Reads `value`, a row value of `column`, into the member of `record` the
// column fills. Returns false (and leaves the record) when Record has no
// member for the column.
template <class Record>
bool readColumn(const TColumnSchema &column, const QVariant &value, Record &record)
{
    return withColumnMember(column, record, [&](auto &target) {
        using V = std::remove_cvref_t<decltype(target)>;
        if constexpr (std::is_same_v<V, QString>) {
            QString text = value.toString();
            if (column.text == TTextRead::Date)
                target = text.isEmpty() ? kNoDate : text;
            else if (column.text == TTextRead::Cut && text.size() > column.size)
                target = text.left(column.size);
            else
                target = text;
        } else if constexpr (std::is_same_v<V, quint8>) {
            target = sexFromText(value.toString());
        } else if constexpr (std::is_same_v<V, QStringList>) {
            target = memoTextLines(value.toString());
        } else if constexpr (std::is_same_v<V, bool>) {
            target = value.toBool();
        } else {
            static_assert(std::is_same_v<V, int>);
            target = value.toInt();
        }
    });
}

// The value `record` gives `column` when written, or nullopt when Record
// has no member for it. Text goes as it stands (the engine cuts Alpha to its
// width), memo lines joined by "\n".
template <class Record>
std::optional<QVariant> columnValue(const TColumnSchema &column, const Record &record)
{
    std::optional<QVariant> result;
    withColumnMember(column, record, [&](const auto &source) {
        using V = std::remove_cvref_t<decltype(source)>;
        if constexpr (std::is_same_v<V, quint8>)
            result = sexToText(source);
        else if constexpr (std::is_same_v<V, QStringList>)
            result = source.join(u'\n');
        else
            result = QVariant::fromValue(source);
    });
    return result;
}
