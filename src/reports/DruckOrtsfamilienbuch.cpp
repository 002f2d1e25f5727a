/*
 * Searches the database for the persons of a local family book, orders them, and prints each as a
 * numbered paragraph with cross-references. searchFamilyBook walks every person in Id order and
 * tests it with TOFBSearch::matches. It reads the Bürgerort only for persons that pass the cheaper
 * tests, then sorts by entry text and, for date order, runs the parent passes.
 * TDruckOFB::printBody maps each Id to its book position and hands that map to TAttrPrinterOFB.
 * TAttrPrinterOFB then prints " »N)" after every relative who is in the book.
 */
#include "reports/DruckOrtsfamilienbuch.h"
#include "base/DateText.h"
#include "base/TextOrder.h"
#include "base/TextUtils.h"
#include "base/UserInterface.h"
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/PersonIterator.h"
#include "store/StoreSettings.h"

#include <algorithm>
#include <numeric>

namespace {

bool known(const GenDate &date)
{
    return normalizeGenDate(date) != kNoDate;
}

// isoDate of Geburt when known, else of Taufe when known, else of no date.
QString bookDate(const TPerson &person)
{
    if (known(person.Geburt))
        return isoDate(person.Geburt);
    if (known(person.Taufe))
        return isoDate(person.Taufe);
    return isoDate(kNoDate);
}

bool textMatches(const QString &text, const QString &value, int mode)
{
    // The pattern is trimmed and upper-cased before comparing; a blank pattern accepts every
    // value.
    const QString pattern = upperCase(text.trimmed());
    return pattern.isEmpty() || matchesText(pattern, value, mode);
}

// The entries sorted by their texts; equal texts keep the walk's order.
std::vector<int> sortedOrder(const std::vector<TOFBEntry> &entries)
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    for (const TOFBEntry &entry : entries)
        keys.push_back(textSortKey(entry.text));
    std::vector<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    // Indices are sorted rather than the entries themselves, and the sort is stable. For example,
    // texts ["B","A","B"] give the order [1,0,2].
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    return order;
}

} // namespace

bool TOFBSearch::matches(const TPerson &person, const QString &buergerOrt) const
{
    if (!womenToo && person.Geschlecht != 0)
        return false;
    // bool2: a person matches the name by Nachname or by Famname.
    if (!textMatches(name, person.Nachname, vergleichName)
        && !(marriedName && textMatches(name, person.Famname, vergleichName)))
        return false;
    // The buergerOrt passed in is compared against the same pattern; searchFamilyBook clears that
    // pattern, so it passes an empty Bürgerort and still gets a match.
    if (!textMatches(ort, person.Ort, vergleichOrt) || !textMatches(buergerort, buergerOrt, vergleichBuergerort))
        return false;
    const QString lower = isoDate(geburtStart);
    // ISO dates sort correctly as plain strings, so "9999-99-99" is above every real date. When
    // geburtStart is kNoDate, the lower bound equals what bookDate returns for an undated person,
    // so such a person passes.
    const QString upper = known(geburtEnd) ? isoDate(geburtEnd) : u"9999-99-99"_s;
    const QString date = bookDate(person);
    return lower <= date && date <= upper;
}

QString TOFBSearch::entryText(const TPerson &person) const
{
    if (sortByName)
        return person.Nachname + u' ' + person.Vorname + u", "_s + isoDate(person.Geburt);
    const QString date = known(person.Geburt) ? isoDate(person.Geburt)
                       : known(person.Taufe)  ? isoDate(person.Taufe)
                                              : QString(10, u' ');
    return date + u": "_s + person.identText();
}

QString ofbTitle(const QString &name, const QString &ort)
{
    const QString n = name.trimmed(), o = ort.trimmed();
    if (n.isEmpty() && o.isEmpty())
        return u"Ortsfamilienbuch"_s;
    QString inner;
    if (!n.isEmpty())
        inner = u"Name: "_s + n;
    if (!n.isEmpty() && !o.isEmpty())
        inner += u"; "_s;
    if (!o.isEmpty())
        inner += u"Ort: "_s + o;
    return u"Ortsfamilienbuch ("_s + inner + u')';
}

