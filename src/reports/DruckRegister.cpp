/*
 * Builds the birth, death and marriage registers. search walks the person table (or the marriage
 * table) once, keeps the rows whose source text matches the capitalised search text, and stores
 * one entry per hit whose line starts with its register date, so the collator's sort puts the list
 * in date order. printBody reads each listed person again and prints it as a block labelled with
 * that same date, while marriages are printed from the TPartner objects the entries hold.
 * registerDate and registerLine are shared by search, addPerson and printing, so all three date a
 * person alike.
 */
#include "reports/DruckRegister.h"
#include "base/DateText.h"
#include "base/TextUtils.h"
#include "base/UserInterface.h"
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/RowAccess.h"
#include "store/engine/Query.h"
#include "store/engine/Table.h"

namespace {

constexpr int kPersonLimit = 1000;
constexpr int kMarriageLimit = 500;

bool known(const GenDate &date)
{
    // Dates at or below kNoDate count as unknown, so they never supply a register date.
    return date > kNoDate;
}

} // namespace

GenDate registerDate(const TPerson &person, bool death, const std::array<bool, 4> &bools)
{
    const GenDate &first = death ? person.Tod : person.Geburt;
    const GenDate &second = death ? person.Bestattung : person.Taufe;
    // The four flags stand for birth, baptism, death and burial in this order, so the death
    // register reads slots 2 and 3. Example: with slot 2 false and slot 3 true, Tod is skipped and
    // Bestattung is returned when known.
    const int offset = death ? 2 : 0;
    if (bools[size_t(offset)] && known(first))
        return first;
    if (bools[size_t(offset) + 1] && known(second))
        return second;
    return GenDate();
}

QString registerLine(const GenDate &date, const QString &ident)
{
    // An empty date gives a line that starts with ": ", which sorts ahead of every dated line.
    return (date.isEmpty() ? QString() : isoDate(date)) + u": "_s + ident;
}

QString TDruckRegister::pattern() const
{
    // Surrounding blanks are dropped, so a text of only blanks is empty and matches every person
    // in search.
    return upperCase(searchText.trimmed());
}

bool TDruckRegister::search(TAhnenDB &db)
{
    entries.clear();
    const bool death = deathRegister();
    const QString upper = pattern();
    TProgressGuard progress(reportTitle(nullptr), db.personTable().recordCount());
    TQuery query(db.directory(), db.personTable().tableName());
    QStringList columns = personQueryColumns();
    // The two source columns are appended behind the person columns, so their indices are
    // sourceColumn and sourceColumn + 1, while readQueryPerson reads from column 0.
    const int sourceColumn = int(columns.size());
    columns << (death ? u"TodQuelle"_s : u"GeburtQuelle"_s) << (death ? u"BestattungQuelle"_s : u"TaufeQuelle"_s);
    query.setColumns(columns);
    query.addOrder(u"Id"_s);
    query.setProgress([](qint64 reached, qint64) { return userInterface().stepProgress(reached); });
    const int offset = death ? 2 : 0;
    bool more = false;
    while (query.next()) {
        // A source is tested only when its event is enabled, with the same flags registerDate uses
        // for the date.
        const bool taken = upper.isEmpty()
            || (options.bools[size_t(offset)] && matchesText(upper, query.text(sourceColumn), compareMode))
            || (options.bools[size_t(offset) + 1] && matchesText(upper, query.text(sourceColumn + 1), compareMode));
        if (!taken)
            continue;
        // The limit is checked only when a further match turns up, so `more` means at least one
        // person beyond the 1000 exists, and reading stops there.
        if (entries.size() == kPersonLimit) {
            more = true;
            break;
        }
        TPerson person;
        readQueryPerson(query, 0, person);
        TListEntry entry;
        entry.date = registerDate(person, death, options.bools);
        entry.text = registerLine(entry.date, person.identText());
        entry.personId = person.Id;
        entries.append(std::move(entry));
    }
    // Rows arrive in Id order, and sorting the date-led lines afterwards gives date order.
    m_collator.sort(entries);
    m_status = searchStatusText(entries.size(), more, u"Personen"_s, u"Personen"_s);
    // A stop by the user keeps the entries found so far but reports false.
    return !query.cancelled();
}

bool TDruckRegister::addPerson(TAhnenDB &db, int id)
{
    const std::unique_ptr<TPerson> person = db.getPerson(id);
    if (person->Id <= 0)
        return false;
    TListEntry entry;
    entry.date = registerDate(*person, deathRegister(), options.bools);
    entry.text = registerLine(entry.date, person->identText());
    entry.personId = person->Id;
    addEntry(std::move(entry));
    return true;
}

QString TDruckRegister::reportTitle(const TPersonDetail *) const
{
    return titleWord() + u' ' + searchText;
}

QString TDruckRegister::defaultTextFileName() const
{
    return u"kl-regis.txt"_s;
}

