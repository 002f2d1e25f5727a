/*
 * Edits the ancestor-graphic options in a modal three-tab dialog that shows a live sample person
 * box beside the tabs. The constructor reads the values from the configuration into m_values,
 * builds the pages, fills the controls through showValues and only then connects the change
 * handlers, so loading triggers no handler. After that, each change of a checkbox, radio group or
 * combo box runs applyRules, which enables dependent controls and repaints the colour swatches,
 * and then updatePreview. Both work from values(), which lays the control states over a copy of
 * m_values. Fonts and colours have no control of their own and are edited directly in m_values.
 * store puts values() back into the configuration and ends the dialog with the chosen result code.
 */
#include "graphic/GraphOptionViewM.h"
#include "graphic/GraphicSettings.h"
#include "shell/Configuration.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Plain-text format keeps captions and sample lines from being interpreted as rich text.
QLabel *plainLabel(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QSpinBox *spin(const QString &name, int low, int high)
{
    auto *box = new QSpinBox;
    box->setObjectName(name);
    box->setRange(low, high);
    return box;
}

// A group of radio buttons with ids 0, 1, ... in a vertical box.
QGroupBox *radioGroup(const QString &title, const QString &name, const QStringList &captions, QButtonGroup *&group)
{
    auto *box = new QGroupBox(title);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    // The button group is parented to the group box, so it is deleted with it; the caller receives
    // it through the reference parameter.
    group = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions[i]);
        button->setObjectName(name + QString::number(i));
        // Each id equals its caption index. showValues and values() rely on this to map the stored
        // numbers for Ahnenschwund, border style and person filter directly to buttons; for
        // example, Schwund 2 checks the third caption.
        group->addButton(button, i);
        layout->addWidget(button);
    }
    return box;
}

} // namespace

// m_values is initialised from the configuration before any page is built, so the button lambdas
// created in the pages can bind to its font and colour members.
TGraphOptionView::TGraphOptionView(TConfiguration &configuration, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_configuration(configuration),
      m_values(readGraphicOptionValues(configuration))
{
    setObjectName(u"GraphOptionView"_s);
    setWindowTitle(u"Ahnengrafik - Einstellungen"_s);
    setModal(true);
    m_tabs = new QTabWidget;
    m_tabs->addTab(dataPage(), u"Daten"_s);
    m_tabs->addTab(appearancePage(), u"Aussehen"_s);
    m_tabs->addTab(treePage(), u"Baumart/Personenauswahl"_s);

    auto *save = new QPushButton(u"&Speichern"_s);
    save->setObjectName(u"SpeichernBtn"_s);
    save->setDefault(true);
    auto *use = new QPushButton(u"&Verwenden"_s);
    use->setObjectName(u"VerwendenBtn"_s);
    auto *cancel = new QPushButton(u"&Abbrechen"_s);
    cancel->setObjectName(u"AbbrechenBtn"_s);
    // Save and Use both go through store; only the result code differs, and that code decides
    // whether the configuration file is written.
    connect(save, &QPushButton::clicked, this, [this] { store(QDialog::Accepted); });
    connect(use, &QPushButton::clicked, this, [this] { store(kUseResult); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(use);
    buttons->addWidget(cancel);

    auto *body = new QHBoxLayout;
    body->addWidget(m_tabs, 1);
    body->addWidget(previewBox());
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);

    // Controls are filled before any change handler exists. While m_showing is set, the shared
    // handler also skips rules and preview.
    showValues(m_values);
    const auto changed = [this] {
        if (!m_showing) {
            applyRules();
            updatePreview();
        }
    };
    // findChildren finds every checkbox the pages built, including the ten line-font boxes and the
    // partner box, so each of them refreshes the rules and the preview.
    for (QCheckBox *box : findChildren<QCheckBox *>())
        connect(box, &QCheckBox::toggled, this, changed);
    for (QButtonGroup *group : {m_schwund, m_rand, m_filter})
        connect(group, &QButtonGroup::idToggled, this, changed);
    for (QComboBox *combo : {m_baumart, m_linien, m_ausrichtung})
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
    // The tree-kind rule runs on a change of kind only: afterwards the user
    // may still uncheck the partners of a descendants graphic.
    connect(m_baumart, &QComboBox::currentIndexChanged, this, [this](int kind) {
        // partnerStateFor (core) decides both whether the partner box is checked and whether it is
        // enabled for the chosen tree kind.
        const TCheckState partner = partnerStateFor(kind);
        m_partner->setChecked(partner.checked);
        m_partner->setEnabled(partner.enabled);
    });
    // The two "always" boxes exclude each other: checking one unchecks the other, while unchecking
    // one leaves the other as it is.
    connect(m_alwaysKarteiNr, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_alwaysDbId->setChecked(false);
    });
    connect(m_alwaysDbId, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_alwaysKarteiNr->setChecked(false);
    });
    // These run once by hand because the handlers were not yet connected when showValues filled
    // the controls.
    applyRules();
    updatePreview();
}

