/*
 * Applies person selection requests. It combines filters, actions that add persons to a
 * TPersonSelection or remove them, and strategies that choose which persons are offered to an
 * action. applySelectionRequest turns a TSelectionRequest into one TAction wrapped in one
 * TSearchStrategy and runs it with the start person. Each candidate goes through TAction::offer,
 * which tests sex, date, text and children and then calls Apply. Strategies read persons by key
 * through TAhnenDB or by walking their own TTable cursor, report through TProgressGuard and stop
 * when a step returns false. selectedPersonLines builds the sorted display lines of the selection.
 */
#include "search/SelectionStrategy.h"
#include "search/PersonSelection.h"
#include "store/AhnenDB.h"
#include "store/SexCode.h"
#include "base/UserInterface.h"
#include "store/engine/Collation.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kProgressCaption = u"Personenauswahl"_s;

// No date means empty or kNoDate, which selectionDateFromText returns for text it cannot parse.
bool isNoDate(const GenDate &date)
{
    return date.isEmpty() || date == kNoDate;
}

// A cursor of its own over "Person.DB": reading relatives through the access
// layer moves the access layer's cursor, never this one.
std::unique_ptr<TTable> openPersonCursor(TAhnenDB &db, const QString &ordering = QString())
{
    auto table = std::make_unique<TTable>();
    table->setDatabaseName(db.directory());
    table->setTableName(db.personTable().tableName());
    table->open();
    // No caller in this file passes an ordering, so each walk keeps the table's default order.
    if (!ordering.isEmpty())
        table->setIndexFieldNames(ordering);
    return table;
}

qint64 personCount(TAhnenDB &db)
{
    TTable &table = db.personTable();
    // The range is cancelled first so that recordCount covers the whole table.
    table.cancelRange();
    return table.recordCount();
}

// The field `index` of "im Feld:" of the current row, into `detail`; for
// the fields of the full record only.
void setDetailField(const TTable &table, TPersonDetail &detail, int index)
{
    // Maps an "im Feld:" index (the position in selectionFieldNames) to its column and to the
    // TPersonDetail member it fills; the indices that selectionFieldText reads from a plain
    // TPerson (0, 1, 2, 4 and kDbId) have no entry.
    struct TColumn
    {
        int index;
        const char16_t *column;
        QString TPersonDetail::*field;
    };
    static const TColumn columns[] = {
        {3, u"Strasse", &TPersonDetail::Strasse},
        {5, u"Land", &TPersonDetail::Land},
        {6, u"Buergerort", &TPersonDetail::BuergerOrt},
        {7, u"KarteiNr", &TPersonDetail::KarteiNr},
        {8, u"Ausbildung", &TPersonDetail::Ausbildung},
        {9, u"Beruf", &TPersonDetail::Beruf},
        {11, u"Quelle", &TPersonDetail::Quelle},
        {12, u"Religion", &TPersonDetail::Religion},
        {13, u"Todesursache", &TPersonDetail::Todesursache},
        {15, u"GeburtQuelle", &TPersonDetail::GeburtQuelle},
        {16, u"TaufeQuelle", &TPersonDetail::TaufeQuelle},
        {17, u"TodQuelle", &TPersonDetail::TodQuelle},
        {18, u"BestattungQuelle", &TPersonDetail::BestattungQuelle},
        {19, u"AdressOrt", &TPersonDetail::AdressOrt},
    };
    // Index 10 is the comment memo, read as lines; it is handled apart because it is not a plain
    // string column.
    if (index == 10) {
        try {
            detail.Kommentar = table.memoLines(u"Kommentar"_s);
        } catch (const EDBEngineError &) {
            detail.Kommentar.clear();   // as the access layer reads a damaged comment
        }
        return;
    }
    for (const TColumn &c : columns) {
        if (c.index == index) {
            // An index without an entry leaves detail unchanged.
            detail.*c.field = table.asString(QString::fromUtf16(c.column));
            return;
        }
    }
}

} // namespace

// ---------------------------------------------------------------- filter

bool TSelectionFilter::hasDateFilter() const
{
    // Either bound alone makes a date filter; with both absent, passesDate is never called.
    return !isNoDate(datumNach) || !isNoDate(datumVor);
}

