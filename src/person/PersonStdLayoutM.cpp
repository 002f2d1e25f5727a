// Construction of the person window: the header row, the pages "Person"
// and "Details", the hosts of the media and facts pages, and the two
// control classes the pages use.
#include "person/DiverseCompM.h"
#include "person/PersonMediaPageM.h"
#include "person/PersonStdViewM.h"
#include "shell/Configuration.h"
#include "base/UserInterface.h"

#include <QAction>
#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------- THelpListCombo

THelpListCombo::THelpListCombo(THelpList list, QWidget *parent) : TRComboBox(parent), m_list(list)
{
}

void THelpListCombo::fillFromHelpList()
{
    // Without a configuration the combo keeps its items.
    if (!TheConfiguration)
        return;
    QStringList values;
    TheConfiguration->loadHelpList(m_list, values);
    // clear() would wipe the typed text, so it is kept and restored. The blocker keeps the refill
    // from reaching editTextChanged and currentIndexChanged, which watchData connects to
    // dataChange, so refilling never counts as an edit.
    const QString text = currentText();
    const QSignalBlocker blocker(this);
    clear();
    addItems(values);
    setEditText(text);
}

void THelpListCombo::showPopup()
{
    // A combo fills itself on its first drop-down when it has no items and is writable. This is
    // how "Land" gets its list, which fillHelpLists skips. A read-only empty combo stays empty.
    if (count() == 0 && !readOnly())
        fillFromHelpList();
    TRComboBox::showPopup();
}

// ---------------------------------------------------------------- TPersonDropList

TPersonDropList::TPersonDropList(QWidget *parent) : QListWidget(parent)
{
    // The list only takes drops; nothing can be dragged out of it.
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void TPersonDropList::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering uses the same test as moving, so the cursor shows the answer at once.
    dragMoveEvent(event);
}

