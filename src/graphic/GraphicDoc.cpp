/*
 * Holds a tree graphic as a document: boxes (TGraphicElement) grouped into clusters, edges linking
 * parent and child boxes, free user objects and a background picture, all owned through unique_ptr
 * vectors in TGraphicDoc. Each element keeps a doc pointer and reports changed areas through
 * invalidateRect. computeMetrics must run before measure, because measure reads line heights and
 * paddings from m_metrics to size each box. Moving a box goes through moveBranch, which shifts its
 * cluster and the clusters reached over its edges. Pictures are decoded with a size limit and
 * cached by file name.
 */
#include "graphic/GraphicDoc.h"
#include "graphic/TextMetrics.h"
#include "base/UserInterface.h"
#include "imaging/PictureLoader.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QPalette>

#include <algorithm>
#include <unordered_set>

using namespace Qt::StringLiterals;

// --- elements

TGenericElement::~TGenericElement() = default;

// Bounds come straight from the stored position and size, with no padding added.
TRect64 TGenericElement::getBounds() const
{
    return TRect64::fromSize(left, top, width, height);
}

// Elements without a document repaint nothing; otherwise a slightly grown bounding rectangle is
// invalidated.
void TGenericElement::invalidate()
{
    if (doc)
        doc->invalidateRect(getBounds().grown(2, 2, 1, 1));
}

void TGenericElement::moveBy(std::int32_t dx, std::int32_t dy)
{
    // Invalidating before and after the shift repaints both the old and the new area, and
    // checkedAdd guards the 32-bit coordinates.
    invalidate();
    left = checkedAdd(left, dx);
    top = checkedAdd(top, dy);
    invalidate();
}

bool TGraphicElement::isMainBox() const
{
    // A box without a cluster is never a main box.
    return cluster && cluster->mainBox == this;
}

void TGraphicElement::invalidate()
{
    if (!doc)
        return;
    // A margin of horizontalPadding + 1 is added around the box, and every attached parent and
    // child edge is invalidated as well.
    doc->invalidateRect(getBounds().grown(doc->metrics().horizontalPadding + 1));
    for (const std::vector<TEdge *> *list : {&parentEdges, &childEdges}) {
        for (const TEdge *edge : *list)
            doc->invalidateRect(doc->edgeBounds(*edge));
    }
}

void TGraphicElement::moveBy(std::int32_t dx, std::int32_t dy)
{
    Q_ASSERT(doc && cluster);
    // Only one axis is kept: for orientation 0 or 2 the vertical part is dropped, otherwise the
    // horizontal one. The whole cluster and its branch move, not just this box.
    if (doc->orientation() == 0 || doc->orientation() == 2)
        dy = 0;
    else
        dx = 0;
    // Only this cluster's mark is reset before the walk. moveBranchBy instead clears the marks of
    // all clusters through clearMovedMarks.
    cluster->movedEpoch = 0;
    doc->moveBranch(*cluster, dx, dy);
}

void TGraphicElement::moveBranchBy(std::int32_t dx, std::int32_t dy)
{
    Q_ASSERT(doc && cluster);
    if (doc->orientation() == 0 || doc->orientation() == 2)
        dy = 0;
    else
        dx = 0;
    doc->clearMovedMarks();
    doc->moveBranch(*cluster, dx, dy);
}

// --- generations

TGeneration &TGenerationStore::at(int g)
{
    // Generation g lives at index g + m_zeroIndex, and missing slots are created on either side.
    // For example, on an empty store at(-2) makes one slot, finds index -2, inserts two slots in
    // front and sets m_zeroIndex to 2. Generation 0 then sits at index 2 and generation -2 at
    // index 0.
    if (m_generations.empty())
        m_generations.resize(1);
    int index = g + m_zeroIndex;
    if (index < 0) {
        const int grow = -index;
        m_generations.insert(m_generations.begin(), size_t(grow), TGeneration());
        m_zeroIndex += grow;
        index = 0;
    } else if (index >= int(m_generations.size())) {
        m_generations.resize(size_t(index) + 1);
    }
    return m_generations[size_t(index)];
}

