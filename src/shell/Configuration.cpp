#include "shell/Configuration.h"
#include "shell/ConfigurationHost.h"
#include "store/ConfigurationError.h"
#include "store/IniFile.h"
#include "store/ProgramDirectory.h"
#include "store/StoreSettings.h"
#include "store/UserInterface.h"

#include <QDir>
#include <QFileInfo>

TConfiguration *TheConfiguration = nullptr;

namespace {

const QString kAllgemein = QStringLiteral("Allgemein");
const QString kVerzeichnisse = QStringLiteral("Verzeichnisse");
const QString kDarstellung = QStringLiteral("Darstellung");
const QString kBenutzer = QStringLiteral("Benutzer");
const QString kDatenbank = QStringLiteral("Datenbank");
const QString kDaten = QStringLiteral("Daten");
const QString kDialoge = QStringLiteral("Dialoge");
const QString kOptions = QStringLiteral("Options");
const QString kDiversesRegister = QStringLiteral("DiversesRegister");
const QString kMediaDir = QStringLiteral("Media-Dir");

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A stored directory with "\" means the same directory on every platform.
QString withSlashes(QString path)
{
#ifndef Q_OS_WIN
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return QDir::fromNativeSeparators(path);
}

void callIf(const std::function<void()> &f)
{
    if (f)
        f();
}

} // namespace

TConfiguration::TConfiguration(const QString &configFileIn)
{
    TConfigurationHost &host = configurationHost();
    TUserInterface &ui = userInterface();

    host.registerDragCursors();

    m_configFile = QFileInfo(configFileIn).absoluteFilePath();
    if (!QFileInfo(m_configFile).isFile())
        throw EConfiguration(QStringLiteral("Konfigurationsdatei \"") + native(m_configFile)
                             + QStringLiteral("\" konnte nicht geöffnet werden!"));
    const TIniFile file(m_configFile);
    if (!file.wasRead())
        throw EConfiguration(QStringLiteral("Konfigurationsdatei \"") + native(m_configFile)
                             + QStringLiteral("\" konnte nicht geöffnet werden!"));

    m_nextWindowTop = 0;
    m_nextWindowLeft = 0;
    m_programDirectory = ::programDirectory();
    ui.logMessage(QStringLiteral("currentPath: ") + native(m_programDirectory));

    readAllgemein(file);
    m_databaseDirectory = QFileInfo(m_configFile).absolutePath() + QLatin1Char('/');
    m_mediaDirectory = file.readString(kVerzeichnisse, kMediaDir, m_databaseDirectory + QStringLiteral("media/"));
    ui.logMessage(QStringLiteral("DB-Path: ") + native(m_databaseDirectory));
    ui.logMessage(QStringLiteral("Media-Path: ") + m_mediaDirectory);

    createMissingHelpLists(m_databaseDirectory);

    readDarstellung(file);
    readBenutzer(file);
    readDatenbank(file);
    readDaten(file);
    host.setStandardSearch(m_darstellung.KomplexeSuche);

    readDialoge(file);
    host.applyDialogStates(m_dialoge, file);

    readOptions(file);
    readDiversesRegister(file);
    m_graphOptions.read(file);
    m_druckAllgemein.read(file);
    for (TDruckListKind kind : kAllDruckListKinds)
        m_druckLists[int(kind)].read(file, kind);
    pushStoreSettings();

    resolveMediaDirectory();
    host.applyDisplaySettings(*this);

    const TDatabaseHooks &hooks = databaseHooks();
    if (m_datenbank.LogDBAktionen && hooks.openChangeLog) {
        hooks.openChangeLog(*this);
        m_changeLogOpen = true;
    }
    // ======== The tables: TheDatabase is created here. ========
    if (hooks.openTables) {
        try {
            hooks.openTables(*this);
        } catch (...) {
            if (m_changeLogOpen)
                callIf(hooks.closeChangeLog);
            throw;
        }
        m_tablesOpen = true;
    }
    host.setDatabaseMenusEnabled(true);
}

TConfiguration::~TConfiguration()
{
    const TDatabaseHooks &hooks = databaseHooks();
    // The owner closes the database first; a configuration given up without
    // that (command line, failed start) must still not leave tables open.
    if (m_tablesOpen)
        callIf(hooks.closeTables);
    TConfigurationHost &host = configurationHost();
    m_allgemein.Titel.clear();
    host.setCaption(captionText());
    host.setDatabaseMenusEnabled(false);
    if (m_changeLogOpen)
        callIf(hooks.closeChangeLog);
    if (TheConfiguration == this)
        TheConfiguration = nullptr;
}

