/*
 * Edits one person record in a tabbed window. setPerson loads a fresh detail record, fillHeader
 * fills the header fields, and loadTabData fills each tab page only the first time it is shown,
 * with m_pageLoaded recording which pages are filled. Change detection compares each control's
 * current value with a snapshot taken right after loading, while m_otherChanges records changes
 * reported from elsewhere; the Save button reflects both. SaveBtnClick copies only loaded pages
 * back into the record, writes marriages, links, media and facts, and then reloads everything.
 * Switching, closing and deleting ask about unsaved data first, and person drags are routed to the
 * view manager or to the relation lists.
 */
#include "person/PersonStdViewM.h"
#include "controls/DateEntry.h"
#include "person/DiverseCompM.h"
#include "person/PersonMedia.h"
#include "person/PersonMediaPageM.h"
#include "person/PersonTexts.h"
#include "shell/Configuration.h"
#include "shell/ViewManagerM.h"
#include "store/AhnenDB.h"
#include "base/UserInterface.h"
#include "store/TableSchema.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Reads a bound text control, which is either a combo box or a line edit; any other widget type
// trips the assertion and yields an empty string.
QString comboText(const QWidget *control)
{
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    Q_ASSERT(false);
    return QString();
}

// Writes into a bound control; for a combo box the edit text is set rather than an item selected,
// and any other widget type is left untouched.
void setControlText(QWidget *control, const QString &text)
{
    if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setEditText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
}

QStringList memoLines(const TRMemo *memo)
{
    const QString text = memo->toPlainText();
    // An empty memo gives an empty list, not the one empty line that split would return.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

} // namespace

// ---------------------------------------------------------------- showing a person

void TPersonStdView::discardPageRecords()
{
    // The media page and the fact rows refer to records of the edited
    // person: they let go before the record does.
    m_mediaPage->detach();
    m_facts->clear();
}


TPerson *TPersonStdView::currentPerson() const
{
    return m_edited.get();
}

int TPersonStdView::currentPersonId() const
{
    // Returns 0 when no person is loaded.
    return m_edited ? m_edited->Id : 0;
}

void TPersonStdView::updateCaption()
{
    setWindowTitle(u"Person: "_s + (m_edited ? m_edited->identText() : QString()));
}

void TPersonStdView::showPerson(std::unique_ptr<TPerson> person)
{
    setPerson(std::move(person));
}

bool TPersonStdView::askToSaveBeforeSwitch()
{
    // A disabled Save button means nothing is pending, so the switch goes ahead without a
    // question.
    if (!m_saveBtn->isEnabled())
        return true;
    const TAnswer answer = userInterface().ask(
        u"Daten wurden geändert und noch nicht gespeichert.\n\nWollen Sie sie vor dem Personenwechsel speichern?"_s,
        btYes | btNo | btCancel, TAnswer::Yes);
    // Cancel keeps the current person; No goes ahead and drops the edits.
    if (answer == TAnswer::Cancel)
        return false;
    // A save that did not happen must not let the edits go.
    return answer == TAnswer::No || SaveBtnClick();
}

// The passed person only supplies its Id. The record actually edited is a fresh detail read from
// the database, or an empty detail without a database. Returns false on null input or when the
// user cancels the switch.
bool TPersonStdView::setPerson(std::unique_ptr<TPerson> person)
{
    userInterface().logMessage(u"TPersonForm.setPerson..."_s);
    if (!person)
        return false;
    // An Id below 1 is reported but does not stop the loading.
    if (person->Id < 1)
        userInterface().errorBox(u"PersonStdViewM: setPerson(): aPerson.Id<=0"_s);
    if (!askToSaveBeforeSwitch())
        return false;
    const int id = person->Id;
    // Page records are released before the old record is reset, the order discardPageRecords
    // relies on.
    discardPageRecords();
    m_edited.reset();
    m_edited = TheDatabase ? TheDatabase->getPersonDetail(id) : std::make_unique<TPersonDetail>();
    person.reset();
    m_person.reset();

    m_loading = false;
    // Deleted meanwhile (by another window): the record is empty.
    const bool found = m_edited->Id > 0;
    // The warning is only given when a real Id was asked for and nothing came back.
    if (!found && id > 0)
        userInterface().warningBox(kPersonNotFound);
    m_personBtn->setEnabled(found);
    m_closeBtn->setEnabled(true);
    // All change flags are cleared and every page is marked unfilled, so each page is filled from
    // the new record when it is loaded.
    m_fieldsChanged = false;
    m_otherChanges = false;
    m_saveBtn->setEnabled(false);
    m_pageLoaded.fill(false);
    m_currentMarriage = -1;
    fillHeader();
    updateCaption();
    // Only the visible page is filled now; the others wait until loadTabData is called for them.
    loadTabData(m_nb->currentIndex());
    return true;
}

