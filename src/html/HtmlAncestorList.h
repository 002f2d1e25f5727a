#pragma once
#include "html/HtmlGenerator.h"

#include <QHash>
#include <QString>

#include <memory>
#include <string>
#include <vector>

// The options of "Vorfahrenlisten erzeugen ..." besides those of the site.
struct TAncestorListOptions
{
    static constexpr int kMaxGenerations = 999;

    // The probands in this order; empty: all persons (or the selected ones
    // with THtmlOptions::exportSelected) in the order of `probandenSortierung`.
    std::vector<int> probands;
    int maximumGenerations = 99;   // the proband is generation 0; clamped to 0 … kMaxGenerations
    int compactGenerations = 0;    // generations 0 … this one compact; 0: none
    bool ebd = false;              // a repeated place within an entry reads "ebd."
    bool parentLink = false;       // entries link their parents' entries
    // 0 Datenbank-Id, 1 Nachname, 2 Vorname, 3 Karteinummer, 4 Ort, 5 Bürgerort.
    int probandenSortierung = 1;
    TAttributeSet treeAttributes;  // the "DruckBaumList" set: what an entry shows
};

// Options 18-22 and the "DruckBaumList" attributes of the configuration.
TAncestorListOptions ancestorListOptionsFromConfiguration(const TConfiguration &configuration);

struct TAncestorListSummary
{
    int probands = 0;
    qint64 entries = 0;        // entries of all ancestor pages
    qint64 occurrences = 0;    // (proband, number) pairs, partner lines included
    int loops = 0;             // persons found on their own ancestor line
};

// "Vorfahrenlisten": one page "vorfahrenN" per proband N with its ancestors
// under their ancestor numbers (proband 1, father of n 2n, mother 2n + 1),
// a proband index, person lists that link every listed person to each of its
// (proband, number) occurrences, and the person pages.
//
// Numbers are decimal text of any length, so anchors and links stay exact
// beyond 64 generations. The tree of a proband is kept as one node list per
// generation, in ascending numbers. A person already on its own line (a
// parent cycle of damaged data) gets its entry but is not expanded again;
// the log gets one line for it.
//
// The set of listed persons (tree nodes and the partners of partner lines)
// is the set of persons with pages: every link to a person page, on the
// ancestor pages, the lists and the person pages themselves, points into it,
// and each person page is written once, after the walk.
class THtmlAncestorList : public THtmlGenerator
{
public:
    THtmlAncestorList(TAhnenDB &db, THtmlOptions options, TAncestorListOptions tree);

    TResult<TJobEnd> run() override;
    const TAncestorListSummary &ancestorSummary() const { return m_tree; }

    // The probands of the run in their order (after run(): as written).
    std::vector<int> probandOrder();
    // "vorfahren" + N + "." + extension.
    QString ancestorPageFileName(int proband) const;

private:
    struct TNode
    {
        int person = 0;
        int child = -1;         // index in the previous generation; -1 for the proband
        int otherParent = -1;   // the other parent of the child: Id, 0 unknown, -1 proband
        QString number;
        bool hasFather = false; // a node exists for the father (for the parent links)
        bool hasMother = false;
    };
    struct TOccurrence
    {
        int proband = 0;
        quint32 length = 0;     // digits in m_numbers
        qint64 offset = 0;
    };
    // The list columns of a listed person (by index into m_persons).
    struct TListed
    {
        QString nachname, vorname, buergerort;
        GenDate geburt;
    };
    class TPlaces;

    void writeAncestorStartPage(THtmlFile &file);
    // Writes the proband's index row and its page "vorfahrenN".
    void collectProband(int proband, THtmlFile &index);
    std::vector<std::vector<TNode>> buildTree(int proband);
    void writeEntry(THtmlFile &file, int proband, int generation, const TNode &node);
    THtml mainParagraph(const TPersonDetail &person, bool compact, TPlaces &places) const;
    THtml eventsText(const TPersonDetail &person, TPlaces &places) const;
    THtml marriageText(TPersonDetail &person, const TPartner &marriage, int position, TPlaces &places) const;
    THtml partnerLine(TPersonDetail &person, const TPartner &marriage, int position, int proband,
                      const QString &number);
    void writeMediaTable(THtmlFile &file, TPersonDetail &person);
    // Files the person once (registers, lists) and records the occurrence.
    void addOccurrence(TPersonDetail &person, int proband, const QString &number);
    TPersonDetail *detail(int id);
    THtml occurrenceLinks(int person) const;
    void writeOccurrenceList(THtmlFile &file, THtmlDocument document);
    void writeOccurrenceDateList(THtmlFile &file, std::vector<TDated> &list, const QString &heading);
    bool tattr(int code) const { return m_treeOptions.treeAttributes.test(size_t(code)); }

    TAncestorListOptions m_treeOptions;
    TAncestorListSummary m_tree;
    std::vector<int> m_probands;
    QHash<int, int> m_indexOf;                      // Id -> index into m_persons
    std::vector<std::vector<TOccurrence>> m_occurrences;   // by index into m_persons
    std::vector<TListed> m_listed;                  // by index into m_persons
    std::string m_numbers;                          // the digits of all occurrences
    // The persons of the current proband's tree, each read once.
    QHash<int, std::shared_ptr<TPersonDetail>> m_details;
};
