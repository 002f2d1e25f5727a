/*
 * Writes the bodies of the start page, the six register pages, the person lists by name, the
 * source list, the birth and death lists and the photo album, all from the registers and lists the
 * walk filled. registerFor gives a register page and its person list the same register, so both
 * show the same headings and counts. listTexts supplies the heading and count words, and
 * listOfRegister names the person list a register page links into. A register heading links to the
 * anchor that writeNameList or writeSourceList puts on that heading. writeStartPage writes its own
 * page head and foot; the other methods write only body lines.
 */
#include "html/HtmlFile.h"
#include "html/HtmlGenerator.h"

#include "base/DateText.h"
#include "base/DisplaySettings.h"
#include "base/TextOrder.h"
#include "base/TextUtils.h"
#include "store/AhnenDB.h"
#include "store/Person.h"

namespace {

// The texts of a register or person list: the title is heading plus database title, and the count
// line is the number of headings followed by countWords.
struct TListTexts
{
    QString heading;     // before the database title
    QString countWords;  // after the number of headings
};

// Start, ListBirth, ListDeath, Fotos and Persons get empty texts; the date lists and the album
// pass their own headings.
TListTexts listTexts(THtmlDocument document)
{
    using D = THtmlDocument;
    switch (document) {
    case D::FirstNames: return {u"Vornamenverzeichnis "_s, u" verschiedene Vornamen gefunden."_s};
    case D::LastNames: return {u"Familiennamenverzeichnis "_s, u" verschiedene Familiennamen gefunden."_s};
    case D::Places: return {u"Ortsnamenverzeichnis "_s, u" verschiedene Ortsnamen gefunden."_s};
    case D::Buergerorte: return {u"Bürgerortsverzeichnis "_s, u" verschiedene Bürgerorte gefunden."_s};
    case D::Berufe: return {u"Berufsverzeichnis "_s, u" verschiedene Berufe gefunden."_s};
    case D::Quellen: return {u"Quellenverzeichnis "_s, u" verschiedene Quellen gefunden."_s};
    case D::ListFirstName: return {u"Personenliste sortiert nach Vornamen "_s, u" verschiedene Vornamen gefunden."_s};
    case D::ListLastName:
        return {u"Personenliste sortiert nach Familiennamen "_s, u" verschiedene Familiennamen gefunden."_s};
    case D::ListPlace: return {u"Personenliste sortiert nach Ortsnamen "_s, u" verschiedene Ortsnamen gefunden."_s};
    case D::ListBuergerort:
        return {u"Personenliste sortiert nach Bürgerort "_s, u" verschiedene Bürgerorte gefunden."_s};
    case D::ListBeruf: return {u"Personenliste sortiert nach Berufen "_s, u" verschiedene Berufe gefunden."_s};
    case D::ListQuelle: return {u"Personenliste sortiert nach Quelle "_s, u" verschiedene Quellen gefunden."_s};
    default: return {};
    }
}

// The person list a register page links into.
THtmlDocument listOfRegister(THtmlDocument document)
{
    using D = THtmlDocument;
    // Quellen, and any document not listed, falls through to ListQuelle.
    switch (document) {
    case D::FirstNames: return D::ListFirstName;
    case D::LastNames: return D::ListLastName;
    case D::Places: return D::ListPlace;
    case D::Buergerorte: return D::ListBuergerort;
    case D::Berufe: return D::ListBeruf;
    default: return D::ListQuelle;
    }
}

} // namespace

THtmlRegister &THtmlGenerator::registerFor(THtmlDocument document)
{
    using D = THtmlDocument;
    // A register page and its person list return the same register. Every other document,
    // ListBirth and Start among them, gets m_sources.
    switch (document) {
    case D::FirstNames:
    case D::ListFirstName: return m_firstNames;
    case D::LastNames:
    case D::ListLastName: return m_lastNames;
    case D::Places:
    case D::ListPlace: return m_places;
    case D::Buergerorte:
    case D::ListBuergerort: return m_buergerorte;
    case D::Berufe:
    case D::ListBeruf: return m_berufe;
    default: return m_sources;
    }
}

