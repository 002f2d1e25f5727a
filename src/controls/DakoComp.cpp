#include "controls/DakoComp.h"

#include "controls/DateEntry.h"
#include "imaging/PictureLoader.h"
#include "controls/PrefixCompletion.h"
#include "base/DateText.h"
#include "base/UserInterface.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QStyleOptionFrame>
#include <QtMath>
#include <QSignalBlocker>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

void useControlFont(QWidget *widget)
{
    QFont font = QApplication::font();
    font.setPointSize(9);
    widget->setFont(font);
}

// The default size of a control, grown in height where the style needs more
// room for the 9-point font than the classic 24 pixels.
QSize defaultSize(int width, int height, QSize styleHint)
{
    return QSize(width, qMax(height, styleHint.height()));
}

// True when `event` is user input a read-only control must not see. Key
// events are left unaccepted so that they travel on to the dialog (Enter,
// Escape); Tab and Backtab pass, so the focus can leave the control.
bool blockedWhenReadOnly(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return false;
        event->ignore();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
        event->ignore();
        return true;
    default:
        return false;
    }
}

bool isLowerAsciiLetter(const QString &text)
{
    return text.size() == 1 && text[0] >= u'a' && text[0] <= u'z';
}

} // namespace

// --- TRDatum ---------------------------------------------------------------

namespace {

const QString &datePlaceholder()
{
    static const QString text = u"tt.mm.jjjj"_s;
    return text;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

TRDatum::TRDatum(QWidget *parent)
    : QLineEdit(parent)
    , m_characters(new QRegularExpressionValidator(QRegularExpression(u"[0-9. ]*"_s), this))
{
    useControlFont(this);
    resize(sizeHint());
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_reformatting)
            emit changed();
    });
}

void TRDatum::setDatum(const GenDate &date)
{
    m_datum = normalizeGenDate(date);
    if (m_editing)
        setText(dateEditText(m_datum));
    else
        setText(dateDisplayText(m_datum));
}

std::optional<GenDate> TRDatum::shownDate() const
{
    if (!m_editing)
        return m_datum;
    const TResult<GenDate> date = editedDate();
    return date ? std::optional(*date) : std::nullopt;
}

TResult<GenDate> TRDatum::editedDate() const
{
    if (text() == dateEditText(m_datum))
        return m_datum;
    return storedDateFromEditText(text());
}

int TRDatum::widestTextWidth() const
{
    const QFontMetricsF metrics(font());
    QChar widestDigit = u'0';
    for (char16_t c = u'0'; c <= u'9'; ++c)
        if (metrics.horizontalAdvance(QChar(c)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QChar(c);
    const QString year(4, widestDigit);
    const QString twoDigits(2, widestDigit);
    qreal widest = qMax(metrics.horizontalAdvance(twoDigits + u'.' + twoDigits + u'.' + year),
                        metrics.horizontalAdvance(datePlaceholder()));
    for (int month = 1; month <= 12; ++month)
        widest = qMax(widest, metrics.horizontalAdvance(monthAbbrev(month) + u' ' + year));
    return qCeil(widest);
}

QSize TRDatum::sizeHint() const
{
    ensurePolished();
    // The room QLineEdit gives its text: 2 pixels on either side, the text
    // and contents margins, and 1 pixel for the cursor after the last
    // character; a text wider than that scrolls and loses its first digit.
    const QMargins text = textMargins();
    const QMargins contents = contentsMargins();
    const int inner = widestTextWidth() + 1 + 2 * 2 + text.left() + text.right() + contents.left() + contents.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize framed =
        style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, fontMetrics().height()), this);
    return defaultSize(framed.width(), 24, QLineEdit::sizeHint());
}

QSize TRDatum::minimumSizeHint() const
{
    return QSize(sizeHint().width(), QLineEdit::minimumSizeHint().height());
}

void TRDatum::showQuietly(const QString &text)
{
    m_reformatting = true;
    setText(text);
    m_reformatting = false;
}

void TRDatum::beginEditing()
{
    m_editing = true;
    setValidator(m_characters);
    setMaxLength(10);
    setPlaceholderText(datePlaceholder());
    showQuietly(dateEditText(m_datum));
}

bool TRDatum::finishEditing()
{
    const TResult<GenDate> date = editedDate();
    if (!date) {
        const QString message = m_fieldName.isEmpty() ? date.error() : m_fieldName + u": "_s + date.error();
        // Once the focus has arrived at the other widget: taking it back and
        // opening a box while Qt is still moving it would nest focus changes.
        QTimer::singleShot(0, this, [this, message] {
            setFocus(Qt::OtherFocusReason);
            userInterface().errorBox(message);
        });
        return false;
    }
    m_editing = false;
    m_datum = *date;
    setValidator(nullptr);
    setPlaceholderText(QString());
    showQuietly(dateDisplayText(m_datum));
    setMaxLength(32767);
    return true;
}

