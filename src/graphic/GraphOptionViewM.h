#pragma once
// "Ahnengrafik - Einstellungen": what an ancestor graphic shows and how it
// looks, on three pages, with a live preview of a sample box. The values,
// their rules and the preview lines are TGraphicOptionValues' (core); this
// window moves them between its controls and the configuration.
//
// exec() returns QDialog::Accepted after "&Speichern" (values stored and
// the configuration file written), kUseResult after "&Verwenden" (values
// stored in memory only) and QDialog::Rejected after "&Abbrechen".
#include "graphic/GraphicOptionValues.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TConfiguration;

class TGraphOptionView : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kUseResult = 2;

    explicit TGraphOptionView(TConfiguration &configuration, QWidget *parent = nullptr);

    // The values the controls hold now.
    TGraphicOptionValues values() const;

private:
    QWidget *dataPage();
    QWidget *appearancePage();
    QWidget *treePage();
    QWidget *previewBox();
    QCheckBox *check(const QString &name, const QString &caption);
    QWidget *colorRow(QLabel *&swatch, const QString &buttonName, QPushButton *&button);
    void showValues(const TGraphicOptionValues &v);
    void applyRules();
    void updatePreview();
    void pickColor(QLabel *swatch, int &value);
    void pickFont(TIniFont &font, QLabel *sample);
    void showColor(QLabel *swatch, int value);
    void showFont(QLabel *sample, const TIniFont &font);
    void store(int result);

    TConfiguration &m_configuration;
    // What the controls do not hold themselves: fonts, colours and the
    // values without a control, which are stored back unchanged.
    TGraphicOptionValues m_values;
    bool m_showing = false;

    QTabWidget *m_tabs = nullptr;
    QCheckBox *m_vorname = nullptr, *m_nachname = nullptr, *m_eineZeile = nullptr, *m_zuerstVorname = nullptr;
    QCheckBox *m_geburt = nullptr, *m_tod = nullptr, *m_geburtTodEineZeile = nullptr;
    QCheckBox *m_geburtOrt = nullptr, *m_todOrt = nullptr, *m_ort = nullptr, *m_buergerort = nullptr;
    QCheckBox *m_beruf = nullptr, *m_ausbildung = nullptr, *m_foto = nullptr;
    QSpinBox *m_fotoHoehe = nullptr;
    QCheckBox *m_heirat = nullptr, *m_scheidung = nullptr;
    QCheckBox *m_nummerieren = nullptr, *m_alwaysKarteiNr = nullptr, *m_alwaysDbId = nullptr;
    QLineEdit *m_startNummer = nullptr;
    std::array<QCheckBox *, 10> m_font2 = {};

    QLabel *m_font1Sample = nullptr, *m_font2Sample = nullptr;
    QButtonGroup *m_schwund = nullptr;
    QCheckBox *m_schwundMarkierung = nullptr, *m_schwundTransparent = nullptr, *m_schwundPfeil = nullptr;
    QButtonGroup *m_rand = nullptr;
    QLabel *m_maleSwatch = nullptr, *m_femaleSwatch = nullptr, *m_unknownSwatch = nullptr, *m_backgroundSwatch = nullptr;
    QPushButton *m_maleButton = nullptr, *m_femaleButton = nullptr, *m_unknownButton = nullptr,
                *m_backgroundButton = nullptr;
    QCheckBox *m_oneColor = nullptr;
    QComboBox *m_linien = nullptr;
    QSpinBox *m_genAbstand = nullptr;

    QComboBox *m_baumart = nullptr, *m_ausrichtung = nullptr;
    QCheckBox *m_partner = nullptr;
    QSpinBox *m_minGen = nullptr, *m_maxGen = nullptr, *m_maxPer = nullptr;
    QButtonGroup *m_filter = nullptr;

    std::array<QLabel *, 10> m_preview = {};
};

// Opens the dialog for the open database; the dialog's result.
int showGraphOptionView(QWidget *parent);
