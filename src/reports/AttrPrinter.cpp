/*
 * Lays out the data of one person, or of one marriage, as flowing text inside a TPrintArea. It
 * draws through the host's page printer and asks the host for a new page when the next line would
 * pass the bottom. printPerson and printMarriage set m_person and the line height, then call
 * piece-printing helpers. Most text goes through printWrapped, which cuts it with fittingLength,
 * draws each cut with printChunk and moves down with newLine. The area's x and top form a cursor
 * that every helper reads and moves, so calls must run in print order. Attribute numbers from the
 * stored list decide, through a bitset, which pieces appear.
 */
#include "reports/AttrPrinter.h"
#include "base/DateText.h"
#include "base/DisplaySettings.h"
#include "reports/PagePrinter.h"
#include "store/Person.h"
#include "store/SexCode.h"
#include "store/StoreSettings.h"

#include <QTextBoundaryFinder>

#include <array>

namespace {

// A wrap may cut right after whitespace or a control character; printWrapped uses this both to
// test the character at the cut and to search back from it.
bool isBreak(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

// Separators the engine puts before a piece; a line never starts with one.
bool isSeparator(QChar c)
{
    return c == u',' || c == u';' || c == u'.';
}

// printPerson uses this, together with a non-empty place, to decide whether an event is printed at
// all.
bool dateKnown(const GenDate &date)
{
    return normalizeGenDate(date) != kNoDate;
}

// A part of the short life dates "(birth-death)".
QString lifeDatePart(DateQualifier q, const GenDate &date)
{
    // A sort-only qualifier gives an empty part, so the short dates read "(-" followed by the
    // death part. With DatumJahr set, only the year is used and the qualifier is dropped.
    if (q == kSortOnlyQualifier)
        return QString();
    if (displaySettings().DatumJahr)
        return yearText(date);
    // A qualifier without a date ("vor ") says nothing.
    const QString text = formatGenDate(date);
    // The prefix is added only when the date gives text.
    return text.isEmpty() ? text : qualifierPrefix(q) + text;
}

} // namespace

// Numbers 0 … 28 index the first table. Numbers 82 … 106 index the second, shifted by 82, so 94
// gives details[12], the ":". Every other number falls through to "unbekannt".
QString attributeTitle(int number)
{
    static const std::array<const char16_t *, 29> persons = {
        u"Datenbank-Id", u"Nachname", u"Vorname", u"Name durch Heirat", u"Geschlecht", u"Bürgerort",
        u"Kartei-Nr.", u"Ausbildung", u"Beruf", u"Geburt", u"Taufe", u"Tod", u"Bestattung", u"Strasse",
        u"Plz", u"Lebensort", u"Land", u"Telefon", u"Religion", u"Quellenangaben", u"Todesursache",
        u"Kommentar", u"Diverse Einträge", u"Fotos", u"Weitere Beziehungen", u"Ehen, Partnerschaften",
        u"Vater", u"Mutter", u"Kinder"};
    static const std::array<const char16_t *, 25> details = {
        u"Geburtsdatum", u"Geburtsort", u"Geburt-Quellenangabe", u"Taufdatum", u"Taufort",
        u"Taufe-Quellenangabe", u"Todesdatum", u"Todesort", u"Tod-Quellenangabe", u"Bestattungsdatum",
        u"Bestattungsort", u"Bestattung-Quellenangabe", u":", u";", u".", u",", u"Zeilenumbruch",
        u"Kurzinfo", u"Ortsangaben zu Daten", u"Beruf & Ausbildung", u"Taufe & Bestattung", u"Adresse",
        u"unbekannt", u"Multimediaangaben nicht druckbarer Dateien", u"Fotos mit Dateiangabe"};
    if (number >= 0 && number <= 28)
        return QString::fromUtf16(persons[size_t(number)]);
    if (number >= 82 && number <= 106)
        return QString::fromUtf16(details[size_t(number - 82)]);
    return u"unbekannt"_s;
}

// For example, " 15 " sets bit 15, while "abc" or "200" is skipped. A number that appears twice
// sets the same bit once.
TAttributeSet attributeSet(const QStringList &list)
{
    TAttributeSet set;
    for (const QString &line : list) {
        bool ok = false;
        const int n = line.trimmed().toInt(&ok);
        if (ok && n >= 0 && n < int(set.size()))
            set.set(size_t(n));
    }
    return set;
}

TAttrPrinterHost::~TAttrPrinterHost() = default;

TAttrPrinter::~TAttrPrinter() = default;

void TAttrPrinter::takeLineHeight(const TPagePrinter &printer)
{
    // For example, a font height of 13 gives 15.6, which rounds to a line height of 16.
    m_lineHeight = qRound(printer.fontHeight() * 1.2);
}

QString TAttrPrinter::attributeSeparator(int n) const
{
    // 94 … 98 are punctuation and the line break, which attach directly to the text before them.
    return n >= 94 && n <= 98 ? QString() : u" "_s;
}

// Builds the text of one attribute from m_person, which must be set. Events 9 … 12 combine prefix,
// qualifier, date, place and source through eventText. Numbers 82 … 93 give the date with its
// qualifier, the place or the source on their own. Numbers without a case, such as 24 … 28 and 99
// upward, give "unbekannt".
QString TAttrPrinter::attributeText(int n) const
{
    Q_ASSERT(m_person);
    const TPersonDetail &p = *m_person;
    switch (n) {
    case 0: return u"["_s + QString::number(p.Id) + u']';
    case 1: return p.surname();
    case 2: return p.Vorname;
    case 3: return u"("_s + p.Famname + u')';
    case 4: return sexToText(p.Geschlecht);
    // An empty place gives an empty text, which printAttribute's default branch then skips; case 3
    // still yields "()" for an empty name.
    case 5: return p.BuergerOrt.isEmpty() ? QString() : u"von "_s + p.BuergerOrt;
    case 6: return u"["_s + p.KarteiNr + u']';
    case 7: return p.Ausbildung;
    case 8: return p.Beruf;
    case 9: return eventText(u"geb. "_s, p.GeburtZusatz, p.Geburt, p.GeburtOrt, p.GeburtQuelle);
    case 10: return eventText(u"get. "_s, p.TaufeZusatz, p.Taufe, p.TaufeOrt, p.TaufeQuelle);
    case 11: return eventText(u"gest. "_s, p.TodZusatz, p.Tod, p.TodOrt, p.TodQuelle);
    case 12: return eventText(u"best. "_s, p.BestattungZusatz, p.Bestattung, p.BestattungOrt, p.BestattungQuelle);
    case 13: return p.Strasse;
    case 14: return p.PLZ;
    case 15: return p.Ort;
    case 16: return p.Land;
    case 17: return p.Telefon;
    case 18: return p.Religion;
    case 19: return p.Quelle;
    case 20: return p.Todesursache;
    case 21: return u"mPerson.Kommentar.Lines"_s;
    case 22: return u"Diverse Einträge"_s;
    case 23: return u"Fotos"_s;
    case 82: return qualifierPrefix(p.GeburtZusatz) + formatGenDate(p.Geburt);
    case 83: return p.GeburtOrt;
    case 84: return p.GeburtQuelle;
    case 85: return qualifierPrefix(p.TaufeZusatz) + formatGenDate(p.Taufe);
    case 86: return p.TaufeOrt;
    case 87: return p.TaufeQuelle;
    case 88: return qualifierPrefix(p.TodZusatz) + formatGenDate(p.Tod);
    case 89: return p.TodOrt;
    case 90: return p.TodQuelle;
    case 91: return qualifierPrefix(p.BestattungZusatz) + formatGenDate(p.Bestattung);
    case 92: return p.BestattungOrt;
    case 93: return p.BestattungQuelle;
    case 94: return u":"_s;
    case 95: return u";"_s;
    case 96: return u"."_s;
    case 97: return u","_s;
    case 98: return u"Zeilenumbruch"_s;
    default: return u"unbekannt"_s;
    }
}

qsizetype TAttrPrinter::fittingLength(const QString &text, int width, TPagePrinter &printer) const
{
    // When the whole text fits, one measurement gives the full length.
    if (printer.textWidth(text) <= width)
        return text.size();
    // Widths grow with the length, so bisection finds the longest prefix in
    // about log2(length) measurements.
    qsizetype lo = 0, hi = text.size() - 1;
    while (lo < hi) {
        // Rounding up makes lo = mid always progress. With lo 3 and hi 4, mid is 4; rounding down
        // would give 3 and loop for ever.
        const qsizetype mid = (lo + hi + 1) / 2;
        if (printer.textWidth(text.left(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // Never split a surrogate pair or a letter from its accents.
    while (lo > 0 && (text.at(lo).isLowSurrogate() || text.at(lo).isMark()))
        --lo;
    return lo;
}

void TAttrPrinter::printWrapped(const QString &text, TPrintArea &area, TAttrPrinterHost &host)
{
    TPagePrinter &printer = host.printer();
    QString rest = text;
    while (!rest.isEmpty()) {
        // The space left is right − x, so the first chunk fills the rest of the current line and
        // later chunks fill whole lines.
        qsizetype length = fittingLength(rest, area.right - area.x, printer);
        if (length < rest.size() && !isBreak(rest.at(length))) {
            // The cut falls inside a word: back to its last break, which stays
            // with the prefix.
            qsizetype cut = length - 1;
            while (cut >= 0 && !isBreak(rest.at(cut)))
                --cut;
            if (cut >= 0) {
                // For example, if "Anna Ma" fits from "Anna Maria", the search finds the blank at
                // index 4, so length 5 takes "Anna ".
                length = cut + 1;
            } else if (area.x <= area.left) {
                // A word longer than a line is broken; at least one grapheme
                // is taken, or nothing would ever fit and lines would follow
                // each other for ever.
                if (length == 0) {
                    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, rest);
                    // toNextBoundary from position 0 gives the end of the first grapheme; qMax
                    // keeps the result at 1 at least, even if no boundary is found.
                    length = qMax<qsizetype>(1, graphemes.toNextBoundary());
                }
            } else {
                // The word moves to the next line, but the separators before
                // it stay at the end of this one.
                length = 0;
                // For example, with rest ", Bern" in mid-line and nothing fitting, the comma is
                // kept (length 1). The blank after it is then taken by the check below, so ", "
                // hangs at the line end and "Bern" starts the next line.
                while (length < rest.size() && isSeparator(rest.at(length)))
                    ++length;
            }
        }
        // Exactly one blank after the cut is swallowed, so the next line does not start with it.
        if (length < rest.size() && rest.at(length).isSpace())
            ++length;
        const QString chunk = rest.left(length);
        rest.remove(0, length);
        // A zero-length chunk prints nothing, and the newLine below moves the whole word down.
        printChunk(chunk, area, host);
        // There is no line advance after the last chunk, so x stays behind it and the next call
        // continues on the same line.
        if (!rest.isEmpty())
            newLine(area, host);
    }
}

void TAttrPrinter::printChunk(const QString &text, TPrintArea &area, TAttrPrinterHost &host)
{
    if (text.isEmpty())
        return;
    // A lone blank or separator is dropped at a line start. For example, printPerson's " " before
    // the short dates vanishes when the name filled the line.
    if (area.x <= area.left
        && (text == QLatin1String(" ") || text == QLatin1String(";") || text == QLatin1String(".")
            || text == QLatin1String(",")))
        return;
    TPagePrinter &printer = host.printer();
    // The page check comes before drawing, in case the area was handed over with too little room
    // for the current line.
    if (area.top + m_lineHeight > area.bottom)
        host.newPage(area);
    // The width includes trailing blanks, so x moves past them even though the fit test below
    // ignores them.
    const int width = printer.textWidth(text);
    // A trailing blank may hang over the right edge, and so may a separator
    // that ends the line; only visible text that does not fit moves on.
    if (area.x > area.left && !isSeparator(text.at(0))) {
        qsizetype visible = text.size();
        while (visible > 0 && text.at(visible - 1).isSpace())
            --visible;
        if (area.x + printer.textWidth(text.left(visible)) > area.right)
            newLine(area, host);
    }
    // Each chunk goes both to the text sink and to the page, at the top of the current line.
    printer.writeText(text);
    printer.drawText(area.x, area.top, text);
    area.x += width;
}

// For example, with top 900, line height 20 and bottom 930, top becomes 920; 940 > 930, so the
// host starts a page. On a page break, x is left to the host's reset of the area.
bool TAttrPrinter::newLine(TPrintArea &area, TAttrPrinterHost &host)
{
    host.printer().writeLineBreak();
    area.top += m_lineHeight;
    if (area.top + m_lineHeight > area.bottom) {
        host.newPage(area);
        return true;
    }
    area.x = area.left;
    return false;
}

void TAttrPrinter::newLineIfNeeded(TPrintArea &area, TAttrPrinterHost &host)
{
    // Only breaks when something is already on the line, so calls in a row add no empty lines.
    if (area.x > area.left)
        newLine(area, host);
}

void TAttrPrinter::printBold(const QString &text, TPrintArea &area, TAttrPrinterHost &host)
{
    // Restores the earlier bold state rather than switching it off, so a bold call inside the bold
    // head leaves the head bold.
    TPagePrinter &printer = host.printer();
    const bool wasBold = printer.bold();
    printer.setBold(true);
    printWrapped(text, area, host);
    printer.setBold(wasBold);
}

QString TAttrPrinter::relativeText(const TPerson &relative, const TAttributeSet &set) const
{
    // Attributes 15 (Lebensort) and 0 (Datenbank-Id) choose among four texts of the relative; both
    // together give identText.
    if (set[15] && set[0])
        return relative.identText();
    if (set[15])
        return relative.nameWithLifeDatesAndPlace();
    if (set[0])
        return relative.nameWithLifeDatesAndId();
    return relative.nameWithLifeDates();
}

int TAttrPrinter::printPerson(TPersonDetail &person, const QString &label, TAttrPrinterHost &host,
                              TPrintArea &area, int level, const QStringList &attributes)
{
    // m_person stays set after the return and is read by printHead, printAddress and
    // printRelatives meanwhile.
    m_person = &person;
    area.level = level;
    const TAttributeSet set = attributeSet(attributes);
    TPagePrinter &printer = host.printer();
    takeLineHeight(printer);
    // These two breaks go only to the text sink; area.top does not move.
    printer.writeLineBreak();
    printer.writeLineBreak();

    // Appends ", text"-like pieces: only when the value is not empty.
    auto piece = [&](const QString &prefix, const QString &value, const QString &suffix = QString()) {
        const QString v = value.trimmed();
        if (!v.isEmpty())
            printWrapped(prefix + v + suffix, area, host);
    };

    // Head, name extras and life dates are bold; the state is restored before Kartei-Nr., so the
    // rest prints in the earlier weight.
    const bool wasBold = printer.bold();
    printer.setBold(true);
    printHead(label, area, host);
    // Attribute numbers follow attributeTitle: 3 is the name by marriage, 15 Lebensort, 5
    // Bürgerort, 0 the id, and 101 "Beruf & Ausbildung".
    if (set[3])
        piece(u", verh. "_s, person.Famname);
    if (set[15])
        piece(u", "_s, person.Ort);
    if (set[5])
        piece(u", von "_s, person.BuergerOrt);
    if (set[0])
        printWrapped(u" ["_s + QString::number(person.Id) + u']', area, host);
    if (set[101]) {
        piece(u", "_s, person.Ausbildung);
        piece(u", "_s, person.Beruf);
    }
    // 7. Life dates, long or short.
    const bool sources = set[19];
    // 100 ("Ortsangaben zu Daten") or 19 choose the long form with places. Each event there needs
    // a known date or a place; otherwise the short "(birth-death)" is printed.
    if (set[100] || set[19]) {
        if (dateKnown(person.Geburt) || !person.GeburtOrt.trimmed().isEmpty())
            piece(QString(), eventText(u", geb. "_s, person.GeburtZusatz, person.Geburt, person.GeburtOrt.trimmed(),
                                       sources ? person.GeburtQuelle.trimmed() : QString()));
        if (dateKnown(person.Tod) || !person.TodOrt.trimmed().isEmpty())
            piece(QString(), eventText(u", gest. "_s, person.TodZusatz, person.Tod, person.TodOrt.trimmed(),
                                       sources ? person.TodQuelle.trimmed() : QString()));
    } else {
        printWrapped(u" "_s, area, host);
        printWrapped(u" ("_s + lifeDatePart(person.GeburtZusatz, person.Geburt) + u'-'
                         + lifeDatePart(person.TodZusatz, person.Tod) + u')',
                     area, host);
    }
    // 102 is "Taufe & Bestattung", printed in the long event form whatever the date form above.
    if (set[102]) {
        if (dateKnown(person.Taufe) || !person.TaufeOrt.trimmed().isEmpty())
            piece(QString(), eventText(u", get. "_s, person.TaufeZusatz, person.Taufe, person.TaufeOrt.trimmed(),
                                       sources ? person.TaufeQuelle.trimmed() : QString()));
        if (dateKnown(person.Bestattung) || !person.BestattungOrt.trimmed().isEmpty())
            piece(QString(), eventText(u", best. "_s, person.BestattungZusatz, person.Bestattung,
                                       person.BestattungOrt.trimmed(),
                                       sources ? person.BestattungQuelle.trimmed() : QString()));
    }
    printer.setBold(wasBold);
    if (set[6])
        piece(u", Kartei-Nr.: "_s, person.KarteiNr);
    if (set[19])
        piece(u", Q: "_s, person.Quelle);
    if (set[18])
        piece(u", Religion: "_s, person.Religion);
    if (set[20])
        piece(u", Todesursache: "_s, person.Todesursache);
    // The entries are printed from the last index to the first.
    if (set[22]) {
        TDiverse &diverses = person.diverses();
        for (int i = diverses.count() - 1; i >= 0; --i)
            piece(u", "_s, diverses.at(i)->diversesText());
    }
    if (set[103])
        printAddress(area, host);
    // Each comment line starts on a line of its own.
    if (set[21]) {
        for (const QString &line : std::as_const(person.Kommentar)) {
            newLineIfNeeded(area, host);
            piece(QString(), line);
        }
    }
    printRelatives(set, area, host);
    // This is the bottom of the paragraph's last line, as top is that line's top.
    return area.top + m_lineHeight;
}

void TAttrPrinter::printHead(const QString &label, TPrintArea &area, TAttrPrinterHost &host)
{
    // Label and name, not wrapped unless they are wider than a whole line (a
    // long ancestor number in the narrow column of a deep tree): then they
    // wrap rather than run past the right margin.
    const QString name = m_person->displayName();
    QString head = name;
    if (!label.isEmpty()) {
        // A label ending in a colon ("12.03.1850: ") keeps its own form; the
        // character looked at is the one at the trimmed length, so a
        // trailing blank after the colon stays.
        const qsizetype at = label.trimmed().size() - 1;
        head = at >= 0 && label.at(at) == u':' ? QString(label + name) : QString(label + u") "_s + name);
    }
    // A head that fits, or that does not start at the left edge, goes to printChunk, which may
    // move it to a new line whole but never splits it.
    if (area.x <= area.left && host.printer().textWidth(head) > area.right - area.left)
        printWrapped(head, area, host);
    else
        printChunk(head, area, host);
}

void TAttrPrinter::printAddress(TPrintArea &area, TAttrPrinterHost &host)
{
    const TPersonDetail &p = *m_person;
    // The address place is AdressOrt, not the Ort printed in the head.
    const QString strasse = p.Strasse.trimmed(), plz = p.PLZ.trimmed(), ort = p.AdressOrt.trimmed(),
                  land = p.Land.trimmed(), telefon = p.Telefon.trimmed();
    if (strasse.isEmpty() && plz.isEmpty() && ort.isEmpty() && land.isEmpty() && telefon.isEmpty())
        return;
    newLineIfNeeded(area, host);
    printWrapped(u"Adresse: "_s, area, host);
    // before is set once any value is printed, so ", " appears only between values.
    bool before = false;
    auto add = [&](const QString &separator, const QString &value) {
        if (value.isEmpty())
            return;
        printWrapped((before ? separator : QString()) + value, area, host);
        before = true;
    };
    add(QString(), strasse);
    add(u", "_s, plz);
    // A place follows the postcode after a blank. For example, PLZ "8000", place "Zürich" and
    // country "CH" give "Adresse: 8000 Zürich, CH".
    if (!ort.isEmpty()) {
        if (!plz.isEmpty())
            printWrapped(u" "_s + ort, area, host);
        else
            add(u", "_s, ort);
        before = true;
    }
    add(u", "_s, land);
    if (!telefon.isEmpty())
        add(u", "_s, u"Tel. "_s + telefon);
}

void TAttrPrinter::printRelatives(const TAttributeSet &set, TPrintArea &area, TAttrPrinterHost &host)
{
    TPersonDetail &person = *m_person;
    // A parent needs a positive id field and a loaded record with a positive Id; father() is
    // called only after the field check.
    if (set[26] && person.Vater > 0 && person.father().Id > 0) {
        newLineIfNeeded(area, host);
        printWrapped(u"Vater: "_s + relativeText(person.father(), set), area, host);
    }
    if (set[27] && person.Mutter > 0 && person.mother().Id > 0) {
        newLineIfNeeded(area, host);
        printWrapped(u"Mutter: "_s + relativeText(person.mother(), set), area, host);
    }
    if (set[25])
        printMarriages(set, area, host);
    if (set[28] && person.children().count() > 0) {
        newLineIfNeeded(area, host);
        printBold(u"Kinder: "_s, area, host);
        TChildren &children = person.children();
        for (int i = 0; i < children.count(); ++i) {
            newLineIfNeeded(area, host);
            printWrapped(QString::number(i + 1) + u": "_s + relativeText(*children.at(i), set), area, host);
        }
    }
    if (set[24] && person.links().count() > 0) {
        newLineIfNeeded(area, host);
        printBold(u"Weitere Beziehungen: "_s, area, host);
        TLinks &links = person.links();
        for (int i = 0; i < links.count(); ++i) {
            const TLink &link = *links.at(i);
            newLineIfNeeded(area, host);
            // A link without a person prints only its text and ": ".
            printWrapped(link.Text + u": "_s + (link.Person ? relativeText(*link.Person, set) : QString()), area,
                         host);
        }
    }
}

void TAttrPrinter::printMarriages(const TAttributeSet &set, TPrintArea &area, TAttrPrinterHost &host)
{
    TPartners &partners = m_person->partners();
    if (partners.count() == 0)
        return;
    newLineIfNeeded(area, host);
    printBold(u"Ehen/Partnerschaften: "_s, area, host);
    for (int i = 0; i < partners.count(); ++i) {
        const TPartner &m = *partners.at(i);
        newLineIfNeeded(area, host);
        // Each entry shows its number, the qualified marriage date, a blank and the partner's
        // text.
        printWrapped(QString::number(i + 1) + u": "_s + qualifiedDateText(m.HeiratZusatz, m.Heirat) + u' '
                         + (m.Partner ? relativeText(*m.Partner, set) : QString()),
                     area, host);
        // The place ends with a blank, so a source printed right after it stays separated.
        auto placeAndSource = [&](const QString &what, const QString &place, const QString &source) {
            if (place.trimmed().isEmpty() && source.trimmed().isEmpty())
                return;
            newLineIfNeeded(area, host);
            if (!place.trimmed().isEmpty())
                printWrapped(what + u"-Ort: "_s + place.trimmed() + u' ', area, host);
            if (!source.trimmed().isEmpty())
                printWrapped(what + u"-Quelle: "_s + source.trimmed(), area, host);
        };
        placeAndSource(u"Heirat"_s, m.HeiratOrt, m.HeiratQuelle);
        placeAndSource(u"Scheidung"_s, m.ScheidungOrt, m.ScheidungQuelle);
        // A blank line still closes a non-empty current line, but is not printed.
        for (const QString &line : m.Kommentar) {
            newLineIfNeeded(area, host);
            if (!line.trimmed().isEmpty())
                printWrapped(line.trimmed(), area, host);
        }
    }
}

void TAttrPrinter::printAttribute(int n, TPrintArea &area, TAttrPrinterHost &host)
{
    Q_ASSERT(m_person);
    TPersonDetail &p = *m_person;
    switch (n) {
    case 21:
        // The first line follows "Kommentar: " on the same line; each later one starts on a new
        // line.
        if (!p.Kommentar.isEmpty()) {
            newLineIfNeeded(area, host);
            printWrapped(u"Kommentar: "_s, area, host);
            for (qsizetype i = 0; i < p.Kommentar.size(); ++i) {
                if (i > 0)
                    newLine(area, host);
                printWrapped(p.Kommentar.at(i), area, host);
            }
        }
        break;
    case 22: {
        TDiverse &diverses = p.diverses();
        for (int i = diverses.count() - 1; i >= 0; --i) {
            newLineIfNeeded(area, host);
            printWrapped(diverses.at(i)->diversesText(), area, host);
        }
        break;
    }
    case 24:
        if (p.links().count() > 0) {
            newLineIfNeeded(area, host);
            printWrapped(u"Weitere Beziehungen: "_s, area, host);
            for (int i = 0; i < p.links().count(); ++i) {
                newLineIfNeeded(area, host);
                printWrapped(p.links().at(i)->linkText(), area, host);
            }
        }
        break;
    case 25:
        if (p.partners().count() > 0) {
            newLineIfNeeded(area, host);
            printWrapped(u"Ehen/Partnerschaften: "_s, area, host);
            for (int i = 0; i < p.partners().count(); ++i) {
                newLineIfNeeded(area, host);
                printWrapped(QString::number(i + 1) + u": "_s + p.partners().at(i)->marriageText(), area, host);
            }
        }
        break;
    case 26:
    case 27: {
        // The id field picks the parent, and father() or mother() is only called when it is
        // positive.
        const int parentId = n == 26 ? p.Vater : p.Mutter;
        if (parentId > 0) {
            TPerson &parent = n == 26 ? p.father() : p.mother();
            if (parent.Id > 0) {
                newLineIfNeeded(area, host);
                printWrapped((n == 26 ? u"Vater: "_s : u"Mutter: "_s) + parent.identText(), area, host);
            }
        }
        break;
    }
    case 28:
        if (p.children().count() > 0) {
            newLineIfNeeded(area, host);
            printWrapped(u"Kinder: "_s, area, host);
            for (int i = 0; i < p.children().count(); ++i) {
                newLineIfNeeded(area, host);
                printWrapped(QString::number(i + 1) + u": "_s + p.children().at(i)->identText(), area, host);
            }
        }
        break;
    case 95:
    case 96:
    case 97:
        // 94 is printed the same way through the default branch, since its separator is empty.
        printWrapped(attributeText(n), area, host);
        break;
    case 98:
        // The line break only closes a non-empty line, so "98" twice in a row gives one break.
        newLineIfNeeded(area, host);
        break;
    // Numbers without a case here print with a leading blank; unknown ones print "unbekannt", and
    // empty texts are skipped.
    default: {
        const QString text = attributeText(n);
        if (!text.isEmpty())
            printWrapped(attributeSeparator(n) + text, area, host);
        break;
    }
    }
}

int TAttrPrinter::printMarriage(TPartner &marriage, const QString &, TAttrPrinterHost &host, TPrintArea &area,
                                int level, const QStringList &attributes)
{
    area.level = level;
    takeLineHeight(host.printer());
    // The heading is the marriage event with no source, closed by ":", and is always followed by a
    // line advance.
    printWrapped(eventText(QString(), marriage.HeiratZusatz, marriage.Heirat, marriage.HeiratOrt, QString()) + u':',
                 area, host);
    newLine(area, host);

    // The spouses are loaded into owned records; m_person points into them until it is reset
    // before they are destroyed.
    std::unique_ptr<TPersonDetail> husband, wife;
    if (marriage.Mann > 0 && recordStore())
        husband = recordStore()->getPersonDetail(marriage.Mann);
    if (marriage.Frau > 0 && recordStore())
        wife = recordStore()->getPersonDetail(marriage.Frau);
    // Switches m_person so that printAttribute reads this spouse. Only 21, 22, 24, 26 and 27 are
    // taken from the list, in list order, and a number listed twice prints twice.
    auto spouse = [&](TPersonDetail *person, const QString &caption) {
        if (!person || person->Id <= 0)
            return;
        m_person = person;
        printBold(caption + person->fullDescriptionWithId(), area, host);
        for (const QString &line : attributes) {
            bool ok = false;
            const int n = line.trimmed().toInt(&ok);
            if (ok && (n == 21 || n == 22 || n == 24 || n == 26 || n == 27))
                printAttribute(n, area, host);
        }
        newLine(area, host);
    };
    spouse(husband.get(), u"Ehemann: "_s);
    spouse(wife.get(), u"Ehefrau: "_s);

    // Only this couple's children: a parent married twice has children of the
    // other marriage too, and they belong under that one.
    TPersonDetail *parent = husband && husband->Id > 0 ? husband.get() : wife && wife->Id > 0 ? wife.get() : nullptr;
    if (parent) {
        m_person = parent;
        TChildren &children = parent->children();
        QList<const TPerson *> ofCouple;
        for (int i = 0; i < children.count(); ++i) {
            const TPerson *child = children.at(i);
            // Both parent ids must equal the marriage's. With Frau 0, only children whose Mutter
            // is also 0 are listed.
            if (child->Vater == marriage.Mann && child->Mutter == marriage.Frau)
                ofCouple << child;
        }
        if (!ofCouple.isEmpty()) {
            newLineIfNeeded(area, host);
            printWrapped(u"Kinder: "_s, area, host);
            for (qsizetype i = 0; i < ofCouple.size(); ++i) {
                newLineIfNeeded(area, host);
                printWrapped(QString::number(i + 1) + u": "_s + ofCouple.at(i)->identText(), area, host);
            }
        }
    }
    // Cleared before husband and wife are destroyed, so m_person never outlives the records it
    // points to.
    m_person = nullptr;
    return area.top + m_lineHeight;
}
