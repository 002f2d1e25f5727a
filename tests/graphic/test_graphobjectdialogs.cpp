// The object dialogs of the graphic window: controls, captions, what
// "&Speichern" is allowed to take, the font and file choosers, and the
// memos whose Return key saves.
#include "GraphicFixture.h"
#include "ModalDriver.h"
#include "graphic/GraphObjBildM.h"
#include "graphic/GraphObjPersonM.h"
#include "graphic/GraphObjTextM.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Finds a descendant by objectName. A miss logs the name before returning nullptr, so a later null
// dereference can be traced back to the control.
template <class T>
T *control(QWidget &dialog, const QString &name)
{
    T *w = dialog.findChild<T *>(name);
    if (!w)
        qWarning("no control %s", qPrintable(name));
    return w;
}

QStringList labelTexts(QWidget &dialog)
{
    QStringList texts;
    for (const QLabel *l : dialog.findChildren<QLabel *>())
        texts << l->text();
    return texts;
}

// Returns the texts in findChildren order. pictureDialog compares that order with the caption
// list.
QStringList radioTexts(QWidget &dialog)
{
    QStringList texts;
    for (const QRadioButton *r : dialog.findChildren<QRadioButton *>())
        texts << r->text();
    return texts;
}

QPushButton *save(QWidget &dialog)
{
    return control<QPushButton>(dialog, u"SaveBtn"_s);
}

} // namespace

// Each slot builds its own dialog. Every slot ending in _data supplies the rows for the slot of
// the same name without the suffix.
class TestGraphObjectDialogs : public QObject
{
    Q_OBJECT
private slots:
    void textDialog()
    {
        TGraphObjText dialog;
        QCOMPARE(dialog.windowTitle(), u"Textobjekt für Ahnengrafik"_s);
        QVERIFY(labelTexts(dialog).contains(u"Text:"_s));
        QCOMPARE(save(dialog)->text(), u"&Speichern"_s);
        QVERIFY(save(dialog)->isDefault());
        QCOMPARE(control<QPushButton>(dialog, u"CancelBtn"_s)->text(), u"&Abbrechen"_s);
        QLineEdit *text = control<QLineEdit>(dialog, u"Edit1"_s);
        // Save is enabled only while the edit holds text. It follows setText, clear and typed text
        // alike.
        QVERIFY(!save(dialog)->isEnabled());   // nothing to show yet
        dialog.setText(u"Familie Keller"_s);
        QVERIFY(save(dialog)->isEnabled());
        QCOMPARE(text->text(), u"Familie Keller"_s);
        text->clear();
        QVERIFY(!save(dialog)->isEnabled());
        // The text is taken verbatim: text() returns the markup unchanged.
        text->setText(u"<b>Keller</b>"_s);
        QCOMPARE(dialog.text(), u"<b>Keller</b>"_s);
        save(dialog)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The font dialog opens on the dialog's current font; its OK takes the
    // chosen font, its cancel keeps the old one.
    void textDialogFont_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("cancel") << false;
    }
    void textDialogFont()
    {
        QFETCH(bool, ok);
        TGraphObjText dialog;
        // An installed family: the font dialog lists no substitutes ("Arial").
        QFont start(u"DejaVu Sans"_s, 12);
        start.setBold(true);
        dialog.setChosenFont(start);
        // Kept to show that choosing a font changes only chosenFont, not the dialog's own widget
        // font.
        const QFont dialogFont = dialog.font();
        QFont openedWith;
        QFont chosen(u"Liberation Serif"_s, 20);
        TModalDriver<QFontDialog> driver([&](QFontDialog *fonts) {
            openedWith = fonts->currentFont();
            fonts->setCurrentFont(chosen);
            chosen = fonts->currentFont();   // as the dialog resolved it
            ok ? fonts->accept() : fonts->reject();
        });
        control<QPushButton>(dialog, u"FontBtn"_s)->click();
        QVERIFY(driver.seen());
        QCOMPARE(control<QPushButton>(dialog, u"FontBtn"_s)->text(), u"Schriftart &wählen"_s);
        QCOMPARE(openedWith.family(), start.family());
        QCOMPARE(openedWith.pointSize(), 12);
        QVERIFY(openedWith.bold());
        // OK yields the font as QFontDialog resolved it. Cancel leaves the start font.
        QCOMPARE(dialog.chosenFont(), ok ? chosen : start);
        QCOMPARE(dialog.font(), dialogFont);
    }