QCheckBox *TGraphOptionView::check(const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    return box;
}

QWidget *TGraphOptionView::dataPage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    m_vorname = check(u"Vorname1"_s, u"Vorname"_s);
    m_nachname = check(u"Nachname1"_s, u"Nachname"_s);
    m_eineZeile = check(u"EineZeile1"_s, u"Namen auf einer Zeile"_s);
    m_zuerstVorname = check(u"ZuerstVorname1"_s, u"Vorname vor Nachname"_s);
    m_geburt = check(u"Geburt1"_s, u"Geburt"_s);
    m_tod = check(u"Tod1"_s, u"Tod"_s);
    m_geburtTodEineZeile = check(u"GeburtTodEineZeile1"_s, u"Geburt-Tod auf eine Zeile"_s);
    m_geburtOrt = check(u"GeburtOrt1"_s, u"Geburtsort"_s);
    m_todOrt = check(u"TodOrt1"_s, u"Sterbeort"_s);
    m_ort = check(u"Ort1"_s, u"Ort"_s);
    m_buergerort = check(u"Buergerort1"_s, u"Bürgerort"_s);
    m_beruf = check(u"Beruf1"_s, u"Beruf"_s);
    m_ausbildung = check(u"Ausbildung1"_s, u"Ausbildung"_s);
    m_foto = check(u"Foto1"_s, u"Foto; Höhe"_s);
    m_fotoHoehe = spin(u"FotoHoehe1"_s, 0, 10000);
    int row = 0;
    // Column 0 takes the seven name and date boxes in rows 0–6, and column 1 the six place and job
    // boxes in rows 0–5. After that loop row is 6, so the photo line sits below them in column 1.
    for (QCheckBox *box : {m_vorname, m_nachname, m_eineZeile, m_zuerstVorname, m_geburt, m_tod, m_geburtTodEineZeile})
        grid->addWidget(box, row++, 0);
    row = 0;
    for (QCheckBox *box : {m_geburtOrt, m_todOrt, m_ort, m_buergerort, m_beruf, m_ausbildung})
        grid->addWidget(box, row++, 1);
    auto *foto = new QHBoxLayout;
    foto->addWidget(m_foto);
    foto->addWidget(m_fotoHoehe);
    foto->addStretch();
    grid->addLayout(foto, row, 1);

    auto *partners = new QGroupBox(u"Falls Ehepartner angezeigt:"_s);
    auto *partnerLayout = new QVBoxLayout(partners);
    m_heirat = check(u"Heirat1"_s, u"Heiratsdatum"_s);
    m_scheidung = check(u"Scheidung1"_s, u"Scheidungsdatum"_s);
    partnerLayout->addWidget(m_heirat);
    partnerLayout->addWidget(m_scheidung);
    // The partner group takes row 7 of column 0 and the numbering group row 8. The line-font group
    // spans rows 7–8 of column 1, and row 9 absorbs extra height.
    grid->addWidget(partners, 7, 0);

    auto *fonts = new QGroupBox(u"Gewählte Zeilen-Schriftart:"_s);
    auto *fontGrid = new QGridLayout(fonts);
    fontGrid->addWidget(plainLabel(u"(Standard: Schrift 1)"_s), 0, 0, 1, 2);
    for (int i = 0; i < 10; ++i) {
        // Box i mirrors UseFont2[i] and decides which of the two fonts preview line i uses.
        m_font2[size_t(i)] = check(u"a%1"_s.arg(i + 1), u"Zeile %1: Schrift 2"_s.arg(i + 1));
        fontGrid->addWidget(m_font2[size_t(i)], 1 + i % 5, i / 5);
    }
    grid->addWidget(fonts, 7, 1, 2, 1);

    auto *numbers = new QGroupBox;
    auto *numberLayout = new QVBoxLayout(numbers);
    m_nummerieren = check(u"nummerieren"_s, u"Personen nummerieren (Nachkommen: Saragossa,\n"
                                             u"Vorfahren: Kekulé, Gesamtbaum: Kartei-Nr.)"_s);
    m_startNummer = new QLineEdit;
    m_startNummer->setObjectName(u"StartNummerField"_s);
    m_startNummer->setMinimumWidth(120);
    auto *start = new QVBoxLayout;
    start->addWidget(plainLabel(u"Startnummer Proband (für Vorfahren-/Nachkommenbaum)"_s));
    auto *startField = new QHBoxLayout;
    startField->addWidget(m_startNummer);
    startField->addStretch();
    start->addLayout(startField);
    m_alwaysKarteiNr = check(u"alwaysUseKarteiNr"_s, u"Kartei-Nr. in allen Darstellungen verwenden"_s);
    m_alwaysDbId = check(u"alwaysUseDbId"_s, u"Datenbank-Id in allen Darstellungen verwenden"_s);
    numberLayout->addWidget(m_nummerieren);
    numberLayout->addLayout(start);
    numberLayout->addWidget(m_alwaysKarteiNr);
    numberLayout->addWidget(m_alwaysDbId);
    grid->addWidget(numbers, 8, 0);
    grid->setRowStretch(9, 1);
    return page;
}

