// The person window's pages "Ehe", "Eltern-Kinder" and "Zusätze", its
// context menu, the drops of persons onto the relation lists and the
// refresh operations other person windows call.
#include "person/ElternteilZuordnenDlgM.h"
#include "person/PersonDialogsM.h"
#include "person/PersonMedia.h"
#include "person/PersonMediaPageM.h"
#include "person/PersonStdViewM.h"
#include "person/PersonTexts.h"
#include "shell/Configuration.h"
#include "shell/ViewManagerM.h"
#include "store/AhnenDB.h"
#include "base/UserInterface.h"
#include "store/TableSchema.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Returns null when there is no database, when the id is zero or negative, or when the read record
// has no positive Id. Callers test for null only.
std::unique_ptr<TPerson> readPerson(int id)
{
    if (!TheDatabase || id <= 0)
        return nullptr;
    std::unique_ptr<TPerson> person = TheDatabase->getPerson(id);
    return person && person->Id > 0 ? std::move(person) : nullptr;
}

// The qualifier list of marriage and divorce dates: "Ungefähr" instead of
// "Um".
class TEheZusatz : public TRDatumZusatz
{
public:
    // The captions are set in the constructor and again before each popup. When read-only,
    // showPopup returns early, so the list never opens.
    explicit TEheZusatz(QWidget *parent = nullptr) : TRDatumZusatz(parent) { setCaptions(); }
    void showPopup() override
    {
        if (readOnly())
            return;
        setCaptions();
        TRComboBox::showPopup();
    }

private:
    // Rebuilds the six captions and keeps the selected index. The signal blocker stops clear() and
    // the refill from emitting currentIndexChanged, which watchMarriage connects to HeiratChange;
    // otherwise the marriage would be marked modified. An index of -1 (the box was empty) becomes
    // 0, "Exakt".
    void setCaptions()
    {
        const QSignalBlocker blocker(this);
        const int index = currentIndex();
        clear();
        addItems({u"Exakt"_s, u"Vor"_s, u"Nach"_s, u"Ungefähr"_s, u"Geschätzt"_s, u"Sortieren&Ignorieren"_s});
        setCurrentIndex(index < 0 ? 0 : index);
    }
};

} // namespace

// ---------------------------------------------------------------- building

QWidget *TPersonStdView::buildEhePage()
{
    // The marriage list sits on the left. On the right, two event groups and a comment field all
    // edit the marriage that is selected in the list.
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    m_ehen = new TPersonDropList;
    m_ehen->setObjectName(u"ehen"_s);
    left->addWidget(caption(u"Ehen / Partnerschaften:"_s));
    left->addWidget(m_ehen, 1);
    auto *loeschen = new TRButton(u"&Ehe löschen"_s);   // hidden in read-only mode
    loeschen->setObjectName(u"EheLoeschenBtn"_s);
    left->addWidget(loeschen, 0, Qt::AlignLeft);
    // deleteSelectedMarriage checks read-only itself, so this connection needs no guard.
    connect(loeschen, &QPushButton::clicked, this, &TPersonStdView::deleteSelectedMarriage);

    m_verheiratet = new TRCheckBox(u"Verheiratet"_s);
    m_verheiratet->setObjectName(u"Verheiratet"_s);
    m_heiratDat = dateField(u"HeiratDat"_s, u"Heirat"_s);
    m_heiratZusatz = new TEheZusatz;
    m_heiratZusatz->setObjectName(u"HeiratZusatz"_s);
    m_heiratOrt = helpCombo(THelpList::Orte, u"HeiratOrt"_s, true);
    m_heiratQuelle = helpCombo(THelpList::Quellen, u"HeiratQuelle"_s);
    QGroupBox *heirat = eventGroup(u"Heirat"_s, m_verheiratet, u"Datum:"_s, {m_heiratDat, m_heiratZusatz},
                                   m_heiratOrt, m_heiratQuelle);

    m_geschieden = new TRCheckBox(u"Geschieden"_s);
    m_geschieden->setObjectName(u"Geschieden"_s);
    m_scheidDat = dateField(u"ScheidDat"_s, u"Scheidung"_s);
    m_scheidZusatz = new TEheZusatz;
    m_scheidZusatz->setObjectName(u"ScheidZusatz"_s);
    m_scheidOrt = helpCombo(THelpList::Orte, u"ScheidOrt"_s, true);
    m_scheidQuelle = helpCombo(THelpList::Quellen, u"Scheidquelle"_s);
    QGroupBox *scheidung = eventGroup(u"Scheidung"_s, m_geschieden, u"Datum:"_s, {m_scheidDat, m_scheidZusatz},
                                      m_scheidOrt, m_scheidQuelle);

    m_eheKommentar = new TRMemo;
    m_eheKommentar->setObjectName(u"eheKommentar"_s);
    right->addWidget(heirat);
    right->addWidget(scheidung);
    right->addWidget(caption(u"Kommentar:"_s));
    right->addWidget(m_eheKommentar, 1);

    // This set is enabled and disabled together and watched for edits. A control placed on the
    // page but left out of this set would stay enabled when there is no marriage, and its edits
    // would not mark the marriage modified.
    m_marriageControls = {m_verheiratet, m_heiratDat,  m_heiratZusatz, m_heiratOrt,   m_heiratQuelle, m_geschieden,
                          m_scheidDat,   m_scheidZusatz, m_scheidOrt,  m_scheidQuelle, m_eheKommentar};
    for (QWidget *control : std::as_const(m_marriageControls))
        watchMarriage(control);

    // Drops are refused in read-only mode or when no person is loaded.
    m_ehen->acceptsDrop = [this] { return !readOnly() && m_edited; };
    m_ehen->dropped = [this](int id) { EheDragDrop(id); };
    // currentRowChanged also fires when rows are selected by code. The m_loading check skips
    // those, so ehenClick runs only for selections made while not loading.
    connect(m_ehen, &QListWidget::currentRowChanged, this, [this] {
        if (!m_loading)
            ehenClick();
    });
    // A double click opens the partner's window. Rows without a cached Partner are ignored.
    connect(m_ehen, &QListWidget::itemDoubleClicked, this, [this] {
        const int row = m_ehen->currentRow();
        if (m_edited && row >= 0 && row < m_edited->partners().count() && m_edited->partners().at(row)->Partner)
            openViewFor(m_edited->partners().at(row)->Partner->Id);
    });
    return page;
}