bool TSelectionFilter::needsDetail() const
{
    // Only the text filter can need detail fields; Vorname, Nachname, Famname, Ort and the Id are
    // on the plain TPerson, and every other index, the all-fields choice included, needs a detail
    // read.
    if (!hasTextFilter())
        return false;
    switch (suchAttr) {
    case 0: case 1: case 2: case 4: case kDbId:
        return false;
    default:
        return true;
    }
}

// Accepts D.M.YYYY or YYYY.M.D, also with fewer parts, and returns zero-padded YYYY.MM.DD. For
// example "3.7.1850" splits to [3,7,1850], is reversed to [1850,7,3] and gives "1850.07.03";
// "1850" alone gives "1850.00.00".
GenDate selectionDateFromText(const QString &text)
{
    QStringList parts = text.trimmed().split(u'.');
    // QString::split keeps empty parts and always returns at least one element, so this mainly
    // rejects more than three parts.
    if (parts.isEmpty() || parts.size() > 3)
        return kNoDate;
    if (parts.first().size() != 4)   // German order: day and month first
        std::reverse(parts.begin(), parts.end());
    // Neither end has four characters, so there is no full year: "12.5.85" reverses to [85,5,12]
    // and is rejected.
    if (parts.first().size() != 4)
        return kNoDate;
    int values[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        // The year must not be negative; day and month are only limited to 0..99 here.
        if (!ok || values[i] < 0 || (i > 0 && values[i] > 99))
            return kNoDate;
    }
    // Fixed widths keep the parts aligned for the bound comparisons in passesDate.
    return u"%1.%2.%3"_s.arg(values[0], 4, 10, QChar(u'0')).arg(values[1], 2, 10, QChar(u'0')).arg(values[2], 2, 10, QChar(u'0'));
}

QStringList selectionFieldNames()
{
    // The order defines the field indices used by selectionFieldText, setDetailField, needsDetail
    // and the SuchAttr combo; the last entry is the all-fields choice.
    return {u"Vorname"_s,         u"Nachname"_s,      u"Name durch Heirat"_s, u"Strasse"_s,
            u"Lebensort"_s,       u"Land"_s,          u"Bürgerort"_s,         u"KarteiNr."_s,
            u"Ausbildung"_s,      u"Beruf"_s,         u"Kommentar"_s,         u"Quelle"_s,
            u"Religion"_s,        u"Todesursache"_s,  u"DB-Id"_s,             u"Quelle Geburt"_s,
            u"Quelle Taufe"_s,    u"Quelle Tod"_s,    u"Quelle Bestattung"_s, u"Adresse-Ort"_s,
            u"- Alle Felder -"_s};
}

QString selectionFieldText(const TPerson &person, int index)
{
    switch (index) {
    case 0: return person.Vorname;
    case 1: return person.Nachname;
    case 2: return person.Famname;
    case 4: return person.Ort;
    case TSelectionFilter::kDbId: return QString::number(person.Id);
    default: break;
    }
    // The remaining fields exist only on TPersonDetail; a plain TPerson yields an empty string for
    // them.
    const auto *d = dynamic_cast<const TPersonDetail *>(&person);
    if (!d)
        return QString();
    switch (index) {
    case 3: return d->Strasse;
    case 5: return d->Land;
    case 6: return d->BuergerOrt;
    case 7: return d->KarteiNr;
    case 8: return d->Ausbildung;
    case 9: return d->Beruf;
    // The comment lines are joined with CRLF into one text for matching.
    case 10: return d->Kommentar.join(u"\r\n"_s);
    case 11: return d->Quelle;
    case 12: return d->Religion;
    case 13: return d->Todesursache;
    case 15: return d->GeburtQuelle;
    case 16: return d->TaufeQuelle;
    case 17: return d->TodQuelle;
    case 18: return d->BestattungQuelle;
    case 19: return d->AdressOrt;
    default: return QString();
    }
}

// ---------------------------------------------------------------- actions

TAction::TAction(TAhnenDB &db, TPersonSelection &selection, const TSelectionFilter &filter)
    : m_db(db)
    , m_selection(selection)
    , m_filter(filter)
    , m_upperText(filter.suchtext.toUpper())
    , m_upperBound(isNoDate(filter.datumVor) ? QString() : sortKeyDate(filter.datumVor))
{
}