QWidget *TGraphOptionView::colorRow(QLabel *&swatch, const QString &buttonName, QPushButton *&button)
{
    auto *row = new QWidget;
    // Zero margins let the swatch and its button line up with the plain labels in the same grid.
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    swatch = new QLabel;
    swatch->setObjectName(buttonName + u"Swatch"_s);
    swatch->setFixedSize(48, 18);
    // autoFillBackground makes the label paint its Window palette colour, which showColor sets.
    // Without it the swatch would show no colour.
    swatch->setAutoFillBackground(true);
    swatch->setFrameShape(QFrame::Box);
    button = new QPushButton(u"Setzen ..."_s);
    button->setObjectName(buttonName);
    layout->addWidget(swatch);
    layout->addWidget(button);
    layout->addStretch();
    return row;
}

QWidget *TGraphOptionView::appearancePage()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);

    auto *fonts = new QGroupBox;
    auto *fontGrid = new QGridLayout(fonts);
    m_font1Sample = plainLabel(QString());
    m_font1Sample->setObjectName(u"Testschrift"_s);
    m_font2Sample = plainLabel(QString());
    m_font2Sample->setObjectName(u"NamenSchrift"_s);
    auto *font1Button = new QPushButton(u"Setzen ..."_s);
    font1Button->setObjectName(u"Button1"_s);
    auto *font2Button = new QPushButton(u"Setzen ..."_s);
    font2Button->setObjectName(u"SetNameFontBtn"_s);
    fontGrid->addWidget(plainLabel(u"Schrift 1:"_s), 0, 0);
    fontGrid->addWidget(m_font1Sample, 0, 1);
    fontGrid->addWidget(font1Button, 0, 2);
    fontGrid->addWidget(plainLabel(u"Schrift 2:"_s), 1, 0);
    fontGrid->addWidget(m_font2Sample, 1, 1);
    fontGrid->addWidget(font2Button, 1, 2);
    // The font buttons edit the fonts inside m_values directly. Because values() starts from a
    // copy of m_values, the choice reaches the preview and store.
    connect(font1Button, &QPushButton::clicked, this, [this] { pickFont(m_values.graph.DefaultFont, m_font1Sample); });
    connect(font2Button, &QPushButton::clicked, this, [this] { pickFont(m_values.graph.NamenFont, m_font2Sample); });
    grid->addWidget(fonts, 0, 0, 1, 2);

    QGroupBox *schwund = radioGroup(u"Ahnenschwund"_s, u"Ahnenschwund"_s,
                                    {u"Schwund nicht behandeln. Verbindungen zusammenführen."_s,
                                     u"Schwund anzeigen. Nur dieses Kästchen doppelt zeichnen."_s,
                                     u"Alle Personenkästchen doppelt/redundant fortführen."_s},
                                    m_schwund);
    m_schwundMarkierung = check(u"AhnenschwundMarkierung"_s, u"Schwund kennzeichnen"_s);
    m_schwundTransparent = check(u"SchwundDrawTransparentCb"_s, u"Hintergrundfarbe als Füllfarbe verwenden"_s);
    m_schwundPfeil = check(u"AhnenschwundPfeil"_s, u"Pfeil mit Richtung Orginalperson zeichnen"_s);
    // The three marking boxes are added to the radio group's vertical layout below the three
    // options. applyRules enables them according to the checked option.
    for (QCheckBox *box : {m_schwundMarkierung, m_schwundTransparent, m_schwundPfeil})
        schwund->layout()->addWidget(box);
    grid->addWidget(schwund, 1, 0, 1, 2);

    grid->addWidget(radioGroup(u"Rand"_s, u"Rand"_s, {u"Ohne"_s, u"Linie"_s, u"3-Dimens."_s, u"Schatten"_s}, m_rand), 2, 0);

    auto *colors = new QGroupBox;
    auto *colorGrid = new QGridLayout(colors);
    colorGrid->addWidget(plainLabel(u"Farbe Mann:"_s), 0, 0);
    colorGrid->addWidget(colorRow(m_maleSwatch, u"Button3"_s, m_maleButton), 0, 1);
    colorGrid->addWidget(plainLabel(u"Farbe Frau:"_s), 1, 0);
    colorGrid->addWidget(colorRow(m_femaleSwatch, u"Button2"_s, m_femaleButton), 1, 1);
    colorGrid->addWidget(plainLabel(u"Farbe Unbek.:"_s), 2, 0);
    colorGrid->addWidget(colorRow(m_unknownSwatch, u"Button4"_s, m_unknownButton), 2, 1);
    m_unknownButton->setToolTip(u"Nur Schwarz als Linienfarbe möglich"_s);
    // This box is never loaded from the stored values; showValues always unchecks it. values()
    // applies it through applyOneColor only while it is checked.
    m_oneColor = check(u"OneColor"_s, u"Einheitliche Farbe (wie bei Mann)"_s);
    colorGrid->addWidget(m_oneColor, 3, 0, 1, 2);
    grid->addWidget(colors, 2, 1);
    // The colour buttons write Windows colour integers into m_values. pickColor then runs
    // applyRules, which repaints every swatch.
    connect(m_maleButton, &QPushButton::clicked, this, [this] { pickColor(m_maleSwatch, m_values.maleColor); });
    connect(m_femaleButton, &QPushButton::clicked, this, [this] { pickColor(m_femaleSwatch, m_values.femaleColor); });
    connect(m_unknownButton, &QPushButton::clicked, this,
            [this] { pickColor(m_unknownSwatch, m_values.unknownColor); });

    auto *background = new QGroupBox(u"Hintergrund"_s);
    auto *backgroundLayout = new QHBoxLayout(background);
    backgroundLayout->addWidget(plainLabel(u"Farbe:"_s));
    backgroundLayout->addWidget(colorRow(m_backgroundSwatch, u"Button5"_s, m_backgroundButton));
    connect(m_backgroundButton, &QPushButton::clicked, this,
            [this] { pickColor(m_backgroundSwatch, m_values.graph.backgroundColor); });
    grid->addWidget(background, 3, 0);

    auto *lines = new QGroupBox(u"Linien"_s);
    auto *linesLayout = new QVBoxLayout(lines);
    m_linien = new QComboBox;
    m_linien->setObjectName(u"LinienForm"_s);
    m_linien->addItems({u"Schräge Linien"_s, u"Schräge Linien mit Pfeil"_s, u"Rechtwinklig"_s,
                        u"Rechtwinklig mit Pfeil"_s, u"Gerundete Linien"_s, u"Gerundete Linien mit Pfeil"_s,
                        u"Ohne Linien"_s});
    linesLayout->addWidget(m_linien);
    grid->addWidget(lines, 3, 1);

    auto *spacing = new QHBoxLayout;
    m_genAbstand = spin(u"genAbstand"_s, 1, kMaxGenerationSpacing);
    m_genAbstand->setSuffix(u" %"_s);
    spacing->addWidget(plainLabel(u"Abstand zw. Generationen:"_s));
    spacing->addWidget(m_genAbstand);
    spacing->addStretch();
    grid->addLayout(spacing, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    return page;
}

