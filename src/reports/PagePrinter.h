#pragma once
// src/reports: the page printer, the report text engine and the report
// logic (core); the report windows and the print preview (…M files).
#include "base/KinloreError.h"
#include "base/Result.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// A report that cannot be composed (margins that leave no room, a page store
// that cannot be written): the job ends with this German text and nothing is
// printed.
class EReportError : public EKinloreError
{
public:
    explicit EReportError(const QString &text) : EKinloreError(text), m_text(text) {}
    QString userText() const override { return m_text; }

private:
    QString m_text;
};

class QPainter;
class QPagedPaintDevice;
class QTemporaryFile;
class QFontMetricsF;

// The page printer's device unit is 0.01 mm: 1 mm is exactly 100 units and
// an inch 2540, so millimetre positions never drift by rounding and A4 is
// 21000 × 29700.
inline constexpr int kUnitsPerMm = 100;
inline constexpr int kUnitsPerInch = 2540;

// The family a stored font name is drawn with: "Arial" and "Courier" (and
// their usual companions) map to the metric-compatible Liberation fonts, so
// lines and pages break as with the fonts the settings were made for. Other
// names stay as stored.
QString printFontFamily(const QString &storedName);

// The font as the page printer measures and draws it: the mapped family,
// sized in device units (points × 2540 / 72, rounded: 9 pt is 318 units),
// without hinting, so that a width measured once is the width drawn on the
// screen, the printer and in a PDF.
QFont printFont(const QString &storedName, int pointSize, bool bold = false, bool italic = false,
                bool underline = false);

// One drawing step of a recorded page. Positions and sizes in device units.
struct TPageOp
{
    enum Kind : quint8 { Text, Line, Rect, RoundRect, Arc, Image, Pen, Brush, Font, Clip, NoClip };
    Kind kind = Text;
    // Text: top left (x1, y1), measured width x2, ascent y2 (baseline = y1 + y2).
    // Line: from (x1, y1) to (x2, y2).
    // Rect, RoundRect, Arc, Image, Clip: the rectangle (x1, y1)–(x2, y2), exclusive.
    // Font: pixel size x1; y1 the style bits 1 bold, 2 italic, 4 underline.
    // Pen: width x1 (0: cosmetic), y1 the Qt::PenStyle.  Brush: y1 the Qt::BrushStyle.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int a = 0, b = 0;   // RoundRect: radii; Arc: start and span in 1/16 degree
    QString text;       // Text: the run; Font: the family
    QColor color;       // Text, Pen, Brush
    QImage image;       // Image

    QRect rect() const { return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)); }
};

// A text run as tests and the preview read it back, with the font state that
// was current when it was drawn.
struct TTextRun
{
    QString text;
    int x = 0;
    int y = 0;        // top
    int width = 0;    // measured on the reference device
    bool bold = false;
    QString family;
    int pixelSize = 0;
};

// Composes printed pages. Each page is recorded as its own display list of
// TPageOps in device units; text is measured once, on one 2540-dpi reference
// with hinting off, and every playback (screen, QPrinter, QPdfWriter) only
// scales, so measured width = drawn width everywhere.
//
// A job: set the settings, beginDoc(), draw (newPage() between pages), then
// endDoc(). Header and footer are drawn as each page begins, from the
// templates: "&l", "&c", "&r" switch to the left, centre or right part, "&T"
// is the title, "&D" today's date, "&P" the page number and "&&" one "&".
// Only the template is expanded; the title enters as it stands, since names
// may contain "&". A title set before newPage() heads the new page.
//
// Finished pages are kept serialised; once they hold more than
// spillThreshold() bytes, further pages go to a temporary file and only their
// offsets stay in memory, so a job of thousands of pages stays small. Only a
// page asked for is read back.
//
// Text output: with textOutput() on, writeText()/writeLineBreak() collect the
// plain-text form of the report (CR LF line ends); header and footer never
// enter it. Drawing goes on as usual.
class TPagePrinter
{
public:
    TPagePrinter();
    ~TPagePrinter();
    TPagePrinter(const TPagePrinter &) = delete;
    TPagePrinter &operator=(const TPagePrinter &) = delete;

    // --- settings (before beginDoc)
    QString title = u"Unbekannter Titel"_s;
    int copies = 1;
    bool collate = true;
    int fromPage = 0;   // 0: from the first page
    int toPage = 0;     // 0: to the last page
    QFont headerFont;
    QFont footerFont;
    QString headerFormat = u"&l&T"_s;
    QString footerFormat = u"&l&D&rSeite &P"_s;
    bool pageBorder = false;
    // The date "&D" shows; today unless set (tests fix it).
    QString dateText;

    void setPaper(QPageSize::PageSizeId size, QPageLayout::Orientation orientation);
    QPageSize::PageSizeId paperSize() const { return m_paperSize; }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    void setMargins(double leftMm, double topMm, double rightMm, double bottomMm);
    void setTextOutput(bool on) { m_textOutput = on; }
    bool textOutput() const { return m_textOutput; }