void THtmlGenerator::writeStartPage(THtmlFile &file)
{
    // The database title, escaped, serves both as the page title and as the top heading.
    writePageHead(file, T(m_options.title), THtml());
    file.line(H(u"<div align=center><h1 class=\"indextitle\">") + T(m_options.title) + H(u"</h1></div>"));
    // Only a start person with a page of this run: the link would lead
    // nowhere otherwise.
    if (m_options.showStartPerson && hasPage(m_options.startPerson)) {
        const std::unique_ptr<TPerson> person = m_db.getPerson(m_options.startPerson);
        file.line(separatorLine());
        file.line(H(u"<div align=center><h3 class=\"indexsection\">Startperson</h3></div>"));
        file.line(H(u"<div align=center><a href=\"") + personTarget(person->Id) + H(u"\">") + T(person->identText())
                  + H(u"</a></div>"));
    }
    using D = THtmlDocument;
    // Writes a heading and a link table, two links per row with a blank cell between them, so each
    // row has the three cells of col=3. Unticked documents are skipped and leave no gap. Example
    // with three ticked: link, blank, link, row break, link, blank, then the table closes.
    auto section = [&](const QString &heading, const std::vector<std::pair<D, QString>> &links) {
        file.line(separatorLine());
        file.line(H(u"<div align=center><h3 class=\"indexsection\">") + T(heading) + H(u"</h3></div>"));
        file.line(H(u"<div align=center><table col=3>"));
        file.line(H(u"<tr>"));
        int inRow = 0;
        for (const auto &[document, text] : links) {
            if (!on(document))
                continue;
            file.line(H(u"<td>"));
            file.line(H(u"<a href=\"") + T(documentFileName(document)) + H(u"\">") + T(text) + H(u"</a>"));
            file.line(H(u"</td>"));
            // inRow alternates between 0 and 1. With an even number of ticked links the last row
            // break leaves an empty row before the table closes.
            if (++inRow == 1) {
                file.line(H(u"<td>&nbsp;</td>"));
            } else {
                file.line(H(u"</tr><tr>"));
                inRow = 0;
            }
        }
        file.line(H(u"</tr></table>"));
        file.line(H(u"</div>"));
    };
    section(u"Verzeichnisse"_s, {{D::FirstNames, u"Vornamenverzeichnis"_s},
                                 {D::LastNames, u"Familiennamenverzeichnis"_s},
                                 {D::Places, u"Ortsnamenverzeichnis"_s},
                                 {D::Buergerorte, u"Bürgerortsverzeichnis"_s},
                                 {D::Berufe, u"Berufsverzeichnis"_s},
                                 {D::Quellen, u"Quellenverzeichnis"_s}});
    // The photo album link sits with the person lists. These nine links go into their own table.
    section(u"Personenlisten"_s, {{D::ListFirstName, u"Personen nach Vornamen sortiert"_s},
                                  {D::ListLastName, u"Personen nach Familienamen sortiert"_s},
                                  {D::ListPlace, u"Personen nach Ortsnamen sortiert"_s},
                                  {D::ListBuergerort, u"Personen nach Bürgerort sortiert"_s},
                                  {D::ListBeruf, u"Personen nach Beruf sortiert"_s},
                                  {D::ListBirth, u"Personen nach Geburt bzw. Taufe sortiert"_s},
                                  {D::ListDeath, u"Personen nach Tod bzw. Bestattung sortiert"_s},
                                  {D::ListQuelle, u"Personen nach Quelle sortiert"_s},
                                  {D::Fotos, u"Fotoalbum"_s}});
    writePageFoot(file);
}

