#pragma once
#include "html/HtmlGenerator.h"

#include <QSet>
#include <QString>

#include <vector>

// The excluded places of a place filter: the text in capitals, split at ";",
// each part trimmed; empty parts name nothing.
QSet<QString> familyBookPlaceFilter(const QString &filter);

// "Ortsfamilienbuch": one page "ofb" in which every family has a number and
// an entry (the person, the marriage, the spouse, the children), an overview
// page and registers of names, places, professions and dates that list the
// family numbers of the persons filed under each heading.
//
// Numbering: the visited persons in the order of Nachname, then
// childSortKey, each with one number per marriage (or one without any). A
// marriage thus has one number under each spouse. Before anything is
// written, a pass over the children blocks fills child -> family number, so
// every child with a block gets its «aus N» link wherever its own entry
// stands; a child listed a second time (under the other spouse) keeps its
// first number and the log gets a line.
//
// The book is meant for local books (up to some 50,000 persons): it is one
// page, and a page of hundreds of megabytes opens in no browser.
class THtmlFamilyBook : public THtmlGenerator
{
public:
    THtmlFamilyBook(TAhnenDB &db, THtmlOptions options, const QString &placeFilter);

    TResult<TJobEnd> run() override;

    int familyCount() const { return m_families; }
    // After run(): the numbers of person `id` (empty when not visited) and
    // the number of the entry under which it is listed as a child (0: none).
    std::vector<int> familyNumbers(int id) const;
    int childFamily(int id) const { return m_childFamily.value(id, 0); }
    QString bookFileName() const;

private:
    // What the numbering and the child pass need of a visited person.
    struct TBookPerson
    {
        QString nachname;
        std::vector<int> spouses;                     // per marriage, in partners() order; 0 none
        std::vector<std::pair<int, int>> children;    // (child, other parent or 0), children() order
        int firstNumber = 0;
    };

    void collectPerson(TPersonDetail &person) override;
    void collectPlaces(const TPersonDetail &person, int index) override;
    bool excluded(const QString &place) const;
    void numberFamilies();
    void fillChildFamilies();
    void writeOverview(THtmlFile &file);
    void writeBook(THtmlFile &file, TProgressGuard &progress);
    void writeFamilyEntry(THtmlFile &file, TPersonDetail &person, int marriage, int number);
    std::vector<THtml> personPieces(TPersonDetail &person, bool first, bool labelled);
    // The children block of `person` with `spouse`, or of the children
    // whose other parent is unknown.
    void writeChildren(THtmlFile &file, TPersonDetail &person, int spouse, bool unknownOther);
    THtml familyLinks(int id) const;
    THtml bookLink(const TPerson &person, bool withSurname);
    void writeBookRegister(THtmlFile &file, THtmlDocument document);
    void writeBookDateList(THtmlFile &file, std::vector<TDated> &list, const QString &heading);

    QSet<QString> m_excluded;
    std::vector<TBookPerson> m_book;      // by index into m_persons
    std::vector<int> m_bookOrder;         // indices into m_persons, book order
    QHash<int, int> m_indexOf;            // Id -> index into m_persons
    QHash<int, int> m_childFamily;        // child Id -> family number
    int m_families = 0;
};