// Wires each kind of control to HeiratChange through its own edit signal. Editable combos get both
// signals: typing emits editTextChanged, and picking from the list emits currentIndexChanged.
// Check boxes use clicked, which Qt emits only on user action, not on setChecked, so the filling
// in showMarriage does not count as an edit.
void TPersonStdView::watchMarriage(QWidget *control)
{
    auto changed = [this] { HeiratChange(); };
    if (auto *date = qobject_cast<TRDatum *>(control))
        connect(date, &TRDatum::changed, this, changed);
    else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        if (combo->isEditable())
            connect(combo, &QComboBox::editTextChanged, this, changed);
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        connect(memo, &QPlainTextEdit::textChanged, this, changed);
    else if (auto *check = qobject_cast<QAbstractButton *>(control))
        connect(check, &QAbstractButton::clicked, this, changed);
}

QWidget *TPersonStdView::buildElternKinderPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    auto makeList = [this](const QString &name, int rows) {
        auto *list = new TPersonDropList;
        list->setObjectName(name);
        // The height is one text line plus the frame on both sides plus 8 pixels. For example, a
        // font height of 16 and a frame of 1 give 16 + 2 + 8 = 26.
        if (rows == 1)
            list->setFixedHeight(list->fontMetrics().height() + 2 * list->frameWidth() + 8);
        // A click records the list for the context menu and clears the selection in the other
        // three lists.
        connect(list, &QListWidget::itemClicked, this, [this, list] { listClicked(list); });
        return list;
    };
    m_vater = makeList(u"vater"_s, 1);
    m_mutter = makeList(u"mutter"_s, 1);
    m_kinder = makeList(u"kinder"_s, 0);
    m_beziehungen = makeList(u"beziehungen"_s, 0);
    grid->addWidget(caption(u"Vater:"_s), 0, 0);
    grid->addWidget(m_vater, 0, 1);
    grid->addWidget(caption(u"Mutter:"_s), 1, 0);
    grid->addWidget(m_mutter, 1, 1);
    grid->addWidget(caption(u"Kinder:"_s), 2, 0, Qt::AlignTop);
    grid->addWidget(m_kinder, 2, 1);
    grid->addWidget(caption(u"Weitere\nBeziehungen:"_s), 3, 0, Qt::AlignTop);
    grid->addWidget(m_beziehungen, 3, 1);
    grid->setRowStretch(2, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);

    // The parent lists accept a drop only while the slot is empty (zero or less). An existing
    // parent must be deleted before another one can be dropped.
    m_vater->acceptsDrop = [this] { return !readOnly() && m_edited && m_edited->Vater <= 0; };
    m_mutter->acceptsDrop = [this] { return !readOnly() && m_edited && m_edited->Mutter <= 0; };
    m_kinder->acceptsDrop = [this] { return !readOnly() && m_edited; };
    m_beziehungen->acceptsDrop = [this] { return !readOnly() && m_edited; };
    m_vater->dropped = [this](int id) { vaterDragDrop(id); };
    m_mutter->dropped = [this](int id) { mutterDragDrop(id); };
    m_kinder->dropped = [this](int id) { kinderDragDrop(id); };
    m_beziehungen->dropped = [this](int id) { beziehungenDragDrop(id); };

    // openViewFor ignores 0, so double-clicking an empty parent list does nothing.
    connect(m_vater, &QListWidget::itemDoubleClicked, this, [this] { openViewFor(m_edited ? m_edited->Vater : 0); });
    connect(m_mutter, &QListWidget::itemDoubleClicked, this, [this] { openViewFor(m_edited ? m_edited->Mutter : 0); });
    connect(m_kinder, &QListWidget::itemDoubleClicked, this, [this] { openViewFor(menuTargetFor(m_kinder)); });
    connect(m_beziehungen, &QListWidget::itemDoubleClicked, this,
            [this] { openViewFor(menuTargetFor(m_beziehungen)); });
    return page;
}

QWidget *TPersonStdView::buildZusaetzePage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    m_zsRufname = helpCombo(THelpList::Vornamen, u"zsRufname"_s);
    auto *titel = new TREdit;
    titel->setObjectName(u"zsTitel"_s);
    auto *paten = new QListWidget;
    paten->setObjectName(u"Paten"_s);
    grid->addWidget(caption(u"Rufname"_s), 0, 0);
    grid->addWidget(m_zsRufname, 0, 1);
    grid->addWidget(caption(u"Titel"_s), 1, 0);
    grid->addWidget(titel, 1, 1);
    grid->addWidget(caption(u"Paten"_s), 2, 0, Qt::AlignTop);
    grid->addWidget(paten, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    // Typing a call name counts as a change of the person.
    connect(m_zsRufname, &QComboBox::editTextChanged, this, &TPersonStdView::headerChange);
    return page;
}