std::optional<std::vector<TOFBEntry>> searchFamilyBook(TAhnenDB &db, const TOFBSearch &search, int limit)
{
    TUserInterface &ui = userInterface();
    ui.showStatus(u"Bestehende Listeneinträge werden gelöscht..."_s);
    ui.showStatus(u"Personen werden gesucht, bitte warten..."_s);
    std::vector<TOFBEntry> entries;
    // The Bürgerort test is split off: the walk tests everything else on the list columns, and the
    // detail record is read only for persons that pass.
    const bool needsBuergerort = !search.buergerort.trimmed().isEmpty();
    TOFBSearch withoutBuergerort = search;
    withoutBuergerort.buergerort.clear();
    bool more = false;   // a further person would match beyond the limit
    {
        TProgressGuard progress(u"Ortsfamilienbuch"_s, 0);
        TPersonIterator walk(db, u"id"_s);
        TPerson person;
        qint64 done = 0;
        for (bool next = walk.currentInto(person); next; next = walk.nextInto(person)) {
            // A false step means the user stopped the search; the result is nullopt and no partial
            // list is returned.
            if (!progress.step(++done))
                return std::nullopt;
            if (!withoutBuergerort.matches(person, QString()))
                continue;
            if (needsBuergerort) {
                // Only the list columns were read; the Bürgerort only for
                // persons that passed the other tests.
                const std::unique_ptr<TPersonDetail> detail = walk.current();
                if (!detail || !textMatches(search.buergerort, detail->BuergerOrt, search.vergleichBuergerort))
                    continue;
            }
            // The check comes before the push, so at most limit entries are kept. For example,
            // with limit 2 and three matches, two entries are kept and more becomes true.
            if (int(entries.size()) >= limit) {
                more = true;
                break;
            }
            entries.push_back({person.Id, person.Vater, person.Mutter, search.entryText(person)});
        }
    }
    const std::vector<int> sorted = sortedOrder(entries);
    std::vector<int> order = sorted;
    // The text order is always computed; with date order the parent passes reorder it, starting
    // from that sorted order.
    if (!search.sortByName) {
        const TOFBPassResult passes = ofbParentPasses(entries, sorted, [&ui](int pass) {
            ui.showStatus(u"Personeneinträge werden sortiert. Durchgang %1 ..."_s.arg(pass));
        });
        if (passes.onCycle > 0)
            ui.logMessage(u"Ortsfamilienbuch: %1 Personen mit zirkulären Eltern-Kind-Beziehungen werden beim "
                          u"Sortieren nicht als Eltern berücksichtigt."_s.arg(passes.onCycle));
        if (passes.capped)
            ui.logMessage(u"Ortsfamilienbuch: Das Sortieren wurde nach %1 Durchgängen beendet."_s.arg(passes.passes));
        order = passes.order;
    }
    std::vector<TOFBEntry> book;
    book.reserve(entries.size());
    for (const int e : order)
        book.push_back(std::move(entries[size_t(e)]));
    ui.showStatus(more ? u"%1 Personen angezeigt. Weitere Personen erfüllen das Suchkriterium."_s.arg(book.size())
                       : u"%1 Personen gefunden."_s.arg(book.size()));
    return book;
}

// --- the paragraph

void TAttrPrinterOFB::printHead(const QString &label, TPrintArea &area, TAttrPrinterHost &host)
{
    const QString name = surnameFirst ? m_person->surnameFirstName() : m_person->displayName();
    // Without numbering the name stands alone, with no bracket before it.
    const QString head = label.isEmpty() ? name : label + u") "_s + name;
    // A head is wrapped only when it starts a line and is wider than the area; otherwise it
    // continues on the current line.
    if (area.x <= area.left && host.printer().textWidth(head) > area.right - area.left)
        printWrapped(head, area, host);
    else
        printChunk(head, area, host);
}

void TAttrPrinterOFB::printReference(int id, TPrintArea &area, TAttrPrinterHost &host)
{
    // Without a map, or for an Id outside the book, the number is 0 and nothing is printed.
    const int number = bookNumbers ? bookNumbers->value(id, 0) : 0;
    if (number <= 0)
        return;
    TPagePrinter &printer = host.printer();
    // The previous bold state is restored, so a reference inside bold text leaves the bold text
    // unchanged.
    const bool wasBold = printer.bold();
    printer.setBold(true);
    printWrapped(u" »"_s + QString::number(number) + u')', area, host);
    printer.setBold(wasBold);
}

