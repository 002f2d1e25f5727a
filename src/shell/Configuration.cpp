/*
 * Reads every section of the database's configuration file in a fixed order, derives the database
 * and media directories, and passes the data-related settings to the store. It then opens the
 * change log and the tables through the installed hooks, while the host window follows each step.
 * The option and data setters keep the store in step through pushStoreSettings. Each save method
 * reopens the file, writes only its own sections and finishes through commit, which either logs
 * the failure or shows an error box. closeDatabase must succeed before the object is deleted;
 * closeConfiguration does both, and the destructor resets the global pointer.
 */
#include "shell/Configuration.h"
#include "base/JobRunner.h"
#include "shell/ConfigurationHost.h"
#include "base/ConfigurationError.h"
#include "base/IniFile.h"
#include "base/ProgramDirectory.h"
#include "store/StoreSettings.h"
#include "base/UserInterface.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// Assigned by openConfiguration only after construction succeeds; the destructor of that object
// sets it back to null.
TConfiguration *TheConfiguration = nullptr;

namespace {

// Section names of the configuration file; kMediaDir is a key inside [Verzeichnisse].
const QString kAllgemein = u"Allgemein"_s;
const QString kVerzeichnisse = u"Verzeichnisse"_s;
const QString kDarstellung = u"Darstellung"_s;
const QString kBenutzer = u"Benutzer"_s;
const QString kDatenbank = u"Datenbank"_s;
const QString kDaten = u"Daten"_s;
const QString kDialoge = u"Dialoge"_s;
const QString kOptions = u"Options"_s;
const QString kDiversesRegister = u"DiversesRegister"_s;
const QString kMediaDir = u"Media-Dir"_s;

// Used for log and error texts and when the media directory is saved, so paths on Windows show
// backslashes there.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A stored directory with "\" means the same directory on every platform.
QString withSlashes(QString path)
{
#ifndef Q_OS_WIN
    // Elsewhere a backslash is not a separator, so it is turned into "/" first: "media\bilder"
    // becomes "media/bilder". On Windows, fromNativeSeparators does the same conversion.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return QDir::fromNativeSeparators(path);
}

// Runs an optional hook only when it is set, so an unset hook does nothing.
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

    // Made absolute so that the database directory derived from it below does not depend on the
    // current directory.
    m_configFile = QFileInfo(configFileIn).absoluteFilePath();
    // Checked before parsing, so a missing path or a directory gives the same message as an
    // unreadable file.
    if (!QFileInfo(m_configFile).isFile())
        throw EConfiguration(u"Konfigurationsdatei \""_s + native(m_configFile)
                             + u"\" konnte nicht geöffnet werden!"_s);
    const TIniFile file(m_configFile);
    if (!file.wasRead())
        throw EConfiguration(u"Konfigurationsdatei \""_s + native(m_configFile)
                             + u"\" konnte nicht geöffnet werden!"_s);

    m_nextWindowTop = 0;
    m_nextWindowLeft = 0;
    m_programDirectory = ::programDirectory();
    ui.logMessage(u"currentPath: "_s + native(m_programDirectory));

    readAllgemein(file);
    // The database directory is the folder of the configuration file with a trailing slash, e.g.
    // "/data/familie.kl" gives "/data/".
    m_databaseDirectory = QFileInfo(m_configFile).absolutePath() + QLatin1Char('/');
    // Kept as stored here; resolveMediaDirectory turns it into an absolute path further down. The
    // default is already absolute.
    m_mediaDirectory = file.readString(kVerzeichnisse, kMediaDir, m_databaseDirectory + u"media/"_s);
    ui.logMessage(u"DB-Path: "_s + native(m_databaseDirectory));
    ui.logMessage(u"Media-Path: "_s + m_mediaDirectory);

    // Needs m_databaseDirectory, so it cannot move above the line that derives it.
    createMissingHelpLists(m_databaseDirectory);

    readDarstellung(file);
    readBenutzer(file);
    readDatenbank(file);
    readDaten(file);
    // Depends on readDarstellung having filled m_darstellung.
    host.setStandardSearch(m_darstellung.KomplexeSuche);

    readDialoge(file);
    // Needs m_dialoge filled by the previous line; the host also gets the file to read its own
    // sections.
    host.applyDialogStates(m_dialoge, file);