// ---------------------------------------------------------------- page "Ehe"

void TPersonStdView::setMarriageControlsEnabled(bool enabled)
{
    for (QWidget *control : std::as_const(m_marriageControls))
        control->setEnabled(enabled);
}

// Refills the marriage list from the cached partners, numbered from 1. With no partners, the
// controls are cleared and disabled and m_currentMarriage becomes -1, so transferMarriageControls
// writes nothing back. Otherwise the remembered row is selected again, falling back to row 0 when
// it is out of range, as after deleteSelectedMarriage sets -1.
void TPersonStdView::loadEhePage()
{
    m_ehen->clear();
    TPartners &partners = m_edited->partners();
    for (int i = 0; i < partners.count(); ++i)
        m_ehen->addItem(numberedLine(i + 1, partners.at(i)->marriageText()));
    if (partners.isEmpty()) {
        m_currentMarriage = -1;
        for (TRComboBox *combo : {static_cast<TRComboBox *>(m_heiratOrt), static_cast<TRComboBox *>(m_heiratQuelle),
                                  static_cast<TRComboBox *>(m_scheidOrt), static_cast<TRComboBox *>(m_scheidQuelle)})
            combo->setEditText(QString());
        m_verheiratet->setChecked(false);
        m_geschieden->setChecked(false);
        m_heiratDat->setDatum(kNoDate);
        m_scheidDat->setDatum(kNoDate);
        m_eheKommentar->clear();
        m_heiratZusatz->setItemIndex(0);
        m_scheidZusatz->setItemIndex(0);
        setMarriageControlsEnabled(false);
        return;
    }
    const int row = m_currentMarriage >= 0 && m_currentMarriage < partners.count() ? m_currentMarriage : 0;
    m_ehen->setCurrentRow(row);
    showMarriage(row);
}

// An out-of-range index, such as -1 from an empty list, changes nothing. The values are set inside
// whileLoading, so the signals wired by watchMarriage reach HeiratChange while m_loading is set,
// and it returns without marking the marriage modified.
void TPersonStdView::showMarriage(int index)
{
    TPartners &partners = m_edited->partners();
    if (index < 0 || index >= partners.count())
        return;
    m_currentMarriage = index;
    const TPartner &m = *partners.at(index);
    whileLoading([&] {
        m_heiratOrt->setEditText(m.HeiratOrt);
        m_verheiratet->setChecked(m.Verheiratet);
        m_heiratDat->setDatum(m.Heirat);
        m_scheidOrt->setEditText(m.ScheidungOrt);
        m_geschieden->setChecked(m.Geschieden);
        m_scheidDat->setDatum(m.Scheidung);
        m_eheKommentar->setPlainText(m.Kommentar.join(u'\n'));
        m_heiratZusatz->setItemIndex(m.HeiratZusatz);
        m_scheidZusatz->setItemIndex(m.ScheidungZusatz);
        m_heiratQuelle->setEditText(m.HeiratQuelle);
        m_scheidQuelle->setEditText(m.ScheidungQuelle);
    });
    setMarriageControlsEnabled(true);
}

// Writes the controls back into the current marriage only when the Ehe page is loaded and
// HeiratChange has marked that marriage modified. It must run before m_currentMarriage changes;
// otherwise the shown values would be written into the wrong marriage or not at all.
void TPersonStdView::transferMarriageControls()
{
    if (!m_edited || !m_edited->hasPartnersLoaded() || !m_pageLoaded[pgEhe])
        return;
    TPartners &partners = m_edited->partners();
    if (m_currentMarriage < 0 || m_currentMarriage >= partners.count())
        return;
    TPartner &m = *partners.at(m_currentMarriage);
    if (!m.Modified)
        return;
    // A date being typed counts as entered.
    for (TRDatum *date : {m_heiratDat, m_scheidDat})
        if (QApplication::focusWidget() == date)
            date->commitEdit();
    m.Verheiratet = m_verheiratet->isChecked();
    m.HeiratOrt = cutToColumn(&TPartner::HeiratOrt, m_heiratOrt->currentText());
    m.HeiratQuelle = cutToColumn(&TPartner::HeiratQuelle, m_heiratQuelle->currentText());
    m.Heirat = normalizeGenDate(m_heiratDat->datum());
    m.HeiratZusatz = m_heiratZusatz->itemIndex();
    m.Geschieden = m_geschieden->isChecked();
    m.ScheidungOrt = cutToColumn(&TPartner::ScheidungOrt, m_scheidOrt->currentText());
    m.ScheidungQuelle = cutToColumn(&TPartner::ScheidungQuelle, m_scheidQuelle->currentText());
    m.Scheidung = normalizeGenDate(m_scheidDat->datum());
    m.ScheidungZusatz = m_scheidZusatz->itemIndex();
    const QString comment = m_eheKommentar->toPlainText();
    // An empty comment gives an empty list rather than one empty line, which split would return
    // for an empty string.
    m.Kommentar = comment.isEmpty() ? QStringList() : comment.split(u'\n');
}

// Saves the edits of the previously shown marriage before showing the new row, since showMarriage
// changes m_currentMarriage. By now m_ehen already points at the new row, so a change signal from
// commitEdit would make HeiratChange mark the new row. whileLoading prevents that.
void TPersonStdView::ehenClick()
{
    whileLoading([this] { transferMarriageControls(); });
    showMarriage(m_ehen->currentRow());
}