void THtmlGenerator::writeRegisterPage(THtmlFile &file, THtmlDocument document)
{
    const THtmlRegister &reg = registerFor(document);
    const TListTexts texts = listTexts(document);
    // Headings become links only when this person list is ticked.
    const THtmlDocument list = listOfRegister(document);
    file.line(H(u"<div align=center><h1 class=\"verzeichnistitle\">") + T(texts.heading + m_options.title)
              + H(u"</h1></div>"));
    // The number counts distinct headings, not persons.
    file.line(H(u"<div align=center>") + THtml::number(reg.count()) + T(texts.countWords) + H(u"</div>"));
    file.line(backLinks());

    // One link per group whose initial and first linkable heading sort after
    // the last linked ones; ranks stand for the order of the initials.
    THtml index = H(u"<div align=center class=\"verzeichnisindex\">");
    // A group gets an index link only if both its initial rank and its heading come after the last
    // linked ones. A group that breaks the order gets no link. Example: ranks 0,0,1,1,2 give links
    // at entries 0, 2 and 4.
    int lastRank = -1;
    QString lastHeading;
    for (int i = 0; i < reg.count(); ++i) {
        if (reg.initialRank(i) <= lastRank)
            continue;
        const QString &heading = reg.entry(i).heading;
        if (lastRank >= 0 && compareText(heading, lastHeading) <= 0)
            continue;
        index += H(u"<a href=\"#") + THtml::urlPart(reg.initial(i)) + H(u"\">") + T(reg.initial(i)) + H(u"</a>&nbsp;");
        lastRank = reg.initialRank(i);
        lastHeading = heading;
    }
    file.line(index + H(u"</div>"));
    file.line(separatorLine());
    file.line(H(u"<table>"));
    const THtml listFile = T(documentFileName(list));
    for (int i = 0; i < reg.count(); ++i) {
        // A new row with the initial's anchor opens whenever the rank differs from the previous
        // entry's. All headings of the group then run inline in its second cell.
        if (i == 0 || reg.initialRank(i) != reg.initialRank(i - 1)) {
            if (i > 0)
                file.line(H(u"</td></tr>"));
            file.line(H(u"<tr><td>"));
            file.line(H(u"<a name=\"") + T(reg.initial(i)) + H(u"\"><h3 class=\"verzeichnisitem\">") + T(reg.initial(i))
                      + H(u"</h3></a>"));
            file.line(H(u"</td><td>"));
        }
        const QString &heading = reg.entry(i).heading;
        // The number in parentheses is the count of persons filed under the heading.
        const THtml count = THtml::number(qint64(reg.entry(i).persons.size()));
        // The target is the list file plus the URL-escaped heading, which is the anchor name of
        // that heading's entry in the list.
        if (on(list))
            file.put(H(u"<a href=\"") + listFile + H(u"#") + THtml::urlPart(heading) + H(u"\">") + T(heading)
                     + H(u"</a> (") + count + H(u")&nbsp;&nbsp;"));
        else
            file.put(T(heading) + H(u" (") + count + H(u")&nbsp;&nbsp;"));
    }
    // Close the last row only if the loop opened one; an empty register leaves an empty table.
    if (reg.count() > 0)
        file.line(H(u"</td></tr>"));
    file.line(H(u"</table>"));
    file.line(backLinks());
}

// Each link goes to the first heading of a run of equal upper-cased initials. Example: initials a,
// A, b give links "A" and "B". Only the last linked initial is compared, so an initial that comes
// back after another gets a second link.
THtml THtmlGenerator::nameListIndex(const THtmlRegister &reg) const
{
    THtml index = H(u"<div align=center class=\"verzeichnisindex\">");
    QString last;
    for (int i = 0; i < reg.count(); ++i) {
        const QString initial = reg.initial(i).toUpper();
        if (i > 0 && initial == last)
            continue;
        last = initial;
        index += H(u"<a href=\"#") + THtml::urlPart(reg.entry(i).heading) + H(u"\">") + T(initial) + H(u"</a>&nbsp;");
    }
    return index + H(u"</div>");
}

void THtmlGenerator::writeNameList(THtmlFile &file, THtmlDocument document)
{
    const THtmlRegister &reg = registerFor(document);
    const TListTexts texts = listTexts(document);
    file.line(H(u"<div align=center><h1 class=\"verzeichnistitle\">") + T(texts.heading + m_options.title)
              + H(u"</h1></div>"));
    file.line(H(u"<div align=center>") + THtml::number(reg.count()) + T(texts.countWords) + H(u"</div>"));
    file.line(backLinks());
    file.line(nameListIndex(reg));
    file.line(separatorLine());
    // Each heading becomes an anchor for the register page links. Its persons go one per line,
    // behind a blank cell 20 wide.
    for (int i = 0; i < reg.count(); ++i) {
        const THtmlRegister::Entry &entry = reg.entry(i);
        file.line(H(u"<a name=\"") + T(entry.heading) + H(u"\"><h3 class=\"listenitem\">") + T(entry.heading)
                  + H(u"</h3></a>"));
        file.line(H(u"<table><tr><td width=20>&nbsp;</td><td>"));
        for (const int person : entry.persons)
            file.line(personLink(person) + H(u"<br>"));
        file.line(H(u"</td></tr></table>"));
    }
    file.line(backLinks());
}

