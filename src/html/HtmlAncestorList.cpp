/*
 * Writes a web site of ancestor lists. For each proband there is a numbered page listing the
 * ancestors generation by generation, with the proband as "1" and each parent numbered by
 * ancestorParentNumber. The site also has an index of probands, person lists by name, place,
 * Buergerort, Beruf, birth and death, and optionally person pages. run works in two passes. First,
 * collectProband builds each proband's tree from cached person details and writes its page, and
 * addOccurrence records every listed person with its number. Then the lists and person pages are
 * written from those records, and each list entry links to the proband page and anchor where the
 * person stands.
 */
#include "html/HtmlAncestorList.h"

#include "base/DateText.h"
#include "base/TextOrder.h"
#include "base/TextUtils.h"
#include "base/UserInterface.h"
#include "html/HtmlFile.h"
#include "reports/DruckBaumListe.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/PersonIterator.h"
#include "store/StoreSettings.h"

#include <QDir>

#include <algorithm>
#include <unordered_set>

// The place memory of "ebd.": a place of more than three characters that
// equals the last one remembered reads "ebd."; a place of three characters
// or fewer clears the memory. One memory per entry, marriage line and
// partner line.
class THtmlAncestorList::TPlaces
{
public:
    // With the memory on, "Berlin" followed by "Berlin" gives "Berlin" then "ebd.". A "Ulm"
    // between them clears the memory, so the second "Berlin" prints in full. Empty places pass
    // through without touching the memory, and with ebd off nothing is remembered.
    explicit TPlaces(bool ebd) : m_ebd(ebd) {}
    QString text(const QString &place)
    {
        if (!m_ebd || place.isEmpty())
            return place;
        if (place.size() <= 3) {
            m_last.clear();
            return place;
        }
        if (place == m_last)
            return u"ebd."_s;
        m_last = place;
        return place;
    }
    // Also tells eventsText to put the place before the date.
    bool ebd() const { return m_ebd; }

private:
    bool m_ebd;
    QString m_last;
};

