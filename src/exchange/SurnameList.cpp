/*
 * Builds the surname tables from persons. The persons come either from one sequential cursor over
 * the person table or from a stack-based ancestor or descendant walk. Each person is fed to a
 * TSurnameCollector, which merges persons into rows by surname (and place) and widens each row's
 * year range. The rows are then sorted by name with a German collator. buildSurnameList joins
 * these steps, checks the progress display every 256 persons and catches engine errors, so the
 * rows found so far are returned in every case. TSurnameTable holds the rows for a view and lets
 * them be edited, removed, moved and re-sorted through the same sort.
 */
#include "exchange/SurnameList.h"
#include "base/DateText.h"
#include "base/UserInterface.h"
#include "exchange/TinyTafelExport.h"
#include "store/AhnenDB.h"
#include "store/PersonIdSet.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// FOKO columns.
constexpr int fName = 0, fOrt = 1, fVon = 2, fBis = 3, fAnz = 4, fBek = 5, fCount = 11;
// Tiny Tafel columns.
constexpr int tName = 0, tSoundex = 1, tVon = 2, tBis = 3, tOrtVon = 4, tOrtBis = 5, tAnzahl = 6, tCount = 7;

// Walks depth first from `start`; `next` pushes the persons that follow a
// visited one onto the stack, the first to visit last.
bool walk(int start, const TReadPerson &read, const TVisitPerson &visit,
          const std::function<void(const TExportPerson &, std::vector<int> &)> &next)
{
    // One set for the whole walk, so a person reached again by another path, or through a loop, is
    // skipped the second time.
    PersonIdSet visited;
    std::vector<int> stack{start};
    while (!stack.empty()) {
        // The stack is taken from its back, so the id pushed last is visited first.
        const int id = stack.back();
        stack.pop_back();
        // Checked when taken from the stack, not when put on it: so a person
        // counts where a recursive walk would first reach it.
        if (id <= 0 || visited.contains(id))
            continue;
        // Marked before reading, so an id that reads as missing is not tried again either.
        visited.add(id);
        const std::optional<TExportPerson> person = read(id);
        // A missing person ends that branch: nothing further is pushed for it.
        if (!person)
            continue;
        // A refusal ends the walk at once; ids still on the stack stay unvisited.
        if (!visit(*person))
            return false;
        // Followers are pushed only after the visit, so every person is visited before anyone
        // reached through it.
        next(*person, stack);
    }
    return true;
}

// Geschlecht is copied so the descendant walk can hand it to getChildren.
TExportPerson fromDetail(const TPersonDetail &p)
{
    TExportPerson e;
    e.Id = p.Id;
    e.Vater = p.Vater;
    e.Mutter = p.Mutter;
    e.Geschlecht = p.Geschlecht;
    e.Nachname = p.Nachname;
    e.Ort = p.Ort;
    e.Religion = p.Religion;
    e.Geburt = p.Geburt;
    e.Taufe = p.Taufe;
    e.Tod = p.Tod;
    e.Bestattung = p.Bestattung;
    e.GeburtOrt = p.GeburtOrt;
    e.TaufeOrt = p.TaufeOrt;
    return e;
}