TAction::~TAction() = default;

void TAction::offer(const TPerson &person)
{
    Q_ASSERT(person.Id > 0);
    if (passes(person)) {
        // m_applied counts persons that passed the filters, whether Apply selected or deselected
        // them.
        Apply(person);
        ++m_applied;
    }
}

bool TAction::passes(const TPerson &person)
{
    // Geschlecht 0 is male and 1 is female here; any other value passes the sex test whatever the
    // boxes say.
    if ((person.Geschlecht == 0 && !m_filter.male) || (person.Geschlecht == 1 && !m_filter.female))
        return false;
    if (m_filter.hasDateFilter() && !passesDate(person))
        return false;
    if (m_filter.hasTextFilter() && !passesText(person))
        return false;
    // The children test comes last because it may query the database or trigger the parent
    // snapshot.
    if (m_filter.hasChildrenFilter()) {
        const bool has = hasChildren(person);
        return has ? m_filter.withChildren : m_filter.withoutChildren;
    }
    return true;
}

bool TAction::passesDate(const TPerson &person) const
{
    const GenDate date = m_filter.dateAttr == TSelectionFilter::BestattungOderTod ? person.deathOrBurialDate()
                                                                                   : person.birthOrBaptismDate();
    // With a date filter set, a person without the chosen date is always excluded.
    if (isNoDate(date))
        return false;
    if (!isNoDate(m_filter.datumNach) && date < m_filter.datumNach)
        return false;
    // The upper bound is datumVor converted once by sortKeyDate in the constructor; the lower
    // bound is compared as given.
    if (!m_upperBound.isEmpty() && date > m_upperBound)
        return false;
    return true;
}

bool TAction::passesText(const TPerson &person) const
{
    const auto matches = [this](const QString &field) {
        // A field shorter than the search text cannot match in any mode, which also spares the
        // upper-casing.
        if (field.size() < m_upperText.size())
            return false;
        const QString upper = field.toUpper();
        switch (m_filter.vergleichArt) {
        case TSelectionFilter::Wortanfang: return upper.startsWith(m_upperText);
        case TSelectionFilter::Wortteil: return upper.contains(m_upperText);
        default: return upper == m_upperText;
        }
    };
    if (m_filter.suchAttr == TSelectionFilter::kAlleFelder) {
        // Tries every index below kAlleFelder and stops at the first field that matches.
        for (int i = 0; i < TSelectionFilter::kAlleFelder; ++i)
            if (matches(selectionFieldText(person, i)))
                return true;
        return false;
    }
    return matches(selectionFieldText(person, m_filter.suchAttr));
}

// The same answer as TAhnenDB::hasChildren: a man is asked as father, a
// woman as mother, a person of unknown sex as either.
bool TAction::hasChildren(const TPerson &person)
{
    // Early queries go to the database one by one; the query that reaches
    // kChildQueriesBeforeSnapshot builds the snapshot with one walk, and later answers are set
    // lookups.
    if (!m_haveParentSnapshot && ++m_childQueries >= kChildQueriesBeforeSnapshot)
        buildParentSnapshot();
    if (!m_haveParentSnapshot)
        return m_db.hasChildren(person);
    // Any sex other than 0 and 1 is looked up in both sets.
    return (person.Geschlecht != 1 && m_namedFathers.contains(person.Id))
           || (person.Geschlecht != 0 && m_namedMothers.contains(person.Id));
}

void TAction::buildParentSnapshot()
{
    std::unique_ptr<TTable> walk = openPersonCursor(m_db);
    const QString vater = u"Vater"_s;
    const QString mutter = u"Mutter"_s;
    // The snapshot is taken once per action; rows written after it are not seen.
    for (walk->first(); !walk->eof(); walk->next()) {
        m_namedFathers.add(walk->asInteger(vater));
        m_namedMothers.add(walk->asInteger(mutter));
    }
    m_haveParentSnapshot = true;
}

