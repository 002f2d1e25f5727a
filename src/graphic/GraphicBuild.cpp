// Building a graphic document from the database: which relatives become
// boxes, which become copies, how they are numbered and connected, and
// the text of each box.
#include "graphic/GraphicDoc.h"
#include "graphic/GraphicSource.h"
#include "base/DateText.h"
#include "base/FileUtils.h"
#include "base/UserInterface.h"
#include "store/Person.h"
#include "store/PersonSelectionView.h"

#include <unordered_set>

using namespace Qt::StringLiterals;

namespace {

// The caption the progress guard shows while persons are read and arranged.
const QString kProgressCaption = u"Personen einlesen und anordnen..."_s;

} // namespace

// Builds the document by recursion from the start person: expand adds partners, parents and
// children by tree kind, and each new box may be expanded in turn. findBox decides between
// creating a box and linking to an existing one, and the Schwund option decides whether existing
// persons get copy boxes and whether those are expanded further. Every relative read passes
// step(), which feeds the progress guard and stops the whole build once it is cancelled.
class TGraphicBuilder
{
public:
    // Options are read by reference from the document's settings, so the builder must not outlive
    // the document.
    TGraphicBuilder(TGraphicDoc &doc, TGraphicSource &source)
        : m_doc(doc), m_source(source), m_o(doc.m_settings.options), m_progress(kProgressCaption, 0)
    {
    }
    bool build(int startId);

private:
    void expand(const TPerson &p, TGraphicElement *b, const QString &n, int g);
    void expandPartners(const TPerson &p, TGraphicElement *b, TPartners *rows);
    void expandParents(const TPerson &p, TGraphicElement *b, const QString &n, int g);
    void expandChildren(const TPerson &p, TGraphicElement *b, const QString &n, int g);
    void expandPartnerFamilies(TPartners *rows, int g);
    TGraphicElement *otherParentBox(TGraphicElement *b, int otherId, int g);
    TGraphicElement *clusterMember(TGraphicCluster *k, int id);
    TGraphicElement *createBox(const TPerson &p, const QString &number, bool copy);
    void fillFromPerson(TGraphicElement &box, const TPerson &p, const QString &number);
    void fillPartnership(TGraphicElement &box, const TPartner &row);
    void readPicture(TGraphicElement &box, int id);
    bool passes(int id) const;
    bool limitReached(int g) const;
    // Counts a step and reports it; once the guard answers false, m_stopped stays set and every
    // later step returns false without reporting.
    bool step() { return !m_stopped && (m_stopped = !m_progress.step(++m_steps), !m_stopped); }
    void pruneCoupleEdges();

    TGraphicDoc &m_doc;
    TGraphicSource &m_source;
    const TGraphOptions &m_o;
    TProgressGuard m_progress;
    qint64 m_steps = 0;
    bool m_stopped = false;
    // Boxes already expanded as a partner's family (tree kind 2): each at most
    // once, so two spouses who are both main boxes cannot bounce forever.
    std::unordered_set<const TGraphicElement *> m_familyExpanded;
};

// Removes the old structure first, then builds from the given identifier and reports the number of
// boxes only on success.
bool TGraphicDoc::buildFromPerson(TGraphicSource &source, int startId)
{
    clearStructure();
    TGraphicBuilder builder(*this, source);
    const bool ok = builder.build(startId);
    if (ok)
        userInterface().showStatus(QString::number(m_elements.size()) + u" Personen für Ahnengrafik eingelesen."_s);
    return ok;
}