bool TRDatum::commitEdit()
{
    if (!m_editing)
        return true;
    if (!finishEditing())
        return false;
    if (hasFocus() && !isReadOnly())
        beginEditing();
    return true;
}

void TRDatum::focusInEvent(QFocusEvent *event)
{
    // m_editing is still set when the focus comes back after a refused date:
    // the user's text stays as typed.
    if (!isReadOnly() && !m_editing)
        beginEditing();
    QLineEdit::focusInEvent(event);
}

void TRDatum::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window coming to the front (the error box among them) or a
    // context menu is no leaving of the field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Editing began while the field was writable; a switch to read-only in
    // between must not leave the edit form standing.
    if (m_editing)
        finishEditing();
}

bool TRDatum::overwriteDigit(QChar digit)
{
    if (hasSelectedText() || !isDateEditTemplate(text()))
        return false;
    int pos = cursorPosition();
    if (pos == 2 || pos == 5)
        ++pos;
    if (pos >= 10)
        return true;   // the form is full: nothing to overwrite
    // Selecting and inserting keeps the edit on the undo stack.
    setSelection(pos, 1);
    insert(QString(digit));
    if (pos + 1 == 2 || pos + 1 == 5)
        setCursorPosition(pos + 2);
    return true;
}

void TRDatum::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (m_editing && !isReadOnly() && plain) {
        QChar digit;
        if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Space)
            digit = u'0';
        else if (event->text().size() == 1 && isAsciiDigit(event->text().front()))
            digit = event->text().front();
        if (!digit.isNull() && overwriteDigit(digit)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// --- TRComboBox ------------------------------------------------------------

TRComboBox::TRComboBox(QWidget *parent)
    : QComboBox(parent)
{
    useControlFont(this);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    adoptLineEdit();
    resize(sizeHint());
}

void TRComboBox::adoptLineEdit()
{
    QLineEdit *edit = lineEdit();
    if (!edit || edit == m_adoptedEdit)
        return;
    m_adoptedEdit = edit;
    edit->installEventFilter(this);
    edit->setReadOnly(m_readOnly);
    connect(edit, &QLineEdit::textEdited, this, &TRComboBox::completeTypedText);
    m_keptText = edit->text();
    // QLineEdit's paste(), cut(), del() and insert() change the text even
    // when it is read-only, and a main window's clipboard commands call them.
    // Such an edit (textEdited comes right before its textChanged) is
    // undone; setText() by the program stays allowed.
    connect(edit, &QLineEdit::textEdited, this, [this] { m_revertEdit = m_readOnly; });
    connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString &text) {
        if (!m_revertEdit) {
            m_keptText = text;
            return;
        }
        m_revertEdit = false;
        edit->setText(m_keptText);
    });
}

bool TRComboBox::event(QEvent *event)
{
    // setEditable(true) after construction creates a new line edit; it is
    // polished before the user can reach it.
    if (event->type() == QEvent::ChildPolished)
        adoptLineEdit();
    if (m_readOnly && blockedWhenReadOnly(event))
        return false;
    return QComboBox::event(event);
}

bool TRComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        if (event->type() == QEvent::KeyPress)
            m_lastKey = static_cast<QKeyEvent *>(event)->key();
        if (m_readOnly && blockedWhenReadOnly(event))
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void TRComboBox::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    adoptLineEdit();
    // The line edit's own read-only mode also stops cut, paste and delete
    // called from a menu or shortcut of the main window.
    if (lineEdit())
        lineEdit()->setReadOnly(readOnly);
    if (readOnly)
        hidePopup();
}

void TRComboBox::showPopup()
{
    if (!m_readOnly)
        QComboBox::showPopup();
}

QSize TRComboBox::sizeHint() const
{
    return defaultSize(121, 24, QComboBox::sizeHint());
}