const TGeneration *TGenerationStore::find(int g) const
{
    // Unlike at, find never grows the store; it returns nullptr for a generation without a slot.
    const int index = g + m_zeroIndex;
    if (index < 0 || index >= int(m_generations.size()))
        return nullptr;
    return &m_generations[size_t(index)];
}

void TGenerationStore::clear()
{
    m_generations.clear();
    m_zeroIndex = 0;
    m_smallest = 0;
    m_largest = 0;
}

void TGenerationStore::include(int g)
{
    // include only widens the recorded range and creates no slots.
    m_smallest = std::min(m_smallest, g);
    m_largest = std::max(m_largest, g);
}

// --- document

TGraphicDoc::TGraphicDoc()
    : m_metricsDevice(&TReferenceTextMetrics::instance())
{
    // A new document starts with reference text metrics and clamped default settings.
    loadOptions(TGraphicSettings());
}

TGraphicDoc::~TGraphicDoc() = default;

void TGraphicDoc::loadOptions(const TGraphicSettings &settings)
{
    m_settings = settings;
    // Settings are clamped on the stored copy, and both fonts are rebuilt from that copy.
    m_settings.clamp();
    m_standardFont = graphicFont(m_settings.options.DefaultFont.toFont());
    m_secondFont = graphicFont(m_settings.options.NamenFont.toFont());
}

void TGraphicDoc::setTextMetrics(const TTextMetrics *metrics)
{
    // A null pointer falls back to the reference metrics, so m_metricsDevice is never null.
    m_metricsDevice = metrics ? metrics : &TReferenceTextMetrics::instance();
}

void TGraphicDoc::clearStructure()
{
    // Free objects and the background are kept; only the tree structure, the person index and the
    // generations are emptied.
    m_edges.clear();
    m_clusters.clear();
    m_elements.clear();
    m_firstBox.clear();
    m_generations.clear();
}

TGraphicElement *TGraphicDoc::newBox()
{
    auto box = std::make_unique<TGraphicElement>();
    box->doc = this;
    // Width and height stay -1 until measure assigns the real size.
    box->height = -1;
    box->width = -1;
    m_elements.push_back(std::move(box));
    return m_elements.back().get();
}

TGraphicCluster *TGraphicDoc::newCluster(TGraphicElement *mainBox, int generation)
{
    auto cluster = std::make_unique<TGraphicCluster>();
    cluster->doc = this;
    cluster->mainBox = mainBox;
    cluster->generation = generation;
    // The main box points back to its cluster, which isMainBox and moveBy rely on.
    mainBox->cluster = cluster.get();
    m_clusters.push_back(std::move(cluster));
    return m_clusters.back().get();
}

TEdge *TGraphicDoc::connect(TGraphicElement *parent, TGraphicElement *child, TEdge::TKind kind)
{
    auto edge = std::make_unique<TEdge>();
    edge->doc = this;
    edge->parent = parent;
    edge->child = child;
    edge->kind = kind;
    TEdge *e = edge.get();
    // Equal sort dates keep their order of insertion.
    auto pos = std::find_if(parent->childEdges.begin(), parent->childEdges.end(),
                            [child](const TEdge *x) { return x->child->sortDate > child->sortDate; });
    // childEdges stays sorted by the child's sortDate. The new edge goes before the first child
    // with a strictly later date, so with dates 1, 3, 3, 5 a new 3 lands between the second 3 and
    // the 5.
    parent->childEdges.insert(pos, e);
    // Father edges are placed first among the child's parent edges; every other kind is appended.
    if (kind == TEdge::Father)
        child->parentEdges.insert(child->parentEdges.begin(), e);
    else
        child->parentEdges.push_back(e);
    m_edges.push_back(std::move(edge));
    return e;
}

