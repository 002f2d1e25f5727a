/*
 * Tests the relationship calculator window against a temporary database holding the small family
 * drawn below. initTestCase creates the database, the persons and the path of the shared rules
 * file once. Each test then builds its own window on that rules file and drives it through clicks,
 * drops, double-clicks and direct slot calls. Searches run synchronously, with pending events
 * allowed at each step through TEventsUserInterface, so timers posted before a click can act in
 * the middle of a search. Tests that change the shared rules put the default rules back, because
 * later tests expect default terms such as "Grossvater".
 */
#include "relationship/AhnenGraphSource.h"
#include "common/TestFamily.h"
#include "relationship/RelationNames.h"
#include "relationship/RelationshipCalculator.h"
#include "relationship/VerwandtschaftBezeichnungDlgM.h"
#include "relationship/VerwandtschaftM.h"
#include "store/AhnenDB.h"
#include "store/Person.h"
#include "store/StoreSettings.h"
#include "store/TableDefinitions.h"
#include "base/JobRunner.h"
#include "base/UserInterface.h"

#include <QAction>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include "shell/PersonMime.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// Stands in for the main window during a job: pending events run at every
// step (the main window lets them run every 50 ms), and the stop request of
// the job runner ends the walk.
class TEventsUserInterface : public TUserInterface
{
public:
    // Registers itself as the user interface for as long as it lives, so jobs started by the
    // window report their steps here; the destructor unregisters it.
    TEventsUserInterface() { setUserInterface(this); }
    ~TEventsUserInterface() override { setUserInterface(nullptr); }
    bool stepProgress(qint64) override
    {
        // Running pending events here lets single-shot timers, clicks and closes queued by a test
        // fire in the middle of a running search.
        QCoreApplication::processEvents();
        // Gives false once the job runner has a stop request, and the search takes that as the end
        // of its walk.
        return !jobRunner().stopRequested();
    }
};

// A small family:
//   Hans (m) ∞ Anna (f)
//   ├── Peter (m) ── Max (m)
//   └── Rosa (f)  ── Lea (f)
// and Fritz, who belongs to no one.
class TestRelationshipWindow : public QObject
{
    Q_OBJECT

private:
    // Declared first, so it is destroyed last and stays registered while the database and any
    // window still exist.
    TEventsUserInterface m_ui;
    // Holds both the database folder and the rules file, and is removed together with the test
    // object.
    QTemporaryDir m_dir;
    // Held by pointer so that cleanupTestCase can close the database before the temporary
    // directory is removed.
    std::unique_ptr<TAhnenDB> m_db;
    // Shared by most tests. A test that edits it writes the defaults back before it ends, because
    // later tests expect the default terms.
    QString m_rulesFile;
    // Filled in initTestCase, which runs before every data function, so the rows of the data
    // functions carry the real person numbers.
    int hans = 0, anna = 0, peter = 0, rosa = 0, max = 0, lea = 0, fritz = 0;

    // Every test person gets the same surname. Sex 0 is used for men and 1 for women, and leaving
    // out geburt gives a person with no birth date.
    int addPerson(const QString &vorname, quint8 sex, int vater = 0, int mutter = 0, const QString &geburt = kNoDate)
    {
        return insertTestPerson(vorname, u"Bühler"_s, sex, vater, mutter, geburt);
    }

    // Finds widgets by object name, so the names used here are part of what the tests pin down.
    QPlainTextEdit *memo(TVerwandtschaft &window, const QString &name)
    {
        return window.findChild<QPlainTextEdit *>(name);
    }
    QPushButton *button(QWidget &window, const QString &name)
    {
        return window.findChild<QPushButton *>(name);
    }

    // What the calculator gives for the pair with the window's rules.
    TRelationshipOutput expected(const TVerwandtschaft &window, int id1, int id2)
    {
        // Builds a separate calculator over the whole database with the window's current rule
        // names and the same person text, so the window's output can be compared without going
        // through the window.
        TAhnenDB &db = *m_db;
        const TRelationshipCalculator calculator(familyGraph(db), window.names(),
                                                 [&db](int id) { return db.getPersonText(id); });
        // No progress interface is passed, so this calculation cannot be stopped and always runs
        // to the end.
        return calculator.calculate(id1, id2);
    }

