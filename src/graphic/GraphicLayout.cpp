// Laying out a built graphic: cluster extents, generations as rows or
// columns, placement with centring and pushes, margin and title block.
//
// Walks over the family (generation lists, pushes) use explicit stacks:
// a graphic of 100,000 clusters must not depend on the thread's stack.
#include "graphic/GraphicDoc.h"
#include "graphic/TextMetrics.h"
#include "base/DisplayLocale.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

class TGraphicLayouter
{
public:
    explicit TGraphicLayouter(TGraphicDoc &doc) : m_doc(doc), m_o(doc.orientation()) {}
    void run();

private:
    bool rows() const { return m_o == 0 || m_o == 2; }   // generation axis horizontal
    std::int64_t nearEdge(const TGraphicCluster &k) const { return rows() ? k.left : k.top; }
    std::int64_t genExtent(const TGraphicCluster &k) const { return rows() ? k.width : k.height; }
    std::int64_t farEdge(const TGraphicCluster &k) const { return checkedAdd(nearEdge(k), genExtent(k)); }
    std::int64_t stackExtent(const TGraphicCluster &k) const { return rows() ? k.height : k.width; }
    std::int64_t centre(const TGraphicCluster &k) const { return checkedAdd(nearEdge(k), genExtent(k) / 2); }
    void moveAlong(TGraphicCluster &k, std::int64_t amount)
    {
        m_doc.moveCluster(k, rows() ? amount : 0, rows() ? 0 : amount);
    }

    void measureAll();
    void clusterExtent(TGraphicCluster &k);
    void assignGenerations();
    void generationExtents();
    void place();
    void placeCluster(TGraphicCluster &k, int g, std::int64_t f, const TGraphicCluster *previous);
    std::vector<TGraphicCluster *> childClusters(const TGraphicCluster &k) const;
    std::int64_t childCentre(const TGraphicCluster &k) const;
    std::int64_t parentCentre(const TGraphicCluster &k) const;
    std::int64_t wholeTreeShift(const TGraphicCluster &k) const;
    const TGraphicCluster *firstPushed(const TGraphicCluster &k, bool parents) const;
    void push(TGraphicCluster &k, std::int64_t amount, bool parents);
    void boundsAndMargin();
    void titleBlock();

    TGraphicDoc &m_doc;
    const int m_o;
};

void TGraphicDoc::layout()
{
    m_markTests = 0;
    TGraphicLayouter(*this).run();
}

void TGraphicLayouter::run()
{
    m_doc.computeMetrics();
    measureAll();
    assignGenerations();
    generationExtents();
    place();
    boundsAndMargin();
    std::erase_if(m_doc.m_freeObjects, [](const std::unique_ptr<TUserObject> &o) { return o->automatic; });
    titleBlock();
    boundsAndMargin();
}

void TGraphicLayouter::measureAll()
{
    for (const auto &box : m_doc.m_elements)
        m_doc.measure(*box);
    for (const auto &k : m_doc.m_clusters) {
        if (!k->partners.empty()) {
            TGraphicElement *a = k->mainBox, *b = k->partners.front();
            if (rows())
                a->width = b->width = std::max(a->width, b->width);
            else
                a->height = b->height = std::max(a->height, b->height);
        }
        clusterExtent(*k);
    }
    for (const auto &o : m_doc.m_freeObjects)
        o->measure(*m_doc.m_metricsDevice);
}

// Extent and member positions relative to the cluster's origin, which is
// put back to (0, 0) with its boxes.
void TGraphicLayouter::clusterExtent(TGraphicCluster &k)
{
    const TGraphicMetrics &m = m_doc.m_metrics;
    TGraphicElement *main = k.mainBox;
    k.left = k.top = 0;
    main->left = main->top = 0;
    std::int64_t sum = 0, d = 0;
    for (TGraphicElement *p : k.partners) {
        p->left = p->top = 0;
        if (sum > 0)
            sum = checkedAdd<std::int64_t>(sum, rows() ? m.horizontalPadding : m.verticalPadding);
        if (rows()) {
            p->left = narrow32(sum);
            sum = checkedAdd<std::int64_t>(sum, p->width);
            d = std::max<std::int64_t>(d, p->height);
        } else {
            p->top = narrow32(sum);
            sum = checkedAdd<std::int64_t>(sum, p->height);
            d = std::max<std::int64_t>(d, p->width);
        }
    }
    const bool none = k.partners.empty();
    if (rows()) {
        k.width = none ? main->width : sum;
        k.height = checkedAdd<std::int64_t>(main->height, d);
        for (TGraphicElement *p : k.partners)
            p->top = m_o == 0 ? main->height : narrow32(d - p->height);
        if (m_o == 2)
            main->top = narrow32(d);
    } else {
        k.height = none ? main->height : sum;
        k.width = checkedAdd<std::int64_t>(main->width, d);
        for (TGraphicElement *p : k.partners)
            p->left = m_o == 1 ? main->width : narrow32(d - p->width);
        if (m_o == 3)
            main->left = narrow32(d);
    }
}