// Change handlers return early while m_loading is set, so signals fired by filling controls do not
// count as edits. The previous value is restored rather than cleared, so a nested call leaves the
// outer loading state in place.
void TPersonStdView::whileLoading(const std::function<void()> &fill)
{
    const bool was = m_loading;
    m_loading = true;
    fill();
    m_loading = was;
}

void TPersonStdView::showSex(int sex)
{
    m_shownSex = sex;
    // Exclusivity is switched off while setting, so that both buttons can end up unchecked; a
    // value other than 0 or 1 then shows neither.
    m_sexGroup->setExclusive(false);
    m_mann->setChecked(sex == 0);
    m_frau->setChecked(sex == 1);
    m_sexGroup->setExclusive(true);
}

void TPersonStdView::fillHeader()
{
    // rememberShownValues never overwrites existing entries, so the snapshot is emptied first or
    // the old person's values would stay.
    m_shownValues.clear();
    whileLoading([this] {
        const TPersonDetail &p = *m_edited;
        m_nachname->setEditText(p.Nachname);
        m_famname->setEditText(p.Famname);
        m_vorname->setEditText(p.Vorname);
        m_geburtDat->setDatum(p.Geburt);
        m_todDat->setDatum(p.Tod);
        m_ort->setEditText(p.Ort);
        m_idLabel->setText(u"[%1]"_s.arg(p.Id));
        showSex(p.Geschlecht);
    });
    rememberShownValues();
}

void TPersonStdView::loadTabData(int pageIndex)
{
    // An index outside the page range is reported and nothing is loaded.
    if (pageIndex < 0 || pageIndex >= kPageCount) {
        userInterface().errorBox(u"PersonStdViewM: loadTabData: ungültiger PageIndex"_s);
        return;
    }
    // Each page is filled at most once per loaded record; the flag is set before filling.
    if (!m_edited || m_pageLoaded[size_t(pageIndex)])
        return;
    m_pageLoaded[size_t(pageIndex)] = true;
    whileLoading([&] {
        switch (pageIndex) {
        case pgPerson:
            loadPersonPage();
            break;
        case pgDetails:
            loadDetailsPage();
            break;
        case pgEhe:
            loadEhePage();
            break;
        case pgElternKinder:
            loadElternKinderPage();
            break;
        case pgMultimedia:
            m_mediaPage->load(*m_edited, readOnly(), TheConfiguration ? TheConfiguration->mediaDirectory() : QString());
            break;
        case pgDiverses:
            m_facts->load(TheConfiguration ? TheConfiguration->diversesTitles() : QStringList(), *m_edited, readOnly());
            break;
        default:
            break;
        }
    });
    // Adds the newly filled page's controls to the snapshot; controls recorded earlier keep their
    // first value.
    rememberShownValues();
}

// Each binding pairs a control with a page and a pointer to a member of TPersonDetail; only
// bindings of the given page are filled, reading the field through that pointer.
void TPersonStdView::loadBoundFields(int page)
{
    const TPersonDetail &p = *m_edited;
    for (const TTextBinding &b : m_texts)
        if (b.page == page)
            setControlText(b.control, p.*b.field);
    for (const TQualifierBinding &b : m_qualifiers)
        if (b.page == page)
            b.control->setItemIndex(p.*b.field);
    for (const TDateBinding &b : m_dates)
        if (b.page == page)
            b.control->setDatum(p.*b.field);
}