void TAction::showApplied(const TPerson &person, const QString &prefix, const QString &suffix)
{
    // The status line changes at most every 50 ms; a person applied sooner is held in m_heldBack,
    // and finish shows the last one held.
    if (!m_statusTimer.isValid() || m_statusTimer.elapsed() >= 50) {
        userInterface().showStatus(prefix + person.identText() + suffix);
        m_statusTimer.start();
        m_heldBack.reset();
    } else {
        if (!m_heldBack)
            m_heldBack = std::make_unique<TPerson>();
        *m_heldBack = person;   // the plain columns are all identText needs
        m_heldPrefix = prefix;
        m_heldSuffix = suffix;
    }
}

void TAction::finish()
{
    // Shows the last held person that the 50 ms limit kept back, so the status ends on the last
    // person applied.
    if (m_heldBack)
        userInterface().showStatus(m_heldPrefix + m_heldBack->identText() + m_heldSuffix);
    m_heldBack.reset();
}

void TAddAction::Apply(const TPerson &person)
{
    selection().SelectPerson(person.Id);
    showApplied(person, u"Person "_s, u" hinzugefügt."_s);
}

void TRemoveAction::Apply(const TPerson &person)
{
    selection().DeselectPerson(person.Id);
    showApplied(person, u"Person "_s, u" ausgeschlossen."_s);
}

// ---------------------------------------------------------------- strategies

TSearchStrategy::TSearchStrategy(std::unique_ptr<TAction> action)
    : m_action(std::move(action))
{
}

TSearchStrategy::~TSearchStrategy() = default;

// Reads the full record when the text filter needs a detail field, and only the plain fields
// otherwise.
std::unique_ptr<TPerson> TSearchStrategy::readPerson(int id)
{
    TAhnenDB &db = m_action->db();
    if (m_action->filter().needsDetail())
        return db.getPersonDetail(id);
    return db.getPerson(id);
}

std::unique_ptr<TPerson> TSearchStrategy::readRow(const TTable &table)
{
    TAhnenDB &db = m_action->db();
    const TSelectionFilter &filter = m_action->filter();
    // Three cases: one detail field read on top of the plain fields, every detail field for the
    // all-fields choice, or the plain fields alone.
    if (filter.needsDetail() && filter.suchAttr != TSelectionFilter::kAlleFelder) {
        // A walk over every person reads the one column the text filter
        // looks at, not the whole record.
        auto detail = std::make_unique<TPersonDetail>();
        db.readPersonFields(table, *detail);
        setDetailField(table, *detail, filter.suchAttr);
        return detail;
    }
    if (filter.needsDetail()) {
        auto detail = std::make_unique<TPersonDetail>();
        db.readPersonDetailFields(table, *detail);
        return detail;
    }
    auto person = std::make_unique<TPerson>();
    db.readPersonFields(table, *person);
    return person;
}

bool TSearchAll::Run(int)
{
    // Walks every row of its own cursor and offers each person with a positive Id; a stop returns
    // false, and finish still runs.
    std::unique_ptr<TTable> walk = openPersonCursor(m_action->db());
    TProgressGuard progress(kProgressCaption, walk->recordCount());
    m_action->expectEveryPerson();
    qint64 done = 0;
    bool completed = true;
    for (walk->first(); !walk->eof(); walk->next()) {
        std::unique_ptr<TPerson> person = readRow(*walk);
        if (person->Id > 0)
            m_action->offer(*person);
        // done counts rows, matching the recordCount given to the guard.
        if (!progress.step(++done)) {
            completed = false;
            break;
        }
    }
    m_action->finish();
    return completed;
}

TSearchVorfahren::TSearchVorfahren(std::unique_ptr<TAction> action, int generations)
    : TSearchStrategy(std::move(action))
    , m_generations(generations)
{
}

