#pragma once
#include "shell/DruckOptions.h"
#include "shell/GraphOptions.h"
#include "store/HelpLists.h"

#include <QString>
#include <QStringList>

#include <array>

using namespace Qt::StringLiterals;

class TIniFile;

// The settings of the configuration file, one struct per section; members
// carry the key names.
struct TAllgemeinSettings
{
    QString Titel;
    bool UseStartPerson = false;
    int StartPerson = 0;
    bool ShowWebDialog = true;
    bool ShowDruckDialog = true;
};

struct TDarstellungSettings
{
    int StandardPersonenRegister = 0;   // 0 "Person" … 5 "Diverses"
    bool NeueFenster = true;
    bool PersonenAnsichtGross = false;
    bool Werkzeugleiste = true;
    bool Statuszeile = true;
    bool KomplexeSuche = false;
    int MaxBaumGenerationen = 20;
    bool JuedischeZeichen = false;
    bool SpecialFont = false;
};

struct TBenutzerSettings
{
    QString GenealVerein;
    QString MitgliedNr;
    QString Name;
    QString Telefon;
    std::array<QString, 4> Adresse;    // Adresse1 … Adresse4
    std::array<QString, 4> Mail;       // Mail1 … Mail4
    std::array<QString, 4> tinyText;   // tinyText1 … tinyText4
};

struct TDatenbankSettings
{
    bool NurLesen = false;
    bool LogDBAktionen = true;
};

struct TDatenSettings
{
    bool AlternativDatum = false;
    bool Monatsname = false;
    bool FamNameAuto = true;
    bool FamNameBeide = false;
    bool FamNameListe = false;
    bool NachnameGross = false;
    bool DatumJahr = false;
};

struct TDialogeSettings
{
    bool SuchenSimpleVisible = false;
    bool SuchenComplexVisible = false;
    bool FavoritenVisible = false;
    bool QuellenVisible = false;
    bool SelectedPersonVisible = false;
};

// The settings of the open database, read from its ".kl" file.
//
// Construction opens the database in twelve steps: it reads the file, makes
// the help lists, opens the change log and the tables (through
// databaseHooks()) and lets the main window follow (through
// configurationHost()); it raises EConfiguration and leaves nothing open when
// a step fails. closeDatabase() closes the windows and the tables; the owner
// then destroys the object.
//
// Directories always end with "/" and use "/" inside; a media directory
// stored with "\" (by older versions or on Windows) is read as the same
// directory. Whenever the data display settings or the options 27, 28 and
// 52-59 are read or changed, they are handed to the data store
// (setStoreSettings).
class TConfiguration
{
public:
    // Opens the database whose configuration file is `configFile`.
    explicit TConfiguration(const QString &configFile);
    ~TConfiguration();
    TConfiguration(const TConfiguration &) = delete;
    TConfiguration &operator=(const TConfiguration &) = delete;

    QString configFile() const { return m_configFile; }
    QString programDirectory() const { return m_programDirectory; }
    QString databaseDirectory() const { return m_databaseDirectory; }
    QString mediaDirectory() const { return m_mediaDirectory; }
    // Takes a media directory as stored (absolute or relative to the
    // database directory) and resolves it as opening does.
    void setMediaDirectory(const QString &directory);

    // "Kinlore 6.0.15 " and, with a title, " - " and the title.
    QString captionText() const;

    TAllgemeinSettings &allgemein() { return m_allgemein; }
    const TAllgemeinSettings &allgemein() const { return m_allgemein; }
    TDarstellungSettings &darstellung() { return m_darstellung; }
    const TDarstellungSettings &darstellung() const { return m_darstellung; }
    TBenutzerSettings &benutzer() { return m_benutzer; }
    const TBenutzerSettings &benutzer() const { return m_benutzer; }
    TDatenbankSettings &datenbank() { return m_datenbank; }
    const TDatenbankSettings &datenbank() const { return m_datenbank; }
    // The database directory cannot be written, so the tables opened
    // read-only: datenbank().NurLesen is set (not saved), the status line
    // said kReadOnlyDatabaseNotice, and settings that cannot be saved are
    // only logged.
    bool readOnlyDirectory() const { return m_readOnlyDirectory; }
    TDialogeSettings &dialoge() { return m_dialoge; }
    const TDialogeSettings &dialoge() const { return m_dialoge; }
    // The data settings go to the data store as well, so they only change
    // through setDaten.
    const TDatenSettings &daten() const { return m_daten; }
    void setDaten(const TDatenSettings &daten);

    TGraphOptions &graphOptions() { return m_graphOptions; }
    const TGraphOptions &graphOptions() const { return m_graphOptions; }
    TDruckAllgemeinOptions &druckAllgemeinOptions() { return m_druckAllgemein; }
    const TDruckAllgemeinOptions &druckAllgemeinOptions() const { return m_druckAllgemein; }
    TDruckListOptions &druckListOptions(TDruckListKind kind) { return m_druckLists[int(kind)]; }
    const TDruckListOptions &druckListOptions(TDruckListKind kind) const { return m_druckLists[int(kind)]; }