    readOptions(file);
    readDiversesRegister(file);
    m_graphOptions.read(file);
    m_druckAllgemein.read(file);
    // One print list block per kind, stored in m_druckLists at the enum's integer value.
    for (TDruckListKind kind : kAllDruckListKinds)
        m_druckLists[int(kind)].read(file, kind);
    // Needs readDaten and readOptions done, because it reads m_daten and options 27, 28 and 52-59.
    // The media directory is still the raw stored text here; resolveMediaDirectory pushes again
    // with the resolved one.
    pushStoreSettings();

    resolveMediaDirectory();
    // Runs after everything is read and the media directory is resolved, so the host sees the
    // final values.
    host.applyDisplaySettings(*this);

    const TDatabaseHooks &hooks = databaseHooks();
    // The log opens before the tables. It is skipped when logging is off or no hook is installed;
    // m_changeLogOpen records whether it must later be closed.
    if (m_datenbank.LogDBAktionen && hooks.openChangeLog) {
        hooks.openChangeLog(*this);
        m_changeLogOpen = true;
    }
    // ======== The tables: TheDatabase is created here. ========
    if (hooks.openTables) {
        // A throw here means construction never finished, so the destructor will not run; the
        // change log opened above is therefore closed in the catch before the exception goes on.
        try {
            hooks.openTables(*this);
        } catch (...) {
            if (m_changeLogOpen)
                callIf(hooks.closeChangeLog);
            throw;
        }
        // Set only after openTables returned, so the destructor and closeDatabase close only
        // tables that were really opened.
        m_tablesOpen = true;
        // Asked only once the tables are open. NurLesen is changed in memory so the rest of the
        // program treats the database as read-only, and commit later only logs failed saves.
        if (hooks.readOnly && hooks.readOnly()) {
            // As if the ".kl" said NurLesen: the windows show, never edit.
            m_readOnlyDirectory = true;
            m_datenbank.NurLesen = true;
            ui.showStatus(kReadOnlyDatabaseNotice);
        }
    }
    // Reached only when no earlier step threw.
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
    // With the title cleared, captionText yields just the fixed program text, which the host then
    // shows as the caption.
    m_allgemein.Titel.clear();
    host.setCaption(captionText());
    host.setDatabaseMenusEnabled(false);
    // The change log closes after the tables, the reverse of the opening order.
    if (m_changeLogOpen)
        callIf(hooks.closeChangeLog);
    // Checked so that destroying a configuration other than the global one leaves the pointer
    // alone; closeConfiguration relies on this reset.
    if (TheConfiguration == this)
        TheConfiguration = nullptr;
}

// ---------------------------------------------------------------- reading

void TConfiguration::readAllgemein(const TIniFile &file)
{
    m_allgemein.Titel = file.readString(kAllgemein, u"Titel"_s, QString());
    m_allgemein.UseStartPerson = file.readBool(kAllgemein, u"UseStartPerson"_s, false);
    m_allgemein.StartPerson = file.readInteger(kAllgemein, u"StartPerson"_s, 0);
    m_allgemein.ShowWebDialog = file.readBool(kAllgemein, u"ShowWebDialog"_s, true);
    m_allgemein.ShowDruckDialog = file.readBool(kAllgemein, u"ShowDruckDialog"_s, true);
}

void TConfiguration::readDarstellung(const TIniFile &file)
{
    TDarstellungSettings &d = m_darstellung;
    d.StandardPersonenRegister = file.readInteger(kDarstellung, u"StandardPersonenRegister"_s, 0);
    d.NeueFenster = file.readBool(kDarstellung, u"NeueFenster"_s, true);
    d.PersonenAnsichtGross = file.readBool(kDarstellung, u"PersonenAnsichtGross"_s, false);
    d.Werkzeugleiste = file.readBool(kDarstellung, u"Werkzeugleiste"_s, true);
    d.Statuszeile = file.readBool(kDarstellung, u"Statuszeile"_s, true);
    d.KomplexeSuche = file.readBool(kDarstellung, u"KomplexeSuche"_s, false);
    d.MaxBaumGenerationen = file.readInteger(kDarstellung, u"MaxBaumGenerationen"_s, 20);
    d.JuedischeZeichen = file.readBool(kDarstellung, u"JuedischeZeichen"_s, false);
    d.SpecialFont = file.readBool(kDarstellung, u"SpecialFont"_s, false);
}