// Generation by generation, so that each person is first reached along its
// shortest line and the generation limit counts along that line.
bool TSearchVorfahren::Run(int startPerson)
{
    // An invalid start person or a negative limit does nothing and reports completion.
    if (startPerson <= 0 || m_generations < 0)
        return true;
    // The total is the whole person count, since the number of ancestors is not known in advance.
    TProgressGuard progress(kProgressCaption, personCount(m_action->db()));
    qint64 done = 0;
    // seen makes an ancestor reached along two lines be offered once, in the earliest generation.
    PersonIdSet seen;
    seen.add(startPerson);
    std::vector<int> generation{startPerson};
    for (int g = 0; !generation.empty(); ++g) {
        std::vector<int> next;
        for (int id : generation) {
            std::unique_ptr<TPerson> person = readPerson(id);
            if (person->Id <= 0)
                continue;
            m_action->offer(*person);
            if (!progress.step(++done)) {
                m_action->finish();
                return false;
            }
            // Persons of generation m_generations are offered but not expanded: with a limit of 2
            // the start person (g 0), the parents (g 1) and the grandparents (g 2) are offered.
            if (g >= m_generations)
                continue;
            for (int parent : {person->Vater, person->Mutter}) {
                if (parent > 0 && !seen.contains(parent)) {
                    seen.add(parent);
                    next.push_back(parent);
                }
            }
        }
        generation.swap(next);
    }
    m_action->finish();
    return true;
}

TSearchNachkommen::TSearchNachkommen(std::unique_ptr<TAction> action, int generations)
    : TSearchStrategy(std::move(action))
    , m_generations(generations)
{
}

bool TSearchNachkommen::Run(int startPerson)
{
    if (startPerson <= 0 || m_generations < 0)
        return true;
    // Read through readPerson, so the start person has detail fields when the text filter needs
    // them.
    std::unique_ptr<TPerson> start = readPerson(startPerson);
    if (start->Id <= 0)
        return true;
    TAhnenDB &db = m_action->db();
    TProgressGuard progress(kProgressCaption, personCount(db));
    // The start person counts as the first step; this step's result is not checked, and a stop
    // takes effect at the first child.
    qint64 done = 1;
    m_action->offer(*start);
    progress.step(done);

    // What getChildren needs of a parent: its number and its sex.
    struct TParent
    {
        int id;
        quint8 sex;
    };
    PersonIdSet seen;
    seen.add(start->Id);
    std::vector<TParent> generation{{start->Id, start->Geschlecht}};
    for (int g = 1; g <= m_generations && !generation.empty(); ++g) {
        std::vector<TParent> next;
        for (const TParent &parent : generation) {
            // getChildren needs only the parent's Id and sex, so a key person built from those two
            // replaces a read of the parent record.
            TPerson key;
            key.Id = parent.id;
            key.Geschlecht = parent.sex;
            std::unique_ptr<TChildren> children = db.getChildren(key);
            for (int i = 0; i < children->count(); ++i) {
                const TPerson &child = *children->at(i);
                if (child.Id <= 0 || seen.contains(child.Id))
                    continue;
                seen.add(child.Id);
                // Children from getChildren have no detail fields, so they are read again when the
                // text filter needs them.
                if (m_action->filter().needsDetail())
                    m_action->offer(*readPerson(child.Id));
                else
                    m_action->offer(child);
                if (!progress.step(++done)) {
                    m_action->finish();
                    return false;
                }
                // Children of the last generation are offered, but their own children are not
                // looked up: a limit of 1 gives the start person and the children.
                if (g < m_generations)
                    next.push_back({child.Id, child.Geschlecht});
            }
        }
        generation.swap(next);
    }
    m_action->finish();
    return true;
}

TSearchSelectedList::TSearchSelectedList(std::unique_ptr<TAction> action, Relation relation, Way way)
    : TSearchStrategy(std::move(action))
    , m_relation(relation)
    , m_way(way)
{
}

void TSearchSelectedList::offerIfNew(const TPerson &person)
{
    // Persons already selected are skipped, so a run only offers persons outside the selection.
    if (person.Id <= 0 || m_action->selection().IsPersonSelected(person.Id))
        return;
    if (m_action->filter().needsDetail())
        m_action->offer(*readPerson(person.Id));
    else
        m_action->offer(person);
}

// The persons selected when the run starts; a person added on the way is
// not walked, so one run adds one step.
bool TSearchSelectedList::Run(int)
{
    const std::vector<int> listed = m_action->selection().selectedIds();
    bool walk = m_way == ByWalk;
    if (m_way == Auto)
        walk = qint64(listed.size()) * 4 > personCount(m_action->db());
    const bool completed = walk ? runByWalk(listed) : runByKey(listed);
    m_action->finish();
    return completed;
}