void TPersonDropList::dragMoveEvent(QDragMoveEvent *event)
{
    // The drag is accepted when its data parses as person data and the optional acceptsDrop hook
    // agrees; without a hook every person drag is accepted.
    if (personDragData(event->mimeData()) && (!acceptsDrop || acceptsDrop()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TPersonDropList::dropEvent(QDropEvent *event)
{
    const std::optional<TPersonDragData> data = personDragData(event->mimeData());
    // The drop also needs a currentPerson greater than zero, a test the drag-move check does not
    // make. With 0 or a negative id the drop is refused.
    if (!data || data->currentPerson <= 0 || (acceptsDrop && !acceptsDrop())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // dropped is optional; it receives only the dropped person's number.
    if (dropped)
        dropped(data->currentPerson);
}

// ---------------------------------------------------------------- creation

QLabel *TPersonStdView::caption(const QString &text)
{
    auto *label = new QLabel(text);
    // Plain text, so a caption is shown literally even when it looks like markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

TPersonStdView::TPersonStdView(QWidget *parent) : TAhnenView(vkPersonStd, parent)
{
    setWindowTitle(u"Person"_s);
    auto *layout = new QVBoxLayout(this);
    auto *header = new QWidget;
    // The header is built first, so its fields exist before the pages are built.
    buildHeader(header);
    layout->addWidget(header);

    m_nb = named(new QTabWidget, u"nb"_s);
    m_nb->addTab(buildPersonPage(), u"Person"_s);
    m_nb->addTab(buildDetailsPage(), u"Details"_s);
    m_nb->addTab(buildEhePage(), u"Ehe"_s);
    // The tab is addressed by pgEhe, so the order of the addTab calls must match the page
    // constants.
    m_nb->setTabToolTip(pgEhe, u"Ehedaten"_s);
    m_nb->addTab(buildElternKinderPage(), u"Eltern-Kinder"_s);
    m_nb->addTab(buildMediaPage(), u"Multimedia"_s);
    m_nb->addTab(buildZusaetzePage(), u"Zusätze"_s);
    // The facts tab takes its title from the configuration, and "Diverses" without one.
    m_nb->addTab(buildFactsPage(), TheConfiguration ? TheConfiguration->diversesTitel() : u"Diverses"_s);
    layout->addWidget(m_nb, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_saveBtn = named(new QPushButton(u"&Speichern"_s), u"SaveBtn"_s);
    m_closeBtn = named(new QPushButton(u"Sc&hliessen"_s), u"CloseBtn"_s);
    m_closeBtn->setToolTip(u"Schliessen über Taste F4"_s);
    buttons->addWidget(m_saveBtn);
    buttons->addWidget(m_closeBtn);
    layout->addLayout(buttons);
    connect(m_saveBtn, &QPushButton::clicked, this, &TPersonStdView::SaveBtnClick);
    connect(m_closeBtn, &QPushButton::clicked, this, &TPersonStdView::CloseBtnClick);

    // The hidden menu entries carry the window's keys.
    auto *saveMenu = named(new QAction(u"&Speichern"_s, this), u"SaveMenu1"_s);
    saveMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // The shortcuts act only while the focus is inside this window.
    saveMenu->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(saveMenu, &QAction::triggered, this, [this] {
        // The action itself stays enabled, so the shortcut checks the save button to keep to its
        // state.
        if (m_saveBtn->isEnabled())
            SaveBtnClick();
    });
    auto *closeMenu = named(new QAction(u"Sc&hliessen"_s, this), u"CloseMenu1"_s);
    closeMenu->setShortcut(QKeySequence(Qt::Key_F4));
    closeMenu->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(closeMenu, &QAction::triggered, this, &TPersonStdView::CloseBtnClick);
    addAction(saveMenu);
    addAction(closeMenu);

    buildContextMenu();
    fillHelpLists();
    // Save and the person drag button start disabled.
    m_saveBtn->setEnabled(false);
    m_personBtn->setEnabled(false);
    // The start page is set before currentChanged is connected, so the first switch of pages does
    // not run loadTabData.
    setStartPage();
    connect(m_nb, &QTabWidget::currentChanged, this, [this](int index) {
        userInterface().logMessage(u"Sender: "_s + QString::fromLatin1(m_nb->metaObject()->className()));
        loadTabData(index);
    });
    // A database opened read-only makes the whole window read-only; roImage then shows that state.
    if (TheConfiguration && TheConfiguration->datenbank().NurLesen)
        setReadOnly(true);
    m_roImage->setVisible(readOnly());
    // Entry fields take persons like the window itself (see eventFilter).
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->installEventFilter(this);
    // Mouse and drop events of a QPlainTextEdit arrive at its viewport, so the filter goes there.
    for (QPlainTextEdit *memo : findChildren<QPlainTextEdit *>())
        memo->viewport()->installEventFilter(this);
    // Starting size of the window.
    resize(760, 560);
}

TPersonStdView::~TPersonStdView() = default;

template <class T>
T *TPersonStdView::named(T *control, const QString &name)
{
    control->setObjectName(name);
    return control;
}

THelpListCombo *TPersonStdView::helpCombo(THelpList list, const QString &name, bool startWithUpper)
{
    auto *combo = named(new THelpListCombo(list), name);
    combo->setStartWithUpper(startWithUpper);
    return combo;
}

TRDatum *TPersonStdView::dateField(const QString &name, const QString &event)
{
    // The event name ("Geburt", "Tod", "Taufe", …) is given to the date control as its field name.
    auto *date = named(new TRDatum, name);
    date->setFieldName(event);
    return date;
}

TRDatumZusatz *TPersonStdView::qualifierField(const QString &name)
{
    return named(new TRDatumZusatz, name);
}

QGroupBox *TPersonStdView::eventGroup(const QString &title, QWidget *check, const QString &firstCaption,
                                      const QList<QWidget *> &firstRow, QWidget *ort, QWidget *quelle)
{
    // Rows: an optional check box above the fields, then the first row under firstCaption, then
    // Ort and Quelle. Without a check box these take rows 0, 1 and 2; with one, each moves down
    // one row. Only the field column stretches.
    auto *box = new QGroupBox(title);
    auto *form = new QGridLayout(box);
    int row = 0;
    if (check)
        form->addWidget(check, row++, 1);
    form->addWidget(caption(firstCaption), row, 0);
    auto *fields = new QHBoxLayout;
    for (QWidget *field : firstRow)
        fields->addWidget(field);
    fields->addStretch();
    form->addLayout(fields, row++, 1);
    form->addWidget(caption(u"Ort:"_s), row, 0);
    form->addWidget(ort, row++, 1);
    form->addWidget(caption(u"Quelle:"_s), row, 0);
    form->addWidget(quelle, row, 1);
    form->setColumnStretch(1, 1);
    return box;
}

void TPersonStdView::watchData(QWidget *control)
{
    // TRDatum is tested first, so it is wired by its own changed signal whatever else it derives
    // from. Editable combos report typing as well as changes of the selection. Controls of any
    // other type stay unconnected.
    if (auto *date = qobject_cast<TRDatum *>(control))
        connect(date, &TRDatum::changed, this, &TPersonStdView::dataChange);
    else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        if (combo->isEditable())
            connect(combo, &QComboBox::editTextChanged, this, &TPersonStdView::dataChange);
        connect(combo, &QComboBox::currentIndexChanged, this, &TPersonStdView::dataChange);
    } else if (auto *edit = qobject_cast<QLineEdit *>(control))
        connect(edit, &QLineEdit::textChanged, this, &TPersonStdView::dataChange);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        connect(memo, &QPlainTextEdit::textChanged, this, &TPersonStdView::dataChange);
    else if (auto *check = qobject_cast<QAbstractButton *>(control))
        connect(check, &QAbstractButton::clicked, this, &TPersonStdView::dataChange);
}

void TPersonStdView::watchHeader(QWidget *control)
{
    // Header changes go to headerChange instead of dataChange.
    if (auto *date = qobject_cast<TRDatum *>(control)) {
        connect(date, &TRDatum::changed, this, &TPersonStdView::headerChange);
        // Leaving the field stores the date quietly; that, too, is a change.
        date->installEventFilter(this);
    } else if (auto *combo = qobject_cast<QComboBox *>(control))
        connect(combo, &QComboBox::editTextChanged, this, &TPersonStdView::headerChange);
}

void TPersonStdView::buildHeader(QWidget *header)
{
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    m_nachname = helpCombo(THelpList::Namen, u"Nachname"_s, true);
    m_vorname = helpCombo(THelpList::Vornamen, u"Vorname"_s, true);
    m_mann = named(new TRRadioButton(u"M"_s), u"Mann"_s);
    m_mann->setToolTip(u"Männlich"_s);
    m_frau = named(new TRRadioButton(u"W"_s), u"Frau"_s);
    m_frau->setToolTip(u"Weiblich"_s);
    m_geburtDat = dateField(u"GeburtDat"_s, u"Geburt"_s);
    m_todDat = dateField(u"TodDat"_s, u"Tod"_s);
    m_ort = helpCombo(THelpList::Orte, u"Ort"_s, true);
    m_idLabel = named(new QLabel, u"Id"_s);
    m_idLabel->setTextFormat(Qt::PlainText);
    m_personBtn = named(new QToolButton, u"PersonBtn"_s);
    m_personBtn->setToolTip(u"Person ziehen und ablegen..."_s);
    m_personBtn->setIcon(QIcon(u":/icons/person-drag.svg"_s));
    m_personBtn->setIconSize(QSize(24, 24));
    m_personBtn->installEventFilter(this);
    m_roImage = named(new QLabel, u"roImage"_s);
    m_roImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(24, 24));
    m_roImage->setToolTip(u"Nur lesen"_s);

    grid->addWidget(caption(u"Nachname (bei Geburt):"_s), 0, 0);
    grid->addWidget(m_nachname, 0, 1);
    grid->addWidget(caption(u"Vorname:"_s), 0, 2);
    grid->addWidget(m_vorname, 0, 3, 1, 3);
    auto *sex = new QHBoxLayout;
    sex->addWidget(m_mann);
    sex->addWidget(m_frau);
    grid->addLayout(sex, 0, 6);
    grid->addWidget(caption(u"Geburt:"_s), 1, 0);
    grid->addWidget(m_geburtDat, 1, 1, Qt::AlignLeft);
    grid->addWidget(caption(u"Tod:"_s), 1, 2);
    grid->addWidget(m_todDat, 1, 3);
    grid->addWidget(caption(u"Lebensort:"_s), 1, 4);
    grid->addWidget(m_ort, 1, 5);
    auto *handle = new QHBoxLayout;
    handle->addWidget(m_idLabel);
    handle->addWidget(m_personBtn);
    handle->addWidget(m_roImage);
    grid->addLayout(handle, 1, 6);
    // The columns of the last name and the place of residence grow twice as fast as the first-name
    // column.
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(5, 2);
    grid->setColumnStretch(3, 1);

    // Ids 0 for M and 1 for W, the same values the clicks pass to sexClicked.
    m_sexGroup = new QButtonGroup(this);
    m_sexGroup->addButton(m_mann, 0);
    m_sexGroup->addButton(m_frau, 1);
    connect(m_mann, &QAbstractButton::clicked, this, [this] { sexClicked(0); });
    connect(m_frau, &QAbstractButton::clicked, this, [this] { sexClicked(1); });
    // The five header fields report to headerChange.
    for (QWidget *control : {static_cast<QWidget *>(m_nachname), static_cast<QWidget *>(m_vorname),
                             static_cast<QWidget *>(m_geburtDat), static_cast<QWidget *>(m_todDat),
                             static_cast<QWidget *>(m_ort)})
        watchHeader(control);
}

QWidget *TPersonStdView::buildPersonPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    m_famname = helpCombo(THelpList::Namen, u"Famname"_s, true);
    auto *buergerort = helpCombo(THelpList::Orte, u"Buergerort"_s);
    auto *beruf = helpCombo(THelpList::Berufe, u"Beruf"_s, true);
    auto *ausbildung = helpCombo(THelpList::Berufe, u"Ausbildung"_s);
    grid->addWidget(caption(u"Name durch Heirat:"_s), 0, 0);
    grid->addWidget(m_famname, 0, 1);
    grid->addWidget(caption(u"Bürgerort:"_s), 0, 2);
    grid->addWidget(buergerort, 0, 3);
    grid->addWidget(caption(u"Beruf:"_s), 1, 0);
    grid->addWidget(beruf, 1, 1);
    grid->addWidget(caption(u"Ausbildung:"_s), 1, 2);
    grid->addWidget(ausbildung, 1, 3);
    // Famname stands on this page but is filled and saved with the header:
    // a married name proposed before the page was first shown stays.
    m_texts.push_back({buergerort, &TPersonDetail::BuergerOrt, 80, pgPerson});
    m_texts.push_back({beruf, &TPersonDetail::Beruf, 70, pgPerson});
    m_texts.push_back({ausbildung, &TPersonDetail::Ausbildung, 70, pgPerson});

    const struct
    {
        QString title, prefix;
        DateQualifier TPersonDetail::*zusatz;
        QString TPersonDetail::*ort;
        QString TPersonDetail::*quelle;
    } groups[] = {{u"Geburt"_s, u"Geburt"_s, &TPersonDetail::GeburtZusatz, &TPersonDetail::GeburtOrt,
                   &TPersonDetail::GeburtQuelle},
                  {u"Tod"_s, u"Tod"_s, &TPersonDetail::TodZusatz, &TPersonDetail::TodOrt, &TPersonDetail::TodQuelle}};
    // Birth and death groups stand side by side in columns 0 and 2, two columns wide each. Their
    // object names are built from the prefix, as in "GeburtZusatz", "GeburtOrt" and
    // "GeburtQuelle".
    int column = 0;
    for (const auto &g : groups) {
        auto *zusatz = qualifierField(g.prefix + u"Zusatz"_s);
        auto *ort = helpCombo(THelpList::Orte, g.prefix + u"Ort"_s, true);
        auto *quelle = helpCombo(THelpList::Quellen, g.prefix + u"Quelle"_s);
        grid->addWidget(eventGroup(g.title, nullptr, u"Zusatz:"_s, {zusatz}, ort, quelle), 2, column, 1, 2);
        column += 2;
        m_qualifiers.push_back({zusatz, g.zusatz, pgPerson});
        m_texts.push_back({ort, g.ort, 30, pgPerson});
        m_texts.push_back({quelle, g.quelle, 30, pgPerson});
    }
    m_kommentar = named(new TRMemo, u"Kommentar"_s);
    grid->addWidget(caption(u"Kommentar:"_s), 3, 0, Qt::AlignTop);
    grid->addWidget(m_kommentar, 3, 1, 1, 3);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Famname is not in m_texts, so it is watched on its own. Every binding in m_texts and
    // m_qualifiers so far belongs to this page.
    watchData(m_famname);
    for (const TTextBinding &b : m_texts)
        watchData(b.control);
    for (const TQualifierBinding &b : m_qualifiers)
        watchData(b.control);
    watchData(m_kommentar);
    return page;
}

QWidget *TPersonStdView::buildDetailsPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // The current sizes are kept so that only the bindings added on this page are watched below.
    // The person page's bindings are already connected and would otherwise be connected twice.
    const size_t firstText = m_texts.size();
    const size_t firstQualifier = m_qualifiers.size();
    const struct
    {
        QString title, dat, zusatz, ort, quelle;
        GenDate TPersonDetail::*datum;
        DateQualifier TPersonDetail::*zusatzField;
        QString TPersonDetail::*ortField;
        QString TPersonDetail::*quelleField;
    } groups[] = {{u"Taufe"_s, u"TaufDat"_s, u"TaufZusatz"_s, u"Taufort"_s, u"TaufQuelle"_s, &TPersonDetail::Taufe,
                   &TPersonDetail::TaufeZusatz, &TPersonDetail::TaufeOrt, &TPersonDetail::TaufeQuelle},
                  {u"Bestattung"_s, u"BestattDat"_s, u"Bestattzusatz"_s, u"BestattOrt"_s, u"BestattQuelle"_s,
                   &TPersonDetail::Bestattung, &TPersonDetail::BestattungZusatz, &TPersonDetail::BestattungOrt,
                   &TPersonDetail::BestattungQuelle}};
    int column = 0;
    for (const auto &g : groups) {
        auto *dat = dateField(g.dat, g.title);
        auto *zusatz = qualifierField(g.zusatz);
        auto *ort = helpCombo(THelpList::Orte, g.ort, true);
        auto *quelle = helpCombo(THelpList::Quellen, g.quelle);
        // Baptism and burial stand side by side in columns 0 and 1 of the first row.
        grid->addWidget(eventGroup(g.title, nullptr, u"Datum:"_s, {dat, zusatz}, ort, quelle), 0, column);
        ++column;
        m_dates.push_back({dat, g.datum, pgDetails});
        m_qualifiers.push_back({zusatz, g.zusatzField, pgDetails});
        m_texts.push_back({ort, g.ortField, 30, pgDetails});
        m_texts.push_back({quelle, g.quelleField, 30, pgDetails});
    }

    auto *address = new QGroupBox(u"Adresse"_s);
    auto *a = new QGridLayout(address);
    auto *strasse = named(new TREdit, u"Strasse"_s);
    strasse->setStartWithUpper(true);
    auto *plz = named(new TREdit, u"PLZ"_s);
    auto *adressOrt = helpCombo(THelpList::Orte, u"AdressOrt"_s);
    auto *land = helpCombo(THelpList::Laender, u"Land"_s, true);
    auto *telefon = named(new TREdit, u"Telefon"_s);
    m_korrespondenz = named(new TRCheckBox(u"Korrespondenz"_s), u"Korrespondenz"_s);
    a->addWidget(caption(u"Strasse:"_s), 0, 0);
    a->addWidget(strasse, 0, 1, 1, 3);
    a->addWidget(caption(u"PLZ:"_s), 1, 0);
    a->addWidget(plz, 1, 1);
    a->addWidget(caption(u"Ort"_s), 1, 2);
    a->addWidget(adressOrt, 1, 3);
    a->addWidget(caption(u"Land:"_s), 2, 0);
    a->addWidget(land, 2, 1, 1, 3);
    a->addWidget(caption(u"Telefon:"_s), 3, 0);
    a->addWidget(telefon, 3, 1, 1, 3);
    a->addWidget(m_korrespondenz, 4, 1, 1, 3);
    a->setColumnStretch(3, 1);
    a->setRowStretch(5, 1);
    // The address takes rows 1 and 2 of column 0; the other fields take the same rows in column 1.
    grid->addWidget(address, 1, 0, 2, 1);

    auto *other = new QGridLayout;
    auto *religion = helpCombo(THelpList::Religionen, u"Religion"_s);
    auto *karteiNr = named(new TREdit, u"KarteiNr"_s);
    auto *todesursache = named(new TREdit, u"Todesursache"_s);
    m_quelle = named(new TRMemo, u"Quelle"_s);
    other->addWidget(caption(u"Religion:"_s), 0, 0);
    other->addWidget(religion, 0, 1);
    other->addWidget(caption(u"KarteiNr."_s), 1, 0);
    other->addWidget(karteiNr, 1, 1);
    other->addWidget(caption(u"Todes-\nursache"_s), 2, 0);
    other->addWidget(todesursache, 2, 1);
    other->addWidget(caption(u"Quellen"_s), 3, 0, Qt::AlignTop);
    other->addWidget(m_quelle, 3, 1);
    other->setRowStretch(3, 1);
    grid->addLayout(other, 1, 1, 2, 1);

    // Age, creation and change dates are display labels and are not watched.
    m_alter = named(new QLabel, u"Alter"_s);
    m_neu = named(new QLabel, u"Neu"_s);
    m_geaendert = named(new QLabel, u"geaendert"_s);
    auto *dates = new QHBoxLayout;
    dates->addWidget(caption(u"Alter:"_s));
    dates->addWidget(m_alter);
    dates->addStretch();
    dates->addWidget(caption(u"Erstellungsdatum:"_s));
    dates->addWidget(m_neu);
    dates->addSpacing(16);
    dates->addWidget(caption(u"Aenderungsdatum:"_s));
    dates->addWidget(m_geaendert);
    grid->addLayout(dates, 3, 0, 1, 2);
    grid->setRowStretch(2, 1);

    m_texts.push_back({strasse, &TPersonDetail::Strasse, 60, pgDetails});
    m_texts.push_back({plz, &TPersonDetail::PLZ, 10, pgDetails});
    m_texts.push_back({adressOrt, &TPersonDetail::AdressOrt, 30, pgDetails});
    m_texts.push_back({land, &TPersonDetail::Land, 20, pgDetails});
    m_texts.push_back({telefon, &TPersonDetail::Telefon, 20, pgDetails});
    m_texts.push_back({religion, &TPersonDetail::Religion, 20, pgDetails});
    m_texts.push_back({karteiNr, &TPersonDetail::KarteiNr, 20, pgDetails});
    m_texts.push_back({todesursache, &TPersonDetail::Todesursache, 30, pgDetails});
    for (size_t i = firstText; i < m_texts.size(); ++i)
        watchData(m_texts[i].control);
    for (size_t i = firstQualifier; i < m_qualifiers.size(); ++i)
        watchData(m_qualifiers[i].control);
    // Each date binding can be watched here, because this page is the first that adds any.
    for (const TDateBinding &b : m_dates)
        watchData(b.control);
    watchData(m_quelle);
    watchData(m_korrespondenz);
    return page;
}

QWidget *TPersonStdView::buildMediaPage()
{
    m_mediaPage = named(new TPersonMediaPage, u"MediaPage"_s);
    // Only edits of existing connections arrive this way; new and deleted connections emit no
    // changed().
    connect(m_mediaPage, &TPersonMediaPage::changed, this, &TPersonStdView::AnyDataChanged);
    return m_mediaPage;
}

QWidget *TPersonStdView::buildFactsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_factsArea = named(new QScrollArea, u"DiversesBox"_s);
    m_factsArea->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_factsArea);
    // The edit fields are as wide as a fact text of about 60 characters.
    const int editWidth = fontMetrics().averageCharWidth() * 60;
    // The list builds its fields into the scroll area, and its changes count as data changes of
    // the window.
    m_facts = new TDiverseCompList(m_factsArea, editWidth, this);
    connect(m_facts, &TDiverseCompList::changed, this, &TPersonStdView::AnyDataChanged);
    return page;
}

void TPersonStdView::fillHelpLists()
{
    // Every help-list combo but "Land", which fills on dropping down.
    for (THelpListCombo *combo : findChildren<THelpListCombo *>())
        if (combo->helpList() != THelpList::Laender)
            combo->fillFromHelpList();
}

void TPersonStdView::setStartPage()
{
    // The start page comes from the configuration. A negative value, or one of kPageCount or more,
    // falls back to page 0, as does a missing configuration.
    const int page = TheConfiguration ? TheConfiguration->darstellung().StandardPersonenRegister : 0;
    m_nb->setCurrentIndex(page >= 0 && page < kPageCount ? page : 0);
}

