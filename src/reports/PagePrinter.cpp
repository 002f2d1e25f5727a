/*
 * Records report pages as byte streams of drawing operations and later replays them onto a
 * painter, a printer or a PDF. Drawing calls and state changes serialize a TPageOp through writeOp
 * into m_current. newPage and endDoc hand those bytes to finishPage, which keeps them in memory up
 * to a shared threshold and appends them to a temporary file beyond it. beginDoc must come first;
 * each page opens with its header and footer and then restoreState, which re-records the font,
 * pen, brush and clip so that every page's stream replays on its own. paintPage reads the ops back
 * in the same order, and tableRow can also collect a plain text copy.
 */
#include "reports/PagePrinter.h"
#include "base/SafeFile.h"

#include <QBuffer>
#include <QDataStream>
#include <QDate>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

namespace {

// Shared by every printer: the number of page bytes held in memory before further pages are
// written to the temporary file, 64 MiB unless setSpillThreshold changes it.
qint64 g_spillThreshold = 64 * 1024 * 1024;

// Width of one character of Courier 10 in millimetres: the column unit of
// table rows in text output.
constexpr double kCourier10CharMm = 2.1167;

// Packed into y1 of a Font op.
enum TFontStyleBits { styleBold = 1, styleItalic = 2, styleUnderline = 4 };

// Every op begins with its kind and four coordinates as fixed-width integers, followed by the
// fields only its kind uses; readOp must read exactly the same sequence. Line, Rect, Clip and
// NoClip carry only this header. Pen keeps its width in x1 and its style in y1, and Font keeps its
// pixel size in x1 and its style bits in y1.
void writeOp(QDataStream &out, const TPageOp &op)
{
    out << quint8(op.kind) << qint32(op.x1) << qint32(op.y1) << qint32(op.x2) << qint32(op.y2);
    switch (op.kind) {
    case TPageOp::Text:
        out << op.text << quint32(op.color.rgba());
        break;
    case TPageOp::RoundRect:
    case TPageOp::Arc:
        out << qint32(op.a) << qint32(op.b);
        break;
    case TPageOp::Font:
        out << op.text;
        break;
    case TPageOp::Pen:
    case TPageOp::Brush:
        out << quint32(op.color.rgba());
        break;
    case TPageOp::Image:
        out << op.image;
        break;
    default:
        break;
    }
}

// Reads into fixed-width temporaries that mirror writeOp field for field; a kind with no extra
// fields reads only the header.
TPageOp readOp(QDataStream &in)
{
    TPageOp op;
    quint8 kind = 0;
    qint32 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    in >> kind >> x1 >> y1 >> x2 >> y2;
    op.kind = TPageOp::Kind(kind);
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    quint32 rgba = 0;
    qint32 a = 0, b = 0;
    switch (op.kind) {
    case TPageOp::Text:
        in >> op.text >> rgba;
        op.color = QColor::fromRgba(rgba);
        break;
    case TPageOp::RoundRect:
    case TPageOp::Arc:
        in >> a >> b;
        op.a = a;
        op.b = b;
        break;
    case TPageOp::Font:
        in >> op.text;
        break;
    case TPageOp::Pen:
    case TPageOp::Brush:
        in >> rgba;
        op.color = QColor::fromRgba(rgba);
        break;
    case TPageOp::Image:
        in >> op.image;
        break;
    default:
        break;
    }
    return op;
}

// Assumes the stream holds whole ops and reads until it is exhausted.
std::vector<TPageOp> readOps(const QByteArray &data)
{
    std::vector<TPageOp> ops;
    QDataStream in(data);
    while (!in.atEnd())
        ops.push_back(readOp(in));
    return ops;
}

// Rebuilds the font of a Font op; the pixel size is kept at 1 or more.
QFont fontOf(const TPageOp &op)
{
    QFont font(op.text);
    font.setPixelSize(qMax(1, op.x1));
    font.setBold(op.y1 & styleBold);
    font.setItalic(op.y1 & styleItalic);
    font.setUnderline(op.y1 & styleUnderline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Used for &D when dateText is empty: day.month.year of the current day.
QString todayText()
{
    return QDate::currentDate().toString(u"dd.MM.yyyy"_s);
}

} // namespace

// Compares trimmed, lower-cased names and maps the common families to metric-compatible Liberation
// fonts; any other name is returned unchanged. Example: " Courier New " gives Liberation Mono.
QString printFontFamily(const QString &storedName)
{
    const QString name = storedName.trimmed().toLower();
    if (name == QLatin1String("arial") || name == QLatin1String("helvetica") || name == QLatin1String("ms sans serif"))
        return u"Liberation Sans"_s;
    if (name == QLatin1String("courier") || name == QLatin1String("courier new"))
        return u"Liberation Mono"_s;
    if (name == QLatin1String("times new roman") || name == QLatin1String("times"))
        return u"Liberation Serif"_s;
    return storedName;
}

QFont printFont(const QString &storedName, int pointSize, bool bold, bool italic, bool underline)
{
    QFont font(printFontFamily(storedName));
    // Points are 1/72 inch, so the pixel size is the font height in layout units, at least 1.
    font.setPixelSize(qMax(1, qRound(pointSize * double(kUnitsPerInch) / 72.0)));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

qreal scaleFor(int dpi)
{
    // Converts layout units into device pixels.
    return qreal(dpi) / kUnitsPerInch;
}

TPagePrinter::TPagePrinter()
    : headerFont(printFont(u"Arial"_s, 9))
    , footerFont(printFont(u"Arial"_s, 9))
    , m_font(printFont(u"Arial"_s, 9))
{
}

TPagePrinter::~TPagePrinter() = default;

qint64 TPagePrinter::spillThreshold()
{
    return g_spillThreshold;
}

void TPagePrinter::setSpillThreshold(qint64 bytes)
{
    g_spillThreshold = bytes;
}

void TPagePrinter::setPaper(QPageSize::PageSizeId size, QPageLayout::Orientation orientation)
{
    m_paperSize = size;
    m_orientation = orientation;
}

void TPagePrinter::setMargins(double leftMm, double topMm, double rightMm, double bottomMm)
{
    // Margins are stored in layout units, as are all coordinates of the ops.
    m_marginLeft = mmToX(leftMm);
    m_marginTop = mmToY(topMm);
    m_marginRight = mmToX(rightMm);
    m_marginBottom = mmToY(bottomMm);
}

QRect TPagePrinter::pageRect() const
{
    QSizeF mm = QPageSize(m_paperSize).size(QPageSize::Millimeter);
    if (m_orientation == QPageLayout::Landscape)
        mm.transpose();
    // Landscape swaps width and height before the conversion to layout units.
    return QRect(0, 0, mmToX(mm.width()), mmToY(mm.height()));
}

QRect TPagePrinter::printableRect() const
{
    const QRect page = pageRect();
    // QRect built from two QPoints includes both corners, hence the −1. The resulting width is the
    // page width less both margins.
    return QRect(QPoint(m_marginLeft, m_marginTop),
                 QPoint(page.width() - m_marginRight - 1, page.height() - m_marginBottom - 1));
}

// Clears everything a previous document left behind. m_inDoc is set before drawHeaderFooter,
// because setFont, setPen and setBrush record ops only inside a document.
void TPagePrinter::beginDoc()
{
    m_pages.clear();
    m_memoryBytes = 0;
    m_spill.reset();
    m_text.clear();
    m_current.clear();
    m_clip = QRect();
    m_inDoc = true;
    drawHeaderFooter(1);
    restoreState();
}

void TPagePrinter::newPage()
{
    Q_ASSERT(m_inDoc);
    finishPage();
    // The number of the new page is the count of finished pages plus one.
    drawHeaderFooter(int(m_pages.size()) + 1);
    restoreState();
}

void TPagePrinter::endDoc()
{
    // A second call, or a call without beginDoc, does nothing.
    if (!m_inDoc)
        return;
    finishPage();
    m_inDoc = false;
}

int TPagePrinter::pageCount() const
{
    // The open page counts while a document is in progress.
    return int(m_pages.size()) + (m_inDoc ? 1 : 0);
}

// paintPage starts every page from a black cosmetic pen and no brush, so each page stream must
// re-record the current state itself.
void TPagePrinter::restoreState()
{
    setFont(m_font);
    setPen(m_penColor, m_penWidth, m_penStyle);
    setBrush(m_brushColor, m_brushStyle);
    if (!m_clip.isNull())
        setClipRect(m_clip);
}

// A page goes to the file only when it would lift the in-memory total above the threshold, and
// spilled pages do not add to that total. Example: with 64 MiB and 60 in memory, an 8 MiB page is
// spilled, while a following 3 MiB page is kept in memory.
void TPagePrinter::finishPage()
{
    TPageRef ref;
    ref.size = m_current.size();
    if (m_memoryBytes + ref.size > g_spillThreshold) {
        if (!m_spill) {
            m_spill = std::make_unique<QTemporaryFile>();
            if (!m_spill->open())
                throw EReportError(u"Die temporäre Seitendatei konnte nicht angelegt werden: %1"_s.arg(m_spill->errorString()));
        }
        // Pages are appended at the end of the file. The explicit seek is needed because pageData
        // moves the file position when it reads.
        ref.offset = m_spill->size();
        m_spill->seek(ref.offset);
        if (m_spill->write(m_current) != ref.size)
            throw EReportError(u"Die temporäre Seitendatei konnte nicht geschrieben werden: %1"_s.arg(m_spill->errorString()));
    } else {
        // An in-memory page leaves offset at its default; pageData tells the two kinds apart by
        // offset < 0.
        ref.data = m_current;
        m_memoryBytes += ref.size;
    }
    m_pages.push_back(std::move(ref));
    m_current = QByteArray();
}

void TPagePrinter::drawHeaderFooter(int pageNumber)
{
    // Drawing the header and footer changes the font, pen, brush and clip. The values are saved
    // here and restored as fields only; the caller's restoreState then records them on the page.
    const QFont saved = m_font;
    const QColor penColor = m_penColor;
    const int penWidth = m_penWidth;
    const Qt::PenStyle penStyle = m_penStyle;
    const QColor brushColor = m_brushColor;
    const Qt::BrushStyle brushStyle = m_brushStyle;
    const QRect page = pageRect();
    const QRect printable = printableRect();
    const QRect clip = m_clip;
    // The header and footer lie in the margins, so an active clip is lifted first.
    if (!clip.isNull())
        clearClip();
    setPen(Qt::black, 0, Qt::SolidLine);
    if (pageBorder) {
        setNoBrush();
        drawRect(printable);
    }
    setFont(headerFont);
    // The header is centred vertically in the top margin and never placed above 0. Example: a
    // margin of 100 with a line height of 40 gives y = 30.
    drawTemplate(headerFormat, qMax(0, (m_marginTop - lineHeight()) / 2), pageNumber);
    setFont(footerFont);
    const int footerTop = page.height() - m_marginBottom + qMax(0, (m_marginBottom - lineHeight()) / 2);
    drawTemplate(footerFormat, footerTop, pageNumber);
    // The page is finished: the next one starts from the state before.
    m_font = saved;
    m_metrics.reset();
    m_clip = clip;
    m_penColor = penColor;
    m_penWidth = penWidth;
    m_penStyle = penStyle;
    m_brushColor = brushColor;
    m_brushStyle = brushStyle;
}

// &L, &C and &R switch between the left, centre and right parts; &T adds the title, &D the date,
// &P the page number, and && a single &. An unknown code is kept literally, as is a trailing lone
// &. Example: "&L&T&RSeite &P" on page 3 puts the title on the left and "Seite 3" on the right.
void TPagePrinter::drawTemplate(const QString &format, int y, int pageNumber)
{
    QString parts[3];   // left, centre, right
    int part = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != u'&' || i + 1 == format.size()) {
            parts[part] += c;
            continue;
        }
        switch (format.at(++i).unicode()) {
        case u'l': case u'L': part = 0; break;
        case u'c': case u'C': part = 1; break;
        case u'r': case u'R': part = 2; break;
        case u'T': case u't': parts[part] += title; break;
        case u'D': case u'd': parts[part] += dateText.isEmpty() ? todayText() : dateText; break;
        case u'P': case u'p': parts[part] += QString::number(pageNumber); break;
        case u'&': parts[part] += u'&'; break;
        default: parts[part] += c; parts[part] += format.at(i); break;
        }
    }
    const QRect printable = printableRect();
    if (!parts[0].isEmpty())
        drawText(printable.left(), y, parts[0]);
    if (!parts[1].isEmpty())
        drawText(printable.center().x() - textWidth(parts[1]) / 2, y, parts[1]);
    // The right part ends at the last column of the printable rectangle.
    if (!parts[2].isEmpty())
        drawText(printable.right() + 1 - textWidth(parts[2]), y, parts[2]);
}

void TPagePrinter::append(const TPageOp &op)
{
    // A new stream in append mode is opened on each call, so ops accumulate in m_current in call
    // order.
    QDataStream out(&m_current, QIODevice::WriteOnly | QIODevice::Append);
    writeOp(out, op);
}

const QFontMetricsF &TPagePrinter::metrics() const
{
    // Built lazily on the first measurement and discarded whenever m_font changes.
    if (!m_metrics)
        m_metrics = std::make_unique<QFontMetricsF>(m_font);
    return *m_metrics;
}

void TPagePrinter::setFont(const QFont &font)
{
    m_font = font;
    m_font.setHintingPreference(QFont::PreferNoHinting);
    // Ops and metrics work in pixel sizes, so a font given in points is converted to layout units
    // here.
    if (m_font.pixelSize() <= 0)
        m_font.setPixelSize(qMax(1, qRound(font.pointSizeF() * kUnitsPerInch / 72.0)));
    m_metrics.reset();
    TPageOp op;
    op.kind = TPageOp::Font;
    op.text = m_font.family();
    op.x1 = m_font.pixelSize();
    op.y1 = (m_font.bold() ? styleBold : 0) | (m_font.italic() ? styleItalic : 0)
        | (m_font.underline() ? styleUnderline : 0);
    // Outside a document only m_font changes; restoreState records it once a page starts.
    if (m_inDoc)
        append(op);
}

void TPagePrinter::setBold(bool bold)
{
    // Avoids recording a Font op that would change nothing.
    if (m_font.bold() == bold)
        return;
    QFont font = m_font;
    font.setBold(bold);
    setFont(font);
}

int TPagePrinter::textWidth(const QString &text) const
{
    return qRound(metrics().horizontalAdvance(text));
}

void TPagePrinter::setPen(const QColor &color, int width, Qt::PenStyle style)
{
    m_penColor = color;
    m_penWidth = width;
    m_penStyle = style;
    TPageOp op;
    op.kind = TPageOp::Pen;
    op.color = color;
    // Width 0 is drawn by paintPage as a cosmetic pen.
    op.x1 = width;
    op.y1 = int(style);
    if (m_inDoc)
        append(op);
}

void TPagePrinter::setBrush(const QColor &color, Qt::BrushStyle style)
{
    m_brushColor = color;
    m_brushStyle = style;
    TPageOp op;
    op.kind = TPageOp::Brush;
    op.color = color;
    op.y1 = int(style);
    if (m_inDoc)
        append(op);
}

void TPagePrinter::setClipRect(const QRect &rect)
{
    m_clip = rect;
    TPageOp op;
    op.kind = TPageOp::Clip;
    op.x1 = rect.left();
    op.y1 = rect.top();
    // Right and bottom are stored one past the last pixel.
    op.x2 = rect.right() + 1;
    op.y2 = rect.bottom() + 1;
    append(op);
}

void TPagePrinter::clearClip()
{
    m_clip = QRect();
    TPageOp op;
    op.kind = TPageOp::NoClip;
    append(op);
}

int TPagePrinter::drawText(int x, int y, const QString &text)
{
    TPageOp op;
    op.kind = TPageOp::Text;
    op.x1 = x;
    op.y1 = y;
    // The width in x2 is returned to the caller; the ascent in y2 lets paintPage turn the top y
    // into a baseline.
    op.x2 = textWidth(text);
    op.y2 = qRound(metrics().ascent());
    op.text = text;
    op.color = m_penColor;
    append(op);
    return op.x2;
}

void TPagePrinter::drawLine(int x1, int y1, int x2, int y2)
{
    TPageOp op;
    op.kind = TPageOp::Line;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    append(op);
}

static TPageOp rectOp(TPageOp::Kind kind, const QRect &rect)
{
    TPageOp op;
    op.kind = kind;
    op.x1 = rect.left();
    op.y1 = rect.top();
    // Right and bottom are stored exclusive, as in setClipRect.
    op.x2 = rect.right() + 1;
    op.y2 = rect.bottom() + 1;
    return op;
}

void TPagePrinter::drawRect(const QRect &rect)
{
    append(rectOp(TPageOp::Rect, rect));
}

void TPagePrinter::drawRoundRect(const QRect &rect, int rx, int ry)
{
    TPageOp op = rectOp(TPageOp::RoundRect, rect);
    op.a = rx;
    op.b = ry;
    append(op);
}

void TPagePrinter::drawArc(const QRect &rect, int startAngle, int spanAngle)
{
    TPageOp op = rectOp(TPageOp::Arc, rect);
    op.a = startAngle;
    op.b = spanAngle;
    append(op);
}

void TPagePrinter::drawImage(const QRect &target, const QImage &image)
{
    TPageOp op = rectOp(TPageOp::Image, target);
    op.image = image;
    append(op);
}

// Columns are laid out from the left edge of the printable rectangle, each mmToX(widthMm) wide.
// Returns the y of the next row.
int TPagePrinter::tableRow(int y, const QList<TColumn> &columns, const QStringList &cells)
{
    int x = printableRect().left();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const TColumn &column = columns.at(i);
        const int width = mmToX(column.widthMm);
        QString cell = cells.value(i);
        if (m_textOutput) {
            // Text output pads the full, untruncated cell to a fixed count of characters. Example:
            // a 30 mm column gives int(30 / 2.1167) = 14 characters.
            const int chars = int(column.widthMm / kCourier10CharMm);
            writeText(column.alignment & Qt::AlignRight ? cell.rightJustified(chars) : cell.leftJustified(chars));
        }
        // The longest prefix that fits the column.
        if (textWidth(cell) > width) {
            qsizetype lo = 0, hi = cell.size();
            while (lo < hi) {
                // Rounding mid up ensures that lo always grows, so the search ends at the longest
                // prefix that fits.
                const qsizetype mid = (lo + hi + 1) / 2;
                if (textWidth(cell.left(mid)) <= width)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            cell.truncate(lo);
        }
        int cellX = x;
        // Alignment uses the width of the truncated cell, so a right-aligned cell always ends at
        // the column edge.
        if (column.alignment & Qt::AlignRight)
            cellX = x + width - textWidth(cell);
        else if (column.alignment & Qt::AlignHCenter)
            cellX = x + (width - textWidth(cell)) / 2;
        if (!cell.isEmpty())
            drawText(cellX, y, cell);
        x += width;
    }
    if (m_textOutput)
        writeLineBreak();
    return y + lineHeight();
}

void TPagePrinter::writeText(const QString &text)
{
    if (m_textOutput)
        m_text += text;
}

void TPagePrinter::writeLineBreak()
{
    if (m_textOutput)
        m_text += u"\r\n"_s;
}

QByteArray TPagePrinter::textBytes() const
{
    // Prefixes the UTF-8 byte order mark; lines end with CR LF.
    return QByteArray("\xEF\xBB\xBF") + m_text.toUtf8();
}

QByteArray TPagePrinter::pageData(int index) const
{
    // An index equal to the number of finished pages means the open page while a document is in
    // progress.
    if (index == int(m_pages.size()) && m_inDoc)
        return m_current;
    const TPageRef &ref = m_pages.at(size_t(index));
    if (ref.offset < 0)
        return ref.data;
    m_spill->seek(ref.offset);
    return m_spill->read(ref.size);
}

std::vector<TPageOp> TPagePrinter::page(int index) const
{
    return readOps(pageData(index));
}

std::vector<TTextRun> TPagePrinter::textRuns(int index) const
{
    std::vector<TTextRun> runs;
    QFont font;
    for (const TPageOp &op : page(index)) {
        if (op.kind == TPageOp::Font) {
            // Text before any Font op gets the default QFont.
            font = fontOf(op);
        } else if (op.kind == TPageOp::Text) {
            runs.push_back({op.text, op.x1, op.y1, op.x2, font.bold(), font.family(), font.pixelSize()});
        }
    }
    return runs;
}

void TPagePrinter::paintPage(int index, QPainter &painter) const
{
    painter.save();
    QPen pen(Qt::black, 0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QByteArray data = pageData(index);
    QDataStream in(data);
    while (!in.atEnd()) {
        const TPageOp op = readOp(in);
        switch (op.kind) {
        case TPageOp::Text:
            // A differently coloured text op gets a temporary pen with the current width and
            // style, and the pen is reset afterwards.
            if (op.color != pen.color()) {
                painter.setPen(QPen(op.color, pen.widthF(), pen.style()));
                // Text ops store the top of the text, and adding the ascent gives the baseline.
                painter.drawText(QPointF(op.x1, op.y1 + op.y2), op.text);
                painter.setPen(pen);
            } else {
                painter.drawText(QPointF(op.x1, op.y1 + op.y2), op.text);
            }
            break;
        case TPageOp::Line:
            painter.drawLine(op.x1, op.y1, op.x2, op.y2);
            break;
        case TPageOp::Rect:
            painter.drawRect(op.rect());
            break;
        case TPageOp::RoundRect:
            painter.drawRoundedRect(op.rect(), op.a, op.b);
            break;
        case TPageOp::Arc:
            painter.drawArc(op.rect(), op.a, op.b);
            break;
        case TPageOp::Image:
            painter.drawImage(QRectF(op.x1, op.y1, op.x2 - op.x1, op.y2 - op.y1), op.image);
            break;
        case TPageOp::Pen:
            pen = QPen(op.color, op.x1, Qt::PenStyle(op.y1));
            // Width 0 stays one device pixel wide at any scale.
            if (op.x1 == 0)
                pen.setCosmetic(true);
            painter.setPen(pen);
            break;
        case TPageOp::Brush:
            painter.setBrush(QBrush(op.color, Qt::BrushStyle(op.y1)));
            break;
        case TPageOp::Font:
            painter.setFont(fontOf(op));
            break;
        case TPageOp::Clip:
            painter.setClipRect(op.rect());
            break;
        case TPageOp::NoClip:
            painter.setClipping(false);
            break;
        }
    }
    painter.restore();
}

TResult<void> TPagePrinter::print(QPagedPaintDevice &device) const
{
    // Only finished pages are printed, so endDoc must have run for the last page to appear.
    const int count = int(m_pages.size());
    const int first = fromPage > 0 ? fromPage : 1;
    // fromPage and toPage are 1-based, and 0 or less means no limit. toPage is clamped to the page
    // count; a range that ends up empty is reported as an error.
    const int last = toPage > 0 ? qMin(toPage, count) : count;
    if (count == 0 || first > last)
        return tl::unexpected(u"Es gibt nichts zu drucken."_s);
    // Zero device margins, because the recorded ops already place the margins.
    device.setPageLayout(QPageLayout(QPageSize(m_paperSize), m_orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device))
        return tl::unexpected(u"Der Drucker konnte nicht geöffnet werden."_s);
    const qreal sx = scaleFor(device.logicalDpiX());
    const qreal sy = scaleFor(device.logicalDpiY());
    for (int n = first; n <= last; ++n) {
        // Every page after the first needs its own device page.
        if (n > first && !device.newPage()) {
            painter.end();
            return tl::unexpected(u"Die Seite %1 konnte nicht gedruckt werden."_s.arg(n));
        }
        painter.save();
        // Scales layout units to the device's resolution, so one page stream renders the same on
        // any device.
        painter.scale(sx, sy);
        paintPage(n - 1, painter);
        painter.restore();
    }
    if (!painter.end())
        return tl::unexpected(u"Der Druck konnte nicht abgeschlossen werden."_s);
    return {};
}

TResult<void> TPagePrinter::writePdf(const QString &path) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setTitle(title);
        writer.setCreator(u"Kinlore"_s);
        const TResult<void> printed = print(writer);
        if (!printed)
            return printed;
    }
    buffer.close();
    // The target file is written only after the whole PDF has been rendered.
    return writeFileSafely(path, buffer.data());
}
