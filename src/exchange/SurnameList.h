#pragma once
#include "base/GenDate.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class TAhnenDB;

// The columns of a person the surname lists read.
struct TExportPerson
{
    int Id = 0;
    int Vater = 0;
    int Mutter = 0;
    quint8 Geschlecht = 2;
    QString Nachname;
    QString Ort;
    QString Religion;
    GenDate Geburt = kNoDate;
    GenDate Taufe = kNoDate;
    GenDate Tod = kNoDate;
    GenDate Bestattung = kNoDate;
    QString GeburtOrt;
    QString TaufeOrt;
};

// Which persons a surname list reads ("Berücksichtigte Personen").
enum class TPersonScope { Gesamt, Vorfahren, Nachkommen };

// Reads person `id`; nullopt when there is none.
using TReadPerson = std::function<std::optional<TExportPerson>(int id)>;
// The children of a person in the order the access layer's getChildren gives.
using TReadChildren = std::function<std::vector<int>(const TExportPerson &person)>;
// Takes a visited person; false stops the walk.
using TVisitPerson = std::function<bool(const TExportPerson &person)>;

// The two walks of the surname lists. Both visit `start` first and then
// depth first, the ancestors father before mother, the descendants in the
// order of `children`, exactly in the order a recursive walk would.
//
// Each person is visited once per walk (one visited set): a person reached
// on a second way (a cousin marriage) is not counted again, and a loop in
// the parent links ends there. The walk keeps its own stack instead of
// recursing, so a chain of any length needs no call stack.
// Returns false when `visit` stopped it.
bool walkAncestors(int start, const TReadPerson &read, const TVisitPerson &visit);
bool walkDescendants(int start, const TReadPerson &read, const TReadChildren &children, const TVisitPerson &visit);

// The two tables the surname lists build.
enum class TSurnameListKind { Foko, TinyTafel };

// Collects persons into the rows of a surname table.
//
// FOKO (11 columns): Name, Ort, von, bis, Anz, Bek, Staat, PLZ-KZ, Ter, MK,
// MKZ. A person's row is the one with its Nachname (exactly, blanks
// included) and, with `separatePlaces`, its Ort; the years come from
// Geburt, Taufe, Tod and Bestattung, "Bek" from the first two characters of
// Religion while it is blank.
//
// Tiny Tafel (7 columns): Name, Soundex (tinyTafelSoundex), von, bis,
// Ort (von), Ort (bis), Anzahl. The years come from Geburt with GeburtOrt and
// Taufe with TaufeOrt; a year replacing "von" ("bis") brings its trimmed
// place, an equal year changes nothing, so the first person visited gives
// the place.
//
// Years compare as text; an unknown year leaves them. A person whose
// trimmed Nachname is empty is skipped. Rows are found through a hash, so a
// million persons are collected in linear time.
class TSurnameCollector
{
public:
    TSurnameCollector(TSurnameListKind kind, bool separatePlaces);
    void add(const TExportPerson &person);
    int rowCount() const { return int(m_rows.size()); }
    // The rows sorted by Name (alphabetically, case ignored; equal names stay
    // in the order found). Leaves the collector empty.
    std::vector<QStringList> takeRows();

private:
    struct TRow
    {
        QStringList cells;
        int count = 0;
    };
    void updateYears(TRow &row, const GenDate &date, const QString &place);

    TSurnameListKind m_kind;
    bool m_separatePlaces;
    std::vector<TRow> m_rows;
    QHash<QString, int> m_index;   // Nachname (and "\n" + Ort) → row
};

// What reading the persons into a surname table gave.
struct TSurnameBuild
{
    std::vector<QStringList> rows;   // sorted as TSurnameCollector::takeRows
    bool stopped = false;            // the user stopped it; rows holds what was found
    QString error;                   // a failure while reading; rows holds what was found
};

struct TSurnameListOptions
{
    TSurnameListKind kind = TSurnameListKind::Foko;
    TPersonScope scope = TPersonScope::Gesamt;
    int startId = 0;                 // the start person of Vorfahren and Nachkommen
    bool separatePlaces = true;      // FOKO: "Separate Einträge für unterschiedliche Orte"
};

// Reads the persons of `options.scope` from the open database and collects
// them, stepping a progress display ("Liste erstellen"). The whole database
// is read through one cursor of its own in Id order; the walks read each
// person through the access layer.
TSurnameBuild buildSurnameList(TAhnenDB &db, const TSurnameListOptions &options);

// The column headers of a table of `kind`.
QStringList surnameListHeaders(TSurnameListKind kind);

// The editable table of the two dialogs: the data rows below a fixed header.
// Rows can be edited, deleted and moved; saving writes them as they stand.
class TSurnameTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TSurnameTable(TSurnameListKind kind, QObject *parent = nullptr);

    void setRows(std::vector<QStringList> rows);
    const std::vector<QStringList> &rows() const { return m_rows; }
    // Sorts the rows by `column`, alphabetically, ascending, case ignored;
    // equal texts keep their order.
    void sortByColumn(int column);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count, const QModelIndex &destinationParent,
                  int destinationChild) override;

private:
    QStringList m_headers;
    std::vector<QStringList> m_rows;
};

// Sorts `rows` by `column` as TSurnameTable::sortByColumn does.
void sortSurnameRows(std::vector<QStringList> &rows, int column);
