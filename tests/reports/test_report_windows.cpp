/*
 * Drives the report preview and the person-list print window through their own widgets, using sent
 * key, focus and drag events and the hooks they expose (askPrinter, askPdfFile, askTextFile,
 * showPreview). Every test gets a fresh temporary database and configuration holding three persons
 * from init(), which cleanup() tears down again. TStepWatcher is the scripted user interface the
 * tests create; it lets a test look at the window at each step of a running job, and it ends the
 * job once a stop has been requested. The preview tests fill a preview with compose(), and the
 * window tests build a person-list window with personListWindow().
 */
#include "base/JobRunner.h"
#include "common/ScriptedUserInterface.h"
#include "common/TestFamily.h"
#include "common/TestSupport.h"
#include "reports/DruckListe.h"
#include "reports/DruckListeM.h"
#include "reports/Preview2M.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "shell/PersonMime.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// Records, at every step of a report's walk, whether the window let the user
// start another job.
class TStepWatcher : public TScriptedUserInterface
{
public:
    // Optional probe run at the start of every step; tests set it just before starting a job and
    // reset it to nullptr right after, so later jobs do not run it.
    std::function<void()> onStep;
    // Returning false ends the running job at this step; otherwise the base class decides. The
    // probe runs first, so a stop it asks for (closing the window) is seen in the same step.
    bool stepProgress(qint64 done) override
    {
        if (onStep)
            onStep();
        // As the program's own interface: a stop asked of the running job
        // (closing its window) ends the job at this step.
        if (jobRunner().stopRequested())
            return false;
        return TScriptedUserInterface::stepProgress(done);
    }
};

class TestReportWindows : public QObject
{
    Q_OBJECT

private:
    // Recreated in init(), so each test has its own database, configuration and output files; it
    // is reset last in cleanup().
    std::unique_ptr<QTemporaryDir> m_dir;
    // Created before the database so that createDatabase's questions are answered from its answers
    // list.
    std::unique_ptr<TStepWatcher> m_ui;
    // Ids returned by insertTestPerson in init(); zero until then.
    int m_anna = 0, m_beat = 0, m_cora = 0;

    // Searches all descendants by object name and yields null when no push button has that name.
    static QPushButton *button(QWidget &window, const QString &name) { return window.findChild<QPushButton *>(name); }