// The whole database through one cursor of its own, in Id order, reading
// only the columns the lists need.
bool readWholeDatabase(TAhnenDB &db, const TVisitPerson &visit)
{
    // A table object of its own, opened on the database directory.
    TTable table;
    table.setDatabaseName(db.directory());
    table.setTableName(u"Person.DB"_s);
    table.open();
    // Clears any index choice before the rows are iterated.
    table.setIndexFieldNames(QString());
    // Column positions are looked up once by name, so the loop reads by index.
    const auto at = [&table](const char16_t *name) { return table.fieldIndex(QString::fromUtf16(name)); };
    const int id = at(u"Id"), vater = at(u"Vater"), mutter = at(u"Mutter"), nachname = at(u"Nachname"),
              ort = at(u"Ort"), religion = at(u"Religion"), geburt = at(u"Geburt"), taufe = at(u"Taufe"),
              tod = at(u"Tod"), bestattung = at(u"Bestattung"), geburtOrt = at(u"GeburtOrt"),
              taufeOrt = at(u"TaufeOrt");
    // Only these twelve columns are fetched. Geschlecht is not among them, so it keeps its default
    // of 2 in every person of this read.
    table.setFetchColumns(
        {id, vater, mutter, nachname, ort, religion, geburt, taufe, tod, bestattung, geburtOrt, taufeOrt});
    const auto date = [&table](int column) {
        const QString text = table.fieldValueAt(column).toString();
        // An empty date field becomes kNoDate.
        return text.isEmpty() ? kNoDate : text;
    };
    // One person is reused for every row; each fetched field is assigned again on every row, so no
    // value carries over from the previous row.
    TExportPerson p;
    for (table.first(); !table.eof(); table.next()) {
        p.Id = table.fieldValueAt(id).toInt();
        p.Vater = table.fieldValueAt(vater).toInt();
        p.Mutter = table.fieldValueAt(mutter).toInt();
        p.Nachname = table.fieldValueAt(nachname).toString();
        p.Ort = table.fieldValueAt(ort).toString();
        p.Religion = table.fieldValueAt(religion).toString();
        p.Geburt = date(geburt);
        p.Taufe = date(taufe);
        p.Tod = date(tod);
        p.Bestattung = date(bestattung);
        p.GeburtOrt = table.fieldValueAt(geburtOrt).toString();
        p.TaufeOrt = table.fieldValueAt(taufeOrt).toString();
        // A refusal ends the read; buildSurnameList turns the false into `stopped`.
        if (!visit(p))
            return false;
    }
    return true;
}

} // namespace

bool walkAncestors(int start, const TReadPerson &read, const TVisitPerson &visit)
{
    // Mutter is pushed before Vater, so Vater is popped first and the father's whole line is
    // walked before the mother's. A parent id of 0 is pushed but skipped by walk.
    return walk(start, read, visit, [](const TExportPerson &p, std::vector<int> &stack) {
        stack.push_back(p.Mutter);
        stack.push_back(p.Vater);
    });
}

bool walkDescendants(int start, const TReadPerson &read, const TReadChildren &children, const TVisitPerson &visit)
{
    return walk(start, read, visit, [&children](const TExportPerson &p, std::vector<int> &stack) {
        const std::vector<int> ids = children(p);
        // Pushed in reverse so the first child is on top. For children [4, 7, 9] the stack gets 9,
        // 7, 4, and 4 is taken first.
        stack.insert(stack.end(), ids.rbegin(), ids.rend());
    });
}

// ---------------------------------------------------------------- collecting

TSurnameCollector::TSurnameCollector(TSurnameListKind kind, bool separatePlaces)
    : m_kind(kind), m_separatePlaces(kind == TSurnameListKind::Foko && separatePlaces)
{
}

void TSurnameCollector::updateYears(TRow &row, const GenDate &date, const QString &place)
{
    // An empty year means the date gives none; the row is left as it is.
    const QString year = yearText(date);
    if (year.isEmpty())
        return;
    const bool tiny = m_kind == TSurnameListKind::TinyTafel;
    QString &von = row.cells[tiny ? tVon : fVon];
    QString &bis = row.cells[tiny ? tBis : fBis];
    // Text comparison. With von "1850", a year of "1820" replaces it (and, for Tiny Tafel, its
    // place), while "1850" again does not.
    if (von.isEmpty() || von > year) {
        von = year;
        if (tiny)
            row.cells[tOrtVon] = place.trimmed();
    }
    // An empty bis compares below any non-empty year, so the first year found sets it. An equal
    // year is not greater, so the first place stays.
    if (year > bis) {
        bis = year;
        if (tiny)
            row.cells[tOrtBis] = place.trimmed();
    }
}