QWidget *TGraphOptionView::treePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    auto *kind = new QGroupBox(u"Baumart"_s);
    auto *kindLayout = new QVBoxLayout(kind);
    m_baumart = new QComboBox;
    m_baumart->setObjectName(u"BaumartCombo"_s);
    // The item index is stored as BaumArt, so item order fixes the numbers: 0 is descendants, 1
    // ancestors, 2 the whole tree.
    m_baumart->addItems({u"Nachkommen"_s, u"Vorfahren (Stammtafel, Ahnentafel)"_s, u"Gesamtbaum (nicht unterstützt)"_s});
    kindLayout->addWidget(m_baumart);
    kindLayout->addWidget(plainLabel(u"(Gesamtbaum wird nicht unter-\nstützt! Benützung ohne Gewähr.)"_s));
    m_partner = check(u"partner1"_s, u"(Ehe-)Partner anzeigen (wählbar nur bei Nachkommenbaum)"_s);
    kindLayout->addWidget(m_partner);
    layout->addWidget(kind);

    auto *direction = new QHBoxLayout;
    m_ausrichtung = new QComboBox;
    m_ausrichtung->setObjectName(u"ausrichtung"_s);
    m_ausrichtung->addItems({u"von oben nach unten"_s, u"von links nach rechts"_s, u"von unten nach oben"_s,
                             u"von rechts nach links"_s});
    direction->addWidget(plainLabel(u"Ausrichtung (älteste zur jüngsten Person)"_s));
    direction->addWidget(m_ausrichtung);
    direction->addStretch();
    layout->addLayout(direction);

    auto *persons = new QGroupBox(u"Anzuzeigende Personen"_s);
    auto *personGrid = new QGridLayout(persons);
    // MinGen shows the number of preceding generations as a non-negative count. showValues and
    // values() negate it against the stored MinGenerationen.
    m_minGen = spin(u"MinGen"_s, 0, kMaxGraphicGenerations);
    m_maxGen = spin(u"MaxGen"_s, 0, kMaxGraphicGenerations);
    m_maxPer = spin(u"MaxPer"_s, 1, 1000000);
    personGrid->addWidget(plainLabel(u"Maximale Anzahl Generationen:"_s), 0, 0, 1, 4);
    personGrid->addWidget(plainLabel(u"Vorgehende:"_s), 1, 0);
    personGrid->addWidget(m_minGen, 1, 1);
    personGrid->addWidget(plainLabel(u"Nachfolgende:"_s), 1, 2);
    personGrid->addWidget(m_maxGen, 1, 3);
    personGrid->addWidget(plainLabel(u"Maximale Anzahl Personen:"_s), 2, 0, 1, 2);
    personGrid->addWidget(m_maxPer, 2, 2, 1, 2);
    layout->addWidget(persons);

    QGroupBox *filter = radioGroup(u"Personenkreis einschränken"_s, u"Personenkreis"_s,
                                   {u"&Personenkreis nicht einschränken"_s, u"&Nur Personen der Personenauswahlliste"_s,
                                    u"&Ohne Personen der Personenauswahlliste"_s},
                                   m_filter);
    const QStringList names = {u"IgnoreList"_s, u"WithList"_s, u"WithoutList"_s};
    // The buttons are named by their id, which radioGroup set to the caption index, so each name
    // follows the caption order.
    for (int i = 0; i < 3; ++i)
        m_filter->button(i)->setObjectName(names[i]);
    layout->addWidget(filter);
    layout->addStretch();
    return page;
}

