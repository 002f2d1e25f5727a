// The wiring of the two archive windows: enabling rules, what they hand to
// the core, and what they show afterwards.
#include "ArchiveTestSupport.h"
#include "common/ScriptedUserInterface.h"
#include "exchange/ArchiveDialogsM.h"
#include "exchange/ArchiveNames.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestArchiveDialogs : public QObject
{
    Q_OBJECT
private:
    // A database directory with one table, a configuration and one media file.
    static QString makeDatabase(const QTemporaryDir &dir)
    {
        // mkpath also creates the db folder itself, so createPersonTable below writes into a
        // directory that already exists.
        QDir(dir.path()).mkpath(u"db/media"_s);   // the default media folder: no Media-Dir
        const QString db = dir.filePath(u"db"_s);
        createPersonTable(db, 3);
        QFile config(db + u"/Kinlore.kl"_s);
        // The title written here is the one the backup test passes to the dialog and uses to build
        // the expected default archive name.
        if (config.open(QIODevice::WriteOnly))
            config.write("[Allgemein]\nTitel='Familie Meier (CH)'\n");
        QFile media(db + u"/media/bild.jpg"_s);
        if (media.open(QIODevice::WriteOnly))
            media.write("jpg");
        // The dialogs take the config file path as the database, and a successful run hands this
        // same path back through databaseToOpen.
        return db + u"/Kinlore.kl"_s;
    }

private slots:
    void initTestCase()
    {
        // QSettings() with no arguments uses this organization name, so the test keeps its
        // settings apart, and removing the Archiv group drops any value an earlier run left for
        // lastArchiveFolder.
        QCoreApplication::setOrganizationName(u"KinloreTest"_s);
        QSettings().remove(u"Archiv"_s);
    }

    void backupDialogProposesANameAndWrites()
    {
        QTemporaryDir dir;
        const QString config = makeDatabase(dir);
        // The errors, informations, questions and answers lists on this object are what the checks
        // below read after each click.
        TScriptedUserInterface ui;
        TDBExporto dialog(config, u"Familie Meier (CH)"_s);
        QCOMPARE(dialog.windowTitle(), u"Datenbank-Archiv erstellen"_s);
        auto *filename = dialog.findChild<QLineEdit *>(u"Filename"_s);
        auto *exportBtn = dialog.findChild<QPushButton *>(u"ExportBtn"_s);
        auto *data = dialog.findChild<QCheckBox *>(u"DataChbx"_s);
        auto *media = dialog.findChild<QCheckBox *>(u"MediaChbx"_s);
        QVERIFY(data->isChecked() && media->isChecked());
        QVERIFY(dialog.findChild<QCheckBox *>(u"OpenDB"_s)->isChecked());
        QVERIFY(dialog.findChild<QLineEdit *>(u"databaseEdit"_s)->isReadOnly());
        // The check uses endsWith because the proposed name is the default archive name with a
        // folder in front of it.
        QVERIFY(filename->text().endsWith(defaultArchiveName(u"Familie Meier (CH)"_s, QDate::currentDate())));
        QVERIFY(exportBtn->isEnabled());

        // Export needs at least one of data or media checked and a non-empty file name: both
        // unchecked disables it, media alone enables it again, and clearing the name disables it.
        data->setChecked(false);
        media->setChecked(false);
        QVERIFY(!exportBtn->isEnabled());
        media->setChecked(true);
        QVERIFY(exportBtn->isEnabled());
        filename->clear();
        QVERIFY(!exportBtn->isEnabled());

        data->setChecked(true);
        // The aus folder does not exist yet, so the successful write below shows that export
        // creates missing folders and accepts native separators.
        filename->setText(QDir::toNativeSeparators(dir.filePath(u"aus/sicherung.zip"_s)));
        exportBtn->click();
        QCOMPARE(ui.errors, QStringList());
        QCOMPARE(ui.informations, QStringList{u"Archiv-Datei wurde erfolgreich geschrieben."_s});
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // OpenDB is checked by default, so the accepted dialog hands back the config path it was
        // given.
        QCOMPARE(dialog.databaseToOpen(), config);
        // The table file lies at the archive root and media files keep their media/ prefix.
        const QMap<QString, QByteArray> entries = readZip(dir.filePath(u"aus/sicherung.zip"_s));
        QVERIFY(entries.contains(u"Person.DB"_s));
        QCOMPARE(entries.value(u"media/bild.jpg"_s), QByteArray("jpg"));
        // The stored folder is compared in forward-slash form, although the name was entered with
        // native separators.
        QCOMPARE(lastArchiveFolder(), dir.filePath(u"aus"_s));
    }

    void backupDialogShowsTheFailure()
    {
        QTemporaryDir dir;
        const QString config = makeDatabase(dir);
        // With the default media folder gone, the export reports a media-directory error instead
        // of writing.
        QDir(dir.filePath(u"db/media"_s)).removeRecursively();
        TScriptedUserInterface ui;
        // An empty title is accepted, so the title is not needed for the failure path.
        TDBExporto dialog(config, QString());
        dialog.findChild<QLineEdit *>(u"Filename"_s)->setText(dir.filePath(u"a.zip"_s));
        dialog.findChild<QPushButton *>(u"ExportBtn"_s)->click();
        QCOMPARE(ui.errors.size(), 1);
        QVERIFY(ui.errors[0].startsWith(u"Ihr Media-Verzeichnis"_s));
        QVERIFY(ui.informations.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));   // stays open
        // After a failure no database is offered for opening.
        QVERIFY(dialog.databaseToOpen().isEmpty());
    }

    void restoreDialogFollowsTheDataFolderAndRestores()
    {
        QTemporaryDir dir;
        const QString config = makeDatabase(dir);
        TScriptedUserInterface ui;
        {
            // The backup dialog lives in its own scope so that it is gone before the restore
            // dialog opens, and a.zip is left as the restore input.
            TDBExporto backup(config, QString());
            backup.findChild<QLineEdit *>(u"Filename"_s)->setText(dir.filePath(u"a.zip"_s));
            backup.findChild<QPushButton *>(u"ExportBtn"_s)->click();
        }
        // Clearing the backup message leaves only the restore message for the later exact
        // comparison.
        ui.informations.clear();

        TDBImporto dialog;
        QCOMPARE(dialog.windowTitle(), u"Datenbank-Archiv lesen"_s);
        auto *importBtn = dialog.findChild<QPushButton *>(u"ImportBtn"_s);
        auto *filename = dialog.findChild<QLineEdit *>(u"Filename"_s);
        auto *dataDir = dialog.findChild<QLineEdit *>(u"DataDirEdit"_s);
        auto *mediaDir = dialog.findChild<QLineEdit *>(u"MediaDirEdit"_s);
        // The file name field is read-only for the user, but setText still fills it from code.
        QVERIFY(filename->isReadOnly());
        QVERIFY(!dialog.findChild<QCheckBox *>(u"AdjustConfigBtn"_s)->isVisibleTo(&dialog));
        QVERIFY(!importBtn->isEnabled());
        filename->setText(dir.filePath(u"a.zip"_s));
        QVERIFY(!importBtn->isEnabled());   // no data folder yet
        const QString target = dir.filePath(u"ziel"_s);
        dataDir->setText(QDir::toNativeSeparators(target));
        // Typing a data folder also fills the media folder with that folder plus /media.
        QCOMPARE(mediaDir->text(), QDir::toNativeSeparators(target + u"/media"_s));
        QVERIFY(importBtn->isEnabled());
        // An empty media folder does not block import while media is unchecked, but once media is
        // checked again it disables the button.
        dialog.findChild<QCheckBox *>(u"MediaChbx"_s)->setChecked(false);
        mediaDir->clear();
        QVERIFY(importBtn->isEnabled());
        dialog.findChild<QCheckBox *>(u"MediaChbx"_s)->setChecked(true);
        QVERIFY(!importBtn->isEnabled());
        // A media folder other than the default: the media file ends up in bilder rather than
        // media.
        mediaDir->setText(target + u"/bilder"_s);

        importBtn->click();
        QCOMPARE(ui.errors, QStringList());
        QCOMPARE(ui.informations, QStringList{u"Archiv-Datei wurde erfolgreich eingelesen."_s});
        // The restored config file is placed in the data folder and offered for opening.
        QCOMPARE(dialog.databaseToOpen(), target + u"/Kinlore.kl"_s);
        QVERIFY(QFile::exists(target + u"/Person.DB"_s));
        QVERIFY(QFile::exists(target + u"/bilder/bild.jpg"_s));

        // Into the same folder again: the warning, and "Abbrechen" keeps the
        // window open with nothing changed.
        TDBImporto again;
        again.findChild<QLineEdit *>(u"Filename"_s)->setText(dir.filePath(u"a.zip"_s));
        again.findChild<QLineEdit *>(u"DataDirEdit"_s)->setText(target);
        // The scripted Cancel answers the overwrite question, and the questions list is cleared so
        // only this run's question is counted.
        ui.answers = {TAnswer::Cancel};
        ui.questions.clear();
        // The snapshot of the folder before the import lets the check below show that nothing was
        // written after Cancel.
        const QMap<QString, QByteArray> before = treeOf(target);
        again.findChild<QPushButton *>(u"ImportBtn"_s)->click();
        QCOMPARE(ui.questions.size(), 1);
        QVERIFY(ui.questions[0].startsWith(u"Achtung: In Ihrem Verzeichnis"_s));
        QCOMPARE(again.result(), int(QDialog::Rejected));
        QCOMPARE(treeOf(target), before);
    }
};

QTEST_MAIN(TestArchiveDialogs)
#include "test_archive_dialogs.moc"