bool TGraphicBuilder::build(int startId)
{
    const std::unique_ptr<TPerson> start = m_source.getPerson(startId);
    // A start person that cannot be read or has no positive identifier fails the build before
    // anything is created.
    if (!start || start->Id <= 0)
        return false;
    QString number = m_doc.m_settings.startNumber;
    // In ancestor trees the start number must be an integer so parents can be numbered by
    // doubling: " 7 " becomes "7" and a non-number becomes "1".
    if (m_o.BaumArt == 1) {
        bool ok = false;
        const qint64 n = number.trimmed().toLongLong(&ok);
        number = ok ? QString::number(n) : u"1"_s;
    }
    // An existing box for the start person is reused instead of creating another.
    TGraphicElement *root = m_doc.findBox(start->Id);
    if (!root)
        root = createBox(*start, number, false);
    // The root's cluster is generation 0; parents go to negative and children to positive
    // generations.
    m_doc.newCluster(root, 0);
    expand(*start, root, number, 0);
    // Edges doubled by the couple are removed only after the whole graph exists.
    pruneCoupleEdges();
    return true;
}

bool TGraphicBuilder::passes(int id) const
{
    // Filter 0 lets everyone pass, 1 only selected persons and any other value only persons not
    // selected; without a selection nobody counts as selected.
    const int filter = m_doc.m_settings.personFilter;
    if (filter == 0)
        return true;
    const bool selected = m_doc.m_selection && m_doc.m_selection->IsPersonSelected(id);
    return filter == 1 ? selected : !selected;
}

bool TGraphicBuilder::limitReached(int g) const
{
    // True when the box count has reached MaxPersonen or generation g lies outside
    // MinGenerationen..MaxGenerationen.
    return m_doc.m_elements.size() >= size_t(m_o.MaxPersonen) || g > m_o.MaxGenerationen || g < m_o.MinGenerationen;
}

void TGraphicBuilder::expand(const TPerson &p, TGraphicElement *b, const QString &n, int g)
{
    if (m_stopped)
        return;
    std::unique_ptr<TPartners> rows;
    // Partners are read only for main boxes, and the rows are kept so partner families can be
    // expanded afterwards.
    if (m_o.Ehepartner && b->isMainBox()) {
        rows = m_source.getPartners(p);
        expandPartners(p, b, rows.get());
    }
    // Tree kind 1 adds parents only, 0 children only and 2 both, plus the partners' families.
    if (m_o.BaumArt == 1 || m_o.BaumArt == 2)
        expandParents(p, b, n, g);
    if (m_o.BaumArt == 0 || m_o.BaumArt == 2)
        expandChildren(p, b, n, g);
    if (m_o.BaumArt == 2 && rows)
        expandPartnerFamilies(rows.get(), g);
}

void TGraphicBuilder::expandPartners(const TPerson &, TGraphicElement *b, TPartners *rows)
{
    for (int i = 0; i < rows->count(); ++i) {
        const TPartner &row = *rows->at(i);
        const TPerson *q = row.Partner.get();
        // Partners without a positive identifier or filtered out are skipped; a cancelled build
        // skips the rest of the rows.
        if (!q || q->Id <= 0 || !passes(q->Id) || !step())
            continue;
        TGraphicElement *e = m_doc.findBox(q->Id);
        TGraphicElement *box = nullptr;
        // A partner not yet in the graphic gets a box; an existing one gets a copy box when
        // Schwund is set, or a fresh non-copy box in tree kind 0; otherwise the partner is left
        // out.
        if (!e || m_o.Schwund != 0)
            box = createBox(*q, QString(), e != nullptr);
        else if (m_o.BaumArt == 0)
            box = createBox(*q, QString(), false);
        if (!box)
            continue;
        // The partner box joins the main box's cluster, and its first two lines are filled with
        // the partnership data.
        box->cluster = b->cluster;
        b->cluster->partners.push_back(box);
        fillPartnership(*box, row);
    }
}