// Each cluster is registered with the generation the build gave it; the
// visit only decides the order within a generation. (Registering with the
// generation of the search path put the root of a pedigree collapse at
// unequal depths into generation 1.)
void TGraphicLayouter::assignGenerations()
{
    TGenerationStore &store = m_doc.m_generations;
    store.clear();
    m_doc.clearMovedMarks();
    for (const auto &k : m_doc.m_clusters) {
        k->registered = false;
        k->position = 0;
    }
    if (m_doc.m_clusters.empty())
        return;
    std::vector<char> visited(m_doc.m_clusters.size(), 0);
    QHash<const TGraphicCluster *, size_t> index;
    index.reserve(qsizetype(m_doc.m_clusters.size()));
    for (size_t i = 0; i < m_doc.m_clusters.size(); ++i)
        index.insert(m_doc.m_clusters[i].get(), i);

    enum TTask : char { Visit, Register };
    struct TItem { TTask task; TGraphicCluster *k; };
    std::vector<TItem> stack;
    std::vector<TItem> later;   // subtasks of one step, in call order
    auto pushLater = [&] {
        stack.insert(stack.end(), later.rbegin(), later.rend());
        later.clear();
    };
    auto children = [&](const TGraphicElement *b, TTask t) {
        for (const TEdge *e : b->childEdges)
            later.push_back({t, e->child->cluster});
    };
    auto parents = [&](const TGraphicElement *b) {
        for (const TEdge *e : b->parentEdges)
            later.push_back({Visit, e->parent->cluster});
    };
    auto registerCluster = [&](TGraphicCluster *k) {
        if (k->registered)
            return;
        k->registered = true;
        TGeneration &gen = store.at(k->generation);
        gen.clusters.push_back(k);
        k->position = std::int64_t(gen.clusters.size());
        gen.boxCount = checkedAdd<std::int32_t>(gen.boxCount, 1 + std::int32_t(k->partners.size()));
        store.include(k->generation);
        for (const TGraphicElement *p : k->partners)
            children(p, Register);
        pushLater();
    };
    stack.push_back({Visit, m_doc.m_elements.front()->cluster});
    while (!stack.empty()) {
        const TItem item = stack.back();
        stack.pop_back();
        if (item.task == Register) {
            registerCluster(item.k);
            continue;
        }
        char &mark = visited[index.value(item.k)];
        if (mark) {
            registerCluster(item.k);
            continue;
        }
        mark = 1;
        parents(item.k->mainBox);
        for (const TGraphicElement *p : item.k->partners) {
            children(p, Visit);
            parents(p);
        }
        children(item.k->mainBox, Visit);
        later.push_back({Register, item.k});
        pushLater();
    }
    // Clusters no edge reaches (a hand-deleted link) still get a place.
    for (const auto &k : m_doc.m_clusters)
        registerCluster(k.get());
}

void TGraphicLayouter::generationExtents()
{
    TGenerationStore &store = m_doc.m_generations;
    for (int g = store.smallest(); g <= store.largest(); ++g) {
        TGeneration &gen = store.at(g);
        std::int64_t ext = 0;
        for (const TGraphicCluster *k : gen.clusters)
            ext = std::max(ext, stackExtent(*k));
        gen.extent = narrow32(ext);
    }
}

void TGraphicLayouter::place()
{
    TGenerationStore &store = m_doc.m_generations;
    const bool ancestors = m_doc.treeKind() == 1;
    // The table of the stacking axis: whether f grows by the previous
    // generation's extent (and the cluster lies at f + ext - size) or by
    // this generation's extent (and the cluster lies at -f).
    const bool forward = ancestors ? (m_o == 0 || m_o == 1) : (m_o == 2 || m_o == 3);
    const int first = ancestors ? store.smallest() : store.largest();
    const int last = ancestors ? store.largest() : store.smallest();
    const int stepG = ancestors ? 1 : -1;
    std::int64_t f = 0;
    for (int g = first;; g += stepG) {
        TGeneration &gen = store.at(g);
        if (g != first)
            f = checkedAdd<std::int64_t>(f, forward ? store.at(g - stepG).extent : gen.extent);
        const TGraphicCluster *previous = nullptr;
        for (TGraphicCluster *k : gen.clusters) {
            std::int64_t pos = forward ? checkedSub<std::int64_t>(checkedAdd<std::int64_t>(f, gen.extent), stackExtent(*k))
                                       : checkedSub<std::int64_t>(0, f);
            const std::int64_t now = rows() ? k->top : k->left;
            m_doc.moveCluster(*k, rows() ? 0 : pos - now, rows() ? pos - now : 0);
            placeCluster(*k, g, f, previous);
            previous = k;
        }
        f = checkedAdd<std::int64_t>(f, m_doc.m_metrics.generationGap);
        if (g == last)
            break;
    }
}

