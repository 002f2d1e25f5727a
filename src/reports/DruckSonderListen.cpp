/*
 * Builds the special lists. The name and place lists count the values of the ticked person columns
 * in TValueCounter and print them as groups of value and count columns. The top-ancestor list
 * reads the parents of all persons once and lets TDescendantLevels find who has descendants over
 * the requested generations. The address list takes the persons with Korrespondenz set and prints
 * them as address cells or writes them to a semicolon-separated file. Each search fills entries
 * and m_status and returns false when the user stopped it; each printBody walks its result through
 * step, and TTablePrinter keeps multi-line table rows together on one page.
 */
#include "reports/DruckSonderListen.h"
#include "base/SafeFile.h"
#include "base/UserInterface.h"
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/SexCode.h"
#include "store/engine/Collation.h"
#include "store/engine/Query.h"
#include "store/engine/Table.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace {

// The progress of a walk over "Person.DB" by a query: the row id reached of
// the highest one. False once the user asked to stop.
TQuery::TProgress queryProgress()
{
    // The total is not used; only the rows reached are reported, and a false answer ends the
    // query.
    return [](qint64 reached, qint64 total) {
        Q_UNUSED(total);
        return userInterface().stepProgress(reached);
    };
}

QString todayText()
{
    // The fallback date of the address list title, with the day first.
    return QDate::currentDate().toString(u"dd.MM.yyyy"_s);
}

} // namespace

// ---------------------------------------------------------------- counting

QString countedText(const QString &value, int count)
{
    return value + u' ' + QString::number(count);
}

QString frequencyText(const QString &value, int count)
{
    // Padding to seven characters aligns the counts on the right, so 5 and 12 compare as "      5"
    // and "     12" rather than by their first digits.
    return QString::number(count).rightJustified(7, u' ') + u' ' + value;
}

void TValueCounter::add(const QString &value)
{
    // Only the emptiness test trims; the key is counted as written.
    if (value.trimmed().isEmpty())
        return;
    ++m_counts[value];
}

QList<TListEntry> TValueCounter::entries(bool byFrequency, const TEntryCollator &collator) const
{
    QList<TListEntry> list;
    list.reserve(m_counts.size());
    for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it) {
        TListEntry entry;
        entry.value = it.key();
        entry.count = it.value();
        // In frequency mode the padded text serves only as the sort key, and the lines are
        // rewritten after the reversal.
        entry.text = byFrequency ? frequencyText(entry.value, entry.count) : countedText(entry.value, entry.count);
        list.append(std::move(entry));
    }
    collator.sort(list);
    if (byFrequency) {
        // Reversing the ascending order puts the highest count first. Example: Huber 5 and Meier 3
        // sort as "      3 Meier" then "      5 Huber" and come out as "Huber 5", "Meier 3".
        std::reverse(list.begin(), list.end());
        for (TListEntry &entry : list)
            entry.text = countedText(entry.value, entry.count);
    }
    return list;
}

// ------------------------------------------------------- name and place lists

QStringList TDruckNamensListe::fields() const
{
    QStringList list;
    if (nachname)
        list << u"Nachname"_s;
    if (famname)
        list << u"Famname"_s;
    if (vorname)
        list << u"Vorname"_s;
    return list;
}

QStringList TDruckOrtsListe::fields() const
{
    QStringList list;
    if (buergerort)
        list << u"Buergerort"_s;
    // The "Wohnort" tick reads the column Ort.
    if (wohnort)
        list << u"Ort"_s;
    if (andereOrte)
        list << u"GeburtOrt"_s << u"TaufeOrt"_s << u"TodOrt"_s << u"BestattungOrt"_s;
    return list;
}

bool TDruckNamensListe::search(TAhnenDB &db)
{
    entries.clear();
    const QStringList columns = fields();
    TValueCounter counter;
    bool done = true;
    // With no field ticked the table is not read, the list stays empty and the search counts as
    // completed.
    if (!columns.isEmpty()) {
        TProgressGuard progress(reportTitle(nullptr), db.personTable().recordCount());
        TQuery query(db.directory(), db.personTable().tableName());
        query.setColumns(columns);
        query.setProgress(queryProgress());
        while (query.next()) {
            // Each column counts separately, so a person whose Nachname and Famname are both
            // "Meier" adds 2 to "Meier".
            for (int i = 0; i < columns.size(); ++i)
                counter.add(query.text(i));
        }
        done = !query.cancelled();
    }
    entries = counter.entries(byFrequency, m_collator);
    m_status = u"%1 %2 gefunden."_s.arg(entries.size()).arg(foundWord());
    return done;
}