void THtmlGenerator::writeSourceList(THtmlFile &file)
{
    // A source heading is split into detail levels, one table column per level, up to ten.
    constexpr int kColumns = 10;
    const THtmlRegister &reg = m_sources;
    const TListTexts texts = listTexts(THtmlDocument::ListQuelle);
    file.line(H(u"<div align=center><h1 class=\"verzeichnistitle\">") + T(texts.heading + m_options.title)
              + H(u"</h1></div>"));
    file.line(H(u"<div align=center>") + THtml::number(reg.count()) + T(texts.countWords) + H(u"</div>"));
    file.line(backLinks());
    if (reg.isEmpty())
        return;
    file.line(nameListIndex(reg));
    file.line(H(u"<table class=\"verzeichnis\">"));
    QString separator;
    // Levels merged into the tenth cell are joined with the display setting's separator and a
    // blank.
    const QString joiner = displaySettings().sourceDetailSeparator + u' ';
    for (int i = 0; i < reg.count(); ++i) {
        const THtmlRegister::Entry &entry = reg.entry(i);
        const QString &s = entry.heading;
        // Levels beyond the tenth share the tenth cell.
        QStringList levels;
        // At least one level, so even a heading with no detail count gets a text cell.
        const int d = std::max(1, sourceDetailCount(s, separator));
        for (int j = 1; j <= d; ++j)
            levels << sourceDetailPart(s, j, separator);
        // Example: 12 levels. The 11th is appended to the 10th, then the former 12th is appended
        // too, which leaves ten.
        while (levels.size() > kColumns)
            levels[kColumns - 1] += joiner + levels.takeAt(kColumns);
        const int shown = int(levels.size());
        // c is the number of leading levels shared with the previous heading, capped at shown-1 so
        // that at least one level is printed. Example: previous X|Y|Z and current X|Y|W give c=2,
        // two blank cells, then W.
        const int c = i == 0 ? 0 : std::min(commonDetailDepth(s, reg.entry(i - 1).heading, separator), shown - 1);
        // The anchor stands inside the first cell: an <a> directly in a
        // <tr> is moved in front of the table by the parser.
        THtml anchor = H(u"<a name=\"") + T(s) + H(u"\"></a>");
        file.line(H(u"<tr>"));
        // Shared levels are left blank. Only the last of them uses the "listenitemLast" class with
        // a non-breaking space.
        for (int j = 1; j <= c; ++j) {
            if (j < c)
                file.line(H(u"<td class=\"listenitem\">") + anchor + H(u"<h3 class=\"listenitem\"></h3></td>"));
            else
                file.line(H(u"<td class=\"listenitemLast\">") + anchor
                          + H(u"<h3 class=\"listenitemLast\">&nbsp;</h3></td>"));
            // Only the row's first cell carries the anchor.
            anchor = THtml();
        }
        for (int j = c + 1; j <= shown; ++j) {
            const THtml part = T(levels[j - 1]);
            if (j < shown)
                file.line(H(u"<td class=\"listenitem\">") + anchor + H(u"<h3 class=\"listenitem\">") + part
                          + H(u"</h3></td>"));
            else
                file.line(H(u"<td class=\"listenitem\" colspan=") + THtml::number(kColumns + 1 - shown)
                          + H(u" width=\"99%\">") + anchor + H(u"<h3 class=\"listenitem\">") + part + H(u"</h3></td>"));
            anchor = THtml();
        }
        file.line(H(u"</tr>"));
        // Each person gets its own row spanning all ten columns.
        for (const int person : entry.persons) {
            file.line(H(u"<tr>"));
            file.line(H(u"<td colspan=") + THtml::number(kColumns) + H(u" class=\"verzeichnisEntry\">")
                      + personLink(person) + H(u"</td>"));
            file.line(H(u"</tr>"));
        }
    }
    file.line(H(u"</table>"));
    file.line(backLinks());
}