// Marks the marriage in the current list row as modified, which transferMarriageControls requires
// before it writes anything back.
void TPersonStdView::HeiratChange()
{
    if (m_loading || readOnly() || !m_edited || !m_edited->hasPartnersLoaded())
        return;
    const int row = m_ehen->currentRow();
    if (row < 0 || row >= m_edited->partners().count())
        return;
    m_edited->partners().at(row)->Modified = true;
    AnyDataChanged();
}

bool TPersonStdView::marriageSelected() const
{
    return m_nb->currentIndex() == pgEhe && m_ehen->currentRow() >= 0;
}

void TPersonStdView::EheDragDrop(int personId)
{
    // A person is never its own relative: such a loop would make it its
    // own ancestor and send every walk of the family round in circles.
    if (!m_edited || readOnly() || personId == m_edited->Id)
        return;
    // The Ehe page data is loaded first, so the partners are cached and the list is filled before
    // the new marriage is appended.
    loadTabData(pgEhe);
    std::unique_ptr<TPerson> other = readPerson(personId);
    if (!other)
        return;
    TUserInterface &ui = userInterface();
    const int mySex = m_edited->Geschlecht;
    const int otherSex = other->Geschlecht;
    // Values above 1 are rejected. Of the two different sexes 0 and 1, the person with 0 is stored
    // as Mann below.
    if (mySex > 1 || otherSex > 1) {
        ui.warningBox(u"Das Geschlecht von (Ehe-)Partnern muss bekannt sein!"_s);
        return;
    }
    if (mySex == otherSex) {
        ui.warningBox(u"Die beiden (Ehe-)Partner müssen verschiedenen Geschlechts sein!"_s);
        return;
    }
    if (ui.ask(u"Soll "_s + quoted(other->identText()) + u" als (Ehe-)Partner von "_s + quoted(m_edited->identText())
                   + u" zugeordnet werden?"_s,
               btYes | btNo, TAnswer::Yes)
        != TAnswer::Yes)
        return;

    auto marriage = std::make_unique<TPartner>();
    marriage->Mann = mySex == 0 ? m_edited->Id : other->Id;
    marriage->Frau = mySex == 0 ? other->Id : m_edited->Id;
    const int otherId = other->Id;
    // other is moved into marriage->Partner next. The copy keeps the partner's data available for
    // proposeMarriedName at the end.
    const std::unique_ptr<TPerson> otherCopy = std::make_unique<TPerson>(*other);
    marriage->Partner = std::move(other);
    marriage->insertMarriage();
    // The raw pointer stays usable after the unique_ptr is moved into the partner list, because
    // the object itself does not move.
    TPartner *added = marriage.get();
    m_edited->partners().Insert(std::move(marriage));
    // The edits of the previously shown marriage are saved before the new row becomes current.
    whileLoading([&] {
        transferMarriageControls();
        m_ehen->addItem(numberedLine(m_edited->partners().count(), added->marriageText()));
        m_ehen->setCurrentRow(m_ehen->count() - 1);
    });
    showMarriage(m_ehen->count() - 1);

    // The partner's open window gets its own entry for the marriage, with this person as the other
    // side.
    if (TPersonStdView *window = find(otherId))
        window->addMarriage(*added, m_edited->Id);
    assignChildrenToNewPartner(*added);
    if (TheConfiguration && TheConfiguration->daten().FamNameAuto) {
        const bool thisIsWife = mySex == 1;
        const TPerson &husband = thisIsWife ? *otherCopy : static_cast<const TPerson &>(*m_edited);
        const TPerson &wife = thisIsWife ? static_cast<const TPerson &>(*m_edited) : *otherCopy;
        proposeMarriedName(husband, wife, thisIsWife);
    }
}

// Runs two passes. The first offers this person's children that lack a parent of the partner's sex
// and gives them the partner. The second offers the partner's children that lack a parent of this
// person's sex and gives them this person. Each pass asks through chooseChildren and does nothing
// on cancel or an empty choice. The parent slots are written to the database at once.
void TPersonStdView::assignChildrenToNewPartner(TPartner &marriage)
{
    const TPerson &partner = *marriage.Partner;
    const bool partnerMale = partner.Geschlecht == 0;
    // This person's children without a parent of the partner's sex.
    QList<TPersonEntry> mine;
    TChildren &children = m_edited->children();
    for (int i = 0; i < children.count(); ++i) {
        const TPerson &child = *children.at(i);
        // For example, with a male partner only children whose Vater is zero or less are offered.
        if ((partnerMale ? child.Vater : child.Mutter) <= 0)
            mine.append({child.identText(), child.Id});
    }
    if (!mine.isEmpty()) {
        const std::optional<QList<int>> chosen = personDialogs().chooseChildren(
            TKinderZuordnenDlg::frageKinderFuerPartner(partner.identText()), mine);
        if (chosen && !chosen->isEmpty()) {
            for (int i = 0; i < children.count(); ++i) {
                TPerson &child = *children.at(i);
                if (!chosen->contains(child.Id))
                    continue;
                writeParentSlot(child, partnerMale, partner.Id);
                // The child's own window would write the old number back.
                if (TPersonStdView *window = find(child.Id))
                    partnerMale ? window->reloadFather() : window->reloadMother();
            }
            // The partner's window reloads its children, because the partner has just gained some.
            if (TPersonStdView *window = find(partner.Id))
                window->reloadChildren();
            if (m_pageLoaded[pgElternKinder])
                whileLoading([this] { fillParentsAndChildren(); });
        }
    }
    // The partner's children without a parent of this person's sex.
    if (!TheDatabase)
        return;
    const bool thisMale = m_edited->Geschlecht == 0;
    // The partner's children are read from the database, because this window caches only its own.
    std::unique_ptr<TPersonDetail> other = TheDatabase->getPersonDetail(partner.Id);
    QList<TPersonEntry> theirs;
    TChildren &otherChildren = other->children();
    for (int i = 0; i < otherChildren.count(); ++i) {
        const TPerson &child = *otherChildren.at(i);
        if ((thisMale ? child.Vater : child.Mutter) <= 0)
            theirs.append({child.identText(), child.Id});
    }
    if (theirs.isEmpty())
        return;
    const std::optional<QList<int>> chosen = personDialogs().chooseChildren(
        TKinderZuordnenDlg::frageKinderDesPartners(partner.identText(), m_edited->identText()), theirs);
    if (!chosen || chosen->isEmpty())
        return;
    for (int i = 0; i < otherChildren.count(); ++i) {
        TPerson &child = *otherChildren.at(i);
        if (!chosen->contains(child.Id))
            continue;
        writeParentSlot(child, thisMale, m_edited->Id);
        if (TPersonStdView *window = find(child.Id))
            thisMale ? window->reloadFather() : window->reloadMother();
    }
    // This person has gained children in the second pass. reloadChildren also refills the page
    // when it is loaded.
    reloadChildren();
}

