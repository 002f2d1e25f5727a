/*
 * GUI tests for the program's controls, run by QtTest on real shown windows. They cover the date
 * field TRDatum, the qualifier list TRDatumZusatz, the completing combo box, capitalising edits,
 * the read-only modes of combo, list, check box, radio button and button, the label and TRImage. A
 * TRecordingUserInterface is installed for the length of each test that needs it, so the error
 * boxes a control raises can be compared afterwards. TDateForm puts the date field beside a second
 * edit. Moving the focus between the two is what makes the field switch between its edit and
 * display forms and check what was typed.
 */
#include "controls/DakoComp.h"
#include "controls/DateEntry.h"
#include "base/UserInterface.h"
#include "common/LineEditRoom.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Records the error boxes the controls show.
class TRecordingUserInterface : public TUserInterface
{
public:
    // The constructor installs this object as the global user interface and the destructor removes
    // it again. The tests declare it before the form, so it is destroyed after the controls that
    // may still report to it.
    TRecordingUserInterface() { setUserInterface(this); }
    ~TRecordingUserInterface() override { setUserInterface(nullptr); }

    // Every errorBox text, in the order the boxes were raised; the other kinds of box are dropped
    // without a trace.
    QStringList errors;

    // Questions get their default answer, text prompts get no text, and stepProgress returns true
    // for every step, so nothing a control asks can block or change a test.
    TAnswer ask(const QString &, int, TAnswer defaultAnswer) override { return defaultAnswer; }
    void errorBox(const QString &text) override { errors << text; }
    void warningBox(const QString &) override {}
    void informationBox(const QString &) override {}
    std::optional<QString> askText(const QString &, const QString &, const QString &) override { return std::nullopt; }
    void logMessage(const QString &) override {}
    void showStatus(const QString &) override {}
    void beginProgress(const QString &, qint64) override {}
    bool stepProgress(qint64) override { return true; }
    void endProgress() override {}
};

// A shown, active window with a date field and a second field to move the
// focus to.
struct TDateForm
{
    // Members are built in declaration order, so the window exists before the two children that
    // take it as parent; the window then owns them and deletes them with itself.
    QWidget window;
    TRDatum *datum = new TRDatum(&window);
    TREdit *other = new TREdit(&window);

    TDateForm()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(datum);
        layout->addWidget(other);
    }
    // Returns false if the window never becomes active. The keyboard tests need an active window,
    // because the field's edit/display switching hangs on focus changes.
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    // Enters the field by Tab and types `keys` from its first position, or
    // over its whole text, which Tab selects.
    void type(const QString &keys, bool overSelection = false)
    {
        // The window gives the field the focus when it is activated.
        if (datum->hasFocus())
            leave();
        // The Tab reason matters: per the rows in dateField_data, focus arriving by Tab selects
        // the whole text.
        datum->setFocus(Qt::TabFocusReason);
        // Putting the cursor at 0 drops that selection, so the keys go in from the first position
        // instead of replacing everything; the "overwritten" and "blanks type zeros" rows depend
        // on this.
        if (!overSelection)
            datum->setCursorPosition(0);
        QTest::keyClicks(datum, keys);
    }
    // Giving the focus to the other edit is what makes the date field finish an edit: store,
    // reformat and check the typed text.
    void leave() { other->setFocus(Qt::TabFocusReason); }
};

} // namespace

// QtTest runs these slots in declaration order; each builds its own widgets, so no state carries
// from one test to the next apart from the clipboard.
class TestControlsGui : public QObject
{
    Q_OBJECT
private slots:
    void dateField_data();
    void dateField();
    void dateFieldRefusesInvalidDate();
    void dateFieldRefusesImpossibleDayNamingTheField();
    void dateFieldKeepsAnUntouchedStoredDate();
    void dateFieldFitsItsWidestText();
    void dateFieldBackspaceTypesZero();
    void dateFieldOwnReformattingIsNoChange();
    void readOnlyDateFieldKeepsDisplayForm();
    void qualifierList();
    void comboCompletes();
    void comboDoesNotCompleteAfterBackspaceOrDelete();
    void startWithUpper();
    void readOnlyComboRefusesInput();
    void readOnlyQualifierListKeepsIndex();
    void readOnlyCheckBoxAndRadioButton();
    void readOnlyButtonIsHidden();
    void labelShowsPlainText();
    void imageFitsIntoBox();
    void imageLoadFailure();
};

