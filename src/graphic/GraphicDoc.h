#pragma once
// The ancestor graphic's document: person boxes grouped into clusters (a
// main box with its partners), parent-child edges, free texts and pictures.
// It is built from the database for a start person (buildFromPerson), laid
// out (layout: generations become rows or columns) and painted on any
// QPainter whose coordinates are drawing units. The window, mouse handling,
// printing and the file format are left to others.
//
// All model geometry is integer and goes through GeoMath: a coordinate
// that leaves its range ends the operation with EIntOverflow.
#include "graphic/GeoMath.h"
#include "graphic/GraphicSettings.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TEdge;
class TGraphicCluster;
class TGraphicDoc;
class TGraphicSource;
class TPartner;
class TPerson;
class TPersonDetail;
class TPersonSelectionView;
class TTextMetrics;

// Anything placed on the drawing.
class TGenericElement
{
public:
    virtual ~TGenericElement();
    // left, top, left + width, top + height
    virtual TRect64 getBounds() const;
    virtual void moveBy(std::int32_t dx, std::int32_t dy);
    virtual void moveBranchBy(std::int32_t dx, std::int32_t dy) { moveBy(dx, dy); }
    virtual void invalidate();

    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t height = 0;
    std::int32_t width = 0;
    TGraphicDoc *doc = nullptr;
};

// A person box.
class TGraphicElement final : public TGenericElement
{
public:
    void moveBy(std::int32_t dx, std::int32_t dy) override;
    void moveBranchBy(std::int32_t dx, std::int32_t dy) override;
    void invalidate() override;
    bool isMainBox() const;
    bool isPlaceholder() const { return personId == 0; }

    std::int32_t personLinesHeight = 0;
    std::int32_t personLinesWidth = 0;
    std::int32_t partnershipLinesHeight = 0;
    std::int32_t partnershipLinesWidth = 0;
    std::int32_t pictureHeight = 0;
    std::int32_t pictureWidth = 0;
    // The father's edge first, then the mother's.
    std::vector<TEdge *> parentEdges;
    // By the child boxes' sort dates, ascending; equal dates in insertion order.
    std::vector<TEdge *> childEdges;
    // The person's Id, also for a copy (see isCopy); 0 for a placeholder
    // partner. The file format's "Id + 10000000" form never appears in memory.
    int personId = 0;
    QString number;
    quint8 sex = 2;
    std::array<QString, 10> lines;       // lines[0], lines[1]: partnership; [2..9]: person
    QString displayName;
    QString sortDate;
    QString pictureFile;                 // absolute; empty when there is no picture
    QSize pictureSize;                   // natural size, read from the file's header
    TGraphicCluster *cluster = nullptr;
    bool isCopy = false;
    // Read from a graphic file as a copy ("Id + 10000000"): drawn as a
    // normal box, since the file keeps no copy marks, and written back as
    // a copy, so a load-save round trip keeps the file's bytes.
    bool copyInFile = false;
    int originalId = 0;
    // The first box of the same person; cleared when that box is deleted.
    TGraphicElement *originalBox = nullptr;
};

// A free object: a text or a picture the user or the title step placed.
class TUserObject : public TGenericElement
{
public:
    TUserObject() { left = 50; top = 50; }
    virtual void draw(QPainter &painter, const TRect64 &clip) = 0;
    virtual void measure(const TTextMetrics &metrics) = 0;
    bool automatic = false;              // made by the title step; deleted before each layout
};

class TUserObjectText final : public TUserObject
{
public:
    void draw(QPainter &painter, const TRect64 &clip) override;
    void measure(const TTextMetrics &metrics) override;
    QString text;
    QFont font;
    QColor color = Qt::black;
};

class TUserObjectImage final : public TUserObject
{
public:
    void draw(QPainter &painter, const TRect64 &clip) override;
    void measure(const TTextMetrics &metrics) override;
    QImage picture;
    QString fileName;
    double scale = 1.0;
};

class TGraphicCluster
{
public:
    bool registered = false;
    int generation = 0;                  // the generation the build gave it
    TGraphicDoc *doc = nullptr;
    TGraphicElement *mainBox = nullptr;
    std::vector<TGraphicElement *> partners;
    std::int64_t position = 0;           // 1-based in its generation's list
    std::array<std::int64_t, 4> reserved = {};
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // The cluster counts as moved while this equals the document's epoch.
    std::uint64_t movedEpoch = 0;
    bool moved() const;
    void setMoved();
    TRect64 bounds() const { return TRect64::fromSize(left, top, width, height); }
};

class TEdge
{
public:
    enum TKind : quint8 { Father = 0, Mother = 1 };
    TGraphicDoc *doc = nullptr;
    TGraphicElement *parent = nullptr;
    TGraphicElement *child = nullptr;
    TKind kind = Father;
};

