#pragma once
#include "base/JobRunner.h"
#include "reports/AttrPrinter.h"
#include "reports/PagePrinter.h"
#include "shell/DruckOptions.h"

#include <QList>
#include <QRect>
#include <QString>

#include <memory>

class TPersonDetail;

// The common logic of the printed person lists: composes the report on a
// page printer — pages, print area, framed person blocks — and leaves the
// body to the derived list. Knows no window: the report window fills the
// person list and the settings, then calls one of the output functions.
//
// Output functions return the job's end; they run inside the caller's job
// (TJobRunner), step progress through TUserInterface and throw EReportError
// or the engine's errors on failure, after which the page printer holds no
// usable document.
class TDruckListe : public TAttrPrinterHost
{
public:
    TDruckListe();
    ~TDruckListe() override;

    // --- what the report is about and how it looks (set by the caller)
    QList<int> persons;                 // in list order
    TDruckAllgemeinOptions general;     // margins, copies, header and footer fonts
    TDruckListOptions options;          // numbering, boxes, data font, attributes
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int fromPage = 0;
    int toPage = 0;
    QString dateText;                   // the footer date; today unless set

    virtual QString reportTitle(const TPersonDetail *person) const;
    virtual QString defaultTextFileName() const;
    virtual QStringList attributeList() const { return options.Attribute; }
    // The page printer's footer template for this report.
    virtual QString footerFormat() const { return u"&l&D&rSeite &P"_s; }

    // Composes the whole report on `printer`. Done, or Cancelled when the
    // user stopped the walk (the document is then incomplete).
    TJobEnd runJob(TPagePrinter &printer, bool textOutput);
    // The report as a text file (UTF-8 with BOM, CR LF), written safely.
    TJobEnd writeTextFile(const QString &path);
    // The report as a PDF file, written safely.
    TJobEnd writePdfFile(const QString &path);

    // TAttrPrinterHost
    TPagePrinter &printer() override;
    void newPage(TPrintArea &area) override;

protected:
    // Called by runJob once the settings are on `printer`, before the first
    // page opens: a report whose pages differ (no footer) sets that here.
    virtual void preparePrinter(TPagePrinter &printer) { Q_UNUSED(printer); }
    virtual void printBody() = 0;
    // Sets the title, starts a new page and sets it up.
    void startPageWithTitle(const QString &title);
    // Takes the printable page, the box margins and the clip. Throws
    // EReportError when the margins leave less than 20 mm or one line.
    void setupPage();
    // One framed person block at `area` (its top is where the block starts);
    // returns the block's bottom, the frame included.
    int printPersonBlock(TPersonDetail &person, const QString &label, TPrintArea &area);
    // Called by printPersonBlock once the block's page is settled, before the
    // person's text: `block` is the block's rectangle inside its frame.
    virtual void blockStarts(const TPrintArea &block) { Q_UNUSED(block); }
    // The title of a page that a page break starts: that of the person
    // being printed.
    virtual QString continuationTitle() const { return reportTitle(m_current); }
    // The text engine of the person blocks; a report with a paragraph of
    // its own returns its engine.
    virtual TAttrPrinter &engine() { return m_engine; }
    // The data font of the options, or Courier 10 in text output.
    void useDataFont();
    // False once the user asked to stop; call once per person.
    bool step(qint64 done);

    TPagePrinter *m_printer = nullptr;   // during runJob
    TAttrPrinter m_engine;
    bool m_textOutput = false;
    QRect m_page;                        // printable page in device units
    int m_boxX = 0;                      // box margins
    int m_boxY = 0;
    int m_indent = 0;
    bool m_blockInProgress = false;
    bool m_cancelled = false;
    TPersonDetail *m_current = nullptr;  // the person being printed
};

// "Personen&liste...": the persons of the list one after the other, each
// in its own block, numbered when numbering is on.
class TDruckEinfacheListe : public TDruckListe
{
public:
    QString reportTitle(const TPersonDetail *person) const override;
    QString defaultTextFileName() const override;

protected:
    void printBody() override;
};