// The proposal always goes to the wife: in this window when it shows her, otherwise in her open
// window, otherwise directly in her stored record. The question is asked only when she already has
// a family name; an empty one is filled without asking.
void TPersonStdView::proposeMarriedName(const TPerson &husband, const TPerson &wife, bool thisIsWife)
{
    const QString name =
        proposedMarriedName(husband.Nachname, wife.Nachname, TheConfiguration && TheConfiguration->daten().FamNameBeide);
    auto question = [&] {
        return userInterface().ask(u"Soll für die Person "_s + quoted(wife.identText()) + u" neu "_s + quoted(name)
                                       + u" als Familienname verwendet werden?"_s,
                                   btYes | btNo, TAnswer::Yes)
               == TAnswer::Yes;
    };
    if (thisIsWife) {
        if (!famnameText().isEmpty() && !question())
            return;
        proposeFamname(name);
        return;
    }
    if (TPersonStdView *window = find(wife.Id)) {
        if (!window->famnameText().isEmpty() && !question())
            return;
        window->proposeFamname(name);
        return;
    }
    if (!TheDatabase)
        return;
    std::unique_ptr<TPersonDetail> stored = TheDatabase->getPersonDetail(wife.Id);
    // An Id of 0 means no stored person could be read, so nothing is written.
    if (stored->Id == 0)
        return;
    if (!stored->Famname.isEmpty() && !question())
        return;
    stored->Famname = cutToColumn(&TPerson::Famname, name);
    // update writes the stored record at once. The window paths above only set the field and mark
    // the person modified.
    stored->update();
}

QString TPersonStdView::famnameText() const
{
    return m_famname->currentText();
}

void TPersonStdView::proposeFamname(const QString &name)
{
    if (!m_edited)
        return;
    // The text is filled under whileLoading. The person is then marked modified explicitly.
    whileLoading([&] { m_famname->setEditText(cutToColumn(&TPerson::Famname, name)); });
    m_edited->Modified = true;
    AnyDataChanged();
}

// Asks with No as the default, saves pending edits of the shown marriage and deletes the stored
// marriage. It then removes the entry from the cache and rebuilds the page, with m_pageLoaded
// reset to force the reload. The partner's window is told the marriage id.
void TPersonStdView::deleteSelectedMarriage()
{
    if (!m_edited || readOnly() || !m_pageLoaded[pgEhe])
        return;
    const int row = m_ehen->currentRow();
    TPartners &partners = m_edited->partners();
    if (row < 0 || row >= partners.count())
        return;
    TPartner &marriage = *partners.at(row);
    const QString partnerText = marriage.Partner ? marriage.Partner->identText() : QString();
    if (userInterface().ask(u"Soll die Ehe/Partnerschaft mit "_s + quoted(partnerText) + u" wirklich gelöscht werden?"_s,
                            btYes | btNo, TAnswer::No)
        != TAnswer::Yes)
        return;
    whileLoading([this] { transferMarriageControls(); });
    marriage.deleteMarriage();
    // Both ids are read before takeAt, because marriage refers to the entry removed there. Without
    // a cached Partner, the other side is whichever of Mann and Frau is not this person.
    const int eheId = marriage.Id;
    const int otherId = marriage.Partner ? marriage.Partner->Id : (marriage.Mann == m_edited->Id ? marriage.Frau : marriage.Mann);
    partners.takeAt(row);
    // -1 makes loadEhePage select row 0.
    m_currentMarriage = -1;
    m_pageLoaded[pgEhe] = false;
    loadTabData(pgEhe);
    if (TPersonStdView *window = find(otherId))
        window->dropMarriage(eheId);
}

// ---------------------------------------------------------------- page "Eltern-Kinder"

void TPersonStdView::loadElternKinderPage()
{
    fillParentsAndChildren();
    fillLinks();
}

