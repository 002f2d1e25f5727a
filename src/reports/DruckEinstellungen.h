#pragma once
#include "shell/DruckOptions.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <bitset>

class TConfiguration;

// The attribute picker of the print settings: the attributes offered
// ("Verfügbare Felder") and those to print ("Zu druckende Felder"), each list
// sorted by attributeTitle() with the German collation and never holding a
// title twice.
//
// Stored codes the picker does not offer (94 … 98, hand edits, text) are
// kept aside and written after the picked ones, so a save never drops them.
class TAttributePicker
{
public:
    // The list attributes of the list pages and the card attributes of the
    // card page, in the order the picker offers them.
    static QList<int> listAttributes();
    static QList<int> cardAttributes();

    // Offers `offered`, then moves each stored number's entry into the list
    // to print; numbers not offered stay aside, in their stored order.
    void load(const QList<int> &offered, const QStringList &stored);

    const QList<int> &available() const { return m_available; }
    const QList<int> &toPrint() const { return m_toPrint; }
    QStringList notOffered() const { return m_notOffered; }
    bool canAdd() const { return !m_available.isEmpty(); }
    bool canRemove() const { return !m_toPrint.isEmpty(); }

    // The buttons. Each takes the selected rows of the list it acts on and
    // returns the row to select in that list afterwards: the first row that
    // was selected, or the first line, or -1 when the list is empty.
    int add(const QList<int> &availableRows);   // ">": copies; the available list keeps them
    int addAll();                                // ">>": all into the list to print
    int remove(const QList<int> &printRows);     // "<": back into the available list
    int removeAll();                             // "<<"

    // The section's new attribute list: the list to print in its order,
    // then the codes not offered.
    QStringList stored() const;

private:
    // Inserts `number` at its place by title, unless `list` has that title.
    static void insertSorted(QList<int> &list, int number);
    static int rowAfter(const QList<int> &selected, const QList<int> &list);

    QList<int> m_available;
    QList<int> m_toPrint;
    QStringList m_notOffered;
};

// The pages of the print settings dialog, by index.
enum TDruckPage : int {
    pgAllgemein,
    pgKarteiblatt,
    pgPersonenlisten,
    pgBaumlisten,
    pgAllgListen,
    pgRegister,
    pgFotoalbumKalender,
    pgWebOrtsfamilienbuch,
    kDruckPageCount
};

// The list section page `page` (1 … 7) edits.
TDruckListKind druckPageKind(TDruckPage page);

// A spin box's range and step; the dialog sets its boxes from these and the
// model clamps to them, so no value from the dialog can make a report hang
// (zero columns, margins wider than the paper).
struct TSpinRange
{
    int minimum;
    int maximum;
    int step = 1;
    int clamp(int value) const { return qBound(minimum, value, maximum); }
};
inline constexpr TSpinRange kCopiesRange{1, 99};
inline constexpr TSpinRange kMarginRange{0, 100, 5};
inline constexpr TSpinRange kColumnsRange{1, 99};             // photo, list and album columns, album rows
inline constexpr TSpinRange kPhotoRatioRange{10, 1000, 10};   // per cent
inline constexpr TSpinRange kChildGenerationsRange{1, 99};
inline constexpr TSpinRange kTreeGenerationsRange{1, 999, 2};
inline constexpr TSpinRange kIndentRange{0, 100};
inline constexpr TSpinRange kRegisterIndentRange{0, 100, 5};
inline constexpr TSpinRange kWebPixelRange{10, 2000, 2};      // photo height and width
inline constexpr TSpinRange kWebColumnsRange{1, 99, 2};

// What the print settings dialog edits, loaded from the configuration and
// taken back into it. The dialog moves values between its controls and these
// fields and sets the flag of the page whose control changed; the rules of
// what is taken over live here.
struct TDruckEinstellungen
{
    TDruckAllgemeinOptions general;
    std::array<TDruckListOptions, 7> lists;            // by TDruckListKind
    std::array<TAttributePicker, kDruckPageCount> pickers;   // pages 1, 2, 3, 5 and 7
    QString startNumber;                               // option 10
    // The web options 26, 14, 16, 17, 15, 24, 25.
    bool htmlInfoCols = true;
    bool htmlShowMedia = true;
    int htmlMediaWidth = 150;
    bool htmlAllMedia = true;
    bool htmlCopyMedia = false;
    int htmlFotoWidth = 150;
    int htmlFotoCols = 3;
    std::bitset<kDruckPageCount> changed;   // one flag per page

    static bool hasPicker(TDruckPage page);
    TDruckListOptions &list(TDruckPage page) { return lists[size_t(druckPageKind(page))]; }

    void load(const TConfiguration &config);
    // Takes the values over into `config` in memory: copies only when the
    // general page changed; the other general fields always; each changed
    // page's fields and its attribute list; the web options always. Values
    // are clamped to the spin ranges. All flags are cleared.
    void takeOver(TConfiguration &config);
    // "&Speichern": takes the values over and writes the print sections and
    // the option list to the configuration file, nothing else. False (after
    // the configuration's error box) when the file could not be written; it
    // then keeps its previous content.
    bool save(TConfiguration &config);

    // "Max. Fotohöhe zu -breite" as the dialog shows it: the stored ratio
    // × 100, where a stored ratio below 10 is a plain factor (1 → 100 %).
    static int photoRatioPercent(int stored);
};

// Fonts between the stored form and the font dialog; the colour of `old`
// stays, as the font dialog does not choose one.
QFont druckFontToQFont(const TIniFont &font);
TIniFont druckFontFromQFont(const QFont &font, const TIniFont &old);