// One generation's row (or column) of clusters.
struct TGeneration
{
    std::int32_t boxCount = 0;
    std::int32_t extent = 0;
    std::vector<TGraphicCluster *> clusters;
    // Push watermark: in epoch watermarkEpoch every cluster from list index
    // `watermark` to the end is marked moved.
    std::uint64_t watermarkEpoch = 0;
    size_t watermark = 0;
};

// Generations by number, growing in both directions as needed; at() of a
// generation never seen creates it, so no generation is out of bounds.
class TGenerationStore
{
public:
    TGeneration &at(int g);
    const TGeneration *find(int g) const;
    void clear();
    int smallest() const { return m_smallest; }
    int largest() const { return m_largest; }
    void include(int g);

private:
    std::vector<TGeneration> m_generations;
    int m_zeroIndex = 0;                 // index of generation 0 in m_generations
    int m_smallest = 0;
    int m_largest = 0;
};

// Metrics of a layout, in drawing units.
struct TGraphicMetrics
{
    std::int32_t secondLineHeight = 0;
    std::int32_t standardLineHeight = 0;
    std::int32_t verticalPadding = 0;
    std::int32_t horizontalPadding = 0;
    std::int32_t horizontalClusterGap = 0;
    std::int32_t verticalClusterGap = 0;
    std::int32_t generationGap = 0;
    std::int32_t arrowSize = 0;
};

class TGraphicDoc
{
public:
    TGraphicDoc();
    ~TGraphicDoc();
    TGraphicDoc(const TGraphicDoc &) = delete;
    TGraphicDoc &operator=(const TGraphicDoc &) = delete;

    // --- options, taken before every build
    void loadOptions(const TGraphicSettings &settings);
    const TGraphicSettings &settings() const { return m_settings; }
    TGraphicSettings &settings() { return m_settings; }
    // The person filter of option 12; nullptr means nobody is selected.
    void setSelection(const TPersonSelectionView *selection) { m_selection = selection; }
    // Where text is measured; the reference device unless a test injects one.
    void setTextMetrics(const TTextMetrics *metrics);
    const TTextMetrics &textMetrics() const { return *m_metricsDevice; }
    // Repaint requests of moved or deleted objects (a window connects it).
    void setInvalidateHandler(std::function<void(const TRect64 &)> handler) { m_invalidate = std::move(handler); }

    // --- building and layout
    // Clears boxes, clusters and edges and builds them for `startId`.
    // Progress and status go through userInterface(). Returns false when
    // the start person does not exist.
    bool buildFromPerson(TGraphicSource &source, int startId);
    void layout();
    void computeMetrics();
    const TGraphicMetrics &metrics() const { return m_metrics; }
    void measure(TGraphicElement &box) const;

    // --- painting (coordinates of `painter` are drawing units)
    void paint(QPainter &painter, const TRect64 &clip);

    // --- queries and edits
    // The free objects from the last to the first, then the boxes from the
    // last to the first; the first whose bounds hold the point.
    TGenericElement *hitTest(std::int64_t x, std::int64_t y) const;
    // The first box in the element list that shows person `personId` and
    // is not a copy (placeholders have Id 0 and are never found).
    TGraphicElement *findBox(int personId) const;
    void deleteBox(TGraphicElement *box);
    void addFreeObject(std::unique_ptr<TUserObject> object);
    void deleteFreeObject(TUserObject *object);
    void clearFreeObjects();
    // Reads the background picture (readPictureFile). Name and flags are
    // taken even when the picture cannot be read, as a graphic file keeps
    // them: the drawing then shows no background until one can be read.
    // False in that case; an empty name clears the background.
    bool setBackground(const QString &file, bool tile, bool stretch);
    void clearBackground();
    const QString &backgroundFile() const { return m_backgroundFile; }
    // The person the graphic belongs to: the first box's (0 for none).
    int rootPersonId() const { return m_elements.empty() ? 0 : m_elements.front()->personId; }

    const std::vector<std::unique_ptr<TGraphicElement>> &elements() const { return m_elements; }
    const std::vector<std::unique_ptr<TGraphicCluster>> &clusters() const { return m_clusters; }
    const std::vector<std::unique_ptr<TEdge>> &edges() const { return m_edges; }
    const std::vector<std::unique_ptr<TUserObject>> &freeObjects() const { return m_freeObjects; }
    const TGenerationStore &generations() const { return m_generations; }
    std::int32_t drawingWidth() const { return m_width; }
    // The drawing-size menu: the area grows or shrinks, nothing moves.
    void setDrawingSize(std::int32_t width, std::int32_t height)
    {
        m_width = std::max(width, 0);
        m_height = std::max(height, 0);
    }
    std::int32_t drawingHeight() const { return m_height; }
    int orientation() const { return m_settings.orientation; }
    int treeKind() const { return m_settings.options.BaumArt; }