void TPersonStdView::fillParentsAndChildren()
{
    // A parent id whose person no longer exists in the database is set to 0 in the cache. The
    // person is then marked modified, so the cleared slot counts as an unsaved change.
    TPersonDetail &p = *m_edited;
    bool dangling = false;
    for (const bool father : {true, false}) {
        int &slot = father ? p.Vater : p.Mutter;
        TPersonDropList *list = father ? m_vater : m_mutter;
        list->clear();
        if (slot <= 0)
            continue;
        if (TheDatabase && !TheDatabase->existsPerson(slot)) {
            slot = 0;
            dangling = true;
            continue;
        }
        list->addItem((father ? p.father() : p.mother()).identText());
    }
    m_kinder->clear();
    TChildren &children = p.children();
    for (int i = 0; i < children.count(); ++i)
        m_kinder->addItem(childLine(i + 1, *children.at(i), p.Geschlecht));
    if (dangling) {
        p.Modified = true;
        AnyDataChanged();
    }
}

void TPersonStdView::fillLinks()
{
    m_beziehungen->clear();
    TLinks &links = m_edited->links();
    for (int i = 0; i < links.count(); ++i)
        m_beziehungen->addItem(numberedLine(i + 1, links.at(i)->linkText()));
}

void TPersonStdView::listClicked(QListWidget *list)
{
    // LoeschenMenuClick and myPopupMenuPopup act on m_lastList. Clearing the other lists leaves
    // only one selected row in view.
    m_lastList = list;
    for (QListWidget *other : {static_cast<QListWidget *>(m_vater), static_cast<QListWidget *>(m_mutter),
                               static_cast<QListWidget *>(m_kinder), static_cast<QListWidget *>(m_beziehungen)})
        if (other != list)
            other->clearSelection();
}

// Ids of zero or less, and a missing view manager, are ignored. An EViewError thrown by openView
// is shown in an error box instead of being passed on.
void TPersonStdView::openViewFor(int personId, int kind)
{
    if (!TheViewManager || personId <= 0)
        return;
    try {
        TheViewManager->openView(kind, this, personId);
    } catch (const EViewError &e) {
        userInterface().errorBox(e.message());
    }
}

// Maps the current row of a list to the id of the person that row shows: parents from the cached
// slots, children by Id, links by Id2 and marriages by partner Id. It returns 0 when nothing fits,
// so callers test for a value above 0.
int TPersonStdView::menuTargetFor(QListWidget *focused) const
{
    if (!m_edited || !focused)
        return 0;
    const int row = focused->currentRow();
    if (focused == m_vater)
        return m_edited->Vater > 0 ? m_edited->Vater : 0;
    if (focused == m_mutter)
        return m_edited->Mutter > 0 ? m_edited->Mutter : 0;
    if (focused == m_kinder && row >= 0 && row < m_edited->children().count())
        return m_edited->children().at(row)->Id;
    if (focused == m_beziehungen && row >= 0 && row < m_edited->links().count())
        return m_edited->links().at(row)->Id2;
    if (focused == m_ehen && row >= 0 && row < m_edited->partners().count() && m_edited->partners().at(row)->Partner)
        return m_edited->partners().at(row)->Partner->Id;
    return 0;
}

// Changes both the cached person and the stored record. The record is read afresh and only its
// parent slot is set, so other unsaved edits of the cached person are not written. If the record
// cannot be read, only the cache changes.
void TPersonStdView::writeParentSlot(TPerson &person, bool father, int parentId)
{
    (father ? person.Vater : person.Mutter) = parentId;
    std::unique_ptr<TPerson> stored = readPerson(person.Id);
    if (!stored)
        return;
    (father ? stored->Vater : stored->Mutter) = parentId;
    stored->update();
}

void TPersonStdView::vaterDragDrop(int personId)
{
    parentDragDrop(personId, true);
}

void TPersonStdView::mutterDragDrop(int personId)
{
    parentDragDrop(personId, false);
}

void TPersonStdView::parentDragDrop(int personId, bool father)
{
    // Refused when a parent of that kind is already set. The dropped person must have Geschlecht 0
    // for a father and 1 for a mother.
    if (!m_edited || readOnly() || personId == m_edited->Id || (father ? m_edited->Vater : m_edited->Mutter) > 0)
        return;
    std::unique_ptr<TPerson> parent = readPerson(personId);
    if (!parent)
        return;
    TUserInterface &ui = userInterface();
    if (parent->Geschlecht != (father ? 0 : 1)) {
        ui.warningBox(father ? u"Der Vater muss männlichen Geschlechts sein!"_s
                             : u"Die Mutter muss weiblichen Geschlechts sein!"_s);
        return;
    }
    if (ui.ask(u"Soll "_s + quoted(parent->identText()) + (father ? u" als Vater von "_s : u" als Mutter von "_s)
                   + quoted(m_edited->identText()) + u" zugeordnet werden?"_s,
               btYes | btNo, TAnswer::Yes)
        != TAnswer::Yes)
        return;
    // Other edits of this window wait for "&Speichern".
    writeParentSlot(*m_edited, father, parent->Id);
    father ? m_edited->reloadFather() : m_edited->reloadMother();
    // A loaded page is refilled. Otherwise loading the page fills it.
    if (m_pageLoaded[pgElternKinder])
        whileLoading([this] { fillParentsAndChildren(); });
    else
        loadTabData(pgElternKinder);
    if (TPersonStdView *window = find(parent->Id))
        window->reloadChildren();
    if (!father)
        AnyDataChanged();
}