QString TDruckNamensListe::reportTitle(const TPersonDetail *) const
{
    return u"Namenliste"_s;
}

QString TDruckNamensListe::defaultTextFileName() const
{
    return u"kl-name.txt"_s;
}

QString TDruckOrtsListe::reportTitle(const TPersonDetail *) const
{
    return u"Ortsliste"_s;
}

QString TDruckOrtsListe::defaultTextFileName() const
{
    return u"kl-ort.txt"_s;
}

void TDruckNamensListe::printBody()
{
    useDataFont();
    setupPage();
    TPagePrinter &p = printer();
    // ints[0] is the number of value/count groups side by side, at least 1.
    const int groups = qMax(1, options.ints[0]);
    // Column widths are in millimetres; the number column is the printed width of
    // "10000", taken to millimetres here.
    const double pageMm = double(m_page.width()) / kUnitsPerMm;
    const double numberMm = double(p.textWidth(u"10000"_s)) / kUnitsPerMm;
    // Spacers of 5 mm stand between the groups. Example: a 180 mm page with 3 groups gives (180 −
    // 10) / 3 ≈ 56.7 mm per group, and the value column gets that width minus the count column.
    const double groupMm = (pageMm - 5.0 * (groups - 1)) / groups;
    QList<TPagePrinter::TColumn> columns;
    for (int g = 0; g < groups; ++g) {
        if (g > 0)
            columns.append({5.0, Qt::AlignLeft});
        // The value column keeps at least 1 mm even when the count column is as wide as the group.
        columns.append({qMax(1.0, groupMm - numberMm), Qt::AlignLeft});
        columns.append({numberMm, Qt::AlignRight});
    }
    TTablePrinter table(p, m_page, m_textOutput);
    const auto newPage = [this] { startPageWithTitle(reportTitle(nullptr)); };
    // Each row holds up to `groups` entries, so i advances by groups and step sees the index of
    // the row's first entry.
    for (qsizetype i = 0; i < entries.size(); i += groups) {
        if (!step(i))
            return;
        QStringList cells;
        for (int g = 0; g < groups && i + g < entries.size(); ++g) {
            // An empty cell fills each spacer column so the cells stay aligned with the columns;
            // the last row may have fewer cells than columns.
            if (g > 0)
                cells << QString();
            const TListEntry &entry = entries.at(i + g);
            cells << entry.value << QString::number(entry.count);
        }
        table.row(columns, cells, newPage);
    }
}

void TTablePrinter::row(const QList<TPagePrinter::TColumn> &columns, const QStringList &cells,
                        const std::function<void()> &newPage)
{
    QList<QStringList> lines;
    qsizetype height = 1;
    for (const QString &cell : cells) {
        lines << cell.split(u'\n');
        // The row is as tall as its cell with the most lines, and at least one line.
        height = qMax(height, lines.last().size());
    }
    const int rowHeight = int(height) * m_printer.lineHeight();
    // A new page starts only for paged output, only when the row is not already at the top, and
    // only when it would pass the bottom. A row taller than a page is therefore printed from the
    // top instead of breaking again.
    if (!m_textOutput && m_y > m_page.top() && m_y + rowHeight > m_page.bottom() + 1) {
        newPage();
        m_y = m_page.top();
    }
    for (qsizetype k = 0; k < height; ++k) {
        QStringList row;
        for (const QStringList &cell : std::as_const(lines))
            row << cell.value(k);
        m_y = m_printer.tableRow(m_y, columns, row);
    }
}

// ------------------------------------------------------------- top ancestors

void TDescendantLevels::addPerson(int id, quint8 sex, int vater, int mutter)
{
    // The index is the position in the parallel vectors; a repeated Id leaves m_index pointing to
    // its last occurrence.
    m_index.insert(id, int(m_ids.size()));
    m_ids.push_back(id);
    m_sex.push_back(sex);
    m_vater.push_back(vater);
    m_mutter.push_back(mutter);
}

