#pragma once
#include "base/GenDate.h"
#include "base/DisplayLocale.h"
#include "base/JobRunner.h"
#include "base/Result.h"
#include "html/Html.h"
#include "html/HtmlRegister.h"
#include "reports/AttrPrinter.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TAhnenDB;
class TConfiguration;
class THtmlFile;
class TPerson;
class TPersonDetail;
class TPartner;
class TMedia;
class TProgressGuard;

// The documents of the site, in the order of the window's check boxes.
enum class THtmlDocument {
    Start, FirstNames, LastNames, Places, Buergerorte, Berufe, Quellen,
    ListFirstName, ListLastName, ListPlace, ListBuergerort, ListBeruf, ListBirth, ListDeath, ListQuelle,
    Fotos, Persons,
};
inline constexpr int kHtmlDocumentCount = 17;

struct THtmlDocumentInfo
{
    QString field;      // published control name ("firstnameDoc")
    QString caption;    // check box text
    QString baseName;   // file base name ("vornamen"); "karteiblatt" for person pages
    QString titleText;  // title before the database title, ending with a blank
};
const THtmlDocumentInfo &htmlDocumentInfo(THtmlDocument document);

// Everything a run needs, filled by the window or the CLI from the
// configuration; the generator reads nothing else of the configuration.
struct THtmlOptions
{
    QString directory;
    QString extension = u"html"_s;   // [A-Za-z0-9]{1,10}, see checkHtmlOptions
    std::array<bool, kHtmlDocumentCount> documents = [] {
        std::array<bool, kHtmlDocumentCount> all{};
        all.fill(true);
        return all;
    }();
    bool exportSelected = false;
    std::function<bool(int)> isSelected;   // asked with exportSelected
    // The filter hook of the walk (a later "protect living persons"):
    // a person it refuses gets no page and is nowhere filed. Empty: all.
    std::function<bool(const TPersonDetail &)> admits;
    bool showStartPerson = true;
    int startPerson = 0;
    bool compactForm = true;
    QString homePageUrl;
    QString homePageText = u"Homepage"_s;
    int cssStyle = 0;   // 0 Standard, 1 Altmodisch, 2 Modern, 3 Ortsfamilienbuch, 4 Ahnenliste
    // The place register's fields.
    bool placeOrt = true;
    bool placeGeburt = true;
    bool placeTaufe = true;
    bool placeTod = true;
    bool placeBestattung = true;
    bool placeBuergerort = false;
    // Web options 14-17 and 24-26 (heights and widths clamped to > 0).
    bool showPhotos = true;
    bool copyMedia = false;
    int photoHeight = 150;
    bool allMedia = true;
    int albumWidth = 150;
    int albumColumns = 4;
    bool twoColumns = true;
    TAttributeSet attributes;
    QString title;          // Titel of the configuration
    QString author;         // named in the usage notice of every page foot; may be empty
    QString mediaDirectory; // copies from outside it are logged
    bool specialFont = false;
    bool juedischeZeichen = false;
    QDate today = QDate::currentDate();
    QLocale locale = displayLocale();   // the program shows dates in German whatever the system says
};

// The options of the configuration: web options, the attribute list of the
// "DruckOFB" kind, title, start person, display switches; directory and
// extension are the caller's.
THtmlOptions htmlOptionsFromConfiguration(const TConfiguration &configuration);
// The proposal for a new window: `databaseDirectory` + "web" + n with the
// smallest n from 1 for which neither a directory nor a file exists.
QString proposeWebDirectory(const QString &databaseDirectory);
// The German reason why a run cannot start with `options`, or empty.
QString checkHtmlOptions(const THtmlOptions &options);

// The file name of a stored media path ("\" or "/" separated).
QString mediaBareName(const QString &file);

struct THtmlRunSummary
{
    int files = 0;          // pages, style sheet and copied media
    int personPages = 0;
    qint64 bytes = 0;
    int stalePages = 0;     // karteiblatt files of an earlier run found
    bool staleDeleted = false;
};

// The web site of a database: "Karteiblätter/Listen...".
//
// run() walks the persons once (family name, first name, birth), keeping a
// compact summary of each visited person (link text, sort key), the six
// registers and the date lists; then it writes the style sheet, the start
// page, every ticked register and list, the photo album and, re-reading one
// person at a time, the person pages. Every database text is escaped
// (THtml); pages are UTF-8 with a byte order mark.
//
// Every file goes through THtmlFile: the first write that fails ends the run
// with the error (an error box through userInterface()); the success box
// "Dateien wurden erstellt." is shown only when every file was written.
class THtmlGenerator
{
public:
    THtmlGenerator(TAhnenDB &db, THtmlOptions options);
    virtual ~THtmlGenerator();
    THtmlGenerator(const THtmlGenerator &) = delete;
    THtmlGenerator &operator=(const THtmlGenerator &) = delete;

    // The whole run. Cancelled when the user stopped the walk; a failure
    // carries the German text already shown.
    virtual TResult<TJobEnd> run();
    const THtmlRunSummary &summary() const { return m_summary; }