void TGraphicDoc::eraseEdges(const std::vector<TEdge *> &edges)
{
    if (edges.empty())
        return;
    // The set turns the final sweep over m_edges into one lookup per edge. Edges are unlinked from
    // both ends before their owning pointers are freed, and afterwards the passed pointers are
    // dangling.
    const std::unordered_set<const TEdge *> gone(edges.begin(), edges.end());
    for (TEdge *edge : edges) {
        std::erase(edge->parent->childEdges, edge);
        std::erase(edge->child->parentEdges, edge);
    }
    std::erase_if(m_edges, [&gone](const std::unique_ptr<TEdge> &e) { return gone.count(e.get()) > 0; });
}

void TGraphicDoc::removeEdge(TEdge *edge)
{
    // The area is invalidated first, because edgeBounds needs the edge that eraseEdges frees.
    invalidateRect(edgeBounds(*edge));
    eraseEdges({edge});
}

TGraphicElement *TGraphicDoc::findBox(int personId) const
{
    // Person ids of zero or below never have a box.
    if (personId <= 0)
        return nullptr;
    return m_firstBox.value(personId, nullptr);
}

TGenericElement *TGraphicDoc::hitTest(std::int64_t x, std::int64_t y) const
{
    // Free objects are tested before boxes, and each list from its end, so the most recently added
    // element under the point wins.
    for (auto it = m_freeObjects.rbegin(); it != m_freeObjects.rend(); ++it) {
        if ((*it)->getBounds().contains(x, y))
            return it->get();
    }
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        if ((*it)->getBounds().contains(x, y))
            return it->get();
    }
    return nullptr;
}

// Takes `box` out of the element list and every reference to it: copies
// lose their original box (and with it their arrow), findBox moves on to
// the next box of the person.
void TGraphicDoc::forgetBox(TGraphicElement *box)
{
    box->invalidate();
    // Copies that name this box as their original are unlinked first.
    for (const auto &other : m_elements) {
        if (other->originalBox == box)
            other->originalBox = nullptr;
    }
    const auto it = std::find_if(m_elements.begin(), m_elements.end(),
                                 [box](const std::unique_ptr<TGraphicElement> &e) { return e.get() == box; });
    Q_ASSERT(it != m_elements.end());
    // The person id and the first-box status are read before erase frees the box.
    const int personId = box->personId;
    const bool wasFirst = !box->isCopy && m_firstBox.value(personId) == box;
    const auto next = m_elements.erase(it);   // frees `box`
    if (wasFirst) {
        m_firstBox.remove(personId);
        // The new first box is searched from the erase position onward, skipping copies; if none
        // is found the person has no entry left.
        const auto successor = std::find_if(next, m_elements.end(), [personId](const std::unique_ptr<TGraphicElement> &e) {
            return !e->isCopy && e->personId == personId;
        });
        if (successor != m_elements.end())
            m_firstBox.insert(personId, successor->get());
    }
}

void TGraphicDoc::deleteBox(TGraphicElement *box)
{
    Q_ASSERT(box && box->cluster);
    TGraphicCluster *cluster = box->cluster;
    // Edges are erased before forgetBox, so the lists walked by invalidate no longer hold them.
    auto dropEdges = [this](TGraphicElement *b) {
        std::vector<TEdge *> edges = b->parentEdges;
        edges.insert(edges.end(), b->childEdges.begin(), b->childEdges.end());
        for (TEdge *e : edges)
            invalidateRect(edgeBounds(*e));
        eraseEdges(edges);
    };
    // A partner box is removed on its own, while deleting the main box removes the whole cluster.
    if (!box->isMainBox()) {
        dropEdges(box);
        std::erase(cluster->partners, box);
        forgetBox(box);
        return;
    }
    dropEdges(box);
    // Partners are removed from the back, and the main box after them.
    for (auto it = cluster->partners.rbegin(); it != cluster->partners.rend(); ++it) {
        dropEdges(*it);
        forgetBox(*it);
    }
    cluster->partners.clear();
    forgetBox(box);
    // Only a registered cluster is taken out of its generation. The remaining clusters are
    // renumbered from 1, so deleting the second of three leaves positions 1 and 2.
    if (TGeneration *gen = cluster->registered ? &m_generations.at(cluster->generation) : nullptr) {
        std::erase(gen->clusters, cluster);
        for (size_t i = 0; i < gen->clusters.size(); ++i)
            gen->clusters[i]->position = std::int64_t(i) + 1;
    }
    // The cluster is freed last, once no box or generation refers to it.
    std::erase_if(m_clusters, [cluster](const std::unique_ptr<TGraphicCluster> &c) { return c.get() == cluster; });
}

