/*
 * Builds the print-settings dialog as a tab widget of pages. Each spin box, check box, font box,
 * radio group and field picker on those pages is bound by reference to one field of m_settings,
 * which is loaded from the configuration before any page is built. Every edit writes straight into
 * that field and marks the owning page in m_settings.changed, so nothing has to be gathered from
 * the controls at the end. The two accepting buttons then hand m_settings to the configuration
 * through save or takeOver. The bound lambdas use the dialog as context object, and m_settings
 * lives as long as the dialog, so the captured references stay valid while a control can fire.
 */
#include "reports/DruckEinstellungenM.h"
#include "reports/AttrPrinter.h"
#include "shell/Configuration.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Plain-text format keeps a caption from being read as rich text when it holds markup characters.
QLabel *plainLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Row numbers of every selected item, as the selection model reports them; an empty list when
// nothing is selected. The picker hands them to add and remove of its model.
QList<int> selectedRows(const QListWidget *list)
{
    QList<int> rows;
    for (const QModelIndex &index : list->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

// Rebuilds a list from attribute numbers, each item titled by attributeTitle and carrying its
// number under Qt::UserRole. A selectRow outside 0..count-1, such as -1, leaves no current or
// selected row. A valid row becomes both current and selected, so it is what the next > or < acts
// on.
void fillList(QListWidget *list, const QList<int> &numbers, int selectRow)
{
    list->clear();
    for (const int n : numbers) {
        auto *item = new QListWidgetItem(attributeTitle(n), list);
        item->setData(Qt::UserRole, n);
    }
    if (selectRow >= 0 && selectRow < list->count()) {
        list->setCurrentRow(selectRow);
        list->item(selectRow)->setSelected(true);
    }
}

} // namespace

TDruckEinstellungenDlg::TDruckEinstellungenDlg(TConfiguration &config, TDruckPage firstPage, QWidget *parent)
    : QDialog(parent)
    , m_config(config)
{
    setObjectName(u"DruckEinstellungenDlg"_s);
    setWindowTitle(u"Druck Einstellungen"_s);
    // Loaded first, because each control reads its bound field while the pages below are built.
    m_settings.load(config);
    // The default chooser. fontBox calls chooseFont only when its button is clicked, so a test can
    // replace it after construction. It yields nullopt when the font dialog is cancelled and ok
    // stays false.
    chooseFont = [this](const QFont &current) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, current, this, u"Schrift"_s);
        return ok ? std::optional<QFont>(font) : std::nullopt;
    };

    m_pages = new QTabWidget;
    m_pages->setObjectName(u"baumdarstellReg"_s);
    m_pages->addTab(generalPage(), u"Allgemein"_s);
    m_pages->addTab(cardPage(), u"Karteiblatt"_s);
    m_pages->addTab(personListPage(), u"Personenlisten"_s);
    m_pages->addTab(treeListPage(), u"Baumlisten"_s);
    m_pages->addTab(generalListPage(), u"Allg. Listen"_s);
    m_pages->addTab(registerPage(), u"Register"_s);
    m_pages->addTab(albumPage(), u"Fotoalbum, Kalender"_s);
    m_pages->addTab(webPage(), u"HTML/Web, Ortsfamilienbuch"_s);
    // firstPage is used directly as the tab index, so the addTab order above must follow the
    // numbering of TDruckPage. The HTML/Web and Ortsfamilienbuch pages share one tab and therefore
    // one page value.
    m_pages->setCurrentIndex(firstPage);

    auto *save = new QPushButton(u"&Speichern"_s);
    save->setObjectName(u"SpeichernBtn"_s);
    save->setDefault(true);
    auto *use = new QPushButton(u"&Verwenden"_s);
    use->setObjectName(u"VerwendenBtn"_s);
    auto *cancel = new QPushButton(u"&Weiter"_s);
    cancel->setObjectName(u"WeiterBtn"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(use);
    buttons->addWidget(cancel);
    connect(save, &QPushButton::clicked, this, &TDruckEinstellungenDlg::SpeichernBtnClick);
    connect(use, &QPushButton::clicked, this, &TDruckEinstellungenDlg::VerwendenBtnClick);
    // Weiter only rejects. Whatever the controls already wrote stays in m_settings but reaches
    // neither save nor takeOver.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    // Every page's tab in sight, without scroll arrows.
    setMinimumWidth(m_pages->tabBar()->sizeHint().width() + 2 * layout->contentsMargins().left() + 8);
}

