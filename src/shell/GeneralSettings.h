#pragma once
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

class TConfiguration;

// The values of the general settings dialog, one member per control.
struct TGeneralSettingsValues
{
    // "Allgemein"
    QString Titel;
    QString mediaDirectory;           // as typed: absolute, or relative to the database directory
    bool LogDBAktionen = true;
    bool NurLesen = false;
    bool UseStartPerson = false;
    int StartPerson = 0;
    bool graphShowDialog = true;      // [GrafikOptionen] ShowDialog
    bool ShowDruckDialog = true;
    bool ShowWebDialog = true;
    bool tips = true;                 // option 8
    // "Personendatensicht"
    int StandardPersonenRegister = 0;
    bool PersonenAnsichtGross = false;
    QString diversesTitel;
    QStringList diversesTitles;
    // "Baumsichten"
    int MaxBaumGenerationen = 20;
    // "Daten"
    bool FamNameAuto = true;
    bool FamNameBeide = false;
    bool FamNameListe = false;
    bool NachnameGross = false;
    bool DatumJahr = false;
    bool AlternativDatum = false;
    bool Monatsname = false;
    QString detailSeparator;          // option 27
    QString sourceSeparator;          // option 28
    // "Spezial"
    bool JuedischeZeichen = false;
    bool SpecialFont = false;
};

// What the read-only rule needs to know of the open person data windows.
class TPersonViewAccess
{
public:
    virtual ~TPersonViewAccess();
    virtual bool anyPersonDataWindowOpen() const = 0;
    virtual void setPersonDataWindowsReadOnly(bool readOnly) = 0;
};

inline const QString kReadOnlyRefused =
    u"Nur-Lesen-Zugriffsschutz kann nur gesetzt werden, wenn keine Personenansichten mehr offen sind!"_s;

// The dialog's values as the configuration holds them; the separators show
// ":" and ";" when the options are empty.
TGeneralSettingsValues readGeneralSettings(const TConfiguration &config);

// Takes the values over into `config`, in the dialog's fixed order: title,
// start person, media directory (resolved at once), logging (opening or
// closing the change log), read-only, person page settings, tree
// generations, family-name switches, capitals and year only, the three
// dialog switches, alternative dates, month names, symbols, tips,
// separators.
//
// Read-only may only be switched on while no person data window is open;
// otherwise the information kReadOnlyRefused is shown, values.NurLesen is
// reset to false (the dialog unticks its box) and the database stays
// writable. Switching it off makes the open person data windows editable.
// Returns false when read-only was refused.
bool applyGeneralSettings(TConfiguration &config, TGeneralSettingsValues &values, TPersonViewAccess &views);

// What "&Speichern" and "&Verwenden" do after taking the values over: the
// media directory is resolved and the main window shows the settings as
// after opening. With `save` the file is written first.
bool finishGeneralSettings(TConfiguration &config, bool save);