int TDescendantLevels::indexOf(int id) const
{
    // Parent numbers of 0 or below mean no parent, and unknown numbers also give −1.
    return id > 0 ? m_index.value(id, -1) : -1;
}

void TDescendantLevels::compute(int generations)
{
    const int n = qMax(1, generations);
    const size_t count = m_ids.size();
    // Level k: the persons with descendants over k generations. Level 0 is
    // everybody; a person is in level k when a child of theirs (as
    // getChildren finds children: the father's side for a man, the
    // mother's for a woman, both for unknown sex) is in level k − 1.
    std::vector<int> below(count);
    std::iota(below.begin(), below.end(), 0);
    // Two slots per person, father then mother, are resolved once, so the level passes need no
    // hash look-ups.
    std::vector<int> parentIndex(2 * count, -1);
    for (size_t i = 0; i < count; ++i) {
        parentIndex[2 * i] = indexOf(m_vater[i]);
        parentIndex[2 * i + 1] = indexOf(m_mutter[i]);
    }
    std::vector<quint8> mark(count, 0);
    for (int level = 1; level <= n; ++level) {
        std::fill(mark.begin(), mark.end(), 0);
        std::vector<int> current;
        for (const int child : below) {
            const int father = parentIndex[2 * size_t(child)];
            const int mother = parentIndex[2 * size_t(child) + 1];
            // A father counts unless he is marked female and a mother unless she is marked male,
            // so a parent of unknown sex counts from either slot; mark keeps each parent once per
            // level.
            if (father >= 0 && m_sex[size_t(father)] != 1 && !mark[size_t(father)]) {
                mark[size_t(father)] = 1;
                current.push_back(father);
            }
            if (mother >= 0 && m_sex[size_t(mother)] != 0 && !mark[size_t(mother)]) {
                mark[size_t(mother)] = 1;
                current.push_back(mother);
            }
        }
        // Levels only shrink (level k ⊆ level k − 1); one that did not
        // shrink repeats itself in every later level.
        const bool settled = current.size() == below.size();
        below = std::move(current);
        // An empty level leaves no person marked, however many generations remain.
        if (settled || below.empty())
            break;
    }
    m_level.assign(count, 0);
    for (const int i : below)
        m_level[size_t(i)] = 1;
}

bool TDruckSpitzenahnen::search(TAhnenDB &db)
{
    entries.clear();
    TProgressGuard progress(reportTitle(nullptr), db.personTable().recordCount());
    struct TCandidate
    {
        int index;
        QString vorname, nachname, geburt;
    };
    TDescendantLevels levels;
    std::vector<TCandidate> candidates;
    // bools[0] restricts the candidates to men (sex 0).
    const bool menOnly = options.bools[0];
    {
        TQuery query(db.directory(), db.personTable().tableName());
        query.setColumns({u"Id"_s, u"Geschlecht"_s, u"Vater"_s, u"Mutter"_s, u"Vorname"_s, u"Nachname"_s,
                          u"Geburt"_s});
        query.setProgress(queryProgress());
        while (query.next()) {
            const int id = int(query.integer(0));
            const quint8 sex = sexFromText(query.text(1));
            const int vater = int(query.integer(2));
            const int mutter = int(query.integer(3));
            // Without father and mother: both numbers unset.
            if (vater <= 0 && mutter <= 0 && (sex == 0 || !menOnly))
                candidates.push_back({levels.count(), query.text(4), query.text(5), query.text(6)});
            levels.addPerson(id, sex, vater, mutter);
        }
        if (query.cancelled()) {
            // A stopped read reports nothing found and leaves entries empty.
            m_status = searchStatusText(0, false, u"Spitzenahnen"_s, u"Personen"_s);
            return false;
        }
    }
    levels.compute(options.ints[0]);
    // Only parentless persons with descendants over ints[0] generations remain.
    std::erase_if(candidates, [&](const TCandidate &c) { return !levels.has(c.index); });
    // The order of a walk by the index "Vorname;Nachname;Geburt" (each field
    // under the index's collation), equal keys by Id.
    const auto before = [&](const TCandidate &a, const TCandidate &b) {
        for (const auto field : {&TCandidate::vorname, &TCandidate::nachname, &TCandidate::geburt}) {
            const int c = compareCollated(a.*field, b.*field);
            if (c != 0)
                return c < 0;
        }
        return levels.id(a.index) < levels.id(b.index);
    };
    const size_t taken = std::min(candidates.size(), size_t(kLimit));
    // Only the first kLimit candidates need their order, so the rest stay unsorted; a tie on all
    // three texts falls back to Id.
    std::partial_sort(candidates.begin(), candidates.begin() + qsizetype(taken), candidates.end(), before);
    for (size_t i = 0; i < taken; ++i) {
        const std::unique_ptr<TPerson> person = db.getPerson(levels.id(candidates[i].index));
        addEntry(personEntry(*person));
    }
    // `more` is set when more than kLimit candidates qualified.
    m_status = searchStatusText(entries.size(), candidates.size() > taken, u"Spitzenahnen"_s, u"Personen"_s);
    return true;
}