TDruckEinstellungenDlg::~TDruckEinstellungenDlg() = default;

void TDruckEinstellungenDlg::SpeichernBtnClick()
{
    // A file that cannot be written was reported by the configuration; the
    // values are taken over in memory all the same.
    m_settings.save(m_config);
    accept();
}

void TDruckEinstellungenDlg::VerwendenBtnClick()
{
    // Both accepting buttons end in accept(), so the dialog's result code does not tell Speichern
    // from Verwenden.
    m_settings.takeOver(m_config);
    accept();
}

// ---------------------------------------------------------------- bound controls

QWidget *TDruckEinstellungenDlg::fontBox(const QString &caption, const QString &sample, TIniFont &font,
                                         TDruckPage page)
{
    auto *box = new QGroupBox(caption);
    auto *label = plainLabel(sample);
    label->setFont(druckFontToQFont(font));
    label->setMinimumHeight(28);
    auto *button = new QPushButton(u"Setzen ..."_s);
    button->setObjectName(u"FontBtn"_s);
    auto *layout = new QHBoxLayout(box);
    layout->addWidget(label, 1);
    layout->addWidget(button);
    // font refers into m_settings, which outlives the button. The sample label is set again from
    // the stored TIniFont after each choice, so it shows what is kept. Cancelling leaves the
    // field, the label and the page flag untouched.
    connect(button, &QPushButton::clicked, this, [this, label, &font, page] {
        const std::optional<QFont> chosen = chooseFont(druckFontToQFont(font));
        if (!chosen)
            return;
        font = druckFontFromQFont(*chosen, font);
        label->setFont(druckFontToQFont(font));
        changed(page);
    });
    return box;
}

QSpinBox *TDruckEinstellungenDlg::spin(const QString &name, const TSpinRange &range, int &value, TDruckPage page)
{
    auto *box = new QSpinBox;
    box->setObjectName(name);
    // The range is set before the value; otherwise QSpinBox would clamp the value to its default
    // range of 0 to 99.
    box->setRange(range.minimum, range.maximum);
    box->setSingleStep(range.step);
    box->setMinimumWidth(90);
    box->setMaximumWidth(120);
    // The field is clamped only for display. The connection is made afterwards, so building the
    // page neither writes the field nor sets the page's flag.
    box->setValue(range.clamp(value));
    connect(box, &QSpinBox::valueChanged, this, [this, &value, page](int v) {
        value = v;
        changed(page);
    });
    return box;
}

QWidget *TDruckEinstellungenDlg::check(const QString &name, const QString &caption, bool &value, TDruckPage page,
                                       bool inverted)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    // value != inverted is an exclusive or. With inverted true, a stored false shows ticked, and
    // ticking stores false.
    box->setChecked(value != inverted);
    connect(box, &QCheckBox::toggled, this, [this, &value, page, inverted](bool on) {
        value = on != inverted;
        changed(page);
    });
    return box;
}