QWidget *TGraphOptionView::previewBox()
{
    auto *box = new QGroupBox(u"Personendaten-Vorschau"_s);
    box->setObjectName(u"GroupBox8"_s);
    box->setMinimumWidth(230);
    auto *layout = new QVBoxLayout(box);
    layout->setSpacing(0);
    for (int i = 0; i < 10; ++i) {
        QLabel *label = plainLabel(QString());
        // Label i is named after line i + 1; only the second line's label uses an upper-case L.
        label->setObjectName(i == 1 ? u"L2"_s : u"l%1"_s.arg(i + 1));
        label->setAlignment(Qt::AlignHCenter);
        m_preview[size_t(i)] = label;
        layout->addWidget(label);
    }
    layout->addStretch();
    return box;
}

void TGraphOptionView::showValues(const TGraphicOptionValues &v)
{
    // The flag stays set until the end, so no partial state reaches applyRules or updatePreview
    // through the shared handler.
    m_showing = true;
    const TGraphOptions &o = v.graph;
    // The Db-Id box is loaded as checked only when Kartei-Nr. is off, so the two exclusive boxes
    // never start checked together. The one-colour box always starts unchecked.
    const std::pair<QCheckBox *, bool> checks[] = {
        {m_vorname, o.Vorname}, {m_nachname, o.Nachname}, {m_eineZeile, o.EineZeile},
        {m_zuerstVorname, o.ZuerstVorname}, {m_geburt, o.Geburt}, {m_tod, o.Tod},
        {m_geburtTodEineZeile, o.geburtTodEineZeile}, {m_geburtOrt, o.GeburtOrt}, {m_todOrt, o.TodOrt},
        {m_ort, o.Ort}, {m_buergerort, o.Buergerort}, {m_beruf, o.Beruf}, {m_ausbildung, o.Ausbildung},
        {m_foto, o.Foto}, {m_heirat, o.Heirat}, {m_scheidung, o.Scheidung}, {m_nummerieren, v.numbering},
        {m_alwaysKarteiNr, v.alwaysKarteiNr}, {m_alwaysDbId, v.alwaysId && !v.alwaysKarteiNr},
        {m_schwundMarkierung, o.SchwundMarkierung}, {m_schwundTransparent, o.SchwundDrawTransparent},
        {m_schwundPfeil, o.SchwundPfeil}, {m_oneColor, false}, {m_partner, o.Ehepartner},
    };
    for (const auto &[box, on] : checks)
        box->setChecked(on);
    for (int i = 0; i < 10; ++i)
        m_font2[size_t(i)]->setChecked(o.UseFont2[size_t(i)]);
    m_fotoHoehe->setValue(o.FotoHoehe);
    m_startNummer->setText(v.startNumber);
    // Stored numbers are used directly as button ids and combo indexes.
    m_schwund->button(o.Schwund)->setChecked(true);
    m_rand->button(v.borderStyle)->setChecked(true);
    m_linien->setCurrentIndex(o.LineAussehen);
    m_genAbstand->setValue(v.generationSpacing);
    m_baumart->setCurrentIndex(o.BaumArt);
    m_ausrichtung->setCurrentIndex(v.orientation);
    // The stored MinGenerationen counts backwards; for example, -3 shows as 3 under "Vorgehende".
    m_minGen->setValue(-o.MinGenerationen);
    m_maxGen->setValue(o.MaxGenerationen);
    m_maxPer->setValue(o.MaxPersonen);
    m_filter->button(v.personFilter)->setChecked(true);
    showFont(m_font1Sample, o.DefaultFont);
    showFont(m_font2Sample, o.NamenFont);
    // On opening the tree-kind rule decides the partners box.
    const TCheckState partner = partnerStateFor(o.BaumArt);
    m_partner->setChecked(partner.checked);
    m_partner->setEnabled(partner.enabled);
    m_showing = false;
}