    // --- the job
    // Drops any earlier pages and text and opens page 1.
    void beginDoc();
    void newPage();
    void endDoc();
    bool inDoc() const { return m_inDoc; }
    int pageCount() const;   // finished pages, plus the open one while in a job

    // The paper: (0, 0) to its size. The printable rect lies inside the margins.
    QRect pageRect() const;
    QRect printableRect() const;
    int mmToX(double mm) const { return qRound(mm * kUnitsPerMm); }
    int mmToY(double mm) const { return qRound(mm * kUnitsPerMm); }

    // --- canvas
    void setFont(const QFont &font);
    QFont font() const { return m_font; }
    void setBold(bool bold);
    bool bold() const { return m_font.bold(); }
    // Width of `text` in the current font, in device units (rounded).
    int textWidth(const QString &text) const;
    // The font's height in device units (its pixel size; the em height).
    int fontHeight() const { return m_font.pixelSize(); }
    void setPen(const QColor &color, int width = 0, Qt::PenStyle style = Qt::SolidLine);
    void setBrush(const QColor &color, Qt::BrushStyle style = Qt::SolidPattern);
    void setNoBrush() { setBrush(Qt::black, Qt::NoBrush); }
    void setClipRect(const QRect &rect);
    void clearClip();
    // Draws `text` with its top left corner at (x, y); returns its width.
    int drawText(int x, int y, const QString &text);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawRect(const QRect &rect);
    void drawRoundRect(const QRect &rect, int rx, int ry);
    // Angles in 1/16 degree, counter-clockwise from 3 o'clock, as QPainter.
    void drawArc(const QRect &rect, int startAngle, int spanAngle);
    void drawImage(const QRect &target, const QImage &image);

    // --- table rows
    struct TColumn
    {
        double widthMm = 20;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    // Draws one row of cells from the left of the printable rect at `y`, each
    // cut to its column, and returns the y below it (y + one line height).
    // In text output the cells are padded to their widths in characters of
    // Courier 10 (2.1167 mm each) and the row ends with a line break.
    int tableRow(int y, const QList<TColumn> &columns, const QStringList &cells);
    // round(font height × 1.2): the line height of the current font.
    int lineHeight() const { return qRound(m_font.pixelSize() * 1.2); }

    // --- text output
    void writeText(const QString &text);
    void writeLineBreak();
    // UTF-8 with byte-order mark, as report text files are written.
    QByteArray textBytes() const;
    QString text() const { return m_text; }

    // --- the result
    std::vector<TPageOp> page(int index) const;   // 0-based
    std::vector<TTextRun> textRuns(int index) const;
    // Plays page `index` back on `painter`, whose transform maps device units
    // to its device (see scaleFor()).
    void paintPage(int index, QPainter &painter) const;
    // Prints the pages fromPage…toPage on `device` (its layout is set to the
    // paper without margins); copies and collation are the device's business.
    TResult<void> print(QPagedPaintDevice &device) const;
    // Writes all pages (within fromPage…toPage) as a PDF through a safe file.
    TResult<void> writePdf(const QString &path) const;

    // Bytes the finished pages hold in memory; spilling keeps this bounded.
    qint64 memoryBytes() const { return m_memoryBytes; }
    bool spilled() const { return m_spill != nullptr; }
    static qint64 spillThreshold();
    static void setSpillThreshold(qint64 bytes);   // for tests

private:
    struct TPageRef
    {
        QByteArray data;     // empty when spilled
        qint64 offset = -1;  // in the spill file, or -1
        qint64 size = 0;
    };
    void append(const TPageOp &op);
    // Repeats font, pen, brush and clip at the start of a page, so that each
    // page plays back on its own.
    void restoreState();
    void finishPage();
    void drawHeaderFooter(int pageNumber);
    // Draws the parts of a header or footer template with their tops at `y`.
    void drawTemplate(const QString &format, int y, int pageNumber);
    QByteArray pageData(int index) const;
    const QFontMetricsF &metrics() const;

    QPageSize::PageSizeId m_paperSize = QPageSize::A4;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    int m_marginLeft = 1000, m_marginTop = 2000, m_marginRight = 1000, m_marginBottom = 2000;
    bool m_textOutput = false;
    bool m_inDoc = false;

    QFont m_font;
    QColor m_penColor = Qt::black;
    int m_penWidth = 0;
    Qt::PenStyle m_penStyle = Qt::SolidLine;
    QColor m_brushColor = Qt::black;
    Qt::BrushStyle m_brushStyle = Qt::NoBrush;
    QRect m_clip;                // null: no clipping
    mutable std::unique_ptr<QFontMetricsF> m_metrics;   // of m_font, made on first use
    QByteArray m_current;        // ops of the open page
    std::vector<TPageRef> m_pages;
    qint64 m_memoryBytes = 0;
    std::unique_ptr<QTemporaryFile> m_spill;
    QString m_text;
};

// The scale that maps device units to `device`'s pixels.
qreal scaleFor(int dpi);
