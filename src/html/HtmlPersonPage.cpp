/*
 * Writes the body of one person page as a single HTML table. TFieldFlow packs four-cell fields
 * into one or two per row, depending on the two-column option. The fixed fields, the events and
 * the extra facts each run through the flow and are closed off by a spacer row. Comment, parents,
 * marriages, children, links and media then follow as full-width rows, and most of them depend on
 * attr() switches.
 */
#include "html/HtmlFile.h"
#include "html/HtmlGenerator.h"

#include "base/DateText.h"
#include "store/AhnenDB.h"
#include "store/Person.h"

namespace {

// Fields of four cells each, C to a row. A field opens its row when it is
// the first of the row and closes it when it fills the row; close() closes
// a half-filled row.
class TFieldFlow
{
public:
    TFieldFlow(THtmlFile &file, int columns) : m_file(file), m_columns(columns) {}
    void begin()
    {
        if (m_position == 0)
            m_file.line(H(u"<tr>"));
    }
    void end()
    {
        // With two columns, the first field emits "<tr>" at position 0 and moves to 1, and the
        // second moves to 2, emits "</tr>" and resets to 0; with one column every field is a whole
        // row.
        if (++m_position == m_columns) {
            m_file.line(H(u"</tr>"));
            m_position = 0;
        }
    }
    void close()
    {
        if (m_position > 0) {
            m_file.line(H(u"</tr>"));
            m_position = 0;
        }
    }

private:
    THtmlFile &m_file;
    int m_columns;
    int m_position = 0;
};

} // namespace

