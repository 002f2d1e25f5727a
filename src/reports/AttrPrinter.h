#pragma once
#include <QString>
#include <QStringList>

#include <bitset>

using namespace Qt::StringLiterals;

class TPagePrinter;
class TPerson;
class TPersonDetail;
class TPartner;

// The print attributes: numbers 0 … 111 that choose what a person paragraph
// shows. attributeTitle() names 0 … 106; 29 … 81 are reserved for data of
// related persons.
using TAttributeSet = std::bitset<112>;

// "Datenbank-Id", "Nachname", …; "unbekannt" for any number without a title.
QString attributeTitle(int number);
// The set of the stored list. A line that is not a whole number 0 … 111
// (after trimming) is ignored, so a hand-edited list never stops a report.
TAttributeSet attributeSet(const QStringList &list);

// The area and cursor a report lends the text engine, in device units of its
// page printer. `top` is the top of the current line; a line fits while
// top + line height <= bottom.
struct TPrintArea
{
    int level = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int x = 0;
    // The frame of the current person block.
    int frameLeft = 0;
    int frameTop = 0;
    int frameRight = 0;
    int frameBottom = 0;
    bool frameOpen = false;   // a page break interrupted the block's frame
};

// What the text engine needs of the report that owns it: the canvas (fonts,
// widths, drawing and the text sink of text output) and the page break.
class TAttrPrinterHost
{
public:
    virtual ~TAttrPrinterHost();
    virtual TPagePrinter &printer() = 0;
    // Finishes the page, starts a new one and resets `area` to its top.
    virtual void newPage(TPrintArea &area) = 0;
};

// The report text engine: writes the data of one person (or one marriage)
// as flowing text into a print area, wraps at blanks, and asks the host for
// a new page when the area is full. In text output every piece also goes to
// the page printer's text sink and every line advance becomes a line break.
//
// Relatives are read only for attributes in the set, each once.
class TAttrPrinter
{
public:
    virtual ~TAttrPrinter();

    // The text of attribute `n` for the current person.
    virtual QString attributeText(int n) const;
    int lineHeight() const { return m_lineHeight; }
    // round(font height × 1.2) of the canvas font, as printPerson and
    // printMarriage set it when they start.
    void takeLineHeight(const TPagePrinter &printer);
    // " " for every attribute except 94 … 98, which get none.
    virtual QString attributeSeparator(int n) const;

    // The person paragraph; returns the line top after it plus one line
    // height.
    virtual int printPerson(TPersonDetail &person, const QString &label, TAttrPrinterHost &host,
                            TPrintArea &area, int level, const QStringList &attributes);
    // The marriage block: date, husband and wife with their attributes 21,
    // 22, 24, 26, 27 (in list order), then the children of this couple.
    virtual int printMarriage(TPartner &marriage, const QString &label, TAttrPrinterHost &host,
                              TPrintArea &area, int level, const QStringList &attributes);
    // One attribute, for printers that follow the list's order.
    virtual void printAttribute(int n, TPrintArea &area, TAttrPrinterHost &host);

    // Prints `text` from the current x, wrapping at blanks and control
    // characters. A line never starts with the blank a wrap consumed; a word
    // longer than a whole line is broken, but only at the left edge (there at
    // least one grapheme is taken, so even an area narrower than one
    // character ends). Elsewhere the word moves to the next line, leaving
    // the separators (",", ";", ".") that lead it at the end of this one.
    void printWrapped(const QString &text, TPrintArea &area, TAttrPrinterHost &host);
    // Prints `text` unwrapped, moving to a new line first when its visible
    // part does not fit and x is not at the left edge (trailing blanks and a
    // text that starts with ",", ";" or "." may hang over the edge, so the
    // wrap never starts a line with them). Nothing is printed for an empty
    // text, nor for " ", ";", "." or "," at the left edge.
    void printChunk(const QString &text, TPrintArea &area, TAttrPrinterHost &host);
    // Advances one line; true when that started a new page.
    bool newLine(TPrintArea &area, TAttrPrinterHost &host);
    void newLineIfNeeded(TPrintArea &area, TAttrPrinterHost &host);

protected:
    // Step 1 of the person paragraph: label and name, in the bold the
    // paragraph starts with.
    virtual void printHead(const QString &label, TPrintArea &area, TAttrPrinterHost &host);
    // The parents, marriages, children and links that end the paragraph.
    virtual void printRelatives(const TAttributeSet &set, TPrintArea &area, TAttrPrinterHost &host);
    // The text of a related person as the attributes 15 and 0 choose it.
    QString relativeText(const TPerson &relative, const TAttributeSet &set) const;
    void printBold(const QString &text, TPrintArea &area, TAttrPrinterHost &host);

    TPersonDetail *m_person = nullptr;   // the person being printed, not owned
    int m_lineHeight = 0;

private:
    // The longest prefix of `text` (in code units, on a grapheme boundary)
    // whose width is at most `width`.
    qsizetype fittingLength(const QString &text, int width, TPagePrinter &printer) const;
    void printAddress(TPrintArea &area, TAttrPrinterHost &host);
    void printMarriages(const TAttributeSet &set, TPrintArea &area, TAttrPrinterHost &host);
};