void TGraphicBuilder::expandParents(const TPerson &p, TGraphicElement *b, const QString &n, int g)
{
    const struct { int id; TEdge::TKind kind; } parents[] = {{p.Vater, TEdge::Father}, {p.Mutter, TEdge::Mother}};
    for (const auto &parent : parents) {
        if (parent.id <= 0 || !passes(parent.id) || !step())
            continue;
        TGraphicElement *e = m_doc.findBox(parent.id);
        // A parent already in the graphic gets a second box only in ancestor trees with Schwund
        // set; otherwise only an edge is added.
        if (!e || (m_o.Schwund != 0 && m_o.BaumArt == 1)) {
            if (limitReached(g - 1))
                continue;
            const std::unique_ptr<TPerson> person = m_source.getPerson(parent.id);
            if (person->Id <= 0)
                continue;
            QString number;
            if (m_o.BaumArt == 1) {
                // Ancestor numbers double: for child number 5 the father is 10 and the mother 11.
                const qint64 twice = checkedMul<qint64>(n.toLongLong(), 2);
                number = QString::number(parent.kind == TEdge::Father ? twice : checkedAdd<qint64>(twice, 1));
            }
            const bool copy = e != nullptr;
            TGraphicElement *box = createBox(*person, number, copy);
            m_doc.newCluster(box, g - 1);
            m_doc.connect(box, b, parent.kind);
            // Copies are expanded further only when Schwund is 2; otherwise the branch stops at
            // the copy.
            if (!copy || m_o.Schwund == 2)
                expand(*person, box, number, g - 1);
        } else {
            // The edge to an existing parent box is added only once.
            const bool linked = std::any_of(e->childEdges.begin(), e->childEdges.end(),
                                            [b](const TEdge *x) { return x->child == b; });
            if (!linked)
                m_doc.connect(e, b, parent.kind);
        }
    }
}

void TGraphicBuilder::expandChildren(const TPerson &p, TGraphicElement *b, const QString &n, int g)
{
    const std::unique_ptr<TChildren> children = m_source.getChildren(p);
    // Child numbers extend the parent's: for "1.2" the third child becomes "1.2.3", and for an
    // empty number just "3".
    const QString prefix = n.isEmpty() ? n : n + u'.';
    // Sex value 0 is taken as male here, so the other parent is the mother.
    const bool male = p.Geschlecht == 0;
    const TEdge::TKind otherKind = male ? TEdge::Mother : TEdge::Father;
    for (int i = 0; i < children->count(); ++i) {
        const TPerson &c = *children->at(i);
        if (!passes(c.Id) || !step())
            continue;
        const int otherId = male ? c.Mutter : c.Vater;
        TGraphicElement *e = m_doc.findBox(c.Id);
        // A child already in the graphic gets a new box only in descendant trees with Schwund set;
        // otherwise only a missing edge is added.
        if (!e || (m_o.Schwund != 0 && m_o.BaumArt == 0)) {
            if (limitReached(g + 1))
                continue;
            const QString number = m_o.BaumArt == 0 ? prefix + QString::number(i + 1) : QString();
            const bool copy = e != nullptr;
            TGraphicElement *box = createBox(c, number, copy);
            m_doc.newCluster(box, g + 1);
            TGraphicElement *o = otherParentBox(b, otherId, g);
            if (o)
                m_doc.connect(o, box, o == b ? (male ? TEdge::Father : TEdge::Mother) : otherKind);
            if (!copy || m_o.Schwund == 2)
                expand(c, box, number, g + 1);
        } else if (m_o.Ehepartner && passes(otherId)) {
            TGraphicElement *o = otherParentBox(b, otherId, g);
            if (o && std::none_of(o->childEdges.begin(), o->childEdges.end(),
                                  [e](const TEdge *x) { return x->child == e; }))
                m_doc.connect(o, e, o == b ? (male ? TEdge::Father : TEdge::Mother) : otherKind);
        }
    }
}

