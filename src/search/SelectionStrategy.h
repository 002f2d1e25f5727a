#pragma once
#include "base/GenDate.h"
#include "store/Person.h"
#include "store/PersonIdSet.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class TAhnenDB;
class TPersonSelection;
class TProgressGuard;
class TTable;

// The filters of the selection window, as its controls set them.
struct TSelectionFilter
{
    enum DateAttr { GeburtOderTaufe = 0, BestattungOderTod = 1 };
    enum VergleichArt { GanzesWort = 0, Wortanfang = 1, Wortteil = 2 };
    // Entries of "im Feld:"; 14 is the Id, 20 every field 0..19 in turn.
    static constexpr int kDbId = 14;
    static constexpr int kAlleFelder = 20;
    static constexpr int kFieldCount = 21;

    bool male = true;              // "Männlich"
    bool female = true;            // "Weiblich"
    int dateAttr = GeburtOderTaufe;
    GenDate datumNach;             // "Von"; empty or "0000.00.00": no bound
    GenDate datumVor;              // "Bis"; likewise
    QString suchtext;              // "Text:"; empty: no text filter
    int suchAttr = 1;              // "Nachname"
    int vergleichArt = GanzesWort;
    bool withoutChildren = true;   // "Ist kinderlos"
    bool withChildren = true;      // "Hat Kinder"

    bool hasDateFilter() const;
    bool hasTextFilter() const { return !suchtext.isEmpty(); }
    bool hasChildrenFilter() const { return !(withoutChildren && withChildren); }
    // The text filter looks at a field that only the full record holds.
    bool needsDetail() const;
};

// A date typed into "Von" or "Bis" until the date entry control takes their
// place: "TT.MM.JJJJ", "MM.JJJJ", "JJJJ" or "JJJJ.MM.TT"; a missing part
// stays unknown ("1850" is "1850.00.00"). Empty or unreadable text gives
// "0000.00.00", no bound.
GenDate selectionDateFromText(const QString &text);

// The texts of "im Feld:" in list order.
QStringList selectionFieldNames();
// The text of field `index` (0..19) of `person`; the Id for 14. A field of
// the full record is empty when `person` is no TPersonDetail.
QString selectionFieldText(const TPerson &person, int index);

// Offers persons to a selection: a person passes the sex, date, text and
// children filters (in that order) and then Apply changes the selection and
// names the person in the status line.
class TAction
{
public:
    TAction(TAhnenDB &db, TPersonSelection &selection, const TSelectionFilter &filter);
    virtual ~TAction();
    TAction(const TAction &) = delete;
    TAction &operator=(const TAction &) = delete;

    // Applies the filters to `person` (Id > 0) and, when all pass, Apply.
    // A text filter on a field of the full record needs a TPersonDetail.
    void offer(const TPerson &person);
    bool passes(const TPerson &person);
    // Shows the status line of the last applied person if the throttle held
    // it back; call at the end of a run.
    void finish();
    // The run will ask (nearly) every person: answer the children test from
    // one walk collecting every named parent right away.
    void expectEveryPerson() { m_childQueries = kChildQueriesBeforeSnapshot; }

    TAhnenDB &db() { return m_db; }
    TPersonSelection &selection() { return m_selection; }
    const TSelectionFilter &filter() const { return m_filter; }

protected:
    virtual void Apply(const TPerson &person) = 0;
    // The status line for `person`; shown at most every 50 ms so that a run
    // over a million persons is not held up by building and showing texts.
    void showApplied(const TPerson &person, const QString &prefix, const QString &suffix);

private:
    bool passesDate(const TPerson &person) const;
    bool passesText(const TPerson &person) const;
    bool hasChildren(const TPerson &person);
    void buildParentSnapshot();

    TAhnenDB &m_db;
    TPersonSelection &m_selection;
    TSelectionFilter m_filter;
    QString m_upperText;
    QString m_upperBound;
    // Children test: per person through the access layer, until so many
    // persons were asked that one walk collecting every named parent is
    // cheaper.
    static constexpr int kChildQueriesBeforeSnapshot = 20000;
    int m_childQueries = 0;
    bool m_haveParentSnapshot = false;
    PersonIdSet m_namedFathers;
    PersonIdSet m_namedMothers;
    QElapsedTimer m_statusTimer;
    std::unique_ptr<TPerson> m_heldBack;
    QString m_heldPrefix;
    QString m_heldSuffix;
};

