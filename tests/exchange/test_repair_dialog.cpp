// The repair window's wiring: the chosen directory, the run as a job, the
// bars, the info line and the log. With KINLORE_SCREENSHOT_DIR set (and a
// real display) it saves the window after a run as repair-dialog.png.
#include "common/ScriptedUserInterface.h"
#include "exchange/TTUtilDlgM.h"
#include "store/DamageFixtures.h"
#include "store/TableDefinitions.h"
#include "store/TableSchema.h"
#include "store/engine/Table.h"
#include "store/engine/TableMaintenance.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestRepairDialog : public QObject
{
    Q_OBJECT
private slots:
    // Three kinds of damage are set up before the run: a header counter ahead of the rows, a
    // dropped index and a deleted table. The assertions then check each one against the dialog,
    // the log and an independent verify.
    void runsTheRepairAndShowsItsLog()
    {
        QTemporaryDir dir;
        // The five Link.DB rows are posted inside their own block, so the table object goes out of
        // scope before the file is changed directly underneath it.
        createMissingTables(dir.path());
        {
            TTable link;
            link.setDatabaseName(dir.path());
            link.setTableName(u"Link.DB"_s);
            link.open();
            for (int i = 0; i < 5; ++i) {
                link.insert();
                link.post();
            }
        }
        // Five rows were posted and only ids up to 3 survive, so the header still says 5 while the
        // highest used value is 3. That gap is the pair the log line below shows as 5 and 3.
        damage::exec(dir.filePath(u"Link.DB"_s), u"DELETE FROM data WHERE rowid > 3"_s);
        // Dropping this index is what the closing verify of Person.DB expects the repair to undo.
        damage::exec(dir.filePath(u"Person.DB"_s), u"DROP INDEX ix_4"_s);
        // A table file missing outright is reported in the log as not found rather than stopping
        // the run.
        QFile::remove(dir.filePath(u"fact.DB"_s));

        TScriptedUserInterface ui;
        // The single Yes accepts the first question, the safety copy; without it nothing would
        // start, as the cancel test shows.
        ui.answers = {TAnswer::Yes};
        TTUtilDlg dialog;
        QCOMPARE(dialog.windowTitle(), u"Datenbank Ueberprüfung und Reparatur"_s);
        auto *start = dialog.findChild<QPushButton *>(u"StartBtn"_s);
        // Start stays disabled until a directory has been set, and setDirectory is what enables
        // it.
        QVERIFY(!start->isEnabled());
        dialog.setDirectory(dir.path());
        QVERIFY(start->isEnabled());
        // The field shows the directory in native separators with a trailing separator appended.
        QCOMPARE(dialog.findChild<QLineEdit *>(u"dbDir"_s)->text(),
                 QDir::toNativeSeparators(dir.path()) + QDir::separator());

        dialog.show();
        // Every check after the click expects the run to be finished by the time click returns.
        start->click();
        // The safety copy, then each missing help list and the configuration file.
        QCOMPARE(ui.questions.size(), 9);
        QVERIFY(ui.questions[0].startsWith(u"Eine Kopie Ihrer Kinlore-Dateien"_s));
        // The configuration file is asked about second, and a help list such as Vorname.Lst exists
        // afterwards.
        QVERIFY(ui.questions[1].endsWith(u"Kinlore.kl\" wurde nicht gefunden!\n\nSie wird nun neu erstellt."_s));
        QVERIFY(QFile::exists(dir.filePath(u"Vorname.Lst"_s)));
        QCOMPARE(dialog.findChild<QLabel *>(u"MessageLB"_s)->text(), u"Reparatur ist abgeschlossen."_s);
        QCOMPARE(dialog.findChild<QLineEdit *>(u"TableLocEdit"_s)->text(),
                 QDir::toNativeSeparators(dir.filePath(u"source.DB"_s)));
        // All four phase bars must end at 100, not just the last one.
        for (const char *name : {"PBHeader", "PBIndexes", "PBData", "PBRebuild"})
            QCOMPARE(dialog.findChild<QProgressBar *>(QString::fromLatin1(name))->value(), 100);
        const QString log = dialog.findChild<QPlainTextEdit *>(u"Protokoll"_s)->toPlainText();
        QVERIFY(log.contains(u"lLastNo (from Table-Header)     5\nlTableAutoInc (last used value) 3\nFixing table ..."_s));
        QVERIFY(log.contains(u"fact.DB\" wurde nicht gefunden!"_s));
        // Only the AUTOINC correction produces an information box; the dropped index and the
        // missing table do not.
        QVERIFY(ui.log.contains(u"Table fixed"_s));   // the main window's log gets the lines too
        QCOMPARE(ui.informations, QStringList{u"Indexfehler (AUTOINC) wurde korrigiert."_s});
        // After the run Start is enabled again and the cancel button is disabled, ready for
        // another run.
        QVERIFY(start->isEnabled());
        QVERIFY(!dialog.findChild<QPushButton *>(u"AbbrechenBtn"_s)->isEnabled());
        const std::optional<TTableCheck> person =
            TTableMaintenance(dir.filePath(u"Person.DB"_s), kPersonTable.fieldDefs()).verify({});
        QVERIFY(person && person->missingIndexes.isEmpty());

        // Without the variable the test ends here; with it the paths in the fields and the log are
        // replaced before the grab.
        const QString shots = qEnvironmentVariable("KINLORE_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            // The directory as a user would have it, not the test's.
            dialog.findChild<QLineEdit *>(u"dbDir"_s)->setText(u"/home/jürgen/Kinlore/Familie/"_s);
            dialog.findChild<QLineEdit *>(u"TableLocEdit"_s)->setText(u"/home/jürgen/Kinlore/Familie/source.DB"_s);
            QPlainTextEdit *edit = dialog.findChild<QPlainTextEdit *>(u"Protokoll"_s);
            edit->setPlainText(edit->toPlainText().replace(dir.path(), u"/home/jürgen/Kinlore/Familie"_s));
            // The corrected counter of Link.DB at the top of the log.
            const QStringList lines = edit->toPlainText().split(u'\n');
            const qsizetype link = lines.indexOf(u"Testing /home/jürgen/Kinlore/Familie/Link.DB-autoinc"_s);
            // The scroll value counts lines here, so value link-1 puts the line before the Link.DB
            // check at the top of the view.
            edit->verticalScrollBar()->setValue(int(link) - 1);
            // The short wait lets the scroll and repaint land before the window is grabbed.
            QTest::qWait(200);
            QVERIFY(dialog.grab().save(QDir(shots).filePath(u"repair-dialog.png"_s)));
        }
    }

    // A Cancel on the first question must leave the directory byte for byte as it was, which the
    // tree hash before and after compares. The empty table field shows that no table was reached,
    // and Start must be usable again.
    void cancelledQuestionStartsNothing()
    {
        QTemporaryDir dir;
        createMissingTables(dir.path());
        const QByteArray before = damage::treeHash(dir.path());
        TScriptedUserInterface ui;
        ui.answers = {TAnswer::Cancel};
        TTUtilDlg dialog;
        dialog.setDirectory(dir.path());
        dialog.findChild<QPushButton *>(u"StartBtn"_s)->click();
        QCOMPARE(damage::treeHash(dir.path()), before);
        QVERIFY(dialog.findChild<QLineEdit *>(u"TableLocEdit"_s)->text().isEmpty());
        QVERIFY(dialog.findChild<QPushButton *>(u"StartBtn"_s)->isEnabled());
    }
};

QTEST_MAIN(TestRepairDialog)
#include "test_repair_dialog.moc"