// The box a child of `b`'s person hangs from. With partners shown, the
// partner box of the other parent, or one placeholder per cluster when that
// parent is unknown. A known other parent who is no partner (or partners
// not shown) leaves the child at the main box: a placeholder "Unbekannte
// Person" would deny a parent the database knows.
TGraphicElement *TGraphicBuilder::otherParentBox(TGraphicElement *b, int otherId, int g)
{
    // For a main box the other parent is looked up among the cluster's partners; an unknown parent
    // (identifier 0 or less) uses the cluster's placeholder.
    if (b->isMainBox()) {
        if (!m_o.Ehepartner)
            return b;
        if (otherId > 0) {
            TGraphicElement *member = nullptr;
            for (TGraphicElement *partner : b->cluster->partners) {
                if (partner->personId == otherId) {
                    member = partner;
                    break;
                }
            }
            if (!member && b->personId == otherId)
                member = b;
            return member ? member : b;
        }
        return clusterMember(b->cluster, 0);
    }
    // Outside tree kind 2, or with the other parent unknown, a child of a non-main box hangs from
    // no box.
    if (m_o.BaumArt != 2 || otherId <= 0)
        return nullptr;
    TGraphicElement *o = m_doc.findBox(otherId);
    // In tree kind 2 the other parent gets its own box and cluster when missing, or a copy when
    // Schwund is set, within the limits and the filter.
    if ((!o || m_o.Schwund != 0) && !limitReached(g + 1) && passes(otherId)) {
        const std::unique_ptr<TPerson> person = m_source.getPerson(otherId);
        if (person->Id > 0) {
            TGraphicElement *box = createBox(*person, QString(), o != nullptr);
            m_doc.newCluster(box, g);
            o = box;
        }
    }
    return o;
}

// The member of `k` with identifier `id` (0: the cluster's placeholder),
// creating the placeholder partner when there is none.
TGraphicElement *TGraphicBuilder::clusterMember(TGraphicCluster *k, int id)
{
    if (k->mainBox->personId == id)
        return k->mainBox;
    for (TGraphicElement *partner : k->partners) {
        if (partner->personId == id)
            return partner;
    }
    // The placeholder gets the sex opposite to the main box and identifier 0, so later lookups for
    // 0 find it again.
    TGraphicElement *box = m_doc.newBox();
    box->sex = k->mainBox->sex == 0 ? 1 : 0;
    box->personId = 0;
    box->sortDate = kNoDate;
    box->displayName = u"Unbekannte Person"_s;
    box->lines[2] = u"Unbekannt"_s;
    box->cluster = k;
    k->partners.push_back(box);
    return box;
}

TGraphicElement *TGraphicBuilder::createBox(const TPerson &p, const QString &number, bool copy)
{
    TGraphicElement *box = m_doc.newBox();
    box->isCopy = copy;
    fillFromPerson(*box, p, number);
    // Only the first non-copy box of each person is recorded, so later boxes never replace it.
    if (!copy && !m_doc.m_firstBox.contains(p.Id))
        m_doc.m_firstBox.insert(p.Id, box);
    return box;
}

void TGraphicBuilder::expandPartnerFamilies(TPartners *rows, int g)
{
    for (int i = 0; i < rows->count(); ++i) {
        const TPerson *q = rows->at(i)->Partner.get();
        if (!q || q->Id <= 0 || !passes(q->Id))
            continue;
        TGraphicElement *e = m_doc.findBox(q->Id);
        // A partner whose box was not created is logged and skipped.
        if (!e) {
            userInterface().logMessage(u"\rProblem mit: "_s + q->identText());
            continue;
        }
        // Families are expanded only with Schwund 2, within the limits, and at most once per box.
        if (!limitReached(g - 1) && m_o.Schwund == 2 && m_familyExpanded.insert(e).second)
            expand(*q, e, u"-"_s, g);
    }
}

// A child that hangs from the couple (a partner box) does not hang from
// the main box as well.
void TGraphicBuilder::pruneCoupleEdges()
{
    // Edges are collected first and erased after the loop, so erasing does not disturb the
    // iteration over childEdges.
    std::vector<TEdge *> doubled;
    for (const auto &k : m_doc.m_clusters) {
        if (k->partners.empty())
            continue;
        std::unordered_set<const TGraphicElement *> coupleChildren;
        for (const TGraphicElement *partner : k->partners) {
            for (const TEdge *e : partner->childEdges)
                coupleChildren.insert(e->child);
        }
        for (TEdge *e : k->mainBox->childEdges) {
            if (coupleChildren.count(e->child))
                doubled.push_back(e);
        }
    }
    m_doc.eraseEdges(doubled);
}