    // Sends the drag-enter event before the drop because a widget normally takes a drop only after
    // it accepted the drag. Both events carry plain text only.
    void sendDrop(QWidget *target, const QString &text)
    {
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }

private slots:
    void initTestCase()
    {
        // Gives the test run its own organization name, so the settings it writes do not mix with
        // other settings of the same application.
        QCoreApplication::setOrganizationName(u"KinloreTest"_s);
        setStoreSettings(TStoreSettings());
        QVERIFY(m_dir.isValid());
        const QString dbDir = m_dir.filePath(u"db"_s);
        QVERIFY(QDir().mkpath(dbDir));
        // Creates the tables in the empty folder before TAhnenDB opens it.
        createMissingTables(dbDir);
        m_db = std::make_unique<TAhnenDB>(dbDir);
        // The folder of the rules file does not exist yet. The first window creates the file, as
        // showsWhatTheCalculatorComputes checks.
        m_rulesFile = m_dir.filePath(u"regeln/verwandtschaftsbezeichnung.avw"_s);

        hans = addPerson(u"Hans"_s, 0);
        anna = addPerson(u"Anna"_s, 1);
        // This is the only marriage, so Hans and Anna are related only through a partner step, as
        // in the "husband" row.
        TPartner marriage;
        marriage.Mann = hans;
        marriage.Frau = anna;
        marriage.insertMarriage();
        // Peter and Rosa get birth dates, which set the order in which the children of Hans and
        // Anna are visited.
        peter = addPerson(u"Peter"_s, 0, hans, anna, u"1950.01.01"_s);
        rosa = addPerson(u"Rosa"_s, 1, hans, anna, u"1952.01.01"_s);
        // Max has only a father and Lea only a mother. The cousin relation therefore runs Max,
        // Peter, Hans, Rosa, Lea.
        max = addPerson(u"Max"_s, 0, peter);
        lea = addPerson(u"Lea"_s, 1, 0, rosa);
        fritz = addPerson(u"Fritz"_s, 0);
    }

    // Closes the database before the temporary directory that holds it is removed.
    void cleanupTestCase() { m_db.reset(); }

