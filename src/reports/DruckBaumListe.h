#pragma once
#include "reports/DruckListe.h"

#include <QSet>
#include <QString>

#include <vector>

class TPersonDetail;

// Ancestor numbers (Kekulé numbers) as decimal text of any length: a pedigree
// of 99 generations needs numbers up to 2^99, past every machine integer, and
// a wrapped number would print a wrong ancestor silently.
//
// The start number of option 10: "0" or the decimal digits of a positive
// number without leading zeros. A text that is not a whole number counts as
// 1, and so does a negative one.
QString ancestorStartNumber(const QString &option);
// 2 × number + bit (bit 0 for the father, 1 for the mother).
QString ancestorParentNumber(const QString &number, int bit);

// The common part of the ancestor, father-line and descendant lists: each
// generation is indented (until less than a third of the printable width
// would remain; deeper generations then keep that left edge) and each block
// is joined to the block of its child or parent by a connector — a vertical
// line, a quarter arc and a horizontal line — that crosses page ends. The
// connectors of the generations below that edge run down one shared line
// left of their column, so no line crosses a block's text.
//
// The connector table holds one entry per level from 2 up to the deepest
// level printed so far; it grows with the walk, so it never holds more than
// maxGen + 1 entries and a huge maxGen costs nothing by itself.
//
// The walks are iterative with an explicit stack: neither a deep pedigree
// nor a large maxGen can exhaust the call stack. A person already on the
// current chain (a parent cycle from damaged data) is printed but not
// descended into again; valid pedigrees are unaffected.
class TDruckBaumListe : public TDruckListe
{
public:
    // The start label, option 10 of the general options as text ("" unless
    // set); each list reads it in its own way.
    QString startNumber;

    void newPage(TPrintArea &area) override;

protected:
    struct TConnector
    {
        bool continues = false;   // the vertical line goes on below the current block
        int x = 0;
        int y = 0;
    };
    // One item of the walk: a block still to be printed.
    struct TPending
    {
        int id = 0;
        QString label;      // the number or label, before the numbering switch
        int level = 1;
        int left = 0;       // the block's left edge
        bool continues = false;
    };

    void printBody() override;
    void blockStarts(const TPrintArea &block) override;
    // Every page of a report is headed by the title of its proband.
    QString continuationTitle() const override { return m_title; }
    // Prints the report of one person of the list.
    virtual void printTree(int proband) = 0;
    // The item of the proband at the top of the page.
    TPending probandItem(int proband, const QString &label) const;
    // Prints the block of `item` below the previous one and returns the
    // person (Id 0 when there is none) for the walk to go on from; false
    // when the user stopped.
    bool printItem(const TPending &item, const QString &shownLabel, std::unique_ptr<TPersonDetail> &person);
    // The left edge of the blocks one level below a block at `left`.
    int childLeft(int left) const;
    // options.maxGen, at least 1: the proband is always printed.
    int generationLimit() const;
    TConnector &connector(int level);

    // The persons of levels 1 … level − 1 of the current chain.
    void trimChain(int level);
    bool onChain(int id) const { return m_onChain.contains(id); }
    void pushChain(int id);

    int m_treeIndent = 0;
    int m_radius = 0;
    int m_gap = 0;
    int m_y = 0;              // the bottom of the last block; -1 before the first one of a page
    QString m_title;          // of the report being printed
    qint64 m_done = 0;        // index of the list person, for the progress

private:
    std::vector<TConnector> m_connectors;   // index = level
    std::vector<int> m_chain;
    QSet<int> m_onChain;
};

// "Vorfahrenliste": the proband and its ancestors depth first (father's line
// before mother's), numbered with ancestor numbers from the start number; the
// start number 0 leaves only the proband unlabelled. An ancestor reached along
// two lines is printed at both places under both numbers.
class TDruckVorfahrenListe : public TDruckBaumListe
{
public:
    QString reportTitle(const TPersonDetail *person) const override;
    QString defaultTextFileName() const override;

protected:
    void printTree(int proband) override;
    // Whether the mother's line is followed too.
    virtual bool followsMothers() const { return true; }
};

// "Stammlinie": person, father, father's father, … numbered 2n, 4n, ….
class TDruckVaterlinie : public TDruckVorfahrenListe
{
public:
    QString reportTitle(const TPersonDetail *person) const override;

protected:
    bool followsMothers() const override { return false; }
};

// "Nachkommenliste": the proband and its descendants depth first, children in
// their sorted order, labelled "1", "1.1", "1.1.1", "1.2" from the start
// label (an empty start label leaves the proband unlabelled and numbers its
// children 1, 2, …).
class TDruckNachkommenliste : public TDruckBaumListe
{
public:
    QString reportTitle(const TPersonDetail *person) const override;
    QString defaultTextFileName() const override;

protected:
    void printTree(int proband) override;
};