// Stored dates have the form year.month.day, with 00 for an unknown part. Trace of "blanks type
// zeros": the field holds 1900.01.02 and shows 02.01.1900 on entry; from position 0 the keys "
// 031850" overwrite it to 00.03.1850; leaving stores 1850.03.00, shown in month-name form because
// the day is unknown.
void TestControlsGui::dateField_data()
{
    QTest::addColumn<QString>("before");    // the stored date when the field is entered
    QTest::addColumn<bool>("overSelection");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("typed");     // the text when typing is done
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // none stands for an empty field and filled for a stored date, so each row starts from one of
    // two known states.
    const QString none = kNoDate;
    const QString filled = u"1900.01.02"_s;
    // Typed into an empty field.
    QTest::newRow("complete") << none << false << u"05.03.1850"_s << u"05.03.1850"_s << u"1850.03.05"_s << u"05.03.1850"_s;
    QTest::newRow("eight digits") << none << false << u"05031850"_s << u"05031850"_s << u"1850.03.05"_s << u"05.03.1850"_s;
    QTest::newRow("year") << none << false << u"1872"_s << u"1872"_s << u"1872.00.00"_s << u"1872"_s;
    QTest::newRow("month and year") << none << false << u"3.1872"_s << u"3.1872"_s << u"1872.03.00"_s << u"Mär 1872"_s;
    QTest::newRow("two-digit month and year") << none << false << u"03.1872"_s << u"03.1872"_s << u"1872.03.00"_s
                                              << u"Mär 1872"_s;
    QTest::newRow("short day and month") << none << false << u"1.3.1872"_s << u"1.3.1872"_s << u"1872.03.01"_s
                                         << u"01.03.1872"_s;
    QTest::newRow("letters are not taken") << none << false << u"ab1872"_s << u"1872"_s << u"1872.00.00"_s << u"1872"_s;
    QTest::newRow("nothing") << none << false << QString() << QString() << none << QString();
    // Typed over the whole text, which the focus arriving by Tab selects.
    QTest::newRow("year over a date") << filled << true << u"1872"_s << u"1872"_s << u"1872.00.00"_s << u"1872"_s;
    QTest::newRow("month over a date") << filled << true << u"3.1872"_s << u"3.1872"_s << u"1872.03.00"_s
                                       << u"Mär 1872"_s;
    // Typed from the first position of a date: digits replace digits.
    QTest::newRow("overwritten") << filled << false << u"05031850"_s << u"05.03.1850"_s << u"1850.03.05"_s
                                 << u"05.03.1850"_s;
    QTest::newRow("blanks type zeros") << filled << false << u"  031850"_s << u"00.03.1850"_s << u"1850.03.00"_s
                                       << u"Mär 1850"_s;
    QTest::newRow("day and month cleared") << filled << false << u"0000"_s << u"00.00.1900"_s << u"1900.00.00"_s
                                           << u"1900"_s;
    QTest::newRow("typing beyond the end") << filled << false << u"050318501"_s << u"05.03.1850"_s << u"1850.03.05"_s
                                           << u"05.03.1850"_s;
}

void TestControlsGui::dateField()
{
    QFETCH(QString, before);
    QFETCH(bool, overSelection);
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    TRecordingUserInterface ui;
    TDateForm form;
    QVERIFY(form.show());
    form.datum->setDatum(before);
    form.type(keys, overSelection);
    // displayText is the text while the field still has the focus, before the field reformats it
    // on leaving.
    QCOMPARE(form.datum->displayText(), typed);
    form.leave();
    // After leaving, datum() is the stored form and text() the display form; the two differ, e.g.
    // 1872.03.00 against "Mär 1872".
    QCOMPARE(form.datum->datum(), stored);
    QCOMPARE(form.datum->text(), shown);
    // No valid row may raise an error box.
    QCOMPARE(ui.errors, QStringList());

    // Entering again shows the stored date for editing.
    form.datum->setFocus(Qt::TabFocusReason);
    // Re-entering must show dateEditText of the stored value; for the "nothing" row that is the
    // edit form of kNoDate.
    QCOMPARE(form.datum->displayText(), dateEditText(stored));
}