void TPersonStdView::loadPersonPage()
{
    loadBoundFields(pgPerson);
    // The comment is held as a list of lines; memoLines splits it back when saving.
    m_kommentar->setPlainText(m_edited->Kommentar.join(u'\n'));
}

void TPersonStdView::loadDetailsPage()
{
    loadBoundFields(pgDetails);
    const TPersonDetail &p = *m_edited;
    m_quelle->setPlainText(p.Quelle);
    m_korrespondenz->setChecked(p.Korrespondenz);
    // The age uses the birth date or else the baptism date, and the death date or else the burial
    // date.
    m_alter->setText(ageText(p.birthOrBaptismDate(), p.deathOrBurialDate()));
    m_neu->setText(dateDisplayText(p.Neu));
    m_geaendert->setText(dateDisplayText(p.Geaendert));
}

// ---------------------------------------------------------------- changes

std::vector<std::pair<QWidget *, int>> TPersonStdView::fieldControls() const
{
    // Lists every control watched for changes with its page; -1 marks header controls, which are
    // always filled. The sex buttons are absent because sex is tracked through m_shownSex instead.
    std::vector<std::pair<QWidget *, int>> controls = {
        {m_nachname, -1},         {m_vorname, -1}, {m_geburtDat, -1}, {m_todDat, -1},
        {m_ort, -1},              {m_famname, -1}, {m_kommentar, pgPerson}, {m_quelle, pgDetails},
        {m_korrespondenz, pgDetails}};
    for (const TTextBinding &b : m_texts)
        controls.emplace_back(b.control, b.page);
    for (const TQualifierBinding &b : m_qualifiers)
        controls.emplace_back(b.control, b.page);
    for (const TDateBinding &b : m_dates)
        controls.emplace_back(b.control, b.page);
    return controls;
}

// Turns a control's state into a comparable string: a non-editable combo compares by index, an
// editable one by text, and checkable buttons as "1" or "0".
QString TPersonStdView::fieldValue(const QWidget *control)
{
    if (auto *date = qobject_cast<const TRDatum *>(control)) {
        // A text that is no date differs from every date.
        const std::optional<GenDate> shown = date->shownDate();
        // A text the field cannot read as a date gets a leading "?", so it never matches any
        // recorded date value.
        return shown ? *shown : u"?"_s + date->text();
    }
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->isEditable() ? combo->currentText() : QString::number(combo->currentIndex());
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        return memo->toPlainText();
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->isChecked() ? u"1"_s : u"0"_s;
    Q_ASSERT(false);
    return QString();
}

void TPersonStdView::rememberShownValues()
{
    // Only header controls and controls of loaded pages are recorded, and only once each, so the
    // snapshot grows page by page and holds the values as first shown.
    for (const auto &[control, page] : fieldControls())
        if ((page < 0 || m_pageLoaded[size_t(page)]) && !m_shownValues.contains(control))
            m_shownValues.insert(control, fieldValue(control));
}

bool TPersonStdView::fieldsDifferFromShown() const
{
    // Sex is compared with the record itself, not with the snapshot.
    if (m_edited && m_shownSex != m_edited->Geschlecht)
        return true;
    for (auto it = m_shownValues.cbegin(); it != m_shownValues.cend(); ++it)
        if (fieldValue(it.key()) != it.value())
            return true;
    return false;
}

void TPersonStdView::showModified()
{
    // Save is enabled by changed fields, by changes reported from elsewhere, or by the record's
    // own Modified flag.
    m_saveBtn->setEnabled(m_fieldsChanged || m_otherChanges || (m_edited && m_edited->Modified));
}

void TPersonStdView::dataChange()
{
    if (m_loading || readOnly() || !m_edited)
        return;
    // Recomputed on every change, so typing a field back to its shown value clears the field flag
    // again.
    m_fieldsChanged = fieldsDifferFromShown();
    showModified();
}