// From the last listed person to the first.
bool TSearchSelectedList::runByKey(const std::vector<int> &listed)
{
    TAhnenDB &db = m_action->db();
    TPersonSelection &selection = m_action->selection();
    TProgressGuard progress(kProgressCaption, qint64(listed.size()));
    qint64 done = 0;
    for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
        const int id = *it;
        // A listed person that is no longer selected is skipped but still counted as a step.
        if (selection.IsPersonSelected(id)) {
            if (m_relation == Parents) {
                int vater = 0;
                int mutter = 0;
                // Parents come from readParents alone, without loading the listed person's record.
                db.readParents(id, vater, mutter);
                for (int parent : {vater, mutter}) {
                    if (parent > 0 && !selection.IsPersonSelected(parent)) {
                        std::unique_ptr<TPerson> person = readPerson(parent);
                        if (person->Id > 0)
                            m_action->offer(*person);
                    }
                }
            } else {
                std::unique_ptr<TPerson> person = db.getPerson(id);
                // Any relation other than Parents and Children takes the partner branch.
                if (person->Id > 0 && m_relation == Children) {
                    std::unique_ptr<TChildren> children = db.getChildren(*person);
                    for (int i = 0; i < children->count(); ++i)
                        offerIfNew(*children->at(i));
                } else if (person->Id > 0) {
                    std::unique_ptr<TPartners> partners = db.getPartners(*person);
                    for (int i = 0; i < partners->count(); ++i)
                        if (partners->at(i)->Partner)
                            offerIfNew(*partners->at(i)->Partner);
                }
            }
        }
        if (!progress.step(++done))
            return false;
    }
    return true;
}