    // --- the option list, indexes 0 to 60. Each reader gives its own
    // default: it applies when the stored text is empty or does not parse,
    // and for an index outside the list. Booleans are stored "True"/"False".
    static constexpr int kOptionCount = 61;
    QString option(int index, const QString &defaultValue = QString()) const;
    int optionInt(int index, int defaultValue) const;
    bool optionBool(int index, bool defaultValue) const;
    // Indexes outside the list are ignored.
    void setOption(int index, const QString &text);
    void setOptionInt(int index, int value);
    void setOptionBool(int index, bool flag);

    // --- [DiversesRegister]: the heading of the further-facts page and the
    // titles offered for further facts.
    QString diversesTitel() const { return m_diversesTitel; }
    void setDiversesTitel(const QString &titel) { m_diversesTitel = titel; }
    QStringList &diversesTitles() { return m_diversesTitles; }
    const QStringList &diversesTitles() const { return m_diversesTitles; }

    // Replaces `strings` by the values of a help list of the database.
    void loadHelpList(THelpList kind, QStringList &strings) const;

    // --- genealogical symbols for graphics and reports; with SpecialFont the
    // characters of the genealogical symbol font.
    QString geburtSymbol() const;
    QString todSymbol() const;
    QString eheSymbol() const;
    QString partnerschaftSymbol() const;
    QString scheidungSymbol() const;

    // Where the next view window goes (0/0: let the window system decide).
    int nextWindowTop() const { return m_nextWindowTop; }
    int nextWindowLeft() const { return m_nextWindowLeft; }
    void setNextWindowPosition(int top, int left)
    {
        m_nextWindowTop = top;
        m_nextWindowLeft = left;
    }

    // A line for the change log (when logging is on).
    void writeLog(const QString &text) const;
    // Switches LogDBAktionen and opens or closes the change log to match.
    // Raises EConfiguration when the log cannot be opened; the setting then
    // stays off.
    void setLogDBAktionen(bool on);

    // --- saving: each reads the file, writes its keys and replaces the file.
    // False (after an error box) when the file could not be written; it then
    // keeps its previous content.
    bool saveOptions();
    bool saveGeneralSettings();
    bool saveDisplaySettings();
    bool savePrintSettings();
    bool saveGraphSettings();
    bool saveDialogStates();

    // Called by the main window right after construction succeeded.
    void afterOpen();
    // Closes the child windows and the tables. False when a window refused
    // to close; everything then stays open.
    bool closeDatabase();

private:
    void readAllgemein(const TIniFile &file);
    void readDarstellung(const TIniFile &file);
    void readBenutzer(const TIniFile &file);
    void readDatenbank(const TIniFile &file);
    void readDaten(const TIniFile &file);
    void readDialoge(const TIniFile &file);
    void readOptions(const TIniFile &file);
    void readDiversesRegister(const TIniFile &file);
    void writeOptions(TIniFile &file) const;
    void writeDaten(TIniFile &file) const;
    void resolveMediaDirectory();
    void pushStoreSettings() const;
    bool commit(TIniFile &file) const;

    QString m_configFile;
    QString m_programDirectory;
    QString m_databaseDirectory;
    QString m_mediaDirectory;

    TAllgemeinSettings m_allgemein;
    TDarstellungSettings m_darstellung;
    TBenutzerSettings m_benutzer;
    TDatenbankSettings m_datenbank;
    TDatenSettings m_daten;
    TDialogeSettings m_dialoge;
    QStringList m_options;   // always kOptionCount texts
    QString m_diversesTitel = u"Diverses"_s;
    QStringList m_diversesTitles;
    TGraphOptions m_graphOptions;
    TDruckAllgemeinOptions m_druckAllgemein;
    std::array<TDruckListOptions, 7> m_druckLists;

    int m_nextWindowTop = 0;
    int m_nextWindowLeft = 0;
    bool m_changeLogOpen = false;
    bool m_tablesOpen = false;
    bool m_readOnlyDirectory = false;   // see readOnlyDirectory()
};

// The configuration of the open database; null while none is open.
extern TConfiguration *TheConfiguration;

// The status line of a database opened read-only.
inline const QString kReadOnlyDatabaseNotice =
    u"Die Datenbank ist nur zum Lesen geöffnet: ihr Verzeichnis ist schreibgeschützt."_s;

// Opens the database of `configFile` as TheConfiguration (closing nothing:
// the caller closed the previous one). Raises EConfiguration; TheConfiguration
// then stays null.
TConfiguration &openConfiguration(const QString &configFile);
// Closes TheConfiguration's database and frees it. False when a window
// refused to close; true also when none was open.
bool closeConfiguration();