void THtmlGenerator::writePersonPage(THtmlFile &file, TPersonDetail &person)
{
    // One field is four cells wide, so n is the row width in cells and w is the colspan that fills
    // a row after its label cell. For example, two columns give n=8 and w=7, and one column gives
    // n=4 and w=3.
    const int c = m_options.twoColumns ? 2 : 1;
    const int n = 4 * c;
    const THtml w = THtml::number(n - 1);
    TFieldFlow flow(file, c);
    auto label = [](const QString &text) { return classSpan(u"feldname"_s, T(text)); };
    // A simple field fills four cells: a right-aligned label cell plus one value cell spanning
    // three. `top` only aligns the label to the top, for values that may wrap.
    auto simpleField = [&](const QString &text, const QString &cls, const THtml &value, bool top) {
        flow.begin();
        file.line((top ? H(u"<td align=right valign=top>") : H(u"<td align=right>")) + label(text)
                  + H(u"</td><td colspan=3>") + classSpan(cls, value) + H(u"</td>"));
        flow.end();
    };

    file.line(H(u"<div align=center><h2 class=\"karteiblatttitle\">") + T(person.displayName())
              + H(u"</h2><h3 class=\"karteiblattsubtitle\"><i>") + T(person.birthTextAny()) + H(u" - ")
              + T(person.deathTextAny()) + H(u"</i></h3></div>"));
    file.line(backLinks());
    file.line(separatorLine());
    file.line(H(u"<table cellspacing=0 width=100%>"));

    // Name, first name and place are always written, even when empty; the married name is skipped
    // when it is empty.
    simpleField(u"Name:"_s, u"nachname"_s, T(person.Nachname), false);
    simpleField(u"Vorname:"_s, u"vorname"_s, T(person.Vorname), false);
    if (attr(3) && !person.Famname.isEmpty())
        simpleField(u"Name durch Heirat:"_s, u"famname"_s, T(person.Famname), false);
    if (attr(0))
        simpleField(u"Datenbank-Nr:"_s, u"id"_s, THtml::number(person.Id), false);
    if (attr(6))
        simpleField(u"Kartei-Nr:"_s, u"karteinr"_s, T(person.KarteiNr), false);
    simpleField(u"Lebensort:"_s, u"ort"_s, T(person.Ort), false);
    if (attr(5))
        simpleField(u"Bürgerort:"_s, u"buergerort"_s, T(person.BuergerOrt), false);
    if (attr(101)) {
        simpleField(u"Ausbildung:"_s, u"ausbildung"_s, T(person.Ausbildung), true);
        simpleField(u"Beruf:"_s, u"beruf"_s, T(person.Beruf), false);
    }
    // Closing here means the events always start on a fresh row, even when an odd number of fields
    // left a row half full.
    flow.close();
    file.line(spacerRow(n));

    struct Event
    {
        QString label, cls;
        DateQualifier q;
        const GenDate *date;
        const QString *place, *source;
        bool narrow;   // birth and death: the two source cells get width=0
    };
    // Birth always comes first and death always follows, with baptism and burial inserted only
    // under attr(102). With two columns and attr(102) off, birth and death share one row; with it
    // on, each row holds one pair.
    std::vector<Event> events{{u"Geburt:"_s, u"geburt"_s, person.GeburtZusatz, &person.Geburt, &person.GeburtOrt,
                         &person.GeburtQuelle, true}};
    if (attr(102))
        events.push_back({u"Taufe:"_s, u"taufe"_s, person.TaufeZusatz, &person.Taufe, &person.TaufeOrt,
                          &person.TaufeQuelle, false});
    events.push_back({u"Tod:"_s, u"tod"_s, person.TodZusatz, &person.Tod, &person.TodOrt, &person.TodQuelle, true});
    if (attr(102))
        events.push_back({u"Bestattung:"_s, u"bestattung"_s, person.BestattungZusatz, &person.Bestattung,
                          &person.BestattungOrt, &person.BestattungQuelle, false});
    for (const Event &e : events) {
        flow.begin();
        // Each event also fills four cells: the label, date and place together in a single cell,
        // the "Quelle" label cell, and the source cell.
        file.line(H(u"<td align=right valign=top>") + label(e.label) + H(u"</td><td colspan=1>")
                  + classSpan(e.cls, T(qualifiedDateText(e.q, *e.date))));
        // The " in " label appears only when there is a place, but the place span is written
        // either way and is empty when there is no place.
        if (!e.place->isEmpty())
            file.line(label(u" in "_s));
        file.line(classSpan(e.cls, T(*e.place)) + (e.narrow ? H(u"</td><td align=right width=0>") : H(u"</td><td align=right>")));
        if (!e.source->isEmpty())
            file.line(label(u"Quelle: "_s));
        file.line((e.narrow ? H(u"</td><td width=0>") : H(u"</td><td>")) + classSpan(e.cls, T(*e.source)) + H(u"</td>"));
        flow.end();
    }
    // The events block is closed and spaced in the same way as the name block, so the facts below
    // start a new row.
    flow.close();
    file.line(spacerRow(n));

    if (attr(19))
        simpleField(u"Quelle:"_s, u"quelle"_s, T(person.Quelle), true);
    if (attr(18))
        simpleField(u"Religion:"_s, u"religion"_s, T(person.Religion), true);
    if (attr(20))
        simpleField(u"Todesursache:"_s, u"todesursache"_s, T(person.Todesursache), true);
    if (attr(22)) {
        // Each free fact uses its own title both as its label and as the CSS class of its value.
        for (const auto &fact : person.diverses())
            simpleField(fact->Title + u':', fact->Title, T(fact->Text), true);
    }
    // The address field keeps the four-cell shape, but its value cell holds several lines
    // separated by <br>. Postcode and town share a line, which is written only when at least one
    // of them exists.
    if (attr(103)) {
        flow.begin();
        file.line(H(u"<td align=right valign=top>") + label(u"Adresse:"_s) + H(u"</td><td colspan=3>"));
        if (!person.Strasse.isEmpty())
            file.line(classSpan(u"strasse"_s, T(person.Strasse)) + H(u"<br>"));
        if (!person.PLZ.isEmpty() || !person.AdressOrt.isEmpty()) {
            if (!person.PLZ.isEmpty())
                file.line(classSpan(u"plz"_s, T(person.PLZ)) + H(u" "));
            if (!person.AdressOrt.isEmpty())
                file.line(classSpan(u"adressort"_s, T(person.AdressOrt)));
            file.line(H(u"<br>"));
        }
        if (!person.Land.isEmpty())
            file.line(classSpan(u"land"_s, T(person.Land)) + H(u"<br>"));
        if (!person.Telefon.isEmpty())
            file.line(classSpan(u"telefon"_s, T(person.Telefon)) + H(u"<br>"));
        file.line(H(u"</td>"));
        flow.end();
    }
    // This close matters because the rows that follow are built directly as full-width "<tr>" rows
    // outside the flow.
    flow.close();

    if (attr(21)) {
        // The comment row spans w cells after its label, so it stays full width in both layouts;
        // each stored comment line becomes its own line.
        file.line(H(u"<tr><td align=right valign=top>") + label(u"Kommentar:"_s) + H(u"</td><td colspan=") + w
                  + H(u">"));
        for (const QString &line : person.Kommentar)
            file.line(classSpan(u"kommentar"_s, T(line)) + H(u"<br>"));
        file.line(H(u"</td></tr>"));
    }

    // Father and mother: a number naming no person is no parent.
    std::unique_ptr<TPersonDetail> father, mother;
    if (attr(26) && person.Vater > 0) {
        father = m_db.getPersonDetail(person.Vater);
        if (father && father->Id <= 0)
            father.reset();
    }
    if (attr(27) && person.Mutter > 0) {
        mother = m_db.getPersonDetail(person.Mutter);
        if (mother && mother->Id <= 0)
            mother.reset();
    }
    // One spacer separates the parent rows from what came before, and it is written only when at
    // least one parent is shown.
    if (father || mother)
        file.line(spacerRow(n));
    if (father)
        file.line(H(u"<tr><td align=right>") + label(u"Vater:"_s) + H(u"</td><td colspan=") + w + H(u">")
                  + personLinkWithEntry(*father, true) + H(u"</td></tr>"));
    if (mother)
        file.line(H(u"<tr><td align=right>") + label(u"Mutter:"_s) + H(u"</td><td colspan=") + w + H(u">")
                  + personLinkWithEntry(*mother, true) + H(u"</td></tr>"));

    // frameStart opens a row whose value cell spans the full width and holds a nested table.
    // `padded` selects the variant with cellpadding=0. Every caller closes it with
    // "</table></td></tr>".
    auto frameStart = [&](const QString &text, bool padded) {
        file.line(spacerRow(n));
        file.line(H(u"<tr><td align=right valign=top>") + label(text) + H(u"</td><td align=left valign=top colspan=") + w
                  + (padded ? H(u"><table border=0 cellspacing=0 cellpadding=0>") : H(u"><table border=0 cellspacing=0>")));
    };
    // A numbered row puts the running number in italics in the first nested cell and the entry in
    // a cell spanning three.
    auto numberedRow = [&](int number, const THtml &content) {
        file.line(H(u"<tr><td align=right valign=top><i>") + classSpan(u"feldname"_s, THtml::number(number))
                  + H(u"</i></td><td colspan=3>") + content + H(u"</td></tr>"));
    };
    if (attr(25) && person.partners().count() > 0) {
        frameStart(u"Ehen/Partner:"_s, true);
        int number = 0;
        for (const auto &marriage : person.partners())
            numberedRow(++number, marriageEntry(*marriage));
        file.line(H(u"</table></td></tr>"));
    }
    if (attr(28) && person.children().count() > 0) {
        frameStart(u"Kinder:"_s, true);
        int number = 0;
        for (const auto &child : person.children()) {
            // Children without a positive Id are skipped before the counter increases, so the
            // numbers shown stay consecutive.
            if (child->Id <= 0)
                continue;
            const std::unique_ptr<TPersonDetail> detail = m_db.getPersonDetail(child->Id);
            numberedRow(++number, personLinkWithEntry(*detail, false));
        }
        file.line(H(u"</table></td></tr>"));
    }
    if (attr(24) && person.links().count() > 0) {
        frameStart(u"Weitere Beziehungen:"_s, false);
        for (const auto &link : person.links()) {
            THtml linked;
            // A link whose person is missing or has no positive Id still shows its text, next to
            // an empty cell.
            if (link->Person && link->Person->Id > 0)
                linked = personLinkWithEntry(*link->Person, true);
            file.line(H(u"<tr><td align=right valign=top>") + classSpan(u"link"_s, T(link->Text))
                      + H(u":&nbsp;</td><td>") + linked + H(u"</td></tr>"));
        }
        file.line(H(u"</table></td></tr>"));
    }
    if (m_options.showPhotos && person.media().count() > 0) {
        file.line(spacerRow(n));
        file.line(H(u"<tr><td align=right valign=top>") + label(u"Multimedia:"_s) + H(u"</td>"));
        file.line(H(u"<td align=left valign=top colspan=") + w + H(u"><table border=0 cellspacing=0 cellpadding=3>"));
        // With allMedia set, files that are not web pictures are listed first as links by file
        // name. The web pictures follow as images in a second pass, so the two kinds never mix.
        if (m_options.allMedia) {
            for (const auto &media : person.media()) {
                if (isWebPicture(media->File))
                    continue;
                const THtml path = mediaPath(*media);
                // An empty media path is what publishMedia returns for a name it cannot publish,
                // and such items are left out.
                if (path.isEmpty())
                    continue;
                file.line(H(u"<tr><td align=right valign=top>") + classSpan(u"mediatitel"_s, T(media->Title))
                          + H(u"</td><td align=left valign=top><a href=\"") + path + H(u"\">")
                          + classSpan(u"filename"_s, T(mediaBareName(media->File))) + H(u"</a></td></tr>"));
            }
        }
        for (const auto &media : person.media()) {
            if (!isWebPicture(media->File))
                continue;
            const THtml path = mediaPath(*media);
            if (path.isEmpty())
                continue;
            file.line(H(u"<tr><td align=right valign=top>") + classSpan(u"mediatitel"_s, T(media->Title)) + H(u"</td>"));
            // photoHeight sets only the height, so the browser scales the width to keep each
            // picture's proportions.
            file.line(H(u"<td align=left valign=top><img src=\"") + path + H(u"\" height=\"")
                      + THtml::number(m_options.photoHeight)
                      + H(u"\" border=\"1\" onclick=\"FensterOeffnen(this.src)\"></td>") + H(u"</tr>"));
        }
        file.line(H(u"</table></td></tr>"));
    }
    // This closes the table opened before the name fields.
    file.line(H(u"</table>"));
    file.line(backLinks());
}
