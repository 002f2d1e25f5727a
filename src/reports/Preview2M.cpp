/*
 * Implements the print preview dialog: a strip of buttons for printing, PDF, paging and zoom sits
 * above a scroll area that holds one TPreviewPage, which replays a single page of the dialog's
 * page printer, scaled to screen pixels. Every change of page or zoom ends in TPreviewPage::show
 * with screenScale() × zoom / 100, which resizes the widget to the paper and schedules a repaint.
 * showEvent selects page 1 once pages exist. The zoom list is an editable combo box: an event
 * filter applies a typed number on Return or Enter and tidies the text when the field is left.
 * Printing and PDF saving ask through the replaceable askPrinter and askPdfFile callbacks.
 */
#include "reports/Preview2M.h"
#include "base/UserInterface.h"
#include "reports/PrinterSetupM.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The page on screen: paints the current page of the page printer at the
// preview's scale, and nothing else.
class TPreviewPage : public QWidget
{
public:
    // Holds a reference to the dialog's page printer rather than a copy, so pages composed after
    // construction are what it paints.
    TPreviewPage(const TPagePrinter &prn, QWidget *parent) : QWidget(parent), m_prn(prn)
    {
        // paintEvent fills every exposed rect with white itself, so Qt can skip erasing the
        // background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Sizes the widget to the paper at `scale`, rounded up. At 0.0378 pixels per unit, the
    // 21000-unit A4 width gives 793.8, so 794 pixels.
    void show(int page, qreal scale)
    {
        m_page = page;
        m_scale = scale;
        const QRect paper = m_prn.pageRect();
        // qMax keeps the widget at least 1 × 1 pixel, even at a vanishing scale.
        resize(qMax(1, qCeil(paper.width() * scale)), qMax(1, qCeil(paper.height() * scale)));
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        // m_page is 1-based, so 0 (no pages) or a number past the count leaves the white page
        // empty. paintPage takes the 0-based index.
        if (m_page < 1 || m_page > m_prn.pageCount())
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The scale is applied after the fill, so the fill uses widget pixels while paintPage
        // draws in device units.
        painter.scale(m_scale, m_scale);
        m_prn.paintPage(m_page - 1, painter);
    }

private:
    const TPagePrinter &m_prn;
    int m_page = 0;
    qreal m_scale = 1;
};

namespace {

// The same percentages as the first seven entries of the zoom list, in the same order, so a list
// index below 7 indexes this array. Entries 7 to 9 are the fit modes.
const int kZoomEntries[] = {200, 175, 150, 125, 100, 75, 50};

} // namespace

TPreview2::TPreview2(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(u"Druckvorschau"_s);
    setObjectName(u"Preview2"_s);
    m_btnPrint = new QPushButton(u"&Drucken"_s);
    m_btnPrint->setObjectName(u"btnPrint"_s);
    m_btnPdf = new QPushButton(u"Als &PDF speichern..."_s);
    m_btnPdf->setObjectName(u"btnPdf"_s);
    auto *label4 = new QLabel(u"Seite:"_s);
    m_btnPrevPage = new QPushButton(u"<"_s);
    m_btnPrevPage->setObjectName(u"btnPrevPage"_s);
    m_btnPrevPage->setToolTip(u"Vorherige Seite"_s);
    m_btnNextPage = new QPushButton(u">"_s);
    m_btnNextPage->setObjectName(u"btnNextPage"_s);
    m_btnNextPage->setToolTip(u"Nächste Seite"_s);
    m_lblPage = new QLabel;
    m_lblPage->setObjectName(u"lblPage"_s);
    m_lblPage->setTextFormat(Qt::PlainText);
    m_zoomList = new QComboBox;
    m_zoomList->setObjectName(u"ZoomList"_s);
    m_zoomList->setEditable(true);
    m_zoomList->setInsertPolicy(QComboBox::NoInsert);
    m_zoomList->addItems({u"200%"_s, u"175%"_s, u"150%"_s, u"125%"_s, u"100%"_s, u"75%"_s, u"50%"_s,
                          u"Seitenbreite anpassen"_s, u"Seitenhöhe anpassen"_s, u"Ganze Seite anzeigen"_s});
    // Index 4 is "100%", which matches the initial m_zoom of 100.
    m_zoomList->setCurrentIndex(4);
    m_zoomList->setMinimumContentsLength(20);
    m_closeBtn = new QPushButton(u"&Schliessen"_s);
    m_closeBtn->setObjectName(u"CloseBtn"_s);
    // With auto-default off, a Return key press in the zoom field cannot trigger one of these
    // buttons as the dialog's default.
    for (QPushButton *button : {m_btnPrint, m_btnPdf, m_btnPrevPage, m_btnNextPage, m_closeBtn})
        button->setAutoDefault(false);
    // Both page buttons get the same fixed width: the width of "<<<" plus 16 pixels.
    m_btnPrevPage->setFixedWidth(m_btnPrevPage->fontMetrics().horizontalAdvance(u"<<<"_s) + 16);
    m_btnNextPage->setFixedWidth(m_btnPrevPage->width());

    auto *strip = new QHBoxLayout;
    strip->addWidget(m_btnPrint);
    strip->addWidget(m_btnPdf);
    strip->addSpacing(12);
    strip->addWidget(label4);
    strip->addWidget(m_btnPrevPage);
    strip->addWidget(m_btnNextPage);
    strip->addWidget(m_lblPage);
    strip->addSpacing(12);
    strip->addWidget(m_zoomList);
    strip->addStretch();
    strip->addWidget(m_closeBtn);

    m_view = new TPreviewPage(m_prn, this);
    m_scroll = new QScrollArea;
    m_scroll->setBackgroundRole(QPalette::Dark);
    // A page narrower than the viewport is centred; a page shorter than the viewport stays at the
    // top.
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(m_view);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addWidget(m_scroll, 1);

    // After an entry is chosen, this single-shot 50 ms delay lets showZoomInList replace the
    // entry's text in the edit field with the resulting percentage, so "Ganze Seite anzeigen"
    // turns into a number such as "53%".
    m_zoomTimer = new QTimer(this);
    m_zoomTimer->setObjectName(u"ZoomTimer"_s);
    m_zoomTimer->setSingleShot(true);
    m_zoomTimer->setInterval(50);
    connect(m_zoomTimer, &QTimer::timeout, this, &TPreview2::showZoomInList);

    connect(m_btnPrint, &QPushButton::clicked, this, &TPreview2::btnPrintClick);
    connect(m_btnPdf, &QPushButton::clicked, this, &TPreview2::btnPdfClick);
    connect(m_btnPrevPage, &QPushButton::clicked, this, &TPreview2::previousPage);
    connect(m_btnNextPage, &QPushButton::clicked, this, &TPreview2::nextPage);
    connect(m_closeBtn, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only on a user's choice, not on setCurrentIndex, so setting index 4 above
    // does not trigger a zoom.
    connect(m_zoomList, &QComboBox::activated, this, &TPreview2::zoomListChosen);
    // With these objects watched, PageUp and PageDown turn pages even while the zoom field or
    // these buttons have the focus.
    for (QObject *watched : std::initializer_list<QObject *>{m_zoomList, m_zoomList->lineEdit(), m_btnPrint, m_closeBtn})
        watched->installEventFilter(this);

    askPrinter = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    // Proposes the report title plus ".pdf". An empty string means the user cancelled.
    askPdfFile = [this] {
        return QFileDialog::getSaveFileName(this, u"Als PDF speichern"_s, m_prn.title + u".pdf"_s,
                                            u"PDF-Datei (*.pdf)"_s);
    };
    resize(900, 700);
}

TPreview2::~TPreview2() = default;

void TPreview2::showEvent(QShowEvent *event)
{
    // A page is selected only on the first show after composing; later shows keep the page the
    // user was on.
    if (m_page == 0 && pageCount() > 0)
        m_page = 1;
    setZoom(m_zoom);
    updatePageLabel();
    QDialog::showEvent(event);
}

void TPreview2::updatePageLabel()
{
    m_lblPage->setText(u"Seite %1 von %2"_s.arg(m_page).arg(pageCount()));
}

// An out-of-range page is ignored, and the current page stays as it was.
void TPreview2::setCurrentPage(int page)
{
    if (page < 1 || page > pageCount())
        return;
    m_page = page;
    m_view->show(m_page, screenScale() * m_zoom / 100.0);
    updatePageLabel();
}

void TPreview2::nextPage()
{
    if (m_page < pageCount())
        setCurrentPage(m_page + 1);
}

void TPreview2::previousPage()
{
    if (m_page >= 2)
        setCurrentPage(m_page - 1);
}

qreal TPreview2::screenScale() const
{
    // Uses the logical DPI, so a zoom of 100 % follows the system's display scaling.
    return scaleFor(logicalDpiX());
}

QSize TPreview2::viewportSize() const
{
    return m_scroll->viewport()->size();
}

// Out-of-range values are clamped: 0 becomes 10 and 5000 becomes 800. The page is redrawn even
// when the zoom is unchanged.
void TPreview2::setZoom(int percent)
{
    m_zoom = qBound(kMinZoom, percent, kMaxZoom);
    m_view->show(m_page, screenScale() * m_zoom / 100.0);
}

// Leaves 4 pixels of the viewport free and truncates. With an 800-pixel viewport and a paper 794
// pixels wide at 100 %, 100 × 796 / 794 = 100.25, which gives 100.
void TPreview2::zoomToPageWidth()
{
    const qreal width = m_prn.pageRect().width() * screenScale();
    setZoom(int(100.0 * (viewportSize().width() - 4) / width));
}

void TPreview2::zoomToPageHeight()
{
    const qreal height = m_prn.pageRect().height() * screenScale();
    setZoom(int(100.0 * (viewportSize().height() - 4) / height));
}

// Takes the smaller of the two factors. With a 800 × 600 viewport and a 794 × 1123 paper, byWidth
// is 1.0025 and byHeight 0.5307, so the zoom is 53 %.
void TPreview2::zoomToWholePage()
{
    const QRect paper = m_prn.pageRect();
    const qreal byWidth = (viewportSize().width() - 4) / (paper.width() * screenScale());
    const qreal byHeight = (viewportSize().height() - 4) / (paper.height() * screenScale());
    setZoom(int(100.0 * qMin(byWidth, byHeight)));
}

// Any other index, such as −1, changes nothing, but it still restarts the timer.
void TPreview2::zoomListChosen(int index)
{
    if (index >= 0 && index < int(std::size(kZoomEntries)))
        setZoom(kZoomEntries[index]);
    else if (index == 7)
        zoomToPageWidth();
    else if (index == 8)
        zoomToPageHeight();
    else if (index == 9)
        zoomToWholePage();
    m_zoomTimer->start();
}

void TPreview2::showZoomInList()
{
    m_zoomList->setEditText(QString::number(m_zoom) + u'%');
}

// Only a bare integer is applied. A clamped value is written back without "%", so typing "5" gives
// a zoom of 10 and the field shows "10".
void TPreview2::zoomListEntered()
{
    bool ok = false;
    const int value = m_zoomList->currentText().trimmed().toInt(&ok);
    if (!ok)
        return;   // "130%" changes nothing until the field is left
    setZoom(value);
    if (value != m_zoom)
        m_zoomList->setEditText(QString::number(m_zoom));
}

// Cuts the text at the first "%" and trims it. An empty field or a non-number means 100. For
// example, "130 %" gives 130 and the field shows "130%", while "abc" gives "100%".
void TPreview2::zoomListLeft()
{
    QString value = m_zoomList->currentText();
    const qsizetype percent = value.indexOf(u'%');
    if (percent >= 0)
        value.truncate(percent);
    value = value.trimmed();
    if (value.isEmpty())
        value = u"100"_s;
    bool ok = false;
    const int number = value.toInt(&ok);
    setZoom(ok ? number : 100);
    m_zoomList->setEditText(QString::number(m_zoom) + u'%');
}

bool TPreview2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            // PageUp goes back and PageDown goes forward. The key is consumed, so the combo box
            // and the buttons never see it.
            key == Qt::Key_PageUp ? previousPage() : nextPage();
            return true;
        }
        const bool inZoomList = watched == m_zoomList || watched == m_zoomList->lineEdit();
        if (inZoomList && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            zoomListEntered();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_zoomList->lineEdit()) {
        // The list's own pop-up takes the focus too; that is no leaving.
        if (!m_zoomList->view()->isVisible())
            zoomListLeft();
    }
    return QDialog::eventFilter(watched, event);
}