// Adds the dropped person as a child. This person's sex decides the slot: 0 is father, 1 is
// mother, and anything above 1 is refused. A child whose slot is already taken is refused as well.
// If the child's other slot is empty, this person's partners are offered as the other parent.
void TPersonStdView::kinderDragDrop(int personId)
{
    // A person is never its own relative: such a loop would make it its
    // own ancestor and send every walk of the family round in circles.
    if (!m_edited || readOnly() || personId == m_edited->Id)
        return;
    loadTabData(pgElternKinder);
    std::unique_ptr<TPerson> child = readPerson(personId);
    if (!child)
        return;
    TUserInterface &ui = userInterface();
    const int sex = m_edited->Geschlecht;
    if (sex > 1) {
        ui.warningBox(u"Das Geschlecht des Elternteils "_s + quoted(m_edited->identText()) + u" muss bekannt sein !"_s);
        return;
    }
    if ((sex == 0 ? child->Vater : child->Mutter) > 0) {
        ui.warningBox(quoted(child->identText())
                      + (sex == 0 ? u" ist bereits ein Vater zugewiesen!"_s : u" ist bereits eine Mutter zugewiesen!"_s));
        return;
    }
    if (ui.ask(u"Soll "_s + quoted(child->identText()) + u" als Kind von "_s + quoted(m_edited->identText())
                   + u" zugeordnet werden?"_s,
               btYes | btNo, TAnswer::Yes)
        != TAnswer::Yes)
        return;
    (sex == 0 ? child->Vater : child->Mutter) = m_edited->Id;
    int otherSlot = sex == 0 ? child->Mutter : child->Vater;
    int chosenPartner = 0;
    if (otherSlot <= 0 && !m_edited->partners().isEmpty()) {
        QList<TPersonEntry> partners;
        TPartners &list = m_edited->partners();
        for (int i = 0; i < list.count(); ++i)
            if (list.at(i)->Partner)
                partners.append({list.at(i)->Partner->identText(), list.at(i)->Partner->Id});
        if (!partners.isEmpty()) {
            const std::optional<int> chosen =
                personDialogs().chooseParent(TElternteilZuordnenDlg::frage(child->identText()), partners);
            if (chosen && *chosen > 0) {
                chosenPartner = *chosen;
                (sex == 0 ? child->Mutter : child->Vater) = chosenPartner;
            }
        }
    }
    // The child record is written once, with both slots already set.
    child->update();
    const int childId = child->Id;
    // The id and bothSet are read before the child is moved into the cached children.
    const bool bothSet = child->Vater > 0 && child->Mutter > 0;
    m_edited->children().InsertInOrder(std::move(child));
    whileLoading([this] {
        fillParentsAndChildren();
        m_kinder->setCurrentRow(m_kinder->count() - 1);
    });
    if (chosenPartner > 0) {
        if (TPersonStdView *window = find(chosenPartner))
            window->reloadChildren();
    } else if (TPersonStdView *window = find(childId)) {
        // When the other parent was already set, bothSet is true and both slots are reloaded.
        if (bothSet || sex == 0)
            window->reloadFather();
        if (bothSet || sex == 1)
            window->reloadMother();
    }
    // The child's own window shows both parents once the partner was chosen too.
    if (chosenPartner > 0)
        if (TPersonStdView *window = find(childId)) {
            window->reloadFather();
            window->reloadMother();
        }
}

// Creates a link from this person to the dropped one, stores it, appends it and opens the text
// editor at once. The new row is selected first, because editLinkText and LinkChange work on the
// current row.
void TPersonStdView::beziehungenDragDrop(int personId)
{
    // A person is never its own relative: such a loop would make it its
    // own ancestor and send every walk of the family round in circles.
    if (!m_edited || readOnly() || personId == m_edited->Id)
        return;
    loadTabData(pgElternKinder);
    std::unique_ptr<TPerson> other = readPerson(personId);
    if (!other)
        return;
    if (userInterface().ask(u"Soll eine Beziehung von "_s + quoted(m_edited->identText()) + u" zu "_s
                                + quoted(other->identText()) + u" hergestellt werden?"_s,
                            btYes | btNo, TAnswer::Yes)
        != TAnswer::Yes)
        return;
    auto link = std::make_unique<TLink>();
    link->Id1 = m_edited->Id;
    link->Id2 = other->Id;
    link->Person = std::move(other);
    link->insertLink();
    TLink *added = link.get();
    m_edited->links().Insert(std::move(link));
    whileLoading([this] {
        fillLinks();
        m_beziehungen->setCurrentRow(m_beziehungen->count() - 1);
    });
    editLinkText(*added);
}

// Returns false on cancel and leaves the text unchanged. LinkChange marks the link in the current
// row modified, so the edited link must be that row. The list is then refilled and the same row
// selected again.
bool TPersonStdView::editLinkText(TLink &link)
{
    const std::optional<QString> text =
        personDialogs().editLinkText(link.Person ? link.Person->identText() : QString(), link.Text);
    if (!text)
        return false;
    link.Text = cutToColumn(&TLink::Text, *text);
    const int row = m_beziehungen->currentRow();
    LinkChange();
    whileLoading([this, row] {
        fillLinks();
        m_beziehungen->setCurrentRow(row);
    });
    return true;
}

void TPersonStdView::LinkChange()
{
    // Ignored while loading or in read-only mode, and for rows outside the cached links.
    if (m_loading || readOnly() || !m_edited)
        return;
    const int row = m_beziehungen->currentRow();
    if (row < 0 || row >= m_edited->links().count())
        return;
    m_edited->links().at(row)->Modified = true;
    AnyDataChanged();
}

