/*
 * Qt Test cases that drive the person window, TPersonStdView, inside a QMdiArea of a shown main
 * window, over a database created anew for each test. init creates the database in a temporary
 * directory, opens its configuration, and inserts the seven persons of the enum plus one link and
 * two detail fields. It then creates the view manager and replaces the person dialogs with
 * lambdas. cleanup answers No to any remaining question, closes all subwindows, delivers their
 * deferred deletes and tears everything down in reverse order. Tests open windows with open() and
 * enter text with QTest key events so the window's own change tracking reacts. They check results
 * through stored(), the questions, warnings, errors and status lines recorded by
 * TScriptedUserInterface, and the change log file, while dropPerson imitates dragging a person out
 * of a list window.
 */
#include "common/LineEditRoom.h"
#include "common/ScriptedUserInterface.h"
#include "controls/DateEntry.h"
#include "common/TestFamily.h"
#include "person/DiverseCompM.h"
#include "person/PersonDialogsM.h"
#include "person/PersonMediaPageM.h"
#include "person/PersonStdViewM.h"
#include "shell/AccessLayerHooks.h"
#include "shell/Configuration.h"
#include "shell/ConfigurationHost.h"
#include "shell/ViewManagerM.h"
#include "shell/ViewWindowsM.h"
#include "store/AhnenDB.h"
#include "store/DatabaseCreation.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Ids of the test family.
enum : int {
    kHans = 1,     // male, father Otto, children Karl and Lisa, a link to Eva
    kAnna = 2,     // female, no relations
    kKarl = 3,     // Hans's son
    kLisa = 4,     // Hans's daughter
    kOtto = 5,     // Hans's father
    kEva = 6,      // sex unknown
    kMaria = 7,    // female, married to Otto
};