TPrintArea TDruckRegister::blockArea() const
{
    TPrintArea area;
    // A negative Einruecken counts as 0, and the left edge stays at least 20 mm from the right
    // one. Example: Einruecken 15 gives the page left + 15 mm unless the page is narrower than 35
    // mm.
    area.left = qMin(m_page.left() + qMax(0, options.Einruecken) * kUnitsPerMm, m_page.right() - 20 * kUnitsPerMm);
    // QRect's right() and bottom() are the last pixel inside, so +1 makes these edges exclusive.
    area.right = m_page.right() + 1;
    area.top = m_page.top();
    area.bottom = m_page.bottom() + 1;
    area.x = area.left;
    return area;
}

void TDruckRegister::printBody()
{
    useDataFont();
    setupPage();
    TPrintArea area = blockArea();
    const int gap = 2 * m_boxY;
    for (qsizetype i = 0; i < persons.size(); ++i) {
        if (!step(i))
            return;
        std::unique_ptr<TPersonDetail> person = recordStore()->getPersonDetail(persons.at(i));
        if (person->Id <= 0)
            continue;
        const QString label = formatGenDate(registerDate(*person, deathRegister(), options.bools)) + u": "_s;
        // Each following block starts two box margins below where the previous one ended.
        area.top = printPersonBlock(*person, label, area) + gap;
        // `person` is destroyed at the end of this iteration, and m_current is cleared before that
        // happens.
        m_current = nullptr;
    }
}

// ------------------------------------------------------------ marriages

bool TDruckEheRegister::search(TAhnenDB &db)
{
    entries.clear();
    const QString upper = pattern();
    TTable walk;
    walk.setDatabaseName(db.directory());
    walk.setTableName(db.eheTable().tableName());
    walk.open();
    TProgressGuard progress(reportTitle(nullptr), walk.recordCount());
    const TRowReader<TPartner> reader(walk);
    bool more = false;
    bool stopped = false;
    qint64 done = 0;
    for (walk.first(); !walk.eof(); walk.next()) {
        // Progress counts rows walked, not matches, and a false answer ends the walk and makes
        // search return false.
        if (!userInterface().stepProgress(++done)) {
            stopped = true;
            break;
        }
        // Shared ownership lets the entry keep the marriage, so printBody prints from it without
        // reading the table again.
        auto marriage = std::make_shared<TPartner>();
        reader.read(walk, *marriage);
        if (!upper.isEmpty() && !matchesText(upper, marriage->HeiratQuelle, compareMode))
            continue;
        if (entries.size() == kMarriageLimit) {
            more = true;
            break;
        }
        TListEntry entry;
        // An unknown marriage date leaves the entry undated, so its line sorts first.
        entry.date = known(marriage->Heirat) ? marriage->Heirat : GenDate();
        entry.text = registerLine(entry.date, coupleText(marriage->Mann, marriage->Frau));
        entry.marriage = std::move(marriage);
        entries.append(std::move(entry));
    }
    m_collator.sort(entries);
    m_status = searchStatusText(entries.size(), more, u"Ehen"_s, u"Ehen"_s);
    return !stopped;
}

void TDruckEheRegister::printBody()
{
    useDataFont();
    setupPage();
    TPrintArea area = blockArea();
    const int gap = 2 * m_boxY;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!step(i))
            return;
        TPartner &marriage = *entries.at(i).marriage;
        // A blank line before each block, as the person blocks have.
        printer().writeLineBreak();
        printer().writeLineBreak();
        area.top = printMarriageBlock(marriage, formatGenDate(marriage.Heirat) + u": "_s, area) + gap;
    }
}

int TDruckEheRegister::printMarriageBlock(TPartner &marriage, const QString &label, TPrintArea &area)
{
    TPagePrinter &p = printer();
    TPrintArea block = area;
    // The frame takes the full area, and with drawBox the text is inset by m_boxX and m_boxY on
    // every side.
    block.frameLeft = area.left;
    block.frameTop = area.top;
    block.frameRight = area.right;
    block.frameBottom = area.bottom;
    block.frameOpen = false;
    if (options.drawBox) {
        block.left += m_boxX;
        block.top += m_boxY;
        block.right -= m_boxX;
        block.bottom -= m_boxY;
    }
    block.x = block.left;
    // When not even one line fits above the bottom, the block starts on a new page.
    if (block.top + p.lineHeight() > block.bottom) {
        m_blockInProgress = false;
        newPage(block);
    }
    m_blockInProgress = true;
    const int bottom = m_engine.printMarriage(marriage, label, *this, block, area.level, attributeList());
    m_blockInProgress = false;
    if (!options.drawBox)
        return bottom;
    // The frame closes m_boxY below the last text, and the caller continues below the frame.
    const int frameBottom = bottom + m_boxY;
    p.drawLine(block.frameLeft, block.frameTop, block.frameLeft, frameBottom);
    p.drawLine(block.frameLeft, frameBottom, block.frameRight, frameBottom);
    p.drawLine(block.frameRight, frameBottom, block.frameRight, block.frameTop);
    // The top edge is left off when block.frameOpen is true after printing.
    if (!block.frameOpen)
        p.drawLine(block.frameLeft, block.frameTop, block.frameRight, block.frameTop);
    return frameBottom;
}
