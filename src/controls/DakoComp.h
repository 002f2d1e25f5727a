#pragma once
// src/controls: data-entry controls shared by the windows (kinlore_gui), and
// the logic they need that tests check without a window (core files).
#include "base/GenDate.h"
#include "base/Result.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <optional>

// The entry controls every data-entry form uses instead of Qt's plain ones.
// They carry no logic of their own beyond moving text between the user and
// the helpers in DateEntry, PrefixCompletion and PictureLoader. Every control
// uses the platform's UI font at 9 points.
//
// Read-only mode (combo box, check box, radio button): key presses and
// releases, mouse buttons, the wheel, context menus, drag and drop and
// mnemonic shortcuts do not reach the control, and a combo box does not drop
// down and takes no cut, paste or delete. Keys are left unaccepted, so Tab
// still moves on and the dialog still sees Enter and Escape.

// A date field. While it has the focus the user edits the date as
// "dd.mm.yyyy" (an empty date starts empty, with "tt.mm.jjjj" as its
// placeholder). In that complete form, with nothing selected, a typed digit
// replaces the digit at the cursor and steps over the full stops, and blank
// and Backspace both type "0", as in a masked field. Any other text is typed
// freely: digits, full stops and blanks, at most ten characters; the focus
// arriving by Tab selects the whole text, so typing "1872" or "3.1872"
// replaces it. On leaving, the text is read by storedDateFromEditText: a date
// becomes the stored date "yyyy.mm.dd" and the field shows its display form
// ("05.03.1850", "Mär 1850", "1850" or nothing); anything else leaves the
// stored date as it was, reports the reason through userInterface().errorBox
// (headed by the field name, "Tod: …") and takes the focus back. Leaving
// the edit text of the stored date unchanged always keeps the stored date,
// even one the check would refuse (an imported "1900.02.31"), so that passing
// through the field never traps the user. datum() is the stored date, so it
// changes only on leaving.
//
// Size: wide enough for the widest text it shows at its own font (the edit
// form with the widest digit, "Mär 1850", the placeholder); the layout does
// not squeeze it below that.
class TRDatum : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Datum READ datum WRITE setDatum)
public:
    explicit TRDatum(QWidget *parent = nullptr);

    GenDate datum() const { return m_datum; }
    // Stores the date (cut to ten characters; empty means "0000.00.00") and
    // shows it: in edit form while the user is editing, else in display form.
    void setDatum(const GenDate &date);
    // The date the field shows now: while editing, the one the text stands
    // for (nullopt when it is none); otherwise datum().
    std::optional<GenDate> shownDate() const;
    // Takes the text being edited as the stored date now, as leaving the
    // field would, and stays in edit form while the field keeps the focus.
    // False when the text is no valid date: the error is reported as on
    // leaving and the stored date stays.
    bool commitEdit();

    // The name that heads the field's error messages ("Tod"); none when empty.
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name) { m_fieldName = name; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Whenever the text changes, except by the field's own switch between
    // edit and display form.
    void changed();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void beginEditing();
    bool finishEditing();
    TResult<GenDate> editedDate() const;
    bool overwriteDigit(QChar digit);
    int widestTextWidth() const;
    void showQuietly(const QString &text);

    GenDate m_datum = kNoDate;
    QString m_fieldName;
    QValidator *m_characters;  // digits, full stops and blanks while editing
    bool m_editing = false;    // the text is the edit form or what the user typed
    bool m_reformatting = false;
};

// A combo box that completes the segment being typed (after the last ";" or
// ",") from its list, except right after Backspace or Delete so that the user
// can shorten the text. Editable by default; Qt's own completer and the
// insertion of typed text into the list are switched off. As with any
// QComboBox, adding the first entry puts it into the edit field: a form sets
// the text after filling the list.
class TRComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(bool StartWithUpper READ startWithUpper WRITE setStartWithUpper)
public:
    explicit TRComboBox(QWidget *parent = nullptr);

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // A letter a-z typed into the empty field becomes upper case.
    bool startWithUpper() const { return m_startWithUpper; }
    void setStartWithUpper(bool on) { m_startWithUpper = on; }
    // The key code of the last key pressed (Qt::Key), 0 before the first.
    int lastKey() const { return m_lastKey; }

    void showPopup() override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void adoptLineEdit();
    void completeTypedText(const QString &text);

    bool m_readOnly = false;
    bool m_startWithUpper = false;
    int m_lastKey = 0;
    QPointer<QLineEdit> m_adoptedEdit;  // the line edit the filter and connections are on
    QString m_keptText;         // the text a refused edit in read-only mode returns to
    bool m_revertEdit = false;  // an edit was made in read-only mode; undo it
};

