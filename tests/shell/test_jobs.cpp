// Long jobs in the running program: a GEDCOM import that is stopped by
// closing the database, by closing the main window or by "&Abbrechen", and
// one that fails on the engine. Each must end at its next safe point and
// leave the database exactly as it was before the import.
#include "base/JobRunner.h"
#include "base/UserInterface.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestFamily.h"
#include "gedcom/AhnenImportTarget.h"
#include "gedcom/GedImportM.h"
#include "gedcom/GedImporter.h"
#include "base/IniFile.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "shell/DeskViewM.h"
#include "shell/JobRunnerM.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"
#include "store/TableDefinitions.h"
#include "store/engine/Table.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A GEDCOM file of `persons` persons: couples with two children each.
void writeGeneratedGedcom(const QString &path, int persons)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << "0 HEAD\n1 SOUR Test\n1 CHAR UTF-8\n";
    int family = 0;
    for (int id = 1; id + 3 <= persons; id += 4) {
        for (int k = 0; k < 4; ++k)
            out << "0 @I" << id + k << "@ INDI\n1 NAME Person" << id + k << " /Müller" << (id + k) % 97
                << "/\n1 SEX " << (k % 2 ? 'F' : 'M') << "\n1 BIRT\n2 DATE " << 1 + k << " MAR "
                << 1800 + (id + k) % 200 << "\n2 PLAC Zürich\n";
        out << "0 @F" << ++family << "@ FAM\n1 HUSB @I" << id << "@\n1 WIFE @I" << id + 1 << "@\n1 CHIL @I"
            << id + 2 << "@\n1 CHIL @I" << id + 3 << "@\n";
    }
    out << "0 TRLR\n";
}

// Answers every message box that opens with its default button (Yes for
// the "already holds data" question) and remembers its text.
class TBoxAnswerer : public QObject
{
public:
    TBoxAnswerer()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            texts << box->text();
            QAbstractButton *button = box->button(QMessageBox::Yes);
            if (!button)
                button = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
            button->click();
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};

int personCount(const QString &databaseDir)
{
    TAhnenDB db(databaseDir);
    db.personTable().cancelRange();
    return int(db.personTable().recordCount());
}

} // namespace