void TGraphicDoc::addFreeObject(std::unique_ptr<TUserObject> object)
{
    // The document takes ownership and becomes the object's doc.
    object->doc = this;
    m_freeObjects.push_back(std::move(object));
}

void TGraphicDoc::deleteFreeObject(TUserObject *object)
{
    // The area is invalidated while the object still exists.
    object->invalidate();
    std::erase_if(m_freeObjects, [object](const std::unique_ptr<TUserObject> &o) { return o.get() == object; });
}

void TGraphicDoc::clearFreeObjects()
{
    // No area is invalidated here.
    m_freeObjects.clear();
}

bool TGraphicDoc::setBackground(const QString &file, bool tile, bool stretch)
{
    // The old background is cleared first, so an empty name leaves none. The file name and flags
    // are kept even when the picture fails to load, and the result is false then.
    clearBackground();
    if (file.isEmpty())
        return false;
    m_background = readPictureFile(file);
    m_backgroundFile = file;
    m_backgroundTile = tile;
    m_backgroundStretch = stretch;
    return !m_background.isNull();
}

void TGraphicDoc::clearBackground()
{
    m_background = QImage();
    m_backgroundFile.clear();
    m_backgroundTile = false;
    m_backgroundStretch = false;
}

// --- measuring

void TGraphicDoc::computeMetrics()
{
    const TTextMetrics &tm = *m_metricsDevice;
    TGraphicMetrics &m = m_metrics;
    // Line heights and the horizontal padding are measured on the letter A; the vertical padding
    // is half the standard line height.
    m.secondLineHeight = tm.textHeight(m_secondFont, u"A"_s);
    m.standardLineHeight = ninetyPercentHalfEven(tm.textHeight(m_standardFont, u"A"_s));
    m.verticalPadding = m.standardLineHeight / 2;
    m.horizontalPadding = tm.textWidth(m_standardFont, u"A"_s);
    m.horizontalClusterGap = checkedMul(2, m.horizontalPadding);
    m.verticalClusterGap = checkedMul(2, m.verticalPadding);
    m.arrowSize = m.verticalClusterGap;
    // generationGap is generationSpacing times four percent of verticalClusterGap. For example,
    // spacing 50 and gap 10 give 50 * 4 * 10 / 100 = 20, with the product taken in 64 bits before
    // the division.
    const std::int64_t gap = checkedMul<std::int64_t>(checkedMul<std::int64_t>(m_settings.generationSpacing, 4),
                                                      m.verticalClusterGap);
    m.generationGap = narrow32(gap / 100);
}

const QFont &TGraphicDoc::lineFont(int line) const
{
    // Lines are numbered 1 to 10 and index UseFont2 from zero.
    Q_ASSERT(line >= 1 && line <= 10);
    return m_settings.options.UseFont2[size_t(line - 1)] ? m_secondFont : m_standardFont;
}

QString TGraphicDoc::shownText(const QString &line) const
{
    // Text passes through unchanged when the symbol font option is off or the line is empty.
    if (!m_settings.symbolFont || line.isEmpty())
        return line;
    // The genealogical symbol font is rarely installed outside Windows;
    // without it its characters are drawn as the Unicode symbols.
    static const bool haveSymbolFont = QFontDatabase::families().contains(u"ZIDira"_s);
    // The font lookup runs once per process, so a font installed later is not noticed.
    if (haveSymbolFont)
        return line;
    QString shown = line;
    for (QChar &c : shown) {
        switch (c.unicode()) {
        case 0xA1: c = u'*'; break;
        case 0xA3: c = QChar(0x2020); break;   // †
        case 0xA5: c = QChar(0x2721); break;   // ✡
        case 0xA9: c = QChar(0x26AD); break;   // ⚭
        case 0xAE: c = QChar(0x26AF); break;   // ⚯
        case 0xAA: c = QChar(0x26AE); break;   // ⚮
        default: break;
        }
    }
    return shown;
}

