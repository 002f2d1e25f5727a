/*
 * Saves and loads the graphic document as a little-endian binary stream. The stream holds a header
 * of options and metrics, then sections for boxes, clusters, edges and free pictures and texts,
 * with a "Checkpoint" tag after the header and before every section. TGraphicFileWriter appends to
 * one byte array and refers to boxes by their index in the element list, so clusters and edges
 * must follow all boxes. TGraphicFileReader walks the same order over a byte view and throws
 * TFileFault at the first short or inconsistent field; readGraphicFile clears the document before
 * reading and again after a fault. Picture names that no longer resolve are retried under the
 * current media directory.
 */
#include "graphic/GraphicFile.h"
#include "graphic/GraphicDoc.h"
#include "graphic/TextMetrics.h"
#include "base/SafeFile.h"
#include "base/TextFile.h"
#include "base/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kMagic = "Kinlore-Grafik";
const QByteArray kVersion = "1.1";
const QByteArray kCheckpoint = "Checkpoint";

// The least bytes a record can take; a count is checked against the bytes
// left divided by these before a single record is read.
constexpr qsizetype kFontRecordMin = 1 + 4 + 4 + 1;
// Ten int32 sizes, then one length byte per string (number, picture file, display name, sort date
// and the ten lines), plus the sex and Id int32s: 40 + 1 + 1 + 4 + 1 + 4 + 1 + 10.
constexpr qsizetype kElementRecordMin = 10 * 4 + 1 + 1 + 4 + 1 + 4 + 1 + 10;
// Twelve int32 fields: four sizes, generation, position, four reserved values, the main box index
// and the partner count; each partner adds four more bytes.
constexpr qsizetype kClusterRecordMin = 12 * 4;
// A parent index and a child index; an edge stores nothing else.
constexpr qsizetype kEdgeRecord = 2 * 4;
// Four int32 sizes, the file name's length byte and the 8-byte scale.
constexpr qsizetype kPictureRecordMin = 4 * 4 + 1 + 8;
// Four int32 sizes, the text's length byte and a font record.
constexpr qsizetype kTextRecordMin = 4 * 4 + 1 + kFontRecordMin;

// Larger files are refused before reading: 10,000 boxes take about 5 MB.
constexpr qint64 kMaxFileSize = qint64(1) << 30;

// Thrown by the reader at the first fault; readGraphicFile catches it and returns its text as the
// error.
struct TFileFault
{
    QString text;
};

QString structureText(const char *section)
{
    return u"Filestruktur ist nicht korrekt (%1)!"_s.arg(QLatin1StringView(section));
}

// A font sized in pixels has a negative pointSize and is stored as size 0; the four font flags
// become the style bits.
TIniFont iniFontOf(const QFont &font, const QColor &color)
{
    TIniFont f;
    f.Name = font.family();
    f.Size = std::max(font.pointSize(), 0);
    f.Color = colorToWindows(color);
    f.Style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) | (font.underline() ? fsUnderline : 0)
        | (font.strikeOut() ? fsStrikeOut : 0);
    return f;
}

// The picture file to use for a stored name: the name itself when it can
// be read, else its re-based form when that can; empty when neither.
template <class Probe>
QString usablePicture(const QString &stored, const QString &storedMedia, const QString &currentMedia, Probe readable)
{
    // The stored name is probed first, so a file still found where it was saved wins over the
    // re-based path.
    if (readable(stored))
        return stored;
    const QString rebased = rebasedPicturePath(stored, storedMedia, currentMedia);
    if (!rebased.isEmpty() && readable(rebased))
        return rebased;
    return QString();
}

void logMissingPicture(const QString &file)
{
    userInterface().logMessage(u"Bild \""_s + file + u"\" kann nicht geladen werden."_s);
}

} // namespace

// --- writing

class TGraphicFileWriter
{
public:
    explicit TGraphicFileWriter(const TGraphicDoc &doc) : m_doc(doc) {}
    QByteArray write();

private:
    // Always little-endian, whatever the host's byte order, so files move between machines
    // unchanged.
    void int32(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_out.append(b, 4);
    }
    void byte(bool v) { m_out.append(char(v ? 1 : 0)); }
    void byte(quint8 v) { m_out.append(char(v)); }
    void real(double v)
    {
        char b[8];
        qToLittleEndian(v, b);
        m_out.append(b, 8);
    }
    void ascii(const QByteArray &s)
    {
        // The length goes into a single byte; only the fixed tags are written this way.
        m_out.append(char(s.size()));
        m_out.append(s);
    }
    void shortString(const QString &s);
    void font(const TIniFont &f);
    bool allFitWindows1252() const;
    void header();
    void element(const TGraphicElement &box);