void TPersonStdView::headerChange()
{
    if (m_loading || readOnly() || !m_edited)
        return;
    updateCaption();
    dataChange();
}

void TPersonStdView::AnyDataChanged()
{
    // This flag stays set until a save or a person switch clears it.
    m_otherChanges = true;
    showModified();
}

void TPersonStdView::sexClicked(int sex)
{
    // Clicks caused by showSex while loading, or a click on the sex already shown, are ignored.
    if (m_loading || sex == m_shownSex)
        return;
    // In read-only mode the buttons are set back to the shown sex.
    if (readOnly()) {
        showSex(m_shownSex);
        return;
    }
    // When sexChangeAllowed refuses, the buttons are set back and the reason goes to the status
    // line.
    if (!sexChangeAllowed(m_edited.get())) {
        showSex(m_shownSex);
        userInterface().showStatus(kSexChangeRefused);
        return;
    }
    m_shownSex = sex;
    headerChange();
}

// Handles three things: starting a person drag from m_personBtn, person drops on entry fields, and
// leaving a date field.
bool TPersonStdView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_personBtn) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Only a left press arms a drag; its position is the start point.
            m_dragPressed = mouse->button() == Qt::LeftButton;
            m_dragStart = mouse->position().toPoint();
        } else if (event->type() == QEvent::MouseMove && m_dragPressed) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The drag starts once the Manhattan distance reaches the start-drag distance; from
            // (10,10) to (13,12) it is 3 + 2 = 5. The event is consumed so the button does not see
            // the move.
            if ((mouse->position().toPoint() - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
                m_dragPressed = false;
                startPersonDrag(m_personBtn);
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_dragPressed = false;
        }
    } else if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove
               || event->type() == QEvent::Drop) {
        // A person dropped on an entry field goes to the view manager
        // instead of being pasted into the field as text.
        auto *drop = static_cast<QDropEvent *>(event);
        const std::optional<TPersonDragData> data = personDragData(drop->mimeData());
        // Anything that is not a person drag goes to the base filter, so ordinary text drops still
        // work.
        if (!data)
            return TAhnenView::eventFilter(watched, event);
        bool fromPersonWindow = false;
        // Walks the source's parent chain; a drag started inside any person window is refused
        // here.
        for (QObject *o = drop->source(); o; o = o->parent())
            fromPersonWindow = fromPersonWindow || qobject_cast<TPersonStdView *>(o);
        if (fromPersonWindow) {
            drop->ignore();
            return true;
        }
        // Accepted on enter and move for cursor feedback; entering raises the sub window, and the
        // drop hands the field, the source and the data to the view manager.
        drop->acceptProposedAction();
        if (event->type() == QEvent::DragEnter) {
            if (QMdiSubWindow *sub = TViewManager::subWindowOf(this))
                sub->raise();
        } else if (event->type() == QEvent::Drop && TheViewManager) {
            TheViewManager->viewFromDragDrop(qobject_cast<QWidget *>(watched), drop->source(), *data);
        }
        return true;
    } else if (event->type() == QEvent::FocusOut && (watched == m_geburtDat || watched == m_todDat)) {
        // The date is stored by the field's own handler, which runs after
        // this filter: look at it once the event is through.
        auto *date = static_cast<TRDatum *>(watched);
        const GenDate before = date->datum();
        // The queued call runs after the field's own handler, and only a date that really changed
        // counts as a header change, so tabbing through a date field changes nothing.
        QMetaObject::invokeMethod(this, [this, date, before] {
            if (date->datum() != before)
                headerChange();
        }, Qt::QueuedConnection);
    }
    return TAhnenView::eventFilter(watched, event);
}

// ---------------------------------------------------------------- drops on the window