bool TDruckSpitzenahnen::addPerson(TAhnenDB &db, int id)
{
    const std::unique_ptr<TPerson> person = db.getPerson(id);
    if (person->Id <= 0)
        return false;
    addEntry(personEntry(*person));
    return true;
}

QString TDruckSpitzenahnen::reportTitle(const TPersonDetail *) const
{
    return u"Spitzenahnen"_s;
}

QString TDruckSpitzenahnen::defaultTextFileName() const
{
    return u"kl-spitz.txt"_s;
}

void TDruckSpitzenahnen::printBody()
{
    useDataFont();
    setupPage();
    TPrintArea area;
    area.left = m_page.left();
    area.right = m_page.right() + 1;
    area.top = m_page.top();
    area.bottom = m_page.bottom() + 1;
    area.x = area.left;
    const int gap = 2 * m_boxY;
    for (qsizetype i = 0; i < persons.size(); ++i) {
        if (!step(i))
            return;
        std::unique_ptr<TPersonDetail> person = recordStore()->getPersonDetail(persons.at(i));
        if (person->Id <= 0)
            continue;
        // With numerieren each block is labelled by its place in the list, starting at 1.
        const QString label = options.numerieren ? QString::number(i + 1) : QString();
        area.top = printPersonBlock(*person, label, area) + gap;
        m_current = nullptr;
    }
}

// ---------------------------------------------------------------- addresses

QString salutation(quint8 sex)
{
    // Sex 0 gives "Herr", 1 gives "Frau", and any other value gives no salutation.
    return sex == 0 ? u"Herr"_s : sex == 1 ? u"Frau"_s : QString();
}

QString csvField(const QString &value)
{
    // A phone number, a number or a date: digits with blanks and ()/.-+.
    static const QRegularExpression plain(u"^[+-][0-9 ()/.+-]*[0-9][0-9 ()/.+-]*$"_s);
    QString field = value;
    if (!field.isEmpty()) {
        const QChar first = field.front();
        // "=SUM(A1)" becomes "'=SUM(A1)" and "-x" becomes "'-x", while "-5" matches `plain` and
        // stays as written.
        if (first == u'=' || first == u'@' || ((first == u'+' || first == u'-') && !plain.match(field).hasMatch()))
            field.prepend(u'\'');
    }
    if (field.contains(u';') || field.contains(u',') || field.contains(u'"') || field.contains(u'\r')
        || field.contains(u'\n'))
        field = u'"' + field.replace(u"\""_s, u"\"\""_s) + u'"';
    return field;
}

QString csvLine(const QStringList &fields)
{
    QStringList safe;
    for (const QString &field : fields)
        safe << csvField(field);
    return safe.join(u';');
}