    void pictureDialog()
    {
        // "/medien" is passed as the media directory.
        TGraphObjBild dialog(u"/medien"_s);
        QCOMPARE(dialog.windowTitle(), u"Bildobjekt für Ahnengrafik"_s);
        QVERIFY(labelTexts(dialog).contains(u"Bilddatei:"_s));
        QCOMPARE(control<QPushButton>(dialog, u"BrowseBtn"_s)->text(), u"Bilddatei &suchen"_s);
        QCOMPARE(radioTexts(dialog), (QStringList{u"Vergrösserung:"_s, u"Auf Hintergrund kacheln"_s,
                                                   u"Auf Hintergrund vergrössern"_s,
                                                   u"Auf Hintergrund vergrössern (Proportionen beibehalten)"_s}));
        QSpinBox *zoom = control<QSpinBox>(dialog, u"zoom"_s);
        QCOMPARE(zoom->minimum(), 1);
        QCOMPARE(zoom->maximum(), 9999);
        QCOMPARE(zoom->value(), 100);
        QCOMPARE(dialog.use(), TPictureUse::Object);
        QVERIFY(zoom->isEnabled());
        QVERIFY(!save(dialog)->isEnabled());   // no file yet
        dialog.setFile(u"bild.jpg"_s);
        QVERIFY(save(dialog)->isEnabled());

        // uses[] is assumed to line up with the radios in findChildren order, the order the
        // captions were checked in above.
        const QList<QRadioButton *> radios = dialog.findChildren<QRadioButton *>();
        const TPictureUse uses[] = {TPictureUse::Object, TPictureUse::TileBackground, TPictureUse::StretchBackground,
                                    TPictureUse::FitBackground};
        // The loop runs backwards so that each click moves the selection, and the last click
        // leaves Object selected with the zoom enabled for setValue.
        for (int i = 3; i >= 0; --i) {
            radios[i]->click();
            QCOMPARE(dialog.use(), uses[i]);
            QCOMPARE(zoom->isEnabled(), i == 0);   // the enlargement belongs to the first entry
        }
        zoom->setValue(250);
        QCOMPARE(dialog.percent(), 250);

        // Editing an object: the choice is fixed to its first entry.
        radios[2]->click();
        dialog.setUseEnabled(false);
        QCOMPARE(dialog.use(), TPictureUse::Object);
        for (QRadioButton *r : radios)
            QVERIFY(!r->isEnabled());
        QVERIFY(zoom->isEnabled());
    }

    void pictureFileChooser_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void pictureFileChooser()
    {
        QFETCH(bool, ok);
        // A real 4 x 4 PNG inside a temporary directory gives the file dialog an existing file to
        // select.
        QTemporaryDir media;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString file = media.filePath(u"foto.png"_s);
        QVERIFY(image.save(file));
        TGraphObjBild dialog(media.path());
        // A preset name shows that cancelling keeps the old file.
        dialog.setFile(u"alt.jpg"_s);
        QString title, directory, firstFilter;
        TModalDriver<QFileDialog> driver([&](QFileDialog *files) {
            title = files->windowTitle();
            directory = files->directory().path();
            firstFilter = files->nameFilters().value(0);
            if (ok) {
                files->selectFile(file);
                QMetaObject::invokeMethod(files, "accept");
            } else {
                files->reject();
            }
        });
        control<QPushButton>(dialog, u"BrowseBtn"_s)->click();
        QVERIFY(driver.seen());
        QCOMPARE(title, u"Bild auswählen"_s);
        // Both sides go through QDir so that they compare in the same path form.
        QCOMPARE(directory, QDir(media.path()).path());
        // Only the start of the first filter is fixed. Any formats after it are free.
        QVERIFY2(firstFilter.startsWith(u"Multimedia (*.BMP *.JPG *.JIF *.DIB *.RLE *.TGA *.PCX"_s),
                 qPrintable(firstFilter));
        QCOMPARE(dialog.file(), ok ? file : u"alt.jpg"_s);
    }