// A person dropped on the window (not on a relation list) is handed to the
// view manager, which shows it here. Persons from person data windows are
// for the relation lists only, and a drag a relation list refused must not
// fall through to the window and replace the shown person.
bool TPersonStdView::acceptsWindowDrop(const QDropEvent *event) const
{
    if (!personDragData(event->mimeData()))
        return false;
    // Walks from the widget under the cursor up to this window; a relation list on that path means
    // the drop belongs to it.
    for (QWidget *w = childAt(event->position().toPoint()); w && w != this; w = w->parentWidget())
        if (qobject_cast<TPersonDropList *>(w))
            return false;
    for (QObject *o = event->source(); o; o = o->parent())
        if (qobject_cast<TPersonStdView *>(o))
            return false;
    return true;
}

// Returns true for every person drag over the tab bar, including tabs other than these two, so the
// caller treats it as handled and not as a window drop.
bool TPersonStdView::dragOverPageTabs(QDropEvent *event)
{
    // Hovering a person over the tab "Ehe" or "Eltern-Kinder" opens that
    // page, so that the person can be dropped on its lists.
    if (!personDragData(event->mimeData()))
        return false;
    QTabBar *tabs = m_nb->tabBar();
    // The drop position is mapped into tab bar coordinates before the hit test.
    const QPoint pos = tabs->mapFrom(this, event->position().toPoint());
    if (!tabs->rect().contains(pos))
        return false;
    const int index = tabs->tabAt(pos);
    if (index == pgEhe || index == pgElternKinder)
        m_nb->setCurrentIndex(index);
    return true;
}

bool TPersonStdView::dragOverWindow(QDragMoveEvent *event)
{
    // Over the tabs the move is accepted for feedback, but false keeps the base handler from
    // running.
    if (dragOverPageTabs(event)) {
        event->acceptProposedAction();
        return false;
    }
    if (!acceptsWindowDrop(event)) {
        event->ignore();
        return false;
    }
    // True lets the caller pass the event on to the base handler.
    return true;
}

void TPersonStdView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!dragOverWindow(event))
        return;
    if (QMdiSubWindow *sub = TViewManager::subWindowOf(this))
        sub->raise();
    TAhnenView::dragEnterEvent(event);
}

void TPersonStdView::dragMoveEvent(QDragMoveEvent *event)
{
    if (dragOverWindow(event))
        TAhnenView::dragMoveEvent(event);
}

void TPersonStdView::dropEvent(QDropEvent *event)
{
    // The drop is checked again, since the position and source at drop time decide.
    if (!acceptsWindowDrop(event)) {
        event->ignore();
        return;
    }
    TAhnenView::dropEvent(event);
}

// ---------------------------------------------------------------- saving

bool TPersonStdView::commitFocusedDate()
{
    // A date field hands over its date when it is left. Saving by key or
    // menu leaves the focus where it is, so the field being edited is
    // committed here; otherwise the date just typed would be lost.
    auto *date = qobject_cast<TRDatum *>(QApplication::focusWidget());
    // Nothing to commit when the focus is not on a date field inside this window.
    if (!date || !isAncestorOf(date))
        return true;
    // A failed commit makes SaveBtnClick return false and save nothing.
    return date->commitEdit();
}

// Header fields are always copied through applyHeaderFields; bound fields, comment, source and
// correspondence only from loaded pages, since unfilled controls do not hold this record's values.
void TPersonStdView::copyPagesIntoRecord()
{
    TPersonDetail &p = *m_edited;
    THeaderFields header;
    header.Nachname = m_nachname->currentText();
    header.Famname = m_famname->currentText();
    header.Vorname = m_vorname->currentText();
    header.Geburt = m_geburtDat->datum();
    header.Tod = m_todDat->datum();
    header.Ort = m_ort->currentText();
    header.mann = m_mann->isChecked();
    header.frau = m_frau->isChecked();
    applyHeaderFields(header, p);

    for (const TTextBinding &b : m_texts)
        if (m_pageLoaded[size_t(b.page)])
            p.*b.field = comboText(b.control).left(b.length);
    for (const TQualifierBinding &b : m_qualifiers)
        if (m_pageLoaded[size_t(b.page)])
            p.*b.field = b.control->itemIndex();
    for (const TDateBinding &b : m_dates)
        if (m_pageLoaded[size_t(b.page)])
            p.*b.field = normalizeGenDate(b.control->datum());
    if (m_pageLoaded[pgPerson])
        p.Kommentar = memoLines(m_kommentar);
    if (m_pageLoaded[pgDetails]) {
        // The source text is passed through cutToColumn with the Quelle member, as the bound texts
        // are cut to their lengths.
        p.Quelle = cutToColumn(&TPersonDetail::Quelle, m_quelle->toPlainText());
        p.Korrespondenz = m_korrespondenz->isChecked();
    }
}