void THtmlGenerator::writeDateList(THtmlFile &file, const std::vector<TDated> &list, const QString &heading)
{
    file.line(H(u"<div align=center><h1 class=\"verzeichnistitle\">") + T(heading + m_options.title)
              + H(u"</h1></div>"));
    // An empty list gets only its title: no range, back links, index or table.
    if (list.empty())
        return;
    // The range runs from the key of the first entry to the key of the last.
    file.line(H(u"<div align=center>") + T(formatGenDate(list.front().key)) + H(u" bis ")
              + T(formatGenDate(list.back().key)) + H(u"</div>"));
    file.line(backLinks());
    file.line(decadeIndex(list));
    file.line(separatorLine());
    file.line(H(u"<table>"));
    QString lastDecade;
    for (const TDated &d : list) {
        // The decade is the first three key characters. Each new decade gets a heading anchored on
        // the four-character year of its first entry, and decadeIndex links to that anchor.
        // Example: 1823, 1827, 1831 give anchors 1823 and 1831. Undated "000" keys get no heading.
        const QString decade = d.key.left(3);
        if (decade != lastDecade) {
            lastDecade = decade;
            if (decade != u"000")
                file.line(H(u"<tr><td align=center colspan=3><a name=\"") + T(d.key.left(4)) + H(u"\"><b><i>")
                          + T(d.key.left(4)) + H(u"</i></b></a></td></tr>"));
        }
        // One row per entry: the formatted date right-aligned, a spacer cell, then the person
        // link.
        file.line(H(u"<tr><td align=right>") + T(formatGenDate(d.key)) + H(u"</td><td width=10></td><td>")
                  + personLink(d.person) + H(u"</td></tr>"));
    }
    file.line(H(u"</table>"));
    file.line(backLinks());
}

void THtmlGenerator::writePhotoAlbum(THtmlFile &file)
{
    const int width = m_options.albumWidth;
    const int columns = m_options.albumColumns;
    file.line(H(u"<div align=center><h1 class=\"verzeichnistitle\">Fotoalbum ") + T(m_options.title)
              + H(u"</h1></div>"));
    file.line(backLinks());
    file.line(H(u"<table class=\"fotoalbum\">"));
    // p is the 1-based column that the next picture cell fills.
    int p = 1;
    // The person detail is read again only when a picture's person differs from the previous
    // picture's.
    std::unique_ptr<TPersonDetail> person;
    for (const TAlbumPicture &picture : m_album) {
        const int id = m_persons[size_t(picture.person)].id;
        if (!person || person->Id != id)
            person = m_db.getPersonDetail(id);
        // A picture that cannot be published is skipped without using a cell, so rows stay full.
        // publishMedia also copies the file on first use when copying is on.
        const THtml path = publishMedia(picture.file, picture.autoInc);
        if (path.isEmpty())
            continue;
        if (p == 1)
            file.line(H(u"<tr class=\"fotoalbum\">"));
        // The cell table is 8 wider than the image to leave room for the border.
        file.line(H(u"<td class=\"fotoalbum\"><table width=\"") + THtml::number(width + 8) + H(u"\" class=\"fotocell\">"));
        // A click passes the image source to the page script function FensterOeffnen.
        file.line(H(u"<tr class=\"fotocell\"><td class=\"fotocell\"><img src=\"") + path + H(u"\" width=\"")
                  + THtml::number(width) + H(u"\" border=\"1\"") + H(u" onclick=\"FensterOeffnen(this.src)\"></td></tr>"));
        file.line(H(u"<tr class=\"fotocell\"><td class=\"fotocell\">") + T(picture.title) + H(u"</td></tr>"));
        file.line(H(u"<tr class=\"fotocell\"><td class=\"fotocell\">") + personLinkWithEntry(*person, true)
                  + H(u"</td></tr>"));
        file.line(H(u"</table></td>"));
        // Example with 4 columns: after the fourth cell the row closes and p goes back to 1.
        if (p < columns) {
            ++p;
        } else {
            file.line(H(u"</tr>"));
            p = 1;
        }
    }
    // Close a partly filled last row. When the pictures fill the rows exactly, p is already 1 and
    // the row was closed in the loop.
    if (p > 1)
        file.line(H(u"</tr>"));
    file.line(H(u"</table>"));
    file.line(backLinks());
}
