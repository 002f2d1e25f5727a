/*
 * Holds what the page generators of the site share: the fixed table of documents with their titles
 * and file names, reading the options from the configuration and checking them, the style sheet,
 * and the head, foot and link markup of a page. A page is written into a THtmlFile by
 * writePageHead(), then the caller's own lines, then writePageFoot(), which closes the body and
 * html elements that the head opened. Person entries come in a compact or a full form, and the
 * full form may load the person's details from the database. Whether a person is linked depends on
 * hasPage(), which combines the Persons document switch with the Id flags in m_pageIds.
 */
#include "html/HtmlGenerator.h"

#include "base/DateText.h"
#include "base/DisplaySettings.h"
#include "html/HtmlFile.h"
#include "shell/Configuration.h"
#include "store/AhnenDB.h"
#include "store/Person.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kProductSite = u"https://www.kinlore.de/"_s;

} // namespace

const THtmlDocumentInfo &htmlDocumentInfo(THtmlDocument document)
{
    // Indexed by int(document), so the rows must stay in the order of the THtmlDocument values,
    // and kHtmlDocumentCount fixes how many there are. documentFileName() and personPageFileName()
    // take their base names from here, and titleOf() takes its title prefix from here.
    static const THtmlDocumentInfo infos[kHtmlDocumentCount] = {
        {u"startDoc"_s, u"Startseite"_s, u"index"_s, QString()},
        {u"firstnameDoc"_s, u"Vornamenverzeichnis"_s, u"vornamen"_s, u"Vornamen "_s},
        {u"lastnameDoc"_s, u"Familiennamenverzeichnis"_s, u"nachnamen"_s, u"Familiennamen "_s},
        {u"locationListDoc"_s, u"Ortsnamenverzeichnis"_s, u"orte"_s, u"Ortsnamenverzeichnis "_s},
        {u"buergerortDoc"_s, u"Bürgerortsverzeichnis"_s, u"buergerorte"_s, u"Bürgerortsverzeichnis "_s},
        {u"berufDoc"_s, u"Berufsverzeichnis"_s, u"berufe"_s, u"Berufsverzeichnis "_s},
        {u"quellenDoc"_s, u"Quellenverzeichnis"_s, u"quellen"_s, u"Quellenverzeichnis "_s},
        {u"personListFirstNameDoc"_s, u"Personenliste sortiert nach Vorname"_s, u"personenlisteNachVorname"_s,
         u"Personenliste sortiert nach Vorname "_s},
        {u"personListLastNameDoc"_s, u"Personenliste sortiert nach Familienname"_s, u"personenlisteNachName"_s,
         u"Personenliste sortiert nach Nachname "_s},
        {u"personListLocationDoc"_s, u"Personenliste sortiert nach Ortsnamen"_s, u"personenlisteNachOrt"_s,
         u"Personenliste sortiert nach Ort "_s},
        {u"personListBuergerortDoc"_s, u"Personenliste sortiert nach Bürgerort"_s, u"personenlisteNachBuergerort"_s,
         u"Personenliste sortiert nach Bürgerort "_s},
        {u"personListBerufDoc"_s, u"Personenliste sortiert nach Beruf"_s, u"personenlisteNachBeruf"_s,
         u"Personenliste sortiert nach Beruf "_s},
        {u"personListBirthDoc"_s, u"Personenliste sortiert nach Geburt bzw. Taufe"_s, u"personenlisteNachGeburt"_s,
         u"Personenliste sortiert nach Geburt bzw. Taufe "_s},
        {u"personListDeathDoc"_s, u"Personenliste sortiert nach Tod bzw. Bestattung"_s, u"personenlisteNachTod"_s,
         u"Personenliste sortiert nach Tod bzw. Bestattung "_s},
        {u"PersonListQuellenDoc"_s, u"Personenliste sortiert nach Quellen"_s, u"personenlisteNachQuelle"_s,
         u"Personenliste sortiert nach Quelle "_s},
        {u"fotoDoc"_s, u"Fotoalbum"_s, u"fotos"_s, u"Fotoalbum "_s},
        {u"personDoc"_s, u"Karteiblätter"_s, u"karteiblatt"_s, u"Karteiblatt "_s},
    };
    return infos[int(document)];
}