QWidget *TDruckEinstellungenDlg::picker(TDruckPage page, const QString &caption)
{
    auto *box = new QGroupBox(caption);
    auto *available = new QListWidget;
    available->setObjectName(u"VerfuegbareFelder"_s);
    auto *toPrint = new QListWidget;
    toPrint->setObjectName(u"ZuDruckendeFelder"_s);
    for (QListWidget *list : {available, toPrint}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setMinimumHeight(150);
    }
    const QString captions[] = {u">"_s, u">>"_s, u"<"_s, u"<<"_s};
    const QString names[] = {u"AddBtn"_s, u"AddAllBtn"_s, u"RemoveBtn"_s, u"RemoveAllBtn"_s};
    // Indexes 0 to 3 stand for >, >>, < and <<, in that order; show and the handlers below rely on
    // it.
    QPushButton *buttons[4];
    auto *buttonColumn = new QVBoxLayout;
    buttonColumn->addStretch();
    for (int i = 0; i < 4; ++i) {
        buttons[i] = new QPushButton(captions[i]);
        buttons[i]->setObjectName(names[i]);
        buttons[i]->setFixedWidth(40);
        buttonColumn->addWidget(buttons[i]);
    }
    buttonColumn->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(plainLabel(u"Verfügbare Felder"_s));
    left->addWidget(available);
    auto *right = new QVBoxLayout;
    right->addWidget(plainLabel(u"Zu druckende Felder"_s));
    right->addWidget(toPrint);
    auto *layout = new QHBoxLayout(box);
    layout->addLayout(left, 1);
    layout->addLayout(buttonColumn);
    layout->addLayout(right, 1);

    // model refers into m_settings.pickers at the page's index, so each page's picker edits that
    // page's list directly. The Ortsfamilienbuch picker lands in the slot of
    // pgWebOrtsfamilienbuch.
    TAttributePicker &model = m_settings.pickers[size_t(page)];
    // [=] copies the list pointers and the whole local buttons array, so the lambda keeps working
    // after picker returns. Both lists are rebuilt from the model on every call, and the buttons
    // are enabled from canAdd and canRemove.
    auto show = [=, &model](int availableRow, int printRow) {
        fillList(available, model.available(), availableRow);
        fillList(toPrint, model.toPrint(), printRow);
        buttons[0]->setEnabled(model.canAdd());
        buttons[1]->setEnabled(model.canAdd());
        buttons[2]->setEnabled(model.canRemove());
        buttons[3]->setEnabled(model.canRemove());
    };
    connect(buttons[0], &QPushButton::clicked, this, [=, this, &model] {
        // add's result becomes the row selected in the available list afterwards; the print list
        // is left with no selection.
        show(model.add(selectedRows(available)), -1);
        changed(page);
    });
    connect(buttons[1], &QPushButton::clicked, this, [=, this, &model] {
        model.addAll();
        // After >> the first field to print is selected; after << the first available one is. -1
        // selects nothing.
        show(-1, 0);
        changed(page);
    });
    connect(buttons[2], &QPushButton::clicked, this, [=, this, &model] {
        // remove's result becomes the selected row of the print list.
        show(-1, model.remove(selectedRows(toPrint)));
        changed(page);
    });
    connect(buttons[3], &QPushButton::clicked, this, [=, this, &model] {
        model.removeAll();
        show(0, -1);
        changed(page);
    });
    // The first fill selects nothing and already sets the buttons' enabled state before any click.
    show(-1, -1);
    return box;
}

// ---------------------------------------------------------------- the pages

QWidget *TDruckEinstellungenDlg::generalPage()
{
    // The general options are fields of their own rather than a page's list options, but their
    // changes still mark pgAllgemein.
    TDruckAllgemeinOptions &g = m_settings.general;
    auto *page = new QWidget;
    auto *form = new QFormLayout;
    form->addRow(u"Anzahl Kopien:"_s, spin(u"AnzCopy"_s, kCopiesRange, g.AnzCopy, pgAllgemein));
    form->addRow(QString(), check(u"SortCopy"_s, u"Kopien sortieren"_s, g.SortCopy, pgAllgemein));
    form->addRow(u"Linker Rand [mm]:"_s, spin(u"RandLinks"_s, kMarginRange, g.RandLinks, pgAllgemein));
    form->addRow(u"Oberer Rand [mm]:"_s, spin(u"RandOben"_s, kMarginRange, g.RandOben, pgAllgemein));
    form->addRow(u"Rechter Rand [mm]:"_s, spin(u"RandRechts"_s, kMarginRange, g.RandRechts, pgAllgemein));
    form->addRow(u"Unterer Rand [mm]:"_s, spin(u"RandUnten"_s, kMarginRange, g.RandUnten, pgAllgemein));
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(fontBox(u"Schrift Kopfzeile"_s, u"Personenliste"_s, g.kopfzeileFont, pgAllgemein));
    layout->addWidget(fontBox(u"Schrift Fusszeile"_s, u"Seite 1"_s, g.fusszeileFont, pgAllgemein));
    layout->addStretch();
    return page;
}

QWidget *TDruckEinstellungenDlg::cardPage()
{
    // The indexed ints and bools of TDruckListOptions mean something different on each page. Here
    // ints[0] is the photo column count and ints[1] the height-to-width ratio.
    TDruckListOptions &o = m_settings.list(pgKarteiblatt);
    auto *page = new QWidget;
    auto *form = new QFormLayout;
    form->addRow(u"Anzahl Foto-Spalten:"_s, spin(u"pe_anzSpalten"_s, kColumnsRange, o.ints[0], pgKarteiblatt));
    // Shown in per cent; what the box holds is what is stored.
    o.ints[1] = kPhotoRatioRange.clamp(TDruckEinstellungen::photoRatioPercent(o.ints[1]));
    // ints[1] was rewritten in m_settings just above without setting the page's flag; the box is
    // then bound to the rewritten value.
    QSpinBox *ratio = spin(u"pe_hoeheZuBreite"_s, kPhotoRatioRange, o.ints[1], pgKarteiblatt);
    ratio->setSuffix(u" %"_s);
    form->addRow(u"Max. Fotohöhe zu -breite:"_s, ratio);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(fontBox(u"Daten-Schrift"_s, u"Peter Muster"_s, o.DatenFont, pgKarteiblatt));
    layout->addLayout(form);
    layout->addWidget(picker(pgKarteiblatt, u"Daten"_s), 1);
    return page;
}