void TGraphicDoc::measure(TGraphicElement &box) const
{
    const TTextMetrics &tm = *m_metricsDevice;
    const TGraphicMetrics &m = m_metrics;
    auto lineHeight = [&](int line) {
        return m_settings.options.UseFont2[size_t(line - 1)] ? m.secondLineHeight : m.standardLineHeight;
    };
    std::int32_t h = 0, w = 0;
    for (int line = 3; line <= 10; ++line) {
        const QString &text = box.lines[size_t(line - 1)];
        if (!text.isEmpty())
            h = checkedAdd(h, lineHeight(line));
        w = std::max(w, tm.textWidth(lineFont(line), shownText(text) + u"AA"_s));
    }
    box.personLinesHeight = h;
    box.personLinesWidth = w;
    h = 0;
    w = 0;
    if (!box.isMainBox()) {
        for (int line = 1; line <= 2; ++line) {
            const QString &text = box.lines[size_t(line - 1)];
            if (!text.isEmpty())
                h = checkedAdd(h, lineHeight(line));
            w = std::max(w, tm.textWidth(lineFont(line), u"ww "_s + shownText(text)));
        }
    }
    box.partnershipLinesHeight = h;
    box.partnershipLinesWidth = w;
    // A picture is shown only when photos are on and the stored picture size is positive in both
    // directions. Its width follows from FotoHoehe and the aspect ratio.
    if (m_settings.options.Foto && box.pictureSize.width() > 0 && box.pictureSize.height() > 0) {
        // The ratio is a double, the quotient extended: 10 x 4 at height 80
        // gives 199 (see truncChecked32(long double)).
        const double r = double(box.pictureSize.height()) / double(box.pictureSize.width());
        box.pictureHeight = m_settings.options.FotoHoehe;
        box.pictureWidth = truncChecked32(static_cast<long double>(m_settings.options.FotoHoehe) / r);
    } else {
        box.pictureHeight = 0;
        box.pictureWidth = 0;
    }
    std::int64_t height = std::int64_t(box.personLinesHeight) + box.partnershipLinesHeight + box.pictureHeight
        + 3 * std::int64_t(m.verticalPadding);
    std::int64_t width = std::max({box.personLinesWidth, box.partnershipLinesWidth, box.pictureWidth})
        + 2 * std::int64_t(m.horizontalPadding);
    box.height = narrow32(height);
    box.width = narrow32(width);
}