void TConfiguration::readBenutzer(const TIniFile &file)
{
    TBenutzerSettings &b = m_benutzer;
    b.GenealVerein = file.readString(kBenutzer, u"GenealVerein"_s, QString());
    b.MitgliedNr = file.readString(kBenutzer, u"MitgliedNr"_s, QString());
    b.Name = file.readString(kBenutzer, u"Name"_s, QString());
    b.Telefon = file.readString(kBenutzer, u"Telefon"_s, QString());
    // Keys are numbered from 1 while the arrays are indexed from 0: i = 0 reads "Adresse1",
    // "Mail1" and "tinyText1".
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        b.Adresse[i] = file.readString(kBenutzer, u"Adresse"_s + n, QString());
        b.Mail[i] = file.readString(kBenutzer, u"Mail"_s + n, QString());
        b.tinyText[i] = file.readString(kBenutzer, u"tinyText"_s + n, QString());
    }
}

void TConfiguration::readDatenbank(const TIniFile &file)
{
    m_datenbank.NurLesen = file.readBool(kDatenbank, u"NurLesen"_s, false);
    m_datenbank.LogDBAktionen = file.readBool(kDatenbank, u"LogDBAktionen"_s, true);
}

void TConfiguration::readDaten(const TIniFile &file)
{
    TDatenSettings &d = m_daten;
    d.AlternativDatum = file.readBool(kDaten, u"AlternativDatum"_s, false);
    d.Monatsname = file.readBool(kDaten, u"Monatsname"_s, false);
    d.FamNameAuto = file.readBool(kDaten, u"FamNameAuto"_s, true);
    d.FamNameBeide = file.readBool(kDaten, u"FamNameBeide"_s, false);
    d.FamNameListe = file.readBool(kDaten, u"FamNameListe"_s, false);
    d.NachnameGross = file.readBool(kDaten, u"NachnameGross"_s, false);
    d.DatumJahr = file.readBool(kDaten, u"DatumJahr"_s, false);
}

void TConfiguration::readDialoge(const TIniFile &file)
{
    TDialogeSettings &d = m_dialoge;
    d.SuchenSimpleVisible = file.readBool(kDialoge, u"SuchenSimpleVisible"_s, false);
    d.SuchenComplexVisible = file.readBool(kDialoge, u"SuchenComplexVisible"_s, false);
    d.FavoritenVisible = file.readBool(kDialoge, u"FavoritenVisible"_s, false);
    d.QuellenVisible = file.readBool(kDialoge, u"QuellenVisible"_s, false);
    d.SelectedPersonVisible = file.readBool(kDialoge, u"SelectedPersonVisible"_s, false);
}

void TConfiguration::readOptions(const TIniFile &file)
{
    // The list always ends with kOptionCount entries. An absent key reads as empty, which option()
    // turns into the caller's default.
    m_options.clear();
    for (int i = 0; i < kOptionCount; ++i)
        m_options << file.readString(kOptions, QString::number(i), QString());
}

void TConfiguration::readDiversesRegister(const TIniFile &file)
{
    m_diversesTitel = file.readString(kDiversesRegister, u"Titel"_s, u"Diverses"_s);
    m_diversesTitles.clear();
    // Reads keys "0", "1", … until the first absent one, so a gap ends the list: keys 0, 1 and 3
    // give two titles.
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
    // A leading slash or backslash, or any colon, counts as absolute, e.g. "C:\Bilder" or
    // "/srv/media"; anything else is relative to the database directory.
    if (stored.startsWith(QLatin1Char('\\')) || stored.startsWith(QLatin1Char('/'))
        || stored.contains(QLatin1Char(':'))) {
        m_mediaDirectory = withSlashes(stored);
        ui.logMessage(u"Absoluter Mediapath ok."_s);
    } else {
        // E.g. the stored value "media\fotos" with database directory "/data/" becomes
        // "/data/media/fotos"; the trailing slash is added below.
        m_mediaDirectory = m_databaseDirectory + withSlashes(stored);
        ui.logMessage(u"Relativer Mediapath ist nun: "_s + native(m_mediaDirectory));
    }
    // Keeps the trailing slash the directories rely on: "/data/media/fotos" becomes
    // "/data/media/fotos/".
    if (!m_mediaDirectory.endsWith(QLatin1Char('/'))) {
        m_mediaDirectory += QLatin1Char('/');
        ui.logMessage(u"MediaPath mit \\ erweitert :"_s + native(m_mediaDirectory));
    }
    // The records resolve relative media names (TMedia::absoluteFile)
    // against the directory the settings carry.
    pushStoreSettings();
}

void TConfiguration::setMediaDirectory(const QString &directory)
{
    // Stored as given, then resolved the same way as the value read at opening, which also pushes
    // it to the store.
    m_mediaDirectory = directory;
    resolveMediaDirectory();
}