    // A preview with `pages` pages composed on it.
    static void compose(TPreview2 &preview, int pages)
    {
        // Zero pages leaves the preview without any document, which is how the print tests build
        // an empty job.
        if (pages == 0)
            return;
        preview.prn().title = u"Personenliste"_s;
        // beginDoc opens the first page, so pages-1 calls to newPage follow: compose(p, 3) makes
        // page 1 plus two new pages.
        preview.prn().beginDoc();
        for (int n = 1; n < pages; ++n)
            preview.prn().newPage();
        preview.prn().endDoc();
    }
    static void pressKey(QWidget *widget, Qt::Key key)
    {
        // Only a key press is sent, no release; the tests rely on the press alone to move pages or
        // commit the zoom.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
    }
    static void leave(QWidget *widget)
    {
        // A FocusOut is what the zoom field takes as leaving, which commits text that Enter
        // refuses (the "150%" step).
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(widget, &out);
    }
    static void dropOn(QListWidget *list, const TPersonDragData &data)
    {
        QMimeData mime;
        setPersonDragData(mime, data);
        // Enter and drop use the same point and mime data and go to the viewport, where item views
        // receive drag events.
        const QPoint at = list->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &drop);
    }
    std::unique_ptr<TDruckListeWindow> personListWindow()
    {
        // Each call builds a new window around a fresh simple-list report of kind PersonList with
        // this title; the caller owns it.
        return std::make_unique<TDruckListeWindow>(std::make_unique<TDruckEinfacheListe>(),
                                                   TDruckListKind::PersonList, u"Personenliste drucken"_s);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_ui = std::make_unique<TStepWatcher>();
        installAccessLayerHooks();
        // Three Yes answers cover the questions createDatabase may ask; they are cleared right
        // after, so no later prompt takes a leftover Yes.
        m_ui->answers = {TAnswer::Yes, TAnswer::Yes, TAnswer::Yes};
        QVERIFY(createDatabase(m_dir->path(), QDir(m_dir->path()).filePath(u"Media"_s), u"Familie Test"_s));
        m_ui->answers.clear();
        // The configuration file lies in the temporary directory, so settings a test changes (such
        // as the margins) do not carry over to the next test.
        openConfiguration(QDir(m_dir->path()).filePath(u"Kinlore.kl"_s));
        QVERIFY(TheDatabase);
        // Anna is the only person with a birth date, stored as 1801.02.03 and shown in the lists
        // as 03.02.1801.
        m_anna = insertTestPerson(u"Anna"_s, u"Keller"_s, 1, 0, 0, u"1801.02.03"_s);
        m_beat = insertTestPerson(u"Beat"_s, u"Keller"_s, 0);
        m_cora = insertTestPerson(u"Cora"_s, u"Graf"_s, 1);
    }
    void cleanup()
    {
        // The configuration, and with it the database in the temporary directory, is closed before
        // the directory is deleted.
        closeConfiguration();
        m_ui.reset();
        m_dir.reset();
    }

    // --- the preview

    void pagesChangeOnlyWithinTheDocument()
    {
        // PageUp and PageDown stop at the first and last page, and keys sent to child widgets
        // (zoom box, buttons) still move the preview's page.
        TPreview2 preview;
        compose(preview, 3);
        preview.show();
        auto *label = preview.findChild<QLabel *>(u"lblPage"_s);
        auto *zoom = preview.findChild<QComboBox *>(u"ZoomList"_s);
        QCOMPARE(label->text(), u"Seite 1 von 3"_s);
        // On page 1 PageUp has nowhere to go, so the label stays at page 1 of 3.
        pressKey(zoom, Qt::Key_PageUp);
        QCOMPARE(label->text(), u"Seite 1 von 3"_s);
        pressKey(zoom, Qt::Key_PageDown);
        // Two PageDowns from page 1 reach page 3, the last one.
        pressKey(button(preview, u"CloseBtn"_s), Qt::Key_PageDown);
        QCOMPARE(label->text(), u"Seite 3 von 3"_s);
        // A further PageDown at the last page leaves currentPage at 3.
        pressKey(button(preview, u"btnPrint"_s), Qt::Key_PageDown);
        QCOMPARE(preview.currentPage(), 3);
        button(preview, u"btnPrevPage"_s)->click();
        QCOMPARE(label->text(), u"Seite 2 von 3"_s);
    }

    void zoomFieldTakesNumbersClamped()
    {
        TPreview2 preview;
        compose(preview, 1);
        preview.show();
        auto *zoom = preview.findChild<QComboBox *>(u"ZoomList"_s);
        QLineEdit *edit = zoom->lineEdit();
        // Each step types into the editable zoom box and then commits with Enter or by leaving the
        // field; zoomAfter is the preview's zoom afterwards and textAfter the box's text.
        const struct
        {
            const char *name;
            QString typed;
            bool enter;         // Enter, else leaving the field
            int zoomAfter;
            QString textAfter;  // empty: as typed
        } steps[] = {
            {"number and Enter", u"130"_s, true, 130, QString()},
            {"percent and Enter changes nothing", u"150%"_s, true, 130, QString()},
            {"leaving takes it", u"150%"_s, false, 150, u"150%"_s},
            {"leaving with a number", u" 90 "_s, false, 90, u"90%"_s},
            {"not a number", u"abc"_s, false, 100, u"100%"_s},
            {"empty counts as 100", u""_s, false, 100, u"100%"_s},
            {"zero is clamped", u"0"_s, true, 10, u"10"_s},
            {"huge is clamped", u"99999"_s, true, 800, u"800"_s},
            {"huge when leaving", u"99999%"_s, false, 800, u"800%"_s},
        };
        // Enter accepts only a plain number ("130" gives 130 and keeps the text; "150%" is
        // ignored, so zoom stays 130), while leaving also accepts a trailing percent and rewrites
        // the text with "%". Non-numbers and empty text give 100; values clamp to 10..800, so "0"
        // becomes 10 and "99999" becomes 800.
        for (const auto &step : steps) {
            zoom->setEditText(step.typed);
            if (step.enter)
                pressKey(edit, Qt::Key_Return);
            else
                leave(edit);
            // QVERIFY2 names the failing step, since all steps run in one test function.
            QVERIFY2(preview.zoom() == step.zoomAfter, step.name);
            QVERIFY2(zoom->currentText() == (step.textAfter.isEmpty() ? step.typed : step.textAfter), step.name);
        }
        // A fitting entry shows the resulting percentage 50 ms later.
        zoom->setEditText(QString());
        // Emitting activated skips the mouse; index 7 is a fitting entry whose percentage the box
        // shows only after a delay, so QTRY waits for the "%" text to appear.
        emit zoom->activated(7);
        QTRY_VERIFY(zoom->currentText().endsWith(u'%'));
        const QString shown = zoom->currentText();
        // The shown percentage must match whatever zoom the fit produced for the current window
        // size.
        QCOMPARE(shown, QString::number(preview.zoom()) + u'%');
        // Entry 0 sets 200 at once; its text follows only after the delay.
        emit zoom->activated(0);
        QCOMPARE(preview.zoom(), 200);
        QTRY_COMPARE(zoom->currentText(), u"200%"_s);
    }

    void printButtonReportsWhatHappened()
    {
        // One row per outcome of the print button. answer decides what askPrinter does: 0 cancels
        // the dialog, 1 prints into the PDF, 2 points the printer at a directory that does not
        // exist, so opening it fails.
        const struct
        {
            const char *name;
            int pages;
            int answer;   // 0 cancel, 1 print to a PDF, 2 a printer that cannot open
            QString information;
            QString error;
        } cases[] = {
            {"empty job", 0, 1, u"Es gibt nichts zu drucken."_s, QString()},
            {"cancelled dialog", 2, 0, u"Sie haben den Druckvorgang abgebrochen."_s, QString()},
            {"printed", 2, 1, QString(), QString()},
            {"printer fails", 2, 2, QString(), u"Der Drucker konnte nicht geöffnet werden."_s},
        };
        for (const auto &c : cases) {
            // The message lists are cleared per case, because m_ui lives for the whole test.
            m_ui->informations.clear();
            m_ui->errors.clear();
            TPreview2 preview;
            compose(preview, c.pages);
            const QString pdf = m_dir->filePath(u"druck.pdf"_s);
            // Removing the PDF first lets the exists check below reflect only this case.
            QFile::remove(pdf);
            bool asked = false;
            // Replaces the printer dialog: it records that it was asked, sets up the printer and
            // returns whether the user confirmed.
            preview.askPrinter = [&](QPrinter &printer) {
                asked = true;
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(c.answer == 2 ? u"/nonexistent/dir/x.pdf"_s : pdf);
                return c.answer != 0;
            };
            preview.show();
            button(preview, u"btnPrint"_s)->click();
            // The preview ends Accepted in every case, cancel and failure included; the outcome
            // shows only in the messages.
            QVERIFY2(preview.result() == QDialog::Accepted, c.name);
            // An empty job (0 pages) reports that there is nothing to print without ever asking
            // for a printer.
            QVERIFY2(asked == (c.pages > 0), c.name);
            QVERIFY2(m_ui->informations == (c.information.isEmpty() ? QStringList() : QStringList{c.information}), c.name);
            QVERIFY2(m_ui->errors == (c.error.isEmpty() ? QStringList() : QStringList{c.error}), c.name);
            // A file appears only for a non-empty job printed with answer 1.
            QVERIFY2(QFile::exists(pdf) == (c.pages > 0 && c.answer == 1), c.name);
        }
    }

    void pdfButtonWritesTheDocument()
    {
        TPreview2 preview;
        compose(preview, 2);
        const QString pdf = m_dir->filePath(u"vorschau.pdf"_s);
        // askPdfFile replaces the save dialog and returns the target path; the preview is never
        // shown here.
        preview.askPdfFile = [&] { return pdf; };
        button(preview, u"btnPdf"_s)->click();
        // A written PDF begins with the "%PDF" header.
        QVERIFY(readBytes(pdf).startsWith("%PDF"));
        QCOMPARE(preview.findChild<QPushButton *>(u"btnPdf"_s)->text(), u"Als &PDF speichern..."_s);
    }

    // --- the person list window

    void outputButtonsNeedPersons()
    {
        // With no persons, the three output buttons and the exclude button are off, while RButton1
        // stays usable.
        auto window = personListWindow();
        for (const QString &name : {u"VorschauBtn"_s, u"DruckenBtn"_s, u"DateiBtn"_s, u"AusschliessenBtn"_s})
            QVERIFY2(!button(*window, name)->isEnabled(), qPrintable(name));
        QVERIFY(button(*window, u"RButton1"_s)->isEnabled());
        QVERIFY(window->addPerson(m_anna));
        // addPerson reports false for an id that names no stored person.
        QVERIFY(!window->addPerson(999));
        for (const QString &name : {u"VorschauBtn"_s, u"DruckenBtn"_s, u"DateiBtn"_s})
            QVERIFY2(button(*window, name)->isEnabled(), qPrintable(name));
        // Exclude needs a selected line, not merely persons in the list.
        QVERIFY(!button(*window, u"AusschliessenBtn"_s)->isEnabled());
    }

    void dropsAddTheMarkedPersonsOrTheViewsPerson()
    {
        auto window = personListWindow();
        auto *list = window->findChild<QListWidget *>(u"PersonList"_s);
        // A drag from a list carries its marked persons, which are added in marked order (Cora
        // before Anna) rather than the current person.
        TPersonDragData fromSearch;
        fromSearch.origin = TPersonDragData::TOrigin::List;
        fromSearch.currentPerson = m_cora;
        fromSearch.markedPersons = {m_cora, m_anna};
        dropOn(list, fromSearch);
        QCOMPARE(window->personIds(), (QList<int>{m_cora, m_anna}));
        // A drag from a view carries only its current person, who is appended at the end.
        TPersonDragData fromView;
        fromView.origin = TPersonDragData::TOrigin::View;
        fromView.currentPerson = m_beat;
        dropOn(list, fromView);
        QCOMPARE(window->personIds(), (QList<int>{m_cora, m_anna, m_beat}));
        QCOMPARE(list->item(1)->text(), u"Anna Keller (03.02.1801-) [%1]"_s.arg(m_anna));
        // Plain text is no person drag.
        QMimeData text;
        text.setText(u"[2]"_s);
        QDragEnterEvent enter(list->viewport()->rect().center(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        // Plain text is already refused at drag enter, so no drop follows.
        QVERIFY(!enter.isAccepted());

        // Selecting Cora enables exclude; clicking it removes her and keeps the others in order.
        list->item(0)->setSelected(true);
        QVERIFY(button(*window, u"AusschliessenBtn"_s)->isEnabled());
        button(*window, u"AusschliessenBtn"_s)->click();
        QCOMPARE(window->personIds(), (QList<int>{m_anna, m_beat}));
    }

    void textFileIsTheReportsTextFile()
    {
        auto window = personListWindow();
        window->addPerson(m_anna);
        window->addPerson(m_beat);
        QString proposed;
        const QStringList filesBefore = QDir(m_dir->path()).entryList(QDir::Files);
        // Returning an empty name acts as cancelling the file dialog; the lambda records the name
        // the window proposes.
        window->askTextFile = [&](const QString &name) {
            proposed = name;
            return QString();
        };
        button(*window, u"DateiBtn"_s)->click();
        QCOMPARE(proposed, u"kl-pers.txt"_s);
        // After the cancel, the directory's file list is unchanged.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), filesBefore);   // cancelled: nothing written

        const QString path = m_dir->filePath(u"fenster.txt"_s);
        window->askTextFile = [&](const QString &) { return path; };
        bool buttonsOffDuringWalk = true;
        // Checked at every step of the walk: the preview button and the person list stay disabled
        // for the whole job, so no second job can start from the window.
        m_ui->onStep = [&] {
            buttonsOffDuringWalk = buttonsOffDuringWalk && !button(*window, u"VorschauBtn"_s)->isEnabled()
                                   && !window->findChild<QListWidget *>(u"PersonList"_s)->isEnabled();
        };
        button(*window, u"DateiBtn"_s)->click();
        m_ui->onStep = nullptr;
        QVERIFY(buttonsOffDuringWalk);
        // Once the job is over, the buttons are enabled again.
        QVERIFY(button(*window, u"VorschauBtn"_s)->isEnabled());

        // A report built directly from the same persons and the configuration's general and
        // person-list options must write the same bytes as the window did.
        TDruckEinfacheListe report;
        report.persons = {m_anna, m_beat};
        report.general = TheConfiguration->druckAllgemeinOptions();
        report.options = TheConfiguration->druckListOptions(TDruckListKind::PersonList);
        const QString direct = m_dir->filePath(u"direkt.txt"_s);
        QCOMPARE(report.writeTextFile(direct), TJobEnd::Done);
        QCOMPARE(readBytes(path), readBytes(direct));
        // Each numbered line gives the name and id, then two spaces and the dates in parentheses.
        QVERIFY(readBytes(path).contains(u"1) Anna Keller [%1]  (03.02.1801-)"_s.arg(m_anna).toUtf8()));
    }

    // Closing the window while its job walks the persons asks the job to
    // stop; the window stays until the job has ended, then closes, and the
    // stopped job writes nothing.
    void closingDuringTheWalkStopsTheJobAndClosesAfterIt()
    {
        // The window deletes itself when closed, so it is released from the unique_ptr and watched
        // through a QPointer, which becomes null once the object is deleted.
        QPointer<TDruckListeWindow> window = personListWindow().release();   // deletes itself on close
        window->addPerson(m_anna);
        window->addPerson(m_beat);
        window->addPerson(m_cora);
        window->show();
        const QString path = m_dir->filePath(u"abgebrochen.txt"_s);
        window->askTextFile = [&](const QString &) { return path; };
        bool closeAsked = false;
        bool goneDuringWalk = false;
        // The window is closed at the first step; at that and every later step the probe records
        // whether the window is already gone or hidden.
        m_ui->onStep = [&] {
            if (!closeAsked) {
                closeAsked = true;
                window->close();
            }
            goneDuringWalk = goneDuringWalk || window.isNull() || !window->isVisible();
        };
        button(*window, u"DateiBtn"_s)->click();
        m_ui->onStep = nullptr;
        QVERIFY(closeAsked);
        // The window stays visible through every step after the close, until the job ends.
        QVERIFY(!goneDuringWalk);
        // Deletion comes later, so the test waits for the pointer to turn null.
        QTRY_VERIFY(window.isNull());
        // The stopped job leaves no file at the chosen path.
        QVERIFY(!QFile::exists(path));
    }

    void previewShowsTheComposedReport()
    {
        auto window = personListWindow();
        window->addPerson(m_anna);
        int pages = -1;
        QString title;
        // showPreview replaces showing the preview; it receives the composed preview so that its
        // page count and title can be read.
        window->showPreview = [&](TPreview2 &preview) {
            pages = preview.pageCount();
            title = preview.prn().title;
        };
        button(*window, u"VorschauBtn"_s)->click();
        QCOMPARE(pages, 1);
        QCOMPARE(title, u"Personenliste"_s);
    }

    void marginsWithoutRoomShowOneErrorAndNoPreview()
    {
        // Left and right margins of 150 each leave no printable width; the change stays in this
        // test's own configuration.
        TheConfiguration->druckAllgemeinOptions().RandLinks = 150;
        TheConfiguration->druckAllgemeinOptions().RandRechts = 150;
        auto window = personListWindow();
        window->addPerson(m_anna);
        bool shown = false;
        window->showPreview = [&](TPreview2 &) { shown = true; };
        button(*window, u"VorschauBtn"_s)->click();
        QVERIFY(!shown);
        // Exactly one error is reported, and the preview hook is never called.
        QCOMPARE(m_ui->errors, QStringList{u"Die Seitenränder lassen auf dem Papier keinen Platz zum Drucken."_s});
        // The button is usable again after the failed job.
        QVERIFY(button(*window, u"VorschauBtn"_s)->isEnabled());
    }
};

// QTEST_MAIN supplies main(), and the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestReportWindows)
#include "test_report_windows.moc"
