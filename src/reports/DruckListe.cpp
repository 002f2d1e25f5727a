/*
 * Runs a printed person-list report on a page printer. runJob copies the report settings onto the
 * printer, opens the document, calls the derived printBody, and closes the document both on
 * success and when an exception passes through. A printBody first calls useDataFont and setupPage,
 * then prints each person through printPersonBlock, which hands the text to the engine with this
 * object as host and draws the block's frame. When a block needs a page break, newPage closes the
 * frame piece on the current page and moves the area to the top of the next page. m_printer is set
 * only while runJob runs, and printer() asserts that it is set.
 */
#include "reports/DruckListe.h"
#include "base/SafeFile.h"
#include "base/UserInterface.h"
#include "store/Person.h"

namespace {

// A configured size of 0 or below falls back to 9 points; the style flags come from the ini font
// as they are.
QFont fontFrom(const TIniFont &font)
{
    return printFont(font.Name, font.Size > 0 ? font.Size : 9, font.bold(), font.italic(), font.underline());
}

// In text output this font replaces the configured header, footer and data fonts.
const TIniFont kTextOutputFont{u"Courier"_s, 10, 0, 0};

} // namespace

TDruckListe::TDruckListe() = default;

TDruckListe::~TDruckListe() = default;

QString TDruckListe::reportTitle(const TPersonDetail *) const
{
    return u"---Liste---"_s;
}

QString TDruckListe::defaultTextFileName() const
{
    return u"kl-druck.txt"_s;
}

TPagePrinter &TDruckListe::printer()
{
    Q_ASSERT(m_printer);
    return *m_printer;
}

// Once stepProgress reports a stop, m_cancelled stays set for the rest of the job, so every later
// call also returns false.
bool TDruckListe::step(qint64 done)
{
    if (!userInterface().stepProgress(done))
        m_cancelled = true;
    return !m_cancelled;
}

// The per-job state is reset first, so the same report object can run again for preview, print and
// file.
TJobEnd TDruckListe::runJob(TPagePrinter &printer, bool textOutput)
{
    m_printer = &printer;
    m_textOutput = textOutput;
    m_blockInProgress = false;
    m_cancelled = false;
    m_current = nullptr;
    // The title comes from the first listed person only when it loads with a positive Id; an empty
    // list or a missing store gives reportTitle a null person.
    std::unique_ptr<TPersonDetail> first;
    if (!persons.isEmpty() && recordStore())
        first = recordStore()->getPersonDetail(persons.first());
    printer.title = reportTitle(first && first->Id > 0 ? first.get() : nullptr);
    printer.copies = general.AnzCopy;
    printer.collate = general.SortCopy;
    printer.fromPage = fromPage;
    printer.toPage = toPage;
    printer.dateText = dateText;
    printer.setPaper(paper, orientation);
    printer.setMargins(general.RandLinks, general.RandOben, general.RandRechts, general.RandUnten);
    printer.headerFont = fontFrom(textOutput ? kTextOutputFont : general.kopfzeileFont);
    printer.footerFont = fontFrom(textOutput ? kTextOutputFont : general.fusszeileFont);
    printer.footerFormat = footerFormat();
    printer.setTextOutput(textOutput);
    // Called after every setting is on the printer and before beginDoc, so a derived report can
    // still change any of them.
    preparePrinter(printer);

    TProgressGuard progress(printer.title, persons.size());
    printer.beginDoc();
    // On an exception the document is still ended and m_printer cleared before the error is
    // rethrown, so printer() cannot reach a dead printer afterwards.
    try {
        printBody();
    } catch (...) {
        printer.endDoc();
        m_printer = nullptr;
        throw;
    }
    printer.endDoc();
    m_printer = nullptr;
    return m_cancelled ? TJobEnd::Cancelled : TJobEnd::Done;
}

TJobEnd TDruckListe::writeTextFile(const QString &path)
{
    TPagePrinter printer;
    // A cancelled job writes no file at all.
    if (runJob(printer, true) == TJobEnd::Cancelled)
        return TJobEnd::Cancelled;
    const TResult<void> written = writeFileSafely(path, printer.textBytes());
    if (!written)
        throw EReportError(written.error());
    return TJobEnd::Done;
}

TJobEnd TDruckListe::writePdfFile(const QString &path)
{
    TPagePrinter printer;
    if (runJob(printer, false) == TJobEnd::Cancelled)
        return TJobEnd::Cancelled;
    const TResult<void> written = printer.writePdf(path);
    if (!written)
        throw EReportError(written.error());
    return TJobEnd::Done;
}

void TDruckListe::useDataFont()
{
    printer().setFont(fontFrom(m_textOutput ? kTextOutputFont : options.DatenFont));
}

void TDruckListe::setupPage()
{
    TPagePrinter &p = printer();
    m_page = p.printableRect();
    m_boxX = p.mmToX(2);
    m_boxY = p.mmToY(2);
    // Margins wider than the paper would leave the text engine a line that
    // never fits, page after page.
    const int minimum = p.mmToY(20);
    if (m_page.width() < minimum || m_page.height() < minimum || m_page.height() < p.lineHeight())
        throw EReportError(u"Die Seitenränder lassen auf dem Papier keinen Platz zum Drucken."_s);
    p.setClipRect(m_page);
}