// Rebuilt from the current members on every call and handed to the store as a whole.
void TConfiguration::pushStoreSettings() const
{
    TStoreSettings s;
    s.NachnameGross = m_daten.NachnameGross;
    s.FamNameListe = m_daten.FamNameListe;
    s.AlternativDatum = m_daten.AlternativDatum;
    s.DatumJahr = m_daten.DatumJahr;
    s.Monatsname = m_daten.Monatsname;
    // An empty stored option falls back to these separators.
    s.sourceDetailSeparator = option(27, u":"_s);
    s.sourceSeparator = option(28, u";"_s);
    s.mediaDirectory = m_mediaDirectory;
    // Options 52 to 59 become eight keyword group flags. When an option is empty, groups 0 to 3
    // (options 52 to 55) default to true and the rest to false.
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
    QString caption = u"Kinlore 6.0.15 "_s;
    // Without a title only the fixed text is returned; the destructor clears the title to get that
    // bare caption.
    if (!m_allgemein.Titel.isEmpty())
        caption += u" - "_s + m_allgemein.Titel;
    return caption;
}

// ---------------------------------------------------------------- options

QString TConfiguration::option(int index, const QString &defaultValue) const
{
    // Out of range and empty both yield the default, so a stored empty text cannot be told apart
    // from an unset option.
    if (index < 0 || index >= m_options.size() || m_options[index].isEmpty())
        return defaultValue;
    return m_options[index];
}

