/*
 * Holds the print settings dialog's data between the configuration and the dialog's controls. load
 * copies the general options, one options section per list kind, the attribute pickers of the
 * pages that have one and the web options, then clears the page flags. The dialog edits these
 * fields and sets a page's flag. takeOver writes back the flagged pages and the always-written
 * fields, clamped to the spin ranges, and save then writes the file. The attribute pickers keep
 * two title-sorted lists, compared with one shared German case-insensitive collator, and move
 * numbers between them.
 */
#include "reports/DruckEinstellungen.h"
#include "reports/AttrPrinter.h"
#include "shell/Configuration.h"

#include <QCollator>

#include <algorithm>

namespace {

const QCollator &titleCollator()
{
    // The function-local static is built once on first use, and C++ makes that initialisation
    // thread-safe.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::German, QLocale::Germany));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// The option numbers of the web options.
enum TWebOption : int {
    optStartNumber = 10,
    optShowMedia = 14,
    optCopyMedia = 15,
    optMediaWidth = 16,
    optAllMedia = 17,
    optFotoWidth = 24,
    optFotoCols = 25,
    optInfoCols = 26,
};

} // namespace

// ---------------------------------------------------------------- TAttributePicker

QList<int> TAttributePicker::listAttributes()
{
    // insertSorted reorders these by title anyway, so this order only decides which number is kept
    // when two share a title: the earlier one.
    return {0, 101, 102, 100, 19, 3, 6, 21, 103, 18, 20, 22, 15, 5, 26, 27, 25, 28, 24};
}

QList<int> TAttributePicker::cardAttributes()
{
    return {21, 26, 27, 25, 28, 24, 23, 105, 106};
}

void TAttributePicker::insertSorted(QList<int> &list, int number)
{
    const QString title = attributeTitle(number);
    const QCollator &collator = titleCollator();
    // Duplicates are detected by title, not by number, so a second number with the same title is
    // dropped.
    for (const int n : list) {
        if (attributeTitle(n) == title)
            return;
    }
    // upper_bound needs the list already sorted with this collator; a title that compares equal
    // only ignoring case goes after the existing entries.
    const auto at = std::upper_bound(list.begin(), list.end(), title, [&](const QString &t, int n) {
        return collator.compare(t, attributeTitle(n)) < 0;
    });
    list.insert(at, number);
}

void TAttributePicker::load(const QList<int> &offered, const QStringList &stored)
{
    m_available.clear();
    m_toPrint.clear();
    m_notOffered.clear();
    for (const int n : offered)
        insertSorted(m_available, n);
    // A stored " 21 " that is offered moves from available to print. A repeated 21 finds removeOne
    // false and is dropped. A code that is not offered keeps its original text and is kept once.
    for (const QString &code : stored) {
        bool ok = false;
        const int n = code.trimmed().toInt(&ok);
        if (ok && offered.contains(n)) {
            if (m_available.removeOne(n))
                insertSorted(m_toPrint, n);
        } else if (!m_notOffered.contains(code)) {
            m_notOffered << code;
        }
    }
}

int TAttributePicker::rowAfter(const QList<int> &selected, const QList<int> &list)
{
    if (list.isEmpty())
        return -1;
    // The smallest selected row is clamped into the changed list. Rows 4 and 2 in a list now 3
    // long give 2; in a list 2 long they give 1.
    const int first = selected.isEmpty() ? 0 : *std::min_element(selected.begin(), selected.end());
    return qBound(0, first, int(list.size()) - 1);
}

int TAttributePicker::add(const QList<int> &availableRows)
{
    // Rows out of range are ignored, and titles already in the print list are skipped by
    // insertSorted.
    for (const int row : availableRows) {
        if (row >= 0 && row < m_available.size())
            insertSorted(m_toPrint, m_available.at(row));
    }
    return rowAfter(availableRows, m_available);
}

int TAttributePicker::addAll()
{
    for (const int n : std::as_const(m_available))
        insertSorted(m_toPrint, n);
    m_available.clear();
    return -1;
}

int TAttributePicker::remove(const QList<int> &printRows)
{
    // The numbers are collected first, because removing by row while looping would shift the later
    // rows.
    QList<int> taken;
    for (const int row : printRows) {
        if (row >= 0 && row < m_toPrint.size())
            taken << m_toPrint.at(row);
    }
    for (const int n : std::as_const(taken)) {
        m_toPrint.removeOne(n);
        insertSorted(m_available, n);
    }
    return rowAfter(printRows, m_toPrint);
}

int TAttributePicker::removeAll()
{
    for (const int n : std::as_const(m_toPrint))
        insertSorted(m_available, n);
    m_toPrint.clear();
    return -1;
}

QStringList TAttributePicker::stored() const
{
    QStringList codes;
    for (const int n : m_toPrint)
        codes << QString::number(n);
    return codes + m_notOffered;
}

// ---------------------------------------------------------------- TDruckEinstellungen

TDruckListKind druckPageKind(TDruckPage page)
{
    switch (page) {
    case pgKarteiblatt: return TDruckListKind::Person;
    case pgPersonenlisten: return TDruckListKind::PersonList;
    case pgBaumlisten: return TDruckListKind::BaumList;
    case pgAllgListen: return TDruckListKind::AllgemeineList;
    case pgRegister: return TDruckListKind::Register;
    case pgFotoalbumKalender: return TDruckListKind::Fotoalbum;
    case pgWebOrtsfamilienbuch: return TDruckListKind::OFB;
    default: break;
    }
    // The general page, or any value out of range, trips the assertion in debug builds; release
    // builds fall back to PersonList.
    Q_ASSERT_X(false, "druckPageKind", "the general page has no list section");
    return TDruckListKind::PersonList;
}

bool TDruckEinstellungen::hasPicker(TDruckPage page)
{
    return page == pgKarteiblatt || page == pgPersonenlisten || page == pgBaumlisten || page == pgRegister
        || page == pgWebOrtsfamilienbuch;
}

int TDruckEinstellungen::photoRatioPercent(int stored)
{
    // Example: a stored 3 gives 300 and 150 stays 150. A negative value also counts as a factor,
    // and takeOver then raises it to 10.
    return stored < 10 ? stored * 100 : stored;
}

void TDruckEinstellungen::load(const TConfiguration &config)
{
    general = config.druckAllgemeinOptions();
    for (TDruckListKind kind : kAllDruckListKinds)
        lists[size_t(kind)] = config.druckListOptions(kind);
    // The loop starts after the general page, which has no list section.
    for (int p = pgKarteiblatt; p < kDruckPageCount; ++p) {
        const auto page = TDruckPage(p);
        if (hasPicker(page)) {
            pickers[size_t(p)].load(page == pgKarteiblatt ? TAttributePicker::cardAttributes()
                                                          : TAttributePicker::listAttributes(),
                                    list(page).Attribute);
        }
    }
    startNumber = config.option(optStartNumber);
    htmlInfoCols = config.optionBool(optInfoCols, true);
    htmlShowMedia = config.optionBool(optShowMedia, true);
    htmlMediaWidth = config.optionInt(optMediaWidth, 150);
    htmlAllMedia = config.optionBool(optAllMedia, true);
    htmlCopyMedia = config.optionBool(optCopyMedia, false);
    htmlFotoWidth = config.optionInt(optFotoWidth, 150);
    htmlFotoCols = config.optionInt(optFotoCols, 3);
    changed.reset();
}

void TDruckEinstellungen::takeOver(TConfiguration &config)
{
    TDruckAllgemeinOptions &g = config.druckAllgemeinOptions();
    // Only the copy count depends on the general page's flag; the margins, the sort option and the
    // fonts are written on every call.
    if (changed[pgAllgemein])
        g.AnzCopy = kCopiesRange.clamp(general.AnzCopy);
    g.SortCopy = general.SortCopy;
    g.RandLinks = kMarginRange.clamp(general.RandLinks);
    g.RandOben = kMarginRange.clamp(general.RandOben);
    g.RandRechts = kMarginRange.clamp(general.RandRechts);
    g.RandUnten = kMarginRange.clamp(general.RandUnten);
    g.kopfzeileFont = general.kopfzeileFont;
    g.fusszeileFont = general.fusszeileFont;

    for (int p = pgKarteiblatt; p < kDruckPageCount; ++p) {
        const auto page = TDruckPage(p);
        if (!changed[size_t(p)])
            continue;
        // A copy of the section is edited and then assigned back as a whole.
        TDruckListOptions taken = list(page);
        if (hasPicker(page))
            taken.Attribute = pickers[size_t(p)].stored();
        taken.Einruecken = (page == pgRegister ? kRegisterIndentRange : kIndentRange).clamp(taken.Einruecken);
        // maxGen is clamped on every flagged page, whether or not that page prints trees.
        taken.maxGen = kTreeGenerationsRange.clamp(taken.maxGen);
        switch (page) {
        case pgKarteiblatt:
            taken.ints[0] = kColumnsRange.clamp(taken.ints[0]);
            taken.ints[1] = kPhotoRatioRange.clamp(photoRatioPercent(taken.ints[1]));
            break;
        case pgPersonenlisten:
            taken.ints[0] = kChildGenerationsRange.clamp(taken.ints[0]);
            break;
        case pgBaumlisten:
            // The tree page's start number goes into the option list, not into its list section.
            config.setOption(optStartNumber, startNumber.trimmed());
            break;
        case pgAllgListen:
            taken.ints[0] = kColumnsRange.clamp(taken.ints[0]);
            break;
        case pgFotoalbumKalender:
            taken.ints[0] = kColumnsRange.clamp(taken.ints[0]);
            taken.ints[1] = kColumnsRange.clamp(taken.ints[1]);
            taken.ints[2] = qBound(0, taken.ints[2], 1);
            taken.ints[3] = qBound(0, taken.ints[3], 2);
            break;
        default:
            break;
        }
        config.druckListOptions(druckPageKind(page)) = taken;
    }

    config.setOptionBool(optInfoCols, htmlInfoCols);
    config.setOptionBool(optShowMedia, htmlShowMedia);
    config.setOptionInt(optMediaWidth, kWebPixelRange.clamp(htmlMediaWidth));
    config.setOptionBool(optAllMedia, htmlAllMedia);
    config.setOptionBool(optCopyMedia, htmlCopyMedia);
    config.setOptionInt(optFotoWidth, kWebPixelRange.clamp(htmlFotoWidth));
    config.setOptionInt(optFotoCols, kWebColumnsRange.clamp(htmlFotoCols));
    changed.reset();
}

bool TDruckEinstellungen::save(TConfiguration &config)
{
    takeOver(config);
    // && short-circuits: if the print sections fail to save, the option list is not written.
    return config.savePrintSettings() && config.saveOptions();
}

QFont druckFontToQFont(const TIniFont &font)
{
    return font.toFont();
}

TIniFont druckFontFromQFont(const QFont &font, const TIniFont &old)
{
    TIniFont stored = old;
    stored.Name = font.family();
    // Qt reports −1 as the point size of a font sized in pixels; the rounded fractional size is
    // then used, and never less than 1.
    stored.Size = font.pointSize() > 0 ? font.pointSize() : qMax(1, qRound(font.pointSizeF()));
    // Only the name, size and style are replaced; every other member of old, such as the colour,
    // stays.
    stored.Style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) | (font.underline() ? fsUnderline : 0)
        | (font.strikeOut() ? fsStrikeOut : 0);
    return stored;
}