// Prefills the dialog from the page printer's settings. A range is offered only when one was set:
// with fromPage 3, toPage 0 and 10 pages, the range is 3 to 10.
bool TPreview2::printAll(QPrinter &printer)
{
    printer.setCopyCount(m_prn.copies);
    printer.setCollateCopies(m_prn.collate);
    // The page printer measures from the paper's edge, so the printer must not add its own
    // margins.
    printer.setFullPage(true);
    if (m_prn.fromPage > 0 || m_prn.toPage > 0)
        printer.setFromTo(qMax(1, m_prn.fromPage), m_prn.toPage > 0 ? m_prn.toPage : pageCount());
    if (!askPrinter(printer))
        return false;
    // The range chosen in the dialog replaces the page printer's range only for this print call;
    // the saved values are put back afterwards, whether or not it succeeded.
    TPagePrinter &prn = m_prn;
    const int from = prn.fromPage, to = prn.toPage;
    if (printer.printRange() == QPrinter::PageRange) {
        prn.fromPage = printer.fromPage();
        prn.toPage = printer.toPage();
    }
    const TResult<void> printed = prn.print(printer);
    prn.fromPage = from;
    prn.toPage = to;
    if (!printed)
        userInterface().errorBox(printed.error());
    // Returns true after a failed print as well, so the caller reports no cancellation.
    return true;
}

void TPreview2::btnPrintClick()
{
    if (pageCount() == 0) {
        userInterface().informationBox(u"Es gibt nichts zu drucken."_s);
    } else if (!printAll(programPrinter())) {
        userInterface().informationBox(u"Sie haben den Druckvorgang abgebrochen."_s);
    }
    // Closes with Accepted whatever happened: nothing to print, a cancellation or a finished
    // print.
    accept();
}

void TPreview2::btnPdfClick()
{
    const QString path = askPdfFile();
    // An empty path means the file dialog was cancelled. The preview stays open in every case.
    if (path.isEmpty())
        return;
    const TResult<void> written = m_prn.writePdf(path);
    if (!written)
        userInterface().errorBox(written.error());
}