// ---------------------------------------------------------------- reading

void TConfiguration::readAllgemein(const TIniFile &file)
{
    m_allgemein.Titel = file.readString(kAllgemein, QStringLiteral("Titel"), QString());
    m_allgemein.UseStartPerson = file.readBool(kAllgemein, QStringLiteral("UseStartPerson"), false);
    m_allgemein.StartPerson = file.readInteger(kAllgemein, QStringLiteral("StartPerson"), 0);
    m_allgemein.ShowWebDialog = file.readBool(kAllgemein, QStringLiteral("ShowWebDialog"), true);
    m_allgemein.ShowDruckDialog = file.readBool(kAllgemein, QStringLiteral("ShowDruckDialog"), true);
}

void TConfiguration::readDarstellung(const TIniFile &file)
{
    TDarstellungSettings &d = m_darstellung;
    d.StandardPersonenRegister = file.readInteger(kDarstellung, QStringLiteral("StandardPersonenRegister"), 0);
    d.NeueFenster = file.readBool(kDarstellung, QStringLiteral("NeueFenster"), true);
    d.PersonenAnsichtGross = file.readBool(kDarstellung, QStringLiteral("PersonenAnsichtGross"), false);
    d.Werkzeugleiste = file.readBool(kDarstellung, QStringLiteral("Werkzeugleiste"), true);
    d.Statuszeile = file.readBool(kDarstellung, QStringLiteral("Statuszeile"), true);
    d.KomplexeSuche = file.readBool(kDarstellung, QStringLiteral("KomplexeSuche"), false);
    d.MaxBaumGenerationen = file.readInteger(kDarstellung, QStringLiteral("MaxBaumGenerationen"), 20);
    d.JuedischeZeichen = file.readBool(kDarstellung, QStringLiteral("JuedischeZeichen"), false);
    d.SpecialFont = file.readBool(kDarstellung, QStringLiteral("SpecialFont"), false);
}

void TConfiguration::readBenutzer(const TIniFile &file)
{
    TBenutzerSettings &b = m_benutzer;
    b.GenealVerein = file.readString(kBenutzer, QStringLiteral("GenealVerein"), QString());
    b.MitgliedNr = file.readString(kBenutzer, QStringLiteral("MitgliedNr"), QString());
    b.Name = file.readString(kBenutzer, QStringLiteral("Name"), QString());
    b.Telefon = file.readString(kBenutzer, QStringLiteral("Telefon"), QString());
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        b.Adresse[i] = file.readString(kBenutzer, QStringLiteral("Adresse") + n, QString());
        b.Mail[i] = file.readString(kBenutzer, QStringLiteral("Mail") + n, QString());
        b.tinyText[i] = file.readString(kBenutzer, QStringLiteral("tinyText") + n, QString());
    }
}

void TConfiguration::readDatenbank(const TIniFile &file)
{
    m_datenbank.NurLesen = file.readBool(kDatenbank, QStringLiteral("NurLesen"), false);
    m_datenbank.LogDBAktionen = file.readBool(kDatenbank, QStringLiteral("LogDBAktionen"), true);
}

void TConfiguration::readDaten(const TIniFile &file)
{
    TDatenSettings &d = m_daten;
    d.AlternativDatum = file.readBool(kDaten, QStringLiteral("AlternativDatum"), false);
    d.Monatsname = file.readBool(kDaten, QStringLiteral("Monatsname"), false);
    d.FamNameAuto = file.readBool(kDaten, QStringLiteral("FamNameAuto"), true);
    d.FamNameBeide = file.readBool(kDaten, QStringLiteral("FamNameBeide"), false);
    d.FamNameListe = file.readBool(kDaten, QStringLiteral("FamNameListe"), false);
    d.NachnameGross = file.readBool(kDaten, QStringLiteral("NachnameGross"), false);
    d.DatumJahr = file.readBool(kDaten, QStringLiteral("DatumJahr"), false);
}

void TConfiguration::readDialoge(const TIniFile &file)
{
    TDialogeSettings &d = m_dialoge;
    d.SuchenSimpleVisible = file.readBool(kDialoge, QStringLiteral("SuchenSimpleVisible"), false);
    d.SuchenComplexVisible = file.readBool(kDialoge, QStringLiteral("SuchenComplexVisible"), false);
    d.FavoritenVisible = file.readBool(kDialoge, QStringLiteral("FavoritenVisible"), false);
    d.QuellenVisible = file.readBool(kDialoge, QStringLiteral("QuellenVisible"), false);
    d.SelectedPersonVisible = file.readBool(kDialoge, QStringLiteral("SelectedPersonVisible"), false);
}