QWidget *TDruckEinstellungenDlg::personListPage()
{
    TDruckListOptions &o = m_settings.list(pgPersonenlisten);
    auto *page = new QWidget;
    auto *conditions = new QGroupBox(u"Bedingungen für Spitzenahnen"_s);
    auto *form = new QFormLayout(conditions);
    form->addRow(u"Notwendige Kindergenerationen:"_s,
                 spin(u"pl_kindergen"_s, kChildGenerationsRange, o.ints[0], pgPersonenlisten));
    // Stored inverted: ticked means bool1 off.
    form->addRow(QString(), check(u"pl_AuchFrauen"_s, u"Auch Frauen berücksichtigen"_s, o.bools[0],
                                  pgPersonenlisten, true));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(fontBox(u"Daten-Schrift"_s, u"Peter Muster"_s, o.DatenFont, pgPersonenlisten));
    // numerieren and drawBox are named fields, unlike the indexed bools used for the other
    // switches.
    layout->addWidget(check(u"pl_NumerierenChbx"_s, u"Personen numerieren"_s, o.numerieren, pgPersonenlisten));
    layout->addWidget(check(u"pl_DrawBox"_s, u"Kästchen zeichnen"_s, o.drawBox, pgPersonenlisten));
    layout->addWidget(conditions);
    layout->addWidget(picker(pgPersonenlisten, u"Daten"_s), 1);
    return page;
}

QWidget *TDruckEinstellungenDlg::treeListPage()
{
    TDruckListOptions &o = m_settings.list(pgBaumlisten);
    auto *page = new QWidget;
    auto *form = new QFormLayout;
    form->addRow(u"Max. Anz. Generationen:"_s, spin(u"bd_MaxGen"_s, kTreeGenerationsRange, o.maxGen, pgBaumlisten));
    form->addRow(u"Einrücken [mm]:"_s, spin(u"bd_einruecken"_s, kIndentRange, o.Einruecken, pgBaumlisten));
    // The start number is kept as free text in m_settings, not in the list options, and nothing
    // here checks its form.
    auto *start = new QLineEdit(m_settings.startNumber);
    start->setObjectName(u"StartNummerField"_s);
    // textEdited fires only for user edits, not for the text given to the constructor, so building
    // the page does not mark it changed.
    connect(start, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_settings.startNumber = text;
        changed(pgBaumlisten);
    });
    form->addRow(u"Startnummer Proband:"_s, start);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(fontBox(u"Daten-Schrift"_s, u"Peter Muster"_s, o.DatenFont, pgBaumlisten));
    layout->addWidget(check(u"bd_NumerierenChbx"_s, u"Personen numerieren"_s, o.numerieren, pgBaumlisten));
    layout->addWidget(check(u"bd_DrawBox"_s, u"Kästchen zeichnen"_s, o.drawBox, pgBaumlisten));
    layout->addLayout(form);
    layout->addWidget(picker(pgBaumlisten, u"Daten"_s), 1);
    return page;
}

QWidget *TDruckEinstellungenDlg::generalListPage()
{
    TDruckListOptions &o = m_settings.list(pgAllgListen);
    auto *page = new QWidget;
    auto *form = new QFormLayout;
    // Here ints[0] is the column count; bools[0] and bools[1] switch the salutation and the
    // telephone number.
    form->addRow(u"Anzahl Spalten:"_s, spin(u"al_spalten"_s, kColumnsRange, o.ints[0], pgAllgListen));
    auto *address = new QGroupBox(u"Adressangaben"_s);
    auto *addressLayout = new QVBoxLayout(address);
    addressLayout->addWidget(check(u"al_AnredeDrucken"_s, u"Anrede drucken"_s, o.bools[0], pgAllgListen));
    addressLayout->addWidget(check(u"al_TelefonDrucken"_s, u"Telefonnummer drucken"_s, o.bools[1], pgAllgListen));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(fontBox(u"Daten-Schrift"_s, u"Peter Muster"_s, o.DatenFont, pgAllgListen));
    layout->addLayout(form);
    layout->addWidget(address);
    layout->addStretch();
    return page;
}