void TAttrPrinterOFB::printRelatives(const TAttributeSet &set, TPrintArea &area, TAttrPrinterHost &host)
{
    TPersonDetail &person = *m_person;
    auto parent = [&](const QString &caption, int id, TPerson &(TPersonDetail::*read)()) {
        // A parent Id of 0 or less means no parent. A record read back with an Id of 0 or less is
        // also skipped.
        if (id <= 0)
            return;
        const TPerson &p = (person.*read)();
        if (p.Id <= 0)
            return;
        newLineIfNeeded(area, host);
        printWrapped(caption + relativeText(p, set), area, host);
        printReference(p.Id, area, host);
    };
    if (set[26])
        parent(u"Vater: "_s, person.Vater, &TPersonDetail::father);
    if (set[27])
        parent(u"Mutter: "_s, person.Mutter, &TPersonDetail::mother);
    if (set[25] && person.partners().count() > 0) {
        newLineIfNeeded(area, host);
        printBold(u"Ehen/Partnerschaften: "_s, area, host);
        TPartners &partners = person.partners();
        // Partners are numbered from 1 in their stored order. A partner without a record gets its
        // number and date but no text or reference.
        for (int n = 1; n <= partners.count(); ++n) {
            const TPartner &m = *partners.at(n - 1);
            // The date without qualifier, also for qualifier 5.
            const QString date = storeSettings().DatumJahr ? yearText(m.Heirat) : formatGenDate(m.Heirat);
            newLineIfNeeded(area, host);
            printWrapped(QString::number(n) + u": "_s + date + u' ' + (m.Partner ? relativeText(*m.Partner, set) : QString()),
                         area, host);
            if (m.Partner)
                printReference(m.Partner->Id, area, host);
        }
    }
    if (set[28] && person.children().count() > 0) {
        newLineIfNeeded(area, host);
        printBold(u"Kinder: "_s, area, host);
        TChildren &children = person.children();
        for (int n = 1; n <= children.count(); ++n) {
            const TPerson &child = *children.at(n - 1);
            newLineIfNeeded(area, host);
            printWrapped(QString::number(n) + u": "_s + relativeText(child, set), area, host);
            printReference(child.Id, area, host);
        }
    }
    if (set[24] && person.links().count() > 0) {
        newLineIfNeeded(area, host);
        printBold(u"Weitere Beziehungen: "_s, area, host);
        TLinks &links = person.links();
        for (int i = 0; i < links.count(); ++i) {
            const TLink &link = *links.at(i);
            newLineIfNeeded(area, host);
            printWrapped(link.Text + u": "_s + (link.Person ? relativeText(*link.Person, set) : QString()), area, host);
            if (link.Person)
                printReference(link.Person->Id, area, host);
        }
    }
}

// --- the report

void TDruckOFB::printBody()
{
    useDataFont();
    setupPage();
    m_indent = printer().mmToX(options.Einruecken);
    m_numbers.clear();
    m_numbers.reserve(persons.size());
    // Only the first occurrence of an Id is numbered. For example, persons [7,9,7] give {7→1,
    // 9→2}, and references to 7 point to entry 1.
    for (qsizetype i = 0; i < persons.size(); ++i)
        if (!m_numbers.contains(persons.at(i)))
            m_numbers.insert(persons.at(i), int(i) + 1);
    m_book.bookNumbers = &m_numbers;
    m_book.surnameFirst = surnameFirst;
    TPrintArea area;
    area.left = area.x = m_page.left();
    // Adding 1 turns the page rectangle's inclusive right and bottom edges into exclusive limits.
    area.right = m_page.right() + 1;
    area.top = m_page.top();
    area.bottom = m_page.bottom() + 1;
    const int gap = 2 * m_boxY;
    for (qsizetype i = 0; i < persons.size(); ++i) {
        // When step returns false, printing ends after the blocks already printed.
        if (!step(i))
            return;
        std::unique_ptr<TPersonDetail> person = recordStore()->getPersonDetail(persons.at(i));
        if (person->Id <= 0)
            continue;
        // Labels use the list position, like m_numbers, so a skipped record leaves a gap in the
        // numbering instead of shifting later numbers.
        const QString label = options.numerieren ? QString::number(i + 1) : QString();
        // Each block starts two box heights below the end of the previous one.
        area.top = printPersonBlock(*person, label, area) + gap;
        m_current = nullptr;
    }
}