void TConfiguration::readOptions(const TIniFile &file)
{
    m_options.clear();
    for (int i = 0; i < kOptionCount; ++i)
        m_options << file.readString(kOptions, QString::number(i), QString());
}

void TConfiguration::readDiversesRegister(const TIniFile &file)
{
    m_diversesTitel = file.readString(kDiversesRegister, QStringLiteral("Titel"), QStringLiteral("Diverses"));
    m_diversesTitles.clear();
    for (int i = 0;; ++i) {
        const QString key = QString::number(i);
        if (!file.valueExists(kDiversesRegister, key))
            break;
        m_diversesTitles << file.readString(kDiversesRegister, key, QString());
    }
}

void TConfiguration::resolveMediaDirectory()
{
    TUserInterface &ui = userInterface();
    const QString stored = m_mediaDirectory;
    if (stored.startsWith(QLatin1Char('\\')) || stored.startsWith(QLatin1Char('/'))
        || stored.contains(QLatin1Char(':'))) {
        m_mediaDirectory = withSlashes(stored);
        ui.logMessage(QStringLiteral("Absoluter Mediapath ok."));
    } else {
        m_mediaDirectory = m_databaseDirectory + withSlashes(stored);
        ui.logMessage(QStringLiteral("Relativer Mediapath ist nun: ") + native(m_mediaDirectory));
    }
    if (!m_mediaDirectory.endsWith(QLatin1Char('/'))) {
        m_mediaDirectory += QLatin1Char('/');
        ui.logMessage(QStringLiteral("MediaPath mit \\ erweitert :") + native(m_mediaDirectory));
    }
}

void TConfiguration::setMediaDirectory(const QString &directory)
{
    m_mediaDirectory = directory;
    resolveMediaDirectory();
}

void TConfiguration::pushStoreSettings() const
{
    TStoreSettings s;
    s.NachnameGross = m_daten.NachnameGross;
    s.FamNameListe = m_daten.FamNameListe;
    s.AlternativDatum = m_daten.AlternativDatum;
    s.DatumJahr = m_daten.DatumJahr;
    s.Monatsname = m_daten.Monatsname;
    s.sourceDetailSeparator = option(27, QStringLiteral(":"));
    s.sourceSeparator = option(28, QStringLiteral(";"));
    for (int i = 0; i < 8; ++i)
        s.keywordGroups[i] = optionBool(52 + i, i < 4);
    setStoreSettings(s);
}

void TConfiguration::setDaten(const TDatenSettings &daten)
{
    m_daten = daten;
    pushStoreSettings();
}

QString TConfiguration::captionText() const
{
    QString caption = QStringLiteral("Kinlore 6.0.15 ");
    if (!m_allgemein.Titel.isEmpty())
        caption += QStringLiteral(" - ") + m_allgemein.Titel;
    return caption;
}

// ---------------------------------------------------------------- options

QString TConfiguration::option(int index, const QString &defaultValue) const
{
    if (index < 0 || index >= m_options.size() || m_options[index].isEmpty())
        return defaultValue;
    return m_options[index];
}