void TDruckListe::startPageWithTitle(const QString &title)
{
    printer().title = title;
    printer().newPage();
    setupPage();
}

// QRect::bottom() is inclusive, hence the + 1: a page with top 0 and height 1000 has bottom() 999
// and pageBottom 1000.
void TDruckListe::newPage(TPrintArea &area)
{
    TPagePrinter &p = printer();
    const int pageTop = m_page.top();
    const int pageBottom = m_page.bottom() + 1;
    // Only a block that is running on gets its frame piece: the left and right sides reach down to
    // the page bottom. The top edge is drawn only when this piece is the block's first one,
    // because a continuation piece has an open top.
    if (m_blockInProgress && options.drawBox) {
        // Close the block's frame on this page, open at the bottom.
        p.drawLine(area.frameLeft, pageBottom, area.frameLeft, area.frameTop);
        if (!area.frameOpen)
            p.drawLine(area.frameLeft, area.frameTop, area.frameRight, area.frameTop);
        p.drawLine(area.frameRight, area.frameTop, area.frameRight, pageBottom);
    }
    // In text output a page break is only a line break, and no new page or title is started.
    if (m_textOutput) {
        p.writeLineBreak();
    } else {
        startPageWithTitle(continuationTitle());
    }
    if (area.x > area.left)
        area.x = area.left;
    // With boxes on, text keeps the box margin away from the frame lines, which run along the page
    // edges.
    area.top = pageTop + (options.drawBox ? m_boxY : 0);
    area.bottom = pageBottom - (options.drawBox ? m_boxY : 0);
    area.frameTop = pageTop;
    area.frameBottom = pageBottom;
    // A block that continues on this page gets a frame without a top edge.
    area.frameOpen = m_blockInProgress;
}

// The frame takes the area's outer rectangle, while the text sits inside it, inset by the box
// margins (when drawBox is on) plus m_indent.
int TDruckListe::printPersonBlock(TPersonDetail &person, const QString &label, TPrintArea &area)
{
    TPagePrinter &p = printer();
    TPrintArea block = area;
    block.frameLeft = area.left;
    block.frameTop = area.top;
    block.frameRight = area.right;
    block.frameBottom = area.bottom;
    block.frameOpen = false;
    if (options.drawBox) {
        block.left += m_boxX;
        block.top += m_boxY;
        block.right -= m_boxX;
        block.bottom -= m_boxY;
    }
    block.left += m_indent;
    block.x = block.left;
    m_current = &person;
    // Not even the first line fits: the block starts on the next page, so no
    // empty piece of frame is left at the bottom of this one.
    if (block.top + p.lineHeight() > block.bottom) {
        m_blockInProgress = false;
        newPage(block);
    }
    blockStarts(block);
    // While the engine prints, page breaks draw the frame pieces; frameTop and frameOpen then
    // describe the last page.
    m_blockInProgress = true;
    const int bottom = engine().printPerson(person, label, *this, block, area.level, attributeList());
    m_blockInProgress = false;
    if (!options.drawBox)
        return bottom;
    // The closing frame runs 2 mm below the text on the page where the block ends, starting from
    // that page's frameTop.
    const int frameBottom = bottom + m_boxY;
    p.drawLine(block.frameLeft, block.frameTop, block.frameLeft, frameBottom);
    p.drawLine(block.frameLeft, frameBottom, block.frameRight, frameBottom);
    p.drawLine(block.frameRight, frameBottom, block.frameRight, block.frameTop);
    if (!block.frameOpen)
        p.drawLine(block.frameLeft, block.frameTop, block.frameRight, block.frameTop);
    return frameBottom;
}

QString TDruckEinfacheListe::reportTitle(const TPersonDetail *) const
{
    return u"Personenliste"_s;
}

QString TDruckEinfacheListe::defaultTextFileName() const
{
    return u"kl-pers.txt"_s;
}

void TDruckEinfacheListe::printBody()
{
    useDataFont();
    setupPage();
    TPrintArea area;
    area.left = m_page.left();
    area.right = m_page.right() + 1;
    area.top = m_page.top();
    area.bottom = m_page.bottom() + 1;
    area.x = area.left;
    // Consecutive blocks are separated by twice the box margin, which is 4 mm.
    const int gap = 2 * m_boxY;
    for (qsizetype i = 0; i < persons.size(); ++i) {
        if (!step(i))
            return;
        std::unique_ptr<TPersonDetail> person = recordStore()->getPersonDetail(persons.at(i));
        // A person that does not load is skipped, but numbering keeps the list position: when the
        // third of four persons fails, the labels are 1, 2 and 4.
        if (person->Id <= 0)
            continue;
        const QString label = options.numerieren ? QString::number(i + 1) : QString();
        area.top = printPersonBlock(*person, label, area) + gap;
        // Between blocks there is no current person for continuationTitle.
        m_current = nullptr;
    }
}