THtmlOptions htmlOptionsFromConfiguration(const TConfiguration &configuration)
{
    THtmlOptions o;
    // Clamps a configured number to at least 1, so a stored 0 or -3 becomes 1 and no photo size or
    // column count can be zero or negative.
    auto positive = [&](int index, int fallback) { return std::max(1, configuration.optionInt(index, fallback)); };
    o.showPhotos = configuration.optionBool(14, true);
    o.copyMedia = configuration.optionBool(15, false);
    o.photoHeight = positive(16, 150);
    o.allMedia = configuration.optionBool(17, true);
    o.albumWidth = positive(24, 150);
    o.albumColumns = positive(25, 4);
    o.twoColumns = configuration.optionBool(26, true);
    o.attributes = attributeSet(configuration.druckListOptions(TDruckListKind::OFB).Attribute);
    o.title = configuration.allgemein().Titel;
    o.startPerson = configuration.allgemein().StartPerson;
    o.author = configuration.benutzer().Name.trimmed();
    o.mediaDirectory = configuration.mediaDirectory();
    o.specialFont = configuration.darstellung().SpecialFont;
    o.juedischeZeichen = configuration.darstellung().JuedischeZeichen;
    return o;
}

// Tries web1, web2 and so on in the database directory and returns the first path that does not
// exist; with web1 and web2 already present the result is web3.
QString proposeWebDirectory(const QString &databaseDirectory)
{
    const QDir dir(databaseDirectory);
    for (int n = 1;; ++n) {
        const QString candidate = dir.filePath(u"web"_s + QString::number(n));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Returns an empty string when the options pass, otherwise a message for the user. "htm" passes
// the extension check; "", "h.tm" and an eleven-character extension fail. The directory is only
// checked for not being blank.
QString checkHtmlOptions(const THtmlOptions &options)
{
    static const QRegularExpression extension(u"^[A-Za-z0-9]{1,10}$"_s);
    if (!extension.match(options.extension).hasMatch())
        return u"Die Dateiendung \"%1\" ist ungültig: sie muss aus 1 bis 10 Buchstaben oder Ziffern bestehen."_s.arg(
            options.extension);
    if (options.directory.trimmed().isEmpty())
        return u"Das Verzeichnis kann nicht erstellt werden"_s;
    return QString();
}

// The clamping is repeated here because the options may come from somewhere other than
// htmlOptionsFromConfiguration(). The start page is forced on, since backLinks() and the page foot
// always point to it.
THtmlGenerator::THtmlGenerator(TAhnenDB &db, THtmlOptions options) : m_db(db), m_options(std::move(options))
{
    m_options.photoHeight = std::max(1, m_options.photoHeight);
    m_options.albumWidth = std::max(1, m_options.albumWidth);
    m_options.albumColumns = std::max(1, m_options.albumColumns);
    m_options.documents[size_t(THtmlDocument::Start)] = true;
}

THtmlGenerator::~THtmlGenerator() = default;

QString THtmlGenerator::documentFileName(THtmlDocument document) const
{
    return htmlDocumentInfo(document).baseName + u'.' + m_options.extension;
}

QString THtmlGenerator::personPageFileName(int id) const
{
    return htmlDocumentInfo(THtmlDocument::Persons).baseName + QString::number(id) + u'.' + m_options.extension;
}

// m_pageIds is indexed by person Id. An Id of 0 or below, or one past the end of the vector, has
// no page; so does every person when the Persons document is switched off.
bool THtmlGenerator::hasPage(int id) const
{
    return on(THtmlDocument::Persons) && id > 0 && size_t(id) < m_pageIds.size() && m_pageIds[size_t(id)];
}

// --- style sheet

QString THtmlGenerator::styleSheet() const
{
    // One selector with a body for each of the four styles that have their own column; nullptr
    // leaves the rule out, and an empty string writes an empty rule.
    struct Rule
    {
        const char16_t *selector;
        const char16_t *standard, *altmodisch, *ofb, *ahnenliste;   // nullptr: no rule
    };
    static const Rule styleRules[] = {
        {u"body", u"font-family:Arial,sans-serif; font-size:10pt; font-weight:normal; vertical-align:top",
         u"font-family:'Baskerville Old Face',sans-serif; font-size:10pt; font-weight:normal; vertical-align:top",
         u"vertical-align:top", u"font-family:Arial,sans-serif; font-size:10pt; font-weight:normal; vertical-align:top"},
        {u"h1", u"margin:4; font-family:Arial,sans-serif; font-size:20pt; font-weight:normal", u"", u"font-size:26px",
         u"font-family:Arial,sans-serif; font-size:18pt; font-weight:normal; font-weight:bold"},
        {u"h2", u"margin:4; font-family:Arial,sans-serif; font-size:19pt; font-weight:normal", u"", u"",
         u"font-family:Arial,sans-serif; font-size:15pt; font-weight:normal; font-weight:bold"},
        {u"h3", u"margin:4; font-family:Arial,sans-serif; font-size:16pt; font-weight:normal", u"", u"",
         u"font-family:Arial,sans-serif; font-size:13pt; font-weight:normal"},
        {u"h4", u"margin:4; font-family:Arial,sans-serif; font-size:14pt; font-weight:normal", u"", u"",
         u"font-family:Arial,sans-serif; font-size:11pt; font-weight:normal"},
        {u".indextitle", u"margin:4", nullptr, nullptr, nullptr},
        {u".indexsection", u"margin:4", nullptr, nullptr, nullptr},
        {u".verzeichnistitle", u"margin:4", nullptr, nullptr, nullptr},
        {u".impressum", u"margin:0; font-size:8pt", nullptr, nullptr, nullptr},
        {u".verzeichnisindex", u"margin:0; font-size:10pt", nullptr, nullptr, nullptr},
        {u".verzeichnisitem",
         u"margin:10; background-color:#555555; color:#ffffff; font-size:20pt; text-align: center", nullptr, nullptr,
         nullptr},
        {u".karteiblatttitle", u"margin:0", nullptr, nullptr, nullptr},
        {u".karteiblattsubtitle", u"margin:1", nullptr, nullptr, nullptr},
        {u".feldname", u"font-style:italic", u"font-style:italic", u"font-style:italic", u"font-size:10pt"},
        {u".nachname", u"font-weight:bold", u"font-weight:bold", u"font-weight:bold", u"font-weight:bold"},
        {u".beruf", u"", u"", u"text-decoration:underline", u""},
        {u".ausbildung", u"", u"", u"text-decoration:underline", u""},
        {u".kommentar", u"font-style:italic", u"font-style:italic", u"font-style:italic", u""},
        {u"link", u"", u"", u"", u"font-size:10pt"},
        {u"td", u"font-size:10pt; vertical-align:top", u"font-size:10pt; vertical-align:top", u"vertical-align:top",
         u"font-size:10pt; vertical-align:top"},
        {u".inverseNumber",
         u"vertical-align:middle; text-align: center; font-family:Arial,sans-serif; font-size:20pt; font-weight:normal; "
         u"background-color:#666666; color:#ffffff; font-weight:bold",
         u"vertical-align:middle; font-size:20pt; font-weight:normal; background-color:#ffffff; color:#666666; "
         u"font-weight:bold",
         u"vertical-align:middle; font-size:20pt; font-weight:normal; background-color:#ffffff; color:#666666; "
         u"font-weight:bold",
         u"vertical-align:middle; text-align: center; font-family:Arial,sans-serif; font-size:20pt; font-weight:normal; "
         u"background-color:#666666; color:#ffffff; font-weight:bold"},
    };
    static const char16_t *const emptyClasses[] = {
        u".vorname", u".geburt", u".taufe", u".tod", u".bestattung", u".id", u".famname", u".karteinr", u".ort",
        u".buergerort", u".quelle", u".religion", u".todesursache", u".strasse", u".plz", u".adressort", u".land",
        u".telefon", u".personref", u".heirat", u".scheidung", u".filename", u".mediatitel", u".diverses",
        u".fotoalbum"};
    QString css;
    // Pads the selector to 24 characters and adds "; " only after a non-empty body: (".x", "a:b")
    // gives ".x" padded, then "{ a:b; }" and CR LF, while an empty body gives "{ }".
    auto rule = [&css](const QString &selector, const QString &body) {
        css += selector.leftJustified(24) + u"{ "_s + body + (body.isEmpty() ? u""_s : u"; "_s) + u"}\r\n"_s;
    };
    css += u"@font-face { font-family:Genealogie; src:url(garamond.eot), url(garamond.pfr); }\r\n"_s;
    rule(u".genealogiezeichen"_s, u"font-family:Genealogie"_s);
    const int style = m_options.cssStyle;
    // Style 2 writes none of the table rules, so only the fixed rules below remain.
    if (style != 2) {
        for (const Rule &r : styleRules) {
            // Style 1, 3 or 4 picks its own column, and any other value takes the standard column.
            const char16_t *body = style == 1 ? r.altmodisch : style == 3 ? r.ofb : style == 4 ? r.ahnenliste : r.standard;
            if (style != 0 && style != 1 && style != 3 && style != 4)
                body = r.standard;
            if (body)
                rule(QString::fromUtf16(r.selector), QString::fromUtf16(body));
        }
    }
    rule(u"a.backHome"_s, u"font-size:7pt; color:#444444"_s);
    rule(u".separator"_s, u"height:1; margin:0"_s);
    rule(u".spacer"_s, u"font-size:0pt; height:0px; margin:2; padding:0"_s);
    // These classes appear in the markup but get no styling, so each gets an empty rule.
    for (const char16_t *cls : emptyClasses)
        rule(QString::fromUtf16(cls), QString());
    rule(u".fotocell"_s, u"vertical-align:middle; text-align: center"_s);
    rule(u"table.verzeichnis"_s, u"vertical-align:bottom; cell-spacing:0; cell-padding:0"_s);
    const QString listItem = u"padding:0px; margin-bottom:0; margin-top:4; white-space:nowrap; vertical-align:bottom"_s;
    rule(u".listenitem"_s, listItem);
    // A table cell of the last list item gets a dotted bottom border; the same class on any other
    // element gets the plain list item style.
    rule(u"td.listenitemLast"_s,
         listItem + u"; border-bottom-style:dotted; border-bottom-width:1px; border-bottom-color:black"_s);
    rule(u".listenitemLast"_s, listItem);
    rule(u".verzeichnisEntry"_s, u"text-indent:30mm"_s);
    return css;
}

// --- page frame

THtml THtmlGenerator::separatorLine() const
{
    return H(u"<hr size=\"4\" width=\"80%\" class=\"separator\">");
}

// Expects keys that begin with a four-digit year and treats the first three characters as the
// decade. Only neighbouring keys are merged, so the list must be sorted by key to get one link per
// decade. The keys 1843…, 1847… and 1852… give links to #1843 and #1852, and keys starting with
// "000" get no link.
THtml THtmlGenerator::decadeIndex(const std::vector<TDated> &list)
{
    THtml index = H(u"<div align=center class=\"verzeichnisindex\">");
    QString lastDecade;
    for (const TDated &d : list) {
        const QString decade = d.key.left(3);
        if (decade == lastDecade)
            continue;
        lastDecade = decade;
        if (decade != u"000")
            index += H(u"<a href=\"#") + THtml::urlPart(d.key.left(4)) + H(u"\">") + T(d.key.left(4)) + H(u"</a> ");
    }
    return index + H(u"</div>");
}

THtml THtmlGenerator::backLinks() const
{
    // One link goes back in the browser history, and the other goes to the start page file under
    // the current extension.
    return H(u"<div align=right class=\"backHome\"><a href=\"javascript:history.back()\" class=\"backHome\">Zurück</a> "
             u"<a href=\"")
           + T(documentFileName(THtmlDocument::Start)) + H(u"\" class=\"backHome\">Startseite</a></div>");
}

// The colspan must match the number of columns of the enclosing table, or the row will not span
// the full width.
THtml THtmlGenerator::spacerRow(int columns) const
{
    return H(u"<tr class=\"spacer\"><td colspan=") + THtml::number(columns)
           + H(u" class=\"spacer\"><div class=\"spacer\">&nbsp;</div></td></tr>");
}

// Empty text gives empty markup rather than an empty span, so callers can test the result with
// isEmpty() before adding a separator, as fullEntry() does.
THtml THtmlGenerator::classSpan(const QString &cls, const THtml &text)
{
    if (text.isEmpty())
        return THtml();
    return H(u"<span class=\"") + THtml::attribute(cls) + H(u"\">") + text + H(u"</span>");
}

THtml THtmlGenerator::pictureScript() const
{
    // Defines FensterOeffnen(address), which opens the address in a new resizable window of 350 by
    // 500 pixels.
    return H(u"<script type=\"text/javascript\">function FensterOeffnen(adresse) { MeinFenster = window.open(adresse, "
             u"\"_blank\", \"resizable=yes,height=500,width=350,toolbar=yes\"); MeinFenster.focus();}</script>");
}

THtml THtmlGenerator::titleOf(THtmlDocument document) const
{
    // The document's title prefix followed by the site title, both escaped as text.
    return T(htmlDocumentInfo(document).titleText) + T(m_options.title);
}

void THtmlGenerator::writePageHead(THtmlFile &file, const THtml &title, const THtml &extraHead) const
{
    // The program's own "<br>" is the only one left in escaped markup.
    const THtml plain(QString(title.markup()).replace(u"<br>"_s, u" "_s));
    // The head is opened before any other output, and the page stays open until writePageFoot()
    // closes body and html.
    file.line(H(u"<html>"));
    file.line(H(u"<head>"));
    // First in the head: a browser looks for the encoding in the first 1024
    // bytes, and the title and the description may fill them.
    file.line(H(u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"));
    file.line(H(u"<title>") + plain + H(u"</title>"));
    file.line(H(u"<meta name=\"description\" content=\"") + plain + H(u"\">"));
    file.line(H(u"<meta name=\"keywords\" content=\"Ahnenforschung, ") + plain + H(u"\">"));
    file.line(H(u"<link rel=\"stylesheet\" type=\"text/css\" href=\"kinlore.css\">"));
    // An empty extraHead still writes an empty line.
    file.line(extraHead);
    file.line(H(u"</head>"));
    file.line(H(u"<body>"));
}

void THtmlGenerator::writePageFoot(THtmlFile &file) const
{
    file.line(separatorLine());
    file.line(H(u"<div class=\"impressum\" align=center>"));
    // The home page link and its paragraph appear only when a URL is set.
    if (!m_options.homePageUrl.isEmpty()) {
        file.line(H(u"<a href=\"") + THtml::attribute(m_options.homePageUrl) + H(u"\">") + T(m_options.homePageText)
                  + H(u"</a>"));
        file.line(H(u"<p>"));
    }
    file.line(H(u"Diese Seite und sämtliche darauf enthaltene Information dürfen ohne Einverständnis des "));
    // The author's name goes on its own line only when one is configured; otherwise the sentence
    // runs on without a break.
    file.line(H(u"Autors ") + (m_options.author.isEmpty() ? THtml() : H(u"<br>") + T(m_options.author) + H(u" "))
              + H(u"nicht anderweitig verwendet oder weitergegeben werden."));
    file.line(H(u"<p style=\"margin:6; \">"));
    // The date comes from the options, formatted in the short format of the options' locale.
    file.line(H(u"<i>Erzeugt am ") + T(m_options.locale.toString(m_options.today, QLocale::ShortFormat))
              + H(u" mit <a href=\"") + T(kProductSite) + H(u"\">Kinlore</a></i></div>"));
    file.line(H(u"</body>"));
    file.line(H(u"</html>"));
}

// --- entries and links

THtml THtmlGenerator::personTarget(int id) const
{
    // An empty result means the person has no page, and callers then show the entry without an
    // anchor.
    if (!hasPage(id))
        return THtml();
    return T(personPageFileName(id));
}

THtml THtmlGenerator::personLink(int index) const
{
    // index refers to a position in m_persons, not to a person Id.
    const TSummary &s = m_persons[size_t(index)];
    const THtml span = classSpan(u"personref"_s, T(s.link));
    const THtml target = personTarget(s.id);
    if (target.isEmpty())
        return span;
    return H(u"<a href=\"") + target + H(u"\">") + span + H(u"</a>");
}

// The date is left out when the qualifier only serves sorting or no date is set, and the DatumJahr
// setting reduces it to its year. Trimming removes the leading space when there is a place but no
// date, so only the place remains.
THtml THtmlGenerator::eventShortText(DateQualifier q, const GenDate &date, const QString &place) const
{
    QString text;
    if (q != kSortOnlyQualifier && date != kNoDate && !date.isEmpty())
        text = qualifierPrefix(q) + (displaySettings().DatumJahr ? yearText(date) : formatGenDate(date));
    if (!place.isEmpty())
        text += u' ' + place;
    return T(text.trimmed());
}

// The compact form is used when it is configured or when the Id is 0 or below and no details can
// be loaded. A TPersonDetail passed in is used as it is. Any other person with a positive Id has
// its details loaded from m_db on every call.
THtml THtmlGenerator::personEntry(const TPerson &person, bool insideLink, bool withSurname)
{
    if (m_options.compactForm)
        return compactEntry(person, withSurname);
    if (const auto *detail = dynamic_cast<const TPersonDetail *>(&person))
        return fullEntry(*detail, insideLink, withSurname);
    if (person.Id <= 0)
        return compactEntry(person, withSurname);
    const std::unique_ptr<TPersonDetail> detail = m_db.getPersonDetail(person.Id);
    return fullEntry(*detail, insideLink, withSurname);
}

// Builds first name, optional surname, birth and death text in parentheses joined by "-", the
// place after a comma, and the Id in brackets when attr(0) is set.
THtml THtmlGenerator::compactEntry(const TPerson &person, bool withSurname) const
{
    QString text = person.Vorname;
    if (withSurname && !person.Nachname.isEmpty())
        text += u' ' + person.Nachname;
    text += u" ("_s + person.birthText() + u'-' + person.deathText() + u')';
    if (!person.Ort.isEmpty())
        text += u", "_s + person.Ort;
    if (attr(0))
        text += u" ["_s + QString::number(person.Id) + u']';
    return T(text);
}

// Event 0 is birth, 1 baptism, 2 death, and anything else burial. The special font setting swaps
// the plain signs for glyphs set in named fonts, and juedischeZeichen changes the death sign in
// both forms.
THtml THtmlGenerator::eventSymbol(int event) const
{
    const bool special = m_options.specialFont;
    switch (event) {
    case 0: return H(u"*");
    case 1: return H(u"~");
    case 2:
        return special ? (m_options.juedischeZeichen ? H(u"<span style=\"font-family:'Arial';\">&#x25B2;</span>")
                                                     : H(u"<span style=\"font-family:'Arial';\">&#x2020;</span>"))
                       : (m_options.juedischeZeichen ? H(u"^") : H(u"+"));
    default: return special ? H(u"<span style=\"font-family:'Wingdings 2';\">\u00BE</span>") : H(u"=");
    }
}

THtml THtmlGenerator::fullEntry(const TPersonDetail &person, bool insideLink, bool withSurname) const
{
    THtml entry = T(person.Vorname);
    if (withSurname && !person.Nachname.isEmpty())
        entry += H(u" ") + T(person.Nachname);
    // The entries hold references into person, so the array must not outlive it.
    const struct
    {
        QString cls;
        THtml symbol;
        DateQualifier q;
        const GenDate &date;
        const QString &place;
    } events[] = {
        {u"geburt"_s, eventSymbol(0), person.GeburtZusatz, person.Geburt, person.GeburtOrt},
        {u"taufe"_s, eventSymbol(1), person.TaufeZusatz, person.Taufe, person.TaufeOrt},
        {u"tod"_s, eventSymbol(2), person.TodZusatz, person.Tod, person.TodOrt},
        {u"bestattung"_s, eventSymbol(3), person.BestattungZusatz, person.Bestattung, person.BestattungOrt},
    };
    for (const auto &e : events) {
        // An event with neither date nor place gives an empty span and adds nothing, not even its
        // symbol.
        const THtml piece = classSpan(e.cls, eventShortText(e.q, e.date, e.place));
        if (!piece.isEmpty())
            entry += H(u", ") + e.symbol + H(u" ") + piece;
    }
    if (attr(0))
        entry += H(u", ") + classSpan(u"id"_s, T(u"["_s + QString::number(person.Id) + u']'));
    // Inside an anchor the entry stays short: the card number and the education and profession are
    // added only when the entry is not a link text.
    if (!insideLink) {
        if (attr(6) && !person.KarteiNr.isEmpty())
            entry += H(u", Nr.") + classSpan(u"karteinr"_s, T(person.KarteiNr));
        if (attr(101)) {
            if (!person.Ausbildung.isEmpty())
                entry += H(u", ") + classSpan(u"ausbildung"_s, T(person.Ausbildung));
            if (!person.Beruf.isEmpty())
                entry += H(u", ") + classSpan(u"beruf"_s, T(person.Beruf));
        }
    }
    return entry;
}

// insideLink is true only when the entry really ends up inside the anchor, so the linked form
// leaves out the card number and the profession.
THtml THtmlGenerator::personLinkWithEntry(const TPerson &person, bool withSurname)
{
    const THtml target = personTarget(person.Id);
    if (target.isEmpty())
        return classSpan(u"personref"_s, personEntry(person, false, withSurname));
    return H(u"<a href=\"") + target + H(u"\">") + classSpan(u"personref"_s, personEntry(person, true, withSurname))
           + H(u"</a>");
}

THtml THtmlGenerator::marriageEntry(const TPartner &marriage)
{
    // The trailing space separates the date from the partner's entry that may follow.
    const QString date = qualifiedDateText(marriage.HeiratZusatz, marriage.Heirat) + u' ';
    const TPerson *partner = marriage.Partner.get();
    // A marriage without the other spouse (a family of one parent) shows
    // its date only; Id 0 names no page.
    if (!partner || partner->Id <= 0)
        return classSpan(u"personref"_s, T(date));
    // Without a page for the partner, the date and the entry share one span and are not linked;
    // with a page, only the partner's entry sits inside the anchor.
    const THtml target = personTarget(partner->Id);
    if (target.isEmpty())
        return classSpan(u"personref"_s, T(date) + personEntry(*partner, false, true));
    return classSpan(u"personref"_s, T(date)) + H(u"<a href=\"") + target + H(u"\">")
           + classSpan(u"personref"_s, personEntry(*partner, true, true)) + H(u"</a>");
}
