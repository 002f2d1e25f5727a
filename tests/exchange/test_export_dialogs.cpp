// The wiring of the three export dialogs: their controls at first, what
// they hand to the core, the closing message, the locked buttons and the
// settings they store.
#include "common/TestSupport.h"
#include "common/ViewTestBed.h"
#include "base/ProgramDirectory.h"
#include "base/TextFile.h"
#include "exchange/FokoExport.h"
#include "exchange/SurnameExportDlgM.h"
#include "exchange/TextExport.h"
#include "exchange/TextExportDlgM.h"
#include "shell/Configuration.h"
#include "shell/PersonMime.h"
#include "store/StoreSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestExportDialogs : public QObject
{
    Q_OBJECT
private:
    // These fields are rebuilt in init and torn down in cleanup, so each test gets a fresh
    // database and configuration.
    std::unique_ptr<TViewTestBed> m_bed;
    std::unique_ptr<TConfiguration> m_config;
    QString m_kl;

    // Stores both GeburtOrt and Ort from one place and returns the Id that insert assigned.
    int addPerson(const QString &nachname, quint8 sex, int vater, const GenDate &geburt, const QString &ort)
    {
        TPersonDetail p;
        p.Nachname = nachname;
        p.Geschlecht = sex;
        p.Vater = vater;
        p.Geburt = geburt;
        p.GeburtOrt = ort;
        p.Ort = ort;
        p.insert();
        return p.Id;
    }

private slots:
    void init()
    {
        setStoreSettings(TStoreSettings());
        m_bed = std::make_unique<TViewTestBed>();
        m_kl = m_bed->dir.filePath(u"Kinlore.kl"_s);
        // The member number, name and address lines are the values the FOKO and Tiny Tafel dialogs
        // are checked to show.
        writeBytes(m_kl, "[Allgemein]\nTitel=Familie Muster\n[Benutzer]\nMitgliedNr=77\nName=Hans Muster\n"
                         "Adresse1=Hauptstrasse 1\nAdresse2=3000 Bern\n");
        m_config = std::make_unique<TConfiguration>(m_kl);
        // The global points at the member, so cleanup must null it before resetting the member to
        // avoid leaving it dangling.
        TheConfiguration = m_config.get();
        // The first Meier is the father of the second, and the text export shows him with Id 1;
        // the drop test below uses 2 for the Basel Meier.
        const int vater = addPerson(u"Meier"_s, 0, 0, u"1820.01.01"_s, u"Bern"_s);
        addPerson(u"Meier"_s, 0, vater, u"1850.01.01"_s, u"Basel"_s);
        addPerson(u"Abt"_s, 1, 0, u"1900.01.01"_s, u"Chur"_s);
    }
    void cleanup()
    {
        TheConfiguration = nullptr;
        m_config.reset();
        m_bed.reset();
    }

    void textDialogWritesAndCloses()
    {
        QTemporaryDir out;
        // The dialog deletes itself after a successful save, and QPointer turns null when that
        // happens.
        QPointer<TExpTextdateiDlg> dialog = new TExpTextdateiDlg;
        dialog->showIn(m_bed->manager->mdiArea());
        QCOMPARE(dialog->windowTitle(), u"Textdatei Export"_s);
        QVERIFY(dialog->Feldnamen->isChecked() && dialog->Kommentare->isChecked());
        QCOMPARE(dialog->Zeilenumbruch->checkedId(), 0);
        QCOMPARE(dialog->Trennzeichen->checkedId(), 0);
        QCOMPARE(dialog->Dateiendung->checkedId(), 0);
        QVERIFY(dialog->dir1->isReadOnly());
        QCOMPARE(dialog->directory(), defaultTextExportDirectory());

        dialog->setDirectory(out.path());
        // Button 1 in each group selects tab separator, .txt extension and line-break mode 1, as
        // options() then reports.
        dialog->Trennzeichen->button(1)->setChecked(true);
        dialog->Dateiendung->button(1)->setChecked(true);
        dialog->Zeilenumbruch->button(1)->setChecked(true);
        dialog->Feldnamen->setChecked(false);
        const TTextExportOptions o = dialog->options();
        QCOMPARE(o.separator, QChar(u'\t'));
        QCOMPARE(o.extension, u".txt"_s);
        QCOMPARE(o.Zeilenumbruch, 1);
        QVERIFY(!o.Feldnamen && o.Kommentare);
        // The title comes from the configuration written in init, not from the dialog's controls.
        QCOMPARE(o.title, u"Familie Muster"_s);

        dialog->SaveBtn->click();
        QCOMPARE(m_bed->ui.errors, QStringList());
        QCOMPARE(m_bed->ui.informations, QStringList{textExportMessage(u".txt"_s, out.path())});
        // The file begins with a UTF-8 byte order mark and then the first record, Id 1 and the
        // quoted name, with no header line because Feldnamen is off.
        QVERIFY(readBytes(QDir(out.path()).filePath(u"person.txt"_s)).startsWith("\xEF\xBB\xBF" "1\t\"Meier\"\t"));
        // Deferred deletes run only when posted events are processed, so this flush lets the check
        // below see the deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
    }

    void textDialogStaysOpenAfterAFailure()
    {
        QTemporaryDir out;
        QPointer<TExpTextdateiDlg> dialog = new TExpTextdateiDlg;
        dialog->showIn(m_bed->manager->mdiArea());
        dialog->setDirectory(out.filePath(u"fehlt"_s));
        // A missing target folder makes SaveBtnClick return false with an error, and the dialog
        // stays open.
        QVERIFY(!dialog->SaveBtnClick());
        QCOMPARE(m_bed->ui.errors.size(), 1);
        QVERIFY(m_bed->ui.errors.first().contains(u"existiert nicht"_s));
        QVERIFY(m_bed->ui.informations.isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog.isNull());
        QVERIFY(dialog->SaveBtn->isEnabled());
        // The dialog was not deleted, so it is closed here.
        dialog->close();
    }

    void fokoDialogBuildsEditsAndSaves()
    {
        TFOKODlg dialog;
        QCOMPARE(dialog.windowTitle(), u"FOKO Export"_s);
        QCOMPARE(dialog.mnr->text(), u"77"_s);
        QVERIFY(dialog.GesamteDBChbx->isChecked());
        // The ancestor and descendant boxes stay disabled until a start person is set, as the drop
        // below shows.
        QVERIFY(!dialog.VorfahrenChbx->isEnabled() && !dialog.NachkommenChbx->isEnabled());
        QVERIFY(!dialog.SaveBtn->isEnabled() && !dialog.LoeschenBtn->isEnabled() && !dialog.tabelle->isEnabled());
        QVERIFY(dialog.ort->isChecked() && dialog.ort->isVisibleTo(&dialog));

        dialog.ErstellenBtn->click();
        // With ort checked, the two Meier persons get separate rows because their places differ,
        // and the rows come sorted with Abt first.
        QCOMPARE(dialog.model()->rowCount(), 3);   // Abt, Meier Bern, Meier Basel
        QCOMPARE(dialog.model()->rows()[0][0], u"Abt"_s);
        QVERIFY(dialog.SaveBtn->isEnabled() && dialog.tabelle->isEnabled());
        QCOMPARE(dialog.tabelle->currentIndex().row(), 0);

        // The current row is 0, so this deletes the Abt row.
        dialog.LoeschenBtn->click();
        QCOMPARE(dialog.model()->rowCount(), 2);
        // Column 6 of the first remaining row ends up at bytes 45 to 47 of the first saved line.
        dialog.model()->setData(dialog.model()->index(0, 6), u"CH"_s);

        // A person dropped from a list becomes the start person.
        QMimeData mime;
        setPersonDragData(mime, {TPersonDragData::TOrigin::List, 2, {2}});
        // A null mime object is refused, and list-origin drag data naming person 2 is taken.
        QVERIFY(!dialog.takeDrop(nullptr));
        QVERIFY(dialog.takeDrop(&mime));
        QCOMPARE(dialog.startPerson(), 2);
        QVERIFY(dialog.selPerson->text().contains(u"Meier"_s));
        QVERIFY(dialog.VorfahrenChbx->isEnabled());

        QTemporaryDir out;
        const QString path = out.filePath(u"fokodata.txt"_s);
        dialog.mnr->setText(u"4711"_s);
        // Saving also writes the edited member number back into the configuration and the kl file.
        QVERIFY(dialog.saveTo(path));
        QCOMPARE(TheConfiguration->benutzer().MitgliedNr, u"4711"_s);
        QVERIFY(readBytes(m_kl).contains("MitgliedNr=4711"));
        const QList<QByteArray> lines = readBytes(path).split('\n');
        // Two rows, each ending in a newline, split into three parts, and the last part is empty.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith("   ;4711;Meier "));
        // Each line is kFokoLineBytes wide plus one byte that the split on '\n' leaves in place.
        QCOMPARE(int(lines[0].size()), kFokoLineBytes + 1);
        QCOMPARE(lines[0].mid(45, 3), QByteArray("CH "));
        QCOMPARE(m_bed->ui.informations.last(), u"FOKO-Datei %1 wurde erstellt."_s.arg(QDir::toNativeSeparators(path)));

        // The ancestors of person 2 are persons 2 and 1; with ort off they merge into one Meier
        // row whose years run from 1820 to 1850 and whose fifth field is 2.
        dialog.VorfahrenChbx->setChecked(true);
        dialog.ort->setChecked(false);
        dialog.ErstellenBtn->click();
        QCOMPARE(dialog.model()->rowCount(), 1);
        QCOMPARE(dialog.model()->rows()[0].mid(0, 5),
                 QStringList({u"Meier"_s, u"Basel"_s, u"1820"_s, u"1850"_s, u"2"_s}));
    }

    void tinyTafelDialogShowsTheResearcher()
    {
        TTinyTafelDlg dialog;
        QCOMPARE(dialog.windowTitle(), u"Tiny Tafel Export"_s);
        // Tiny Tafel hides the place box that FOKO shows.
        QVERIFY(!dialog.ort->isVisibleTo(&dialog));
        QCOMPARE(dialog.Name->text(), u"Hans Muster"_s);
        QCOMPARE(dialog.Adresse->toPlainText(), u"Hauptstrasse 1\n3000 Bern"_s);
        QCOMPARE(dialog.model()->columnCount(), 7);
        dialog.ErstellenBtn->click();
        // The two Meier persons share one row and Abt has the other, giving two rows.
        QCOMPARE(dialog.model()->rowCount(), 2);

        dialog.Telefon->setText(u"031 111"_s);
        dialog.mail->setPlainText(u"a@b.ch\n\n\n\nfünfte"_s);
        QTemporaryDir out;
        const QString path = out.filePath(u"tinytaf.ttf"_s);
        QVERIFY(dialog.saveTo(path));
        QCOMPARE(TheConfiguration->benutzer().Mail[0], u"a@b.ch"_s);
        // The file is Windows-1252 text with CRLF line ends.
        const QStringList lines = decodeWindows1252(readBytes(path)).split(u"\r\n"_s);
        // The header has one A line per address line, and Z gives the number of data rows.
        QCOMPARE(lines.mid(0, 7), QStringList({u"N Hans Muster"_s, u"A Hauptstrasse 1"_s, u"A 3000 Bern"_s,
                                               u"T 031 111"_s, u"S a@b.ch"_s, u"F Kinlore 2.1"_s, u"Z 2"_s}));
        QCOMPARE(lines[7], u"A130 1900:1900 Abt\\Chur/Chur"_s);
    }

    void chooserGivesTheCodeOfTheLineClicked()
    {
        // Each entry is a code, a space, then its text, and the chosen code is the part before the
        // space.
        TAuswahlDlg chooser({u"rk römisch-katholisch"_s, u"ev evangelisch"_s});
        QCOMPARE(chooser.windowTitle(), u"Mögliche Werte"_s);
        QVERIFY(chooser.windowFlags() & Qt::WindowStaysOnTopHint);
        // The signal is emitted directly, so no mouse event is needed to pick the second line.
        emit chooser.liste->itemClicked(chooser.liste->item(1));
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.chosenCode(), u"ev"_s);
    }

    void missingValueListIsAnError()
    {
        QTemporaryDir programDir;
        // The program directory points at an empty temporary folder, so the value list cannot be
        // found; it is reset before the checks so other tests do not inherit it.
        setProgramDirectory(programDir.path());
        TFOKODlg dialog;
        dialog.ErstellenBtn->click();
        // Clicking column 5 asks for the value list, and failing to load it leaves the cell empty
        // and reports one error naming foko-bek.lst.
        dialog.tabelleClick(0, 5);
        setProgramDirectory(QString());
        QCOMPARE(m_bed->ui.errors.size(), 1);
        QVERIFY(m_bed->ui.errors.first().contains(u"foko-bek.lst"_s));
        QCOMPARE(dialog.model()->rows()[0][5], QString());
    }
};

QTEST_MAIN(TestExportDialogs)
#include "test_export_dialogs.moc"
