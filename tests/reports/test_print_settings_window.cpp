/*
 * Drives the print settings dialog TDruckEinstellungenDlg as a user would, against a
 * TConfiguration read from a small file written fresh for each test. A test finds controls by
 * object name within a page, changes them, and clicks VerwendenBtn, SpeichernBtn or WeiterBtn. It
 * then reads the configuration back or compares the file bytes with the bytes before.
 */
#include "common/ScriptedUserInterface.h"
#include "common/TestSupport.h"
#include "reports/AttrPrinter.h"
#include "reports/DruckEinstellungenM.h"
#include "shell/Configuration.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// The wiring of the print settings dialog: controls to fields, change flags,
// the picker's buttons and the three closing buttons. The rules behind them
// are tested on the core model.
class TestPrintSettingsWindow : public QObject
{
    Q_OBJECT

private:
    // Recreated by init() before every test, so each test works on its own copy of the file.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Its errors list is checked empty at the end of speichernWritesAndWeiterTakesNothing.
    std::unique_ptr<TScriptedUserInterface> m_ui;
    QString m_kl;

    // An unreadable file yields an empty array, so byte comparisons fail rather than throw.
    QByteArray fileBytes() const
    {
        QFile file(m_kl);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The dialog's pages are indexed by the TDruckPage value.
    static QWidget *page(TDruckEinstellungenDlg &dialog, TDruckPage p) { return dialog.pages()->widget(p); }
    template<class T>
    static T *control(TDruckEinstellungenDlg &dialog, TDruckPage p, const QString &name)
    {
        T *found = page(dialog, p)->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    static QPushButton *button(TDruckEinstellungenDlg &dialog, const QString &name)
    {
        // Searches the whole dialog, since the closing buttons lie outside the pages.
        return dialog.findChild<QPushButton *>(name);
    }
    static QStringList texts(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    static void select(QListWidget *list, const QStringList &titles)
    {
        list->clearSelection();
        for (const QString &title : titles)
            list->findItems(title, Qt::MatchExactly).value(0)->setSelected(true);
    }

private slots:
    // QtTest runs this before every test function.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_ui = std::make_unique<TScriptedUserInterface>();
        m_kl = m_dir->filePath(u"Test.kl"_s);
        // These raw bytes fix the start state the tests expect: a title, one integer in
        // [DruckPerson], one tree-list attribute and option 10 set to 1.
        writeBytes(m_kl, "[Allgemein]\r\nTitel=Familie Muster\r\n"
                         "[DruckPerson]\r\nint2=1\r\n"
                         "[DruckBaumList]\r\nAttribut0=5\r\n"
                         "[Options]\r\n10=1\r\n");
    }

    void opensAtTheGivenPageWithRanges()
    {
        TConfiguration config(m_kl);
        TDruckEinstellungenDlg dialog(config, pgRegister);
        // Eight pages, opened on the one passed to the constructor.
        QCOMPARE(dialog.pages()->count(), 8);
        QCOMPARE(dialog.pages()->currentIndex(), int(pgRegister));
        QCOMPARE(dialog.windowTitle(), u"Druck Einstellungen"_s);
        const struct
        {
            TDruckPage page;
            const char *name;
            int minimum, maximum, step;
        } ranges[] = {
            {pgAllgemein, "RandLinks", 0, 100, 5},
            {pgAllgemein, "AnzCopy", 1, 99, 1},
            {pgKarteiblatt, "pe_anzSpalten", 1, 99, 1},
            {pgBaumlisten, "bd_MaxGen", 1, 999, 2},
            {pgRegister, "rg_einruecken", 0, 100, 5},
            {pgFotoalbumKalender, "fa_zeilen", 1, 99, 1},
            {pgWebOrtsfamilienbuch, "htmlFotoCols", 1, 99, 2},
        };
        for (const auto &r : ranges) {
            const QSpinBox *box = control<QSpinBox>(dialog, r.page, QString::fromLatin1(r.name));
            QCOMPARE(box->minimum(), r.minimum);
            QCOMPARE(box->maximum(), r.maximum);
            QCOMPARE(box->singleStep(), r.step);
        }
        // The start number shows 1 when the file stores none.
        QCOMPARE(control<QLineEdit>(dialog, pgBaumlisten, u"StartNummerField"_s)->text(), u"1"_s);
    }

    void controlsStoreTheirFields()
    {
        TConfiguration config(m_kl);
        TDruckEinstellungenDlg dialog(config);
        auto *women = control<QCheckBox>(dialog, pgPersonenlisten, u"pl_AuchFrauen"_s);
        QVERIFY(!women->isChecked());   // bool1 on by default
        women->setChecked(true);
        auto *ratio = control<QSpinBox>(dialog, pgKarteiblatt, u"pe_hoeheZuBreite"_s);
        QCOMPARE(ratio->value(), 100);   // the stored 1
        ratio->setValue(150);
        control<QLineEdit>(dialog, pgBaumlisten, u"StartNummerField"_s)->setText(u"5"_s);   // no edit signal: not taken
        // Verwenden accepts the dialog and puts the changed fields into config.
        QTest::mouseClick(button(dialog, u"VerwendenBtn"_s), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(config.druckListOptions(TDruckListKind::PersonList).bools[0], false);
        QCOMPARE(config.druckListOptions(TDruckListKind::Person).ints[1], 150);
        // Option 10 from the file is still there after the dialog writes its fields.
        QCOMPARE(config.option(10), u"1"_s);
    }

    void pickerButtons()
    {
        TConfiguration config(m_kl);
        TDruckEinstellungenDlg dialog(config, pgBaumlisten);
        auto *available = control<QListWidget>(dialog, pgBaumlisten, u"VerfuegbareFelder"_s);
        auto *toPrint = control<QListWidget>(dialog, pgBaumlisten, u"ZuDruckendeFelder"_s);
        auto *add = control<QPushButton>(dialog, pgBaumlisten, u"AddBtn"_s);
        auto *remove = control<QPushButton>(dialog, pgBaumlisten, u"RemoveBtn"_s);
        auto *removeAll = control<QPushButton>(dialog, pgBaumlisten, u"RemoveAllBtn"_s);
        // The one attribute stored in the file shows as Bürgerort.
        QCOMPARE(texts(toPrint), QStringList{u"Bürgerort"_s});

        // Emptying the target list leaves nothing to remove, so both remove buttons are disabled.
        QTest::mouseClick(removeAll, Qt::LeftButton);
        QVERIFY(!remove->isEnabled());
        QVERIFY(!removeAll->isEnabled());
        select(available, {u"Vater"_s, u"Beruf & Ausbildung"_s});
        QTest::mouseClick(add, Qt::LeftButton);
        // Added titles land in the order of the available list, not in selection order.
        QCOMPARE(texts(toPrint), (QStringList{u"Beruf & Ausbildung"_s, u"Vater"_s}));
        QVERIFY(available->findItems(u"Vater"_s, Qt::MatchExactly).size() == 1);   // ">" copies
        QCOMPARE(available->selectedItems().size(), 1);   // the first row selected before
        QCOMPARE(available->row(available->selectedItems().first()),
                 available->row(available->findItems(u"Beruf & Ausbildung"_s, Qt::MatchExactly).first()));
        QVERIFY(remove->isEnabled());

        QTest::mouseClick(button(dialog, u"VerwendenBtn"_s), Qt::LeftButton);
        // Stored as attribute codes in list order, one code for each title added.
        QCOMPARE(config.druckListOptions(TDruckListKind::BaumList).Attribute, (QStringList{u"101"_s, u"26"_s}));

        // A second dialog on the same config checks that adding a title already present does not
        // duplicate it, and that Add all empties the available list and disables both add buttons.
        TDruckEinstellungenDlg again(config, pgBaumlisten);
        auto *available2 = control<QListWidget>(again, pgBaumlisten, u"VerfuegbareFelder"_s);
        auto *toPrint2 = control<QListWidget>(again, pgBaumlisten, u"ZuDruckendeFelder"_s);
        select(available2, {u"Datenbank-Id"_s});
        QTest::mouseClick(control<QPushButton>(again, pgBaumlisten, u"AddBtn"_s), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(again, pgBaumlisten, u"AddAllBtn"_s), Qt::LeftButton);
        QCOMPARE(texts(toPrint2).count(u"Vater"_s), 1);
        QCOMPARE(texts(toPrint2).count(u"Datenbank-Id"_s), 1);
        QCOMPARE(available2->count(), 0);
        QVERIFY(!control<QPushButton>(again, pgBaumlisten, u"AddBtn"_s)->isEnabled());
        QVERIFY(!control<QPushButton>(again, pgBaumlisten, u"AddAllBtn"_s)->isEnabled());
    }

    void verwendenAfterOneChangedPageLeavesTheRestAndTheFile()
    {
        TConfiguration config(m_kl);
        const QByteArray before = fileBytes();
        const QStringList treeAttributes = config.druckListOptions(TDruckListKind::BaumList).Attribute;
        TDruckEinstellungenDlg dialog(config);
        control<QSpinBox>(dialog, pgRegister, u"rg_einruecken"_s)->setValue(25);
        QTest::mouseClick(button(dialog, u"VerwendenBtn"_s), Qt::LeftButton);
        // Verwenden changes only the in-memory configuration; the file keeps its bytes.
        QCOMPARE(fileBytes(), before);
        QCOMPARE(config.druckListOptions(TDruckListKind::Register).Einruecken, 25);
        // Values on pages that were not touched stay as they were.
        QCOMPARE(config.druckListOptions(TDruckListKind::BaumList).Attribute, treeAttributes);
        QCOMPARE(config.druckListOptions(TDruckListKind::Person).ints[1], 1);
    }

    void speichernWritesAndWeiterTakesNothing()
    {
        {
            TConfiguration config(m_kl);
            TDruckEinstellungenDlg dialog(config);
            // chooseFont is replaced with a fixed answer, so no font dialog opens.
            dialog.chooseFont = [](const QFont &) { return std::optional<QFont>(QFont(u"Courier New"_s, 12)); };
            auto *setzen = control<QPushButton>(dialog, pgBaumlisten, u"FontBtn"_s);   // of the data font
            QCOMPARE(setzen->text(), u"Setzen ..."_s);
            QTest::mouseClick(setzen, Qt::LeftButton);
            QTest::mouseClick(button(dialog, u"SpeichernBtn"_s), Qt::LeftButton);
        }
        TConfiguration reread(m_kl);
        QCOMPARE(reread.druckListOptions(TDruckListKind::BaumList).DatenFont.Name, u"Courier New"_s);
        QCOMPARE(reread.druckListOptions(TDruckListKind::BaumList).DatenFont.Size, 12);
        // Saving rewrites the file but keeps the [Allgemein] title.
        QVERIFY(fileBytes().contains("Titel=Familie Muster"));

        const QByteArray saved = fileBytes();
        TDruckEinstellungenDlg dialog(reread);
        control<QCheckBox>(dialog, pgRegister, u"rg_DrawBox"_s)->setChecked(false);
        control<QSpinBox>(dialog, pgAllgemein, u"RandLinks"_s)->setValue(50);
        // Weiter rejects the dialog: neither the config nor the file takes the two changes.
        QTest::mouseClick(button(dialog, u"WeiterBtn"_s), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(reread.druckListOptions(TDruckListKind::Register).drawBox, true);
        QCOMPARE(reread.druckAllgemeinOptions().RandLinks, 10);
        QCOMPARE(fileBytes(), saved);
        QVERIFY(m_ui->errors.isEmpty());
    }
};

QTEST_MAIN(TestPrintSettingsWindow)
#include "test_print_settings_window.moc"