    void personDialogShowsTheBox()
    {
        TGraphicElement box;
        box.displayName = u"Keller, Johann <Jakob>"_s;
        // Entry 0 becomes the marriage memo. Entries 2 to 5, empty ones included, are joined with
        // newlines into the person memo, and entry 1 is left out.
        box.lines = {u"oo 1900"_s, QString(), u"Johann"_s, u"Keller"_s, QString(), u"* 1870"_s};
        box.pictureFile = u"/medien/johann.jpg"_s;
        TGraphObjPerson dialog(u"/medien"_s);
        dialog.showBox(box);
        QCOMPARE(dialog.windowTitle(), u"Personenobjekt in Ahnengrafik"_s);
        const QStringList labels = labelTexts(dialog);
        for (const QString &l : {u"Person:"_s, u"Heirat:"_s, u"Bilddatei:"_s})
            QVERIFY2(labels.contains(l), qPrintable(l));
        QLineEdit *hint = control<QLineEdit>(dialog, u"personHint"_s);
        // The hint shows displayName verbatim, angle brackets included, and cannot be edited.
        QVERIFY(hint->isReadOnly());
        QCOMPARE(hint->text(), u"Keller, Johann <Jakob>"_s);
        QCOMPARE(control<QPlainTextEdit>(dialog, u"HeiratText"_s)->toPlainText(), u"oo 1900"_s);
        QCOMPARE(control<QPlainTextEdit>(dialog, u"PersonText"_s)->toPlainText(), u"Johann\nKeller\n\n* 1870"_s);
        QCOMPARE(control<QLineEdit>(dialog, u"Bilddatei"_s)->text(), u"/medien/johann.jpg"_s);
        QCOMPARE(control<QPushButton>(dialog, u"BrowseBtn"_s)->text(), u"Bilddatei &suchen"_s);
        QCOMPARE(dialog.partnershipText(), u"oo 1900"_s);
        QCOMPARE(dialog.personText(), u"Johann\nKeller\n\n* 1870"_s);
        QCOMPARE(dialog.pictureFile(), u"/medien/johann.jpg"_s);
    }

    // Return in either memo presses "&Speichern" and adds no line;
    // Ctrl+Return adds a line and keeps the dialog open.
    void personDialogReturnSaves_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<int>("key");
        QTest::newRow("Heirat, Return") << u"HeiratText"_s << int(Qt::Key_Return);
        QTest::newRow("Person, Return") << u"PersonText"_s << int(Qt::Key_Return);
        QTest::newRow("Person, Enter") << u"PersonText"_s << int(Qt::Key_Enter);
    }
    void personDialogReturnSaves()
    {
        QFETCH(QString, memo);
        QFETCH(int, key);
        TGraphObjPerson dialog{QString()};
        // The dialog must be shown and exposed so that the key events reach the focused memo.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QPlainTextEdit *edit = control<QPlainTextEdit>(dialog, memo);
        edit->setFocus();
        QTest::keyClicks(edit, u"Johann"_s);
        // Ctrl with Return or Enter inserts a line break and leaves the dialog open.
        QTest::keyClick(edit, Qt::Key(key), Qt::ControlModifier);
        QTest::keyClicks(edit, u"Keller"_s);
        QVERIFY(dialog.isVisible());
        QCOMPARE(edit->toPlainText(), u"Johann\nKeller"_s);
        // The plain key accepts and hides the dialog without adding a line, so the text is
        // unchanged.
        QTest::keyClick(edit, Qt::Key(key));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(edit->toPlainText(), u"Johann\nKeller"_s);
    }
};

QTEST_MAIN(TestGraphObjectDialogs)
#include "test_graphobjectdialogs.moc"