    // Each row gives one fragment that the result must contain. The test also compares the full
    // text with what the calculator computes directly.
    void showsWhatTheCalculatorComputes_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("term");
        // The second person is named first in the result, so this row reads "Lea ist Cousine von
        // Max".
        QTest::newRow("cousins") << max << lea << u" ist Cousine von "_s;
        QTest::newRow("grandfather") << max << hans << u" ist Grossvater von "_s;
        QTest::newRow("husband") << anna << hans << u" ist Ehemann von "_s;
        QTest::newRow("no relation") << max << fritz << u"Keine Verwandtschaft zwischen"_s;
        QTest::newRow("identical") << lea << lea << u"Die Personen sind identisch."_s;
    }
    void showsWhatTheCalculatorComputes()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, term);
        TVerwandtschaft window(nullptr, m_rulesFile);
        QVERIFY(QFile::exists(m_rulesFile));   // written with the default rules
        // setPerson returns true only for a person that exists in the database.
        QVERIFY(window.setPerson(1, first));
        QVERIFY(window.setPerson(2, second));
        QVERIFY(button(window, u"calculateBtn"_s)->isEnabled());
        // The click runs the whole calculation before it returns. Every check below relies on
        // that.
        QTest::mouseClick(button(window, u"calculateBtn"_s), Qt::LeftButton);

        const TRelationshipOutput want = expected(window, first, second);
        // The window shows each output list as lines joined by newlines.
        QCOMPARE(memo(window, u"result"_s)->toPlainText(), want.result.join(u'\n'));
        QCOMPARE(memo(window, u"detailInfo"_s)->toPlainText(), want.detailInfo.join(u'\n'));
        QVERIFY2(memo(window, u"result"_s)->toPlainText().contains(term), qPrintable(memo(window, u"result"_s)->toPlainText()));
        // The cursor of the result is left at its start after the text is filled in.
        QCOMPARE(memo(window, u"result"_s)->textCursor().position(), 0);
        // After a finished run, calculate and the rule editor are enabled again, stop is disabled
        // and no message is shown.
        QVERIFY(button(window, u"calculateBtn"_s)->isEnabled());
        QVERIFY(button(window, u"editNamesButton"_s)->isEnabled());
        QVERIFY(!button(window, u"stopButton"_s)->isEnabled());
        QVERIFY(window.findChild<QLabel *>(u"message"_s)->text().isEmpty());
    }

    // Calculate becomes enabled only once both persons are set, whichever person is set first.
    void calculateNeedsBothPersons()
    {
        TVerwandtschaft window(nullptr, m_rulesFile);
        QPushButton *calculate = button(window, u"calculateBtn"_s);
        QVERIFY(!calculate->isEnabled());
        QVERIFY(!button(window, u"stopButton"_s)->isEnabled());
        QVERIFY(window.setPerson(2, max));
        QVERIFY(!calculate->isEnabled());
        // An unknown number is rejected and leaves the first person unset (0).
        QVERIFY(!window.setPerson(1, 9999));   // no such person
        QCOMPARE(window.person1(), 0);
        QVERIFY(!calculate->isEnabled());
        QVERIFY(window.setPerson(1, lea));
        QVERIFY(calculate->isEnabled());
        // The field shows the database's identification text for the chosen person.
        QCOMPARE(window.findChild<QLineEdit *>(u"selPerson1"_s)->text(), m_db->getPersonText(lea));
    }

    void dropsOfAnIdentifierChooseThePerson()
    {
        TVerwandtschaft window(nullptr, m_rulesFile);
        auto *field1 = window.findChild<QLineEdit *>(u"selPerson1"_s);
        auto *field2 = window.findChild<QLineEdit *>(u"selPerson2"_s);
        // The full identification text works because the number is taken from the brackets at its
        // end.
        sendDrop(field1, m_db->getPersonText(rosa));   // "… [id]"
        QCOMPARE(window.person1(), rosa);
        // A bare number is also taken as a person number, and the field then shows that person's
        // identification text.
        sendDrop(field2, QString::number(peter));
        QCOMPARE(window.person2(), peter);
        QCOMPARE(field2->text(), m_db->getPersonText(peter));
        sendDrop(field2, u"Peter"_s);                   // no person: nothing changes
        sendDrop(field2, u"[9999]"_s);                  // unknown person: nothing changes
        QCOMPARE(window.person2(), peter);
        QCOMPARE(field2->text(), m_db->getPersonText(peter));
    }

    // The rows fix the parsing rules: a bracketed number, or the whole trimmed text as a number.
    // Only a positive number gives a person; anything else gives 0.
    void personIdFromMimeData_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("id");
        QTest::newRow("identification text") << u"Hans Bühler (1850-1920), Bern [12]"_s << 12;
        // Spaces around a bare number are ignored.
        QTest::newRow("plain number") << u" 42 "_s << 42;
        QTest::newRow("brackets only") << u"[7]"_s << 7;
        QTest::newRow("name") << u"Hans"_s << 0;
        QTest::newRow("zero") << u"[0]"_s << 0;
        // A negative number gives 0, the same as no person.
        QTest::newRow("negative") << u"-3"_s << 0;
        QTest::newRow("not a number in brackets") << u"Hans [x]"_s << 0;
    }
    void personIdFromMimeData()
    {
        QFETCH(QString, text);
        QFETCH(int, id);
        QMimeData data;
        data.setText(text);
        QCOMPARE(::personIdFromMimeData(&data), id);
    }

    // Drags from the application's own views carry a person type. For a list origin the first of
    // the listed numbers is taken; for a view origin the single number given is taken.
    void personIdFromPersonDrag()
    {
        // A drag from a person list carries the shared person type.
        QMimeData data;
        setPersonDragData(data, {TPersonDragData::TOrigin::List, 0, {17, 4}});
        QCOMPARE(::personIdFromMimeData(&data), 17);
        setPersonDragData(data, {TPersonDragData::TOrigin::View, 9, {}});
        QCOMPARE(::personIdFromMimeData(&data), 9);
    }

    // personIdAt returns the number in the first bracket pair that ends at or after the position.
    // For example, the position of ", ist" lies past "[12]" and so gives 345.
    void personIdAt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("id");
        const QString line = u"ist Vater von Hans [12], ist Sohn von Max [345]"_s;
        QTest::newRow("at the start of the line") << line << 0 << 12;
        QTest::newRow("on the opening bracket") << line << int(line.indexOf(u"[12]")) << 12;
        QTest::newRow("inside the brackets") << line << int(line.indexOf(u"[12]")) + 2 << 12;
        QTest::newRow("after the first, before the second") << line << int(line.indexOf(u", ist")) << 345;
        QTest::newRow("inside the last brackets") << line << int(line.indexOf(u"45]")) << 345;
        // No bracket pair follows the end of the line, so the result is 0.
        QTest::newRow("after the last") << line << int(line.size()) << 0;
        // Brackets around anything but a positive number give 0, and so do unclosed brackets.
        QTest::newRow("not a number") << u"Gemeinsamer [Vorfahre]"_s << 0 << 0;
        QTest::newRow("no closing bracket") << u"Hans [12"_s << 0 << 0;
        QTest::newRow("zero") << u"Hans [0]"_s << 0 << 0;
    }
    void personIdAt()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(int, id);
        QCOMPARE(::personIdAt(text, position), id);
    }

    void doubleClickOnAnIdentifierAsksForThePerson()
    {
        TVerwandtschaft window(nullptr, m_rulesFile);
        // The window must be shown and exposed so that cursorRect gives real coordinates for the
        // mouse click.
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.setPerson(1, max));
        QVERIFY(window.setPerson(2, lea));
        window.calculateBtnClick();
        QSignalSpy spy(&window, &TVerwandtschaft::personRequested);

        QPlainTextEdit *details = memo(window, u"detailInfo"_s);
        // The chain from Max to Lea passes through Rosa, so her bracketed number appears in the
        // details.
        const QString tag = u'[' + QString::number(rosa) + u']';
        const int at = int(details->toPlainText().indexOf(tag));
        QVERIFY2(at >= 0, qPrintable(details->toPlainText()));
        QTextCursor cursor(details->document());
        // at + 1 puts the click inside the brackets, on the number itself.
        cursor.setPosition(at + 1);
        const QPoint point = details->cursorRect(cursor).center();
        // The click goes to the viewport because that widget receives the mouse events of a plain
        // text edit.
        QTest::mouseDClick(details->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), rosa);

        // The fields open views of their persons.
        QSignalSpy views(&window, &TVerwandtschaft::viewRequested);
        auto *field2 = window.findChild<QLineEdit *>(u"selPerson2"_s);
        // Double-clicking a person field asks for that field's person, just as a click in the
        // details does.
        QTest::mouseDClick(field2, Qt::LeftButton);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toInt(), lea);
        const QList<QAction *> actions = field2->actions();
        // The field has four actions. One asks for the person, which is the third personRequested;
        // the other three ask for views of the kinds checked below, in this order.
        QCOMPARE(actions.size(), 4);
        for (QAction *action : actions)
            action->trigger();
        QCOMPARE(spy.count(), 3);   // "&Personendaten"
        QCOMPARE(views.count(), 3);
        QCOMPARE(views.at(0), (QList<QVariant>{lea, int(TVerwandtschaft::vkVorfahren)}));
        QCOMPARE(views.at(1), (QList<QVariant>{lea, int(TVerwandtschaft::vkNachkommen)}));
        QCOMPARE(views.at(2), (QList<QVariant>{lea, int(TVerwandtschaft::vkGrafik)}));
    }

    void stopEndsARunningSearch()
    {
        TVerwandtschaft window(nullptr, m_rulesFile);
        QVERIFY(window.setPerson(1, max));
        QVERIFY(window.setPerson(2, hans));   // found when the third level is expanded
        QPushButton *stop = button(window, u"stopButton"_s);
        bool stopWasEnabled = false;
        bool calculateWasEnabled = true;
        // The first timer runs when the click lets pending events run before
        // the search; the second when the search lets them run after its
        // first level.
        QTimer::singleShot(0, &window, [&] {
            // The lambdas capture locals by reference. This is only valid because they run before
            // the click on calculate returns, while those locals still exist.
            QTimer::singleShot(0, &window, [&] {
                // Proves that the stop click lands while a search is running, not after it.
                QVERIFY(window.searching());
                stopWasEnabled = stop->isEnabled();
                calculateWasEnabled = button(window, u"calculateBtn"_s)->isEnabled();
                // The click sets the stop request, and the next stepProgress returns false.
                QTest::mouseClick(stop, Qt::LeftButton);
            });
        });
        QTest::mouseClick(button(window, u"calculateBtn"_s), Qt::LeftButton);
        // While searching, stop was enabled and calculate was disabled.
        QVERIFY(stopWasEnabled);
        QVERIFY(!calculateWasEnabled);
        // A stopped search reports that no relation was found.
        QVERIFY2(memo(window, u"result"_s)->toPlainText().startsWith(u"Keine Verwandtschaft zwischen"_s),
                 qPrintable(memo(window, u"result"_s)->toPlainText()));
        QVERIFY(!stop->isEnabled());
        QVERIFY(button(window, u"calculateBtn"_s)->isEnabled());

        // The next calculation is not stopped.
        QTest::mouseClick(button(window, u"calculateBtn"_s), Qt::LeftButton);
        // The stop request was cleared after the stopped run, so this run finds the relation.
        QVERIFY(memo(window, u"result"_s)->toPlainText().contains(u" ist Grossvater von "_s));
    }

    void closingDuringASearchStopsItFirst()
    {
        // Created with new and watched by a QPointer, because the test expects the window to
        // delete itself once it is closed.
        auto *window = new TVerwandtschaft(nullptr, m_rulesFile);
        QPointer<TVerwandtschaft> guard(window);
        QVERIFY(window->setPerson(1, max));
        QVERIFY(window->setPerson(2, hans));
        bool closedAtOnce = true;
        QTimer::singleShot(0, window, [&] {
            // A close requested during the search is refused, so close() returns false. The window
            // goes away only after the search has ended.
            QTimer::singleShot(0, window, [&] { closedAtOnce = window->close(); });
        });
        window->calculateBtnClick();
        QVERIFY(!closedAtOnce);
        QTRY_VERIFY(guard.isNull());   // deleted on close once the search ended
    }

    void ruleEditorSavesAndReloads()
    {
        // The same names object is handed to each dialog, which updates it on save and on reset.
        TRelationNames names;
        QVERIFY(names.loadRules(m_rulesFile));
        {
            TVerwandtschaftBezeichnungDlg dialog(m_rulesFile, names);
            auto *definitions = dialog.findChild<QPlainTextEdit *>(u"definitions"_s);
            // The dialog shows the rules of the shared file, here still the defaults, one per
            // line.
            QCOMPARE(definitions->toPlainText().split(u'\n'), defaultRelationRuleLines());
            QString text = definitions->toPlainText();
            text.replace(u"Vater von Vater = Grossvater"_s, u"Vater von Vater = Opa"_s);
            definitions->setPlainText(text);
            QTest::mouseClick(dialog.findChild<QPushButton *>(u"saveButton"_s), Qt::LeftButton);
            // Saving accepts the dialog, writes the file and updates names at once, as the two
            // checks after the block show.
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // Terms are passed with a space on each side, and only the term between them changes.
        QCOMPARE(names.translate(u" Vater von Vater "_s), u" Opa "_s);
        QVERIFY(readRulesFile(m_rulesFile).contains(u"Vater von Vater = Opa"_s));

        {
            TVerwandtschaftBezeichnungDlg dialog(m_rulesFile, names);
            auto *definitions = dialog.findChild<QPlainTextEdit *>(u"definitions"_s);
            QVERIFY(definitions->toPlainText().contains(u"Vater von Vater = Opa"_s));
            // Cancel keeps the file as it is.
            definitions->setPlainText(u"Vater = Papa"_s);
            // Cancel rejects the dialog, and neither the file nor names change.
            QTest::mouseClick(dialog.findChild<QPushButton *>(u"cancelButton"_s), Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        QVERIFY(readRulesFile(m_rulesFile).contains(u"Vater von Vater = Opa"_s));
        QCOMPARE(names.translate(u" Vater von Vater "_s), u" Opa "_s);

        {
            TVerwandtschaftBezeichnungDlg dialog(m_rulesFile, names);
            // Reset alone puts back the default rules in the editor, in the file and in names,
            // with no save click.
            QTest::mouseClick(dialog.findChild<QPushButton *>(u"resetButton"_s), Qt::LeftButton);
            QCOMPARE(dialog.findChild<QPlainTextEdit *>(u"definitions"_s)->toPlainText().split(u'\n'),
                     defaultRelationRuleLines());
        }
        QCOMPARE(readRulesFile(m_rulesFile), defaultRelationRuleLines());
        QCOMPARE(names.translate(u" Vater von Vater "_s), u" Grossvater "_s);
    }

    void theWindowUsesTheEditedRules()
    {
        TVerwandtschaft window(nullptr, m_rulesFile);
        QVERIFY(window.setPerson(1, max));
        QVERIFY(window.setPerson(2, hans));
        // The timer fires while editNamesButtonClick waits on the dialog, which is found as a
        // child of the window. The timer edits the rules and saves them.
        QTimer::singleShot(0, &window, [&] {
            auto *dialog = window.findChild<TVerwandtschaftBezeichnungDlg *>();
            QVERIFY(dialog);
            auto *definitions = dialog->findChild<QPlainTextEdit *>(u"definitions"_s);
            // Replaces the whole rule set with these two rules.
            definitions->setPlainText(u"Vater von Vater = Opa\nSohn von Sohn = Enkelkind"_s);
            dialog->findChild<QPushButton *>(u"saveButton"_s)->click();
        });
        window.editNamesButtonClick();
        window.calculateBtnClick();
        const QString text = memo(window, u"result"_s)->toPlainText();
        // From Max to Hans, "Vater von Vater" became Opa, and in the other direction "Sohn von
        // Sohn" became Enkelkind.
        QVERIFY2(text.contains(u" ist Opa von "_s), qPrintable(text));
        QVERIFY2(text.contains(u" ist Enkelkind von "_s), qPrintable(text));
        // Restores the default rules in the shared file for the tests after this one.
        QVERIFY(writeDefaultRules(m_rulesFile));
    }

    void aRuleThatNeverEndsIsCutOffWithAMessage()
    {
        // Uses its own file, so the shared rules stay unchanged.
        const QString rules = m_dir.filePath(u"endlos/verwandtschaftsbezeichnung.avw"_s);
        // The right side of this rule contains its left side, so every replacement creates more to
        // replace and only the limit ends it.
        QVERIFY(writeRulesFile(rules, {u"Vater = Vater von Vater"_s}));
        TVerwandtschaft window(nullptr, rules);
        QVERIFY(window.setPerson(1, max));
        QVERIFY(window.setPerson(2, peter));
        window.calculateBtnClick();
        // The limit message is shown in the message label, while the result still holds the text
        // expanded so far.
        QCOMPARE(window.findChild<QLabel *>(u"message"_s)->text(), TRelationshipCalculator::limitMessage());
        QVERIFY(memo(window, u"result"_s)->toPlainText().startsWith(m_db->getPersonText(peter) + u" ist Vater von Vater"_s));
        QVERIFY(button(window, u"calculateBtn"_s)->isEnabled());
    }

    void theWindowKeepsItsSize()
    {
        {
            // The first window is resized and destroyed at the end of this block; the second
            // window opens with that size.
            TVerwandtschaft window(nullptr, m_rulesFile);
            window.resize(733, 517);
        }
        TVerwandtschaft window(nullptr, m_rulesFile);
        QCOMPARE(window.size(), QSize(733, 517));
    }

    void opensAsAChildWindowOfTheWorkspace()
    {
        QMdiArea area;
        // Opens the window as the only subwindow of the area, with its title set.
        QPointer<TVerwandtschaft> window = openRelationshipCalculator(&area);
        QVERIFY(window);
        QCOMPARE(area.subWindowList().size(), 1);
        QCOMPARE(area.subWindowList().at(0)->widget(), window.data());
        QCOMPARE(window->windowTitle(), u"Verwandtschaftsrechner"_s);
        area.subWindowList().at(0)->close();
        // QTRY is needed because deleting the window and removing the subwindow happen later in
        // the event loop.
        QTRY_VERIFY(window.isNull());
        QTRY_COMPARE(area.subWindowList().size(), 0);
    }

    void closingTheWorkspaceFrameDuringASearchStopsItFirst()
    {
        QMdiArea area;
        QPointer<TVerwandtschaft> window = openRelationshipCalculator(&area);
        QPointer<QMdiSubWindow> frame = area.subWindowList().value(0);
        QVERIFY(frame);
        QVERIFY(window->setPerson(1, max));
        QVERIFY(window->setPerson(2, hans));
        bool closedAtOnce = true;
        QTimer::singleShot(0, &area, [&] {
            // Closing the frame during the search is refused at first, as when the window itself
            // is closed. The frame and the window go away after the search ends.
            QTimer::singleShot(0, &area, [&] { closedAtOnce = frame->close(); });
        });
        window->calculateBtnClick();
        QVERIFY(!closedAtOnce);
        QTRY_VERIFY(window.isNull());
        QTRY_VERIFY(frame.isNull());
    }
};

QTEST_MAIN(TestRelationshipWindow)
#include "test_relationship_window.moc"
