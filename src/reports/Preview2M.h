#pragma once
#include "reports/PagePrinter.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QTimer;
class TPreviewPage;

// "Druckvorschau": holds the page printer (prn()) that a report composes its
// pages on; the caller runs the job, then shows the window modally, prints
// its pages directly (printAll) or just frees it. The window pages through
// the pages, zooms (10 … 800 %) and prints or saves a PDF. Only the page on
// screen is rendered, read from the page printer's store.
//
// exec() ends with Accepted after "&Drucken" (whatever came of it) and
// Rejected after "&Schliessen".
class TPreview2 : public QDialog
{
    Q_OBJECT
public:
    explicit TPreview2(QWidget *parent = nullptr);
    ~TPreview2() override;

    TPagePrinter &prn() { return m_prn; }

    // 1-based; 0 while there are no pages.
    int currentPage() const { return m_page; }
    void setCurrentPage(int page);
    int pageCount() const { return m_prn.pageCount(); }
    void nextPage();
    void previousPage();

    int zoom() const { return m_zoom; }
    // Clamped to 10 … 800 %: a zoom of 0 would divide by zero and one of
    // 99999 % would ask for a picture of gigabytes.
    void setZoom(int percent);
    void zoomToPageWidth();
    void zoomToPageHeight();
    void zoomToWholePage();

    // Prints every page on `printer` after the print dialog; false when the
    // user cancelled it. A printer that cannot be opened shows an error box
    // and counts as printed (nothing is left to cancel).
    bool printAll(QPrinter &printer);
    // The print dialog; tests replace it. Returns whether to print.
    std::function<bool(QPrinter &)> askPrinter;
    // The file "Als &PDF speichern..." writes; tests replace the dialog.
    std::function<QString()> askPdfFile;

    static constexpr int kMinZoom = 10;
    static constexpr int kMaxZoom = 800;

public slots:
    void btnPrintClick();
    void btnPdfClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updatePageLabel();
    void zoomListChosen(int index);
    void zoomListEntered();
    void zoomListLeft();
    void showZoomInList();
    // The screen's pixels per device unit at 100 %.
    qreal screenScale() const;
    QSize viewportSize() const;

    TPagePrinter m_prn;
    int m_page = 0;
    int m_zoom = 100;
    QPushButton *m_btnPrint = nullptr;
    QPushButton *m_btnPdf = nullptr;
    QPushButton *m_btnPrevPage = nullptr;
    QPushButton *m_btnNextPage = nullptr;
    QLabel *m_lblPage = nullptr;
    QComboBox *m_zoomList = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QTimer *m_zoomTimer = nullptr;
    QScrollArea *m_scroll = nullptr;
    TPreviewPage *m_view = nullptr;
};