// An impossible day or month must leave the stored date as it was, raise exactly one error box,
// return the focus and keep the typed text. A fresh recorder and form per case keep the error
// counts apart.
void TestControlsGui::dateFieldRefusesInvalidDate()
{
    const struct { const char *name; QString keys; } cases[] = {
        {"day 32", u"32031850"_s},
        {"month 13", u"01131850"_s},
    };
    for (const auto &c : cases) {
        TRecordingUserInterface ui;
        TDateForm form;
        QVERIFY(form.show());
        form.datum->setDatum(u"1900.01.02"_s);
        QCOMPARE(form.datum->text(), u"02.01.1900"_s);
        form.type(c.keys);
        form.leave();
        QCOMPARE(form.datum->datum(), u"1900.01.02"_s);
        // Polled with QTRY rather than checked at once, so the box may arrive after leave() has
        // returned.
        QTRY_VERIFY2(ui.errors == QStringList{invalidDateMessage()}, c.name);
        // The focus comes back and the typed text stays for correcting.
        QVERIFY2(form.datum->hasFocus(), c.name);
        // Only the first five characters are compared. For "day 32" the keys 32031850 must still
        // read "32.03" at the start of the field.
        QCOMPARE(form.datum->displayText().left(5), c.keys.left(2) + u'.' + c.keys.mid(2, 2));
        form.datum->setCursorPosition(0);
        // From position 0, "1201" overwrites day and month, so for "day 32" the stored date
        // becomes 1850.01.12: the year from the keys plus month 01 and day 12.
        QTest::keyClicks(form.datum, u"1201"_s);
        form.leave();
        QCOMPARE(form.datum->datum(), c.keys.right(4) + u".01.12"_s);
        // Still one box: the corrected entry raises none of its own.
        QCOMPARE(ui.errors.size(), 1);
    }
}

// With setFieldName, the error text starts with the field's name and ": ". That holds both for the
// specific message about a day the month does not have and for the general invalid-date message.
void TestControlsGui::dateFieldRefusesImpossibleDayNamingTheField()
{
    const struct { const char *name; QString keys; QString error; } cases[] = {
        {"31 February", u"31.02.1900"_s, u"Tod: Den 31.02.1900 gibt es nicht: der Februar 1900 hat 28 Tage."_s},
        {"29 February 1900", u"29021900"_s, u"Tod: Den 29.02.1900 gibt es nicht: der Februar 1900 hat 28 Tage."_s},
        {"month 13", u"13.1900"_s, u"Tod: "_s + invalidDateMessage()},
    };
    for (const auto &c : cases) {
        TRecordingUserInterface ui;
        TDateForm form;
        form.datum->setFieldName(u"Tod"_s);
        QVERIFY(form.show());
        form.type(c.keys);
        // shownDate is empty while the typed text is not a possible date, even before the field is
        // left.
        QVERIFY2(!form.datum->shownDate(), c.name);
        form.leave();
        QCOMPARE(form.datum->datum(), kNoDate);
        QTRY_VERIFY2(ui.errors == QStringList{c.error}, c.name);
        QVERIFY2(form.datum->hasFocus(), c.name);
        // The refused text stays exactly as typed, short forms included.
        QCOMPARE(form.datum->displayText(), c.keys);
        // Corrected, the date is taken.
        form.datum->selectAll();
        QTest::keyClicks(form.datum, u"28.02.1900"_s);
        // shownDate follows the typed text before the field is left, giving the stored form.
        QCOMPARE(form.datum->shownDate().value_or(QString()), u"1900.02.28"_s);
        form.leave();
        QCOMPARE(form.datum->datum(), u"1900.02.28"_s);
        QCOMPARE(ui.errors.size(), 1);
    }
}