// The qualifier list beside a date field: "Exakt", "Vor", "Nach", "Um",
// "Geschätzt", "Sortieren&Ignorieren" by DateQualifier. The entries are
// rebuilt each time the list drops down, keeping the selected index.
class TRDatumZusatz : public TRComboBox
{
    Q_OBJECT
public:
    explicit TRDatumZusatz(QWidget *parent = nullptr);

    DateQualifier itemIndex() const { return currentIndex(); }
    void setItemIndex(DateQualifier index) { setCurrentIndex(index); }

    void showPopup() override;
    QSize sizeHint() const override;
};

class TREdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool StartWithUpper READ startWithUpper WRITE setStartWithUpper)
public:
    explicit TREdit(QWidget *parent = nullptr);

    // A letter a-z typed into the empty field becomes upper case.
    bool startWithUpper() const { return m_startWithUpper; }
    void setStartWithUpper(bool on) { m_startWithUpper = on; }

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_startWithUpper = false;
};

// A label in blue. Shows its text as plain text, never as markup.
class TRLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TRLabel(QWidget *parent = nullptr);
    explicit TRLabel(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;
};

class TRMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TRMemo(QWidget *parent = nullptr);
};

class TRRichEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TRRichEdit(QWidget *parent = nullptr);
};

class TRCheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
public:
    explicit TRCheckBox(QWidget *parent = nullptr);
    explicit TRCheckBox(const QString &text, QWidget *parent = nullptr);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

protected:
    bool event(QEvent *event) override;

private:
    bool m_readOnly = false;
};

class TRRadioButton : public QRadioButton
{
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
public:
    explicit TRRadioButton(QWidget *parent = nullptr);
    explicit TRRadioButton(const QString &text, QWidget *parent = nullptr);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

protected:
    bool event(QEvent *event) override;

private:
    bool m_readOnly = false;
};

// A button whose read-only mode hides it.
class TRButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
public:
    explicit TRButton(QWidget *parent = nullptr);
    explicit TRButton(const QString &text, QWidget *parent = nullptr);
    bool readOnly() const { return isHidden(); }
    void setReadOnly(bool readOnly) { setHidden(readOnly); }
};

// A button of the standard size 91 x 24.
class TStdButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TStdButton(QWidget *parent = nullptr);
    explicit TStdButton(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;
};

// Shows a picture file. With Zoom on (the default) the picture is stretched
// to fit MaxWidth x MaxHeight (100 x 100) with its aspect ratio kept, and the
// control takes that size; with Zoom off it shows the picture at its own size.
class TRImage : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString Filename READ filename)
    Q_PROPERTY(bool Zoom READ zoom WRITE setZoom)
    Q_PROPERTY(int MaxWidth READ maxWidth WRITE setMaxWidth)
    Q_PROPERTY(int MaxHeight READ maxHeight WRITE setMaxHeight)
public:
    explicit TRImage(QWidget *parent = nullptr);

    QString filename() const { return m_filename; }
    // Loads the file (see loadPicture). On failure the control shows no
    // picture, returns false and sets *error to the loader's text; the
    // caller decides how to report it. Visibility is as before either way.
    bool setFilename(const QString &fileName, QString *error = nullptr);

    bool zoom() const { return m_zoom; }
    void setZoom(bool on) { m_zoom = on; }
    int maxWidth() const { return m_maxWidth; }
    void setMaxWidth(int width) { m_maxWidth = width; }
    int maxHeight() const { return m_maxHeight; }
    void setMaxHeight(int height) { m_maxHeight = height; }

    // The loaded picture at its own size; null when none is loaded.
    QImage picture() const { return m_picture; }
    QSize sizeHint() const override;

private:
    QString m_filename;
    QImage m_picture;
    QSize m_shownSize;
    bool m_zoom = true;
    int m_maxWidth = 100;
    int m_maxHeight = 100;
};
