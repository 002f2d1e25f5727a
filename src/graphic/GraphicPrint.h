#pragma once
// Printing an ancestor graphic across several pages ("Ahnengrafik
// drucken"): the drawing is cut into tiles of one printable area each,
// printed row by row from the top, each row from left to right, every tile
// with crop marks at its four corners. At 100 % one drawing unit prints as
// a quarter of a millimetre.
//
// The pages are counted before anything is drawn; only the pages of the
// chosen range are recorded, and more than kPageQuestionLimit of them need
// the user's yes. Margins that leave no room for one drawing unit are an
// error, not an endless loop.
#include "base/Result.h"

#include <QRect>
#include <QSize>

class TGraphicDoc;
class TPagePrinter;

inline constexpr int kPageQuestionLimit = 500;
// Length of each arm of a crop mark, in drawing units.
inline constexpr int kCropMarkArm = 5;

struct TGraphicTiling
{
    int tileWidth = 0;     // drawing units per page across
    int tileHeight = 0;    // and down
    int columns = 0;
    int rows = 0;
    int firstPage = 1;     // the range to print, 1-based, inclusive
    int lastPage = 0;
    int pageCount() const { return columns * rows; }
    int rangeCount() const { return lastPage >= firstPage ? lastPage - firstPage + 1 : 0; }
    // The tile of page `page` (1-based) in drawing units.
    QRect tile(int page) const;
};

// Tiles for a drawing of `drawing` units on a printable area of
// `printable` page-printer units (0.01 mm) at `zoomPercent`. The range:
// `fromPage` below 1 means the first page, `toPage` below 1 or beyond the
// last the last page. An error text when the printable area holds no tile.
TResult<TGraphicTiling> tileGraphic(const QSize &drawing, const QSize &printable, int zoomPercent, int fromPage,
                                    int toPage);

// Records the pages of the range on `printer` (a fresh job; its paper and
// margins set; header, footer and border are switched off). Asks (Yes/Cancel) above kPageQuestionLimit pages: false
// without an error when the user cancels.
TResult<bool> printGraphicTiles(TGraphicDoc &doc, TPagePrinter &printer, int zoomPercent, int fromPage, int toPage);