// Returns false only when the focused date cannot be committed; askToSaveBeforeSwitch and
// closeEvent then keep the edits. Otherwise it writes everything and reloads.
bool TPersonStdView::SaveBtnClick()
{
    if (!m_edited)
        return true;   // nothing to save
    if (!commitFocusedDate())
        return false;
    // The person row is written only when the record or the fields changed.
    if (m_edited->Modified || m_fieldsChanged) {
        copyPagesIntoRecord();
        m_edited->update();
        m_edited->Modified = false;
    }
    if (m_edited->hasPartnersLoaded() && !m_edited->partners().isEmpty()) {
        // Control values go into the marriage objects first, so their Modified flags are current
        // before the loop.
        transferMarriageControls();
        TPartners &partners = m_edited->partners();
        for (int i = 0; i < partners.count(); ++i) {
            TPartner *marriage = partners.at(i);
            if (!marriage->Modified)
                continue;
            marriage->updateMarriage();
            marriage->Modified = false;
            // The other spouse's window shows the marriage afresh.
            if (TPersonStdView *other = find(marriage->Partner ? marriage->Partner->Id : 0))
                other->marriageSaved(*marriage, m_edited->Id);
        }
    }
    if (m_edited->hasLinksLoaded()) {
        TLinks &links = m_edited->links();
        for (int i = 0; i < links.count(); ++i)
            if (links.at(i)->Modified) {
                links.at(i)->updateLink();
                links.at(i)->Modified = false;
            }
    }
    if (m_edited->hasMediaLoaded())
        saveModifiedMedia(m_edited->media());
    // Facts are saved only when their page was loaded and holds rows.
    if (m_pageLoaded[pgDiverses] && m_facts->count() > 0)
        m_facts->save(*m_edited);
    m_fieldsChanged = false;
    m_otherChanges = false;
    m_saveBtn->setEnabled(false);
    // After saving, all pages are marked unfilled and refilled from the record, so the snapshot
    // matches what was stored and Save stays disabled.
    m_pageLoaded.fill(false);
    updateCaption();
    fillHeader();
    loadTabData(m_nb->currentIndex());
    return true;
}

// ---------------------------------------------------------------- closing

void TPersonStdView::CloseBtnClick()
{
    // Inside an MDI sub window the frame is closed, so it goes away with the view; otherwise the
    // view closes itself.
    if (QMdiSubWindow *sub = TViewManager::subWindowOf(this))
        sub->close();
    else
        close();
}

void TPersonStdView::closeEvent(QCloseEvent *event)
{
    // A release closes without asking, whatever is pending.
    if (!m_releasing && m_saveBtn->isEnabled()) {
        const TAnswer answer = userInterface().ask(
            u"Daten von Formular \""_s + windowTitle()
                + u"\" wurden geändert und noch nicht gespeichert.\n\nWollen Sie sie vor dem Schliessen speichern?"_s,
            btYes | btNo | btCancel, TAnswer::Yes);
        // A save that did not happen keeps the window like Cancel.
        if (answer == TAnswer::Cancel || (answer == TAnswer::Yes && !SaveBtnClick())) {
            event->ignore();
            return;
        }
    }
    // Page records are released before the record, in the same order as in setPerson.
    discardPageRecords();
    m_edited.reset();
    TAhnenView::closeEvent(event);
}