    // --- pieces, public for the tests
    QString documentFileName(THtmlDocument document) const;
    QString personPageFileName(int id) const;
    QString styleSheet() const;
    THtml separatorLine() const;
    THtml backLinks() const;
    THtml spacerRow(int columns) const;
    static THtml classSpan(const QString &cls, const THtml &text);
    THtml personEntry(const TPerson &person, bool insideLink, bool withSurname);
    THtml personLinkWithEntry(const TPerson &person, bool withSurname);
    THtml marriageEntry(const TPartner &marriage);
    // Whether person `id` gets a page in this run (after the walk).
    bool hasPage(int id) const;

protected:
    // A file of the site could not be written: the run ends with this text.
    struct EHtmlWrite
    {
        QString text;
    };

    struct TSummary
    {
        int id = 0;
        QString link;       // identText or nameWithLifeDatesAndPlace
        GenDate sortKey;    // childSortKey
    };
    struct TAlbumPicture
    {
        int person = 0;     // index into m_persons
        QString title;
        QString file;       // absolute
        int autoInc = 0;
    };
    struct TDated
    {
        GenDate key;
        int person = 0;
    };

    // The line of decade links above a list of dated entries ordered by
    // date: one link per decade that has entries, to the anchor of its
    // first year; undated entries ("000…") get none.
    static THtml decadeIndex(const std::vector<TDated> &list);

    // Run steps (HtmlRun.cpp).
    bool walkPersons(TProgressGuard &progress);
    // Files one visited person into the registers and lists.
    virtual void collectPerson(TPersonDetail &person);
    // The place and Bürgerort registers' part of collectPerson.
    virtual void collectPlaces(const TPersonDetail &person, int index);
    void collectSources(const TPersonDetail &person, int index);
    void orderCollections();
    bool writeSite(TProgressGuard &progress);
    // The person pages of m_order, each once; progress goes on from `done`.
    bool writePersonPages(TProgressGuard &progress, qint64 done);
    // Checks the options and makes the directory; the German reason (already
    // shown in an error box) when the run cannot start.
    QString prepareDirectory();
    void writeDocument(THtmlFile &file, THtmlDocument document);
    void finishStalePages();
    // Opens, lets `body` write, finishes; throws on a failed write.
    void writeFile(const QString &name, const std::function<void(THtmlFile &)> &body, bool withBom = true);
    THtml compactEntry(const TPerson &person, bool withSurname) const;
    THtml fullEntry(const TPersonDetail &person, bool insideLink, bool withSurname) const;
    THtml eventShortText(DateQualifier q, const GenDate &date, const QString &place) const;
    // The symbol of birth (0), baptism (1), death (2) or burial (3).
    THtml eventSymbol(int event) const;
    // The path of a media file on a page; copies it on the first use in
    // this run when copying is on. Empty when it cannot be published.
    THtml publishMedia(const QString &absoluteFile, int autoInc);
    THtml mediaPath(const TMedia &media);
    bool isWebPicture(const QString &file) const;

    // Page frame (HtmlGenerator.cpp).
    void writePageHead(THtmlFile &file, const THtml &title, const THtml &extraHead) const;
    void writePageFoot(THtmlFile &file) const;
    THtml titleOf(THtmlDocument document) const;
    THtml pictureScript() const;
    THtml personLink(int index) const;
    THtml personTarget(int id) const;

    // Person page (HtmlPersonPage.cpp).
    void writePersonPage(THtmlFile &file, TPersonDetail &person);

    // 9.4 bodies (HtmlLists.cpp).
    void writeStartPage(THtmlFile &file);
    void writeRegisterPage(THtmlFile &file, THtmlDocument document);
    void writeNameList(THtmlFile &file, THtmlDocument document);
    void writeSourceList(THtmlFile &file);
    // The letter index of a person list: one link per initial in capitals.
    THtml nameListIndex(const THtmlRegister &reg) const;
    void writeDateList(THtmlFile &file, const std::vector<TDated> &list, const QString &heading);
    void writePhotoAlbum(THtmlFile &file);
    // The register behind a register page or a name list.
    THtmlRegister &registerFor(THtmlDocument document);

    bool on(THtmlDocument document) const { return m_options.documents[size_t(document)]; }
    bool attr(int code) const { return m_options.attributes.test(size_t(code)); }

    TAhnenDB &m_db;
    THtmlOptions m_options;
    THtmlRunSummary m_summary;
    std::vector<TSummary> m_persons;          // visiting order
    std::vector<int> m_order;                 // all-persons order (indices into m_persons)
    std::vector<char> m_pageIds;              // by Id: 1 when the person is visited
    THtmlRegister m_places, m_buergerorte, m_berufe, m_lastNames, m_firstNames, m_sources;
    std::vector<TDated> m_births, m_deaths;
    std::vector<TAlbumPicture> m_album;
    QHash<QString, QString> m_published;      // case-folded published name -> source file
    QHash<QString, QString> m_publishedBySource;  // source file -> published name
    bool m_walked = false;
};