void TGraphicLayouter::placeCluster(TGraphicCluster &k, int, std::int64_t, const TGraphicCluster *previous)
{
    const TGraphicMetrics &m = m_doc.m_metrics;
    if (previous) {
        const std::int64_t gap = rows() ? m.horizontalClusterGap : m.verticalClusterGap;
        moveAlong(k, checkedSub(checkedAdd(farEdge(*previous), gap), nearEdge(k)));
    }
    const int kind = m_doc.treeKind();
    const std::int64_t target = kind == 1 ? parentCentre(k) : childCentre(k);
    const std::int64_t c = centre(k);
    if (c <= target) {
        moveAlong(k, checkedSub(target, c));
        return;
    }
    m_doc.clearMovedMarks();
    const std::int64_t amount = checkedSub(c, target);
    if (kind == 1) {
        push(k, amount, true);
    } else if (kind == 0) {
        push(k, amount, false);
    } else {
        const std::int64_t shift = wholeTreeShift(k);
        if (shift > 0)
            push(k, shift, false);
    }
}

// The clusters of K's children, in order: every partner box's children,
// then the main box's (who hang there with partners off, or when the other
// parent is known but no partner).
std::vector<TGraphicCluster *> TGraphicLayouter::childClusters(const TGraphicCluster &k) const
{
    std::vector<TGraphicCluster *> result;
    for (const TGraphicElement *p : k.partners) {
        for (const TEdge *e : p->childEdges)
            result.push_back(e->child->cluster);
    }
    for (const TEdge *e : k.mainBox->childEdges)
        result.push_back(e->child->cluster);
    return result;
}

std::int64_t TGraphicLayouter::childCentre(const TGraphicCluster &k) const
{
    const std::vector<TGraphicCluster *> children = childClusters(k);
    if (children.empty())
        return centre(k);
    return checkedAdd(farEdge(*children.back()), nearEdge(*children.front())) / 2;
}

std::int64_t TGraphicLayouter::parentCentre(const TGraphicCluster &k) const
{
    const std::vector<TEdge *> &parents = k.mainBox->parentEdges;
    if (parents.empty())
        return centre(k);
    return checkedAdd(farEdge(*parents.back()->parent->cluster), nearEdge(*parents.front()->parent->cluster)) / 2;
}

std::int64_t TGraphicLayouter::wholeTreeShift(const TGraphicCluster &k) const
{
    const std::vector<TGraphicCluster *> children = childClusters(k);
    if (children.empty())
        return 0;
    constexpr std::int64_t none = std::numeric_limits<std::int64_t>::max();
    std::int64_t c0 = none, c1 = -none, p0 = none, p1 = -none;
    for (const TGraphicCluster *c : children) {
        c0 = std::min(c0, nearEdge(*c));
        c1 = std::max(c1, farEdge(*c));
        for (const TEdge *e : c->mainBox->parentEdges) {
            p0 = std::min(p0, nearEdge(*e->parent->cluster));
            p1 = std::max(p1, farEdge(*e->parent->cluster));
        }
    }
    const std::int64_t parentsHalf = p0 == none ? 0 : checkedSub(p1, p0) / 2;
    return checkedSub(checkedSub(c1, c0) / 2, parentsHalf);
}

// Where a push from K starts: the cluster of the first parent of K's main
// box, or of the first child of the first of K's boxes that has one
// (partners first, then the main box).
const TGraphicCluster *TGraphicLayouter::firstPushed(const TGraphicCluster &k, bool parents) const
{
    if (parents)
        return k.mainBox->parentEdges.empty() ? nullptr : k.mainBox->parentEdges.front()->parent->cluster;
    for (const TGraphicElement *p : k.partners) {
        if (!p->childEdges.empty())
            return p->childEdges.front()->child->cluster;
    }
    return k.mainBox->childEdges.empty() ? nullptr : k.mainBox->childEdges.front()->child->cluster;
}