void TSurnameCollector::add(const TExportPerson &p)
{
    // The surname is checked trimmed, but it is stored and keyed untrimmed.
    if (p.Nachname.trimmed().isEmpty())
        return;
    // m_separatePlaces can only be true for FOKO (see the constructor). The newline keeps "A" +
    // "BC" apart from "AB" + "C", as long as neither part holds a newline.
    const QString key = m_separatePlaces ? p.Nachname + u'\n' + p.Ort : p.Nachname;
    auto found = m_index.constFind(key);
    if (found == m_index.constEnd()) {
        TRow row;
        if (m_kind == TSurnameListKind::Foko) {
            row.cells = QStringList(fCount);
            row.cells[fName] = p.Nachname;
            // Without separate places, the Ort of the first person found with this surname stays
            // in the row.
            row.cells[fOrt] = p.Ort;
        } else {
            row.cells = QStringList(tCount);
            row.cells[tName] = p.Nachname;
            // Computed once per row. The key is the exact surname, so every person in the row has
            // the same one.
            row.cells[tSoundex] = tinyTafelSoundex(p.Nachname);
        }
        m_rows.push_back(std::move(row));
        // The index stores a position in m_rows; positions stay valid because m_rows only grows
        // until takeRows.
        found = m_index.insert(key, int(m_rows.size()) - 1);
    }
    TRow &row = m_rows[size_t(*found)];
    if (m_kind == TSurnameListKind::Foko) {
        updateYears(row, p.Geburt, QString());
        updateYears(row, p.Taufe, QString());
        updateYears(row, p.Tod, QString());
        updateYears(row, p.Bestattung, QString());
        // Filled from the first person with a non-blank Religion: "evangelisch" gives "ev". Blank
        // religions leave the cell open for later persons.
        if (row.cells[fBek].trimmed().isEmpty())
            row.cells[fBek] = p.Religion.left(2);
    } else {
        updateYears(row, p.Geburt, p.GeburtOrt);
        updateYears(row, p.Taufe, p.TaufeOrt);
    }
    // Counts every person added to the row, including those without any year.
    ++row.count;
}

std::vector<QStringList> TSurnameCollector::takeRows()
{
    const int countColumn = m_kind == TSurnameListKind::Foko ? fAnz : tAnzahl;
    std::vector<QStringList> rows;
    rows.reserve(m_rows.size());
    for (TRow &row : m_rows) {
        // The count is written into its cell only here. Before this call the column is empty.
        row.cells[countColumn] = QString::number(row.count);
        rows.push_back(std::move(row.cells));
    }
    // Both the rows and the index are cleared together, so the next add starts a fresh row list.
    m_rows.clear();
    m_index.clear();
    sortSurnameRows(rows, 0);
    return rows;
}