class TestJobs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        installAccessLayerHooks();
        QVERIFY(m_dir.isValid());
        m_big = m_dir.filePath(u"gross.ged"_s);
        writeGeneratedGedcom(m_big, 20000);
        m_small = m_dir.filePath(u"klein.ged"_s);
        writeGeneratedGedcom(m_small, 8);
    }

    // Creates a database holding the eight persons of the small file.
    void init()
    {
        m_dbDir = m_dir.filePath(u"db%1"_s.arg(++m_round));
        QVERIFY(createDatabase(m_dbDir, m_dbDir + u"/Media"_s, u"Familie Muster"_s));
        m_kl = m_dbDir + u"/Kinlore.kl"_s;
        TIniFile ini(m_kl);
        ini.writeString(u"Options"_s, u"8"_s, u"False"_s);   // no tip of the day
        QVERIFY(ini.updateFile());
        {
            TAhnenDB db(m_dbDir);
            TAhnenImportTarget target(db);
            TGedImporter importer(m_small, target);
            importer.options.askForTagTitles = false;
            QVERIFY(importer.run().started);
        }
        QCOMPARE(personCount(m_dbDir), 8);
    }

    // The three ways to stop an import while it runs. Each time the import
    // must end early (far fewer than its 20,000 persons were read), nothing
    // it wrote may stay, and the program goes on without a crash.
    void stoppingAnImportKeepsTheDatabaseAsBefore_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Datenbank schliessen") << u"database"_s;
        QTest::newRow("Hauptfenster schliessen") << u"mainWindow"_s;
        QTest::newRow("Abbrechen") << u"cancel"_s;
    }

    void stoppingAnImportKeepsTheDatabaseAsBefore()
    {
        QFETCH(QString, how);
        TBoxAnswerer boxes;
        TDeskView desk;
        desk.show();
        QVERIFY(desk.openDatabase(m_kl, false));

        auto *window = new TGedImport(m_big);
        QPointer<TGedImport> guard(window);
        QMdiSubWindow *frame = desk.mdiArea()->addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->show();
        window->findChildren<QCheckBox *>().at(0)->setChecked(false);   // no questions about tags

        bool closedAtOnce = true;
        bool stillRunning = false;
        QTimer::singleShot(300, &desk, [&] {
            stillRunning = jobRunner().isRunning();
            if (how == u"database")
                desk.action(u"Schliessen1"_s)->trigger();
            else if (how == u"mainWindow")
                closedAtOnce = desk.close();
            else
                window->findChild<QPushButton *>(u"AbbrechenBtn"_s)->click();
        });
        QTest::mouseClick(window->findChild<QPushButton *>(u"StartBtn"_s), Qt::LeftButton);
        QVERIFY2(stillRunning, "the import ended before it could be stopped");
        QVERIFY(!jobRunner().isRunning());

        if (how == u"cancel") {
            QVERIFY(guard);
            QVERIFY2(window->messages().contains(u"Der Import wurde abgebrochen. Die Datenbank ist unverändert."_s),
                     qPrintable(window->messages().join(u'\n')));
            QVERIFY(TheDatabase);
            TheDatabase->personTable().cancelRange();
            QCOMPARE(TheDatabase->personTable().recordCount(), 8);
            QVERIFY(desk.closeDatabaseByUser());
        } else {
            // The close waited for the job and happens now.
            QTRY_VERIFY(!TheConfiguration);
            QTRY_VERIFY(guard.isNull());
            if (how == u"mainWindow") {
                QVERIFY(!closedAtOnce);
                QTRY_VERIFY(!desk.isVisible());
            }
        }
        QVERIFY(!TheConfiguration);
        QCOMPARE(personCount(m_dbDir), 8);
        // Every remaining person still has its keywords, and none of the
        // import's keywords stayed.
        TAhnenDB db(m_dbDir);
        db.keyTable().cancelRange();
        const qint64 keywords = db.keyTable().recordCount();
        db.clearKeywordTable();
        QVERIFY(db.rebuildKeywordIndex(false));
        QCOMPARE(db.keyTable().recordCount(), keywords);
    }

    // The table cannot be written in the middle of the import: the import
    // ends with the engine's text in an error box, the message list has no
    // success summary, and the database is as before.
    void anEngineFailureEndsTheImportWithItsText()
    {
        TScriptedUserInterface ui;
        {
            TAhnenDB db(m_dbDir);   // the open database while it lives
            TGedImport window(m_small);
            window.findChildren<QCheckBox *>().at(0)->setChecked(false);
            ui.answers << TAnswer::Yes;   // add to the data already there
            engineInjectWriteFailure(5);
            window.StartBtnClick();
            engineInjectWriteFailure(-1);
            QCOMPARE(ui.errors.size(), 1);
            QVERIFY2(ui.errors.first().startsWith(u"Fehler: Kein Speicherplatz mehr auf dem Datenträger von "_s),
                 qPrintable(ui.errors.first()));
            QVERIFY(!window.messages().contains(u"GEDCOM-Datei ist eingelesen!"_s));
            QVERIFY2(window.messages().contains(u"Der Import ist fehlgeschlagen. Die Datenbank ist unverändert."_s),
                     qPrintable(window.messages().join(u'\n')));
            // The tables stay usable after the failed write.
            db.personTable().cancelRange();
            QCOMPARE(db.personTable().recordCount(), 8);
            QVERIFY(insertTestPerson(u"Neue"_s, u"Person"_s, 1) > 0);
        }
        QCOMPARE(personCount(m_dbDir), 9);
    }

    // Jobs do not nest: a second one is refused with the first one's name,
    // and the window that tried stays ready to start later.
    void aSecondJobIsRefusedWhileOneRuns()
    {
        TScriptedUserInterface ui;
        TAhnenDB db(m_dbDir);
        TGedImport window(m_small);
        auto *start = window.findChild<QPushButton *>(u"StartBtn"_s);
        bool startStaysEnabled = false;
        guiJobRunner().run(u"Erste Arbeit"_s, [&] {
            start->click();
            startStaysEnabled = start->isEnabled();
            return true;
        });
        QVERIFY(startStaysEnabled);
        QCOMPARE(ui.errors, QStringList{u"„Erste Arbeit“ läuft noch. Bitte warten Sie, bis diese Arbeit beendet ist."_s});
        db.personTable().cancelRange();
        QCOMPARE(db.personTable().recordCount(), 8);
    }

private:
    QTemporaryDir m_dir;
    QString m_big;
    QString m_small;
    QString m_dbDir;
    QString m_kl;
    int m_round = 0;
};

QTEST_MAIN(TestJobs)
#include "test_jobs.moc"