TGraphicOptionValues TGraphOptionView::values() const
{
    // Starting from m_values keeps the fonts, the colours and every value without a control. The
    // controls then overwrite only their own fields.
    TGraphicOptionValues v = m_values;
    TGraphOptions &o = v.graph;
    o.Vorname = m_vorname->isChecked();
    o.Nachname = m_nachname->isChecked();
    o.EineZeile = m_eineZeile->isChecked();
    o.ZuerstVorname = m_zuerstVorname->isChecked();
    o.Geburt = m_geburt->isChecked();
    o.Tod = m_tod->isChecked();
    o.geburtTodEineZeile = m_geburtTodEineZeile->isChecked();
    o.GeburtOrt = m_geburtOrt->isChecked();
    o.TodOrt = m_todOrt->isChecked();
    o.Ort = m_ort->isChecked();
    o.Buergerort = m_buergerort->isChecked();
    o.Beruf = m_beruf->isChecked();
    o.Ausbildung = m_ausbildung->isChecked();
    o.Foto = m_foto->isChecked();
    o.FotoHoehe = m_fotoHoehe->value();
    o.Heirat = m_heirat->isChecked();
    o.Scheidung = m_scheidung->isChecked();
    for (int i = 0; i < 10; ++i)
        o.UseFont2[size_t(i)] = m_font2[size_t(i)]->isChecked();
    v.numbering = m_nummerieren->isChecked();
    v.startNumber = m_startNummer->text();
    v.alwaysKarteiNr = m_alwaysKarteiNr->isChecked();
    v.alwaysId = m_alwaysDbId->isChecked();
    o.Schwund = m_schwund->checkedId();
    o.SchwundMarkierung = m_schwundMarkierung->isChecked();
    o.SchwundDrawTransparent = m_schwundTransparent->isChecked();
    o.SchwundPfeil = m_schwundPfeil->isChecked();
    v.borderStyle = m_rand->checkedId();
    // applyOneColor (core) works on this copy only, so unchecking the box brings the separate
    // colours back from m_values.
    if (m_oneColor->isChecked())
        applyOneColor(v);
    o.LineAussehen = m_linien->currentIndex();
    v.generationSpacing = m_genAbstand->value();
    o.BaumArt = m_baumart->currentIndex();
    o.Ehepartner = m_partner->isChecked();
    v.orientation = m_ausrichtung->currentIndex();
    // Negated back for storage: a displayed 3 is stored as -3.
    o.MinGenerationen = -m_minGen->value();
    o.MaxGenerationen = m_maxGen->value();
    o.MaxPersonen = m_maxPer->value();
    // checkedId is -1 while no button is checked; that case is stored as 0, the first option,
    // which does not restrict the persons shown.
    v.personFilter = std::max(m_filter->checkedId(), 0);
    return v;
}