void TPersonStdView::release()
{
    // Closes without the unsaved-data question; deleteShownPerson ends with this.
    m_releasing = true;
    CloseBtnClick();
}

void TPersonStdView::setReadOnly(bool flag)
{
    TAhnenView::setReadOnly(flag);
    m_mediaPage->setReadOnly(flag);
    m_facts->setReadOnly(flag);
    m_roImage->setVisible(flag);
}

// ---------------------------------------------------------------- deleting

void TPersonStdView::DelBtnClick()
{
    // Nothing is deleted without a stored person or in read-only mode.
    if (!m_edited || m_edited->Id < 1 || readOnly())
        return;
    deleteShownPerson();
}

TPersonStdView *TPersonStdView::find(int personId)
{
    // Yields null without a view manager, for an Id of 0 or less, or when the window found is not
    // a person view.
    return TheViewManager && personId > 0 ? qobject_cast<TPersonStdView *>(TheViewManager->findPersonWindow(personId))
                                          : nullptr;
}

// Removes everything that refers to the person before the person itself: marriages, the children's
// parent slots, outgoing and incoming links, media and facts. Open windows of the persons
// concerned are refreshed as each part goes.
void TPersonStdView::deleteShownPerson()
{
    TPersonDetail &p = *m_edited;
    const QString ident = p.identText();
    const QString question = deletePersonQuestion(ident, relationCounts(p));
    if (userInterface().ask(question, btYes | btNo, TAnswer::No) != TAnswer::Yes)
        return;

    TPartners &partners = p.partners();
    for (int i = 0; i < partners.count(); ++i) {
        TPartner *marriage = partners.at(i);
        marriage->deleteMarriage();
        // The spouse is whichever of Mann and Frau is not this person; with Mann 12, Frau 34 and
        // Id 12 it is 34.
        const int other = marriage->Mann == p.Id ? marriage->Frau : marriage->Mann;
        if (TPersonStdView *window = find(other))
            window->dropMarriage(marriage->Id);
    }
    TChildren &children = p.children();
    for (int i = 0; i < children.count(); ++i) {
        TPerson *child = children.at(i);
        // A parent of unknown sex may stand in either slot: clear the slot
        // that names it, so that no child keeps a dangling parent.
        const bool father = child->Vater == p.Id;
        const bool mother = child->Mutter == p.Id;
        // A child naming the person in both slots has both cleared.
        if (father)
            writeParentSlot(*child, true, 0);
        if (mother)
            writeParentSlot(*child, false, 0);
        if (TPersonStdView *window = find(child->Id)) {
            if (father)
                window->reloadFather();
            if (mother)
                window->reloadMother();
        }
    }
    TLinks &links = p.links();
    for (int i = 0; i < links.count(); ++i)
        links.at(i)->deleteLink();
    if (TheDatabase) {
        std::unique_ptr<TLinks> incoming = TheDatabase->getLinksTo(p.Id);
        for (int i = 0; i < incoming->count(); ++i) {
            incoming->at(i)->deleteLink();
            // Each incoming link is deleted and the window of its person Id1 reloads its links.
            if (TPersonStdView *window = find(incoming->at(i)->Id1))
                window->reloadLinks();
        }
    }
    TMediae &media = p.media();
    for (int i = 0; i < media.count(); ++i)
        media.at(i)->deleteMedia();
    // Facts belong to the person alone; left behind they would be orphans.
    TDiverse &facts = p.diverses();
    for (int i = 0; i < facts.count(); ++i)
        facts.at(i)->deleteDiverses();
    p.deletePerson();
    // Only now is the row gone that the parents' children lists read.
    for (int parent : {p.Vater, p.Mutter})
        if (TPersonStdView *window = find(parent))
            window->reloadChildren();
    // Used as a plain message with a single Yes button.
    userInterface().ask(u"Person \""_s + ident + u"\" wurde gelöscht."_s, btYes, TAnswer::Yes);
    // The record no longer exists, so Save is disabled and release closes without a question.
    m_saveBtn->setEnabled(false);
    release();
}