void TRComboBox::keyPressEvent(QKeyEvent *event)
{
    m_lastKey = event->key();
    if (m_startWithUpper && isEditable() && currentText().isEmpty() && isLowerAsciiLetter(event->text())) {
        QKeyEvent upper(QEvent::KeyPress, event->key(), event->modifiers(), event->text().toUpper(),
                        event->isAutoRepeat(), event->count());
        QComboBox::keyPressEvent(&upper);
        event->setAccepted(upper.isAccepted());
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TRComboBox::completeTypedText(const QString &text)
{
    if (m_readOnly || !isEditable() || count() == 0
        || m_lastKey == Qt::Key_Backspace || m_lastKey == Qt::Key_Delete)
        return;
    QStringList entries;
    entries.reserve(count());
    for (int i = 0; i < count(); ++i)
        entries << itemText(i);
    const std::optional<TPrefixCompletion> completion = completePrefix(text, entries);
    if (!completion)
        return;
    lineEdit()->setText(completion->text);
    lineEdit()->setSelection(completion->selectionStart, completion->selectionLength);
}

// --- TRDatumZusatz ---------------------------------------------------------

TRDatumZusatz::TRDatumZusatz(QWidget *parent)
    : TRComboBox(parent)
{
    setEditable(false);
    setMaxVisibleItems(6);
    addItems(qualifierCaptions());
    setCurrentIndex(0);
    resize(sizeHint());
}

void TRDatumZusatz::showPopup()
{
    if (readOnly())
        return;
    {
        const QSignalBlocker blocker(this);
        const int index = currentIndex();
        clear();
        addItems(qualifierCaptions());
        setCurrentIndex(index);
    }
    TRComboBox::showPopup();
}

QSize TRDatumZusatz::sizeHint() const
{
    return defaultSize(101, 24, QComboBox::sizeHint());
}

// --- TREdit, TRLabel, TRMemo, TRRichEdit -----------------------------------

TREdit::TREdit(QWidget *parent)
    : QLineEdit(parent)
{
    useControlFont(this);
    resize(sizeHint());
}

QSize TREdit::sizeHint() const
{
    return defaultSize(121, 24, QLineEdit::sizeHint());
}

void TREdit::keyPressEvent(QKeyEvent *event)
{
    if (m_startWithUpper && text().isEmpty() && isLowerAsciiLetter(event->text())) {
        QKeyEvent upper(QEvent::KeyPress, event->key(), event->modifiers(), event->text().toUpper(),
                        event->isAutoRepeat(), event->count());
        QLineEdit::keyPressEvent(&upper);
        event->setAccepted(upper.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TRLabel::TRLabel(QWidget *parent)
    : TRLabel(QString(), parent)
{
}

TRLabel::TRLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    useControlFont(this);
    setTextFormat(Qt::PlainText);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    setPalette(blue);
    resize(sizeHint());
}

QSize TRLabel::sizeHint() const
{
    const QSize text = QLabel::sizeHint();
    return QSize(qMax(121, text.width()), qMax(24, text.height()));
}

TRMemo::TRMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    useControlFont(this);
}

TRRichEdit::TRRichEdit(QWidget *parent)
    : QTextEdit(parent)
{
    useControlFont(this);
}

// --- TRCheckBox, TRRadioButton, TRButton, TStdButton -----------------------

TRCheckBox::TRCheckBox(QWidget *parent)
    : TRCheckBox(QString(), parent)
{
}

TRCheckBox::TRCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
    useControlFont(this);
}

bool TRCheckBox::event(QEvent *event)
{
    if (m_readOnly && blockedWhenReadOnly(event))
        return false;
    return QCheckBox::event(event);
}

TRRadioButton::TRRadioButton(QWidget *parent)
    : TRRadioButton(QString(), parent)
{
}

TRRadioButton::TRRadioButton(const QString &text, QWidget *parent)
    : QRadioButton(text, parent)
{
    useControlFont(this);
}

bool TRRadioButton::event(QEvent *event)
{
    if (m_readOnly && blockedWhenReadOnly(event))
        return false;
    return QRadioButton::event(event);
}

TRButton::TRButton(QWidget *parent)
    : TRButton(QString(), parent)
{
}

TRButton::TRButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    useControlFont(this);
}

TStdButton::TStdButton(QWidget *parent)
    : TStdButton(QString(), parent)
{
}

TStdButton::TStdButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    useControlFont(this);
    resize(sizeHint());
}

QSize TStdButton::sizeHint() const
{
    const QSize style = QPushButton::sizeHint();
    return QSize(qMax(91, style.width()), qMax(24, style.height()));
}

// --- TRImage ---------------------------------------------------------------

TRImage::TRImage(QWidget *parent)
    : QLabel(parent)
{
    useControlFont(this);
}

bool TRImage::setFilename(const QString &fileName, QString *error)
{
    const bool wasHidden = isHidden();
    hide();
    m_filename = fileName;
    m_picture = loadPicture(fileName, error);
    if (m_picture.isNull()) {
        clear();
        m_shownSize = QSize();
    } else {
        // A pixmap that cannot be made (graphics memory) just leaves the
        // control empty.
        setPixmap(QPixmap::fromImage(m_picture));
        m_shownSize = m_picture.size();
        const bool fit = m_zoom && m_maxWidth != 0 && m_maxHeight != 0;
        setScaledContents(fit);
        if (fit) {
            m_shownSize = fitPictureSize(m_picture.size(), m_maxWidth, m_maxHeight);
            resize(m_shownSize);
        }
    }
    updateGeometry();
    setHidden(wasHidden);
    return !m_picture.isNull();
}

QSize TRImage::sizeHint() const
{
    return m_shownSize.isValid() ? m_shownSize : QLabel::sizeHint();
}
