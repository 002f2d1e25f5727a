/*
 * Checks the GEDCOM export dialog by the object names of its widgets, against a store built in a
 * temporary directory. The first test checks the defaults, then picks the second radio button of
 * the character-set and user-tag groups and starts the export. It then reads back the written
 * bytes: ANSEL text with CRLF line ends, and the name typed into the dialog. The second test
 * replaces the static showPersonSelection hook with a lambda to see that the selection button
 * calls it and switches to "selected persons". It then checks that starting with nothing selected
 * writes no file and only a message.
 */
#include "gedcom/GedExportM.h"
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"

#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestGedExportDialog : public QObject
{
    Q_OBJECT
private slots:
    void exportsOnceWithTheChosenOptions()
    {
        QTemporaryDir dir;
        // Default store settings are set before the tables are created, so options left over from
        // another test in this process do not change the export.
        setStoreSettings(TStoreSettings());
        createMissingTables(dir.path());
        TAhnenDB db(dir.path());
        TPersonDetail p;
        p.Vorname = u"Anna"_s;
        p.Nachname = u"Müller"_s;
        p.BuergerOrt = u"Zürich"_s;
        // One person with a BuergerOrt, which the export is expected to write as a NOTE line.
        p.insert();

        const QString file = dir.filePath(u"aus.ged"_s);
        TGedExport dialog(file, nullptr);
        QCOMPARE(dialog.windowTitle(), u"GEDCOM-Datei Export"_s);
        QCOMPARE(dialog.findChild<QLineEdit *>(u"Filename"_s)->text(), file);
        QVERIFY(dialog.findChild<QRadioButton *>(u"ExportAll"_s)->isChecked());
        QVERIFY(dialog.userTagsAsFields());
        QVERIFY(!dialog.declareAnsel());

        dialog.findChild<QLineEdit *>(u"Name"_s)->setText(u"Hans Zürcher"_s);
        // The second button of each group selects ANSEL and turns off user tags as fields, as the
        // two checks after this step confirm.
        dialog.findChild<QGroupBox *>(u"Zeichensatz"_s)->findChildren<QRadioButton *>().at(1)->setChecked(true);
        dialog.findChild<QGroupBox *>(u"UserDefTags"_s)->findChildren<QRadioButton *>().at(1)->setChecked(true);
        QVERIFY(dialog.declareAnsel());
        QVERIFY(!dialog.userTagsAsFields());

        auto *start = dialog.findChild<QPushButton *>(u"StartBtn"_s);
        QVERIFY(start->isDefault());
        start->click();
        // Start stays disabled after one run, so a second click cannot export again.
        QVERIFY(!start->isEnabled());
        QVERIFY(dialog.findChild<QPlainTextEdit *>(u"Memo"_s)->toPlainText().contains(u"GEDCOM-Datei geschrieben."_s));

        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.contains("1 CHAR ANSEL\r\n"));
        // ANSEL writes "ü" as the combining diaeresis byte 0xE8 before the base letter "u".
        QVERIFY(bytes.contains("1 NAME Hans Z\xE8urcher\r\n"));
        QVERIFY(bytes.contains("1 NOTE B\xE8urgerort: Z\xE8urich\r\n"));
    }

    void selectedWithoutSelectionSaysSo()
    {
        QTemporaryDir dir;
        createMissingTables(dir.path());
        TAhnenDB db(dir.path());
        TGedExport dialog(dir.filePath(u"aus.ged"_s), nullptr);
        bool shown = false;
        TGedExport::showPersonSelection() = [&shown] { shown = true; };
        dialog.findChild<QPushButton *>(u"selectPersonBtn"_s)->click();
        // The hook is reset before any check can fail, so the lambda holding a local's reference
        // does not outlive this test.
        TGedExport::showPersonSelection() = nullptr;
        QVERIFY(shown);
        QVERIFY(dialog.findChild<QRadioButton *>(u"ExportSelected"_s)->isChecked());
        QVERIFY(!dialog.findChild<QRadioButton *>(u"ExportAll"_s)->isChecked());
        dialog.findChild<QPushButton *>(u"StartBtn"_s)->click();
        QVERIFY(dialog.findChild<QPlainTextEdit *>(u"Memo"_s)->toPlainText().contains(u"Personenauswahl"_s));
        QVERIFY(!QFile::exists(dir.filePath(u"aus.ged"_s)));
    }
};

QTEST_MAIN(TestGedExportDialog)
#include "test_gedexport_dialog.moc"