QWidget *TDruckEinstellungenDlg::registerPage()
{
    TDruckListOptions &o = m_settings.list(pgRegister);
    auto *page = new QWidget;
    auto *form = new QFormLayout;
    // The register uses kRegisterIndentRange rather than kIndentRange, which the tree list and
    // Ortsfamilienbuch use.
    form->addRow(u"Einrücken [mm]:"_s, spin(u"rg_einruecken"_s, kRegisterIndentRange, o.Einruecken, pgRegister));
    auto *births = new QGroupBox(u"Geburten-, Taufregister"_s);
    auto *birthLayout = new QHBoxLayout(births);
    // bools[0] to bools[3] are bound in the order birth, baptism, death, burial.
    birthLayout->addWidget(check(u"rg_Geburt"_s, u"Geburtsdaten"_s, o.bools[0], pgRegister));
    birthLayout->addWidget(check(u"rg_Taufe"_s, u"Taufdaten"_s, o.bools[1], pgRegister));
    auto *deaths = new QGroupBox(u"Sterbe-, Bestattungsregister"_s);
    auto *deathLayout = new QHBoxLayout(deaths);
    deathLayout->addWidget(check(u"rg_tod"_s, u"Todesdaten"_s, o.bools[2], pgRegister));
    deathLayout->addWidget(check(u"rg_bestattung"_s, u"Bestattungsdaten"_s, o.bools[3], pgRegister));
    auto *groups = new QHBoxLayout;
    groups->addWidget(births);
    groups->addWidget(deaths);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(fontBox(u"Daten-Schrift"_s, u"12.8.1963 Peter Muster"_s, o.DatenFont, pgRegister));
    layout->addWidget(check(u"rg_DrawBox"_s, u"Kästchen zeichnen"_s, o.drawBox, pgRegister));
    layout->addLayout(form);
    layout->addLayout(groups);
    layout->addWidget(picker(pgRegister, u"Daten (gilt für Eheregister nur bedingt)"_s), 1);
    return page;
}

QWidget *TDruckEinstellungenDlg::albumPage()
{
    TDruckListOptions &o = m_settings.list(pgFotoalbumKalender);
    auto *page = new QWidget;
    auto *album = new QGroupBox(u"Fotoalbum"_s);
    auto *albumForm = new QFormLayout(album);
    albumForm->addRow(plainLabel(u"Seiteneinteilung:"_s));
    // Columns and rows share kColumnsRange; ints[0] and ints[1] hold them.
    albumForm->addRow(u"Anzahl Spalten:"_s, spin(u"fa_spalten"_s, kColumnsRange, o.ints[0], pgFotoalbumKalender));
    albumForm->addRow(u"Anzahl Zeilen:"_s, spin(u"fa_zeilen"_s, kColumnsRange, o.ints[1], pgFotoalbumKalender));
    albumForm->addRow(check(u"fa_drawbox"_s, u"Kästchen zeichnen"_s, o.drawBox, pgFotoalbumKalender));
    albumForm->addRow(check(u"fa_dateiname"_s, u"Dateinamen ausgeben"_s, o.bools[0], pgFotoalbumKalender));
    albumForm->addRow(check(u"fa_sortdatei"_s, u"Sortierung nach Dateinamen"_s, o.bools[1], pgFotoalbumKalender));

    // A radio group bound to an item index.
    auto radios = [this](const QString &name, const QString &caption, const QStringList &items, int &index) {
        auto *group = new QGroupBox(caption);
        group->setObjectName(name);
        auto *groupLayout = new QVBoxLayout(group);
        // The group box is the parent, so the button group goes with it. An exclusive QButtonGroup
        // lets only one radio be checked.
        auto *buttons = new QButtonGroup(group);
        for (int i = 0; i < items.size(); ++i) {
            auto *radio = new QRadioButton(items[i]);
            // Each button's id is its item index, so idClicked writes the index straight into the
            // bound int. An index outside 0..items.size()-1 leaves every radio unchecked until one
            // is clicked.
            radio->setChecked(i == index);
            buttons->addButton(radio, i);
            groupLayout->addWidget(radio);
        }
        connect(buttons, &QButtonGroup::idClicked, this, [this, &index](int id) {
            index = id;
            changed(pgFotoalbumKalender);
        });
        return group;
    };
    auto *calendar = new QGroupBox(u"Kalender"_s);
    auto *calendarLayout = new QHBoxLayout(calendar);
    calendarLayout->addWidget(radios(u"fa_Ereignis"_s, u"Ereignis"_s,
                                     {u"Geburt oder Taufe"_s, u"Tod oder Bestattung"_s}, o.ints[2]));
    calendarLayout->addWidget(radios(u"fa_Jahre"_s, u"Jubiläen"_s, {u"alle"_s, u"5er"_s, u"50er"_s}, o.ints[3]));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(fontBox(u"Daten-Schrift"_s, u"Peter Muster"_s, o.DatenFont, pgFotoalbumKalender));
    layout->addWidget(album);
    layout->addWidget(calendar);
    layout->addStretch();
    return page;
}