void TGraphOptionView::applyRules()
{
    // copyMarksEnabled (core) decides from the chosen Ahnenschwund option whether the three
    // marking boxes apply.
    const bool copies = copyMarksEnabled(m_schwund->checkedId());
    for (QCheckBox *box : {m_schwundMarkierung, m_schwundTransparent, m_schwundPfeil})
        box->setEnabled(copies);
    // The start number and both "always" boxes follow the numbering box through
    // numberingFieldsEnabled (core).
    const bool numbers = numberingFieldsEnabled(m_nummerieren->isChecked());
    m_startNummer->setEnabled(numbers);
    m_alwaysKarteiNr->setEnabled(numbers);
    m_alwaysDbId->setEnabled(numbers);
    // With one colour checked, only the male colour can be chosen, so the female and unknown
    // buttons are disabled.
    const bool one = m_oneColor->isChecked();
    m_femaleButton->setEnabled(!one);
    m_unknownButton->setEnabled(!one);
    // Swatches are painted from values() rather than m_values, so while one colour is checked they
    // show what applyOneColor made of the colours.
    const TGraphicOptionValues v = values();
    showColor(m_maleSwatch, v.maleColor);
    showColor(m_femaleSwatch, v.femaleColor);
    showColor(m_unknownSwatch, v.unknownColor);
    showColor(m_backgroundSwatch, v.graph.backgroundColor);
}