QImage TGraphicDoc::boxPicture(const TGraphicElement &box)
{
    // Results are cached by file name, empty images included, so a file that fails to load is not
    // read again.
    if (box.pictureFile.isEmpty())
        return QImage();
    const auto cached = m_pictureCache.constFind(box.pictureFile);
    if (cached != m_pictureCache.constEnd())
        return *cached;
    QImage image;
    if (hasOwnDecoder(box.pictureFile)) {
        image = loadPicture(box.pictureFile);
        // The limit is four times the photo height and at least 4, so with height 80 any image
        // larger than 320 in either direction is scaled down. Own-decoder formats are loaded fully
        // and scaled afterwards.
        const int limit = std::max(1, 4 * std::max(m_settings.options.FotoHoehe, 1));
        if (image.width() > limit || image.height() > limit)
            image = image.scaled(limit, limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else if (QFileInfo(box.pictureFile).isFile()) {
        QImageReader reader(box.pictureFile);
        reader.setAutoTransform(true);
        // Decoding at most four times the shown size keeps a 12-megapixel
        // photo per box from filling the memory.
        const QSize full = reader.size();
        const int limit = std::max(1, 4 * std::max(m_settings.options.FotoHoehe, 1));
        if (full.isValid() && (full.width() > limit || full.height() > limit))
            reader.setScaledSize(full.scaled(limit, limit, Qt::KeepAspectRatio));
        image = reader.read();
    }
    m_pictureCache.insert(box.pictureFile, image);
    return image;
}

bool hasOwnDecoder(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    // Only the pcx and tga suffixes, compared case-insensitively, use loadPicture.
    return suffix == u"pcx"_s || suffix == u"tga"_s;
}

QImage readPictureFile(const QString &file)
{
    // A missing file yields a null image without an attempt to decode.
    if (!QFileInfo(file).isFile())
        return QImage();
    if (hasOwnDecoder(file))
        return loadPicture(file);
    QImageReader reader(file);
    reader.setAutoTransform(true);
    return reader.read();
}

QSize readPictureSize(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return QSize();
    // Own-decoder formats are loaded completely to get their size; other formats ask the Qt
    // reader.
    if (hasOwnDecoder(file))
        return loadPicture(file).size();
    return QImageReader(file).size();
}

// --- moving

void TGraphicDoc::moveCluster(TGraphicCluster &cluster, std::int64_t dx, std::int64_t dy)
{
    // A zero move changes nothing.
    if (dx == 0 && dy == 0)
        return;
    cluster.left = checkedAdd(cluster.left, dx);
    cluster.top = checkedAdd(cluster.top, dy);
    // Cluster coordinates are 64-bit while boxes hold 32-bit ones, so the offsets are narrowed
    // before the main box and every partner are shifted.
    const std::int32_t bx = narrow32(dx), by = narrow32(dy);
    auto shift = [&](TGraphicElement *box) {
        box->left = checkedAdd(box->left, bx);
        box->top = checkedAdd(box->top, by);
    };
    shift(cluster.mainBox);
    for (TGraphicElement *p : cluster.partners)
        shift(p);
}

void TGraphicDoc::moveBranch(TGraphicCluster &start, std::int32_t dx, std::int32_t dy)
{
    // The walk is depth-first from start. Moved marks stop a cluster that is reached twice, for
    // example over two parent edges, from moving twice.
    std::vector<TGraphicCluster *> stack{&start};
    // When treeKind() is 1 the walk follows parent edges; otherwise it follows child edges.
    const bool ancestors = treeKind() == 1;
    while (!stack.empty()) {
        TGraphicCluster *k = stack.back();
        stack.pop_back();
        if (k->moved())
            continue;
        k->setMoved();
        auto repaint = [k] {
            k->mainBox->invalidate();
            for (TGraphicElement *p : k->partners)
                p->invalidate();
        };
        // Each cluster repaints both its old and its new area around the move.
        repaint();
        moveCluster(*k, dx, dy);
        repaint();
        // Pushed in reverse, so the branches are taken in the order named.
        std::vector<TGraphicCluster *> next;
        auto relatives = [&](TGraphicElement *box) {
            for (TEdge *e : ancestors ? box->parentEdges : box->childEdges)
                next.push_back((ancestors ? e->parent : e->child)->cluster);
        };
        relatives(k->mainBox);
        for (TGraphicElement *p : k->partners)
            relatives(p);
        stack.insert(stack.end(), next.rbegin(), next.rend());
    }
}

QColor graphicColor(int windowsColor)
{
    // Values below zero, or with any bit set in the top byte, are not converted. They take the
    // palette's button colour, or a fixed light grey when no GUI application exists.
    if (windowsColor < 0 || (quint32(windowsColor) & 0xFF000000u)) {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return QGuiApplication::palette().color(QPalette::Button);
        return QColor(0xF0, 0xF0, 0xF0);
    }
    return colorFromWindows(windowsColor);
}

bool runGraphicStep(const std::function<void()> &step)
{
    // Only std::exception is caught: it is shown in an error box and false is returned. Other
    // exceptions propagate to the caller.
    try {
        step();
        return true;
    } catch (const std::exception &e) {
        userInterface().errorBox(exceptionText(e));
        return false;
    }
}