bool TDruckAddressListe::search(TAhnenDB &db)
{
    entries.clear();
    TProgressGuard progress(reportTitle(nullptr), db.personTable().recordCount());
    TQuery query(db.directory(), db.personTable().tableName());
    query.setColumns({u"Id"_s});
    query.addCondition({u"Korrespondenz"_s, TQueryOp::Equal, 1, {}});
    // The order of a walk by the index "Vorname;Nachname;Geburt".
    query.addOrder(u"Vorname"_s);
    query.addOrder(u"Nachname"_s);
    query.addOrder(u"Geburt"_s);
    query.setProgress(queryProgress());
    // One row beyond kLimit is requested so that its arrival can set `more`.
    query.setLimit(kLimit + 1);
    bool more = false;
    while (query.next()) {
        if (entries.size() == kLimit) {
            more = true;
            break;
        }
        const std::unique_ptr<TPerson> person = db.getPerson(int(query.integer(0)));
        // Rows whose person cannot be read are skipped and do not count towards the limit.
        if (person->Id > 0)
            addEntry(personEntry(*person));
    }
    m_status = searchStatusText(entries.size(), more, u"Personen"_s, u"Personen"_s);
    return !query.cancelled();
}

bool TDruckAddressListe::addPerson(TAhnenDB &db, int id)
{
    const std::unique_ptr<TPerson> person = db.getPerson(id);
    if (person->Id <= 0)
        return false;
    addEntry(personEntry(*person));
    return true;
}

QString TDruckAddressListe::reportTitle(const TPersonDetail *) const
{
    return u"Adressliste vom "_s + (dateText.isEmpty() ? todayText() : dateText);
}

QString TDruckAddressListe::defaultTextFileName() const
{
    return u"kl-adresse.txt"_s;
}

QStringList TDruckAddressListe::addressLines(const TPersonDetail &person) const
{
    QStringList lines;
    if (options.bools[0])
        lines << salutation(person.Geschlecht);
    // The married name (Famname) is preferred over Nachname.
    const QString surname = person.Famname.isEmpty() ? person.Nachname : person.Famname;
    const QString name = (person.Vorname.isEmpty() ? QString() : person.Vorname + u' ') + surname;
    if (!name.isEmpty())
        lines << name;
    // The street, postcode and place, and country lines are added even when empty.
    lines << person.Strasse;
    lines << (person.PLZ.isEmpty() ? QString() : person.PLZ + u' ') + person.AdressOrt;
    lines << person.Land;
    if (options.bools[1])
        lines << person.Telefon;
    // A closing blank line separates this address from the one below it in the table.
    lines << QString();
    return lines;
}

QStringList TDruckAddressListe::csvFields(const TPersonDetail &person) const
{
    QStringList fields;
    if (options.bools[0])
        fields << salutation(person.Geschlecht);
    // The salutation and phone fields appear only when ticked, so a file has 6, 7 or 8 columns.
    fields << person.Vorname << (person.Famname.isEmpty() ? person.Nachname : person.Famname) << person.Strasse
           << person.PLZ << person.AdressOrt << person.Land;
    if (options.bools[1])
        fields << person.Telefon;
    return fields;
}

TResult<void> TDruckAddressListe::writeCsvFile(const QString &path) const
{
    QString text;
    for (const TListEntry &entry : entries) {
        // The persons are read again from the store, and an entry whose person is missing writes
        // no line.
        const std::unique_ptr<TPersonDetail> person = recordStore()->getPersonDetail(entry.personId);
        if (person->Id <= 0)
            continue;
        text += csvLine(csvFields(*person)) + u"\r\n"_s;
    }
    return writeFileSafely(path, QByteArray("\xEF\xBB\xBF") + text.toUtf8());
}

void TDruckAddressListe::printBody()
{
    useDataFont();
    setupPage();
    const int n = qMax(1, options.ints[0]);
    const double widthMm = double(m_page.width()) / kUnitsPerMm / n;
    // ints[0] columns of equal width share the page width.
    const QList<TPagePrinter::TColumn> columns(n, TPagePrinter::TColumn{widthMm, Qt::AlignLeft});
    TTablePrinter table(printer(), m_page, m_textOutput);
    const auto newPage = [this] { startPageWithTitle(reportTitle(nullptr)); };
    for (qsizetype i = 0; i < persons.size(); i += n) {
        if (!step(i))
            return;
        QStringList cells;
        for (qsizetype k = i; k < i + n && k < persons.size(); ++k) {
            const std::unique_ptr<TPersonDetail> person = recordStore()->getPersonDetail(persons.at(k));
            // An unreadable person still takes a cell, so the other addresses keep their columns.
            cells << (person->Id > 0 ? addressLines(*person).join(u'\n') : QString());
        }
        table.row(columns, cells, newPage);
    }
}