void sortSurnameRows(std::vector<QStringList> &rows, int column)
{
    // German collation with case ignored: "müller" and "Müller" compare equal, and the stable sort
    // keeps them in the order found.
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // One sort key per row instead of a collation per comparison.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows.size());
    for (const QStringList &row : rows)
        keys.push_back(collator.sortKey(row.value(column)));
    // Positions are sorted instead of rows, so each key stays aligned with its row.
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&keys](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<QStringList> sorted;
    sorted.reserve(rows.size());
    // Rows are moved in their new order; the old vector is left with moved-from entries until it
    // is replaced.
    for (size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

// ---------------------------------------------------------------- building

TSurnameBuild buildSurnameList(TAhnenDB &db, const TSurnameListOptions &options)
{
    TSurnameCollector collector(options.kind, options.separatePlaces);
    TSurnameBuild build;
    // The total is the record count of the whole person table, even for a walk that visits fewer
    // persons.
    TProgressGuard progress(u"Liste erstellen"_s, db.personTable().recordCount());
    qint64 seen = 0;
    const TVisitPerson visit = [&](const TExportPerson &p) {
        collector.add(p);
        // The progress is stepped only on every 256th person: seen = 256 gives 256 % 256 == 0, so
        // step(256) runs. A false from step stops the build.
        return ++seen % 256 != 0 || progress.step(seen);
    };
    const TReadPerson read = [&db](int id) -> std::optional<TExportPerson> {
        const std::unique_ptr<TPersonDetail> p = db.getPersonDetail(id);
        // A missing detail, or one with Id <= 0, reads as no person, so the walk ends that branch.
        if (!p || p->Id <= 0)
            return std::nullopt;
        return fromDetail(*p);
    };
    try {
        switch (options.scope) {
        case TPersonScope::Gesamt:
            build.stopped = !readWholeDatabase(db, visit);
            break;
        case TPersonScope::Vorfahren:
            build.stopped = !walkAncestors(options.startId, read, visit);
            break;
        case TPersonScope::Nachkommen:
            build.stopped = !walkDescendants(
                options.startId, read,
                [&db](const TExportPerson &p) {
                    // getChildren receives a TPerson holding only the walked person's Id and
                    // Geschlecht.
                    TPerson person;
                    person.Id = p.Id;
                    person.Geschlecht = p.Geschlecht;
                    std::vector<int> ids;
                    const std::unique_ptr<TChildren> children = db.getChildren(person);
                    // The child ids are kept in the order getChildren returns them.
                    for (int i = 0; i < children->count(); ++i)
                        ids.push_back(children->at(i)->Id);
                    return ids;
                },
                visit);
            break;
        }
    } catch (const EDBEngineError &e) {
        // After an engine error, stopped keeps its default of false and the rows collected so far
        // are still taken below.
        build.error = e.message();
    }
    build.rows = collector.takeRows();
    return build;
}

QStringList surnameListHeaders(TSurnameListKind kind)
{
    // Eleven headers, matching fCount; the Tiny Tafel list has seven, matching tCount.
    if (kind == TSurnameListKind::Foko)
        return {u"Name"_s, u"Ort"_s, u"von"_s, u"bis"_s, u"Anz"_s, u"Bek"_s, u"Staat"_s, u"PLZ-KZ"_s, u"Ter"_s,
                u"MK"_s, u"MKZ"_s};
    return {u"Name"_s, u"Soundex"_s, u"von"_s, u"bis"_s, u"Ort (von)"_s, u"Ort (bis)"_s, u"Anzahl"_s};
}

// ---------------------------------------------------------------- the table

TSurnameTable::TSurnameTable(TSurnameListKind kind, QObject *parent)
    : QAbstractTableModel(parent), m_headers(surnameListHeaders(kind))
{
}

void TSurnameTable::setRows(std::vector<QStringList> rows)
{
    // A full reset, so views read every row again.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void TSurnameTable::sortByColumn(int column)
{
    beginResetModel();
    // Also a full reset: any selection or persistent index in the views does not follow the rows.
    sortSurnameRows(m_rows, column);
    endResetModel();
}

int TSurnameTable::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TSurnameTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant TSurnameTable::data(const QModelIndex &index, int role) const
{
    // Every role except display and edit gets an empty value.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // value() gives an empty string for a column beyond the row's length.
    return m_rows[size_t(index.row())].value(index.column());
}

bool TSurnameTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // The cell is written in place, and only that one cell is reported as changed.
    m_rows[size_t(index.row())][index.column()] = value.toString();
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant TSurnameTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_headers.value(section);
    // The vertical header shows row numbers from 1.
    return section + 1;
}

Qt::ItemFlags TSurnameTable::flags(const QModelIndex &index) const
{
    // Every valid cell is editable.
    return QAbstractTableModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool TSurnameTable::removeRows(int row, int count, const QModelIndex &parent)
{
    // The whole range must lie inside the rows: row 8 with count 3 is refused when there are 10
    // rows.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    endRemoveRows();
    return true;
}

bool TSurnameTable::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                             const QModelIndex &destinationParent, int destinationChild)
{
    // A destination inside the moved block, or right after it, would be a no-op and is refused.
    // For sourceRow 2 with count 3, destinations 2 to 5 are refused.
    if (sourceParent.isValid() || destinationParent.isValid() || sourceRow < 0 || count <= 0
        || sourceRow + count > rowCount() || destinationChild < 0 || destinationChild > rowCount()
        || (destinationChild >= sourceRow && destinationChild <= sourceRow + count))
        return false;
    beginMoveRows(sourceParent, sourceRow, sourceRow + count - 1, destinationParent, destinationChild);
    std::vector<QStringList> moved(std::make_move_iterator(m_rows.begin() + sourceRow),
                                   std::make_move_iterator(m_rows.begin() + sourceRow + count));
    m_rows.erase(m_rows.begin() + sourceRow, m_rows.begin() + sourceRow + count);
    // destinationChild counts positions before the removal. Moving row 2 (count 1) to 6 in ten
    // rows: after the erase, the block is inserted at 5, just before the old row 6.
    const int at = destinationChild > sourceRow ? destinationChild - count : destinationChild;
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
    endMoveRows();
    return true;
}