class TAddAction : public TAction
{
public:
    using TAction::TAction;

protected:
    void Apply(const TPerson &person) override;
};

class TRemoveAction : public TAction
{
public:
    using TAction::TAction;

protected:
    void Apply(const TPerson &person) override;
};

// A way of reaching persons; each person reached is offered to the action.
// Run returns false when the user cancelled the progress display; what was
// applied until then stays applied.
class TSearchStrategy
{
public:
    explicit TSearchStrategy(std::unique_ptr<TAction> action);
    virtual ~TSearchStrategy();
    virtual bool Run(int startPerson) = 0;
    TAction &action() { return *m_action; }

protected:
    // A new record of `id` as the filters need it (full when the text filter
    // wants it); Id 0 when there is no such person.
    std::unique_ptr<TPerson> readPerson(int id);
    std::unique_ptr<TPerson> readRow(const TTable &table);
    std::unique_ptr<TAction> m_action;
};

// Every person in Id order, through one cursor of its own.
class TSearchAll : public TSearchStrategy
{
public:
    using TSearchStrategy::TSearchStrategy;
    bool Run(int startPerson) override;
};

// The start person and its ancestors up to `generations` generations (the
// start person is generation 0). A person reached along several lines is
// offered once, at the generation of its shortest line, so a loop in the
// parent links ends and pedigree collapse costs nothing.
class TSearchVorfahren : public TSearchStrategy
{
public:
    TSearchVorfahren(std::unique_ptr<TAction> action, int generations);
    bool Run(int startPerson) override;

private:
    int m_generations;
};

// The start person and its descendants up to `generations` generations, the
// children of each person as getChildren finds them; each person once.
class TSearchNachkommen : public TSearchStrategy
{
public:
    TSearchNachkommen(std::unique_ptr<TAction> action, int generations);
    bool Run(int startPerson) override;

private:
    int m_generations;
};

// One step of relations from the persons selected when the run starts:
// their partners, children or parents that are not selected yet, as
// getPartners, getChildren and the parent columns name them.
//
// Two ways with the same result: a few listed persons are looked up one by
// one through the indexes (ByKey); when the list holds a good part of the
// table, walking "Person.DB" (and for partners "Ehe.DB") costs less than a
// look-up per listed person (ByWalk). Auto chooses by the list's size.
class TSearchSelectedList : public TSearchStrategy
{
public:
    enum Relation { Partners, Children, Parents };
    enum Way { Auto, ByKey, ByWalk };
    TSearchSelectedList(std::unique_ptr<TAction> action, Relation relation, Way way = Auto);
    bool Run(int startPerson) override;

private:
    bool runByKey(const std::vector<int> &listed);
    bool runByWalk(const std::vector<int> &listed);
    void offerIfNew(const TPerson &person);
    Relation m_relation;
    Way m_way;
};

// One press of "&Hinzufügen" or "&Ausschliessen".
struct TSelectionRequest
{
    enum Strategy { None, AllPersons, Vorfahren, Nachkommen, Partners, Children, Parents };
    Strategy strategy = None;
    int startPerson = 0;
    int generations = 99;   // "Max. Anzahl Generationen:"
    bool exclude = false;
    TSelectionFilter filter;
};

// Runs the request on `selection`; false when the user cancelled. "Alle
// Personen" excluded without date, text and children filters takes the
// fast way: it never reads a person when both sex boxes are checked.
bool applySelectionRequest(TAhnenDB &db, TPersonSelection &selection, const TSelectionRequest &request);

// One line of the selection list.
struct TSelectionLine
{
    int id = 0;
    QString text;   // identText
};

// The selected persons that exist, in the order of `sortIndex` ("Sortier-
// kriterium": 0 Datenbank-Id, 1 Nachname, 2 Vorname, 3 Karteinummer, 4 Ort,
// 5 Bürgerort). Selected numbers without a person are left out. A walk of
// the index shows progress; cancelled, the list ends where it stopped.
std::vector<TSelectionLine> selectedPersonLines(TAhnenDB &db, const TPersonSelection &selection,
                                                int sortIndex);
// The index field lists of the six orders.
QString selectionSortFields(int sortIndex);