// --- box content

void TGraphicBuilder::fillFromPerson(TGraphicElement &box, const TPerson &p, const QString &number)
{
    const TGraphicSettings &s = m_doc.m_settings;
    // The sort date is the first ten characters of the birth or baptism date.
    box.sortDate = p.birthOrBaptismDate().left(10);
    box.displayName = p.identText();
    box.sex = p.Geschlecht;
    box.personId = p.Id;
    box.number = number;
    if (box.isCopy) {
        // A copy records its person and the first box of that person, which the numbering line
        // uses.
        box.originalId = p.Id;
        box.originalBox = m_doc.findBox(p.Id);
    }
    std::unique_ptr<TPersonDetail> detail;
    // Details are read only when an option needs them.
    if (m_o.Buergerort || m_o.GeburtOrt || m_o.TodOrt || m_o.Beruf || m_o.Ausbildung
        || (s.numbering && m_o.BaumArt == 2) || s.alwaysKarteiNr)
        detail = m_source.getPersonDetail(p.Id);
    if (m_o.Foto)
        readPicture(box, p.Id);

    for (QString &line : box.lines)
        line.clear();
    size_t next = 2;
    auto add = [&box, &next](const QString &text) {
        if (next < box.lines.size())
            box.lines[next] = text;
        ++next;
    };
    const QString first = p.Vorname;
    const QString last = p.listSurname();
    if (m_o.Vorname && m_o.Nachname) {
        const QString a = m_o.ZuerstVorname ? first : last;
        const QString b = m_o.ZuerstVorname ? last : first;
        // In one line the two names are joined by a space and trimmed, so a missing name leaves no
        // stray space.
        if (m_o.EineZeile) {
            add(QString(a + u' ' + b).trimmed());
        } else {
            add(a);
            add(b);
        }
    } else if (m_o.Vorname) {
        add(first);
    } else if (m_o.Nachname) {
        add(last);
    }
    // A place becomes "in " plus the place when its option is on and it is not empty.
    auto placeText = [](bool on, const QString &place) { return on && !place.isEmpty() ? u"in "_s + place : QString(); };
    auto eventLine = [](bool on, const GenDate &date, DateQualifier q, const QString &place, const QString &symbol) {
        // The date text is left out when the option is off, the date is missing or the qualifier
        // is 5; a place then stands alone, and any text gets the symbol in front.
        QString text = on && date != kNoDate && q != 5 ? qualifiedDateText(q, date) : QString();
        if (!text.isEmpty() && !place.isEmpty())
            text += u' ' + place;
        else if (!place.isEmpty())
            text = place;
        return text.isEmpty() ? text : symbol + u' ' + text;
    };
    const QString birth = eventLine(m_o.Geburt, p.sortBirthDate(), p.GeburtZusatz,
                                    placeText(m_o.GeburtOrt, detail ? detail->GeburtOrt : QString()), s.birthSymbol);
    const QString death = eventLine(m_o.Tod, p.sortDeathDate(), p.TodZusatz,
                                    placeText(m_o.TodOrt, detail ? detail->TodOrt : QString()), s.deathSymbol);
    if (m_o.geburtTodEineZeile) {
        // In one line, birth and death are joined by two spaces only when both are present.
        add(birth + (!birth.isEmpty() && !death.isEmpty() ? u"  "_s : QString()) + death);
    } else {
        if (!birth.isEmpty())
            add(birth);
        if (!death.isEmpty())
            add(death);
    }
    if (m_o.Ort)
        add(p.Ort);
    if (m_o.Buergerort)
        add(detail && !detail->BuergerOrt.isEmpty() ? u"von "_s + detail->BuergerOrt : QString());
    if (m_o.Beruf || m_o.Ausbildung) {
        const QString beruf = detail ? detail->Beruf : QString();
        const QString ausbildung = detail ? detail->Ausbildung : QString();
        // With both options on and both values present the line reads "Ausbildung; Beruf"; with
        // Beruf on but empty and Ausbildung off, an empty line still takes its place.
        if (m_o.Beruf && m_o.Ausbildung && !beruf.isEmpty() && !ausbildung.isEmpty())
            add(ausbildung + u"; "_s + beruf);
        else if (m_o.Beruf && !beruf.isEmpty())
            add(beruf);
        else if (m_o.Ausbildung)
            add(ausbildung);
        else
            add(QString());
    }
    const bool markedCopy = box.isCopy && m_o.SchwundMarkierung;
    if (s.numbering) {
        QString line;
        // The number line shows the person identifier, the card number, or the tree number; copies
        // marked by SchwundMarkierung add a reference to their original.
        if (s.alwaysId) {
            line = u"["_s + QString::number(p.Id) + u']';
            if (markedCopy)
                line += u"(Kopie von ["_s + QString::number(box.originalId) + u"])"_s;
        } else if (m_o.BaumArt == 2 || s.alwaysKarteiNr) {
            const QString nr = detail ? detail->KarteiNr : QString();
            line = nr.isEmpty() ? QString() : u"Nr. "_s + nr;
            if (markedCopy)
                line = line.isEmpty() ? u"(Kopie)"_s : u"(Kopie von "_s + line + u')';
        } else if (!number.startsWith(u'-')) {
            if (!number.isEmpty())
                line = u"Nr. "_s + number;
            if (markedCopy) {
                const QString original = box.originalBox ? box.originalBox->number : QString();
                // A marked copy whose original has a number reads, for number 12 and original 6,
                // "Nr. 12 (Kopie von Nr. 6)".
                line = original.isEmpty() ? u"(Kopie)"_s : line + u" (Kopie von Nr. "_s + original + u')';
            }
        } else if (markedCopy) {
            line = u"(Kopie)"_s;
        }
        add(line);
    } else if (markedCopy) {
        add(u"(Kopie)"_s);
    }
}