// A date stored before the check (imported, say) does not trap the user in
// the field; only a new text is checked.
void TestControlsGui::dateFieldKeepsAnUntouchedStoredDate()
{
    TRecordingUserInterface ui;
    TDateForm form;
    form.datum->setFieldName(u"Geburt"_s);
    QVERIFY(form.show());
    form.datum->setDatum(u"1900.02.31"_s);
    form.datum->setFocus(Qt::TabFocusReason);
    QCOMPARE(form.datum->displayText(), u"31.02.1900"_s);
    QCOMPARE(form.datum->shownDate().value_or(QString()), u"1900.02.31"_s);
    form.leave();
    QCOMPARE(form.datum->datum(), u"1900.02.31"_s);
    // commitEdit reports success for the untouched impossible date and raises no box.
    QVERIFY(form.datum->commitEdit());
    QCOMPARE(ui.errors, QStringList());

    // Typing "30" from position 0 turns 31.02.1900 into 30.02.1900. That is new text, so it is
    // checked and refused, and the old stored date stays.
    form.type(u"30"_s);
    form.leave();
    QTRY_COMPARE(ui.errors, QStringList{u"Geburt: Den 30.02.1900 gibt es nicht: der Februar 1900 hat 28 Tage."_s});
    QCOMPARE(form.datum->datum(), u"1900.02.31"_s);
}