void TGraphOptionView::updatePreview()
{
    const TGraphicOptionValues v = values();
    // The symbols are read from the configuration on every call. previewLines (core) builds the
    // ten sample lines from these, the current values and DatumJahr.
    const TGraphicSettings symbols = graphicSettings(m_configuration);
    const std::array<QString, 10> lines = previewLines(v, symbols, m_configuration.daten().DatumJahr);
    const QFont first = v.graph.DefaultFont.toFont(), second = v.graph.NamenFont.toFont();
    // Each label uses font 2 when its line's box is checked and font 1 otherwise. An empty line
    // hides its label, so the sample box shows no gaps.
    for (size_t i = 0; i < lines.size(); ++i) {
        m_preview[i]->setText(lines[i]);
        m_preview[i]->setFont(v.graph.UseFont2[i] ? second : first);
        m_preview[i]->setVisible(!lines[i].isEmpty());
    }
}

void TGraphOptionView::showColor(QLabel *swatch, int value)
{
    QPalette palette = swatch->palette();
    // Colours are kept as Windows colour integers; colorFromWindows converts them for the palette.
    palette.setColor(QPalette::Window, colorFromWindows(value));
    swatch->setPalette(palette);
}

void TGraphOptionView::showFont(QLabel *sample, const TIniFont &font)
{
    // The sample shows the font's family and size, written in that font and colour, for example
    // "<family>, 10 pt".
    sample->setText(u"%1, %2 pt"_s.arg(font.Name).arg(font.Size));
    sample->setFont(font.toFont());
    QPalette palette = sample->palette();
    palette.setColor(QPalette::WindowText, font.color());
    sample->setPalette(palette);
}

void TGraphOptionView::pickColor(QLabel *swatch, int &value)
{
    // An invalid colour means the chooser was cancelled, which leaves the value unchanged.
    const QColor chosen = QColorDialog::getColor(colorFromWindows(value), this);
    if (!chosen.isValid())
        return;
    value = colorToWindows(chosen);
    // applyRules repaints every swatch from values(), which covers the swatch that was passed in
    // and any one-colour effect.
    applyRules();
    Q_UNUSED(swatch);
}

void TGraphOptionView::pickFont(TIniFont &font, QLabel *sample)
{
    bool ok = false;
    // ok stays false when the chooser is cancelled, and then the font is left as it was.
    const QFont chosen = QFontDialog::getFont(&ok, font.toFont(), this);
    if (!ok)
        return;
    font.Name = chosen.family();
    // pointSize() is -1 for a font sized in pixels, so the stored size is clamped to at least 1.
    font.Size = std::max(chosen.pointSize(), 1);
    // Style is rebuilt as a bit set from four attributes; for example, a bold italic font gives
    // fsBold | fsItalic.
    font.Style = (chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0)
        | (chosen.underline() ? fsUnderline : 0) | (chosen.strikeOut() ? fsStrikeOut : 0);
    showFont(sample, font);
    updatePreview();
}

void TGraphOptionView::store(int result)
{
    // The values reach the in-memory configuration for both Save and Use.
    storeGraphicOptionValues(values(), m_configuration);
    // Only Save writes the configuration file. Use goes straight to done with kUseResult.
    if (result == QDialog::Accepted && !saveGraphicOptionValues(m_configuration))
        return;   // the error box was shown; the dialog stays open
    done(result);
}

int showGraphOptionView(QWidget *parent)
{
    // Without an open configuration no dialog is shown and the call reports Rejected.
    if (!TheConfiguration)
        return QDialog::Rejected;
    TGraphOptionView dialog(*TheConfiguration, parent);
    return dialog.exec();
}
