/*
 * Lays out cards of a person, and blank forms of them, on a page printer. TCardPrinter keeps a
 * cursor in a TPrintArea and writes captions ("label") and field values ("value") in column widths
 * measured in the label font; each piece is both drawn and written as text through writeText, and
 * the two must stay in step. beginCard has to run first on each card, since it sets the fonts, the
 * line height and the cached column widths. TAttrPrinterKartei fills a card from a TPersonDetail,
 * TAttrPrinterKarteiLeer draws dotted boxes where values would stand, and the reports
 * TDruckPerson2 and TDruckKarteiLeer prepare the page and hand each card to printPersonBlock.
 */
#include "reports/DruckKarteiblatt.h"
#include "base/DateText.h"
#include "base/UserInterface.h"
#include "reports/PagePrinter.h"
#include "store/Person.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>

namespace {

// The default width a value is padded to: twenty-two capital A, the widest column beginCard
// caches.
const QString kValueColumn = QString(22, u'A');
// A three-column pad for list entries (children, relations), so long entries are not pushed to a
// wide column.
const QString kListTemplate = u"xxx"_s;

// The font's ascent in device units.
int ascentOf(const QFont &font)
{
    return qRound(QFontMetricsF(font).ascent());
}

// Pictures are kept in the page store at no more than 300 dpi of their cell:
// a camera picture in full size would make every page tens of megabytes.
QImage scaledForCell(const QImage &image, const QSize &target)
{
    // Example: a target two inches wide (2·kUnitsPerInch units) allows 600 pixels; qMax keeps a
    // tiny target at one pixel. The aspect ratio may be ignored because the target already has the
    // picture's proportions.
    const QSize most(qMax(1, target.width() * 300 / kUnitsPerInch), qMax(1, target.height() * 300 / kUnitsPerInch));
    if (image.width() <= most.width() && image.height() <= most.height())
        return image;
    return image.scaled(most, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// Switches the store's DatumJahr setting on for the lifetime of the object and restores the saved
// settings in the destructor, also when the scope is left early.
TDatumJahrOn::TDatumJahrOn() : m_saved(storeSettings())
{
    TStoreSettings years = m_saved;
    years.DatumJahr = true;
    setStoreSettings(years);
}

TDatumJahrOn::~TDatumJahrOn()
{
    setStoreSettings(m_saved);
}

// --- TCardPrinter

void TCardPrinter::beginCard(TPagePrinter &printer)
{
    m_dataFont = printer.font();
    m_labelFont = m_dataFont;
    // A point is 1/72 inch, so two points are kUnitsPerInch·2/72 device units; the label font is
    // that much smaller, never below one pixel.
    const int twoPoints = qRound(2.0 * kUnitsPerInch / 72);
    m_labelFont.setPixelSize(qMax(1, m_dataFont.pixelSize() - twoPoints));
    m_labelFont.setBold(true);
    // Lines are 1.3 times the data font's pixel size; qAbs guards against a negative size.
    m_lineHeight = qRound(qAbs(m_dataFont.pixelSize()) * 1.3);
    // The smaller label font has a smaller ascent; drawing it lower by the difference puts labels
    // and values on one baseline.
    m_labelShift = ascentOf(m_dataFont) - ascentOf(m_labelFont);
    // The columns the cards use, measured once per card.
    m_columnWidths.assign(1, 0);
    printer.setFont(m_labelFont);
    for (int n = 1; n <= 22; ++n)
        m_columnWidths.push_back(printer.textWidth(QString(n, u'A')));
    printer.setFont(m_dataFont);
}

int TCardPrinter::labelColumns(int columns, TPagePrinter &printer) const
{
    if (columns <= 0)
        return 0;
    // Widths up to 22 come from the cache; a wider column is measured on demand and the caller's
    // font is restored afterwards.
    if (size_t(columns) < m_columnWidths.size())
        return m_columnWidths[size_t(columns)];
    const QFont saved = printer.font();
    printer.setFont(m_labelFont);
    const int width = printer.textWidth(QString(columns, u'A'));
    printer.setFont(saved);
    return width;
}

void TCardPrinter::label(const QString &text, int columns, TPrintArea &area, TAttrPrinterHost &host)
{
    TPagePrinter &printer = host.printer();
    const int column = labelColumns(columns, printer);
    printer.setFont(m_labelFont);
    const int width = printer.textWidth(text);
    // A label that would not fit below the current line starts a new page first.
    if (area.top + m_lineHeight > area.bottom)
        host.newPage(area);
    // A wrap happens only when something already stands on the line; a label too wide for an empty
    // line is printed there anyway.
    if (area.x > area.left && area.x + width > area.right)
        newLine(area, host);
    const int start = area.x;
    if (!text.isEmpty())
        printer.drawText(start, area.top + m_labelShift, text);
    // The text output gets the caption padded with spaces to `columns` characters, matching the
    // drawn column.
    printer.writeText(text.leftJustified(columns));
    // Example: with columns 15 a short caption moves x to the width of 15 A, a longer one to its
    // own end, so values after short captions line up.
    area.x = std::max(start + width, start + column);
    printer.setFont(m_dataFont);
}

void TCardPrinter::value(const QString &text, TPrintArea &area, TAttrPrinterHost &host, const QString &padTemplate)
{
    TPagePrinter &printer = host.printer();
    printer.setFont(m_dataFont);
    // An empty padTemplate means the default 22-column pad.
    const QString &pad = padTemplate.isEmpty() ? kValueColumn : padTemplate;
    const int start = area.x;
    const int top = area.top;
    const int page = printer.pageCount();
    printWrapped(text, area, host);
    // Example: "Bern" against the default pad gets 18 spaces in the text output; the drawn x moves
    // to start plus the width of 22 A.
    if (text.size() < pad.size())
        printer.writeText(QString(pad.size() - text.size(), u' '));
    // Padded only while the value stayed on its line.
    if (area.top == top && printer.pageCount() == page)
        area.x = std::max(area.x, start + printer.textWidth(pad));
}

void TCardPrinter::indent(int columns, TPrintArea &area, TAttrPrinterHost &host)
{
    // Only the left edge moves: what stands on the line stays, and the
    // next line (or the wrap of a value) starts at the new edge.
    area.left += labelColumns(columns, host.printer());
}

void TCardPrinter::unindent(int columns, TPrintArea &area, TAttrPrinterHost &host)
{
    // Must be called with the same columns as the matching indent, or the left edge drifts for the
    // rest of the card.
    area.left -= labelColumns(columns, host.printer());
}

void TCardPrinter::nl(TPrintArea &area, TAttrPrinterHost &host)
{
    // Breaks only when something stands on the line, so several nl in a row never leave empty
    // lines.
    if (area.x != area.left)
        newLine(area, host);
}

void TCardPrinter::moveDown(int units, TPrintArea &area, TAttrPrinterHost &host)
{
    area.top += units;
    // Moving down can cross the bottom; the rest of the card then continues on a new page.
    if (area.top + m_lineHeight > area.bottom)
        host.newPage(area);
}

void TCardPrinter::separator(TPrintArea &area, TAttrPrinterHost &host)
{
    TPagePrinter &printer = host.printer();
    nl(area, host);
    // The rule sits with 2 mm of space above and below, and the text output gets a line break in
    // its place.
    moveDown(printer.mmToY(2), area, host);
    printer.drawLine(area.left, area.top, area.right, area.top);
    moveDown(printer.mmToY(2), area, host);
    printer.writeLineBreak();
}

// --- TAttrPrinterKartei

bool TAttrPrinterKartei::isPicture(const QString &file)
{
    static const QStringList pictures = {u"BMP"_s, u"JPG"_s, u"JIF"_s, u"DIB"_s,
                                         u"RLE"_s, u"TGA"_s, u"PCX"_s, u"GIF"_s};
    // The part after the last dot of the name; "\" separates folders too,
    // as media names written on Windows do.
    const QString name = file.section(u'\\', -1).section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A name without a dot is never a picture.
    return dot >= 0 && pictures.contains(name.mid(dot + 1).toUpper());
}

QSize TAttrPrinterKartei::photoCell(int areaWidth, int pageHeight, int lineHeight) const
{
    // Example: an area 190 mm wide with 3 columns leaves 180 mm, less two 5 mm gaps, so each cell
    // is about 56 mm wide; photoRatio 150 makes it 1.5 times as high, capped by the page.
    const int columns = std::max(1, photoColumns);
    const int gap = 5 * kUnitsPerMm;
    const int usable = areaWidth - 10 * kUnitsPerMm;
    const int width = std::max(1, (usable - (columns - 1) * gap) / columns);
    // A ratio of 100 or below, zero included, gives square cells.
    const double ratio = photoRatio > 1 ? photoRatio / 100.0 : 1.0;
    // A whole row has to fit on a fresh page: the label line and half a
    // line above it, the separator, and the caption below.
    const int most = std::max(1, pageHeight - 3 * lineHeight - 4 * kUnitsPerMm);
    const int height = int(std::min<double>(most, width * ratio));
    return {width, std::max(1, height)};
}

void TAttrPrinterKartei::printHeadFields(TPersonDetail &p, TPrintArea &area, TAttrPrinterHost &host)
{
    // One row per line of the card; the entry with no caption stands for the line that holds both
    // Datenbank-Id and Kartei-Nr.
    const struct
    {
        const char16_t *caption;
        QString text;
    } fields[] = {
        {u"Name:", p.displayName()},         {u"Name durch Heirat: ", p.Famname},
        {nullptr, QString()},                {u"Lebensort:", p.Ort},
        {u"Bürgerort:", p.BuergerOrt},       {u"Beruf:", p.Beruf},
        {u"Ausbildung:", p.Ausbildung},
    };
    for (const auto &field : fields) {
        if (field.caption) {
            label(QString::fromUtf16(field.caption), 15, area, host);
            value(field.text, area, host);
        } else {
            label(u"Datenbank-Id:"_s, 15, area, host);
            value(QString::number(p.Id), area, host);
            label(u"Kartei-Nr:"_s, 9, area, host);
            value(p.KarteiNr, area, host);
        }
        nl(area, host);
    }
    const struct
    {
        const char16_t *caption;
        DateQualifier q;
        // The members are references into the person, so this table may only be used within this
        // method.
        const GenDate &date;
        const QString &place;
        const QString &source;
    } events[] = {
        {u"Geburt: ", p.GeburtZusatz, p.Geburt, p.GeburtOrt, p.GeburtQuelle},
        {u"Taufe: ", p.TaufeZusatz, p.Taufe, p.TaufeOrt, p.TaufeQuelle},
        {u"Tod:", p.TodZusatz, p.Tod, p.TodOrt, p.TodQuelle},
        {u"Bestattung:", p.BestattungZusatz, p.Bestattung, p.BestattungOrt, p.BestattungQuelle},
    };
    for (const auto &event : events) {
        label(QString::fromUtf16(event.caption), 15, area, host);
        // The caption is already printed as label, so eventText gets an empty one.
        printWrapped(eventText(QString(), event.q, event.date, event.place, event.source), area, host);
        nl(area, host);
    }

    // The address: the label even when it is empty; its parts wrap under
    // the value column.
    indent(15, area, host);
    label(u"Adresse:"_s, 15, area, host);
    QString address;
    // A separator goes only between non-empty parts. Example: "Hauptstr. 1", PLZ "3000", Ort
    // "Bern" give "Hauptstr. 1, 3000 Bern"; without PLZ the place follows after ", ".
    auto add = [&](const QString &separator, const QString &part) {
        if (part.isEmpty())
            return;
        address += (address.isEmpty() ? QString() : separator) + part;
    };
    const QString plz = p.PLZ.trimmed();
    add(QString(), p.Strasse.trimmed());
    add(u", "_s, plz);
    add(plz.isEmpty() ? u", "_s : u" "_s, p.AdressOrt.trimmed());
    add(u", "_s, p.Land.trimmed());
    if (!p.Telefon.trimmed().isEmpty())
        add(u", "_s, u"Tel. "_s + p.Telefon.trimmed());
    printWrapped(address, area, host);
    unindent(15, area, host);
    nl(area, host);

    label(u"Todesursache:"_s, 15, area, host);
    value(p.Todesursache, area, host);
    label(u"Religion:"_s, 9, area, host);
    printWrapped(p.Religion, area, host);
    nl(area, host);
    label(u"Quelle:"_s, 15, area, host);
    value(p.Quelle, area, host);
}

void TAttrPrinterKartei::printCommentLines(const QStringList &lines, int columns, TPrintArea &area,
                                           TAttrPrinterHost &host)
{
    indent(columns, area, host);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            newLine(area, host);
        printWrapped(lines.at(i), area, host);
    }
    unindent(columns, area, host);
}

void TAttrPrinterKartei::printMarriageEvent(const QString &caption, bool flag, DateQualifier q, const GenDate &date,
                                            const QString &place, const QString &source, TPrintArea &area,
                                            TAttrPrinterHost &host)
{
    // An event counts as dated only when the date normalizes to a real date and its qualifier is
    // not the sort-only one.
    const bool dated = normalizeGenDate(date) != kNoDate && q != kSortOnlyQualifier;
    // An event that is not flagged, not dated and has no place is left out with its caption.
    if (!flag && !dated && place.trimmed().isEmpty())
        return;
    nl(area, host);
    label(caption, 8, area, host);
    printWrapped(eventText(QString(), q, date, place, source), area, host);
}

void TAttrPrinterKartei::printMarriageSections(const TAttributeSet &set, std::vector<bool> &listed,
                                               TPrintArea &area, TAttrPrinterHost &host)
{
    TPersonDetail &person = *m_person;
    TPartners &partners = person.partners();
    // A person without partners gets no marriage section and no separator.
    if (partners.count() == 0)
        return;
    TPagePrinter &printer = host.printer();
    separator(area, host);
    label(u"Ehen/Partnerschaften: "_s, 15, area, host);
    for (int n = 1; n <= partners.count(); ++n) {
        const TPartner &m = *partners.at(n - 1);
        if (n > 1)
            moveDown(printer.mmToY(2), area, host);
        // The indent comes before nl, so the line break already lands at the indented edge where
        // the number starts.
        indent(12, area, host);
        nl(area, host);
        label(QString::number(n) + u':', 3, area, host);
        printWrapped(m.Partner ? m.Partner->identText() : QString(), area, host);
        indent(3, area, host);
        printMarriageEvent(u"Heirat:"_s, m.Verheiratet, m.HeiratZusatz, m.Heirat, m.HeiratOrt, m.HeiratQuelle, area,
                           host);
        printMarriageEvent(u"Scheidung:"_s, m.Geschieden, m.ScheidungZusatz, m.Scheidung, m.ScheidungOrt,
                           m.ScheidungQuelle, area, host);
        if (!m.Kommentar.isEmpty()) {
            nl(area, host);
            label(u"Kommentar:"_s, 10, area, host);
            printCommentLines(m.Kommentar, 10, area, host);
        }
        if (set[28]) {
            // This couple's children: for a man the person is the father
            // and the spouse the mother, otherwise the other way round. A
            // child without its other parent belongs to no marriage.
            const int spouse = m.Partner && m.Partner->Id > 0 ? m.Partner->Id : (m.Mann == person.Id ? m.Frau : m.Mann);
            const int father = person.Geschlecht == 0 ? person.Id : spouse;
            const int mother = person.Geschlecht == 0 ? spouse : person.Id;
            TChildren &children = person.children();
            bool first = true;
            // No child can match while no spouse is known, so the loop is skipped.
            for (int k = 0; spouse > 0 && k < children.count(); ++k) {
                const TPerson &child = *children.at(k);
                if (child.Vater != father || child.Mutter != mother)
                    continue;
                if (first) {
                    nl(area, host);
                    label(u"Kinder: "_s, 7, area, host);
                    first = false;
                }
                nl(area, host);
                // k + 1 is the child's position in the person's whole list, so the same number
                // shows here and in the remaining children's section.
                label(QString::number(k + 1) + u") "_s, 3, area, host);
                value(child.givenNameWithLifeDatesAndId(), area, host, kListTemplate);
                // The mark keeps this child out of the remaining children's section.
                listed[size_t(k)] = true;
            }
        }
        unindent(3, area, host);
        unindent(12, area, host);
    }
}

int TAttrPrinterKartei::printPerson(TPersonDetail &person, const QString &, TAttrPrinterHost &host,
                                    TPrintArea &area, int level, const QStringList &attributes)
{
    // The marriage sections read the person through m_person; it is cleared again before
    // returning.
    m_person = &person;
    area.level = level;
    const TAttributeSet set = attributeSet(attributes);
    TPagePrinter &printer = host.printer();
    // Must come before any label or value: it sets the fonts, line height and column widths this
    // card uses.
    beginCard(printer);
    printer.writeLineBreak();

    printHeadFields(person, area, host);
    TDiverse &facts = person.diverses();
    // The facts are printed from the last one to the first.
    for (int i = facts.count() - 1; i >= 0; --i) {
        nl(area, host);
        label(facts.at(i)->Title + u": "_s, 15, area, host);
        printWrapped(facts.at(i)->Text + u' ', area, host);
    }
    if (set[21] && !person.Kommentar.isEmpty()) {
        nl(area, host);
        label(u"Kommentar:"_s, 15, area, host);
        printCommentLines(person.Kommentar, 15, area, host);
    }
    if (set[26] || set[27]) {
        separator(area, host);
        // read is father or mother; the parent is loaded only for a positive id and printed only
        // when the loaded record has a positive Id, while the caption is always printed.
        auto parent = [&](const QString &caption, int id, TPerson &(TPersonDetail::*read)()) {
            label(caption, 15, area, host);
            indent(15, area, host);
            if (id > 0) {
                const TPerson &p = (person.*read)();
                if (p.Id > 0)
                    printWrapped(p.identText(), area, host);
            }
            unindent(15, area, host);
        };
        if (set[26])
            parent(u"Vater:"_s, person.Vater, &TPersonDetail::father);
        if (set[26] && set[27])
            nl(area, host);
        if (set[27])
            parent(u"Mutter:"_s, person.Mutter, &TPersonDetail::mother);
    }

    // A child counts as listed once a marriage showed it; the marks belong
    // to this card only.
    std::vector<bool> listed(size_t(set[28] ? person.children().count() : 0), false);
    if (set[25])
        printMarriageSections(set, listed, area, host);
    // Example: of three children two were shown under a marriage; this section then lists only the
    // third, still numbered 3.
    if (set[28] && std::find(listed.begin(), listed.end(), false) != listed.end()) {
        separator(area, host);
        label(u"Kinder: "_s, 7, area, host);
        indent(12, area, host);
        TChildren &children = person.children();
        for (int k = 0; k < children.count(); ++k) {
            if (listed[size_t(k)])
                continue;
            nl(area, host);
            label(QString::number(k + 1) + u')', 3, area, host);
            value(children.at(k)->givenNameWithLifeDatesAndId(), area, host, kListTemplate);
        }
        unindent(12, area, host);
    }
    if (set[24] && person.links().count() > 0) {
        separator(area, host);
        label(u"Weitere Beziehungen: "_s, 0, area, host);
        TLinks &links = person.links();
        for (int i = 0; i < links.count(); ++i) {
            const TLink &link = *links.at(i);
            nl(area, host);
            label(link.Text + u": "_s, 15, area, host);
            value(link.Person ? link.Person->identText() : QString(), area, host, kListTemplate);
        }
    }

    QList<const TMedia *> pictures, others;
    TMediae &media = person.media();
    for (int i = 0; i < media.count(); ++i)
        (isPicture(media.at(i)->File) ? pictures : others) << media.at(i);
    if (set[23] && !pictures.isEmpty())
        printPhotos(pictures, set[106], area, host);
    if (set[105] && !others.isEmpty()) {
        nl(area, host);
        printer.drawLine(area.left, area.top, area.right, area.top);
        moveDown(printer.mmToY(2), area, host);
        label(u"Angaben zu Multimediadateien:"_s, 0, area, host);
        indent(15, area, host);
        for (const TMedia *m : std::as_const(others)) {
            nl(area, host);
            value(m->Title, area, host);
            label(u"Datei:"_s, 9, area, host);
            printWrapped(m->File, area, host);
        }
        unindent(15, area, host);
    }
    printer.setFont(m_dataFont);
    m_person = nullptr;
    // The y just below the card's last line.
    return area.top + m_lineHeight;
}

void TAttrPrinterKartei::printPhotos(const QList<const TMedia *> &pictures, bool withFile, TPrintArea &area,
                                     TAttrPrinterHost &host)
{
    TPagePrinter &printer = host.printer();
    const int columns = std::max(1, photoColumns);
    const QSize cell = photoCell(area.right - area.left, printer.printableRect().height(), m_lineHeight);
    const int gap = printer.mmToX(5);
    // The separator, the caption line and the first row of pictures must fit together, else the
    // section starts on a new page.
    if (area.top + 3 * m_lineHeight + printer.mmToY(4) + cell.height() > area.bottom)
        host.newPage(area);
    separator(area, host);
    label(u"Fotos: "_s, 0, area, host);
    // Half a line of space between the caption and the pictures.
    area.top += m_lineHeight / 2;
    nl(area, host);
    for (qsizetype k = 0; k < pictures.size(); ++k) {
        const TMedia &media = *pictures.at(k);
        // Each picture needs its cell plus two lines for captions; otherwise it starts a new page.
        if (area.top + cell.height() + 2 * m_lineHeight > area.bottom)
            host.newPage(area);
        // Pictures fill a row left to right; area.top moves only when a row ends. Example: with 3
        // columns pictures 0, 1, 2 share a row and picture 3 starts the next one.
        const int column = int(k % columns);
        const QRect box(area.left + column * (cell.width() + gap), area.top, cell.width(), cell.height());
        drawPicture(media, box, host);
        // The captions under the cell, centred (at its left edge when wider).
        auto caption = [&](const QString &text, int y) {
            const int width = printer.textWidth(text);
            const int x = width >= box.width() ? box.left() : box.left() + (box.width() - width) / 2;
            printer.drawText(x, y, text);
            printer.writeText(text);
            printer.writeLineBreak();
        };
        caption(media.Title, box.bottom() + 1);
        if (withFile)
            caption(media.File, box.bottom() + 1 + m_lineHeight);
        const bool rowEnds = column == columns - 1 || k == pictures.size() - 1;
        if (rowEnds)
            area.top += m_lineHeight + cell.height() + printer.mmToY(5) + (withFile ? m_lineHeight : 0);
    }
    // Captions only touch the text output, so the cursor is put back to the left edge here.
    area.x = area.left;
}

void TAttrPrinterKartei::drawPicture(const TMedia &media, const QRect &cell, TAttrPrinterHost &host)
{
    QString error;
    const QImage picture = media.loadPicture(&error);
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        // Never fatal: the cell stays empty, its caption is printed.
        userInterface().showStatus(u"Bild \""_s + media.File + u"\" kann nicht geladen werden."_s);
        return;
    }
    TPagePrinter &printer = host.printer();
    const int mm = printer.mmToX(1);
    // The picture stays 1 mm inside its cell on every side.
    const QRect frame = cell.adjusted(mm, mm, -mm, -mm);
    const double w = frame.width(), h = frame.height();
    const double r = double(picture.height()) / picture.width();
    int width, height;
    // Example: a frame 60 × 90 mm (h/w 1.5) and a picture 4000 × 3000 pixels (r 0.75) give 60 × 45
    // mm: full width, bottom-aligned and centred.
    if (h / w > r) {
        width = frame.width();
        height = int(w * r);
    } else {
        width = int(h / r);
        height = frame.height();
    }
    width = std::max(1, width);
    height = std::max(1, height);
    const QRect target(frame.left() + (frame.width() - width) / 2, frame.bottom() + 1 - height, width, height);
    printer.drawImage(target, scaledForCell(picture, target.size()));
    // The rectangle drawn around the picture sits 1 mm outside it.
    printer.drawRect(target.adjusted(-mm, -mm, mm, mm));
}

// --- TAttrPrinterKarteiLeer

void TAttrPrinterKarteiLeer::box(int columns, TPrintArea &area, TAttrPrinterHost &host)
{
    TPagePrinter &printer = host.printer();
    // A box is as wide as `columns` capital A in the label font, the same width a value would get.
    const int width = labelColumns(columns, printer);
    if (area.top + m_lineHeight > area.bottom)
        host.newPage(area);
    if (area.x > area.left && area.x + width > area.right)
        newLine(area, host);
    const int mm = printer.mmToX(1);
    // The box is inset by 1 mm left, right and at the top, so boxes side by side stay apart.
    printer.drawRect(QRect(QPoint(area.x + mm, area.top + printer.mmToY(1)),
                           QPoint(area.x + width - mm - 1, area.top + m_lineHeight - 1)));
    // The text output gets one underscore per column in place of the box.
    printer.writeText(QString(columns, u'_'));
    area.x += width;
}

void TAttrPrinterKarteiLeer::boxedSeparator(TPrintArea &area, TAttrPrinterHost &host)
{
    TPagePrinter &printer = host.printer();
    // Rules are solid; the dotted pen is set back afterwards for the boxes that follow.
    printer.setPen(Qt::black);
    separator(area, host);
    printer.setPen(Qt::black, 0, Qt::DotLine);
}

int TAttrPrinterKarteiLeer::printPerson(TPersonDetail &, const QString &, TAttrPrinterHost &host, TPrintArea &area,
                                        int level, const QStringList &attributes)
{
    area.level = level;
    const TAttributeSet set = attributeSet(attributes);
    TPagePrinter &printer = host.printer();
    beginCard(printer);
    // The dotted pen is for the boxes; solid lines set it only briefly.
    printer.setPen(Qt::black, 0, Qt::DotLine);
    printer.writeLineBreak();

    // The fields of the card, one line each; an empty second caption means
    // a line with one field.
    const struct
    {
        const char16_t *caption;
        const char16_t *second;
    } lines[] = {
        {u"Name:", nullptr},        {u"Name durch Heirat: ", nullptr}, {u"Datenbank-Id:", u" Kartei-Nr:"},
        {u"Lebensort:", nullptr},   {u"Bürgerort:", nullptr},          {u"Beruf:", nullptr},
        {u"Ausbildung: ", nullptr}, {u"Geburt: ", nullptr},            {u"Taufe: ", nullptr},
        {u"Tod:", nullptr},         {u"Bestattung:", nullptr},         {u"Adresse:", nullptr},
        {u"Todesursache:", u" Religion:"}, {u"Quelle:", nullptr},
    };
    for (const auto &line : lines) {
        label(QString::fromUtf16(line.caption), 15, area, host);
        box(22, area, host);
        if (line.second) {
            label(QString::fromUtf16(line.second), 9, area, host);
            box(22, area, host);
        }
        nl(area, host);
    }
    // Each configured fact title gets a line with an empty box.
    for (const QString &title : std::as_const(factTitles)) {
        nl(area, host);
        label(title + u": "_s, 15, area, host);
        box(22, area, host);
    }
    nl(area, host);
    label(u"Kommentar: "_s, 15, area, host);
    nl(area, host);
    printer.setPen(Qt::black);
    moveDown(printer.mmToY(2), area, host);
    printer.drawLine(area.left, area.top, area.right, area.top);
    moveDown(printer.mmToY(2), area, host);
    printer.setPen(Qt::black, 0, Qt::DotLine);

    if (set[26]) {
        label(u"Vater: "_s, 15, area, host);
        box(22, area, host);
    }
    if (set[26] && set[27])
        nl(area, host);
    if (set[27]) {
        label(u"Mutter: "_s, 15, area, host);
        box(22, area, host);
    }
    if (set[25]) {
        nl(area, host);
        boxedSeparator(area, host);
        label(u"Ehen/Partnerschaften: "_s, 15, area, host);
        // The blank card has a fixed number of empty entries: three marriages here, ten children,
        // three relations and three media below.
        for (int n = 1; n <= 3; ++n) {
            indent(12, area, host);
            nl(area, host);
            label(QString::number(n) + u':', 3, area, host);
            box(22, area, host);
            indent(3, area, host);
            nl(area, host);
            label(u"Heirat:"_s, 8, area, host);
            box(14, area, host);
            nl(area, host);
            label(u"Scheidung:"_s, 8, area, host);
            box(14, area, host);
            unindent(3, area, host);
            unindent(12, area, host);
        }
    }
    if (set[28]) {
        nl(area, host);
        boxedSeparator(area, host);
        label(u"Kinder: "_s, 7, area, host);
        indent(15, area, host);
        for (int k = 1; k <= 10; ++k) {
            nl(area, host);
            label(QString::number(k) + u')', 3, area, host);
            box(22, area, host);
        }
        unindent(15, area, host);
    }
    if (set[24]) {
        nl(area, host);
        boxedSeparator(area, host);
        label(u"Weitere Beziehungen: "_s, 0, area, host);
        for (int i = 0; i < 3; ++i) {
            nl(area, host);
            box(13, area, host);
            label(u": "_s, 2, area, host);
            box(22, area, host);
        }
    }
    if (set[23] || set[105]) {
        nl(area, host);
        boxedSeparator(area, host);
        label(u"Angaben zu Multimediadateien:"_s, 0, area, host);
        for (int i = 0; i < 3; ++i) {
            nl(area, host);
            label(u"Titel: "_s, 15, area, host);
            box(22, area, host);
            label(u"Datei: "_s, 11, area, host);
            box(22, area, host);
        }
    }
    printer.setPen(Qt::black);
    printer.setFont(m_dataFont);
    return area.top + m_lineHeight;
}

// --- the reports

QString TDruckPerson2::reportTitle(const TPersonDetail *person) const
{
    if (!person)
        return u"Karteiblatt"_s;
    // The year setting is on only while the title is built and goes back to the saved setting when
    // it returns.
    const TDatumJahrOn years;
    return u"Karteiblatt "_s + person->nameWithLifeDatesAndId();
}

void TDruckPerson2::printBody()
{
    useDataFont();
    setupPage();
    options.drawBox = false;   // a card is a form of its own, never framed
    m_indent = 0;
    // The photo columns and the height ratio come from the first two ints of the list options.
    m_card.photoColumns = options.ints[0];
    m_card.photoRatio = options.ints[1];
    bool first = true;
    for (qsizetype i = 0; i < persons.size(); ++i) {
        // When step returns false printing stops, leaving the cards already printed.
        if (!step(i))
            return;
        std::unique_ptr<TPersonDetail> person = recordStore()->getPersonDetail(persons.at(i));
        // A record with no positive Id is skipped without a page.
        if (person->Id <= 0)
            continue;
        // Each card after the first starts a page with its own title; the text output only gets a
        // line break.
        if (!first) {
            if (m_textOutput)
                printer().writeLineBreak();
            else
                startPageWithTitle(reportTitle(person.get()));
        }
        first = false;
        TPrintArea area;
        area.left = area.x = m_page.left();
        // right and bottom are one past the last unit of the page, which is how label and value
        // compare them.
        area.right = m_page.right() + 1;
        area.top = m_page.top();
        area.bottom = m_page.bottom() + 1;
        printPersonBlock(*person, QString(), area);
        m_current = nullptr;
    }
}

void TDruckKarteiLeer::printBody()
{
    useDataFont();
    setupPage();
    options.drawBox = false;
    m_indent = 0;
    m_blank.factTitles = factTitles;
    // The blank card printer ignores the person, so an empty one is enough.
    TPersonDetail nobody;
    TPrintArea area;
    area.left = area.x = m_page.left();
    area.right = m_page.right() + 1;
    area.top = m_page.top();
    area.bottom = m_page.bottom() + 1;
    printPersonBlock(nobody, QString(), area);
    m_current = nullptr;
}
