// "Ahnengrafik drucken": its controls, and that "&Vorschau" composes the
// chosen enlargement and page range on the print preview; the question
// above 500 pages, "&Abbrechen" and the printer set-up.
#include "ModalDriver.h"
#include "graphic/DruckGrafikM.h"
#include "graphic/GraphicDoc.h"
#include "graphic/GraphicPrint.h"
#include "reports/Preview2M.h"

#include "common/ScriptedUserInterface.h"

#include <QFormLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Looks a spin box up by its object name; when it is missing the name goes to the warning log and
// null is returned, so the log names the control before the test fails on it.
QSpinBox *spin(QWidget &dialog, const QString &name)
{
    auto *w = dialog.findChild<QSpinBox *>(name);
    if (!w)
        qWarning("no control %s", qPrintable(name));
    return w;
}

// Returns the first push button whose text equals the given text exactly, including the "&" of the
// mnemonic, so "&Drucken" and "Drucken" are different buttons; otherwise it logs the text and
// returns null.
QPushButton *button(QWidget &dialog, const QString &text)
{
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    qWarning("no button %s", qPrintable(text));
    return nullptr;
}

// Filled inside the preview's modal callback, while the preview is still open, and compared only
// after the click that opened it has returned.
struct TPreviewSeen
{
    // The number of pages the preview actually holds.
    int pages = 0;
    int expected = 0;   // tileGraphic's count for the preview's own printable area
    int total = 0;      // all pages of that tiling
};

} // namespace

class TestDruckGrafik : public QObject
{
    Q_OBJECT
private slots:
    // Pins the dialog's defaults: enlargement 1 to 9999 starting at 100, both page fields at 0,
    // the four buttons by their exact texts, and a rejected result after "&Abbrechen".
    void controls()
    {
        TGraphicDoc doc;
        TDruckGrafik dialog(doc);
        QCOMPARE(dialog.windowTitle(), u"Ahnengrafik drucken"_s);
        QSpinBox *zoom = spin(dialog, u"PrintZoom"_s);
        QCOMPARE(zoom->minimum(), 1);
        QCOMPARE(zoom->maximum(), 9999);
        QCOMPARE(zoom->value(), 100);
        QStringList labels;
        for (const QLabel *l : dialog.findChildren<QLabel *>())
            labels << l->text();
        for (const QString &l : {u"Vergrösserung:"_s, u"von Seite"_s, u"bis Seite"_s})
            QVERIFY2(labels.contains(l), qPrintable(l));
        // Empty page fields: the first and the last page.
        QCOMPARE(spin(dialog, u"FromPage"_s)->value(), 0);
        QCOMPARE(spin(dialog, u"ToPage"_s)->value(), 0);
        // A value of 0 is displayed as blank text rather than as "0".
        QCOMPARE(spin(dialog, u"FromPage"_s)->text().trimmed(), QString());
        for (const QString &b : {u"&Abbrechen"_s, u"Drucker&einricht."_s, u"&Drucken"_s, u"&Vorschau"_s})
            QVERIFY2(button(dialog, b), qPrintable(b));
        button(dialog, u"&Abbrechen"_s)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void previewShowsTheRange_data()
    {
        // Each row gives the enlargement in percent and the page range; 0 in "from" or "to" leaves
        // that end open.
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("pages");   // -1: whatever the tiling gives, more than 1
        QTest::newRow("100 %, one page") << 100 << 0 << 0 << 1;
        QTest::newRow("400 %, all pages") << 400 << 0 << 0 << -1;
        QTest::newRow("400 %, pages 2 to 3") << 400 << 2 << 3 << 2;
        QTest::newRow("400 %, from 2 to the end") << 400 << 2 << 0 << -1;
    }
    void previewShowsTheRange()
    {
        QFETCH(int, zoom);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, pages);
        TScriptedUserInterface ui;
        TGraphicDoc doc;
        doc.setDrawingSize(600, 400);   // 150 x 100 mm at 100 %: one A4 page
        TDruckGrafik dialog(doc);
        spin(dialog, u"PrintZoom"_s)->setValue(zoom);
        spin(dialog, u"FromPage"_s)->setValue(from);
        spin(dialog, u"ToPage"_s)->setValue(to);
        TPreviewSeen seen;
        // The callback gets the preview that "&Vorschau" opens. It recomputes the tiling for the
        // preview printer's own printable size, so the expected count holds for whatever paper
        // that printer has, then rejects the preview so the click can return.
        TModalDriver<TPreview2> driver([&](TPreview2 *preview) {
            seen.pages = preview->pageCount();
            const auto tiling = tileGraphic(QSize(600, 400), preview->prn().printableRect().size(), zoom, from, to);
            // -1 when tileGraphic gives no tiling; a preview's page count cannot match it.
            seen.expected = tiling ? tiling->rangeCount() : -1;
            seen.total = tiling ? tiling->pageCount() : -1;
            preview->reject();
        });
        button(dialog, u"&Vorschau"_s)->click();
        QVERIFY(driver.seen());
        QVERIFY(ui.errors.isEmpty());
        // The preview must show exactly the pages of the chosen range, not the whole tiling.
        QCOMPARE(seen.pages, seen.expected);
        if (pages > 0)
            QCOMPARE(seen.pages, pages);
        else
            QVERIFY(seen.pages > 1);
        // From page 2 to an open end drops only the first page: a tiling of 4 pages shows 3.
        if (from == 2 && to == 0)   // an empty "bis Seite" is the last page
            QCOMPARE(seen.pages, seen.total - 1);
        // Opening the preview accepts the print dialog, even though the preview itself was
        // rejected.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // Above 500 pages the user is asked; "Abbrechen" shows no preview and
    // keeps the dialog open.
    void manyPagesAsk()
    {
        TScriptedUserInterface ui;
        // The first question the dialog asks is answered with Cancel.
        ui.answers = {TAnswer::Cancel};
        TGraphicDoc doc;
        // 20000 by 20000 at 500 % is large enough to go past the 500-page question.
        doc.setDrawingSize(20000, 20000);
        TDruckGrafik dialog(doc);
        spin(dialog, u"PrintZoom"_s)->setValue(500);
        TModalDriver<TPreview2> driver([](TPreview2 *preview) { preview->reject(); });
        button(dialog, u"&Vorschau"_s)->click();
        QCOMPARE(ui.questions.size(), 1);
        QVERIFY(ui.questions.front().startsWith(u"Die Ahnengrafik ergibt "_s));
        QVERIFY(ui.questions.front().endsWith(u" Seiten. Trotzdem fortfahren?"_s));
        QVERIFY(!driver.seen());
        // 0 is neither Accepted nor Rejected: the dialog has not been closed.
        QCOMPARE(dialog.result(), 0);
    }

    void printerSetupOpensThePageSetup()
    {
        TGraphicDoc doc;
        TDruckGrafik dialog(doc);
        // "Drucker&einricht." must open a page set-up dialog; rejecting it at once keeps the test
        // from waiting on user input.
        TModalDriver<QPageSetupDialog> driver([](QPageSetupDialog *setup) { setup->reject(); });
        button(dialog, u"Drucker&einricht."_s)->click();
        QVERIFY(driver.seen());
    }
};

QTEST_MAIN(TestDruckGrafik)
#include "test_druckgrafik.moc"
