#pragma once
#include <QPageLayout>
#include <QPageSize>

class QPrinter;
class QWidget;

// The program's one printer: "&Druckereinrichtung..." and "Drucker&einricht."
// set it up, and every printed report prints on it. Paper and orientation
// are kept in the user's settings (QSettings "Drucker/Papier",
// "Drucker/Querformat"); A4 portrait until the user chooses otherwise.
QPrinter &programPrinter();

// The paper and orientation reports compose their pages for.
QPageSize::PageSizeId printerPaper();
QPageLayout::Orientation printerOrientation();

// The page set-up dialog of programPrinter(); keeps what the user chose.
void runPrinterSetup(QWidget *parent);