    // --- moved marks (an epoch: clearing them all is one increment)
    std::uint64_t epoch() const { return m_epoch; }
    void clearMovedMarks() { ++m_epoch; }
    // Number of "is this cluster marked moved" tests the pushes made since
    // the last layout began: the figure that shows they are not quadratic.
    std::int64_t markTests() const { return m_markTests; }
    // Pushes without the per-generation watermark: the plain algorithm,
    // kept to check the fast one against it.
    void setPlainPushes(bool plain) { m_plainPushes = plain; }

    // The fonts of box lines and the text drawn for a stored line.
    const QFont &standardFont() const { return m_standardFont; }
    const QFont &secondFont() const { return m_secondFont; }
    const QFont &lineFont(int line) const;   // line 1..10
    QString shownText(const QString &line) const;
    // The picture of a box scaled for painting; cached per file, so copies
    // share it. A null image when it cannot be read.
    QImage boxPicture(const TGraphicElement &box);
    // Forgets the painted picture of `file`, so the next paint reads it again.
    void dropCachedPicture(const QString &file) { m_pictureCache.remove(file); }
    void moveCluster(TGraphicCluster &cluster, std::int64_t dx, std::int64_t dy);
    void moveBranch(TGraphicCluster &cluster, std::int32_t dx, std::int32_t dy);
    void invalidateRect(const TRect64 &r) const
    {
        if (m_invalidate)
            m_invalidate(r);
    }
    // The rectangle an edge is drawn in (used for clipping and repaint).
    TRect64 edgeBounds(const TEdge &edge) const;

private:
    friend class TGraphicBuilder;
    friend class TGraphicLayouter;
    friend class TGraphicPainter;
    friend class TGraphicFileReader;
    friend class TGraphicFileWriter;

    void clearStructure();
    TGraphicElement *newBox();
    TGraphicCluster *newCluster(TGraphicElement *mainBox, int generation);
    TEdge *connect(TGraphicElement *parent, TGraphicElement *child, TEdge::TKind kind);
    void removeEdge(TEdge *edge);
    void eraseEdges(const std::vector<TEdge *> &edges);
    void forgetBox(TGraphicElement *box);

    TGraphicSettings m_settings;
    const TPersonSelectionView *m_selection = nullptr;
    const TTextMetrics *m_metricsDevice = nullptr;
    std::function<void(const TRect64 &)> m_invalidate;

    std::vector<std::unique_ptr<TGraphicElement>> m_elements;
    std::vector<std::unique_ptr<TGraphicCluster>> m_clusters;
    std::vector<std::unique_ptr<TEdge>> m_edges;
    std::vector<std::unique_ptr<TUserObject>> m_freeObjects;
    // personId -> first non-copy box of that person in m_elements
    QHash<int, TGraphicElement *> m_firstBox;
    TGenerationStore m_generations;
    TGraphicMetrics m_metrics;
    std::int32_t m_minTop = 0;
    std::int32_t m_minLeft = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    QImage m_background;
    QString m_backgroundFile;
    bool m_backgroundTile = false;
    bool m_backgroundStretch = false;
    QFont m_standardFont;
    QFont m_secondFont;
    std::uint64_t m_epoch = 1;
    std::int64_t m_markTests = 0;
    bool m_plainPushes = false;
    QHash<QString, QImage> m_pictureCache;
};

// The pushes test these marks millions of times: inline.
inline bool TGraphicCluster::moved() const
{
    return movedEpoch == doc->epoch();
}

inline void TGraphicCluster::setMoved()
{
    movedEpoch = doc->epoch();
}

// PCX and TGA pictures, which the picture loader decodes itself (whole:
// QImageReader cannot read their size alone).
bool hasOwnDecoder(const QString &file);
// A picture file read with the picture loader; a null image when it is no
// regular file (a FIFO or a device could block) or cannot be decoded.
QImage readPictureFile(const QString &file);
// Its natural size, from the header alone where the format allows; an
// invalid size when it cannot be read.
QSize readPictureSize(const QString &file);

// Runs one step of the graphic (build, layout, paint) at a boundary no
// exception may pass (a Qt event handler, the command line): a failure is
// reported once through userInterface().errorBox, and the result is false.
bool runGraphicStep(const std::function<void()> &step);

// The Windows colour value 0x00BBGGRR as QColor; values with the high
// bit set are system colours and map to the window palette's button face.
QColor graphicColor(int windowsColor);