// First walk: the listed persons' parents, or the roles in which the access
// layer looks up their children and partners (a man as father and husband,
// a woman as mother and wife, a person of unknown sex as either). For
// partners a walk of "Ehe.DB" follows. The last walk offers the persons
// found, reading them from its own row.
bool TSearchSelectedList::runByWalk(const std::vector<int> &listed)
{
    TAhnenDB &db = m_action->db();
    TPersonSelection &selection = m_action->selection();
    PersonIdSet listedSet;
    for (int id : listed)
        listedSet.add(id);
    PersonIdSet asFather;   // asked as father / husband
    PersonIdSet asMother;   // asked as mother / wife
    PersonIdSet found;      // parents or partners to offer

    std::unique_ptr<TTable> walk = openPersonCursor(db);
    const qint64 rows = walk->recordCount();
    // Two passes over Person.DB make up the total; the Ehe.DB walk for partners is not counted.
    TProgressGuard progress(kProgressCaption, 2 * rows);
    qint64 done = 0;
    const QString idColumn = u"Id"_s;
    const QString vaterColumn = u"Vater"_s;
    const QString mutterColumn = u"Mutter"_s;
    for (walk->first(); !walk->eof(); walk->next()) {
        const int id = walk->asInteger(idColumn);
        if (listedSet.contains(id) && selection.IsPersonSelected(id)) {
            if (m_relation == Parents) {
                for (int parent : {walk->asInteger(vaterColumn), walk->asInteger(mutterColumn)})
                    if (parent > 0 && !selection.IsPersonSelected(parent))
                        found.add(parent);
            } else {
                // Sex is read from the text column in the same roles as the access layer: an
                // unknown sex lands in both sets.
                const quint8 sex = sexFromText(walk->asString(u"Geschlecht"_s));
                if (sex != 1)
                    asFather.add(id);
                if (sex != 0)
                    asMother.add(id);
            }
        }
        if (!progress.step(++done))
            return false;
    }

    if (m_relation == Partners) {
        TTable ehe;
        ehe.setDatabaseName(db.directory());
        ehe.setTableName(db.eheTable().tableName());
        ehe.open();
        const QString mannColumn = u"Mann"_s;
        const QString frauColumn = u"Frau"_s;
        for (ehe.first(); !ehe.eof(); ehe.next()) {
            const int mann = ehe.asInteger(mannColumn);
            const int frau = ehe.asInteger(frauColumn);
            // Marriage rows with a missing partner (0) add nobody.
            if (mann > 0 && asFather.contains(mann) && frau > 0)
                found.add(frau);
            // getPartners reads a marriage of a person of unknown sex with
            // itself once, as the husband's.
            if (frau > 0 && asMother.contains(frau) && mann > 0 && !(mann == frau && asFather.contains(frau)))
                found.add(mann);
        }
    }

    // The second pass reuses the cursor; children are found by their own Vater and Mutter columns,
    // and parents and partners by membership in found.
    for (walk->first(); !walk->eof(); walk->next()) {
        const int id = walk->asInteger(idColumn);
        bool offered = false;
        if (m_relation == Children) {
            const int vater = walk->asInteger(vaterColumn);
            const int mutter = walk->asInteger(mutterColumn);
            offered = (vater > 0 && asFather.contains(vater)) || (mutter > 0 && asMother.contains(mutter));
        } else {
            offered = found.contains(id);
        }
        if (offered && id > 0 && !selection.IsPersonSelected(id))
            m_action->offer(*readRow(*walk));
        if (!progress.step(++done))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- requests

namespace {

// "&Ausschliessen" with "Alle Personen" and only the sex filter: only the
// selected persons can change, and a person of unknown sex always stays.
bool excludeBySex(TAhnenDB &db, TPersonSelection &selection, const TSelectionFilter &filter)
{
    // Both sexes checked means every selected person passes, so the whole selection is cleared
    // without a walk.
    if (filter.male && filter.female) {
        selection.ClearSelection();
        return true;
    }
    // Neither box checked deselects nobody.
    if (!filter.male && !filter.female)
        return true;
    std::unique_ptr<TTable> walk = openPersonCursor(db);
    TProgressGuard progress(kProgressCaption, walk->recordCount());
    const QString idColumn = u"Id"_s;
    const QString sexColumn = u"Geschlecht"_s;
    // Only the checked sex is removed: male alone removes Geschlecht 0, female alone removes 1.
    const quint8 wanted = filter.male ? 0 : 1;
    qint64 done = 0;
    for (walk->first(); !walk->eof(); walk->next()) {
        const int id = walk->asInteger(idColumn);
        if (selection.IsPersonSelected(id) && sexFromText(walk->asString(sexColumn)) == wanted)
            selection.DeselectPerson(id);
        if (!progress.step(++done))
            return false;
    }
    return true;
}

} // namespace

bool applySelectionRequest(TAhnenDB &db, TPersonSelection &selection, const TSelectionRequest &request)
{
    using R = TSelectionRequest;
    if (request.strategy == R::None)
        return true;
    const TSelectionFilter &filter = request.filter;
    // The shortcut applies only when excluding over all persons with no filter other than sex.
    if (request.strategy == R::AllPersons && request.exclude && !filter.hasDateFilter() && !filter.hasTextFilter()
        && !filter.hasChildrenFilter())
        return excludeBySex(db, selection, filter);

    std::unique_ptr<TAction> action;
    if (request.exclude)
        action = std::make_unique<TRemoveAction>(db, selection, filter);
    else
        action = std::make_unique<TAddAction>(db, selection, filter);
    std::unique_ptr<TSearchStrategy> strategy;
    switch (request.strategy) {
    case R::AllPersons:
        strategy = std::make_unique<TSearchAll>(std::move(action));
        break;
    case R::Vorfahren:
        strategy = std::make_unique<TSearchVorfahren>(std::move(action), request.generations);
        break;
    case R::Nachkommen:
        strategy = std::make_unique<TSearchNachkommen>(std::move(action), request.generations);
        break;
    case R::Partners:
        strategy = std::make_unique<TSearchSelectedList>(std::move(action), TSearchSelectedList::Partners);
        break;
    case R::Children:
        strategy = std::make_unique<TSearchSelectedList>(std::move(action), TSearchSelectedList::Children);
        break;
    case R::Parents:
        strategy = std::make_unique<TSearchSelectedList>(std::move(action), TSearchSelectedList::Parents);
        break;
    case R::None:
        return true;
    }
    // TSearchAll and TSearchSelectedList ignore the start person.
    return strategy->Run(request.startPerson);
}

// ---------------------------------------------------------------- the list

QString selectionSortFields(int sortIndex)
{
    static const char16_t *const fields[] = {u"id",  u"Nachname;Vorname;Geburt", u"Vorname;Nachname;Geburt",
                                             u"KarteiNr", u"Ort;Nachname;Vorname", u"Buergerort"};
    // The index order matches the window's sort combo; an index out of range falls back to Id.
    return QString::fromUtf16(fields[sortIndex >= 0 && sortIndex < 6 ? sortIndex : 0]);
}

std::vector<TSelectionLine> selectedPersonLines(TAhnenDB &db, const TPersonSelection &selection, int sortIndex)
{
    std::vector<TSelectionLine> lines;
    const qint64 selected = selection.SelectedPersonCount();
    // An empty selection returns no lines without touching the database.
    if (selected == 0)
        return lines;
    if (sortIndex < 0 || sortIndex >= 6)
        sortIndex = 0;
    lines.reserve(size_t(selected));
    // A small selection in Id order is read by key.
    if (sortIndex == 0 && selected * 8 < personCount(db)) {
        // The lines follow the order in which ids().forEach visits the ids; ids that fail to load
        // are dropped.
        selection.ids().forEach([&](int id) {
            std::unique_ptr<TPerson> person = db.getPerson(id);
            if (person->Id > 0)
                lines.push_back({person->Id, person->identText()});
        });
        return lines;
    }
    // Otherwise one walk in Id order, and the other orders sorted here as
    // their index sorts: field by field under the index collation, equal
    // keys by Id. (Walking a name index row by row costs far more than
    // walking by Id on a large table.)
    static const QStringList sortFields[] = {
        {},
        {u"Nachname"_s, u"Vorname"_s, u"Geburt"_s},
        {u"Vorname"_s, u"Nachname"_s, u"Geburt"_s},
        {u"KarteiNr"_s},
        {u"Ort"_s, u"Nachname"_s, u"Vorname"_s},
        {u"Buergerort"_s, u"Nachname"_s, u"Vorname"_s},
    };
    // Index 0 has no fields, so the lines stay in walk order and are returned unsorted.
    const QStringList &fields = sortFields[sortIndex];
    // The key fields as UTF-8 once, as the collation compares them.
    std::vector<QList<QByteArray>> keys;
    std::unique_ptr<TTable> walk = openPersonCursor(db);
    TProgressGuard progress(kProgressCaption, walk->recordCount());
    qint64 done = 0;
    const QString idColumn = u"Id"_s;
    for (walk->first(); !walk->eof(); walk->next()) {
        if (selection.IsPersonSelected(walk->asInteger(idColumn))) {
            TPerson person;
            db.readPersonFields(*walk, person);
            if (person.Id > 0) {
                lines.push_back({person.Id, person.identText()});
                // keys gets one entry for each line, so keys[i] belongs to lines[i]; the sort
                // depends on this pairing.
                if (!fields.isEmpty()) {
                    QList<QByteArray> key;
                    for (const QString &field : fields)
                        key << walk->asString(field).toUtf8();
                    keys.push_back(std::move(key));
                }
            }
        }
        // A stopped walk still returns the lines gathered so far, sorted like a full result.
        if (!progress.step(++done))
            break;
    }
    if (fields.isEmpty())
        return lines;
    // Indices are sorted rather than lines, so the key lists never move; the lines are moved into
    // place afterwards.
    std::vector<int> order(lines.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        const QList<QByteArray> &ka = keys[size_t(a)];
        const QList<QByteArray> &kb = keys[size_t(b)];
        for (int f = 0; f < ka.size(); ++f) {
            // Compares the UTF-8 bytes under the index collation, field by field, until two fields
            // differ.
            const int c = compareCollated(ka[f].constData(), int(ka[f].size()), kb[f].constData(), int(kb[f].size()));
            if (c != 0)
                return c < 0;
        }
        return false;   // stable: Id order, as the index breaks ties by row
    });
    std::vector<TSelectionLine> sortedLines;
    sortedLines.reserve(lines.size());
    for (int i : order)
        sortedLines.push_back(std::move(lines[size_t(i)]));
    return sortedLines;
}