// ---------------------------------------------------------------- refresh operations

void TPersonStdView::dropMarriage(int eheId)
{
    // Removes the marriage with this id from the cache, after saving the pending edits of the
    // shown marriage. Unknown ids are ignored. The page is marked unloaded and reloaded at once
    // only if it is visible.
    if (!m_edited || !m_edited->hasPartnersLoaded())
        return;
    TPartners &partners = m_edited->partners();
    for (int i = 0; i < partners.count(); ++i) {
        if (partners.at(i)->Id != eheId)
            continue;
        if (m_pageLoaded[pgEhe])
            whileLoading([this] { transferMarriageControls(); });
        partners.takeAt(i);
        m_pageLoaded[pgEhe] = false;
        // Keeps the index on the same marriage, or moves it to the one before. For example,
        // current 2 with row 1 removed becomes 1. Current 0 with row 0 removed becomes -1, and
        // then 0 if partners remain.
        if (m_currentMarriage >= i)
            --m_currentMarriage;
        if (m_currentMarriage < 0 && !partners.isEmpty())
            m_currentMarriage = 0;
        if (m_nb->currentIndex() == pgEhe)
            loadTabData(pgEhe);
        return;
    }
}

void TPersonStdView::addMarriage(const TPartner &marriage, int otherId)
{
    // When the partners are not loaded yet, nothing is added.
    if (!m_edited || !m_edited->hasPartnersLoaded())
        return;
    auto partner = std::make_unique<TPartner>();
    partner->assignFrom(marriage, otherId);
    m_edited->partners().Insert(std::move(partner));
    if (!m_pageLoaded[pgEhe])
        return;
    whileLoading([this] { transferMarriageControls(); });
    m_pageLoaded[pgEhe] = false;
    if (m_nb->currentIndex() == pgEhe)
        loadTabData(pgEhe);
}

// Takes over a marriage saved in another window, unless this window's copy has unsaved edits,
// which then win. The line text and the controls are updated only if the page is loaded.
void TPersonStdView::marriageSaved(const TPartner &marriage, int otherId)
{
    if (!m_edited || !m_edited->hasPartnersLoaded())
        return;
    TPartners &partners = m_edited->partners();
    for (int i = 0; i < partners.count(); ++i) {
        TPartner &own = *partners.at(i);
        if (own.Id != marriage.Id)
            continue;
        if (own.Modified)
            return;
        own.assignFrom(marriage, otherId);
        if (!m_pageLoaded[pgEhe])
            return;
        if (QListWidgetItem *line = m_ehen->item(i))
            line->setText(numberedLine(i + 1, own.marriageText()));
        if (i == m_currentMarriage)
            showMarriage(i);
        return;
    }
}

void TPersonStdView::refreshMarriages()
{
    // Told after marriages were deleted elsewhere: drop those whose row is gone.
    if (!m_edited || !m_edited->hasPartnersLoaded() || !TheDatabase)
        return;
    // The ids are collected first, because dropMarriage removes entries and would shift the rows
    // of this loop. A findMarriage result of zero or less counts as no row for that Mann and Frau
    // pair.
    QList<int> gone;
    TPartners &partners = m_edited->partners();
    for (int i = 0; i < partners.count(); ++i)
        if (TheDatabase->findMarriage(partners.at(i)->Mann, partners.at(i)->Frau) <= 0)
            gone << partners.at(i)->Id;
    for (int id : std::as_const(gone))
        dropMarriage(id);
}

// Other windows call this after changing the stored father slot. It reloads the cached father and
// refills the page if it is loaded.
void TPersonStdView::reloadFather()
{
    if (!m_edited)
        return;
    m_edited->reloadFather();
    if (m_pageLoaded[pgElternKinder])
        whileLoading([this] { fillParentsAndChildren(); });
}

void TPersonStdView::reloadMother()
{
    if (!m_edited)
        return;
    m_edited->reloadMother();
    if (m_pageLoaded[pgElternKinder])
        whileLoading([this] { fillParentsAndChildren(); });
}

void TPersonStdView::reloadChildren()
{
    if (!m_edited)
        return;
    m_edited->reloadChildren();
    if (m_pageLoaded[pgElternKinder])
        whileLoading([this] { fillParentsAndChildren(); });
}

void TPersonStdView::reloadLinks()
{
    if (!m_edited)
        return;
    // Relation texts changed here wait for "&Speichern" in their links;
    // the links read afresh take them over instead of dropping them.
    QHash<int, QString> waiting;
    // Only modified links are remembered, keyed by AutoInc. A waiting text whose AutoInc is
    // missing from the links read afresh is not carried over.
    if (m_edited->hasLinksLoaded()) {
        const TLinks &old = m_edited->links();
        for (int i = 0; i < old.count(); ++i)
            if (old.at(i)->Modified)
                waiting.insert(old.at(i)->AutoInc, old.at(i)->Text);
    }
    m_edited->reloadLinks();
    TLinks &links = m_edited->links();
    // The loop is skipped entirely when no text is waiting.
    for (int i = 0; i < links.count() && !waiting.isEmpty(); ++i) {
        TLink &link = *links.at(i);
        if (const auto text = waiting.constFind(link.AutoInc); text != waiting.cend()) {
            link.Text = *text;
            link.Modified = true;
        }
    }
    if (m_pageLoaded[pgElternKinder])
        whileLoading([this] { fillLinks(); });
}

