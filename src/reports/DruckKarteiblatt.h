#pragma once
#include "base/GenDate.h"
#include "reports/DruckListe.h"
#include "store/StoreSettings.h"

#include <QFont>
#include <QString>
#include <QStringList>

class TMedia;

// Switches DatumJahr (life dates as years) on for its lifetime and restores
// the settings as they were on every way out, errors included.
class TDatumJahrOn
{
public:
    TDatumJahrOn();
    ~TDatumJahrOn();
    TDatumJahrOn(const TDatumJahrOn &) = delete;
    TDatumJahrOn &operator=(const TDatumJahrOn &) = delete;

private:
    TStoreSettings m_saved;
};

// The form elements both index cards are made of: labels in a bold font two
// points below the data font, standing on the values' base line and padded
// to columns of capital "A"; values wrapped and padded likewise; indents,
// section separators. Lines are round(font height × 1.3) high.
class TCardPrinter : public TAttrPrinter
{
protected:
    // Takes the canvas font as the data font and derives the rest.
    void beginCard(TPagePrinter &printer);
    // The width of `columns` capital "A" in the label font.
    int labelColumns(int columns, TPagePrinter &printer) const;
    // L(text, columns): the label, then the print position moves on to the
    // column's end when the label is narrower. `columns` 0: unpadded.
    void label(const QString &text, int columns, TPrintArea &area, TAttrPrinterHost &host);
    // V(text): the value wrapped in the data font, padded against
    // `padTemplate` (22 "A" unless given).
    void value(const QString &text, TPrintArea &area, TAttrPrinterHost &host, const QString &padTemplate = {});
    // Indent by n "A": the area's left edge moves right by the width of
    // `columns` "A" in the label font (unindent moves it back).
    void indent(int columns, TPrintArea &area, TAttrPrinterHost &host);
    void unindent(int columns, TPrintArea &area, TAttrPrinterHost &host);
    // A new line unless the print position stands at the left edge. Unlike
    // newLineIfNeeded this also breaks when an indent moved the edge past
    // a label ("Kinder: " and then the first child on its own line).
    void nl(TPrintArea &area, TAttrPrinterHost &host);
    // nl, 2 mm, a line across the area, 2 mm.
    void separator(TPrintArea &area, TAttrPrinterHost &host);
    // Moves the line top down by `units`, starting a new page when the line
    // would not fit any more.
    void moveDown(int units, TPrintArea &area, TAttrPrinterHost &host);

    QFont m_dataFont;
    QFont m_labelFont;
    int m_labelShift = 0;   // labels are drawn this much lower than values
    std::vector<int> m_columnWidths;   // [n]: the width of n "A" in the label font
};

// The index card of one person ("Karteiblatt"): labelled fields in columns,
// the facts, the comment, parents, marriages with the children of each
// couple, the other children, links, a grid of photos and the other media.
//
// A picture that cannot be loaded leaves an empty cell with its caption and
// the status message 'Bild "…" kann nicht geladen werden.'; the card goes on.
class TAttrPrinterKartei : public TCardPrinter
{
public:
    int photoColumns = 1;   // int1 of DruckPerson; below 1 counts as 1
    int photoRatio = 100;   // int2: cell height to width × 100; 1 or less: 1 : 1

    int printPerson(TPersonDetail &person, const QString &label, TAttrPrinterHost &host, TPrintArea &area,
                    int level, const QStringList &attributes) override;

    // Whether `file` names a picture the card shows (by its extension).
    static bool isPicture(const QString &file);
    // The cell size of the grid in an area `areaWidth` wide and with
    // `pageHeight` of printable height for a line height `lineHeight`:
    // cell width = (area width − 10 mm − (columns − 1) × 5 mm) / columns;
    // height = width × ratio / 100 (1 : 1 for a ratio of 1 or less), capped
    // so that one row with the label above and a caption fits on a page.
    QSize photoCell(int areaWidth, int pageHeight, int lineHeight) const;

private:
    void printHeadFields(TPersonDetail &p, TPrintArea &area, TAttrPrinterHost &host);
    void printMarriageSections(const TAttributeSet &set, std::vector<bool> &listed, TPrintArea &area,
                               TAttrPrinterHost &host);
    void printMarriageEvent(const QString &caption, bool flag, DateQualifier q, const GenDate &date,
                            const QString &place, const QString &source, TPrintArea &area,
                            TAttrPrinterHost &host);
    void printCommentLines(const QStringList &lines, int columns, TPrintArea &area, TAttrPrinterHost &host);
    void printPhotos(const QList<const TMedia *> &pictures, bool withFile, TPrintArea &area,
                     TAttrPrinterHost &host);
    void drawPicture(const TMedia &media, const QRect &cell, TAttrPrinterHost &host);
};

// The blank index card: the card's labels with dotted boxes to fill in by
// hand, three marriage groups, ten child lines, three relation and media
// lines, whatever the database holds. No person is read.
class TAttrPrinterKarteiLeer : public TCardPrinter
{
public:
    QStringList factTitles;   // the configuration's list of fact titles

    int printPerson(TPersonDetail &person, const QString &label, TAttrPrinterHost &host, TPrintArea &area,
                    int level, const QStringList &attributes) override;

private:
    // An empty dotted box `columns` "A" wide at the print position.
    void box(int columns, TPrintArea &area, TAttrPrinterHost &host);
    void boxedSeparator(TPrintArea &area, TAttrPrinterHost &host);
};

// "&Karteiblatt...": one card per person of the list, each on its own page
// headed "Karteiblatt " + the person's name with life years and Id. The
// footer shows only the date.
class TDruckPerson2 : public TDruckListe
{
public:
    QString reportTitle(const TPersonDetail *person) const override;
    QString defaultTextFileName() const override { return u"kl-kartei.txt"_s; }
    QString footerFormat() const override { return u"&l&D&r"_s; }

protected:
    void printBody() override;
    TAttrPrinter &engine() override { return m_card; }

private:
    TAttrPrinterKartei m_card;
};

// "&Leeres Karteiblatt...": one blank card on one page.
class TDruckKarteiLeer : public TDruckListe
{
public:
    QStringList factTitles;

    QString reportTitle(const TPersonDetail *) const override { return u"Karteiblatt:"_s; }
    QString defaultTextFileName() const override { return QString(); }
    QString footerFormat() const override { return u"&l&D&r"_s; }

protected:
    void printBody() override;
    TAttrPrinter &engine() override { return m_blank; }

private:
    TAttrPrinterKarteiLeer m_blank;
};