int TConfiguration::optionInt(int index, int defaultValue) const
{
    bool ok = false;
    const int value = option(index).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool TConfiguration::optionBool(int index, bool defaultValue) const
{
    const QString text = option(index);
    if (text.isEmpty())
        return defaultValue;
    return text == QLatin1String("True");
}

void TConfiguration::setOption(int index, const QString &text)
{
    if (index < 0 || index >= kOptionCount)
        return;
    while (m_options.size() < kOptionCount)
        m_options << QString();
    m_options[index] = text;
    if (index == 27 || index == 28 || (index >= 52 && index <= 59))
        pushStoreSettings();
}

void TConfiguration::setOptionInt(int index, int value)
{
    setOption(index, QString::number(value));
}

void TConfiguration::setOptionBool(int index, bool flag)
{
    setOption(index, flag ? QStringLiteral("True") : QStringLiteral("False"));
}

// ---------------------------------------------------------------- lists and symbols

void TConfiguration::loadHelpList(THelpList kind, QStringList &strings) const
{
    strings = loadHelpListFile(helpListPath(m_databaseDirectory, kind));
}

QString TConfiguration::geburtSymbol() const
{
    return m_darstellung.SpecialFont ? QString(QChar(161)) : QStringLiteral("*");
}

QString TConfiguration::todSymbol() const
{
    if (m_darstellung.SpecialFont)
        return QString(QChar(m_darstellung.JuedischeZeichen ? 165 : 163));
    return m_darstellung.JuedischeZeichen ? QStringLiteral("^") : QStringLiteral("+");
}

QString TConfiguration::eheSymbol() const
{
    return m_darstellung.SpecialFont ? QString(QChar(169)) : QStringLiteral("oo");
}

QString TConfiguration::partnerschaftSymbol() const
{
    return m_darstellung.SpecialFont ? QString(QChar(174)) : QStringLiteral("o-o");
}

QString TConfiguration::scheidungSymbol() const
{
    return m_darstellung.SpecialFont ? QString(QChar(170)) : QStringLiteral("o|o");
}

void TConfiguration::writeLog(const QString &text) const
{
    const TDatabaseHooks &hooks = databaseHooks();
    if (m_changeLogOpen && hooks.writeLog)
        hooks.writeLog(text);
}

void TConfiguration::setLogDBAktionen(bool on)
{
    if (on == m_datenbank.LogDBAktionen)
        return;
    const TDatabaseHooks &hooks = databaseHooks();
    if (on) {
        m_datenbank.LogDBAktionen = false;
        if (hooks.openChangeLog)
            hooks.openChangeLog(*this);
        m_changeLogOpen = true;
        m_datenbank.LogDBAktionen = true;
    } else {
        if (m_changeLogOpen)
            callIf(hooks.closeChangeLog);
        m_changeLogOpen = false;
        m_datenbank.LogDBAktionen = false;
    }
}

// ---------------------------------------------------------------- saving

bool TConfiguration::commit(TIniFile &file) const
{
    if (file.updateFile())
        return true;
    userInterface().errorBox(QStringLiteral("Die Einstellungen konnten nicht in \"") + native(m_configFile)
                             + QStringLiteral("\" gespeichert werden!"));
    return false;
}

void TConfiguration::writeOptions(TIniFile &file) const
{
    for (int i = 0; i < kOptionCount; ++i)
        file.writeString(kOptions, QString::number(i), m_options.value(i));
}

void TConfiguration::writeDaten(TIniFile &file) const
{
    const TDatenSettings &d = m_daten;
    file.writeBool(kDaten, QStringLiteral("AlternativDatum"), d.AlternativDatum);
    file.writeBool(kDaten, QStringLiteral("Monatsname"), d.Monatsname);
    file.writeBool(kDaten, QStringLiteral("FamNameAuto"), d.FamNameAuto);
    file.writeBool(kDaten, QStringLiteral("FamNameBeide"), d.FamNameBeide);
    file.writeBool(kDaten, QStringLiteral("FamNameListe"), d.FamNameListe);
    file.writeBool(kDaten, QStringLiteral("NachnameGross"), d.NachnameGross);
    file.writeBool(kDaten, QStringLiteral("DatumJahr"), d.DatumJahr);
}

bool TConfiguration::saveOptions()
{
    TIniFile file(m_configFile);
    writeOptions(file);
    return commit(file);
}

bool TConfiguration::saveGeneralSettings()
{
    TIniFile file(m_configFile);
    file.writeString(kAllgemein, QStringLiteral("Titel"), m_allgemein.Titel);
    file.writeInteger(kAllgemein, QStringLiteral("StartPerson"), m_allgemein.StartPerson);
    file.writeBool(kAllgemein, QStringLiteral("UseStartPerson"), m_allgemein.UseStartPerson);
    file.writeBool(kAllgemein, QStringLiteral("ShowWebDialog"), m_allgemein.ShowWebDialog);
    file.writeBool(kAllgemein, QStringLiteral("ShowDruckDialog"), m_allgemein.ShowDruckDialog);
    file.writeBool(QStringLiteral("GrafikOptionen"), QStringLiteral("ShowDialog"), m_graphOptions.ShowDialog);
    file.writeString(kVerzeichnisse, kMediaDir, native(m_mediaDirectory));
    file.writeBool(kDatenbank, QStringLiteral("LogDBAktionen"), m_datenbank.LogDBAktionen);
    file.writeBool(kDatenbank, QStringLiteral("NurLesen"), m_datenbank.NurLesen);
    writeDaten(file);
    file.writeInteger(kDarstellung, QStringLiteral("MaxBaumGenerationen"), m_darstellung.MaxBaumGenerationen);
    file.writeBool(kDarstellung, QStringLiteral("JuedischeZeichen"), m_darstellung.JuedischeZeichen);
    file.writeBool(kDarstellung, QStringLiteral("SpecialFont"), m_darstellung.SpecialFont);
    writeOptions(file);
    file.writeInteger(kDarstellung, QStringLiteral("StandardPersonenRegister"), m_darstellung.StandardPersonenRegister);
    file.writeBool(kDarstellung, QStringLiteral("PersonenAnsichtGross"), m_darstellung.PersonenAnsichtGross);
    file.eraseSection(kDiversesRegister);
    file.writeString(kDiversesRegister, QStringLiteral("Titel"), m_diversesTitel);
    for (int i = 0; i < m_diversesTitles.size(); ++i)
        file.writeString(kDiversesRegister, QString::number(i), m_diversesTitles[i]);
    return commit(file);
}

bool TConfiguration::saveDisplaySettings()
{
    TIniFile file(m_configFile);
    file.writeBool(kDarstellung, QStringLiteral("NeueFenster"), m_darstellung.NeueFenster);
    file.writeBool(kDarstellung, QStringLiteral("Werkzeugleiste"), m_darstellung.Werkzeugleiste);
    file.writeBool(kDarstellung, QStringLiteral("Statuszeile"), m_darstellung.Statuszeile);
    file.writeBool(kDarstellung, QStringLiteral("KomplexeSuche"), m_darstellung.KomplexeSuche);
    const TBenutzerSettings &b = m_benutzer;
    file.writeString(kBenutzer, QStringLiteral("GenealVerein"), b.GenealVerein);
    file.writeString(kBenutzer, QStringLiteral("MitgliedNr"), b.MitgliedNr);
    file.writeString(kBenutzer, QStringLiteral("Name"), b.Name);
    file.writeString(kBenutzer, QStringLiteral("Telefon"), b.Telefon);
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        file.writeString(kBenutzer, QStringLiteral("Adresse") + n, b.Adresse[i]);
        file.writeString(kBenutzer, QStringLiteral("Mail") + n, b.Mail[i]);
        file.writeString(kBenutzer, QStringLiteral("tinyText") + n, b.tinyText[i]);
    }
    return commit(file);
}