namespace {

const QString kIndexBase = u"probanden"_s;
const QString kPageBase = u"vorfahren"_s;

// The sort index is clamped to 0..5 and selects the field list passed to TPersonIterator; for
// example, 1 sorts by surname, first name and birth.
QString probandOrderFields(int sortierung)
{
    static const char16_t *const fields[] = {u"id", u"Nachname;Vorname;Geburt", u"Vorname;Nachname;Geburt",
                                             u"KarteiNr", u"Ort;Nachname;Vorname", u"Buergerort"};
    return QString::fromUtf16(fields[std::clamp(sortierung, 0, 5)]);
}

// Empty parts are skipped, so no doubled or trailing &nbsp; appears: {symbol, empty, date} yields
// symbol&nbsp;date.
THtml joinNbsp(const std::vector<THtml> &parts)
{
    THtml joined;
    for (const THtml &part : parts) {
        if (part.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += H(u"&nbsp;");
        joined += part;
    }
    return joined;
}

} // namespace

// Reads options 18 to 22. The generation counts are clamped into 0..kMaxGenerations, and the tree
// attributes come from the tree list's print settings.
TAncestorListOptions ancestorListOptionsFromConfiguration(const TConfiguration &configuration)
{
    TAncestorListOptions o;
    o.ebd = configuration.optionBool(18, false);
    o.maximumGenerations = std::clamp(configuration.optionInt(19, 99), 0, TAncestorListOptions::kMaxGenerations);
    o.compactGenerations = std::clamp(configuration.optionInt(20, 0), 0, TAncestorListOptions::kMaxGenerations);
    o.parentLink = configuration.optionBool(21, false);
    o.probandenSortierung = std::clamp(configuration.optionInt(22, 1), 0, 5);
    o.treeAttributes = attributeSet(configuration.druckListOptions(TDruckListKind::BaumList).Attribute);
    return o;
}

// The generation counts are clamped again because a caller can pass options filled in by hand. The
// style sheet is fixed to 4, and the base generator's register documents and photo album are
// switched off.
THtmlAncestorList::THtmlAncestorList(TAhnenDB &db, THtmlOptions options, TAncestorListOptions tree)
    : THtmlGenerator(db, std::move(options)), m_treeOptions(std::move(tree))
{
    m_treeOptions.maximumGenerations =
        std::clamp(m_treeOptions.maximumGenerations, 0, TAncestorListOptions::kMaxGenerations);
    m_treeOptions.compactGenerations =
        std::clamp(m_treeOptions.compactGenerations, 0, TAncestorListOptions::kMaxGenerations);
    m_options.cssStyle = 4;
    // Only the person lists and the person pages are offered here.
    using D = THtmlDocument;
    for (const D d : {D::FirstNames, D::LastNames, D::Places, D::Buergerorte, D::Berufe, D::Quellen, D::ListQuelle,
                      D::Fotos})
        m_options.documents[size_t(d)] = false;
}

QString THtmlAncestorList::ancestorPageFileName(int proband) const
{
    return kPageBase + QString::number(proband) + u'.' + m_options.extension;
}

// An explicit proband list wins. Its ids are kept in the given order, dropping ids below 1,
// persons missing from the database, and repeats. Otherwise the whole database is walked in the
// chosen sort order. The walk skips persons rejected by admits, and, when only the selection is
// exported, persons not selected (all of them if isSelected is unset).
std::vector<int> THtmlAncestorList::probandOrder()
{
    std::vector<int> order;
    if (!m_treeOptions.probands.empty()) {
        std::unordered_set<int> seen;
        for (const int id : m_treeOptions.probands) {
            if (id > 0 && m_db.existsPerson(id) && seen.insert(id).second)
                order.push_back(id);
        }
        return order;
    }
    TPersonIterator walk(m_db, probandOrderFields(m_treeOptions.probandenSortierung));
    for (std::unique_ptr<TPersonDetail> person = walk.current(); person; person = walk.next()) {
        if (m_options.exportSelected && !(m_options.isSelected && m_options.isSelected(person->Id)))
            continue;
        if (m_options.admits && !m_options.admits(*person))
            continue;
        order.push_back(person->Id);
    }
    return order;
}

TResult<TJobEnd> THtmlAncestorList::run()
{
    if (const QString problem = prepareDirectory(); !problem.isEmpty())
        return resultError(problem);
    // Every collection is reset, so a second run on the same object starts from nothing.
    m_summary = THtmlRunSummary();
    m_tree = TAncestorListSummary();
    m_persons.clear();
    m_pageIds.clear();
    m_indexOf.clear();
    m_occurrences.clear();
    m_listed.clear();
    m_numbers.clear();
    try {
        {
            m_probands = probandOrder();
            TProgressGuard progress(u"Vorfahrenlisten erstellen"_s, qint64(m_probands.size()));
            TProgressThrottle throttle;
            throttle.restart();
            writeFile(u"kinlore.css"_s, [this](THtmlFile &file) { file.put(THtml::raw(styleSheet())); }, false);
            writeFile(documentFileName(THtmlDocument::Start), [this](THtmlFile &file) { writeAncestorStartPage(file); });
            THtmlFile index(QDir(m_options.directory).filePath(kIndexBase + u'.' + m_options.extension));
            if (!index.open())
                throw EHtmlWrite{index.errorText()};
            writePageHead(index, H(u"Probanden Vorfahrenliste"), THtml());
            index.line(H(u"<h2>Probanden Vorfahrenliste</h2>"));
            index.line(H(u"<table cols=3 width=\"100%\">"));
            for (size_t n = 0; n < m_probands.size(); ++n) {
                // Cancellation is checked only when the throttle is due, between probands. A
                // cancelled run returns before finishStalePages and before the final message.
                if (throttle.due() && !progress.step(qint64(n)))
                    return TJobEnd::Cancelled;
                collectProband(m_probands[n], index);
            }
            index.line(H(u"</table><p>"));
            index.line(backLinks());
            writePageFoot(index);
            if (!index.finish())
                throw EHtmlWrite{index.errorText()};
            ++m_summary.files;
            m_summary.bytes += index.bytesWritten();
        }
        // After the walk the detail cache is dropped and m_walked is set, and orderCollections
        // prepares the collected records for the lists.
        m_details.clear();
        m_walked = true;
        orderCollections();
        using D = THtmlDocument;
        for (const D document : {D::ListFirstName, D::ListLastName, D::ListPlace, D::ListBuergerort, D::ListBeruf,
                                 D::ListBirth, D::ListDeath}) {
            if (!on(document))
                continue;
            writeFile(documentFileName(document), [&](THtmlFile &file) {
                writePageHead(file, titleOf(document), THtml());
                if (document == D::ListBirth)
                    writeOccurrenceDateList(file, m_births, u"Geburts- und Taufdatumverzeichnis "_s);
                else if (document == D::ListDeath)
                    writeOccurrenceDateList(file, m_deaths, u"Sterbe- bzw. Bestattungsdatumverzeichnis "_s);
                else
                    writeOccurrenceList(file, document);
                writePageFoot(file);
            });
        }
        if (on(THtmlDocument::Persons)) {
            TProgressGuard progress(u"Karteiblätter erstellen"_s, qint64(m_order.size()));
            if (!writePersonPages(progress, 0))
                return TJobEnd::Cancelled;
        }
    } catch (const EHtmlWrite &e) {
        userInterface().errorBox(e.text);
        return resultError(e.text);
    }
    finishStalePages();
    userInterface().informationBox(u"Dateien wurden erstellt."_s);
    return TJobEnd::Done;
}

void THtmlAncestorList::writeAncestorStartPage(THtmlFile &file)
{
    writePageHead(file, H(u"Vorfahrenliste ") + T(m_options.title), THtml());
    file.line(H(u"<div align=center><h1>Vorfahrenliste ") + T(m_options.title) + H(u"</h1></div>"));
    // Places two links per row with a spacer cell between them: three links give link, spacer,
    // link, new row, link, spacer. An even count ends with an empty row.
    auto linkTable = [&](const std::vector<std::pair<QString, QString>> &links) {
        file.line(H(u"<div align=center><table col=3>"));
        file.line(H(u"<tr>"));
        int inRow = 0;
        for (const auto &[target, text] : links) {
            file.line(H(u"<td><a href=\"") + T(target) + H(u"\">") + T(text) + H(u"</a></td>"));
            if (++inRow == 1) {
                file.line(H(u"<td>&nbsp;</td>"));
            } else {
                file.line(H(u"</tr><tr>"));
                inRow = 0;
            }
        }
        file.line(H(u"</tr></table></div>"));
    };
    file.line(H(u"<div align=center><h2>Verzeichnisse</h2></div>"));
    linkTable({{kIndexBase + u'.' + m_options.extension, u"Probandenverzeichnis"_s}});
    file.line(separatorLine());
    file.line(H(u"<div align=center><h2>Personenlisten</h2></div>"));
    using D = THtmlDocument;
    const std::pair<D, QString> lists[] = {
        {D::ListFirstName, u"Personen nach Vornamen sortiert"_s},
        {D::ListLastName, u"Personen nach Familiennamen sortiert"_s},
        {D::ListPlace, u"Personen nach Ortsnamen sortiert"_s},
        {D::ListBuergerort, u"Personen nach Bürgerort sortiert"_s},
        {D::ListBeruf, u"Personen nach Beruf sortiert"_s},
        {D::ListBirth, u"Personen nach Geburt bzw. Taufe sortiert"_s},
        {D::ListDeath, u"Personen nach Tod bzw. Bestattung sortiert"_s},
    };
    std::vector<std::pair<QString, QString>> links;
    // Only lists that are switched on get a link; the proband index is always linked.
    for (const auto &[document, text] : lists) {
        if (on(document))
            links.emplace_back(documentFileName(document), text);
    }
    linkTable(links);
    writePageFoot(file);
}

// Misses are cached as null too, so a missing parent is read only once per proband, and a record
// with an Id below 1 counts as missing. Returned pointers stay valid until m_details is cleared,
// which happens at each proband's start and after the walk.
TPersonDetail *THtmlAncestorList::detail(int id)
{
    if (id <= 0)
        return nullptr;
    auto found = m_details.constFind(id);
    if (found == m_details.constEnd()) {
        std::shared_ptr<TPersonDetail> person(m_db.getPersonDetail(id).release());
        if (person && person->Id <= 0)
            person.reset();
        found = m_details.insert(id, person);
    }
    return found->get();
}

// Probands that cannot be read are skipped without using up a number, so pages are numbered 1, 2,
// 3 over the probands actually written.
void THtmlAncestorList::collectProband(int probandId, THtmlFile &index)
{
    m_details.clear();
    TPersonDetail *proband = detail(probandId);
    if (!proband)
        return;
    // m_tree.probands is both the running count and this proband's number; buildTree's loop
    // message uses it too.
    const int n = ++m_tree.probands;
    const THtml page = T(ancestorPageFileName(n));
    const QString life = proband->lifeSpanText();
    index.line(H(u"<tr>"));
    index.line(H(u"<td align=\"left\">")
               + T(proband->Nachname + blankPrefixed(proband->Vorname) + commaPrefixed(proband->Strasse)
                   + commaPrefixed(proband->PLZ + blankPrefixed(proband->AdressOrt))
                   + (life.isEmpty() ? QString() : u" ("_s + life + u')'))
               + H(u"</td>"));
    index.line(H(u"<td width=\"10\">&nbsp;</td>"));
    index.line(H(u"<td width=\"50\" align=\"right\"><a href=\"") + page + H(u"\">") + THtml::number(n)
               + H(u"</a></td>"));
    index.line(H(u"</tr>"));

    THtmlFile file(QDir(m_options.directory).filePath(ancestorPageFileName(n)));
    if (!file.open())
        throw EHtmlWrite{file.errorText()};
    const THtml title = T(u"Vorfahren "_s + proband->displayName()
                          + (proband->BuergerOrt.isEmpty() ? QString() : u" von "_s + proband->BuergerOrt));
    writePageHead(file, title, THtml());
    file.line(H(u"<table><tr height=\"30\"><td class=\"inverseNumber\" width=\"70\" align=\"center\" "
                u"valign=\"middle\">")
              + THtml::number(n) + H(u"</td>"));
    file.line(H(u"<td width=\"10\">&nbsp;</td>"));
    file.line(H(u"<td align=\"left\" valign=\"middle\"><h1>") + title + H(u"</h1></td>"));
    file.line(H(u"</tr></table><p>"));
    file.line(backLinks());
    file.line(H(u"<table cols=3>"));
    // Entries are written generation by generation, each in the order buildTree appended them, so
    // among a node's parents the father comes first.
    const std::vector<std::vector<TNode>> generations = buildTree(probandId);
    for (size_t g = 0; g < generations.size(); ++g) {
        for (const TNode &node : generations[g])
            writeEntry(file, n, int(g), node);
    }
    file.line(H(u"</table>"));
    file.line(backLinks());
    writePageFoot(file);
    if (!file.finish())
        throw EHtmlWrite{file.errorText()};
    ++m_summary.files;
    m_summary.bytes += file.bytesWritten();
}

// Each TNode holds four things: the person; the index of its child in the previous generation; the
// child's other parent (0 if unknown, -1 for the proband); and its number. Growth stops at
// maximumGenerations or at the first generation without a readable parent, so at most
// maximumGenerations + 1 generations are returned. With a maximum of 0 only the proband comes
// back.
std::vector<std::vector<THtmlAncestorList::TNode>> THtmlAncestorList::buildTree(int proband)
{
    std::vector<std::vector<TNode>> generations;
    generations.push_back({TNode{proband, -1, -1, u"1"_s}});
    // Persons met more than once in this tree: only they can stand on their
    // own line, so only their chains are searched.
    std::unordered_set<int> seen{proband};
    // Runs parallel to the current generation. A person already met elsewhere in this tree is
    // marked, such as a great-grandparent reached through two branches.
    std::vector<char> repeated{0};
    for (int g = 0; g < m_treeOptions.maximumGenerations; ++g) {
        std::vector<TNode> &current = generations[size_t(g)];
        std::vector<TNode> next;
        std::vector<char> nextRepeated;
        for (size_t i = 0; i < current.size(); ++i) {
            TNode &node = current[i];
            TPersonDetail *person = detail(node.person);
            if (!person)
                continue;
            // Only a marked person can be its own ancestor, so only for such a person is the chain
            // followed down through the child indexes to the proband. If the person is found on
            // that chain, it is counted and logged as a loop and its parents are not followed,
            // which keeps the tree finite. A repeat on another branch is expanded again.
            if (repeated[i]) {
                bool onOwnLine = false;
                int child = node.child;
                for (int h = g - 1; h >= 0 && !onOwnLine; child = generations[size_t(h)][size_t(child)].child, --h)
                    onOwnLine = generations[size_t(h)][size_t(child)].person == node.person;
                if (onOwnLine) {
                    ++m_tree.loops;
                    userInterface().logMessage(
                        u"Vorfahrenliste %1: %2 ist ein eigener Vorfahre (Nummer %3); die Linie wird nicht weiter verfolgt."_s
                            .arg(m_tree.probands)
                            .arg(person->identText(), node.number));
                    continue;
                }
            }
            const int parents[2] = {person->Vater, person->Mutter};
            for (int bit = 0; bit < 2; ++bit) {
                if (!detail(parents[bit]))
                    continue;
                // A missing or non-positive other parent becomes 0.
                const int other = parents[1 - bit] > 0 ? parents[1 - bit] : 0;
                next.push_back(TNode{parents[bit], int(i), other, ancestorParentNumber(node.number, bit)});
                nextRepeated.push_back(seen.insert(parents[bit]).second ? 0 : 1);
                (bit == 0 ? node.hasFather : node.hasMother) = true;
            }
        }
        if (next.empty())
            break;
        // current refers into generations, so the new generation is appended only after the loop
        // over current is done; the push_back may reallocate the vector.
        generations.push_back(std::move(next));
        repeated = std::move(nextRepeated);
    }
    return generations;
}

// A person's first occurrence registers it. Its index is the size of m_persons before
// collectPerson, and m_occurrences and m_listed grow alongside, so one index addresses all three.
// Every call then adds one occurrence. The numbers are packed into one byte string, each
// occurrence keeping its offset and length.
void THtmlAncestorList::addOccurrence(TPersonDetail &person, int proband, const QString &number)
{
    if (person.Id <= 0)
        return;
    auto known = m_indexOf.constFind(person.Id);
    int index = 0;
    if (known == m_indexOf.constEnd()) {
        index = int(m_persons.size());
        collectPerson(person);
        m_indexOf.insert(person.Id, index);
        m_occurrences.emplace_back();
        m_listed.push_back(TListed{person.Nachname, person.Vorname, person.BuergerOrt, person.Geburt});
    } else {
        index = *known;
    }
    m_occurrences[size_t(index)].push_back(
        TOccurrence{proband, quint32(number.size()), qint64(m_numbers.size())});
    m_numbers += number.toStdString();
    ++m_tree.occurrences;
}

THtml THtmlAncestorList::eventsText(const TPersonDetail &person, TPlaces &places) const
{
    struct Event
    {
        int symbol;
        const char16_t *cls;
        DateQualifier q;
        const GenDate &date;
        const QString &place, &source;
    };
    const Event events[] = {
        {0, u"geburt", person.GeburtZusatz, person.Geburt, person.GeburtOrt, person.GeburtQuelle},
        {1, u"taufe", person.TaufeZusatz, person.Taufe, person.TaufeOrt, person.TaufeQuelle},
        {2, u"tod", person.TodZusatz, person.Tod, person.TodOrt, person.TodQuelle},
        {3, u"bestattung", person.BestattungZusatz, person.Bestattung, person.BestattungOrt, person.BestattungQuelle},
    };
    THtml text;
    bool mainWritten = false;
    for (const Event &e : events) {
        const QString date = qualifiedDateText(e.q, e.date);
        // A source alone counts as present only when attribute 19 is set.
        const bool present = !e.place.isEmpty() || !date.isEmpty() || (tattr(19) && !e.source.isEmpty());
        const bool secondary = e.symbol == 1 || e.symbol == 3;
        // Remembers whether the birth (or death) was present, for the baptism (or burial) that
        // follows. The secondary event is written when attribute 102 is set, or when
        // AlternativDatum is on and the main event is absent. For example, a baptism date then
        // appears for a person with no birth data.
        if (!secondary)
            mainWritten = present;
        if (!present || (secondary && !tattr(102) && !(storeSettings().AlternativDatum && !mainWritten)))
            continue;
        const QString cls = QString::fromUtf16(e.cls);
        const THtml datePart = classSpan(cls, T(date));
        // places.text runs only for events that are written, so "ebd." refers back to a place the
        // reader has seen.
        const THtml placePart = classSpan(cls, T(places.text(e.place)));
        // With ebd on the order is symbol, place, date; otherwise it is symbol, date, place.
        text += H(u", ") + joinNbsp(places.ebd() ? std::vector<THtml>{eventSymbol(e.symbol), placePart, datePart}
                                                 : std::vector<THtml>{eventSymbol(e.symbol), datePart, placePart});
        if (tattr(19) && !e.source.isEmpty())
            text += H(u" ") + classSpan(u"feldname"_s, H(u"(Q:&nbsp;") + T(e.source) + H(u")"));
    }
    return text;
}

// compact drops only the religion here; every other field depends on its attribute number.
THtml THtmlAncestorList::mainParagraph(const TPersonDetail &person, bool compact, TPlaces &places) const
{
    THtml text = classSpan(u"nachname"_s, T(person.Nachname));
    if (!person.Nachname.isEmpty() && !person.Vorname.isEmpty())
        text += H(u", ");
    text += classSpan(u"vorname"_s, T(person.Vorname));
    if (tattr(0))
        text += H(u" [") + classSpan(u"id"_s, THtml::number(person.Id)) + H(u"]");
    if (tattr(5) && !person.BuergerOrt.isEmpty())
        text += H(u",  von ") + classSpan(u"buergerort"_s, T(places.text(person.BuergerOrt)));
    if (tattr(3) && !person.Famname.isEmpty())
        text += classSpan(u"feldname"_s, H(u", Name durch Heirat:&nbsp;")) + classSpan(u"famname"_s, T(person.Famname));
    if (tattr(6) && !person.KarteiNr.isEmpty())
        text += classSpan(u"feldname"_s, H(u", Karteinr.&nbsp;")) + classSpan(u"karteinr"_s, T(person.KarteiNr));
    if (tattr(15) && !person.Ort.isEmpty())
        text += H(u", in&nbsp;") + classSpan(u"ort"_s, T(places.text(person.Ort)));
    if (!compact && tattr(18) && !person.Religion.isEmpty())
        text += H(u", ") + classSpan(u"religion"_s, T(person.Religion));
    return text;
}

THtml THtmlAncestorList::marriageText(TPersonDetail &person, const TPartner &marriage, int position,
                                      TPlaces &places) const
{
    // The position appears as that many letters I, but only when the person has more than one
    // partner; the third partner is "III". The divorce part is appended only when it has a place
    // or a date.
    THtml text = joinNbsp({marriage.Verheiratet ? H(u"oo") : H(u"o-o"),
                           person.partners().count() > 1 ? T(QString(position, u'I')) : THtml(),
                           T(places.text(marriage.HeiratOrt)),
                           T(qualifiedDateText(marriage.HeiratZusatz, marriage.Heirat))});
    const QString divorce = qualifiedDateText(marriage.ScheidungZusatz, marriage.Scheidung);
    if (!marriage.ScheidungOrt.isEmpty() || !divorce.isEmpty())
        text += H(u", ") + joinNbsp({H(u"o|o"), T(places.text(marriage.ScheidungOrt)), T(divorce)});
    return text;
}

THtml THtmlAncestorList::partnerLine(TPersonDetail &person, const TPartner &marriage, int position,
                                     int proband, const QString &number)
{
    // Uses a fresh memory, so "ebd." in a partner line never refers back to the entry above.
    TPlaces places(m_treeOptions.ebd);
    THtml line = marriageText(person, marriage, position, places);
    const int partnerId = marriage.Partner ? marriage.Partner->Id : 0;
    TPersonDetail *partner = detail(partnerId);
    if (!partner)
        return line;
    // Filed before the link is made: the partner is listed, so it has a page.
    addOccurrence(*partner, proband, number);
    THtml entry = mainParagraph(*partner, true, places) + eventsText(*partner, places);
    if (tattr(101)) {
        if (!partner->Ausbildung.isEmpty())
            entry += H(u", ") + classSpan(u"ausbildung"_s, T(partner->Ausbildung));
        if (!partner->Beruf.isEmpty())
            entry += H(u", ") + classSpan(u"beruf"_s, T(partner->Beruf));
    }
    if (hasPage(partnerId))
        entry = H(u"<a href=\"") + T(personPageFileName(partnerId)) + H(u"\">") + entry + H(u"</a>");
    return line + H(u" ") + classSpan(u"personref"_s, entry);
}

// Pictures are embedded at photoHeight. Other media appear only with allMedia, as links titled by
// their title or bare file name. Media with an empty path are left out.
void THtmlAncestorList::writeMediaTable(THtmlFile &file, TPersonDetail &person)
{
    file.line(H(u"<table>"));
    for (const auto &media : person.media()) {
        const bool picture = isWebPicture(media->File);
        if (!picture && !m_options.allMedia)
            continue;
        const THtml path = mediaPath(*media);
        if (path.isEmpty())
            continue;
        if (picture)
            file.line(H(u"<tr><td align=left valign=top><img src=\"") + path + H(u"\" height=\"")
                      + THtml::number(m_options.photoHeight) + H(u"\" border=\"1\"></td></tr>"));
        else
            file.line(H(u"<tr><td align=left valign=top><a href=\"") + path + H(u"\">")
                      + classSpan(u"mediatitel"_s, T(media->Title.isEmpty() ? mediaBareName(media->File) : media->Title))
                      + H(u"</a></td></tr>"));
    }
    file.line(H(u"</table>"));
}

void THtmlAncestorList::writeEntry(THtmlFile &file, int proband, int generation, const TNode &node)
{
    TPersonDetail *found = detail(node.person);
    if (!found)
        return;
    TPersonDetail &person = *found;
    const int c = m_treeOptions.compactGenerations;
    // compact covers generations 0 to c; for example, c = 2 compacts the proband, parents and
    // grandparents. A c of 0 switches compacting off.
    const bool compact = c != 0 && generation <= c;
    addOccurrence(person, proband, node.number);
    ++m_tree.entries;
    const THtml k = T(node.number);

    // The anchor is the entry's number. Parent links within this page target it, and so do list
    // links from other pages.
    file.line(H(u"<tr><td width=\"50\" align=\"right\" valign=\"top\"><a name=\"") + k + H(u"\">") + k
              + H(u"</a></td><td width=\"10\">&nbsp;</td><td align=\"left\" valign=\"top\">"));
    file.line(H(u"<table cellspacing=0 width=100%><tr><td valign=\"top\">"));
    TPlaces places(m_treeOptions.ebd);
    THtml paragraph = mainParagraph(person, compact, places) + eventsText(person, places);
    if (!compact) {
        if (tattr(101)) {
            if (!person.Ausbildung.isEmpty())
                paragraph += H(u", ") + classSpan(u"ausbildung"_s, T(person.Ausbildung));
            if (!person.Beruf.isEmpty())
                paragraph += H(u", ") + classSpan(u"beruf"_s, T(person.Beruf));
        }
        if (tattr(19) && !person.Quelle.isEmpty())
            paragraph += classSpan(u"feldname"_s, H(u", Quelle:&nbsp;")) + classSpan(u"quelle"_s, T(person.Quelle));
        if (tattr(20) && !person.Todesursache.isEmpty())
            paragraph += classSpan(u"feldname"_s, H(u", Todesursache:&nbsp;"))
                         + classSpan(u"todesursache"_s, T(person.Todesursache));
        if (tattr(22)) {
            TDiverse &facts = person.diverses();
            // The facts are listed from last to first.
            for (int i = facts.count() - 1; i >= 0; --i) {
                const TDiverses &fact = *facts.at(i);
                paragraph += H(u", ")
                             + classSpan(u"feldname"_s, T(fact.Title) + H(u":&nbsp;") + classSpan(fact.Title, T(fact.Text)));
            }
        }
    }
    if (hasPage(person.Id))
        paragraph += H(u" <a href=\"") + T(personPageFileName(person.Id)) + H(u"\">&gt;Karteiblatt</a>");
    // Links appear only for parents that buildTree placed in the next generation.
    if (m_treeOptions.parentLink && generation < m_treeOptions.maximumGenerations) {
        if (node.hasFather) {
            const THtml father = T(ancestorParentNumber(node.number, 0));
            paragraph += H(u" <a href=\"#") + father + H(u"\">&gt;Vater ") + father + H(u"</a>");
        }
        if (node.hasMother) {
            const THtml mother = T(ancestorParentNumber(node.number, 1));
            paragraph += H(u" <a href=\"#") + mother + H(u"\">&gt;Mutter ") + mother + H(u"</a>");
        }
    }
    file.line(paragraph + H(u".<br>"));
    if (!compact) {
        if (tattr(21)) {
            for (const QString &line : person.Kommentar)
                file.line(classSpan(u"kommentar"_s, T(line)) + H(u"<br>"));
        }
        if (tattr(103)) {
            const QString address = person.Strasse + person.PLZ + person.AdressOrt + person.Land + person.Telefon;
            if (!address.isEmpty()) {
                THtml line = classSpan(u"strasse"_s, T(person.Strasse));
                auto piece = [&line](const THtml &part) {
                    if (part.isEmpty())
                        return;
                    if (!line.isEmpty())
                        line += H(u", ");
                    line += part;
                };
                // Postcode and town are separated by a blank only when both are present.
                if (!person.PLZ.isEmpty() && !person.AdressOrt.isEmpty())
                    piece(classSpan(u"plz"_s, T(person.PLZ)) + H(u" ") + classSpan(u"adressort"_s, T(person.AdressOrt)));
                else
                    piece(classSpan(u"plz"_s, T(person.PLZ)) + classSpan(u"adressort"_s, T(person.AdressOrt)));
                piece(classSpan(u"land"_s, T(person.Land)));
                piece(classSpan(u"telefon"_s, T(person.Telefon)));
                file.line(line + H(u".<br>"));
            }
        }
        if (tattr(24)) {
            for (const auto &link : person.links()) {
                THtml linked;
                if (link->Person && link->Person->Id > 0)
                    linked = personLinkWithEntry(*link->Person, true);
                file.line(classSpan(u"link"_s, T(link->Text) + H(u" ") + linked) + H(u"<br>"));
            }
        }
        // The media table appears here only while person pages are switched off.
        if (m_options.showPhotos && person.media().count() > 0 && !on(THtmlDocument::Persons))
            writeMediaTable(file, person);
        int position = 0;
        std::vector<std::pair<const TPartner *, int>> ownMarriages;
        for (const auto &marriage : person.partners()) {
            ++position;
            // Negative partner ids compare as 0, just as otherParent does. The marriage to the
            // node's other parent is held back, and the rest print as partner lines when attribute
            // 25 is set. For the proband, otherParent is -1, so nothing is held back.
            const int partner = marriage->Partner ? std::max(0, marriage->Partner->Id) : 0;
            if (partner == node.otherParent)
                ownMarriages.emplace_back(marriage.get(), position);
            else if (tattr(25))
                file.line(partnerLine(person, *marriage, position, proband, node.number) + H(u"<br>"));
        }
        // The held-back marriages are written only for a person whose Geschlecht is 0, each with
        // its own place memory.
        if (person.Geschlecht == 0) {
            for (const auto &[marriage, at] : ownMarriages) {
                TPlaces marriagePlaces(m_treeOptions.ebd);
                file.line(marriageText(person, *marriage, at, marriagePlaces) + H(u"<br>"));
            }
        }
    }
    file.line(H(u"</td></tr></table></td></tr>"));
}

// Produces one link per occurrence, in the order collected, reading the number's slice back from
// the packed string. For proband 3 and number "12", the link goes to vorfahren3 with the
// extension, anchor #12, and the text is 3-12.
THtml THtmlAncestorList::occurrenceLinks(int person) const
{
    THtml links;
    for (const TOccurrence &o : m_occurrences[size_t(person)]) {
        const THtml number = THtml(QString::fromLatin1(m_numbers.data() + o.offset, qsizetype(o.length)));
        links += H(u"<a href=\"") + T(ancestorPageFileName(o.proband)) + H(u"#") + number + H(u"\">")
                 + THtml::number(o.proband) + H(u"-") + number + H(u"</a> ");
    }
    return links;
}

void THtmlAncestorList::writeOccurrenceList(THtmlFile &file, THtmlDocument document)
{
    using D = THtmlDocument;
    const THtmlRegister &reg = registerFor(document);
    const QString heading = document == D::ListFirstName    ? u"Vornamenverzeichnis "_s
                            : document == D::ListLastName   ? u"Familiennamenverzeichnis "_s
                            : document == D::ListPlace      ? u"Ortsverzeichnis "_s
                            : document == D::ListBuergerort ? u"Bürgerortsverzeichnis "_s
                                                            : u"Berufsverzeichnis "_s;
    file.line(H(u"<div align=center><h1>") + T(heading + m_options.title) + H(u"</h1></div>"));
    file.line(backLinks());
    file.line(H(u"<table>"));
    // Within a heading the persons stand in the order of the list's key
    // (the part after the heading): names, birth and number.
    auto keyOf = [&](int p) -> QString {
        const TListed &l = m_listed[size_t(p)];
        const QString id = QString::number(m_persons[size_t(p)].id).rightJustified(10, u'0');
        switch (document) {
        case D::ListFirstName: return l.nachname + l.geburt + id;
        case D::ListLastName: return l.vorname + l.geburt + id;
        case D::ListBeruf: return l.nachname + l.vorname + l.geburt + id;
        default: return l.nachname + u' ' + l.vorname + l.geburt + id;
        }
    };
    auto nameCell = [&](int p) {
        const TListed &l = m_listed[size_t(p)];
        return T(l.nachname + (l.vorname.isEmpty() ? QString() : u", "_s + l.vorname));
    };
    for (int i = 0; i < reg.count(); ++i) {
        // A heading row starts whenever the initial's rank changes from one register entry to the
        // next.
        if (i == 0 || reg.initialRank(i) != reg.initialRank(i - 1)) {
            file.line(H(u"<tr height=\"30\"><td colspan=\"3\"></td></tr>"));
            file.line(H(u"<tr height=\"30\"><td class=\"inverseNumber\" align=\"center\" valign=\"bottom\">")
                      + T(reg.initial(i).toUpper()) + H(u"</td><td>&nbsp;</td><td>&nbsp;</td></tr>"));
        }
        const THtmlRegister::Entry &entry = reg.entry(i);
        std::vector<std::pair<QString, int>> persons;
        persons.reserve(entry.persons.size());
        for (const int p : entry.persons)
            persons.emplace_back(keyOf(p), p);
        // Ties under compareText fall back to the person index, which keeps the order fixed
        // between runs.
        std::sort(persons.begin(), persons.end(), [](const auto &a, const auto &b) {
            const int c = compareText(a.first, b.first);
            return c != 0 ? c < 0 : a.second < b.second;
        });
        for (const auto &[key, p] : persons) {
            const TListed &l = m_listed[size_t(p)];
            THtml second, third;
            if (document == D::ListFirstName) {
                second = T(joinWithBlank(l.vorname, l.nachname));
                third = T(l.buergerort);
            } else if (document == D::ListLastName) {
                second = nameCell(p);
                third = T(l.buergerort);
            } else {
                second = T(entry.heading);
                third = nameCell(p);
            }
            file.line(H(u"<tr><td>") + occurrenceLinks(p) + H(u"</td><td>") + second + H(u"</td><td>") + third
                      + H(u"</td></tr>"));
        }
    }
    file.line(H(u"</table>"));
    file.line(backLinks());
}

void THtmlAncestorList::writeOccurrenceDateList(THtmlFile &file, std::vector<TDated> &list, const QString &heading)
{
    // The list is sorted in place: by key using a plain ordinal compare, then by surname using
    // compareText, then by id.
    std::sort(list.begin(), list.end(), [this](const TDated &a, const TDated &b) {
        if (const int c = QString::compare(a.key, b.key); c != 0)
            return c < 0;
        if (const int c = compareText(m_listed[size_t(a.person)].nachname, m_listed[size_t(b.person)].nachname); c != 0)
            return c < 0;
        return m_persons[size_t(a.person)].id < m_persons[size_t(b.person)].id;
    });
    file.line(H(u"<div align=center><h1>") + T(heading + m_options.title) + H(u"</h1></div>"));
    // The range line takes the first and last keys after sorting.
    if (!list.empty())
        file.line(H(u"<div align=center>") + T(formatGenDate(list.front().key)) + H(u" bis ")
                  + T(formatGenDate(list.back().key)) + H(u"</div>"));
    file.line(backLinks());
    file.line(decadeIndex(list));
    file.line(separatorLine());
    file.line(H(u"<table>"));
    QString lastDecade;
    for (const TDated &d : list) {
        // The first three key characters form the decade. Keys starting "000" get no heading row,
        // and the heading's anchor uses the first four characters.
        const QString decade = d.key.left(3);
        if (decade != lastDecade) {
            lastDecade = decade;
            if (decade != u"000")
                file.line(H(u"<tr height=\"30\"><td class=\"inverseNumber\" align=\"center\" colspan=3><a name=\"")
                          + T(d.key.left(4)) + H(u"\">") + T(d.key.left(4)) + H(u"</a></td></tr>"));
        }
        const TListed &l = m_listed[size_t(d.person)];
        file.line(H(u"<tr><td>") + occurrenceLinks(d.person) + H(u"</td><td align=right>") + T(formatGenDate(d.key))
                  + H(u"</td><td>") + T(l.nachname + (l.vorname.isEmpty() ? QString() : u", "_s + l.vorname))
                  + H(u"</td></tr>"));
    }
    file.line(H(u"</table>"));
    file.line(backLinks());
}