// Every text the field shows fits without scrolling, at the default font
// and at a larger one: a scrolled text loses its first digit.
void TestControlsGui::dateFieldFitsItsWidestText()
{
    // A throwaway default field supplies the default point size, so the loop tests that size and
    // 14 pt.
    const int defaultSize = TRDatum().font().pointSize();
    for (const int pointSize : {defaultSize, 14}) {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *datum = new TRDatum;
        QFont font = datum->font();
        font.setPointSize(pointSize);
        datum->setFont(font);
        layout->addWidget(datum, 1);
        // Stretch 1 against 100 hands almost all spare width to the edit, so the date field gets
        // little more than its own minimum.
        layout->addWidget(new TREdit, 100);
        // Far too narrow: the layout must still give the field its room.
        window.resize(40, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Candidate widest texts: digit forms with zeros and with eights, a month-name form, and a
        // form made of letters.
        for (const QString &text : {u"00.00.0000"_s, u"88.88.8888"_s, u"Mär 1850"_s, u"tt.mm.jjjj"_s}) {
            const QString trace = text + u" at "_s + QString::number(pointSize) + u" pt"_s;
            // lineEditTextRoom is the width the field leaves for text; lineEditTextNeed is the
            // width that text takes in the field's font.
            QVERIFY2(lineEditTextRoom(datum) >= lineEditTextNeed(datum, text), qPrintable(trace));
        }
    }
}

// With the cursor at the start, the two Backspace presses must each put one zero into the day,
// turning 15 into 00. The stored date then has an unknown day and is shown by month name.
void TestControlsGui::dateFieldBackspaceTypesZero()
{
    TDateForm form;
    QVERIFY(form.show());
    form.datum->setDatum(u"1850.03.15"_s);
    form.datum->setFocus(Qt::TabFocusReason);
    form.datum->setCursorPosition(0);
    QTest::keyClick(form.datum, Qt::Key_Backspace);
    QTest::keyClick(form.datum, Qt::Key_Backspace);
    QCOMPARE(form.datum->displayText(), u"00.03.1850"_s);
    form.leave();
    QCOMPARE(form.datum->datum(), u"1850.03.00"_s);
    QCOMPARE(form.datum->text(), u"Mär 1850"_s);
}

// The changed signal must fire for typing and for setDatum. It must not fire for the field's own
// switch between display and edit form on entering and leaving.
void TestControlsGui::dateFieldOwnReformattingIsNoChange()
{
    TDateForm form;
    QVERIFY(form.show());
    form.datum->setDatum(u"1850.03.05"_s);
    QSignalSpy changes(form.datum, &TRDatum::changed);
    form.datum->setFocus(Qt::TabFocusReason);
    form.leave();
    // Entering and leaving without typing rewrites the text twice yet counts as no change.
    QCOMPARE(changes.count(), 0);
    form.type(u"00"_s);
    const int typed = int(changes.count());
    QVERIFY(typed > 0);
    form.leave();
    // Leaving after typing reformats again without a further signal; the typed keys already
    // counted.
    QCOMPARE(changes.count(), typed);
    QCOMPARE(form.datum->datum(), u"1850.03.00"_s);
    // A date set by the program is a change like any other text.
    form.datum->setDatum(u"1900.00.00"_s);
    QCOMPARE(changes.count(), typed + 1);
}

// A read-only field keeps its display form even with the focus, and keys do not change it.
void TestControlsGui::readOnlyDateFieldKeepsDisplayForm()
{
    TDateForm form;
    form.datum->setDatum(u"1850.03.00"_s);
    form.datum->setReadOnly(true);
    QVERIFY(form.show());
    form.datum->setFocus(Qt::TabFocusReason);
    QCOMPARE(form.datum->displayText(), u"Mär 1850"_s);
    QTest::keyClick(form.datum, Qt::Key_Backspace);
    form.leave();
    QCOMPARE(form.datum->datum(), u"1850.03.00"_s);
    QCOMPARE(form.datum->text(), u"Mär 1850"_s);

    // Made read-only while being edited: leaving still ends the edit form.
    form.datum->setReadOnly(false);
    form.datum->setFocus(Qt::TabFocusReason);
    QCOMPARE(form.datum->displayText(), u"00.03.1850"_s);
    form.datum->setReadOnly(true);
    form.leave();
    QCOMPARE(form.datum->text(), u"Mär 1850"_s);
    QCOMPARE(form.datum->inputMask(), QString());
}

// The list has six fixed entries, all visible in the popup without scrolling, and is not editable.
void TestControlsGui::qualifierList()
{
    TRDatumZusatz list;
    QCOMPARE(list.count(), 6);
    QCOMPARE(list.itemText(0), u"Exakt"_s);
    QCOMPARE(list.itemText(4), u"Geschätzt"_s);
    QCOMPARE(list.itemText(5), u"Sortieren&Ignorieren"_s);
    QCOMPARE(list.maxVisibleItems(), 6);
    QVERIFY(!list.isEditable());
    list.show();
    list.setItemIndex(3);
    // The spy starts after setItemIndex, so it counts only index changes caused by opening the
    // popup, and there must be none.
    QSignalSpy indexChanges(&list, &QComboBox::currentIndexChanged);
    list.showPopup();
    QCOMPARE(list.itemIndex(), 3);
    QCOMPARE(list.count(), 6);
    QCOMPARE(indexChanges.count(), 0);
    list.hidePopup();
}

// Completion fills in the rest of the first matching item and selects the added tail, so the next
// key replaces it. Matching ignores case: "z" completes to "Zürich".
void TestControlsGui::comboCompletes()
{
    TRComboBox box;
    box.addItems({u"Zürich"_s, u"Zug"_s});
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.setEditText(QString());
    QTest::keyClicks(&box, u"z"_s);
    QCOMPARE(box.currentText(), u"Zürich"_s);
    QCOMPARE(box.lineEdit()->selectedText(), u"ürich"_s);
    // Typing on overwrites the completed tail.
    QTest::keyClicks(&box, u"u"_s);
    QCOMPARE(box.currentText(), u"Zug"_s);
    QCOMPARE(box.lineEdit()->selectedText(), u"g"_s);

    box.setEditText(QString());
    // Completion applies to the part after ", ": "Bern, z" completes to "Bern, Zürich" and keeps
    // the typed part before it.
    QTest::keyClicks(&box, u"Bern, z"_s);
    QCOMPARE(box.currentText(), u"Bern, Zürich"_s);
    QCOMPARE(box.lineEdit()->selectedText(), u"ürich"_s);
    QCOMPARE(box.count(), 2);  // nothing typed was added to the list
}

// A deleting key must not trigger completion. Otherwise Backspace would remove the selected tail
// and completion would put it straight back.
void TestControlsGui::comboDoesNotCompleteAfterBackspaceOrDelete()
{
    TRComboBox box;
    box.addItems({u"Zürich"_s, u"Zug"_s});
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.setEditText(QString());
    QTest::keyClicks(&box, u"z"_s);
    QTest::keyClick(&box, Qt::Key_Backspace);  // removes the completed tail
    QCOMPARE(box.currentText(), u"Z"_s);
    // lastKey reports the last key the box handled, here Backspace.
    QCOMPARE(box.lastKey(), int(Qt::Key_Backspace));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.currentText(), QString());

    // Deleting the x leaves "Zü", which would complete to "Zürich" if the Delete key were followed
    // by completion.
    box.setEditText(u"Zxü"_s);
    box.lineEdit()->setCursorPosition(1);
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(box.currentText(), u"Zü"_s);
    // Completion resumes with the next typed character.
    box.setEditText(QString());
    QTest::keyClicks(&box, u"zu"_s);
    QCOMPARE(box.currentText(), u"Zug"_s);
}