// Moves, from the relative C that firstPushed names, every cluster of C's
// generation from C's position to the end that is not marked moved, and
// pushes on from each one moved.
//
// Within one push (one epoch), once a scan of a generation from index p has
// ended, everything from p to the end is marked: the generation's watermark
// remembers the smallest such p, and later scans stop there instead of
// testing the marked suffix again. Without it a push through a descendants
// graphic tests |g+1| clusters per moved cluster of g, which is quadratic.
// The marks are still tested one by one below the watermark, so the result
// is that of the plain scan (setPlainPushes) also when a relative lies
// outside the next generation (pedigree collapse merged with Schwund 0).
void TGraphicLayouter::push(TGraphicCluster &k, std::int64_t amount, bool parents)
{
    const std::uint64_t epoch = m_doc.epoch();
    struct TFrame { TGeneration *gen; size_t start; size_t i; size_t end; };
    std::vector<TFrame> stack;
    auto open = [&](const TGraphicCluster &from) {
        const TGraphicCluster *c = firstPushed(from, parents);
        if (!c || !c->registered)
            return;
        TGeneration &gen = m_doc.m_generations.at(c->generation);
        const size_t start = size_t(c->position - 1);
        size_t end = gen.clusters.size();
        if (!m_doc.m_plainPushes && gen.watermarkEpoch == epoch)
            end = std::min(end, gen.watermark);
        stack.push_back({&gen, start, start, end});
    };
    open(k);
    while (!stack.empty()) {
        TFrame &frame = stack.back();
        if (frame.i >= frame.end) {
            TGeneration &gen = *frame.gen;
            if (gen.watermarkEpoch != epoch) {
                gen.watermarkEpoch = epoch;
                gen.watermark = gen.clusters.size();
            }
            gen.watermark = std::min(gen.watermark, frame.start);
            stack.pop_back();
            continue;
        }
        TGraphicCluster *c = frame.gen->clusters[frame.i++];
        ++m_doc.m_markTests;
        if (c->moved())
            continue;
        c->setMoved();
        moveAlong(*c, amount);
        open(*c);   // may reallocate `stack`: `frame` is not used after this
    }
}

void TGraphicLayouter::boundsAndMargin()
{
    constexpr std::int64_t none = std::numeric_limits<std::int64_t>::max();
    std::int64_t minLeft = none, minTop = none, maxRight = -none, maxBottom = -none;
    auto include = [&](const TRect64 &r) {
        minLeft = std::min(minLeft, r.left);
        minTop = std::min(minTop, r.top);
        maxRight = std::max(maxRight, r.right);
        maxBottom = std::max(maxBottom, r.bottom);
    };
    for (const auto &box : m_doc.m_elements)
        include(box->getBounds());
    for (const auto &o : m_doc.m_freeObjects)
        include(o->getBounds());
    if (minLeft == none) {
        m_doc.m_width = m_doc.m_height = 40;
        return;
    }
    const std::int64_t dx = checkedSub<std::int64_t>(20, minLeft);
    const std::int64_t dy = checkedSub<std::int64_t>(20, minTop);
    const std::int32_t bx = narrow32(dx), by = narrow32(dy);
    for (const auto &k : m_doc.m_clusters) {
        k->left = checkedAdd(k->left, dx);
        k->top = checkedAdd(k->top, dy);
    }
    for (const auto &box : m_doc.m_elements) {
        box->left = checkedAdd(box->left, bx);
        box->top = checkedAdd(box->top, by);
    }
    for (const auto &o : m_doc.m_freeObjects) {
        o->left = checkedAdd(o->left, bx);
        o->top = checkedAdd(o->top, by);
    }
    m_doc.m_minLeft = 20;
    m_doc.m_minTop = 20;
    m_doc.m_width = narrow32(checkedAdd<std::int64_t>(checkedSub(maxRight, minLeft), 40));
    m_doc.m_height = narrow32(checkedAdd<std::int64_t>(checkedSub(maxBottom, minTop), 40));
}

void TGraphicLayouter::titleBlock()
{
    static const QString heads[] = {u"Nachkommen von"_s, u"Vorfahren von"_s, u"Vorfahren und Nachkommen von"_s};
    const TGraphicSettings &s = m_doc.m_settings;
    const QString person = m_doc.m_elements.empty() ? QString() : m_doc.m_elements.front()->displayName;
    const QString texts[] = {
        heads[m_doc.treeKind()],
        person,
        u"erstellt am "_s + displayLocale().toString(s.today, QLocale::ShortFormat) + u" mit Kinlore"_s,
    };
    TUserObjectText *t[3];
    std::int32_t w = 0;
    for (int i = 0; i < 3; ++i) {
        auto object = std::make_unique<TUserObjectText>();
        object->automatic = true;
        object->text = texts[i];
        object->font = graphicFont(s.titleFont.toFont());
        object->color = s.titleFont.color();
        object->measure(*m_doc.m_metricsDevice);
        w = std::max(w, object->width);
        t[i] = object.get();
        m_doc.addFreeObject(std::move(object));
    }
    t[0]->top = checkedMul(-3, t[0]->height);
    t[1]->top = checkedMul(-2, t[1]->height);
    t[2]->top = -t[0]->height;
    for (TUserObjectText *o : t)
        o->left = (w - o->width) / 2;
}