void TGraphicBuilder::fillPartnership(TGraphicElement &box, const TPartner &row)
{
    const TGraphicSettings &s = m_doc.m_settings;
    box.lines[0].clear();
    box.lines[1].clear();
    // A date with qualifier 5 counts as missing, and the married or divorced flag alone still adds
    // the symbol line.
    const bool married = row.Heirat != kNoDate && row.HeiratZusatz != 5;
    if (m_o.Heirat && (married || row.Verheiratet)) {
        // The marriage symbol is used when the married flag is set, the partnership symbol
        // otherwise.
        const QString symbol = row.Verheiratet ? s.marriageSymbol : s.partnershipSymbol;
        box.lines[0] = symbol + u' ' + (married ? qualifiedDateText(row.HeiratZusatz, row.Heirat) : QString());
    }
    const bool divorced = row.Scheidung != kNoDate && row.ScheidungZusatz != 5;
    if (m_o.Scheidung && (divorced || row.Geschieden))
        box.lines[1] = s.divorceSymbol + u"  "_s + (divorced ? qualifiedDateText(row.ScheidungZusatz, row.Scheidung) : QString());
}

// Only the header is read here (the size); the picture itself is decoded,
// scaled, when a box is first painted.
void TGraphicBuilder::readPicture(TGraphicElement &box, int id)
{
    const QString stored = m_source.firstPictureFile(id);
    if (stored.isEmpty())
        return;
    const QString file = absoluteMediaPath(stored, m_doc.m_settings.mediaDirectory);
    const QSize size = readPictureSize(file);
    // Unreadable files and empty sizes are reported in the status line, and the box stays without
    // a picture.
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0) {
        userInterface().showStatus(u"Bild \""_s + file + u"\" kann nicht geladen werden."_s);
        return;
    }
    box.pictureFile = file;
    box.pictureSize = size;
}