bool TConfiguration::savePrintSettings()
{
    TIniFile file(m_configFile);
    m_druckAllgemein.write(file);
    for (TDruckListKind kind : kAllDruckListKinds)
        m_druckLists[int(kind)].write(file, kind);
    return commit(file);
}

bool TConfiguration::saveGraphSettings()
{
    TIniFile file(m_configFile);
    m_graphOptions.write(file);
    return commit(file);
}

bool TConfiguration::saveDialogStates()
{
    TIniFile file(m_configFile);
    configurationHost().saveDialogStates(file, m_dialoge);
    const TDialogeSettings &d = m_dialoge;
    file.writeBool(kDialoge, QStringLiteral("SuchenSimpleVisible"), d.SuchenSimpleVisible);
    file.writeBool(kDialoge, QStringLiteral("SuchenComplexVisible"), d.SuchenComplexVisible);
    file.writeBool(kDialoge, QStringLiteral("FavoritenVisible"), d.FavoritenVisible);
    file.writeBool(kDialoge, QStringLiteral("QuellenVisible"), d.QuellenVisible);
    file.writeBool(kDialoge, QStringLiteral("SelectedPersonVisible"), d.SelectedPersonVisible);
    return commit(file);
}

// ---------------------------------------------------------------- open and close

void TConfiguration::afterOpen()
{
    TConfigurationHost &host = configurationHost();
    const TDatabaseHooks &hooks = databaseHooks();
    host.loadPersonSelection();
    host.refreshSelectionWindow();
    const bool keyTableCreated = hooks.keyTableCreated && hooks.keyTableCreated();
    if (keyTableCreated) {
        TIniFile file(m_configFile);
        file.writeInteger(QStringLiteral("SchnelleSuche"), QStringLiteral("Suchfeld"), 7);
        commit(file);
    }
    host.readSearchSettings(TIniFile(m_configFile));
    if (keyTableCreated) {
        host.showKeywordDialogFirstOpening();
        callIf(hooks.clearKeyTableCreated);
    }
}

bool TConfiguration::closeDatabase()
{
    TConfigurationHost &host = configurationHost();
    saveDialogStates();
    if (!host.closeChildWindows())
        return false;
    host.savePersonSelection();
    if (m_tablesOpen) {
        callIf(databaseHooks().closeTables);
        m_tablesOpen = false;
    }
    host.clearWindowsAfterClose();
    return true;
}

TConfiguration &openConfiguration(const QString &configFile)
{
    Q_ASSERT(!TheConfiguration);
    TheConfiguration = new TConfiguration(configFile);
    return *TheConfiguration;
}

bool closeConfiguration()
{
    if (!TheConfiguration)
        return true;
    if (!TheConfiguration->closeDatabase())
        return false;
    delete TheConfiguration;   // resets TheConfiguration
    return true;
}