// Start-with-upper capitalises a first letter from a to z, in both the edit and the combo box; a
// plain edit leaves case alone.
void TestControlsGui::startWithUpper()
{
    TREdit edit;
    TRComboBox box;
    edit.setStartWithUpper(true);
    box.setStartWithUpper(true);
    edit.show();
    box.show();
    QTest::keyClicks(&edit, u"meier"_s);
    QCOMPARE(edit.text(), u"Meier"_s);
    edit.clear();
    // Only a-z: an umlaut stays as typed.
    QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_Adiaeresis, u"ä"_s, Qt::NoModifier);
    QCOMPARE(edit.text(), u"ä"_s);
    QTest::keyClicks(&box, u"bern"_s);
    QCOMPARE(box.currentText(), u"Bern"_s);

    TREdit plain;
    plain.show();
    QTest::keyClicks(&plain, u"van"_s);
    QCOMPARE(plain.text(), u"van"_s);
}

// A read-only combo box must refuse every path into its text: keys, the paste shortcut, and the
// line edit's own paste, cut and insert calls. It must also refuse to open its popup. The
// clipboard holds "Basel" for the paste attempts.
void TestControlsGui::readOnlyComboRefusesInput()
{
    TRComboBox box;
    box.addItems({u"Zürich"_s, u"Zug"_s});
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QGuiApplication::clipboard()->setText(u"Basel"_s);
    // Pasting works while the box is writable, so the refusal below means something.
    box.setEditText(QString());
    QTest::keySequence(&box, QKeySequence::Paste);
    QCOMPARE(box.currentText(), u"Basel"_s);

    box.setEditText(u"Bern"_s);
    box.setReadOnly(true);
    QVERIFY(box.readOnly());
    QTest::keyClicks(&box, u"x"_s);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Down);
    QTest::keySequence(&box, QKeySequence::Paste);
    box.lineEdit()->paste();
    box.lineEdit()->selectAll();
    box.lineEdit()->cut();
    box.lineEdit()->insert(u"x"_s);
    QTest::keyClicks(box.lineEdit(), u"x"_s);
    QCOMPARE(box.currentText(), u"Bern"_s);
    // The program itself may still set the text.
    box.setEditText(u"Bern, Zug"_s);
    // The paste here comes after setEditText, to show that a program change does not reopen user
    // input.
    box.lineEdit()->paste();
    QCOMPARE(box.currentText(), u"Bern, Zug"_s);

    box.showPopup();
    QVERIFY(!box.view()->isVisible());
    QTest::keyClick(&box, Qt::Key_F4);
    // The click lands 5 pixels from the right edge, at half height, where the drop-down arrow
    // usually sits.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 5, box.height() / 2));
    QVERIFY(!box.view()->isVisible());
    QCOMPARE(box.currentText(), u"Bern, Zug"_s);

    // Once writable again, typing at the end appends normally.
    box.setReadOnly(false);
    box.lineEdit()->end(false);
    QTest::keyClicks(&box, u"x"_s);
    QCOMPARE(box.currentText(), u"Bern, Zugx"_s);
}

// A read-only qualifier list keeps its index against arrow keys, End, typed letters, the mouse
// wheel and showPopup.
void TestControlsGui::readOnlyQualifierListKeepsIndex()
{
    TRDatumZusatz list;
    list.show();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    list.setItemIndex(2);
    list.setReadOnly(true);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_End);
    QTest::keyClicks(&list, u"u"_s);
    // An angle delta of -120 is one wheel notch downwards, which would move a writable combo box
    // to the next item.
    QWheelEvent wheel(QPointF(5, 5), list.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&list, &wheel);
    list.showPopup();
    QVERIFY(!list.view()->isVisible());
    QCOMPARE(list.itemIndex(), 2);

    list.setReadOnly(false);
    QTest::keyClick(&list, Qt::Key_Down);
    // Writable again, one Down key moves from index 2 to 3.
    QCOMPARE(list.itemIndex(), 3);
}

