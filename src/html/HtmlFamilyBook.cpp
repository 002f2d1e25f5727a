/*
 * Writes a place family book site: an overview page, name, place and date registers, and one book
 * page with a numbered entry per marriage. run() first lets the base walk collect persons.
 * collectPerson then records, for each person, a book entry holding the surname, the spouse ids
 * and each child paired with its other parent. numberFamilies sorts these entries by surname and
 * gives them consecutive family numbers, and fillChildFamilies maps each child to the family it
 * comes from. Only after that are pages written, because registers and entries link to book
 * anchors named by those numbers. m_book, m_bookOrder, m_indexOf and m_childFamily are cleared at
 * the start of each run.
 */
#include "html/HtmlFamilyBook.h"

#include "base/DateText.h"
#include "base/TextOrder.h"
#include "base/TextUtils.h"
#include "base/UserInterface.h"
#include "html/HtmlFile.h"
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/engine/Table.h"

#include <QDir>

#include <algorithm>
#include <numeric>

namespace {

// Base name of the book page; bookFileName adds the chosen extension.
const QString kBookBase = u"ofb"_s;

// Empty parts are skipped, so missing fields leave no doubled commas: {a, empty, b} gives "a, b".
THtml joinComma(const std::vector<THtml> &parts)
{
    THtml joined;
    for (const THtml &part : parts) {
        if (part.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += H(u", ");
        joined += part;
    }
    return joined;
}

} // namespace

QSet<QString> familyBookPlaceFilter(const QString &filter)
{
    QSet<QString> places;
    // Parts are split on ';', trimmed, and empty ones dropped. excluded() trims and upper-cases
    // the place the same way, so the two sides compare alike.
    for (const QString &part : upperCase(filter.trimmed()).split(u';')) {
        const QString place = part.trimmed();
        if (!place.isEmpty())
            places.insert(place);
    }
    return places;
}

THtmlFamilyBook::THtmlFamilyBook(TAhnenDB &db, THtmlOptions options, const QString &placeFilter)
    : THtmlGenerator(db, std::move(options)), m_excluded(familyBookPlaceFilter(placeFilter))
{
    // The book always uses style 3, whatever the window chose.
    m_options.cssStyle = 3;
    // The registers of the book use the person lists' check boxes and file
    // names; nothing else of the site is offered.
    using D = THtmlDocument;
    // These documents are turned off whatever the options said.
    for (const D d : {D::FirstNames, D::LastNames, D::Places, D::Buergerorte, D::Berufe, D::Quellen, D::ListQuelle,
                      D::Fotos, D::Persons})
        m_options.documents[size_t(d)] = false;
}

QString THtmlFamilyBook::bookFileName() const
{
    return kBookBase + u'.' + m_options.extension;
}

// Gives one number per marriage, or one for a person without marriages. For example, firstNumber 7
// with three spouses gives {7, 8, 9}. A person not in the book gives an empty list.
std::vector<int> THtmlFamilyBook::familyNumbers(int id) const
{
    const auto found = m_indexOf.constFind(id);
    if (found == m_indexOf.constEnd())
        return {};
    const TBookPerson &p = m_book[size_t(*found)];
    std::vector<int> numbers(std::max<size_t>(1, p.spouses.size()));
    std::iota(numbers.begin(), numbers.end(), p.firstNumber);
    return numbers;
}

bool THtmlFamilyBook::excluded(const QString &place) const
{
    return m_excluded.contains(upperCase(place.trimmed()));
}

void THtmlFamilyBook::collectPerson(TPersonDetail &person)
{
    // The index is taken before the base call, so m_book stays parallel to m_persons, which
    // numberFamilies indexes side by side.
    const int index = int(m_persons.size());
    THtmlGenerator::collectPerson(person);
    TBookPerson book{person.Nachname, {}, {}, 0};
    for (const auto &marriage : person.partners())
        book.spouses.push_back(marriage->Partner ? std::max(0, marriage->Partner->Id) : 0);
    for (const auto &child : person.children()) {
        if (child->Id <= 0)
            continue;
        // If this person is the father the other parent is the mother, and the reverse otherwise;
        // a non-positive id becomes 0, meaning unknown.
        const int other = child->Vater == person.Id ? child->Mutter : child->Vater;
        book.children.emplace_back(child->Id, std::max(0, other));
    }
    m_indexOf.insert(person.Id, index);
    m_book.push_back(std::move(book));
}

void THtmlFamilyBook::collectPlaces(const TPersonDetail &person, int index)
{
    using D = THtmlDocument;
    if (on(D::ListPlace)) {
        const std::pair<bool, const QString *> whole[] = {
            {m_options.placeOrt, &person.Ort},       {m_options.placeGeburt, &person.GeburtOrt},
            {m_options.placeTaufe, &person.TaufeOrt}, {m_options.placeTod, &person.TodOrt},
            {m_options.placeBestattung, &person.BestattungOrt}, {m_options.placeBuergerort, &person.BuergerOrt}};
        // Each ticked place field that is non-empty and not filtered out is added to the place
        // register under the person's index.
        for (const auto &[ticked, place] : whole) {
            if (ticked && !place->isEmpty() && !excluded(*place))
                m_places.add(*place, index);
        }
    }
    // The Bürgerort register depends only on its own document flag, not on the placeBuergerort
    // tick.
    if (on(D::ListBuergerort) && !person.BuergerOrt.isEmpty() && !excluded(person.BuergerOrt))
        m_buergerorte.add(person.BuergerOrt, index);
}

void THtmlFamilyBook::numberFamilies()
{
    // m_bookOrder starts as 0..n-1 and is then sorted into book order.
    m_bookOrder.resize(m_persons.size());
    std::iota(m_bookOrder.begin(), m_bookOrder.end(), 0);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(m_persons.size());
    for (const TBookPerson &p : m_book)
        keys.push_back(textSortKey(p.nachname));
    // Sorted by the collated surname key, with ties broken by the base sort key; being stable,
    // fully equal entries keep their walk order.
    std::stable_sort(m_bookOrder.begin(), m_bookOrder.end(), [&](int a, int b) {
        if (const int c = keys[size_t(a)].compare(keys[size_t(b)]); c != 0)
            return c < 0;
        return QString::compare(m_persons[size_t(a)].sortKey, m_persons[size_t(b)].sortKey) < 0;
    });
    int next = 1;
    // Numbers run on across entries. For example, a first person with two marriages gets 1 and 2,
    // and the next starts at 3.
    for (const int index : m_bookOrder) {
        TBookPerson &p = m_book[size_t(index)];
        p.firstNumber = next;
        next += int(std::max<size_t>(1, p.spouses.size()));
    }
    // next stops one past the last number used, so m_families is the count of numbers given out.
    m_families = next - 1;
}

void THtmlFamilyBook::fillChildFamilies()
{
    // The child map is built only when attr(28) is set; otherwise childFamily finds nothing and no
    // "aus" links appear.
    if (!attr(28))
        return;
    auto setChild = [this](int child, int number) {
        // A child whose parents both have book entries is met twice; the parent earlier in book
        // order wins, and the later attempt is only logged.
        if (m_childFamily.contains(child)) {
            userInterface().logMessage(u"[THtmlOFB.setChildFromId] Entry for childId "_s + QString::number(child)
                                       + u" already set!"_s);
            return;
        }
        m_childFamily.insert(child, number);
    };
    // The same blocks, in the same order, as writeFamilyEntry writes them.
    for (const int index : m_bookOrder) {
        const TBookPerson &p = m_book[size_t(index)];
        const size_t entries = std::max<size_t>(1, p.spouses.size());
        for (size_t m = 0; m < entries; ++m) {
            const int number = p.firstNumber + int(m);
            // Children with no known other parent belong to the first entry; children of a known
            // spouse belong to that marriage's number.
            if (m == 0) {
                for (const auto &[child, other] : p.children) {
                    if (other == 0)
                        setChild(child, number);
                }
            }
            if (m < p.spouses.size() && p.spouses[m] > 0) {
                for (const auto &[child, other] : p.children) {
                    if (other == p.spouses[m])
                        setChild(child, number);
                }
            }
        }
    }
}

TResult<TJobEnd> THtmlFamilyBook::run()
{
    // A non-empty text from prepareDirectory aborts the run before anything is written.
    if (const QString problem = prepareDirectory(); !problem.isEmpty())
        return resultError(problem);
    m_summary = THtmlRunSummary();
    m_book.clear();
    m_bookOrder.clear();
    m_indexOf.clear();
    m_childFamily.clear();
    m_families = 0;
    try {
        // Progress counts two passes over the person table: the walk, then the writing of the
        // book, which continues from the walked count.
        const qint64 total = qint64(m_db.personTable().recordCount()) * 2;
        TProgressGuard progress(u"Ortsfamilienbuch erstellen"_s, total);
        writeFile(u"kinlore.css"_s, [this](THtmlFile &file) { file.put(THtml::raw(styleSheet())); }, false);
        writeFile(documentFileName(THtmlDocument::Start), [this](THtmlFile &file) { writeOverview(file); });
        if (!walkPersons(progress))
            return TJobEnd::Cancelled;
        // Order matters here: registers use familyNumbers and entries use childFamily, so
        // numbering and the child map must come before any page is written.
        orderCollections();
        numberFamilies();
        fillChildFamilies();
        using D = THtmlDocument;
        // Each list page is written only if its document is on.
        for (const D document : {D::ListFirstName, D::ListLastName, D::ListPlace, D::ListBuergerort, D::ListBeruf,
                                 D::ListBirth, D::ListDeath}) {
            if (!on(document))
                continue;
            writeFile(documentFileName(document), [&](THtmlFile &file) {
                writePageHead(file, titleOf(document), THtml());
                if (document == D::ListBirth)
                    writeBookDateList(file, m_births, u"Geburts- und Taufdatumverzeichnis "_s);
                else if (document == D::ListDeath)
                    writeBookDateList(file, m_deaths, u"Sterbe- bzw. Bestattungsdatumverzeichnis "_s);
                else
                    writeBookRegister(file, document);
                writePageFoot(file);
            });
        }
        // A stop while the book is written leaves the book of an earlier
        // run as it was: the page is replaced only when complete.
        writeFile(bookFileName(), [&](THtmlFile &file) {
            writePageHead(file, H(u"Ortsfamilienbuch ") + T(m_options.title), pictureScript());
            writeBook(file, progress);
            writePageFoot(file);
        });
    } catch (const EHtmlWrite &e) {
        userInterface().errorBox(e.text);
        return resultError(e.text);
    } catch (const TJobEnd &) {
        return TJobEnd::Cancelled;
    }
    userInterface().informationBox(u"Dateien wurden erstellt."_s);
    return TJobEnd::Done;
}

void THtmlFamilyBook::writeOverview(THtmlFile &file)
{
    writePageHead(file, H(u"Uebersicht Ortsfamilienbuch ") + T(m_options.title), THtml());
    file.line(H(u"<div align=center><h1>Uebersicht Ortsfamilienbuch ") + T(m_options.title) + H(u"</h1></div>"));
    file.line(H(u"<div align=center><a href=\"") + T(bookFileName()) + H(u"\">Ortsfamilienbuch</a></div>"));
    file.line(H(u"<div align=center><h3>Verzeichnisse</h3></div>"));
    using D = THtmlDocument;
    const std::pair<D, QString> links[] = {
        {D::ListFirstName, u"Vornamenverzeichnis"_s},
        {D::ListLastName, u"Familienamenverzeichnis"_s},
        {D::ListPlace, u"Ortsnamenverzeichnis"_s},
        {D::ListBuergerort, u"Bürgerortsverzeichnis"_s},
        {D::ListBeruf, u"Berufsverzeichnis"_s},
        {D::ListBirth, u"Geburtsdatum- bzw. Taufdatumverzeichnis"_s},
        {D::ListDeath, u"Todesdatum- bzw. Bestattungsdatumverzeichnis"_s},
    };
    file.line(H(u"<div align=center><table col=3>"));
    file.line(H(u"<tr>"));
    // Two links per row: after the first link comes a spacer cell, and after the second the row is
    // closed and inRow reset. Three lists give link, spacer, link, new row, link, spacer.
    int inRow = 0;
    for (const auto &[document, text] : links) {
        if (!on(document))
            continue;
        file.line(H(u"<td><a href=\"") + T(documentFileName(document)) + H(u"\">") + T(text) + H(u"</a></td>"));
        if (++inRow == 1) {
            file.line(H(u"<td>&nbsp;</td>"));
        } else {
            file.line(H(u"</tr><tr>"));
            inRow = 0;
        }
    }
    file.line(H(u"</tr></table>"));
    file.line(H(u"</div>"));
    writePageFoot(file);
}

THtml THtmlFamilyBook::familyLinks(int id) const
{
    // Links are separated by spaces, each pointing to the anchor named by a family number in the
    // book page.
    THtml links;
    for (const int n : familyNumbers(id)) {
        if (!links.isEmpty())
            links += H(u" ");
        links += H(u"<a href=\"") + T(bookFileName()) + H(u"#") + THtml::number(n) + H(u"\">")
                 + classSpan(u"personref"_s, T(u"«"_s + QString::number(n) + u'»')) + H(u"</a>");
    }
    return links;
}

THtml THtmlFamilyBook::bookLink(const TPerson &person, bool withSurname)
{
    // A person without a book entry is written without links, and personEntry gets false as its
    // second argument.
    if (!m_indexOf.contains(person.Id))
        return classSpan(u"personref"_s, personEntry(person, false, withSurname));
    return classSpan(u"personref"_s, personEntry(person, true, withSurname) + H(u" ") + familyLinks(person.Id));
}

void THtmlFamilyBook::writeBook(THtmlFile &file, TProgressGuard &progress)
{
    file.line(H(u"<h1><div align=center>Ortsfamilienbuch ") + T(m_options.title) + H(u"</div></h1>"));
    file.line(backLinks());
    TProgressThrottle throttle;
    throttle.restart();
    const qint64 walked = m_db.personTable().recordCount();
    qint64 done = 0;
    for (const int index : m_bookOrder) {
        // The throttle limits progress calls; a refused step throws, and run() turns that into
        // Cancelled.
        if (throttle.due() && !progress.step(walked + done))
            throw TJobEnd::Cancelled;
        ++done;
        const std::unique_ptr<TPersonDetail> person = m_db.getPersonDetail(m_persons[size_t(index)].id);
        // Each person is reloaded in full; one that cannot be loaded is skipped.
        if (!person || person->Id <= 0)
            continue;
        const TBookPerson &p = m_book[size_t(index)];
        const int entries = int(std::max<size_t>(1, p.spouses.size()));
        // Writes one entry per marriage, or a single entry, numbered from firstNumber.
        for (int m = 0; m < entries; ++m)
            writeFamilyEntry(file, *person, m, p.firstNumber + m);
    }
    file.line(H(u"<div align=center>") + backLinks() + H(u"</div>"));
}

std::vector<THtml> THtmlFamilyBook::personPieces(TPersonDetail &person, bool first, bool labelled)
{
    std::vector<THtml> pieces;
    // Birth and death are always offered, and baptism and burial only when attr(102) is set. A
    // piece is added only when its event text is non-empty, and symbol picks the eventSymbol.
    const struct
    {
        int symbol;
        const char16_t *cls;
        bool shown;
        DateQualifier q;
        const GenDate &date;
        const QString &place;
    } events[] = {
        {0, u"geburt", true, person.GeburtZusatz, person.Geburt, person.GeburtOrt},
        {1, u"taufe", attr(102), person.TaufeZusatz, person.Taufe, person.TaufeOrt},
        {2, u"tod", true, person.TodZusatz, person.Tod, person.TodOrt},
        {3, u"bestattung", attr(102), person.BestattungZusatz, person.Bestattung, person.BestattungOrt},
    };
    for (const auto &e : events) {
        const THtml text = classSpan(QString::fromUtf16(e.cls), eventShortText(e.q, e.date, e.place));
        if (e.shown && !text.isEmpty())
            pieces.push_back(eventSymbol(e.symbol) + H(u" ") + text);
    }
    if (attr(101)) {
        pieces.push_back(classSpan(u"ausbildung"_s, T(person.Ausbildung)));
        pieces.push_back(classSpan(u"beruf"_s, T(person.Beruf)));
    }
    // Comments appear only in the first entry. Later lines close the cell and open a new row of
    // the entry's table, so each line gets its own row.
    if (first && attr(21) && !person.Kommentar.isEmpty()) {
        THtml comments;
        for (const QString &line : person.Kommentar) {
            if (!comments.isEmpty())
                comments += H(u"</td></tr><tr><td>&nbsp;</td><td colspan=3>");
            comments += classSpan(u"kommentar"_s, T(line));
        }
        pieces.push_back(comments + H(u"<br>"));
    }
    auto labelledSpan = [&](const char16_t *label, const QString &cls, const QString &value) {
        if (value.isEmpty())
            return THtml();
        return (labelled ? T(QString::fromUtf16(label)) : THtml()) + classSpan(cls, T(value));
    };
    if (attr(0))
        pieces.push_back(classSpan(u"id"_s, T(u"["_s + QString::number(person.Id) + u']')));
    // labelled is true for the entry's own person and false for a spouse, as the two calls in
    // writeFamilyEntry pass it.
    if (labelled) {
        pieces.push_back(labelledSpan(u"Ort ", u"ort"_s, person.Ort));
        if (first && attr(5))
            pieces.push_back(labelledSpan(u"Bürgerort ", u"buergerort"_s, person.BuergerOrt));
        if (first && attr(3))
            pieces.push_back(labelledSpan(u"Familienname ", u"famname"_s, person.Famname));
        if (first && attr(6))
            pieces.push_back(labelledSpan(u"Nr.", u"karteinr"_s, person.KarteiNr));
    } else {
        if (attr(3))
            pieces.push_back(classSpan(u"famname"_s, T(person.Famname)));
        if (attr(6))
            pieces.push_back(classSpan(u"karteinr"_s, T(person.KarteiNr)));
        pieces.push_back(classSpan(u"ort"_s, T(person.Ort)));
        if (attr(5))
            pieces.push_back(classSpan(u"buergerort"_s, T(person.BuergerOrt)));
    }
    // Source, religion, cause of death and other facts appear for the person in the first entry
    // only, but for a spouse in every entry.
    if (first || !labelled) {
        if (attr(19))
            pieces.push_back(classSpan(u"quelle"_s, T(person.Quelle)));
        if (attr(18))
            pieces.push_back(classSpan(u"religion"_s, T(person.Religion)));
        if (attr(20))
            pieces.push_back(classSpan(u"todesursache"_s, T(person.Todesursache)));
        if (attr(22)) {
            TDiverse &facts = person.diverses();
            // The facts are walked from the last to the first.
            for (int i = facts.count() - 1; i >= 0; --i) {
                const TDiverses &fact = *facts.at(i);
                pieces.push_back(classSpan(u"feldname"_s, T(fact.Title)) + H(u": ") + classSpan(fact.Title, T(fact.Text)));
            }
        }
    }
    if (first && attr(103)) {
        // The postcode is followed by a space only when it is non-empty; joinComma drops the empty
        // parts.
        const THtml address = joinComma({classSpan(u"strasse"_s, T(person.Strasse)),
                                         classSpan(u"plz"_s, T(person.PLZ)) + (person.PLZ.isEmpty() ? THtml() : H(u" "))
                                             + classSpan(u"adressort"_s, T(person.AdressOrt)),
                                         classSpan(u"land"_s, T(person.Land)),
                                         classSpan(u"telefon"_s, T(person.Telefon))});
        if (!address.isEmpty())
            pieces.push_back((labelled ? classSpan(u"feldname"_s, H(u"Adresse: ")) : THtml()) + address);
    }
    return pieces;
}

void THtmlFamilyBook::writeChildren(THtmlFile &file, TPersonDetail &person, int spouse, bool unknownOther)
{
    // Children are numbered from 1 within one call, and the "Kinder" heading is written before the
    // first match only.
    int i = 0;
    for (const auto &child : person.children()) {
        if (child->Id <= 0)
            continue;
        const int other = std::max(0, child->Vater == person.Id ? child->Mutter : child->Vater);
        // With unknownOther, only children with no known other parent match; otherwise only those
        // whose other parent is spouse. For example, with spouse 12, a child of this person and 12
        // matches.
        if (unknownOther ? other != 0 : other != spouse)
            continue;
        if (i == 0)
            file.line(H(u"<tr><td colspan=2>&nbsp;</td><td colspan=2>") + classSpan(u"feldname"_s, H(u"Kinder"))
                      + H(u":</td></tr>"));
        file.line(H(u"<tr><td colspan=2>&nbsp;</td><td>") + THtml::number(++i) + H(u")</td><td>")
                  + bookLink(*child, false) + H(u"</td></tr>"));
    }
}

void THtmlFamilyBook::writeFamilyEntry(THtmlFile &file, TPersonDetail &person, int m, int number)
{
    const bool first = m == 0;
    // m indexes the marriages; a person without partners gets a null marriage for its single
    // entry.
    const TPartner *marriage = m < person.partners().count() ? person.partners().at(m) : nullptr;
    const THtml f = THtml::number(number);
    file.line(H(u"<table cellspacing=0 width=\"100%\">"));
    file.line(H(u"<tr><td width=\"50\" valign=top>&nbsp;</td><td width=\"50\">&nbsp;</td><td width=\"50\">&nbsp;</td>"
                u"<td width=\"900\">&nbsp;</td></tr>"));
    // The anchor is named by the family number, which is the target of every "#n" link.
    file.line(H(u"<tr><td valign=top>&nbsp;</td><td colspan=3><b><a name=\"") + f + H(u"\">") + T(person.surname())
              + H(u"</a></b></td></tr>"));
    THtml head = classSpan(u"vorname"_s, T(person.Vorname));
    // Links back to the family the person comes from, when fillChildFamilies recorded one.
    if (const int from = childFamily(person.Id); from > 0)
        head += H(u" <a href=\"") + T(bookFileName()) + H(u"#") + THtml::number(from) + H(u"\">")
                + classSpan(u"personref"_s, T(u"«aus "_s + QString::number(from) + u'»')) + H(u"</a>");
    std::vector<THtml> pieces{head};
    for (THtml &piece : personPieces(person, first, true))
        pieces.push_back(std::move(piece));
    // The person's row opens with its own <tr>: a cell outside a row is a
    // parse error, though browsers render it the same.
    file.line(H(u"<tr><td valign=top>") + f + H(u"</td><td colspan=3>") + joinComma(pieces) + H(u"</td></tr>"));
    // Children with an unknown other parent are listed only in the first entry, matching
    // fillChildFamilies.
    if (first && attr(28))
        writeChildren(file, person, 0, true);
    if (marriage) {
        const THtml wedding = eventShortText(marriage->HeiratZusatz, marriage->Heirat, marriage->HeiratOrt);
        if (!wedding.isEmpty())
            file.line(H(u"<tr><td>&nbsp;</td><td colspan=3>oo ") + classSpan(u"heirat"_s, wedding) + H(u"</td></tr>"));
        const THtml divorce = eventShortText(marriage->ScheidungZusatz, marriage->Scheidung, marriage->ScheidungOrt);
        if (!divorce.isEmpty())
            file.line(H(u"<tr><td>&nbsp;</td><td colspan=3>o|o ") + classSpan(u"scheidung"_s, divorce)
                      + H(u"</td></tr>"));
        // A marriage row without the other spouse (Id 0) gets no "&" row
        // and no children block: its children stand in the first entry.
        const int spouseId = marriage->Partner ? marriage->Partner->Id : 0;
        const std::unique_ptr<TPersonDetail> spouse = spouseId > 0 ? m_db.getPersonDetail(spouseId) : nullptr;
        // The spouse row and its children appear only when the spouse loads with a positive id.
        if (spouse && spouse->Id > 0) {
            std::vector<THtml> spousePieces{classSpan(u"nachname"_s, T(spouse->surname())) + H(u" ")
                                            + classSpan(u"vorname"_s, T(spouse->Vorname))};
            for (THtml &piece : personPieces(*spouse, first, false))
                spousePieces.push_back(std::move(piece));
            file.line(H(u"<tr><td valign=top>&amp;</td><td colspan=3>") + joinComma(spousePieces) + H(u"</td></tr>"));
            if (attr(28))
                writeChildren(file, person, spouse->Id, false);
        }
    }
    // Further relations are listed in the first entry only; a link without a loaded person keeps
    // its text but gets no reference.
    if (first && attr(24) && person.links().count() > 0) {
        file.line(H(u"<tr><td>&nbsp;</td><td colspan=3>") + classSpan(u"feldname"_s, H(u"Weitere Beziehungen"))
                  + H(u":</td></tr>"));
        for (const auto &link : person.links()) {
            const THtml linked = link->Person && link->Person->Id > 0 ? bookLink(*link->Person, true) : THtml();
            file.line(H(u"<tr><td>&nbsp;</td><td colspan=3>") + classSpan(u"link"_s, T(link->Text)) + H(u": ") + linked
                      + H(u"</td></tr>"));
        }
    }
    if (first && m_options.showPhotos && person.media().count() > 0) {
        file.line(H(u"<tr><td>&nbsp;</td><td colspan=3>") + classSpan(u"feldname"_s, H(u"Multimedia"))
                  + H(u":</td></tr>"));
        file.line(H(u"<tr><td>&nbsp;</td><td colspan=3><table>"));
        for (const auto &media : person.media()) {
            const bool picture = isWebPicture(media->File);
            // Files that are not web pictures are listed only when allMedia is set; entries with
            // an empty path are skipped.
            if (!picture && !m_options.allMedia)
                continue;
            const THtml path = mediaPath(*media);
            if (path.isEmpty())
                continue;
            if (picture)
                file.line(H(u"<tr><td align=right valign=top>") + classSpan(u"mediatitel"_s, T(media->Title))
                          + H(u"</td><td align=left valign=top><img src=\"") + path + H(u"\" height=\"")
                          + THtml::number(m_options.photoHeight)
                          + H(u"\" border=\"1\" onclick=\"FensterOeffnen(this.src)\"></td></tr>"));
            else
                file.line(H(u"<tr><td align=right valign=top>") + classSpan(u"mediatitel"_s, T(media->Title))
                          + H(u"</td><td align=left valign=top><a href=\"") + path + H(u"\">")
                          + classSpan(u"filename"_s, T(mediaBareName(media->File))) + H(u"</a></td></tr>"));
        }
        file.line(H(u"</table></td></tr>"));
    }
    file.line(H(u"</table>"));
    file.line(H(u"<p>"));
}

void THtmlFamilyBook::writeBookRegister(THtmlFile &file, THtmlDocument document)
{
    using D = THtmlDocument;
    struct Texts
    {
        const char16_t *heading, *count;
    };
    // Any document other than the four named falls through to the occupation texts.
    const Texts texts = document == D::ListFirstName    ? Texts{u"Vornamenverzeichnis ", u" verschiedene Vornamen gefunden."}
                        : document == D::ListLastName   ? Texts{u"Familiennamenverzeichnis ", u" verschiedene Familiennamen gefunden."}
                        : document == D::ListPlace      ? Texts{u"Ortsverzeichnis ", u" verschiedene Ortsnamen gefunden."}
                        : document == D::ListBuergerort ? Texts{u"Bürgerortsverzeichnis ", u" verschiedene Bürgerorte gefunden."}
                                                        : Texts{u"Berufsverzeichnis ", u" verschiedene Berufe gefunden."};
    const THtmlRegister &reg = registerFor(document);
    file.line(H(u"<div align=center><h1>") + T(QString::fromUtf16(texts.heading) + m_options.title) + H(u"</h1></div>"));
    file.line(H(u"<div align=center>") + THtml::number(reg.count()) + T(QString::fromUtf16(texts.count))
              + H(u"</div><br>"));
    file.line(backLinks());
    const THtml book = T(bookFileName());
    for (int i = 0; i < reg.count(); ++i) {
        const THtmlRegister::Entry &entry = reg.entry(i);
        file.line(H(u"<a name=\"") + THtml::attribute(entry.heading) + H(u"\"><h3>") + T(entry.heading)
                  + H(u"</h3></a>"));
        // Gathers the family numbers of every person under the heading, sorted ascending, each
        // linked to its book anchor.
        std::vector<int> numbers;
        for (const int person : entry.persons) {
            for (const int n : familyNumbers(m_persons[size_t(person)].id))
                numbers.push_back(n);
        }
        std::sort(numbers.begin(), numbers.end());
        THtml links;
        for (const int n : numbers) {
            if (!links.isEmpty())
                links += H(u", ");
            links += H(u"<a href=\"") + book + H(u"#") + THtml::number(n) + H(u"\">")
                     + classSpan(u"personref"_s, THtml::number(n)) + H(u"</a>");
        }
        file.line(H(u"<table><tr><td width=20>&nbsp;</td><td>") + links + H(u"</td></tr></table>"));
    }
    file.line(backLinks());
}

void THtmlFamilyBook::writeBookDateList(THtmlFile &file, std::vector<TDated> &list, const QString &heading)
{
    file.line(H(u"<div align=center><h1>") + T(heading + m_options.title) + H(u"</h1></div>"));
    // The range shows the first and last key in list order.
    if (!list.empty())
        file.line(H(u"<div align=center>") + T(formatGenDate(list.front().key)) + H(u" bis ")
                  + T(formatGenDate(list.back().key)) + H(u"</div>"));
    file.line(backLinks());
    file.line(decadeIndex(list));
    file.line(separatorLine());
    file.line(H(u"<table>"));
    QString lastDecade;
    const THtml book = T(bookFileName());
    for (const TDated &d : list) {
        // The decade is the key's first three characters. When it changes, a heading and anchor
        // made from the first four characters of that key are written, unless the decade is "000".
        const QString decade = d.key.left(3);
        if (decade != lastDecade) {
            lastDecade = decade;
            if (decade != u"000")
                file.line(H(u"<tr><td align=center colspan=3><a name=\"") + T(d.key.left(4)) + H(u"\"><b><i>")
                          + T(d.key.left(4)) + H(u"</i></b></a></td></tr>"));
        }
        THtml links;
        // Each date row links to every family number of its person.
        for (const int n : familyNumbers(m_persons[size_t(d.person)].id)) {
            if (!links.isEmpty())
                links += H(u", ");
            links += H(u"<a href=\"") + book + H(u"#") + THtml::number(n) + H(u"\">")
                     + classSpan(u"personref"_s, THtml::number(n)) + H(u"</a>");
        }
        file.line(H(u"<tr><td align=right>") + T(formatGenDate(d.key)) + H(u"</td><td width=10></td><td>") + links
                  + H(u"</td></tr>"));
    }
    file.line(H(u"</table>"));
    file.line(backLinks());
}
