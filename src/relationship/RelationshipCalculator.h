#pragma once
// src/relationship: the relationship search and its naming rules (core) and
// the calculator window (…M files), which runs a search as a job.
#include "relationship/RelationshipSearch.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TFamilyGraph;
class TRelationNames;
class TUserInterface;

// What the relationship calculator shows for two persons: the lines of its
// memos `result` and `detailInfo`, exactly as the window shows them and
// `kinlore-cli verwandtschaft` prints them.
struct TRelationshipOutput
{
    QStringList result;
    QStringList detailInfo;
    QList<TPath> chain;        // from person 1 to person 2; empty when none was found
    int commonAncestor = 0;    // Id, 0 for none
    bool stopped = false;      // the search or a translation was stopped
    QStringList warnings;      // e.g. a translation that hit the replacement limit
    qint64 examined = 0;       // persons the search examined
    int levels = 0;            // levels the search counted
};

// The identification text of a person (identText, as getPersonText gives it).
using TPersonTextFunction = std::function<QString(int id)>;

// Searches the chain between two persons, names it with the rules and
// writes the texts. Reads persons only through the graph and the text
// function; owns neither.
class TRelationshipCalculator
{
public:
    TRelationshipCalculator(const TFamilyGraph &graph, const TRelationNames &names, TPersonTextFunction personText);

    // The hidden option "Nur Blutsverwandtschaften": partner steps are not followed.
    void setBloodRelativesOnly(bool on) { m_bloodRelativesOnly = on; }

    TRelationshipOutput calculate(int person1, int person2, TUserInterface *progress = nullptr) const;

    // The message of a translation that hit TRelationNames::kMaxReplacements.
    static QString limitMessage();

private:
    void writeFound(TRelationshipOutput &out, const QString &text1, const QString &text2,
                    TUserInterface *progress) const;
    QString translated(const QList<QString> &terms, TRelationshipOutput &out, TUserInterface *progress) const;

    const TFamilyGraph &m_graph;
    const TRelationNames &m_names;
    TPersonTextFunction m_personText;
    bool m_bloodRelativesOnly = false;
};
