/*
 * Lays out the print dialog: an enlargement in percent (1 to 9999, default 100) and a page range
 * whose 0 means open-ended. run() configures the preview window's printer from the paper setting
 * and, when a configuration exists, its margins, copies and collation. It then composes the tiles
 * through printGraphicTiles inside the job runner, and either shows the preview or prints
 * directly.
 */
#include "graphic/DruckGrafikM.h"
#include "graphic/GraphicDoc.h"
#include "graphic/GraphicPrint.h"
#include "base/JobRunner.h"
#include "base/UserInterface.h"
#include "reports/Preview2M.h"
#include "reports/PrinterSetupM.h"
#include "shell/Configuration.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TDruckGrafik::TDruckGrafik(TGraphicDoc &doc, QWidget *parent)
    : QDialog(parent), m_doc(doc)
{
    setObjectName(u"DruckGrafik"_s);
    setWindowTitle(u"Ahnengrafik drucken"_s);
    m_zoom = new QSpinBox;
    m_zoom->setObjectName(u"PrintZoom"_s);
    m_zoom->setRange(1, 9999);
    m_zoom->setSuffix(u" %"_s);
    m_zoom->setValue(100);
    // 0 shows as empty: the first page for "von Seite", the last for "bis Seite".
    m_from = new QSpinBox;
    m_from->setObjectName(u"FromPage"_s);
    m_to = new QSpinBox;
    m_to->setObjectName(u"ToPage"_s);
    for (QSpinBox *box : {m_from, m_to}) {
        box->setRange(0, 999999);
        box->setSpecialValueText(u" "_s);
    }
    auto *form = new QFormLayout;
    form->addRow(u"Vergrösserung:"_s, m_zoom);
    form->addRow(u"von Seite"_s, m_from);
    form->addRow(u"bis Seite"_s, m_to);

    auto *cancel = new QPushButton(u"&Abbrechen"_s);
    auto *setup = new QPushButton(u"Drucker&einricht."_s);
    auto *print = new QPushButton(u"&Drucken"_s);
    auto *preview = new QPushButton(u"&Vorschau"_s);
    // Being the default button, Enter opens the preview rather than printing.
    preview->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(setup, &QPushButton::clicked, this, [this] { runPrinterSetup(this); });
    connect(print, &QPushButton::clicked, this, [this] { run(false); });
    connect(preview, &QPushButton::clicked, this, [this] { run(true); });
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cancel, setup, print, preview})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TDruckGrafik::run(bool showPreview)
{
    TPreview2 preview(this);
    TPagePrinter &printer = preview.prn();
    printer.setPaper(printerPaper(), printerOrientation());
    // Without a configuration, the printer keeps the margins and copy settings the preview window
    // gave it.
    if (TheConfiguration) {
        const TDruckAllgemeinOptions &o = TheConfiguration->druckAllgemeinOptions();
        printer.setMargins(o.RandLinks, o.RandOben, o.RandRechts, o.RandUnten);
        printer.copies = o.AnzCopy;
        printer.collate = o.SortCopy;
    }
    // Starts as true and is replaced only by printGraphicTiles' result inside the job.
    TResult<bool> printed = true;
    const TJobResult job = jobRunner().run(windowTitle(), [&] {
        printed = printGraphicTiles(m_doc, printer, m_zoom->value(), m_from->value(), m_to->value());
        return true;
    });
    // A failed job run returns here with no message, leaving the dialog open.
    if (!job)
        return;
    // An error result is shown in a box, and the dialog stays open so the user can change the
    // settings.
    if (!printed) {
        userInterface().errorBox(printed.error());
        return;
    }
    // A false result ends without a preview or print, and the dialog stays open.
    if (!*printed)
        return;
    if (showPreview)
        preview.exec();
    else
        preview.btnPrintClick();
    // The dialog closes only after the preview was shown or the pages were printed.
    accept();
}