// Reads dbLog.txt from the database directory as UTF-8 and splits it at CR LF, skipping empty
// lines. Without the file the list is empty, so a count taken before any logging is 0.
QStringList changeLogLines(const QString &directory)
{
    QFile file(QDir(directory).filePath(u"dbLog.txt"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
}

// Sends a drag of `id` (from a list window) over `target` at `pos` and,
// unless `onlyHover`, drops it there. Qt passes a drag a widget refuses on
// to its parents. Returns whether the drag was taken.
bool dropPerson(QWidget *target, int id, QPoint pos = QPoint(5, 5), bool onlyHover = false)
{
    // Drag events for a scroll area arrive at its viewport, so the events are sent there.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(target))
        target = area->viewport();
    QMimeData mime;
    TPersonDragData data;
    data.currentPerson = id;
    // The dragged person is the current one and the only marked one, as with a single selection.
    data.markedPersons = {id};
    setPersonDragData(mime, data);
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A refused enter ends the drag with false and no drop. With onlyHover, the accepted enter
    // alone is the result, which is how the tab hover test opens pages.
    if (!enter.isAccepted() || onlyHover)
        return enter.isAccepted();
    // The drop uses the same mime data and position as the enter.
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

// A person window in a main window over a small family database.
class TestPersonWindow : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TScriptedUserInterface> m_ui;
    std::unique_ptr<QMainWindow> m_main;
    // Owned by m_main, which takes it as its central widget; only the pointer is kept here.
    QMdiArea *m_area = nullptr;
    std::unique_ptr<TViewManager> m_manager;
    // Each call of the children dialog takes the first list; with none left, the hook returns no
    // value.
    QList<QList<int>> m_childChoices;      // answers of the children dialog, in turn
    // The question of each children-dialog call, so a test can count the calls.
    QStringList m_childQuestions;

    int addPerson(const QString &vorname, const QString &nachname, int sex, int vater = 0, int mutter = 0)
    {
        // Returns the new person's id. init compares these ids with the enum, so the insertion
        // order must match it.
        return insertTestPerson(vorname, nachname, sex, vater, mutter);
    }

    TPersonStdView *open(int id)
    {
        // openView can return null, as when the person no longer exists. Activating the view and
        // the main window lets focus and key clicks reach its controls.
        auto *view = qobject_cast<TPersonStdView *>(m_manager->openView(vkPersonStd, nullptr, id));
        if (view) {
            view->activateWindow();
            QApplication::setActiveWindow(m_main.get());
        }
        return view;
    }

    std::unique_ptr<TPersonDetail> stored(int id) { return TheDatabase->getPersonDetail(id); }

    template <class T>
    static T *control(TPersonStdView *view, const QString &name)
    {
        // qFatal ends the run and names the control, rather than failing later on a null pointer.
        T *c = view->findChild<T *>(name);
        if (!c)
            qFatal("control %s missing", qPrintable(name));
        return c;
    }

    static void typeInto(QWidget *w, const QString &text)
    {
        // Focus arrives as if by tabbing; in a date field, Home first puts the cursor at the start
        // before the keys are typed.
        w->setFocus(Qt::TabFocusReason);
        if (qobject_cast<TRDatum *>(w))
            QTest::keyClick(w, Qt::Key_Home);
        QTest::keyClicks(w, text);
    }

    static QPushButton *saveBtn(TPersonStdView *v) { return control<QPushButton>(v, u"SaveBtn"_s); }

    void marry(int mann, int frau)
    {
        TPartner m;
        m.Mann = mann;
        m.Frau = frau;
        // HeiratOrt "Bern" is what the Ehe page is checked to show before an edit.
        m.HeiratOrt = u"Bern"_s;
        m.insertMarriage();
    }

    // Closing a window deletes it later; delivering the deferred deletes makes findPersonWindow
    // and QPointer see it gone.
    void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void init()
    {
        // QtTest calls init before each test function, so each test gets its own directory,
        // database and windows.
        m_dir = std::make_unique<QTemporaryDir>();
        m_ui = std::make_unique<TScriptedUserInterface>();
        installAccessLayerHooks();
        // Three Yes answers for creating the database; they are cleared afterwards so each test
        // scripts its own answers.
        m_ui->answers = {TAnswer::Yes, TAnswer::Yes, TAnswer::Yes};
        QVERIFY(createDatabase(m_dir->path(), QDir(m_dir->path()).filePath(u"Media"_s), u"Familie Test"_s));
        m_ui->answers.clear();
        openConfiguration(QDir(m_dir->path()).filePath(u"Kinlore.kl"_s));
        QVERIFY(TheDatabase);
        // Hans's father is given as the literal 5. Otto is inserted only later and gets id 5, so
        // the reference points forward.
        QCOMPARE(addPerson(u"Hans"_s, u"Huber"_s, 0, 5), int(kHans));
        QCOMPARE(addPerson(u"Anna"_s, u"Meier"_s, 1), int(kAnna));
        // Karl and Lisa get Hans as father and no mother; the marriage tests rely on this when
        // offering them to a new partner.
        QCOMPARE(addPerson(u"Karl"_s, u"Huber"_s, 0, kHans), int(kKarl));
        QCOMPARE(addPerson(u"Lisa"_s, u"Huber"_s, 1, kHans), int(kLisa));
        QCOMPARE(addPerson(u"Otto"_s, u"Huber"_s, 0), int(kOtto));
        QCOMPARE(addPerson(u"Eva"_s, u"Neutral"_s, 2), int(kEva));
        QCOMPARE(addPerson(u"Maria"_s, u"Huber"_s, 1), int(kMaria));
        // The link from Hans to Eva with the text "Freund" is the "1 weitere Beziehungen" of the
        // delete question and row 0 of Hans's relations list.
        TLink link;
        link.Id1 = kHans;
        link.Id2 = kEva;
        link.Text = u"Freund"_s;
        link.insertLink();
        {
            // Details-page values that must survive saves from pages that never loaded them. The
            // block frees the record before any window opens.
            std::unique_ptr<TPersonDetail> hans = stored(kHans);
            hans->TaufeOrt = u"Basel"_s;
            hans->Strasse = u"Hauptgasse 1"_s;
            hans->update();
        }
        m_main = std::make_unique<QMainWindow>();
        m_area = new QMdiArea;
        m_main->setCentralWidget(m_area);
        m_main->resize(1100, 800);
        m_manager = std::make_unique<TViewManager>(m_area);
        registerViewWindows(*m_manager);
        m_main->show();
        // Waits until the main window is active, so focus and key events reach the controls.
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        m_childChoices.clear();
        m_childQuestions.clear();
        // Records the question and returns the queued choices in turn, or no value when none are
        // queued.
        personDialogs().chooseChildren = [this](const QString &question, const QList<TPersonEntry> &offered) {
            m_childQuestions << question;
            Q_UNUSED(offered);
            return m_childChoices.isEmpty() ? std::optional<QList<int>>() : std::optional(m_childChoices.takeFirst());
        };
        // The parent chooser and the link text editor return no value unless a test sets its own
        // lambda.
        personDialogs().chooseParent = [](const QString &, const QList<TPersonEntry> &) { return std::optional<int>(); };
        personDialogs().editLinkText = [](const QString &, const QString &) { return std::optional<QString>(); };
        // Clears what creating the data caused, so a test sees only its own messages.
        m_ui->log.clear();
        m_ui->questions.clear();
        m_ui->warnings.clear();
        m_ui->errors.clear();
    }

    void cleanup()
    {
        // Twenty No answers, so any save question raised while closing the windows drops the edits
        // instead of saving or keeping a window open.
        m_ui->answers = QList<TAnswer>(20, TAnswer::No);
        for (QMdiSubWindow *sub : m_area->subWindowList())
            sub->close();
        processDeletes();
        // The lambdas capture this and test locals, so the dialogs are reset before those go away.
        resetPersonDialogs();
        m_manager.reset();
        m_main.reset();
        closeConfiguration();
        // Undoes installAccessLayerHooks before the next test installs them again.
        setDatabaseHooks(TDatabaseHooks());
        m_ui.reset();
        m_dir.reset();
    }

    // ------------------------------------------------------------ showing and saving

    void showsThePersonInTheHeader()
    {
        TPersonStdView *view = open(kHans);
        QVERIFY(view);
        QCOMPARE(view->windowTitle(), u"Person: "_s + stored(kHans)->identText());
        QCOMPARE(control<QComboBox>(view, u"Nachname"_s)->currentText(), u"Huber"_s);
        // Right after opening, the header shows Hans with the id label "[1]" and sex Mann, nothing
        // is savable, and the read-only image stays hidden.
        QCOMPARE(control<QLabel>(view, u"Id"_s)->text(), u"[1]"_s);
        QVERIFY(control<QRadioButton>(view, u"Mann"_s)->isChecked());
        QVERIFY(!saveBtn(view)->isEnabled());
        QVERIFY(control<QWidget>(view, u"PersonBtn"_s)->isEnabled());
        QVERIFY(!control<QWidget>(view, u"roImage"_s)->isVisibleTo(view));
    }

    void opensOnTheConfiguredPage_data()
    {
        QTest::addColumn<int>("configured");
        QTest::addColumn<int>("shown");
        // Valid pages 3 and 6 open as configured; 9 and -1 are out of range and open page 0.
        QTest::newRow("Eltern-Kinder") << 3 << 3;
        QTest::newRow("facts page") << 6 << 6;
        QTest::newRow("no such page") << 9 << 0;
        QTest::newRow("negative") << -1 << 0;
    }

    void opensOnTheConfiguredPage()
    {
        QFETCH(int, configured);
        QFETCH(int, shown);
        TheConfiguration->darstellung().StandardPersonenRegister = configured;
        // A configured facts title becomes the text of the facts tab.
        TheConfiguration->setDiversesTitel(u"Fakten"_s);
        TPersonStdView *view = open(kHans);
        QCOMPARE(view->pages()->currentIndex(), shown);
        // The opening page is loaded at once, and loading it is no change.
        QVERIFY(view->pageLoaded(shown));
        QCOMPARE(view->pages()->tabText(TPersonStdView::pgDiverses), u"Fakten"_s);
        QVERIFY(!saveBtn(view)->isEnabled());
    }

    void tabOrderReadsTopLeftToBottomRight()
    {
        TPersonStdView *view = open(kHans);
        QStringList order;
        QWidget *w = control<QWidget>(view, u"Nachname"_s);
        // Follows the focus chain from Nachname once round, collecting the named, visible,
        // tab-focusable widgets of this view; the cap of 200 ends a chain that never comes back.
        // Widgets not in expected are then dropped, so others may come in between, but these must
        // appear in exactly this order.
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(view) && !w->objectName().isEmpty()
                && !order.contains(w->objectName()) && view->isAncestorOf(w))
                order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != control<QWidget>(view, u"Nachname"_s) && order.size() < 200);
        const QStringList expected = {u"Nachname"_s,    u"Vorname"_s,      u"Mann"_s,       u"Frau"_s,
                                      u"GeburtDat"_s,   u"TodDat"_s,       u"Ort"_s,        u"Famname"_s,
                                      u"Buergerort"_s,  u"Beruf"_s,        u"Ausbildung"_s, u"GeburtZusatz"_s,
                                      u"GeburtOrt"_s,   u"GeburtQuelle"_s, u"TodZusatz"_s,  u"TodOrt"_s,
                                      u"TodQuelle"_s,   u"Kommentar"_s,    u"SaveBtn"_s,    u"CloseBtn"_s};
        QStringList seen;
        for (const QString &name : order)
            if (expected.contains(name))
                seen << name;
        QCOMPARE(seen, expected);
    }

    // The date field hands its date over only when it is left: saving by key
    // while the field still has the focus must not lose the typed date.
    void typedBirthDateIsSavedAsTheOnlyChange()
    {
        TPersonStdView *view = open(kHans);
        auto *geburt = control<TRDatum>(view, u"GeburtDat"_s);
        // The digits are day, month and year: "05031850" is stored as "1850.03.05".
        typeInto(geburt, u"05031850"_s);
        QVERIFY(geburt->hasFocus());
        QVERIFY(saveBtn(view)->isEnabled());
        // SaveBtnClick is called while the date field still has the focus.
        view->SaveBtnClick();

        QCOMPARE(stored(kHans)->Geburt, u"1850.03.05"_s);
        const QStringList log = changeLogLines(m_dir->path());
        QVERIFY(!log.isEmpty());
        // The log line names only the changed field with its new value.
        QVERIFY2(log.last().endsWith(u"Person geändert: Hans Huber [1]: Geburt=1850.03.05"_s), qPrintable(log.last()));
        QVERIFY(!saveBtn(view)->isEnabled());
        // The caption is rebuilt from the saved record.
        QCOMPARE(view->windowTitle(), u"Person: "_s + stored(kHans)->identText());
    }

    void pageNeverOpenedKeepsItsStoredValues()
    {
        TPersonStdView *view = open(kHans);
        // The window opens on page 0, so the Details page is never loaded in this test.
        QCOMPARE(view->pages()->currentIndex(), 0);
        QVERIFY(!view->pageLoaded(TPersonStdView::pgDetails));
        auto *vorname = control<QComboBox>(view, u"Vorname"_s);
        // Selecting all makes the typing replace "Hans".
        vorname->lineEdit()->selectAll();
        typeInto(vorname, u"Johann"_s);
        view->SaveBtnClick();

        std::unique_ptr<TPersonDetail> hans = stored(kHans);
        QCOMPARE(hans->Vorname, u"Johann"_s);
        // The values of the never-loaded Details page, and the sex, are kept as stored.
        QCOMPARE(hans->TaufeOrt, u"Basel"_s);
        QCOMPARE(hans->Strasse, u"Hauptgasse 1"_s);
        QCOMPARE(hans->Geschlecht, quint8(0));
    }

    void detailsPageEditsAreSavedAndCut()
    {
        TPersonStdView *view = open(kHans);
        view->pages()->setCurrentIndex(TPersonStdView::pgDetails);
        QCOMPARE(control<QComboBox>(view, u"Taufort"_s)->currentText(), u"Basel"_s);
        auto *plz = control<QLineEdit>(view, u"PLZ"_s);
        typeInto(plz, u"3000 Bern 22 Postfach"_s);
        view->SaveBtnClick();
        std::unique_ptr<TPersonDetail> hans = stored(kHans);
        // PLZ is stored cut to 10 characters: "3000 Bern 22 Postfach" becomes "3000 Bern " with
        // its trailing blank.
        QCOMPARE(hans->PLZ, u"3000 Bern "_s);
        QCOMPARE(hans->TaufeOrt, u"Basel"_s);
        QCOMPARE(hans->Strasse, u"Hauptgasse 1"_s);
    }

    // Every field of the pages "Person" and "Details" shows its own column
    // and is saved into it, cut to that column's length.
    void pageFieldsRoundTrip()
    {
        // Each row ties a control's object name to its column and length. The record first gets
        // each control's own name, cut to length, so each control must show its own name. Then the
        // name plus 100 x is typed, and saving must cut it: "PLZ" plus x becomes "PLZxxxxxxx" at
        // 10 characters.
        const struct
        {
            const char16_t *control;
            QString TPersonDetail::*field;
            int length;
        } fields[] = {
            {u"Famname", &TPersonDetail::Famname, 40},          {u"Buergerort", &TPersonDetail::BuergerOrt, 80},
            {u"Beruf", &TPersonDetail::Beruf, 70},              {u"Ausbildung", &TPersonDetail::Ausbildung, 70},
            {u"GeburtOrt", &TPersonDetail::GeburtOrt, 30},      {u"GeburtQuelle", &TPersonDetail::GeburtQuelle, 30},
            {u"TodOrt", &TPersonDetail::TodOrt, 30},            {u"TodQuelle", &TPersonDetail::TodQuelle, 30},
            {u"Taufort", &TPersonDetail::TaufeOrt, 30},         {u"TaufQuelle", &TPersonDetail::TaufeQuelle, 30},
            {u"BestattOrt", &TPersonDetail::BestattungOrt, 30}, {u"BestattQuelle", &TPersonDetail::BestattungQuelle, 30},
            {u"Strasse", &TPersonDetail::Strasse, 60},          {u"PLZ", &TPersonDetail::PLZ, 10},
            {u"AdressOrt", &TPersonDetail::AdressOrt, 30},      {u"Land", &TPersonDetail::Land, 20},
            {u"Telefon", &TPersonDetail::Telefon, 20},          {u"Religion", &TPersonDetail::Religion, 20},
            {u"KarteiNr", &TPersonDetail::KarteiNr, 20},        {u"Todesursache", &TPersonDetail::Todesursache, 30},
        };
        {
            std::unique_ptr<TPersonDetail> hans = stored(kHans);
            for (const auto &f : fields)
                (*hans).*f.field = QString::fromUtf16(f.control).left(f.length);
            // Qualifiers 1 to 4 go into the four date fields, so each field is checked to show its
            // own value.
            hans->GeburtZusatz = 1;
            hans->TodZusatz = 2;
            hans->TaufeZusatz = 3;
            hans->BestattungZusatz = 4;
            hans->update();
        }
        // Combo boxes report currentText; the other controls are line edits.
        auto textOf = [](QWidget *w) {
            if (auto *combo = qobject_cast<QComboBox *>(w))
                return combo->currentText();
            return qobject_cast<QLineEdit *>(w)->text();
        };
        TPersonStdView *view = open(kHans);
        view->pages()->setCurrentIndex(TPersonStdView::pgDetails);
        for (const auto &f : fields) {
            const QString name = QString::fromUtf16(f.control);
            QCOMPARE(textOf(control<QWidget>(view, name)), name.left(f.length));
            // Longer than the column: cut on saving.
            const QString typed = name + QString(100, u'x');
            if (auto *combo = qobject_cast<QComboBox *>(control<QWidget>(view, name)))
                combo->setEditText(typed);
            else
                control<QLineEdit>(view, name)->setText(typed);
        }
        const char16_t *qualifiers[] = {u"GeburtZusatz", u"TodZusatz", u"TaufZusatz", u"Bestattzusatz"};
        for (int i = 0; i < 4; ++i) {
            auto *zusatz = control<TRDatumZusatz>(view, QString::fromUtf16(qualifiers[i]));
            QCOMPARE(zusatz->itemIndex(), i + 1);
            // 5 - i sets 5, 4, 3, 2, so every qualifier changes and each ends on a different
            // value.
            zusatz->setItemIndex(5 - i);
        }
        control<QPlainTextEdit>(view, u"Kommentar"_s)->setPlainText(u"Zeile 1\nZeile 2"_s);
        // 150 characters go into Quelle, which is stored cut to 100.
        control<QPlainTextEdit>(view, u"Quelle"_s)->setPlainText(QString(150, u'q'));
        control<QCheckBox>(view, u"Korrespondenz"_s)->click();
        control<TRDatum>(view, u"TaufDat"_s)->setDatum(u"1850.03.07"_s);
        control<TRDatum>(view, u"BestattDat"_s)->setDatum(u"1920.00.00"_s);
        QVERIFY(saveBtn(view)->isEnabled());
        view->SaveBtnClick();
        std::unique_ptr<TPersonDetail> hans = stored(kHans);
        // The comment is kept as a list of lines.
        QCOMPARE(hans->Kommentar, QStringList({u"Zeile 1"_s, u"Zeile 2"_s}));
        QCOMPARE(hans->Quelle, QString(100, u'q'));
        QVERIFY(hans->Korrespondenz);
        QCOMPARE(hans->Taufe, u"1850.03.07"_s);
        QCOMPARE(hans->Bestattung, u"1920.00.00"_s);
        for (const auto &f : fields) {
            const QString name = QString::fromUtf16(f.control);
            QCOMPARE((*hans).*f.field, QString(name + QString(100, u'x')).left(f.length));
        }
        QCOMPARE(hans->GeburtZusatz, 5);
        QCOMPARE(hans->TodZusatz, 4);
        QCOMPARE(hans->TaufeZusatz, 3);
        QCOMPARE(hans->BestattungZusatz, 2);
    }

    void fillingTheWindowIsNoChange()
    {
        // Visiting every page loads and fills it; filling must leave the save button off and the
        // edited record unmodified.
        TPersonStdView *view = open(kHans);
        for (int page = 0; page < TPersonStdView::kPageCount; ++page)
            view->pages()->setCurrentIndex(page);
        QVERIFY(!saveBtn(view)->isEnabled());
        QVERIFY(!view->editedPerson()->Modified);
    }

    void switchingPersonAsksFirst_data()
    {
        QTest::addColumn<TAnswer>("answer");
        QTest::addColumn<int>("shownAfter");
        QTest::addColumn<QString>("storedVorname");
        // Cancel stays on Hans with the edit; No switches and drops it; Yes saves "Hansi" first
        // and then switches.
        QTest::newRow("Cancel keeps person and edits") << TAnswer::Cancel << int(kHans) << u"Hans"_s;
        QTest::newRow("No drops the edits") << TAnswer::No << int(kAnna) << u"Hans"_s;
        QTest::newRow("Yes saves first") << TAnswer::Yes << int(kAnna) << u"Hansi"_s;
    }

    void switchingPersonAsksFirst()
    {
        QFETCH(TAnswer, answer);
        QFETCH(int, shownAfter);
        QFETCH(QString, storedVorname);
        TPersonStdView *view = open(kHans);
        auto *vorname = control<QComboBox>(view, u"Vorname"_s);
        vorname->setFocus(Qt::TabFocusReason);
        // End, then "i", turns "Hans" into "Hansi".
        QTest::keyClick(vorname, Qt::Key_End);
        QTest::keyClicks(vorname, u"i"_s);
        m_ui->answers = {answer};
        // setPerson returns whether the window switched to the new person.
        const bool switched = view->setPerson(TheDatabase->getPerson(kAnna));
        QCOMPARE(m_ui->questions.value(0), u"Daten wurden geändert und noch nicht gespeichert.\n\n"
                                           u"Wollen Sie sie vor dem Personenwechsel speichern?"_s);
        QCOMPARE(switched, answer != TAnswer::Cancel);
        QCOMPARE(view->currentPersonId(), shownAfter);
        QCOMPARE(stored(kHans)->Vorname, storedVorname);
        if (answer == TAnswer::Cancel) {
            QCOMPARE(vorname->currentText(), u"Hansi"_s);
            QVERIFY(saveBtn(view)->isEnabled());
        } else {
            QCOMPARE(vorname->currentText(), u"Anna"_s);
            QVERIFY(!saveBtn(view)->isEnabled());
        }
    }

    void closingWithChangesAsks_data()
    {
        QTest::addColumn<TAnswer>("answer");
        QTest::addColumn<bool>("stillOpen");
        QTest::addColumn<QString>("storedOrt");
        // No closes and drops the edit, Yes closes and stores "Thun", and Cancel keeps the window
        // and stores nothing.
        QTest::newRow("No discards") << TAnswer::No << false << QString();
        QTest::newRow("Yes saves") << TAnswer::Yes << false << u"Thun"_s;
        QTest::newRow("Cancel keeps the window") << TAnswer::Cancel << true << QString();
    }

    void closingWithChangesAsks()
    {
        QFETCH(TAnswer, answer);
        QFETCH(bool, stillOpen);
        QFETCH(QString, storedOrt);
        TPersonStdView *view = open(kHans);
        typeInto(control<QComboBox>(view, u"Ort"_s), u"Thun"_s);
        // The question quotes the caption, so the caption is taken before closing.
        const QString caption = view->windowTitle();
        m_ui->answers = {answer};
        view->CloseBtnClick();
        processDeletes();
        QCOMPARE(m_ui->questions.value(0), u"Daten von Formular \""_s + caption
                                               + u"\" wurden geändert und noch nicht gespeichert.\n\n"
                                                 u"Wollen Sie sie vor dem Schliessen speichern?"_s);
        QCOMPARE(m_manager->findPersonWindow(kHans) != nullptr, stillOpen);
        QCOMPARE(stored(kHans)->Ort, storedOrt);
    }

    void closingUnchangedDoesNotAsk()
    {
        TPersonStdView *view = open(kHans);
        // An unchanged window closes without a question.
        view->CloseBtnClick();
        processDeletes();
        QVERIFY(m_ui->questions.isEmpty());
        QVERIFY(!m_manager->findPersonWindow(kHans));
    }

    void readOnlyBlocksEveryEntryControl()
    {
        TPersonStdView *view = open(kHans);
        // Read-only shows the roImage marker and locks every entry control.
        view->setReadOnly(true);
        QVERIFY(control<QWidget>(view, u"roImage"_s)->isVisibleTo(view));
        // Every QLineEdit outside a combo box, every QPlainTextEdit and every widget with a
        // ReadOnly property must report read-only.
        for (QLineEdit *edit : view->findChildren<QLineEdit *>()) {
            if (qobject_cast<QComboBox *>(edit->parentWidget()))
                continue;   // a combo's own edit: the combo's ReadOnly counts
            QVERIFY2(edit->isReadOnly(), qPrintable(edit->objectName()));
        }
        for (QPlainTextEdit *memo : view->findChildren<QPlainTextEdit *>())
            QVERIFY2(memo->isReadOnly(), qPrintable(memo->objectName()));
        for (QWidget *w : view->findChildren<QWidget *>())
            if (w->metaObject()->indexOfProperty("ReadOnly") >= 0)
                QVERIFY2(w->property("ReadOnly").toBool(), qPrintable(w->objectName()));

        typeInto(control<QComboBox>(view, u"Vorname"_s), u"x"_s);
        auto *frau = control<QRadioButton>(view, u"Frau"_s);
        // Both a mouse click near the left edge and click() are tried on Frau; neither may change
        // the sex or enable saving.
        QTest::mouseClick(frau, Qt::LeftButton, {}, QPoint(4, frau->height() / 2));
        frau->click();
        QVERIFY(!saveBtn(view)->isEnabled());
        QVERIFY(control<QRadioButton>(view, u"Mann"_s)->isChecked());

        view->setReadOnly(false);
        QVERIFY(!control<QWidget>(view, u"roImage"_s)->isVisibleTo(view));
    }

    void sexOfAParentCannotChange()
    {
        TPersonStdView *hans = open(kHans);
        // Hans has children, so the click on Frau is undone, a status line explains why, and
        // nothing becomes savable.
        control<QRadioButton>(hans, u"Frau"_s)->click();
        QVERIFY(control<QRadioButton>(hans, u"Mann"_s)->isChecked());
        QVERIFY(!saveBtn(hans)->isEnabled());
        QCOMPARE(m_ui->status.value(0),
                 u"Aenderungen am Geschlecht sind nicht erlaubt, wenn Partner oder Kinder zugewiesen sind! "
                 u"Entfernen Sie zuerst diese Beziehungen."_s);

        TPersonStdView *eva = open(kEva);
        // Eva has no relations, so her sex can change and is stored as 1.
        control<QRadioButton>(eva, u"Frau"_s)->click();
        QVERIFY(saveBtn(eva)->isEnabled());
        eva->SaveBtnClick();
        QCOMPARE(stored(kEva)->Geschlecht, quint8(1));
    }

    // ------------------------------------------------------------ deleting

    void deletingAPersonAsksAndUnlinksItsRelatives()
    {
        // Karl's window is open on the Eltern-Kinder page, so the test can see it follow the
        // deletion.
        TPersonStdView *karl = open(kKarl);
        karl->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        TPersonStdView *hans = open(kHans);
        const QString ident = stored(kHans)->identText();
        // One Yes confirms the deletion; the second answers the notice that follows it.
        m_ui->answers = {TAnswer::Yes, TAnswer::Yes};
        hans->DelBtnClick();
        processDeletes();

        // The question lists Hans's father Otto, his two children and the link to Eva.
        QCOMPARE(m_ui->questions.value(0), u"Die Person \""_s + ident
                                               + u"\" hat: \n - einen Vater\n - 2 Kind(er)\n - 1 weitere Beziehungen"
                                                 u"\n zugewiesen!\n\nSoll die Person und alle ihre Beziehungen wirklich "
                                                 u"gelöscht werden?"_s);
        QCOMPARE(m_ui->questions.value(1), u"Person \""_s + ident + u"\" wurde gelöscht."_s);
        QVERIFY(!TheDatabase->existsPerson(kHans));
        QCOMPARE(stored(kKarl)->Vater, 0);
        QCOMPARE(stored(kLisa)->Vater, 0);
        // getLinks takes a person; a TPerson with only Id set serves as the key.
        TPerson hansKey;
        hansKey.Id = kHans;
        QCOMPARE(TheDatabase->getLinks(hansKey)->count(), 0);
        QCOMPARE(TheDatabase->getLinksTo(kEva)->count(), 0);
        QVERIFY(!m_manager->findPersonWindow(kHans));
        // The open window of the son shows no father any more.
        QCOMPARE(control<QListWidget>(karl, u"vater"_s)->count(), 0);
        QCOMPARE(karl->editedPerson()->Vater, 0);
    }

    // "Person → Neu": an empty record in its window; the first "Speichern"
    // stores what was typed and leaves nothing to save, on every page.
    void firstSaveOfANewPersonLeavesNothingToSave_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("Person") << int(TPersonStdView::pgPerson);
        QTest::newRow("Details") << int(TPersonStdView::pgDetails);
        QTest::newRow("Ehe") << int(TPersonStdView::pgEhe);
        QTest::newRow("Eltern-Kinder") << int(TPersonStdView::pgElternKinder);
    }
    void firstSaveOfANewPersonLeavesNothingToSave()
    {
        // A person inserted empty opens with nothing to save. The data row's page is loaded, the
        // names are typed on the Person page, and saving happens from the data row's page.
        // Afterwards nothing is left to save and no error was shown.
        QFETCH(int, page);
        TPersonDetail fresh;
        fresh.insert();
        TPersonStdView *view = open(fresh.Id);
        QVERIFY(!saveBtn(view)->isEnabled());
        view->pages()->setCurrentIndex(page);
        view->pages()->setCurrentIndex(TPersonStdView::pgPerson);
        typeInto(control<QWidget>(view, u"Vorname"_s), u"Neu"_s);
        typeInto(control<QWidget>(view, u"Nachname"_s), u"Person"_s);
        view->pages()->setCurrentIndex(page);
        QVERIFY(saveBtn(view)->isEnabled());
        // click() emits the button's clicked signal instead of calling SaveBtnClick; processEvents
        // delivers whatever that leaves queued.
        saveBtn(view)->click();
        QCoreApplication::processEvents();
        QCOMPARE(stored(fresh.Id)->Vorname, u"Neu"_s);
        QVERIFY(!saveBtn(view)->isEnabled());
        QVERIFY(m_ui->errors.isEmpty());
    }

    // A person deleted in its own window leaves the children list of its
    // parent's open window at once, without that window being reloaded.
    void deletedPersonLeavesTheListsOfItsParentsWindows()
    {
        TPersonStdView *otto = open(kOtto);
        otto->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        auto *kinder = control<QListWidget>(otto, u"kinder"_s);
        // Otto's children list includes Hans before the deletion.
        const int before = kinder->count();
        const QString hansText = stored(kHans)->identText();
        QVERIFY(!kinder->findItems(hansText, Qt::MatchContains).isEmpty());
        TPersonStdView *hans = open(kHans);
        m_ui->answers = {TAnswer::Yes, TAnswer::Yes};
        hans->DelBtnClick();
        processDeletes();
        QVERIFY(!TheDatabase->existsPerson(kHans));
        QCOMPARE(kinder->count(), before - 1);
        QVERIFY(kinder->findItems(hansText, Qt::MatchContains).isEmpty());
        // The list changes without giving Otto's window anything to save.
        QVERIFY(!saveBtn(otto)->isEnabled());
    }

    void answeringNoDeletesNothing()
    {
        TPersonStdView *hans = open(kHans);
        // A single No leaves the person, the relations and the window in place.
        m_ui->answers = {TAnswer::No};
        hans->DelBtnClick();
        processDeletes();
        QVERIFY(TheDatabase->existsPerson(kHans));
        QCOMPARE(stored(kKarl)->Vater, int(kHans));
        QVERIFY(m_manager->findPersonWindow(kHans));
    }

    void personDeletedMeanwhileIsReported()
    {
        // Anna is removed directly, so opening her window finds nothing, returns null and warns.
        TheDatabase->deletePersonWithRelations(kAnna);
        QVERIFY(!m_manager->openView(vkPersonStd, nullptr, kAnna));
        QCOMPARE(m_ui->warnings.value(0), u"Person konnte in der Datenbank nicht gefunden werden!"_s);

        // A window asked to show it anyway says so and offers nothing to drag.
        TPersonStdView *view = open(kLisa);
        TPerson gone;
        gone.Id = kAnna;
        // A TPerson with only Id 2 set is handed to an open window.
        view->setPerson(std::make_unique<TPerson>(gone));
        QCOMPARE(m_ui->warnings.value(1), u"Person konnte in der Datenbank nicht gefunden werden!"_s);
        QVERIFY(!control<QWidget>(view, u"PersonBtn"_s)->isEnabled());
    }

    // ------------------------------------------------------------ relations by drop

    void droppedChildGetsItsFatherAtOnce()
    {
        // Fritz starts without parents, and his own window is open on Eltern-Kinder to show the
        // father arriving there.
        const int child = addPerson(u"Fritz"_s, u"Meier"_s, 0);
        TPersonStdView *fritz = open(child);
        fritz->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        TPersonStdView *otto = open(kOtto);
        otto->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        m_ui->answers = {TAnswer::Yes};
        // One Yes answers the question; the father is written at the drop.
        QVERIFY(dropPerson(control<QListWidget>(otto, u"kinder"_s), child));

        QCOMPARE(m_ui->questions.value(0), u"Soll \""_s + stored(child)->identText() + u"\" als Kind von \""_s
                                               + stored(kOtto)->identText() + u"\" zugeordnet werden?"_s);
        QCOMPARE(stored(child)->Vater, int(kOtto));
        auto *kinder = control<QListWidget>(otto, u"kinder"_s);
        // Otto's children are now Hans and Fritz, with the new one selected as row 1.
        QCOMPARE(kinder->count(), 2);
        QCOMPARE(kinder->currentRow(), 1);
        QCOMPARE(control<QListWidget>(fritz, u"vater"_s)->item(0)->text(), stored(kOtto)->identText());
        // Written at once: nothing waits for saving.
        QVERIFY(!saveBtn(otto)->isEnabled());
    }

    void droppedChildMayGetThePartnerAsOtherParent()
    {
        marry(kOtto, kMaria);
        const int child = addPerson(u"Fritz"_s, u"Meier"_s, 0);
        TPersonStdView *maria = open(kMaria);
        maria->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        TPersonStdView *otto = open(kOtto);
        otto->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        QStringList offered;
        // Records the question and the offered partners, and picks the first one, Maria.
        personDialogs().chooseParent = [&offered](const QString &question, const QList<TPersonEntry> &partners) {
            offered << question;
            for (const TPersonEntry &p : partners)
                offered << p.text;
            return std::optional<int>(partners.value(0).id);
        };
        m_ui->answers = {TAnswer::Yes};
        QVERIFY(dropPerson(control<QListWidget>(otto, u"kinder"_s), child));

        const QString childText = stored(child)->identText();
        QCOMPARE(offered, QStringList({u"Soll \""_s + childText
                                           + u"\"\nauch als Kind von folgendem Partner zugewiesen werden?"_s,
                                       stored(kMaria)->identText()}));
        QCOMPARE(stored(child)->Vater, int(kOtto));
        QCOMPARE(stored(child)->Mutter, int(kMaria));
        // Maria's open window lists the new child, with its father.
        auto *mariasChildren = control<QListWidget>(maria, u"kinder"_s);
        QCOMPARE(mariasChildren->count(), 1);
        // The line numbers the child and names the other parent: Maria is female, so the father is
        // shown as V[5], Otto's id.
        QCOMPARE(mariasChildren->item(0)->text(), u"1: "_s + childText + u" V[5]"_s);
    }

    void danglingParentIsClearedAndSaved()
    {
        {
            std::unique_ptr<TPersonDetail> anna = stored(kAnna);
            anna->Mutter = 99;   // no such person
            anna->update();
        }
        TPersonStdView *anna = open(kAnna);
        anna->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        // The window drops the unknown mother from the list and marks the record changed, so
        // saving writes 0.
        QCOMPARE(control<QListWidget>(anna, u"mutter"_s)->count(), 0);
        QVERIFY(saveBtn(anna)->isEnabled());
        anna->SaveBtnClick();
        QCOMPARE(stored(kAnna)->Mutter, 0);
    }

    void childWithAFatherIsRefused()
    {
        TPersonStdView *otto = open(kOtto);
        otto->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        // Karl already has Hans as father; the drop is answered with a warning and changes
        // nothing.
        dropPerson(control<QListWidget>(otto, u"kinder"_s), kKarl);
        QCOMPARE(m_ui->warnings.value(0), u"\""_s + stored(kKarl)->identText() + u"\" ist bereits ein Vater zugewiesen!"_s);
        QCOMPARE(stored(kKarl)->Vater, int(kHans));
    }

    void fatherListRefusesWhileAFatherIsSet()
    {
        TPersonStdView *hans = open(kHans);
        hans->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        // Hans already has Otto as father, so the father list refuses the drag on entering and
        // asks nothing.
        QVERIFY(!dropPerson(control<QListWidget>(hans, u"vater"_s), kKarl));
        QVERIFY(m_ui->questions.isEmpty());
        // The mother slot is free and takes a woman.
        m_ui->answers = {TAnswer::Yes};
        QVERIFY(dropPerson(control<QListWidget>(hans, u"mutter"_s), kMaria));
        QCOMPARE(stored(kHans)->Mutter, int(kMaria));
        QCOMPARE(control<QListWidget>(hans, u"mutter"_s)->item(0)->text(), stored(kMaria)->identText());
    }

    void personIsNeverItsOwnRelative()
    {
        TPersonStdView *anna = open(kAnna);
        anna->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        // Four Yes answers stand ready, so a question asked for any of the drops would be answered
        // and its change would show in the checks.
        m_ui->answers = QList<TAnswer>(4, TAnswer::Yes);
        for (const QString &list : {u"kinder"_s, u"mutter"_s, u"beziehungen"_s})
            dropPerson(control<QListWidget>(anna, list), kAnna);
        QVERIFY(m_ui->questions.isEmpty());
        std::unique_ptr<TPersonDetail> stored = this->stored(kAnna);
        QCOMPARE(stored->Mutter, 0);
        QCOMPARE(stored->links().count(), 0);
    }

    void dropOnAReadOnlyWindowIsRefused()
    {
        const int child = addPerson(u"Fritz"_s, u"Meier"_s, 0);
        TPersonStdView *otto = open(kOtto);
        otto->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        // Set read-only after the page is open; each list must then refuse on entering.
        otto->setReadOnly(true);
        for (const QString &list : {u"kinder"_s, u"vater"_s, u"mutter"_s, u"beziehungen"_s})
            QVERIFY2(!dropPerson(control<QListWidget>(otto, list), child), qPrintable(list));
        otto->pages()->setCurrentIndex(TPersonStdView::pgEhe);
        QVERIFY(!dropPerson(control<QListWidget>(otto, u"ehen"_s), kAnna));
        QVERIFY(m_ui->questions.isEmpty());
        QCOMPARE(stored(child)->Vater, 0);
    }

    void marriageByDropProposesTheMarriedName_data()
    {
        QTest::addColumn<bool>("beide");
        QTest::addColumn<bool>("wifeWindowOpen");
        QTest::addColumn<QString>("famname");
        // Without FamNameBeide only the husband's name is proposed; with it, both names are
        // joined. In the third row Anna's window is open, so the proposal goes into that window
        // and is stored only when she saves.
        QTest::newRow("husband only, stored at once") << false << false << u"Huber"_s;
        QTest::newRow("both names, stored at once") << true << false << u"Huber-Meier"_s;
        QTest::newRow("both names, into her open window") << true << true << u"Huber-Meier"_s;
    }

    void marriageByDropProposesTheMarriedName()
    {
        QFETCH(bool, beide);
        QFETCH(bool, wifeWindowOpen);
        QFETCH(QString, famname);
        // The settings are copied, changed and written back through setDaten.
        TDatenSettings daten = TheConfiguration->daten();
        daten.FamNameAuto = true;
        daten.FamNameBeide = beide;
        TheConfiguration->setDaten(daten);

        TPersonStdView *anna = wifeWindowOpen ? open(kAnna) : nullptr;
        if (anna)
            anna->pages()->setCurrentIndex(TPersonStdView::pgEhe);
        TPersonStdView *hans = open(kHans);
        hans->pages()->setCurrentIndex(TPersonStdView::pgEhe);
        m_ui->answers = {TAnswer::Yes};
        // The children dialog will return Karl only.
        m_childChoices = {{kKarl}};
        QVERIFY(dropPerson(control<QListWidget>(hans, u"ehen"_s), kAnna));

        QCOMPARE(m_ui->questions.value(0), u"Soll \""_s + stored(kAnna)->identText() + u"\" als (Ehe-)Partner von \""_s
                                               + stored(kHans)->identText() + u"\" zugeordnet werden?"_s);
        QVERIFY(TheDatabase->findMarriage(kHans, kAnna) > 0);
        QCOMPARE(control<QListWidget>(hans, u"ehen"_s)->count(), 1);
        // Karl and Lisa had no mother; the chosen Karl has Anna now.
        QCOMPARE(m_childQuestions.size(), 1);
        QCOMPARE(stored(kKarl)->Mutter, int(kAnna));
        QCOMPARE(stored(kLisa)->Mutter, 0);
        // With Anna's window open, the proposal waits there: the field holds it, saving is
        // possible, and the stored Famname is still empty.
        if (anna) {
            QCOMPARE(control<QListWidget>(anna, u"ehen"_s)->count(), 1);
            QCOMPARE(anna->famnameText(), famname);
            QVERIFY(saveBtn(anna)->isEnabled());
            QCOMPARE(stored(kAnna)->Famname, QString());
            anna->SaveBtnClick();
        }
        QCOMPARE(stored(kAnna)->Famname, famname);
    }

    void partnersMustDifferInKnownSex_data()
    {
        QTest::addColumn<int>("dropped");
        QTest::addColumn<QString>("warning");
        // Eva's sex is unknown, and Otto is male like Hans; each drop gives exactly one warning
        // and no marriage.
        QTest::newRow("unknown sex") << int(kEva) << u"Das Geschlecht von (Ehe-)Partnern muss bekannt sein!"_s;
        QTest::newRow("same sex") << int(kOtto) << u"Die beiden (Ehe-)Partner müssen verschiedenen Geschlechts sein!"_s;
    }

    void partnersMustDifferInKnownSex()
    {
        QFETCH(int, dropped);
        QFETCH(QString, warning);
        TPersonStdView *hans = open(kHans);
        hans->pages()->setCurrentIndex(TPersonStdView::pgEhe);
        dropPerson(control<QListWidget>(hans, u"ehen"_s), dropped);
        QCOMPARE(m_ui->warnings, QStringList{warning});
        QCOMPARE(TheDatabase->findMarriage(kHans, dropped), 0);
    }

    void marriageEditedInOneSpouseShowsInTheOther()
    {
        marry(kOtto, kMaria);
        TPersonStdView *maria = open(kMaria);
        maria->pages()->setCurrentIndex(TPersonStdView::pgEhe);
        TPersonStdView *otto = open(kOtto);
        otto->pages()->setCurrentIndex(TPersonStdView::pgEhe);
        auto *ort = control<QComboBox>(otto, u"HeiratOrt"_s);
        QCOMPARE(ort->currentText(), u"Bern"_s);
        // Otto's edit of the place, from "Bern" to "Thun", is saved and then shown in Maria's open
        // window without reloading it.
        ort->lineEdit()->selectAll();
        typeInto(ort, u"Thun"_s);
        QVERIFY(saveBtn(otto)->isEnabled());
        otto->SaveBtnClick();

        std::unique_ptr<TPartners> stored = TheDatabase->getPartners(*TheDatabase->getPerson(kOtto));
        QCOMPARE(stored->at(0)->HeiratOrt, u"Thun"_s);
        QCOMPARE(control<QListWidget>(maria, u"ehen"_s)->count(), 1);
        QCOMPARE(control<QComboBox>(maria, u"HeiratOrt"_s)->currentText(), u"Thun"_s);
    }

    void deletingAMarriageRemovesItFromBothWindows()
    {
        marry(kOtto, kMaria);
        TPersonStdView *maria = open(kMaria);
        maria->pages()->setCurrentIndex(TPersonStdView::pgEhe);
        TPersonStdView *otto = open(kOtto);
        otto->pages()->setCurrentIndex(TPersonStdView::pgEhe);
        // Opening the Ehe page selects the first marriage, which deleteSelectedMarriage acts on.
        QVERIFY(otto->marriageSelected());
        m_ui->answers = {TAnswer::Yes};
        otto->deleteSelectedMarriage();
        QCOMPARE(m_ui->questions.value(0), u"Soll die Ehe/Partnerschaft mit \""_s + stored(kMaria)->identText()
                                               + u"\" wirklich gelöscht werden?"_s);
        QCOMPARE(TheDatabase->findMarriage(kOtto, kMaria), 0);
        QCOMPARE(control<QListWidget>(otto, u"ehen"_s)->count(), 0);
        QCOMPARE(control<QListWidget>(maria, u"ehen"_s)->count(), 0);
        // With no marriage left, Maria's marriage fields are disabled.
        QVERIFY(!control<QWidget>(maria, u"HeiratOrt"_s)->isEnabled());
    }

    // Another window (the favourites, the selection) deletes a person through
    // the access layer: the open windows of its relatives follow.
    void personDeletedElsewhereLeavesTheRelativesWindows()
    {
        marry(kOtto, kMaria);
        TPersonStdView *maria = open(kMaria);
        maria->pages()->setCurrentIndex(TPersonStdView::pgEhe);
        QCOMPARE(control<QListWidget>(maria, u"ehen"_s)->count(), 1);
        // Deleted through the database, not a window; Maria's list empties during this call, with
        // no events processed in between.
        TheDatabase->deletePersonWithRelations(kOtto);
        QCOMPARE(control<QListWidget>(maria, u"ehen"_s)->count(), 0);
        QVERIFY(!control<QWidget>(maria, u"HeiratOrt"_s)->isEnabled());
    }

    void linkByDropAndItsText()
    {
        TPersonStdView *anna = open(kAnna);
        anna->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        // The text dialog returns "Patin" for the new relation.
        personDialogs().editLinkText = [](const QString &, const QString &) { return std::optional(u"Patin"_s); };
        m_ui->answers = {TAnswer::Yes};
        QVERIFY(dropPerson(control<QListWidget>(anna, u"beziehungen"_s), kLisa));
        // The line shows the number, the text and the other person's ident text.
        QCOMPARE(control<QListWidget>(anna, u"beziehungen"_s)->item(0)->text(),
                 u"1: Patin: "_s + stored(kLisa)->identText());
        // The link row exists at once; its text waits for saving.
        TPerson annaKey;
        annaKey.Id = kAnna;
        QCOMPARE(TheDatabase->getLinks(annaKey)->at(0)->Text, QString());
        QVERIFY(saveBtn(anna)->isEnabled());
        anna->SaveBtnClick();
        QCOMPARE(TheDatabase->getLinks(annaKey)->at(0)->Text, u"Patin"_s);
    }

    void personDroppedOnAFieldIsShownNotPasted()
    {
        TPersonStdView *view = open(kHans);
        auto *nachname = control<QComboBox>(view, u"Nachname"_s);
        // The drop goes to the line edit inside the combo box. The window switches to Anna instead
        // of pasting text, and nothing becomes savable.
        QVERIFY(dropPerson(nachname->lineEdit(), kAnna));
        QCOMPARE(view->currentPersonId(), int(kAnna));
        QCOMPARE(nachname->currentText(), u"Meier"_s);
        QVERIFY(!saveBtn(view)->isEnabled());
    }

    void hoveringAPageTabOpensThatPage()
    {
        TPersonStdView *view = open(kHans);
        QTabBar *tabs = view->pages()->tabBar();
        for (const int page : {int(TPersonStdView::pgElternKinder), int(TPersonStdView::pgEhe)}) {
            // Hovering only, at the tab's centre; Eltern-Kinder and Ehe become current and are
            // loaded.
            dropPerson(tabs, kAnna, tabs->tabRect(page).center(), true);
            QCOMPARE(view->pages()->currentIndex(), page);
            QVERIFY(view->pageLoaded(page));
        }
        // Other tabs stay as they are.
        dropPerson(tabs, kAnna, tabs->tabRect(TPersonStdView::pgDetails).center(), true);
        QCOMPARE(view->pages()->currentIndex(), int(TPersonStdView::pgEhe));
    }

    // ------------------------------------------------------------ media and facts

    void newMediaConnectionIsStoredRelativeToTheMediaDirectory()
    {
        TPersonStdView *hans = open(kHans);
        hans->pages()->setCurrentIndex(TPersonStdView::pgMultimedia);
        // mediaDir is joined to "fotos" without a separator, so the test relies on it ending in
        // one. Only the directory is made; the picture file does not exist.
        const QString mediaDir = TheConfiguration->mediaDirectory();
        QVERIFY(QDir().mkpath(mediaDir + u"fotos"_s));
        // The chooser returns a file below the media directory without showing a dialog.
        hans->mediaPage()->setFileChooser([&](QWidget *, const QString &, const QString &, const QStringList &) {
            return QDir(mediaDir).filePath(u"fotos/hans.jpg"_s);
        });
        // The popup call sets up the context menu entries for the current page.
        hans->myPopupMenuPopup();
        QAction *neu = nullptr;
        for (QAction *a : hans->contextMenu()->actions())
            if (a->text() == u"&Neue Verbindung zu Media"_s)
                neu = a;
        QVERIFY(neu && neu->isVisible() && neu->isEnabled());
        neu->trigger();
        // The new entry adds an empty media connection to the edited person; chooseFile then fills
        // it.
        QCOMPARE(hans->editedPerson()->media().count(), 1);
        hans->mediaPage()->chooseFile();
        QVERIFY(saveBtn(hans)->isEnabled());
        // The missing picture is a status-line notice, never an error box.
        QVERIFY(m_ui->errors.isEmpty());
        hans->SaveBtnClick();

        TPerson key;
        key.Id = kHans;
        std::unique_ptr<TMediae> media = TheDatabase->getMedia(key);
        QCOMPARE(media->count(), 1);
        // Compared with "/" separators, since the stored name may use either.
        QCOMPARE(QDir::fromNativeSeparators(media->at(0)->File), u"fotos/hans.jpg"_s);
    }

    void missingPictureIsAStatusNotice()
    {
        TMedia media;
        media.Id = kHans;
        media.Title = u"Portrait"_s;
        media.File = u"fehlt.jpg"_s;
        // No file of this name is created in the media directory.
        media.insertMedia();
        TPersonStdView *hans = open(kHans);
        hans->pages()->setCurrentIndex(TPersonStdView::pgMultimedia);
        QVERIFY(m_ui->errors.isEmpty());
        // Loading the page gives one status line for the file, no error box, and nothing to save.
        QCOMPARE(m_ui->status.size(), 1);
        QVERIFY(!saveBtn(hans)->isEnabled());
    }

    void factsAreSavedOnlyFromTheFactsPage()
    {
        // diversesTitles() gives access to the list, which is assigned directly.
        TheConfiguration->diversesTitles() = {u"Militär"_s, u"Vereine"_s};
        TDiverses old;
        old.Id = kHans;
        old.Title = u"Spitzname"_s;   // no longer a configured title
        old.Text = u"Hansi"_s;
        old.insertDiverses();
        TPersonStdView *hans = open(kHans);
        hans->pages()->setCurrentIndex(TPersonStdView::pgDiverses);
        TDiverseCompList &rows = *hans->factComponents();
        // The rows are Militär, Vereine and the unconfigured Spitzname.
        QCOMPARE(rows.count(), 3);
        QCOMPARE(rows.at(2)->edit()->text(), u"Hansi"_s);
        // Row 1, Vereine, gets a text; row 2 is emptied with Ctrl+A and Delete.
        typeInto(rows.at(1)->edit(), u"Turnverein"_s);
        rows.at(2)->edit()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rows.at(2)->edit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(rows.at(2)->edit(), Qt::Key_Delete);
        QVERIFY(saveBtn(hans)->isEnabled());
        hans->SaveBtnClick();

        TPerson key;
        key.Id = kHans;
        std::unique_ptr<TDiverse> facts = TheDatabase->getDiverses(key);
        // Vereine was inserted and Spitzname deleted, while the empty Militär row wrote nothing.
        QCOMPARE(facts->count(), 1);
        QCOMPARE(facts->at(0)->Title, u"Vereine"_s);
        QCOMPARE(facts->at(0)->Text, u"Turnverein"_s);
    }

    // ------------------------------------------------------------ context menu

    void contextMenuFollowsThePage()
    {
        TPersonStdView *hans = open(kHans);
        QMenu *menu = hans->contextMenu();
        auto entry = [menu](const QString &text) -> QAction * {
            for (QAction *a : menu->actions())
                if (a->text() == text)
                    return a;
            return nullptr;
        };
        // Entries are shown or hidden per page when the popup is prepared: the media entry on the
        // Multimedia page, the tree entry on the Person page.
        hans->pages()->setCurrentIndex(TPersonStdView::pgMultimedia);
        hans->myPopupMenuPopup();
        QVERIFY(!entry(u"&Vorfahrenbaum"_s)->isVisible());
        QVERIFY(entry(u"&Neue Verbindung zu Media"_s)->isVisible());

        hans->pages()->setCurrentIndex(TPersonStdView::pgPerson);
        hans->myPopupMenuPopup();
        QVERIFY(entry(u"Person &löschen"_s));
        QVERIFY(entry(u"Person &löschen"_s)->isEnabled());
        QVERIFY(entry(u"&Vorfahrenbaum"_s)->isVisible());
        QVERIFY(entry(u"&Vorfahrenbaum"_s)->isEnabled());
        // On the Person page, "&Personendaten" is present but disabled.
        QVERIFY(!entry(u"&Personendaten"_s)->isEnabled());
        QVERIFY(!entry(u"&Neue Verbindung zu Media"_s)->isVisible());
    }

    void relativesOpenByDoubleClickAndFromTheMenu()
    {
        TPersonStdView *hans = open(kHans);
        hans->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        auto *vater = control<QListWidget>(hans, u"vater"_s);
        const QPoint father = vater->visualItemRect(vater->item(0)).center();
        QTest::mousePress(vater->viewport(), Qt::LeftButton, {}, father);
        // A press, then a double click on the father row, opens Otto's window.
        QTest::mouseDClick(vater->viewport(), Qt::LeftButton, {}, father);
        QVERIFY(m_manager->findPersonWindow(kOtto));

        auto *kinder = control<QListWidget>(hans, u"kinder"_s);
        const QPoint second = kinder->visualItemRect(kinder->item(1)).center();
        // Clicking Lisa in row 1 makes her the relative that "&Personendaten" opens; Karl's window
        // is not opened.
        QTest::mouseClick(kinder->viewport(), Qt::LeftButton, {}, second);
        hans->myPopupMenuPopup();
        QAction *personendaten = nullptr;
        for (QAction *a : hans->contextMenu()->actions())
            if (a->text() == u"&Personendaten"_s)
                personendaten = a;
        QVERIFY(personendaten && personendaten->isEnabled());
        personendaten->trigger();
        QVERIFY(m_manager->findPersonWindow(kLisa));
        QVERIFY(!m_manager->findPersonWindow(kKarl));
    }

    void deletingTheChildRelationFromTheMenu()
    {
        TPersonStdView *karl = open(kKarl);
        karl->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        TPersonStdView *hans = open(kHans);
        hans->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        auto *kinder = control<QListWidget>(hans, u"kinder"_s);
        // Karl is made current both by setCurrentRow and by a click on his row before the menu is
        // prepared.
        kinder->setCurrentRow(0);
        QTest::mouseClick(kinder->viewport(), Qt::LeftButton, {}, kinder->visualItemRect(kinder->item(0)).center());
        hans->myPopupMenuPopup();
        m_ui->answers = {TAnswer::Yes};
        hans->LoeschenMenuClick();
        QCOMPARE(m_ui->questions.value(0), u"Soll die Beziehung zum Kind \""_s + stored(kKarl)->identText()
                                               + u"\" wirklich gelöscht werden?"_s);
        // The child loses Hans as father, Hans's list keeps Lisa, and Karl's open window shows no
        // father.
        QCOMPARE(stored(kKarl)->Vater, 0);
        QCOMPARE(kinder->count(), 1);
        QCOMPARE(control<QListWidget>(karl, u"vater"_s)->count(), 0);
    }

    // ------------------------------------------------------------ edits other windows and refreshes must keep

    // Marrying on the page "Ehe" proposes the married name before the page
    // "Person" was ever filled; showing that page must not put the stored
    // name back over the proposal.
    void proposedMarriedNameSurvivesShowingThePersonPage()
    {
        TDatenSettings daten = TheConfiguration->daten();
        daten.FamNameAuto = true;
        TheConfiguration->setDaten(daten);
        // Anna's window opens on the Ehe page, so the Person page is not loaded when the drop
        // proposes the name.
        TheConfiguration->darstellung().StandardPersonenRegister = TPersonStdView::pgEhe;
        TPersonStdView *anna = open(kAnna);
        QVERIFY(!anna->pageLoaded(TPersonStdView::pgPerson));
        m_ui->answers = {TAnswer::Yes};
        QVERIFY(dropPerson(control<QListWidget>(anna, u"ehen"_s), kHans));
        QCOMPARE(anna->famnameText(), u"Huber"_s);
        anna->pages()->setCurrentIndex(TPersonStdView::pgPerson);
        // Loading the Person page keeps the proposal in place.
        QCOMPARE(anna->famnameText(), u"Huber"_s);
        anna->SaveBtnClick();
        QCOMPARE(stored(kAnna)->Famname, u"Huber"_s);
    }

    // A relation text changed but not yet saved stays when another window
    // makes this one reload its links (here: a linked person is deleted).
    void unsavedLinkTextSurvivesAReload()
    {
        TLink toAnna;
        toAnna.Id1 = kHans;
        toAnna.Id2 = kAnna;
        toAnna.Text = u"Nachbarin"_s;
        // A second link, to Anna, gives Hans two relation rows; deleting Anna later removes it and
        // reloads the list.
        toAnna.insertLink();
        TPersonStdView *hans = open(kHans);
        hans->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        auto *beziehungen = control<QListWidget>(hans, u"beziehungen"_s);
        QCOMPARE(beziehungen->count(), 2);
        beziehungen->setCurrentRow(0);   // the link to Eva
        personDialogs().editLinkText = [](const QString &, const QString &) { return std::optional(u"Cousine"_s); };
        // The text dialog returns "Cousine", marking the Eva link changed without saving it.
        hans->AendernMenuClick();
        QVERIFY(saveBtn(hans)->isEnabled());

        TPersonStdView *anna = open(kAnna);
        m_ui->answers = {TAnswer::Yes, TAnswer::Yes};
        anna->DelBtnClick();
        processDeletes();
        // After the reload one row remains; it still shows the unsaved text, and saving is still
        // possible.
        QCOMPARE(beziehungen->count(), 1);
        QCOMPARE(beziehungen->item(0)->text(), u"1: Cousine: "_s + stored(kEva)->identText());
        QVERIFY(saveBtn(hans)->isEnabled());
        hans->SaveBtnClick();
        TPerson hansKey;
        hansKey.Id = kHans;
        QCOMPARE(TheDatabase->getLinks(hansKey)->at(0)->Text, u"Cousine"_s);
    }

    // Saving a marriage in one spouse's window refreshes the other spouse's
    // window, but not over an edit of that marriage waiting there.
    void partnersSaveKeepsTheOtherSpousesUnsavedMarriageEdit()
    {
        marry(kOtto, kMaria);
        TPersonStdView *maria = open(kMaria);
        maria->pages()->setCurrentIndex(TPersonStdView::pgEhe);
        // Maria's unsaved marriage comment waits while Otto saves the same marriage with a new
        // place.
        control<QPlainTextEdit>(maria, u"eheKommentar"_s)->setPlainText(u"Notiz"_s);
        QVERIFY(saveBtn(maria)->isEnabled());
        TPersonStdView *otto = open(kOtto);
        otto->pages()->setCurrentIndex(TPersonStdView::pgEhe);
        control<QComboBox>(otto, u"HeiratOrt"_s)->setEditText(u"Thun"_s);
        otto->SaveBtnClick();

        QCOMPARE(control<QPlainTextEdit>(maria, u"eheKommentar"_s)->toPlainText(), u"Notiz"_s);
        QVERIFY(saveBtn(maria)->isEnabled());
        maria->SaveBtnClick();
        std::unique_ptr<TPartners> partners = TheDatabase->getPartners(*TheDatabase->getPerson(kMaria));
        // Maria's later save stores her comment.
        QCOMPARE(partners->at(0)->Kommentar, QStringList{u"Notiz"_s});
    }

    // Children given to a new partner get the partner as parent in their own
    // open windows too; a later save there must not clear it again.
    void childAssignedToANewPartnerKeepsItInItsOwnWindow()
    {
        // Karl's window is open before the marriage, so it must receive the new mother.
        TPersonStdView *karl = open(kKarl);
        TPersonStdView *hans = open(kHans);
        hans->pages()->setCurrentIndex(TPersonStdView::pgEhe);
        m_ui->answers = {TAnswer::Yes};
        m_childChoices = {{kKarl}};
        QVERIFY(dropPerson(control<QListWidget>(hans, u"ehen"_s), kAnna));
        QCOMPARE(stored(kKarl)->Mutter, int(kAnna));
        // The record edited in Karl's window carries Anna as mother too.
        QCOMPARE(karl->editedPerson()->Mutter, int(kAnna));

        // A later save from Karl's window writes Ort and keeps the mother.
        control<QComboBox>(karl, u"Ort"_s)->setEditText(u"Thun"_s);
        karl->SaveBtnClick();
        QCOMPARE(stored(kKarl)->Ort, u"Thun"_s);
        QCOMPARE(stored(kKarl)->Mutter, int(kAnna));
    }

    // Unlinking a child writes only its parent number: the copy in the
    // parent's children list may be older than what the child's own window
    // saved since.
    void unlinkingAChildKeepsWhatItsWindowSaved_data()
    {
        QTest::addColumn<bool>("deleteParent");
        QTest::newRow("child relation from the menu") << false;
        QTest::newRow("parent deleted") << true;
    }

    void unlinkingAChildKeepsWhatItsWindowSaved()
    {
        QFETCH(bool, deleteParent);
        TPersonStdView *hans = open(kHans);
        hans->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        auto *kinder = control<QListWidget>(hans, u"kinder"_s);
        // Loading Hans's children before Karl is renamed leaves an older copy of Karl in that
        // list.
        QCOMPARE(kinder->count(), 2);
        TPersonStdView *karl = open(kKarl);
        control<QComboBox>(karl, u"Vorname"_s)->setEditText(u"Karlo"_s);
        karl->SaveBtnClick();
        QCOMPARE(stored(kKarl)->Vorname, u"Karlo"_s);

        if (deleteParent) {
            m_ui->answers = {TAnswer::Yes, TAnswer::Yes};
            hans->DelBtnClick();
            processDeletes();
        } else {
            kinder->setCurrentRow(0);
            QTest::mouseClick(kinder->viewport(), Qt::LeftButton, {}, kinder->visualItemRect(kinder->item(0)).center());
            m_ui->answers = {TAnswer::Yes};
            hans->LoeschenMenuClick();
            QCOMPARE(kinder->count(), 1);
        }
        // Either way only Vater was written, so the name saved from Karl's window stays.
        QCOMPARE(stored(kKarl)->Vater, 0);
        QCOMPARE(stored(kKarl)->Vorname, u"Karlo"_s);
    }

    // A person deleted from a list window (through the access layer, not
    // through its own window): the open window of a child with an unsaved
    // edit learns the cleared parent number, so its save neither loses the
    // edit nor writes the deleted parent back; the deleted person's own
    // window closes without asking about its edits.
    void deletionElsewhereReachesTheChildsWindow()
    {
        TPersonStdView *hans = open(kHans);
        control<QComboBox>(hans, u"Vorname"_s)->setEditText(u"Johannes"_s);
        QVERIFY(saveBtn(hans)->isEnabled());
        // QPointer becomes null when the window is deleted, so the check below holds whether the
        // window was deleted or only closed.
        QPointer<TPersonStdView> hansWindow = hans;
        TPersonStdView *karl = open(kKarl);
        control<QComboBox>(karl, u"Vorname"_s)->setEditText(u"Karlo"_s);
        QVERIFY(saveBtn(karl)->isEnabled());

        m_ui->questions.clear();
        // Questions and answers are cleared, so the check below sees only what the deletion asks.
        m_ui->answers.clear();
        TheDatabase->deletePersonWithRelations(kHans);
        processDeletes();
        QVERIFY(m_ui->questions.isEmpty());
        QVERIFY(hansWindow.isNull() || hansWindow->isClosed());
        QVERIFY(!TheDatabase->existsPerson(kHans));

        // SaveBtnClick returns whether the save happened.
        QVERIFY(karl->SaveBtnClick());
        QCOMPARE(stored(kKarl)->Vater, 0);
        QCOMPARE(stored(kKarl)->Vorname, u"Karlo"_s);
    }

    // Edits that only mark a marriage, link, media connection or fact as
    // changed count as unsaved changes: switching the person asks, and Yes
    // stores them.
    void waitingRelationEditsAreCaughtBySwitching_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("marriage") << int(TPersonStdView::pgEhe);
        QTest::newRow("link") << int(TPersonStdView::pgElternKinder);
        QTest::newRow("media") << int(TPersonStdView::pgMultimedia);
        QTest::newRow("fact") << int(TPersonStdView::pgDiverses);
    }

    void waitingRelationEditsAreCaughtBySwitching()
    {
        QFETCH(int, page);
        // Sets up one relation of each kind: a marriage, a media row and a configured fact title;
        // the link to Eva exists from init.
        marry(kHans, kAnna);
        TMedia media;
        media.Id = kHans;
        media.Title = u"Portrait"_s;
        media.File = u"hans.txt"_s;
        media.insertMedia();
        TheConfiguration->diversesTitles() = {u"Militär"_s};
        TPersonStdView *hans = open(kHans);
        hans->pages()->setCurrentIndex(page);
        // Each data row changes one relation on its page: the marriage comment, the Eva link's
        // text through the menu, the media title, or the first fact row (Militär).
        switch (page) {
        case TPersonStdView::pgEhe:
            control<QPlainTextEdit>(hans, u"eheKommentar"_s)->setPlainText(u"Notiz"_s);
            break;
        case TPersonStdView::pgElternKinder:
            control<QListWidget>(hans, u"beziehungen"_s)->setCurrentRow(0);
            personDialogs().editLinkText = [](const QString &, const QString &) { return std::optional(u"Notiz"_s); };
            hans->AendernMenuClick();
            break;
        case TPersonStdView::pgMultimedia:
            hans->mediaPage()->titleEdit()->setText(u"Notiz"_s);
            break;
        default:
            hans->factComponents()->at(0)->edit()->setText(u"Notiz"_s);
            break;
        }
        QVERIFY(saveBtn(hans)->isEnabled());
        m_ui->answers = {TAnswer::Yes};
        // Yes to the single question saves before the switch.
        QVERIFY(hans->setPerson(TheDatabase->getPerson(kAnna)));
        QCOMPARE(m_ui->questions.size(), 1);

        std::unique_ptr<TPersonDetail> stored = this->stored(kHans);
        QString saved;
        // Reads back the changed relation's value from the stored detail. For facts only a single
        // stored row counts; otherwise saved stays empty and the comparison fails.
        if (page == TPersonStdView::pgEhe)
            saved = stored->partners().at(0)->Kommentar.join(u'\n');
        else if (page == TPersonStdView::pgElternKinder)
            saved = stored->links().at(0)->Text;
        else if (page == TPersonStdView::pgMultimedia)
            saved = stored->media().at(0)->Title;
        else if (stored->diverses().count() == 1)
            saved = stored->diverses().at(0)->Text;
        QCOMPARE(saved, u"Notiz"_s);
    }

    // "&Löschen" acts on the relation the menu was built for (the list with
    // the focus), even when another list was clicked before.
    void menuDeletesTheRelationItWasOpenedFor()
    {
        TPersonStdView *hans = open(kHans);
        hans->pages()->setCurrentIndex(TPersonStdView::pgElternKinder);
        auto *kinder = control<QListWidget>(hans, u"kinder"_s);
        // A click on a child row comes first; then the focus moves to the relations list, with the
        // Eva link current.
        QTest::mouseClick(kinder->viewport(), Qt::LeftButton, {}, kinder->visualItemRect(kinder->item(0)).center());
        auto *beziehungen = control<QListWidget>(hans, u"beziehungen"_s);
        beziehungen->setCurrentRow(0);
        beziehungen->setFocus(Qt::TabFocusReason);
        QVERIFY(beziehungen->hasFocus());
        hans->myPopupMenuPopup();
        QAction *loeschen = nullptr;
        for (QAction *a : hans->contextMenu()->actions())
            if (a->text() == u"Beziehung &löschen"_s)
                loeschen = a;
        QVERIFY(loeschen && loeschen->isEnabled());
        m_ui->answers = {TAnswer::Yes};
        loeschen->trigger();
        QCOMPARE(m_ui->questions.value(0),
                 u"Soll die Beziehung \"Freund: "_s + stored(kEva)->identText() + u"\" wirklich gelöscht werden?"_s);
        // The child relation clicked earlier is untouched; only the link was deleted.
        QCOMPARE(stored(kKarl)->Vater, int(kHans));
        TPerson hansKey;
        hansKey.Id = kHans;
        QCOMPARE(TheDatabase->getLinks(hansKey)->count(), 0);
    }

    // Yes to "save first?" while a date field holds an invalid date saves
    // nothing: the window stays with the person and the edits.
    void refusedSaveKeepsThePersonAndItsEdits_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::newRow("closing") << true;
        QTest::newRow("switching person") << false;
    }

    void refusedSaveKeepsThePersonAndItsEdits()
    {
        // Both ways of leaving ask once; Yes then tries to save, and the invalid date refuses the
        // save.
        QFETCH(bool, closing);
        TPersonStdView *view = open(kHans);
        control<QComboBox>(view, u"Ort"_s)->setEditText(u"Thun"_s);
        auto *geburt = control<TRDatum>(view, u"GeburtDat"_s);
        // Day 40 does not exist, so the typed date is invalid while Ort holds a pending change.
        typeInto(geburt, u"40011850"_s);
        QVERIFY(geburt->hasFocus());
        m_ui->answers = {TAnswer::Yes};
        if (closing) {
            view->CloseBtnClick();
            processDeletes();
            QVERIFY(m_manager->findPersonWindow(kHans));
        } else {
            QVERIFY(!view->setPerson(TheDatabase->getPerson(kAnna)));
        }
        QCOMPARE(m_ui->questions.size(), 1);
        QCOMPARE(view->currentPersonId(), int(kHans));
        QCOMPARE(control<QComboBox>(view, u"Ort"_s)->currentText(), u"Thun"_s);
        QVERIFY(saveBtn(view)->isEnabled());
        // Nothing was stored, not even the valid Ort.
        QCOMPARE(stored(kHans)->Ort, QString());
    }

    // ------------------------------------------------------------ dates

    // A day its month does not have is refused by the field, which names
    // itself; nothing reaches the record, the caption or the change log.
    void impossibleDayIsRefused_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("corrected");
        // Each row gives the page, the date field, the keys typed, the expected error with the
        // field's label, and a valid date to type afterwards. Without a year, the limit is the
        // most days the month can have: 29 for February.
        QTest::newRow("Tod") << 0 << u"TodDat"_s << u"31.02.1900"_s
                             << u"Tod: Den 31.02.1900 gibt es nicht: der Februar 1900 hat 28 Tage."_s << u"1900.02.28"_s;
        QTest::newRow("Geburt") << 0 << u"GeburtDat"_s << u"29.2.1900"_s
                                << u"Geburt: Den 29.02.1900 gibt es nicht: der Februar 1900 hat 28 Tage."_s
                                << u"1900.02.28"_s;
        QTest::newRow("Taufe") << int(TPersonStdView::pgDetails) << u"TaufDat"_s << u"31041850"_s
                               << u"Taufe: Den 31.04.1850 gibt es nicht: der April 1850 hat 30 Tage."_s
                               << u"1850.02.28"_s;
        QTest::newRow("Bestattung") << int(TPersonStdView::pgDetails) << u"BestattDat"_s << u"30.2."_s
                                    << u"Bestattung: Den 30.02. gibt es nicht: der Februar hat höchstens 29 Tage."_s
                                    << u"1900.02.28"_s;
    }

    void impossibleDayIsRefused()
    {
        QFETCH(int, page);
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, error);
        QFETCH(QString, corrected);
        TPersonStdView *view = open(kHans);
        view->pages()->setCurrentIndex(page);
        const QString caption = view->windowTitle();
        const int logLines = int(changeLogLines(m_dir->path()).size());
        auto *date = control<TRDatum>(view, field);
        typeInto(date, keys);
        // SaveBtnClick returns false when the save is refused.
        QVERIFY(!view->SaveBtnClick());
        // QTRY_COMPARE processes events and retries until the error appears or it times out.
        QTRY_COMPARE(m_ui->errors, QStringList{error});
        // The refused field keeps the focus.
        QVERIFY(date->hasFocus());
        // Reads the four stored dates in normalized form, so an unset date compares equal to
        // kNoDate.
        auto storedDates = [this] {
            const std::unique_ptr<TPersonDetail> hans = stored(kHans);
            return QMap<QString, QString>{{u"GeburtDat"_s, normalizeGenDate(hans->Geburt)},
                                          {u"TodDat"_s, normalizeGenDate(hans->Tod)},
                                          {u"TaufDat"_s, normalizeGenDate(hans->Taufe)},
                                          {u"BestattDat"_s, normalizeGenDate(hans->Bestattung)}};
        };
        for (const QString &d : storedDates())
            QCOMPARE(d, kNoDate);
        QCOMPARE(view->windowTitle(), caption);
        QCOMPARE(changeLogLines(m_dir->path()).size(), logLines);
        QVERIFY(saveBtn(view)->isEnabled());

        // The refused text is replaced with the corrected date, typed in the field's own form.
        date->selectAll();
        QTest::keyClicks(date, dateEditText(corrected));
        QVERIFY(view->SaveBtnClick());
        const QMap<QString, QString> dates = storedDates();
        // Only the corrected field got a date.
        for (auto it = dates.cbegin(); it != dates.cend(); ++it)
            QCOMPARE(it.value(), it.key() == field ? corrected : kNoDate);
        // No further error came with the second save.
        QCOMPARE(m_ui->errors.size(), 1);
    }

    // Bearbeiten -> Rückgängig takes the last typing back in the focused
    // control (QLineEdit::undo and its kind); the form is then unchanged
    // and neither keeps its save button on nor asks on closing.
    void undoneEditLeavesTheFormUnchanged_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        // The rows cover a combo box, date fields, a plain text field and line edits on the Person
        // and Details pages.
        QTest::newRow("Vorname") << 0 << u"Vorname"_s << u"x"_s;
        QTest::newRow("Geburt") << 0 << u"GeburtDat"_s << u"1850"_s;
        QTest::newRow("Beruf") << 0 << u"Beruf"_s << u"Bauer"_s;
        QTest::newRow("Kommentar") << 0 << u"Kommentar"_s << u"Notiz"_s;
        QTest::newRow("PLZ") << int(TPersonStdView::pgDetails) << u"PLZ"_s << u"3000"_s;
        QTest::newRow("Taufe") << int(TPersonStdView::pgDetails) << u"TaufDat"_s << u"3.1850"_s;
    }

    void undoneEditLeavesTheFormUnchanged()
    {
        QFETCH(int, page);
        QFETCH(QString, field);
        QFETCH(QString, keys);
        TPersonStdView *view = open(kHans);
        view->pages()->setCurrentIndex(page);
        QWidget *w = control<QWidget>(view, field);
        w->setFocus(Qt::TabFocusReason);
        // End before typing, so the keys are appended to any stored text.
        QTest::keyClick(w, Qt::Key_End);
        QTest::keyClicks(w, keys);
        QVERIFY(saveBtn(view)->isEnabled());

        // Undo goes to the combo box's line edit, the line edit itself, or the plain text field.
        if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->lineEdit()->undo();
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->undo();
        else
            qobject_cast<QPlainTextEdit *>(w)->undo();
        QVERIFY(!saveBtn(view)->isEnabled());

        // Typed again, it is a change again.
        QTest::keyClicks(w, keys);
        QVERIFY(saveBtn(view)->isEnabled());
        if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->lineEdit()->undo();
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->undo();
        else
            qobject_cast<QPlainTextEdit *>(w)->undo();
        // Moving the focus away lets a date field hand over its text; the form must still be
        // unchanged, and closing must ask nothing.
        control<QWidget>(view, u"Nachname"_s)->setFocus(Qt::TabFocusReason);
        QVERIFY(!saveBtn(view)->isEnabled());
        view->CloseBtnClick();
        processDeletes();
        QCOMPARE(m_ui->questions, QStringList());
        QVERIFY(!m_manager->findPersonWindow(kHans));
    }

    // The same value typed anew is no change either; another one is.
    void retypedValueIsNoChange()
    {
        TPersonStdView *view = open(kHans);
        auto *vorname = control<QComboBox>(view, u"Vorname"_s);
        vorname->lineEdit()->selectAll();
        // Typing the stored first name again is no change.
        typeInto(vorname, u"Hans"_s);
        QVERIFY(!saveBtn(view)->isEnabled());
        auto *geburt = control<TRDatum>(view, u"GeburtDat"_s);
        // Typing an empty date into the unset birth date is no change either.
        typeInto(geburt, u"00.00.0000"_s);
        QVERIFY(!saveBtn(view)->isEnabled());
        control<QRadioButton>(view, u"Frau"_s)->click();   // refused: Hans has children
        QVERIFY(!saveBtn(view)->isEnabled());
        vorname->lineEdit()->selectAll();
        // "Hanss" differs; one Backspace brings back "Hans" and, with it, no change.
        typeInto(vorname, u"Hanss"_s);
        QVERIFY(saveBtn(view)->isEnabled());
        // A relation edit is not taken back by a field.
        QTest::keyClick(vorname->lineEdit(), Qt::Key_Backspace);
        QVERIFY(!saveBtn(view)->isEnabled());
        // AnyDataChanged enables saving again while all fields hold their stored values.
        view->AnyDataChanged();
        QVERIFY(saveBtn(view)->isEnabled());
    }

    // Each date field shows "00.00.0000" whole at the default font: a field
    // too narrow scrolls its text and cuts off the first digit.
    void everyDateFieldFitsItsText()
    {
        TPersonStdView *view = open(kHans);
        // The test requires 96 dpi, so at another resolution it fails here rather than in the
        // width check.
        QCOMPARE(view->logicalDpiX(), 96);
        int checked = 0;
        for (const int page : {int(TPersonStdView::pgPerson), int(TPersonStdView::pgDetails),
                               int(TPersonStdView::pgEhe)}) {
            view->pages()->setCurrentIndex(page);
            QCoreApplication::processEvents();
            // Only the date fields visible on the current page are counted.
            for (TRDatum *date : view->findChildren<TRDatum *>()) {
                if (!date->isVisible())
                    continue;
                ++checked;
                // Compares the width available for text with the width "00.00.0000" needs.
                QVERIFY2(lineEditTextRoom(date) >= lineEditTextNeed(date, u"00.00.0000"_s),
                         qPrintable(date->objectName() + u": "_s + QString::number(lineEditTextRoom(date))));
            }
        }
        // GeburtDat and TodDat on each page, TaufDat, BestattDat, HeiratDat, ScheidDat.
        QCOMPARE(checked, 10);
    }
};

// QTEST_MAIN supplies main with an application object; the moc include is needed for the Q_OBJECT
// class declared in this file.
QTEST_MAIN(TestPersonWindow)
#include "test_person_window.moc"