// Clicks, double clicks and Space must not toggle read-only buttons, while setChecked from the
// program still does.
void TestControlsGui::readOnlyCheckBoxAndRadioButton()
{
    TRCheckBox check(u"&Lebt"_s);
    TRRadioButton radio(u"&Männlich"_s);
    check.show();
    radio.show();
    check.setReadOnly(true);
    radio.setReadOnly(true);
    QTest::mouseClick(&check, Qt::LeftButton);
    QTest::mouseDClick(&check, Qt::LeftButton);
    check.setFocus();
    QTest::keyClick(&check, Qt::Key_Space);
    QTest::mouseClick(&radio, Qt::LeftButton);
    radio.setFocus();
    QTest::keyClick(&radio, Qt::Key_Space);
    QVERIFY(!check.isChecked());
    QVERIFY(!radio.isChecked());
    // The program may still set them.
    check.setChecked(true);
    QVERIFY(check.isChecked());

    check.setReadOnly(false);
    radio.setReadOnly(false);
    QTest::mouseClick(&check, Qt::LeftButton);
    QTest::mouseClick(&radio, Qt::LeftButton);
    // The check box was set checked by the program above, so one click turns it off; the radio
    // button turns on.
    QVERIFY(!check.isChecked());
    QVERIFY(radio.isChecked());
}

// Unlike the other controls, a read-only button is hidden, and it is shown again when made
// writable.
void TestControlsGui::readOnlyButtonIsHidden()
{
    QWidget window;
    auto *button = new TRButton(u"&Löschen"_s, &window);
    window.show();
    QVERIFY(button->isVisible());
    button->setReadOnly(true);
    QVERIFY(button->readOnly());
    QVERIFY(!button->isVisible());
    button->setReadOnly(false);
    QVERIFY(button->isVisible());
}

// The label shows its text as plain text, so the tags appear literally, and it paints that text in
// blue.
void TestControlsGui::labelShowsPlainText()
{
    TRLabel label(u"<b>Hans</b>"_s);
    QCOMPARE(label.textFormat(), Qt::PlainText);
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::blue));
}

// A 200 x 400 picture saved as BMP in a temporary directory must be shown scaled to 50 x 100,
// keeping its 1:2 ratio. The control's size and size hint must match the scaled picture.
void TestControlsGui::imageFitsIntoBox()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage portrait(200, 400, QImage::Format_RGB32);
    portrait.fill(Qt::green);
    const QString file = dir.filePath(u"hoch.bmp"_s);
    QVERIFY(portrait.save(file, "BMP"));

    QWidget window;
    auto *image = new TRImage(&window);
    window.resize(300, 300);
    window.show();
    QVERIFY(image->isVisible());
    QString error;
    QVERIFY(image->setFilename(file, &error));
    QCOMPARE(error, QString());
    QCOMPARE(image->filename(), file);
    QCOMPARE(image->size(), QSize(50, 100));
    QCOMPARE(image->sizeHint(), QSize(50, 100));
    QVERIFY(image->isVisible());
    const QImage shown = image->grab().toImage();
    QCOMPARE(shown.size(), QSize(50, 100));
    // The bottom-right pixel of the grabbed control is green, so the scaled picture fills the
    // whole control.
    QCOMPARE(shown.pixelColor(49, 99), QColor(Qt::green));

    // A hidden control stays hidden; without zoom the picture keeps its size.
    auto *hidden = new TRImage(&window);
    hidden->hide();
    hidden->setZoom(false);
    QVERIFY(hidden->setFilename(file));
    QVERIFY(hidden->isHidden());
    // With zoom off, the size hint is the picture's own size, and loading a file does not show a
    // hidden control.
    QCOMPARE(hidden->sizeHint(), QSize(200, 400));
}

// A failed load returns false with an error text, yet the new file name is kept and the earlier
// picture is cleared.
void TestControlsGui::imageLoadFailure()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString good = dir.filePath(u"gut.bmp"_s);
    QVERIFY(picture.save(good, "BMP"));
    const QString missing = dir.filePath(u"fehlt.bmp"_s);

    TRImage image;
    QVERIFY(image.setFilename(good));
    QString error;
    QVERIFY(!image.setFilename(missing, &error));
    QCOMPARE(error, u"Bilddatei "_s + missing + u" existiert nicht."_s);
    QCOMPARE(image.filename(), missing);
    // The earlier picture is not left standing under the new name.
    QVERIFY(image.picture().isNull());
    QVERIFY(image.pixmap().isNull());
}

QTEST_MAIN(TestControlsGui)
#include "test_controls_gui.moc"