int TConfiguration::optionInt(int index, int defaultValue) const
{
    bool ok = false;
    // Trimmed before parsing: " 12 " gives 12, while "12a" or an empty text fails and gives the
    // default.
    const int value = option(index).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool TConfiguration::optionBool(int index, bool defaultValue) const
{
    const QString text = option(index);
    if (text.isEmpty())
        return defaultValue;
    // Only the exact text "True" is true. Any other non-empty text, such as "true" or "1", gives
    // false rather than the default.
    return text == QLatin1String("True");
}

void TConfiguration::setOption(int index, const QString &text)
{
    // Indexes outside 0 to kOptionCount - 1 are ignored without notice.
    if (index < 0 || index >= kOptionCount)
        return;
    // Pads the list so that the assignment below stays in range even if the list is shorter.
    while (m_options.size() < kOptionCount)
        m_options << QString();
    m_options[index] = text;
    // Only the indexes read by pushStoreSettings trigger a push to the store.
    if (index == 27 || index == 28 || (index >= 52 && index <= 59))
        pushStoreSettings();
}

void TConfiguration::setOptionInt(int index, int value)
{
    setOption(index, QString::number(value));
}

void TConfiguration::setOptionBool(int index, bool flag)
{
    // Writes the exact spellings that optionBool expects.
    setOption(index, flag ? u"True"_s : u"False"_s);
}

// ---------------------------------------------------------------- lists and symbols

void TConfiguration::loadHelpList(THelpList kind, QStringList &strings) const
{
    strings = loadHelpListFile(helpListPath(m_databaseDirectory, kind));
}

QString TConfiguration::geburtSymbol() const
{
    return m_darstellung.SpecialFont ? QString(QChar(161)) : u"*"_s;
}

QString TConfiguration::todSymbol() const
{
    // SpecialFont chooses font character codes over plain text; in either case JuedischeZeichen
    // chooses the second of the two symbols.
    if (m_darstellung.SpecialFont)
        return QString(QChar(m_darstellung.JuedischeZeichen ? 165 : 163));
    return m_darstellung.JuedischeZeichen ? u"^"_s : u"+"_s;
}

QString TConfiguration::eheSymbol() const
{
    return m_darstellung.SpecialFont ? QString(QChar(169)) : u"oo"_s;
}

QString TConfiguration::partnerschaftSymbol() const
{
    return m_darstellung.SpecialFont ? QString(QChar(174)) : u"o-o"_s;
}

QString TConfiguration::scheidungSymbol() const
{
    return m_darstellung.SpecialFont ? QString(QChar(170)) : u"o|o"_s;
}

void TConfiguration::writeLog(const QString &text) const
{
    // The text is dropped silently when the log is closed or no writeLog hook exists.
    const TDatabaseHooks &hooks = databaseHooks();
    if (m_changeLogOpen && hooks.writeLog)
        hooks.writeLog(text);
}

void TConfiguration::setLogDBAktionen(bool on)
{
    // With no change there is no open or close, so the log is never opened twice, nor closed when
    // it is not open.
    if (on == m_datenbank.LogDBAktionen)
        return;
    const TDatabaseHooks &hooks = databaseHooks();
    if (on) {
        // Kept false during openChangeLog, so a throw leaves both the setting and m_changeLogOpen
        // off.
        m_datenbank.LogDBAktionen = false;
        if (hooks.openChangeLog)
            hooks.openChangeLog(*this);
        m_changeLogOpen = true;
        m_datenbank.LogDBAktionen = true;
    } else {
        // Closes only a log this object opened; both flags end false either way.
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
    // In a read-only directory the failure is expected, so it only goes to the log, without an
    // error box.
    if (m_readOnlyDirectory) {
        // Said once when the database opened; not again at every close.
        userInterface().logMessage(u"Die Einstellungen werden nicht gespeichert. "_s + file.errorString());
        return false;
    }
    // The writer's text names the file and the cause.
    userInterface().errorBox(u"Die Einstellungen konnten nicht gespeichert werden. "_s + file.errorString());
    return false;
}

void TConfiguration::writeOptions(TIniFile &file) const
{
    // QStringList::value gives an empty text for a missing index, so all kOptionCount keys are
    // always written.
    for (int i = 0; i < kOptionCount; ++i)
        file.writeString(kOptions, QString::number(i), m_options.value(i));
}

void TConfiguration::writeDaten(TIniFile &file) const
{
    const TDatenSettings &d = m_daten;
    file.writeBool(kDaten, u"AlternativDatum"_s, d.AlternativDatum);
    file.writeBool(kDaten, u"Monatsname"_s, d.Monatsname);
    file.writeBool(kDaten, u"FamNameAuto"_s, d.FamNameAuto);
    file.writeBool(kDaten, u"FamNameBeide"_s, d.FamNameBeide);
    file.writeBool(kDaten, u"FamNameListe"_s, d.FamNameListe);
    file.writeBool(kDaten, u"NachnameGross"_s, d.NachnameGross);
    file.writeBool(kDaten, u"DatumJahr"_s, d.DatumJahr);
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
    file.writeString(kAllgemein, u"Titel"_s, m_allgemein.Titel);
    file.writeInteger(kAllgemein, u"StartPerson"_s, m_allgemein.StartPerson);
    file.writeBool(kAllgemein, u"UseStartPerson"_s, m_allgemein.UseStartPerson);
    file.writeBool(kAllgemein, u"ShowWebDialog"_s, m_allgemein.ShowWebDialog);
    file.writeBool(kAllgemein, u"ShowDruckDialog"_s, m_allgemein.ShowDruckDialog);
    file.writeBool(u"GrafikOptionen"_s, u"ShowDialog"_s, m_graphOptions.ShowDialog);
    // Saves the resolved absolute directory in native form, so a relative value read at opening is
    // written back as absolute. On Windows it carries backslashes, which withSlashes reads back
    // correctly.
    file.writeString(kVerzeichnisse, kMediaDir, native(m_mediaDirectory));
    file.writeBool(kDatenbank, u"LogDBAktionen"_s, m_datenbank.LogDBAktionen);
    file.writeBool(kDatenbank, u"NurLesen"_s, m_datenbank.NurLesen);
    writeDaten(file);
    file.writeInteger(kDarstellung, u"MaxBaumGenerationen"_s, m_darstellung.MaxBaumGenerationen);
    file.writeBool(kDarstellung, u"JuedischeZeichen"_s, m_darstellung.JuedischeZeichen);
    file.writeBool(kDarstellung, u"SpecialFont"_s, m_darstellung.SpecialFont);
    writeOptions(file);
    file.writeInteger(kDarstellung, u"StandardPersonenRegister"_s, m_darstellung.StandardPersonenRegister);
    file.writeBool(kDarstellung, u"PersonenAnsichtGross"_s, m_darstellung.PersonenAnsichtGross);
    // The section is cleared first so that titles beyond the new list size do not remain;
    // readDiversesRegister would otherwise read them back.
    file.eraseSection(kDiversesRegister);
    file.writeString(kDiversesRegister, u"Titel"_s, m_diversesTitel);
    for (int i = 0; i < m_diversesTitles.size(); ++i)
        file.writeString(kDiversesRegister, QString::number(i), m_diversesTitles[i]);
    return commit(file);
}

bool TConfiguration::saveDisplaySettings()
{
    TIniFile file(m_configFile);
    file.writeBool(kDarstellung, u"NeueFenster"_s, m_darstellung.NeueFenster);
    file.writeBool(kDarstellung, u"Werkzeugleiste"_s, m_darstellung.Werkzeugleiste);
    file.writeBool(kDarstellung, u"Statuszeile"_s, m_darstellung.Statuszeile);
    file.writeBool(kDarstellung, u"KomplexeSuche"_s, m_darstellung.KomplexeSuche);
    const TBenutzerSettings &b = m_benutzer;
    file.writeString(kBenutzer, u"GenealVerein"_s, b.GenealVerein);
    file.writeString(kBenutzer, u"MitgliedNr"_s, b.MitgliedNr);
    file.writeString(kBenutzer, u"Name"_s, b.Name);
    file.writeString(kBenutzer, u"Telefon"_s, b.Telefon);
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        file.writeString(kBenutzer, u"Adresse"_s + n, b.Adresse[i]);
        file.writeString(kBenutzer, u"Mail"_s + n, b.Mail[i]);
        file.writeString(kBenutzer, u"tinyText"_s + n, b.tinyText[i]);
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
    // The host runs first: it writes its windows' sections and updates m_dialoge with which
    // windows are open, and the lines below store those updated flags.
    configurationHost().saveDialogStates(file, m_dialoge);
    const TDialogeSettings &d = m_dialoge;
    file.writeBool(kDialoge, u"SuchenSimpleVisible"_s, d.SuchenSimpleVisible);
    file.writeBool(kDialoge, u"SuchenComplexVisible"_s, d.SuchenComplexVisible);
    file.writeBool(kDialoge, u"FavoritenVisible"_s, d.FavoritenVisible);
    file.writeBool(kDialoge, u"QuellenVisible"_s, d.QuellenVisible);
    file.writeBool(kDialoge, u"SelectedPersonVisible"_s, d.SelectedPersonVisible);
    return commit(file);
}

// ---------------------------------------------------------------- open and close

void TConfiguration::afterOpen()
{
    TConfigurationHost &host = configurationHost();
    const TDatabaseHooks &hooks = databaseHooks();
    host.loadPersonSelection();
    host.refreshSelectionWindow();
    // Asked once; both branches below use this result.
    const bool keyTableCreated = hooks.keyTableCreated && hooks.keyTableCreated();
    if (keyTableCreated) {
        // The key is written and committed before the search settings are read from a fresh file,
        // so the search windows see it.
        TIniFile file(m_configFile);
        file.writeInteger(u"SchnelleSuche"_s, u"Suchfeld"_s, 7);
        commit(file);
    }
    host.readSearchSettings(TIniFile(m_configFile));
    if (keyTableCreated) {
        host.showKeywordDialogFirstOpening();
        // Cleared after the dialog so that it appears only on this first opening.
        callIf(hooks.clearKeyTableCreated);
    }
}

bool TConfiguration::closeDatabase()
{
    TConfigurationHost &host = configurationHost();
    // Runs while the child windows still exist, so the host can collect their state; it happens
    // even when closing is then refused.
    saveDialogStates();
    // A window that refuses ends the close with the tables still open.
    if (!host.closeChildWindows())
        return false;
    host.savePersonSelection();
    // m_tablesOpen is cleared so that the destructor does not close the tables a second time.
    if (m_tablesOpen) {
        callIf(databaseHooks().closeTables);
        m_tablesOpen = false;
    }
    host.clearWindowsAfterClose();
    return true;
}

TConfiguration &openConfiguration(const QString &configFile)
{
    // The previous configuration must already be closed.
    Q_ASSERT(!TheConfiguration);
    // If the constructor throws, the assignment never happens and the global stays null.
    TheConfiguration = new TConfiguration(configFile);
    return *TheConfiguration;
}

bool closeConfiguration()
{
    // Having nothing open counts as success.
    if (!TheConfiguration)
        return true;
    // Never under a running job: it still holds the tables. The job is asked
    // to stop; whoever wanted the close tries again after it.
    if (jobRunner().isRunning()) {
        jobRunner().requestStop();
        userInterface().showStatus(u"„%1“ wird beendet. Danach kann die Datenbank geschlossen werden."_s
                                       .arg(jobRunner().runningCaption()));
        return false;
    }
    // On refusal the configuration stays alive and installed.
    if (!TheConfiguration->closeDatabase())
        return false;
    delete TheConfiguration;   // resets TheConfiguration
    return true;
}
