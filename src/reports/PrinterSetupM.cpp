/*
 * Holds the program-wide QPrinter and stores its paper size and orientation in QSettings under
 * "Drucker/Papier" and "Drucker/Querformat". printerPaper and printerOrientation read the stored
 * values, programPrinter applies them once when first created, and runPrinterSetup writes them
 * back after the page set-up dialog is accepted.
 */
#include "reports/PrinterSetupM.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

QSettings printerSettings()
{
    return QSettings(u"Kinlore"_s, u"Kinlore"_s);
}

} // namespace

QPageSize::PageSizeId printerPaper()
{
    // The stored key is compared with each QPageSize id's key in turn; a key that matches none
    // falls back to A4.
    const QString key = printerSettings().value(u"Drucker/Papier"_s, u"A4"_s).toString();
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        if (QPageSize::key(QPageSize::PageSizeId(id)) == key)
            return QPageSize::PageSizeId(id);
    }
    return QPageSize::A4;
}

QPageLayout::Orientation printerOrientation()
{
    return printerSettings().value(u"Drucker/Querformat"_s, false).toBool() ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait;
}

QPrinter &programPrinter()
{
    // Created on the first call only. Later changes reach it only through runPrinterSetup, which
    // edits this same object.
    static QPrinter *printer = [] {
        auto *p = new QPrinter(QPrinter::HighResolution);   // lives as long as the program
        p->setPageSize(QPageSize(printerPaper()));
        p->setPageOrientation(printerOrientation());
        return p;
    }();
    return *printer;
}

void runPrinterSetup(QWidget *parent)
{
    QPrinter &printer = programPrinter();
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QSettings settings = printerSettings();
    settings.setValue(u"Drucker/Papier"_s, QPageSize::key(printer.pageLayout().pageSize().id()));
    settings.setValue(u"Drucker/Querformat"_s, printer.pageLayout().orientation() == QPageLayout::Landscape);
}