    const TGraphicDoc &m_doc;
    QByteArray m_out;
    bool m_utf8 = false;
};

void TGraphicFileWriter::shortString(const QString &s)
{
    // Strings carry a one-byte length, so their encoded form is limited to 255 bytes. Example: if
    // a UTF-8 'ä' takes indices 254 and 255, bytes[255] is a continuation byte (10xxxxxx), so cut
    // moves to 254, the lead byte there stops the loop, and the 'ä' is dropped whole.
    QByteArray bytes = m_utf8 ? s.toUtf8() : encodeWindows1252(s);
    if (bytes.size() > 255) {
        qsizetype cut = 255;
        // A UTF-8 text is cut before the character the limit falls into.
        while (m_utf8 && cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    m_out.append(char(bytes.size()));
    m_out.append(bytes);
}

void TGraphicFileWriter::font(const TIniFont &f)
{
    shortString(f.Name);
    int32(f.Size);
    int32(f.Color);
    // Only the four low style bits are kept; the reader masks the same way.
    byte(quint8(f.Style & 0x0F));
}

// Tests the strings the writer stores through shortString. A single one that Windows-1252 cannot
// encode without loss switches the whole file to UTF-8, because the header holds one encoding flag
// for all strings.
bool TGraphicFileWriter::allFitWindows1252() const
{
    auto fits = [](const QString &s) {
        bool lossless = true;
        encodeWindows1252(s, &lossless);
        return lossless;
    };
    const TGraphicSettings &s = m_doc.m_settings;
    if (!fits(s.mediaDirectory) || !fits(m_doc.m_backgroundFile) || !fits(s.options.DefaultFont.Name)
        || !fits(s.options.NamenFont.Name))
        return false;
    for (const auto &box : m_doc.m_elements) {
        if (!fits(box->number) || !fits(box->pictureFile) || !fits(box->displayName) || !fits(box->sortDate))
            return false;
        if (!std::all_of(box->lines.begin(), box->lines.end(), fits))
            return false;
    }
    for (const auto &o : m_doc.m_freeObjects) {
        if (const auto *image = dynamic_cast<const TUserObjectImage *>(o.get()); image && !fits(image->fileName))
            return false;
        if (const auto *text = dynamic_cast<const TUserObjectText *>(o.get());
            text && (!fits(text->text) || !fits(text->font.family())))
            return false;
    }
    return true;
}

void TGraphicFileWriter::header()
{
    const TGraphicSettings &s = m_doc.m_settings;
    const TGraphOptions &o = s.options;
    const TGraphicMetrics &m = m_doc.m_metrics;
    ascii(kMagic);
    ascii(kVersion);
    shortString(s.mediaDirectory);
    // The first int32 tells the reader which encoding the strings use; the second is always
    // kPlainStrings and the reader skips it.
    int32(m_utf8 ? kUtf8Strings : kPlainStrings);
    int32(kPlainStrings);
    shortString(m_doc.m_backgroundFile);
    byte(m_doc.m_backgroundTile);
    byte(m_doc.m_backgroundStretch);
    int32(m_doc.m_height);
    int32(m_doc.m_minLeft);
    int32(m_doc.m_minTop);
    int32(m_doc.m_width);
    int32(m.verticalPadding);
    int32(m.verticalClusterGap);
    int32(m.horizontalPadding);
    int32(m.horizontalClusterGap);
    int32(m.arrowSize);
    font(o.DefaultFont);
    int32(m.standardLineHeight);
    int32(s.orientation);
    int32(s.femaleColor);
    int32(s.maleColor);
    int32(s.unknownColor);
    int32(s.generationSpacing);
    int32(m.generationGap);
    // A flag derived from the tree kind; the reader ignores it and takes the kind from its own
    // field further on.
    byte(o.BaumArt != 1);
    byte(s.numbering);
    int32(s.borderStyle);
    font(o.NamenFont);
    int32(m.secondLineHeight);
    // One byte per UseFont2 entry, in array order; the reader fills the same array in the same
    // order.
    for (const bool second : o.UseFont2)
        byte(second);
    int32(o.BaumArt);
    int32(o.LineAussehen);
    byte(o.Ehepartner);
    byte(o.Foto);
    int32(o.FotoHoehe);
    int32(o.DefaultPenColor);
}

void TGraphicFileWriter::element(const TGraphicElement &box)
{
    for (const std::int32_t v : {box.left, box.top, box.height, box.width, box.pictureHeight, box.pictureWidth,
                                 box.partnershipLinesHeight, box.partnershipLinesWidth, box.personLinesHeight,
                                 box.personLinesWidth})
        int32(v);
    shortString(box.number);
    shortString(box.pictureFile);
    int32(box.sex);
    shortString(box.displayName);
    // A box that is a copy in memory, or was read as one, gets its Id plus kCopyIdOffset.
    // Placeholders stay at Id 0, so the reader never takes them for copies.
    const bool copy = box.isCopy || box.copyInFile;
    int32(copy && box.personId > 0 ? box.personId + kCopyIdOffset : box.personId);
    shortString(box.sortDate);
    for (const QString &line : box.lines)
        shortString(line);
}

QByteArray TGraphicFileWriter::write()
{
    // The encoding is decided before the header is written, because the header's flag and every
    // later string depend on it.
    m_utf8 = !allFitWindows1252();
    m_out.clear();
    header();

    ascii(kCheckpoint);
    // Each box's position in m_elements is recorded as it is written. index.size() before the
    // insert is that position, and clusters and edges refer to boxes by it.
    QHash<const TGraphicElement *, qint32> index;
    index.reserve(qsizetype(m_doc.m_elements.size()));
    int32(qint32(m_doc.m_elements.size()));
    for (const auto &box : m_doc.m_elements) {
        index.insert(box.get(), qint32(index.size()));
        element(*box);
    }

    ascii(kCheckpoint);
    int32(qint32(m_doc.m_clusters.size()));
    for (const auto &k : m_doc.m_clusters) {
        // The 64-bit position keeps its low 32 bits, as the layout defines.
        int32(qint32(quint32(quint64(k->left))));
        int32(qint32(quint32(quint64(k->top))));
        int32(qint32(quint32(quint64(k->height))));
        int32(qint32(quint32(quint64(k->width))));
        int32(k->generation);
        int32(qint32(quint32(quint64(k->position))));
        for (const std::int64_t r : k->reserved)
            int32(qint32(quint32(quint64(r))));
        // The main box and the partners are written as element indices, with the partner count
        // first so the reader knows how many follow.
        int32(index.value(k->mainBox));
        int32(qint32(k->partners.size()));
        for (const TGraphicElement *p : k->partners)
            int32(index.value(p));
    }

    ascii(kCheckpoint);
    int32(qint32(m_doc.m_edges.size()));
    // The edge's kind is not stored; the reader rebuilds it from the order in which a child's
    // parent edges arrive.
    for (const auto &e : m_doc.m_edges) {
        int32(index.value(e->parent));
        int32(index.value(e->child));
    }

    ascii(kCheckpoint);
    std::vector<const TUserObjectImage *> pictures;
    std::vector<const TUserObjectText *> texts;
    // Free objects are grouped by type: all pictures are written before all texts, whatever their
    // order in the document.
    for (const auto &o : m_doc.m_freeObjects) {
        if (const auto *image = dynamic_cast<const TUserObjectImage *>(o.get()))
            pictures.push_back(image);
        else if (const auto *text = dynamic_cast<const TUserObjectText *>(o.get()))
            texts.push_back(text);
    }
    int32(qint32(pictures.size()));
    for (const TUserObjectImage *p : pictures) {
        for (const std::int32_t v : {p->left, p->top, p->height, p->width})
            int32(v);
        shortString(p->fileName);
        // The scale is written as an 8-byte little-endian double.
        real(p->scale);
    }
    int32(qint32(texts.size()));
    for (const TUserObjectText *t : texts) {
        for (const std::int32_t v : {t->left, t->top, t->height, t->width})
            int32(v);
        shortString(t->text);
        font(iniFontOf(t->font, t->color));
    }
    return m_out;
}

QByteArray graphicFileBytes(const TGraphicDoc &doc)
{
    return TGraphicFileWriter(doc).write();
}

TResult<void> saveGraphicFile(const TGraphicDoc &doc, const QString &file)
{
    return writeFileSafely(file, graphicFileBytes(doc));
}

// --- reading

class TGraphicFileReader
{
public:
    TGraphicFileReader(TGraphicDoc &doc, QByteArrayView bytes, const QString &fileName,
                       const TGraphicSettings &settings)
        : m_doc(doc), m_data(bytes), m_fileName(fileName), m_settings(settings)
    {
    }
    TGraphicFileInfo read();
    static void clear(TGraphicDoc &doc)
    {
        doc.clearStructure();
        doc.clearFreeObjects();
        doc.clearBackground();
    }

private:
    // Every read helper ends here on a fault, so the section readers never check return codes.
    [[noreturn]] void fail(const QString &text) const { throw TFileFault{text}; }
    [[noreturn]] void readError() const
    {
        fail(u"Datei \"%1\" endet vorzeitig oder ist beschädigt (Lesefehler)."_s.arg(m_fileName));
    }
    void need(qsizetype n) const
    {
        // Written as n > size − pos rather than pos + n > size, so a huge n cannot overflow the
        // sum; pos never passes size.
        if (n > m_data.size() - m_pos)
            readError();
    }
    qint32 int32()
    {
        need(4);
        const qint32 v = qFromLittleEndian<qint32>(m_data.data() + m_pos);
        m_pos += 4;
        return v;
    }
    quint8 byte()
    {
        need(1);
        return quint8(m_data[m_pos++]);
    }
    double real()
    {
        need(8);
        const double v = qFromLittleEndian<double>(m_data.data() + m_pos);
        m_pos += 8;
        return v;
    }
    QByteArrayView rawString()
    {
        // The length is one byte, 0 to 255. The returned view points into m_data and lives only as
        // long as the caller's bytes.
        const qsizetype n = byte();
        need(n);
        const QByteArrayView s = m_data.sliced(m_pos, n);
        m_pos += n;
        return s;
    }
    QString shortString()
    {
        const QByteArrayView s = rawString();
        // m_utf8 is set by the header, so strings read before it is known must use rawString
        // instead.
        return m_utf8 ? QString::fromUtf8(s) : decodeWindows1252(s);
    }
    // A count of records of at least `recordSize` bytes each; `section`
    // names the message of a negative one.
    qint32 count(qsizetype recordSize, const char *section)
    {
        // A negative count is a structure error. Otherwise the count is checked against the bytes
        // left before any record is made: 1,000,000 edges with 800 bytes left fail at once, since
        // 800 / 8 = 100.
        const qint32 n = int32();
        if (n < 0)
            fail(structureText(section));
        if (n > (m_data.size() - m_pos) / recordSize)
            readError();
        return n;
    }
    void checkpoint(const char *section)
    {
        // A missing or different tag means the section before it took a different number of bytes
        // than were written.
        if (rawString() != kCheckpoint)
            fail(structureText(section));
    }
    TIniFont font();
    void header();
    void elements();
    void clusters();
    void edges();
    void freeObjects();
    // Indices come from the file. Any index outside the elements read so far fails, so clusters
    // and edges can name only boxes from the element section.
    TGraphicElement *elementAt(qint32 i, const char *section) const
    {
        if (i < 0 || size_t(i) >= m_doc.m_elements.size())
            fail(structureText(section));
        return m_doc.m_elements[size_t(i)].get();
    }

    TGraphicDoc &m_doc;
    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_utf8 = false;
    QString m_fileName;
    const TGraphicSettings &m_settings;
};

TIniFont TGraphicFileReader::font()
{
    TIniFont f;
    f.Name = shortString();
    // Sizes outside 1 to 1000 are clamped, so a stored 0 comes back as 1.
    f.Size = std::clamp(int32(), 1, 1000);
    f.Color = int32();
    f.Style = byte() & 0x0F;
    return f;
}

void TGraphicFileReader::header()
{
    if (rawString() != kMagic)
        fail(u"Datei \"%1\" ist keine Kinlore-Grafik!"_s.arg(m_fileName));
    if (rawString() != kVersion)
        fail(u"Datei \"%1\" ist eine nicht unterstützte Grafik-Version!"_s.arg(m_fileName));
    // The strings' encoding is known only after the media directory.
    const QByteArrayView media = rawString();
    // Only kUtf8Strings selects UTF-8; any other value means Windows-1252. The following int32 is
    // read and ignored.
    m_utf8 = int32() == kUtf8Strings;
    int32();
    TGraphicSettings &s = m_doc.m_settings;
    s.mediaDirectory = m_utf8 ? QString::fromUtf8(media) : decodeWindows1252(media);

    const QString background = shortString();
    const bool tile = byte() != 0;
    const bool stretch = byte() != 0;
    m_doc.m_height = int32();
    m_doc.m_minLeft = int32();
    m_doc.m_minTop = int32();
    m_doc.m_width = int32();
    TGraphicMetrics &m = m_doc.m_metrics;
    m.verticalPadding = int32();
    m.verticalClusterGap = int32();
    m.horizontalPadding = int32();
    m.horizontalClusterGap = int32();
    m.arrowSize = int32();
    TGraphOptions &o = s.options;
    o.DefaultFont = font();
    m.standardLineHeight = int32();
    const qint32 orientation = int32();
    s.femaleColor = int32();
    s.maleColor = int32();
    s.unknownColor = int32();
    s.generationSpacing = int32();
    m.generationGap = int32();
    byte();   // "not an ancestor graphic": follows from the tree kind
    s.numbering = byte() != 0;
    const qint32 border = int32();
    o.NamenFont = font();
    m.secondLineHeight = int32();
    for (bool &second : o.UseFont2)
        second = byte() != 0;
    const qint32 kind = int32();
    const qint32 lineStyle = int32();
    o.Ehepartner = byte() != 0;
    o.Foto = byte() != 0;
    const qint32 pictureHeight = int32();
    o.DefaultPenColor = int32();
    // The checkpoint comes before the range check, so a file cut short reports a read error first.
    // The five ranged values stay in locals until both tests pass.
    checkpoint("Header");
    // The allowed ranges are orientation 0–3, tree kind 0–2, line style 0–6 and border 0–3. The
    // picture height and drawing size must not be negative.
    if (orientation < 0 || orientation > 3 || kind < 0 || kind > 2 || lineStyle < 0 || lineStyle > 6 || border < 0
        || border > 3 || pictureHeight < 0 || m_doc.m_width < 0 || m_doc.m_height < 0)
        fail(structureText("Header"));
    s.orientation = orientation;
    s.borderStyle = border;
    o.BaumArt = kind;
    o.LineAussehen = lineStyle;
    o.FotoHoehe = pictureHeight;
    // The fonts are rebuilt from the options just read, so boxes measured later use the file's
    // fonts.
    m_doc.m_standardFont = graphicFont(o.DefaultFont.toFont());
    m_doc.m_secondFont = graphicFont(o.NamenFont.toFont());

    // A background that cannot be read keeps its name and flags.
    m_doc.m_backgroundFile = background;
    m_doc.m_backgroundTile = tile;
    m_doc.m_backgroundStretch = stretch;
    if (!background.isEmpty()) {
        // Only the size is probed here; the full picture is read once, for the name that passed.
        const QString usable = usablePicture(background, s.mediaDirectory, m_settings.mediaDirectory,
                                             [](const QString &f) { return !readPictureSize(f).isEmpty(); });
        if (!usable.isEmpty()) {
            m_doc.m_background = readPictureFile(usable);
            // The usable name replaces the stored one, so the next save writes the path that was
            // found.
            m_doc.m_backgroundFile = usable;
        }
    }
}

void TGraphicFileReader::elements()
{
    const qint32 n = count(kElementRecordMin, "GraphicElement");
    const TGraphicSettings &s = m_doc.m_settings;
    for (qint32 i = 0; i < n; ++i) {
        auto box = std::make_unique<TGraphicElement>();
        TGraphicElement &b = *box;
        b.doc = &m_doc;
        for (std::int32_t *v : {&b.left, &b.top, &b.height, &b.width, &b.pictureHeight, &b.pictureWidth,
                                &b.partnershipLinesHeight, &b.partnershipLinesWidth, &b.personLinesHeight,
                                &b.personLinesWidth})
            *v = int32();
        b.number = shortString();
        b.pictureFile = shortString();
        const qint32 sex = int32();
        // A sex outside 0 to 2 falls back to 2, the field's default.
        b.sex = sex >= 0 && sex <= 2 ? quint8(sex) : 2;
        b.displayName = shortString();
        const qint32 id = int32();
        if (id < 0)
            fail(structureText("GraphicElement"));
        // An Id at or above kCopyIdOffset marks a copy. With the 10000000 offset, 10000042 reads
        // as person 42 with copyInFile set.
        b.copyInFile = id >= kCopyIdOffset;
        b.personId = b.copyInFile ? id - kCopyIdOffset : id;
        // Only the first ten characters of the sort date are kept.
        b.sortDate = shortString().left(10);
        for (QString &line : b.lines)
            line = shortString();
        // Pictures are looked up only when the photo option is on. The probe stores each size it
        // reads and returns right after, so an accepted name leaves its own size in `size`.
        if (s.options.Foto && !b.pictureFile.isEmpty()) {
            QSize size;
            const QString usable = usablePicture(b.pictureFile, s.mediaDirectory, m_settings.mediaDirectory,
                                                 [&size](const QString &f) {
                                                     size = readPictureSize(f);
                                                     return size.width() >= 1 && size.height() >= 1;
                                                 });
            if (usable.isEmpty()) {
                logMissingPicture(b.pictureFile);
            } else {
                b.pictureFile = usable;
                b.pictureSize = size;
            }
        }
        // Only the first box of each person that is neither a copy nor a placeholder enters
        // m_firstBox; later boxes of that person leave the entry as it is.
        if (!b.copyInFile && b.personId > 0 && !m_doc.m_firstBox.contains(b.personId))
            m_doc.m_firstBox.insert(b.personId, &b);
        m_doc.m_elements.push_back(std::move(box));
    }
    checkpoint("GraphicElement");
}

void TGraphicFileReader::clusters()
{
    const qint32 n = count(kClusterRecordMin, "Cluster");
    for (qint32 i = 0; i < n; ++i) {
        auto k = std::make_unique<TGraphicCluster>();
        k->doc = &m_doc;
        k->left = int32();
        k->top = int32();
        k->height = int32();
        k->width = int32();
        k->generation = int32();
        k->position = int32();
        for (std::int64_t &r : k->reserved)
            r = int32();
        // Generations outside −50 to 50 are refused before any box is joined to the cluster.
        if (k->generation < -50 || k->generation > 50)
            fail(structureText("Cluster"));
        auto join = [&](TGraphicElement *box) {
            // Every box belongs to exactly one cluster: moving and deleting
            // follow box->cluster.
            if (box->cluster)
                fail(structureText("Cluster"));
            box->cluster = k.get();
        };
        k->mainBox = elementAt(int32(), "Cluster");
        join(k->mainBox);
        // The partner count is checked at four bytes per index.
        const qint32 partners = count(4, "Cluster");
        for (qint32 p = 0; p < partners; ++p) {
            TGraphicElement *box = elementAt(int32(), "Cluster");
            join(box);
            k->partners.push_back(box);
        }
        m_doc.m_clusters.push_back(std::move(k));
    }
    // A box that no cluster named fails the whole file, since moving and deleting follow
    // box->cluster.
    for (const auto &box : m_doc.m_elements) {
        if (!box->cluster)
            fail(structureText("Cluster"));
    }
    checkpoint("Cluster");
}

void TGraphicFileReader::edges()
{
    const qint32 n = count(kEdgeRecord, "Edges");
    for (qint32 i = 0; i < n; ++i) {
        TGraphicElement *parent = elementAt(int32(), "Edges");
        TGraphicElement *child = elementAt(int32(), "Edges");
        if (parent == child)
            fail(structureText("Edges"));
        auto edge = std::make_unique<TEdge>();
        edge->doc = &m_doc;
        edge->parent = parent;
        edge->child = child;
        // The first edge read for a child becomes its father's edge and any later one its
        // mother's, so the order of edges in the file decides the kind.
        edge->kind = child->parentEdges.empty() ? TEdge::Father : TEdge::Mother;
        parent->childEdges.push_back(edge.get());
        child->parentEdges.push_back(edge.get());
        m_doc.m_edges.push_back(std::move(edge));
    }
    checkpoint("Edges");
}

void TGraphicFileReader::freeObjects()
{
    const TGraphicSettings &s = m_doc.m_settings;
    const qint32 pictures = count(kPictureRecordMin, "Edges");
    for (qint32 i = 0; i < pictures; ++i) {
        auto o = std::make_unique<TUserObjectImage>();
        for (std::int32_t *v : {&o->left, &o->top, &o->height, &o->width})
            *v = int32();
        o->fileName = shortString();
        const double scale = real();
        // A scale that is not finite or not positive falls back to 1.0.
        o->scale = std::isfinite(scale) && scale > 0 ? scale : 1.0;
        // The probe reads the whole picture into o->picture, so an accepted name needs no second
        // read.
        const QString usable = usablePicture(o->fileName, s.mediaDirectory, m_settings.mediaDirectory,
                                             [&o](const QString &f) {
                                                 o->picture = readPictureFile(f);
                                                 return !o->picture.isNull();
                                             });
        if (usable.isEmpty())
            logMissingPicture(o->fileName);
        else
            o->fileName = usable;
        m_doc.addFreeObject(std::move(o));
    }
    const qint32 texts = count(kTextRecordMin, "Edges");
    for (qint32 i = 0; i < texts; ++i) {
        auto o = std::make_unique<TUserObjectText>();
        for (std::int32_t *v : {&o->left, &o->top, &o->height, &o->width})
            *v = int32();
        o->text = shortString();
        const TIniFont f = font();
        o->font = graphicFont(f.toFont());
        o->color = f.color();
        m_doc.addFreeObject(std::move(o));
    }
}

TGraphicFileInfo TGraphicFileReader::read()
{
    header();
    elements();
    clusters();
    edges();
    freeObjects();
    // Reports the version string and whether the strings were UTF-8.
    return {QString::fromLatin1(kVersion), m_utf8};
}

TResult<TGraphicFileInfo> readGraphicFile(TGraphicDoc &doc, QByteArrayView bytes, const QString &fileName,
                                          const TGraphicSettings &settings)
{
    // The document is emptied and the options loaded before reading. A TFileFault empties it
    // again, so a rejected file leaves no half-built structure; other exceptions pass through.
    TGraphicFileReader::clear(doc);
    doc.loadOptions(settings);
    try {
        return TGraphicFileReader(doc, bytes, fileName, settings).read();
    } catch (const TFileFault &fault) {
        TGraphicFileReader::clear(doc);
        return resultError(fault.text);
    }
}

TResult<TGraphicFileInfo> loadGraphicFile(TGraphicDoc &doc, const QString &file, const TGraphicSettings &settings)
{
    const QFileInfo info(file);
    QFile f(file);
    // Only regular files: a FIFO or a device could block the read for ever.
    if (!info.isFile() || info.size() > kMaxFileSize || !f.open(QIODevice::ReadOnly))
        return resultError(u"Die Datei \"%1\" kann nicht geöffnet werden: %2"_s.arg(
            file, info.isFile() ? f.errorString() : u"keine reguläre Datei"_s));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return resultError(u"Die Datei \"%1\" kann nicht gelesen werden: %2"_s.arg(file, f.errorString()));
    return readGraphicFile(doc, bytes, file, settings);
}

// Maps a picture under the stored media directory to the same relative path under the current one.
// Example: "D:\Bilder\Familie\a.jpg" with stored media "D:\Bilder\" becomes
// "D:/Bilder/Familie/a.jpg" and "D:/Bilder"; the next character is '/', so "Familie/a.jpg" is
// joined to the current directory, giving "/srv/media/Familie/a.jpg".
QString rebasedPicturePath(const QString &file, const QString &storedMedia, const QString &currentMedia)
{
    auto normal = [](QString s) {
        s.replace(u'\\', u'/');
        while (s.endsWith(u'/'))
            s.chop(1);
        return s;
    };
    const QString f = normal(file), stored = normal(storedMedia);
    // The prefix test ignores case. The name must be longer than the directory plus its slash, so
    // a bare directory name gives an empty result.
    if (stored.isEmpty() || currentMedia.isEmpty() || f.size() <= stored.size() + 1
        || !f.startsWith(stored, Qt::CaseInsensitive) || f[stored.size()] != u'/')
        return QString();
    return QDir(currentMedia).filePath(f.mid(stored.size() + 1));
}