QWidget *TDruckEinstellungenDlg::webPage()
{
    // Both sub-pages sit in one outer tab, and both mark the single page value
    // pgWebOrtsfamilienbuch.
    auto *tabs = new QTabWidget;
    tabs->setObjectName(u"webPages"_s);
    tabs->addTab(webSubPage(), u"HTML/Web"_s);
    tabs->addTab(ofbSubPage(), u"Ortsfamilienbuch"_s);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(tabs);
    return page;
}

QWidget *TDruckEinstellungenDlg::webSubPage()
{
    // The HTML values are plain fields of m_settings rather than a page's list options; they still
    // mark pgWebOrtsfamilienbuch.
    TDruckEinstellungen &s = m_settings;
    const TDruckPage p = pgWebOrtsfamilienbuch;
    auto *card = new QGroupBox(u"Karteiblatt"_s);
    auto *cardForm = new QFormLayout(card);
    cardForm->addRow(check(u"htmlInfoCols"_s, u"Zweispaltige Infos"_s, s.htmlInfoCols, p));
    cardForm->addRow(check(u"htmlShowMedia"_s, u"Fotos zeigen"_s, s.htmlShowMedia, p));
    cardForm->addRow(u"Fotohöhe"_s, spin(u"htmlMediaWidth"_s, kWebPixelRange, s.htmlMediaWidth, p));
    cardForm->addRow(check(u"htmlAllMedia"_s, u"Alle Media (auch nicht-Fotos)"_s, s.htmlAllMedia, p));
    auto *album = new QGroupBox(u"Fotoalbum"_s);
    auto *albumForm = new QFormLayout(album);
    albumForm->addRow(u"Fotobreite"_s, spin(u"htmlFotoWidth"_s, kWebPixelRange, s.htmlFotoWidth, p));
    albumForm->addRow(u"Fotospalten"_s, spin(u"htmlFotoCols"_s, kWebColumnsRange, s.htmlFotoCols, p));
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(card);
    layout->addWidget(check(u"htmlCopyMedia"_s, u"Fotodateien in Web-Verzeichnis kopieren"_s, s.htmlCopyMedia, p));
    layout->addWidget(album);
    layout->addStretch();
    return page;
}

QWidget *TDruckEinstellungenDlg::ofbSubPage()
{
    const TDruckPage p = pgWebOrtsfamilienbuch;
    // Same page value as the HTML sub-page, so both share one changed flag. Here bools[0] and
    // bools[1] are the women and married-name switches.
    TDruckListOptions &o = m_settings.list(p);
    auto *form = new QFormLayout;
    form->addRow(u"Einrücken [mm]:"_s, spin(u"of_einruecken"_s, kIndentRange, o.Einruecken, p));
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(fontBox(u"Daten-Schrift"_s, u"Peter Muster"_s, o.DatenFont, p));
    layout->addWidget(check(u"of_DrawBox"_s, u"Kästchen zeichnen"_s, o.drawBox, p));
    layout->addLayout(form);
    layout->addWidget(check(u"WomenToo"_s, u"Weibliche Personen berücksichtigen"_s, o.bools[0], p));
    layout->addWidget(check(u"NameDurchHeirat"_s, u"Für Namenssuche 'Name durch Heirat' ebenfalls berücksichtigen"_s,
                            o.bools[1], p));
    layout->addWidget(picker(p, u"Daten für HTML/Web und Ortsfamilienbuch"_s), 1);
    return page;
}
