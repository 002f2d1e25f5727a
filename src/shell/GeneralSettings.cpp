/*
 * Moves the general settings between the configuration and the dialog's value struct, then
 * finishes the dialog. readGeneralSettings copies each value out of the configuration's sections
 * and numbered options. applyGeneralSettings writes them back in a fixed order and checks the
 * read-only switch through the TPersonViewAccess interface, which reports and updates the open
 * person data windows. finishGeneralSettings only saves and re-applies what the configuration
 * already holds, so it must come after applyGeneralSettings.
 */
#include "shell/GeneralSettings.h"
#include "shell/Configuration.h"
#include "shell/ConfigurationHost.h"
#include "base/UserInterface.h"

#include <QDir>

using namespace Qt::StringLiterals;

// The destructor is defaulted here; implementers supply only the two pure methods.
TPersonViewAccess::~TPersonViewAccess() = default;

TGeneralSettingsValues readGeneralSettings(const TConfiguration &config)
{
    TGeneralSettingsValues v;
    v.Titel = config.allgemein().Titel;
    // Shown with the platform's separators, so "C:/media" appears as "C:\media" on Windows.
    v.mediaDirectory = QDir::toNativeSeparators(config.mediaDirectory());
    v.LogDBAktionen = config.datenbank().LogDBAktionen;
    v.NurLesen = config.datenbank().NurLesen;
    v.UseStartPerson = config.allgemein().UseStartPerson;
    v.StartPerson = config.allgemein().StartPerson;
    v.graphShowDialog = config.graphOptions().ShowDialog;
    v.ShowDruckDialog = config.allgemein().ShowDruckDialog;
    v.ShowWebDialog = config.allgemein().ShowWebDialog;
    // Tips are read from boolean option 8, which counts as true when unset; the separator options
    // 27 and 28 fall back to ":" and ";" in the same way.
    v.tips = config.optionBool(8, true);
    v.StandardPersonenRegister = config.darstellung().StandardPersonenRegister;
    v.PersonenAnsichtGross = config.darstellung().PersonenAnsichtGross;
    v.diversesTitel = config.diversesTitel();
    v.diversesTitles = config.diversesTitles();
    v.MaxBaumGenerationen = config.darstellung().MaxBaumGenerationen;
    const TDatenSettings &d = config.daten();
    v.FamNameAuto = d.FamNameAuto;
    v.FamNameBeide = d.FamNameBeide;
    v.FamNameListe = d.FamNameListe;
    v.NachnameGross = d.NachnameGross;
    v.DatumJahr = d.DatumJahr;
    v.AlternativDatum = d.AlternativDatum;
    v.Monatsname = d.Monatsname;
    v.detailSeparator = config.option(27, u":"_s);
    v.sourceSeparator = config.option(28, u";"_s);
    v.JuedischeZeichen = config.darstellung().JuedischeZeichen;
    v.SpecialFont = config.darstellung().SpecialFont;
    return v;
}

bool applyGeneralSettings(TConfiguration &config, TGeneralSettingsValues &v, TPersonViewAccess &views)
{
    config.allgemein().Titel = v.Titel;
    config.allgemein().UseStartPerson = v.UseStartPerson;
    config.allgemein().StartPerson = v.StartPerson;
    config.setMediaDirectory(v.mediaDirectory);
    config.setLogDBAktionen(v.LogDBAktionen);

    bool accepted = true;
    // The refusal applies only when read-only is being switched on (requested but not yet set)
    // while a person data window is open. v.NurLesen is changed in place so that the caller's
    // dialog can untick its box.
    if (v.NurLesen && !config.datenbank().NurLesen && views.anyPersonDataWindowOpen()) {
        v.NurLesen = false;
        accepted = false;
        userInterface().informationBox(kReadOnlyRefused);
    } else {
        // Open windows are made editable only on the change from read-only to writable; the new
        // state is stored afterwards in both branches.
        if (!v.NurLesen && config.datenbank().NurLesen)
            views.setPersonDataWindowsReadOnly(false);
        config.datenbank().NurLesen = v.NurLesen;
    }

    config.darstellung().StandardPersonenRegister = v.StandardPersonenRegister;
    config.darstellung().PersonenAnsichtGross = v.PersonenAnsichtGross;
    config.setDiversesTitel(v.diversesTitel);
    config.diversesTitles() = v.diversesTitles;
    config.darstellung().MaxBaumGenerationen = v.MaxBaumGenerationen;

    // The data settings are edited on a copy and written back whole through setDaten, so setDaten
    // receives all seven switches at once. The other sections are changed in place through their
    // accessors.
    TDatenSettings daten = config.daten();
    daten.FamNameAuto = v.FamNameAuto;
    daten.FamNameBeide = v.FamNameBeide;
    daten.FamNameListe = v.FamNameListe;
    daten.NachnameGross = v.NachnameGross;
    daten.DatumJahr = v.DatumJahr;
    config.graphOptions().ShowDialog = v.graphShowDialog;
    config.allgemein().ShowDruckDialog = v.ShowDruckDialog;
    config.allgemein().ShowWebDialog = v.ShowWebDialog;
    daten.AlternativDatum = v.AlternativDatum;
    daten.Monatsname = v.Monatsname;
    config.setDaten(daten);

    config.darstellung().JuedischeZeichen = v.JuedischeZeichen;
    config.darstellung().SpecialFont = v.SpecialFont;
    config.setOptionBool(8, v.tips);
    config.setOption(27, v.detailSeparator);
    config.setOption(28, v.sourceSeparator);
    return accepted;
}

bool finishGeneralSettings(TConfiguration &config, bool save)
{
    // saved is true when no save was asked for. A failed save still re-applies the media directory
    // and display settings below.
    const bool saved = !save || config.saveGeneralSettings();
    // Setting the media directory to its own value resolves it again, for example a relative path
    // against the database directory.
    config.setMediaDirectory(config.mediaDirectory());
    configurationHost().applyDisplaySettings(config);
    return saved;
}
