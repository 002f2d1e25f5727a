/*
 * Checks the GEDCOM import window as the carrier of options and messages. The first test writes a
 * small UTF-8 file with two persons and an unknown user tag, and opens the window on it. It checks
 * that the file's header source is shown in the preview and that the default options are set.
 * Start is then clicked; it must disable itself, enable saving the message list, report the
 * import, and leave both persons in the database. The second test shows that a file that cannot be
 * read leaves Start disabled.
 */
#include "gedcom/GedImportM.h"
#include "store/AhnenDB.h"
#include "store/TableDefinitions.h"
#include "base/UserInterface.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// The import window moves options in and messages out; the import itself is
// tested without a window.
class TestGedImportWindow : public QObject
{
    Q_OBJECT
private slots:
    void previewsImportsAndListsMessages()
    {
        QTemporaryDir dir;
        createMissingTables(dir.path());
        TAhnenDB db(dir.path());
        const QString ged = dir.filePath(u"probe.ged"_s);
        QFile file(ged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(u"0 HEAD\n1 SOUR Probe\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Rösli /Bühler/\n1 SEX F\n"
                                  "1 _HOBBY Jodeln\n0 @I2@ INDI\n1 NAME Köbi /Bühler/\n1 SEX M\n0 TRLR\n"_s
                       .toUtf8());
        file.close();

        TGedImport window(ged);
        auto *info = window.findChild<QPlainTextEdit *>(u"DateiInfo"_s);
        QVERIFY(info);
        // QVERIFY2 prints the preview text on failure.
        QVERIFY2(info->toPlainText().contains(u"Probe"_s), qPrintable(info->toPlainText()));
        QCOMPARE(window.options().userTags, TGedUserTags::Fields);
        QVERIFY(window.options().readRefn);

        // No question about the unknown tag's title in this run.
        window.findChildren<QCheckBox *>().at(0)->setChecked(false);
        auto *start = window.findChild<QPushButton *>(u"StartBtn"_s);
        auto *save = window.findChild<QPushButton *>(u"SaveListBtn"_s);
        // Nothing can be saved before an import has produced messages.
        QVERIFY(!save->isEnabled());
        start->click();
        QVERIFY(!start->isEnabled());
        QVERIFY(save->isEnabled());
        QVERIFY(window.messages().contains(u"GEDCOM-Datei ist eingelesen!"_s));
        // The two INDI records become store persons 1 and 2 in record order.
        QVERIFY(db.existsPerson(1));
        QVERIFY(db.existsPerson(2));
        QCOMPARE(db.getPerson(1)->Vorname, u"Rösli"_s);
        QCOMPARE(db.getPerson(2)->Nachname, u"Bühler"_s);
    }

    void aFileThatCannotBeReadDisablesStart()
    {
        QTemporaryDir dir;
        createMissingTables(dir.path());
        TAhnenDB db(dir.path());
        TGedImport window(dir.filePath(u"fehlt.ged"_s));
        // The file does not exist in the fresh directory.
        QVERIFY(!window.findChild<QPushButton *>(u"StartBtn"_s)->isEnabled());
    }
};

QTEST_MAIN(TestGedImportWindow)
#include "test_gedimport_window.moc"

using namespace Qt::StringLiterals;
