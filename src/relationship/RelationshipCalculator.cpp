/*
 * Finds how two persons of a loaded family graph are related and turns the result into display
 * texts. calculate runs a TRelationshipSearch, copies its chain and counters into the output and,
 * on success, hands over to writeFound. writeFound builds the step terms of the chain in both
 * directions and has the rule names translate each one. It also adds the common ancestor and a
 * step-by-step detail. translated maps the rule engine's end state onto the output's warnings and
 * stopped flag.
 */
#include "relationship/RelationshipCalculator.h"

#include "relationship/FamilyGraph.h"
#include "relationship/RelationNames.h"
#include "base/UserInterface.h"

using namespace Qt::StringLiterals;

TRelationshipCalculator::TRelationshipCalculator(const TFamilyGraph &graph, const TRelationNames &names,
                                                 TPersonTextFunction personText)
    : m_graph(graph), m_names(names), m_personText(std::move(personText))
{
}

QString TRelationshipCalculator::limitMessage()
{
    return u"Die Bezeichnung wurde nach "_s + QString::number(TRelationNames::kMaxReplacements)
           + u" Ersetzungen abgebrochen: Eine Regel erzeugt ihr eigenes Muster immer wieder."_s;
}

TRelationshipOutput TRelationshipCalculator::calculate(int person1, int person2, TUserInterface *progress) const
{
    TRelationshipOutput out;
    // Equal numbers return without a search, so chain, examined and levels keep the output's
    // defaults.
    if (person1 == person2) {
        out.result << u"Die Personen sind identisch."_s;
        return out;
    }
    const QString text1 = m_personText(person1);
    const QString text2 = m_personText(person2);

    TRelationshipSearch search(m_graph);
    search.setBloodRelativesOnly(m_bloodRelativesOnly);
    const TRelationshipSearch::TOutcome outcome = search.search(person1, person2, out.chain, progress);
    out.examined = search.examined();
    out.levels = search.levels();
    // A stopped search also gets the not-found message; only the stopped flag tells the two cases
    // apart.
    if (outcome != TRelationshipSearch::TOutcome::Found) {
        out.stopped = outcome == TRelationshipSearch::TOutcome::Stopped;
        out.result << u"Keine Verwandtschaft zwischen \""_s + text1 + u"\" und \""_s + text2 + u"\" gefunden."_s;
        return out;
    }
    writeFound(out, text1, text2, progress);
    return out;
}

QString TRelationshipCalculator::translated(const QList<QString> &terms, TRelationshipOutput &out,
                                            TUserInterface *progress) const
{
    TRelationNames::TEnd end = TRelationNames::TEnd::Complete;
    // Joining with " von " and padding with single blanks matches the blank-padded rule patterns:
    // ["Vater", "Mutter"] becomes " Vater von Mutter ".
    const QString text = m_names.translate(u' ' + terms.join(u" von "_s) + u' ', progress, &end);
    if (end == TRelationNames::TEnd::LimitReached) {
        if (progress)
            progress->showStatus(limitMessage());
        // The up and down terms are translated separately, so the limit can be reached twice; this
        // check keeps a single warning.
        if (!out.warnings.contains(limitMessage()))
            out.warnings << limitMessage();
    } else if (end == TRelationNames::TEnd::Stopped) {
        out.stopped = true;
    }
    return text;
}

void TRelationshipCalculator::writeFound(TRelationshipOutput &out, const QString &text1, const QString &text2,
                                         TUserInterface *progress) const
{
    const QList<TPath> &chain = out.chain;
    // chain[0] contributes no step kind; steps 1 to k do. With k = 2, upward is [forward of 2,
    // forward of 1] and downward is [backward of 1, backward of 2].
    const qsizetype k = chain.size() - 1;
    Q_ASSERT(k >= 1);

    // Upward: the forward kinds from person 2 back to the first step;
    // downward: the backward kinds from the first step to person 2.
    QList<QString> upward;
    QList<QString> downward;
    for (qsizetype i = k; i >= 1; --i)
        upward << stepKindText(chain[i].forward);
    for (qsizetype i = 1; i <= k; ++i)
        downward << stepKindText(chain[i].backward);
    const QString upTerm = translated(upward, out, progress);
    const QString downTerm = translated(downward, out, progress);
    // With rules from parseRelationRules the translated text still begins and ends with a blank,
    // which supplies the spaces around the term in "ist … von".
    out.result << text2 + u" ist"_s + upTerm + u"von "_s + text1 << QString()
               << text1 + u" ist"_s + downTerm + u"von "_s + text2;

    out.commonAncestor = commonAncestor(chain);
    out.detailInfo << (out.commonAncestor > 0 ? u"Gemeinsamer Vorfahre ist: "_s + m_personText(out.commonAncestor)
                                              : u"Kein bekannter, gemeinsamer Vorfahre."_s)
                   << QString();

    QString up;
    // With k = 2 this gives "ist A von P, ist B", where P is chain[1].person. Every step except
    // the last names the person it leads to; the last one's person is text1.
    for (qsizetype i = k; i >= 1; --i) {
        up += u"ist "_s + stepKindText(chain[i].forward);
        if (i > 1)
            up += u" von "_s + m_personText(chain[i - 1].person) + u", "_s;
    }
    out.detailInfo << text2 + u' ' + up + u' ' + u"von "_s + text1 << QString();

    QString down;
    for (qsizetype i = 1; i <= k; ++i) {
        down += u"ist "_s + stepKindText(chain[i].backward);
        if (i < k)
            down += u" von "_s + m_personText(chain[i].person) + u", "_s;
    }
    out.detailInfo << text1 + u' ' + down + u' ' + u"von "_s + text2;
}
